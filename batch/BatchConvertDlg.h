// CBatchConvertDlg: the batch conversion tool window. Camera raw files collected in a list are developed
// with LibRaw (BatchConvertEngine.h): one file for viewing, or every file to a JPEG beside its source with
// the raw file's metadata. The file loop runs on the worker; the window shows the last picture and can save
// it, copy it or open it in the editor.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "batch/BatchConvertEngine.h"
#include "batch/BatchProcessWindows.h"
#include "batch/BatchProcessWorker.h"
#include "batch/BatchProgressDlg.h"
#include "controls/EventListener.h"
#include "controls/FileListCtrl.h"
#include "controls/PictureCtrl.h"
#include "controls/SkinButton.h"
#include "controls/ToolTipButton.h"
#include "imaging/ImageBuffer.h"
#include "imaging/ImageMetadata.h"
#include "platform/window/Controls.h"
#include "platform/window/ControlsRange.h"
#include "platform/window/Dialog.h"

class CBatchConvertDlg : public CDialog, public IFileListReceiver, public IEventListener {
public:
    static constexpr UINT IDD = 347;
    static constexpr int kThirdOptionId = 1726;
    static constexpr int kHelpId = 1464;
    static constexpr int kOpenFolderId = 1126;
    static constexpr int kConvertAllId = 1356;
    static constexpr int kConvertSelectedId = 1551;
    static constexpr int kEditId = 1313;
    static constexpr int kCopyId = 1315;
    static constexpr int kSaveId = 2068;
    static constexpr int kActivityBarId = 1674;
    static constexpr int kSecondOptionId = 1724;
    static constexpr int kFirstOptionId = 1723;
    static constexpr int kRemoveAllId = 1309;
    static constexpr int kRemoveId = 1308;
    static constexpr int kAddId = 1307;
    static constexpr int kFileListId = 1596;
    static constexpr int kResultPictureId = 1722;
    static constexpr int kAnimationTimer = 1;
    static constexpr UINT kAnimationMs = 400;
    static constexpr int kAnimationSteps = 40;
    // Every output is a JPEG of this quality beside its source.
    static constexpr char kOutputExtension[] = "jpg";
    static constexpr int kOutputQuality = 95;

    CBatchConvertDlg();
    ~CBatchConvertDlg() override;

    // IFileListReceiver: the files dropped on the list or sent by the home page.
    void AddFiles(CWnd* sender, const std::vector<std::string>& files) override;
    // IEventListener: the progress window's Cancel aborts the conversion that runs.
    void OnEvent(CWnd* sender, const std::string& eventName, const std::string& argument) override;

    // Adds each file the engine can read, once, selecting the new rows.
    void AddFiles(const std::vector<std::string>& files);
    // False for a file already listed, missing, or not readable by the engine.
    bool AddFile(const std::string& path);
    void UpdateControls();
    // Where a source's output goes: its folder, its title and the output extension.
    static std::string OutputPathOf(const std::string& source);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void OnOK() override {}
    // Hides the window unless a conversion runs.
    void OnCancel() override;
    void OnDestroy() override;
    void OnTimer(UINT_PTR id) override;
    const MessageMap* GetMessageMap() const override;

    CButton thirdOptionCheck;
    CSkinButton helpButton;
    CSkinButton openFolderButton;
    CToolTipButton convertAllButton;
    CToolTipButton convertSelectedButton;
    CToolTipButton editButton;
    CToolTipButton copyButton;
    CToolTipButton saveButton;
    CProgressCtrl activityBar;
    CButton secondOptionCheck;
    CButton firstOptionCheck;
    CButton removeAllButton;
    CButton removeButton;
    CButton addButton;
    CFileListCtrl fileList;
    CPictureCtrl resultPicture;

    std::vector<std::string> files;
    bool running = false;
    bool batchMode = true;
    int animationCounter = 0;
    int currentIndex = 0;
    int convertedCount = 0;
    std::string resultPath;
    CImageBuffer result;
    std::unique_ptr<CImageMetadata> metadata;
    CBatchProgressDlg progress;

private:
    // What one run needs, copied on the user-interface thread before the worker starts.
    struct Job {
        bool batchMode = true;
        std::vector<std::string> files;  // the list, or the one file to view
        RawConvertOptions options;
    };
    // The last developed picture on its way to the user-interface thread: the worker replaces what was not
    // taken yet, so at most one picture waits.
    struct Delivery {
        CImageBuffer picture;
        std::string path;
        std::unique_ptr<CImageMetadata> metadata;
    };

    void OnAdd();
    void OnRemove();
    void OnRemoveAll();
    void OnConvertAll();
    void OnConvertSelected();
    void OnOption(UINT id);
    void OnEdit();
    void OnCopy();
    void OnSave();
    void OnOpenFolder();
    void OnHelp();
    void OnListChanged(NMHDR* header, LRESULT* result);
    LRESULT OnWorkerCall(WPARAM, LPARAM);
    LRESULT OnWorkerDone(WPARAM, LPARAM);

    RawConvertOptions CurrentOptions() const;
    void RemoveSelectedRows();
    void RunConversion(CBatchProcessWorker& worker, const Job& job);
    // On the worker: hands a developed picture over; the user-interface thread shows it.
    void Deliver(CBatchProcessWorker& worker, CImageBuffer& picture, const std::string& path);
    void TakeDelivery();
    // On the user-interface thread, for the worker: the overwrite question.
    OverwriteAnswer AskOverwriteOnUi(const std::string& outputName);

    CRawConverter converter;
    CBatchProcessWorker worker;
    std::atomic<bool> cancelRequested{false};
    std::unique_ptr<CMainWindowStandIn> standIn;
    std::mutex deliveryMutex;
    std::unique_ptr<Delivery> delivery;
};

// The window, made on first use; null only when making it failed. The first call registers the exit action
// that destroys it at program end.
CBatchConvertDlg* ShowBatchConvertWindow();
// Shows the window and adds the files to its list.
void SendFilesToBatchConvertWindow(CWnd* sender, const std::vector<std::string>& files);
// Whether the extension (without dot, any case) is one of the raw kinds the window converts.
bool IsBatchConvertExtension(const std::string& extension);
// The window object, or null before the first show (for tests).
CBatchConvertDlg* GetBatchConvertWindow();
void DestroyBatchConvertWindow();
