// CWnd: the window object of the layer. It owns one QWidget; its handle (HWND) is the CWnd* itself. Qt events
// become messages with the platform's numbers and reach WindowProc, which calls the handler table and the
// OnXxx handlers; a class that handles a message skips Qt's default unless its handler calls Default().
#pragma once

#include "platform/window/Input.h"
#include "platform/window/MessageMap.h"
#include "platform/window/Messages.h"

#include "platform/draw/Geometry.h"

#include <QImage>
#include <QPointer>
#include <QWidget>
#include <QRegion>
#include <QSize>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CBrush;
class CFont;
class CScrollBar;
class QTimer;

using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);

class QEvent;
class QPaintEvent;

namespace layer {
struct Dispatch;
struct ScrollBars;
struct ScrollState;
class WindowSystem;
LRESULT EraseBackground(CWnd* window, CDC* dc);
void SetRedrawState(CWnd* window, bool redraw);
void MarkDrawnThroughDC(CWnd* window);
void DeliverPaint(CWnd* window);
void BridgePaint(QWidget* widget, QPaintEvent* event, const std::function<void(QPaintEvent*)>& base);
bool BridgeEvent(QWidget* widget, QEvent* event, const std::function<bool(QEvent*)>& base);
}  // namespace layer

// ---- Scroll bars --------------------------------------------------------------------------------
// -----------------------------------------------------------------------------------------------
constexpr UINT SIF_RANGE = 0x0001;
constexpr UINT SIF_PAGE = 0x0002;
constexpr UINT SIF_POS = 0x0004;
constexpr UINT SIF_DISABLENOSCROLL = 0x0008;
constexpr UINT SIF_TRACKPOS = 0x0010;
constexpr UINT SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;
constexpr UINT ESB_ENABLE_BOTH = 0x0000;
constexpr UINT ESB_DISABLE_BOTH = 0x0003;

struct SCROLLINFO {
    UINT cbSize = sizeof(SCROLLINFO);
    UINT fMask = 0;
    int nMin = 0;
    int nMax = 0;
    UINT nPage = 0;
    int nPos = 0;
    int nTrackPos = 0;
};
using LPSCROLLINFO = SCROLLINFO*;
using LPINT = int*;

class CWnd {
public:
    CWnd();
    virtual ~CWnd();
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    // The handle: this object while its window exists, else null.
    HWND m_hWnd = nullptr;
    operator HWND() const { return m_hWnd; }
    HWND GetSafeHwnd() const { return m_hWnd; }
    // The live window of a handle, or null when the handle names no live window.
    static CWnd* FromHandle(HWND handle);
    static CWnd* FromHandlePermanent(HWND handle) { return FromHandle(handle); }
    // The layer window that owns a widget (the widget itself or its nearest layer ancestor).
    static CWnd* FromWidget(const QWidget* widget);
    QWidget* GetWidget() const { return widget_; }

    // ---- Creation and destruction ---------------------------------------------------------------
    // `className` is a registered class ("BUTTON", "EDIT", a class of RegisterWindowClass) or null for a
    // plain window. A child (WS_CHILD) is placed in its parent's client coordinates, a top-level window on
    // the screen.
    virtual BOOL Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                        UINT id, void* createParam = nullptr);
    virtual BOOL CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect,
                          CWnd* parent, UINT id, void* createParam = nullptr);
    BOOL CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                  int height, HWND parent, UINT id, void* createParam = nullptr);
    // Sends WM_DESTROY to this window and then to its children, destroys them, then PostNcDestroy.
    virtual BOOL DestroyWindow();
    // Binds this object to an existing layer window (made by a template or another object): from now on the
    // window's messages reach this object's class.
    BOOL SubclassWindow(HWND handle);
    BOOL SubclassDlgItem(UINT id, CWnd* parent);
    HWND UnsubclassWindow();
    virtual void PreSubclassWindow() {}
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs) { return TRUE; }
    virtual void PostNcDestroy() {}

    // ---- Messages -------------------------------------------------------------------------------
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    void SendMessageToDescendants(UINT message, WPARAM wParam = 0, LPARAM lParam = 0, BOOL deep = TRUE);
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Runs the default processing of the message being handled now (Qt's default for a Qt event).
    LRESULT Default();
    virtual BOOL PreTranslateMessage(MSG* msg) { return FALSE; }
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
    // A notification that this control sent to its parent, offered back to it first (reflection).
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    virtual BOOL OnCmdMsg(UINT id, UINT code);
    virtual const MessageMap* GetMessageMap() const;
    // The message being handled now (null outside a handler).
    const MSG* GetCurrentMessage() const;

    // ---- Tree -----------------------------------------------------------------------------------
    CWnd* GetParent() const;
    CWnd* SetParent(CWnd* newParent);
    CWnd* GetOwner() const;
    void SetOwner(CWnd* owner) { owner_ = owner; }
    CWnd* GetTopLevelParent() const;
    BOOL IsChild(const CWnd* window) const;
    CWnd* GetDlgItem(int id) const;
    int GetDlgCtrlID() const { return id_; }
    int SetDlgCtrlID(int id);
    CWnd* GetWindow(UINT relation) const;
    CWnd* GetNextWindow(UINT relation = GW_HWNDNEXT) const { return GetWindow(relation); }
    // Children in creation order (the tab order of a dialog).
    std::vector<CWnd*> GetChildren() const;

    // ---- Geometry and state ---------------------------------------------------------------------
    void GetWindowRect(LPRECT rect) const;
    void GetClientRect(LPRECT rect) const;
    void ClientToScreen(LPPOINT point) const;
    void ClientToScreen(LPRECT rect) const;
    void ScreenToClient(LPPOINT point) const;
    void ScreenToClient(LPRECT rect) const;
    void MapWindowPoints(CWnd* to, LPPOINT points, UINT count) const;
    void MapWindowPoints(CWnd* to, LPRECT rect) const;
    void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
    void MoveWindow(LPCRECT rect, BOOL repaint = TRUE);
    BOOL SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags);
    void CenterWindow(CWnd* alternateOwner = nullptr);
    BOOL ShowWindow(int command);
    BOOL IsWindowVisible() const;
    BOOL EnableWindow(BOOL enable = TRUE);
    BOOL IsWindowEnabled() const;
    BOOL IsZoomed() const;
    BOOL IsIconic() const;
    DWORD GetStyle() const;
    DWORD GetExStyle() const { return exStyle_; }
    BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0);
    BOOL ModifyStyleEx(DWORD remove, DWORD add, UINT flags = 0);
    const std::string& GetClassName() const { return className_; }
    UINT GetClassStyle() const { return classStyle_; }

    void SetWindowText(const std::string& text);
    void SetWindowText(LPCSTR text) { SetWindowText(std::string(text ? text : "")); }
    void GetWindowText(std::string& text) const { text = GetWindowText(); }
    std::string GetWindowText() const;
    int GetWindowText(LPSTR buffer, int maxCount) const;
    int GetWindowTextLength() const;
    void SetFont(CFont* font, BOOL redraw = TRUE);
    CFont* GetFont() const;

    CWnd* SetFocus();
    static CWnd* GetFocus();
    CWnd* SetCapture();
    static CWnd* GetCapture();
    static CWnd* GetDesktopWindow();
    static CWnd* GetForegroundWindow();
    static CWnd* GetActiveWindow();
    BOOL SetForegroundWindow();
    CWnd* SetActiveWindow();
    void BringWindowToTop();
    BOOL FlashWindow(BOOL invert);
    void DragAcceptFiles(BOOL accept = TRUE);

    // ---- Painting -------------------------------------------------------------------------------
    void Invalidate(BOOL erase = TRUE);
    void InvalidateRect(LPCRECT rect, BOOL erase = TRUE);
    void ValidateRect(LPCRECT rect);
    void UpdateWindow();
    BOOL RedrawWindow(LPCRECT rect = nullptr, const void* region = nullptr,
                      UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    BOOL GetUpdateRect(LPRECT rect, BOOL erase = FALSE);
    void SetRedraw(BOOL redraw = TRUE);
    BOOL LockWindowUpdate();
    void UnlockWindowUpdate();
    // A client DC on the heap (release it with ReleaseDC) and its window-DC form.
    CDC* GetDC();
    CDC* GetWindowDC() { return GetDC(); }
    int ReleaseDC(CDC* dc);
    // The window's backing image (client size); CPaintDC and CClientDC draw into it.
    QImage& BackingImage();
    // Whether this window paints itself into its backing image (plain windows and dialogs) rather than
    // being painted by Qt (the standard controls, unless they draw through a DC).
    bool PaintsItself() const { return selfPainting_; }

    // ---- Scroll bars of the window (WS_HSCROLL, WS_VSCROLL), outside its client area ------------
    // The thumb moves only when the window sets the position; a range the page covers hides the bar (or
    // disables it with SIF_DISABLENOSCROLL); the largest position is max - page + 1.
    int SetScrollInfo(int bar, LPSCROLLINFO info, BOOL redraw = TRUE);
    BOOL GetScrollInfo(int bar, LPSCROLLINFO info, UINT mask = SIF_ALL);
    int SetScrollPos(int bar, int pos, BOOL redraw = TRUE);
    int GetScrollPos(int bar) const;
    void SetScrollRange(int bar, int min, int max, BOOL redraw = TRUE);
    void GetScrollRange(int bar, LPINT min, LPINT max) const;
    int GetScrollLimit(int bar);
    void ShowScrollBar(UINT bar, BOOL show = TRUE);
    BOOL EnableScrollBar(int bar, UINT arrows = ESB_ENABLE_BOTH);
    layer::ScrollBars* ScrollBarState();

    // ---- Timers ---------------------------------------------------------------------------------
    UINT_PTR SetTimer(UINT_PTR id, UINT elapse, TIMERPROC proc = nullptr);
    BOOL KillTimer(UINT_PTR id);

    // ---- Dialog item helpers --------------------------------------------------------------------
    void SetDlgItemText(int id, const std::string& text);
    int GetDlgItemText(int id, std::string& text) const;
    std::string GetDlgItemText(int id) const;
    void SetDlgItemInt(int id, UINT value, BOOL isSigned = TRUE);
    UINT GetDlgItemInt(int id, BOOL* translated = nullptr, BOOL isSigned = TRUE) const;
    void CheckDlgButton(int id, UINT check);
    UINT IsDlgButtonChecked(int id) const;
    void CheckRadioButton(int firstId, int lastId, int checkId);
    int GetCheckedRadioButton(int firstId, int lastId) const;
    LRESULT SendDlgItemMessage(int id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    CWnd* GetNextDlgTabItem(CWnd* control, BOOL previous = FALSE) const;
    CWnd* GetNextDlgGroupItem(CWnd* control, BOOL previous = FALSE) const;

    // ---- Handlers with the platform's signatures; each base calls Default() ---------------------
    virtual int OnCreate(LPCREATESTRUCT cs);
    virtual void OnDestroy();
    virtual void OnNcDestroy();
    virtual void OnClose();
    virtual void OnSize(UINT type, int cx, int cy);
    virtual void OnMove(int x, int y);
    virtual void OnPaint();
    virtual BOOL OnEraseBkgnd(CDC* dc);
    virtual void OnTimer(UINT_PTR id);
    virtual void OnLButtonDown(UINT flags, CPoint point);
    virtual void OnLButtonUp(UINT flags, CPoint point);
    virtual void OnLButtonDblClk(UINT flags, CPoint point);
    virtual void OnRButtonDown(UINT flags, CPoint point);
    virtual void OnRButtonUp(UINT flags, CPoint point);
    virtual void OnRButtonDblClk(UINT flags, CPoint point);
    virtual void OnMButtonDown(UINT flags, CPoint point);
    virtual void OnMButtonUp(UINT flags, CPoint point);
    virtual void OnMButtonDblClk(UINT flags, CPoint point);
    virtual void OnMouseMove(UINT flags, CPoint point);
    // `point` is in screen coordinates, as the platform gives it.
    virtual BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    virtual void OnMouseHWheel(UINT flags, short delta, CPoint point);
    virtual void OnMouseLeave();
    virtual void OnKeyDown(UINT vk, UINT repeat, UINT flags);
    virtual void OnKeyUp(UINT vk, UINT repeat, UINT flags);
    virtual void OnChar(UINT ch, UINT repeat, UINT flags);
    virtual void OnSysKeyDown(UINT vk, UINT repeat, UINT flags);
    virtual void OnSysKeyUp(UINT vk, UINT repeat, UINT flags);
    virtual BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message);
    virtual void OnSetFocus(CWnd* oldWindow);
    virtual void OnKillFocus(CWnd* newWindow);
    virtual void OnShowWindow(BOOL show, UINT status);
    virtual void OnEnable(BOOL enable);
    virtual void OnActivate(UINT state, CWnd* other, BOOL minimized);
    virtual int OnMouseActivate(CWnd* topParent, UINT hitTest, UINT message);
    virtual void OnContextMenu(CWnd* window, CPoint point);
    virtual void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
    virtual void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
    virtual void OnDrawItem(int id, LPDRAWITEMSTRUCT item);
    virtual void OnMeasureItem(int id, LPMEASUREITEMSTRUCT item);
    virtual CBrush* OnCtlColor(CDC* dc, CWnd* window, UINT ctlColor);
    virtual void OnGetMinMaxInfo(MINMAXINFO* info);
    virtual void OnCaptureChanged(CWnd* window);
    virtual void OnDropFiles(HDROP drop);
    virtual void OnSysCommand(UINT id, LPARAM lParam);
    virtual UINT OnGetDlgCode();

protected:
    // Called by the layer once the widget exists, before WM_CREATE: controls connect their Qt signals here.
    virtual void OnWidgetCreated() {}
    // Makes the widget for this window's class; the class registry does it unless a subclass knows better.
    virtual QWidget* CreateWidget(const CREATESTRUCT& cs, QWidget* parent);

private:
    friend class layer::WindowSystem;
    friend struct layer::Dispatch;
    friend class CDialog;
    friend class CPaintDC;
    friend class CClientDC;
    friend LRESULT layer::EraseBackground(CWnd*, CDC*);
    friend void layer::SetRedrawState(CWnd*, bool);
    friend void layer::MarkDrawnThroughDC(CWnd*);
    friend void layer::DeliverPaint(CWnd*);
    friend void layer::BridgePaint(QWidget*, QPaintEvent*, const std::function<void(QPaintEvent*)>&);
    friend bool layer::BridgeEvent(QWidget*, QEvent*, const std::function<bool(QEvent*)>&);

    LRESULT DispatchToHandlers(UINT message, WPARAM wParam, LPARAM lParam);
    layer::ScrollState* EnsureScrollBar(int which);
    void ScrollBarsChanged();
    void CreateScrollBarsOfStyle();
    LRESULT LayerDefault(UINT message, WPARAM wParam, LPARAM lParam);
    void DestroyTree();

    QPointer<QWidget> widget_;
    std::string className_;
    UINT classStyle_ = 0;
    DWORD style_ = 0;
    DWORD exStyle_ = 0;
    int id_ = 0;
    CWnd* owner_ = nullptr;
    CFont* font_ = nullptr;
    std::uint64_t creationOrder_ = 0;
    bool selfPainting_ = false;
    bool ownedByLayer_ = false;
    bool destroying_ = false;
    bool trackLeave_ = false;
    bool redrawEnabled_ = true;
    bool erasePending_ = false;
    bool disabled_ = false;
    bool dcUsedInPaint_ = false;
    QSize lastSentSize_;
    QRegion updateRegion_;
    QImage backing_;
    std::map<UINT_PTR, QTimer*> timers_;
    std::vector<layer::Dispatch*> dispatchStack_;
    std::unique_ptr<layer::ScrollBars> scroll_;
};

// ---- Free functions over handles, as the platform offers them -----------------------------------
BOOL IsWindow(HWND window);
LRESULT SendMessage(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
// Safe from any thread. False (and nothing posted) when the window does not exist; a message whose window is
// destroyed before it arrives is dropped.
BOOL PostMessage(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
// One number per name from 0xC000 on, stable for the whole run; 0 for an empty name.
UINT RegisterWindowMessage(LPCSTR name);
HWND GetParent(HWND window);
HWND GetDesktopWindow();
HWND GetForegroundWindow();
BOOL SetForegroundWindow(HWND window);
HWND GetFocus();
HWND SetFocus(HWND window);
BOOL EnableWindow(HWND window, BOOL enable);
BOOL IsWindowVisible(HWND window);
BOOL IsWindowEnabled(HWND window);
BOOL ShowWindow(HWND window, int command);
BOOL GetWindowRect(HWND window, LPRECT rect);
BOOL GetClientRect(HWND window, LPRECT rect);
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);
BOOL UpdateWindow(HWND window);
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
BOOL IsZoomed(HWND window);
BOOL IsIconic(HWND window);
HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND window);
HWND GetWindow(HWND window, UINT relation);
BOOL IsChild(HWND parent, HWND window);
BOOL KillTimer(HWND window, UINT_PTR id);
UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC proc);
BOOL FlashWindow(HWND window, BOOL invert);
// Live top-level windows, for walks over every window of the program.
std::vector<CWnd*> GetTopLevelWindows();

// Files of a WM_DROPFILES message. DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0) gives the count.
UINT DragQueryFile(HDROP drop, UINT index, LPSTR buffer, UINT size);
std::vector<std::string> DragQueryFiles(HDROP drop);
BOOL DragQueryPoint(HDROP drop, POINT* point);
void DragFinish(HDROP drop);
