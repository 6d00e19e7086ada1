// Window texts as strings and numbers, enabling lists of windows, and the plain message. Every function
// accepts a null window (or an object without a window): getters give empty texts or 0, setters false.
#pragma once

#include "platform/window/Wnd.h"

#include <string>

std::string GetWindowTextStr(CWnd* window);
// The text without its commas, read as atoi reads it ("1,000" is 1000; "12ab" is 12; "" is 0).
int GetWindowInt(CWnd* window);
// The text read as atof reads it (commas are not removed).
double GetWindowDouble(CWnd* window);
bool SetWindowTextStr(CWnd* window, const std::string& text);
bool SetWindowInt(CWnd* window, int n);
bool HasFocus(CWnd* window);
// Every window of a list ended by a null pointer.
void EnableWindows(CWnd* const* windows, bool enable);
void DisableWindows(CWnd* const* windows);
// A message box with the text and an OK button; returns when it is closed.
void ShowMessage(const std::string& text);
