// Rich-text objects on the view: where their text lands and how soft its edges are at two zooms and in the
// picture, the box that follows a new record, the sizes that follow a resize, and a new object as one undo
// step.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPainter>

#include <algorithm>

#include "imageview/ImageView.h"
#include "imageview/ViewRichText.h"
#include "platform/window/Testing.h"

namespace {

constexpr int kWidth = 400;
constexpr int kHeight = 240;
constexpr QRgb kPaper = 0xFFF0F0F0;

// Black bold text of 40 points, centred, in two paragraphs.
const std::string kRtf =
    "{\\rtf1\\ansi{\\fonttbl{\\f0 DejaVu Sans;}}\\pard\\qc\\f0\\fs80\\b Summer\\par\\pard\\qc\\b0 2026\\par}";

std::string Record(const std::string& rtf) {
    return BuildRichTextRecord(RichTextRecord{rtf, 7, 1.5f});
}

// Pixels that are full text colour, pixels between it and the paper (the antialiased edge), and the box of
// every pixel that changed.
struct Ink {
    int full = 0;
    int edge = 0;
    QRect box;
};

Ink Measure(const QImage& image) {
    Ink ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const int grey = qGray(image.pixel(x, y));
            if (grey == qGray(kPaper))
                continue;
            ink.box |= QRect(x, y, 1, 1);
            if (grey < 24)
                ++ink.full;
            else if (grey < qGray(kPaper) - 24)
                ++ink.edge;
        }
    return ink;
}

class ViewRichTextTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { wintest::EnsureApplication(); }
    void Open() {
        CImageBuffer picture(kWidth, kHeight);
        picture.Fill(kPaper);
        ASSERT_TRUE(view.OpenDocument("", 0, 0, &picture, 0, 0, 0));
    }
    CImageView view;
};

TEST_F(ViewRichTextTest, TextIsSoftEdgedAndInsideItsBoxAtEveryZoomAndInThePicture) {
    RichTextRecord record;
    ASSERT_TRUE(ParseRichTextRecord(Record(kRtf), record));
    CViewObjectLayer layer;
    layer.Add(CViewObject::MakeRichText(record, QPointF(60, 40)));
    const QRectF box = layer.At(0).rect;
    // Two lines of 40-point text: about 2 x 47 pixels high, "Summer" in bold wider than 120.
    EXPECT_GT(box.width(), 120);
    EXPECT_NEAR(box.height(), 94, 12);

    const QString folder = QDir::tempPath() + "/orvenly-rich-text";
    QDir().mkpath(folder);
    for (double scale : {1.0, 2.5}) {
        SCOPED_TRACE(scale);
        QImage window(int(kWidth * scale), int(kHeight * scale), QImage::Format_ARGB32);
        window.fill(kPaper);
        {
            QPainter painter(&window);
            layer.Paint(painter, ViewTransform{scale, 0.0, 0.0});
        }
        window.save(folder + QString("/rich-text-at-%1.png").arg(int(scale * 100)));
        const Ink ink = Measure(window);
        const QRect target = QRectF(box.topLeft() * scale, box.size() * scale).toAlignedRect();
        EXPECT_TRUE(target.adjusted(-1, -1, 1, 1).contains(ink.box)) << "text outside its box";
        EXPECT_GT(ink.full, 0);
        EXPECT_GT(ink.edge, 0) << "no antialiased edge";
        EXPECT_LT(ink.edge, ink.full + ink.edge);
        // Centred lines: the ink's middle is the box's middle.
        EXPECT_NEAR(ink.box.center().x(), target.center().x(), 3 * scale);
        EXPECT_GT(ink.box.height(), target.height() * 0.6);
    }
    // Merged into the picture, as a save draws it.
    CImageBuffer picture(kWidth, kHeight);
    picture.Fill(kPaper);
    layer.RenderInto(picture);
    const Ink merged = Measure(picture.WrapAsQImage());
    EXPECT_TRUE(box.toAlignedRect().adjusted(-1, -1, 1, 1).contains(merged.box));
    EXPECT_GT(merged.edge, 0);
}

TEST_F(ViewRichTextTest, EdgesStayThinWhenZoomedIn) {
    RichTextRecord record;
    ASSERT_TRUE(ParseRichTextRecord(Record(kRtf), record));
    CViewObjectLayer layer;
    layer.Add(CViewObject::MakeRichText(record, QPointF(10, 10)));
    double ratio[2] = {0, 0};
    const double scales[2] = {1.0, 4.0};
    for (int i = 0; i < 2; ++i) {
        QImage window(int(kWidth * scales[i]), int(kHeight * scales[i]), QImage::Format_ARGB32);
        window.fill(kPaper);
        QPainter painter(&window);
        layer.Paint(painter, ViewTransform{scales[i], 0.0, 0.0});
        painter.end();
        const Ink ink = Measure(window);
        ratio[i] = double(ink.edge) / std::max(1, ink.full);
    }
    // A picture scaled up would keep the ratio; glyphs drawn at the zoom have edges of about one pixel, so
    // four times the size has a much smaller share of edge pixels.
    EXPECT_LT(ratio[1], ratio[0] * 0.5);
}

TEST_F(ViewRichTextTest, NewObjectIsOneStepCentredSelectedAndKeepsItsRecord) {
    EXPECT_FALSE(view.AddRichTextObject(Record(kRtf))) << "no picture";
    Open();
    EXPECT_FALSE(view.AddRichTextObject("{\\rtf1 too few fields}"));
    EXPECT_FALSE(view.CanUndo());

    ASSERT_TRUE(view.AddRichTextObject(Record(kRtf)));
    ASSERT_TRUE(view.HasSelectedObject());
    EXPECT_EQ(view.GetSelectedObjectKind(), ObjectKind::kRichText);
    std::string record;
    ASSERT_TRUE(view.GetSelectedObject(record, ObjectKind::kRichText));
    EXPECT_EQ(record, Record(kRtf)) << "the RTF and the kept values are stored as given";
    const QRectF box = view.ObjectLayer().At(0).rect;
    EXPECT_NEAR(box.center().x(), kWidth / 2.0, 1);
    EXPECT_NEAR(box.center().y(), kHeight / 2.0, 1);
    EXPECT_EQ(view.ObjectLayer().HitTest(box.center(), 0), 0);

    // A new record for the selected object: its corner stays, its box takes the new text's size.
    const std::string longer =
        Record("{\\rtf1{\\fonttbl{\\f0 DejaVu Sans;}}\\f0\\fs80 Summer holidays\\par}");
    view.SetSelectedObjectRecord(longer);
    const QRectF changed = view.ObjectLayer().At(0).rect;
    EXPECT_EQ(changed.topLeft(), box.topLeft());
    EXPECT_GT(changed.width(), box.width());
    ASSERT_TRUE(view.GetSelectedObject(record, ObjectKind::kRichText));
    EXPECT_EQ(record, longer);

    view.Undo(0);
    ASSERT_EQ(view.ObjectLayer().Count(), 1);
    EXPECT_EQ(view.ObjectLayer().At(0).Record(), Record(kRtf));
    view.Undo(0);
    EXPECT_EQ(view.ObjectLayer().Count(), 0);
}

TEST_F(ViewRichTextTest, ResizingThePictureScalesTheTextSizes) {
    RichTextRecord record;
    ASSERT_TRUE(ParseRichTextRecord(Record(kRtf), record));
    auto object = CViewObject::MakeRichText(record, QPointF(20, 20));
    const QSizeF before = MeasureRichText(object->RichText().richText);
    object->Scale(0.5, 0.5);
    EXPECT_NE(object->RichText().richText.find("\\fs40"), std::string::npos) << object->RichText().richText;
    const QSizeF after = MeasureRichText(object->RichText().richText);
    EXPECT_NEAR(after.height(), before.height() / 2, 3);
    EXPECT_EQ(object->rect.topLeft(), QPointF(10, 10));
    EXPECT_EQ(object->RichText().keptValue, 7);
}

}  // namespace
