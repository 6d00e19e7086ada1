// CFrameCatalog: reading the frames folder (bad frames left out), the look-ups by name, the frame geometry as
// properties, the drawn styles, and the program's own frames.
#include "FrameCatalogFixture.h"

#include "common/Paths.h"
#include "platform/draw/Gdiplus.h"

#include <QPainter>

#include <cmath>
#include <set>

namespace {

// Checks frames from their description files up to drawn pixels. Tests on the fixture write small
// frames and captions into a temporary program folder, then ask for the catalogue; since that call
// also writes the language file, frames have to be added first. The geometry and render tests skip
// the disk and set up single items by hand, comparing the size calculations with each other and
// sampling pixels where frame, photo and background must show. The last fixture test turns to the
// program's real frames and also paints them onto one sheet.
class FrameCatalogTest : public FrameCatalogFixture {};

// Eleven files go in and four entries come out: the no-frame entry plus amber, oval and zigzag.
// Each rejected file has a single defect, so a wrong count points to one rule.
TEST_F(FrameCatalogTest, ListsReadableFramesByNameAfterTheNoFrameEntry) {
    AddBorderFrame("zigzag", "Zigzag");
    AddBorderFrame("amber", "Amber");
    AddFrame("no-caption", "", "", EdgePicture(12, 4, kEdge));
    // AddFrame writes a caption key in any case, so the description is overwritten here without
    // one. The valid picture stays, leaving the caption as the only thing wrong.
    home.Write("program/frames/no-caption.frame", "style=border\ninsets=4,4,4,4\n");
    // An empty buffer makes AddFrame skip the image file, so the description refers to a picture
    // that is not there.
    AddFrame("no-picture", "Lost", "style=overlay\ninsets=2,2,2,2\n", CImageBuffer());
    // Left and right insets of 6 use up the whole 12-pixel width and leave no middle for the
    // photo.
    AddFrame("too-wide", "Wide", "style=border\ninsets=6,1,6,1\n", EdgePicture(12, 4, kEdge));
    AddFrame("no-insets", "Bare", "style=overlay\n", EdgePicture(12, 4, kEdge));
    AddFrame("oval", "Oval", "style=mask\n", EdgePicture(8, 2, 0xFFFFFFFF));  // masks need no insets
    AddFrame("bad-style", "Typo", "style=ovrelay\ninsets=2,2,2,2\n", EdgePicture(12, 4, kEdge));
    AddBorderFrame(" spaced", "Spaced");  // trimmed from the favourites file, it would never come back
    AddBorderFrame("two\nlines", "Two lines");
    home.Write("program/frames/notes.txt", "not a frame");

    CFrameCatalog& catalog = Catalog();
    // Must stop the test on a wrong count, because the entries below are used without a null
    // check.
    ASSERT_EQ(catalog.GetCount(), 4);
    const CFrameCatalogItem* none = catalog.GetItem(0);
    EXPECT_EQ(none->kind, CFrameCatalogItem::NoFrame);
    EXPECT_EQ(none->caption, "No frame");
    // Sorted by name, not in the order written: zigzag was added first and comes last.
    const char* expected[] = {"amber", "oval", "zigzag"};
    for (int i = 1; i < 4; ++i) {
        const CFrameCatalogItem* item = catalog.GetItem(i);
        EXPECT_EQ(item->path, expected[i - 1]);
        EXPECT_EQ(item->kind, CFrameCatalogItem::Frame) << "checked whole when listed";
        EXPECT_EQ(item->picture.GetWidth(), CFrameCatalog::kSampleSize);
    }
    EXPECT_EQ(catalog.GetItem(2)->style, CFrameCatalogItem::Mask);
    // With four entries the valid indexes are 0 to 3, so 4 is the first one past the end; both
    // sides give null instead of failing.
    EXPECT_EQ(catalog.GetItem(4), nullptr);
    EXPECT_EQ(catalog.GetItem(-1), nullptr);
    // Preparing an entry that is ready succeeds again, while the no-frame entry has nothing to
    // prepare.
    EXPECT_TRUE(catalog.GetItem(1)->Prepare());
    EXPECT_FALSE(catalog.GetItem(0)->Prepare());
}

// Index 0 is both the no-frame entry and the answer for an unknown name, so a caller cannot tell
// the two apart by index. Case, extension and folder all count: "Wood", "wood.frame" and
// "frames/wood" are unknown although "wood" exists.
TEST_F(FrameCatalogTest, LooksNamesUpExactly) {
    AddBorderFrame("amber", "Amber");
    AddBorderFrame("wood", "Wood");
    CFrameCatalog& catalog = Catalog();
    const struct {
        const char* name;
        int index;
        const char* display;
    } cases[] = {{"amber", 1, "Amber"}, {"wood", 2, "Wood"},    {"Wood", 0, ""},      {"wood.frame", 0, ""},
                 {"", 0, ""},           {"frames/wood", 0, ""}, {"/no-frame/", 0, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(catalog.FindByName(c.name), c.index);
        EXPECT_EQ(catalog.GetDisplayName(c.name), c.display);
    }
    // The picker hands the file-name part of a path: for catalogue names it is the name itself.
    EXPECT_EQ(catalog.FindByName(GetFileNamePart(catalog.GetItem(2)->GetPath())), 2);
}

// The frames folder is made only by AddFrame, which is not called here, so the catalogue meets a
// program folder holding nothing but the language file.
TEST_F(FrameCatalogTest, MissingFolderGivesOnlyTheNoFrameEntry) {
    CFrameCatalog& catalog = Catalog();
    EXPECT_EQ(catalog.GetCount(), 1);
    EXPECT_EQ(catalog.FindByName("wood"), 0);
}

// A border frame with edges of 10 at a framed picture of 100 on its shorter side.
CFrameCatalogItem BorderItem(int style = CFrameCatalogItem::Border) {
    CFrameCatalogItem item;
    item.style = style;
    // The RECT holds four edge widths, not corners. The bottom edge is twice the others, so a
    // mix-up of sides shows in the results.
    item.insets = RECT{10, 10, 10, 20};
    item.reference = 100;
    item.framePicture = CImageBuffer(40, 40);
    // Marks the item as ready by hand, so geometry and rendering work without a call to Prepare.
    item.kind = CFrameCatalogItem::Frame;
    return item;
}

// Output size and insets must be exact inverses, though the edges depend on the framed size, not
// the photo. For 80 x 80 at scale 100 the output is 100 x 110: the shorter side 100 gives edges of
// 10, 10, 10 and 20, and taking them off leaves 80 x 80 again.
TEST(FrameGeometryTest, BorderOutputLeavesThePhotoAreaThePhotoSize) {
    const CFrameCatalogItem item = BorderItem();
    const struct {
        int w, h, scale;
    } cases[] = {{80, 80, 100},    {640, 480, 100}, {480, 640, 150},
                 {3000, 2000, 50}, {1, 1, 100},     {7, 900, 200}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " at " + std::to_string(c.scale));
        const SIZE out = item.GetOutputSize(c.w, c.h, 0, c.scale);
        const RECT e = item.GetInsets(out.cx, out.cy, 1, c.scale);
        EXPECT_EQ(out.cx - e.left - e.right, c.w);
        EXPECT_EQ(out.cy - e.top - e.bottom, c.h);
        // Equality is allowed because on tiny pictures such as 1 x 1 both edges can round to the
        // same number.
        EXPECT_GE(e.bottom, e.top);
    }
}

TEST(FrameGeometryTest, EdgesFollowThePictureAndTheScale) {
    const CFrameCatalogItem item = BorderItem();
    // The edge is inset times shorter side over reference, times the scale in percent. At 200 x
    // 200 and scale 200 that is 10 x 200 / 100 x 2 = 40.
    EXPECT_EQ(item.GetInsets(100, 100, 1, 100).left, 10);
    EXPECT_EQ(item.GetInsets(400, 200, 1, 100).left, 20) << "shorter side 200";
    EXPECT_EQ(item.GetInsets(200, 200, 1, 200).left, 40);
    EXPECT_EQ(item.GetInsets(200, 200, 1, 50).left, 10);
    // Edges never eat the picture: at most 45 % of a side.
    const RECT huge = item.GetInsets(100, 100, 1, 2000);
    // Uncapped, scale 2000 would give edges of 200 on a side of 100; the cap leaves at most 45
    // each, 90 together.
    EXPECT_LE(huge.left + huge.right, 90);
}

TEST(FrameGeometryTest, StylesThatLieOverThePhotoKeepItsSize) {
    for (int style : {CFrameCatalogItem::Overlay, CFrameCatalogItem::Mask, CFrameCatalogItem::Picture,
                      CFrameCatalogItem::OverlayTiled}) {
        SCOPED_TRACE(style);
        const CFrameCatalogItem item = BorderItem(style);
        // A scale other than 100 is used on purpose: these styles must ignore it, both for the
        // output size and for the insets, which are all zero.
        const SIZE out = item.GetOutputSize(640, 480, 0, 150);
        EXPECT_EQ(out.cx, 640);
        EXPECT_EQ(out.cy, 480);
        const RECT e = item.GetInsets(640, 480, 1, 150);
        EXPECT_EQ(e.left + e.top + e.right + e.bottom, 0);
        // With no edges to allow for, only the 4:3 shape counts: a width of 320 and a height of
        // 240 describe the same picture.
        EXPECT_EQ(item.SizeForWidth(640, 480, 320, 1, 100).cx, 320);
        EXPECT_EQ(item.SizeForHeight(640, 480, 240, 1, 100).cx, 320);
    }
    EXPECT_TRUE(BorderItem(CFrameCatalogItem::BorderTiled).IsScalable());
    EXPECT_FALSE(BorderItem(CFrameCatalogItem::Mask).IsScalable());
}

// Fitting is not enough, the result must also be the largest. For 100 x 100 with target 30 the
// photo is 24 wide: edges of 3 on each side make exactly 30, while a photo of 25 would go past it.
TEST(FrameGeometryTest, SizeForWidthGivesTheLargestPhotoThatFits) {
    const CFrameCatalogItem item = BorderItem();
    const struct {
        int w, h, target, scale;
    } cases[] = {{640, 480, 800, 100}, {480, 640, 1024, 100}, {3000, 2000, 500, 200}, {100, 100, 30, 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        const SIZE byWidth = item.SizeForWidth(c.w, c.h, c.target, 1, c.scale);
        EXPECT_LE(item.GetOutputSize(byWidth.cx, byWidth.cy, 0, c.scale).cx, c.target);
        // Tries a photo one pixel wider, with its height in proportion because the edges depend on
        // both sides. It must overshoot the target.
        const int next = byWidth.cx + 1;
        EXPECT_GT(
            item.GetOutputSize(next, static_cast<int>(std::lround(double(next) * c.h / c.w)), 0, c.scale).cx,
            c.target);
        // Sizes are whole pixels, so the shape can only be kept approximately.
        EXPECT_NEAR(double(byWidth.cy) / byWidth.cx, double(c.h) / c.w, 0.02);

        // For the height only the fit is checked, not that the next size up would be too tall.
        const SIZE byHeight = item.SizeForHeight(c.w, c.h, c.target, 1, c.scale);
        EXPECT_LE(item.GetOutputSize(byHeight.cx, byHeight.cy, 0, c.scale).cy, c.target);
    }
}

// Renders a 40 x 40 blue photo with a fixture frame of each style and looks at a corner and the middle.
TEST(FrameRenderTest, EachStyleDrawsWhereItShould) {
    CImageBuffer photo(40, 40);
    photo.Fill(0xFF0000FF);
    CImageBuffer edge(12, 12);
    // The edge is 4 pixels wide, leaving a clear middle of 4 x 4 through which the photo must
    // show.
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            edge.SetPixel(x, y, (x < 4 || y < 4 || x >= 8 || y >= 8) ? 0xFFFF0000 : 0);
    // The mask: opaque in a band down the middle only.
    CImageBuffer band(10, 10);
    // The colour is white everywhere and only the alpha differs, so a mask read by brightness
    // instead of opacity would show the photo in the wrong places.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            band.SetPixel(x, y, x >= 3 && x < 7 ? 0xFFFFFFFF : 0x00FFFFFF);

    // Strength 0 means different things by style: a border keeps its size of 50 and turns white,
    // whereas a mask stops hiding and the whole photo shows.
    const struct {
        int style;
        const CImageBuffer* picture;
        int strength;
        int expectedWidth;
        std::uint32_t corner, centre, leftMiddle;
    } cases[] = {
        {CFrameCatalogItem::Border, &edge, 100, 50, 0xFFFF0000, 0xFF0000FF, 0xFFFF0000},
        {CFrameCatalogItem::Border, &edge, 0, 50, 0xFFFFFFFF, 0xFF0000FF, 0xFFFFFFFF},
        {CFrameCatalogItem::BorderTiled, &edge, 100, 50, 0xFFFF0000, 0xFF0000FF, 0xFFFF0000},
        {CFrameCatalogItem::Overlay, &edge, 100, 40, 0xFFFF0000, 0xFF0000FF, 0xFFFF0000},
        {CFrameCatalogItem::Picture, &edge, 100, 40, 0xFFFF0000, 0xFF0000FF, 0xFFFF0000},
        {CFrameCatalogItem::Mask, &band, 100, 40, 0xFFFFFFFF, 0xFF0000FF, 0xFFFFFFFF},
        {CFrameCatalogItem::Mask, &band, 0, 40, 0xFF0000FF, 0xFF0000FF, 0xFF0000FF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("style " + std::to_string(c.style) + " strength " + std::to_string(c.strength));
        CFrameCatalogItem item;
        item.style = c.style;
        item.insets = RECT{4, 4, 4, 4};
        // Insets of 4 on a reference of 40 are a tenth of the shorter side. A 40-pixel photo
        // therefore needs an output of 50, with edges of 5, which is the width the border rows
        // expect.
        item.reference = 40;
        item.framePicture = *c.picture;
        ASSERT_TRUE(item.Prepare());
        const SIZE size = item.GetOutputSize(40, 40, 0, 100);
        EXPECT_EQ(size.cx, c.expectedWidth);
        CImageBuffer out;
        ASSERT_TRUE(item.Render(photo, size.cx, size.cy, 100, c.strength, nullptr, out));
        ASSERT_EQ(out.GetWidth(), size.cx);
        EXPECT_EQ(out.GetPixel(1, 1), c.corner);
        EXPECT_EQ(out.GetPixel(size.cx / 2, size.cy / 2), c.centre);
        // The left middle tells the mask's vertical band from a centred spot or a band across: the
        // band reaches top and bottom but not the left side.
        EXPECT_EQ(out.GetPixel(1, size.cy / 2), c.leftMiddle);
    }
}

TEST(FrameRenderTest, EdgeMaskHidesThePhotoWhereItIsDark) {
    CFrameCatalogItem item;
    item.style = CFrameCatalogItem::Overlay;
    item.insets = RECT{1, 1, 1, 1};
    item.framePicture = CImageBuffer(4, 4);  // clear: only the mask shows
    ASSERT_TRUE(item.Prepare());
    CImageBuffer photo(20, 20);
    photo.Fill(0xFF00FF00);
    CImageBuffer mask(20, 20);
    // Black above and white below row 10. The samples at rows 2 and 17 stay well away from the
    // seam.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            mask.SetPixel(x, y, y < 10 ? 0xFF000000 : 0xFFFFFFFF);
    CImageBuffer out;
    ASSERT_TRUE(item.Render(photo, 20, 20, 100, 100, &mask, out));
    EXPECT_EQ(out.GetPixel(10, 2), 0xFFFFFFFFu);
    EXPECT_EQ(out.GetPixel(10, 17), 0xFF00FF00u);
}

// Render has to refuse an unprepared item, an empty photo and a zero width alike, each time
// leaving the output buffer invalid.
TEST(FrameRenderTest, RefusesWhatCannotBeDrawn) {
    CFrameCatalogItem listed = BorderItem();
    listed.kind = CFrameCatalogItem::Listed;
    CImageBuffer photo(10, 10), out;
    photo.Fill(0xFF000000);
    EXPECT_FALSE(listed.Render(photo, 20, 20, 100, 100, nullptr, out)) << "not prepared";
    const CFrameCatalogItem ready = BorderItem();
    EXPECT_FALSE(ready.Render(CImageBuffer(), 20, 20, 100, 100, nullptr, out));
    EXPECT_FALSE(ready.Render(photo, 0, 20, 100, 100, nullptr, out));
    EXPECT_FALSE(out.IsValid());
    CFrameCatalogItem badInsets = BorderItem();
    // Goes back to the listed state so that Prepare has insets to judge; left and right together
    // take all 40 columns of the picture.
    badInsets.kind = CFrameCatalogItem::Listed;
    badInsets.insets = RECT{20, 0, 20, 0};  // as wide as the 40-pixel picture
    EXPECT_FALSE(badInsets.Prepare());
}

TEST_F(FrameCatalogTest, ApplyFrameReplacesThePictureAndDrawOnASurfacePlacesIt) {
    AddBorderFrame("amber", "Amber");
    CFrameCatalog& catalog = Catalog();
    CImageBuffer picture(60, 40);
    picture.Fill(kPhoto);
    // The refused calls, the no-frame entry and an index past the end, must leave the picture at
    // its old size.
    EXPECT_FALSE(catalog.ApplyFrame(0, picture)) << "the no-frame entry";
    EXPECT_FALSE(catalog.ApplyFrame(5, picture));
    EXPECT_EQ(picture.GetWidth(), 60);
    ASSERT_TRUE(catalog.ApplyFrame(1, picture, 100));
    EXPECT_GT(picture.GetWidth(), 60);
    EXPECT_EQ(picture.GetPixel(0, 0), kEdge);
    EXPECT_EQ(picture.GetPixel(picture.GetWidth() / 2, picture.GetHeight() / 2), kPhoto);

    CImageBuffer photo(30, 30);
    photo.Fill(kPhoto);
    QImage surface(100, 100, QImage::Format_ARGB32);
    surface.fill(Qt::black);
    {
        // The inner block ends the drawing object before the surface is read back.
        Gdiplus::Graphics graphics(&surface);
        // The framed picture covers columns 20 to 69 and rows 30 to 79. Its edges are 4 % of 50,
        // so 2 pixels, which puts (21, 31) on the edge and (45, 55) in the photo.
        EXPECT_TRUE(catalog.GetItem(1)->Draw(50, 50, 1, &graphics, 20, 30, &photo, 100, nullptr));
    }
    EXPECT_EQ(surface.pixel(10, 10), 0xFF000000u) << "outside the rectangle";
    EXPECT_EQ(surface.pixel(21, 31), kEdge);
    EXPECT_EQ(surface.pixel(45, 55), kPhoto);
}

// The program's own frames: every one in resources/frames/ lists with a translated caption and frames a
// photo; the contact sheet is written for a person to look at.
TEST_F(FrameCatalogTest, TheProgramsFramesAllLoadAndDraw) {
    // Replaces the temporary program folder from SetUp, so the catalogue reads the built program's
    // frames and captions, while the expected names come from the source folder.
    platform::testing::SetExecutablePath(std::string(ORVENLY_BIN_DIR) + "/orvenly");
    std::set<std::string> files;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(ORVENLY_SOURCE_DIR) + "/resources/frames"))
        if (entry.path().extension() == ".frame")
            files.insert(entry.path().stem().string());
    // Guards against an empty or wrong folder, with which the loop below would check nothing and
    // still pass.
    ASSERT_GE(files.size(), 12u);

    CFrameCatalog* catalog = CFrameCatalog::GetInstance(true);
    ASSERT_EQ(catalog->GetCount(), static_cast<int>(files.size()) + 1)
        << "a frame did not load (see the trace)";
    const int cell = 200, columns = 4;
    // Rounds up, not counting the no-frame entry: 12 frames need 3 rows of 4, and a 13th starts a
    // fourth row.
    const int rows = (catalog->GetCount() - 1 + columns - 1) / columns;
    QImage sheet(cell * columns, cell * rows, QImage::Format_ARGB32);
    sheet.fill(0xFF808080);
    QPainter painter(&sheet);
    CImageBuffer photo(240, 160);
    // Red grows to the right and green downwards, so a photo that is flipped or shifted inside its
    // frame can be seen on the sheet.
    for (int y = 0; y < 160; ++y)
        for (int x = 0; x < 240; ++x)
            photo.SetPixel(x, y, 0xFF000000 | ((x * 255 / 240) << 16) | ((y * 255 / 160) << 8) | 0x80);
    for (int i = 1; i < catalog->GetCount(); ++i) {
        CFrameCatalogItem* item = catalog->GetItem(i);
        SCOPED_TRACE(item->path);
        EXPECT_TRUE(files.count(item->path));
        EXPECT_FALSE(item->caption.empty());
        // A caption missing from the language file comes back as a marker starting with "[["
        // rather than empty, so both cases are checked.
        EXPECT_FALSE(item->caption.starts_with("[[")) << "no caption text in en.lang";
        EXPECT_EQ(catalog->GetDisplayName(item->path), item->caption);
        // ApplyFrame replaces the picture it is given, so each frame gets a fresh copy of the
        // photo.
        CImageBuffer framed = photo;
        ASSERT_TRUE(catalog->ApplyFrame(i, framed, 100));
        const SIZE expected = item->GetOutputSize(240, 160, 0, 100);
        EXPECT_EQ(framed.GetWidth(), expected.cx);
        EXPECT_EQ(framed.GetHeight(), expected.cy);
        CImageBuffer small;
        framed.MakeThumbnail(cell - 10, cell - 10, small);
        // Entry 0 has no cell, hence i - 1: the fifth frame lands in column 0 of row 1.
        const int col = (i - 1) % columns, row = (i - 1) / columns;
        painter.drawImage(col * cell + 5, row * cell + 5, small.WrapAsQImage());
    }
    // Painting has to end before the image is saved. The folder is made first because saving an
    // image does not create it.
    painter.end();
    std::filesystem::create_directories(std::filesystem::path(ShotPath("frames")).parent_path());
    sheet.save(QString::fromStdString(ShotPath("frames")));
}

}  // namespace
