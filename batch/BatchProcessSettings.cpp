// CBatchProcessSettings: the preview picture with its tile grid, the two pairs and the dropped files.
#include "batch/BatchProcessSettings.h"

#include <algorithm>

#include "controls/FileListCtrl.h"
#include "imaging/ImageLoadOptions.h"
#include "platform/draw/Gdiplus.h"
#include "platform/draw/SystemLook.h"
#include "platform/window/Controls.h"
#include "platform/window/Input.h"
#include "platform/window/Paint.h"

namespace {
// Shows one picture with the cuts of the current tile grid over it and answers what grid each mode
// would give. The setters clamp and store their values, then ask for a repaint if the window
// exists, so they may be called before it is created. SetSourcePath keeps a reduced preview for
// drawing but the full upright size for the arithmetic. OnPaint and the derived pairs take their
// grid from the same functions that WriteTiles uses, so the lines match the files. Dropped files
// go to the receiver and do not change the preview here.
constexpr int kMargin = 8;
}

CBatchProcessSettings::CBatchProcessSettings() {
    RegisterWindowClass();
}

CBatchProcessSettings::~CBatchProcessSettings() {
    // Destroyed here, while the members and overrides of this class still exist for the messages
    // that DestroyWindow sends.
    if (m_hWnd)
        DestroyWindow();
}

bool CBatchProcessSettings::RegisterWindowClass() {
    // Windows refuses a second registration of the same name, so every control after the first
    // stops here.
    if (IsWindowClassRegistered(kClassName))
        return true;
    WindowClassInfo info;
    info.name = kClassName;
    info.cursor = LoadCursor(nullptr, IDC_ARROW);
    return ::RegisterWindowClass(info);
}

int CBatchProcessSettings::OnCreate(LPCREATESTRUCT cs) {
    DragAcceptFiles(TRUE);
    return CWnd::OnCreate(cs);
}

void CBatchProcessSettings::PreSubclassWindow() {
    // Repeats what OnCreate does because a control made from a dialog template and attached later
    // has already had its WM_CREATE.
    DragAcceptFiles(TRUE);
    CWnd::PreSubclassWindow();
}

void CBatchProcessSettings::SetBackground(Gdiplus::TextureBrush* brush) {
    background = brush;
    if (m_hWnd)
        Invalidate();
}

void CBatchProcessSettings::SetTopBand(int height) {
    topBand = std::max(0, height);
    if (m_hWnd)
        Invalidate();
}

void CBatchProcessSettings::SetCountPair(int columns, int rows) {
    settings.columns = columns;
    settings.rows = rows;
    // Out-of-range values are moved to the nearest limit: 0 columns become 1, 250 become 100.
    // GetCountPair then returns the clamped pair, not the one passed in.
    settings = settings.Clamped();
    if (m_hWnd)
        Invalidate();
}

void CBatchProcessSettings::SetSizePair(int width, int height) {
    settings.tileWidth = width;
    settings.tileHeight = height;
    settings = settings.Clamped();
    if (m_hWnd)
        Invalidate();
}

void CBatchProcessSettings::SetMode(int mode) {
    settings.mode = mode;
    settings = settings.Clamped();
    if (m_hWnd)
        Invalidate();
}

void CBatchProcessSettings::GetCountPair(int& columns, int& rows) const {
    columns = settings.columns;
    rows = settings.rows;
}

void CBatchProcessSettings::GetSizePair(int& width, int& height) const {
    width = settings.tileWidth;
    height = settings.tileHeight;
}

void CBatchProcessSettings::SetSourcePath(const std::string& path) {
    sourcePath = path;
    // Cleared before loading, so an empty path or a failed load leaves no picture and a size of 0
    // x 0.
    preview.Clear();
    pictureWidth = pictureHeight = 0;
    if (!path.empty()) {
        CWaitCursor wait;
        CImageLoadOptions options;
        options.decodeWidth = options.decodeHeight = kPreviewBox;
        options.readMetadata = false;
        if (preview.LoadFromFile(path, &options, 0)) {
            // EXIF orientations 5 to 8 turn the picture by a quarter, so the stored sides swap: a
            // 4000 x 3000 source counts as 3000 x 4000.
            const bool turned = options.orientationApplied && options.orientation >= 5;
            pictureWidth = turned ? options.sourceHeight : options.sourceWidth;
            pictureHeight = turned ? options.sourceWidth : options.sourceHeight;
            // Falls back to the decoded size when the loader reports no source size.
            if (pictureWidth <= 0 || pictureHeight <= 0) {
                pictureWidth = preview.GetWidth();
                pictureHeight = preview.GetHeight();
            }
        }
    }
    if (m_hWnd)
        Invalidate();
}

TileGrid CBatchProcessSettings::GridOf(int mode) const {
    // Works on a copy, so either mode can be asked about without changing the current one.
    TileSettings s = settings;
    s.mode = mode;
    return ComputeTileGrid(pictureWidth, pictureHeight, s);
}

void CBatchProcessSettings::GetDerivedCountPair(int& tileWidth, int& tileHeight) const {
    // A 1000 x 800 picture cut 3 x 3 gives 334 x 267, the largest tile rounded up.
    const TileGrid grid = GridOf(0);
    tileWidth = grid.tileWidth;
    tileHeight = grid.tileHeight;
}

void CBatchProcessSettings::GetDerivedSizePair(int& columns, int& rows) const {
    // Tiles of 300 x 300 on a 1000 x 800 picture give 4 columns and 3 rows.
    const TileGrid grid = GridOf(1);
    columns = grid.columns;
    rows = grid.rows;
}

BOOL CBatchProcessSettings::OnEraseBkgnd(CDC*) {
    // Reports the background as done, since OnPaint fills the whole client area; erasing first
    // would flicker.
    return TRUE;
}

void CBatchProcessSettings::OnPaint() {
    CPaintDC dc(this);
    RECT client{};
    GetClientRect(&client);
    Gdiplus::Graphics graphics(dc.GetSafeHdc());
    if (background) {
        graphics.FillRectangle(background, 0, 0, client.right, client.bottom);
    } else {
        Gdiplus::Color colour;
        colour.SetFromCOLORREF(GetSysColor(COLOR_BTNFACE));
        Gdiplus::SolidBrush brush(colour);
        graphics.FillRectangle(&brush, 0, 0, client.right, client.bottom);
    }
    const int areaTop = topBand + kMargin;
    const int areaWidth = client.right - 2 * kMargin;
    const int areaHeight = client.bottom - areaTop - kMargin;
    if (!preview.IsValid() || areaWidth <= 0 || areaHeight <= 0 || pictureWidth <= 0)
        return;
    // The picture fitted into the area, never enlarged past its own size.
    const double scale =
        std::min({double(areaWidth) / pictureWidth, double(areaHeight) / pictureHeight, 1.0});
    const int width = std::max(1, int(pictureWidth * scale + 0.5));
    const int height = std::max(1, int(pictureHeight * scale + 0.5));
    const int left = (client.right - width) / 2;
    const int top = areaTop + (areaHeight - height) / 2;
    graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
    preview.Draw(&graphics, left, top, width, height);

    // The cuts, a dark line under a light one so they show on any picture; cuts closer than a few pixels
    // on the screen would only grey the picture and are left out.
    std::vector<int> xs, ys;
    // The cuts are in full-size pixels and are scaled only when drawn.
    ComputeTileCuts(pictureWidth, pictureHeight, settings, xs, ys);
    constexpr double kClosestCuts = 3.0;
    // 100 columns over 250 screen pixels lie 2.5 apart and are left out; over 300 pixels they are
    // drawn.
    const bool drawColumns = xs.size() > 1 && double(width) / xs.size() >= kClosestCuts;
    const bool drawRows = ys.size() > 1 && double(height) / ys.size() >= kClosestCuts;
    Gdiplus::Pen dark(Gdiplus::Color(160, 0, 0, 0), 3.0f);
    Gdiplus::Pen light(Gdiplus::Color(230, 255, 255, 255), 1.0f);
    // All dark lines go before the light ones, or a dark line would cut through light ones at the
    // crossings. Index 0 is skipped because it is the picture's edge.
    for (Gdiplus::Pen* pen : {&dark, &light}) {
        for (std::size_t i = 1; drawColumns && i < xs.size(); ++i) {
            const float x = float(left + xs[i] * scale);
            graphics.DrawLine(pen, x, float(top), x, float(top + height));
        }
        for (std::size_t i = 1; drawRows && i < ys.size(); ++i) {
            const float y = float(top + ys[i] * scale);
            graphics.DrawLine(pen, float(left), y, float(left + width), y);
        }
    }
}

void CBatchProcessSettings::OnDropFiles(HDROP drop) {
    const std::vector<std::string> files = DragQueryFiles(drop);
    // The paths are already copied, so the drop handle can be released before the receiver runs.
    DragFinish(drop);
    if (fileReceiver && !files.empty())
        fileReceiver->AddFiles(this, files);
}
