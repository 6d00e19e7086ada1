// The list view in report mode ("SysListView32", CListCtrl). Item states (selected, focused, check) are the
// layer's own, so each change reaches the parent as LVN_ITEMCHANGING / LVN_ITEMCHANGED with its old and new
// state, from the user and from the program alike, as on the platform.
#pragma once

#include "platform/window/Controls.h"

#include <string>

// Declares what a program needs to drive a report-style list: style, state and hit-test flags, the
// LVM_ messages, the structures they carry, and CListCtrl with its matching methods. A caller
// fills an LVITEM or LVCOLUMN and marks in its mask the fields that count. News travels the other
// way in NMLISTVIEW, NMITEMACTIVATE and NMLVKEYDOWN, which begin with an NMHDR. CListCtrl adds no
// data members, so items, columns and selection are not kept in the object itself.
inline constexpr const char* WC_LISTVIEW = "SysListView32";

// Opaque handle: the tag is only declared here, so callers can hold and compare a POSITION but not
// look inside it.
struct PositionTag;
using POSITION = PositionTag*;

// The four view styles are values of a two-bit field, not separate flags. Compare (style &
// LVS_TYPEMASK) with the wanted value: LVS_LIST is 3, so a plain test of the LVS_REPORT bit would
// succeed for it too.
constexpr DWORD LVS_ICON = 0x0000;
constexpr DWORD LVS_REPORT = 0x0001;
constexpr DWORD LVS_SMALLICON = 0x0002;
constexpr DWORD LVS_LIST = 0x0003;
constexpr DWORD LVS_TYPEMASK = 0x0003;
constexpr DWORD LVS_SINGLESEL = 0x0004;
constexpr DWORD LVS_SHOWSELALWAYS = 0x0008;
constexpr DWORD LVS_NOSORTHEADER = 0x8000;
constexpr DWORD LVS_NOCOLUMNHEADER = 0x4000;

constexpr DWORD LVS_EX_GRIDLINES = 0x0001;
constexpr DWORD LVS_EX_CHECKBOXES = 0x0004;
constexpr DWORD LVS_EX_FULLROWSELECT = 0x0020;

constexpr UINT LVIF_TEXT = 0x0001;
constexpr UINT LVIF_IMAGE = 0x0002;
constexpr UINT LVIF_PARAM = 0x0004;
constexpr UINT LVIF_STATE = 0x0008;

constexpr UINT LVIS_FOCUSED = 0x0001;
constexpr UINT LVIS_SELECTED = 0x0002;
constexpr UINT LVIS_STATEIMAGEMASK = 0xF000;
// Moves a state image index into bits 12 to 15, where LVIS_STATEIMAGEMASK finds it: 2 gives
// 0x2000. The index must stay within 0 to 15, as 16 gives 0x10000, outside the mask.
inline constexpr UINT INDEXTOSTATEIMAGEMASK(UINT i) {
    return i << 12;
}

constexpr UINT LVNI_ALL = 0x0000;
constexpr UINT LVNI_FOCUSED = 0x0001;
constexpr UINT LVNI_SELECTED = 0x0002;
constexpr UINT LVNI_ABOVE = 0x0100;
constexpr UINT LVNI_BELOW = 0x0200;

constexpr UINT LVHT_NOWHERE = 0x0001;
constexpr UINT LVHT_ONITEMICON = 0x0002;
constexpr UINT LVHT_ONITEMLABEL = 0x0004;
constexpr UINT LVHT_ONITEMSTATEICON = 0x0008;
// Combines to 0x000E, so one test covers icon, label and state image.
constexpr UINT LVHT_ONITEM = LVHT_ONITEMICON | LVHT_ONITEMLABEL | LVHT_ONITEMSTATEICON;

constexpr UINT LVIR_BOUNDS = 0;
constexpr UINT LVIR_ICON = 1;
constexpr UINT LVIR_LABEL = 2;

constexpr int LVCFMT_LEFT = 0x0000;
constexpr int LVCFMT_RIGHT = 0x0001;
constexpr int LVCFMT_CENTER = 0x0002;
constexpr UINT LVCF_FMT = 0x0001;
constexpr UINT LVCF_WIDTH = 0x0002;
constexpr UINT LVCF_TEXT = 0x0004;
constexpr int LVSCW_AUTOSIZE = -1;
constexpr int LVSCW_AUTOSIZE_USEHEADER = -2;

constexpr UINT LVM_GETITEMCOUNT = 0x1004;
constexpr UINT LVM_GETITEM = 0x1005;
constexpr UINT LVM_SETITEM = 0x1006;
constexpr UINT LVM_INSERTITEM = 0x1007;
constexpr UINT LVM_DELETEITEM = 0x1008;
constexpr UINT LVM_DELETEALLITEMS = 0x1009;
constexpr UINT LVM_GETNEXTITEM = 0x100C;
constexpr UINT LVM_GETITEMRECT = 0x100E;
constexpr UINT LVM_HITTEST = 0x1012;
constexpr UINT LVM_ENSUREVISIBLE = 0x1013;
constexpr UINT LVM_INSERTCOLUMN = 0x101B;
constexpr UINT LVM_DELETECOLUMN = 0x101C;
constexpr UINT LVM_GETCOLUMNWIDTH = 0x101D;
constexpr UINT LVM_SETCOLUMNWIDTH = 0x101E;
constexpr UINT LVM_GETTOPINDEX = 0x1027;
constexpr UINT LVM_GETCOUNTPERPAGE = 0x1028;
constexpr UINT LVM_SETITEMSTATE = 0x102B;
constexpr UINT LVM_GETITEMSTATE = 0x102C;
constexpr UINT LVM_GETITEMTEXT = 0x102D;
constexpr UINT LVM_SETITEMTEXT = 0x102E;
constexpr UINT LVM_SORTITEMS = 0x1030;
constexpr UINT LVM_GETSELECTEDCOUNT = 0x1032;
constexpr UINT LVM_SETEXTENDEDLISTVIEWSTYLE = 0x1036;
constexpr UINT LVM_GETEXTENDEDLISTVIEWSTYLE = 0x1037;

// mask tells which fields count, and stateMask which bits of state.
struct LVITEM {
    UINT mask = 0;
    int iItem = 0;
    int iSubItem = 0;
    UINT state = 0;
    UINT stateMask = 0;
    LPSTR pszText = nullptr;  // UTF-8
    int cchTextMax = 0;
    int iImage = 0;
    LPARAM lParam = 0;
};
// Has its own LVCF_ mask bits, which must not be mixed with LVIF_: 0x0002 means the width here but
// the image in an LVITEM.
struct LVCOLUMN {
    UINT mask = 0;
    int fmt = LVCFMT_LEFT;
    int cx = 0;
    LPSTR pszText = nullptr;
    int cchTextMax = 0;
    int iSubItem = 0;
};
// hdr has to stay the first member, because a handler receives an NMHDR pointer and casts it to
// this type.
struct NMLISTVIEW {
    NMHDR hdr;
    int iItem = -1;
    int iSubItem = 0;
    UINT uNewState = 0;
    UINT uOldState = 0;
    UINT uChanged = 0;
    POINT ptAction{};
    LPARAM lParam = 0;
};
using LPNMLISTVIEW = NMLISTVIEW*;
// Repeats the fields of NMLISTVIEW in the same order and adds uKeyFlags at the end, so the shared
// part keeps one layout.
struct NMITEMACTIVATE {
    NMHDR hdr;
    int iItem = -1;
    int iSubItem = 0;
    UINT uNewState = 0;
    UINT uOldState = 0;
    UINT uChanged = 0;
    POINT ptAction{};
    LPARAM lParam = 0;
    UINT uKeyFlags = 0;
};
using LPNMITEMACTIVATE = NMITEMACTIVATE*;
struct NMLVKEYDOWN {
    NMHDR hdr;
    WORD wVKey = 0;
    UINT flags = 0;
};
// pt is the question; the other fields carry the answer, with iItem at -1 until an item is found.
struct LVHITTESTINFO {
    POINT pt{};
    UINT flags = 0;
    int iItem = -1;
    int iSubItem = 0;
};
using PFNLVCOMPARE = int (*)(LPARAM, LPARAM, LPARAM);

class CListCtrl : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    DWORD GetExtendedStyle() const;
    DWORD SetExtendedStyle(DWORD exStyle);  // the previous style

    int InsertColumn(int column, const std::string& heading, int format = LVCFMT_LEFT, int width = -1,
                     int subItem = -1);
    BOOL DeleteColumn(int column);
    int GetColumnWidth(int column) const;
    BOOL SetColumnWidth(int column, int width);

    int InsertItem(int item, const std::string& text);
    int InsertItem(const LVITEM* item);
    BOOL DeleteItem(int item);
    BOOL DeleteAllItems();
    int GetItemCount() const;
    BOOL GetItem(LVITEM* item) const;
    BOOL SetItem(const LVITEM* item);
    std::string GetItemText(int item, int subItem) const;
    BOOL SetItemText(int item, int subItem, const std::string& text);
    DWORD_PTR GetItemData(int item) const;
    BOOL SetItemData(int item, DWORD_PTR data);
    UINT GetItemState(int item, UINT mask) const;
    // Sends LVN_ITEMCHANGING / LVN_ITEMCHANGED for each item whose state changes; item -1 means every item.
    BOOL SetItemState(int item, UINT state, UINT mask);
    BOOL GetCheck(int item) const;
    BOOL SetCheck(int item, BOOL check = TRUE);

    int GetNextItem(int item, int flags) const;
    UINT GetSelectedCount() const;
    POSITION GetFirstSelectedItemPosition() const;
    // Moves the position on through the reference, so a loop starts with
    // GetFirstSelectedItemPosition and passes the same variable until it is null.
    int GetNextSelectedItem(POSITION& position) const;
    BOOL EnsureVisible(int item, BOOL partialOK);
    int GetTopIndex() const;
    int GetCountPerPage() const;
    BOOL GetItemRect(int item, LPRECT rect, UINT code) const;
    int HitTest(POINT point, UINT* flags = nullptr) const;
    int HitTest(LVHITTESTINFO* info) const;
    // Sorts by the items' data with the program's comparison, as the platform does.
    BOOL SortItems(PFNLVCOMPARE compare, DWORD_PTR data);
};
