// Symbols and shape texts on a real view: a new one shows while its dialog runs and joins the document as
// one undo step or goes away; records of both kinds go in and out unchanged; a shape text's box follows its
// text. A contact sheet of the object kinds over a photo goes to the build folder, and each kind is checked
// for soft edges inside its rectangle in the picture and on the window at three zooms.
#include <gtest/gtest.h>

#include <filesystem>

#include <QFontDatabase>
#include <QImage>
#include <QPainter>

#include "imageview/ImageView.h"
#include "imageview/ViewObjectShapes.h"
#include "platform/window/Testing.h"

namespace {

// The view tests open a pale gradient in a real CImageView and take a new object through begin,
// preview and commit or cancel, comparing what the view returns with records built by the same
// builders. The layout test needs no view and works from records and boxes alone. The sheet test
// places one object of each kind in a layer, renders it over the gradient and measures how far
// pixels moved from the untouched gradient. That comparison relies on Photo giving the same
// picture for the same size every time.
constexpr int kWidth = 640;
constexpr int kHeight = 400;
// The symbol font that scripts/install-deps installs.
constexpr char kSymbolFace[] = "OpenSymbol";

// Stays pale on purpose: at 640 by 400 red runs from 200 to 254, green from 190 to 249 and blue is
// 230. The dark object colours therefore differ from it by more than the 40 levels that Measure
// needs in a channel.
QImage Photo(int width, int height) {
    QImage photo(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            photo.setPixel(x, y, qRgb(200 + 55 * x / width, 190 + 60 * y / height, 230));
    return photo;
}

class ViewSymbolTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { wintest::EnsureApplication(); }
    // A failed ASSERT here leaves only this helper, not the test that called it, so the test goes
    // on with a view that has no picture.
    void Open() {
        CImageBuffer picture;
        ASSERT_TRUE(picture.CopyFromQImage(Photo(kWidth, kHeight)));
        ASSERT_TRUE(view.OpenDocument("", 0, 0, &picture, 0, 0, 0));
    }
    CImageView view;
};

SymbolRecord Heart() {
    SymbolRecord r;
    r.face = kSymbolFace;
    r.code = 0x2665;
    r.color = 0x0000C0;  // COLORREF: dark red
    r.keptNumber = 0.25f;
    return r;
}

// Record colours hold red in the low byte, so 0x40A0F0 is red F0, green A0, blue 40. The QRgb
// values in the sheet test use the opposite order.
ShapeTextRecord CircleText() {
    ShapeTextRecord r;
    r.shape = 0;
    r.text = "Summer holiday 2026";
    r.size = 30;
    r.shapeColorOn = true;
    r.shapeColor = 0x40A0F0;
    r.color = 0x602000;
    return r;
}

TEST_F(ViewSymbolTest, ANewSymbolShowsWhileEditedAndJoinsAsOneStep) {
    Open();
    const std::string record = BuildSymbolRecord(Heart());
    view.BeginNewSymbol(record);
    // While the dialog runs the object is reachable through Editing() only; the layer's count
    // stays 0 until the commit.
    ASSERT_NE(view.ObjectLayer().Editing(), nullptr);
    EXPECT_EQ(view.ObjectLayer().Count(), 0);
    const QRectF rect = view.ObjectLayer().Editing()->rect;
    EXPECT_NEAR(rect.center().x(), kWidth / 2.0, 0.5);
    EXPECT_NEAR(rect.center().y(), kHeight / 2.0, 0.5);
    EXPECT_DOUBLE_EQ(rect.width(), rect.height());
    // The dialog's preview goes to the symbol being made.
    SymbolRecord changed = Heart();
    // The opacity makes this record differ from the one given at the start, so the read-back below
    // fails if the preview was ignored.
    changed.opacity = 90;
    view.UpdateSelectedObject(ObjectKind::kSymbol, BuildSymbolRecord(changed));
    std::string out;
    ASSERT_TRUE(view.GetSelectedObject(out, ObjectKind::kSymbol));
    EXPECT_EQ(out, BuildSymbolRecord(changed));

    view.CommitNewSymbol(BuildSymbolRecord(changed));
    EXPECT_EQ(view.ObjectLayer().Editing(), nullptr);
    ASSERT_EQ(view.ObjectLayer().Count(), 1);
    EXPECT_EQ(view.GetSelectedObjectKind(), ObjectKind::kSymbol);
    EXPECT_EQ(view.ObjectLayer().At(0).Record(), BuildSymbolRecord(changed));
    EXPECT_TRUE(view.CanUndo());
    // A single step must empty the layer, which proves that begin, preview and commit together
    // left one entry and not one each.
    view.Undo(1);
    EXPECT_EQ(view.ObjectLayer().Count(), 0);
}

TEST_F(ViewSymbolTest, CancelDropsTheNewObjectOfEitherKind) {
    Open();
    view.BeginNewShapeText(BuildShapeTextRecord(CircleText()));
    ASSERT_NE(view.ObjectLayer().Editing(), nullptr);
    EXPECT_EQ(view.ObjectLayer().Editing()->kind, ObjectKind::kShapeText);
    // Ends the first object before the next one begins, so each kind goes through its own begin
    // and cancel.
    view.CancelNewObject();
    view.BeginNewSymbol(BuildSymbolRecord(Heart()));
    view.CancelNewObject();
    EXPECT_EQ(view.ObjectLayer().Editing(), nullptr);
    EXPECT_EQ(view.ObjectLayer().Count(), 0);
    EXPECT_FALSE(view.CanUndo());
}

TEST_F(ViewSymbolTest, AShapeTextsBoxFollowsItsTextButNotItsColours) {
    Open();
    view.BeginNewShapeText(BuildShapeTextRecord(CircleText()));
    view.CommitNewObject(BuildShapeTextRecord(CircleText()));
    const QRectF first = view.ObjectLayer().At(0).rect;
    // The box has exactly the size measured from the record, with no margin or rounding added.
    EXPECT_EQ(first.size(), NaturalShapeTextSize(CircleText()));

    // Only a colour and an opacity change here. Neither takes part in measuring, so the rectangle
    // must stay exactly equal, not just close.
    ShapeTextRecord recoloured = CircleText();
    recoloured.color = 0x00FF00;
    recoloured.shapeOpacity = 100;
    view.SetSelectedObjectRecord(BuildShapeTextRecord(recoloured));
    EXPECT_EQ(view.ObjectLayer().At(0).rect, first);

    ShapeTextRecord longer = recoloured;
    longer.text = "A much longer text round the circle";
    view.SetSelectedObjectRecord(BuildShapeTextRecord(longer));
    const QRectF grown = view.ObjectLayer().At(0).rect;
    EXPECT_GT(grown.width(), first.width());
    // The box grows about its centre, not from its top left corner, so longer text does not push
    // the object sideways.
    EXPECT_NEAR(grown.center().x(), first.center().x(), 0.5);
    EXPECT_NEAR(grown.center().y(), first.center().y(), 0.5);
    std::string out;
    ASSERT_TRUE(view.GetSelectedObject(out, ObjectKind::kShapeText));
    EXPECT_EQ(out, BuildShapeTextRecord(longer));
}

TEST(ShapeTextLayoutTest, EveryShapeAndAnchorKeepsTheLettersInTheBox) {
    wintest::EnsureApplication();
    for (int shape = 0; shape < TextShapes::kCount; ++shape) {
        ShapeTextRecord r = CircleText();
        r.shape = shape;
        r.text = "Two lines\nof text";
        // The box starts away from the origin, so an outline that ignored its position would be
        // shifted by 10 and 20, more than the margins allowed below.
        const QRectF box(QPointF(10, 20), NaturalShapeTextSize(r));
        for (int anchor : {0, 3, 7, 9}) {
            SCOPED_TRACE(testing::Message() << "shape " << shape << " anchor " << anchor);
            r.anchor = anchor;
            const QRectF letters = ShapeTextOutline(r, box).boundingRect();
            ASSERT_FALSE(letters.isEmpty());
            EXPECT_TRUE(box.adjusted(-2, -2, 2, 2).contains(letters));
            EXPECT_TRUE(box.adjusted(-1, -1, 1, 1).contains(ShapeTextBackground(r, box).boundingRect()));
        }
    }
    // The anchor moves the text round the circle: the top and the bottom differ.
    ShapeTextRecord top = CircleText(), bottom = CircleText();
    bottom.anchor = 4;
    const QRectF box(QPointF(), NaturalShapeTextSize(top));
    EXPECT_LT(ShapeTextOutline(top, box).boundingRect().center().y(), box.center().y());
    EXPECT_GT(ShapeTextOutline(bottom, box).boundingRect().center().y(), box.center().y());
}

// How far each pixel moved towards the object's colour; counts of full and partial pixels and their box.
struct Coverage {
    int full = 0;
    int partial = 0;
    QRect touched;
};

// Finds for each pixel the share of the way it went from its old value to the colour, taking the
// largest over the channels. A channel going from 200 to 100 with a target of 0 gives 0.5, a
// partial pixel. A pixel that moves away from the colour gives a negative share and counts as 0.
Coverage Measure(const QImage& before, const QImage& after, QRgb colour, const QRect& area) {
    Coverage c;
    // Callers widen the area by a few pixels, which may reach past the picture's edge, where
    // pixel() has nothing to read.
    const QRect bounded = area.intersected(after.rect());
    for (int y = bounded.top(); y <= bounded.bottom(); ++y)
        for (int x = bounded.left(); x <= bounded.right(); ++x) {
            const QRgb a = before.pixel(x, y), b = after.pixel(x, y);
            const int from[3] = {qRed(a), qGreen(a), qBlue(a)};
            const int to[3] = {qRed(b), qGreen(b), qBlue(b)};
            const int target[3] = {qRed(colour), qGreen(colour), qBlue(colour)};
            // Stays 0 when no channel lies more than 40 from the target, which also keeps the
            // division below away from zero.
            double t = 0;
            for (int i = 0; i < 3; ++i)
                if (std::abs(target[i] - from[i]) > 40)
                    t = std::max(t, double(from[i] - to[i]) / (from[i] - target[i]));
            if (t >= 0.9)
                ++c.full;
            else if (t > 0.1)
                ++c.partial;
            // The box takes in fainter pixels than the counts do: a share of 0.05 widens it but is
            // neither full nor partial.
            if (t > 0.02)
                c.touched |= QRect(x, y, 1, 1);
        }
    return c;
}

TEST(ObjectKindsSheetTest, EveryKindIsSoftEdgedWhereItsRecordPutsIt) {
    wintest::EnsureApplication();
    // Without the face another font would be substituted and the symbol's check would measure the
    // wrong glyph.
    ASSERT_TRUE(QFontDatabase::families().contains(kSymbolFace));
    CViewObjectLayer layer;
    struct Placed {
        const char* name;
        QRectF rect;
        QRgb colour;  // the colour the check follows
    };
    std::vector<Placed> placed;

    TextRecord text;
    text.text = "Holiday";
    text.size = 48;
    text.color = 0x000000;
    layer.Add(CViewObject::MakeText(text, QPointF(20, 20)));
    // The rectangle is read back from the layer because a text's size comes from its content. The
    // indices follow the order of the Add calls.
    placed.push_back({"text", layer.At(0).rect, qRgb(0, 0, 0)});

    ShapeRecord shape;
    shape.shapeType = 4;  // star
    shape.color = 0x208000;
    shape.lineOff = true;
    layer.Add(CViewObject::MakeShape(shape, QRectF(20, 120, 150, 150)));
    placed.push_back({"shape", layer.At(1).rect, qRgb(0, 0x80, 0x20)});

    ShapeTextRecord circle = CircleText();
    circle.shapeColorOn = false;
    circle.color = 0x000000;
    layer.Add(CViewObject::MakeShapeText(circle, QPointF(335, 140)));
    placed.push_back({"text on a circle", layer.At(2).rect, qRgb(0, 0, 0)});

    ShapeTextRecord wave = CircleText();
    wave.shape = 2;
    wave.text = "Riding the waves";
    wave.shapeColor = 0x000000;  // a dark band, the letters light on it
    wave.color = 0xFFFFFF;
    layer.Add(CViewObject::MakeShapeText(wave, QPointF(320, 320)));
    // The check follows the dark band. The white letters move pixels away from black, so they add
    // nothing to the counts.
    placed.push_back({"band of a wave", layer.At(3).rect, qRgb(0, 0, 0)});

    SymbolRecord symbol = Heart();
    symbol.outlineOn = true;
    symbol.outlineWidth = 4;
    symbol.outlineColor = 0x000000;
    layer.Add(CViewObject::MakeSymbol(symbol, QRectF(490, 30, 130, 130)));
    placed.push_back({"symbol", layer.At(4).rect, qRgb(0, 0, 0)});

    const std::string shots = std::string(ORVENLY_BIN_DIR) + "/../screenshots";
    std::filesystem::create_directories(shots);
    CImageBuffer picture;
    ASSERT_TRUE(picture.CopyFromQImage(Photo(kWidth, kHeight)));
    // The copy is detached from the buffer, so it still shows the bare photo after RenderInto has
    // drawn there.
    const QImage before = picture.WrapAsQImage().copy();
    layer.RenderInto(picture);
    const QImage sheet = picture.WrapAsQImage().copy();
    ASSERT_TRUE(sheet.save(QString::fromStdString(shots + "/view-object-kinds.png")));

    // At 1.0 the rendered picture itself is measured. At the other scales the layer is painted
    // again through a transform, over a gradient of that size, so the objects are drawn at that
    // zoom and not resampled.
    for (double scale : {1.0, 0.5, 2.0}) {
        SCOPED_TRACE(scale);
        QImage photo = before, drawn = sheet;
        if (scale != 1.0) {
            photo = Photo(int(kWidth * scale), int(kHeight * scale));
            drawn = photo.copy();
            QPainter painter(&drawn);
            layer.Paint(painter, ViewTransform{scale, 0.0, 0.0});
        }
        for (const Placed& p : placed) {
            SCOPED_TRACE(p.name);
            // Scaled and rounded outwards to whole pixels: the star at (20, 120), 150 wide,
            // becomes (10, 60), 75 wide at half size.
            const QRect box = QRectF(p.rect.topLeft() * scale, p.rect.size() * scale).toAlignedRect();
            // Looks 3 pixels beyond the box while only 1 is allowed below, so that paint which
            // strays outside is seen at all.
            const Coverage c = Measure(photo, drawn, p.colour, box.adjusted(-3, -3, 3, 3));
            EXPECT_GT(c.full, 0);
            EXPECT_GT(c.partial, 0) << "no soft edge";
            EXPECT_TRUE(box.adjusted(-1, -1, 1, 1).contains(c.touched)) << "drawn outside its rectangle";
            EXPECT_GT(c.touched.width(), box.width() / 2) << "not where the record puts it";
        }
    }
}

}  // namespace
