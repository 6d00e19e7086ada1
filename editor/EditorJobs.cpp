// CEditorPage: background jobs. A job works on a copy of the picture (`jobImage`) on the runner's thread
// while the progress window shows how far it is and keeps the main window disabled; its done message
// commits the result through the view by the job's kind and gives everything back.
#include "editor/EditorPage.h"
#include "editor/EditorText.h"

#include <algorithm>
#include <cmath>

#include "common/Text.h"
#include "common/WindowLayout.h"
#include "imaging/ImageLimits.h"
#include "imaging/PresetTables.h"
#include "imaging/ops/Presets.h"
#include "platform/window/Input.h"
#include "platform/window/MessageBox.h"

void CEditorPage::OnExit() {
    jobRunner.Wait();
}

bool CEditorPage::IsJobProgressShown() const {
    return IsWindow(jobProgress.GetSafeHwnd()) != FALSE;
}

void CEditorPage::ShowJobProgress() {
    if (!IsJobProgressShown())
        jobProgress.Create(CJobProgressDlg::IDD, this);
    jobProgress.CenterOver(&view);
    jobProgress.ShowWindow(SW_SHOW);
}

void CEditorPage::HideJobProgress() {
    if (IsJobProgressShown())
        jobProgress.DestroyWindow();
}

void CEditorPage::BeginJob() {
    ::BeginWaitCursor();
    // The progress window disables the main window for as long as it is there.
    ShowJobProgress();
    jobRunner.SetProgressTarget(this);
}

void CEditorPage::StartAdjustVariantJob(int variant) {
    BeginJob();
    jobKind = kJobAdjustVariant;
    jobImage.CopyFrom(view.GetImage());
    jobRunner.Start(this, [this, variant] { return imaging::ApplyAdjustVariant(jobImage, variant); });
}

void CEditorPage::StartFilter43Job(bool mono) {
    BeginJob();
    jobKind = kJobCartoon;
    jobImage.CopyFrom(view.GetImage());
    jobRunner.Start(this, [this, mono] { return imaging::ApplyCartoon(jobImage, mono); });
}

void CEditorPage::StartRotationJob(float angle, int fillMode, bool keepSize) {
    // No picture, an angle that is not a number or whole turns: nothing to turn.
    if (!view.HasImage() || !std::isfinite(angle) || std::fmod(double(angle), 360.0) == 0)
        return;
    BeginJob();
    jobKind = kJobRotation;
    jobAngle = angle;
    jobImage.CopyFrom(view.GetImage());
    jobRunner.Start(this, [this, angle, fillMode, keepSize] {
        return CImageView::RotatePicture(jobImage, angle, 4, fillMode, keepSize);
    });
}

LRESULT CEditorPage::OnJobDone(WPARAM failed, LPARAM) {
    // A message without a job of the page's (a dialog's own runner posts to its dialog) changes nothing.
    if (jobKind == kNoJob)
        return 0;
    const int kind = jobKind;
    jobKind = kNoJob;
    bool refused = false;
    if (!failed) {
        switch (kind) {
            case kJobAdjustVariant:
                view.ApplyJobResult8(-1, std::move(jobImage));
                break;
            case kJobCartoon:
                view.ApplyJobResult1(std::move(jobImage));
                break;
            case kJobRotation:
                refused = !view.CommitRotated(jobAngle, std::move(jobImage));
                break;
            // The presets' jobs are committed with the values they ran with, for the batch editor to repeat.
            case kJobChannelPreset:
                view.ApplyEffect338(imaging::kChannelGlow, imaging::GetPresetValueA(jobPreset),
                                    imaging::GetPresetValueB(jobPreset), imaging::GetPresetValueC(jobPreset),
                                    std::move(jobImage));
                break;
            case kJobLevelPreset:
                view.ApplyEffect336(imaging::GetLevelPresetA(jobPreset), imaging::GetLevelPresetB(jobPreset),
                                    std::move(jobImage));
                break;
            default:
                break;
        }
    } else {
        refused = kind == kJobRotation;
    }
    jobImage.Clear();
    ::EndWaitCursor();
    HideJobProgress();
    Refresh();
    view.SetFocus();
    if (refused && view.HasImage()) {
        const ImageSizeLimit limit = GetImageSizeLimit();
        AfxMessageBox(FormatString(Text("Editor.Rotation.Refused"), std::min(limit.maxWidth, limit.maxHeight),
                                   int(limit.maxPixels / 1'000'000)),
                      MB_OK | MB_ICONWARNING);
    }
    return 0;
}
