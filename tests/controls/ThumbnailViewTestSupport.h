// Shared pieces of the thumbnail view tests: a host window with a view of a given client size, a list-mode
// model filled with plain pictures (no files needed), cell centres, and a listener that records events.
#pragma once

#include "ControlsTestSupport.h"

#include "controls/ThumbnailModel.h"
#include "controls/ThumbnailView.h"
#include "imaging/ImageBuffer.h"

#include <string>
#include <utility>
#include <vector>

namespace viewtest {

struct Event {
    std::string name;
    std::string argument;
    friend bool operator==(const Event&, const Event&) = default;
};

class EventRecorder : public IEventListener {
public:
    std::vector<Event> events;
    void OnEvent(CWnd*, const std::string& event, const std::string& argument) override {
        events.push_back({event, argument});
    }
    int Count(const std::string& name) const {
        int n = 0;
        for (const Event& e : events)
            n += e.name == name;
        return n;
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (const Event& e : events)
            out.push_back(e.name);
        return out;
    }
};

class ThumbnailViewTest : public ControlTest {
protected:
    // A host with a view whose client area is width x height (before any scroll bar appears).
    void MakeView(int width, int height, bool captions = false) {
        ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE,
                                  RECT{200, 150, 200 + width + 40, 150 + height + 40}, nullptr, 0));
        view.showCaptions = captions;
        ASSERT_TRUE(view.Create(&host, RECT{20, 20, 20 + width, 20 + height}, 1005, WS_CHILD | WS_VISIBLE));
        view.listener = &events;
        wintest::RunUntilIdle();
    }
    // A list-mode model with `count` pictures of w x h (the colour of item i is Colour(i)).
    void Fill(int count, int w = 40, int h = 30) {
        model.mode = 1;
        model.AttachView(&view);
        for (int i = 0; i < count; ++i)
            Append("/nowhere/picture" + std::to_string(i) + ".jpg", w, h, ItemColour(i));
        wintest::RunUntilIdle();
    }
    void Append(const std::string& path, int w, int h, std::uint32_t argb) {
        CImageBuffer image(w, h);
        image.Fill(argb);
        model.AppendFile(path, &image, false);
    }
    static std::uint32_t ItemColour(int i) {
        return 0xFF000000u | (0x20u * static_cast<unsigned>(i % 8)) << 8 | 0xC0;
    }

    // The centre of item i's thumbnail area in client coordinates.
    POINT Centre(int i) const {
        const RECT r = view.GetCellRect(i);
        return POINT{r.left + view.cellWidth / 2, r.top + view.cellHeight / 2};
    }
    // A client point for the content point (x, y).
    POINT Client(int x, int y) const { return POINT{x - view.GetScrollX(), y - view.GetScrollY()}; }
    std::vector<int> Selection() const {
        std::vector<int> out;
        view.GetSelection(out);
        return out;
    }
    std::vector<std::string> Paths() const {
        std::vector<std::string> out;
        for (int i = 0; i < model.GetCount(); ++i)
            out.push_back(model.GetPath(i));
        return out;
    }
    // Selects `indices` in this order without events.
    void Select(const std::vector<int>& indices) {
        view.ClearSelection();
        for (int i : indices)
            view.AddToSelection(i);
    }

    // Declared first, destroyed last: the view detaches from a live model.
    CThumbnailModel model;
    CWnd host;
    CThumbnailView view;
    EventRecorder events;
};

}  // namespace viewtest
