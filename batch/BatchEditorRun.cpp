// CBatchEditorPage: the batch run behind the two run buttons, with its save options, progress window,
// overwrite question and closing message; the run itself is CBatchRun.
#include <string>
#include <utility>
#include <vector>

#include "batch/BatchEditorPage.h"
#include "batch/BatchProgressDlg.h"
#include "batch/BatchRun.h"
#include "batch/BatchSaveOptionsDlg.h"
#include "common/Text.h"
#include "common/TranslationTable.h"
#include "common/WindowText.h"
#include "controls/FileListCtrl.h"
#include "platform/window/Application.h"

namespace {

// The run's questions and progress through the batch windows.
class PageRunHost : public IBatchRunHost {
public:
    explicit PageRunHost(CBatchProgressDlg& progress) : progress_(progress) {}

    bool PumpMessages() override { return progress_.PumpMessages(); }
    void SetProgressFile(const std::string& sourceName, const std::string& newName, int position,
                         int count) override {
        progress_.SetTexts(sourceName, newName, position > 0 ? FormatFileCounterText(position, count) : "");
    }
    void SetProgressPositions(int step, int file) override { progress_.SetPositions(step, file); }
    OverwriteAnswer AskOverwrite(const std::string& fileName) override {
        CMessageDlg question(fileName, nullptr);
        if (question.DoModal() != IDOK)
            return {OverwriteChoice::Cancel, false};
        return {question.answerYes ? OverwriteChoice::Yes : OverwriteChoice::No, question.applyToAll};
    }
    void ShowMessage(const std::string& text) override { ::ShowMessage(text); }

private:
    CBatchProgressDlg& progress_;
};

}  // namespace

void CBatchEditorPage::RunBatch(bool currentOnly) {
    if (m_items.empty() || runActive)
        return;
    const int row = ListGetNextSelected(&m_fileList, -1);
    const int currentRow = row >= 0 && row < int(m_items.size()) ? row : -1;
    if (currentOnly && currentRow < 0)
        return;

    // No preview may start or run beside the batch: a scheduled one is dropped, the record takes what the
    // controls show and the worker is stopped. What is known of the preview now decides whether its picture
    // may stand for the current file.
    runActive = true;
    BatchPreview preview;
    preview.pending = m_previewPending;
    CancelScheduledPreview();
    ControlsToRecord();
    preview.computing = IsPreviewComputing();
    StopPreview(true);
    preview.path = m_previewPath;
    if (!preview.path.empty() && m_view.HasImage())
        preview.picture = m_view.GetImage();
    preview.loadOptions = m_loadOptions;
    preview.metadata = m_metadata;

    std::vector<CBatchFileItem> items;
    items.reserve(m_items.size());
    for (const auto& item : m_items)
        items.push_back(*item);
    const int previewIndex = FindPreviewIndex(items, currentRow, preview);
    // A preview dropped here is made again once the run is over.
    const bool previewDropped = preview.pending || preview.computing;

    CBatchSaveOptionsDlg options(items.front().path, this);
    if (options.DoModal() != IDOK) {
        runActive = false;
        if (previewDropped)
            SchedulePreview();
        UpdateControls();
        return;
    }

    CWnd* main = AfxGetMainWnd();
    const bool disableMain = main && main != this && IsWindow(main->GetSafeHwnd()) && main->IsWindowEnabled();
    if (disableMain)
        main->EnableWindow(FALSE);
    CBatchProgressDlg progress(this);
    progress.Create(CBatchProgressDlg::IDD, this);
    progress.ShowWindow(SW_SHOW);
    progress.SetRanges(kPictureStepsDone, int(items.size()));
    if (!currentOnly)
        progress.SetPositions(0, 0);

    PageRunHost host(progress);
    BatchRunResult result;
    {
        CBatchRun run(host, m_record, BatchRunSettings::FromAppSettings(GetBatchOutputSubfolderName()));
        run.SetPreview(previewIndex, std::move(preview));
        result = run.Run(items, currentOnly, currentRow);
    }

    if (disableMain && IsWindow(main->GetSafeHwnd()))
        main->EnableWindow(TRUE);
    progress.DestroyWindow();
    if (!currentOnly) {
        const bool finished = !result.stopped && result.reached == int(items.size());
        const std::string text = CTranslationTable::GetInstance(true)->GetText(
            finished ? "Batch.Run.Finished" : "Batch.Run.Interrupted");
        ::ShowMessage(FormatString(text, result.written, result.skipped, result.failed));
    }
    m_panel.RefreshTree();
    runActive = false;
    if (previewDropped)
        SchedulePreview();
    UpdateControls();
}
