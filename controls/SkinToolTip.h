// A small tool-tip control: one popup window per owner control that shows a tool's text after the pointer
// rests over the tool, hides it after a while, and hides it at once on a click or when the pointer leaves.
// The owner relays its mouse messages (RelayEvent), asks for the mouse-leave notification while a tip is
// pending or shown (WantsLeave), and tells it when the pointer left (Pop).
#pragma once

#include "platform/window/Wnd.h"

#include <string>

class CSkinToolTip : public CWnd {
public:
    enum Delay { Initial, AutoPop, Reshow };

    CSkinToolTip();
    ~CSkinToolTip() override;

    // Makes the hidden popup window for tools of `owner`.
    BOOL Create(CWnd* owner);
    void SetDelayTime(Delay which, int milliseconds);
    int GetDelayTime(Delay which) const;
    // One tool per id; `rect` is in the owner's client coordinates.
    void AddTool(UINT id, const RECT& rect, const std::string& text);
    int GetToolCount() const { return toolId != 0 ? 1 : 0; }
    void UpdateTipText(const std::string& text, UINT id);
    // The tool's rectangle after its owner moved or was resized.
    void SetToolRect(UINT id, const RECT& rect);
    std::string GetToolText() const { return toolText; }
    // An inactive tip never shows.
    void Activate(bool active);
    bool IsActive() const { return active; }
    // Mouse messages of the owner: moves arm the timer, clicks hide the tip.
    void RelayEvent(const MSG* message);
    // Hides the tip and forgets a pending show.
    void Pop();
    bool IsTipShown() const { return shown; }
    bool WantsLeave() const { return shown || armed; }

    void OnPaint() override;
    void OnTimer(UINT_PTR id) override;

private:
    void Show();
    CWnd* owner = nullptr;
    UINT toolId = 0;
    RECT toolRect{};
    std::string toolText;
    bool active = true;
    bool shown = false;
    bool armed = false;
    long long hiddenAtMs = -1;  // when a shown tip was last hidden, for the reshow delay
    int delays[3] = {400, 10000, 500};
};
