// CSliderFilterDlg: the common dialog (template 405) of the filters with one or two integer parameters. Each
// row is a label, a slider and an edit box that follow each other; the preview is recomputed when a slider
// is released or 800 ms after the last change typed into an edit box (timer 1). Row 2 and Reset are hidden
// unless the derived dialog shows them. Asynchronous dialogs preview through the job runner.
#pragma once

#include <string>

#include "controls/TypingDelay.h"
#include "effects/ImageToolDlg.h"
#include "platform/window/ControlsRange.h"

class CSliderFilterDlg : public CImageToolDlg {
public:
    static constexpr UINT IDD = 405;
    enum : int {
        kResetId = 1685,
        kLabel1Id = 2032,
        kSlider1Id = 2034,
        kEdit1Id = 2036,
        kLabel2Id = 2038,
        kSlider2Id = 2040,
        kEdit2Id = 2042,
    };
    static constexpr UINT_PTR kTimerId = 1;
    static constexpr UINT kTypingDelay = CTypingDelay::kDelay;

    CSliderFilterDlg(CImageView* view, int left, int top, CWnd* parent);

    // Supplied by every member: the values, ranges, positions, shown rows and texts, then UpdatePreview().
    virtual void InitControls() = 0;
    // The result from the source (synchronous) or the start of the job (asynchronous).
    virtual void ApplyEffect() = 0;
    virtual void SaveSettings() {}
    virtual void ResetDefaults() {}
    virtual void UpdatePreview();
    // The values from the sliders; each edit box that is not being typed into shows its value.
    virtual void SyncFromSliders();
    virtual std::string FormatValue1();
    virtual std::string FormatValue2();
    virtual int ParseEdit1();
    virtual int ParseEdit2();

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    // A value still waiting in an edit box is applied (and previewed) first; an asynchronous dialog then
    // ends when that preview's job is done.
    void OnOK() override;
    void OnTimer(UINT_PTR id) override;
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override;
    void OnDestroy() override;
    LRESULT OnJobDone(WPARAM failed, LPARAM);
    const MessageMap* GetMessageMap() const override;

    bool IsTimerPending() const { return typingDelay.IsPending(); }

    CButton previewBox;
    CButton resetButton;
    CStatic label1;
    CStatic label2;
    CSliderCtrl slider1;
    CSliderCtrl slider2;
    CEdit edit1;
    CEdit edit2;
    bool asynchronous = false;
    CTypingDelay typingDelay{this, kTimerId, kTypingDelay};
    // Read by the opener after IDOK.
    int value1 = 0;
    int value2 = 0;

protected:
    CButton* GetPreviewBox() override { return &previewBox; }
    // Shows label 2, slider 2 and edit 2; the dialog keeps its room for them.
    void ShowRow2();
    void ShowReset();
    // The label text of a row: the translated label and the shared range text for low..high.
    static std::string RangeLabel(const std::string& labelKey, int low, int high);
    // Sets the caption from a translation key.
    void SetCaptionKey(const std::string& key);
    // Slider range (no redraw) and position in one call.
    static void SetSlider(CSliderCtrl& slider, int low, int high, int position);

private:
    void OnEdit1Changed();
    void OnEdit2Changed();
    void OnEditChanged(int row);
    void OnResetClicked();
    void OnPreviewBoxClicked();
    // Takes the typed values into the rows; true when one changed.
    bool TakeTypedValues();
    // Without row 2 the buttons move up into its room and the dialog shrinks.
    void FitToRows();

    bool row2Shown_ = false;
    bool endAfterJob_ = false;
};
