// The undo history: whole steps (the picture, shared between steps that did not change it, and a copy of the
// object layer) kept within a memory budget; the oldest steps are dropped first.
//
// A step is the state before a change. Pictures in the history are never written: a step that did not change
// the picture holds the same buffer as its neighbour, so it costs only its object layer. The budget counts
// each distinct picture of the steps once (the current picture is the document's, not the history's) plus
// every step's object layer. When a new step goes over it, the oldest steps go; the newest step always
// stays, even when it alone is over the budget, so the last change can always be undone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "imageview/ViewObjects.h"

class CImageBuffer;

struct ViewState {
    std::shared_ptr<CImageBuffer> picture;
    CViewObjectLayer objects;
    std::uint64_t id = 0;  // the history's name of the state; equal ids are the same document state
};

class CViewHistory {
public:
    static constexpr std::int64_t kDefaultBudget = std::int64_t(1) << 30;

    CViewHistory();

    // Forgets every step; the current state becomes the opened (unmodified) one.
    void Reset();
    // Keeps `before` (the state before a change) as the newest step and forgets the redo steps. `current` is
    // the picture after the change, which the budget does not count. A droppable step keeps the redo steps
    // aside until the next call, for DropLast.
    void Record(std::shared_ptr<CImageBuffer> before, const CViewObjectLayer& objects,
                const CImageBuffer* current, bool droppable = false);
    // Forgets the droppable step just recorded (the change did not happen): the redo steps it cleared come
    // back.
    bool DropLast();
    // Swap the current state (in and out) with the newest undo or redo step.
    bool Undo(ViewState& current);
    bool Redo(ViewState& current);
    bool CanUndo() const { return !undo.empty(); }
    bool CanRedo() const { return !redo.empty(); }
    std::size_t UndoCount() const { return undo.size(); }
    std::size_t RedoCount() const { return redo.size(); }
    // True when the current state is not the one the document was opened in.
    bool IsModified() const { return currentId != openedId; }
    // The current state becomes the unmodified one (after a save); undoing away from it is a change again.
    void MarkSaved() { openedId = currentId; }

    void SetBudget(std::int64_t bytes, const CImageBuffer* current);
    std::int64_t Budget() const { return budget; }
    // What the steps hold, counted as the budget counts it.
    std::int64_t BytesHeld(const CImageBuffer* current) const;

private:
    void Trim(const CImageBuffer* current);

    std::deque<ViewState> undo;          // oldest first
    std::vector<ViewState> redo;         // the next redo last
    std::vector<ViewState> clearedRedo;  // what the last Record cleared, for DropLast
    bool lastWasRecord = false;
    std::uint64_t nextId = 1;
    std::uint64_t currentId = 0;
    std::uint64_t openedId = 0;
    std::int64_t budget = kDefaultBudget;
};
