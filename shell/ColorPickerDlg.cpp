// The screen colour picker tool window: its template, its mouse handling, the magnifier and the copy buttons.
#include "shell/ColorPickerDlg.h"

#include "common/AppSettings.h"
#include "common/ExitAction.h"
#include "common/PageNames.h"
#include "common/TranslationTable.h"
#include "common/WindowLayout.h"
#include "common/WindowText.h"
#include "platform/draw/DC.h"
#include "platform/system/GlobalMemory.h"
#include "platform/window/Application.h"
#include "platform/window/Clipboard.h"
#include "platform/window/Input.h"
#include "platform/window/MessageMap.h"
#include "platform/window/Paint.h"
#include "shell/ColorPickerRules.h"
#include "shell/ScreenCaptureBitmaps.h"
#include "shell/ScreenCaptureDlg.h"
#include "shell/WebPages.h"

#include <cstring>

namespace {

constexpr int kCurrentLabel = 1909;
constexpr int kHistoryLabel = 1913;
constexpr int kHintLabel = 1914;
constexpr std::uint32_t kPickBoxColor = 0xFF00FF;

// The STATIC controls without text only reserve places: OnPaint draws the magnifier, swatches and
// eyedropper into their rectangles, and the mouse handlers test clicks against them. The English
// captions are replaced in OnInitDialog.
const DialogTemplate kColorPickerTemplate{
    .id = IDD_COLOR_PICKER,
    .style = WS_POPUP | WS_CAPTION | WS_SYSMENU,
    .exStyle = WS_EX_TOOLWINDOW,
    .caption = "Screen Colour Picker",
    .cx = 220,
    .cy = 152,
    .controls =
        {
            {"STATIC", CColorPickerDlg::kMagnifier, "", 7, 7, 96, 80, 0, 0, true},
            {"STATIC", CColorPickerDlg::kEyedropper, "", 110, 7, 14, 14, 0, 0, true},
            {"STATIC", kHintLabel, "Drag the eyedropper onto the screen.", 128, 7, 85, 20, SS_LEFT},
            {"STATIC", kCurrentLabel, "Current colour:", 110, 30, 100, 10, SS_LEFT},
            {"STATIC", CColorPickerDlg::kCurrentSwatch, "", 110, 41, 30, 27, 0, 0, true},
            {"EDIT", CColorPickerDlg::kColorText, "", 145, 41, 50, 12, WS_BORDER | ES_READONLY},
            {"BUTTON", CColorPickerDlg::kCopyCurrentButton, "", 199, 40, 14, 14, WS_TABSTOP},
            {"EDIT", CColorPickerDlg::kRedText, "", 145, 56, 21, 12, WS_BORDER | ES_READONLY},
            {"EDIT", CColorPickerDlg::kGreenText, "", 169, 56, 21, 12, WS_BORDER | ES_READONLY},
            {"EDIT", CColorPickerDlg::kBlueText, "", 193, 56, 20, 12, WS_BORDER | ES_READONLY},
            {"STATIC", kHistoryLabel, "History:", 7, 93, 96, 10, SS_LEFT},
            {"STATIC", CColorPickerDlg::kHistorySwatches[0], "", 7, 105, 22, 12, 0, 0, true},
            {"EDIT", CColorPickerDlg::kHistoryTexts[0], "", 33, 105, 60, 12, WS_BORDER | ES_READONLY},
            {"BUTTON", CColorPickerDlg::kHistoryCopyButtons[0], "", 97, 104, 14, 14, WS_TABSTOP},
            {"STATIC", CColorPickerDlg::kHistorySwatches[1], "", 7, 120, 22, 12, 0, 0, true},
            {"EDIT", CColorPickerDlg::kHistoryTexts[1], "", 33, 120, 60, 12, WS_BORDER | ES_READONLY},
            {"BUTTON", CColorPickerDlg::kHistoryCopyButtons[1], "", 97, 119, 14, 14, WS_TABSTOP},
            {"STATIC", CColorPickerDlg::kHistorySwatches[2], "", 7, 135, 22, 12, 0, 0, true},
            {"EDIT", CColorPickerDlg::kHistoryTexts[2], "", 33, 135, 60, 12, WS_BORDER | ES_READONLY},
            {"BUTTON", CColorPickerDlg::kHistoryCopyButtons[2], "", 97, 134, 14, 14, WS_TABSTOP},
            {"BUTTON", CColorPickerDlg::kSoundCheck, "Sound", 120, 106, 93, 10, WS_TABSTOP | BS_AUTOCHECKBOX},
            {"BUTTON", CColorPickerDlg::kHelpButton, "", 120, 133, 14, 14, WS_TABSTOP},
            {"BUTTON", IDCANCEL, "Close", 163, 133, 50, 14, WS_TABSTOP},
        },
};

// One object serves every showing. Closing destroys its window but not the object, so the history
// and the last colour are still there when the window is created again.
CColorPickerDlg* pickerWindow = nullptr;
bool firstShow = true;

CAppSettings& Settings() {
    return *CAppSettings::GetInstance(true);
}

std::string Text(const char* key) {
    return CTranslationTable::GetInstance(true)->GetText(key);
}

// Screen pixels hold red in bits 16 to 23, while a COLORREF holds it in the lowest byte. For
// example, 0xFF102030 gives red 0x10, green 0x20 and blue 0x30, stored as 0x00302010; the top byte
// is dropped.
COLORREF ToColorRef(std::uint32_t argb) {
    return RGB(argb >> 16 & 0xFF, argb >> 8 & 0xFF, argb & 0xFF);
}

}  // namespace

// The settings are read only here. From then on the history array leads, and PickCurrentColor
// copies it back to the settings after each pick.
CColorPickerDlg::CColorPickerDlg() : CDialog(kColorPickerTemplate, nullptr) {
    const CAppSettings& settings = Settings();
    history[0] = settings.PickerColor1;
    history[1] = settings.PickerColor2;
    history[2] = settings.PickerColor3;
}

// OnDestroy clears pickBox after freeing the outline, so this frees only one that is still held.
CColorPickerDlg::~CColorPickerDlg() {
    if (pickBox)
        platform::GetScreenAccess().DestroyOutline(pickBox);
}

void CColorPickerDlg::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, kSoundCheck, soundCheck);
    for (int i = 0; i < 3; ++i)
        DDX_Control(dx, kHistoryCopyButtons[i], copyButtons[i]);
    DDX_Control(dx, kHelpButton, helpButton);
    DDX_Control(dx, kCopyCurrentButton, copyCurrentButton);
}

BOOL CColorPickerDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    RegisterScreenToolPictures();
    SetProgramIcon(this);
    const RECT magnifierRect = GetControlRect(kMagnifier);
    // The number of screen pixels shown follows from the control's size in pixels and the zoom, so
    // it is worked out again each time the window is created.
    const SIZE cells = MagnifierCells(magnifierRect.right - magnifierRect.left,
                                      magnifierRect.bottom - magnifierRect.top, zoom);
    cellsAcross = static_cast<int>(cells.cx);
    cellsDown = static_cast<int>(cells.cy);
    cursorPosition = POINT{0, 0};
    // Reads the area around the screen's origin, so that the first paint already has a picture and
    // currentColor has a value.
    GrabMagnifier();
    UpdateHistoryTexts();

    soundCheck.SetCheck(Settings().PickerSound ? BST_CHECKED : BST_UNCHECKED);
    const std::string copyTip = Text("Picker.CopyTip");
    CSkinButton* copies[] = {&copyCurrentButton, &copyButtons[0], &copyButtons[1], &copyButtons[2]};
    for (CSkinButton* button : copies) {
        button->SetButtonType(CSkinButton::HotTrack);
        button->SetTextStyle(CSkinButton::NoText);
        button->SetToolTipText(copyTip.c_str());
        button->SetImage(static_cast<int>(kCopyButtonBitmap), 0xFF00FF);
    }
    helpButton.SetButtonType(CSkinButton::HotTrack);
    helpButton.SetTextStyle(CSkinButton::NoText);
    helpButton.SetToolTipText(Text("Picker.HelpTip").c_str());
    helpButton.SetImage(static_cast<int>(kHelpButtonBitmap), 0xFF00FF);

    SetWindowTextStr(this, Text("Picker.Caption"));
    SetWindowTextStr(GetDlgItem(IDCANCEL), Text("Picker.Close"));
    SetWindowTextStr(GetDlgItem(kCurrentLabel), Text("Picker.Current"));
    SetWindowTextStr(GetDlgItem(kHistoryLabel), Text("Picker.History"));
    SetWindowTextStr(GetDlgItem(kHintLabel), Text("Picker.Hint"));
    SetWindowTextStr(GetDlgItem(kSoundCheck), Text("Picker.Sound"));
    SetTopmost(this, true);
    return TRUE;
}

const MessageMap* CColorPickerDlg::GetMessageMap() const {
    static const MessageMap map(
        CDialog::GetMessageMap(),
        {
            on::BnClicked(kCopyCurrentButton, &CColorPickerDlg::OnCopyCurrent),
            on::CommandRange(kHistoryCopyButtons[0], kHistoryCopyButtons[2], &CColorPickerDlg::OnCopyHistory),
            on::BnClicked(kSoundCheck, &CColorPickerDlg::OnSoundCheck),
            on::BnClicked(kHelpButton, &CColorPickerDlg::OnHelp),
        });
    return &map;
}

// The window is modeless, made with Create, so it is destroyed rather than ended with a dialog
// result.
void CColorPickerDlg::OnCancel() {
    DestroyWindow();
}

// The window can go away in the middle of a drag, so the box and the mouse capture are given up
// first. Clearing pickBox keeps the destructor from freeing the outline twice and lets DrawPickBox
// make a new one for the next window.
void CColorPickerDlg::OnDestroy() {
    if (dragging) {
        ErasePickBox();
        ReleaseCapture();
        dragging = false;
    }
    if (pickBox)
        platform::GetScreenAccess().DestroyOutline(pickBox);
    pickBox = 0;
    CDialog::OnDestroy();
}

// Gives the control's rectangle in the dialog's client coordinates, the same ones that painting
// and mouse messages use. A missing control gives an empty rectangle, in which InControl finds no
// point.
RECT CColorPickerDlg::GetControlRect(int id) const {
    RECT rect{};
    if (CWnd* control = GetDlgItem(id)) {
        control->GetWindowRect(&rect);
        ScreenToClient(&rect);
    }
    return rect;
}

bool CColorPickerDlg::InControl(int id, POINT point) const {
    const RECT rect = GetControlRect(id);
    return PtInRect(&rect, point);
}

// The screen area under the magnifier, in screen pixels, with right and bottom exclusive.
// DrawPickBox and GrabMagnifier both use it, so the box always frames what is read.
platform::ScreenRect CColorPickerDlg::SampledRect() const {
    const POINT origin = SampleOrigin(cursorPosition, SIZE{cellsAcross, cellsDown});
    return {origin.x, origin.y, origin.x + cellsAcross, origin.y + cellsDown};
}

// Copies the sampled screen area, enlarged, into the magnifier and takes the pixel at
// cursorPosition as currentColor. If the screen cannot be read, the old picture and colour both
// stay.
void CColorPickerDlg::GrabMagnifier() {
    if (zoom < 1 || cellsAcross < 1 || cellsDown < 1)
        return;
    const platform::ScreenRect area = SampledRect();
    platform::ScreenImage sample;
    if (!platform::GetScreenAccess().ReadScreen(area, &sample))
        return;
    if (magnifier.GetWidth() != zoom * cellsAcross || magnifier.GetHeight() != zoom * cellsDown)
        magnifier.Create(zoom * cellsAcross, zoom * cellsDown);
    // Nearest neighbour: each screen pixel becomes a zoom x zoom block.
    for (int y = 0; y < magnifier.GetHeight(); ++y)
        for (int x = 0; x < magnifier.GetWidth(); ++x)
            magnifier.SetPixel(x, y, sample.At(x / zoom, y / zoom));
    // The sample starts at the area's corner, so the screen position is made relative to it: with
    // area.left 100 and the cursor at 112, column 12 is read.
    currentColor = ToColorRef(sample.At(cursorPosition.x - area.left, cursorPosition.y - area.top));
}

void CColorPickerDlg::PaintMagnifier(CDC* dc) {
    if (!IsWindowVisible() || !magnifier.IsValid())
        return;
    const RECT rect = GetControlRect(kMagnifier);
    CBitmap* bitmap = magnifier.CreateHBitmap();
    if (bitmap) {
        CDC memory;
        memory.CreateCompatibleDC(dc);
        CBitmap* old = memory.SelectObject(bitmap);
        dc->BitBlt(rect.left, rect.top, magnifier.GetWidth(), magnifier.GetHeight(), &memory, 0, 0, SRCCOPY);
        // A bitmap must not be deleted while it is selected into a device context, so the old one
        // goes back first.
        memory.SelectObject(old);
        DeleteObject(bitmap);
    }
    CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    CPen* oldPen = dc->SelectObject(&pen);
    CGdiObject* oldBrush = dc->SelectObject(GetStockObject(HOLLOW_BRUSH));
    // The hollow brush leaves the picture uncovered. Rectangle leaves out its right and bottom
    // coordinates, so with rect.right at 150 the frame's right line falls on column 152.
    dc->Rectangle(rect.left - 1, rect.top - 1, rect.right + 3, rect.bottom + 3);
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
}

void CColorPickerDlg::PaintSwatches(CDC* dc) {
    const RECT current = GetControlRect(kCurrentSwatch);
    dc->FillSolidRect(&current, currentColor);
    for (int i = 0; i < 3; ++i) {
        const RECT swatch = GetControlRect(kHistorySwatches[i]);
        dc->FillSolidRect(&swatch, history[i]);
    }
}

// The eyedropper's icon: a dropper drawn across the icon's square.
void CColorPickerDlg::PaintEyedropper(CDC* dc) {
    const RECT r = GetControlRect(kEyedropper);
    CPen body(PS_SOLID, 3, RGB(40, 40, 48));
    CPen* old = dc->SelectObject(&body);
    dc->MoveTo(r.left + 3, r.bottom - 3);
    dc->LineTo(r.right - 5, r.top + 5);
    CPen bulb(PS_SOLID, 5, RGB(40, 40, 48));
    dc->SelectObject(&bulb);
    dc->MoveTo(r.right - 5, r.top + 5);
    dc->LineTo(r.right - 3, r.top + 3);
    // Puts back the pen that was there before both local ones, so neither is still selected when
    // it is destroyed at the end of the method.
    dc->SelectObject(old);
}

void CColorPickerDlg::OnPaint() {
    CPaintDC dc(this);
    PaintMagnifier(&dc);
    PaintSwatches(&dc);
    PaintEyedropper(&dc);
}

// FALSE skips erasing the background, which would flicker during a drag. UpdateWindow paints at
// once instead of leaving the paint message until the queue is otherwise empty.
void CColorPickerDlg::Repaint() {
    Invalidate(FALSE);
    UpdateWindow();
}

// Has to follow each change of currentColor that the user should be able to copy, because
// CopyColorText takes the text from the kColorText field and not from the colour itself.
void CColorPickerDlg::UpdateColorTexts() {
    SetWindowInt(GetDlgItem(kRedText), GetRValue(currentColor));
    SetWindowInt(GetDlgItem(kGreenText), GetGValue(currentColor));
    SetWindowInt(GetDlgItem(kBlueText), GetBValue(currentColor));
    SetWindowTextStr(GetDlgItem(kColorText), FormatColorText(currentColor));
}

void CColorPickerDlg::UpdateHistoryTexts() {
    for (int i = 0; i < 3; ++i)
        SetWindowTextStr(GetDlgItem(kHistoryTexts[i]), FormatColorText(history[i]));
}

// The box sits one pixel outside the sampled area, so it never shows in the magnifier.
void CColorPickerDlg::DrawPickBox() {
    platform::ScreenAccess& screen = platform::GetScreenAccess();
    // The outline is made on first use and then kept. If making it fails, pickBox stays 0, the
    // drag goes on without a box, and the next call tries again.
    if (!pickBox)
        pickBox = screen.CreateOutline(kPickBoxColor);
    if (!pickBox)
        return;
    const platform::ScreenRect area = SampledRect();
    // With a sampled area from 100 to 120, the box runs from 99 to 121, and its line, one pixel
    // thick, lies just outside.
    screen.ShowOutline(pickBox, {area.left - 1, area.top - 1, area.right + 1, area.bottom + 1}, 1);
    // Let the server place the box before the area is read, so the read never sees it.
    screen.Sync();
}

// Only hides the outline; the handle is kept for the next DrawPickBox, and OnDestroy frees it.
void CColorPickerDlg::ErasePickBox() {
    if (pickBox)
        platform::GetScreenAccess().HideOutline(pickBox);
}

// A pick: the colour enters the history (kept in the settings) and its text goes to the clipboard.
void CColorPickerDlg::PickCurrentColor() {
    // The shift comes first, since the settings and the history fields below are filled from the
    // shifted array.
    ShiftHistory(history, currentColor);
    CAppSettings& settings = Settings();
    settings.PickerColor1 = history[0];
    settings.PickerColor2 = history[1];
    settings.PickerColor3 = history[2];
    UpdateHistoryTexts();
    Repaint();
    CopyColorText(-1);
}

// Pressing on the eyedropper starts a drag, with the box placed before the screen is read.
// Pressing on the magnifier picks currentColor, which OnMouseMove has set to the colour under the
// pointer.
void CColorPickerDlg::OnLButtonDown(UINT flags, CPoint point) {
    if (!dragging && InControl(kEyedropper, point)) {
        POINT screenPoint = point;
        ClientToScreen(&screenPoint);
        cursorPosition = screenPoint;
        DrawPickBox();
        GrabMagnifier();
        Repaint();
        UpdateColorTexts();
        // With the capture, moves and the button's release still arrive here when the pointer is
        // outside the window, which is where a drag normally goes.
        SetCapture();
        dragging = true;
        return;
    }
    if (!dragging && InControl(kMagnifier, point)) {
        PickCurrentColor();
        return;
    }
    CDialog::OnLButtonDown(flags, point);
}

void CColorPickerDlg::OnMouseMove(UINT flags, CPoint point) {
    if (dragging) {
        ErasePickBox();
        POINT screenPoint = point;
        // Client coordinates may be negative or beyond the window during a drag; the conversion
        // still gives the true place on the screen.
        ClientToScreen(&screenPoint);
        cursorPosition = screenPoint;
        DrawPickBox();
        GrabMagnifier();
        Repaint();
        UpdateColorTexts();
        currentCursor = kEyedropperCursor;
    } else if (InControl(kMagnifier, point)) {
        // Over the magnifier the colour is read back from the window's own painted picture, so
        // pointing at an enlarged block selects that pixel's colour. The sampled area does not
        // move. CLR_INVALID, returned for a point outside the clipping region, leaves the previous
        // colour.
        CClientDC dc(this);
        const COLORREF pixel = dc.GetPixel(point);
        if (pixel != CLR_INVALID)
            currentColor = pixel;
        Repaint();
        UpdateColorTexts();
        currentCursor = kEyedropperCursor;
    } else if (InControl(kEyedropper, point)) {
        currentCursor = kEyedropperCursor;
    } else {
        currentCursor = 0;
    }
    CDialog::OnMouseMove(flags, point);
}

// A plain click on the eyedropper starts and ends a drag on its icon, so it leaves the history and
// the clipboard alone.
void CColorPickerDlg::OnLButtonUp(UINT flags, CPoint point) {
    if (dragging) {
        ErasePickBox();
        ReleaseCapture();
        dragging = false;
        // Dropping the eyedropper picks the colour under it; dropped back on its icon it picks nothing.
        if (!InControl(kEyedropper, point))
            PickCurrentColor();
        return;
    }
    CDialog::OnLButtonUp(flags, point);
}

// Shows the cursor chosen by the last OnMouseMove, where 0 stands for the arrow. Returning TRUE
// ends the handling, so default processing does not put another cursor in its place.
BOOL CColorPickerDlg::OnSetCursor(CWnd*, UINT, UINT) {
    SetCursor(currentCursor ? LoadCursor(AfxGetInstanceHandle(), currentCursor)
                            : LoadCursor(nullptr, IDC_ARROW));
    return TRUE;
}

// Copies the text of one colour field: a negative entry means the current colour, 0 to 2 a history
// row, and anything larger counts as row 2. Returns true only if the clipboard accepted the text.
bool CColorPickerDlg::CopyColorText(int entry) {
    const bool sound = Settings().PickerSound;
    if (sound)
        Beep(2400, 60);
    const int id = entry < 0 ? kColorText : kHistoryTexts[entry < 3 ? entry : 2];
    const std::string text = GetWindowTextStr(GetDlgItem(id));
    // Fails while another window holds the clipboard open. Nothing has been emptied by then, so
    // the old contents remain.
    if (!OpenClipboard(this))
        return false;
    EmptyClipboard();
    bool taken = false;
    // CF_TEXT needs the terminating zero, hence the extra byte: a text of 7 characters takes 8.
    if (HGLOBAL block = GlobalAlloc(GMEM_SHARE, text.size() + 1)) {
        if (void* memory = GlobalLock(block)) {
            std::memcpy(memory, text.c_str(), text.size() + 1);
            GlobalUnlock(block);
            taken = SetClipboardData(CF_TEXT, block) != nullptr;
        }
        // After a successful SetClipboardData the system owns the block and it must not be freed
        // here. On failure it still belongs to this method.
        if (!taken)
            GlobalFree(block);
    }
    CloseClipboard();
    // With sound on, the first beep marks the attempt and this lower one its success, so a single
    // beep means that nothing was copied.
    if (taken && sound)
        Beep(1200, 60);
    return taken;
}

void CColorPickerDlg::OnCopyCurrent() {
    CopyColorText(-1);
    SetFocus();
}

// One handler serves the whole range of ids. The id is looked up in the table, so one that lies in
// the range but belongs to no row copies nothing.
void CColorPickerDlg::OnCopyHistory(UINT id) {
    for (int i = 0; i < 3; ++i)
        if (static_cast<int>(id) == kHistoryCopyButtons[i])
            CopyColorText(i);
    // Takes the focus off the button that was just clicked and gives it to the dialog.
    SetFocus();
}

void CColorPickerDlg::OnSoundCheck() {
    // Stored at once; CopyColorText reads the setting anew for each copy.
    Settings().PickerSound = soundCheck.GetCheck() == BST_CHECKED;
}

void CColorPickerDlg::OnHelp() {
    OpenWebPage(Settings().GetWebPageUrl(ColorPickerName));
}

// Makes only the object, which has no window until ShowColorPickerWindow calls Create.
CColorPickerDlg* GetColorPickerWindow() {
    if (!pickerWindow)
        pickerWindow = new CColorPickerDlg();
    return pickerWindow;
}

// Registered as the exit action. The user may have closed the window already, hence the IsWindow
// test; the object itself is left in place.
void DestroyColorPickerWindow() {
    if (pickerWindow && IsWindow(pickerWindow))
        pickerWindow->DestroyWindow();
}

// Without screen access nothing is made or registered. A window that already exists is shown and
// brought to the front; otherwise Create builds one on the same object, which runs OnInitDialog
// again.
void ShowColorPickerWindow() {
    if (!CheckScreenAccess())
        return;
    RegisterExitActionOnce(firstShow, DestroyColorPickerWindow);
    CColorPickerDlg* window = GetColorPickerWindow();
    if (IsWindow(window)) {
        window->ShowWindow(SW_SHOW);
        window->BringWindowToTop();
        window->SetForegroundWindow();
        return;
    }
    if (window->Create(IDD_COLOR_PICKER, CWnd::GetDesktopWindow()))
        window->ShowWindow(SW_SHOW);
}
