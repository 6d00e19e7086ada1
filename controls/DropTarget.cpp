// CDropTarget: the layer's drop target passing each drag on to an IDropHandler.
#include "controls/DropTarget.h"

CDropTarget::~CDropTarget() {
    Revoke();
}

bool CDropTarget::Register(CWnd* window, IDropHandler* dropHandler) {
    // The handler pointer doubles as the bound mark: a second Register fails until Revoke, and the
    // window must already have its handle.
    if (!window || !dropHandler || handler || !window->m_hWnd)
        return false;
    if (!target.Register(window, this))
        return false;
    // Set only once the binding worked, so a failed attempt leaves IsRegistered false and can be
    // repeated.
    handler = dropHandler;
    return true;
}

void CDropTarget::Revoke() {
    target.Revoke();
    handler = nullptr;
}

DROPEFFECT CDropTarget::OnDragEnter(CWnd*, COleDataObject* data, DWORD keyState, CPoint point) {
    if (!handler)
        return DROPEFFECT_NONE;
    // Scrolling comes first, so the effect is judged for what lies under the point afterwards.
    handler->OnDragScroll(keyState, point);
    return handler->OnDragEnter(data, keyState, point);
}

DROPEFFECT CDropTarget::OnDragOver(CWnd*, COleDataObject* data, DWORD keyState, CPoint point) {
    if (!handler)
        return DROPEFFECT_NONE;
    handler->OnDragScroll(keyState, point);
    return handler->OnDragOver(data, keyState, point);
}

void CDropTarget::OnDragLeave(CWnd*) {
    if (handler)
        handler->OnDragLeave();
}

BOOL CDropTarget::OnDrop(CWnd*, COleDataObject* data, DROPEFFECT effect, CPoint point) {
    // Without a handler the drop is answered as not taken.
    return handler && handler->OnDrop(data, effect, point) ? TRUE : FALSE;
}
