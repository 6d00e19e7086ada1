// CTypingDelay: the pause after typing into an edit box. Every keystroke that changes the value restarts one
// timer of the owner window; the owner takes the typed value when it fires (or at once on OK).
#pragma once

#include "platform/window/Wnd.h"

class CTypingDelay {
public:
    static constexpr UINT kDelay = 800;

    explicit CTypingDelay(CWnd* owner, UINT_PTR id = 1, UINT delay = kDelay)
        : owner_(owner), id_(id), delay_(delay) {}

    // Starts the pause again from now.
    void Restart();
    // Stops the timer; a value still waiting is dropped.
    void Cancel();
    // Stops the timer and says whether a value was waiting (the timer fired or the owner needs it now).
    bool Take();
    // Forgets a waiting value without touching the timer (the window is going).
    void Forget() { pending_ = false; }

    bool IsPending() const { return pending_; }
    UINT_PTR GetId() const { return id_; }
    UINT GetDelay() const { return delay_; }

private:
    CWnd* owner_;
    UINT_PTR id_;
    UINT delay_;
    bool pending_ = false;
};
