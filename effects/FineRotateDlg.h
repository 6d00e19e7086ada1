// CFineRotateDlg: the fine-rotation page of the editor's rotation dialog. It picks a small angle (within
// kMinAngle .. kMaxAngle, 20 slider steps a degree) and shows a reduced copy of the view's picture turned by
// it. It never changes the view; the editor rotates the picture after the dialog's OK when HasEffect().
#pragma once

#include "controls/PictureCtrl.h"
#include "controls/TypingDelay.h"
#include "imaging/ImageBuffer.h"
#include "platform/window/Controls.h"
#include "platform/window/ControlsRange.h"
#include "platform/window/Dialog.h"

class CImageView;

class CFineRotateDlg : public CDialog {
public:
    static constexpr UINT IDD = 352;
    enum : int {
        kAngleEditId = 1201,
        kLabelId = 1050,
        kSliderId = 1045,
        kPictureId = 1722,
    };
    static constexpr float kMinAngle = -15;
    static constexpr float kMaxAngle = 15;
    static constexpr int kStepsPerDegree = 20;
    static constexpr int kSliderMin = -300;
    static constexpr int kSliderMax = 300;
    // The typed angle waits this long after the last keystroke.
    static constexpr UINT kTypingDelay = CTypingDelay::kDelay;
    static constexpr UINT_PTR kTypingTimer = 1;
    // The longest side of the copy taken at construction, before the reduction to the picture box.
    static constexpr int kCopyLimit = 2048;

    // The view may be null (no preview); its picture is copied now.
    explicit CFineRotateDlg(CImageView* view, CWnd* parent = nullptr);

    static float ClampAngle(double angle);
    static int SliderFromAngle(float angle);
    static float AngleFromSlider(int position);
    // The size a width x height picture is reduced to for a box of boxWidth x boxHeight: never enlarged, at
    // least 1 pixel each way.
    static CSize ReducedSize(int boxWidth, int boxHeight, int width, int height);

    // Both take a typed angle that is still waiting for its timer first.
    bool HasEffect();
    float GetAngle();
    // The typed angle applied at once when its timer is pending.
    void ApplyPendingAngle();

    bool IsTimerPending() const { return typingDelay.IsPending(); }
    // How many times the preview was turned; a notification with an unchanged angle turns nothing.
    int GetRenderCount() const { return renderCount; }
    const CImageBuffer& GetScaledCopy() const { return scaledCopy; }
    const CImageBuffer& GetRotatedImage() const { return rotatedImage; }

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override;
    void OnTimer(UINT_PTR id) override;
    void OnDestroy() override;
    const MessageMap* GetMessageMap() const override;

    CEdit angleEdit;
    CStatic label;
    CSliderCtrl angleSlider;
    CPictureCtrl picture;

private:
    void OnAngleEdited();
    void RenderPreview();
    void ShowAngle();
    float TypedAngle();

    CImageBuffer scaledCopy;
    CImageView* view = nullptr;
    float angle = 0;
    CTypingDelay typingDelay{this, kTypingTimer, kTypingDelay};
    CImageBuffer rotatedImage;
    float renderedAngle = 0;
    int renderCount = 0;
};
