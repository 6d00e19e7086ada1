// CImageView: rotation by any angle, free (a fill mode, the size kept or grown) and fine (a straightening
// turn).
#include "imageview/ImageView.h"

#include <cmath>

#include "imaging/ImageLimits.h"

namespace {

// CImageBuffer::RotateByAngle's fill kinds.
constexpr int kFillColour = 2;
constexpr int kFillEdge = 4;
constexpr int kFillMirror = 5;
constexpr int kFillRepeat = 6;
constexpr int kBicubic = 4;
constexpr int kAntialias = 1;

}  // namespace

// Turns the given buffer in place and touches nothing of the view. `corner` stays null unless the
// mode brings its own fill colour.
bool CImageView::RotatePicture(CImageBuffer& picture, float angle, int quality, int fillMode, bool keepSize) {
    if (!picture.IsValid())
        return false;
    std::uint32_t colour = 0;
    const std::uint32_t* corner = nullptr;
    int fillKind = kFillColour;
    switch (fillMode) {
        case 0:
            // The top left pixel fills the uncovered corners, read before the turn changes it.
            colour = picture.GetPixel(0, 0);
            corner = &colour;
            break;
        case 1:
            // colour is still 0 here, which is fully transparent in ARGB.
            corner = &colour;
            break;
        case 3:
            fillKind = kFillEdge;
            break;
        case 4:
            fillKind = kFillMirror;
            break;
        case 5:
            fillKind = kFillRepeat;
            break;
        default:
            // 2, and any mode out of range: white.
            break;
    }
    return picture.RotateByAngle(angle, quality, fillKind, corner, kAntialias, keepSize);
}

bool CImageView::RotateFree(float angle, int fillMode, bool keepSize) {
    if (!HasImage() || !std::isfinite(angle))
        return false;
    // Whole turns are dropped: 720 leaves 0, which succeeds without a step, and 450 leaves 90 for
    // moving the objects.
    const double turn = std::fmod(double(angle), 360.0);
    if (turn == 0)
        return true;
    const CImageBuffer& source = GetImage();
    const int oldWidth = source.GetWidth();
    const int oldHeight = source.GetHeight();
    SendProgress(-1, 0);
    SendProgress(2, 1);
    auto turned = std::make_shared<CImageBuffer>();
    if (!turned->CopyFrom(source) || !RotatePicture(*turned, angle, kBicubic, fillMode, keepSize)) {
        SendProgress(-1, 1);
        return false;
    }
    // Recorded before the objects move, so the step holds their old places with the old picture.
    history.Record(document.Committed(), objects, turned.get());
    // Each object's centre goes where the turn takes that point of the picture.
    const double radians = turn * M_PI / 180;
    const double c = std::cos(radians), s = std::sin(radians);
    const QPointF from(oldWidth / 2.0, oldHeight / 2.0);
    // When the size is kept this is the same point as `from`; a grown picture has its centre
    // elsewhere.
    const QPointF to(turned->GetWidth() / 2.0, turned->GetHeight() / 2.0);
    auto follow = [&](CViewObject& object) {
        const QPointF d = object.rect.center() - from;
        // With y pointing down this turns clockwise for positive angles. At 90 degrees an offset
        // of (100, 0) becomes (0, 100), so an object right of the centre ends up below it. Only
        // the place changes here, not the object's size.
        object.rect.moveCenter(to + QPointF(c * d.x() - s * d.y(), s * d.x() + c * d.y()));
    };
    for (int i = 0; i < objects.Count(); ++i)
        follow(objects.At(i));
    // The object being edited is not in the list, so it has to follow separately.
    if (CViewObject* editing = objects.Editing())
        follow(*editing);
    document.SetCommitted(std::move(turned));
    SendProgress(2, 2);
    SendProgress(-1, 1);
    AfterPictureChange();
    ReportChange();
    return true;
}

bool CImageView::RotateFine(float angle) {
    // Fill mode 2 is white, and the picture keeps its size.
    return RotateFree(angle, 2, true);
}
