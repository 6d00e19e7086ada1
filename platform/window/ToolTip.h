// Tool tips ("tooltips_class32", CToolTipCtrl): a small popup window that shows a tool's text when the
// pointer rests over the tool. The owner relays its mouse messages (RelayEvent, usually from
// PreTranslateMessage); the tip appears after the initial delay, hides after the auto-pop delay or when the
// pointer leaves, and a tip for the next tool appears after the shorter reshow delay. A tool's text may come
// from its owner on demand (LPSTR_TEXTCALLBACK: TTN_GETDISPINFO through WM_NOTIFY).
#pragma once

#include "platform/window/Controls.h"

#include <cstdint>
#include <string>

inline constexpr const char* TOOLTIPS_CLASS = "tooltips_class32";

constexpr DWORD TTS_ALWAYSTIP = 0x01;
constexpr DWORD TTS_NOPREFIX = 0x02;
constexpr DWORD TTS_NOANIMATE = 0x10;
constexpr DWORD TTS_NOFADE = 0x20;
constexpr DWORD TTS_BALLOON = 0x40;

constexpr UINT TTF_IDISHWND = 0x0001;
constexpr UINT TTF_CENTERTIP = 0x0002;

constexpr DWORD TTDT_AUTOMATIC = 0;
constexpr DWORD TTDT_RESHOW = 1;
constexpr DWORD TTDT_AUTOPOP = 2;
constexpr DWORD TTDT_INITIAL = 3;

constexpr UINT TTM_ACTIVATE = WM_USER + 1;
constexpr UINT TTM_SETDELAYTIME = WM_USER + 3;
constexpr UINT TTM_ADDTOOL = WM_USER + 4;
constexpr UINT TTM_DELTOOL = WM_USER + 5;
constexpr UINT TTM_NEWTOOLRECT = WM_USER + 6;
constexpr UINT TTM_RELAYEVENT = WM_USER + 7;
constexpr UINT TTM_GETTEXT = WM_USER + 11;
constexpr UINT TTM_UPDATETIPTEXT = WM_USER + 12;
constexpr UINT TTM_GETTOOLCOUNT = WM_USER + 13;
constexpr UINT TTM_GETDELAYTIME = WM_USER + 21;
constexpr UINT TTM_SETMAXTIPWIDTH = WM_USER + 24;
constexpr UINT TTM_GETMAXTIPWIDTH = WM_USER + 25;
constexpr UINT TTM_POP = WM_USER + 28;

// The text of a tool that asks its owner (TTN_GETDISPINFO) each time the tip is about to show.
inline const LPSTR LPSTR_TEXTCALLBACK = reinterpret_cast<LPSTR>(static_cast<std::intptr_t>(-1));

struct TOOLINFO {
    UINT cbSize = sizeof(TOOLINFO);
    UINT uFlags = 0;
    CWnd* hwnd = nullptr;  // the window that holds a rectangle tool and receives the notifications
    UINT_PTR uId = 0;      // the tool's id, or the tool window with TTF_IDISHWND
    RECT rect{};           // in hwnd's client coordinates
    void* hinst = nullptr;
    LPSTR lpszText = nullptr;  // or LPSTR_TEXTCALLBACK
    LPARAM lParam = 0;
};
using LPTOOLINFO = TOOLINFO*;

// TTN_GETDISPINFO (TTN_NEEDTEXT): the owner sets lpszText, or copies up to 79 characters into szText.
struct NMTTDISPINFO {
    NMHDR hdr;  // idFrom: the tool's id (the tool window with TTF_IDISHWND)
    LPSTR lpszText = nullptr;
    char szText[80] = {};
    void* hinst = nullptr;
    UINT uFlags = 0;
    LPARAM lParam = 0;
};
using LPNMTTDISPINFO = NMTTDISPINFO*;
using TOOLTIPTEXT = NMTTDISPINFO;

class CToolTipCtrl : public CWnd {
public:
    // The tip window is a popup owned by `parent`'s top-level window; WS_POPUP is added.
    BOOL Create(CWnd* parent, DWORD style = 0);
    // A tool covering `rect` of `window` (its client area when null) with `id`; with no rectangle and id 0
    // the tool is the window itself (TTF_IDISHWND), and its parent gets the notifications.
    BOOL AddTool(CWnd* window, LPCSTR text = LPSTR_TEXTCALLBACK, LPCRECT rect = nullptr, UINT_PTR id = 0);
    void DelTool(CWnd* window, UINT_PTR id = 0);
    void UpdateTipText(LPCSTR text, CWnd* window, UINT_PTR id = 0);
    void GetText(std::string& text, CWnd* window, UINT_PTR id = 0) const;
    void SetToolRect(CWnd* window, UINT_PTR id, LPCRECT rect);
    int GetToolCount() const;
    void RelayEvent(LPMSG msg);
    void Activate(BOOL activate);
    // -1 restores a delay's default; TTDT_AUTOMATIC sets all three from one time.
    void SetDelayTime(DWORD duration, int time);
    void SetDelayTime(UINT delay) { SetDelayTime(TTDT_AUTOMATIC, static_cast<int>(delay)); }
    int GetDelayTime(DWORD duration) const;
    // The widest a tip grows before it wraps its lines, -1 for no limit; the previous width is returned.
    int SetMaxTipWidth(int width);
    int GetMaxTipWidth() const;
    void Pop();
};
