// Page template files: what is accepted and what is refused (with its trace line), the values read, the
// parallelogram's bounding box and the thumbnail's placement.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "layout/PageTemplate.h"
#include "layout/TemplateElements.h"
#include "services/Trace.h"
#include "tests/support/TempHome.h"

namespace {

// The four required keys with valid values. It ends in a newline, so a test can append further
// lines directly; cases about the head itself spell it out instead.
const char kHead[] = "format=PG1\nname=Test page\nstyle=free\nsize=300,200\n";

// Gives each test a template folder and a trace file of its own under a temporary home. Load takes
// a bare file name and looks it up in the folder set here, so templates have to be written with
// Write first.
class PageTemplateTest : public ::testing::Test {
protected:
    // The folder must exist before Write is called, since opening an output stream does not create
    // directories. ornament.png holds plain text, which is enough because loading a template
    // checks that the picture is there without decoding it.
    void SetUp() override {
        folder = home.root + "/templates";
        std::filesystem::create_directories(folder);
        SetTemplateFolderForTesting(folder);
        InitTrace(home.root + "/trace.txt", u"page template test");
        Write("ornament.png", "not read by the loader");
    }
    // The folder setting lives outside the fixture, so without this reset it would still point at
    // this test's folder after the test has ended.
    void TearDown() override { SetTemplateFolderForTesting({}); }

    // Replaces a file of the same name, which lets a loop reuse one name for its cases. The stream
    // is a temporary, so the file is closed and complete when the statement ends and Load can read
    // it at once.
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(folder + "/" + name, std::ios::binary) << text;
    }
    // Reads the file anew on each call and returns what has been traced since SetUp, earlier cases
    // included. It relies on a trace line being on disk by the time Load returns.
    std::string Trace() const {
        std::ifstream in(home.root + "/trace.txt");
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }

    TempHome home;
    std::string folder;
};

// The text is a whole template file. The traced piece is searched for within the message, so it
// may be just its start or the part that names the reason; for accepted files it is not looked at.
struct ParseCase {
    const char* name;
    std::string text;
    bool accepted;
    const char* traced;  // a text the trace line holds when refused
};

// Keys are case-sensitive: if Name= or SIZE=0,0 were recognised, that case would be refused for an
// empty name or a zero width. An element line needs six tokens (kind, shape, four numbers), and
// runs of commas, semicolons, tabs and spaces separate them without giving empty tokens. The
// largest int is refused as a coordinate, as adding the width of 10 would overflow.
TEST_F(PageTemplateTest, FilesAreAcceptedOrRefusedWithATraceLine) {
    const std::string h = kHead;
    const ParseCase cases[] = {
        {"minimal", h, true, ""},
        {"unknown and wrongly cased keys ignored", h + "Name=\nSIZE=0,0\nextra=1\n", true, ""},
        {"several options in any order",
         h + "element=Photo Rect 0 0 10 10 Rgb 1 2 3 Fill Picture ornament.png\n", true, ""},
        {"separators in runs", h + "element=Text,,Rect ;0\t0,, 10 10\n", true, ""},
        {"wrong format value", "format=PG2\nname=a\nstyle=free\nsize=1,1\n", false, "format: PG2"},
        {"style neither word", "format=PG1\nname=a\nstyle=loose\nsize=1,1\n", false, "style: loose"},
        {"size with one number", "format=PG1\nname=a\nstyle=free\nsize=300\n", false, "size: 300"},
        {"size with three numbers", "format=PG1\nname=a\nstyle=free\nsize=1,2,3\n", false, "size: 1,2,3"},
        {"zero width", "format=PG1\nname=a\nstyle=free\nsize=0,10\n", false, "size: 0,10"},
        {"negative height", "format=PG1\nname=a\nstyle=free\nsize=10,-5\n", false, "size: 10,-5"},
        {"size without digits", "format=PG1\nname=a\nstyle=free\nsize=ab,cd\n", false, "size: ab,cd"},
        {"colour with four numbers", h + "color=1,2,3,4\n", false, "color: 1,2,3,4"},
        {"no format", "name=a\nstyle=free\nsize=1,1\n", false, "the format is missing"},
        {"empty name", "format=PG1\nname=\nstyle=free\nsize=1,1\n", false, "the name is missing"},
        {"no style", "format=PG1\nname=a\nsize=1,1\n", false, "the style is missing"},
        {"no size", "format=PG1\nname=a\nstyle=free\n", false, "the size is missing"},
        {"five tokens", h + "element=Photo Rect 0 0 10\n", false, "bad element line: Photo Rect 0 0 10"},
        {"unknown kind", h + "element=Circle Rect 0 0 10 10\n", false, "bad element line: Circle"},
        {"unknown shape", h + "element=Photo Oval 0 0 10 10\n", false, "bad element line: Photo Oval"},
        {"unknown option", h + "element=Photo Rect 0 0 10 10 Glow\n", false, "bad element line"},
        {"corner without its arguments", h + "element=Photo Rect 0 0 10 10 Corner 5\n", false, "bad element"},
        {"colour without its arguments", h + "element=Text Rect 0 0 10 10 Rgb 1 2\n", false, "bad element"},
        {"picture without its name", h + "element=Photo Rect 0 0 10 10 Picture\n", false, "bad element"},
        {"missing picture", h + "element=Photo Rect 0 0 10 10 Picture gone.png\n", false,
         "picture not found: gone.png"},
        {"picture in another folder", h + "element=Photo Rect 0 0 10 10 Picture ../ornament.png\n", false,
         "picture name not allowed: ../ornament.png"},
        {"picture by an absolute path", h + "element=Photo Rect 0 0 10 10 Picture /etc/passwd\n", false,
         "picture name not allowed"},
        {"picture by a backslash path", h + "element=Photo Rect 0 0 10 10 Picture a\\\\b.png\n", false,
         "picture name not allowed"},
        {"element of zero width", h + "element=Fill Rect 0 0 0 10\n", false, "smaller than one unit"},
        {"element of negative height", h + "element=Text Rect 0 0 10 -1\n", false, "smaller than one unit"},
        {"flat parallelogram", h + "element=Photo Rect 0 0 10 0 Corner 20 0\n", false,
         "smaller than one unit"},
        {"coordinate beyond the bound", h + "element=Photo Rect 2147483647 0 10 10\n", false, "bad element"},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.name);
        Write("case.tpl", c.text);
        CPageTemplate t;
        // The return value and IsLoaded must agree, so a refused file cannot leave a template that
        // passes for loaded.
        EXPECT_EQ(c.accepted, t.Load("case.tpl"));
        EXPECT_EQ(c.accepted, t.IsLoaded());
        if (!c.accepted) {
            EXPECT_NE(std::string::npos, t.GetLastError().find(c.traced)) << t.GetLastError();
            // The trace line carries the full path, a colon and the same text that GetLastError
            // returns, so the message needs checking in detail just once.
            EXPECT_NE(std::string::npos, Trace().find(folder + "/case.tpl: " + t.GetLastError()));
        }
    }
}

// A file that cannot be opened takes the same way out as a malformed one: Load returns false and
// the trace names the file.
TEST_F(PageTemplateTest, AnUnreadableFileIsRefused) {
    CPageTemplate t;
    EXPECT_FALSE(t.Load("absent.tpl"));
    EXPECT_NE(std::string::npos, Trace().find("absent.tpl: the file cannot be read"));
}

// When a key is repeated the last value wins, so the name is Second and the size 300 x 200.
// Element lines add up instead and keep their order in the file, which is what the indexes below
// rely on.
TEST_F(PageTemplateTest, ValuesAndElementsAreRead) {
    Write("page.tpl",
          "format=PG1\nname=First\nname=Second\nstyle=fixed\nsize=10,20\nsize=300,200\n"
          "element=Photo Rect 10 20 30 40\n"
          "element=Photo Rect 1 2 3 4 Picture ornament.png Fill Rgb 256 -1 300\n"
          "element=Text Rect 5 6 7 8 Fill Rgb 10 20 30\n"
          "element=Fill Rect 0 0 300 5\n");
    CPageTemplate t;
    ASSERT_TRUE(t.Load("page.tpl"));
    EXPECT_EQ("page.tpl", t.GetFileName());
    EXPECT_EQ("Second", t.GetDisplayName());
    EXPECT_EQ(1, t.GetStyle());
    EXPECT_EQ(300, t.GetWidth());
    EXPECT_EQ(200, t.GetHeight());
    // Without a color line the page is white.
    EXPECT_EQ(0xFFFFFFu, t.GetBackground());
    ASSERT_EQ(4, t.GetElementCount());
    // The count is one past the last valid index; asking for it gives null, so callers can probe
    // without a range check of their own.
    EXPECT_EQ(nullptr, t.GetElement(4));

    // GetElement returns the base type. The dynamic cast gives null for another kind of element,
    // and the assertion after it stops the test before the pointer is used.
    auto* plain = dynamic_cast<CPhotoElement*>(t.GetElement(0));
    ASSERT_NE(nullptr, plain);
    EXPECT_FALSE(plain->IsParallelogram());
    EXPECT_FALSE(plain->HasFixedPicture());
    EXPECT_FALSE(plain->outerBorder);
    EXPECT_FALSE(plain->ownColor);
    EXPECT_EQ(0xFFFFFFu, plain->color);
    EXPECT_EQ((std::vector<int>{10, 20, 30, 40}),
              (std::vector<int>{plain->x, plain->y, plain->width, plain->height}));

    auto* decorated = dynamic_cast<CPhotoElement*>(t.GetElement(1));
    ASSERT_NE(nullptr, decorated);
    EXPECT_EQ("ornament.png", decorated->fixedPicture);
    // For a photo the word Fill sets outerBorder, while Rgb sets ownColor together with the
    // colour; the plain photo above has neither word and keeps both false and the colour white.
    EXPECT_TRUE(decorated->outerBorder);
    EXPECT_TRUE(decorated->ownColor);
    // 256 -> 0, -1 -> 255, 300 -> 44.
    EXPECT_EQ(PackTemplateColor(0, 255, 44), decorated->color);
    // The same colour written out to fix the byte order: red is in the lowest byte, so 0, 255, 44
    // becomes 2C FF 00 from the top.
    EXPECT_EQ(0x2CFF00u, decorated->color);

    EXPECT_EQ(kTextElementKind, t.GetElement(2)->GetKind());
    EXPECT_EQ(0x1E140Au, t.GetElement(2)->color);
    EXPECT_EQ(kColorElementKind, t.GetElement(3)->GetKind());
}

// A component keeps its low eight bits and is not clamped: 256 becomes 0, -1 becomes 255 and 511
// becomes 255. Text is read up to the first character that is not part of a number, so 1x counts
// as 1 and junk as 0. Unlike in a size, a zero is a valid value here, so such a line does not
// refuse the file.
TEST_F(PageTemplateTest, BackgroundColourWrapsToItsLowBits) {
    const struct {
        const char* value;
        COLORREF colour;
    } cases[] = {{"240,240,240", 0xF0F0F0},
                 {"256,0,0", 0x000000},
                 {"-1,0,0", 0x0000FF},
                 {"0,0,511", 0xFF0000},
                 {"1x,2,junk", 0x000201}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        Write("colour.tpl", std::string(kHead) + "color=" + c.value + "\n");
        CPageTemplate t;
        ASSERT_TRUE(t.Load("colour.tpl"));
        EXPECT_EQ(c.colour, t.GetBackground());
    }
}

// With Corner the four numbers are two corner points, not a position and a size, and Corner adds a
// third. The fourth is second + third - first: for (-10, 5), (20, 5), (-30, 45) it is (0, 45). The
// box then spans x from -30 to 20 and y from 5 to 45, giving 50 x 40. A zero or negative number in
// the second pair is therefore fine as long as the box has an extent both ways.
TEST_F(PageTemplateTest, AParallelogramTakesTheBoundingBoxOfItsFourCorners) {
    const struct {
        const char* corners;
        int x, y, w, h;
    } cases[] = {
        {"0 0 100 0 Corner 0 50", 0, 0, 100, 50},
        {"10 0 0 20 Corner 30 10", 0, 0, 30, 30},  // the fourth corner is (20, 30)
        {"150 0 300 150 Corner 0 150", 0, 0, 300, 300},
        {"-10 5 20 5 Corner -30 45", -30, 5, 50, 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.corners);
        Write("slant.tpl", std::string(kHead) + "element=Photo Rect " + c.corners + "\n");
        CPageTemplate t;
        ASSERT_TRUE(t.Load("slant.tpl"));
        // The cast is unchecked and holds because the file's single element line is a Photo.
        auto* e = static_cast<CPhotoElement*>(t.GetElement(0));
        EXPECT_TRUE(e->IsParallelogram());
        EXPECT_EQ((std::vector<int>{c.x, c.y, c.w, c.h}),
                  (std::vector<int>{e->x, e->y, e->width, e->height}));
    }
}

// The scale is the smaller of the two side ratios, but at most 1. A 100 x 50 page gets 42 / 100 =
// 0.42 and becomes 42 x 21; the 21 spare rows are halved to 10 above, rounding down, so it covers
// rows 10 to 31. A 20 x 10 page would fit at 2.1 but stays at 1, with 11 columns to its left and
// 16 rows above.
TEST_F(PageTemplateTest, TheThumbnailCentresThePageWithoutEnlargingIt) {
    const struct {
        int w, h;
        double scale;
        RECT page;
    } cases[] = {
        {100, 50, 0.42, {0, 10, 42, 31}},
        {50, 100, 0.42, {10, 0, 31, 42}},
        {20, 10, 1.0, {11, 16, 31, 26}},
        {42, 42, 1.0, {0, 0, 42, 42}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        Write("thumb.tpl", "format=PG1\nname=a\nstyle=free\nsize=" + std::to_string(c.w) + "," +
                               std::to_string(c.h) + "\ncolor=255,0,0\n");
        CPageTemplate t;
        ASSERT_TRUE(t.Load("thumb.tpl"));
        double scale = 0;
        RECT page{};
        ASSERT_TRUE(t.GetThumbnailPlacement(42, 42, &scale, &page));
        EXPECT_DOUBLE_EQ(c.scale, scale);
        // RECT has no comparison operator, so the edges are compared as vectors, which also print
        // their values on failure.
        EXPECT_EQ((std::vector<LONG>{c.page.left, c.page.top, c.page.right, c.page.bottom}),
                  (std::vector<LONG>{page.left, page.top, page.right, page.bottom}));
        // The bitmap has to be made before GetThumbnail is asked for it. Its page must lie where
        // GetThumbnailPlacement said, which the pixel checks below test with the returned
        // rectangle.
        t.MakeThumbnail(42, 42);
        const CImageBuffer& thumb = t.GetThumbnail();
        ASSERT_EQ(42, thumb.GetWidth());
        ASSERT_EQ(42, thumb.GetHeight());
        // The red page inside, white around it.
        EXPECT_EQ(0xFFFF0000u, thumb.GetPixel((page.left + page.right) / 2, (page.top + page.bottom) / 2));
        // Looks at the row just above the page in the middle column, which catches a page drawn
        // one pixel too high. A page that starts at row 0 has no such row, and the index would be
        // -1.
        if (page.top > 0) {
            EXPECT_EQ(0xFFFFFFFFu, thumb.GetPixel(21, page.top - 1));
        }
        if (page.left > 0) {
            EXPECT_EQ(0xFFFFFFFFu, thumb.GetPixel(page.left - 1, 21));
        }
    }
}

// The check works on the text of the name alone, so it needs no fixture and no files. Two dots in
// a row are refused wherever they stand, even in a..b.png, which would not leave the folder. Both
// kinds of slash are refused on whatever platform the test runs, and so is an empty name.
TEST(PageTemplateNames, PictureNamesMustStayInTheTemplateFolder) {
    const struct {
        const char* name;
        bool safe;
    } cases[] = {{"star.png", true},  {"a..b.png", false},        {"..", false}, {"sub/star.png", false},
                 {"/abs.png", false}, {"back\\slash.png", false}, {"", false}};
    for (const auto& c : cases)
        EXPECT_EQ(c.safe, IsSafeTemplatePictureName(c.name)) << c.name;
}

}  // namespace
