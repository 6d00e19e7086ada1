// CEditorPage: the filter menu's preset, region, point, choice, colour, overlay and option dialogs, its
// overlay pictures and picture-option presets, and the detail (1035) and channel (1230) buttons with their
// preset menus. A dialog runs at the tool tabs (the preset and centre-weighted filters and the channel effect
// below the page) and, after OK and past its test, commits its result through one view call under a wait
// cursor; the presets run as background jobs committed when they are done.
#include "editor/EditorPage.h"

#include <filesystem>

#include "common/Text.h"
#include "common/TranslationTable.h"
#include "controls/PopupMenuBuilder.h"
#include "effects/CentreWeightedDlg.h"
#include "effects/ChannelEffectDlg.h"
#include "effects/ChoiceFilterDlgs.h"
#include "effects/ColourFilterDlgs.h"
#include "effects/Effect336Dlg.h"
#include "effects/ImageOptionsDlg.h"
#include "effects/OverlayDlg.h"
#include "effects/OverlayLibrary.h"
#include "effects/PointFilterDlgs.h"
#include "effects/PresetFilterDlg.h"
#include "imaging/PresetTables.h"
#include "platform/window/Input.h"

namespace {

std::string Text(const std::string& key) {
    return CTranslationTable::GetInstance(true)->GetText(key);
}

// The dialog on this stack; `commit` runs under a wait cursor after IDOK and applies the row's own test.
// A dialog ended otherwise has given the view its picture back.
template <class Dialog, class Commit>
void Run(CEditorPage& page, bool belowPage, Commit commit) {
    // The position is worked out before the dialog exists because its constructor takes the
    // coordinates. The dialog gets a pointer to the page's own view, so the view must stay alive
    // for the whole modal loop.
    CPoint at;
    page.GetDialogPosition(at, belowPage);
    Dialog dialog(&page.view, at.x, at.y, nullptr);
    if (dialog.DoModal() != IDOK)
        return;
    // Declared after DoModal has returned, so the wait cursor covers the commit alone and not the
    // time the user spends in the dialog. The dialog object is still alive here, which lets
    // `commit` move the result picture out of it.
    CWaitCursor wait;
    commit(dialog);
}

// Both ends of the range belong to it, hence the + 1. The menus number their items from 1 to this
// count and turn a choice back into an index with first + chosen - 1.
constexpr int kLevelPresets = imaging::kLevelPresetLast - imaging::kLevelPresetFirst + 1;
constexpr int kChannelPresets = imaging::kChannelPresetLast - imaging::kChannelPresetFirst + 1;

}  // namespace

// True means the id belongs here, even when the dialog was cancelled or its result failed the
// test. False sends RunFilterCommand on to its own cases, so a case added here hides one with the
// same id there.
bool CEditorPage::RunFilterDialog(int id) {
    CImageView& v = view;
    // The bound is the list OnFilterMenu filled for the open menu, so the list must not change
    // between the menu and this call. With three files, ids kOverlayFirstId to kOverlayFirstId + 2
    // give indexes 0 to 2; the next id falls through to the switch and ends as false.
    if (id >= kOverlayFirstId && id < kOverlayFirstId + int(overlayFiles.size())) {
        CWaitCursor wait;
        // The overlay is drawn on a copy, so the view's picture stays as it is if copying or
        // drawing fails. Only a finished copy is moved into the view.
        CImageBuffer copy;
        // A file that no longer loads changes nothing.
        if (copy.CopyFrom(view.GetImage()) && DrawOverlayFile(copy, overlayFiles[id - kOverlayFirstId], true))
            view.CommitOverlay(std::move(copy));
        return true;
    }
    // The upper bound is inclusive, giving GetPresetCount() + 1 ids, the same number of items
    // FillMenu adds. The index passed on counts from 0 while the captions count from 1: the first
    // id applies preset 0, shown as number 1.
    if (id >= kOptionPresetFirstId && id <= kOptionPresetFirstId + GetPresetCount()) {
        CWaitCursor wait;
        view.ApplyFilter74Preset(id - kOptionPresetFirstId);
        return true;
    }
    switch (id) {
        case 6:
            Run<CPresetFilterDlg>(
                *this, true, [&v](CPresetFilterDlg& d) { v.CommitPresetFilter(std::move(d.resultImage)); });
            return true;
        case 7:
            Run<CFilter7Dlg>(*this, false, [&v](CFilter7Dlg& d) {
                v.CommitFilter7(d.centreX, d.centreY, d.amount, d.radius, 0, std::move(d.resultImage));
            });
            return true;
        case 8:
            Run<CFilter8Dlg>(*this, false, [&v](CFilter8Dlg& d) {
                v.CommitFilter8(d.GetMode(), d.GetColorArgb(), d.GetAmount(), d.count,
                                std::move(d.resultImage));
            });
            return true;
        case 9:
            Run<CFilter9Dlg>(*this, true,
                             [&v](CFilter9Dlg& d) { v.CommitFilter9(std::move(d.resultImage)); });
            return true;
        case 13:
            OnEffectList();
            return true;
        case 35:
            Run<CFilter35Dlg>(*this, false,
                              [&v](CFilter35Dlg& d) { v.CommitFilter35(std::move(d.resultImage)); });
            return true;
        case 41:
            Run<CFilter41Dlg>(*this, false, [&v](CFilter41Dlg& d) {
                // OK with value2 at 1 or below commits nothing; the case still counts as handled.
                if (d.value2 > 1)
                    v.CommitFilter41(d.value1, d.value2, d.a, d.b, std::move(d.resultImage));
            });
            return true;
        case 45:
            Run<CFilter45Dlg>(*this, false, [&v](CFilter45Dlg& d) {
                if (d.value > 1)
                    v.CommitFilter45(d.value, d.a, d.b, std::move(d.resultImage));
            });
            return true;
        case 46:
            Run<CFilter46Dlg>(*this, false,
                              [&v](CFilter46Dlg& d) { v.CommitFilter46(std::move(d.resultImage)); });
            return true;
        // 55, 56 and 59 give the view its picture back however they end: their result is committed all the
        // same.
        case 55:
            Run<CFilter55Dlg>(*this, false, [&v](CFilter55Dlg& d) {
                // At position 0 the commit is skipped, and the view keeps the picture the dialog
                // gave back.
                if (d.position != 0)
                    v.CommitFilter55(d.GetMode(), d.GetAmount(), d.GetColorArgb(), std::move(d.resultImage));
            });
            return true;
        case 56:
            Run<CFilter56Dlg>(*this, false, [&v](CFilter56Dlg& d) {
                // The view takes value2 ahead of value1, and the picture comes from ownImage and
                // not resultImage as in the neighbouring cases. Keep both when changing the
                // dialog's fields.
                v.CommitFilter56(d.value2, d.value1, d.value3, d.value4, d.GetColorArgb(), d.choice,
                                 std::move(d.ownImage));
            });
            return true;
        case 59:
            Run<CFilter59Dlg>(*this, false, [&v](CFilter59Dlg& d) {
                v.CommitFilter59(d.value, d.choice, std::move(d.resultImage));
            });
            return true;
        case 70:
            Run<CFilter70Dlg>(*this, false, [&v](CFilter70Dlg& d) {
                v.CommitFilter70(d.GetValue1(), d.GetValue2(), d.GetValue3(), d.GetColorArgb(),
                                 std::move(d.resultImage));
            });
            return true;
        case 72:
            Run<COverlayImageDlg>(*this, false,
                                  [&v](COverlayImageDlg& d) { v.CommitOverlay(std::move(d.resultImage)); });
            return true;
        case 74:
            Run<CImageOptionsDlg>(*this, false, [&v](CImageOptionsDlg& d) {
                // This return leaves only the lambda; RunFilterDialog still reports the id as
                // handled.
                if (!d.HasEffect())
                    return;
                std::vector<int> options;
                d.GetSelectedOptions(options);
                v.CommitFilter74(options, d.value, d.optionFlag ? 1 : 0, std::move(d.resultImage));
            });
            return true;
        default:
            return false;
    }
}

// Menu id 13 also comes through here. The picture test is made before the dialog is built, so with
// an empty view the call does nothing at all.
void CEditorPage::OnEffectList() {
    if (!view.HasImage())
        return;
    Run<CEffectListDlg>(*this, false, [this](CEffectListDlg& d) {
        view.ApplyEffectList(d.variant, d.parameter, std::move(d.resultImage));
    });
}

void CEditorPage::OnEffect336() {
    // One button serves two uses: its main part opens the dialog, its drop-down part the preset
    // menu. The button is reset before the modal dialog opens, since that call does not return
    // until the dialog is closed.
    if (!effect336Button.dropDownPressed) {
        effect336Button.ResetState();
        Run<CEffect336Dlg>(*this, false, [this](CEffect336Dlg& d) {
            view.ApplyEffect336(d.GetValue1(), d.GetValue2(), std::move(d.resultImage));
        });
        EndCommand();
        return;
    }
    int chosen = 0;
    {
        // The inner block destroys the menu builder before a job is started. Items are numbered
        // from 1, which leaves 0 free to mean that the menu was closed without a choice.
        CPopupMenuBuilder menu;
        const std::string format = Text("Editor.DetailMenu.Item");
        for (int item = 1; item <= kLevelPresets; ++item)
            menu.AddItem(item, FormatString(format, item));
        chosen = menu.TrackBeside(&effect336Button, this, true);
        effect336Button.ResetState();
    }
    // Without a picture there is nothing to work on.
    if (chosen >= 1 && chosen <= kLevelPresets && view.HasImage())
        StartLevelPresetJob(imaging::kLevelPresetFirst + chosen - 1);
    // Reached for a closed menu and for a missing picture as well as after a job has been started;
    // it does not wait for that job.
    EndCommand();
}

void CEditorPage::OnEffect338() {
    // The picture is tested before either use of the button, so an empty view opens neither the
    // dialog nor the menu. The preset branch below therefore needs no test of its own.
    if (!view.HasImage()) {
        effect338Button.ResetState();
        return;
    }
    if (!effect338Button.dropDownPressed) {
        effect338Button.ResetState();
        Run<CEffect338Dlg>(*this, true, [this](CEffect338Dlg& d) {
            view.ApplyEffect338(d.GetTypeParameter(), d.GetValue(), d.GetStrength(), d.GetAmount(),
                                std::move(d.resultImage));
        });
        EndCommand();
        return;
    }
    // The captions must follow the order of the channel presets and match their number. If the
    // preset range grew without a new key here, the last entries would be null pointers and could
    // not be turned into strings; if it shrank, the array would not compile.
    static const char* const kKeys[kChannelPresets] = {"Effects.Channel.Light", "Effects.Channel.Medium",
                                                       "Effects.Channel.Strong"};
    int chosen = 0;
    {
        CPopupMenuBuilder menu;
        for (int item = 1; item <= kChannelPresets; ++item)
            menu.AddItem(item, Text(kKeys[item - 1]));
        chosen = menu.TrackBeside(&effect338Button, this, true);
        effect338Button.ResetState();
    }
    // The second item, for example, starts preset kChannelPresetFirst + 1.
    if (chosen >= 1 && chosen <= kChannelPresets)
        StartChannelPresetJob(imaging::kChannelPresetFirst + chosen - 1);
    EndCommand();
}

// The kind and preset number are stored before the runner starts, so they already describe this
// job whenever it finishes.
void CEditorPage::StartLevelPresetJob(int index) {
    BeginJob();
    jobKind = kJobLevelPreset;
    jobPreset = index;
    // The job works on this member copy, which outlives the call, while the view keeps its own
    // picture until the result is committed.
    jobImage.CopyFrom(view.GetImage());
    jobRunner.Run(this, &jobImage, imaging::GetLevelPresetA(index), imaging::GetLevelPresetB(index), 2);
}

void CEditorPage::StartChannelPresetJob(int index) {
    BeginJob();
    jobKind = kJobChannelPreset;
    jobPreset = index;
    jobImage.CopyFrom(view.GetImage());
    // The index is captured by value because the task can run after this function has returned.
    // The page is captured as a plain pointer and must outlive the job. What ApplyChannelOp
    // returns is handed to the runner as the task's result.
    jobRunner.Start(this, [this, index] {
        return jobImage.ApplyChannelOp(imaging::kChannelGlow, imaging::GetPresetValueA(index),
                                       imaging::GetPresetValueB(index), imaging::GetPresetValueC(index));
    });
}
