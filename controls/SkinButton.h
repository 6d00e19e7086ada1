// CSkinButton: the owner-drawn button of every window, in twelve looks chosen by a type number (label, push,
// hot-track, menu arrow, split, toggle, check box, radio button, hyperlink), with an optional bitmap drawn
// with a transparent key colour, an optional tool tip and an own checked state.
#pragma once

#include "platform/draw/DC.h"
#include "platform/window/Controls.h"
#include "platform/window/ToolTip.h"

#include <string>

class CSkinButton : public CButton {
public:
    enum Type {
        Label = 0,
        Push = 1,
        HotTrack = 2,
        MenuArrow = 3,
        HotTrackMenuArrow = 4,
        Split = 5,
        HotTrackSplit = 6,
        Toggle = 7,
        HotTrackToggle = 8,
        CheckBox = 9,
        Radio = 10,
        Hyperlink = 11,
    };
    enum TextStyle { NoText = 0, LeftText = 1, CentredText = 2, WrappedText = 3 };
    enum FocusStyle { NoFocusMark = 0, FocusRect = 1, FocusRectAndDefaultFrame = 2 };

    static constexpr COLORREF kDefaultKeyColour = 0xFF00FF;
    static constexpr COLORREF kHyperlinkColour = 0x00E00000;
    // The arrow part of a split button: where a press counts, and how wide it is drawn.
    static constexpr int kArrowHitWidth = 18;
    static constexpr int kArrowDrawWidth = 14;

    CSkinButton();
    ~CSkinButton() override;

    void SetButtonType(int type);
    int GetButtonType() const { return type; }
    void SetTextStyle(int style);
    void SetFocusStyle(int style);
    void SetImage(int bitmapId, COLORREF keyColour = kDefaultKeyColour);
    void SetToolTipText(const char* text, bool activate = true);
    // Makes `control`, when it is a skin button, a picture button of `type` without text and with a tool tip.
    static void SetUpPictureButton(CWnd* control, int type, int bitmapId, const std::string& tip);
    // Only the checkable types 7..10 keep the state; a checked button of a group unchecks the others.
    void SetCheck(bool checked);
    bool IsChecked() const { return checked; }
    // The gradient background, off for every new button.
    void SetGradient(bool on);
    // Joins the button group of that name (an empty name leaves every group).
    void SetGroupName(const std::string& name);
    const std::string& GetGroupName() const { return groupName; }
    bool IsHovering() const { return hovering != 0; }
    bool IsArrowActive() const { return arrowActive; }
    CToolTipCtrl* GetToolTip() { return tooltip.GetSafeHwnd() ? &tooltip : nullptr; }

    // A vertical (or horizontal) gradient from `from` to `to` over `rect`, through the system's gradient fill
    // when it is loaded, else in 255 solid bands.
    static void DrawGradient(CDC* dc, const RECT& rect, COLORREF from, COLORREF to, bool vertical);
    // Whether the gradient-fill function is loaded; tests switch it off to see the banded fallback.
    static bool IsGradientFillLoaded();
    static void SetGradientFillAvailableForTesting(bool available);

    void DrawItem(LPDRAWITEMSTRUCT item) override;
    void PreSubclassWindow() override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL PreTranslateMessage(MSG* msg) override;

    void OnMouseMove(UINT flags, CPoint point) override;
    void OnMouseLeave() override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message) override;
    void OnSetFocus(CWnd* oldWindow) override;
    void OnKillFocus(CWnd* newWindow) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnKeyUp(UINT vk, UINT repeat, UINT flags) override;
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnDestroy() override;
    void OnSize(UINT type, int cx, int cy) override;

private:
    void Repaint();
    bool IsCheckable() const { return type >= Toggle && type <= Radio; }
    void ClickCheckState();
    void EnsureToolTip();
    void ApplyToolTip();
    void UncheckGroup();
    void AddToGroup();
    void RemoveFromGroup();
    void DrawBackground(CDC* dc, const RECT& item, bool pressed, bool disabled);
    int DrawImage(CDC* dc, int width, int height, bool pressed, bool disabled);
    int DrawText(CDC* dc, int contentStart, int width, int height, bool pressed, bool disabled);
    void DrawDefaultFrame(CDC* dc, const RECT& item, bool pressed);

    CToolTipCtrl tooltip;
    std::string tipText;
    bool hasTip = false;
    bool tipActive = true;
    int type = Push;
    int textStyle = CentredText;
    int focusStyle = NoFocusMark;
    COLORREF textColour;
    COLORREF faceColour;
    int hovering = 0;
    int bitmapId = 0;
    bool centred = true;
    bool wrapped = false;
    bool checked = false;
    bool hasText = true;
    bool narrowed = false;
    bool split = false;
    bool arrowActive = false;
    bool label = false;
    bool hotTrack = false;
    bool hyperlink = false;
    bool gradient = false;
    COLORREF keyColour = kDefaultKeyColour;
    bool defaultStyle = false;
    std::string groupName;
    HWND groupedWindow = nullptr;  // the handle this button put into its group's list
};
