// The input hooks over the screen's pointer grab and key observation.
#include "shell/InputHooks.h"

#include "common/ExitAction.h"
#include "platform/window/Input.h"
#include "platform/window/Messages.h"
#include "platform/window/ScreenInputPump.h"

namespace {

// Lets one window at a time follow the pointer and keys of the whole screen. InstallInputHooks
// takes both hooks or neither and starts the pump; PumpInputHooks then reads waiting input and
// passes it to the two hook procedures, which post registered messages to the target. A null
// hooks.target means nothing is installed.
struct HookState {
    CWnd* target = nullptr;
    bool pointerGrabbed = false;
    bool keysObserved = false;
};

HookState hooks;
bool firstInstall = true;

}  // namespace

// Registered message numbers are known only at run time, so receivers must compare with the
// getters and cannot use them as case labels.
const UINT& GetHookMoveMessage() {
    static const UINT message = RegisterWindowMessage("OrvenlyCaptureHookMove");
    return message;
}

const UINT& GetHookPressMessage() {
    static const UINT message = RegisterWindowMessage("OrvenlyCaptureHookPress");
    return message;
}

const UINT& GetHookReleaseMessage() {
    static const UINT message = RegisterWindowMessage("OrvenlyCaptureHookRelease");
    return message;
}

const UINT& GetHookKeyMessage() {
    static const UINT message = RegisterWindowMessage("OrvenlyCaptureHookKey");
    return message;
}

// The macros are signed, so -5 on a monitor left of the primary one stays -5.
POINT HookPoint(LPARAM lParam) {
    return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
}

bool InstallInputHooks(CWnd* target) {
    // A second install fails, even for the same window.
    if (!target || hooks.target)
        return false;
    platform::ScreenAccess& screen = platform::GetScreenAccess();
    const bool pointer = screen.GrabPointer();
    const bool keys = pointer && screen.ObserveKeys();
    if (!pointer || !keys) {
        if (pointer)
            screen.ReleasePointer();
        return false;
    }
    // Set before the pump starts, because PumpInputHooks returns at once without a target.
    hooks = {target, true, true};
    RegisterExitActionOnce(firstInstall, ReleaseInputHooks);
    StartScreenInputPump(PumpInputHooks);
    return true;
}

// Only the installing window can remove the hooks. The result reports the pointer release alone;
// the state is cleared either way.
bool RemoveInputHooks(CWnd* target) {
    if (!target || target != hooks.target)
        return false;
    platform::ScreenAccess& screen = platform::GetScreenAccess();
    // Each hook goes on its own: a failed release of one never keeps the other, nor the target.
    const bool released = hooks.pointerGrabbed && screen.ReleasePointer();
    if (hooks.keysObserved)
        screen.StopObservingKeys();
    hooks = {};
    StopScreenInputPump();
    return released;
}

bool AreInputHooksInstalled(CWnd* window) {
    return window && window == hooks.target;
}

// Takes no argument and does nothing when no hooks are installed, so it can serve as the exit
// action.
void ReleaseInputHooks() {
    if (hooks.target)
        RemoveInputHooks(hooks.target);
}

LRESULT CaptureMouseHookProc(const platform::ScreenInput& input) {
    if (!hooks.target)
        return 0;
    const LPARAM point = MAKELPARAM(input.x, input.y);
    switch (input.kind) {
        case platform::ScreenInput::Move:
            PostMessage(hooks.target, GetHookMoveMessage(), 0, point);
            return 0;
        case platform::ScreenInput::ButtonDown:
            if (input.button == 1)
                PostMessage(hooks.target, GetHookPressMessage(), 0, point);
            // Other buttons get the same result but post nothing.
            return 1;
        case platform::ScreenInput::ButtonUp:
            if (input.button == 1)
                PostMessage(hooks.target, GetHookReleaseMessage(), 0, point);
            return 1;
        default:
            return 1;
    }
}

LRESULT CaptureKeyboardHookProc(const platform::ScreenInput& input) {
    if (hooks.target && input.kind == platform::ScreenInput::KeyDown)
        PostMessage(hooks.target, GetHookKeyMessage(), input.virtualKey, 0);
    return 0;
}

void PumpInputHooks() {
    if (!hooks.target)
        return;
    // A target that went without removing the hooks must not leave the desktop grabbed.
    if (!IsWindow(hooks.target)) {
        ReleaseInputHooks();
        return;
    }
    for (const platform::ScreenInput& input : platform::GetScreenAccess().ReadInput()) {
        // Other kinds go to the mouse procedure, whose default branch posts nothing.
        if (input.kind == platform::ScreenInput::KeyDown)
            CaptureKeyboardHookProc(input);
        else
            CaptureMouseHookProc(input);
    }
}
