// CMainApp: the application object. InitInstance is the whole life of the program: the first-run data folder,
// the trace, GDI+, and the main window run modally; ExitInstance tears the process-wide objects down.
#pragma once

#include <string>

#include "platform/window/Application.h"

inline constexpr char TraceFileName[] = "trace.log";

// Starts the program again once this instance has ended and saved everything (with ForegroundMarker, so
// the new window comes to the front).
void RequestRestartAtExit();
bool IsRestartRequested();
void CancelRestartRequest();

// A path named on the command line as the program uses it: a relative one is taken from the current folder.
// Empty stays empty.
std::string CommandLinePath(const std::string& path);

class CMainApp : public CWinApp {
public:
    explicit CMainApp(const char* appName);

    BOOL InitInstance() override;
    int ExitInstance() override;

    // Registers the program's icon and the shared controls' bitmaps from the program folder, and gives the
    // side panel its full-screen viewer.
    static void RegisterResources();
};
