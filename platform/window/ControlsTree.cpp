// The tree over a QTreeWidget. The layer decides selection and expansion itself (Qt's own handling of clicks
// and keys is not used), so every change passes TVN_SELCHANGING / TVN_ITEMEXPANDING first and can be refused.
#include "platform/window/ControlsTree.h"

#include "platform/window/ControlsCommon.h"
#include "platform/window/Input.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

namespace layer {
namespace {

// Runs a tree control whose items the program knows by handles and whose selection and expansion
// are decided here rather than by Qt. CTreeCtrl turns calls into TVM_ messages; OnControlMessage
// and the mouse and key handlers then share Select, Expand and BeginEdit. These notify the parent,
// whose handler can delete items or the whole control, so handles are looked up again afterwards.
// items_ maps handles to items, and selected_ holds the selection that ShowSelection copies to the
// view. Labels are edited in a LabelEdit child that BeginEdit opens and EndEdit retires.
constexpr int kHandleRole = Qt::UserRole;
constexpr int kDataRole = Qt::UserRole + 1;
constexpr int kChildrenRole = Qt::UserRole + 2;
constexpr int kStateRole = Qt::UserRole + 3;
constexpr int kImageRole = Qt::UserRole + 4;
constexpr int kSelectedImageRole = Qt::UserRole + 5;
// States kept on the item; selection and expansion are read from the view.
constexpr UINT kStoredStates = TVIS_CUT | TVIS_BOLD | TVIS_EXPANDEDONCE;

class TreeWidget;

// The label editor: an edit that keeps Enter and Esc from the dialog and ends the edit on them.
class LabelEdit : public CEdit {
public:
    explicit LabelEdit(TreeWidget* tree) : tree_(tree) {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // Becomes null if the tree is destroyed before the editor, so WindowProc tests it before use.
    QPointer<TreeWidget> tree_;
};

class TreeWidget : public WindowBridge<QTreeWidget>, public ControlWidget {
public:
    explicit TreeWidget(QWidget* parent) : WindowBridge<QTreeWidget>(parent) {
        setColumnCount(1);
        setHeaderHidden(true);
        setSelectionMode(QAbstractItemView::SingleSelection);
        // Stops Qt from opening items on the user's input. setExpanded still works, which leaves
        // the decision to Expand and its question to the parent.
        setItemsExpandable(false);
        setExpandsOnDoubleClick(false);
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        // Equal row heights let TVM_GETVISIBLECOUNT divide by the height of row 0.
        setUniformRowHeights(true);
        header()->setStretchLastSection(true);
    }
    ~TreeWidget() override { retired_.clear(); }

    void Apply(DWORD style) {
        setRootIsDecorated((style & TVS_LINESATROOT) != 0);
        setFrameShape((style & WS_BORDER) ? QFrame::StyledPanel : QFrame::NoFrame);
    }
    UINT DialogCode() const override { return DLGC_WANTARROWS | DLGC_WANTCHARS; }
    void StyleChanged(DWORD, DWORD newStyle) override { Apply(newStyle); }

    LRESULT OnControlMessage(CWnd* window, UINT message, WPARAM wParam, LPARAM lParam) override;

    // ---- Items and handles ----
    QTreeWidgetItem* ItemOf(HTREEITEM h) const {
        auto it = items_.find(reinterpret_cast<std::uintptr_t>(h));
        return it == items_.end() ? nullptr : it->second;
    }
    static HTREEITEM HandleOf(const QTreeWidgetItem* item) {
        return item ? reinterpret_cast<HTREEITEM>(item->data(0, kHandleRole).value<quintptr>()) : nullptr;
    }
    // The parent of an insertion: null and TVI_ROOT are the invisible root.
    QTreeWidgetItem* ContainerOf(HTREEITEM h) const {
        return (!h || h == TVI_ROOT) ? invisibleRootItem() : ItemOf(h);
    }
    // An item counts as a parent if it has children now or was declared to have them through
    // cChildren. This lets the program fill a branch when it is first opened.
    bool HasChildrenFlag(const QTreeWidgetItem* item) const {
        const int flag = item->data(0, kChildrenRole).toInt();
        return item->childCount() > 0 || flag != 0;
    }
    UINT StoredState(const QTreeWidgetItem* item) const { return item->data(0, kStateRole).toUInt(); }
    // Joins the stored bits with those kept elsewhere: expansion comes from the view, selection
    // and drop mark from comparing handles. Storing these on the item as well would let the two
    // copies disagree.
    UINT StateOf(const QTreeWidgetItem* item) const {
        UINT state = StoredState(item);
        if (item->isExpanded())
            state |= TVIS_EXPANDED;
        if (HandleOf(item) == selected_)
            state |= TVIS_SELECTED;
        if (HandleOf(item) == dropTarget_)
            state |= TVIS_DROPHILITED;
        return state;
    }
    // A non-zero flag shows the opening sign even on a childless item; with 0 the sign appears
    // once real children exist.
    void SetChildrenFlag(QTreeWidgetItem* item, int flag) {
        item->setData(0, kChildrenRole, flag);
        item->setChildIndicatorPolicy(flag != 0 ? QTreeWidgetItem::ShowIndicator
                                                : QTreeWidgetItem::DontShowIndicatorWhenChildless);
    }
    void SetStoredState(QTreeWidgetItem* item, UINT state, UINT mask) {
        // Bits outside the mask survive: with bold and cut stored, state 0 and mask TVIS_BOLD
        // remove bold and leave cut.
        const UINT stored = (StoredState(item) & ~(mask & kStoredStates)) | (state & mask & kStoredStates);
        item->setData(0, kStateRole, stored);
        QFont f = font();
        f.setBold((stored & TVIS_BOLD) != 0);
        item->setFont(0, f);
        // This sets the view directly, so changing TVIS_EXPANDED through the item state sends no
        // TVN_ITEMEXPANDING.
        if (mask & TVIS_EXPANDED)
            item->setExpanded((state & TVIS_EXPANDED) != 0);
        // Clearing the bit on an item that is not the drop target must not take the mark from the
        // one that is.
        if (mask & TVIS_DROPHILITED) {
            if (state & TVIS_DROPHILITED)
                SetDropTarget(HandleOf(item));
            else if (dropTarget_ == HandleOf(item))
                SetDropTarget(nullptr);
        }
    }
    // Takes the highlight off the old target before giving it to the new one, as there is one
    // target at a time. A null or unknown handle leaves none.
    void SetDropTarget(HTREEITEM h) {
        if (QTreeWidgetItem* old = ItemOf(dropTarget_))
            old->setData(0, Qt::BackgroundRole, QVariant());
        dropTarget_ = ItemOf(h) ? h : nullptr;
        if (QTreeWidgetItem* item = ItemOf(dropTarget_))
            item->setData(0, Qt::BackgroundRole, palette().highlight());
    }
    // Describes an item for notifications and for TVM_GETITEM. A null item leaves the structure at
    // its defaults, which is how a selection change from or to nothing appears. The text is not
    // filled in; callers that need it add it themselves.
    void Fill(const QTreeWidgetItem* item, TVITEM& out) const {
        out = TVITEM{};
        if (!item)
            return;
        out.mask = TVIF_HANDLE | TVIF_PARAM | TVIF_STATE | TVIF_CHILDREN | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
        out.hItem = HandleOf(item);
        out.state = StateOf(item);
        out.stateMask = 0xFFFF;
        out.lParam = static_cast<LPARAM>(item->data(0, kDataRole).value<qintptr>());
        out.cChildren = HasChildrenFlag(item) ? 1 : 0;
        out.iImage = item->data(0, kImageRole).toInt();
        out.iSelectedImage = item->data(0, kSelectedImageRole).toInt();
    }

    HTREEITEM Insert(const TVINSERTSTRUCT& insert);
    bool Delete(HTREEITEM h);
    bool Select(HTREEITEM h, UINT action);
    bool Expand(HTREEITEM h, UINT code, bool byUser);
    bool EnsureVisibleItem(HTREEITEM h);
    bool SortChildren(HTREEITEM parent, PFNTVCOMPARE compare, LPARAM lParamSort);

    // ---- Geometry (client coordinates are the widget's; the view draws in its viewport) ----
    int LabelWidth(const QTreeWidgetItem* item) const {
        return QFontMetrics(item->font(0)).horizontalAdvance(item->text(0)) + 6;
    }
    // True if no ancestor is collapsed; the item may still be scrolled out of sight.
    bool IsShown(const QTreeWidgetItem* item) const {
        for (const QTreeWidgetItem* p = item->parent(); p; p = p->parent())
            if (!p->isExpanded())
                return false;
        return true;
    }
    HTREEITEM HitTestAt(QPoint client, UINT* flags) const {
        const QPoint p = client - viewport()->pos();
        UINT f = TVHT_NOWHERE;
        HTREEITEM found = nullptr;
        if (p.y() < 0) {
            f = TVHT_ABOVE;
        } else if (p.y() >= viewport()->height()) {
            f = TVHT_BELOW;
        } else if (QTreeWidgetItem* item = itemAt(p)) {
            // This rectangle starts to the right of the indentation. With its left edge at 40, an
            // indentation of 20 and a label 50 wide, x 10 is the indent, 25 the button if the item
            // has children and TVS_HASBUTTONS is set, 60 the label and 95 the space to its right.
            const QRect r = visualItemRect(item);
            found = HandleOf(item);
            if (p.x() < r.left())
                f = (p.x() >= r.left() - indentation() && HasChildrenFlag(item) &&
                     (ControlStyleOf(this) & TVS_HASBUTTONS))
                        ? TVHT_ONITEMBUTTON
                        : TVHT_ONITEMINDENT;
            else if (p.x() < r.left() + LabelWidth(item))
                f = TVHT_ONITEMLABEL;
            else
                f = TVHT_ONITEMRIGHT;
        }
        if (flags)
            *flags = f;
        return found;
    }
    // Fails for an item in a collapsed branch and leaves `out` untouched. With textOnly the width
    // is the label's, otherwise the row spans the viewport. The result is moved to the widget's
    // coordinates, with right and bottom one past the last pixel.
    bool ItemRect(HTREEITEM h, bool textOnly, RECT& out) const {
        QTreeWidgetItem* item = ItemOf(h);
        if (!item || !IsShown(item))
            return false;
        QRect r = visualItemRect(item);
        if (!r.isValid())
            return false;
        if (textOnly)
            r.setWidth(LabelWidth(item));
        else
            r = QRect(0, r.top(), viewport()->width(), r.height());
        r.translate(viewport()->pos());
        out = RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
        return true;
    }

    // ---- Label editing ----
    CEdit* BeginEdit(HTREEITEM h);
    bool EndEdit(bool cancel);
    CEdit* Editor() const { return editor_.get(); }

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    // Left empty so that moving with the button down does not start Qt's own drag selection.
    void mouseMoveEvent(QMouseEvent*) override {}
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override {
        QTreeWidget::focusInEvent(e);
        Simple(NM_SETFOCUS);
    }
    void focusOutEvent(QFocusEvent* e) override {
        QTreeWidget::focusOutEvent(e);
        Simple(NM_KILLFOCUS);
    }

private:
    LRESULT Simple(UINT code) {
        NMHDR h;
        return NotifyParentWith(this, h, code);
    }
    // Qt gives these positions relative to the viewport, while HitTestAt expects client
    // coordinates and takes the offset off again.
    QPoint ClientPoint(const QMouseEvent* e) const { return e->position().toPoint() + viewport()->pos(); }
    // Copies one way, from selected_ to the view. The view's current index matters beyond its
    // looks, because moveCursor starts from it when an arrow key is pressed.
    void ShowSelection() {
        QTreeWidgetItem* item = ItemOf(selected_);
        if (item)
            selectionModel()->setCurrentIndex(indexFromItem(item), QItemSelectionModel::ClearAndSelect);
        else
            selectionModel()->clear();
    }
    // Removes a whole branch from the handle map. It reads the handles out of the items, so it
    // must run before they are deleted.
    void Forget(QTreeWidgetItem* item) {
        for (int i = 0; i < item->childCount(); ++i)
            Forget(item->child(i));
        items_.erase(reinterpret_cast<std::uintptr_t>(HandleOf(item)));
    }
    // Reports the children before the item itself, so the parent hears of the leaves first and of
    // the top of the branch last.
    void NotifyDeleted(QTreeWidgetItem* item) {
        for (int i = 0; i < item->childCount(); ++i)
            NotifyDeleted(item->child(i));
        NMTREEVIEW nm;
        Fill(item, nm.itemOld);
        NotifyParentWith(this, nm.hdr, TVN_DELETEITEM);
    }
    // Collects the open items at all depths below `item`, but not `item` itself.
    static void CollectExpanded(QTreeWidgetItem* item, std::vector<QTreeWidgetItem*>& out) {
        for (int i = 0; i < item->childCount(); ++i) {
            QTreeWidgetItem* c = item->child(i);
            if (c->isExpanded())
                out.push_back(c);
            CollectExpanded(c, out);
        }
    }

    // Holds plain pointers: the QTreeWidget owns the items, so an entry must go before its item
    // does.
    std::unordered_map<std::uintptr_t, QTreeWidgetItem*> items_;
    // Starts at 1 so that no handle equals null, and keeps counting even after the tree was
    // emptied.
    std::uintptr_t nextHandle_ = 1;
    HTREEITEM selected_ = nullptr;
    HTREEITEM dropTarget_ = nullptr;
    HTREEITEM pressed_ = nullptr;  // the item a left press fell on, clicked at the release
    HTREEITEM editing_ = nullptr;
    std::unique_ptr<LabelEdit> editor_;
    std::vector<std::unique_ptr<LabelEdit>> retired_;
};

LRESULT LabelEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_GETDLGCODE)
        return DLGC_WANTALLKEYS | DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    if (message == WM_KEYDOWN && (wParam == VK_RETURN || wParam == VK_ESCAPE)) {
        if (tree_)
            tree_->EndEdit(wParam == VK_ESCAPE);
        return 0;
    }
    const LRESULT result = CEdit::WindowProc(message, wParam, lParam);
    // EndEdit takes the editor out of editor_ before hiding it, so a focus loss caused by that no
    // longer matches and does not end the edit twice. A focus loss for another reason, such as a
    // click elsewhere, offers the text as it stands.
    if (message == WM_KILLFOCUS && tree_ && tree_->Editor() == this)
        tree_->EndEdit(false);
    return result;
}

HTREEITEM TreeWidget::Insert(const TVINSERTSTRUCT& insert) {
    QTreeWidgetItem* container = ContainerOf(insert.hParent);
    if (!container)
        return nullptr;
    const TVITEM& tv = insert.item;
    const QString text = QString::fromUtf8((tv.mask & TVIF_TEXT) && tv.pszText ? tv.pszText : "");
    // Appending is the default; it also serves TVI_LAST and a null hInsertAfter.
    int index = container->childCount();
    if (insert.hInsertAfter == TVI_FIRST) {
        index = 0;
    } else if (insert.hInsertAfter == TVI_SORT) {
        // Steps over texts that sort lower or equal, ignoring case, so equal texts keep their
        // order of insertion: "banana" among "apple" and "Cherry" stops at index 1. The search
        // presumes that the existing children are already in order.
        index = 0;
        while (index < container->childCount() &&
               QString::compare(container->child(index)->text(0), text, Qt::CaseInsensitive) <= 0)
            ++index;
    } else if (insert.hInsertAfter && insert.hInsertAfter != TVI_LAST) {
        QTreeWidgetItem* after = ItemOf(insert.hInsertAfter);
        // The sibling must lie in the same container, or nothing is inserted. Qt reports a null
        // parent for a top-level item although its container is the invisible root, hence the
        // conversion in this test.
        if (!after || after->parent() != (container == invisibleRootItem() ? nullptr : container))
            return nullptr;
        index = container->indexOfChild(after) + 1;
    }
    auto* item = new QTreeWidgetItem;
    // The handle is a number cast to a pointer type and must not be dereferenced. It is recorded
    // in the map for ItemOf and on the item for HandleOf.
    const HTREEITEM h = reinterpret_cast<HTREEITEM>(nextHandle_++);
    items_[reinterpret_cast<std::uintptr_t>(h)] = item;
    item->setData(0, kHandleRole, QVariant::fromValue(reinterpret_cast<quintptr>(h)));
    item->setText(0, text);
    item->setData(0, kDataRole,
                  QVariant::fromValue(static_cast<qintptr>((tv.mask & TVIF_PARAM) ? tv.lParam : 0)));
    item->setData(0, kImageRole, (tv.mask & TVIF_IMAGE) ? tv.iImage : 0);
    item->setData(0, kSelectedImageRole, (tv.mask & TVIF_SELECTEDIMAGE) ? tv.iSelectedImage : 0);
    container->insertChild(index, item);
    SetChildrenFlag(item, (tv.mask & TVIF_CHILDREN) ? tv.cChildren : 0);
    // The expanded bit is masked out: a new item has no children yet, and opening it later is left
    // to Expand.
    if (tv.mask & TVIF_STATE)
        SetStoredState(item, tv.state, tv.stateMask & ~TVIS_EXPANDED);
    return h;
}

bool TreeWidget::Delete(HTREEITEM h) {
    // Null means the whole tree just as TVI_ROOT does, so a caller that passes on a null handle
    // empties the control.
    if (!h || h == TVI_ROOT) {
        EndEdit(true);
        QTreeWidgetItem* root = invisibleRootItem();
        for (int i = 0; i < root->childCount(); ++i)
            NotifyDeleted(root->child(i));
        // The handles are dropped before clear() so that none outlives its item. The selection
        // ends here without a TVN_SELCHANGED.
        selected_ = dropTarget_ = pressed_ = nullptr;
        items_.clear();
        clear();
        return true;
    }
    QTreeWidgetItem* item = ItemOf(h);
    if (!item)
        return false;
    // True if `other` is the item being deleted or lies below it. Null gives false, so unset
    // handles need no separate test.
    auto within = [item](QTreeWidgetItem* other) {
        for (; other; other = other->parent())
            if (other == item)
                return true;
        return false;
    };
    // An edit inside the branch is cancelled first, while its item still exists and can be named
    // in the notification.
    if (within(ItemOf(editing_)))
        EndEdit(true);
    if (within(ItemOf(selected_))) {
        // The selection moves to the next sibling, else the previous one, else the parent.
        QTreeWidgetItem* container = item->parent() ? item->parent() : invisibleRootItem();
        // Of A, B and C, deleting B selects C and deleting C selects B. A lone child gives way to
        // its parent, a lone top-level item to no selection.
        const int at = container->indexOfChild(item);
        QTreeWidgetItem* next = at + 1 < container->childCount() ? container->child(at + 1)
                                : at > 0                         ? container->child(at - 1)
                                                                 : item->parent();
        Select(HandleOf(next), TVC_UNKNOWN);
        if (!ItemOf(h))
            return true;  // a handler deleted it meanwhile
        // The parent may have refused the move. The selection is then dropped without a
        // notification, since it cannot stay on an item that is going.
        if (within(ItemOf(selected_)))
            selected_ = nullptr;
    }
    NotifyDeleted(item);
    // A TVN_DELETEITEM handler may itself delete the item; looking the handle up again keeps it
    // from being deleted twice.
    item = ItemOf(h);
    if (!item)
        return true;
    if (within(ItemOf(dropTarget_)))
        dropTarget_ = nullptr;
    if (within(ItemOf(pressed_)))
        pressed_ = nullptr;
    // The map entries go first, while the children can still be read. Deleting a QTreeWidgetItem
    // also deletes its children and takes it out of the view.
    Forget(item);
    delete item;
    return true;
}

// Null clears the selection. The result is false if the handle is unknown, the parent refuses, or
// a handler deletes the item or the control on the way.
bool TreeWidget::Select(HTREEITEM h, UINT action) {
    if (h && !ItemOf(h))
        return false;
    // Selecting the same item again restores the view and notifies nobody.
    if (h == selected_) {
        ShowSelection();
        return true;
    }
    NMTREEVIEW nm;
    nm.action = action;
    // Both items are described before the change, so the old one still says selected and the new
    // one does not. Those bits are corrected further down, before the same structure serves
    // TVN_SELCHANGED.
    Fill(ItemOf(selected_), nm.itemOld);
    Fill(ItemOf(h), nm.itemNew);
    QPointer<TreeWidget> self(this);
    if (NotifyParentWith(this, nm.hdr, TVN_SELCHANGING) != 0 || !self)
        return false;
    if (h && !ItemOf(h))
        return false;
    selected_ = h;
    if (QTreeWidgetItem* item = ItemOf(h)) {
        // An item in a closed branch cannot be scrolled to, so its collapsed ancestors are opened.
        // This counts as the program's expansion: the parent is asked about ancestors without
        // TVIS_EXPANDEDONCE.
        for (QTreeWidgetItem* p = item->parent(); p; p = p->parent())
            if (!p->isExpanded())
                Expand(HandleOf(p), TVE_EXPAND, false);
        if (!self || !ItemOf(h))
            return false;
        scrollToItem(item);
    }
    ShowSelection();
    nm.itemOld.state &= ~TVIS_SELECTED;
    nm.itemNew.state |= h ? TVIS_SELECTED : 0;
    NotifyParentWith(this, nm.hdr, TVN_SELCHANGED);
    return true;
}

bool TreeWidget::Expand(HTREEITEM h, UINT code, bool byUser) {
    QTreeWidgetItem* item = ItemOf(h);
    if (!item)
        return false;
    // TVE_TOGGLE holds the bits of both TVE_COLLAPSE and TVE_EXPAND, so the mask keeps the action
    // and drops TVE_COLLAPSERESET. That flag alone therefore does nothing; it must come together
    // with TVE_COLLAPSE.
    UINT action = code & TVE_TOGGLE;
    if (action == TVE_TOGGLE)
        action = item->isExpanded() ? TVE_COLLAPSE : TVE_EXPAND;
    if (action == 0)
        return false;
    const bool expand = action == TVE_EXPAND;
    // Opening an open item succeeds at once, while an item without children or a declared flag
    // fails below. In neither case is the parent asked.
    if (expand && item->isExpanded())
        return true;
    if (!HasChildrenFlag(item))
        return false;
    // The user's expansions always ask; the program's only until the item was once expanded, so a lazily
    // filled item hears TVN_ITEMEXPANDING before its children exist.
    const bool notify = byUser || (expand && !(StoredState(item) & TVIS_EXPANDEDONCE));
    NMTREEVIEW nm;
    nm.action = action;
    QPointer<TreeWidget> self(this);
    if (notify) {
        Fill(item, nm.itemNew);
        if (NotifyParentWith(this, nm.hdr, TVN_ITEMEXPANDING) != 0 || !self)
            return false;
        // The handler may have filled the item or deleted it, so the pointer is fetched afresh.
        item = ItemOf(h);
        if (!item)
            return false;
    }
    if (!expand) {
        // A selection inside the collapsed branch moves to the item itself.
        bool inside = false;
        // Climbs from the selected item until a parent equals the collapsing one. With A > B > C
        // and C selected, collapsing A stops at B and moves the selection to A; if A itself is
        // selected, nothing moves.
        for (QTreeWidgetItem* s = ItemOf(selected_); s && !inside; s = s->parent())
            inside = s->parent() == item;
        if (inside) {
            Select(h, TVC_UNKNOWN);
            if (!self || !(item = ItemOf(h)))
                return false;
        }
        // Removing the children and the once-expanded mark returns the item to its unfilled state.
        // If it was declared to have children, the next expansion by the program asks the parent
        // again, which can refill it.
        if (code & TVE_COLLAPSERESET) {
            while (item->childCount() > 0)
                Delete(HandleOf(item->child(0)));
            SetStoredState(item, 0, TVIS_EXPANDEDONCE);
        }
    }
    item->setExpanded(expand);
    if (expand)
        SetStoredState(item, TVIS_EXPANDEDONCE, TVIS_EXPANDEDONCE);
    if (notify) {
        // Filled again because the state now includes the new expansion.
        Fill(item, nm.itemNew);
        NotifyParentWith(this, nm.hdr, TVN_ITEMEXPANDED);
    }
    return true;
}

// Opens the ancestors and scrolls, but unlike Select leaves the selection alone.
bool TreeWidget::EnsureVisibleItem(HTREEITEM h) {
    QTreeWidgetItem* item = ItemOf(h);
    if (!item)
        return false;
    // Ancestors are kept as handles because opening one can run a handler that deletes others.
    // They are gathered from the inside out and opened in reverse: for C in A > B > C, first A and
    // then B.
    std::vector<HTREEITEM> parents;
    for (QTreeWidgetItem* p = item->parent(); p; p = p->parent())
        parents.push_back(HandleOf(p));
    for (auto it = parents.rbegin(); it != parents.rend(); ++it)
        if (QTreeWidgetItem* p = ItemOf(*it); p && !p->isExpanded())
            Expand(*it, TVE_EXPAND, false);
    if (!(item = ItemOf(h)))
        return false;
    scrollToItem(item);
    return true;
}

bool TreeWidget::SortChildren(HTREEITEM parent, PFNTVCOMPARE compare, LPARAM lParamSort) {
    QTreeWidgetItem* container = ContainerOf(parent);
    if (!container)
        return false;
    // Taking the children out loses their expansion in the view, so the open items at all depths
    // are noted first and reopened at the end. The same item objects go back in, which keeps the
    // handles and these pointers valid.
    std::vector<QTreeWidgetItem*> expanded;
    CollectExpanded(container, expanded);
    QList<QTreeWidgetItem*> children = container->takeChildren();
    auto param = [](const QTreeWidgetItem* i) {
        return static_cast<LPARAM>(i->data(0, kDataRole).value<qintptr>());
    };
    // Equal items keep their order. The callback receives the items' lParam values, not their
    // handles, and a negative result puts the first one ahead; without a callback the text
    // decides, ignoring case. Just this level is sorted, and deeper branches move along unchanged.
    std::stable_sort(children.begin(), children.end(), [&](QTreeWidgetItem* a, QTreeWidgetItem* b) {
        if (compare)
            return compare(param(a), param(b), lParamSort) < 0;
        return QString::compare(a->text(0), b->text(0), Qt::CaseInsensitive) < 0;
    });
    container->addChildren(children);
    for (QTreeWidgetItem* e : expanded)
        e->setExpanded(true);
    // Taking the items out disturbed the view's current item, so it is set again from selected_.
    ShowSelection();
    return true;
}

CEdit* TreeWidget::BeginEdit(HTREEITEM h) {
    // One editor exists at a time: an open one is ended first, and its text is offered to the
    // parent.
    EndEdit(false);
    QTreeWidgetItem* item = ItemOf(h);
    CWnd* self = ControlWindowOf(this);
    if (!item || !self)
        return nullptr;
    EnsureVisibleItem(h);
    if (!(item = ItemOf(h)))
        return nullptr;
    NMTVDISPINFO info;
    Fill(item, info.item);
    const std::string text = item->text(0).toStdString();
    // The structure takes a writable char pointer, so the text goes into a buffer that lasts until
    // the notification returns.
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    info.item.mask |= TVIF_TEXT;
    info.item.pszText = buffer.data();
    QPointer<TreeWidget> guard(this);
    if (NotifyParentWith(this, info.hdr, TVN_BEGINLABELEDIT) != 0 || !guard || !(item = ItemOf(h)))
        return nullptr;
    RECT r{};
    ItemRect(h, true, r);
    // Leaves room for typing. From left 40, a label ending at 90 gives max(110, 120) = 120, and
    // one ending at 140 gives max(160, 120) = 160.
    r.right = std::max(r.right + 20, r.left + 80);
    auto editor = std::make_unique<LabelEdit>(this);
    if (!editor->Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, r, self, 1))
        return nullptr;
    editor->SetFont(self->GetFont());
    editor->SetWindowText(text.c_str());
    editor->SetSel(0, -1);
    // Both members are set before the focus moves, so Editor() already names this editor when a
    // focus message reaches it. A failed Create returned above, with no edit recorded.
    editing_ = h;
    editor_ = std::move(editor);
    editor_->SetFocus();
    return editor_.get();
}

bool TreeWidget::EndEdit(bool cancel) {
    if (!editor_)
        return false;
    // Emptying the member first makes a nested call return at once, since hiding the editor or
    // moving the focus can bring WM_KILLFOCUS while this still runs.
    std::unique_ptr<LabelEdit> editor = std::move(editor_);
    const HTREEITEM h = editing_;
    editing_ = nullptr;
    const std::string text = editor->GetWindowText();
    editor->ShowWindow(SW_HIDE);
    // The editor may be inside its own message now: it goes once the loop runs again.
    retired_.push_back(std::move(editor));
    // With `this` as the context, Qt drops the call if the tree is destroyed before the timer
    // fires.
    QTimer::singleShot(0, this, [this] { retired_.clear(); });
    if (hasFocus() == false && ControlWindowOf(this))
        setFocus(Qt::OtherFocusReason);
    QTreeWidgetItem* item = ItemOf(h);
    if (!item)
        return false;
    NMTVDISPINFO info;
    Fill(item, info.item);
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    info.item.mask |= TVIF_TEXT;
    // A null text tells the parent that the edit was cancelled.
    info.item.pszText = cancel ? nullptr : buffer.data();
    QPointer<TreeWidget> guard(this);
    const LRESULT keep = NotifyParentWith(this, info.hdr, TVN_ENDLABELEDIT);
    // The label changes if the parent answers non-zero and the edit was not cancelled; an answer
    // of 0 keeps the old text. The item is looked up again because the handler may have deleted
    // it.
    if (guard && !cancel && keep != 0 && (item = ItemOf(h)))
        item->setText(0, QString::fromStdString(text));
    return true;
}

void TreeWidget::mousePressEvent(QMouseEvent* e) {
    setFocus(Qt::MouseFocusReason);
    UINT flags = 0;
    const HTREEITEM h = HitTestAt(ClientPoint(e), &flags);
    pressed_ = nullptr;
    if (e->button() == Qt::LeftButton) {
        // The button toggles at once and leaves pressed_ null, so the release selects nothing.
        // Elsewhere on the item the press is remembered, as selection waits for the release; with
        // TVS_FULLROWSELECT the whole row counts.
        if (flags == TVHT_ONITEMBUTTON)
            Expand(h, TVE_TOGGLE, true);
        else if (flags & TVHT_ONITEM || ((ControlStyleOf(this) & TVS_FULLROWSELECT) && h))
            pressed_ = h;
    } else if (e->button() == Qt::RightButton) {
        // Before Qt's context-menu event, so the parent hears NM_RCLICK first, as on the platform.
        Simple(NM_RCLICK);
    }
}

void TreeWidget::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton)
        return;
    // Null if the press missed an item, and also after a double click, whose second press does not
    // set it. NM_CLICK is sent even then, but nothing is selected or edited.
    const HTREEITEM h = pressed_;
    pressed_ = nullptr;
    // NM_CLICK comes before the selection changes, as on the platform; a non-zero answer keeps it.
    QPointer<TreeWidget> self(this);
    if (Simple(NM_CLICK) != 0 || !self || !h || !ItemOf(h))
        return;
    // Must be read before Select makes h the selection. A click on an item that was already
    // selected starts the label edit; the click that selects it does not.
    const bool again = h == selected_;
    Select(h, TVC_BYMOUSE);
    if (again && self && (ControlStyleOf(this) & TVS_EDITLABELS) && ItemOf(h))
        BeginEdit(h);
}

void TreeWidget::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton)
        return;
    UINT flags = 0;
    const HTREEITEM h = HitTestAt(ClientPoint(e), &flags);
    QPointer<TreeWidget> self(this);
    // A non-zero answer stops the toggle below. On a leaf without a declared flag the toggle has
    // no effect.
    if (Simple(NM_DBLCLK) != 0 || !self)
        return;
    if (h && (flags & TVHT_ONITEM))
        Expand(h, TVE_TOGGLE, true);
}

void TreeWidget::keyPressEvent(QKeyEvent* e) {
    NMTVKEYDOWN key;
    key.wVKey = static_cast<WORD>(VirtualKeyFromQt(e->key(), (e->modifiers() & Qt::KeypadModifier) != 0));
    QPointer<TreeWidget> self(this);
    // The answer is not used, so the parent cannot hold the key back here, but its handler may
    // destroy the control.
    NotifyParentWith(this, key.hdr, TVN_KEYDOWN);
    if (!self)
        return;
    QTreeWidgetItem* item = ItemOf(selected_);
    switch (e->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown: {
            // With nothing selected, these keys pick the first top-level item. In an empty tree
            // the handle is null and there is still no selection.
            if (!item) {
                Select(HandleOf(topLevelItem(0)), TVC_BYKEYBOARD);
                return;
            }
            const CursorAction move = e->key() == Qt::Key_Up       ? MoveUp
                                      : e->key() == Qt::Key_Down   ? MoveDown
                                      : e->key() == Qt::Key_Home   ? MoveHome
                                      : e->key() == Qt::Key_End    ? MoveEnd
                                      : e->key() == Qt::Key_PageUp ? MovePageUp
                                                                   : MovePageDown;
            // moveCursor works out the target index without moving to it, which leaves the change
            // to Select and its question to the parent.
            const QModelIndex target = moveCursor(move, e->modifiers());
            if (QTreeWidgetItem* to = itemFromIndex(target))
                Select(HandleOf(to), TVC_BYKEYBOARD);
            return;
        }
        // Right opens a closed item and on a second press enters its first child. Left mirrors
        // this: it closes an open item first and then climbs to the parent.
        case Qt::Key_Right:
            if (item && HasChildrenFlag(item) && !item->isExpanded())
                Expand(selected_, TVE_EXPAND, true);
            else if (item && item->isExpanded() && item->childCount() > 0)
                Select(HandleOf(item->child(0)), TVC_BYKEYBOARD);
            return;
        case Qt::Key_Left:
            if (item && item->isExpanded())
                Expand(selected_, TVE_COLLAPSE, true);
            else if (item && item->parent())
                Select(HandleOf(item->parent()), TVC_BYKEYBOARD);
            return;
        case Qt::Key_Plus:
            if (item)
                Expand(selected_, TVE_EXPAND, true);
            return;
        case Qt::Key_Minus:
            if (item)
                Expand(selected_, TVE_COLLAPSE, true);
            return;
        case Qt::Key_F2:
            if (item && (ControlStyleOf(this) & TVS_EDITLABELS))
                BeginEdit(selected_);
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            Simple(NM_RETURN);
            return;
        default:
            // Ignoring the event lets Qt offer the key to the parent widget.
            e->ignore();
            return;
    }
}

LRESULT TreeWidget::OnControlMessage(CWnd*, UINT message, WPARAM wParam, LPARAM lParam) {
    auto H = [](auto v) { return reinterpret_cast<HTREEITEM>(v); };
    auto R = [](HTREEITEM h) { return reinterpret_cast<LRESULT>(h); };
    switch (message) {
        case TVM_INSERTITEM:
            return lParam ? R(Insert(*reinterpret_cast<const TVINSERTSTRUCT*>(lParam))) : 0;
        case TVM_DELETEITEM:
            return Delete(H(lParam)) ? TRUE : FALSE;
        case TVM_EXPAND:
            return Expand(H(lParam), static_cast<UINT>(wParam), false) ? TRUE : FALSE;
        case TVM_GETITEMRECT: {
            auto* rect = reinterpret_cast<RECT*>(lParam);
            if (!rect)
                return FALSE;
            // The platform passes the item in the rectangle's first bytes.
            HTREEITEM h = nullptr;
            // The handle must be read out before ItemRect writes to the same memory. If ItemRect
            // fails, the rectangle still holds the handle's bytes.
            std::memcpy(&h, rect, sizeof h);
            return ItemRect(h, wParam != 0, *rect) ? TRUE : FALSE;
        }
        case TVM_GETCOUNT:
            // Counts the items at all levels, including those in collapsed branches.
            return static_cast<LRESULT>(items_.size());
        case TVM_GETINDENT:
            return indentation();
        case TVM_SETINDENT:
            setIndentation(static_cast<int>(wParam));
            return 0;
        case TVM_GETVISIBLECOUNT: {
            // An empty tree has no row to measure and Qt answers -1, so max keeps the divisor at 1
            // or more. A viewport 200 high with rows of 18 gives 11.
            const int row = std::max(1, sizeHintForRow(0));
            return viewport()->height() / row;
        }
        case TVM_GETNEXTITEM: {
            const HTREEITEM h = H(lParam);
            QTreeWidgetItem* item = ItemOf(h);
            // These codes work without a known item in lParam; the second switch needs one, which
            // is why the null test stands between them.
            switch (wParam) {
                case TVGN_ROOT:
                    return R(HandleOf(topLevelItem(0)));
                case TVGN_CARET:
                    return R(selected_);
                case TVGN_DROPHILITE:
                    return R(dropTarget_);
                case TVGN_FIRSTVISIBLE:
                    return R(HandleOf(itemAt(QPoint(1, 1))));
                case TVGN_CHILD: {
                    QTreeWidgetItem* container = (!h || h == TVI_ROOT) ? invisibleRootItem() : item;
                    return container && container->childCount() > 0 ? R(HandleOf(container->child(0))) : 0;
                }
                default:
                    break;
            }
            if (!item)
                return 0;
            QTreeWidgetItem* container = item->parent() ? item->parent() : invisibleRootItem();
            const int at = container->indexOfChild(item);
            switch (wParam) {
                case TVGN_NEXT:
                    return at + 1 < container->childCount() ? R(HandleOf(container->child(at + 1))) : 0;
                case TVGN_PREVIOUS:
                    return at > 0 ? R(HandleOf(container->child(at - 1))) : 0;
                case TVGN_PARENT:
                    return R(HandleOf(item->parent()));
                case TVGN_NEXTVISIBLE:
                    // Qt's itemBelow and itemAbove follow the displayed rows, so an item in a
                    // collapsed branch is given no visible neighbour.
                    return IsShown(item) ? R(HandleOf(itemBelow(item))) : 0;
                case TVGN_PREVIOUSVISIBLE:
                    return IsShown(item) ? R(HandleOf(itemAbove(item))) : 0;
                default:
                    return 0;
            }
        }
        case TVM_SELECTITEM:
            if (wParam == TVGN_CARET)
                return Select(H(lParam), TVC_UNKNOWN) ? TRUE : FALSE;
            if (wParam == TVGN_DROPHILITE) {
                // An unknown handle fails and keeps the present mark, while null is accepted and
                // takes the mark away.
                if (lParam && !ItemOf(H(lParam)))
                    return FALSE;
                SetDropTarget(H(lParam));
                return TRUE;
            }
            if (wParam == TVGN_FIRSTVISIBLE) {
                QTreeWidgetItem* item = ItemOf(H(lParam));
                if (!item)
                    return FALSE;
                scrollToItem(item, QAbstractItemView::PositionAtTop);
                return TRUE;
            }
            return FALSE;
        case TVM_GETITEM: {
            auto* tv = reinterpret_cast<TVITEM*>(lParam);
            QTreeWidgetItem* item = tv ? ItemOf(tv->hItem) : nullptr;
            if (!item)
                return FALSE;
            TVITEM full;
            Fill(item, full);
            if (tv->mask & TVIF_PARAM)
                tv->lParam = full.lParam;
            // A stateMask of 0 is read as a request for the full state, not for none of it.
            if (tv->mask & TVIF_STATE)
                tv->state = full.state & (tv->stateMask ? tv->stateMask : 0xFFFF);
            if (tv->mask & TVIF_CHILDREN)
                tv->cChildren = full.cChildren;
            if (tv->mask & TVIF_IMAGE)
                tv->iImage = full.iImage;
            if (tv->mask & TVIF_SELECTEDIMAGE)
                tv->iSelectedImage = full.iSelectedImage;
            if ((tv->mask & TVIF_TEXT) && tv->pszText && tv->cchTextMax > 0) {
                const std::string text = item->text(0).toStdString();
                // One byte is kept for the terminator: room for 4 turns "Hello" into "Hel".
                // GetItemText relies on this cut when it tests whether its buffer was large
                // enough.
                const std::size_t n = std::min(text.size(), static_cast<std::size_t>(tv->cchTextMax - 1));
                std::memcpy(tv->pszText, text.data(), n);
                tv->pszText[n] = '\0';
            }
            return TRUE;
        }
        case TVM_SETITEM: {
            auto* tv = reinterpret_cast<const TVITEM*>(lParam);
            QTreeWidgetItem* item = tv ? ItemOf(tv->hItem) : nullptr;
            if (!item)
                return FALSE;
            if (tv->mask & TVIF_TEXT)
                item->setText(0, QString::fromUtf8(tv->pszText ? tv->pszText : ""));
            if (tv->mask & TVIF_PARAM)
                item->setData(0, kDataRole, QVariant::fromValue(static_cast<qintptr>(tv->lParam)));
            if (tv->mask & TVIF_CHILDREN)
                SetChildrenFlag(item, tv->cChildren);
            if (tv->mask & TVIF_IMAGE)
                item->setData(0, kImageRole, tv->iImage);
            if (tv->mask & TVIF_SELECTEDIMAGE)
                item->setData(0, kSelectedImageRole, tv->iSelectedImage);
            if (tv->mask & TVIF_STATE)
                SetStoredState(item, tv->state, tv->stateMask);
            return TRUE;
        }
        case TVM_GETITEMSTATE: {
            QTreeWidgetItem* item = ItemOf(H(wParam));
            // An unknown item also gives 0, the same answer as an item with none of the asked
            // bits.
            return item ? static_cast<LRESULT>(StateOf(item) & static_cast<UINT>(lParam)) : 0;
        }
        case TVM_HITTEST: {
            auto* info = reinterpret_cast<TVHITTESTINFO*>(lParam);
            if (!info)
                return 0;
            info->hItem = HitTestAt(QPoint(info->pt.x, info->pt.y), &info->flags);
            return R(info->hItem);
        }
        case TVM_ENSUREVISIBLE:
            return EnsureVisibleItem(H(lParam)) ? TRUE : FALSE;
        case TVM_SORTCHILDREN:
            return SortChildren(H(lParam), nullptr, 0) ? TRUE : FALSE;
        case TVM_SORTCHILDRENCB: {
            auto* sort = reinterpret_cast<const TVSORTCB*>(lParam);
            return sort && SortChildren(sort->hParent, sort->lpfnCompare, sort->lParam) ? TRUE : FALSE;
        }
        case TVM_EDITLABEL:
            return reinterpret_cast<LRESULT>(BeginEdit(H(lParam)));
        case TVM_GETEDITCONTROL:
            return reinterpret_cast<LRESULT>(editor_.get());
        case TVM_ENDEDITLABELNOW:
            return EndEdit(wParam != 0) ? TRUE : FALSE;
        default:
            return 0;
    }
}

}  // namespace

std::vector<WindowClassInfo> TreeClasses() {
    WindowClassInfo tree;
    tree.name = WC_TREEVIEW;
    tree.style = CS_DBLCLKS;
    tree.factory = [](const CREATESTRUCT& cs, QWidget* parent) {
        auto* w = new TreeWidget(parent);
        // The creation style is applied here; later changes arrive through StyleChanged.
        w->Apply(static_cast<DWORD>(cs.style));
        return static_cast<QWidget*>(w);
    };
    tree.objectFactory = [] { return static_cast<CWnd*>(new CTreeCtrl); };
    tree.selfPainting = false;
    return {tree};
}

}  // namespace layer

// ---- CTreeCtrl ----------------------------------------------------------------------------------

namespace {
LPARAM P(HTREEITEM h) {
    return reinterpret_cast<LPARAM>(h);
}
}  // namespace

BOOL CTreeCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create(WC_TREEVIEW, "", style, rect, parent, id);
}

HTREEITEM CTreeCtrl::InsertItem(const TVINSERTSTRUCT* insert) {
    return reinterpret_cast<HTREEITEM>(SendMessage(TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(insert)));
}
HTREEITEM CTreeCtrl::InsertItem(UINT mask, const std::string& text, int image, int selectedImage, UINT state,
                                UINT stateMask, LPARAM data, HTREEITEM parent, HTREEITEM after) {
    // The copy gives the writable, terminated text that the structure needs. Insert makes a
    // QString of it before the call returns, so a local buffer is enough. The mask decides what
    // counts: without TVIF_IMAGE, for example, the image argument is dropped.
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    TVINSERTSTRUCT insert;
    insert.hParent = parent;
    insert.hInsertAfter = after;
    insert.item.mask = mask;
    insert.item.pszText = buffer.data();
    insert.item.iImage = image;
    insert.item.iSelectedImage = selectedImage;
    insert.item.state = state;
    insert.item.stateMask = stateMask;
    insert.item.lParam = data;
    return InsertItem(&insert);
}
HTREEITEM CTreeCtrl::InsertItem(const std::string& text, HTREEITEM parent, HTREEITEM after) {
    return InsertItem(TVIF_TEXT, text, 0, 0, 0, 0, 0, parent, after);
}
HTREEITEM CTreeCtrl::InsertItem(const std::string& text, int image, int selectedImage, HTREEITEM parent,
                                HTREEITEM after) {
    return InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE, text, image, selectedImage, 0, 0, 0,
                      parent, after);
}
BOOL CTreeCtrl::DeleteItem(HTREEITEM item) {
    return static_cast<BOOL>(SendMessage(TVM_DELETEITEM, 0, P(item)));
}
BOOL CTreeCtrl::DeleteAllItems() {
    return DeleteItem(TVI_ROOT);
}
UINT CTreeCtrl::GetCount() const {
    return static_cast<UINT>(const_cast<CTreeCtrl*>(this)->SendMessage(TVM_GETCOUNT));
}
HTREEITEM CTreeCtrl::GetNextItem(HTREEITEM item, UINT code) const {
    return reinterpret_cast<HTREEITEM>(
        const_cast<CTreeCtrl*>(this)->SendMessage(TVM_GETNEXTITEM, code, P(item)));
}
BOOL CTreeCtrl::ItemHasChildren(HTREEITEM item) const {
    TVITEM tv;
    tv.mask = TVIF_CHILDREN | TVIF_HANDLE;
    tv.hItem = item;
    // True also for an item that was declared to have children but has not been filled yet.
    return GetItem(&tv) && tv.cChildren != 0 ? TRUE : FALSE;
}
BOOL CTreeCtrl::SelectItem(HTREEITEM item) {
    return Select(item, TVGN_CARET);
}
BOOL CTreeCtrl::Select(HTREEITEM item, UINT code) {
    return static_cast<BOOL>(SendMessage(TVM_SELECTITEM, code, P(item)));
}
BOOL CTreeCtrl::SelectDropTarget(HTREEITEM item) {
    return Select(item, TVGN_DROPHILITE);
}
BOOL CTreeCtrl::Expand(HTREEITEM item, UINT code) {
    return static_cast<BOOL>(SendMessage(TVM_EXPAND, code, P(item)));
}
BOOL CTreeCtrl::GetItem(TVITEM* item) const {
    return static_cast<BOOL>(
        const_cast<CTreeCtrl*>(this)->SendMessage(TVM_GETITEM, 0, reinterpret_cast<LPARAM>(item)));
}
BOOL CTreeCtrl::SetItem(TVITEM* item) {
    return static_cast<BOOL>(SendMessage(TVM_SETITEM, 0, reinterpret_cast<LPARAM>(item)));
}
std::string CTreeCtrl::GetItemText(HTREEITEM item) const {
    // Tries buffers of 256, 1024, 4096 and so on until the text fits with a byte to spare. A full
    // buffer may hold cut text and looks the same as an exact fit, so a text of 255 bytes also
    // takes a second try. An unknown item returns an empty string.
    for (int size = 256;; size *= 4) {
        std::vector<char> buffer(static_cast<std::size_t>(size), '\0');
        TVITEM tv;
        tv.mask = TVIF_TEXT | TVIF_HANDLE;
        tv.hItem = item;
        tv.pszText = buffer.data();
        tv.cchTextMax = size;
        if (!GetItem(&tv))
            return {};
        const std::size_t n = std::strlen(buffer.data());
        if (n + 1 < static_cast<std::size_t>(size))
            return std::string(buffer.data(), n);
    }
}
BOOL CTreeCtrl::SetItemText(HTREEITEM item, const std::string& text) {
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    TVITEM tv;
    tv.mask = TVIF_TEXT | TVIF_HANDLE;
    tv.hItem = item;
    tv.pszText = buffer.data();
    return SetItem(&tv);
}
DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM item) const {
    TVITEM tv;
    tv.mask = TVIF_PARAM | TVIF_HANDLE;
    tv.hItem = item;
    // A result of 0 can mean stored data of 0 or an unknown item.
    return GetItem(&tv) ? static_cast<DWORD_PTR>(tv.lParam) : 0;
}
BOOL CTreeCtrl::SetItemData(HTREEITEM item, DWORD_PTR data) {
    TVITEM tv;
    tv.mask = TVIF_PARAM | TVIF_HANDLE;
    tv.hItem = item;
    tv.lParam = static_cast<LPARAM>(data);
    return SetItem(&tv);
}
UINT CTreeCtrl::GetItemState(HTREEITEM item, UINT mask) const {
    // This message takes the handle in wParam because lParam carries the mask.
    return static_cast<UINT>(
        const_cast<CTreeCtrl*>(this)->SendMessage(TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), mask));
}
BOOL CTreeCtrl::SetItemState(HTREEITEM item, UINT state, UINT mask) {
    TVITEM tv;
    tv.mask = TVIF_STATE | TVIF_HANDLE;
    tv.hItem = item;
    tv.state = state;
    tv.stateMask = mask;
    return SetItem(&tv);
}
BOOL CTreeCtrl::GetItemImage(HTREEITEM item, int& image, int& selectedImage) const {
    TVITEM tv;
    tv.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_HANDLE;
    tv.hItem = item;
    // On failure both outputs keep the values the caller gave them.
    if (!GetItem(&tv))
        return FALSE;
    image = tv.iImage;
    selectedImage = tv.iSelectedImage;
    return TRUE;
}
BOOL CTreeCtrl::SetItemImage(HTREEITEM item, int image, int selectedImage) {
    TVITEM tv;
    tv.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_HANDLE;
    tv.hItem = item;
    tv.iImage = image;
    tv.iSelectedImage = selectedImage;
    return SetItem(&tv);
}
BOOL CTreeCtrl::GetItemRect(HTREEITEM item, LPRECT rect, BOOL textOnly) const {
    if (!rect)
        return FALSE;
    *rect = RECT{};
    std::memcpy(static_cast<void*>(rect), &item, sizeof item);  // the item travels in the rectangle
    return static_cast<BOOL>(
        const_cast<CTreeCtrl*>(this)->SendMessage(TVM_GETITEMRECT, textOnly, reinterpret_cast<LPARAM>(rect)));
}
HTREEITEM CTreeCtrl::HitTest(POINT point, UINT* flags) const {
    TVHITTESTINFO info;
    info.pt = point;
    const HTREEITEM h = HitTest(&info);
    if (flags)
        *flags = info.flags;
    return h;
}
HTREEITEM CTreeCtrl::HitTest(TVHITTESTINFO* info) const {
    return reinterpret_cast<HTREEITEM>(
        const_cast<CTreeCtrl*>(this)->SendMessage(TVM_HITTEST, 0, reinterpret_cast<LPARAM>(info)));
}
BOOL CTreeCtrl::EnsureVisible(HTREEITEM item) {
    return static_cast<BOOL>(SendMessage(TVM_ENSUREVISIBLE, 0, P(item)));
}
BOOL CTreeCtrl::SortChildren(HTREEITEM item) {
    return static_cast<BOOL>(SendMessage(TVM_SORTCHILDREN, 0, P(item)));
}
BOOL CTreeCtrl::SortChildrenCB(const TVSORTCB* sort) {
    return static_cast<BOOL>(SendMessage(TVM_SORTCHILDRENCB, 0, reinterpret_cast<LPARAM>(sort)));
}
UINT CTreeCtrl::GetIndent() const {
    return static_cast<UINT>(const_cast<CTreeCtrl*>(this)->SendMessage(TVM_GETINDENT));
}
void CTreeCtrl::SetIndent(UINT indent) {
    SendMessage(TVM_SETINDENT, indent);
}
UINT CTreeCtrl::GetVisibleCount() const {
    return static_cast<UINT>(const_cast<CTreeCtrl*>(this)->SendMessage(TVM_GETVISIBLECOUNT));
}
CEdit* CTreeCtrl::EditLabel(HTREEITEM item) {
    // The tree takes the focus first, so an editor that still has it ends its edit through the
    // focus loss. BeginEdit then passes the focus on to the new editor.
    SetFocus();
    return reinterpret_cast<CEdit*>(SendMessage(TVM_EDITLABEL, 0, P(item)));
}
// The editor belongs to the tree and is destroyed soon after the edit ends, so the pointer must be
// neither deleted nor kept. It is null while no label is being edited.
CEdit* CTreeCtrl::GetEditControl() const {
    return reinterpret_cast<CEdit*>(const_cast<CTreeCtrl*>(this)->SendMessage(TVM_GETEDITCONTROL));
}
BOOL CTreeCtrl::EndEditLabelNow(BOOL cancel) {
    return static_cast<BOOL>(SendMessage(TVM_ENDEDITLABELNOW, cancel));
}
