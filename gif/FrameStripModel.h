// The frame strip's order, selection and geometry, free of windows: which frames a click, a Ctrl or
// Shift click, a rubber band or a key selects, where a drag drops and how the frames move, and the
// scroll offsets. The strip keeps its frames in a vector and applies the orders this model returns.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

// Sizes of the strip's columns in pixels.
struct FrameStripGeometry {
    static constexpr int kMargin = 4;
    int thumbWidth = 96;
    int thumbHeight = 96;

    int CellWidth() const { return thumbWidth + 2 * kMargin; }
    int ContentWidth(int count) const { return kMargin + count * CellWidth(); }
    // Top of the delay label row, and the delay icon's square (12 x 12) that opens the menu.
    int LabelTop() const { return thumbHeight + 2 * kMargin + 2; }
    int IconTop() const { return thumbHeight + 2 * kMargin + 4; }
    // Half-columns of a content x: 2c before the middle four fifths of thumbnail c, 2c + 1 inside them,
    // 2c + 2 after them.
    int HalfColumn(int x) const;
    // Whether content point (x, y) lies on the delay icon of its column.
    bool OnDelayIcon(int x, int y) const;
};

class CFrameStripModel {
public:
    int GetCount() const { return count; }
    // Frames removed from the end drop out of the selection.
    void SetCount(int frames);

    // In the order the frames were selected; the first element is the first selected frame.
    const std::vector<int>& GetSelection() const { return selection; }
    std::vector<int> GetSortedSelection() const;
    void SetSelection(std::vector<int> indices);
    bool HasSelection() const { return !selection.empty(); }
    bool IsSelected(int index) const;
    int GetFirstSelected() const { return selection.empty() ? -1 : selection.front(); }

    void AddToSelection(int index);  // ignored outside the list or when already selected
    void Deselect(int index);
    void ToggleSelection(int index);
    void SelectOnly(int index);
    void ClearSelection() { selection.clear(); }
    // Keeps the first selected frame and adds the frames from it towards `index`.
    void SelectRange(int index);
    // Each is false when there are no frames or nothing changed.
    bool SelectPrevious();
    bool SelectNext();
    bool SelectFirst();
    bool SelectLast();
    bool SelectAll();

    bool CanMoveLeft() const;
    bool CanMoveRight() const;

    // Where a drag at content x would drop: the column, or -1 where the drop would not move anything.
    int GetDropIndex(int contentX, const FrameStripGeometry& geometry) const;

    // Each of these returns the new order (order[i] is the old index of the frame now at i), or an empty
    // vector when nothing moves; the selection follows the moved frames.
    std::vector<int> MoveSelectionTo(int dropIndex);
    std::vector<int> MoveSelectedLeft();
    std::vector<int> MoveSelectedRight();

    // `added` new frames inserted at `position`: they become the selection.
    void Insert(int position, int added);
    // The selected frames in descending order, for deleting; the selection is cleared and the count shrinks.
    std::vector<int> TakeSelectedForDeletion();

    // Where new frames go: the end, or before the first selected frame (-1 when nothing is selected).
    int InsertPosition(bool append) const;

    // The rubber band from content x `pressX` to `bandX`.
    std::vector<int> GetBandIndices(int pressX, int bandX, const FrameStripGeometry& geometry) const;
    // The selection while a band runs: exactly the band's frames, the saved selection with each band frame
    // toggled (Ctrl) or with the band frames added (Shift).
    void ApplyBand(const std::vector<int>& saved, const std::vector<int>& band, bool control, bool shift);

private:
    int count = 0;
    std::vector<int> selection;
};

// Reorders `items` by an order from CFrameStripModel.
template <typename T>
void ApplyFrameOrder(std::vector<T>& items, const std::vector<int>& order) {
    if (order.size() != items.size())
        return;
    std::vector<T> moved;
    moved.reserve(items.size());
    for (int from : order)
        moved.push_back(std::move(items[static_cast<std::size_t>(from)]));
    items = std::move(moved);
}

// Scroll offsets of the strip (content x shown at the window's left edge).
namespace framescroll {
// The offset that brings the first selected frame into view (or keeps the content's end in view).
int ToSelection(int scrollX, int clientWidth, int contentWidth, int firstSelected, int cellWidth);
// The offset while a drag or a band holds the cursor at client x beyond an edge.
int AutoScroll(int scrollX, int cursorX, int clientWidth, int contentWidth);
// The offset after a scroll-bar code (SB_LINELEFT ... SB_RIGHT) with the thumb's position.
int ForScrollCode(int scrollX, unsigned code, int thumbPos, int clientWidth, int contentWidth, int cellWidth);
}  // namespace framescroll
