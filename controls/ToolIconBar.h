// CToolIconBar: a row of small picture buttons (a caption under each picture), with spacers between groups.
// A click reports the item's command to the listener with an empty argument; the item's description is its
// tool tip.
#pragma once

#include <string>
#include <vector>

#include "controls/EventListener.h"
#include "imaging/ImageBuffer.h"
#include "platform/window/ToolTip.h"
#include "platform/window/Wnd.h"

class CToolIconBar : public CWnd {
public:
    static constexpr char kClassName[] = "OrvenlyToolIconBar";

    struct Item {
        std::string command;  // empty for a spacer
        CImageBuffer picture;
        CImageBuffer hotPicture;
        std::string caption;
        std::string description;
        int width = 40;
        int height = 30;
        RECT rect{};
    };

    CToolIconBar();
    ~CToolIconBar() override;
    static bool RegisterWindowClass();

    void SetListener(IEventListener* value) { listener = value; }
    void AddItem(const std::string& command, const CImageBuffer* picture, const CImageBuffer* hotPicture,
                 const std::string& caption, const std::string& description, int width = 40, int height = 30);
    // A gap of the given size with nothing in it.
    void AddSpacer(int width = 15, int height = 30);
    // Lays the items out (centred in the bar; an item whose caption is wider than the item widens to fit it,
    // the caption under the picture area) and makes their tool tips; call after the last item.
    void FinishItems();

    int GetItemCount() const { return static_cast<int>(items.size()); }
    const Item& GetItem(int index) const { return items[static_cast<std::size_t>(index)]; }
    int HitTest(POINT point) const;  // a spacer is no hit

    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnMouseLeave() override;
    BOOL PreTranslateMessage(MSG* msg) override;

private:
    void OnDestroy() override;
    void OnCaptureChanged(CWnd* window) override;
    void Layout();
    void EnsureTips();
    void SetHot(int index);
    void EndPress();

    std::vector<Item> items;
    int hot = -1;
    int pressed = -1;
    bool tracking = false;
    bool finished = false;
    bool tipsStale = true;
    CToolTipCtrl tips;
    IEventListener* listener = nullptr;
};
