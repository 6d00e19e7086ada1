// Template elements and cells: screen geometry and hit tests, the cover fit, pan and corner-drag tables, the
// commands, the menu's states, and the pixels of the three paint modes with borders and edge masks.
#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/FavoriteFrames.h"
#include "controls/FrameCatalog.h"
#include "controls/FramePickerDlg.h"
#include "controls/PopupMenuBuilder.h"
#include "imaging/ImageBuffer.h"
#include "layout/LayoutPage.h"
#include "layout/PageTemplate.h"
#include "layout/TemplateElements.h"
#include "platform/draw/Gdiplus.h"
#include "platform/system/FileSystem.h"
#include "platform/window/Application.h"
#include "platform/window/Menu.h"
#include "platform/window/Testing.h"
#include "services/KeyValueFile.h"
#include "services/SingletonRegistry.h"
#include "tests/support/TempHome.h"

namespace {

// Turns a RECT into a vector, which gtest can compare and print, in the order left, top, right,
// bottom.
std::vector<LONG> Rect4(const RECT& r) {
    return {r.left, r.top, r.right, r.bottom};
}

std::unique_ptr<CImageBuffer> Solid(int w, int h, std::uint32_t argb) {
    auto image = std::make_unique<CImageBuffer>(w, h);
    image->Fill(argb);
    return image;
}

class TemplateElementsTest : public ::testing::Test {
protected:
    // Singletons left by an earlier suite are destroyed before the executable path is set, so
    // those made here start under the new path. They then live on between the tests of this suite,
    // while the temporary home is new for each test.
    static void SetUpTestSuite() {
        wintest::EnsureApplication();
        CSingletonRegistry::DestroyAll();
        platform::testing::SetExecutablePath(std::string(ORVENLY_BIN_DIR) + "/orvenly");
    }
    TempHome home;
};

// ---- Geometry

TEST_F(TemplateElementsTest, ScreenRectanglesRoundEachEdge) {
    const struct {
        // x, y, w and h are page units, ox and oy screen pixels, and vf stretches only the
        // vertical direction. In the second row left is 5 + 10 * 2 = 25, top 7 + 20 * 2 = 47,
        // right 5 + 40 * 2 = 85 and bottom 7 + 60 * 2 = 127.
        int x, y, w, h;
        int ox, oy;
        double vf, zoom;
        std::vector<LONG> rect;
        double scaledW, scaledH;
    } cases[] = {
        {10, 20, 30, 40, 0, 0, 1.0, 1.0, {10, 20, 40, 60}, 30, 40},
        {10, 20, 30, 40, 5, 7, 1.0, 2.0, {25, 47, 85, 127}, 60, 80},
        {10, 20, 30, 40, 0, 0, 0.5, 1.0, {10, 10, 40, 30}, 30, 20},
        // Edges rounded one by one, so neighbours never gap or overlap: 1/3 of 0..10 and 10..20.
        {1, 1, 1, 1, 0, 0, 1.0, 1.0 / 3, {0, 0, 1, 1}, 1, 1},
        {0, 0, 10, 10, 0, 0, 1.0, 0.15, {0, 0, 2, 2}, 2, 2},
        {10, 10, 10, 10, 0, 0, 1.0, 0.15, {2, 2, 3, 3}, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + " zoom " + std::to_string(c.zoom));
        CTextElement e(c.x, c.y, c.w, c.h);
        RECT r{};
        e.GetScreenRect(&r, c.ox, c.oy, c.vf, c.zoom);
        EXPECT_EQ(c.rect, Rect4(r));
        // The scaled size is the distance between the rounded edges, not the rounded length. At
        // zoom 0.15 two neighbours of 10 units come out 2 and 1 pixels wide, because their edges
        // 0, 1.5 and 3 round to 0, 2 and 3.
        EXPECT_DOUBLE_EQ(c.scaledW, e.GetScaledWidth(c.vf, c.zoom));
        EXPECT_DOUBLE_EQ(c.scaledH, e.GetScaledHeight(c.vf, c.zoom));
    }
}

TEST_F(TemplateElementsTest, EdgesDoNotHitAndParallelogramsHitOnlyInside) {
    CColorElement box(10, 10, 20, 20);
    // The three points given are the first corner and its two neighbours. The fourth is second +
    // third - first: (0 + 30 - 10, 20 + 10 - 0). The bounding box is 0 to 30 both ways, so (1, 1)
    // and (29, 29) lie in the box but outside the shape.
    CPhotoElement slant(10, 0, 0, 20, 30, 10);  // fourth corner (20, 30)
    CPhotoElement fixed(0, 0, 50, 50);
    // A cell with a fixed picture cannot be picked, so even its centre, (25, 25), is no hit.
    fixed.fixedPicture = "star.png";
    const struct {
        const CTemplateElement* element;
        int x, y;
        bool hit;
    } cases[] = {
        {&box, 20, 20, true},    {&box, 10, 20, false},   {&box, 30, 20, false}, {&box, 20, 10, false},
        {&box, 20, 30, false},   {&box, 11, 11, true},    {&box, 29, 29, true},  {&slant, 15, 15, true},
        {&slant, 1, 1, false},   {&slant, 29, 29, false}, {&slant, 2, 18, true}, {&slant, 28, 12, true},
        {&slant, 25, 25, false}, {&fixed, 25, 25, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.hit, c.element->HitTest(c.x, c.y, 0, 0, 1.0, 1.0)) << c.x << "," << c.y;
}

TEST_F(TemplateElementsTest, ParallelogramCornersAndSides) {
    CPhotoElement slant(10, 0, 40, 0, 0, 20);
    Gdiplus::PointF corners[3];
    // The offset is added after scaling: the first corner's x is 5 + 10 * 2 = 25 and the second's
    // 5 + 40 * 2 = 85. The vertical factor touches y alone.
    ASSERT_TRUE(slant.GetScreenCorners(5, 5, 0.5, 2.0, corners));
    EXPECT_FLOAT_EQ(25, corners[0].X);
    EXPECT_FLOAT_EQ(5, corners[0].Y);
    EXPECT_FLOAT_EQ(85, corners[1].X);
    EXPECT_FLOAT_EQ(5, corners[2].X);
    EXPECT_FLOAT_EQ(25, corners[2].Y);  // 5 + 20 * 0.5 * 2
    Gdiplus::PointF polygon[4];
    // The derived corner goes to index 2, opposite the first: x is 85 + 5 - 25 = 65 and y is 5 +
    // 25 - 5 = 25.
    CPhotoElement::MakeFourthCorner(corners, polygon);
    EXPECT_FLOAT_EQ(65, polygon[2].X);
    EXPECT_FLOAT_EQ(25, polygon[2].Y);
    // Width and height are the lengths of the two sides that meet in the first corner. The second
    // side runs 10 units across and 20 * 0.5 = 10 down, so the vertical factor applies before the
    // length is taken.
    EXPECT_DOUBLE_EQ(60, slant.GetScaledWidth(0.5, 2.0));
    EXPECT_DOUBLE_EQ(2.0 * std::hypot(10.0, 10.0), slant.GetScaledHeight(0.5, 2.0));
    CPhotoElement plain(0, 0, 10, 10);
    // An upright cell has no corner list, and the false result tells the caller to use its
    // rectangle.
    EXPECT_FALSE(plain.GetScreenCorners(0, 0, 1, 1, corners));
}

// ---- Fit, pan and drag

TEST_F(TemplateElementsTest, APhotoCoversItsCellCentred) {
    // The zoom is the larger of the two ratios of cell to photo, so both directions are covered.
    // 400 x 300 in 100 x 100 takes 100 / 300; the width becomes 133.3, which leaves 33 to pan, and
    // half of that, cut to 16, centres the photo.
    const struct {
        int pw, ph, cw, ch;
        double vf;
        double zoom;
        int maxX, maxY, panX, panY;
    } cases[] = {
        {400, 300, 100, 100, 1.0, 1.0 / 3, 33, 0, 16, 0},  {300, 400, 100, 100, 1.0, 1.0 / 3, 0, 33, 0, 16},
        {100, 100, 100, 100, 1.0, 1.0, 0, 0, 0, 0},        {10, 10, 200, 100, 1.0, 20.0, 0, 100, 0, 50},
        {400, 300, 100, 100, 2.0, 2.0 / 3, 167, 0, 83, 0},  // the cell is 100 x 200 on the page
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.pw) + "x" + std::to_string(c.ph) + " in " + std::to_string(c.cw) + "x" +
                     std::to_string(c.ch));
        CPhotoElement e(0, 0, c.cw, c.ch);
        CPhotoCell cell(&e, nullptr);
        cell.SetVerticalFactor(c.vf);
        // The fit uses the vertical factor already set. With 2.0 the zoom is max(100 / 400, 200 /
        // 300) = 2/3, the width 266.7 rounds to 267, and 167 is left to pan.
        cell.SetPhoto(Solid(c.pw, c.ph, 0xFF336699), "/p/a.jpg");
        EXPECT_NEAR(c.zoom, cell.photoZoom, 1e-9);
        EXPECT_EQ(c.maxX, cell.GetPanMaxX());
        EXPECT_EQ(c.maxY, cell.GetPanMaxY());
        EXPECT_EQ(c.panX, cell.panX);
        EXPECT_EQ(c.panY, cell.panY);
        EXPECT_FALSE(cell.IsMoved());
        EXPECT_EQ("/p/a.jpg", cell.GetPhotoPath());
    }
}

TEST_F(TemplateElementsTest, PanTakesOnlyValuesInsideTheRange) {
    CPhotoElement e(0, 0, 100, 100);
    CPhotoCell cell(&e, Solid(400, 300, 0xFF000000));  // maxima 33 x 0, pan 16, 0
    const struct {
        // x and y are screen units and are divided by the zoom before they are stored: 66 at zoom
        // 2 is 33, just at the maximum, and 10 at zoom 0.5 is 20. A value out of range is dropped,
        // not clamped, and each axis is judged by itself.
        int x, y;
        double zoom;
        int panX, panY;
        bool moved;
    } cases[] = {
        {16, 0, 1.0, 16, 0, false},                           // unchanged
        {40, 0, 1.0, 16, 0, false},                           // beyond the maximum
        {-1, 0, 1.0, 16, 0, false}, {0, 5, 1.0, 0, 0, true},  // no vertical room: y stays
        {66, 0, 2.0, 33, 0, true},                            // screen units at zoom 2
        {10, 0, 0.5, 20, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + " at " + std::to_string(c.zoom));
        // One cell serves all rows, so each starts by fitting again, which puts the pan back to
        // (16, 0) and clears the moved state.
        cell.FitPhoto();
        cell.SetPan(c.x, c.y, c.zoom);
        EXPECT_EQ(c.panX, cell.panX);
        EXPECT_EQ(c.panY, cell.panY);
        EXPECT_EQ(c.moved, cell.IsMoved());
    }
    int maxX = 0, maxY = 0, px = 0, py = 0;
    cell.FitPhoto();
    // The way back multiplies by the zoom: a maximum of 33 reads as 99 and a pan of 16 as 48.
    EXPECT_TRUE(cell.GetPanState(3.0, &maxX, &maxY, &px, &py));
    EXPECT_EQ((std::vector<int>{99, 0, 48, 0}), (std::vector<int>{maxX, maxY, px, py}));
    CPhotoCell square(&e, Solid(50, 50, 0xFF000000));
    // A square photo in a square cell overhangs on neither side, and false says that there is
    // nothing to pan.
    EXPECT_FALSE(square.GetPanState(1.0, &maxX, &maxY, &px, &py));
}

TEST_F(TemplateElementsTest, CornerDragsZoomThePhotoButKeepTheCellCovered) {
    CPhotoElement e(0, 0, 100, 100);
    // A 200 x 100 photo fits at zoom 1 (200 x 100 units), pan (50, 0).
    const struct {
        const char* name;
        // Corners count clockwise from the top left, and the opposite one stays put. Moving corner
        // 0 by (-50, -100) would scale the width by 1.25 and the height by 2. The photo keeps its
        // proportions and doubles to 400 x 200, with its bottom right still at (150, 100).
        int corner, dx, dy;
        double zoom;
        int sw, sh;         // the scaled photo in page units
        int right, bottom;  // where its bottom-right corner lies in the cell (-1: not checked)
        int left, top;      // where its top-left corner lies (-1: not checked)
    } cases[] = {
        {"corner 2 inward stops at the cell", 2, -500, -500, 1.0, 200, 100, -1, -1, -50, 0},
        {"corner 2 outward grows from the top-left", 2, 0, 100, 1.0, 400, 200, -1, -1, -50, 0},
        {"corner 0 outward keeps the bottom-right", 0, -50, -100, 1.0, 400, 200, 150, 100, -1, -1},
        {"corner 0 in screen pixels at zoom 2", 0, -100, -200, 2.0, 400, 200, 150, 100, -1, -1},
        {"corner 3 down-left keeps the top-right", 3, -50, 100, 1.0, 400, 200, -1, -1, -1, 0},
        {"corner 1 inward stops at the cell", 1, -300, 300, 1.0, 200, 100, -1, -1, -50, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CPhotoCell cell(&e, Solid(200, 100, 0xFF000000));
        ASSERT_EQ(50, cell.panX);
        cell.BeginDrag();
        // The offsets are screen pixels, so (-100, -200) at zoom 2 has the effect of (-50, -100)
        // at zoom 1.
        cell.DragCorner(c.corner, c.dx, c.dy, c.zoom);
        // The small subtraction keeps floating-point noise from counting: without it a product of
        // 400.0000000001 would round up to 401.
        const int sw = static_cast<int>(std::ceil(200 * cell.photoZoom - 1e-9));
        const int sh = static_cast<int>(std::ceil(100 * cell.photoZoom - 1e-9));
        EXPECT_EQ(c.sw, sw);
        EXPECT_EQ(c.sh, sh);
        // The pan is how much is hidden at the left, so the scaled width less the pan is where the
        // photo's right edge lies. Below 100, a strip of the cell would be bare.
        EXPECT_GE(sw - cell.panX, 100) << "covers the cell's width";
        EXPECT_GE(sh - cell.panY, 100) << "covers the cell's height";
        // A drag counts as a move even where the inward rows end at the zoom they began with.
        EXPECT_TRUE(cell.IsMoved());
        if (c.right >= 0) {
            EXPECT_EQ(c.right, sw - cell.panX);
            EXPECT_EQ(c.bottom, sh - cell.panY);
        }
        // A real left edge can be negative, here -50, so the marker for "not checked" is compared
        // exactly and not by its sign.
        if (c.left != -1) {
            EXPECT_EQ(c.left, -cell.panX);
        }
        if (c.top != -1) {
            EXPECT_EQ(c.top, -cell.panY);
        }
    }
}

TEST_F(TemplateElementsTest, NormalizeBringsProjectValuesBackIntoBounds) {
    CPhotoElement e(0, 0, 100, 100);
    const struct {
        // The photo fits at zoom 1, the lower bound expected below. Only the first row is already
        // in range. NaN needs its own row because each ordered comparison with it is false, so a
        // plain clamp could let it through.
        double zoom;
        int panX, panY;
    } cases[] = {{1.0, 50, 0}, {1e9, 0, 0}, {1e-9, 5, 5}, {-3, 0, 0}, {NAN, 1, 1}, {2.0, 1000000, -40}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zoom);
        CPhotoCell cell(&e, Solid(200, 100, 0xFF000000));
        // The fields are written directly, past the range checks of SetPan, so Normalize is the
        // only thing that can bring them back.
        cell.photoZoom = c.zoom;
        cell.panX = c.panX;
        cell.panY = c.panY;
        cell.Normalize();
        EXPECT_TRUE(std::isfinite(cell.photoZoom));
        EXPECT_GE(cell.photoZoom, 1.0 - 1e-9) << "covers the cell";
        EXPECT_LE(cell.photoZoom, 32.0 + 1e-9) << "bounded";
        EXPECT_GE(cell.panX, 0);
        EXPECT_LE(cell.panX, cell.GetPanMaxX());
        EXPECT_GE(cell.panY, 0);
        EXPECT_LE(cell.panY, cell.GetPanMaxY());
    }
}

// ---- Commands

TEST_F(TemplateElementsTest, ToneCommandsKeepOneUndoCopyAndRotationRefits) {
    CPhotoElement e(0, 0, 100, 50);
    CPhotoCell cell(&e, nullptr);
    // Commands on an empty cell must do nothing: no undo copy is made, and the undo that follows
    // has nothing to restore.
    cell.RunCommand(kCmdTone1);
    EXPECT_FALSE(cell.HasUndoCopy()) << "nothing without a photo";
    cell.RunCommand(kCmdUndoEffects);
    EXPECT_FALSE(cell.HasPhoto());

    auto photo = Solid(40, 20, 0xFF2080C0);
    photo->SetPixel(0, 0, 0xFFFF0000);
    cell.SetPhoto(std::move(photo), "/p/x.jpg");
    const std::uint32_t before = cell.GetPhoto()->GetPixel(5, 5);
    cell.RunCommand(kCmdTone3);
    ASSERT_TRUE(cell.HasUndoCopy());
    const std::uint32_t grey = cell.GetPhoto()->GetPixel(5, 5);
    EXPECT_NE(before, grey);
    // The second tone works on the result of the first but must not replace the undo copy, or undo
    // would stop at the first tone's result.
    cell.RunCommand(kCmdTone1);
    cell.RunCommand(kCmdUndoEffects);
    EXPECT_EQ(before, cell.GetPhoto()->GetPixel(5, 5)) << "undo goes back to before the first command";
    EXPECT_FALSE(cell.HasUndoCopy());

    cell.RunCommand(kCmdTone2);
    // The turn makes 40 x 20 into 20 x 40, and the photo is fitted again: max(100 / 20, 50 / 40) =
    // 5.
    cell.RunCommand(kCmdRotateRight);
    EXPECT_EQ(20, cell.GetPhoto()->GetWidth());
    EXPECT_EQ(40, cell.GetPhoto()->GetHeight());
    EXPECT_DOUBLE_EQ(5.0, cell.photoZoom) << "refitted: 20 x 40 covers 100 x 50 at 5";
    // Had the undo copy kept its old direction, this would bring back a photo 40 wide and silently
    // reverse the rotation.
    cell.RunCommand(kCmdUndoEffects);
    EXPECT_EQ(20, cell.GetPhoto()->GetWidth()) << "the undo copy was turned too";
    cell.RunCommand(kCmdRotateLeft);
    EXPECT_EQ(40, cell.GetPhoto()->GetWidth());

    // Edge commands only store a mode, with 0 for none.
    cell.RunCommand(kCmdEdge2);
    EXPECT_EQ(2, cell.edgeMode);
    cell.RunCommand(kCmdEdgeNone);
    EXPECT_EQ(0, cell.edgeMode);

    // A new photo (here none) drops the undo copy and the path.
    cell.RunCommand(kCmdTone1);
    cell.SetPhoto(nullptr, "");
    EXPECT_FALSE(cell.HasPhoto());
    EXPECT_FALSE(cell.HasUndoCopy());
    EXPECT_EQ("", cell.GetPhotoPath());
}

struct MenuItemState {
    int id;
    bool enabled;
    bool checked;
};

// Lists the commands of the menu's top level in order. A missing root menu gives an empty list.
std::vector<MenuItemState> ReadMenu(CPopupMenuBuilder& menu) {
    std::vector<MenuItemState> items;
    CMenu* root = menu.GetRootMenu();
    for (int i = 0; root && i < root->GetMenuItemCount(); ++i) {
        // Separators have the id 0 and submenus report -1. Neither is a command, so both are left
        // out.
        const UINT id = root->GetMenuItemID(i);
        if (id == 0 || id == UINT(-1))
            continue;
        const UINT state = root->GetMenuState(i, MF_BYPOSITION);
        items.push_back({int(id), !(state & MF_GRAYED), (state & MF_CHECKED) != 0});
    }
    return items;
}

// Returns a pointer into the list, good only as long as that list lives, or null when the id is
// not in the menu.
const MenuItemState* Find(const std::vector<MenuItemState>& items, int id) {
    for (const auto& item : items)
        if (item.id == id)
            return &item;
    return nullptr;
}

TEST_F(TemplateElementsTest, TheMenuFollowsTheCellsState) {
    CPhotoElement e(0, 0, 100, 100);
    // One cell goes through all rows in order, so each prepare step sets a photo, or none, to wipe
    // what the row before left.
    CPhotoCell cell(&e, nullptr);
    const struct {
        const char* name;
        std::function<void(CPhotoCell&)> prepare;
        std::vector<int> enabled;
        std::vector<int> disabled;
        int checkedEdge;
    } cases[] = {
        {"empty",
         [](CPhotoCell& c) { c.SetPhoto(nullptr, ""); },
         {kCmdOpenPhoto},
         {kCmdRemovePhoto, kCmdResetPosition, kCmdChooseFrame, kCmdUndoEffects, kCmdTone1, kCmdAdjustC,
          kCmdEdge1, kCmdRotateLeft, kCmdRotateRight},
         kCmdEdgeNone},
        {"fitted photo",
         [](CPhotoCell& c) { c.SetPhoto(Solid(200, 100, 0xFF000000), "/a.jpg"); },
         {kCmdOpenPhoto, kCmdRemovePhoto, kCmdChooseFrame, kCmdTone1, kCmdTone3, kCmdAdjustA, kCmdEdge2,
          kCmdRotateRight},
         {kCmdResetPosition, kCmdUndoEffects},
         kCmdEdgeNone},
        {"moved and toned, second edge",
         [](CPhotoCell& c) {
             c.SetPhoto(Solid(200, 100, 0xFF000000), "/a.jpg");
             // The fit puts the pan at 50, so 10 is a real move and enables the reset. The tone
             // then leaves an undo copy, which enables undo.
             c.SetPan(10, 0, 1.0);
             c.RunCommand(kCmdTone2);
             c.RunCommand(kCmdEdge2);
         },
         {kCmdResetPosition, kCmdUndoEffects},
         {},
         kCmdEdge2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare(cell);
        CPopupMenuBuilder menu;
        cell.BuildContextMenu(menu, "");
        const std::vector<MenuItemState> items = ReadMenu(menu);
        for (int id : c.enabled) {
            // A missing entry ends the test here, before the next line would follow a null
            // pointer.
            ASSERT_NE(nullptr, Find(items, id)) << id;
            EXPECT_TRUE(Find(items, id)->enabled) << id;
        }
        for (int id : c.disabled) {
            ASSERT_NE(nullptr, Find(items, id)) << id;
            EXPECT_FALSE(Find(items, id)->enabled) << id;
        }
        // The three edge entries act like radio buttons: exactly the one for the current mode is
        // checked.
        for (int id : {kCmdEdgeNone, kCmdEdge1, kCmdEdge2})
            EXPECT_EQ(id == c.checkedEdge, Find(items, id)->checked) << id;
    }
    // Choices run without tracking: remove and reset.
    std::string action;
    cell.SetPan(20, 0, 1.0);
    EXPECT_TRUE(cell.RunMenuChoice(kCmdResetPosition, nullptr, &action));
    EXPECT_FALSE(cell.IsMoved());
    // Opening a photo is not done by the cell. It only reports the action's name, and the caller
    // has to carry it out.
    EXPECT_TRUE(cell.RunMenuChoice(kCmdOpenPhoto, nullptr, &action));
    EXPECT_EQ(kOpenPhotoAction, action);
    EXPECT_TRUE(cell.RunMenuChoice(kCmdRemovePhoto, nullptr, &action));
    EXPECT_FALSE(cell.HasPhoto());
}

TEST_F(TemplateElementsTest, AFixedPictureCellHasNoMenuAndShowsItsPicture) {
    // The picture's name is looked up in this folder. The setting is global, so the test resets it
    // at its end.
    SetTemplateFolderForTesting(home.root);
    CImageBuffer star(8, 8);
    star.Fill(0xFFFFD700);
    // The file has to exist before the cell is built, because the constructor already loads the
    // fixed picture.
    ASSERT_TRUE(star.SaveToFile(home.root + "/star.png"));
    CPhotoElement e(0, 0, 16, 16);
    e.fixedPicture = "star.png";
    CPhotoCell cell(&e, nullptr);
    EXPECT_TRUE(cell.HasPhoto());
    EXPECT_EQ("", cell.GetPhotoPath());
    // Starts non-empty to show that ShowContextMenu clears the action even when it shows no menu.
    std::string action = "x";
    EXPECT_FALSE(cell.ShowContextMenu(nullptr, &action));
    EXPECT_EQ("", action);
    CPhotoElement missing(0, 0, 16, 16);
    missing.fixedPicture = "gone.png";
    // A picture that cannot be found leaves an empty cell; construction itself does not fail.
    CPhotoCell empty(&missing, nullptr);
    EXPECT_FALSE(empty.HasPhoto());
    SetTemplateFolderForTesting({});
}

// ---- Painting

class Canvas {
public:
    // The ground is opaque black, so a pixel that nothing painted can be told from the colours
    // used in the tests.
    Canvas(int w, int h) : image(w, h) { image.Fill(0xFF000000); }
    // The surface wraps the pixels of the image, so drawing lands in the image itself. The
    // returned pointer is good only until At is called or Graphics is called again.
    Gdiplus::Graphics* Graphics() {
        surface = image.WrapAsQImage();
        graphics = std::make_unique<Gdiplus::Graphics>(&surface);
        return graphics.get();
    }
    std::uint32_t At(int x, int y) {
        // Drawing is ended before the image is read. Alpha is then forced to opaque, so
        // comparisons look at the colour alone.
        graphics.reset();
        return image.GetPixel(x, y) | 0xFF000000u;
    }
    CImageBuffer image;

private:
    QImage surface;
    // Declared after the surface it draws on, so that it is destroyed first.
    std::unique_ptr<Gdiplus::Graphics> graphics;
};

TEST_F(TemplateElementsTest, AnEmptyCellShowsOnScreenButNotInOutput) {
    CPhotoElement e(0, 0, 80, 60);
    CPhotoCell cell(&e, nullptr);
    cell.SetColor(0x00FFFFFF);
    std::vector<CImageBuffer> shots;
    // The pictures are stored in this order and later indexed by the mode constants, so the order
    // here has to match their values.
    for (int mode : {kPaintOutput, kPaintScreen, kPaintThumbnail}) {
        Canvas canvas(80, 60);
        // With smoothing on, an outline off the pixel grid would blend with its surroundings and
        // miss the exact grey counted below.
        canvas.Graphics()->SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
        cell.Paint(canvas.Graphics(), 0, 0, 1.0, 0, 0, mode);
        // The value is not used. The call ends the drawing before the image is copied.
        canvas.At(0, 0);
        shots.push_back(canvas.image);
    }
    int changed[3] = {};
    int captionDiffs = 0;
    int otherDiffs = 0;
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 80; ++x) {
            for (int mode = 0; mode < 3; ++mode)
                changed[mode] += (shots[mode].GetPixel(x, y) | 0xFF000000u) != 0xFF000000u;
            // Screen and thumbnail may differ only in the caption, so a difference in the rows
            // above it, 0 to 23, is counted apart and has to stay at zero.
            if (shots[kPaintScreen].GetPixel(x, y) != shots[kPaintThumbnail].GetPixel(x, y))
                ++(y >= 24 && y < 60 ? captionDiffs
                                     : otherDiffs);  // the caption's box starts at (60 - 11) / 2
        }
    }
    EXPECT_EQ(0, changed[kPaintOutput]) << "invisible in output pictures";
    EXPECT_GT(changed[kPaintScreen], 80 * 60 / 2) << "the hatch";
    EXPECT_GT(changed[kPaintThumbnail], 80 * 60 / 2);
    EXPECT_GT(captionDiffs, 20) << "the caption, on the screen only";
    EXPECT_EQ(0, otherDiffs);
    // The dotted outline: grey dots with gaps along the top edge, crisp.
    int dots = 0;
    for (int x = 0; x < 80; ++x)
        dots += (shots[kPaintScreen].GetPixel(x, 0) | 0xFF000000u) == 0xFF808080u;
    EXPECT_GT(dots, 20);
    EXPECT_LT(dots, 80);
}

TEST_F(TemplateElementsTest, BordersInsetThePhotoAndTheOuterBandUsesTheFillColour) {
    const struct {
        bool outer;
        // An inner border takes half its width from the cell, since the neighbour gives the other
        // half: 10 insets by 5, and 15 by 7.5, rounded to 8. An outer border insets by its full
        // width and adds a band as wide outside.
        int border;
        int inset;  // photo area inside the cell's rectangle
        int band;   // fill colour this far outside it (0: none)
    } cases[] = {
        {false, 10, 5, 0}, {true, 10, 10, 10}, {false, 0, 0, 0}, {true, 15, 15, 15}, {false, 15, 8, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.border) + (c.outer ? " outer" : ""));
        // The cell covers 30 to 70 on a canvas of 100, which leaves room for the widest band, 15,
        // and a black pixel beyond it.
        CPhotoElement e(30, 30, 40, 40);
        e.outerBorder = c.outer;
        CPhotoCell cell(&e, Solid(40, 40, 0xFF0000FF));
        cell.SetColor(0x0000FF00);  // green
        Canvas canvas(100, 100);
        cell.Paint(canvas.Graphics(), 0, 0, 1.0, c.border, 0, kPaintOutput);
        // First column of the photo. With an outer border of 10 that is 40; the band then starts
        // at column 20, and column 19 must still be black.
        const int in = 30 + c.inset;
        EXPECT_EQ(0xFF0000FFu, canvas.At(in, 50)) << "photo at the inset";
        EXPECT_EQ(0xFF0000FFu, canvas.At(50, in));
        if (c.inset > 0) {
            EXPECT_NE(0xFF0000FFu, canvas.At(in - 1, 50)) << "no photo before the inset";
        }
        if (c.band > 0) {
            EXPECT_EQ(0xFF00FF00u, canvas.At(30 - c.band, 50)) << "band reaches out";
            EXPECT_EQ(0xFF000000u, canvas.At(30 - c.band - 1, 50)) << "and no further";
        } else {
            EXPECT_EQ(0xFF000000u, canvas.At(29, 50));
        }
    }
}

TEST_F(TemplateElementsTest, ThePhotoIsPaintedAtAnyZoomAndAnEdgeMaskWhitensItsEdges) {
    CPhotoElement e(0, 0, 50, 50);
    CPhotoCell cell(&e, Solid(50, 50, 0xFF000080));
    for (double zoom : {0.1, 1.0, 3.7, 12.0}) {
        SCOPED_TRACE(zoom);
        const int side = static_cast<int>(std::lround(50 * zoom));
        // One spare pixel on each side: painted at (1, 1), the photo fills 1 to side, and side + 1
        // has to stay black. At zoom 3.7 the side is 185.
        Canvas canvas(side + 2, side + 2);
        cell.Paint(canvas.Graphics(), 1, 1, zoom, 0, 0, kPaintOutput);
        EXPECT_EQ(0xFF000080u, canvas.At(1 + side / 2, 1 + side / 2));
        EXPECT_EQ(0xFF000080u, canvas.At(1, 1));
        EXPECT_EQ(0xFF000080u, canvas.At(side, side));
        EXPECT_EQ(0xFF000000u, canvas.At(side + 1, side + 1)) << "nothing outside the cell";
        ASSERT_NE(nullptr, cell.GetScaledCopy());
        // The scaled copy must follow the zoom. One kept from the previous pass would have the
        // wrong width here.
        EXPECT_EQ(side, cell.GetScaledCopy()->GetWidth());
    }
    cell.RunCommand(kCmdEdge1);
    Canvas canvas(50, 50);
    cell.Paint(canvas.Graphics(), 0, 0, 1.0, 0, 0, kPaintOutput);
    ASSERT_NE(nullptr, cell.GetEdgeMask());
    // The last paint was at zoom 12, so a width of 50 means that the mask was made for the present
    // size.
    EXPECT_EQ(50, cell.GetEdgeMask()->GetWidth());
    const std::uint32_t edge = canvas.At(0, 25);
    EXPECT_GT(edge & 0xFF, 0xF0u) << "white at the edge";
    // The photo has no green at all, so a high green value tells white from a merely brighter
    // blue.
    EXPECT_GT((edge >> 8) & 0xFF, 0xE0u);
    EXPECT_EQ(0xFF000080u, canvas.At(25, 25)) << "the middle untouched";
}

TEST_F(TemplateElementsTest, TheSelectionHandlesSitOnThePlacementCorners) {
    CPhotoElement e(10, 10, 100, 100);
    CPhotoCell cell(&e, Solid(200, 100, 0xFF000000));  // placement 200 x 100, pan 50
    RECT placement{};
    ASSERT_TRUE(cell.GetPlacementRect(0, 0, 1.0, &placement));
    // The rectangle is that of the whole photo, not of the cell: left is 10 - 50 = -40 and right
    // -40 + 200 = 160, so handles can lie outside the cell.
    EXPECT_EQ((std::vector<LONG>{-40, 10, 160, 110}), Rect4(placement));
    const struct {
        // Handles count clockwise from the top left and have some tolerance: 4 pixels off in both
        // directions still hits, 6 pixels to the side does not.
        int x, y, handle;
    } cases[] = {{-40, 10, 0}, {160, 10, 1}, {160, 110, 2}, {-40, 110, 3},
                 {-36, 14, 0}, {60, 60, -1}, {-46, 10, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(c.handle, cell.HitTestHandle(c.x, c.y, 0, 0, 1.0)) << c.x << "," << c.y;
    CPhotoElement slant(0, 0, 50, 0, 0, 50);
    CPhotoCell slanted(&slant, Solid(20, 20, 0xFF000000));
    // A slanted cell has no placement rectangle and so no handles, even right on its corner.
    EXPECT_EQ(-1, slanted.HitTestHandle(0, 0, 0, 0, 1.0));
    EXPECT_FALSE(slanted.GetPlacementRect(0, 0, 1.0, &placement));
}

// ---- Layout page

std::unique_ptr<CPageTemplate> MakeTemplate(const std::string& text) {
    std::vector<std::string> keys, values;
    ParseKeyValueText(text, &keys, &values, CPageTemplate::kMaxEntries);
    auto t = std::make_unique<CPageTemplate>();
    // EXPECT is used because ASSERT cannot leave a function that returns a value. After a failed
    // load the template is still returned.
    EXPECT_TRUE(t->LoadFromLists("test.tpl", keys, values)) << t->GetLastError();
    return t;
}

// Two square cells that touch at x = 50 and fill the page, so a gap seen between them comes from
// spacing or border.
const char kTwoCells[] =
    "format=PG1\nname=two\nstyle=free\nsize=100,50\ncolor=255,255,255\n"
    "element=Photo Rect 0 0 50 50\nelement=Photo Rect 50 0 50 50\n";

TEST_F(TemplateElementsTest, TheLastCellWinsAndHitsAreInsetByHalfTheSpacing) {
    SetTemplateFolderForTesting(home.root);
    CImageBuffer star(4, 4);
    star.Fill(0xFFFFFF00);
    ASSERT_TRUE(star.SaveToFile(home.root + "/star.png"));
    auto t = MakeTemplate(
        "format=PG1\nname=a\nstyle=free\nsize=100,100\n"
        "element=Photo Rect 0 0 60 60\nelement=Text Rect 40 40 60 60\nelement=Fill Rect 80 0 20 20\n"
        "element=Photo Rect 0 80 20 20 Picture star.png\n");
    // The page gets a plain pointer. The template is declared first and therefore outlives it.
    CLayoutPage page(t.get());
    ASSERT_EQ(4, page.GetCellCount());
    EXPECT_EQ(1, page.GetPhotoCellCount()) << "the fixed picture's cell is not fillable";
    page.SetSpacing(10);
    const struct {
        // Spacing 10 moves each cell by 5 screen pixels, whatever the zoom. At zoom 2 the text
        // cell begins at 40 * 2 + 5 = 85 and the first photo ends at 60 * 2 + 5 = 125, so (120,
        // 120) lies in both and the later cell wins.
        int x, y;
        double zoom;
        int cell;
    } cases[] = {
        {30, 30, 1.0, 0},  {50, 50, 1.0, 1},   {60, 60, 1.0, 1},  // the later cell on top where they overlap
        {45, 45, 1.0, 0},  // on the text cell's edge (40 + 5): the photo below it
        {86, 10, 1.0, 2},  {85, 10, 1.0, -1},  {104, 24, 1.0, 2}, {105, 10, 1.0, -1},
        {15, 95, 1.0, -1},  // the fixed picture is never hit
        {5, 5, 1.0, -1},    // the photo starts at 5: its edge
        {6, 6, 1.0, 0},    {120, 120, 2.0, 1}, {6, 6, 2.0, 0},    {5, 5, 2.0, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.cell, page.HitTestCell(c.x, c.y, 0, 0, c.zoom)) << c.x << "," << c.y << " at " << c.zoom;
    EXPECT_EQ(page.GetCell(2), page.GetCellAt(95, 10, 0, 0, 1.0));
    EXPECT_TRUE(page.HitTestPage(50, 50, 0, 0, 1.0));
    // The page is 100 + 10 = 110 wide with its spacing, and its edge counts as outside, as with
    // cells.
    EXPECT_FALSE(page.HitTestPage(110, 50, 0, 0, 1.0)) << "the page edge, spacing included";
    SetTemplateFolderForTesting({});
}

TEST_F(TemplateElementsTest, PixelSizeAddsTheSpacingAndTheVerticalFactor) {
    auto t = MakeTemplate(kTwoCells);
    CLayoutPage page(t.get());
    const struct {
        int spacing;
        double vf, zoom;
        int w, h;
    } cases[] = {
        {0, 1.0, 1.0, 100, 50}, {10, 1.0, 1.0, 110, 60}, {20, 2.0, 1.5, 170, 170}, {0, 0.5, 0.333, 33, 8}};
    for (const auto& c : cases) {
        page.SetSpacing(c.spacing);
        page.SetVerticalFactor(c.vf);
        // The spacing is added after scaling: 100 * 1.5 + 20 = 170 across and 50 * 2 * 1.5 + 20 =
        // 170 down. The last row's 33.3 and 8.325 round to 33 and 8.
        const SIZE size = page.GetPixelSize(c.zoom);
        EXPECT_EQ(c.w, size.cx);
        EXPECT_EQ(c.h, size.cy);
    }
}

TEST_F(TemplateElementsTest, SpacingAndBorderSeparateTouchingCellsEvenly) {
    auto t = MakeTemplate(kTwoCells);
    CLayoutPage page(t.get());
    page.SetSpacing(10);
    page.SetBorder(10);
    page.GetPhotoCell(0)->SetPhoto(Solid(50, 50, 0xFFFF0000), "/p/one.jpg");
    page.GetPhotoCell(1)->SetPhoto(Solid(50, 50, 0xFF0000FF), "/p/two.jpg");
    Canvas canvas(110, 60);
    page.Paint(canvas.Graphics(), 0, 0, 1.0, kPaintOutput);
    std::string row;
    for (int x = 0; x < 110; ++x) {
        const std::uint32_t p = canvas.At(x, 30);
        // One letter for each pixel, with '?' for a blended or unexpected colour, so a blurred
        // edge shows up in the failure text.
        row += p == 0xFFFF0000u ? 'r' : p == 0xFF0000FFu ? 'b' : p == 0xFFFFFFFFu ? '.' : '?';
    }
    // Spacing puts the first cell at 5 to 55 and half the border insets it to 10 to 50. The second
    // photo starts at 55 + 5 = 60, so the gap between the photos equals both outer margins.
    EXPECT_EQ(std::string(10, '.') + std::string(40, 'r') + std::string(10, '.') + std::string(40, 'b') +
                  std::string(10, '.'),
              row);
    EXPECT_EQ("/p/", page.GetFirstPhotoFolder());
}

TEST_F(TemplateElementsTest, GroupCommandsTakeTheCurrentCellOrEveryFillableCell) {
    auto t = MakeTemplate(kTwoCells);
    CLayoutPage page(t.get());
    CPhotoCell* first = page.GetPhotoCell(0);
    CPhotoCell* second = page.GetPhotoCell(1);
    first->SetPhoto(Solid(10, 10, 0xFF808080), "/a/1.jpg");
    second->SetPhoto(Solid(10, 10, 0xFF808080), "/b/2.jpg");
    first->RunCommand(kCmdEdge1);

    // Builds a new menu on each call, because the entries' states are fixed when the menu is
    // built.
    auto states = [&] {
        CPopupMenuBuilder menu;
        page.BuildEffectsMenu(menu);
        return ReadMenu(menu);
    };
    std::vector<MenuItemState> items = states();
    for (int id : {kCmdEdgeNone, kCmdEdge1, kCmdEdge2})
        EXPECT_FALSE(Find(items, id)->checked) << "modes differ: " << id;
    EXPECT_FALSE(Find(items, kCmdUndoEffects)->enabled);
    EXPECT_TRUE(Find(items, kCmdTone1)->enabled);

    // The result tells whether the current cell changed, so naming the same cell again gives
    // false.
    ASSERT_TRUE(page.SetCurrentCell(second));
    EXPECT_FALSE(page.SetCurrentCell(second));
    EXPECT_EQ(std::vector<CPhotoCell*>{second}, page.GetTargets());
    EXPECT_TRUE(page.RunCommandOnTargets(kCmdTone3));
    EXPECT_TRUE(second->HasUndoCopy());
    EXPECT_FALSE(first->HasUndoCopy()) << "only the current cell";
    items = states();
    // The states now describe the second cell alone: it has an undo copy and no edge, whatever the
    // first one holds.
    EXPECT_TRUE(Find(items, kCmdUndoEffects)->enabled);
    EXPECT_TRUE(Find(items, kCmdEdgeNone)->checked);

    // Without a current cell, commands go to every fillable cell again.
    page.SetCurrentCell(nullptr);
    EXPECT_TRUE(page.RunCommandOnTargets(kCmdEdge2));
    EXPECT_EQ(2, first->edgeMode);
    EXPECT_EQ(2, second->edgeMode);
    // The list is a temporary and the pointer leads into it, so it is used up within the same
    // expression.
    EXPECT_TRUE(Find(states(), kCmdEdge2)->checked);
    EXPECT_FALSE(page.RunCommandOnTargets(kCmdRotateLeft)) << "not a group command";

    page.SetBackground(0x00123456);
    EXPECT_EQ(0x00123456u, first->GetColor());
    // The factor goes on to the cells, and their photos are fitted again: max(50 / 10, 100 / 10) =
    // 10.
    page.SetVerticalFactor(2.0);
    EXPECT_EQ(2.0, second->GetVerticalFactor());
    EXPECT_DOUBLE_EQ(10.0, second->photoZoom) << "refitted to the 50 x 100 cell";
}

TEST_F(TemplateElementsTest, APageOfFixedPicturesOnlyHasNoTargets) {
    SetTemplateFolderForTesting(home.root);
    CImageBuffer star(4, 4);
    star.Fill(0xFFFFFF00);
    ASSERT_TRUE(star.SaveToFile(home.root + "/star.png"));
    auto t = MakeTemplate(
        "format=PG1\nname=a\nstyle=fixed\nsize=10,10\n"
        "element=Photo Rect 0 0 10 10 Picture star.png\n");
    CLayoutPage page(t.get());
    EXPECT_EQ(0, page.GetPhotoCellCount());
    // Even made current, a cell with a fixed picture is not a target, so the entries stay disabled
    // instead of being absent.
    page.SetCurrentCell(page.GetCell(0));
    EXPECT_TRUE(page.GetTargets().empty());
    CPopupMenuBuilder menu;
    page.BuildEffectsMenu(menu);
    const std::vector<MenuItemState> items = ReadMenu(menu);
    ASSERT_EQ(10u, items.size());
    for (const MenuItemState& item : items)
        EXPECT_FALSE(item.enabled) << item.id;
    EXPECT_EQ("", page.GetFirstPhotoFolder());
    // The fixed picture is painted, also in output pictures.
    Canvas canvas(10, 10);
    page.Paint(canvas.Graphics(), 0, 0, 1.0, kPaintOutput);
    EXPECT_EQ(0xFFFFFF00u, canvas.At(5, 5));
    SetTemplateFolderForTesting({});
}

CFrameCatalogItem* FirstFrame() {
    CFrameCatalog* catalog = CFrameCatalog::GetInstance(true);
    // The search starts at index 1, so item 0 is never returned. Null means that there is no
    // catalog or no frame in it.
    for (int i = 1; catalog && i < catalog->GetCount(); ++i)
        if (catalog->GetItem(i)->kind == CFrameCatalogItem::Frame)
            return catalog->GetItem(i);
    return nullptr;
}

TEST_F(TemplateElementsTest, TheCellMenuRunsItsChoicesAndFavouriteFrames) {
    CFrameCatalogItem* frame = FirstFrame();
    ASSERT_NE(nullptr, frame);
    // With this frame as the sole favourite, the first favourite command must lead to it.
    CFavoriteFrames::GetInstance(true)->SetItems({frame->path});
    CPhotoElement e(0, 0, 100, 100);
    CPhotoCell cell(&e, Solid(200, 100, 0xFF808080));
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "cells", WS_OVERLAPPEDWINDOW, RECT{0, 0, 200, 200}, nullptr, 0));
    const struct {
        const char* name;
        // The rows build on one another in one cell: the frame chosen in the second stays through
        // the tone command, and the undo copy made there outlasts the removal of the frame. 0
        // stands for a menu closed without a choice.
        int answer;
        bool handled;
        std::string action;
        CFrameCatalogItem* frame;
        bool undo;
    } cases[] = {
        {"cancelled", 0, false, "", nullptr, false},
        {"a favourite frame", kFirstFavoriteFrameCommand, true, "", frame, false},
        {"a tone command", kCmdTone2, true, "", frame, true},
        {"no frame", kNoFrameCommand, true, "", nullptr, true},
        {"open a photo", kCmdOpenPhoto, true, kOpenPhotoAction, nullptr, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the popup menu is answered; any other modal request takes its normal course.
        ScopedModalHook hook([&](const ModalRequest& request) {
            return request.kind == ModalKind::PopupMenu ? ModalAnswer::Answer(c.answer)
                                                        : ModalAnswer::Normal();
        });
        std::string action = "stale";
        EXPECT_EQ(c.handled, cell.ShowContextMenu(&owner, &action));
        EXPECT_EQ(c.action, action);
        EXPECT_EQ(c.frame, cell.GetFrame());
        EXPECT_EQ(c.undo, cell.HasUndoCopy());
    }
    owner.DestroyWindow();
}

TEST_F(TemplateElementsTest, TheFramePickerPreviewsOnEveryTargetAndCancelPutsFramesBack) {
    CFrameCatalogItem* frame = FirstFrame();
    ASSERT_NE(nullptr, frame);
    auto t = MakeTemplate(kTwoCells);
    CLayoutPage page(t.get());
    page.GetPhotoCell(0)->SetPhoto(Solid(50, 50, 0xFF808080), "/p/a.jpg");
    page.GetPhotoCell(1)->SetPhoto(Solid(50, 50, 0xFF808080), "/p/b.jpg");
    CWnd canvas;
    ASSERT_TRUE(canvas.CreateEx(0, nullptr, "canvas", WS_OVERLAPPEDWINDOW, RECT{0, 0, 200, 200}, nullptr, 0));
    // Cancel comes first, while the cells have no frame yet, so putting frames back means null.
    // The OK pass then leaves the chosen frame in both cells.
    for (const int end : {IDCANCEL, IDOK}) {
        SCOPED_TRACE(end == IDOK ? "OK" : "Cancel");
        CFrameCatalogItem* previewed[2] = {};
        CWnd* previewCanvas = nullptr;
        ScopedModalHook hook([&](const ModalRequest& r) {
            auto* picker = dynamic_cast<CFramePickerDlg*>(r.window);
            if (r.kind != ModalKind::Dialog || !picker)
                return ModalAnswer::Normal();
            // The picker is captured by value because it is a local of the hook, which may have
            // returned by the time this driver runs. The rest belongs to the test and outlives the
            // dialog.
            return ModalAnswer::Driven([&, picker] {
                wintest::PressKey(VK_DOWN, wintest::kNone, &picker->frameCombo);
                // The key press has to be worked off first, so that the new choice has reached the
                // cells before they are read.
                wintest::RunUntilIdle();
                previewed[0] = page.GetPhotoCell(0)->GetFrame();
                previewed[1] = page.GetPhotoCell(1)->GetFrame();
                previewCanvas = GetFramePreviewCanvas();
                wintest::Click(picker->GetDlgItem(end));
            });
        });
        // The result is true after Cancel as well, so it does not tell whether a frame was chosen.
        EXPECT_TRUE(page.ChooseFrameForTargets(&canvas, POINT{10, 10}));
        EXPECT_NE(nullptr, previewed[0]) << "the choice shows at once";
        EXPECT_EQ(previewed[0], previewed[1]);
        EXPECT_EQ(&canvas, previewCanvas);
        EXPECT_EQ(nullptr, GetFramePreviewCanvas()) << "cleared once the picker is closed";
        CFrameCatalogItem* expected = end == IDOK ? previewed[0] : nullptr;
        EXPECT_EQ(expected, page.GetPhotoCell(0)->GetFrame());
        EXPECT_EQ(expected, page.GetPhotoCell(1)->GetFrame());
    }
    // A framed photo is drawn through its frame: the frame changes the cell's pixels.
    page.GetPhotoCell(0)->SetFrame(frame);
    // Both cells got the frame in the OK pass. The second gives it up to serve as the plain half
    // of the comparison.
    page.GetPhotoCell(1)->SetFrame(nullptr);
    Canvas framed(100, 50);
    page.Paint(framed.Graphics(), 0, 0, 1.0, kPaintOutput);
    int differing = 0;
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 50; ++x)
            differing += framed.At(x, y) != framed.At(x + 50, y);
    EXPECT_GT(differing, 100);
    canvas.DestroyWindow();
}

}  // namespace
