// The rotation dialog and its free page: the reduction within five eighths of the picture box, the slider's
// range, the preview turned only when a value changed, the typed angle's delay, and the editor's rotate
// command driven on the offscreen platform through both pages (the view receives the rotation job's picture
// with the page's values after OK, nothing after Cancel), from the rotate button and the resize menu.
#include <gtest/gtest.h>

#include <algorithm>

#include <cstdio>
#include <filesystem>
#include <functional>

#include "common/WindowText.h"
#include "editor/RotationDlg.h"
#include "platform/window/Menu.h"
#include "tests/editor/EditorTestSupport.h"

namespace {

using P = CEditorPage;
using F = CFreeRotateDlg;

// Stands in for the editor's image view: the tests put a picture into it, the page reads it back
// through GetImage, and a committed turn is kept as one line of text in the inherited call list.
// The turned picture itself isn't stored, so `picture` stays the unturned one and the size
// comparison keeps its meaning.
class RotateView : public RecordingView {
public:
    CImageBuffer picture;
    // The answer CommitRotated gives the page. With false the page takes its refusal path, which
    // ends in a message box.
    bool turns = true;
    const CImageBuffer& GetImage() const override { return picture; }
    // The turned picture of the page's rotation job: its angle, whether it kept the size, and its top-left
    // pixel (white from the fine page, the picture's own colour from the free page's fill modes 0 and 3).
    bool CommitRotated(float angle, CImageBuffer&& turned) override {
        char text[96];
        // The angle is printed with two decimals, so the tests compare text such as 15.00 or 0.05
        // and don't depend on float rounding beyond that. snprintf cuts the text at the buffer's
        // size and can't run past it.
        std::snprintf(text, sizeof text, "CommitRotated(%.2f) %s %08X", double(angle),
                      turned.GetWidth() == picture.GetWidth() && turned.GetHeight() == picture.GetHeight()
                          ? "kept"
                          : "grown",
                      static_cast<unsigned>(turned.GetPixel(0, 0)));
        // Recorded before the answer is given, so a refused turn is listed just like an accepted
        // one.
        calls.push_back(text);
        return turns;
    }
};

// Five eighths of 320x240 is 200x150, and the tighter side sets the scale for both. 3000x4000 is
// bound by its height: 3000 * 150 / 4000 = 112.5, cut to 112. 201x10 gives 9.95 rows, cut to 9.
// 10x6000 would give 0.25 columns and is raised to 1. A 7x7 box allows 4.375, so 4.
TEST(FreeRotateSizeTest, ThePreviewFitsFiveEighthsOfTheBoxButNeverVanishes) {
    const struct Case {
        int boxWidth, boxHeight, width, height;
        int w, h;
    } cases[] = {
        {320, 240, 200, 150, 200, 150},  // exactly five eighths: as it is
        {320, 240, 100, 50, 100, 50},     {320, 240, 400, 300, 200, 150},
        {320, 240, 4000, 3000, 200, 150}, {320, 240, 3000, 4000, 112, 150},
        {320, 240, 201, 10, 200, 9},      {320, 240, 6000, 10, 200, 1},  // 0.33 rows would truncate to 0
        {320, 240, 10, 6000, 1, 150},     {7, 7, 100, 100, 4, 4},
        {0, 0, 100, 100, 100, 100},  // no box: nothing to fit
    };
    // The message names picture and box, since a bare size mismatch wouldn't tell which row of the
    // table failed.
    for (const Case& c : cases)
        EXPECT_EQ(F::ReducedSize(c.boxWidth, c.boxHeight, c.width, c.height), CSize(c.w, c.h))
            << c.width << "x" << c.height << " in " << c.boxWidth << "x" << c.boxHeight;

    // The slider holds whole degrees from -180 to 180. Fractions go to the nearest one, so -12.6
    // becomes -13, and angles beyond the ends stop there instead of wrapping: -725 is the same
    // turn as -5 but gives -180.
    const struct Slider {
        float angle;
        int position;
    } sliders[] = {{0, 0}, {12.4f, 12}, {-12.6f, -13}, {180, 180}, {200, 180}, {-725, -180}};
    for (const Slider& c : sliders)
        EXPECT_EQ(F::SliderFromAngle(c.angle), c.position) << c.angle;
}

// Each test opens a page on a picture with OpenWithPicture, then calls Rotate with a driver that
// works the dialog and must close it. What came of it is read from the view's call list, `opened`
// and `messages`.
class RotationDlgTest : public EditorPageTest {
protected:
    // Builds a new page around a RotateView and brings it to the state of an editor with a loaded
    // picture. It can be called repeatedly in one test, and each call replaces the page and the
    // view.
    void OpenWithPicture(int width, int height) {
        // The page gets its view from this factory. Ownership leaves with the returned pointer,
        // while `rotateView` and `view` keep plain pointers to the same object, valid only as long
        // as that view exists. The factory must have run by the end of Create, because the lines
        // below use `rotateView`.
        page = std::make_unique<CEditorPage>(nullptr, [this] {
            auto made = std::make_unique<RotateView>();
            rotateView = made.get();
            view = made.get();
            return std::unique_ptr<CImageView>(std::move(made));
        });
        ASSERT_TRUE(page->Create(IDD_EDITOR, &host));
        page->ShowWindow(SW_SHOW);
        Resize(1100, 700);
        rotateView->picture.Create(width, height);
        rotateView->picture.Fill(0xFF2080C0);
        // No file is loaded here, so the recording view's own state is set by hand to agree with
        // the picture, and Refresh then lets the page take notice of it.
        view->hasImage = true;
        view->imageSize = CSize(width, height);
        page->Refresh();
        // Opening and refreshing may leave entries of their own. Clearing them lets a test expect
        // an empty list when nothing was rotated.
        view->calls.clear();
    }
    // Runs the rotate command with `drive` inside the rotation dialog.
    void Rotate(const std::function<void(CRotationDlg&)>& drive, bool fromMenu = false) {
        // One hook serves the whole chain of windows the command can raise: the resize menu, the
        // rotation dialog and the message after a refused turn. It lives until Rotate returns, so
        // it still covers a message raised when the background job is done.
        ScopedModalHook hook([&](const ModalRequest& request) {
            // Only the path through the resize button brings up a menu, and the answer 4 picks the
            // entry that leads to the rotation dialog.
            if (request.kind == ModalKind::PopupMenu)
                return ModalAnswer::Answer(4);
            // The text is kept for the test and the box is answered at once, so nobody has to
            // close it.
            if (request.kind == ModalKind::MessageBox) {
                messages.push_back(request.text);
                return ModalAnswer::Answer(IDOK);
            }
            if (request.kind != ModalKind::Dialog)
                return ModalAnswer::Normal();
            // The request is copied into the driver, so the driver doesn't depend on the hook's
            // parameter still being alive when the dialog is up.
            return ModalAnswer::Driven([&, request] {
                auto* dialog = dynamic_cast<CRotationDlg*>(request.window);
                // A failed assertion leaves only this lambda. `opened` then stays false, which is
                // how the test learns that another dialog came up.
                ASSERT_NE(dialog, nullptr);
                opened = true;
                drive(*dialog);
            });
        });
        // Reset for every run, because tests that loop would otherwise see the flag of the round
        // before.
        opened = false;
        if (fromMenu) {
            // The click message carries only the button's id and the click code, nothing about
            // which part was pressed, so the drop-down flag has to be set before it is sent.
            page->resizeButton.dropDownPressed = true;
            page->SendMessage(WM_COMMAND, MAKEWPARAM(P::kResizeId, BN_CLICKED),
                              reinterpret_cast<LPARAM>(page->GetDlgItem(P::kResizeId)));
        } else {
            page->SendMessage(WM_COMMAND, MAKEWPARAM(P::kHomeButton1Id, BN_CLICKED),
                              reinterpret_cast<LPARAM>(page->GetDlgItem(P::kHomeButton1Id)));
        }
        // The turn runs as a background job; its done message commits it.
        for (int round = 0; round < 500 && page->jobKind != P::kNoJob; ++round)
            wintest::RunFor(10);
    }
    // Clicks the middle of a tab with the mouse, so the switch takes the same way as a user's.
    // Index 0 brings up the free page, index 1 the fine page.
    static void ClickTab(CRotationDlg& dialog, int index) {
        const RECT r = dialog.tabBar.GetItem(index).rect;
        wintest::Click(&dialog.tabBar, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    }
    static void Type(CEdit& edit, const std::string& text) {
        edit.SetFocus();
        // Emptied first, since the typed characters would otherwise join the number already in the
        // box.
        edit.SetWindowText("");
        wintest::TypeText(&edit, text);
    }
    // Reads the window's own style bit. IsWindowVisible would also ask the parents, and the result
    // would no longer speak for the page alone.
    static bool Visible(CWnd& window) { return (window.GetStyle() & WS_VISIBLE) != 0; }

    // The same object as `view`, under its own type so that `picture` and `turns` can be reached.
    // Not owned.
    RotateView* rotateView = nullptr;
    bool opened = false;
    // Texts of the message boxes, oldest first. Rotate only appends, so a test that runs it in a
    // loop has to clear the list itself.
    std::vector<std::string> messages;
};

TEST_F(RotationDlgTest, TheRotateButtonIsBuiltAndTheDialogOpensOnTheFinePage) {
    OpenWithPicture(4000, 3000);
    EXPECT_TRUE(Enabled(P::kHomeButton1Id));
    // The starting values are the opposite of what is expected, so a driver that never ran can't
    // pass the checks below.
    int page0 = -1;
    bool fineShown = false, freeShown = true;
    Rotate([&](CRotationDlg& dialog) {
        page0 = dialog.GetCurrentPage();
        fineShown = Visible(dialog.finePage);
        freeShown = Visible(dialog.freePage);
        wintest::Click(dialog.GetDlgItem(IDOK));
    });
    EXPECT_TRUE(opened);
    EXPECT_EQ(page0, CRotationDlg::kFinePage);
    EXPECT_TRUE(fineShown);
    EXPECT_FALSE(freeShown);
    // OK at 0 degrees rotates nothing.
    EXPECT_FALSE(view->Has("RotateFine(0.00)"));
    EXPECT_EQ(view->calls.size(), 0u);
}

// Each case works the dialog in its own way and names the single commit it should lead to. The
// trailing colour also tells the pages apart: FFFFFFFF for the fine page, the picture's FF2080C0
// for the free page.
TEST_F(RotationDlgTest, OkCommitsThePageThatIsShowingAndCancelNothing) {
    const struct Case {
        const char* name;
        std::function<void(CRotationDlg&)> drive;
        const char* call;  // null: none
    } cases[] = {
        {"fine slider",
         [](CRotationDlg& d) {
             // End moves the fine slider to its upper limit, which is 15 degrees.
             wintest::PressKey(VK_END, wintest::kNone, &d.finePage.angleSlider);
             wintest::Click(d.GetDlgItem(IDOK));
         },
         "CommitRotated(15.00) kept FFFFFFFF"},
        {"fine angle typed just before OK",
         [](CRotationDlg& d) {
             // OK follows the last keystroke directly, so the angle has to be taken from the box
             // even though its typing delay hasn't run out.
             Type(d.finePage.angleEdit, "-2.35");
             wintest::Click(d.GetDlgItem(IDOK));
         },
         "CommitRotated(-2.35) kept FFFFFFFF"},
        {"free slider, fill mode and grown",
         [](CRotationDlg& d) {
             ClickTab(d, 0);
             d.freePage.angleSlider.SetFocus();
             // One key press moves the free slider by one degree: 0, -1, -2, -3.
             for (int i = 0; i < 3; ++i)
                 wintest::PressKey(VK_LEFT, wintest::kNone, &d.freePage.angleSlider);
             d.freePage.fillModeList.SetCurSel(3);
             // SetCurSel changes the selection without notifying the parent, so the message that a
             // user's choice would cause is sent by hand.
             d.freePage.SendMessage(WM_COMMAND, MAKEWPARAM(F::kFillModeId, CBN_SELCHANGE),
                                    reinterpret_cast<LPARAM>(&d.freePage.fillModeList));
             // The box starts ticked, so this click turns keep-size off and the committed picture
             // comes out as "grown".
             wintest::Click(&d.freePage.keepSizeCheck);
             wintest::Click(d.GetDlgItem(IDOK));
         },
         "CommitRotated(-3.00) grown FF2080C0"},
        {"free angle typed just before OK",
         [](CRotationDlg& d) {
             ClickTab(d, 0);
             // 200 lies outside the slider's range. The slider can't show it, but the commit must
             // still carry 200 and not the slider's 180.
             Type(d.freePage.angleEdit, "200");
             wintest::Click(d.GetDlgItem(IDOK));
         },
         "CommitRotated(200.00) kept FF2080C0"},
        {"free page, back to the fine page",
         [](CRotationDlg& d) {
             ClickTab(d, 0);
             // Leaves 180 degrees behind on the free page. The commit of -15 shows that a hidden
             // page's angle has no part in the result.
             wintest::PressKey(VK_END, wintest::kNone, &d.freePage.angleSlider);
             ClickTab(d, 1);
             wintest::PressKey(VK_HOME, wintest::kNone, &d.finePage.angleSlider);
             wintest::Click(d.GetDlgItem(IDOK));
         },
         "CommitRotated(-15.00) kept FFFFFFFF"},
        {"free page at 0",
         [](CRotationDlg& d) {
             ClickTab(d, 0);
             wintest::Click(d.GetDlgItem(IDOK));
         },
         nullptr},
        {"cancel",
         [](CRotationDlg& d) {
             ClickTab(d, 0);
             // The angle isn't 0 here, so the missing commit comes from Cancel and not from there
             // being nothing to turn.
             wintest::PressKey(VK_END, wintest::kNone, &d.freePage.angleSlider);
             wintest::Click(d.GetDlgItem(IDCANCEL));
         },
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenWithPicture(600, 400);
        Rotate(c.drive);
        // Without this check the two cases that expect no call would also pass if the dialog had
        // never opened.
        ASSERT_TRUE(opened);
        std::vector<std::string> rotations;
        // The page may make other calls on the view, so only the commits are compared, and the
        // whole list is compared so that a second commit fails too.
        for (const std::string& call : view->calls)
            if (call.rfind("CommitRotated", 0) == 0)
                rotations.push_back(call);
        if (c.call) {
            EXPECT_EQ(rotations, std::vector<std::string>{c.call});
        } else {
            EXPECT_TRUE(rotations.empty());
        }
        // Closes this round's page before the next round replaces it.
        page->DestroyWindow();
    }
}

TEST_F(RotationDlgTest, TheResizeMenuOpensTheRotationDialog) {
    OpenWithPicture(600, 400);
    Rotate(
        [](CRotationDlg& d) {
            // One step of the fine slider is a twentieth of a degree, hence the 0.05 expected
            // below.
            wintest::PressKey(VK_RIGHT, wintest::kNone, &d.finePage.angleSlider);
            wintest::Click(d.GetDlgItem(IDOK));
        },
        true);
    EXPECT_TRUE(opened);
    // Compares only the start of the text, so the corner colour doesn't matter here, and wants the
    // turn committed exactly once.
    EXPECT_EQ(
        std::count_if(view->calls.begin(), view->calls.end(),
                      [](const std::string& call) { return call.rfind("CommitRotated(0.05) kept", 0) == 0; }),
        1);
}

TEST_F(RotationDlgTest, ATurnTheViewRefusesIsNamedInAMessage) {
    for (bool turns : {true, false}) {
        SCOPED_TRACE(turns ? "turned" : "refused");
        OpenWithPicture(600, 400);
        // Set after OpenWithPicture, since each opening makes a new view whose answer starts as
        // true.
        rotateView->turns = turns;
        messages.clear();
        Rotate([](CRotationDlg& d) {
            ClickTab(d, 0);
            wintest::PressKey(VK_END, wintest::kNone, &d.freePage.angleSlider);
            // Keep-size is turned off, yet the commit below reads "kept": a half turn of 600x400
            // needs 600x400 again, so there is nothing to grow.
            wintest::Click(&d.freePage.keepSizeCheck);
            wintest::Click(d.GetDlgItem(IDOK));
        });
        EXPECT_EQ(view->Count("CommitRotated(180.00) kept FF2080C0"), 1);
        // The length is asserted because the next check reads the first message.
        ASSERT_EQ(messages.size(), turns ? 0u : 1u);
        if (!turns) {
            EXPECT_NE(messages[0].find("40000 pixels"), std::string::npos) << messages[0];
        }
        page->DestroyWindow();
    }
}

// The render counter is read after each step on the free page. A step that leaves angle, fill mode
// and keep-size as they were must not raise it, and one that changes a value raises it by exactly
// one.
TEST_F(RotationDlgTest, TheFreePreviewTurnsOnlyWhenAValueChanged) {
    OpenWithPicture(1500, 1000);
    // The readings are copied out here and compared after Rotate has returned, when the driver's
    // reference to the dialog is gone.
    int renders[6] = {};
    CSize reduced, box;
    CSize grown;
    int sliderAfterTyping = 0;
    float typedAngle = 0;
    Rotate([&](CRotationDlg& d) {
        F& free = d.freePage;
        ClickTab(d, 0);
        RECT r{};
        // The box is measured rather than assumed, so the expected size follows the dialog's
        // layout.
        free.picture.GetClientRect(&r);
        box = CSize(r.right, r.bottom);
        reduced = CSize(free.GetSource().GetWidth(), free.GetSource().GetHeight());
        renders[0] = free.GetRenderCount();
        free.SendMessage(WM_COMMAND, MAKEWPARAM(F::kFillModeId, CBN_SELCHANGE),
                         reinterpret_cast<LPARAM>(&free.fillModeList));  // the same mode again
        renders[1] = free.GetRenderCount();
        wintest::PressKey(VK_RIGHT, wintest::kNone, &free.angleSlider);
        renders[2] = free.GetRenderCount();
        // End of a drag with the slider where it already was: the angle is the same as before, so
        // the count must stay at 1.
        free.SendMessage(WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0), reinterpret_cast<LPARAM>(&free.angleSlider));
        renders[3] = free.GetRenderCount();
        wintest::Click(&free.keepSizeCheck);
        renders[4] = free.GetRenderCount();
        grown = CSize(free.GetPreview().GetWidth(), free.GetPreview().GetHeight());
        Type(free.angleEdit, "200");
        // The typed angle takes effect when the timer runs out. The three keystrokes of "200" then
        // cost a single render, and "2" and "20" get none of their own.
        ASSERT_TRUE(wintest::RunUntil([&] { return !free.IsTimerPending(); }, 3000));
        renders[5] = free.GetRenderCount();
        sliderAfterTyping = free.angleSlider.GetPos();
        typedAngle = free.angle;
        wintest::Click(d.GetDlgItem(IDCANCEL));
    });
    EXPECT_EQ(reduced, F::ReducedSize(box.cx, box.cy, 1500, 1000));
    EXPECT_LE(reduced.cx, 5 * box.cx / 8);
    EXPECT_EQ(renders[0], 0) << "at 0 degrees the reduced copy is shown as it is";
    EXPECT_EQ(renders[1], 0);
    EXPECT_EQ(renders[2], 1);
    EXPECT_EQ(renders[3], 1) << "the same angle again";
    EXPECT_EQ(renders[4], 2);
    EXPECT_GT(grown.cx, reduced.cx) << "without keep-size the preview grows";
    EXPECT_EQ(renders[5], 3);
    // The slider stops at its end while the page keeps the typed 200, so the slider's position
    // can't be used as the angle.
    EXPECT_EQ(sliderAfterTyping, 180);
    EXPECT_FLOAT_EQ(typedAngle, 200);
    EXPECT_TRUE(view->calls.empty());
}

TEST_F(RotationDlgTest, ScreenshotsOfBothPages) {
    const std::string shots = std::string(ORVENLY_BIN_DIR) + "/../screenshots";
    // Makes the missing parent folders too and does nothing if the folder is already there.
    std::filesystem::create_directories(shots);
    OpenWithPicture(1600, 1000);
    // Red grows with x and green with y, so the direction of the turn can be seen in the shots.
    // Red starts again from 0 at x = 1024, where x / 4 reaches 256; green ends at 249.
    for (int y = 0; y < 1000; ++y)
        for (int x = 0; x < 1600; ++x)
            rotateView->picture.SetPixel(x, y,
                                         0xFF000000u | ((x / 4) & 0xFF) << 16 | ((y / 4) & 0xFF) << 8 | 0x60);
    Rotate([&](CRotationDlg& d) {
        wintest::PressKey(VK_END, wintest::kNone, &d.finePage.angleSlider);
        // Lets the pending paint messages run, or the shot could show the state before the key
        // press.
        wintest::RunUntilIdle();
        EXPECT_TRUE(wintest::GrabToPng(&d, shots + "/editor-rotation-fine.png"));
        ClickTab(d, 0);
        // Thirty steps of one degree.
        for (int i = 0; i < 30; ++i)
            wintest::PressKey(VK_RIGHT, wintest::kNone, &d.freePage.angleSlider);
        wintest::RunUntilIdle();
        EXPECT_TRUE(wintest::GrabToPng(&d, shots + "/editor-rotation-free.png"));
        wintest::Click(d.GetDlgItem(IDCANCEL));
    });
    EXPECT_TRUE(opened);
}

}  // namespace
