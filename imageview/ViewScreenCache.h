// The view's screen copy of the picture: made once per picture and zoom below 100% (Lanczos-3, so a reduced
// photo stays sharp), so painting never scales the full picture. At 100% and above only the visible part of
// the picture is drawn, smoothly up to 200% and with whole pixels above.
//
// A zoom step below 100% may first show the last copy scaled (a stand-in, drawn at once); the view makes the
// new copy a moment later, so the wheel keeps pace with the hand on a large photo.
#pragma once

#include <cstdint>

#include <QImage>

#include "imageview/ViewHost.h"
#include "imaging/ImageBuffer.h"

class QPainter;
class QRect;

class CViewScreenCache {
public:
    // Makes the screen copy for this picture state and zoom when it is not made yet. serial names the
    // picture's pixels (CViewDocument::Serial).
    void Prepare(const CImageBuffer& picture, std::uint64_t serial, int zoomedWidth, int zoomedHeight);
    // Draws the picture at the transform, inside `visible` (window coordinates). With `allowStandIn` a copy
    // of this picture at another zoom stands in for the one not made yet; false when it did.
    bool Draw(QPainter& painter, const CImageBuffer& picture, std::uint64_t serial,
              const ViewTransform& transform, int zoomedWidth, int zoomedHeight, const QRect& visible,
              bool allowStandIn);
    void Clear();
    // The picture of this state has no transparent pixel (a decoded JPEG), so it need not be looked at.
    void KnowOpaque(std::uint64_t serial);
    // Whether a screen copy is held for this state.
    bool IsMadeFor(std::uint64_t serial, int zoomedWidth, int zoomedHeight) const;
    // Whether painting this state needs a copy that is not made yet.
    bool IsPending(const CImageBuffer& picture, std::uint64_t serial, int zoomedWidth,
                   int zoomedHeight) const;
    const QImage& Copy() const { return copy; }

private:
    bool IsOpaque(const CImageBuffer& picture, std::uint64_t serial);

    QImage copy;
    std::uint64_t copySerial = 0;
    bool copyMade = false;
    std::uint64_t opaqueSerial = 0;
    bool opaqueKnown = false;
    bool opaque = false;
};
