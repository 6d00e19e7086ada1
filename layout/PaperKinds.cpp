// The fifteen paper kinds and the month calendar they share. Lengths are millimetres; each kind's design
// constants sit at the top of its class.
#include "layout/PaperKinds.h"

#include <algorithm>
#include <cmath>

#include "common/Calendar.h"
#include "common/Text.h"
#include "common/TranslationTable.h"

namespace paper {
namespace {

using Gdiplus::ARGB;
using Gdiplus::Pen;
using Gdiplus::RectF;
using Align = Gdiplus::StringAlignment;
using TextStyle = IPaperSurface::TextStyle;

// Draws printable papers, planners and calendars onto an IPaperSurface. CreateRenderer turns a
// kind number into a renderer bound to a model, and the renderer's Draw works out its geometry
// afresh from the model's page size, taking pens, colours, density and dates from the model as it
// needs them. ColumnBlock is shared by two planners, and DrawMonth by the two calendars, which
// differ in whether LayOutMonth may use a sixth week row. Visible names come from the translation
// table through the functions near the end.
constexpr ARGB kBlack = 0xFF000000;
constexpr ARGB kRed = 0xFFFF0000;
constexpr ARGB kMarginRed = 0xFFBA0E1D;

// The callers build the key from a fixed prefix and a clamped number, so the translation table
// needs an entry for each number in those ranges.
std::string Text(const std::string& key) {
    return CTranslationTable::GetInstance(true)->GetText(key);
}

float Trunc(float x) {
    return std::trunc(x);
}

// The kind's spacing for the model's density (0..2, nearer values taken for others).
float Spacing(const IPaperModel* model, const float (&spacings)[3]) {
    return spacings[std::clamp(model->GetDensity(), 0, 2)];
}

// em is in millimetres like the other lengths. Callers that scale their layout must scale em as
// well, or the text outgrows its box.
TextStyle Style(float em, Align horizontal, Align vertical, ARGB colour, bool italic = false) {
    TextStyle style;
    style.em = em;
    style.horizontal = horizontal;
    style.vertical = vertical;
    style.colour = colour;
    style.italic = italic;
    return style;
}

// Solid pens of the kinds that keep the line style away from their lines.
std::unique_ptr<Pen> SolidPen(ARGB colour, float width) {
    return std::make_unique<Pen>(Gdiplus::Color(colour), width);
}

// ---- Plain paper ---------------------------------------------------------------------------------------

class CRuledPaper : public IPaperRenderer {
public:
    static constexpr float kTop = 20;  // also the first margin line's x
    static constexpr float kBottom = 10;
    static constexpr float kSecondMargin = 23;
    static constexpr float kSpacings[3] = {6, 8, 10};
    using IPaperRenderer::IPaperRenderer;

    void Draw(IPaperSurface& s) override {
        const float W = model->GetWidth(), H = model->GetHeight();
        const float step = Spacing(model, kSpacings);
        // The ruling stops short of this height and the red margin lines end on it. At height 297
        // and spacing 8 the limit is 287, which gives 34 lines, the last at 20 + 33 * 8 = 284.
        const float limit = H - kBottom;
        for (float y = kTop; y < limit; y += step)
            s.DrawLine(model->GetStylePen(), 0, y, W, y);
        // The margin keeps its own red and a solid line whatever line style is chosen, since that
        // style reaches the page through GetStylePen alone.
        auto margin = SolidPen(kMarginRed, model->GetThinWidth());
        s.DrawLine(margin.get(), kTop, 0, kTop, limit);
        s.DrawLine(margin.get(), kSecondMargin, 0, kSecondMargin, limit);
    }
    int GetOrientation() const override { return kPortrait; }
    // The flags have to match what Draw reads: GetStylePen goes with UsesLineStyle, and Spacing
    // with UsesDensity.
    bool UsesLineStyle() const override { return true; }
    bool UsesDensity() const override { return true; }
};

class CGridPaper : public IPaperRenderer {
public:
    static constexpr float kMargin = 10;
    static constexpr float kSpacings[3] = {5, 7.5f, 10};
    using IPaperRenderer::IPaperRenderer;

    void Draw(IPaperSurface& s) override {
        const float W = model->GetWidth(), H = model->GetHeight();
        const float step = Spacing(model, kSpacings);
        // Whole cells that fit between the margins. A page 297 high at spacing 7.5 has 277 / 7.5 =
        // 36.9, so 36 rows.
        const int rows = static_cast<int>(Trunc((H - 2 * kMargin) / step));
        const int cols = static_cast<int>(Trunc((W - 2 * kMargin) / step));
        // Without room along one axis the lines of the other would have no length on the page.
        if (rows < 0 || cols < 0)
            return;
        // What the whole cells leave over is split evenly, so the real margin is at least kMargin
        // once a cell fits. For width 210 and spacing 7.5, 25 columns take 187.5 and gx is 11.25.
        const float gx = (W - cols * step) / 2, gy = (H - rows * step) / 2;
        // The loops include the last index because n cells need n + 1 lines. Both sets of lines
        // end on the outer cell edges, which closes the grid's frame.
        for (int r = 0; r <= rows; ++r)
            s.DrawLine(model->GetStylePen(), gx, gy + r * step, gx + cols * step, gy + r * step);
        for (int c = 0; c <= cols; ++c)
            s.DrawLine(model->GetStylePen(), gx + c * step, gy, gx + c * step, gy + rows * step);
    }
    int GetOrientation() const override { return kEither; }
    bool UsesLineStyle() const override { return true; }
    bool UsesDensity() const override { return true; }
};

class CDotPaper : public IPaperRenderer {
public:
    static constexpr float kMargin = 10;
    // Half of kDot. Subtracting it from a dot's position turns the centre into the top left corner
    // that FillEllipse is given, so the two constants must change together.
    static constexpr float kOffset = 0.3f;
    static constexpr float kDot = 0.6f;
    static constexpr float kSpacings[3] = {5, 7.5f, 10};
    using IPaperRenderer::IPaperRenderer;

    void Draw(IPaperSurface& s) override {
        const float W = model->GetWidth(), H = model->GetHeight();
        const float step = Spacing(model, kSpacings);
        // The margin is taken once, so the dots reach nearer the edges than the grid's lines.
        const int rows = static_cast<int>(Trunc((H - kMargin) / step));
        const int cols = static_cast<int>(Trunc((W - kMargin) / step));
        // The offset is added before the positions are truncated to whole millimetres, so a
        // position meant to be whole is not pushed one lower by a small float error. At width 210
        // and spacing 7.5, gx is 7.8 and the centres fall at 7, 15, 22 and 30, with gaps
        // alternating between 8 and 7.
        const float gx = (W - cols * step) / 2 + kOffset, gy = (H - rows * step) / 2 + kOffset;
        Gdiplus::SolidBrush brush{Gdiplus::Color(model->GetColour(0))};
        // A page too small for the margin can give a negative count. The loops then do not run and
        // the page stays empty.
        for (int r = 0; r <= rows; ++r)
            for (int c = 0; c <= cols; ++c)
                s.FillEllipse(&brush, Trunc(gx + c * step) - kOffset, Trunc(gy + r * step) - kOffset, kDot,
                              kDot);
    }
    int GetOrientation() const override { return kEither; }
    bool UsesDensity() const override { return true; }
};

class CBoxPaper : public IPaperRenderer {
public:
    static constexpr float kMarginFraction = 0.05f;
    // Equals the number of boxes along each axis. The loops in Draw have their own 4, so changing
    // one without the other leaves part of the page empty or runs past it.
    static constexpr float kPitchDivisor = 4;
    static constexpr float kStep = 1;
    static constexpr float kBoxFraction = 0.9f;
    using IPaperRenderer::IPaperRenderer;

    void Draw(IPaperSurface& s) override {
        const float W = model->GetWidth(), H = model->GetHeight();
        const float mx = kMarginFraction * W, my = kMarginFraction * H;
        // The pitch is a quarter of the space between the margins, and a box covers 0.9 of it. At
        // width 200 the margin is 10, the pitch 45 and the box 40.5, leaving 4.5 to the next box.
        const float px = (W - 2 * mx) / kPitchDivisor, py = (H - 2 * my) / kPitchDivisor;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                s.DrawRectangle(model->GetStylePen(), mx + i * kStep * px, my + j * kStep * py,
                                kBoxFraction * px, kBoxFraction * py);
    }
    int GetOrientation() const override { return kEither; }
    bool UsesLineStyle() const override { return true; }
};

class CMusicPaper : public IPaperRenderer {
public:
    static constexpr float kLeft = 15;
    static constexpr float kRightMargin = 15;
    static constexpr float kFirstTop = 20;
    // Offsets of the five staff lines from the staff's top. Draw uses the last entry as the
    // staff's height, so the list must stay in ascending order.
    static constexpr float kLines[5] = {0, 2, 4, 6, 8};
    static constexpr float kStaffPitch = 18;
    static constexpr float kBottomMargin = 10;
    using IPaperRenderer::IPaperRenderer;

    void Draw(IPaperSurface& s) override {
        const float W = model->GetWidth(), H = model->GetHeight();
        // The bottom line is tested rather than the top one, so a staff is drawn whole or not at
        // all. At height 297 the tops run from 20 to 272, which makes 15 staves; the next, at 290,
        // would end at 298.
        for (float top = kFirstTop; top + kLines[4] < H - kBottomMargin; top += kStaffPitch)
            for (float offset : kLines)
                s.DrawLine(model->GetLinePen(), kLeft, top + offset, W - kRightMargin, top + offset);
    }
    int GetOrientation() const override { return kPortrait; }
};

// ---- Planners ------------------------------------------------------------------------------------------

class CHourPlanner : public IPaperRenderer {
public:
    static constexpr float kMarginFraction = 0.04f;
    static constexpr int kUnits = 16;
    static constexpr float kBandFactor = 2.5f;
    static constexpr float kGapFactor = 0.5f;
    static constexpr float kFontDivisor = 3.5f;
    static constexpr float kRadius = 3;
    // The first three entries are fractions of the band height and the fourth is a fraction of the
    // unit width. Together they place the short dash in a band's first cell.
    static constexpr float kMark[4] = {0.5f, 0.34f, 0.5f, 0.15f};  // k1..k4
    using IPaperRenderer::IPaperRenderer;

    void Draw(IPaperSurface& s) override {
        const float W = model->GetWidth(), H = model->GetHeight();
        const float mx = kMarginFraction * W, my = kMarginFraction * H;
        // The unit comes from the width alone and also sets band height, gap and text size. A band
        // with its gap is three units high, so a wider page has taller bands and may hold fewer of
        // them.
        const float u = (W - 2 * mx) / kUnits;
        const float bh = kBandFactor * u, gap = kGapFactor * u;
        const TextStyle label = Style(u / kFontDivisor, Align::StringAlignmentCenter,
                                      Align::StringAlignmentCenter, model->GetColour(2), true);
        // One gap is added to the height because the last band needs none after it. At 297 by 210
        // a unit is about 17.08, so (193.2 + 8.5) / 51.2 = 3.9 gives 3 bands. The max keeps a tiny
        // page from giving a negative count.
        const int bands = std::max(0, static_cast<int>(Trunc((H - 2 * my + gap) / (bh + gap))));
        for (int i = 0; i < bands; ++i) {
            const float y = my + i * (bh + gap);
            s.DrawRoundedRectangle(model->GetLinePen(), mx, y, kUnits * u, bh, kRadius, kRadius);
            for (int j = 0; j <= kUnits; ++j) {
                const float x = mx + j * u;
                if (j == 0) {
                    // The dash's end is measured in band heights: 0.34 of 2.5 units is 0.85 of a
                    // unit. It therefore runs from 0.15 to 0.85 of the first cell, level at half
                    // the band's height.
                    s.DrawLine(model->GetLinePen(), x + kMark[3] * u, y + kMark[2] * bh, x + kMark[1] * bh,
                               y + kMark[0] * bh);
                } else if (j == 1) {
                    s.DrawLine(model->GetLinePen(), x, y, x, y + bh);
                } else {
                    s.DrawLine(model->GetDotPen(), x, y, x, y + bh);
                    // Twelve-hour labels that start at 9 on the third line: j = 2 gives 9, j = 5
                    // gives 12, j = 6 gives 1 and j = 16 gives 11.
                    const int hour = j + 7 <= 12 ? j + 7 : j - 5;
                    // The box reaches one unit to either side of the line, so centred text sits on
                    // the line itself, in the upper part of the band.
                    s.DrawText(std::to_string(hour), label, RectF(x - u, y, 2 * u, u));
                }
            }
        }
    }
    int GetOrientation() const override { return kLandscape; }
};

// The framed block of named columns of kinds 3 (months) and 8 (weekdays).
struct ColumnBlock {
    static constexpr float kMargin = 10;
    static constexpr float kLeft = 10;
    static constexpr float kRowPitch = 6;
    static constexpr float kHeader = 10;
    static constexpr float kNameGap = 1;
    static constexpr float kNameHeight = 10;
    static constexpr float kRadius = 3;

    // name is called with 0 to columns - 1. It is a plain function pointer, so a lambda passed
    // here cannot capture anything. The pen is borrowed for the length of the call.
    static void Draw(IPaperSurface& s, float W, float H, int columns, const Pen* pen,
                     const TextStyle& nameStyle, std::string (*name)(int)) {
        const float m = kMargin, p = kRowPitch;
        const float cw = (W - 2 * m) / columns;
        // Whole rows below the header. At height 210 this is 180 / 6 = 30; a page too low for one
        // row gives 0 and leaves the header strip alone.
        const int n = std::max(0, static_cast<int>(Trunc((H - 2 * m - kHeader) / p)));
        const float block = kHeader + n * p;
        // The block is a whole number of rows high, so the height left over is halved to centre
        // it. At height 213 the block is 190 of the 193 available, and top becomes 11.5.
        const float top = m + (H - 2 * m - block) / 2;
        s.DrawRoundedRectangle(pen, kLeft, top, W - 2 * m, block, kRadius, kRadius);
        const float y0 = top + kHeader;
        s.DrawLine(pen, kLeft, y0, W - m, y0);
        // The ruled part takes half of the rows, rounded up, and the rest of the frame stays blank
        // for notes or drawing. With 30 rows 15 are ruled, with 31 it is 16. k is never above n,
        // so no line falls below the frame.
        const int k = (n + 1) / 2;
        for (int i = 1; i <= k; ++i)
            s.DrawLine(pen, kLeft, y0 + i * p, W - m, y0 + i * p);
        for (int i = 0; i < columns; ++i) {
            const float x = m + i * cw;
            // The first column's left edge is already part of the frame.
            if (i > 0)
                s.DrawLine(pen, x, y0, x, y0 + k * p);
            // Cuts a strip as wide as a row is high from the column's left side, which makes a
            // square in each ruled row. The name starts to the right of it.
            s.DrawLine(pen, x + p, y0, x + p, y0 + k * p);
            s.DrawText(name(i), nameStyle, RectF(x + p + kNameGap, y0, cw - p - kNameGap, kNameHeight));
        }
    }
};

class CMonthColumnsPlanner : public IPaperRenderer {
public:
    static constexpr float kFontMaximum = 4;
    static constexpr float kFontDivisor = 5;
    using IPaperRenderer::IPaperRenderer;

    void Draw(IPaperSurface& s) override {
        const float W = model->GetWidth(), H = model->GetHeight();
        // Repeats the column width that ColumnBlock computes for 12 columns, because the text size
        // has to be known before the call. The two formulas must stay the same.
        const float cw = (W - 2 * ColumnBlock::kMargin) / 12;
        // The text shrinks with the space beside the squares. At width 297 a column is about 23.1,
        // so em is 17.1 / 5 = 3.4; the maximum applies once a column is 26 or wider.
        const float em = std::min(kFontMaximum, (cw - ColumnBlock::kRowPitch) / kFontDivisor);
        // ColumnBlock counts columns from 0 and MonthName counts months from 1, hence the lambda's
        // + 1. WeekdayName counts from 0, so the week table passes it directly.
        ColumnBlock::Draw(
            s, W, H, 12, model->GetLinePen(),
            Style(em, Align::StringAlignmentNear, Align::StringAlignmentCenter, model->GetColour(2)),
            [](int i) { return MonthName(i + 1); });
    }
    int GetOrientation() const override { return kLandscape; }
};

class CWeekTable : public IPaperRenderer {
public:
    static constexpr float kEm = 4;
    using IPaperRenderer::IPaperRenderer;

    void Draw(IPaperSurface& s) override {
        auto penA = SolidPen(model->GetColour(0), model->GetThinWidth());
        ColumnBlock::Draw(
            s, model->GetWidth(), model->GetHeight(), 7, penA.get(),
            Style(kEm, Align::StringAlignmentNear, Align::StringAlignmentCenter, model->GetColour(2)),
            WeekdayName);
    }
    int GetOrientation() const override { return kLandscape; }
};

class CWeekdayRows : public IPaperRenderer {
public:
    static constexpr float kSide = 10, kTop = 10;
    // The space inside the margins is divided into 70 by 80 units, which the constants below count
    // in. Seven columns of 10 units fill the width exactly.
    static constexpr float kDivX = 70, kDivY = 80;
    static constexpr float kColumn = 10;     // P
    static constexpr float kLine = 9;        // L
    // With the indent of 2 units used in Draw, the label ends at unit 9, where its line ends too.
    static constexpr float kLabelWidth = 7;  // c2
    static constexpr float kLabelHeight = 3;
    static constexpr float kRowOffset = 4;
    static constexpr float kRowPitch = 16;  // Q
    using IPaperRenderer::IPaperRenderer;

    void Draw(IPaperSurface& s) override {
        const float W = model->GetWidth(), H = model->GetHeight();
        const float ux = (W - 2 * kSide) / kDivX, uy = (H - 2 * kTop) / kDivY;
        const TextStyle label =
            Style(2 * uy, Align::StringAlignmentNear, Align::StringAlignmentCenter, model->GetColour(0));
        for (int k = 0; k < 7; ++k) {
            // Ends are cut to whole millimetres, and xe is taken from the already cut xk. At width
            // 297 a unit is 3.96, so the second column runs from 49 to 84.
            const float xk = Trunc(kSide + k * kColumn * ux), xe = Trunc(xk + kLine * ux);
            for (int j = 0; j < 5; ++j) {
                // The first line lies 7 units down, leaving room for its label above, and the
                // fifth is at 7 + 4 * 16 = 71 of the 80 units.
                const float yj = Trunc(kTop + (kLabelHeight + kRowOffset + j * kRowPitch) * uy);
                s.DrawLine(model->GetLinePen(), xk, yj, xe, yj);
                // The label's box ends on the line, so the name stands just above it.
                s.DrawText(WeekdayName(k), label,
                           RectF(xk + 2 * ux, yj - kLabelHeight * uy, kLabelWidth * ux, kLabelHeight * uy));
            }
        }
    }
    int GetOrientation() const override { return kLandscape; }
};

class CMonthTracker : public IPaperRenderer {
public:
    static constexpr float kSide = 10, kTop = 10;
    // Units of the area inside the margins, 60 across and 90 down. The parts are sized to meet its
    // edges: the day columns end at 18 + 7 * 6 = 60 and the week rows at 20 + 5 * 14 = 90.
    static constexpr float kDivX = 60, kDivY = 90;
    static constexpr float kDayEm = 1.4f, kNumberEm = 1.0f;                    // f1, f2
    static constexpr float kGridTop = 20, kWeekPitch = 14;                     // s0, s1
    static constexpr float kGridLeft = 18, kDayPitch = 6;                      // g1, v
    static constexpr float kNameWidth = 5, kNameHeight = 3;                    // kw, hb
    // 31 steps share the 70 units that the five week rows take, so the list of days and the week
    // grid end at the same height. The rungs stop at unit 15, three short of the grid.
    static constexpr float kLadderPitch = 70.0f / 31, kLadderEnd = 15;         // r1, l1
    static constexpr float kNumberWidth = 4;                                   // nw
    // These two are plain millimetres and are not scaled. They equal kSide and kTop, so a change
    // of margin has to be made in both places.
    static constexpr float kLadderLeft = 10, kBoxTop = 10;                     // xl, yt
    static constexpr float kBox1Width = 24, kBoxHeight = 14;                   // q1, q2
    static constexpr float kBox2Left = 28, kBox2Width = 32, kBox2Divider = 8;  // q3, q4, q5
    static constexpr float kRadius = 1;                                        // rr
    static constexpr float kBoxLinePitch = kBoxHeight / 6;                     // z
    using IPaperRenderer::IPaperRenderer;

    void Draw(IPaperSurface& s) override {
        const float W = model->GetWidth(), H = model->GetHeight();
        const float a = kSide, m = kTop;
        const float ux = (W - 2 * a) / kDivX, uy = (H - 2 * m) / kDivY;
        // Both pens are solid and thin and differ in colour: penA draws the grid and boxes, penB
        // the rungs of the day list.
        auto penA = SolidPen(model->GetColour(0), model->GetThinWidth());
        auto penB = SolidPen(model->GetColour(1), model->GetThinWidth());
        const TextStyle dayStyle =
            Style(kDayEm * uy, Align::StringAlignmentNear, Align::StringAlignmentCenter, model->GetColour(0));
        const TextStyle numberStyle = Style(kNumberEm * uy, Align::StringAlignmentNear,
                                            Align::StringAlignmentCenter, model->GetColour(0));

        const float ytop = m + kGridTop * uy;
        const float xs = a + kGridLeft * ux;
        // Six lines bound five week rows, and likewise eight lines below bound seven day columns.
        for (int i = 0; i <= 5; ++i) {
            const float y = m + (kGridTop + i * kWeekPitch) * uy;
            s.DrawLine(penA.get(), xs, y, W - a, y);
        }
        for (int j = 0; j <= 7; ++j) {
            const float x = a + (kGridLeft + j * kDayPitch) * ux;
            s.DrawLine(penA.get(), x, ytop, x, H - m);
            // The name box's height is in vertical units, like its offset above the grid.
            if (j < 7)
                s.DrawText(WeekdayName(j), dayStyle,
                           RectF(x + ux, ytop - kNameHeight * uy, kNameWidth * ux, kNameHeight * uy));
        }

        for (int k = 0; k <= 31; ++k) {
            const float y = m + (kGridTop + k * kLadderPitch) * uy;
            s.DrawLine(penB.get(), kLadderLeft, y, a + kLadderEnd * ux, y);
            // The last rung closes day 31, so it has no number under it.
            if (k < 31)
                s.DrawText(std::to_string(k + 1), numberStyle,
                           RectF(a + ux, y, kNumberWidth * ux, kLadderPitch * uy));
        }

        const float boxHeight = kBoxHeight * uy;
        s.DrawRoundedRectangle(penA.get(), kLadderLeft, kBoxTop, kBox1Width * ux, boxHeight, kRadius * ux,
                               kRadius * uy);
        // Continues the grid's left edge up through the first box, splitting its 24 units into 18
        // and 6.
        s.DrawLine(penA.get(), xs, kBoxTop, xs, m + kBoxHeight * uy);
        const float x2 = a + kBox2Left * ux;
        s.DrawRoundedRectangle(penA.get(), x2, kBoxTop, kBox2Width * ux, boxHeight, kRadius * ux,
                               kRadius * uy);
        const float divider = a + (kBox2Left + kBox2Divider) * ux;
        s.DrawLine(penA.get(), divider, kBoxTop, divider, m + kBoxHeight * uy);
        // Five lines make six equal rows, which matches the divisor in kBoxLinePitch.
        for (int e = 1; e <= 5; ++e) {
            const float y = m + e * kBoxLinePitch * uy;
            s.DrawLine(penA.get(), x2, y, a + (kBox2Left + kBox2Width) * ux, y);
        }
    }
    int GetOrientation() const override { return kPortrait; }
};

class CWeekPlanner : public IPaperRenderer {
public:
    static constexpr float kMargin = 10;
    // Units inside the margins, 100 across and 80 down. The left column, seven days and the side
    // column add up to the full width: 6 + 7 * 11 + 17 = 100. Changing one of these widths means
    // adjusting another.
    static constexpr float kDivX = 100, kDivY = 80;
    static constexpr float kLeftColumn = 6, kSideColumn = 17;                                   // t1, p
    static constexpr float kHeader = 6, kDayPitch = 11;                                         // yh, cw
    // The hour pitch is chosen by the space below the header: the 17th label starts at 0.3 + 16 *
    // 4.3 = 69.1 units and ends at 72.1, within the 74 available. Twelve side labels at 6.5
    // likewise stay within 80.
    static constexpr float kPad = 0.3f, kHourPitch = 4.3f, kSidePitch = 6.5f;                   // tp, hp, sp
    static constexpr float kSideHeader = 6, kSideStep = 8;                                      // c, st
    static constexpr float kLineTop = 10;                                                       // yt
    static constexpr float kNameWidth = 10, kNameHeight = 3, kLabelHeight = 3, kSideWidth = 5;  // lw lh kh sw
    static constexpr float kHeadingLeft = 17, kHeadingWidth = 16;                               // z, v
    using IPaperRenderer::IPaperRenderer;

    void Draw(IPaperSurface& s) override {
        const float W = model->GetWidth(), H = model->GetHeight();
        const float m = kMargin;
        const float ux = (W - 2 * m) / kDivX, uy = (H - 2 * m) / kDivY;
        auto penA = SolidPen(model->GetColour(0), model->GetThinWidth());
        auto penB = SolidPen(model->GetColour(1), model->GetThinWidth());
        const ARGB colour = model->GetColour(0);
        const TextStyle nearStyle =
            Style(2 * uy, Align::StringAlignmentNear, Align::StringAlignmentNear, colour);
        const TextStyle farStyle =
            Style(2 * uy, Align::StringAlignmentFar, Align::StringAlignmentNear, colour);

        // xa and xb are the left and right edges of the seven day columns. xb is measured from the
        // right margin and meets the end of the seventh day because the unit widths add up.
        const float xa = m + kLeftColumn * ux, xb = W - m - kSideColumn * ux, yh = m + kHeader * uy;
        s.DrawLine(penA.get(), xa, yh, xb, yh);
        const float y1 = m + kSideHeader * uy;
        s.DrawLine(penA.get(), xb, y1, W - m, y1);
        for (int i = 1;; ++i) {
            // kSideStep is in millimetres, while the header above it is in vertical units. The
            // writing lines thus keep their distance on any page size and their number varies: at
            // height 210 they start from 24.25 and 21 fit above 200.
            const float y = y1 + i * kSideStep;
            if (!(y < H - m))
                break;
            s.DrawLine(penB.get(), xb, y, W - m, y);
        }
        s.DrawLine(penA.get(), xa, kLineTop, xa, H - m);
        s.DrawLine(penA.get(), xb, kLineTop, xb, H - m);
        // Six inner lines suffice, as the first day's left edge and the last day's right edge were
        // drawn just above.
        for (int d = 1; d <= 6; ++d) {
            const float x = xa + d * kDayPitch * ux;
            s.DrawLine(penA.get(), x, yh, x, H - m);
        }
        for (int d = 0; d < 7; ++d)
            s.DrawText(
                WeekdayName(d), nearStyle,
                RectF(xa + (d * kDayPitch + kPad) * ux, m + 2 * uy, kNameWidth * ux, kNameHeight * uy));
        // The box starts at the side column's edge, cut to a whole millimetre, and is one unit
        // narrower than the column, so the right-aligned heading keeps clear of the margin.
        s.DrawText(
            WeekPlannerSideHeading(), farStyle,
            RectF(Trunc(W - m - kHeadingLeft * ux), m + 2 * uy, kHeadingWidth * ux, kLabelHeight * uy));
        // Writes the hours from 8 to 24 in each day column on a twelve-hour clock: 13 becomes 1
        // and 24 becomes 12. Row 0 belongs to hour 8, hence h - 8.
        for (int h = 8; h <= 24; ++h)
            for (int d = 0; d < 7; ++d)
                s.DrawText(std::to_string(h <= 12 ? h : h - 12), nearStyle,
                           RectF(Trunc(xa + (d * kDayPitch + kPad) * ux),
                                 Trunc(yh + (kPad + (h - 8) * kHourPitch) * uy), kNameWidth * ux,
                                 kLabelHeight * uy));
        for (int i = 0; i < 12; ++i)
            s.DrawText(
                WeekPlannerSideLabel(i), nearStyle,
                RectF(m + 2 * ux, m + (kPad + i * kSidePitch) * uy, kSideWidth * ux, kLabelHeight * uy));
    }
    int GetOrientation() const override { return kLandscape; }
};

class CWeekdayLists : public IPaperRenderer {
public:
    static constexpr float kSpacing = 8;
    // Twice the spacing: the block of lines then sits in the middle of the page.
    static constexpr float kExtra = 2 * kSpacing;
    static constexpr float kLeft = 15, kRightMargin = 15;
    static constexpr float kNameHeight = 5, kEm = 3.5f;
    using IPaperRenderer::IPaperRenderer;

    void Draw(IPaperSurface& s) override {
        const float W = model->GetWidth(), H = model->GetHeight();
        const float step = kSpacing;
        // Lines per weekday. Rounding down twice keeps the sections equal and whole: at height
        // 297, 281 / 8 gives 35 lines and so 5 a day.
        const int n = std::max(0, static_cast<int>(Trunc(Trunc((H - 2 * step) / step) / 7)));
        // The block is seven sections of n lines at the spacing.
        const float block = 7 * n * step + kExtra;
        // The added step skips the spare space at the top of the block. At height 297 the block is
        // 296, so the first line is at 8.5 and the closing one at 288.5, equally far from both
        // edges.
        float y = (H - block) / 2 + step;
        const TextStyle name =
            Style(kEm, Align::StringAlignmentNear, Align::StringAlignmentCenter, model->GetColour(0));
        for (int day = 0; day < 7; ++day) {
            for (int i = 0; i < n; ++i) {
                // The first line of a section is bold and has the weekday's name just below it;
                // the others follow the chosen line style.
                s.DrawLine(i == 0 ? model->GetBoldPen() : model->GetStylePen(), kLeft, y, W - kRightMargin,
                           y);
                if (i == 0)
                    s.DrawText(WeekdayName(day), name, RectF(kLeft, y, W - 2 * kRightMargin, kNameHeight));
                y += step;
            }
        }
        // y has moved one step past the last line, which is where the seventh section ends. When
        // no lines fit, this bold line is drawn alone at half the page's height.
        s.DrawLine(model->GetBoldPen(), kLeft, y, W - kRightMargin, y);
    }
    int GetOrientation() const override { return kPortrait; }
    bool UsesLineStyle() const override { return true; }
};

// ---- Calendars -----------------------------------------------------------------------------------------

class CMonthCalendar : public IPaperRenderer {
public:
    // The extra 4 is the inset of 2 on both sides, and the height has the same. The six week rows
    // must agree with the sixRows argument passed in Draw.
    static constexpr float kDesignWidth = kMonthWidth + 4;
    static constexpr float kDesignHeight = kMonthTitleHeight + kMonthHeaderHeight + 6 * kMonthRowHeight + 4;
    static constexpr float kInsetX = 2, kInsetY = 2;
    using IPaperRenderer::IPaperRenderer;

    void Draw(IPaperSurface& s) override {
        const float W = model->GetWidth(), H = model->GetHeight();
        // The smaller ratio makes the design fit both ways without distortion; the space left in
        // the other direction is halved in the call below.
        const float scale = std::min(W / kDesignWidth, H / kDesignHeight);
        DrawMonth(s, model->GetYear(), model->GetMonth(), (W - scale * kDesignWidth) / 2 + scale * kInsetX,
                  (H - scale * kDesignHeight) / 2 + scale * kInsetY, scale, true, true);
    }
    int GetOrientation() const override { return kLandscape; }
    bool UsesYear() const override { return true; }
    bool UsesMonth() const override { return true; }
    // DrawMonth paints in fixed black and red, so the model's colours have no effect on this kind
    // or on the year calendar.
    bool UsesColourScheme() const override { return false; }
};

class CYearCalendar : public IPaperRenderer {
public:
    static constexpr float kGap = 5;                                                                     // g
    static constexpr float kColumnPitch = kMonthWidth + kGap;                                            // cp
    // Room for five week rows, since the months are drawn with sixRows false. A sixth row would
    // run into the month below.
    static constexpr float kMonthHeight = kMonthTitleHeight + kMonthHeaderHeight + 5 * kMonthRowHeight;  // p1
    static constexpr float kRowGap = 5;                                                                  // p2
    static constexpr float kRowPitch = kMonthHeight + kRowGap;                                           // rp
    static constexpr float kTitleHeight = 20, kTitleEm = 12;  // th, tf
    using IPaperRenderer::IPaperRenderer;

    void Draw(IPaperSurface& s) override {
        const float W = model->GetWidth(), H = model->GetHeight();
        // Wide and square pages get 3 rows of 4 months, tall ones 4 rows of 3. The product must
        // stay 12, because the month number is counted from row and column.
        const int rows = H <= W ? 3 : 4;
        const int columns = H <= W ? 4 : 3;
        // Gaps stand on both outer sides as well as between the months, so four columns take five
        // gaps.
        const float dw = (columns + 1) * kGap + columns * kMonthWidth;
        const float dh = rows * (kMonthHeight + kRowGap) + kTitleHeight;
        const float scale = std::min(W / dw, H / dh);
        const float x0 = (W - dw * scale) / 2, y0 = (H - dh * scale) / 2;
        s.DrawText(
            std::to_string(model->GetYear()),
            Style(kTitleEm * scale, Align::StringAlignmentCenter, Align::StringAlignmentCenter, kBlack),
            RectF(x0, y0, dw * scale, kTitleHeight * scale));
        // Months run left to right and then down: with 4 columns, row 2 and column 3 give 1 + 2 *
        // 4 + 3 = 12.
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c)
                DrawMonth(s, model->GetYear(), 1 + r * columns + c, x0 + (kGap + c * kColumnPitch) * scale,
                          y0 + (kTitleHeight + r * kRowPitch) * scale, scale, false, false);
    }
    int GetOrientation() const override { return kEither; }
    bool UsesYear() const override { return true; }
    bool UsesColourScheme() const override { return false; }
};

class CYearPlanner : public IPaperRenderer {
public:
    static constexpr float kMargin = 10;
    static constexpr float kRows = 33;  // q: a free row, the month numbers and 31 days
    // Two day-number columns of 10, one at either end of the twelve months.
    static constexpr float kLabels = 20;
    static constexpr float kLeft = 10;
    static constexpr float kFirstColumn = 20;
    static constexpr float kEmFactor = 0.6f, kEmMaximum = 4;
    static constexpr float kRadius = 2;
    using IPaperRenderer::IPaperRenderer;

    void Draw(IPaperSurface& s) override {
        const float W = model->GetWidth(), H = model->GetHeight();
        const float m = kMargin;
        const float rh = (H - 2 * m) / kRows;
        const float cw = (W - 2 * m - kLabels) / 12;
        // The frame starts one row down, leaving the free row above it. Below y1 come the month
        // numbers and 31 days, 32 rows that end exactly at the bottom margin.
        const float y1 = m + rh;
        s.DrawRoundedRectangle(model->GetBoldPen(), kLeft, y1, W - 2 * m, H - m - y1, kRadius, kRadius);
        s.DrawLine(model->GetBoldPen(), kLeft, y1 + rh, W - m, y1 + rh);
        // Line i lies under day i. Day 31 needs none because the frame closes it, and the line
        // under the month numbers is the bold one.
        for (int i = 1; i <= 30; ++i)
            s.DrawLine(model->GetLinePen(), kLeft, y1 + (i + 1) * rh, W - m, y1 + (i + 1) * rh);
        for (int i = 0; i <= 12; ++i)
            s.DrawLine(model->GetLinePen(), kFirstColumn + i * cw, y1, kFirstColumn + i * cw, H - m);
        const ARGB colour = model->GetColour(2);
        const TextStyle monthStyle =
            Style(rh * kEmFactor, Align::StringAlignmentCenter, Align::StringAlignmentCenter, colour);
        for (int k = 1; k <= 12; ++k)
            s.DrawText(std::to_string(k), monthStyle, RectF(kFirstColumn + (k - 1) * cw, y1, cw, rh));
        // Day numbers are capped since their columns do not widen with the page. The cap takes
        // effect above a height of 240, where 220 / 33 * 0.6 reaches 4.
        const TextStyle dayStyle = Style(std::min(rh * kEmFactor, kEmMaximum), Align::StringAlignmentCenter,
                                         Align::StringAlignmentCenter, colour);
        for (int d = 1; d <= 31; ++d) {
            // The number is repeated in the right-hand column so a row can be read from both ends.
            // kLeft also serves here as the width of the box.
            s.DrawText(std::to_string(d), dayStyle, RectF(kLeft, y1 + d * rh, kLeft, rh));
            s.DrawText(std::to_string(d), dayStyle, RectF(W - 2 * m, y1 + d * rh, kLeft, rh));
        }
    }
    int GetOrientation() const override { return kLandscape; }
};

}  // namespace

// ---- Shared -------------------------------------------------------------------------------------------

std::string MonthName(int month) {
    // Months count from 1. A number outside the range gives the nearest month's name, so 0 reads
    // Paper.Month1 and 13 reads Paper.Month12.
    return Text("Paper.Month" + std::to_string(std::clamp(month, 1, 12)));
}

std::string WeekdayName(int day) {
    // Days count from 0, in the same order as the calendar columns, so day 0 heads the red column.
    return Text("Paper.Day" + std::to_string(std::clamp(day, 0, 6)));
}

std::string WeekPlannerSideLabel(int index) {
    // The index counts from 0 but the keys from 1: index 0 reads Paper.Side1 and index 11 reads
    // Paper.Side12.
    return Text("Paper.Side" + std::to_string(std::clamp(index, 0, 11) + 1));
}

std::string WeekPlannerSideHeading() {
    return Text("Paper.SideHeading");
}

// Returns the cells in day order and leaves out blank positions. With five rows, days that would
// need a sixth are put into the last row's cells as secondDay, so such a month has fewer cells
// than days.
std::vector<MonthCell> LayOutMonth(int year, int month, bool sixRows) {
    const int first = GetDayOfWeek(year, month, 1);
    const int days = GetDaysInMonth(year, month);
    const int rows = sixRows ? 6 : 5;
    // Days beyond the 35 places of five rows. A month of 31 days starting in column 6 gives 31 + 6
    // - 35 = 2; most months give 0. Six rows have 42 places, enough for the largest case of 37.
    const int overflow = sixRows ? 0 : std::max(0, days + first - 35);
    std::vector<MonthCell> cells;
    int day = 1;
    for (int row = 0; row < rows && day <= days; ++row) {
        // The first row begins at the weekday of the 1st and later rows at column 0. Both loops
        // also stop after the last day, so a short month may leave rows unused.
        for (int column = row == 0 ? first : 0; column < 7 && day <= days; ++column) {
            MonthCell cell{row, column, day, 0};
            // The extra days fall in the first columns of the missing row, directly below these
            // cells, hence the 7. In the example of 31 days from column 6, the cells of 23 and 24
            // also carry 30 and 31.
            if (row == rows - 1 && column < overflow) {
                cell.secondDay = day + 7;
            }
            cells.push_back(cell);
            ++day;
        }
    }
    return cells;
}

// x and y are the top left corner of the month and scale turns design lengths into page
// millimetres. y then serves as a cursor that moves down past the title and the weekday names to
// the first week row.
void DrawMonth(IPaperSurface& s, int year, int month, float x, float y, float scale, bool sixRows,
               bool withYear) {
    constexpr float kTitleEm = 4.5f, kHeaderEm = 2.5f, kTitleGap = 2, kPenWidth = 0.3f;
    constexpr float kSharedUp = 1.8f, kSharedDown = 1.8f, kSharedRight = 2.5f;
    const float width = kMonthWidth * scale;
    // Once the year is drawn right-aligned, the cells stay right-aligned too.
    const Align cellAlign = withYear ? Align::StringAlignmentFar : Align::StringAlignmentCenter;

    const TextStyle title =
        Style(kTitleEm * scale, Align::StringAlignmentNear, Align::StringAlignmentCenter, kBlack);
    const std::string name = MonthName(month);
    const std::string number = FormatString("%02d", month);
    // The widths are measured in the style used for drawing, so that name, gap and number can be
    // centred as one group although they are drawn separately.
    const float nameWidth = s.MeasureText(name, title);
    const float numberWidth = s.MeasureText(number, title);
    const float gap = kTitleGap * scale;
    const float xt = x + (width - nameWidth - numberWidth - gap) / 2;
    const float titleHeight = kMonthTitleHeight * scale;
    // Both boxes are one gap wider than the measured text, which leaves slack for rounding; the
    // name's box ends where the number begins.
    s.DrawText(name, title, RectF(xt, y, nameWidth + gap, titleHeight));
    s.DrawText(number, title, RectF(xt + nameWidth + gap, y, numberWidth + gap, titleHeight));
    // The year shares the title's line and style at the right edge, and does not shift the centred
    // name and number.
    if (withYear) {
        TextStyle yearStyle = title;
        yearStyle.horizontal = Align::StringAlignmentFar;
        s.DrawText(std::to_string(year), yearStyle, RectF(x, y, width, titleHeight));
    }
    y += titleHeight;

    const float column = kMonthColumnWidth * scale;
    for (int j = 0; j < 7; ++j)
        s.DrawText(WeekdayName(j),
                   Style(kHeaderEm * scale, cellAlign, Align::StringAlignmentCenter, j == 0 ? kRed : kBlack),
                   RectF(x + j * column, y, column, kMonthHeaderHeight * scale));
    y += kMonthHeaderHeight * scale;
    // The pen width is not multiplied by scale, so the rule under the weekdays is equally thick in
    // the small months of a year and in a full-page month.
    auto pen = SolidPen(kBlack, kPenWidth);
    s.DrawLine(pen.get(), x, y, x + width, y);

    const float row = kMonthRowHeight * scale;
    for (const MonthCell& cell : LayOutMonth(year, month, sixRows)) {
        // Column 0 is red here and in the weekday heading above; the two tests have to agree.
        const ARGB colour = cell.column == 0 ? kRed : kBlack;
        const float cx = x + cell.column * column, cy = y + cell.row * row;
        // Zero means the cell holds one day. Otherwise both numbers use the smaller text and are
        // moved apart, the first up by 1.8 and the second down by 1.8 and right by 2.5, so they do
        // not overprint.
        if (cell.secondDay) {
            const TextStyle shared =
                Style(kMonthSharedEm * scale, cellAlign, Align::StringAlignmentCenter, colour);
            s.DrawText(std::to_string(cell.day), shared, RectF(cx, cy - kSharedUp * scale, column, row));
            s.DrawText(std::to_string(cell.secondDay), shared,
                       RectF(cx + kSharedRight * scale, cy + kSharedDown * scale, column, row));
        } else {
            s.DrawText(std::to_string(cell.day),
                       Style(kMonthDayEm * scale, cellAlign, Align::StringAlignmentCenter, colour),
                       RectF(cx, cy, column, row));
        }
    }
}

// The renderer reads the model whenever it draws, so the model must still exist at that time. A
// new kind needs a case here as well as its class.
std::unique_ptr<IPaperRenderer> CreateRenderer(int kind, const IPaperModel* model) {
    switch (kind) {
        case kRuled:
            return std::make_unique<CRuledPaper>(model);
        case kGrid:
            return std::make_unique<CGridPaper>(model);
        case kHourPlanner:
            return std::make_unique<CHourPlanner>(model);
        case kMonthColumns:
            return std::make_unique<CMonthColumnsPlanner>(model);
        case kMonthCalendar:
            return std::make_unique<CMonthCalendar>(model);
        case kWeekdayRows:
            return std::make_unique<CWeekdayRows>(model);
        case kMonthTracker:
            return std::make_unique<CMonthTracker>(model);
        case kWeekPlanner:
            return std::make_unique<CWeekPlanner>(model);
        case kWeekTable:
            return std::make_unique<CWeekTable>(model);
        case kWeekdayLists:
            return std::make_unique<CWeekdayLists>(model);
        case kDots:
            return std::make_unique<CDotPaper>(model);
        case kBoxes:
            return std::make_unique<CBoxPaper>(model);
        case kMusic:
            return std::make_unique<CMusicPaper>(model);
        case kYearCalendar:
            return std::make_unique<CYearCalendar>(model);
        case kYearPlanner:
            return std::make_unique<CYearPlanner>(model);
        default:
            // An unknown kind gives no renderer, so callers have to test the result before using
            // it.
            return nullptr;
    }
}

}  // namespace paper
