// CTabBarCtrl: layout, painting, clicks, keys and file drops of the page tabs.
#include "controls/TabBarCtrl.h"

#include <algorithm>

#include "common/Text.h"
#include "platform/draw/DC.h"
#include "platform/draw/Gdi.h"
#include "platform/draw/Gdiplus.h"
#include "platform/draw/SystemLook.h"
#include "platform/window/Controls.h"
#include "platform/window/Input.h"
#include "platform/window/Paint.h"

namespace {
// Lays out a row of tabs, paints it and turns mouse, keyboard and file-drop input into listener
// events. RecalcItems stores a rectangle in each item, and painting, hit testing and drops all
// rely on these rectangles, so it must run after a change to the items, the width or the tool
// button. The hot index drives the highlight: -1 is nothing and -2 is the tool button. A click or
// an arrow key selects and reports through ClickItem, while SelectByName changes the selection
// silently.
constexpr int kPictureSize = 16;
constexpr int kPadding = 6;
constexpr int kGap = 2;
// Equals the padding, the picture and the padding again: 6 + 16 + 6 = 28. A tab of this width has
// no room for a caption.
constexpr int kMinItemWidth = 28;

constexpr COLORREF kSelectedFace = RGB(255, 255, 255);
constexpr COLORREF kHotFace = RGB(229, 238, 250);
constexpr COLORREF kBorder = RGB(150, 160, 175);
constexpr COLORREF kAccent = RGB(38, 110, 200);

// The file-list argument: paths joined by '|'.
std::string JoinPaths(const std::vector<std::string>& paths) {
    std::string out;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (i)
            out += '|';
        out += paths[i];
    }
    return out;
}

void DrawPicture(CDC* dc, const CImageBuffer& picture, int x, int y) {
    if (!picture.IsValid())
        return;
    Gdiplus::Graphics graphics(dc->GetSafeHdc());
    // Draw is not a const member, hence the cast; the items reach the painting code as const.
    const_cast<CImageBuffer&>(picture).Draw(&graphics, x, y, kPictureSize, kPictureSize);
}
}  // namespace

CTabBarCtrl::CTabBarCtrl() {
    RegisterWindowClass();
}

CTabBarCtrl::~CTabBarCtrl() {
    if (m_hWnd)
        DestroyWindow();
}

bool CTabBarCtrl::RegisterWindowClass() {
    if (IsWindowClassRegistered(kClassName))
        return true;
    WindowClassInfo info;
    info.name = kClassName;
    info.cursor = LoadCursor(nullptr, IDC_ARROW);
    info.background = GetSysColor(COLOR_BTNFACE);
    info.hasBackground = true;
    return ::RegisterWindowClass(info);
}

void CTabBarCtrl::EnableToolButton() {
    toolButton = true;
    RecalcItems();
}

void CTabBarCtrl::EnableFileDrop() {
    // Has an effect only once the window exists, so it must be called after creation.
    if (m_hWnd)
        DragAcceptFiles(TRUE);
}

void CTabBarCtrl::AddItem(const std::string& name, const CImageBuffer* picture, const CImageBuffer* hotPicture,
                          const std::string& caption, const std::string& extraText) {
    Item item;
    item.name = name;
    if (picture)
        item.picture = *picture;
    if (hotPicture)
        item.hotPicture = *hotPicture;
    item.caption = caption;
    item.extraText = extraText;
    items.push_back(std::move(item));
    // Before the window exists this does nothing; the items are kept and get their rectangles at
    // the first OnSize.
    RecalcItems();
}

bool CTabBarCtrl::SelectByName(const std::string& name) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].name == name) {
            // The tab that is already selected counts as found but is not painted again.
            if (selected != static_cast<int>(i)) {
                selected = static_cast<int>(i);
                if (m_hWnd)
                    Invalidate(FALSE);
            }
            return true;
        }
    }
    return false;
}

std::string CTabBarCtrl::GetSelectedName() const {
    // Covers the start, when nothing is selected and the index is -1.
    if (selected < 0 || selected >= static_cast<int>(items.size()))
        return "";
    return items[static_cast<std::size_t>(selected)].name;
}

int CTabBarCtrl::HitTest(POINT point) const {
    // The gaps between the tabs belong to none of them, so a point there gives -1.
    for (std::size_t i = 0; i < items.size(); ++i)
        if (PtInRect(&items[i].rect, point))
            return static_cast<int>(i);
    return -1;
}

RECT CTabBarCtrl::GetToolButtonRect() const {
    if (!toolButton || !m_hWnd)
        return RECT{};
    RECT client;
    GetClientRect(&client);
    // A client 300 wide gives a button from 274 to 300. In a client narrower than the button, the
    // left edge stops at the client's own.
    return RECT{std::max<LONG>(client.left, client.right - kToolButtonWidth), 0, client.right, client.bottom};
}

void CTabBarCtrl::RecalcItems() {
    if (!m_hWnd)
        return;
    RECT client;
    GetClientRect(&client);
    // The button's width and one gap are kept free at the right: a client 300 wide leaves 272 for
    // the tabs.
    int available = client.right - (toolButton ? kToolButtonWidth + kGap : 0);
    std::vector<int> widths;
    int total = 0;
    {
        // The text is measured in the font that OnPaint selects, so the widths match what is
        // drawn. The inner block gives the DC back before the layout goes on.
        CClientDC dc(this);
        CFont* old = dc.SelectObject(GetFont());
        for (const Item& item : items) {
            const int text = item.caption.empty() ? 0 : dc.GetTextExtent(item.caption).cx + kPadding;
            // A caption 50 wide gives 6 + 16 + 56 + 6 = 84; a tab without a caption gets the
            // minimum of 28.
            const int width = std::max(kMinItemWidth, kPadding + kPictureSize + text + kPadding);
            widths.push_back(width);
            total += width + kGap;
        }
        dc.SelectObject(old);
    }
    if (total > available && !widths.empty()) {
        // Shrink every tab by the same share, down to the picture alone.
        const int excess = total - available;
        // Rounded up so that the shares cover the whole excess. Three tabs of 84 with their gaps
        // take 258; with 200 available the excess is 58, each tab gives up 20 and the row takes
        // 198. The minimum width comes first, so tabs that reach it give up less than their share.
        const int each = (excess + static_cast<int>(widths.size()) - 1) / static_cast<int>(widths.size());
        for (int& w : widths)
            w = std::max(kMinItemWidth, w - each);
    }
    int x = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        items[i].rect = RECT{x, 0, x + widths[i], client.bottom};
        x += widths[i] + kGap;
    }
    Invalidate(FALSE);
}

void CTabBarCtrl::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    RecalcItems();
}

BOOL CTabBarCtrl::OnEraseBkgnd(CDC*) {
    // OnPaint fills the whole client area itself, so erasing first would only add flicker.
    return TRUE;
}

void CTabBarCtrl::OnPaint() {
    CPaintDC dc(this);
    RECT client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, GetSysColor(COLOR_BTNFACE));
    CFont* old = dc.SelectObject(GetFont());
    dc.SetBkMode(TRANSPARENT);
    CPen border(PS_SOLID, 1, kBorder);
    CPen* oldPen = dc.SelectObject(&border);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Item& item = items[i];
        RECT r = item.rect;
        const bool isSelected = static_cast<int>(i) == selected;
        const bool isHot = static_cast<int>(i) == hot;
        if (isSelected || isHot) {
            // The selected face wins over the hot one, but the picture below still changes to its
            // hot version on a selected tab under the pointer.
            dc.FillSolidRect(&r, isSelected ? kSelectedFace : kHotFace);
            dc.MoveTo(r.left, r.bottom - 1);
            dc.LineTo(r.left, r.top);
            dc.LineTo(r.right - 1, r.top);
            // LineTo leaves out its end point, so going to r.bottom still paints the last row of
            // the tab.
            dc.LineTo(r.right - 1, r.bottom);
        }
        if (isSelected) {
            RECT accent{r.left + 1, r.top + 1, r.right - 1, r.top + 3};
            dc.FillSolidRect(&accent, kAccent);
        }
        const CImageBuffer& picture = isHot && item.hotPicture.IsValid() ? item.hotPicture : item.picture;
        const int pictureY = (r.bottom - r.top - kPictureSize) / 2 + r.top;
        DrawPicture(&dc, picture, r.left + kPadding, pictureY);
        RECT text{r.left + kPadding + kPictureSize + kPadding, r.top, r.right - kPadding / 2, r.bottom};
        // In a tab 28 wide the text would start at 28 and end at 25, so nothing is drawn; one 64
        // wide leaves 33 for the caption, which then ends in an ellipsis if it is longer.
        if (text.right > text.left && !item.caption.empty()) {
            dc.SetTextColor(GetSysColor(COLOR_BTNTEXT));
            dc.DrawText(item.caption, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
        }
    }
    dc.MoveTo(0, client.bottom - 1);
    dc.LineTo(client.right, client.bottom - 1);
    if (toolButton) {
        // Painted after the tabs and the bottom line, so it covers both within its rectangle.
        RECT b = GetToolButtonRect();
        dc.FillSolidRect(&b, hot == -2 ? kHotFace : GetSysColor(COLOR_BTNFACE));
        // Three bars: the tool menu.
        const int cx = (b.left + b.right) / 2;
        const int cy = (b.top + b.bottom) / 2;
        for (int k = -1; k <= 1; ++k) {
            // Each bar is 12 wide and 2 high, with tops at cy - 5, cy - 1 and cy + 3.
            RECT bar{cx - 6, cy + k * 4 - 1, cx + 6, cy + k * 4 + 1};
            dc.FillSolidRect(&bar, GetSysColor(COLOR_BTNTEXT));
        }
    }
    dc.SelectObject(oldPen);
    dc.SelectObject(old);
}

void CTabBarCtrl::Report(const std::string& event, const std::string& argument) {
    if (listener)
        listener->OnEvent(this, event, argument);
}

void CTabBarCtrl::ClickItem(int index) {
    // Takes the -1 of HitTest, so a click beside the tabs does nothing.
    if (index < 0 || index >= static_cast<int>(items.size()))
        return;
    // Set before the report, so a listener that asks for the selected name gets the new one. A
    // click on the selected tab reports again.
    selected = index;
    Invalidate(FALSE);
    Report(items[static_cast<std::size_t>(index)].name, "");
}

void CTabBarCtrl::OnLButtonDown(UINT, CPoint point) {
    // The focus is taken just when the bar was created as a tab stop; otherwise it stays where it
    // was.
    if (GetStyle() & WS_TABSTOP)
        SetFocus();
    RECT button = GetToolButtonRect();
    if (toolButton && PtInRect(&button, point)) {
        Report(kToolMenuEvent, "");
        return;
    }
    ClickItem(HitTest(point));
}

void CTabBarCtrl::OnMouseMove(UINT, CPoint point) {
    RECT button = GetToolButtonRect();
    int now = HitTest(point);
    if (now < 0 && toolButton && PtInRect(&button, point))
        now = -2;
    if (now != hot) {
        hot = now;
        Invalidate(FALSE);
    }
    if (!tracking) {
        // One request yields one leave message, so OnMouseLeave clears the flag and the next move
        // asks again. A failed request leaves it false and is retried at the next move.
        tracking = TrackMouseLeave(this);
    }
}

void CTabBarCtrl::OnMouseLeave() {
    tracking = false;
    if (hot != -1) {
        hot = -1;
        Invalidate(FALSE);
    }
}

UINT CTabBarCtrl::OnGetDlgCode() {
    // Inside a dialog the arrow keys would otherwise move the focus and not reach OnKeyDown.
    return DLGC_WANTARROWS;
}

void CTabBarCtrl::OnKeyDown(UINT key, UINT repeat, UINT flags) {
    const int count = static_cast<int>(items.size());
    if (count > 0 && (key == VK_LEFT || key == VK_RIGHT)) {
        // The arrows step over tabs whose click only reports (the help tab stays reachable by the mouse).
        int next = selected < 0 ? 0 : selected + (key == VK_RIGHT ? 1 : -1);
        if (next >= 0 && next < count)
            ClickItem(next);
        return;
    }
    CWnd::OnKeyDown(key, repeat, flags);
}

void CTabBarCtrl::OnDropFiles(HDROP drop) {
    POINT point{};
    DragQueryPoint(drop, &point);
    const int index = HitTest(point);
    const std::vector<std::string> paths = DragQueryFiles(drop);
    // Frees the drop data, so the point and the paths must have been read before. It also runs for
    // drops that are then ignored.
    DragFinish(drop);
    // The selection stays as it is; the listener alone decides what a drop does.
    if (index >= 0 && !paths.empty())
        Report(items[static_cast<std::size_t>(index)].name, JoinPaths(paths));
}
