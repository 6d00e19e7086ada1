// The editor page's keyboard table: which key, with which modifiers, on which tab and in which view state
// runs which view call, and which keys are passed on to the view or to an edit being typed into.
#include <gtest/gtest.h>

#include <functional>

#include "common/WindowText.h"
#include "platform/window/Input.h"
#include "tests/editor/EditorTestSupport.h"

namespace {

using wintest::kAlt;
using wintest::kCtrl;
using wintest::kNone;
using wintest::kShift;

// The cases share one page: the view is reset and given its state, the tab is chosen, the key is
// pressed at the view and the recorded calls are compared. A key that reaches the view is recorded
// as Key(n) with its virtual key code in decimal, so 0 is Key(48), S is Key(83) and Enter is
// Key(13). For an eaten key neither that entry nor the command may appear.
TEST_F(EditorPageTest, ShortcutsRunTheirCommandsOrPassTheKeyOn) {
    struct Case {
        const char* name;
        UINT key;
        UINT modifiers;
        int tab;
        // Sets what the command depends on, on top of a freshly reset view.
        std::function<void(RecordingView&)> state;
        std::vector<std::string> expected;  // calls the key must make
        std::vector<std::string> absent;    // calls it must not make
    };
    const auto picture = [](RecordingView& v) { v.hasImage = true; };
    const auto none = [](RecordingView&) {};
    const Case cases[] = {
        {"Ctrl+0 fits", '0', kCtrl, 0, none, {"SetZoomPreset1"}, {"Key(48)"}},
        {"Ctrl+keypad 0 fits", VK_NUMPAD0, kCtrl, 0, none, {"SetZoomPreset1"}, {}},
        {"Ctrl+Alt+0 shows actual pixels",
         '0',
         kCtrl | kAlt,
         0,
         none,
         {"SetZoomPreset2"},
         {"SetZoomPreset1"}},
        {"0 alone is passed on", '0', kNone, 0, none, {"Key(48)"}, {"SetZoomPreset1"}},
        {"Ctrl+plus zooms in",
         VK_OEM_PLUS,
         kCtrl,
         0,
         [](RecordingView& v) { v.canZoomIn = true; },
         {"ZoomIn"},
         {}},
        {"Ctrl+keypad plus zooms in",
         VK_ADD,
         kCtrl,
         0,
         [](RecordingView& v) { v.canZoomIn = true; },
         {"ZoomIn"},
         {}},
        {"Ctrl+minus zooms out",
         VK_OEM_MINUS,
         kCtrl,
         0,
         [](RecordingView& v) { v.canZoomOut = true; },
         {"ZoomOut"},
         {}},
        {"no zoom past the last level", VK_SUBTRACT, kCtrl, 0, none, {}, {"ZoomOut", "Key(109)"}},
        {"Ctrl+Z undoes", 'Z', kCtrl, 0, [](RecordingView& v) { v.canUndo = true; }, {"Undo(0)"}, {"Redo"}},
        {"Ctrl+Shift+Z redoes",
         'Z',
         kCtrl | kShift,
         0,
         [](RecordingView& v) { v.canRedo = true; },
         {"Redo"},
         {"Undo(0)"}},
        {"Ctrl+Alt+Z undoes everything",
         'Z',
         kCtrl | kAlt,
         0,
         [](RecordingView& v) { v.canUndo = true; },
         {"UndoAll"},
         {"Undo(0)"}},
        {"Ctrl+Y redoes", 'Y', kCtrl, 0, [](RecordingView& v) { v.canRedo = true; }, {"Redo"}, {}},
        {"Ctrl+C copies the rendered picture", 'C', kCtrl, 0, picture, {"RenderToImage(0,-1)"}, {}},
        {"Ctrl+C copies the frame in selection mode",
         'C',
         kCtrl,
         2,
         [](RecordingView& v) {
             // With a picture, mode 4 and a frame the copy comes from the selection; the case
             // above, with just a picture, renders the whole.
             v.hasImage = true;
             v.mode = 4;
             v.selectionFrame = true;
         },
         {"RenderSelection"},
         {"RenderToImage(0,-1)"}},
        {"Ctrl+Q shows full screen", 'Q', kCtrl, 0, picture, {"RenderToImage(0,-1)"}, {}},
        {"Alt+Enter shows full screen", VK_RETURN, kAlt, 0, picture, {"RenderToImage(0,-1)"}, {}},
        {"Ctrl+W starts the colour pick", 'W', kCtrl, 0, picture, {"StartColorPick"}, {}},
        {"Enter crops a frame in selection mode",
         VK_RETURN,
         kNone,
         2,
         [](RecordingView& v) {
             // The same state as for copying a frame. The next case leaves the frame out, and
             // Enter is then eaten rather than handed to the view.
             v.hasImage = true;
             v.mode = 4;
             v.selectionFrame = true;
         },
         {"Crop"},
         {"Key(13)"}},
        {"Enter without a frame is eaten",
         VK_RETURN,
         kNone,
         2,
         [](RecordingView& v) { v.mode = 4; },
         {},
         {"Crop", "Key(13)"}},
        {"S selects objects on the objects tab",
         'S',
         kNone,
         1,
         picture,
         {"ClearSelection(1)", "ObjectSelectCommand"},
         {"Key(83)"}},
        {"S elsewhere is eaten", 'S', kNone, 0, picture, {}, {"ObjectSelectCommand", "Key(83)"}},
        {"S without a picture is eaten", 'S', kNone, 1, none, {}, {"ObjectSelectCommand", "Key(83)"}},
        // The dialogs themselves: tests/editor/ObjectDialogTest.cpp.
        {"A with a selected object is the object's", 'A', kNone, 1,
         [](RecordingView& v) { v.selectedObject = true; }, {}, {"Key(65)"}},
        {"A elsewhere is passed on", 'A', kNone, 0, [](RecordingView& v) { v.selectedObject = true; },
         {"Key(65)"}, {}},
        {"A without a selected object is passed on", 'A', kNone, 1, none, {"Key(65)"}, {}},
        {"Delete deletes the selection",
         VK_DELETE,
         kNone,
         1,
         [](RecordingView& v) { v.canDelete = true; },
         {"DeleteObject"},
         {"Key(46)"}},
        {"Delete with nothing to delete is eaten",
         VK_DELETE,
         kNone,
         1,
         none,
         {},
         {"DeleteObject", "Key(46)"}},
        {"Esc reaches the view", VK_ESCAPE, kNone, 0, none, {"Key(27)"}, {}},
        {"Page Down is passed on", VK_NEXT, kNone, 0, none, {"Key(34)"}, {}},
        // With something to save it opens the save options (tests/editor/EditorSaveTest.cpp).
        {"Ctrl+S with nothing to save is eaten", 'S', kCtrl, 0, picture, {}, {"Key(83)"}},
        // With a picture Ctrl+F and Ctrl+G open their dialogs (tests/editor/FilterMenuDialogsTest.cpp).
        {"Ctrl+F without a picture is eaten", 'F', kCtrl, 0, none, {}, {"Key(70)"}},
        {"Ctrl+G without a picture is eaten", 'G', kCtrl, 0, none, {}, {"Key(71)"}},
    };
    // The page is opened once for the whole table, so a round has to clear what the round before
    // left behind.
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view->ResetState();
        c.state(*view);
        // SetCurSel moves the tab without a change notification, so SelectToolPanel has to follow
        // to bring the page in step.
        page->toolTabs.SetCurSel(c.tab);
        page->SelectToolPanel(-1);
        page->viewObject->SetFocus();
        // Cleared last, since the steps above may make view calls of their own that would spoil
        // the count.
        view->calls.clear();
        wintest::PressKey(c.key, c.modifiers, page->viewObject.get());
        // Lets posted work finish before counting. An expected call must come exactly once, so a
        // key handled twice fails as well.
        wintest::RunUntilIdle();
        for (const std::string& call : c.expected)
            EXPECT_EQ(view->Count(call), 1) << call;
        for (const std::string& call : c.absent)
            EXPECT_FALSE(view->Has(call)) << call;
        // A modal hook must not carry over into the next case.
        ClearModalHook();
    }
}

TEST_F(EditorPageTest, EscLeavesTheInfoBarForTheTabShown) {
    Open();
    page->toolTabs.SetCurSel(1);
    // Panel 4 turns on the info bar while the tab control stays at 1, and that is the tab Esc has
    // to go back to.
    page->SelectToolPanel(4);
    ASSERT_TRUE(page->infoModeActive);
    page->viewObject->SetFocus();
    view->calls.clear();
    wintest::PressKey(VK_ESCAPE, kNone, page->viewObject.get());
    EXPECT_FALSE(page->infoModeActive);
    // With the info bar up the page uses Esc for itself, whereas in the table above the key
    // reaches the view.
    EXPECT_FALSE(view->Has("Key(27)"));
    EXPECT_TRUE(view->Has("ClearSelection(1)"));
    EXPECT_FALSE(page->infoBar.IsWindowVisible());
}

// Keys typed into an edit belong to the edit: the page's letter, Enter, Delete and clipboard keys wait.
TEST_F(EditorPageTest, KeysTypedIntoAnEditReachTheEdit) {
    Open();
    page->toolTabs.SetCurSel(1);
    page->SelectToolPanel(-1);
    // The view is set up so that Delete, Undo and Crop could run; that they do not is then due to
    // the focus being in the edit.
    view->hasImage = true;
    view->usesLineOptions = true;
    view->canDelete = true;
    view->canUndo = true;
    view->mode = 4;
    view->selectionFrame = true;
    // Brings the page in line with the flags set above before the edit takes the focus.
    page->Refresh();
    CEdit& edit = page->value1Edit;
    edit.SetFocus();
    SetWindowTextStr(&edit, "12");
    // With the caret in front of "12", Delete removes the 1 and leaves "2", which proves that the
    // edit got the key.
    edit.SetSel(0, 0);
    view->calls.clear();
    wintest::PressKey(VK_DELETE, kNone, &edit);
    EXPECT_EQ(GetWindowTextStr(&edit), "2");
    // The casts give the braced list a single element type, which the loop needs: 'S' is a char
    // and the VK codes are ints.
    for (UINT key : {UINT('S'), UINT(VK_RETURN), UINT(VK_ESCAPE)})
        wintest::PressKey(key, kNone, &edit);
    wintest::PressKey('Z', kCtrl, &edit);
    wintest::PressKey('V', kCtrl, &edit);
    for (const char* call : {"DeleteObject", "ObjectSelectCommand", "Crop", "Undo(0)", "Key(27)"})
        EXPECT_FALSE(view->Has(call)) << call;
    // None of the keys, Esc included, may move the focus out of the edit.
    EXPECT_EQ(CWnd::GetFocus(), &edit);
    // Zoom keys are no typing: they still work.
    view->canZoomIn = true;
    wintest::PressKey(VK_OEM_PLUS, kCtrl, &edit);
    EXPECT_TRUE(view->Has("ZoomIn"));
}

}  // namespace

namespace {

TEST_F(EditorPageTest, TheInfoBarsCancelButtonReturnsToTheTab) {
    Open();
    page->toolTabs.SetCurSel(2);
    // Ctrl+W starts the colour pick, which puts up the info bar and hides controls of the tab, the
    // crop button among them.
    wintest::PressKey('W', wintest::kCtrl, page->viewObject.get());
    ASSERT_TRUE(page->infoModeActive);
    EXPECT_FALSE(Shown(CEditorPage::kCropId));
    view->calls.clear();
    // The button has to go the whole way back: info mode off, the view's crop preset flag set, the
    // crop button shown and the focus in the view, where the shortcuts are pressed.
    wintest::Click(&page->infoBar.button);
    EXPECT_FALSE(page->infoModeActive);
    EXPECT_TRUE(view->Has("SetCropPresetFlag(1)"));
    EXPECT_TRUE(Shown(CEditorPage::kCropId));
    EXPECT_EQ(CWnd::GetFocus(), page->viewObject.get());
}

TEST_F(EditorPageTest, CtrlEShowsAndClosesThePictureInformation) {
    Open();
    wintest::PressKey('E', wintest::kCtrl, page->viewObject.get());
    ASSERT_TRUE(page->IsImageInfoShown());
    EXPECT_TRUE(page->imageInfoWindow.IsWindowVisible());
    // Leaving the page hides the window without closing it for good, so OnActivate brings it up
    // again with no further key press.
    page->OnDeactivate();
    EXPECT_FALSE(page->imageInfoWindow.IsWindowVisible());
    page->OnActivate();
    EXPECT_TRUE(page->imageInfoWindow.IsWindowVisible());
    // The focus may have moved meanwhile, so it is put back on the view before the second Ctrl+E,
    // which closes the window.
    page->viewObject->SetFocus();
    wintest::PressKey('E', wintest::kCtrl, page->viewObject.get());
    EXPECT_FALSE(page->IsImageInfoShown());
}

}  // namespace
