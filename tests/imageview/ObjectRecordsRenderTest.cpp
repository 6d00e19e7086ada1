// Objects made from their records drawn over a photo: a text and an ellipse land where their rectangles say
// and have soft edges (pixels between the object's colour and the photo), in the picture itself and on the
// window at 25 %, 100 % and 300 %. The pictures go to a temporary folder for a person to look at.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "imageview/ViewObjects.h"
#include "imaging/ImageBuffer.h"
#include "platform/window/Testing.h"

namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 320;

// A light photo-like gradient, so black text and a blue shape stand out from every pixel of it.
QImage Photo(int width, int height) {
    QImage photo(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            photo.setPixel(x, y, qRgb(200 + 55 * x / width, 190 + 60 * y / height, 230));
    return photo;
}

// How far each pixel moved from the photo towards the object's colour, 0 to 1 (by the channel that moved
// most), over a rectangle.
struct Coverage {
    int full = 0;     // at least 0.9
    int partial = 0;  // between 0.1 and 0.9: the soft edge
    QRect touched;    // pixels that moved at all
};

Coverage Measure(const QImage& before, const QImage& after, QRgb colour) {
    Coverage c;
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x) {
            const QRgb a = before.pixel(x, y), b = after.pixel(x, y);
            double t = 0;
            const int from[3] = {qRed(a), qGreen(a), qBlue(a)};
            const int to[3] = {qRed(b), qGreen(b), qBlue(b)};
            const int target[3] = {qRed(colour), qGreen(colour), qBlue(colour)};
            for (int i = 0; i < 3; ++i)
                if (std::abs(target[i] - from[i]) > 40)
                    t = std::max(t, double(from[i] - to[i]) / (from[i] - target[i]));
            if (t >= 0.9)
                ++c.full;
            else if (t > 0.1)
                ++c.partial;
            if (t > 0.02)
                c.touched |= QRect(x, y, 1, 1);
        }
    return c;
}

struct Scene {
    CViewObjectLayer layer;
    QRectF textRect, shapeRect;
};

void Build(Scene& scene) {
    TextRecord text;
    text.text = "Holiday";
    text.face = "DejaVu Sans";
    text.size = 56;
    text.color = 0x000000;
    auto textObject = CViewObject::MakeText(text, QPointF(40, 30));
    scene.textRect = textObject->rect;
    scene.layer.Add(std::move(textObject));

    ShapeRecord shape;
    shape.shapeType = 2;  // ellipse
    shape.filled = true;
    shape.color = 0xC02000;  // COLORREF: blue
    shape.lineOff = true;
    scene.shapeRect = QRectF(250, 150, 180, 120);
    scene.layer.Add(CViewObject::MakeShape(shape, scene.shapeRect));
}

// The window pixels of a rectangle given in picture pixels at `scale`.
QRect Area(const QRectF& picture, double scale) {
    return QRectF(picture.topLeft() * scale, picture.size() * scale).toAlignedRect();
}

QImage Part(const QImage& image, const QRectF& picture, double scale) {
    return image.copy(Area(picture, scale));
}

void ExpectSoftAndInPlace(const QImage& before, const QImage& after, const Scene& scene, double scale) {
    struct Object {
        const char* name;
        QRectF rect;
        QRgb colour;
    };
    const Object objects[] = {{"text", scene.textRect, qRgb(0, 0, 0)},
                              {"ellipse", scene.shapeRect, qRgb(0, 0x20, 0xC0)}};
    for (const Object& o : objects) {
        SCOPED_TRACE(o.name);
        // One window pixel of slack around the rectangle for the antialiased border.
        const QRectF grown = o.rect.adjusted(-1 / scale, -1 / scale, 1 / scale, 1 / scale);
        const Coverage inside = Measure(Part(before, grown, scale), Part(after, grown, scale), o.colour);
        EXPECT_GT(inside.full, 0);
        EXPECT_GT(inside.partial, 0) << "no soft edge";
        // The soft edge is a thin border, not the whole object.
        EXPECT_LT(inside.partial, inside.full + inside.partial);
        const QRect box = Area(o.rect, scale);
        const QRect touched = inside.touched.translated(Area(grown, scale).topLeft());
        EXPECT_TRUE(box.adjusted(-1, -1, 1, 1).contains(touched)) << "drawn outside its rectangle";
        // The object fills most of its rectangle's width: it is where the record says, not shifted.
        EXPECT_GT(touched.width(), box.width() * 0.7);
    }
}

TEST(ObjectRecordsRenderTest, TextAndShapeHaveSoftEdgesWhereTheirRecordsPutThem) {
    wintest::EnsureApplication();
    Scene scene;
    Build(scene);
    const QString folder = QDir::tempPath() + "/orvenly-object-render";
    QDir().mkpath(folder);

    // In the picture itself, as a merge or a save draws them.
    CImageBuffer picture;
    ASSERT_TRUE(picture.CopyFromQImage(Photo(kWidth, kHeight)));
    const QImage before = picture.WrapAsQImage().copy();
    scene.layer.RenderInto(picture);
    const QImage rendered = picture.WrapAsQImage().copy();
    ASSERT_TRUE(rendered.save(folder + "/objects-in-picture.png"));
    {
        SCOPED_TRACE("picture");
        ExpectSoftAndInPlace(before, rendered, scene, 1.0);
    }

    // On the window at three zooms, over the photo drawn at the same scale.
    for (double scale : {0.25, 1.0, 3.0}) {
        SCOPED_TRACE(scale);
        const QSize size(int(kWidth * scale), int(kHeight * scale));
        const QImage photo = Photo(size.width(), size.height());
        QImage window = photo.copy();
        {
            QPainter painter(&window);
            scene.layer.Paint(painter, ViewTransform{scale, 0.0, 0.0});
        }
        ASSERT_TRUE(window.save(folder + QString("/objects-at-%1.png").arg(int(scale * 100))));
        ExpectSoftAndInPlace(photo, window, scene, scale);
    }
}

}  // namespace
