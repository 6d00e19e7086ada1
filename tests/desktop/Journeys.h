// Helpers for journeys through Orvenly's pages: finding pictures (tab and button bitmaps, photos) on the
// screen, the tabs, the thumbnails and the full-screen window.
#pragma once

#include <optional>
#include <string>

#include <QColor>
#include <QImage>
#include <QPoint>

#include "tests/desktop/Desktop.h"

namespace desktop {

// The fill colour of fixture photo `i` (1-based), as MakePhotos draws it.
QColor PhotoColour(int i);
// Pixels of `image` within `tolerance` of `colour` in each channel.
int CountPixels(const QImage& image, const QColor& colour, int tolerance = 14);
// The centre of the pixels of that colour, nothing when fewer than `least` match.
std::optional<QPoint> FindColour(const QImage& image, const QColor& colour, int least = 50,
                                 int tolerance = 14);
// Where a bitmap of the program folder (path below build/bin/bitmaps) shows in `image`, matching the pixels
// that are not the key colour; the centre of the first match.
std::optional<QPoint> FindBitmap(const QImage& image, const std::string& bitmap, QRgb key = 0xFFFF00FF);

class JourneyTest : public DesktopTest {
protected:
    // Starts the program and waits until its main window has painted the tab bar.
    bool StartAndPaint(const std::vector<std::string>& arguments = {});
    // Clicks the tab showing that picture ("tab-viewer.png") and waits for the page to paint.
    void OpenTab(const std::string& picture);
    // The viewer tab, waiting until every fixture photo's thumbnail shows, none selected.
    void OpenViewer();
    // Clicks the thumbnail of fixture photo `index` (0-based).
    void ClickThumbnail(int index, int button = 1);
    // The centre of photo `index`'s thumbnail in the main window's client area.
    QPoint ThumbnailPoint(int index);
    // Whether photo `index`'s thumbnail is drawn selected (tinted: its own colour is gone from its cell).
    bool IsThumbnailSelected(int index);
    // Waits until exactly the thumbnails of `indices` are drawn selected.
    bool WaitForSelection(const std::vector<int>& indices);
    // Clicks the button that shows `bitmap` (below build/bin/bitmaps) in the window.
    void ClickBitmap(WindowId window, const std::string& bitmap);
    // The program's window covering the whole screen, 0 after the time-out.
    WindowId WaitForFullScreen();
    // A program window that is neither the main window nor in `known`: a menu, a dialog.
    WindowId WaitForNewWindow(const std::vector<WindowId>& known = {},
                              std::chrono::milliseconds timeout = std::chrono::seconds(10));

private:
    int photoCount = 0;
    std::vector<QRect> thumbnails;  // the fixture photos' thumbnail cells, as first seen
};

}  // namespace desktop
