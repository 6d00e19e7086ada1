// The elements of a page template (their geometry on a page) and the cells a layout page makes of them (what
// the user puts into the page: photos panned and zoomed inside their shape, with a frame, an edge mask and
// tone commands; plain text and colour areas).
//
// Geometry: page units are the template's; zoom is pixels per page unit; the vertical factor multiplies every
// vertical page coordinate (a page of another aspect than its template); the origin is the pixel position of
// the page's top-left corner plus half the spacing. Pan and photo zoom are in page units: pan is where the
// cell's top-left corner lies inside the scaled photo, photo zoom is page units per photo pixel.
#pragma once

#include <memory>
#include <string>

#include "imaging/ImageBuffer.h"
#include "platform/draw/GdiplusTypes.h"
#include "platform/system/PlatformTypes.h"
#include "services/EventListener.h"

class CFrameCatalogItem;
class CPopupMenuBuilder;
class CWnd;
namespace Gdiplus {
class Graphics;
}

enum TemplateElementKind { kPhotoElementKind = 0, kTextElementKind = 1, kColorElementKind = 2 };

// What a paint is for: output pictures show no empty cells and no selection; thumbnails show empty cells
// without their caption.
enum CellPaintMode { kPaintOutput = 0, kPaintScreen = 1, kPaintThumbnail = 2 };

class CTemplateElement {
public:
    CTemplateElement(int x, int y, int width, int height) : x(x), y(y), width(width), height(height) {}
    virtual ~CTemplateElement() = default;

    virtual int GetKind() const = 0;
    // Strictly inside the element on the screen: a point on its edge does not hit.
    virtual bool HitTest(int px, int py, int originX, int originY, double verticalFactor, double zoom) const;
    virtual void GetScreenRect(RECT* out, int originX, int originY, double verticalFactor, double zoom) const;
    virtual double GetScaledWidth(double verticalFactor, double zoom) const;
    virtual double GetScaledHeight(double verticalFactor, double zoom) const;

    // The bounding rectangle in page units.
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    // The element's own colour (Rgb option); the cell's colour (the page background) otherwise.
    bool ownColor = false;
    COLORREF color = 0xFFFFFF;
};

class CPhotoElement : public CTemplateElement {
public:
    // A rectangle at (x, y) of width x height.
    CPhotoElement(int x, int y, int width, int height);
    // The parallelogram P1, P2, P3 (P4 = P2 + P3 - P1); the rectangle is the bounding box of the four.
    CPhotoElement(int x1, int y1, int x2, int y2, int x3, int y3);

    int GetKind() const override { return kPhotoElementKind; }
    bool HitTest(int px, int py, int originX, int originY, double verticalFactor, double zoom) const override;
    double GetScaledWidth(double verticalFactor, double zoom) const override;
    double GetScaledHeight(double verticalFactor, double zoom) const override;

    bool IsParallelogram() const { return parallelogram; }
    bool HasFixedPicture() const { return !fixedPicture.empty(); }
    // P1', P2', P3' on the screen, unrounded; false for a rectangle.
    bool GetScreenCorners(int originX, int originY, double verticalFactor, double zoom,
                          Gdiplus::PointF out[3]) const;
    // The polygon P1, P2, P2 + P3 - P1, P3 of three corners.
    static void MakeFourthCorner(const Gdiplus::PointF in[3], Gdiplus::PointF out[4]);

    bool parallelogram = false;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0, x3 = 0, y3 = 0;
    bool outerBorder = false;
    // A picture file of the template folder shown instead of the user's photo; empty for a fillable cell.
    std::string fixedPicture;
};

class CTextElement : public CTemplateElement {
public:
    using CTemplateElement::CTemplateElement;
    int GetKind() const override { return kTextElementKind; }
};

class CColorElement : public CTemplateElement {
public:
    using CTemplateElement::CTemplateElement;
    int GetKind() const override { return kColorElementKind; }
};

// ---- Cells

class CLayoutCell {
public:
    explicit CLayoutCell(CTemplateElement* element) : element(element) {}
    virtual ~CLayoutCell() = default;
    CLayoutCell(const CLayoutCell&) = delete;
    CLayoutCell& operator=(const CLayoutCell&) = delete;

    virtual int GetKind() const = 0;
    virtual CTemplateElement* GetElement() const { return element; }
    virtual void SetVerticalFactor(double factor) { verticalFactor = factor; }
    // Tracks the cell's menu at the cursor; true when an item was handled. `action` names what the canvas
    // must do next (kOpenPhotoAction), or stays empty.
    virtual bool ShowContextMenu(CWnd* canvas, std::string* action) { return false; }
    virtual void SetColor(COLORREF colour) {}
    // (x, y) is the origin (the page's corner plus half the spacing).
    virtual void Paint(Gdiplus::Graphics* graphics, int x, int y, double zoom, int border, int rounding,
                       int mode) {}
    virtual bool HasPhoto() const { return false; }
    // The corner handle (0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left) under the point, or -1.
    virtual int HitTestHandle(int px, int py, int originX, int originY, double zoom) const { return -1; }
    virtual void PaintSelection(Gdiplus::Graphics* graphics, int x, int y, double zoom, int border,
                                int rounding, int mode) {}
    virtual void BeginDrag() {}
    virtual void DragCorner(int corner, int dx, int dy, double zoom) {}

    double GetVerticalFactor() const { return verticalFactor; }

protected:
    double verticalFactor = 1.0;
    CTemplateElement* element;  // owned by the template
};

class CTextCell : public CLayoutCell {
public:
    CTextCell(CTextElement* element, const std::string& text) : CLayoutCell(element), text(text) {}
    int GetKind() const override { return kTextElementKind; }
    void SetColor(COLORREF colour) override { color = colour; }
    // Only on the screen and in thumbnails: the area in its colour with a dotted outline.
    void Paint(Gdiplus::Graphics* graphics, int x, int y, double zoom, int border, int rounding,
               int mode) override;

    COLORREF color = 0xFFFFFF;
    std::string text;
};

class CColorCell : public CLayoutCell {
public:
    explicit CColorCell(CColorElement* element) : CLayoutCell(element) {}
    int GetKind() const override { return kColorElementKind; }
    void SetColor(COLORREF colour) override { color = colour; }
    void Paint(Gdiplus::Graphics* graphics, int x, int y, double zoom, int border, int rounding,
               int mode) override;

    COLORREF color = 0xFFFFFF;
};

// The photo cell's commands (menu ids, also run by the page for several cells).
enum PhotoCellCommand {
    kCmdOpenPhoto = 1,
    kCmdPaste = 2,
    kCmdRemovePhoto = 3,
    kCmdResetPosition = 4,
    kCmdRotateLeft = 5,
    kCmdRotateRight = 6,
    kCmdUndoEffects = 100,
    kCmdTone1 = 101,
    kCmdTone2 = 102,
    kCmdTone3 = 103,
    kCmdAdjustA = 104,
    kCmdAdjustB = 105,
    kCmdAdjustC = 106,
    kCmdEdgeNone = 107,
    kCmdEdge1 = 108,
    kCmdEdge2 = 109,
    kCmdChooseFrame = 200,
};

// What ShowContextMenu asks the canvas to do.
inline constexpr char kOpenPhotoAction[] = "open-photo";
inline constexpr char kPasteAction[] = "paste";

// The canvas whose frame picker is open: a picker's live preview repaints it. User-interface thread only.
void SetFramePreviewCanvas(CWnd* canvas);
CWnd* GetFramePreviewCanvas();

// The white mask of the edge styles (1 and 2) for a photo area of width x height: opaque white at the edges,
// transparent inside, drawn over the photo. False for another style or an empty size.
bool MakeEdgeMask(int width, int height, int style, CImageBuffer* out);

class CPhotoCell : public CLayoutCell, public IEventListener {
public:
    // Takes the image (may be null); an element with a fixed picture loads it from the template folder.
    CPhotoCell(CPhotoElement* element, std::unique_ptr<CImageBuffer> image);
    ~CPhotoCell() override;

    int GetKind() const override { return kPhotoElementKind; }
    void SetVerticalFactor(double factor) override;
    bool ShowContextMenu(CWnd* canvas, std::string* action) override;
    void SetColor(COLORREF colour) override { color = colour; }
    void Paint(Gdiplus::Graphics* graphics, int x, int y, double zoom, int border, int rounding,
               int mode) override;
    bool HasPhoto() const override;
    int HitTestHandle(int px, int py, int originX, int originY, double zoom) const override;
    void PaintSelection(Gdiplus::Graphics* graphics, int x, int y, double zoom, int border, int rounding,
                        int mode) override;
    void BeginDrag() override;
    void DragCorner(int corner, int dx, int dy, double zoom) override;
    // The frame picker's live preview: the argument is the catalogue index.
    void OnEvent(CWnd* sender, const std::string& event, const std::string& argument) override;

    CPhotoElement* GetPhotoElement() const { return photoElement; }
    // Takes the image (may be null) when it is not the current photo, then fits it.
    void SetPhoto(std::unique_ptr<CImageBuffer> image, const std::string& path);
    // Covers the cell with the photo, centred.
    void FitPhoto();
    // Pan maxima and pan at the zoom, rounded; true when the photo can move.
    bool GetPanState(double zoom, int* maxX, int* maxY, int* outPanX, int* outPanY) const;
    // Takes each coordinate (screen units at the zoom) only when it can move that way and lies in 0..maximum.
    void SetPan(int newX, int newY, double zoom);
    // Re-derives the zoom and the maxima from stored pan and photo zoom (after a project set them).
    void Normalize();
    // 5, 6 and 100..109 (PhotoCellCommand); commands that need a photo do nothing without one.
    void RunCommand(int id);
    void SetFrame(CFrameCatalogItem* item);
    CFrameCatalogItem* GetFrame() const { return frame; }
    void SaveFrame() { savedFrame = frame; }
    void RestoreFrame();
    // The frame's catalogue name, empty without a frame.
    std::string GetFrameName() const;
    const std::string& GetPhotoPath() const { return photoPath; }
    // Where the scaled photo lies on the screen (rectangle elements with a photo only).
    bool GetPlacementRect(int originX, int originY, double zoom, RECT* out) const;
    void ClearScaledCopy();

    // The menu of the cell in display order, enabled and checked from its state; the frame picker and
    // favourites are left to ShowContextMenu.
    void BuildContextMenu(CPopupMenuBuilder& menu, const std::string& currentFrame) const;
    // Runs a chosen menu item; true when it was handled.
    bool RunMenuChoice(int id, CWnd* canvas, std::string* action);
    // The live frame picker at a screen position; true when a frame was set or the old one restored.
    bool ChooseFrame(CWnd* canvas, POINT position);

    const CImageBuffer* GetPhoto() const { return photo.get(); }
    bool HasUndoCopy() const { return undoCopy != nullptr; }
    bool IsMoved() const { return moved; }
    int GetPanMaxX() const { return panMaxX; }
    int GetPanMaxY() const { return panMaxY; }
    COLORREF GetColor() const { return color; }
    const CImageBuffer* GetScaledCopy() const { return scaledCopy.get(); }
    const CImageBuffer* GetEdgeMask() const { return edgeMask.get(); }

    // Read and written by the project files.
    double photoZoom = 1.0;
    int panX = 0;
    int panY = 0;
    int edgeMode = 0;

private:
    // cw, ch: the cell's size at zoom 1 in page units.
    void GetCellSize(int* cw, int* ch) const;
    void Rotate(bool clockwise);
    void PaintPhoto(Gdiplus::Graphics* graphics, const RECT& r, int originX, int originY, double zoom,
                    int border, int rounding, COLORREF fill);
    void PaintEmpty(Gdiplus::Graphics* graphics, const RECT& r, int originX, int originY, double zoom,
                    int mode, COLORREF fill);
    bool EnsureScaledCopy(double zoom);

    CPhotoElement* photoElement;
    std::unique_ptr<CImageBuffer> scaledCopy;
    std::unique_ptr<CImageBuffer> photo;
    std::unique_ptr<CImageBuffer> undoCopy;
    COLORREF color = 0xFFFFFF;
    std::string photoPath;
    std::unique_ptr<CImageBuffer> edgeMask;
    CFrameCatalogItem* frame = nullptr;       // not owned
    CFrameCatalogItem* savedFrame = nullptr;  // kept while the frame picker is open
    int panMaxX = 0;
    int panMaxY = 0;
    int dragPanX = 0;
    int dragPanY = 0;
    double dragZoom = 1.0;
    bool moved = false;
};
