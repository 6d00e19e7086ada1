// The undo history's steps, their ids for the modified state, and the budget that drops the oldest steps.
#include "imageview/ViewHistory.h"

#include <set>
#include <utility>

#include "imaging/ImageBuffer.h"

// Each recorded change becomes a step under the id of the state it left, and the state after it
// gets a fresh id. Undo and Redo move whole states between the two stacks with their ids, so
// comparing currentId with openedId is enough to tell whether the document is modified. Record and
// SetBudget end in Trim, which measures with BytesHeld. DropLast works only while the latest step
// is a droppable one that no Undo, Redo, Reset or further Record has followed.
CViewHistory::CViewHistory() {
    Reset();
}

void CViewHistory::Reset() {
    undo.clear();
    redo.clear();
    clearedRedo.clear();
    lastWasRecord = false;
    // nextId keeps counting across resets, so an id handed out earlier cannot name a later state.
    currentId = nextId++;
    openedId = currentId;
}

void CViewHistory::Record(std::shared_ptr<CImageBuffer> before, const CViewObjectLayer& objects,
                          const CImageBuffer* current, bool droppable) {
    ViewState step;
    step.picture = std::move(before);
    step.objects = objects;
    step.id = currentId;
    undo.push_back(std::move(step));
    clearedRedo.clear();
    if (droppable)
        clearedRedo = std::move(redo);
    redo.clear();
    lastWasRecord = droppable;
    currentId = nextId++;
    Trim(current);
}

bool CViewHistory::DropLast() {
    if (!lastWasRecord || undo.empty())
        return false;
    currentId = undo.back().id;
    undo.pop_back();
    redo = std::move(clearedRedo);
    clearedRedo.clear();
    lastWasRecord = false;
    return true;
}

bool CViewHistory::Undo(ViewState& current) {
    if (undo.empty())
        return false;
    // The id is stamped here, so the caller need not keep it. After one change from id 1 to 2,
    // Undo brings back 1 and Redo 2; if 2 was saved, the redo reads as unmodified again.
    current.id = currentId;
    redo.push_back(std::move(current));
    current = std::move(undo.back());
    undo.pop_back();
    currentId = current.id;
    clearedRedo.clear();
    lastWasRecord = false;
    return true;
}

bool CViewHistory::Redo(ViewState& current) {
    if (redo.empty())
        return false;
    current.id = currentId;
    undo.push_back(std::move(current));
    current = std::move(redo.back());
    redo.pop_back();
    currentId = current.id;
    clearedRedo.clear();
    lastWasRecord = false;
    return true;
}

void CViewHistory::SetBudget(std::int64_t bytes, const CImageBuffer* current) {
    budget = bytes < 0 ? 0 : bytes;
    Trim(current);
}

std::int64_t CViewHistory::BytesHeld(const CImageBuffer* current) const {
    std::set<const CImageBuffer*> pictures;
    std::int64_t bytes = 0;
    auto add = [&](const ViewState& state) {
        bytes += static_cast<std::int64_t>(state.objects.ByteSize());
        const CImageBuffer* picture = state.picture.get();
        if (picture && picture != current && pictures.insert(picture).second)
            bytes += static_cast<std::int64_t>(picture->GetByteCount());
    };
    for (const ViewState& state : undo)
        add(state);
    for (const ViewState& state : redo)
        add(state);
    return bytes;
}

void CViewHistory::Trim(const CImageBuffer* current) {
    // Measured anew for each drop, because a step's picture frees bytes only when no other step
    // shares it.
    while (undo.size() > 1 && BytesHeld(current) > budget)
        undo.pop_front();
    // Redo steps go from the far end, still keeping one step in all.
    while (!redo.empty() && undo.size() + redo.size() > 1 && BytesHeld(current) > budget)
        redo.erase(redo.begin());
}
