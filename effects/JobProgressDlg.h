// CJobProgressDlg: the small floating window (template 382) that shows a background job's progress in
// percent. While its window exists the program's main window is disabled (unless it already was), and it is
// enabled again when the window goes, however the job ended.
#pragma once

#include "platform/window/ControlsRange.h"
#include "platform/window/Dialog.h"

class CJobProgressDlg : public CDialog {
public:
    static constexpr UINT IDD = 382;
    static constexpr int kBarId = 1847;

    explicit CJobProgressDlg(CWnd* parent = nullptr);
    ~CJobProgressDlg() override;

    // The bar's position for a report: (-1, 0) starts at 0, (-1, 1) ends at 100, other -1 pairs give 0;
    // a positive total gives done * 100 / total (64-bit, truncated, clamped to 0..100); other totals 0.
    static int PercentFor(int total, int done);

    // Moves the window over the middle of `window`'s screen rectangle, kept on the nearest work area.
    void CenterOver(CWnd* window);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnDestroy() override;
    // Enter and Esc do not close it: it goes when its job is done.
    void OnOK() override {}
    void OnCancel() override {}
    // The progress message: total in wParam, done in lParam, both signed 32-bit.
    LRESULT OnProgress(WPARAM total, LPARAM done);
    const MessageMap* GetMessageMap() const override;

    CProgressCtrl bar;

private:
    // The main window this window disabled, given back its input when the window goes.
    CWnd* disabledMain_ = nullptr;
};
