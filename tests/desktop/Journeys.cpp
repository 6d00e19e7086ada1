// Helpers for journeys through Orvenly's pages.
#include "tests/desktop/Journeys.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace desktop {

namespace {

// Each channel may differ by up to and including the tolerance, and alpha is ignored. With a
// tolerance of 8, a red of 200 matches 192 to 208.
bool Near(QRgb pixel, const QColor& colour, int tolerance) {
    return std::abs(qRed(pixel) - colour.red()) <= tolerance &&
           std::abs(qGreen(pixel) - colour.green()) <= tolerance &&
           std::abs(qBlue(pixel) - colour.blue()) <= tolerance;
}

}  // namespace

// Photos count from 1 here, while thumbnail indices count from 0, so thumbnail 0 has the colour of
// photo 1. Each step turns the hue by 67 degrees: photos 1, 2 and 3 get hues 67, 134 and 201, and
// photo 6 wraps round to 42.
QColor PhotoColour(int i) {
    return QColor::fromHsv((i * 67) % 360, 200, 220);
}

int CountPixels(const QImage& image, const QColor& colour, int tolerance) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += Near(image.pixel(x, y), colour, tolerance) ? 1 : 0;
    return count;
}

// Gives the mean position of the matching pixels, which need not lie on a matching pixel itself:
// two equal patches give a point between them. Keep `least` at 1 or more, as it also guards the
// division below against a count of zero.
std::optional<QPoint> FindColour(const QImage& image, const QColor& colour, int least, int tolerance) {
    long long sx = 0, sy = 0;
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (Near(image.pixel(x, y), colour, tolerance)) {
                sx += x;
                sy += y;
                ++count;
            }
    if (count < least)
        return std::nullopt;
    return QPoint(static_cast<int>(sx / count), static_cast<int>(sy / count));
}

// Gives the centre of the topmost, then leftmost, match, ready to be clicked: a 24 x 16 picture
// found at (100, 50) gives (112, 58). A picture that can't be loaded gives the same empty result
// as one not on the screen, so a wrong name shows up as a wait that runs out.
std::optional<QPoint> FindBitmap(const QImage& image, const std::string& bitmap, QRgb key) {
    QImage picture(QString::fromStdString(std::string(ORVENLY_BIN_DIR) + "/bitmaps/" + bitmap));
    if (picture.isNull())
        return std::nullopt;
    picture = picture.convertToFormat(QImage::Format_ARGB32);
    std::vector<QPoint> points;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb p = picture.pixel(x, y);
            // Only opaque pixels that aren't the key colour are compared, so whatever background
            // shows through the rest can't spoil a match. The key must carry full alpha to equal
            // any pixel here.
            if (qAlpha(p) == 255 && (p | 0xFF000000u) != key)
                points.push_back({x, y});
        }
    if (points.empty())
        return std::nullopt;
    // A picture larger than the image makes no pass through these loops and counts as not found.
    for (int y = 0; y + picture.height() <= image.height(); ++y)
        for (int x = 0; x + picture.width() <= image.width(); ++x) {
            bool match = true;
            for (const QPoint& p : points)
                if (!Near(image.pixel(x + p.x(), y + p.y()), QColor(picture.pixel(p)), 8)) {
                    match = false;
                    break;
                }
            if (match)
                return QPoint(x + picture.width() / 2, y + picture.height() / 2);
        }
    return std::nullopt;
}

bool JourneyTest::StartAndPaint(const std::vector<std::string>& arguments) {
    if (!StartProgram(arguments))
        return false;
    return WaitFor([&] { return FindBitmap(Screenshot(MainWindow()), "tab-home.png").has_value(); });
}

void JourneyTest::OpenTab(const std::string& picture) {
    std::optional<QPoint> tab;
    ASSERT_TRUE(WaitFor([&] { return (tab = FindBitmap(Screenshot(MainWindow()), picture)).has_value(); }))
        << "no tab " << picture << ": " << SaveScreenshot("no-tab");
    Click(MainWindow(), tab->x(), tab->y());
}

void JourneyTest::OpenViewer() {
    OpenTab("tab-viewer.png");
    // The viewer's own buttons show once it is the page.
    ASSERT_TRUE(WaitFor([&] {
        return FindBitmap(Screenshot(MainWindow()), "viewer/button-170.png").has_value();
    })) << SaveScreenshot("no-viewer");
    // Counting stops at the first gap in the numbering: with photo-1 and photo-3 alone, the count
    // is 1.
    photoCount = 0;
    while (std::filesystem::exists(PhotoFolder() + "/photo-" + std::to_string(photoCount + 1) + ".jpg"))
        ++photoCount;
    // Each photo's cell: the bounding box of its colour around the median of its pixels (other things on the
    // screen may share a few pixels of the colour).
    thumbnails.assign(static_cast<std::size_t>(photoCount), QRect());
    const bool seen = WaitFor([&] {
        const QImage shot = Screenshot(MainWindow());
        for (int i = 0; i < photoCount; ++i) {
            std::vector<int> xs, ys;
            for (int y = 0; y < shot.height(); ++y)
                for (int x = 0; x < shot.width(); ++x)
                    if (Near(shot.pixel(x, y), PhotoColour(i + 1), 14)) {
                        xs.push_back(x);
                        ys.push_back(y);
                    }
            // Too few pixels means the photo isn't drawn yet; the next try measures all the photos
            // again from a fresh screenshot.
            if (xs.size() < 400)
                return false;
            // nth_element reorders its input, so it works on copies: xs[k] and ys[k] must stay a
            // pair for the box below.
            std::vector<int> sx = xs, sy = ys;
            std::nth_element(sx.begin(), sx.begin() + sx.size() / 2, sx.end());
            std::nth_element(sy.begin(), sy.begin() + sy.size() / 2, sy.end());
            const QPoint median(sx[sx.size() / 2], sy[sy.size() / 2]);
            QRect box;
            for (std::size_t k = 0; k < xs.size(); ++k)
                if (std::abs(xs[k] - median.x()) < 120 && std::abs(ys[k] - median.y()) < 120)
                    box |= QRect(xs[k], ys[k], 1, 1);
            thumbnails[static_cast<std::size_t>(i)] = box;
        }
        return true;
    });
    ASSERT_TRUE(seen) << SaveScreenshot("no-thumbnails");
}

QPoint JourneyTest::ThumbnailPoint(int index) {
    EXPECT_TRUE(index >= 0 && index < photoCount) << "no thumbnail " << index;
    if (index < 0 || index >= photoCount)
        return {};
    return thumbnails[static_cast<std::size_t>(index)].center();
}

// A selected thumbnail is told by its own colour nearly vanishing from its cell: a cell of 100 x
// 80 counts as selected below 800 matching pixels. The cells are those OpenViewer measured, so
// they hold only while the thumbnails stay where they were.
bool JourneyTest::IsThumbnailSelected(int index) {
    const QRect cell = thumbnails.at(static_cast<std::size_t>(index));
    const QImage shot = Screenshot(MainWindow()).copy(cell);
    return CountPixels(shot, PhotoColour(index + 1)) < cell.width() * cell.height() / 10;
}

// The selection must match exactly: a further selected photo fails it as much as a missing one,
// and an empty list waits until nothing is selected.
bool JourneyTest::WaitForSelection(const std::vector<int>& indices) {
    return WaitFor([&] {
        for (int i = 0; i < photoCount; ++i) {
            const bool wanted = std::find(indices.begin(), indices.end(), i) != indices.end();
            if (IsThumbnailSelected(i) != wanted)
                return false;
        }
        return true;
    });
}

void JourneyTest::ClickThumbnail(int index, int button) {
    const QPoint point = ThumbnailPoint(index);
    Click(MainWindow(), point.x(), point.y(), button);
}

void JourneyTest::ClickBitmap(WindowId window, const std::string& bitmap) {
    // Found at the same place twice, so that a page still laying itself out is not clicked.
    std::optional<QPoint> point, before;
    ASSERT_TRUE(WaitFor([&] {
        // The first look has nothing to compare with, so at least two are needed. A picture that
        // moves or vanishes in between starts the comparison afresh.
        before = point;
        point = FindBitmap(Screenshot(window), bitmap);
        return point.has_value() && before == point;
    })) << "no button "
        << bitmap << ": " << SaveScreenshot("no-button");
    Click(window, point->x(), point->y());
}

// Goes by position and size alone, not by the window's state, and gives 0 when the wait runs out.
WindowId JourneyTest::WaitForFullScreen() {
    WindowId found = 0;
    WaitFor([&] {
        for (WindowId w : ProgramWindows()) {
            const Rect r = Geometry(w);
            if (w != MainWindow() && r.x == 0 && r.y == 0 && r.width == kScreenWidth &&
                r.height == kScreenHeight) {
                found = w;
                return true;
            }
        }
        return false;
    });
    return found;
}

WindowId JourneyTest::WaitForNewWindow(const std::vector<WindowId>& known,
                                       std::chrono::milliseconds timeout) {
    WindowId found = 0;
    WaitFor(
        [&] {
            // New means not in `known`, not opened since the call: a window already open must be
            // listed there or it is returned at once.
            for (WindowId w : ProgramWindows())
                if (w != MainWindow() && std::find(known.begin(), known.end(), w) == known.end()) {
                    found = w;
                    return true;
                }
            return false;
        },
        timeout);
    return found;
}

}  // namespace desktop
