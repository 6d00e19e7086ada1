// CThumbnailView: the selection and its rules for clicks and keys, the rubber band, reordering by dragging,
// rename by a caption click, and the auto-scroll of both tracking states.
#include "controls/ThumbnailView.h"

#include "common/WindowLayout.h"
#include "platform/window/Monitors.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Turns mouse, key and timer messages into changes of one ordered list of selected indices, whose
// front is the anchor of ranges and whose back is the current item. A press can start a rubber
// band, a reorder or a pending OLE drag; moves carry it on, and the release, Esc or the loss of
// the capture ends the two tracked ones. Hit tests and drop positions use content coordinates,
// client plus scroll offset, so the press point stays on its item while the timer scrolls. The
// basic add, remove and clear operations neither redraw nor notify; that is left to their callers.
bool KeyHeld(int vk) {
    // The high bit marks a key that is down and makes the value negative; the toggle bit in the
    // low end does not affect the sign.
    return GetKeyState(vk) < 0;
}

}  // namespace

// ---- Selection operations ------------------------------------------------------------------------------

int CThumbnailView::GetFirstSelected() const {
    // The first picked item, not the lowest index: after picking 7 and then 2 this gives 7. -1
    // stands for an empty selection.
    return selection.empty() ? -1 : selection.front();
}

int CThumbnailView::GetSelectedCount() const {
    return static_cast<int>(selection.size());
}

// Replaces what out held and keeps the order of picking; GetSortedSelection gives list order
// instead.
int CThumbnailView::GetSelection(std::vector<int>& out) const {
    out = selection;
    return static_cast<int>(out.size());
}

int CThumbnailView::GetSortedSelection(std::vector<int>& out) const {
    out = selection;
    std::sort(out.begin(), out.end());
    return static_cast<int>(out.size());
}

// The indices as they stood just before the last drop was handed to the model. MoveSelectionUp and
// MoveSelectionDown do not update them.
int CThumbnailView::GetLastMovedItems(std::vector<int>& out) const {
    out = lastMoved;
    std::sort(out.begin(), out.end());
    return static_cast<int>(out.size());
}

bool CThumbnailView::IsSelected(int index) const {
    return std::find(selection.begin(), selection.end(), index) != selection.end();
}

// Keeps the list free of duplicates and of indices outside the model; a bad index is ignored
// without a sign. The new item goes to the back and so becomes the current one.
void CThumbnailView::AddToSelection(int index) {
    if (!model || index < 0 || index >= ItemCount() || IsSelected(index))
        return;
    selection.push_back(index);
}

// Switching an item off leaves the order of the others as it was; switching it on puts it at the
// back, where SelectStep and the arrow keys go on from.
bool CThumbnailView::ToggleSelection(int index) {
    if (IsSelected(index)) {
        RemoveFromSelection(index);
        return false;
    }
    AddToSelection(index);
    return true;
}

// An index that is not selected changes nothing. If the front goes, the next item in picking order
// becomes the anchor.
void CThumbnailView::RemoveFromSelection(int index) {
    selection.erase(std::remove(selection.begin(), selection.end(), index), selection.end());
}

void CThumbnailView::ClearSelection() {
    selection.clear();
}

// An index outside the list, such as -1, leaves the selection empty.
void CThumbnailView::SelectOnly(int index) {
    selection.clear();
    if (index >= 0 && index < ItemCount())
        selection.push_back(index);
}

// Replaces everything but the anchor with the items between it and index. With 5 in front, index 8
// gives 5, 6, 7, 8 and index 3 gives 5, 3, 4, so a further range still starts at 5.
void CThumbnailView::SelectRangeTo(int index) {
    if (selection.empty()) {
        AddToSelection(index);
        return;
    }
    // Copied out first, because the assign replaces the list it comes from.
    const int anchor = selection.front();
    selection.assign(1, anchor);
    if (index < anchor) {
        for (int i = index; i < anchor; ++i)
            AddToSelection(i);
    } else {
        for (int i = anchor + 1; i <= index; ++i)
            AddToSelection(i);
    }
}

// Selects the item before (step -1) or after (step 1) the last selected one, round the list; the first item
// when nothing is selected.
bool CThumbnailView::SelectStep(int step) {
    const int count = ItemCount();
    if (count == 0)
        return false;
    if (selection.empty()) {
        selection.assign(1, 0);
        EnsureVisible(0, false);
        Redraw();
        Notify(kSelectionChanged);
        return true;
    }
    // With a single item the step lands on the same one again; the comparison then suppresses the
    // redraw and the notification, though the result is still true.
    const std::vector<int> before = selection;
    // Adding count keeps the sum from going negative: with 5 items, a step of -1 from item 0 gives
    // (0 + 5 - 1) % 5 = 4.
    const int next = (selection.back() + count + step) % count;
    selection.assign(1, next);
    EnsureVisible(next, false);
    if (selection != before) {
        Redraw();
        Notify(kSelectionChanged);
    }
    return true;
}

bool CThumbnailView::SelectPrevious() {
    return SelectStep(-1);
}

bool CThumbnailView::SelectNext() {
    return SelectStep(1);
}

// Hands the selection to the model and redraws only if it reports a move. No notification is sent,
// so the return value is how the caller learns of it.
bool CThumbnailView::MoveSelectionUp() {
    if (selection.empty() || !model || !model->MoveItemsUp(selection))
        return false;
    Redraw();
    return true;
}

bool CThumbnailView::MoveSelectionDown() {
    if (selection.empty() || !model || !model->MoveItemsDown(selection))
        return false;
    Redraw();
    return true;
}

// Indices are positions, so after a removal the old ones could name other items or lie past the
// end. The selection is emptied without a notification.
void CThumbnailView::OnItemsRemoved() {
    ClearSelection();
    UpdateScrollBars();
}

// Also takes the scroll position back to the top left corner, which OnItemsRemoved leaves alone.
void CThumbnailView::ResetView() {
    scrollX = 0;
    scrollY = 0;
    ClearSelection();
    UpdateScrollBars();
}

// ---- Gaps, rectangles and drop positions -----------------------------------------------------------------

POINT CThumbnailView::GetGapCoordinates(int x, int y) const {
    // Numbers a position along one axis: 2k is the gap before cell k, 2k + 1 its interior. The
    // outer tenth of a cell on either side counts as gap. With pitch 110, margin 10 and cell 100
    // the interior is offsets 20 to 99: 130 gives 3, inside cell 1, and 215 gives 4, the gap
    // before cell 2.
    const auto along = [](int v, int pitch, int margin, int cell) {
        // A position left of or above the content counts as the first gap, and the division and
        // remainder stay non-negative.
        v = std::max(0, v);
        int g = 2 * (v / pitch);
        const int rem = v % pitch;
        if (rem >= margin + cell / 10) {
            g += 1;
            if (rem >= margin + cell - cell / 10)
                g += 1;
        }
        return g;
    };
    return POINT{along(x, GetPitchX(), marginX, cellWidth), along(y, GetPitchY(), marginY, cellHeight)};
}

// Collects the items row by row, starting at the left top corner of rect; a rectangle with swapped
// edges is walked backwards.
int CThumbnailView::SelectCellsInRect(const RECT& rect, std::vector<int>& out) const {
    const POINT lt = GetGapCoordinates(rect.left, rect.top);
    const POINT rb = GetGapCoordinates(rect.right, rect.bottom);
    // The cells a gap range covers: from the first cell whose interior it enters to the last one.
    const auto span = [](int from, int to, int& first, int& last, int& step) {
        // Gaps 3 to 8 give cells 1 to 3. The reverse, 8 to 3, gives first 3, last 1 and step -1.
        if (from <= to) {
            first = from / 2;
            last = (to + 1) / 2 - 1;
            step = 1;
        } else {
            first = (from + 1) / 2 - 1;
            last = to / 2;
            step = -1;
        }
    };
    int c0, c1, cs, r0, r1, rs;
    span(lt.x, rb.x, c0, c1, cs);
    span(lt.y, rb.y, r0, r1, rs);
    out.clear();
    // Both ends in the same gap cover no cell: 2 to 2 gives first 1 and last 0. This must be
    // caught here, because the loops below stop only on meeting the last cell exactly.
    if ((c1 - c0) * cs < 0 || (r1 - r0) * rs < 0)
        return 0;
    for (int r = r0;; r += rs) {
        for (int c = c0;; c += cs) {
            // Places without an item, such as the unfilled end of the last row, are passed over.
            const int index = IndexAt(c, r);
            if (index != -1)
                out.push_back(index);
            if (c == c1)
                break;
        }
        if (r == r1)
            break;
    }
    return static_cast<int>(out.size());
}

// Gives the index to insert before, up to count for the end, and the cell where the marker
// belongs. On -1 both column and row are -1 too, which OnMouseMove relies on.
int CThumbnailView::GetDropPosition(int x, int y, int& column, int& row) const {
    column = -1;
    row = -1;
    // With every item selected there is nothing left to move the selection past.
    const int count = ItemCount();
    if (!model || count == 0 || selection.empty() || static_cast<int>(selection.size()) >= count)
        return -1;
    POINT g = GetGapCoordinates(x, y);
    // A pointer beyond the last column counts as just after it, with the parity of the gap number
    // kept. With 4 columns, 12 becomes 8, so c is 4 and in row 1 the index is 4 * 1 + 4 = 8, the
    // place after that row's last item.
    if (!horizontal)
        g.x = std::min<int>(g.x, 2 * columns + g.x % 2);
    else
        g.y = std::min<int>(g.y, 2 * rows + g.y % 2);
    int c = g.x / 2;
    int r = g.y / 2;
    // Items run along the rows normally, and down the columns when the view is horizontal.
    int index = !horizontal ? columns * r + c : rows * c + r;
    // Anywhere past the end means the end itself, with the marker right after the last item: below
    // it in a single column, otherwise in the next column.
    if (index > count) {
        index = count;
        c = GetColumnOf(count - 1);
        r = GetRowOf(count - 1);
        if (!horizontal && columns == 1)
            r += 1;
        else
            c += 1;
    }
    // In a grid, a pointer between two rows names no place in either, so no drop is offered there
    // except at the end of the list.
    if ((horizontal || columns > 1) && index < count && g.y % 2 == 0)
        return -1;
    std::vector<int> sorted = selection;
    std::sort(sorted.begin(), sorted.end());
    // Finds the unbroken run that starts at the lowest selected index. With 3, 4, 5 selected,
    // dropping at 3 to 6 would leave them where they are, so those positions are refused.
    const int first = sorted.front();
    int runEnd = first;
    for (std::size_t i = 1; i < sorted.size() && sorted[i] == runEnd + 1; ++i)
        runEnd = sorted[i];
    if (index >= first && index <= runEnd + 1)
        return -1;
    column = c;
    row = r;
    return index;
}

// Takes content coordinates. The indices are saved before the model moves anything, since
// GetLastMovedItems reports the positions the items came from.
bool CThumbnailView::DropReorder(POINT p) {
    int column, row;
    const int index = GetDropPosition(p.x, p.y, column, row);
    if (index == -1 || !model)
        return false;
    lastMoved = selection;
    return model->MoveItemsTo(selection, index);
}

// ---- Tracking
// ----------------------------------------------------------------------------------------------

void CThumbnailView::BeginRubberBand() {
    rubberBand = true;
    // Each update with Ctrl or Shift starts again from this copy, and a cancel puts it back.
    // pressPoint must already be set.
    savedSelection = selection;
    rubberCorner = pressPoint;
    SetTimer(kTrackTimer, kTrackPeriod);
    SetCapture();
}

// Recomputes the selection from the whole band at each call but sends no notification; the release
// sends one for the finished band.
void CThumbnailView::UpdateRubberBand(int x, int y) {
    if (!rubberBand)
        return;
    // The band ends at the client edge even when the captured pointer is outside. The inner max
    // keeps the upper bound from falling below 0 in an empty client area, which std::clamp does
    // not allow.
    x = std::clamp(x, 0, std::max(0, ClientWidth() - 1));
    y = std::clamp(y, 0, std::max(0, ClientHeight() - 1));
    rubberCorner = POINT{x + scrollX, y + scrollY};
    const RECT band = NormalizeRect(pressPoint.x, pressPoint.y, rubberCorner.x, rubberCorner.y);
    std::vector<int> items;
    SelectCellsInRect(band, items);
    // The keys are read at each update, so pressing or releasing one changes the mode in mid-band.
    // Toggling starts from the saved selection, or an item would flip again with each move: saved
    // 2, 4 and a band over 4, 5 give 2, 5.
    if (KeyHeld(VK_CONTROL)) {
        selection = savedSelection;
        for (int index : items)
            ToggleSelection(index);
    } else if (KeyHeld(VK_SHIFT)) {
        selection = savedSelection;
        for (int index : items)
            AddToSelection(index);
    } else {
        selection = items;
    }
    Redraw();
}

// Clears the tracking state before the capture goes, so that the capture's loss does not cancel it again.
void CThumbnailView::EndTracking() {
    reorderTracking = false;
    rubberBand = false;
    // The timer belongs to the window, so it can be stopped only while the window exists.
    if (m_hWnd)
        KillTimer(kTrackTimer);
    if (GetCapture() == this)
        ReleaseCapture();
}

// Needs no notification, as none was sent while the band was changing the selection.
void CThumbnailView::CancelRubberBand() {
    EndTracking();
    selection = savedSelection;
    Redraw();
}

// No marker is known yet, and movedSincePress starts false so that a plain click does not end in a
// drop.
void CThumbnailView::BeginReorderTracking() {
    markerColumn = -1;
    markerRow = -1;
    reorderTracking = true;
    movedSincePress = false;
    SetTimer(kTrackTimer, kTrackPeriod);
    SetCapture();
}

// Nothing has to be put back: the model is not touched before the release.
void CThumbnailView::CancelReorderTracking() {
    EndTracking();
    Redraw();
}

void CThumbnailView::OnCaptureChanged(CWnd* window) {
    CWnd::OnCaptureChanged(window);
    // The capture passing from this view to itself is no loss, and the tracking goes on.
    if (window == this)
        return;
    // Another window took the pointer: the band or the reorder ends as with Esc.
    if (reorderTracking)
        CancelReorderTracking();
    else if (rubberBand)
        CancelRubberBand();
}

// ---- Mouse -----------------------------------------------------------------------------------------------

void CThumbnailView::OnLButtonDown(UINT flags, CPoint point) {
    SetFocus();
    // Kept twice: in content coordinates for hit tests and tracking, and in client pixels for the
    // OLE drag distance, which scrolling must not affect.
    pressPoint = POINT{point.x + scrollX, point.y + scrollY};
    pressClient = point;
    oleDragPending = false;
    // -1 unless exactly one item is selected. A miss is -1 as well, so in single selection a click
    // beside the items with nothing selected counts as no change.
    const int single = selection.size() == 1 ? selection.front() : -1;
    const int hit = HitTest(pressPoint.x, pressPoint.y);
    const int caption = HitTestCaption(pressPoint.x, pressPoint.y);
    const bool ctrl = (flags & MK_CONTROL) || KeyHeld(VK_CONTROL);
    const bool shift = (flags & MK_SHIFT) || KeyHeld(VK_SHIFT);
    const bool oleDrag = oleEnabled && (allowCopy || allowMove);

    // A plain press on an item already selected goes to the other branch and keeps the selection,
    // so that a group can be dragged. A miss is never selected and so comes in here.
    if (ctrl || shift || !IsSelected(hit)) {
        if (singleSelect) {
            if (hit != single) {
                selection.clear();
                if (hit != -1) {
                    selection.push_back(hit);
                    EnsureVisible(hit, false);
                    if (dragEnabled)
                        BeginReorderTracking();
                }
                Redraw();
                Notify(kSelectionChanged);
            }
        } else if (hit == -1) {
            // The selection stays as it is until the first move or the release computes it from
            // the band.
            BeginRubberBand();
        } else {
            const std::vector<int> before = selection;
            if (ctrl && shift) {
                // Both keys together change nothing.
            } else if (ctrl) {
                ToggleSelection(hit);
            } else if (shift) {
                SelectRangeTo(hit);
            } else {
                selection.assign(1, hit);
                if (dragEnabled) {
                    // An OLE drag is only armed here and waits for the pointer to travel far
                    // enough; a reorder takes the capture at once.
                    if (oleDrag) {
                        Redraw();
                        oleDragPending = true;
                    } else {
                        BeginReorderTracking();
                    }
                }
            }
            EnsureVisible(hit, false);
            if (selection != before) {
                Redraw();
                Notify(kSelectionChanged);
            }
        }
    } else {
        // The cursor is read afresh to see whether it has already left the press point. Rename
        // needs a still pointer on the caption of the sole selected item, and a listener to ask;
        // otherwise the press may begin a drag.
        POINT cursor{};
        GetCursorPos(&cursor);
        ScreenToClient(&cursor);
        const bool still = cursor.x == point.x && cursor.y == point.y;
        if (listener && caption == hit && selection.size() == 1 && still) {
            Notify(kRenameRequested);
        } else if (dragEnabled) {
            if (oleDrag)
                oleDragPending = true;
            else
                BeginReorderTracking();
        }
    }
    CWnd::OnLButtonDown(flags, point);
}

void CThumbnailView::OnLButtonUp(UINT flags, CPoint point) {
    // A click without a drag keeps the selection the press left, a selected group included.
    oleDragPending = false;
    if (reorderTracking) {
        // Ended before the drop and the notification, so the capture and the timer are already
        // gone when the listener runs.
        EndTracking();
        const POINT p{point.x + scrollX, point.y + scrollY};
        // The scroll offset is part of p, so auto-scrolling under a resting pointer also counts as
        // movement.
        if (p.x != pressPoint.x || p.y != pressPoint.y)
            movedSincePress = true;
        // The order matters: a click without movement never reaches DropReorder.
        const bool dropped = movedSincePress && dragEnabled && DropReorder(p);
        markerColumn = -1;
        markerRow = -1;
        Redraw();
        if (dropped)
            Notify(kItemsMoved);
    } else if (!singleSelect && rubberBand) {
        // A last update brings the band to the release point before its selection is reported.
        UpdateRubberBand(point.x, point.y);
        EndTracking();
        Redraw();
        Notify(kSelectionChanged);
    }
    CWnd::OnLButtonUp(flags, point);
}

void CThumbnailView::OnMouseMove(UINT flags, CPoint point) {
    if (oleDragPending) {
        // No capture is held while the drag is pending, so the button may have been released
        // elsewhere; then the drag is dropped. Otherwise it starts beyond half the system
        // distance: with a width of 4, at 3 pixels but not at 2.
        if (!(flags & MK_LBUTTON)) {
            oleDragPending = false;
        } else if (std::abs(point.x - pressClient.x) > GetSystemMetrics(SM_CXDRAG) / 2 ||
                   std::abs(point.y - pressClient.y) > GetSystemMetrics(SM_CYDRAG) / 2) {
            // The drag runs here until the drop or the cancel.
            oleDragPending = false;
            BeginOleDrag();
        }
    } else if (reorderTracking) {
        const POINT p{point.x + scrollX, point.y + scrollY};
        if (p.x != pressPoint.x || p.y != pressPoint.y)
            movedSincePress = true;
        int column, row;
        // Only the marker cell matters here, so the returned index is ignored, and a redraw is
        // made only when the cell changes.
        GetDropPosition(p.x, p.y, column, row);
        if (column != markerColumn || row != markerRow) {
            markerColumn = column;
            markerRow = row;
            Redraw();
        }
    } else if (rubberBand) {
        UpdateRubberBand(point.x, point.y);
    }
    CWnd::OnMouseMove(flags, point);
}

void CThumbnailView::OnRButtonUp(UINT flags, CPoint point) {
    SetFocus();
    // Ignored while a modifier key or another mouse button is down.
    if (model && flags == 0) {
        const int hit = HitTest(point.x + scrollX, point.y + scrollY);
        if (hit != -1) {
            // A right click outside the selection selects that item alone; one inside keeps the
            // group for the menu.
            if (!IsSelected(hit)) {
                selection.assign(1, hit);
                Redraw();
                Notify(kSelectionChanged);
            }
            if (contextMenuEnabled && !selection.empty()) {
                // A copy, so the menu acts on these items even if the selection changes while it
                // is open.
                const std::vector<int> indices = selection;
                ShowContextMenu(indices, hit, nullptr);
            }
        }
    }
    CWnd::OnRButtonUp(flags, point);
}

void CThumbnailView::OnLButtonDblClk(UINT flags, CPoint point) {
    Notify(kItemDoubleClicked);
    CWnd::OnLButtonDblClk(flags, point);
}

void CThumbnailView::OnTimer(UINT_PTR id) {
    if (reorderTracking || rubberBand) {
        const int w = ClientWidth();
        const int h = ClientHeight();
        POINT p{};
        GetCursorPos(&p);
        ScreenToClient(&p);
        const int oldX = scrollX;
        const int oldY = scrollY;
        // The further the pointer is outside, the faster it scrolls: each tick adds the distance.
        // With client width 400, content 1000, offset 590 and the pointer at 425, 615 is cut to
        // the limit of 600.
        if (p.x < 0)
            scrollX = std::max(0, scrollX + p.x);
        else if (p.x > w && w < GetContentWidth())
            scrollX = std::min(GetContentWidth() - w, scrollX + p.x - w);
        if (p.y < 0)
            scrollY = std::max(0, scrollY + p.y);
        else if (p.y > h && h < GetContentHeight())
            scrollY = std::min(GetContentHeight() - h, scrollY + p.y - h);
        if (scrollX != oldX || scrollY != oldY)
            Redraw();
        return;
    }
    CWnd::OnTimer(id);
}

// ---- Keys ------------------------------------------------------------------------------------------------

void CThumbnailView::OnKeyDown(UINT vk, UINT repeat, UINT flags) {
    const int count = ItemCount();
    if (vk == VK_ESCAPE) {
        if (reorderTracking)
            CancelReorderTracking();
        else if (rubberBand)
            CancelRubberBand();
    } else if (count > 0 && vk == 'A' && KeyHeld(VK_CONTROL)) {
        std::vector<int> all(count);
        for (int i = 0; i < count; ++i)
            all[i] = i;
        // Compared in order, so a full selection picked in another order is replaced as well,
        // making item 0 the anchor and the last item the current one.
        if (all != selection) {
            selection = std::move(all);
            Redraw();
            Notify(kSelectionChanged);
        }
    } else if (count > 0 && (vk == VK_LEFT || vk == VK_UP || vk == VK_RIGHT || vk == VK_DOWN ||
                             vk == VK_PRIOR || vk == VK_NEXT || vk == VK_HOME || vk == VK_END)) {
        // With nothing selected, any of these keys just selects the first item.
        if (selection.empty()) {
            selection.assign(1, 0);
            EnsureVisible(0, false);
            Redraw();
            Notify(kSelectionChanged);
        } else {
            const std::vector<int> before = selection;
            // The keys move from the back of the list, while a Shift range is measured from the
            // front.
            const int anchor = selection.front();
            const int current = selection.back();
            int c = GetColumnOf(current);
            int r = GetRowOf(current);
            const bool across = horizontal != 0;
            const auto toItem = [&](int index) {
                c = GetColumnOf(index);
                r = GetRowOf(index);
            };
            switch (vk) {
                case VK_LEFT:
                    // At the start of a row Left goes to the end of the row above: with 4 columns,
                    // item 8 leads to 7.
                    if (!across && c == 0 && r > 0) {
                        r -= 1;
                        c = columns - 1;
                    } else {
                        c = std::max(c - 1, 0);
                    }
                    break;
                case VK_RIGHT:
                    if (across) {
                        // May step past the last column; the lookup after the switch catches that.
                        c += 1;
                    } else if (c == columns - 1) {
                        r += 1;
                        c = 0;
                    } else {
                        c = std::min(c + 1, columns - 1);
                    }
                    break;
                case VK_UP:
                    r = std::max(r - 1, 0);
                    break;
                case VK_DOWN:
                    // Only the horizontal layout is limited to its last row here. Otherwise the
                    // row may run past the list, which is caught below.
                    r = across ? std::min(r + 1, rows - 1) : r + 1;
                    break;
                case VK_PRIOR:
                    if (across)
                        c = std::max(c - columns, 0);
                    else
                        r = std::max(r - rows, 0);
                    break;
                case VK_NEXT:
                    if (across)
                        c += columns;
                    else
                        r += rows;
                    // A page that would overshoot goes to the last item, unlike the arrow keys,
                    // which then stay put.
                    if (IndexAt(c, r) == -1)
                        toItem(count - 1);
                    break;
                case VK_HOME:
                    toItem(0);
                    break;
                case VK_END:
                    toItem(count - 1);
                    break;
                default:
                    break;
            }
            // A place without an item keeps the current one: with 10 items in 4 columns, Down from
            // 7 aims at 11 and stays on 7.
            int target = IndexAt(c, r);
            if (target == -1)
                target = current;
            selection.clear();
            if (!singleSelect && KeyHeld(VK_SHIFT)) {
                // Walks from the anchor to the target, so the anchor stays in front and the target
                // ends at the back for the next key: anchor 5 and target 3 give 5, 4, 3.
                const int step = target >= anchor ? 1 : -1;
                for (int i = anchor;; i += step) {
                    selection.push_back(i);
                    if (i == target)
                        break;
                }
            } else {
                selection.push_back(target);
            }
            EnsureVisible(target, false);
            if (selection != before) {
                Redraw();
                Notify(kSelectionChanged);
            }
        }
    }
    CWnd::OnKeyDown(vk, repeat, flags);
}
