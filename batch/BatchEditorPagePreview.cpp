// CBatchEditorPage: the live preview. The selected file's picture is loaded and turned as its item says
// (the source); a worker runs the record's steps on a copy of it and hands the result over under the lock
// with a posted message, which the page shows on its view with the slot objects. Edits start the worker
// after a delay, so a burst of changes starts one.
#include "batch/BatchEditorPage.h"

#include "common/AppSettings.h"
#include "platform/window/Input.h"

// ---- The worker ---------------------------------------------------------------------------------------

CPreviewWorker::~CPreviewWorker() {
    Stop(true);
}

void CPreviewWorker::Start(Job job) {
    Stop(true);
    busy_.store(true);
    thread_ = std::thread([this, job = std::move(job)] {
        job(cancel_);
        busy_.store(false);
    });
}

void CPreviewWorker::Stop(bool cancel) {
    if (!thread_.joinable())
        return;
    if (cancel)
        cancel_.store(true);
    thread_.join();
    cancel_.store(false);
}

// ---- Source, start and stop -----------------------------------------------------------------------------

const UINT& CBatchEditorPage::GetPreviewReadyMessage() {
    static const UINT message = RegisterWindowMessage("OrvenlyBatchPreviewReady");
    return message;
}

void CBatchEditorPage::RefreshPreviewSource() {
    const CBatchFileItem* item = GetCurrentItem();
    const std::string path = item ? item->path : std::string();
    bool emptied = false;
    {
        std::lock_guard<std::mutex> lock(m_previewLock);
        if (path != m_previewPath) {
            if (path.empty()) {
                m_previewPath.clear();
                m_previewSource.Clear();
                emptied = true;
            } else {
                CWaitCursor wait;
                m_previewSource.Clear();
                m_previewSource.LoadFromFile(path, &m_loadOptions, 1);
                if (!m_codec)
                    m_codec = CreateImageCodec();
                m_codec->Reset();
                m_metadata.Clear();
                if (m_previewSource.IsValid()) {
                    ApplyItemOrientation(m_previewSource, item);
                    if (m_codec->Open(path))
                        m_metadata.FillFromCodec(*m_codec);
                    m_previewPath = path;
                    GiveSlotTextsMetadata();
                } else {
                    m_previewPath.clear();
                    m_previewSource.Clear();
                    emptied = true;
                }
            }
        }
    }
    if (emptied) {
        // Whatever a worker still makes of the old file is not shown.
        StopPreview(true);
        m_view.SetPreviewImage(CImageBuffer());
        m_view.SetObjects({});
    }
    bool hasPath = false;
    {
        std::lock_guard<std::mutex> lock(m_previewLock);
        hasPath = !m_previewPath.empty();
    }
    if (hasPath)
        StartPreview();
}

void CBatchEditorPage::ReapplySlotMetadata() {
    bool valid = false;
    {
        std::lock_guard<std::mutex> lock(m_previewLock);
        valid = m_previewSource.IsValid();
    }
    if (!valid)
        return;
    GiveSlotTextsMetadata();
    StartPreview();
}

void CBatchEditorPage::StartPreview() {
    // A batch run owns the steps meanwhile; its end shows the preview again.
    if (runActive)
        return;
    StopPreview(true);
    ++m_previewGeneration;
    StartBusyIndicator();
    auto record = std::make_shared<CProcessingRecord>();
    record->CopyValuesFrom(m_record);
    const unsigned generation = m_previewGeneration;
    const int resizeFlag = CAppSettings::GetInstance(true)->ResizeOptionFlag ? 1 : 0;
    m_previewWorker.Start([this, record, resizeFlag, generation](const std::atomic<bool>& cancel) {
        ComputePreview(cancel, *record, resizeFlag, generation);
    });
}

void CBatchEditorPage::StopPreview(bool cancel) {
    StopBusyIndicator();
    if (!m_previewWorker.HasThread())
        return;
    m_previewWorker.Stop(cancel);
    if (cancel) {
        // A result handed over before the cancel reached the worker is not shown either.
        std::lock_guard<std::mutex> lock(m_previewLock);
        m_previewResult.Clear();
    }
}

// The text objects fill their tags from the source: its file, metadata and size.
void CBatchEditorPage::GiveSlotTextsMetadata() {
    const int resolution = static_cast<int>(m_loadOptions.dpiX + 0.5);
    for (auto& text : m_record.m_textObjects) {
        text->SetMetadata(m_previewPath, &m_metadata, m_previewSource.GetWidth(), m_previewSource.GetHeight(),
                          resolution);
        text->Refresh();
    }
}

// ---- The worker's body ----------------------------------------------------------------------------------

void CBatchEditorPage::ComputePreview(const std::atomic<bool>& cancel, const CProcessingRecord& record,
                                      int resizeFlag, unsigned generation) {
    if (cancel.load())
        return;
    CImageBuffer picture;
    {
        std::lock_guard<std::mutex> lock(m_previewLock);
        if (m_previewSource.IsValid())
            picture.CopyFrom(m_previewSource);
    }
    if (cancel.load() || !picture.IsValid())
        return;
    StepOptions options;
    options.cancel = &cancel;
    options.resizeFlag = resizeFlag;
    const bool finished = previewSteps ? previewSteps(record, picture, m_previewCaches, options)
                                       : RunPictureSteps(record, picture, m_previewCaches, options);
    if (!finished)
        return;
    std::lock_guard<std::mutex> lock(m_previewLock);
    if (cancel.load())
        return;
    m_previewResult.Swap(picture);
    m_previewWorker.ClearBusy();
    ::PostMessage(this, GetPreviewReadyMessage(), generation, 0);
}

LRESULT CBatchEditorPage::OnPreviewReady(WPARAM generation, LPARAM) {
    // A message of a worker that was stopped since carries an older number.
    if (static_cast<unsigned>(generation) != m_previewGeneration)
        return 0;
    StopBusyIndicator();
    CImageBuffer picture;
    {
        std::lock_guard<std::mutex> lock(m_previewLock);
        picture.Swap(m_previewResult);
    }
    if (picture.IsValid()) {
        m_view.SetPreviewImage(std::move(picture));
        m_view.SetObjects(m_record.GetSlotObjects());
        m_view.DeselectObjects();
    }
    UpdateControls();
    return 0;
}

// ---- The delay and the busy indicator --------------------------------------------------------------------

void CBatchEditorPage::SchedulePreview() {
    if (m_previewPending)
        KillTimer(kPreviewTimer);
    SetTimer(kPreviewTimer, kPreviewDelay);
    m_previewPending = true;
}

void CBatchEditorPage::SchedulePreviewSlow() {
    if (m_previewPending)
        KillTimer(kPreviewTimer);
    SetTimer(kPreviewTimer, kSlowPreviewDelay);
    m_previewPending = true;
}

void CBatchEditorPage::CancelScheduledPreview() {
    if (!m_previewPending)
        return;
    if (GetSafeHwnd())
        KillTimer(kPreviewTimer);
    m_previewPending = false;
}

void CBatchEditorPage::StartBusyIndicator() {
    m_busyStep = 0;
    if (GetSafeHwnd())
        SetTimer(kBusyTimer, kBusyInterval);
}

void CBatchEditorPage::StopBusyIndicator() {
    if (GetSafeHwnd())
        KillTimer(kBusyTimer);
    m_busyStep = 0;
    if (m_busyBar.GetSafeHwnd())
        m_busyBar.SetPos(0);
}

void CBatchEditorPage::OnTimer(UINT_PTR id) {
    if (id == kPreviewTimer) {
        KillTimer(kPreviewTimer);
        m_previewPending = false;
        if (runActive)
            return;
        ControlsToRecord();
        RefreshPreviewSource();
        UpdateControls();
    } else if (id == kBusyTimer) {
        m_busyStep = IsPreviewComputing() ? (m_busyStep + 1) % kBusySteps : 0;
        m_busyBar.SetPos(m_busyStep);
        if (!IsPreviewComputing())
            UpdateControls();
    } else {
        CDialog::OnTimer(id);
    }
}
