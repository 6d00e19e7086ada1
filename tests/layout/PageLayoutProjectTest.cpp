// Page-layout project files and the page bounds: the page fit, the clamps that keep every size within what the
// page-size dialog allows, reading (refusals and what a sound file gives) and writing (keys only for cells with
// something to store). Loading into a canvas is in PageLayoutCanvasTest.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "layout/PageLayoutProject.h"
#include "layout/PageTemplate.h"
#include "services/KeyValueFile.h"
#include "tests/support/TempHome.h"

namespace {

using namespace pagelayout;

// The two lines a project file must have: the format and the template. Cases that append one more
// line to this head are refused for that line alone, not for a missing key.
std::string Header() {
    return std::string(TemplateWords::kFormatKey) + "=" + TemplateWords::kFormatValue + "\ntemplate=grid.tpl\n";
}

// The width fixes the zoom and the height is then met by the vertical factor: zoom = (width -
// spacing) / template width, factor = (height - spacing) / (template height * zoom). For 600 x 400
// with spacing 20 on a 300 x 300 template the zoom is 580 / 300, which makes the template 580
// pixels high, so the factor is 380 / 580.
TEST(PageLayoutFitTest, FitPageSizeGivesThePixelSizeAskedFor) {
    const struct Case {
        int width, height, tw, th, spacing;
        double zoom, factor;
    } cases[] = {
        {600, 400, 300, 300, 0, 2.0, 2.0 / 3.0},
        {600, 400, 300, 300, 20, 580.0 / 300.0, 380.0 / 580.0},
        // Sizes below spacing + 1 count as spacing + 1: one pixel of page.
        {0, 0, 100, 50, 10, 1.0 / 100.0, 1.0 / 0.5},
        // A template without a size counts as 1 x 1.
        {50, 80, 0, 0, 0, 50.0, 80.0 / 50.0},
    };
    for (const Case& c : cases) {
        const PageFit fit = FitPageSize(c.width, c.height, c.tw, c.th, c.spacing);
        EXPECT_DOUBLE_EQ(fit.zoom, c.zoom) << c.width << " x " << c.height;
        EXPECT_DOUBLE_EQ(fit.verticalFactor, c.factor) << c.width << " x " << c.height;
    }
}

TEST(PageLayoutFitTest, ZoomAndVerticalFactorStayWithinThePageBound) {
    // A 300-unit template: at most (spacing + 4800) pixels wide, at least one.
    EXPECT_DOUBLE_EQ(ClampZoom(1e6, 300, 0), 4800.0 / 300);
    EXPECT_DOUBLE_EQ(ClampZoom(1e6, 300, 40), 4840.0 / 300);
    // Spacing 500 gives the same limit as spacing 40, so a huge spacing cannot be used to raise
    // the largest zoom.
    EXPECT_DOUBLE_EQ(ClampZoom(1e6, 300, 500), 4840.0 / 300);  // spacing itself is bounded
    // 1e-9 would make the page far less than a pixel wide; the result is the zoom at which 300
    // units fill exactly one pixel.
    EXPECT_DOUBLE_EQ(ClampZoom(1e-9, 300, 0), 1.0 / 300);
    EXPECT_DOUBLE_EQ(ClampZoom(2.0, 300, 0), 2.0);
    // Height 200 units at zoom 2: 400 pixels at factor 1; at most 4800 pixels and at most the largest ratio.
    EXPECT_DOUBLE_EQ(ClampVerticalFactor(1.0, 200, 2.0, 0), 1.0);
    EXPECT_DOUBLE_EQ(ClampVerticalFactor(100000.0, 200, 2.0, 0), 4800.0 / 400);
    // Ten units at zoom 1 could grow 480 times before reaching 4800 pixels, so here the ratio is
    // the tighter limit. In the line before, the pixel limit of 12 was.
    EXPECT_DOUBLE_EQ(ClampVerticalFactor(100000.0, 10, 1.0, 0), kMaxRatio);
    EXPECT_DOUBLE_EQ(ClampVerticalFactor(1e-7, 200, 2.0, 0), 1.0 / kMaxRatio);
}

// The covering zoom is the larger of the two side ratios: 100 / 400 = 0.25 would leave a gap below
// the photo, 100 / 300 fills both sides. At 1/3 the photo is 133.3 pixels wide and 100 high, so it
// can be panned sideways by 33.3, rounded up to 34, and not at all vertically. NaN falls back to
// the covering zoom and leaves a valid pan as it was.
TEST(PageLayoutFitTest, PhotoPlacementCoversTheCellAndStaysBounded) {
    // A 400 x 300 photo in a 100 x 100 cell: the covering zoom is 1/3.
    const struct Case {
        double zoom;
        int panX, panY;
        double wantZoom;
        int wantX, wantY;
    } cases[] = {
        {1.0 / 3.0, 16, 0, 1.0 / 3.0, 16, 0},
        {0.01, 16, 0, 1.0 / 3.0, 16, 0},       // too small to cover: the cover zoom
        {1e6, 0, 0, 32.0 / 3.0, 0, 0},          // at most 32 times the cover zoom
        {1.0 / 3.0, 5000, -7, 1.0 / 3.0, 34, 0},  // pan within 0 .. the overhang
        {std::numeric_limits<double>::quiet_NaN(), 3, 0, 1.0 / 3.0, 3, 0},
    };
    for (const Case& c : cases) {
        // The clamp changes zoom and pan in place, so it works on copies and the table keeps its
        // inputs for the messages.
        double zoom = c.zoom;
        int x = c.panX, y = c.panY;
        ASSERT_TRUE(ClampPhotoPlacement(400, 300, 100, 100, zoom, x, y));
        EXPECT_NEAR(zoom, c.wantZoom, 1e-12) << c.zoom;
        EXPECT_EQ(x, c.wantX) << c.zoom;
        EXPECT_EQ(y, c.wantY) << c.zoom;
    }
    double zoom = 1;
    int x = 0, y = 0;
    // A photo or cell with a side of zero has no covering zoom, so the call reports failure
    // instead of dividing by zero.
    EXPECT_FALSE(ClampPhotoPlacement(0, 300, 100, 100, zoom, x, y));
    EXPECT_FALSE(ClampPhotoPlacement(400, 300, 100, 0, zoom, x, y));
}

// A refused file must give its reason and leave the caller's project as it was. Text that is not a
// number, nan, inf, zero and negative scales count as bad values and are not clamped; a missing or
// empty template counts as a wrong format.
TEST(PageLayoutProjectFileTest, DamagedOrForeignFilesAreRefusedWithTheirReason) {
    TempHome home;
    const struct Case {
        const char* name;
        std::string text;  // empty: no file at all
        ProjectError error;
    } cases[] = {
        {"missing", "", ProjectError::Unreadable},
        {"no format", "template=grid.tpl\n", ProjectError::WrongFormat},
        {"other format", "format=XX9\ntemplate=grid.tpl\n", ProjectError::WrongFormat},
        {"no template", std::string(TemplateWords::kFormatKey) + "=" + TemplateWords::kFormatValue + "\n",
         ProjectError::WrongFormat},
        {"empty template", std::string(TemplateWords::kFormatKey) + "=" + TemplateWords::kFormatValue +
                               "\ntemplate=\n",
         ProjectError::WrongFormat},
        {"zoom text", Header() + "zoom=big\n", ProjectError::BadValue},
        {"zoom nan", Header() + "zoom=nan\n", ProjectError::BadValue},
        {"zoom inf", Header() + "zoom=inf\n", ProjectError::BadValue},
        {"zoom zero", Header() + "zoom=0\n", ProjectError::BadValue},
        {"factor negative", Header() + "vertical=-1\n", ProjectError::BadValue},
        {"spacing text", Header() + "spacing=wide\n", ProjectError::BadValue},
        {"background", Header() + "background=red\n", ProjectError::BadValue},
        {"photo zoom", Header() + "photo1=/a.jpg\nphotozoom1=nan\n", ProjectError::BadValue},
        {"pan", Header() + "photo1=/a.jpg\npan1=3\n", ProjectError::BadValue},
        {"edge", Header() + "edge2=5\n", ProjectError::BadValue},
    };
    for (const Case& c : cases) {
        // The missing case has its own file name, which no case writes, so it does not depend on
        // its place in the table.
        const std::string path = c.text.empty() ? home.Path("none.olp") : home.Write("p.olp", c.text);
        PageLayoutProject project;
        // A marker that a partly filled result would overwrite: most of the cases name grid.tpl
        // before the line that fails.
        project.templateName = "untouched";
        ProjectError error = ProjectError::None;
        EXPECT_FALSE(ReadProject(path, project, error)) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
        EXPECT_EQ(project.templateName, "untouched") << c.name;
        EXPECT_STRNE(ProjectErrorTextKey(error), "") << c.name;
    }
}

TEST(PageLayoutProjectFileTest, WritesOnlyTheKeysOfCellsWithSomethingToStore) {
    TempHome home;
    PageLayoutProject project;
    project.templateName = "two.tpl";
    // 1.5, 0.75 and the photo zoom 0.25 are exact in binary, so the doubles can be compared with
    // EXPECT_EQ after their way through text.
    project.zoom = 1.5;
    project.verticalFactor = 0.75;
    project.spacing = 10;
    project.rounding = 30;
    project.background = 0x123456;
    ProjectCell second;
    second.photoPath = "/photos/b.jpg";
    second.photoZoom = 0.25;
    second.panX = 4;
    second.panY = 9;
    // The index is the cell number and becomes the suffix of the keys: cells[2] is stored as
    // photo2, photozoom2 and pan2. Cells without an entry, such as 1, leave no trace in the file.
    project.cells[2] = second;
    ProjectCell third;  // a frame and an edge but no photo: no photo, zoom or pan keys
    third.edgeMode = 2;
    third.frameName = "gold";
    project.cells[3] = third;
    const std::string path = home.Path("page.olp");
    ASSERT_TRUE(WriteProject(path, project));

    KvKeys keys;
    KvValues values;
    ASSERT_TRUE(ReadKeyValueFile(path, &keys, &values, 512));
    // The order counts too: the page's keys come first, then the cells by rising number. Cell 2
    // has no edge or frame key because neither was set.
    const KvKeys expected = {TemplateWords::kFormatKey, "template", "zoom", "vertical", "spacing", "rounding",
                             "background", "photo2", "photozoom2", "pan2", "edge3", "frame3"};
    EXPECT_EQ(keys, expected);

    PageLayoutProject back;
    // Starts as an error so that the check below proves a successful read sets it back to None.
    ProjectError error = ProjectError::WrongFormat;
    ASSERT_TRUE(ReadProject(path, back, error));
    EXPECT_EQ(error, ProjectError::None);
    EXPECT_EQ(back.templateName, "two.tpl");
    EXPECT_EQ(back.zoom, 1.5);
    EXPECT_EQ(back.verticalFactor, 0.75);
    EXPECT_EQ(back.spacing, 10);
    EXPECT_EQ(back.rounding, 30);
    EXPECT_EQ(back.background, COLORREF(0x123456));
    // Checked before the cells are indexed, because indexing a missing cell would create an empty
    // one.
    ASSERT_EQ(back.cells.size(), 2u);
    EXPECT_EQ(back.cells[2].photoPath, "/photos/b.jpg");
    EXPECT_EQ(back.cells[2].photoZoom, 0.25);
    EXPECT_EQ(back.cells[2].panX, 4);
    EXPECT_EQ(back.cells[2].panY, 9);
    EXPECT_EQ(back.cells[3].edgeMode, 2);
    EXPECT_EQ(back.cells[3].frameName, "gold");
    EXPECT_TRUE(back.cells[3].photoPath.empty());
}

// Cell numbers start at 1 and have no leading zero, so photo0, photo01 and photoX are treated like
// the unknown key: skipped without refusing the file and without creating a cell.
TEST(PageLayoutProjectFileTest, AbsentValuesStayAbsentAndOddKeysAreIgnored) {
    TempHome home;
    const std::string path =
        home.Write("p.olp", Header() + "photo0=/zero.jpg\nphoto01=/lead.jpg\nphotoX=/x.jpg\nunknown=1\n");
    PageLayoutProject project;
    ProjectError error = ProjectError::None;
    ASSERT_TRUE(ReadProject(path, project, error));
    // Reading fills in no defaults: a page value whose key is absent tests false. A stored zoom of
    // 0 cannot be confused with that, since it is refused as a bad value.
    EXPECT_FALSE(project.zoom);
    EXPECT_FALSE(project.verticalFactor);
    EXPECT_FALSE(project.spacing);
    EXPECT_FALSE(project.background);
    EXPECT_TRUE(project.cells.empty());
}

TEST(PageLayoutProjectFileTest, ProjectPathsAreKnownByTheirExtensionInAnyCase) {
    EXPECT_TRUE(IsProjectPath("/a/page.olp"));
    EXPECT_TRUE(IsProjectPath("/a/PAGE.OLP"));
    EXPECT_FALSE(IsProjectPath("/a/page.jpg"));
    // The dot is needed: a file merely named olp has no extension.
    EXPECT_FALSE(IsProjectPath("/a/olp"));
}

}  // namespace
