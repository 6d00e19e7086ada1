// The screen capture tool window: its template, its handlers and the capture itself.
#include "shell/ScreenCaptureDlg.h"

#include "common/AppSettings.h"
#include "common/ExitAction.h"
#include "common/PageNames.h"
#include "common/TranslationTable.h"
#include "common/WindowLayout.h"
#include "common/WindowText.h"
#include "controls/DocumentSinks.h"
#include "imaging/ImageBuffer.h"
#include "platform/window/Application.h"
#include "platform/window/Clipboard.h"
#include "platform/window/Input.h"
#include "platform/window/MessageMap.h"
#include "shell/FrameOverlay.h"
#include "shell/InputHooks.h"
#include "shell/ScreenCaptureBitmaps.h"
#include "shell/ScreenCaptureText.h"
#include "shell/WebPages.h"

#include <chrono>
#include <thread>

namespace {

// Runs a screen capture from button press to output. Full screen and last region are grabbed
// directly; picking a window or marking a region installs input hooks, and the hook messages then
// drive the work until a release or Escape ends it. All ways meet in CaptureRect, which reads the
// rectangle in captureRect and delivers the picture. Windows are hidden before a grab and restored
// after it, and UpdateRegionInfo stores the rectangle in the settings. One window object is kept
// and reused, even after its window has been destroyed.
constexpr int kSoundCheck = 1855;
constexpr int kSizeText = 1345;
constexpr int kRegionText = 1806;
constexpr int kEditorRadio = 1805;
constexpr int kClipboardRadio = 1804;
constexpr int kOutputLabel = 1915;
constexpr int kRegionLabel = 1916;
constexpr int kSizeLabel = 1790;
constexpr char kLabelSuffix[] = ":";
// All three channels are equal, so this is mid grey whichever order they are read in.
constexpr std::uint32_t kBandColor = 0x808080;
// How long hidden windows get to leave the screen before it is read (one compositor frame and then some).
constexpr int kSettleMs = 60;

const DialogTemplate kScreenCaptureTemplate{
    .id = IDD_SCREEN_CAPTURE,
    .style = WS_POPUP | WS_CAPTION | WS_SYSMENU,
    .exStyle = WS_EX_TOOLWINDOW,
    .caption = "Screen Capture",
    .cx = 206,
    .cy = 128,
    .controls =
        {
            {"BUTTON", CScreenCaptureDlg::kFullScreenButton, "Full Screen", 7, 7, 60, 28, WS_TABSTOP},
            {"BUTTON", CScreenCaptureDlg::kWindowButton, "Window", 73, 7, 60, 28, WS_TABSTOP},
            {"BUTTON", CScreenCaptureDlg::kRegionButton, "Region", 139, 7, 60, 28, WS_TABSTOP},
            {"STATIC", kOutputLabel, "Send to:", 7, 44, 50, 10, SS_LEFT},
            {"BUTTON", kClipboardRadio, "Clipboard", 60, 43, 64, 12,
             WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON},
            {"BUTTON", kEditorRadio, "Editor", 128, 43, 64, 12, BS_AUTORADIOBUTTON},
            {"STATIC", kRegionLabel, "Last region:", 7, 62, 50, 10, SS_LEFT},
            {"STATIC", kRegionText, "", 60, 62, 139, 10, SS_LEFT | SS_NOPREFIX},
            {"STATIC", kSizeLabel, "Size:", 7, 75, 50, 10, SS_LEFT},
            {"STATIC", kSizeText, "", 60, 75, 139, 10, SS_LEFT | SS_NOPREFIX},
            {"BUTTON", CScreenCaptureDlg::kLastRegionButton, "Capture Last Region", 60, 89, 100, 15,
             WS_TABSTOP | WS_GROUP},
            {"BUTTON", kSoundCheck, "Sound", 7, 111, 120, 10, WS_TABSTOP | BS_AUTOCHECKBOX},
            {"BUTTON", CScreenCaptureDlg::kHelpButton, "", 185, 108, 14, 14, WS_TABSTOP},
        },
};

std::function<std::time_t()> captureClock;

CScreenCaptureDlg* captureWindow = nullptr;
bool firstShow = true;

CAppSettings& Settings() {
    return *CAppSettings::GetInstance(true);
}

std::string Text(const char* key) {
    return CTranslationTable::GetInstance(true)->GetText(key);
}

// localtime_r fills the caller's own struct rather than a shared static one. An empty captureClock
// means the system clock.
std::tm LocalNow() {
    const std::time_t now = captureClock ? captureClock() : std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

platform::ScreenRect ToScreen(const RECT& r) {
    return {r.left, r.top, r.right, r.bottom};
}

// Lets the window system take hidden windows off the screen before it is read.
void RepaintAllWindows() {
    PumpWaitingMessages();
    platform::GetScreenAccess().Sync();
    // Messages are pumped throughout the wait, in steps of 5 ms and so about twelve passes at
    // most, because our own windows must handle their hiding too. Handlers can therefore run
    // inside this call. The last Sync follows whatever those passes sent.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kSettleMs);
    while (std::chrono::steady_clock::now() < until) {
        PumpWaitingMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    platform::GetScreenAccess().Sync();
}

void ShowAndRaiseMainWindow() {
    if (CWnd* main = AfxGetMainWnd(); main && IsWindow(main)) {
        main->ShowWindow(SW_SHOW);
        ForceForegroundWindow(main);
    }
}

}  // namespace

CScreenCaptureDlg::CScreenCaptureDlg() : CDialog(kScreenCaptureTemplate, nullptr) {
    const CAppSettings& settings = Settings();
    // Any stored value other than ToEditor falls back to the clipboard, so captureOutput holds one
    // of the two known outputs. The settings are read here, once per object, not each time the
    // window is made.
    captureOutput = settings.CaptureOutput == ToEditor ? ToEditor : ToClipboard;
    captureRect = settings.CaptureRegion;
}

CScreenCaptureDlg::~CScreenCaptureDlg() {
    // OnDestroy sets band to 0 after destroying the outline, so the outline is not destroyed
    // twice.
    if (band)
        platform::GetScreenAccess().DestroyOutline(band);
}

void CScreenCaptureDlg::SetClockForTesting(std::function<std::time_t()> clock) {
    captureClock = std::move(clock);
}

void CScreenCaptureDlg::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, kSoundCheck, soundCheck);
    DDX_Control(dx, kSizeText, sizeText);
    DDX_Control(dx, kHelpButton, helpButton);
    DDX_Control(dx, kRegionText, regionText);
    DDX_Control(dx, kEditorRadio, editorRadio);
    DDX_Control(dx, kClipboardRadio, clipboardRadio);
    DDX_Control(dx, kLastRegionButton, lastRegionButton);
    DDX_Control(dx, kFullScreenButton, captureButtons[0]);
    DDX_Control(dx, kWindowButton, captureButtons[1]);
    DDX_Control(dx, kRegionButton, captureButtons[2]);
}

BOOL CScreenCaptureDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // Must run before SetImage below, which looks up the help picture by its id.
    RegisterScreenToolPictures();
    SetProgramIcon(this);
    clipboardRadio.SetCheck(captureOutput == ToClipboard ? BST_CHECKED : BST_UNCHECKED);
    editorRadio.SetCheck(captureOutput == ToEditor ? BST_CHECKED : BST_UNCHECKED);
    soundCheck.SetCheck(Settings().CaptureSound ? BST_CHECKED : BST_UNCHECKED);

    helpButton.SetButtonType(CSkinButton::HotTrack);
    helpButton.SetTextStyle(CSkinButton::NoText);
    helpButton.SetToolTipText(Text("Capture.HelpTip").c_str());
    helpButton.SetImage(static_cast<int>(kHelpButtonBitmap), 0xFF00FF);

    SetWindowTextStr(this, Text("Capture.Caption"));
    SetWindowTextStr(GetDlgItem(kRegionButton), Text("Capture.Region"));
    SetWindowTextStr(GetDlgItem(kWindowButton), Text("Capture.Window"));
    SetWindowTextStr(GetDlgItem(kFullScreenButton), Text("Capture.FullScreen"));
    SetWindowTextStr(GetDlgItem(kLastRegionButton), Text("Capture.LastRegion"));
    SetWindowTextStr(GetDlgItem(kOutputLabel), Text("Capture.SendTo"));
    SetWindowTextStr(GetDlgItem(kClipboardRadio), Text("Capture.Clipboard"));
    SetWindowTextStr(GetDlgItem(kEditorRadio), Text("Capture.Editor"));
    SetWindowTextStr(GetDlgItem(kSoundCheck), Text("Capture.Sound"));
    SetWindowTextStr(GetDlgItem(kRegionLabel), Text("Capture.RegionLabel") + kLabelSuffix);
    SetWindowTextStr(GetDlgItem(kSizeLabel), Text("Capture.SizeLabel") + kLabelSuffix);
    // Shows the rectangle that the constructor loaded, and greys the last-region button when there
    // is none.
    UpdateRegionInfo();
    SetTopmost(this, true);
    return TRUE;
}

const MessageMap* CScreenCaptureDlg::GetMessageMap() const {
    static const MessageMap map(
        CDialog::GetMessageMap(),
        {
            on::BnClicked(kClipboardRadio, &CScreenCaptureDlg::OnClipboardRadio),
            on::BnClicked(kEditorRadio, &CScreenCaptureDlg::OnEditorRadio),
            on::BnClicked(kSoundCheck, &CScreenCaptureDlg::OnSoundCheck),
            on::BnClicked(kHelpButton, &CScreenCaptureDlg::OnHelp),
            on::BnClicked(kFullScreenButton, &CScreenCaptureDlg::OnFullScreen),
            on::BnClicked(kLastRegionButton, &CScreenCaptureDlg::OnLastRegion),
            on::BnClicked(kWindowButton, &CScreenCaptureDlg::OnWindow),
            on::BnClicked(kRegionButton, &CScreenCaptureDlg::OnRegion),
            on::Registered(GetHookMoveMessage(), &CScreenCaptureDlg::OnHookMove),
            on::Registered(GetHookPressMessage(), &CScreenCaptureDlg::OnHookPress),
            on::Registered(GetHookReleaseMessage(), &CScreenCaptureDlg::OnHookRelease),
            on::Registered(GetHookKeyMessage(), &CScreenCaptureDlg::OnHookKey),
        });
    return &map;
}

void CScreenCaptureDlg::OnCancel() {
    // The window is made with Create and has no modal loop to end, so closing it means destroying
    // it. The object remains for the next show.
    DestroyWindow();
}

void CScreenCaptureDlg::OnDestroy() {
    // A pick that is under way ends with the window: the desktop never stays grabbed.
    if (AreInputHooksInstalled(this)) {
        RemoveInputHooks(this);
        ClearHighlight();
        windowPicker.Stop(this);
    }
    EraseBand();
    if (band)
        platform::GetScreenAccess().DestroyOutline(band);
    // The object can outlive its window. With band at 0, DrawBand creates a new outline the next
    // time one is needed.
    band = 0;
    dragging = false;
    CDialog::OnDestroy();
}

void CScreenCaptureDlg::OnClipboardRadio() {
    captureOutput = ToClipboard;
    Settings().CaptureOutput = ToClipboard;
}

void CScreenCaptureDlg::OnEditorRadio() {
    captureOutput = ToEditor;
    Settings().CaptureOutput = ToEditor;
}

void CScreenCaptureDlg::OnSoundCheck() {
    Settings().CaptureSound = soundCheck.GetCheck() == BST_CHECKED;
}

void CScreenCaptureDlg::OnHelp() {
    OpenWebPage(Settings().GetWebPageUrl(ScreenCaptureName));
}

// The main window is hidden along with this one so that neither covers what is to be captured.
// RepaintAllWindows then waits for them to leave the screen; without it they could still be in the
// picture.
void CScreenCaptureDlg::HideAndRepaint() {
    if (CWnd* main = AfxGetMainWnd(); main && IsWindow(main))
        main->ShowWindow(SW_HIDE);
    ShowWindow(SW_HIDE);
    RepaintAllWindows();
}

// Used after success and failure alike, so the windows come back in either case. The texts are
// refreshed last, when captureRect has its final value.
void CScreenCaptureDlg::RestoreWindows() {
    if (IsWindow(this))
        ShowWindow(SW_SHOW);
    ShowAndRaiseMainWindow();
    UpdateRegionInfo();
}

void CScreenCaptureDlg::OnFullScreen() {
    captureMode = FullScreenCapture;
    HideAndRepaint();
    CaptureWindow(0);
    RestoreWindows();
}

// Leaves captureRect as it is and grabs it again. The button is enabled only while that rectangle
// is not empty.
void CScreenCaptureDlg::OnLastRegion() {
    HideAndRepaint();
    CaptureRect();
    RestoreWindows();
}

void CScreenCaptureDlg::OnWindow() {
    captureMode = WindowCapture;
    // Hooks are installed before anything is hidden. If that fails, the windows stay visible;
    // hidden without hooks, no release or Escape could bring them back.
    if (!InstallInputHooks(this))
        return;
    HideAndRepaint();
    windowPicker.Start(this);
    // Marks a window already found by Start, without waiting for the first pointer move.
    if (windowPicker.pickedWindow)
        HighlightWindow(windowPicker.pickedWindow);
}

void CScreenCaptureDlg::OnRegion() {
    captureMode = RegionCapture;
    // Drops what an earlier drag may have left, so the next press starts a new region.
    dragging = false;
    if (InstallInputHooks(this))
        HideAndRepaint();
}

LRESULT CScreenCaptureDlg::OnHookMove(WPARAM, LPARAM lParam) {
    if (!AreInputHooksInstalled(this))
        return 0;
    const POINT point = HookPoint(lParam);
    // The test of `active` matters because HideAndRepaint pumps messages after the hooks are in
    // and before the picker is started, so a move can arrive too early.
    if (captureMode == WindowCapture && windowPicker.active) {
        windowPicker.Track(this);
        if (windowPicker.pickedWindow)
            HighlightWindow(windowPicker.pickedWindow);
        else
            ClearHighlight();
    } else if (captureMode == RegionCapture && dragging) {
        // Moves that report the same point are dropped, so the band is not redrawn for nothing.
        if (point.x != dragCurrent.x || point.y != dragCurrent.y) {
            dragCurrent = point;
            DrawBand();
        }
    }
    return 0;
}

// A region starts at the press; a window pick waits for the release.
LRESULT CScreenCaptureDlg::OnHookPress(WPARAM, LPARAM lParam) {
    // The test of `dragging` keeps the second press of a click-click region from moving the first
    // corner.
    if (!AreInputHooksInstalled(this) || captureMode != RegionCapture || dragging)
        return 0;
    dragStart = dragCurrent = HookPoint(lParam);
    dragging = true;
    secondCornerByClick = false;
    DrawBand();
    UpdateRegionInfo();
    return 0;
}

// The release picks the window, or ends the region. A click without a drag only sets the first corner; the
// next release then ends the region.
LRESULT CScreenCaptureDlg::OnHookRelease(WPARAM, LPARAM lParam) {
    if (!AreInputHooksInstalled(this))
        return 0;
    const POINT point = HookPoint(lParam);
    if (captureMode == WindowCapture) {
        // Removing the hooks first makes later hook messages fall through the handlers' first
        // test. The highlight goes before the grab so that its frame is not captured.
        RemoveInputHooks(this);
        ClearHighlight();
        // One last Track follows the pointer to where it was released. The pick is read after
        // Stop, so Stop has to leave pickedWindow in place.
        windowPicker.Track(this);
        windowPicker.Stop(this);
        if (windowPicker.pickedWindow)
            CaptureWindow(windowPicker.pickedWindow);
        RestoreWindows();
    } else if (captureMode == RegionCapture && dragging) {
        // Press and release at (100, 100) set the flag and keep the hooks, and moves go on
        // stretching the band. A second release at (300, 200) ends the region. The flag also lets
        // a second click on the same point end it, instead of waiting forever.
        if (!secondCornerByClick && point.x == dragStart.x && point.y == dragStart.y) {
            secondCornerByClick = true;
            return 0;
        }
        RemoveInputHooks(this);
        EraseBand();
        dragging = false;
        dragCurrent = point;
        const RECT previous = captureRect;
        captureRect = NormaliseCaptureRect(dragStart, dragCurrent);
        // CaptureRect reads the member, so the new region is stored before the grab. On failure,
        // for example with an empty region, the old one returns and "last region" keeps working.
        if (!CaptureRect())
            captureRect = previous;
        RestoreWindows();
    }
    return 0;
}

// Escape abandons the pick: hooks, highlight, picker and band are taken down in turn, then the
// windows return. Other keys are ignored and the pick goes on. captureRect is not touched, since
// it changes only on a release.
LRESULT CScreenCaptureDlg::OnHookKey(WPARAM wParam, LPARAM) {
    if (!AreInputHooksInstalled(this) || wParam != VK_ESCAPE)
        return 0;
    RemoveInputHooks(this);
    ClearHighlight();
    if (windowPicker.active)
        windowPicker.Stop(this);
    if (dragging) {
        EraseBand();
        dragging = false;
    }
    RepaintAllWindows();
    if (IsWindow(this))
        ShowWindow(SW_SHOW);
    ShowAndRaiseMainWindow();
    return 0;
}

void CScreenCaptureDlg::HighlightWindow(platform::DesktopWindow window) {
    platform::ScreenRect rect;
    if (!platform::GetScreenAccess().WindowRect(window, &rect))
        return;
    const RECT windowRect{rect.left, rect.top, rect.right, rect.bottom};
    // Compares rectangles, not windows, so the overlay is left alone while the pointer moves
    // within one window. This avoids rebuilding it on every move.
    if (EqualRect(&windowRect, &highlightedRect))
        return;
    highlightedRect = windowRect;
    HideFrameOverlay();
    ShowFrameOverlay(windowRect);
}

void CScreenCaptureDlg::ClearHighlight() {
    // Resetting the remembered rectangle is what lets the same window be highlighted again;
    // otherwise HighlightWindow would take it as already shown.
    highlightedRect = RECT{};
    DestroyFrameOverlay();
}

// The band is a one-pixel frame just outside the marked rectangle, so it is never part of the capture.
void CScreenCaptureDlg::DrawBand() {
    platform::ScreenAccess& screen = platform::GetScreenAccess();
    // The outline is created at the first need and reused for later drags. If it can't be created,
    // marking still works, only without a visible frame.
    if (!band)
        band = screen.CreateOutline(kBandColor);
    if (!band)
        return;
    const RECT r = NormaliseCaptureRect(dragStart, dragCurrent);
    // A region from (10, 20) to (50, 60) gets an outline from (9, 19) to (51, 61), with a line one
    // pixel thick.
    bandShown = screen.ShowOutline(band, {r.left - 1, r.top - 1, r.right + 1, r.bottom + 1}, 1);
}

void CScreenCaptureDlg::EraseBand() {
    if (band && bandShown)
        platform::GetScreenAccess().HideOutline(band);
    bandShown = false;
}

bool CScreenCaptureDlg::CaptureWindow(platform::DesktopWindow window) {
    const RECT previous = captureRect;
    platform::ScreenAccess& screen = platform::GetScreenAccess();
    platform::ScreenRect rect;
    // Zero stands for everything visible: the virtual screen spanning the monitors when there are
    // several, the primary screen when there is one.
    if (window == 0)
        rect = screen.MonitorCount() > 1 ? screen.VirtualScreen() : screen.PrimaryScreen();
    else if (!screen.WindowRect(window, &rect))
        return false;
    // Assigned only once a rectangle is known, so the early return above leaves the old region
    // intact. After a failed grab it is put back from `previous`.
    captureRect = RECT{rect.left, rect.top, rect.right, rect.bottom};
    const bool captured = CaptureRect();
    if (!captured)
        captureRect = previous;
    return captured;
}

bool CScreenCaptureDlg::CaptureRect() {
    CWaitCursor wait;
    // Read once, so the beep before the grab and the one after success follow the same setting.
    const bool sound = Settings().CaptureSound;
    if (sound)
        Beep(2400, 60);
    platform::ScreenImage grabbed;
    // An empty rectangle is refused before the screen is read. captureRect stays as set on
    // failure; callers that changed it restore it themselves.
    if (IsRectEmpty(&captureRect) || !platform::GetScreenAccess().ReadScreen(ToScreen(captureRect), &grabbed))
        return false;
    CImageBuffer image;
    if (!image.Create(grabbed.width, grabbed.height))
        return false;
    for (int y = 0; y < grabbed.height; ++y)
        for (int x = 0; x < grabbed.width; ++x)
            image.SetPixel(x, y, grabbed.At(x, y));

    bool result = true;
    if (captureOutput == ToClipboard) {
        result = CopyToClipboard(image);
    } else {
        // The pixels are already in `image`, so showing the windows here can't put them into the
        // picture. The main window is raised before the editor gets the image.
        if (IsWindow(this))
            ShowWindow(SW_SHOW);
        ShowAndRaiseMainWindow();
        // The editor publishes its sink while its window exists.
        if (IDocumentSink* sink = GetEditorDocumentSink())
            sink->OpenImage(&image, MakeCaptureName(LocalNow()));
    }
    if (!result)
        return false;
    if (sound)
        Beep(1200, 60);
    if (captureOutput == ToClipboard)
        ShowMessage(Text("Capture.OnClipboard"));
    return true;
}

// The clipboard takes the bitmap only when it could be opened and took it; otherwise the bitmap is freed here
// and the capture counts as failed.
bool CScreenCaptureDlg::CopyToClipboard(CImageBuffer& image) {
    CBitmap* bitmap = image.CreateHBitmap();
    if (!bitmap)
        return false;
    if (!OpenClipboard(nullptr)) {
        DeleteObject(bitmap);
        return false;
    }
    // SetClipboardData is tried only when emptying succeeded. Once it succeeds the clipboard owns
    // the bitmap, so it must not be deleted here.
    const bool taken = EmptyClipboard() && SetClipboardData(CF_BITMAP, bitmap) != nullptr;
    CloseClipboard();
    if (!taken)
        DeleteObject(bitmap);
    return taken;
}

void CScreenCaptureDlg::UpdateRegionInfo() {
    const bool hasRegion = !IsRectEmpty(&captureRect);
    // The controls are touched only while the window exists, but the region is stored either way.
    if (IsWindow(this)) {
        lastRegionButton.EnableWindow(hasRegion);
        SetWindowTextStr(&regionText, FormatRegionText(captureRect));
        SetWindowTextStr(&sizeText, FormatSizeText(captureRect));
    }
    Settings().CaptureRegion = captureRect;
}

CScreenCaptureDlg* GetScreenCaptureWindow() {
    // Creates the object only; its window may not exist yet, so callers test IsWindow before using
    // it as one.
    if (!captureWindow)
        captureWindow = new CScreenCaptureDlg();
    return captureWindow;
}

bool CheckScreenAccess() {
    if (platform::GetScreenAccess().Available())
        return true;
    ShowMessage(CTranslationTable::GetInstance(true)->GetText("Capture.NeedsX11"));
    return false;
}

void DestroyScreenCaptureWindow() {
    if (captureWindow && IsWindow(captureWindow))
        captureWindow->DestroyWindow();
}

void ShowScreenCaptureWindow() {
    if (!CheckScreenAccess())
        return;
    RegisterExitActionOnce(firstShow, DestroyScreenCaptureWindow);
    CScreenCaptureDlg* window = GetScreenCaptureWindow();
    // An existing window is shown again and brought to the front instead of being created twice.
    // After DestroyScreenCaptureWindow or Cancel the test fails, and Create below makes a new
    // window for the same object.
    if (IsWindow(window)) {
        window->ShowWindow(SW_SHOW);
        window->BringWindowToTop();
        window->SetForegroundWindow();
        return;
    }
    if (window->Create(IDD_SCREEN_CAPTURE, CWnd::GetDesktopWindow()))
        window->ShowWindow(SW_SHOW);
}
