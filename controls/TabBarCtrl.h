// CTabBarCtrl: the main window's row of page tabs. Each tab has a name, a picture, a caption and an extra text;
// a click selects it and reports its name to the listener with an empty argument. Files dropped on a tab are
// reported under that tab's name with the paths joined by '|'; the tool button at the row's right end reports
// kToolMenuEvent with an empty argument. The program selects tabs by name without any report.
#pragma once

#include <string>
#include <vector>

#include "controls/EventListener.h"
#include "imaging/ImageBuffer.h"
#include "platform/window/Wnd.h"

class CTabBarCtrl : public CWnd {
public:
    static constexpr char kClassName[] = "OrvenlyTabBar";
    static constexpr char kToolMenuEvent[] = "ToolMenu";
    static constexpr int kToolButtonWidth = 26;

    struct Item {
        std::string name;
        CImageBuffer picture;
        CImageBuffer hotPicture;  // shown while the pointer is over the tab; the picture when empty
        std::string caption;
        std::string extraText;    // the tab's tip
        RECT rect{};
    };

    CTabBarCtrl();
    ~CTabBarCtrl() override;

    static bool RegisterWindowClass();

    void SetListener(IEventListener* value) { listener = value; }
    // Set-up: the tool button at the right end, then the file drop on the tabs.
    void EnableToolButton();
    void EnableFileDrop();

    // Pictures are copied; null or empty pictures draw nothing.
    void AddItem(const std::string& name, const CImageBuffer* picture, const CImageBuffer* hotPicture,
                 const std::string& caption, const std::string& extraText);
    // False when no tab has the name; the selection then stays.
    bool SelectByName(const std::string& name);
    std::string GetSelectedName() const;
    int GetItemCount() const { return static_cast<int>(items.size()); }
    const Item& GetItem(int index) const { return items[static_cast<std::size_t>(index)]; }
    // The tab under a client point, or -1.
    int HitTest(POINT point) const;
    // The tool button's rectangle (empty without one).
    RECT GetToolButtonRect() const;
    // Lays the tabs out for the current client width: widths from the captions, shrunk evenly when the row
    // is too narrow.
    void RecalcItems();

    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnMouseLeave() override;
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
    void OnDropFiles(HDROP drop) override;
    UINT OnGetDlgCode() override;

private:
    void Report(const std::string& event, const std::string& argument);
    void ClickItem(int index);

    std::vector<Item> items;
    int selected = -1;
    int hot = -1;
    bool toolButton = false;
    bool tracking = false;
    IEventListener* listener = nullptr;
};
