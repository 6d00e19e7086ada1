// The view's screen copies of the picture: below 100% the picture is drawn from a copy at the zoomed size
// (Lanczos-3, so a reduced photo stays sharp), made once per picture and zoom, so painting never scales the
// full picture. At 100% and above only the visible part of the picture is drawn, smoothly up to 200% and with
// whole pixels above.
//
// Copies are kept per picture buffer: the history's pictures are never written, so an undo or a redo back to
// a picture shown a moment ago finds its copy still there. A copy goes when its picture is written in place
// (Forget) or freed, and the oldest go beyond a small memory budget. A zoom step may first show another copy
// of the same picture scaled (a stand-in, drawn at once); the view makes the sharp copy a moment later, so
// the wheel keeps pace with the hand on a large photo.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include <QImage>

#include "imageview/ViewHost.h"
#include "imaging/ImageBuffer.h"

class QPainter;
class QRect;

class CViewScreenCache {
public:
    // Makes the copy of the picture at the zoomed size when it is not held.
    void Prepare(const std::shared_ptr<CImageBuffer>& picture, int zoomedWidth, int zoomedHeight);
    // Draws the picture at the transform, inside `visible` (window coordinates). With `allowStandIn` another
    // copy of the picture stands in for one not made yet; false when it did.
    bool Draw(QPainter& painter, const std::shared_ptr<CImageBuffer>& picture, const ViewTransform& transform,
              int zoomedWidth, int zoomedHeight, const QRect& visible, bool allowStandIn);
    // Whether painting the picture at this size needs a copy that is not made yet.
    bool IsPending(const std::shared_ptr<CImageBuffer>& picture, int zoomedWidth, int zoomedHeight) const;
    // The picture's pixels changed in place: its copies are out of date.
    void Forget(const CImageBuffer* picture);
    void Clear();
    // The picture has no transparent pixel (a decoded JPEG), so it need not be looked at.
    void KnowOpaque(const std::shared_ptr<CImageBuffer>& picture);
    // Takes `reduced` (the picture decoded at a reduced scale) as a screen copy of `picture`.
    void Adopt(const std::shared_ptr<CImageBuffer>& picture, const CImageBuffer& reduced, bool opaquePicture);
    // Draws a stand-in picture scaled into `target`, inside `visible`.
    static void DrawScaled(QPainter& painter, const CImageBuffer& picture, bool opaque, const QRect& target,
                           const QRect& visible);

private:
    struct Entry {
        std::weak_ptr<CImageBuffer> picture;
        QImage copy;
    };
    const Entry* Find(const std::shared_ptr<CImageBuffer>& picture, int width, int height) const;
    const Entry* FindAny(const std::shared_ptr<CImageBuffer>& picture) const;
    bool IsOpaque(const std::shared_ptr<CImageBuffer>& picture);
    void Trim();

    std::vector<Entry> entries;  // the newest first
    std::weak_ptr<CImageBuffer> opaquePicture;
    bool opaque = false;
};
