// Reads the screen's input on the user-interface thread while a pointer grab or key observation runs: a
// timer in the application's event loop calls the given function every few milliseconds until stopped.
#pragma once

#include <functional>

// Starts (or restarts with a new function) the one pump of the process.
void StartScreenInputPump(std::function<void()> tick, int intervalMs = 8);
void StopScreenInputPump();
bool IsScreenInputPumpRunning();
