// CImageView: the placement presets and the source size of picture objects.
#include <algorithm>
#include <cmath>

#include "imageview/ImageView.h"

bool CImageView::GetCropSourceSize(CSize& out) const {
    const CViewObject* object = RecordTarget();
    // Any other kind, or an empty picture, gives false and leaves `out` alone.
    if (!object || object->kind != ObjectKind::kPicture || object->PictureSize().isEmpty())
        return false;
    out = CSize(object->PictureSize().width(), object->PictureSize().height());
    return true;
}

CRect CImageView::ComputeCropRect(int sourceWidth, int sourceHeight, const CRect& current, int preset,
                                  int value1, int value2) const {
    CRect rect = current;
    rect.NormalizeRect();
    // A bad source size or a preset outside the open range between kTextBoxFit and
    // kTextBoxPresetCount returns the rectangle exactly as given, not normalized.
    if (sourceWidth <= 0 || sourceHeight <= 0 || preset <= kTextBoxFit || preset >= kTextBoxPresetCount)
        return current;
    if (preset == kTextBoxTyped) {
        // The top left corner stays; a typed value of zero or less keeps that side's present
        // length.
        const int width = value1 > 0 ? value1 : rect.Width();
        const int height = value2 > 0 ? value2 : rect.Height();
        return CRect(rect.left, rect.top, rect.left + width, rect.top + height);
    }
    int width = 0, height = 0;
    TextBoxPresetSize(preset, sourceWidth, sourceHeight, width, height);
    if (height <= 0) {
        // A preset that sets the width alone keeps the object's proportions (a square without any).
        const double aspect =
            rect.Width() > 0 && rect.Height() > 0 ? double(rect.Height()) / rect.Width() : 1.0;
        // A 400 x 100 rectangle set to a width of 1000 has the aspect 0.25 and becomes 250 high.
        height = std::max(1, int(std::lround(width * aspect)));
    }
    width = std::max(1, width);
    const int left = (sourceWidth - width) / 2;
    // The last preset centres on the source. The others keep the rectangle's own middle height:
    // 100 to 300 with a new height of 100 gives a top of 150.
    const int top = preset == kTextBoxPresetCount - 1 ? (sourceHeight - height) / 2
                                                      : (rect.top + rect.bottom) / 2 - height / 2;
    return CRect(left, top, left + width, top + height);
}
