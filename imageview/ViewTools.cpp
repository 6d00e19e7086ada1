// The view's tools: presses, drags and releases of every mode, the selection frame and the overlay.
#include "imageview/ViewTools.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include <QPainter>
#include <QPainterPathStroker>

#include "imageview/ImageView.h"
#include "imageview/ViewDrawing.h"
#include "imageview/ViewObjects.h"
#include "platform/window/Input.h"
#include "platform/window/Messages.h"

namespace {

// Frames and objects are kept in picture pixels; mapping them to the window first lets handles
// have the same size on screen at every zoom.
QRectF ToWindowRect(const ViewTransform& t, const QRectF& r) {
    return QRectF(t.ToWindow(r.topLeft()), t.ToWindow(r.bottomRight())).normalized();
}

QRectF PictureBounds(const CImageView& view) {
    return QRectF(0, 0, view.Picture().GetWidth(), view.Picture().GetHeight());
}

// The tool colour with the tool opacity folded into its alpha.
std::uint32_t ToolArgb(const CViewToolValues& values) {
    // The clamp comes before the unsigned multiplication, where a negative opacity would wrap to a
    // huge number. A colour alpha of 128 with opacity 128 gives 128 * 128 / 255 = 64.
    const std::uint32_t alpha = (values.drawColor >> 24) * std::clamp(values.opacity, 0, 255) / 255;
    return (values.drawColor & 0x00FFFFFF) | (alpha << 24);
}

// The width is in picture pixels, since strokes are drawn into the picture itself.
StrokeStyle ToolStroke(const CViewToolValues& values, double width, Qt::PenStyle dash = Qt::SolidLine) {
    StrokeStyle style;
    style.argb = ToolArgb(values);
    style.width = width;
    style.dash = dash;
    style.antialias = values.toolFlag;
    return style;
}

// Brush and eraser widths: the first tool value in steps of four pixels.
double WideWidth(const CViewToolValues& values) {
    // Value 1 gives 4 pixels and value 16 gives 64; values outside that range are held to its
    // ends.
    return std::clamp(values.value1, 1, 16) * 4.0;
}

QPainterPath PolylinePath(const std::vector<QPointF>& points, bool closed) {
    QPainterPath path;
    if (points.empty()) {
        return path;
    }
    path.moveTo(points.front());
    for (size_t i = 1; i < points.size(); ++i) {
        path.lineTo(points[i]);
    }
    // A lone moveTo has no length to stroke. The tiny segment lets the round caps of the pen leave
    // a dot where the user just pressed.
    if (points.size() == 1) {
        path.lineTo(points.front() + QPointF(0.01, 0));
    }
    if (closed) {
        path.closeSubpath();
    }
    return path;
}

// Shift keeps lines at multiples of 45 degrees and boxes square.
QPointF ConstrainPoint(QPointF from, QPointF to, bool line) {
    const QPointF d = to - from;
    if (line) {
        // Rounds the direction to the nearest eighth of a turn and keeps the length: a drag of
        // (10, 3) points 16.7 degrees off the axis, so it becomes (10.44, 0).
        const double angle =
            std::round(std::atan2(d.y(), d.x()) / (std::numbers::pi / 4)) * (std::numbers::pi / 4);
        const double length = std::hypot(d.x(), d.y());
        return from + QPointF(std::cos(angle), std::sin(angle)) * length;
    }
    // The longer side wins and the direction of the drag is kept: (30, -12) becomes (30, -30).
    const double side = std::max(std::abs(d.x()), std::abs(d.y()));
    return from + QPointF(d.x() < 0 ? -side : side, d.y() < 0 ? -side : side);
}

// Rounds the edges, not the size, so the frame's sides fall on pixel borders: 10.4 to 20.6 becomes
// 10 to 21, 11 pixels wide. The width and height come out at 1 or more.
QRectF SnapToPixels(const QRectF& r) {
    const double l = std::round(r.left()), t = std::round(r.top());
    return QRectF(l, t, std::max(1.0, std::round(r.right()) - l), std::max(1.0, std::round(r.bottom()) - t));
}

// Keeps a rectangle's size and moves it inside the bounds (a rectangle larger than the bounds is cut).
QRectF MoveInside(QRectF r, const QRectF& bounds) {
    // The size is cut before the position is clamped, because std::clamp needs a low limit that is
    // not above the high one.
    r.setWidth(std::min(r.width(), bounds.width()));
    r.setHeight(std::min(r.height(), bounds.height()));
    r.moveLeft(std::clamp(r.left(), bounds.left(), bounds.right() - r.width()));
    r.moveTop(std::clamp(r.top(), bounds.top(), bounds.bottom() - r.height()));
    return r;
}

// Floor, not truncation: -0.5 becomes -1, so a point just left of or above the picture is not
// reported as pixel 0.
std::string PointText(QPointF p) {
    return std::to_string(int(std::floor(p.x()))) + ViewEvents::kFieldSeparator +
           std::to_string(int(std::floor(p.y())));
}

void DrawHandles(QPainter& painter, const QRectF& r) {
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::white);
    const double s = CViewTools::kHandleSize;
    // Clockwise from the top left corner. HandleAt uses the same order, and its index is what
    // DragHandle and kCursorForHandle expect, so the four must change together.
    const QPointF points[8] = {r.topLeft(),     QPointF(r.center().x(), r.top()),
                               r.topRight(),    QPointF(r.right(), r.center().y()),
                               r.bottomRight(), QPointF(r.center().x(), r.bottom()),
                               r.bottomLeft(),  QPointF(r.left(), r.center().y())};
    for (const QPointF& p : points) {
        painter.drawRect(QRectF(p.x() - s / 2, p.y() - s / 2, s, s));
    }
}

// A dashed line that shows on light and dark pictures alike.
void DrawMarchingRect(QPainter& painter, const QRectF& r) {
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::white, 1));
    painter.drawRect(r);
    painter.setPen(QPen(Qt::black, 1, Qt::DashLine));
    painter.drawRect(r);
}

// Indexed by handle number; opposite handles, such as 0 and 4, share a cursor because they pull
// along the same line.
constexpr int kCursorForHandle[8] = {Qt::SizeFDiagCursor, Qt::SizeVerCursor,   Qt::SizeBDiagCursor,
                                     Qt::SizeHorCursor,   Qt::SizeFDiagCursor, Qt::SizeVerCursor,
                                     Qt::SizeBDiagCursor, Qt::SizeHorCursor};

}  // namespace

CViewTools::CViewTools() = default;
CViewTools::~CViewTools() = default;

// Works in window coordinates and returns the handle number 0 to 7, or -1. On a rectangle so small
// that handles overlap, the lowest number wins, so the top left corner is taken first.
int CViewTools::HandleAt(const QRectF& r, QPointF p) {
    const QPointF points[8] = {r.topLeft(),     QPointF(r.center().x(), r.top()),
                               r.topRight(),    QPointF(r.right(), r.center().y()),
                               r.bottomRight(), QPointF(r.center().x(), r.bottom()),
                               r.bottomLeft(),  QPointF(r.left(), r.center().y())};
    // Half the handle plus one pixel, so a press just beside the handle still takes it.
    const double reach = kHandleSize / 2 + 1;
    for (int i = 0; i < 8; ++i) {
        if (std::abs(p.x() - points[i].x()) <= reach && std::abs(p.y() - points[i].y()) <= reach) {
            return i;
        }
    }
    return -1;
}

// Computes the result from the rectangle at the press and the whole drag so far, so rounding or
// limits met on the way do not build up. Corner handles move two sides, edge handles one.
QRectF CViewTools::DragHandle(const QRectF& start, int handle, QPointF delta, bool keepAspect) {
    const bool left = handle == 0 || handle == 6 || handle == 7;
    const bool right = handle == 2 || handle == 3 || handle == 4;
    const bool top = handle == 0 || handle == 1 || handle == 2;
    const bool bottom = handle == 4 || handle == 5 || handle == 6;
    double l = start.left(), t = start.top(), r = start.right(), b = start.bottom();
    // A side stops one pixel short of the opposite one, so the rectangle cannot turn inside out.
    if (left) {
        l = std::min(l + delta.x(), r - 1);
    }
    if (right) {
        r = std::max(r + delta.x(), l + 1);
    }
    if (top) {
        t = std::min(t + delta.y(), b - 1);
    }
    if (bottom) {
        b = std::max(b + delta.y(), t + 1);
    }
    if (keepAspect && start.width() > 0 && start.height() > 0) {
        const double aspect = start.width() / start.height();
        if ((left || right) && (top || bottom)) {
            // The side that changed more, relative to its length, decides.
            const double sx = (r - l) / start.width(), sy = (b - t) / start.height();
            // A 100 x 50 rectangle pulled by (20, 5) at its bottom right has sx 1.2 and sy 1.1;
            // 1.2 is further from 1, so the result is 120 x 60.
            const double scale = std::abs(sx - 1) >= std::abs(sy - 1) ? sx : sy;
            const double w = std::max(1.0, start.width() * scale), h = std::max(1.0, start.height() * scale);
            // The corner opposite the handle stays where it is, so the size is laid off from the
            // sides that were not dragged.
            if (left) {
                l = r - w;
            } else {
                r = l + w;
            }
            if (top) {
                t = b - h;
            } else {
                b = t + h;
            }
        } else if (top || bottom) {
            // An edge handle changes the other dimension too, spread evenly about the start's
            // centre. Pulling the bottom of a 100 x 50 rectangle down by 10 gives height 60 and
            // width 120, 10 more on either side.
            const double w = std::max(1.0, (b - t) * aspect);
            const double cx = start.center().x();
            l = cx - w / 2;
            r = cx + w / 2;
        } else if (left || right) {
            const double h = std::max(1.0, (r - l) / aspect);
            const double cy = start.center().y();
            t = cy - h / 2;
            b = cy + h / 2;
        }
    }
    return QRectF(QPointF(l, t), QPointF(r, b));
}

bool CViewTools::IsDragging() const {
    return drag != Drag::None;
}

// Cancel comes first because it puts back the frame from before the drag; clearing the frame
// earlier would let that old frame return.
void CViewTools::Reset(CImageView& view) {
    Cancel(view);
    frameSet = false;
    frame = QRectF();
    pointPick = false;
}

// Strokes and new shapes exist just in the overlay until Commit, so forgetting them is enough.
// Objects and the frame change live during the drag and must be put back. A pan keeps the distance
// already scrolled.
void CViewTools::Cancel(CImageView& view) {
    if (drag == Drag::None) {
        return;
    }
    switch (drag) {
        case Drag::MoveObject:
        case Drag::ObjectHandle:
            // The object is touched after its history step is recorded, so without a step there is
            // nothing to undo here.
            if (stepRecorded) {
                if (CViewObject* object = view.Objects().SelectedObject(); object && original) {
                    *object = *original;
                }
                view.DropLastStep();
            }
            break;
        case Drag::NewFrame:
        case Drag::MoveFrame:
        case Drag::FrameHandle:
            // PressInFrameMode saved both values at the press, including the case where there was
            // no frame.
            frame = startRect;
            frameSet = startFrameSet;
            view.ReportStatus();
            break;
        default:
            break;
    }
    drag = Drag::None;
    stroke.clear();
    original.reset();
    view.RepaintOverlay();
}

// Starts a gesture: the mode decides which drag begins, MouseMove updates it and MouseUp hands it
// to Commit. True means the press was taken.
bool CViewTools::MouseDown(CImageView& view, QPointF point, unsigned flags) {
    // A second press during a drag is swallowed, so the running gesture keeps its start values.
    if (drag != Drag::None) {
        return true;
    }
    if (!view.Picture().IsValid()) {
        return false;
    }
    const ViewTransform& t = view.Transform();
    // The press point stays fixed as the anchor for the threshold and for total distances, while
    // lastWindow advances with the moves for panning.
    pressWindow = lastWindow = point;
    pressPicture = currentPicture = t.ToPicture(point);
    currentFlags = flags;
    moved = false;
    stepRecorded = false;
    // Point picking goes before the mode: it reports the pixel and starts no drag. The flag is
    // left set, so further presses report as well.
    if (pointPick) {
        view.SendViewEvent(ViewEvents::kPickPoint, PointText(pressPicture));
        return true;
    }
    switch (view.mode) {
        case 0:
            drag = Drag::Pan;
            view.SetPointerCursor(Qt::ClosedHandCursor);
            return true;
        case 1:
        case 2:
        case 3:
            drag = Drag::Stroke;
            // The stroke starts with the press point, so a press without movement still leaves a
            // dot.
            stroke = {pressPicture};
            view.RepaintOverlay();
            return true;
        case 4:
            return PressInFrameMode(view, point);
        case 5:
            return PressInObjectMode(view, point);
        case 6:
        case 7:
        case 10:
        case 12:
            // These modes do their work at the press and start no drag, so the release that
            // follows finds nothing to commit.
            Click(view, pressPicture, flags);
            return true;
        case 8:
            drag = Drag::ShapeObject;
            return true;
        case 11:
            // Kind 0 is drawn freehand and shares the stroke path of the pen modes; other kinds
            // are spanned between the press and the pointer.
            if (view.modeKind == 0) {
                drag = Drag::Stroke;
                stroke = {pressPicture};
                view.RepaintOverlay();
            } else {
                drag = Drag::DrawnShape;
            }
            return true;
        default:
            return false;
    }
}

bool CViewTools::PressInFrameMode(CImageView& view, QPointF point) {
    const ViewTransform& t = view.Transform();
    // Saved for Cancel, and as the base from which moves and handle drags are computed.
    startRect = frame;
    startFrameSet = frameSet;
    // A frame of fixed pixel size can be moved but not resized, so its handles are ignored here
    // and left out of the overlay.
    const bool fixedSize = crop.presetFlag && crop.pixelMode && crop.width > 0 && crop.height > 0;
    if (frameSet) {
        const QRectF windowRect = ToWindowRect(t, frame);
        const int h = HandleAt(windowRect, point);
        if (h >= 0 && !fixedSize) {
            drag = Drag::FrameHandle;
            handle = h;
            return true;
        }
        if (windowRect.contains(point)) {
            drag = Drag::MoveFrame;
            return true;
        }
    }
    // The old frame stays until the drag passes the threshold; a plain click is settled in Commit.
    drag = Drag::NewFrame;
    return true;
}

bool CViewTools::PressInObjectMode(CImageView& view, QPointF point) {
    CViewObjectLayer& layer = view.Objects();
    const ViewTransform& t = view.Transform();
    // The selected object's handles are tried before the hit test. They reach beyond its rectangle
    // and may lie over another object, which would otherwise take the press.
    if (CViewObject* selected = layer.SelectedObject()) {
        const int h = HandleAt(ToWindowRect(t, selected->rect), point);
        if (h >= 0) {
            drag = Drag::ObjectHandle;
            handle = h;
            startRect = selected->rect;
            original = std::make_unique<CViewObject>(*selected);
            return true;
        }
    }
    // The tolerance is meant in window pixels, so it is divided by the scale: at 50% it covers
    // twice as many picture pixels and feels the same to the hand.
    const int hit = layer.HitTest(pressPicture, kHitTolerance / t.scale);
    // Listeners are told just when the selection changes. A press on empty space gives -1 and so
    // deselects.
    if (hit != layer.Selected()) {
        layer.Select(hit);
        view.RepaintOverlay();
        view.ReportStatus();
        view.ReportChange();
    }
    if (hit >= 0) {
        drag = Drag::MoveObject;
        startRect = layer.At(hit).rect;
        // The copy serves Cancel, the handle drag and the unchanged test in Commit. A picture
        // object shares its pixels with the copy, so this stays cheap on large pictures.
        original = std::make_unique<CViewObject>(layer.At(hit));
    }
    return true;
}

// Used for both the preview and the commit, so the object lands where the overlay showed it.
QRectF CViewTools::DraggedRect(QPointF picturePoint, unsigned flags) const {
    const QPointF to = (flags & MK_SHIFT) ? ConstrainPoint(pressPicture, picturePoint, false) : picturePoint;
    return QRectF(pressPicture, to).normalized();
}

// Three cases: a preset of fixed pixels, a preset ratio drawn from the press, and a free frame cut
// to the picture. With a ratio but without `fromPress` the rectangle is treated as free.
QRectF CViewTools::ConstrainFrame(const CImageView& view, QRectF rect, bool fromPress) const {
    const QRectF bounds = PictureBounds(view);
    if (crop.presetFlag && crop.width > 0 && crop.height > 0) {
        if (crop.pixelMode) {
            QRectF fixed(0, 0, crop.width, crop.height);
            // While a frame is being drawn, the fixed frame is centred on the pointer and `rect`
            // plays no part; it is then pushed inside the picture at its full size if it fits.
            fixed.moveCenter(fromPress ? currentPicture : rect.center());
            return SnapToPixels(MoveInside(fixed, bounds));
        }
        if (fromPress) {
            // The larger extent of the drag decides; the corner at the press stays.
            const QPointF d = currentPicture - pressPicture;
            const double ratio = double(crop.width) / crop.height;
            double w = std::abs(d.x()), h = std::abs(d.y());
            // For a ratio of 3:2, a drag of 90 x 30 keeps the width and gives 90 x 60, while 30 x
            // 40 keeps the height and gives 60 x 40.
            if (w >= h * ratio) {
                h = w / ratio;
            } else {
                w = h * ratio;
            }
            // Shrink, keeping the ratio, to what the picture holds on that side of the press.
            const double roomX =
                d.x() < 0 ? pressPicture.x() - bounds.left() : bounds.right() - pressPicture.x();
            const double roomY =
                d.y() < 0 ? pressPicture.y() - bounds.top() : bounds.bottom() - pressPicture.y();
            // One factor for both sides keeps the ratio: a 90 x 60 frame with 45 pixels of room to
            // the right shrinks by 0.5 to 45 x 30. The tests for zero avoid a division by zero
            // when the drag has no extent.
            const double shrink = std::min({1.0, w > 0 ? roomX / w : 1.0, h > 0 ? roomY / h : 1.0});
            // A press outside the picture can make the room negative; the floor of 0 keeps the
            // frame from flipping to the other side of the press.
            w *= std::max(0.0, shrink);
            h *= std::max(0.0, shrink);
            rect = QRectF(pressPicture, pressPicture + QPointF(d.x() < 0 ? -w : w, d.y() < 0 ? -h : h))
                       .normalized();
            return SnapToPixels(rect);
        }
    }
    return SnapToPixels(rect.intersected(bounds));
}

bool CViewTools::MouseMove(CImageView& view, QPointF point, unsigned flags) {
    // Without a drag the move just updates the cursor, and false leaves the event to the caller.
    if (drag == Drag::None) {
        UpdateCursor(view, point);
        return false;
    }
    const ViewTransform& t = view.Transform();
    // Small jitter during a click is ignored. Once the threshold is passed `moved` stays true, so
    // coming back near the press point is still a drag.
    if (!moved && std::hypot(point.x() - pressWindow.x(), point.y() - pressWindow.y()) < kDragThreshold) {
        return true;
    }
    moved = true;
    currentPicture = t.ToPicture(point);
    currentFlags = flags;
    // The whole distance since the press, in picture pixels; frame and object drags apply it to
    // startRect instead of adding small steps to the present rectangle.
    const QPointF delta = currentPicture - pressPicture;
    switch (drag) {
        case Drag::Pan: {
            // Panning works in window pixels since the last move, because scrolling changes the
            // transform that picture coordinates depend on. lastWindow stands still below the
            // threshold, so the first step also covers that distance and nothing is lost.
            const QPointF d = point - lastWindow;
            view.ScrollByScreen(int(std::lround(d.x())), int(std::lround(d.y())));
            break;
        }
        case Drag::Stroke:
            // Repeated points are skipped, as they would add segments of no length.
            if (stroke.empty() || stroke.back() != currentPicture) {
                stroke.push_back(currentPicture);
            }
            view.RepaintOverlay();
            break;
        case Drag::DrawnShape:
        case Drag::ShapeObject:
            view.RepaintOverlay();
            break;
        case Drag::NewFrame: {
            const QRectF rect = ConstrainFrame(view, QRectF(pressPicture, currentPicture).normalized(), true);
            if (rect.width() >= 1 && rect.height() >= 1) {
                frame = rect;
                frameSet = true;
            }
            view.RepaintOverlay();
            view.ReportStatus();
            break;
        }
        case Drag::MoveFrame:
            frame = SnapToPixels(MoveInside(startRect.translated(delta), PictureBounds(view)));
            view.RepaintOverlay();
            break;
        case Drag::FrameHandle: {
            // A frame with a preset ratio is moved back into the picture, since cutting it at the
            // edge would spoil the ratio; a free frame is simply cut.
            const bool ratio = crop.presetFlag && crop.width > 0 && crop.height > 0;
            QRectF rect = DragHandle(startRect, handle, delta, ratio || (flags & MK_SHIFT));
            frame = SnapToPixels(ratio ? MoveInside(rect, PictureBounds(view))
                                       : rect.intersected(PictureBounds(view)));
            view.RepaintOverlay();
            view.ReportStatus();
            break;
        }
        case Drag::MoveObject:
        case Drag::ObjectHandle: {
            // Fetched anew on each move, because the selection may be gone by now.
            CViewObject* object = view.Objects().SelectedObject();
            if (!object) {
                break;
            }
            // The history step is taken once per drag, before the first change, so it holds the
            // state to go back to. A click without movement records none.
            if (!stepRecorded) {
                view.RecordObjectStep();
                stepRecorded = true;
            }
            if (drag == Drag::MoveObject) {
                object->rect = startRect.translated(delta);
            } else {
                *object = *original;
                // SetRect also changes the object's record, so the object is first reset to its
                // state at the press. Otherwise the changes of successive moves would build on one
                // another.
                object->SetRect(DragHandle(startRect, handle, delta, flags & MK_SHIFT));
                view.ReportStatus();
            }
            view.RepaintOverlay();
            break;
        }
        case Drag::None:
            break;
    }
    lastWindow = point;
    return true;
}

bool CViewTools::MouseUp(CImageView& view, QPointF point, unsigned flags) {
    if (drag == Drag::None) {
        return false;
    }
    // For a click below the threshold the press point stands, so jitter does not shift the result.
    // A stroke without movement likewise keeps its single point.
    if (moved || drag == Drag::Stroke) {
        currentPicture = view.Transform().ToPicture(point);
        // The release may lie beyond the last move, so its point is added. back() is valid because
        // the press put the first point in.
        if (drag == Drag::Stroke && moved && stroke.back() != currentPicture) {
            stroke.push_back(currentPicture);
        }
    }
    currentFlags = flags;
    // Commit reads the drag kind, the stroke and the saved object, so they are cleared after it.
    Commit(view, currentPicture, flags);
    drag = Drag::None;
    stroke.clear();
    original.reset();
    view.RepaintOverlay();
    if (view.mode == 0) {
        view.SetPointerCursor(Qt::OpenHandCursor);
    }
    return true;
}

// Turns the present tool values into a shape record, with numbers held to fixed ranges. The
// overlay builds a fresh object this way at each repaint of the drag and Commit builds the final
// one, so both look alike.
std::unique_ptr<CViewObject> CViewTools::NewShapeObject(const CImageView& view, const QRectF& rect) const {
    const CViewToolValues& values = view.ToolValues();
    ShapeRecord s;
    s.shapeType = std::clamp(view.mode8Kind, 0, 4);
    s.filled = view.mode8Flag;
    s.cornerCount = std::clamp(values.cornerCount, 3, 12);
    s.fillPattern = values.patternStyle;
    s.color = values.objectColor;
    s.opacityOn = true;
    // The lower limit of 64 keeps a new shape visible even when the tool's opacity is near 0.
    s.opacity = std::clamp(values.opacity, 64, 255);
    s.lineWidth = std::clamp(values.value1, 1, 16);
    s.linePattern = values.lineStyle;
    s.secondColorOn = values.secondColorOn;
    s.secondColor = values.objectSecondColor;
    s.corner = std::clamp(values.value2, 0, 40);
    return CViewObject::MakeShape(s, rect);
}

// Turns the finished gesture into its lasting result. Pixel tools draw on a copy of the picture
// and hand it to CommitPicture; object tools record a history step and change the layer; frame
// drags just report.
void CViewTools::Commit(CImageView& view, QPointF picturePoint, unsigned flags) {
    const CViewToolValues& values = view.ToolValues();
    switch (drag) {
        case Drag::Stroke: {
            CImageBuffer picture(view.Picture());
            if (view.mode == 1) {
                DrawStroke(picture, stroke, ToolStroke(values, std::clamp(values.value1, 1, 16)));
            } else if (view.mode == 2) {
                DrawBrushStroke(picture, stroke, ToolStroke(values, WideWidth(values)), brushKind,
                                values.value2);
            } else if (view.mode == 3) {
                // The eraser brings back the opened picture along the stroke instead of making
                // pixels transparent.
                EraseStroke(picture, view.OpenedPicture(), stroke, WideWidth(values));
            } else {
                // Two points enclose no area, so a freehand line is closed and filled from three
                // points on, and just when the draw style is not 0.
                const bool closed = view.drawStyle != 0 && stroke.size() >= 3;
                DrawShape(picture, PolylinePath(stroke, closed), closed,
                          ToolStroke(values, std::clamp(values.value1, 1, 16), DashStyle(values.lineStyle)),
                          view.drawStyle);
            }
            view.CommitPicture(std::move(picture));
            view.ReportChange();
            break;
        }
        case Drag::DrawnShape: {
            // A click spans no shape, so the picture is left alone and no commit is made.
            if (!moved) {
                break;
            }
            const int kind = view.modeKind;
            const QPointF to = (flags & MK_SHIFT)
                                   ? ConstrainPoint(pressPicture, picturePoint, IsLineShape(kind))
                                   : picturePoint;
            const double width = std::clamp(values.value1, 1, 16);
            CImageBuffer picture(view.Picture());
            DrawShape(picture, DrawnShapePath(kind, pressPicture, to, view.modeVariant, width, values.value2),
                      !IsLineShape(kind), ToolStroke(values, width, DashStyle(values.lineStyle)),
                      view.drawStyle);
            view.CommitPicture(std::move(picture));
            view.ReportChange();
            break;
        }
        case Drag::ShapeObject: {
            const QRectF rect = DraggedRect(picturePoint, flags);
            // A shape less than 2 pixels wide or high counts as a slip. The test stands before
            // RecordObjectStep, so no empty step is left in the history.
            if (!moved || rect.width() < 2 || rect.height() < 2) {
                break;
            }
            view.RecordObjectStep();
            view.Objects().Add(NewShapeObject(view, rect));
            view.ReportChange();
            break;
        }
        case Drag::NewFrame:
            // A click without a drag places a fixed-size frame at that point; with other settings
            // it removes the frame.
            if (!moved) {
                if (crop.presetFlag && crop.pixelMode && crop.width > 0 && crop.height > 0) {
                    // ConstrainFrame takes the centre from currentPicture here, so the 1 x 1
                    // rectangle is just a placeholder.
                    frame = ConstrainFrame(view, QRectF(picturePoint, QSizeF(1, 1)), true);
                    frameSet = true;
                } else {
                    frameSet = false;
                    frame = QRectF();
                }
            }
            view.ReportStatus();
            view.ReportChange();
            break;
        case Drag::MoveFrame:
        case Drag::FrameHandle:
            view.ReportStatus();
            view.ReportChange();
            break;
        case Drag::MoveObject:
        case Drag::ObjectHandle:
            if (stepRecorded) {
                const CViewObject* object = view.Objects().SelectedObject();
                // The drag ended where it began: the object gets its saved state back and the step
                // is dropped, so undo has no entry that changes nothing.
                if (object && original && object->rect == original->rect) {
                    *view.Objects().SelectedObject() = *original;
                    view.DropLastStep();
                }
                view.ReportStatus();
                view.ReportChange();
            }
            break;
        case Drag::Pan:
        case Drag::None:
            break;
    }
}

void CViewTools::Click(CImageView& view, QPointF p, unsigned flags) {
    const CImageBuffer& picture = view.Picture();
    // The right and bottom edges are excluded: x equal to the width is already outside, and the
    // pixel modes below index the picture with these values.
    const bool inside = p.x() >= 0 && p.y() >= 0 && p.x() < picture.GetWidth() && p.y() < picture.GetHeight();
    const int x = int(std::floor(p.x())), y = int(std::floor(p.y()));
    switch (view.mode) {
        case 6: {
            std::string line;
            view.GetDefaultStyleText(line, 0);
            TextRecord record;
            ParseTextRecord(line, record);
            // The step is recorded before the object is added, so undo returns to the layer
            // without it.
            view.RecordObjectStep();
            view.Objects().Add(CViewObject::MakeText(record, p));
            // Object mode follows at once. Add has selected the new text, so its handles appear
            // and the next press can move it.
            view.mode = 5;
            view.RepaintOverlay();
            view.ReportChange();
            break;
        }
        case 7: {
            CImageBuffer pasted;
            // The tests run in this order, so pasting is tried just when the clipboard offers a
            // picture. On failure the mode stays as it is and the user can press again.
            if (!CImageBuffer::CanPasteFromClipboard() || !pasted.PasteFromClipboard(view.HostWindow()) ||
                !pasted.IsValid()) {
                break;
            }
            // At its own size, or reduced to fit the picture.
            const double scale = std::min({1.0, double(picture.GetWidth()) / pasted.GetWidth(),
                                           double(picture.GetHeight()) / pasted.GetHeight()});
            // The press becomes the top left corner. A 1600 x 900 paste onto an 800 x 600 picture
            // scales by min(1, 0.5, 0.67) = 0.5 to 800 x 450; the floor of 1 keeps a very thin
            // picture from vanishing.
            const QRectF rect(p, QSizeF(std::max(1.0, pasted.GetWidth() * scale),
                                        std::max(1.0, pasted.GetHeight() * scale)));
            view.RecordObjectStep();
            view.Objects().Add(CViewObject::MakePicture(pasted, rect));
            view.mode = 5;
            view.RepaintOverlay();
            view.ReportChange();
            break;
        }
        case 10: {
            if (!inside) {
                break;
            }
            // The fill works on a copy, so the view's present picture is not written in place.
            CImageBuffer filled(picture);
            FloodFill(filled, x, y, ToolArgb(view.ToolValues()), view.ToolValues().value2);
            view.CommitPicture(std::move(filled));
            view.ReportChange();
            break;
        }
        case 12: {
            if (!inside) {
                break;
            }
            const std::uint32_t argb = picture.GetPixel(x, y);
            const char* s = ViewEvents::kFieldSeparator;
            // The fields are alpha, red, green and blue as decimal numbers: 0x80FF4000 is sent as
            // 128, 255, 64, 0.
            view.SendViewEvent(ViewEvents::kColorPicked,
                               std::to_string(argb >> 24) + s + std::to_string((argb >> 16) & 0xFF) + s +
                                   std::to_string((argb >> 8) & 0xFF) + s + std::to_string(argb & 0xFF));
            break;
        }
        default:
            break;
    }
}

bool CViewTools::DoubleClick(CImageView& view, QPointF point, unsigned flags) {
    if (drag != Drag::None) {
        return false;
    }
    if (view.mode == 4) {
        // A double-click inside the frame asks for the crop.
        if (!frameSet || !ToWindowRect(view.Transform(), frame).contains(point)) {
            return false;
        }
        // The crop is requested by an event and not carried out here; the frame stays set.
        view.SendViewEvent(ViewEvents::kCrop, "");
        return true;
    }
    if (view.mode != 5) {
        return false;
    }
    CViewObjectLayer& layer = view.Objects();
    const ViewTransform& t = view.Transform();
    const int hit = layer.HitTest(t.ToPicture(point), kHitTolerance / t.scale);
    if (hit < 0) {
        return false;
    }
    // The object is selected before the request goes out, because the event carries no index and
    // its receiver has to go by the selection.
    if (hit != layer.Selected()) {
        layer.Select(hit);
        view.RepaintOverlay();
        view.ReportChange();
    }
    view.SendViewEvent(ViewEvents::kObjectProperties, "");
    return true;
}

bool CViewTools::KeyDown(CImageView& view, unsigned vk) {
    CViewObjectLayer& layer = view.Objects();
    // Escape undoes one thing at a time: a running drag, then the frame in mode 4 or the selection
    // in mode 5. With nothing to undo it returns false, so the key can serve elsewhere.
    if (vk == VK_ESCAPE) {
        if (drag != Drag::None) {
            Cancel(view);
            return true;
        }
        if (view.mode == 4 && frameSet) {
            ClearFrame(view);
            return true;
        }
        if (view.mode == 5 && layer.Selected() >= 0) {
            layer.Select(-1);
            view.RepaintOverlay();
            view.ReportChange();
            return true;
        }
        return false;
    }
    // Other keys are refused during a drag, so the object under the pointer cannot be removed or
    // shifted halfway through.
    if (drag != Drag::None) {
        return false;
    }
    // Delete, Page Up and Page Down ask the page, which checks and runs the object command.
    if (view.mode == 5 && layer.Selected() >= 0) {
        const char* request = vk == VK_DELETE  ? ViewEvents::kDeleteObject
                              : vk == VK_PRIOR ? ViewEvents::kObjectCommand3
                              : vk == VK_NEXT  ? ViewEvents::kObjectCommand4
                                               : nullptr;
        // Keys without a request leave the pointer null and go on to the arrow keys below.
        if (request) {
            view.SendViewEvent(request, "");
            return true;
        }
    }
    QPointF step;
    switch (vk) {
        case VK_LEFT:
            step = QPointF(-1, 0);
            break;
        case VK_RIGHT:
            step = QPointF(1, 0);
            break;
        case VK_UP:
            step = QPointF(0, -1);
            break;
        case VK_DOWN:
            step = QPointF(0, 1);
            break;
        default:
            return false;
    }
    // The high bit of GetKeyState tells that the key is down; Shift makes the step 10 picture
    // pixels instead of 1.
    if ((GetKeyState(VK_SHIFT) & 0x8000) != 0) {
        step *= 10;
    }
    if (view.mode == 5 && layer.SelectedObject()) {
        // Each arrow press is a history step of its own, unlike a mouse drag, which records one
        // for the whole movement.
        view.RecordObjectStep();
        layer.SelectedObject()->rect.translate(step);
        view.RepaintOverlay();
        view.ReportChange();
        return true;
    }
    if (view.mode == 4 && frameSet) {
        // The frame stops at the picture's edge, whereas an object may be moved past it. Frame
        // moves record no history step.
        frame = SnapToPixels(MoveInside(frame.translated(step), PictureBounds(view)));
        view.RepaintOverlay();
        view.ReportChange();
        return true;
    }
    return false;
}

// Cuts the rectangle to the picture, and one that leaves less than a pixel in either direction
// clears the frame. Status and change are reported in both cases.
void CViewTools::SetFrame(CImageView& view, const QRectF& rect) {
    const QRectF r = rect.intersected(PictureBounds(view));
    frameSet = r.width() >= 1 && r.height() >= 1;
    frame = frameSet ? SnapToPixels(r) : QRectF();
    view.RepaintOverlay();
    view.ReportStatus();
    view.ReportChange();
}

void CViewTools::ClearFrame(CImageView& view) {
    // Returning early avoids a repaint and change reports when there was no frame.
    if (!frameSet) {
        return;
    }
    frameSet = false;
    frame = QRectF();
    view.RepaintOverlay();
    view.ReportStatus();
    view.ReportChange();
}

void CViewTools::ApplyCrop(CImageView& view) {
    if (!crop.presetFlag || crop.width <= 0 || crop.height <= 0 || !view.Picture().IsValid()) {
        return;
    }
    const QRectF bounds = PictureBounds(view);
    if (crop.pixelMode) {
        // A fixed size takes its position from the crop values too, and is shifted inside the
        // picture where it would stick out.
        SetFrame(view, MoveInside(QRectF(crop.left, crop.top, crop.width, crop.height), bounds));
        return;
    }
    // The largest frame of the ratio inside the present frame (or the picture), about the same centre.
    const QRectF base = frameSet ? frame : bounds;
    const double ratio = double(crop.width) / crop.height;
    double w = base.width(), h = base.height();
    // The side that is too long for the ratio is shortened: 1:1 in an 800 x 600 base gives 600 x
    // 600 with its left edge at 100. As the present frame is the base, changing the ratio again
    // can shrink it further: 4:3 then gives 600 x 450.
    if (w > h * ratio) {
        w = h * ratio;
    } else {
        h = w / ratio;
    }
    QRectF r(0, 0, std::max(1.0, w), std::max(1.0, h));
    r.moveCenter(base.center());
    SetFrame(view, MoveInside(r, bounds));
}

// Tests in the same order as the press handlers, so the cursor foretells what a press would do:
// point picking first, then handles, then the body of the frame or object.
void CViewTools::UpdateCursor(CImageView& view, QPointF point) {
    if (!view.Picture().IsValid()) {
        return;
    }
    const ViewTransform& t = view.Transform();
    int cursor = Qt::ArrowCursor;
    if (pointPick) {
        view.SetPointerCursor(Qt::CrossCursor);
        return;
    }
    switch (view.mode) {
        case 0:
            cursor = Qt::OpenHandCursor;
            break;
        case 4:
            cursor = Qt::CrossCursor;
            if (frameSet) {
                const QRectF r = ToWindowRect(t, frame);
                const int h = HandleAt(r, point);
                if (h >= 0 && !(crop.presetFlag && crop.pixelMode)) {
                    cursor = kCursorForHandle[h];
                } else if (r.contains(point)) {
                    cursor = Qt::SizeAllCursor;
                }
            }
            break;
        case 5: {
            const CViewObjectLayer& layer = view.Objects();
            if (const CViewObject* selected = layer.SelectedObject()) {
                const int h = HandleAt(ToWindowRect(t, selected->rect), point);
                if (h >= 0) {
                    cursor = kCursorForHandle[h];
                    // Leaves the switch before the hit test, so a handle's cursor is not replaced
                    // by the move cursor.
                    break;
                }
            }
            if (layer.HitTest(t.ToPicture(point), kHitTolerance / t.scale) >= 0) {
                cursor = Qt::SizeAllCursor;
            }
            break;
        }
        case 6:
            cursor = Qt::IBeamCursor;
            break;
        case 12:
            cursor = Qt::PointingHandCursor;
            break;
        default:
            cursor = Qt::CrossCursor;
            break;
    }
    view.SetPointerCursor(cursor);
}

// Draws the unfinished gesture in picture coordinates and then the frame and selection in window
// coordinates. It changes no picture or object; Commit repeats the same choices for the lasting
// result, so the two must be kept in step.
void CViewTools::PaintOverlay(const CImageView& view, QPainter& painter) const {
    const ViewTransform& t = view.Transform();
    const CViewToolValues& values = view.ToolValues();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (drag == Drag::Stroke || drag == Drag::DrawnShape || drag == Drag::ShapeObject) {
        painter.save();
        // With the picture's transform on the painter, pen widths count in picture pixels and grow
        // with the zoom, as the committed stroke will.
        painter.setWorldTransform(t.ToWindowTransform(), true);
        const QColor colour = ArgbColor(ToolArgb(values));
        if (drag == Drag::ShapeObject) {
            if (moved) {
                NewShapeObject(view, DraggedRect(currentPicture, currentFlags))->Paint(painter);
            }
        } else if (drag == Drag::DrawnShape) {
            if (moved) {
                const int kind = view.modeKind;
                // The same Shift rule as in Commit, with the flags of the latest mouse event, so
                // the preview matches the shape that is drawn on release.
                const QPointF to = (currentFlags & MK_SHIFT)
                                       ? ConstrainPoint(pressPicture, currentPicture, IsLineShape(kind))
                                       : currentPicture;
                const double width = std::clamp(values.value1, 1, 16);
                const QPainterPath path =
                    DrawnShapePath(kind, pressPicture, to, view.modeVariant, width, values.value2);
                const QPen pen(colour, width, DashStyle(values.lineStyle), Qt::RoundCap, Qt::RoundJoin);
                // Draw style 0 strokes the outline, style 2 fills at half the alpha and strokes on
                // top, and other styles fill without an outline. Line shapes are stroked whatever
                // the style.
                if (IsLineShape(kind) || view.drawStyle == 0) {
                    painter.strokePath(path, pen);
                } else {
                    QColor fill = colour;
                    if (view.drawStyle == 2) {
                        fill.setAlpha(colour.alpha() / 2);
                        painter.fillPath(path, fill);
                        painter.strokePath(path, pen);
                    } else {
                        painter.fillPath(path, fill);
                    }
                }
            }
        } else if (view.mode == 3) {
            // The eraser shows the opened picture where it has passed.
            QPainterPathStroker stroker;
            stroker.setWidth(WideWidth(values));
            stroker.setCapStyle(Qt::RoundCap);
            stroker.setJoinStyle(Qt::RoundJoin);
            // The outline of the wide stroke becomes the clip, so the opened picture, drawn in
            // full at the origin, shows through just where the eraser has passed.
            painter.setClipPath(stroker.createStroke(PolylinePath(stroke, false)), Qt::IntersectClip);
            painter.drawImage(QPointF(0, 0), view.OpenedPicture().WrapAsQImage());
        } else if (view.mode == 1 || view.mode == 2) {
            QColor c = colour;
            double width = std::clamp(values.value1, 1, 16);
            if (view.mode == 2) {
                width = WideWidth(values);
                if (brushKind == 3) {
                    painter.setCompositionMode(QPainter::CompositionMode_Multiply);
                } else {
                    static constexpr int kStrength[3] = {90, 170, 255};
                    // Kinds 0 to 2 weaken the colour's alpha: kind 0 turns 255 into 90, and kind 1
                    // turns 128 into 128 * 170 / 255 = 85. The clamp keeps the index inside the
                    // table.
                    c.setAlpha(c.alpha() * kStrength[std::clamp(brushKind, 0, 2)] / 255);
                }
            }
            painter.strokePath(PolylinePath(stroke, false),
                               QPen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        } else {
            // The same closing rule as in Commit, so the fill appears in the preview from the
            // third point on.
            const bool closed = view.drawStyle != 0 && stroke.size() >= 3;
            const QPainterPath path = PolylinePath(stroke, closed);
            const QPen pen(colour, std::clamp(values.value1, 1, 16), DashStyle(values.lineStyle),
                           Qt::RoundCap, Qt::RoundJoin);
            if (closed) {
                QColor fill = colour;
                if (view.drawStyle == 2) {
                    fill.setAlpha(colour.alpha() / 2);
                }
                painter.fillPath(path, fill);
            }
            if (!closed || view.drawStyle == 2) {
                painter.strokePath(path, pen);
            }
        }
        // Drops the transform, the eraser's clip and the multiply mode, which would otherwise
        // distort the frame and handles below.
        painter.restore();
    }
    if (frameSet) {
        const QRectF r = ToWindowRect(t, frame);
        if (crop.shadeOutside) {
            QPainterPath outside;
            outside.addRect(ToWindowRect(t, PictureBounds(view)));
            outside.addRect(r);
            // With odd-even filling the area inside both rectangles counts as outside, so the
            // frame stays a clear hole in the shade.
            outside.setFillRule(Qt::OddEvenFill);
            painter.fillPath(outside, ColorRefColor(values.cropColor, 170));
        }
        // Without antialiasing the one-pixel lines stay crisp rather than spreading over two
        // pixels.
        painter.setRenderHint(QPainter::Antialiasing, false);
        DrawMarchingRect(painter, r);
        if (!(crop.presetFlag && crop.pixelMode && crop.width > 0 && crop.height > 0)) {
            DrawHandles(painter, r);
        }
    }
    // The selection marks belong to object mode; in other modes the object stays selected but
    // shows no frame.
    if (view.mode == 5) {
        if (const CViewObject* selected = view.ObjectLayer().SelectedObject()) {
            painter.setRenderHint(QPainter::Antialiasing, false);
            const QRectF r = ToWindowRect(t, selected->rect);
            DrawMarchingRect(painter, r);
            DrawHandles(painter, r);
        }
    }
    painter.restore();
}
