// CSkinButton: painting in DrawItem, hover and press tracking, checked state and button groups.
#include "controls/SkinButton.h"

#include "platform/draw/Gdi.h"
#include "platform/draw/SystemLook.h"
#include "platform/window/Monitors.h"

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

namespace {

using GradientFillFunction = BOOL (*)(HDC, TRIVERTEX*, ULONG, void*, ULONG, ULONG);

// Shared by every button: the counter that loads and unloads the gradient function, the function, and the
// groups of checkable buttons by name.
int instanceCount = 0;
// Null while no button exists and after the function was switched off; DrawGradient then paints
// its bands instead.
GradientFillFunction gradientFill = nullptr;
// Outlives the buttons: LoadGradientFill reads it each time, so a value set while none exists
// counts for the next first button.
bool gradientFillAvailable = true;
// The lists hold window handles, not object pointers, so UncheckGroup has to turn each handle back
// into a button and check its class.
std::map<std::string, std::unique_ptr<std::vector<HWND>>> buttonGroups;

// Normal and hover pairs of the gradient background: a light face that turns pale blue under the pointer.
constexpr COLORREF kGradientTop = RGB(0xFC, 0xFC, 0xFD);
constexpr COLORREF kGradientBottom = RGB(0xDD, 0xE2, 0xE8);
constexpr COLORREF kHoverGradientTop = RGB(0xF2, 0xF7, 0xFE);
constexpr COLORREF kHoverGradientBottom = RGB(0xC4, 0xD9, 0xF2);

// Paints the brush where the mono source is black and keeps the target where it is white.
constexpr DWORD kBrushWhereSourceBlack = 0x00B8074A;
// The menu arrow's corner from the right and bottom edges.
constexpr int kMenuArrowFromRight = 10;
constexpr int kMenuArrowFromBottom = 8;

int WidthOf(const RECT& r) {
    return r.right - r.left;
}
int HeightOf(const RECT& r) {
    return r.bottom - r.top;
}

// Called for the first button and again when availability changes while buttons exist; it can also
// reset the pointer to null.
void LoadGradientFill() {
    gradientFill = gradientFillAvailable ? &::GradientFill : nullptr;
}

// The bitmap with every pixel of `key` transparent, drawn at (x, y).
void DrawTransparent(CDC* dc, CBitmap& bitmap, int x, int y, int width, int height, COLORREF key) {
    CDC source;
    CDC copy;
    CDC mask;
    if (!source.CreateCompatibleDC(dc) || !copy.CreateCompatibleDC(dc) || !mask.CreateCompatibleDC(dc))
        return;
    // Both bitmaps are declared after the contexts and so are destroyed before them, which is why
    // the old bitmaps must be selected back at the end.
    CBitmap copyBitmap;
    CBitmap maskBitmap;
    if (!copyBitmap.CreateCompatibleBitmap(dc, width, height) ||
        !maskBitmap.CreateBitmap(width, height, 1, 1, nullptr))
        return;
    // A bitmap can be selected into only one context at a time, so the caller's bitmap must not be
    // in use elsewhere during the call.
    CBitmap* oldSource = source.SelectObject(&bitmap);
    CBitmap* oldCopy = copy.SelectObject(&copyBitmap);
    CBitmap* oldMask = mask.SelectObject(&maskBitmap);
    // The masking below changes pixels, so it works on a copy and the caller's bitmap keeps its
    // key colour.
    copy.BitBlt(0, 0, width, height, &source, 0, 0, SRCCOPY);
    // The mask is white where the image has the key colour.
    copy.SetBkColor(key);
    // Copying colour to monochrome turns pixels of the source context's background colour white
    // and all others black, so the background colour must be set before this copy.
    mask.BitBlt(0, 0, width, height, &copy, 0, 0, SRCCOPY);
    // Key pixels of the copy become black (the inverted mask ANDed in).
    copy.SetBkColor(RGB(0, 0, 0));
    copy.SetTextColor(RGB(255, 255, 255));
    // Copying monochrome to colour maps white to the background colour and black to the text
    // colour. Key pixels are thus ANDed with black and become 0; the others are ANDed with white
    // and stay as they are.
    copy.BitBlt(0, 0, width, height, &mask, 0, 0, SRCAND);
    // The target turns black where the image is opaque, then the image is ORed on.
    const COLORREF oldBk = dc->SetBkColor(RGB(255, 255, 255));
    const COLORREF oldText = dc->SetTextColor(RGB(0, 0, 0));
    // Here the mask is used the other way round: key pixels AND the target with white and keep it,
    // opaque pixels AND it with black. The OR that follows then adds the image to black, or black
    // to the untouched target.
    dc->BitBlt(x, y, width, height, &mask, 0, 0, SRCAND);
    dc->BitBlt(x, y, width, height, &copy, 0, 0, SRCPAINT);
    dc->SetBkColor(oldBk);
    dc->SetTextColor(oldText);
    // A bitmap still selected into a context cannot be deleted, so all three go back before the
    // destructors run.
    source.SelectObject(oldSource);
    copy.SelectObject(oldCopy);
    mask.SelectObject(oldMask);
}

// The disabled look: every pixel of the bitmap that is neither white nor the key colour, in the highlight
// colour one pixel down and right, then in the shadow colour in place, on the face colour. The key colour
// counts as background, so a picture on magenta does not turn into a solid block.
void DrawEmbossed(CDC* dc, CBitmap& bitmap, int x, int y, int width, int height, COLORREF face,
                  COLORREF key) {
    CDC source;
    CDC mono;
    CDC keyMono;
    if (!source.CreateCompatibleDC(dc) || !mono.CreateCompatibleDC(dc) || !keyMono.CreateCompatibleDC(dc))
        return;
    CBitmap monoBitmap;
    CBitmap keyBitmap;
    if (!monoBitmap.CreateBitmap(width, height, 1, 1, nullptr) ||
        !keyBitmap.CreateBitmap(width, height, 1, 1, nullptr))
        return;
    CBitmap* oldSource = source.SelectObject(&bitmap);
    CBitmap* oldMono = mono.SelectObject(&monoBitmap);
    CBitmap* oldKey = keyMono.SelectObject(&keyBitmap);
    // First pass: white pixels of the picture become white in `mono`, all others black.
    source.SetBkColor(RGB(255, 255, 255));
    mono.BitBlt(0, 0, width, height, &source, 0, 0, SRCCOPY);
    // Second pass with the key as background colour: `keyMono` is white just where the picture has
    // the key colour.
    source.SetBkColor(key);
    keyMono.BitBlt(0, 0, width, height, &source, 0, 0, SRCCOPY);
    // ORing the two leaves black only where a pixel is neither white nor key. That black shape is
    // what both brushes paint.
    mono.BitBlt(0, 0, width, height, &keyMono, 0, 0, SRCPAINT);
    dc->FillSolidRect(x, y, width, height, face);
    const COLORREF oldBk = dc->SetBkColor(RGB(255, 255, 255));
    const COLORREF oldText = dc->SetTextColor(RGB(0, 0, 0));
    CBrush highlight(GetSysColor(COLOR_3DHILIGHT));
    CBrush shadow(GetSysColor(COLOR_3DSHADOW));
    CBrush* oldBrush = dc->SelectObject(&highlight);
    // The highlight goes first, because the shadow shape painted next must cover it where they
    // overlap. It reaches one pixel beyond the filled area on the right and at the bottom.
    dc->BitBlt(x + 1, y + 1, width, height, &mono, 0, 0, kBrushWhereSourceBlack);
    dc->SelectObject(&shadow);
    dc->BitBlt(x, y, width, height, &mono, 0, 0, kBrushWhereSourceBlack);
    // Both brushes are locals, so the context must let go of them before they are destroyed.
    dc->SelectObject(oldBrush);
    dc->SetBkColor(oldBk);
    dc->SetTextColor(oldText);
    source.SelectObject(oldSource);
    mono.SelectObject(oldMono);
    keyMono.SelectObject(oldKey);
}

// LineTo leaves out the end point: a line from x = 90 to x = 95 sets the five pixels 90 to 94.
void DrawLine(CDC* dc, int x1, int y1, int x2, int y2) {
    dc->MoveTo(x1, y1);
    dc->LineTo(x2, y2);
}

}  // namespace

// The two colours are read once here, so a button keeps them when the system colours change later.
CSkinButton::CSkinButton() : textColour(GetSysColor(COLOR_BTNTEXT)), faceColour(GetSysColor(COLOR_BTNFACE)) {
    if (instanceCount == 0)
        LoadGradientFill();
    ++instanceCount;
}

// Leaving the group comes before the counter: the last button clears the whole map. After
// OnDestroy the removal has nothing left to do.
CSkinButton::~CSkinButton() {
    RemoveFromGroup();
    if (--instanceCount == 0) {
        buttonGroups.clear();
        gradientFill = nullptr;
    }
}

bool CSkinButton::IsGradientFillLoaded() {
    return gradientFill != nullptr;
}

// With live buttons the change takes effect at once, but nothing is repainted here.
void CSkinButton::SetGradientFillAvailableForTesting(bool available) {
    gradientFillAvailable = available;
    if (instanceCount > 0)
        LoadGradientFill();
}

// Without a window there is nothing to invalidate, so the setters may be called before the button
// is created or attached.
void CSkinButton::Repaint() {
    if (m_hWnd)
        InvalidateRect(nullptr, TRUE);
}

void CSkinButton::SetButtonType(int newType) {
    // The painting tests these flags more than the type number, so all of them are cleared before
    // the new type sets its own. Push, Toggle, CheckBox and Radio leave them all false;
    // HotTrackSplit, for example, sets two.
    narrowed = split = label = hotTrack = hyperlink = false;
    switch (newType) {
        case Label:
            label = true;
            break;
        case HotTrack:
        case HotTrackToggle:
            hotTrack = true;
            break;
        case MenuArrow:
            narrowed = true;
            break;
        case HotTrackMenuArrow:
            narrowed = hotTrack = true;
            break;
        case Split:
            split = true;
            break;
        case HotTrackSplit:
            split = hotTrack = true;
            break;
        case Hyperlink:
            hyperlink = true;
            break;
        default:
            break;
    }
    type = newType;
    // A check survives only a change to Toggle or HotTrackToggle. For a check box or radio button,
    // SetCheck must therefore come after SetButtonType.
    if (type != Toggle && type != HotTrackToggle)
        checked = false;
    Repaint();
}

// A style outside 1 to 3 counts as no text. WrappedText sets `hasText` and `wrapped` but not
// `centred`, so wrapped text starts at the left.
void CSkinButton::SetTextStyle(int style) {
    hasText = centred = wrapped = false;
    if (style >= LeftText && style <= WrappedText)
        hasText = true;
    if (style == CentredText)
        centred = true;
    if (style == WrappedText)
        wrapped = true;
    textStyle = style;
    Repaint();
}

void CSkinButton::SetFocusStyle(int style) {
    focusStyle = style;
    Repaint();
}

// A null control or one of another class is left alone, since the cast gives null for both.
void CSkinButton::SetUpPictureButton(CWnd* control, int type, int bitmapId, const std::string& tip) {
    auto* button = dynamic_cast<CSkinButton*>(control);
    if (!button)
        return;
    button->SetButtonType(type);
    button->SetTextStyle(NoText);
    button->SetImage(bitmapId, kDefaultKeyColour);
    button->SetToolTipText(tip.c_str(), true);
}

// Only the id is stored; DrawImage loads the bitmap at each painting, so a bad id shows up there
// as a missing picture.
void CSkinButton::SetImage(int id, COLORREF key) {
    bitmapId = id;
    keyColour = key;
    Repaint();
}

void CSkinButton::SetGradient(bool on) {
    gradient = on;
    Repaint();
}

void CSkinButton::SetCheck(bool state) {
    // For the other types the call changes nothing.
    if (IsCheckable()) {
        checked = state;
        Repaint();
    }
    // UncheckGroup calls SetCheck(false) on the others; their `checked` is then false, so the
    // calls do not spread through the group again.
    if (checked && !groupName.empty())
        UncheckGroup();
}

// ---- Groups -------------------------------------------------------------------------------------

void CSkinButton::SetGroupName(const std::string& name) {
    // The old entry must go first, because RemoveFromGroup finds the list through the old
    // `groupName`. Without a window AddToGroup does nothing yet, and PreSubclassWindow joins the
    // group later.
    RemoveFromGroup();
    groupName = name;
    AddToGroup();
}

// Does nothing without a name or window, or when already entered, so repeated calls never put a
// handle in twice. The first member of a group creates its list.
void CSkinButton::AddToGroup() {
    if (groupName.empty() || !m_hWnd || groupedWindow)
        return;
    auto& list = buttonGroups[groupName];
    if (!list)
        list = std::make_unique<std::vector<HWND>>();
    list->push_back(m_hWnd);
    groupedWindow = m_hWnd;
}

// A destroyed button leaves its group, so that a later window at the same address is never taken for it.
void CSkinButton::RemoveFromGroup() {
    if (!groupedWindow)
        return;
    // The stored handle is used rather than `m_hWnd`, so the entry is found even when the window
    // is already detached. An emptied list stays in the map until the last button goes.
    const auto found = buttonGroups.find(groupName);
    if (found != buttonGroups.end() && found->second)
        std::erase(*found->second, groupedWindow);
    groupedWindow = nullptr;
}

void CSkinButton::UncheckGroup() {
    const auto found = buttonGroups.find(groupName);
    if (found == buttonGroups.end() || !found->second)
        return;
    // A copy: unchecking repaints, and nothing may change the list under the walk.
    const std::vector<HWND> windows = *found->second;
    for (HWND window : windows) {
        // The button itself and handles without a window are passed over, so the one just checked
        // keeps its state.
        if (window == m_hWnd || !IsWindow(window))
            continue;
        auto* other = dynamic_cast<CSkinButton*>(CWnd::FromHandle(window));
        if (other && other != this && other->IsChecked())
            other->SetCheck(false);
    }
}

// ---- Attachment ---------------------------------------------------------------------------------

BOOL CSkinButton::PreCreateWindow(CREATESTRUCT& cs) {
    // Must be read before the type bits are replaced. A plain push button (0) gives false and a
    // default push button (1) gives true, but so does any other nonzero type in the low four bits.
    defaultStyle = (cs.style & 0x0F) != 0;
    cs.style = (cs.style & ~BS_TYPEMASK) | BS_OWNERDRAW;
    return CButton::PreCreateWindow(cs);
}

void CSkinButton::PreSubclassWindow() {
    const DWORD style = GetStyle();
    // A window that went through PreCreateWindow is already owner-drawn and is skipped, which
    // keeps the `defaultStyle` found there. A control that had another type, such as one from a
    // dialog template, is converted here.
    if ((style & BS_TYPEMASK) != BS_OWNERDRAW) {
        defaultStyle = (style & 0x0F) != 0;
        ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW, SWP_FRAMECHANGED);
    }
    AddToGroup();
    EnsureToolTip();
    CButton::PreSubclassWindow();
}

void CSkinButton::OnDestroy() {
    // The tip's tool is this window; a window made again later gets a new tip.
    if (tooltip.GetSafeHwnd())
        tooltip.DestroyWindow();
    // The name and the tip text stay, so a window created again for this object rejoins the group
    // and gets its tip back.
    RemoveFromGroup();
    CButton::OnDestroy();
}

// ---- Tool tip -----------------------------------------------------------------------------------

// The tip window is made once the button has both a window and a tip text, outside any input handling: a
// window made in the middle of a mouse message would lose the pointer's leave tracking. The tool (id 1)
// covers the client area; a tip set before the window existed gets its tool here.
void CSkinButton::EnsureToolTip() {
    // Returns at once when a tip exists, so the callers can ask as often as they like. After a
    // failed creation the next message tries again.
    if (tooltip.GetSafeHwnd() || !m_hWnd || !hasTip)
        return;
    // Always shown, also over an inactive window, and with the text as given ('&' is no mnemonic in a tip).
    if (!tooltip.Create(this, TTS_ALWAYSTIP | TTS_NOPREFIX))
        return;
    ApplyToolTip();
}

void CSkinButton::ApplyToolTip() {
    // Milliseconds: 0.4 s until the tip appears, 10 s until it hides by itself, 0.5 s when the
    // pointer moves from one tool to another.
    tooltip.SetDelayTime(TTDT_INITIAL, 400);
    tooltip.SetDelayTime(TTDT_AUTOPOP, 10000);
    tooltip.SetDelayTime(TTDT_RESHOW, 500);
    RECT client;
    GetClientRect(&client);
    // The tool is added only once; a later text reaches it through the update below under the same
    // id. The rectangle given here is kept current by OnSize.
    if (tooltip.GetToolCount() == 0)
        tooltip.AddTool(this, tipText.c_str(), &client, 1);
    tooltip.UpdateTipText(tipText.c_str(), this, 1);
    tooltip.Activate(tipActive ? TRUE : FALSE);
}

void CSkinButton::OnSize(UINT sizeType, int cx, int cy) {
    CButton::OnSize(sizeType, cx, cy);
    if (tooltip.GetSafeHwnd()) {
        const RECT rect{0, 0, cx, cy};
        tooltip.SetToolRect(this, 1, &rect);
    }
}

// A null text keeps the present tip. An empty one still counts as a tip text and replaces the old.
void CSkinButton::SetToolTipText(const char* text, bool activate) {
    if (!text)
        return;
    hasTip = true;
    tipText = text;
    tipActive = activate;
    if (tooltip.GetSafeHwnd())
        ApplyToolTip();
    else
        EnsureToolTip();
}

int CSkinButton::OnCreate(LPCREATESTRUCT cs) {
    const int result = CButton::OnCreate(cs);
    EnsureToolTip();
    return result;
}

// The tip control learns of mouse movement only through the messages relayed here.
BOOL CSkinButton::PreTranslateMessage(MSG* msg) {
    EnsureToolTip();
    if (tooltip.GetSafeHwnd())
        tooltip.RelayEvent(msg);
    // Rapid clicks act as separate clicks.
    if (msg->message == WM_LBUTTONDBLCLK)
        msg->message = WM_LBUTTONDOWN;
    return CButton::PreTranslateMessage(msg);
}

// ---- Input --------------------------------------------------------------------------------------

void CSkinButton::OnMouseMove(UINT flags, CPoint point) {
    if (hotTrack && !hovering) {
        // `hovering` is set only when leave tracking was granted. Otherwise no leave message would
        // come to end the hot look, so it stays 0 and the next move tries again.
        hovering = TrackMouseLeave(this) ? 1 : 0;
        Repaint();
    } else if (tooltip.GetSafeHwnd()) {
        // The tip hides when the pointer leaves, also on buttons without hot tracking.
        TrackMouseLeave(this);
    }
    CButton::OnMouseMove(flags, point);
}

void CSkinButton::OnMouseLeave() {
    // Leaving also drops the pressed arrow, so a split button does not keep it drawn down once the
    // pointer is gone.
    hovering = 0;
    arrowActive = false;
    if (tooltip.GetSafeHwnd())
        tooltip.Pop();
    Repaint();
}

// Reports the background as erased, so that nothing else paints it. DrawItem fills the same colour
// again, for painting without an erase.
BOOL CSkinButton::OnEraseBkgnd(CDC* dc) {
    RECT client;
    GetClientRect(&client);
    dc->FillSolidRect(&client, faceColour);
    return TRUE;
}

BOOL CSkinButton::OnSetCursor(CWnd* window, UINT hitTest, UINT message) {
    if (hyperlink)
        ::SetCursor(LoadCursor(nullptr, IDC_HAND));
    return FALSE;
}

// The focus mark and the default frame depend on the focus, so both gaining and losing it repaint
// the button.
void CSkinButton::OnSetFocus(CWnd* oldWindow) {
    Repaint();
    CButton::OnSetFocus(oldWindow);
}

void CSkinButton::OnKillFocus(CWnd* newWindow) {
    Repaint();
    CButton::OnKillFocus(newWindow);
}

void CSkinButton::OnLButtonDown(UINT flags, CPoint point) {
    RECT window;
    GetWindowRect(&window);
    // In a split button 100 wide, a press at x = 82 or more counts as the arrow. The flag is set
    // before the base class handles the press, so the pressed painting already sees it.
    arrowActive = split && point.x >= WidthOf(window) - kArrowHitWidth;
    CButton::OnLButtonDown(flags, point);
}

void CSkinButton::ClickCheckState() {
    // A radio button or a grouped button can only be switched on by a click; another member's
    // check switches it off. The rest flip their state.
    SetCheck(type == Radio || !groupName.empty() ? true : !checked);
}

void CSkinButton::OnLButtonUp(UINT flags, CPoint point) {
    // The state changes before the base class sends the click notification, so a click handler
    // reads the new value from IsChecked. Releasing outside the button changes nothing.
    if (IsCheckable()) {
        RECT client;
        GetClientRect(&client);
        if (PtInRect(&client, point))
            ClickCheckState();
    }
    CButton::OnLButtonUp(flags, point);
    // Cleared only after the base class, so a click handler can still ask IsArrowActive which part
    // was pressed.
    arrowActive = false;
    Repaint();
}

// Space clicks a button as the left button does, so a check box or toggle changes from the keyboard too.
void CSkinButton::OnKeyUp(UINT vk, UINT repeat, UINT flags) {
    // The pushed state must be read before the base class handles the key, since that releases the
    // button.
    if (vk == VK_SPACE && IsCheckable() && (GetState() & BST_PUSHED))
        ClickCheckState();
    CButton::OnKeyUp(vk, repeat, flags);
}

// ---- Painting -----------------------------------------------------------------------------------

void CSkinButton::DrawGradient(CDC* dc, const RECT& rect, COLORREF from, COLORREF to, bool vertical) {
    if (gradientFill) {
        TRIVERTEX vertices[2];
        vertices[0].x = rect.left;
        vertices[0].y = rect.top;
        // The gradient function takes 16 bits per channel, so the 8-bit value goes into the high
        // byte: 0xFC becomes 0xFC00.
        vertices[0].Red = static_cast<COLOR16>(GetRValue(from) << 8);
        vertices[0].Green = static_cast<COLOR16>(GetGValue(from) << 8);
        vertices[0].Blue = static_cast<COLOR16>(GetBValue(from) << 8);
        vertices[0].Alpha = 0;
        vertices[1].x = rect.right;
        vertices[1].y = rect.bottom;
        vertices[1].Red = static_cast<COLOR16>(GetRValue(to) << 8);
        vertices[1].Green = static_cast<COLOR16>(GetGValue(to) << 8);
        vertices[1].Blue = static_cast<COLOR16>(GetBValue(to) << 8);
        vertices[1].Alpha = 0;
        // The rectangle is given by the indices of its upper left and lower right vertices.
        GRADIENT_RECT mesh{0, 1};
        gradientFill(dc, vertices, 2, &mesh, 1, vertical ? GRADIENT_FILL_RECT_V : GRADIENT_FILL_RECT_H);
        return;
    }
    const int extent = vertical ? HeightOf(rect) : WidthOf(rect);
    const auto channel = [](int a, int b, int i) { return a + (b - a) * i / 255; };
    // The bands join without gaps because each end equals the next start, and the last end is the
    // full extent. With fewer than 255 pixels some bands are empty and skipped: for an extent of
    // 10 the first one drawn is i = 25, from 0 to 1. An empty rectangle draws nothing.
    for (int i = 0; i < 255; ++i) {
        const int start = i * extent / 255;
        const int end = (i + 1) * extent / 255;
        if (end <= start)
            continue;
        const COLORREF colour =
            RGB(channel(GetRValue(from), GetRValue(to), i), channel(GetGValue(from), GetGValue(to), i),
                channel(GetBValue(from), GetBValue(to), i));
        RECT band = rect;
        if (vertical) {
            band.top = rect.top + start;
            band.bottom = rect.top + end;
        } else {
            band.left = rect.left + start;
            band.right = rect.left + end;
        }
        dc->FillSolidRect(&band, colour);
    }
}

void CSkinButton::DrawBackground(CDC* dc, const RECT& item, bool pressed, bool disabled) {
    RECT client;
    GetClientRect(&client);
    const COLORREF light = GetSysColor(COLOR_3DHILIGHT);
    const COLORREF dark = GetSysColor(COLOR_3DSHADOW);
    // These two have no face or frame; they show only the face colour DrawItem has filled in.
    if (label || hyperlink)
        return;
    // The flat look: no frame until the pointer is over the button. A checked or gradient
    // hot-track button goes on to the full frame below.
    if (hotTrack && !checked && !gradient) {
        if (hovering) {
            dc->FillSolidRect(&client, faceColour);
            dc->Draw3dRect(&client, pressed ? dark : light, pressed ? light : dark);
        }
        return;
    }
    if (type == Push) {
        dc->FillSolidRect(&item, faceColour);
        dc->Draw3dRect(&item, pressed ? dark : light, pressed ? light : dark);
    } else {
        RECT frame = item;
        UINT state = DFCS_BUTTONPUSH;
        // Checked wins over pressed. A split button's main face never looks pushed; its arrow part
        // gets a frame of its own at the end.
        if (checked)
            state |= DFCS_CHECKED;
        else if (pressed && !split)
            state |= DFCS_PUSHED;
        if (disabled)
            state |= DFCS_INACTIVE;
        dc->DrawFrameControl(&frame, DFC_BUTTON, state);
    }
    if (gradient) {
        // Leaves the frame visible, one pixel at the left and top and two at the right and bottom:
        // 0 to 100 becomes 1 to 98.
        const RECT inner{item.left + 1, item.top + 1, item.right - 2, item.bottom - 2};
        DrawGradient(dc, inner, hovering ? kHoverGradientTop : kGradientTop,
                     hovering ? kHoverGradientBottom : kGradientBottom, true);
    }
    // Comes after the gradient, which would otherwise cover it. At a width of 100 the arrow part
    // runs from 86 to 100.
    if (split && arrowActive) {
        RECT arrow{item.right - kArrowDrawWidth, item.top, item.right, item.bottom - 1};
        dc->DrawFrameControl(&arrow, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_CHECKED);
    }
}

// Returns where the content after the image starts (0 without an image).
int CSkinButton::DrawImage(CDC* dc, int width, int height, bool pressed, bool disabled) {
    if (bitmapId == 0)
        return 0;
    CBitmap bitmap;
    if (!bitmap.LoadBitmap(static_cast<UINT>(bitmapId & 0xFFFF)))
        return 0;
    BITMAP info{};
    bitmap.GetBitmap(&info);
    const int w = info.bmWidth;
    const int h = info.bmHeight;
    // With text or a check mark the picture starts at 5, else it is centred: 16 wide in 32 starts
    // at 8. The vertical position rounds up, so 16 high in 23 starts at 4.
    int x = hasText || type == CheckBox || type == Radio ? 5 : (width - w) / 2;
    int y = (height - h + 1) / 2;
    // The picture moves with the face only in looks that are pushed in, and not while just the
    // arrow is pressed.
    if (pressed && type != Label && type != CheckBox && type != Radio && type != Hyperlink && !arrowActive) {
        ++x;
        ++y;
    }
    if (disabled)
        DrawEmbossed(dc, bitmap, x, y, w, h, faceColour, keyColour);
    else
        DrawTransparent(dc, bitmap, x, y, w, h, keyColour);
    return x + w;
}

// Returns the right end of the text area, 0 when no text was drawn.
int CSkinButton::DrawText(CDC* dc, int contentStart, int width, int height, bool pressed, bool disabled) {
    if (!hasText)
        return 0;
    const int left = contentStart + (centred ? 0 : 5);
    int right = width;
    // Keeps the text clear of the arrow: in a width of 100 it ends at 94 with a menu arrow and at
    // 88 in a split button.
    if (narrowed)
        right -= 6;
    if (split)
        right -= 12;
    if (right <= left)
        return 0;
    const std::string text = GetWindowText();
    UINT format = wrapped ? DT_WORDBREAK | DT_WORD_ELLIPSIS : DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS;
    if (textStyle == CentredText)
        format |= DT_CENTER;
    RECT measured{0, 0, width, height};
    // This call only measures. The system centres just single-line text vertically, so the area is
    // placed by the measured height, which serves wrapped text too.
    dc->DrawText(text, &measured, format | DT_CALCRECT);
    const int textWidth = WidthOf(measured);
    const int textHeight = HeightOf(measured);
    RECT area{left, (height - textHeight) / 2, right, (height - textHeight) / 2 + textHeight};
    // Room from 0 to 100 and text 40 wide give an area from 30 to 70. Text that does not fit keeps
    // the whole room and is cut with an ellipsis.
    if (centred && right - left > textWidth) {
        const int surplus = (right - left - textWidth) / 2;
        area.left += surplus;
        area.right -= surplus;
    }
    if (pressed && type != Label && type != CheckBox && type != Radio && type != Hyperlink && !arrowActive)
        OffsetRect(&area, 1, 1);

    CFont font;
    // The font is rebuilt from the window's font, or the context's when there is none, because a
    // hyperlink needs an underlined variant.
    LOGFONT logFont{};
    if (CFont* windowFont = GetFont())
        windowFont->GetLogFont(&logFont);
    else if (auto* current = dc->GetCurrentFont())
        current->GetLogFont(&logFont);
    logFont.lfCharSet = DEFAULT_CHARSET;
    logFont.lfUnderline = hyperlink ? 1 : 0;
    font.CreateFontIndirect(&logFont);
    CFont* oldFont = dc->SelectObject(&font);
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    COLORREF oldColour;
    if (disabled) {
        // The light copy is drawn first, one pixel down and right, so that the grey text lies over
        // it.
        oldColour = dc->SetTextColor(GetSysColor(COLOR_3DHILIGHT));
        RECT embossed = area;
        OffsetRect(&embossed, 1, 1);
        dc->DrawText(text, &embossed, format);
        dc->SetTextColor(GetSysColor(COLOR_GRAYTEXT));
    } else {
        oldColour = dc->SetTextColor(hyperlink ? kHyperlinkColour : textColour);
    }
    dc->DrawText(text, &area, format);
    dc->SetTextColor(oldColour);
    dc->SetBkMode(oldMode);
    // The local font must leave the context before it is destroyed.
    dc->SelectObject(oldFont);
    // This is the end of the available room, not of the words; DrawItem takes it as the right end
    // of the focus mark.
    return right;
}

void CSkinButton::DrawDefaultFrame(CDC* dc, const RECT& item, bool pressed) {
    CBrush darkBrush(GetSysColor(COLOR_3DDKSHADOW));
    // Two overlapping frames, the second one pixel up and left, make the pressed border.
    if (pressed) {
        dc->FrameRect(&item, &darkBrush);
        RECT moved = item;
        OffsetRect(&moved, -1, -1);
        dc->FrameRect(&moved, &darkBrush);
        return;
    }
    CPen dark(PS_SOLID, 1, GetSysColor(COLOR_3DDKSHADOW));
    CPen light(PS_SOLID, 1, GetSysColor(COLOR_3DHILIGHT));
    CPen shadow(PS_SOLID, 1, GetSysColor(COLOR_3DSHADOW));
    const int l = item.left, t = item.top, r = item.right, b = item.bottom;
    CPen* oldPen = dc->SelectObject(&dark);
    // For a right edge of 100 the outer frame lies at x = 99, this dark line at 98 and the shadow
    // line at 97. The light line follows the left and top inside the frame.
    dc->MoveTo(r - 2, t + 1);
    dc->LineTo(r - 2, b - 2);
    dc->LineTo(l, b - 2);
    dc->SelectObject(&light);
    dc->MoveTo(r - 3, t + 1);
    dc->LineTo(l + 1, t + 1);
    dc->LineTo(l + 1, b - 2);
    dc->SelectObject(&shadow);
    dc->MoveTo(r - 3, t + 2);
    dc->LineTo(r - 3, b - 3);
    dc->LineTo(l + 1, b - 3);
    dc->SelectObject(oldPen);
    // The outer frame comes last and covers line ends that touch the edge.
    dc->FrameRect(&item, &darkBrush);
}

void CSkinButton::DrawItem(LPDRAWITEMSTRUCT item) {
    CDC* dc = CDC::FromHandle(item->hDC);
    const RECT& rect = item->rcItem;
    RECT client;
    GetClientRect(&client);
    const int width = WidthOf(client);
    const int height = HeightOf(client);
    const bool pressed = (item->itemState & ODS_SELECTED) != 0;
    const bool disabled = (item->itemState & ODS_DISABLED) != 0;
    const bool focused = (item->itemState & ODS_FOCUS) != 0;

    // The helpers put back what they select, but the font and other settings changed here return
    // only with RestoreDC at the end, so there must be no early return between the two.
    const int saved = dc->SaveDC();
    // The context holds the control's font, as the system's owner-draw contexts do.
    if (CFont* font = GetFont())
        dc->SelectObject(font);
    // What the erase leaves: the face colour under every look.
    dc->FillSolidRect(&client, faceColour);

    if (type != CheckBox && type != Radio)
        DrawBackground(dc, rect, pressed, disabled);

    int content = DrawImage(dc, width, height, pressed, disabled);

    if (type == CheckBox || type == Radio) {
        // The box follows the picture: one 16 wide from x = 5 ends at 21, so the box starts at 26.
        // The text then starts from the right side of the box.
        const int start = content > 0 ? content + 5 : 0;
        const int side = GetSystemMetrics(SM_CXSIZE) - 5;
        RECT box{start, rect.top + (HeightOf(rect) - side) / 2, start + side, 0};
        box.bottom = box.top + side;
        UINT state = type == CheckBox ? DFCS_BUTTONCHECK : DFCS_BUTTONRADIO;
        if (checked)
            state |= DFCS_CHECKED;
        if (pressed)
            state |= DFCS_PUSHED;
        if (disabled)
            state |= DFCS_INACTIVE;
        dc->DrawFrameControl(&box, DFC_BUTTON, state);
        content = start + side;
    }

    if (narrowed || split) {
        CPen pen(PS_SOLID, 1, GetSysColor(disabled ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
        CPen* oldPen = dc->SelectObject(&pen);
        const int shift = pressed || arrowActive ? 1 : 0;
        const int x0 = width - kMenuArrowFromRight + shift;
        const int y0 = height - kMenuArrowFromBottom + shift;
        // Three shrinking rows of 5, 3 and 1 pixels make a triangle pointing down, since each line
        // leaves out its end point.
        for (int i = 0; i < 3; ++i)
            DrawLine(dc, x0 + i, y0 + i, x0 + 5 - i, y0 + i);
        dc->SelectObject(oldPen);
        // The divider gives way to the pressed arrow frame that DrawBackground has drawn over the
        // same place.
        if (split && !arrowActive) {
            RECT divider{width - 15, 3, width - 13, height - 3};
            dc->DrawEdge(&divider, BDR_SUNKENOUTER, BF_RECT);
        }
    }

    // Must follow the picture and the box, whose right end is where the text starts.
    const int textRight = DrawText(dc, content, width, height, pressed, disabled);

    if (!label && !hotTrack && focusStyle != NoFocusMark && focused) {
        // Without text the mark goes round the whole face.
        RECT mark = textRight > 0 ? RECT{content + 4, 4, textRight - 4, height - 4}
                                  : RECT{4, 4, width - 4, height - 4};
        if (mark.right > mark.left && mark.bottom > mark.top)
            dc->DrawFocusRect(&mark);
    }

    // Drawn last, over the edge of the finished face, and only for the three push looks without
    // hot tracking.
    if ((type == Push || type == MenuArrow || type == Split) && focusStyle == FocusRectAndDefaultFrame &&
        focused && defaultStyle)
        DrawDefaultFrame(dc, rect, pressed);

    dc->RestoreDC(saved);
}
