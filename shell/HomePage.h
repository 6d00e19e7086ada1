// CHomePage: the first tab page. The launcher of every page and tool window, a small tool bar, the banner
// (the page's own picture until the service sends one) with its two buttons and the news ticker; its
// OnEvent is the program's command dispatcher.
#pragma once

#include <memory>
#include <string>

#include "controls/EventListener.h"
#include "controls/ImageButtonCtrl.h"
#include "controls/LauncherList.h"
#include "controls/PictureCtrl.h"
#include "controls/TabPage.h"
#include "controls/ToolIconBar.h"
#include "platform/window/Dialog.h"
#include "services/NewsTicker.h"
#include "shell/StartupInfo.h"

inline constexpr UINT IDD_HOME = 295;

class CMainDlg;

// Opens the regional service page (the Korean one when the supplement is loaded).
void OpenRegionalWebPage();

// Whether a dispatcher command has something to open (IsCommandAvailable unless a test sets another); the
// launcher greys the others.
using CommandAvailability = std::function<bool(const std::string& command)>;

class CHomePage : public CDialog, public ITabPage, public IEventListener, public IStartupInfoHost {
public:
    static constexpr int kBannerRequestId = 1617;
    static constexpr int kBannerToggleId = 1619;
    static constexpr int kBannerId = 1783;
    static constexpr int kTickerId = 1785;
    static constexpr int kLauncherId = 99991;
    static constexpr int kToolBarId = 99992;

    explicit CHomePage(CWnd* parent = nullptr);
    ~CHomePage() override;

    // ITabPage
    void AddFiles(CWnd* sender, const std::vector<std::string>& files) override;
    void GetName(std::string& out) override;
    CWnd* GetWindow() override { return this; }
    void OnActivate() override;
    void OnDeactivate() override;
    bool CanClose() override { return true; }
    void OnExit() override {}

    // The dispatcher.
    void OnEvent(CWnd* sender, const std::string& command, const std::string& argument) override;

    // IStartupInfoHost
    CWnd* GetMessageWindow() override { return this; }
    void ShowBanner(const CImageBuffer& picture, const std::string& link) override;
    void SetBannerControls(bool bannerVisible, bool requestEnabled) override;
    void SetBannerToggleImage(bool bannerShown) override;
    void QuitForUpdate() override;

    CMainDlg* GetParentWnd() const;
    void ApplyLauncherEffect();
    // Which commands may be launched (by default those IsCommandAvailable names).
    void SetCommandAvailability(CommandAvailability availability) { available = std::move(availability); }
    void ShowLanguageMenu();
    // Greys the launcher's entries that have nothing to open in this build.
    void UpdateLauncherItems();
    // The text of the diagnostic box.
    static std::string DiagnosticText();
    void Layout();

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnSize(UINT type, int cx, int cy) override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnDestroy() override;
    void OnDropFiles(HDROP drop) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    const MessageMap* GetMessageMap() const override;

    CImageButtonCtrl bannerRequestButton;
    CImageButtonCtrl bannerToggleButton;
    CLauncherList launcher;
    CToolIconBar toolBar;
    CPictureCtrl banner;
    CNewsTicker ticker;
    std::unique_ptr<CStartupInfo> info;

    // Whether the first layout (which loads the cached banner) is still to come.
    static bool firstLayout;

private:
    void BuildControls();
    void MakeLauncherHeader();
    void OnBannerRequest();
    void OnBannerToggle();
    LRESULT OnDownloadDone(WPARAM kind, LPARAM lParam);
    bool IsAvailable(const std::string& command) const;

    CommandAvailability available;
    // A banner from the service (this run or cached) is shown, not the page's own picture.
    bool bannerReceived = false;
    CImageBuffer bannerShowStrip;
    CImageBuffer bannerHideStrip;
};
