// CFrameStripModel: selection, drag drops, moves, the rubber band and the scroll offsets of the strip.
#include "gif/FrameStripModel.h"

#include <algorithm>

#include "platform/window/Messages.h"

// Keeps the strip's selection as frame indices in the order they were picked, and turns clicks,
// bands, drags and moves into new selections or frame orders. Additions pass through
// AddToSelection, or are built in range by Insert and the moves, so no index repeats. The moves,
// Insert and TakeSelectedForDeletion update only the count and selection kept here; the caller
// must apply the same change to its own frames. Pixel positions become columns through
// FrameStripGeometry, and the framescroll functions compute offsets from their arguments alone.
int FrameStripGeometry::HalfColumn(int x) const {
    if (x < 0)
        x = 0;
    const int column = x / CellWidth();
    const int within = x % CellWidth();
    // With 96-pixel thumbnails a cell is 104 wide and a tenth is 9, so offsets 0 to 12 give 2c, 13
    // to 90 give 2c + 1 and 91 to 103 give 2c + 2. The last value equals the first one of the next
    // column, so the gap between two thumbnails is one half-column.
    if (within < kMargin + thumbWidth / 10)
        return 2 * column;
    if (within < thumbWidth + kMargin - thumbWidth / 10)
        return 2 * column + 1;
    return 2 * column + 2;
}

bool FrameStripGeometry::OnDelayIcon(int x, int y) const {
    // A negative x would give a negative remainder, which belongs to no column.
    if (x < 0)
        return false;
    const int within = x % CellWidth();
    return within >= kMargin && within < kMargin + 12 && y >= IconTop() && y < IconTop() + 12;
}

void CFrameStripModel::SetCount(int frames) {
    // The new count must be stored before the erase, because the lambda compares against it.
    count = std::max(0, frames);
    std::erase_if(selection, [&](int i) { return i >= count; });
}

std::vector<int> CFrameStripModel::GetSortedSelection() const {
    std::vector<int> sorted = selection;
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

void CFrameStripModel::SetSelection(std::vector<int> indices) {
    selection.clear();
    for (int i : indices)
        AddToSelection(i);
}

bool CFrameStripModel::IsSelected(int index) const {
    return std::find(selection.begin(), selection.end(), index) != selection.end();
}

// Ignoring repeats and foreign indices here is what lets SelectAll compare sizes and
// TakeSelectedForDeletion subtract the selection's size from the count.
void CFrameStripModel::AddToSelection(int index) {
    if (index >= 0 && index < count && !IsSelected(index))
        selection.push_back(index);
}

void CFrameStripModel::Deselect(int index) {
    std::erase(selection, index);
}

void CFrameStripModel::ToggleSelection(int index) {
    if (IsSelected(index))
        Deselect(index);
    else
        AddToSelection(index);
}

void CFrameStripModel::SelectOnly(int index) {
    selection.clear();
    AddToSelection(index);
}

// The anchor stays at the front, so repeated Shift clicks pivot on the same frame. With {4, 1}
// selected, index 2 gives {4, 3, 2}: frame 1 is dropped and the rest run outwards from the anchor.
void CFrameStripModel::SelectRange(int index) {
    if (index < 0 || index >= count)
        return;
    if (selection.empty()) {
        AddToSelection(index);
        return;
    }
    const int anchor = selection.front();
    selection.assign(1, anchor);
    const int step = index < anchor ? -1 : 1;
    for (int i = anchor; i != index;) {
        i += step;
        AddToSelection(i);
    }
}

bool CFrameStripModel::SelectPrevious() {
    if (count == 0)
        return false;
    // Adding count before the remainder wraps frame 0 to the last one: with 5 frames, (0 - 1 + 5)
    // % 5 is 4. With nothing selected both arrow directions start at frame 0.
    const int next = selection.empty() ? 0 : (selection.front() - 1 + count) % count;
    // Must be worked out before SelectOnly replaces the selection. It is true only when a lone
    // frame wraps onto itself; collapsing several selected frames to one counts as a change.
    const bool same = selection.size() == 1 && selection.front() == next;
    SelectOnly(next);
    return !same;
}

bool CFrameStripModel::SelectNext() {
    if (count == 0)
        return false;
    const int next = selection.empty() ? 0 : (selection.front() + 1) % count;
    const bool same = selection.size() == 1 && selection.front() == next;
    SelectOnly(next);
    return !same;
}

bool CFrameStripModel::SelectFirst() {
    if (count == 0 || (selection.size() == 1 && selection.front() == 0))
        return false;
    SelectOnly(0);
    return true;
}

bool CFrameStripModel::SelectLast() {
    if (count == 0 || (selection.size() == 1 && selection.front() == count - 1))
        return false;
    SelectOnly(count - 1);
    return true;
}

bool CFrameStripModel::SelectAll() {
    if (count == 0 || static_cast<int>(selection.size()) == count)
        return false;
    // Frames already selected keep their places, so the first selected frame remains the anchor.
    for (int i = 0; i < count; ++i)
        AddToSelection(i);
    return true;
}

// The whole selection moves or none of it does: a selected frame 0 blocks the others too. The
// empty test must come first, since min_element would return end() there.
bool CFrameStripModel::CanMoveLeft() const {
    return !selection.empty() && *std::min_element(selection.begin(), selection.end()) > 0;
}

bool CFrameStripModel::CanMoveRight() const {
    return !selection.empty() && *std::max_element(selection.begin(), selection.end()) < count - 1;
}

int CFrameStripModel::GetDropIndex(int contentX, const FrameStripGeometry& geometry) const {
    // The column is the frame under the cursor, and the drop goes before it; anything past the
    // last frame clamps to count, the end of the strip.
    const int column = std::clamp(std::max(0, contentX) / geometry.CellWidth(), 0, count);
    const std::vector<int> sorted = GetSortedSelection();
    if (sorted.empty())
        return column;
    const int lo = sorted.front();
    // Finds the end of the unbroken run that starts at the lowest selected frame. With {2, 3, 7}
    // the run is 2 to 3, so columns 2, 3 and 4 give -1.
    int hi = lo;
    for (std::size_t i = 1; i < sorted.size() && sorted[i] == hi + 1; ++i)
        hi = sorted[i];
    return lo <= column && column <= hi + 1 ? -1 : column;
}

std::vector<int> CFrameStripModel::MoveSelectionTo(int dropIndex) {
    const int selected = static_cast<int>(selection.size());
    if (dropIndex < 0 || dropIndex > count || selected == 0 || selected >= count)
        return {};
    const std::vector<int> sorted = GetSortedSelection();
    // Taking out the selected frames shifts the drop point left by the number that stood before
    // it. With 5 frames, {1, 3} selected and drop index 4, two lie below, the rest is 0, 2, 4 and
    // start is 2, giving 0, 2, 1, 3, 4.
    const int below =
        static_cast<int>(std::count_if(sorted.begin(), sorted.end(), [&](int i) { return i < dropIndex; }));
    std::vector<int> order;
    for (int i = 0; i < count; ++i)
        if (!std::binary_search(sorted.begin(), sorted.end(), i))
            order.push_back(i);
    const int start = dropIndex - below;
    order.insert(order.begin() + start, sorted.begin(), sorted.end());
    // The moved frames now stand side by side, and the selection is rebuilt from left to right, so
    // the leftmost becomes the first selected.
    selection.clear();
    for (int k = 0; k < selected; ++k)
        selection.push_back(start + k);
    return order;
}

std::vector<int> CFrameStripModel::MoveSelectedLeft() {
    if (!CanMoveLeft())
        return {};
    std::vector<int> order(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        order[static_cast<std::size_t>(i)] = i;
    // Ascending order lets neighbours move as a block: with {1, 2} of four frames the swaps give
    // 1, 0, 2, 3 and then 1, 2, 0, 3. Going downwards would carry frame 0 along instead.
    for (int i : GetSortedSelection())
        std::swap(order[static_cast<std::size_t>(i)], order[static_cast<std::size_t>(i - 1)]);
    // Shifting the indices in place keeps the order in which they were selected.
    for (int& i : selection)
        --i;
    return order;
}

std::vector<int> CFrameStripModel::MoveSelectedRight() {
    if (!CanMoveRight())
        return {};
    std::vector<int> order(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        order[static_cast<std::size_t>(i)] = i;
    std::vector<int> sorted = GetSortedSelection();
    // Mirrors the move to the left: the rightmost frame has to swap first so that it clears the
    // way for its selected neighbour.
    for (auto it = sorted.rbegin(); it != sorted.rend(); ++it)
        std::swap(order[static_cast<std::size_t>(*it)], order[static_cast<std::size_t>(*it + 1)]);
    for (int& i : selection)
        ++i;
    return order;
}

// The position is clamped, so -1 inserts at the front. The count must grow by the number of frames
// the caller really inserts, or later indices no longer match its list.
void CFrameStripModel::Insert(int position, int added) {
    position = std::clamp(position, 0, count);
    count += std::max(0, added);
    selection.clear();
    for (int k = 0; k < added; ++k)
        selection.push_back(position + k);
}

// Descending order lets the caller erase one frame at a time without shifting the indices still to
// come.
std::vector<int> CFrameStripModel::TakeSelectedForDeletion() {
    std::vector<int> doomed = GetSortedSelection();
    std::reverse(doomed.begin(), doomed.end());
    count -= static_cast<int>(doomed.size());
    selection.clear();
    return doomed;
}

int CFrameStripModel::InsertPosition(bool append) const {
    if (append)
        return count;
    // Uses the frame selected first, not the leftmost: {4, 1} inserts before 4.
    return selection.empty() ? -1 : selection.front();
}

std::vector<int> CFrameStripModel::GetBandIndices(int pressX, int bandX,
                                                  const FrameStripGeometry& geometry) const {
    const int h1 = geometry.HalfColumn(pressX);
    const int h2 = geometry.HalfColumn(bandX);
    std::vector<int> indices;
    auto add = [&](int i) {
        if (i >= 0 && i < count)
            indices.push_back(i);
    };
    if (h2 >= h1) {
        // A frame is taken once the band enters its middle part. From half-column 1 to 2 only
        // frame 0 is taken, to 3 frames 0 and 1; a press in the gap at 2 leaves frame 0 out.
        for (int i = h1 / 2; i <= (h2 + 1) / 2 - 1; ++i)
            add(i);
    } else {
        // Runs downwards so that the frame nearest the press comes first and becomes the first
        // selected.
        for (int i = (h1 + 1) / 2 - 1; i >= h2 / 2; --i)
            add(i);
    }
    return indices;
}

// Each call starts again from the saved selection, so frames the band has left return to their
// earlier state and a Ctrl toggle is not applied twice as the mouse moves.
void CFrameStripModel::ApplyBand(const std::vector<int>& saved, const std::vector<int>& band, bool control,
                                 bool shift) {
    if (control) {
        SetSelection(saved);
        for (int i : band)
            ToggleSelection(i);
    } else if (shift) {
        SetSelection(saved);
        for (int i : band)
            AddToSelection(i);
    } else {
        SetSelection(band);
    }
}

namespace framescroll {

int ToSelection(int scrollX, int clientWidth, int contentWidth, int firstSelected, int cellWidth) {
    if (contentWidth <= clientWidth)
        return 0;
    if (firstSelected >= 0) {
        const int x0 = cellWidth * firstSelected;
        if (x0 < scrollX)
            scrollX = x0;
        // Tested after the left edge, so in a window narrower than a cell the frame's right edge
        // wins. For frame 4, cells of 104 and a 300-pixel window at offset 0, the result is 416 +
        // 104 - 300 = 220.
        if (scrollX + clientWidth < x0 + cellWidth)
            scrollX = x0 + cellWidth - clientWidth;
    } else if (contentWidth < scrollX + clientWidth) {
        scrollX = contentWidth - clientWidth;
    }
    return std::clamp(scrollX, 0, contentWidth - clientWidth);
}

// The step is the distance past the edge, so pulling further scrolls faster: at offset 300 a
// cursor at -20 gives 280.
int AutoScroll(int scrollX, int cursorX, int clientWidth, int contentWidth) {
    if (cursorX < 0)
        return std::max(0, scrollX + cursorX);
    if (cursorX > clientWidth && contentWidth > clientWidth)
        return std::min(contentWidth - clientWidth, scrollX + cursorX - clientWidth);
    return scrollX;
}

int ForScrollCode(int scrollX, unsigned code, int thumbPos, int clientWidth, int contentWidth,
                  int cellWidth) {
    // Zero when everything fits, which keeps each code below from scrolling past the content.
    const int end = std::max(0, contentWidth - clientWidth);
    switch (code) {
        case SB_LINELEFT:
            return std::max(0, scrollX - cellWidth);
        case SB_LINERIGHT:
            return std::min(end, scrollX + cellWidth);
        case SB_PAGELEFT:
            return std::max(0, scrollX - clientWidth);
        case SB_PAGERIGHT:
            return std::min(end, scrollX + clientWidth);
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK:
            return std::clamp(thumbPos, 0, end);
        case SB_LEFT:
            return 0;
        case SB_RIGHT:
            return end;
        default:
            return scrollX;
    }
}

}  // namespace framescroll
