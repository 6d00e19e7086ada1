// CPageLayoutCanvas: the page-layout page's canvas. Shows the current layout page (made from a template of the
// template library) zoomed, scrolled and centred over a texture; fills photo cells by drop, click, double click
// and menu; pans and corner-zooms photos with the mouse; renders the page at full size; saves and loads
// projects. Every size value is bounded (PageLayoutProject.h) before it reaches the page, and a project is
// applied only once all of it was read and checked. User-interface thread only.
#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>

#include "layout/CanvasCursors.h"
#include "layout/CombineLayout.h"
#include "layout/LayoutPage.h"
#include "layout/PageLayoutProject.h"
#include "platform/window/DragDrop.h"
#include "platform/window/Wnd.h"

class CImageBuffer;
class CPageTemplate;
class CPhotoCell;

class CPageLayoutCanvas : public CWnd, public IDropTargetHandler {
public:
    static constexpr char kClassName[] = "OrvenlyPageLayoutCanvas";
    // Cursor resources (layout/CanvasCursors.h): corner handles (two diagonals), pan both ways, only
    // horizontally, only vertically, and the pointing hand over a cell that cannot pan or has no photo.
    static constexpr UINT kCursorCornerFall = canvas::kCursorCornerFall;
    static constexpr UINT kCursorCornerRise = canvas::kCursorCornerRise;
    static constexpr UINT kCursorPanBoth = canvas::kCursorPanBoth;
    static constexpr UINT kCursorPanVertical = canvas::kCursorPanVertical;
    static constexpr UINT kCursorPanHorizontal = canvas::kCursorPanHorizontal;
    static constexpr UINT kCursorCell = canvas::kCursorPhoto;
    static constexpr int kMinViewPercent = 10;
    static constexpr int kMaxViewPercent = 100;

    CPageLayoutCanvas();
    ~CPageLayoutCanvas() override;
    CPageLayoutCanvas(const CPageLayoutCanvas&) = delete;
    CPageLayoutCanvas& operator=(const CPageLayoutCanvas&) = delete;
    static bool RegisterWindowClass();

    // The folder the system photo dialog starts in (the page's side panel); unset: the settings' folder.
    std::function<std::string()> photoDialogFolder;

    // Presentation. Each repaints when it changes something; sizes are bounded as the page-size dialog
    // allows (pagelayout::ClampZoom and ClampVerticalFactor), spacing to 0..40 and rounding to 0..256.
    // SetTemplate waits for the library; nothing happens for an index outside it, or for the current one
    // unless forced.
    void SetTemplate(int index, bool force);
    void SetZoom(double zoom);
    void SetVerticalFactor(double factor);
    void SetSpacing(int value);
    void SetRounding(int value);
    void SetViewPercent(int percent);  // clamped to 10..100
    void FitPageSize(int width, int height);
    void SetBackground(COLORREF colour);
    void SetTextureIndex(int index);  // ignored outside the brushes' count
    void SetJpegQuality(int value) { jpegQuality = value; }

    bool HasPage() const { return templateIndex != -1 && page != nullptr; }
    CLayoutPage* GetPage() const { return page.get(); }
    CPageTemplate* GetPageTemplate() const;
    int GetTemplateIndex() const { return templateIndex; }
    COLORREF GetBackground() const;
    std::string GetFirstPhotoFolder() const;
    double GetZoom() const { return zoom; }
    double GetVerticalFactor() const { return verticalFactor; }
    int GetSpacing() const { return spacing; }
    int GetRounding() const { return rounding; }
    int GetViewPercent() const { return viewPercent; }
    int GetTextureIndex() const { return textureIndex; }
    int GetJpegQuality() const { return jpegQuality; }
    // The page's pixel size at the canvas zoom (0 x 0 without a page); its template size (1 x 1 without).
    SIZE GetPagePixelSize() const { return SIZE{pageWidth, pageHeight}; }
    SIZE GetTemplateSize() const;
    // Whether spacing and rounding apply: a page whose template has style 0.
    bool IsFreeStyle() const;

    // Group commands of the page's buttons; each repaints when something changed.
    void ShowEffectsMenu(CWnd* anchor);
    void ChooseFrame(POINT position);
    void ChooseFavoriteFrame(CWnd* anchor);

    // The page at full size in output mode (no empty cells, no selection).
    bool RenderToImage(CImageBuffer& out);
    // A project for the project extension (pagelayout::IsProjectPath), else the rendered page in the format
    // of the extension. A project also writes each pasted or edited photo as a PNG beside it (named after the
    // project and the cell) and refers to that file, so that reopening it shows what was saved.
    bool SaveToFile(const std::string& path);
    // Refused whole (the page stays as it was) for an unreadable file, a wrong format, a damaged value or a
    // template that is not installed; GetLastProjectError says which. Photos that cannot be read leave their
    // cells empty and do not fail the load.
    bool LoadProject(const std::string& path);
    pagelayout::ProjectError GetLastProjectError() const { return lastError; }

    // Photos: loads a file into a photo cell and makes it current; false (the cell unchanged) when it cannot
    // be read.
    bool LoadPhotoIntoCell(CPhotoCell* cell, const std::string& path);
    void OpenPhotoForCell(CPhotoCell* cell);
    // Marks a cell whose photo was turned or toned since it was set (its picture is saved with a project).
    bool IsCellEdited(const CPhotoCell* cell) const;

    // The view, in logical pixels (window pixels * 100 / view percent).
    int GetScrollX() const { return scrollX; }
    int GetScrollY() const { return scrollY; }
    combine::ScrollAxis AxisX() const;
    combine::ScrollAxis AxisY() const;
    void ScrollHorizontally(int code, int position, int count);
    void ScrollVertically(int code, int position, int count);
    UINT GetCursorId() const { return cursorId; }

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
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
    UINT OnGetDlgCode() override;

    // IDropTargetHandler
    DROPEFFECT OnDragOver(CWnd* window, COleDataObject* data, DWORD keyState, CPoint point) override;
    BOOL OnDrop(CWnd* window, COleDataObject* data, DROPEFFECT effect, CPoint point) override;

private:
    void Repaint();
    void ApplyPageValues();
    void StorePixelSize();
    void CentrePage();
    void KeepScrollInRange();
    void UpdateScrollBars();
    void UpdateCursor();
    void SetCursorId(UINT id);
    POINT ToLogical(CPoint point) const;
    CPhotoCell* PhotoCellAt(POINT logical) const;
    void ShowCellMenu(CLayoutCell* cell);
    bool SaveProject(const std::string& path);
    void MarkEdited(CPhotoCell* cell, bool edited);

    int textureIndex = 0;
    UINT cursorId = 0;
    int templateIndex = -1;
    std::unique_ptr<CLayoutPage> page;
    double verticalFactor = 1.0;
    double zoom = 1.0;
    int spacing = 0;
    int rounding = 0;
    int viewPercent = 100;
    int jpegQuality = 95;
    int scrollX = 0;
    int scrollY = 0;
    int pageWidth = 0;
    int pageHeight = 0;
    bool dragging = false;
    POINT downPoint{};
    int dragCell = -1;
    int dragHandle = -1;
    int startMaxX = 0, startMaxY = 0, startPanX = 0, startPanY = 0;
    bool dropRegistered = false;
    COleDropTarget dropTarget;
    std::set<const CPhotoCell*> editedCells;
    pagelayout::ProjectError lastError = pagelayout::ProjectError::None;
};
