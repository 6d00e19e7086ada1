// The page's buttons and menus: which view calls each button makes, with the menu answers a person would
// give, and what the drawing and count tools leave in the page and the settings.
#include <gtest/gtest.h>

#include "common/AppSettings.h"
#include "common/WindowText.h"
#include "platform/window/Menu.h"
#include "tests/editor/EditorTestSupport.h"

namespace {

using P = CEditorPage;

// Clicks each button once on a freshly reset view and compares the complete list of calls, so an
// extra call or a changed order fails too.
TEST_F(EditorPageTest, ButtonsRunTheirViewCalls) {
    struct Case {
        int id;
        int menuAnswer;  // the popup menu's answer, 0 for dismissed
        std::vector<std::string> calls;
        int drawTool;  // afterwards, -1 for unchanged
        const char* toolName;
    };
    // The tool numbers follow from the menu answers. A shape's tool is its answer plus 4, so 4
    // gives 8 and 15 gives 19. A brush's kind is its answer less 1, so 3 gives kind 2. The order
    // of the rows matters at the end, where the settings left by the last one are checked.
    const Case cases[] = {
        {P::kZoomInId, 0, {"ZoomIn"}, -1, nullptr},
        {P::kZoomOutId, 0, {"ZoomOut"}, -1, nullptr},
        {P::kZoomFitId, 0, {"SetZoomPreset1"}, -1, nullptr},
        {P::kZoomActualId, 0, {"SetZoomPreset2"}, -1, nullptr},
        {P::kUndoId, 0, {"Undo(0)"}, -1, nullptr},
        {P::kRedoId, 0, {"Redo"}, -1, nullptr},
        {P::kUndoAllId, 0, {"UndoAll"}, -1, nullptr},
        {P::kTurnRightId, 0, {"TurnA"}, -1, nullptr},
        {P::kTurnLeftId, 0, {"TurnB"}, -1, nullptr},
        {P::kFlipLeftRightId, 0, {"FlipA"}, -1, nullptr},
        {P::kFlipTopBottomId, 0, {"FlipB"}, -1, nullptr},
        {P::kCropId, 0, {"Crop"}, -1, nullptr},
        {P::kSelectAllId, 0, {"SelectionCommand2"}, -1, nullptr},
        {P::kDeleteId, 0, {"DeleteObject"}, -1, nullptr},
        {P::kObjectCommand2Id, 0, {"ObjectCommand2"}, -1, nullptr},
        {P::kObjectCommand3Id, 0, {"ObjectCommand3"}, -1, nullptr},
        {P::kObjectCommand4Id, 0, {"ObjectCommand4"}, -1, nullptr},
        {P::kMode5Id, 0, {"EndDrawTool"}, -1, nullptr},
        {P::kDrawTool0Id, 0, {"SetDrawTool0"}, 0, "Move the view"},
        {P::kDrawTool1Id, 0, {"SetDrawTool1(0)"}, 1, "Pencil"},
        {P::kDrawTool3Id, 0, {"SetDrawTool3(-1)"}, 3, "Eraser"},
        {P::kShapeNoKindId, 0, {"SetDrawTool4(-1)"}, 4, "Lines"},
        {P::kFillId, 0, {"DrawCommandA"}, 20, "Fill"},
        {P::kDrawCommandBId, 0, {"DrawCommandB"}, -1, nullptr},
        {P::kDrawStyle1Id, 0, {"SetDrawStyle(1)"}, -1, nullptr},
        {P::kDrawStyle2Id, 0, {"SetDrawStyle(2)"}, -1, nullptr},
        {P::kDrawTool2Id, 3, {"SetDrawTool2(2)"}, 2, "Brush"},
        {P::kDrawTool2Id, 0, {}, -1, nullptr},
        {P::kShapeMenuId, 4, {"SetShapeTool(4,-1)"}, 8, "Rectangle from its centre"},
        {P::kShapeMenuId, 15, {"SetShapeTool(15,-1)"}, 19, "Check mark"},
        {P::kShapeMenuId, 0, {}, -1, nullptr},
        {P::kCount0Id, 0, {"SetCountMode(0)", "SetCountValue(0)"}, -1, nullptr},
        {P::kCount1FlagId, 0, {"SetCountMode(1)", "SetCountValue(1)"}, -1, nullptr},
        {P::kCount2FlagId, 0, {"SetCountMode(2)", "SetCountValue(1)"}, -1, nullptr},
        // A dismissed corner menu applies the current count again.
        {P::kCount3FlagId, 0, {"SetCornerCount(7)", "SetCountMode(3)", "SetCountValue(1)"}, -1, nullptr},
        {P::kCount4Id, 9, {"SetCornerCount(9)", "SetCountMode(4)", "SetCountValue(0)"}, -1, nullptr},
    };
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " answered " + std::to_string(c.menuAnswer));
        view->ResetState();
        view->hasImage = true;
        // These commands do nothing unless the view allows them, so everything is allowed here.
        view->canZoomIn = view->canZoomOut = view->canUndo = view->canRedo = true;
        view->canDelete = view->objectCommand2 = view->objectCommand3 = view->objectCommand4 = true;
        // The count that a dismissed corner menu has to apply again.
        view->cornerCount = 7;
        // No row leads to 21, so a tool that was set can be told from one left alone.
        page->drawTool = 21;
        SetWindowTextStr(&page->toolNameText, "");
        ScopedModalHook hook([&](const ModalRequest& request) {
            // A button without a menu never gets to use the answer; for a menu button it takes the
            // place of the user's pick.
            return request.kind == ModalKind::PopupMenu ? ModalAnswer::Answer(c.menuAnswer)
                                                        : ModalAnswer::Normal();
        });
        // Cleared last, so that calls made during the preparation are not counted.
        view->calls.clear();
        page->SendMessage(WM_COMMAND, MAKEWPARAM(c.id, BN_CLICKED),
                          reinterpret_cast<LPARAM>(page->GetDlgItem(c.id)));
        EXPECT_EQ(view->calls, c.calls);
        EXPECT_EQ(page->drawTool, c.drawTool == -1 ? 21 : c.drawTool);
        // Rows without a name leave the text unchecked; they do not claim that it stays empty.
        if (c.toolName) {
            EXPECT_EQ(GetWindowTextStr(&page->toolNameText), c.toolName);
        }
        EXPECT_EQ(CWnd::GetFocus(), page->viewObject.get());
    }
    // Left by the last row, which answers the corner menu with 9. A new row after it that picks
    // another count would change these values.
    EXPECT_EQ(CAppSettings::GetInstance(true)->EditorToolCount, 9);
    EXPECT_FALSE(CAppSettings::GetInstance(true)->EditorToolFlag1);
}

// The messages go straight to the page and so get past a disabled button. The handlers themselves
// have to ask the view, and having a picture is not enough for them.
TEST_F(EditorPageTest, CommandsWithoutTheirPreconditionDoNothing) {
    Open();
    view->hasImage = true;
    for (int id : {P::kZoomInId, P::kZoomOutId, P::kUndoId, P::kRedoId, P::kUndoAllId, P::kDeleteId,
                   P::kObjectCommand2Id, P::kObjectCommand3Id, P::kObjectCommand4Id})
        page->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                          reinterpret_cast<LPARAM>(page->GetDlgItem(id)));
    EXPECT_TRUE(view->calls.empty());
}

// The menus are inspected while they are open and then dismissed, so the first one cannot alter
// the state the second one reads.
TEST_F(EditorPageTest, TheMenusMarkTheCurrentTool) {
    Open();
    view->mode = 11;
    view->modeKind = 4;
    view->modeVariant = 2;
    view->drawTool2Kind = 1;
    std::vector<std::string> menus;
    std::vector<std::vector<UINT>> checked;
    ScopedModalHook hook([&](const ModalRequest& request) {
        if (request.kind != ModalKind::PopupMenu)
            return ModalAnswer::Normal();
        menus.push_back(request.text);
        auto menu = static_cast<HMENU>(const_cast<void*>(request.object));
        std::vector<UINT> ids;
        // Reaches to 15 for the shapes. The brush menu has fewer items, and GetMenuState returns
        // -1 for a missing id.
        for (UINT id = 1; id <= 15; ++id) {
            const UINT state = GetMenuState(menu, id, MF_BYCOMMAND);
            // The test for -1 has to come along with the mask, because -1 has every bit set and
            // would pass as checked.
            if (state != static_cast<UINT>(-1) && (state & MF_CHECKED))
                ids.push_back(id);
        }
        checked.push_back(ids);
        return ModalAnswer::Answer(0);
    });
    page->OnShapeToolMenu();
    page->OnDrawTool2Menu();
    // Both lists are indexed below, so the test stops here if a menu did not open.
    ASSERT_EQ(menus.size(), 2u);
    // Fifteen shapes in four groups, then four brushes.
    EXPECT_NE(menus[0].find("Rounded rectangle from its centre"), std::string::npos);
    // Captions from the menus' text confirm that the first list belongs to the shapes and the
    // second to the brushes.
    EXPECT_NE(menus[0].find("Speech bubble"), std::string::npos);
    EXPECT_NE(menus[1].find("Medium: Brush"), std::string::npos);
    EXPECT_NE(menus[1].find("Highlighter"), std::string::npos);
    // Kind 4 in variant 2 is item 6; brush kind 1 is item 2.
    EXPECT_EQ(checked[0], std::vector<UINT>{6});
    EXPECT_EQ(checked[1], std::vector<UINT>{2});
}

}  // namespace
