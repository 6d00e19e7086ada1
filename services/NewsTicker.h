// CNewsTicker: a one-line strip that scrolls news items from right to left, each item with a link. A click on
// an item hands its link to the link opener and reports NewsItemClicked (argument: the link) to the listener;
// the pointer over the strip holds the scrolling.
#pragma once

#include "platform/window/Wnd.h"
#include "services/EventListener.h"

#include <functional>
#include <string>
#include <vector>

class CNewsTicker : public CWnd {
public:
    static constexpr char kClassName[] = "OrvenlyNewsTicker";
    static constexpr char ItemClickedEvent[] = "NewsItemClicked";
    static constexpr UINT_PTR kTimerId = 1;

    struct Item {
        std::string title;
        std::string link;
        std::string date;   // shown before the title when not empty
        std::string style;  // "new" draws the title in bold
        int width = 0;      // measured when painted
    };

    CNewsTicker();
    ~CNewsTicker() override;

    // Registers the window class once, so dialog templates can name it.
    static bool RegisterWindowClass();
    BOOL Create(CWnd* parent, const RECT& rect, UINT id);

    void SetListener(IEventListener* listener) { this->listener = listener; }
    // Opens a clicked item's link; unset, clicks only report the event.
    void SetLinkOpener(std::function<bool(const std::string&)> opener) { linkOpener = std::move(opener); }
    // The scrolling: a step every `intervalMs` milliseconds, `gapPixels` between items, `stepPixels` per
    // step.
    void Configure(int intervalMs, int gapPixels, int stepPixels);

    void AddItem(const std::string& title, const std::string& link, const std::string& date,
                 const std::string& style);
    void Clear();
    int GetItemCount() const { return static_cast<int>(items.size()); }
    const Item& GetItem(int index) const { return items.at(static_cast<std::size_t>(index)); }

    // Starts scrolling; `fromStart` begins again with the first item entering at the right edge. Nothing
    // runs without items or without a window.
    void Start(bool fromStart);
    void Stop();
    bool IsRunning() const { return running; }
    // One step of the scrolling, as the timer makes it.
    void Step();
    // The offset of the first item from the left edge.
    int GetOffset() const { return offset; }
    // The item under a client x, or -1.
    int HitTest(int x) const;

    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnTimer(UINT_PTR id) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnMouseLeave() override;
    BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message) override;
    void OnDestroy() override;

private:
    void MeasureItems();
    int TotalWidth() const;
    void UpdateTimer();

    std::vector<Item> items;
    IEventListener* listener = nullptr;
    std::function<bool(const std::string&)> linkOpener;
    int intervalMs = 45;
    int gap = 50;
    int step = 1;
    int offset = 0;
    bool running = false;
    bool hovering = false;
    bool measured = false;
};
