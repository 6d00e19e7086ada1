// CHomePage: controls, layout, the command dispatcher, the language menu, file drops and the diagnostic box.
#include "shell/HomePage.h"

#include <sys/utsname.h>

#include <algorithm>

#include "batch/BatchConvertDlg.h"
#include "batch/BatchProcessDlg.h"
#include "batch/BatchRenameDlg.h"
#include "common/AppSettings.h"
#include "common/Browser.h"
#include "common/Numbers.h"
#include "common/PageNames.h"
#include "common/Paths.h"
#include "common/Text.h"
#include "common/TranslationTable.h"
#include "common/WindowText.h"
#include "controls/ControlBitmaps.h"
#include "controls/DocumentSinks.h"
#include "controls/PopupMenuBuilder.h"
#include "imaging/ImageFormat.h"
// The printable-paper tool window.
#include "layout/PaperPrintDlg.h"
#include "platform/draw/DC.h"
#include "platform/draw/Gdiplus.h"
#include "platform/system/LanguageId.h"
#include "platform/window/Application.h"
#include "platform/window/Input.h"
#include "platform/window/MessageBox.h"
#include "platform/window/MessageMap.h"
#include "platform/window/Monitors.h"
#include "shell/ColorPickerDlg.h"
#include "shell/CommandAvailability.h"
#include "shell/MainApp.h"
#include "shell/MainDlg.h"
#include "shell/OptionsDlg.h"
#include "shell/ScreenCaptureDlg.h"
#include "shell/WebPages.h"

// Builds the launcher page and turns command strings into actions: page commands select a tab,
// tool commands open their window, and the rest open web pages, the options or the language menu.
// OnInitDialog makes the startup-info object before BuildControls, which calls it without a null
// test. That object drives the banner through ShowBanner, SetBannerControls and
// SetBannerToggleImage, while button clicks and download messages are passed on to it. Layout does
// nothing until the launcher window exists. This flag is shared by all instances, so the cached
// banner is looked for once per run.
bool CHomePage::firstLayout = true;

namespace {
// The sizes here are placeholders that Layout replaces. The launcher and the tool bar are not in
// the template; BuildControls creates them.
const DialogTemplate kHomeTemplate{
    .id = IDD_HOME,
    .style = WS_CHILD | DS_CONTROL,
    .caption = "",
    .cx = 460,
    .cy = 300,
    .fontFace = "MS Shell Dlg",
    .pointSize = 8,
    .controls = {
        {CImageButtonCtrl::kClassName, CHomePage::kBannerRequestId, "", 0, 0, 10, 10, WS_TABSTOP},
        {CImageButtonCtrl::kClassName, CHomePage::kBannerToggleId, "", 0, 0, 10, 10, WS_TABSTOP},
        {CPictureCtrl::kClassName, CHomePage::kBannerId, "", 0, 0, 100, 100, 0},
        {CNewsTicker::kClassName, CHomePage::kTickerId, "", 0, 0, 100, 12, 0},
    },
};

// The launcher's entries in their order; page entries use the tab captions.
struct LauncherEntry {
    // Also the stem of the picture names and text keys, so a new command needs matching files and
    // translations as well as a branch in OnEvent.
    const char* command;
    bool isPage;
};
// A page entry must also stand in kPages in OnEvent; otherwise its click falls through the whole
// chain and nothing happens.
constexpr LauncherEntry kLauncherEntries[] = {
    {EditorPageName, true},    {BatchEditorPageName, true}, {PageLayoutPageName, true},
    {CombinePageName, true},   {GifMakerPageName, true},    {PrintPageName, true},
    {BatchProcessName, false}, {ScreenCaptureName, false},  {ColorPickerName, false},
    {BatchConvertName, false}, {BatchRenameName, false},    {PaperPrintName, false},
    {ViewerPageName, true},
};

// The default language's name gets this suffix unless it holds the sub-text already.
constexpr char kDefaultLanguageSubText[] = "English";
constexpr char kDefaultLanguageSuffix[] = " (English)";
constexpr char kUserFileSeparator[] = ": ";

// Menu ids; a result that matches none of the four makes ShowLanguageMenu return without changing
// anything.
constexpr int kLanguageDefault = 1;
constexpr int kLanguageSystem = 2;
constexpr int kLanguageUser = 3;
constexpr int kLanguageMore = 4;

std::string Text(const std::string& key) {
    return CTranslationTable::GetInstance(true)->GetText(key);
}

std::string HomePicturePath(const std::string& name) {
    return JoinPath(JoinPath(ControlBitmaps::DefaultFolder(), "home"), name);
}

// A failed load is not reported here; a caller that depends on the size has to ask IsValid, as
// MakeLauncherHeader does for the logo.
CImageBuffer LoadHomePicture(const std::string& name) {
    CImageBuffer picture;
    picture.LoadFromFile(HomePicturePath(name));
    return picture;
}

// The banner place's picture until the service has sent one, from the program folder.
constexpr char kDefaultBannerPicture[] = "banner-default.png";

// Measures the screen, not the page, so resizing the window never switches the arrangement. At 600
// the tool bar sits above the banner, 300 wide; at 768 it sits under the launcher, 460 wide.
// BuildControls and Layout must both use this test to agree on the width.
bool TallScreen() {
    return GetSystemMetrics(SM_CYSCREEN) >= 620;
}
}  // namespace

void OpenRegionalWebPage() {
    CAppSettings* settings = CAppSettings::GetInstance(true);
    if (CTranslationTable::GetInstance(true)->supplementLoaded)
        OpenWebPage(settings->GetServicePageUrlKorean());
    else
        OpenWebPage(settings->GetServicePageUrl());
}

CHomePage::CHomePage(CWnd* parent) : CDialog(kHomeTemplate, parent) {
    // The template names these window classes, so they have to be registered before the dialog is
    // created from it.
    CImageButtonCtrl::RegisterWindowClass();
    CPictureCtrl::RegisterWindowClass();
    CNewsTicker::RegisterWindowClass();
}

CHomePage::~CHomePage() = default;

void CHomePage::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, kBannerRequestId, bannerRequestButton);
    DDX_Control(dx, kBannerToggleId, bannerToggleButton);
    DDX_Control(dx, kBannerId, banner);
    DDX_Control(dx, kTickerId, ticker);
}

// The page holds no documents, so files handed to it as a tab are dropped; files dragged onto its
// window take the separate path through OnDropFiles.
void CHomePage::AddFiles(CWnd*, const std::vector<std::string>&) {}

void CHomePage::GetName(std::string& out) {
    out = HomePageName;
}

// Null when the parent is not a CMainDlg. Page commands then do nothing, and the language change
// and QuitForUpdate go ahead without asking the pages.
CMainDlg* CHomePage::GetParentWnd() const {
    return dynamic_cast<CMainDlg*>(GetParent());
}

bool CHomePage::IsAvailable(const std::string& command) const {
    return available ? available(command) : IsCommandAvailable(GetParentWnd(), command);
}

BOOL CHomePage::OnInitDialog() {
    // The base call runs DoDataExchange, which attaches the banner, ticker and buttons to their
    // members; the lines below rely on that.
    CDialog::OnInitDialog();
    info = std::make_unique<CStartupInfo>(*this, &ticker);
    BuildControls();
    // Requested last, so the controls that show the results are already set up.
    info->StartInfoRequest();
    return TRUE;
}

void CHomePage::BuildControls() {
    launcher.Create(CLauncherList::kClassName, CLauncherList::kClassName, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS,
                    RECT{0, 0, 460, 460}, this, kLauncherId);
    launcher.SetListener(this);
    launcher.SetLayoutStyle(0);
    const int toolWidth = TallScreen() ? 460 : 300;
    toolBar.Create(CToolIconBar::kClassName, CToolIconBar::kClassName, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS,
                   RECT{0, 0, toolWidth, 52}, this, kToolBarId);
    toolBar.SetListener(this);

    bannerRequestButton.SetWindowText("");
    bannerRequestButton.SetToolTip(Text("Shell.Home.BannerRequest"));
    bannerRequestButton.SetPicture(LoadHomePicture("banner-request.png"), 4);
    // Both strips are loaded ahead of UpdateBannerToggleImage, because SetBannerToggleImage picks
    // its picture from these two members.
    bannerShowStrip = LoadHomePicture("banner-show.png");
    bannerHideStrip = LoadHomePicture("banner-hide.png");
    bannerToggleButton.SetWindowText("");
    bannerToggleButton.SetToolTip(Text("Shell.Home.BannerToggle"));
    info->UpdateBannerToggleImage();

    // The supplement adds a spacer and the service page entry, so the bar gets five additions
    // instead of three.
    const bool supplement = CTranslationTable::GetInstance(true)->supplementLoaded;
    auto addTool = [&](const std::string& command) {
        const CImageBuffer picture = LoadHomePicture("tool-" + command + ".png");
        const CImageBuffer hotPicture = LoadHomePicture("tool-" + command + "-hot.png");
        toolBar.AddItem(command, &picture, &hotPicture, Text("Shell.Tool." + command),
                        Text("Shell.Tool." + command + ".Tip"), 40, 30);
    };
    addTool(OptionsCommand);
    addTool(LanguageCommand);
    if (supplement)
        toolBar.AddSpacer(15, 30);
    addTool(CommandPageCommand);
    if (supplement)
        addTool(ServicePageCommand);
    toolBar.FinishItems();

    for (const LauncherEntry& entry : kLauncherEntries) {
        const std::string command = entry.command;
        const CImageBuffer picture = LoadHomePicture("launch-" + command + ".png");
        const CImageBuffer hotPicture = LoadHomePicture("launch-" + command + "-hot.png");
        // Pages share the caption of their tab, so both change with one translation; tool windows
        // have no tab and use a launcher key. The tip comes from the launcher key in both cases.
        const std::string caption = Text(entry.isPage ? "Shell.Tab." + command : "Shell.Launcher." + command);
        launcher.AddItem(command, &picture, &hotPicture, caption, Text("Shell.Launcher." + command + ".Tip"));
    }
    // Only a first pass, since the other pages do not exist yet; OnActivate repeats it.
    UpdateLauncherItems();
    MakeLauncherHeader();
    ApplyLauncherEffect();

    banner.SetBackgroundColor(RGB(255, 255, 255));
    // Set directly and not through ShowBanner, so bannerReceived stays false and the two banner
    // buttons stay hidden.
    banner.SetImage(LoadHomePicture(kDefaultBannerPicture), 1, 1);
    ticker.SetListener(this);
    ticker.Configure(45, 50, 1);
    info->UpdateBannerControls();
    launcher.SetFocus();
}

// Draws the logo and two centred lines of text into one picture. Without a logo the size 160 x 60
// stands in: the canvas is 210 x 130, the title starts at 60 + 42 = 102 and the address at 117,
// ending at 130, exactly the canvas height.
void CHomePage::MakeLauncherHeader() {
    CImageBuffer logo = LoadHomePicture("logo.png");
    const int logoWidth = logo.IsValid() ? logo.GetWidth() : 160;
    const int logoHeight = logo.IsValid() ? logo.GetHeight() : 60;
    CImageBuffer canvas;
    // Without a canvas the launcher simply gets no header; the rest of the page does not depend on
    // it.
    if (!canvas.Create(logoWidth + 50, logoHeight + 70))
        return;
    canvas.Fill(0x00FFFFFF);
    {
        // The inner block ends the Graphics object before the canvas goes to SetHeader, so no
        // drawing is still attached to its bitmap.
        Gdiplus::Graphics graphics(canvas.GetBitmap());
        graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
        if (logo.IsValid())
            logo.DrawAt(&graphics, 25, 20);
        // Black at alpha 200 of 255, so the text comes out slightly softened against the white.
        Gdiplus::SolidBrush brush(Gdiplus::Color(0xC8000000));
        Gdiplus::StringFormat centred;
        centred.SetAlignment(Gdiplus::StringAlignmentCenter);
        const float width = static_cast<float>(canvas.GetWidth());
        Gdiplus::Font bold("DejaVu Sans", 12.0f, Gdiplus::FontStyleBold, Gdiplus::UnitPixel);
        Gdiplus::Font regular("DejaVu Sans", 10.0f, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
        const std::string title = CTranslationTable::GetInstance(true)->GetProgramTitle();
        const std::string address = CTranslationTable::GetHomePageUrl();
        graphics.DrawString(title.c_str(), -1, &bold,
                            Gdiplus::RectF(0, static_cast<float>(logoHeight) + 42, width, 16), &centred,
                            &brush);
        graphics.DrawString(address.c_str(), -1, &regular,
                            Gdiplus::RectF(0, static_cast<float>(logoHeight) + 57, width, 13), &centred,
                            &brush);
    }
    // The rectangle covers both text lines over the full width, 102 to 130 in the case without a
    // logo. Its command makes OnEvent open the home page.
    launcher.SetHeader(canvas, RECT{0, logoHeight + 42, canvas.GetWidth(), logoHeight + 42 + 28},
                       HomeAddressCommand);
}

// Runs while the page is built and again on LauncherEffectCommand, so a changed setting shows
// without rebuilding the launcher.
void CHomePage::ApplyLauncherEffect() {
    if (CAppSettings::GetInstance(true)->LauncherEffects) {
        launcher.SetEffectStrength(100);
        launcher.SetEffectValue(0.0);
    } else {
        launcher.SetEffectStrength(20);
        launcher.SetEffectRange(90, 100);
    }
}

// Places an 800 wide block: the banner column of 300, a gap of 40 and the launcher of 460. When
// space is short the launcher wins and the banner column slides out on the left.
void CHomePage::Layout() {
    if (!launcher.GetSafeHwnd())
        return;
    RECT client;
    GetClientRect(&client);
    const int w = client.right - client.left;
    const int h = client.bottom - client.top;
    const bool tall = TallScreen();
    // Left edge of the block. A width of 1000 centres it at 100. At 700 centring would end at 750,
    // past the edge, so it is aligned right at -100 and the launcher still fits from 240 to 700.
    // At 460 or less, -340 puts the launcher at 0.
    int x0;
    if (w <= 460)
        x0 = -340;
    else if ((w - 800) / 2 + 800 < w)
        x0 = (w - 800) / 2;
    else
        x0 = w - 800;
    // Centres the 460 high launcher and never goes above the top edge. On a tall screen it moves
    // up 31 to leave room for the tool bar: height 600 gives 70, then 39.
    int y = std::max(0, (h - 460) / 2);
    if (tall)
        y = std::max(0, y - 31);
    // Top of the lower tool bar, used on tall screens only. With height 540, y is 9 and t starts
    // at 498; 498 + 58 passes the bottom, so t becomes 482. It never goes below y + 470, which
    // keeps it clear of the launcher's end at y + 460.
    int t = y + 489;
    if (tall && t + 58 > h)
        t = std::max(y + 470, h - 58);

    banner.MoveWindow(x0, y + 80, 300, 300, TRUE);
    if (firstLayout) {
        // Cleared before the load, so a missing cached banner is not looked for again and a layout
        // arriving meanwhile does not repeat the work.
        firstLayout = false;
        CImageBuffer cached;
        std::string link;
        if (LoadCachedBanner(&cached, &link)) {
            ShowBanner(cached, link);
            if (info)
                info->UpdateBannerControls();
        }
    }
    if (!tall) {
        toolBar.MoveWindow(x0, y + 13, 300, 52, TRUE);
        ticker.MoveWindow(x0, y + 419, 300, 24, TRUE);
    } else {
        // Ends at t + 52, level with the bottom of the tool bar in the other column.
        ticker.MoveWindow(x0, t + 28, 300, 24, TRUE);
    }
    // The pair spans 126 to 173, which centres it under the 300 wide banner.
    bannerRequestButton.MoveWindow(x0 + 126, y + 384, 17, 17, TRUE);
    bannerToggleButton.MoveWindow(x0 + 156, y + 384, 17, 17, TRUE);
    launcher.MoveWindow(x0 + 340, y, 460, 460, TRUE);
    if (tall)
        toolBar.MoveWindow(x0 + 340, t, 460, 52, TRUE);
}

void CHomePage::OnSize(UINT type, int cx, int cy) {
    CDialog::OnSize(type, cx, cy);
    // Sizes can arrive before BuildControls has made the launcher, and a minimised window reports
    // zero; neither can be laid out.
    if (launcher.GetSafeHwnd() && cx > 0 && cy > 0) {
        Layout();
        DragAcceptFiles(TRUE);
    }
}

BOOL CHomePage::OnEraseBkgnd(CDC* dc) {
    RECT client;
    GetClientRect(&client);
    dc->FillSolidRect(&client, RGB(255, 255, 255));
    // Tells the system that the background is done, so no default erase follows.
    return TRUE;
}

// In a dialog Return and Escape would otherwise act as OK and Cancel and could close the page
// inside its tab. TRUE marks them as handled; other keys go on to the base class.
BOOL CHomePage::PreTranslateMessage(MSG* msg) {
    if (msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE))
        return TRUE;
    return CDialog::PreTranslateMessage(msg);
}

void CHomePage::UpdateLauncherItems() {
    for (const LauncherEntry& entry : kLauncherEntries)
        launcher.EnableItem(entry.command, IsAvailable(entry.command));
}

void CHomePage::OnActivate() {
    // The other pages are made after this one: what can be launched is known once they all exist.
    UpdateLauncherItems();
    if (info)
        info->UpdateBannerControls();
    launcher.SetFocus();
    ticker.Start(false);
}

void CHomePage::OnDeactivate() {
    // Pairs with the Start in OnActivate, so the ticker does not keep running behind another tab.
    ticker.Stop();
}

// Page names are tried first and end the search even when there is no main window. Sender and
// argument are not used, and an unknown command is ignored.
void CHomePage::OnEvent(CWnd*, const std::string& command, const std::string&) {
    static const char* const kPages[] = {ViewerPageName,     EditorPageName,  BatchEditorPageName,
                                         PageLayoutPageName, CombinePageName, GifMakerPageName,
                                         PrintPageName};
    for (const char* page : kPages) {
        if (command == page) {
            if (CMainDlg* main = GetParentWnd())
                main->SelectPage(command);
            return;
        }
    }
    if (command == ScreenCaptureName) {
        ShowScreenCaptureWindow();
    } else if (command == ColorPickerName) {
        ShowColorPickerWindow();
    } else if (command == BatchConvertName) {
        ShowBatchConvertWindow();
    } else if (command == BatchProcessName) {
        ShowBatchProcessWindow();
    } else if (command == BatchRenameName) {
        ShowBatchRenameWindow();
    } else if (command == PaperPrintName) {
        ShowPaperPrintWindow();
    } else if (command == CommandPageCommand) {
        OpenWebPage(CAppSettings::GetInstance(true)->GetCommandPageUrl());
    } else if (command == ServicePageCommand) {
        OpenRegionalWebPage();
    } else if (command == WebSiteCommand || command == HomeAddressCommand) {
        OpenWebPage(CTranslationTable::GetHomePageUrl());
    } else if (command == OptionsCommand) {
        ShowOptionsDialog();
    } else if (command == HomeHelpCommand) {
        OpenWebPage(CAppSettings::GetInstance(true)->GetWebPageUrl(HomePageName));
    } else if (command == LanguageCommand) {
        ShowLanguageMenu();
    } else if (command == LauncherEffectCommand) {
        ApplyLauncherEffect();
    }
}

// Offers the languages and changes one only by restarting. Nothing is stored until the user has
// confirmed and every page has agreed, so leaving at any earlier step keeps the settings as they
// were.
void CHomePage::ShowLanguageMenu() {
    CTranslationTable* texts = CTranslationTable::GetInstance(true);
    const std::string effective = CTranslationTable::GetEffectiveLanguage();
    const std::string defaultCode = CTranslationTable::DefaultLanguageName;
    const std::string systemCode = CTranslationTable::GetSystemLanguage();
    const std::string userCode = CTranslationTable::UserLanguageName;

    CPopupMenuBuilder menu;
    std::string defaultName = texts->GetText(CTranslationTable::GetLanguageDisplayKey(defaultCode));
    // Keeps the default language recognisable whatever language the menu is in: "Anglais" becomes
    // "Anglais (English)", while "English" stays as it is.
    if (defaultName.find(kDefaultLanguageSubText) == std::string::npos)
        defaultName += kDefaultLanguageSuffix;
    menu.AddItem(kLanguageDefault, defaultName, true, effective == defaultCode);
    // Left out when it equals the default, which would otherwise be listed twice.
    if (systemCode != defaultCode)
        menu.AddItem(kLanguageSystem, texts->GetSystemLanguageDisplayName(), true, effective == systemCode);
    // Listed even without a user file, but greyed, so the expected file name can still be read.
    menu.AddItem(kLanguageUser,
                 texts->GetText("Shell.Language.UserFile") + kUserFileSeparator +
                     GetFileNamePart(CTranslationTable::GetUserLanguageFilePath()),
                 CTranslationTable::HasUserLanguageFile(), effective == userCode);
    menu.AddSeparator();
    menu.AddItem(kLanguageMore, texts->GetText("Shell.Language.More"));
    const int chosen = menu.TrackBeside(nullptr, this, true);
    // Handled before the codes because it opens a page and selects no language.
    if (chosen == kLanguageMore) {
        OpenWebPage(CAppSettings::GetInstance(true)->GetMoreLanguagesUrl());
        return;
    }
    std::string code;
    if (chosen == kLanguageDefault)
        code = defaultCode;
    else if (chosen == kLanguageSystem)
        code = systemCode;
    else if (chosen == kLanguageUser)
        code = userCode;
    else
        return;
    // Choosing the language already in effect needs neither a question nor a restart.
    if (code == effective)
        return;
    if (AfxMessageBox(texts->GetText("Shell.Language.AskRestart"), MB_YESNO) != IDYES)
        return;
    // Every page may keep the program open (unsaved work); only then is the choice stored and the program
    // started again, after this instance has saved everything.
    CMainDlg* main = GetParentWnd();
    if (main && !main->AskPagesToClose())
        return;
    CAppSettings* settings = CAppSettings::GetInstance(true);
    settings->UiLanguage = code;
    settings->Save();
    // Reached only after every way to back out; made earlier, the request could outlast a
    // cancelled change and turn an ordinary exit into a restart.
    RequestRestartAtExit();
    PostQuitMessage(0);
}

// A page that refuses to close cancels the quit, and the caller is not told; the program just
// keeps running.
void CHomePage::QuitForUpdate() {
    CMainDlg* main = GetParentWnd();
    if (main && !main->AskPagesToClose())
        return;
    PostQuitMessage(0);
}

void CHomePage::ShowBanner(const CImageBuffer& picture, const std::string& link) {
    // Set for good, which lets SetBannerControls show the buttons. The visibility itself is not
    // refreshed here, so Layout calls UpdateBannerControls afterwards.
    bannerReceived = true;
    banner.SetImage(picture, 1, 1);
    banner.SetLink(link);
}

void CHomePage::SetBannerControls(bool bannerVisible, bool requestEnabled) {
    // Until a banner has come, the page's own picture stays and there is nothing to step through or hide.
    const int buttons = bannerReceived ? SW_SHOW : SW_HIDE;
    bannerRequestButton.ShowWindow(buttons);
    bannerToggleButton.ShowWindow(buttons);
    // Before a banner has come the request to hide is overruled; afterwards bannerVisible alone
    // decides.
    banner.ShowWindow(bannerVisible || !bannerReceived ? SW_SHOW : SW_HIDE);
    bannerRequestButton.EnableWindow(requestEnabled ? TRUE : FALSE);
}

// The button pictures what a click will do, not the present state: the hide strip while the banner
// is shown.
void CHomePage::SetBannerToggleImage(bool bannerShown) {
    bannerToggleButton.SetPicture(bannerShown ? bannerHideStrip : bannerShowStrip, 4);
}

void CHomePage::OnBannerRequest() {
    if (info)
        info->OnBannerRequestClicked();
}

void CHomePage::OnBannerToggle() {
    if (info)
        info->OnBannerToggleClicked();
}

// Answers 0 when the message arrives without a startup-info object to take it.
LRESULT CHomePage::OnDownloadDone(WPARAM kind, LPARAM lParam) {
    return info ? info->OnDownloadDone(kind, lParam) : 0;
}

void CHomePage::OnDropFiles(HDROP drop) {
    const std::vector<std::string> files = DragQueryFiles(drop);
    // Camera raw files go to the batch conversion window, the others to the editor.
    std::vector<std::string> rawFiles;
    for (const std::string& file : files) {
        if (IsBatchConvertExtension(GetFileExt(file)))
            rawFiles.push_back(file);
    }
    if (!rawFiles.empty())
        SendFilesToBatchConvertWindow(this, rawFiles);
    IDocumentSink* sink = GetEditorDocumentSink();
    // One raw file decides for the whole drop: two raw files and a JPEG send the two to the
    // conversion window, and the JPEG is not opened. Without raw files only the first file counts,
    // and only if its extension is an image's.
    if (rawFiles.empty() && sink && !files.empty() && !files.front().empty()) {
        const std::string& first = files.front();
        if (IsImageExt(GetFileExt(first)))
            sink->OpenFile(first);
    }
    DragFinish(drop);
    CDialog::OnDropFiles(drop);
}

std::string CHomePage::DiagnosticText() {
    utsname system{};
    std::string version = "?";
    if (::uname(&system) == 0) {
        int major = 0, minor = 0;
        // A release such as "6.8.0-45-generic" gives 6.8. Text that does not parse leaves 0.0, and
        // a failing uname leaves the question mark.
        std::sscanf(system.release, "%d.%d", &major, &minor);
        version = std::to_string(major) + "." + std::to_string(minor);
    }
    const LANGID id = GetUserDefaultUILanguage();
    std::string text;
    text += "System version: " + version + "\n";
    text += std::string("System kind: ") + (IsWindowsNT() ? "NT family" : "older family") + "\n";
    text += std::string("Modern system: ") + (IsVistaOrLater() ? "yes" : "no") + "\n";
    text += "Program folder: " + GetModuleFolder() + "\n";
    text += "Data folder: " + GetAppDataFolder() + "\n";
    text += "Pictures: " + GetSpecialFolderPath(CSIDL_MYPICTURES) + "\n";
    text += "Documents: " + GetSpecialFolderPath(CSIDL_PERSONAL) + "\n";
    text += "Application data: " + GetSpecialFolderPath(CSIDL_APPDATA) + "\n";
    text += "Local application data: " + GetSpecialFolderPath(0x1C) + "\n";
    text += "Language in effect: " + CTranslationTable::GetEffectiveLanguage() + "\n";
    text += "System language: " + CTranslationTable::GetSystemLanguage() + "\n";
    // A LANGID holds the primary language in its low 10 bits and the sub-language above them:
    // 0x0409 gives 9 and 1.
    text += "Primary language id: " + std::to_string(id & 0x3FF) + "\n";
    text += "Sub-language id: " + std::to_string(id >> 10);
    return text;
}

void CHomePage::OnLButtonDown(UINT flags, CPoint point) {
    // The high bit of GetKeyState means the key is down. Ctrl+Shift+click opens the diagnostic box
    // and is not passed to the base class.
    if ((GetKeyState(VK_CONTROL) & 0x8000) && (GetKeyState(VK_SHIFT) & 0x8000)) {
        ShowMessage(DiagnosticText());
        return;
    }
    CDialog::OnLButtonDown(flags, point);
}

void CHomePage::OnDestroy() {
    CDialog::OnDestroy();
    // Stopped but not deleted; the object lives as long as the page, so handlers that still run
    // find it valid.
    if (info)
        info->Stop();
}

const MessageMap* CHomePage::GetMessageMap() const {
    // Built on first use and static, so the returned pointer stays valid; messages not listed here
    // go to the base map.
    static const MessageMap map(CDialog::GetMessageMap(), {
        on::BnClicked(kBannerRequestId, &CHomePage::OnBannerRequest),
        on::BnClicked(kBannerToggleId, &CHomePage::OnBannerToggle),
        on::Registered(DownloadDoneMessage, &CHomePage::OnDownloadDone),
    });
    return &map;
}
