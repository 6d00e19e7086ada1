// The undo history: whole steps (the picture, shared between steps that did not change it, and a copy of the
// object layer) kept within a memory budget; the oldest steps are dropped first.
#pragma once

class CViewHistory {
public:
};
