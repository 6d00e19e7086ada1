// CLauncherList: the home page's launcher. A header picture on top (with one link area), then the entries
// as tiles: a picture, a caption, and the description of the entry under the pointer (or the focus) at the
// bottom. A click, Enter or Space reports the entry's command to the listener with an empty argument; a
// click on the header's link area reports the header's command.
//
// The effect: entries not under the pointer are drawn at an opacity within the effect range (percent; the
// value picks the place within it, 0.0 the low end, 1.0 the high end), the entry under the pointer is lifted
// by a highlight whose strength is in percent (0 none, 100 full).
#pragma once

#include <string>
#include <vector>

#include "controls/EventListener.h"
#include "imaging/ImageBuffer.h"
#include "platform/window/Wnd.h"

class CLauncherList : public CWnd {
public:
    static constexpr char kClassName[] = "OrvenlyLauncherList";

    struct Item {
        std::string command;
        CImageBuffer picture;
        CImageBuffer hotPicture;  // the picture when empty
        std::string caption;
        std::string description;
        bool enabled = true;
        RECT rect{};
    };

    CLauncherList();
    ~CLauncherList() override;
    static bool RegisterWindowClass();

    void SetListener(IEventListener* value) { listener = value; }
    // 0: tiles in as many columns as fit; 1: one entry a row with its description beside it.
    void SetLayoutStyle(int style);
    void AddItem(const std::string& command, const CImageBuffer* picture, const CImageBuffer* hotPicture,
                 const std::string& caption, const std::string& description);
    // A disabled entry is drawn faint and never lifted; clicks and keys on it report nothing. False for an
    // unknown command.
    bool EnableItem(const std::string& command, bool enabled);
    bool IsItemEnabled(int index) const;
    // The header picture drawn at the top centre, its link area in the picture's coordinates and the
    // command a click there reports.
    void SetHeader(const CImageBuffer& picture, const RECT& linkRect, const std::string& command);
    void SetEffectStrength(int percent);
    void SetEffectValue(double value);
    void SetEffectRange(int lowPercent, int highPercent);

    int GetEffectStrength() const { return effectStrength; }
    double GetEffectValue() const { return effectValue; }
    int GetEffectLow() const { return effectLow; }
    int GetEffectHigh() const { return effectHigh; }
    // The opacity (0..255) of an entry not under the pointer.
    int GetRestingAlpha() const;

    int GetItemCount() const { return static_cast<int>(items.size()); }
    const Item& GetItem(int index) const { return items[static_cast<std::size_t>(index)]; }
    // The entry at a client point, or -1; the header's link area in client coordinates.
    int HitTest(POINT point) const;
    RECT GetHeaderLinkRect() const;
    int GetHotItem() const { return hot; }
    void RecalcItems();

    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnMouseLeave() override;
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
    BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message) override;
    UINT OnGetDlgCode() override;

private:
    BOOL PreTranslateMessage(MSG* msg) override;
    void OnSetFocus(CWnd* oldWindow) override;
    void OnKillFocus(CWnd* newWindow) override;
    void Report(const std::string& command);
    void SetHot(int index);
    void SetFocusItem(int index);
    bool HandleKey(UINT key);
    int NextItem(int from, UINT key) const;
    // The entry drawn lifted: the one under the pointer, else the focused one while the list has the focus.
    int LiftedItem() const;
    void DrawTile(CDC& dc, int index, bool lifted);
    void DrawRow(CDC& dc, int index, bool lifted);

    std::vector<Item> items;
    CImageBuffer header;
    RECT headerLink{};
    std::string headerCommand;
    int layoutStyle = 0;
    int effectStrength = 100;
    double effectValue = 0.0;
    int effectLow = 100;
    int effectHigh = 100;
    int hot = -1;
    int focus = -1;
    bool hasFocus = false;
    bool tracking = false;
    RECT headerRect{};
    RECT descriptionRect{};
    IEventListener* listener = nullptr;
};
