// The global input hooks of a window or region pick: the pointer is grabbed on the whole desktop (it moves,
// but its clicks and wheel turns reach only the tool) and key presses are observed without being taken from
// the focused window. The hook procedures only post registered messages to the target window; the pump runs
// them on the user-interface thread.
#pragma once

#include "platform/system/ScreenAccess.h"
#include "platform/window/Wnd.h"

// The four registered messages (kept for the life of the process, so handler tables may refer to them). Move,
// press and release carry the screen point in lParam (HookPoint reads it); key carries the virtual-key code
// in wParam.
const UINT& GetHookMoveMessage();
const UINT& GetHookPressMessage();
const UINT& GetHookReleaseMessage();
const UINT& GetHookKeyMessage();
POINT HookPoint(LPARAM lParam);

// Both hooks or neither; false for a null target or when hooks are installed already.
bool InstallInputHooks(CWnd* target);
// Removes both hooks independently and forgets the target, when `target` is the one they report to. The
// result is whether the pointer grab was released (false when nothing was done).
bool RemoveInputHooks(CWnd* target);
bool AreInputHooksInstalled(CWnd* window);
// Removes the hooks whatever their target; at program end and when the target has gone.
void ReleaseInputHooks();

// The hook procedures, fed with what the grab and the key observation report. The mouse procedure returns 1
// for input that no other window sees (every button and wheel event), 0 for pointer moves; the keyboard one
// returns 0: keys are never taken.
LRESULT CaptureMouseHookProc(const platform::ScreenInput& input);
LRESULT CaptureKeyboardHookProc(const platform::ScreenInput& input);
// Reads what the screen reported and runs the procedures; the pump calls it, tests may call it at once.
void PumpInputHooks();
