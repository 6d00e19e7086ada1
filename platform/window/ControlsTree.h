// The tree ("SysTreeView32", CTreeCtrl). Items are HTREEITEM handles that stay exact: a handle of a deleted
// item is refused, never followed. The parent hears WM_NOTIFY with NMTREEVIEW (selection, expansion, label
// editing, deletion), NMTVKEYDOWN and NMHDR (NM_CLICK, NM_DBLCLK, NM_RCLICK).
#pragma once

#include "platform/window/Controls.h"

#include <string>

// Declares the numbers, records and class through which a program works a tree control. A caller
// inserts an item, keeps the HTREEITEM it gets back and passes that handle to later calls for
// text, state, navigation, sorting or deletion. TVITEM is the common record: it travels inside the
// insert request, the item get and set calls and the notifications, and its mask names the fields
// that count. The one-line navigation getters all funnel into GetNextItem with a TVGN_ code.
inline constexpr const char* WC_TREEVIEW = "SysTreeView32";

// Left incomplete here, so code that sees this header alone can hold and compare handles but
// cannot look inside an item.
struct TREEITEM_;
using HTREEITEM = TREEITEM_*;

// Going through intptr_t sign-extends the value: TVI_ROOT is 0xFFFF0000 with 32-bit pointers and
// 0xFFFFFFFFFFFF0000 with 64-bit ones. A reinterpret_cast is no constant expression, hence inline
// const and not constexpr.
inline const HTREEITEM TVI_ROOT = reinterpret_cast<HTREEITEM>(static_cast<std::intptr_t>(-0x10000));
inline const HTREEITEM TVI_FIRST = reinterpret_cast<HTREEITEM>(static_cast<std::intptr_t>(-0x0FFFF));
inline const HTREEITEM TVI_LAST = reinterpret_cast<HTREEITEM>(static_cast<std::intptr_t>(-0x0FFFE));
inline const HTREEITEM TVI_SORT = reinterpret_cast<HTREEITEM>(static_cast<std::intptr_t>(-0x0FFFD));

constexpr DWORD TVS_HASBUTTONS = 0x0001;
constexpr DWORD TVS_HASLINES = 0x0002;
constexpr DWORD TVS_LINESATROOT = 0x0004;
constexpr DWORD TVS_EDITLABELS = 0x0008;
constexpr DWORD TVS_DISABLEDRAGDROP = 0x0010;
constexpr DWORD TVS_SHOWSELALWAYS = 0x0020;
constexpr DWORD TVS_FULLROWSELECT = 0x1000;

// Bits of TVITEM::mask, joined with |. A field whose bit is absent is not part of the request,
// whatever value it holds.
constexpr UINT TVIF_TEXT = 0x0001;
constexpr UINT TVIF_IMAGE = 0x0002;
constexpr UINT TVIF_PARAM = 0x0004;
constexpr UINT TVIF_STATE = 0x0008;
constexpr UINT TVIF_HANDLE = 0x0010;
constexpr UINT TVIF_SELECTEDIMAGE = 0x0020;
constexpr UINT TVIF_CHILDREN = 0x0040;

constexpr UINT TVIS_SELECTED = 0x0002;
constexpr UINT TVIS_CUT = 0x0004;
constexpr UINT TVIS_DROPHILITED = 0x0008;
constexpr UINT TVIS_BOLD = 0x0010;
constexpr UINT TVIS_EXPANDED = 0x0020;
constexpr UINT TVIS_EXPANDEDONCE = 0x0040;

constexpr int I_CHILDRENCALLBACK = -1;

// TVE_TOGGLE is TVE_COLLAPSE | TVE_EXPAND (1 | 2 = 3), so testing a single bit also matches a
// toggle; compare the whole low part instead. TVE_COLLAPSERESET is a separate flag combined with
// TVE_COLLAPSE.
constexpr UINT TVE_COLLAPSE = 0x0001;
constexpr UINT TVE_EXPAND = 0x0002;
constexpr UINT TVE_TOGGLE = 0x0003;
constexpr UINT TVE_COLLAPSERESET = 0x8000;

// These share numbers with the TVE_ codes: 1 is TVC_BYMOUSE and also TVE_COLLAPSE. A handler must
// know which notification it received before it reads the action field.
constexpr UINT TVC_UNKNOWN = 0x0000;
constexpr UINT TVC_BYMOUSE = 0x0001;
constexpr UINT TVC_BYKEYBOARD = 0x0002;

// Selectors counted upwards, not bits: TVGN_PARENT (3) does not mean next and previous together.
// Compare with ==.
constexpr UINT TVGN_ROOT = 0x0000;
constexpr UINT TVGN_NEXT = 0x0001;
constexpr UINT TVGN_PREVIOUS = 0x0002;
constexpr UINT TVGN_PARENT = 0x0003;
constexpr UINT TVGN_CHILD = 0x0004;
constexpr UINT TVGN_FIRSTVISIBLE = 0x0005;
constexpr UINT TVGN_NEXTVISIBLE = 0x0006;
constexpr UINT TVGN_PREVIOUSVISIBLE = 0x0007;
constexpr UINT TVGN_DROPHILITE = 0x0008;
constexpr UINT TVGN_CARET = 0x0009;

// Hit results are bits to test with &. TVHT_ONITEM is 0x2 | 0x4 = 0x6, so a hit on the button
// (0x10), the indent (0x8) or the space to the right (0x20) does not count as on the item.
constexpr UINT TVHT_NOWHERE = 0x0001;
constexpr UINT TVHT_ONITEMICON = 0x0002;
constexpr UINT TVHT_ONITEMLABEL = 0x0004;
constexpr UINT TVHT_ONITEM = TVHT_ONITEMICON | TVHT_ONITEMLABEL;
constexpr UINT TVHT_ONITEMINDENT = 0x0008;
constexpr UINT TVHT_ONITEMBUTTON = 0x0010;
constexpr UINT TVHT_ONITEMRIGHT = 0x0020;
constexpr UINT TVHT_ABOVE = 0x0100;
constexpr UINT TVHT_BELOW = 0x0200;

// The numbers have gaps, for example from 0x1102 to 0x1104, so a message's value cannot be found
// by counting down the list.
constexpr UINT TVM_INSERTITEM = 0x1100;
constexpr UINT TVM_DELETEITEM = 0x1101;
constexpr UINT TVM_EXPAND = 0x1102;
constexpr UINT TVM_GETITEMRECT = 0x1104;
constexpr UINT TVM_GETCOUNT = 0x1105;
constexpr UINT TVM_GETINDENT = 0x1106;
constexpr UINT TVM_SETINDENT = 0x1107;
constexpr UINT TVM_GETNEXTITEM = 0x110A;
constexpr UINT TVM_SELECTITEM = 0x110B;
constexpr UINT TVM_GETITEM = 0x110C;
constexpr UINT TVM_SETITEM = 0x110D;
constexpr UINT TVM_EDITLABEL = 0x110E;
constexpr UINT TVM_GETEDITCONTROL = 0x110F;
constexpr UINT TVM_GETVISIBLECOUNT = 0x1110;
constexpr UINT TVM_HITTEST = 0x1111;
constexpr UINT TVM_SORTCHILDREN = 0x1113;
constexpr UINT TVM_ENSUREVISIBLE = 0x1114;
constexpr UINT TVM_SORTCHILDRENCB = 0x1115;
constexpr UINT TVM_ENDEDITLABELNOW = 0x1116;
constexpr UINT TVM_GETITEMSTATE = 0x1127;

// Copying this record is shallow: pszText is a plain pointer, so a copy shares the text buffer
// with the original and neither frees it.
struct TVITEM {
    UINT mask = 0;
    HTREEITEM hItem = nullptr;
    UINT state = 0;
    UINT stateMask = 0;
    LPSTR pszText = nullptr;  // UTF-8
    int cchTextMax = 0;
    int iImage = 0;
    int iSelectedImage = 0;
    int cChildren = 0;
    LPARAM lParam = 0;
};
using LPTVITEM = TVITEM*;

// hInsertAfter takes a sibling's handle or one of TVI_FIRST, TVI_LAST and TVI_SORT; the default is
// null, not TVI_LAST.
struct TVINSERTSTRUCT {
    HTREEITEM hParent = nullptr;  // null or TVI_ROOT: a top-level item
    HTREEITEM hInsertAfter = nullptr;
    TVITEM item;
};

// hdr has to stay the first member, because a WM_NOTIFY handler receives an NMHDR pointer and
// casts it to this type once it has checked the code.
struct NMTREEVIEW {
    NMHDR hdr;
    UINT action = 0;  // TVC_ for selection, TVE_ for expansion
    TVITEM itemOld;
    TVITEM itemNew;
    POINT ptDrag{};
};
using LPNMTREEVIEW = NMTREEVIEW*;

struct NMTVDISPINFO {
    NMHDR hdr;
    TVITEM item;
};
using LPNMTVDISPINFO = NMTVDISPINFO*;

struct NMTVKEYDOWN {
    NMHDR hdr;
    WORD wVKey = 0;
    UINT flags = 0;
};

// pt is the question; flags (TVHT_ bits) and hItem are the answer.
struct TVHITTESTINFO {
    POINT pt{};
    UINT flags = 0;
    HTREEITEM hItem = nullptr;
};

using PFNTVCOMPARE = int (*)(LPARAM, LPARAM, LPARAM);
// The callback compares the lParam values of two items, not their handles or text, and gets this
// structure's lParam as its third argument. A negative result puts the first item before the
// second.
struct TVSORTCB {
    HTREEITEM hParent = nullptr;
    PFNTVCOMPARE lpfnCompare = nullptr;
    LPARAM lParam = 0;
};

class CEdit;

// Adds no data members to CWnd, so no item is stored in a field of this class; items are reached
// through their handles.
class CTreeCtrl : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    HTREEITEM InsertItem(const TVINSERTSTRUCT* insert);
    HTREEITEM InsertItem(UINT mask, const std::string& text, int image, int selectedImage, UINT state,
                         UINT stateMask, LPARAM data, HTREEITEM parent, HTREEITEM after);
    // With two literal zeros after the text, overload resolution picks the image version below,
    // since 0 is an int first and a null pointer second. Write nullptr or TVI_ROOT for the parent.
    HTREEITEM InsertItem(const std::string& text, HTREEITEM parent = TVI_ROOT, HTREEITEM after = TVI_LAST);
    HTREEITEM InsertItem(const std::string& text, int image, int selectedImage, HTREEITEM parent = TVI_ROOT,
                         HTREEITEM after = TVI_LAST);
    BOOL DeleteItem(HTREEITEM item);  // TVI_ROOT deletes every item
    BOOL DeleteAllItems();
    UINT GetCount() const;

    HTREEITEM GetNextItem(HTREEITEM item, UINT code) const;
    HTREEITEM GetRootItem() const { return GetNextItem(nullptr, TVGN_ROOT); }
    HTREEITEM GetChildItem(HTREEITEM item) const { return GetNextItem(item, TVGN_CHILD); }
    // When deleting while walking a level, fetch the next sibling first: the deleted item's handle
    // is refused afterwards and cannot lead on.
    HTREEITEM GetNextSiblingItem(HTREEITEM item) const { return GetNextItem(item, TVGN_NEXT); }
    HTREEITEM GetPrevSiblingItem(HTREEITEM item) const { return GetNextItem(item, TVGN_PREVIOUS); }
    HTREEITEM GetParentItem(HTREEITEM item) const { return GetNextItem(item, TVGN_PARENT); }
    HTREEITEM GetSelectedItem() const { return GetNextItem(nullptr, TVGN_CARET); }
    HTREEITEM GetDropHilightItem() const { return GetNextItem(nullptr, TVGN_DROPHILITE); }
    HTREEITEM GetFirstVisibleItem() const { return GetNextItem(nullptr, TVGN_FIRSTVISIBLE); }
    HTREEITEM GetNextVisibleItem(HTREEITEM item) const { return GetNextItem(item, TVGN_NEXTVISIBLE); }
    BOOL ItemHasChildren(HTREEITEM item) const;

    // Selection by the program sends TVN_SELCHANGING and TVN_SELCHANGED (TVC_UNKNOWN), as on the platform.
    BOOL SelectItem(HTREEITEM item);
    BOOL Select(HTREEITEM item, UINT code);
    BOOL SelectDropTarget(HTREEITEM item);
    BOOL Expand(HTREEITEM item, UINT code);

    BOOL GetItem(TVITEM* item) const;
    BOOL SetItem(TVITEM* item);
    std::string GetItemText(HTREEITEM item) const;
    BOOL SetItemText(HTREEITEM item, const std::string& text);
    // DWORD_PTR is unsigned while TVITEM::lParam is signed, so a stored -1 reads back here as the
    // largest value.
    DWORD_PTR GetItemData(HTREEITEM item) const;
    BOOL SetItemData(HTREEITEM item, DWORD_PTR data);
    UINT GetItemState(HTREEITEM item, UINT mask) const;
    // mask picks the bits to change and state gives their new values: state 0 with mask TVIS_BOLD
    // removes bold and leaves the other bits.
    BOOL SetItemState(HTREEITEM item, UINT state, UINT mask);
    BOOL GetItemImage(HTREEITEM item, int& image, int& selectedImage) const;
    BOOL SetItemImage(HTREEITEM item, int image, int selectedImage);

    // The item's rectangle in client coordinates: the label only with `textOnly`, else the whole row.
    BOOL GetItemRect(HTREEITEM item, LPRECT rect, BOOL textOnly) const;
    HTREEITEM HitTest(POINT point, UINT* flags = nullptr) const;
    HTREEITEM HitTest(TVHITTESTINFO* info) const;
    BOOL EnsureVisible(HTREEITEM item);
    BOOL SortChildren(HTREEITEM item);
    BOOL SortChildrenCB(const TVSORTCB* sort);
    UINT GetIndent() const;
    void SetIndent(UINT indent);
    UINT GetVisibleCount() const;

    // Label editing (TVS_EDITLABELS not needed for the program's own call): TVN_BEGINLABELEDIT may refuse,
    // Enter or losing the focus ends it with the text, Esc without (TVN_ENDLABELEDIT with a null pszText).
    CEdit* EditLabel(HTREEITEM item);
    CEdit* GetEditControl() const;
    BOOL EndEditLabelNow(BOOL cancel);
};
