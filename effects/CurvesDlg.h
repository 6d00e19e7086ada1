// CCurvesDlg (template 365): tone curves in three modes, one curve control each (mode 0: red, green and
// blue; modes 1 and 2: one curve each), switched with a tab bar. Every curve change is previewed at once and
// all three curves take part in the preview whatever the mode. The active curve has undo (Ctrl+Z) and redo
// (Ctrl+Y, Ctrl+Shift+Z); curves are loaded from and saved to preset files. After IDOK the opener commits
// the result.
#pragma once

#include <string>

#include "controls/CurveCtrl.h"
#include "controls/GradientBar.h"
#include "controls/MenuButton.h"
#include "controls/SkinButton.h"
#include "controls/TabBarCtrl.h"
#include "effects/ImageToolDlg.h"

class CCurvesDlg : public CImageToolDlg, public IEventListener {
public:
    static constexpr UINT IDD = 365;
    enum : int {
        kPresetsId = 1833,
        kHelpId = 1464,
        kResetId = 1825,
        kRedoId = 1837,
        kUndoId = 1834,
        kChannel2Id = 1829,
        kChannel1Id = 1828,
        kChannel0Id = 1827,
        kTabsId = 1786,
        kCurve0Id = 1824,
        kCurve1Id = 1831,
        kCurve2Id = 1836,
        kBar1Id = 1826,
        kBar2Id = 1832,
        kSavePresetId = 1313,
    };
    static constexpr int kModes = 3;

    CCurvesDlg(int mode, CImageView* view, int left, int top, CWnd* parent = nullptr);
    ~CCurvesDlg() override;

    void OnEvent(CWnd* sender, const std::string& event, const std::string& argument) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    const MessageMap* GetMessageMap() const override;
    bool HasEffect() override;

    int GetMode() const { return mode; }
    CCurveCtrl* GetActiveCurve() const { return activeCurve; }
    // A chosen preset: a three-curve file loads all three curves, any other file the active one. A file
    // that cannot be read is told.
    void OpenPreset(const std::string& path);
    // A path without extension becomes a three-curve file; a file that cannot be written is told.
    void SavePresetAs(const std::string& path);

    void OnUndo();
    void OnRedo();
    void OnReset();

    CMenuButton presetsButton;
    CSkinButton helpButton;
    CButton resetButton, redoButton, undoButton, channel2Box, channel1Box, channel0Box, previewBox;
    CTabBarCtrl tabs;
    CCurveCtrl curves[kModes];
    CGradientBar bar1, bar2;
    CButton savePresetButton;

protected:
    CButton* GetPreviewBox() override { return &previewBox; }

private:
    void UpdatePreview();
    void UpdateButtons();
    void ApplyModeLayout();
    void OnChannelBox(int channel);
    void OnChannel0() { OnChannelBox(0); }
    void OnChannel1() { OnChannelBox(1); }
    void OnChannel2() { OnChannelBox(2); }
    void OnPreviewBoxClicked() { OnPreviewClicked(); }
    void OnPresetMenu();
    void OnSavePreset();
    void OnHelp();

    int mode = 0;
    CCurveCtrl* activeCurve = nullptr;
};
