// The screen copies of the picture and how the picture is drawn at each zoom.
#include "imageview/ViewScreenCache.h"

#include <algorithm>
#include <cmath>

#include <QPainter>
#include <QRect>

#include "imaging/ops/Operations.h"

namespace {

// The copies kept besides the newest one: a few screens' worth.
constexpr std::size_t kCopyBudgetBytes = std::size_t(64) << 20;

// Opaque pixels go out as RGB32, which the window's backing image takes without blending.
QImage Wrap(const CImageBuffer& picture, bool opaque) {
    // The returned QImage points into the buffer's own memory and copies nothing, so it may be
    // used just while the picture lives and stays unchanged. An invalid picture gives a null
    // QImage.
    if (!picture.IsValid())
        return QImage();
    return QImage(picture.GetBits(), picture.GetWidth(), picture.GetHeight(), picture.GetStride(),
                  opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32);
}

// Compares the control blocks, not the addresses of the buffers. A held weak_ptr keeps its control
// block alive, so a new buffer that lands at a freed buffer's address does not match the old
// entry.
bool SameOwner(const std::weak_ptr<CImageBuffer>& a, const std::shared_ptr<CImageBuffer>& b) {
    return !a.owner_before(b) && !b.owner_before(a);
}

}  // namespace

// Needs the exact zoomed size. The result points into `entries`, so an insert, a trim or a rotate
// makes it stale.
const CViewScreenCache::Entry* CViewScreenCache::Find(const std::shared_ptr<CImageBuffer>& picture, int width,
                                                      int height) const {
    for (const Entry& entry : entries)
        if (SameOwner(entry.picture, picture) && entry.copy.width() == width && entry.copy.height() == height)
            return &entry;
    return nullptr;
}

// Entries stand newest first, so this gives the most recently used copy of the picture, whatever
// its size.
const CViewScreenCache::Entry* CViewScreenCache::FindAny(const std::shared_ptr<CImageBuffer>& picture) const {
    for (const Entry& entry : entries)
        if (SameOwner(entry.picture, picture))
            return &entry;
    return nullptr;
}

// A memo for one picture: HasTransparency runs again when another picture is asked about or after
// Forget has emptied the memo. The picture must not be null; Draw and Prepare check that first.
bool CViewScreenCache::IsOpaque(const std::shared_ptr<CImageBuffer>& picture) {
    if (!SameOwner(opaquePicture, picture)) {
        opaque = !picture->HasTransparency();
        opaquePicture = picture;
    }
    return opaque;
}

void CViewScreenCache::KnowOpaque(const std::shared_ptr<CImageBuffer>& picture) {
    opaquePicture = picture;
    opaque = true;
}

void CViewScreenCache::Adopt(const std::shared_ptr<CImageBuffer>& picture, const CImageBuffer& reduced,
                             bool opaquePicture) {
    if (!picture || !reduced.IsValid())
        return;
    Entry entry;
    entry.picture = picture;
    entry.copy = reduced.WrapAsQImage().convertToFormat(opaquePicture ? QImage::Format_RGB32
                                                                      : QImage::Format_ARGB32_Premultiplied);
    // The bool parameter hides the member of the same name here; the member is set through
    // KnowOpaque.
    if (opaquePicture)
        KnowOpaque(picture);
    entries.insert(entries.begin(), std::move(entry));
    Trim();
}

void CViewScreenCache::DrawScaled(QPainter& painter, const CImageBuffer& picture, bool opaque,
                                  const QRect& target, const QRect& visible) {
    const QRect shown = target.intersected(visible);
    if (shown.isEmpty() || !picture.IsValid())
        return;
    painter.save();
    // drawImage stretches over the whole target, so the clip is what keeps the drawing inside
    // `visible`.
    painter.setClipRect(shown, Qt::IntersectClip);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(target, Wrap(picture, opaque));
    painter.restore();
}

// The caller has a plain pointer, so owners cannot be compared; each weak_ptr is locked and its
// address checked. Entries whose picture is already freed go in the same pass.
void CViewScreenCache::Forget(const CImageBuffer* picture) {
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [&](const Entry& e) {
                                     const std::shared_ptr<CImageBuffer> held = e.picture.lock();
                                     return !held || held.get() == picture;
                                 }),
                  entries.end());
    // The opacity memo goes too, because a write in place may have changed the transparency.
    const std::shared_ptr<CImageBuffer> memo = opaquePicture.lock();
    if (!memo || memo.get() == picture)
        opaquePicture.reset();
}

void CViewScreenCache::Clear() {
    entries.clear();
    opaquePicture.reset();
}

// Freed pictures go first, so they take no share of the budget. The rest are summed from the
// newest on, and the list is cut at the first copy that passes it. The copy at index 0 stays even
// when it alone is too large. With 3840 x 2160 copies of about 31.6 MiB, two make 63.3 MiB and
// stay under 64, and the third is dropped.
void CViewScreenCache::Trim() {
    entries.erase(
        std::remove_if(entries.begin(), entries.end(), [](const Entry& e) { return e.picture.expired(); }),
        entries.end());
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        bytes += static_cast<std::size_t>(entries[i].copy.sizeInBytes());
        if (i > 0 && bytes > kCopyBudgetBytes) {
            entries.resize(i);
            break;
        }
    }
}

// Reduction is judged by the width alone, as in Prepare and Draw; the three tests must agree, or a
// copy would be awaited that Prepare declines to make.
bool CViewScreenCache::IsPending(const std::shared_ptr<CImageBuffer>& picture, int zoomedWidth,
                                 int zoomedHeight) const {
    return picture && picture->IsValid() && zoomedWidth < picture->GetWidth() &&
           !Find(picture, zoomedWidth, zoomedHeight);
}

void CViewScreenCache::Prepare(const std::shared_ptr<CImageBuffer>& picture, int zoomedWidth,
                               int zoomedHeight) {
    if (!picture || !picture->IsValid() || zoomedWidth >= picture->GetWidth() || zoomedWidth <= 0 ||
        zoomedHeight <= 0 || Find(picture, zoomedWidth, zoomedHeight))
        return;
    CImageBuffer reduced;
    // A failed resample leaves the cache as it was, and Draw then falls back to the full picture.
    if (!imaging::ops::ResampleImage(*picture, reduced,
                                     {zoomedWidth, zoomedHeight, imaging::ops::ResampleFilter::Lanczos3}))
        return;
    // The copy owns its pixels; premultiplied pixels blend fastest onto the backing image.
    Entry entry;
    entry.picture = picture;
    entry.copy = reduced.WrapAsQImage().convertToFormat(
        IsOpaque(picture) ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    if (entry.copy.isNull())
        return;
    entries.insert(entries.begin(), std::move(entry));
    Trim();
}

bool CViewScreenCache::Draw(QPainter& painter, const std::shared_ptr<CImageBuffer>& picture,
                            const ViewTransform& transform, int zoomedWidth, int zoomedHeight,
                            const QRect& visible, bool allowStandIn) {
    if (!picture || !picture->IsValid())
        return true;
    // The origin is rounded to whole window pixels, so a copy of the zoomed size lands pixel on
    // pixel without resampling.
    const QRect target(static_cast<int>(std::lround(transform.originX)),
                       static_cast<int>(std::lround(transform.originY)), zoomedWidth, zoomedHeight);
    const QRect shown = target.intersected(visible);
    if (shown.isEmpty())
        return true;
    if (zoomedWidth < picture->GetWidth()) {
        const Entry* entry = Find(picture, zoomedWidth, zoomedHeight);
        if (!entry && allowStandIn) {
            if (const Entry* standIn = FindAny(picture)) {
                painter.save();
                painter.setClipRect(shown, Qt::IntersectClip);
                painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
                painter.drawImage(target, standIn->copy);
                painter.restore();
                return false;
            }
            // No copy of this picture yet (a new picture, or one whose copies went): its own pixels, smoothly
            // but without the filter, until the sharp copy is made.
            DrawScaled(painter, *picture, IsOpaque(picture), target, visible);
            return false;
        }
        if (!entry) {
            Prepare(picture, zoomedWidth, zoomedHeight);
            entry = Find(picture, zoomedWidth, zoomedHeight);
        }
        if (entry) {
            // The copy in use becomes the newest, so the budget drops others first.
            const std::size_t index = static_cast<std::size_t>(entry - entries.data());
            // Moves the used entry to the front and shifts those before it back by one: A B C with
            // C in use becomes C A B. The old pointer then names another entry, hence the new one
            // below.
            std::rotate(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(index),
                        entries.begin() + static_cast<std::ptrdiff_t>(index) + 1);
            entry = &entries.front();
            // The visible part in the copy's own coordinates: a target at (-300, -200) under an
            // 800 x 600 window reads from (300, 200).
            painter.drawImage(shown.topLeft(), entry->copy, shown.translated(-target.topLeft()));
            return true;
        }
    }
    const QImage source = Wrap(*picture, IsOpaque(picture));
    if (zoomedWidth == picture->GetWidth() && zoomedHeight == picture->GetHeight()) {
        painter.drawImage(shown.topLeft(), source, shown.translated(-target.topLeft()));
        return true;
    }
    // Zoomed in (or a copy that could not be made): only the picture pixels under the visible part, widened
    // to whole pixels so they land where the transform puts them.
    const double scale = transform.scale;
    // Rounds outwards to whole picture pixels. At scale 4 with originX -10, window x 0 is picture
    // x 2.5, so drawing starts at pixel 2, which lands at window x -2; the clip removes the
    // excess.
    const int left = std::max(0, static_cast<int>(std::floor((shown.left() - transform.originX) / scale)));
    const int top = std::max(0, static_cast<int>(std::floor((shown.top() - transform.originY) / scale)));
    // QRect::right() is the last pixel inside the rectangle, so 1 is added to reach its outer
    // edge.
    const int right = std::min(picture->GetWidth(),
                               static_cast<int>(std::ceil((shown.right() + 1 - transform.originX) / scale)));
    const int bottom = std::min(
        picture->GetHeight(), static_cast<int>(std::ceil((shown.bottom() + 1 - transform.originY) / scale)));
    if (right <= left || bottom <= top)
        return true;
    const QRectF from(left, top, right - left, bottom - top);
    const QRectF to(transform.originX + left * scale, transform.originY + top * scale, (right - left) * scale,
                    (bottom - top) * scale);
    painter.save();
    painter.setClipRect(shown, Qt::IntersectClip);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, scale <= 2.0);
    painter.drawImage(to, source, from);
    painter.restore();
    return true;
}
