// CImageButtonCtrl: a small button that is only a picture. The picture is a strip of equal frames side by
// side: normal, under the pointer, pressed, disabled (fewer frames reuse the first). A click sends BN_CLICKED
// to the parent as a push button does; a disabled button shows its last frame and sends nothing.
#pragma once

#include <string>

#include "imaging/ImageBuffer.h"
#include "platform/window/ToolTip.h"
#include "platform/window/Wnd.h"

class CImageButtonCtrl : public CWnd {
public:
    static constexpr char kClassName[] = "OrvenlyImageButton";

    CImageButtonCtrl();
    ~CImageButtonCtrl() override;
    static bool RegisterWindowClass();

    void SetToolTip(const std::string& text);
    // `frames` pictures side by side in `strip` (at least 1).
    void SetPicture(const CImageBuffer& strip, int frames);
    // The frame drawn now: 0 normal, 1 hot, 2 pressed, 3 disabled; a frame the strip lacks is the first.
    int GetShownFrame() const;
    int GetFrameCount() const { return frameCount; }

    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnMouseLeave() override;
    void OnEnable(BOOL enable) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void PreSubclassWindow() override;

private:
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnDestroy() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnCaptureChanged(CWnd* window) override;
    void EnsureToolTip();
    void EndPress();

    CImageBuffer strip;
    int frameCount = 1;
    bool hot = false;
    bool pressed = false;
    bool tracking = false;
    std::string tipText;
    CToolTipCtrl tips;
};
