// The colour pick of the info bar's mode: the preview and the question after a click, No for another pick,
// Yes committing the last pick only, Cancel leaving the picture as it was; the info bar's layout and button;
// and the whole road through a real view, from the click to one undo step.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "common/TranslationTable.h"
#include "common/WindowText.h"
#include "tests/editor/EditorTestSupport.h"

namespace {

constexpr std::uint32_t kGrey = 0xFF808080;
constexpr std::uint32_t kWarm = 0xFFDCAA6E;  // 220, 170, 110
constexpr std::uint32_t kCool = 0xFF6E96DC;  // 110, 150, 220

std::string Hex(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(value));
    return text;
}

// A 4 x 3 grey picture with a warm pixel at (1, 1) and a cool one at (2, 1).
CImageBuffer PickPicture() {
    CImageBuffer picture(4, 3);
    picture.Fill(kGrey);
    picture.SetPixel(1, 1, kWarm);
    picture.SetPixel(2, 1, kCool);
    return picture;
}

CImageBuffer Balanced(std::uint32_t pick) {
    CImageBuffer picture = PickPicture();
    picture.ApplyPickedColor(RGB((pick >> 16) & 0xFF, (pick >> 8) & 0xFF, pick & 0xFF));
    return picture;
}

// Names a picture by its two coloured pixels, so the calls say which picture was shown.
std::string Name(const CImageBuffer& picture) {
    return Hex(picture.GetPixel(1, 1)) + "/" + Hex(picture.GetPixel(2, 1));
}

// The recording view with a picture: SetImage shows a picture (recorded by its name) and the commit of a
// pick is recorded with its colour and kept.
class PickView : public RecordingView {
public:
    CImageBuffer picture = PickPicture();
    CImageBuffer committed;
    const CImageBuffer& GetImage() const override { return picture; }
    void SetImage(const CImageBuffer& shown) override {
        calls.push_back("SetImage(" + Name(shown) + ")");
        picture = shown;
    }
    bool CommitPickedColor(COLORREF colour, CImageBuffer&& processed) override {
        calls.push_back("CommitPickedColor(" + Hex(colour) + ")");
        committed = std::move(processed);
        picture = committed;
        return true;
    }
    void EndColorPick() override { calls.push_back("EndColorPick"); }
};

// Answers each message box in turn from a list and keeps their texts.
class Answers {
public:
    explicit Answers(std::vector<int> answers)
        : queue(std::move(answers)), hook([this](const ModalRequest& request) {
              if (request.kind != ModalKind::MessageBox)
                  return ModalAnswer::Normal();
              texts.push_back(request.text);
              const int answer = next < queue.size() ? queue[next++] : IDCANCEL;
              return ModalAnswer::Answer(answer);
          }) {}
    std::vector<std::string> texts;

private:
    std::vector<int> queue;
    std::size_t next = 0;
    ScopedModalHook hook;
};

class EditorPickTest : public EditorPageTest {
protected:
    void OpenPick() {
        page = std::make_unique<CEditorPage>(nullptr, [this] {
            auto made = std::make_unique<PickView>();
            pick = made.get();
            view = made.get();
            return std::unique_ptr<CImageView>(std::move(made));
        });
        ASSERT_TRUE(page->Create(IDD_EDITOR, &host));
        page->ShowWindow(SW_SHOW);
        Resize(1100, 700);
        pick->hasImage = true;
        page->SelectToolPanel(CEditorPage::InfoMode);
        view->calls.clear();
    }
    // A click at (x, y) as the view reports it.
    void PickAt(int x, int y) {
        pick->hasPointer = true;
        pick->pointer = CPoint(x, y);
        page->OnEvent(page->viewObject.get(), ViewEvents::kPickPoint,
                      std::to_string(x) + "|" + std::to_string(y));
    }
    // The calls that show or commit a picture, in order.
    std::vector<std::string> PictureCalls() const {
        std::vector<std::string> out;
        for (const std::string& call : pick->calls)
            if (call.rfind("SetImage", 0) == 0 || call.rfind("Commit", 0) == 0)
                out.push_back(call);
        return out;
    }
    PickView* pick = nullptr;
};

TEST_F(EditorPickTest, NoKeepsTheModeForAnotherPickAndYesCommitsOnlyThatOne) {
    OpenPick();
    const std::string original = Name(PickPicture());
    Answers answers({IDNO, IDYES});

    PickAt(1, 1);
    EXPECT_EQ(PictureCalls(), (std::vector<std::string>{"SetImage(" + Name(Balanced(kWarm)) + ")",
                                                        "SetImage(" + original + ")"}));
    EXPECT_TRUE(page->infoModeActive);
    EXPECT_TRUE(page->infoBar.IsWindowVisible());
    EXPECT_EQ(Name(pick->picture), original);

    pick->calls.clear();
    PickAt(2, 1);
    ASSERT_EQ(answers.texts.size(), 2u);
    EXPECT_EQ(answers.texts[1], CTranslationTable::GetInstance(true)->GetText("Editor.Pick.Keep"));
    EXPECT_EQ(pick->Count("CommitPickedColor(" + Hex(RGB(110, 150, 220)) + ")"), 1);
    EXPECT_FALSE(pick->Has("CommitPickedColor(" + Hex(RGB(220, 170, 110)) + ")"));
    // The unchanged picture is back before the commit, which gets the second pick's balance.
    EXPECT_EQ(PictureCalls(), (std::vector<std::string>{
                                  "SetImage(" + Name(Balanced(kCool)) + ")", "SetImage(" + original + ")",
                                  "CommitPickedColor(" + Hex(RGB(110, 150, 220)) + ")"}));
    EXPECT_EQ(Name(pick->committed), Name(Balanced(kCool)));
    EXPECT_FALSE(page->infoModeActive);
    EXPECT_TRUE(pick->Has("EndColorPick"));
    EXPECT_EQ(CWnd::GetFocus(), page->viewObject.get());
}

TEST_F(EditorPickTest, CancelLeavesThePictureAndTheMode) {
    OpenPick();
    Answers answers({IDCANCEL});
    PickAt(1, 1);
    EXPECT_EQ(answers.texts.size(), 1u);
    EXPECT_EQ(Name(pick->picture), Name(PickPicture()));
    EXPECT_FALSE(pick->committed.IsValid());
    EXPECT_FALSE(page->infoModeActive);
    EXPECT_FALSE(page->infoBar.IsWindowVisible());
}

TEST_F(EditorPickTest, APickThatCannotBeReadOrComesOutsideTheModeAsksNothing) {
    struct Case {
        const char* name;
        bool infoMode;
        bool hasPointer;
        CPoint point;
    };
    const Case cases[] = {
        {"no pointer position", true, false, {1, 1}},
        {"outside the picture", true, true, {4, 1}},
        {"not in the info bar's mode", false, true, {1, 1}},
    };
    OpenPick();
    Answers answers({IDYES});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        page->SelectToolPanel(c.infoMode ? CEditorPage::InfoMode : -1);
        pick->calls.clear();
        pick->hasPointer = c.hasPointer;
        pick->pointer = c.point;
        page->OnEvent(page->viewObject.get(), ViewEvents::kPickPoint, "1|1");
        EXPECT_TRUE(answers.texts.empty());
        EXPECT_TRUE(PictureCalls().empty());
        EXPECT_EQ(page->infoModeActive, c.infoMode);
    }
}

// The info bar alone: its layout at several widths and its button with and without a listener.
class InfoBarListener : public IEventListener {
public:
    void OnEvent(CWnd* sender, const std::string& name, const std::string& argument) override {
        events.push_back({sender, name + ":" + argument});
    }
    std::vector<std::pair<CWnd*, std::string>> events;
};

TEST_F(EditorPageTest, TheInfoBarPlacesItsButtonAndLabel) {
    struct Case {
        int cx, cy;
        RECT label;
    };
    const Case cases[] = {
        {600, 40, {90, 5, 90 + 525, 35}},
        {120, 30, {90, 5, 90 + 45, 25}},
        {76, 11, {90, 5, 91, 6}},  // narrower than 76: the label keeps a width of 1
        {40, 8, {90, 5, 91, 6}},
    };
    CEditorInfoBar bar;
    ASSERT_TRUE(bar.Create(IDD_EDITOR_INFO_BAR, &host));
    bar.ShowWindow(SW_SHOW);
    EXPECT_EQ(GetWindowTextStr(&bar.button),
              CTranslationTable::GetInstance(true)->GetText("Control.Dialog.Cancel"));
    EXPECT_EQ(GetWindowTextStr(&bar.label),
              CTranslationTable::GetInstance(true)->GetText("Editor.InfoBar.PickColour"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cx);
        bar.MoveWindow(0, 0, c.cx, c.cy, TRUE);
        wintest::RunUntilIdle();
        RECT button{}, label{};
        bar.button.GetWindowRect(&button);
        bar.ScreenToClient(&button);
        bar.label.GetWindowRect(&label);
        bar.ScreenToClient(&label);
        EXPECT_EQ(button.left, 5);
        EXPECT_EQ(button.top, 5);
        EXPECT_EQ(button.right - button.left, 80);
        EXPECT_EQ(button.bottom - button.top, 22);
        EXPECT_EQ(label.left, c.label.left);
        EXPECT_EQ(label.top, c.label.top);
        EXPECT_EQ(label.right, c.label.right);
        EXPECT_EQ(label.bottom, c.label.bottom);
    }
    bar.DestroyWindow();
}

TEST_F(EditorPageTest, TheInfoBarsButtonTellsItsListenerOnly) {
    CEditorInfoBar bar;
    ASSERT_TRUE(bar.Create(IDD_EDITOR_INFO_BAR, &host));
    bar.ShowWindow(SW_SHOW);
    wintest::Click(&bar.button);  // no listener: nothing happens
    InfoBarListener listener;
    bar.listener = &listener;
    wintest::Click(&bar.button);
    ASSERT_EQ(listener.events.size(), 1u);
    EXPECT_EQ(listener.events[0].first, &bar);
    EXPECT_EQ(listener.events[0].second,
              std::string(CEditorInfoBar::kButtonEvent) + ":" + CEditorInfoBar::kButtonArgument);
    bar.DestroyWindow();
}

// A real view: Ctrl+W, a click on the picture, Yes; the clicked pixel is grey and the change is one undo
// step. The preview with the info bar goes to build/screenshots/editor-pick-preview.png.
TEST_F(EditorPageTest, ThePickRunsThroughARealViewToOneUndoStep) {
    page = std::make_unique<CEditorPage>(nullptr, std::function<std::unique_ptr<CImageView>()>{});
    ASSERT_TRUE(page->Create(IDD_EDITOR, &host));
    page->ShowWindow(SW_SHOW);
    Resize(1100, 700);
    CImageBuffer warm(320, 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            warm.SetPixel(
                x, y, kWarm - static_cast<std::uint32_t>((x / 8) << 16) - static_cast<std::uint32_t>(y / 8));
    const CImageBuffer original = warm;
    page->LoadImage(&warm);
    ASSERT_TRUE(page->view.HasImage());
    wintest::PressKey('W', wintest::kCtrl, page->viewObject.get());
    ASSERT_TRUE(page->infoModeActive);

    const std::string shots = std::string(ORVENLY_BIN_DIR) + "/../screenshots";
    std::filesystem::create_directories(shots);
    int questions = 0;
    ScopedModalHook hook([&](const ModalRequest& request) {
        if (request.kind != ModalKind::MessageBox)
            return ModalAnswer::Normal();
        ++questions;
        wintest::RunUntilIdle();
        EXPECT_TRUE(wintest::GrabToPng(page.get(), shots + "/editor-pick-preview.png"));
        return ModalAnswer::Answer(IDYES);
    });
    RECT client{};
    page->view.GetClientRect(&client);
    const POINT centre{(client.left + client.right) / 2, (client.top + client.bottom) / 2};
    wintest::Click(&page->view, centre);
    ASSERT_EQ(questions, 1);
    CPoint picked;
    ASSERT_TRUE(page->view.GetPointerPosition(picked));
    const std::uint32_t balanced = page->view.GetImage().GetPixel(picked.x, picked.y);
    EXPECT_EQ(balanced & 0xFF, (balanced >> 8) & 0xFF);
    EXPECT_EQ(balanced & 0xFF, (balanced >> 16) & 0xFF);
    EXPECT_NE(balanced, original.GetPixel(picked.x, picked.y));
    EXPECT_FALSE(page->infoModeActive);
    EXPECT_TRUE(page->view.IsModified());
    page->view.Undo(0);
    EXPECT_EQ(page->view.GetImage().GetPixel(picked.x, picked.y), original.GetPixel(picked.x, picked.y));
    EXPECT_FALSE(page->view.CanUndo());
    // Out of the mode a click on the picture asks nothing.
    wintest::Click(&page->view, centre);
    EXPECT_EQ(questions, 1);
}

}  // namespace
