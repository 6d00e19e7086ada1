// CCurveCtrl: a tone-curve editor. Each channel is a curve through 2..kMaxPoints points on 0..255 in both
// directions, sorted by x, the first at x 0 and the last at x 255; its 256-entry look-up table follows the
// points through a monotone cubic, so the identity curve gives the identity table. A press near a point
// drags it, elsewhere it adds one; a right click removes an inner point. Dragging edits every shown channel.
// Each finished edit is one undo step (kUndoDepth kept) and is reported as kCurveChangedEvent.
//
// Points text (self-delimiting, so a file may hold several after one another):
//   C<channels>(<x>,<y> <x>,<y> ...)(...)...    e.g. "C1(0,0 128,160 255,255)"
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "controls/EventListener.h"
#include "platform/window/Wnd.h"

struct CurvePoint {
    int x = 0;
    int y = 0;
    bool operator==(const CurvePoint&) const = default;
};
using CurvePoints = std::vector<CurvePoint>;
using CurveTable = std::array<std::uint8_t, 256>;

namespace curves {

constexpr int kMaxChannels = 3;
constexpr int kMaxPoints = 32;
constexpr int kMaxValue = 255;

CurvePoints Identity();
// Sorted by x, 2..kMaxPoints points, coordinates within 0..255, distinct x, first x 0 and last x 255.
bool IsValid(const CurvePoints& points);
CurveTable MakeTable(const CurvePoints& points);

// The points text of the channels.
std::string FormatPoints(const std::vector<CurvePoints>& channels);
// Parses a points text at text[start...]; on success gives the channels and the position after the text.
// Fails on anything out of bounds: more than kMaxChannels channels, a channel outside the point limits, a
// coordinate outside 0..255, digits beyond a few characters.
bool ParsePoints(const std::string& text, size_t start, std::vector<CurvePoints>* channels, size_t* end);

}  // namespace curves

class CCurveCtrl : public CWnd {
public:
    static constexpr char kClassName[] = "OrvenlyCurveCtrl";
    static constexpr char kCurveChangedEvent[] = "CurveChanged";
    static constexpr int kUndoDepth = 32;
    // A press within this many pixels of a point takes that point.
    static constexpr int kHitDistance = 6;
    static constexpr int kInset = 4;
    // Single-curve files larger than this are refused.
    static constexpr std::int64_t kMaxFileBytes = 64 * 1024;

    CCurveCtrl();
    ~CCurveCtrl() override;
    static bool RegisterWindowClass();

    void SetListener(IEventListener* value) { listener = value; }
    // 1..3 channels, each reset to the identity; the history is cleared.
    void SetChannelCount(int count);
    int GetChannelCount() const { return static_cast<int>(channels.size()); }
    // Colours as 0xAARRGGBB; the curve is drawn in the colour without its alpha, the area under it with it.
    void SetChannelColors(const std::vector<std::uint32_t>& argb);
    void ShowChannel(int channel, bool shown);
    bool IsChannelShown(int channel) const;

    const CurvePoints& GetPoints(int channel) const { return channels[static_cast<size_t>(channel)]; }
    // Replaces the channel's points as one undo step; false (nothing changed) when they are not valid.
    bool SetPoints(int channel, const CurvePoints& points);
    CurveTable GetTable(int channel) const;
    void GetTable(int channel, std::uint8_t* out) const;
    // Some channel differs from the identity.
    bool IsModified() const;
    // Every channel back to the identity, as one undo step.
    void Reset();

    bool CanUndo() const { return !undoStack.empty(); }
    bool CanRedo() const { return !redoStack.empty(); }
    bool Undo();
    bool Redo();

    std::string GetPointsText() const;
    // Takes the channels of a points text (its channel count must match); one undo step. False and nothing
    // changed otherwise.
    bool SetPointsText(const std::string& text);
    // A single-curve file holds the points text alone; LoadFile with a key takes the text right after the
    // first occurrence of the key, so one file can carry several curves.
    bool LoadFile(const std::string& path, const std::string& key);
    bool SaveFile(const std::string& path) const;

    // The client point of a curve point and back (clamped to 0..255).
    POINT ToClient(const CurvePoint& p) const;
    CurvePoint FromClient(POINT p) const;

    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnRButtonDown(UINT flags, CPoint point) override;

private:
    using State = std::vector<CurvePoints>;
    void PushUndo(const State& before);
    void Notify();
    // The channel whose curve edits start from: the first shown one.
    int EditChannel() const;
    int HitPoint(POINT p) const;
    void ApplyToShown(const CurvePoints& points);

    std::vector<CurvePoints> channels;
    std::vector<std::uint32_t> colors;
    std::vector<bool> shown;
    std::vector<State> undoStack;
    std::vector<State> redoStack;
    IEventListener* listener = nullptr;
    int dragIndex = -1;
    State dragStart;
};
