// CImageToolDlg: the source and result pictures, the progress window's cycle and the restore of the view.
#include "effects/ImageToolDlg.h"

#include <exception>

#include "imageview/ImageView.h"
#include "platform/window/Input.h"

// Carries the picture cycle the derived dialogs share: the view's picture is copied to
// sourceImage, a preview or a job makes resultImage from it, and ShowOnOwner puts one of them on
// the view. A background job runs between BeginJob, which disables the dialog, and FinishJob,
// which enables it again, so each start needs its finish. ShowOnOwner also notes that the view was
// changed, and DoModal uses that note to restore the source when the dialog ends without IDOK.
CImageToolDlg::CImageToolDlg(CImageView* view, int left, int top, const DialogTemplate& dialogTemplate,
                             CWnd* parent)
    : CDialog(dialogTemplate, parent), requestedLeft(left), requestedTop(top), ownerView(view) {
    if (ownerView)
        sourceImage.CopyFrom(ownerView->GetImage());
}

CImageToolDlg::~CImageToolDlg() {
    // Ends a wait cursor still open when the object goes without having passed through OnDestroy.
    if (waitCursorOpen_)
        EndWaitCursor();
}

bool CImageToolDlg::HasEffect() {
    return true;
}

INT_PTR CImageToolDlg::DoModal() {
    ownerChanged_ = false;
    const INT_PTR result = CDialog::DoModal();
    if (result != IDOK && ownerChanged_)
        RestoreOwnerImage();
    return result;
}

BOOL CImageToolDlg::EnableControls(BOOL enable) {
    EnableWindow(enable);
    for (CWnd* child = GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT))
        child->EnableWindow(enable);
    return TRUE;
}

bool CImageToolDlg::IsProgressShown() const {
    return IsWindow(progressDlg.GetSafeHwnd());
}

void CImageToolDlg::ShowProgress() {
    if (!ownerView)
        return;
    if (!IsProgressShown()) {
        if (!progressDlg.Create(CJobProgressDlg::IDD, this))
            return;
        // The old target is remembered only when the window has just been made. On a repeated call
        // the view already points at the progress window, which would otherwise be remembered as
        // its own predecessor.
        rememberedTarget = ownerView->GetProgressTarget();
        targetRemembered = true;
        ownerView->SetProgressTarget(&progressDlg);
    }
    jobRunner.SetProgressTarget(ownerView->GetProgressTarget());
    if (IsWindow(ownerView->GetSafeHwnd()))
        progressDlg.CenterOver(ownerView);
    progressDlg.ShowWindow(SW_SHOW);
}

void CImageToolDlg::HideProgress() {
    if (!ownerView)
        return;
    if (IsProgressShown())
        progressDlg.DestroyWindow();
    // Also when the window went with the dialog's own, so the view never keeps a dead target.
    if (targetRemembered) {
        ownerView->SetProgressTarget(rememberedTarget);
        rememberedTarget = nullptr;
        targetRemembered = false;
    }
    jobRunner.SetProgressTarget(nullptr);
}

void CImageToolDlg::CommitResultToOwner() {
    if (ownerView)
        ShowOnOwner(resultImage);
    EnableControls(TRUE);
}

void CImageToolDlg::RestoreOwnerImage() {
    if (!ownerView)
        return;
    // The view's picture is copied first because SetImage replaces it. Because of the swap, a
    // second call would bring the preview back to the view, so the cleared flag matters to
    // DoModal.
    CImageBuffer shown(ownerView->GetImage());
    ownerView->SetImage(sourceImage);
    sourceImage.Swap(shown);
    ownerChanged_ = false;
}

void CImageToolDlg::OnPreviewClicked() {
    CButton* box = GetPreviewBox();
    if (!ownerView || !box)
        return;
    ShowOnOwner(box->GetCheck() == BST_CHECKED ? resultImage : sourceImage);
}

void CImageToolDlg::OnDestroy() {
    HideProgress();
    if (waitCursorOpen_) {
        EndWaitCursor();
        // Cleared so that the destructor does not end the same wait cursor twice.
        waitCursorOpen_ = false;
    }
    CDialog::OnDestroy();
}

void CImageToolDlg::ShowOnOwner(const CImageBuffer& picture) {
    if (!ownerView)
        return;
    ownerView->SetImage(picture);
    ownerChanged_ = true;
}

void CImageToolDlg::PreviewResult(const std::function<void()>& apply) {
    CWaitCursor wait;
    try {
        resultImage.CopyFrom(sourceImage);
        apply();
    } catch (const std::exception&) {
        resultImage.CopyFrom(sourceImage);
    }
    ShowOnOwner(resultImage);
    if (CButton* box = GetPreviewBox())
        box->SetCheck(BST_CHECKED);
}

void CImageToolDlg::BeginJob() {
    // The flag pairs one BeginWaitCursor with one EndWaitCursor, even if BeginJob is called again
    // before FinishJob.
    if (!waitCursorOpen_) {
        BeginWaitCursor();
        waitCursorOpen_ = true;
    }
    ShowProgress();
    EnableControls(FALSE);
}

void CImageToolDlg::FinishJob(bool failed) {
    // This has to come before the commit, so that a failed job's partial result never reaches the
    // view.
    if (failed)
        resultImage.CopyFrom(sourceImage);
    CommitResultToOwner();
    if (CButton* box = GetPreviewBox())
        box->SetCheck(BST_CHECKED);
    HideProgress();
    if (waitCursorOpen_) {
        EndWaitCursor();
        waitCursorOpen_ = false;
    }
}
