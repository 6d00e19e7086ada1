// The tab control: a QTabBar for the tabs' look and geometry inside a widget that paints the display area's
// frame. The selection is the control's own (the bar cannot show "none"), and every user change asks the
// parent first.
#include "platform/window/ControlsTab.h"

#include "platform/window/ControlsCommon.h"
#include "platform/window/Input.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QSignalBlocker>
#include <QStyleOption>
#include <QTabBar>

#include <algorithm>
#include <cstring>

namespace layer {
namespace {

// Room between the control's edges and its display area.
constexpr int kInset = 4;

// Draws and runs a tab control in which TabWidget holds the state and TabBar, a child QTabBar,
// supplies drawing, measuring and hit testing. Mouse events arrive at the bar and are handed to
// the widget; a user's choice goes through UserSelect, which asks the parent before SetCurrent
// stores it. CTabCtrl calls travel as TCM_ messages into OnControlMessage, where selection changes
// send no notification except through TCM_SETCURFOCUS. The item list and the bar's tabs must stay
// in step, index by index, so insertions and deletions touch both and then correct the selection.
class TabWidget;

// The row of tabs. Input is the control's: the bar only draws and measures.
class TabBar : public QTabBar {
public:
    TabBar(TabWidget* owner, QWidget* parent) : QTabBar(parent), owner_(owner) {
        // The keyboard belongs to TabWidget: if the bar took the focus, the arrow keys would reach
        // QTabBar and move its tab without current_ following.
        setFocusPolicy(Qt::NoFocus);
        setDrawBase(false);
        setUsesScrollButtons(false);
        setExpanding(false);
    }

    // Compact tabs as the platform draws them: the text's height and a small margin.
    static int RowHeight(const QFontMetrics& metrics) { return metrics.height() + 6; }

protected:
    // The width stays Qt's own measure and the height is replaced: a font 16 pixels high gives a
    // tab of 22.
    QSize tabSizeHint(int index) const override {
        QSize size = QTabBar::tabSizeHint(index);
        size.setHeight(RowHeight(fontMetrics()));
        return size;
    }
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override { e->accept(); }
    // Qt sends the second press of a quick pair as a double click; handling it as a press lets a
    // fast click on another tab still select it.
    void mouseDoubleClickEvent(QMouseEvent* e) override { mousePressEvent(e); }
    // QTabBar would change its current tab on the wheel and leave current_ behind; ignoring the
    // event passes it up to the parent widget.
    void wheelEvent(QWheelEvent* e) override { e->ignore(); }

private:
    TabWidget* owner_;
};

// current_ is the truth about the selection and the bar mirrors it. -1 means no tab is selected, a
// state in which the bar may still show one as current.
class TabWidget : public WindowBridge<QWidget>, public ControlWidget {
public:
    // The program's data for one tab, at the same index as the tab in the bar. The text is a copy,
    // so the caller's buffer may go once the message returns.
    struct Item {
        std::string text;
        int image = -1;
        LPARAM param = 0;
    };

    explicit TabWidget(QWidget* parent) : WindowBridge<QWidget>(parent), bar_(new TabBar(this, this)) {
        setFocusPolicy(Qt::StrongFocus);
        // The row's height does not depend on the tabs present, as AdjustRect must work on an empty control.
        bar_->addTab("X");
        // A temporary tab is measured, and the font's height plus 6 is the lower limit. Layout and
        // AdjustRect both rest on this value, so it must be set before the Layout call below.
        rowHeight_ = std::max(bar_->sizeHint().height(), TabBar::RowHeight(fontMetrics()));
        bar_->removeTab(0);
        Layout();
    }

    // Runs at creation from the window's factory and again from StyleChanged, so it sets both
    // outcomes of a style bit instead of just switching one on.
    void Apply(DWORD style) {
        bottom_ = (style & TCS_BOTTOM) != 0;
        bar_->setShape(bottom_ ? QTabBar::RoundedSouth : QTabBar::RoundedNorth);
        setFocusPolicy((style & TCS_FOCUSNEVER) ? Qt::NoFocus : Qt::StrongFocus);
        Layout();
    }

    // The user picks a tab: TCN_SELCHANGING may refuse, TCN_SELCHANGE follows the change.
    void UserSelect(int index) {
        // Picking the current tab again sends nothing, and neither does a click beside the tabs,
        // where tabAt gives -1.
        if (index < 0 || index >= Count() || index == current_)
            return;
        // The parent's handler may destroy the control, so the guarded pointer is tested before a
        // member is touched again. A non-zero answer leaves current_ as it was.
        QPointer<TabWidget> self(this);
        NMHDR asking;
        if (NotifyParentWith(this, asking, TCN_SELCHANGING) != 0 || !self)
            return;
        SetCurrent(index);
        NMHDR told;
        NotifyParentWith(this, told, TCN_SELCHANGE);
    }
    void Pressed(QMouseEvent* e) {
        const DWORD style = ControlStyleOf(this);
        if (e->button() == Qt::LeftButton) {
            if (!(style & TCS_FOCUSNEVER))
                setFocus(Qt::MouseFocusReason);
            // The bar forwards its own event unchanged, so the position is already in the
            // coordinates that tabAt expects.
            UserSelect(bar_->tabAt(e->position().toPoint()));
        }
    }
    void Released(QMouseEvent* e) {
        if (e->button() == Qt::RightButton) {
            NMHDR h;
            NotifyParentWith(this, h, NM_RCLICK);
        }
    }

    UINT DialogCode() const override { return DLGC_WANTARROWS; }
    void StyleChanged(DWORD, DWORD newStyle) override { Apply(newStyle); }
    LRESULT OnControlMessage(CWnd*, UINT message, WPARAM wParam, LPARAM lParam) override {
        // wParam carries a signed index. Index() on the sending side widens it through intptr_t,
        // so -1 arrives as -1 and the range tests can refuse it.
        const int index = static_cast<int>(static_cast<std::intptr_t>(wParam));
        switch (message) {
            case TCM_GETITEMCOUNT:
                return Count();
            case TCM_INSERTITEM:
                return Insert(index, reinterpret_cast<const TCITEM*>(lParam));
            case TCM_DELETEITEM:
                return Delete(index) ? TRUE : FALSE;
            case TCM_DELETEALLITEMS:
                // Deleting from the end shifts no remaining tab. When the selected tab is reached
                // it is the last one, and its removal sets current_ to -1.
                while (Count() > 0)
                    Delete(Count() - 1);
                return TRUE;
            case TCM_GETITEM:
                return GetItem(index, reinterpret_cast<TCITEM*>(lParam)) ? TRUE : FALSE;
            case TCM_SETITEM:
                return SetItem(index, reinterpret_cast<const TCITEM*>(lParam)) ? TRUE : FALSE;
            case TCM_GETCURSEL:
                return current_;
            case TCM_SETCURSEL: {
                if (index < 0 || index >= Count())
                    return -1;
                // A result of -1 has two meanings: the index was out of range, or the change was
                // made and nothing had been selected before.
                const int previous = current_;
                SetCurrent(index);
                return previous;
            }
            case TCM_GETCURFOCUS:
                return current_;
            case TCM_SETCURFOCUS:
                // Without TCS_BUTTONS the focus is the selection, and moving it notifies as the user's
                // change.
                UserSelect(index);
                return 0;
            case TCM_GETROWCOUNT:
                return 1;
            case TCM_GETITEMRECT: {
                if (index < 0 || index >= Count() || !lParam)
                    return FALSE;
                // tabRect is relative to the bar, which sits lower in the control with TCS_BOTTOM,
                // hence the shift. QRect's right and bottom are the last pixels inside while
                // RECT's lie one past: x 10 with width 50 has right() 59 and becomes 60.
                const QRect r = bar_->tabRect(index).translated(bar_->pos());
                *reinterpret_cast<RECT*>(lParam) = RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
                return TRUE;
            }
            case TCM_ADJUSTRECT:
                if (lParam)
                    AdjustRect(wParam != 0, *reinterpret_cast<RECT*>(lParam));
                return 0;
            case TCM_HITTEST: {
                auto* info = reinterpret_cast<TCHITTESTINFO*>(lParam);
                if (!info)
                    return -1;
                const int hit = bar_->tabAt(bar_->mapFrom(this, QPoint(info->pt.x, info->pt.y)));
                info->flags = hit >= 0 ? TCHT_ONITEM : TCHT_NOWHERE;
                return hit;
            }
            default:
                return 0;
        }
    }

protected:
    void resizeEvent(QResizeEvent* e) override {
        QWidget::resizeEvent(e);
        Layout();
    }
    void paintEvent(QPaintEvent* e) override {
        BridgePaint(this, e, [this](QPaintEvent*) {
            QPainter painter(this);
            QStyleOptionTabWidgetFrame frame;
            frame.initFrom(this);
            // Takes the display area out of the whole client area and draws the frame 2 pixels
            // outside it. With a 20-pixel row on top and a control of 200 by 100, the display is
            // 4,24 to 196,96 and the frame starts at 2,22 with a size of 196 by 76.
            RECT display{0, 0, width(), height()};
            AdjustRect(false, display);
            frame.rect = QRect(display.left - kInset + 2, display.top - kInset + 2,
                               display.right - display.left + 2 * kInset - 4,
                               display.bottom - display.top + 2 * kInset - 4);
            frame.shape = bar_->shape();
            style()->drawPrimitive(QStyle::PE_FrameTabWidget, &frame, &painter, this);
            if (hasFocus() && current_ >= 0) {
                QStyleOptionFocusRect focus;
                focus.initFrom(this);
                focus.rect = bar_->tabRect(current_).translated(bar_->pos()).adjusted(3, 3, -3, -3);
                style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
            }
        });
    }
    void keyPressEvent(QKeyEvent* e) override {
        NMTCKEYDOWN key;
        key.wVKey = static_cast<WORD>(VirtualKeyFromQt(e->key(), false));
        // TCN_KEYDOWN goes out before the key acts and its answer is not used, but the handler may
        // destroy the control.
        QPointer<TabWidget> self(this);
        NotifyParentWith(this, key.hdr, TCN_KEYDOWN);
        if (!self)
            return;
        // The clamps hold the selection at the ends, where UserSelect sees no change. With none
        // selected among three tabs, Left gives max(0, -2) = 0 and Right gives min(2, 0) = 0; with
        // no tabs the range test refuses the result.
        if (e->key() == Qt::Key_Left || e->key() == Qt::Key_Up)
            UserSelect(std::max(0, current_ - 1));
        else if (e->key() == Qt::Key_Right || e->key() == Qt::Key_Down)
            UserSelect(std::min(Count() - 1, current_ + 1));
        else
            e->ignore();
    }
    void focusInEvent(QFocusEvent* e) override {
        QWidget::focusInEvent(e);
        // The focus rectangle depends on hasFocus(), so gaining or losing the focus needs a
        // repaint.
        update();
    }
    void focusOutEvent(QFocusEvent* e) override {
        QWidget::focusOutEvent(e);
        update();
    }

private:
    int Count() const { return static_cast<int>(items_.size()); }

    void Layout() {
        // With bottom tabs in a control shorter than the row, the bar starts at 0 instead of at a
        // negative position.
        bar_->setGeometry(0, bottom_ ? std::max(0, height() - rowHeight_) : 0, width(), rowHeight_);
        update();
    }
    // One routine serves both directions by flipping the sign, so enlarging undoes shrinking. With
    // a 20-pixel row on top, 0,0,200,100 shrinks to 4,24,196,96 and grows back again; with
    // TCS_BOTTOM it shrinks to 4,4,196,76.
    void AdjustRect(bool larger, RECT& r) const {
        const int top = bottom_ ? kInset : rowHeight_ + kInset;
        const int bottom = bottom_ ? rowHeight_ + kInset : kInset;
        const int sign = larger ? -1 : 1;
        r.left += sign * kInset;
        r.right -= sign * kInset;
        r.top += sign * top;
        r.bottom -= sign * bottom;
    }
    // The caller must have checked the range; -1 clears the selection and leaves the bar as it is.
    // Nothing is sent from here, so the caller decides whether the parent hears of the change.
    void SetCurrent(int index) {
        current_ = index;
        if (index >= 0) {
            const QSignalBlocker blocker(bar_);
            bar_->setCurrentIndex(index);
        }
        update();
    }
    LRESULT Insert(int index, const TCITEM* tab) {
        if (!tab || index < 0)
            return -1;
        // An index past the end appends: 9 with three tabs becomes 3, and the corrected value is
        // what the caller gets back.
        index = std::min(index, Count());
        Item item;
        if (tab->mask & TCIF_TEXT)
            item.text = tab->pszText ? tab->pszText : "";
        if (tab->mask & TCIF_IMAGE)
            item.image = tab->iImage;
        if (tab->mask & TCIF_PARAM)
            item.param = tab->lParam;
        items_.insert(items_.begin() + index, item);
        {
            const QSignalBlocker blocker(bar_);
            bar_->insertTab(index, QString::fromStdString(item.text));
        }
        // A tab added to an empty control becomes selected. Inserting at or before the selected
        // tab moves the index up so that it stays on the same item: with A, B, C and B (1)
        // selected, a new tab at 1 makes current_ 2, still B. Otherwise the index stands and is
        // set again, in case the bar moved its own.
        if (current_ < 0 && Count() == 1)
            SetCurrent(0);
        else if (current_ >= index)
            SetCurrent(current_ + 1);
        else
            SetCurrent(current_);
        return index;
    }
    bool Delete(int index) {
        if (index < 0 || index >= Count())
            return false;
        items_.erase(items_.begin() + index);
        {
            // Removing its current tab makes QTabBar choose another by itself, which must not pass
            // for a selection.
            const QSignalBlocker blocker(bar_);
            bar_->removeTab(index);
        }
        // Deleting the selected tab leaves none selected; later tabs move down by one.
        if (current_ == index)
            SetCurrent(-1);
        else if (current_ > index)
            SetCurrent(current_ - 1);
        return true;
    }
    bool GetItem(int index, TCITEM* tab) const {
        if (!tab || index < 0 || index >= Count())
            return false;
        const Item& item = items_[static_cast<std::size_t>(index)];
        // Copies at most cchTextMax - 1 bytes and adds a terminator: room for 4 turns "Hello" into
        // "Hel". A null buffer or no room leaves the text out, yet the call still succeeds.
        if ((tab->mask & TCIF_TEXT) && tab->pszText && tab->cchTextMax > 0) {
            const std::size_t n = std::min(item.text.size(), static_cast<std::size_t>(tab->cchTextMax - 1));
            std::memcpy(tab->pszText, item.text.data(), n);
            tab->pszText[n] = '\0';
        }
        if (tab->mask & TCIF_IMAGE)
            tab->iImage = item.image;
        if (tab->mask & TCIF_PARAM)
            tab->lParam = item.param;
        return true;
    }
    // Changes just the fields named in the mask. The text also goes to the bar, which draws and
    // measures from its own copy.
    bool SetItem(int index, const TCITEM* tab) {
        if (!tab || index < 0 || index >= Count())
            return false;
        Item& item = items_[static_cast<std::size_t>(index)];
        if (tab->mask & TCIF_TEXT) {
            item.text = tab->pszText ? tab->pszText : "";
            bar_->setTabText(index, QString::fromStdString(item.text));
        }
        if (tab->mask & TCIF_IMAGE)
            item.image = tab->iImage;
        if (tab->mask & TCIF_PARAM)
            item.param = tab->lParam;
        return true;
    }

    // Qt owns the bar as a child of this widget, so it is not deleted here.
    TabBar* bar_;
    std::vector<Item> items_;
    int current_ = -1;
    int rowHeight_ = 0;
    bool bottom_ = false;
};

void TabBar::mousePressEvent(QMouseEvent* e) {
    owner_->Pressed(e);
    e->accept();
}
void TabBar::mouseReleaseEvent(QMouseEvent* e) {
    owner_->Released(e);
    e->accept();
}

}  // namespace

std::vector<WindowClassInfo> TabClasses() {
    WindowClassInfo info;
    info.name = WC_TABCONTROL;
    info.style = CS_DBLCLKS;
    info.factory = [](const CREATESTRUCT& cs, QWidget* parent) {
        auto* w = new TabWidget(parent);
        // The creation style is applied here so that bottom tabs and the focus rule hold from the
        // start, without waiting for a style change.
        w->Apply(static_cast<DWORD>(cs.style));
        return static_cast<QWidget*>(w);
    };
    info.objectFactory = [] { return static_cast<CWnd*>(new CTabCtrl); };
    info.selfPainting = false;
    return {info};
}

}  // namespace layer

// ---- CTabCtrl -----------------------------------------------------------------------------------

namespace {
template <class T = LRESULT>
T Ask(const CTabCtrl* tab, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    // SendMessage is not const, so the const getters cast here; the messages they send do not
    // alter the tabs.
    return static_cast<T>(const_cast<CTabCtrl*>(tab)->SendMessage(message, wParam, lParam));
}
WPARAM Index(int item) {
    return static_cast<WPARAM>(static_cast<std::intptr_t>(item));
}
}  // namespace

BOOL CTabCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create(WC_TABCONTROL, "", style, rect, parent, id);
}
LONG CTabCtrl::InsertItem(int item, LPCSTR text) {
    TCITEM tab;
    tab.mask = TCIF_TEXT;
    // The cast serves the structure's non-const member. Insertion copies the text, so the caller's
    // string stays unchanged and may be freed afterwards.
    tab.pszText = const_cast<LPSTR>(text);
    return InsertItem(item, &tab);
}
LONG CTabCtrl::InsertItem(int item, LPCSTR text, int image) {
    TCITEM tab;
    tab.mask = TCIF_TEXT | TCIF_IMAGE;
    tab.pszText = const_cast<LPSTR>(text);
    tab.iImage = image;
    return InsertItem(item, &tab);
}
LONG CTabCtrl::InsertItem(int item, TCITEM* tab) {
    return Ask<LONG>(this, TCM_INSERTITEM, Index(item), reinterpret_cast<LPARAM>(tab));
}
BOOL CTabCtrl::DeleteItem(int item) {
    return Ask<BOOL>(this, TCM_DELETEITEM, Index(item));
}
BOOL CTabCtrl::DeleteAllItems() {
    return Ask<BOOL>(this, TCM_DELETEALLITEMS);
}
BOOL CTabCtrl::GetItem(int item, TCITEM* tab) const {
    return Ask<BOOL>(this, TCM_GETITEM, Index(item), reinterpret_cast<LPARAM>(tab));
}
BOOL CTabCtrl::SetItem(int item, TCITEM* tab) {
    return Ask<BOOL>(this, TCM_SETITEM, Index(item), reinterpret_cast<LPARAM>(tab));
}
int CTabCtrl::GetItemCount() const {
    return Ask<int>(this, TCM_GETITEMCOUNT);
}
int CTabCtrl::GetCurSel() const {
    return Ask<int>(this, TCM_GETCURSEL);
}
int CTabCtrl::SetCurSel(int item) {
    return Ask<int>(this, TCM_SETCURSEL, Index(item));
}
int CTabCtrl::GetCurFocus() const {
    return Ask<int>(this, TCM_GETCURFOCUS);
}
void CTabCtrl::SetCurFocus(int item) {
    SendMessage(TCM_SETCURFOCUS, Index(item));
}
int CTabCtrl::GetRowCount() const {
    return Ask<int>(this, TCM_GETROWCOUNT);
}
BOOL CTabCtrl::GetItemRect(int item, LPRECT rect) const {
    return Ask<BOOL>(this, TCM_GETITEMRECT, Index(item), reinterpret_cast<LPARAM>(rect));
}
void CTabCtrl::AdjustRect(BOOL larger, LPRECT rect) {
    SendMessage(TCM_ADJUSTRECT, larger ? TRUE : FALSE, reinterpret_cast<LPARAM>(rect));
}
int CTabCtrl::HitTest(TCHITTESTINFO* info) const {
    return Ask<int>(this, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(info));
}
