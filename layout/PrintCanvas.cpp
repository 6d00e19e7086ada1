// The print canvas: settings, items, layout, the preview's frame, the mouse and drops. Drawing a page and
// printing are in PrintCanvasPrint.cpp.
#include "layout/PrintCanvas.h"

#include <algorithm>
#include <cmath>

#include "common/AppSettings.h"
#include "common/Paths.h"
#include "common/WindowLayout.h"
#include "controls/OffscreenBuffer.h"
#include "controls/TabPage.h"
#include "imaging/ImageBuffer.h"
#include "layout/CanvasCursors.h"
#include "layout/CanvasView.h"
#include "layout/CombineLayout.h"
#include "platform/draw/Gdiplus.h"
#include "platform/draw/SystemLook.h"
#include "platform/window/Application.h"
#include "platform/window/Controls.h"
#include "platform/window/Input.h"
#include "platform/window/Messages.h"
#include "platform/window/Paint.h"
#include "services/EventListener.h"

namespace {

// Tests for finite values first, because std::clamp lets NaN through, and a NaN never equals the
// stored factor, so SetPhotoFactor would store and repaint on every call. Infinity also becomes
// 1.0, not the nearest limit, while 3.0 becomes 2.0 and 0.1 becomes 0.5.
float ClampFactor(float value) {
    if (!std::isfinite(value))
        return 1.0f;
    return std::clamp(value, CPrintCanvas::kMinPhotoFactor, CPrintCanvas::kMaxPhotoFactor);
}

using ItemOp = void (*)(CImageBuffer&);

// The operation of a picture command; null for reset and for a text that is none of them.
ItemOp FindItemCommand(const std::string& command) {
    // The one place where a command text is tied to an operation. ApplyToItem and ReplayCommands
    // both look it up here, so a command does the same to the preview and to a replayed picture.
    // The lambdas capture nothing, which lets them convert to plain function pointers.
    static const struct {
        const char* command;
        ItemOp op;
    } kOps[] = {
        {CPrintCanvas::kCommandAdjust3, [](CImageBuffer& b) { b.Adjust(3, 33, 0); }},
        {CPrintCanvas::kCommandAdjust4, [](CImageBuffer& b) { b.Adjust(4, 33, 0); }},
        {CPrintCanvas::kCommandAdjust2, [](CImageBuffer& b) { b.Adjust(2, 33, 0); }},
        {CPrintCanvas::kCommandTone102, [](CImageBuffer& b) { b.ToneEffect102(); }},
        {CPrintCanvas::kCommandTone101, [](CImageBuffer& b) { b.ToneEffect101(); }},
        {CPrintCanvas::kCommandTone103, [](CImageBuffer& b) { b.ToneEffect103(); }},
    };
    for (const auto& entry : kOps)
        if (command == entry.command)
            return entry.op;
    return nullptr;
}

}  // namespace

void CPrintCanvas::ReplayCommands(const std::vector<std::string>& commands, CImageBuffer& picture) {
    // Runs in list order because each operation works on the pixels the one before it left. Texts
    // without an operation are skipped.
    for (const std::string& command : commands)
        if (const ItemOp op = FindItemCommand(command))
            op(picture);
}

// Makes no window. LoadDefaults ends in a layout, so the grid can be asked for before the window
// exists, provided the settings are available.
CPrintCanvas::CPrintCanvas() {
    RegisterWindowClass();
    canvas::RegisterCursors();
    LoadDefaults();
}

CPrintCanvas::~CPrintCanvas() {
    // The items' entries belong to the page's pool, which may be gone already: nothing here touches it.
    if (m_hWnd)
        DestroyWindow();
}

bool CPrintCanvas::RegisterWindowClass() {
    if (IsWindowClassRegistered(kClassName))
        return true;
    WindowClassInfo info;
    info.name = kClassName;
    info.style = CS_DBLCLKS;
    info.background = GetSysColor(COLOR_WINDOW);
    info.hasBackground = true;
    return ::RegisterWindowClass(info);
}

void CPrintCanvas::LoadDefaults() {
    CAppSettings* s = CAppSettings::GetInstance(true);
    // Without settings the members keep the initial values from the class, and no layout is run.
    if (!s)
        return;
    // Stored numbers are forced into range here as in the setters, since the layout and drawing
    // code use the members without checking them again.
    layoutMode = std::clamp(s->PrintCanvasMode, 0, 1);
    rows = std::clamp(s->PrintCanvasValue1, 1, kMaxGrid);
    columns = std::clamp(s->PrintCanvasValue2, 1, kMaxGrid);
    showCellBorders = s->PrintCanvasFlag1;
    photoFlag = s->PrintCanvasFlag2;
    photoFactor = ClampFactor(s->PrintCanvasNumber);
    fitMode = NormalisePhotoFit(s->PrintCanvasChoice);
    alignment = std::clamp(s->PrintCanvasValue3, 0, 8);
    printDpi = std::max(kMinPrintDpi, s->PrintCanvasValue4);
    Layout();
}

// Writes all nine stored fields at once, so a setter must assign its member before calling this.
// Cell size, caption size, gaps, page metrics and texture are not kept.
void CPrintCanvas::StoreSettings() {
    CAppSettings* s = CAppSettings::GetInstance(true);
    if (!s)
        return;
    s->PrintCanvasMode = layoutMode;
    s->PrintCanvasValue1 = rows;
    s->PrintCanvasValue2 = columns;
    s->PrintCanvasFlag1 = showCellBorders;
    s->PrintCanvasFlag2 = photoFlag;
    s->PrintCanvasNumber = photoFactor;
    s->PrintCanvasChoice = fitMode;
    s->PrintCanvasValue3 = alignment;
    s->PrintCanvasValue4 = printDpi;
}

void CPrintCanvas::SetPhotoPool(CPhotoPool* value) {
    if (value == pool)
        return;
    // The order matters. The items go first, so none is left pointing to an entry the purge
    // deletes, and the canvas leaves the user list before the purge asks the remaining users. The
    // old pool must still be alive at this point.
    if (pool) {
        items.clear();
        pool->RemoveUser(this);
        pool->PurgeUnused();
        Relayout();
    }
    pool = value;
    if (pool)
        pool->AddUser(this);
}

// Asked by the pool during a purge, where false from every user means deletion. It compares entry
// pointers, not keys, and sees only entries whose item is already in the list.
bool CPrintCanvas::UsesEntry(const CPoolPhoto* entry) {
    return std::any_of(items.begin(), items.end(),
                       [entry](const auto& item) { return item->GetEntry() == entry; });
}

// ---- Settings ----------------------------------------------------------------------------------

void CPrintCanvas::SetPageMetrics(int widthMM, int heightMM, int widthPx, int heightPx) {
    if (metrics.widthMM == widthMM && metrics.heightMM == heightMM && metrics.widthPx == widthPx &&
        metrics.heightPx == heightPx)
        return;
    metrics = printlayout::PageMetrics{widthMM, heightMM, widthPx, heightPx};
    Relayout();
}

void CPrintCanvas::SetLayoutMode(int mode) {
    layoutMode = std::clamp(mode, 0, 1);
    StoreSettings();
    Relayout();
}

void CPrintCanvas::SetGrid(int rowCount, int columnCount) {
    rows = std::clamp(rowCount, 1, kMaxGrid);
    columns = std::clamp(columnCount, 1, kMaxGrid);
    StoreSettings();
    Relayout();
}

void CPrintCanvas::SetCellSize(int widthMM, int heightMM) {
    cellWidthMM = widthMM;
    cellHeightMM = heightMM;
    Relayout();
}

void CPrintCanvas::SetCaptionSize(int points) {
    captionSize = points;
    Relayout();
}

void CPrintCanvas::SetGap(int mm) {
    gapX = gapY = std::max(0, mm);
    Relayout();
}

void CPrintCanvas::SetPhotoFlag(bool value) {
    if (value == photoFlag)
        return;
    photoFlag = value;
    StoreSettings();
    Relayout();
}

void CPrintCanvas::SetShowCellBorders(bool value) {
    if (value == showCellBorders)
        return;
    showCellBorders = value;
    StoreSettings();
    Relayout();
}

void CPrintCanvas::SetPhotoFactor(float value) {
    // Brought into range before the comparison, so a request that ends at the current value does
    // nothing: at 2.0, asking for 5.0 neither stores nor repaints. SetFitMode, SetAlignment and
    // SetPrintDpi work in the same order.
    value = ClampFactor(value);
    if (value == photoFactor)
        return;
    photoFactor = value;
    StoreSettings();
    // The factor changes how photos look, not where their cells are, so a repaint is enough.
    Repaint();
}

void CPrintCanvas::SetFitMode(int value) {
    value = NormalisePhotoFit(value);
    if (value == fitMode)
        return;
    fitMode = value;
    StoreSettings();
    Repaint();
}

void CPrintCanvas::SetAlignment(int value) {
    value = std::clamp(value, 0, 8);
    if (value == alignment)
        return;
    alignment = value;
    StoreSettings();
    Repaint();
}

void CPrintCanvas::SetPrintDpi(int value) {
    value = std::max(kMinPrintDpi, value);
    if (value == printDpi)
        return;
    printDpi = value;
    StoreSettings();
    Repaint();
}

void CPrintCanvas::SetCurrentPage(int n) {
    // A page out of range is ignored rather than clamped: with three pages only 0, 1 and 2 are
    // accepted.
    if (n == currentPage || n < 0 || n >= pageCount)
        return;
    currentPage = n;
    Repaint();
}

void CPrintCanvas::ShowItemPage(int index) {
    // Relies on the page number the last layout wrote into the item, so any change to the item
    // list has to be laid out before this is called.
    if (index >= 0 && index < GetItemCount())
        SetCurrentPage(items[size_t(index)]->page);
}

void CPrintCanvas::SetBackgroundTexture(int index) {
    if (!canvas::IsOtherTexture(index, textureIndex))
        return;
    textureIndex = index;
    Repaint(true);
}

// ---- Layout ------------------------------------------------------------------------------------

void CPrintCanvas::Layout() {
    printlayout::GridParams p;
    p.mode = layoutMode;
    p.rows = rows;
    p.columns = columns;
    p.cellWidthMM = cellWidthMM;
    p.cellHeightMM = cellHeightMM;
    p.captionPoints = captionSize;
    p.gapXMM = gapX;
    p.gapYMM = gapY;
    grid = printlayout::ComputeGrid(metrics, p);
    // The loop divides by this count, so it must be at least 1 whenever there are items.
    const int perPage = grid.PerPage();
    for (size_t i = 0; i < items.size(); ++i) {
        CPrintItem& item = *items[i];
        // Items fill the pages in list order, the remainder choosing the cell and the quotient the
        // page. With 6 cells per page, item 13 gets cell 1 (13 % 6) on page 2 (13 / 6), both
        // counted from 0.
        const RECT cell = grid.Cell(int(i % size_t(perPage)));
        item.left = cell.left;
        item.top = cell.top;
        item.right = cell.right;
        item.bottom = cell.bottom;
        item.page = int(i / size_t(perPage));
    }
    pageCount = printlayout::PageCount(GetItemCount(), perPage);
    // Keeps the shown page valid when items go or more cells fit on a page: page 4 with three
    // pages left becomes page 2. It needs a page count of at least 1 even without items, or the
    // current page would become -1.
    currentPage = std::min(currentPage, pageCount - 1);
}

// For changes that move cells or alter the item list. Changes that only affect the look of the
// photos call Repaint alone.
void CPrintCanvas::Relayout() {
    Layout();
    Repaint();
}

void CPrintCanvas::Repaint(bool erase) {
    // Settings and items may be changed before the window exists. Invalidate only marks the window
    // for painting, so several changes in a row merge into one later paint.
    if (m_hWnd)
        Invalidate(erase ? TRUE : FALSE);
}

// ---- Items -------------------------------------------------------------------------------------

int CPrintCanvas::AddFiles(const std::vector<std::string>& files) {
    if (!pool)
        return 0;
    int added = 0;
    for (const std::string& file : files) {
        // A fresh list for each file, because GetOrAddFile appends; a shared one would add the
        // entries of earlier files again.
        std::vector<CPoolPhoto*> entries;
        pool->GetOrAddFile(file, entries);
        for (CPoolPhoto* entry : entries) {
            // A file added twice gives two items that share one entry and its decoded picture,
            // each with its own selection, commands and working image.
            items.push_back(std::make_unique<CPrintItem>(entry, GetFileTitlePart(entry->GetKey())));
            ++added;
        }
    }
    // Must follow the loop: a newly decoded entry counts as used only once its item is in the
    // list, so an earlier purge could delete it.
    pool->PurgeUnused();
    Relayout();
    return added;
}

void CPrintCanvas::RemoveItems(const std::vector<int>& indices) {
    if (!combine::RemoveItemsAt(items, indices))
        return;
    // The items are already gone, so UsesEntry no longer reports their entries. An entry still
    // shown by another item or another user survives.
    if (pool)
        pool->PurgeUnused();
    Relayout();
}

void CPrintCanvas::Clear() {
    items.clear();
    if (pool)
        pool->PurgeUnused();
    Relayout();
}

void CPrintCanvas::MoveItemsUp(const std::vector<int>& indices) {
    // Moving reorders the same items, so no entry loses its user and no purge is needed. The
    // selection, commands and working image move with their item.
    if (combine::MoveItemsUp(items, indices))
        Relayout();
}

void CPrintCanvas::MoveItemsDown(const std::vector<int>& indices) {
    if (combine::MoveItemsDown(items, indices))
        Relayout();
}

void CPrintCanvas::MoveItemsTo(const std::vector<int>& indices, int target) {
    if (combine::MoveItemsTo(items, indices, target))
        Relayout();
}

void CPrintCanvas::ApplyToItem(int index, const std::string& command) {
    if (index < 0 || index >= GetItemCount())
        return;
    CPrintItem& item = *items[size_t(index)];
    // Reset is handled before the lookup, which knows no operation for it. The working image and
    // the command list are dropped together, since the list must describe how that image was made.
    if (command == kCommandReset) {
        item.DropWorkingImage();
        item.commands.clear();
        item.screen = {};
    } else if (const ItemOp op = FindItemCommand(command)) {
        // Works on the item's own copy, made on first use, so other items that show the same entry
        // keep their picture.
        op(*item.GetWorkingImage());
        // Commands add up: tone-101 followed by adjust-3 leaves both in the list, and a replay
        // repeats them in that order.
        item.commands.push_back(command);
        item.screen = {};  // the pixels changed in place
    }
    Relayout();
}

void CPrintCanvas::ApplyToItems(const std::vector<int>& indices, const std::string& command) {
    for (int i : combine::NormaliseIndices(indices, GetItemCount()))
        ApplyToItem(i, command);
}

void CPrintCanvas::SetSelection(const std::vector<int>& indices) {
    for (auto& item : items)
        item->selected = false;
    // The old selection is cleared first, so an empty list deselects everything. Indices may come
    // in any order, and repeated ones do no harm.
    for (int i : indices)
        if (i >= 0 && i < GetItemCount())
            items[size_t(i)]->selected = true;
    Repaint();
}

CImageBuffer* CPrintCanvas::GetItemImage(int index) const {
    // The picture belongs to the item or its pool entry. A reset, a removal or a purge can end its
    // life, so callers should not keep the pointer.
    return index >= 0 && index < GetItemCount() ? items[size_t(index)]->GetPicture() : nullptr;
}

bool CPrintCanvas::HasWorkingImage(int index) const {
    return index >= 0 && index < GetItemCount() && items[size_t(index)]->HasWorkingImage();
}

bool CPrintCanvas::HasAnyWorkingImage() const {
    return std::any_of(items.begin(), items.end(), [](const auto& item) { return item->HasWorkingImage(); });
}

bool CPrintCanvas::CopyItemToClipboard(int index) {
    const CImageBuffer* picture = GetItemImage(index);
    // Copies the picture as it is shown, with the applied commands and at the size held in memory;
    // the file is not decoded again.
    return picture && picture->IsValid() && picture->CopyToClipboard(nullptr);
}

std::string CPrintCanvas::GetItemName(int index) const {
    return index >= 0 && index < GetItemCount() ? items[size_t(index)]->GetName() : std::string();
}

std::string CPrintCanvas::GetItemKey(int index) const {
    return index >= 0 && index < GetItemCount() ? items[size_t(index)]->GetKey() : std::string();
}

RECT CPrintCanvas::GetItemCell(int index) const {
    if (index < 0 || index >= GetItemCount())
        return RECT{};
    const CPrintItem& item = *items[size_t(index)];
    return RECT{item.left, item.top, item.right, item.bottom};
}

int CPrintCanvas::GetItemPage(int index) const {
    return index >= 0 && index < GetItemCount() ? items[size_t(index)]->page : -1;
}

bool CPrintCanvas::IsItemSelected(int index) const {
    return index >= 0 && index < GetItemCount() && items[size_t(index)]->selected;
}

std::string CPrintCanvas::GetCaption(int index) const {
    const std::string name = GetItemName(index);
    if (!IsGeneratedKey(name))
        return name;
    // A handed-over image: its name follows the running number; a pasted picture has none.
    const std::string_view rest =
        std::string_view(name).substr(std::char_traits<char>::length(kGeneratedEntryPrefix));
    // Takes the first separator, so one inside the image's own name is kept. Prefix, "7",
    // separator, "Beach" gives "Beach"; prefix and "7" alone gives an empty caption.
    const size_t at = rest.find(kFrameSeparator);
    if (at == std::string_view::npos)
        return std::string();
    // The view points into the local name, so the text is copied before it is returned.
    return std::string(rest.substr(at + std::char_traits<char>::length(kFrameSeparator)));
}

// ---- Drawing -----------------------------------------------------------------------------------

PhotoCellStyle CPrintCanvas::CellStyle(float xFactor, float yFactor) const {
    // Built from the members on each call, so a changed setting takes effect at the next drawing
    // without being passed on.
    PhotoCellStyle style;
    style.fitMode = fitMode;
    style.alignment = alignment;
    style.turnToFit = photoFlag;
    style.effect.opacity = 255;
    style.effect.factor = photoFactor;
    style.printDpi = printDpi;
    style.xFactor = xFactor;
    style.yFactor = yFactor;
    return style;
}

void CPrintCanvas::DrawPage(Gdiplus::Graphics* g, int page, bool printing, float ox, float oy, float sx,
                            float sy) {
    DrawItems(g, page, printing, ox, oy, sx, sy, nullptr);
}

void CPrintCanvas::GetEmptyCells(int page, std::vector<RECT>& out) const {
    out = printlayout::EmptyCells(grid, GetItemCount(), page);
}

bool CPrintCanvas::GetPageRect(RECT& out) const {
    RECT client{};
    if (m_hWnd)
        GetClientRect(&client);
    return printlayout::PageRectInWindow(int(client.right), int(client.bottom), metrics, out);
}

// Tests whole cells, so a point beside a photo but inside its cell still counts as a hit. Free
// cells, page margins and the texture around the page give -1.
int CPrintCanvas::HitTest(int x, int y) const {
    RECT page{};
    // Empty metrics are refused first because the scales below divide by the page's pixel size.
    if (metrics.IsEmpty() || !GetPageRect(page))
        return -1;
    const double sx = double(page.right - page.left) / metrics.widthPx;
    const double sy = double(page.bottom - page.top) / metrics.heightPx;
    for (size_t i = 0; i < items.size(); ++i) {
        const CPrintItem& item = *items[i];
        if (item.page != currentPage)
            continue;
        // Brings the cell into window coordinates. A page 2480 pixels wide shown 620 wide has a
        // scale of 0.25, so a cell starting at 400 begins 100 to the right of the page's left
        // edge.
        const RECT r = printlayout::MapRect(RECT{item.left, item.top, item.right, item.bottom}, page.left,
                                            page.top, sx, sy);
        // The right and bottom edges are excluded, so a point on the edge between two touching
        // cells belongs to one of them only.
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom)
            return int(i);
    }
    return -1;
}

void CPrintCanvas::DrawView(CDC* dc) {
    RECT client{};
    if (m_hWnd)
        GetClientRect(&client);
    if (!dc || client.right <= 0 || client.bottom <= 0 || metrics.IsEmpty())
        return;
    Gdiplus::Graphics g(dc->GetSafeHdc());
    g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    g.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBilinear);
    // Painted from back to front: texture, white page, then photos. When no page rectangle fits in
    // the window, the texture alone remains.
    canvas::FillTexture(g, textureIndex, client);
    RECT page{};
    if (!GetPageRect(page))
        return;
    Gdiplus::SolidBrush white(Gdiplus::Color(0xFFFFFFFFu));
    g.FillRectangle(&white, int(page.left), int(page.top), int(page.right - page.left),
                    int(page.bottom - page.top));
    // The offset and scale make page pixel 0 land on the rectangle's left edge and pixel widthPx
    // on its right edge, and likewise for the height.
    DrawPage(&g, currentPage, false, float(page.left), float(page.top),
             float(page.right - page.left) / float(metrics.widthPx),
             float(page.bottom - page.top) / float(metrics.heightPx));
}

void CPrintCanvas::OnPaint() {
    // Created even when nothing will be drawn: it marks the window as painted, and without it
    // Windows would keep sending paint messages.
    CPaintDC dc(this);
    RECT client{};
    GetClientRect(&client);
    // The view is composed off screen and copied in one step, so the texture and white page never
    // flash up before the photos.
    COffscreenBuffer buffer;
    if (client.right > 0 && client.bottom > 0 &&
        buffer.Create(dc.GetSafeHdc(), int(client.right), int(client.bottom))) {
        DrawView(buffer.GetDC());
        buffer.BlitTo(dc.GetSafeHdc(), 0, 0);
    }
    buffer.Release();
}

BOOL CPrintCanvas::OnEraseBkgnd(CDC*) {
    return TRUE;  // the paint covers the whole window
}

void CPrintCanvas::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    // The page is scaled to the window, so a new size changes the whole picture, not just the
    // newly uncovered strip.
    Invalidate(FALSE);
    DragAcceptFiles(TRUE);
}

// ---- Mouse and drops ---------------------------------------------------------------------------

void CPrintCanvas::SetCursorId(UINT id) {
    // Remembered even without a window, because GetCursorId reports it and OnSetCursor applies it
    // again.
    cursorId = id;
    if (!m_hWnd)
        return;
    if (id)
        SetCursorFromResource(id);
    else
        SetCursor(LoadCursor(nullptr, IDC_ARROW));
}

BOOL CPrintCanvas::OnSetCursor(CWnd* window, UINT hitTest, UINT message) {
    if (hitTest != HTCLIENT)
        return CWnd::OnSetCursor(window, hitTest, message);
    // Windows asks for the cursor before it delivers each mouse move, so the last choice is set
    // again here and OnMouseMove then corrects it for the new position. Returning TRUE ends the
    // handling; borders and other non-client parts go to the base class.
    SetCursorId(cursorId);
    return TRUE;
}

void CPrintCanvas::Notify(const char* event, const std::string& argument) {
    // The listener runs before this returns and may change the items, so an index found by HitTest
    // should not be used after the call.
    if (listener)
        listener->OnEvent(this, event, argument);
}

void CPrintCanvas::OnLButtonDown(UINT, CPoint point) {
    // A click does not give a child window the keyboard focus by itself. The selection is left
    // alone here; the listener can answer the event with SetSelection.
    SetFocus();
    const int hit = HitTest(point.x, point.y);
    if (hit >= 0)
        Notify(kItemClickEvent, std::to_string(hit));
    else
        Notify(kEmptyClickEvent, std::string());
}

void CPrintCanvas::OnMouseMove(UINT, CPoint point) {
    SetCursorId(HitTest(point.x, point.y) >= 0 ? kCursorPhoto : 0);
}

void CPrintCanvas::OnContextMenu(CWnd*, CPoint point) {
    POINT p{point.x, point.y};
    // This message carries screen coordinates, unlike the other mouse messages, and HitTest
    // expects window coordinates.
    ScreenToClient(&p);
    const int hit = HitTest(p.x, p.y);
    if (hit >= 0)
        Notify(kContextMenuEvent, std::to_string(hit));
}

void CPrintCanvas::OnDropFiles(HDROP drop) {
    const std::vector<std::string> names = DragQueryFiles(drop);
    if (!names.empty() && dropReceiver)
        dropReceiver->AddFiles(this, names);
    // Runs whether or not a receiver took the files, because it frees the memory of the drop. The
    // names have been copied into strings by then.
    DragFinish(drop);
}
