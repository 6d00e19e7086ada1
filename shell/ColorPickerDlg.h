// The screen colour picker tool window: the user drags the eyedropper from its icon across the desktop; the
// magnifier shows the area around the pointer four times enlarged, a box on the screen marks that area, and
// the colour under the pointer shows as a swatch, as red, green and blue numbers and as a colour text. Where
// the eyedropper is dropped, or a click in the magnifier, picks the colour into a three-entry history and
// copies its text.
#pragma once

#include "controls/SkinButton.h"
#include "imaging/ImageBuffer.h"
#include "platform/system/ScreenAccess.h"
#include "platform/window/Dialog.h"

inline constexpr UINT IDD_COLOR_PICKER = 298;

class CColorPickerDlg : public CDialog {
public:
    static constexpr int kMagnifier = 2066;
    static constexpr int kEyedropper = 2067;
    static constexpr int kCurrentSwatch = 1320;
    static constexpr int kHistorySwatches[3] = {1325, 1328, 1330};
    static constexpr int kHistoryTexts[3] = {2063, 2064, 2065};
    static constexpr int kHistoryCopyButtons[3] = {2070, 2072, 2074};
    static constexpr int kCopyCurrentButton = 2068;
    static constexpr int kColorText = 2059;
    static constexpr int kRedText = 2060;
    static constexpr int kGreenText = 2061;
    static constexpr int kBlueText = 2062;
    static constexpr int kSoundCheck = 1855;
    static constexpr int kHelpButton = 1464;

    CColorPickerDlg();
    ~CColorPickerDlg() override;

    // Copies the colour text of the current colour (-1) or of a history entry (0 to 2) to the clipboard;
    // false when the clipboard did not take it.
    bool CopyColorText(int entry);
    // A control's rectangle in this window's client coordinates.
    RECT GetControlRect(int id) const;

    CButton soundCheck;
    CSkinButton copyButtons[3];
    CSkinButton helpButton;
    CSkinButton copyCurrentButton;
    bool dragging = false;
    int zoom = 4;
    int cellsAcross = 0;
    int cellsDown = 0;
    POINT cursorPosition{};
    COLORREF currentColor = RGB(255, 255, 255);
    CImageBuffer magnifier;  // zoom x cells across by zoom x cells down, made by the first grab
    COLORREF history[3] = {};
    UINT currentCursor = 0;  // 0 is the standard arrow

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override;
    void OnDestroy() override;
    void OnPaint() override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message) override;
    const MessageMap* GetMessageMap() const override;

private:
    void OnCopyCurrent();
    void OnCopyHistory(UINT id);
    void OnSoundCheck();
    void OnHelp();

    void PickCurrentColor();
    void GrabMagnifier();
    void PaintMagnifier(CDC* dc);
    void PaintSwatches(CDC* dc);
    void PaintEyedropper(CDC* dc);
    void Repaint();
    void UpdateColorTexts();
    void UpdateHistoryTexts();
    void DrawPickBox();
    void ErasePickBox();
    platform::ScreenRect SampledRect() const;
    bool InControl(int id, POINT point) const;

    platform::OutlineId pickBox = 0;
};

CColorPickerDlg* GetColorPickerWindow();
// Shows the colour picker, making it on the desktop the first time; without an X11 session it only says so.
void ShowColorPickerWindow();
void DestroyColorPickerWindow();
