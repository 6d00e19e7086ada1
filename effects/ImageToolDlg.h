// CImageToolDlg: the base of the editor's filter, adjustment and effect dialogs. It copies the view's picture
// as its source, computes a result from it, shows each result on the view as a preview and runs long
// operations on its job runner behind a progress window. It never changes the document: after IDOK the
// opener commits the result; every other ending (Cancel, the close box, a quit) puts the view's picture back.
#pragma once

#include <functional>

#include "effects/JobProgressDlg.h"
#include "effects/JobRunner.h"
#include "imaging/ImageBuffer.h"
#include "platform/window/Controls.h"
#include "platform/window/Dialog.h"

class CImageView;

class CImageToolDlg : public CDialog {
public:
    static constexpr int kPreviewId = 1707;

    // Copies the view's current picture when there is a view (null is allowed: a value picker).
    CImageToolDlg(CImageView* view, int left, int top, const DialogTemplate& dialogTemplate, CWnd* parent);
    ~CImageToolDlg() override;

    // True when the current parameters change the picture; the base always answers true.
    virtual bool HasEffect();

    // Ends without IDOK restore the view's picture unless the dialog already did (RestoreOwnerImage).
    INT_PTR DoModal() override;

    // The dialog window, then each direct child; always TRUE.
    BOOL EnableControls(BOOL enable);
    bool IsProgressShown() const;
    // Makes the progress window (once) and points the view's progress target, and the runner's, at it;
    // centres it over the view and shows it. Nothing without a view.
    void ShowProgress();
    // Destroys the progress window and gives the view back the target it had before, null included (also
    // when the window already went with the dialog's).
    void HideProgress();
    // The view shows the result; the dialog and its controls are enabled again.
    void CommitResultToOwner();
    // The view shows the source again; the source takes what the view showed.
    void RestoreOwnerImage();
    // The preview box: ticked shows the result, cleared the source.
    void OnPreviewClicked();

    void OnDestroy() override;

    int requestedLeft = 0;
    int requestedTop = 0;
    CImageBuffer sourceImage;
    // What the opener commits after IDOK.
    CImageBuffer resultImage;
    CJobRunner jobRunner;
    CImageView* ownerView = nullptr;
    CJobProgressDlg progressDlg;
    CWnd* rememberedTarget = nullptr;
    bool targetRemembered = false;

protected:
    // The dialog's preview box, or null when it has none.
    virtual CButton* GetPreviewBox() { return nullptr; }
    // Gives the view a picture to show (a preview or the source) and notes that it changed.
    void ShowOnOwner(const CImageBuffer& picture);
    // A synchronous preview under a wait cursor: the result is set to the source and `apply` changes it (the
    // source stays the result when it throws); the view shows it and the preview box is ticked.
    void PreviewResult(const std::function<void()>& apply);
    // The start of a background job: a wait cursor, the progress window, everything disabled.
    void BeginJob();
    // The end of one: the result (the source again when the job failed) on the view, the preview box
    // ticked, the progress window gone and the wait cursor ended.
    void FinishJob(bool failed);

private:
    bool waitCursorOpen_ = false;
    bool ownerChanged_ = false;
};
