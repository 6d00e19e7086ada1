// CEditorPage: the photo editor tab. The picture view over a row of status texts and zoom buttons, four tool
// tabs below it with their groups of controls, the undo and save column at the right and the side panel of
// photos at the left. The picture, its objects, tools and history live in the view (CImageView); the page
// turns buttons, keys and the view's events into view calls and brings its controls into line afterwards.
//
// The page's files: EditorPage.cpp (template, set-up, pages and sinks, loading, events), EditorLayout.cpp
// (placement, enabling, texts, progress), EditorSave.cpp (saving), EditorTools.cpp (tool tabs, button
// set-up), EditorCommands.cpp (commands, keys and the handler table), EditorDocumentMenu.cpp (the document
// and zoom menus, a new picture, pictures added as objects), EditorPick.cpp (the colour pick),
// EditorToolValues.cpp (the remembered tool values, count menus), EditorCropSizes.cpp (the crop-size list),
// EditorViewCommands.cpp (more commands without a dialog) and BackgroundMenu.{h,cpp}.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "controls/DocumentSinks.h"
#include "controls/EventListener.h"
#include "controls/ImageCombo.h"
#include "controls/ImageInfoDlg.h"
#include "controls/MenuButton.h"
#include "controls/PhotoBrowserPanel.h"
#include "controls/SeparatorStatic.h"
#include "controls/SkinButton.h"
#include "controls/TabPage.h"
#include "controls/ToolTipButton.h"
#include "editor/EditorInfoBar.h"
#include "effects/JobProgressDlg.h"
#include "effects/JobRunner.h"
#include "imageview/ImageView.h"
#include "platform/window/ControlsCombo.h"
#include "platform/window/ControlsRange.h"
#include "platform/window/ControlsTab.h"
#include "platform/window/Dialog.h"
#include "services/ColorButton.h"

inline constexpr UINT IDD_EDITOR = 291;

// What the page needs of the program around it: selecting a page of the main window by name, and the
// full-screen viewer for one picture. The shell sets them when it makes the page; unset, a page stays as it
// is and nothing is shown full screen.
struct EditorShellFunctions {
    std::function<void(CWnd* mainWindow, const std::string& pageName)> selectPage;
    std::function<void(const CImageBuffer& picture)> showFullScreen;
};
void SetEditorShellFunctions(EditorShellFunctions functions);
const EditorShellFunctions& GetEditorShellFunctions();

class CEditorPage : public CDialog,
                    public ITabPage,
                    public IViewStatusListener,
                    public IViewChangeListener,
                    public IEventListener,
                    public IDocumentSink {
public:
    // The view's window class (a custom control of the template).
    static constexpr char kViewClassName[] = "OrvenlyImageView";

    enum : int {
        kViewId = 1001,
        kToolTabsId = 1015,
        kBackdropId = 1297,
        kImageSizeId = 1461,
        kSourceSizeId = 1462,
        kFileNameId = 2071,
        kFileSizeId = 2075,
        kPointerId = 1470,
        kSelectionSizeId = 2073,
        kZoomTextId = 2066,
        kBackgroundId = 1127,
        kFullScreenId = 1701,
        kImageInfoId = 1700,
        kZoomActualId = 1114,
        kZoomFitId = 1116,
        kZoomInId = 1185,
        kZoomOutId = 1188,
        kUndoId = 1027,
        kRedoId = 1028,
        kUndoAllId = 1030,
        kSaveId = 1313,
        kDocumentMenuId = 1703,
        kProgressId = 1674,
        kFrameListId = 1002,
        kFavouriteFramesId = 1849,
        kFrameAreaId = 1065,
        kFrameSizeId = 1296,
        kFrameSizeTextId = 1018,
        kHomeButton1Id = 1505,
        kHomeButton2Id = 1510,
        kHomeButton3Id = 1513,
        kCopyId = 1013,
        kPicture1Id = 1011,
        kPicture2Id = 1145,
        kPicture3Id = 1010,
        kPicture4Id = 1049,
        kTurnLeftId = 1006,
        kTurnRightId = 1007,
        kFlipLeftRightId = 1008,
        kFlipTopBottomId = 1009,
        kResizeId = 1066,
        kEffect1Id = 1044,
        kEffect2Id = 1034,
        kLevelBId = 1208,
        kLevelAId = 1166,
        kEffect336Id = 1035,
        kEffect338Id = 1230,
        kAmountId = 1032,
        kHomeLine1Id = 1351,
        kHomeLine2Id = 1354,
        kHomeLine3Id = 1357,
        kCropSizeListId = 1019,
        kCropOptionId = 1626,
        kCropColorId = 1113,
        kCropId = 1062,
        kSelectAllId = 1063,
        kCropTextId = 1064,
        kNewTextId = 1074,
        kObject2Id = 1075,
        kObject3Id = 1257,
        kObject4Id = 1077,
        kObject5Id = 1086,
        kObject6Id = 1281,
        kMode6Id = 1109,
        kMode7Id = 1204,
        kMode5Id = 1120,
        kCount0Id = 1171,
        kCount1Id = 1198,
        kCount2Id = 1182,
        kCount3Id = 1200,
        kCount4Id = 1202,
        kCount0FlagId = 2053,
        kCount1FlagId = 2055,
        kCount2FlagId = 2054,
        kCount3FlagId = 2056,
        kCount4FlagId = 2057,
        kObjectColorId = 1111,
        kObjectDropperId = 2050,
        kLineStyleId = 1022,
        kPatternId = 1023,
        kSecondColorId = 1217,
        kSecondColorOnId = 1613,
        kOpacityTextId = 1293,
        kOpacityId = 1294,
        kValue1TextId = 1295,
        kValue1Id = 1850,
        kValue1SpinId = 1851,
        kValue2TextId = 1303,
        kValue2Id = 1852,
        kValue2SpinId = 1853,
        kDeleteId = 1078,
        kObjectCommand2Id = 1088,
        kObjectCommand3Id = 1079,
        kObjectCommand4Id = 1080,
        kObjectPropertiesId = 1082,
        kObjectWideId = 1102,
        kObjectsLine1Id = 1287,
        kObjectsLine2Id = 1290,
        kObjectsLine3Id = 1301,
        kDrawingLine1Id = 2048,
        kDrawingLine2Id = 1302,
        kDrawTool0Id = 1117,
        kDrawTool1Id = 1106,
        kDrawTool3Id = 1108,
        kDrawTool2Id = 1128,
        kDrawStyle0Id = 2045,
        kDrawStyle1Id = 2046,
        kDrawStyle2Id = 2047,
        kDrawDropperId = 2051,
        kDrawColorId = 2044,
        kShapeNoKindId = 2043,
        kFillId = 1131,
        kShapeMenuId = 2052,
        kToolNameId = 1051,
        kDrawCommandBId = 2049,
    };
    // The tool tabs, and the tab-less mode that shows the info bar.
    enum ToolTab { HomeTab = 0, ObjectsTab = 1, CropTab = 2, DrawingTab = 3, InfoMode = 4 };
    // The zoom percentage shown is the view's factor times this.
    static constexpr double kZoomScale = 100.0;

    // `makeView` gives the view object (tests pass a recording one); null makes a plain CImageView.
    explicit CEditorPage(CWnd* parent = nullptr, std::function<std::unique_ptr<CImageView>()> makeView = {});
    ~CEditorPage() override;

    // ITabPage
    void AddFiles(CWnd* sender, const std::vector<std::string>& files) override;
    void GetName(std::string& out) override;
    CWnd* GetWindow() override { return this; }
    void OnActivate() override;
    void OnDeactivate() override;
    bool CanClose() override;
    // Waits for a background job to end.
    void OnExit() override;

    // IViewStatusListener, IViewChangeListener
    void OnViewStatus() override { UpdateStatusTexts(); }
    void OnViewChanged() override { Refresh(); }

    // IEventListener
    void OnEvent(CWnd* sender, const std::string& eventName, const std::string& argument) override;

    // IDocumentSink
    bool OpenImage(CImageBuffer* image, const std::string& name) override;
    bool OpenFile(const std::string& path) override;
    bool HasImage() override;
    bool RenderImage(CImageBuffer& out) override;

    // Loading.
    void LoadDocument(const std::string& path, CImageBuffer* image, int width, int height, COLORREF colour);
    void LoadFile(const std::string& path);
    void LoadImage(CImageBuffer* image);
    void NewBlankImage(int width, int height, COLORREF colour);
    bool OpenFileAfterSaveCheck(const std::string& path);
    void OpenImageAfterSaveCheck(CImageBuffer* image);
    void NewImageAfterSaveCheck(int width, int height, COLORREF colour);
    void PasteAsNewImage();

    // Saving (EditorSave.cpp). True when nothing is modified; otherwise asks: Yes saves (true when the
    // save wrote), No discards (true), Cancel keeps the document (false). `continueAfter`: the editor goes
    // on afterwards, so the side panel's thumbnail of the written file is renewed.
    bool AskSaveChanges(bool continueAfter);
    // Whether to grow the picture for objects beyond its edges, and the colour of the added area; false
    // on Cancel.
    bool AskOverhang(bool& extend, COLORREF& colour);
    bool AskDocumentJpegQuality(bool extend, COLORREF colour);
    bool SaveInPlace(bool continueAfter);
    bool SaveAs(bool continueAfter);
    bool SaveToOutputFolder(bool continueAfter);
    void OnSave();
    void OnSaveAs();
    void OnSaveToOutputFolder();
    void OnSaveWithOptions();
    void OnSaveSelectionAs();

    // Tool tabs.
    void SelectToolPanel(int tab);
    // A click on the picture while the info bar shows (EditorPick.cpp).
    void OnPickPoint();
    void ShowControls(const std::vector<CWnd*>& group, std::size_t first, std::size_t last, bool show);

    // Layout, enabling, texts.
    void LayoutControls();
    void UpdateControls();
    void Refresh();
    void UpdateStatusTexts();
    LRESULT OnViewProgress(WPARAM total, LPARAM done);
    void FillFrameList();
    bool IsImageInfoShown() const;
    static COLORREF ColorRefSwapRB(COLORREF value);

    // Commands.
    void OnZoomIn();
    void OnZoomOut();
    void OnZoomPreset1();
    void OnZoomPreset2();
    void OnUndo();
    void OnRedo();
    void OnUndoAll();
    void OnFullScreen();
    void OnImageInfo();
    void OnTurnA();
    void OnTurnB();
    // Resizing (EditorResize.cpp): the dialog on a plain press of button 1066, the resize menu on its
    // drop-down part.
    void OnResize();
    void OnResizeMenu();
    // ---- Margins, frame lines and merging objects (EditorDecorate.cpp)
    void OnMargins();
    void OnMarginsMenu();
    void OnSimpleMargins();
    void OnFrameLine();
    void OnMergeObjects();
    // Where a tool dialog opens: the top left of the tool tabs, or the bottom left of the page.
    void GetDialogPosition(CPoint& out, bool belowPage);
    void ShowResizeRefused(CSize size);
    // ---- Rotation (EditorRotate.cpp): the rotation dialog, then the free or the fine page's turn.
    void OnRotate();
    void OnFlipA();
    void OnFlipB();
    void OnCopy();
    void OnCrop();
    void OnSelectionCommand2();
    // ---- Object properties (EditorObjects.cpp): the property dialog of the selected object's kind, and a
    // new text object through its dialog.
    void OnNewTextObject();
    // ---- Shape texts and symbols (EditorObjects.cpp)
    void OnNewShapeText();
    void OnAddSymbol();
    void OnObjectProperties();
    // Whether the kind has a property dialog (kinds without one open nothing).
    static bool HasObjectDialog(int kind);
    // Hands the view the record a new text starts from, out of the object defaults.
    void PassObjectDefaults();
    // ---- Tone, curves, tint and colour dialogs (EditorAdjustDialogs.cpp): each commits through one view
    // call after OK and past its test. OnColorBalance and OnCurves need a picture. All but OnToneAdjust (the
    // main part of button 1044) leave the refresh and the focus to the menu or key that ran them.
    void OnToneAdjust();
    void OnColorBalance();
    void OnCurves(int mode);
    void OnTint();
    void OnAdjustTint();
    void OnHueTint();
    void OnEffect266();
    void OnChannelOffset();
    void OnFactor();
    // Adjust entries 23 to 32: the tone adjustment darkening every channel by 20 more for each.
    void OnDarken(int id);
    // ---- Rich-text objects (EditorRichText.cpp): a new one through its dialog, added on OK.
    void OnNewRichText();
    void OnObjectSelectMode();
    void OnMode6();
    void OnMode7();
    void OnObjectSelect();
    void OnDeleteObject();
    void OnObjectCommand2();
    void OnObjectCommand3();
    void OnObjectCommand4();
    void OnColorDropper();
    void SetDrawTool0();
    void OnDrawTool1();
    void OnDrawTool2Menu();
    void OnDrawTool3();
    void OnDrawTool4();
    void OnShapeToolMenu();
    void OnDrawTool20();
    void OnDrawCommandB();
    void SetDrawStyle(int style);
    void OnCountModeA(bool variant);
    void OnCountModeB(bool variant);
    void OnCountModeC(bool variant);
    void OnCountMenuA(bool variant, CWnd* anchor);
    void OnCountMenuB(bool variant, CWnd* anchor);
    void ApplyCropSizePreset();
    void OnCropSizeSelected();
    void OnApplyCropSize();
    void OnSecondColorOnClicked();
    void OnLineStyleSelected();
    void OnPatternSelected();

    // The document and zoom menus, a new picture and pictures added as objects.
    struct DocumentMenuRow {
        enum Kind { Item, Separator, Submenu, EndSubmenu } kind = Item;
        int id = 0;
        const char* key = nullptr;
        // Appended to the translated caption.
        const char* suffix = "";
        enum When { Always, WithImage, WithClipboardImage, Savable } when = Always;
        // Null while the command is not built: the item is left out.
        void (*command)(CEditorPage&) = nullptr;
        // Null: always in the menu.
        bool (*present)() = nullptr;
    };
    static const std::vector<DocumentMenuRow>& DocumentMenuRows();
    void OnDocumentMenu();
    void OnZoomMenu();
    void OnNewImage();
    // Hands the rendered picture to the print page.
    void OnPrintDocument();
    void OnWallpaper(int style, bool shrinkToScreen);
    void OnAddPicture();
    void OnAddClipArt();
    // Adds the picture file as a new, selected picture object; a file that gives no picture is named in a
    // message.
    void AddPictureFile(const std::string& path);

    // Option controls.
    void OnOpacityChanged();
    void OnFrameSizeTracking();
    LRESULT OnToolColorChanged(WPARAM id, LPARAM);
    void OnToolValue1Changed();
    void OnToolValue2Changed();

    // Whether a command of the page is built; the buttons of the others stay disabled.
    static bool IsCommandBuilt(int id);

    // ---- Frames and help (EditorFrames.cpp): the frame list's choice (the view keeps the frame), the
    // favourite-frames menu of button 1849, the frame size set when the slider is released, and the editor's
    // help page (F1).
    void OnFrameSelected();
    void OnFavouriteFrames();
    void OnFrameSizeReleased();
    void OnHelp();

    // ---- Tool values, crop sizes and the commands without a dialog (EditorToolValues.cpp,
    // EditorCropSizes.cpp, EditorViewCommands.cpp)
    // A row of the crop-size list: a ratio (or, in the custom entry's pixel mode, a size) for the crop
    // frame. The width also tells the entry's kind.
    struct CropSizeRow {
        const char* caption;  // shown as it is; a translation key for the three kinds below
        int width;
        int height;
    };
    enum : int { kCropFree = 0, kCropCustom = -1, kCropPictureSize = -2, kCropSizeCount = 36 };
    // The base table, or the supplement table used with the supplement language file.
    static std::span<const CropSizeRow> CropSizeTable(bool supplement);
    static std::string CropSizeCaption(const CropSizeRow& row);
    void FillCropSizeList();
    // The list's entry (0 without a selection) and its row in the table that filled the list.
    int SelectedCropSizeIndex() const;
    const CropSizeRow& SelectedCropSizeRow() const;
    bool cropSizesFromSupplement = false;
    // The corner-count menu of kind 3 (polygon) or 4 (star): the count chosen, the current count when the
    // menu is dismissed and it lies in 3..12, else 0 (nothing to apply).
    int ChooseCornerCount(int kind, CWnd* anchor);
    void OnDrawToolNone();
    void OnDrawCommandA();
    void OnDrawCommandC();
    void OnImageInfoFocus();
    void ShowImageInfoWindow();
    void ShowFullScreen();
    void OnBackgroundMenu();
    // The setting that keeps the view's background: -1 for the reference texture.
    void StoreBackground();

    // ---- Filter and adjust menus and background jobs (EditorFilterMenu.cpp, EditorAdjustMenu.cpp,
    // EditorJobs.cpp)
    // A row of the filter or the adjust menu. A row whose dialog or operation is not in the program is left
    // out (a submenu with all it holds); separators left at an edge or doubled by that go too.
    struct EffectMenuRow {
        // FramePictures, OverlayPictures and OptionPresets are whole submenus built from a list when the menu
        // opens.
        enum Kind { Item, Separator, Submenu, EndSubmenu, FramePictures, OverlayPictures, OptionPresets } kind =
            Item;
        int id = 0;
        const char* key = nullptr;
        bool available = true;
        // The entry opens a dialog: its caption ends with an ellipsis.
        bool dialog = false;
    };
    static const std::vector<EffectMenuRow>& FilterMenuRows();
    static const std::vector<EffectMenuRow>& AdjustMenuRows();
    // The rows that show: the available ones, without empty submenus and without separators at an edge of
    // their menu or next to another.
    static std::vector<EffectMenuRow> VisibleMenuRows(const std::vector<EffectMenuRow>& rows);
    enum : int { kFramePictureFirstId = 400, kOpenFramePicturesId = 76 };
    // What strengths and the vibrance value are divided by before their commit.
    static constexpr float kStrengthScale = 100.0f;
    // The frame pictures' folder in the program folder, and the file names of its pictures (plain files with
    // a picture extension, in any letter case) in the order the folder gives them.
    static std::string FramePictureFolder();
    static std::vector<std::string> ListFramePictures(const std::string& folder);
    void OnFilterMenu();
    void OnAdjustMenu();
    void RunFilterCommand(int id);
    void RunAdjustCommand(int id);
    // The frame pictures of the menu shown last, for its 400 + i entries.
    std::vector<std::string> framePictures;

    // Background jobs: the wait cursor, the progress window and the main window disabled from BeginJob
    // until the job's done message; the job works on `jobImage`, which nothing else touches meanwhile.
    enum JobKind : int {
        kNoJob = 0,
        kJobCartoon = 1,
        kJobChannelPreset = 4,
        kJobLevelPreset = 5,
        kJobAdjustVariant = 8,
        kJobRotation = 9
    };
    void BeginJob();
    LRESULT OnJobDone(WPARAM failed, LPARAM);
    void ShowJobProgress();
    void HideJobProgress();
    bool IsJobProgressShown() const;
    void StartAdjustVariantJob(int variant);
    void StartFilter43Job(bool mono);
    // The rotation of the free or the fine page on a copy of the picture.
    void StartRotationJob(float angle, int fillMode, bool keepSize);
    // The picture before the runner: the runner goes first and waits for its worker.
    CImageBuffer jobImage;
    CJobProgressDlg jobProgress;
    CJobRunner jobRunner;
    int jobKind = kNoJob;
    float jobAngle = 0;

    // ---- The filter menu's dialogs and lists, and the detail and channel buttons (EditorFilterDialogs.cpp)
    enum : int { kOverlayFirstId = 200, kOptionPresetFirstId = 300 };
    // Runs the filter menu's entry when it is one of the dialogs, overlay pictures or picture-option
    // presets of that file; false for any other id.
    bool RunFilterDialog(int id);
    // The quick-look list (filter 13, Ctrl+F); needs a picture. The refresh and the focus are the caller's.
    void OnEffectList();
    // Button 1035: the detail dialog on a plain press, the level presets on its drop-down part.
    void OnEffect336();
    // Button 1230 and Ctrl+G (needs a picture): the channel dialog, or the channel presets on the drop-down.
    void OnEffect338();
    // ---- Level and soften buttons (EditorPresetButtons.cpp): 1166 and 1208 the level effects (the medium
    // level on a plain press; low, medium and high on the drop-down), 1032 the soften effect (amount 50 of the
    // soft focus on a plain press; eight amounts of each kind on the drop-down).
    void OnLevelEffectA();
    void OnLevelEffectB();
    void OnLevelEffect(bool a);
    void OnAmountEffect();
    // The presets' background jobs on a copy of the picture; `index` is the preset table's.
    void StartLevelPresetJob(int index);
    void StartChannelPresetJob(int index);
    // The overlay files of the menu shown last (full paths), for its 200 + i entries.
    std::vector<std::string> overlayFiles;
    // The folder the overlay entries list; empty: the program's overlay folder.
    std::string overlayFolder;
    // The preset a preset job runs, for its commit.
    int jobPreset = 0;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnSize(UINT type, int cx, int cy) override;
    // The page passes the focus it is given to the view, so the view's and the page's keys work as soon as
    // it shows.
    void OnSetFocus(CWnd* oldWindow) override;
    void OnDestroy() override;
    void OnHScroll(UINT code, UINT position, CScrollBar* bar) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void OnOK() override {}
    void OnCancel() override {}
    const MessageMap* GetMessageMap() const override;

    // Members, in the order of construction.
    CPhotoBrowserPanel sidePanel;
    std::unique_ptr<CImageView> viewObject;
    CImageView& view;

    CTabCtrl toolTabs;
    CStatic backdrop;
    CStatic imageSizeText, sourceSizeText, fileNameText, fileSizeText, pointerText, selectionSizeText,
        zoomText;
    CSkinButton backgroundButton, fullScreenButton, imageInfoButton, zoomActualButton, zoomFitButton,
        zoomInButton, zoomOutButton;
    CToolTipButton undoButton, redoButton, undoAllButton, saveButton, documentMenuButton;
    CProgressCtrl progressBar;
    CImageCombo frameList;
    CSkinButton favouriteFramesButton;
    CToolTipButton frameAreaButton;
    CSliderCtrl frameSizeSlider;
    CStatic frameSizeText;
    CToolTipButton homeButton1, homeButton3;
    CMenuButton homeButton2;  // margins; its drop-down part offers the plain margins too
    CSkinButton copyButton, picture1Button, picture2Button, picture3Button, picture4Button, turnLeftButton,
        turnRightButton, flipLeftRightButton, flipTopBottomButton;
    CMenuButton resizeButton, effect1Button, effect2Button, levelBButton, levelAButton, effect336Button,
        effect338Button, amountButton;
    CSeparatorStatic homeLine1, homeLine2, homeLine3;
    CComboBox cropSizeList;
    CButton cropOptionCheck;
    CColorButton cropColorButton;
    CToolTipButton cropButton, selectAllButton;
    CStatic cropText;
    CSkinButton newTextButton, object2Button, object3Button, object4Button, object5Button, object6Button;
    CSkinButton mode6Button, mode7Button, mode5Button;
    CSkinButton countButtons[5], countFlagButtons[5];
    CColorButton objectColorButton;
    CSkinButton objectDropperButton;
    CImageCombo lineStyleList, patternList;
    CColorButton secondColorButton;
    CButton secondColorOnCheck;
    CStatic opacityText;
    CSliderCtrl opacitySlider;
    CStatic value1Text;
    CEdit value1Edit;
    CSpinButtonCtrl value1Spin;
    CStatic value2Text;
    CEdit value2Edit;
    CSpinButtonCtrl value2Spin;
    CSkinButton deleteButton, objectCommand2Button, objectCommand3Button, objectCommand4Button,
        objectPropertiesButton;
    CToolTipButton objectWideButton;
    CSeparatorStatic objectsLine1, objectsLine2, objectsLine3, drawingLine1, drawingLine2;
    CSkinButton drawTool0Button, drawTool1Button, drawTool3Button, drawTool2Button;
    CSkinButton drawStyleButtons[3];
    CSkinButton drawDropperButton;
    CColorButton drawColorButton;
    CSkinButton shapeNoKindButton, fillButton, shapeMenuButton;
    CStatic toolNameText;
    CSkinButton drawCommandBButton;

    std::vector<CWnd*> toolGroups[4];
    CEditorInfoBar infoBar;
    CImageInfoDlg imageInfoWindow;

    int drawTool = 21;
    bool infoModeActive = false;
    bool openingFromPanel = false;
    int sizePresetIndex = 0;
    struct CustomCropSize {
        bool pixelMode = true;
        int width = 100;
        int height = 100;
        int value3 = 0;
        int value4 = 0;
        int percentWidth = 0;
        int percentHeight = 0;
    } customCropSize;
    int pendingSaveResolution = -1;
    bool busy = false;
    // The selection size shown last.
    int shownSelectionWidth = 0;
    int shownSelectionHeight = 0;

private:
    void InitPage();
    void SetUpButtons();
    void BuildToolGroups();
    void LoadToolValues();
    void StorePanelLayout();
    void OnPanelEvent(const std::string& eventName);
    void OnViewEvent(const std::string& eventName, const std::string& argument);
    void OnColorPicked(const std::string& argument);
    void OnOpenFolderRequest();
    void OnToolTabChanged(NMHDR* header, LRESULT* result);
    void SetToolName(const std::string& key);
    void EndCommand();
    void SelectPageInMainWindow();
    // The count-shape buttons: kinds 0 .. 4 in their two variants.
    void OnCountButton(UINT id);
    void OnDrawStyleButton(UINT id);
    bool FocusInTextEntry() const;
    bool IsDocumentMenuRowEnabled(const DocumentMenuRow& row) const;
};
