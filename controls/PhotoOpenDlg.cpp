// CPhotoOpenDlg: template, the two forms, the tree, the grid and the result.
#include "controls/PhotoOpenDlg.h"

#include "common/AppSettings.h"
#include "common/Paths.h"
#include "common/TranslationTable.h"
#include "controls/FavoriteFolders.h"
#include "controls/PhotoBrowserPanel.h"
#include "controls/RenameDlg.h"
#include "platform/window/CommonDialogs.h"
#include "platform/window/Input.h"
#include "platform/window/MessageMap.h"

#include <algorithm>

namespace {

// Positions and sizes are in dialog units. The grid names CThumbnailView's own window class, which
// must be registered before the dialog is created or the control cannot be made; the constructor
// sees to that.
const DialogTemplate kTemplate{
    .id = CPhotoOpenDlg::IDD,
    .caption = "Open Photos",
    .cx = 420,
    .cy = 258,
    .controls =
        {
            {"SysTreeView32", CPhotoOpenDlg::kTreeId, "", 7, 7, 120, 222,
             WS_TABSTOP | WS_BORDER | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS |
                 TVS_EDITLABELS},
            {"BUTTON", CPhotoOpenDlg::kFavoritesId, "", 133, 7, 14, 12, WS_TABSTOP | BS_OWNERDRAW},
            {"STATIC", CPhotoOpenDlg::kFolderLabelId, "", 151, 7, 262, 12, SS_LEFT | SS_NOPREFIX},
            {CThumbnailView::kClassName, CPhotoOpenDlg::kThumbnailsId, "", 133, 23, 280, 206,
             WS_TABSTOP | WS_BORDER},
            {"msctls_trackbar32", CPhotoOpenDlg::kSliderId, "", 7, 237, 96, 14,
             TBS_HORZ | TBS_NOTICKS | WS_TABSTOP},
            {"STATIC", CPhotoOpenDlg::kHintId, "", 109, 239, 194, 10, SS_LEFT | SS_NOPREFIX},
            {"BUTTON", IDOK, "OK", 309, 237, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
            {"BUTTON", IDCANCEL, "Cancel", 363, 237, 50, 14, WS_TABSTOP | BS_PUSHBUTTON},
        },
};

std::string Text(const char* key) {
    return CTranslationTable::GetInstance(true)->GetText(key);
}

// The folder of a path, without the trailing separator ("/" stays).
std::string FolderOf(const std::string& path) {
    std::string folder = GetFolderPart(path);
    // The length test keeps a lone "/" whole. Stripping it would leave an empty string, which the
    // dialog treats as having no starting folder.
    if (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

}  // namespace

CPhotoOpenDlg::CPhotoOpenDlg(const std::string& initialFolder, bool useSystemDialog, CWnd* parent)
    : CDialog(kTemplate, parent),
      folderLabel(DT_VCENTER | DT_NOPREFIX),
      parentWindow(parent),
      useSystemDialog(useSystemDialog),
      initialFolder(initialFolder) {
    CThumbnailView::RegisterWindowClass();
}

CPhotoOpenDlg::~CPhotoOpenDlg() = default;

void CPhotoOpenDlg::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, kSliderId, sizeSlider);
    DDX_Control(dx, kHintId, hintText);
    DDX_Control(dx, kFolderLabelId, folderLabel);
    DDX_Control(dx, kFavoritesId, favoritesButton);
    DDX_Control(dx, kThumbnailsId, thumbnailView);
    DDX_Control(dx, kTreeId, folderTree);
}

// The map is built once, on the first call, and serves every instance. It chains to CDialog's map,
// so messages without an entry here still reach the base handlers.
const MessageMap* CPhotoOpenDlg::GetMessageMap() const {
    static const MessageMap map(CDialog::GetMessageMap(),
                                {
                                    on::Notify(TVN_SELCHANGED, kTreeId, &CPhotoOpenDlg::OnTreeSelChanged),
                                    on::BnClicked(kFavoritesId, &CPhotoOpenDlg::OnFavorites),
                                });
    return &map;
}

// Both forms run through here and leave their outcome in result and resultFolder. The old state is
// cleared because the object can be run again: with a stale currentDisplayPath, OnFolderChanged
// would take the same folder for already listed and skip loading it.
INT_PTR CPhotoOpenDlg::DoModal() {
    result.clear();
    if (!useSystemDialog) {
        resultFolder.clear();
        currentDisplayPath.clear();
        return CDialog::DoModal();
    }
    return RunSystemDialog();
}

INT_PTR CPhotoOpenDlg::RunSystemDialog() {
    // Files must exist: an open dialog that hands back a typed name of no file would make the caller fail
    // later without saying why. The list of chosen names has no length limit. One photo at a time is asked
    // for by leaving out the multi-selection, so the user cannot pick several and get none.
    DWORD flags =
        OFN_ENABLESIZING | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST;
    if (!singleSelect)
        flags |= OFN_ALLOWMULTISELECT;
    CFileDialog dialog(TRUE, nullptr, nullptr, flags, kFileFilter, parentWindow, 0, TRUE);
    // The structure holds only a pointer into initialFolder, so that string must stay unchanged
    // until the dialog returns.
    if (!initialFolder.empty())
        dialog.m_ofn.lpstrInitialDir = initialFolder.c_str();
    const INT_PTR answer = dialog.DoModal();
    if (answer == IDOK) {
        for (POSITION position = dialog.GetStartPosition(); position;)
            result.push_back(dialog.GetNextPathName(position));
    }
    // Files chosen together come from one folder, so the first path is enough. After a cancel the
    // list is empty and the starting folder is reported instead.
    resultFolder = result.empty() ? initialFolder : FolderOf(result.front());
    return answer;
}

BOOL CPhotoOpenDlg::OnInitDialog() {
    // The base call runs DoDataExchange, which binds the control members to their windows;
    // everything below depends on it.
    CDialog::OnInitDialog();
    CWaitCursor wait;
    CPhotoBrowserPanel::RegisterBitmaps();
    CAppSettings* settings = CAppSettings::GetInstance(true);
    // The stored size is clamped so that a setting outside the slider's range cannot reach the
    // grid. The same value later positions the slider, which keeps the two in step.
    const int size = std::clamp(settings->PictureDialogThumbnailSize, kMinCellSize, kMaxCellSize);
    thumbnailModel.SetThumbnailSize(kThumbnailSize, kThumbnailSize);
    thumbnailView.SetCellSize(size, size);
    thumbnailView.EnableOleDragDrop(true, true);
    thumbnailView.menuFileItems = true;
    thumbnailView.dragEnabled = true;
    thumbnailView.singleSelect = singleSelect;
    if (singleSelect)
        hintText.ShowWindow(SW_HIDE);
    thumbnailView.listener = this;
    // The model gets its view before the tree selects a folder, because that selection leads
    // through OnTreeSelChanged to OnFolderChanged, which starts filling the model.
    thumbnailModel.AttachView(&thumbnailView);

    folderTree.InitRoot();
    if (initialFolder.empty())
        folderTree.SelectSpecialFolder(CSIDL_MYPICTURES);
    else
        folderTree.SelectFolder(initialFolder);

    // The range precedes the position, since a trackbar limits a position to the range it has at
    // that moment.
    sizeSlider.SetRange(kMinCellSize, kMaxCellSize, TRUE);
    sizeSlider.SetPos(size);

    favoritesButton.SetButtonType(CSkinButton::HotTrack);
    favoritesButton.SetTextStyle(CSkinButton::NoText);
    favoritesButton.SetImage(169, CSkinButton::kDefaultKeyColour);
    favoritesButton.SetToolTipText(Text("PhotoOpen.Favorites").c_str());

    SetWindowText(Text("PhotoOpen.Caption"));
    SetDlgItemText(IDOK, Text("PhotoOpen.OK"));
    SetDlgItemText(IDCANCEL, Text("PhotoOpen.Cancel"));
    hintText.SetWindowText(Text("PhotoOpen.Hint"));
    folderLabel.SetText(currentDisplayPath);
    return TRUE;
}

void CPhotoOpenDlg::OnTreeSelChanged(NMHDR*, LRESULT* outcome) {
    if (outcome)
        *outcome = 0;
    OnFolderChanged();
}

// Brings the label, resultFolder and the grid in line with the tree's selection. An empty display
// path, no selected item or a repeat of the current path changes nothing, so repeated
// notifications do not reload the folder.
void CPhotoOpenDlg::OnFolderChanged() {
    std::string display;
    folderTree.GetSelectedDisplayPath(display);
    if (display.empty() || !folderTree.GetSelectedItem() || display == currentDisplayPath)
        return;
    currentDisplayPath = display;
    resultFolder = folderTree.GetSelectedPath();
    folderLabel.SetText(display);
    // A place without a folder of its own (the tree's root) lists nothing.
    if (resultFolder.empty())
        thumbnailModel.RemoveAll();
    else
        thumbnailModel.OpenFolder(resultFolder, CAppSettings::GetInstance(true)->UseThumbnailCache);
}

void CPhotoOpenDlg::OnFavorites() {
    const std::string chosen = CFavoriteFolders::GetInstance(true)->ShowMenu(this, currentDisplayPath);
    if (!chosen.empty()) {
        CWaitCursor wait;
        // Only the tree is told; its selection change then updates the label, resultFolder and the
        // grid, as a click in the tree would.
        folderTree.SelectFolder(chosen);
    }
    folderLabel.SetText(currentDisplayPath);
}

void CPhotoOpenDlg::OnHScroll(UINT code, UINT position, CScrollBar* bar) {
    // The slider arrives as a CScrollBar pointer. The cast serves only to compare addresses, and
    // scrolling from other controls goes to the base class.
    if (reinterpret_cast<CWnd*>(bar) != &sizeSlider) {
        CDialog::OnHScroll(code, position, bar);
        return;
    }
    // Waiting for the end of the movement resizes the cells and writes the setting once per drag,
    // not at every step.
    if (code != TB_ENDTRACK)
        return;
    // A size of zero stores nothing; any other is kept for the next OnInitDialog.
    if (const int size = ApplyCellSizeSlider(thumbnailView, sizeSlider.GetPos(), kMinCellSize, kMaxCellSize))
        CAppSettings::GetInstance(true)->PictureDialogThumbnailSize = size;
}

void CPhotoOpenDlg::OnEvent(CWnd* sender, const std::string& eventName, const std::string&) {
    if (sender != &thumbnailView)
        return;
    if (eventName == CThumbnailView::kItemDoubleClicked) {
        // A double click counts as OK only with something selected, so one on an empty part of the
        // grid leaves the dialog open.
        if (thumbnailView.GetSelectedCount() > 0)
            OnOK();
    } else if (eventName == CThumbnailView::kRenameRequested) {
        RenameThumbnailItem(thumbnailModel, thumbnailView.GetFirstSelected());
    }
}

// Paths are collected before the base call ends the dialog, while the grid can still be asked for
// its selection. With nothing selected the answer is still IDOK and result is empty, so callers
// must check the list too.
void CPhotoOpenDlg::OnOK() {
    result.clear();
    std::vector<int> selection;
    thumbnailView.GetSelection(selection);
    for (int index : selection)
        if (index >= 0 && index < thumbnailModel.GetCount())
            result.push_back(thumbnailModel.GetPath(index));
    CDialog::OnOK();
}

void CPhotoOpenDlg::OnDestroy() {
    CDialog::OnDestroy();
    thumbnailModel.StopLoading(true);
}

INT_PTR RunPhotoOpenDlgForPhoto(std::string& folder, bool useSystemDialog, std::vector<std::string>& paths) {
    CPhotoOpenDlg dialog(folder, useSystemDialog, nullptr);
    // Must precede DoModal, since both forms read the single-selection flag while starting.
    dialog.SetSingleSelect();
    const INT_PTR answer = dialog.DoModal();
    // The folder is fetched after a cancel too, whereas paths keeps its previous content unless
    // the answer is IDOK.
    dialog.GetFolderPath(folder);
    if (answer == IDOK)
        paths = dialog.result;
    return answer;
}

std::vector<std::string> RunPagePhotoOpenDlg(CWnd* owner, CPhotoBrowserPanel& panel, const std::string& lastFolder,
                                             std::string& endFolder) {
    const bool systemDialog = CAppSettings::GetInstance(true)->UseSystemFileDialog;
    std::string start = lastFolder;
    // The system dialog starts from the panel's current folder, the program's own from lastFolder.
    if (systemDialog)
        panel.GetCurrentFolder(start);
    CPhotoOpenDlg dialog(start, systemDialog, owner);
    std::vector<std::string> paths;
    if (dialog.DoModal() == IDOK)
        paths = dialog.result;
    // lastFolder was copied into start beforehand, so a caller may pass the same string for both
    // parameters.
    endFolder.clear();
    dialog.GetFolderPath(endFolder);
    return paths;
}
