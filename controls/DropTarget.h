// IDropHandler and CDropTarget: how a window of the program accepts files dragged onto it. The window's
// class takes IDropHandler as a second base and answers the effect for a point and the keys; a CDropTarget
// member binds the window to it and passes each drag on, with points in the window's client coordinates.
#pragma once

#include "platform/window/DragDrop.h"

class IDropHandler {
public:
    virtual ~IDropHandler() = default;
    // A drag came over the window; by default answered as a move over that point.
    virtual DROPEFFECT OnDragEnter(COleDataObject* data, DWORD keyState, CPoint point) {
        return OnDragOver(data, keyState, point);
    }
    // The effect (none, copy or move) a drop here would have with these keys.
    virtual DROPEFFECT OnDragOver(COleDataObject* data, DWORD keyState, CPoint point) = 0;
    // The drag left the window or was cancelled; by default nothing.
    virtual void OnDragLeave() {}
    // Performs the drop with the effect OnDragOver last answered; true when the data was taken.
    virtual bool OnDrop(COleDataObject* data, DROPEFFECT effect, CPoint point) = 0;
    // Asked before each OnDragOver: DROPEFFECT_SCROLL when the handler scrolled for a point near its edge,
    // which the drag then keeps showing. By default no scrolling.
    virtual DROPEFFECT OnDragScroll(DWORD keyState, CPoint point) { return DROPEFFECT_NONE; }
};

class CDropTarget : private IDropTargetHandler {
public:
    CDropTarget() = default;
    ~CDropTarget() override;
    CDropTarget(const CDropTarget&) = delete;
    CDropTarget& operator=(const CDropTarget&) = delete;

    // Binds the window to the handler; false without either, or when the window is bound already.
    bool Register(CWnd* window, IDropHandler* handler);
    void Revoke();
    bool IsRegistered() const { return handler != nullptr; }

private:
    DROPEFFECT OnDragEnter(CWnd* window, COleDataObject* data, DWORD keyState, CPoint point) override;
    DROPEFFECT OnDragOver(CWnd* window, COleDataObject* data, DWORD keyState, CPoint point) override;
    void OnDragLeave(CWnd* window) override;
    BOOL OnDrop(CWnd* window, COleDataObject* data, DROPEFFECT effect, CPoint point) override;

    COleDropTarget target;
    IDropHandler* handler = nullptr;
};
