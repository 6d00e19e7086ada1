// CCombineCanvas: the combine page's canvas. Joins the page's photos (items pointing to entries of the page's
// photo pool) into one picture as a stack, a strip or a grid (CombineLayout.h), shows it zoomed and scrolled
// over a texture, and renders it to an image, a file or the clipboard. Clicks on photos go to the listener,
// dropped files to the drop receiver. User-interface thread only; the render splits its resampling across
// threads internally.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "layout/CanvasCursors.h"
#include "layout/CombineLayout.h"
#include "layout/PhotoPool.h"
#include "platform/window/Wnd.h"

class CFrameCatalogItem;
class CImageBuffer;
class IEventListener;
class ITabPage;
namespace Gdiplus {
class Graphics;
}

class CCombineItem : public CPoolItem {
public:
    // Named after the file title of the entry's key; a generated entry is named by its key (no caption).
    explicit CCombineItem(CPoolPhoto* entry);
    ~CCombineItem() override = default;

    CFrameCatalogItem* frame = nullptr;       // not owned; null for none
    CFrameCatalogItem* savedFrame = nullptr;  // kept while the frame picker is open
    int left = 0, top = 0, right = 0, bottom = 0;
    // The commands that made the working image, in order, so that a render larger than the pool's held copy
    // replays them on the full picture.
    std::vector<std::string> commands;

    // The photo as last painted, resampled to its size on the screen, so that a paint scales nothing large.
    struct ScreenCopy {
        const CImageBuffer* source = nullptr;
        RECT sourceRect{};
        std::unique_ptr<CImageBuffer> image;
    };
    ScreenCopy screen;
};

class CCombineCanvas : public CWnd, public IPhotoPoolUser {
public:
    static constexpr char kClassName[] = "OrvenlyCombineCanvas";
    // Events sent to the listener; the argument is the photo index in decimal.
    static constexpr char kClickEvent[] = "CombinePhotoClicked";
    static constexpr char kContextMenuEvent[] = "CombinePhotoMenu";
    // Commands of ApplyToItem.
    static constexpr char kCommandRevert[] = "revert";
    static constexpr char kCommandTurnLeft[] = "turn-left";    // a quarter counter-clockwise
    static constexpr char kCommandTurnRight[] = "turn-right";  // a quarter clockwise
    static constexpr char kCommandTone1[] = "tone-1";
    static constexpr char kCommandTone2[] = "tone-2";
    static constexpr char kCommandTone3[] = "tone-3";
    static constexpr char kCommandAdjust3[] = "adjust-3";
    static constexpr char kCommandAdjust4[] = "adjust-4";
    static constexpr char kCommandAdjust2[] = "adjust-2";
    // Cursor resources (layout/CanvasCursors.h): free for panning, panning, nothing to pan, over a photo.
    static constexpr UINT kCursorPan = canvas::kCursorOpenHand;
    static constexpr UINT kCursorPanning = canvas::kCursorClosedHand;
    static constexpr UINT kCursorNoPan = canvas::kCursorNoPan;
    static constexpr UINT kCursorPhoto = canvas::kCursorPhoto;
    // Captions sit this far under their photo.
    static constexpr int kCaptionOffset = 2;

    // Registers the window class (once) and reads the stored fields from the settings.
    CCombineCanvas();
    ~CCombineCanvas() override;
    CCombineCanvas(const CCombineCanvas&) = delete;
    CCombineCanvas& operator=(const CCombineCanvas&) = delete;
    static bool RegisterWindowClass();

    // Setup. SetPhotoPool registers the canvas as a user of the pool; a canvas given another pool (or null)
    // first drops its items and leaves the old pool's users.
    void SetPhotoPool(CPhotoPool* pool);
    CPhotoPool* GetPhotoPool() const { return pool; }
    void SetDropReceiver(ITabPage* receiver) { dropReceiver = receiver; }
    void SetListener(IEventListener* value) { listener = value; }
    bool UsesEntry(const CPoolPhoto* entry) override;

    // Settings. Each does nothing when the value is unchanged; mode, fixed size, margin, gap, caption height,
    // border width and the two colours are also written to the settings.
    void SetMode(int value);  // clamped to 0..2
    void SetSizeRule(int value);
    void SetFixedSize(int width, int height);
    void SetFitMode(int value);
    void SetHAlign(int value);
    void SetVAlign(int value);
    void SetColumns(int value);  // at least 1
    void SetMargin(int value);
    void SetGap(int value);
    void SetCaptionHeight(int value);
    void SetScale(int value);  // percent, at least 1
    void SetBorderWidth(int value);
    void SetBackgroundColor(COLORREF value);
    void SetTextColor(COLORREF value);
    void SetZoom(int value);  // percent, at least 1
    // Ignored unless 0 <= index < the texture count.
    void SetBackgroundTexture(int index);
    void SetQuality(int value) { quality = value; }

    int GetMode() const { return mode; }
    int GetSizeRule() const { return sizeRule; }
    int GetFixedWidth() const { return fixedWidth; }
    int GetFixedHeight() const { return fixedHeight; }
    int GetFitMode() const { return fitMode; }
    int GetHAlign() const { return hAlign; }
    int GetVAlign() const { return vAlign; }
    int GetColumns() const { return columns; }
    int GetMargin() const { return margin; }
    int GetGap() const { return gap; }
    int GetCaptionHeight() const { return captionHeight; }
    int GetScale() const { return scale; }
    int GetBorderWidth() const { return borderWidth; }
    COLORREF GetBackgroundColor() const { return backgroundColor; }
    COLORREF GetTextColor() const { return textColor; }
    int GetZoom() const { return zoom; }
    int GetBackgroundTexture() const { return textureIndex; }
    int GetQuality() const { return quality; }

    // Items. Index lists are ascending (others are sorted first); indices out of range are ignored.
    // AddFiles takes paths or pool keys and returns the number of items added.
    int AddFiles(const std::vector<std::string>& files);
    void RemoveItems(const std::vector<int>& indices);
    void Clear();
    void MoveItemsUp(const std::vector<int>& indices);
    void MoveItemsDown(const std::vector<int>& indices);
    // The listed items as one block before the item at target (the count: at the end).
    void MoveItemsTo(const std::vector<int>& indices, int target);
    void SetItemName(int index, const std::string& name);
    // One of the kCommand texts; other texts change nothing.
    void ApplyToItem(int index, const std::string& command);
    // A frame of the none kind counts as none.
    void SetFrames(const std::vector<int>& indices, CFrameCatalogItem* frame);
    void SaveFrames();
    void RestoreFrames();
    CFrameCatalogItem* GetFirstFrame(const std::vector<int>& indices) const;
    bool HasNoFrames(const std::vector<int>& indices) const;

    int GetItemCount() const { return static_cast<int>(items.size()); }
    CImageBuffer* GetItemImage(int index) const;
    std::string GetItemName(int index) const;
    std::string GetItemKey(int index) const;
    bool HasWorkingImage(int index) const;
    // The item's rectangle in picture pixels; empty for an index out of range.
    RECT GetItemRect(int index) const;

    // The result of the last layout.
    bool IsLayoutFailed() const { return layoutFailed; }
    int GetPictureWidth() const { return pictureWidth; }
    int GetPictureHeight() const { return pictureHeight; }
    int GetCellWidth() const { return cellWidth; }
    int GetCellHeight() const { return cellHeight; }
    // The layout is good and the picture at least 1 x 1: what the page's output controls need.
    bool CanRender() const;

    // Output at full resolution (pictures decoded again from their files where the pool holds them reduced).
    // False when the layout failed, the picture is empty or too large to make.
    bool RenderToImage(CImageBuffer& image);
    // JPEG at the quality; the saved file carries the first photo's metadata but not its orientation,
    // dimensions or thumbnail.
    bool SaveToFile(const std::string& path);
    // -1: the whole picture; an index in range: that item's picture.
    bool CopyToClipboard(int index);

    // The view. Positions in picture pixels; negative ones show empty space before the picture.
    int GetScrollX() const { return scrollX; }
    int GetScrollY() const { return scrollY; }
    // The item under a point in picture pixels (already scrolled: window point * 100 / zoom); -1 for none.
    int HitTest(int x, int y) const;
    void ScrollHorizontal(int code, int position, int lines);
    void ScrollVertical(int code, int position, int lines);
    void ClampScroll();
    void ResetScroll();
    // The cursor resource the pointer shows now (0: the class cursor).
    UINT GetCursorId() const { return cursorId; }

    // Draws the picture in picture pixels at the current scroll position (the caller sets any zoom).
    void Draw(Gdiplus::Graphics* graphics);

    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override;
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override;
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point) override;
    BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message) override;
    void OnContextMenu(CWnd* window, CPoint point) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnDropFiles(HDROP drop) override;

private:
    struct DrawSource;
    void Layout();
    void Relayout();
    combine::ScrollAxis AxisX() const;
    combine::ScrollAxis AxisY() const;
    void UpdateScrollBars();
    // rendered: each photo already at its drawn size (the render); screenZoom > 0: painting at that zoom
    // through the items' screen copies.
    void DrawItems(Gdiplus::Graphics* graphics, const std::vector<CImageBuffer*>* rendered, int screenZoom);
    bool RenderPicture(CImageBuffer& image);
    UINT FreeCursor() const;
    void SetCursorId(UINT id);
    int HitTestWindow(CPoint point) const;
    bool IsSpaceHeld() const;
    void Notify(const char* event, int index);
    void StoreSettings();

    int mode = 0;
    int sizeRule = combine::kSmallest;
    int fixedWidth = 176;
    int fixedHeight = 176;
    int cellWidth = 0;
    int cellHeight = 0;
    int captionHeight = 0;
    int fitMode = combine::kFitInside;
    int hAlign = combine::kAlignCentre;
    int vAlign = combine::kAlignCentre;
    int columns = 2;
    int margin = 0;
    int gap = 0;
    int borderWidth = 0;
    COLORREF backgroundColor = 0;
    COLORREF textColor = 0x808080;
    int scale = 100;
    int zoom = 100;
    int quality = 95;
    bool layoutFailed = false;
    int pictureWidth = 0;
    int pictureHeight = 0;
    int scrollX = 0;
    int scrollY = 0;
    bool panning = false;
    POINT panStart{};
    POINT panScrollStart{};
    int textureIndex = 0;
    UINT cursorId = 0;
    ITabPage* dropReceiver = nullptr;
    IEventListener* listener = nullptr;
    CPhotoPool* pool = nullptr;
    std::vector<std::unique_ptr<CCombineItem>> items;
    // One temporary picture serves every framed grid photo of a paint.
    std::unique_ptr<CImageBuffer> cellScratch;
};
