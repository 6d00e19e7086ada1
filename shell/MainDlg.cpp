// CMainDlg: page creation, the page registry, switching, the tab bar's events and the close protocol.
#include "shell/MainDlg.h"

#include <algorithm>

#include "common/AppSettings.h"
#include "common/Browser.h"
#include "common/FileErrors.h"
#include "common/Files.h"
#include "common/PageNames.h"
#include "common/Paths.h"
#include "common/Text.h"
#include "common/TranslationTable.h"
#include "common/WindowLayout.h"
#include "common/WindowText.h"
#include "controls/ControlBitmaps.h"
#include "controls/FavoriteFolders.h"
#include "controls/FavoriteFrames.h"
#include "controls/PopupMenuBuilder.h"
#include "editor/ObjectDefaults.h"
// The page templates' scan at start-up.
#include "layout/TemplateLibrary.h"
#include "platform/draw/DC.h"
#include "platform/system/Clock.h"
#include "platform/system/FileSystem.h"
#include "platform/window/CommonDialogs.h"
#include "platform/window/Input.h"
#include "platform/window/MessageBox.h"
#include "platform/window/MessageMap.h"
#include "platform/window/Monitors.h"
#include "platform/window/Paint.h"
#include "shell/AboutDlg.h"
#include "shell/CommandAvailability.h"
#include "shell/WebPages.h"

// Runs the main window's tab pages from construction to shutdown. The constructor makes the page
// objects without windows; OnInitDialog then calls CreatePages, which adds the tabs, creates the
// page windows, fills `pages` and picks the start page. Later the tab bar reports clicks, dropped
// files, help and the tool menu to OnEvent, and switching compares the bar's selection with
// `currentPage`, the page shown last. Closing first passes through AskPagesToClose, and OnDestroy
// writes the settings and the other stores. The two paint and tab-switch statics belong to the
// process, not to one window.
std::string EffectiveLanguageText;
DWORD CMainDlg::lastTabSwitchTime = 0;
bool CMainDlg::firstPaint = true;
std::vector<std::string> CMainDlg::processArguments;

namespace {
// The size is in dialog units and serves twice: for creating the window and, in OnGetMinMaxInfo,
// as the smallest size it can be dragged to. The control list is empty because CreatePages makes
// the tab bar and the pages.
const DialogTemplate kMainTemplate{
    .id = IDD_MAIN,
    .style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME |
             WS_CLIPCHILDREN,
    .caption = "Orvenly",
    .cx = 560,
    .cy = 360,
    .fontFace = "MS Shell Dlg",
    .pointSize = 8,
    .controls = {},
};

// Posted when the file or folder named on the command line is not there.
constexpr UINT kNamedFileMissingMessage = WM_APP + 1;

// The six tool windows of the tool menu, with their home-page commands.
struct ToolEntry {
    const char* command;
};
// The position here is the menu id minus one, which OnEvent relies on in both directions. Each
// name is also the end of a "Shell.Launcher." text key and the event name sent to the home page.
constexpr ToolEntry kTools[] = {
    {BatchProcessName}, {ScreenCaptureName}, {ColorPickerName},
    {BatchConvertName}, {BatchRenameName},   {PaperPrintName},
};

std::string Text(const std::string& key) {
    return CTranslationTable::GetInstance(true)->GetText(key);
}

// An empty file name gives an empty picture, and the load's result is not passed on, so a missing
// picture never keeps a tab from being added.
CImageBuffer LoadTabPicture(const std::string& file) {
    CImageBuffer picture;
    if (!file.empty())
        picture.LoadFromFile(JoinPath(ControlBitmaps::DefaultFolder(), file));
    return picture;
}
}  // namespace

CMainDlg::CMainDlg(CWnd* parent) : CMainDlg(parent, ProgramTabPages()) {}

// `members[i]` belongs to `tabSlots[i]` whatever the order of construction. A slot without a
// `make` function leaves a null member, which CreatePages skips.
CMainDlg::CMainDlg(CWnd* parent, std::vector<TabPageSlot> givenSlots)
    : CDialog(kMainTemplate, parent), tabSlots(std::move(givenSlots)) {
    icon = LoadIcon(AfxGetResourceHandle(), IDR_MAINFRAME);
    // The pages are made in member order; `members` keeps that order for their destruction.
    std::vector<std::size_t> order(tabSlots.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Sorts slot indexes, not the slots, so the tab order stays as given. Ranks 2, 0, 1 give the
    // order 1, 2, 0: slot 1 is built first and slot 0 last. Being stable, the sort keeps equal
    // ranks in tab order.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return tabSlots[a].memberRank < tabSlots[b].memberRank;
    });
    members.resize(tabSlots.size());
    for (std::size_t i : order)
        if (tabSlots[i].make)
            members[i] = tabSlots[i].make();
    memberOrder = order;
}

// The window has to go while this destructor's body runs: the pages still exist for it, and
// virtual calls still reach this class's OnDestroy, which does the saving. In the base destructor
// they no longer would.
CMainDlg::~CMainDlg() {
    if (m_hWnd)
        DestroyWindow();
    // Reverse member order.
    for (auto it = memberOrder.rbegin(); it != memberOrder.rend(); ++it)
        members[*it].reset();
}

// Asks each page for its name on every call. The result is null for a name without a page, and for
// any name until CreatePages has filled `pages`, so callers must check it.
ITabPage* CMainDlg::FindPage(const std::string& name) const {
    for (ITabPage* page : pages) {
        std::string pageName;
        page->GetName(pageName);
        if (pageName == name)
            return page;
    }
    return nullptr;
}

// A non-null result only means that the page exists; its window may have no handle, which is why
// callers also test GetSafeHwnd.
CWnd* CMainDlg::GetPageWindow(const std::string& name) const {
    ITabPage* page = FindPage(name);
    return page ? page->GetWindow() : nullptr;
}

// Goes through the bar, so the highlighted tab and the page shown agree: the switch reads its
// target back from the bar's selection.
void CMainDlg::SelectPage(const std::string& name) {
    if (name == currentPage)
        return;
    tabBar.SelectByName(name);
    SwitchToSelectedPage();
}

// The bar's selection is the target and `currentPage` is what is shown. When they are equal
// nothing runs, so a click on the current tab does not deactivate and reactivate its page.
void CMainDlg::SwitchToSelectedPage() {
    const std::string selected = tabBar.GetSelectedName();
    if (selected == currentPage)
        return;
    BeginWaitCursor();
    // Holds back drawing while pages are hidden and shown. The lock and the wait cursor are undone
    // at the end, so no return may be added in between.
    LockWindowUpdate();
    ITabPage* next = FindPage(selected);
    CWnd* nextWindow = next ? next->GetWindow() : nullptr;
    // RecalcLayout resizes just the current page, so a page that was hidden during a resize still
    // has its old size and must be fitted before it is shown.
    if (nextWindow && nextWindow->GetSafeHwnd())
        nextWindow->MoveWindow(&pageRect, TRUE);
    // Has to come before `currentPage` changes, since that name is how the old page is found. On
    // the first switch the name is empty and normally no page matches.
    if (ITabPage* old = FindPage(currentPage))
        old->OnDeactivate();
    // Set before OnActivate, so a page that asks for the current page while being activated gets
    // its own name.
    currentPage = selected;
    for (ITabPage* page : pages)
        if (CWnd* window = page->GetWindow(); window && window->GetSafeHwnd())
            window->ShowWindow(SW_HIDE);
    if (next) {
        next->OnActivate();
        if (nextWindow && nextWindow->GetSafeHwnd()) {
            nextWindow->ShowWindow(SW_SHOW);
            nextWindow->SetFocus();
        }
    }
    UnlockWindowUpdate();
    EndWaitCursor();
}

// Two passes, so that no page is told to exit while another can still refuse. If the third page
// refuses, the first two have been asked, the later ones have not, and none has received OnExit.
bool CMainDlg::AskPagesToClose() {
    for (ITabPage* page : pages)
        if (!page->CanClose())
            return false;
    for (ITabPage* page : pages)
        page->OnExit();
    return true;
}

// Calls the base class's OnCancel on purpose: this class's own override leads back here and would
// recurse without end.
void CMainDlg::CloseAllPages() {
    if (AskPagesToClose())
        CDialog::OnCancel();
}

// Sends the dialog's cancel through the pages' consent instead of ending the dialog at once.
void CMainDlg::OnCancel() {
    CloseAllPages();
}

// The order of the tests decides the meaning: first the tool menu, then any event with an
// argument, which carries files for the tab named by the event, then the help tab, and what
// remains is a plain tab selection.
void CMainDlg::OnEvent(CWnd*, const std::string& eventName, const std::string& argument) {
    if (eventName == ToolMenuEvent) {
        if (!argument.empty())
            return;
        CPopupMenuBuilder menu;
        for (std::size_t i = 0; i < std::size(kTools); ++i)
            menu.AddItem(static_cast<int>(i) + 1, Text(std::string("Shell.Launcher.") + kTools[i].command),
                         IsCommandAvailable(this, kTools[i].command));
        const int chosen = menu.TrackAtCursor(this, true);
        // Keeps everything that is not an entry away from the array index below. A choice of 3
        // becomes kTools[2], the colour picker.
        if (chosen < 1 || chosen > static_cast<int>(std::size(kTools)))
            return;
        // The home page carries out the tool commands. Without that page, or if its window is no
        // event listener, the choice has no effect.
        if (CWnd* home = GetPageWindow(HomePageName))
            if (auto* listener = dynamic_cast<IEventListener*>(home))
                listener->OnEvent(this, kTools[chosen - 1].command, "");
        return;
    }
    if (!argument.empty()) {
        std::vector<std::string> files;
        // The argument is a list of paths joined by '|': "a.png|b.png" hands two files to the
        // page. No switch is made here; a tab name without a page drops the list.
        SplitFields(argument, files, '|');
        if (!files.empty())
            if (ITabPage* page = FindPage(eventName))
                page->AddFiles(this, files);
        return;
    }
    if (eventName == HelpTabName) {
        // Help is a tab without a page, so the bar's selection is put back on the page that is
        // still shown.
        tabBar.SelectByName(currentPage);
        std::string helpPage = currentPage;
        // Within 1.5 seconds of the last tab event, help on the print page opens the home page's
        // help instead. The unsigned subtraction survives the tick counter's wrap: from 4294967000
        // to 500 it gives 796 ms. Switches made by SelectPage do not set the time.
        if (currentPage == PrintPageName && GetTickCount() - lastTabSwitchTime < 1500)
            helpPage = HomePageName;
        ITabPage* page = FindPage(helpPage);
        if (!page)
            return;
        std::string name;
        page->GetName(name);
        OpenWebPage(CAppSettings::GetInstance(true)->GetWebPageUrl(name));
        return;
    }
    // Only tab events that get this far are timed; the tool menu, file lists and help leave the
    // value alone.
    lastTabSwitchTime = GetTickCount();
    SwitchToSelectedPage();
}

BOOL CMainDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowText(CTranslationTable::GetInstance(true)->GetProgramTitle());
    SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    // The pages come before the stored rectangle is restored, so the resize that follows reaches
    // OnSize with a bar and a current page to lay out.
    CreatePages();

    CAppSettings* settings = CAppSettings::GetInstance(true);
    RECT window;
    GetWindowRect(&window);
    // The window as created is the lower bound: a stored width of 0 or one smaller than the
    // present width is replaced by the present width.
    const int width = std::max<int>(settings->MainWindowWidth, window.right - window.left);
    const int height = std::max<int>(settings->MainWindowHeight, window.bottom - window.top);
    RestoreWindowRect(this, settings->MainWindowX, settings->MainWindowY, width, height,
                      settings->MainWindowMaximized);
    // The start page keeps the focus it was given, so its keys work before the first click.
    if (ITabPage* page = FindPage(currentPage))
        if (CWnd* window = page->GetWindow(); window && window->GetSafeHwnd()) {
            window->SetFocus();
            // FALSE tells the dialog code that the focus is already set; TRUE would let it move
            // the focus to its default control.
            return FALSE;
        }
    return TRUE;
}

// The order matters: the bar before its tabs, the page windows before the layout, and the layout
// before the first SelectPage, which moves the page to `pageRect`.
void CMainDlg::CreatePages() {
    tabBar.Create(CTabBarCtrl::kClassName, CTabBarCtrl::kClassName, WS_CHILD | WS_VISIBLE | WS_TABSTOP,
                  RECT{0, 0, 0, 0}, this, kTabBarId);
    tabBar.SetListener(this);
    tabBar.ModifyStyle(0, WS_CLIPSIBLINGS);
    tabBar.EnableToolButton();
    tabBar.EnableFileDrop();

    for (std::size_t i = 0; i < tabSlots.size(); ++i) {
        CDialog* dialog = members[i].get();
        // A null member and a dialog that is no ITabPage both give null here and get neither a tab
        // nor a window.
        auto* page = dynamic_cast<ITabPage*>(dialog);
        if (!page)
            continue;
        const CImageBuffer picture = LoadTabPicture(tabSlots[i].pictureFile);
        tabBar.AddItem(tabSlots[i].name, &picture, nullptr, Text(tabSlots[i].captionKey), "");
        dialog->Create(tabSlots[i].templateId, this);
        dialog->ShowWindow(SW_HIDE);
        pages.push_back(page);
    }
    const CImageBuffer help = LoadTabPicture("tab-help.png");
    tabBar.AddItem(HelpTabName, &help, nullptr, Text("Shell.Tab.help"), "");
    // Nothing is current yet, so this call places the bar and computes `pageRect` without moving a
    // page.
    RecalcLayout();
    // The page templates load on a worker; their readers wait for it.
    StartTemplateLibraryScan();

    EffectiveLanguageText = CTranslationTable::GetEffectiveLanguage();
    StartupPreparation();

    const std::string& named = commandLine.m_strFileName;
    const bool namedMissing = !named.empty() && !platform::PathExists(named);
    if (namedMissing) {
        // Said once the window is up; the program starts on its home page.
        PostMessage(kNamedFileMissingMessage);
        SelectPage(HomePageName);
    } else if (commandLine.m_nShellCommand == CCommandLineInfo::FileOpen) {
        // A folder opens in the viewer, a photo in the editor (in the viewer when a build has none).
        const bool toEditor = FindPage(EditorPageName) && !FolderExists(named);
        const char* opener = toEditor ? EditorPageName : ViewerPageName;
        SelectPage(opener);
        if (ITabPage* page = FindPage(opener))
            page->AddFiles(this, {named});
    } else if (commandLine.m_nShellCommand == CCommandLineInfo::FilePrint) {
        // The photo to print goes onto the print page.
        SelectPage(PrintPageName);
        if (ITabPage* page = FindPage(PrintPageName))
            page->AddFiles(this, {named});
    } else {
        SelectPage(HomePageName);
    }
    // A page missing from this build leaves the first page current instead of none.
    if (currentPage.empty() && !pages.empty()) {
        std::string first;
        pages.front()->GetName(first);
        SelectPage(first);
    }

    // The other pages' last folders for the favourite-folder menu (the home page has none).
    CAppSettings* settings = CAppSettings::GetInstance(true);
    CFavoriteFolders* favourites = CFavoriteFolders::GetInstance(true);
    static const char* const kFolderPages[] = {ViewerPageName,     EditorPageName,  BatchEditorPageName,
                                               PageLayoutPageName, CombinePageName, GifMakerPageName,
                                               PrintPageName};
    // The same page name completes the caption's text key and looks up the stored folder, so the
    // menu shows the folder under the tab's caption.
    for (const char* page : kFolderPages)
        favourites->SetPageFolder(Text(std::string("Shell.Tab.") + page), settings->GetLastFolder(page));
}

// Hands the translated texts to the shared message boxes and the print set-up. It runs before the
// start page is selected, so whatever a page opens while being activated or given files already
// has them.
void CMainDlg::StartupPreparation() {
    CTranslationTable* texts = CTranslationTable::GetInstance(true);
    SetMessageBoxTitle(texts->GetProgramTitle());
    StandardButtonTexts buttons;
    buttons.ok = texts->GetText("Control.Dialog.OK");
    buttons.cancel = texts->GetText("Control.Dialog.Cancel");
    buttons.yes = texts->GetText("Control.FileOp.Yes");
    buttons.no = texts->GetText("Control.FileOp.No");
    SetStandardButtonTexts(buttons);
    PrintSetupTexts setup;
    setup.title = texts->GetText("Control.PrintSetup.Title");
    setup.printer = texts->GetText("Control.PrintSetup.Printer");
    setup.paper = texts->GetText("Control.PrintSetup.Paper");
    setup.orientation = texts->GetText("Control.PrintSetup.Orientation");
    setup.portrait = texts->GetText("Control.PrintSetup.Portrait");
    setup.landscape = texts->GetText("Control.PrintSetup.Landscape");
    setup.pdfFile = texts->GetText("Control.PrintSetup.PdfFile");
    SetPrintSetupTexts(setup);
}

void CMainDlg::RecalcLayout() {
    RECT client;
    GetClientRect(&client);
    const int w = client.right - client.left;
    const int h = client.bottom - client.top;
    // The bar's rectangle comes first because the page area is derived from its bottom edge; a
    // change to the bar's height moves the pages along.
    const RECT bar = CLayoutAnchor{1, 3, -1, 20, 0, 0, 2, 1}.GetRect(w, h);
    tabBar.MoveWindow(&bar, TRUE);
    pageRect = CLayoutAnchor{5, bar.bottom + 5, -3, -5, 0, 0, 2, 2}.GetRect(w, h);
    // Hidden pages are left as they are; SwitchToSelectedPage fits each one when its turn comes.
    if (ITabPage* page = FindPage(currentPage)) {
        if (CWnd* window = page->GetWindow(); window && window->GetSafeHwnd()) {
            window->ShowWindow(SW_HIDE);
            window->MoveWindow(&pageRect, TRUE);
            window->ShowWindow(SW_SHOW);
        }
    }
}

void CMainDlg::OnSize(UINT type, int cx, int cy) {
    CDialog::OnSize(type, cx, cy);
    // Sizes can arrive before CreatePages has made the bar, and a minimised window reports 0 by 0,
    // which would squeeze the current page to nothing.
    if (tabBar.GetSafeHwnd() && cx != 0 && cy != 0)
        RecalcLayout();
}

void CMainDlg::OnGetMinMaxInfo(MINMAXINFO* info) {
    RECT size{0, 0, kMainTemplate.cx, kMainTemplate.cy};
    // Turns dialog units into pixels by the dialog's font, so the minimum grows with the font as
    // the controls do.
    MapDialogRect(&size);
    info->ptMinTrackSize = POINT{size.right, size.bottom};
}

BOOL CMainDlg::OnEraseBkgnd(CDC* dc) {
    if (GetPageWindow(HomePageName)) {
        CWnd* current = GetPageWindow(currentPage);
        if (current && current->GetSafeHwnd()) {
            RECT rect;
            current->GetWindowRect(&rect);
            ScreenToClient(&rect);
            // The current page covers this area, so erasing it here first would flicker. The
            // rectangle is in screen coordinates until the conversion above; clipping needs client
            // ones.
            dc->ExcludeClipRect(&rect);
        }
    }
    return CDialog::OnEraseBkgnd(dc);
}

void CMainDlg::OnPaint() {
    if (IsIconic()) {
        CPaintDC dc(this);
        SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
        const int cxIcon = GetSystemMetrics(SM_CXICON);
        const int cyIcon = GetSystemMetrics(SM_CYICON);
        RECT client;
        GetClientRect(&client);
        // Adding 1 before halving rounds an odd remainder up: a client width of 37 and an icon of
        // 32 leave 5, so the icon starts at 3.
        DrawIcon(dc.GetSafeHdc(), (client.right - client.left - cxIcon + 1) / 2,
                 (client.bottom - client.top - cyIcon + 1) / 2, icon);
        return;
    }
    CDialog::OnPaint();
    if (!firstPaint)
        return;
    // Cleared before the arguments are searched, and static, so the window is brought forward at
    // most once in the process, not at later repaints.
    firstPaint = false;
    // `processArguments` wins when it is filled or when there is no application object to ask.
    // CMainApp::ExitInstance passes the marker when it restarts the program.
    const std::vector<std::string>& arguments =
        !processArguments.empty() || !AfxGetApp() ? processArguments : AfxGetApp()->m_arguments;
    if (std::find(arguments.begin(), arguments.end(), ForegroundMarker) != arguments.end())
        ForceForegroundWindow(this);
}

// Runs from the message queue after CreatePages posted it, and reads the name only now, so
// `commandLine` must keep it until then.
LRESULT CMainDlg::OnNamedFileMissing(WPARAM, LPARAM) {
    ShowMessage(FormatString(Text("Shell.Start.FileMissing"), commandLine.m_strFileName));
    return 0;
}

LRESULT CMainDlg::OnQueryDragIcon(WPARAM, LPARAM) {
    return reinterpret_cast<LRESULT>(icon);
}

void CMainDlg::OnSysCommand(UINT id, LPARAM lParam) {
    // The system uses the low four bits of a command id for itself, so they are masked off: 0x13
    // still matches the About id, 0x10.
    if ((id & 0xFFF0) == IDM_ABOUTBOX) {
        CAboutDlg about;
        about.DoModal();
        return;
    }
    CDialog::OnSysCommand(id, lParam);
}

// The desktop's window menu belongs to the window manager here, so the window's own menu with the About
// entry opens from the window's free area (the tab row's right end, the margins) and with Alt+Space.
void CMainDlg::ShowSystemMenu(POINT) {
    const std::string about = Text("Shell.Menu.About");
    if (about.empty())
        return;
    CPopupMenuBuilder menu;
    menu.AddItem(IDM_ABOUTBOX, about);
    // Sent as a system command, so OnSysCommand stays the one place that opens the About box.
    if (menu.TrackAtCursor(this, true) == static_cast<int>(IDM_ABOUTBOX))
        SendMessage(WM_SYSCOMMAND, IDM_ABOUTBOX, 0);
}

void CMainDlg::OnContextMenu(CWnd* window, CPoint point) {
    // The tab bar counts as the window's own free area; requests from other windows keep the
    // default handling.
    if (window == this || window == &tabBar) {
        ShowSystemMenu(point);
        return;
    }
    CDialog::OnContextMenu(window, point);
}

BOOL CMainDlg::PreTranslateMessage(MSG* msg) {
    // In a dialog these keys mean OK and Cancel and would start closing the program, so they are
    // swallowed here; TRUE stops further handling.
    if (msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE))
        return TRUE;
    if (msg->message == WM_SYSKEYDOWN && msg->wParam == VK_SPACE) {
        POINT point{};
        GetCursorPos(&point);
        ShowSystemMenu(point);
        return TRUE;
    }
    return CDialog::PreTranslateMessage(msg);
}

// The stores are asked for with false and checked for null, so one that is absent at this point is
// passed over.
void CMainDlg::OnDestroy() {
    CDialog::OnDestroy();
    if (CAppSettings* settings = CAppSettings::GetInstance(false)) {
        // A minimised window leaves the stored placement from before untouched. Otherwise the
        // values are copied together, and only if the query succeeds.
        if (!IsIconic()) {
            POINT position{};
            SIZE size{};
            bool maximized = false;
            if (GetWindowPlacementInfo(this, position, size, maximized)) {
                settings->MainWindowMaximized = maximized;
                settings->MainWindowX = position.x;
                settings->MainWindowY = position.y;
                settings->MainWindowWidth = size.cx;
                settings->MainWindowHeight = size.cy;
            }
        }
        if (!settings->Save()) {
            const std::string path = CAppSettings::GetSettingsFilePath();
            AfxMessageBox(FormatString(Text("Shell.Settings.SaveFailed"), path,
                                       FileErrorText(platform::LastFileErrorCode(), GetFileNamePart(path))),
                          MB_OK | MB_ICONERROR);
        }
    }
    if (CObjectDefaults* defaults = CObjectDefaults::GetInstance(false))
        defaults->Save();
    if (CFavoriteFolders* favourites = CFavoriteFolders::GetInstance(false))
        favourites->Save();
    if (CFavoriteFrames* frames = CFavoriteFrames::GetInstance(false))
        frames->Save();
    // Ends the downloads while the pages and this object still exist; the destructor releases them
    // only after the window is gone.
    downloader.Stop();
}

// Built once and shared by all instances. It starts from CDialog's map, so the base class's
// entries stay in force beside these two.
const MessageMap* CMainDlg::GetMessageMap() const {
    static const MessageMap map(CDialog::GetMessageMap(),
                                {
                                    on::Message(WM_QUERYDRAGICON, &CMainDlg::OnQueryDragIcon),
                                    on::Message(kNamedFileMissingMessage, &CMainDlg::OnNamedFileMissing),
                                });
    return &map;
}
