// CLayoutPage: one collage page made from a page template, one cell per element in element order. Paints its
// background and cells at any zoom, answers hit tests (the last cell is on top), keeps the current cell, and
// runs the commands that act on several photo cells at once (effects menu, frame picker, favourite frames).
// The page-layout canvas owns the current page; the template library makes temporary pages for thumbnails.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "layout/TemplateElements.h"
#include "platform/system/PlatformTypes.h"
#include "services/EventListener.h"

class CPageTemplate;
class CPopupMenuBuilder;
class CWnd;
namespace Gdiplus {
class Graphics;
}

class CLayoutPage : public IEventListener {
public:
    explicit CLayoutPage(CPageTemplate* pageTemplate);
    ~CLayoutPage() override;
    CLayoutPage(const CLayoutPage&) = delete;
    CLayoutPage& operator=(const CLayoutPage&) = delete;

    CPageTemplate* GetTemplate() const { return pageTemplate; }
    int GetCellCount() const { return static_cast<int>(cells.size()); }
    // Null outside the list.
    CLayoutCell* GetCell(int index) const;
    // The photo cells whose element has no fixed picture, in element order.
    int GetPhotoCellCount() const { return static_cast<int>(photoCells.size()); }
    CPhotoCell* GetPhotoCell(int index) const;
    SIZE GetTemplateSize() const;

    // round(w zoom) + spacing by round(h zoom vf) + spacing.
    SIZE GetPixelSize(double zoom) const;
    RECT GetPageRect(int x, int y, double verticalFactor, double zoom, int pageSpacing) const;

    bool HitTestPage(int px, int py, int originX, int originY, double zoom) const;
    // The last cell whose element holds the point (origin moved by half the spacing), or -1.
    int HitTestCell(int px, int py, int originX, int originY, double zoom) const;
    CLayoutCell* GetCellAt(int px, int py, int originX, int originY, double zoom) const;
    // True when it changed.
    bool SetCurrentCell(CLayoutCell* cell);
    CLayoutCell* GetCurrentCell() const { return currentCell; }
    int HitTestCurrentHandle(int px, int py, int originX, int originY, double zoom) const;

    void SetVerticalFactor(double factor);
    double GetVerticalFactor() const { return verticalFactor; }
    // Also colours every cell.
    void SetBackground(COLORREF colour);
    COLORREF GetBackground() const { return background; }
    void SetSpacing(int value) { spacing = value; }
    int GetSpacing() const { return spacing; }
    void SetBorder(int value) { border = value; }
    int GetBorder() const { return border; }
    void SetRounding(int value) { rounding = value; }
    int GetRounding() const { return rounding; }

    void SaveFrames();
    void RestoreFrames();
    // The folder (with its trailing '/') of the first fillable cell's photo that has a path, else empty.
    std::string GetFirstPhotoFolder() const;

    // The background, the cells, then the current cell's selection; mode as CellPaintMode.
    void Paint(Gdiplus::Graphics* graphics, int x, int y, double zoom, int mode);

    // The cells the group commands act on: the current cell when it is a fillable photo cell, else every
    // fillable cell; visited from the last to the first.
    std::vector<CPhotoCell*> GetTargets() const;
    // The effects menu (items 100..109) from the targets' state.
    void BuildEffectsMenu(CPopupMenuBuilder& menu) const;
    // Runs 100..109 on every target; false for another id.
    bool RunCommandOnTargets(int id);
    void SetFrameOnTargets(CFrameCatalogItem* item);
    bool ShowEffectsMenu(CWnd* anchor);
    bool ChooseFrameForTargets(CWnd* canvas, POINT position);
    bool ChooseFavoriteFrameForTargets(CWnd* anchor);
    // The frame picker's live preview for the targets.
    void OnEvent(CWnd* sender, const std::string& event, const std::string& argument) override;

private:
    CPageTemplate* pageTemplate;  // not owned
    std::vector<std::unique_ptr<CLayoutCell>> cells;
    std::vector<CPhotoCell*> photoCells;
    CLayoutCell* currentCell = nullptr;
    COLORREF background = 0xFFFFFF;
    int spacing = 0;
    int border = 0;
    int rounding = 0;
    double verticalFactor = 1.0;
};
