// CMainDlg: the program's one top-level window. It holds the tab bar and the tab pages, keeps the page
// registry by which every part of the program reaches a page by name, switches pages, asks every page
// before the program closes and saves the process-wide stores when its window goes.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/EventListener.h"
#include "controls/TabBarCtrl.h"
#include "controls/TabPage.h"
#include "platform/window/Application.h"
#include "platform/window/Dialog.h"
#include "platform/window/Icons.h"
#include "services/Downloader.h"

inline constexpr UINT IDD_MAIN = 102;
inline constexpr UINT IDR_MAINFRAME = 128;
inline constexpr UINT IDM_ABOUTBOX = 16;
inline constexpr UINT kTabBarId = 99908;

// The ninth tab, which opens the help page of the current page.
inline constexpr char HelpTabName[] = "help";
// The tab bar's tool button event.
inline constexpr char ToolMenuEvent[] = "ToolMenu";
// On the command line: bring the window to the front at its first paint.
inline constexpr char ForegroundMarker[] = "--to-front";

// The effective language when the pages were made.
extern std::string EffectiveLanguageText;

// One tab: its page's name, caption key, picture file (in the program's bitmaps folder), template and the
// function that makes the page (a dialog that also derives from ITabPage). `memberRank` orders the pages'
// construction (and, reversed, their destruction).
struct TabPageSlot {
    std::string name;
    std::string captionKey;
    std::string pictureFile;
    UINT templateId = 0;
    int memberRank = 0;
    std::function<std::unique_ptr<CDialog>()> make;
};

// The pages of the program that exist, in tab order.
std::vector<TabPageSlot> ProgramTabPages();

class CMainDlg : public CDialog, public IEventListener {
public:
    explicit CMainDlg(CWnd* parent);
    // With other pages than the program's (tests).
    CMainDlg(CWnd* parent, std::vector<TabPageSlot> tabSlots);
    ~CMainDlg() override;

    void SelectPage(const std::string& name);
    void SwitchToSelectedPage();
    ITabPage* FindPage(const std::string& name) const;
    CWnd* GetPageWindow(const std::string& name) const;
    void CloseAllPages();
    // Asks every page CanClose in tab order; when all agree, tells every page OnExit and returns true.
    bool AskPagesToClose();
    const std::string& GetCurrentPage() const { return currentPage; }
    const std::vector<ITabPage*>& GetPages() const { return pages; }
    CTabBarCtrl& GetTabBar() { return tabBar; }
    const RECT& GetPageRect() const { return pageRect; }

    void OnEvent(CWnd* sender, const std::string& eventName, const std::string& argument) override;

    BOOL OnInitDialog() override;
    void OnCancel() override;
    void OnSysCommand(UINT id, LPARAM lParam) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnSize(UINT type, int cx, int cy) override;
    // The template's size is the smallest the pages are laid out for.
    void OnGetMinMaxInfo(MINMAXINFO* info) override;
    void OnDestroy() override;
    void OnContextMenu(CWnd* window, CPoint point) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    const MessageMap* GetMessageMap() const override;

    CCommandLineInfo commandLine;

    // Process-wide: the time of the last tab switch, and whether the first paint is still to come.
    static DWORD lastTabSwitchTime;
    static bool firstPaint;
    // The raw command line looked at by the first paint (the application's arguments when empty).
    static std::vector<std::string> processArguments;

private:
    LRESULT OnQueryDragIcon(WPARAM, LPARAM);
    LRESULT OnNamedFileMissing(WPARAM, LPARAM);
    void CreatePages();
    void RecalcLayout();
    void ShowSystemMenu(POINT screenPoint);
    void StartupPreparation();

    HICON icon = nullptr;
    // Downloads on behalf of the window; stopped when the window goes.
    CDownloader downloader;
    std::string currentPage;
    RECT pageRect{};
    CTabBarCtrl tabBar;
    std::vector<TabPageSlot> tabSlots;
    std::vector<std::unique_ptr<CDialog>> members;  // by slot
    std::vector<std::size_t> memberOrder;           // tabSlots in member order
    std::vector<ITabPage*> pages;                   // in tab order; not owned
};
