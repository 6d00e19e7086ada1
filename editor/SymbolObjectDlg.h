// CSymbolObjectDlg: the property dialog of symbol objects (kind 5): one character of a symbol font, chosen
// from the glyphs of the system's symbol fonts, with a colour, an opacity and an outline. It opens for the
// selected symbol and for a new one (an empty record); every change shows on the view at once.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QRectF>
#include <QTransform>

#include "editor/ObjectDialog.h"
#include "imageview/ObjectRecords.h"
#include "imaging/ImageBuffer.h"
#include "platform/window/Controls.h"
#include "platform/window/ControlsList.h"
#include "platform/window/ControlsRange.h"
#include "services/ColorButton.h"

// What the font list is told of a face.
struct SymbolFontFace {
    std::string name;
    bool symbolCharset = false;
    bool outline = true;  // scalable outlines (TrueType or OpenType)
    bool raster = false;
    bool device = false;
};

namespace SymbolFonts {
// A face goes into the list when its name (or the known names' list) makes it a symbol font, it is not a
// vertical-writing face ('@') and it is an outline font that is neither a raster nor a device font.
bool IsAccepted(const SymbolFontFace& face);
// The faces of the system as the font database describes them, in its order.
std::vector<SymbolFontFace> SystemFaces();

// The glyph pictures' side, the box a glyph is fitted into and the smallest outline kept.
inline constexpr int kPictureSize = 28;
inline constexpr double kCellSize = 26;
inline constexpr double kMinimumSize = 0.5;
// The transform that fits `bounds` into the cell, centred; false (no picture) for an outline too small.
bool FitGlyph(const QRectF& bounds, QTransform& out);
// The picture of one character of the face: black on white; invalid when the face draws nothing for it.
CImageBuffer GlyphPicture(const std::string& face, int code);
// The character codes of the face, first to last (planes 0 and 1).
std::vector<int> FaceCodes(const std::string& face);
}  // namespace SymbolFonts

// A grid of glyph pictures that scrolls; a click selects one and tells the owner.
class CGlyphGrid : public CWnd {
public:
    static constexpr char kClassName[] = "OrvenlyGlyphGrid";
    static bool RegisterWindowClass();

    void SetPictures(std::vector<CImageBuffer> pictures);
    int GetCount() const { return int(pictures.size()); }
    // -1 for none; selecting scrolls the cell into view. No notification.
    void SetSelection(int index);
    int GetSelection() const { return selection; }
    // The cell under a client point, -1 when none.
    int CellAt(CPoint point) const;
    // The top left of a cell in client coordinates (for tests and clicks).
    CPoint CellOrigin(int index) const;
    std::function<void(int)> onSelect;

    void OnPaint() override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override;
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point) override;
    void OnSize(UINT type, int cx, int cy) override;
    UINT OnGetDlgCode() override;
    void OnKeyDown(UINT vk, UINT repeat, UINT flags) override;

private:
    int Columns() const;
    int RowsVisible() const;
    void UpdateScroll();
    void ScrollTo(int row);
    void Choose(int index);

    std::vector<CImageBuffer> pictures;
    int selection = -1;
    int topRow = 0;
};

class CSymbolObjectDlg : public CObjectDialog {
public:
    static constexpr UINT IDD = 290;
    enum : int {
        kFontListId = 1283,
        kGlyphListId = 1285,
        kColorId = 1094,
        kOpacitySliderId = 1253,
        kOutlineOnId = 1275,
        kOutlineWidthId = 1277,
        kOutlineWidthSpinId = 1520,
        kOutlineColorId = 1104,
        kOutlineSolidId = 1278,
        kOutlineDashedId = 1279,
        kOutlineDottedId = 1280,
        kOutlineWidthLabelId = 1637,
        kColorLabelId = 1929,
        kOpacityLabelId = 1932,
    };

    CSymbolObjectDlg(const std::string& record, CImageView* view, int x, int y, CWnd* parent = nullptr);

    std::string BuildRecord() const override;
    const SymbolRecord& GetValues() const { return values; }
    const std::vector<std::string>& GetFontNames() const { return fontNames; }
    const std::vector<int>& GetCodes() const { return codes; }

    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* dx) override;
    const MessageMap* GetMessageMap() const override;
    void OnHScroll(UINT code, UINT position, CScrollBar* bar) override;

    CListCtrl fontList;
    CGlyphGrid glyphGrid;
    CColorButton colorButton, outlineColorButton;
    CSliderCtrl opacitySlider;
    CButton outlineCheck;
    CEdit outlineWidthEdit;
    CSpinButtonCtrl outlineWidthSpin;
    CButton outlineStyleRadios[3];

private:
    void FillGlyphList();
    void UpdateOutlineEnabling();
    void Apply();
    void OnFontChanged(NMHDR* header, LRESULT* result);
    void OnGlyphChosen(int index);
    void OnOutlineClicked();
    void OnOutlineWidthEdited();
    void OnOutlineStyle(UINT id);
    LRESULT OnColorChanged(WPARAM id, LPARAM);
    void SaveDefaults() const;

    SymbolRecord values;
    std::vector<std::string> fontNames;
    std::vector<int> codes;
    int selectedFont = -1;
    // The slider holds the record's opacity: from then on Apply reads it.
    bool sliderReady = false;
};
