// The view's interaction modes: what a press, a drag and a release do in each mode, the selection frame, and
// what is drawn over the picture while a tool works (frames, handles, rubber bands, strokes in progress).
//
// A tool changes nothing while it drags: strokes, shapes and new objects are drawn over the picture by
// PaintOverlay, and the release commits them as one step. Object moves and handle drags change the object
// live after one RecordObjectStep, and drop that step again when the object ends where it began.
#pragma once

#include <memory>
#include <vector>

#include <QPointF>
#include <QRectF>

class CImageView;
class CViewObject;
class QPainter;

// The size constraint of the selection frame.
struct CropConstraint {
    bool presetFlag = false;  // the constraint below applies
    int width = 0;            // 0 and 0: free
    int height = 0;
    bool pixelMode = false;  // width x height pixels exactly, else a width:height ratio
    int left = 0;            // where a fixed-size frame starts
    int top = 0;
    bool shadeOutside = false;  // the picture outside the frame is drawn in the crop colour
};

class CViewTools {
public:
    CViewTools();
    ~CViewTools();

    // Each returns true when the tool used the input. Points are window client coordinates; flags are the MK_
    // key and button bits.
    bool MouseDown(CImageView& view, QPointF point, unsigned flags);
    bool MouseMove(CImageView& view, QPointF point, unsigned flags);
    bool MouseUp(CImageView& view, QPointF point, unsigned flags);
    bool DoubleClick(CImageView& view, QPointF point, unsigned flags);
    // Esc cancels a drag or a selection, arrow keys move the selected object (or the frame); Delete, Page Up
    // and Page Down send the page the delete, bring-forward and send-backward requests.
    bool KeyDown(CImageView& view, unsigned vk);
    void PaintOverlay(const CImageView& view, QPainter& painter) const;
    // A new document: no frame, no drag.
    void Reset(CImageView& view);
    bool IsDragging() const;
    // Ends a drag without its result (a mode change, Esc).
    void Cancel(CImageView& view);

    // The selection frame, in whole picture pixels.
    bool HasFrame() const { return frameSet; }
    const QRectF& Frame() const { return frame; }
    void SetFrame(CImageView& view, const QRectF& rect);
    void ClearFrame(CImageView& view);
    CropConstraint crop;
    // Applies the constraint to the frame there is (a fixed size also makes one).
    void ApplyCrop(CImageView& view);

    // The next clicks are point picks, reported with ViewEvents::kPickPoint, until the mode changes.
    void StartPointPick() { pointPick = true; }
    void EndPointPick() { pointPick = false; }
    bool IsPickingPoint() const { return pointPick; }

    // The brush's kind: 0 low, 1 medium, 2 high strength, 3 highlighter.
    int brushKind = 1;

    // Handles of a rectangle in window pixels: 0 top left, then clockwise 1 top, 2 top right, 3 right,
    // 4 bottom right, 5 bottom, 6 bottom left, 7 left. The handle under the point, or -1.
    static int HandleAt(const QRectF& windowRect, QPointF point);
    // The rectangle after handle `handle` moved by `delta`; keepAspect holds the start's proportions. Never
    // smaller than one pixel.
    static QRectF DragHandle(const QRectF& start, int handle, QPointF delta, bool keepAspect);

    static constexpr double kHandleSize = 8.0;     // window pixels, at every zoom
    static constexpr double kHitTolerance = 4.0;   // window pixels around an object that still hit it
    static constexpr double kDragThreshold = 2.0;  // window pixels a press moves before it is a drag

private:
    enum class Drag {
        None,
        Pan,
        Stroke,       // modes 1, 2, 3 and the freehand shape of mode 11
        DrawnShape,   // mode 11 kinds 1..12
        ShapeObject,  // mode 8
        NewFrame,
        MoveFrame,
        FrameHandle,
        MoveObject,
        ObjectHandle,
    };

    void Commit(CImageView& view, QPointF picturePoint, unsigned flags);
    void Click(CImageView& view, QPointF picturePoint, unsigned flags);
    bool PressInFrameMode(CImageView& view, QPointF point);
    bool PressInObjectMode(CImageView& view, QPointF point);
    QRectF ConstrainFrame(const CImageView& view, QRectF rect, bool fromCorner) const;
    QRectF DraggedRect(QPointF picturePoint, unsigned flags) const;
    std::unique_ptr<CViewObject> NewShapeObject(const CImageView& view, const QRectF& rect) const;
    void UpdateCursor(CImageView& view, QPointF point);

    Drag drag = Drag::None;
    bool moved = false;  // the press became a drag
    bool stepRecorded = false;
    QPointF pressWindow;
    QPointF lastWindow;
    QPointF pressPicture;
    QPointF currentPicture;
    unsigned currentFlags = 0;
    std::vector<QPointF> stroke;  // picture points of a stroke in progress
    int handle = -1;
    QRectF startRect;  // of the frame or object being dragged
    bool startFrameSet = false;
    std::unique_ptr<CViewObject> original;  // the object as it was before the drag

    bool frameSet = false;
    QRectF frame;
    bool pointPick = false;
};
