// CEditorPage: the template and its bindings, the set-up, the page and document-sink protocols, the loading
// paths and the events of the side panel, the view and the info bar.
#include "editor/EditorPage.h"

#include "common/AppSettings.h"
#include "common/Files.h"
#include "common/PageNames.h"
#include "common/Paths.h"
#include "common/Text.h"
#include "common/TranslationTable.h"
#include "common/WindowText.h"
#include "controls/EditorBitmaps.h"
// ---- Frames
#include "controls/FrameCatalog.h"
#include "controls/PopupMenuBuilder.h"
#include "editor/BackgroundMenu.h"
#include "imaging/ImageCodec.h"
#include "platform/window/Input.h"
#include "platform/window/MessageBox.h"

namespace {

// One value for the whole program, not one per page: each read through GetEditorShellFunctions
// sees what was set last. Both members start as empty functions.
EditorShellFunctions shellFunctions;

// BS_OWNERDRAW leaves the drawing to the control class bound to the button, which is why the
// template rows give these buttons an empty caption.
constexpr DWORD kOwnerDrawn = WS_TABSTOP | BS_OWNERDRAW;
// SS_CENTERIMAGE centres the line vertically in the control. SS_NOPREFIX shows an ampersand as it
// is: without it a file called "A&B.jpg" would read "AB.jpg" with the B underlined.
constexpr DWORD kLabel = SS_LEFT | SS_CENTERIMAGE | SS_NOPREFIX;
constexpr DWORD kLine = SS_LEFT | SS_NOPREFIX;
constexpr DWORD kColour = WS_TABSTOP | BS_OWNERDRAW;
constexpr DWORD kSlider = WS_TABSTOP | TBS_HORZ | TBS_NOTICKS | TBS_BOTH;
// ES_NUMBER refuses typed characters other than digits, but it does not check pasted text or limit
// the range, so a reader of these edits still has to clamp the value.
constexpr DWORD kNumberEdit = WS_TABSTOP | WS_BORDER | ES_NUMBER | ES_AUTOHSCROLL;
// UDS_SETBUDDYINT writes the spin's position into its buddy edit, and UDS_NOTHOUSANDS writes 1000
// rather than "1,000", which matches the digits-only edits. UDS_AUTOBUDDY is not among the styles,
// so the buddy must be set by a call.
constexpr DWORD kSpin = UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_NOTHOUSANDS;
constexpr DWORD kCheck = WS_TABSTOP | BS_AUTOCHECKBOX;

using P = CEditorPage;

// Every control is placed by LayoutControls; the template's rectangles only give each one a start.
const DialogTemplate kEditorTemplate{
    .id = IDD_EDITOR,
    .style = WS_CHILD | DS_CONTROL | WS_CLIPCHILDREN,
    .caption = "",
    .cx = 600,
    .cy = 300,
    .fontFace = "MS Shell Dlg",
    .pointSize = 8,
    .controls =
        {
            {CEditorPage::kViewClassName, P::kViewId, "", 0, 0, 300, 150, WS_TABSTOP},
            {"SysTabControl32", P::kToolTabsId, "", 0, 160, 300, 80, WS_TABSTOP},
            {"STATIC", P::kBackdropId, "", 0, 175, 300, 60, SS_LEFT},
            {"STATIC", P::kImageSizeId, "", 0, 150, 60, 10, kLabel},
            {"STATIC", P::kSourceSizeId, "", 0, 150, 60, 10, kLabel},
            {"STATIC", P::kFileNameId, "", 0, 150, 60, 10, kLabel | SS_ENDELLIPSIS},
            {"STATIC", P::kFileSizeId, "", 0, 150, 30, 10, kLabel},
            {"STATIC", P::kPointerId, "", 0, 150, 60, 10, kLabel},
            {"STATIC", P::kSelectionSizeId, "", 0, 150, 60, 10, kLabel},
            // A click on the zoom percentage opens the zoom menu.
            {"STATIC", P::kZoomTextId, "", 0, 150, 25, 10, kLabel | SS_CENTER | SS_NOTIFY},
            {"BUTTON", P::kBackgroundId, "", 0, 150, 10, 10, kOwnerDrawn},
            {"BUTTON", P::kFullScreenId, "", 0, 150, 10, 10, kOwnerDrawn},
            {"BUTTON", P::kImageInfoId, "", 0, 150, 10, 10, kOwnerDrawn},
            {"BUTTON", P::kZoomActualId, "", 0, 150, 10, 10, kOwnerDrawn},
            {"BUTTON", P::kZoomFitId, "", 0, 150, 10, 10, kOwnerDrawn},
            {"BUTTON", P::kZoomInId, "", 0, 150, 10, 10, kOwnerDrawn},
            {"BUTTON", P::kZoomOutId, "", 0, 150, 10, 10, kOwnerDrawn},
            {"BUTTON", P::kUndoId, "", 310, 160, 30, 14, kOwnerDrawn},
            {"BUTTON", P::kRedoId, "", 340, 160, 30, 14, kOwnerDrawn},
            {"BUTTON", P::kUndoAllId, "", 310, 175, 60, 14, kOwnerDrawn},
            {"BUTTON", P::kSaveId, "", 310, 190, 60, 14, kOwnerDrawn},
            {"BUTTON", P::kDocumentMenuId, "", 310, 205, 60, 14, kOwnerDrawn},
            {"msctls_progress32", P::kProgressId, "", 310, 205, 60, 10, 0, 0, true},
            // Home tab.
            {"COMBOBOX", P::kFrameListId, "", 0, 0, 100, 60, WS_TABSTOP | CImageCombo::kStyle},
            {"BUTTON", P::kFavouriteFramesId, "", 0, 0, 10, 10, kOwnerDrawn},
            {"BUTTON", P::kFrameAreaId, "", 0, 0, 60, 14, kOwnerDrawn},
            {"msctls_trackbar32", P::kFrameSizeId, "", 0, 0, 40, 10, kSlider},
            {"STATIC", P::kFrameSizeTextId, "", 0, 0, 20, 10, kLabel},
            {"BUTTON", P::kHomeButton1Id, "", 0, 0, 40, 14, kOwnerDrawn},
            {"BUTTON", P::kHomeButton2Id, "", 0, 0, 40, 14, kOwnerDrawn},
            {"BUTTON", P::kHomeButton3Id, "", 0, 0, 40, 14, kOwnerDrawn},
            {"BUTTON", P::kCopyId, "", 0, 0, 14, 14, kOwnerDrawn},
            {"BUTTON", P::kPicture1Id, "", 0, 0, 14, 14, kOwnerDrawn},
            {"BUTTON", P::kPicture2Id, "", 0, 0, 14, 14, kOwnerDrawn},
            {"BUTTON", P::kPicture3Id, "", 0, 0, 14, 14, kOwnerDrawn},
            {"BUTTON", P::kPicture4Id, "", 0, 0, 14, 14, kOwnerDrawn},
            {"BUTTON", P::kTurnLeftId, "", 0, 0, 14, 14, kOwnerDrawn},
            {"BUTTON", P::kTurnRightId, "", 0, 0, 14, 14, kOwnerDrawn},
            {"BUTTON", P::kFlipLeftRightId, "", 0, 0, 14, 14, kOwnerDrawn},
            {"BUTTON", P::kFlipTopBottomId, "", 0, 0, 14, 14, kOwnerDrawn},
            {"BUTTON", P::kResizeId, "", 0, 0, 60, 14, kOwnerDrawn},
            {"BUTTON", P::kEffect1Id, "", 0, 0, 60, 14, kOwnerDrawn},
            {"BUTTON", P::kEffect2Id, "", 0, 0, 60, 14, kOwnerDrawn},
            {"BUTTON", P::kLevelBId, "", 0, 0, 60, 14, kOwnerDrawn},
            {"BUTTON", P::kLevelAId, "", 0, 0, 60, 14, kOwnerDrawn},
            {"BUTTON", P::kEffect336Id, "", 0, 0, 60, 14, kOwnerDrawn},
            {"BUTTON", P::kEffect338Id, "", 0, 0, 60, 14, kOwnerDrawn},
            {"BUTTON", P::kAmountId, "", 0, 0, 60, 14, kOwnerDrawn},
            {"STATIC", P::kHomeLine1Id, "", 0, 0, 0, 0, kLine},
            {"STATIC", P::kHomeLine2Id, "", 0, 0, 0, 0, kLine},
            {"STATIC", P::kHomeLine3Id, "", 0, 0, 5, 60, kLine},
            // Crop tab.
            {"COMBOBOX", P::kCropSizeListId, "", 0, 0, 100, 200, WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST},
            {"BUTTON", P::kCropOptionId, "", 0, 0, 100, 12, kCheck},
            {"BUTTON", P::kCropColorId, "", 0, 0, 30, 14, kColour},
            {"BUTTON", P::kCropId, "", 0, 0, 70, 14, kOwnerDrawn},
            {"BUTTON", P::kSelectAllId, "", 0, 0, 70, 14, kOwnerDrawn},
            {"STATIC", P::kCropTextId, "", 0, 0, 100, 40, SS_LEFT | SS_NOPREFIX},
            // Objects tab.
            {"BUTTON", P::kNewTextId, "", 0, 0, 14, 14, kOwnerDrawn},
            {"BUTTON", P::kObject2Id, "", 0, 0, 14, 14, kOwnerDrawn},
            {"BUTTON", P::kObject3Id, "", 0, 0, 14, 14, kOwnerDrawn},
            {"BUTTON", P::kObject4Id, "", 0, 0, 14, 14, kOwnerDrawn},
            {"BUTTON", P::kObject5Id, "", 0, 0, 14, 14, kOwnerDrawn},
            {"BUTTON", P::kObject6Id, "", 0, 0, 14, 14, kOwnerDrawn},
            {"BUTTON", P::kMode6Id, "", 0, 0, 14, 14, kOwnerDrawn},
            {"BUTTON", P::kMode7Id, "", 0, 0, 14, 14, kOwnerDrawn},
            {"BUTTON", P::kMode5Id, "", 0, 0, 14, 14, kOwnerDrawn},
            {"BUTTON", P::kCount0Id, "", 0, 0, 14, 14, kOwnerDrawn},
            {"BUTTON", P::kCount1Id, "", 0, 0, 14, 14, kOwnerDrawn},
            {"BUTTON", P::kCount2Id, "", 0, 0, 14, 14, kOwnerDrawn},
            {"BUTTON", P::kCount3Id, "", 0, 0, 14, 14, kOwnerDrawn},
            {"BUTTON", P::kCount4Id, "", 0, 0, 14, 14, kOwnerDrawn},
            {"BUTTON", P::kCount0FlagId, "", 0, 0, 14, 14, kOwnerDrawn},
            {"BUTTON", P::kCount1FlagId, "", 0, 0, 14, 14, kOwnerDrawn},
            {"BUTTON", P::kCount2FlagId, "", 0, 0, 14, 14, kOwnerDrawn},
            {"BUTTON", P::kCount3FlagId, "", 0, 0, 14, 14, kOwnerDrawn},
            {"BUTTON", P::kCount4FlagId, "", 0, 0, 14, 14, kOwnerDrawn},
            {"BUTTON", P::kObjectColorId, "", 0, 0, 30, 14, kColour},
            {"BUTTON", P::kObjectDropperId, "", 0, 0, 14, 14, kOwnerDrawn},
            {"COMBOBOX", P::kLineStyleId, "", 0, 0, 70, 150, WS_TABSTOP | CImageCombo::kStyle},
            {"COMBOBOX", P::kPatternId, "", 0, 0, 70, 150, WS_TABSTOP | CImageCombo::kStyle},
            {"BUTTON", P::kSecondColorId, "", 0, 0, 30, 14, kColour},
            {"BUTTON", P::kSecondColorOnId, "", 0, 0, 40, 14, kCheck},
            {"STATIC", P::kOpacityTextId, "", 0, 0, 30, 10, kLabel},
            {"msctls_trackbar32", P::kOpacityId, "", 0, 0, 50, 10, kSlider},
            {"STATIC", P::kValue1TextId, "", 0, 0, 40, 10, kLabel},
            {"EDIT", P::kValue1Id, "", 0, 0, 30, 12, kNumberEdit},
            {"msctls_updown32", P::kValue1SpinId, "", 0, 0, 8, 12, kSpin},
            {"STATIC", P::kValue2TextId, "", 0, 0, 40, 10, kLabel},
            {"EDIT", P::kValue2Id, "", 0, 0, 30, 12, kNumberEdit},
            {"msctls_updown32", P::kValue2SpinId, "", 0, 0, 8, 12, kSpin},
            {"BUTTON", P::kDeleteId, "", 0, 0, 14, 14, kOwnerDrawn},
            {"BUTTON", P::kObjectCommand2Id, "", 0, 0, 14, 14, kOwnerDrawn},
            {"BUTTON", P::kObjectCommand3Id, "", 0, 0, 14, 14, kOwnerDrawn},
            {"BUTTON", P::kObjectCommand4Id, "", 0, 0, 14, 14, kOwnerDrawn},
            {"BUTTON", P::kObjectPropertiesId, "", 0, 0, 14, 14, kOwnerDrawn},
            {"BUTTON", P::kObjectWideId, "", 0, 0, 70, 14, kOwnerDrawn},
            {"STATIC", P::kObjectsLine1Id, "", 0, 0, 5, 60, kLine},
            {"STATIC", P::kObjectsLine2Id, "", 0, 0, 5, 60, kLine},
            {"STATIC", P::kObjectsLine3Id, "", 0, 0, 5, 60, kLine},
            // Drawing tab.
            {"STATIC", P::kDrawingLine1Id, "", 0, 0, 5, 60, kLine},
            {"STATIC", P::kDrawingLine2Id, "", 0, 0, 5, 60, kLine},
            {"BUTTON", P::kDrawTool0Id, "", 0, 0, 80, 14, kOwnerDrawn},
            {"BUTTON", P::kDrawTool1Id, "", 0, 0, 80, 14, kOwnerDrawn},
            {"BUTTON", P::kDrawTool3Id, "", 0, 0, 80, 14, kOwnerDrawn},
            {"BUTTON", P::kDrawTool2Id, "", 0, 0, 80, 14, kOwnerDrawn},
            {"BUTTON", P::kDrawStyle0Id, "", 0, 0, 14, 14, kOwnerDrawn},
            {"BUTTON", P::kDrawStyle1Id, "", 0, 0, 14, 14, kOwnerDrawn},
            {"BUTTON", P::kDrawStyle2Id, "", 0, 0, 14, 14, kOwnerDrawn},
            {"BUTTON", P::kDrawDropperId, "", 0, 0, 14, 14, kOwnerDrawn},
            {"BUTTON", P::kDrawColorId, "", 0, 0, 30, 14, kColour},
            {"BUTTON", P::kShapeNoKindId, "", 0, 0, 80, 14, kOwnerDrawn},
            {"BUTTON", P::kFillId, "", 0, 0, 80, 14, kOwnerDrawn},
            {"BUTTON", P::kShapeMenuId, "", 0, 0, 80, 14, kOwnerDrawn},
            {"STATIC", P::kToolNameId, "", 0, 0, 60, 40, SS_LEFT | SS_NOPREFIX},
            {"BUTTON", P::kDrawCommandBId, "", 0, 0, 10, 10, kOwnerDrawn},
        },
};

// Returns the translation as a string of its own, so callers can join it with other text, as the
// message in LoadFile does.
std::string Text(const std::string& key) {
    return CTranslationTable::GetInstance(true)->GetText(key);
}

}  // namespace

// Replaces both functions at once; a member left empty in the argument is empty afterwards, even
// if it was set before.
void SetEditorShellFunctions(EditorShellFunctions functions) {
    shellFunctions = std::move(functions);
}

// The reference is to the stored value, so a later set shows through it. Test a member before
// calling it, as CanClose does: calling an empty std::function throws.
const EditorShellFunctions& GetEditorShellFunctions() {
    return shellFunctions;
}

// The view object is made before any window exists, and `view` is a reference to it for the life
// of the page. This relies on viewObject being declared ahead of view in the class, as members are
// built in that order. A `makeView` that is given must return an object, because the reference is
// bound to what it points to.
CEditorPage::CEditorPage(CWnd* parent, std::function<std::unique_ptr<CImageView>()> makeView)
    : CDialog(kEditorTemplate, parent),
      viewObject(makeView ? makeView() : std::make_unique<CImageView>()),
      view(*viewObject) {
    // The template names this class for its first control, so it has to be registered before the
    // dialog is created or the creation fails. The test lets a second page be constructed without
    // registering it again. CS_DBLCLKS is needed for the picture to receive double-click messages.
    if (!IsWindowClassRegistered(kViewClassName))
        RegisterWindowClass(kViewClassName, nullptr, CS_DBLCLKS);
    CPhotoBrowserPanel::RegisterBitmaps();
    RegisterEditorBitmaps();
}

// The window is destroyed here, while the control members still exist and calls still reach this
// class's overrides. Left to the base destructor, the messages of destruction would arrive after
// the members are gone.
CEditorPage::~CEditorPage() {
    if (GetSafeHwnd())
        DestroyWindow();
}

// Ties the controls the template created to the page's members. A new control needs three things
// that agree: an id in the header, a template row and a line here; without the line its member has
// no window to work on.
void CEditorPage::DoDataExchange(CDataExchange* dx) {
    // The template creates a window of class kViewClassName, and this attaches it to the object
    // `makeView` returned, so a substitute view receives the real window and its messages.
    DDX_Control(dx, kViewId, view);
    DDX_Control(dx, kToolTabsId, toolTabs);
    DDX_Control(dx, kBackdropId, backdrop);
    DDX_Control(dx, kImageSizeId, imageSizeText);
    DDX_Control(dx, kSourceSizeId, sourceSizeText);
    DDX_Control(dx, kFileNameId, fileNameText);
    DDX_Control(dx, kFileSizeId, fileSizeText);
    DDX_Control(dx, kPointerId, pointerText);
    DDX_Control(dx, kSelectionSizeId, selectionSizeText);
    DDX_Control(dx, kZoomTextId, zoomText);
    DDX_Control(dx, kBackgroundId, backgroundButton);
    DDX_Control(dx, kFullScreenId, fullScreenButton);
    DDX_Control(dx, kImageInfoId, imageInfoButton);
    DDX_Control(dx, kZoomActualId, zoomActualButton);
    DDX_Control(dx, kZoomFitId, zoomFitButton);
    DDX_Control(dx, kZoomInId, zoomInButton);
    DDX_Control(dx, kZoomOutId, zoomOutButton);
    DDX_Control(dx, kUndoId, undoButton);
    DDX_Control(dx, kRedoId, redoButton);
    DDX_Control(dx, kUndoAllId, undoAllButton);
    DDX_Control(dx, kSaveId, saveButton);
    DDX_Control(dx, kDocumentMenuId, documentMenuButton);
    DDX_Control(dx, kProgressId, progressBar);
    DDX_Control(dx, kFrameListId, frameList);
    DDX_Control(dx, kFavouriteFramesId, favouriteFramesButton);
    DDX_Control(dx, kFrameAreaId, frameAreaButton);
    DDX_Control(dx, kFrameSizeId, frameSizeSlider);
    DDX_Control(dx, kFrameSizeTextId, frameSizeText);
    DDX_Control(dx, kHomeButton1Id, homeButton1);
    DDX_Control(dx, kHomeButton2Id, homeButton2);
    DDX_Control(dx, kHomeButton3Id, homeButton3);
    DDX_Control(dx, kCopyId, copyButton);
    DDX_Control(dx, kPicture1Id, picture1Button);
    DDX_Control(dx, kPicture2Id, picture2Button);
    DDX_Control(dx, kPicture3Id, picture3Button);
    DDX_Control(dx, kPicture4Id, picture4Button);
    DDX_Control(dx, kTurnLeftId, turnLeftButton);
    DDX_Control(dx, kTurnRightId, turnRightButton);
    DDX_Control(dx, kFlipLeftRightId, flipLeftRightButton);
    DDX_Control(dx, kFlipTopBottomId, flipTopBottomButton);
    DDX_Control(dx, kResizeId, resizeButton);
    DDX_Control(dx, kEffect1Id, effect1Button);
    DDX_Control(dx, kEffect2Id, effect2Button);
    DDX_Control(dx, kLevelBId, levelBButton);
    DDX_Control(dx, kLevelAId, levelAButton);
    DDX_Control(dx, kEffect336Id, effect336Button);
    DDX_Control(dx, kEffect338Id, effect338Button);
    DDX_Control(dx, kAmountId, amountButton);
    DDX_Control(dx, kHomeLine1Id, homeLine1);
    DDX_Control(dx, kHomeLine2Id, homeLine2);
    DDX_Control(dx, kHomeLine3Id, homeLine3);
    DDX_Control(dx, kCropSizeListId, cropSizeList);
    DDX_Control(dx, kCropOptionId, cropOptionCheck);
    DDX_Control(dx, kCropColorId, cropColorButton);
    DDX_Control(dx, kCropId, cropButton);
    DDX_Control(dx, kSelectAllId, selectAllButton);
    DDX_Control(dx, kCropTextId, cropText);
    DDX_Control(dx, kNewTextId, newTextButton);
    DDX_Control(dx, kObject2Id, object2Button);
    DDX_Control(dx, kObject3Id, object3Button);
    DDX_Control(dx, kObject4Id, object4Button);
    DDX_Control(dx, kObject5Id, object5Button);
    DDX_Control(dx, kObject6Id, object6Button);
    DDX_Control(dx, kMode6Id, mode6Button);
    DDX_Control(dx, kMode7Id, mode7Button);
    DDX_Control(dx, kMode5Id, mode5Button);
    // The index is the count kind, 0 to 4, and the same index in countFlagButtons is the other
    // variant of that kind. The ids do not run in sequence (1171, 1198, 1182 and so on), so an
    // index cannot be had by subtracting the first id.
    DDX_Control(dx, kCount0Id, countButtons[0]);
    DDX_Control(dx, kCount1Id, countButtons[1]);
    DDX_Control(dx, kCount2Id, countButtons[2]);
    DDX_Control(dx, kCount3Id, countButtons[3]);
    DDX_Control(dx, kCount4Id, countButtons[4]);
    DDX_Control(dx, kCount0FlagId, countFlagButtons[0]);
    DDX_Control(dx, kCount1FlagId, countFlagButtons[1]);
    DDX_Control(dx, kCount2FlagId, countFlagButtons[2]);
    DDX_Control(dx, kCount3FlagId, countFlagButtons[3]);
    DDX_Control(dx, kCount4FlagId, countFlagButtons[4]);
    DDX_Control(dx, kObjectColorId, objectColorButton);
    DDX_Control(dx, kObjectDropperId, objectDropperButton);
    DDX_Control(dx, kLineStyleId, lineStyleList);
    DDX_Control(dx, kPatternId, patternList);
    DDX_Control(dx, kSecondColorId, secondColorButton);
    DDX_Control(dx, kSecondColorOnId, secondColorOnCheck);
    DDX_Control(dx, kOpacityTextId, opacityText);
    DDX_Control(dx, kOpacityId, opacitySlider);
    DDX_Control(dx, kValue1TextId, value1Text);
    DDX_Control(dx, kValue1Id, value1Edit);
    DDX_Control(dx, kValue1SpinId, value1Spin);
    DDX_Control(dx, kValue2TextId, value2Text);
    DDX_Control(dx, kValue2Id, value2Edit);
    DDX_Control(dx, kValue2SpinId, value2Spin);
    DDX_Control(dx, kDeleteId, deleteButton);
    DDX_Control(dx, kObjectCommand2Id, objectCommand2Button);
    DDX_Control(dx, kObjectCommand3Id, objectCommand3Button);
    DDX_Control(dx, kObjectCommand4Id, objectCommand4Button);
    DDX_Control(dx, kObjectPropertiesId, objectPropertiesButton);
    DDX_Control(dx, kObjectWideId, objectWideButton);
    DDX_Control(dx, kObjectsLine1Id, objectsLine1);
    DDX_Control(dx, kObjectsLine2Id, objectsLine2);
    DDX_Control(dx, kObjectsLine3Id, objectsLine3);
    DDX_Control(dx, kDrawingLine1Id, drawingLine1);
    DDX_Control(dx, kDrawingLine2Id, drawingLine2);
    DDX_Control(dx, kDrawTool0Id, drawTool0Button);
    DDX_Control(dx, kDrawTool1Id, drawTool1Button);
    // Tool 3 stands before tool 2 here as it does in the template; the pairing goes by id, so the
    // order of these lines carries no meaning.
    DDX_Control(dx, kDrawTool3Id, drawTool3Button);
    DDX_Control(dx, kDrawTool2Id, drawTool2Button);
    // Indexed by drawing style, 0 to 2.
    DDX_Control(dx, kDrawStyle0Id, drawStyleButtons[0]);
    DDX_Control(dx, kDrawStyle1Id, drawStyleButtons[1]);
    DDX_Control(dx, kDrawStyle2Id, drawStyleButtons[2]);
    DDX_Control(dx, kDrawDropperId, drawDropperButton);
    DDX_Control(dx, kDrawColorId, drawColorButton);
    DDX_Control(dx, kShapeNoKindId, shapeNoKindButton);
    DDX_Control(dx, kFillId, fillButton);
    DDX_Control(dx, kShapeMenuId, shapeMenuButton);
    DDX_Control(dx, kToolNameId, toolNameText);
    DDX_Control(dx, kDrawCommandBId, drawCommandBButton);
}

// The base call comes first because InitPage works on the bound control members. The page is
// registered as the document sink, through which pictures and files from elsewhere reach OpenImage
// and OpenFile.
BOOL CEditorPage::OnInitDialog() {
    CDialog::OnInitDialog();
    SetEditorDocumentSink(this);
    InitPage();
    return TRUE;
}

// Sets the page up in stages: the child windows, the tabs, what the view needs for its work, the
// button groups and stored tool values, then the listeners, and last the first layout and refresh.
// Later stages rely on the earlier ones, so keep the order when adding to it.
void CEditorPage::InitPage() {
    CAppSettings* settings = CAppSettings::GetInstance(true);

    // Name, listener and layout are given before Create, so they are already in place when the
    // panel's window comes up. The listener brings the panel's events to OnEvent.
    sidePanel.pageName = EditorPageName;
    sidePanel.listener = this;
    sidePanel.openFolderByEvent = true;
    sidePanel.SetLayout(settings->EditorPanelWidth, settings->EditorPanelTreeHeight,
                        settings->EditorPanelShown);
    sidePanel.Create(IDD_PHOTO_BROWSER_PANEL, this);
    sidePanel.ShowWindow(SW_SHOW);
    // Puts the panel behind its sibling controls, which also makes it last in the tab order. The
    // flags leave its place and size alone; LayoutControls sees to those.
    sidePanel.SetWindowPos(HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);

    // The bar is created once and kept hidden; it belongs to the info mode, which has no tab of
    // its own.
    infoBar.Create(IDD_EDITOR_INFO_BAR, this);
    infoBar.ShowWindow(SW_HIDE);
    infoBar.listener = this;

    // The order must match ToolTab: home 0, objects 1, crop 2, drawing 3. OnColorPicked compares
    // the selected tab's index with those values. The crop caption uses the text of the view's
    // crop event as its translation key.
    static const char* const kTabKeys[] = {"Editor.Tab.home", "Editor.Tab.objects", ViewEvents::kCrop,
                                           "Editor.Tab.drawing"};
    // InfoMode, value 4, gets no tab, so the loop stops at 4.
    for (int i = 0; i < 4; ++i)
        toolTabs.InsertItem(i, Text(kTabKeys[i]).c_str());

    // The view is given its codec during set-up, ahead of any document this page opens in it.
    view.SetCodec(CreateImageCodec());
    // The setting is in megabytes and the budget in bytes. The cast comes before the
    // multiplication because 2048 * 1024 * 1024 is 2147483648, one more than a 32-bit int can
    // hold.
    view.SetUndoBudget(static_cast<std::int64_t>(settings->EditorUndoMemory) * 1024 * 1024);
    // ---- Background textures: the stored -1 stands for the reference texture.
    view.SetBackgroundTiles(CBackgroundMenu::TextureTiles());
    view.SetBackground(CBackgroundMenu::IndexFromSetting(settings->EditorBackground));
    // ---- Object defaults
    PassObjectDefaults();
    // ---- Frames: the catalogue draws the view's frame.
    view.SetFrameRenderer(&GetViewFrameRenderer());

    progressBar.SetRange(0, 100);
    // The groups, buttons and stored values are prepared before the listeners below are attached
    // and before the first SelectToolPanel and Refresh, which work on the prepared controls.
    BuildToolGroups();
    SetUpButtons();
    LoadToolValues();

    // Attached only now, so the view calls above cannot reach Refresh or OnEvent while the page is
    // half built. From here on a change in the view refreshes the page through OnViewChanged.
    view.SetChangeListener(this);
    view.SetStatusListener(this);
    view.SetEventListener(this);
    view.SetProgressTarget(this);

    // The template's rectangles are placeholders, so the controls have to be placed before the
    // first refresh shows them.
    LayoutControls();
    SelectToolPanel(-1);
    Refresh();
    // The view takes the focus so its keys work at once, without a click on the picture.
    view.SetFocus();
}

// ---- ITabPage ---------------------------------------------------------------------------------------

void CEditorPage::AddFiles(CWnd*, const std::vector<std::string>& files) {
    // A call that arrives while the panel is opening a file is dropped; otherwise it could start a
    // second load in the middle of the first. See the thumbnail branch of OnPanelEvent.
    if (files.empty() || openingFromPanel)
        return;
    // The editor holds one document, so the first file is opened and the rest of the list is
    // ignored. An empty first name opens nothing, even if others follow.
    if (!files.front().empty())
        OpenFileAfterSaveCheck(files.front());
}

void CEditorPage::GetName(std::string& out) {
    out = EditorPageName;
}

// The frame list is filled here and not in InitPage, so it is renewed at each activation. Refresh
// comes last to bring the controls into line with the refilled list.
void CEditorPage::OnActivate() {
    if (IsImageInfoShown())
        imageInfoWindow.ShowWindow(SW_SHOW);
    FillFrameList();
    sidePanel.InitFolderTree();
    Refresh();
}

// The info window is a window of its own and would stay on screen over another page. It is hidden
// rather than destroyed, so OnActivate can show the same one again.
void CEditorPage::OnDeactivate() {
    if (IsImageInfoShown())
        imageInfoWindow.ShowWindow(SW_HIDE);
}

bool CEditorPage::CanClose() {
    // An unmodified picture closes without a question and without bringing this page to the front.
    if (!view.IsModified())
        return true;
    // The page is selected before the question, so the user sees the picture being asked about.
    if (shellFunctions.selectPage)
        shellFunctions.selectPage(GetParent(), EditorPageName);
    // False here means the editor does not go on afterwards, so the save leaves the side panel's
    // thumbnail alone.
    return AskSaveChanges(false);
}

// ---- IDocumentSink ----------------------------------------------------------------------------------

void CEditorPage::SelectPageInMainWindow() {
    if (shellFunctions.selectPage)
        shellFunctions.selectPage(GetParent(), EditorPageName);
}

// Each path returns true, also when the image is unusable or the user cancels the save question;
// callers cannot read from the result whether the picture was opened.
bool CEditorPage::OpenImage(CImageBuffer* image, const std::string& name) {
    SelectPageInMainWindow();
    // With no usable image the call still has an effect: the editor page has been brought to the
    // front.
    if (!image || !image->IsValid())
        return true;
    OpenImageAfterSaveCheck(image);
    // An image that is still valid was not taken over by the view. That is so after a cancelled
    // save question, when LoadImage never ran; the old document is then still open and must not be
    // given the new name.
    if (image->IsValid())
        return true;
    // LoadImage opens with an empty path, so there is normally none yet. A path that is present is
    // kept rather than overwritten.
    if (name.empty() || !view.documentPath.empty())
        return true;
    // A name with a folder is used as it stands. A bare name is placed in the folder the side
    // panel shows: "a.jpg" with the panel at C:\Photos becomes C:\Photos\a.jpg.
    if (!GetFolderPart(name).empty()) {
        view.documentPath = name;
    } else {
        std::string folder;
        sidePanel.GetCurrentFolder(folder);
        view.documentPath = JoinPath(folder, name);
    }
    // The name was given, not loaded: saving in place must ask for a file first.
    view.canSaveInPlace = false;
    // Its text objects' file tags follow the name.
    view.SetObjectMetadata(view.documentPath, nullptr);
    Refresh();
    return true;
}

// Returns true even if the user cancels or the file cannot be read; the user learns of a failed
// load from LoadFile's message.
bool CEditorPage::OpenFile(const std::string& path) {
    SelectPageInMainWindow();
    OpenFileAfterSaveCheck(path);
    return true;
}

bool CEditorPage::HasImage() {
    return view.HasImage();
}

bool CEditorPage::RenderImage(CImageBuffer& out) {
    // Without a picture `out` is left untouched, so a caller has to check the result before using
    // it.
    if (!view.HasImage())
        return false;
    return view.RenderToImage(out, 0, -1);
}

// ---- Loading ----------------------------------------------------------------------------------------

void CEditorPage::LoadDocument(const std::string& path, CImageBuffer* image, int width, int height,
                               COLORREF colour) {
    {
        // The inner block ends the wait cursor once the document is open, before the controls are
        // refreshed and before a caller shows its message box.
        CWaitCursor wait;
        // Empties the view first. The loaders then tell failure by HasImage, which must speak of
        // the new document: with the old picture still in place, a failed open could pass for a
        // success.
        view.OpenDocument("", 0, 0, nullptr, 0, 0, RGB(255, 255, 255));
        // One call serves three kinds of document: a file by its path, a picture in memory with an
        // empty path, and a blank picture from a size and a colour. The arguments of the other
        // kinds are passed as empty or 0.
        view.OpenDocument(path, 0, 0, image, width, height, colour);
        // An open info window would otherwise go on showing the previous file's details.
        if (IsImageInfoShown())
            imageInfoWindow.ShowFileInfo(view.documentPath);
    }
    SelectToolPanel(-1);
    Refresh();
}

void CEditorPage::LoadFile(const std::string& path) {
    // A file that is already open is not loaded again, which would throw away its history. The
    // comparison is exact, so the same file spelled in another letter case counts as a different
    // one and is loaded.
    if (path != view.documentPath)
        LoadDocument(path, nullptr, 0, 0, RGB(255, 255, 255));
    // Tested even when the load was skipped, so asking for the same path while no picture is open
    // still gives the message.
    if (!view.HasImage())
        AfxMessageBox(Text("Editor.CannotOpen") + Text("Editor.Separator") + "\n" + GetFileNamePart(path),
                      MB_OK | MB_ICONWARNING);
}

void CEditorPage::LoadImage(CImageBuffer* image) {
    // The size stays 0 because it comes from the image, and the empty path leaves the document
    // without a file until a name is given, as OpenImage does afterwards.
    LoadDocument("", image, 0, 0, RGB(255, 255, 255));
    if (!view.HasImage())
        AfxMessageBox(Text("Editor.CannotOpenPicture"), MB_OK | MB_ICONWARNING);
}

void CEditorPage::NewBlankImage(int width, int height, COLORREF colour) {
    // No path and no image: the size and the colour alone describe the document.
    LoadDocument("", nullptr, width, height, colour);
    if (!view.HasImage())
        AfxMessageBox(Text("Editor.CannotCreatePicture"), MB_OK | MB_ICONWARNING);
}

bool CEditorPage::OpenFileAfterSaveCheck(const std::string& path) {
    // False means the current document stays, after Cancel or a save that did not write. A true
    // result says only that the load was attempted; LoadFile reports its own failure to the user.
    if (!AskSaveChanges(true))
        return false;
    LoadFile(path);
    return true;
}

// When the question is cancelled the image is not touched, and OpenImage relies on that to
// recognise the case.
void CEditorPage::OpenImageAfterSaveCheck(CImageBuffer* image) {
    if (AskSaveChanges(true))
        LoadImage(image);
}

void CEditorPage::NewImageAfterSaveCheck(int width, int height, COLORREF colour) {
    if (AskSaveChanges(true))
        NewBlankImage(width, height, colour);
}

void CEditorPage::PasteAsNewImage() {
    // The clipboard is read before the save question, so a clipboard without a picture asks
    // nothing. The buffer ends with this function, so the picture must be handed over during the
    // call.
    CImageBuffer pasted;
    if (pasted.PasteFromClipboard(this))
        OpenImageAfterSaveCheck(&pasted);
}

// ---- Events -----------------------------------------------------------------------------------------

void CEditorPage::OnEvent(CWnd* sender, const std::string& eventName, const std::string& argument) {
    // Events are told apart by the sender's address first and by name second, so panel and view
    // may use equal event names without being confused. A sender other than these three is
    // ignored.
    if (sender == &sidePanel) {
        OnPanelEvent(eventName);
    } else if (sender == &view) {
        OnViewEvent(eventName, argument);
    } else if (sender == &infoBar) {
        // The bar's button leaves the info mode for the tool panels; any other event of the bar
        // just refreshes the page and returns the focus to the picture.
        if (eventName == CEditorInfoBar::kButtonEvent)
            SelectToolPanel(-1);
        EndCommand();
    }
}

void CEditorPage::StorePanelLayout() {
    CAppSettings* settings = CAppSettings::GetInstance(true);
    // GetLayout fills the settings fields directly. They are the same three that InitPage hands to
    // SetLayout, so the panel comes back as it was left.
    sidePanel.GetLayout(settings->EditorPanelWidth, settings->EditorPanelTreeHeight,
                        settings->EditorPanelShown);
}

void CEditorPage::OnPanelEvent(const std::string& eventName) {
    if (eventName == CPhotoBrowserPanel::kPanelCollapsed || eventName == CPhotoBrowserPanel::kPanelExpanded ||
        eventName == CSplitterBar::kMovedEvent) {
        // These events change the panel's width, and with it the place of the page's other
        // controls. The page is hidden while they move, so the user does not see them jump one by
        // one; the new layout is stored once it is applied.
        ShowWindow(SW_HIDE);
        LayoutControls();
        Refresh();
        ShowWindow(SW_SHOW);
        StorePanelLayout();
    } else if (eventName == CPhotoBrowserPanel::kTreeHeightChanged) {
        // The tree's height is divided within the panel, so the page needs no new layout here and
        // just keeps the value.
        StorePanelLayout();
    } else if (eventName == CThumbnailView::kOpenRequested ||
               eventName == CThumbnailView::kSelectionChanged ||
               eventName == CThumbnailView::kItemDoubleClicked) {
        std::string file;
        sidePanel.GetSelectedFile(file);
        // Selecting, opening and double-clicking a thumbnail all lead here, so one action may
        // arrive more than once. The repeat ends at this comparison, as the file is by then the
        // open document.
        if (file.empty() || file == view.documentPath)
            return;
        // The save question runs a message loop, in which other calls can reach the page. The flag
        // makes AddFiles ignore them until the load is over. It is cleared whether the user goes
        // on or cancels; a return added between the two lines would leave AddFiles blocked for
        // good.
        openingFromPanel = true;
        if (AskSaveChanges(true))
            LoadFile(file);
        openingFromPanel = false;
    } else if (eventName == CPhotoBrowserPanel::kOpenFolderRequested) {
        OnOpenFolderRequest();
    }
}

void CEditorPage::OnOpenFolderRequest() {
    std::string panelFolder;
    sidePanel.GetCurrentFolder(panelFolder);
    const std::string pictureFolder = GetFolderPart(view.documentPath);
    // The menu appears only if there is a real choice: a picture with a path whose folder is not
    // the one in the panel. With C:\Trips\a.jpg open and the panel at C:\Home both folders are
    // offered; with the panel at C:\Trips its folder opens at once.
    if (!view.HasImage() || view.documentPath.empty() || IsSamePath(pictureFolder, panelFolder)) {
        sidePanel.OpenFolderInShell();
        return;
    }
    CPopupMenuBuilder menu;
    menu.AddItem(1, Text("Editor.OpenPanelFolder"));
    menu.AddItem(2, Text("Editor.OpenPictureFolder"));
    // The result is the id given to AddItem. Anything but 1 or 2, as when the menu is dismissed,
    // opens nothing.
    const int chosen = menu.TrackBeside(&sidePanel.buttons[0], this, true);
    if (chosen == 1)
        sidePanel.OpenFolderInShell();
    else if (chosen == 2)
        ShellOpenItem(pictureFolder);
}

void CEditorPage::OnViewEvent(const std::string& eventName, const std::string& argument) {
    // The names are compared in turn and an unknown one is ignored. Branches that change the view
    // here finish with EndCommand; the others leave that to the handler they call.
    if (eventName == ViewEvents::kDeleteObject) {
        OnDeleteObject();
    } else if (eventName == ViewEvents::kObjectCommand3) {
        OnObjectCommand3();
    } else if (eventName == ViewEvents::kObjectCommand4) {
        OnObjectCommand4();
    } else if (eventName.rfind(ViewEvents::kZoom, 0) == 0) {
        // The test above takes every name that begins with kZoom, since rfind from position 0 can
        // match nowhere else. An event whose name starts that way must therefore be tested for
        // earlier in the chain.
        std::vector<std::string> fields;
        SplitTokens(argument, fields, ViewEvents::kFieldSeparator);
        // The second field is the zoom factor: 1.5 is shown as 150 percent, by kZoomScale. With
        // any other number of fields the zoom stays as it is, but the page is still refreshed.
        if (fields.size() == 2)
            view.SetZoom(static_cast<float>(StringToDouble(fields[1])));
        EndCommand();
    } else if (eventName == ViewEvents::kViewState) {
        // The event's argument goes back to the view, which restores its state from it; the page
        // just follows with a refresh.
        view.ApplyViewEvent(argument);
        EndCommand();
    } else if (eventName == ViewEvents::kCrop) {
        OnCrop();
    } else if (eventName == ViewEvents::kPickPoint) {
        // A click on the picture counts as a pick only in the info mode; with a tool tab showing,
        // the event is dropped.
        if (infoModeActive)
            OnPickPoint();
    } else if (eventName == ViewEvents::kRefresh) {
        // Refreshes without EndCommand, so the focus stays where it is.
        Refresh();
    } else if (eventName == ViewEvents::kColorPicked) {
        OnColorPicked(argument);
    // ---- Object properties
    } else if (eventName == ViewEvents::kObjectProperties) {
        OnObjectProperties();
    }
}

void CEditorPage::OnColorPicked(const std::string& argument) {
    std::vector<std::string> fields;
    SplitTokens(argument, fields, ViewEvents::kFieldSeparator);
    // Four fields are expected: one that is not used here, then red, green and blue. Anything else
    // changes nothing.
    if (fields.size() != 4)
        return;
    // Keeps the low byte, so each part is within 0 to 255 whatever the text held: 300 becomes 44
    // and -1 becomes 255.
    const int r = StringToInt(fields[1]) & 0xFF;
    const int g = StringToInt(fields[2]) & 0xFF;
    const int b = StringToInt(fields[3]) & 0xFF;
    const COLORREF colour = RGB(r, g, b);
    CAppSettings* settings = CAppSettings::GetInstance(true);
    // The selected tab decides which tool gets the colour. On the home and crop tabs, or with no
    // tab selected, it is dropped.
    const int tab = toolTabs.GetCurSel();
    if (tab == ObjectsTab) {
        // The button, the view and the stored setting are changed together; leaving one out would
        // let the button show another colour than the one drawn with or remembered.
        objectColorButton.SetColor(colour);
        view.SetObjectColor(colour);
        settings->EditorToolColor3 = colour;
    } else if (tab == DrawingTab) {
        drawColorButton.SetColor(colour);
        settings->EditorToolColor2 = colour;
        // The drawing colour is 0xAARRGGBB with full opacity, while a COLORREF is 0x00BBGGRR, so
        // it is put together anew. For red 255, green 128, blue 0 the COLORREF is 0x000080FF and
        // the value passed here is 0xFFFF8000.
        view.SetDrawColor(0xFF000000u | (static_cast<std::uint32_t>(r) << 16) |
                          (static_cast<std::uint32_t>(g) << 8) | static_cast<std::uint32_t>(b));
    }
}

// The common end of a command: the controls are brought into line first, then the focus leaves the
// button or list that was used, so the picture's keys work again.
void CEditorPage::EndCommand() {
    Refresh();
    view.SetFocus();
}
