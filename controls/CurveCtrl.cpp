// CCurveCtrl: the points model, its look-up table, the points text and files, the history and the mouse.
#include "controls/CurveCtrl.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "common/Files.h"
#include "common/Numbers.h"
#include "platform/draw/DC.h"
#include "platform/draw/Gdi.h"
#include "platform/window/Controls.h"
#include "platform/window/Input.h"
#include "platform/window/Paint.h"

namespace curves {

// Keeps a list of points per channel, turns it into a look-up table and lets the mouse edit it.
// Lists from outside enter through SetPoints, SetPointsText and LoadFile, which take only what
// IsValid accepts; mouse edits keep the same rules by clamping. An edit saves the state of all
// channels for Undo and clears Redo, and a whole drag counts as one edit. Mouse edits notify the
// listener, while changes made by calls do not. Painting and hit tests share ToClient, and
// FromClient is its inverse.
CurvePoints Identity() {
    return {{0, 0}, {kMaxValue, kMaxValue}};
}

// A valid list has 2 to kMaxPoints points, starts at x 0, ends at x kMaxValue and rises strictly
// in x. MakeTable relies on this: two points with equal x would make it divide by zero.
bool IsValid(const CurvePoints& points) {
    if (points.size() < 2 || points.size() > static_cast<size_t>(kMaxPoints))
        return false;
    if (points.front().x != 0 || points.back().x != kMaxValue)
        return false;
    for (size_t i = 0; i < points.size(); ++i) {
        const CurvePoint& p = points[i];
        if (p.x < 0 || p.x > kMaxValue || p.y < 0 || p.y > kMaxValue)
            return false;
        if (i > 0 && p.x <= points[i - 1].x)
            return false;
    }
    return true;
}

CurveTable MakeTable(const CurvePoints& points) {
    CurveTable table{};
    // An invalid list gives the identity table, so the caller always gets a usable one.
    if (!IsValid(points)) {
        for (int i = 0; i <= kMaxValue; ++i)
            table[static_cast<size_t>(i)] = static_cast<std::uint8_t>(i);
        return table;
    }
    // A monotone cubic (Fritsch and Carlson): no overshoot between points that rise or fall.
    const size_t n = points.size();
    std::vector<double> slope(n - 1);
    for (size_t k = 0; k + 1 < n; ++k)
        slope[k] = double(points[k + 1].y - points[k].y) / double(points[k + 1].x - points[k].x);
    std::vector<double> tangent(n);
    tangent[0] = slope[0];
    tangent[n - 1] = slope[n - 2];
    // Where the slope changes sign or is zero on one side, the tangent is flat, so a peak or
    // valley stays at its point. Otherwise it is the mean: slopes 2 and 0.5 give 1.25.
    for (size_t k = 1; k + 1 < n; ++k)
        tangent[k] = slope[k - 1] * slope[k] <= 0 ? 0.0 : (slope[k - 1] + slope[k]) / 2;
    for (size_t k = 0; k + 1 < n; ++k) {
        // A level segment needs level tangents at both ends to stay level. Leaving here also
        // avoids dividing by the zero slope below.
        if (slope[k] == 0) {
            tangent[k] = tangent[k + 1] = 0;
            continue;
        }
        const double a = tangent[k] / slope[k];
        const double b = tangent[k + 1] / slope[k];
        const double s = a * a + b * b;
        // The pair (a, b) is pulled back to length 3, the bound that keeps the segment monotone.
        // With a = 4 and b = 3, s is 25 and t is 0.6, giving 2.4 and 1.8.
        if (s > 9) {
            const double t = 3 / std::sqrt(s);
            tangent[k] = t * a * slope[k];
            tangent[k + 1] = t * b * slope[k];
        }
    }
    size_t k = 0;
    for (int x = 0; x <= kMaxValue; ++x) {
        // The segment index only moves forward because x rises. An x equal to a point stays in the
        // segment on its left, where t = 1 gives that point's own y; the first test holds k at the
        // last segment.
        while (k + 2 < n && x > points[k + 1].x)
            ++k;
        const double h = points[k + 1].x - points[k].x;
        const double t = (x - points[k].x) / h;
        const double t2 = t * t;
        const double t3 = t2 * t;
        // The cubic Hermite form; h scales the tangents because t runs from 0 to 1 across the
        // segment. At t = 0.5 the four weights are 0.5, 0.125, 0.5 and -0.125.
        const double y = (2 * t3 - 3 * t2 + 1) * points[k].y + (t3 - 2 * t2 + t) * h * tangent[k] +
                         (-2 * t3 + 3 * t2) * points[k + 1].y + (t3 - t2) * h * tangent[k + 1];
        table[static_cast<size_t>(x)] =
            static_cast<std::uint8_t>(std::clamp<std::int64_t>(Round(y), 0, kMaxValue));
    }
    return table;
}

// A single identity channel becomes "C1(0,0 255,255)", the form ParsePoints reads back.
std::string FormatPoints(const std::vector<CurvePoints>& channels) {
    std::string text = "C" + std::to_string(channels.size());
    for (const CurvePoints& points : channels) {
        text += '(';
        for (size_t i = 0; i < points.size(); ++i) {
            if (i > 0)
                text += ' ';
            text += std::to_string(points[i].x) + ',' + std::to_string(points[i].y);
        }
        text += ')';
    }
    return text;
}

namespace {

// At most three digits, within 0..255.
bool ReadNumber(const std::string& text, size_t& pos, int* out) {
    int value = 0;
    int digits = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
        // Stopping at the fourth digit keeps the value small enough never to overflow. "007" reads
        // as 7, while "0255" is refused.
        if (++digits > 3)
            return false;
        value = value * 10 + (text[pos] - '0');
        ++pos;
    }
    if (digits == 0 || value > kMaxValue)
        return false;
    *out = value;
    return true;
}

// The position moves only on a match, so ParsePoints can try ')' first and then ' ' at the same
// place.
bool Expect(const std::string& text, size_t& pos, char c) {
    if (pos >= text.size() || text[pos] != c)
        return false;
    ++pos;
    return true;
}

}  // namespace

bool ParsePoints(const std::string& text, size_t start, std::vector<CurvePoints>* channels, size_t* end) {
    size_t pos = start;
    if (!Expect(text, pos, 'C') || pos >= text.size() || text[pos] < '1' || text[pos] > '0' + kMaxChannels)
        return false;
    const int count = text[pos++] - '0';
    // Channels are collected here and handed over only when all have been read, so a failure
    // leaves the caller's list as it was. Text after the last bracket isn't examined; `end` tells
    // where it starts.
    std::vector<CurvePoints> read;
    for (int c = 0; c < count; ++c) {
        if (!Expect(text, pos, '('))
            return false;
        CurvePoints points;
        for (;;) {
            // The limit is tested before each point is read, so an overlong list is refused
            // without growing further.
            if (points.size() >= static_cast<size_t>(kMaxPoints))
                return false;
            CurvePoint p;
            if (!ReadNumber(text, pos, &p.x) || !Expect(text, pos, ',') || !ReadNumber(text, pos, &p.y))
                return false;
            points.push_back(p);
            if (Expect(text, pos, ')'))
                break;
            if (!Expect(text, pos, ' '))
                return false;
        }
        if (!IsValid(points))
            return false;
        read.push_back(std::move(points));
    }
    *channels = std::move(read);
    if (end)
        *end = pos;
    return true;
}

}  // namespace curves

CCurveCtrl::CCurveCtrl() {
    RegisterWindowClass();
    // One identity channel exists from the start, so points can be set and read before there is a
    // window.
    SetChannelCount(1);
}

CCurveCtrl::~CCurveCtrl() {
    if (m_hWnd)
        DestroyWindow();
}

bool CCurveCtrl::RegisterWindowClass() {
    // The constructor calls this for each control, so an existing registration counts as success.
    if (IsWindowClassRegistered(kClassName))
        return true;
    WindowClassInfo info;
    info.name = kClassName;
    info.cursor = LoadCursor(nullptr, IDC_CROSS);
    info.background = RGB(255, 255, 255);
    info.hasBackground = true;
    return ::RegisterWindowClass(info);
}

void CCurveCtrl::SetChannelCount(int count) {
    count = Clamp(count, 1, curves::kMaxChannels);
    // The curves start afresh and the history goes, because saved states hold the old number of
    // channels. Colours already set are kept; added channels get a default that paints black, as
    // OnPaint ignores the alpha byte.
    channels.assign(static_cast<size_t>(count), curves::Identity());
    shown.assign(static_cast<size_t>(count), true);
    colors.resize(static_cast<size_t>(count), 0x40000000);
    undoStack.clear();
    redoStack.clear();
    if (m_hWnd)
        Invalidate();
}

void CCurveCtrl::SetChannelColors(const std::vector<std::uint32_t>& argb) {
    // Surplus colours are ignored, and a short list leaves the remaining channels unchanged.
    for (size_t i = 0; i < colors.size() && i < argb.size(); ++i)
        colors[i] = argb[i];
    if (m_hWnd)
        Invalidate();
}

void CCurveCtrl::ShowChannel(int channel, bool value) {
    if (channel < 0 || channel >= GetChannelCount())
        return;
    // A hidden channel is neither painted nor edited with the mouse, but GetTable and
    // GetPointsText still include it.
    shown[static_cast<size_t>(channel)] = value;
    if (m_hWnd)
        Invalidate();
}

bool CCurveCtrl::IsChannelShown(int channel) const {
    return channel >= 0 && channel < GetChannelCount() && shown[static_cast<size_t>(channel)];
}

bool CCurveCtrl::SetPoints(int channel, const CurvePoints& points) {
    if (channel < 0 || channel >= GetChannelCount() || !curves::IsValid(points))
        return false;
    // Setting the same points again succeeds without adding an undo step.
    if (channels[static_cast<size_t>(channel)] == points)
        return true;
    PushUndo(channels);
    channels[static_cast<size_t>(channel)] = points;
    if (m_hWnd)
        Invalidate();
    return true;
}

CurveTable CCurveCtrl::GetTable(int channel) const {
    if (channel < 0 || channel >= GetChannelCount())
        return curves::MakeTable(curves::Identity());
    return curves::MakeTable(channels[static_cast<size_t>(channel)]);
}

void CCurveCtrl::GetTable(int channel, std::uint8_t* out) const {
    // `out` must have room for a whole table, one byte for each value from 0 to kMaxValue.
    const CurveTable table = GetTable(channel);
    std::copy(table.begin(), table.end(), out);
}

bool CCurveCtrl::IsModified() const {
    const CurvePoints identity = curves::Identity();
    for (const CurvePoints& points : channels)
        if (points != identity)
            return true;
    return false;
}

void CCurveCtrl::Reset() {
    if (!IsModified())
        return;
    // Hidden channels are reset too, and one Undo brings them all back.
    PushUndo(channels);
    channels.assign(channels.size(), curves::Identity());
    if (m_hWnd)
        Invalidate();
}

void CCurveCtrl::PushUndo(const State& before) {
    // `before` is the state from before the edit. Past kUndoDepth the oldest state drops out, and
    // the redo states go because they no longer follow from the new one.
    undoStack.push_back(before);
    if (undoStack.size() > static_cast<size_t>(kUndoDepth))
        undoStack.erase(undoStack.begin());
    redoStack.clear();
}

bool CCurveCtrl::Undo() {
    if (undoStack.empty())
        return false;
    // The present state is kept for Redo before it is replaced.
    redoStack.push_back(channels);
    channels = undoStack.back();
    undoStack.pop_back();
    if (m_hWnd)
        Invalidate();
    return true;
}

bool CCurveCtrl::Redo() {
    if (redoStack.empty())
        return false;
    // This pushes directly because PushUndo would clear the redo states still waiting. The depth
    // limit holds anyway, as each redo state took its place from the undo stack.
    undoStack.push_back(channels);
    channels = redoStack.back();
    redoStack.pop_back();
    if (m_hWnd)
        Invalidate();
    return true;
}

std::string CCurveCtrl::GetPointsText() const {
    return curves::FormatPoints(channels);
}

bool CCurveCtrl::SetPointsText(const std::string& text) {
    std::vector<CurvePoints> read;
    // The text must have exactly as many channels as the control; the channel count is never
    // changed by it.
    if (!curves::ParsePoints(text, 0, &read, nullptr) || read.size() != channels.size())
        return false;
    if (read != channels) {
        PushUndo(channels);
        channels = std::move(read);
        if (m_hWnd)
            Invalidate();
    }
    return true;
}

bool CCurveCtrl::LoadFile(const std::string& path, const std::string& key) {
    const std::int64_t length = GetFileLength(path);
    // The size is checked before reading, so a huge file is never taken into memory.
    if (length < 0 || length > kMaxFileBytes)
        return false;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const std::string text = bytes.str();
    size_t start = 0;
    // With a key, the points must follow its first occurrence directly: key "Curve=" fits
    // "Curve=C1(0,0 255,255)", but a space after the sign fails. Without a key, leading white
    // space is skipped.
    if (!key.empty()) {
        start = text.find(key);
        if (start == std::string::npos)
            return false;
        start += key.size();
    } else {
        while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start])))
            ++start;
    }
    std::vector<CurvePoints> read;
    if (!curves::ParsePoints(text, start, &read, nullptr) || read.size() != channels.size())
        return false;
    if (read != channels) {
        PushUndo(channels);
        channels = std::move(read);
        if (m_hWnd)
            Invalidate();
    }
    return true;
}

bool CCurveCtrl::SaveFile(const std::string& path) const {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    out << GetPointsText() << '\n';
    // Closing before the test makes a write error in the final flush count as failure. LoadFile
    // accepts the trailing newline, since it ignores what follows the last bracket.
    out.close();
    return static_cast<bool>(out);
}

void CCurveCtrl::Notify() {
    if (listener)
        listener->OnEvent(this, kCurveChangedEvent, "");
}

// ---- Drawing and the mouse

POINT CCurveCtrl::ToClient(const CurvePoint& p) const {
    RECT r{};
    GetClientRect(&r);
    // The extra 1 keeps the far edge on the last pixel inside the inset, and the minimum of 1
    // stops FromClient dividing by zero in a tiny window. With w = 510, x 100 lands 200 pixels
    // right of the inset; y is flipped so that higher values are nearer the top.
    const int w = std::max<LONG>(1, r.right - r.left - 2 * kInset - 1);
    const int h = std::max<LONG>(1, r.bottom - r.top - 2 * kInset - 1);
    return POINT{r.left + kInset + MulDiv(p.x, w, curves::kMaxValue),
                 r.top + kInset + h - MulDiv(p.y, h, curves::kMaxValue)};
}

CurvePoint CCurveCtrl::FromClient(POINT p) const {
    RECT r{};
    GetClientRect(&r);
    const int w = std::max<LONG>(1, r.right - r.left - 2 * kInset - 1);
    const int h = std::max<LONG>(1, r.bottom - r.top - 2 * kInset - 1);
    // Clamping lets a drag continue outside the window, with the point held at the border.
    return CurvePoint{Clamp(MulDiv(p.x - r.left - kInset, curves::kMaxValue, w), 0, curves::kMaxValue),
                      Clamp(MulDiv(r.top + kInset + h - p.y, curves::kMaxValue, h), 0, curves::kMaxValue)};
}

BOOL CCurveCtrl::OnEraseBkgnd(CDC*) {
    // OnPaint fills the whole client area itself, so erasing first would only add flicker.
    return TRUE;
}

void CCurveCtrl::OnPaint() {
    CPaintDC dc(this);
    RECT r{};
    GetClientRect(&r);
    dc.FillSolidRect(&r, RGB(255, 255, 255));
    CPen grid(PS_SOLID, 1, RGB(220, 220, 220));
    CPen* old = dc.SelectObject(&grid);
    for (int i = 0; i <= 4; ++i) {
        // Integer division puts the grid lines at 0, 63, 127, 191 and 255.
        const int v = i * curves::kMaxValue / 4;
        POINT a = ToClient({v, 0});
        POINT b = ToClient({v, curves::kMaxValue});
        dc.MoveTo(a.x, a.y);
        dc.LineTo(b.x, b.y);
        a = ToClient({0, v});
        b = ToClient({curves::kMaxValue, v});
        dc.MoveTo(a.x, a.y);
        dc.LineTo(b.x, b.y);
    }
    for (int c = 0; c < GetChannelCount(); ++c) {
        if (!shown[static_cast<size_t>(c)])
            continue;
        const std::uint32_t argb = colors[static_cast<size_t>(c)];
        // Red comes from the third byte and alpha is dropped: 0xFF3366CC paints as RGB(0x33, 0x66,
        // 0xCC).
        const COLORREF colour = RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
        CPen pen(PS_SOLID, 2, colour);
        dc.SelectObject(&pen);
        // The line is drawn from the table, so it shows the very values GetTable hands out.
        const CurveTable table = GetTable(c);
        for (int x = 0; x <= curves::kMaxValue; ++x) {
            const POINT p = ToClient({x, table[static_cast<size_t>(x)]});
            if (x == 0)
                dc.MoveTo(p.x, p.y);
            else
                dc.LineTo(p.x, p.y);
        }
        for (const CurvePoint& point : channels[static_cast<size_t>(c)]) {
            const POINT p = ToClient(point);
            // Seven pixels from -3 to +3 centre the handle on the point.
            dc.FillSolidRect(p.x - 3, p.y - 3, 7, 7, colour);
        }
        // The channel's pen is destroyed at the end of this pass, so the grid pen has to replace
        // it in the DC first.
        dc.SelectObject(&grid);
    }
    dc.SelectObject(old);
}

// The first shown channel is the one the mouse edits; -1 means all are hidden and the mouse does
// nothing.
int CCurveCtrl::EditChannel() const {
    for (int c = 0; c < GetChannelCount(); ++c)
        if (shown[static_cast<size_t>(c)])
            return c;
    return -1;
}

int CCurveCtrl::HitPoint(POINT p) const {
    const int c = EditChannel();
    if (c < 0)
        return -1;
    const CurvePoints& points = channels[static_cast<size_t>(c)];
    // The distance is tested on each axis separately, so the target is a square. Where handles
    // overlap, the leftmost point wins.
    for (size_t i = 0; i < points.size(); ++i) {
        const POINT q = ToClient(points[i]);
        if (std::abs(q.x - p.x) <= kHitDistance && std::abs(q.y - p.y) <= kHitDistance)
            return static_cast<int>(i);
    }
    return -1;
}

// All shown channels receive the same list, so with several visible an edit overwrites the others
// with the first one's curve. Nothing is saved for Undo here; the mouse handlers do that.
void CCurveCtrl::ApplyToShown(const CurvePoints& points) {
    for (int c = 0; c < GetChannelCount(); ++c)
        if (shown[static_cast<size_t>(c)])
            channels[static_cast<size_t>(c)] = points;
    Invalidate();
}

void CCurveCtrl::OnLButtonDown(UINT, CPoint point) {
    const int c = EditChannel();
    if (c < 0)
        return;
    // The state is taken before a point may be inserted, so that OnLButtonUp can undo the
    // insertion and the drag together.
    dragStart = channels;
    CurvePoints points = channels[static_cast<size_t>(c)];
    dragIndex = HitPoint(point);
    if (dragIndex < 0) {
        const CurvePoint p = FromClient(point);
        // Finds the first point not left of the click, the place that keeps x rising. A click at x
        // 100 between points at 0 and 255 inserts at index 1.
        auto at = std::lower_bound(points.begin(), points.end(), p.x,
                                   [](const CurvePoint& q, int x) { return q.x < x; });
        // A click on an x already in use, or on a full list, returns with dragIndex still -1, so
        // no drag begins.
        if (at == points.end() || at->x == p.x || points.size() >= static_cast<size_t>(curves::kMaxPoints))
            return;
        // The index is taken before the insertion, which may invalidate the iterator.
        dragIndex = static_cast<int>(at - points.begin());
        points.insert(at, p);
        ApplyToShown(points);
    }
    // With the capture, moves and the button release still arrive when the pointer leaves the
    // window.
    SetCapture();
}

void CCurveCtrl::OnMouseMove(UINT, CPoint point) {
    const int c = EditChannel();
    if (dragIndex < 0 || c < 0)
        return;
    CurvePoints points = channels[static_cast<size_t>(c)];
    // The points can be replaced by a call during a drag, and the index may then lie past the end.
    if (dragIndex >= static_cast<int>(points.size()))
        return;
    CurvePoint p = FromClient(point);
    const size_t i = static_cast<size_t>(dragIndex);
    // The end points keep their x and move only up and down. An inner point stays strictly between
    // its neighbours: with those at 50 and 80 it can take 51 to 79.
    if (i == 0)
        p.x = 0;
    else if (i + 1 == points.size())
        p.x = curves::kMaxValue;
    else
        p.x = Clamp(p.x, points[i - 1].x + 1, points[i + 1].x - 1);
    points[i] = p;
    ApplyToShown(points);
}

void CCurveCtrl::OnLButtonUp(UINT, CPoint) {
    if (dragIndex < 0)
        return;
    dragIndex = -1;
    ReleaseCapture();
    // A click on a point without moving it, or a drag back to the start, leaves no undo step and
    // sends no event.
    if (channels != dragStart) {
        PushUndo(dragStart);
        Notify();
    }
}

void CCurveCtrl::OnRButtonDown(UINT, CPoint point) {
    const int c = EditChannel();
    const int hit = HitPoint(point);
    // The first and last points can't be removed, since a valid curve needs both; `hit <= 0` also
    // covers a click that misses every point.
    if (c < 0 || hit <= 0 || hit + 1 >= static_cast<int>(channels[static_cast<size_t>(c)].size()))
        return;
    // Copied before ApplyToShown overwrites the channels, then given to PushUndo as the state to
    // return to.
    const State before = channels;
    CurvePoints points = channels[static_cast<size_t>(c)];
    points.erase(points.begin() + hit);
    ApplyToShown(points);
    PushUndo(before);
    Notify();
}
