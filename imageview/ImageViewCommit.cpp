// CImageView: the commits of the filter dialogs' results, the menus' one-click effects and the pictures
// background jobs made. Each is one undo step, and a picture of another size never replaces this one: the
// objects stand on its pixels.
#include <cmath>
#include <initializer_list>

#include "imageview/ImageView.h"
#include "imaging/ops/Presets.h"

namespace {

// Compares width and height only, so two buffers of different pixel formats still match. An
// 800x600 picture and its 600x800 quarter turn don't match, which is why CommitRotated goes its
// own way.
bool SameSize(const CImageBuffer& a, const CImageBuffer& b) {
    return a.GetWidth() == b.GetWidth() && a.GetHeight() == b.GetHeight();
}

// The committed picture's copy that an effect works on, or an empty buffer without a picture.
template <class Effect>
bool CommitEffect(CImageView& view, const CImageBuffer& picture, Effect effect) {
    // Callers dereference document.Committed() before this test runs, so it must point at a buffer
    // even when no picture is open.
    if (!view.HasImage() || !picture.IsValid())
        return false;
    CImageBuffer work;
    // The order matters: the effect runs on a copy, and its size is compared only once it has
    // succeeded. If one of the three fails, the copy is dropped and the committed picture keeps
    // its pixels.
    if (!work.CopyFrom(picture) || !effect(work) || !SameSize(work, picture))
        return false;
    // Unlike CommitResult, this leaves lastFilter alone, so an earlier filter stays recorded after
    // a one-click effect.
    return view.CommitImage(std::move(work));
}

// Takes a finished picture and, once it is committed, records the command number with its values.
// The result is only passed on by reference until CommitImage, so a refusal by the first test
// leaves the caller's buffer as it was.
bool CommitResult(CImageView& view, const CImageBuffer& picture, int command,
                  std::initializer_list<float> values, CImageBuffer&& result) {
    if (!view.HasImage() || !result.IsValid() || !SameSize(result, picture))
        return false;
    // The size test has to come before this call, as committing may replace the object that
    // picture refers to; nothing below reads it.
    if (!view.CommitImage(std::move(result)))
        return false;
    // Written only after the commit, so a refused result keeps the previous record. The values are
    // copied into a vector because the initializer list's array doesn't outlive the caller's
    // expression.
    view.lastFilter = {command, std::vector<float>(values)};
    return true;
}

}  // namespace

bool CImageView::CommitFilter11(float amount, CImageBuffer&& result) {
    return CommitResult(*this, *document.Committed(), 11, {amount}, std::move(result));
}
// The parameter hides the view's own mode, which SelectObject tests. Whole numbers are recorded as
// floats, which are exact up to 16777216.
bool CImageView::CommitFilter12(float amount, int mode, CImageBuffer&& result) {
    return CommitResult(*this, *document.Committed(), 12, {amount, float(mode)}, std::move(result));
}
bool CImageView::CommitFilter32(int value, CImageBuffer&& result) {
    return CommitResult(*this, *document.Committed(), 32, {float(value)}, std::move(result));
}
bool CImageView::CommitFilter33(int value, CImageBuffer&& result) {
    return CommitResult(*this, *document.Committed(), 33, {float(value)}, std::move(result));
}
bool CImageView::CommitFilter34(int value, CImageBuffer&& result) {
    return CommitResult(*this, *document.Committed(), 34, {float(value)}, std::move(result));
}
// With no settings the recorded list is empty; the whole record is replaced, so no values of an
// earlier filter remain.
bool CImageView::CommitFilter35(CImageBuffer&& result) {
    return CommitResult(*this, *document.Committed(), 35, {}, std::move(result));
}
bool CImageView::CommitFilter37(int value, CImageBuffer&& result) {
    return CommitResult(*this, *document.Committed(), 37, {float(value)}, std::move(result));
}
bool CImageView::CommitFilter38(int value, CImageBuffer&& result) {
    return CommitResult(*this, *document.Committed(), 38, {float(value)}, std::move(result));
}
bool CImageView::CommitFilter39(int value, int variant, CImageBuffer&& result) {
    return CommitResult(*this, *document.Committed(), 39, {float(value), float(variant)}, std::move(result));
}
bool CImageView::CommitFilter40(int value, CImageBuffer&& result) {
    return CommitResult(*this, *document.Committed(), 40, {float(value)}, std::move(result));
}
bool CImageView::CommitFilter42(CImageBuffer&& result) {
    return CommitResult(*this, *document.Committed(), 42, {}, std::move(result));
}
bool CImageView::CommitFilter49(int value, CImageBuffer&& result) {
    return CommitResult(*this, *document.Committed(), 49, {float(value)}, std::move(result));
}
bool CImageView::CommitFilter50(int value, CImageBuffer&& result) {
    return CommitResult(*this, *document.Committed(), 50, {float(value)}, std::move(result));
}
bool CImageView::CommitFilter52(int first, int second, CImageBuffer&& result) {
    return CommitResult(*this, *document.Committed(), 52, {float(first), float(second)}, std::move(result));
}
// The flag is recorded first, as 1 or 0: firstRow true with value 20 gives {1, 20}.
bool CImageView::CommitFilter53(bool firstRow, int value, CImageBuffer&& result) {
    return CommitResult(*this, *document.Committed(), 53, {firstRow ? 1.0f : 0.0f, float(value)},
                        std::move(result));
}
bool CImageView::CommitFilter57(int value, CImageBuffer&& result) {
    return CommitResult(*this, *document.Committed(), 57, {float(value)}, std::move(result));
}
bool CImageView::CommitFilter58(int mode, int flag, float amount, CImageBuffer&& result) {
    return CommitResult(*this, *document.Committed(), 58, {float(mode), float(flag), amount},
                        std::move(result));
}
bool CImageView::CommitFilter60(int value, CImageBuffer&& result) {
    return CommitResult(*this, *document.Committed(), 60, {float(value)}, std::move(result));
}
bool CImageView::CommitFilter61(int value, CImageBuffer&& result) {
    return CommitResult(*this, *document.Committed(), 61, {float(value)}, std::move(result));
}
// Here second comes before first, both in the parameters and in the record: a call with (3, 7)
// records {3, 7}. CommitFilter52 has them the other way round.
bool CImageView::CommitFilter62(int second, int first, CImageBuffer&& result) {
    return CommitResult(*this, *document.Committed(), 62, {float(second), float(first)}, std::move(result));
}

// Uses the finished result if it fits, and otherwise computes the effect again on a copy of the
// picture. So a missing or wrongly sized result is passed over here, where CommitResult would
// refuse it.
bool CImageView::ApplyEffectPreset(int variant, int group, CImageBuffer&& result) {
    const CImageBuffer& picture = *document.Committed();
    // Once a fitting result is handed over, the answer of CommitImage is final: a failed commit
    // doesn't fall through to computing the effect.
    if (result.IsValid() && HasImage() && SameSize(result, picture))
        return CommitImage(std::move(result));
    return CommitEffect(*this, picture,
                        [&](CImageBuffer& work) { return imaging::ApplyEffectPreset(work, variant, group); });
}

// The group comes before the variant, the reverse of ApplyEffectPreset; both are ints, so swapped
// arguments would still compile.
bool CImageView::ApplyFilter64(int group, int variant) {
    return CommitEffect(*this, *document.Committed(),
                        [&](CImageBuffer& work) { return imaging::ApplyFilter64(work, group, variant); });
}

bool CImageView::ApplyAdjustVariant(int variant) {
    return CommitEffect(*this, *document.Committed(),
                        [&](CImageBuffer& work) { return imaging::ApplyAdjustVariant(work, variant); });
}

// The lambda holds the arguments by reference, which works because CommitEffect calls it before it
// returns and doesn't keep it.
bool CImageView::ApplyGroupedAdjust(int group, int strength, bool secondHalf) {
    return CommitEffect(*this, *document.Committed(), [&](CImageBuffer& work) {
        return imaging::ApplyGroupedAdjust(work, group, strength, secondHalf);
    });
}

// A function that needs nothing but the buffer is passed directly, without a lambda.
bool CImageView::ApplyAdjust133() {
    return CommitEffect(*this, *document.Committed(), imaging::ApplyAutoColor);
}

bool CImageView::ApplyAdjust134() {
    return CommitEffect(*this, *document.Committed(), imaging::ApplyAutoLevels);
}

bool CImageView::ApplyAdjust135() {
    return CommitEffect(*this, *document.Committed(), imaging::ApplyNegative);
}

bool CImageView::PictureCommand5() {
    return CommitEffect(*this, *document.Committed(), imaging::ApplyEnhance);
}

bool CImageView::QuickAdjustA(int brightness, int contrast) {
    return CommitEffect(*this, *document.Committed(), [&](CImageBuffer& work) {
        return imaging::ApplyQuickAdjust(work, brightness, contrast);
    });
}

// Differs from QuickAdjustA only in the sign of the brightness: (20, 10) applies -20 and 10 here,
// but 20 and 10 there. The contrast keeps its sign.
bool CImageView::QuickAdjustB(int brightness, int contrast) {
    return CommitEffect(*this, *document.Committed(), [&](CImageBuffer& work) {
        return imaging::ApplyQuickAdjust(work, -brightness, contrast);
    });
}

bool CImageView::ApplyLevelEffectA(float strength) {
    return CommitEffect(*this, *document.Committed(),
                        [&](CImageBuffer& work) { return imaging::ApplyLevelEffectA(work, strength); });
}

bool CImageView::ApplyLevelEffectB(float strength) {
    return CommitEffect(*this, *document.Committed(),
                        [&](CImageBuffer& work) { return imaging::ApplyLevelEffectB(work, strength); });
}

// The buffer parameter is unnamed and unused: the effect is computed from the committed picture on
// each call, and the caller's buffer stays untouched.
bool CImageView::ApplyAmountEffect(int amount, bool first, CImageBuffer&) {
    return CommitEffect(*this, *document.Committed(),
                        [&](CImageBuffer& work) { return imaging::ApplyAmountEffect(work, amount, first); });
}

// Prefers the finished result, and reads the file at path only when that result is invalid or of
// another size. The unnamed int has no influence.
bool CImageView::ApplyPictureFile(const std::string& path, int opacity, int, CImageBuffer&& result) {
    const CImageBuffer& picture = *document.Committed();
    if (!HasImage())
        return false;
    if (result.IsValid() && SameSize(result, picture))
        return CommitImage(std::move(result));
    CImageBuffer layer;
    // The layer is loaded and resized before CommitEffect copies the picture, so an unreadable
    // file ends the call without a copy or an undo step.
    if (!layer.LoadFromFile(path, nullptr, 1) ||
        !layer.ResizeToFit(picture.GetWidth(), picture.GetHeight(), 1, 4))
        return false;
    return CommitEffect(*this, picture,
                        [&](CImageBuffer& work) { return imaging::DrawPictureOver(work, layer, opacity); });
}

bool CImageView::ApplyJobResult1(CImageBuffer&& image) {
    return CommitResult(*this, *document.Committed(), 43, {}, std::move(image));
}

// The unnamed int is neither used nor recorded; lastFilter gets command 3 with no values.
bool CImageView::ApplyJobResult8(int, CImageBuffer&& image) {
    return CommitResult(*this, *document.Committed(), 3, {}, std::move(image));
}

// A turned picture may have another size, so this records the undo step and sets the picture
// itself, and moves the objects along with it.
bool CImageView::CommitRotated(float angle, CImageBuffer&& turned) {
    // An infinite or NaN angle would make the sine and cosine NaN and, through them, the centre of
    // each object.
    if (!HasImage() || !turned.IsValid() || !std::isfinite(angle))
        return false;
    const CImageBuffer& source = *document.Committed();
    const QPointF from(source.GetWidth() / 2.0, source.GetHeight() / 2.0);
    auto picture = std::make_shared<CImageBuffer>(std::move(turned));
    // Must run before the objects move, so that the step is given their old places along with the
    // old picture. The new picture goes in as a plain pointer and stays owned by the shared
    // pointer here.
    history.Record(document.Committed(), objects, picture.get());
    // Whole turns are dropped and the sign is kept: 450 becomes 90, and -450 becomes -90.
    const double radians = std::fmod(double(angle), 360.0) * M_PI / 180;
    const double c = std::cos(radians), s = std::sin(radians);
    const QPointF to(picture->GetWidth() / 2.0, picture->GetHeight() / 2.0);
    auto follow = [&](CViewObject& object) {
        const QPointF d = object.rect.center() - from;
        // Turns the object's centre about the old picture's centre, then places it about the new
        // one. For 800x600 turned by 90 into 600x800, a centre at (500, 300) is (100, 0) from the
        // middle, turns to (0, 100) and lands at (300, 500). The rectangle keeps its width and
        // height.
        object.rect.moveCenter(to + QPointF(c * d.x() - s * d.y(), s * d.x() + c * d.y()));
    };
    for (int i = 0; i < objects.Count(); ++i)
        follow(objects.At(i));
    // The object being edited is moved separately; this relies on it not being among those in the
    // loop, since one found in both would be turned twice.
    if (CViewObject* editing = objects.Editing())
        follow(*editing);
    // The new size had to be read before this line, as the move leaves the local pointer empty.
    document.SetCommitted(std::move(picture));
    AfterPictureChange();
    ReportChange();
    return true;
}
