// The screen capture tool window: grabs the whole screen, a picked window, a marked region or the last
// region, to the clipboard or into the editor. While a window or region is picked, the program's windows are
// hidden and the input hooks report the pointer and the keys from anywhere on the desktop.
#pragma once

#include "controls/SkinButton.h"
#include "platform/system/ScreenAccess.h"
#include "platform/window/Dialog.h"
#include "shell/WindowPicker.h"

#include <ctime>
#include <functional>

inline constexpr UINT IDD_SCREEN_CAPTURE = 360;

class CScreenCaptureDlg : public CDialog {
public:
    enum CaptureMode { NoCapture = 0, FullScreenCapture = 1, WindowCapture = 2, RegionCapture = 3 };
    enum CaptureOutput { ToClipboard = 0, ToEditor = 1 };
    // The capture buttons.
    static constexpr int kFullScreenButton = 1801;
    static constexpr int kWindowButton = 1798;
    static constexpr int kRegionButton = 1799;
    static constexpr int kLastRegionButton = 1803;
    static constexpr int kHelpButton = 1464;

    CScreenCaptureDlg();
    ~CScreenCaptureDlg() override;

    // Grabs `captureRect` to the chosen output; false when nothing could be read or handed over.
    bool CaptureRect();
    // Grabs the window's screen rectangle (0: the screen); the previous rectangle stays when that fails.
    bool CaptureWindow(platform::DesktopWindow window);

    // The local time that names a capture sent to the editor; tests set a fixed one (empty restores).
    static void SetClockForTesting(std::function<std::time_t()> clock);

    CButton soundCheck;
    CStatic sizeText;
    CSkinButton helpButton;
    CStatic regionText;
    CButton editorRadio;
    CButton clipboardRadio;
    CButton lastRegionButton;
    CButton captureButtons[3];
    CWindowPicker windowPicker;
    RECT captureRect{};
    POINT dragStart{};
    POINT dragCurrent{};
    bool dragging = false;
    int captureMode = NoCapture;
    int captureOutput = ToClipboard;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnCancel() override;
    void OnOK() override {}
    void OnDestroy() override;
    const MessageMap* GetMessageMap() const override;

private:
    void OnClipboardRadio();
    void OnEditorRadio();
    void OnSoundCheck();
    void OnHelp();
    void OnFullScreen();
    void OnLastRegion();
    void OnWindow();
    void OnRegion();
    LRESULT OnHookMove(WPARAM wParam, LPARAM lParam);
    LRESULT OnHookPress(WPARAM wParam, LPARAM lParam);
    LRESULT OnHookRelease(WPARAM wParam, LPARAM lParam);
    LRESULT OnHookKey(WPARAM wParam, LPARAM lParam);

    void HideAndRepaint();
    void RestoreWindows();
    void UpdateRegionInfo();
    void HighlightWindow(platform::DesktopWindow window);
    void ClearHighlight();
    void DrawBand();
    void EraseBand();
    bool CopyToClipboard(class CImageBuffer& image);

    RECT highlightedRect{};
    platform::OutlineId band = 0;
    bool bandShown = false;
    // The first corner came from a click without a drag: the next release is the second corner.
    bool secondCornerByClick = false;
};

// The one capture window object (its window is made by ShowScreenCaptureWindow).
CScreenCaptureDlg* GetScreenCaptureWindow();
// Shows the capture window, making it on the desktop the first time; without an X11 session it only says so.
void ShowScreenCaptureWindow();
// Destroys the capture window when it exists (the object stays for the next show).
void DestroyScreenCaptureWindow();
// The message shown where there is no X11 display to capture from; true when the screen can be used.
bool CheckScreenAccess();
