// The one-row members: their table and the shared InitControls and ApplyEffect.
#include "effects/OneRowFilterDlg.h"

#include <algorithm>
#include <cstdlib>

#include "common/Numbers.h"
#include "common/Text.h"
#include "common/WindowText.h"
#include "effects/EffectsText.h"
#include "imageview/ImageView.h"
#include "services/Trace.h"

namespace {

// Constant of filter 58's row: a slider position per unit of the amount.
constexpr float kPercentScale = 100.0f;

// A sixtieth of the shorter side, within the row's range: 3000 x 2000 gives min(50, 33) = 33, and
// 200 x 100 gives 1, raised to 4.
int Filter34Default(int w, int h) {
    return Clamp(std::min(w / 60, h / 60), 4, 60);
}
// One long side is enough to move up a step: 1600 x 900 gives 16, while exactly 1024 x 1024 still
// gives 8.
int Filter38Default(int w, int h) {
    if (w > 2048 || h > 2048)
        return 24;
    if (w > 1024 || h > 1024)
        return 16;
    return 8;
}
// The smallest result is 10, the row's fixed default. 1200 x 900 gives min(20, 15) = 15, and 4000
// x 3000 gives 50, cut to 24.
int Filter39Default(int w, int h) {
    return Clamp(std::max(std::min(w / 60, h / 60), 10), 4, 24);
}
// A ninetieth of the shorter side: 1800 x 1200 gives min(20, 13) = 13.
int Filter40Default(int w, int h) {
    return Clamp(std::min(w / 90, h / 90), 6, 24);
}

// The tone and level steps work on a copy, which is then combined with the untouched result. The
// chain stops at the first step that fails, so a failure before CombineWith leaves the result as
// it was. Slider values 1 to 8 become levels 2 to 9.
bool Apply47(CImageBuffer& result, int value) {
    CImageBuffer copy(result);
    return copy.ToneEffect103() && copy.ApplyLevel(value + 1) && result.CombineWith(copy, 14, 100);
}

// Each row sets exactly one of apply and start; ApplyEffect calls apply without a check when start
// is null, so a new row must keep to this. The size rules stay within their row's range. Rows 58
// and 63 share Filter58: the first passes 50 as 0.5, the second passes the plain number with
// another first argument.
const OneRowFilter kRows[] = {
    {32, 0, 255, 128, nullptr, [](CImageBuffer& r, int v) { return r.Filter32(v); }, nullptr, INT_MIN,
     nullptr},
    {33, 1, 60, 8, nullptr, [](CImageBuffer& r, int v) { return r.Filter33(v); }, nullptr, INT_MIN, nullptr},
    {34, 4, 60, 30, Filter34Default, nullptr,
     [](CJobRunner& j, CWnd* n, CImageBuffer* r, int v) { j.RunFilter34(n, r, v); }, INT_MIN, nullptr},
    {36, 2, 20, 2, nullptr, [](CImageBuffer& r, int v) { return r.Filter36(v); }, nullptr, INT_MIN, nullptr},
    {37, 1, 8, 3, nullptr, [](CImageBuffer& r, int v) { return r.Filter37(v); }, nullptr, INT_MIN, nullptr},
    {38, 1, 24, 8, Filter38Default, [](CImageBuffer& r, int v) { return r.Filter38(v); }, nullptr, INT_MIN,
     nullptr},
    {39, 4, 24, 10, Filter39Default, nullptr,
     [](CJobRunner& j, CWnd* n, CImageBuffer* r, int v) { j.RunFilter39(n, r, v, 2); }, INT_MIN, nullptr},
    {40, 1, 24, 6, Filter40Default, [](CImageBuffer& r, int v) { return r.Filter40(v); }, nullptr, 2,
     nullptr},
    {47, 1, 8, 2, nullptr, Apply47, nullptr, INT_MIN, nullptr},
    {49, 1, 10, 6, nullptr, nullptr,
     [](CJobRunner& j, CWnd* n, CImageBuffer* r, int v) { j.RunFilter49(n, r, v); }, INT_MIN, nullptr},
    {50, 1, 18, 8, nullptr, nullptr,
     [](CJobRunner& j, CWnd* n, CImageBuffer* r, int v) { j.RunFilter50(n, r, v); }, INT_MIN, nullptr},
    {57, 0, 12, 3, nullptr, [](CImageBuffer& r, int v) { return r.Filter57(v); }, nullptr, 0, nullptr},
    {58, 0, 100, 50, nullptr, [](CImageBuffer& r, int v) { return r.Filter58(0, 0, v / kPercentScale); },
     nullptr, INT_MIN, "Effects.PercentFormat"},
    {60, 0, 60, 7, nullptr, [](CImageBuffer& r, int v) { return r.Filter60(v); }, nullptr, INT_MIN, nullptr},
    {61, 1, 60, 15, nullptr, [](CImageBuffer& r, int v) { return r.Filter61(v); }, nullptr, INT_MIN, nullptr},
    {63, 0, 500, 200, nullptr, [](CImageBuffer& r, int v) { return r.Filter58(2, 0, static_cast<float>(v)); },
     nullptr, INT_MIN, nullptr},
};

}  // namespace

// The result refers to the static table, so a dialog can keep the reference for its whole life.
const OneRowFilter& OneRowFilterRow(int command) {
    for (const OneRowFilter& row : kRows)
        if (row.command == command)
            return row;
    // A reference cannot say "not found", so an unknown command is traced and ends the program.
    TraceText("effects: no one-row filter " + std::to_string(command));
    std::abort();
}

COneRowFilterDlg::COneRowFilterDlg(const OneRowFilter& row, CImageView* view, int left, int top, CWnd* parent)
    : CSliderFilterDlg(view, left, top, parent), row(row) {
    // Derived from the row, so the dialog's mode always agrees with the branch ApplyEffect takes.
    asynchronous = row.start != nullptr;
}

int COneRowFilterDlg::DefaultValue(const OneRowFilter& row, const CSize* size) {
    if (!size || !row.sizeDefault)
        return row.fixedDefault;
    return row.sizeDefault(size->cx, size->cy);
}

bool COneRowFilterDlg::HasEffect() {
    // Filter 40 starts from 2, so its lowest position, 1, counts as no effect. INT_MIN lets every
    // value through.
    return value1 >= row.effectFrom;
}

void COneRowFilterDlg::InitControls() {
    CSize size;
    // A view without a picture is treated like no view: DefaultValue gets null and returns the
    // fixed default.
    const bool sized = ownerView && ownerView->GetImageSize(size);
    value1 = DefaultValue(row, sized ? &size : nullptr);
    SetSlider(slider1, row.low, row.high, value1);
    SetCaptionKey(FilterKey(row.command, "Caption"));
    SetWindowTextStr(&label1, RangeLabel(FilterKey(row.command, "Label1"), row.low, row.high));
    // The preview comes last, when the value, the slider range and the texts are in place.
    UpdatePreview();
}

void COneRowFilterDlg::ApplyEffect() {
    // Each run starts from the source again, so moving the slider does not stack one filter on
    // another.
    resultImage.CopyFrom(sourceImage);
    // An asynchronous start returns while the worker is still changing resultImage, so the image
    // must be left alone until the job-done message reaches this dialog.
    if (row.start)
        row.start(jobRunner, this, &resultImage, value1);
    else
        row.apply(resultImage, value1);
}

std::string COneRowFilterDlg::FormatValue1() {
    if (!row.valueFormatKey)
        return CSliderFilterDlg::FormatValue1();
    return FormatString(EffectText(row.valueFormatKey), value1);
}
