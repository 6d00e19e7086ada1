// The batch run: the processing record applied to every photo of a list (or to the current one), each result
// written as a new file under a composed name. A window-free engine over a host (progress, questions,
// messages, the slot objects' drawing), so that the page drives it with its dialogs and tests drive it alone.
//
// The user-interface thread keeps all the bookkeeping: names, the overwrite question, messages and progress.
// Workers carry the pixels: two decode the next photos while the current one runs its picture steps on a
// third (the steps themselves are row-parallel), and a fourth draws the slot objects over the one before,
// encodes and writes it. A result is
// written only after the file before it is on disk, so a name that two files share is asked about.
#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "batch/FileNamePattern.h"
#include "batch/PictureSteps.h"
#include "batch/ProcessingRecord.h"
#include "imaging/ImageBuffer.h"
#include "imaging/ImageLoadOptions.h"
#include "imaging/ImageMetadata.h"
#include "imageview/BatchObjects.h"

// The batch save settings of one run, copied from the settings store when it starts (workers never read
// the store).
struct BatchRunSettings {
    NamingOptions naming;  // naming.extensionMode is the output format
    int counterStart = 1;
    // 0: the first file's folder with the output sub-folder; 1: each file's own folder with it; 2:
    // outputFolder.
    int folderMode = 0;
    std::string outputSubfolder;  // the save options dialog's name for it
    std::string outputFolder;
    int jpegQuality = 95;
    bool keepMetadata = true;
    bool keepModificationDate = false;
    bool setResolution = false;
    int resolution = 72;
    int resizeFlag = 0;  // handed to every resize unchanged

    static BatchRunSettings FromAppSettings(const std::string& outputSubfolder);
};

// The folder a file's output goes to (mode 1 decides per file).
std::string GetBatchOutputFolder(const BatchRunSettings& settings, const std::string& firstPath,
                                 const std::string& sourcePath);

enum class OverwriteChoice { Yes, No, Cancel };
struct OverwriteAnswer {
    OverwriteChoice choice = OverwriteChoice::Cancel;
    bool applyToAll = false;
};

// What the run needs of its surroundings; every call comes on the user-interface thread.
class IBatchRunHost {
public:
    virtual ~IBatchRunHost() = default;
    // Handles the waiting messages; true once the user has asked to stop.
    virtual bool PumpMessages() = 0;
    // The file now processed: its name, its new name and its place in the list (1..count; 0 when the run is
    // over the current file only).
    virtual void SetProgressFile(const std::string& sourceName, const std::string& newName, int position,
                                 int count) = 0;
    virtual void SetProgressPositions(int step, int file) = 0;
    // fileName exists in the output folder: replace it?
    virtual OverwriteAnswer AskOverwrite(const std::string& fileName) = 0;
    virtual void ShowMessage(const std::string& text) = 0;
};

// The page's last preview: the current file's finished picture without the slot objects.
struct BatchPreview {
    std::string path;  // the file the picture was made from
    CImageBuffer picture;
    CImageLoadOptions loadOptions;
    CImageMetadata metadata;
    bool pending = false;    // a preview was scheduled but had not started when the run began
    bool computing = false;  // a preview worker was still at work
};

// The list index whose output may be the preview's picture: the current row, when no preview was pending or
// computing, the picture is there and the item at that row is exactly the preview's file. -1 otherwise, and
// that file is processed like the others.
int FindPreviewIndex(const std::vector<CBatchFileItem>& items, int currentRow, const BatchPreview& preview);

// A JPEG may be decoded at a reduced DCT scale when its first change is a shrink to a size known from the
// record alone: the box (in the picture's final orientation) the decode must still cover,
// kReducedDecodeMargin times the output so that the output cannot be told from a full decode's
// (bench/README.md gives the measure).
inline constexpr int kReducedDecodeMargin = 2;
bool PlanReducedDecode(const CProcessingRecord& record, int* boxWidth, int* boxHeight);

struct BatchRunResult {
    int written = 0;
    int skipped = 0;       // No to the overwrite question
    int failed = 0;        // not loaded, not rendered, not written
    int reached = 0;       // the index the run ended at: the file count when it went through
    bool stopped = false;  // Cancel in the progress window or in the overwrite question
};

class CBatchRun {
public:
    // The record's values and slot objects are copied: the page may not change the run's record while it
    // runs. The writer draws the copies of the enabled objects over each result, the texts' tags filled
    // from the file they are drawn over.
    CBatchRun(IBatchRunHost& host, const CProcessingRecord& record, BatchRunSettings settings);
    ~CBatchRun();
    CBatchRun(const CBatchRun&) = delete;
    CBatchRun& operator=(const CBatchRun&) = delete;

    // The preview's picture stands for item `index` (from FindPreviewIndex); -1 uses none.
    void SetPreview(int index, BatchPreview preview);
    // Tests put recording or slow operations in place of the image buffer's; not owned.
    void SetPictureOperations(CPictureOperations* operations) { operations_ = operations; }
    // Off: every photo is decoded at full size.
    void SetReducedDecode(bool allowed) { reducedDecode_ = allowed; }

    // Runs over all items from the first, or over items[currentIndex] alone. Returns when the last file is
    // written, or after Cancel once the file being written (if any) is complete; nothing of the file being
    // processed is written then.
    BatchRunResult Run(const std::vector<CBatchFileItem>& items, bool currentOnly, int currentIndex);

    // How long the user-interface thread waits for a worker before it pumps again.
    static constexpr int kPumpIntervalMs = 15;
    // Photos decoded ahead of the one being processed, each on a loader of its own.
    static constexpr int kDecodeAhead = 2;

private:
    struct FileJob;
    class Worker;

    std::shared_ptr<FileJob> MakeJob(const std::vector<CBatchFileItem>& items, int index);
    void StartLoad(const std::shared_ptr<FileJob>& job);
    void StartSteps(const std::shared_ptr<FileJob>& job);
    void StartSave(const std::shared_ptr<FileJob>& job);
    void Load(FileJob& job);
    void Process(FileJob& job);
    void Save(FileJob& job);
    bool RenderObjects(FileJob& job, int resolution);
    void Notify();
    void WaitForWorkers();
    void ShowFailure(const std::string& path, const std::string& key, const std::string& reason);

    IBatchRunHost& host_;
    CProcessingRecord record_;
    BatchRunSettings settings_;
    CStepCaches caches_;  // only the steps' worker touches them
    CPictureOperations* operations_ = nullptr;
    bool reducedDecode_ = true;
    int previewIndex_ = -1;
    BatchPreview preview_;
    BatchObjectList objects_;  // the slot objects' copies, pictures then texts; only the writer uses them
    std::vector<std::shared_ptr<CTextObject>> texts_;
    std::string firstPath_;

    std::atomic<bool> cancel_{false};
    std::mutex wakeLock_;
    std::condition_variable wake_;
    bool woken_ = false;

    std::unique_ptr<Worker> loaders_[kDecodeAhead];
    std::unique_ptr<Worker> stepper_;
    std::unique_ptr<Worker> writer_;
};
