// The settings store: everything the program remembers between runs, in one record read from and written to
// the settings file. Users read and assign the named settings directly, on the user-interface thread.
#pragma once

#include <string>
#include <string_view>

#include "platform/system/PlatformTypes.h"
#include "services/SingletonRegistry.h"

class CAppSettings : public CRegisteredSingleton {
public:
    // The store; with `create` true it is made (and loaded) on first use, so callers never receive null.
    static CAppSettings* GetInstance(bool create);
    // Makes, publishes and loads the store; null, doing nothing, when a store exists already.
    static CAppSettings* CreateInstance();
    // The settings file: a key/value list file in the per-user data folder.
    static std::string GetSettingsFilePath();

    // Reads the settings file over the current values and brings stored sizes into range; false, changing
    // nothing, when it cannot be read. A file that cannot be read whole (unreadable, over the size or entry
    // limit, with damaged lines) is renamed to settings.kv.damaged (or -2, -3, ...) and traced, so that no
    // save overwrites it; where it cannot be moved, Save refuses to write over it.
    bool Load();
    // Writes every setting to the settings file; false, traced and with the reason in
    // platform::LastFileError(), when the file could not be written.
    bool Save();

    // Frees the texts and clears the global pointer; never saves.
    ~CAppSettings() override;

    // Per-module values by module name (common/PageNames.h), compared exactly, none touching the settings
    // file. A name without a folder gives the pictures folder, one without a thumbnail size 90; setters
    // ignore such names. The batch-processing, rename, conversion and photo-open modules have no size.
    std::string GetLastFolder(const std::string& moduleName) const;
    void SetLastFolder(const std::string& moduleName, const std::string& folder);
    int GetModuleThumbnailSize(const std::string& moduleName) const;
    void SetModuleThumbnailSize(const std::string& moduleName, int size);

    // Copies of single settings.
    std::string GetLanguage() const;
    std::string GetViewerFolder() const;
    std::string GetEditorFolder() const;
    std::string GetBatchEditorFolder() const;
    std::string GetPageLayoutFolder() const;
    std::string GetCombineFolder() const;
    std::string GetReserveFolderA() const;
    std::string GetGifMakerFolder() const;
    std::string GetPrintFolder() const;
    std::string GetReserveFolderB() const;
    std::string GetBatchProcessFolder() const;
    std::string GetRenameFolder() const;
    std::string GetConvertFolder() const;
    std::string GetOpenPhotoFolder() const;
    std::string GetOutputFolder() const;
    std::string GetNamePatternText1() const;
    std::string GetNamePatternText2() const;
    std::string GetRenamePrefix() const;
    std::string GetRenameSuffix() const;
    std::string GetLastVersionText() const;
    std::string GetBannerId() const;

    // Addresses of the program's web pages, on CTranslationTable::GetHomePageUrl(). Every text pasted into
    // an address (the stored version text, a page name, a language) is percent-encoded, so no stored text
    // can change an address's structure.
    // The help page of a page, tool window or dialog, for the stored version text.
    std::string GetWebPageUrl(const std::string& pageName) const;
    // The same in the language in effect; the user language file stands for no web language, so the system
    // language is asked for instead.
    std::string GetLocalizedWebPageUrl(const std::string& pageName) const;
    std::string GetCommandPageUrl() const;        // the page of CommandPageCommand
    std::string GetServicePageUrl() const;        // the regional service page
    std::string GetServicePageUrlKorean() const;  // its alternative for the supplement language
    // The one of the two that the translation table's supplement flag selects.
    std::string GetRegionalServicePageUrl() const;
    std::string GetMoreLanguagesUrl() const;
    std::string GetBannerRequestUrl(int n) const;
    // The start-up information request: the request address, the stored version text (encoded here), then,
    // when `query` is not empty, '&' and `query` as it is. The caller builds the query from
    // name=value pairs joined by '&', each name and value encoded with PercentEncode, so that no value can
    // add a pair or end the query.
    std::string BuildInfoRequestUrl(const std::string& query) const;

    // The settings, in file order. A choice setting holds an index into its name table; defaults and name
    // tables are in common/SettingsTable.cpp.

    // Version and language.
    std::string LastVersionText;
    std::string UiLanguage;

    // Last folders per module (module names 6 and 9 belong to no window).
    std::string ViewerFolder;
    std::string EditorFolder;
    std::string BatchEditorFolder;
    std::string PageLayoutFolder;
    std::string CombineFolder;
    std::string ReserveFolderA;
    std::string GifMakerFolder;
    std::string PrintFolder;
    std::string ReserveFolderB;
    std::string BatchProcessFolder;
    std::string RenameFolder;
    std::string ConvertFolder;
    std::string OpenPhotoFolder;

    // Thumbnail sizes per module.
    int ViewerThumbnailSize = 0;
    int EditorThumbnailSize = 0;
    int BatchEditorThumbnailSize = 0;
    int PageLayoutThumbnailSize = 0;
    int CombineThumbnailSize = 0;
    int ReserveThumbnailSizeA = 0;
    int GifMakerThumbnailSize = 0;
    int PrintThumbnailSize = 0;
    int ReserveThumbnailSizeB = 0;
    int PictureDialogThumbnailSize = 0;

    // Side-panel layouts: width, folder-tree height, shown; the eighth record has no window.
    int ViewerPanelWidth = 0;
    int ViewerPanelTreeHeight = 0;
    bool ViewerPanelShown = false;
    int EditorPanelWidth = 0;
    int EditorPanelTreeHeight = 0;
    bool EditorPanelShown = false;
    int BatchEditorPanelWidth = 0;
    int BatchEditorPanelTreeHeight = 0;
    bool BatchEditorPanelShown = false;
    int PageLayoutPanelWidth = 0;
    int PageLayoutPanelTreeHeight = 0;
    bool PageLayoutPanelShown = false;
    int CombinePanelWidth = 0;
    int CombinePanelTreeHeight = 0;
    bool CombinePanelShown = false;
    int GifMakerPanelWidth = 0;
    int GifMakerPanelTreeHeight = 0;
    bool GifMakerPanelShown = false;
    int PrintPanelWidth = 0;
    int PrintPanelTreeHeight = 0;
    bool PrintPanelShown = false;
    int ReservePanelWidth = 0;
    int ReservePanelTreeHeight = 0;
    bool ReservePanelShown = false;

    // Home page notice and the general JPEG quality.
    int UpdateNoticeTime = 0;
    int JpegQuality = 0;

    // Editor choice colour and the tool dialogs' last values.
    COLORREF SaveChoiceColor = 0;
    float Effect336Value1 = 0.0f;
    float Effect336Value2 = 0.0f;
    float Filter11Amount = 0.0f;
    float Filter12Amount = 0.0f;
    int Effect338Type = 0;
    int Effect338Value = 0;
    float Effect338Strength = 0.0f;
    int Effect338Amount = 0;
    bool ResizeOptionFlag = false;
    bool UseSystemFileDialog = false;
    bool UseThumbnailCache = false;
    int PresetFilterIndex = 0;
    bool ToneAdjustMode = false;
    int Filter9Mode = 0;
    float Filter70Value1 = 0.0f;
    float Filter70Value2 = 0.0f;
    float Filter70Value3 = 0.0f;
    COLORREF Filter70Color = 0;
    int Filter55Mode = 0;
    float Filter55Amount = 0.0f;
    COLORREF Filter55Color = 0;
    int EffectListIndex = 0;

    // Main window placement.
    bool MainWindowMaximized = false;
    int MainWindowX = 0;
    int MainWindowY = 0;
    int MainWindowWidth = 0;
    int MainWindowHeight = 0;

    // Home page banner and launcher.
    bool HomeBannerFlag = false;
    int HomeBannerCounter = 0;
    std::string HomeBannerId;
    bool LauncherEffects = false;

    // Full-screen viewer.
    int FullScreenModeA = 0;
    int FullScreenModeB = 0;
    int FullScreenValue1 = 0;
    int FullScreenValue2 = 0;
    COLORREF FullScreenBackColor = 0;
    bool FullScreenFlagA = false;
    bool FullScreenFlagB = false;
    std::string FullScreenText;
    bool FullScreenFlagC = false;

    // Tint tools.
    int AdjustTintHue = 0;
    int AdjustTintStrength = 0;
    int HueTintHue = 0;
    int HueTintStrength = 0;
    int TintHue = 0;
    int TintSaturation = 0;
    int TintStrength = 0;

    // Background texture per page (-1 = none).
    int EditorBackground = 0;
    int CombineBackground = 0;
    int PageLayoutBackground = 0;
    int BatchEditorBackground = 0;
    int GifMakerBackground = 0;
    int PrintBackground = 0;

    // Options.
    bool ViewerDoubleClickFullScreen = false;

    // Batch save options and the batch naming pattern.
    int BatchJpegQuality = 0;
    std::string BatchSaveText;
    int BatchSaveChoice5 = 0;
    int BatchSaveChoice2A = 0;
    std::string OutputFolder;
    int BatchSaveChoice2B = 0;
    std::string NamePatternText1;
    std::string NamePatternText2;
    int NamePatternKind = 0;
    int NamePatternSource = 0;
    int NamePatternSeparator = 0;
    int NamePatternDateStyle = 0;
    int NamePatternTimeStyle = 0;
    int NamePatternCounterStart = 0;
    int NamePatternCounterDigits = 0;
    bool BatchSaveFlagA = false;
    bool BatchSaveFlagB = false;
    bool BatchSaveFlagC = false;
    int BatchSaveNumber = 0;

    // Batch editor.
    bool BatchEditorFlag = false;

    // Batch rename.
    std::string RenameText1;
    std::string RenameText2;
    int RenamePatternKind = 0;
    int RenamePatternSource = 0;
    int RenamePatternSeparator = 0;
    int RenamePatternDateStyle = 0;
    int RenamePatternTimeStyle = 0;
    int RenamePatternCounterDigits = 0;

    // Batch conversion.
    bool ConvertFlagA = false;
    bool ConvertFlagB = false;
    bool ConvertFlagC = false;
    bool ConvertFlagD = false;

    // Save options dialog.
    bool SaveOptionA = false;
    bool SaveOptionB = false;
    bool SaveOptionC = false;
    bool SaveOptionD = false;

    // Editor tool panel.
    COLORREF EditorToolColor1 = 0;
    COLORREF EditorToolColor2 = 0;
    COLORREF EditorToolColor3 = 0;
    int EditorToolSize = 0;
    int EditorToolLevel = 0;
    int EditorToolChoice1 = 0;
    int EditorToolChoice2 = 0;
    bool EditorToolFlag1 = false;
    bool EditorToolFlag2 = false;
    COLORREF EditorToolColor4 = 0;
    int EditorToolCount = 0;
    // The picture editor's undo history, in megabytes.
    int EditorUndoMemory = 0;

    // Editor dialog 302.
    COLORREF Dialog302Color = 0;
    bool Dialog302Flag = false;
    int Dialog302Value1 = 0;
    int Dialog302Value2 = 0;
    int Dialog302Value3 = 0;
    int Dialog302Value4 = 0;
    int Dialog302Value5 = 0;

    // Margins and frame-line dialog.
    COLORREF MarginColor = 0;
    int MarginLineWidth = 0;
    bool MarginUniform = false;
    int MarginValue1 = 0;
    int MarginValue2 = 0;
    int MarginValue3 = 0;
    int MarginValue4 = 0;
    int MarginValue5 = 0;
    int MarginRadius = 0;
    COLORREF MarginLineColor = 0;

    // Effect and filter tools.
    COLORREF Effect266Color = 0;
    int Filter35Value1 = 0;
    int Filter35Value2 = 0;
    int Filter35Value3 = 0;
    int Filter35Value4 = 0;
    COLORREF Filter35Color = 0;
    bool Filter35Flag = false;

    // Line-style dialog.
    int LineStyleValue1 = 0;
    int LineStyleValue2 = 0;
    int LineStyleValue3 = 0;
    int LineStyleValue4 = 0;
    COLORREF LineStyleColor = 0;
    int LineStyleValue5 = 0;

    // Filter dialogs 344 and 355.
    int Filter56Value1 = 0;
    int Filter56Value2 = 0;
    int Filter56Value3 = 0;
    int Filter56Value4 = 0;
    COLORREF Filter56Color = 0;
    int Filter56Choice = 0;
    int Filter8Choice = 0;
    float Filter8Value = 0.0f;
    COLORREF Filter8Color = 0;

    // New-image dialog.
    int NewImageWidth = 0;
    int NewImageHeight = 0;
    COLORREF NewImageColor = 0;

    // Combine canvas.
    int CombineLayout = 0;
    int CombineValue1 = 0;
    int CombineValue2 = 0;
    int CombineValue3 = 0;
    int CombineValue4 = 0;
    int CombineValue5 = 0;
    COLORREF CombineColor1 = 0;
    int CombineValue6 = 0;
    COLORREF CombineColor2 = 0;

    // Page layout.
    std::string PageLayoutText;
    COLORREF PageLayoutColor = 0;
    int PageLayoutValue1 = 0;
    int PageLayoutValue2 = 0;

    // Animated GIF output.
    int GifSizeMode = 0;
    int GifWidth = 0;
    int GifHeight = 0;
    int GifValue3 = 0;
    int GifFitMode = 0;
    int GifValue4 = 0;
    bool GifFlag = false;
    COLORREF GifBackColor = 0;

    // Print page and canvas.
    int PrintCanvasMode = 0;
    int PrintSizeValue1 = 0;
    int PrintSizeValue2 = 0;
    int PrintValue2 = 0;
    int PrintCanvasValue1 = 0;
    int PrintCanvasValue2 = 0;
    bool PrintFlag1 = false;
    int PrintValue3 = 0;
    bool PrintCanvasFlag1 = false;
    bool PrintCanvasFlag2 = false;
    float PrintCanvasNumber = 0.0f;
    int PrintCanvasChoice = 0;
    int PrintCanvasValue3 = 0;
    int PrintCanvasValue4 = 0;

    // Batch-processing window.
    int BatchProcessQuality = 0;
    std::string BatchProcessOutputFolder;

    // Screen capture.
    int CaptureOutput = 0;
    RECT CaptureRegion;
    bool CaptureSound = false;

    // Screen colour picker: history newest first, sound.
    COLORREF PickerColor1 = 0;
    COLORREF PickerColor2 = 0;
    COLORREF PickerColor3 = 0;
    bool PickerSound = false;

private:
    // Registers the store and gives every setting its default.
    CAppSettings();

    // The file could not be read nor moved aside: it is not saved over.
    bool keepFile = false;
};

// A text for a part of a web address: every byte other than the unreserved characters (letters, digits,
// '-', '.', '_', '~') as %XX with upper-case hex digits.
std::string PercentEncode(std::string_view text);
