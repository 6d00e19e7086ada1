// Popup menus: menu handles with their items, CMenu over a handle, and TrackPopupMenu, which shows the menu
// as layer windows at a point and runs a nested loop until an item is chosen or the menu is dismissed.
// Owner-drawn items are measured and drawn by the owner window (WM_MEASUREITEM / WM_DRAWITEM with ODT_MENU);
// the owner's default handling hands them to the CMenu object attached to the item's menu.
#pragma once

#include "platform/window/Wnd.h"

#include "platform/draw/Gdi.h"

#include <string>

struct MenuObject;
using HMENU = MenuObject*;

// Item flags (AppendMenu, InsertMenu, ModifyMenu) and states (GetMenuState, EnableMenuItem, CheckMenuItem).
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_BITMAP = 0x0004;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_MENUBARBREAK = 0x0020;
constexpr UINT MF_MENUBREAK = 0x0040;
constexpr UINT MF_HILITE = 0x0080;
constexpr UINT MF_OWNERDRAW = 0x0100;
constexpr UINT MF_SEPARATOR = 0x0800;
constexpr UINT MF_DEFAULT = 0x1000;
constexpr UINT MFT_RADIOCHECK = 0x0200;

// TrackPopupMenu flags.
constexpr UINT TPM_LEFTBUTTON = 0x0000;
constexpr UINT TPM_RIGHTBUTTON = 0x0002;
constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_CENTERALIGN = 0x0004;
constexpr UINT TPM_RIGHTALIGN = 0x0008;
constexpr UINT TPM_TOPALIGN = 0x0000;
constexpr UINT TPM_VCENTERALIGN = 0x0010;
constexpr UINT TPM_BOTTOMALIGN = 0x0020;
constexpr UINT TPM_HORIZONTAL = 0x0000;
constexpr UINT TPM_VERTICAL = 0x0040;
constexpr UINT TPM_NONOTIFY = 0x0080;
constexpr UINT TPM_RETURNCMD = 0x0100;

// WM_MENUSELECT's flags when the menu closes.
constexpr UINT MF_MENU_CLOSED = 0xFFFF;

// TrackPopupMenuEx's exclusion rectangle (screen coordinates): the menu does not cover it.
struct TPMPARAMS {
    UINT cbSize = sizeof(TPMPARAMS);
    RECT rcExclude{};
};
using LPTPMPARAMS = TPMPARAMS*;

class CMenu {
public:
    CMenu() = default;
    // Destroys the attached menu (Detach first to keep it).
    virtual ~CMenu();
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    HMENU m_hMenu = nullptr;
    operator HMENU() const { return m_hMenu; }
    HMENU GetSafeHmenu() const { return m_hMenu; }
    // The object attached to a live menu, or one the menu keeps for the purpose; null for a dead handle.
    static CMenu* FromHandle(HMENU menu);

    BOOL CreatePopupMenu();
    BOOL CreateMenu() { return CreatePopupMenu(); }
    // Destroys the menu and every submenu in it.
    BOOL DestroyMenu();
    BOOL Attach(HMENU menu);
    HMENU Detach();

    // `item` is the command id, or the HMENU of a submenu with MF_POPUP. With MF_OWNERDRAW the last
    // argument is the item data handed to MeasureItem and DrawItem.
    BOOL AppendMenu(UINT flags, UINT_PTR item = 0, LPCSTR text = nullptr);
    BOOL AppendMenu(UINT flags, UINT_PTR item, const std::string& text) {
        return AppendMenu(flags, item, text.c_str());
    }
    BOOL AppendMenu(UINT flags, UINT_PTR item, const void* itemData);
    BOOL InsertMenu(UINT position, UINT flags, UINT_PTR item = 0, LPCSTR text = nullptr);
    BOOL InsertMenu(UINT position, UINT flags, UINT_PTR item, const void* itemData);
    BOOL ModifyMenu(UINT position, UINT flags, UINT_PTR item = 0, LPCSTR text = nullptr);
    // Takes the item out; a submenu is kept alive (the caller owns it).
    BOOL RemoveMenu(UINT position, UINT flags);
    // Takes the item out and destroys its submenu.
    BOOL DeleteMenu(UINT position, UINT flags);
    // The previous state (MF_ENABLED, MF_GRAYED, MF_DISABLED), or (UINT)-1 when there is no such item.
    UINT EnableMenuItem(UINT item, UINT flags);
    // The previous state (MF_CHECKED or MF_UNCHECKED), or (DWORD)-1 when there is no such item.
    DWORD CheckMenuItem(UINT item, UINT flags);
    // Checks `check` with a radio mark and unchecks the other items of first..last.
    BOOL CheckMenuRadioItem(UINT first, UINT last, UINT check, UINT flags);
    BOOL SetDefaultItem(UINT item, BOOL byPosition = FALSE);
    BOOL SetMenuItemBitmaps(UINT position, UINT flags, const CBitmap* unchecked, const CBitmap* checked);
    // -1 for a dead menu.
    int GetMenuItemCount() const;
    // The command id at a position: -1 for a submenu or no item, 0 for a separator.
    UINT GetMenuItemID(int position) const;
    // The item's flags (with the item count of a submenu in the high byte), or (UINT)-1.
    UINT GetMenuState(UINT item, UINT flags) const;
    CMenu* GetSubMenu(int position) const;
    int GetMenuString(UINT item, std::string& text, UINT flags) const;
    int GetMenuString(UINT item, LPSTR buffer, int maxCount, UINT flags) const;
    // The item data of an owner-drawn item (0 otherwise).
    ULONG_PTR GetMenuItemData(UINT item, UINT flags) const;

    // Shows the menu with its left-top corner (or the corner the TPM_ alignment names) at the screen
    // point. With TPM_RETURNCMD the chosen command id (0 when dismissed); else nonzero when an item was
    // chosen, whose WM_COMMAND is posted to the owner unless TPM_NONOTIFY.
    BOOL TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, LPCRECT ignored = nullptr);
    BOOL TrackPopupMenuEx(UINT flags, int x, int y, CWnd* owner, LPTPMPARAMS params);

    // The owner's default WM_MEASUREITEM / WM_DRAWITEM handling of this menu's owner-drawn items.
    virtual void MeasureItem(LPMEASUREITEMSTRUCT item) {}
    virtual void DrawItem(LPDRAWITEMSTRUCT item) {}
};

// The handle forms.
HMENU CreatePopupMenu();
HMENU CreateMenu();
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);
BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR item, LPCSTR text);
BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR item, LPCSTR text);
BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT_PTR item, LPCSTR text);
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);
UINT EnableMenuItem(HMENU menu, UINT item, UINT flags);
DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags);
BOOL CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check, UINT flags);
int GetMenuItemCount(HMENU menu);
UINT GetMenuItemID(HMENU menu, int position);
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
HMENU GetSubMenu(HMENU menu, int position);
int GetMenuString(HMENU menu, UINT item, LPSTR buffer, int maxCount, UINT flags);
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* ignored);
BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, LPTPMPARAMS params);
// The item's rectangle in screen coordinates while its menu is shown; false otherwise.
BOOL GetMenuItemRect(HWND window, HMENU menu, UINT position, LPRECT rect);
// Ends the menu being tracked (as if dismissed).
BOOL EndMenu();

// The window that shows `menu` while it is tracked (null otherwise): tests click and type into it.
CWnd* GetMenuWindow(HMENU menu);

namespace layer {
// The owner's default handling of ODT_MENU items: the item's menu's CMenu::MeasureItem / DrawItem.
void MenuMeasureItemDefault(LPMEASUREITEMSTRUCT item);
void MenuDrawItemDefault(LPDRAWITEMSTRUCT item);
}  // namespace layer
