// CPictureCtrl: a control that shows a copy of a picture over a texture (or a plain colour) background. It
// can carry a web link that a click opens, and a point marker that the user moves with the mouse. It reports
// to its listener with the events below.
#pragma once

#include "imaging/ImageBuffer.h"
#include "platform/window/Wnd.h"

#include <string>

class IEventListener;
namespace Gdiplus {
class TextureBrush;
}

class CPictureCtrl : public CWnd {
public:
    static constexpr char kClassName[] = "OrvenlyPictureCtrl";
    // The marker moved; the argument is "x,y", the point in display-picture pixels.
    static constexpr char kMarkerMovedEvent[] = "MarkerMoved";
    static constexpr char kClickedEvent[] = "PictureClicked";
    static constexpr char kDoubleClickedEvent[] = "PictureDoubleClicked";
    // The argument is "x,y", the point in screen coordinates.
    static constexpr char kMenuRequestedEvent[] = "PictureMenuRequested";

    // How SetImage keeps its display copy.
    enum FitMode {
        FitInside = 0,  // reduced to fit the client area (never enlarged)
        ActualSize = 1  // as it is, centred and cut by the client area
    };

    CPictureCtrl();
    ~CPictureCtrl() override;

    static bool RegisterWindowClass();
    BOOL Create(CWnd* parent, const RECT& rect, UINT id);

    // Shows a copy of the picture; an empty picture clears the control. With `redraw` the control repaints.
    void SetImage(const CImageBuffer& image, int fitMode = FitInside, int redraw = 1);
    void ClearImage(bool redraw = true);
    // The picture as the control shows it (reduced in FitInside mode); empty when none.
    const CImageBuffer& GetDisplayImage() const { return display; }
    bool HasImage() const { return display.IsValid(); }
    // Where the display picture lies in the client area.
    RECT GetImageRect() const;

    // A texture brush owned elsewhere (the texture brushes); null for the plain background colour.
    void SetBackgroundBrush(Gdiplus::TextureBrush* brush);
    void SetBackgroundColor(COLORREF colour);

    // A click opens the link in the browser (only http and https addresses open); empty: none.
    void SetLink(const std::string& url);
    const std::string& GetLink() const { return link; }

    // The marker at a point of the display picture; it shows from the first SetMarker on.
    void SetMarker(float x, float y);
    void GetMarker(float& x, float& y) const {
        x = markerX;
        y = markerY;
    }
    bool HasMarker() const { return markerShown; }
    void HideMarker();

    // ---- The marker as a point of the picture in fractions (0..1 across and down; 0.5 the middle): it keeps
    // its place on the picture when the display copy is remade. A disabled marker is drawn faded and does
    // not follow the mouse.
    void SetMarkerPoint(float x, float y);
    void GetMarkerPoint(float& x, float& y) const {
        x = fractionX;
        y = fractionY;
    }
    void EnableMarker();
    void DisableMarker();
    bool IsMarkerEnabled() const { return markerEnabled; }

    void SetListener(IEventListener* eventListener) { listener = eventListener; }
    IEventListener* listener = nullptr;

    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnRButtonUp(UINT flags, CPoint point) override;
    void OnContextMenu(CWnd* window, CPoint point) override;
    BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message) override;
    void OnSize(UINT type, int cx, int cy) override;

private:
    void Notify(const char* event, const std::string& argument);
    void MoveMarkerTo(CPoint point);
    void MakeDisplayCopy();

    CImageBuffer source;
    CImageBuffer display;
    int fit = FitInside;
    Gdiplus::TextureBrush* backgroundBrush = nullptr;
    COLORREF backgroundColor;
    std::string link;
    float markerX = 0;
    float markerY = 0;
    bool markerShown = false;
    bool dragging = false;
    // The marker point in fractions of the display picture, and whether it was set that way.
    void PlaceMarkerAtFraction();
    float fractionX = 0.5f;
    float fractionY = 0.5f;
    bool markerByFraction = false;
    bool markerEnabled = true;
};
