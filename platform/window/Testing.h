// Helpers for tests of windows: real input through the layer's event path (so PreTranslateMessage and the
// dialog manager see it), running the loop, grabbing a window to PNG and finding controls.
#pragma once

#include "platform/window/Application.h"
#include "platform/window/Wnd.h"

#include <QImage>

#include <string>

namespace wintest {

// Makes the QApplication for a test program when there is none (offscreen platform in ctest).
void EnsureApplication();

// Modifier keys held around a key press or a mouse action.
enum Modifier : UINT { kNone = 0, kShift = 1, kCtrl = 2, kAlt = 4 };

// Gives `control` the focus and types each character of the UTF-8 text as a key press and release.
void TypeText(CWnd* control, const std::string& text);
// Presses and releases a key on the window with the focus (or `target`, focused first).
void PressKey(UINT vk, UINT modifiers = kNone, CWnd* target = nullptr);
void KeyDown(UINT vk, UINT modifiers = kNone, CWnd* target = nullptr);
void KeyUp(UINT vk, UINT modifiers = kNone, CWnd* target = nullptr);

// Mouse actions at a point in `window`'s client coordinates (its centre when omitted). The event goes to the
// widget under the point, as a real pointer's would; a pressed button keeps the events until released.
enum class Button { Left, Right, Middle };
void MouseMove(CWnd* window, POINT point, UINT modifiers = kNone);
void MouseDown(CWnd* window, POINT point, Button button = Button::Left, UINT modifiers = kNone);
void MouseUp(CWnd* window, POINT point, Button button = Button::Left, UINT modifiers = kNone);
void Click(CWnd* window, Button button = Button::Left, UINT modifiers = kNone);
void Click(CWnd* window, POINT point, Button button = Button::Left, UINT modifiers = kNone);
void DoubleClick(CWnd* window, POINT point, Button button = Button::Left, UINT modifiers = kNone);
void Drag(CWnd* window, POINT from, POINT to, int steps = 4, Button button = Button::Left,
          UINT modifiers = kNone);
// Turns the wheel by `notches` (120 each; positive away from the user).
void Wheel(CWnd* window, POINT point, int notches, UINT modifiers = kNone);

// Runs the loop until nothing is pending (posted messages, deferred deletes, zero timers).
void RunUntilIdle();
// Runs the loop for `ms` milliseconds.
void RunFor(int ms);
// Runs the loop until `condition` holds or `timeoutMs` passed; returns the condition.
bool RunUntil(const std::function<bool()>& condition, int timeoutMs = 2000);

// What the window shows now (its widget and children), and the same written to a PNG file.
QImage Grab(CWnd* window);
bool GrabToPng(CWnd* window, const std::string& path);

// Forgets a quit message posted by a test, so that later loops run again.
void ClearQuitMessage();

// The control with `id` anywhere below `parent` (child dialogs included).
CWnd* FindControl(CWnd* parent, int id);

}  // namespace wintest
