// CColorButton: the swatch painting, the colour dialog on a click and the change message.
#include "services/ColorButton.h"

#include "platform/draw/DC.h"
#include "platform/draw/Gdi.h"
#include "platform/draw/SystemLook.h"
#include "platform/window/CommonDialogs.h"
#include "platform/window/Messages.h"

namespace {

// The swatch's distance from the button's edges, inside the raised frame and the focus mark.
constexpr int kSwatchInset = 5;
constexpr int kFocusInset = 3;

// The dialog's custom colours, kept for the session and shared by every colour button.
COLORREF customColours[16] = {
    0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF,
    0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF,
};

// A disabled swatch: the colour's grey value, halfway to the face colour.
COLORREF Greyed(COLORREF colour, COLORREF face) {
    const int grey = (GetRValue(colour) * 30 + GetGValue(colour) * 59 + GetBValue(colour) * 11) / 100;
    return RGB((grey + GetRValue(face)) / 2, (grey + GetGValue(face)) / 2, (grey + GetBValue(face)) / 2);
}

}  // namespace

UINT GetColorButtonChangedMessage() {
    static const UINT message = RegisterWindowMessage("OrvenlyColorButtonChanged");
    return message;
}

CColorButton::CColorButton() {
    RegisterWindowClass();
}

CColorButton::~CColorButton() = default;

bool CColorButton::RegisterWindowClass() {
    if (IsWindowClassRegistered(kClassName))
        return true;
    const WindowClassInfo* button = FindWindowClass("Button");
    if (!button)
        return false;
    // The platform's push button under another name: a template's control gets a CColorButton object, so
    // it draws its swatch and opens the dialog also when no member binds it.
    WindowClassInfo info = *button;
    info.name = kClassName;
    info.objectFactory = [] { return static_cast<CWnd*>(new CColorButton); };
    return ::RegisterWindowClass(info);
}

void CColorButton::SetColor(COLORREF newColour) {
    colour = newColour & 0xFFFFFF;
    if (m_hWnd)
        Invalidate(FALSE);
}

BOOL CColorButton::PreCreateWindow(CREATESTRUCT& cs) {
    cs.style = (cs.style & ~BS_TYPEMASK) | BS_OWNERDRAW;
    return CButton::PreCreateWindow(cs);
}

void CColorButton::PreSubclassWindow() {
    if ((GetStyle() & BS_TYPEMASK) != BS_OWNERDRAW)
        ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW, SWP_FRAMECHANGED);
    CButton::PreSubclassWindow();
}

// The click is the button's own: the parent hears of it only as a changed colour.
BOOL CColorButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
        ChooseColour();
        if (result)
            *result = 0;
        return TRUE;
    }
    return CButton::OnChildNotify(message, wParam, lParam, result);
}

void CColorButton::ChooseColour() {
    CColorDialog dialog(colour, CC_FULLOPEN | CC_RGBINIT, this);
    dialog.m_cc.lpCustColors = customColours;
    if (dialog.DoModal() != IDOK || !m_hWnd)
        return;
    const COLORREF chosen = dialog.GetColor() & 0xFFFFFF;
    if (chosen == colour)
        return;
    colour = chosen;
    Invalidate(FALSE);
    if (CWnd* parent = GetParent())
        parent->SendMessage(GetColorButtonChangedMessage(), static_cast<WPARAM>(GetDlgCtrlID()),
                            static_cast<LPARAM>(colour));
}

void CColorButton::DrawItem(LPDRAWITEMSTRUCT item) {
    CDC* dc = CDC::FromHandle(item->hDC);
    RECT rect = item->rcItem;
    const bool pressed = (item->itemState & ODS_SELECTED) != 0;
    const bool disabled = (item->itemState & ODS_DISABLED) != 0;
    const bool focused = (item->itemState & ODS_FOCUS) != 0;

    UINT state = DFCS_BUTTONPUSH;
    if (pressed)
        state |= DFCS_PUSHED;
    if (disabled)
        state |= DFCS_INACTIVE;
    dc->DrawFrameControl(&rect, DFC_BUTTON, state);

    RECT swatch{item->rcItem.left + kSwatchInset, item->rcItem.top + kSwatchInset,
                item->rcItem.right - kSwatchInset, item->rcItem.bottom - kSwatchInset};
    if (pressed)
        OffsetRect(&swatch, 1, 1);
    if (swatch.right > swatch.left && swatch.bottom > swatch.top) {
        const COLORREF face = GetSysColor(COLOR_BTNFACE);
        dc->FillSolidRect(&swatch, disabled ? Greyed(colour, face) : colour);
        CBrush frame(GetSysColor(disabled ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
        dc->FrameRect(&swatch, &frame);
    }

    if (focused && !disabled) {
        RECT mark{item->rcItem.left + kFocusInset, item->rcItem.top + kFocusInset,
                  item->rcItem.right - kFocusInset, item->rcItem.bottom - kFocusInset};
        if (mark.right > mark.left && mark.bottom > mark.top)
            dc->DrawFocusRect(&mark);
    }
}
