// CEffect336Dlg (template 336): the amount and radius of the detail (local contrast) effect, each preview a
// background job behind the progress window. Typed numbers apply 800 ms after the last key; the presets
// button offers the level presets. After IDOK the opener commits resultImage with GetValue1() and
// GetValue2(); OK with a typed value still waiting applies it and ends only when that preview's job is done.
#pragma once

#include "controls/MenuButton.h"
#include "effects/ImageToolDlg.h"
#include "platform/window/ControlsRange.h"

class CEffect336Dlg : public CImageToolDlg {
public:
    static constexpr UINT IDD = 336;
    enum : int {
        kEdit2Id = 1231,
        kEdit1Id = 1183,
        kPresetsId = 1685,
        kSlider2Id = 1229,
        kSlider1Id = 1181,
        kLabel1Id = 1616,
        kLabel2Id = 1948,
        kHintId = 1909,
    };
    static constexpr int kHigh1 = 80;
    static constexpr int kHigh2 = 50;
    static constexpr UINT_PTR kTimerId = 1;
    static constexpr UINT kTypingDelay = 800;

    CEffect336Dlg(CImageView* view, int left, int top, CWnd* parent = nullptr);

    float GetValue1() const;
    float GetValue2() const;
    // Clamp(Round(x x S), 1, 80) and Clamp(Round(x x S), 1, 50).
    static int ToPosition1(double x);
    static int ToPosition2(double x);
    // The positions of level preset `index`: each value times S, truncated
    // towards zero.
    static int PresetPosition1(int index);
    static int PresetPosition2(int index);

    // Nothing when both equal the current values; otherwise both sliders
    // (clamped) and a preview.
    void SetValues(int first, int second);
    bool IsEditPending() const { return editPending; }

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;
    void OnTimer(UINT_PTR id) override;
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override;
    void OnDestroy() override;
    const MessageMap* GetMessageMap() const override;

    // Slider positions.
    int value1 = 1;
    int value2 = 1;
    bool editPending = false;

    CEdit edit2;
    CEdit edit1;
    CMenuButton presetsButton;
    CButton previewBox;
    CSliderCtrl slider2;
    CSliderCtrl slider1;

protected:
    CButton* GetPreviewBox() override { return &previewBox; }
    // Starts the preview job on resultImage, a copy of the source, with values taken on this thread.
    virtual void StartJob(float first, float second);

private:
    void ReadValues();
    void UpdatePreview();
    int Candidate1();
    int Candidate2();
    void OnEditChanged(CEdit& edit, int candidate, int current);
    void OnEdit1Changed();
    void OnEdit2Changed();
    // Takes the typed values into the sliders; true when one changed.
    bool TakeTypedValues();
    void OnPresets();
    void OnPreviewBoxClicked() { OnPreviewClicked(); }
    LRESULT OnJobDone(WPARAM failed, LPARAM);
    void SaveSettings();
    void EndWithOk();

    // OK came while a preview job ran or was started by OK itself: the dialog
    // ends when that job is done.
    bool endAfterJob_ = false;
    // New values came while a job ran: they are previewed when it is done.
    bool previewAgain_ = false;
};
