// The GIF maker's two small dialogs: the frame delay (for the selected frames or for all) and the custom
// output size. OK checks the typed numbers (read as GetWindowInt reads them) and keeps the dialog open
// with a message when they are out of range.
#pragma once

#include "platform/window/Controls.h"
#include "platform/window/ControlsRange.h"
#include "platform/window/Dialog.h"

class CFrameDelayDlg : public CDialog {
public:
    static constexpr UINT IDD = 305;
    enum : int {
        kSpinId = 1545,
        kEditId = 1543,
        kSelectedId = 1546,
        kAllId = 1547,
        kLabelId = 1990,
        kUnitId = 1991,
    };
    static constexpr int kMinDelay = 1;
    static constexpr int kMaxDelay = 3000;  // hundredths of a second
    enum Mode : int {
        kNoSelection = 0,      // only all frames can be chosen
        kAllProposed = 1,      // frames are selected, all frames proposed
        kSelectedProposed = 2  // frames are selected and proposed
    };

    CFrameDelayDlg(int delay, int mode, CWnd* parent = nullptr);

    static bool IsDelayAccepted(int delay) { return delay >= kMinDelay && delay <= kMaxDelay; }

    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* dx) override;

    // The answer after IDOK: the delay, and whether it applies to the selected frames only.
    int delay;
    bool selectedOnly;
    int mode;

    CSpinButtonCtrl spin;
    CEdit edit;
};

class CGifSizeDlg : public CDialog {
public:
    static constexpr UINT IDD = 307;
    enum : int {
        kWidthId = 1234,
        kHeightId = 1237,
        kWidthLabelId = 1793,
        kHeightLabelId = 1902,
    };
    static constexpr int kMinSide = 1;
    static constexpr int kMaxSide = 2048;

    enum class SizeCheck { Accepted, TooSmall, TooLarge };
    // The minimum is checked before the maximum: 0 x 5000 is too small.
    static SizeCheck CheckSize(int width, int height);

    CGifSizeDlg(int width, int height, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* dx) override;

    int width;
    int height;

    CEdit widthEdit;
    CEdit heightEdit;
};
