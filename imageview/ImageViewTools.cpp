// CImageView: the selection frame, the crop tool, the tool modes and the tool values.
#include <algorithm>

#include "imageview/ImageView.h"
#include "imageview/ViewDrawing.h"

// Carries out the tool and selection commands by changing the view's mode fields, the `tools`
// state (frame, crop limits, brush) and `toolValues`. Mode changes go through EnterMode, which
// first cancels the running tool action and ends a colour pick, so a caller sets the new mode's
// details before calling it. Commands that change pixels work on a copy and hand it to
// CommitPicture, then repaint and report the change. Most numeric setters clamp their input, and
// the ToolUses queries work out from the mode, and for mode 8 from its options, which values
// matter.
void CImageView::EnterMode(int newMode) {
    tools.Cancel(*this);
    tools.EndPointPick();
    mode = newMode;
    SetPointerCursor(newMode == 0 ? Qt::OpenHandCursor : newMode == 5 ? Qt::ArrowCursor : Qt::CrossCursor);
    RepaintOverlay();
    ReportChange();
}

// ---- Pointer and selection frame

bool CImageView::GetSelectionSize(CSize& out) const {
    // A frame takes precedence over a selected object. Frame sides are cut to whole pixels while
    // object sides are rounded, so 10.6 gives 10 for a frame and 11 for an object.
    if (tools.HasFrame()) {
        out = CSize(int(tools.Frame().width()), int(tools.Frame().height()));
        return true;
    }
    if (const CViewObject* object = objects.SelectedObject()) {
        out = CSize(int(std::lround(object->rect.width())), int(std::lround(object->rect.height())));
        return true;
    }
    // With neither a frame nor an object, `out` keeps the caller's value.
    return false;
}

bool CImageView::HasSelectionFrame() const {
    return tools.HasFrame();
}

bool CImageView::GetCropRect(CRect& out) const {
    if (!tools.HasFrame()) {
        return false;
    }
    const QRectF& f = tools.Frame();
    // Each edge is cut on its own: a frame from 10.6 to 20.4 gives 10 to 20, a width of 10, while
    // GetSelectionSize cuts the width 9.8 to 9.
    out = CRect(int(f.left()), int(f.top()), int(f.right()), int(f.bottom()));
    return true;
}

void CImageView::Crop() {
    CRect rect;
    if (!GetCropRect(rect) || !Picture().IsValid()) {
        return;
    }
    // Cropping a copy means that a refused crop returns with the picture, objects and frame
    // unchanged.
    CImageBuffer cropped(Picture());
    if (!cropped.Crop(rect)) {
        return;
    }
    // The step keeps the objects as they were; they move with the picture's new origin afterwards.
    CommitPicture(std::move(cropped));
    // The old corner of the crop becomes the new origin: a crop at left 100, top 40 shifts the
    // objects by (-100, -40).
    Objects().Offset(-rect.left, -rect.top);
    // The frame was in the old picture's coordinates, so it is dropped once the offset has been
    // taken from `rect`.
    tools.ClearFrame(*this);
    RepaintPicture();
    ReportChange();
}

void CImageView::SelectionCommand2() {
    if (Picture().IsValid()) {
        tools.SetFrame(*this, QRectF(0, 0, Picture().GetWidth(), Picture().GetHeight()));
    }
}

void CImageView::ClearSelection(bool all) {
    tools.Cancel(*this);
    tools.ClearFrame(*this);
    // Without `all`, a selected object stays selected and only the frame goes. An index of -1
    // means no selection.
    if (all && objects.Selected() >= 0) {
        objects.Select(-1);
        RepaintOverlay();
        ReportStatus();
    }
}

void CImageView::ObjectSelectCommand() {
    EnterMode(5);
    // An existing selection is kept. Otherwise the last object is taken, index 2 of three.
    if (objects.Selected() < 0 && objects.Count() > 0) {
        objects.Select(objects.Count() - 1);
        RepaintOverlay();
        ReportStatus();
        ReportChange();
    }
}

void CImageView::SetCropColor(COLORREF colour) {
    // The mask keeps the three colour bytes of the COLORREF and clears the top one.
    toolValues.cropColor = colour & 0xFFFFFF;
    RepaintOverlay();
}

void CImageView::SetCropPresetFlag(bool on) {
    tools.crop.presetFlag = on;
    // The mode is entered only when it is not current, because EnterMode would cancel the action
    // under way. Turning the flag off leaves the mode alone.
    if (on && mode != 4) {
        EnterMode(4);
    }
    tools.ApplyCrop(*this);
}

void CImageView::SetCropSize(int width, int height, bool pixelMode, int value3, int value4) {
    // All limits are stored, negatives as 0, before the single ApplyCrop call, so the frame is not
    // fitted to a half-updated set.
    CropConstraint& crop = tools.crop;
    crop.width = std::max(0, width);
    crop.height = std::max(0, height);
    crop.pixelMode = pixelMode;
    crop.left = std::max(0, value3);
    crop.top = std::max(0, value4);
    tools.ApplyCrop(*this);
}

void CImageView::SetCropOption(bool on) {
    tools.crop.shadeOutside = on;
    RepaintOverlay();
}

// ---- Tools

void CImageView::SetDrawTool0() {
    EnterMode(0);
}

void CImageView::SetDrawTool1(int n) {
    EnterMode(1);
}

void CImageView::SetDrawTool2(int kind) {
    // A kind outside 0 to 3 keeps the previous brush, yet mode 2 is still entered.
    if (kind >= 0 && kind <= 3) {
        tools.brushKind = kind;
    }
    EnterMode(2);
}

void CImageView::SetDrawTool3(int n) {
    EnterMode(3);
}

void CImageView::SetDrawTool4(int n) {
    // Clearing both values keeps an earlier SetShapeTool choice from carrying over into mode 11.
    modeKind = 0;
    modeVariant = 0;
    EnterMode(11);
}

void CImageView::SetShapeTool(int number, int n) {
    // The shape menu's numbers: (kind, variant) of mode 11.
    static constexpr int kShapes[15][2] = {{1, 0}, {2, 0}, {3, 0}, {3, 2}, {4, 0},  {4, 2},  {5, 0}, {5, 2},
                                           {6, 0}, {7, 0}, {8, 0}, {9, 0}, {10, 0}, {11, 0}, {12, 0}};
    if (number < 1 || number > 15) {
        return;
    }
    // Menu numbers start at 1, the table at 0: number 4 reads entry 3, which is kind 3, variant 2.
    modeKind = kShapes[number - 1][0];
    modeVariant = kShapes[number - 1][1];
    // Any other `n`, such as -1, keeps the current draw style.
    if (n >= 0 && n <= 2) {
        drawStyle = n;
    }
    EnterMode(11);
}

void CImageView::EndDrawTool() {
    EnterMode(5);
}

void CImageView::DrawCommandA() {
    EnterMode(10);
}

void CImageView::DrawCommandB() {
    // Back to the picture as it was opened, when it still has that size (a crop or a turn changed the frame
    // of reference, and then nothing happens).
    const CImageBuffer& opened = OpenedPicture();
    const CImageBuffer& picture = Picture();
    // The size tests must come before std::equal, which reads as many bytes from the current
    // picture as the opened one has. Identical pixels also return, so nothing is committed when
    // nothing would change.
    if (!opened.IsValid() || !picture.IsValid() || opened.GetWidth() != picture.GetWidth() ||
        opened.GetHeight() != picture.GetHeight() ||
        std::equal(opened.GetBits(), opened.GetBits() + opened.GetByteCount(), picture.GetBits())) {
        return;
    }
    tools.Cancel(*this);
    // A copy is committed so that the opened picture remains available for another return.
    CommitPicture(CImageBuffer(opened));
    RepaintPicture();
    ReportChange();
}

void CImageView::DrawCommandC() {
    CImageBuffer picture(Picture());
    tools.Cancel(*this);
    // When AutoContrast gives false, the copy is discarded and nothing is committed or repainted.
    if (AutoContrast(picture)) {
        CommitPicture(std::move(picture));
        RepaintPicture();
        ReportChange();
    }
}

void CImageView::SetDrawStyle(int style) {
    drawStyle = std::clamp(style, 0, 2);
    RepaintOverlay();
}

int CImageView::GetDrawTool2Kind() const {
    return tools.brushKind;
}

void CImageView::SetCountMode(int kind) {
    mode8Kind = std::clamp(kind, 0, 4);
    EnterMode(8);
}

void CImageView::SetCountValue(bool variant) {
    mode8Flag = variant;
}

void CImageView::SetCornerCount(int count) {
    // The view's own field and the tool value must stay equal, so both take the clamped count: 20
    // becomes 12 in each.
    cornerCount = toolValues.cornerCount = std::clamp(count, 3, 12);
}

void CImageView::SetDrawColor(std::uint32_t argb) {
    // All 32 bits are kept here, including the top byte that the COLORREF setters clear.
    toolValues.drawColor = argb;
}

void CImageView::SetObjectColor(COLORREF colour) {
    toolValues.objectColor = colour & 0xFFFFFF;
}

void CImageView::SetObjectSecondColor(COLORREF colour) {
    toolValues.objectSecondColor = colour & 0xFFFFFF;
}

void CImageView::SetSecondColorOn(bool on) {
    toolValues.secondColorOn = on;
}

void CImageView::SetToolOpacity(int opacity) {
    // The floor is 64, so a request for 0 still gives 64.
    toolValues.opacity = std::clamp(opacity, 64, 255);
}

void CImageView::SetToolFlag(bool on) {
    toolValues.toolFlag = on;
}

void CImageView::SetToolValue1(int value) {
    toolValues.value1 = std::clamp(value, 1, 16);
}

void CImageView::SetToolValue2(int value) {
    toolValues.value2 = std::clamp(value, 0, 40);
}

void CImageView::SetLineStyle(int index) {
    lineStyle = toolValues.lineStyle = std::clamp(index, 0, kDashStyleCount - 1);
}

void CImageView::SetPatternStyle(int index) {
    patternStyle = toolValues.patternStyle = std::clamp(index, 0, kFillPatternCount - 1);
}

void CImageView::StartColorPick() {
    // The pending action is cancelled before the pick starts. The mode itself does not change, and
    // a later EnterMode ends the pick.
    tools.Cancel(*this);
    tools.StartPointPick();
    SetPointerCursor(Qt::CrossCursor);
}

bool CImageView::ToolUsesColor() const {
    return mode == 1 || mode == 2 || mode == 8 || mode == 10 || mode == 11;
}

bool CImageView::ToolUsesLineOptions() const {
    return mode == 1 || mode == 2 || mode == 8 || mode == 11;
}

bool CImageView::ToolUsesSecondColor() const {
    return mode == 8 && toolValues.secondColorOn;
}

bool CImageView::ToolUsesPattern() const {
    return mode == 8 && mode8Flag;
}

bool CImageView::ToolUsesSecondValue() const {
    // In mode 8 the second value counts for kind 1 alone; modes 2 and 10 use it whatever the kind.
    return (mode == 8 && mode8Kind == 1) || mode == 2 || mode == 10;
}

bool CImageView::CanUseModeZeroWithoutImage() const {
    return false;
}

bool CImageView::CanUseFrameCommand() const {
    return false;
}
