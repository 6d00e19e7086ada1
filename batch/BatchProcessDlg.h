// CBatchProcessDlg: the batch-processing tool window. Photos collected in a list are cut into a grid of tiles
// set up on the preview of the selected photo (CBatchProcessSettings): by count in the first tab, by tile
// size in the second, each tab showing the pair the other mode would give. Before each run the output options
// (CBatchProcessOptionsDlg) ask where the tiles go; the run goes over the list on the worker.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "batch/BatchProcessSettings.h"
#include "batch/BatchProcessWindows.h"
#include "batch/BatchProcessWorker.h"
#include "batch/BatchProgressDlg.h"
#include "controls/EventListener.h"
#include "controls/FileListCtrl.h"
#include "controls/SkinButton.h"
#include "platform/window/Controls.h"
#include "platform/window/ControlsRange.h"
#include "platform/window/ControlsTab.h"
#include "platform/window/Dialog.h"

class CBatchProcessDlg : public CDialog, public IFileListReceiver, public IEventListener {
public:
    static constexpr UINT IDD = 393;
    static constexpr int kTabId = 1554;
    static constexpr int kColumnsEditId = 2000;
    static constexpr int kRowsEditId = 1193;
    static constexpr int kColumnsSpinId = 1512;
    static constexpr int kRowsSpinId = 1511;
    static constexpr int kTileWidthEditId = 1234;
    static constexpr int kTileHeightEditId = 1237;
    static constexpr int kTileWidthSpinId = 1590;
    static constexpr int kTileHeightSpinId = 1591;
    static constexpr int kCountDerivedId = 2004;
    static constexpr int kSizeDerivedId = 2005;
    static constexpr int kPictureSizeId = 2003;
    static constexpr int kColumnsLabelId = 2006;
    static constexpr int kRowsLabelId = 1329;
    static constexpr int kCountHeaderId = 1321;
    static constexpr int kTileWidthLabelId = 2007;
    static constexpr int kTileHeightLabelId = 1373;
    static constexpr int kSizeHeaderId = 1374;
    static constexpr int kStatusId = 1558;
    static constexpr int kListLabelId = 1917;
    static constexpr int kSettingsId = 2002;
    static constexpr int kFileListId = 1596;
    static constexpr int kAddId = 1307;
    static constexpr int kRemoveId = 1308;
    static constexpr int kRemoveAllId = 1309;
    static constexpr int kStartId = 2001;
    static constexpr int kHelpId = 1464;
    static constexpr int kOpenFolderId = 1126;
    static constexpr int kStepRange = 100;
    // Between a source's title and the extension of its tiles' names.
    static constexpr char kJoiningText[] = "_tile.";

    CBatchProcessDlg();
    ~CBatchProcessDlg() override;

    // IFileListReceiver: files dropped on the list or the preview.
    void AddFiles(CWnd* sender, const std::vector<std::string>& files) override;
    // IEventListener: the progress window's Cancel; the run stops before its next file.
    void OnEvent(CWnd* sender, const std::string& eventName, const std::string& argument) override;

    // Adds each file once, selecting the new rows.
    void AddFiles(const std::vector<std::string>& files);
    bool AddFile(const std::string& path);
    void UpdateControls();
    // Where a source's tiles are named from: the run's folder (or the sub-folder beside the source when
    // empty), the source title with the joining text, and the run's extension (or the source's when empty).
    static std::string OutputPathOf(const std::string& source, const std::string& folder,
                                    const std::string& extension);
    // Starts the run over the list into outputFolder with outputExtension; false when nothing runs.
    bool StartRun();

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void OnOK() override {}
    void OnCancel() override;
    void OnDestroy() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnVScroll(UINT code, UINT position, CScrollBar* bar) override;
    const MessageMap* GetMessageMap() const override;

    CTabCtrl tab;
    CEdit columnsEdit;
    CEdit rowsEdit;
    CSpinButtonCtrl columnsSpin;
    CSpinButtonCtrl rowsSpin;
    CEdit tileWidthEdit;
    CEdit tileHeightEdit;
    CSpinButtonCtrl tileWidthSpin;
    CSpinButtonCtrl tileHeightSpin;
    CBatchProcessSettings settingsControl;
    CFileListCtrl fileList;
    CSkinButton helpButton;
    CSkinButton openFolderButton;

    std::vector<std::string> files;
    std::string outputFolder;
    std::string outputExtension;
    std::string previewPath;
    bool running = false;
    bool addingFiles = false;
    CBatchProgressDlg progress;

private:
    struct Job {
        std::vector<std::string> files;
        std::string folder;
        std::string extension;
        TileSettings settings;
        int quality = 95;
    };

    void OnAdd();
    void OnRemove();
    void OnRemoveAll();
    void OnStart();
    void OnHelp();
    void OnOpenFolder();
    void OnTabChanged(NMHDR* header, LRESULT* result);
    void OnListChanged(NMHDR* header, LRESULT* result);
    void OnPairEdited(UINT id);
    void OnPairEditLeft(UINT id);
    LRESULT OnWorkerCall(WPARAM, LPARAM);
    LRESULT OnWorkerDone(WPARAM, LPARAM);

    void RemoveSelectedRows();
    void RemoveAllRows();
    void UpdatePreviewPath();
    // Gives the control the pair of a mode read from its edits (clamped there).
    void ReadPair(int mode);
    void UpdateDerivedText(int mode);
    void LayOut(int cx, int cy);
    void RunProcessing(CBatchProcessWorker& worker, const Job& job);

    CBatchProcessWorker worker;
    std::atomic<bool> cancelRequested{false};
    std::atomic<bool> stoppedByQuestion{false};
    std::unique_ptr<CMainWindowStandIn> standIn;
};

// The window, made on first use; null only when making it failed. The first call registers the exit action
// that destroys it at program end.
CBatchProcessDlg* ShowBatchProcessWindow();
// The window object, or null before the first show (for tests).
CBatchProcessDlg* GetBatchProcessWindow();
void DestroyBatchProcessWindow();
