// What the standard controls beyond BUTTON, EDIT and STATIC share: the interface through which the layer asks
// a control widget for its messages, text and dialog code, and the helpers that tell the parent what happened
// (WM_COMMAND, WM_NOTIFY, WM_HSCROLL / WM_VSCROLL).
#pragma once

#include "platform/window/Controls.h"

#include <string>
#include <vector>

class QWidget;

namespace layer {

// A control widget that answers its own messages. Controls.cpp asks it before its own cases.
class ControlWidget {
public:
    virtual ~ControlWidget() = default;
    // A control message (CB_, LB_, TBM_, EM_ ...); 0 for one it does not know.
    virtual LRESULT OnControlMessage(CWnd* window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
    // The window text, where the control has one (a combo box's edit part, a multi-line edit).
    virtual bool HasWindowText() const { return false; }
    virtual std::string WindowText() const { return {}; }
    // `notify`: the change notifications follow, as for WM_SETTEXT.
    virtual void SetWindowTextOf(const std::string& text, bool notify) {}
    virtual UINT DialogCode() const { return 0; }
    virtual void StyleChanged(DWORD oldStyle, DWORD newStyle) {}
};

// The layer window of a control widget, and its style (0 before the window exists).
CWnd* ControlWindowOf(const QWidget* widget);
DWORD ControlStyleOf(const QWidget* widget);

// Sends WM_NOTIFY from the control's window to its parent; fills the header. 0 when there is no parent.
LRESULT NotifyParentWith(QWidget* control, NMHDR& header, UINT code);
// Sends WM_HSCROLL or WM_VSCROLL with `code` and `pos` to the parent, the control's window as lParam.
void ScrollParent(QWidget* control, bool vertical, UINT code, int pos);

// The classes of the controls beyond BUTTON, EDIT and STATIC, each family from its own file.
std::vector<WindowClassInfo> ComboClasses();     // COMBOBOX, LISTBOX
std::vector<WindowClassInfo> RangeClasses();     // trackbar, up-down, progress, SCROLLBAR
std::vector<WindowClassInfo> ListViewClasses();  // SysListView32
std::vector<WindowClassInfo> TreeClasses();      // SysTreeView32
std::vector<WindowClassInfo> TabClasses();       // SysTabControl32
std::vector<WindowClassInfo> ToolTipClasses();   // tooltips_class32
// The multi-line edit (ES_MULTILINE) and its RICHEDIT stand-in.
QWidget* MakeMultiLineEdit(const CREATESTRUCT& cs, QWidget* parent);
std::vector<WindowClassInfo> RichEditClasses();

}  // namespace layer
