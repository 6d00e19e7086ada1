// The frame overlay over the screen's outline windows.
#include "shell/FrameOverlay.h"

#include "common/ExitAction.h"

namespace {
bool firstShow = true;
}

bool CFrameOverlayDlg::Create() {
    // An outline that exists is kept, so repeated calls do not make a second window; 0 stands for
    // none.
    if (!outline)
        outline = platform::GetScreenAccess().CreateOutline(kRingColor);
    return outline != 0;
}

bool CFrameOverlayDlg::Place(const RECT& rect) {
    if (!outline)
        return false;
    return platform::GetScreenAccess().ShowOutline(outline, {rect.left, rect.top, rect.right, rect.bottom},
                                                   kRingWidth);
}

void CFrameOverlayDlg::Hide() {
    if (outline)
        platform::GetScreenAccess().HideOutline(outline);
}

void CFrameOverlayDlg::Destroy() {
    if (outline)
        platform::GetScreenAccess().DestroyOutline(outline);
    // Clearing the id makes a second Destroy harmless and lets a later Create make a new outline.
    outline = 0;
}

CFrameOverlayDlg* GetFrameOverlay() {
    static CFrameOverlayDlg overlay;
    return &overlay;
}

void ShowFrameOverlay(const RECT& rect) {
    // firstShow lives at file scope, so it is shared by all calls and the exit action is
    // registered once, not on every show.
    RegisterExitActionOnce(firstShow, DestroyFrameOverlay);
    CFrameOverlayDlg* overlay = GetFrameOverlay();
    // The outline is made on the first show and reused afterwards. If it can't be made, nothing is
    // shown and the next call tries again.
    if (!overlay->Exists() && !overlay->Create())
        return;
    overlay->Place(rect);
}

void HideFrameOverlay() {
    GetFrameOverlay()->Hide();
}

void DestroyFrameOverlay() {
    GetFrameOverlay()->Destroy();
}
