// CPopupMenuBuilder and CImageMenu: building, placing beside an anchor, and the picture items.
#include "controls/PopupMenuBuilder.h"

#include "controls/ControlBitmaps.h"

#include "platform/draw/DC.h"
#include "platform/draw/Gdi.h"
#include "platform/draw/Gdiplus.h"
#include "platform/draw/SystemLook.h"
#include "platform/window/Monitors.h"

#include <algorithm>

namespace {
// Pictures and the check mark are drawn at their own size.
constexpr float kDrawScale = 1.0f;
constexpr UINT kSeparatorHeight = 6;

// A picture larger than the rectangle gets a negative offset and sticks out evenly on both sides.
void DrawCentred(Gdiplus::Graphics& graphics, CImageBuffer& image, const RECT& rect) {
    const int x = rect.left + (rect.right - rect.left - image.GetWidth()) / 2;
    const int y = rect.top + (rect.bottom - rect.top - image.GetHeight()) / 2;
    image.DrawAt(&graphics, x, y, kDrawScale, kDrawScale);
}

// The check-mark picture of the program's resources, read for each draw; empty when it is missing.
CImageBuffer LoadCheckMark() {
    CImageBuffer mark;
    CBitmap bitmap;
    if (bitmap.LoadBitmap(ControlBitmaps::kMenuCheck))
        if (const QImage* image = bitmap.GetImage())
            mark.CopyFromQImage(*image);
    return mark;
}
}  // namespace

// ---- CImageMenu ---------------------------------------------------------------------------------

CImageMenu::~CImageMenu() {
    images.clear();
    // A submenu's handle may already have been destroyed along with its parent menu, so the handle
    // is tested before it is destroyed.
    if (m_hMenu && IsMenu(m_hMenu))
        DestroyMenu();
}

// Each copy has its own allocation, so its address stays valid when the vector grows. Menu items
// hold that address until the menu is gone.
const CImageBuffer* CImageMenu::KeepImage(const CImageBuffer& image) {
    images.push_back(std::make_unique<CImageBuffer>(image));
    return images.back().get();
}

void CImageMenu::MeasureItem(LPMEASUREITEMSTRUCT item) {
    const auto* image = reinterpret_cast<const CImageBuffer*>(item->itemData);
    // An item without a picture address takes no width and only the height of a separator.
    if (!image) {
        item->itemWidth = 0;
        item->itemHeight = kSeparatorHeight;
        return;
    }
    item->itemWidth = static_cast<UINT>(image->GetWidth());
    item->itemHeight = static_cast<UINT>(image->GetHeight());
}

void CImageMenu::DrawItem(LPDRAWITEMSTRUCT item) {
    // A change of focus alone alters nothing drawn here, so it is skipped.
    if (!(item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)))
        return;
    CDC* dc = CDC::FromHandle(item->hDC);
    const RECT& rect = item->rcItem;
    const bool selected = (item->itemState & ODS_SELECTED) != 0;
    dc->FillSolidRect(&rect, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_MENU));
    auto* image = reinterpret_cast<CImageBuffer*>(item->itemData);
    {
        // The inner block ends the life of this Graphics object before FrameRect draws on the same
        // device context through plain GDI.
        Gdiplus::Graphics graphics(item->hDC);
        if (image && image->IsValid())
            DrawCentred(graphics, *image, rect);
        if (item->itemState & ODS_CHECKED) {
            CImageBuffer mark = LoadCheckMark();
            if (mark.IsValid())
                DrawCentred(graphics, mark, rect);
        }
    }
    if (selected) {
        CBrush outline(GetSysColor(COLOR_HIGHLIGHT));
        const RECT frame{rect.left, rect.top, rect.right - 1, rect.bottom - 1};
        dc->FrameRect(&frame, &outline);
    }
}

// ---- CPopupMenuBuilder --------------------------------------------------------------------------

CPopupMenuBuilder::CPopupMenuBuilder() : root(std::make_unique<CImageMenu>()) {}

CPopupMenuBuilder::~CPopupMenuBuilder() {
    // The handles exist only once Current has run; a builder that never got an item has just the
    // empty root object to delete.
    if (created) {
        // The root takes every submenu with it; their objects then only drop their pictures.
        root->DestroyMenu();
        submenus.clear();
        stack.clear();
    }
    root.reset();
}

// Creates the root menu on first use. The top of the stack is the menu now being filled, and
// EndSubmenu leaves the root in place, so back() always has an element.
CImageMenu* CPopupMenuBuilder::Current() {
    if (!created) {
        root->CreatePopupMenu();
        stack.push_back(root.get());
        created = true;
    }
    return stack.back();
}

// An id of 0 could not be told from a cancelled menu, because Track returns 0 for that.
void CPopupMenuBuilder::AddItem(int id, const std::string& text, bool enabled, bool checked) {
    Current()->AppendMenu(MF_STRING | (enabled ? 0 : MF_GRAYED) | (checked ? MF_CHECKED : 0),
                          static_cast<UINT_PTR>(id), text);
}

void CPopupMenuBuilder::BeginSubmenu(const std::string& text, bool enabled) {
    CImageMenu* parent = Current();
    auto submenu = std::make_unique<CImageMenu>();
    submenu->CreatePopupMenu();
    // With MF_POPUP the id argument carries the submenu's handle, and the parent then destroys
    // that menu with itself. The submenu is still empty here; items added later appear because the
    // parent refers to the same handle.
    parent->AppendMenu(MF_POPUP | (enabled ? 0 : MF_GRAYED), reinterpret_cast<UINT_PTR>(submenu->m_hMenu),
                       text);
    // The raw pointer has to be taken before the next line moves the unique_ptr away.
    stack.push_back(submenu.get());
    submenus.push_back(std::move(submenu));
}

void CPopupMenuBuilder::EndSubmenu() {
    // This only ends the filling of the submenu; the object stays in `submenus` until the builder
    // is destroyed.
    if (stack.size() > 1)
        stack.pop_back();
}

void CPopupMenuBuilder::AddSeparator() {
    Current()->AppendMenu(MF_SEPARATOR);
}

void CPopupMenuBuilder::AddImageItem(int id, const CImageBuffer& image, bool enabled, bool checked) {
    if (!image.IsValid())
        return;
    CImageMenu* menu = Current();
    // The copy is kept by the same menu that gets the item, since that menu measures and draws it.
    // The item must point to the copy because the caller's image may be gone by the time the menu
    // opens.
    const CImageBuffer* copy = menu->KeepImage(image);
    menu->AppendMenu(MF_OWNERDRAW | (enabled ? 0 : MF_GRAYED) | (checked ? MF_CHECKED : 0),
                     static_cast<UINT_PTR>(id), static_cast<const void*>(copy));
}

int CPopupMenuBuilder::Track(UINT flags, POINT point, CWnd* owner, bool noNotify) {
    if (!created || root->GetMenuItemCount() <= 0)
        return 0;
    // Makes the tracking call return the chosen id instead of sending a command message to the
    // owner.
    flags |= TPM_RETURNCMD;
    if (noNotify)
        flags |= TPM_NONOTIFY;
    return static_cast<int>(root->TrackPopupMenu(flags, point.x, point.y, owner));
}

int CPopupMenuBuilder::TrackAtCursor(CWnd* owner, bool noNotify) {
    POINT point{};
    GetCursorPos(&point);
    return Track(TPM_LEFTALIGN | TPM_TOPALIGN, point, owner, noNotify);
}

CPopupMenuBuilder::Placement CPopupMenuBuilder::PlaceBeside(const RECT& a, const RECT& w, bool beside) {
    const int above = a.top - w.top;
    const int below = w.bottom - a.bottom;
    const int left = a.left - w.left;
    const int right = w.right - a.right;
    // Both conditions must hold. In a work area from 0 to 1920, an anchor from 1850 to 1900 has 20
    // on the right and 1850 on the left, so the menu goes left; with 110 or more on the right it
    // stays right.
    const bool leftSide = left > right && right < kSideRule;
    Placement p;
    if (beside) {
        p.point.x = leftSide ? a.left : a.right;
        p.flags |= leftSide ? TPM_RIGHTALIGN : TPM_LEFTALIGN;
        // Lines up with the anchor's top and grows down when there is at least as much room below,
        // otherwise lines up with its bottom and grows up.
        if (below >= above) {
            p.point.y = a.top;
            p.flags |= TPM_TOPALIGN;
        } else {
            p.point.y = a.bottom;
            p.flags |= TPM_BOTTOMALIGN;
        }
    } else if (above > below) {
        // Growing upwards, the menu stands at the anchor's side with the bottom edges level, so it
        // does not cover the anchor.
        p.point = {leftSide ? a.left : a.right, a.bottom};
        p.flags = (leftSide ? TPM_RIGHTALIGN : TPM_LEFTALIGN) | TPM_BOTTOMALIGN;
    } else {
        p.point.y = a.bottom;
        if (left > right) {
            // Keeps the alignment edge inside the work area: an anchor ending at 1930 on a 1920
            // wide area gives 1920.
            p.point.x = std::min(a.right, w.right);
            p.flags = TPM_RIGHTALIGN | TPM_TOPALIGN;
        } else {
            p.point.x = std::max(a.left, w.left);
            p.flags = TPM_LEFTALIGN | TPM_TOPALIGN;
        }
    }
    return p;
}

int CPopupMenuBuilder::TrackBeside(CWnd* anchor, CWnd* owner, bool noNotify) {
    if (!anchor || !IsWindow(anchor))
        return TrackAtCursor(owner, noNotify);
    RECT anchorRect;
    anchor->GetWindowRect(&anchorRect);
    // Used only if the monitor query fails; otherwise the work area of the monitor nearest the
    // anchor replaces it.
    RECT work{0, 0, GetSystemMetrics(SM_CXFULLSCREEN), GetSystemMetrics(SM_CYFULLSCREEN)};
    MONITORINFO info;
    if (GetMonitorInfo(MonitorFromWindow(anchor, MONITOR_DEFAULTTONEAREST), &info))
        work = info.rcWork;
    const Placement placement = PlaceBeside(anchorRect, work, openBeside);
    return Track(placement.flags, placement.point, owner, noNotify);
}
