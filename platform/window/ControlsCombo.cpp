// Combo box over QComboBox and list box over QListWidget. Items keep their data in Qt::UserRole; owner-drawn
// items are drawn by the owner through WM_DRAWITEM into an image the delegate shows.
#include "platform/window/ControlsCombo.h"

#include "platform/window/ControlsCommon.h"

#include "platform/draw/DC.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QStyledItemDelegate>

#include <algorithm>
#include <cstring>

namespace layer {
namespace {

// Lets a Qt combo box and list box answer the platform's CB_ and LB_ messages, and turns what the
// user does in them into CBN_ and LBN_ notifications to the parent. A call on CComboBox or
// CListBox becomes a message, the widget's OnControlMessage carries it out on Qt's items, and the
// answer travels back as the LRESULT. Selection changes made by messages run with signals blocked,
// so the parent hears only of the user's own. Both widgets share the text search, the sorted
// placement and the owner-draw delegate, whose item height is asked of the owner before the first
// item is added. ComboClasses describes both widgets to the window-class registry, through which
// Create finds them by name.
constexpr int kDataRole = Qt::UserRole;

// Message texts arrive as a pointer to a zero-terminated UTF-8 string carried in lParam; a null
// pointer counts as an empty text.
QString TextArg(LPARAM lParam) {
    return QString::fromStdString(lParam ? reinterpret_cast<const char*>(lParam) : "");
}

// Where a new text goes in a sorted list: after every item that is not greater, without case.
int SortedPlace(const QAbstractItemModel* model, const QString& text) {
    // A linear scan that stops at the first greater item, so it relies on the list being in order
    // already. With "apple", "Banana", "cherry" in the list, "banana" passes the first two and
    // gets place 2, behind its equal.
    int i = 0;
    const int n = model->rowCount();
    while (i < n && QString::compare(model->index(i, 0).data().toString(), text, Qt::CaseInsensitive) <= 0)
        ++i;
    return i;
}

// FindString / FindStringExact: from the item after `start`, round the list once.
int Find(const QAbstractItemModel* model, int start, const QString& text, bool exact) {
    const int n = model->rowCount();
    if (n == 0)
        return -1;
    // A start outside the list, such as -1, begins at item 0. With n = 5 and start = 2 the order
    // is 3, 4, 0, 1, 2, so the start item itself is tried last and is found again when it is the
    // only match. A start of n - 1 gives first = n, which the modulo turns into 0.
    const int first = (start < 0 || start >= n) ? 0 : start + 1;
    for (int k = 0; k < n; ++k) {
        const int i = (first + k) % n;
        const QString item = model->index(i, 0).data().toString();
        if (exact ? QString::compare(item, text, Qt::CaseInsensitive) == 0
                  : item.startsWith(text, Qt::CaseInsensitive))
            return i;
    }
    return -1;
}

// Writes the text as UTF-8 with its terminating zero and returns the length in bytes without it.
// No buffer size is passed, so the caller must provide at least that length plus one, as TextOf
// does by asking for the length first. A null buffer only yields the length.
LRESULT CopyText(const QString& text, LPARAM buffer) {
    const std::string s = text.toStdString();
    if (buffer) {
        std::memcpy(reinterpret_cast<char*>(buffer), s.c_str(), s.size() + 1);
    }
    return static_cast<LRESULT>(s.size());
}

// Draws owner-drawn items through the owner's WM_DRAWITEM and sizes them through WM_MEASUREITEM.
class OwnerDrawDelegate : public QStyledItemDelegate {
public:
    // The control is the one whose window and owner are looked up at each paint; type is the ODT_
    // value the owner gets as CtlType to tell a combo's items from a list box's.
    OwnerDrawDelegate(QWidget* control, UINT type, QObject* parent)
        : QStyledItemDelegate(parent), control_(control), type_(type) {}
    // Height in pixels given to each item; 0 means not measured yet, and Qt's own height is used
    // until then.
    int fixedHeight = 0;

    // Draws one item by letting the owner paint into a temporary image, which is then copied to
    // the item's place. Without a window or an owner to ask, the item gets Qt's ordinary look.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        CWnd* w = ControlWindowOf(control_);
        CWnd* owner = w ? w->GetParent() : nullptr;
        if (!owner) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        // The image is exactly as large as the item, so the owner draws in coordinates starting at
        // 0,0 wherever the item stands in the list. It is filled white first, so that parts the
        // owner leaves alone have a defined colour.
        QImage image(option.rect.size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        CDC dc(&image);
        DRAWITEMSTRUCT item;
        item.CtlType = type_;
        item.CtlID = static_cast<UINT>(w->GetDlgCtrlID());
        item.itemID = static_cast<UINT>(index.row());
        item.itemAction = ODA_DRAWENTIRE;
        // Qt's state bits are translated one by one. Note the inverted last test: Qt has a bit for
        // enabled, the platform one for disabled.
        if (option.state & QStyle::State_Selected)
            item.itemState |= ODS_SELECTED;
        if (option.state & QStyle::State_HasFocus)
            item.itemState |= ODS_FOCUS;
        if (!(option.state & QStyle::State_Enabled))
            item.itemState |= ODS_DISABLED;
        item.hwndItem = w;
        item.hDC = &dc;
        item.rcItem = RECT{0, 0, option.rect.width(), option.rect.height()};
        // An item that never had data set has no value in this role, which converts to 0.
        item.itemData = static_cast<ULONG_PTR>(index.data(kDataRole).toULongLong());
        // The message is handled before SendMessage returns, so the structure, the DC and the
        // image can live on the stack; the owner must not keep pointers to them.
        owner->SendMessage(WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
        // The DC lets go of the image before the painter reads it.
        dc.Detach();
        painter->drawImage(option.rect.topLeft(), image);
    }
    // Only the height is replaced; the width stays Qt's, computed from the item's contents.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        if (fixedHeight > 0)
            size.setHeight(fixedHeight);
        return size;
    }

private:
    // A QPointer, which turns null once the control is destroyed.
    QPointer<QWidget> control_;
    UINT type_;
};

// The owner's item height, asked once for fixed owner-drawn items.
int MeasureHeight(QWidget* control, UINT type, int fallback) {
    // The structure goes out with the fallback already filled in as the height, so an owner that
    // ignores WM_MEASUREITEM leaves that value standing and it is what comes back.
    CWnd* w = ControlWindowOf(control);
    CWnd* owner = w ? w->GetParent() : nullptr;
    if (!owner)
        return fallback;
    MEASUREITEMSTRUCT m;
    m.CtlType = type;
    m.CtlID = static_cast<UINT>(w->GetDlgCtrlID());
    m.itemHeight = static_cast<UINT>(fallback);
    owner->SendMessage(WM_MEASUREITEM, m.CtlID, reinterpret_cast<LPARAM>(&m));
    return static_cast<int>(m.itemHeight);
}

// ---- Combo box ----------------------------------------------------------------------------------

class ComboWidget : public WindowBridge<QComboBox>, public ControlWidget {
public:
    explicit ComboWidget(QWidget* parent) : WindowBridge<QComboBox>(parent) {
        // NoInsert keeps Qt from adding typed text to the list when Enter is pressed in the edit
        // part; items come in only through messages.
        setInsertPolicy(QComboBox::NoInsert);
        setMaxVisibleItems(30);
        // Qt emits activated for the user's choices only, not for setCurrentIndex, and also when
        // the item already selected is chosen again. The comparison with reported_ drops that
        // repeat: with item 3 reported, choosing 3 again sends CBN_SELENDOK but no CBN_SELCHANGE,
        // while choosing 4 sends both.
        QObject::connect(this, qOverload<int>(&QComboBox::activated), this, [this](int index) {
            // True when the choice came from the list. Clearing closedByChoice_ here stops the
            // check queued by hidePopup from reporting a cancel as well. A choice made with the
            // list closed, by arrow key or wheel, skips CBN_SELENDOK.
            if (dropped_ || closedByChoice_) {
                closedByChoice_ = false;
                NotifyParent(this, CBN_SELENDOK);
            }
            if (index != reported_) {
                reported_ = index;
                NotifyParent(this, CBN_SELCHANGE);
            }
        });
    }
    bool dropped_ = false;
    // Set when the list closes and cleared by whichever comes first, the activated signal or the
    // check queued in hidePopup. If it is still set when that check runs, nothing was chosen.
    bool closedByChoice_ = false;
    int reported_ = -1;  // the selection the parent last heard of
    OwnerDrawDelegate* delegate_ = nullptr;

    // Brings the widget in line with the style bits, both at creation and at each later style
    // change, so it has to bear being called repeatedly. An owner-draw delegate is installed once
    // and stays, even if a later style drops the owner-draw bits.
    void Apply(DWORD style) {
        // The two lowest bits hold the combo's kind as a number, not as separate flags, hence the
        // mask and the comparison for equality.
        const DWORD type = style & 3;
        const bool editable = type == CBS_DROPDOWN || type == CBS_SIMPLE;
        // Acting only on a real change matters: setEditable(true) creates a new line edit, and a
        // second connection to the same one would send each notification twice.
        if (editable != isEditable()) {
            setEditable(editable);
            // The platform's edit part takes the typed text as it is: no completion from the list.
            setCompleter(nullptr);
            if (QLineEdit* edit = lineEdit()) {
                edit->setProperty("layerComboEdit", true);
                // textEdited fires for the user's typing but not for setText, so texts set by the
                // program stay silent. The parent gets CBN_EDITUPDATE before CBN_EDITCHANGE for
                // each edit.
                QObject::connect(edit, &QLineEdit::textEdited, this, [this] {
                    NotifyParent(this, CBN_EDITUPDATE);
                    NotifyParent(this, CBN_EDITCHANGE);
                });
            }
        }
        if ((style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) && !delegate_) {
            delegate_ = new OwnerDrawDelegate(this, ODT_COMBOBOX, this);
            view()->setItemDelegate(delegate_);
        }
    }
    // Asks the owner for the item height the first time it is needed. A height already set through
    // CB_SETITEMHEIGHT counts as measured, so WM_MEASUREITEM is then not sent; an owner that
    // answers 0 is asked again next time.
    void MeasureOnce() {
        if (delegate_ && delegate_->fixedHeight == 0)
            delegate_->fixedHeight = MeasureHeight(this, ODT_COMBOBOX, fontMetrics().height() + 2);
    }
    // Selects without telling the parent. reported_ is read back from Qt so that a later choice by
    // the user is compared with what the program set: after SetCurrent(3), choosing 3 sends no
    // CBN_SELCHANGE.
    void SetCurrent(int index) {
        const QSignalBlocker blocker(this);
        setCurrentIndex(index);
        reported_ = currentIndex();
    }

    bool HasWindowText() const override { return true; }
    // With an edit part the window text is what stands in it, which need not match any item;
    // otherwise it is the selected item's text, or empty without a selection.
    std::string WindowText() const override {
        if (isEditable())
            return lineEdit()->text().toStdString();
        return currentIndex() >= 0 ? currentText().toStdString() : std::string();
    }
    void SetWindowTextOf(const std::string& text, bool) override {
        // Only the edit part has a text of its own; setting it sends no notification.
        if (isEditable()) {
            const QSignalBlocker blocker(lineEdit());
            lineEdit()->setText(QString::fromStdString(text));
        }
    }
    // Arrow keys are claimed for the control in each kind of combo; characters and select-all on
    // focus only when there is an edit part to receive them.
    UINT DialogCode() const override {
        return DLGC_WANTARROWS | (isEditable() ? DLGC_WANTCHARS | DLGC_HASSETSEL : 0);
    }
    void StyleChanged(DWORD, DWORD newStyle) override { Apply(newStyle); }

    LRESULT OnControlMessage(CWnd* window, UINT message, WPARAM wParam, LPARAM lParam) override {
        const int count = this->count();
        // Idx widened the signed index to the size of wParam; this narrows it back, so -1 arrives
        // as -1. For messages whose wParam is a pointer or a flag this value goes unused.
        const int index = static_cast<int>(static_cast<std::intptr_t>(wParam));
        const bool valid = index >= 0 && index < count;
        switch (message) {
            case CB_ADDSTRING: {
                MeasureOnce();
                const QString text = TextArg(lParam);
                // count was taken before the insertion, so it is the index the new item will have
                // when appended.
                const int at = (window->GetStyle() & CBS_SORT) ? SortedPlace(model(), text) : count;
                InsertQuietly(at, text);
                return at;
            }
            case CB_INSERTSTRING: {
                MeasureOnce();
                // An index equal to count is allowed and appends, and so does a negative one; only
                // an index beyond the end is refused.
                if (index > count)
                    return CB_ERR;
                const int at = index < 0 ? count : index;
                InsertQuietly(at, TextArg(lParam));
                return at;
            }
            case CB_DELETESTRING: {
                if (!valid)
                    return CB_ERR;
                const QSignalBlocker blocker(this);
                // This has to be read before the removal, since Qt then moves the selection to a
                // neighbouring item. If the selected item goes, the combo ends up with none
                // selected; otherwise Qt shifts the index along with its item.
                const bool wasCurrent = currentIndex() == index;
                removeItem(index);
                if (wasCurrent)
                    setCurrentIndex(-1);
                // Refreshed even when another item was removed, because the selected item's index
                // may have moved: with 4 selected, deleting 1 leaves 3.
                reported_ = currentIndex();
                return this->count();
            }
            case CB_RESETCONTENT: {
                const QSignalBlocker blocker(this);
                clear();
                reported_ = -1;
                return CB_OKAY;
            }
            case CB_GETCOUNT:
                return count;
            case CB_GETCURSEL:
                return currentIndex();
            case CB_SETCURSEL:
                // -1 is the regular way to clear the selection, yet it answers CB_ERR just as an
                // index past the end does. Both leave nothing selected, so a caller can't tell
                // them apart by the result.
                if (index < -1 || index >= count) {
                    SetCurrent(-1);
                    return CB_ERR;
                }
                SetCurrent(index);
                return index < 0 ? CB_ERR : index;
            case CB_GETLBTEXT:
                return valid ? CopyText(itemText(index), lParam) : CB_ERR;
            case CB_GETLBTEXTLEN:
                // Counted in UTF-8 bytes, not in characters, to match what CB_GETLBTEXT writes:
                // "für" has 3 characters but gives 4.
                return valid ? static_cast<LRESULT>(itemText(index).toStdString().size()) : CB_ERR;
            case CB_FINDSTRING:
            case CB_FINDSTRINGEXACT:
                return Find(model(), index, TextArg(lParam), message == CB_FINDSTRINGEXACT);
            case CB_SELECTSTRING: {
                const int found = Find(model(), index, TextArg(lParam), false);
                // No match leaves the present selection as it was; only the result, -1, tells the
                // caller.
                if (found >= 0)
                    SetCurrent(found);
                return found;
            }
            case CB_SETITEMDATA:
                if (!valid)
                    return CB_ERR;
                setItemData(index, QVariant::fromValue(static_cast<qulonglong>(lParam)), kDataRole);
                return CB_OKAY;
            case CB_GETITEMDATA:
                return valid ? static_cast<LRESULT>(itemData(index, kDataRole).toULongLong()) : CB_ERR;
            case CB_SETITEMHEIGHT:
                // The index is not looked at: the delegate has one height for all items. Setting
                // it also keeps MeasureOnce from asking the owner.
                if (delegate_)
                    delegate_->fixedHeight = static_cast<int>(lParam);
                return CB_OKAY;
            case CB_GETITEMHEIGHT:
                return delegate_ && delegate_->fixedHeight > 0 ? delegate_->fixedHeight
                                                               : fontMetrics().height() + 2;
            case CB_SETDROPPEDWIDTH:
                // Here wParam is a width, not an index. It is a minimum for the list, and the
                // answer is never less than the combo's own width: 80 asked on a combo 120 wide
                // returns 120.
                droppedWidth_ = std::max(0, index);
                view()->setMinimumWidth(droppedWidth_);
                return std::max(droppedWidth_, width());
            case CB_GETDROPPEDWIDTH:
                return std::max(droppedWidth_, width());
            case CB_SHOWDROPDOWN:
                if (wParam)
                    showPopup();
                else
                    hidePopup();
                return TRUE;
            case CB_GETDROPPEDSTATE:
                return dropped_ ? TRUE : FALSE;
            case CB_LIMITTEXT:
                if (!isEditable())
                    return FALSE;
                // A limit of 0 means the default of 32767 characters. Larger values are capped at
                // the biggest int, since setMaxLength takes an int.
                lineEdit()->setMaxLength(wParam ? static_cast<int>(std::min<WPARAM>(wParam, 0x7FFFFFFF))
                                                : 32767);
                return TRUE;
            case CB_GETEDITSEL: {
                if (!isEditable())
                    return CB_ERR;
                QLineEdit* e = lineEdit();
                // Without a selection Qt reports -1 as the start, so the caret position stands in
                // for both ends, an empty range at the caret.
                const int s = e->hasSelectedText() ? e->selectionStart() : e->cursorPosition();
                const int t = e->hasSelectedText() ? e->selectionEnd() : e->cursorPosition();
                if (wParam)
                    *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(s);
                if (lParam)
                    *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(t);
                // The result packs both ends into 16 bits each, while the pointers, either of
                // which may be null, receive them as full DWORDs.
                return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(s), static_cast<WORD>(t)));
            }
            case CB_SETEDITSEL: {
                if (!isEditable())
                    return CB_ERR;
                QLineEdit* e = lineEdit();
                // Both ends are read as signed 16-bit values so that -1 survives the packing. On
                // "hello", 0 and -1 give s = 0 and t = 5, which selects the whole text; a start of
                // -1 only removes the selection.
                const int s = static_cast<short>(LOWORD(static_cast<DWORD>(lParam)));
                int t = static_cast<short>(HIWORD(static_cast<DWORD>(lParam)));
                if (s < 0) {
                    e->deselect();
                    return TRUE;
                }
                const int length = static_cast<int>(e->text().size());
                if (t < 0 || t > length)
                    t = length;
                // Qt wants a start and a length, not two ends. The start is clamped to the text in
                // both places: on a text of 5, 8 to 9 becomes start 5 with length 0, which puts
                // the caret at the end.
                e->setSelection(std::min(s, length), t - std::min(s, length));
                return TRUE;
            }
            default:
                return 0;
        }
    }

    // CBN_DROPDOWN goes out before Qt opens the list, so items the parent adds while handling it
    // are there when the list is laid out.
    void showPopup() override {
        MeasureOnce();
        NotifyParent(this, CBN_DROPDOWN);
        dropped_ = true;
        QComboBox::showPopup();
    }
    // Closing with a choice gives the parent CBN_CLOSEUP, CBN_SELENDOK and, if the item differs,
    // CBN_SELCHANGE; closing without one gives CBN_CLOSEUP and then CBN_SELENDCANCEL. Remembering
    // dropped_ first keeps a call on a list that is not down from notifying at all.
    void hidePopup() override {
        const bool was = dropped_;
        QComboBox::hidePopup();
        dropped_ = false;
        if (was) {
            closedByChoice_ = true;
            NotifyParent(this, CBN_CLOSEUP);
            // The choice (if any) arrives next, from Qt, as activated; a closing without one is a cancel.
            QPointer<ComboWidget> self(this);
            // Queued, so it runs from the event loop after Qt has had its turn to emit activated.
            // The QPointer covers the combo being destroyed in between.
            QMetaObject::invokeMethod(
                this,
                [self] {
                    if (self && self->closedByChoice_) {
                        self->closedByChoice_ = false;
                        NotifyParent(self, CBN_SELENDCANCEL);
                    }
                },
                Qt::QueuedConnection);
        }
    }

private:
    // Inserts without signals and keeps the same item selected. With item 2 selected, an insertion
    // at 1 moves the selection to 3, while one at 3 leaves it at 2. With nothing selected, -1 is
    // set again.
    void InsertQuietly(int at, const QString& text) {
        const QSignalBlocker blocker(this);
        const int current = currentIndex();
        insertItem(at, text);
        // Qt selects the first item put into an empty combo; the platform leaves it unselected.
        setCurrentIndex(current >= 0 && at <= current ? current + 1 : current);
        reported_ = currentIndex();
    }
    int droppedWidth_ = 0;
};

// ---- List box -----------------------------------------------------------------------------------

class ListBoxWidget : public WindowBridge<QListWidget>, public ControlWidget {
public:
    explicit ListBoxWidget(QWidget* parent) : WindowBridge<QListWidget>(parent) {
        setUniformItemSizes(true);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    OwnerDrawDelegate* delegate_ = nullptr;

    void Apply(DWORD style) {
        // The first matching bit wins: no selection goes before extended, and extended before
        // multiple, whatever else is set.
        if (style & LBS_NOSEL)
            setSelectionMode(NoSelection);
        else if (style & LBS_EXTENDEDSEL)
            setSelectionMode(ExtendedSelection);
        else if (style & LBS_MULTIPLESEL)
            setSelectionMode(MultiSelection);
        else
            setSelectionMode(SingleSelection);
        // Without WS_VSCROLL the bar never shows. With it, LBS_DISABLENOSCROLL decides between a
        // bar that stays visible and one that appears only when the items don't fit.
        setVerticalScrollBarPolicy(
            (style & WS_VSCROLL)
                ? ((style & LBS_DISABLENOSCROLL) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded)
                : Qt::ScrollBarAlwaysOff);
        if ((style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) && !delegate_) {
            delegate_ = new OwnerDrawDelegate(this, ODT_LISTBOX, this);
            setItemDelegate(delegate_);
        }
    }
    bool Multiple() const {
        return selectionMode() == MultiSelection || selectionMode() == ExtendedSelection;
    }

    UINT DialogCode() const override { return DLGC_WANTARROWS | DLGC_WANTCHARS; }
    void StyleChanged(DWORD, DWORD newStyle) override { Apply(newStyle); }

    LRESULT OnControlMessage(CWnd* window, UINT message, WPARAM wParam, LPARAM lParam) override {
        const int n = count();
        const int index = static_cast<int>(static_cast<std::intptr_t>(wParam));
        const bool valid = index >= 0 && index < n;
        const QSignalBlocker blocker(this);
        // The selection model emits its own signals, so it is blocked as well as the widget. The
        // view then doesn't learn of selection changes either, which is why the cases below
        // repaint the viewport themselves.
        const QSignalBlocker modelBlocker(selectionModel());
        switch (message) {
            case LB_ADDSTRING: {
                MeasureOnce();
                const QString text = TextArg(lParam);
                const int at = (window->GetStyle() & LBS_SORT) ? SortedPlace(model(), text) : n;
                insertItem(at, text);
                viewport()->update();
                return at;
            }
            case LB_INSERTSTRING: {
                MeasureOnce();
                if (index > n)
                    return LB_ERR;
                const int at = index < 0 ? n : index;
                insertItem(at, TextArg(lParam));
                viewport()->update();
                return at;
            }
            case LB_DELETESTRING:
                if (!valid)
                    return LB_ERR;
                // takeItem only removes the item from the list and hands over ownership, so it has
                // to be deleted here. The result is the number of items left.
                delete takeItem(index);
                viewport()->update();
                return count();
            case LB_RESETCONTENT:
                clear();
                viewport()->update();
                return 0;
            case LB_GETCOUNT:
                return n;
            case LB_GETCURSEL:
                // With multiple selection the answer is the focused row, or 0 if no row has the
                // focus yet. With single selection the selected items are asked and not
                // currentRow(), because LB_SETCARETINDEX can move the current row without
                // selecting it.
                if (Multiple())
                    return n == 0 ? LB_ERR : std::max(0, currentRow());
                return selectedItems().isEmpty() ? LB_ERR : row(selectedItems().front());
            case LB_SETCURSEL:
                if (Multiple())
                    return LB_ERR;
                // Cleared before the index is checked, so -1 or any bad index also removes the
                // selection; those answer LB_ERR.
                clearSelection();
                if (!valid) {
                    setCurrentRow(-1, QItemSelectionModel::NoUpdate);
                    viewport()->update();
                    return LB_ERR;
                }
                setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
                // Needed because the blocked selection model doesn't tell the view about the new
                // current row, so it would not scroll by itself.
                scrollToItem(item(index));
                viewport()->update();
                return index;
            case LB_GETSEL:
                return valid ? (item(index)->isSelected() ? 1 : 0) : LB_ERR;
            // Unlike most messages here, the item index is in lParam and wParam is the on/off
            // flag. An index of -1 means all items: with n = 4 the loop runs 0 to 3, with index 2
            // it runs for 2 alone. Single-selection lists refuse it.
            case LB_SETSEL: {
                const int which = static_cast<int>(lParam);
                if (!Multiple() || which < -1 || which >= n)
                    return LB_ERR;
                for (int i = (which < 0 ? 0 : which); i < (which < 0 ? n : which + 1); ++i)
                    item(i)->setSelected(wParam != 0);
                viewport()->update();
                return 0;
            }
            case LB_GETSELCOUNT:
                return Multiple() ? static_cast<LRESULT>(selectedItems().size()) : LB_ERR;
            case LB_GETSELITEMS: {
                if (!Multiple())
                    return LB_ERR;
                auto* out = reinterpret_cast<int*>(lParam);
                int k = 0;
                // Here wParam is the most entries the caller's array can take, and the loop stops
                // there. Rows come out in ascending order; a null array only counts them, up to
                // the same limit.
                for (int i = 0; i < n && k < index; ++i) {
                    if (item(i)->isSelected()) {
                        if (out)
                            out[k] = i;
                        ++k;
                    }
                }
                return k;
            }
            case LB_GETTEXT:
                return valid ? CopyText(item(index)->text(), lParam) : LB_ERR;
            case LB_GETTEXTLEN:
                return valid ? static_cast<LRESULT>(item(index)->text().toStdString().size()) : LB_ERR;
            case LB_FINDSTRING:
            case LB_FINDSTRINGEXACT:
                return Find(model(), index, TextArg(lParam), message == LB_FINDSTRINGEXACT);
            case LB_SELECTSTRING: {
                if (Multiple())
                    return LB_ERR;
                const int found = Find(model(), index, TextArg(lParam), false);
                if (found >= 0) {
                    setCurrentRow(found, QItemSelectionModel::ClearAndSelect);
                    viewport()->update();
                }
                return found;
            }
            case LB_SETITEMDATA:
                if (!valid)
                    return LB_ERR;
                item(index)->setData(kDataRole, QVariant::fromValue(static_cast<qulonglong>(lParam)));
                return 0;
            case LB_GETITEMDATA:
                return valid ? static_cast<LRESULT>(item(index)->data(kDataRole).toULongLong()) : LB_ERR;
            case LB_GETTOPINDEX: {
                // The top item is the one under a point just inside the viewport's corner; an
                // empty list has none there and answers 0.
                const QModelIndex top = indexAt(QPoint(1, 1));
                return top.isValid() ? top.row() : 0;
            }
            case LB_SETTOPINDEX:
                if (!valid)
                    return LB_ERR;
                scrollToItem(item(index), PositionAtTop);
                return 0;
            case LB_GETITEMRECT: {
                auto* rect = reinterpret_cast<RECT*>(lParam);
                if (!valid || !rect)
                    return LB_ERR;
                // Qt gives the rectangle relative to the viewport, so the viewport's offset inside
                // the control, such as its frame, is added. QRect's right and bottom are the last
                // pixels inside, whereas RECT's lie one past them: a 100 wide item at 0 has
                // right() 99 and gets 100.
                const QRect r = visualItemRect(item(index)).translated(viewport()->pos());
                *rect = RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
                return 0;
            }
            // The answer has the row in its low word and 0 or 1 in its high word, 1 meaning that
            // the point is on no item. An empty list answers row 0, outside. A point under the
            // last of 5 items gives row 4, outside.
            case LB_ITEMFROMPOINT: {
                const QPoint client(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
                // The reverse of the shift in LB_GETITEMRECT: from the control's coordinates to
                // the viewport's, which itemAt expects.
                const QPoint p = client - viewport()->pos();
                QListWidgetItem* hit = itemAt(p);
                if (hit)
                    return MAKELONG(static_cast<WORD>(row(hit)), 0);
                if (n == 0)
                    return MAKELONG(0, 1);
                // Beyond the items: the nearest one, marked outside.
                int nearest = p.y() < 0 ? indexAt(QPoint(1, 1)).row() : n - 1;
                // indexAt gives row -1 when there is no item at the corner, and that must not be
                // packed into the unsigned low word.
                if (nearest < 0)
                    nearest = 0;
                return MAKELONG(static_cast<WORD>(nearest), 1);
            }
            case LB_SETITEMHEIGHT: {
                const int height = static_cast<int>(lParam);
                // Only 1 to 255 is accepted. The index is ignored, as one height serves the whole
                // list.
                if (height <= 0 || height > 255)
                    return LB_ERR;
                itemHeight_ = height;
                // The height is kept in three places: itemHeight_ answers LB_GETITEMHEIGHT, the
                // delegate sizes owner-drawn items, and the size hints below serve the existing
                // items. The layout is then redone at once, so rectangles asked for next are
                // already right.
                if (delegate_)
                    delegate_->fixedHeight = height;
                for (int i = 0; i < n; ++i)
                    item(i)->setSizeHint(QSize(-1, height));
                doItemsLayout();
                return 0;
            }
            case LB_GETITEMHEIGHT:
                if (itemHeight_ > 0)
                    return itemHeight_;
                return n > 0 ? visualItemRect(item(0)).height() : fontMetrics().height() + 2;
            case LB_GETCARETINDEX:
                // Without a current row the caret counts as being on the first item, and only an
                // empty list answers LB_ERR.
                return currentRow() < 0 ? (n > 0 ? 0 : LB_ERR) : currentRow();
            case LB_SETCARETINDEX:
                if (!valid)
                    return LB_ERR;
                // NoUpdate moves the current row and leaves the selection untouched.
                setCurrentRow(index, QItemSelectionModel::NoUpdate);
                return 0;
            default:
                return 0;
        }
    }

protected:
    // The user's changes, compared before and after Qt's handling: one LBN_SELCHANGE per change.
    void mousePressEvent(QMouseEvent* e) override {
        Tracked([&] { QListWidget::mousePressEvent(e); });
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        Tracked([&] { QListWidget::mouseMoveEvent(e); });
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        Tracked([&] { QListWidget::mouseReleaseEvent(e); });
    }
    void keyPressEvent(QKeyEvent* e) override {
        Tracked([&] { QListWidget::keyPressEvent(e); });
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        // The selection is dealt with first, so a change reaches the parent as LBN_SELCHANGE
        // before LBN_DBLCLK. A double click on empty space sends no LBN_DBLCLK.
        Tracked([&] { QListWidget::mouseDoubleClickEvent(e); });
        if ((ControlStyleOf(this) & LBS_NOTIFY) && itemAt(e->position().toPoint()))
            NotifyParent(this, LBN_DBLCLK);
    }
    void focusInEvent(QFocusEvent* e) override {
        QListWidget::focusInEvent(e);
        NotifyParent(this, LBN_SETFOCUS);
    }
    void focusOutEvent(QFocusEvent* e) override {
        QListWidget::focusOutEvent(e);
        NotifyParent(this, LBN_KILLFOCUS);
    }

private:
    void MeasureOnce() {
        if (delegate_ && delegate_->fixedHeight == 0)
            delegate_->fixedHeight = MeasureHeight(this, ODT_LISTBOX, fontMetrics().height() + 2);
    }
    // Collected in ascending row order, so two results can be compared directly to see whether the
    // selection changed.
    std::vector<int> Selection() const {
        std::vector<int> rows;
        for (int i = 0; i < count(); ++i)
            if (item(i)->isSelected())
                rows.push_back(i);
        return rows;
    }
    // Runs Qt's handler between two snapshots of the selection. Each user input handler goes
    // through here, so a drag over several rows notifies at each event that changed something, and
    // an event without effect stays silent.
    template <class F>
    void Tracked(F&& run) {
        const std::vector<int> before = Selection();
        const int caret = currentRow();
        // Qt's handler can lead to code that destroys the list box; the QPointer notices that, and
        // nothing of the object is touched afterwards.
        QPointer<ListBoxWidget> self(this);
        run();
        if (!self)
            return;
        // In a multiple-selection list a move of the caret alone counts as a change too, even if
        // the same rows stay selected.
        const bool changed = Selection() != before || (Multiple() && currentRow() != caret);
        if (changed && (ControlStyleOf(this) & LBS_NOTIFY))
            NotifyParent(this, LBN_SELCHANGE);
    }
    // The height set by LB_SETITEMHEIGHT; 0 means none was set, and the height is then taken from
    // the first item or the font.
    int itemHeight_ = 0;
};

}  // namespace

// Builds the registry entries for both classes. Each factory applies the style right after
// creating the widget, so selection mode, edit part and delegate are in place before the first
// message arrives. selfPainting is off because Qt paints these controls.
std::vector<WindowClassInfo> ComboClasses() {
    std::vector<WindowClassInfo> list;
    WindowClassInfo combo;
    combo.name = "ComboBox";
    combo.style = CS_DBLCLKS;
    combo.factory = [](const CREATESTRUCT& cs, QWidget* parent) {
        auto* w = new ComboWidget(parent);
        w->Apply(static_cast<DWORD>(cs.style));
        return static_cast<QWidget*>(w);
    };
    combo.objectFactory = [] { return static_cast<CWnd*>(new CComboBox); };
    combo.selfPainting = false;
    list.push_back(combo);
    WindowClassInfo box;
    box.name = "ListBox";
    box.style = CS_DBLCLKS;
    box.factory = [](const CREATESTRUCT& cs, QWidget* parent) {
        auto* w = new ListBoxWidget(parent);
        // Either a plain border or a sunken client edge gives the same styled frame.
        w->setFrameShape((cs.style & WS_BORDER) || (cs.dwExStyle & WS_EX_CLIENTEDGE) ? QFrame::StyledPanel
                                                                                     : QFrame::NoFrame);
        w->Apply(static_cast<DWORD>(cs.style));
        return static_cast<QWidget*>(w);
    };
    box.objectFactory = [] { return static_cast<CWnd*>(new CListBox); };
    box.selfPainting = false;
    list.push_back(box);
    return list;
}

}  // namespace layer

// ---- CComboBox ----------------------------------------------------------------------------------

namespace {
// The pointer is valid only as long as the string is, which is enough here since SendMessage
// returns after the text has been used.
LPARAM Str(const std::string& s) {
    return reinterpret_cast<LPARAM>(s.c_str());
}
// Going through the signed pointer-sized type extends the sign: -1 becomes a wParam with all bits
// set, which OnControlMessage turns back into -1.
WPARAM Idx(int i) {
    return static_cast<WPARAM>(static_cast<std::intptr_t>(i));
}
// SendMessage is not const, so the const getters go through this cast. It is meant for messages
// that only ask.
template <class W>
LRESULT Ask(const W* w, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return const_cast<W*>(w)->SendMessage(message, wParam, lParam);
}
// Asks for the length, then for the text. The buffer has one byte more for the terminating zero
// that CopyText writes, and the resize cuts it off again. A bad index gives a negative length and
// so an empty string.
std::string TextOf(const CWnd* w, UINT lenMessage, UINT textMessage, int index) {
    const LRESULT n = Ask(w, lenMessage, Idx(index));
    if (n < 0)
        return {};
    std::string text(static_cast<std::size_t>(n) + 1, '\0');
    Ask(w, textMessage, Idx(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(n));
    return text;
}
}  // namespace

BOOL CComboBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    // The class is registered as "ComboBox"; the registry compares names without case, so this
    // spelling finds it.
    return CWnd::Create("COMBOBOX", "", style, rect, parent, id);
}
int CComboBox::AddString(const std::string& text) {
    return static_cast<int>(SendMessage(CB_ADDSTRING, 0, Str(text)));
}
int CComboBox::InsertString(int index, const std::string& text) {
    return static_cast<int>(SendMessage(CB_INSERTSTRING, Idx(index), Str(text)));
}
int CComboBox::DeleteString(UINT index) {
    return static_cast<int>(SendMessage(CB_DELETESTRING, index));
}
void CComboBox::ResetContent() {
    SendMessage(CB_RESETCONTENT);
}
int CComboBox::GetCount() const {
    return static_cast<int>(Ask(this, CB_GETCOUNT));
}
int CComboBox::GetCurSel() const {
    return static_cast<int>(Ask(this, CB_GETCURSEL));
}
int CComboBox::SetCurSel(int index) {
    return static_cast<int>(SendMessage(CB_SETCURSEL, Idx(index)));
}
int CComboBox::GetLBText(int index, std::string& text) const {
    // Checked first so that a bad index returns CB_ERR and leaves the caller's string alone. The
    // overload below returns an empty string in that case, the same as for an item without text.
    if (GetLBTextLen(index) < 0)
        return CB_ERR;
    text = TextOf(this, CB_GETLBTEXTLEN, CB_GETLBTEXT, index);
    return static_cast<int>(text.size());
}
std::string CComboBox::GetLBText(int index) const {
    return TextOf(this, CB_GETLBTEXTLEN, CB_GETLBTEXT, index);
}
int CComboBox::GetLBTextLen(int index) const {
    return static_cast<int>(Ask(this, CB_GETLBTEXTLEN, Idx(index)));
}
int CComboBox::FindString(int startAfter, const std::string& text) const {
    return static_cast<int>(Ask(this, CB_FINDSTRING, Idx(startAfter), Str(text)));
}
int CComboBox::FindStringExact(int startAfter, const std::string& text) const {
    return static_cast<int>(Ask(this, CB_FINDSTRINGEXACT, Idx(startAfter), Str(text)));
}
int CComboBox::SelectString(int startAfter, const std::string& text) {
    return static_cast<int>(SendMessage(CB_SELECTSTRING, Idx(startAfter), Str(text)));
}
int CComboBox::SetItemData(int index, DWORD_PTR data) {
    return static_cast<int>(SendMessage(CB_SETITEMDATA, Idx(index), static_cast<LPARAM>(data)));
}
DWORD_PTR CComboBox::GetItemData(int index) const {
    // A bad index yields CB_ERR cast to unsigned, all bits set, which looks the same as an item
    // whose data has that value.
    return static_cast<DWORD_PTR>(Ask(this, CB_GETITEMDATA, Idx(index)));
}
int CComboBox::SetItemHeight(int index, UINT height) {
    return static_cast<int>(SendMessage(CB_SETITEMHEIGHT, Idx(index), static_cast<LPARAM>(height)));
}
int CComboBox::GetItemHeight(int index) const {
    return static_cast<int>(Ask(this, CB_GETITEMHEIGHT, Idx(index)));
}
int CComboBox::SetDroppedWidth(UINT width) {
    return static_cast<int>(SendMessage(CB_SETDROPPEDWIDTH, width));
}
int CComboBox::GetDroppedWidth() const {
    return static_cast<int>(Ask(this, CB_GETDROPPEDWIDTH));
}
void CComboBox::ShowDropDown(BOOL show) {
    SendMessage(CB_SHOWDROPDOWN, show);
}
BOOL CComboBox::GetDroppedState() const {
    return static_cast<BOOL>(Ask(this, CB_GETDROPPEDSTATE));
}
BOOL CComboBox::LimitText(int max) {
    return static_cast<BOOL>(SendMessage(CB_LIMITTEXT, Idx(max)));
}
DWORD CComboBox::GetEditSel() const {
    return static_cast<DWORD>(Ask(this, CB_GETEDITSEL));
}
BOOL CComboBox::SetEditSel(int start, int end) {
    return static_cast<BOOL>(SendMessage(CB_SETEDITSEL, 0, MAKELPARAM(start, end)));
}
// Handles owner-draw messages about this control that are passed back to it, so a derived class
// can draw and measure its own items. lParam points to the sender's structure: what MeasureItem
// writes into itemHeight is what MeasureHeight reads when its SendMessage returns.
BOOL CComboBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (message == WM_DRAWITEM) {
        DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        return TRUE;
    }
    if (message == WM_MEASUREITEM) {
        MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
        return TRUE;
    }
    return CWnd::OnChildNotify(message, wParam, lParam, result);
}

// ---- CListBox -----------------------------------------------------------------------------------

BOOL CListBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create("LISTBOX", "", style, rect, parent, id);
}
int CListBox::AddString(const std::string& text) {
    return static_cast<int>(SendMessage(LB_ADDSTRING, 0, Str(text)));
}
int CListBox::InsertString(int index, const std::string& text) {
    return static_cast<int>(SendMessage(LB_INSERTSTRING, Idx(index), Str(text)));
}
int CListBox::DeleteString(UINT index) {
    return static_cast<int>(SendMessage(LB_DELETESTRING, index));
}
void CListBox::ResetContent() {
    SendMessage(LB_RESETCONTENT);
}
int CListBox::GetCount() const {
    return static_cast<int>(Ask(this, LB_GETCOUNT));
}
int CListBox::GetCurSel() const {
    return static_cast<int>(Ask(this, LB_GETCURSEL));
}
int CListBox::SetCurSel(int index) {
    return static_cast<int>(SendMessage(LB_SETCURSEL, Idx(index)));
}
int CListBox::GetSel(int index) const {
    return static_cast<int>(Ask(this, LB_GETSEL, Idx(index)));
}
int CListBox::SetSel(int index, BOOL select) {
    // The flag goes first and the index second, as LB_SETSEL wants them; index -1 addresses all
    // items.
    return static_cast<int>(SendMessage(LB_SETSEL, select, index));
}
int CListBox::GetSelCount() const {
    return static_cast<int>(Ask(this, LB_GETSELCOUNT));
}
int CListBox::GetSelItems(int maxItems, LPINT items) const {
    return static_cast<int>(Ask(this, LB_GETSELITEMS, Idx(maxItems), reinterpret_cast<LPARAM>(items)));
}
int CListBox::GetText(int index, std::string& text) const {
    // As in the combo box, a bad index returns LB_ERR without touching the caller's string.
    if (GetTextLen(index) < 0)
        return LB_ERR;
    text = TextOf(this, LB_GETTEXTLEN, LB_GETTEXT, index);
    return static_cast<int>(text.size());
}
std::string CListBox::GetText(int index) const {
    return TextOf(this, LB_GETTEXTLEN, LB_GETTEXT, index);
}
int CListBox::GetTextLen(int index) const {
    return static_cast<int>(Ask(this, LB_GETTEXTLEN, Idx(index)));
}
int CListBox::FindString(int startAfter, const std::string& text) const {
    return static_cast<int>(Ask(this, LB_FINDSTRING, Idx(startAfter), Str(text)));
}
int CListBox::FindStringExact(int startAfter, const std::string& text) const {
    return static_cast<int>(Ask(this, LB_FINDSTRINGEXACT, Idx(startAfter), Str(text)));
}
int CListBox::SelectString(int startAfter, const std::string& text) {
    return static_cast<int>(SendMessage(LB_SELECTSTRING, Idx(startAfter), Str(text)));
}
int CListBox::SetItemData(int index, DWORD_PTR data) {
    return static_cast<int>(SendMessage(LB_SETITEMDATA, Idx(index), static_cast<LPARAM>(data)));
}
DWORD_PTR CListBox::GetItemData(int index) const {
    return static_cast<DWORD_PTR>(Ask(this, LB_GETITEMDATA, Idx(index)));
}
int CListBox::GetTopIndex() const {
    return static_cast<int>(Ask(this, LB_GETTOPINDEX));
}
int CListBox::SetTopIndex(int index) {
    return static_cast<int>(SendMessage(LB_SETTOPINDEX, Idx(index)));
}
int CListBox::GetItemRect(int index, LPRECT rect) const {
    return static_cast<int>(Ask(this, LB_GETITEMRECT, Idx(index), reinterpret_cast<LPARAM>(rect)));
}
UINT CListBox::ItemFromPoint(CPoint point, BOOL& outside) const {
    // The coordinates are packed into 16 bits each and read back as signed, so a point above or
    // left of the control keeps its negative values.
    const DWORD answer = static_cast<DWORD>(Ask(this, LB_ITEMFROMPOINT, 0, MAKELPARAM(point.x, point.y)));
    outside = HIWORD(answer) ? TRUE : FALSE;
    return LOWORD(answer);
}
int CListBox::SetItemHeight(int index, UINT height) {
    return static_cast<int>(SendMessage(LB_SETITEMHEIGHT, Idx(index), static_cast<LPARAM>(height)));
}
int CListBox::GetItemHeight(int index) const {
    return static_cast<int>(Ask(this, LB_GETITEMHEIGHT, Idx(index)));
}
int CListBox::GetCaretIndex() const {
    return static_cast<int>(Ask(this, LB_GETCARETINDEX));
}
int CListBox::SetCaretIndex(int index, BOOL scroll) {
    return static_cast<int>(SendMessage(LB_SETCARETINDEX, Idx(index), scroll));
}
// Works as in CComboBox: drawing and measuring go to the virtual methods, and other messages go on
// to CWnd.
BOOL CListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (message == WM_DRAWITEM) {
        DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        return TRUE;
    }
    if (message == WM_MEASUREITEM) {
        MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
        return TRUE;
    }
    return CWnd::OnChildNotify(message, wParam, lParam, result);
}
