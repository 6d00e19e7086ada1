// The tone button and the adjust menu on the page with its own view: the tone dialog's preview becomes the
// picture as one undo step after OK and is gone after Cancel, a darkening step darkens the picture itself,
// and a picture of the editor with the adjust menu and its darkening submenu open.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <filesystem>

#include "controls/ControlBitmaps.h"
#include "effects/ToneAdjustDlg.h"
#include "platform/window/Input.h"
#include "tests/editor/EffectMenuSupport.h"

namespace {

using P = CEditorPage;

// The same grey in the two forms used here, a COLORREF for making the picture and ARGB for reading
// a pixel. With three equal channels their different byte order doesn't matter.
constexpr COLORREF kGrey = RGB(128, 128, 128);
constexpr std::uint32_t kGreyArgb = 0xFF808080;

// Uses the page's own view, so the tests read actual pixels and undo steps where a recording view
// would only list calls.
class AdjustRealPageTest : public EditorPageTest {
protected:
    void OpenRealPage() {
        page = std::make_unique<CEditorPage>(nullptr);
        ASSERT_TRUE(page->Create(IDD_EDITOR, &host));
        page->ShowWindow(SW_SHOW);
        Resize(1100, 700);
        page->NewBlankImage(60, 40, kGrey);
        ASSERT_TRUE(page->view.HasImage());
        // The undo checks count from here: with nothing to undo at the start, one Undo that
        // empties the list proves a single step.
        ASSERT_FALSE(page->view.CanUndo());
    }
    // SendMessage returns only when the command is done, including any dialog or menu it runs. A
    // hook that answers them has to exist before this call.
    void Press(int id) {
        page->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                          reinterpret_cast<LPARAM>(page->GetDlgItem(id)));
    }
    // The middle of the 60 x 40 picture. While the tone dialog is open this reads the previewed
    // value.
    std::uint32_t Pixel() const { return page->view.GetImage().GetPixel(30, 20); }
};

TEST_F(AdjustRealPageTest, TheToneDialogsPreviewIsCommittedAsOneStepAfterOkOnly) {
    OpenRealPage();
    // Both rounds share one page. Cancel leaves no undo step and the OK round undoes its own, so
    // each ends on the plain grey.
    for (int end : {IDCANCEL, IDOK}) {
        SCOPED_TRACE(end == IDOK ? "OK" : "Cancel");
        std::uint32_t previewed = 0;
        bool opened = false;
        ScopedModalHook hook([&](const ModalRequest& request) {
            auto* tone = dynamic_cast<CToneAdjustDlg*>(request.window);
            if (request.kind != ModalKind::Dialog || !tone)
                return ModalAnswer::Normal();
            opened = true;
            // `tone` is captured by value because it is a local of the hook, while the results are
            // written through references to the test's variables.
            return ModalAnswer::Driven([&, tone] {
                // Brighter, through the brightness row.
                tone->sliders[5].SetPos(40);
                tone->SendMessage(WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0),
                                  reinterpret_cast<LPARAM>(&tone->sliders[5]));
                // Read before the button is clicked, since closing the dialog ends the preview.
                previewed = Pixel();
                wintest::Click(tone->GetDlgItem(end));
            });
        });
        page->effect1Button.dropDownPressed = false;
        Press(P::kEffect1Id);
        ASSERT_TRUE(opened);
        // The low byte is the blue channel, 0x80 in the untouched grey.
        EXPECT_GT(previewed & 0xFF, 0x80u) << "the view showed the preview";
        if (end == IDOK) {
            // OK must keep exactly what was previewed.
            EXPECT_EQ(Pixel(), previewed);
            ASSERT_TRUE(page->view.CanUndo());
            page->view.Undo(0);
            EXPECT_FALSE(page->view.CanUndo()) << "one step";
        } else {
            EXPECT_FALSE(page->view.CanUndo());
        }
        EXPECT_EQ(Pixel(), kGreyArgb);
    }
}

TEST_F(AdjustRealPageTest, ADarkeningStepDarkensThePictureAsOneStep) {
    OpenRealPage();
    ScopedModalHook hook([&](const ModalRequest& request) {
        // Id 27 is the step of -100: 128 - 100 = 28, which is 0x1C.
        return request.kind == ModalKind::PopupMenu ? ModalAnswer::Answer(27) : ModalAnswer::Normal();
    });
    page->effect1Button.dropDownPressed = true;
    Press(P::kEffect1Id);
    EXPECT_EQ(Pixel(), 0xFF1C1C1Cu) << "128 less 100 on every channel";
    ASSERT_TRUE(page->view.CanUndo());
    page->view.Undo(0);
    EXPECT_EQ(Pixel(), kGreyArgb);
    EXPECT_FALSE(page->view.CanUndo());
}

// The editor with its adjust menu open from the drop-down part and the darkening submenu shown.
TEST_F(AdjustRealPageTest, ScreenshotOfTheAdjustMenu) {
    ControlBitmaps::Register(ControlBitmaps::DefaultFolder());
    const std::string shots = std::string(ORVENLY_BIN_DIR) + "/../screenshots";
    std::filesystem::create_directories(shots);
    OpenRealPage();
    // In Win32, selecting a tab from code sends no change notification, so the panel is switched
    // by a call of its own.
    page->toolTabs.SetCurSel(P::HomeTab);
    page->SelectToolPanel(P::HomeTab);
    wintest::RunUntilIdle();
    bool saved = false;
    int menus = 0;
    ScopedModalHook hook([&](const ModalRequest& request) {
        if (request.kind != ModalKind::PopupMenu)
            return ModalAnswer::Normal();
        HMENU menu = static_cast<HMENU>(const_cast<void*>(request.object));
        // The work runs while the menu is open, the only time it can be pictured.
        return ModalAnswer::Driven([&, menu] {
            constexpr UINT kDarker = 4;
            menus = HoverAndShootMenus(menu, kDarker, shots + "/editor-adjust-menu.png", saved);
            // Closes the menu without a choice, so that Press can return.
            EndMenu();
        });
    });
    page->effect1Button.dropDownPressed = true;
    Press(P::kEffect1Id);
    EXPECT_TRUE(saved);
    EXPECT_GE(menus, 2) << "the menu and its open submenu";
    EXPECT_FALSE(page->view.CanUndo()) << "a closed menu changes nothing";
}

}  // namespace
