// CThumbnailView: the scrolling grid that shows a CThumbnailModel, each cell a thumbnail with an optional
// caption below it. Rows fill left to right and scroll down (the default), or columns fill top to bottom and
// scroll across (SetHorizontal). The view selects with clicks, keys and a rubber band, reorders by dragging,
// offers a context menu of file commands, exchanges files by drag and drop, and tells its owner through
// IEventListener with the event names below.
//
// The split by concern: ThumbnailView.cpp (window, geometry, scrolling, painting, tip),
// ThumbnailViewInput.cpp (selection, mouse, keys, reorder), ThumbnailViewMenu.cpp (context menu),
// ThumbnailViewDragDrop.cpp (drag and drop). Geometry works in content coordinates: client coordinates plus
// (scrollX, scrollY).
#pragma once

#include "controls/DropTarget.h"
#include "controls/EventListener.h"
#include "controls/InfoTipCtrl.h"
#include "controls/TabPage.h"
#include "controls/ThumbnailModel.h"

#include "platform/draw/Gdi.h"
#include "platform/window/Wnd.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace Gdiplus {
class Graphics;
}

class CThumbnailView : public CWnd, public IDropHandler, public IThumbnailModelView {
public:
    static constexpr char kClassName[] = "OrvenlyThumbnailView";

    // Events to the listener. Numbers travel as decimal text.
    static constexpr char kSelectionChanged[] = "SelectionChanged";
    static constexpr char kItemsMoved[] = "ItemsMoved";
    static constexpr char kItemDoubleClicked[] = "ItemDoubleClicked";
    static constexpr char kRenameRequested[] = "RenameRequested";
    static constexpr char kMenuRequested[] = "MenuRequested";
    static constexpr char kFilesChanged[] = "FilesChanged";
    static constexpr char kOpenRequested[] = "OpenRequested";
    static constexpr char kViewFromItemRequested[] = "ViewFromItemRequested";
    static constexpr char kViewAllRequested[] = "ViewAllRequested";

    // Context menu commands.
    enum MenuCommand {
        kCmdRotateLeft = 1,
        kCmdRotateRight = 2,
        kCmdRotate180 = 3,
        kCmdFlipHorizontal = 4,
        kCmdFlipVertical = 5,
        kCmdCopyImage = 6,
        kCmdTrash = 7,
        kCmdAutoRotate = 8,
        kCmdWallpaperFit = 9,
        kCmdWallpaperCentre = 10,
        kCmdWallpaperStretch = 11,
        kCmdWallpaperTile = 12,
        kCmdOpen = 100,
        kCmdViewFromHere = 101,
        kCmdViewAll = 102,
        kCmdRename = 103,
    };

    // The timer of the rubber band and the reorder (auto-scroll).
    static constexpr UINT_PTR kTrackTimer = 1;
    static constexpr UINT kTrackPeriod = 100;
    // The tip's control id.
    static constexpr UINT kTipId = 1;

    CThumbnailView();
    ~CThumbnailView() override;

    // Registers the window class once, so that a dialog template can name it; false when it cannot.
    static bool RegisterWindowClass();
    // A child window of the class, for owners that make the view in code.
    BOOL Create(CWnd* parent, const RECT& rect, UINT id, DWORD style = WS_CHILD | WS_VISIBLE | WS_BORDER);
    // Fills the control text table's empty thumbnail keys with the built-in English texts.
    static void RegisterDefaultTexts();

    // ---- Options (owners set them after construction) ------------------------------------------
    int cellWidth = 90;
    int cellHeight = 90;
    bool singleSelect = false;
    bool showCaptions = true;
    // Lines a caption may take; with more than one the caption breaks between words (WrapCaption) and may
    // reach into the gap beside its cell.
    int captionLines = 1;
    int horizontal = 0;
    bool showBorders = true;
    bool showTips = true;
    bool menuOpenItem = false;
    bool menuFileItems = false;
    bool dragEnabled = false;
    bool contextMenuEnabled = true;
    // The owner page's AddFiles receives plain file drops while OLE drag and drop is off.
    ITabPage* fileDropReceiver = nullptr;
    IEventListener* listener = nullptr;

    // ---- Model and layout -----------------------------------------------------------------------
    // Called by CThumbnailModel::AttachView; null detaches.
    void SetModel(CThumbnailModel* model) override;
    CThumbnailModel* GetModel() const { return model; }
    void SetCellSize(int width, int height);
    void SetHorizontal();
    // Asks for a full repaint through the off-screen buffer.
    void Redraw() override;
    void EnsureVisible(int index, bool onlyIfHidden) override;
    bool HasItems() const;
    // Draws items at once, without a full repaint. From another thread the drawing is posted to the
    // window's own thread.
    void DrawRange(int first, int count) override;
    void Layout();

    int GetPitchX() const;
    int GetPitchY() const;
    int GetColumnOf(int index) const;
    int GetRowOf(int index) const;
    int IndexAt(int column, int row) const;
    RECT GetCellRect(int index) const;
    int HitTest(int x, int y) const;
    int HitTestCaption(int x, int y) const;
    bool IsCellVisible(int index) const;
    int GetContentWidth() const;
    int GetContentHeight() const;
    void UpdateScrollBars() override;
    void ScrollHorz(int code, int trackPos, int lines);
    void ScrollVert(int code, int trackPos, int lines);

    int GetScrollX() const { return scrollX; }
    int GetScrollY() const { return scrollY; }
    int GetMarginX() const { return marginX; }
    int GetMarginY() const { return marginY; }
    int GetRows() const { return rows; }
    int GetColumns() const { return columns; }
    // The caption band below each cell: all its lines.
    int GetCaptionHeight() const { return captionHeight * std::max(1, captionLines); }
    // The caption of an item as it is drawn, one text for each line.
    std::vector<std::string> GetCaptionLines(int index) const;
    // The widest cell with which `count` columns fit the window (room for the scroll bar kept); at least 1.
    int GetWidestCellForColumns(int count) const;
    // The rectangle an image of w x h takes in a cell at (x, y): kept when it fits, else reduced to fit with
    // its proportions.
    RECT FitImageInCell(int x, int y, int w, int h) const;

    // ---- Selection --------------------------------------------------------------------------------
    int GetFirstSelected() const;
    int GetSelectedCount() const;
    int GetSelection(std::vector<int>& out) const;
    int GetSortedSelection(std::vector<int>& out) const;
    int GetLastMovedItems(std::vector<int>& out) const;
    bool IsSelected(int index) const;
    void AddToSelection(int index);
    bool ToggleSelection(int index);
    void RemoveFromSelection(int index);
    void ClearSelection();
    void SelectOnly(int index) override;
    void SelectRangeTo(int index);
    bool SelectPrevious();
    bool SelectNext();
    bool MoveSelectionUp();
    bool MoveSelectionDown();
    // Called by the model.
    void OnItemsRemoved() override;
    void ResetView() override;

    // (gx, gy) for a content point: even 2c is the gap before cell c, odd 2c + 1 the cell itself.
    POINT GetGapCoordinates(int x, int y) const;
    int SelectCellsInRect(const RECT& rect, std::vector<int>& out) const;
    // The insertion index of a reorder dropped at the content point, or -1; the marker's column and row.
    int GetDropPosition(int x, int y, int& column, int& row) const;
    bool IsReorderTracking() const { return reorderTracking; }
    bool IsOleDragPending() const { return oleDragPending; }
    bool IsRubberBandActive() const { return rubberBand; }

    // ---- Context menu -------------------------------------------------------------------------------
    void ShowContextMenu(const std::vector<int>& indices, int clickedIndex, CWnd* owner);

    // ---- Drag and drop ------------------------------------------------------------------------------
    void EnableOleDragDrop(bool allowCopy, bool allowMove);
    bool IsOleEnabled() const { return oleEnabled; }
    bool BeginOleDrag();
    bool AcceptsDrop(COleDataObject* data) const;
    DROPEFFECT OnDragOver(COleDataObject* data, DWORD keyState, CPoint point) override;
    bool OnDrop(COleDataObject* data, DROPEFFECT effect, CPoint point) override;
    // The registered format that carries a drag's id.
    static UINT GetDragIdFormat();
    int GetDragId() const { return dragId; }

    // ---- Messages -------------------------------------------------------------------------------------
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override;
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override;
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    void OnRButtonUp(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnKeyDown(UINT vk, UINT repeat, UINT flags) override;
    void OnTimer(UINT_PTR id) override;
    void OnCaptureChanged(CWnd* window) override;
    void OnDropFiles(HDROP drop) override;
    UINT OnGetDlgCode() override;
    void OnTipNeedText(NMHDR* header, LRESULT* result);
    const MessageMap* GetMessageMap() const override;

    CInfoTipCtrl& GetTipCtrl() { return tipCtrl; }

private:
    bool SelectStep(int step);
    void EnsureTipControl();
    void DrawCell(CDC* dc, Gdiplus::Graphics* graphics, int x, int y, int index);
    int CaptionSpill() const;
    // The caption lines of an item in the font selected into `dc`.
    std::vector<std::string> WrapCaptionOf(CDC* dc, int index) const;
    void DrawMarker(Gdiplus::Graphics* graphics);
    void DrawRubberBand(CDC* dc);
    LRESULT OnDrawRangeMessage(WPARAM first, LPARAM count);
    int ItemCount() const;
    int ClientWidth() const;
    // The width the columns share: the client width less the scroll bar's, shown or not.
    int ColumnsWidth() const;
    int ClientHeight() const;
    void Notify(const char* event, const std::string& argument = {});

    void BeginRubberBand();
    void UpdateRubberBand(int x, int y);
    void CancelRubberBand();
    void BeginReorderTracking();
    void CancelReorderTracking();
    void EndTracking();
    bool DropReorder(POINT p);
    bool DropVanishedAfterDrag();
    void RunMenuCommand(int command, const std::vector<int>& indices, int clickedIndex);

    bool oleEnabled = false;
    bool allowCopy = false;
    bool allowMove = false;
    int dragId = 0;
    CDropTarget dropTarget;
    CInfoTipCtrl tipCtrl;
    CThumbnailModel* model = nullptr;
    std::vector<int> selection;
    int scrollX = 0;
    int scrollY = 0;
    int marginX = 1;
    int marginY = 1;
    int rows = 1;
    int columns = 1;
    int captionHeight = 0;  // one caption line
    CFont captionFont;
    bool redrawAll = false;
    int scrollBarDepth = 0;

    POINT pressPoint{};
    POINT pressClient{};
    // A press that starts a drag out once the pointer moves past the drag distance.
    bool oleDragPending = false;
    bool reorderTracking = false;
    bool movedSincePress = false;
    int markerColumn = -1;
    int markerRow = -1;
    std::vector<int> lastMoved;
    bool rubberBand = false;
    POINT rubberCorner{};
    std::vector<int> savedSelection;
};

// `caption` on at most `lines` lines of `width`, broken between words, as many words to a line as fit; a word
// wider than a line is broken between characters. When words are left over, the last line ends in "..." after
// the last whole word that fits with it. `measure` gives a text's width.
std::vector<std::string> WrapCaption(const std::string& caption, int width, int lines,
                                     const std::function<int(const std::string&)>& measure);

// A thumbnail-size slider let go at `position`: within minSize..maxSize it becomes the view's cell size and is
// returned, else 0 is returned and nothing changes. The view takes the focus either way.
int ApplyCellSizeSlider(CThumbnailView& view, int position, int minSize, int maxSize);
