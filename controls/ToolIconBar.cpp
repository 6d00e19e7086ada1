// CToolIconBar: the centred row of picture buttons, its hover and pressed looks, tips and clicks.
#include "controls/ToolIconBar.h"

#include <algorithm>

#include "platform/draw/DC.h"
#include "platform/draw/Gdi.h"
#include "platform/draw/Gdiplus.h"
#include "platform/draw/SystemLook.h"
#include "platform/window/Controls.h"
#include "platform/window/Input.h"
#include "platform/window/Paint.h"

namespace {
// Lays out, paints and tracks a centred row of buttons. AddItem only stores items until
// FinishItems; from then on an added item or a new size runs Layout, which writes the rectangles
// that HitTest, OnPaint and EnsureTips read. The mouse handlers turn a point into an item index
// and keep two of them, hot and pressed, from which OnPaint picks the face and picture. A click
// goes to the listener on release, when the pointer is still on the item where the press began.
// Tool tips are only marked stale by Layout and are rebuilt later, from PreTranslateMessage.
constexpr int kCaptionPadding =
    6;  // a caption wider than its item widens the item by this much beyond the text
constexpr int kCaptionGap = 1;

constexpr COLORREF kHotFace = RGB(232, 240, 251);
constexpr COLORREF kPressedFace = RGB(203, 221, 245);
constexpr COLORREF kFrame = RGB(150, 180, 220);
constexpr COLORREF kCaption = RGB(60, 64, 72);

void SelectCaptionFont(CDC& dc, CFont* font) {
    if (font)
        dc.SelectObject(font);
    else
        dc.SelectStockObject(DEFAULT_GUI_FONT);
}

void FillRounded(Gdiplus::Graphics& graphics, const RECT& r, COLORREF face, COLORREF frame) {
    const float radius = 4.0f;
    // The half-pixel inset centres the one-pixel frame on whole pixels inside r. With left 10 and
    // right 50, l is 10.5 and w is 39, so the right edge runs at 49.5, through the last column of
    // r.
    const float l = static_cast<float>(r.left) + 0.5f;
    const float t = static_cast<float>(r.top) + 0.5f;
    const float w = static_cast<float>(r.right - r.left) - 1.0f;
    const float h = static_cast<float>(r.bottom - r.top) - 1.0f;
    Gdiplus::GraphicsPath path;
    path.AddArc(l, t, 2 * radius, 2 * radius, 180, 90);
    path.AddArc(l + w - 2 * radius, t, 2 * radius, 2 * radius, 270, 90);
    path.AddArc(l + w - 2 * radius, t + h - 2 * radius, 2 * radius, 2 * radius, 0, 90);
    path.AddArc(l, t + h - 2 * radius, 2 * radius, 2 * radius, 90, 90);
    path.CloseFigure();
    Gdiplus::SolidBrush brush(Gdiplus::Color::FromCOLORREF(face));
    graphics.FillPath(&brush, &path);
    Gdiplus::Pen pen(Gdiplus::Color::FromCOLORREF(frame), 1.0f);
    graphics.DrawPath(&pen, &path);
}
}  // namespace

CToolIconBar::CToolIconBar() {
    RegisterWindowClass();
}

// The window has to go here: once this destructor is done, tips no longer exists and virtual calls
// no longer reach this class's OnDestroy.
CToolIconBar::~CToolIconBar() {
    if (m_hWnd)
        DestroyWindow();
}

// Every constructor calls this, so a class that is already registered counts as success.
bool CToolIconBar::RegisterWindowClass() {
    if (IsWindowClassRegistered(kClassName))
        return true;
    WindowClassInfo info;
    info.name = kClassName;
    info.cursor = LoadCursor(nullptr, IDC_ARROW);
    info.background = GetSysColor(COLOR_WINDOW);
    info.hasBackground = true;
    return ::RegisterWindowClass(info);
}

void CToolIconBar::AddItem(const std::string& command, const CImageBuffer* picture,
                           const CImageBuffer* hotPicture, const std::string& caption,
                           const std::string& description, int width, int height) {
    Item item;
    item.command = command;
    if (picture)
        item.picture = *picture;
    if (hotPicture)
        item.hotPicture = *hotPicture;
    item.caption = caption;
    item.description = description;
    // A negative size would move the following items back over this one in Layout, so it becomes
    // 0.
    item.width = std::max(0, width);
    item.height = std::max(0, height);
    items.push_back(std::move(item));
    // Before FinishItems the items are just collected, so building a row costs one layout instead
    // of one per item.
    if (finished)
        Layout();
}

void CToolIconBar::AddSpacer(int width, int height) {
    // The empty command is what marks a spacer for HitTest, Layout, OnPaint and EnsureTips. It
    // still takes up an index, so the indices of the buttons after it count it too.
    AddItem("", nullptr, nullptr, "", "", width, height);
}

void CToolIconBar::FinishItems() {
    // Set first because EnsureTips does nothing without it; Layout comes before EnsureTips so that
    // the tools get the final rectangles.
    finished = true;
    Layout();
    EnsureTips();
}

int CToolIconBar::HitTest(POINT point) const {
    // PtInRect leaves out the right and bottom edges, so the shared x of two touching items
    // belongs to the right one only.
    for (std::size_t i = 0; i < items.size(); ++i)
        if (!items[i].command.empty() && PtInRect(&items[i].rect, point))
            return static_cast<int>(i);
    return -1;
}

// Every item is as wide as its width or its caption, whichever is more, and as tall as its picture area plus
// the caption line; the row is centred in the bar both ways.
void CToolIconBar::Layout() {
    // Text cannot be measured without a window; OnSize calls Layout again once there is one.
    if (!m_hWnd)
        return;
    RECT client;
    GetClientRect(&client);
    std::vector<SIZE> sizes;
    {
        CClientDC dc(this);
        // The saved state is restored before the DC goes, so the caption font is not left selected
        // in it.
        const int saved = dc.SaveDC();
        SelectCaptionFont(dc, GetFont());
        TEXTMETRIC metrics{};
        dc.GetTextMetrics(&metrics);
        for (const Item& item : items) {
            SIZE size{item.width, item.height};
            if (!item.command.empty() && !item.caption.empty()) {
                const int text = dc.GetTextExtent(item.caption).cx;
                // With a width of 40, a text of 50 pixels widens the item to 56, while one of 30
                // needs 36 and leaves it at 40. A height of 30 with a 13-pixel font becomes 30 + 1
                // + 13 = 44.
                size.cx = std::max<LONG>(size.cx, text + kCaptionPadding);
                size.cy += kCaptionGap + metrics.tmHeight;
            }
            sizes.push_back(size);
        }
        dc.RestoreDC(saved);
    }
    int total = 0;
    int tallest = 0;
    for (const SIZE& s : sizes) {
        total += s.cx;
        tallest = std::max<int>(tallest, s.cy);
    }
    // A row of 300 in a bar of 500 starts at 100. A row of 600 would start at -50; it starts at 0
    // instead, so only its right end is cut off.
    int x = std::max(0, (client.right - total) / 2);
    const int top = std::max(0, (client.bottom - tallest) / 2);
    for (std::size_t i = 0; i < items.size(); ++i) {
        items[i].rect = RECT{x, top, x + sizes[i].cx, top + sizes[i].cy};
        x += sizes[i].cx;
    }
    // The tools still hold the old rectangles; the next EnsureTips replaces them.
    tipsStale = true;
    Invalidate(FALSE);
}

// The tip window is made outside the mouse handlers (a window made there loses the pointer's leave
// tracking); each item with a description is one tool, its id the item's index plus one.
void CToolIconBar::EnsureTips() {
    if (!finished || !m_hWnd)
        return;
    if (!tips.GetSafeHwnd()) {
        // After a failed creation tipsStale is untouched and the next message tries again.
        if (!tips.Create(this, TTS_ALWAYSTIP | TTS_NOPREFIX))
            return;
        tipsStale = true;
    }
    if (!tipsStale)
        return;
    tipsStale = false;
    // Items are never removed, so the ids 1 to size cover every tool added by an earlier pass.
    for (std::size_t i = 0; i < items.size(); ++i)
        tips.DelTool(this, i + 1);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Item& item = items[i];
        if (!item.command.empty() && !item.description.empty())
            tips.AddTool(this, item.description.c_str(), &item.rect, i + 1);
    }
}

void CToolIconBar::OnDestroy() {
    if (tips.GetSafeHwnd())
        tips.DestroyWindow();
    // The indices and the leave request belong to the window that is going; a window created later
    // must not start with them.
    hot = pressed = -1;
    tracking = false;
    CWnd::OnDestroy();
}

void CToolIconBar::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    Layout();
}

// Reports the background as done, because OnPaint fills the whole client area itself and a
// separate erase would flicker.
BOOL CToolIconBar::OnEraseBkgnd(CDC*) {
    return TRUE;
}

void CToolIconBar::OnPaint() {
    CPaintDC dc(this);
    RECT client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, GetSysColor(COLOR_WINDOW));
    const int saved = dc.SaveDC();
    SelectCaptionFont(dc, GetFont());
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(kCaption);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Item& item = items[i];
        if (item.command.empty())
            continue;
        const int index = static_cast<int>(i);
        const bool isHot = index == hot;
        // Dragging off the pressed item takes its pressed look away and returning brings it back,
        // as pressed stays set until the button is released or the capture is lost.
        const bool isPressed = isHot && index == pressed;
        const RECT& r = item.rect;
        {
            // The Graphics object must be gone before the caption is drawn with GDI on the same
            // DC, hence the inner block.
            Gdiplus::Graphics graphics(dc.GetSafeHdc());
            graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
            // While one item is pressed, no other gets a face: with pressed 2 and hot 3, neither
            // is filled.
            if (isHot && (pressed < 0 || isPressed))
                FillRounded(graphics, r, isPressed ? kPressedFace : kHotFace, kFrame);
            CImageBuffer& picture = const_cast<CImageBuffer&>(
                isHot && item.hotPicture.IsValid() ? item.hotPicture : item.picture);
            if (picture.IsValid()) {
                // At its own size, shrunk only when the picture area is smaller; down and right when pressed.
                const int limit = std::max(1, item.height - 4);
                // An item height of 30 gives a limit of 26. A 24 x 24 picture keeps its size and
                // is drawn 3 pixels below the item's top.
                const int w = std::min(picture.GetWidth(), limit);
                const int h = std::min(picture.GetHeight(), limit);
                const int shift = isPressed ? 1 : 0;
                const int px = (r.left + r.right - w) / 2 + shift;
                const int py = r.top + (item.height - h) / 2 + shift;
                picture.Draw(&graphics, px, py, w, h);
            }
        }
        if (!item.caption.empty()) {
            RECT text{r.left + 1, r.top + item.height, r.right - 1, r.bottom};
            if (isPressed)
                OffsetRect(&text, 1, 1);
            dc.DrawText(item.caption, &text,
                        DT_CENTER | DT_TOP | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
        }
    }
    dc.RestoreDC(saved);
}

void CToolIconBar::SetHot(int index) {
    // Moves within one item end here, so they cause no repaint.
    if (index == hot)
        return;
    hot = index;
    Invalidate(FALSE);
}

void CToolIconBar::EndPress() {
    // Cleared before the capture is released: ReleaseCapture calls OnCaptureChanged at once, which
    // would take a press still set for a lost one and clear hot as well.
    pressed = -1;
    if (GetCapture() == this)
        ReleaseCapture();
    Invalidate(FALSE);
}

BOOL CToolIconBar::PreTranslateMessage(MSG* msg) {
    EnsureTips();
    if (tips.GetSafeHwnd())
        tips.RelayEvent(msg);
    // Rapid clicks are separate clicks.
    if (msg->message == WM_LBUTTONDBLCLK && msg->hwnd == this)
        msg->message = WM_LBUTTONDOWN;
    return CWnd::PreTranslateMessage(msg);
}

void CToolIconBar::OnLButtonDown(UINT, CPoint point) {
    const int index = HitTest(point);
    if (index < 0)
        return;
    pressed = index;
    SetHot(index);
    // With the capture, a release outside the bar still arrives here and ends the press.
    SetCapture();
    Invalidate(FALSE);
}

void CToolIconBar::OnLButtonUp(UINT, CPoint point) {
    // The button went down somewhere else, or the press was cancelled by a lost capture.
    if (pressed < 0)
        return;
    const int index = HitTest(point);
    // Compared before EndPress, which resets pressed to -1.
    const bool click = index == pressed;
    EndPress();
    SetHot(index);
    if (click && listener) {
        // A copy: the listener may add items, which moves them.
        const std::string command = items[static_cast<std::size_t>(index)].command;
        // The press and the capture are already over here, so the listener may open a window of
        // its own.
        listener->OnEvent(this, command, "");
    }
}

void CToolIconBar::OnMouseMove(UINT, CPoint point) {
    SetHot(HitTest(point));
    if (!tracking) {
        // Windows reports one leave per request, so OnMouseLeave clears the flag and the next move
        // asks again. A failed request leaves it false and is repeated too.
        tracking = TrackMouseLeave(this);
    }
}

void CToolIconBar::OnMouseLeave() {
    tracking = false;
    if (tips.GetSafeHwnd())
        tips.Pop();
    // While pressed the capture keeps reporting moves.
    if (pressed < 0)
        SetHot(-1);
}

void CToolIconBar::OnCaptureChanged(CWnd* window) {
    CWnd::OnCaptureChanged(window);
    // Another window took the capture, so no release will come and the press is dropped without a
    // click.
    if (window != this && pressed >= 0) {
        pressed = -1;
        hot = -1;
        Invalidate(FALSE);
    }
}
