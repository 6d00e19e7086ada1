// Which commands of the program have something to open in this build. The launcher, the tab bar's tool
// menu and the viewer's print button all ask here, so whatever gets built is enabled in one place: a page by
// being one of the main window's pages, a tool window by its entry in CommandAvailability.cpp.
#pragma once

#include <string>

class CMainDlg;

// A page command: `main` holds the page. A tool-window command: the window is built. Any other command (web
// pages, options, the language menu) is always there.
bool IsCommandAvailable(const CMainDlg* main, const std::string& command);
