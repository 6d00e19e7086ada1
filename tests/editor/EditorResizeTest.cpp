// The editor's resize command: the resize dialog on a plain press of button 1066 and the resize menu of its
// drop-down part (the size presets up to the longer side, longer side, width and height through the value
// dialog, the quarter turns), each with the view call it makes; and a real view resized, or refused with a
// message and left as it was.
#include <gtest/gtest.h>

#include <sstream>

#include "common/AppSettings.h"
#include "common/WindowText.h"
#include "controls/SizePresets.h"
#include "editor/ResizeDlg.h"
#include "editor/ValueDlg.h"
#include "platform/window/Menu.h"
#include "tests/editor/EditorTestSupport.h"

namespace {

using P = CEditorPage;

// Stands in for the view's resizing: each call is written down with its arguments and answered
// with resizes. The picture size is not touched, so several cases in a row can start from the same
// size.
class ResizeView : public RecordingView {
public:
    // Set to false to play a view that refuses; the call is recorded all the same.
    bool resizes = true;
    bool ResizeTo(int width, int height, bool smooth) override {
        calls.push_back("ResizeTo(" + std::to_string(width) + "," + std::to_string(height) + "," +
                        (smooth ? "1" : "0") + ")");
        return resizes;
    }
    bool ResizeLongSide(int value, bool smooth) override { return Record("ResizeLongSide", value, smooth); }
    bool ResizeWidth(int value, bool smooth) override { return Record("ResizeWidth", value, smooth); }
    bool ResizeHeight(int value, bool smooth) override { return Record("ResizeHeight", value, smooth); }

private:
    // Gives the three one-number resizes the same form, such as "ResizeLongSide(320,0)", where the
    // last digit is the smooth flag.
    bool Record(const char* name, int value, bool smooth) {
        calls.push_back(std::string(name) + "(" + std::to_string(value) + "," + (smooth ? "1" : "0") + ")");
        return resizes;
    }
};

// The menu's lines: "id caption [greyed]", "-" for a separator.
std::vector<std::string> MenuLines(HMENU menu) {
    std::vector<std::string> lines;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        const UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
        // Tested first, as a separator has no caption or command worth listing.
        if (state & MF_SEPARATOR) {
            lines.push_back("-");
            continue;
        }
        char text[256] = {};
        GetMenuString(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
        // A greyed line keeps its id and caption in front, so tests can match the start of a line
        // whatever its state.
        lines.push_back(std::to_string(GetMenuItemID(menu, i)) + " " + text +
                        ((state & MF_GRAYED) ? " [greyed]" : ""));
    }
    return lines;
}

class EditorResizeTest : public EditorPageTest {
protected:
    // Opens the page on a ResizeView that claims a picture of the given size. May be called again
    // in one test, which replaces the page and both view pointers.
    void OpenFake(int width, int height) {
        page = std::make_unique<CEditorPage>(nullptr, [this] {
            auto made = std::make_unique<ResizeView>();
            // The raw pointers are taken before the view is moved into the page, which owns it
            // from then on. They are valid only as long as the page keeps that view.
            resizeView = made.get();
            view = made.get();
            return std::unique_ptr<CImageView>(std::move(made));
        });
        ASSERT_TRUE(page->Create(IDD_EDITOR, &host));
        page->ShowWindow(SW_SHOW);
        Resize(1100, 700);
        view->hasImage = true;
        view->imageSize = CSize(width, height);
        // The picture was set behind the page's back, so the page has to look again. The calls
        // this makes are cleared next, leaving a test only its own.
        page->Refresh();
        view->calls.clear();
    }
    void Press(bool dropDown) {
        page->resizeButton.dropDownPressed = dropDown;
        // SendMessage returns once the command has been handled, including any menu, dialog or
        // message box it opened, so tests can check the results right after Press.
        page->SendMessage(WM_COMMAND, MAKEWPARAM(P::kResizeId, BN_CLICKED),
                          reinterpret_cast<LPARAM>(page->GetDlgItem(P::kResizeId)));
    }
    // The drop-down part pressed, `item` chosen; a value dialog, when one opens, is driven by `drive`.
    void ChooseFromMenu(int item, const std::function<void(CValueDlg&)>& drive = {}) {
        ScopedModalHook hook([&](const ModalRequest& request) {
            if (request.kind == ModalKind::PopupMenu) {
                // Copied while the menu is open, because the handle need not be valid once the
                // command has ended.
                menu = MenuLines(static_cast<HMENU>(const_cast<void*>(request.object)));
                return ModalAnswer::Answer(item);
            }
            if (request.kind == ModalKind::MessageBox) {
                // Added to the list and not reset here, so a test that chooses several times and
                // expects messages has to clear it.
                messages.push_back(request.text);
                return ModalAnswer::Answer(IDOK);
            }
            if (request.kind == ModalKind::Dialog) {
                auto* dialog = dynamic_cast<CValueDlg*>(request.window);
                // A dialog other than the value dialog fails the test and is cancelled, so it
                // cannot hang the run.
                EXPECT_NE(dialog, nullptr);
                if (dialog && drive)
                    return ModalAnswer::Driven([&, dialog] { drive(*dialog); });
                // Also the way out when no drive was given: the value dialog is dismissed without
                // a number.
                return ModalAnswer::Answer(IDCANCEL);
            }
            return ModalAnswer::Normal();
        });
        Press(true);
    }
    std::vector<std::string> menu;
    std::vector<std::string> messages;
    ResizeView* resizeView = nullptr;
};

// The field opens with a number in it, so it is emptied first. Otherwise 2000 typed into a field
// showing 6000 could end up as a mix of both.
void TypeNumber(CValueDlg& dialog, const std::string& text) {
    dialog.valueEdit.SetFocus();
    dialog.valueEdit.SetWindowText("");
    wintest::TypeText(&dialog.valueEdit, text);
}

TEST_F(EditorResizeTest, TheMenuOffersThePresetsBelowTheLongerSide) {
    for (int side : {6000, 3000}) {
        SCOPED_TRACE(side);
        // The height is two thirds of the side (6000 x 4000, 3000 x 2000), so the width is the
        // longer side the presets are measured against.
        OpenFake(side, side * 2 / 3);
        // Item 0 stands for a menu closed without a choice.
        ChooseFromMenu(0);
        const int count = GetSizePresetCount();
        // Below the presets come two separators and six commands, which makes the 8.
        ASSERT_EQ(menu.size(), static_cast<std::size_t>(count) + 8);
        for (int i = 0; i < count; ++i) {
            const int value = GetSizePresetValue(kSizePresetFirstId + i);
            const std::string& line = menu[static_cast<std::size_t>(i)];
            // The space after the id belongs to the match: without it a longer number with the
            // same first digits would pass too.
            EXPECT_EQ(line.rfind(std::to_string(kSizePresetFirstId + i) + " ", 0), 0u) << line;
            // A preset equal to the longer side is greyed as well, since it would change nothing.
            EXPECT_EQ(line.find("[greyed]") != std::string::npos, value >= side) << line;
        }
        const std::vector<std::string> rest(menu.begin() + count, menu.end());
        EXPECT_EQ(rest, (std::vector<std::string>{"-", "1 Longer side...", "2 Width...", "3 Height...", "-",
                                                  "4 Rotate...", "6 Turn left", "5 Turn right"}));
        EXPECT_TRUE(view->calls.empty()) << "a dismissed menu does nothing";
        EXPECT_FALSE(page->resizeButton.dropDownPressed) << "the button's state is reset";
        EXPECT_EQ(CWnd::GetFocus(), page->viewObject.get());
        // Closes this round's window before the next OpenFake puts a new page in its place.
        page->DestroyWindow();
    }
}

TEST_F(EditorResizeTest, EachMenuItemMakesItsViewCall) {
    // The picture is 6000 x 4000, so the dialog starts with 6000 for the longer side and the width
    // and with 4000 for the height. The first preset is 320 and the third 640. The last digit of a
    // resize call follows the smooth column.
    const struct Case {
        const char* name;
        bool smooth;
        int item;
        const char* typed;  // into the value dialog; nullptr: none opens
        const char* shown;  // the value dialog's starting number
        const char* call;
    } cases[] = {
        {"preset", false, kSizePresetFirstId, nullptr, nullptr, "ResizeLongSide(320,0)"},
        {"preset, smooth", true, kSizePresetFirstId + 2, nullptr, nullptr, "ResizeLongSide(640,1)"},
        {"longer side", false, 1, "2000", "6000", "ResizeLongSide(2000,0)"},
        {"width", true, 2, "1500", "6000", "ResizeWidth(1500,1)"},
        {"height", false, 3, "700", "4000", "ResizeHeight(700,0)"},
        {"turn right", false, 5, nullptr, nullptr, "TurnA"},
        {"turn left", false, 6, nullptr, nullptr, "TurnB"},
    };
    OpenFake(6000, 4000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The setting, not the menu, decides the smooth argument, and it is read again for each
        // command.
        CAppSettings::GetInstance(true)->ResizeOptionFlag = c.smooth;
        view->calls.clear();
        std::string shown;
        int opened = 0;
        // The driver is passed for every case, so opened also proves that presets and turns show
        // no value dialog.
        ChooseFromMenu(c.item, [&](CValueDlg& dialog) {
            ++opened;
            shown = GetWindowTextStr(&dialog.valueEdit);
            TypeNumber(dialog, c.typed ? c.typed : "1");
            wintest::Click(dialog.GetDlgItem(IDOK));
        });
        EXPECT_EQ(opened, c.typed ? 1 : 0);
        if (c.shown) {
            EXPECT_EQ(shown, c.shown);
        }
        // The whole log is compared: one choice makes this one call and no other.
        EXPECT_EQ(view->calls, (std::vector<std::string>{c.call}));
        EXPECT_TRUE(messages.empty());
    }
}

// The upper limit is the larger of 5012 and the longer side. With 3000 it is 5012, so 5013 is
// refused; with 6000 it is 6000, so 6001 is refused. Zero is below the range.
TEST_F(EditorResizeTest, TheValueDialogReachesTheLargerOfTheLongerSideAnd5012) {
    const struct Case {
        int side;
        const char* typed;
        bool taken;
    } cases[] = {
        {3000, "5012", true},  {3000, "5013", false}, {6000, "6000", true},
        {6000, "6001", false}, {3000, "0", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.side) + ": " + c.typed);
        OpenFake(c.side, c.side / 2);
        ChooseFromMenu(1, [&](CValueDlg& dialog) {
            TypeNumber(dialog, c.typed);
            wintest::Click(dialog.GetDlgItem(IDOK));
        });
        // A refused number gives one message and no view call; an accepted one gives the call and
        // no message.
        EXPECT_EQ(messages.size(), c.taken ? 0u : 1u);
        EXPECT_EQ(view->Has("ResizeLongSide(" + std::string(c.typed) + ",0)"), c.taken);
        // The fixture keeps its messages from one choice to the next, so the count above needs a
        // fresh list each round.
        messages.clear();
        page->DestroyWindow();
    }
}

// Only the width is typed, and the height follows the picture's ratio: 1000 * 3000 / 4000 = 750.
// Confirming without a change makes no view call, just like Cancel.
TEST_F(EditorResizeTest, ThePlainPressRunsTheResizeDialogAndCommitsOnlyAChangedSize) {
    const struct Case {
        const char* name;
        const char* width;  // typed; nullptr leaves the size
        bool ok;
        std::vector<std::string> calls;
    } cases[] = {
        {"a new width", "1000", true, {"ResizeTo(1000,750,0)"}},
        {"cancelled", "1000", false, {}},
        {"unchanged", nullptr, true, {}},
    };
    // Opened once for the three cases. The fake view only records ResizeTo, so the picture is
    // still 4000 x 3000 in each of them.
    OpenFake(4000, 3000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view->calls.clear();
        POINT at{};
        ScopedModalHook hook([&](const ModalRequest& request) {
            auto* dialog = dynamic_cast<CResizeDlg*>(request.window);
            if (request.kind != ModalKind::Dialog || !dialog)
                return ModalAnswer::Normal();
            return ModalAnswer::Driven([&, dialog] {
                RECT r;
                dialog->GetWindowRect(&r);
                // Taken while the dialog is open, as its window can no longer be asked after Press
                // has returned.
                at = {r.left, r.top};
                if (c.width) {
                    dialog->newWidthEdit.SetFocus();
                    dialog->newWidthEdit.SetWindowText("");
                    wintest::TypeText(&dialog->newWidthEdit, c.width);
                }
                wintest::Click(dialog->GetDlgItem(c.ok ? IDOK : IDCANCEL));
            });
        });
        Press(false);
        EXPECT_EQ(view->calls, c.calls);
        RECT tabs;
        page->toolTabs.GetWindowRect(&tabs);
        EXPECT_EQ(at.x, tabs.left) << "the dialog opens at the tool tabs";
        EXPECT_EQ(at.y, tabs.top);
        // The focus goes back to the view however the dialog ended.
        EXPECT_EQ(CWnd::GetFocus(), page->viewObject.get());
    }
    EXPECT_TRUE(Enabled(P::kResizeId));
}

TEST_F(EditorResizeTest, ARefusedResizeIsReported) {
    OpenFake(4000, 3000);
    // Has to follow OpenFake, which creates the view this points to.
    resizeView->resizes = false;
    ChooseFromMenu(kSizePresetFirstId);
    ASSERT_EQ(messages.size(), 1u);
    // The message gives the size that was asked for. The 320 preset on 4000 x 3000 makes the
    // height 320 * 3000 / 4000 = 240.
    EXPECT_NE(messages[0].find("320 x 240"), std::string::npos) << messages[0];
}

TEST_F(EditorResizeTest, ARealPictureIsResizedOrRefusedUnchanged) {
    // No factory is given, so the page works with its own view member, which the checks below read
    // directly.
    page = std::make_unique<CEditorPage>(nullptr);
    ASSERT_TRUE(page->Create(IDD_EDITOR, &host));
    page->ShowWindow(SW_SHOW);
    Resize(1100, 700);
    page->NewBlankImage(400, 300, RGB(128, 128, 128));
    ASSERT_TRUE(page->view.HasImage());
    CAppSettings::GetInstance(true)->ResizeOptionFlag = false;

    // The typed width with the lock on: 32767 x 24575 is beyond the picture-size limit.
    for (const char* width : {"200", "32767"}) {
        // The order counts: 200 turns 400 x 300 into 200 x 150, and the second round starts from
        // there. Its height is 32767 * 150 / 200, cut to 24575.
        SCOPED_TRACE(width);
        std::vector<std::string> shown;
        ScopedModalHook hook([&](const ModalRequest& request) {
            // Handled before the dialog branch, because the refusal arrives as a message box
            // during the same command.
            if (request.kind == ModalKind::MessageBox) {
                shown.push_back(request.text);
                return ModalAnswer::Answer(IDOK);
            }
            auto* dialog = dynamic_cast<CResizeDlg*>(request.window);
            if (request.kind != ModalKind::Dialog || !dialog)
                return ModalAnswer::Normal();
            return ModalAnswer::Driven([&, dialog] {
                dialog->newWidthEdit.SetFocus();
                dialog->newWidthEdit.SetWindowText("");
                wintest::TypeText(&dialog->newWidthEdit, width);
                wintest::Click(dialog->GetDlgItem(IDOK));
            });
        });
        page->resizeButton.dropDownPressed = false;
        page->SendMessage(WM_COMMAND, MAKEWPARAM(P::kResizeId, BN_CLICKED),
                          reinterpret_cast<LPARAM>(page->GetDlgItem(P::kResizeId)));
        CSize size;
        ASSERT_TRUE(page->view.GetImageSize(size));
        // Expected in both rounds: the first makes this size and the second must not change it.
        EXPECT_EQ(size, CSize(200, 150)) << "the refused size leaves the first resize";
        if (std::string(width) == "200") {
            EXPECT_TRUE(shown.empty());
            EXPECT_TRUE(page->view.CanUndo());
        } else {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_NE(shown[0].find("32767 x 24575"), std::string::npos) << shown[0];
        }
    }
    // A single undo leads back to 400 x 300, so the refused resize has left no step of its own.
    page->view.Undo(0);
    CSize size;
    ASSERT_TRUE(page->view.GetImageSize(size));
    EXPECT_EQ(size, CSize(400, 300)) << "one undo step";
}

}  // namespace
