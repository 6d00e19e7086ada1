// CPhotoBrowserPanel: template, layout, enabling, the page's settings, the buttons, keys and events.
#include "controls/PhotoBrowserPanel.h"

#include "common/AppSettings.h"
#include "common/Files.h"
#include "common/PageNames.h"
#include "common/Paths.h"
#include "common/Text.h"
#include "common/TranslationTable.h"
#include "controls/ControlBitmaps.h"
#include "controls/DocumentSinks.h"
#include "controls/FavoriteFolders.h"
#include "controls/PopupMenuBuilder.h"
#include "controls/RenameDlg.h"
#include "platform/draw/Gdi.h"
#include "platform/window/Input.h"
#include "platform/window/MessageMap.h"

#include <QImage>

#include <algorithm>

namespace {

// Runs a side panel with a folder tree above a thumbnail view, with buttons, a size slider and two
// splitters. A tree selection leads to OnFolderChanged, which loads the folder into the thumbnail
// model and records it in the settings. Splitters and view report to OnEvent, which acts on the
// event or passes it to the panel's own listener through Send. The width, tree height and shown
// flag are shared state: UpdateControls turns them into visibility, Layout into positions, and
// StoreLayoutInSettings saves them. The tree stays empty until InitFolderTree is called on the
// created window.
const DialogTemplate kPanelTemplate{
    .id = IDD_PHOTO_BROWSER_PANEL,
    .style = WS_CHILD | DS_CONTROL | WS_CLIPCHILDREN,
    .caption = "",
    .cx = 129,
    .cy = 300,
    .fontFace = "MS Shell Dlg",
    .pointSize = 8,
    .controls =
        {
            {"BUTTON", CPhotoBrowserPanel::kOpenFolderId, "", 0, 0, 10, 10, WS_TABSTOP | BS_OWNERDRAW},
            {"BUTTON", CPhotoBrowserPanel::kFavoritesId, "", 0, 0, 10, 10, WS_TABSTOP | BS_OWNERDRAW},
            {"BUTTON", CPhotoBrowserPanel::kNextId, "", 0, 0, 10, 10, WS_TABSTOP | BS_OWNERDRAW},
            {"BUTTON", CPhotoBrowserPanel::kPreviousId, "", 0, 0, 10, 10, WS_TABSTOP | BS_OWNERDRAW},
            {"BUTTON", CPhotoBrowserPanel::kRefreshId, "", 0, 0, 10, 10, WS_TABSTOP | BS_OWNERDRAW},
            {"BUTTON", CPhotoBrowserPanel::kExpandId, "", 0, 0, 5, 50, BS_OWNERDRAW},
            {"BUTTON", CPhotoBrowserPanel::kCollapseId, "", 0, 0, 5, 50, BS_OWNERDRAW},
            {"SysTreeView32", CPhotoBrowserPanel::kTreeId, "", 0, 0, 100, 100,
             WS_TABSTOP | WS_BORDER | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS |
                 TVS_EDITLABELS},
            {CThumbnailView::kClassName, CPhotoBrowserPanel::kThumbnailsId, "", 0, 100, 100, 100,
             WS_TABSTOP | WS_BORDER},
            {"msctls_trackbar32", CPhotoBrowserPanel::kSliderId, "", 0, 0, 40, 10,
             WS_TABSTOP | TBS_HORZ | TBS_NOTICKS},
        },
};

// Button bitmaps: the panel's own pictures (bitmaps/panel) and those it shares with the viewer page.
constexpr unsigned kPreviousBitmap = 202;
constexpr unsigned kNextBitmap = 203;
constexpr unsigned kPanelBitmaps[] = {kPreviousBitmap, kNextBitmap};
constexpr unsigned kViewerBitmaps[] = {169, 182, 183, 239, 240};

// The pages with a record of their own, and with a title in the favourite-folders menu.
struct PageRecord {
    // Member pointers let one routine load and one store the layout of every page in the table;
    // another page needs only another row.
    const char* name;
    int CAppSettings::*width;
    int CAppSettings::*treeHeight;
    bool CAppSettings::*shown;
};
// The viewer page is in kTitledPages but has no row here, so for it loading and storing the layout
// return false and change nothing.
const PageRecord kPageRecords[] = {
    {EditorPageName, &CAppSettings::EditorPanelWidth, &CAppSettings::EditorPanelTreeHeight,
     &CAppSettings::EditorPanelShown},
    {BatchEditorPageName, &CAppSettings::BatchEditorPanelWidth, &CAppSettings::BatchEditorPanelTreeHeight,
     &CAppSettings::BatchEditorPanelShown},
    {PageLayoutPageName, &CAppSettings::PageLayoutPanelWidth, &CAppSettings::PageLayoutPanelTreeHeight,
     &CAppSettings::PageLayoutPanelShown},
    {CombinePageName, &CAppSettings::CombinePanelWidth, &CAppSettings::CombinePanelTreeHeight,
     &CAppSettings::CombinePanelShown},
    {GifMakerPageName, &CAppSettings::GifMakerPanelWidth, &CAppSettings::GifMakerPanelTreeHeight,
     &CAppSettings::GifMakerPanelShown},
    {PrintPageName, &CAppSettings::PrintPanelWidth, &CAppSettings::PrintPanelTreeHeight,
     &CAppSettings::PrintPanelShown},
};
const char* const kTitledPages[] = {ViewerPageName,     EditorPageName,  BatchEditorPageName,
                                    PageLayoutPageName, CombinePageName, GifMakerPageName,
                                    PrintPageName};
constexpr char kPageTitlePrefix[] = "Shell.Tab.";

const PageRecord* FindPageRecord(const std::string& name) {
    for (const PageRecord& record : kPageRecords)
        if (name == record.name)
            return &record;
    return nullptr;
}

PanelFullScreenFunction fullScreenFunction = nullptr;

std::string Text(const char* key) {
    return CTranslationTable::GetInstance(true)->GetText(key);
}

bool KeyDown(int vk) {
    // The high bit tells whether the key is held; the low bit, the toggle state, is masked out.
    return (GetKeyState(vk) & 0x8000) != 0;
}

// Negative sizes become zero, so a panel narrower than its margins yields empty boxes rather than
// inverted ones: a width of 10 less 12 gives 0, not -2.
RECT Box(int x, int y, int w, int h) {
    return RECT{x, y, x + std::max(0, w), y + std::max(0, h)};
}

void Place(CWnd& window, const RECT& r) {
    if (window.GetSafeHwnd())
        window.MoveWindow(r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
}

// The folder holding `path`; "" above the root.
std::string ParentFolder(const std::string& path) {
    if (path.size() <= 1)
        return {};
    std::string parent = GetFolderPart(path);
    // A trailing slash is dropped except for the root itself, so the result has the same form as
    // the paths passed in.
    if (parent.size() > 1 && parent.back() == '/')
        parent.pop_back();
    // A path that is its own parent would keep the upward search in RefreshTree going for ever, so
    // it counts as the top.
    return parent == path ? std::string() : parent;
}

// Children count too, so a label being edited inside the tree still means that the tree has the
// focus.
bool IsFocusIn(const CWnd& window) {
    CWnd* focus = CWnd::GetFocus();
    return focus && window.GetSafeHwnd() && (focus == &window || window.IsChild(focus));
}

}  // namespace

// Until a function is set here, ShowFullScreen does nothing.
void SetPanelFullScreenFunction(PanelFullScreenFunction show) {
    fullScreenFunction = show;
}

// Pure arithmetic on the client size, so the result depends on nothing but the arguments. For 200
// x 400 with a tree height of 150 the tree is 188 x 150, its splitter sits at 150, the view runs
// from 155 for 223 pixels and the buttons stand at 380.
PhotoBrowserPanelLayout ComputePhotoBrowserPanelLayout(int w, int h, int treeHeight,
                                                       bool showNavigationButtons) {
    PhotoBrowserPanelLayout out;
    // The tree asks for at least 60, but the space below the splitter keeps at least 30 and has
    // precedence. With a height of 200 and a wish of 190, v is 30 and the tree gets 165; with a
    // height of 80 it gets only 45, below its own minimum.
    const int t = std::max(treeHeight, 60);
    const int v = std::max(h - t - 5, 30);
    const int th = std::max(h - v - 5, 0);
    out.tree = Box(0, 0, w - 12, th);
    out.heightSplitter = Box(0, th, w - 12, 5);
    out.view = Box(0, th + 5, w - 12, h - (th + 5) - 22);
    const int y = std::max(th + 5, h - 20);
    // The index is the button's place in kButtonIds, not its place on screen. From left to right
    // the row reads favourites, refresh, open folder, previous, next.
    out.buttons[1] = Box(0, y, 20, 20);
    out.buttons[4] = Box(22, y, 20, 20);
    out.buttons[0] = Box(44, y, 20, 20);
    out.buttons[3] = Box(66, y, 20, 20);
    out.buttons[2] = Box(88, y, 20, 20);
    // When previous and next are hidden, the slider may start right after the third button.
    const int f = showNavigationButtons ? 110 : 66;
    int sliderWidth = std::min(w - f - 12, 80);
    // A slider under 40 pixels is given no width at all. A panel of 150 leaves 150 - 110 - 12 = 28
    // beside five buttons, so it disappears, while beside three buttons it gets 72.
    if (sliderWidth < 40)
        sliderWidth = 0;
    out.slider = Box(std::max(f, w - 92), y, sliderWidth, 20);
    const int stripY = std::max((h - 100) / 2, 0);
    // The two strips share the vertical middle but sit at opposite edges; UpdateControls shows
    // just one of them at a time.
    out.buttons[6] = Box(w - 10, stripY, 10, 100);
    out.buttons[5] = Box(0, stripY, 10, 100);
    out.widthSplitter = Box(w - 10, 0, 10, h);
    return out;
}

CPhotoBrowserPanel::CPhotoBrowserPanel(CWnd* parent) : CDialog(kPanelTemplate, parent) {
    // The template creates the thumbnail view by class name, so the class must be registered
    // before Create runs.
    CThumbnailView::RegisterWindowClass();
    CSplitterBar::RegisterWindowClass();
}

CPhotoBrowserPanel::~CPhotoBrowserPanel() = default;

int CPhotoBrowserPanel::RegisterBitmaps() {
    // Tried again while none was found (the program folder may not be known yet).
    static int loaded = 0;
    if (loaded > 0)
        return loaded;
    const auto load = [&](const std::string& folder, unsigned id) {
        QImage image(QString::fromStdString(JoinPath(folder, "button-" + std::to_string(id) + ".png")));
        // A missing picture is skipped and not counted. Once at least one has loaded, later calls
        // return early, so those still missing are not tried again.
        if (image.isNull())
            return;
        RegisterBitmapResource(id, image);
        ++loaded;
    };
    const std::string bitmaps = ControlBitmaps::DefaultFolder();
    for (unsigned id : kPanelBitmaps)
        load(JoinPath(bitmaps, "panel"), id);
    for (unsigned id : kViewerBitmaps)
        load(JoinPath(bitmaps, "viewer"), id);
    return loaded;
}

void CPhotoBrowserPanel::DoDataExchange(CDataExchange* dx) {
    // This order gives the indices of `buttons` their meaning throughout: 0 open folder, 1
    // favourites, 2 next, 3 previous, 4 refresh, 5 expand, 6 collapse.
    for (int i = 0; i < 7; ++i)
        DDX_Control(dx, kButtonIds[i], buttons[i]);
    DDX_Control(dx, kTreeId, folderTree);
    DDX_Control(dx, kThumbnailsId, thumbnailView);
    DDX_Control(dx, kSliderId, sizeSlider);
}

void CPhotoBrowserPanel::SetUpButton(CSkinButton& button, int bitmap, const char* tipKey, int type) {
    button.SetButtonType(type);
    button.SetTextStyle(CSkinButton::NoText);
    button.SetImage(bitmap, CSkinButton::kDefaultKeyColour);
    if (tipKey)
        button.SetToolTipText(Text(tipKey).c_str());
}

BOOL CPhotoBrowserPanel::OnInitDialog() {
    CDialog::OnInitDialog();
    // Comes before the SetUpButton calls, which name their bitmaps by the ids registered here.
    RegisterBitmaps();
    CAppSettings* settings = CAppSettings::GetInstance(true);
    // The stored size is limited before use so that the cells and the slider position start from
    // the same value within the slider's range.
    const int size = std::clamp(settings->GetModuleThumbnailSize(pageName), kMinCellSize, kMaxCellSize);
    thumbnailModel.SetThumbnailSize(kThumbnailSize, kThumbnailSize);
    thumbnailView.SetCellSize(size, size);
    thumbnailView.EnableOleDragDrop(true, true);
    thumbnailView.menuFileItems = true;
    thumbnailView.dragEnabled = true;
    thumbnailModel.AttachView(&thumbnailView);
    thumbnailView.listener = this;

    sizeSlider.SetRange(kMinCellSize, kMaxCellSize, TRUE);
    sizeSlider.SetPos(size);

    widthSplitter.Create(this, RECT{0, 0, kCollapsedWidth, 100}, kWidthSplitterId);
    widthSplitter.SetLayout(true, 0, 0);
    widthSplitter.referenceWindow = GetParent();
    widthSplitter.listener = this;
    heightSplitter.Create(this, RECT{0, 0, 100, 5}, kHeightSplitterId);
    // The same 60 and 30 bound the tree and the space below it in ComputePhotoBrowserPanelLayout;
    // keep the two places in step.
    heightSplitter.SetLayout(false, 60, 30);
    heightSplitter.listener = this;
    // The strips lie over the width splitter.
    buttons[5].SetWindowPos(HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    buttons[6].SetWindowPos(HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);

    SetUpButton(buttons[4], 182, "Panel.Refresh", CSkinButton::HotTrack);
    SetUpButton(buttons[1], 169, "Panel.Favorites", CSkinButton::HotTrack);
    SetUpButton(buttons[0], 183, "Panel.OpenFolder", CSkinButton::HotTrack);
    SetUpButton(buttons[3], kPreviousBitmap, "Panel.Previous", CSkinButton::HotTrack);
    SetUpButton(buttons[2], kNextBitmap, "Panel.Next", CSkinButton::HotTrack);
    SetUpButton(buttons[6], 239, "Panel.Collapse", CSkinButton::Push);
    SetUpButton(buttons[5], 240, "Panel.Expand", CSkinButton::Push);
    // Applies the shown and lock flags, which may have been set before the window existed.
    UpdateControls();
    return TRUE;
}

// ---- Layout ------------------------------------------------------------------------------------------

void CPhotoBrowserPanel::GetLayout(int& outWidth, int& outTreeHeight, bool& outShown) const {
    outWidth = width;
    outTreeHeight = treeHeight;
    outShown = shown;
}

void CPhotoBrowserPanel::SetLayout(int newWidth, int newTreeHeight, bool newShown) {
    width = newWidth;
    treeHeight = newTreeHeight;
    shown = newShown;
    // Before creation the values are only kept; OnInitDialog and the first size message apply
    // them. Afterwards just the children are rearranged: the panel's own window keeps its size,
    // and the page learns the wanted width from GetWidth.
    if (GetSafeHwnd()) {
        UpdateControls();
        Layout();
    }
}

void CPhotoBrowserPanel::CreateOnPage(CWnd* page, int newWidth, int newTreeHeight, bool newShown) {
    // Set before Create so that OnInitDialog already shows or hides the right controls.
    SetLayout(newWidth, newTreeHeight, newShown);
    Create(IDD_PHOTO_BROWSER_PANEL, page);
    ShowWindow(SW_SHOW);
    SetWindowPos(HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

// The width to use now, as opposed to the width wished for. A wish of 300 on a page 250 wide gives
// 250, while the member stays 300, so the panel regains its width when the page grows.
int CPhotoBrowserPanel::GetWidth() const {
    if (!shown)
        return kCollapsedWidth;
    int result = width;
    if (CWnd* parent = GetSafeHwnd() ? GetParent() : nullptr) {
        RECT client;
        parent->GetClientRect(&client);
        result = std::min(result, static_cast<int>(client.right - client.left));
    }
    return std::max(result, 0);
}

bool CPhotoBrowserPanel::LoadLayoutFromSettings() {
    const PageRecord* record = FindPageRecord(pageName);
    if (!record)
        return false;
    const CAppSettings* settings = CAppSettings::GetInstance(true);
    // The row's member pointer is read first and then applied to the settings object, so each page
    // reaches its own three fields.
    SetLayout(settings->*record->width, settings->*record->treeHeight, settings->*record->shown);
    return true;
}

bool CPhotoBrowserPanel::StoreLayoutInSettings() const {
    const PageRecord* record = FindPageRecord(pageName);
    if (!record)
        return false;
    CAppSettings* settings = CAppSettings::GetInstance(true);
    settings->*record->width = width;
    settings->*record->treeHeight = treeHeight;
    settings->*record->shown = shown;
    return true;
}

void CPhotoBrowserPanel::Layout() {
    // Size messages can arrive before DoDataExchange has attached the controls.
    if (!folderTree.GetSafeHwnd())
        return;
    RECT client;
    GetClientRect(&client);
    // The tree height goes in unlimited. The limits affect only the placement, so a small window
    // does not overwrite the user's choice.
    const PhotoBrowserPanelLayout layout = ComputePhotoBrowserPanelLayout(
        client.right - client.left, client.bottom - client.top, treeHeight, showNavigationButtons);
    Place(folderTree, layout.tree);
    Place(heightSplitter, layout.heightSplitter);
    Place(thumbnailView, layout.view);
    for (int i = 0; i < 7; ++i)
        Place(buttons[i], layout.buttons[i]);
    Place(sizeSlider, layout.slider);
    Place(widthSplitter, layout.widthSplitter);
}

void CPhotoBrowserPanel::OnSize(UINT type, int cx, int cy) {
    CDialog::OnSize(type, cx, cy);
    // A minimised window reports a zero size; the old positions are kept for its return.
    if (cx > 0 && cy > 0)
        Layout();
}

// Brings visibility and enabling in line with the flags and the item count. It moves nothing, so
// code that changes the width, tree height or shown flag calls Layout as well.
void CPhotoBrowserPanel::UpdateControls() {
    if (!folderTree.GetSafeHwnd())
        return;
    const int showExpanded = shown ? SW_SHOW : SW_HIDE;
    folderTree.ShowWindow(showExpanded);
    thumbnailView.ShowWindow(showExpanded);
    sizeSlider.ShowWindow(showExpanded);
    heightSplitter.ShowWindow(showExpanded);
    buttons[4].ShowWindow(showExpanded);
    buttons[1].ShowWindow(showExpanded);
    buttons[6].ShowWindow(showExpanded);
    buttons[5].ShowWindow(shown ? SW_HIDE : SW_SHOW);
    // Previous and next need both an open panel and the page's consent; with an empty folder they
    // stay visible but disabled.
    const bool navigation = shown && showNavigationButtons;
    const bool hasItems = thumbnailModel.GetCount() > 0;
    for (int i : {2, 3}) {
        buttons[i].ShowWindow(navigation ? SW_SHOW : SW_HIDE);
        buttons[i].EnableWindow(hasItems);
    }
    // A locked width disables all three ways of changing it: both strips and the splitter.
    buttons[5].EnableWindow(!lockWidth);
    buttons[6].EnableWindow(!lockWidth);
    widthSplitter.EnableWindow(!lockWidth);
}

// ---- Folders and files -------------------------------------------------------------------------------

void CPhotoBrowserPanel::InitFolderTree() {
    // Runs once per panel and only with a window. A call made too early leaves the flag clear, so
    // it can be repeated later.
    if (treeInitialised || !GetSafeHwnd())
        return;
    treeInitialised = true;
    folderTree.InitRoot();
    folderTree.SelectFolder(CAppSettings::GetInstance(true)->GetLastFolder(pageName));
}

void CPhotoBrowserPanel::RefreshTree() {
    if (!folderTree.GetSafeHwnd())
        return;
    std::string display;
    folderTree.GetSelectedDisplayPath(display);
    // Rebuilding the tree can change its selection several times. The flag makes OnTreeSelChanged
    // ignore those steps, and the final state is handled once at the end.
    treeRefreshing = true;
    if (HTREEITEM root = folderTree.GetRoot())
        folderTree.RefreshItem(root);
    folderTree.SelectFolder(display);
    std::string after;
    folderTree.GetSelectedDisplayPath(after);
    if (after != display && !currentFolderPath.empty()) {
        // The folder went meanwhile: go to the nearest folder above it that is still there.
        std::string folder = currentFolderPath;
        // Climbs one level at a time. With /a/b/c and /a/b both gone, /a is chosen; the loop also
        // ends when ParentFolder returns an empty string.
        while (!folder.empty() && !FolderExists(folder))
            folder = ParentFolder(folder);
        if (!folder.empty())
            folderTree.SelectFolder(folder);
    }
    treeRefreshing = false;
    // Does nothing when the same folder is selected again, which is why Refresh has to reload the
    // thumbnails itself.
    OnFolderChanged();
}

void CPhotoBrowserPanel::Refresh(bool flushCache) {
    if (!folderTree.GetSafeHwnd())
        return;
    RefreshTree();
    folderTree.SetFocus();
    // Read after the tree refresh, which may have opened another folder, so that the index belongs
    // to the list about to be reloaded.
    const int remembered = thumbnailView.GetFirstSelected();
    thumbnailModel.Refresh(flushCache);
    thumbnailModel.SelectItem(remembered);
    UpdateControls();
}

void CPhotoBrowserPanel::GetCurrentFolder(std::string& out) const {
    out = folderTree.GetSafeHwnd() ? folderTree.GetSelectedPath() : std::string();
}

void CPhotoBrowserPanel::GetSelectedFile(std::string& out) const {
    const int first = thumbnailView.GetFirstSelected();
    // The view supplies the index and the model the path, so the index is checked against the
    // model; no selection gives an empty string.
    out = first >= 0 && first < thumbnailModel.GetCount() ? thumbnailModel.GetPath(first) : std::string();
}

void CPhotoBrowserPanel::UpdateThumbnail(const std::string& path) {
    thumbnailModel.RegenerateThumbnailOf(path);
}

int CPhotoBrowserPanel::OpenFolderInShell() {
    if (!GetSafeHwnd())
        return 0;
    return ShellOpenItem(thumbnailModel.GetFolderPath()) ? 1 : 0;
}

void CPhotoBrowserPanel::OnTreeSelChanged(NMHDR*, LRESULT* result) {
    if (result)
        *result = 0;
    if (!treeRefreshing)
        OnFolderChanged();
}

void CPhotoBrowserPanel::OnFolderChanged() {
    std::string display;
    folderTree.GetSelectedDisplayPath(display);
    const std::string folder = folderTree.GetSelectedPath();
    // Leaves the thumbnails as they are when nothing is selected, when the entry has no folder
    // path, or when it is already open. The last test saves a reload after RefreshTree selects the
    // same folder again.
    if (display.empty() || !folderTree.GetSelectedItem() || folder.empty() || display == currentDisplayPath)
        return;
    currentDisplayPath = display;
    currentFolderPath = folder;
    CAppSettings* settings = CAppSettings::GetInstance(true);
    thumbnailModel.OpenFolder(folder, settings->UseThumbnailCache);
    // The display path is stored, because that is the form handed back to SelectFolder on the next
    // start.
    settings->SetLastFolder(pageName, display);
    if (std::find(std::begin(kTitledPages), std::end(kTitledPages), pageName) != std::end(kTitledPages))
        CFavoriteFolders::GetInstance(true)->SetPageFolder(
            CTranslationTable::GetInstance(true)->GetText(kPageTitlePrefix + pageName), display);
    // The new folder may be empty or not, which decides whether previous and next are enabled.
    UpdateControls();
}

// ---- Actions -----------------------------------------------------------------------------------------

void CPhotoBrowserPanel::Send(const char* eventName, const std::string& argument) {
    if (listener)
        listener->OnEvent(this, eventName, argument);
}

void CPhotoBrowserPanel::ShowFavoritesMenu() {
    const std::string chosen = CFavoriteFolders::GetInstance(true)->ShowMenu(this, currentDisplayPath);
    // An empty result means that no folder was picked. Otherwise selecting it in the tree is
    // enough, since the selection notice leads to OnFolderChanged.
    if (!chosen.empty()) {
        CWaitCursor wait;
        folderTree.SelectFolder(chosen);
    }
    thumbnailView.SetFocus();
}

void CPhotoBrowserPanel::OpenFolder() {
    // Without a listener nobody could answer the request, so the shell opens the folder even when
    // the event is preferred.
    if (openFolderByEvent && listener)
        Send(kOpenFolderRequested);
    else
        OpenFolderInShell();
}

void CPhotoBrowserPanel::ShowRefreshMenu() {
    CPopupMenuBuilder menu;
    // The text after the tab is only a label; the keys themselves are handled in
    // PreTranslateMessage.
    menu.AddItem(kRefreshCommand, Text("Panel.RefreshMenu") + "\tF5");
    menu.AddItem(kRefreshFlushCommand, Text("Panel.RefreshRebuild") + "\tCtrl+F5");
    const int chosen = menu.TrackBeside(&buttons[4], this, true);
    if (chosen == kRefreshCommand || chosen == kRefreshFlushCommand)
        Refresh(chosen == kRefreshFlushCommand);
}

void CPhotoBrowserPanel::SelectPrevious() {
    thumbnailView.SelectPrevious();
    UpdateControls();
}

void CPhotoBrowserPanel::SelectNext() {
    thumbnailView.SelectNext();
    UpdateControls();
}

void CPhotoBrowserPanel::Collapse() {
    // The flag changes first because the next two calls read it, and the settings are stored
    // before the event so that a listener finds them up to date. The width is left alone, so
    // Expand brings the old one back.
    shown = false;
    UpdateControls();
    Layout();
    StoreLayoutInSettings();
    Send(kPanelCollapsed);
}

void CPhotoBrowserPanel::Expand() {
    shown = true;
    UpdateControls();
    Layout();
    StoreLayoutInSettings();
    Send(kPanelExpanded);
}

void CPhotoBrowserPanel::SelectShown(const std::string& path) {
    const int index = path.empty() ? -1 : thumbnailModel.FindPath(path);
    // An item that is already selected is left as it is, which preserves a selection of several
    // files.
    if (index >= 0 && !thumbnailView.IsSelected(index)) {
        thumbnailView.SelectOnly(index);
        thumbnailView.EnsureVisible(index, true);
        UpdateControls();
    }
}

void CPhotoBrowserPanel::ShowFullScreen(bool editRequest, int start) {
    if (!fullScreenFunction || thumbnailModel.GetCount() == 0)
        return;
    // With nothing selected the start is -1 and becomes 0. The test for an empty list has to come
    // first, because clamp needs an upper bound no lower than its lower one.
    start = std::clamp(start, 0, thumbnailModel.GetCount() - 1);
    bool editRequested = false;
    const std::string last =
        fullScreenFunction(thumbnailModel, thumbnailView, start, editRequest, &editRequested);
    // The view follows to the picture last shown. The editor opens it only if the caller offered
    // editing, the user asked for it and an editor is present.
    SelectShown(last);
    if (editRequest && editRequested && !last.empty())
        if (IDocumentSink* editor = GetEditorDocumentSink())
            editor->OpenFile(last);
    thumbnailView.SetFocus();
}

// ---- Events ------------------------------------------------------------------------------------------

void CPhotoBrowserPanel::OnWidthSplitterMoved(const std::string& argument) {
    RECT own;
    GetWindowRect(&own);
    const int current = own.right - own.left;
    const int proposed = current + StringToInt(argument);
    // The argument is the distance dragged, as text, added to the width on screen rather than to
    // the stored one, since GetWidth may have cut that down. At 200, a drag of -30 proposes 170.
    if (proposed > kCollapsedWidth) {
        width = proposed;
        // Dragging a collapsed panel outwards opens it. Expand stores the layout and sends its own
        // event, so the moved event goes out only for a plain change of width.
        if (current <= kCollapsedWidth) {
            Expand();
        } else {
            StoreLayoutInSettings();
            Send(CSplitterBar::kMovedEvent, argument);
        }
    } else {
        Collapse();
    }
}

void CPhotoBrowserPanel::OnHeightSplitterMoved(const std::string& argument) {
    RECT bar;
    heightSplitter.GetWindowRect(&bar);
    ScreenToClient(&bar);
    // Measured from where the bar stands, since the stored height may lie outside what fits. A bar
    // at 150 dragged by -20 gives 130; the layout applies the limits afterwards.
    treeHeight = bar.top + StringToInt(argument);
    UpdateControls();
    Layout();
    StoreLayoutInSettings();
    Send(kTreeHeightChanged, argument);
}

// Senders are told apart by address. Splitter events end in their handlers, which send on what the
// page needs; events from any other sender are ignored.
void CPhotoBrowserPanel::OnEvent(CWnd* sender, const std::string& eventName, const std::string& argument) {
    if (sender == &widthSplitter) {
        if (eventName == CSplitterBar::kMovedEvent)
            OnWidthSplitterMoved(argument);
        return;
    }
    if (sender == &heightSplitter) {
        if (eventName == CSplitterBar::kMovedEvent)
            OnHeightSplitterMoved(argument);
        return;
    }
    if (sender != &thumbnailView)
        return;
    if (eventName == CThumbnailView::kViewFromItemRequested) {
        ShowFullScreen(false, StringToInt(argument));
    } else if (eventName == CThumbnailView::kViewAllRequested) {
        ShowFullScreen(true, StringToInt(argument));
    } else if (eventName == CThumbnailView::kRenameRequested) {
        RenameThumbnailItem(thumbnailModel, thumbnailView.GetFirstSelected());
    } else if (eventName == CThumbnailView::kSelectionChanged) {
        // The buttons are updated before the event goes on, so the listener meets a panel that is
        // already consistent.
        UpdateControls();
        Send(CThumbnailView::kSelectionChanged, argument);
    } else if (eventName == CThumbnailView::kOpenRequested ||
               eventName == CThumbnailView::kItemDoubleClicked) {
        Send(eventName.c_str(), argument);
    }
}

void CPhotoBrowserPanel::OnHScroll(UINT code, UINT position, CScrollBar* bar) {
    // Slider and scroll bars use the same message, so the sender is compared by address and all
    // others go to the base class.
    if (reinterpret_cast<CWnd*>(bar) != &sizeSlider) {
        CDialog::OnHScroll(code, position, bar);
        return;
    }
    // Acts only when the drag ends, so the cells are not resized and the setting not written at
    // every step.
    if (code != TB_ENDTRACK)
        return;
    if (const int size = ApplyCellSizeSlider(thumbnailView, sizeSlider.GetPos(), kMinCellSize, kMaxCellSize))
        CAppSettings::GetInstance(true)->SetModuleThumbnailSize(pageName, size);
}

// ---- Keys --------------------------------------------------------------------------------------------

bool CPhotoBrowserPanel::ViewHasFocus() const {
    return IsFocusIn(thumbnailView);
}

bool CPhotoBrowserPanel::TreeHasFocus() const {
    return IsFocusIn(folderTree);
}

bool CPhotoBrowserPanel::TreeEditHasFocus() const {
    CEdit* edit = folderTree.GetSafeHwnd() ? folderTree.GetEditControl() : nullptr;
    return edit && IsFocusIn(*edit);
}

// The order of the tests matters: full-screen by Alt+Enter comes first, then a label being edited
// gets its keys untouched, then the panel's shortcuts, then the rules for whichever part has the
// focus. Returning TRUE ends the message here.
BOOL CPhotoBrowserPanel::PreTranslateMessage(MSG* msg) {
    const bool ctrl = KeyDown(VK_CONTROL);
    const bool shift = KeyDown(VK_SHIFT);
    const UINT_PTR key = msg->wParam;
    // With Alt held, Enter arrives as a system key message, so it must be tested before other
    // message types are passed on.
    if (msg->message == WM_SYSKEYDOWN && key == VK_RETURN && !ctrl && !shift) {
        ShowFullScreen(false, thumbnailView.GetFirstSelected());
        return TRUE;
    }
    if (msg->message != WM_KEYDOWN)
        return CDialog::PreTranslateMessage(msg);
    // Without this, Enter and F5 would trigger panel actions while a folder is being renamed.
    if (TreeEditHasFocus())
        return CDialog::PreTranslateMessage(msg);
    const bool viewFocus = ViewHasFocus();
    if (key == VK_RETURN && ctrl && !shift) {
        ShowFullScreen(true, thumbnailView.GetFirstSelected());
        return TRUE;
    }
    if (key == VK_RETURN && !ctrl && !shift && viewFocus) {
        ShowFullScreen(false, thumbnailView.GetFirstSelected());
        return TRUE;
    }
    if (key == 'Q' && ctrl) {
        ShowFullScreen(false, thumbnailView.GetFirstSelected());
        return TRUE;
    }
    if (key == VK_F5) {
        Refresh(ctrl);
        return TRUE;
    }
    if (TreeHasFocus()) {
        // Swallowed so that the dialog manager does not take them as OK or Cancel and close or
        // hide something.
        if (key == VK_RETURN || key == VK_ESCAPE)
            return TRUE;
        return CDialog::PreTranslateMessage(msg);
    }
    if (key == VK_RETURN)
        return TRUE;
    if (viewFocus) {
        switch (key) {
            case VK_ESCAPE:
            case VK_LEFT:
            case VK_RIGHT:
            case VK_UP:
            case VK_DOWN:
            case VK_PRIOR:
            case VK_NEXT:
            case VK_HOME:
            case VK_END:
                // Sent straight to the view, since the dialog manager would use the arrow keys to
                // move between controls.
                thumbnailView.SendMessage(WM_KEYDOWN, msg->wParam, msg->lParam);
                return TRUE;
            case 'A':
                // Only Ctrl+A belongs to the view; a plain A goes on to the page like other keys.
                if (ctrl) {
                    thumbnailView.SendMessage(WM_KEYDOWN, msg->wParam, msg->lParam);
                    return TRUE;
                }
                break;
            default:
                break;
        }
    }
    // Remaining keys become the page's, so its shortcuts work while the panel has the focus.
    // Posting lets this message finish before the page acts.
    if (CWnd* page = GetParent())
        page->PostMessage(msg->message, msg->wParam, msg->lParam);
    return TRUE;
}

void CPhotoBrowserPanel::OnDestroy() {
    CDialog::OnDestroy();
    thumbnailModel.StopLoading(true);
}

// The map is built at the first call and shared by all panels; it holds member functions, not
// objects. Messages without an entry here go on to the dialog's map.
const MessageMap* CPhotoBrowserPanel::GetMessageMap() const {
    static const MessageMap map(
        CDialog::GetMessageMap(),
        {
            on::Notify(TVN_SELCHANGED, kTreeId, &CPhotoBrowserPanel::OnTreeSelChanged),
            on::BnClicked(kOpenFolderId, &CPhotoBrowserPanel::OpenFolder),
            on::BnClicked(kFavoritesId, &CPhotoBrowserPanel::ShowFavoritesMenu),
            on::BnClicked(kNextId, &CPhotoBrowserPanel::SelectNext),
            on::BnClicked(kPreviousId, &CPhotoBrowserPanel::SelectPrevious),
            on::BnClicked(kRefreshId, &CPhotoBrowserPanel::ShowRefreshMenu),
            on::BnClicked(kExpandId, &CPhotoBrowserPanel::Expand),
            on::BnClicked(kCollapseId, &CPhotoBrowserPanel::Collapse),
        });
    return &map;
}
