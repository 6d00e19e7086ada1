// CMenuButton: which part a press hit, and the click turned into the command of that part.
#include "controls/MenuButton.h"

#include "platform/window/Messages.h"

CMenuButton::CMenuButton() {
    SetButtonType(HotTrackSplit);
}

void CMenuButton::SetIds(UINT main, UINT dropDown) {
    mainId = main;
    dropDownId = dropDown;
}

void CMenuButton::ResetState() {
    dropDownPressed = false;
    if (m_hWnd)
        Invalidate(TRUE);
}

void CMenuButton::OnLButtonDown(UINT flags, CPoint point) {
    CToolTipButton::OnLButtonDown(flags, point);
    dropDownPressed = IsArrowActive();
}

// The click goes on to the parent as the command of the part pressed. The editor gives both parts the
// button's own id, so the command sent here comes back through this function: then it is the parent's.
BOOL CMenuButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED && !forwarding) {
        CWnd* parent = GetParent();
        if (!parent)
            return FALSE;
        const UINT own = static_cast<UINT>(GetDlgCtrlID());
        UINT id = dropDownPressed ? dropDownId : mainId;
        if (id == 0)
            id = own;
        forwarding = true;
        parent->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(m_hWnd));
        forwarding = false;
        if (result)
            *result = 0;
        return TRUE;
    }
    return CToolTipButton::OnChildNotify(message, wParam, lParam, result);
}
