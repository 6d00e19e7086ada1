// A contact sheet of the five object kinds over a photo written here: a text with placeholder tags, a rich
// text, a text on a circle, a symbol and a shape, rendered at full size through the view and saved for a
// person to look at; each object, rendered alone, lands inside its rectangle with soft edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include <unistd.h>

#include <QFontDatabase>
#include <QImage>
#include <QPainter>

#include <exiv2/exiv2.hpp>

#include "imageview/ImageView.h"
#include "imageview/ViewRichText.h"
#include "platform/window/Testing.h"

namespace {

constexpr int kWidth = 960;
constexpr int kHeight = 640;

// A landscape: a sky growing lighter towards the horizon over darker ground, with a little texture so the
// objects are seen over changing colours.
CImageBuffer Landscape() {
    CImageBuffer photo(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const int ripple = int(12 * std::sin(x * 0.05) * std::cos(y * 0.07));
            int r, g, b;
            if (y < kHeight * 3 / 5) {
                const int t = 255 * y / (kHeight * 3 / 5);
                r = 70 + t * 110 / 255, g = 120 + t * 90 / 255, b = 200 + t * 40 / 255;
            } else {
                const int t = 255 * (y - kHeight * 3 / 5) / (kHeight * 2 / 5);
                r = 90 - t * 40 / 255, g = 140 - t * 60 / 255, b = 60 - t * 30 / 255;
            }
            auto c = [&](int v) { return std::uint32_t(std::clamp(v + ripple, 0, 255)); };
            photo.SetPixel(x, y, 0xFF000000 | c(r) << 16 | c(g) << 8 | c(b));
        }
    return photo;
}

// The largest channel difference of a pixel.
int Difference(std::uint32_t a, std::uint32_t b) {
    int worst = 0;
    for (int s = 0; s < 24; s += 8)
        worst = std::max(worst, std::abs(int((a >> s) & 0xFF) - int((b >> s) & 0xFF)));
    return worst;
}

// Pixels the objects changed: the box round them, and how many changed fully and how many part of the way
// (the antialiased edges).
struct Ink {
    QRect box;
    int full = 0;
    int partial = 0;
};

Ink Measure(const CImageBuffer& photo, const CImageBuffer& drawn) {
    int most = 0;
    for (int y = 0; y < photo.GetHeight(); ++y)
        for (int x = 0; x < photo.GetWidth(); ++x)
            most = std::max(most, Difference(photo.GetPixel(x, y), drawn.GetPixel(x, y)));
    Ink ink;
    for (int y = 0; y < photo.GetHeight(); ++y)
        for (int x = 0; x < photo.GetWidth(); ++x) {
            const int d = Difference(photo.GetPixel(x, y), drawn.GetPixel(x, y));
            if (d <= 6)
                continue;
            ink.box |= QRect(x, y, 1, 1);
            if (d >= most * 85 / 100)
                ++ink.full;
            else if (d >= most * 15 / 100)
                ++ink.partial;
        }
    return ink;
}

class ObjectContactSheetTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { wintest::EnsureApplication(); }
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "orvenly-sheet-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // The photo as a camera leaves it, so the text's tags have values to show.
    std::string WritePhoto() {
        const std::string path = folder + "/Harbour.jpg";
        EXPECT_TRUE(Landscape().SaveToFile(path, 0, 95));
        auto image = Exiv2::ImageFactory::open(path);
        image->readMetadata();
        image->exifData()["Exif.Image.Model"] = "OV-7";
        image->exifData()["Exif.Photo.FNumber"] = Exiv2::URational(56, 10);
        image->writeMetadata();
        return path;
    }

    std::string folder;
    CImageView view;
};

TEST_F(ObjectContactSheetTest, FiveKindsOverAPhotoLandInTheirRectangles) {
    ASSERT_TRUE(QFontDatabase::families().contains("OpenSymbol")) << "scripts/install-deps installs it";
    ASSERT_TRUE(view.OpenDocument(WritePhoto(), 0, 0, nullptr, 0, 0, 0));

    TextRecord text;
    text.text = "[FileTitle]\n[CameraModel] at [FNumber]";
    text.size = 44;
    text.style = 1;
    text.color = 0x30E0FF;  // COLORREF: warm yellow
    text.outlineOn = true;
    text.outlineWidth = 3;
    text.outlineColor = 0x202020;
    text.shadowOn = true;
    text.shadowDx = 4;
    text.shadowDy = 4;
    text.shadowSoftness = 3;
    view.BeginNewTextObject(BuildTextRecord(text));
    view.CommitNewObject(BuildTextRecord(text));
    view.Objects().At(0).rect.moveTopLeft(QPointF(40, 36));

    const std::string rtf =
        "{\\rtf1\\ansi{\\fonttbl{\\f0 DejaVu Serif;}}{\\colortbl;\\red150\\green20\\blue30;}"
        "\\pard\\qc\\f0\\fs56\\b\\cf1 Rich text\\par\\pard\\qc\\b0\\i\\cf0\\fs36 in two paragraphs\\par}";
    ASSERT_TRUE(view.AddRichTextObject(BuildRichTextRecord(RichTextRecord{rtf, 0, 0.0f})));
    view.Objects().At(1).rect.moveTopLeft(QPointF(40, 430));

    ShapeTextRecord circle;
    circle.shape = 0;
    circle.text = "Round the harbour in summer";
    circle.size = 28;
    circle.shapeColorOn = true;
    circle.shapeColor = 0xF0D8A0;
    circle.shapeOpacity = 200;
    circle.color = 0x603010;
    view.BeginNewShapeText(BuildShapeTextRecord(circle));
    view.CommitNewObject(BuildShapeTextRecord(circle));
    view.Objects().At(2).rect.moveCenter(QPointF(760, 190));

    SymbolRecord symbol;
    symbol.code = 0x2665;
    symbol.face = "OpenSymbol";
    symbol.color = 0x2020D0;
    symbol.outlineOn = true;
    symbol.outlineWidth = 4;
    symbol.outlineColor = 0xFFFFFF;
    view.BeginNewSymbol(BuildSymbolRecord(symbol));
    view.CommitNewSymbol(BuildSymbolRecord(symbol));
    view.Objects().At(3).SetRect(QRectF(420, 250, 170, 170));

    ShapeRecord shape;
    shape.shapeType = 4;  // star
    shape.cornerCount = 5;
    shape.color = 0x20A0F0;
    shape.secondColor = 0x204060;
    shape.lineWidth = 4;
    view.RecordObjectStep();
    view.Objects().Add(CViewObject::MakeShape(shape, QRectF(700, 400, 200, 190)));

    const char* names[] = {"text", "rich text", "shape text", "symbol", "shape"};
    const int kinds[] = {ObjectKind::kText, ObjectKind::kRichText, ObjectKind::kShapeText,
                         ObjectKind::kSymbol, ObjectKind::kShape};
    ASSERT_EQ(view.ObjectLayer().Count(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(view.ObjectLayer().At(i).kind, kinds[i]);

    CImageBuffer sheet;
    ASSERT_TRUE(view.RenderToImage(sheet, 0, -1));
    ASSERT_EQ(sheet.GetWidth(), kWidth);
    ASSERT_EQ(sheet.GetHeight(), kHeight);
    const std::string shots = std::string(ORVENLY_BIN_DIR) + "/../screenshots";
    std::filesystem::create_directories(shots);
    ASSERT_TRUE(sheet.WrapAsQImage().save(QString::fromStdString(shots + "/object-contact-sheet.png")));

    // Each object alone: its ink within its rectangle (a pixel of antialiasing aside), reaching across most
    // of it, with soft edges.
    const CImageBuffer& photo = view.GetImage();
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(names[i]);
        for (int j = 0; j < 5; ++j)
            view.Objects().At(j).enabled = i == j;
        CImageBuffer alone;
        ASSERT_TRUE(view.RenderToImage(alone, 0, -1));
        const QRect box = view.ObjectLayer().At(i).rect.toAlignedRect();
        const Ink ink = Measure(photo, alone);
        EXPECT_TRUE(box.adjusted(-1, -1, 1, 1).contains(ink.box))
            << "drawn at " << ink.box.x() << "," << ink.box.y() << " " << ink.box.width() << "x"
            << ink.box.height() << ", the record's box " << box.x() << "," << box.y() << " " << box.width()
            << "x" << box.height();
        EXPECT_GT(ink.box.width(), box.width() * 3 / 4);
        EXPECT_GT(ink.box.height(), box.height() / 2);
        EXPECT_GT(ink.full, 0);
        EXPECT_GT(ink.partial, ink.full / 50) << "no soft edges";
        if (kinds[i] == ObjectKind::kRichText) {
            // Nothing but the rich text itself.
            CImageBuffer expected = photo;
            QImage image = expected.WrapAsQImage();
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::TextAntialiasing);
            PaintRichText(painter, rtf, view.ObjectLayer().At(i).rect);
            painter.end();
            EXPECT_TRUE(alone.WrapAsQImage() == expected.WrapAsQImage());
        }
    }
    for (int j = 0; j < 5; ++j)
        view.Objects().At(j).enabled = true;
}

}  // namespace
