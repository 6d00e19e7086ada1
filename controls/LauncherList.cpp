// CLauncherList: the launcher's layout, the effect, painting, the pointer, the keys and the reports.
#include "controls/LauncherList.h"

#include <algorithm>
#include <cmath>

#include "platform/draw/DC.h"
#include "platform/draw/Gdi.h"
#include "platform/draw/Gdiplus.h"
#include "platform/draw/SystemLook.h"
#include "platform/window/Controls.h"
#include "platform/window/Input.h"
#include "platform/window/Messages.h"
#include "platform/window/Paint.h"

namespace {
// Arranges, paints and operates a set of launchable entries below an optional header picture.
// RecalcItems turns the client size into one rectangle per entry, and painting, hit testing and
// arrow keys all read those stored rectangles, so a change of entries, header or style has to run
// it again. Mouse and key handlers move two indices, hot and focus; LiftedItem chooses from them
// the entry to draw raised. Activating an enabled entry or the header link ends in Report, which
// passes the command to the listener.
constexpr int kMargin = 8;
constexpr int kHeaderTop = 8;
constexpr int kHeaderGap = 6;
constexpr int kPictureSize = 48;
constexpr int kTileWidth = 88;
constexpr int kTileHeight = 86;
constexpr int kTilePadding = 6;
constexpr int kDescriptionHeight = 40;
constexpr int kMinRowHeight = 24;
constexpr int kMaxRowHeight = 56;
constexpr int kCaptionColumn = 130;

constexpr COLORREF kBackground = RGB(255, 255, 255);
// Entries that cannot be launched in this build.
constexpr int kDisabledAlpha = 70;
constexpr COLORREF kHighlight = RGB(222, 234, 250);
constexpr COLORREF kHighlightFrame = RGB(140, 175, 225);
constexpr COLORREF kCaption = RGB(40, 44, 52);
constexpr COLORREF kDescription = RGB(90, 96, 108);

// `c` laid over the background at `alpha` (0..255).
COLORREF Over(COLORREF c, int alpha) {
    auto mix = [alpha](int fg, int bg) { return bg + ((fg - bg) * alpha + 127) / 255; };
    return RGB(mix(GetRValue(c), GetRValue(kBackground)), mix(GetGValue(c), GetGValue(kBackground)),
               mix(GetBValue(c), GetBValue(kBackground)));
}

void SelectTextFont(CDC& dc, CFont* font) {
    if (font)
        dc.SelectObject(font);
    else
        dc.SelectStockObject(DEFAULT_GUI_FONT);
}

// Scales the picture to fit a square of `size` and centres it there. A 64 x 32 picture in a 48
// square becomes 48 x 24 and is moved down by (48 - 24) / 2 = 12. The lower bound of 1 keeps a
// very long, thin picture from vanishing through integer division.
void DrawPicture(Gdiplus::Graphics& graphics, CImageBuffer& picture, int x, int y, int size, int alpha) {
    Gdiplus::Bitmap* bitmap = picture.GetBitmap();
    if (!bitmap || size <= 0 || alpha <= 0)
        return;
    // Kept in proportion inside the square.
    const int w = picture.GetWidth() >= picture.GetHeight()
                      ? size
                      : std::max(1, size * picture.GetWidth() / picture.GetHeight());
    const int h = picture.GetHeight() >= picture.GetWidth()
                      ? size
                      : std::max(1, size * picture.GetHeight() / picture.GetWidth());
    const Gdiplus::Rect target(x + (size - w) / 2, y + (size - h) / 2, w, h);
    if (alpha >= 255) {
        graphics.DrawImage(bitmap, target, 0, 0, picture.GetWidth(), picture.GetHeight(), Gdiplus::UnitPixel);
        return;
    }
    Gdiplus::ColorMatrix matrix;
    for (int i = 0; i < 5; ++i)
        matrix.m[i][i] = 1.0f;
    // This entry multiplies the alpha each pixel already has, so transparent parts of the picture
    // stay transparent. An alpha of 70 gives a factor of about 0.27.
    matrix.m[3][3] = static_cast<Gdiplus::REAL>(alpha) / 255.0f;
    Gdiplus::ImageAttributes attributes;
    attributes.SetColorMatrix(&matrix);
    graphics.DrawImage(bitmap, target, 0, 0, picture.GetWidth(), picture.GetHeight(), Gdiplus::UnitPixel,
                       &attributes);
}

void FillHighlight(Gdiplus::Graphics& graphics, const RECT& r, int strength) {
    if (strength <= 0)
        return;
    // Percent to alpha, rounded to nearest: 50 gives (12750 + 50) / 100 = 128, and 100 gives 255.
    const int alpha = (strength * 255 + 50) / 100;
    const float radius = 6.0f;
    // The half-pixel inset keeps the one-pixel outline inside `r`. For an 88 wide tile the path
    // runs from left + 0.5 to left + 87.5.
    const float l = static_cast<float>(r.left) + 0.5f;
    const float t = static_cast<float>(r.top) + 0.5f;
    const float w = static_cast<float>(r.right - r.left) - 1.0f;
    const float h = static_cast<float>(r.bottom - r.top) - 1.0f;
    Gdiplus::GraphicsPath path;
    // Four quarter circles, clockwise from the top left corner. The path joins each arc to the
    // next with a straight line, and CloseFigure adds the left edge.
    path.AddArc(l, t, 2 * radius, 2 * radius, 180, 90);
    path.AddArc(l + w - 2 * radius, t, 2 * radius, 2 * radius, 270, 90);
    path.AddArc(l + w - 2 * radius, t + h - 2 * radius, 2 * radius, 2 * radius, 0, 90);
    path.AddArc(l, t + h - 2 * radius, 2 * radius, 2 * radius, 90, 90);
    path.CloseFigure();
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    Gdiplus::SolidBrush brush(Gdiplus::Color(static_cast<BYTE>(alpha), GetRValue(kHighlight),
                                             GetGValue(kHighlight), GetBValue(kHighlight)));
    graphics.FillPath(&brush, &path);
    Gdiplus::Pen pen(Gdiplus::Color(static_cast<BYTE>(alpha), GetRValue(kHighlightFrame),
                                    GetGValue(kHighlightFrame), GetBValue(kHighlightFrame)),
                     1.0f);
    graphics.DrawPath(&pen, &path);
}

POINT CentreOf(const RECT& r) {
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}
}  // namespace

// The window class has to exist before a window of it can be created. Constructing further lists
// costs little, since a registered class is left as it is.
CLauncherList::CLauncherList() {
    RegisterWindowClass();
}

CLauncherList::~CLauncherList() {
    // Destroyed here rather than in a base destructor, because messages sent during destruction
    // can still reach this class's handlers and members.
    if (m_hWnd)
        DestroyWindow();
}

bool CLauncherList::RegisterWindowClass() {
    if (IsWindowClassRegistered(kClassName))
        return true;
    WindowClassInfo info;
    info.name = kClassName;
    info.cursor = LoadCursor(nullptr, IDC_ARROW);
    info.background = kBackground;
    info.hasBackground = true;
    return ::RegisterWindowClass(info);
}

void CLauncherList::SetLayoutStyle(int style) {
    // A value other than 1 means tiles, so the painting and layout code needs to tell only two
    // cases apart.
    layoutStyle = style == 1 ? 1 : 0;
    RecalcItems();
}

// Either picture may be null. Without a valid hot picture the drawing code uses the ordinary one
// for the lifted state too. Adding can reallocate the vector, so references taken earlier through
// GetItem do not survive this call.
void CLauncherList::AddItem(const std::string& command, const CImageBuffer* picture,
                            const CImageBuffer* hotPicture, const std::string& caption,
                            const std::string& description) {
    Item item;
    item.command = command;
    if (picture)
        item.picture = *picture;
    if (hotPicture)
        item.hotPicture = *hotPicture;
    item.caption = caption;
    item.description = description;
    items.push_back(std::move(item));
    RecalcItems();
}

void CLauncherList::SetHeader(const CImageBuffer& picture, const RECT& linkRect, const std::string& command) {
    header = picture;
    headerLink = linkRect;
    headerCommand = command;
    RecalcItems();
}

void CLauncherList::SetEffectStrength(int percent) {
    effectStrength = std::clamp(percent, 0, 100);
    if (m_hWnd)
        Invalidate(FALSE);
}

void CLauncherList::SetEffectValue(double value) {
    // NaN is caught first because its comparisons are all false: clamp would hand it back
    // unchanged and it would reach the rounding in GetRestingAlpha.
    effectValue = std::isnan(value) ? 0.0 : std::clamp(value, 0.0, 1.0);
    if (m_hWnd)
        Invalidate(FALSE);
}

void CLauncherList::SetEffectRange(int lowPercent, int highPercent) {
    // The ends may come in either order: (80, 30) is stored as 30 and 80. Low therefore never
    // exceeds high.
    effectLow = std::clamp(std::min(lowPercent, highPercent), 0, 100);
    effectHigh = std::clamp(std::max(lowPercent, highPercent), 0, 100);
    if (m_hWnd)
        Invalidate(FALSE);
}

// Commands need not be unique; the first entry that matches is changed and the rest are left
// alone.
bool CLauncherList::EnableItem(const std::string& command, bool enabled) {
    for (Item& item : items) {
        if (item.command == command) {
            item.enabled = enabled;
            if (m_hWnd)
                Invalidate(FALSE);
            return true;
        }
    }
    return false;
}

bool CLauncherList::IsItemEnabled(int index) const {
    return index >= 0 && index < static_cast<int>(items.size()) && items[static_cast<std::size_t>(index)].enabled;
}

// Interpolates between the two ends, then converts percent to 0..255. With a range of 40 to 80 and
// a value of 0.5 the result is 60 percent, or 153.
int CLauncherList::GetRestingAlpha() const {
    const double percent = effectLow + effectValue * (effectHigh - effectLow);
    return std::clamp(static_cast<int>(std::lround(percent * 255.0 / 100.0)), 0, 255);
}

// PtInRect leaves out the right and bottom edges, so a point on the border of two neighbouring
// entries belongs to just one of them.
int CLauncherList::HitTest(POINT point) const {
    for (std::size_t i = 0; i < items.size(); ++i)
        if (PtInRect(&items[i].rect, point))
            return static_cast<int>(i);
    return -1;
}

RECT CLauncherList::GetHeaderLinkRect() const {
    if (!header.IsValid() || IsRectEmpty(&headerLink))
        return RECT{};
    RECT link = headerLink;
    OffsetRect(&link, headerRect.left, headerRect.top);
    RECT clipped{};
    // A link area reaching past the picture is cut at the header's edge; one wholly outside
    // becomes empty and cannot be hit.
    IntersectRect(&clipped, &link, &headerRect);
    return clipped;
}

void CLauncherList::RecalcItems() {
    // Without a window there is no client size to work from. Setters may still be called early,
    // since OnSize repeats the layout.
    if (!m_hWnd)
        return;
    RECT client;
    GetClientRect(&client);
    const int width = client.right;
    const int height = client.bottom;
    int top = kMargin;
    headerRect = RECT{};
    if (header.IsValid()) {
        // Negative when the picture is wider than the window, which crops it equally on both
        // sides.
        const int x = (width - header.GetWidth()) / 2;
        headerRect = RECT{x, kHeaderTop, x + header.GetWidth(), kHeaderTop + header.GetHeight()};
        top = headerRect.bottom + kHeaderGap;
    }
    const int count = static_cast<int>(items.size());
    if (layoutStyle == 1) {
        descriptionRect = RECT{};
        const int available = std::max(0, height - kMargin - top);
        // The count is tested first to avoid dividing by zero. With 300 pixels available, 4
        // entries give 75, limited to 56; 20 entries give 15, raised to 24, and the rows then
        // extend below the available space.
        const int row = count ? std::clamp(available / count, kMinRowHeight, kMaxRowHeight) : kMinRowHeight;
        for (int i = 0; i < count; ++i)
            items[static_cast<std::size_t>(i)].rect =
                RECT{kMargin, top + i * row, std::max(kMargin, width - kMargin), top + (i + 1) * row};
    } else {
        descriptionRect = RECT{kMargin, height - kMargin / 2 - kDescriptionHeight,
                               std::max(kMargin, width - kMargin), height - kMargin / 2};
        // At least one column, however narrow the window. A width of 400 gives (400 - 16) / 88 = 4
        // columns, so 10 entries need 3 rows.
        const int columns = std::max(1, (width - 2 * kMargin) / kTileWidth);
        const int rows = count ? (count + columns - 1) / columns : 0;
        const int area = descriptionRect.top - kHeaderGap - top;
        // Centred in the space between the header and the description when the rows fit, else from the top.
        int y = top + std::max(0, (area - rows * kTileHeight) / 2);
        for (int row = 0; row < rows; ++row) {
            const int first = row * columns;
            const int inRow = std::min(columns, count - first);
            // Each row is centred by its own number of tiles. At a width of 400 a full row of 4
            // starts at 24 and a last row of 2 at 112, which is why NextItem cannot go by column
            // numbers.
            int x = (width - inRow * kTileWidth) / 2;
            for (int k = 0; k < inRow; ++k) {
                items[static_cast<std::size_t>(first + k)].rect = RECT{x, y, x + kTileWidth, y + kTileHeight};
                x += kTileWidth;
            }
            y += kTileHeight;
        }
    }
    Invalidate(FALSE);
}

int CLauncherList::LiftedItem() const {
    if (hot >= 0)
        return hot;
    return hasFocus ? focus : -1;
}

void CLauncherList::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    RecalcItems();
}

// Claims the background as erased. OnPaint fills the whole client area itself, so erasing here
// would only add flicker.
BOOL CLauncherList::OnEraseBkgnd(CDC*) {
    return TRUE;
}

void CLauncherList::DrawTile(CDC& dc, int index, bool lifted) {
    Item& item = items[static_cast<std::size_t>(index)];
    const RECT& r = item.rect;
    lifted = lifted && item.enabled;
    // The disabled state is tested first and ignores the effect settings; a lifted entry is fully
    // opaque, and the others share the resting opacity.
    const int alpha = !item.enabled ? kDisabledAlpha : lifted ? 255 : GetRestingAlpha();
    {
        // The inner block ends the Graphics object before the text calls below draw on the same
        // device context.
        Gdiplus::Graphics graphics(dc.GetSafeHdc());
        if (lifted)
            FillHighlight(graphics, r, effectStrength);
        CImageBuffer& picture = lifted && item.hotPicture.IsValid() ? item.hotPicture : item.picture;
        DrawPicture(graphics, picture, (r.left + r.right - kPictureSize) / 2, r.top + kTilePadding,
                    kPictureSize, alpha);
    }
    RECT text{r.left + 3, r.top + kTilePadding + kPictureSize + 3, r.right - 3, r.bottom - 2};
    // Text is drawn in a solid colour, so fading is imitated by mixing that colour into the
    // background with the picture's alpha.
    dc.SetTextColor(Over(kCaption, alpha));
    dc.DrawText(item.caption, &text, DT_CENTER | DT_TOP | DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX);
}

void CLauncherList::DrawRow(CDC& dc, int index, bool lifted) {
    Item& item = items[static_cast<std::size_t>(index)];
    const RECT& r = item.rect;
    lifted = lifted && item.enabled;
    const int alpha = !item.enabled ? kDisabledAlpha : lifted ? 255 : GetRestingAlpha();
    // Leaves 3 pixels above and below the picture: the lowest row of 24 gets a picture of 18,
    // while a row of 56 would allow 50 and is held to 48.
    const int size = std::min(kPictureSize, static_cast<int>(r.bottom - r.top) - 6);
    {
        Gdiplus::Graphics graphics(dc.GetSafeHdc());
        if (lifted)
            FillHighlight(graphics, r, effectStrength);
        CImageBuffer& picture = lifted && item.hotPicture.IsValid() ? item.hotPicture : item.picture;
        DrawPicture(graphics, picture, r.left + 4, r.top + (r.bottom - r.top - size) / 2, size, alpha);
    }
    const int textLeft = r.left + 4 + size + 8;
    RECT caption{textLeft, r.top, std::min<LONG>(r.right, textLeft + kCaptionColumn), r.bottom};
    dc.SetTextColor(Over(kCaption, alpha));
    dc.DrawText(item.caption, &caption, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    RECT description{caption.right + 6, r.top + 2, r.right - 4, r.bottom - 2};
    // In a narrow list the caption can use up the row; the description is then left out.
    if (description.right > description.left) {
        dc.SetTextColor(Over(kDescription, alpha));
        dc.DrawText(item.description, &description, DT_LEFT | DT_VCENTER | DT_WORDBREAK | DT_NOPREFIX);
    }
}

void CLauncherList::OnPaint() {
    CPaintDC dc(this);
    RECT client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, kBackground);
    if (header.IsValid()) {
        Gdiplus::Graphics graphics(dc.GetSafeHdc());
        header.DrawAt(&graphics, headerRect.left, headerRect.top);
    }
    // The saved state is restored at the end so that the text font is no longer selected when the
    // paint context goes away.
    const int saved = dc.SaveDC();
    SelectTextFont(dc, GetFont());
    dc.SetBkMode(TRANSPARENT);
    const int lifted = LiftedItem();
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        if (layoutStyle == 1)
            DrawRow(dc, i, i == lifted);
        else
            DrawTile(dc, i, i == lifted);
    }
    // Drawn after the entries so that no highlight covers it. It can mark a different entry from
    // the lifted one while the pointer is elsewhere.
    if (hasFocus && focus >= 0 && focus < static_cast<int>(items.size())) {
        RECT r = items[static_cast<std::size_t>(focus)].rect;
        InflateRect(&r, -2, -2);
        dc.DrawFocusRect(&r);
    }
    // In the row style each entry carries its own description, so only tiles use this shared area.
    // A disabled entry under the pointer still shows its text here, although it is not drawn
    // lifted.
    if (layoutStyle == 0 && lifted >= 0) {
        dc.SetTextColor(kDescription);
        RECT text = descriptionRect;
        dc.DrawText(items[static_cast<std::size_t>(lifted)].description, &text,
                    DT_CENTER | DT_TOP | DT_WORDBREAK | DT_END_ELLIPSIS | DT_NOPREFIX);
    }
    dc.RestoreDC(saved);
}

void CLauncherList::Report(const std::string& command) {
    // The command arrives as a copy: the listener may add entries, which moves them.
    if (listener && !command.empty())
        listener->OnEvent(this, command, "");
}

void CLauncherList::SetHot(int index) {
    if (index == hot)
        return;
    hot = index;
    Invalidate(FALSE);
}

void CLauncherList::SetFocusItem(int index) {
    if (index == focus)
        return;
    focus = index;
    Invalidate(FALSE);
}

void CLauncherList::OnLButtonDown(UINT, CPoint point) {
    // Taking the focus may make OnSetFocus choose entry 0; the hit entry is set afterwards and so
    // wins.
    SetFocus();
    const int index = HitTest(point);
    if (index >= 0) {
        SetFocusItem(index);
        if (IsItemEnabled(index))
            Report(std::string(items[static_cast<std::size_t>(index)].command));
        return;
    }
    const RECT link = GetHeaderLinkRect();
    if (PtInRect(&link, point))
        Report(std::string(headerCommand));
}

void CLauncherList::OnMouseMove(UINT, CPoint point) {
    SetHot(HitTest(point));
    // One request yields one leave message. The flag avoids asking on every move, and after a
    // failed request the next move tries again.
    if (!tracking) {
        tracking = TrackMouseLeave(this);
    }
}

void CLauncherList::OnMouseLeave() {
    tracking = false;
    // With no hot entry, LiftedItem falls back to the focused one.
    SetHot(-1);
}

BOOL CLauncherList::OnSetCursor(CWnd* window, UINT hitTest, UINT message) {
    POINT point{};
    // This message carries no position, so the pointer is looked up and converted to client
    // coordinates. Returning TRUE stops default handling from putting the class's arrow back.
    GetCursorPos(&point);
    ScreenToClient(&point);
    const RECT link = GetHeaderLinkRect();
    if (HitTest(point) >= 0 || PtInRect(&link, point)) {
        ::SetCursor(LoadCursor(nullptr, IDC_HAND));
        return TRUE;
    }
    return CWnd::OnSetCursor(window, hitTest, message);
}

UINT CLauncherList::OnGetDlgCode() {
    return DLGC_WANTARROWS;
}

void CLauncherList::OnSetFocus(CWnd* oldWindow) {
    CWnd::OnSetFocus(oldWindow);
    hasFocus = true;
    // The index survives losing the focus, so entry 0 is chosen only the first time and later
    // visits resume where the user was.
    if (focus < 0 && !items.empty())
        focus = 0;
    Invalidate(FALSE);
}

void CLauncherList::OnKillFocus(CWnd* newWindow) {
    CWnd::OnKillFocus(newWindow);
    hasFocus = false;
    Invalidate(FALSE);
}

// The entry an arrow key moves to: left and right step through the order, up and down go to the nearest
// entry of the row above or below (rows may be centred, so columns need not line up).
int CLauncherList::NextItem(int from, UINT key) const {
    const int count = static_cast<int>(items.size());
    if (count == 0)
        return -1;
    // Without a valid starting entry, any key leads to the first one.
    if (from < 0 || from >= count)
        return 0;
    if (key == VK_HOME)
        return 0;
    if (key == VK_END)
        return count - 1;
    if (key == VK_LEFT)
        return std::max(0, from - 1);
    if (key == VK_RIGHT)
        return std::min(count - 1, from + 1);
    const POINT origin = CentreOf(items[static_cast<std::size_t>(from)].rect);
    const bool down = key == VK_DOWN;
    int best = from;
    long bestRow = 0;
    long bestDx = 0;
    for (int i = 0; i < count; ++i) {
        const POINT c = CentreOf(items[static_cast<std::size_t>(i)].rect);
        // The sign is turned so that a positive distance lies in the direction of travel; the
        // entry's own row and those behind it drop out.
        const long dy = down ? c.y - origin.y : origin.y - c.y;
        if (dy <= 0)
            continue;
        const long dx = std::labs(c.x - origin.x);
        // The nearest row wins, then the smallest sideways distance. Going up from a centre at x =
        // 200 to centres at 156 and 244, both are 44 away and the earlier entry is kept. If
        // nothing lies that way, `from` is returned.
        if (best == from || dy < bestRow || (dy == bestRow && dx < bestDx)) {
            best = i;
            bestRow = dy;
            bestDx = dx;
        }
    }
    return best;
}

bool CLauncherList::HandleKey(UINT key) {
    switch (key) {
        case VK_LEFT:
        case VK_RIGHT:
        case VK_UP:
        case VK_DOWN:
        case VK_HOME:
        case VK_END:
            SetFocusItem(NextItem(focus, key));
            return true;
        case VK_RETURN:
        case VK_SPACE:
            // Also rejects a focus of -1. The key counts as handled even when nothing is reported,
            // so it goes no further.
            if (IsItemEnabled(focus))
                Report(std::string(items[static_cast<std::size_t>(focus)].command));
            return true;
        default:
            return false;
    }
}

// The list's keys are taken here, before the page (which swallows Enter) and the dialog manager see them.
BOOL CLauncherList::PreTranslateMessage(MSG* msg) {
    if (msg->message == WM_KEYDOWN && msg->hwnd == this && HandleKey(static_cast<UINT>(msg->wParam)))
        return TRUE;
    return CWnd::PreTranslateMessage(msg);
}

// Keys taken in PreTranslateMessage are not dispatched, so this mainly serves key messages sent
// straight to the window.
void CLauncherList::OnKeyDown(UINT key, UINT repeat, UINT flags) {
    if (!HandleKey(key))
        CWnd::OnKeyDown(key, repeat, flags);
}
