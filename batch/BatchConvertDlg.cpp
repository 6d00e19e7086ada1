// CBatchConvertDlg: its template, the list, the two kinds of run, the worker's loop and the result buttons.
#include "batch/BatchConvertDlg.h"

#include <algorithm>

#include "controls/ToolWindow.h"
#include "common/AppSettings.h"
#include "common/Browser.h"
#include "common/Files.h"
#include "common/PageNames.h"
#include "common/Paths.h"
#include "common/Text.h"
#include "common/TranslationTable.h"
#include "common/WindowText.h"
#include "controls/DocumentSinks.h"
#include "controls/SaveAsPrompt.h"
#include "controls/TextureBrushes.h"
#include "imaging/ImageError.h"
#include "platform/window/Application.h"
#include "platform/window/CommonDialogs.h"
#include "platform/window/Input.h"
#include "platform/window/MessageBox.h"
#include "platform/window/MessageMap.h"

namespace {

using D = CBatchConvertDlg;
// This id lies between kSecondOptionId (1724) and kThirdOptionId (1726), so the click range that
// OnOption serves takes it in too. That does no harm: a group box sends no clicks, and OnOption
// would only store the options again.
constexpr int kOptionsGroupId = 1725;
constexpr DWORD kTipButton = WS_TABSTOP | BS_OWNERDRAW;

// Positions are in dialog units. The activity bar shares the strip under the picture with Edit,
// Copy and Save, so one or the other must be hidden, which UpdateControls sees to. OnInitDialog
// replaces the English captions with translated ones.
const DialogTemplate kBatchConvertTemplate{
    .id = D::IDD,
    .style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
    .caption = "Batch Conversion",
    .cx = 360,
    .cy = 214,
    .fontFace = "MS Shell Dlg",
    .pointSize = 8,
    .controls =
        {
            {CFileListCtrl::kClassName, D::kFileListId, "", 7, 7, 190, 162, WS_TABSTOP | WS_BORDER},
            {"BUTTON", D::kAddId, "Add...", 7, 173, 60, 14, WS_TABSTOP},
            {"BUTTON", D::kRemoveId, "Remove", 71, 173, 60, 14, WS_TABSTOP},
            {"BUTTON", D::kRemoveAllId, "Remove all", 135, 173, 62, 14, WS_TABSTOP},
            {CPictureCtrl::kClassName, D::kResultPictureId, "", 205, 7, 148, 112, WS_BORDER},
            {"BUTTON", D::kEditId, "Edit", 205, 123, 48, 14, kTipButton},
            {"BUTTON", D::kCopyId, "Copy", 255, 123, 48, 14, kTipButton},
            {"BUTTON", D::kSaveId, "Save...", 305, 123, 48, 14, kTipButton},
            {"msctls_progress32", D::kActivityBarId, "", 205, 125, 148, 10, 0, 0, true},
            {"BUTTON", kOptionsGroupId, "Development", 205, 141, 148, 46, BS_GROUPBOX},
            {"BUTTON", D::kFirstOptionId, "Camera white balance", 211, 152, 138, 10,
             WS_TABSTOP | BS_AUTOCHECKBOX},
            {"BUTTON", D::kSecondOptionId, "Automatic white balance", 211, 163, 138, 10,
             WS_TABSTOP | BS_AUTOCHECKBOX},
            {"BUTTON", D::kThirdOptionId, "Half size (faster)", 211, 174, 138, 10,
             WS_TABSTOP | BS_AUTOCHECKBOX},
            {"BUTTON", D::kHelpId, "", 7, 193, 16, 14, WS_TABSTOP},
            {"BUTTON", D::kOpenFolderId, "", 27, 193, 16, 14, WS_TABSTOP},
            {"BUTTON", D::kConvertSelectedId, "View", 233, 193, 58, 14, kTipButton},
            {"BUTTON", D::kConvertAllId, "Convert all", 295, 193, 58, 14, kTipButton},
        },
};

// The raw extensions as a file dialog's patterns: "*.dng;*.cr2;...".
std::string RawPatterns() {
    std::string patterns;
    for (const char* extension : kRawExtensions) {
        if (!patterns.empty())
            patterns += ';';
        patterns += std::string("*.") + extension;
    }
    return patterns;
}

CAppSettings& Settings() {
    return *CAppSettings::GetInstance(true);
}

std::string Text(const char* key) {
    return CTranslationTable::GetInstance(true)->GetText(key);
}

}  // namespace

// Both control classes must be registered before the dialog is created, because the template names
// them and Windows does not create a dialog that has a control of an unknown class.
CBatchConvertDlg::CBatchConvertDlg() : CDialog(kBatchConvertTemplate, nullptr), progress(nullptr) {
    CPictureCtrl::RegisterWindowClass();
    CFileListCtrl::RegisterWindowClass();
}

// Abort comes before Stop: Stop waits for the thread, and the abort lets a development under way
// end early. The worker's job holds this, so the thread must be gone before the members are.
CBatchConvertDlg::~CBatchConvertDlg() {
    converter.Abort();
    worker.Stop();
}

void CBatchConvertDlg::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, kThirdOptionId, thirdOptionCheck);
    DDX_Control(dx, kHelpId, helpButton);
    DDX_Control(dx, kOpenFolderId, openFolderButton);
    DDX_Control(dx, kConvertAllId, convertAllButton);
    DDX_Control(dx, kConvertSelectedId, convertSelectedButton);
    DDX_Control(dx, kEditId, editButton);
    DDX_Control(dx, kCopyId, copyButton);
    DDX_Control(dx, kSaveId, saveButton);
    DDX_Control(dx, kActivityBarId, activityBar);
    DDX_Control(dx, kSecondOptionId, secondOptionCheck);
    DDX_Control(dx, kFirstOptionId, firstOptionCheck);
    DDX_Control(dx, kRemoveAllId, removeAllButton);
    DDX_Control(dx, kRemoveId, removeButton);
    DDX_Control(dx, kAddId, addButton);
    DDX_Control(dx, kFileListId, fileList);
    DDX_Control(dx, kResultPictureId, resultPicture);
}

BOOL CBatchConvertDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    RegisterBatchToolBitmaps();
    RECT client{};
    fileList.GetClientRect(&client);
    // The 110 is 80 for the info column and 30 to spare. A client width of 300 gives 190 here; a
    // width of 120 would give 10 and is raised to 40.
    fileList.InsertColumn(0, Text("Convert.ColumnName"), LVCFMT_LEFT, std::max(40, int(client.right) - 110));
    fileList.InsertColumn(1, Text("Convert.ColumnInfo"), LVCFMT_LEFT, 80);
    fileList.SetReceiver(this);
    activityBar.SetRange32(0, kAnimationSteps);
    resultPicture.SetBackgroundBrush(CTextureBrushes::GetInstance(true)->GetBrush(0));

    const CAppSettings& settings = Settings();
    firstOptionCheck.SetCheck(settings.ConvertFlagC ? BST_CHECKED : BST_UNCHECKED);
    // If both stored flags are on, the camera balance wins and this box stays clear, so the dialog
    // does not open in a state that OnOption would not allow.
    secondOptionCheck.SetCheck(settings.ConvertFlagB && !settings.ConvertFlagC ? BST_CHECKED : BST_UNCHECKED);
    thirdOptionCheck.SetCheck(settings.ConvertFlagD ? BST_CHECKED : BST_UNCHECKED);

    const struct {
        CToolTipButton* button;
        const char* text;
        const char* tip;
    } tipButtons[] = {
        {&convertAllButton, "Convert.ConvertAll", "Convert.ConvertAllTip"},
        {&convertSelectedButton, "Convert.View", "Convert.ViewTip"},
        {&editButton, "Convert.Edit", "Convert.EditTip"},
        {&copyButton, "Convert.Copy", "Convert.CopyTip"},
        {&saveButton, "Convert.Save", "Convert.SaveTip"},
    };
    for (const auto& entry : tipButtons) {
        entry.button->SetButtonType(CSkinButton::Push);
        SetWindowTextStr(entry.button, Text(entry.text));
        entry.button->SetToolTipText(Text(entry.tip).c_str());
    }
    const struct {
        CSkinButton* button;
        UINT bitmap;
        const char* tip;
    } skinButtons[] = {
        {&helpButton, kToolHelpBitmap, "Convert.HelpTip"},
        {&openFolderButton, kToolFolderBitmap, "Convert.FolderTip"},
    };
    for (const auto& entry : skinButtons) {
        entry.button->SetButtonType(CSkinButton::HotTrack);
        entry.button->SetTextStyle(CSkinButton::NoText);
        entry.button->SetImage(static_cast<int>(entry.bitmap), 0xFF00FF);
        entry.button->SetToolTipText(Text(entry.tip).c_str());
    }

    SetWindowTextStr(this, Text("Convert.Caption"));
    SetWindowTextStr(&addButton, Text("Convert.Add"));
    SetWindowTextStr(&removeButton, Text("Convert.Remove"));
    SetWindowTextStr(&removeAllButton, Text("Convert.RemoveAll"));
    SetWindowTextStr(GetDlgItem(kOptionsGroupId), Text("Convert.Options"));
    SetWindowTextStr(&firstOptionCheck, Text("Convert.CameraBalance"));
    SetWindowTextStr(&secondOptionCheck, Text("Convert.AutoBalance"));
    SetWindowTextStr(&thirdOptionCheck, Text("Convert.HalfSize"));
    UpdateControls();
    return TRUE;
}

const MessageMap* CBatchConvertDlg::GetMessageMap() const {
    static const MessageMap map(
        CDialog::GetMessageMap(),
        {
            on::BnClicked(kAddId, &CBatchConvertDlg::OnAdd),
            on::BnClicked(kRemoveId, &CBatchConvertDlg::OnRemove),
            on::BnClicked(kRemoveAllId, &CBatchConvertDlg::OnRemoveAll),
            on::BnClicked(kConvertAllId, &CBatchConvertDlg::OnConvertAll),
            on::BnClicked(kConvertSelectedId, &CBatchConvertDlg::OnConvertSelected),
            on::ControlRange(BN_CLICKED, kFirstOptionId, kThirdOptionId, &CBatchConvertDlg::OnOption),
            on::BnClicked(kEditId, &CBatchConvertDlg::OnEdit),
            on::BnClicked(kCopyId, &CBatchConvertDlg::OnCopy),
            on::BnClicked(kSaveId, &CBatchConvertDlg::OnSave),
            on::BnClicked(kOpenFolderId, &CBatchConvertDlg::OnOpenFolder),
            on::BnClicked(kHelpId, &CBatchConvertDlg::OnHelp),
            on::Notify(LVN_ITEMCHANGED, kFileListId, &CBatchConvertDlg::OnListChanged),
            on::Registered(GetBatchWorkerCallMessage(), &CBatchConvertDlg::OnWorkerCall),
            on::Registered(GetBatchWorkerDoneMessage(), &CBatchConvertDlg::OnWorkerDone),
        });
    return &map;
}

// ---- The list ---------------------------------------------------------------------------------------

std::string CBatchConvertDlg::OutputPathOf(const std::string& source) {
    // A source shots\a.cr2 gives shots\a.jpg. Sources that differ only in their extension share
    // one output, so with a.cr2 and a.dng in one folder the second one meets the overwrite
    // question once the first is saved.
    return JoinPath(GetFolderPart(source), GetFileTitlePart(source) + "." + kOutputExtension);
}

void CBatchConvertDlg::AddFiles(CWnd*, const std::vector<std::string>& paths) {
    AddFiles(paths);
    UpdateControls();
}

void CBatchConvertDlg::AddFiles(const std::vector<std::string>& paths) {
    CWaitCursor wait;
    // The old selection goes first, so that afterwards only the new rows are selected and View
    // takes the first of them. A file that AddFile refuses is just left out.
    ListClearSelection(&fileList);
    for (const std::string& path : paths)
        AddFile(path);
}

bool CBatchConvertDlg::AddFile(const std::string& path) {
    if (std::find(files.begin(), files.end(), path) != files.end() || !FileExists(path))
        return false;
    int width = 0, height = 0;
    if (!CRawConverter::GetInfo(path, width, height))
        return false;
    // Row i of the list and files[i] stand for the same file, and OnConvertSelected and
    // OnOpenFolder index files by row number. Whatever adds, removes or reorders rows must do the
    // same to files.
    files.push_back(path);
    const int row = ListAddItem(&fileList, GetFileNamePart(path));
    ListSetItemText(&fileList, row, 1, FormatString("%d x %d", width, height));
    ListSelectItem(&fileList, row);
    return true;
}

void CBatchConvertDlg::RemoveSelectedRows() {
    DeleteSelectedFileRows(fileList, files);
    UpdateControls();
}

void CBatchConvertDlg::OnRemove() {
    RemoveSelectedRows();
}

void CBatchConvertDlg::OnRemoveAll() {
    ListDeleteAll(&fileList);
    files.clear();
    UpdateControls();
}

void CBatchConvertDlg::OnListChanged(NMHDR*, LRESULT* result) {
    *result = 0;
    UpdateControls();
}

BOOL CBatchConvertDlg::PreTranslateMessage(MSG* msg) {
    // The key counts only when the list itself has the focus, and not during a run: OnWorkerDone
    // uses the size of files as the total in its summary.
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_DELETE && msg->hwnd == &fileList && !running) {
        RemoveSelectedRows();
        return TRUE;
    }
    return CDialog::PreTranslateMessage(msg);
}

void CBatchConvertDlg::OnAdd() {
    CMainWindowStandIn standInForDialog(this);
    const std::string startFolder = Settings().GetLastFolder(ConvertModuleName);
    // The filter is made of label and pattern pairs split by a bar, with two bars at the end. A
    // file picked through the second pair still has to pass AddFile.
    const std::string filter =
        Text("Convert.Filter") + "|" + RawPatterns() + "|" + Text("Convert.AllFiles") + "|*||";
    const std::string start = JoinPath(startFolder, "");
    CFileDialog dialog(TRUE, nullptr, start.c_str(),
                       OFN_HIDEREADONLY | OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST | OFN_ENABLESIZING,
                       filter.c_str(), this);
    std::vector<std::string> chosen;
    if (dialog.DoModal() == IDOK)
        chosen = dialog.GetSelectedPaths();
    // After a cancel the start folder is written back. A multiple choice comes from one folder, so
    // the first path is enough.
    Settings().SetLastFolder(ConvertModuleName, chosen.empty() ? startFolder : GetFolderPart(chosen.front()));
    if (!chosen.empty()) {
        AddFiles(chosen);
        UpdateControls();
    }
}

// ---- Options ----------------------------------------------------------------------------------------

RawConvertOptions CBatchConvertDlg::CurrentOptions() const {
    RawConvertOptions options;
    options.cameraWhiteBalance = firstOptionCheck.GetCheck() == BST_CHECKED;
    options.autoWhiteBalance = secondOptionCheck.GetCheck() == BST_CHECKED;
    options.halfSize = thirdOptionCheck.GetCheck() == BST_CHECKED;
    return options;
}

void CBatchConvertDlg::OnOption(UINT id) {
    // The two white balances exclude each other; neither is allowed (daylight).
    if (id == kFirstOptionId && firstOptionCheck.GetCheck() == BST_CHECKED)
        secondOptionCheck.SetCheck(BST_UNCHECKED);
    // SetCheck sends no BN_CLICKED, so clearing the other box does not bring OnOption back in.
    if (id == kSecondOptionId && secondOptionCheck.GetCheck() == BST_CHECKED)
        firstOptionCheck.SetCheck(BST_UNCHECKED);
    const RawConvertOptions options = CurrentOptions();
    CAppSettings& settings = Settings();
    settings.ConvertFlagC = options.cameraWhiteBalance;
    settings.ConvertFlagB = options.autoWhiteBalance;
    settings.ConvertFlagD = options.halfSize;
}

// ---- Runs -------------------------------------------------------------------------------------------

void CBatchConvertDlg::UpdateControls() {
    // Only a single view counts as busy. During a batch OnConvertAll disables the whole dialog, so
    // the controls can keep their usual state.
    const bool busy = running && !batchMode;
    const bool hasRows = ListGetItemCount(&fileList) > 0;
    const bool hasSelection = ListGetNextSelected(&fileList, -1) >= 0;
    const bool hasResult = result.IsValid();
    addButton.EnableWindow(!busy);
    removeButton.EnableWindow(!busy && hasSelection);
    removeAllButton.EnableWindow(!busy && hasRows);
    convertAllButton.EnableWindow(!busy && hasRows);
    openFolderButton.EnableWindow(hasRows);
    for (CWnd* control : {static_cast<CWnd*>(&firstOptionCheck), static_cast<CWnd*>(&secondOptionCheck),
                          static_cast<CWnd*>(&thirdOptionCheck), static_cast<CWnd*>(&fileList)}) {
        control->EnableWindow(!busy);
    }
    // During a view this is the Stop button, so it must not depend on busy. It stays enabled
    // because the list is disabled and the selection remains.
    convertSelectedButton.EnableWindow(hasSelection);
    for (CToolTipButton* button : {&editButton, &saveButton, &copyButton}) {
        button->EnableWindow(!busy && hasResult);
        button->ShowWindow(busy ? SW_HIDE : SW_SHOW);
    }
    activityBar.ShowWindow(busy ? SW_SHOW : SW_HIDE);
    SetWindowTextStr(&convertSelectedButton, Text(busy ? "Convert.Stop" : "Convert.View"));
}

void CBatchConvertDlg::OnConvertAll() {
    if (running || files.empty())
        return;
    {
        CMainWindowStandIn standInForQuestion(this);
        const std::string question = FormatString(Text("Convert.Question"), static_cast<int>(files.size()));
        if (AfxMessageBox(question.c_str(), MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
    }
    // The progress window and its fresh cancel flag exist before the worker can look at them.
    if (!progress.Create(CBatchProgressDlg::IDD, this))
        return;
    progress.ShowWindow(SW_SHOW);
    progress.SetRanges(kAnimationSteps, static_cast<int>(files.size()));
    progress.SetPositions(0, 1);
    progress.SetListener(this);
    // Both marks of an earlier stop must be cleared before the start: with cancelRequested left on
    // the loop would not begin, and with the abort left on Convert would fail at once for each
    // file.
    cancelRequested = false;
    converter.ClearAbort();

    batchMode = true;
    Job job;
    job.batchMode = true;
    job.files = files;
    job.options = CurrentOptions();
    // The lambda holds the job by value because this method returns while the thread still works.
    // If the start fails, only the progress window has to be undone, since running, the timer and
    // the disabled state are set later.
    if (!worker.Start([this, job](CBatchProcessWorker& w) { RunConversion(w, job); }, this)) {
        progress.DestroyWindow();
        return;
    }
    standIn = std::make_unique<CMainWindowStandIn>(this);
    EnableWindow(FALSE);
    running = true;
    UpdateControls();
    // Resetting the counters after the start is in order: the worker changes them through calls
    // that OnWorkerCall runs on this same thread, so not before this handler has returned.
    animationCounter = currentIndex = convertedCount = 0;
    SetTimer(kAnimationTimer, kAnimationMs);
}

void CBatchConvertDlg::OnConvertSelected() {
    if (running) {
        // Stop: the engine gives up at its next stage.
        converter.Abort();
        // The button stays disabled until OnWorkerDone calls UpdateControls, so the stop is asked
        // for once. running stays true until then, because the thread has not ended yet.
        convertSelectedButton.EnableWindow(FALSE);
        return;
    }
    const int row = ListGetNextSelected(&fileList, -1);
    if (row < 0 || row >= static_cast<int>(files.size()))
        return;
    cancelRequested = false;
    converter.ClearAbort();
    batchMode = false;
    Job job;
    job.batchMode = false;
    job.files = {files[row]};
    job.options = CurrentOptions();
    if (!worker.Start([this, job](CBatchProcessWorker& w) { RunConversion(w, job); }, this))
        return;
    // The main window is blocked while the view runs, and OnWorkerDone enables it again under the
    // same conditions. This dialog stays enabled so that Stop can be clicked.
    CWinApp* app = AfxGetApp();
    if (app && app->m_pMainWnd && app->m_pMainWnd != this && IsWindow(app->m_pMainWnd))
        app->m_pMainWnd->EnableWindow(FALSE);
    running = true;
    UpdateControls();
    animationCounter = 0;
    SetTimer(kAnimationTimer, kAnimationMs);
}

// Two marks are needed: the abort ends the file being developed, cancelRequested ends the loop
// over the rest. The flag is set first, so the loop already sees it when Convert gives up.
void CBatchConvertDlg::OnEvent(CWnd*, const std::string& eventName, const std::string&) {
    if (eventName == CBatchProgressDlg::kStopEvent) {
        cancelRequested = true;
        converter.Abort();
    }
}

// Runs on the worker thread and takes its files and options from the job, not from the list or the
// check boxes. Windows and display fields are touched only in functions handed to the
// user-interface thread. A view develops one file and saves nothing; a batch checks the output,
// develops, saves and delivers file by file.
void CBatchConvertDlg::RunConversion(CBatchProcessWorker& worker, const Job& job) {
    if (!job.batchMode) {
        CImageBuffer picture;
        // When the development fails nothing is delivered, and the earlier result stays in place
        // with its path and metadata.
        if (!job.files.empty() && converter.Convert(job.files.front(), picture, job.options))
            Deliver(worker, picture, job.files.front());
        return;
    }
    const int count = static_cast<int>(job.files.size());
    COverwriteRule overwrite;
    int converted = 0;
    for (int i = 0; i < count && !cancelRequested && !worker.IsStopping(); ++i) {
        const std::string& source = job.files[i];
        const std::string output = OutputPathOf(source);
        const std::string first = GetFileNamePart(source);
        const std::string second = GetFileNamePart(output);
        // The values are captured by copy, because the strings belong to this turn of the loop and
        // the function runs later on the other thread. For the third of 12 files i is 2 and the
        // file position is 3.
        worker.PostToUiThread([this, i, count, first, second] {
            currentIndex = i;
            animationCounter = 0;
            if (IsWindow(&progress)) {
                progress.SetTexts(first, second, FormatFileCounterText(i + 1, count));
                progress.SetPositions(0, i + 1);
            }
        });
        // The question comes up only when the output exists. The lambda runs on the worker and
        // fetches the answer from the user-interface thread, cast to int for the way across. stop
        // ends the whole run, while a refusal to replace skips just this file.
        if (FileExists(output)) {
            bool stop = false;
            const bool replace = overwrite.MayReplace(
                [&] {
                    return static_cast<OverwriteAnswer>(worker.CallOnUiThread(
                        [this, second] { return static_cast<int>(AskOverwriteOnUi(second)); },
                        static_cast<int>(OverwriteAnswer::Stop)));
                },
                stop);
            if (stop)
                break;
            if (!replace)
                continue;
        }
        CImageBuffer picture;
        // A file that fails is not counted and the loop goes on. After a cancel Convert fails as
        // well, and the loop condition then ends the run.
        if (!converter.Convert(source, picture, job.options))
            continue;
        // Saving must come before Deliver, which swaps the pixels out of this buffer. A picture
        // that could not be saved is still delivered, but not counted.
        if (SaveConvertedPicture(picture, source, output, kOutputQuality))
            ++converted;
        Deliver(worker, picture, source);
    }
    // The count is kept in a local and handed over once, so convertedCount is touched on the
    // user-interface thread alone and needs no lock.
    worker.PostToUiThread([this, converted] { convertedCount = converted; });
}

OverwriteAnswer CBatchConvertDlg::AskOverwriteOnUi(const std::string& outputName) {
    // The animation rests while the question is open.
    KillTimer(kAnimationTimer);
    const OverwriteAnswer answer =
        AskOverwrite(outputName, IsWindow(&progress) ? static_cast<CWnd*>(&progress) : this);
    // The question runs its own message loop, so the window may be gone or the run over when it
    // returns. The timer starts again only if both are still there.
    if (IsWindow(this) && running)
        SetTimer(kAnimationTimer, kAnimationMs);
    return answer;
}

// Takes the pixels by swap, so the caller's buffer no longer holds them. The metadata is read
// before the lock is taken, so reading the file does not hold up TakeDelivery.
void CBatchConvertDlg::Deliver(CBatchProcessWorker& worker, CImageBuffer& picture, const std::string& path) {
    auto next = std::make_unique<Delivery>();
    next->picture.Swap(picture);
    next->path = path;
    next->metadata = ReadRawMetadata(path);
    bool wasEmpty = false;
    {
        std::lock_guard<std::mutex> lock(deliveryMutex);
        // Only a delivery that finds the slot empty posts a call. If picture B arrives while A
        // still waits, B replaces A and the call already posted for A shows B; a second call would
        // find nothing.
        wasEmpty = !delivery;
        delivery = std::move(next);
    }
    if (wasEmpty)
        worker.PostToUiThread([this] { TakeDelivery(); });
}

void CBatchConvertDlg::TakeDelivery() {
    std::unique_ptr<Delivery> taken;
    {
        std::lock_guard<std::mutex> lock(deliveryMutex);
        taken = std::move(delivery);
    }
    if (!taken)
        return;
    // The picture is shown before the swap, since after it taken holds the previous result. The
    // buttons that need a result follow when OnWorkerDone calls UpdateControls.
    resultPicture.SetImage(taken->picture);
    result.Swap(taken->picture);
    resultPath = taken->path;
    metadata = std::move(taken->metadata);
}

void CBatchConvertDlg::OnTimer(UINT_PTR id) {
    if (id != kAnimationTimer) {
        CDialog::OnTimer(id);
        return;
    }
    if (batchMode) {
        if (IsWindow(&progress)) {
            // The counter runs from 0 to 40 and back: (40 + 1) % 41 is 0. A full round is 41 ticks
            // of 400 ms, about 16 seconds, and each new batch file starts again at 0.
            animationCounter = (animationCounter + 1) % (kAnimationSteps + 1);
            progress.SetPositions(animationCounter, currentIndex + 1);
        }
    } else {
        animationCounter = (animationCounter + 1) % (kAnimationSteps + 1);
        activityBar.SetPos(running ? animationCounter : 0);
    }
}

LRESULT CBatchConvertDlg::OnWorkerCall(WPARAM, LPARAM) {
    // The functions passed on by RunConversion and Deliver are run from here, on the
    // user-interface thread, which is why they may touch windows and display fields without a
    // lock.
    worker.RunPendingCalls();
    return 0;
}

LRESULT CBatchConvertDlg::OnWorkerDone(WPARAM, LPARAM) {
    worker.Stop();  // the thread has ended; this joins it
    KillTimer(kAnimationTimer);
    activityBar.SetPos(0);
    // running goes off before UpdateControls, which then brings back the result buttons and the
    // View caption, and before the summary box, whose message loop can bring the dialog further
    // messages.
    running = false;
    UpdateControls();
    if (batchMode) {
        // The dialog is enabled before the progress window goes; otherwise Windows could hand the
        // activation to some other window when the progress window closes.
        EnableWindow(TRUE);
        if (IsWindow(&progress))
            progress.DestroyWindow();
        const std::string summary =
            FormatString(Text("Convert.Summary"), convertedCount, static_cast<int>(files.size()));
        AfxMessageBox(summary.c_str(), MB_OK | MB_ICONINFORMATION);
        standIn.reset();
    } else {
        CWinApp* app = AfxGetApp();
        if (app && app->m_pMainWnd && app->m_pMainWnd != this && IsWindow(app->m_pMainWnd))
            app->m_pMainWnd->EnableWindow(TRUE);
    }
    return 0;
}

// ---- The result -------------------------------------------------------------------------------------

void CBatchConvertDlg::OnEdit() {
    IDocumentSink* sink = GetEditorDocumentSink();
    if (!result.IsValid() || !sink)
        return;
    ShowWindow(SW_HIDE);
    // The editor gets a copy, so result stays available for a later Copy or Save whatever is done
    // with the buffer passed on.
    CImageBuffer copy(result);
    sink->OpenImage(&copy, "");
}

void CBatchConvertDlg::OnCopy() {
    CWaitCursor wait;
    result.CopyToClipboard(nullptr);
}

void CBatchConvertDlg::OnSave() {
    if (!result.IsValid())
        return;
    CMainWindowStandIn standInForDialog(this);
    std::string path =
        JoinPath(GetFolderPart(resultPath), GetFileTitlePart(resultPath) + "." + kOutputExtension);
    if (!PromptSaveImagePath(path, result.GetBitmap(), metadata.get()))
        return;
    CWaitCursor wait;
    // The quality comes from the settings here, not from kOutputQuality, which applies to batch
    // output.
    if (!result.SaveToFile(path, 0, Settings().JpegQuality)) {
        ShowMessage(FormatString(Text("Convert.SaveFailed"), GetFileNamePart(path), LastImageError()));
        return;
    }
    // metadata is null when none could be read from the raw file, and the picture is then saved
    // alone. It is written second because it goes into the file just saved.
    if (metadata)
        metadata->WriteToFile(path, 0);
}

void CBatchConvertDlg::OnOpenFolder() {
    if (files.empty())
        return;
    const int row = ListGetNextSelected(&fileList, -1);
    const std::string& file = row >= 0 && row < static_cast<int>(files.size()) ? files[row] : files.front();
    const std::string folder = GetFolderPart(file);
    if (FolderExists(folder))
        OpenInShell(folder);
}

void CBatchConvertDlg::OnHelp() {
    OpenLink(Settings().GetWebPageUrl(BatchConvertName));
}

// ---- Life -------------------------------------------------------------------------------------------

void CBatchConvertDlg::OnCancel() {
    if (!running)
        ShowWindow(SW_HIDE);
}

void CBatchConvertDlg::OnDestroy() {
    // The thread is ended first, so that it is gone before the timer, the progress window and the
    // metadata are taken down. The abort shortens the wait in Stop.
    converter.Abort();
    worker.Stop();
    KillTimer(kAnimationTimer);
    if (IsWindow(&progress))
        progress.DestroyWindow();
    standIn.reset();
    running = false;
    metadata.reset();
    CDialog::OnDestroy();
}

CBatchConvertDlg* GetBatchConvertWindow() {
    return CToolWindow<CBatchConvertDlg>::Get();
}

void DestroyBatchConvertWindow() {
    CToolWindow<CBatchConvertDlg>::Destroy();
}

CBatchConvertDlg* ShowBatchConvertWindow() {
    return CToolWindow<CBatchConvertDlg>::Show();
}

void SendFilesToBatchConvertWindow(CWnd* sender, const std::vector<std::string>& paths) {
    // The two-argument AddFiles also refreshes the controls. Nothing is added when the window
    // could not be made.
    if (CBatchConvertDlg* window = ShowBatchConvertWindow())
        static_cast<IFileListReceiver*>(window)->AddFiles(sender, paths);
}

bool IsBatchConvertExtension(const std::string& extension) {
    return IsRawFileExtension(extension);
}
