// CInfoTipCtrl: a tip whose text and place its tool window decides for the point under the pointer. When the
// pointer rests on the tool window, the tip asks the window with a need-text notification (WM_NOTIFY,
// NMINFOTIP) that carries the pointer in screen coordinates; the window fills the text and may move the
// point, and the tip shows there. An empty text shows nothing.
#pragma once

#include "platform/draw/Gdi.h"
#include "platform/window/Wnd.h"

#include <string>

// The need-text notification. `request` is TRUE when the tip is about to show; `point` is the pointer in
// screen coordinates on the way in and the tip's top-left corner on the way out.
struct NMINFOTIP {
    NMHDR hdr;
    BOOL request = TRUE;
    POINT point{};
    std::string text;
};

class CInfoTipCtrl : public CWnd {
public:
    // The notification code of NMINFOTIP.
    static constexpr UINT kNeedText = 0u - 1900u;
    static constexpr int kInitialDelay = 400;
    static constexpr int kAutoPopDelay = 10000;
    static constexpr int kReshowDelay = 500;

    CInfoTipCtrl() = default;
    ~CInfoTipCtrl() override;

    // The tip window: a hidden popup owned by `parent`'s top-level window. `id` is the notifications' idFrom.
    BOOL Create(CWnd* parent, UINT id);

    // 1 makes the tip work; 0 keeps it hidden.
    void SetActive(int on);
    // 1 wraps long texts at a third of the screen width; 0 keeps every line whole.
    void SetWordWrap(int on);
    // 1 centres the tip on the point its window gives; 0 puts its top-left corner there.
    void SetCentred(int on);
    // 1: a move of the pointer while the tip shows hides it and asks again where the pointer rests, so the
    // tip follows the items of a window; 0: the tip stays until the pointer leaves the window.
    void SetFollowPointer(int on);

    // The window whose point-dependent text the tip shows. flags, rect and id are accepted as 0.
    BOOL AddTool(CWnd* window, UINT flags, LPCRECT rect, UINT_PTR id);
    // The tool window's messages: moves arm the tip, presses, keys and the wheel put it away.
    void RelayEvent(MSG* msg);
    // Hides the tip and forgets the pending show.
    void Pop();

    bool IsTipShown() const { return shown; }
    const std::string& GetTipText() const { return text; }

    void OnTimer(UINT_PTR id) override;
    void OnPaint() override;

private:
    void Arm(int delay);
    void Show();
    bool PointerOnTool() const;

    CWnd* tool = nullptr;
    UINT controlId = 0;
    bool active = true;
    bool wordWrap = false;
    bool centred = false;
    bool followPointer = false;
    bool shown = false;
    POINT shownAt{};  // the pointer when the tip was asked for
    DWORD shownTick = 0;
    DWORD hiddenTick = 0;
    std::string text;
    CFont font;
};
