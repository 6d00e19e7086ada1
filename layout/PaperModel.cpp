// CPaperModel: the colour schemes, the pens made from them and the line styles, and the GDI+ paper surface.
#include "layout/PaperModel.h"

#include <QPen>
#include <algorithm>
#include <ctime>

#include "imageview/ViewDrawing.h"

namespace {

// Per scheme: lines, secondary lines, texts, accent, and two lighter tones.
constexpr Gdiplus::ARGB kSchemes[CPaperModel::kSchemeCount][CPaperModel::kColourCount] = {
    {0xFF606060, 0xFFB0B0B0, 0xFF303030, 0xFFC03030, 0xFFE0E0E0, 0xFF909090},  // grey
    {0xFF6F9FD8, 0xFFBCD2EE, 0xFF2F5597, 0xFFD9534F, 0xFFE3ECF8, 0xFF4A78B5},  // blue
    {0xFF6AAE6A, 0xFFBFE0BF, 0xFF2E6B2E, 0xFFD08030, 0xFFE5F3E5, 0xFF4E8E4E},  // green
    {0xFFD77A8F, 0xFFF0C4CE, 0xFF8E2F45, 0xFF3A6FB0, 0xFFF9E6EA, 0xFFB85A70},  // rose
    {0xFFC8894A, 0xFFEBCDAE, 0xFF7A4A1E, 0xFF3A8A7A, 0xFFF7EBDD, 0xFFA86E34},  // brown
    {0xFF9478C4, 0xFFD2C6EA, 0xFF4B3380, 0xFFD0A020, 0xFFEEE8F7, 0xFF755AA8},  // violet
};

// The dash lengths count in pen widths, as GDI+ takes them. An empty list skips SetDashPattern,
// and the pen then keeps its solid default.
std::unique_ptr<Gdiplus::Pen> MakePen(Gdiplus::ARGB colour, float width, const std::vector<float>& dashes) {
    auto pen = std::make_unique<Gdiplus::Pen>(Gdiplus::Color(colour), width);
    if (!dashes.empty())
        pen->SetDashPattern(dashes.data(), static_cast<int>(dashes.size()));
    return pen;
}

}  // namespace

// SetColourScheme at the end is what creates the pens, so the pen getters return a real pen from
// the moment the constructor is done.
CPaperModel::CPaperModel() : fontFamily(std::make_unique<Gdiplus::FontFamily>(kFontFace)) {
    std::fill(std::begin(colours), std::end(colours), 0xFF000000u);
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // std::tm counts years from 1900 and months from 0, while the model holds the full year and
    // months 1..12.
    year = local.tm_year + 1900;
    month = local.tm_mon + 1;
    for (const auto& s : kSchemes)
        swatches.push_back(s[0]);
    SetColourScheme(kDefaultScheme);
}

CPaperModel::~CPaperModel() = default;

void CPaperModel::SetPageSize(float w, float h) {
    width = w;
    height = h;
}

// Replacing the pens destroys the old ones, so a pen pointer fetched before this call must not be
// used after it. SetLineStyle has the same effect.
void CPaperModel::SetColourScheme(int index) {
    scheme = std::clamp(index, 0, kSchemeCount - 1);
    std::copy(std::begin(kSchemes[scheme]), std::end(kSchemes[scheme]), colours);
    RebuildPens();
}

void CPaperModel::SetLineStyle(int index) {
    lineStyle = std::clamp(index, 0, LineStyleCount() - 1);
    RebuildPens();
}

// An index out of range gets the nearest colour rather than failing: 9 returns colour 5 and -1
// returns colour 0.
Gdiplus::ARGB CPaperModel::GetColour(int index) const {
    return colours[std::clamp(index, 0, kColourCount - 1)];
}

int CPaperModel::LineStyleCount() {
    return kDashStyleCount;
}

std::vector<float> CPaperModel::LineStylePattern(int index) {
    // The same styles as the editor's line-style list and its samples.
    const QList<qreal> lengths = QPen(DashStyle(index)).dashPattern();
    // A solid style leaves the list empty, which MakePen takes as no dashes.
    std::vector<float> pattern;
    if (DashStyle(index) != Qt::SolidLine)
        for (qreal length : lengths)
            pattern.push_back(static_cast<float>(length));
    return pattern;
}

// Needs the colours and the line style set beforehand. Only the two style pens follow the line
// style; the others depend on the scheme alone.
void CPaperModel::RebuildPens() {
    const std::vector<float> solid;
    const std::vector<float> style = LineStylePattern(lineStyle);
    pens[kLine] = MakePen(colours[0], kThinWidth, solid);
    pens[kBold] = MakePen(colours[0], kThickWidth, solid);
    // One pen width on and one off: 0.2 mm dots with 0.2 mm gaps at the thin width.
    pens[kDot] = MakePen(colours[0], kThinWidth, {1, 1});
    pens[kAccent] = MakePen(colours[3], kThinWidth, solid);
    pens[kBoldAccent] = MakePen(colours[3], kThickWidth, solid);
    pens[kStyle] = MakePen(colours[0], kThinWidth, style);
    // Because dashes scale with the pen, a dash of length 4 is 0.8 mm long in the thin style pen
    // and 2 mm in this one.
    pens[kBoldStyle] = MakePen(colours[0], kThickWidth, style);
}

// ---- The GDI+ surface ----------------------------------------------------------------------------

void CGraphicsPaperSurface::DrawLine(const Gdiplus::Pen* pen, float x1, float y1, float x2, float y2) {
    graphics.DrawLine(pen, x1, y1, x2, y2);
}

void CGraphicsPaperSurface::DrawRectangle(const Gdiplus::Pen* pen, float x, float y, float w, float h) {
    graphics.DrawRectangle(pen, x, y, w, h);
}

// Width and height must not be negative, as std::clamp needs an upper bound no lower than 0. Radii
// beyond half a side are cut to that half, so opposite corners meet at most: a 10 by 6 box limits
// rx to 5 and ry to 3.
void CGraphicsPaperSurface::DrawRoundedRectangle(const Gdiplus::Pen* pen, float x, float y, float w, float h,
                                                 float rx, float ry) {
    rx = std::clamp(rx, 0.0f, w / 2);
    ry = std::clamp(ry, 0.0f, h / 2);
    // Without a radius in both directions there is no arc to draw, so the corners stay square.
    if (rx <= 0 || ry <= 0) {
        graphics.DrawRectangle(pen, x, y, w, h);
        return;
    }
    Gdiplus::GraphicsPath path;
    // Angles run clockwise from the right, so the arcs go top left, top right, bottom right,
    // bottom left. The path joins each arc to the next with a straight side, and CloseFigure adds
    // the last one on the left.
    path.AddArc(x, y, 2 * rx, 2 * ry, 180, 90);
    path.AddArc(x + w - 2 * rx, y, 2 * rx, 2 * ry, 270, 90);
    path.AddArc(x + w - 2 * rx, y + h - 2 * ry, 2 * rx, 2 * ry, 0, 90);
    path.AddArc(x, y + h - 2 * ry, 2 * rx, 2 * ry, 90, 90);
    path.CloseFigure();
    graphics.DrawPath(pen, &path);
}

void CGraphicsPaperSurface::FillEllipse(const Gdiplus::Brush* brush, float x, float y, float w, float h) {
    graphics.FillEllipse(brush, x, y, w, h);
}

void CGraphicsPaperSurface::DrawText(const std::string& text, const TextStyle& style,
                                     const Gdiplus::RectF& box) {
    Gdiplus::Font font(family, style.em, style.italic ? Gdiplus::FontStyleItalic : Gdiplus::FontStyleRegular,
                       Gdiplus::UnitMillimeter);
    Gdiplus::StringFormat format;
    format.SetAlignment(style.horizontal);
    format.SetLineAlignment(style.vertical);
    // Text too long for its box stays on one line and runs past the edge, instead of wrapping or
    // being cut off.
    format.SetFormatFlags(Gdiplus::StringFormatFlagsNoWrap | Gdiplus::StringFormatFlagsNoClip);
    Gdiplus::SolidBrush brush{Gdiplus::Color(style.colour)};
    graphics.DrawString(text, &font, box, &format, &brush);
}

float CGraphicsPaperSurface::MeasureText(const std::string& text, const TextStyle& style) {
    Gdiplus::Font font(family, style.em, style.italic ? Gdiplus::FontStyleItalic : Gdiplus::FontStyleRegular,
                       Gdiplus::UnitMillimeter);
    Gdiplus::RectF bounds;
    // The typographic format leaves out the padding that GDI+ otherwise adds around measured text,
    // so widths can be added up or compared.
    graphics.MeasureString(text.c_str(), static_cast<int>(text.size()), &font, Gdiplus::PointF(0, 0),
                           Gdiplus::StringFormat::GenericTypographic(), &bounds);
    return bounds.Width;
}
