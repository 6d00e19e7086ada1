// Where the editor page puts its controls for a client size and a side-panel width: the view, the status
// row and its centring, the tool area with its 612-pixel minimum, the history column and the flow layouts of
// the objects and drawing tabs.
#include <gtest/gtest.h>

#include "tests/editor/EditorTestSupport.h"

namespace {

// Turns a rectangle into "left,top,right,bottom". RECT has no equality operator of its own, so the
// tests compare these strings, and a failure prints both sets of edges.
std::string Show(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// Takes a size where RECT wants edges: Box(278, 540, 108, 20) ends at 386 and 560.
RECT Box(int x, int y, int w, int h) {
    return RECT{x, y, x + w, y + h};
}

using P = CEditorPage;

// The status row's expected start fits a row of 740 pixels centred in the space right of the
// panel. At 1100 wide that space is 1100 - 197 = 903, half of the remaining 163 is 81, and the row
// starts at 197 + 81 = 278. At 800 wide the space is 603, too little to centre in, so the row
// starts at 197 and runs past the client's right edge.
TEST_F(EditorPageTest, LayoutPlacesTheFrameControlsForEachSize) {
    struct Place {
        int id;
        RECT rect;
    };
    struct Case {
        const char* name;
        // The panel width the page should end up with, which is 10 when the panel is collapsed.
        int width, height, panel;
        bool panelShown;
        std::vector<Place> places;
    };
    // The view starts 4 pixels right of the panel and ends 162 above the bottom, as in 700 - 162 =
    // 538. The tabs end 125 before the right edge, 1100 - 125 = 975, unless that leaves less than
    // 612: at 800 wide 675 - 197 is 478, so they end at 197 + 612 = 809 and the history column
    // moves out to 812.
    const Case cases[] = {
        {"wide: the status row is centred right of the panel",
         1100,
         700,
         193,
         true,
         {{P::kViewId, {197, 0, 1100, 538}},
          {P::kPointerId, Box(278, 540, 108, 20)},
          {P::kSelectionSizeId, Box(388, 540, 110, 20)},
          {P::kFileNameId, Box(278, 540, 220, 20)},
          {P::kImageSizeId, Box(500, 540, 120, 20)},
          {P::kZoomTextId, Box(901, 540, 43, 20)},
          {P::kImageInfoId, Box(996, 540, 20, 20)},
          {P::kToolTabsId, {197, 563, 975, 700}},
          {P::kUndoId, Box(985, 587, 53, 25)},
          {P::kRedoId, Box(1042, 587, 53, 25)},
          {P::kUndoAllId, Box(985, 614, 110, 25)},
          {P::kSaveId, Box(985, 641, 110, 25)},
          {P::kDocumentMenuId, Box(985, 668, 110, 25)},
          {P::kProgressId, Box(985, 670, 110, 20)}}},
        {"narrow: the tool area keeps 612 pixels and the row starts at the panel",
         800,
         500,
         193,
         true,
         {{P::kViewId, {197, 0, 800, 338}},
          {P::kPointerId, Box(197, 340, 108, 20)},
          {P::kZoomInId, Box(865, 340, 22, 20)},
          {P::kToolTabsId, {197, 363, 809, 500}},
          {P::kUndoId, Box(812, 387, 53, 25)},
          {P::kSaveId, Box(812, 441, 110, 25)}}},
        {"collapsed panel",
         1000,
         600,
         10,
         false,
         {{P::kViewId, {14, 0, 1000, 438}},
          {P::kFileNameId, Box(137, 440, 220, 20)},
          {P::kBackgroundId, Box(660, 440, 20, 20)},
          {P::kToolTabsId, {14, 463, 875, 600}},
          {P::kUndoAllId, Box(885, 514, 110, 25)}}},
    };
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A collapsed panel is still given 193 as its width, and the flag alone reduces it to 10.
        // The panel is set before the resize, so the layout is computed from its new width.
        page->sidePanel.SetLayout(c.panelShown ? c.panel : 193, 280, c.panelShown);
        Resize(c.width, c.height);
        // The places below are measured from this width, so a wrong one ends the test at once.
        ASSERT_EQ(page->sidePanel.GetWidth(), c.panel);
        for (const Place& place : c.places)
            EXPECT_EQ(Show(At(place.id)), Show(place.rect)) << "control " << place.id;
        RECT panel;
        page->sidePanel.GetWindowRect(&panel);
        page->ScreenToClient(&panel);
        EXPECT_EQ(Show(panel), Show(RECT{0, 0, c.panel, c.height}));
    }
}

// Inside the tool area everything hangs off the tab control's display area.
TEST_F(EditorPageTest, LayoutPlacesTheToolGroupsInTheDisplayArea) {
    Open(1100, 700);
    RECT tabs = At(P::kToolTabsId);
    // AdjustRect() with FALSE turns the tab control's rectangle into its display area. The size of
    // the tab row depends on the system's font and theme, so the expected places are computed from
    // the result, not written as fixed numbers. The rectangle starts at the origin and is moved
    // back into page coordinates afterwards.
    RECT d{0, 0, tabs.right - tabs.left, tabs.bottom - tabs.top};
    page->toolTabs.AdjustRect(FALSE, &d);
    OffsetRect(&d, tabs.left, tabs.top);
    const int l = d.left + 3;
    const int t = d.top + 3;
    struct Place {
        int id;
        RECT rect;
    };
    // The groups of the three tabs are checked without switching tabs, so a layout has to place
    // the controls of the tabs not in front too. Rows are 26 pixels apart, which puts the fourth
    // at t + 78. The places that use d.right follow the width of the page.
    const Place places[] = {
        {P::kBackdropId, d},
        // Home tab.
        {P::kFrameAreaId, Box(l + 1, t, 110, 24)},
        {P::kFrameSizeId, Box(l + 116, t, 60, 20)},
        {P::kFavouriteFramesId, Box(l + 201, t + 26, 20, 20)},
        {P::kHomeLine3Id, Box(l + 223, t, 10, 105)},
        {P::kPicture3Id, Box(l + 301, t + 2, 22, 22)},
        {P::kFlipTopBottomId, Box(l + 323, t + 26, 24, 22)},
        {P::kEffect2Id, Box(l + 360, t + 78, 125, 24)},
        {P::kAmountId, Box(l + 490, t + 52, 110, 24)},
        // Crop tab.
        {P::kCropColorId, Box(l + 16, t + 53, 60, 24)},
        {P::kSelectAllId, Box(l + 195, t + 27, 140, 25)},
        {P::kCropTextId, {l + 345, t, d.right - 3, d.bottom - 3}},
        // Objects tab: columns of three cells two pixels apart.
        {P::kObject2Id, Box(l, t, 24, 24)},
        {P::kObject6Id, Box(l + 26, t + 52, 24, 24)},
        {P::kObjectsLine1Id, Box(l + 53, t, 10, 105)},
        {P::kMode6Id, Box(l + 65, t, 24, 24)},
        {P::kCount4FlagId, Box(l + 117, t + 78, 24, 24)},
        {P::kObjectsLine2Id, Box(l + 143, t, 10, 105)},
        {P::kObjectColorId, Box(l + 155, t, 45, 24)},
        {P::kSecondColorOnId, Box(l + 205, t + 78, 65, 24)},
        {P::kOpacityId, Box(l + 339, t, 90, 20)},
        {P::kObjectsLine3Id, Box(l + 431, t, 10, 105)},
        {P::kMode5Id, Box(l + 443, t, 24, 24)},
        {P::kObjectPropertiesId, Box(l + 547, t + 26, 24, 24)},
        {P::kObjectWideId, Box(l + 443, t + 52, 128, 24)},
        // Drawing tab: columns of four cells five pixels apart.
        {P::kDrawTool2Id, Box(l, t + 78, 140, 24)},
        {P::kDrawingLine1Id, Box(l + 145, t, 10, 105)},
        {P::kDrawStyle0Id, Box(l + 160, t, 24, 24)},
        {P::kDrawColorId, Box(l + 260, t, 44, 24)},
        {P::kShapeNoKindId, Box(l + 160, t + 26, 145, 24)},
        {P::kShapeMenuId, Box(l + 160, t + 78, 145, 24)},
        {P::kDrawingLine2Id, Box(l + 310, t, 10, 105)},
        {P::kToolNameId, {l + 325, t, d.right - 19, d.bottom - 3}},
        {P::kDrawCommandBId, Box(d.right - 18, t, 16, 16)},
    };
    for (const Place& place : places)
        EXPECT_EQ(Show(At(place.id)), Show(place.rect)) << "control " << place.id;
    // The spin buttons take the right end of their edits' 50 pixels.
    EXPECT_EQ(page->value1Spin.GetBuddy(), &page->value1Edit);
    EXPECT_EQ(page->value2Spin.GetBuddy(), &page->value2Edit);
    // The edit and its spin button share the 50 pixels, and the test leaves open where one ends
    // and the other begins. It compares the span from the edit's left to the spin's right, l + 364
    // to l + 414.
    const RECT edit = At(P::kValue2Id);
    const RECT spin = At(P::kValue2SpinId);
    EXPECT_EQ(Show(RECT{edit.left, edit.top, spin.right, edit.bottom}), Show(Box(l + 364, t + 52, 50, 20)));
}

TEST_F(EditorPageTest, SizeMessagesWithoutAnAreaChangeNothing) {
    Open(1100, 700);
    const RECT before = At(P::kViewId);
    // The handler is called directly, so the window keeps its real size and a moved view could
    // come only from the layout. Computed for a height of 0, the view's bottom would be 0 - 162,
    // above its own top.
    page->OnSize(0, 0, 700);
    page->OnSize(0, 1100, 0);
    EXPECT_EQ(Show(At(P::kViewId)), Show(before));
}

}  // namespace
