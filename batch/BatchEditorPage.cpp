// CBatchEditorPage: the template and its bindings, the set-up, the page protocol, the file list, the events of
// the side panel and the view, the keys and the handler table.
#include "batch/BatchEditorPage.h"

#include <algorithm>

#include "common/AppSettings.h"
#include "common/DataFiles.h"
#include "common/PageNames.h"
#include "common/Paths.h"
#include "common/Text.h"
#include "common/TranslationTable.h"
#include "common/WindowText.h"
#include "controls/EditorBitmaps.h"
#include "controls/FrameCatalog.h"
#include "editor/BackgroundMenu.h"
#include "platform/window/Input.h"
#include "platform/window/MessageBox.h"

namespace {

// Builds the batch editor page and keeps its file list. Creating the dialog binds the controls,
// after which InitPage sets up the panel, the view and the lists; the first OnActivate loads the
// last record, and Shutdown saves it. Row n of m_fileList belongs to m_items[n], an order the
// adding and removing methods keep. Panel and view events come in through OnEvent, keys through
// PreTranslateMessage and clicks through the handler table; many of them end in OnPageCommand.
// m_previewLock is held where the selection is compared with the previewed path.
BatchShellFunctions shellFunctions;

// An owner-drawn button paints its own face, so the button's class decides its look; kButtonRows
// and kCaptionRows supply picture, caption and tip.
constexpr DWORD kOwnerDrawn = WS_TABSTOP | BS_OWNERDRAW;
constexpr DWORD kPush = WS_TABSTOP | BS_PUSHBUTTON;
constexpr DWORD kCheck = WS_TABSTOP | BS_AUTOCHECKBOX;
// SS_NOPREFIX shows an ampersand as it is, which file and preset names may contain; without it the
// character would vanish and underline the next one.
constexpr DWORD kLabel = SS_LEFT | SS_CENTERIMAGE | SS_NOPREFIX;
// Cuts a long text off with an ellipsis, for labels whose text is of unknown length, such as
// preset, frame and picture names.
constexpr DWORD kEndLabel = kLabel | SS_ENDELLIPSIS;
constexpr DWORD kLine = SS_LEFT | SS_NOPREFIX;
// The height a template gives a drop-down list includes its opened part, which is why the rows
// below have heights such as 150 where the closed box needs far less.
constexpr DWORD kList = WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;
// ES_NUMBER refuses typed characters other than digits; SetUpControls adds the limit on length.
constexpr DWORD kNumberEdit = WS_TABSTOP | WS_BORDER | ES_NUMBER | ES_AUTOHSCROLL;
constexpr DWORD kSlider = WS_TABSTOP | TBS_HORZ | TBS_NOTICKS | TBS_BOTH;

using P = CBatchEditorPage;

// Every control is placed by Layout; the template's rectangles only give each one a start. The option tabs
// come before the pages' controls so that those lie above them.
const DialogTemplate kBatchEditorTemplate{
    .id = IDD_BATCH_EDITOR,
    .style = WS_CHILD | DS_CONTROL | WS_CLIPCHILDREN,
    .caption = "",
    .cx = 600,
    .cy = 300,
    .fontFace = "MS Shell Dlg",
    .pointSize = 8,
    .controls =
        {
            {CFileListCtrl::kClassName, P::kFileListId, "", 0, 0, 300, 50, WS_TABSTOP | WS_BORDER},
            {P::kViewClassName, P::kViewId, "", 0, 55, 300, 150, WS_TABSTOP},
            {"STATIC", P::kSourceSizeId, "", 0, 210, 60, 10, kLabel},
            {"STATIC", P::kResultSizeId, "", 0, 210, 60, 10, kLabel},
            {"BUTTON", P::kBackgroundId, "", 0, 210, 10, 10, kOwnerDrawn},
            {"BUTTON", P::kFullScreenId, "", 0, 210, 10, 10, kOwnerDrawn},
            {"BUTTON", P::kZoomActualId, "", 0, 210, 10, 10, kOwnerDrawn},
            {"BUTTON", P::kZoomFitId, "", 0, 210, 10, 10, kOwnerDrawn},
            {"STATIC", P::kZoomTextId, "", 0, 210, 25, 10, kLabel | SS_CENTER},
            {"BUTTON", P::kAddFilesId, "", 310, 0, 80, 14, kOwnerDrawn},
            {"BUTTON", P::kRemoveSelectedId, "", 390, 0, 12, 12, kOwnerDrawn},
            {"BUTTON", P::kRemoveAllId, "", 402, 0, 12, 12, kOwnerDrawn},
            {"BUTTON", P::kRunAllId, "", 310, 16, 80, 14, kOwnerDrawn},
            {"BUTTON", P::kPictureMenuId, "", 390, 16, 14, 14, kOwnerDrawn},
            {"BUTTON", P::kRunSelectedId, "", 310, 32, 80, 14, kOwnerDrawn},
            {"BUTTON", P::kTurnLeftId, "", 310, 48, 12, 12, kOwnerDrawn},
            {"BUTTON", P::kTurnRightId, "", 322, 48, 12, 12, kOwnerDrawn},
            {"BUTTON", P::kMirrorId, "", 334, 48, 12, 12, kOwnerDrawn},
            {"BUTTON", P::kFlipId, "", 346, 48, 12, 12, kOwnerDrawn},
            {"SysTabControl32", P::kOptionTabsId, "", 310, 60, 140, 200, WS_TABSTOP},
            {"STATIC", P::kPresetNameId, "", 310, 262, 60, 12, kEndLabel},
            {"BUTTON", P::kPresetsMenuId, "", 372, 262, 60, 12, kPush},
            {"BUTTON", P::kSavePresetId, "", 310, 276, 60, 12, kPush},
            {"BUTTON", P::kResetRecordId, "", 372, 276, 60, 12, kPush},
            {"msctls_progress32", P::kBusyBarId, "", 310, 290, 140, 8, 0, 0, true},
            // Page 0: size, frame and margins.
            {"COMBOBOX", P::kFrameListId, "", 0, 0, 100, 150, WS_TABSTOP | CImageCombo::kStyle},
            {"BUTTON", P::kFavouriteFramesId, "", 0, 0, 12, 12, kOwnerDrawn},
            {"STATIC", P::kFrameNameId, "", 0, 0, 100, 10, kEndLabel},
            {"msctls_trackbar32", P::kFrameScaleId, "", 0, 0, 80, 12, kSlider},
            {"STATIC", P::kFrameScaleTextId, "", 0, 0, 30, 10, kLabel},
            {"STATIC", P::kLine1Id, "", 0, 0, 100, 4, kLine},
            {"STATIC", P::kResizeModeLabelId, "", 0, 0, 40, 10, kLabel},
            {"COMBOBOX", P::kResizeModeId, "", 0, 0, 80, 150, kList},
            {"BUTTON", P::kCustomSizeId, "", 0, 0, 12, 12, kOwnerDrawn},
            {"STATIC", P::kWidthLabelId, "", 0, 0, 30, 10, kLabel},
            {"EDIT", P::kWidthId, "", 0, 0, 30, 12, kNumberEdit},
            {"STATIC", P::kHeightLabelId, "", 0, 0, 30, 10, kLabel},
            {"EDIT", P::kHeightId, "", 0, 0, 30, 12, kNumberEdit},
            {"STATIC", P::kLongSideLabelId, "", 0, 0, 30, 10, kLabel},
            {"EDIT", P::kLongSideId, "", 0, 0, 30, 12, kNumberEdit},
            {"STATIC", P::kShortSideLabelId, "", 0, 0, 30, 10, kLabel},
            {"EDIT", P::kShortSideId, "", 0, 0, 30, 12, kNumberEdit},
            {"BUTTON", P::kAspectPresetId, "", 0, 0, 12, 12, kOwnerDrawn},
            {"STATIC", P::kQualityLabelId, "", 0, 0, 40, 10, kLabel},
            {"COMBOBOX", P::kQualityId, "", 0, 0, 80, 100, kList},
            {"STATIC", P::kLine2Id, "", 0, 0, 100, 4, kLine},
            {"BUTTON", P::kPortraitRulesId, "", 0, 0, 100, 10, kCheck},
            {"COMBOBOX", P::kPortraitModeId, "", 0, 0, 80, 150, kList},
            {"BUTTON", P::kPortraitCustomSizeId, "", 0, 0, 12, 12, kOwnerDrawn},
            {"STATIC", P::kPortraitWidthLabelId, "", 0, 0, 30, 10, kLabel},
            {"EDIT", P::kPortraitWidthId, "", 0, 0, 30, 12, kNumberEdit},
            {"STATIC", P::kPortraitHeightLabelId, "", 0, 0, 30, 10, kLabel},
            {"EDIT", P::kPortraitHeightId, "", 0, 0, 30, 12, kNumberEdit},
            {"STATIC", P::kPortraitLongSideLabelId, "", 0, 0, 30, 10, kLabel},
            {"EDIT", P::kPortraitLongSideId, "", 0, 0, 30, 12, kNumberEdit},
            {"STATIC", P::kPortraitShortSideLabelId, "", 0, 0, 30, 10, kLabel},
            {"EDIT", P::kPortraitShortSideId, "", 0, 0, 30, 12, kNumberEdit},
            {"BUTTON", P::kPortraitAspectPresetId, "", 0, 0, 12, 12, kOwnerDrawn},
            {"STATIC", P::kLine3Id, "", 0, 0, 100, 4, kLine},
            {"BUTTON", P::kMarginsOnId, "", 0, 0, 60, 10, kCheck},
            {"BUTTON", P::kMarginsDialogId, "", 0, 0, 50, 12, kPush},
            {"STATIC", P::kMarginsTextId, "", 0, 0, 100, 10, kEndLabel},
            {"STATIC", P::kCornerTextId, "", 0, 0, 100, 10, kEndLabel},
            // Page 1: adjustments.
            {"BUTTON", P::kAdjustEnabledId, "", 0, 0, 100, 10, kCheck},
            {"STATIC", P::kAdjustLabelFirstId + 0, "", 0, 0, 50, 10, kLabel},
            {"COMBOBOX", P::kStrengthAId, "", 0, 0, 60, 100, kList},
            {"STATIC", P::kAdjustLabelFirstId + 1, "", 0, 0, 50, 10, kLabel},
            {"COMBOBOX", P::kStrengthBId, "", 0, 0, 60, 100, kList},
            {"STATIC", P::kAdjustLabelFirstId + 2, "", 0, 0, 50, 10, kLabel},
            {"COMBOBOX", P::kLevelPresetId, "", 0, 0, 60, 150, kList},
            {"STATIC", P::kAdjustLabelFirstId + 3, "", 0, 0, 50, 10, kLabel},
            {"COMBOBOX", P::kStepAmountId, "", 0, 0, 60, 200, kList},
            {"STATIC", P::kAdjustLabelFirstId + 4, "", 0, 0, 50, 10, kLabel},
            {"COMBOBOX", P::kGradeLevelId, "", 0, 0, 60, 100, kList},
            {"STATIC", P::kAdjustLabelFirstId + 5, "", 0, 0, 50, 10, kLabel},
            {"COMBOBOX", P::kChannelAdjust4Id, "", 0, 0, 60, 120, kList},
            {"STATIC", P::kAdjustLabelFirstId + 6, "", 0, 0, 50, 10, kLabel},
            {"COMBOBOX", P::kChannelAdjust3Id, "", 0, 0, 60, 120, kList},
            {"STATIC", P::kAdjustLabelFirstId + 7, "", 0, 0, 50, 10, kLabel},
            {"COMBOBOX", P::kChannelAdjust2Id, "", 0, 0, 60, 120, kList},
            {"STATIC", P::kAdjustLabelFirstId + 8, "", 0, 0, 50, 10, kLabel},
            {"COMBOBOX", P::kPairAId, "", 0, 0, 60, 200, kList},
            {"STATIC", P::kAdjustLabelFirstId + 9, "", 0, 0, 50, 10, kLabel},
            {"COMBOBOX", P::kPairBId, "", 0, 0, 60, 200, kList},
            {"STATIC", P::kAdjustLabelFirstId + 10, "", 0, 0, 50, 10, kLabel},
            {"COMBOBOX", P::kShiftLevelId, "", 0, 0, 60, 150, kList},
            {"STATIC", P::kAdjustLabelFirstId + 11, "", 0, 0, 50, 10, kLabel},
            {"COMBOBOX", P::kChannelPresetId, "", 0, 0, 60, 100, kList},
            {"STATIC", P::kAdjustLabelFirstId + 12, "", 0, 0, 50, 10, kLabel},
            {"COMBOBOX", P::kEffectPresetId, "", 0, 0, 60, 200, kList},
            {"STATIC", P::kAdjustLabelFirstId + 13, "", 0, 0, 50, 10, kLabel},
            {"COMBOBOX", P::kDecorationId, "", 0, 0, 60, 150, kList},
            {"STATIC", P::kAdjustLabelFirstId + 14, "", 0, 0, 50, 10, kLabel},
            {"COMBOBOX", P::kOverlayId, "", 0, 0, 60, 150, kList},
            {"BUTTON", P::kTone1Id, "", 0, 0, 50, 10, kCheck},
            {"BUTTON", P::kTone2Id, "", 0, 0, 50, 10, kCheck},
            {"BUTTON", P::kFloatStepId, "", 0, 0, 50, 10, kCheck},
            {"BUTTON", P::kTone3Id, "", 0, 0, 50, 10, kCheck},
            {"BUTTON", P::kLevelStepId, "", 0, 0, 50, 10, kCheck},
            {"BUTTON", P::kRadiusStepId, "", 0, 0, 50, 10, kCheck},
            // Page 2: objects.
            {"BUTTON", P::kPictureSlot0Id, "", 0, 0, 60, 10, kCheck},
            {"STATIC", P::kPictureName0Id, "", 0, 0, 60, 10, kEndLabel},
            {"BUTTON", P::kPictureEdit0Id, "", 0, 0, 12, 12, kOwnerDrawn},
            {"BUTTON", P::kPictureChoose0Id, "", 0, 0, 40, 12, kPush},
            {"BUTTON", P::kPictureSlot1Id, "", 0, 0, 60, 10, kCheck},
            {"STATIC", P::kPictureName1Id, "", 0, 0, 60, 10, kEndLabel},
            {"BUTTON", P::kPictureEdit1Id, "", 0, 0, 12, 12, kOwnerDrawn},
            {"BUTTON", P::kPictureChoose1Id, "", 0, 0, 40, 12, kPush},
            {"BUTTON", P::kPictureSlot2Id, "", 0, 0, 60, 10, kCheck},
            {"STATIC", P::kPictureName2Id, "", 0, 0, 60, 10, kEndLabel},
            {"BUTTON", P::kPictureEdit2Id, "", 0, 0, 12, 12, kOwnerDrawn},
            {"BUTTON", P::kPictureChoose2Id, "", 0, 0, 40, 12, kPush},
            {"BUTTON", P::kPictureSlot3Id, "", 0, 0, 60, 10, kCheck},
            {"STATIC", P::kPictureName3Id, "", 0, 0, 60, 10, kEndLabel},
            {"BUTTON", P::kPictureEdit3Id, "", 0, 0, 12, 12, kOwnerDrawn},
            {"BUTTON", P::kPictureChoose3Id, "", 0, 0, 40, 12, kPush},
            {"STATIC", P::kLine4Id, "", 0, 0, 100, 4, kLine},
            {"BUTTON", P::kTextSlot0Id, "", 0, 0, 60, 10, kCheck},
            {"STATIC", P::kTextLine0Id, "", 0, 0, 60, 10, kEndLabel},
            {"BUTTON", P::kTextEdit0Id, "", 0, 0, 12, 12, kOwnerDrawn},
            {"BUTTON", P::kTextSlot1Id, "", 0, 0, 60, 10, kCheck},
            {"STATIC", P::kTextLine1Id, "", 0, 0, 60, 10, kEndLabel},
            {"BUTTON", P::kTextEdit1Id, "", 0, 0, 12, 12, kOwnerDrawn},
            {"BUTTON", P::kTextSlot2Id, "", 0, 0, 60, 10, kCheck},
            {"STATIC", P::kTextLine2Id, "", 0, 0, 60, 10, kEndLabel},
            {"BUTTON", P::kTextEdit2Id, "", 0, 0, 12, 12, kOwnerDrawn},
            {"BUTTON", P::kTextSlot3Id, "", 0, 0, 60, 10, kCheck},
            {"STATIC", P::kTextLine3Id, "", 0, 0, 60, 10, kEndLabel},
            {"BUTTON", P::kTextEdit3Id, "", 0, 0, 12, 12, kOwnerDrawn},
        },
};

std::string Text(const std::string& key) {
    return CTranslationTable::GetInstance(true)->GetText(key);
}

// The skin buttons: bitmap, look and tool tip. Type 8 toggles, the others push.
struct ButtonRow {
    int id;
    // Number of the registered picture, shared by buttons with the same job: both custom-size
    // buttons use 153.
    int bitmap;
    int type;
    const char* tip;
};
// A button missing here gets no picture and no tip from SetUpControls, so a new skin button in the
// template needs a row as well.
constexpr ButtonRow kButtonRows[] = {
    {P::kRemoveSelectedId, 237, CSkinButton::HotTrack, "BatchPage.Tip.RemoveSelected"},
    {P::kRemoveAllId, 226, CSkinButton::HotTrack, "BatchPage.Tip.RemoveAll"},
    {P::kPictureMenuId, 187, CSkinButton::HotTrack, "BatchPage.Tip.PictureMenu"},
    {P::kBackgroundId, 185, CSkinButton::HotTrack, "Editor.Tip.Background"},
    {P::kFullScreenId, 171, CSkinButton::HotTrack, "BatchPage.Tip.FullScreen"},
    {P::kZoomFitId, 173, CSkinButton::HotTrackToggle, "Editor.Tip.ZoomFit"},
    {P::kZoomActualId, 172, CSkinButton::HotTrackToggle, "Editor.Tip.ZoomActual"},
    {P::kTurnRightId, 141, CSkinButton::HotTrack, "BatchPage.Tip.TurnRight"},
    {P::kTurnLeftId, 142, CSkinButton::HotTrack, "BatchPage.Tip.TurnLeft"},
    {P::kMirrorId, 148, CSkinButton::HotTrack, "Editor.Tip.FlipLeftRight"},
    {P::kFlipId, 149, CSkinButton::HotTrack, "Editor.Tip.FlipTopBottom"},
    {P::kFavouriteFramesId, 169, CSkinButton::HotTrack, "Editor.Tip.FavouriteFrames"},
    {P::kCustomSizeId, 153, CSkinButton::HotTrack, "BatchPage.Tip.CustomSize"},
    {P::kAspectPresetId, 154, CSkinButton::HotTrack, "BatchPage.Tip.AspectPreset"},
    {P::kPortraitCustomSizeId, 153, CSkinButton::HotTrack, "BatchPage.Tip.CustomSize"},
    {P::kPortraitAspectPresetId, 154, CSkinButton::HotTrack, "BatchPage.Tip.AspectPreset"},
    {P::kPictureEdit0Id, 155, CSkinButton::HotTrack, "BatchPage.Tip.EditPicture"},
    {P::kPictureEdit1Id, 155, CSkinButton::HotTrack, "BatchPage.Tip.EditPicture"},
    {P::kPictureEdit2Id, 155, CSkinButton::HotTrack, "BatchPage.Tip.EditPicture"},
    {P::kPictureEdit3Id, 155, CSkinButton::HotTrack, "BatchPage.Tip.EditPicture"},
    {P::kTextEdit0Id, 155, CSkinButton::HotTrack, "BatchPage.Tip.EditText"},
    {P::kTextEdit1Id, 155, CSkinButton::HotTrack, "BatchPage.Tip.EditText"},
    {P::kTextEdit2Id, 155, CSkinButton::HotTrack, "BatchPage.Tip.EditText"},
    {P::kTextEdit3Id, 155, CSkinButton::HotTrack, "BatchPage.Tip.EditText"},
};

// The buttons with a caption, their tool tips and pictures.
struct CaptionRow {
    int id;
    const char* caption;
    const char* tip;
    int bitmap;
};
constexpr CaptionRow kCaptionRows[] = {
    {P::kAddFilesId, "BatchPage.Button.AddFiles", "BatchPage.Tip.AddFiles", 0},
    {P::kRunAllId, "BatchPage.Button.RunAll", "BatchPage.Tip.RunAll", 0},
    {P::kRunSelectedId, "BatchPage.Button.RunSelected", "BatchPage.Tip.RunSelected", 0},
};

}  // namespace

// One set serves the whole program and is replaced as a whole. GetBatchShellFunctions hands out a
// reference to it, so a later call is seen through references already taken; a member may be
// unset, as the test in ShowFullScreen allows for.
void SetBatchShellFunctions(BatchShellFunctions functions) {
    shellFunctions = std::move(functions);
}

const BatchShellFunctions& GetBatchShellFunctions() {
    return shellFunctions;
}

// m_view is bound to the object m_viewObject owns, so m_viewObject has to be initialised first,
// which in C++ follows the order of declaration in the class. `makeView` lets the caller supply
// its own kind of view and must then return one; without it the page makes a plain CImageView.
CBatchEditorPage::CBatchEditorPage(CWnd* parent, std::function<std::unique_ptr<CImageView>()> makeView)
    : CDialog(kBatchEditorTemplate, parent),
      m_viewObject(makeView ? makeView() : std::make_unique<CImageView>()),
      m_view(*m_viewObject) {
    // The template names this window class for the view, so it must exist before the dialog is
    // created. The test covers a second page, since a class is registered once per process.
    if (!IsWindowClassRegistered(kViewClassName))
        RegisterWindowClass(kViewClassName, nullptr, CS_DBLCLKS);
    CPhotoBrowserPanel::RegisterBitmaps();
    RegisterEditorBitmaps();
    RegisterBatchBitmaps();
}

CBatchEditorPage::~CBatchEditorPage() {
    // The window is destroyed here while the members and this class's handlers still exist:
    // OnDestroy then runs Shutdown, which stops the preview and saves the record. The StopPreview
    // below covers a page whose window was not created or is already gone.
    if (GetSafeHwnd())
        DestroyWindow();
    StopPreview(true);
}

// CDialog::OnInitDialog runs this exchange, which ties the template's windows to the member
// objects. A control left out here stays a bare window, and GetDlgItem would not give the cast in
// SetUpControls the class it looks for.
void CBatchEditorPage::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, kViewId, m_view);
    DDX_Control(dx, kFileListId, m_fileList);
    DDX_Control(dx, kAddFilesId, m_addFilesButton);
    DDX_Control(dx, kRemoveSelectedId, m_removeSelectedButton);
    DDX_Control(dx, kRemoveAllId, m_removeAllButton);
    DDX_Control(dx, kRunAllId, m_runAllButton);
    DDX_Control(dx, kRunSelectedId, m_runSelectedButton);
    DDX_Control(dx, kPictureMenuId, m_pictureMenuButton);
    DDX_Control(dx, kOptionTabsId, m_optionTabs);
    DDX_Control(dx, kPresetNameId, m_presetNameText);
    DDX_Control(dx, kPresetsMenuId, m_presetsMenuButton);
    DDX_Control(dx, kSavePresetId, m_savePresetButton);
    DDX_Control(dx, kResetRecordId, m_resetRecordButton);
    DDX_Control(dx, kSourceSizeId, m_sourceSizeText);
    DDX_Control(dx, kResultSizeId, m_resultSizeText);
    DDX_Control(dx, kBackgroundId, m_backgroundButton);
    DDX_Control(dx, kFullScreenId, m_fullScreenButton);
    DDX_Control(dx, kZoomFitId, m_zoomFitButton);
    DDX_Control(dx, kZoomActualId, m_zoomActualButton);
    DDX_Control(dx, kZoomTextId, m_zoomText);
    DDX_Control(dx, kBusyBarId, m_busyBar);
    DDX_Control(dx, kTurnRightId, m_turnRightButton);
    DDX_Control(dx, kTurnLeftId, m_turnLeftButton);
    DDX_Control(dx, kMirrorId, m_mirrorButton);
    DDX_Control(dx, kFlipId, m_flipButton);

    DDX_Control(dx, kFrameListId, m_frameList);
    DDX_Control(dx, kFavouriteFramesId, m_favouriteFramesButton);
    DDX_Control(dx, kFrameNameId, m_frameNameText);
    DDX_Control(dx, kFrameScaleId, m_frameScaleSlider);
    DDX_Control(dx, kFrameScaleTextId, m_frameScaleText);
    DDX_Control(dx, kResizeModeLabelId, m_resizeModeLabel);
    DDX_Control(dx, kResizeModeId, m_resizeModeList);
    DDX_Control(dx, kCustomSizeId, m_customSizeButton);
    DDX_Control(dx, kWidthLabelId, m_widthLabel);
    DDX_Control(dx, kWidthId, m_widthEdit);
    DDX_Control(dx, kHeightLabelId, m_heightLabel);
    DDX_Control(dx, kHeightId, m_heightEdit);
    DDX_Control(dx, kLongSideLabelId, m_longSideLabel);
    DDX_Control(dx, kLongSideId, m_longSideEdit);
    DDX_Control(dx, kShortSideLabelId, m_shortSideLabel);
    DDX_Control(dx, kShortSideId, m_shortSideEdit);
    DDX_Control(dx, kAspectPresetId, m_aspectPresetButton);
    DDX_Control(dx, kQualityLabelId, m_qualityLabel);
    DDX_Control(dx, kQualityId, m_qualityList);
    DDX_Control(dx, kPortraitRulesId, m_portraitRulesCheck);
    DDX_Control(dx, kPortraitModeId, m_portraitModeList);
    DDX_Control(dx, kPortraitCustomSizeId, m_portraitCustomSizeButton);
    DDX_Control(dx, kPortraitAspectPresetId, m_portraitAspectPresetButton);
    DDX_Control(dx, kPortraitWidthLabelId, m_portraitWidthLabel);
    DDX_Control(dx, kPortraitWidthId, m_portraitWidthEdit);
    DDX_Control(dx, kPortraitHeightLabelId, m_portraitHeightLabel);
    DDX_Control(dx, kPortraitHeightId, m_portraitHeightEdit);
    DDX_Control(dx, kPortraitLongSideLabelId, m_portraitLongSideLabel);
    DDX_Control(dx, kPortraitLongSideId, m_portraitLongSideEdit);
    DDX_Control(dx, kPortraitShortSideLabelId, m_portraitShortSideLabel);
    DDX_Control(dx, kPortraitShortSideId, m_portraitShortSideEdit);
    DDX_Control(dx, kMarginsOnId, m_marginsOnCheck);
    DDX_Control(dx, kMarginsTextId, m_marginsText);
    DDX_Control(dx, kCornerTextId, m_cornerText);
    DDX_Control(dx, kMarginsDialogId, m_marginsDialogButton);
    DDX_Control(dx, kLine1Id, m_lines[0]);
    DDX_Control(dx, kLine2Id, m_lines[1]);
    DDX_Control(dx, kLine3Id, m_lines[2]);
    DDX_Control(dx, kLine4Id, m_lines[3]);

    DDX_Control(dx, kAdjustEnabledId, m_adjustEnabledCheck);
    // Label and list are matched by index: label kAdjustLabelFirstId + 3 stands beside
    // kAdjustComboIds[3]. The label ids must therefore stay consecutive and the two arrays in the
    // same order.
    for (int i = 0; i < kAdjustComboCount; ++i) {
        DDX_Control(dx, kAdjustLabelFirstId + i, m_adjustLabels[i]);
        DDX_Control(dx, kAdjustComboIds[i], m_adjustLists[i]);
    }
    DDX_Control(dx, kTone1Id, m_tone1Check);
    DDX_Control(dx, kTone2Id, m_tone2Check);
    DDX_Control(dx, kFloatStepId, m_floatStepCheck);
    DDX_Control(dx, kTone3Id, m_tone3Check);
    DDX_Control(dx, kLevelStepId, m_levelStepCheck);
    DDX_Control(dx, kRadiusStepId, m_radiusStepCheck);

    // Index i is the same slot in the seven id tables and in m_record's object arrays, which the
    // commands rely on when they turn a control id into a slot.
    for (int i = 0; i < 4; ++i) {
        DDX_Control(dx, kPictureSlotIds[i], m_pictureSlotChecks[i]);
        DDX_Control(dx, kPictureNameIds[i], m_pictureNameTexts[i]);
        DDX_Control(dx, kPictureEditIds[i], m_pictureEditButtons[i]);
        DDX_Control(dx, kPictureChooseIds[i], m_pictureChooseButtons[i]);
        DDX_Control(dx, kTextSlotIds[i], m_textSlotChecks[i]);
        DDX_Control(dx, kTextLineIds[i], m_textLineTexts[i]);
        DDX_Control(dx, kTextEditIds[i], m_textEditButtons[i]);
    }
}

BOOL CBatchEditorPage::OnInitDialog() {
    // The base class comes first because it runs DoDataExchange; InitPage would otherwise work on
    // member controls that have no window yet.
    CDialog::OnInitDialog();
    InitPage();
    return TRUE;
}

// Sets the page up once. The record is not loaded here but at the first OnActivate, so the frame
// list is filled when the page is first used rather than when it is created.
void CBatchEditorPage::InitPage() {
    CAppSettings* settings = CAppSettings::GetInstance(true);

    // The panel's fields are filled before CreateOnPage, which then opens it with the width, tree
    // height and shown state that StorePanelLayout saved.
    m_panel.pageName = BatchEditorPageName;
    m_panel.listener = this;
    m_panel.openFolderByEvent = true;
    m_panel.CreateOnPage(this, settings->BatchEditorPanelWidth, settings->BatchEditorPanelTreeHeight,
                         settings->BatchEditorPanelShown);

    for (CSeparatorStatic& line : m_lines)
        SetWindowTextStr(&line, "");
    SetWindowTextStr(&m_frameNameText, "");

    m_view.SetCodec(CreateImageCodec());
    m_view.SetFitToWindow(settings->BatchEditorFlag);
    m_view.SetBackgroundTiles(CBackgroundMenu::TextureTiles());
    m_view.SetBackground(CBackgroundMenu::IndexFromSetting(settings->BatchEditorBackground));
    m_view.SetHintText(Text("BatchPage.Hint"));
    m_view.SetChangeListener(this);
    m_view.SetEventListener(this);
    m_fileList.SetReceiver(this);
    m_fileList.AddColumn(Text("BatchPage.Column.File"));

    // SetUpControls, FillLists and SetTexts give the controls their content before Layout places
    // them. ShowOptionPage gets the same m_currentTab that SetUpControls selected, so the marked
    // tab and the visible controls agree.
    SetUpControls();
    FillLists();
    SetTexts();

    Layout();
    ShowOptionPage(m_currentTab);
}

void CBatchEditorPage::SetUpControls() {
    for (const ButtonRow& row : kButtonRows) {
        // GetDlgItem gives the member object bound in DoDataExchange, so the cast succeeds for
        // skin buttons. A row whose control is missing or of another class is passed over without
        // a message.
        auto* button = dynamic_cast<CSkinButton*>(GetDlgItem(row.id));
        if (!button)
            continue;
        button->SetButtonType(row.type);
        button->SetTextStyle(CSkinButton::NoText);
        button->SetImage(row.bitmap, CSkinButton::kDefaultKeyColour);
        button->SetToolTipText(Text(row.tip).c_str(), true);
    }
    for (const CaptionRow& row : kCaptionRows) {
        auto* button = dynamic_cast<CToolTipButton*>(GetDlgItem(row.id));
        if (!button)
            continue;
        SetWindowTextStr(button, Text(row.caption));
        button->SetToolTipText(Text(row.tip).c_str(), true);
        if (row.bitmap)
            button->SetPicture(row.bitmap, CSkinButton::kDefaultKeyColour);
    }

    static const char* const kTabKeys[] = {"BatchPage.Tab.Size", "BatchPage.Tab.Adjust", "BatchPage.Tab.Objects"};
    // The index is the page number ShowOptionPage takes: 0 size, frame and margins, 1 adjustments,
    // 2 objects. The order must follow the pages marked in the template.
    for (int i = 0; i < 3; ++i)
        m_optionTabs.InsertItem(i, Text(kTabKeys[i]).c_str());
    m_optionTabs.SetCurSel(m_currentTab);
    m_frameScaleSlider.SetRange(1, 4);
    m_frameScaleSlider.SetPos(2);
    m_busyBar.SetRange(0, kBusySteps - 1);
    m_busyBar.SetPos(0);
    // Five digits cap typed sizes at 99999, and with ES_NUMBER no sign can be typed. The limit
    // applies to typing; text set from code is not cut.
    for (CEdit* edit : {&m_widthEdit, &m_heightEdit, &m_longSideEdit, &m_shortSideEdit, &m_portraitWidthEdit,
                        &m_portraitHeightEdit, &m_portraitLongSideEdit, &m_portraitShortSideEdit})
        edit->SetLimitText(5);
}

// ---- ITabPage ---------------------------------------------------------------------------------------

void CBatchEditorPage::AddFiles(CWnd*, const std::vector<std::string>& files) {
    AddFiles(files);
    // The list gets the focus so that Delete and Ctrl+A, which PreTranslateMessage takes just when
    // the list has it, work at once.
    m_fileList.SetFocus();
}

void CBatchEditorPage::GetName(std::string& out) {
    out = BatchEditorPageName;
}

void CBatchEditorPage::OnActivate() {
    // An empty frame list marks the first activation. The catalogue's frames and the last record
    // are loaded then, under a wait cursor, and later activations skip both as long as the list
    // has items.
    if (m_frameList.GetCount() == 0) {
        CWaitCursor wait;
        m_frameList.SetItemSize(40, 40);
        if (CFrameCatalog* catalog = CFrameCatalog::GetInstance(true)) {
            for (int i = 0; i < catalog->GetCount(); ++i) {
                // Rows are added in catalogue order, because other methods use a row number as a
                // catalogue index: ChooseFavouriteFrame passes the current row to GetItem.
                const CFrameCatalogItem* item = catalog->GetItem(i);
                m_frameList.AddItem(item->caption, item->picture);
            }
        }
        m_frameList.SetCurSel(0);
        m_record.Load(CProcessingRecord::GetLastRecordPath());
        // Allows Shutdown to save. A page that was created but not activated has a record that was
        // not read from disk, and saving it would replace the stored settings with it.
        m_recordLoaded = true;
    }
    RecordToControls();
    m_panel.InitFolderTree();
    if (m_infoWindow.GetSafeHwnd())
        m_infoWindow.ShowWindow(SW_SHOW);
    UpdateControls();
}

void CBatchEditorPage::OnDeactivate() {
    StopBusyIndicator();
    // Hidden rather than destroyed, so OnActivate can show it again where the user left it;
    // ToggleInfoWindow is what destroys it.
    if (m_infoWindow.GetSafeHwnd())
        m_infoWindow.ShowWindow(SW_HIDE);
}

bool CBatchEditorPage::CanClose() {
    return !runActive;
}

void CBatchEditorPage::OnExit() {
    CancelScheduledPreview();
    StopPreview(true);
}

void CBatchEditorPage::Shutdown() {
    // Two previews can be pending, one waiting for its delay and one being computed, and both must
    // end before m_items and m_codec go. OnExit does the same without letting go of anything.
    CancelScheduledPreview();
    StopPreview(true);
    if (m_recordLoaded)
        m_record.Save(CProcessingRecord::GetLastRecordPath());
    m_items.clear();
    m_codec.reset();
}

void CBatchEditorPage::OnDestroy() {
    CDialog::OnDestroy();
    Shutdown();
}

// ---- The file list ------------------------------------------------------------------------------------

void CBatchEditorPage::AddFiles(const std::vector<std::string>& files) {
    // Appends the files that are not yet listed and selects the first file given, listed before or
    // not. With b.jpg in the list, adding a.jpg, b.jpg and a.jpg appends a.jpg once and selects
    // it; adding b.jpg alone just selects its row.
    std::vector<std::string> added;
    for (const std::string& path : files) {
        // Both the list and the files gathered so far are searched. Paths are compared exactly, so
        // two spellings of one file count as two files.
        const bool listed = std::any_of(m_items.begin(), m_items.end(),
                                        [&](const auto& item) { return item->path == path; }) ||
                            std::find(added.begin(), added.end(), path) != added.end();
        if (!listed && !path.empty())
            added.push_back(path);
    }
    if (!added.empty()) {
        m_view.SetHintText("");
        for (const std::string& path : added) {
            auto item = std::make_unique<CBatchFileItem>();
            item->path = path;
            // The item goes in before its row, so if the list reports a change, the new row
            // already has its item.
            m_items.push_back(std::move(item));
            ListAddItem(&m_fileList, GetFileNamePart(path));
        }
    }
    if (files.empty())
        return;
    for (std::size_t row = 0; row < m_items.size(); ++row) {
        if (m_items[row]->path == files.front()) {
            // Clearing first leaves one row selected; GetCurrentItem takes the first selected row,
            // which could otherwise be an older one above this. The selection change reaches
            // OnFileListChanged, which schedules the preview.
            ListClearSelection(&m_fileList);
            ListSelectItem(&m_fileList, static_cast<int>(row));
            break;
        }
    }
}

std::string CBatchEditorPage::GetCurrentFilePath() const {
    const CBatchFileItem* item = GetCurrentItem();
    return item ? item->path : std::string();
}

// The current file is the first selected row, also when several are selected. The pointer belongs
// to m_items and holds until that file is removed; adding files may move the vector's entries but
// not the items they own.
CBatchFileItem* CBatchEditorPage::GetCurrentItem() const {
    const int row = ListGetNextSelected(const_cast<CFileListCtrl*>(&m_fileList), -1);
    // No selection gives -1. The upper bound matters if the list reports a change while rows and
    // items differ for a moment, as between the two deletions in RemoveSelectedFiles.
    if (row < 0 || row >= static_cast<int>(m_items.size()))
        return nullptr;
    return m_items[static_cast<std::size_t>(row)].get();
}

void CBatchEditorPage::RemoveSelectedFiles() {
    // The search starts from the top after each deletion because the rows below move up: with rows
    // 1 and 3 selected, deleting 1 makes the other row 2. Row and item are removed at the same
    // index to keep them in step.
    for (int row = ListGetNextSelected(&m_fileList, -1); row >= 0; row = ListGetNextSelected(&m_fileList, -1)) {
        ListDeleteItem(&m_fileList, row);
        if (row < static_cast<int>(m_items.size()))
            m_items.erase(m_items.begin() + row);
    }
    // The preview of a file that left the list goes with it.
    const bool previewListed = std::any_of(m_items.begin(), m_items.end(),
                                           [&](const auto& item) { return item->path == m_previewPath; });
    if (!previewListed)
        RefreshPreviewSource();
    ControlsToRecord();
    UpdateControls();
}

void CBatchEditorPage::ClearFiles() {
    if (ListGetItemCount(&m_fileList) > 0 &&
        AfxMessageBox(Text("BatchPage.AskClear"), MB_YESNO | MB_ICONQUESTION) == IDYES) {
        ListDeleteAll(&m_fileList);
        m_items.clear();
        RefreshPreviewSource();
    }
    ControlsToRecord();
    UpdateControls();
}

// The list sends LVN_ITEMCHANGED several times for one click, such as for the row that loses the
// selection and the one that gains it. Comparing with the previewed path drops those that leave
// the current file as it is.
void CBatchEditorPage::OnFileListChanged(NMHDR*, LRESULT* result) {
    if (result)
        *result = 0;
    {
        // The inner scope releases the lock before the calls below, so that none of them can meet
        // a mutex this thread already holds; std::mutex cannot be locked twice by one thread.
        std::lock_guard<std::mutex> lock(m_previewLock);
        if (GetCurrentFilePath() == m_previewPath)
            return;
    }
    ControlsToRecord();
    UpdateControls();
    SchedulePreview();
    if (m_infoWindow.GetSafeHwnd() && m_infoWindow.IsWindowVisible()) {
        const std::string path = GetCurrentFilePath();
        if (!path.empty())
            m_infoWindow.ShowFileInfo(path);
    }
}

bool CBatchEditorPage::ListHasFocus() const {
    return HasFocus(const_cast<CFileListCtrl*>(&m_fileList));
}

// ---- Events -------------------------------------------------------------------------------------------

void CBatchEditorPage::OnEvent(CWnd* sender, const std::string& eventName, const std::string& argument) {
    if (sender == &m_panel)
        OnPanelEvent(eventName);
    else if (sender == &m_view)
        OnViewEvent(eventName, argument);
}

void CBatchEditorPage::StorePanelLayout() {
    CAppSettings* settings = CAppSettings::GetInstance(true);
    // GetLayout writes into the settings fields themselves, the same three that InitPage passes to
    // CreateOnPage.
    m_panel.GetLayout(settings->BatchEditorPanelWidth, settings->BatchEditorPanelTreeHeight,
                      settings->BatchEditorPanelShown);
}

void CBatchEditorPage::OnPanelEvent(const std::string& eventName) {
    if (eventName == CPhotoBrowserPanel::kPanelCollapsed || eventName == CPhotoBrowserPanel::kPanelExpanded ||
        eventName == CSplitterBar::kMovedEvent) {
        // The page is hidden while Layout moves its controls, so the steps in between are not
        // drawn. A changed tree height, handled next, moves nothing outside the panel and needs
        // just the storing.
        ShowWindow(SW_HIDE);
        Layout();
        UpdateControls();
        ShowWindow(SW_SHOW);
        StorePanelLayout();
    } else if (eventName == CPhotoBrowserPanel::kTreeHeightChanged) {
        StorePanelLayout();
    } else if (eventName == CThumbnailView::kOpenRequested || eventName == CThumbnailView::kItemDoubleClicked) {
        std::string file;
        m_panel.GetSelectedFile(file);
        if (!file.empty())
            AddFiles({file});
    } else if (eventName == CPhotoBrowserPanel::kOpenFolderRequested) {
        // Sent through the dispatcher, so the user can be offered the output folder beside the
        // panel's own; see OpenFolderChoice.
        OnPageCommand(kOpenFolderCommand);
    }
}

void CBatchEditorPage::OnViewEvent(const std::string& eventName, const std::string& argument) {
    // rfind with position 0 matches at the start alone, so this accepts kZoom followed by more
    // text, while the other names must match in full.
    if (eventName.rfind(ViewEvents::kZoom, 0) == 0) {
        std::vector<std::string> fields;
        SplitTokens(argument, fields, ViewEvents::kFieldSeparator);
        // The zoom factor is the second field; an argument with another number of fields changes
        // no zoom but still updates the controls.
        if (fields.size() == 2)
            m_view.SetZoom(static_cast<float>(StringToDouble(fields[1])));
        UpdateControls();
    } else if (eventName == ViewEvents::kViewState) {
        m_view.ApplyViewEvent(argument);
        UpdateControls();
    } else if (eventName == ViewEvents::kRefresh) {
        UpdateControls();
    } else {
        OnObjectEvent(eventName);
    }
}

// The view's object events: Delete switches the selected objects' slots off, a double click edits the
// selected object's slot like its edit button.
void CBatchEditorPage::OnObjectEvent(const std::string& eventName) {
    // Objects are recognised by address: the view holds pointers to the objects m_record owns, so
    // an object is matched to its slot without a name or number.
    const std::vector<const CViewObject*> selected = m_view.GetSelectedObjects();
    if (eventName == ViewEvents::kDeleteObject) {
        // Several objects may be selected, so the slots are checked against the whole selection.
        // SetCheck sends no BN_CLICKED, so the slot handlers do not run and the record is brought
        // up to date once, after the loop.
        for (int i = 0; i < CProcessingRecord::kSlotCount; ++i) {
            for (const CViewObject* object : selected) {
                if (object == m_record.m_pictureObjects[i].get())
                    m_pictureSlotChecks[i].SetCheck(BST_UNCHECKED);
                if (object == m_record.m_textObjects[i].get())
                    m_textSlotChecks[i].SetCheck(BST_UNCHECKED);
            }
        }
        ControlsToRecord();
        UpdateControls();
        m_view.DeselectObjects();
        m_view.Refresh();
    } else if (eventName == ViewEvents::kObjectProperties && !selected.empty()) {
        for (int i = 0; i < CProcessingRecord::kSlotCount; ++i) {
            // A double click opens one dialog even with several objects selected, that of the
            // first; an object outside the slots matches nothing.
            if (selected.front() == m_record.m_pictureObjects[i].get())
                OnPageCommand(kPictureEditIds[i]);
            else if (selected.front() == m_record.m_textObjects[i].get())
                OnPageCommand(kTextEditIds[i]);
        }
    }
}

// ---- Keys ---------------------------------------------------------------------------------------------

BOOL CBatchEditorPage::PreTranslateMessage(MSG* msg) {
    // Keys are seen here before the focused control gets them. TRUE swallows a key, while a break
    // passes it on to the dialog and the control.
    if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)
        return CDialog::PreTranslateMessage(msg);
    // The high bit of GetKeyState means that the key is down; the low bit is a toggle state and
    // must be masked off.
    const bool ctrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    const bool alt = (GetKeyState(VK_MENU) & 0x8000) != 0;
    const UINT key = static_cast<UINT>(msg->wParam);
    // Alt makes a system key; only Ctrl+Alt+0 is the page's.
    if (msg->message == WM_SYSKEYDOWN && !ctrl)
        return CDialog::PreTranslateMessage(msg);
    switch (key) {
        // Swallowed because the dialog would treat them as OK and Cancel and close the page.
        case VK_RETURN:
        case VK_ESCAPE:
            return TRUE;
        case VK_INSERT:
            OnPageCommand(kAddFilesId);
            return TRUE;
        case VK_DELETE:
            // Without focus on the list the key goes on, so Delete still removes text in the size
            // edits; the same holds for Ctrl+A below.
            if (!ListHasFocus())
                break;
            OnPageCommand(ctrl ? kRemoveAllId : kRemoveSelectedId);
            return TRUE;
        case 'A':
            if (!ctrl || !ListHasFocus())
                break;
            ListSelectAll(&m_fileList);
            return TRUE;
        case 'C':
            if (!ctrl)
                break;
            OnPageCommand(kCopyResultCommand);
            return TRUE;
        case '0':
        case VK_NUMPAD0:
            if (!ctrl)
                break;
            // Ctrl+0 fits the picture to the window and Ctrl+Alt+0 shows it at actual size.
            // Without Ctrl the digit goes on, so it can be typed in a size edit.
            OnPageCommand(alt ? kZoomActualId : kZoomFitId);
            return TRUE;
        case VK_F5:
            m_panel.Refresh(ctrl);
            return TRUE;
        default:
            break;
    }
    return CDialog::PreTranslateMessage(msg);
}

// Runs before the click itself is delivered, so a click on an empty part of the page leaves the
// focus on the view, while an edit or a list that was clicked takes it for itself afterwards.
int CBatchEditorPage::OnMouseActivate(CWnd* desktop, UINT hitTest, UINT message) {
    if (m_view.GetSafeHwnd())
        m_view.SetFocus();
    return CDialog::OnMouseActivate(desktop, hitTest, message);
}

// ---- Handler table ------------------------------------------------------------------------------------

const MessageMap* CBatchEditorPage::GetMessageMap() const {
    // Built on the first call and shared by the pages, which works because it holds member
    // function pointers and no page. A new button's id must lie in 1000 to 2100 to reach
    // OnPageCommand, and the size edits' ids between kWidthId and kPortraitShortSideId to reach
    // OnSizeEditChanged.
    static const MessageMap map(
        CDialog::GetMessageMap(),
        {
            on::Registered(GetPreviewReadyMessage(), &CBatchEditorPage::OnPreviewReady),
            on::Notify(TCN_SELCHANGE, kOptionTabsId, &CBatchEditorPage::OnTabChanged),
            on::Notify(LVN_ITEMCHANGED, kFileListId, &CBatchEditorPage::OnFileListChanged),
            // The option check boxes of pages 0 and 1 change the record; every other click is a command.
            on::ControlRange(BN_CLICKED, kTone1Id, kTone1Id, &CBatchEditorPage::OnOptionCheckClicked),
            on::ControlRange(BN_CLICKED, kTone3Id, kTone3Id, &CBatchEditorPage::OnOptionCheckClicked),
            on::ControlRange(BN_CLICKED, kTone2Id, kTone2Id, &CBatchEditorPage::OnOptionCheckClicked),
            on::ControlRange(BN_CLICKED, kFloatStepId, kFloatStepId, &CBatchEditorPage::OnOptionCheckClicked),
            on::ControlRange(BN_CLICKED, kLevelStepId, kLevelStepId, &CBatchEditorPage::OnOptionCheckClicked),
            on::ControlRange(BN_CLICKED, kRadiusStepId, kRadiusStepId, &CBatchEditorPage::OnOptionCheckClicked),
            on::ControlRange(BN_CLICKED, kMarginsOnId, kMarginsOnId, &CBatchEditorPage::OnOptionCheckClicked),
            on::ControlRange(BN_CLICKED, kAdjustEnabledId, kAdjustEnabledId,
                             &CBatchEditorPage::OnOptionCheckClicked),
            on::ControlRange(BN_CLICKED, kPortraitRulesId, kPortraitRulesId,
                             &CBatchEditorPage::OnOptionCheckClicked),
            on::ControlRange(BN_CLICKED, 1000, 2100, &CBatchEditorPage::OnPageCommand),
            on::ControlRange(CBN_SELCHANGE, 1000, 2100, &CBatchEditorPage::OnOptionListChanged),
            on::ControlRange(EN_CHANGE, kWidthId, kPortraitShortSideId, &CBatchEditorPage::OnSizeEditChanged),
        });
    return &map;
}
