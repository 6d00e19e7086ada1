// CFixedSizeDlg: the width and height of the combined picture under the fixed-size rule. OK accepts two
// whole numbers within 1..kMaxSide; anything else (empty, letters, a number too large for the type) is
// refused with a message and the dialog stays open with what was typed.
#pragma once

#include <optional>
#include <string>

#include "platform/window/Controls.h"
#include "platform/window/ControlsRange.h"
#include "platform/window/Dialog.h"

class CFixedSizeDlg : public CDialog {
public:
    static constexpr UINT IDD = 315;
    enum : int {
        kWidthId = 1234,
        kHeightId = 1237,
        kWidthSpinId = 1590,
        kHeightSpinId = 1591,
        kWidthLabelId = 1793,
        kHeightLabelId = 1902,
        kHintId = 1903,
    };
    static constexpr int kMinSide = 1;
    static constexpr int kMaxSide = 32767;

    // Sizes outside the range start at the nearest bound.
    CFixedSizeDlg(int width, int height, CWnd* parent = nullptr);

    // A side as typed: digits with optional blanks around them and an optional sign; the number when it
    // lies within kMinSide..kMaxSide, else nothing.
    static std::optional<int> ParseSide(const std::string& text);

    // Read after DoModal returned IDOK.
    int GetWidth() const { return width; }
    int GetHeight() const { return height; }

    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* dx) override;

    CEdit widthEdit;
    CEdit heightEdit;
    CSpinButtonCtrl widthSpin;
    CSpinButtonCtrl heightSpin;

private:
    int width;
    int height;
};
