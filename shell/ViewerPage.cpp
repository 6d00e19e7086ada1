// CViewerPage: layout, enabling, the preview and information window, the buttons, keys and events.
#include "shell/ViewerPage.h"

#include <algorithm>

#include "common/AppSettings.h"
#include "common/Files.h"
#include "common/Numbers.h"
#include "common/Paths.h"
#include "common/PageNames.h"
#include "common/Text.h"
#include "common/TranslationTable.h"
#include "common/WindowLayout.h"
#include "controls/DocumentSinks.h"
#include "controls/FavoriteFolders.h"
#include "controls/PopupMenuBuilder.h"
#include "controls/RenameDlg.h"
#include "controls/TextureBrushes.h"
#include "imaging/ImageBuffer.h"
#include "imaging/ImageLoadOptions.h"
#include "imaging/ImageMetadata.h"
#include "platform/window/Input.h"
#include "platform/window/MessageMap.h"
#include "shell/CommandAvailability.h"
#include "shell/FullScreenDlg.h"
#include "shell/MainDlg.h"
#include "shell/ShellBitmaps.h"

namespace {
constexpr char kSplitterClass[] = "OrvenlyViewerSplitter";

// The positions here are only starting values, since Layout places each of these controls in
// pixels. The two splitters are not in the template; OnInitDialog creates them.
const DialogTemplate kViewerTemplate{
    .id = IDD_VIEWER,
    .style = WS_CHILD | DS_CONTROL | WS_CLIPCHILDREN,
    .caption = "",
    .cx = 460,
    .cy = 300,
    .fontFace = "MS Shell Dlg",
    .pointSize = 8,
    .controls =
        {
            {"STATIC", CViewerPage::kFileSizeId, "", 0, 0, 40, 10, SS_LEFT | SS_CENTERIMAGE | SS_NOPREFIX},
            {"STATIC", CViewerPage::kPixelSizeId, "", 0, 0, 40, 10, SS_LEFT | SS_CENTERIMAGE | SS_NOPREFIX},
            {"BUTTON", CViewerPage::kOpenFolderId, "", 0, 0, 10, 10, WS_TABSTOP | BS_OWNERDRAW},
            {"BUTTON", CViewerPage::kFavouritesId, "", 0, 0, 10, 10, WS_TABSTOP | BS_OWNERDRAW},
            {"BUTTON", CViewerPage::kRefreshId, "", 0, 0, 10, 10, WS_TABSTOP | BS_OWNERDRAW},
            {"BUTTON", CViewerPage::kShowTreeId, "", 0, 0, 5, 50, BS_OWNERDRAW},
            {"BUTTON", CViewerPage::kHideTreeId, "", 0, 0, 5, 50, BS_OWNERDRAW},
            {"SysTreeView32", CViewerPage::kTreeId, "", 0, 0, 100, 100,
             WS_TABSTOP | WS_BORDER | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS |
                 TVS_EDITLABELS},
            {CThumbnailView::kClassName, CViewerPage::kThumbnailsId, "", 100, 20, 300, 200,
             WS_TABSTOP | WS_BORDER},
            {"STATIC", CViewerPage::kPathId, "", 100, 0, 300, 10, SS_LEFT | SS_NOPREFIX},
            {"msctls_trackbar32", CViewerPage::kSliderId, "", 0, 0, 40, 10,
             WS_TABSTOP | TBS_HORZ | TBS_NOTICKS},
            {"BUTTON", CViewerPage::kFullScreenId, "", 0, 0, 10, 10, WS_TABSTOP | BS_OWNERDRAW},
            {"BUTTON", CViewerPage::kFullScreenEditableId, "", 0, 0, 10, 10, WS_TABSTOP | BS_OWNERDRAW},
            {"BUTTON", CViewerPage::kInfoId, "", 0, 0, 10, 10, WS_TABSTOP | BS_OWNERDRAW},
            {"BUTTON", CViewerPage::kDeleteId, "", 0, 0, 10, 10, WS_TABSTOP | BS_OWNERDRAW},
            {"BUTTON", CViewerPage::kPrintId, "", 0, 0, 10, 10, WS_TABSTOP | BS_OWNERDRAW},
            {"BUTTON", CViewerPage::kRotateRightId, "", 0, 0, 10, 10, WS_TABSTOP | BS_OWNERDRAW},
            {"BUTTON", CViewerPage::kRotateLeftId, "", 0, 0, 10, 10, WS_TABSTOP | BS_OWNERDRAW},
            {CPictureCtrl::kClassName, CViewerPage::kPreviewId, "", 0, 0, 100, 100, 0},
        },
};

std::string Text(const std::string& key) {
    return CTranslationTable::GetInstance(true)->GetText(key);
}

bool SameStatus(const struct stat& a, const struct stat& b) {
    // The change time is compared as well as the modification time, so a rewrite that restores the
    // old modification time still counts as a change. Two zeroed statuses are equal, which
    // UpdatePreview relies on for its "nothing shown" state.
    return a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
           a.st_mtim.tv_nsec == b.st_mtim.tv_nsec && a.st_ctim.tv_sec == b.st_ctim.tv_sec &&
           a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}
}  // namespace

CViewerPage::CViewerPage(CWnd* parent)
    : CDialog(kViewerTemplate, parent), pathLabel(DT_VCENTER | DT_NOPREFIX) {
    // The template names both window classes, so they have to be registered before the dialog is
    // created. The bitmaps must likewise be there before OnInitDialog gives the buttons their ids.
    CThumbnailView::RegisterWindowClass();
    CPictureCtrl::RegisterWindowClass();
    RegisterShellBitmaps();
    CAppSettings* settings = CAppSettings::GetInstance(true);
    // The counterpart of StorePanelLayout, which writes these three values back after a splitter
    // is dragged.
    treeShown = settings->ViewerPanelShown;
    treeWidth = settings->ViewerPanelWidth;
    previewHeight = settings->ViewerPanelTreeHeight;
}

CViewerPage::~CViewerPage() = default;

void CViewerPage::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, kFileSizeId, fileSizeLabel);
    DDX_Control(dx, kPixelSizeId, pixelSizeLabel);
    DDX_Control(dx, kOpenFolderId, openFolderButton);
    DDX_Control(dx, kFavouritesId, favouritesButton);
    DDX_Control(dx, kRefreshId, refreshButton);
    DDX_Control(dx, kShowTreeId, showTreeButton);
    DDX_Control(dx, kHideTreeId, hideTreeButton);
    DDX_Control(dx, kTreeId, folderTree);
    DDX_Control(dx, kThumbnailsId, thumbnailView);
    DDX_Control(dx, kPathId, pathLabel);
    DDX_Control(dx, kSliderId, sizeSlider);
    DDX_Control(dx, kFullScreenId, fullScreenButton);
    DDX_Control(dx, kFullScreenEditableId, fullScreenEditableButton);
    DDX_Control(dx, kInfoId, infoButton);
    DDX_Control(dx, kDeleteId, deleteButton);
    DDX_Control(dx, kPrintId, printButton);
    DDX_Control(dx, kRotateRightId, rotateRightButton);
    DDX_Control(dx, kRotateLeftId, rotateLeftButton);
    DDX_Control(dx, kPreviewId, preview);
}

// Shows the first file's folder with the file selected, or the folder itself when a folder is named.
void CViewerPage::AddFiles(CWnd*, const std::vector<std::string>& files) {
    if (files.empty() || files.front().empty() || !folderTree.GetSafeHwnd())
        return;
    const std::string& file = files.front();
    // Shares its flag with OnActivate: when files arrive before the first activation, the tree is
    // filled here, and OnActivate then does not replace their folder with the stored one.
    if (!treeInitialised) {
        treeInitialised = true;
        folderTree.InitRoot();
    }
    std::string folder = FolderExists(file) ? file : GetFolderPart(file);
    // "/a/b/" becomes "/a/b", while the root "/" is kept, as it would otherwise turn into an empty
    // path.
    if (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    // The folder has to be selected before the search: OnFolderTreeChanged is what opens it in the
    // model, and FindPath looks in the model.
    folderTree.SelectFolder(folder);
    const int index = thumbnailModel.FindPath(file);
    if (index >= 0) {
        thumbnailView.SelectOnly(index);
        thumbnailView.EnsureVisible(index, true);
    }
    UpdatePreview();
}

void CViewerPage::GetName(std::string& out) {
    out = ViewerPageName;
}

void CViewerPage::SetUpButton(CSkinButton& button, UINT bitmap, const std::string& tipKey, int type) {
    button.SetButtonType(type);
    button.SetTextStyle(CSkinButton::NoText);
    // The id must be one of those RegisterShellBitmaps loads, so a new button needs its number in
    // that list too.
    button.SetImage(static_cast<int>(bitmap), 0xFF00FF);
    if (!tipKey.empty())
        button.SetToolTipText(Text(tipKey).c_str());
}

BOOL CViewerPage::OnInitDialog() {
    // Binds the control members through DoDataExchange, so it has to run before any of them is
    // used below.
    CDialog::OnInitDialog();
    preview.SetListener(this);
    if (CTextureBrushes* textures = CTextureBrushes::GetInstance(true))
        preview.SetBackgroundBrush(textures->GetBrush(0));

    CAppSettings* settings = CAppSettings::GetInstance(true);
    // Kept within the slider's range: a stored 120 becomes 90 and a stored 0 becomes 35. The same
    // two limits appear in SetRange and OnHScroll and have to change together.
    const int size = std::clamp(settings->GetModuleThumbnailSize(ViewerPageName), 35, 90);
    // The model works with the largest size the slider allows, and only the view's cells follow
    // the slider.
    thumbnailModel.SetThumbnailSize(90, 90);
    thumbnailView.SetCellSize(size, size);
    thumbnailView.EnableOleDragDrop(true, true);
    thumbnailView.menuOpenItem = true;
    thumbnailView.menuFileItems = true;
    thumbnailView.dragEnabled = true;
    thumbnailModel.AttachView(&thumbnailView);
    // From here on the view's events reach OnEvent, as do those of the preview and the two
    // splitters once their listeners are set.
    thumbnailView.listener = this;

    sizeSlider.SetRange(35, 90);
    sizeSlider.SetPos(size);

    verticalSplitter.Create(this, RECT{0, 0, 10, 100}, kVerticalSplitterId);
    verticalSplitter.SetLayout(true, 0, 0);
    verticalSplitter.listener = this;
    horizontalSplitter.Create(this, RECT{0, 0, 100, 5}, kHorizontalSplitterId);
    horizontalSplitter.SetLayout(false, 0, 22);
    horizontalSplitter.listener = this;
    // The tree strips lie over the vertical splitter.
    hideTreeButton.SetWindowPos(HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    showTreeButton.SetWindowPos(HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);

    SetUpButton(fullScreenButton, 170, "Shell.Viewer.FullScreen");
    SetUpButton(fullScreenEditableButton, 171, "Shell.Viewer.FullScreenFromHere");
    SetUpButton(infoButton, 189, "Shell.Viewer.Info");
    SetUpButton(deleteButton, 226, "Shell.Viewer.Delete");
    SetUpButton(printButton, 200, "Shell.Tab.print");
    SetUpButton(rotateRightButton, 141, "Shell.Viewer.RotateRight");
    SetUpButton(rotateLeftButton, 142, "Shell.Viewer.RotateLeft");
    SetUpButton(favouritesButton, 169, "Shell.Viewer.Favourites");
    SetUpButton(refreshButton, 182, "Shell.Viewer.Refresh");
    SetUpButton(openFolderButton, 183, "Shell.Viewer.OpenFolder");
    SetUpButton(hideTreeButton, 239, "Shell.Viewer.HideTree", CSkinButton::Push);
    SetUpButton(showTreeButton, 240, "Shell.Viewer.ShowTree", CSkinButton::Push);
    return TRUE;
}

bool CViewerPage::PreviewHasRoom() const {
    // Layout and UpdateControls can ask before the control exists, and an absent preview counts as
    // one without room.
    if (!preview.GetSafeHwnd())
        return false;
    RECT r;
    preview.GetClientRect(&r);
    return r.right > r.left && r.bottom > r.top;
}

void CViewerPage::Layout() {
    RECT client;
    GetClientRect(&client);
    const int w = client.right - client.left;
    const int h = client.bottom - client.top;
    // The tree gives way in a narrow page so that the 10-pixel splitter stays reachable: with a
    // treeWidth of 250 a page 200 wide gets 190, and one 5 wide gets 0. treeWidth itself is not
    // changed, so the old width returns when the page grows.
    const int left = !treeShown ? 0 : (w >= treeWidth + 10 ? treeWidth : std::max(0, w - 10));
    // previewHeight is measured from the page's bottom and includes the 22-pixel button row. With
    // h = 400 and previewHeight = 150 the tree is 245 high, the splitter takes 5 and the preview
    // gets 400 - 22 - 250 = 128. A previewHeight of 22 or less leaves the preview with height 0.
    const int treeHeight = std::max(0, h - std::max(22, previewHeight) - 5);
    folderTree.MoveWindow(0, 0, left - 2, treeHeight, TRUE);
    preview.MoveWindow(0, treeHeight + 5, left - 2, h - 22 - (treeHeight + 5), TRUE);
    // The 12 pixels are the splitter's 10 and a gap of 2. The 44 are the path line above and the
    // button row below, 22 each.
    thumbnailView.MoveWindow(left + 12, 22, w - left - 12, h - 44, TRUE);
    pathLabel.MoveWindow(left + 12, 0, w - left - 12, 20, TRUE);
    // Normally the bottom 20 pixels. In a very low page the row stays below the tree and its
    // splitter instead of sliding over them.
    const int y = std::max(treeHeight + 5, h - 20);
    favouritesButton.MoveWindow(0, y, 20, 20, TRUE);
    refreshButton.MoveWindow(22, y, 20, 20, TRUE);
    openFolderButton.MoveWindow(44, y, 20, 20, TRUE);
    int x;
    // Measures the preview as it has just been moved, so this test must stay after
    // preview.MoveWindow.
    if (PreviewHasRoom()) {
        // The labels need 80 + 2 + 60 = 142 pixels and end at the tree's right edge, but never
        // start before 66, where the three folder buttons end. With left = 250 they start at 108,
        // and x goes on to 262, which is left + 12 as in the other branch.
        x = std::max(66, left - 142);
        pixelSizeLabel.MoveWindow(x, y, 80, 20, TRUE);
        fileSizeLabel.MoveWindow(x + 82, y, 60, 20, TRUE);
        x += 154;
    } else {
        x = std::max(66, left + 12);
    }
    // 234 is the 154 for seven buttons of 22 pixels plus the slider's 80. With x = 262 a page 500
    // wide keeps the slider, while one 490 wide gives it width 0.
    const int sliderWidth = w - x - 234 < 0 ? 0 : 80;
    sizeSlider.MoveWindow(std::max(w - 80, left + 12), y, sliderWidth, 20, TRUE);
    // Centres the seven buttons between x and the slider: w = 800 and x = 262 leave 800 - 80 - 262
    // - 154 = 304, so they move right by 152. Too little space gives no shift rather than a
    // negative one.
    x += std::max(0, (w - sliderWidth - x - 154) / 2);
    fullScreenButton.MoveWindow(x, y, 20, 20, TRUE);
    fullScreenEditableButton.MoveWindow(x + 22, y, 20, 20, TRUE);
    infoButton.MoveWindow(x + 44, y, 20, 20, TRUE);
    deleteButton.MoveWindow(x + 66, y, 20, 20, TRUE);
    printButton.MoveWindow(x + 88, y, 20, 20, TRUE);
    rotateLeftButton.MoveWindow(x + 110, y, 20, 20, TRUE);
    rotateRightButton.MoveWindow(x + 132, y, 20, 20, TRUE);
    const int ty = std::max(0, (h - 100) / 2);
    // With the tree hidden, left is 0 and both strips lie in the same place; UpdateControls shows
    // just one of them.
    hideTreeButton.MoveWindow(left, ty, 10, 100, TRUE);
    showTreeButton.MoveWindow(0, ty, 10, 100, TRUE);
    verticalSplitter.MoveWindow(left, 0, 10, h, TRUE);
    horizontalSplitter.MoveWindow(0, treeHeight, left, 5, TRUE);
    // A new size can give the preview room it did not have, and then the picture has to be loaded.
    UpdatePreview();
}

void CViewerPage::OnSize(UINT type, int cx, int cy) {
    CDialog::OnSize(type, cx, cy);
    // A size message can arrive before the controls are bound, and a minimised window reports a
    // size of 0; neither may rearrange the page.
    if (folderTree.GetSafeHwnd() && cx > 0 && cy > 0) {
        Layout();
        UpdateControls();
    }
}

void CViewerPage::UpdateControls() {
    if (!folderTree.GetSafeHwnd())
        return;
    folderTree.ShowWindow(treeShown ? SW_SHOW : SW_HIDE);
    hideTreeButton.ShowWindow(treeShown ? SW_SHOW : SW_HIDE);
    showTreeButton.ShowWindow(treeShown ? SW_HIDE : SW_SHOW);
    const bool room = PreviewHasRoom();
    pixelSizeLabel.ShowWindow(room ? SW_SHOW : SW_HIDE);
    fileSizeLabel.ShowWindow(room ? SW_SHOW : SW_HIDE);
    const bool hasItems = thumbnailModel.GetCount() > 0;
    fullScreenButton.EnableWindow(hasItems);
    fullScreenEditableButton.EnableWindow(hasItems);
    infoButton.EnableWindow(TRUE);
    const int first = thumbnailView.GetFirstSelected();
    // The index is checked against the model as well, since the view's selection may point past
    // the end of a list that has become shorter.
    const bool valid = first >= 0 && first < thumbnailModel.GetCount();
    deleteButton.EnableWindow(valid);
    printButton.EnableWindow(valid &&
                             IsCommandAvailable(dynamic_cast<CMainDlg*>(GetParent()), PrintPageName));
    rotateRightButton.EnableWindow(valid);
    rotateLeftButton.EnableWindow(valid);
}

bool CViewerPage::IsInfoWindowOpen() const {
    // The window handle is the only record of the open state, so there is no flag to keep in step.
    // A window hidden by OnDeactivate still counts as open.
    return imageInfo.GetSafeHwnd() != nullptr;
}

void CViewerPage::UpdatePreview() {
    CWaitCursor wait;
    const int index = thumbnailView.GetFirstSelected();
    if (index < 0 || index >= thumbnailModel.GetCount()) {
        // Forgetting the status makes the same file load again when it is next selected, as its
        // picture is removed here.
        lastPreviewStat = {};
        if (IsInfoWindowOpen())
            imageInfo.ShowFileInfo("");
        pixelSizeLabel.SetWindowText("");
        fileSizeLabel.SetWindowText("");
        preview.SetImage(CImageBuffer(), 1, 0);
        preview.Invalidate();
        UpdateControls();
        return;
    }
    const std::string path = thumbnailModel.GetPath(index);
    // A file that cannot be queried counts as all zeros. After a file that was shown this is a
    // change, so the old picture does not stay.
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        status = {};
    const bool changed = !SameStatus(status, lastPreviewStat);
    const bool previewNeeded = PreviewHasRoom() && changed;
    // The information window is compared by path, not by status, so it can need an update when the
    // preview does not, and the other way round.
    const bool infoNeeded = IsInfoWindowOpen() && imageInfo.GetPath() != path;
    // Most calls end here, which is why layout, focus and selection code can call this method
    // freely. This return leaves lastPreviewStat alone, so a file passed over for lack of room is
    // still seen as changed when room appears.
    if (!previewNeeded && !infoNeeded) {
        UpdateControls();
        return;
    }
    lastPreviewStat = status;
    CImageBuffer picture;
    // A reduced decode that still covers the preview: a huge photo is never held at full size.
    CImageLoadOptions options;
    options.decodeWidth = options.decodeHeight = static_cast<int>(kPreviewSize);
    options.readMetadata = false;
    // The options work both ways: besides steering the decode they bring back the source size and
    // the orientation, which are read below.
    picture.LoadFromFile(path, &options, 0);
    // Orientations 5 to 8 of the EXIF standard include a quarter turn, so width and height change
    // places: a 4000 x 3000 source with orientation 6 is reported as 3000 x 4000.
    const bool turned = options.orientationApplied && options.orientation >= 5;
    ++previewLoads;
    if (infoNeeded) {
        // Read separately because the decode above was told to leave the metadata out.
        CImageMetadata metadata;
        metadata.ReadFromFile(path);
        imageInfo.ShowImageInfo(metadata, path);
    }
    if (previewNeeded) {
        // The label has to show the file's own size, not that of the reduced decode. The decoded
        // size serves only when the loader reports no source size.
        const int w = options.sourceWidth > 0 ? (turned ? options.sourceHeight : options.sourceWidth)
                                              : picture.GetWidth();
        const int h = options.sourceHeight > 0 ? (turned ? options.sourceWidth : options.sourceHeight)
                                               : picture.GetHeight();
        if (picture.IsValid() && w > 0 && h > 0) {
            // The 1.0 keeps small pictures from being enlarged. For a picture twice kPreviewSize
            // wide and exactly kPreviewSize high the scale is 0.5, the smaller ratio, so both
            // sides fit.
            const double scale = std::min({1.0, kPreviewSize / w, kPreviewSize / h});
            if (scale != 1.0)
                picture.ResizeToFit(static_cast<int>(w * scale), static_cast<int>(h * scale), 0, 2, 0);
            pixelSizeLabel.SetWindowText(FormatString(Text("Shell.Viewer.PixelSize"), w, h));
            const std::int64_t length = GetFileLength(path);
            fileSizeLabel.SetWindowText(length > 0 ? FormatByteSize(length) : "");
        } else {
            pixelSizeLabel.SetWindowText("");
            fileSizeLabel.SetWindowText("");
        }
        // Also done for a picture that failed to load, so the previous file's picture does not
        // remain beside empty labels.
        preview.SetImage(picture, CPictureCtrl::FitInside, 0);
        preview.Invalidate();
    }
    UpdateControls();
}

void CViewerPage::OnActivate() {
    // The tree is filled at the first activation, not when the dialog is created, and only if
    // AddFiles has not done it already.
    if (!treeInitialised) {
        treeInitialised = true;
        folderTree.InitRoot();
        folderTree.SelectFolder(CAppSettings::GetInstance(true)->GetViewerFolder());
    }
    if (IsInfoWindowOpen())
        imageInfo.ShowWindow(SW_SHOW);
    UpdateControls();
}

void CViewerPage::OnDeactivate() {
    // Hidden, not destroyed, so OnActivate can bring the same window back.
    if (IsInfoWindowOpen())
        imageInfo.ShowWindow(SW_HIDE);
}

void CViewerPage::OnSetFocus(CWnd* oldWindow) {
    CDialog::OnSetFocus(oldWindow);
    // Handing the focus on makes the keys that depend on ViewHasFocus work as soon as the page
    // gets the focus.
    if (thumbnailView.GetSafeHwnd() && thumbnailView.IsWindowVisible())
        thumbnailView.SetFocus();
}

void CViewerPage::OnHScroll(UINT code, UINT position, CScrollBar* bar) {
    // The slider arrives typed as a scroll bar, so the cast serves only to compare addresses.
    // Acting at the end of the drag applies and stores the size once, not at each step.
    if (reinterpret_cast<CWnd*>(bar) == &sizeSlider && code == TB_ENDTRACK) {
        if (const int size = ApplyCellSizeSlider(thumbnailView, sizeSlider.GetPos(), 35, 90))
            CAppSettings::GetInstance(true)->SetModuleThumbnailSize(ViewerPageName, size);
        return;
    }
    CDialog::OnHScroll(code, position, bar);
}

void CViewerPage::OnTreeSelChanged(NMHDR*, LRESULT* result) {
    if (result)
        *result = 0;
    OnFolderTreeChanged();
}

void CViewerPage::OnFolderTreeChanged() {
    std::string display;
    folderTree.GetSelectedDisplayPath(display);
    const std::string folder = folderTree.GetSelectedPath();
    // The comparison with the current path keeps a repeated notification, such as one from the
    // SelectFolder call in Refresh, from opening the same folder again. An empty path keeps the
    // present folder.
    if (display.empty() || folder.empty() || display == currentDisplayPath)
        return;
    // Set before the calls below, so a notification raised while they run for this folder stops at
    // the test above.
    currentDisplayPath = display;
    currentFolderPath = folder;
    pathLabel.SetText(display);
    CAppSettings* settings = CAppSettings::GetInstance(true);
    thumbnailModel.OpenFolder(folder, settings->UseThumbnailCache);
    settings->SetLastFolder(ViewerPageName, display);
    CFavoriteFolders::GetInstance(true)->SetPageFolder(Text("Shell.Tab.viewer"), display);
    UpdatePreview();
}

void CViewerPage::Refresh(bool flush) {
    if (HTREEITEM selected = folderTree.GetSelectedItem(); selected && !folderTree.GetSelectedPath().empty())
        folderTree.RefreshItem(selected);
    // Refreshing the item may disturb the selection, so the page's folder is selected again.
    folderTree.SelectFolder(currentDisplayPath);
    folderTree.SetFocus();
    // Remembered as a position, not a path: when files were added or removed, the item selected
    // afterwards can be a different file.
    const int remembered = thumbnailView.GetFirstSelected();
    thumbnailModel.Refresh(flush);
    thumbnailModel.SelectItem(remembered);
    UpdateControls();
}

void CViewerPage::OnRefreshMenu() {
    CPopupMenuBuilder menu;
    menu.AddItem(1, Text("Shell.Viewer.RefreshMenu") + "\tF5");
    menu.AddItem(2, Text("Shell.Viewer.RefreshRebuild") + "\tCtrl+F5");
    // The result is the id given to AddItem. Anything but 1 and 2, such as a closed menu, does
    // nothing.
    const int chosen = menu.TrackBeside(&refreshButton, this, true);
    if (chosen == 1 || chosen == 2)
        Refresh(chosen == 2);
}

void CViewerPage::OnFavourites() {
    const std::string chosen = CFavoriteFolders::GetInstance(true)->ShowMenu(this, currentDisplayPath);
    // Selecting the folder in the tree is enough, as OnFolderTreeChanged then opens it. An empty
    // result leaves the folder as it is.
    if (!chosen.empty())
        folderTree.SelectFolder(chosen);
    thumbnailView.SetFocus();
    UpdateControls();
}

void CViewerPage::OnOpenFolder() {
    ShellOpenItem(thumbnailModel.GetFolderPath());
}

void CViewerPage::OnHideTree() {
    // The page is hidden while its controls move, so the steps in between are not drawn. treeWidth
    // is not touched, which lets OnShowTree restore the same width.
    ShowWindow(SW_HIDE);
    treeShown = false;
    Layout();
    UpdateControls();
    ShowWindow(SW_SHOW);
}

void CViewerPage::OnShowTree() {
    ShowWindow(SW_HIDE);
    treeShown = true;
    Layout();
    UpdateControls();
    ShowWindow(SW_SHOW);
}

void CViewerPage::OnPrint() {
    IPrintSink* sink = GetPrintPageSink();
    if (!sink)
        return;
    std::vector<int> selection;
    thumbnailView.GetSelection(selection);
    std::vector<std::string> paths;
    // Positions outside the model are skipped, and the print page is not called at all when
    // nothing is left.
    for (int index : selection)
        if (index >= 0 && index < thumbnailModel.GetCount())
            paths.push_back(thumbnailModel.GetPath(index));
    if (!paths.empty())
        sink->AddFiles(paths);
}

void CViewerPage::ShowImageInfo() {
    if (!imageInfo.Create(299, this))
        return;
    RECT page;
    GetWindowRect(&page);
    RECT own;
    imageInfo.GetWindowRect(&own);
    // Lines the window up with the page's top right corner: a page ending at 1000 and a window 300
    // wide give left = 700, which is then adjusted to lie on a monitor.
    MoveWindowOntoMonitor(&imageInfo, page.right - (own.right - own.left), page.top);
    imageInfo.ShowWindow(SW_SHOW);
    lastPreviewStat = {};
    UpdatePreview();
}

void CViewerPage::OnInfo() {
    thumbnailView.SetFocus();
    // The button is a switch: a second click destroys the window, and its missing handle then
    // reads as closed.
    if (IsInfoWindowOpen())
        imageInfo.DestroyWindow();
    else
        ShowImageInfo();
    UpdateControls();
}

void CViewerPage::ApplyFileCommand(int code) {
    {
        // The block ends the wait cursor and drops the selection before the preview is renewed. A
        // rotated file has a new status, which is how UpdatePreview notices that it must load it
        // again.
        CWaitCursor wait;
        std::vector<int> selection;
        thumbnailView.GetSelection(selection);
        thumbnailModel.ApplyFileCommand(selection, code, 1);
    }
    UpdatePreview();
    UpdateControls();
    thumbnailView.SetFocus();
}

void CViewerPage::OnRotateLeft() {
    ApplyFileCommand(kRotateLeftCode);
}

void CViewerPage::OnRotateRight() {
    ApplyFileCommand(kRotateRightCode);
}

void CViewerPage::DeleteSelection() {
    std::vector<int> selection;
    thumbnailView.GetSelection(selection);
    // When the model reports that nothing was deleted, the preview is still right and is not
    // checked again.
    if (thumbnailModel.DeleteToRecycleBin(selection))
        UpdatePreview();
    UpdateControls();
    thumbnailView.SetFocus();
}

void CViewerPage::OpenFileInEditor(int index) {
    // -1 stands for the first selected item, so a caller passing on a failed FindPath gets that
    // item too. Other positions outside the model do nothing.
    if (index == -1)
        index = thumbnailView.GetFirstSelected();
    if (index < 0 || index >= thumbnailModel.GetCount())
        return;
    if (IDocumentSink* sink = GetEditorDocumentSink())
        sink->OpenFile(thumbnailModel.GetPath(index));
}

void CViewerPage::SelectShown(const std::string& last) {
    const int shown = last.empty() ? -1 : thumbnailModel.FindPath(last);
    // A file that is already selected is left alone, which preserves a selection of several files
    // after full screen.
    if (shown >= 0 && !thumbnailView.IsSelected(shown)) {
        thumbnailView.SelectOnly(shown);
        thumbnailView.EnsureVisible(shown, true);
        UpdatePreview();
    }
}

void CViewerPage::ShowFullScreen(int start) {
    const std::string last = ShowFilesFullScreen(thumbnailModel, thumbnailView, start);
    // The last file shown comes back as a path and is looked up afresh, so the position is right
    // for the model as it is now.
    SelectShown(last);
    thumbnailView.SetFocus();
}

void CViewerPage::ShowFullScreenEditable(int index) {
    if (index < 0 || index >= thumbnailModel.GetCount())
        return;
    bool editRequested = false;
    const std::string last =
        ShowFilesFullScreenEx(thumbnailModel, thumbnailView, index, true, &editRequested);
    // Moving the selection comes first, so the list already stands on the file that opens in the
    // editor.
    SelectShown(last);
    if (editRequested)
        OpenFileInEditor(thumbnailModel.FindPath(last));
    thumbnailView.SetFocus();
}

void CViewerPage::OnFullScreenButton() {
    ShowFullScreen(thumbnailView.GetFirstSelected());
}

void CViewerPage::OnFullScreenEditableButton() {
    // Without a selection the view starts at the first item. In an empty folder 0 is outside the
    // model and ShowFullScreenEditable returns at once.
    ShowFullScreenEditable(std::max(thumbnailView.GetFirstSelected(), 0));
}

void CViewerPage::StorePanelLayout() {
    CAppSettings* settings = CAppSettings::GetInstance(true);
    settings->ViewerPanelWidth = treeWidth;
    settings->ViewerPanelTreeHeight = previewHeight;
    settings->ViewerPanelShown = treeShown;
}

void CViewerPage::OnEvent(CWnd* sender, const std::string& eventName, const std::string& argument) {
    if (sender == &thumbnailView) {
        if (eventName == CThumbnailView::kOpenRequested) {
            OpenFileInEditor(-1);
        } else if (eventName == CThumbnailView::kViewFromItemRequested) {
            ShowFullScreenEditable(StringToInt(argument));
        } else if (eventName == CThumbnailView::kViewAllRequested) {
            ShowFullScreen(StringToInt(argument));
        } else if (eventName == CThumbnailView::kSelectionChanged ||
                   eventName == CThumbnailView::kFilesChanged) {
            UpdatePreview();
        } else if (eventName == CThumbnailView::kItemDoubleClicked) {
            // The setting decides what a double click does; the preview's double click further
            // down goes to full screen regardless of it.
            if (CAppSettings::GetInstance(true)->ViewerDoubleClickFullScreen)
                ShowFullScreenEditable(thumbnailView.GetFirstSelected());
            else
                OpenFileInEditor(-1);
        } else if (eventName == CThumbnailView::kRenameRequested) {
            RenameThumbnailItem(thumbnailModel, thumbnailView.GetFirstSelected());
        }
        return;
    }
    if (sender == &preview) {
        if (eventName == CPictureCtrl::kMenuRequestedEvent) {
            const int selected = thumbnailView.GetFirstSelected();
            if (selected >= 0) {
                // The menu gets only the first selected file, the one the preview shows, even when
                // several are selected.
                thumbnailView.ShowContextMenu({selected}, selected, &preview);
                UpdateControls();
                thumbnailView.SetFocus();
            }
        } else if (eventName == CPictureCtrl::kDoubleClickedEvent) {
            ShowFullScreenEditable(thumbnailView.GetFirstSelected());
        }
        return;
    }
    if (eventName != CSplitterBar::kMovedEvent)
        return;
    const int distance = StringToInt(argument);
    if (sender == &verticalSplitter) {
        RECT bar;
        verticalSplitter.GetWindowRect(&bar);
        ScreenToClient(&bar);
        // The bar's left edge is the tree's present width: an edge at 200 dragged by -50 gives
        // 150. Dragged to 0 or beyond, the tree is hidden and treeWidth keeps its last positive
        // value.
        const int width = distance + bar.left;
        if (width <= 0) {
            OnHideTree();
        } else {
            treeWidth = width;
            // A bar at the left edge means that the tree takes no space, so dragging it out also
            // has to show the tree. treeWidth is set before that, because OnShowTree lays the page
            // out with it.
            if (bar.left <= 0) {
                OnShowTree();
            } else {
                ShowWindow(SW_HIDE);
                UpdateControls();
                Layout();
                ShowWindow(SW_SHOW);
            }
        }
    } else if (sender == &horizontalSplitter) {
        RECT bar;
        horizontalSplitter.GetWindowRect(&bar);
        ScreenToClient(&bar);
        RECT client;
        GetClientRect(&client);
        // The inverse of the sum in Layout: with a page 400 high and the bar ending at 250, the
        // height is 150, and dragging by -20 makes it 170.
        previewHeight = client.bottom - bar.bottom - distance;
        UpdateControls();
        Layout();
    } else {
        return;
    }
    // Reached only after one of the two splitters has moved, including a drag that hid the tree.
    StorePanelLayout();
}

bool CViewerPage::ViewHasFocus() const {
    return CWnd::GetFocus() == &thumbnailView;
}

BOOL CViewerPage::PreTranslateMessage(MSG* msg) {
    const bool ctrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    // Windows sends Alt+Enter as WM_SYSKEYDOWN, so the WM_KEYDOWN branch below never sees it.
    if (msg->message == WM_SYSKEYDOWN && msg->wParam == VK_RETURN && !ctrl && !shift) {
        ShowFullScreenEditable(thumbnailView.GetFirstSelected());
        return TRUE;
    }
    if (msg->message == WM_KEYDOWN) {
        switch (msg->wParam) {
            case VK_ESCAPE:
                // Escape goes no further than this, since the dialog's standard handling would
                // take it as Cancel. The thumbnail view gets it directly, and only while it has
                // the focus.
                if (ViewHasFocus())
                    thumbnailView.SendMessage(WM_KEYDOWN, VK_ESCAPE, msg->lParam);
                return TRUE;
            case VK_RETURN:
                // Shift opens the editor, Ctrl shows full screen, and no modifier shows the
                // editable full screen. Enter is consumed in each case, also with both modifiers,
                // so it never presses a default button.
                if (shift && !ctrl) {
                    if (ViewHasFocus())
                        OpenFileInEditor(-1);
                } else if (ctrl && !shift) {
                    ShowFullScreen(thumbnailView.GetFirstSelected());
                } else if (!ctrl && !shift) {
                    ShowFullScreenEditable(thumbnailView.GetFirstSelected());
                }
                return TRUE;
            case 'Q':
                if (ctrl) {
                    ShowFullScreenEditable(thumbnailView.GetFirstSelected());
                    return TRUE;
                }
                break;
            case VK_DELETE:
                // Elsewhere the key passes through, so pressing Delete in another control does not
                // delete files.
                if (ViewHasFocus()) {
                    DeleteSelection();
                    return TRUE;
                }
                break;
            case VK_F5:
                // Matches the refresh menu: F5 alone refreshes, and with Ctrl it passes the flush
                // that the menu's second entry asks for. The key then still goes to the base
                // class.
                Refresh(ctrl);
                break;
            default:
                break;
        }
    }
    return CDialog::PreTranslateMessage(msg);
}

void CViewerPage::OnDestroy() {
    CDialog::OnDestroy();
    // Ends the model's loading when the window goes, as the view it supplies goes with it.
    thumbnailModel.StopLoading(true);
}

const MessageMap* CViewerPage::GetMessageMap() const {
    // Built once and shared by all instances; messages that are not listed go on to the map of
    // CDialog. A new button needs an entry here as well as its control in the template and its
    // line in DoDataExchange.
    static const MessageMap map(
        CDialog::GetMessageMap(),
        {
            on::Notify(TVN_SELCHANGED, kTreeId, &CViewerPage::OnTreeSelChanged),
            on::BnClicked(kRefreshId, &CViewerPage::OnRefreshMenu),
            on::BnClicked(kFavouritesId, &CViewerPage::OnFavourites),
            on::BnClicked(kOpenFolderId, &CViewerPage::OnOpenFolder),
            on::BnClicked(kHideTreeId, &CViewerPage::OnHideTree),
            on::BnClicked(kShowTreeId, &CViewerPage::OnShowTree),
            on::BnClicked(kPrintId, &CViewerPage::OnPrint),
            on::BnClicked(kInfoId, &CViewerPage::OnInfo),
            on::BnClicked(kRotateLeftId, &CViewerPage::OnRotateLeft),
            on::BnClicked(kRotateRightId, &CViewerPage::OnRotateRight),
            on::BnClicked(kDeleteId, &CViewerPage::DeleteSelection),
            on::BnClicked(kFullScreenId, &CViewerPage::OnFullScreenButton),
            on::BnClicked(kFullScreenEditableId, &CViewerPage::OnFullScreenEditableButton),
        });
    return &map;
}
