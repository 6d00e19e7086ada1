// Zoom and scroll arithmetic of the view: the fit factor, the zoom steps, the scroll position clamped to the
// picture, and the transform between picture and window.
#pragma once

#include <string>
#include <vector>

#include <QPointF>

#include "imageview/ViewHost.h"

struct ZoomLevel {
    const char* name;
    double factor;
};

class CViewZoom {
public:
    // The zoom steps, smallest first; SetZoom clamps to their range.
    static const std::vector<ZoomLevel>& Levels();
    static double MinFactor();
    static double MaxFactor();
    static double Clamp(double factor);
    // The factor that shows the whole picture in the client, never above 1 (a small picture stays at 100%).
    static double FitFactor(int pictureWidth, int pictureHeight, int clientWidth, int clientHeight);
    // The nearest step strictly above (below) the factor; the factor itself at the end of the range.
    static double LevelAbove(double factor);
    static double LevelBelow(double factor);
    // "25%", "150%", "2.5%".
    static std::string PercentText(double factor);
    static bool SameFactor(double a, double b);

    void SetPicture(int width, int height);
    // ---- Frame: room around the picture, in picture pixels, that fitting and scrolling include; the
    // transform still maps the picture itself.
    void SetMargins(int left, int top, int right, int bottom);
    // The zoomed picture with its margins: what the window scrolls over.
    int ExtentWidth() const;
    int ExtentHeight() const;
    void SetClient(int width, int height);
    // In fit mode the factor follows the picture and the client.
    void SetFit(bool on);
    bool IsFit() const { return fit; }
    double Factor() const { return factor; }
    // Leaves fit mode; the picture point under `anchor` (window coordinates) stays there.
    void ZoomAt(double newFactor, QPointF anchor);
    // Moves the picture by (dx, dy) window pixels.
    void MoveBy(int dx, int dy);
    // The window's left and top edges in zoomed-picture pixels (0 on a side where the picture fits).
    void ScrollTo(int x, int y);
    int ScrollX() const { return scrollX; }
    int ScrollY() const { return scrollY; }
    int MaxScrollX() const;
    int MaxScrollY() const;

    int ZoomedWidth() const;
    int ZoomedHeight() const;
    int ClientWidth() const { return clientWidth; }
    int ClientHeight() const { return clientHeight; }
    QPointF ClientCentre() const { return {clientWidth / 2.0, clientHeight / 2.0}; }

    // Kept current by every change above.
    ViewTransform transform;

private:
    void Update();

    int pictureWidth = 0;
    int pictureHeight = 0;
    // ---- Frame: the margins.
    int marginLeft = 0, marginTop = 0, marginRight = 0, marginBottom = 0;
    int clientWidth = 0;
    int clientHeight = 0;
    bool fit = true;
    double factor = 1.0;
    int scrollX = 0;
    int scrollY = 0;
};
