// The tab control ("SysTabControl32", CTabCtrl): a row of tabs over a framed display area. The program places
// the controls of each page itself; the tab control tells its parent of the user's changes with WM_NOTIFY
// (TCN_SELCHANGING, which the parent may refuse by answering TRUE, then TCN_SELCHANGE; TCN_KEYDOWN;
// NM_RCLICK). SetCurSel sends no notification.
#pragma once

#include "platform/window/Controls.h"

inline constexpr const char* WC_TABCONTROL = "SysTabControl32";

constexpr DWORD TCS_TABS = 0x0000;
constexpr DWORD TCS_BOTTOM = 0x0002;
constexpr DWORD TCS_FOCUSONBUTTONDOWN = 0x1000;
constexpr DWORD TCS_FOCUSNEVER = 0x8000;

constexpr UINT TCM_FIRST = 0x1300;
constexpr UINT TCM_GETITEMCOUNT = TCM_FIRST + 4;
constexpr UINT TCM_GETITEM = TCM_FIRST + 5;
constexpr UINT TCM_SETITEM = TCM_FIRST + 6;
constexpr UINT TCM_INSERTITEM = TCM_FIRST + 7;
constexpr UINT TCM_DELETEITEM = TCM_FIRST + 8;
constexpr UINT TCM_DELETEALLITEMS = TCM_FIRST + 9;
constexpr UINT TCM_GETITEMRECT = TCM_FIRST + 10;
constexpr UINT TCM_GETCURSEL = TCM_FIRST + 11;
constexpr UINT TCM_SETCURSEL = TCM_FIRST + 12;
constexpr UINT TCM_HITTEST = TCM_FIRST + 13;
constexpr UINT TCM_ADJUSTRECT = TCM_FIRST + 40;
constexpr UINT TCM_GETROWCOUNT = TCM_FIRST + 44;
constexpr UINT TCM_GETCURFOCUS = TCM_FIRST + 47;
constexpr UINT TCM_SETCURFOCUS = TCM_FIRST + 48;

constexpr UINT TCIF_TEXT = 0x0001;
constexpr UINT TCIF_IMAGE = 0x0002;
constexpr UINT TCIF_PARAM = 0x0008;

constexpr UINT TCHT_NOWHERE = 0x0001;
constexpr UINT TCHT_ONITEM = 0x0006;

struct TCITEM {
    UINT mask = 0;
    DWORD dwState = 0;
    DWORD dwStateMask = 0;
    LPSTR pszText = nullptr;  // TCM_GETITEM copies at most cchTextMax - 1 characters and a terminator
    int cchTextMax = 0;
    int iImage = -1;
    LPARAM lParam = 0;
};
using LPTCITEM = TCITEM*;

struct TCHITTESTINFO {
    POINT pt{};
    UINT flags = 0;
};

struct NMTCKEYDOWN {
    NMHDR hdr;
    WORD wVKey = 0;
    UINT flags = 0;
};

class CTabCtrl : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // The index of the new tab, -1 on failure. The first tab becomes the selection; an index past the end
    // appends.
    LONG InsertItem(int item, LPCSTR text);
    LONG InsertItem(int item, LPCSTR text, int image);
    LONG InsertItem(int item, TCITEM* tab);
    BOOL DeleteItem(int item);
    BOOL DeleteAllItems();
    BOOL GetItem(int item, TCITEM* tab) const;
    BOOL SetItem(int item, TCITEM* tab);
    int GetItemCount() const;
    // -1 when no tab is selected (after the selected tab was deleted, as on the platform).
    int GetCurSel() const;
    int SetCurSel(int item);  // the previous selection, -1 when `item` is out of range
    int GetCurFocus() const;
    void SetCurFocus(int item);
    int GetRowCount() const;
    BOOL GetItemRect(int item, LPRECT rect) const;
    // larger FALSE: a window rectangle becomes its display area; TRUE: a display area becomes the window
    // rectangle that holds it.
    void AdjustRect(BOOL larger, LPRECT rect);
    int HitTest(TCHITTESTINFO* info) const;
};
