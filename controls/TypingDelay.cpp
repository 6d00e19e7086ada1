// CTypingDelay: one restartable timer of its owner window.
#include "controls/TypingDelay.h"

// Restart arms a window timer that would keep firing, so the owner ends it with Take; pending_
// marks a value still waiting.
void CTypingDelay::Restart() {
    if (pending_)
        owner_->KillTimer(id_);
    owner_->SetTimer(id_, delay_);
    pending_ = true;
}

void CTypingDelay::Cancel() {
    if (pending_)
        owner_->KillTimer(id_);
    pending_ = false;
}

bool CTypingDelay::Take() {
    owner_->KillTimer(id_);
    const bool was = pending_;
    pending_ = false;
    return was;
}
