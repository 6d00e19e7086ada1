// CEditorPage: the tool values remembered in the settings (colours, line width, softness, opacity, line
// style, pattern, the second-colour switch, the shape variant and the corner count), how they reach the
// controls and the view at start, the handlers that carry a changed value into both, and the count menus.
#include "editor/EditorPage.h"
#include "editor/EditorText.h"

#include <algorithm>

#include "common/AppSettings.h"
#include "common/Numbers.h"
#include "common/Text.h"
#include "common/WindowText.h"
#include "controls/PopupMenuBuilder.h"
#include "imageview/ViewDrawing.h"

#include <QPainter>

namespace {

// The ranges of the values; a stored value outside them (another dialog shares MarginLineWidth with a
// wider range, and the file may be edited by hand) is brought inside before use, the setting itself kept.
constexpr int kValue1Min = 1, kValue1Max = 16;
constexpr int kValue2Min = 0, kValue2Max = 40;
constexpr int kOpacityMin = 64, kOpacityMax = 255;
// The menu in ChooseCornerCount uses these counts as item ids and returns 0 for no count, so the
// minimum has to stay above 0.
constexpr int kCornersMin = 3, kCornersMax = 12;

// The samples of the line-style and pattern lists, with the style's name beside them (the closed list
// shows the name).
constexpr int kSampleWidth = 40;
constexpr int kSampleHeight = 14;

// One picture item per style, drawn by `draw` on a white sample in the view's own styles.
template <typename Draw>
void FillSamples(CImageCombo& list, int count, const char* keyPrefix, Draw draw) {
    list.Init(true);
    list.SetItemSize(kSampleWidth, kSampleHeight);
    // The position in the list is the style number: the selection handlers pass GetCurSel straight
    // to the view. Stopping at a failed sample keeps the items before it in step, where skipping
    // one would shift the rest.
    for (int index = 0; index < count; ++index) {
        CImageBuffer sample;
        if (!sample.Create(kSampleWidth, kSampleHeight))
            return;
        QImage target = sample.WrapAsQImage();
        target.fill(Qt::white);
        {
            // The block ends the painter before the sample goes to the list, so that the drawing
            // is finished by then.
            QPainter painter(&target);
            draw(painter, QRect(2, 2, kSampleWidth - 4, kSampleHeight - 4), index);
        }
        list.AddItem(Text((keyPrefix + std::to_string(index)).c_str()), sample);
    }
}

}  // namespace

// Values go from the settings to the controls and then to the view, largely by reading the
// controls back, so both start alike. The lists are filled before their selection is set, since an
// empty list has nothing to select.
void CEditorPage::LoadToolValues() {
    CAppSettings* settings = CAppSettings::GetInstance(true);
    FillSamples(lineStyleList, kDashStyleCount, "Editor.LineStyle.",
                [](QPainter& painter, const QRect& area, int index) {
                    // A flat cap ends each dash at its length; the pen's default square cap would
                    // lengthen it and narrow the gaps.
                    painter.setPen(QPen(Qt::black, 2, DashStyle(index), Qt::FlatCap));
                    const int y = area.center().y();
                    painter.drawLine(area.left(), y, area.right(), y);
                });
    view.SetLineStyle(settings->EditorToolChoice1);
    // The view's value is read back, so the list shows the style the view holds, not the raw
    // setting.
    lineStyleList.SetCurSel(view.lineStyle);
    FillSamples(patternList, kFillPatternCount, "Editor.Pattern.",
                [](QPainter& painter, const QRect& area, int index) {
                    painter.fillRect(area, QBrush(Qt::black, FillPattern(index)));
                    painter.setPen(QColor(128, 128, 128));
                    // drawRect with a thin pen reaches one pixel further right and down than the
                    // filled area; the 36 by 10 area is cut to 35 by 9 so that the frame lies on
                    // its edge.
                    painter.drawRect(area.adjusted(0, 0, -1, -1));
                });
    view.SetPatternStyle(settings->EditorToolChoice2);
    patternList.SetCurSel(view.patternStyle);

    FillCropSizeList();

    const int value1 = std::clamp(settings->EditorToolSize, kValue1Min, kValue1Max);
    // A stored 75 reaches the box and the view as 40, while the setting stays 75 until the user
    // types in the box.
    const int value2 = std::clamp(settings->MarginLineWidth, kValue2Min, kValue2Max);
    const int opacity = std::clamp(settings->EditorToolLevel, kOpacityMin, kOpacityMax);
    const int corners = std::clamp(settings->EditorToolCount, kCornersMin, kCornersMax);

    cropColorButton.SetColor(settings->EditorToolColor1);
    objectColorButton.SetColor(settings->EditorToolColor3);
    secondColorOnCheck.SetCheck(settings->EditorToolFlag2 ? BST_CHECKED : BST_UNCHECKED);
    secondColorButton.SetColor(settings->EditorToolColor4);
    // The range comes before the position: a trackbar cuts a position to its range, and the usual
    // 0 to 100 would turn 200 into 100.
    opacitySlider.SetRange(kOpacityMin, kOpacityMax, FALSE);
    opacitySlider.SetPos(opacity);
    SetWindowInt(&value1Edit, value1);
    value1Spin.SetRange32(kValue1Min, kValue1Max);
    value1Spin.SetPos32(value1);
    SetWindowInt(&value2Edit, value2);
    value2Spin.SetRange32(kValue2Min, kValue2Max);
    value2Spin.SetPos32(value2);

    view.SetCropColor(cropColorButton.GetColor());
    view.SetObjectColor(objectColorButton.GetColor());
    view.SetCountValue(settings->EditorToolFlag1);
    view.SetSecondColorOn(secondColorOnCheck.GetCheck() == BST_CHECKED);
    view.SetObjectSecondColor(secondColorButton.GetColor());
    view.SetToolOpacity(opacitySlider.GetPos());
    view.SetToolFlag(true);
    view.SetToolValue1(value1);
    view.SetToolValue2(value2);
    // The corner count has no control to set here; the count menus mark the current one by reading
    // the view's cornerCount.
    view.SetCornerCount(corners);
    drawColorButton.SetColor(settings->EditorToolColor2);
    view.SetDrawColor(ColorRefToArgb(drawColorButton.GetColor(), 255));

    // Four steps, which OnFrameSizeTracking shows as 50 to 200; the start at 2 stands for 100. The
    // position is not taken from the settings.
    frameSizeSlider.SetRange(1, 4);
    frameSizeSlider.SetPos(2);
}

// ---- Option controls ----------------------------------------------------------------------------------

void CEditorPage::OnOpacityChanged() {
    const int position = opacitySlider.GetPos();
    view.SetToolOpacity(position);
    CAppSettings::GetInstance(true)->EditorToolLevel = position;
}

void CEditorPage::OnFrameSizeTracking() {
    SetWindowInt(&frameSizeText, frameSizeSlider.GetPos() * 50);
}

LRESULT CEditorPage::OnToolColorChanged(WPARAM id, LPARAM) {
    CAppSettings* settings = CAppSettings::GetInstance(true);
    switch (static_cast<int>(id)) {
        case kObjectColorId:
            view.SetObjectColor(objectColorButton.GetColor());
            settings->EditorToolColor3 = objectColorButton.GetColor();
            break;
        case kSecondColorId:
            view.SetObjectSecondColor(secondColorButton.GetColor());
            settings->EditorToolColor4 = secondColorButton.GetColor();
            break;
        case kCropColorId:
            view.SetCropColor(cropColorButton.GetColor());
            settings->EditorToolColor1 = cropColorButton.GetColor();
            break;
        case kDrawColorId:
            // The view takes the draw colour with an alpha byte, which a COLORREF lacks, so it is
            // made fully opaque. The setting keeps the plain COLORREF.
            view.SetDrawColor(ColorRefToArgb(drawColorButton.GetColor(), 255));
            settings->EditorToolColor2 = drawColorButton.GetColor();
            break;
        default:
            break;
    }
    return 1;
}

void CEditorPage::OnToolValue1Changed() {
    // Without the focus the text was set by the program, as in LoadToolValues; taking it over
    // would write the clamped value into the setting.
    if (!HasFocus(&value1Edit))
        return;
    // Typing 99 gives the view and the setting 16; the text in the box is not rewritten here.
    const int value = std::clamp(GetWindowInt(&value1Edit), kValue1Min, kValue1Max);
    view.SetToolValue1(value);
    CAppSettings::GetInstance(true)->EditorToolSize = value;
}

void CEditorPage::OnToolValue2Changed() {
    if (!HasFocus(&value2Edit))
        return;
    const int value = std::clamp(GetWindowInt(&value2Edit), kValue2Min, kValue2Max);
    view.SetToolValue2(value);
    CAppSettings::GetInstance(true)->MarginLineWidth = value;
}

void CEditorPage::OnSecondColorOnClicked() {
    const bool checked = secondColorOnCheck.GetCheck() == BST_CHECKED;
    view.SetSecondColorOn(checked);
    CAppSettings::GetInstance(true)->EditorToolFlag2 = checked;
    EndCommand();
}

void CEditorPage::OnLineStyleSelected() {
    const int index = lineStyleList.GetCurSel();
    // A list without a selection gives -1, which must reach neither the view nor the setting.
    if (index >= 0) {
        view.SetLineStyle(index);
        CAppSettings::GetInstance(true)->EditorToolChoice1 = index;
    }
    EndCommand();
}

void CEditorPage::OnPatternSelected() {
    const int index = patternList.GetCurSel();
    if (index >= 0) {
        view.SetPatternStyle(index);
        CAppSettings::GetInstance(true)->EditorToolChoice2 = index;
    }
    EndCommand();
}

// ---- Count shapes ---------------------------------------------------------------------------------------

void CEditorPage::OnCountModeA(bool variant) {
    view.SetCountMode(0);
    view.SetCountValue(variant);
    // The variant is stored in one setting for the five shapes, so whichever was chosen last
    // decides what LoadToolValues restores.
    CAppSettings::GetInstance(true)->EditorToolFlag1 = variant;
    EndCommand();
}

void CEditorPage::OnCountModeB(bool variant) {
    view.SetCountMode(1);
    view.SetCountValue(variant);
    CAppSettings::GetInstance(true)->EditorToolFlag1 = variant;
    EndCommand();
}

void CEditorPage::OnCountModeC(bool variant) {
    view.SetCountMode(2);
    view.SetCountValue(variant);
    CAppSettings::GetInstance(true)->EditorToolFlag1 = variant;
    EndCommand();
}

// A menu closed without a choice returns the current count if it is in range, so the caller still
// switches to its shape with, say, the 5 corners it had. 0 comes back when the current count is
// outside 3 to 12.
int CEditorPage::ChooseCornerCount(int kind, CWnd* anchor) {
    const int current = view.cornerCount;
    CPopupMenuBuilder menu;
    const std::string format = Text(kind == 3 ? "Editor.Count.Corners" : "Editor.Count.Points");
    for (int id = kCornersMin; id <= kCornersMax; ++id)
        menu.AddItem(id, FormatString(format, id), true, id == current);
    const int chosen = menu.TrackBeside(anchor, this, true);
    if (chosen >= kCornersMin && chosen <= kCornersMax)
        return chosen;
    return current >= kCornersMin && current <= kCornersMax ? current : 0;
}

void CEditorPage::OnCountMenuA(bool variant, CWnd* anchor) {
    // 0 leaves the shape, the count and the settings as they were; the command is still ended.
    if (const int count = ChooseCornerCount(3, anchor)) {
        CAppSettings* settings = CAppSettings::GetInstance(true);
        view.SetCornerCount(count);
        view.SetCountMode(3);
        settings->EditorToolCount = count;
        view.SetCountValue(variant);
        settings->EditorToolFlag1 = variant;
    }
    EndCommand();
}

void CEditorPage::OnCountMenuB(bool variant, CWnd* anchor) {
    // Shares the corner count with OnCountMenuA: after 7 is chosen there, this menu opens with 7
    // marked.
    if (const int count = ChooseCornerCount(4, anchor)) {
        CAppSettings* settings = CAppSettings::GetInstance(true);
        view.SetCornerCount(count);
        view.SetCountMode(4);
        settings->EditorToolCount = count;
        view.SetCountValue(variant);
        settings->EditorToolFlag1 = variant;
    }
    EndCommand();
}
