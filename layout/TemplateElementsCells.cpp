// The cells of a layout page: fit, pan, corner drag, paint, commands and the menu.
#include "layout/TemplateElements.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/Numbers.h"
#include "common/Paths.h"
#include "common/TranslationTable.h"
#include "controls/FavoriteFrames.h"
#include "controls/FrameCatalog.h"
#include "controls/FramePickerDlg.h"
#include "controls/PopupMenuBuilder.h"
#include "layout/PageTemplate.h"
#include "platform/draw/Gdiplus.h"
#include "platform/window/Input.h"
#include "platform/window/Wnd.h"

namespace {

// Grows the denominator of the rounded band's radii, so an empty photo area cannot divide by zero.
constexpr double kBandRadiusConstant = 1.0;
// A photo is never zoomed past this many times its fitted size (corner drags, project values).
constexpr double kMaxZoomOverFit = 32.0;
// A scaled copy larger than this is not made: the photo is drawn scaled straight from itself.
constexpr long long kMaxScaledPixels = 64LL * 1024 * 1024;
// HandleRect adds one pixel to twice this half, so a handle is 9 x 9 and has a centre pixel on its
// corner.
constexpr int kHandleHalf = 4;
// A COLORREF holds blue in the high byte, so this is red 0x12, green 0xC0, blue 0x43: a green.
constexpr COLORREF kSelectionColor = 0x0043C012;
constexpr char kCaptionFont[] = "DejaVu Sans";
constexpr float kCaptionPixels = 11.0f;

// Not owned. ChooseFrame sets it for the time its modal picker runs and clears it afterwards;
// OnEvent reads it to repaint.
CWnd* framePreviewCanvas = nullptr;

// Zooms and pans can come from a project file, so extreme values are clamped before the cast and
// non-finite ones become 0.
int RoundInt(double v) {
    if (!std::isfinite(v))
        return 0;
    v = std::clamp(v, double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max()));
    return static_cast<int>(Round(v));
}

// The small tolerance keeps floating-point noise from adding a pixel: 300.0000000001 stays 300,
// while 300.1 becomes 301. The limits of 2e9 fit an int.
int CeilInt(double v) {
    if (!std::isfinite(v))
        return 0;
    return static_cast<int>(std::clamp(std::ceil(v - 1e-9), -2e9, 2e9));
}

Gdiplus::Color Argb(COLORREF c, int alpha) {
    return Gdiplus::Color(static_cast<BYTE>(alpha), GetRValue(c), GetGValue(c), GetBValue(c));
}

std::string Text(const char* key) {
    return CTranslationTable::GetInstance(true)->GetText(key);
}

// Corners run clockwise from the top-left. Painting and hit testing both take their rectangles
// from here, so what is drawn is exactly what can be grabbed.
RECT HandleRect(const RECT& r, int corner) {
    const int cx = (corner == 0 || corner == 3) ? r.left : r.right;
    const int cy = (corner == 0 || corner == 1) ? r.top : r.bottom;
    return RECT{cx - kHandleHalf, cy - kHandleHalf, cx + kHandleHalf + 1, cy + kHandleHalf + 1};
}

// The part of `source` under the rectangle (x, y, w, h) given in the source's coordinates, white outside.
CImageBuffer CutOut(const CImageBuffer& source, int x, int y, int w, int h) {
    // When the buffer cannot be created, the result comes back without pixels.
    CImageBuffer out;
    if (!out.Create(w, h))
        return out;
    // Only the overlap with `source` is copied below, so what lies outside it keeps this opaque
    // white.
    out.Fill(0xFFFFFFFF);
    for (int row = 0; row < h; ++row) {
        const int sy = y + row;
        if (sy < 0 || sy >= source.GetHeight())
            continue;
        const std::uint32_t* from = source.GetRow(sy);
        std::uint32_t* to = out.GetRow(row);
        for (int col = 0; col < w; ++col) {
            const int sx = x + col;
            if (sx >= 0 && sx < source.GetWidth())
                to[col] = from[sx];
        }
    }
    return out;
}

// The frame renderer's mask: lightness says how much of the photo shows.
CImageBuffer GreyOfMask(const CImageBuffer& mask) {
    CImageBuffer grey(mask.GetWidth(), mask.GetHeight());
    for (int y = 0; y < mask.GetHeight(); ++y) {
        const std::uint32_t* from = mask.GetRow(y);
        std::uint32_t* to = grey.GetRow(y);
        for (int x = 0; x < mask.GetWidth(); ++x) {
            // The edge mask is opaque where the photo is hidden, and the renderer wants the
            // reverse: alpha 255 becomes black (0), alpha 0 becomes white (255).
            const std::uint32_t v = 255 - (from[x] >> 24);
            to[x] = 0xFF000000u | (v << 16) | (v << 8) | v;
        }
    }
    return grey;
}

// The radii are doubled into arc diameters and limited to the rectangle, so large radii end in an
// ellipse instead of crossing arcs: 100 x 40 with radii of 30 uses arcs of 60 x 40. The arcs go
// clockwise, and the path joins one to the next with a straight line.
void AddRoundedRectangle(Gdiplus::GraphicsPath& path, const Gdiplus::Rect& r, float radiusX, float radiusY) {
    const float w = std::min(2 * radiusX, float(r.Width));
    const float h = std::min(2 * radiusY, float(r.Height));
    const float right = float(r.X + r.Width) - w;
    const float bottom = float(r.Y + r.Height) - h;
    path.AddArc(float(r.X), float(r.Y), w, h, 180.0f, 90.0f);
    path.AddArc(right, float(r.Y), w, h, 270.0f, 90.0f);
    path.AddArc(right, bottom, w, h, 0.0f, 90.0f);
    path.AddArc(float(r.X), bottom, w, h, 90.0f, 90.0f);
    path.CloseFigure();
}

}  // namespace

// ---- Text and colour cells

void CTextCell::Paint(Gdiplus::Graphics* graphics, int x, int y, double zoom, int, int, int mode) {
    if (mode == kPaintOutput)
        return;
    RECT r{};
    element->GetScreenRect(&r, x, y, verticalFactor, zoom);
    Gdiplus::SolidBrush brush(Argb(element->ownColor ? element->color : color, 255));
    graphics->FillRectangle(&brush, r.left, r.top, r.right - r.left, r.bottom - r.top);
    Gdiplus::Pen pen(Gdiplus::Color(0xFF808080), 1.0f);
    pen.SetDashStyle(Gdiplus::DashStyleDot);
    // A one-pixel pen draws on the far edge as well, so width and height are one less to keep the
    // outline inside the filled area.
    graphics->DrawRectangle(&pen, r.left, r.top, r.right - r.left - 1, r.bottom - r.top - 1);
}

// Unlike a text cell this paints in every mode, so colour areas also reach the output picture.
void CColorCell::Paint(Gdiplus::Graphics* graphics, int x, int y, double zoom, int, int, int) {
    RECT r{};
    element->GetScreenRect(&r, x, y, verticalFactor, zoom);
    Gdiplus::SolidBrush brush(Argb(element->ownColor ? element->color : color, 255));
    graphics->FillRectangle(&brush, r.left, r.top, r.right - r.left, r.bottom - r.top);
}

// ---- Process-wide preview canvas and the edge masks

void SetFramePreviewCanvas(CWnd* canvas) {
    framePreviewCanvas = canvas;
}

CWnd* GetFramePreviewCanvas() {
    return framePreviewCanvas;
}

bool MakeEdgeMask(int width, int height, int style, CImageBuffer* out) {
    // A wrong size or style is refused before `out` is touched; Create runs only when the other
    // tests pass.
    if (width < 1 || height < 1 || (style != 1 && style != 2) || !out->Create(width, height))
        return false;
    // Style 1: a soft fade to white over a tenth of the shorter side; style 2: white outside an ellipse
    // that fits the area, softened over the same width.
    const double band = std::max(2.0, std::min(width, height) / 10.0);
    for (int y = 0; y < height; ++y) {
        std::uint32_t* row = out->GetRow(y);
        for (int x = 0; x < width; ++x) {
            double t;  // 0 inside, 1 at the edge
            if (style == 1) {
                // The distance to the nearest side in pixels, 0 on the border itself. In a 200 x
                // 100 area the band is 10, so a pixel 5 from the side gets t = 0.5 and an alpha of
                // 128.
                const double d = std::min({x, y, width - 1 - x, height - 1 - y});
                t = 1.0 - std::clamp(d / band, 0.0, 1.0);
            } else {
                // The pixel centre is scaled so that r is 1 on the ellipse touching all four
                // sides. In a 200 x 100 area `soft` is 10 / 50 = 0.2: the fade runs from r = 0.8
                // to 1, and the corners, near r = 1.4, are fully white.
                const double nx = (x + 0.5 - width / 2.0) / (width / 2.0);
                const double ny = (y + 0.5 - height / 2.0) / (height / 2.0);
                const double r = std::sqrt(nx * nx + ny * ny);
                const double soft = band / (std::min(width, height) / 2.0);
                t = std::clamp((r - (1.0 - soft)) / soft, 0.0, 1.0);
            }
            // This curve is flat at both ends, so the fade starts and stops without a visible
            // line: t = 0.25 gives about 0.156.
            const double eased = t * t * (3.0 - 2.0 * t);
            const std::uint32_t alpha = static_cast<std::uint32_t>(std::lround(eased * 255.0));
            row[x] = (alpha << 24) | 0x00FFFFFFu;
        }
    }
    return true;
}

// ---- Photo cells

CPhotoCell::CPhotoCell(CPhotoElement* element, std::unique_ptr<CImageBuffer> image)
    : CLayoutCell(element), photoElement(element) {
    // Called for a null image too, which leaves the zoom, pan and maxima in the state of an empty
    // cell.
    SetPhoto(std::move(image), {});
    // The fixed picture takes the place of the passed image; if its file cannot be loaded, the
    // passed image stays.
    if (element->HasFixedPicture()) {
        auto picture = std::make_unique<CImageBuffer>();
        if (picture->LoadFromFile(JoinPath(GetTemplateFolder(), element->fixedPicture)))
            SetPhoto(std::move(picture), {});
    }
}

CPhotoCell::~CPhotoCell() = default;

bool CPhotoCell::HasPhoto() const {
    return photo && photo->IsValid();
}

// The factor changes the cell's height, so the old zoom and maxima no longer hold. Fitting again
// discards the user's pan and zoom; stored values must therefore be put back after this call,
// followed by Normalize.
void CPhotoCell::SetVerticalFactor(double factor) {
    verticalFactor = factor;
    FitPhoto();
}

void CPhotoCell::SetPhoto(std::unique_ptr<CImageBuffer> image, const std::string& path) {
    // The scaled and undo copies belong to the old photo and go with it. A null image always
    // enters here, so removing a photo clears the path as well, whatever path was passed.
    if (image.get() != photo.get() || !image) {
        scaledCopy.reset();
        undoCopy.reset();
        photo = std::move(image);
        photoPath = photo ? path : std::string();
    }
    FitPhoto();
}

// Pan, pan maxima and photo zoom are all measured against this size, so they do not change with
// the screen zoom. For a parallelogram these are its side lengths, not its bounding box.
void CPhotoCell::GetCellSize(int* cw, int* ch) const {
    *cw = RoundInt(element->GetScaledWidth(verticalFactor, 1.0));
    *ch = RoundInt(element->GetScaledHeight(verticalFactor, 1.0));
}

// Everything is reset before the early return, so a cell without a photo or with an empty element
// cannot keep a pan range from an earlier one.
void CPhotoCell::FitPhoto() {
    photoZoom = 1.0;
    panX = panY = panMaxX = panMaxY = 0;
    moved = false;
    scaledCopy.reset();
    int cw = 0, ch = 0;
    GetCellSize(&cw, &ch);
    if (element->width <= 0 || element->height <= 0 || !HasPhoto())
        return;
    // The larger ratio makes the photo cover both directions. A 400 x 300 photo in a 200 x 100
    // cell gets max(0.5, 0.33) = 0.5 and measures 200 x 150; the maxima are 0 and 50, and the pan
    // starts centred at (0, 25).
    const double s = std::max(double(cw) / photo->GetWidth(), double(ch) / photo->GetHeight());
    photoZoom = s;
    const int sw = RoundInt(photo->GetWidth() * s);
    const int sh = RoundInt(photo->GetHeight() * s);
    panMaxX = std::max(0, sw - cw);
    panMaxY = std::max(0, sh - ch);
    panX = panMaxX / 2;
    panY = panMaxY / 2;
}

bool CPhotoCell::GetPanState(double zoom, int* maxX, int* maxY, int* outPanX, int* outPanY) const {
    *maxX = RoundInt(panMaxX * zoom);
    *maxY = RoundInt(panMaxY * zoom);
    *outPanX = RoundInt(panX * zoom);
    *outPanY = RoundInt(panY * zoom);
    // Judged by the unscaled maxima: a range of 1 at zoom 0.2 rounds to 0 pixels, but the photo
    // still counts as movable.
    return panMaxX > 0 || panMaxY > 0;
}

// A coordinate outside its range is ignored, not clamped, and the two axes are judged separately,
// so a drag past one edge can still move the photo the other way. With panMaxX = 50 at zoom 2,
// newX = 60 gives a pan of 30, while 120 gives 60 and is dropped.
void CPhotoCell::SetPan(int newX, int newY, double zoom) {
    // Written this way round so that a NaN zoom is refused too.
    if (!(zoom > 0))
        return;
    const int ux = RoundInt(newX / zoom);
    const int uy = RoundInt(newY / zoom);
    if (panMaxX > 0 && ux >= 0 && ux <= panMaxX && ux != panX) {
        panX = ux;
        moved = true;
    }
    if (panMaxY > 0 && uy >= 0 && uy <= panMaxY && uy != panY) {
        panY = uy;
        moved = true;
    }
}

// DragCorner starts from these values on each call, so it must be given the whole distance since
// this point, not the last step. That keeps rounding errors from adding up during a drag.
void CPhotoCell::BeginDrag() {
    dragPanX = panX;
    dragPanY = panY;
    dragZoom = photoZoom;
}

// Moves the dragged edges in page units relative to the cell's top-left corner, derives one zoom
// from the new rectangle so the proportions hold, then places the photo so that the opposite
// corner stays put. The cell stays covered throughout. BeginDrag must have run first.
void CPhotoCell::DragCorner(int corner, int dx, int dy, double zoom) {
    if (!(zoom > 0) || corner < 0 || corner > 3)
        return;
    int cw = 0, ch = 0;
    GetCellSize(&cw, &ch);
    if (element->width <= 0 || element->height <= 0 || !HasPhoto())
        return;
    const double pw = photo->GetWidth();
    const double ph = photo->GetHeight();
    // The same covering ratio as in FitPhoto, and the smallest zoom a drag can reach.
    const double fit = std::max(cw / pw, ch / ph);
    double startZoom = dragZoom;
    if (!std::isfinite(startZoom) || startZoom <= 0)
        startZoom = fit;
    // A photo that no longer covers the cell (values from a project file) starts from its fitted size.
    startZoom = std::clamp(startZoom, fit, fit * kMaxZoomOverFit);
    const int ux = RoundInt(dx / zoom);
    const int uy = RoundInt(dy / zoom);
    // Rounded as FitPhoto rounds, so an untouched photo starts with exactly the size its maxima
    // were made from.
    const double startWidth = RoundInt(pw * startZoom);
    const double startHeight = RoundInt(ph * startZoom);
    // Pans from outside the photo are taken back to its edges before the corner moves.
    double left = -std::clamp(double(dragPanX), 0.0, std::max(0.0, startWidth - cw));
    double top = -std::clamp(double(dragPanY), 0.0, std::max(0.0, startHeight - ch));
    double right = left + startWidth;
    double bottom = top + startHeight;
    // A left or top edge may not pass 0 and a right or bottom edge may not come inside the cell's
    // size, so no gap can open between photo and cell.
    if (corner == 0 || corner == 3)
        left = std::min(left + ux, 0.0);
    if (corner == 0 || corner == 1)
        top = std::min(top + uy, 0.0);
    if (corner == 1 || corner == 2)
        right = std::max(right + ux, double(cw));
    if (corner == 2 || corner == 3)
        bottom = std::max(bottom + uy, double(ch));
    // The larger ratio wins, so the photo fills the dragged rectangle. With the 400 x 300 photo in
    // the 200 x 100 cell at pan (0, 25), moving corner 2 by 40 to the right gives right = 240 and
    // bottom = 125: max(150 / 300, 240 / 400) = 0.6, a photo of 240 x 180.
    double z = std::max((bottom - top) / ph, (right - left) / pw);
    if (z > fit * kMaxZoomOverFit) {
        // Past the limit the photo keeps the limit's size, with the opposite corner still in place.
        z = fit * kMaxZoomOverFit;
        if (corner == 0 || corner == 3)
            left = std::min(0.0, right - CeilInt(pw * z));
        else
            right = std::max(double(cw), left + CeilInt(pw * z));
        if (corner == 0 || corner == 1)
            top = std::min(0.0, bottom - CeilInt(ph * z));
        else
            bottom = std::max(double(ch), top + CeilInt(ph * z));
    }
    // Rounded up so that the photo cannot end a fraction short of the cell.
    const int sw = CeilInt(pw * z);
    const int sh = CeilInt(ph * z);
    // When the left edge was dragged, the right edge is the fixed one and the pan is what sticks
    // out before it; otherwise the left edge did not move and gives the pan directly. In the same
    // example, dragging corner 0 by -40 across gives right = 200 and a pan of 240 - 200 = 40,
    // while the vertical pan becomes 180 - 125 = 55.
    panX = (corner == 0 || corner == 3) ? RoundInt(sw - right) : RoundInt(-left);
    panY = (corner == 0 || corner == 1) ? RoundInt(sh - bottom) : RoundInt(-top);
    photoZoom = z;
    moved = true;
    panMaxX = std::max(0, sw - cw);
    panMaxY = std::max(0, sh - ch);
    // Must follow the new maxima: the side that only follows the proportions, and the rounding,
    // can put the pan outside them.
    panX = std::clamp(panX, 0, panMaxX);
    panY = std::clamp(panY, 0, panMaxY);
    scaledCopy.reset();
}

// A corner drag of no distance: it forces the stored zoom between the fitted size and its limit,
// brings the pan back inside the photo and computes the maxima. A stored zoom of 0.1 with pan (70,
// 90) for the 400 x 300 photo in the 200 x 100 cell becomes 0.5 and (0, 50). With a photo it also
// marks the cell as moved; without one nothing changes.
void CPhotoCell::Normalize() {
    BeginDrag();
    DragCorner(0, 0, 0, 1.0);
}

// Frees memory only; EnsureScaledCopy builds the copy again at the next paint.
void CPhotoCell::ClearScaledCopy() {
    scaledCopy.reset();
}

void CPhotoCell::Rotate(bool clockwise) {
    if (!HasPhoto())
        return;
    if (clockwise)
        photo->Rotate90();
    else
        photo->Rotate270();
    // The undo copy turns along, so undoing an effect after a rotation does not bring back the old
    // orientation.
    if (undoCopy) {
        if (clockwise)
            undoCopy->Rotate90();
        else
            undoCopy->Rotate270();
    }
    scaledCopy.reset();
    // The sides have changed places, so the old zoom and pan do not apply; the photo is centred
    // again.
    FitPhoto();
}

void CPhotoCell::RunCommand(int id) {
    switch (id) {
        case kCmdRotateLeft:
            Rotate(false);
            return;
        case kCmdRotateRight:
            Rotate(true);
            return;
        case kCmdUndoEffects:
            // There is one level of undo: the copy becomes the photo and leaves `undoCopy` empty,
            // which also disables the menu item. Pan and zoom are kept.
            if (undoCopy) {
                photo = std::move(undoCopy);
                scaledCopy.reset();
            }
            return;
        case kCmdEdgeNone:
        case kCmdEdge1:
        case kCmdEdge2:
            // The three ids are consecutive, so 107, 108 and 109 give modes 0, 1 and 2. The cached
            // mask has to go because PaintPhoto compares only its size and would go on drawing the
            // old style.
            edgeMode = id - kCmdEdgeNone;
            edgeMask.reset();
            return;
        default:
            break;
    }
    // Only 101 to 106 go on from here, and they need a photo; another id ends without effect.
    if (id < kCmdTone1 || id > kCmdAdjustC || !HasPhoto())
        return;
    CWaitCursor wait;
    // EnsureScaledCopy compares only sizes, so a copy made before the effect would still match and
    // hide the change.
    scaledCopy.reset();
    // Taken before the first effect only. Further effects build on the changed photo, and one undo
    // takes back all of them.
    if (!undoCopy)
        undoCopy = std::make_unique<CImageBuffer>(*photo);
    switch (id) {
        case kCmdTone1:
            photo->ToneEffect101();
            break;
        case kCmdTone2:
            photo->ToneEffect102();
            break;
        case kCmdTone3:
            photo->ToneEffect103();
            break;
        case kCmdAdjustA:
            photo->Adjust(3, 33, 0);
            break;
        case kCmdAdjustB:
            photo->Adjust(4, 33, 0);
            break;
        case kCmdAdjustC:
            photo->Adjust(2, 33, 0);
            break;
        default:
            break;
    }
}

// The catalogue's "no frame" entry is stored as null, so the other methods need only one test. The
// item is not owned and must stay alive while the cell refers to it.
void CPhotoCell::SetFrame(CFrameCatalogItem* item) {
    frame = (item && item->kind != CFrameCatalogItem::NoFrame) ? item : nullptr;
}

// Relies on an earlier SaveFrame; without one the frame becomes null, the initial value of
// `savedFrame`.
void CPhotoCell::RestoreFrame() {
    frame = savedFrame;
}

std::string CPhotoCell::GetFrameName() const {
    return frame ? frame->path : std::string();
}

bool CPhotoCell::GetPlacementRect(int originX, int originY, double zoom, RECT* out) const {
    if (photoElement->IsParallelogram() || !HasPhoto())
        return false;
    RECT r{};
    element->GetScreenRect(&r, originX, originY, verticalFactor, zoom);
    // The size is rounded up in page units first and then again in pixels, so the rectangle can be
    // slightly larger than the scaled copy: 99.3 units at zoom 2 give 200 pixels here and 199
    // there.
    const int w = CeilInt(zoom * CeilInt(photo->GetWidth() * photoZoom));
    const int h = CeilInt(zoom * CeilInt(photo->GetHeight() * photoZoom));
    // The pan is how far the photo begins before the cell, so it is subtracted. The rectangle can
    // reach well outside the cell, and the handles sit on its corners.
    out->left = r.left - RoundInt(panX * zoom);
    out->top = r.top - RoundInt(panY * zoom);
    out->right = out->left + w;
    out->bottom = out->top + h;
    return true;
}

int CPhotoCell::HitTestHandle(int px, int py, int originX, int originY, double zoom) const {
    RECT placement{};
    if (!GetPlacementRect(originX, originY, zoom, &placement))
        return -1;
    // On a very small photo the handles overlap, and the lowest corner number wins.
    for (int corner = 0; corner < 4; ++corner) {
        const RECT h = HandleRect(placement, corner);
        if (px >= h.left && px < h.right && py >= h.top && py < h.bottom)
            return corner;
    }
    return -1;
}

void CPhotoCell::PaintSelection(Gdiplus::Graphics* graphics, int x, int y, double zoom, int, int, int mode) {
    RECT placement{};
    if (mode != kPaintScreen || !GetPlacementRect(x, y, zoom, &placement))
        return;
    const Gdiplus::SmoothingMode smoothing = graphics->GetSmoothingMode();
    // Without smoothing the one-pixel lines stay sharp. The old mode is put back at the end, since
    // the graphics object belongs to the caller.
    graphics->SetSmoothingMode(Gdiplus::SmoothingModeNone);
    Gdiplus::Pen pen(Argb(kSelectionColor, 255), 1.0f);
    pen.SetDashStyle(Gdiplus::DashStyleDash);
    graphics->DrawRectangle(&pen, placement.left, placement.top, placement.right - placement.left - 1,
                            placement.bottom - placement.top - 1);
    Gdiplus::SolidBrush fill(Gdiplus::Color(0xFFFFFFFF));
    Gdiplus::Pen solid(Argb(kSelectionColor, 255), 1.0f);
    // Drawn after the dashed outline, so the white squares cover its corners.
    for (int corner = 0; corner < 4; ++corner) {
        const RECT h = HandleRect(placement, corner);
        graphics->FillRectangle(&fill, h.left, h.top, h.right - h.left, h.bottom - h.top);
        graphics->DrawRectangle(&solid, h.left, h.top, h.right - h.left - 1, h.bottom - h.top - 1);
    }
    graphics->SetSmoothingMode(smoothing);
}

// Keeps a copy of the photo at its present size on the screen, so repainting at the same zoom does
// not scale it again. On false there is no copy, and the caller must draw from the photo itself.
bool CPhotoCell::EnsureScaledCopy(double zoom) {
    const long long w = CeilInt(photo->GetWidth() * photoZoom * zoom);
    const long long h = CeilInt(photo->GetHeight() * photoZoom * zoom);
    // The sides are long long so that their product cannot overflow before it is compared with the
    // limit.
    if (w < 1 || h < 1 || w * h > kMaxScaledPixels) {
        scaledCopy.reset();
        return false;
    }
    // Only the size is compared, so code that changes the photo's pixels has to reset `scaledCopy`
    // itself.
    if (scaledCopy && scaledCopy->GetWidth() == w && scaledCopy->GetHeight() == h)
        return true;
    // The resize works on a duplicate because the photo must keep its full resolution for later
    // zooms and for printing sizes.
    auto copy = std::make_unique<CImageBuffer>(*photo);
    if (!copy->ResizeToFit(static_cast<int>(w), static_cast<int>(h), 0, 2)) {
        scaledCopy.reset();
        return false;
    }
    scaledCopy = std::move(copy);
    return true;
}

void CPhotoCell::Paint(Gdiplus::Graphics* graphics, int x, int y, double zoom, int border, int rounding,
                       int mode) {
    RECT r{};
    element->GetScreenRect(&r, x, y, verticalFactor, zoom);
    // An element can shrink to less than a pixel at a small zoom; then nothing is drawn, and the
    // code below can count on a size of at least 1 x 1.
    if (element->width < 1 || element->height < 1 || r.right - r.left < 1 || r.bottom - r.top < 1)
        return;
    const COLORREF fill = element->ownColor ? element->color : color;
    if (HasPhoto())
        PaintPhoto(graphics, r, x, y, zoom, border, rounding, fill);
    else
        PaintEmpty(graphics, r, x, y, zoom, mode, fill);
}

void CPhotoCell::PaintPhoto(Gdiplus::Graphics* graphics, const RECT& r, int originX, int originY, double zoom,
                            int border, int rounding, COLORREF fill) {
    // Clip, smoothing and interpolation are saved here and put back at the end. A return added in
    // between would leave the caller's graphics with this cell's clip.
    Gdiplus::Region savedClip;
    graphics->GetClip(&savedClip);
    const Gdiplus::SmoothingMode smoothing = graphics->GetSmoothingMode();
    const Gdiplus::InterpolationMode interpolation = graphics->GetInterpolationMode();
    graphics->SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    graphics->SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);

    // A parallelogram shows only the photo in its shape: border, rounding, frame and edge mask are
    // handled in the other branch.
    if (photoElement->IsParallelogram()) {
        Gdiplus::PointF corners[3];
        Gdiplus::PointF polygon[4];
        photoElement->GetScreenCorners(originX, originY, verticalFactor, zoom, corners);
        CPhotoElement::MakeFourthCorner(corners, polygon);
        Gdiplus::GraphicsPath path;
        path.AddPolygon(polygon, 4);
        // Intersecting keeps a clip the caller has already set.
        graphics->SetClip(&path, Gdiplus::CombineModeIntersect);
        // Dividing by the photo zoom turns page units into photo pixels: a pan of 25 at zoom 0.5
        // starts 50 pixels into the photo.
        const double srcX = panX / photoZoom;
        const double srcY = panY / photoZoom;
        double srcW = RoundInt(element->GetScaledWidth(verticalFactor, 1.0) / photoZoom);
        double srcH = RoundInt(element->GetScaledHeight(verticalFactor, 1.0) / photoZoom);
        // Rounding the size can reach past the end of the photo, so the source is cut to what
        // remains after the pan.
        srcW = std::min(srcW, photo->GetWidth() - srcX);
        srcH = std::min(srcH, photo->GetHeight() - srcY);
        if (srcW > 0 && srcH > 0)
            graphics->DrawImage(photo->GetBitmap(), corners, 3, float(srcX), float(srcY), float(srcW),
                                float(srcH), Gdiplus::UnitPixel);
    } else {
        const int rw = r.right - r.left;
        const int rh = r.bottom - r.top;
        RECT d = r;
        int bandX = 0, bandY = 0;
        if (border >= 1) {
            // An outer border insets the photo by the full border here and later grows the
            // coloured band outwards by the same amount. The limit of half the size keeps the
            // inner rectangle from turning inside out.
            if (photoElement->outerBorder) {
                bandX = std::min(border, rw / 2);
                bandY = std::min(border, rh / 2);
                d = RECT{r.left + bandX, r.top + bandY, r.right - bandX, r.bottom - bandY};
            } else {
                const int bx = std::min(border, rw / 2);
                const int by = std::min(border, rh / 2);
                // Each side gives up half the border, and the odd pixel goes to the left and top.
                // With a border of 5 a cell loses 3 on its left and 2 on its right, so two cells
                // side by side are 5 apart.
                d = RECT{r.left + (bx + 1) / 2, r.top + (by + 1) / 2, r.right - bx / 2, r.bottom - by / 2};
            }
        }
        const int dw = d.right - d.left;
        const int dh = d.bottom - d.top;
        // The band has to be filled before the clip is narrowed to the photo area, because it lies
        // outside that area. With a frame chosen it is left out.
        if (photoElement->outerBorder && border >= 1 && !frame) {
            Gdiplus::SolidBrush brush(Argb(fill, 255));
            // For a cell 100 wide and a border of 10 the photo is 80 wide and this rectangle 120,
            // so 20 pixels of band show on each side.
            const Gdiplus::Rect grown(r.left - bandX, r.top - bandY, rw + 2 * bandX, rh + 2 * bandY);
            if (photoElement->HasFixedPicture() || rounding < 1) {
                graphics->SetSmoothingMode(Gdiplus::SmoothingModeNone);
                graphics->FillRectangle(&brush, grown);
                graphics->SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
            } else {
                // The radii grow with the band, so its corners keep the proportion of the photo's:
                // rounding 8 with a band of 120 around a photo of 80 gives 8 * 120 / 81, about
                // 11.9.
                const float radiusX = float(rounding * grown.Width / (dw + kBandRadiusConstant));
                const float radiusY = float(rounding * grown.Height / (dh + kBandRadiusConstant));
                Gdiplus::GraphicsPath band;
                AddRoundedRectangle(band, grown, radiusX, radiusY);
                graphics->FillPath(&brush, &band);
            }
        }
        if (dw >= 1 && dh >= 1) {
            // The scaled photo is usually larger than the cell and is drawn whole in some of the
            // cases below; this clip cuts off the rest.
            graphics->SetClip(Gdiplus::Rect(d.left, d.top, dw, dh), Gdiplus::CombineModeIntersect);
            // Fixed pictures ignore the frame, the rounding and the edge style.
            const bool plainPicture = photoElement->HasFixedPicture();
            // The mask is cached and made again only when the photo area has another size. A mode
            // MakeEdgeMask does not know leaves it null, and the photo is drawn without a mask.
            if (!plainPicture && edgeMode != 0 &&
                (!edgeMask || edgeMask->GetWidth() != dw || edgeMask->GetHeight() != dh)) {
                auto mask = std::make_unique<CImageBuffer>();
                edgeMask = MakeEdgeMask(dw, dh, edgeMode, mask.get()) ? std::move(mask) : nullptr;
            }
            const CImageBuffer* mask = (!plainPicture && edgeMode != 0) ? edgeMask.get() : nullptr;
            // Measured from the cell and not from the inset area, so a border covers the photo's
            // margin instead of shifting the picture.
            const int photoLeft = r.left - RoundInt(panX * zoom);
            const int photoTop = r.top - RoundInt(panY * zoom);
            if (EnsureScaledCopy(zoom)) {
                // A frame comes before rounding. It receives just the visible part of the photo,
                // and the edge mask as a grey image, so that it can combine them itself.
                if (!plainPicture && frame && frame->kind == CFrameCatalogItem::Frame) {
                    CImageBuffer visible = CutOut(*scaledCopy, d.left - photoLeft, d.top - photoTop, dw, dh);
                    CImageBuffer grey;
                    if (mask)
                        grey = GreyOfMask(*mask);
                    frame->Draw(dw, dh, 0, graphics, d.left, d.top, &visible, 100, mask ? &grey : nullptr);
                } else if (!plainPicture && rounding >= 1) {
                    // Cut out first, so the rounding falls on the corners of the visible area and
                    // not on those of the larger scaled photo.
                    CImageBuffer visible = CutOut(*scaledCopy, d.left - photoLeft, d.top - photoTop, dw, dh);
                    visible.DrawRounded(graphics, d.left, d.top, dw, dh, rounding);
                    // The mask is drawn with the same rounding; square, it would put white into
                    // the rounded corners.
                    if (mask) {
                        CImageBuffer maskCopy(*mask);
                        maskCopy.DrawRounded(graphics, d.left, d.top, dw, dh, rounding);
                    }
                } else {
                    scaledCopy->DrawAt(graphics, photoLeft, photoTop);
                    if (mask) {
                        CImageBuffer maskCopy(*mask);
                        maskCopy.DrawAt(graphics, d.left, d.top);
                    }
                }
            } else {
                // Too large for a copy: scaled on the fly from the photo.
                const int sw = CeilInt(photo->GetWidth() * photoZoom * zoom);
                const int sh = CeilInt(photo->GetHeight() * photoZoom * zoom);
                // Only the edge mask is added in this case; frame and rounding work on a part cut
                // from the scaled copy, which does not exist here.
                photo->DrawStretched(graphics, photoLeft, photoTop, sw, sh);
                if (mask) {
                    CImageBuffer maskCopy(*mask);
                    maskCopy.DrawAt(graphics, d.left, d.top);
                }
            }
        }
    }
    graphics->SetClip(&savedClip);
    graphics->SetSmoothingMode(smoothing);
    graphics->SetInterpolationMode(interpolation);
}

void CPhotoCell::PaintEmpty(Gdiplus::Graphics* graphics, const RECT& r, int originX, int originY, double zoom,
                            int mode, COLORREF fill) {
    // An output picture shows no placeholder, and a fixed picture that could not be loaded leaves
    // its place blank.
    if (photoElement->HasFixedPicture() || mode == kPaintOutput)
        return;
    const int rw = r.right - r.left;
    const int rh = r.bottom - r.top;
    Gdiplus::Pen outline(Gdiplus::Color(0xFF808080), 1.0f);
    outline.SetDashStyle(Gdiplus::DashStyleDot);
    if (photoElement->IsParallelogram()) {
        Gdiplus::PointF corners[3];
        Gdiplus::PointF polygon[4];
        photoElement->GetScreenCorners(originX, originY, verticalFactor, zoom, corners);
        CPhotoElement::MakeFourthCorner(corners, polygon);
        Gdiplus::SolidBrush brush(Argb(fill, 255));
        graphics->FillPolygon(&brush, polygon, 4);
        graphics->DrawPolygon(&outline, polygon, 4);
    } else {
        const Gdiplus::SmoothingMode smoothing = graphics->GetSmoothingMode();
        graphics->SetSmoothingMode(Gdiplus::SmoothingModeNone);
        // Both hatch colours have an alpha of 0x5C, about 36 percent, so what was painted below
        // shows through; the parallelogram above is filled opaquely.
        Gdiplus::HatchBrush hatch(Gdiplus::HatchStyleDiagonalCross, Gdiplus::Color(0x5CDEDEDE),
                                  Argb(fill, 0x5C));
        graphics->FillRectangle(&hatch, r.left, r.top, rw, rh);
        graphics->DrawRectangle(&outline, r.left, r.top, rw - 1, rh - 1);
        graphics->SetSmoothingMode(smoothing);
    }
    if (mode == kPaintThumbnail)
        return;
    // Centres a line of 11 pixels: a height of 51 puts it 20 below the top. In a cell lower than
    // the text the offset would be negative, and the maximum keeps the text at the cell's top.
    const int top = std::max(int(r.top), int(r.top + (rh - 11) / 2));
    Gdiplus::FontFamily family(kCaptionFont);
    Gdiplus::Font font(&family, kCaptionPixels, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
    Gdiplus::StringFormat format;
    format.SetAlignment(Gdiplus::StringAlignmentCenter);
    const std::string caption = TemplateWords::kPhotoWord;
    const Gdiplus::RectF box(float(r.left), float(top), float(rw), float(r.bottom - top));
    const Gdiplus::RectF shadow(box.X + 1, box.Y + 1, box.Width, box.Height);
    Gdiplus::SolidBrush light(Gdiplus::Color(0xFFFFFFFF));
    Gdiplus::SolidBrush grey(Gdiplus::Color(0xFF808080));
    // The white text, one pixel right and down, must come first: the grey text over it then stays
    // readable on dark and light colours.
    graphics->DrawString(caption, &font, shadow, &format, &light);
    graphics->DrawString(caption, &font, box, &format, &grey);
}

// ---- Menu and frame picker

void CPhotoCell::BuildContextMenu(CPopupMenuBuilder& menu, const std::string& currentFrame) const {
    const bool has = HasPhoto();
    menu.AddItem(kCmdOpenPhoto, Text("Layout.Cell.OpenPhoto"));
    // Pasting depends on the clipboard and not on the cell, so it is also available in an empty
    // one.
    menu.AddItem(kCmdPaste, Text("Layout.Cell.Paste"), CImageBuffer::CanPasteFromClipboard());
    menu.AddItem(kCmdRemovePhoto, Text("Layout.Cell.RemovePhoto") + "\tDel", has);
    // `moved` is set by SetPan, DragCorner and Normalize and cleared by FitPhoto, so the item is
    // enabled only when there may be something to reset.
    menu.AddItem(kCmdResetPosition, Text("Layout.Cell.ResetPosition"), has && moved);
    menu.AddSeparator();
    menu.AddItem(kCmdChooseFrame, Text("Layout.Cell.ChooseFrame"), has);
    if (CFavoriteFrames* favourites = CFavoriteFrames::GetInstance(true)) {
        menu.BeginSubmenu(Text("Layout.Cell.FavouriteFrames"));
        // These items bring their own ids, which RunMenuChoice does not know; ShowContextMenu
        // turns them back into frame names.
        favourites->AppendMenuItems(menu, currentFrame);
        menu.EndSubmenu();
    }
    menu.AddSeparator();
    // Enabled after the first effect and disabled again once it is undone.
    menu.AddItem(kCmdUndoEffects, Text("Layout.Cell.UndoEffects"), has && undoCopy != nullptr);
    static const std::pair<int, const char*> kEffects[] = {
        {kCmdTone1, "Layout.Cell.Tone1"},     {kCmdTone2, "Layout.Cell.Tone2"},
        {kCmdTone3, "Layout.Cell.Tone3"},     {kCmdAdjustA, "Layout.Cell.AdjustA"},
        {kCmdAdjustB, "Layout.Cell.AdjustB"}, {kCmdAdjustC, "Layout.Cell.AdjustC"},
    };
    for (const auto& [id, key] : kEffects)
        menu.AddItem(id, Text(key), has);
    menu.AddSeparator();
    menu.AddItem(kCmdEdgeNone, Text("Layout.Cell.EdgeNone"), has, edgeMode == 0);
    menu.AddItem(kCmdEdge1, Text("Layout.Cell.Edge") + " 1", has, edgeMode == 1);
    menu.AddItem(kCmdEdge2, Text("Layout.Cell.Edge") + " 2", has, edgeMode == 2);
    menu.AddSeparator();
    menu.AddItem(kCmdRotateLeft, Text("Layout.Cell.RotateLeft"), has);
    menu.AddItem(kCmdRotateRight, Text("Layout.Cell.RotateRight"), has);
}

bool CPhotoCell::RunMenuChoice(int id, CWnd* canvas, std::string* action) {
    switch (id) {
        case kCmdOpenPhoto:
            *action = kOpenPhotoAction;
            return true;
        case kCmdPaste: {
            *action = kPasteAction;
            auto pasted = std::make_unique<CImageBuffer>();
            // The photo is replaced only when the clipboard gave a valid image; otherwise the old
            // one stays, and the choice still counts as handled. A pasted photo has no file, hence
            // the empty path.
            if (pasted->PasteFromClipboard(nullptr) && pasted->IsValid())
                SetPhoto(std::move(pasted), {});
            return true;
        }
        case kCmdRemovePhoto:
            SetPhoto(nullptr, {});
            return true;
        case kCmdResetPosition:
            // This resets the zoom as well as the position.
            FitPhoto();
            return true;
        case kCmdChooseFrame: {
            CPoint cursor;
            GetCursorPos(&cursor);
            return ChooseFrame(canvas, cursor);
        }
        default:
            break;
    }
    // Ids 100 to 109 and the two rotations go to RunCommand. False for another id lets
    // ShowContextMenu try it as a favourite frame.
    if (id == kCmdRotateLeft || id == kCmdRotateRight || (id >= kCmdUndoEffects && id <= kCmdEdge2)) {
        RunCommand(id);
        return true;
    }
    return false;
}

bool CPhotoCell::ShowContextMenu(CWnd* canvas, std::string* action) {
    action->clear();
    if (photoElement->HasFixedPicture())
        return false;
    CFavoriteFrames* favourites = CFavoriteFrames::GetInstance(true);
    CPopupMenuBuilder menu;
    BuildContextMenu(menu, frame ? frame->path : std::string(kNoFrameMarker));
    const int chosen = menu.TrackAtCursor(canvas, true);
    // Zero or less means that nothing was chosen.
    if (chosen <= 0)
        return false;
    if (RunMenuChoice(chosen, canvas, action))
        return true;
    // Reached only for ids the cell does not handle itself; an empty name means that it is no
    // favourite either.
    const std::string name = favourites ? favourites->ResolveMenuChoice(chosen) : std::string();
    if (name.empty())
        return false;
    if (name == kNoFrameMarker) {
        SetFrame(nullptr);
        return true;
    }
    CFrameCatalog* catalog = CFrameCatalog::GetInstance(true);
    const int at = catalog ? catalog->FindByName(name) : 0;
    // An index of 0 or less counts as not found. A missing catalogue gives 0 too, so the pointer
    // is not used below when it is null.
    if (at <= 0)
        return false;
    SetFrame(catalog->GetItem(at));
    return true;
}

// While the modal picker is open it reports each choice to OnEvent, which puts the frame straight
// into the cell. The old frame is therefore saved before the dialog opens and restored unless OK
// closes it.
bool CPhotoCell::ChooseFrame(CWnd* canvas, POINT position) {
    SaveFrame();
    SetFramePreviewCanvas(canvas);
    CFramePickerDlg picker(frame, canvas);
    picker.x = position.x;
    picker.y = position.y;
    picker.listener = this;
    if (picker.DoModal() == IDOK)
        SetFrame(picker.GetSelection());
    else
        RestoreFrame();
    // Cleared after the dialog so that a later event cannot repaint a canvas that may be gone.
    SetFramePreviewCanvas(nullptr);
    return true;
}

// Shows the picker's current choice in the cell at once; ChooseFrame decides afterwards whether it
// stays.
void CPhotoCell::OnEvent(CWnd*, const std::string& event, const std::string& argument) {
    if (event != CFramePickerDlg::kFrameChangedEvent)
        return;
    CFrameCatalog* catalog = CFrameCatalog::GetInstance(true);
    // Text that is not a number is read as index 0. A null item or the "no frame" entry leaves the
    // cell without a frame.
    SetFrame(catalog ? catalog->GetItem(std::atoi(argument.c_str())) : nullptr);
    if (CWnd* canvas = GetFramePreviewCanvas())
        canvas->Invalidate();
}
