// Drawing into the picture's pixels for the view's tools.
#include "imageview/ViewDrawing.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <QImage>
#include <QPainter>
#include <QPainterPathStroker>
#include <QPolygonF>

#include "imaging/ImageBuffer.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

QPainterPath StrokePath(const std::vector<QPointF>& points) {
    QPainterPath path;
    if (points.empty()) {
        return path;
    }
    path.moveTo(points.front());
    if (points.size() == 1) {
        // A zero-length segment, so round caps draw a dot.
        path.lineTo(points.front() + QPointF(0.01, 0));
    }
    for (size_t i = 1; i < points.size(); ++i) {
        path.lineTo(points[i]);
    }
    return path;
}

// The coverage of a stroke (0..255 per pixel) as an 8-bit alpha image over the part of the picture the stroke
// reaches, grown by `margin`; `area` receives that part (empty when the stroke misses the picture).
QImage StrokeMask(int width, int height, const std::vector<QPointF>& points, double strokeWidth, int margin,
                  QRect& area) {
    const QPainterPath path = StrokePath(points);
    // Half the pen's width, the caller's margin and two pixels for the smoothed edge: a width of
    // 10 with a margin of 6 reaches 13 pixels out.
    const double reach = strokeWidth / 2 + margin + 2;
    // Rounded outwards to whole pixels, then cut to the picture, so every pixel of the area is a
    // valid index into its rows.
    area = path.boundingRect().adjusted(-reach, -reach, reach, reach).toAlignedRect() &
           QRect(0, 0, width, height);
    if (area.isEmpty()) {
        return {};
    }
    QImage mask(area.size(), QImage::Format_Alpha8);
    mask.fill(0);
    QPainter painter(&mask);
    painter.setRenderHint(QPainter::Antialiasing);
    // Shifts the picture's coordinates so that the area's top left corner falls on pixel 0, 0 of
    // the mask. Readers of the mask must subtract the same corner.
    painter.translate(-area.topLeft());
    painter.setPen(QPen(Qt::black, strokeWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(path);
    return mask;
}

// A box blur of an alpha image, three passes (close to a Gaussian), inside the rows and columns it touches.
void BlurMask(QImage& mask, int radius) {
    if (radius <= 0) {
        return;
    }
    const int w = mask.width();
    const int h = mask.height();
    // One scratch line, long enough for a row or a column. The pass writes its results in place,
    // while the moving window still needs the old values behind it.
    std::vector<int> line(std::max(w, h));
    auto pass = [&](int count, int length, auto at) {
        for (int n = 0; n < count; ++n) {
            for (int i = 0; i < length; ++i) {
                line[i] = at(n, i);
            }
            int sum = 0;
            // Sums the window around the first pixel. Positions beyond either end repeat the edge
            // pixel, so the divisor stays 2 * radius + 1 throughout.
            for (int i = -radius; i <= radius; ++i) {
                sum += line[std::clamp(i, 0, length - 1)];
            }
            for (int i = 0; i < length; ++i) {
                at(n, i) = std::uint8_t(sum / (2 * radius + 1));
                sum += line[std::min(i + radius + 1, length - 1)] - line[std::max(i - radius, 0)];
            }
        }
    };
    for (int k = 0; k < 3; ++k) {
        // Rows first, then columns: together they make a square box. Pixels are reached through
        // scanLine because QImage pads its rows to a multiple of four bytes.
        pass(h, w, [&](int y, int x) -> std::uint8_t& { return mask.scanLine(y)[x]; });
        pass(w, h, [&](int x, int y) -> std::uint8_t& { return mask.scanLine(y)[x]; });
    }
}

std::uint8_t Mix(int from, int to, int weight) {
    // Weight 0 returns `from` and 255 returns `to` exactly; 127 makes the division round to the
    // nearest value. From 100 to 200 with weight 128 gives 38427 / 255 = 150.
    return std::uint8_t((from * (255 - weight) + to * weight + 127) / 255);
}

// Blends `colour` over a non-premultiplied pixel with coverage 0..255.
std::uint32_t BlendOver(std::uint32_t pixel, std::uint32_t colour, int coverage) {
    // The coverage scales the colour's own alpha: alpha 128 at coverage 128 leaves 64. At zero the
    // pixel is returned untouched, free of rounding.
    const int sa = ((colour >> 24) * coverage + 127) / 255;
    if (sa == 0) {
        return pixel;
    }
    const int da = pixel >> 24;
    // The pixel's alpha shows through in the part the colour leaves open; an opaque pixel stays
    // opaque.
    const int outA = sa + (da * (255 - sa) + 127) / 255;
    if (outA == 0) {
        return 0;
    }
    std::uint32_t out = std::uint32_t(outA) << 24;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int sc = (colour >> shift) & 0xFF;
        const int dc = (pixel >> shift) & 0xFF;
        // Each colour is weighted by its alpha and the sum divided by the resulting alpha, because
        // the pixels are not premultiplied. White at alpha 128 over opaque black gives 255 * 128 *
        // 255 / 65025 = 128.
        const int value = (sc * sa * 255 + dc * da * (255 - sa)) / (255 * outA);
        out |= std::uint32_t(std::clamp(value, 0, 255)) << shift;
    }
    return out;
}

// Mixes all four channels, alpha included, unlike BlendOver. The eraser relies on this to bring
// back transparency too.
std::uint32_t MixPixel(std::uint32_t from, std::uint32_t to, int weight) {
    std::uint32_t out = 0;
    for (int shift = 0; shift <= 24; shift += 8) {
        out |= std::uint32_t(Mix((from >> shift) & 0xFF, (to >> shift) & 0xFF, weight)) << shift;
    }
    return out;
}

}  // namespace

QColor ArgbColor(std::uint32_t argb) {
    return QColor((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF, argb >> 24);
}

QColor ColorRefColor(COLORREF colour, int alpha) {
    // Red is the lowest byte of a COLORREF, the reverse of the order in ArgbColor; the alpha is
    // given separately and kept within 0 to 255.
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF, std::clamp(alpha, 0, 255));
}

Qt::PenStyle DashStyle(int index) {
    static constexpr Qt::PenStyle kStyles[kDashStyleCount] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine,
                                                              Qt::DashDotLine, Qt::DashDotDotLine};
    // An index out of range falls back to the solid line, so a bad number from a caller cannot
    // read past the table.
    return (index >= 0 && index < kDashStyleCount) ? kStyles[index] : Qt::SolidLine;
}

Qt::BrushStyle FillPattern(int index) {
    // Qt's styles from the solid one up to the crossed hatch are consecutive.
    return (index >= 0 && index < kFillPatternCount) ? Qt::BrushStyle(Qt::SolidPattern + index)
                                                     : Qt::SolidPattern;
}

QPainterPath RoundedRectPath(const QRectF& rect, double radius) {
    QPainterPath path;
    // At half the shorter side the corners meet as half circles; more would overlap. The rectangle
    // must be normalized, since a negative side would put the upper limit below the lower one.
    radius = std::clamp(radius, 0.0, std::min(rect.width(), rect.height()) / 2);
    path.addRoundedRect(rect, radius, radius);
    return path;
}

QPainterPath PolygonPath(const QRectF& rect, int corners) {
    corners = std::clamp(corners, 3, 64);
    QPolygonF polygon;
    const QPointF c = rect.center();
    for (int i = 0; i < corners; ++i) {
        // Starts at the top, as y grows downwards, and goes clockwise: four corners give top,
        // right, bottom and left. The points lie on the ellipse inside the rectangle, so a
        // rectangle that is not square stretches the figure.
        const double a = -kPi / 2 + 2 * kPi * i / corners;
        polygon << QPointF(c.x() + rect.width() / 2 * std::cos(a), c.y() + rect.height() / 2 * std::sin(a));
    }
    QPainterPath path;
    path.addPolygon(polygon);
    path.closeSubpath();
    return path;
}

QPainterPath StarPath(const QRectF& rect, int points) {
    points = std::clamp(points, 3, 64);
    QPolygonF polygon;
    const QPointF c = rect.center();
    // Two vertices per point, alternating between the outer ellipse and 0.45 of it. Five points
    // give ten vertices, 36 degrees apart, beginning with a tip at the top.
    for (int i = 0; i < 2 * points; ++i) {
        const double a = -kPi / 2 + kPi * i / points;
        const double r = (i % 2 == 0) ? 1.0 : 0.45;
        polygon << QPointF(c.x() + r * rect.width() / 2 * std::cos(a),
                           c.y() + r * rect.height() / 2 * std::sin(a));
    }
    QPainterPath path;
    path.addPolygon(polygon);
    path.closeSubpath();
    return path;
}

bool IsLineShape(int kind) {
    // The open paths of DrawnShapePath: the line, the two lines with arrow heads and the tick.
    // They have no inside to fill, so a new open shape must be added in both places.
    return kind == 1 || kind == 2 || kind == 6 || kind == 12;
}

namespace {

// An arrow head at `tip` pointing away from `from`.
void AddArrowHead(QPainterPath& path, QPointF from, QPointF tip, double lineWidth) {
    const QPointF d = tip - from;
    const double length = std::hypot(d.x(), d.y());
    // Without a direction there is no head to draw, and the division below would be by zero.
    if (length < 1e-6) {
        return;
    }
    const QPointF u = d / length;
    const QPointF n(-u.y(), u.x());
    // Grows with the line but stays visible on thin ones: width 1 gives 8 pixels, width 5 gives
    // 20.
    const double size = std::max(8.0, lineWidth * 4);
    // Two strokes meeting at the tip, each ending `size` back along the line and half of that to
    // the side. The head is left open, so it is stroked, not filled.
    path.moveTo(tip - u * size + n * size * 0.5);
    path.lineTo(tip);
    path.lineTo(tip - u * size - n * size * 0.5);
}

QPainterPath ClosedPolygon(std::initializer_list<QPointF> points) {
    QPainterPath path;
    path.addPolygon(QPolygonF(QList<QPointF>(points)));
    path.closeSubpath();
    return path;
}

}  // namespace

QPainterPath DrawnShapePath(int kind, QPointF from, QPointF to, int variant, double lineWidth,
                            int cornerValue) {
    QPainterPath path;
    // Lines keep their two end points as given, because normalizing them into a rectangle would
    // lose their direction.
    if (kind == 1 || kind == 2 || kind == 6) {
        path.moveTo(from);
        path.lineTo(to);
        if (kind != 1) {
            AddArrowHead(path, from, to, lineWidth);
        }
        if (kind == 6) {
            AddArrowHead(path, to, from, lineWidth);
        }
        return path;
    }
    // In variant 2 `from` is the centre and `to` a corner: from (10, 10) to (15, 20) gives the
    // rectangle (5, 0) to (15, 20). Normalizing lets the user drag in any direction.
    QRectF r = variant == 2 ? QRectF(from - (to - from), to).normalized() : QRectF(from, to).normalized();
    const double l = r.left(), t = r.top(), w = r.width(), h = r.height();
    // Maps fractions of the rectangle to points, with 0, 0 at the top left and 1, 1 at the bottom
    // right, so the shapes below scale with it.
    auto at = [&](double fx, double fy) { return QPointF(l + fx * w, t + fy * h); };
    switch (kind) {
        case 3:
            path.addRect(r);
            return path;
        case 4:
            // The corner value is a percentage of the shorter side: 20 on a 100 x 50 rectangle
            // gives a radius of 10.
            return RoundedRectPath(r, std::min(w, h) * std::clamp(cornerValue, 0, 40) / 100.0);
        case 5:
            path.addEllipse(r);
            return path;
        case 7:
            return ClosedPolygon({at(0.5, 0), at(1, 1), at(0, 1)});
        case 8:
            return ClosedPolygon({at(0.5, 0), at(1, 0.5), at(0.5, 1), at(0, 0.5)});
        case 9: {
            // A rounded box over the upper three quarters with a tail at the lower left.
            QRectF box(l, t, w, h * 0.75);
            path.addRoundedRect(box, std::min(w, h) * 0.15, std::min(w, h) * 0.15);
            // The tail starts at 0.7, inside the box that ends at 0.75. Uniting the two removes
            // the inner edges, so an outline shows no line across the joint.
            path = path.united(ClosedPolygon({at(0.2, 0.7), at(0.15, 1), at(0.45, 0.7)}));
            return path;
        }
        case 10:
            // A heart in four curves: from the notch over the left lobe, down to the tip at the
            // bottom, up the right side and back over the right lobe to the notch.
            path.moveTo(at(0.5, 0.3));
            path.cubicTo(at(0.5, 0.0), at(0.0, 0.0), at(0.0, 0.3));
            path.cubicTo(at(0.0, 0.6), at(0.4, 0.75), at(0.5, 1.0));
            path.cubicTo(at(0.6, 0.75), at(1.0, 0.6), at(1.0, 0.3));
            path.cubicTo(at(1.0, 0.0), at(0.5, 0.0), at(0.5, 0.3));
            path.closeSubpath();
            return path;
        case 11:
            return ClosedPolygon({at(0.35, 0), at(0.65, 0), at(0.65, 0.35), at(1, 0.35), at(1, 0.65),
                                  at(0.65, 0.65), at(0.65, 1), at(0.35, 1), at(0.35, 0.65), at(0, 0.65),
                                  at(0, 0.35), at(0.35, 0.35)});
        case 12:
            path.moveTo(at(0, 0.55));
            path.lineTo(at(0.35, 1));
            path.lineTo(at(1, 0));
            return path;
        default:
            // An unknown kind gives an empty path, which DrawShape ignores.
            return path;
    }
}

void DrawStroke(CImageBuffer& picture, const std::vector<QPointF>& points, const StrokeStyle& style) {
    if (!picture.IsValid() || points.empty()) {
        return;
    }
    QImage image = picture.WrapAsQImage();
    // Declared after the image, so the painter is destroyed first; a QPainter must end before its
    // paint device goes.
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, style.antialias);
    painter.setPen(QPen(ArgbColor(style.argb), style.width, style.dash, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(StrokePath(points));
}

void DrawBrushStroke(CImageBuffer& picture, const std::vector<QPointF>& points, const StrokeStyle& style,
                     int strength, int softness) {
    if (!picture.IsValid() || points.empty()) {
        return;
    }
    // Strength 3 multiplies with the picture instead of covering it, and has no soft edge.
    const bool highlighter = strength == 3;
    // The soft edge takes part of the width: at softness 40 the blur reaches half the brush's radius.
    const int radius =
        highlighter ? 0 : int(std::lround(style.width / 4 * std::clamp(softness, 0, 40) / 40.0));
    QRect area;
    // The whole stroke is drawn into one mask, so places where it crosses itself are not painted
    // twice. Each of the three blur passes spreads by `radius`, hence the margin: width 40 at
    // softness 40 gives radius 10 and a margin of 30.
    QImage mask = StrokeMask(picture.GetWidth(), picture.GetHeight(), points, style.width, 3 * radius, area);
    if (area.isEmpty()) {
        return;
    }
    BlurMask(mask, radius);
    static constexpr int kStrength[3] = {90, 170, 255};
    const int scale = highlighter ? 255 : kStrength[std::clamp(strength, 0, 2)];
    const int alpha = style.argb >> 24;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const std::uint8_t* m = mask.constScanLine(y - area.top());
        std::uint32_t* row = picture.GetRow(y);
        for (int x = area.left(); x <= area.right(); ++x) {
            const int cover = m[x - area.left()];
            if (cover == 0) {
                continue;
            }
            // Full cover at the lowest strength gives 90. The alpha is left out here because
            // BlendOver applies it; the highlighter multiplies it in below.
            const int coverage = cover * scale / 255;
            if (highlighter) {
                std::uint32_t multiplied = row[x] & 0xFF000000;
                for (int shift = 0; shift <= 16; shift += 8) {
                    // Multiplying darkens without hiding: white takes on the highlighter's colour
                    // and black text stays black. The pixel's own alpha is kept.
                    multiplied |= (((row[x] >> shift) & 0xFF) * ((style.argb >> shift) & 0xFF) / 255)
                                  << shift;
                }
                row[x] = MixPixel(row[x], multiplied, coverage * alpha / 255);
            } else {
                row[x] = BlendOver(row[x], style.argb, coverage);
            }
        }
    }
}

void EraseStroke(CImageBuffer& picture, const CImageBuffer& source, const std::vector<QPointF>& points,
                 double width) {
    if (!picture.IsValid() || !source.IsValid() || points.empty()) {
        return;
    }
    QRect area;
    QImage mask = StrokeMask(picture.GetWidth(), picture.GetHeight(), points, width, 0, area);
    // The source may be smaller than the picture, so pixels without a counterpart are left alone.
    // This cuts at the right and bottom, so the corner from which the mask is read does not move.
    area &= QRect(0, 0, source.GetWidth(), source.GetHeight());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const std::uint8_t* m = mask.constScanLine(y - area.top());
        std::uint32_t* row = picture.GetRow(y);
        const std::uint32_t* back = source.GetRow(y);
        for (int x = area.left(); x <= area.right(); ++x) {
            if (const int cover = m[x - area.left()]; cover != 0) {
                // Full cover restores the source pixel exactly; the smoothed edge of the stroke
                // mixes the two.
                row[x] = MixPixel(row[x], back[x], cover);
            }
        }
    }
}

bool FloodFill(CImageBuffer& picture, int x, int y, std::uint32_t argb, int tolerance) {
    const int w = picture.GetWidth();
    const int h = picture.GetHeight();
    if (!picture.IsValid() || x < 0 || y < 0 || x >= w || y >= h) {
        return false;
    }
    const std::uint32_t seed = picture.GetPixel(x, y);
    // The tolerance is a percentage of the channel range, at most 40: 10 allows a difference of 25
    // per channel, 40 allows 102.
    const int limit = std::clamp(tolerance, 0, 40) * 255 / 100;
    auto matches = [&](std::uint32_t p) {
        for (int shift = 0; shift <= 24; shift += 8) {
            // Compares with the seed, not with the neighbouring pixel, so the fill cannot creep
            // along a gradient step by step. Alpha counts like the colours.
            if (std::abs(int((p >> shift) & 0xFF) - int((seed >> shift) & 0xFF)) > limit) {
                return false;
            }
        }
        return true;
    };
    // Decide the region on the unchanged picture first, so a fill colour that matches the seed cannot loop.
    std::vector<std::uint8_t> inside(std::size_t(w) * h, 0);
    // An explicit stack in place of recursion, so a large region cannot exhaust the call stack.
    std::vector<std::pair<int, int>> stack{{x, y}};
    while (!stack.empty()) {
        auto [sx, sy] = stack.back();
        stack.pop_back();
        const std::uint32_t* row = picture.GetRow(sy);
        std::uint8_t* mark = &inside[std::size_t(sy) * w];
        // Tested again after popping, because a run filled in the meantime may already have taken
        // this pixel.
        if (mark[sx] || !matches(row[sx])) {
            continue;
        }
        // Widens the seed to the whole run of matching pixels in its row, which is then marked at
        // once.
        int left = sx;
        while (left > 0 && !mark[left - 1] && matches(row[left - 1])) {
            --left;
        }
        int right = sx;
        while (right + 1 < w && !mark[right + 1] && matches(row[right + 1])) {
            ++right;
        }
        for (int i = left; i <= right; ++i) {
            mark[i] = 1;
        }
        for (int ny : {sy - 1, sy + 1}) {
            if (ny < 0 || ny >= h) {
                continue;
            }
            const std::uint32_t* next = picture.GetRow(ny);
            const std::uint8_t* nextMark = &inside[std::size_t(ny) * w];
            // Looks through the neighbouring row just below or above the run. Where three matching
            // pixels, a gap and two more lie there, two seeds are pushed instead of five.
            for (int i = left; i <= right; ++i) {
                // One seed per run of matching pixels.
                if (!nextMark[i] && matches(next[i]) &&
                    (i == left || !matches(next[i - 1]) || nextMark[i - 1])) {
                    stack.push_back({i, ny});
                }
            }
        }
    }
    for (int py = 0; py < h; ++py) {
        std::uint32_t* row = picture.GetRow(py);
        const std::uint8_t* mark = &inside[std::size_t(py) * w];
        for (int px = 0; px < w; ++px) {
            if (mark[px]) {
                // Each marked pixel is blended once at full coverage, so a translucent colour
                // tints the region evenly.
                row[px] = BlendOver(row[px], argb, 255);
            }
        }
    }
    return true;
}

void DrawShape(CImageBuffer& picture, const QPainterPath& path, bool closed, const StrokeStyle& style,
               int drawStyle) {
    if (!picture.IsValid() || path.isEmpty()) {
        return;
    }
    QImage image = picture.WrapAsQImage();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, style.antialias);
    const QColor colour = ArgbColor(style.argb);
    const QPen pen(colour, style.width, style.dash, Qt::RoundCap, Qt::RoundJoin);
    // An open path is stroked whatever the draw style says, since filling it would join its ends.
    if (!closed || drawStyle == 0) {
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path);
        return;
    }
    QColor fill = colour;
    if (drawStyle == 2) {
        // Style 2 fills at half the colour's alpha, so the outline drawn over it at full alpha
        // stands out; alpha 200 fills with 100.
        fill.setAlpha(colour.alpha() / 2);
    }
    // Other styles than 0 and 2 end here, with a fill at the full colour and no outline.
    painter.fillPath(path, fill);
    if (drawStyle == 2) {
        painter.strokePath(path, pen);
    }
}

bool AutoContrast(CImageBuffer& picture) {
    if (!picture.IsValid()) {
        return false;
    }
    const int w = picture.GetWidth();
    const int h = picture.GetHeight();
    std::array<std::array<std::int64_t, 256>, 3> histogram{};
    for (int y = 0; y < h; ++y) {
        const std::uint32_t* row = picture.GetRow(y);
        for (int x = 0; x < w; ++x) {
            for (int c = 0; c < 3; ++c) {
                ++histogram[c][(row[x] >> (8 * c)) & 0xFF];
            }
        }
    }
    // Half a percent of the pixels may be lost at either end of each channel, so a few stray dark
    // or bright pixels do not hold the range open. A picture of 1000 x 1000 allows 5000.
    const std::int64_t clip = std::int64_t(w) * h / 200;
    std::array<std::array<std::uint8_t, 256>, 3> table{};
    bool changes = false;
    for (int c = 0; c < 3; ++c) {
        int low = 0;
        // Stops at the first level where the running count exceeds the clip; the search from the
        // top below mirrors it. The bound of 255 keeps the index inside the histogram.
        for (std::int64_t sum = 0; low < 255 && (sum += histogram[c][low]) <= clip;) {
            ++low;
        }
        int high = 255;
        for (std::int64_t sum = 0; high > 0 && (sum += histogram[c][high]) <= clip;) {
            --high;
        }
        for (int v = 0; v < 256; ++v) {
            // Stretches low..high to 0..255 and clamps what lies outside. With 50 and 205 the
            // value 127 becomes 77 * 255 / 155 = 126. A channel with a single level has no range
            // to divide by and stays as it is.
            table[c][v] = high > low ? std::uint8_t(std::clamp((v - low) * 255 / (high - low), 0, 255)) : v;
            changes = changes || table[c][v] != v;
        }
    }
    // The tables are checked before any pixel is written, so false means the picture is untouched.
    if (!changes) {
        return false;
    }
    for (int y = 0; y < h; ++y) {
        std::uint32_t* row = picture.GetRow(y);
        for (int x = 0; x < w; ++x) {
            // Alpha is carried over; each colour goes through the table of its own channel, so the
            // balance between the channels can shift.
            std::uint32_t p = row[x] & 0xFF000000;
            for (int c = 0; c < 3; ++c) {
                p |= std::uint32_t(table[c][(row[x] >> (8 * c)) & 0xFF]) << (8 * c);
            }
            row[x] = p;
        }
    }
    return true;
}
