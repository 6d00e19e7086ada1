// Drag and drop between windows on the offscreen platform: the drag answered by the modal hook and delivered
// as Qt drop events, OLE-style targets choosing copy or move by key state, and WM_DROPFILES.
#include "platform/window/DragDrop.h"

#include "WindowTestSupport.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include <cstring>

namespace {

// Runs whole drags in a single call, without a mouse, and checks the effect that comes back to the
// source. FillSource loads a COleDataSource with a file list and an id, DoDragDrop asks the modal
// hook where the drag ends, and DropOn leads it to the FileTarget registered on the other window.
// What that handler recorded is then compared with the case. The last tests take the other path,
// in which a Qt drop on a window that accepts files arrives in OnDropFiles as an HDROP.
class DragDropTest : public WindowTest {};

// A target that accepts file lists with the file manager's effect, and refuses its own drag by its id.
class FileTarget : public IDropTargetHandler {
public:
    // The tests hand this number on to FillSource, so source and target agree on the private
    // format.
    UINT idFormat = RegisterClipboardFormat("OrvenlyTestDragId");
    // A drag carrying this id is refused. The default 0 counts as an id too, so foreign sources in
    // the tests use other values.
    std::uint32_t ownId = 0;
    std::vector<std::string> dropped;
    DROPEFFECT droppedEffect = DROPEFFECT_NONE;
    CPoint droppedAt;
    DWORD lastKeys = 0;
    int leaves = 0;

    DROPEFFECT OnDragOver(CWnd*, COleDataObject* data, DWORD keys, CPoint) override {
        lastKeys = keys;
        if (!data->IsDataAvailable(CF_HDROP))
            return DROPEFFECT_NONE;
        const QByteArray id = data->GetData(idFormat).value_or(QByteArray());
        // A missing id or one of another length makes the drag count as foreign. The bytes are
        // copied because the array need not be aligned for a 32-bit read.
        if (id.size() == 4) {
            std::uint32_t value;
            std::memcpy(&value, id.constData(), 4);
            if (value == ownId)
                return DROPEFFECT_NONE;
        }
        // Offers both effects without looking at what the source allows. If the choice falls
        // outside that, the drag ends with DROPEFFECT_NONE.
        return StandardDropEffect(keys, DROPEFFECT_COPY | DROPEFFECT_MOVE);
    }
    void OnDragLeave(CWnd*) override { ++leaves; }
    BOOL OnDrop(CWnd*, COleDataObject* data, DROPEFFECT effect, CPoint point) override {
        // Read as the program does: the DROPFILES block through DragQueryFile.
        HGLOBAL block = data->GetGlobalData(CF_HDROP);
        auto* drop = static_cast<HDROP>(GlobalLock(block));
        dropped.clear();
        // The index 0xFFFFFFFF asks for the number of files instead of a name.
        const UINT count = DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0);
        for (UINT i = 0; i < count; ++i) {
            // With no buffer the call returns the length without the terminator. The string gets
            // that size and the next call one byte more, so the terminator lands on the string's
            // own and no name is cut.
            std::string name(DragQueryFile(drop, i, nullptr, 0), '\0');
            DragQueryFile(drop, i, name.data(), static_cast<UINT>(name.size() + 1));
            dropped.push_back(name);
        }
        // The names have been copied out by now, so the block can be unlocked and then freed; the
        // HDROP is of no use after that.
        GlobalUnlock(block);
        GlobalFree(block);
        droppedEffect = effect;
        droppedAt = point;
        return TRUE;
    }
};

std::unique_ptr<CWnd> MakeWindow(int x) {
    auto w = std::make_unique<CWnd>();
    // EXPECT is used because ASSERT returns without a value and cannot stand in a function that
    // returns one.
    EXPECT_TRUE(w->CreateEx(0, nullptr, "w", WS_POPUP | WS_VISIBLE, CRect(x, 0, x + 200, 150), nullptr, 0));
    return w;
}

// The source side as the thumbnail view builds it: a DROPFILES block and a 4-byte id in a private format.
void FillSource(COleDataSource& source, const std::vector<std::string>& files, UINT idFormat,
                std::uint32_t id) {
    ASSERT_TRUE(source.CacheGlobalData(CF_HDROP, layer::MakeDropFilesBlock(files)));
    // A movable block has no fixed address, so GlobalLock supplies the pointer for the copy, and
    // the lock is released before the block is handed over.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_SHARE, 4);
    std::memcpy(GlobalLock(block), &id, 4);
    GlobalUnlock(block);
    // The source takes over the block with this call, so it is not freed here.
    ASSERT_TRUE(source.CacheGlobalData(idFormat, block));
}

TEST_F(DragDropTest, FileListDraggedToAnotherWindowCopiesOrMovesByKeyState) {
    auto from = MakeWindow(0);
    auto to = MakeWindow(300);
    FileTarget handler;
    COleDropTarget target;
    ASSERT_TRUE(target.Register(to.get(), &handler));
    // Spaces and letters outside ASCII show that the names pass through the block unchanged.
    const std::vector<std::string> files = {"/tmp/my photos/a b.jpg", "/tmp/über/ç.png"};

    struct Case {
        const char* name;
        DWORD keys;
        DROPEFFECT expected;
    };
    for (const Case& c :
         {Case{"nothing held moves", 0, DROPEFFECT_MOVE}, Case{"Ctrl copies", MK_CONTROL, DROPEFFECT_COPY},
          Case{"Shift moves", MK_SHIFT, DROPEFFECT_MOVE},
          Case{"Ctrl+Shift is refused", MK_CONTROL | MK_SHIFT, DROPEFFECT_NONE},
          Case{"Alt is refused", MK_ALT, DROPEFFECT_NONE}}) {
        SCOPED_TRACE(c.name);
        handler.dropped.clear();
        handler.droppedEffect = DROPEFFECT_NONE;
        COleDataSource source;
        FillSource(source, files, handler.idFormat, 7);
        // Created anew for each case, so the drop uses that case's keys and the hook is gone
        // before the next one.
        ScopedModalHook hook([&](const ModalRequest& r) {
            EXPECT_EQ(r.kind, ModalKind::DragDrop);
            EXPECT_EQ(r.window, from.get());
            return DropOn(to.get(), POINT{40, 30}, c.keys);
        });
        EXPECT_EQ(source.DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE, from.get()), c.expected);
        if (c.expected == DROPEFFECT_NONE) {
            EXPECT_TRUE(handler.dropped.empty());
            continue;
        }
        EXPECT_EQ(handler.dropped, files);
        EXPECT_EQ(handler.droppedEffect, c.expected);
        // The target window stands at x = 300, yet the handler receives 40,30: the point is in the
        // window's client coordinates.
        EXPECT_EQ(handler.droppedAt, CPoint(40, 30));
        // No case lists the left button, so it is the simulated drag that reports it as held.
        EXPECT_TRUE(handler.lastKeys & MK_LBUTTON);
    }
}

TEST_F(DragDropTest, TargetRefusesItsOwnDragAndEffectsOutsideTheAllowedOnes) {
    auto from = MakeWindow(0);
    auto to = MakeWindow(300);
    FileTarget handler;
    handler.ownId = 42;
    COleDropTarget target;
    ASSERT_TRUE(target.Register(to.get(), &handler));

    COleDataSource own;
    FillSource(own, {"/tmp/x.jpg"}, handler.idFormat, 42);
    {
        // The inner scope removes this hook before the next one is installed.
        ScopedModalHook hook([&](const ModalRequest&) { return DropOn(to.get(), POINT{5, 5}, 0); });
        EXPECT_EQ(own.DoDragDrop(DROPEFFECT_MOVE, from.get()), DROPEFFECT_NONE);
    }
    EXPECT_TRUE(handler.dropped.empty());
    // A target that refused the drag is told that it left, instead of receiving a drop.
    EXPECT_GE(handler.leaves, 1);

    // A source that allows only copy never ends in a move, though the target would move with no key held.
    COleDataSource copyOnly;
    FillSource(copyOnly, {"/tmp/x.jpg"}, handler.idFormat, 9);
    ScopedModalHook hook([&](const ModalRequest&) { return DropOn(to.get(), POINT{5, 5}, 0); });
    EXPECT_EQ(copyOnly.DoDragDrop(DROPEFFECT_COPY, from.get()), DROPEFFECT_NONE);
}

TEST_F(DragDropTest, RevokedOrDestroyedTargetTakesNoDrop) {
    auto from = MakeWindow(0);
    auto to = MakeWindow(300);
    FileTarget handler;
    {
        COleDropTarget target;
        ASSERT_TRUE(target.Register(to.get(), &handler));
        EXPECT_TRUE(layer::HasDropTarget(to.get()));
        COleDropTarget second;
        EXPECT_FALSE(second.Register(to.get(), &handler));  // one target per window
    }
    // The end of the scope destroyed the target object, and its registration went with it.
    EXPECT_FALSE(layer::HasDropTarget(to.get()));
    COleDataSource source;
    FillSource(source, {"/tmp/x.jpg"}, handler.idFormat, 1);
    // Ctrl would make a registered target answer copy, which this source allows, so
    // DROPEFFECT_NONE can only mean that no target took the drop.
    ScopedModalHook hook([&](const ModalRequest&) { return DropOn(to.get(), POINT{5, 5}, MK_CONTROL); });
    EXPECT_EQ(source.DoDragDrop(DROPEFFECT_COPY, from.get()), DROPEFFECT_NONE);
    EXPECT_TRUE(handler.dropped.empty());

    // The window dies while registered: the registration goes with it.
    COleDropTarget target;
    ASSERT_TRUE(target.Register(to.get(), &handler));
    to->DestroyWindow();
    EXPECT_FALSE(layer::HasDropTarget(to.get()));
}

TEST_F(DragDropTest, PlainFileDropsStillWorkBesideDragAcceptFilesOff) {
    // Turning plain file drops off keeps a registered target receiving drags.
    auto to = MakeWindow(300);
    FileTarget handler;
    COleDropTarget target;
    ASSERT_TRUE(target.Register(to.get(), &handler));
    to->DragAcceptFiles(FALSE);
    // Qt has one switch per widget for receiving drops. It has to stay on while a target is
    // registered, even with plain file drops turned off.
    EXPECT_TRUE(to->GetWidget()->acceptDrops());
}

TEST_F(DragDropTest, HookCanAnswerTheEffectWithoutADrop) {
    COleDataSource source;
    source.CacheFiles({"/tmp/x.jpg"});
    // Both calls below get the same answer, and the effects each one allows decide whether it
    // stands.
    ScopedModalHook hook([](const ModalRequest&) { return ModalAnswer::Answer(DROPEFFECT_MOVE); });
    EXPECT_EQ(source.DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE), DROPEFFECT_MOVE);
    EXPECT_EQ(source.DoDragDrop(DROPEFFECT_COPY), DROPEFFECT_NONE);  // not allowed
}

class DropFilesWnd : public CWnd {
public:
    std::vector<std::string> files;
    POINT point{};
    bool finishItself = false;
    void OnDropFiles(HDROP drop) override {
        const UINT count = DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0);
        for (UINT i = 0; i < count; ++i) {
            // Holds up to 1023 bytes and the terminator; a longer name would arrive cut.
            char name[1024];
            DragQueryFile(drop, i, name, sizeof name);
            files.push_back(name);
        }
        DragQueryPoint(drop, &point);
        if (finishItself)
            DragFinish(drop);
        CWnd::OnDropFiles(drop);  // the default finishes it too: a second finish is harmless
    }
};

TEST_F(DragDropTest, QtDropOnAWindowThatAcceptsFilesBecomesWmDropFiles) {
    for (bool finishItself : {false, true}) {
        SCOPED_TRACE(finishItself ? "handler finishes the drop" : "default finishes the drop");
        DropFilesWnd w;
        w.finishItself = finishItself;
        ASSERT_TRUE(w.CreateEx(0, nullptr, "drop", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 100), nullptr, 0));
        w.DragAcceptFiles(TRUE);

        const std::string longName = "/tmp/" + std::string(300, 'n') + " ü.jpg";  // past 260 characters
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile("/tmp/a b/c.jpg"), QUrl("https://example.org/skip.jpg"),
                      QUrl::fromLocalFile(QString::fromStdString(longName))});
        // Sent first because in a real drag Qt delivers the drop only after the enter event was
        // accepted.
        QDragEnterEvent enter(QPoint(12, 34), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w.GetWidget(), &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(12, 34), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w.GetWidget(), &drop);
        EXPECT_TRUE(drop.isAccepted());
        // The web address is left out, as it names no local file. The long name has 5 + 300 + 7 =
        // 312 bytes in UTF-8, so the limit of 1023 cuts nothing.
        EXPECT_EQ(w.files, (std::vector<std::string>{"/tmp/a b/c.jpg", longName.substr(0, 1023)}));
        EXPECT_EQ(w.point, (POINT{12, 34}));
        w.DestroyWindow();
    }
}

TEST_F(DragDropTest, DropFilesCallsRefuseForeignHandles) {
    char buffer[16] = "unchanged";
    DropFiles fake;  // not made by the layer
    EXPECT_EQ(DragQueryFile(&fake, 0xFFFFFFFF, nullptr, 0), 0u);
    // A null handle is refused like a foreign one, and the caller's buffer stays as it was.
    EXPECT_EQ(DragQueryFile(nullptr, 0, buffer, sizeof buffer), 0u);
    EXPECT_STREQ(buffer, "unchanged");
    POINT p;
    EXPECT_FALSE(DragQueryPoint(&fake, &p));
    DragFinish(&fake);  // no effect
}

}  // namespace
