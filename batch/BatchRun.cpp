// The batch run's engine: the bookkeeping on the calling (user-interface) thread, the pixels on the loaders,
// the stepper and the writer.
#include "batch/BatchRun.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <fstream>
#include <functional>
#include <thread>
#include <utility>

#include "common/AppSettings.h"
#include "common/Files.h"
#include "common/Paths.h"
#include "common/TranslationTable.h"
#include "imaging/ImageCodec.h"
#include "imaging/ImageError.h"

namespace {

std::string Text(const std::string& key) {
    return CTranslationTable::GetInstance(true)->GetText(key);
}

// The JPEG signature: only JPEGs have a reduced decode whose pixels match a full decode's after the shrink.
bool LooksLikeJpeg(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    unsigned char head[3] = {};
    return file.read(reinterpret_cast<char*>(head), 3) && head[0] == 0xFF && head[1] == 0xD8 &&
           head[2] == 0xFF;
}

// True when the item's turns swap width and height (a mirror with a flip adds a half turn, which does not).
bool SwapsSides(const CBatchFileItem& item) {
    return (item.quarterTurns % 4) % 2 == 1;
}

}  // namespace

BatchRunSettings BatchRunSettings::FromAppSettings(const std::string& outputSubfolder) {
    const CAppSettings& s = *CAppSettings::GetInstance(true);
    BatchRunSettings r;
    r.naming.extensionMode = s.BatchSaveChoice5;
    r.naming.rename = s.BatchSaveChoice2B != 0;
    r.naming.kind = s.NamePatternKind;
    r.naming.dateSource = s.NamePatternSource;
    r.naming.separator = s.NamePatternSeparator;
    r.naming.dateStyle = s.NamePatternDateStyle;
    r.naming.timeStyle = s.NamePatternTimeStyle;
    r.naming.prefix = s.NamePatternText1;
    r.naming.suffix = s.NamePatternText2;
    r.naming.digits = s.NamePatternCounterDigits;
    r.counterStart = s.NamePatternCounterStart;
    r.folderMode = s.BatchSaveChoice2A;
    r.outputSubfolder = outputSubfolder;
    r.outputFolder = s.OutputFolder;
    r.jpegQuality = s.BatchJpegQuality;
    r.keepMetadata = s.BatchSaveFlagA;
    r.keepModificationDate = s.BatchSaveFlagB;
    r.setResolution = s.BatchSaveFlagC;
    r.resolution = s.BatchSaveNumber;
    r.resizeFlag = s.ResizeOptionFlag ? 1 : 0;
    return r;
}

std::string GetBatchOutputFolder(const BatchRunSettings& settings, const std::string& firstPath,
                                 const std::string& sourcePath) {
    switch (settings.folderMode) {
        case 0:
            return JoinPath(GetFolderPart(firstPath), settings.outputSubfolder);
        case 1:
            return JoinPath(GetFolderPart(sourcePath), settings.outputSubfolder);
        default:
            return settings.outputFolder;
    }
}

int FindPreviewIndex(const std::vector<CBatchFileItem>& items, int currentRow, const BatchPreview& preview) {
    if (preview.pending || preview.computing || !preview.picture.IsValid() || preview.path.empty())
        return -1;
    if (currentRow < 0 || currentRow >= int(items.size()) || items[currentRow].path != preview.path)
        return -1;
    return currentRow;
}

bool PlanReducedDecode(const CProcessingRecord& record, int* boxWidth, int* boxHeight) {
    // A frame changes the sizes of modes 1, 2, 5 and 6 and the box of mode 9; portrait rules make the
    // mode depend on the picture. Both are left to the full decode.
    if (record.m_frameItem != nullptr || record.m_portraitRules)
        return false;
    constexpr int kOpen = 65535;  // no bound on that side
    const int k = kReducedDecodeMargin;
    switch (record.m_resizeMode) {
        case kResizeWidth:
        case kResizeWidthShrink:
            *boxWidth = record.m_resizeWidth * k;
            *boxHeight = kOpen;
            return record.m_resizeWidth > 0;
        case kResizeHeight:
        case kResizeHeightShrink:
            *boxWidth = kOpen;
            *boxHeight = record.m_resizeHeight * k;
            return record.m_resizeHeight > 0;
        case kResizeLongSide:
        case kResizeLongSideShrink:
            *boxWidth = *boxHeight = record.m_longSide * k;
            return record.m_longSide > 0;
        case kResizeToBox:
            *boxWidth = record.m_resizeWidth * k;
            *boxHeight = record.m_resizeHeight * k;
            return record.m_resizeWidth > 0 && record.m_resizeHeight > 0;
        default:
            return false;
    }
}

// ---- The workers

// One thread running posted jobs in order until it is destroyed (the jobs still queued then are dropped).
class CBatchRun::Worker {
public:
    Worker() : thread_([this] { Loop(); }) {}
    ~Worker() {
        {
            std::lock_guard lock(lock_);
            quit_ = true;
            jobs_.clear();
        }
        wake_.notify_one();
        thread_.join();
    }
    void Post(std::function<void()> job) {
        {
            std::lock_guard lock(lock_);
            jobs_.push_back(std::move(job));
        }
        wake_.notify_one();
    }

private:
    void Loop() {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(lock_);
                wake_.wait(lock, [this] { return quit_ || !jobs_.empty(); });
                if (quit_)
                    return;
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            job();
        }
    }

    std::mutex lock_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool quit_ = false;
    std::thread thread_;
};

// One file on its way through the run. The user-interface thread fills the names, then hands the job to one
// worker at a time; `stage` (release on the worker, acquire here) publishes what the worker wrote.
struct CBatchRun::FileJob {
    enum Stage : int {
        kNew,
        kLoading,
        kLoaded,
        kLoadFailed,
        kStepping,
        kStepped,
        kCancelled,
        kSaving,
        kSaved,
        kRenderFailed,
        kSaveFailed
    };

    int index = 0;
    CBatchFileItem item;
    std::string sourcePath;
    std::string sourceName;
    std::string newName;
    std::string folder;
    std::string outputPath;

    CImageBuffer picture;
    CImageLoadOptions loadOptions;
    CImageMetadata metadata;
    // Read before anything is written, so an output that replaces its own source still gets the old times.
    bool haveTimes = false;
    FILETIME created{};
    FILETIME accessed{};
    FILETIME written{};
    // The decode was reduced: the resize step runs to this size, planned on the full picture's size.
    bool reduced = false;
    int plannedWidth = 0;
    int plannedHeight = 0;
    int plannedMethod = 5;

    bool replace = false;
    std::string reason;
    std::atomic<int> step{0};
    std::atomic<int> stage{kNew};

    int Stage() const { return stage.load(std::memory_order_acquire); }
    void SetStage(int value) { stage.store(value, std::memory_order_release); }
};

CBatchRun::CBatchRun(IBatchRunHost& host, const CProcessingRecord& record, BatchRunSettings settings)
    : host_(host), settings_(std::move(settings)) {
    record_.CopyValuesFrom(record);
    for (const auto& picture : record.m_pictureObjects) {
        if (picture)
            objects_.push_back(std::make_shared<CPictureObject>(*picture));
    }
    for (const auto& text : record.m_textObjects) {
        if (text) {
            texts_.push_back(std::make_shared<CTextObject>(*text));
            objects_.push_back(texts_.back());
        }
    }
}

CBatchRun::~CBatchRun() {
    cancel_.store(true);
    writer_.reset();
    stepper_.reset();
    for (auto& loader : loaders_)
        loader.reset();
}

void CBatchRun::SetPreview(int index, BatchPreview preview) {
    previewIndex_ = index;
    preview_ = std::move(preview);
}

void CBatchRun::Notify() {
    {
        std::lock_guard lock(wakeLock_);
        woken_ = true;
    }
    wake_.notify_one();
}

void CBatchRun::WaitForWorkers() {
    std::unique_lock lock(wakeLock_);
    wake_.wait_for(lock, std::chrono::milliseconds(kPumpIntervalMs), [this] { return woken_; });
    woken_ = false;
}

void CBatchRun::ShowFailure(const std::string& path, const std::string& key, const std::string& reason) {
    std::string text = path + "\n" + Text(key);
    if (!reason.empty())
        text += "\n" + reason;
    host_.ShowMessage(text);
}

std::shared_ptr<CBatchRun::FileJob> CBatchRun::MakeJob(const std::vector<CBatchFileItem>& items, int index) {
    auto job = std::make_shared<FileJob>();
    job->index = index;
    job->item = items[index];
    job->sourcePath = job->item.path;
    job->sourceName = GetFileNamePart(job->sourcePath);
    job->newName = BuildOutputFileName(job->sourcePath, settings_.naming, settings_.counterStart + index);
    job->folder = GetBatchOutputFolder(settings_, firstPath_, job->sourcePath);
    // Without a folder the name would land in the working folder: no output path then either.
    if (!job->newName.empty() && !job->folder.empty())
        job->outputPath = JoinPath(job->folder, job->newName);
    return job;
}

void CBatchRun::StartLoad(const std::shared_ptr<FileJob>& job) {
    job->SetStage(FileJob::kLoading);
    loaders_[job->index % kDecodeAhead]->Post([this, job] {
        Load(*job);
        Notify();
    });
}

void CBatchRun::StartSteps(const std::shared_ptr<FileJob>& job) {
    job->SetStage(FileJob::kStepping);
    stepper_->Post([this, job] {
        Process(*job);
        Notify();
    });
}

void CBatchRun::StartSave(const std::shared_ptr<FileJob>& job) {
    job->SetStage(FileJob::kSaving);
    writer_->Post([this, job] {
        Save(*job);
        Notify();
    });
}

void CBatchRun::Load(FileJob& job) {
    if (cancel_.load()) {
        job.SetStage(FileJob::kCancelled);
        return;
    }
    job.haveTimes = GetFileTimes(job.sourcePath, &job.created, &job.accessed, &job.written);
    int boxWidth = 0, boxHeight = 0;
    const bool mayReduce =
        reducedDecode_ && PlanReducedDecode(record_, &boxWidth, &boxHeight) && LooksLikeJpeg(job.sourcePath);
    if (mayReduce) {
        // The decoder's box is for the picture as the file stands upright, before the item's own turns.
        if (SwapsSides(job.item))
            std::swap(boxWidth, boxHeight);
        job.loadOptions.decodeWidth = boxWidth;
        job.loadOptions.decodeHeight = boxHeight;
    }
    if (!job.picture.LoadFromFile(job.sourcePath, &job.loadOptions, mayReduce ? 0 : 1)) {
        job.reason = LastImageError();
        job.picture.Clear();
        job.SetStage(FileJob::kLoadFailed);
        return;
    }
    ApplyItemOrientation(job.picture, &job.item, operations_);
    if (mayReduce) {
        int fullWidth = job.loadOptions.sourceWidth, fullHeight = job.loadOptions.sourceHeight;
        if (job.loadOptions.orientationApplied && job.loadOptions.orientation >= 5)
            std::swap(fullWidth, fullHeight);
        if (SwapsSides(job.item))
            std::swap(fullWidth, fullHeight);
        if (job.picture.GetWidth() != fullWidth || job.picture.GetHeight() != fullHeight) {
            const ResizePlan plan = PlanResize(fullWidth, fullHeight, record_);
            if (plan.action == ResizePlan::kFit) {
                job.reduced = true;
                job.plannedWidth = plan.width;
                job.plannedHeight = plan.height;
                job.plannedMethod = plan.method;
            } else {
                // The record would not shrink this picture to a planned size after all: decode it whole.
                job.loadOptions = CImageLoadOptions{};
                if (!job.picture.LoadFromFile(job.sourcePath, &job.loadOptions, 1)) {
                    job.reason = LastImageError();
                    job.picture.Clear();
                    job.SetStage(FileJob::kLoadFailed);
                    return;
                }
                ApplyItemOrientation(job.picture, &job.item, operations_);
            }
        }
    }
    job.metadata.SetBlock(job.loadOptions.metadata, job.loadOptions.dpiX, job.loadOptions.dpiY);
    job.SetStage(FileJob::kLoaded);
}

void CBatchRun::Process(FileJob& job) {
    StepOptions options;
    options.cancel = &cancel_;
    options.operations = operations_;
    options.resizeFlag = settings_.resizeFlag;
    int step = kFirstPictureStep;
    if (job.reduced) {
        // Step 3 on the reduced decode, to the size planned on the full picture: the steps before it are
        // reserved and change nothing. Should that fail, step 3 plans on the picture as it is.
        CPictureOperations& ops = operations_ ? *operations_ : DefaultPictureOperations();
        job.step.store(3);
        step = ops.ResizeToFit(job.picture, job.plannedWidth, job.plannedHeight, 1, job.plannedMethod,
                               settings_.resizeFlag)
                   ? 4
                   : 3;
    }
    while (step < kPictureStepsDone) {
        if (cancel_.load()) {
            job.SetStage(FileJob::kCancelled);
            return;
        }
        job.step.store(step);
        step = ApplyNextPictureStep(step, record_, job.picture, caches_, options);
    }
    if (cancel_.load()) {
        job.SetStage(FileJob::kCancelled);
        return;
    }
    job.step.store(kPictureStepsDone);
    job.SetStage(FileJob::kStepped);
}

bool CBatchRun::RenderObjects(FileJob& job, int resolution) {
    const bool any = std::any_of(objects_.begin(), objects_.end(),
                                 [](const auto& object) { return object && object->enabled; });
    if (!any)
        return true;
    const int dpi = resolution > 0 ? resolution : int(job.loadOptions.dpiX + 0.5);
    for (const auto& text : texts_) {
        text->SetMetadata(job.sourcePath, &job.metadata, job.picture.GetWidth(), job.picture.GetHeight(),
                          dpi);
        text->Refresh();
    }
    CImageBuffer rendered;
    if (!RenderObjectsInto(job.picture, objects_, rendered) || !rendered.IsValid())
        return false;
    job.picture.Swap(rendered);
    return true;
}

void CBatchRun::Save(FileJob& job) {
    const int resolution = settings_.setResolution && settings_.resolution > 0 ? settings_.resolution : 0;
    if (!RenderObjects(job, resolution)) {
        job.SetStage(FileJob::kRenderFailed);
        return;
    }
    // A failure to make the folder shows as the save's failure.
    CreateFolder(job.folder);
    std::unique_ptr<CImageCodec> codec;
    if (resolution > 0) {
        codec = CreateImageCodec();
        codec->SetResolution(resolution);
    }
    const CImageSaveExtras* extras = settings_.keepMetadata ? &job.loadOptions : nullptr;
    ClearImageError();
    // Only the user's Yes replaces a file; one that appeared since the question fails the save.
    const bool saved = job.replace
                           ? CImageBuffer::SaveBitmapToFile(job.picture, job.outputPath, 0,
                                                            settings_.jpegQuality, extras, codec.get())
                           : CImageBuffer::SaveBitmapToNewFile(job.picture, job.outputPath,
                                                               settings_.jpegQuality, extras, codec.get());
    if (!saved) {
        job.reason = LastImageError();
        job.SetStage(FileJob::kSaveFailed);
        return;
    }
    if (job.haveTimes) {
        // The creation time cannot be set on Linux (SetFileTimes skips it); the access time stays the new
        // one.
        SetFileTimes(job.outputPath, &job.created, nullptr,
                     settings_.keepModificationDate ? &job.written : nullptr);
    }
    job.picture.Clear();
    job.SetStage(FileJob::kSaved);
}

BatchRunResult CBatchRun::Run(const std::vector<CBatchFileItem>& items, bool currentOnly, int currentIndex) {
    BatchRunResult result;
    const int count = int(items.size());
    if (count == 0 || (currentOnly && (currentIndex < 0 || currentIndex >= count)))
        return result;
    firstPath_ = items[0].path;
    cancel_.store(false);
    for (auto& loader : loaders_)
        loader = std::make_unique<Worker>();
    stepper_ = std::make_unique<Worker>();
    writer_ = std::make_unique<Worker>();

    int index = currentOnly ? currentIndex : 0;  // the file being named, loaded or processed
    int stoppedAt = -1;
    bool applyToAll = false;
    bool answerYes = false;
    std::shared_ptr<FileJob> current;
    std::deque<std::shared_ptr<FileJob>> ahead;  // the next files, decoding
    std::shared_ptr<FileJob> waiting;            // processed, waiting for the file before to be written
    std::shared_ptr<FileJob> writing;            // being written
    int shownStep = -1, shownFile = -1;

    const auto finishWrite = [&] {
        const int stage = writing->Stage();
        if (stage == FileJob::kSaved) {
            ++result.written;
        } else if (stage == FileJob::kRenderFailed) {
            ++result.failed;
            ShowFailure(writing->sourcePath, "Batch.Run.RenderFailed", std::string());
        } else {
            ++result.failed;
            ShowFailure(writing->outputPath, "Batch.Run.SaveFailed", writing->reason);
        }
        writing.reset();
    };
    // The waiting file once the one before is on disk (it may have taken this file's name): the question when
    // its output exists, then the writer. False when the question was cancelled.
    const auto startWrite = [&] {
        std::shared_ptr<FileJob> job = std::move(waiting);
        if (job->outputPath.empty()) {
            ++result.failed;
            if (job->newName.empty()) {
                host_.ShowMessage(job->sourcePath + "\n" + FormatForbiddenCharsMessage());
            } else {
                ShowFailure(job->sourcePath, "Batch.Run.SaveFailed", Text("Batch.Run.NoFolder"));
            }
            return true;
        }
        if (FileExists(job->outputPath)) {
            if (!applyToAll) {
                const OverwriteAnswer answer = host_.AskOverwrite(job->newName);
                if (answer.choice == OverwriteChoice::Cancel) {
                    stoppedAt = job->index;
                    return false;
                }
                answerYes = answer.choice == OverwriteChoice::Yes;
                applyToAll = answer.applyToAll;
            }
            if (!answerYes) {
                ++result.skipped;
                return true;
            }
            job->replace = true;
        }
        writing = std::move(job);
        StartSave(writing);
        return true;
    };

    for (;;) {
        if (host_.PumpMessages()) {
            result.stopped = true;
            stoppedAt = waiting ? waiting->index : index;
            break;
        }
        bool moved = false;
        if (writing && writing->Stage() >= FileJob::kSaved) {
            finishWrite();
            moved = true;
        }
        if (waiting && !writing) {
            moved = true;
            if (!startWrite()) {
                result.stopped = true;
                break;
            }
        }
        const bool listDone = index >= count || (currentOnly && index != currentIndex);
        if (!current && listDone) {
            if (!writing && !waiting)
                break;
        } else if (!current) {
            if (!ahead.empty() && ahead.front()->index == index) {
                current = std::move(ahead.front());
                ahead.pop_front();
            } else {
                ahead.clear();
                current = MakeJob(items, index);
                if (index == previewIndex_) {
                    current->haveTimes = GetFileTimes(current->sourcePath, &current->created,
                                                      &current->accessed, &current->written);
                    current->picture = preview_.picture;
                    current->loadOptions = preview_.loadOptions;
                    current->metadata = preview_.metadata;
                    current->step.store(kPictureStepsDone);
                    current->SetStage(FileJob::kStepped);
                } else {
                    StartLoad(current);
                }
            }
            host_.SetProgressFile(current->sourceName, current->newName, currentOnly ? 0 : index + 1, count);
            moved = true;
            // The next photos decode while this one is decoded and processed.
            int next = ahead.empty() ? index + 1 : ahead.back()->index + 1;
            while (!currentOnly && int(ahead.size()) < kDecodeAhead && next < count) {
                if (next != previewIndex_) {
                    ahead.push_back(MakeJob(items, next));
                    StartLoad(ahead.back());
                }
                ++next;
            }
        }

        if (current) {
            switch (current->Stage()) {
                case FileJob::kLoaded:
                    StartSteps(current);
                    moved = true;
                    break;
                case FileJob::kLoadFailed:
                    ++result.failed;
                    ShowFailure(current->sourcePath, "Batch.Run.LoadFailed", current->reason);
                    current.reset();
                    ++index;
                    moved = true;
                    break;
                case FileJob::kStepped:
                    // One processed file waits at most; the next one's steps start meanwhile.
                    if (waiting)
                        break;
                    waiting = std::move(current);
                    ++index;
                    moved = true;
                    break;
                default:
                    break;
            }
        }

        if (!currentOnly) {
            // The file in the steps; after the last one, the one still waiting to be written.
            const int step = current ? current->step.load() : waiting ? int(kPictureStepsDone) : 0;
            const int file = current || !waiting ? std::min(index, count) : waiting->index;
            if (step != shownStep || file != shownFile) {
                host_.SetProgressPositions(step, file);
                shownStep = step;
                shownFile = file;
            }
        }
        if (!moved)
            WaitForWorkers();
    }

    // Nothing more starts; a file already being written is finished (it is whole), the others are dropped.
    cancel_.store(true);
    while (writing) {
        if (writing->Stage() >= FileJob::kSaved) {
            finishWrite();
            break;
        }
        host_.PumpMessages();
        WaitForWorkers();
    }
    writer_.reset();
    stepper_.reset();
    for (auto& loader : loaders_)
        loader.reset();
    result.reached = stoppedAt >= 0 ? stoppedAt : std::min(index, count);
    return result;
}
