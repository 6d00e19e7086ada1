// CFullScreenDlg: its template, the options it keeps in the settings store, and the entry functions.
#include "shell/FullScreenDlg.h"

#include "common/AppSettings.h"
#include "common/WindowLayout.h"
#include "controls/ThumbnailModel.h"
#include "controls/ThumbnailView.h"
#include "imaging/ImageBuffer.h"
#include "platform/window/MessageMap.h"

#include <algorithm>

namespace {

const DialogTemplate kFullScreenTemplate{
    .id = CFullScreenDlg::IDD,
    .style = WS_POPUP | WS_CLIPCHILDREN,
    .caption = "",
    .cx = 320,
    .cy = 240,
    .controls =
        {
            {CFullScreenView::kClassName, CFullScreenDlg::IDC_VIEW, "", 0, 0, 320, 240, WS_TABSTOP},
        },
};

// Runs the dialog over a list; the view's last file and its edit request come back.
std::string RunFileList(CThumbnailModel& model, CThumbnailView& thumbnails, int start, bool browse,
                        bool allowEdit, bool* editRequested) {
    std::vector<std::string> list;
    int position = 0;
    // With nothing to show, the result is an empty path and *editRequested is left as the caller
    // set it.
    if (!MakeFullScreenList(model, thumbnails, start, list, position))
        return {};
    CFullScreenDlg dialog;
    // Browse mode has to be set before DoModal, because OnInitDialog reads it to choose between
    // the two stored fit modes.
    if (browse) {
        dialog.view.SetBrowseMode(true);
        dialog.view.SetAllowEdit(allowEdit);
    }
    dialog.view.SetFiles(list, position);
    dialog.DoModal();
    // The view is a member of the dialog object, so it can still be asked for its results after
    // DoModal has returned and the window is gone.
    if (editRequested)
        *editRequested = dialog.view.IsEditRequested();
    return dialog.view.GetCurrentFile();
}

}  // namespace

CFullScreenDlg::CFullScreenDlg(CWnd* parent) : CDialog(kFullScreenTemplate, parent) {}

void CFullScreenDlg::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, IDC_VIEW, view);
}

int CFullScreenDlg::OnCreate(LPCREATESTRUCT cs) {
    // A failed base creation is passed on as -1 before the window is touched.
    if (CDialog::OnCreate(cs) == -1)
        return -1;
    // The dialog opens on its owner's client area, so this is the owner's monitor.
    FitWindowToMonitor(this);
    return 0;
}

BOOL CFullScreenDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    const CAppSettings* settings = CAppSettings::GetInstance(true);
    view.SetBackColor(settings->FullScreenBackColor);
    view.SetSlideDelay(settings->FullScreenValue1);
    view.SetInfoLevel(settings->FullScreenValue2);
    view.SetLoop(settings->FullScreenFlagA);
    view.SetSmooth(settings->FullScreenFlagB);
    view.SetFontName(settings->FullScreenText);
    // The flag is kept in the dialog as well as used below, because OnDestroy writes it back to
    // the settings.
    startSlideShow = settings->FullScreenFlagC;
    // Browsing and plain showing each remember their own fit mode; OnDestroy makes the same choice
    // when it saves, so the two places must agree.
    view.SetFitMode(view.IsBrowseMode() ? settings->FullScreenModeA : settings->FullScreenModeB);
    // The view gets its full size before it starts, and the slide show begins only once the view
    // is running.
    FitView();
    view.Start();
    if (startSlideShow)
        view.StartSlideShow();
    return FALSE;  // the view has the focus
}

void CFullScreenDlg::FitView() {
    // A size message can arrive before DoDataExchange has attached the view, for instance while
    // OnCreate fits the window to the monitor. There is nothing to move then, and OnInitDialog
    // calls this again.
    if (!view.GetSafeHwnd())
        return;
    RECT client;
    GetClientRect(&client);
    view.MoveWindow(&client);
}

void CFullScreenDlg::OnSize(UINT type, int cx, int cy) {
    CDialog::OnSize(type, cx, cy);
    FitView();
}

void CFullScreenDlg::OnDestroy() {
    CDialog::OnDestroy();
    // Saving here covers each way the window can close. The options loaded in OnInitDialog are
    // written back, so a new option needs a line in both methods.
    CAppSettings* settings = CAppSettings::GetInstance(true);
    settings->FullScreenBackColor = view.GetBackColor();
    settings->FullScreenValue1 = view.GetSlideDelay();
    settings->FullScreenValue2 = view.GetInfoLevel();
    settings->FullScreenFlagA = view.GetLoop();
    settings->FullScreenFlagB = view.GetSmooth();
    settings->FullScreenText = view.GetFontName();
    settings->FullScreenFlagC = startSlideShow;
    if (view.IsBrowseMode())
        settings->FullScreenModeA = view.GetFitMode();
    else
        settings->FullScreenModeB = view.GetFitMode();
}

void CFullScreenDlg::OnLButtonUp(UINT, CPoint) {
    OnOK();
}

// ---- Entry functions ------------------------------------------------------------------------------------

bool MakeFullScreenList(const CThumbnailModel& model, const CThumbnailView& view, int start,
                        std::vector<std::string>& list, int& position) {
    list.clear();
    position = 0;
    const int count = model.GetCount();
    if (count <= 0)
        return false;
    std::vector<int> selection;
    view.GetSelection(selection);
    // Indexes outside the model are dropped before the selection is counted or used for GetPath.
    // With count 5, a selection of 1, 3 and 7 becomes 1 and 3.
    std::erase_if(selection, [count](int i) { return i < 0 || i >= count; });
    // Two or more selected files limit the show to those files. A single selected file does not:
    // the whole list is shown, opened at `start`.
    if (selection.size() >= 2) {
        for (int i : selection)
            list.push_back(model.GetPath(i));
        const auto at = std::find(selection.begin(), selection.end(), start);
        // The position counts within the selection, not the model: for selection 2, 5, 7 a start
        // of 5 gives position 1, and a start of 4, which is not selected, gives 0.
        position = at == selection.end() ? 0 : static_cast<int>(at - selection.begin());
        return true;
    }
    for (int i = 0; i < count; ++i)
        list.push_back(model.GetPath(i));
    // The early return guarantees a count of at least 1, so the upper bound is never below 0. With
    // 8 files, a start of -1 becomes 0 and 10 becomes 7.
    position = std::clamp(start, 0, count - 1);
    return true;
}

void ShowImageFullScreen(const CImageBuffer& image) {
    if (!image.IsValid())
        return;
    CFullScreenDlg dialog;
    dialog.view.SetImage(image);
    dialog.DoModal();
}

std::string ShowFilesFullScreen(CThumbnailModel& model, CThumbnailView& view, int start) {
    // Runs without browse mode, so the view's edit request is not read. A start outside the list
    // is accepted here, since MakeFullScreenList brings it into range.
    return RunFileList(model, view, start, false, false, nullptr);
}

std::string ShowFilesFullScreenEx(CThumbnailModel& model, CThumbnailView& view, int start, bool allowEdit,
                                  bool* editRequested) {
    // Cleared first, so the caller gets a definite answer even when one of the early returns, here
    // or in RunFileList, skips the dialog.
    if (editRequested)
        *editRequested = false;
    // Unlike ShowFilesFullScreen, a start outside the list is refused with an empty path instead
    // of being moved to the nearest file. An empty model is refused here too.
    if (start < 0 || start >= model.GetCount())
        return {};
    return RunFileList(model, view, start, true, allowEdit, editRequested);
}

std::string ShowFilesFullScreenNoEdit(CThumbnailModel& model, CThumbnailView& view, int start) {
    bool ignored = false;
    return ShowFilesFullScreenEx(model, view, start, false, &ignored);
}
