// CValueDlg: one number of the resize menu (the new width, height or longer side) within a minimum and a
// maximum; a negative bound is not checked. OK refuses a number out of range with a message and gives the
// whole number the focus again.
#pragma once

#include "platform/window/Controls.h"
#include "platform/window/Dialog.h"

class CValueDlg : public CDialog {
public:
    static constexpr UINT IDD = 349;
    enum : int {
        kLabelId = 1793,
        kNoteId = 1794,
        kHintId = 1795,
        kValueId = 1234,
    };
    enum Mode : int { kWidth = 0, kHeight = 1, kLongSide = 2 };

    CValueDlg(int mode, int value, int minimum, int maximum, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* dx) override;

    CEdit valueEdit;
    int mode = kWidth;
    int initialValue = 0;
    // Read after DoModal returned IDOK.
    int value = 0;
    int minimum = -1;
    int maximum = -1;
};
