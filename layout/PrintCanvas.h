// CPrintCanvas: the print page's canvas. Holds the photos to print (items pointing to entries of the page's
// photo pool), lays them out page by page as a grid of equal cells on the printer's printable area
// (PrintCanvasLayout.h), shows one page scaled into the window over a texture, and prints a range of pages
// in copies through CPrintJob. The preview and the print draw the same page-pixel cells. Clicks go to the
// listener, dropped files to the drop receiver. User-interface thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "layout/CanvasCursors.h"
#include "layout/PhotoInCell.h"
#include "layout/PhotoPool.h"
#include "layout/PrintCanvasLayout.h"
#include "platform/window/Wnd.h"

class CDC;
class CImageBuffer;
class CPrinterSettings;
class IEventListener;
class ITabPage;
namespace Gdiplus {
class Graphics;
}

class CPrintItem : public CPoolItem {
public:
    CPrintItem(CPoolPhoto* entry, const std::string& name) : CPoolItem(entry, name) {}
    ~CPrintItem() override = default;

    // The cell in page pixels and the page it is on, written by the layout.
    int left = 0, top = 0, right = 0, bottom = 0;
    int page = 0;
    bool selected = false;
    // The commands that made the working image, in order, replayed on a sharper picture for a print.
    std::vector<std::string> commands;
    // The photo as last painted on the screen.
    CellPhotoCopy screen;
};

class CPrintCanvas : public CWnd, public IPhotoPoolUser {
public:
    static constexpr char kClassName[] = "OrvenlyPrintCanvas";
    // Events sent to the listener: a click on a photo of the shown page (argument: its index in decimal), a
    // click anywhere else (an empty argument), a context menu on a photo (its index).
    static constexpr char kItemClickEvent[] = "PrintPhotoClicked";
    static constexpr char kEmptyClickEvent[] = "PrintEmptyClicked";
    static constexpr char kContextMenuEvent[] = "PrintPhotoMenu";
    // Picture commands of ApplyToItem.
    static constexpr char kCommandReset[] = "reset";
    static constexpr char kCommandAdjust3[] = "adjust-3";
    static constexpr char kCommandAdjust4[] = "adjust-4";
    static constexpr char kCommandAdjust2[] = "adjust-2";
    static constexpr char kCommandTone101[] = "tone-101";
    static constexpr char kCommandTone102[] = "tone-102";
    static constexpr char kCommandTone103[] = "tone-103";
    // The cursor over a photo.
    static constexpr UINT kCursorPhoto = canvas::kCursorPhoto;
    // The document name of print jobs.
    static constexpr char kDocumentName[] = "Orvenly contact sheet";
    // The face of captions.
    static constexpr char kCaptionFontFace[] = "DejaVu Sans";
    // The photo factor: the lightness of printed photos (a gamma, PhotoEffect::factor); 1.0 is as they are.
    static constexpr float kMinPhotoFactor = 0.5f;
    static constexpr float kMaxPhotoFactor = 2.0f;
    static constexpr int kMinPrintDpi = 72;
    static constexpr int kMaxGrid = printlayout::kMaxGrid;
    // Light grey of cell outlines and free cells.
    static constexpr std::uint32_t kOutlineColour = 0xFFC8C8C8u;
    // The selection's tint over a photo on the screen.
    static constexpr std::uint32_t kSelectionTint = 0x808080FFu;

    // Registers the window class (once) and loads the defaults.
    CPrintCanvas();
    ~CPrintCanvas() override;
    CPrintCanvas(const CPrintCanvas&) = delete;
    CPrintCanvas& operator=(const CPrintCanvas&) = delete;
    static bool RegisterWindowClass();
    // The stored fields from the settings (layout mode, grid, flags, factor, fit mode, alignment,
    // resolution); a stored fit mode of 3 is read as 4.
    void LoadDefaults();

    // Setup. SetPhotoPool registers the canvas as a user of the pool; a canvas given another pool (or null)
    // first drops its items and leaves the old pool's users: a page whose pool goes first calls it.
    void SetPhotoPool(CPhotoPool* pool);
    CPhotoPool* GetPhotoPool() const { return pool; }
    void SetFileDropReceiver(ITabPage* receiver) { dropReceiver = receiver; }
    void SetEventListener(IEventListener* value) { listener = value; }
    bool UsesEntry(const CPoolPhoto* entry) override;

    // Settings. Those that move cells relayout; the others repaint. The layout mode, grid, photo flag, cell
    // borders, photo factor, fit mode, alignment and resolution are also written to the settings.
    void SetPageMetrics(int widthMM, int heightMM, int widthPx, int heightPx);
    void SetLayoutMode(int mode);         // clamped to 0..1
    void SetGrid(int rows, int columns);  // each clamped to 1..24
    void SetCellSize(int widthMM, int heightMM);
    void SetCaptionSize(int points);  // 0: no captions
    void SetGap(int mm);              // both gaps; at least 0
    void SetPhotoFlag(bool value);    // turn photos to the shape of their cells
    void SetShowCellBorders(bool value);
    void SetPhotoFactor(float value);  // clamped to kMinPhotoFactor..kMaxPhotoFactor
    void SetFitMode(int value);        // 0, 1, 2 or 4 (PhotoFit); 3 and above are 4
    void SetAlignment(int value);      // 0..8
    void SetPrintDpi(int value);       // at least kMinPrintDpi
    // Only for 0 <= n < the page count.
    void SetCurrentPage(int n);
    // Shows the page of item `index` (nothing for an invalid index).
    void ShowItemPage(int index);
    // Only for 0 <= index < the texture count.
    void SetBackgroundTexture(int index);
    void SetSizePresetIndex(int index) { sizePresetIndex = index; }

    int GetLayoutMode() const { return layoutMode; }
    int GetRows() const { return rows; }
    int GetColumns() const { return columns; }
    int GetCellWidth() const { return cellWidthMM; }
    int GetCellHeight() const { return cellHeightMM; }
    // The cell size the last layout produced, in millimetres (mode 1 converts back from pixels).
    int GetEffectiveCellWidth() const { return grid.effectiveWidthMM; }
    int GetEffectiveCellHeight() const { return grid.effectiveHeightMM; }
    int GetSizePresetIndex() const { return sizePresetIndex; }
    int GetCaptionSize() const { return captionSize; }
    int GetGap() const { return gapX; }
    bool GetPhotoFlag() const { return photoFlag; }
    bool GetShowCellBorders() const { return showCellBorders; }
    float GetPhotoFactor() const { return photoFactor; }
    int GetFitMode() const { return fitMode; }
    int GetAlignment() const { return alignment; }
    int GetPrintDpi() const { return printDpi; }
    const printlayout::PageMetrics& GetPageMetrics() const { return metrics; }
    int GetCurrentPage() const { return currentPage; }
    int GetPageCount() const { return pageCount; }
    int GetPhotosPerPage() const { return grid.PerPage(); }
    const printlayout::Grid& GetGridLayout() const { return grid; }
    int GetBackgroundTexture() const { return textureIndex; }
    // The cursor resource the pointer shows now (0: the arrow).
    UINT GetCursorId() const { return cursorId; }

    // Items. Index lists are ascending (others are sorted first); indices out of range are ignored.
    // AddFiles takes paths or pool keys, one item per entry the pool yields (each frame or page of a file);
    // it returns the number of items added.
    int AddFiles(const std::vector<std::string>& files);
    void RemoveItems(const std::vector<int>& indices);
    void Clear();
    void MoveItemsUp(const std::vector<int>& indices);
    void MoveItemsDown(const std::vector<int>& indices);
    // The listed items as one block before the item at target (the count: at the end).
    void MoveItemsTo(const std::vector<int>& indices, int target);
    // One of the kCommand texts; other texts change nothing. Relayouts in every case.
    void ApplyToItem(int index, const std::string& command);
    void ApplyToItems(const std::vector<int>& indices, const std::string& command);
    // Clears every selected flag and sets those listed; repaints.
    void SetSelection(const std::vector<int>& indices);

    int GetItemCount() const { return static_cast<int>(items.size()); }
    // The working image, else the entry's picture, else null (also for an index out of range).
    CImageBuffer* GetItemImage(int index) const;
    bool HasWorkingImage(int index) const;
    bool HasAnyWorkingImage() const;
    // False for an index out of range or an item without picture.
    bool CopyItemToClipboard(int index);
    std::string GetItemName(int index) const;
    std::string GetItemKey(int index) const;
    // The item's cell in page pixels and its page; an empty cell and -1 for an index out of range.
    RECT GetItemCell(int index) const;
    int GetItemPage(int index) const;
    bool IsItemSelected(int index) const;
    // The text under the item's cell: its name; for a generated entry the image's name after its number,
    // or nothing.
    std::string GetCaption(int index) const;

    // Drawing. DrawPage maps page pixels to surface units by x * sx + ox and y * sy + oy; printing leaves
    // out the selection and the free cells.
    void DrawView(CDC* dc);
    void DrawPage(Gdiplus::Graphics* graphics, int page, bool printing, float ox, float oy, float sx,
                  float sy);
    // The free cells of `page` in page pixels (the last page only).
    void GetEmptyCells(int page, std::vector<RECT>& out) const;
    // The item of the shown page under a window point; -1 for none.
    int HitTest(int x, int y) const;
    // The page's rectangle in the window; false when the window or the page is empty.
    bool GetPageRect(RECT& out) const;

    // Prints pages first..last (0-based, inclusive, clamped to the pages there are), each page `copies`
    // times in a row. outputFile (UTF-8) writes a PDF file instead of printing (the page asks for one when
    // the settings are PDF only). Every failure aborts the job, leaves no output and shows the translated
    // reason in a message (the caller shows nothing more); the result is then false and GetPrintError()
    // gives the reason.
    bool Print(const CPrinterSettings& settings, int first, int last, int copies,
               const std::string& outputFile = {});
    const std::string& GetPrintError() const { return printError; }
    // Pictures decoded again from their files by the last print (a photo held smaller than its print size
    // is decoded once for the whole job).
    int GetPrintDecodeCount() const { return printDecodes; }

    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnSize(UINT type, int cx, int cy) override;
    BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message) override;
    void OnContextMenu(CWnd* window, CPoint point) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnDropFiles(HDROP drop) override;

private:
    struct JobPictures;
    // Replays an item's commands on another picture of the same photo.
    static void ReplayCommands(const std::vector<std::string>& commands, CImageBuffer& picture);
    void Layout();
    void Relayout();
    void Repaint(bool erase = false);
    void StoreSettings();
    void SetCursorId(UINT id);
    void Notify(const char* event, const std::string& argument);
    PhotoCellStyle CellStyle(float xFactor, float yFactor) const;
    void DrawItems(Gdiplus::Graphics* graphics, int page, bool printing, float ox, float oy, float sx,
                   float sy, JobPictures* job);
    bool Fail(const std::string& reason);

    int layoutMode = printlayout::kFixedCellSize;
    int rows = 2;
    int columns = 1;
    int cellWidthMM = 45;
    int cellHeightMM = 45;
    int sizePresetIndex = 0;
    int captionSize = 0;
    int gapY = 5;
    int gapX = 5;
    bool photoFlag = true;
    bool showCellBorders = false;
    float photoFactor = 1.0f;
    printlayout::PageMetrics metrics;
    int fitMode = kPhotoInside;
    int alignment = 4;
    int printDpi = 180;
    int currentPage = 0;
    int pageCount = 1;
    printlayout::Grid grid;
    int textureIndex = 0;
    UINT cursorId = 0;
    ITabPage* dropReceiver = nullptr;
    IEventListener* listener = nullptr;
    CPhotoPool* pool = nullptr;
    std::vector<std::unique_ptr<CPrintItem>> items;
    std::string printError;
    int printDecodes = 0;
};
