// CSplitterBar: a thin child window between two panes. Dragged with the left button, it shows an inverted
// outline on its reference window, held so that neither pane gets smaller than its minimum, and on release
// reports the distance to its listener as `SplitterMoved`. The owner moves the bar and the panes.
#pragma once

#include "controls/EventListener.h"

#include "platform/window/Wnd.h"

class CSplitterBar : public CWnd {
public:
    static constexpr char kClassName[] = "OrvenlySplitterBar";
    static constexpr char kMovedEvent[] = "SplitterMoved";

    CSplitterBar();
    ~CSplitterBar() override;

    // Registers the window class once; false when it cannot be registered.
    static bool RegisterWindowClass();
    // A visible child of `parent` of the registered class.
    BOOL Create(CWnd* parent, const RECT& rect, UINT id);

    void SetLayout(bool vertical, int minBefore, int minAfter);
    bool IsDragging() const { return dragging; }
    int GetOffset() const { return offset; }

    // The window measured against and drawn on; null means the parent.
    CWnd* referenceWindow = nullptr;
    // True: between a left and a right pane, moving horizontally.
    bool vertical = true;
    int minBefore = 0;
    int minAfter = 0;
    IEventListener* listener = nullptr;

    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnKillFocus(CWnd* newWindow) override;
    void OnCaptureChanged(CWnd* window) override;
    BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message) override;
    void OnPaint() override;
    BOOL PreTranslateMessage(MSG* msg) override;

    // The accepted drag distance for a pointer at `screenPoint`; true when it changed.
    bool ComputeOffset(POINT screenPoint);

private:
    CWnd* Reference() const;
    void DrawBar();
    void EndDrag();

    bool dragging = false;
    POINT pressPoint{};
    int offset = 0;
};
