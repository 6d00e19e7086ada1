// CLabelCtrl: the label's text painted on the dialog face with the window's font.
#include "controls/LabelCtrl.h"

#include "platform/draw/Gdi.h"
#include "platform/draw/SystemLook.h"
#include "platform/window/Paint.h"

// Paints a static control's text itself, from its own copy and with DrawText flags derived from
// those given here. PreSubclassWindow takes that copy from the window, SetText replaces it and
// OnPaint draws it.
CLabelCtrl::CLabelCtrl(UINT format) : format(format) {}

void CLabelCtrl::PreSubclassWindow() {
    text = GetWindowText();
}

UINT CLabelCtrl::GetDrawFormat() const {
    UINT flags = format;
    // DrawText centres vertically only on a single line. The next test sees the flag added here,
    // so DT_VCENTER alone ends up with DT_SINGLELINE and DT_PATH_ELLIPSIS.
    if ((flags & DT_VCENTER) && !(flags & DT_WORDBREAK))
        flags |= DT_SINGLELINE;
    // A long path keeps its ends readable.
    if ((flags & DT_SINGLELINE) && !(flags & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS)))
        flags |= DT_PATH_ELLIPSIS;
    return flags;
}

void CLabelCtrl::SetText(const std::string& newText) {
    text = newText;
    // Without a window only the copy changes, and PreSubclassWindow later overwrites it with the
    // window's own text.
    if (m_hWnd) {
        SetWindowText(text);
        Invalidate(TRUE);
    }
}

void CLabelCtrl::OnPaint() {
    CPaintDC dc(this);
    RECT r;
    GetClientRect(&r);
    dc.FillSolidRect(&r, GetSysColor(COLOR_BTNFACE));
    CFont* font = GetFont();
    CGdiObject* oldFont = font ? static_cast<CGdiObject*>(dc.SelectObject(font))
                               : dc.SelectObject(GetStockObject(DEFAULT_GUI_FONT));
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    const COLORREF oldColour =
        dc.SetTextColor(GetSysColor(IsWindowEnabled() ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    dc.DrawText(text, &r, GetDrawFormat());
    dc.SetTextColor(oldColour);
    dc.SetBkMode(oldMode);
    dc.SelectObject(oldFont);
}
