// Shared helpers of the drawing tests: the Gui application that fonts need, small pictures, pixel checks, and
// PNG copies of the pictures a failing test saw.
#pragma once

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QRect>
#include <QString>

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

namespace drawtest {

inline void EnsureGuiApplication() {
    if (QGuiApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "platform_draw_tests";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    (void)app;
}

// Every drawing test starts with a Gui application.
class DrawTest : public ::testing::Test {
protected:
    void SetUp() override { EnsureGuiApplication(); }
};

inline QImage Filled(int w, int h, QRgb color, QImage::Format format = QImage::Format_RGB32) {
    QImage image(w, h, format);
    image.fill(color);
    return image;
}

// A picture of random opaque pixels: XOR drawing must give every one of them back.
inline QImage Noise(int w, int h, unsigned seed = 7, QImage::Format format = QImage::Format_RGB32) {
    QImage image(w, h, format);
    std::mt19937 rng(seed);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x)
            row[x] = 0xFF000000u | (rng() & 0xFFFFFF);
    }
    return image;
}

inline QImage SetDpi(QImage image, double dpi) {
    image.setDotsPerMeterX(static_cast<int>(dpi / 0.0254 + 0.5));
    image.setDotsPerMeterY(static_cast<int>(dpi / 0.0254 + 0.5));
    return image;
}

inline QRgb Px(const QImage& image, int x, int y) {
    return image.pixel(x, y) & 0xFFFFFF;
}

// The bounding box of the pixels that differ from the background.
inline QRect InkBox(const QImage& image, QRgb background) {
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) != (background & 0xFFFFFF))
                box |= QRect(x, y, 1, 1);
    return box;
}

inline int CountColor(const QImage& image, QRgb color) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == (color & 0xFFFFFF))
                ++n;
    return n;
}

// Saves a picture under the build folder for a person to look at; returns the path.
inline std::string SavePicture(const QImage& image, const std::string& name) {
    const QString dir = QStringLiteral(DRAW_TEST_OUTPUT_DIR);
    QDir().mkpath(dir);
    const QString path = dir + QLatin1Char('/') + QString::fromStdString(name) + QStringLiteral(".png");
    image.save(path);
    return path.toStdString();
}

// Compares two pictures exactly; on a difference saves both and names the first differing pixel.
inline ::testing::AssertionResult SamePixels(const QImage& actual, const QImage& expected,
                                             const std::string& name) {
    if (actual.size() != expected.size())
        return ::testing::AssertionFailure() << name << ": sizes differ";
    for (int y = 0; y < actual.height(); ++y) {
        for (int x = 0; x < actual.width(); ++x) {
            if (actual.pixel(x, y) != expected.pixel(x, y)) {
                const std::string a = SavePicture(actual, name + "-actual");
                SavePicture(expected, name + "-expected");
                return ::testing::AssertionFailure()
                       << name << ": first difference at (" << x << ", " << y << "): " << std::hex
                       << actual.pixel(x, y) << " instead of " << expected.pixel(x, y) << "; pictures at "
                       << a;
            }
        }
    }
    return ::testing::AssertionSuccess();
}

// Saves the picture when the test has failed so far.
inline void SaveIfFailed(const QImage& image, const std::string& name) {
    if (::testing::Test::HasFailure()) {
        const std::string path = SavePicture(image, name);
        ADD_FAILURE() << "picture saved at " << path;
    }
}

}  // namespace drawtest
