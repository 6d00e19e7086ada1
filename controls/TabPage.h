// The interface of every tab page of the main window.
#pragma once

#include <string>
#include <vector>

class CWnd;

class ITabPage {
public:
    virtual ~ITabPage() = default;
    // Files to open or add; the shell does not use a result.
    virtual void AddFiles(CWnd* sender, const std::vector<std::string>& files) = 0;
    // The page's fixed name: its tab, its home-page command, its help page and its settings module.
    virtual void GetName(std::string& out) = 0;
    virtual CWnd* GetWindow() = 0;
    virtual void OnActivate() = 0;
    virtual void OnDeactivate() = 0;
    // False keeps the program running; the page asks its own questions (such as saving) in here.
    virtual bool CanClose() = 0;
    // The program is closing: stop all work.
    virtual void OnExit() = 0;
};
