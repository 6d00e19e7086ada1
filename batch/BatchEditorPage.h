// CBatchEditorPage: the batch editor tab. A list of photos over a live preview of the selected one as the
// processing record turns it out, three option pages at the right that edit the record, eight object slots
// drawn over every photo, and the commands that run the batch. The side panel of photos sits at the left.
//
// The page's files: BatchEditorPage.cpp (template, set-up, the page protocol, file list, events, keys),
// BatchEditorPageControls.cpp (combo tables, record to controls and back, enabling, layout),
// BatchEditorPagePreview.cpp (the preview worker and its hand-over), BatchEditorCommands.cpp (the command
// dispatcher and the commands) and BatchEditorRun.cpp (the batch run).
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "batch/BatchEditorCommandParts.h"
#include "batch/PictureSteps.h"
#include "batch/ProcessingRecord.h"
#include "controls/EventListener.h"
#include "controls/FileListCtrl.h"
#include "controls/ImageCombo.h"
#include "controls/ImageInfoDlg.h"
#include "controls/PhotoBrowserPanel.h"
#include "controls/SeparatorStatic.h"
#include "controls/SkinButton.h"
#include "controls/TabPage.h"
#include "controls/ToolTipButton.h"
#include "imaging/ImageBuffer.h"
#include "imaging/ImageCodec.h"
#include "imaging/ImageLoadOptions.h"
#include "imaging/ImageMetadata.h"
#include "imageview/ImageView.h"
#include "platform/window/ControlsCombo.h"
#include "platform/window/ControlsRange.h"
#include "platform/window/ControlsTab.h"
#include "platform/window/Dialog.h"

inline constexpr UINT IDD_BATCH_EDITOR = 294;

// Registers the page's own button pictures (bitmaps/batch in the program folder) once; how many loaded.
int RegisterBatchBitmaps();

// What the page needs of the program around it: the full-screen viewer for one picture. The shell sets it
// when it makes the page; unset, nothing is shown full screen.
struct BatchShellFunctions {
    std::function<void(const CImageBuffer& picture)> showFullScreen;
};
void SetBatchShellFunctions(BatchShellFunctions functions);
const BatchShellFunctions& GetBatchShellFunctions();

// The page's one preview worker: at most one thread, started anew for every request. Starting cancels and
// joins the thread before; the job tests the cancel flag between its steps, so a stop waits for at most one
// step. Used on the user-interface thread only; the job runs on the worker and touches no window.
class CPreviewWorker {
public:
    using Job = std::function<void(const std::atomic<bool>& cancel)>;

    CPreviewWorker() = default;
    ~CPreviewWorker();
    CPreviewWorker(const CPreviewWorker&) = delete;
    CPreviewWorker& operator=(const CPreviewWorker&) = delete;

    // Stops the running job (cancelling it), then runs `job` on a new thread. Busy until the job returns.
    void Start(Job job);
    // Waits for the thread, after setting the cancel flag when asked; afterwards no thread exists.
    void Stop(bool cancel);
    bool HasThread() const { return thread_.joinable(); }
    // True from Start until the job has returned.
    bool IsBusy() const { return busy_.load(); }
    // The job clears it itself once its result is handed over (the hand-over counts as the end).
    void ClearBusy() { busy_.store(false); }

private:
    std::thread thread_;
    std::atomic<bool> cancel_{false};
    std::atomic<bool> busy_{false};
};

class CBatchEditorPage : public CDialog,
                         public ITabPage,
                         public IFileListReceiver,
                         public IViewChangeListener,
                         public IEventListener {
public:
    // The view's window class (a custom control of the template).
    static constexpr char kViewClassName[] = "OrvenlyImageView";

    enum : int {
        kViewId = 1370,
        kFileListId = 1353,
        kAddFilesId = 1307,
        kRemoveSelectedId = 1308,
        kRemoveAllId = 1309,
        kRunAllId = 1356,
        kRunSelectedId = 1313,
        kPictureMenuId = 1703,
        kOptionTabsId = 1405,
        kPresetNameId = 1408,
        kPresetsMenuId = 1854,
        kSavePresetId = 1861,
        kResetRecordId = 1856,
        kSourceSizeId = 1463,
        kResultSizeId = 1461,
        kBackgroundId = 1538,
        kFullScreenId = 1701,
        kZoomFitId = 1116,
        kZoomActualId = 1114,
        kZoomTextId = 2066,
        kBusyBarId = 1674,
        kTurnRightId = 1678,
        kTurnLeftId = 1681,
        kMirrorId = 1682,
        kFlipId = 1683,
        // Option page 0: size, frame and margins.
        kFrameListId = 1400,
        kFavouriteFramesId = 1849,
        kFrameNameId = 1403,
        kFrameScaleId = 1401,
        kFrameScaleTextId = 1404,
        kResizeModeLabelId = 1347,
        kResizeModeId = 1372,
        kCustomSizeId = 1684,
        kWidthLabelId = 1373,
        kWidthId = 1234,
        kHeightLabelId = 1374,
        kHeightId = 1237,
        kLongSideLabelId = 1381,
        kLongSideId = 1241,
        kShortSideLabelId = 1384,
        kShortSideId = 1244,
        kAspectPresetId = 1687,
        kQualityLabelId = 1865,
        kQualityId = 1866,
        kPortraitRulesId = 1985,
        kPortraitModeId = 1376,
        kPortraitCustomSizeId = 1690,
        kPortraitAspectPresetId = 1693,
        kPortraitWidthLabelId = 1378,
        kPortraitWidthId = 1235,
        kPortraitHeightLabelId = 1380,
        kPortraitHeightId = 1239,
        kPortraitLongSideLabelId = 1383,
        kPortraitLongSideId = 1243,
        kPortraitShortSideLabelId = 1386,
        kPortraitShortSideId = 1245,
        kMarginsOnId = 1882,
        kMarginsTextId = 1331,
        kCornerTextId = 1334,
        kMarginsDialogId = 1881,
        kLine1Id = 1406,
        kLine2Id = 1415,
        kLine3Id = 1420,
        // Option page 1: adjustments.
        kAdjustEnabledId = 1887,
        kStrengthAId = 1857,
        kStrengthBId = 1858,
        kLevelPresetId = 1862,
        kStepAmountId = 1884,
        kGradeLevelId = 1886,
        kChannelAdjust4Id = 1867,
        kChannelAdjust3Id = 1872,
        kChannelAdjust2Id = 1874,
        kPairAId = 1863,
        kPairBId = 1864,
        kShiftLevelId = 1880,
        kChannelPresetId = 1859,
        kEffectPresetId = 1876,
        kDecorationId = 1878,
        kOverlayId = 1889,
        kTone1Id = 1390,
        kTone2Id = 1392,
        kFloatStepId = 1393,
        kTone3Id = 1391,
        kLevelStepId = 1395,
        kRadiusStepId = 1397,
        // The labels of page 1's combos, in the order of kAdjustComboIds.
        kAdjustLabelFirstId = 2201,
        // Option page 2: objects.
        kPictureSlot0Id = 1422,
        kPictureSlot1Id = 1425,
        kPictureSlot2Id = 1428,
        kPictureSlot3Id = 1430,
        kPictureName0Id = 1479,
        kPictureName1Id = 1481,
        kPictureName2Id = 1483,
        kPictureName3Id = 1484,
        kPictureEdit0Id = 1435,
        kPictureEdit1Id = 1437,
        kPictureEdit2Id = 1440,
        kPictureEdit3Id = 1442,
        kPictureChoose0Id = 1417,
        kPictureChoose1Id = 1419,
        kPictureChoose2Id = 1431,
        kPictureChoose3Id = 1433,
        kLine4Id = 1423,
        kTextSlot0Id = 1409,
        kTextSlot1Id = 1410,
        kTextSlot2Id = 1411,
        kTextSlot3Id = 1413,
        kTextLine0Id = 1486,
        kTextLine1Id = 1488,
        kTextLine2Id = 1491,
        kTextLine3Id = 1495,
        kTextEdit0Id = 1444,
        kTextEdit1Id = 1447,
        kTextEdit2Id = 1449,
        kTextEdit3Id = 1451,
    };
    // Commands without a button of their own (keys and menus go through OnPageCommand too).
    enum : UINT { kCopyResultCommand = 32001, kOpenFolderCommand = 32002 };

    // Page 1's combos in row order, and the slot controls by slot.
    static constexpr int kAdjustComboIds[] = {kStrengthAId,     kStrengthBId,     kLevelPresetId,   kStepAmountId,
                                              kGradeLevelId,    kChannelAdjust4Id, kChannelAdjust3Id,
                                              kChannelAdjust2Id, kPairAId,        kPairBId,         kShiftLevelId,
                                              kChannelPresetId, kEffectPresetId,  kDecorationId,    kOverlayId};
    static constexpr int kAdjustComboCount = 15;
    static constexpr int kPictureSlotIds[4] = {kPictureSlot0Id, kPictureSlot1Id, kPictureSlot2Id, kPictureSlot3Id};
    static constexpr int kPictureNameIds[4] = {kPictureName0Id, kPictureName1Id, kPictureName2Id, kPictureName3Id};
    static constexpr int kPictureEditIds[4] = {kPictureEdit0Id, kPictureEdit1Id, kPictureEdit2Id, kPictureEdit3Id};
    static constexpr int kPictureChooseIds[4] = {kPictureChoose0Id, kPictureChoose1Id, kPictureChoose2Id,
                                                 kPictureChoose3Id};
    static constexpr int kTextSlotIds[4] = {kTextSlot0Id, kTextSlot1Id, kTextSlot2Id, kTextSlot3Id};
    static constexpr int kTextLineIds[4] = {kTextLine0Id, kTextLine1Id, kTextLine2Id, kTextLine3Id};
    static constexpr int kTextEditIds[4] = {kTextEdit0Id, kTextEdit1Id, kTextEdit2Id, kTextEdit3Id};

    // The timers: the busy indicator (every 200 ms) and the preview delay.
    enum : UINT_PTR { kBusyTimer = 1, kPreviewTimer = 2 };
    static constexpr UINT kPreviewDelay = 500;
    static constexpr UINT kSlowPreviewDelay = 800;
    static constexpr UINT kBusyInterval = 200;
    static constexpr int kBusySteps = 11;
    // Size edits take 1..kMaxSize; other numbers leave the record as it is.
    static constexpr int kMaxSize = 10240;
    // The zoom percentage shown is the view's factor times this.
    static constexpr double kZoomScale = 100.0;
    // Layout in pixels.
    static constexpr int kRightColumnWidth = 235;
    static constexpr int kFileListHeight = 90;
    static constexpr int kBottomBarHeight = 20;

    // `makeView` gives the view object (tests pass a recording one); null makes a plain CImageView.
    explicit CBatchEditorPage(CWnd* parent = nullptr, std::function<std::unique_ptr<CImageView>()> makeView = {});
    ~CBatchEditorPage() override;

    // ITabPage
    void AddFiles(CWnd* sender, const std::vector<std::string>& files) override;
    void GetName(std::string& out) override;
    CWnd* GetWindow() override { return this; }
    void OnActivate() override;
    void OnDeactivate() override;
    // Refused while a batch run is going on.
    bool CanClose() override;
    // Stops the preview worker.
    void OnExit() override;

    // IViewChangeListener
    void OnViewChanged() override { UpdateControls(); }

    // IEventListener
    void OnEvent(CWnd* sender, const std::string& eventName, const std::string& argument) override;

    // ---- Page operations
    void AddFiles(const std::vector<std::string>& files);
    void RemoveSelectedFiles();
    // Asks first; a Yes empties the list and the view.
    void ClearFiles();
    std::string GetCurrentFilePath() const;
    CBatchFileItem* GetCurrentItem() const;
    void RecordToControls();
    void ControlsToRecord();
    void UpdateControls();
    void Layout();
    void InitPage();
    void Shutdown();

    // ---- Preview (BatchEditorPagePreview.cpp)
    void RefreshPreviewSource();
    void StartPreview();
    void StopPreview(bool cancel);
    // The worker's body: runs the steps on a copy of the source and hands the result over; nothing is
    // handed over once cancelled.
    void ComputePreview(const std::atomic<bool>& cancel, const CProcessingRecord& record, int resizeFlag,
                        unsigned generation);
    LRESULT OnPreviewReady(WPARAM, LPARAM);
    void ReapplySlotMetadata();
    void SchedulePreview();
    void SchedulePreviewSlow();
    void CancelScheduledPreview();
    bool IsPreviewComputing() const { return m_previewWorker.IsBusy(); }
    // The registered message the worker posts when its picture is ready (wParam: the worker's number).
    static const UINT& GetPreviewReadyMessage();
    // The steps the worker runs on its copy; true when they ran to the end, false when cancelled. Tests
    // put slow or recording steps in place of the record's own.
    using PreviewSteps = std::function<bool(const CProcessingRecord& record, CImageBuffer& picture,
                                            CStepCaches& caches, const StepOptions& options)>;
    PreviewSteps previewSteps;

    // ---- Orientation and fit (BatchEditorCommands.cpp)
    void RotateCurrent(int quarterTurns);
    void MirrorCurrent();
    void FlipCurrent();
    // Mirror (left to right) or flip (top to bottom) of the current picture.
    void ReflectCurrent(bool mirror);
    // The current item when its source is loaded and no preview is computing, after `change` ran on the
    // source under the preview lock; null, with nothing changed, otherwise.
    template <class Change>
    CBatchFileItem* ChangeCurrentSource(Change change);
    void SetFitMode(bool fit);

    // Every button click and the keys that run commands.
    void OnPageCommand(UINT id);

    // ---- Commands
    // Menu commands of the presets menu: one per preset from kFirstPresetCommand, and the folder item.
    static constexpr int kFirstPresetCommand = 100;
    static constexpr int kOpenPresetsFolderCommand = 2;
    void ShowPresetsMenu();
    void LoadPreset(const PresetFile& preset);
    void SavePreset();
    // Asks first; the preset name stays.
    void ResetRecord();
    void EditMargins();
    // `set` 0 is the main size rows, 1 the portrait rows.
    void ChooseCustomSize(int set);
    void ChooseAspectPreset(int set);
    void ChooseFavouriteFrame();
    void ChooseSlotPicture(int slot);
    void SelectOrChooseSlotPicture(int slot);
    void OnPictureSlotToggled(int slot);
    void OnTextSlotToggled(int slot);
    void EditPictureObject(int slot);
    void EditTextObject(int slot);
    void ShowPictureMenu();
    // The view's picture with its objects, on the clipboard and full screen.
    void CopyResult();
    void ShowFullScreen();
    void ToggleInfoWindow();
    void ChooseBackground();
    void AddFilesWithDialog();
    // The output folder the open-folder choice offers by the settings' folder mode; empty for none.
    std::string GetOutputFolderForChoice() const;
    void OpenFolderChoice();
    // The controls of one size set.
    struct SizeSet {
        CComboBox& mode;
        CEdit& width;
        CEdit& height;
        CEdit& longSide;
        CWnd& customSizeButton;
        CWnd& aspectButton;
    };
    SizeSet GetSizeSet(int set);

    // ---- Run
    // The batch run over every listed file, or over the current one only (BatchEditorRun.cpp).
    void RunBatch(bool currentOnly);
    // True while a batch run is going on: no preview starts and the page may not close.
    bool IsRunActive() const { return runActive; }
    bool runActive = false;

    // ---- Window handlers
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnDestroy() override;
    void OnTimer(UINT_PTR id) override;
    void OnHScroll(UINT code, UINT position, CScrollBar* bar) override;
    int OnMouseActivate(CWnd* desktop, UINT hitTest, UINT message) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void OnOK() override {}
    void OnCancel() override {}
    const MessageMap* GetMessageMap() const override;

    // ---- Members
    CPhotoBrowserPanel m_panel;
    std::unique_ptr<CImageView> m_viewObject;
    CImageView& m_view;

    CToolTipButton m_addFilesButton;
    CSkinButton m_removeSelectedButton;
    CSkinButton m_removeAllButton;
    CToolTipButton m_runAllButton;
    CToolTipButton m_runSelectedButton;
    CSkinButton m_pictureMenuButton;
    CTabCtrl m_optionTabs;
    CStatic m_presetNameText;
    CButton m_presetsMenuButton;
    CButton m_savePresetButton;
    CButton m_resetRecordButton;
    CStatic m_sourceSizeText;
    CStatic m_resultSizeText;
    CSkinButton m_backgroundButton;
    CSkinButton m_fullScreenButton;
    CSkinButton m_zoomFitButton;
    CSkinButton m_zoomActualButton;
    CStatic m_zoomText;
    CProgressCtrl m_busyBar;
    CSkinButton m_turnRightButton;
    CSkinButton m_turnLeftButton;
    CSkinButton m_mirrorButton;
    CSkinButton m_flipButton;

    CImageCombo m_frameList;
    CSkinButton m_favouriteFramesButton;
    CStatic m_frameNameText;
    CSliderCtrl m_frameScaleSlider;
    CStatic m_frameScaleText;
    CStatic m_resizeModeLabel;
    CComboBox m_resizeModeList;
    CSkinButton m_customSizeButton;
    CStatic m_widthLabel;
    CEdit m_widthEdit;
    CStatic m_heightLabel;
    CEdit m_heightEdit;
    CStatic m_longSideLabel;
    CEdit m_longSideEdit;
    CStatic m_shortSideLabel;
    CEdit m_shortSideEdit;
    CSkinButton m_aspectPresetButton;
    CStatic m_qualityLabel;
    CComboBox m_qualityList;
    CButton m_portraitRulesCheck;
    CComboBox m_portraitModeList;
    CSkinButton m_portraitCustomSizeButton;
    CSkinButton m_portraitAspectPresetButton;
    CStatic m_portraitWidthLabel;
    CEdit m_portraitWidthEdit;
    CStatic m_portraitHeightLabel;
    CEdit m_portraitHeightEdit;
    CStatic m_portraitLongSideLabel;
    CEdit m_portraitLongSideEdit;
    CStatic m_portraitShortSideLabel;
    CEdit m_portraitShortSideEdit;
    CButton m_marginsOnCheck;
    CStatic m_marginsText;
    CStatic m_cornerText;
    CButton m_marginsDialogButton;
    CSeparatorStatic m_lines[4];

    CButton m_adjustEnabledCheck;
    CStatic m_adjustLabels[kAdjustComboCount];
    CComboBox m_adjustLists[kAdjustComboCount];
    CButton m_tone1Check;
    CButton m_tone2Check;
    CButton m_floatStepCheck;
    CButton m_tone3Check;
    CButton m_levelStepCheck;
    CButton m_radiusStepCheck;

    CButton m_pictureSlotChecks[4];
    CStatic m_pictureNameTexts[4];
    CSkinButton m_pictureEditButtons[4];
    CButton m_pictureChooseButtons[4];
    CButton m_textSlotChecks[4];
    CStatic m_textLineTexts[4];
    CSkinButton m_textEditButtons[4];

    CFileListCtrl m_fileList;
    std::vector<std::unique_ptr<CBatchFileItem>> m_items;
    CProcessingRecord m_record;
    std::string m_presetName;
    bool m_recordLoaded = false;
    int m_currentTab = 0;

    // The preview pipeline: the source and result pictures and the path, guarded by m_previewLock between
    // the worker and the user-interface thread.
    std::string m_previewPath;
    CImageLoadOptions m_loadOptions;
    std::unique_ptr<CImageCodec> m_codec;
    CImageMetadata m_metadata;
    CImageBuffer m_previewSource;
    CImageBuffer m_previewResult;
    // The decoration and overlay pictures of the worker's steps; only the worker touches them.
    CStepCaches m_previewCaches;
    mutable std::mutex m_previewLock;
    CPreviewWorker m_previewWorker;
    int m_busyStep = 0;
    bool m_previewPending = false;
    // Counts the workers started; a ready message of an older one is not shown.
    unsigned m_previewGeneration = 0;

    CImageInfoDlg m_infoWindow;

    // The combo lists' combo for a record field (page 1), by control id; null for other ids.
    CComboBox* AdjustList(int id);

private:
    void SetUpControls();
    void FillLists();
    void SetTexts();
    void LayoutOptionPages(const CRect& area);
    void ShowOptionPage(int tab);
    void UpdateSizeControls(bool portrait);
    void UpdateFrameControls();
    void UpdateSlotControls();
    void GiveSlotTextsMetadata();
    void StartBusyIndicator();
    void StopBusyIndicator();
    void StorePanelLayout();
    void OnPanelEvent(const std::string& eventName);
    void OnViewEvent(const std::string& eventName, const std::string& argument);
    void OnObjectEvent(const std::string& eventName);
    void OnFileListChanged(NMHDR* header, LRESULT* result);
    void OnTabChanged(NMHDR* header, LRESULT* result);
    void OnOptionListChanged(UINT id);
    void OnOptionCheckClicked(UINT id);
    void OnSizeEditChanged(UINT id);
    CFrameCatalogItem* SelectedFrame() const;
    bool ListHasFocus() const;
};
