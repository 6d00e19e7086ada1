// CCurvesDlg: template 365, the three modes, the preview from the curves' tables and the preset files.
#include "effects/CurvesDlg.h"

#include <exception>

#include "common/AppSettings.h"
#include "common/Paths.h"
#include "common/Browser.h"
#include "common/Text.h"
#include "common/WindowLayout.h"
#include "common/WindowText.h"
#include "controls/PopupMenuBuilder.h"
#include "effects/CurvePresets.h"
#include "effects/EffectsText.h"
#include "imageview/ImageView.h"
#include "platform/window/CommonDialogs.h"
#include "platform/window/Input.h"

using D = CCurvesDlg;

namespace {

// Runs the curves dialog: three modes with a curve control each, one of them visible, and a
// preview that combines all three. Curve events, undo, redo, reset and loaded presets lead to
// UpdatePreview, which starts again from sourceImage, applies the modified curves, shows
// resultImage on the owner view and refreshes the buttons. The members mode and activeCurve must
// change together, since the buttons, shortcuts and single-curve files act on activeCurve while
// the layout, preset table and help page follow mode.
constexpr int kButtonsTop = 190;

// The three curve controls share one rectangle, so exactly one may be visible at a time;
// ApplyModeLayout sees to that. The bottom row hangs on kButtonsTop, which makes the height 190 +
// 21 = 211 dialog units.
const DialogTemplate kTemplate{
    .id = D::IDD,
    .caption = "Curves",
    .cx = 280,
    .cy = kButtonsTop + 21,
    .controls =
        {
            {CTabBarCtrl::kClassName, D::kTabsId, "", 0, 0, 280, 14, 0},
            {CGradientBar::kClassName, D::kBar2Id, "", 7, 20, 8, 156, 0},
            {CCurveCtrl::kClassName, D::kCurve0Id, "", 17, 20, 180, 156, WS_BORDER},
            {CCurveCtrl::kClassName, D::kCurve1Id, "", 17, 20, 180, 156, WS_BORDER},
            {CCurveCtrl::kClassName, D::kCurve2Id, "", 17, 20, 180, 156, WS_BORDER},
            {CGradientBar::kClassName, D::kBar1Id, "", 17, 178, 180, 8, 0},
            {"BUTTON", D::kChannel0Id, "", 205, 20, 68, 10, WS_TABSTOP | BS_AUTOCHECKBOX},
            {"BUTTON", D::kChannel1Id, "", 205, 33, 68, 10, WS_TABSTOP | BS_AUTOCHECKBOX},
            {"BUTTON", D::kChannel2Id, "", 205, 46, 68, 10, WS_TABSTOP | BS_AUTOCHECKBOX},
            {"BUTTON", D::kUndoId, "", 205, 64, 68, 14, WS_TABSTOP},
            {"BUTTON", D::kRedoId, "", 205, 82, 68, 14, WS_TABSTOP},
            {"BUTTON", D::kResetId, "", 205, 100, 68, 14, WS_TABSTOP},
            {"BUTTON", D::kPresetsId, "", 205, 126, 68, 14, WS_TABSTOP},
            {"BUTTON", D::kSavePresetId, "", 205, 144, 68, 14, WS_TABSTOP},
            {"BUTTON", D::kHelpId, "?", 205, 162, 14, 14, WS_TABSTOP | BS_OWNERDRAW},
            {"BUTTON", CImageToolDlg::kPreviewId, "", 7, kButtonsTop + 2, 110, 10, WS_TABSTOP | BS_AUTOCHECKBOX},
            {"BUTTON", IDOK, "OK", 169, kButtonsTop, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
            {"BUTTON", IDCANCEL, "Cancel", 223, kButtonsTop, 50, 14, WS_TABSTOP},
        },
};

struct ModeTab {
    const char* captionKey;
    const char* name;
    int mode;
    const char* helpPage;
};
// OnInitDialog and OnHelp index this table with the mode, so row i must hold mode i. The name is
// the key that the tab bar hands back to OnEvent; the caption is display text and may be
// translated freely.
const ModeTab kTabs[D::kModes] = {
    {"Effects.Curves.TabRgb", "rgb", 0, "curves-rgb"},
    {"Effects.Curves.TabSaturation", "saturation", 1, "curves-saturation"},
    {"Effects.Curves.TabLightness", "lightness", 2, "curves-lightness"},
};

}  // namespace

// A startMode outside 0..2, such as -1 or 3, opens mode 0. The three window classes are registered
// here because the template names them, and Windows cannot create a dialog whose template uses an
// unregistered class.
CCurvesDlg::CCurvesDlg(int startMode, CImageView* view, int left, int top, CWnd* parent)
    : CImageToolDlg(view, left, top, kTemplate, parent), mode(startMode >= 0 && startMode < kModes ? startMode : 0) {
    CTabBarCtrl::RegisterWindowClass();
    CCurveCtrl::RegisterWindowClass();
    CGradientBar::RegisterWindowClass();
    // Points into the dialog's own array, so it stays valid as long as the dialog and is not to be
    // deleted.
    activeCurve = &curves[mode];
}

CCurvesDlg::~CCurvesDlg() = default;

void CCurvesDlg::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, kPresetsId, presetsButton);
    DDX_Control(dx, kHelpId, helpButton);
    DDX_Control(dx, kResetId, resetButton);
    DDX_Control(dx, kRedoId, redoButton);
    DDX_Control(dx, kUndoId, undoButton);
    DDX_Control(dx, kChannel2Id, channel2Box);
    DDX_Control(dx, kChannel1Id, channel1Box);
    DDX_Control(dx, kChannel0Id, channel0Box);
    DDX_Control(dx, kPreviewId, previewBox);
    DDX_Control(dx, kTabsId, tabs);
    DDX_Control(dx, kCurve0Id, curves[0]);
    DDX_Control(dx, kCurve1Id, curves[1]);
    DDX_Control(dx, kCurve2Id, curves[2]);
    DDX_Control(dx, kBar1Id, bar1);
    DDX_Control(dx, kBar2Id, bar2);
    DDX_Control(dx, kSavePresetId, savePresetButton);
}

BOOL CCurvesDlg::OnInitDialog() {
    CImageToolDlg::OnInitDialog();
    curvepresets::UserFolderReady();
    for (const ModeTab& tab : kTabs)
        tabs.AddItem(tab.name, nullptr, nullptr, EffectText(tab.captionKey), "");
    tabs.SelectByName(kTabs[mode].name);
    tabs.RecalcItems();
    bar1.SetLayout(0);
    bar2.SetLayout(1);
    for (CButton* box : {&channel0Box, &channel1Box, &channel2Box})
        box->SetCheck(BST_CHECKED);
    // Only the first control gets three channels, which is why UpdatePreview reads tables 0 to 2
    // from it but just table 0 from the other two. The colours follow the order of the channel
    // boxes: red, green, blue.
    curves[0].SetChannelCount(3);
    curves[0].SetChannelColors({0x40FF0000, 0x4000FF00, 0x400000FF});
    // The listeners are set after the tabs are filled and the start mode is selected, so events
    // from that set-up do not reach OnEvent. The layout of the start mode is therefore applied
    // directly below.
    tabs.SetListener(this);
    for (CCurveCtrl& curve : curves)
        curve.SetListener(this);
    ApplyModeLayout();
    presetsButton.SetIds(kPresetsId, kPresetsId);
    helpButton.SetButtonType(CSkinButton::HotTrack);
    helpButton.SetTextStyle(CSkinButton::CentredText);
    helpButton.SetToolTipText(EffectText("Effects.Curves.Help").c_str());

    SetWindowText(EffectText("Effects.Curves.Caption"));
    SetWindowTextStr(GetDlgItem(IDOK), EffectText("Control.Dialog.OK"));
    SetWindowTextStr(GetDlgItem(IDCANCEL), EffectText("Control.Dialog.Cancel"));
    SetWindowTextStr(&resetButton, EffectText("Effects.Reset"));
    SetWindowTextStr(&undoButton, EffectText("Effects.Curves.Undo"));
    SetWindowTextStr(&redoButton, EffectText("Effects.Curves.Redo"));
    SetWindowTextStr(&previewBox, EffectText("Effects.Preview"));
    SetWindowTextStr(&presetsButton, EffectText("Effects.Curves.Presets"));
    SetWindowTextStr(&savePresetButton, EffectText("Effects.Curves.SavePreset"));
    SetWindowTextStr(&channel0Box, EffectText("Effects.Curves.Red"));
    SetWindowTextStr(&channel1Box, EffectText("Effects.Curves.Green"));
    SetWindowTextStr(&channel2Box, EffectText("Effects.Curves.Blue"));
    UpdateButtons();
    MoveWindowOntoMonitor(this, requestedLeft, requestedTop);
    PostInitDialog(this, 90);
    return TRUE;
}

// Asks all three modes, not just the visible one, because a curve changed before switching tabs is
// still part of the result.
bool CCurvesDlg::HasEffect() {
    return curves[0].IsModified() || curves[1].IsModified() || curves[2].IsModified();
}

// Serves both the curves and the tab bar. A curve change is recognised by its event name,
// whichever control sent it; for the tab bar the event name is ignored and the selected tab is
// compared with the current mode, so an event that leaves the selection alone changes nothing.
void CCurvesDlg::OnEvent(CWnd* sender, const std::string& event, const std::string&) {
    if (event == CCurveCtrl::kCurveChangedEvent) {
        UpdatePreview();
        return;
    }
    if (sender != &tabs)
        return;
    const std::string name = tabs.GetSelectedName();
    for (const ModeTab& tab : kTabs)
        if (name == tab.name && tab.mode != mode) {
            // The mode and the pointer are switched before the two calls below, which read them.
            // No new preview is needed, as the picture already combines the curves of all three
            // modes.
            mode = tab.mode;
            activeCurve = &curves[mode];
            UpdateButtons();
            ApplyModeLayout();
        }
}

// Catches the shortcuts before the focused control sees them: Ctrl+Z undoes, Ctrl+Y and
// Ctrl+Shift+Z redo, and Ctrl+Shift+Y passes on to the base. The key is consumed even when there
// is no step to take.
BOOL CCurvesDlg::PreTranslateMessage(MSG* msg) {
    if (msg->message == WM_KEYDOWN && (msg->wParam == 'Z' || msg->wParam == 'Y')) {
        const bool ctrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
        const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
        const bool alt = (GetKeyState(VK_MENU) & 0x8000) != 0;
        // Alt is excluded because AltGr arrives as Ctrl+Alt on many keyboard layouts and is used
        // there to type characters.
        if (ctrl && !alt) {
            if (msg->wParam == 'Z' && !shift) {
                OnUndo();
                return TRUE;
            }
            if ((msg->wParam == 'Y' && !shift) || (msg->wParam == 'Z' && shift)) {
                OnRedo();
                return TRUE;
            }
        }
    }
    return CImageToolDlg::PreTranslateMessage(msg);
}

void CCurvesDlg::UpdatePreview() {
    if (ownerView) {
        CWaitCursor wait;
        try {
            // Each preview begins with a fresh copy of the source; applying the curves to the last
            // result would add them up with every change.
            resultImage.CopyFrom(sourceImage);
            if (curves[0].IsModified()) {
                const CurveTable red = curves[0].GetTable(0);
                const CurveTable green = curves[0].GetTable(1);
                const CurveTable blue = curves[0].GetTable(2);
                resultImage.ApplyCurves(red.data(), green.data(), blue.data());
            }
            // The tone curves work on the output of the RGB curves, so the order of the two blocks
            // matters. A null table stands for an unmodified curve: with only the lightness curve
            // changed, the call gets nullptr and b.
            if (curves[1].IsModified() || curves[2].IsModified()) {
                const CurveTable a = curves[1].GetTable(0);
                const CurveTable b = curves[2].GetTable(0);
                resultImage.ApplyToneCurves(0, curves[1].IsModified() ? a.data() : nullptr,
                                            curves[2].IsModified() ? b.data() : nullptr);
            }
        } catch (const std::exception&) {
            // The exception may have struck between the two steps, so the half-treated picture is
            // replaced by the untouched source before it is shown.
            resultImage.CopyFrom(sourceImage);
        }
        ShowOnOwner(resultImage);
        // The owner now shows the result, so the box is checked to match, even if the user had
        // switched the preview off before this change.
        previewBox.SetCheck(BST_CHECKED);
    }
    // Stands outside the test for a view, because the undo, redo and reset states change without
    // one too.
    UpdateButtons();
}

void CCurvesDlg::UpdateButtons() {
    // Without a window behind the reset button there is nothing to enable yet.
    if (!resetButton.m_hWnd)
        return;
    resetButton.EnableWindow(activeCurve->IsModified() ? TRUE : FALSE);
    undoButton.EnableWindow(activeCurve->CanUndo() ? TRUE : FALSE);
    redoButton.EnableWindow(activeCurve->CanRedo() ? TRUE : FALSE);
}

// Shows the current mode's curve and hides the others; the channel boxes belong to mode 0 alone.
// In each case the second bar takes the first bar's two colours in reverse order, so a colour
// changed in one must be changed in the other.
void CCurvesDlg::ApplyModeLayout() {
    for (int m = 0; m < kModes; ++m)
        curves[m].ShowWindow(m == mode ? SW_SHOW : SW_HIDE);
    for (CButton* box : {&channel0Box, &channel1Box, &channel2Box})
        box->ShowWindow(mode == 0 ? SW_SHOW : SW_HIDE);
    switch (mode) {
    case 0:
        bar1.SetModel(0);
        bar1.SetColors({0, 0, 0}, {255, 255, 255});
        bar2.SetModel(0);
        bar2.SetColors({255, 255, 255}, {0, 0, 0});
        break;
    case 1:
        // Only the second component runs, from 0 to 255, while the other two stay at 100 and 128;
        // mode 2 below runs the third instead.
        bar1.SetModel(1);
        bar1.SetColors({100, 0, 128}, {100, 255, 128});
        bar2.SetModel(1);
        bar2.SetColors({100, 255, 128}, {100, 0, 128});
        break;
    default:
        bar1.SetModel(1);
        bar1.SetColors({0, 0, 0}, {0, 0, 255});
        bar2.SetModel(1);
        bar2.SetColors({0, 0, 255}, {0, 0, 0});
        break;
    }
}

// Resets the active mode only; changes in the other two modes stay in the preview. In mode 0
// hidden channels are shown again as well, and their boxes are checked so that both agree.
void CCurvesDlg::OnReset() {
    if (activeCurve->IsModified())
        activeCurve->Reset();
    if (mode == 0) {
        for (int c = 0; c < 3; ++c)
            curves[0].ShowChannel(c, true);
        for (CButton* box : {&channel0Box, &channel1Box, &channel2Box})
            box->SetCheck(BST_CHECKED);
    }
    UpdatePreview();
}

void CCurvesDlg::OnUndo() {
    // Undo reports whether it took a step, so an empty history costs no new preview. The buttons
    // are refreshed by way of UpdatePreview.
    if (activeCurve->Undo())
        UpdatePreview();
}

void CCurvesDlg::OnRedo() {
    if (activeCurve->Redo())
        UpdatePreview();
}

// The channel is both the index of the box and that of the curve, so it must be 0 to 2. This makes
// no new preview.
void CCurvesDlg::OnChannelBox(int channel) {
    CButton* boxes[3] = {&channel0Box, &channel1Box, &channel2Box};
    curves[0].ShowChannel(channel, boxes[channel]->GetCheck() == BST_CHECKED);
}

void CCurvesDlg::OpenPreset(const std::string& path) {
    bool loaded = false;
    if (curvepresets::IsThreeCurvePath(path)) {
        CCurveCtrl* const controls[3] = {&curves[0], &curves[1], &curves[2]};
        loaded = curvepresets::ReadThreeCurves(path, controls);
    } else {
        // A single curve goes into the active mode, whichever mode it was saved from.
        loaded = activeCurve->LoadFile(path, "");
    }
    if (!loaded) {
        ShowMessage(FormatString(EffectText("Effects.Curves.PresetUnreadable"), path));
        // A three-curve file can fail in part, with some controls already holding new curves, so
        // the preview must still follow. A failed single curve ends here.
        if (!curvepresets::IsThreeCurvePath(path))
            return;
    }
    UpdatePreview();
}

// The extension picks the format. "Look" becomes "Look.curves" and holds all three modes,
// "Look.curves" is used as it is, and a name with another extension, such as "Look.curve",
// receives the active curve alone.
void CCurvesDlg::SavePresetAs(const std::string& path) {
    std::string target = path;
    const std::string extension = curvepresets::LowerExtension(path);
    bool written = false;
    if (extension.empty() || extension == curvepresets::kThreeCurveExtension) {
        if (extension.empty())
            target += curvepresets::kThreeCurveExtension;
        const CCurveCtrl* const controls[3] = {&curves[0], &curves[1], &curves[2]};
        written = curvepresets::WriteThreeCurves(target, controls);
    } else {
        written = activeCurve->SaveFile(target);
    }
    if (!written)
        ShowMessage(FormatString(EffectText("Effects.Curves.PresetUnwritable"), target));
}

// The button has two parts: its arrow opens the menu of built-in presets for the current mode, the
// rest a file dialog in the user's folder. Both end in OpenPreset.
void CCurvesDlg::OnPresetMenu() {
    if (presetsButton.dropDownPressed) {
        std::string chosen;
        if (CTranslationTable::GetInstance(true)->supplementLoaded) {
            const curvepresets::PresetTable table = curvepresets::BuiltInTable(mode);
            CPopupMenuBuilder menu;
            for (int i = 0; i < table.count; ++i) {
                // Item ids are the row index plus one, which leaves 0 free. Separators use up an
                // index too, so "rgb-contrast" at index 5 has id 6 and is found again as rows[6 -
                // 1].
                if (table.rows[i].name)
                    menu.AddItem(i + 1, EffectText(std::string("Effects.Curves.Preset.") + table.rows[i].name));
                else
                    menu.AddSeparator();
            }
            const int c = menu.TrackBeside(&presetsButton, this);
            if (c >= 1 && c <= table.count && table.rows[c - 1].name)
                chosen = curvepresets::BuiltInPath(table.rows[c - 1]);
        }
        // Done whether or not a menu was shown or an item chosen, and before OpenPreset, which may
        // stop at a message box.
        presetsButton.ResetState();
        if (!chosen.empty())
            OpenPreset(chosen);
        return;
    }
    curvepresets::UserFolderReady();
    const std::string start = curvepresets::UserFolder() + "/";
    const std::string filter = curvepresets::Filter(mode);
    CFileDialog dialog(TRUE, nullptr, start.c_str(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filter.c_str(), this);
    if (dialog.DoModal() == IDOK)
        OpenPreset(dialog.GetPathName());
}

void CCurvesDlg::OnSavePreset() {
    curvepresets::UserFolderReady();
    const std::string start = JoinPath(curvepresets::UserFolder(), curvepresets::kDefaultName);
    const std::string filter = curvepresets::Filter(mode);
    // No default extension is passed, so a name typed without one can arrive bare; SavePresetAs
    // completes it. Accepting the suggested name saves all three modes.
    CFileDialog dialog(FALSE, nullptr, start.c_str(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filter.c_str(), this);
    if (dialog.DoModal() == IDOK)
        SavePresetAs(dialog.GetPathName());
}

void CCurvesDlg::OnHelp() {
    OpenLink(CAppSettings::GetInstance(true)->GetWebPageUrl(kTabs[mode].helpPage), 0);
}

const MessageMap* CCurvesDlg::GetMessageMap() const {
    // Built once, at the first call, and chained to the base class's map so that messages not
    // listed here are looked up there. Tab and curve changes have no entry because they arrive
    // through OnEvent.
    static const MessageMap map(CImageToolDlg::GetMessageMap(),
                                {
                                    on::BnClicked(kResetId, &D::OnReset),
                                    on::BnClicked(kUndoId, &D::OnUndo),
                                    on::BnClicked(kRedoId, &D::OnRedo),
                                    on::BnClicked(kChannel0Id, &D::OnChannel0),
                                    on::BnClicked(kChannel1Id, &D::OnChannel1),
                                    on::BnClicked(kChannel2Id, &D::OnChannel2),
                                    on::BnClicked(kPreviewId, &D::OnPreviewBoxClicked),
                                    on::BnClicked(kPresetsId, &D::OnPresetMenu),
                                    on::BnClicked(kSavePresetId, &D::OnSavePreset),
                                    on::BnClicked(kHelpId, &D::OnHelp),
                                });
    return &map;
}
