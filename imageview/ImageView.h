// CImageView: the editor's zoomable window over one document: a picture with a layer of objects over it, a zoom
// and scroll position, an interaction mode (drawing tools, the selection frame, object tools), an undo history of
// whole steps and three outgoing channels (change, status, named events) plus a progress message.
//
// Every operation the pages call is virtual, so tests can record the calls with a subclass.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "imageview/BatchObjects.h"
#include "imageview/ViewDocument.h"
#include "imageview/ViewHistory.h"
#include "imageview/ViewHost.h"
#include "imageview/ViewObjects.h"
#include "imageview/ViewScreenCache.h"
#include "imageview/ViewTools.h"
#include "imageview/ViewZoom.h"
#include "imaging/ImageBuffer.h"
#include "platform/window/Wnd.h"

#include <QImage>
#include <QPointF>

class CImageCodec;
class CImageSaveExtras;
class IEventListener;
class QPainter;

// ---- Frame: the catalogue's items (controls/FrameCatalog.h), known here by pointer only.
class CFrameCatalogItem;
// The frame catalogue lives above imageview/; it hands the view the drawing of its items through this
// interface (CImageView::SetFrameRenderer).
class IFrameRenderer {
public:
    virtual ~IFrameRenderer() = default;
    // Whether the item draws a frame (the no-frame entry and unready items do not).
    virtual bool CanDraw(const CFrameCatalogItem& frame) const = 0;
    // The framed picture's size for a photo of width x height at `scale` percent.
    virtual SIZE FramedSize(const CFrameCatalogItem& frame, int width, int height, int scale) const = 0;
    // The edges a framed picture of width x height gives the frame (0 for frames over the photo).
    virtual RECT Edges(const CFrameCatalogItem& frame, int width, int height, int scale) const = 0;
    // The photo framed into a new width x height picture.
    virtual bool Render(const CFrameCatalogItem& frame, const CImageBuffer& photo, int width, int height,
                        int scale, CImageBuffer& out) const = 0;
    // What the frame lays over a width x height framed picture, transparent where the photo shows.
    virtual bool RenderLayer(const CFrameCatalogItem& frame, int width, int height, int scale,
                             CImageBuffer& out) const = 0;
};

// The page's interfaces that the view reports to.
class IViewChangeListener {
public:
    virtual ~IViewChangeListener() = default;
    // After every change of the document, the zoom or the mode.
    virtual void OnViewChanged() = 0;
    // Files dropped on the view.
    virtual void AddFiles(CWnd* sender, const std::vector<std::string>& files) = 0;
};

class IViewStatusListener {
public:
    virtual ~IViewStatusListener() = default;
    // The pointer position or the selection size changed.
    virtual void OnViewStatus() = 0;
};

// Names of the view's events (IEventListener) and the separator of their argument fields.
namespace ViewEvents {
inline constexpr char kDeleteObject[] = "ViewDeleteObject";
inline constexpr char kObjectCommand3[] = "ViewObjectCommand3";
inline constexpr char kObjectCommand4[] = "ViewObjectCommand4";
inline constexpr char kObjectProperties[] = "ViewObjectProperties";
// "ViewZoom" then two fields: the zoom in percent (text) and the zoom factor.
inline constexpr char kZoom[] = "ViewZoom";
inline constexpr char kViewState[] = "ViewState";
// The crop request carries the crop tab's caption key as its name.
inline constexpr char kCrop[] = "Editor.Tab.crop";
inline constexpr char kPickPoint[] = "ViewPickPoint";
inline constexpr char kRefresh[] = "ViewRefresh";
// Four fields: alpha, red, green, blue.
inline constexpr char kColorPicked[] = "ViewColorPicked";
inline constexpr char kFieldSeparator[] = "|";
}  // namespace ViewEvents

// The registered message that long operations send to the progress target: (total, done); (-1, 0) starts,
// (-1, 1) ends, other pairs report progress.
UINT GetViewProgressMessage();

class CImageView : public CWnd, public IViewHost {
public:
    CImageView();
    ~CImageView() override;

    // The window: a child of the page, created by the dialog template's custom control (class kClassName,
    // bound with DDX_Control) or by Create.
    static constexpr char kClassName[] = "OrvenlyImageView";
    static bool RegisterWindowClass();
    BOOL Create(CWnd* parent, const RECT& rect, UINT id);
    void Prepare();

    // ---- Document
    // Opens the file at `path`, or takes `image` (moved in: the caller's buffer is left empty), or makes a blank
    // width x height picture of `colour` (COLORREF); an empty path, no image and 0 x 0 clears the view.
    virtual bool OpenDocument(const std::string& path, int reserved1, int reserved2, CImageBuffer* image, int width,
                              int height, COLORREF colour);
    virtual bool HasImage() const;
    virtual bool IsModified() const;
    virtual bool CanSave() const;
    virtual bool IsJpegDocument() const;
    virtual std::int64_t GetFileSize() const;
    virtual int GetResolution() const;
    virtual void SetResolution(int dpi);
    // Takes ownership.
    virtual void SetCodec(std::unique_ptr<CImageCodec> codec);
    // The document's file; empty for an untitled document. The page writes it for a named image.
    std::string documentPath;
    // True only when documentPath names the file the picture was loaded from (or last saved to).
    bool canSaveInPlace = false;

    // ---- Saving (ImageViewSave.cpp)
    // Write the picture with its objects through the image service's atomic save: the format by the
    // extension, JPEG at `jpegQuality`. `extend` grows the canvas by the objects' overhang, filled with `argb`
    // (0xFFRRGGBB); `keepMetadata` carries the loaded file's metadata (orientation 1, as the pixels stand
    // upright); `resolution` > 0 is written as the dpi, otherwise the document's own. With `takeFile` the
    // written file becomes the document's (documentPath, canSaveInPlace, the unmodified state); without it
    // the file is a copy. Every write changes savedStamp. False leaves the old file as it was and the reason
    // in LastImageError(). Save writes documentPath.
    virtual bool Save(bool extend, std::uint32_t argb, bool takeFile, bool keepMetadata, int resolution);
    virtual bool SaveAs(const std::string& path, bool extend, std::uint32_t argb, bool takeFile,
                        bool keepMetadata, int resolution);
    // The loaded file's metadata and resolution for a save; null when the picture did not come from a file.
    virtual const CImageSaveExtras* GetMetadata() const;
    virtual const CImageCodec* GetCodec() const;
    int jpegQuality = 95;
    int savedStamp = 0;

    // ---- Picture
    // The current picture, which tool dialogs copy.
    virtual const CImageBuffer& GetImage() const;
    // Shows a copy of `picture` in place of the current one (previews, and the restore when a dialog closes);
    // no undo step.
    virtual void SetImage(const CImageBuffer& picture);
    // Replaces the picture by `picture` as one undo step (filters and commands commit through this).
    virtual bool CommitImage(CImageBuffer&& picture);
    virtual bool GetImageSize(CSize& out) const;
    virtual bool GetSourceSize(CSize& out) const;
    // The picture with its enabled objects drawn in; a non-zero `extend` grows the canvas by the objects'
    // overhang, filled with `colour` (COLORREF; -1 white). False without a picture.
    virtual bool RenderToImage(CImageBuffer& out, int extend, int colour) const;
    // The part of the rendered picture inside the selection frame. False without a frame.
    virtual bool RenderSelection(CImageBuffer& out) const;
    virtual bool GetColorAt(int x, int y, COLORREF& out) const;
    virtual void FlipA();
    virtual void FlipB();
    virtual void TurnA();
    virtual void TurnB();

    // ---- Resizing (each resize is one undo step; the objects follow the scale)
    // The longest side a resize makes; the imaging layer's picture-size limit applies as well.
    static constexpr int kMaxResizeSide = 32767;
    // The size a width x height picture takes when one side becomes `value`: mode 0 the width, 1 the height,
    // 2 the longer side; the other side in proportion, rounded, at least 1.
    static CSize ProportionalSize(int width, int height, int mode, int value);
    // Whether a resize to width x height is within both bounds.
    static bool IsResizeAllowed(std::int64_t width, std::int64_t height);
    // `smooth` is the settings' resize option: Lanczos-3, sharper and slower; otherwise bicubic. False, with
    // the picture, its objects and the history unchanged, without a picture, for a size outside the bounds or
    // when the memory runs out; the same size is no step and true.
    virtual bool ResizeTo(int width, int height, bool smooth);
    virtual bool ResizeLongSide(int value, bool smooth);
    virtual bool ResizeWidth(int value, bool smooth);
    virtual bool ResizeHeight(int value, bool smooth);

    // ---- Rotation by any angle (ImageViewRotate.cpp; each rotation is one undo step, and the objects'
    // centres turn with the picture while the objects stay upright)
    // Fill modes of the uncovered corners: 0 the colour of the picture's top-left pixel, 1 transparent,
    // 2 white, 3 the nearest edge pixel, 4 the picture mirrored at its edges, 5 the picture repeated.
    static constexpr int kRotationFillModes = 6;
    // Turns `picture` in place clockwise by `angle` degrees (quality as CImageBuffer::RotateByAngle: 0
    // bilinear, otherwise bicubic); keepSize keeps its size, otherwise it grows to hold the whole turn. The
    // full-size rotation of the commands below, kept free of the view so a background job can run it.
    static bool RotatePicture(CImageBuffer& picture, float angle, int quality, int fillMode, bool keepSize);
    // False, with nothing changed, without a picture, for an angle that is not a number or a picture the
    // turn would make too large; an angle of 0 (or a whole turn) is true and no step.
    virtual bool RotateFree(float angle, int fillMode, bool keepSize);
    // A small straightening turn at the same size, the corners white.
    virtual bool RotateFine(float angle);
    // ---- Margins and frame lines (ImageViewDecorate.cpp; each is one undo step)
    // Margins (left, top, right, bottom) around the picture in argb1, a line of lineWidth pixels in argb2 and
    // corners rounded by radius, as CImageBuffer::AddMargins draws them; the objects keep their place on the
    // picture. `result` is the dialog's preview of these values: it is committed when its size is the
    // picture's with the margins, otherwise the view draws the margins itself. False without a picture or
    // when the values change nothing.
    virtual bool AddMargins(const RECT& margins, int lineWidth, std::uint32_t argb1, int radius,
                            std::uint32_t argb2, CImageBuffer&& result);
    // A frame line drawn into the picture as CImageBuffer::DrawFrameLine draws it; `result` as above, of the
    // picture's own size. False without a picture.
    virtual bool DrawFrameLine(int width, int distance, int cornerX, int cornerY, std::uint32_t argb,
                               const float* pattern, int patternLength, CImageBuffer&& result);

    // ---- Filter commits and one-click effects (ImageViewCommit.cpp; each is one undo step)
    // A filter dialog's result becomes the picture. The values are kept as the last filter applied, for the
    // batch editor to repeat; they change nothing here. False, with nothing changed, without a picture or for
    // a result that is empty or not the picture's size.
    struct FilterRecord {
        int command = 0;
        std::vector<float> values;
    };
    FilterRecord lastFilter;
    virtual bool CommitFilter11(float amount, CImageBuffer&& result);
    virtual bool CommitFilter12(float amount, int mode, CImageBuffer&& result);
    virtual bool CommitFilter32(int value, CImageBuffer&& result);
    virtual bool CommitFilter33(int value, CImageBuffer&& result);
    virtual bool CommitFilter34(int value, CImageBuffer&& result);
    // Also for 36, 47 and 48, whose values the result holds.
    virtual bool CommitFilter35(CImageBuffer&& result);
    virtual bool CommitFilter37(int value, CImageBuffer&& result);
    virtual bool CommitFilter38(int value, CImageBuffer&& result);
    virtual bool CommitFilter39(int value, int variant, CImageBuffer&& result);
    virtual bool CommitFilter40(int value, CImageBuffer&& result);
    virtual bool CommitFilter42(CImageBuffer&& result);
    virtual bool CommitFilter49(int value, CImageBuffer&& result);
    virtual bool CommitFilter50(int value, CImageBuffer&& result);
    virtual bool CommitFilter52(int first, int second, CImageBuffer&& result);
    virtual bool CommitFilter53(bool firstRow, int value, CImageBuffer&& result);
    virtual bool CommitFilter57(int value, CImageBuffer&& result);
    virtual bool CommitFilter58(int mode, int flag, float amount, CImageBuffer&& result);
    virtual bool CommitFilter60(int value, CImageBuffer&& result);
    virtual bool CommitFilter61(int value, CImageBuffer&& result);
    virtual bool CommitFilter62(int second, int first, CImageBuffer&& result);
    // The menus' one-click effects on the picture (imaging/ops/Presets.h); false without a picture or for a
    // group or variant the effect does not have. An effect preset given a result of the picture's size
    // commits that instead.
    virtual bool ApplyEffectPreset(int variant, int group, CImageBuffer&& result);
    virtual bool ApplyFilter64(int group, int variant);
    virtual bool ApplyAdjustVariant(int variant);
    virtual bool ApplyGroupedAdjust(int group, int strength, bool secondHalf);
    virtual bool ApplyAdjust133();
    virtual bool ApplyAdjust134();
    virtual bool ApplyAdjust135();
    // The adjust menu's quick commands: an enhancement, and brightness with contrast (A lighter, B darker).
    virtual bool PictureCommand5();
    virtual bool QuickAdjustA(int brightness, int contrast);
    virtual bool QuickAdjustB(int brightness, int contrast);
    // The home tab's level buttons (strength 0..1) and the soften button (amount 25..200, `first` the plain
    // softening): imaging/ops/Presets.h. The scratch picture is the callers'; the view works on its own copy.
    virtual bool ApplyLevelEffectA(float strength);
    virtual bool ApplyLevelEffectB(float strength);
    virtual bool ApplyAmountEffect(int amount, bool first, CImageBuffer& scratch);
    // The picture file stretched over the picture, drawn with its own transparency at `opacity` percent;
    // `mode` is the callers' constant. False when the file gives no picture.
    virtual bool ApplyPictureFile(const std::string& path, int opacity, int mode, CImageBuffer&& result);
    // The picture a background job made of a copy of this one (the adjust variants, the cartoons).
    virtual bool ApplyJobResult1(CImageBuffer&& image);
    virtual bool ApplyJobResult8(int reserved, CImageBuffer&& image);
    // A copy of the picture turned by `angle` degrees elsewhere (RotatePicture on a background job): it
    // becomes the picture and the objects' centres turn with it, as RotateFree does. False for an empty
    // picture.
    virtual bool CommitRotated(float angle, CImageBuffer&& turned);

    // ---- Commits of the preset, region, point, choice, colour, overlay and option filters
    // (ImageViewCommitFilters.cpp). As the filter commits above: the dialog's result of the picture's size
    // becomes the picture as one undo step and the values go to `lastFilter` under the menu's command; an
    // empty result, one of another size or no picture changes nothing. Colours are opaque 0xFFRRGGBB; the
    // record keeps their RGB.
    virtual bool CommitPresetFilter(CImageBuffer&& result);
    // The point (fractions of the picture), the strength and the radius; `reserved` is the callers' 0.
    virtual bool CommitFilter7(float centreX, float centreY, float amount, float radius, int reserved,
                               CImageBuffer&& result);
    virtual bool CommitFilter8(int mode, std::uint32_t argb, float amount, int width, CImageBuffer&& result);
    virtual bool CommitFilter9(CImageBuffer&& result);
    // The quick-look list's choice: its column (variant) and its row's group.
    virtual bool ApplyEffectList(int variant, int parameter, CImageBuffer&& result);
    virtual bool CommitFilter41(int size1, int size2, int flag1, int flag2, CImageBuffer&& result);
    virtual bool CommitFilter45(int size, int flag1, int flag2, CImageBuffer&& result);
    virtual bool CommitFilter46(CImageBuffer&& result);
    virtual bool CommitFilter55(int mode, float amount, std::uint32_t argb, CImageBuffer&& result);
    virtual bool CommitFilter56(int value2, int value1, int value3, int value4, std::uint32_t argb, int choice,
                                CImageBuffer&& result);
    virtual bool CommitFilter59(int value, int choice, CImageBuffer&& result);
    virtual bool CommitFilter70(float value1, float value2, float value3, std::uint32_t argb,
                                CImageBuffer&& result);
    virtual bool CommitOverlay(CImageBuffer&& result);
    // The picture options chosen (ascending), their strength and the gentle flag; the record holds the
    // value, the flag, then the options.
    virtual bool CommitFilter74(const std::vector<int>& options, int value, int flag, CImageBuffer&& result);
    // Picture-option preset `index` (0 .. GetPresetCount()) on the picture, recorded as CommitFilter74 with
    // the preset's values. False for another index.
    virtual bool ApplyFilter74Preset(int index);
    // The detail effect's two values, and the channel effect's kind, value, strength and amount.
    virtual bool ApplyEffect336(float first, float second, CImageBuffer&& result);
    virtual bool ApplyEffect338(int type, int value, float strength, int amount, CImageBuffer&& result);

    // ---- Tone, curves, tint and colour commits (ImageViewAdjust.cpp; each is one undo step)
    // Like the filter commits: the dialog's result of the picture's size becomes the picture and the values
    // go to `lastFilter` under these commands; an empty result or one of another size is refused.
    enum AdjustCommand : int {
        kToneAdjustCommand = 1044,
        kHueTintCommand = 10,
        kShiftChannelsCommand = 124,
        kCurvesCommand = 125,
        kEffect266Command = 139,
        kFactorCommand = 123,
        kChannelOffsetCommand = 132,
    };
    // The tone dialog's values in its member order. An empty result has the view adjust its own picture
    // with them (the adjust menu's darkening steps); neutral values are no step then.
    virtual bool CommitToneAdjust(bool mode, int amount1, int amount2, int amount3, double factor1,
                                  double factor2, int pair1, int pair2, int shift1, int shift2, int shift3,
                                  int shift4, CImageBuffer&& result);
    // hue and saturation 0..255, strength 0..1, mode 0 (tint) or 1 (hue tint, adjust tint).
    virtual bool CommitHueTint(int hue, int saturation, float strength, int mode, CImageBuffer&& result);
    // The colour balance's three shifts, -255..255.
    virtual bool ShiftChannels(int shift1, int shift2, int shift3, CImageBuffer&& result);
    virtual bool ApplyCurves(CImageBuffer&& result);
    // level 0..255 and an opaque 0xFFRRGGBB colour; the record keeps the colour's RGB (exact in a float).
    virtual bool ApplyEffect266(int level, std::uint32_t argb, CImageBuffer&& result);
    // The channel offset's three offsets, -255..255, and the factor dialog's factor.
    virtual bool CommitChannelOffset(int offset1, int offset2, int offset3, CImageBuffer&& result);
    virtual bool CommitFactor(double factor, CImageBuffer&& result);

    // ---- History (whole steps within a memory budget; the oldest steps go first)
    virtual bool CanUndo() const;
    virtual bool CanRedo() const;
    virtual void Undo(int reserved);
    virtual void Redo();
    virtual void UndoAll();
    virtual void SetUndoBudget(std::int64_t bytes);

    // ---- Zoom and scrolling
    float zoomFactor = 1.0f;
    virtual void SetZoom(float factor);
    virtual void ApplyViewEvent(const std::string& argument);
    virtual bool GetZoomLevels(std::vector<std::string>& names, std::vector<float>& levels) const;
    virtual void SetZoomLevel(float level);
    virtual bool CanZoomIn() const;
    virtual bool CanZoomOut() const;
    virtual void ZoomIn();
    virtual void ZoomOut();
    // Preset 1: fit the window; preset 2: actual pixels.
    virtual void SetZoomPreset1();
    virtual void SetZoomPreset2();
    virtual bool IsZoomPreset1() const;
    virtual bool IsZoomPreset2() const;
    virtual void SetFitToWindow(bool fit);
    // Background swatch behind and around the picture: a texture index, -1 for the default.
    virtual void SetBackground(int index);
    virtual int GetBackground() const;
    // The tiles that background indices 0.. name (the page hands the program's textures); -1 or an index
    // without a tile draws the default plain background.
    virtual void SetBackgroundTiles(const std::vector<QImage>& tiles);
    virtual void SetHintText(const std::string& text);
    // True while the screen shows a stand-in and the sharp picture is still to come: a zoom step below 100%
    // before its screen copy is made, or a large JPEG whose full decode runs behind its first picture.
    bool IsScreenCopyPending() const;

    // ---- Pointer and selection frame
    virtual bool GetPointerPosition(CPoint& out) const;
    virtual bool GetSelectionSize(CSize& out) const;
    virtual bool HasSelectionFrame() const;
    virtual bool GetCropRect(CRect& out) const;
    virtual void Crop();
    virtual void SelectionCommand2();
    virtual void ClearSelection(bool all);
    virtual void ObjectSelectCommand();
    virtual void SetCropColor(COLORREF colour);
    virtual void SetCropPresetFlag(bool on);
    virtual void SetCropSize(int width, int height, bool pixelMode, int value3, int value4);
    virtual void SetCropOption(bool on);

    // ---- Objects (records: one text line per object; the object model is in ViewObjects.h)
    virtual bool HasSelectedObject() const;
    virtual int GetSelectedObjectKind() const;
    virtual bool GetSelectedObject(std::string& out, int kind) const;
    virtual void UpdateSelectedObject(int kind, const std::string& record);
    virtual void SetSelectedObjectRecord(const std::string& record);
    virtual bool CanDeleteSelection() const;
    virtual void DeleteObject();
    virtual bool CanRunObjectCommand2() const;
    virtual bool CanRunObjectCommand3() const;
    virtual bool CanRunObjectCommand4() const;
    virtual bool CanRunObjectCommand9() const;
    virtual void ObjectCommand2();
    virtual void ObjectCommand3();
    virtual void ObjectCommand4();
    virtual bool AddPictureObject(const CImageBuffer& picture, int reserved);
    virtual void BeginNewTextObject(const std::string& record);
    virtual void CommitNewObject(const std::string& record);
    virtual void CancelNewObject();
    virtual void GetDefaultStyleText(std::string& out, int reserved) const;
    virtual void MergeObjects(bool grow, std::uint32_t argb);
    virtual void GetObjectOverhang(int out[4]) const;
    virtual void GetOverhangAllowance(int out[4]) const;

    // ---- Symbols and shape texts (ImageViewSymbols.cpp)
    // A new symbol or shape text shows with the record while its dialog is open, in the middle of the picture;
    // CommitNewSymbol keeps it with the record as one undo step (CommitNewObject does the same for either),
    // CancelNewObject drops it. A record the view cannot read takes the kind's own defaults.
    virtual void BeginNewSymbol(const std::string& record);
    virtual void CommitNewSymbol(const std::string& record);
    virtual void BeginNewShapeText(const std::string& record);

    // ---- Tools and their values
    virtual void SetDrawTool0();
    virtual void SetDrawTool1(int n);
    virtual void SetDrawTool2(int kind);
    virtual void SetDrawTool3(int n);
    virtual void SetDrawTool4(int n);
    // number 1..15
    virtual void SetShapeTool(int number, int n);
    virtual void EndDrawTool();
    virtual void DrawCommandA();
    virtual void DrawCommandB();
    virtual void DrawCommandC();
    virtual void SetDrawStyle(int style);
    virtual int GetDrawTool2Kind() const;
    virtual void SetCountMode(int kind);
    virtual void SetCountValue(bool variant);
    virtual void SetCornerCount(int count);
    virtual void SetDrawColor(std::uint32_t argb);
    virtual void SetObjectColor(COLORREF colour);
    virtual void SetObjectSecondColor(COLORREF colour);
    virtual void SetSecondColorOn(bool on);
    virtual void SetToolOpacity(int opacity);
    virtual void SetToolFlag(bool on);
    virtual void SetToolValue1(int value);
    virtual void SetToolValue2(int value);
    virtual void SetLineStyle(int index);
    virtual void SetPatternStyle(int index);
    virtual void StartColorPick();
    virtual bool ToolUsesColor() const;
    virtual bool ToolUsesLineOptions() const;
    virtual bool ToolUsesSecondColor() const;
    virtual bool ToolUsesPattern() const;
    virtual bool ToolUsesSecondValue() const;
    virtual bool CanUseModeZeroWithoutImage() const;
    virtual bool CanUseFrameCommand() const;

    // State the page reads (Part of the enabling rules): the interaction mode and its kinds.
    //  0 pan (hand), 1 pencil, 2 brush (kind 0..3), 3 eraser back to the opened picture, 4 selection frame,
    //  5 object selection (the default), 6 new text object by a click, 7 new picture object from the clipboard,
    //  8 shape objects (mode8Kind 0..4, mode8Flag = filled), 10 flood fill, 11 shapes drawn into the picture
    //  (modeKind 0..12, modeVariant 0 or 2), 12 colour dropper.
    int mode = 5;
    int modeKind = 0;
    int modeVariant = 0;
    int mode8Kind = 0;
    bool mode8Flag = true;
    int drawStyle = 0;
    int cornerCount = 5;
    int lineStyle = 0;
    int patternStyle = 0;
    int frameSize = 100;

    // ---- Colour pick (ImageViewPick.cpp; StartColorPick above begins it)
    // Makes `processed` (the picture balanced to `colour`, as previewed) the picture, as one undo step; an
    // empty `processed` balances the current picture to the colour here. False without a picture, or when
    // the processed picture's size is not the picture's.
    virtual bool CommitPickedColor(COLORREF colour, CImageBuffer&& processed);
    // Clicks stop being point picks; the mode stays as it is.
    virtual void EndColorPick();

    // ---- Object defaults (ImageViewObjectDefaults.cpp)
    // The record a new text starts from (a click in mode 6, GetDefaultStyleText); the page hands it the last
    // committed text's values. A record the view cannot read leaves the view's own default.
    virtual void SetDefaultStyleText(const std::string& record);
    const std::string& DefaultStyleText() const { return defaultStyleText; }

    // ---- Text box presets (ImageViewTextBox.cpp)
    // The box of a size preset (ObjectRecords.h) within the selection frame when `cropRect` holds one, else
    // within the source size; false, with 0 x 0, for a preset that leaves the box to the text or the typing.
    virtual bool ComputeCropSize(CSize& out, int sourceWidth, int sourceHeight, const CRect* cropRect,
                                 int preset) const;
    // Gives the selected text (or the one being made) the box of `preset` in the picture as it stands, or
    // width x height for the typed preset (a side of 0 or less is the text's own); the fitted preset lets the
    // box follow the text again. A preview like UpdateSelectedObject: no undo step.
    virtual void SetObjectSizePreset(int kind, int preset, int width, int height);
    // ---- Picture objects (ImageViewPictureObject.cpp)
    // The size of the selected picture object's own picture (what its rectangle stretches); false when no
    // picture object is selected.
    virtual bool GetCropSourceSize(CSize& out) const;
    // Where a placement preset (the presets of ObjectRecords.h) puts a picture object on a picture of
    // sourceWidth x sourceHeight: 0 leaves `current`; 1 keeps its top left corner and takes value1 x value2
    // (a side of 0 or less keeps its length); 2 and 3 give it the picture's width or half of it, its
    // proportions kept, centred across the picture about its own middle; 4 covers the whole picture. An
    // unknown preset, or a picture without size, leaves `current`.
    virtual CRect ComputeCropRect(int sourceWidth, int sourceHeight, const CRect& current, int preset, int value1,
                                  int value2) const;
    // ---- Rich-text objects (ImageViewRichText.cpp)
    // Adds a kind-3 object from its record at the text's size, centred on the picture and selected: one undo
    // step. False, with nothing changed, without a picture or for a record with too few fields. A selected
    // rich-text object takes a new record through UpdateSelectedObject and SetSelectedObjectRecord.
    virtual bool AddRichTextObject(const std::string& record);
    // ---- Placeholder tags of text objects (ImageViewTags.cpp)
    // Gives the text objects, and those made later, the photo their tags ("[FileName]", ObjectTags.h) are
    // filled from when drawn: the file at `path` (empty: untitled), its metadata (null: none) and the
    // picture's size and resolution as the view holds them. The records keep the tags as typed. Every open
    // does this with the document's file; the batch editor calls it for each file before rendering.
    virtual void SetObjectMetadata(const std::string& path, const CImageSaveExtras* metadata);

    // ---- Batch use (ImageViewBatch.cpp): the batch editor's preview with its slot objects over it
    // Shows `image` as the picture: the objects stay, the zoom stays (fit when it was), the history starts
    // anew: no undo step and no unsaved change. An empty image empties the view.
    virtual void SetPreviewImage(CImageBuffer image);
    // The view draws these objects over the picture and the object tools move, size and select them; every
    // change reaches the given objects at once. The list replaces the view's objects (and their selection);
    // an empty list detaches them. Double-click and Delete send kObjectProperties and kDeleteObject, the wheel
    // kZoom, as for the editor's own objects.
    virtual void SetObjects(const BatchObjectList& list);
    // Selects the object when the view holds it and it is enabled (into the object mode); otherwise nothing.
    virtual void SelectObject(const CViewObject* object);
    virtual void DeselectObjects();
    // The objects' values changed outside the view: a selected object now disabled loses the selection, the
    // view redraws.
    virtual void Refresh();
    // The selected objects (none or one).
    virtual std::vector<const CViewObject*> GetSelectedObjects() const;
    // RenderObjectsInto (BatchObjects.h): touches nothing of the view, so a worker may call it.
    virtual bool RenderObjects(const CImageBuffer& picture, const BatchObjectList& list, CImageBuffer& out) const;

protected:
    // Set while the view holds a record's objects: they stand on every photo of the batch, so a turn or flip
    // of the preview moves the picture alone.
    bool sharedObjects = false;

public:

    // ---- Listeners and the progress target
    void SetChangeListener(IViewChangeListener* listener) { changeListener = listener; }
    void SetStatusListener(IViewStatusListener* listener) { statusListener = listener; }
    void SetEventListener(IEventListener* listener) { eventListener = listener; }
    void SetProgressTarget(CWnd* target) { progressTarget = target; }
    CWnd* GetProgressTarget() const { return progressTarget; }

    // ---- IViewHost (what the tools and the object layer use)
    const CImageBuffer& Picture() const override;
    CImageBuffer& PictureForPreview() override;
    void CommitPicture(CImageBuffer&& picture) override;
    void RecordObjectStep() override;
    void DropLastStep() override;
    CViewObjectLayer& Objects() override;
    const ViewTransform& Transform() const override;
    void RepaintPicture() override;
    void RepaintOverlay() override;
    void ScrollByScreen(int dx, int dy) override;
    void SendViewEvent(const std::string& name, const std::string& argument) override;
    void ReportStatus() override;
    void ReportChange() override;
    void SetPointerCursor(int cursor) override;
    CWnd* HostWindow() override { return this; }
    const CViewToolValues& ToolValues() const override { return toolValues; }
    const CImageBuffer& OpenedPicture() const override;
    // The object layer for painting and reading (the tools' overlay, the page's tests).
    const CViewObjectLayer& ObjectLayer() const { return objects; }
    const CViewTools& Tools() const { return tools; }

    // ---- Window handlers
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    void OnRButtonDown(UINT flags, CPoint point) override;
    void OnMButtonDown(UINT flags, CPoint point) override;
    void OnMButtonUp(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point) override;
    void OnMouseHWheel(UINT flags, short delta, CPoint point) override;
    void OnMouseLeave() override;
    void OnKeyDown(UINT vk, UINT repeat, UINT flags) override;
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override;
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override;
    void OnDropFiles(HDROP drop) override;
    UINT OnGetDlgCode() override;
    void OnCaptureChanged(CWnd* window) override;
    void OnChar(UINT ch, UINT repeat, UINT flags) override;
    void OnTimer(UINT_PTR id) override;
    BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message) override;
    int OnCreate(LPCREATESTRUCT cs) override;
    void PreSubclassWindow() override;
    const MessageMap* GetMessageMap() const override;

    // ---- Frame (ImageViewFrame.cpp)
    // A frame of the frame catalogue around or over the picture: drawn on screen at every zoom and into every
    // rendered picture (RenderToImage: saving, copy, print, full screen), never into the picture itself. It is
    // a setting of the view, not an edit: no undo step, kept when another document opens, and the objects,
    // tools and selection stay in the picture's own coordinates. A frame or frame size other than the one the
    // document was opened or last saved with counts as an unsaved change, so the framed picture can be saved.
    // The frame sizes the page offers, in percent of the frame as drawn.
    static constexpr int kMinFrameSize = 50;
    static constexpr int kMaxFrameSize = 200;
    // Keeps `item` when the renderer says it draws; null, the no-frame entry or an item that cannot draw
    // clears the frame. Redraws and reports a change when the frame changes.
    virtual void SetFrame(const CFrameCatalogItem* item);
    // The frame's edge scale (frameSize), clamped to kMinFrameSize..kMaxFrameSize.
    virtual void SetFrameSize(int size);
    // The size RenderToImage gives without overhang: the picture's, grown by a frame around it.
    virtual bool GetFramedSize(CSize& out) const;
    void SetFrameRenderer(const IFrameRenderer* renderer);
    // The current frame, null when none.
    const CFrameCatalogItem* frame = nullptr;

protected:
    // The picture with its objects, without the frame (RenderToImage adds it; a selection leaves it out).
    bool RenderPicture(CImageBuffer& out, int extend, int colour) const;
    // The edges around the picture in picture pixels (0 0 0 0 without a frame that takes room).
    RECT FrameMargins() const;
    bool FrameChangedSinceSave() const;
    void MarkFrameSaved();
    void PaintFrame(QPainter& painter, const QRect& area);
    void AfterFrameChange();
    const IFrameRenderer* frameRenderer = nullptr;
    const CFrameCatalogItem* savedFrame = nullptr;
    int savedFrameSize = 100;
    // The frame's screen layer and what it was made for.
    QImage frameLayer;
    const CFrameCatalogItem* layerFrame = nullptr;
    int layerScale = 0;
    QSize layerSize;

protected:
    IViewChangeListener* changeListener = nullptr;
    IViewStatusListener* statusListener = nullptr;
    IEventListener* eventListener = nullptr;
    CWnd* progressTarget = nullptr;

    // ---- Core state (document, history, zoom, screen cache)
    CViewDocument document;
    CViewHistory history;
    CViewZoom zoom;
    int background = -1;
    std::string hintText;
    CViewScreenCache screen;
    std::vector<QImage> backgroundTiles;
    // The pointer over the picture (GetPointerPosition reports it): the picture pixel under it, and whether
    // it is on the picture at all.
    CPoint pointerPicture{0, 0};
    bool pointerOnPicture = false;

    // ---- Object layer and tools
    CViewObjectLayer objects;
    // The record of new texts; empty for the view's own default.
    std::string defaultStyleText;
    CViewTools tools;
    CViewToolValues toolValues;

private:
    void SetUpWindow();
    void NewDocument();
    void UpdateLayout();
    void UpdateScrollBars();
    void RequestZoom(double factor, QPointF anchor);
    void ApplyZoom(double factor, QPointF anchor);
    void AfterPictureChange();
    void CommitState(std::shared_ptr<CImageBuffer> picture);
    void RecordStep(bool droppable);
    bool StepHistory(bool back);
    void TurnPicture(int op);
    void SendProgress(int total, int done);
    void ScrollView(int dx, int dy);
    void TrackPointer(CPoint point);
    void EndPan();
    void PaintHint(QPainter& painter, const RECT& client);
    LRESULT OnFullPicture(WPARAM wParam, LPARAM lParam);
    void Redraw();

    int scrollBarDepth = 0;
    int wheelRemainder = 0;
    bool panning = false;
    CPoint panLast{0, 0};
    bool leftDown = false;
    CPoint lastPoint{0, 0};
    bool trackingLeave = false;
    int pointerCursor = -1;
    // The zoom the view asked its listener for, and where the wheel was; SetZoom with that factor keeps the
    // point under the anchor.
    bool zoomPending = false;
    double pendingFactor = 1.0;
    QPointF pendingAnchor;
    // Ends what the tools were doing and puts the view into the mode.
    void EnterMode(int newMode);
    // The selected object, or the object being edited while there is one.
    CViewObject* RecordTarget();
    const CViewObject* RecordTarget() const;
};
