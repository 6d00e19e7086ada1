// CClipArtDlg: template, categories, the grid and the remembered choice.
#include "controls/ClipArtDlg.h"

#include "common/AppSettings.h"
#include "common/Paths.h"
#include "common/TranslationTable.h"
#include "controls/RenameDlg.h"
#include "platform/window/Input.h"
#include "platform/window/MessageMap.h"

#include <algorithm>

namespace {

// Runs the clip-art picker. OnInitDialog sets up the grid, joins it to the model, fills the
// category list and calls LoadCategory, which opens the chosen folder in the model and restores
// the remembered picture. Events from the grid come back through OnEvent, and OnOK copies the
// selected paths into selectedPaths for the caller. The static lastCategory and lastPictureIndex
// carry the choice over to the next dialog. SetBackgroundColor must be called before the dialog
// opens, since the colour is read only during initialisation.
constexpr int kSizeSlider = 1620;
constexpr int kThumbnailView = 1306;
constexpr int kCategoryList = 2078;

const DialogTemplate kTemplate{
    .id = CClipArtDlg::IDD,
    .caption = "Clip Art",
    .cx = 420,
    .cy = 250,
    .controls =
        {
            {"LISTBOX", kCategoryList, "", 7, 7, 96, 212, LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP},
            {CThumbnailView::kClassName, kThumbnailView, "", 109, 7, 304, 212, WS_BORDER | WS_TABSTOP},
            {"msctls_trackbar32", kSizeSlider, "", 7, 229, 96, 14, TBS_HORZ | TBS_NOTICKS | WS_TABSTOP},
            {"BUTTON", IDOK, "OK", 309, 229, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
            {"BUTTON", IDCANCEL, "Cancel", 363, 229, 50, 14, WS_TABSTOP | BS_PUSHBUTTON},
        },
};

std::string Text(const char* key) {
    return CTranslationTable::GetInstance(true)->GetText(key);
}

}  // namespace

const std::array<const char*, CClipArtDlg::kCategoryCount> CClipArtDlg::kCategoryFolders = {
    "animals", "birds",  "celebrations", "flowers", "food",   "hearts",  "holidays",  "music",
    "nature",  "people", "shapes",       "signs",   "sports", "symbols", "transport", "weather",
};

int CClipArtDlg::lastCategory = 0;
int CClipArtDlg::lastPictureIndex = -1;

CClipArtDlg::CClipArtDlg(CWnd* parent) : CDialog(kTemplate, parent) {
    // The template names this window class for the grid, so it must exist before the dialog
    // creates its controls.
    CThumbnailView::RegisterWindowClass();
}

CClipArtDlg::~CClipArtDlg() = default;

void CClipArtDlg::SetBackgroundColor(COLORREF colour) {
    useBackgroundColor = true;
    backgroundColor = colour;
}

std::string CClipArtDlg::GetCategoryFolder(int index) {
    if (index < 0 || index >= kCategoryCount)
        return {};
    // Index 0 gives "clipart" and then "animals" under the program folder.
    return JoinPath(JoinPath(GetModuleFolder(), kFolderName), kCategoryFolders[static_cast<size_t>(index)]);
}

std::string CClipArtDlg::GetCategoryCaption(int index) {
    if (index < 0 || index >= kCategoryCount)
        return {};
    const std::string folder = kCategoryFolders[static_cast<size_t>(index)];
    // "birds" is looked up as "ClipArt.Category.birds"; the plain folder name stands in when that
    // gives no text.
    const std::string caption = CTranslationTable::GetInstance(true)->GetText(kCaptionKeyPrefix + folder);
    return caption.empty() ? folder : caption;
}

void CClipArtDlg::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, kSizeSlider, sizeSlider);
    DDX_Control(dx, kThumbnailView, thumbnailView);
    DDX_Control(dx, kCategoryList, categoryList);
}

const MessageMap* CClipArtDlg::GetMessageMap() const {
    static const MessageMap map(CDialog::GetMessageMap(),
                                {
                                    on::LbnSelChange(kCategoryList, &CClipArtDlg::OnCategoryChanged),
                                });
    return &map;
}

BOOL CClipArtDlg::OnInitDialog() {
    // The base class goes first, because the control members used below need the binding made in
    // DoDataExchange.
    CDialog::OnInitDialog();
    CWaitCursor wait;
    CAppSettings* settings = CAppSettings::GetInstance(true);
    // The stored setting may lie outside the slider's range, so it is limited before the grid and
    // the slider both use it.
    const int size = std::clamp(settings->PictureDialogThumbnailSize, kMinCellSize, kMaxCellSize);
    // Thumbnails are made at the largest cell size, whatever size the cells have now, so a slider
    // move only has to change the view.
    model.SetThumbnailSize(kThumbnailSize, kThumbnailSize);
    thumbnailView.SetCellSize(size, size);
    thumbnailView.EnableOleDragDrop(true, true);
    thumbnailView.singleSelect = true;
    thumbnailView.menuFileItems = true;
    thumbnailView.dragEnabled = true;
    thumbnailView.listener = this;
    model.AttachView(&thumbnailView);
    // The colour goes in before LoadCategory opens the first folder.
    if (useBackgroundColor)
        model.background = backgroundColor;
    for (int i = 0; i < kCategoryCount; ++i)
        categoryList.AddString(GetCategoryCaption(i));
    // Setting the selection from code sends no change notification, so the category is loaded by a
    // direct call.
    categoryList.SetCurSel(std::clamp(lastCategory, 0, kCategoryCount - 1));
    LoadCategory();
    sizeSlider.SetRange(kMinCellSize, kMaxCellSize, TRUE);
    sizeSlider.SetPos(size);
    SetWindowText(Text("ClipArt.Caption"));
    SetDlgItemText(IDOK, Text("Frames.Dialog.OK"));
    SetDlgItemText(IDCANCEL, Text("Frames.Dialog.Cancel"));
    return TRUE;
}

void CClipArtDlg::LoadCategory() {
    const int index = categoryList.GetCurSel();
    if (index < 0 || index >= kCategoryCount)
        return;
    // This records the category on show, which OnCategoryChanged compares against to spot a real
    // change.
    lastCategory = index;
    model.OpenFolder(GetCategoryFolder(index), CAppSettings::GetInstance(true)->UseThumbnailCache);
    // The remembered index may no longer exist if the folder now holds fewer pictures.
    if (lastPictureIndex >= 0 && lastPictureIndex < model.GetCount()) {
        thumbnailView.AddToSelection(lastPictureIndex);
        thumbnailView.EnsureVisible(lastPictureIndex, true);
    }
}

void CClipArtDlg::OnCategoryChanged() {
    // Clicking the category already shown keeps its selection. For a different one the picture
    // index is dropped first, since it counts within the old folder and would select an unrelated
    // picture.
    if (categoryList.GetCurSel() == lastCategory)
        return;
    lastPictureIndex = -1;
    LoadCategory();
}

void CClipArtDlg::OnHScroll(UINT code, UINT pos, CScrollBar* bar) {
    if (reinterpret_cast<CWnd*>(bar) != &sizeSlider) {
        CDialog::OnHScroll(code, pos, bar);
        return;
    }
    // Sizes are applied once, when the slider movement ends, and not at each step of a drag.
    if (code != TB_ENDTRACK)
        return;
    // A result of 0 leaves the stored setting as it was.
    if (const int size = ApplyCellSizeSlider(thumbnailView, sizeSlider.GetPos(), kMinCellSize, kMaxCellSize))
        CAppSettings::GetInstance(true)->PictureDialogThumbnailSize = size;
}

void CClipArtDlg::OnEvent(CWnd* sender, const std::string& event, const std::string&) {
    if (sender != &thumbnailView)
        return;
    if (event == CThumbnailView::kItemDoubleClicked) {
        // A double click with nothing selected doesn't close the dialog.
        if (thumbnailView.GetSelectedCount() > 0)
            OnOK();
    } else if (event == CThumbnailView::kRenameRequested) {
        // With several pictures selected, only the first is renamed.
        const int first = thumbnailView.GetFirstSelected();
        if (first >= 0)
            RenameThumbnailItem(model, first);
    }
}

void CClipArtDlg::OnOK() {
    // Paths from an earlier run of the same object are dropped. OK with no selection still closes
    // the dialog, leaving this list empty and lastPictureIndex unchanged.
    selectedPaths.clear();
    std::vector<int> selection;
    thumbnailView.GetSelection(selection);
    for (int index : selection) {
        if (index >= 0 && index < model.GetCount())
            selectedPaths.push_back(model.GetPath(index));
    }
    if (!selection.empty())
        lastPictureIndex = selection.front();
    CDialog::OnOK();
}

void CClipArtDlg::OnDestroy() {
    CDialog::OnDestroy();
    // Loading is stopped here because the grid the model feeds goes away with the dialog.
    model.StopLoading(true);
}
