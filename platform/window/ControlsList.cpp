// The list view over a flat QTreeWidget with a header. The layer keeps each item's state and decides what
// clicks and keys select, so the parent hears every change in the platform's order.
#include "platform/window/ControlsList.h"

#include "platform/window/ControlsCommon.h"
#include "platform/window/Input.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTreeWidget>

#include <algorithm>
#include <cstring>
#include <vector>

namespace layer {
namespace {

// Both roles are stored on column 0 of the row's item, so they move with the row when others are
// inserted, deleted or sorted. This one holds the LVIS_ bits, including the state image index.
constexpr int kStateRole = Qt::UserRole;
// The caller's lParam, kept as a qintptr so that a pointer fits.
constexpr int kDataRole = Qt::UserRole + 1;
constexpr int kCheckWidth = 18;  // the check box at the left of the first column

// The state under kStateRole is the authority; Qt's selection, current index and check marks are
// copies for drawing. State changes to rows already in the list go through Change, which notifies
// the parent and updates both sides. The mouse and key handlers do not call Qt's own, because
// those would alter the selection without the parent being asked.
class ListViewWidget : public WindowBridge<QTreeWidget>, public ControlWidget {
public:
    explicit ListViewWidget(QWidget* parent) : WindowBridge<QTreeWidget>(parent) {
        setRootIsDecorated(false);
        setItemsExpandable(false);
        // With uniform heights the first row's height holds for the others, which the page
        // calculations rely on.
        setUniformRowHeights(true);
        // Lets setSelected mark several rows without Qt clearing the others. LVS_SINGLESEL is
        // enforced in Change instead.
        setSelectionMode(QAbstractItemView::MultiSelection);
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        // A new QTreeWidget has one column; the list starts with none, and LVM_INSERTCOLUMN adds
        // them.
        setColumnCount(0);
        header()->setStretchLastSection(false);
        header()->setSectionsClickable(true);
        QObject::connect(header(), &QHeaderView::sectionClicked, this, [this](int column) {
            NMLISTVIEW nm;
            nm.iSubItem = column;
            NotifyParentWith(this, nm.hdr, LVN_COLUMNCLICK);
        });
    }

    void Apply(DWORD style) {
        setHeaderHidden((style & LVS_NOCOLUMNHEADER) != 0);
        setFrameShape((style & WS_BORDER) ? QFrame::StyledPanel : QFrame::NoFrame);
    }
    void StyleChanged(DWORD, DWORD newStyle) override { Apply(newStyle); }
    UINT DialogCode() const override { return DLGC_WANTARROWS | DLGC_WANTCHARS; }
    LRESULT OnControlMessage(CWnd* window, UINT message, WPARAM wParam, LPARAM lParam) override;

    int Count() const { return topLevelItemCount(); }
    bool Valid(int i) const { return i >= 0 && i < Count(); }
    // Needs a valid index, as Data does: topLevelItem gives null outside the range and the result
    // is used unchecked.
    UINT State(int i) const { return topLevelItem(i)->data(0, kStateRole).toUInt(); }
    LPARAM Data(int i) const {
        return static_cast<LPARAM>(topLevelItem(i)->data(0, kDataRole).value<qintptr>());
    }
    // Scans the rows, since the focus is kept as a state bit and not as an index that insertions,
    // deletions and sorting would have to correct.
    int Focused() const {
        for (int i = 0; i < Count(); ++i)
            if (State(i) & LVIS_FOCUSED)
                return i;
        return -1;
    }

    // One item's change with its notifications; false when refused (or the item went away).
    bool Change(int i, UINT state, UINT mask) {
        if (!Valid(i))
            return false;
        const UINT old = State(i);
        // Bits outside the mask keep their value. With selected (2) and focused (1) set, old is 3;
        // state 0 with mask 2 gives 1, so the row loses its selection and keeps the focus.
        const UINT now = (old & ~mask) | (state & mask);
        // A request that changes nothing succeeds silently, so callers can ask for a state without
        // testing it first.
        if (now == old)
            return true;
        if ((now & LVIS_FOCUSED) && !(old & LVIS_FOCUSED)) {
            // One item has the focus.
            const int f = Focused();
            // The former holder gives the focus up first, with its own pair of notifications. The
            // nested call merely clears a bit, so it goes no deeper.
            if (f >= 0 && f != i)
                Change(f, 0, LVIS_FOCUSED);
        }
        // In a single-selection list the other rows are unselected before this one is selected, so
        // the parent never sees two selected rows in between.
        if ((now & LVIS_SELECTED) && !(old & LVIS_SELECTED) && (ControlStyleOf(this) & LVS_SINGLESEL)) {
            for (int j = 0; j < Count(); ++j)
                if (j != i && (State(j) & LVIS_SELECTED))
                    Change(j, 0, LVIS_SELECTED);
        }
        // The nested changes notified the parent, whose handler may have removed rows.
        if (!Valid(i))
            return false;
        NMLISTVIEW nm;
        nm.iItem = i;
        nm.uOldState = old;
        nm.uNewState = now;
        nm.uChanged = LVIF_STATE;
        nm.lParam = Data(i);
        // The parent's handler may destroy this widget; the guarded pointer turns null then, and
        // no member may be touched afterwards.
        QPointer<ListViewWidget> self(this);
        // A non-zero answer to LVN_ITEMCHANGING refuses the change, and the row's state stays as
        // it was.
        if (NotifyParentWith(this, nm.hdr, LVN_ITEMCHANGING) != 0 || !self || !Valid(i))
            return false;
        // Looked up after the notification, because an earlier pointer could belong to a deleted
        // row. The new state is stored before LVN_ITEMCHANGED, so a parent that queries the row
        // from its handler reads the new value.
        QTreeWidgetItem* item = topLevelItem(i);
        item->setData(0, kStateRole, now);
        item->setSelected((now & LVIS_SELECTED) != 0);
        // NoUpdate moves Qt's current index without letting it change the selection.
        if (now & LVIS_FOCUSED)
            selectionModel()->setCurrentIndex(indexFromItem(item), QItemSelectionModel::NoUpdate);
        // The state image index sits in the bits from 12 up: 1 is unchecked and 2 checked, so
        // 0x2000 shifted by 12 gives 2.
        if ((exStyle_ & LVS_EX_CHECKBOXES))
            item->setCheckState(0, ((now & LVIS_STATEIMAGEMASK) >> 12) == 2 ? Qt::Checked : Qt::Unchecked);
        NotifyParentWith(this, nm.hdr, LVN_ITEMCHANGED);
        return true;
    }
    // The user's choice of `i`: alone, toggled (Ctrl) or a range from the anchor (Shift).
    void Choose(int i, Qt::KeyboardModifiers mods, bool moveOnly = false) {
        if (!Valid(i))
            return;
        const bool single = ControlStyleOf(this) & LVS_SINGLESEL;
        if ((mods & Qt::ControlModifier) && !single) {
            QPointer<ListViewWidget> self(this);
            // Ctrl with a click flips this row and leaves the others alone. With `moveOnly`, as
            // for the arrow keys, the selection stays and just the focus moves.
            if (!moveOnly)
                Change(i, State(i) ^ LVIS_SELECTED, LVIS_SELECTED);
            if (self)
                Change(i, LVIS_FOCUSED, LVIS_FOCUSED);
            anchor_ = i;
            return;
        }
        int from = i, to = i;
        // Shift keeps the anchor where it is. With the anchor at 2, Shift and a click on 5 select
        // 2 to 5, and a following Shift and click on 0 select 0 to 2. Without Shift, or without a
        // valid anchor, the range is the row itself, which becomes the new anchor.
        if ((mods & Qt::ShiftModifier) && !single && Valid(anchor_)) {
            from = std::min(anchor_, i);
            to = std::max(anchor_, i);
        } else {
            anchor_ = i;
        }
        // Rows outside the range are unselected first, then the range is selected. Count() is read
        // again at each step because the notifications can change the number of rows.
        for (int j = 0; j < Count(); ++j)
            if ((j < from || j > to) && (State(j) & LVIS_SELECTED))
                Change(j, 0, LVIS_SELECTED);
        for (int j = from; j <= to && j < Count(); ++j)
            if (j != i)
                Change(j, LVIS_SELECTED, LVIS_SELECTED);
        // The chosen row comes last and gets selection and focus in one change, so the parent
        // hears of both in a single notification when the row had neither.
        Change(i, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        // The row may have gone by now, so the index is clamped. In an empty list it becomes -1,
        // for which topLevelItem gives null and nothing scrolls.
        if (QTreeWidgetItem* item = topLevelItem(std::min(i, Count() - 1)))
            scrollToItem(item);
    }

    // Takes a point in client coordinates, which include the header, while itemAt wants viewport
    // coordinates. A point on the header gets a negative y after the subtraction and hits nothing.
    // Both output pointers may be null; a miss gives -1 for the row and the column.
    int HitTestAt(QPoint client, UINT* flags, int* column) const {
        const QPoint p = client - viewport()->pos();
        QTreeWidgetItem* item = p.y() >= 0 ? itemAt(p) : nullptr;
        const int i = item ? indexOfTopLevelItem(item) : -1;
        UINT f = LVHT_NOWHERE;
        // With check boxes on, x = 10 lies within the first 18 pixels and reports the state icon;
        // x = 40 reports the label. Without check boxes both report the label.
        if (i >= 0)
            f = ((exStyle_ & LVS_EX_CHECKBOXES) && p.x() < kCheckWidth) ? LVHT_ONITEMSTATEICON
                                                                        : LVHT_ONITEMLABEL;
        if (flags)
            *flags = f;
        if (column)
            *column = i >= 0 ? columnAt(p.x()) : -1;
        return i;
    }

    DWORD exStyle_ = 0;
    // The fixed end of a Shift range, or -1 for none. Inserting and deleting rows shift it so that
    // it stays on the same row.
    int anchor_ = -1;

protected:
    void mousePressEvent(QMouseEvent* e) override {
        setFocus(Qt::MouseFocusReason);
        UINT flags = 0;
        // A scroll area's mouse events carry viewport coordinates; adding the viewport's position
        // turns them into the client coordinates HitTestAt expects.
        const int i = HitTestAt(e->position().toPoint() + viewport()->pos(), &flags, nullptr);
        QPointer<ListViewWidget> self(this);
        if (e->button() == Qt::LeftButton) {
            if (i < 0) {
                // A click beside the rows clears the selection, unless Ctrl or Shift shows that
                // the user is extending it. The loop watches `self` because each change notifies
                // the parent.
                if (!(e->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)))
                    for (int j = 0; j < Count() && self; ++j)
                        if (State(j) & LVIS_SELECTED)
                            Change(j, 0, LVIS_SELECTED);
            } else if (flags == LVHT_ONITEMSTATEICON) {
                const bool checked = ((State(i) & LVIS_STATEIMAGEMASK) >> 12) == 2;
                // A click on the check box toggles the state image alone; selection and focus
                // stay.
                Change(i, INDEXTOSTATEIMAGEMASK(checked ? 1 : 2), LVIS_STATEIMAGEMASK);
            } else {
                Choose(i, e->modifiers());
            }
        } else if (e->button() == Qt::RightButton && i >= 0 && !(State(i) & LVIS_SELECTED)) {
            // A right click on an unselected row selects it first. On a selected row the selection
            // stays, so a context menu can act on several rows.
            Choose(i, Qt::NoModifier);
        }
        if (self && e->button() == Qt::RightButton)
            Activate(NM_RCLICK, e);
    }
    // NM_CLICK is sent on release and hit-tested there, after the press has already changed the
    // selection.
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton)
            Activate(NM_CLICK, e);
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        if (e->button() != Qt::LeftButton)
            return;
        QPointer<ListViewWidget> self(this);
        const int i = Activate(NM_DBLCLK, e);
        // Activation follows NM_DBLCLK, and only when a row was hit and the parent's handler left
        // the widget alive.
        if (self && i >= 0)
            Activate(LVN_ITEMACTIVATE, e);
    }
    // Left empty so that Qt does not start its own drag selection, which would bypass Change.
    void mouseMoveEvent(QMouseEvent*) override {}
    // The parent hears LVN_KEYDOWN before the key has any effect. Its handler may delete the
    // widget or empty the list, so both are checked before a row is used.
    void keyPressEvent(QKeyEvent* e) override {
        NMLVKEYDOWN key;
        key.wVKey = static_cast<WORD>(VirtualKeyFromQt(e->key(), (e->modifiers() & Qt::KeypadModifier) != 0));
        QPointer<ListViewWidget> self(this);
        NotifyParentWith(this, key.hdr, LVN_KEYDOWN);
        if (!self || Count() == 0)
            return;
        // Without a focused row the keys count from row 0, so Down then goes to row 1.
        const int focus = std::max(Focused(), 0);
        // A page is one row less than fits, so that a row of the old page stays in view: a height
        // of 200 with rows of 20 gives 9. The inner max guards the division against a row height
        // of zero or less, the outer one keeps a step of at least one row.
        const int page = std::max(1, viewport()->height() / std::max(1, sizeHintForRow(0)) - 1);
        int to = -1;
        switch (e->key()) {
            case Qt::Key_Up:
                to = std::max(focus - 1, 0);
                break;
            case Qt::Key_Down:
                to = std::min(focus + 1, Count() - 1);
                break;
            case Qt::Key_Home:
                to = 0;
                break;
            case Qt::Key_End:
                to = Count() - 1;
                break;
            case Qt::Key_PageUp:
                to = std::max(focus - page, 0);
                break;
            case Qt::Key_PageDown:
                to = std::min(focus + page, Count() - 1);
                break;
            case Qt::Key_Space:
                // With check boxes Space toggles the focused row's mark. Without them it needs
                // Ctrl, and then flips that row's selection.
                if (exStyle_ & LVS_EX_CHECKBOXES) {
                    const bool checked = ((State(focus) & LVIS_STATEIMAGEMASK) >> 12) == 2;
                    Change(focus, INDEXTOSTATEIMAGEMASK(checked ? 1 : 2), LVIS_STATEIMAGEMASK);
                } else if (e->modifiers() & Qt::ControlModifier) {
                    Change(focus, State(focus) ^ LVIS_SELECTED, LVIS_SELECTED);
                }
                return;
            case Qt::Key_Return:
            case Qt::Key_Enter: {
                NMHDR h;
                NotifyParentWith(this, h, NM_RETURN);
                // NM_RETURN may have destroyed the widget. If not, the focused row is activated,
                // with -1 as the row when none has the focus.
                if (self) {
                    NMITEMACTIVATE nm;
                    nm.iItem = Focused();
                    NotifyParentWith(this, nm.hdr, LVN_ITEMACTIVATE);
                }
                return;
            }
            default:
                // An ignored key event travels on to the parent widget, so keys the list has no
                // use for remain available there.
                e->ignore();
                return;
        }
        // Ctrl moves the focus only, as on the platform.
        Choose(to, e->modifiers(), (e->modifiers() & Qt::ControlModifier) != 0);
    }
    void focusInEvent(QFocusEvent* e) override {
        QTreeWidget::focusInEvent(e);
        NMHDR h;
        NotifyParentWith(this, h, NM_SETFOCUS);
    }
    void focusOutEvent(QFocusEvent* e) override {
        QTreeWidget::focusOutEvent(e);
        NMHDR h;
        NotifyParentWith(this, h, NM_KILLFOCUS);
    }

private:
    // Sends a mouse notification with the row and column under the pointer and the Shift and Ctrl
    // state. Returns the row found before the parent was told, so a caller must check that the
    // widget still exists before using it.
    int Activate(UINT code, QMouseEvent* e) {
        const QPoint client = e->position().toPoint() + viewport()->pos();
        NMITEMACTIVATE nm;
        nm.iItem = HitTestAt(client, nullptr, &nm.iSubItem);
        nm.ptAction = POINT{client.x(), client.y()};
        if (e->modifiers() & Qt::ShiftModifier)
            nm.uKeyFlags |= 0x0004;
        if (e->modifiers() & Qt::ControlModifier)
            nm.uKeyFlags |= 0x0008;
        NotifyParentWith(this, nm.hdr, code);
        return nm.iItem;
    }
};

// `size` counts bytes with the terminator: "abcdef" into a size of 4 becomes "abc" and a zero. A
// null buffer or a size of zero or less is left untouched.
void CopyText(const QString& text, LPSTR buffer, int size) {
    if (!buffer || size <= 0)
        return;
    const std::string s = text.toStdString();
    const std::size_t n = std::min(s.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(buffer, s.data(), n);
    buffer[n] = '\0';
}

LRESULT ListViewWidget::OnControlMessage(CWnd*, UINT message, WPARAM wParam, LPARAM lParam) {
    // Going through intptr_t keeps the sign, so that -1 sent as a WPARAM arrives as -1. Messages
    // that carry their row in a structure ignore this value.
    const int index = static_cast<int>(static_cast<std::intptr_t>(wParam));
    switch (message) {
        case LVM_GETITEMCOUNT:
            return Count();
        case LVM_INSERTCOLUMN: {
            auto* col = reinterpret_cast<const LVCOLUMN*>(lParam);
            if (!col || index < 0)
                return -1;
            // An index past the end appends the column.
            const int at = std::min(index, columnCount());
            QStringList headings;
            for (int c = 0; c < columnCount(); ++c)
                headings << headerItem()->text(c);
            // Headings and widths are collected before the column count changes and written back
            // afterwards, because Qt would add the new column at the end and leave the widths
            // attached to the old positions.
            std::vector<int> widths;
            for (int c = 0; c < columnCount(); ++c)
                widths.push_back(columnWidth(c));
            headings.insert(
                at, (col->mask & LVCF_TEXT) && col->pszText ? QString::fromUtf8(col->pszText) : QString());
            // Without a usable width the column gets 100 pixels.
            widths.insert(widths.begin() + at, (col->mask & LVCF_WIDTH) && col->cx >= 0 ? col->cx : 100);
            setColumnCount(static_cast<int>(headings.size()));
            setHeaderLabels(headings);
            // Existing rows gain an empty cell for the new column.
            for (int i = 0; i < Count(); ++i) {
                QTreeWidgetItem* item = topLevelItem(i);
                // Runs from the right so that each text is read before it is overwritten.
                // Inserting at 1 with three columns as the result moves cell 1 to 2, and then cell
                // 1 is emptied.
                for (int c = columnCount() - 1; c > at; --c)
                    item->setText(c, item->text(c - 1));
                if (at > 0 || Count() == 0)
                    item->setText(at, QString());
            }
            for (int c = 0; c < columnCount(); ++c)
                setColumnWidth(c, widths[static_cast<std::size_t>(c)]);
            // The low two bits of the format hold the alignment; the mask drops the other format
            // flags.
            const int align = (col->mask & LVCF_FMT) ? (col->fmt & 3) : LVCFMT_LEFT;
            headerItem()->setTextAlignment(at, align == LVCFMT_RIGHT    ? Qt::AlignRight
                                               : align == LVCFMT_CENTER ? Qt::AlignHCenter
                                                                        : Qt::AlignLeft);
            return at;
        }
        case LVM_DELETECOLUMN:
            if (index < 0 || index >= columnCount())
                return FALSE;
            {
                QStringList headings;
                for (int c = 0; c < columnCount(); ++c)
                    if (c != index)
                        headings << headerItem()->text(c);
                for (int i = 0; i < Count(); ++i) {
                    QTreeWidgetItem* item = topLevelItem(i);
                    // Runs from the left, the reverse of the insertion: deleting column 1 of three
                    // copies cell 2 into 1, and the smaller column count then drops the last one.
                    for (int c = index; c + 1 < columnCount(); ++c)
                        item->setText(c, item->text(c + 1));
                }
                setColumnCount(static_cast<int>(headings.size()));
                setHeaderLabels(headings);
            }
            return TRUE;
        case LVM_GETCOLUMNWIDTH:
            return index >= 0 && index < columnCount() ? columnWidth(index) : 0;
        case LVM_SETCOLUMNWIDTH: {
            if (index < 0 || index >= columnCount())
                return FALSE;
            // The width travels in the low word, so it is read as a signed short to recover the
            // negative autosize values: 0xFFFF becomes -1.
            const int width = static_cast<int>(static_cast<short>(LOWORD(lParam)));
            if (width == LVSCW_AUTOSIZE || width == LVSCW_AUTOSIZE_USEHEADER)
                resizeColumnToContents(index);
            else
                setColumnWidth(index, std::max(0, width));
            return TRUE;
        }
        case LVM_INSERTITEM: {
            auto* lv = reinterpret_cast<const LVITEM*>(lParam);
            // A row is created through its first column; the other cells are filled by LVM_SETITEM
            // or LVM_SETITEMTEXT.
            if (!lv || lv->iSubItem != 0 || lv->iItem < 0)
                return -1;
            const int at = std::min(lv->iItem, Count());
            auto* item = new QTreeWidgetItem;
            if (lv->mask & LVIF_TEXT)
                item->setText(0, QString::fromUtf8(lv->pszText ? lv->pszText : ""));
            item->setData(
                0, kDataRole,
                QVariant::fromValue(static_cast<qintptr>((lv->mask & LVIF_PARAM) ? lv->lParam : 0)));
            UINT state = (lv->mask & LVIF_STATE) ? (lv->state & lv->stateMask) : 0;
            // With check boxes on, a row needs a state image; 1 is the unchecked one.
            if ((exStyle_ & LVS_EX_CHECKBOXES) && !(state & LVIS_STATEIMAGEMASK))
                state |= INDEXTOSTATEIMAGEMASK(1);
            // Selection and focus are held back here and applied through Change below. If they
            // were stored now, Change would find nothing to do, so the parent would not be
            // notified and the previous focus would remain.
            item->setData(0, kStateRole, state & ~(LVIS_SELECTED | LVIS_FOCUSED));
            if (exStyle_ & LVS_EX_CHECKBOXES)
                item->setCheckState(0,
                                    ((state & LVIS_STATEIMAGEMASK) >> 12) == 2 ? Qt::Checked : Qt::Unchecked);
            insertTopLevelItem(at, item);
            // An anchor at or below the new row moves down with its row: an anchor at 3 becomes 4
            // after an insertion at 1.
            if (anchor_ >= at)
                ++anchor_;
            NMLISTVIEW nm;
            nm.iItem = at;
            NotifyParentWith(this, nm.hdr, LVN_INSERTITEM);
            if (state & (LVIS_SELECTED | LVIS_FOCUSED))
                Change(at, state, LVIS_SELECTED | LVIS_FOCUSED);
            return at;
        }
        case LVM_DELETEITEM: {
            if (!Valid(index))
                return FALSE;
            NMLISTVIEW nm;
            nm.iItem = index;
            nm.lParam = Data(index);
            QPointer<ListViewWidget> self(this);
            // Sent while the row still exists, so that the parent can read it and release what its
            // lParam refers to. The handler may remove rows itself, hence the second check.
            NotifyParentWith(this, nm.hdr, LVN_DELETEITEM);
            if (!self || !Valid(index))
                return FALSE;
            // takeTopLevelItem hands over ownership, so the item must be deleted here.
            delete takeTopLevelItem(index);
            if (anchor_ == index)
                anchor_ = -1;
            else if (anchor_ > index)
                --anchor_;
            return TRUE;
        }
        case LVM_DELETEALLITEMS: {
            NMLISTVIEW nm;
            QPointer<ListViewWidget> self(this);
            // A non-zero answer to LVN_DELETEALLITEMS spares the per-item notifications.
            const bool each = NotifyParentWith(this, nm.hdr, LVN_DELETEALLITEMS) == 0;
            // Goes from the last row to the first, and stops once the widget is gone. The rows are
            // still in place during these notifications; clear() removes them afterwards.
            for (int i = Count() - 1; each && self && i >= 0; --i) {
                NMLISTVIEW one;
                one.iItem = i;
                one.lParam = Data(i);
                NotifyParentWith(this, one.hdr, LVN_DELETEITEM);
            }
            if (!self)
                return FALSE;
            clear();
            anchor_ = -1;
            return TRUE;
        }
        case LVM_GETITEM: {
            auto* lv = reinterpret_cast<LVITEM*>(lParam);
            // Column 0 counts as present even before a column has been inserted, because rows can
            // already hold their text there.
            if (!lv || !Valid(lv->iItem) || lv->iSubItem < 0 || lv->iSubItem >= std::max(1, columnCount()))
                return FALSE;
            if (lv->mask & LVIF_TEXT)
                CopyText(topLevelItem(lv->iItem)->text(lv->iSubItem), lv->pszText, lv->cchTextMax);
            if (lv->mask & LVIF_PARAM)
                lv->lParam = Data(lv->iItem);
            if (lv->mask & LVIF_STATE)
                lv->state = State(lv->iItem) & lv->stateMask;
            return TRUE;
        }
        case LVM_SETITEM: {
            auto* lv = reinterpret_cast<const LVITEM*>(lParam);
            if (!lv || !Valid(lv->iItem) || lv->iSubItem < 0 || lv->iSubItem >= std::max(1, columnCount()))
                return FALSE;
            if (lv->mask & LVIF_TEXT)
                topLevelItem(lv->iItem)->setText(lv->iSubItem,
                                                 QString::fromUtf8(lv->pszText ? lv->pszText : ""));
            if (lv->mask & LVIF_PARAM)
                topLevelItem(lv->iItem)->setData(0, kDataRole,
                                                 QVariant::fromValue(static_cast<qintptr>(lv->lParam)));
            // The state comes last, after text and data are stored, so the parent's handlers see
            // those already updated. A refused state change returns FALSE.
            if (lv->mask & LVIF_STATE)
                return Change(lv->iItem, lv->state, lv->stateMask) ? TRUE : FALSE;
            return TRUE;
        }
        case LVM_GETITEMTEXT: {
            auto* lv = reinterpret_cast<LVITEM*>(lParam);
            if (!lv || !Valid(index) || lv->iSubItem < 0 || lv->iSubItem >= std::max(1, columnCount())) {
                // A failed request still leaves a terminated, empty string for callers that do not
                // look at the result.
                if (lv && lv->pszText && lv->cchTextMax > 0)
                    lv->pszText[0] = '\0';
                return 0;
            }
            CopyText(topLevelItem(index)->text(lv->iSubItem), lv->pszText, lv->cchTextMax);
            // The length of what was copied, not of the full text; CListCtrl::GetItemText uses
            // this to notice a buffer that was too small.
            return lv->pszText ? static_cast<LRESULT>(std::strlen(lv->pszText)) : 0;
        }
        case LVM_SETITEMTEXT: {
            auto* lv = reinterpret_cast<const LVITEM*>(lParam);
            if (!lv || !Valid(index) || lv->iSubItem < 0 || lv->iSubItem >= std::max(1, columnCount()))
                return FALSE;
            topLevelItem(index)->setText(lv->iSubItem, QString::fromUtf8(lv->pszText ? lv->pszText : ""));
            return TRUE;
        }
        case LVM_SETITEMSTATE: {
            auto* lv = reinterpret_cast<const LVITEM*>(lParam);
            if (!lv)
                return FALSE;
            // Row -1 stands for every row. The result is TRUE even when the parent refuses some of
            // the changes.
            if (index == -1) {
                for (int i = 0; i < Count(); ++i)
                    Change(i, lv->state, lv->stateMask);
                return TRUE;
            }
            return Change(index, lv->state, lv->stateMask) ? TRUE : FALSE;
        }
        case LVM_GETITEMSTATE:
            return Valid(index) ? static_cast<LRESULT>(State(index) & static_cast<UINT>(lParam)) : 0;
        case LVM_GETNEXTITEM: {
            const UINT flags = static_cast<UINT>(lParam);
            // A row must have all the wanted bits. With neither flag given, `want` is 0 and the
            // next row matches whatever its state.
            const UINT want = flags & (LVNI_FOCUSED | LVNI_SELECTED);
            const bool up = flags & LVNI_ABOVE;
            // The search leaves out the starting row, so -1 begins at row 0 when going down, and
            // passing back the last result continues from there.
            for (int i = up ? index - 1 : index + 1; i >= 0 && i < Count(); i += up ? -1 : 1)
                if ((State(i) & want) == want)
                    return i;
            return -1;
        }
        case LVM_GETSELECTEDCOUNT: {
            int n = 0;
            for (int i = 0; i < Count(); ++i)
                n += (State(i) & LVIS_SELECTED) ? 1 : 0;
            return n;
        }
        case LVM_ENSUREVISIBLE:
            if (!Valid(index))
                return FALSE;
            scrollToItem(topLevelItem(index));
            return TRUE;
        case LVM_GETTOPINDEX: {
            QTreeWidgetItem* top = itemAt(QPoint(1, 1));
            return top ? indexOfTopLevelItem(top) : 0;
        }
        case LVM_GETCOUNTPERPAGE:
            // Whole rows that fit. An empty list has no row to measure, so the font height plus 4
            // stands in for it.
            return viewport()->height() /
                   std::max(1, Count() > 0 ? sizeHintForRow(0) : fontMetrics().height() + 4);
        case LVM_GETITEMRECT: {
            auto* rect = reinterpret_cast<RECT*>(lParam);
            if (!rect || !Valid(index))
                return FALSE;
            // The caller passes the wanted part in rect->left, so it must be read before the
            // rectangle is overwritten.
            const UINT code = static_cast<UINT>(rect->left);
            QRect r = visualItemRect(topLevelItem(index));
            if (code == LVIR_LABEL || code == LVIR_ICON)
                r.setWidth(columnCount() > 0 ? columnWidth(0) : r.width());
            else
                r = QRect(0, r.top(), std::max(header()->length(), 0), r.height());
            // From viewport to client coordinates, which puts the rows below the header. QRect's
            // right and bottom are inclusive, hence the + 1 below: a top of 20 and a height of 16
            // have bottom() 35 and give 36.
            r.translate(viewport()->pos() - QPoint(horizontalOffset(), 0));
            *rect = RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
            return TRUE;
        }
        case LVM_HITTEST: {
            auto* info = reinterpret_cast<LVHITTESTINFO*>(lParam);
            if (!info)
                return -1;
            info->iItem = HitTestAt(QPoint(info->pt.x, info->pt.y), &info->flags, &info->iSubItem);
            return info->iItem;
        }
        case LVM_SORTITEMS: {
            auto compare = reinterpret_cast<PFNLVCOMPARE>(lParam);
            if (!compare)
                return FALSE;
            // The rows are out of the widget while they are sorted, so a compare function that
            // queries the list finds it empty. It has to work from the item data it is given.
            QList<QTreeWidgetItem*> rows = invisibleRootItem()->takeChildren();
            auto data = [](const QTreeWidgetItem* i) {
                return static_cast<LPARAM>(i->data(0, kDataRole).value<qintptr>());
            };
            // A negative result puts the first row before the second. Rows that compare equal keep
            // their order, and the caller's wParam is passed through as the third argument.
            std::stable_sort(rows.begin(), rows.end(), [&](QTreeWidgetItem* a, QTreeWidgetItem* b) {
                return compare(data(a), data(b), static_cast<LPARAM>(wParam)) < 0;
            });
            addTopLevelItems(rows);
            // Taking the rows out lost Qt's selection and current index. They are rebuilt from the
            // stored state, directly and not through Change, because no state has changed and the
            // parent must not be notified.
            for (int i = 0; i < Count(); ++i) {
                topLevelItem(i)->setSelected((State(i) & LVIS_SELECTED) != 0);
                if (State(i) & LVIS_FOCUSED)
                    selectionModel()->setCurrentIndex(indexFromItem(topLevelItem(i)),
                                                      QItemSelectionModel::NoUpdate);
            }
            anchor_ = -1;
            return TRUE;
        }
        case LVM_GETEXTENDEDLISTVIEWSTYLE:
            return static_cast<LRESULT>(exStyle_);
        case LVM_SETEXTENDEDLISTVIEWSTYLE: {
            const DWORD previous = exStyle_;
            // A mask of 0 means all bits, so the whole extended style is replaced; otherwise the
            // bits outside the mask stay.
            const DWORD mask = wParam ? static_cast<DWORD>(wParam) : 0xFFFFFFFF;
            exStyle_ = (exStyle_ & ~mask) | (static_cast<DWORD>(lParam) & mask);
            setAllColumnsShowFocus((exStyle_ & LVS_EX_FULLROWSELECT) != 0);
            // Runs when the check boxes are switched on: rows without a state image become
            // unchecked, and rows that already carry one keep it and show the matching mark.
            if ((exStyle_ & LVS_EX_CHECKBOXES) && !(previous & LVS_EX_CHECKBOXES)) {
                for (int i = 0; i < Count(); ++i) {
                    QTreeWidgetItem* item = topLevelItem(i);
                    UINT state = State(i);
                    if (!(state & LVIS_STATEIMAGEMASK))
                        item->setData(0, kStateRole, state | INDEXTOSTATEIMAGEMASK(1));
                    item->setCheckState(
                        0, ((State(i) & LVIS_STATEIMAGEMASK) >> 12) == 2 ? Qt::Checked : Qt::Unchecked);
                }
            }
            setStyleSheet(
                (exStyle_ & LVS_EX_GRIDLINES) ? "QTreeView::item { border: 1px solid palette(mid); }" : "");
            return static_cast<LRESULT>(previous);
        }
        default:
            return 0;
    }
}

}  // namespace

// Ties the class name to the widget and to the CListCtrl object that goes with it. The style is
// applied in the factory, before the widget is handed over.
std::vector<WindowClassInfo> ListViewClasses() {
    WindowClassInfo list;
    list.name = WC_LISTVIEW;
    list.style = CS_DBLCLKS;
    list.factory = [](const CREATESTRUCT& cs, QWidget* parent) {
        auto* w = new ListViewWidget(parent);
        w->Apply(static_cast<DWORD>(cs.style));
        return static_cast<QWidget*>(w);
    };
    list.objectFactory = [] { return static_cast<CWnd*>(new CListCtrl); };
    list.selfPainting = false;
    return {list};
}

}  // namespace layer

// ---- CListCtrl ----------------------------------------------------------------------------------

namespace {
// Widens through intptr_t so that a negative index keeps its sign; OnControlMessage reverses this.
WPARAM W(int i) {
    return static_cast<WPARAM>(static_cast<std::intptr_t>(i));
}
}  // namespace

// Lets the const getters call SendMessage on the object. Undefined again at the end of the file.
#define SELF const_cast<CListCtrl*>(this)

BOOL CListCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create(WC_LISTVIEW, "", style, rect, parent, id);
}
DWORD CListCtrl::GetExtendedStyle() const {
    return static_cast<DWORD>(SELF->SendMessage(LVM_GETEXTENDEDLISTVIEWSTYLE));
}
DWORD CListCtrl::SetExtendedStyle(DWORD exStyle) {
    return static_cast<DWORD>(SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(exStyle)));
}
int CListCtrl::InsertColumn(int column, const std::string& heading, int format, int width, int subItem) {
    // pszText is not const, so the heading is copied into a writable, terminated buffer that lives
    // until SendMessage returns.
    std::vector<char> buffer(heading.begin(), heading.end());
    buffer.push_back('\0');
    LVCOLUMN col;
    // A negative width is left out of the mask, so the control uses its default of 100.
    col.mask = LVCF_TEXT | LVCF_FMT | (width >= 0 ? LVCF_WIDTH : 0);
    col.fmt = format;
    col.cx = width;
    col.pszText = buffer.data();
    col.iSubItem = subItem;
    return static_cast<int>(SendMessage(LVM_INSERTCOLUMN, W(column), reinterpret_cast<LPARAM>(&col)));
}
BOOL CListCtrl::DeleteColumn(int column) {
    return static_cast<BOOL>(SendMessage(LVM_DELETECOLUMN, W(column)));
}
int CListCtrl::GetColumnWidth(int column) const {
    return static_cast<int>(SELF->SendMessage(LVM_GETCOLUMNWIDTH, W(column)));
}
BOOL CListCtrl::SetColumnWidth(int column, int width) {
    return static_cast<BOOL>(SendMessage(LVM_SETCOLUMNWIDTH, W(column), MAKELPARAM(width, 0)));
}
int CListCtrl::InsertItem(int item, const std::string& text) {
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    LVITEM lv;
    lv.mask = LVIF_TEXT;
    lv.iItem = item;
    lv.pszText = buffer.data();
    return InsertItem(&lv);
}
int CListCtrl::InsertItem(const LVITEM* item) {
    return static_cast<int>(SendMessage(LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(item)));
}
BOOL CListCtrl::DeleteItem(int item) {
    return static_cast<BOOL>(SendMessage(LVM_DELETEITEM, W(item)));
}
BOOL CListCtrl::DeleteAllItems() {
    return static_cast<BOOL>(SendMessage(LVM_DELETEALLITEMS));
}
int CListCtrl::GetItemCount() const {
    return static_cast<int>(SELF->SendMessage(LVM_GETITEMCOUNT));
}
BOOL CListCtrl::GetItem(LVITEM* item) const {
    return static_cast<BOOL>(SELF->SendMessage(LVM_GETITEM, 0, reinterpret_cast<LPARAM>(item)));
}
BOOL CListCtrl::SetItem(const LVITEM* item) {
    return static_cast<BOOL>(SendMessage(LVM_SETITEM, 0, reinterpret_cast<LPARAM>(item)));
}
// The message cannot tell that it cut the text, so a result that fills the buffer counts as cut. A
// text of 255 bytes fills the first buffer of 256 and is read again with 1024; one of 254 is
// accepted at once. An invalid row gives an empty string.
std::string CListCtrl::GetItemText(int item, int subItem) const {
    for (int size = 256;; size *= 4) {
        std::vector<char> buffer(static_cast<std::size_t>(size), '\0');
        LVITEM lv;
        lv.iSubItem = subItem;
        lv.pszText = buffer.data();
        lv.cchTextMax = size;
        const int n =
            static_cast<int>(SELF->SendMessage(LVM_GETITEMTEXT, W(item), reinterpret_cast<LPARAM>(&lv)));
        if (n + 1 < size)
            return std::string(buffer.data(), static_cast<std::size_t>(n));
    }
}
BOOL CListCtrl::SetItemText(int item, int subItem, const std::string& text) {
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    LVITEM lv;
    lv.iSubItem = subItem;
    lv.pszText = buffer.data();
    return static_cast<BOOL>(SendMessage(LVM_SETITEMTEXT, W(item), reinterpret_cast<LPARAM>(&lv)));
}
// A failed lookup gives 0, which cannot be told apart from stored data of 0.
DWORD_PTR CListCtrl::GetItemData(int item) const {
    LVITEM lv;
    lv.mask = LVIF_PARAM;
    lv.iItem = item;
    return GetItem(&lv) ? static_cast<DWORD_PTR>(lv.lParam) : 0;
}
BOOL CListCtrl::SetItemData(int item, DWORD_PTR data) {
    LVITEM lv;
    lv.mask = LVIF_PARAM;
    lv.iItem = item;
    lv.lParam = static_cast<LPARAM>(data);
    return SetItem(&lv);
}
UINT CListCtrl::GetItemState(int item, UINT mask) const {
    return static_cast<UINT>(SELF->SendMessage(LVM_GETITEMSTATE, W(item), static_cast<LPARAM>(mask)));
}
BOOL CListCtrl::SetItemState(int item, UINT state, UINT mask) {
    LVITEM lv;
    lv.state = state;
    lv.stateMask = mask;
    return static_cast<BOOL>(SendMessage(LVM_SETITEMSTATE, W(item), reinterpret_cast<LPARAM>(&lv)));
}
BOOL CListCtrl::GetCheck(int item) const {
    return ((GetItemState(item, LVIS_STATEIMAGEMASK) >> 12) == 2) ? TRUE : FALSE;
}
BOOL CListCtrl::SetCheck(int item, BOOL check) {
    // The mask covers the state image alone, so selection and focus stay. The parent gets the
    // usual notifications and may refuse the change.
    return SetItemState(item, INDEXTOSTATEIMAGEMASK(check ? 2 : 1), LVIS_STATEIMAGEMASK);
}
int CListCtrl::GetNextItem(int item, int flags) const {
    return static_cast<int>(SELF->SendMessage(LVM_GETNEXTITEM, W(item), static_cast<LPARAM>(flags)));
}
UINT CListCtrl::GetSelectedCount() const {
    return static_cast<UINT>(SELF->SendMessage(LVM_GETSELECTEDCOUNT));
}
// A position is the row index plus one, so that row 0 does not look like the null that ends the
// loop.
POSITION CListCtrl::GetFirstSelectedItemPosition() const {
    const int first = GetNextItem(-1, LVNI_SELECTED);
    return first < 0 ? nullptr : reinterpret_cast<POSITION>(static_cast<std::intptr_t>(first + 1));
}
// Returns the row of the given position and moves on to the next selected one. With rows 2 and 5
// selected, position 3 returns 2 and becomes 6, which returns 5 and becomes null. The next row is
// fixed before the caller acts on the current one, so inserting or deleting rows inside the loop
// makes the position point elsewhere.
int CListCtrl::GetNextSelectedItem(POSITION& position) const {
    const int item = static_cast<int>(reinterpret_cast<std::intptr_t>(position)) - 1;
    const int next = GetNextItem(item, LVNI_SELECTED);
    position = next < 0 ? nullptr : reinterpret_cast<POSITION>(static_cast<std::intptr_t>(next + 1));
    return item;
}
BOOL CListCtrl::EnsureVisible(int item, BOOL partialOK) {
    return static_cast<BOOL>(SendMessage(LVM_ENSUREVISIBLE, W(item), partialOK));
}
int CListCtrl::GetTopIndex() const {
    return static_cast<int>(SELF->SendMessage(LVM_GETTOPINDEX));
}
int CListCtrl::GetCountPerPage() const {
    return static_cast<int>(SELF->SendMessage(LVM_GETCOUNTPERPAGE));
}
BOOL CListCtrl::GetItemRect(int item, LPRECT rect, UINT code) const {
    if (!rect)
        return FALSE;
    // The wanted part goes in through the same structure that receives the rectangle, so whatever
    // the caller had in `left` is overwritten even when the call fails.
    rect->left = static_cast<int>(code);
    return static_cast<BOOL>(SELF->SendMessage(LVM_GETITEMRECT, W(item), reinterpret_cast<LPARAM>(rect)));
}
int CListCtrl::HitTest(POINT point, UINT* flags) const {
    LVHITTESTINFO info;
    info.pt = point;
    const int item = HitTest(&info);
    if (flags)
        *flags = info.flags;
    return item;
}
int CListCtrl::HitTest(LVHITTESTINFO* info) const {
    return static_cast<int>(SELF->SendMessage(LVM_HITTEST, 0, reinterpret_cast<LPARAM>(info)));
}
// `compare` receives the data of two rows, not their indexes, so rows need distinct item data to
// be told apart; `data` reaches it as the third argument.
BOOL CListCtrl::SortItems(PFNLVCOMPARE compare, DWORD_PTR data) {
    return static_cast<BOOL>(
        SendMessage(LVM_SORTITEMS, static_cast<WPARAM>(data), reinterpret_cast<LPARAM>(compare)));
}

#undef SELF
