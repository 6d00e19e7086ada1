// The print canvas: the millimetre and pixel grid, free cells, the page in the window, photos in their cells,
// the canvas's items, hit tests, mouse events and drops on the offscreen platform, the job's page sequence on
// a recording printer with each failure, and a real print to PDF read back with pdfinfo and pdftoppm.
#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QImage>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/AppSettings.h"
#include "controls/ControlBitmaps.h"
#include "controls/TabPage.h"
#include "imaging/ImageBuffer.h"
#include "layout/PhotoInCell.h"
#include "layout/PhotoPool.h"
#include "layout/PrintCanvas.h"
#include "layout/PrintCanvasLayout.h"
#include "layout/PrinterSettings.h"
#include "platform/draw/Gdiplus.h"
#include "platform/system/FileSystem.h"
#include "platform/window/Application.h"
#include "platform/window/MessageBox.h"
#include "platform/window/Testing.h"
#include "services/EventListener.h"
#include "services/SingletonRegistry.h"
#include "tests/layout/CanvasFixtures.h"
#include "tests/layout/FakePrintDevice.h"
#include "tests/support/DropFiles.h"
#include "tests/support/TempHome.h"

namespace {

using printlayout::ComputeGrid;
using printlayout::Grid;
using printlayout::GridParams;
using printlayout::PageMetrics;

// The millimetres come first and then the same area in pixels. Both directions give about 11.81 px
// per mm, which is 300 dpi: 190 / 25.4 * 300 is 2244 and 277 / 25.4 * 300 rounds to 3272.
const PageMetrics kA4Area{190, 277, 2244, 3272};

// Turns a rectangle into "left,top,right,bottom", so that a whole rectangle is compared in one
// expectation and a failure prints readable numbers.
std::string Text(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// ---- The grid ----------------------------------------------------------------------------------

TEST(PrintCanvasLayout, GridInMillimetresBecomesPagePixels) {
    // The parameters are, in order: mode, rows, columns, cell width and height in mm, caption size
    // in points and the two gaps in mm. Mode 0 takes the cell size and derives the counts; mode 1
    // takes the counts and derives the cell size.
    struct Case {
        const char* what;
        PageMetrics page;
        GridParams params;
        int columns, rows, cellWidth, cellHeight, gapX, caption, offsetX, offsetY, widthMM, heightMM;
    };
    // First case: 45 mm is 531 px across and 5 mm is 59 px, so (2244 + 59) / (531 + 59) gives 3
    // columns, and half of the 533 px left over, rounded down, is the offset 266. In the caption
    // case 12 points at 300 dpi are 50 px, and the vertical offset falls to (3272 - 5 * 582 - 4 *
    // 59) / 2 = 63. In mode 1 a gap is taken off for each cell: 2244 - 59 = 2185 wide and (3272 -
    // 2 * 59) / 2 = 1577 high.
    const Case cases[] = {
        {"45 mm cells on A4's printable area",
         kA4Area,
         {0, 2, 1, 45, 45, 0, 5, 5},
         3,
         5,
         531,
         532,
         59,
         0,
         266,
         188,
         45,
         45},
        {"a caption of 10 points reserves 12 points under each cell",
         kA4Area,
         {0, 2, 1, 45, 45, 10, 5, 5},
         3,
         5,
         531,
         532,
         59,
         50,
         266,
         63,
         45,
         45},
        {"2 rows of 1 column: the cell size is converted back",
         kA4Area,
         {1, 2, 1, 45, 45, 0, 5, 5},
         1,
         2,
         2185,
         1577,
         59,
         0,
         29,
         29,
         185,
         134},
        {"2 rows of 1 column on any paper",
         {100, 100, 100, 100},
         {1, 2, 1, 45, 45, 0, 5, 5},
         1,
         2,
         95,
         45,
         5,
         0,
         2,
         2,
         95,
         45},
        {"a cell larger than the page: one cell, offsets never negative",
         kA4Area,
         {0, 2, 1, 300, 400, 0, 5, 5},
         1,
         1,
         3543,
         4725,
         59,
         0,
         0,
         0,
         300,
         400},
        {"grid counts are clamped to 1..24",
         kA4Area,
         {1, 0, 99, 45, 45, 0, 0, 0},
         24,
         1,
         93,
         3272,
         0,
         0,
         6,
         0,
         8,
         277},
        {"a page without metrics lays out one cell of one pixel",
         {0, 0, 0, 0},
         {0, 2, 1, 45, 45, 10, 5, 5},
         1,
         1,
         1,
         1,
         0,
         0,
         0,
         0,
         45,
         45},
    };
    for (const Case& c : cases) {
        const Grid g = ComputeGrid(c.page, c.params);
        EXPECT_EQ(g.columns, c.columns) << c.what;
        EXPECT_EQ(g.rows, c.rows) << c.what;
        EXPECT_EQ(g.cellWidth, c.cellWidth) << c.what;
        EXPECT_EQ(g.cellHeight, c.cellHeight) << c.what;
        EXPECT_EQ(g.gapX, c.gapX) << c.what;
        EXPECT_EQ(g.captionHeight, c.caption) << c.what;
        EXPECT_EQ(g.offsetX, c.offsetX) << c.what;
        EXPECT_EQ(g.offsetY, c.offsetY) << c.what;
        EXPECT_EQ(g.effectiveWidthMM, c.widthMM) << c.what;
        EXPECT_EQ(g.effectiveHeightMM, c.heightMM) << c.what;
        // Every cell with its caption band lies on the page.
        if (!c.page.IsEmpty()) {
            const RECT last = g.Cell(g.PerPage() - 1);
            // The larger of page and cell is the limit, because the 300 x 400 mm case keeps one
            // cell although it is bigger than the paper. For the other cases the limit is the page
            // itself.
            EXPECT_LE(last.right, std::max(c.page.widthPx, g.cellWidth)) << c.what;
            EXPECT_LE(last.bottom + g.captionHeight, std::max(c.page.heightPx, g.cellHeight)) << c.what;
        }
    }
}

// Two thousand million still fits a 32-bit int, but its product with the page's pixels does not. A
// wrapped product could turn a size negative, so the sizes must stay positive, the counts stay at
// one and the offsets at zero.
TEST(PrintCanvasLayout, HugeSizesSaturateInsteadOfWrapping) {
    const Grid g =
        ComputeGrid(kA4Area, {0, 2, 1, 2000000000, 2000000000, 2000000000, 2000000000, 2000000000});
    EXPECT_EQ(g.columns, 1);
    EXPECT_EQ(g.rows, 1);
    EXPECT_GT(g.cellWidth, 0);
    EXPECT_GT(g.cellHeight, 0);
    EXPECT_EQ(g.offsetX, 0);
    EXPECT_EQ(g.offsetY, 0);
}

TEST(PrintCanvasLayout, OnlyTheLastPageHasFreeCells) {
    // The cell sizes of 0 mm do not matter here, since mode 1 derives them from the counts.
    const Grid g = ComputeGrid({100, 100, 100, 100}, {1, 2, 2, 0, 0, 0, 0, 0});  // 2 x 2 cells of 50 px
    ASSERT_EQ(g.PerPage(), 4);
    struct Case {
        int items, page;
        std::vector<std::string> free;
    };
    // Free cells are listed row by row. With 13 photos and 4 cells a page, page 3 holds only photo
    // 12 in its first cell, so the other three are free. With 12 photos page 2 is exactly full,
    // and page 4 of 13 photos lies past the end and lists nothing.
    const Case cases[] = {
        {13, 3, {"50,0,100,50", "0,50,50,100", "50,50,100,100"}},
        {13, 2, {}},
        {12, 2, {}},
        {0, 0, {"0,0,50,50", "50,0,100,50", "0,50,50,100", "50,50,100,100"}},
        {13, 4, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> free;
        for (const RECT& r : printlayout::EmptyCells(g, c.items, c.page))
            free.push_back(Text(r));
        EXPECT_EQ(free, c.free) << c.items << " photos, page " << c.page;
    }
    EXPECT_EQ(printlayout::PageCount(13, 4), 4);
    // An empty layout still has one page, which the screen can show with free cells.
    EXPECT_EQ(printlayout::PageCount(0, 4), 1);
}

TEST(PrintCanvasLayout, ThePageKeepsItsShapeCentredInTheWindow) {
    struct Case {
        int w, h;
        PageMetrics page;
        bool ok;
        std::string rect;
    };
    // The page keeps 5 px from the window's edge. In 400 x 300 the A4 area gets 290 px of height
    // and 290 * 2244 / 3272 = 199 px of width, so its left is (400 - 199) / 2 = 100. The landscape
    // page is bound by the width instead: 390 px wide and 267 high. A window of 8 x 8 has no room
    // left after the margins, and the page shrinks to one pixel rather than to a negative size.
    const Case cases[] = {
        {400, 300, kA4Area, true, "100,5,299,295"},
        {400, 300, {277, 190, 3272, 2244}, true, "5,16,395,283"},
        {8, 8, kA4Area, true, "3,3,4,4"},
        {0, 300, kA4Area, false, "0,0,0,0"},
        {400, 300, {190, 277, 0, 3272}, false, "0,0,0,0"},
    };
    for (const Case& c : cases) {
        RECT r{};
        EXPECT_EQ(printlayout::PageRectInWindow(c.w, c.h, c.page, r), c.ok) << c.w << "x" << c.h;
        EXPECT_EQ(Text(r), c.rect) << c.w << "x" << c.h;
    }
}

// ---- A photo in its cell -----------------------------------------------------------------------

TEST(PhotoInCell, FitModesAndAlignmentsPlaceThePhotoInsideTheCell) {
    const RECT cell{0, 0, 100, 100};
    // Alignments number a 3 x 3 raster row by row: 0 is top left, 4 the centre, 5 the middle of
    // the right side and 8 bottom right. Covering scales 40 x 20 by 5 to 200 x 100, so only 20 of
    // the 40 source columns fit: 10 to 30 when centred, 20 to 40 when aligned right. In mode 4 a
    // file of 600 x 300 px at 300 dpi is 2 x 1 inches, or 200 x 100 px on the surface, and is cut
    // the same way; 150 x 75 px become 50 x 25.
    struct Case {
        const char* what;
        int fit, align, fullW, fullH;
        float dpi;
        std::string destination, source;
    };
    // A 40 x 20 picture; fit mode 4 measures the photo's size in its file at 300 dpi on a 100-dpi surface.
    const Case cases[] = {
        {"stretched", 0, 4, 0, 0, 96, "0,0,100,100", "0,0,40,20"},
        {"inside, centred", 1, 4, 0, 0, 96, "0,25,100,75", "0,0,40,20"},
        {"inside, top left", 1, 0, 0, 0, 96, "0,0,100,50", "0,0,40,20"},
        {"inside, bottom right", 1, 8, 0, 0, 96, "0,50,100,100", "0,0,40,20"},
        {"covering, centred", 2, 4, 0, 0, 96, "0,0,100,100", "10,0,30,20"},
        {"covering, right", 2, 5, 0, 0, 96, "0,0,100,100", "20,0,40,20"},
        {"2 x 1 inches: cut to the cell", 4, 4, 600, 300, 100, "0,0,100,100", "10,0,30,20"},
        {"half an inch: its own size, top left", 4, 0, 150, 75, 100, "0,0,50,25", "0,0,40,20"},
        {"half an inch: bottom right", 4, 8, 150, 75, 100, "50,75,100,100", "0,0,40,20"},
        {"a stored 3 is drawn as 4", 3, 0, 150, 75, 100, "0,0,50,25", "0,0,40,20"},
    };
    for (const Case& c : cases) {
        PhotoCellStyle style;
        style.fitMode = c.fit;
        style.alignment = c.align;
        style.printDpi = 300;
        const PhotoCellPlacement p = PlacePhotoForCell(40, 20, c.fullW, c.fullH, cell, style, c.dpi, c.dpi);
        // The cell is square, so the turn flag, which is on in a new style, has no effect in these
        // cases.
        EXPECT_FALSE(p.turned) << c.what;
        EXPECT_EQ(Text(p.destination), c.destination) << c.what;
        EXPECT_EQ(Text(p.source), c.source) << c.what;
    }
}

TEST(PhotoInCell, TheFlagTurnsAPhotoToTheShapeOfItsCell) {
    PhotoCellStyle style;
    style.fitMode = kPhotoInside;
    const RECT portrait{0, 0, 50, 100};
    // Turned, the picture is 20 x 40 and fills the 50 x 100 cell exactly at 2.5 times its size.
    // The source rectangle is given in the turned picture's coordinates, hence 20 wide and 40
    // high.
    PhotoCellPlacement p = PlacePhotoForCell(40, 20, 0, 0, portrait, style, 96, 96);
    EXPECT_TRUE(p.turned);
    EXPECT_EQ(Text(p.destination), "0,0,50,100");
    EXPECT_EQ(Text(p.source), "0,0,20,40");
    style.turnToFit = false;
    p = PlacePhotoForCell(40, 20, 0, 0, portrait, style, 96, 96);
    EXPECT_FALSE(p.turned);
    // Unturned, the width is the limit: 40 x 20 scaled by 1.25 gives 50 x 25. Only the size is
    // checked, so this does not depend on the default alignment.
    EXPECT_EQ(p.destination.right - p.destination.left, 50);
    EXPECT_EQ(p.destination.bottom - p.destination.top, 25);
    // Square photos and cells are never turned.
    style.turnToFit = true;
    EXPECT_FALSE(PlacePhotoForCell(20, 20, 0, 0, portrait, style, 96, 96).turned);
    EXPECT_FALSE(PlacePhotoForCell(40, 20, 0, 0, RECT{0, 0, 60, 60}, style, 96, 96).turned);
}

// Four vertical stripes, left to right.
constexpr std::uint32_t kStripes[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u};

CImageBuffer StripedPicture() {
    CImageBuffer picture;
    picture.Create(40, 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x)
            picture.GetRow(y)[x] = kStripes[x / 10];
    return picture;
}

// Reads a pixel with its alpha forced to opaque, so that comparisons look at the colour alone.
QRgb At(const QImage& image, int x, int y) {
    return image.pixel(x, y) | 0xFF000000u;
}

TEST(PhotoInCell, ATurnedAndCroppedPhotoShowsTheRightPart) {
    // Turned clockwise, the left stripe comes on top; covering a cell of 10 x 40, the middle rows of the
    // picture show, all four stripes from top to bottom.
    CImageBuffer picture = StripedPicture();
    // The surface leaves 10 px round the cell on every side, so that paint spilling over any edge
    // shows up in the checks at the end.
    QImage surface(30, 60, QImage::Format_ARGB32);
    surface.fill(Qt::white);
    {
        Gdiplus::Graphics g(&surface);
        PhotoCellStyle style;
        style.fitMode = kPhotoCover;
        const PhotoCellPlacement p = DrawPhotoInCell(&g, picture, 10, 10, 10, 40, style);
        EXPECT_TRUE(p.turned);
        // Turned, the picture is 20 x 40. Its height already matches the cell at scale 1, so 10 of
        // its 20 columns are kept, centred from 5 to 15.
        EXPECT_EQ(Text(p.source), "5,0,15,40");
    }
    // Each stripe is 10 px high from y 10 on, so the samples at 15, 25, 35 and 45 hit the middle
    // of a stripe, away from blended edges.
    for (int stripe = 0; stripe < 4; ++stripe)
        EXPECT_EQ(At(surface, 15, 15 + stripe * 10), kStripes[stripe] | 0xFF000000u) << "stripe " << stripe;
    // Nothing outside the cell.
    EXPECT_EQ(At(surface, 5, 30), 0xFFFFFFFFu);
    EXPECT_EQ(At(surface, 25, 30), 0xFFFFFFFFu);
    EXPECT_EQ(At(surface, 15, 5), 0xFFFFFFFFu);
    EXPECT_EQ(At(surface, 15, 55), 0xFFFFFFFFu);
}

TEST(PhotoInCell, TheFactorLightensTheMiddleTonesOnly) {
    CImageBuffer picture;
    picture.Create(3, 1);
    picture.GetRow(0)[0] = 0xFF000000u;
    picture.GetRow(0)[1] = 0xFF404040u;
    picture.GetRow(0)[2] = 0xFFFFFFFFu;
    for (const auto& [factor, lighter] : {std::pair{2.0f, true}, {0.5f, false}}) {
        QImage surface(3, 1, QImage::Format_ARGB32);
        // Red is none of the expected colours, so a pixel that was not painted cannot pass as
        // black or white.
        surface.fill(Qt::red);
        {
            Gdiplus::Graphics g(&surface);
            PhotoCellStyle style;
            style.fitMode = kPhotoStretch;
            style.effect.factor = factor;
            DrawPhotoInCell(&g, picture, 0, 0, 3, 1, style);
        }
        EXPECT_EQ(At(surface, 0, 0), 0xFF000000u) << factor;
        EXPECT_EQ(At(surface, 2, 0), 0xFFFFFFFFu) << factor;
        EXPECT_EQ(qGray(surface.pixel(1, 0)) > 0x40, lighter) << factor;
        // Needed for the factor 0.5, where a tone left unchanged at 0x40 would also count as "not
        // lighter".
        EXPECT_NE(qGray(surface.pixel(1, 0)), 0x40) << factor;
    }
}

// ---- The canvas --------------------------------------------------------------------------------

constexpr std::uint32_t kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu;

class PrintCanvasTest : public ::testing::Test {
protected:
    // Runs once for each suite, so also for the two fixtures derived from this one. The
    // application must exist before any window is made. Singletons left by earlier suites are
    // dropped, so that this one starts from new ones, and the executable path is set before the
    // default bitmap folder is asked for.
    static void SetUpTestSuite() {
        wintest::EnsureApplication();
        CSingletonRegistry::DestroyAll();
        platform::testing::SetExecutablePath(std::string(ORVENLY_BIN_DIR) + "/orvenly");
        ControlBitmaps::Register(ControlBitmaps::DefaultFolder());
    }

    void SetUp() override {
        auto fake = std::make_unique<SolidDecoder>();
        // The pool takes ownership below, so this plain pointer is kept to set up the files and
        // count the decodes. It is valid only as long as the pool lives.
        decoder = fake.get();
        // Each entry is width, height and one solid colour. The one of 0 x 0 stands for a file
        // that becomes an item but yields no picture.
        decoder->files = {{"/p/red.jpg", {40, 20, kRed}},
                          {"/p/green.jpg", {20, 40, kGreen}},
                          {"/p/blue.jpg", {40, 40, kBlue}},
                          {"/p/broken.jpg", {0, 0, 0}},
                          {"/p/large.jpg", {4000, 3000, kBlue}}};
        pool = std::make_unique<CPhotoPool>(std::move(fake));
        ASSERT_TRUE(owner.CreateEx(0, nullptr, "print", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                   RECT{40, 40, 440, 340}, nullptr, 0));
        // The size of 400 x 300 is a fixed assumption of the tests that click, hit or read pixels
        // at given points; changing it moves the page and its cells in the window.
        ASSERT_TRUE(canvas.CreateEx(0, CPrintCanvas::kClassName, "", WS_CHILD | WS_VISIBLE,
                                    RECT{0, 0, 400, 300}, &owner, 1556));
        canvas.SetPhotoPool(pool.get());
        canvas.SetEventListener(&events);
        canvas.SetFileDropReceiver(&drops);
        // The stored fields come from the settings; the cases below want them plain.
        canvas.SetLayoutMode(0);
        canvas.SetFitMode(kPhotoInside);
        canvas.SetAlignment(4);
        canvas.SetPhotoFlag(false);
        canvas.SetShowCellBorders(false);
        canvas.SetPhotoFactor(1.0f);
        canvas.SetCellSize(45, 45);
        canvas.SetGap(5);
        canvas.SetCaptionSize(0);
        canvas.SetPageMetrics(190, 277, 2244, 3272);
    }

    void TearDown() override {
        // Members are destroyed in reverse order of declaration, so the pool goes before the
        // canvas. Detaching it here keeps the canvas from holding a pointer to a destroyed pool.
        canvas.SetPhotoPool(nullptr);
        // TearDown also runs after a failed assertion in SetUp, when one of the windows may not
        // exist. The child is destroyed before its owner.
        if (canvas.m_hWnd)
            canvas.DestroyWindow();
        if (owner.m_hWnd)
            owner.DestroyWindow();
    }

    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (int i = 0; i < canvas.GetItemCount(); ++i)
            names.push_back(canvas.GetItemName(i));
        return names;
    }

    std::vector<std::string> Repeat(const std::string& path, int n) {
        return std::vector<std::string>(size_t(n), path);
    }

    CWnd owner;
    CPrintCanvas canvas;
    std::unique_ptr<CPhotoPool> pool;
    SolidDecoder* decoder = nullptr;
    EventLog events;
    DropLog drops;
};

TEST_F(PrintCanvasTest, FilesBecomeItemsAndPagesFollowThem) {
    // The result counts the items added: the missing file is skipped, while the repeated one gives
    // an item of its own.
    EXPECT_EQ(canvas.AddFiles({"/p/red.jpg", "/p/missing.jpg", "/p/green.jpg", "/p/red.jpg"}), 3);
    EXPECT_EQ(Names(), (std::vector<std::string>{"red", "green", "red"}));
    EXPECT_EQ(decoder->decodes, 2) << "a pooled file is not decoded again";
    EXPECT_EQ(canvas.AddFiles({"/p/missing.jpg"}), 0);
    EXPECT_EQ(canvas.GetPhotosPerPage(), 15);
    EXPECT_EQ(canvas.GetPageCount(), 1);

    canvas.AddFiles(Repeat("/p/blue.jpg", 28));  // 31 photos: three pages
    EXPECT_EQ(canvas.GetPageCount(), 3);
    // Item and page indices start at 0, so with 15 cells a page item 30 is the only one on page 2.
    EXPECT_EQ(canvas.GetItemPage(30), 2);
    EXPECT_EQ(Text(canvas.GetItemCell(15)), Text(canvas.GetItemCell(0)))
        << "each page starts at the first cell";
    canvas.SetCurrentPage(2);
    EXPECT_EQ(canvas.GetCurrentPage(), 2);
    canvas.SetCurrentPage(3);
    EXPECT_EQ(canvas.GetCurrentPage(), 2) << "no page beyond the last";

    // Removing photos so that fewer pages remain shows the new last page.
    std::vector<int> last;
    for (int i = 15; i < 31; ++i)
        last.push_back(i);
    // Sixteen of the 31 photos go and exactly 15 remain, one full page, so the shown page has to
    // fall from 2 to 0.
    canvas.RemoveItems(last);
    EXPECT_EQ(canvas.GetPageCount(), 1);
    EXPECT_EQ(canvas.GetCurrentPage(), 0);
    canvas.Clear();
    EXPECT_EQ(pool->GetEntryCount(), 0) << "entries no item uses are purged";
}

TEST_F(PrintCanvasTest, SettersClampAndWriteTheSettings) {
    CAppSettings* s = CAppSettings::GetInstance(true);
    // Rows come first: 0 is raised to 1 and 30 is lowered to 24.
    canvas.SetGrid(0, 30);
    EXPECT_EQ(canvas.GetRows(), 1);
    EXPECT_EQ(canvas.GetColumns(), 24);
    canvas.SetLayoutMode(5);
    canvas.SetFitMode(3);
    canvas.SetPrintDpi(10);
    canvas.SetPhotoFactor(9.0f);
    canvas.SetAlignment(2);
    canvas.SetShowCellBorders(true);
    EXPECT_EQ(canvas.GetLayoutMode(), 1);
    // Mode 1 is in force now, so the page holds 1 * 24 photos instead of the 15 that follow from
    // 45 mm cells.
    EXPECT_EQ(canvas.GetPhotosPerPage(), 24);
    EXPECT_EQ(canvas.GetFitMode(), kPhotoAtResolution);
    EXPECT_EQ(canvas.GetPrintDpi(), CPrintCanvas::kMinPrintDpi);
    EXPECT_EQ(canvas.GetPhotoFactor(), CPrintCanvas::kMaxPhotoFactor);
    // The order is the one in which the fields are checked, and the index in a failure message
    // refers to it. Flag and factor are turned into whole numbers to fit the list; a stored factor
    // of 2.0 becomes 20.
    const std::vector<std::pair<int, int>> stored = {
        {s->PrintCanvasMode, 1},       {s->PrintCanvasValue1, 1},           {s->PrintCanvasValue2, 24},
        {s->PrintCanvasChoice, 4},     {s->PrintCanvasValue3, 2},           {s->PrintCanvasValue4, 72},
        {int(s->PrintCanvasFlag1), 1}, {int(s->PrintCanvasNumber * 10), 20}};
    for (size_t i = 0; i < stored.size(); ++i)
        EXPECT_EQ(stored[i].first, stored[i].second) << "stored field " << i;
    // A new canvas starts from what was stored; a stored fit mode of 3 is read as 4.
    s->PrintCanvasChoice = 3;
    // The constructor alone loads the settings: no window is created for this canvas, and its
    // getters work without one.
    CPrintCanvas fresh;
    EXPECT_EQ(fresh.GetFitMode(), kPhotoAtResolution);
    EXPECT_EQ(fresh.GetColumns(), 24);
    EXPECT_TRUE(fresh.GetShowCellBorders());
}

TEST_F(PrintCanvasTest, HitTestsFindPhotosOfTheShownPageOnly) {
    canvas.AddFiles(Repeat("/p/red.jpg", 17));  // 15 on page 0, 2 on page 1
    RECT page{};
    ASSERT_TRUE(canvas.GetPageRect(page));
    EXPECT_EQ(Text(page), "100,5,299,295");
    struct Case {
        int page, x, y, hit;
    };
    // Cell 0 shows at 123,21 .. 170,68, cell 1 from x 175, the second row from y 74.
    const Case cases[] = {{0, 123, 21, 0},  {0, 169, 67, 0},  {0, 170, 40, -1}, {0, 172, 40, -1},
                          {0, 175, 21, 1},  {0, 130, 70, -1}, {0, 130, 74, 3},  {0, 50, 50, -1},
                          {1, 123, 21, 15}, {1, 175, 21, 16}, {1, 130, 74, -1}};
    for (const Case& c : cases) {
        canvas.SetCurrentPage(c.page);
        EXPECT_EQ(canvas.HitTest(c.x, c.y), c.hit) << "page " << c.page << " at " << c.x << "," << c.y;
    }
    canvas.SetPageMetrics(0, 277, 0, 3272);
    EXPECT_EQ(canvas.HitTest(123, 21), -1) << "a page without metrics has nothing to hit";
}

TEST_F(PrintCanvasTest, ClicksAndContextMenusReportThePhoto) {
    canvas.AddFiles({"/p/red.jpg", "/p/green.jpg"});
    wintest::Click(&canvas, POINT{140, 40});
    // x 172 lies in the gap between the first two cells, so this click reports the empty event,
    // with no index.
    wintest::Click(&canvas, POINT{172, 40});
    QWidget* widget = canvas.GetWidget();
    // The first point is in the gap and the second on photo 1. The expected list holds one menu
    // event, since a right click beside the photos reports nothing.
    for (const QPoint at : {QPoint(172, 40), QPoint(190, 40)}) {
        QContextMenuEvent menu(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
        QApplication::sendEvent(widget, &menu);
    }
    wintest::RunUntilIdle();
    EXPECT_EQ(events.events, (std::vector<std::string>{std::string(CPrintCanvas::kItemClickEvent) + " 0",
                                                       std::string(CPrintCanvas::kEmptyClickEvent) + " ",
                                                       std::string(CPrintCanvas::kContextMenuEvent) + " 1"}));
    wintest::MouseMove(&canvas, POINT{140, 40});
    EXPECT_EQ(canvas.GetCursorId(), CPrintCanvas::kCursorPhoto);
    wintest::MouseMove(&canvas, POINT{50, 50});
    EXPECT_EQ(canvas.GetCursorId(), 0u);
}

TEST_F(PrintCanvasTest, DroppedFilesGoToTheReceiver) {
    canvas.DragAcceptFiles(TRUE);
    // The point lies left of the page, which starts at x 100: a drop need not land on the paper.
    DropFiles(&canvas, POINT{20, 20}, {"/tmp/a.jpg", "/tmp/b.png"});
    wintest::RunUntilIdle();
    EXPECT_EQ(drops.files, (std::vector<std::string>{"/tmp/a.jpg", "/tmp/b.png"}));
}

TEST_F(PrintCanvasTest, PictureCommandsWorkOnACopyAndResetDropsIt) {
    canvas.AddFiles({"/p/red.jpg", "/p/red.jpg"});
    // Both items come from the same path and share the pool's one picture, so this pointer serves
    // for both: to see that an edit gave item 1 its own copy, and that a reset leads it back.
    const CImageBuffer* shared = canvas.GetItemImage(0);
    canvas.ApplyToItems({1}, CPrintCanvas::kCommandTone101);
    EXPECT_TRUE(canvas.HasWorkingImage(1));
    EXPECT_FALSE(canvas.HasWorkingImage(0));
    EXPECT_EQ(canvas.GetItemImage(0), shared);
    EXPECT_NE(canvas.GetItemImage(1)->GetRow(0)[0], shared->GetRow(0)[0]);
    EXPECT_EQ(shared->GetRow(0)[0], kRed) << "the pool's picture is untouched";
    // An unknown command and an index past the two items are both ignored; neither drops the copy
    // made before.
    canvas.ApplyToItem(1, "no-such-command");
    canvas.ApplyToItem(7, CPrintCanvas::kCommandTone101);
    EXPECT_TRUE(canvas.HasAnyWorkingImage());
    canvas.ApplyToItem(1, CPrintCanvas::kCommandReset);
    EXPECT_FALSE(canvas.HasAnyWorkingImage());
    EXPECT_EQ(canvas.GetItemImage(1), shared);
}

TEST_F(PrintCanvasTest, ReorderingMovesBlocks) {
    canvas.AddFiles({"/p/red.jpg", "/p/green.jpg", "/p/blue.jpg"});
    // The target position counts in the list as it was before the move. Position 3 of three items
    // is therefore the end, although only one item is left once the block has been taken out, and
    // the block keeps its order.
    canvas.MoveItemsTo({0, 1}, 3);
    EXPECT_EQ(Names(), (std::vector<std::string>{"blue", "red", "green"}));
    canvas.MoveItemsUp({2});
    EXPECT_EQ(Names(), (std::vector<std::string>{"blue", "green", "red"}));
    canvas.MoveItemsDown({0});
    EXPECT_EQ(Names(), (std::vector<std::string>{"green", "blue", "red"}));
    canvas.MoveItemsUp({0});
    EXPECT_EQ(Names(), (std::vector<std::string>{"green", "blue", "red"})) << "the first cannot move up";
}

TEST_F(PrintCanvasTest, CaptionsOfHandedOverImagesUseTheirNames) {
    CImageBuffer handed;
    handed.Create(4, 4);
    CPoolPhoto* named = pool->AddImage("holiday.jpg", handed);
    ASSERT_NE(named, nullptr);
    // An image handed over as pixels has no file to load. It is added by the key that the pool
    // gave it, through the same call as the paths.
    canvas.AddFiles({"/p/red.jpg", named->GetKey()});
    EXPECT_EQ(canvas.GetCaption(0), "red");
    EXPECT_EQ(canvas.GetCaption(1), "holiday");
    // An index without an item gives an empty caption, not an error.
    EXPECT_EQ(canvas.GetCaption(5), "");
}

// The screen page: 100 x 100 mm at 100 x 100 px drawn 1:1 on a bitmap, 2 x 2 cells of 50 px without gaps.
class PrintCanvasDrawTest : public PrintCanvasTest {
protected:
    void SetUp() override {
        // The base comes first, because it creates the canvas and resets the layout that the calls
        // below then change.
        PrintCanvasTest::SetUp();
        canvas.SetPageMetrics(100, 100, 100, 100);
        canvas.SetGap(0);
        canvas.SetLayoutMode(1);
        canvas.SetGrid(2, 2);
        canvas.SetFitMode(kPhotoStretch);
    }
    // Paints onto white, so whatever the canvas leaves alone reads as blank paper, and two
    // drawings can be compared as whole images.
    QImage Draw(int page, bool printing) {
        QImage surface(100, 100, QImage::Format_ARGB32);
        surface.fill(Qt::white);
        Gdiplus::Graphics g(&surface);
        canvas.DrawPage(&g, page, printing, 0, 0, 1, 1);
        return surface;
    }
    // Looks for a single grey pixel in the area, because the free cells' outline is dotted and no
    // given pixel is sure to be painted. The loops include the last row and column, since QRect's
    // bottom and right still lie inside it.
    static bool HasGrey(const QImage& image, const QRect& area) {
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (qRed(image.pixel(x, y)) == 0xC8 && qGreen(image.pixel(x, y)) == 0xC8)
                    return true;
        return false;
    }
};

TEST_F(PrintCanvasDrawTest, FreeCellsAndSelectionShowOnTheScreenOnly) {
    canvas.AddFiles(Repeat("/p/red.jpg", 5));
    ASSERT_EQ(canvas.GetPageCount(), 2);
    // Item 4 is the first cell of page 1, with its middle at 25,25; the other three cells of that
    // page are free.
    canvas.SetSelection({4});
    const QImage screen = Draw(1, false);
    EXPECT_NE(At(screen, 25, 25), kRed | 0xFF000000u) << "the selected photo is tinted";
    // Pure red has no blue at all, so any blue here comes from the tint.
    EXPECT_GT(qBlue(screen.pixel(25, 25)), 0x40);
    // The areas are one pixel thick: the top row of the second cell and the left column of the
    // third. The check at 75,75 then shows that the inside of a free cell stays white.
    EXPECT_TRUE(HasGrey(screen, QRect(50, 0, 50, 1))) << "the free cell's dotted outline";
    EXPECT_TRUE(HasGrey(screen, QRect(0, 50, 1, 50)));
    EXPECT_EQ(At(screen, 75, 75), 0xFFFFFFFFu);

    const QImage printed = Draw(1, true);
    EXPECT_EQ(At(printed, 25, 25), kRed | 0xFF000000u) << "no tint in print";
    EXPECT_FALSE(HasGrey(printed, QRect(0, 0, 100, 100))) << "no free cells in print";
    // Page 0 has neither free cells nor a selected photo, so screen and print must agree in every
    // pixel.
    EXPECT_TRUE(Draw(0, false) == Draw(0, true)) << "a full page without selection";
}

TEST_F(PrintCanvasDrawTest, BordersAndCaptionsFollowThePhoto) {
    canvas.SetShowCellBorders(true);
    canvas.SetFitMode(kPhotoInside);
    canvas.SetGrid(1, 2);
    canvas.SetCaptionSize(10);
    canvas.AddFiles({"/p/blue.jpg"});
    QImage page = Draw(0, true);
    const RECT cell = canvas.GetItemCell(0);
    EXPECT_TRUE(HasGrey(page, QRect(int(cell.left), int(cell.top), int(cell.right - cell.left), 1)));
    bool dark = false;
    // At 100 px for 100 mm a 10 point caption gets a band of only about 4 px, so one dark pixel is
    // enough. The scan starts below the cell because the blue photo is itself dark, with a grey
    // value of 39.
    for (int y = int(cell.bottom); y < 100; ++y)
        for (int x = int(cell.left); x < int(cell.right); ++x)
            dark = dark || qGray(page.pixel(x, y)) < 100;
    EXPECT_TRUE(dark) << "the caption under the cell";

    // An item without picture draws neither photo, outline nor caption; on the screen only its tint.
    canvas.Clear();
    ASSERT_EQ(canvas.AddFiles({"/p/broken.jpg"}), 1);
    EXPECT_EQ(canvas.GetItemImage(0), nullptr);
    canvas.SetSelection({0});
    // One item fills one page, so page 1 is past the end and draws nothing. It serves as the blank
    // sheet, and it shows that the borders and captions still switched on leave no trace.
    EXPECT_TRUE(Draw(0, true) == Draw(1, true)) << "a blank page";
    page = Draw(0, false);
    EXPECT_NE(At(page, 10, 10), 0xFFFFFFFFu) << "the tint";
    EXPECT_FALSE(HasGrey(page, QRect(0, 0, 50, 100)));
}

TEST_F(PrintCanvasTest, TheWindowShowsThePageOverTheTexture) {
    canvas.SetFitMode(kPhotoStretch);
    canvas.AddFiles({"/p/red.jpg"});
    wintest::RunUntilIdle();
    const QImage shown = wintest::Grab(&canvas);
    shown.save(QString::fromStdString(std::string(ORVENLY_BIN_DIR) + "/../tests/print-canvas.png"));
    // In this window cell 0 spans 123,21 to 170,68 and the page begins at x 100. The point 250,250
    // is in the middle of a free cell, of which only the outline is drawn.
    EXPECT_EQ(At(shown, 140, 40), kRed | 0xFF000000u) << "the first cell";
    EXPECT_EQ(At(shown, 250, 250), 0xFFFFFFFFu) << "paper";
    EXPECT_NE(At(shown, 50, 150), 0xFFFFFFFFu) << "the texture beside the page";

    // A large window shows the same page larger, still centred with the texture round it.
    owner.MoveWindow(40, 40, 1400, 1000);
    canvas.MoveWindow(0, 0, 1400, 1000);
    wintest::RunUntilIdle();
    const QImage large = wintest::Grab(&canvas);
    large.save(QString::fromStdString(std::string(ORVENLY_BIN_DIR) + "/../tests/print-canvas-large.png"));
    RECT page{};
    ASSERT_TRUE(canvas.GetPageRect(page));
    // The margin stays 5 px at any size, which leaves 990 of the 1000 px for the height.
    EXPECT_EQ(page.top, 5);
    EXPECT_EQ(page.bottom, 995);
    const RECT first = canvas.GetItemCell(0);
    // Item cells are in page pixels, so they need scaling and the page's corner added to become
    // window points. One factor, 990 / 3272, serves both directions because the page keeps its
    // shape.
    const double scale = double(page.bottom - page.top) / 3272;
    EXPECT_EQ(At(large, int(page.left + (first.left + first.right) / 2 * scale),
                 int(page.top + (first.top + first.bottom) / 2 * scale)),
              kRed | 0xFF000000u);
    EXPECT_NE(At(large, 20, 500), 0xFFFFFFFFu);
}

// ---- Printing ------------------------------------------------------------------------------------

class PrintCanvasPrintTest : public PrintCanvasTest {
protected:
    void SetUp() override {
        PrintCanvasTest::SetUp();
        // 100 x 150 mm at 400 x 600 px; one photo a page.
        canvas.SetPageMetrics(100, 150, 400, 600);
        canvas.SetLayoutMode(1);
        canvas.SetGrid(1, 1);
        canvas.SetGap(0);
        canvas.SetFitMode(kPhotoStretch);
        // With one photo a page, the page index equals the item index, so the colours on the
        // printer tell which pages were printed and in what order.
        canvas.AddFiles({"/p/red.jpg", "/p/green.jpg", "/p/blue.jpg", "/p/red.jpg"});
        ASSERT_EQ(canvas.GetPageCount(), 4);
    }
    // Colours of the printed pages at their centres.
    static std::vector<std::uint32_t> PageColours(const FakePrintLog& log) {
        std::vector<std::uint32_t> colours;
        for (const QImage& page : log.pages)
            colours.push_back(page.pixel(page.width() / 2, page.height() / 2) | 0xFF000000u);
        return colours;
    }

    CPrinterSettings settings{CPrinterSettings::PdfRecord(DMPAPER_A4)};
};

TEST_F(PrintCanvasPrintTest, PagesArePrintedInTurnEachInItsCopies) {
    struct Case {
        int first, last, copies;
        std::vector<std::uint32_t> pages;
    };
    // Pages count from 0 and the last one is included. Copies of a page come directly after one
    // another, so pages 1 to 2 twice give green, green, blue, blue. In the last case a first page
    // of -5 is raised to 0 and 0 copies still print one.
    const Case cases[] = {
        {1, 2, 2, {kGreen, kGreen, kBlue, kBlue}},
        {0, 3, 1, {kRed, kGreen, kBlue, kRed}},
        {3, 3, 3, {kRed, kRed, kRed}},
        {-5, 0, 0, {kRed}},
    };
    for (const Case& c : cases) {
        FakePrinter printer({.widthPx = 400, .heightPx = 600, .widthMM = 100, .heightMM = 150});
        int messages = 0;
        // Answers message boxes in place of a user, so that none can hold up the test, and counts
        // them; a job that succeeds must show none.
        ScopedModalHook hook([&](const ModalRequest&) {
            ++messages;
            return ModalAnswer::Answer(IDOK);
        });
        EXPECT_TRUE(canvas.Print(settings, c.first, c.last, c.copies));
        EXPECT_EQ(messages, 0);
        EXPECT_EQ(PageColours(*printer.log), c.pages) << c.first << ".." << c.last << " x" << c.copies;
        EXPECT_EQ(printer.log->documentName, CPrintCanvas::kDocumentName);
        EXPECT_EQ(printer.log->calls.back(), FakeCall::EndDoc);
        // Every device made for the job has to be released again, here and after the failures in
        // the next test.
        EXPECT_EQ(printer.log->devicesReleased, printer.log->devicesMade);
    }
}

TEST_F(PrintCanvasPrintTest, EveryFailureAbortsTheJobAndSaysWhy) {
    struct Case {
        FakeCall call;
        int occurrence;
        const char* calls;
    };
    // The occurrence counts from 1, and the failing call itself is recorded. With two pages, a
    // second StartPage that fails leaves one finished page before AbortDoc. The abort follows even
    // when StartDoc or the closing EndDoc fails.
    const Case cases[] = {
        {FakeCall::StartDoc, 1, "StartDoc AbortDoc"},
        {FakeCall::StartPage, 2, "StartDoc StartPage EndPage StartPage AbortDoc"},
        {FakeCall::EndPage, 1, "StartDoc StartPage EndPage AbortDoc"},
        {FakeCall::EndDoc, 1, "StartDoc StartPage EndPage StartPage EndPage EndDoc AbortDoc"},
    };
    for (const Case& c : cases) {
        FakePrinter printer({.widthPx = 400, .heightPx = 600, .widthMM = 100, .heightMM = 150});
        printer.FailAt(c.call, c.occurrence);
        std::vector<std::string> messages;
        ScopedModalHook hook([&](const ModalRequest& request) {
            messages.push_back(request.text);
            return ModalAnswer::Answer(IDOK);
        });
        EXPECT_FALSE(canvas.Print(settings, 0, 1, 1)) << FakeCallName(c.call);
        EXPECT_EQ(printer.log->CallText(), c.calls) << FakeCallName(c.call);
        ASSERT_EQ(messages.size(), 1u) << FakeCallName(c.call);
        // The one message shown and the error kept for the caller are the same text.
        EXPECT_EQ(messages[0], canvas.GetPrintError());
        EXPECT_FALSE(canvas.GetPrintError().empty());
        EXPECT_EQ(printer.log->devicesReleased, printer.log->devicesMade);
    }
    // No printer at all: the message, and nothing started.
    FakePrinter printer;
    printer.RefuseDevice();
    int messages = 0;
    ScopedModalHook hook([&](const ModalRequest&) {
        ++messages;
        return ModalAnswer::Answer(IDOK);
    });
    EXPECT_FALSE(canvas.Print(settings, 0, 0, 1));
    EXPECT_EQ(messages, 1);
    EXPECT_TRUE(printer.log->calls.empty());
}

TEST_F(PrintCanvasPrintTest, APhotoIsDecodedOnceForAJob) {
    // 4000 x 3000 held at 2048 wide; on a 300-dpi A4 page of one cell it needs more: decoded once for two
    // items on two pages, each printed twice. The second item's edit is replayed on the sharper picture.
    canvas.Clear();
    canvas.SetPageMetrics(190, 277, 2244, 3272);
    const int before = decoder->decodes;
    canvas.AddFiles({"/p/large.jpg", "/p/large.jpg"});
    ASSERT_EQ(decoder->decodes, before + 1);
    canvas.ApplyToItem(1, CPrintCanvas::kCommandTone101);
    // The picture has a single colour, so the first pixel of the edited copy tells what the whole
    // page must look like once the edit is repeated on the larger picture.
    const std::uint32_t edited = canvas.GetItemImage(1)->GetRow(0)[0];
    ASSERT_NE(edited, kBlue);
    FakePrinter printer({.widthPx = 2244, .heightPx = 3272, .widthMM = 190, .heightMM = 277});
    EXPECT_TRUE(canvas.Print(settings, 0, 1, 2));
    // One decode was for the pool when the files were added and one for the job. The print counter
    // on the next line covers the job alone and starts again with each Print.
    EXPECT_EQ(decoder->decodes, before + 2);
    EXPECT_EQ(canvas.GetPrintDecodeCount(), 1);
    // Only item 1 carries the edit: item 0 still prints in the file's blue from the same decoded
    // picture.
    EXPECT_EQ(PageColours(*printer.log), (std::vector<std::uint32_t>{kBlue, kBlue, edited, edited}));
    // Small cells: the held picture is enough.
    canvas.SetGrid(4, 4);
    EXPECT_TRUE(canvas.Print(settings, 0, 0, 1));
    EXPECT_EQ(decoder->decodes, before + 2);
    EXPECT_EQ(canvas.GetPrintDecodeCount(), 0);
}

// Runs a command and returns what it wrote to standard output, or an empty string if it could not
// be started. Longer lines arrive in several pieces of up to 511 characters and are joined again.
// The exit code is not passed on, so callers judge by the output.
std::string Shell(const std::string& command) {
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        ::pclose(pipe);
    }
    return out;
}

TEST_F(PrintCanvasPrintTest, ARealPrintToPdfHasThePagesAndThePhotosWhereTheyBelong) {
    TempHome home;
    const std::string pdf = home.Path("sheet.pdf");
    CPrinterSettings a4(CPrinterSettings::PdfRecord(DMPAPER_A4));
    // The layout takes its measures from the very settings that are printed with, so that page
    // pixels and printer pixels agree.
    canvas.SetPageMetrics(a4.GetPrintableWidthMM(), a4.GetPrintableHeightMM(), a4.GetPrintableWidthPx(),
                          a4.GetPrintableHeightPx());
    // Two columns and rows 5 mm apart: red top left, green top right, blue bottom left; a second page of one.
    canvas.SetGrid(2, 2);
    canvas.SetGap(5);
    canvas.SetCaptionSize(14);
    // This is the fifth photo after the four from SetUp; with four cells a page it goes alone onto
    // the second page.
    canvas.AddFiles({"/p/blue.jpg"});
    ASSERT_EQ(canvas.GetPageCount(), 2);
    ASSERT_TRUE(canvas.Print(a4, 0, 1, 1, pdf)) << canvas.GetPrintError();

    const std::string info = Shell("pdfinfo '" + pdf + "'");
    const size_t pages = info.find("Pages:");
    ASSERT_NE(pages, std::string::npos) << info;
    // The 6 skips the characters of "Pages:"; atoi then passes over the blanks and stops at the
    // end of the number.
    EXPECT_EQ(std::atoi(info.c_str() + pages + 6), 2) << info;
    EXPECT_NE(info.find("595 x 842 pts (A4)"), std::string::npos) << info;

    Shell("pdftoppm -r 40 -png -f 1 -l 1 '" + pdf + "' '" + home.Path("page") + "'");
    // pdftoppm adds the page number to the given prefix, padded to the digits of the page count,
    // so with two pages the name ends in -1.
    QImage page(QString::fromStdString(home.Path("page-1.png")));
    ASSERT_FALSE(page.isNull());
    page.save(QString::fromStdString(std::string(ORVENLY_BIN_DIR) + "/../tests/print-canvas-pdf.png"));
    const int w = page.width(), h = page.height();
    // Adds up the differences of the three channels and accepts less than 24, since colours may
    // shift slightly on the way into the PDF and back.
    auto near = [&](int x, int y, QRgb expected) {
        const QRgb p = page.pixel(x, y);
        return std::abs(qRed(p) - qRed(expected)) + std::abs(qGreen(p) - qGreen(expected)) +
                   std::abs(qBlue(p) - qBlue(expected)) <
               24;
    };
    EXPECT_TRUE(near(w / 4, h / 4, kRed));
    EXPECT_TRUE(near(3 * w / 4, h / 4, kGreen));
    EXPECT_TRUE(near(w / 4, 3 * h / 4, kBlue));
    EXPECT_TRUE(near(3 * w / 4, 3 * h / 4, kRed));
    // At 40 dpi the gap of 5 mm is about 8 px wide, enough for the middle column of the image to
    // fall on clean paper.
    EXPECT_TRUE(near(w / 2, h / 4, 0xFFFFFFFFu)) << "the gap between the columns";
}

}  // namespace
