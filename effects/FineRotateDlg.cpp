// CFineRotateDlg: the template, the angle and slider mapping, the typed angle's delay and the preview.
#include "effects/FineRotateDlg.h"

#include <algorithm>
#include <cmath>

#include "common/Numbers.h"
#include "common/Text.h"
#include "common/TranslationTable.h"
#include "common/WindowText.h"
#include "controls/TextureBrushes.h"
#include "imageview/ImageView.h"
#include "platform/window/MessageMap.h"

namespace {

using D = CFineRotateDlg;

// The page is shown inside the rotation dialog, which sizes itself to it.
const DialogTemplate kTemplate{
    .id = CFineRotateDlg::IDD,
    .style = WS_CHILD | DS_CONTROL | WS_CLIPCHILDREN,
    .caption = "",
    .cx = 300,
    .cy = 150,
    .fontFace = "MS Shell Dlg",
    .pointSize = 8,
    .controls =
        {
            {"STATIC", IDC_STATIC, "", 6, 6, 182, 138, SS_ETCHEDFRAME},
            {CPictureCtrl::kClassName, D::kPictureId, "", 7, 7, 180, 136, 0},
            {"STATIC", D::kLabelId, "", 195, 7, 98, 20, SS_LEFT},
            {"msctls_trackbar32", D::kSliderId, "", 193, 29, 102, 16, WS_TABSTOP | TBS_HORZ | TBS_BOTTOM},
            {"EDIT", D::kAngleEditId, "", 195, 49, 44, 12, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL},
        },
};

std::string Text(const char* key) {
    return CTranslationTable::GetInstance(true)->GetText(key);
}

}  // namespace

// scaledCopy is the unturned master from which rotatedImage is remade for each new angle. The
// angle member is what counts: a slider move sets it and rewrites the edit box, while a typed
// angle sets it after the typing delay and moves the slider.
CFineRotateDlg::CFineRotateDlg(CImageView* view, CWnd* parent) : CDialog(kTemplate, parent), view(view) {
    // The template names a control of this window class, and Windows cannot create a dialog whose
    // control class is not registered, so this has to happen before the page is created.
    CPictureCtrl::RegisterWindowClass();
    // The copy is reduced to the picture box when the page is made; until then a copy of at most
    // kCopyLimit a side stands in, so a large photo is not held whole by each page.
    if (view && view->HasImage())
        view->GetImage().MakeThumbnail(kCopyLimit, kCopyLimit, scaledCopy);
}

float CFineRotateDlg::ClampAngle(double value) {
    // NaN compares false with both bounds, so std::clamp would let it through. Here minus infinity
    // gives -15, while plus infinity and NaN both give 15.
    if (!std::isfinite(value))
        return value < 0 ? kMinAngle : kMaxAngle;
    return static_cast<float>(std::clamp(value, double(kMinAngle), double(kMaxAngle)));
}

// An angle of 7.25 is position 145 and 15 is 300. A finer typed angle such as 7.26 gives 145.2 and
// has no position of its own, so the slider only approximates it while angle keeps the typed
// value.
int CFineRotateDlg::SliderFromAngle(float value) {
    return static_cast<int>(
        std::clamp<std::int64_t>(Round(double(value) * kStepsPerDegree), kSliderMin, kSliderMax));
}

float CFineRotateDlg::AngleFromSlider(int position) {
    // Dividing as double keeps the fraction: position 145 gives 7.25, where integer division would
    // give 7.
    return ClampAngle(double(position) / kStepsPerDegree);
}

CSize CFineRotateDlg::ReducedSize(int boxWidth, int boxHeight, int width, int height) {
    // Empty sizes and pictures that already fit come back unchanged, which also keeps zero out of
    // the divisions below.
    if (width <= 0 || height <= 0 || boxWidth <= 0 || boxHeight <= 0 ||
        (boxWidth >= width && boxHeight >= height))
        return CSize(width, height);
    // The smaller ratio makes both sides fit: an 800 x 400 picture in a 200 x 200 box gets the
    // scale 0.25 and becomes 200 x 100. An 800 x 1 strip would get a height of 0.25, which is
    // raised to 1.
    const float scale = std::min(float(boxWidth) / float(width), float(boxHeight) / float(height));
    // A very elongated picture would truncate to nothing.
    return CSize(std::max(1, static_cast<int>(float(width) * scale)),
                 std::max(1, static_cast<int>(float(height) * scale)));
}

void CFineRotateDlg::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, kAngleEditId, angleEdit);
    DDX_Control(dx, kLabelId, label);
    DDX_Control(dx, kSliderId, angleSlider);
    DDX_Control(dx, kPictureId, picture);
}

const MessageMap* CFineRotateDlg::GetMessageMap() const {
    static const MessageMap map(CDialog::GetMessageMap(),
                                {
                                    on::EnChange(kAngleEditId, &CFineRotateDlg::OnAngleEdited),
                                });
    return &map;
}

BOOL CFineRotateDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    typingDelay.Forget();
    angleSlider.SetRange(kSliderMin, kSliderMax, TRUE);
    angleSlider.SetPos(SliderFromAngle(angle));
    ShowAngle();
    if (CTextureBrushes* textures = CTextureBrushes::GetInstance(true))
        picture.SetBackgroundBrush(textures->GetBrush(0));

    // The template gives the picture box in dialog units, so its size in pixels can only be asked
    // of the created control. That is why the final reduction waits until here.
    RECT box{};
    picture.GetClientRect(&box);
    if (scaledCopy.IsValid()) {
        const CSize size = ReducedSize(box.right, box.bottom, scaledCopy.GetWidth(), scaledCopy.GetHeight());
        if (size.cx != scaledCopy.GetWidth() || size.cy != scaledCopy.GetHeight())
            scaledCopy.ResizeToFit(size.cx, size.cy, 0, 2, 0);
    }
    // renderedAngle starts at 0, so with an angle of 0 RenderPreview turns nothing and shows this
    // plain copy.
    rotatedImage.CopyFrom(scaledCopy);

    SetWindowTextStr(&label, Text("Editor.Rotation.FineAngle") + " " +
                                 FormatString(Text("Editor.Rotation.Range"), int(kMinAngle), int(kMaxAngle)));
    RenderPreview();
    return TRUE;
}

void CFineRotateDlg::ShowAngle() {
    SetWindowTextStr(&angleEdit, FormatString("%.2f", double(angle)));
}

void CFineRotateDlg::RenderPreview() {
    RECT box{};
    if (picture.GetSafeHwnd())
        picture.GetClientRect(&box);
    if (box.right <= 0 || box.bottom <= 0 || scaledCopy.GetWidth() <= 0 || scaledCopy.GetHeight() <= 0)
        return;
    // Each turn starts again from scaledCopy, so the losses of repeated rotation do not add up.
    // With an unchanged angle the existing rotatedImage is simply shown again.
    if (renderedAngle != angle) {
        renderedAngle = angle;
        rotatedImage.CopyFrom(scaledCopy);
        rotatedImage.RotateByAngle(angle, 0);
        ++renderCount;
    }
    picture.SetImage(rotatedImage);
}

void CFineRotateDlg::OnHScroll(UINT code, UINT pos, CScrollBar* bar) {
    if (reinterpret_cast<CWnd*>(bar) != &angleSlider) {
        CDialog::OnHScroll(code, pos, bar);
        return;
    }
    // While the thumb is dragged only a focused slider counts; the release and the keys always do.
    if (code == TB_THUMBTRACK && !HasFocus(&angleSlider))
        return;
    // The position is asked of the slider because the pos argument carries it only for the thumb
    // codes, not for keys or the end of a movement.
    angle = AngleFromSlider(angleSlider.GetPos());
    ShowAngle();
    RenderPreview();
}

float CFineRotateDlg::TypedAngle() {
    return ClampAngle(GetWindowDouble(&angleEdit));
}

void CFineRotateDlg::OnAngleEdited() {
    // ShowAngle's write to the edit box also raises this notification. The focus test drops it
    // while the slider is in use, so a slider move is not read back as typing.
    if (!HasFocus(&angleEdit))
        return;
    if (TypedAngle() == angle)
        return;
    typingDelay.Restart();
}

void CFineRotateDlg::OnTimer(UINT_PTR id) {
    if (id != kTypingTimer) {
        CDialog::OnTimer(id);
        return;
    }
    ApplyPendingAngle();
}

void CFineRotateDlg::OnDestroy() {
    // A typed angle still waiting when the page closes without OK is dropped; OK applies it first.
    typingDelay.Forget();
    CDialog::OnDestroy();
}

void CFineRotateDlg::ApplyPendingAngle() {
    if (!typingDelay.IsPending() || !angleEdit.GetSafeHwnd())
        return;
    typingDelay.Take();
    const float typed = TypedAngle();
    if (typed != angle) {
        angle = typed;
        // Only the slider is brought into line. The edit box is left alone, so the text does not
        // change under the user's hands while typing.
        angleSlider.SetPos(SliderFromAngle(angle));
        angleSlider.Invalidate();
        RenderPreview();
    }
}

bool CFineRotateDlg::HasEffect() {
    return GetAngle() != 0;
}

// A typed angle counts only if this is called while the page's window exists: OnDestroy forgets
// the wait, and ApplyPendingAngle does nothing without the edit box.
float CFineRotateDlg::GetAngle() {
    ApplyPendingAngle();
    return angle;
}
