// CThumbnailView: drag and drop between views and folders through the layer's drag (the modal hook drops the
// drag on a target), the rules for what a view accepts, the effect the keys choose, and plain file drops
// handed to the owner page.
#include "ThumbnailViewTestSupport.h"

#include "../support/TempHome.h"

#include "common/Files.h"
#include "common/Paths.h"
#include "controls/DropTarget.h"
#include "platform/window/DragDrop.h"

#include <QMimeData>
#include <QUrl>

#include <filesystem>
#include <memory>

namespace {

using Sel = std::vector<int>;

// Cuts the paths down to file names and keeps their order, so expectations need not spell out the
// temporary folder.
std::vector<std::string> Names(const std::vector<std::string>& paths) {
    std::vector<std::string> out;
    for (const std::string& p : paths)
        out.push_back(GetFileNamePart(p));
    return out;
}

// A second view on another folder of the same host, the target of drags from the first.
class ThumbnailViewDropTest : public viewtest::ThumbnailViewTest {
protected:
    // Only the folders are made here. A test first writes its files and then calls MakeViews,
    // which lists both folders.
    void SetUp() override {
        source = home.Path("source");
        target = home.Path("target");
        std::filesystem::create_directories(source);
        std::filesystem::create_directories(target);
    }
    void TearDown() override {
        // The hook goes first because several tests give it lambdas that refer to their own
        // locals, which no longer exist at this point.
        ClearModalHook();
        SetFileQuestionHandler(nullptr);
        viewtest::ThumbnailViewTest::TearDown();
    }
    std::string Write(const std::string& folder, const std::string& name) {
        const std::string path = folder + "/" + name;
        CImageBuffer image(12, 8);
        image.Fill(0xFF336699);
        EXPECT_TRUE(image.SaveToFile(path));
        return path;
    }
    void Load(CThumbnailModel& m, const std::string& folder) {
        m.OpenFolder(folder, false);
        ASSERT_TRUE(wintest::RunUntil([&] { return !m.IsLoading(); }, 5000));
        wintest::RunUntilIdle();
    }
    // Both views: the first (view, on `source`) on the left, the second on `target` on the right.
    void MakeViews(bool copy = true, bool move = true) {
        // The two flags apply to the first view only; the second always takes both copies and
        // moves.
        MakeView(330, 300);
        view.dragEnabled = true;
        view.EnableOleDragDrop(copy, move);
        model.AttachView(&view);
        // The rectangle holds edges, not a size: the second view spans x 20 to 350 and y 330 to
        // 530 of the host.
        ASSERT_TRUE(
            other.Create(&host, RECT{20, 20 + 310, 20 + 330, 20 + 310 + 200}, 1006, WS_CHILD | WS_VISIBLE));
        // Makes the host 400 x 600, large enough for the second view's lower edge at 530, so that
        // drop points on it lie inside the host.
        host.MoveWindow(200, 150, 400, 600);
        other.EnableOleDragDrop(true, true);
        other.listener = &otherEvents;
        otherModel.AttachView(&other);
        Load(model, source);
        Load(otherModel, target);
    }
    // Answers the next drag by dropping it on `on` at a client point with the keys.
    void DropNextDragOn(CWnd* on, POINT at, DWORD keys) {
        // The arguments are captured by value because the hook runs after this function has
        // returned. It stays in place until it is replaced or cleared, so further drags in the
        // same test get the same drop.
        SetModalHook([on, at, keys](const ModalRequest& r) {
            if (r.kind == ModalKind::DragDrop)
                return DropOn(on, at, keys);
            return ModalAnswer::Normal();
        });
    }
    // Presses on the item and moves past the drag distance, which starts the drag out.
    void DragOut(int item) {
        // Twenty pixels across and five down is clearly past the drag distance, unlike the single
        // pixel of the click test.
        const POINT from = Centre(item);
        const POINT to{from.x + 20, from.y + 5};
        wintest::MouseDown(&view, from);
        wintest::MouseMove(&view, to);
        wintest::MouseUp(&view, to);
    }
    // A drag of local files as another program offers it.
    static std::unique_ptr<QMimeData> FileDrag(const std::vector<std::string>& paths) {
        auto mime = std::make_unique<QMimeData>();
        QList<QUrl> urls;
        for (const std::string& p : paths)
            urls.push_back(QUrl::fromLocalFile(QString::fromStdString(p)));
        // Only the list of addresses is set, without anything that would mark the drag as coming
        // from a view.
        mime->setUrls(urls);
        return mime;
    }

    TempHome home;
    std::string source;
    std::string target;
    CThumbnailModel otherModel;
    CThumbnailView other;
    viewtest::EventRecorder otherEvents;
};

TEST_F(ThumbnailViewDropTest, MovingFilesOutRemovesTheirItems) {
    Write(source, "a.png");
    Write(source, "b.png");
    Write(source, "c.png");
    Write(source, "d.png");
    Write(target, "z.png");
    MakeViews();
    ASSERT_EQ(model.GetCount(), 4);
    // The items are not adjacent, and the drag below starts on just one of them. All three files
    // must travel, leaving b.png alone.
    Select({0, 2, 3});
    DropNextDragOn(&other, POINT{100, 100}, 0);  // nothing held: move
    DragOut(0);
    EXPECT_EQ(Names(Paths()), std::vector<std::string>{"b.png"});
    // Three items leave the list, but the owner hears of it once.
    EXPECT_EQ(events.Count(CThumbnailView::kSelectionChanged), 1);
    EXPECT_TRUE(FileExists(target + "/a.png"));
    EXPECT_FALSE(FileExists(source + "/a.png"));
    // The target lists them and selects them in the dropped order.
    std::vector<std::string> listed;
    for (int i = 0; i < otherModel.GetCount(); ++i)
        listed.push_back(GetFileNamePart(otherModel.GetPath(i)));
    // The new files follow z.png although their names sort before it, so a drop appends to the
    // list and does not sort it again. That is why the dropped files are found at indices 1 to 3.
    EXPECT_EQ(listed, (std::vector<std::string>{"z.png", "a.png", "c.png", "d.png"}));
    std::vector<int> selected;
    other.GetSelection(selected);
    EXPECT_EQ(selected, (Sel{1, 2, 3}));
    EXPECT_EQ(otherEvents.Count(CThumbnailView::kSelectionChanged), 1);
}

TEST_F(ThumbnailViewDropTest, AClickStartsNoDrag) {
    Write(source, "a.png");
    Write(source, "b.png");
    MakeViews();
    int drags = 0;
    // Counts drags only; the comparison adds 1 or 0. Any drag that did start would end without
    // effect, so no file could move.
    SetModalHook([&](const ModalRequest& r) {
        drags += r.kind == ModalKind::DragDrop;
        return ModalAnswer::Answer(DROPEFFECT_NONE);
    });
    // Both items are selected because a press on a selected item is the unclear case: it may begin
    // a drag of the group or turn out to be a plain click.
    Select({0, 1});
    // A small tremble of the pointer is still a click.
    wintest::MouseDown(&view, Centre(1));
    wintest::MouseMove(&view, POINT{Centre(1).x + 1, Centre(1).y});
    wintest::MouseUp(&view, POINT{Centre(1).x + 1, Centre(1).y});
    EXPECT_EQ(drags, 0);
    // As with a reorder, the click keeps the group.
    EXPECT_EQ(Selection(), (Sel{0, 1}));
    wintest::Click(&view, Centre(0));
    EXPECT_EQ(drags, 0);
    EXPECT_EQ(Selection(), (Sel{0, 1}));
    // The release must also end the waiting state, or the next movement of the pointer could still
    // start a drag.
    EXPECT_FALSE(view.IsOleDragPending());
}

// Another program's drag carries only the file list.
TEST_F(ThumbnailViewDropTest, FilesFromAnotherProgramAreCopiedIn) {
    // This folder belongs to neither view, so the rule against dropping files into their own
    // folder does not come into play.
    const std::string outside = home.Path("elsewhere");
    std::filesystem::create_directories(outside);
    const std::string picture = Write(outside, "visitor.png");
    MakeViews();
    COleDataSource drag;
    drag.CacheFiles({picture});
    DropNextDragOn(&other, POINT{60, 60}, MK_CONTROL);
    // The source offers both effects, and the Ctrl key given to the hook settles on a copy. The
    // returned effect tells the source that it must keep its file, which is checked next.
    EXPECT_EQ(drag.DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE, &host), DROPEFFECT_COPY);
    EXPECT_TRUE(FileExists(picture));
    ASSERT_EQ(otherModel.GetCount(), 1);
    EXPECT_EQ(otherModel.GetPath(0), target + "/visitor.png");
    EXPECT_TRUE(other.IsSelected(0));
    EXPECT_EQ(otherEvents.Count(CThumbnailView::kSelectionChanged), 1);
}

TEST_F(ThumbnailViewDropTest, CopyingFilesOutKeepsTheirItems) {
    Write(source, "a.png");
    Write(source, "b.png");
    MakeViews();
    Select({1});
    DropNextDragOn(&other, POINT{100, 100}, MK_CONTROL);
    DragOut(1);
    EXPECT_EQ(model.GetCount(), 2);
    EXPECT_TRUE(FileExists(source + "/b.png"));
    EXPECT_TRUE(FileExists(target + "/b.png"));
    EXPECT_EQ(otherModel.GetCount(), 1);
    // A copy removes nothing from the source view, so its selection stays and no event is due.
    EXPECT_EQ(events.Count(CThumbnailView::kSelectionChanged), 0);
}

TEST_F(ThumbnailViewDropTest, AViewRefusesItsOwnDragAndItsOwnFolder) {
    Write(source, "a.png");
    Write(source, "b.png");
    MakeViews();
    // Its own selection dropped back on it.
    Select({0});
    // No key is held, so this would be a move if the view accepted it. The unchanged count shows
    // that it did not.
    DropNextDragOn(&view, POINT{250, 250}, 0);
    DragOut(0);
    EXPECT_EQ(model.GetCount(), 2);
    // Files of its own folder from elsewhere.
    const auto mime = FileDrag({source + "/a.png"});
    // The data object is given a plain pointer, so the mime data must outlive it. Declaring it
    // first ensures that, since locals are destroyed in reverse order.
    COleDataObject data(mime.get());
    EXPECT_FALSE(view.AcceptsDrop(&data));
    EXPECT_EQ(view.OnDragOver(&data, 0, CPoint(10, 10)), DROPEFFECT_NONE);
    // The same data is welcome in the other view, so the refusal above comes from the folder the
    // file lies in and not from the file.
    EXPECT_TRUE(other.AcceptsDrop(&data));
}

TEST_F(ThumbnailViewDropTest, WhatADropMayHoldAndTheEffectOfTheKeys) {
    const std::string picture = Write(source, "a.png");
    const std::string second = Write(source, "b.jpg");
    const std::string text = source + "/notes.txt";
    std::ofstream(text) << "x";
    // A folder whose name ends like a picture's: the extension alone would let it through, so its
    // case checks that real files are asked for. The file that is gone tests the same rule from
    // the other side.
    const std::string folder = source + "/inner.png";
    std::filesystem::create_directories(folder);
    MakeViews();
    struct Case {
        const char* name;
        std::vector<std::string> files;
        DWORD keys;
        DROPEFFECT effect;
    };
    // A mouse button is down during an ordinary drag, so it must not change the effect. One
    // unsuitable path is enough to refuse the whole drop, even beside a good picture.
    const Case cases[] = {
        {"pictures, nothing held: move", {picture, second}, 0, DROPEFFECT_MOVE},
        {"shift moves", {picture}, MK_SHIFT, DROPEFFECT_MOVE},
        {"ctrl copies", {picture}, MK_CONTROL, DROPEFFECT_COPY},
        {"ctrl and shift refuse", {picture}, MK_CONTROL | MK_SHIFT, DROPEFFECT_NONE},
        {"alt refuses", {picture}, MK_ALT, DROPEFFECT_NONE},
        {"a button held counts as nothing", {picture}, MK_LBUTTON, DROPEFFECT_MOVE},
        {"a picture with a text file", {picture, text}, 0, DROPEFFECT_NONE},
        {"a picture with a folder", {picture, folder}, 0, DROPEFFECT_NONE},
        {"a file that is gone", {source + "/gone.png"}, 0, DROPEFFECT_NONE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto mime = FileDrag(c.files);
        COleDataObject data(mime.get());
        // Asks the view directly, with no drag running. The second view lists another folder, so a
        // refusal can only come from the keys or the files of the case.
        EXPECT_EQ(other.OnDragOver(&data, c.keys, CPoint(10, 10)), c.effect);
    }
    // A list-mode model takes no drops at all.
    CThumbnailModel listModel;
    CThumbnailView listView;
    // The picture offered below is one the folder view accepts, which leaves the mode as the only
    // reason for a refusal.
    listModel.mode = 1;
    listModel.AttachView(&listView);
    const auto mime = FileDrag({picture});
    COleDataObject data(mime.get());
    EXPECT_EQ(listView.OnDragOver(&data, 0, CPoint(1, 1)), DROPEFFECT_NONE);
    // Done while both objects still exist, so neither is left with a pointer to the other when
    // they are destroyed.
    listModel.DetachView(&listView);
}

TEST_F(ThumbnailViewDropTest, ADropIntoASingleSelectionViewSelectsTheFirstFile) {
    Write(source, "a.png");
    Write(source, "b.png");
    MakeViews();
    other.singleSelect = true;
    Select({0, 1});
    DropNextDragOn(&other, POINT{50, 50}, MK_CONTROL);
    // The drag starts on b.png, yet a.png must end up selected: what counts is the order of the
    // dropped files and not the item that was pressed.
    DragOut(1);
    std::vector<int> selected;
    other.GetSelection(selected);
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(GetFileNamePart(otherModel.GetPath(selected[0])), "a.png");
}

TEST_F(ThumbnailViewDropTest, ANameConflictKeepsTheOtherFile) {
    Write(source, "a.png");
    const std::string existing = target + "/a.png";
    // The text is 21 bytes long, and the length check after the drop uses that to tell this file
    // from the picture of the same name.
    std::ofstream(existing, std::ios::binary) << "the target's own file";
    MakeViews();
    Select({0});
    DropNextDragOn(&other, POINT{50, 50}, 0);
    DragOut(0);
    // The shell's question was answered No: nothing was replaced or lost.
    EXPECT_EQ(GetFileLength(existing), 21);
    // The move did not take place, so the source must keep both the file and its item. Dropping
    // the item merely because a move was tried would hide a file that is still there.
    EXPECT_TRUE(FileExists(source + "/a.png"));
    EXPECT_EQ(model.GetCount(), 1);
}

// The owner page of a list-mode view receives plain drops.
class RecordingPage : public ITabPage {
public:
    std::vector<std::string> files;
    CWnd* sender = nullptr;
    void AddFiles(CWnd* from, const std::vector<std::string>& added) override {
        sender = from;
        // Appends instead of replacing, so a drop delivered twice would show up as a doubled list.
        files.insert(files.end(), added.begin(), added.end());
    }
    void GetName(std::string& out) override { out = "test"; }
    CWnd* GetWindow() override { return nullptr; }
    void OnActivate() override {}
    void OnDeactivate() override {}
    bool CanClose() override { return true; }
    void OnExit() override {}
};

TEST_F(ThumbnailViewDropTest, PlainDropsGoToTheOwnerPage) {
    MakeView(300, 200);
    Fill(0);
    RecordingPage page;
    view.fileDropReceiver = &page;
    // A path longer than the platform's old 260-character buffers.
    std::string deep = source;
    // Five levels of 61 characters each, counting the slash, add 305 to the path. Splitting the
    // length keeps every single name within what file systems allow.
    for (char c : std::string("vwxyz"))
        deep += "/" + std::string(60, c);
    std::filesystem::create_directories(deep);
    const std::vector<std::string> dropped{Write(source, "a.png"), Write(deep, "far.png")};
    ASSERT_GT(dropped[1].size(), 300u);
    COleDataSource drag;
    drag.CacheFiles(dropped);
    SetModalHook([&](const ModalRequest& r) {
        if (r.kind == ModalKind::DragDrop)
            return DropOn(&view, POINT{40, 40}, 0);
        return ModalAnswer::Normal();
    });
    drag.DoDragDrop(DROPEFFECT_COPY, &host);
    // The comparison covers the order of the files as well as their full names.
    EXPECT_EQ(page.files, dropped);  // long names arrive whole
    EXPECT_EQ(page.sender, &view);
    // The view only hands the paths on. Whether they enter the list is left to the page, and this
    // one adds nothing.
    EXPECT_EQ(model.GetCount(), 0);
}

// A handler behind CDropTarget: drags reach it with client points, and the drop gets the last effect.
class RecordingHandler : public IDropHandler {
public:
    std::vector<CPoint> points;
    DROPEFFECT answer = DROPEFFECT_COPY;
    // Stays at DROPEFFECT_NONE until a drop arrives, so it also shows whether OnDrop was called at
    // all.
    DROPEFFECT dropped = DROPEFFECT_NONE;
    int leaves = 0;
    DROPEFFECT OnDragOver(COleDataObject*, DWORD, CPoint point) override {
        points.push_back(point);
        return answer;
    }
    bool OnDrop(COleDataObject*, DROPEFFECT effect, CPoint) override {
        dropped = effect;
        return true;
    }
    void OnDragLeave() override { ++leaves; }
};

TEST_F(ThumbnailViewDropTest, TheDropTargetPassesDragsOnInClientCoordinates) {
    ASSERT_TRUE(
        host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, RECT{100, 100, 400, 300}, nullptr, 0));
    // The pane starts at (50, 40) inside the host, so the drop at (30, 20) in the pane is (80, 60)
    // in the host and further off on the screen. The handler sees (30, 20) only if the point was
    // converted for the pane.
    CWnd pane;
    ASSERT_TRUE(pane.Create(nullptr, "", WS_CHILD | WS_VISIBLE, RECT{50, 40, 250, 190}, &host, 3));
    RecordingHandler handler;
    CDropTarget dropTarget;
    // A missing window is refused, and so is a second registration while the first is still in
    // force.
    EXPECT_FALSE(dropTarget.Register(nullptr, &handler));
    ASSERT_TRUE(dropTarget.Register(&pane, &handler));
    EXPECT_FALSE(dropTarget.Register(&pane, &handler));
    COleDataSource drag;
    drag.CacheFiles({Write(source, "a.png")});
    SetModalHook([&](const ModalRequest& r) {
        if (r.kind == ModalKind::DragDrop)
            return DropOn(&pane, POINT{30, 20}, MK_CONTROL);
        return ModalAnswer::Normal();
    });
    EXPECT_EQ(drag.DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE, &host), DROPEFFECT_COPY);
    ASSERT_FALSE(handler.points.empty());
    EXPECT_EQ(handler.points.back().x, 30);
    EXPECT_EQ(handler.points.back().y, 20);
    EXPECT_EQ(handler.dropped, DROPEFFECT_COPY);
    // Revoked: the pane takes no more drags.
    dropTarget.Revoke();
    // Reset because the first drop left a copy here. The hook is still installed and would drop on
    // the pane again, so only the revoked registration can keep the value at none.
    handler.dropped = DROPEFFECT_NONE;
    EXPECT_EQ(drag.DoDragDrop(DROPEFFECT_COPY, &host), DROPEFFECT_NONE);
    EXPECT_EQ(handler.dropped, DROPEFFECT_NONE);
}

}  // namespace
