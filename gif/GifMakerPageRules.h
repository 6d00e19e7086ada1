// The GIF maker page's rules that need no window: its control ids, the playback timing, the layout of its
// controls, the keys it takes, the delay dialog's mode and the browser preview's page and address.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "platform/system/PlatformTypes.h"

// The page's control ids (template 304).
enum GifMakerPageControl : int {
    kGifStripId = 1522,
    kGifPreviewId = 1523,
    kGifAddMenuId = 1307,
    kGifDeleteId = 1308,
    kGifRemoveAllId = 1309,
    kGifSaveId = 1313,
    kGifBrowserId = 1551,
    kGifCopyMenuId = 1703,
    kGifPlayId = 1717,
    kGifStopId = 1718,
    kGifFrameLabelId = 1534,
    kGifDelayButtonId = 1541,
    kGifDelayLabelId = 1542,
    kGifTransitionId = 1544,
    kGifSizeLabelId = 1530,
    kGifSizeModeId = 1528,
    kGifScaleSliderId = 1346,
    kGifScaleLabelId = 1352,
    kGifScaleEditId = 1348,
    kGifColourLabelId = 1320,
    kGifColourId = 1170,
    kGifFit0Id = 1548,
    kGifFit1Id = 1549,
    kGifFit2Id = 1550,
    kGifFit3Id = 1552,
    kGifAnchorLabelId = 1323,
    kGifAnchorId = 1337,
    kGifTextureId = 1538,
    kGifOutputLabelId = 1532,
    kGifLine1Id = 1406,
    kGifLine2Id = 1415,
    kGifLine3Id = 1420,
};

// The preview's playing position and the timer's interval. A frame shows for its delay; a frame with a
// transition then shows its nine steps (progress 10..90) for kStepMilliseconds each, as in the exported GIF.
class CGifPlayback {
public:
    static constexpr int kStepMilliseconds = 70;
    static constexpr int kStepProgress = 10;

    bool playing = true;
    int currentIndex = 0;  // grows while playing; taken modulo the frame count where used
    int progress = 0;      // 0..90

    // The timer's next interval for a frame of `delay` hundredths, less the milliseconds the last redraw
    // took, never below 1 ms.
    UINT Interval(int delay, DWORD elapsed) const;
    // One timer tick: steps the transition of the current frame or moves to the next frame.
    void Advance(int transition);
    // Advance, then the redraw timed with GetTickCount, then the next interval for the new position's delay
    // (delayOf gives the delay of a frame index).
    UINT Tick(int transition, const std::function<void()>& redraw, const std::function<int(int)>& delayOf);
};

// The keys of the page (key-down messages).
enum class GifKeyAction {
    None,  // the dialog's default handling
    Swallow,
    SelectPrevious,
    SelectNext,
    MoveLeft,
    MoveRight,
    SelectFirst,
    SelectLast,
    SelectAll,
    AddPictures,
    DeleteSelected,
    RemoveAll,
    Copy,
    Save,
    Paste,
    Refresh,         // the side panel refreshes, then the default handling
    RefreshFlushing  // the same, flushing its cache
};
// `focusInScale`: the focus is in the scale slider or the scale edit, whose arrows and Home/End move it.
GifKeyAction MapGifKey(unsigned vk, bool control, bool focusInScale);

// The frame-delay dialog's mode for EditFrameDelay: 2 when the selected frames come first, else 1 with a
// selection and 0 without.
int FrameDelayDialogMode(bool selectedFirst, bool hasSelection);

// Where each control goes for a client of cw x ch with a side panel `panelWidth` wide; keyed by control id
// (the side panel under 0).
std::map<int, RECT> LayoutGifMakerPage(int cw, int ch, int panelWidth);

// Text made safe inside HTML (element content and quoted attributes).
std::string EscapeHtml(const std::string& text);
// The browser preview's page: the GIF at gifPath with the title and the hint, all escaped.
std::string BuildPreviewHtml(const std::string& gifPath, const std::string& title, const std::string& hint);
