// The layout page: cells of a template, painting, hit tests and the group commands.
#include "layout/LayoutPage.h"

#include <cmath>
#include <cstdlib>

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

std::string Text(const char* key) {
    return CTranslationTable::GetInstance(true)->GetText(key);
}

// Converting NaN or an infinity to int is undefined, so such a product counts as 0.
int RoundInt(double v) {
    return std::isfinite(v) ? static_cast<int>(Round(v)) : 0;
}

}  // namespace

// Cells own the objects, and photoCells holds bare pointers to some of them, valid for as long as
// the page lives. An element of another kind gets no cell, which would shift later cell indexes
// against element indexes.
CLayoutPage::CLayoutPage(CPageTemplate* pageTemplate) : pageTemplate(pageTemplate) {
    background = pageTemplate->GetBackground();
    for (int i = 0; i < pageTemplate->GetElementCount(); ++i) {
        CTemplateElement* element = pageTemplate->GetElement(i);
        switch (element->GetKind()) {
            case kPhotoElementKind: {
                auto* photoElement = static_cast<CPhotoElement*>(element);
                auto cell = std::make_unique<CPhotoCell>(photoElement, nullptr);
                // The pointer is taken before the cell moves into the list; moving a unique_ptr
                // leaves the object at the same address.
                if (!photoElement->HasFixedPicture())
                    photoCells.push_back(cell.get());
                cells.push_back(std::move(cell));
                break;
            }
            case kTextElementKind:
                cells.push_back(
                    std::make_unique<CTextCell>(static_cast<CTextElement*>(element), std::string()));
                break;
            case kColorElementKind:
                cells.push_back(std::make_unique<CColorCell>(static_cast<CColorElement*>(element)));
                break;
            default:
                break;
        }
    }
}

CLayoutPage::~CLayoutPage() = default;

CLayoutCell* CLayoutPage::GetCell(int index) const {
    return index >= 0 && index < GetCellCount() ? cells[static_cast<std::size_t>(index)].get() : nullptr;
}

CPhotoCell* CLayoutPage::GetPhotoCell(int index) const {
    return index >= 0 && index < GetPhotoCellCount() ? photoCells[static_cast<std::size_t>(index)] : nullptr;
}

SIZE CLayoutPage::GetTemplateSize() const {
    return SIZE{pageTemplate->GetWidth(), pageTemplate->GetHeight()};
}

// The spacing is added after rounding and is not zoomed: a template of 800 by 600 at zoom 0.5,
// vertical factor 1.2 and spacing 10 measures 410 by 370.
SIZE CLayoutPage::GetPixelSize(double zoom) const {
    return SIZE{RoundInt(pageTemplate->GetWidth() * zoom) + spacing,
                RoundInt(pageTemplate->GetHeight() * zoom * verticalFactor) + spacing};
}

// Takes the vertical factor and spacing as arguments, so a caller can measure the page with values
// other than its own.
RECT CLayoutPage::GetPageRect(int x, int y, double vf, double zoom, int pageSpacing) const {
    const int w = RoundInt(pageTemplate->GetWidth() * zoom) + pageSpacing;
    const int h = RoundInt(pageTemplate->GetHeight() * zoom * vf) + pageSpacing;
    return RECT{x, y, x + w, y + h};
}

// All four edges are excluded: a page 410 wide at origin 0 is hit from 1 to 409.
bool CLayoutPage::HitTestPage(int px, int py, int originX, int originY, double zoom) const {
    const RECT r = GetPageRect(originX, originY, verticalFactor, zoom, spacing);
    return px > r.left && px < r.right && py > r.top && py < r.bottom;
}

int CLayoutPage::HitTestCell(int px, int py, int originX, int originY, double zoom) const {
    // Half the spacing is an integer division, so spacing 5 shifts the cells by 2. Paint and
    // HitTestCurrentHandle use the same shift; all three must agree, or clicks would miss what is
    // drawn.
    const int ox = originX + spacing / 2;
    const int oy = originY + spacing / 2;
    // Paint draws the cells in ascending order, so the search runs backwards to find the topmost
    // one first.
    for (int i = GetCellCount() - 1; i >= 0; --i) {
        if (cells[static_cast<std::size_t>(i)]->GetElement()->HitTest(px, py, ox, oy, verticalFactor, zoom))
            return i;
    }
    return -1;
}

CLayoutCell* CLayoutPage::GetCellAt(int px, int py, int originX, int originY, double zoom) const {
    return GetCell(HitTestCell(px, py, originX, originY, zoom));
}

// The pointer is stored without a check that it belongs to this page. It must be one of its cells
// or null, as Paint and the handle test call through it.
bool CLayoutPage::SetCurrentCell(CLayoutCell* cell) {
    if (cell == currentCell)
        return false;
    currentCell = cell;
    return true;
}

int CLayoutPage::HitTestCurrentHandle(int px, int py, int originX, int originY, double zoom) const {
    if (!currentCell)
        return -1;
    return currentCell->HitTestHandle(px, py, originX + spacing / 2, originY + spacing / 2, zoom);
}

// Each cell is told as well, because painting cells and testing their handles does not pass the
// factor along.
void CLayoutPage::SetVerticalFactor(double factor) {
    if (factor == verticalFactor)
        return;
    verticalFactor = factor;
    for (auto& cell : cells)
        cell->SetVerticalFactor(factor);
}

void CLayoutPage::SetBackground(COLORREF colour) {
    background = colour;
    for (auto& cell : cells)
        cell->SetColor(colour);
}

// Covers every fillable cell and not just the targets, so RestoreFrames puts back the same set
// whichever cell is current.
void CLayoutPage::SaveFrames() {
    for (CPhotoCell* cell : photoCells)
        cell->SaveFrame();
}

void CLayoutPage::RestoreFrames() {
    for (CPhotoCell* cell : photoCells)
        cell->RestoreFrame();
}

std::string CLayoutPage::GetFirstPhotoFolder() const {
    for (CPhotoCell* cell : photoCells) {
        if (!cell->GetPhotoPath().empty())
            return GetFolderPart(cell->GetPhotoPath());
    }
    return {};
}

// Smoothing is off while the background is filled, which keeps its edges hard, and is put back
// before the cells draw. The selection comes last so that no later cell covers it.
void CLayoutPage::Paint(Gdiplus::Graphics* graphics, int x, int y, double zoom, int mode) {
    const RECT page = GetPageRect(x, y, verticalFactor, zoom, spacing);
    const Gdiplus::SmoothingMode smoothing = graphics->GetSmoothingMode();
    graphics->SetSmoothingMode(Gdiplus::SmoothingModeNone);
    Gdiplus::SolidBrush brush(
        Gdiplus::Color(255, GetRValue(background), GetGValue(background), GetBValue(background)));
    graphics->FillRectangle(&brush, page.left, page.top, page.right - page.left, page.bottom - page.top);
    graphics->SetSmoothingMode(smoothing);
    const int ox = x + spacing / 2;
    const int oy = y + spacing / 2;
    for (auto& cell : cells)
        cell->Paint(graphics, ox, oy, zoom, border, rounding, mode);
    if (currentCell)
        currentCell->PaintSelection(graphics, ox, oy, zoom, border, rounding, mode);
}

// ---- Group commands

std::vector<CPhotoCell*> CLayoutPage::GetTargets() const {
    // The match is by address in photoCells, so a current text cell, colour cell or fixed picture
    // is not found and the command falls to all fillable cells.
    for (CPhotoCell* cell : photoCells) {
        if (cell == currentCell)
            return {cell};
    }
    return photoCells;
}

void CLayoutPage::BuildEffectsMenu(CPopupMenuBuilder& menu) const {
    const std::vector<CPhotoCell*> targets = GetTargets();
    bool anyPhoto = false;
    bool anyUndo = false;
    // Starts as false without targets; otherwise "all of none" would tick all three edge items.
    // With targets, an edge item is ticked if each cell has that mode, photo or not.
    bool allEdge[3] = {!targets.empty(), !targets.empty(), !targets.empty()};
    for (CPhotoCell* cell : targets) {
        anyPhoto = anyPhoto || cell->HasPhoto();
        anyUndo = anyUndo || (cell->HasPhoto() && cell->HasUndoCopy());
        for (int mode = 0; mode < 3; ++mode)
            allEdge[mode] = allEdge[mode] && cell->edgeMode == mode;
    }
    menu.AddItem(kCmdUndoEffects, Text("Layout.Cell.UndoEffects"), anyUndo);
    static const std::pair<int, const char*> kEffects[] = {
        {kCmdTone1, "Layout.Cell.Tone1"},     {kCmdTone2, "Layout.Cell.Tone2"},
        {kCmdTone3, "Layout.Cell.Tone3"},     {kCmdAdjustA, "Layout.Cell.AdjustA"},
        {kCmdAdjustB, "Layout.Cell.AdjustB"}, {kCmdAdjustC, "Layout.Cell.AdjustC"},
    };
    for (const auto& [id, key] : kEffects)
        menu.AddItem(id, Text(key), anyPhoto);
    menu.AddSeparator();
    menu.AddItem(kCmdEdgeNone, Text("Layout.Cell.EdgeNone"), anyPhoto, allEdge[0]);
    menu.AddItem(kCmdEdge1, Text("Layout.Cell.Edge") + " 1", anyPhoto, allEdge[1]);
    menu.AddItem(kCmdEdge2, Text("Layout.Cell.Edge") + " 2", anyPhoto, allEdge[2]);
}

bool CLayoutPage::RunCommandOnTargets(int id) {
    // Also catches a menu closed without a choice, as 0 lies below the first command. The test
    // relies on the ten effect commands having consecutive ids.
    if (id < kCmdUndoEffects || id > kCmdEdge2)
        return false;
    const std::vector<CPhotoCell*> targets = GetTargets();
    CWaitCursor wait;
    for (auto it = targets.rbegin(); it != targets.rend(); ++it)
        (*it)->RunCommand(id);
    return true;
}

void CLayoutPage::SetFrameOnTargets(CFrameCatalogItem* item) {
    const std::vector<CPhotoCell*> targets = GetTargets();
    for (auto it = targets.rbegin(); it != targets.rend(); ++it)
        (*it)->SetFrame(item);
}

// The result tells whether a command ran, so a caller can skip its repaint when nothing was
// chosen.
bool CLayoutPage::ShowEffectsMenu(CWnd* anchor) {
    CPopupMenuBuilder menu;
    BuildEffectsMenu(menu);
    const int chosen = menu.TrackBeside(anchor, anchor ? anchor->GetParent() : nullptr, true);
    return RunCommandOnTargets(chosen);
}

// The frames are saved first because the picker's preview, through OnEvent, already changes the
// targets while the dialog is open. Cancel then brings the saved frames back. The result is true
// in both cases, since either may need a repaint.
bool CLayoutPage::ChooseFrameForTargets(CWnd* canvas, POINT position) {
    SaveFrames();
    SetFramePreviewCanvas(canvas);
    CFrameCatalogItem* initial = nullptr;
    // With several targets the picker opens on the frame of the first one, in element order, that
    // has any.
    for (CPhotoCell* cell : GetTargets()) {
        if (cell->GetFrame()) {
            initial = cell->GetFrame();
            break;
        }
    }
    CFramePickerDlg picker(initial, canvas);
    picker.x = position.x;
    picker.y = position.y;
    // Must be set before DoModal, as the preview events arrive while it runs.
    picker.listener = this;
    if (picker.DoModal() == IDOK)
        SetFrameOnTargets(picker.GetSelection());
    else
        RestoreFrames();
    SetFramePreviewCanvas(nullptr);
    return true;
}

bool CLayoutPage::ChooseFavoriteFrameForTargets(CWnd* anchor) {
    CFavoriteFrames* favourites = CFavoriteFrames::GetInstance(true);
    if (!favourites)
        return false;
    // The marker stands for "no frame" and is passed to the menu as the current choice when no
    // target has a frame.
    std::string current = kNoFrameMarker;
    for (CPhotoCell* cell : GetTargets()) {
        if (cell->GetFrame()) {
            current = cell->GetFrameName();
            break;
        }
    }
    const std::string name = favourites->ShowMenu(anchor, current);
    // An empty name means that nothing was chosen, unlike the marker, which is a choice and
    // removes the frames through a null item.
    if (name.empty())
        return false;
    CFrameCatalogItem* item = nullptr;
    if (name != kNoFrameMarker) {
        CFrameCatalog* catalog = CFrameCatalog::GetInstance(true);
        const int at = catalog ? catalog->FindByName(name) : 0;
        item = catalog ? catalog->GetItem(at) : nullptr;
    }
    SetFrameOnTargets(item);
    return true;
}

// The argument is a catalog index written as text. The targets are worked out afresh for each
// event, and the canvas is invalidated only while one is registered for the preview.
void CLayoutPage::OnEvent(CWnd*, const std::string& event, const std::string& argument) {
    if (event != CFramePickerDlg::kFrameChangedEvent)
        return;
    CFrameCatalog* catalog = CFrameCatalog::GetInstance(true);
    SetFrameOnTargets(catalog ? catalog->GetItem(std::atoi(argument.c_str())) : nullptr);
    if (CWnd* canvas = GetFramePreviewCanvas())
        canvas->Invalidate();
}
