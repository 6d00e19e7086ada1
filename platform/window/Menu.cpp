// Menu handles, CMenu and the popup-menu tracker. A tracked menu is a stack of layer windows, one per open
// level; the root level holds the mouse capture and the deepest level the keyboard focus, so real input
// reaches the tracker through the layer's own event path.
#include "platform/window/Menu.h"

#include "platform/window/Application.h"
#include "platform/window/Monitors.h"
#include "platform/window/Paint.h"
#include "platform/window/WindowSystem.h"

#include "platform/draw/SystemLook.h"

#include <QTimer>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>
#include <set>
#include <vector>

// One entry of a menu. The flags decide which other fields count: MF_POPUP uses popup,
// MF_SEPARATOR none of them, MF_OWNERDRAW data in place of text, and a plain command id and text.
struct MenuItem {
    UINT flags = 0;  // MF_ type and state bits
    UINT id = 0;
    std::string text;
    // Owned by the menu that holds the item: DestroyTree goes down through it.
    HMENU popup = nullptr;
    ULONG_PTR data = 0;
};

// What an HMENU points at. Check a handle with Live before following it, since the menu may have
// been destroyed by another route, such as along with its parent menu.
struct MenuObject {
    std::vector<MenuItem> items;
    // The CMenu that destroys this menu in its own destructor; not owned here. DestroyTree clears
    // its m_hMenu so that it is not left with a dead handle.
    CMenu* attached = nullptr;
    std::unique_ptr<CMenu> kept;  // FromHandle's object for a menu without an attached one
};

namespace {

constexpr UINT kStateBits = MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_HILITE | MF_DEFAULT | MFT_RADIOCHECK;
constexpr UINT kTypeBits =
    MF_POPUP | MF_SEPARATOR | MF_OWNERDRAW | MF_BITMAP | MF_MENUBREAK | MF_MENUBARBREAK;

// The menus made by CreatePopupMenu and not yet destroyed. Looking an address up here tells
// whether a handle is valid without touching the memory behind it.
std::set<const MenuObject*>& LiveMenus() {
    static std::set<const MenuObject*> menus;
    return menus;
}

bool Live(HMENU menu) {
    return menu && LiveMenus().count(menu) != 0;
}

// Frees a menu with its submenus. The handle leaves LiveMenus first: this stops the recursion if
// the menu is met again, and the destructor of the kept CMenu, which runs in the delete below,
// then sees a dead handle and leaves it alone. A null or dead handle is ignored.
void DestroyTree(HMENU menu) {
    if (!Live(menu))
        return;
    LiveMenus().erase(menu);
    for (MenuItem& item : menu->items)
        if (item.flags & MF_POPUP)
            DestroyTree(item.popup);
    if (menu->attached)
        menu->attached->m_hMenu = nullptr;
    delete menu;
}

// The item at `position` (MF_BYPOSITION) or with command `position`, searched through submenus.
bool FindItem(HMENU menu, UINT position, UINT flags, HMENU& owner, size_t& index, int depth = 0) {
    // The depth limit ends the search even if menus came to hold each other.
    if (!Live(menu) || depth > 32)
        return false;
    if (flags & MF_BYPOSITION) {
        if (position >= menu->items.size())
            return false;
        owner = menu;
        index = position;
        return true;
    }
    // This menu's own commands are tried before its submenus, so with duplicate ids an item at
    // this level wins. Submenu items and separators cannot be found by command.
    for (size_t i = 0; i < menu->items.size(); ++i) {
        const MenuItem& item = menu->items[i];
        if (!(item.flags & (MF_POPUP | MF_SEPARATOR)) && item.id == position) {
            owner = menu;
            index = i;
            return true;
        }
    }
    for (const MenuItem& item : menu->items)
        if ((item.flags & MF_POPUP) && FindItem(item.popup, position, flags, owner, index, depth + 1))
            return true;
    return false;
}

// The pointer goes into the items vector and is valid only until that menu gains or loses an item.
MenuItem* ItemAt(HMENU menu, UINT position, UINT flags) {
    HMENU owner = nullptr;
    size_t index = 0;
    return FindItem(menu, position, flags, owner, index) ? &owner->items[index] : nullptr;
}

// A new item from the arguments of AppendMenu / InsertMenu / ModifyMenu; false for a bad submenu.
bool MakeItem(HMENU menu, UINT flags, UINT_PTR item, const char* text, const void* data, MenuItem& out) {
    out.flags = flags & (kStateBits | kTypeBits);
    if (flags & MF_POPUP) {
        HMENU popup = reinterpret_cast<HMENU>(item);
        if (!Live(popup) || popup == menu) {
            layer::Trace("AppendMenu: MF_POPUP needs a live menu other than the menu itself");
            return false;
        }
        out.popup = popup;
    } else if (!(flags & MF_SEPARATOR)) {
        // Commands travel in one word of a WPARAM, so ids are cut to 16 bits: 0x12345 becomes
        // 0x2345.
        out.id = static_cast<UINT>(item & 0xFFFF);
    }
    // For an owner-drawn item the pointer itself is kept, not the characters behind it, so what it
    // points at must outlive its use in drawing.
    if (flags & MF_OWNERDRAW)
        out.data = reinterpret_cast<ULONG_PTR>(data ? data : text);
    else if (text && !(flags & MF_SEPARATOR))
        out.text = text;
    return true;
}

// Whether wanted is menu itself or lies anywhere below it. Insert asks this about a new submenu
// and refuses one that already holds the given menu.
bool Contains(HMENU menu, HMENU wanted, int depth = 0) {
    if (!Live(menu) || depth > 32)
        return false;
    if (menu == wanted)
        return true;
    for (const MenuItem& item : menu->items)
        if ((item.flags & MF_POPUP) && Contains(item.popup, wanted, depth + 1))
            return true;
    return false;
}

// Shared by the Append and Insert forms. A position of -1 appends to the given menu. Otherwise the
// new item goes before the one found; a command id may be found in a submenu, and the item then
// lands there. A position past the end appends, but an unknown command id fails. The item is built
// and checked first, so a failure leaves the menu unchanged.
bool Insert(HMENU menu, UINT position, UINT flags, UINT_PTR item, const char* text, const void* data) {
    if (!Live(menu))
        return false;
    MenuItem made;
    if (!MakeItem(menu, flags, item, text, data, made))
        return false;
    if (made.popup && Contains(made.popup, menu)) {
        layer::Trace("InsertMenu: a menu cannot hold itself");
        return false;
    }
    size_t at = menu->items.size();
    if (position != static_cast<UINT>(-1)) {
        HMENU owner = menu;
        size_t index = 0;
        if (FindItem(menu, position, flags, owner, index)) {
            menu = owner;
            at = index;
        } else if (!(flags & MF_BYPOSITION)) {
            return false;
        }
    }
    menu->items.insert(menu->items.begin() + static_cast<std::ptrdiff_t>(at), std::move(made));
    return true;
}

// The mnemonic of an item text ('&x'), lower case; 0 when it has none.
int Mnemonic(const std::string& text) {
    // '&&' is an escaped ampersand and is skipped as a pair, so "Cut && &Paste" gives 'p'. A lone
    // '&' at the end has nothing after it and is ignored.
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&')
            continue;
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        return std::tolower(static_cast<unsigned char>(text[i + 1]));
    }
    return 0;
}

bool Enabled(const MenuItem& item) {
    return !(item.flags & (MF_GRAYED | MF_DISABLED));
}

// An enabled command reachable through enabled submenus.
bool HoldsEnabledCommand(HMENU menu, UINT id, int depth = 0) {
    if (!Live(menu) || depth > 32)
        return false;
    for (const MenuItem& item : menu->items) {
        if (!Enabled(item) || (item.flags & MF_SEPARATOR))
            continue;
        if (item.flags & MF_POPUP) {
            if (HoldsEnabledCommand(item.popup, id, depth + 1))
                return true;
        } else if (item.id == id) {
            return true;
        }
    }
    return false;
}

// Writes one line per item, indented by two spaces per level, for the modal hook's request. "Open"
// followed by a submenu "More" with an owner-drawn item 7 gives "Open", "More" and "  [7]".
void Describe(HMENU menu, const std::string& indent, std::string& out, int depth = 0) {
    if (!Live(menu) || depth > 32)
        return;
    for (const MenuItem& item : menu->items) {
        out += indent;
        if (item.flags & MF_SEPARATOR)
            out += "-";
        else if (item.flags & MF_OWNERDRAW)
            out += "[" + std::to_string(item.id) + "]";
        else
            out += item.text;
        out += "\n";
        if (item.flags & MF_POPUP)
            Describe(item.popup, indent + "  ", out, depth + 1);
    }
}

RECT WorkAreaNear(POINT point) {
    MONITORINFO info;
    if (GetMonitorInfo(MonitorFromPoint(point, MONITOR_DEFAULTTONEAREST), &info))
        return info.rcWork;
    return GetVirtualScreenRect();
}

// One axis of the placement: `start` (where the alignment puts the near edge) moved inside [low, high):
// flipped to the other side of `anchor` first when it overflows, then clamped.
int FitAxis(int start, int size, int anchor, bool alignedNear, bool alignedFar, int low, int high) {
    // With low 0, high 1000 and a near-aligned start and anchor of 900, a size of 200 would reach
    // 1100, so it flips to 900 - 200 = 700. If the other side has no room either, the clamps below
    // slide it in.
    if (start + size > high && alignedNear && anchor - size >= low)
        start = anchor - size;
    else if (start < low && alignedFar && anchor + size <= high)
        start = anchor;
    start = std::min(start, high - size);
    // Applied last so that an oversized level keeps its near edge visible: size 1200 in 0..1000
    // gives -200, then 0.
    return std::max(start, low);
}

// The menu whose item is being measured, null outside that message. MenuMeasureItemDefault reads
// it from here because the measure structure does not name the menu.
HMENU measuringMenu = nullptr;

class MenuTracker;

// One open level on screen. It keeps the layout and selection of its menu and passes its input to
// the tracker, which owns it and decides what the input does.
class MenuWindow : public CWnd {
public:
    MenuWindow(MenuTracker* tracker, HMENU menu, int level) : tracker_(tracker), menu_(menu), level_(level) {}
    HMENU Menu() const { return menu_; }
    int Level() const { return level_; }
    int Selected() const { return selected_; }
    const std::vector<RECT>& ItemRects() const { return rects_; }
    void SetItemRects(std::vector<RECT> rects) { rects_ = std::move(rects); }
    void Select(int index);
    int HitTest(POINT client) const;

    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnRButtonDown(UINT flags, CPoint point) override;
    void OnRButtonUp(UINT flags, CPoint point) override;
    void OnKeyDown(UINT vk, UINT repeat, UINT flags) override;
    void OnSysKeyDown(UINT vk, UINT repeat, UINT flags) override;
    void OnChar(UINT ch, UINT repeat, UINT flags) override;
    void OnKillFocus(CWnd* newWindow) override;
    void OnCaptureChanged(CWnd* window) override;

private:
    void DrawMenuItem(CDC& dc, size_t index, UINT action);

    MenuTracker* tracker_;
    HMENU menu_;
    int level_;
    int selected_ = -1;
    // Items whose highlight changed since the last paint; OnPaint hands them to owner-draw code as
    // ODA_SELECT and then empties the set.
    std::set<int> selectionChanged_;
    // Client rectangles, parallel to the menu's items as they were when the level was made. The
    // menu may change afterwards, so HitTest and OnPaint check indexes against both.
    std::vector<RECT> rects_;
};

// The tracker of the running TrackPopupMenuEx call, null otherwise. It points at a local of that
// call, so it must be cleared before the call returns.
MenuTracker* activeTracker = nullptr;

// Runs one popup menu from opening to choice. Open makes the root level, the level windows feed
// Mouse, Key and Char, these move the selection or open and close levels, and Finish records the
// result that the loop in TrackPopupMenuEx waits for. Finish leaves the windows standing, because
// it is called from their own handlers; CloseAll takes them down later.
class MenuTracker {
public:
    MenuTracker(HMENU root, UINT flags, CWnd* owner) : root_(root), flags_(flags), owner_(owner) {}
    ~MenuTracker() { CloseAll(); }

    bool Notify() const { return !(flags_ & TPM_NONOTIFY) && owner_ && IsWindow(owner_); }
    CWnd* Owner() const { return owner_ && IsWindow(owner_) ? owner_ : nullptr; }
    bool Done() const { return done_; }
    UINT Chosen() const { return chosen_; }
    bool RightButtonChooses() const { return (flags_ & TPM_RIGHTBUTTON) != 0; }

    bool Open(POINT point, const RECT* exclude);
    void OpenSubmenu(MenuWindow* parent, int index, bool selectFirst);
    void CloseLevelsAbove(int level);
    void CloseAll();
    void Finish(UINT chosen);
    MenuWindow* Deepest() const { return levels_.empty() ? nullptr : levels_.back(); }
    MenuWindow* WindowOf(HMENU menu) const {
        for (MenuWindow* w : levels_)
            if (w->Menu() == menu)
                return w;
        return nullptr;
    }
    bool IsMenuWindow(const CWnd* window) const {
        return std::find(levels_.begin(), levels_.end(), window) != levels_.end();
    }
    void SendMenuSelect(HMENU menu, int index);

    void Mouse(UINT message, POINT screen);
    void Key(MenuWindow* window, UINT vk);
    void Char(MenuWindow* window, UINT ch);
    void Activate(MenuWindow* window, int index, bool byKey);

private:
    MenuWindow* MakeLevel(HMENU menu, int position, POINT point, const RECT* exclude, UINT flags,
                          const RECT* parentItem);

    HMENU root_;
    UINT flags_;
    CWnd* owner_;
    // The open levels, root first: levels_[n] has Level() n, and the last one has the keyboard.
    std::vector<MenuWindow*> levels_;
    // Closing a level destroys its window but not this object, because a handler of that very
    // level may still be running, as when VK_LEFT closes it.
    std::vector<std::unique_ptr<MenuWindow>> windows_;  // every level made, freed when tracking ends
    bool done_ = false;
    UINT chosen_ = 0;
    bool closing_ = false;
};

constexpr int kPad = 2;
constexpr int kGutter = 22;
constexpr int kArrowArea = 18;

CFont& MenuFont() {
    static CFont font;
    if (!font.GetSafeHandle()) {
        LOGFONT lf;
        lf.lfHeight = -11;
        std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", "MS Shell Dlg");
        font.CreateFontIndirect(&lf);
    }
    return font;
}

// Makes, places and shows the window for one menu. parentItem is the screen rectangle of the item
// a submenu hangs on; it is null for the root, which is placed by the TPM_ flags instead. Returns
// null if the menu is dead or empty or the window cannot be created.
MenuWindow* MenuTracker::MakeLevel(HMENU menu, int position, POINT point, const RECT* exclude, UINT flags,
                                   const RECT* parentItem) {
    // Sent before anything is measured, so the owner can still enable, add or remove items. The
    // handler may also empty or destroy the menu, which is why both are tested only afterwards.
    if (Notify())
        owner_->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(position, FALSE));
    const int level = static_cast<int>(levels_.size());
    if (!Live(menu) || menu->items.empty())
        return nullptr;

    // Measure the items.
    CDC measure;
    QImage scratch(1, 1, QImage::Format_RGB32);
    measure.Attach(&scratch);
    measure.SelectObject(&MenuFont());
    TEXTMETRIC tm{};
    measure.GetTextMetrics(&tm);
    // Eight pixels of air around the text, but at least 20 in all: a font height of 13 gives 21,
    // one of 11 gives 20.
    const int textHeight = std::max<int>(tm.tmHeight + 8, 20);
    int width = 0;
    std::vector<SIZE> sizes;
    for (const MenuItem& item : menu->items) {
        SIZE s{0, 0};
        if (item.flags & MF_OWNERDRAW) {
            MEASUREITEMSTRUCT mis;
            mis.CtlType = ODT_MENU;
            mis.itemID = item.id;
            mis.itemData = item.data;
            // Preset so that a handler which fills in the width alone gets an ordinary row.
            mis.itemHeight = static_cast<UINT>(textHeight);
            measuringMenu = menu;
            if (CWnd* owner = Owner())
                owner->SendMessage(WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis));
            else
                layer::MenuMeasureItemDefault(&mis);
            measuringMenu = nullptr;
            s = {static_cast<LONG>(std::min<UINT>(mis.itemWidth, 4096)),
                 static_cast<LONG>(std::min<UINT>(mis.itemHeight, 4096))};
        } else if (item.flags & MF_SEPARATOR) {
            s = {0, 8};
        } else {
            const size_t tab = item.text.find('\t');
            const std::string label = item.text.substr(0, tab);
            std::string plain;
            // Drops the mnemonic marker, which takes no room on screen, and keeps the character
            // after it: "&Open" is measured as "Open" and "A && B" as "A & B".
            for (size_t i = 0; i < label.size(); ++i) {
                if (label[i] == '&' && i + 1 < label.size())
                    ++i;
                plain += label[i];
            }
            // A label of 60 and a shortcut of 30 need 22 + 60 + 18 + 24 + 30 = 154.
            int w = kGutter + measure.GetTextExtent(plain).cx + kArrowArea;
            if (tab != std::string::npos)
                w += 24 + measure.GetTextExtent(item.text.substr(tab + 1)).cx;
            s = {w, textHeight};
        }
        width = std::max<int>(width, s.cx);
        sizes.push_back(s);
    }
    width = std::max(width, 40);
    std::vector<RECT> rects;
    int y = kPad;
    for (const SIZE& s : sizes) {
        // Each row gets the full width, so the highlight and the hit area run from side to side.
        // Rows of 20, 8 and 20 end at 2 + 48 = 50, and the window is 52 high.
        rects.push_back({kPad, y, kPad + width, y + s.cy});
        y += s.cy;
    }
    const int w = width + 2 * kPad;
    const int h = y + kPad;

    // Place the level inside the work area.
    RECT work = WorkAreaNear(point);
    int left = point.x;
    int top = point.y;
    // A submenu opens to the right of its parent, or to the left if it only fits there: beside a
    // parent from 700 to 900 in a work area of 0..1000, a width of 150 would reach 1050, so left
    // becomes 550. The top is raised by kPad to line the first row up with the parent item.
    if (parentItem) {
        left = parentItem->right;
        top = parentItem->top - kPad;
        if (left + w > work.right && parentItem->left - w >= work.left)
            left = parentItem->left - w;
        left = std::max<int>(std::min<int>(left, work.right - w), work.left);
        top = std::max<int>(std::min<int>(top, work.bottom - h), work.top);
    } else {
        const UINT hAlign = flags & (TPM_CENTERALIGN | TPM_RIGHTALIGN);
        const UINT vAlign = flags & (TPM_VCENTERALIGN | TPM_BOTTOMALIGN);
        if (hAlign == TPM_RIGHTALIGN)
            left = point.x - w;
        else if (hAlign == TPM_CENTERALIGN)
            left = point.x - w / 2;
        if (vAlign == TPM_BOTTOMALIGN)
            top = point.y - h;
        else if (vAlign == TPM_VCENTERALIGN)
            top = point.y - h / 2;
        left = FitAxis(left, w, point.x, hAlign == TPM_LEFTALIGN, hAlign == TPM_RIGHTALIGN, work.left,
                       work.right);
        top = FitAxis(top, h, point.y, vAlign == TPM_TOPALIGN, vAlign == TPM_BOTTOMALIGN, work.top,
                      work.bottom);
        // Moves the level clear of the excluded rectangle along one axis, trying below or right
        // first. With 800..830 excluded in a work area of 0..1000, a height of 300 would end at
        // 1130 below, so top becomes 500. If neither side has room, the level stays where it was.
        if (exclude && !IsRectEmpty(exclude)) {
            RECT placed{left, top, left + w, top + h};
            RECT overlap;
            if (IntersectRect(&overlap, &placed, exclude)) {
                if (flags & TPM_VERTICAL) {
                    if (exclude->bottom + h <= work.bottom)
                        top = exclude->bottom;
                    else if (exclude->top - h >= work.top)
                        top = exclude->top - h;
                } else {
                    if (exclude->right + w <= work.right)
                        left = exclude->right;
                    else if (exclude->left - w >= work.left)
                        left = exclude->left - w;
                }
            }
        }
    }

    CWnd* owner = Owner() ? Owner()->GetTopLevelParent() : nullptr;
    windows_.push_back(std::make_unique<MenuWindow>(this, menu, level));
    MenuWindow* window = windows_.back().get();
    window->SetItemRects(std::move(rects));
    if (!window->CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, nullptr, "", WS_POPUP,
                          RECT{left, top, left + w, top + h}, owner, 0)) {
        windows_.pop_back();
        return nullptr;
    }
    // Must come before the focus moves: the parent level's OnKillFocus asks IsMenuWindow about the
    // new window and would dismiss the whole menu if it were not listed yet.
    levels_.push_back(window);
    window->ShowWindow(SW_SHOW);
    window->SetActiveWindow();
    window->SetFocus();
    return window;
}

bool MenuTracker::Open(POINT point, const RECT* exclude) {
    MenuWindow* root = MakeLevel(root_, 0, point, exclude, flags_, nullptr);
    if (!root)
        return false;
    // With the capture on the root, presses outside the levels reach the tracker too and can
    // dismiss the menu.
    root->SetCapture();
    return true;
}

// Replaces whatever is open below parent with the submenu of the item at index; a disabled item or
// one without a live submenu changes nothing. selectFirst gives keyboard users a starting point in
// the new level.
void MenuTracker::OpenSubmenu(MenuWindow* parent, int index, bool selectFirst) {
    if (!Live(parent->Menu()) || index < 0 || static_cast<size_t>(index) >= parent->Menu()->items.size())
        return;
    const MenuItem& item = parent->Menu()->items[static_cast<size_t>(index)];
    if (!(item.flags & MF_POPUP) || !Enabled(item) || !Live(item.popup))
        return;
    CloseLevelsAbove(parent->Level());
    RECT itemRect = parent->ItemRects()[static_cast<size_t>(index)];
    parent->ClientToScreen(&itemRect);
    RECT frame;
    parent->GetWindowRect(&frame);
    itemRect.left = frame.left;
    itemRect.right = frame.right;
    MenuWindow* child = MakeLevel(item.popup, index, {itemRect.right, itemRect.top}, nullptr, 0, &itemRect);
    if (child && selectFirst)
        for (size_t i = 0; i < item.popup->items.size(); ++i)
            if (!(item.popup->items[i].flags & MF_SEPARATOR)) {
                child->Select(static_cast<int>(i));
                break;
            }
}

void MenuTracker::CloseLevelsAbove(int level) {
    if (static_cast<int>(levels_.size()) <= level + 1)
        return;
    closing_ = true;
    // The focus goes to the level that stays while the others are still listed, so their
    // OnKillFocus sees a menu window and does not end the tracking.
    levels_[static_cast<size_t>(level)]->SetFocus();
    while (static_cast<int>(levels_.size()) > level + 1) {
        MenuWindow* top = levels_.back();
        levels_.pop_back();
        top->DestroyWindow();
    }
    closing_ = false;
}

// Runs twice in a normal tracking, from TrackPopupMenuEx and from the destructor; the second time
// there are no levels left. The capture is released only if the root still has it, so a window
// that took it over keeps it.
void MenuTracker::CloseAll() {
    closing_ = true;
    if (!levels_.empty() && CWnd::GetCapture() == levels_.front())
        ReleaseCapture();
    while (!levels_.empty()) {
        MenuWindow* top = levels_.back();
        levels_.pop_back();
        if (IsWindow(top))
            top->DestroyWindow();
    }
    closing_ = false;
}

// Records the outcome, 0 meaning dismissed. The first call wins, so a later loss of focus or
// capture cannot overwrite a chosen command. The loops are woken so that the one waiting in
// TrackPopupMenuEx looks at Done again.
void MenuTracker::Finish(UINT chosen) {
    if (done_)
        return;
    done_ = true;
    chosen_ = chosen;
    if (layer::WindowSystem* system = layer::WindowSystem::Get())
        system->WakeLoops();
}

void MenuTracker::SendMenuSelect(HMENU menu, int index) {
    if (!Notify() || !Live(menu) || index < 0 || static_cast<size_t>(index) >= menu->items.size())
        return;
    const MenuItem& item = menu->items[static_cast<size_t>(index)];
    const UINT flags = (item.flags & (kStateBits | kTypeBits)) | MF_HILITE;
    const int code = (item.flags & MF_POPUP) ? index : static_cast<int>(item.id);
    owner_->SendMessage(WM_MENUSELECT, MAKEWPARAM(code, static_cast<int>(flags & 0xFFFF)),
                        reinterpret_cast<LPARAM>(menu));
}

// Chooses a command or opens a submenu; on a disabled item or a separator it does nothing and the
// menu stays open. byKey makes the opened submenu start with an item selected.
void MenuTracker::Activate(MenuWindow* window, int index, bool byKey) {
    if (!Live(window->Menu()) || index < 0 || static_cast<size_t>(index) >= window->Menu()->items.size())
        return;
    const MenuItem& item = window->Menu()->items[static_cast<size_t>(index)];
    if (!Enabled(item) || (item.flags & MF_SEPARATOR))
        return;
    if (item.flags & MF_POPUP) {
        // A submenu already open for this item is left alone; otherwise each mouse move over the
        // item would close and rebuild it.
        MenuWindow* open = levels_.size() > static_cast<size_t>(window->Level() + 1)
                               ? levels_[static_cast<size_t>(window->Level() + 1)]
                               : nullptr;
        if (!open || open->Menu() != item.popup)
            OpenSubmenu(window, index, byKey);
        return;
    }
    Finish(item.id);
}

// Takes the point in screen coordinates, because the window that receives an event need not be the
// one under the pointer while the root holds the capture.
void MenuTracker::Mouse(UINT message, POINT screen) {
    if (done_)
        return;
    MenuWindow* hit = nullptr;
    int index = -1;
    // Deepest first, since a child level may lie over its parent.
    for (auto it = levels_.rbegin(); it != levels_.rend(); ++it) {
        RECT frame;
        (*it)->GetWindowRect(&frame);
        if (PtInRect(&frame, screen)) {
            hit = *it;
            POINT client = screen;
            hit->ScreenToClient(&client);
            index = hit->HitTest(client);
            break;
        }
    }
    const bool down = message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN;
    const bool up = message == WM_LBUTTONUP || (message == WM_RBUTTONUP && RightButtonChooses());
    if (!hit) {
        if (down)
            Finish(0);
        return;
    }
    if (message == WM_MOUSEMOVE || down) {
        // On padding or a separator the selection and an open submenu stay as they are.
        if (index < 0 || !Live(hit->Menu()))
            return;
        if (index != hit->Selected()) {
            CloseLevelsAbove(hit->Level());
            hit->Select(index);
        }
        const MenuItem& item = hit->Menu()->items[static_cast<size_t>(index)];
        // Coming back from a submenu to the item that opened it keeps it open, as Activate finds
        // it there already. On a plain item, deeper levels are closed.
        if ((item.flags & MF_POPUP) && Enabled(item))
            Activate(hit, index, false);
        else if (Deepest() != hit)
            CloseLevelsAbove(hit->Level());
        return;
    }
    if (up && index >= 0)
        Activate(hit, index, false);
}

// Steps with wrap-around and passes over separators; disabled items can be selected, just not
// chosen. With 4 items, down from 3 gives (3 + 1 + 4) % 4 = 0 and up from 0 gives (0 - 1 + 4) % 4
// = 3. From -1 it starts at the first or last item, and it gives -1 when there is nothing but
// separators.
int NextSelectable(HMENU menu, int from, int step) {
    const int n = static_cast<int>(menu->items.size());
    if (n == 0)
        return -1;
    int i = from;
    for (int tries = 0; tries < n; ++tries) {
        i = i < 0 ? (step > 0 ? 0 : n - 1) : (i + step + n) % n;
        if (!(menu->items[static_cast<size_t>(i)].flags & MF_SEPARATOR))
            return i;
    }
    return -1;
}

void MenuTracker::Key(MenuWindow* window, UINT vk) {
    if (done_ || !Live(window->Menu()))
        return;
    HMENU menu = window->Menu();
    switch (vk) {
        case VK_DOWN:
        case VK_UP: {
            const int next = NextSelectable(menu, window->Selected(), vk == VK_DOWN ? 1 : -1);
            if (next >= 0)
                window->Select(next);
            break;
        }
        case VK_HOME:
            window->Select(NextSelectable(menu, -1, 1));
            break;
        case VK_END:
            window->Select(NextSelectable(menu, -1, -1));
            break;
        case VK_RIGHT:
            if (window->Selected() >= 0 &&
                (menu->items[static_cast<size_t>(window->Selected())].flags & MF_POPUP))
                Activate(window, window->Selected(), true);
            break;
        // Closes this very level and hands the focus to its parent; at the root there is nothing
        // to go back to.
        case VK_LEFT:
            if (window->Level() > 0)
                CloseLevelsAbove(window->Level() - 1);
            break;
        case VK_ESCAPE:
            if (window->Level() > 0)
                CloseLevelsAbove(window->Level() - 1);
            else
                Finish(0);
            break;
        case VK_RETURN:
        case VK_SPACE:
            if (window->Selected() >= 0)
                Activate(window, window->Selected(), true);
            break;
        case VK_MENU:
        case VK_F10:
            Finish(0);
            break;
        default:
            break;
    }
}

// A mnemonic with a single match is carried out at once; with several, each press only moves to
// the next match and wraps. For matches 1, 4 and 6, a selection of 4 moves to 6, and 6 or -1 moves
// to 1. Owner-drawn items have no text and take no part.
void MenuTracker::Char(MenuWindow* window, UINT ch) {
    if (done_ || ch < 0x20 || ch > 0x7E || !Live(window->Menu()))
        return;
    const int wanted = std::tolower(static_cast<int>(ch));
    std::vector<int> matches;
    const auto& items = window->Menu()->items;
    for (size_t i = 0; i < items.size(); ++i)
        if (!(items[i].flags & (MF_SEPARATOR | MF_OWNERDRAW)) && Mnemonic(items[i].text) == wanted)
            matches.push_back(static_cast<int>(i));
    if (matches.empty())
        return;
    if (matches.size() == 1) {
        window->Select(matches.front());
        Activate(window, matches.front(), true);
        return;
    }
    auto next = std::upper_bound(matches.begin(), matches.end(), window->Selected());
    window->Select(next == matches.end() ? matches.front() : *next);
}

// ---- The level window ---------------------------------------------------------------------------

void MenuWindow::Select(int index) {
    if (index == selected_)
        return;
    for (int changed : {selected_, index}) {
        if (changed >= 0 && static_cast<size_t>(changed) < rects_.size()) {
            selectionChanged_.insert(changed);
            InvalidateRect(&rects_[static_cast<size_t>(changed)], FALSE);
        }
    }
    // Set before the owner is told, because its handler may cause a repaint that reads the
    // selection.
    selected_ = index;
    tracker_->SendMenuSelect(menu_, index);
}

int MenuWindow::HitTest(POINT client) const {
    for (size_t i = 0; i < rects_.size(); ++i) {
        if (PtInRect(&rects_[i], client)) {
            // A separator counts as no item, and so does a row whose item has been removed since
            // the level was laid out.
            if (!Live(menu_) || i >= menu_->items.size() || (menu_->items[i].flags & MF_SEPARATOR))
                return -1;
            return static_cast<int>(i);
        }
    }
    return -1;
}

void MenuWindow::DrawMenuItem(CDC& dc, size_t index, UINT action) {
    const MenuItem& item = menu_->items[index];
    RECT rc = rects_[index];
    const bool selected = static_cast<int>(index) == selected_;
    UINT state = 0;
    if (selected)
        state |= ODS_SELECTED;
    if (item.flags & MF_GRAYED)
        state |= ODS_GRAYED;
    if (item.flags & MF_DISABLED)
        state |= ODS_DISABLED;
    if (item.flags & MF_CHECKED)
        state |= ODS_CHECKED;
    if (item.flags & MF_DEFAULT)
        state |= ODS_DEFAULT;

    if (item.flags & MF_OWNERDRAW) {
        DRAWITEMSTRUCT dis;
        dis.CtlType = ODT_MENU;
        dis.itemID = item.id;
        dis.itemAction = action;
        dis.itemState = state;
        // For menus this field carries the menu handle in a cast; MenuDrawItemDefault casts it
        // back.
        dis.hwndItem = reinterpret_cast<HWND>(menu_);
        dis.hDC = &dc;
        dis.rcItem = rc;
        dis.itemData = item.data;
        // Whatever font, colours or modes the owner sets are undone afterwards, so they do not
        // reach the items drawn next.
        const int saved = dc.SaveDC();
        if (CWnd* owner = tracker_->Owner())
            owner->SendMessage(WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis));
        else
            layer::MenuDrawItemDefault(&dis);
        dc.RestoreDC(saved);
        return;
    }
    if (item.flags & MF_SEPARATOR) {
        const int y = (rc.top + rc.bottom) / 2;
        dc.FillSolidRect(rc.left + 4, y - 1, rc.right - rc.left - 8, 1, GetSysColor(COLOR_3DSHADOW));
        dc.FillSolidRect(rc.left + 4, y, rc.right - rc.left - 8, 1, GetSysColor(COLOR_3DHIGHLIGHT));
        return;
    }
    const bool enabled = Enabled(item);
    dc.FillSolidRect(&rc, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_MENU));
    const COLORREF text =
        !enabled ? GetSysColor(COLOR_GRAYTEXT) : GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
    dc.SetTextColor(text);
    dc.SetBkMode(TRANSPARENT);
    if (item.flags & MF_CHECKED) {
        const int cx = rc.left + kGutter / 2;
        const int cy = (rc.top + rc.bottom) / 2;
        if (item.flags & MFT_RADIOCHECK) {
            dc.FillSolidRect(cx - 3, cy - 2, 6, 4, text);
            dc.FillSolidRect(cx - 2, cy - 3, 4, 6, text);
        } else {
            for (int i = 0; i < 3; ++i)
                dc.FillSolidRect(cx - 4 + i, cy + i - 1, 1, 3, text);
            for (int i = 0; i < 5; ++i)
                dc.FillSolidRect(cx - 1 + i, cy + 1 - i, 1, 3, text);
        }
    }
    const size_t tab = item.text.find('\t');
    RECT label{rc.left + kGutter, rc.top, rc.right - kArrowArea, rc.bottom};
    dc.DrawText(item.text.substr(0, tab), &label, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    if (tab != std::string::npos)
        dc.DrawText(item.text.substr(tab + 1), &label, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    if (item.flags & MF_POPUP) {
        const int cx = rc.right - kArrowArea / 2 - 2;
        const int cy = (rc.top + rc.bottom) / 2;
        // Four columns of height 7, 5, 3 and 1 form an arrow pointing right.
        for (int i = 0; i < 4; ++i)
            dc.FillSolidRect(cx + i, cy - 3 + i, 1, 7 - 2 * i, text);
    }
}

void MenuWindow::OnPaint() {
    CPaintDC dc(this);
    if (!Live(menu_))
        return;
    RECT client;
    GetClientRect(&client);
    const RECT& paint = dc.m_ps.rcPaint;
    dc.FillSolidRect(&paint, GetSysColor(COLOR_MENU));
    dc.Draw3dRect(&client, GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_3DSHADOW));
    dc.SelectObject(&MenuFont());
    for (size_t i = 0; i < rects_.size() && i < menu_->items.size(); ++i) {
        RECT overlap;
        if (!IntersectRect(&overlap, &rects_[i], &paint))
            continue;
        const UINT action = selectionChanged_.count(static_cast<int>(i)) ? ODA_SELECT : ODA_DRAWENTIRE;
        DrawMenuItem(dc, i, action);
    }
    selectionChanged_.clear();
}

void MenuWindow::OnMouseMove(UINT, CPoint point) {
    ClientToScreen(&point);
    tracker_->Mouse(WM_MOUSEMOVE, point);
}
void MenuWindow::OnLButtonDown(UINT, CPoint point) {
    ClientToScreen(&point);
    tracker_->Mouse(WM_LBUTTONDOWN, point);
}
void MenuWindow::OnLButtonUp(UINT, CPoint point) {
    ClientToScreen(&point);
    tracker_->Mouse(WM_LBUTTONUP, point);
}
void MenuWindow::OnRButtonDown(UINT, CPoint point) {
    ClientToScreen(&point);
    tracker_->Mouse(WM_RBUTTONDOWN, point);
}
void MenuWindow::OnRButtonUp(UINT, CPoint point) {
    ClientToScreen(&point);
    tracker_->Mouse(WM_RBUTTONUP, point);
}
void MenuWindow::OnKeyDown(UINT vk, UINT, UINT) {
    tracker_->Key(this, vk);
}
void MenuWindow::OnSysKeyDown(UINT vk, UINT, UINT) {
    tracker_->Key(this, vk);
}
void MenuWindow::OnChar(UINT ch, UINT, UINT) {
    tracker_->Char(this, ch);
}

void MenuWindow::OnKillFocus(CWnd* newWindow) {
    // The focus moving to a window outside the menu (another window activated) dismisses it.
    if (tracker_->Done() || tracker_->IsMenuWindow(newWindow) || !IsWindow(this))
        return;
    // With no new window named, the focus has not gone to another of the layer's windows, and the
    // menu stays open.
    if (newWindow)
        tracker_->Finish(0);
}

void MenuWindow::OnCaptureChanged(CWnd* window) {
    // The root is the level that takes the capture. A null window is a plain release, such as the
    // one in CloseAll; a window outside the menu taking over dismisses it.
    if (level_ == 0 && !tracker_->Done() && window && !tracker_->IsMenuWindow(window))
        tracker_->Finish(0);
}

}  // namespace

// ---- CMenu --------------------------------------------------------------------------------------

CMenu::~CMenu() {
    // An object made by FromHandle is not the attached one, so deleting it leaves the menu alone.
    if (Live(m_hMenu) && m_hMenu->attached == this)
        DestroyTree(m_hMenu);
}

CMenu* CMenu::FromHandle(HMENU menu) {
    if (!Live(menu))
        return nullptr;
    if (menu->attached)
        return menu->attached;
    // The menu owns this object, so the pointer is valid as long as the menu is. It is not made
    // the attached one, which would let it destroy the menu.
    if (!menu->kept) {
        menu->kept = std::make_unique<CMenu>();
        menu->kept->m_hMenu = menu;
    }
    return menu->kept.get();
}

BOOL CMenu::CreatePopupMenu() {
    if (Live(m_hMenu))
        return FALSE;
    return Attach(::CreatePopupMenu());
}

BOOL CMenu::DestroyMenu() {
    if (!Live(m_hMenu))
        return FALSE;
    HMENU menu = Detach();
    return ::DestroyMenu(menu);
}

// Takes the menu over from a CMenu that had it, so that a single object destroys it. Fails while
// this object has a live menu of its own, which would otherwise be lost.
BOOL CMenu::Attach(HMENU menu) {
    if (!Live(menu) || Live(m_hMenu))
        return FALSE;
    if (menu->attached && menu->attached != this)
        menu->attached->m_hMenu = nullptr;
    menu->attached = this;
    m_hMenu = menu;
    return TRUE;
}

// The caller gets the handle and with it the duty to destroy the menu.
HMENU CMenu::Detach() {
    HMENU menu = m_hMenu;
    if (Live(menu) && menu->attached == this)
        menu->attached = nullptr;
    m_hMenu = nullptr;
    return menu;
}

BOOL CMenu::AppendMenu(UINT flags, UINT_PTR item, LPCSTR text) {
    return Insert(m_hMenu, static_cast<UINT>(-1), flags | MF_BYPOSITION, item, text, nullptr);
}
BOOL CMenu::AppendMenu(UINT flags, UINT_PTR item, const void* itemData) {
    return Insert(m_hMenu, static_cast<UINT>(-1), flags | MF_BYPOSITION, item, nullptr, itemData);
}
BOOL CMenu::InsertMenu(UINT position, UINT flags, UINT_PTR item, LPCSTR text) {
    return Insert(m_hMenu, position, flags, item, text, nullptr);
}
BOOL CMenu::InsertMenu(UINT position, UINT flags, UINT_PTR item, const void* itemData) {
    return Insert(m_hMenu, position, flags, item, nullptr, itemData);
}

BOOL CMenu::ModifyMenu(UINT position, UINT flags, UINT_PTR item, LPCSTR text) {
    HMENU owner = nullptr;
    size_t index = 0;
    if (!FindItem(m_hMenu, position, flags, owner, index))
        return FALSE;
    MenuItem made;
    if (!MakeItem(owner, flags, item, text, nullptr, made))
        return FALSE;
    MenuItem& old = owner->items[index];
    // The replaced submenu is destroyed, unless the same one is passed again, for example to
    // change its text.
    if ((old.flags & MF_POPUP) && old.popup != made.popup)
        DestroyTree(old.popup);
    old = std::move(made);
    return TRUE;
}

// Takes the item out but leaves its submenu alive, which is then the caller's to destroy;
// DeleteMenu destroys it as well.
BOOL CMenu::RemoveMenu(UINT position, UINT flags) {
    HMENU owner = nullptr;
    size_t index = 0;
    if (!FindItem(m_hMenu, position, flags, owner, index))
        return FALSE;
    owner->items.erase(owner->items.begin() + static_cast<std::ptrdiff_t>(index));
    return TRUE;
}

BOOL CMenu::DeleteMenu(UINT position, UINT flags) {
    HMENU owner = nullptr;
    size_t index = 0;
    if (!FindItem(m_hMenu, position, flags, owner, index))
        return FALSE;
    HMENU popup = (owner->items[index].flags & MF_POPUP) ? owner->items[index].popup : nullptr;
    owner->items.erase(owner->items.begin() + static_cast<std::ptrdiff_t>(index));
    DestroyTree(popup);
    return TRUE;
}

// Returns the former disabling bits, 0 if the item was enabled, or -1 if it was not found. Flags
// with neither bit enable the item.
UINT CMenu::EnableMenuItem(UINT item, UINT flags) {
    MenuItem* found = ItemAt(m_hMenu, item, flags);
    if (!found)
        return static_cast<UINT>(-1);
    const UINT previous = found->flags & (MF_GRAYED | MF_DISABLED);
    found->flags = (found->flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    return previous;
}

DWORD CMenu::CheckMenuItem(UINT item, UINT flags) {
    MenuItem* found = ItemAt(m_hMenu, item, flags);
    if (!found)
        return static_cast<DWORD>(-1);
    const DWORD previous = found->flags & MF_CHECKED;
    found->flags = (found->flags & ~MF_CHECKED) | (flags & MF_CHECKED);
    return previous;
}

// Marks one item of a group and clears the others; items outside first..last keep their marks. By
// position the group lies in this menu. By command it lies in whichever menu of the tree holds
// check, and the range is compared with the ids there. If check is outside the range, the group
// ends up cleared and the result is FALSE.
BOOL CMenu::CheckMenuRadioItem(UINT first, UINT last, UINT check, UINT flags) {
    if (!Live(m_hMenu))
        return FALSE;
    bool found = false;
    if (flags & MF_BYPOSITION) {
        for (UINT p = first; p <= last && p < m_hMenu->items.size(); ++p) {
            MenuItem& item = m_hMenu->items[p];
            if (item.flags & (MF_SEPARATOR | MF_POPUP))
                continue;
            item.flags &= ~(MF_CHECKED | MFT_RADIOCHECK);
            if (p == check) {
                item.flags |= MF_CHECKED | MFT_RADIOCHECK;
                found = true;
            }
        }
        return found;
    }
    HMENU owner = nullptr;
    size_t index = 0;
    if (!FindItem(m_hMenu, check, MF_BYCOMMAND, owner, index))
        return FALSE;
    for (MenuItem& item : owner->items) {
        if ((item.flags & (MF_SEPARATOR | MF_POPUP)) || item.id < first || item.id > last)
            continue;
        item.flags &= ~(MF_CHECKED | MFT_RADIOCHECK);
        if (item.id == check) {
            item.flags |= MF_CHECKED | MFT_RADIOCHECK;
            found = true;
        }
    }
    return found;
}

BOOL CMenu::SetDefaultItem(UINT item, BOOL byPosition) {
    if (!Live(m_hMenu))
        return FALSE;
    // Cleared first, so that this menu has one default at most; -1 asks for none.
    for (MenuItem& i : m_hMenu->items)
        i.flags &= ~MF_DEFAULT;
    if (item == static_cast<UINT>(-1))
        return TRUE;
    MenuItem* found = ItemAt(m_hMenu, item, byPosition ? MF_BYPOSITION : MF_BYCOMMAND);
    if (!found)
        return FALSE;
    found->flags |= MF_DEFAULT;
    return TRUE;
}

BOOL CMenu::SetMenuItemBitmaps(UINT position, UINT flags, const CBitmap*, const CBitmap*) {
    // Check-mark pictures are drawn by the layer; the item must exist.
    return ItemAt(m_hMenu, position, flags) ? TRUE : FALSE;
}

int CMenu::GetMenuItemCount() const {
    return Live(m_hMenu) ? static_cast<int>(m_hMenu->items.size()) : -1;
}

UINT CMenu::GetMenuItemID(int position) const {
    if (!Live(m_hMenu) || position < 0 || static_cast<size_t>(position) >= m_hMenu->items.size())
        return static_cast<UINT>(-1);
    const MenuItem& item = m_hMenu->items[static_cast<size_t>(position)];
    if (item.flags & MF_POPUP)
        return static_cast<UINT>(-1);
    return (item.flags & MF_SEPARATOR) ? 0 : item.id;
}

UINT CMenu::GetMenuState(UINT item, UINT flags) const {
    const MenuItem* found = ItemAt(m_hMenu, item, flags);
    if (!found)
        return static_cast<UINT>(-1);
    UINT state = found->flags & (kStateBits | kTypeBits);
    // A submenu reports its item count above the low byte, capped at 255 so that it fits one byte:
    // 5 items add 0x500 to the flags.
    if ((found->flags & MF_POPUP) && Live(found->popup))
        state = (state & 0xFF) | (static_cast<UINT>(std::min<size_t>(found->popup->items.size(), 255)) << 8);
    return state;
}

CMenu* CMenu::GetSubMenu(int position) const {
    if (!Live(m_hMenu) || position < 0 || static_cast<size_t>(position) >= m_hMenu->items.size())
        return nullptr;
    const MenuItem& item = m_hMenu->items[static_cast<size_t>(position)];
    return (item.flags & MF_POPUP) ? FromHandle(item.popup) : nullptr;
}

int CMenu::GetMenuString(UINT item, std::string& text, UINT flags) const {
    const MenuItem* found = ItemAt(m_hMenu, item, flags);
    text = found && !(found->flags & MF_OWNERDRAW) ? found->text : std::string();
    return static_cast<int>(text.size());
}

int CMenu::GetMenuString(UINT item, LPSTR buffer, int maxCount, UINT flags) const {
    std::string text;
    GetMenuString(item, text, flags);
    if (!buffer || maxCount <= 0)
        return static_cast<int>(text.size());
    // One place is kept for the terminator: "Open" with maxCount 3 is stored as "Op" and 2 is
    // returned. Without a buffer the full length is returned, which tells how much room is needed.
    const size_t n = std::min(text.size(), static_cast<size_t>(maxCount - 1));
    text.copy(buffer, n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}

ULONG_PTR CMenu::GetMenuItemData(UINT item, UINT flags) const {
    const MenuItem* found = ItemAt(m_hMenu, item, flags);
    return found ? found->data : 0;
}

BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, LPCRECT) {
    return TrackPopupMenuEx(flags, x, y, owner, nullptr);
}

BOOL CMenu::TrackPopupMenuEx(UINT flags, int x, int y, CWnd* owner, LPTPMPARAMS params) {
    return ::TrackPopupMenuEx(m_hMenu, flags, x, y, owner, params);
}

// ---- Handle forms -------------------------------------------------------------------------------

HMENU CreatePopupMenu() {
    HMENU menu = new MenuObject;
    LiveMenus().insert(menu);
    return menu;
}

HMENU CreateMenu() {
    return CreatePopupMenu();
}

BOOL DestroyMenu(HMENU menu) {
    if (!Live(menu))
        return FALSE;
    DestroyTree(menu);
    return TRUE;
}

BOOL IsMenu(HMENU menu) {
    return Live(menu);
}

BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR item, LPCSTR text) {
    return Insert(menu, static_cast<UINT>(-1), flags | MF_BYPOSITION, item, text, nullptr);
}
BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR item, LPCSTR text) {
    return Insert(menu, position, flags, item, text, nullptr);
}
BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT_PTR item, LPCSTR text) {
    // Goes through the menu's CMenu, so both interfaces share one implementation; a dead handle
    // has no object and ends in the failure value.
    CMenu* object = CMenu::FromHandle(menu);
    return object ? object->ModifyMenu(position, flags, item, text) : FALSE;
}
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) {
    CMenu* object = CMenu::FromHandle(menu);
    return object ? object->RemoveMenu(position, flags) : FALSE;
}
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) {
    CMenu* object = CMenu::FromHandle(menu);
    return object ? object->DeleteMenu(position, flags) : FALSE;
}
UINT EnableMenuItem(HMENU menu, UINT item, UINT flags) {
    CMenu* object = CMenu::FromHandle(menu);
    return object ? object->EnableMenuItem(item, flags) : static_cast<UINT>(-1);
}
DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags) {
    CMenu* object = CMenu::FromHandle(menu);
    return object ? object->CheckMenuItem(item, flags) : static_cast<DWORD>(-1);
}
BOOL CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check, UINT flags) {
    CMenu* object = CMenu::FromHandle(menu);
    return object ? object->CheckMenuRadioItem(first, last, check, flags) : FALSE;
}
int GetMenuItemCount(HMENU menu) {
    return Live(menu) ? static_cast<int>(menu->items.size()) : -1;
}
UINT GetMenuItemID(HMENU menu, int position) {
    CMenu* object = CMenu::FromHandle(menu);
    return object ? object->GetMenuItemID(position) : static_cast<UINT>(-1);
}
UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
    CMenu* object = CMenu::FromHandle(menu);
    return object ? object->GetMenuState(item, flags) : static_cast<UINT>(-1);
}
HMENU GetSubMenu(HMENU menu, int position) {
    CMenu* object = CMenu::FromHandle(menu);
    CMenu* sub = object ? object->GetSubMenu(position) : nullptr;
    return sub ? sub->m_hMenu : nullptr;
}
int GetMenuString(HMENU menu, UINT item, LPSTR buffer, int maxCount, UINT flags) {
    CMenu* object = CMenu::FromHandle(menu);
    return object ? object->GetMenuString(item, buffer, maxCount, flags) : 0;
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
    return TrackPopupMenuEx(menu, flags, x, y, owner, nullptr);
}

// Returns only when the menu is over. The hook is asked first and may answer without a window;
// otherwise a tracker opens the root level and a nested loop runs until Finish. With TPM_RETURNCMD
// the chosen id is returned, otherwise it is posted to the owner as WM_COMMAND and the result just
// says whether something was chosen.
BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, LPTPMPARAMS params) {
    if (!Live(menu))
        return FALSE;
    if (menu->items.empty())
        return FALSE;
    if (owner && !IsWindow(owner))
        owner = nullptr;
    const bool returnCommand = (flags & TPM_RETURNCMD) != 0;
    auto conclude = [&](UINT chosen) -> BOOL {
        if (returnCommand)
            return static_cast<BOOL>(chosen);
        // Posted, not sent, so the command is handled after the menu has gone and not inside this
        // call. The owner is tested again because it may have been destroyed while the menu was
        // open.
        if (chosen && owner && IsWindow(owner) && !(flags & TPM_NONOTIFY))
            PostMessage(owner, WM_COMMAND, MAKEWPARAM(static_cast<int>(chosen), 0), 0);
        return chosen ? TRUE : FALSE;
    };

    ModalRequest request;
    request.kind = ModalKind::PopupMenu;
    request.window = owner;
    Describe(menu, "", request.text);
    request.type = flags;
    request.object = menu;
    const ModalAnswer answer = AskModalHook(request);
    if (answer.action == ModalAnswer::Action::AnswerNow) {
        const UINT id = static_cast<UINT>(answer.result);
        // An answer is held to what a user could have chosen: an id that is unknown, disabled or
        // inside a disabled submenu counts as a dismissal.
        if (id && !HoldsEnabledCommand(menu, id)) {
            layer::Trace("TrackPopupMenu: the answer " + std::to_string(id) +
                         " is no enabled item of the menu");
            return conclude(0);
        }
        return conclude(id);
    }

    layer::WindowSystem* system = layer::WindowSystem::Get();
    if (!system || !layer::WindowSystem::OnUiThread()) {
        layer::Trace("TrackPopupMenu: menus need a QApplication, on its thread");
        return FALSE;
    }
    if (activeTracker) {
        layer::Trace("TrackPopupMenu: a menu is tracked already");
        return FALSE;
    }
    CWnd* previousFocus = CWnd::GetFocus();
    CWnd* previousActive = CWnd::GetActiveWindow();
    MenuTracker tracker(menu, flags, owner);
    activeTracker = &tracker;
    if (tracker.Open({x, y}, params ? &params->rcExclude : nullptr)) {
        if (answer.action == ModalAnswer::Action::Drive && answer.drive) {
            std::function<void()> drive = answer.drive;
            // Queued with the root's widget as context, so it runs once RunLoop processes events
            // and is dropped if the widget dies. A driver that left the menu open would keep the
            // loop waiting for input, hence the dismissal.
            QTimer::singleShot(0, tracker.Deepest()->GetWidget(), [&tracker, drive] {
                drive();
                if (!tracker.Done() && activeTracker == &tracker) {
                    layer::Trace("TrackPopupMenu: the test driver left the menu open; it is dismissed");
                    tracker.Finish(0);
                }
            });
        }
        system->RunLoop([&tracker] { return tracker.Done(); });
    }
    const UINT chosen = tracker.Done() ? tracker.Chosen() : 0;
    tracker.CloseAll();
    activeTracker = nullptr;
    if (tracker.Notify())
        owner->SendMessage(WM_MENUSELECT, MAKEWPARAM(0, static_cast<int>(MF_MENU_CLOSED)), 0);
    // Activation comes before focus because activating a window can itself move the focus. Either
    // window may have been destroyed while the menu was open.
    if (previousActive && IsWindow(previousActive) && previousActive->IsWindowVisible())
        previousActive->SetActiveWindow();
    if (previousFocus && IsWindow(previousFocus))
        previousFocus->SetFocus();
    return conclude(chosen);
}

// Answers only for a menu that is open as a level of the running tracker. The rectangles are
// stored in client coordinates and returned in screen coordinates.
BOOL GetMenuItemRect(HWND, HMENU menu, UINT position, LPRECT rect) {
    if (!activeTracker || !rect)
        return FALSE;
    MenuWindow* window = activeTracker->WindowOf(menu);
    if (!window || position >= window->ItemRects().size())
        return FALSE;
    *rect = window->ItemRects()[position];
    window->ClientToScreen(rect);
    return TRUE;
}

BOOL EndMenu() {
    if (!activeTracker)
        return FALSE;
    // Only marks the tracking as finished; the windows go when the loop in TrackPopupMenuEx has
    // returned.
    activeTracker->Finish(0);
    return TRUE;
}

CWnd* GetMenuWindow(HMENU menu) {
    return activeTracker ? activeTracker->WindowOf(menu) : nullptr;
}

namespace layer {

// Passes the request to the CMenu attached to the menu being measured; MakeLevel calls it directly
// when there is no owner. Without an attached CMenu the structure keeps the height that MakeLevel
// preset.
void MenuMeasureItemDefault(LPMEASUREITEMSTRUCT item) {
    if (!item || item->CtlType != ODT_MENU)
        return;
    HMENU menu = measuringMenu;
    if (!Live(menu))
        return;
    if (menu->attached)
        menu->attached->MeasureItem(item);
}

void MenuDrawItemDefault(LPDRAWITEMSTRUCT item) {
    if (!item || item->CtlType != ODT_MENU)
        return;
    HMENU menu = reinterpret_cast<HMENU>(item->hwndItem);
    if (Live(menu) && menu->attached)
        menu->attached->DrawItem(item);
}

}  // namespace layer
