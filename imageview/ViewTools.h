// The view's interaction modes: what a press, a drag and a release do in each mode, the selection frame, and
// what is drawn over the picture while a tool works (frames, handles, rubber bands).
#pragma once

#include <QPointF>

class CImageView;
class QPainter;

class CViewTools {
public:
    // Each returns true when the tool used the input. Points are window client coordinates.
    bool MouseDown(CImageView& view, QPointF point, unsigned flags);
    bool MouseMove(CImageView& view, QPointF point, unsigned flags);
    bool MouseUp(CImageView& view, QPointF point, unsigned flags);
    bool DoubleClick(CImageView& view, QPointF point, unsigned flags);
    // Esc cancels a drag or a selection, arrow keys move the selected object.
    bool KeyDown(CImageView& view, unsigned vk);
    void PaintOverlay(const CImageView& view, QPainter& painter) const;
    // A new document: no frame, no drag.
    void Reset(CImageView& view);
    bool IsDragging() const;
};
