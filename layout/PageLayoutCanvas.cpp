// The page-layout canvas: presentation values, the view, the mouse, drops, rendering and project files.
#include "layout/PageLayoutCanvas.h"

#include <algorithm>
#include <cmath>

#include "common/AppSettings.h"
#include "common/Files.h"
#include "common/Numbers.h"
#include "common/Paths.h"
#include "common/Text.h"
#include "common/WindowLayout.h"
#include "controls/FavoriteFrames.h"
#include "controls/FrameCatalog.h"
#include "controls/OffscreenBuffer.h"
#include "controls/PhotoOpenDlg.h"
#include "controls/PopupMenuBuilder.h"
#include "editor/BackgroundMenu.h"
#include "imaging/ImageBuffer.h"
#include "layout/CanvasCursors.h"
#include "layout/CanvasView.h"
#include "layout/PageTemplate.h"
#include "layout/TemplateLibrary.h"
#include "platform/draw/Gdiplus.h"
#include "platform/draw/SystemLook.h"
#include "platform/window/Application.h"
#include "platform/window/Input.h"
#include "platform/window/Messages.h"
#include "platform/window/Paint.h"

namespace {

// Shared by OnPaint and RenderToImage, so the screen and the saved picture are drawn with the same
// settings.
void SetDrawQuality(Gdiplus::Graphics& g) {
    g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    g.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
    g.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBilinear);
}

CTemplateLibrary* Library() {
    return CTemplateLibrary::GetInstance(true);
}

// Null covers an empty path, a failed read and an unusable image alike, so callers need one test.
std::unique_ptr<CImageBuffer> LoadPicture(const std::string& path) {
    auto image = std::make_unique<CImageBuffer>();
    if (path.empty() || !image->LoadFromFile(path) || !image->IsValid())
        return nullptr;
    return image;
}

// The cell's size in page units at zoom 1 and the cell's vertical factor, as the cell fits its photo.
void CellSize(const CPhotoCell& cell, int& w, int& h) {
    const CTemplateElement* e = cell.GetElement();
    // Measured with the cell's own vertical factor, so that factor has to be set on the cell
    // beforehand.
    w = static_cast<int>(Round(e->GetScaledWidth(cell.GetVerticalFactor(), 1.0)));
    h = static_cast<int>(Round(e->GetScaledHeight(cell.GetVerticalFactor(), 1.0)));
}

}  // namespace

// The class has to be registered before a window of it can be created, which is why this happens
// here and not at the first paint.
CPageLayoutCanvas::CPageLayoutCanvas() {
    RegisterWindowClass();
    canvas::RegisterCursors();
    textureIndex = CBackgroundMenu::IndexFromSetting(-1);
}

// The preview pointer is cleared so that a later frame event cannot reach a destroyed canvas. The
// drop target is revoked while the window still exists, because its registration is tied to that
// window.
CPageLayoutCanvas::~CPageLayoutCanvas() {
    if (GetFramePreviewCanvas() == this)
        SetFramePreviewCanvas(nullptr);
    dropTarget.Revoke();
    if (m_hWnd)
        DestroyWindow();
}

// Several canvases share one class, so a second one finds it registered and succeeds at once.
// CS_DBLCLKS is required for OnLButtonDblClk to be called at all.
bool CPageLayoutCanvas::RegisterWindowClass() {
    if (IsWindowClassRegistered(kClassName))
        return true;
    WindowClassInfo info;
    info.name = kClassName;
    info.style = CS_DBLCLKS;
    info.background = GetSysColor(COLOR_WINDOW);
    info.hasBackground = true;
    return ::RegisterWindowClass(info);
}

void CPageLayoutCanvas::Repaint() {
    if (m_hWnd)
        Invalidate(FALSE);
}

// ---- Presentation -------------------------------------------------------------------------------------

CPageTemplate* CPageLayoutCanvas::GetPageTemplate() const {
    return page ? page->GetTemplate() : nullptr;
}

// Never below 1 by 1, with or without a page, because FitPageSize divides by the height.
SIZE CPageLayoutCanvas::GetTemplateSize() const {
    if (!page)
        return SIZE{1, 1};
    const SIZE s = page->GetTemplateSize();
    return SIZE{std::max<LONG>(1, s.cx), std::max<LONG>(1, s.cy)};
}

bool CPageLayoutCanvas::IsFreeStyle() const {
    const CPageTemplate* t = GetPageTemplate();
    return t && t->GetStyle() == 0;
}

COLORREF CPageLayoutCanvas::GetBackground() const {
    return page ? page->GetBackground() : 0xFFFFFF;
}

std::string CPageLayoutCanvas::GetFirstPhotoFolder() const {
    return page ? page->GetFirstPhotoFolder() : std::string();
}

// pageWidth and pageHeight are cached for the scroll axes and RenderToImage. Call this after any
// change of page, zoom, vertical factor or spacing, and before the scroll functions.
void CPageLayoutCanvas::StorePixelSize() {
    const SIZE s = page ? page->GetPixelSize(zoom) : SIZE{0, 0};
    pageWidth = s.cx;
    pageHeight = s.cy;
}

// The spacing, border and rounding of a free-style page follow the canvas; a fixed-style page keeps 0.
void CPageLayoutCanvas::ApplyPageValues() {
    if (!page)
        return;
    // The one spacing value serves as both the gap and the border. The canvas keeps its own values
    // under a fixed-style page, so they return with the next free-style one.
    const bool free = IsFreeStyle();
    page->SetSpacing(free ? spacing : 0);
    page->SetBorder(free ? spacing : 0);
    page->SetRounding(free ? rounding : 0);
}

// Choosing the current template again does nothing unless forced; forced, it builds a fresh page
// and so drops the photos. Zoom, vertical factor, spacing and rounding carry over to the new page,
// bounded for its size.
void CPageLayoutCanvas::SetTemplate(int index, bool force) {
    CTemplateLibrary* library = Library();
    if (!library || index < 0 || index >= library->GetCount() || (index == templateIndex && !force))
        return;
    // The set holds pointers to cells of the old page, which the next statement destroys.
    editedCells.clear();
    page = std::make_unique<CLayoutPage>(library->GetTemplate(index));
    templateIndex = index;
    const SIZE t = GetTemplateSize();
    // The zoom is bounded first because the bound of the vertical factor depends on it.
    zoom = pagelayout::ClampZoom(zoom, t.cx, spacing);
    verticalFactor = pagelayout::ClampVerticalFactor(verticalFactor, t.cy, zoom, spacing);
    page->SetVerticalFactor(verticalFactor);
    ApplyPageValues();
    StorePixelSize();
    CentrePage();
    Repaint();
}

// NaN, infinite, zero and negative values are ignored and the current zoom stays.
void CPageLayoutCanvas::SetZoom(double value) {
    if (!std::isfinite(value) || value <= 0)
        return;
    const SIZE t = GetTemplateSize();
    zoom = pagelayout::ClampZoom(value, t.cx, spacing);
    // A larger zoom may leave the vertical factor too tall for the page's bound.
    const double factor = pagelayout::ClampVerticalFactor(verticalFactor, t.cy, zoom, spacing);
    if (factor != verticalFactor) {
        verticalFactor = factor;
        if (page)
            page->SetVerticalFactor(verticalFactor);
    }
    StorePixelSize();
    KeepScrollInRange();
    Repaint();
}

// Ends in SetZoom with the unchanged zoom, which stores the new pixel size, corrects the scroll
// position and repaints.
void CPageLayoutCanvas::SetVerticalFactor(double value) {
    if (!std::isfinite(value) || value <= 0)
        return;
    const SIZE t = GetTemplateSize();
    value = pagelayout::ClampVerticalFactor(value, t.cy, zoom, spacing);
    if (value == verticalFactor)
        return;
    verticalFactor = value;
    if (page)
        page->SetVerticalFactor(verticalFactor);
    SetZoom(zoom);
}

// A negative value is ignored, while one above the limit is cut to it. The page must get the
// spacing before its pixel size is read, as the size includes it.
void CPageLayoutCanvas::SetSpacing(int value) {
    if (value < 0)
        return;
    spacing = std::min(value, pagelayout::kMaxSpacing);
    ApplyPageValues();
    StorePixelSize();
    KeepScrollInRange();
    Repaint();
}

// Rounding does not enter GetPixelSize, so the stored size stays valid and is not renewed.
void CPageLayoutCanvas::SetRounding(int value) {
    if (value < 0)
        return;
    rounding = std::min(value, pagelayout::kMaxRounding);
    ApplyPageValues();
    KeepScrollInRange();
    Repaint();
}

// Magnifies the view alone: the page's pixel size and the saved picture depend on the zoom, not on
// this percentage.
void CPageLayoutCanvas::SetViewPercent(int percent) {
    percent = std::clamp(percent, kMinViewPercent, kMaxViewPercent);
    if (percent == viewPercent)
        return;
    viewPercent = percent;
    KeepScrollInRange();
    Repaint();
}

void CPageLayoutCanvas::FitPageSize(int width, int height) {
    const SIZE t = GetTemplateSize();
    // With template height 300, applied zoom 2, spacing 10 and a wanted height of 670, the factor
    // is (670 - 10) / 600 = 1.1, and the page measures 600 * 1.1 + 10 = 670 again. Raising the
    // height to spacing + 1 keeps the factor above zero.
    SetZoom(pagelayout::FitPageSize(width, height, t.cx, t.cy, spacing).zoom);
    // The height against the zoom as applied (bounded), so that the page still measures `height`.
    SetVerticalFactor((std::max(height, spacing + 1) - spacing) / (double(t.cy) * zoom));
}

void CPageLayoutCanvas::SetBackground(COLORREF colour) {
    if (!page)
        return;
    page->SetBackground(colour);
    Repaint();
}

void CPageLayoutCanvas::SetTextureIndex(int index) {
    if (!canvas::IsOtherTexture(index, textureIndex))
        return;
    textureIndex = index;
    Repaint();
}

// ---- Group commands -----------------------------------------------------------------------------------

void CPageLayoutCanvas::ShowEffectsMenu(CWnd* anchor) {
    if (!page)
        return;
    CPopupMenuBuilder menu;
    menu.SetOpenBeside(true);
    page->BuildEffectsMenu(menu);
    const int id = menu.TrackBeside(anchor, this, true);
    // Asked for before the command runs, so the marking below covers the cells that the command is
    // given.
    const std::vector<CPhotoCell*> targets = page->GetTargets();
    if (!page->RunCommandOnTargets(id))
        return;
    // The tone and adjust commands change the picture itself, so SaveProject must store it. The
    // undo and edge commands leave the marks alone.
    if (id >= kCmdTone1 && id <= kCmdAdjustC)
        for (CPhotoCell* cell : targets)
            MarkEdited(cell, cell->HasPhoto());
    Repaint();
}

void CPageLayoutCanvas::ChooseFrame(POINT position) {
    if (page && page->ChooseFrameForTargets(this, position))
        Repaint();
}

void CPageLayoutCanvas::ChooseFavoriteFrame(CWnd* anchor) {
    if (page && page->ChooseFavoriteFrameForTargets(anchor))
        Repaint();
}

// ---- Photos -------------------------------------------------------------------------------------------

void CPageLayoutCanvas::MarkEdited(CPhotoCell* cell, bool edited) {
    if (edited)
        editedCells.insert(cell);
    else
        editedCells.erase(cell);
}

// An undo copy counts as edited even without a mark, so SaveProject then writes the picture
// instead of pointing to the original file.
bool CPageLayoutCanvas::IsCellEdited(const CPhotoCell* cell) const {
    return cell && (editedCells.count(cell) != 0 || cell->HasUndoCopy());
}

// The file is read before the cell is touched, so a failed load keeps the old photo. The new one
// is unmarked because it equals its file, and its cell becomes the current one.
bool CPageLayoutCanvas::LoadPhotoIntoCell(CPhotoCell* cell, const std::string& path) {
    if (!cell || !page)
        return false;
    std::unique_ptr<CImageBuffer> image = LoadPicture(path);
    if (!image)
        return false;
    cell->SetPhoto(std::move(image), path);
    MarkEdited(cell, false);
    page->SetCurrentCell(cell);
    Repaint();
    return true;
}

void CPageLayoutCanvas::OpenPhotoForCell(CPhotoCell* cell) {
    if (!cell)
        return;
    CAppSettings* settings = CAppSettings::GetInstance(true);
    const bool system = settings && settings->UseSystemFileDialog;
    std::string folder = settings ? settings->GetPageLayoutFolder() : std::string();
    // The callback applies to the system dialog alone and replaces the folder from the settings;
    // an unset callback is skipped.
    if (system && photoDialogFolder)
        folder = photoDialogFolder();
    CPhotoOpenDlg dialog(folder, system, this);
    dialog.SetSingleSelect();
    // The cell has to stay alive while the dialog runs, as the pointer is used again after it
    // closes.
    if (dialog.DoModal() == IDOK && dialog.result.size() == 1)
        LoadPhotoIntoCell(cell, dialog.result.front());
    Repaint();
}

CPhotoCell* CPageLayoutCanvas::PhotoCellAt(POINT p) const {
    if (!page)
        return nullptr;
    // The page's origin in logical units is minus the scroll position, the same origin that
    // OnPaint draws at. Cells with a fixed picture are returned too, so callers that replace
    // photos test for that themselves.
    CLayoutCell* cell = page->GetCellAt(p.x, p.y, -scrollX, -scrollY, zoom);
    return cell && cell->GetKind() == kPhotoElementKind ? static_cast<CPhotoCell*>(cell) : nullptr;
}

// The cell's own menu, tracked here so that the canvas knows which photos were turned or toned.
void CPageLayoutCanvas::ShowCellMenu(CLayoutCell* cell) {
    if (cell->GetKind() != kPhotoElementKind) {
        std::string action;
        if (cell->ShowContextMenu(this, &action))
            Repaint();
        return;
    }
    auto* photoCell = static_cast<CPhotoCell*>(cell);
    // A fixed picture belongs to the template, so its cell offers no menu.
    if (photoCell->GetPhotoElement()->HasFixedPicture())
        return;
    CFrameCatalogItem* frame = photoCell->GetFrame();
    CPopupMenuBuilder menu;
    photoCell->BuildContextMenu(menu, frame ? frame->path : std::string(kNoFrameMarker));
    const int id = menu.TrackAtCursor(this, true);
    if (id <= 0)
        return;
    std::string action;
    // False means that the id is not one of the cell's own commands, which leaves the favourites
    // submenu as its source.
    if (!photoCell->RunMenuChoice(id, this, &action)) {
        // A favourite frame: its name, or the none marker, from the submenu.
        CFavoriteFrames* favourites = CFavoriteFrames::GetInstance(true);
        const std::string name = favourites ? favourites->ResolveMenuChoice(id) : std::string();
        CFrameCatalog* catalog = CFrameCatalog::GetInstance(true);
        // The marker removes the frame. Any other name must be found at a catalog index above 0;
        // an empty or unknown name that yields 0 leaves the cell unchanged.
        if (name == kNoFrameMarker)
            photoCell->SetFrame(nullptr);
        else if (const int at = catalog && !name.empty() ? catalog->FindByName(name) : 0; at > 0)
            photoCell->SetFrame(catalog->GetItem(at));
        else
            return;
        Repaint();
        return;
    }
    // Turned or toned photos no longer match their file and are marked. Removing or pasting clears
    // the mark; a pasted photo is still stored by SaveProject because it has no path.
    if (id == kCmdRotateLeft || id == kCmdRotateRight || (id >= kCmdTone1 && id <= kCmdAdjustC))
        MarkEdited(photoCell, photoCell->HasPhoto());
    else if (id == kCmdRemovePhoto || id == kCmdPaste)
        MarkEdited(photoCell, false);
    Repaint();
    // Left to the canvas because the dialog needs the folder settings and the load has to update
    // the edited marks.
    if (action == kOpenPhotoAction)
        OpenPhotoForCell(photoCell);
}

// ---- Output and projects ------------------------------------------------------------------------------

bool CPageLayoutCanvas::RenderToImage(CImageBuffer& out) {
    // Draws into a local buffer and swaps it in at the end, so the caller's image is untouched
    // when a step fails. The stored pixel size is used, independent of scrolling and view
    // percentage.
    if (!page || pageWidth < 1 || pageHeight < 1)
        return false;
    CImageBuffer picture;
    if (!picture.Create(pageWidth, pageHeight))
        return false;
    picture.Fill(0xFFFFFFFFu);
    Gdiplus::Bitmap* bitmap = picture.GetBitmap();
    if (!bitmap)
        return false;
    {
        // The inner scope ends the Graphics before the swap, so no drawing object is still
        // attached to the bitmap when it changes owner.
        Gdiplus::Graphics g(bitmap);
        SetDrawQuality(g);
        page->Paint(&g, 0, 0, zoom, kPaintOutput);
    }
    out.Swap(picture);
    return true;
}

// The path decides the format: a project path writes the editable project, any other path a
// rendered picture.
bool CPageLayoutCanvas::SaveToFile(const std::string& path) {
    if (!page)
        return false;
    if (pagelayout::IsProjectPath(path))
        return SaveProject(path);
    CImageBuffer picture;
    return RenderToImage(picture) && CImageBuffer::SaveBitmapToFile(picture, path, 1, jpegQuality, nullptr, nullptr);
}

bool CPageLayoutCanvas::SaveProject(const std::string& path) {
    // Set in advance so that each early return reports a failed write; the last step clears it.
    lastError = pagelayout::ProjectError::WriteFailed;
    const CPageTemplate* t = GetPageTemplate();
    if (!t)
        return false;
    pagelayout::PageLayoutProject project;
    project.templateName = t->GetFileName();
    project.zoom = zoom;
    project.verticalFactor = verticalFactor;
    project.spacing = spacing;
    project.rounding = rounding;
    project.background = page->GetBackground();
    for (int i = 0; i < page->GetPhotoCellCount(); ++i) {
        CPhotoCell* cell = page->GetPhotoCell(i);
        pagelayout::ProjectCell entry;
        if (cell->HasPhoto()) {
            entry.photoPath = cell->GetPhotoPath();
            // A pasted or edited photo is kept as the picture the cell shows, so its pan and zoom stay true.
            if (entry.photoPath.empty() || IsCellEdited(cell)) {
                // The number is the cell's position counted from 1: saving a project titled "trip"
                // stores the third photo cell's picture as "trip-photo3.png" in the project's
                // folder. The photo's own file is not overwritten by this name unless it already
                // has it.
                entry.photoPath = JoinPath(GetFolderPart(path),
                                           GetFileTitlePart(path) + "-photo" + IntToString(i + 1) + ".png");
                if (!cell->GetPhoto() || !cell->GetPhoto()->SaveToFile(entry.photoPath))
                    return false;
            }
            entry.photoZoom = cell->photoZoom;
            entry.panX = cell->panX;
            entry.panY = cell->panY;
        }
        entry.edgeMode = cell->edgeMode;
        entry.frameName = cell->GetFrameName();
        // A cell with no photo, edge or frame is left out. The key i + 1 counts from 1, and
        // LoadProject subtracts it again.
        if (!entry.photoPath.empty() || entry.edgeMode != 0 || !entry.frameName.empty())
            project.cells[i + 1] = std::move(entry);
    }
    if (!pagelayout::WriteProject(path, project))
        return false;
    lastError = pagelayout::ProjectError::None;
    return true;
}

// Until the new page is moved in, a failure returns with the current page and its values intact
// and lastError set. Photos that cannot be read do not count as failure: their cells stay empty
// but still get their edge and frame.
bool CPageLayoutCanvas::LoadProject(const std::string& path) {
    pagelayout::PageLayoutProject project;
    if (!pagelayout::ReadProject(path, project, lastError))
        return false;
    CTemplateLibrary* library = Library();
    const int index = library ? library->FindTemplate(project.templateName) : -1;
    if (index < 0) {
        lastError = pagelayout::ProjectError::TemplateMissing;
        return false;
    }
    // Every value and photo goes to a new page first; the canvas takes it, and its values, only at the end.
    CPageTemplate* pageTemplate = library->GetTemplate(index);
    auto next = std::make_unique<CLayoutPage>(pageTemplate);
    const SIZE ts = next->GetTemplateSize();
    const int tw = std::max<int>(1, ts.cx), th = std::max<int>(1, ts.cy);
    // A value absent from the project falls back to the canvas's current one. Those present are
    // bounded as in the setters, since the file may hold anything, and the zoom comes before the
    // factor that depends on it.
    const int nextSpacing = std::clamp(project.spacing.value_or(spacing), 0, pagelayout::kMaxSpacing);
    const int nextRounding = std::clamp(project.rounding.value_or(rounding), 0, pagelayout::kMaxRounding);
    const double nextZoom = pagelayout::ClampZoom(project.zoom.value_or(zoom), tw, nextSpacing);
    const double nextFactor =
        pagelayout::ClampVerticalFactor(project.verticalFactor.value_or(verticalFactor), th, nextZoom, nextSpacing);
    // Must precede the photos, because CellSize measures each cell with this factor when their
    // placement is bounded.
    next->SetVerticalFactor(nextFactor);
    if (project.background)
        next->SetBackground(*project.background);
    // Stays empty: every photo has just been read from its file, so none differs from it, even one
    // that was stored as an edited copy.
    std::set<const CPhotoCell*> nextEdited;
    CFrameCatalog* catalog = CFrameCatalog::GetInstance(true);
    for (const auto& [n, entry] : project.cells) {
        // Project numbers start at 1. A number outside the template's photo cells, 0 included,
        // yields null and its entry is skipped.
        CPhotoCell* cell = next->GetPhotoCell(n - 1);
        if (!cell)
            continue;
        if (std::unique_ptr<CImageBuffer> image = LoadPicture(entry.photoPath)) {
            // Read before the move, which leaves image null.
            const int pw = image->GetWidth(), ph = image->GetHeight();
            cell->SetPhoto(std::move(image), entry.photoPath);
            int cw = 0, ch = 0;
            CellSize(*cell, cw, ch);
            // Missing zoom or pan values take what the cell holds after SetPhoto, so this has to
            // follow it.
            double photoZoom = entry.photoZoom.value_or(cell->photoZoom);
            int panX = entry.panX.value_or(cell->panX), panY = entry.panY.value_or(cell->panY);
            // The saved placement is applied as a whole or not at all; when it is refused, the
            // cell keeps the one it got with the photo.
            if (pagelayout::ClampPhotoPlacement(pw, ph, cw, ch, photoZoom, panX, panY)) {
                cell->photoZoom = photoZoom;
                cell->panX = panX;
                cell->panY = panY;
                cell->Normalize();
            }
        }
        // Relies on the edge commands following kCmdEdgeNone in order: mode 2 runs kCmdEdgeNone +
        // 2, which is kCmdEdge2.
        if (entry.edgeMode != 0)
            cell->RunCommand(kCmdEdgeNone + entry.edgeMode);
        if (!entry.frameName.empty() && catalog) {
            // The catalog's "no frame" entry is turned into null, the form in which a cell without
            // a frame is kept.
            CFrameCatalogItem* item = catalog->GetItem(catalog->FindByName(entry.frameName));
            cell->SetFrame(item && item->kind != CFrameCatalogItem::NoFrame ? item : nullptr);
        }
    }
    // Nothing after this line can fail. The old page goes together with the marks that point to
    // its cells.
    page = std::move(next);
    editedCells = std::move(nextEdited);
    templateIndex = index;
    spacing = nextSpacing;
    rounding = nextRounding;
    zoom = nextZoom;
    verticalFactor = nextFactor;
    // Has to follow the page swap, since IsFreeStyle asks the page now in place, and precede
    // StorePixelSize, which counts the spacing.
    ApplyPageValues();
    StorePixelSize();
    CentrePage();
    Repaint();
    lastError = pagelayout::ProjectError::None;
    return true;
}

// ---- The view -----------------------------------------------------------------------------------------

combine::ScrollAxis CPageLayoutCanvas::AxisX() const {
    // Built anew on each call from the present window, view percentage and page width, so no stale
    // axis can be kept.
    return canvas::AxisAlong(*this, SB_HORZ, viewPercent, pageWidth);
}

combine::ScrollAxis CPageLayoutCanvas::AxisY() const {
    return canvas::AxisAlong(*this, SB_VERT, viewPercent, pageHeight);
}

// Discards the scroll position, which suits a new page; changes to the same page use
// KeepScrollInRange to stay near the spot being viewed.
void CPageLayoutCanvas::CentrePage() {
    scrollX = AxisX().Reset();
    scrollY = AxisY().Reset();
    UpdateScrollBars();
}

void CPageLayoutCanvas::KeepScrollInRange() {
    scrollX = AxisX().Clamp(scrollX);
    scrollY = AxisY().Clamp(scrollY);
    UpdateScrollBars();
}

void CPageLayoutCanvas::UpdateScrollBars() {
    canvas::ApplyScrollBars(*this, AxisX(), scrollX, AxisY(), scrollY);
}

void CPageLayoutCanvas::ScrollHorizontally(int code, int position, int count) {
    canvas::MoveScroll(*this, SB_HORZ, scrollX, canvas::StepScroll(AxisX(), scrollX, code, position, count));
}

void CPageLayoutCanvas::ScrollVertically(int code, int position, int count) {
    const combine::ScrollAxis axis = AxisY();
    // Without a bar the page fits, and the wheel and keys of the bar must not move it out of
    // place.
    if (axis.NeedsBar())
        canvas::MoveScroll(*this, SB_VERT, scrollY, axis.Scroll(scrollY, code, position, count));
}

void CPageLayoutCanvas::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    // A larger window can leave the old scroll position beyond the new range, so it is corrected
    // before the repaint.
    KeepScrollInRange();
    Invalidate(FALSE);
}

void CPageLayoutCanvas::OnHScroll(UINT code, UINT pos, CScrollBar* bar) {
    ScrollHorizontally(int(code), int(pos), 1);
    CWnd::OnHScroll(code, pos, bar);
}

void CPageLayoutCanvas::OnVScroll(UINT code, UINT pos, CScrollBar* bar) {
    ScrollVertically(int(code), int(pos), 1);
    CWnd::OnVScroll(code, pos, bar);
}

BOOL CPageLayoutCanvas::OnMouseWheel(UINT, short delta, CPoint) {
    // One wheel notch is 120, so a delta of 240 scrolls two lines up and -120 one line down.
    const int count = std::abs(int(delta)) / 120;
    ScrollVertically(delta > 0 ? SB_LINEUP : SB_LINEDOWN, 0, count);
    return TRUE;
}

// ---- Painting -----------------------------------------------------------------------------------------

void CPageLayoutCanvas::OnPaint() {
    CPaintDC dc(this);
    // Registration needs an existing window, so it waits for the first paint. After a failure the
    // flag stays false and the next paint tries again.
    if (!dropRegistered)
        dropRegistered = dropTarget.Register(this, this) != FALSE;
    RECT client{};
    GetClientRect(&client);
    COffscreenBuffer buffer;
    // A minimized window can have an empty client area, hence at least 1 by 1. Drawing off screen
    // and copying once avoids flicker.
    if (!buffer.Create(dc.GetSafeHdc(), std::max<LONG>(1, client.right), std::max<LONG>(1, client.bottom)))
        return;
    {
        Gdiplus::Graphics g(buffer.GetSafeHdc());
        SetDrawQuality(g);
        canvas::FillTexture(g, textureIndex, client);
        if (page) {
            // Set after the texture is drawn, so the view percentage scales the page but not the
            // pattern behind it.
            g.ScaleTransform(viewPercent / 100.0f, viewPercent / 100.0f);
            page->Paint(&g, -scrollX, -scrollY, zoom, kPaintScreen);
        }
    }
    buffer.BlitTo(dc.GetSafeHdc(), 0, 0);
}

BOOL CPageLayoutCanvas::OnEraseBkgnd(CDC*) {
    return TRUE;  // the paint covers the whole window
}

// ---- Mouse and keys -----------------------------------------------------------------------------------

POINT CPageLayoutCanvas::ToLogical(CPoint point) const {
    // Undoes the scaling of OnPaint: at 200 percent, window x 300 is logical x 150. The scroll
    // offset is not included; the hit tests get it through their origin.
    return POINT{MulDiv(point.x, 100, viewPercent), MulDiv(point.y, 100, viewPercent)};
}

void CPageLayoutCanvas::SetCursorId(UINT id) {
    cursorId = id;
    if (m_hWnd && id)
        SetCursorFromResource(id);
}

BOOL CPageLayoutCanvas::OnSetCursor(CWnd* window, UINT hitTest, UINT message) {
    // Id 0 leaves the choice to the default handling, as do scroll bars and other places outside
    // the client area.
    if (cursorId && hitTest == HTCLIENT) {
        SetCursorFromResource(cursorId);
        return TRUE;
    }
    return CWnd::OnSetCursor(window, hitTest, message);
}

void CPageLayoutCanvas::UpdateCursor() {
    if (!m_hWnd || !page) {
        SetCursorId(0);
        return;
    }
    POINT screen{};
    GetCursorPos(&screen);
    ScreenToClient(&screen);
    const POINT p = ToLogical(CPoint(screen.x, screen.y));
    // Handles are tested before cells, in the same order as in OnLButtonDown, so the cursor
    // announces what a press would do.
    const int handle = page->HitTestCurrentHandle(p.x, p.y, -scrollX, -scrollY, zoom);
    if (handle >= 0) {
        // Handles 0 and 2 share one diagonal, the other two the opposite one.
        SetCursorId(handle == 0 || handle == 2 ? kCursorCornerFall : kCursorCornerRise);
        return;
    }
    CLayoutCell* cell = page->GetCellAt(p.x, p.y, -scrollX, -scrollY, zoom);
    UINT id = 0;
    if (cell && cell->GetKind() == kPhotoElementKind && cell->HasPhoto()) {
        // The pan limits choose the cursor: room in both directions, in one, or none, in which
        // case the photo cell gets the plain cell cursor.
        int maxX = 0, maxY = 0, panX = 0, panY = 0;
        static_cast<CPhotoCell*>(cell)->GetPanState(zoom, &maxX, &maxY, &panX, &panY);
        id = maxX > 0 && maxY > 0 ? kCursorPanBoth
             : maxX > 0           ? kCursorPanHorizontal
             : maxY > 0           ? kCursorPanVertical
                                  : kCursorCell;
    } else if (cell && cell->GetKind() != kColorElementKind) {
        id = kCursorCell;
    }
    SetCursorId(id);
}

void CPageLayoutCanvas::OnLButtonDown(UINT, CPoint point) {
    SetFocus();
    // Kept in window units; OnLButtonUp compares it directly and OnMouseMove converts the
    // difference.
    downPoint = POINT{point.x, point.y};
    if (page) {
        const POINT p = ToLogical(point);
        const int handle = page->HitTestCurrentHandle(p.x, p.y, -scrollX, -scrollY, zoom);
        if (handle >= 0) {
            dragHandle = handle;
            dragging = true;
            // Tells the cell that a drag starts before the first DragCorner, whose distances count
            // from the press.
            page->GetCurrentCell()->BeginDrag();
            SetCapture();
        } else {
            // A press beside the handles drops the selection first; just a cell with a photo is
            // selected again. An empty photo cell starts no drag, which lets OnLButtonUp treat the
            // press as a click.
            page->SetCurrentCell(nullptr);
            const int index = page->HitTestCell(p.x, p.y, -scrollX, -scrollY, zoom);
            CLayoutCell* cell = page->GetCell(index);
            if (cell && cell->GetKind() == kPhotoElementKind && cell->HasPhoto()) {
                dragging = true;
                dragCell = index;
                dragHandle = -1;
                page->SetCurrentCell(cell);
                // The pan and its limits are recorded once, as the base for every move of this
                // drag.
                static_cast<CPhotoCell*>(cell)->GetPanState(zoom, &startMaxX, &startMaxY, &startPanX, &startPanY);
                SetCapture();
            }
            Repaint();
        }
    }
    UpdateCursor();
}

void CPageLayoutCanvas::OnMouseMove(UINT, CPoint point) {
    if (!dragging || !page) {
        UpdateCursor();
        return;
    }
    // Measured from the press and not from the previous move, so rounding errors do not add up.
    const int dx = MulDiv(point.x - downPoint.x, 100, viewPercent);
    const int dy = MulDiv(point.y - downPoint.y, 100, viewPercent);
    if (dragHandle < 0) {
        CLayoutCell* cell = page->GetCell(dragCell);
        // The pan runs against the mouse, which makes the photo follow it: from pan 40, moving 15
        // right gives 25, and moving 60 right stops at 0.
        if (cell && cell->GetKind() == kPhotoElementKind && cell->HasPhoto())
            static_cast<CPhotoCell*>(cell)->SetPan(std::clamp(startPanX - dx, 0, startMaxX),
                                                   std::clamp(startPanY - dy, 0, startMaxY), zoom);
    } else if (CLayoutCell* current = page->GetCurrentCell()) {
        current->DragCorner(dragHandle, dx, dy, zoom);
    }
    Repaint();
}

void CPageLayoutCanvas::OnLButtonUp(UINT, CPoint point) {
    // After a drag, or a press on a photo, no dialog opens. An unmoved click on an empty, fillable
    // photo cell opens one.
    if (dragging) {
        if (GetCapture() == this)
            ReleaseCapture();
        dragging = false;
    } else if (point.x == downPoint.x && point.y == downPoint.y) {
        CPhotoCell* cell = PhotoCellAt(ToLogical(point));
        if (cell && !cell->HasPhoto() && !cell->GetPhotoElement()->HasFixedPicture())
            OpenPhotoForCell(cell);
    }
    UpdateCursor();
}

void CPageLayoutCanvas::OnLButtonDblClk(UINT, CPoint point) {
    // Unlike a single click, this also replaces a photo that is already there.
    CPhotoCell* cell = PhotoCellAt(ToLogical(point));
    if (cell && !cell->GetPhotoElement()->HasFixedPicture())
        OpenPhotoForCell(cell);
}

void CPageLayoutCanvas::OnContextMenu(CWnd*, CPoint point) {
    if (!page)
        return;
    POINT p{point.x, point.y};
    // The message carries screen coordinates, so they become window and then logical ones before
    // the hit test.
    ScreenToClient(&p);
    const POINT logical = ToLogical(CPoint(p.x, p.y));
    if (CLayoutCell* cell = page->GetCellAt(logical.x, logical.y, -scrollX, -scrollY, zoom))
        ShowCellMenu(cell);
}

void CPageLayoutCanvas::OnKeyDown(UINT key, UINT repeat, UINT flags) {
    if (key == VK_DELETE && page) {
        CLayoutCell* cell = page->GetCurrentCell();
        // Delete empties the current photo cell but keeps the cell itself. With nothing to remove,
        // the key goes on to the default handling.
        if (cell && cell->GetKind() == kPhotoElementKind && cell->HasPhoto()) {
            auto* photoCell = static_cast<CPhotoCell*>(cell);
            photoCell->SetPhoto(nullptr, std::string());
            MarkEdited(photoCell, false);
            Repaint();
            return;
        }
    }
    CWnd::OnKeyDown(key, repeat, flags);
}

UINT CPageLayoutCanvas::OnGetDlgCode() {
    // Inside a dialog these keys would otherwise be used for moving between controls and not reach
    // the canvas.
    return DLGC_WANTARROWS | DLGC_WANTCHARS;
}

// ---- Drops --------------------------------------------------------------------------------------------

DROPEFFECT CPageLayoutCanvas::OnDragOver(CWnd*, COleDataObject*, DWORD, CPoint) {
    // Copy is offered everywhere, even over places that take no photo; OnDrop decides by the cell
    // under the point.
    return DROPEFFECT_COPY;
}

BOOL CPageLayoutCanvas::OnDrop(CWnd*, COleDataObject* data, DROPEFFECT effect, CPoint point) {
    if (!data || !data->IsDataAvailable(CF_HDROP))
        return FALSE;
    const std::vector<std::string> files = data->GetFiles();
    // Just the first file is used, and a cell with a fixed picture refuses it. The point is taken
    // as window coordinates, without the conversion that OnContextMenu needs.
    if (effect == DROPEFFECT_COPY && !files.empty() && page) {
        if (CPhotoCell* cell = PhotoCellAt(ToLogical(point)); cell && !cell->GetPhotoElement()->HasFixedPicture())
            LoadPhotoIntoCell(cell, files.front());
        Repaint();
    }
    // Reports the drop as handled whenever it carried files, even if no cell took one.
    return TRUE;
}
