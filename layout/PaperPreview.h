// CPaperPreview: the printable-paper window's page. Shows the current paper kind on the printable area at a
// zoom over the background texture, scrolls and pans in millimetres, turns the page a quarter for kinds whose
// orientation differs from the paper's, and prints copies of the page.
#pragma once

#include <memory>
#include <string>

#include "layout/CanvasCursors.h"
#include "layout/PaperKinds.h"
#include "layout/PaperModel.h"
#include "platform/window/Wnd.h"

class CPrinterSettings;
class IEventListener;
class IPrintDevice;
class ITabPage;

namespace paper {

// Screen arithmetic, in millimetres of paper and percent of zoom (at least 1). `dpi` is the screen's.
inline constexpr double kMillimetresPerInch = 25.4;
// The blank border shown round the page: 4 mm at 100 %, more when zoomed out.
int PageMargin(int zoom);
// The paper a client extent of `pixels` shows (at least 1 mm).
int PixelsToPaper(int pixels, int zoom, int dpi);
// A pointer movement in millimetres of paper, with its sign (0 for none).
int PixelOffsetToPaper(int pixels, int zoom, int dpi);
// Whether a scroll bar is needed along an axis where `visible` mm of `paper` mm show.
bool NeedsScrollBar(int paper, int visible, int zoom);
// The scroll position that centres a page smaller than the view, or shows its margin otherwise.
int CentreScroll(int paper, int visible, int zoom);
// The scroll position kept within -margin .. paper + margin - visible, or centred when the page fits.
int ClampScroll(int scroll, int paper, int visible, int zoom);
// The position after a scroll-bar code (SB_LINEUP .. SB_BOTTOM) with `count` steps of 10 mm (1..32).
int ScrollAxis(int code, int thumb, int count, int scroll, int paper, int visible, int zoom);
// The largest zoom (10..100) at which the page's width fits a client `clientWidth` pixels wide.
int FitZoom(int clientWidth, int paper, int zoom, int dpi);
// Whether a renderer of `orientation` draws turned on paper of that size.
bool TurnsPage(int orientation, float width, float height);

}  // namespace paper

class CPaperPreview : public CWnd {
public:
    static constexpr char kClassName[] = "OrvenlyPaperPreview";
    static constexpr UINT kCursorPan = canvas::kCursorOpenHand;
    static constexpr UINT kCursorPanning = canvas::kCursorClosedHand;
    static constexpr int kMinZoom = 10;
    static constexpr int kMaxZoom = 100;

    CPaperPreview();
    ~CPaperPreview() override;
    CPaperPreview(const CPaperPreview&) = delete;
    CPaperPreview& operator=(const CPaperPreview&) = delete;
    static bool RegisterWindowClass();

    // A kind outside 0..14 leaves no renderer: the page shows nothing and prints blank.
    void SetPaperKind(int kind);
    int GetPaperKind() const { return kind; }
    const IPaperRenderer* GetRenderer() const { return renderer.get(); }
    // The printable area in millimetres and printer pixels; a change centres the page.
    void SetPaperMetrics(int widthMM, int heightMM, int widthPx, int heightPx);
    int GetPaperWidth() const { return paperWidthMM; }
    int GetPaperHeight() const { return paperHeightMM; }
    // Clamped to kMinZoom..kMaxZoom.
    void SetZoom(int percent);
    int GetZoom() const { return zoom; }
    int GetFitZoom() const;
    int GetScrollX() const { return scrollX; }
    int GetScrollY() const { return scrollY; }
    void SetBackgroundTexture(int index) { textureIndex = index; }
    void SetDropReceiver(ITabPage* receiver) { dropReceiver = receiver; }
    void SetListener(IEventListener* value) { listener = value; }
    void SetCursorId(UINT id);
    UINT GetCursorId() const { return cursorId; }
    bool IsDragging() const { return dragging; }
    CPaperModel& GetModel() { return model; }

    // Draws the page on `graphics`, whose page unit is the millimetre and whose origin is the paper's
    // top-left corner, turned when the kind asks; the paper is widthMM x heightMM.
    void DrawPage(Gdiplus::Graphics& graphics, float widthMM, float heightMM);
    // Prints `copies` pages of the paper through the settings' printer, or into `outputFile` (PDF) when one
    // is named. False with `error` set to the translated reason when nothing or not all was printed (the job
    // is then cancelled and leaves no file).
    bool Print(const CPrinterSettings& settings, int copies, const std::string& outputFile,
               std::string& error);

    // Handlers, public for the window layer and the tests.
    void ScrollHorizontally(int code, int thumb, int count);
    void ScrollVertically(int code, int thumb, int count);

protected:
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override;
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override;
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
    BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message) override;
    void OnDropFiles(HDROP drop) override;

private:
    // The visible paper in millimetres at the current zoom (the client area; 0 without a window).
    int VisibleWidth() const;
    int VisibleHeight() const;
    int ScreenDpiX() const;
    int ScreenDpiY() const;
    void CentrePage();
    void ClampScroll();
    void UpdateScrollBars();
    void EndDrag();

    std::unique_ptr<IPaperRenderer> renderer;
    int kind = 0;
    int paperWidthMM = 100, paperHeightMM = 100;
    int paperWidthPx = 100, paperHeightPx = 100;
    int zoom = 100;
    int scrollX = 0, scrollY = 0;
    bool dragging = false;
    POINT dragStart{};
    POINT dragScroll{};
    int textureIndex = 0;
    UINT cursorId = 0;
    ITabPage* dropReceiver = nullptr;    // not owned
    IEventListener* listener = nullptr;  // not owned; the preview sends no events
    CPaperModel model;
};
