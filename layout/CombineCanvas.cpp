// The combine canvas: items, settings, layout, drawing, output and the view's mouse and scrolling.
#include "layout/CombineCanvas.h"

#include <algorithm>
#include <cstring>

#include "common/AppSettings.h"
#include "common/Paths.h"
#include "common/TranslationTable.h"
#include "common/WindowLayout.h"
#include "controls/FrameCatalog.h"
#include "controls/OffscreenBuffer.h"
#include "controls/TabPage.h"
#include "imaging/ImageBuffer.h"
#include "imaging/ImageLimits.h"
#include "imaging/Parallel.h"
#include "imaging/ops/Operations.h"
#include "layout/CanvasCursors.h"
#include "layout/CanvasView.h"
#include "platform/draw/Gdiplus.h"
#include "platform/draw/SystemLook.h"
#include "platform/window/Application.h"
#include "platform/window/Controls.h"
#include "platform/window/Input.h"
#include "platform/window/Messages.h"
#include "platform/window/Paint.h"
#include "services/EventListener.h"

namespace {

// Lays pool photos out on one picture, shows it in a scrolled and zoomed window, and renders it
// for files and the clipboard. Changes that affect placement go through Layout, where
// combine::LayoutPhotos places the items, and then fit the scroll position to the new size.
// DrawItems serves both window and output: OnPaint scales the surface by the zoom, while
// RenderPicture resamples the photos first and draws at 1:1. Item rectangles and the scroll
// position are in unzoomed picture units, so mouse points are converted before they are compared.
constexpr char kHintKey[] = "CombineCanvas.Hint";
constexpr char kCaptionFont[] = "DejaVu Sans";
constexpr float kHintPointSize = 12.0f;

Gdiplus::Color Opaque(COLORREF c) {
    return Gdiplus::Color(255, GetRValue(c), GetGValue(c), GetBValue(c));
}

std::uint32_t OpaqueArgb(COLORREF c) {
    // COLORREF keeps red in the low byte and ARGB keeps blue there, so the channels change places:
    // 0x000080FF becomes 0xFFFF8000.
    return 0xFF000000u | (std::uint32_t(GetRValue(c)) << 16) | (std::uint32_t(GetGValue(c)) << 8) |
           GetBValue(c);
}

void SetDrawQuality(Gdiplus::Graphics& g) {
    g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    g.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
    g.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
}

bool IsDrawableFrame(CFrameCatalogItem* frame) {
    // The kind is read again after Prepare, so an entry that is a Frame only once prepared is
    // accepted too.
    return frame && (frame->kind == CFrameCatalogItem::Frame || frame->Prepare()) &&
           frame->kind == CFrameCatalogItem::Frame;
}

// The band over the edges of an unframed photo: four strips inside the rectangle.
void DrawBorderBand(Gdiplus::Graphics* g, COLORREF colour, int x, int y, int w, int h, int bx, int by) {
    Gdiplus::SolidBrush brush(Opaque(colour));
    // A band wider than half the photo is cut to half, rounded up: a width of 5 allows 3, so the
    // two sides meet and nothing is painted outside the rectangle.
    bx = std::min(bx, (w + 1) / 2);
    by = std::min(by, (h + 1) / 2);
    g->FillRectangle(&brush, x, y, w, by);
    g->FillRectangle(&brush, x, y + h - by, w, by);
    // The side strips leave out the rows the top and bottom strips have painted.
    g->FillRectangle(&brush, x, y + by, bx, h - 2 * by);
    g->FillRectangle(&brush, x + w - bx, y + by, bx, h - 2 * by);
}

// Generated entries keep their key as name, which marks them for no caption until the user names them.
std::string ItemNameForKey(const std::string& key) {
    return IsGeneratedKey(key) ? key : GetFileTitlePart(key);
}

// The part `source` of the picture resampled to width x height, kept in the item until the picture, the part or
// the size changes.
CImageBuffer* ScreenCopyOf(CCombineItem& item, const CImageBuffer& picture, const RECT& source, int width,
                           int height) {
    CCombineItem::ScreenCopy& copy = item.screen;
    // The picture is known by its address, not its pixels, so code that changes pixels in place
    // must clear item.screen, as ApplyToItem does.
    if (copy.image && copy.source == &picture && EqualRect(&copy.sourceRect, &source) &&
        copy.image->GetWidth() == width && copy.image->GetHeight() == height)
        return copy.image.get();
    CImageBuffer part;
    const CImageBuffer* from = &picture;
    if (source.left != 0 || source.top != 0 || source.right != picture.GetWidth() ||
        source.bottom != picture.GetHeight()) {
        // CropImage works in place, so the held picture is copied first and stays whole.
        part = picture;
        imaging::ops::CropParams crop;
        crop.left = source.left;
        crop.top = source.top;
        crop.right = source.right;
        crop.bottom = source.bottom;
        if (!imaging::ops::CropImage(part, crop))
            return nullptr;
        from = &part;
    }
    auto image = std::make_unique<CImageBuffer>();
    imaging::ops::ResampleParams resample;
    resample.width = width;
    resample.height = height;
    resample.filter = imaging::ops::ResampleFilter::Bicubic;
    if (!imaging::ops::ResampleImage(*from, *image, resample))
        return nullptr;
    // The key is written only once the new copy exists; after a failure the old copy still matches
    // its old key.
    copy.source = &picture;
    copy.sourceRect = source;
    copy.image = std::move(image);
    return copy.image.get();
}

}  // namespace

CCombineItem::CCombineItem(CPoolPhoto* entry) : CPoolItem(entry, entry ? ItemNameForKey(entry->GetKey()) : "") {}

CCombineCanvas::CCombineCanvas() {
    RegisterWindowClass();
    canvas::RegisterCursors();
    // The values go straight into the members, since several setters would write them back to the
    // settings. Without a settings object the initial values stay.
    if (CAppSettings* s = CAppSettings::GetInstance(true)) {
        mode = std::clamp(s->CombineLayout, 0, 2);
        fixedWidth = s->CombineValue1;
        fixedHeight = s->CombineValue2;
        margin = s->CombineValue3;
        gap = s->CombineValue4;
        borderWidth = s->CombineValue5;
        backgroundColor = s->CombineColor1;
        captionHeight = s->CombineValue6;
        textColor = s->CombineColor2;
    }
}

CCombineCanvas::~CCombineCanvas() {
    // The page destroys its pool first; the items' entries are the pool's, so nothing here touches it.
    if (m_hWnd)
        DestroyWindow();
}

bool CCombineCanvas::RegisterWindowClass() {
    // The constructor calls this for each canvas, but the class needs registering only once.
    if (IsWindowClassRegistered(kClassName))
        return true;
    WindowClassInfo info;
    info.name = kClassName;
    info.style = CS_DBLCLKS;
    info.background = GetSysColor(COLOR_WINDOW);
    info.hasBackground = true;
    // The leading :: picks the global function; without it the name would find this method.
    return ::RegisterWindowClass(info);
}

void CCombineCanvas::SetPhotoPool(CPhotoPool* value) {
    if (value == pool)
        return;
    if (pool) {
        // The items go first because they hold entries of the old pool, so none of them points at
        // an entry when the purge runs.
        items.clear();
        pool->RemoveUser(this);
        pool->PurgeUnused();
        Relayout();
    }
    pool = value;
    if (pool)
        pool->AddUser(this);
}

// Compares addresses, so an entry counts as used while at least one item holds it.
bool CCombineCanvas::UsesEntry(const CPoolPhoto* entry) {
    for (const auto& item : items)
        if (item->GetEntry() == entry)
            return true;
    return false;
}

// ---- Settings ----------------------------------------------------------------------------------

void CCombineCanvas::StoreSettings() {
    CAppSettings* s = CAppSettings::GetInstance(true);
    if (!s)
        return;
    // The pairing of fields and members must match the constructor's. The size rule, fit mode,
    // alignment, columns and scale are not stored.
    s->CombineLayout = mode;
    s->CombineValue1 = fixedWidth;
    s->CombineValue2 = fixedHeight;
    s->CombineValue3 = margin;
    s->CombineValue4 = gap;
    s->CombineValue5 = borderWidth;
    s->CombineColor1 = backgroundColor;
    s->CombineValue6 = captionHeight;
    s->CombineColor2 = textColor;
}

void CCombineCanvas::SetMode(int value) {
    // Clamping before the comparison means an out-of-range value that lands on the current mode
    // costs no relayout: 7 becomes 2, and nothing happens if the mode is 2.
    value = std::clamp(value, 0, 2);
    if (value == mode)
        return;
    mode = value;
    StoreSettings();
    Relayout();
}

void CCombineCanvas::SetSizeRule(int value) {
    value = std::clamp(value, 0, 4);
    if (value == sizeRule)
        return;
    sizeRule = value;
    Relayout();
}

void CCombineCanvas::SetFixedSize(int width, int height) {
    if (width == fixedWidth && height == fixedHeight)
        return;
    fixedWidth = width;
    fixedHeight = height;
    StoreSettings();
    Relayout();
}

void CCombineCanvas::SetFitMode(int value) {
    value = std::clamp(value, 0, 3);
    if (value == fitMode)
        return;
    fitMode = value;
    Relayout();
}

void CCombineCanvas::SetHAlign(int value) {
    value = std::clamp(value, 0, 2);
    if (value == hAlign)
        return;
    hAlign = value;
    Relayout();
}

void CCombineCanvas::SetVAlign(int value) {
    value = std::clamp(value, 0, 2);
    if (value == vAlign)
        return;
    vAlign = value;
    Relayout();
}

void CCombineCanvas::SetColumns(int value) {
    value = std::max(1, value);
    if (value == columns)
        return;
    columns = value;
    Relayout();
}

void CCombineCanvas::SetMargin(int value) {
    if (value == margin)
        return;
    margin = value;
    StoreSettings();
    Relayout();
}

void CCombineCanvas::SetGap(int value) {
    if (value == gap)
        return;
    gap = value;
    StoreSettings();
    Relayout();
}

void CCombineCanvas::SetCaptionHeight(int value) {
    if (value == captionHeight)
        return;
    captionHeight = value;
    StoreSettings();
    Relayout();
}

void CCombineCanvas::SetScale(int value) {
    value = std::max(1, value);
    if (value == scale)
        return;
    scale = value;
    Relayout();
}

void CCombineCanvas::SetBorderWidth(int value) {
    if (value == borderWidth)
        return;
    // The band is painted over the photo's edges and takes no room in the layout, so a repaint is
    // enough.
    borderWidth = value;
    StoreSettings();
    if (m_hWnd)
        Invalidate(FALSE);
}

void CCombineCanvas::SetBackgroundColor(COLORREF value) {
    if (value == backgroundColor)
        return;
    backgroundColor = value;
    StoreSettings();
    if (m_hWnd)
        Invalidate(FALSE);
}

void CCombineCanvas::SetTextColor(COLORREF value) {
    if (value == textColor)
        return;
    textColor = value;
    StoreSettings();
    if (m_hWnd)
        Invalidate(FALSE);
}

void CCombineCanvas::SetZoom(int value) {
    // At least 1, because HitTestWindow and OnMouseMove divide by the zoom.
    value = std::max(1, value);
    if (value == zoom)
        return;
    zoom = value;
    // The layout is in unzoomed units and stays, but the part of it that the window shows changes
    // with the zoom, so the scroll position must be fitted again.
    ClampScroll();
    if (m_hWnd)
        Invalidate(FALSE);
}

void CCombineCanvas::SetBackgroundTexture(int index) {
    if (!canvas::IsOtherTexture(index, textureIndex))
        return;
    textureIndex = index;
    if (m_hWnd)
        Invalidate(TRUE);
}

// ---- Layout ------------------------------------------------------------------------------------

void CCombineCanvas::Layout() {
    std::vector<SIZE> sizes;
    sizes.reserve(items.size());
    for (const auto& item : items) {
        const CImageBuffer* picture = item->GetPicture();
        // A picture that cannot be used still gets an entry, since the resulting rectangles are
        // matched to the items by index. For the others the full size counts, not that of the held
        // picture, which may be decoded smaller.
        if (!picture || !picture->IsValid())
            sizes.push_back(SIZE{0, 0});
        else
            sizes.push_back(SIZE{item->GetFullWidth(), item->GetFullHeight()});
    }
    combine::LayoutParams p;
    p.mode = mode;
    p.sizeRule = sizeRule;
    p.fixedWidth = fixedWidth;
    p.fixedHeight = fixedHeight;
    p.captionHeight = captionHeight;
    p.hAlign = hAlign;
    p.vAlign = vAlign;
    p.columns = columns;
    p.margin = margin;
    p.gap = gap;
    p.scale = scale;
    const combine::LayoutResult r = combine::LayoutPhotos(p, sizes);
    layoutFailed = r.failed;
    pictureWidth = r.pictureWidth;
    pictureHeight = r.pictureHeight;
    // After a failure the items keep their old rectangles, so drawing and hit testing look at
    // layoutFailed first.
    if (r.failed)
        return;
    cellWidth = r.cellWidth;
    cellHeight = r.cellHeight;
    for (size_t i = 0; i < items.size(); ++i) {
        items[i]->left = r.rects[i].left;
        items[i]->top = r.rects[i].top;
        items[i]->right = r.rects[i].right;
        items[i]->bottom = r.rects[i].bottom;
    }
}

void CCombineCanvas::Relayout() {
    // The order matters: ClampScroll works with the picture size that Layout has just set.
    Layout();
    ClampScroll();
    if (m_hWnd)
        Invalidate(FALSE);
}

bool CCombineCanvas::CanRender() const {
    // An empty canvas is refused even if the layout gave it a size.
    return !layoutFailed && !items.empty() && pictureWidth >= 1 && pictureHeight >= 1;
}

// ---- Items -------------------------------------------------------------------------------------

int CCombineCanvas::AddFiles(const std::vector<std::string>& files) {
    if (!pool)
        return 0;
    const bool hadItems = !items.empty();
    int added = 0;
    for (const std::string& file : files) {
        // One file can give several entries, each with an item of its own, so the result counts
        // items and not files.
        std::vector<CPoolPhoto*> entries;
        pool->GetOrAddFile(file, entries);
        for (CPoolPhoto* entry : entries) {
            items.push_back(std::make_unique<CCombineItem>(entry));
            ++added;
        }
    }
    // Purged after the new items exist, so UsesEntry already reports their entries.
    pool->PurgeUnused();
    Layout();
    // Photos added to a filled canvas leave the view where it is; the first ones start it from the
    // reset position.
    if (hadItems)
        ClampScroll();
    else
        ResetScroll();
    if (m_hWnd)
        Invalidate(FALSE);
    return added;
}

void CCombineCanvas::RemoveItems(const std::vector<int>& indices) {
    if (!combine::RemoveItemsAt(items, indices))
        return;
    if (pool)
        pool->PurgeUnused();
    Relayout();
}

void CCombineCanvas::Clear() {
    items.clear();
    if (pool)
        pool->PurgeUnused();
    Relayout();
}

void CCombineCanvas::MoveItemsUp(const std::vector<int>& indices) {
    if (!combine::MoveItemsUp(items, indices))
        return;
    if (pool)
        pool->PurgeUnused();
    Relayout();
}

void CCombineCanvas::MoveItemsDown(const std::vector<int>& indices) {
    if (!combine::MoveItemsDown(items, indices))
        return;
    if (pool)
        pool->PurgeUnused();
    Relayout();
}

void CCombineCanvas::MoveItemsTo(const std::vector<int>& indices, int target) {
    if (!combine::MoveItemsTo(items, indices, target))
        return;
    if (pool)
        pool->PurgeUnused();
    Relayout();
}

void CCombineCanvas::SetItemName(int index, const std::string& name) {
    if (index < 0 || index >= GetItemCount() || items[size_t(index)]->GetName() == name)
        return;
    items[size_t(index)]->SetName(name);
    if (m_hWnd)
        Invalidate(FALSE);
}

namespace {

using ItemOp = void (*)(CImageBuffer&);

// The operation of one of the item commands; null for a text that is none of them.
ItemOp FindItemCommand(const std::string& command) {
    // Lambdas without captures convert to plain function pointers, so the table needs no
    // allocation. RenderPicture looks recorded commands up here again and calls the result without
    // a test, so a command that items can have recorded must stay in the table.
    static const struct {
        const char* command;
        ItemOp op;
    } kOps[] = {
        {CCombineCanvas::kCommandTurnLeft, [](CImageBuffer& b) { b.Rotate270(); }},
        {CCombineCanvas::kCommandTurnRight, [](CImageBuffer& b) { b.Rotate90(); }},
        {CCombineCanvas::kCommandTone1, [](CImageBuffer& b) { b.ToneEffect101(); }},
        {CCombineCanvas::kCommandTone2, [](CImageBuffer& b) { b.ToneEffect102(); }},
        {CCombineCanvas::kCommandTone3, [](CImageBuffer& b) { b.ToneEffect103(); }},
        {CCombineCanvas::kCommandAdjust3, [](CImageBuffer& b) { b.Adjust(3, 33, 0); }},
        {CCombineCanvas::kCommandAdjust4, [](CImageBuffer& b) { b.Adjust(4, 33, 0); }},
        {CCombineCanvas::kCommandAdjust2, [](CImageBuffer& b) { b.Adjust(2, 33, 0); }},
    };
    for (const auto& entry : kOps)
        if (command == entry.command)
            return entry.op;
    return nullptr;
}

}  // namespace

void CCombineCanvas::ApplyToItem(int index, const std::string& command) {
    if (index < 0 || index >= GetItemCount())
        return;
    CCombineItem& item = *items[size_t(index)];
    item.screen = {};  // the commands change the pixels in place
    // Reverting drops the working image and the recorded commands together, as the record must
    // describe the pixels.
    if (command == kCommandRevert) {
        item.DropWorkingImage();
        item.commands.clear();
    } else if (const ItemOp op = FindItemCommand(command)) {
        // Only a known command is recorded, after it has run; RenderPicture repeats the record in
        // this order on a freshly decoded picture.
        op(*item.GetWorkingImage());
        item.commands.push_back(command);
    }
    // A turn swaps the photo's sides, so its place has to be worked out again.
    Relayout();
}

void CCombineCanvas::SetFrames(const std::vector<int>& indices, CFrameCatalogItem* frame) {
    // No frame is held as null, so GetFirstFrame can take a pointer it finds as a frame.
    if (frame && frame->kind == CFrameCatalogItem::NoFrame)
        frame = nullptr;
    // NormaliseIndices has to return positions within the list, as they are used unchecked.
    for (int i : combine::NormaliseIndices(indices, GetItemCount()))
        items[size_t(i)]->frame = frame;
    if (m_hWnd)
        Invalidate(FALSE);
}

// One level only: a second call overwrites the first snapshot, while RestoreFrames can go back to
// it repeatedly. The items hold the snapshot themselves, so it stays with its photo when the list
// is reordered.
void CCombineCanvas::SaveFrames() {
    for (auto& item : items)
        item->savedFrame = item->frame;
}

void CCombineCanvas::RestoreFrames() {
    for (auto& item : items)
        item->frame = item->savedFrame;
    if (m_hWnd)
        Invalidate(FALSE);
}

CFrameCatalogItem* CCombineCanvas::GetFirstFrame(const std::vector<int>& indices) const {
    for (int i : indices)
        if (i >= 0 && i < GetItemCount() && items[size_t(i)]->frame)
            return items[size_t(i)]->frame;
    return nullptr;
}

bool CCombineCanvas::HasNoFrames(const std::vector<int>& indices) const {
    // Positions outside the list are passed over, so an empty or wholly invalid selection counts
    // as having no frames.
    for (int i : indices)
        if (i >= 0 && i < GetItemCount() && items[size_t(i)]->frame &&
            items[size_t(i)]->frame->kind != CFrameCatalogItem::NoFrame)
            return false;
    return true;
}

CImageBuffer* CCombineCanvas::GetItemImage(int index) const {
    if (index < 0 || index >= GetItemCount())
        return nullptr;
    return items[size_t(index)]->GetPicture();
}

std::string CCombineCanvas::GetItemName(int index) const {
    return index >= 0 && index < GetItemCount() ? items[size_t(index)]->GetName() : std::string();
}

std::string CCombineCanvas::GetItemKey(int index) const {
    return index >= 0 && index < GetItemCount() ? items[size_t(index)]->GetKey() : std::string();
}

bool CCombineCanvas::HasWorkingImage(int index) const {
    return index >= 0 && index < GetItemCount() && items[size_t(index)]->HasWorkingImage();
}

RECT CCombineCanvas::GetItemRect(int index) const {
    if (index < 0 || index >= GetItemCount())
        return RECT{};
    // These are layout coordinates, with neither scroll nor zoom applied.
    const CCombineItem& item = *items[size_t(index)];
    return RECT{item.left, item.top, item.right, item.bottom};
}

// ---- Drawing -----------------------------------------------------------------------------------

void CCombineCanvas::Draw(Gdiplus::Graphics* graphics) {
    // A zoom of 0 turns the reduced screen copies off, so photos are drawn from the held picture.
    DrawItems(graphics, nullptr, 0);
}

// rendered, when given, holds for each item its picture already resampled to the size it is drawn at (the
// render's fast path); otherwise pictures are scaled by the surface.
void CCombineCanvas::DrawItems(Gdiplus::Graphics* g, const std::vector<CImageBuffer*>* rendered,
                               int screenZoom) {
    {
        const Gdiplus::SmoothingMode saved = g->GetSmoothingMode();
        // Without smoothing the fill ends on hard pixel edges; the old mode is put back for what
        // follows.
        g->SetSmoothingMode(Gdiplus::SmoothingModeNone);
        Gdiplus::SolidBrush background(Opaque(backgroundColor));
        g->FillRectangle(&background, -scrollX, -scrollY, pictureWidth, pictureHeight);
        g->SetSmoothingMode(saved);
    }
    if (layoutFailed || items.empty())
        return;
    // Pixel edges on whole coordinates, so photos and bands at whole positions come out crisp.
    const Gdiplus::PixelOffsetMode savedOffset = g->GetPixelOffsetMode();
    g->SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
    // Photos are fitted into cells only in the grid, and there only if the size rule is not
    // kOwnSize; otherwise they are stretched over the item's rectangle.
    const bool cellFit = mode == combine::kGrid && sizeRule != combine::kOwnSize;
    // Packs both alignments into one number: hAlign 2 and vAlign 1 give 5.
    const int alignCode = hAlign + 3 * vAlign;
    for (size_t i = 0; i < items.size(); ++i) {
        CCombineItem& item = *items[i];
        const int x = item.left - scrollX;
        const int y = item.top - scrollY;
        const int w = item.right - item.left;
        const int h = item.bottom - item.top;
        CImageBuffer* picture = item.GetPicture();
        CFrameCatalogItem* frame = IsDrawableFrame(item.frame) ? item.frame : nullptr;
        if (!picture || !picture->IsValid() || w <= 0 || h <= 0)
            continue;
        if (g->IsVisible(x, y, w, h)) {
            CImageBuffer* ready = rendered ? (*rendered)[i] : nullptr;
            auto drawPhoto = [&](Gdiplus::Graphics* target, int px, int py) -> RECT {
                // The photo into (px, py, w, h): fitted into the cell in the grid, stretched otherwise.
                // Returns where it went.
                RECT cell{px, py, px + w, py + h};
                combine::CellPlacement place;
                if (cellFit) {
                    place = combine::PlacePhotoInCell(picture->GetWidth(), picture->GetHeight(), cell, fitMode,
                                                      alignCode);
                } else {
                    place.destination = cell;
                    place.source = RECT{0, 0, picture->GetWidth(), picture->GetHeight()};
                }
                const RECT& d = place.destination;
                // The prepared copy is used only if its size matches the destination exactly, as
                // it is drawn without scaling; otherwise the held picture is scaled below.
                if (ready && ready->IsValid() && ready->GetWidth() == d.right - d.left &&
                    ready->GetHeight() == d.bottom - d.top) {
                    target->DrawImage(ready->GetBitmap(), int(d.left), int(d.top));
                    return d;
                }
                const RECT& s = place.source;
                // The size in window pixels: 800 picture units at a zoom of 50 are 400 pixels.
                const int deviceWidth = MulDiv(d.right - d.left, screenZoom, 100);
                const int deviceHeight = MulDiv(d.bottom - d.top, screenZoom, 100);
                // A copy is made only when the photo shrinks on both axes. Drawn into the unzoomed
                // rectangle on a surface scaled by the zoom, it comes out at about its own size,
                // and repeated paints need no fresh resampling of the large picture.
                if (screenZoom > 0 && deviceWidth >= 1 && deviceHeight >= 1 &&
                    deviceWidth < s.right - s.left && deviceHeight < s.bottom - s.top) {
                    // A failed copy is no error here; the full picture is drawn instead.
                    if (CImageBuffer* copy = ScreenCopyOf(item, *picture, s, deviceWidth, deviceHeight)) {
                        target->DrawImage(copy->GetBitmap(),
                                          Gdiplus::Rect(d.left, d.top, d.right - d.left, d.bottom - d.top));
                        return d;
                    }
                }
                target->DrawImage(picture->GetBitmap(),
                                  Gdiplus::Rect(d.left, d.top, d.right - d.left, d.bottom - d.top), s.left,
                                  s.top, s.right - s.left, s.bottom - s.top, Gdiplus::UnitPixel);
                return d;
            };
            if (frame) {
                if (cellFit) {
                    // One scratch buffer serves the framed cells in turn and is remade only when
                    // the cell size differs.
                    if (!cellScratch)
                        cellScratch = std::make_unique<CImageBuffer>();
                    if (cellScratch->GetWidth() != w || cellScratch->GetHeight() != h)
                        cellScratch->Create(w, h);
                    // The fill wipes the previous item's photo, and parts of the cell that the
                    // fitted photo leaves free stay white.
                    cellScratch->Fill(0xFFFFFFFFu);
                    if (Gdiplus::Bitmap* bitmap = cellScratch->GetBitmap()) {
                        Gdiplus::Graphics cellGraphics(bitmap);
                        SetDrawQuality(cellGraphics);
                        drawPhoto(&cellGraphics, 0, 0);
                    }
                    frame->Draw(w, h, 1, g, x, y, cellScratch.get(), 100, nullptr);
                } else {
                    frame->Draw(w, h, 1, g, x, y, ready && ready->IsValid() ? ready : picture, 100, nullptr);
                }
            } else {
                // The band follows the photo as drawn, so a photo fitted into its cell gets it too.
                const RECT d = drawPhoto(g, x, y);
                if (borderWidth > 0)
                    DrawBorderBand(g, backgroundColor, d.left, d.top, d.right - d.left, d.bottom - d.top,
                                   borderWidth, borderWidth);
            }
        }
        // The font is captionHeight - 1 pixels high, so a caption height of 1 would leave no text;
        // 13 gives a 12-pixel font.
        if (captionHeight > 1) {
            const std::string name = item.GetName();
            if (!name.empty() && !IsGeneratedKey(name)) {
                const Gdiplus::RectF box(float(x), float(y + h + kCaptionOffset), float(w),
                                         float(captionHeight - 1));
                // Tested apart from the photo, since a caption below a photo that is scrolled out
                // can still show.
                if (g->IsVisible(box)) {
                    const Gdiplus::TextRenderingHint savedHint = g->GetTextRenderingHint();
                    g->SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
                    Gdiplus::Font font(kCaptionFont, float(captionHeight - 1), Gdiplus::FontStyleRegular,
                                       Gdiplus::UnitPixel);
                    Gdiplus::StringFormat format;
                    format.SetAlignment(Gdiplus::StringAlignmentCenter);
                    format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
                    Gdiplus::SolidBrush brush(Opaque(textColor));
                    g->DrawString(name, &font, box, &format, &brush);
                    g->SetTextRenderingHint(savedHint);
                }
            }
        }
    }
    g->SetPixelOffsetMode(savedOffset);
}

void CCombineCanvas::OnPaint() {
    CPaintDC dc(this);
    RECT client{};
    GetClientRect(&client);
    COffscreenBuffer buffer;
    // A minimised window can have an empty client area, so the buffer is at least 1 x 1.
    if (!buffer.Create(dc.GetSafeHdc(), std::max<LONG>(1, client.right), std::max<LONG>(1, client.bottom)))
        return;
    {
        Gdiplus::Graphics g(buffer.GetSafeHdc());
        SetDrawQuality(g);
        canvas::FillTexture(g, textureIndex, client);
        if (items.empty()) {
            const std::string hint = CTranslationTable::GetInstance(true)->GetText(kHintKey);
            if (!hint.empty()) {
                Gdiplus::Font font(kCaptionFont, kHintPointSize, Gdiplus::FontStyleRegular, Gdiplus::UnitPoint);
                Gdiplus::StringFormat format;
                format.SetAlignment(Gdiplus::StringAlignmentCenter);
                format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
                Gdiplus::SolidBrush brush(Gdiplus::Color(0xFF000000u));
                g.DrawString(hint, &font,
                             Gdiplus::RectF(0, 0, float(client.right), float(client.bottom)), &format, &brush);
            }
        }
        // Scaling starts after the texture and the hint, which are laid out in window pixels; the
        // items that follow are in picture units.
        g.ScaleTransform(zoom / 100.0f, zoom / 100.0f);
        DrawItems(&g, nullptr, zoom);
    }
    // The inner block has closed the graphics by now, so the drawing is finished before the buffer
    // is copied.
    buffer.BlitTo(dc.GetSafeHdc(), 0, 0);
}

BOOL CCombineCanvas::OnEraseBkgnd(CDC*) {
    return TRUE;  // the paint covers the whole window
}

// ---- Output ------------------------------------------------------------------------------------

bool CCombineCanvas::RenderPicture(CImageBuffer& image) {
    if (!CanRender() || !IsImageSizeAllowed(pictureWidth, pictureHeight))
        return false;
    if (!image.CreateUninitialized(pictureWidth, pictureHeight))
        return false;
    // Every photo resampled once to the size it is drawn at, from the sharpest picture the pool can give;
    // the resampling itself is row-parallel.
    const bool cellFit = mode == combine::kGrid && sizeRule != combine::kOwnSize;
    std::vector<std::unique_ptr<CImageBuffer>> prepared(items.size());
    // ready points at the copies that prepared owns until DrawItems is done. An entry left null by
    // a skipped or failed photo makes DrawItems scale the held picture.
    std::vector<CImageBuffer*> ready(items.size(), nullptr);
    for (size_t i = 0; i < items.size(); ++i) {
        CCombineItem& item = *items[i];
        const int w = item.right - item.left;
        const int h = item.bottom - item.top;
        const RECT visible{std::max<LONG>(item.left, 0), std::max<LONG>(item.top, 0),
                           std::min<LONG>(item.right, pictureWidth), std::min<LONG>(item.bottom, pictureHeight)};
        // A photo wholly outside the picture would not be seen, so it is not decoded or resampled.
        if (w <= 0 || h <= 0 || visible.left >= visible.right || visible.top >= visible.bottom)
            continue;
        // The picture at a resolution fit for w x h: the held one, or decoded again when it is smaller.
        CImageBuffer* source = item.GetPicture();
        CImageBuffer sharper;
        // Only a reduced picture can gain from a new decode, and only if it is too small on one
        // axis for the place it fills.
        if (item.GetEntry() && pool && item.GetEntry()->IsReduced() &&
            (source->GetWidth() < w || source->GetHeight() < h)) {
            // A turned photo is decoded for the box before its turns; its commands then run on the full picture.
            int turns = 0;
            for (const std::string& command : item.commands)
                turns += (command == kCommandTurnLeft || command == kCommandTurnRight) ? 1 : 0;
            // Two quarter turns cancel the swap of the sides, whichever way they go. A photo
            // turned once and drawn at 600 x 400 is decoded for 400 x 600.
            const bool across = turns % 2 == 1;
            if (pool->GetPictureForSize(*item.GetEntry(), across ? h : w, across ? w : h, sharper) &&
                sharper.IsValid()) {
                for (const std::string& command : item.commands)
                    FindItemCommand(command)(sharper);
                // Until this point source is the held picture, which serves if the decode fails.
                source = &sharper;
            }
        }
        RECT cell{0, 0, w, h};
        combine::CellPlacement place;
        // This has to choose the same placement as DrawItems, or the prepared size will not match
        // there.
        if (cellFit) {
            place = combine::PlacePhotoInCell(source->GetWidth(), source->GetHeight(), cell, fitMode,
                                              hAlign + 3 * vAlign);
        } else {
            place.destination = cell;
            place.source = RECT{0, 0, source->GetWidth(), source->GetHeight()};
        }
        const RECT& s = place.source;
        const CImageBuffer* from = source;
        CImageBuffer cropped;
        if (s.left != 0 || s.top != 0 || s.right != source->GetWidth() || s.bottom != source->GetHeight()) {
            cropped = *source;
            imaging::ops::CropParams crop;
            crop.left = s.left;
            crop.top = s.top;
            crop.right = s.right;
            crop.bottom = s.bottom;
            if (!imaging::ops::CropImage(cropped, crop))
                continue;
            from = &cropped;
        }
        imaging::ops::ResampleParams resample;
        resample.width = place.destination.right - place.destination.left;
        resample.height = place.destination.bottom - place.destination.top;
        resample.filter = imaging::ops::ResampleFilter::Bicubic;
        auto out = std::make_unique<CImageBuffer>();
        // A photo that already has the right size is copied pixel for pixel and not resampled.
        if (from->GetWidth() == resample.width && from->GetHeight() == resample.height)
            *out = *from;
        else if (!imaging::ops::ResampleImage(*from, *out, resample))
            continue;
        ready[i] = out.get();
        prepared[i] = std::move(out);
    }
    // The background, row-parallel; then each photo at 1:1 with its decoration.
    const std::uint32_t fill = OpaqueArgb(backgroundColor);
    // CreateUninitialized leaves the pixels undefined, so the whole picture is filled here.
    imaging::ParallelRows(pictureHeight, pictureWidth, [&](int first, int last) {
        for (int y = first; y < last; ++y)
            std::fill_n(image.GetRow(y), pictureWidth, fill);
    });
    Gdiplus::Bitmap* bitmap = image.GetBitmap();
    if (!bitmap)
        return false;
    Gdiplus::Graphics g(bitmap);
    SetDrawQuality(g);
    const int savedX = scrollX, savedY = scrollY;
    // DrawItems subtracts the scroll position, which belongs to the window and must not shift the
    // output, so it is zeroed for the call and put back.
    scrollX = scrollY = 0;
    DrawItems(&g, &ready, 0);
    scrollX = savedX;
    scrollY = savedY;
    return true;
}

bool CCombineCanvas::RenderToImage(CImageBuffer& image) {
    CImageBuffer result;
    // Rendered into a local buffer, so the caller's picture changes only on success.
    if (!RenderPicture(result))
        return false;
    image.Swap(result);
    return true;
}

bool CCombineCanvas::SaveToFile(const std::string& path) {
    CImageBuffer picture;
    if (!RenderPicture(picture))
        return false;
    // The first photo's codec goes along with the picture. front() is valid here because
    // RenderPicture fails on an empty list.
    const CImageCodec* codec = items.front()->GetEntry() ? items.front()->GetEntry()->GetCodec() : nullptr;
    return CImageBuffer::SaveBitmapToFile(picture, path, 1, quality, nullptr, codec);
}

bool CCombineCanvas::CopyToClipboard(int index) {
    // -1 stands for the whole rendered picture; other values copy the working image of a single
    // photo.
    if (index == -1) {
        CImageBuffer picture;
        return RenderPicture(picture) && picture.CopyToClipboard(nullptr);
    }
    if (index < 0 || index >= GetItemCount())
        return false;
    CImageBuffer* working = items[size_t(index)]->GetWorkingImage();
    return working && working->IsValid() && working->CopyToClipboard(nullptr);
}

// ---- The view ----------------------------------------------------------------------------------

combine::ScrollAxis CCombineCanvas::AxisX() const {
    return canvas::AxisAlong(*this, SB_HORZ, zoom, pictureWidth);
}

combine::ScrollAxis CCombineCanvas::AxisY() const {
    return canvas::AxisAlong(*this, SB_VERT, zoom, pictureHeight);
}

void CCombineCanvas::UpdateScrollBars() {
    canvas::ApplyScrollBars(*this, AxisX(), scrollX, AxisY(), scrollY);
}

void CCombineCanvas::ClampScroll() {
    scrollX = AxisX().Clamp(scrollX);
    scrollY = AxisY().Clamp(scrollY);
    UpdateScrollBars();
}

void CCombineCanvas::ResetScroll() {
    scrollX = AxisX().Reset();
    scrollY = AxisY().Reset();
    UpdateScrollBars();
}

void CCombineCanvas::ScrollHorizontal(int code, int position, int lines) {
    // The step is worked out from the current offset first; MoveScroll then writes it back through
    // the reference.
    canvas::MoveScroll(*this, SB_HORZ, scrollX, canvas::StepScroll(AxisX(), scrollX, code, position, lines));
}

void CCombineCanvas::ScrollVertical(int code, int position, int lines) {
    canvas::MoveScroll(*this, SB_VERT, scrollY, canvas::StepScroll(AxisY(), scrollY, code, position, lines));
}

void CCombineCanvas::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    ClampScroll();
    Invalidate(FALSE);
    DragAcceptFiles(TRUE);
}

void CCombineCanvas::OnHScroll(UINT code, UINT pos, CScrollBar* bar) {
    ScrollHorizontal(int(code), int(pos), 1);
    CWnd::OnHScroll(code, pos, bar);
}

void CCombineCanvas::OnVScroll(UINT code, UINT pos, CScrollBar* bar) {
    ScrollVertical(int(code), int(pos), 1);
    CWnd::OnVScroll(code, pos, bar);
}

BOOL CCombineCanvas::OnMouseWheel(UINT, short delta, CPoint) {
    // A wheel notch is 120 units, so a delta of -240 scrolls two lines down.
    const int lines = std::abs(int(delta)) / 120;
    const int code = delta > 0 ? SB_LINEUP : SB_LINEDOWN;
    if (mode == combine::kStrip)
        ScrollHorizontal(code, 0, lines);
    else
        ScrollVertical(code, 0, lines);
    return TRUE;
}

UINT CCombineCanvas::FreeCursor() const {
    return CanRender() ? kCursorPan : kCursorNoPan;
}

void CCombineCanvas::SetCursorId(UINT id) {
    // Remembered for OnSetCursor, which would otherwise let the default handling choose the cursor
    // again.
    cursorId = id;
    if (m_hWnd)
        SetCursorFromResource(id);
}

BOOL CCombineCanvas::OnSetCursor(CWnd* window, UINT hitTest, UINT message) {
    // Outside the client area, as over the scroll bars, the base class picks the cursor.
    if (cursorId && hitTest == HTCLIENT) {
        SetCursorFromResource(cursorId);
        return TRUE;
    }
    return CWnd::OnSetCursor(window, hitTest, message);
}

int CCombineCanvas::HitTest(int x, int y) const {
    if (layoutFailed || items.empty())
        return -1;
    for (size_t i = 0; i < items.size(); ++i) {
        const CCombineItem& item = *items[i];
        // Left and top belong to the photo, right and bottom do not, so photos that touch do not
        // both match on the shared edge.
        if (x >= item.left - scrollX && x < item.right - scrollX && y >= item.top - scrollY &&
            y < item.bottom - scrollY)
            return int(i);
    }
    return -1;
}

int CCombineCanvas::HitTestWindow(CPoint point) const {
    // Undoes the zoom: at 50 the window point (100, 40) becomes (200, 80). HitTest takes care of
    // the scroll offset.
    return HitTest(MulDiv(point.x, 100, zoom), MulDiv(point.y, 100, zoom));
}

bool CCombineCanvas::IsSpaceHeld() const {
    // The high bit tells that the key is down; the low one is only its toggle state.
    return (GetKeyState(VK_SPACE) & 0x8000) != 0;
}

void CCombineCanvas::Notify(const char* event, int index) {
    if (listener)
        listener->OnEvent(this, event, std::to_string(index));
}

void CCombineCanvas::OnLButtonDown(UINT, CPoint point) {
    SetFocus();
    const int hit = HitTestWindow(point);
    // Space held turns a press on a photo into the start of a pan.
    if (hit >= 0 && !IsSpaceHeld()) {
        SetCursorId(kCursorPhoto);
        // The click is reported on the press; the mouse is not captured, so no pan begins.
        Notify(kClickEvent, hit);
        return;
    }
    // Capture keeps the moves and the release coming when the pointer leaves the window.
    SetCapture();
    panning = true;
    panStart = POINT{point.x, point.y};
    // Moves are measured from this fixed start, not from the previous move, so rounding does not
    // add up over a drag.
    panScrollStart = POINT{scrollX, scrollY};
    SetCursorId(CanRender() ? kCursorPanning : kCursorNoPan);
}

void CCombineCanvas::OnMouseMove(UINT flags, CPoint point) {
    if (panning) {
        if (flags & MK_LBUTTON) {
            // Dragging left raises the scroll position: at a zoom of 50, 30 pixels to the left add
            // 60 units.
            const int x = MulDiv(panStart.x - point.x, 100, zoom) + panScrollStart.x;
            const int y = MulDiv(panStart.y - point.y, 100, zoom) + panScrollStart.y;
            const int oldX = scrollX, oldY = scrollY;
            scrollX = x;
            scrollY = y;
            ClampScroll();
            // Compared after clamping, so dragging against the end of the range repaints nothing.
            if (scrollX != oldX || scrollY != oldY)
                Invalidate(FALSE);
        } else {
            // A move without the button ends the pan, so a release the window did not see cannot
            // leave it running.
            panning = false;
        }
        SetCursorId(CanRender() ? kCursorPanning : kCursorNoPan);
    } else {
        const int hit = HitTestWindow(point);
        SetCursorId(hit >= 0 && !IsSpaceHeld() ? kCursorPhoto : FreeCursor());
    }
    UpdateScrollBars();
}

void CCombineCanvas::OnLButtonUp(UINT, CPoint point) {
    // A click on a photo took no capture, so ownership is checked before the release.
    if (GetCapture() == this)
        ReleaseCapture();
    panning = false;
    const int hit = HitTestWindow(point);
    SetCursorId(hit >= 0 && !IsSpaceHeld() ? kCursorPhoto : FreeCursor());
}

void CCombineCanvas::OnContextMenu(CWnd*, CPoint point) {
    POINT p{point.x, point.y};
    // The message gives screen coordinates, while HitTestWindow expects client ones.
    ScreenToClient(&p);
    const int hit = HitTestWindow(CPoint(p.x, p.y));
    if (hit >= 0) {
        SetCursorId(kCursorPhoto);
        Notify(kContextMenuEvent, hit);
    }
}

void CCombineCanvas::OnDropFiles(HDROP drop) {
    if (dropReceiver) {
        const std::vector<std::string> names = DragQueryFiles(drop);
        if (!names.empty())
            dropReceiver->AddFiles(this, names);
    }
    // Called with or without a receiver, because the drop handle has to be released; the names are
    // copied out before.
    DragFinish(drop);
}
