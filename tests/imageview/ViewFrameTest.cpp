// The view's frame: drawn into the rendered picture and on the screen as its style lays it, scaled by the
// frame size, cleared by the no-frame entry, and kept as a setting of the view rather than an edit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include <QColor>
#include <QImage>

#include "controls/FrameCatalog.h"
#include "imageview/ImageView.h"
#include "platform/window/Dialog.h"
#include "platform/window/Testing.h"

namespace {

// The dialog template and the data exchange must use the same id, or the view member would not be
// tied to its window.
constexpr int kViewId = 1500;
constexpr std::uint32_t kRing = 0xFFFF0000;
constexpr std::uint32_t kWhite = 0xFFFFFFFF;
constexpr std::uint32_t kGreen = 0xFF00C000;

// Each pixel tells where it is: red = x, green = y (both modulo 256), blue 200.
CImageBuffer Positions(int width, int height) {
    // The constant blue of 200 keeps the photo clearly apart from the red, green and white that
    // the frames produce, whatever the position.
    CImageBuffer picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.SetPixel(x, y, 0xFF0000C8u | std::uint32_t(x & 255) << 16 | std::uint32_t(y & 255) << 8);
    return picture;
}

// A frame of `style` drawn by hand: nine-piece styles get a 30 x 30 picture with a 10-pixel red ring and a
// clear centre; the mask is clear on its left half and opaque on its right; the picture style is green on
// its top half and clear below. The edges are drawn at their own width on a 100-pixel shorter side.
std::unique_ptr<CFrameCatalogItem> MakeFrame(int style) {
    auto item = std::make_unique<CFrameCatalogItem>();
    // The kind marks the item as ready to draw. SetFrame turns down a Listed item even when its
    // picture is filled in.
    item->kind = CFrameCatalogItem::Frame;
    item->style = style;
    item->path = "test-frame";
    // The reference and the insets belong together: 10 of 100 makes each edge a tenth of the
    // framed picture's shorter side.
    item->reference = 100;
    item->insets = RECT{10, 10, 10, 10};
    CImageBuffer& art = item->framePicture;
    // The mask's alpha says where the photo shows. The opaque right half lets it through, and the
    // clear left half comes out white when rendered.
    if (style == CFrameCatalogItem::Mask) {
        art.Create(20, 10);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 20; ++x)
                art.SetPixel(x, y, x < 10 ? 0x00000000 : 0xFF000000);
    } else if (style == CFrameCatalogItem::Picture) {
        // Stretched over a 100 x 60 photo, the 5 green rows of 10 cover rows 0 to 29, and the
        // photo shows through below.
        art.Create(10, 10);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x)
                art.SetPixel(x, y, y < 5 ? kGreen : 0x00000000);
    } else {
        art.Create(30, 30);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 30; ++x) {
                const bool centre = x >= 10 && x < 20 && y >= 10 && y < 20;
                art.SetPixel(x, y, centre ? 0x00000000 : kRing);
            }
    }
    return item;
}

// Compares red, green and blue and ignores alpha. Neighbouring photo pixels differ by one level,
// so the default tolerance also accepts a position up to 8 pixels off. Checks that need the exact
// place compare with equality instead.
bool Near(std::uint32_t a, std::uint32_t b, int tolerance = 8) {
    for (int shift : {16, 8, 0})
        if (std::abs(int((a >> shift) & 255) - int((b >> shift) & 255)) > tolerance)
            return false;
    return true;
}

std::string Hex(std::uint32_t v) {
    char text[16];
    std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(v));
    return text;
}

// The width of the red ring on the middle row, from the left edge.
int RingWidth(const CImageBuffer& picture) {
    // Counts red pixels until the first other colour. The photo's blue of 200 ends the count, and
    // a row that is red throughout returns the full width.
    const int y = picture.GetHeight() / 2;
    int x = 0;
    while (x < picture.GetWidth() && Near(picture.GetPixel(x, y), kRing))
        ++x;
    return x;
}

class ViewFrameTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { wintest::EnsureApplication(); }
    // The renderer has to be there before SetFrame, because a view without one accepts no frame.
    void SetUp() override { view.SetFrameRenderer(&GetViewFrameRenderer()); }
    void Open(int width, int height) {
        CImageBuffer photo = Positions(width, height);
        ASSERT_TRUE(view.OpenDocument("", 0, 0, &photo, 0, 0, 0));
    }
    // Gives the picture as it would be output, with the frame, while GetImage keeps returning the
    // bare photo.
    CImageBuffer Rendered() {
        CImageBuffer out;
        EXPECT_TRUE(view.RenderToImage(out, 0, -1));
        return out;
    }
    CImageView view;
};

TEST_F(ViewFrameTest, EachStyleFramesTheRenderedPictureItsOwnWay) {
    // For styles that grow, an edge w satisfies w = (60 + 2w) / 10, which is 7.5 and is taken as
    // 7. The photo then starts at (7, 7), so the probe at (57, 37) must show photo pixel (50, 30).
    // The other styles draw over the photo, and the coordinates stay the same.
    struct Case {
        const char* name;
        int style;
        bool grows;
        // A point of the rendered picture and what it shows: a colour, or the photo pixel (px, py).
        struct Probe {
            int x, y;
            std::uint32_t colour;  // 0: the photo at (px, py)
            int px, py;
        } probes[3];
    };
    // The photo is 100 x 60; a border at 100 % takes 7 pixels a side (a tenth of the framed 74-pixel height).
    const Case cases[] = {
        {"border",
         CFrameCatalogItem::Border,
         true,
         {{0, 0, kRing, 0, 0}, {3, 37, kRing, 0, 0}, {57, 37, 0, 50, 30}}},
        {"border-tiled",
         CFrameCatalogItem::BorderTiled,
         true,
         {{0, 0, kRing, 0, 0}, {7, 7, 0, 0, 0}, {57, 37, 0, 50, 30}}},
        {"overlay",
         CFrameCatalogItem::Overlay,
         false,
         {{0, 0, kRing, 0, 0}, {3, 30, kRing, 0, 0}, {50, 30, 0, 50, 30}}},
        {"mask stretched",
         CFrameCatalogItem::Mask,
         false,
         {{10, 30, kWhite, 0, 0}, {40, 5, kWhite, 0, 0}, {80, 30, 0, 80, 30}}},
        {"picture stretched",
         CFrameCatalogItem::Picture,
         false,
         {{50, 5, kGreen, 0, 0}, {95, 25, kGreen, 0, 0}, {50, 45, 0, 50, 45}}},
    };
    // A second copy to compare with, since opening the document takes over the buffer passed in.
    const CImageBuffer photo = Positions(100, 60);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The view keeps a plain pointer to the item, so the item must live for as long as it is
        // set.
        const auto frame = MakeFrame(c.style);
        Open(100, 60);
        view.SetFrame(frame.get());
        ASSERT_EQ(view.frame, frame.get());
        const CImageBuffer out = Rendered();
        if (c.grows) {
            EXPECT_EQ(out.GetWidth(), 114);
            EXPECT_EQ(out.GetHeight(), 74);
        } else {
            EXPECT_EQ(out.GetWidth(), 100);
            EXPECT_EQ(out.GetHeight(), 60);
        }
        CSize framed;
        // The framed size is worked out without rendering and must agree with what rendering
        // gives.
        ASSERT_TRUE(view.GetFramedSize(framed));
        EXPECT_EQ(framed, CSize(out.GetWidth(), out.GetHeight()));
        for (const auto& p : c.probes) {
            const std::uint32_t want = p.colour ? p.colour : photo.GetPixel(p.px, p.py);
            EXPECT_TRUE(Near(out.GetPixel(p.x, p.y), want))
                << "at " << p.x << "," << p.y << ": " << Hex(out.GetPixel(p.x, p.y)) << " wanted "
                << Hex(want);
        }
        // Takes the frame off before the item is destroyed at the end of the turn. Otherwise the
        // next Open would meet a pointer to a deleted frame, because opening a document keeps the
        // frame.
        view.SetFrame(nullptr);
    }
}

TEST_F(ViewFrameTest, TheFrameSizeScalesTheEdgesOfScalableStylesWithinItsRange) {
    const auto border = MakeFrame(CFrameCatalogItem::Border);
    Open(100, 60);
    view.SetFrame(border.get());
    const CImageBuffer normal = Rendered();
    view.SetFrameSize(200);
    const CImageBuffer large = Rendered();
    view.SetFrameSize(50);
    const CImageBuffer small = Rendered();
    EXPECT_EQ(RingWidth(normal), 7);
    // The edges are a share of the framed size, which they enlarge themselves. At 200 % an edge
    // solves w = 0.2 (60 + 2w), giving 20, which is more than twice 7. At 50 % the same sum gives
    // about 3.3.
    EXPECT_GT(RingWidth(large), 2 * RingWidth(normal)) << "the framed picture grows with its edges";
    EXPECT_LT(RingWidth(small), RingWidth(normal));
    EXPECT_GT(large.GetWidth(), normal.GetWidth());
    EXPECT_LT(small.GetWidth(), normal.GetWidth());
    // The photo keeps its pixels inside whatever edges it gets.
    EXPECT_EQ(large.GetPixel(RingWidth(large) + 50, large.GetHeight() / 2),
              Positions(100, 60).GetPixel(50, 30));

    // Sizes out of range are brought to the nearest limit and not ignored.
    view.SetFrameSize(1000);
    EXPECT_EQ(view.frameSize, CImageView::kMaxFrameSize);
    view.SetFrameSize(0);
    EXPECT_EQ(view.frameSize, CImageView::kMinFrameSize);
}

TEST_F(ViewFrameTest, TheNoFrameEntryAnUnreadyItemOrNoRendererLeaveNoFrame) {
    const auto border = MakeFrame(CFrameCatalogItem::Border);
    CFrameCatalogItem none;
    none.kind = CFrameCatalogItem::NoFrame;
    // This item has complete artwork and differs from a usable frame in its kind alone, so the
    // kind must be what turns it down.
    auto listed = MakeFrame(CFrameCatalogItem::Border);
    listed->kind = CFrameCatalogItem::Listed;
    Open(100, 60);
    const CFrameCatalogItem* const items[] = {&none, listed.get(), nullptr};
    for (const CFrameCatalogItem* item : items) {
        // A valid frame is set first, so the null afterwards shows that the call removed it.
        view.SetFrame(border.get());
        ASSERT_EQ(view.frame, border.get());
        view.SetFrame(item);
        EXPECT_EQ(view.frame, nullptr);
        const CImageBuffer out = Rendered();
        EXPECT_EQ(out.GetWidth(), 100);
        EXPECT_EQ(out.GetPixel(0, 0), Positions(100, 60).GetPixel(0, 0));
    }
    view.SetFrame(border.get());
    // Taking the renderer away also drops the current frame, and a frame set afterwards does not
    // take hold.
    view.SetFrameRenderer(nullptr);
    EXPECT_EQ(view.frame, nullptr);
    view.SetFrame(border.get());
    EXPECT_EQ(view.frame, nullptr) << "without the catalogue's drawing the view cannot tell a frame";
}

TEST_F(ViewFrameTest, AFrameIsASettingThatCountsAsAChangeUntilSaved) {
    const auto border = MakeFrame(CFrameCatalogItem::Border);
    Open(100, 60);
    view.SetFrame(border.get());
    EXPECT_TRUE(view.IsModified());
    EXPECT_TRUE(view.CanSave());
    EXPECT_FALSE(view.CanUndo()) << "no undo step";
    EXPECT_EQ(view.GetImage().GetWidth(), 100) << "the picture keeps its pixels";
    view.SetFrame(nullptr);
    // Removing the frame makes the document unmodified again, so the view compares the frame with
    // the saved state and does not just remember that something was set.
    EXPECT_FALSE(view.IsModified()) << "back to the document as opened";

    // An edit's undo leaves the frame; a save takes the frame into the file and the document is saved.
    view.SetFrame(border.get());
    // Any edit would do here. It supplies an undo step while a frame is set, to show that Undo
    // restores the pixels and leaves the setting alone.
    view.FlipA();
    view.Undo(0);
    EXPECT_EQ(view.frame, border.get());
    std::string folder = (std::filesystem::temp_directory_path() / "orvenly-viewframe-XXXXXX").string();
    ASSERT_NE(::mkdtemp(folder.data()), nullptr);
    const std::string path = folder + "/framed.png";
    ASSERT_TRUE(view.SaveAs(path, false, 0xFFFFFFFF, true, false, -1));
    // Saving makes the current frame part of the saved state, so the same frame no longer counts
    // as a change.
    EXPECT_FALSE(view.IsModified());
    view.SetFrameSize(150);
    EXPECT_TRUE(view.IsModified()) << "a new frame size is a change of a framed document";
    CImageBuffer written;
    // The file was written before the size went to 150, so it has the 7-pixel edges: 100 + 14 by
    // 60 + 14.
    ASSERT_TRUE(written.LoadFromFile(path, nullptr, 1));
    EXPECT_EQ(written.GetWidth(), 114);
    EXPECT_EQ(written.GetHeight(), 74);

    // The frame stays for the next document, which opens unmodified.
    Open(40, 40);
    // The next document opens with the frame already set, and that combination is its unmodified
    // starting point.
    EXPECT_EQ(view.frame, border.get());
    EXPECT_FALSE(view.IsModified());
    std::filesystem::remove_all(folder);
}

TEST_F(ViewFrameTest, ASelectionIsRenderedWithoutTheFrame) {
    const auto border = MakeFrame(CFrameCatalogItem::Border);
    Open(100, 60);
    view.SetFrame(border.get());
    // The selection frame made here covers the whole picture, as the size below shows. A border
    // included by mistake would give 114 x 74.
    view.SelectionCommand2();
    ASSERT_TRUE(view.HasSelectionFrame());
    CImageBuffer selection;
    ASSERT_TRUE(view.RenderSelection(selection));
    EXPECT_EQ(selection.GetWidth(), 100);
    EXPECT_EQ(selection.GetHeight(), 60);
    EXPECT_EQ(selection.GetPixel(0, 0), Positions(100, 60).GetPixel(0, 0));
}

// ---- On the screen ---------------------------------------------------------------------------------------

class ViewDlg : public CDialog {
public:
    ViewDlg() : CDialog(kTemplate) {}
    // Ties the view member to the child window created from the template, so the tests drive a
    // real window through it.
    void DoDataExchange(CDataExchange* dx) override { DDX_Control(dx, kViewId, view); }
    CImageView view;
    inline static const DialogTemplate kTemplate{
        .id = 0x7B31,
        .style = WS_POPUP | WS_CAPTION | WS_VISIBLE,
        .caption = "framed view",
        .cx = 300,
        .cy = 220,
        .controls = {{CImageView::kClassName, kViewId, "", 0, 0, 200, 150, WS_TABSTOP}},
    };
};

// Runs the view inside a real dialog, so layout and painting take their normal course and the
// drawn pixels can be read back. The dialog is destroyed and the remaining messages are handled
// before the fixture goes away.
class ViewFrameScreenTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { wintest::EnsureApplication(); }
    void SetUp() override {
        ASSERT_TRUE(dialog.Create(ViewDlg::kTemplate.id, nullptr));
        // Template sizes are in dialog units, which depend on the font. Moving the view fixes it
        // at 400 x 300 pixels, so the zoom does not vary with the font.
        view.MoveWindow(0, 0, 400, 300);
        view.SetFrameRenderer(&GetViewFrameRenderer());
        wintest::RunUntilIdle();
    }
    void TearDown() override {
        dialog.DestroyWindow();
        wintest::RunUntilIdle();
    }
    std::uint32_t ScreenAt(int x, int y) {
        // Painting is normally put off until messages are handled. This forces it now, so the
        // backing image shows the latest frame and zoom.
        view.UpdateWindow();
        return view.BackingImage().pixel(x, y);
    }
    // The screen against the rendered picture, point for point over the framed picture's place: the edges,
    // corners and the middle of the photo.
    void ExpectScreenShowsTheRenderedPicture(const char* what) {
        SCOPED_TRACE(what);
        CImageBuffer rendered;
        ASSERT_TRUE(view.RenderToImage(rendered, 0, -1));
        const double f = view.zoomFactor;
        // Edges are equal on opposite sides, so half the growth is one edge. For styles that do
        // not grow it is 0.
        const double marginX = (rendered.GetWidth() - view.GetImage().GetWidth()) / 2.0;
        const double marginY = (rendered.GetHeight() - view.GetImage().GetHeight()) / 2.0;
        // The transform's origin is the place of the photo's own (0, 0). The framed picture begins
        // one edge further left and up, and that edge is scaled by the zoom as well.
        const double left = view.Transform().originX - marginX * f;
        const double top = view.Transform().originY - marginY * f;
        RECT client;
        view.GetClientRect(&client);
        for (double u : {0.02, 0.25, 0.5, 0.75, 0.98}) {
            for (double v : {0.02, 0.5, 0.98}) {
                const int rx = int(u * rendered.GetWidth()), ry = int(v * rendered.GetHeight());
                // Half a pixel is added to aim at the middle of the picture pixel. Rounding down
                // matters for points left of or above the window: -0.3 becomes -1 and is skipped,
                // where a plain cast would give 0 and compare the wrong pixel.
                const int sx = int(std::floor(left + (rx + 0.5) * f)),
                          sy = int(std::floor(top + (ry + 0.5) * f));
                if (sx < 0 || sy < 0 || sx >= client.right || sy >= client.bottom)
                    continue;
                // The wide tolerance allows for scaled drawing, where one screen pixel can blend
                // several picture pixels.
                EXPECT_TRUE(Near(ScreenAt(sx, sy), rendered.GetPixel(rx, ry), 40))
                    << "rendered " << rx << "," << ry << " " << Hex(rendered.GetPixel(rx, ry)) << ", screen "
                    << sx << "," << sy << " " << Hex(ScreenAt(sx, sy));
            }
        }
    }

    ViewDlg dialog;
    // Declared after the dialog because it refers to the dialog's member.
    CImageView& view = dialog.view;
};

TEST_F(ViewFrameScreenTest, TheScreenShowsTheFramedPictureAtEveryZoom) {
    // Each style is checked at three scales: fitted as opened, at actual size and enlarged. At the
    // larger two the framed picture exceeds the window, so the comparison covers the part in
    // sight.
    for (int style : {CFrameCatalogItem::Border, CFrameCatalogItem::Overlay, CFrameCatalogItem::Mask,
                      CFrameCatalogItem::Picture}) {
        SCOPED_TRACE(style);
        const auto frame = MakeFrame(style);
        CImageBuffer photo = Positions(800, 500);
        ASSERT_TRUE(view.OpenDocument("", 0, 0, &photo, 0, 0, 0));
        view.SetFrame(frame.get());
        ExpectScreenShowsTheRenderedPicture("fit");
        view.SetZoomPreset2();
        ExpectScreenShowsTheRenderedPicture("actual pixels, top left");
        view.SetZoomLevel(4.0f);
        ExpectScreenShowsTheRenderedPicture("400 %");
        // Removes the frame while the item still exists, as it ends with this turn.
        view.SetFrame(nullptr);
    }
}

TEST_F(ViewFrameScreenTest, FittingMakesRoomForABorderAndThePictureKeepsItsCoordinates) {
    const auto border = MakeFrame(CFrameCatalogItem::Border);
    CImageBuffer photo = Positions(800, 500);
    ASSERT_TRUE(view.OpenDocument("", 0, 0, &photo, 0, 0, 0));
    // The width decides the fit: 400 / 800 is about 0.5. A border of about 62 pixels widens the
    // picture to about 924, so the fit drops to about 0.43.
    const float unframed = view.zoomFactor;
    view.SetFrame(border.get());
    CSize framed;
    ASSERT_TRUE(view.GetFramedSize(framed));
    RECT client;
    view.GetClientRect(&client);
    EXPECT_LT(view.zoomFactor, unframed);
    // One pixel of slack allows for rounding of the scaled size.
    EXPECT_LE(framed.cx * view.zoomFactor, client.right + 1.0);
    EXPECT_LE(framed.cy * view.zoomFactor, client.bottom + 1.0);
    // The picture's own (0, 0) sits inside the border on the screen.
    const QPointF corner = view.Transform().ToWindow(QPointF(0.5, 0.5));
    EXPECT_TRUE(Near(ScreenAt(int(corner.x()), int(corner.y())), Positions(800, 500).GetPixel(0, 0), 12));
    // The border is roughly 27 screen pixels wide at this zoom, so 4 pixels to the left is still
    // well inside it.
    EXPECT_TRUE(Near(ScreenAt(int(corner.x()) - 4, int(corner.y())), kRing));
    view.SetFrame(nullptr);
    // Taking the frame off fits the picture again and must bring back the earlier zoom.
    EXPECT_FLOAT_EQ(view.zoomFactor, unframed);
}

}  // namespace
