// Helpers shared by the standard controls: their window, their notifications to the parent.
#include "platform/window/ControlsCommon.h"

#include "platform/window/WindowSystem.h"

namespace layer {

// Gives null for a null widget and while there is no window system, so callers test one result for
// both cases.
CWnd* ControlWindowOf(const QWidget* widget) {
    WindowSystem* system = WindowSystem::Get();
    return system && widget ? system->WindowOfWidget(widget) : nullptr;
}

DWORD ControlStyleOf(const QWidget* widget) {
    CWnd* w = ControlWindowOf(widget);
    return w ? w->GetStyle() : 0;
}

// The header is usually the first member of a larger NM structure, whose address the parent gets
// back by casting lParam. The parent's return value is passed on, since some codes use it as an
// answer.
LRESULT NotifyParentWith(QWidget* control, NMHDR& header, UINT code) {
    CWnd* w = ControlWindowOf(control);
    if (!w || !w->m_hWnd)
        return 0;
    CWnd* parent = w->GetParent();
    if (!parent)
        return 0;
    header.hwndFrom = w;
    header.idFrom = static_cast<UINT_PTR>(w->GetDlgCtrlID());
    header.code = code;
    return parent->SendMessage(WM_NOTIFY, static_cast<WPARAM>(w->GetDlgCtrlID()),
                               reinterpret_cast<LPARAM>(&header));
}

void ScrollParent(QWidget* control, bool vertical, UINT code, int pos) {
    CWnd* w = ControlWindowOf(control);
    if (!w || !w->m_hWnd)
        return;
    CWnd* parent = w->GetParent();
    if (!parent)
        return;
    // MAKEWPARAM keeps the low 16 bits of each half: the code goes in the low word, the position
    // in the high one.
    parent->SendMessage(vertical ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(static_cast<int>(code), pos),
                        reinterpret_cast<LPARAM>(w));
}

}  // namespace layer
