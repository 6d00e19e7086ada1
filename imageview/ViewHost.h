// What the view's tools and its object layer use of the view: the picture, the history, the transform between
// picture and window coordinates, repaints and the outgoing reports.
#pragma once

#include <cstdint>
#include <string>

#include <QPointF>
#include <QTransform>

#include "platform/system/PlatformTypes.h"

class CImageBuffer;
class CViewObjectLayer;
class CWnd;

// Picture coordinates (pixels of the current picture, floating point) to window client coordinates and back.
struct ViewTransform {
    double scale = 1.0;    // window pixels per picture pixel
    double originX = 0.0;  // window position of the picture's (0, 0)
    double originY = 0.0;
    QPointF ToWindow(QPointF picture) const { return {originX + picture.x() * scale, originY + picture.y() * scale}; }
    QPointF ToPicture(QPointF window) const { return {(window.x() - originX) / scale, (window.y() - originY) / scale}; }
    QTransform ToWindowTransform() const { return QTransform(scale, 0, 0, scale, originX, originY); }
};

// The values the page hands the tools (colours, widths, opacity, styles); the tools read them when they act.
struct CViewToolValues {
    std::uint32_t drawColor = 0xFF000000;  // 0xAARRGGBB
    COLORREF objectColor = 0x000000;       // plain 0x00BBGGRR
    COLORREF objectSecondColor = 0xFFFFFF;
    bool secondColorOn = true;
    COLORREF cropColor = 0xFFFFFF;
    int opacity = 255;  // 64..255
    bool toolFlag = true;  // antialiased drawing into the picture
    int value1 = 2;   // line width 1..16
    int value2 = 32;  // second value 0..40 (corner rounding, brush softness)
    int lineStyle = 0;
    int patternStyle = 0;
    int cornerCount = 5;  // 3..12
};

class IViewHost {
public:
    virtual ~IViewHost() = default;
    virtual const CImageBuffer& Picture() const = 0;
    // The picture as shown, for a tool's live preview while it drags (a stroke in progress); the tool either
    // commits its result with CommitPicture or restores the picture from OpenedPicture/its own copy.
    virtual CImageBuffer& PictureForPreview() = 0;
    // Replaces the picture; one undo step.
    virtual void CommitPicture(CImageBuffer&& picture) = 0;
    // Call before changing objects: the history keeps the state before the change as one step.
    virtual void RecordObjectStep() = 0;
    // Forgets the step just recorded (a change that did not happen after all).
    virtual void DropLastStep() = 0;
    virtual CViewObjectLayer& Objects() = 0;
    virtual const ViewTransform& Transform() const = 0;
    // The picture's pixels changed (the screen copy is made again).
    virtual void RepaintPicture() = 0;
    // Only what is drawn over the picture changed.
    virtual void RepaintOverlay() = 0;
    // Moves the picture by (dx, dy) window pixels, as a hand dragging it does.
    virtual void ScrollByScreen(int dx, int dy) = 0;
    virtual void SendViewEvent(const std::string& name, const std::string& argument) = 0;
    virtual void ReportStatus() = 0;
    virtual void ReportChange() = 0;
    // A Qt::CursorShape value.
    virtual void SetPointerCursor(int cursor) = 0;
    virtual CWnd* HostWindow() = 0;
    virtual const CViewToolValues& ToolValues() const = 0;
    // The picture as the document was opened (the eraser paints it back).
    virtual const CImageBuffer& OpenedPicture() const = 0;
};
