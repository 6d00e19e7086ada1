// The page-layout canvas on the offscreen platform, over templates written by the fixture: page fit and
// bounds, scroll and wheel steps, filling cells by drop, click, double click and menu, panning, the rendered
// picture, and projects (round trip, refusals that leave the page alone, clamped values, pasted and turned
// photos kept beside the project).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "common/AppSettings.h"
#include "imaging/ImageBuffer.h"
#include "layout/PageLayoutCanvas.h"
#include "layout/PageTemplate.h"
#include "layout/TemplateLibrary.h"
#include "platform/system/FileSystem.h"
#include "platform/window/Application.h"
#include "platform/window/Messages.h"
#include "platform/window/Testing.h"
#include "services/KeyValueFile.h"
#include "services/SingletonRegistry.h"
#include "tests/support/DropFiles.h"
#include "tests/support/TempHome.h"

namespace {

// Opaque red as alpha, red, green, blue. The pixel checks force alpha to 0xFF before comparing, so
// only the colour counts.
constexpr std::uint32_t kRed = 0xFFFF0000u;

// Two side-by-side photo cells on a 300 x 300 free page; a fixed page with one photo cell and a colour cell.
constexpr char kTwoCells[] =
    "format=PG1\nname=A two\nstyle=free\nsize=300,300\n"
    "element=Photo Rect 0 0 150 300\nelement=Photo Rect 150 0 150 300\n";
constexpr char kFixed[] =
    "format=PG1\nname=B fixed\nstyle=fixed\nsize=200,100\ncolor=0,0,255\n"
    "element=Photo Rect 0 0 100 100\nelement=Fill Rect 100 0 100 100 Rgb 0 255 0\n";

// Gives each test a 600 x 400 canvas inside an owner window and a library holding exactly two
// templates. The expected coordinates in the tests follow from these sizes. Members are destroyed
// in reverse order, so the canvas goes before its owner and the temporary home goes last.
class PageLayoutCanvasTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        wintest::EnsureApplication();
        // Drops singletons left by an earlier suite in the same process before the executable path
        // is changed.
        CSingletonRegistry::DestroyAll();
        platform::testing::SetExecutablePath(std::string(ORVENLY_BIN_DIR) + "/orvenly");
    }

    // The templates are written and their folder is set before the library is fetched. The owner
    // is created before the canvas, which is its child.
    void SetUp() override {
        home.Write("templates/two.tpl", kTwoCells);
        home.Write("templates/fixed.tpl", kFixed);
        SetTemplateFolderForTesting(home.Path("templates"));
        CImageBuffer photo;
        ASSERT_TRUE(photo.Create(400, 300));
        photo.Fill(kRed);
        photoPath = home.Path("red.png");
        ASSERT_TRUE(photo.SaveToFile(photoPath));
        // Has a picture's extension but plain text inside, so a drop of it gets as far as decoding
        // and fails there.
        home.Write("broken.jpg", "not a picture");
        ASSERT_TRUE(owner.CreateEx(0, nullptr, "layout", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{40, 40, 640, 440},
                                   nullptr, 0));
        ASSERT_TRUE(canvas.CreateEx(0, CPageLayoutCanvas::kClassName, "", WS_CHILD | WS_VISIBLE,
                                    RECT{0, 0, 600, 400}, &owner, 1621));
        canvas.UpdateWindow();
        wintest::RunUntilIdle();
        library = CTemplateLibrary::GetInstance(true);
        // Exactly two proves that the library reads the fixture's folder and nothing else. The
        // indices are looked up by file name, so the tests do not depend on the library's order.
        ASSERT_EQ(library->GetCount(), 2);
        twoCells = library->FindTemplate("two.tpl");
        fixed = library->FindTemplate("fixed.tpl");
    }

    void TearDown() override {
        ClearModalHook();
        // A test that stops in the middle of a drag can leave the mouse captured, which would
        // disturb the next test.
        if (GetCapture())
            ReleaseCapture();
        // The child goes before its parent, and the queue is drained while both objects still
        // exist.
        canvas.DestroyWindow();
        owner.DestroyWindow();
        wintest::RunUntilIdle();
        SetTemplateFolderForTesting("");
        CSingletonRegistry::DestroyAll();
    }

    // The context menu of a client point, as a right click sends it (in screen coordinates).
    void RightClick(POINT p) {
        // The point is passed by value, so the conversion does not change the caller's copy.
        canvas.ClientToScreen(&p);
        canvas.OnContextMenu(&canvas, CPoint(p.x, p.y));
        wintest::RunUntilIdle();
    }

    // Looks the cell up in the current page on each call and gives null when there is no page, so
    // the result follows a page replaced by a new template or project.
    CPhotoCell* Cell(int i) const { return canvas.GetPage() ? canvas.GetPage()->GetPhotoCell(i) : nullptr; }

    // A window point inside fillable cell i of the two-cell page at zoom 1, centred in the client.
    POINT PointInCell(int i) const {
        // The scroll position is negative while the page is smaller than the client. A 300 x 300
        // page in 600 x 400 scrolls to -150, -50, so cell 0 is hit at (225, 200) and cell 1 at
        // (375, 200).
        return POINT{-canvas.GetScrollX() + 75 + 150 * i, -canvas.GetScrollY() + 150};
    }

    TempHome home;
    std::string photoPath;
    CWnd owner;
    CPageLayoutCanvas canvas;
    CTemplateLibrary* library = nullptr;
    int twoCells = -1;
    int fixed = -1;
};

TEST_F(PageLayoutCanvasTest, FitPageSizeMakesThePageThatSizeWithinTheBounds) {
    canvas.SetTemplate(twoCells, false);
    // Spacing is taken off the width before the zoom is derived: (600 - 20) / 300 is 580 / 300.
    // The width alone fixes the zoom, so a height of 400 on a square template needs a separate
    // vertical stretch.
    const struct Case {
        int spacing, width, height;
        double zoom;
        SIZE pixels;
    } cases[] = {
        {0, 600, 400, 2.0, {600, 400}},
        {20, 600, 400, 580.0 / 300, {600, 400}},
        // Beyond the page-size dialog's bound: 4800 pixels plus the spacing at most.
        {0, 100000, 100000, 4800.0 / 300, {4800, 4800}},
    };
    for (const Case& c : cases) {
        canvas.SetSpacing(c.spacing);
        canvas.FitPageSize(c.width, c.height);
        EXPECT_DOUBLE_EQ(canvas.GetZoom(), c.zoom) << c.width;
        EXPECT_EQ(canvas.GetPagePixelSize().cx, c.pixels.cx) << c.width;
        EXPECT_EQ(canvas.GetPagePixelSize().cy, c.pixels.cy) << c.width;
    }
    // Non-finite and non-positive values change nothing.
    const double zoom = canvas.GetZoom(), factor = canvas.GetVerticalFactor();
    // NaN fails every ordered comparison, so a plain test for values at or below zero would let it
    // through. Infinity passes such a test as well.
    for (double bad : {0.0, -1.0, std::nan(""), double(INFINITY)}) {
        canvas.SetZoom(bad);
        canvas.SetVerticalFactor(bad);
    }
    // Compared exactly rather than within a tolerance, because a rejected value must leave the
    // stored one untouched.
    EXPECT_EQ(canvas.GetZoom(), zoom);
    EXPECT_EQ(canvas.GetVerticalFactor(), factor);
    // A ratio typed as 1 : 100000 still leaves a page the page-size dialog allows.
    canvas.SetSpacing(0);
    // The zoom is still 16 from the last case, so the page is already at its largest width when
    // the extreme stretch is applied.
    canvas.SetVerticalFactor(100000.0);
    EXPECT_LE(canvas.GetPagePixelSize().cy, 4800);
    EXPECT_LE(canvas.GetVerticalFactor(), pagelayout::kMaxRatio);
    // Values beyond the limit are brought down to it rather than ignored: 55 becomes 40 and 1000
    // becomes 256.
    canvas.SetSpacing(55);
    canvas.SetRounding(1000);
    EXPECT_EQ(canvas.GetSpacing(), 40);
    EXPECT_EQ(canvas.GetRounding(), 256);
}

TEST_F(PageLayoutCanvasTest, ScrollBarsAndWheelFollowThePageAndTheClient) {
    // A client tall enough for no vertical bar: the widths are the client's.
    canvas.MoveWindow(0, 0, 600, 1200);
    canvas.SetTemplate(twoCells, false);
    // 500 wide in 600: centred, no bar.
    canvas.SetZoom(500.0 / 300);
    // Passing true keeps the zoom just set. The expected scroll is (500 - 600) / 2 = -50, whereas
    // a page back at zoom 1 would give (300 - 600) / 2 = -150.
    canvas.SetTemplate(twoCells, true);
    EXPECT_EQ(canvas.GetScrollX(), -50);
    EXPECT_FALSE(canvas.AxisX().NeedsBar());
    // 1000 wide: -15 .. 415 across.
    canvas.SetZoom(1000.0 / 300);
    ASSERT_EQ(canvas.GetPagePixelSize().cx, 1000);
    // The page overhangs the client by 1000 - 600 = 400, and the scroll range adds a margin of 15
    // at both ends, giving -15 and 415.
    canvas.ScrollHorizontally(SB_TOP, 0, 1);
    EXPECT_EQ(canvas.GetScrollX(), -15);
    canvas.ScrollHorizontally(SB_BOTTOM, 0, 1);
    EXPECT_EQ(canvas.GetScrollX(), 415);
    canvas.ScrollHorizontally(SB_THUMBTRACK, 5000, 1);
    EXPECT_EQ(canvas.GetScrollX(), 415) << "the thumb never goes past the end";

    // At this zoom the page is 1000 high, so a client of 400 needs the vertical bar that the wheel
    // steps below depend on.
    canvas.MoveWindow(0, 0, 600, 400);
    ASSERT_TRUE(canvas.AxisY().NeedsBar());
    canvas.ScrollVertically(SB_TOP, 0, 1);
    // A full notch of 120 moves 32 pixels, so 240 moves 64. Half a notch still moves a whole 32,
    // which means that small deltas are rounded up and not lost. A negative delta scrolls down.
    const struct Step {
        short delta;
        int moved;
    } steps[] = {{-240, 64}, {-60, 32}, {240, -64}, {120, -32}};
    // Moves off the top first, so the steps are measured inside the range and not against its end.
    // The four steps add up to zero.
    canvas.ScrollVertically(SB_LINEDOWN, 0, 10);
    for (const Step& s : steps) {
        const int before = canvas.GetScrollY();
        canvas.OnMouseWheel(0, s.delta, CPoint(10, 10));
        EXPECT_EQ(canvas.GetScrollY() - before, s.moved) << s.delta;
    }
}

TEST_F(PageLayoutCanvasTest, ADroppedPhotoFillsTheCellUnderIt) {
    canvas.SetTemplate(twoCells, false);
    // Two files are dropped at once. The first fills the cell under the pointer, and the second,
    // which was never written, must not spill into the neighbouring cell.
    DropFiles(&canvas, PointInCell(1), {photoPath, home.Path("other.png")});
    ASSERT_TRUE(Cell(1)->HasPhoto());
    EXPECT_EQ(Cell(1)->GetPhotoPath(), photoPath);
    EXPECT_FALSE(Cell(0)->HasPhoto());
    EXPECT_EQ(canvas.GetPage()->GetCurrentCell(), Cell(1));
    // A file that is no picture leaves the cell as it was; a drop beside the page fills nothing.
    DropFiles(&canvas, PointInCell(1), {home.Path("broken.jpg")});
    EXPECT_EQ(Cell(1)->GetPhotoPath(), photoPath);
    // The centred page starts at (150, 50), so this point lies on the empty area beside it.
    DropFiles(&canvas, POINT{2, 2}, {photoPath});
    EXPECT_FALSE(Cell(0)->HasPhoto());
}

TEST_F(PageLayoutCanvasTest, ClicksAndTheMenuOpenThePhotoDialogForACell) {
    CAppSettings::GetInstance(true)->UseSystemFileDialog = true;
    canvas.SetTemplate(twoCells, false);
    int dialogs = 0;
    // A menu request is answered with the open command, and the file dialog that follows gets the
    // photo. One right click can therefore enter this hook twice, but only file dialogs are
    // counted.
    ScopedModalHook hook([&](const ModalRequest& request) {
        if (request.kind == ModalKind::PopupMenu)
            return ModalAnswer::Answer(kCmdOpenPhoto);
        if (request.kind == ModalKind::FileDialog) {
            ++dialogs;
            return ModalAnswer::Answer(IDOK, photoPath);
        }
        return ModalAnswer::Normal();
    });
    // A press and a release somewhere else is a drag, not a click.
    wintest::MouseDown(&canvas, PointInCell(0));
    // The release is 5 pixels away and still inside cell 0, so the movement itself decides and not
    // a change of cell.
    wintest::MouseUp(&canvas, POINT{PointInCell(0).x + 5, PointInCell(0).y});
    EXPECT_EQ(dialogs, 0);
    EXPECT_FALSE(Cell(0)->HasPhoto());
    wintest::Click(&canvas, PointInCell(0));
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(Cell(0)->HasPhoto());
    // A click on a filled cell opens nothing; a double click does; so does the cell's menu.
    wintest::Click(&canvas, PointInCell(0));
    EXPECT_EQ(dialogs, 1);
    wintest::DoubleClick(&canvas, PointInCell(0));
    // Only a lower bound, because the test leaves open how many times a double click asks. The
    // count is therefore taken again before the menu is tried.
    EXPECT_GE(dialogs, 2);
    const int before = dialogs;
    RightClick(PointInCell(1));
    EXPECT_EQ(dialogs, before + 1);
    EXPECT_EQ(Cell(1)->GetPhotoPath(), photoPath);
}

TEST_F(PageLayoutCanvasTest, DraggingAPhotoPansItAndDraggingACornerZoomsIt) {
    canvas.SetTemplate(twoCells, false);
    ASSERT_TRUE(canvas.LoadPhotoIntoCell(Cell(0), photoPath));
    // 400 x 300 over a 150 x 300 cell: 400 x 300 units, 250 units to pan across, centred at 125.
    ASSERT_EQ(Cell(0)->panX, 125);
    const POINT from = PointInCell(0);
    // The pan is the part of the photo hidden on the left, so dragging right by 40 lowers it: 125
    // - 40 = 85.
    wintest::Drag(&canvas, from, POINT{from.x + 40, from.y + 40});
    EXPECT_EQ(Cell(0)->panX, 85);
    EXPECT_EQ(Cell(0)->panY, 0) << "nothing to pan downwards";
    // Without the limit this would give 85 + 400 = 485. The overhang is only 400 - 150 = 250.
    wintest::Drag(&canvas, from, POINT{from.x - 400, from.y});
    EXPECT_EQ(Cell(0)->panX, 250) << "clamped to the overhang";
    // The bottom-right handle of the current photo, dragged outwards: a larger photo, its top-left kept.
    RECT placed{};
    // With the negated scroll position as origin and a zoom of 1, the rectangle comes back in
    // client coordinates that the mouse calls can use directly. At pan 250 the photo's right edge
    // meets the cell's right edge, so the handle is within reach.
    ASSERT_TRUE(Cell(0)->GetPlacementRect(-canvas.GetScrollX(), -canvas.GetScrollY(), 1.0, &placed));
    const double zoom = Cell(0)->photoZoom;
    // The right and bottom edges are exclusive, hence the minus one. The drag covers 60 x 45,
    // which keeps the photo's 4 : 3 shape and widens it from 400 to about 460. That is a factor of
    // 1.15, above the 1.1 asked for below.
    wintest::Drag(&canvas, POINT{placed.right - 1, placed.bottom - 1}, POINT{placed.right + 59, placed.bottom + 44});
    EXPECT_GT(Cell(0)->photoZoom, zoom * 1.1);
    EXPECT_TRUE(Cell(0)->IsMoved());
    RECT after{};
    ASSERT_TRUE(Cell(0)->GetPlacementRect(-canvas.GetScrollX(), -canvas.GetScrollY(), 1.0, &after));
    EXPECT_EQ(after.left, placed.left);
    EXPECT_EQ(after.top, placed.top);
    // Delete empties the current cell.
    wintest::PressKey(VK_DELETE, wintest::kNone, &canvas);
    EXPECT_FALSE(Cell(0)->HasPhoto());
}

TEST_F(PageLayoutCanvasTest, TheRenderedPageShowsPhotosAndNoEmptyCells) {
    canvas.SetTemplate(twoCells, false);
    // White lets the first pixel check tell an undrawn cell from any placeholder painted there.
    canvas.SetBackground(RGB(255, 255, 255));
    ASSERT_TRUE(canvas.LoadPhotoIntoCell(Cell(1), photoPath));
    const std::string path = home.Path("page.png");
    ASSERT_TRUE(canvas.SaveToFile(path));
    CImageBuffer saved;
    ASSERT_TRUE(saved.LoadFromFile(path));
    EXPECT_EQ(saved.GetWidth(), 300);
    EXPECT_EQ(saved.GetHeight(), 300);
    // The two points are the centres of the cells: 75 is half of 150, and 225 is 150 + 75.
    EXPECT_EQ(saved.GetPixel(75, 150) | 0xFF000000u, 0xFFFFFFFFu) << "the empty cell is not drawn";
    EXPECT_EQ(saved.GetPixel(225, 150) | 0xFF000000u, kRed);
    // A canvas without a window or a template has no page, and both calls must report failure
    // instead of writing an empty picture.
    CPageLayoutCanvas none;
    CImageBuffer out;
    EXPECT_FALSE(none.RenderToImage(out));
    EXPECT_FALSE(none.SaveToFile(home.Path("none.png")));
}

TEST_F(PageLayoutCanvasTest, AProjectComesBackAsItWasSaved) {
    canvas.SetTemplate(twoCells, false);
    canvas.SetSpacing(10);
    canvas.SetRounding(12);
    // With spacing 10 the zoom becomes (610 - 10) / 300 = 2, and the height needs a vertical
    // factor other than 1, so both have to survive the file.
    canvas.FitPageSize(610, 410);
    canvas.SetBackground(RGB(10, 20, 30));
    ASSERT_TRUE(canvas.LoadPhotoIntoCell(Cell(1), photoPath));
    Cell(1)->SetPan(20, 0, 1.0);
    Cell(1)->RunCommand(kCmdEdge2);
    const std::string path = home.Path("page.olp");
    ASSERT_TRUE(canvas.SaveToFile(path));
    KvKeys keys;
    KvValues values;
    // Keys in the file count cells from 1 while GetPhotoCell counts from 0, so the filled cell 1
    // appears as photo2. The empty cell must write no keys at all.
    ASSERT_TRUE(ReadKeyValueFile(path, &keys, &values, 512));
    for (const char* absent : {"photo1", "photozoom1", "pan1", "edge1"})
        EXPECT_EQ(std::count(keys.begin(), keys.end(), absent), 0) << absent;
    for (const char* present : {"photo2", "photozoom2", "pan2", "edge2"})
        EXPECT_EQ(std::count(keys.begin(), keys.end(), present), 1) << present;

    // Loads without ever having a window, so nothing can be carried over from the first canvas and
    // the project has to hold everything.
    CPageLayoutCanvas other;
    ASSERT_TRUE(other.LoadProject(path));
    EXPECT_EQ(other.GetTemplateIndex(), twoCells);
    EXPECT_EQ(other.GetSpacing(), 10);
    EXPECT_EQ(other.GetRounding(), 12);
    // The zoom goes through text and must come back with practically full double precision, since
    // the page's pixel size is derived from it.
    EXPECT_DOUBLE_EQ(other.GetZoom(), canvas.GetZoom());
    EXPECT_DOUBLE_EQ(other.GetVerticalFactor(), canvas.GetVerticalFactor());
    EXPECT_EQ(other.GetBackground(), RGB(10, 20, 30));
    EXPECT_EQ(other.GetPagePixelSize().cx, 610);
    EXPECT_EQ(other.GetPagePixelSize().cy, 410);
    CPhotoCell* cell = other.GetPage()->GetPhotoCell(1);
    ASSERT_TRUE(cell->HasPhoto());
    EXPECT_EQ(cell->GetPhotoPath(), photoPath);
    EXPECT_EQ(cell->panX, Cell(1)->panX);
    // The zoom is derived again from the whole-unit photo size: the same placement within a pixel.
    EXPECT_NEAR(cell->photoZoom * 400, Cell(1)->photoZoom * 400, 1.0);
    EXPECT_EQ(cell->edgeMode, 2);
    EXPECT_FALSE(other.GetPage()->GetPhotoCell(0)->HasPhoto());
}

TEST_F(PageLayoutCanvasTest, ARefusedProjectLeavesThePageAsItWas) {
    canvas.SetTemplate(twoCells, false);
    ASSERT_TRUE(canvas.LoadPhotoIntoCell(Cell(0), photoPath));
    // Keeping the pointer shows that the page object itself survives a refusal, not merely that an
    // equal page was built in its place.
    CLayoutPage* before = canvas.GetPage();
    const struct Case {
        const char* name;
        const char* text;
        pagelayout::ProjectError error;
    } cases[] = {
        {"foreign", "format=XX\ntemplate=two.tpl\n", pagelayout::ProjectError::WrongFormat},
        {"not installed", "format=PG1\ntemplate=gone.tpl\nzoom=2\n", pagelayout::ProjectError::TemplateMissing},
        {"damaged", "format=PG1\ntemplate=two.tpl\nzoom=2\nphotozoom1=inf\n", pagelayout::ProjectError::BadValue},
    };
    // Two of the texts carry a valid zoom of 2, and in the damaged one it stands before the bad
    // value. A zoom still at 1 therefore proves that nothing is applied until the whole file has
    // been accepted.
    for (const Case& c : cases) {
        const std::string path = home.Write(std::string(c.name) + ".olp", c.text);
        EXPECT_FALSE(canvas.LoadProject(path)) << c.name;
        EXPECT_EQ(canvas.GetLastProjectError(), c.error) << c.name;
        EXPECT_EQ(canvas.GetPage(), before) << c.name;
        EXPECT_DOUBLE_EQ(canvas.GetZoom(), 1.0) << c.name;
        EXPECT_TRUE(Cell(0)->HasPhoto()) << c.name;
    }
    // A file that does not exist is reported as unreadable, apart from the errors about a file's
    // content.
    EXPECT_FALSE(canvas.LoadProject(home.Path("absent.olp")));
    EXPECT_EQ(canvas.GetLastProjectError(), pagelayout::ProjectError::Unreadable);
    EXPECT_EQ(canvas.GetPage(), before);
}

TEST_F(PageLayoutCanvasTest, OutOfRangeProjectValuesAreClampedBeforeUse) {
    const std::string path = home.Write(
        "huge.olp", "format=PG1\ntemplate=two.tpl\nzoom=1000000\nvertical=1e300\nspacing=900\nrounding=-5\n"
                    "photo1=" + photoPath + "\nphotozoom1=1e9\npan1=99999999,-40\nphoto2=" +
                        home.Path("missing.png") + "\n");
    // Finite values are pulled into range however large they are, and a missing photo is
    // tolerated. Only something like the infinite value in the previous test refuses the project.
    ASSERT_TRUE(canvas.LoadProject(path));
    EXPECT_EQ(canvas.GetSpacing(), 40);
    EXPECT_EQ(canvas.GetRounding(), 0);
    // The page-size dialog's largest page: 2 * spacing + 4800 pixels.
    EXPECT_EQ(canvas.GetPagePixelSize().cx, 2 * 40 + 4800);
    EXPECT_LE(canvas.GetPagePixelSize().cy, 2 * 40 + 4800);
    CPhotoCell* cell = Cell(0);
    ASSERT_TRUE(cell->HasPhoto());
    // At most 32 times the zoom that covers the 150 x 300 cell with the 400 x 300 photo (1).
    EXPECT_LE(cell->photoZoom, 32.0 + 1e-9);
    // The horizontal pan is limited by the overhang at the clamped zoom, so the zoom has to be
    // settled before the pan. The negative vertical pan is raised to at least 0.
    EXPECT_LE(cell->panX, cell->GetPanMaxX());
    EXPECT_GE(cell->panY, 0);
    EXPECT_FALSE(Cell(1)->HasPhoto()) << "a missing photo leaves its cell empty";
    // The render stays a page-sized picture.
    CImageBuffer out;
    ASSERT_TRUE(canvas.RenderToImage(out));
    EXPECT_EQ(out.GetWidth(), canvas.GetPagePixelSize().cx);
}

TEST_F(PageLayoutCanvasTest, PastedAndTurnedPhotosAreKeptBesideTheProject) {
    canvas.SetTemplate(twoCells, false);
    auto pasted = std::make_unique<CImageBuffer>();
    ASSERT_TRUE(pasted->Create(60, 80));
    pasted->Fill(0xFF00FF00u);
    // The cell takes ownership of the picture, which comes from memory and has no file of its own
    // that a project could refer to.
    Cell(0)->SetPhoto(std::move(pasted), "");
    ASSERT_TRUE(canvas.LoadPhotoIntoCell(Cell(1), photoPath));
    {
        // The braces limit the hook to this one right click, whose menu is answered with the
        // rotate command.
        ScopedModalHook hook([&](const ModalRequest& request) {
            return request.kind == ModalKind::PopupMenu ? ModalAnswer::Answer(kCmdRotateRight)
                                                        : ModalAnswer::Normal();
        });
        RightClick(PointInCell(1));
    }
    // The 400 x 300 photo is now 300 x 400. The cell therefore no longer matches its file, and the
    // canvas has to mark it as edited.
    ASSERT_EQ(Cell(1)->GetPhoto()->GetWidth(), 300) << "turned a quarter";
    EXPECT_TRUE(canvas.IsCellEdited(Cell(1)));
    const std::string path = home.Path("kept.olp");
    ASSERT_TRUE(canvas.SaveToFile(path));

    CPageLayoutCanvas other;
    ASSERT_TRUE(other.LoadProject(path));
    CPhotoCell* first = other.GetPage()->GetPhotoCell(0);
    CPhotoCell* second = other.GetPage()->GetPhotoCell(1);
    ASSERT_TRUE(first->HasPhoto());
    // The sizes tell the two kept pictures apart: 60 wide is the pasted one, and 300 x 400 is the
    // turned one.
    EXPECT_EQ(first->GetPhoto()->GetWidth(), 60);
    EXPECT_EQ(first->GetPhoto()->GetPixel(5, 5) | 0xFF000000u, 0xFF00FF00u);
    ASSERT_TRUE(second->HasPhoto());
    EXPECT_EQ(second->GetPhoto()->GetWidth(), 300);
    EXPECT_EQ(second->GetPhoto()->GetHeight(), 400);
    EXPECT_NE(second->GetPhotoPath(), photoPath) << "the turned picture, not the untouched file";
    // The pasted picture started without a file, so its path has to lead to one written during the
    // save.
    EXPECT_TRUE(std::filesystem::exists(first->GetPhotoPath()));
}

TEST_F(PageLayoutCanvasTest, AFixedStylePageIgnoresSpacingAndRounding) {
    // Set before the fixed template is chosen. The canvas remembers both values while the fixed
    // page gets 0, and the spacing comes back with the free page at the end.
    canvas.SetSpacing(20);
    canvas.SetRounding(30);
    canvas.SetTemplate(fixed, false);
    EXPECT_FALSE(canvas.IsFreeStyle());
    EXPECT_EQ(canvas.GetPage()->GetSpacing(), 0);
    EXPECT_EQ(canvas.GetPage()->GetRounding(), 0);
    EXPECT_EQ(canvas.GetPagePixelSize().cx, 200);
    canvas.SetTemplate(twoCells, false);
    EXPECT_EQ(canvas.GetPage()->GetSpacing(), 20);
    EXPECT_EQ(canvas.GetPage()->GetBorder(), 20);
    // The 300 of the template plus one spacing of 20. The fixed page above stayed at its bare 200.
    EXPECT_EQ(canvas.GetPagePixelSize().cx, 320);
}

}  // namespace
