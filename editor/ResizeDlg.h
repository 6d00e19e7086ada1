// CResizeDlg: asks for a new picture size. It shows the current size, takes a typed width and height (the
// other side follows while the lock is on) or a percentage from 10 to 300 in steps of 5 on the slider. It
// only computes the size; the caller resizes. Every side stays within 1 .. kMaxSide.
#pragma once

#include <utility>

#include "platform/draw/Gdi.h"
#include "platform/window/Controls.h"
#include "platform/window/ControlsRange.h"
#include "platform/window/Dialog.h"

class CResizeDlg : public CDialog {
public:
    static constexpr UINT IDD = 133;
    enum : int {
        kHeightSpinId = 1993,
        kWidthSpinId = 1992,
        kPercentId = 1248,
        kSliderId = 1247,
        kLockPictureId = 1110,
        kLockId = 1072,
        kCurrentHeightId = 1069,
        kCurrentWidthId = 1067,
        kNewHeightId = 1071,
        kNewWidthId = 1070,
        kPercentLabelId = 1793,
        kCurrentLabelId = 1794,
        kNewLabelId = 1795,
        kWidthLabelId = 1796,
        kHeightLabelId = 1797,
        kNewWidthLabelId = 1798,
        kNewHeightLabelId = 1799,
    };
    // The lock pictures: closed while the lock is on, open while it is off.
    static constexpr UINT kLockedBitmap = 139;
    static constexpr UINT kUnlockedBitmap = 140;
    static constexpr int kMaxSide = 32767;

    CResizeDlg(int currentWidth, int currentHeight, int newWidth, int newHeight, int x, int y,
               CWnd* parent = nullptr);

    // A typed or computed side: at least 1, at most kMaxSide.
    static int ClampSide(int value);
    // The side that follows `typed` while the lock is on: MulDiv(typed, otherCurrent, typedCurrent), bounded.
    static int FollowSide(int typed, int otherCurrent, int typedCurrent);
    // `current` scaled by `percent`, each side bounded.
    static int PercentSide(int current, int percent);

    bool IsSizeChanged() const { return newWidth != initialWidth || newHeight != initialHeight; }
    std::pair<int, int> GetNewSize() const { return {newWidth, newHeight}; }

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override;
    const MessageMap* GetMessageMap() const override;

    // Members, in the order of construction.
    CSpinButtonCtrl heightSpin;
    CSpinButtonCtrl widthSpin;
    CEdit percentEdit;
    CSliderCtrl percentSlider;
    CStatic lockPicture;
    CButton lockCheck;
    CEdit currentHeightEdit;
    CEdit currentWidthEdit;
    CEdit newHeightEdit;
    CEdit newWidthEdit;

    int x = 0;
    int y = 0;
    int currentWidth = 1;
    int currentHeight = 1;
    int newWidth = 1;
    int newHeight = 1;
    int initialWidth = 1;
    int initialHeight = 1;

private:
    void SetPercent(int percent);
    void OnNewWidthEdited();
    void OnNewHeightEdited();
    void OnPercentEdited();
    void OnLockClicked();
    void ShowLockPicture();
    void OnDestroy() override;

    CBitmap lockedBitmap;
    CBitmap unlockedBitmap;
};
