// CRotationDlg: the editor's rotation dialog, a tab bar over two pages: CFreeRotateDlg (any angle from -180
// to 180 degrees, six ways to fill the uncovered corners, the size kept or grown) and the fine-rotation page
// (effects/FineRotateDlg.h). Both preview on a reduced copy of the view's picture; the dialog changes
// nothing. After OK the caller reads the page that was showing and rotates the picture.
#pragma once

#include <string>

#include "controls/EventListener.h"
#include "controls/PictureCtrl.h"
#include "controls/TabBarCtrl.h"
#include "controls/TypingDelay.h"
#include "effects/FineRotateDlg.h"
#include "imaging/ImageBuffer.h"
#include "platform/window/Controls.h"
#include "platform/window/ControlsCombo.h"
#include "platform/window/ControlsRange.h"
#include "platform/window/Dialog.h"

class CImageView;

class CFreeRotateDlg : public CDialog {
public:
    static constexpr UINT IDD = 131;
    enum : int {
        kPictureId = 1722,
        kKeepSizeId = 1048,
        kFillModeId = 1047,
        kSliderId = 1045,
        kAngleEditId = 1201,
        kLabelId = 1967,
        kFillLabelId = 1966,
    };
    static constexpr int kMinAngle = -180;
    static constexpr int kMaxAngle = 180;
    static constexpr UINT kTypingDelay = CTypingDelay::kDelay;
    static constexpr UINT_PTR kTypingTimer = 1;

    // The view may be null (no preview); its picture is copied now (at most CFineRotateDlg::kCopyLimit a
    // side) and reduced to the picture box when the page is made.
    explicit CFreeRotateDlg(CImageView* view, CWnd* parent = nullptr);

    // The preview's size for a box of boxWidth x boxHeight: within five eighths of the box, never enlarged,
    // at least 1 pixel each way.
    static CSize ReducedSize(int boxWidth, int boxHeight, int width, int height);
    // The slider's position for an angle: rounded and held within -180 .. 180.
    static int SliderFromAngle(float angle);

    bool HasWork() const { return angle != 0; }
    // A typed angle still waiting for its timer is applied at once.
    void ApplyPendingAngle();
    bool IsTimerPending() const { return typingDelay.IsPending(); }
    int GetRenderCount() const { return renderCount; }
    const CImageBuffer& GetSource() const { return source; }
    const CImageBuffer& GetPreview() const { return preview; }

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override;
    void OnTimer(UINT_PTR id) override;
    void OnDestroy() override;
    const MessageMap* GetMessageMap() const override;

    CPictureCtrl picture;
    CButton keepSizeCheck;
    CComboBox fillModeList;
    CSliderCtrl angleSlider;
    CEdit angleEdit;

    // The values the caller reads after OK.
    float angle = 0;
    int fillMode = 0;
    int keepSize = 1;

private:
    void UpdatePreview();
    void ShowAngle();
    void OnAngleEdited();
    void OnOptionChanged();
    // The typed number, or the angle as it is when the text gives no usable number.
    float TypedAngle();

    CImageBuffer source;
    CImageBuffer preview;
    CTypingDelay typingDelay{this, kTypingTimer, kTypingDelay};
    float lastAngle = 0;
    int lastMode = 0;
    int lastKeep = 1;
    int renderCount = 0;
};

class CRotationDlg : public CDialog, public IEventListener {
public:
    static constexpr UINT IDD = 398;
    enum : int { kTabBarId = 1786 };
    enum : int { kFreePage = 0, kFinePage = 1 };
    // Height of the tab row above the pages.
    static constexpr int kTabHeight = 30;

    CRotationDlg(CImageView* view, int x, int y, CWnd* parent = nullptr);

    // The page showing: kFreePage or kFinePage.
    int GetCurrentPage() const { return currentPage; }

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;
    void OnEvent(CWnd* sender, const std::string& eventName, const std::string& argument) override;

    CTabBarCtrl tabBar;
    CFreeRotateDlg freePage;
    CFineRotateDlg finePage;

private:
    void ShowPage(int index);

    int x = 0;
    int y = 0;
    int currentPage = kFinePage;
};
