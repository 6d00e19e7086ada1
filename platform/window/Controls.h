// The bridge between Qt widgets and layer windows, the window-class registry with its control factory, and
// the first standard controls (BUTTON: push, default push, check box, radio, group box, owner-drawn; EDIT:
// single line; STATIC: text and etched lines). Further controls register their class names the same way.
#pragma once

#include "platform/window/Wnd.h"

#include <QWidget>

#include <cstdint>

#include <functional>
#include <string>

class QPaintEvent;
class CBitmap;

using DWORD_PTR = std::uintptr_t;

// Edit messages beyond the first set, picture messages of buttons and statics.
constexpr UINT EM_LINESCROLL = 0x00B6;
constexpr UINT EM_LINEINDEX = 0x00BB;
constexpr UINT EM_LINELENGTH = 0x00C1;
constexpr UINT EM_GETLINE = 0x00C4;
constexpr UINT EM_CANUNDO = 0x00C6;
constexpr UINT EM_UNDO = 0x00C7;
constexpr UINT EM_LINEFROMCHAR = 0x00C9;
constexpr UINT EM_GETFIRSTVISIBLELINE = 0x00CE;
constexpr UINT EM_GETLIMITTEXT = 0x00D5;
constexpr UINT STM_SETICON = 0x0170;
constexpr UINT STM_GETICON = 0x0171;
constexpr UINT STM_SETIMAGE = 0x0172;
constexpr UINT STM_GETIMAGE = 0x0173;
constexpr WPARAM IMAGE_BITMAP = 0;
constexpr WPARAM IMAGE_ICON = 1;

namespace layer {
// Every layer widget passes its events here; `base` is the widget class's own event handling (Qt's default).
bool BridgeEvent(QWidget* widget, QEvent* event, const std::function<bool(QEvent*)>& base);
void BridgePaint(QWidget* widget, QPaintEvent* event, const std::function<void(QPaintEvent*)>& base);
// Sends WM_COMMAND with `code` from the control's window to its parent (notifications of the controls).
void NotifyParent(QWidget* control, UINT code);
}  // namespace layer

// One template over any QWidget class: its events become the window's messages. The widget finds its CWnd at
// each event, so a window can be rebound to another object (subclassing).
template <class Base>
class WindowBridge : public Base {
public:
    using Base::Base;

protected:
    bool event(QEvent* e) override {
        return layer::BridgeEvent(this, e, [this](QEvent* ev) { return Base::event(ev); });
    }
    void paintEvent(QPaintEvent* e) override {
        layer::BridgePaint(this, e, [this](QPaintEvent* ev) { Base::paintEvent(ev); });
    }
};

// ---- Window classes -----------------------------------------------------------------------------
// Makes the widget of a new window of the class; `cs` carries the style, text and rectangle.
using WindowFactory = std::function<QWidget*(const CREATESTRUCT& cs, QWidget* parent)>;
// Makes the C++ object for a window the layer creates without one (a template's control); null means CWnd.
using WindowObjectFactory = std::function<CWnd*()>;

struct WindowClassInfo {
    std::string name;
    UINT style = 0;  // CS_ flags; CS_DBLCLKS gives WM_LBUTTONDBLCLK
    WindowFactory factory;
    WindowObjectFactory objectFactory;
    HCURSOR cursor = nullptr;  // null: the arrow for self-painted windows, the control's own otherwise
    COLORREF background = 0;   // the erase colour of self-painted windows
    bool hasBackground = false;
    bool selfPainting = true;  // the window shows its backing image (false for Qt-painted controls)
};

// Registers a class once per process: false (and nothing changed) when the name is taken or empty. Names
// compare without case, as the platform's class names do.
bool RegisterWindowClass(const WindowClassInfo& info);
// A custom class: its windows are plain self-painted windows unless a factory is given.
bool RegisterWindowClass(const std::string& name, WindowFactory factory = nullptr, UINT classStyle = 0);
const WindowClassInfo* FindWindowClass(const std::string& name);
bool IsWindowClassRegistered(const std::string& name);

// Built-in class names.
inline constexpr const char* kDialogClassName = "#32770";

// ---- Buttons ------------------------------------------------------------------------------------
class CButton : public CWnd {
public:
    BOOL Create(LPCSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    int GetCheck() const;
    void SetCheck(int check);
    UINT GetState() const;
    void SetState(BOOL highlight);
    UINT GetButtonStyle() const { return GetStyle() & 0xFFFF; }
    void SetButtonStyle(UINT style, BOOL redraw = TRUE);
    // The picture of a BS_BITMAP / BS_ICON button (BM_SETIMAGE); the previous one is returned. The button
    // shows a copy, so the bitmap may be deleted afterwards, as the caller owns it.
    CBitmap* SetBitmap(CBitmap* bitmap);
    CBitmap* GetBitmap() const;
    // As a click by the user: the button's own reaction, then BN_CLICKED.
    void Click();
    // Owner-drawn buttons (BS_OWNERDRAW) draw here, called through the owner's WM_DRAWITEM.
    virtual void DrawItem(LPDRAWITEMSTRUCT item) {}
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};

// ---- Edits --------------------------------------------------------------------------------------
class CEdit : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    void SetSel(int start, int end, BOOL noScroll = FALSE);
    void GetSel(int& start, int& end) const;
    DWORD GetSel() const;
    void ReplaceSel(const std::string& text, BOOL canUndo = FALSE);
    void SetLimitText(UINT max);
    void LimitText(int max = 0) { SetLimitText(static_cast<UINT>(max)); }
    UINT GetLimitText() const;
    BOOL SetReadOnly(BOOL readOnly = TRUE);
    BOOL GetModify() const;
    void SetModify(BOOL modified = TRUE);
    BOOL Undo();
    void Clear();
    void Copy();
    void Cut();
    void Paste();
    BOOL CanUndo() const;
    int GetLineCount() const;
    // Character index of the first character of a line (-1: the caret's line), CR LF counting as two.
    int LineIndex(int line = -1) const;
    int LineFromChar(int index = -1) const;
    int LineLength(int index = -1) const;
    int GetLine(int line, LPSTR buffer, int maxLength) const;
    int GetFirstVisibleLine() const;
    void LineScroll(int lines, int chars = 0);
};

// ---- Statics ------------------------------------------------------------------------------------
class CStatic : public CWnd {
public:
    BOOL Create(LPCSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id = 0xFFFF);
    // The picture of an SS_BITMAP / SS_ICON static (STM_SETIMAGE); a copy is shown, the previous is returned.
    CBitmap* SetBitmap(CBitmap* bitmap);
    CBitmap* GetBitmap() const;
    // Owner-drawn statics (SS_OWNERDRAW) draw here, called through the owner's WM_DRAWITEM.
    virtual void DrawItem(LPDRAWITEMSTRUCT item) {}
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};
