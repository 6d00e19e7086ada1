// CFullScreenView: browsing, placement, keys and mouse, decode-ahead and painting.
#include "controls/FullScreenView.h"

#include "common/Paths.h"
#include "common/Text.h"
#include "common/TranslationTable.h"
#include "platform/draw/DC.h"
#include "platform/draw/Gdi.h"
#include "platform/draw/Gdiplus.h"
#include "platform/window/Controls.h"
#include "platform/window/Input.h"
#include "platform/window/MessageMap.h"
#include "platform/window/Monitors.h"
#include "platform/window/Paint.h"

#include <algorithm>
#include <cmath>

namespace {

// Shows one picture, or browses a list of files, in a child window with zoom, panning, a slide
// show and an information line. SetImage or SetFiles chooses what to show, and Start gives the
// loader its target window before asking for the current file. From there GoTo leads to
// RequestPictures, the loader posts this message when a decode is done, OnDecoded passes the
// result to Install, and OnPaint draws what is in `shown`. The cache holds decoded neighbours so
// that a step can show its picture at once. Zoom and pan apply to the picture on screen and are
// trimmed by ClampPan after changes.
const UINT decodedMessage = RegisterWindowMessage("OrvenlyFullScreenDecoded");

// The background colours 'B' steps through.
constexpr COLORREF kBackColors[] = {RGB(0, 0, 0), RGB(32, 32, 32), RGB(128, 128, 128), RGB(255, 255, 255)};

std::string Text(const char* key) {
    return CTranslationTable::GetInstance(true)->GetText(key);
}

// The high bit of the key state means held down and makes the value negative; the low bit is just
// the toggle state and must not count.
bool KeyHeld(UINT vk) {
    return GetKeyState(vk) < 0;
}

}  // namespace

CFullScreenView::CFullScreenView() {
    RegisterWindowClass();
}

// The window is destroyed here, while this class is still whole, so that OnDestroy still reaches
// it. The loader stops first, so no decode runs on towards a window that is going away.
CFullScreenView::~CFullScreenView() {
    loader.Stop();
    if (m_hWnd)
        DestroyWindow();
}

// The class is registered once for the process; a second view finds it there and reports success.
bool CFullScreenView::RegisterWindowClass() {
    if (IsWindowClassRegistered(kClassName))
        return true;
    WindowClassInfo info;
    info.name = kClassName;
    info.cursor = LoadCursor(nullptr, IDC_ARROW);
    return ::RegisterWindowClass(info);
}

BOOL CFullScreenView::Create(CWnd* parent, const RECT& rect, UINT id) {
    return CWnd::Create(kClassName, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, rect, parent, id);
}

// The map is built at the first call and shared by all views. The message number comes from the
// system at run time, so it is entered as a registered message, and the base map is passed in as
// the parent.
const MessageMap* CFullScreenView::GetMessageMap() const {
    static const MessageMap map(CWnd::GetMessageMap(),
                                {
                                    on::Registered(decodedMessage, &CFullScreenView::OnDecoded),
                                });
    return &map;
}

// ---- What to show -------------------------------------------------------------------------------------

void CFullScreenView::SetImage(const CImageBuffer& image) {
    // The timer and the loader stop before the list is emptied, so neither a slide step nor a late
    // result of the old list can touch the new picture.
    StopSlideShow();
    loader.Stop();
    files.clear();
    cache.clear();
    current = -1;
    shown.reset();
    if (image.IsValid()) {
        auto picture = std::make_shared<Picture>();
        picture->image = image;
        picture->sourceWidth = image.GetWidth();
        picture->sourceHeight = image.GetHeight();
        shown = std::move(picture);
    }
    // This also asks for pictures once started, but with an empty list RequestPictures returns at
    // once.
    ResetZoom();
}

// The start position is clamped: 9 in a list of 5 files becomes 4, and an empty list gives -1.
// Before Start the position is just remembered, and Start then goes to it.
void CFullScreenView::SetFiles(const std::vector<std::string>& list, int startPosition) {
    StopSlideShow();
    loader.Stop();
    files = list;
    cache.clear();
    shown.reset();
    current = files.empty() ? -1 : std::clamp(startPosition, 0, GetFileCount() - 1);
    if (started)
        GoTo(current);
}

void CFullScreenView::Start() {
    started = true;
    // The target must be set before GoTo, which may start a decode at once; its completion message
    // needs a window to go to.
    loader.SetTarget(this, decodedMessage);
    if (!files.empty())
        GoTo(current);
    if (m_hWnd) {
        SetFocus();
        Invalidate();
    }
}

std::string CFullScreenView::GetCurrentFile() const {
    return current >= 0 && current < GetFileCount() ? files[current] : std::string();
}

// ---- Options --------------------------------------------------------------------------------------------

void CFullScreenView::SetBackColor(COLORREF colour) {
    // Just the three colour bytes are kept, so that the 'B' key can find the colour in its table
    // by plain comparison.
    backColor = colour & 0xFFFFFF;
    if (m_hWnd)
        Invalidate();
}

void CFullScreenView::SetSlideDelay(int milliseconds) {
    // The limits are applied here, so the '[' and ']' keys can add or subtract a step without
    // checking. A running show starts its wait again with the new delay.
    slideDelay = std::clamp(milliseconds, kMinSlideDelay, kMaxSlideDelay);
    if (slideShow)
        RestartSlideTimer();
}

void CFullScreenView::SetInfoLevel(int level) {
    // A level out of range turns the information off; it is not clamped to the nearest level.
    infoLevel = level >= 0 && level < kInfoLevels ? level : 0;
    if (m_hWnd)
        Invalidate();
}

void CFullScreenView::SetSmooth(bool on) {
    smooth = on;
    if (m_hWnd)
        Invalidate();
}

void CFullScreenView::SetFontName(const std::string& face) {
    fontName = face;
    if (m_hWnd)
        Invalidate();
}

void CFullScreenView::SetFitMode(int mode) {
    // An unknown mode falls back to ShrinkToFit. A new mode drops zoom and pan, and ResetZoom asks
    // for a more detailed decode if the new placement needs one.
    fitMode = mode >= 0 && mode < FitModeCount ? mode : ShrinkToFit;
    ResetZoom();
}

// ---- Browsing -------------------------------------------------------------------------------------------

bool CFullScreenView::GoTo(int index) {
    if (files.empty() || index < 0 || index >= GetFileCount())
        return false;
    const bool moved = index != current;
    current = index;
    // Going to the file already on screen keeps its zoom and pan; a new position or a picture of
    // another file starts afresh.
    if (moved || !shown || shown->path != files[current]) {
        zoom = 1.0;
        pan = POINT{0, 0};
    }
    // Without a cached picture the previous one stays on screen until Install replaces it;
    // IsCurrentShown tells the two states apart.
    if (auto cached = FindCached(files[current]))
        shown = std::move(cached);
    if (started)
        RequestPictures();
    if (m_hWnd)
        Invalidate();
    return true;
}

void CFullScreenView::Step(int delta, bool fromSlideShow) {
    const int count = GetFileCount();
    if (count == 0)
        return;
    int target = current + delta;
    if (target < 0 || target >= count) {
        // At the end of a list that does not loop, a slide show stops, while a key or wheel step
        // just does nothing.
        if (!loop || count < 2) {
            if (fromSlideShow)
                StopSlideShow();
            return;
        }
        // The remainder of a negative number is negative in C++, hence the added count: in a list
        // of 5, -1 becomes 4 and 5 becomes 0.
        target = ((target % count) + count) % count;
    }
    GoTo(target);
    // After a step by hand the timer starts again, so the new picture gets its full delay.
    if (slideShow && !fromSlideShow)
        RestartSlideTimer();
}

// Compares positions rather than trusting the step, so it gives false at the end of a list that
// does not loop, and for a list of one file.
bool CFullScreenView::Next() {
    const int before = current;
    Step(1, false);
    return current != before;
}

bool CFullScreenView::Previous() {
    const int before = current;
    Step(-1, false);
    return current != before;
}

void CFullScreenView::StartSlideShow() {
    if (GetFileCount() < 2)
        return;
    slideShow = true;
    RestartSlideTimer();
    if (m_hWnd)
        Invalidate();
}

void CFullScreenView::StopSlideShow() {
    if (slideShow && m_hWnd)
        KillTimer(kSlideTimer);
    slideShow = false;
}

void CFullScreenView::RestartSlideTimer() {
    if (!m_hWnd)
        return;
    KillTimer(kSlideTimer);
    SetTimer(kSlideTimer, static_cast<UINT>(slideDelay));
}

void CFullScreenView::OnTimer(UINT_PTR id) {
    if (id != kSlideTimer) {
        CWnd::OnTimer(id);
        return;
    }
    // KillTimer does not remove a timer message already in the queue, so one may arrive after the
    // show has stopped and must be ignored.
    if (slideShow)
        Step(1, true);
}

// ---- Zoom and placement ---------------------------------------------------------------------------------

void CFullScreenView::ZoomIn() {
    zoom = std::min(zoom * kZoomStep, kMaxZoom);
    ClampPan();
    // A larger rectangle may need more pixels than the cached decode has; RequestPictures compares
    // the two and asks for a better one.
    RequestPictures();
    if (m_hWnd)
        Invalidate();
}

// Nothing is requested here, since a smaller rectangle never needs more pixels than the larger one
// did. The pan is trimmed because the picture may now fit the view.
void CFullScreenView::ZoomOut() {
    zoom = std::max(zoom / kZoomStep, kMinZoom);
    ClampPan();
    if (m_hWnd)
        Invalidate();
}

void CFullScreenView::ResetZoom() {
    zoom = 1.0;
    pan = POINT{0, 0};
    if (started)
        RequestPictures();
    if (m_hWnd)
        Invalidate();
}

// Works out the scale from the mode, multiplies it by the zoom, then places the result. For 4000 x
// 3000 in a view of 1920 x 1080 the ratios are 0.48 and 0.36: FitView takes 0.36 and gives 1440 x
// 1080 at x 240, y 0, while FillView takes 0.48 and gives 1920 x 1440. Empty sizes give an empty
// rectangle, which also keeps the divisions from a zero.
RECT CFullScreenView::ComputePictureRect(int width, int height, int clientWidth, int clientHeight, int mode,
                                         double zoom, POINT pan) {
    if (width <= 0 || height <= 0 || clientWidth <= 0 || clientHeight <= 0)
        return RECT{};
    const double sx = double(clientWidth) / width, sy = double(clientHeight) / height;
    double scale = 1.0;
    switch (mode) {
        case ActualSize:
            break;
        case FillView:
            scale = std::max(sx, sy);
            break;
        case FitView:
            scale = std::min(sx, sy);
            break;
        case FitWidth:
            scale = sx;
            break;
        default:
            // The 1.0 in the list keeps a picture smaller than the view at its own size.
            scale = std::min({1.0, sx, sy});
            break;
    }
    scale *= zoom > 0 ? zoom : 1.0;
    // At least one pixel stays: a picture 10000 x 1 at scale 0.1 would otherwise round to height
    // 0.
    const int w = std::max(1, int(std::lround(width * scale)));
    const int h = std::max(1, int(std::lround(height * scale)));
    // Larger than the client: the pan moves it, as far as its edges reach; smaller: centred.
    const int x = w > clientWidth ? std::clamp((clientWidth - w) / 2 + int(pan.x), clientWidth - w, 0)
                                  : (clientWidth - w) / 2;
    // In this branch clientHeight - h is negative, so the limits of the clamp are in order. A
    // height of 1440 in 1080 is centred at -180; a pan of 300 would give 120 and stops at 0.
    const int y = h > clientHeight ? std::clamp((clientHeight - h) / 2 + int(pan.y), clientHeight - h, 0)
                                   : (clientHeight - h) / 2;
    return RECT{x, y, x + w, y + h};
}

// Before the window exists the size of the primary screen stands in, so that placement can already
// be computed.
SIZE CFullScreenView::GetClientSize() const {
    if (!m_hWnd)
        return SIZE{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    RECT client;
    GetClientRect(&client);
    return SIZE{client.right - client.left, client.bottom - client.top};
}

// Placement uses the full source size, not the decoded one, so a reduced decode and the detailed
// one that replaces it fill the same rectangle and the picture does not jump.
RECT CFullScreenView::PictureRectOf(const Picture& picture) const {
    const SIZE client = GetClientSize();
    return ComputePictureRect(picture.sourceWidth, picture.sourceHeight, client.cx, client.cy, fitMode, zoom,
                              pan);
}

RECT CFullScreenView::GetPictureRect() const {
    if (!shown || shown->failed || !shown->image.IsValid())
        return RECT{};
    return PictureRectOf(*shown);
}

void CFullScreenView::ClampPan() {
    if (!shown || shown->failed)
        return;
    const SIZE client = GetClientSize();
    const RECT r = PictureRectOf(*shown);
    // Keep the pan the rectangle actually took, so panning back starts at once from the edge.
    const int w = r.right - r.left, h = r.bottom - r.top;
    // The same centring formula as in ComputePictureRect is subtracted, so its rounding cancels
    // out. A width of 2400 in 1920 is centred at -240; a pan of 500 is stopped at x 0, and the pan
    // kept is 240.
    pan.x = w > client.cx ? r.left - (client.cx - w) / 2 : 0;
    pan.y = h > client.cy ? r.top - (client.cy - h) / 2 : 0;
}

// ---- What is shown --------------------------------------------------------------------------------------

bool CFullScreenView::IsCurrentShown() const {
    // A picture given by SetImage has no path to compare, so with an empty list anything shown
    // counts as current.
    if (files.empty())
        return shown != nullptr;
    return shown && shown->path == files[current];
}

bool CFullScreenView::IsShowingMessage() const {
    return shown && shown->failed;
}

std::string CFullScreenView::GetShownMessage() const {
    if (!shown || !shown->failed)
        return {};
    using Failure = CFullScreenLoader::Failure;
    const std::string name = GetFileNamePart(shown->path);
    if (shown->failure == Failure::Missing)
        return FormatString(Text("FullScreen.FileMissing"), name);
    // Damaged is the starting value, so it also stands for a failure that none of the cases below
    // names. A missing file has returned above with a sentence of its own.
    const char* cause = "FullScreen.Cause.Damaged";
    if (shown->failure == Failure::Unreadable)
        cause = "FullScreen.Cause.Unreadable";
    else if (shown->failure == Failure::NotAPicture)
        cause = "FullScreen.Cause.NotAPicture";
    else if (shown->failure == Failure::TooLarge)
        cause = "FullScreen.Cause.TooLarge";
    return FormatString(Text("FullScreen.CannotShow"), name) + "\n" + Text(cause);
}

// The pointer leads into the shown picture and is good just as long as that picture lives; do not
// keep it across browsing or a finished decode.
const CImageBuffer* CFullScreenView::GetShownImage() const {
    return shown && shown->image.IsValid() ? &shown->image : nullptr;
}

SIZE CFullScreenView::GetShownSourceSize() const {
    return shown ? SIZE{shown->sourceWidth, shown->sourceHeight} : SIZE{0, 0};
}

// ---- Decoding ahead -------------------------------------------------------------------------------------

std::shared_ptr<CFullScreenView::Picture> CFullScreenView::FindCached(const std::string& path) const {
    // Failed pictures are found as well, which keeps RequestPictures from asking again and again
    // for a file that cannot be shown.
    for (const auto& picture : cache) {
        if (picture->path == path)
            return picture;
    }
    return nullptr;
}

// Trims the cache to the wanted files, then hands the loader a complete new wait list. Call it
// after any change of position, loop, zoom, mode or view size that may call for other pictures or
// more pixels.
void CFullScreenView::RequestPictures() {
    if (files.empty() || current < 0)
        return;
    const int count = GetFileCount();
    // The current file comes first because the loader decodes in the order of the list.
    std::vector<std::string> wanted{files[current]};
    auto add = [&](int index) {
        if (index < 0 || index >= count)
            return;
        // With two files and looping, the next and the previous file are the same one; it is asked
        // for once.
        if (std::find(wanted.begin(), wanted.end(), files[index]) == wanted.end())
            wanted.push_back(files[index]);
    };
    const bool wrap = loop && count > 1;
    // In a list of 5 at position 4 the next file is 0 when looping and -1 otherwise, and `add`
    // ignores -1.
    add(current + 1 < count ? current + 1 : (wrap ? 0 : -1));
    add(current > 0 ? current - 1 : (wrap ? count - 1 : -1));

    // Only the current file and its neighbours stay in memory.
    std::erase_if(cache, [&](const std::shared_ptr<Picture>& picture) {
        // A picture dropped here while still on screen lives on, as `shown` holds its own share of
        // it.
        return std::find(wanted.begin(), wanted.end(), picture->path) == wanted.end();
    });

    const SIZE client = GetClientSize();
    std::vector<CFullScreenLoader::Request> requests;
    for (const std::string& path : wanted) {
        const std::shared_ptr<Picture> picture = FindCached(path);
        if (!picture) {
            requests.push_back({path, int(client.cx), int(client.cy)});
            continue;
        }
        // A neighbour keeps the decode it has until it becomes current; failed files are not tried
        // again.
        if (picture->failed || path != files[current])
            continue;
        // The current picture needs more pixels than it was decoded with (a zoom, a fill, the actual size).
        const RECT r = PictureRectOf(*picture);
        // Enlarging past the source size gains no detail, so the need ends there.
        const int needW = std::min<int>(r.right - r.left, picture->sourceWidth);
        const int needH = std::min<int>(r.bottom - r.top, picture->sourceHeight);
        // The one pixel of tolerance absorbs rounding in the decoder's reduction; without it a
        // decode one pixel short would be asked for at each call.
        if (needW > picture->image.GetWidth() + 1 || needH > picture->image.GetHeight() + 1) {
            // With a 4000 x 3000 source fitted at 1440 x 1080, zoom 2 asks for 2880 x 2160; zoom 3
            // would need 4320 x 3240, is cut to the source size, and so asks for the full picture
            // with a 0 x 0 box.
            const bool full = needW >= picture->sourceWidth && needH >= picture->sourceHeight;
            requests.push_back({path, full ? 0 : needW, full ? 0 : needH});
        }
    }
    loader.Want(std::move(requests));
}

LRESULT CFullScreenView::OnDecoded(WPARAM, LPARAM) {
    // Each take also lets the loader start its next request. A message left over from before a
    // Stop finds no result and does nothing.
    while (std::optional<CFullScreenLoader::Result> result = loader.TakeResult())
        Install(std::move(*result));
    return 0;
}

void CFullScreenView::Install(CFullScreenLoader::Result&& result) {
    if (files.empty() || current < 0)
        return;
    const std::string& path = result.request.path;
    const int count = GetFileCount();
    bool wanted = false;
    // A result is kept if its file is the current one or next to it, counted around the ends of
    // the list; the user may have browsed on during the decode. In a list of 3 at position 0 these
    // are 0, 1 and 2.
    for (int delta : {0, 1, -1}) {
        const int index = ((current + delta) % count + count) % count;
        wanted = wanted || files[index] == path;
    }
    if (!wanted)
        return;
    auto picture = std::make_shared<Picture>();
    picture->path = path;
    picture->sourceWidth = result.sourceWidth;
    picture->sourceHeight = result.sourceHeight;
    // A failure is stored like a picture, so the view can show its message and the file is not
    // decoded again.
    picture->failed = !result.image.IsValid();
    picture->failure = result.failure;
    picture->image = std::move(result.image);
    // A decoder that gives no source size must not leave the placement with an empty rectangle, so
    // the decoded size is used.
    if (!picture->failed && (picture->sourceWidth <= 0 || picture->sourceHeight <= 0)) {
        picture->sourceWidth = picture->image.GetWidth();
        picture->sourceHeight = picture->image.GetHeight();
    }
    if (auto old = FindCached(path)) {
        // A smaller decode arriving after a detailed one changes nothing, and a failed detailed decode (a
        // picture too large for memory) keeps the picture there is.
        if (!old->failed && (picture->failed || old->image.GetWidth() >= picture->image.GetWidth()))
            return;
        std::erase(cache, old);
    }
    cache.push_back(picture);
    // A neighbour just waits in the cache; the current file replaces what is on screen, and the
    // pan is fitted to its size.
    if (path == files[current]) {
        shown = picture;
        ClampPan();
        if (m_hWnd)
            Invalidate();
    }
}

// ---- Input ----------------------------------------------------------------------------------------------

void CFullScreenView::Close(int result) {
    StopSlideShow();
    // The parent gets the same command as from a click on its OK or Cancel button. It is posted,
    // not sent, so the key handler returns before the parent acts on it.
    if (CWnd* parent = GetParent())
        parent->PostMessage(WM_COMMAND, MAKEWPARAM(result, BN_CLICKED), 0);
}

// Returns true when the key is used up. Browsing keys return whether there is a list, so with a
// single image they pass on to the base class.
bool CFullScreenView::HandleKey(UINT vk, bool ctrl, bool shift) {
    const bool browsing = !files.empty();
    switch (vk) {
        case VK_ESCAPE:
            Close(IDCANCEL);
            return true;
        case VK_RETURN:
        case 'E':
            // 'E' is left alone where editing is not possible, whereas Enter still closes the
            // view, then as a cancel.
            if (vk == 'E' && (!allowEdit || !browsing))
                return false;
            editRequested = allowEdit && browsing;
            Close(editRequested ? IDOK : IDCANCEL);
            return true;
        case VK_RIGHT:
        case VK_DOWN:
        case VK_NEXT:
        case VK_SPACE:
            Step(shift && vk == VK_SPACE ? -1 : 1, false);
            return browsing;
        case VK_LEFT:
        case VK_UP:
        case VK_PRIOR:
        case VK_BACK:
            Step(-1, false);
            return browsing;
        case VK_HOME:
            GoTo(0);
            return browsing;
        case VK_END:
            // For an empty list this is -1, which GoTo refuses.
            GoTo(GetFileCount() - 1);
            return browsing;
        case 'S':
            if (slideShow)
                StopSlideShow();
            else
                StartSlideShow();
            if (m_hWnd)
                Invalidate();
            return browsing;
        case VK_ADD:
        case VK_OEM_PLUS:
            ZoomIn();
            return true;
        case VK_SUBTRACT:
        case VK_OEM_MINUS:
            ZoomOut();
            return true;
        case '0':
        case VK_NUMPAD0:
            ResetZoom();
            return true;
        case 'F':
            // Adding FitModeCount - 1 before the remainder is one step back without a negative
            // value, so Shift+F goes through the modes in reverse.
            SetFitMode((fitMode + (shift ? FitModeCount - 1 : 1)) % FitModeCount);
            return true;
        case 'I':
            SetInfoLevel((infoLevel + 1) % kInfoLevels);
            return true;
        case 'L':
            loop = !loop;
            // Looping decides which files are neighbours at the ends of the list, so the wait list
            // and cache are worked out again.
            if (started)
                RequestPictures();
            if (m_hWnd)
                Invalidate();
            return true;
        case 'H':
            SetSmooth(!smooth);
            return true;
        case 'B': {
            const auto* at = std::find(std::begin(kBackColors), std::end(kBackColors), backColor);
            // After the last colour, index 3, (3 + 1) % 4 returns to 0; a colour that is not in
            // the table also goes to the first.
            const std::size_t next = at == std::end(kBackColors) ? 0 : (at - std::begin(kBackColors) + 1) % 4;
            SetBackColor(kBackColors[next]);
            return true;
        }
        case VK_OEM_4:  // '[': a shorter slide delay
            SetSlideDelay(slideDelay - kSlideDelayStep);
            // SetSlideDelay does not repaint, but the information line shows the delay during a
            // slide show.
            if (m_hWnd)
                Invalidate();
            return true;
        case VK_OEM_6:  // ']'
            SetSlideDelay(slideDelay + kSlideDelayStep);
            if (m_hWnd)
                Invalidate();
            return true;
        default:
            (void)ctrl;
            return false;
    }
}

BOOL CFullScreenView::PreTranslateMessage(MSG* msg) {
    // Keys are taken before they are dispatched, for the view and its child windows alike. Alt
    // combinations arrive as WM_SYSKEYDOWN and are not touched.
    if (msg->message == WM_KEYDOWN && m_hWnd && (msg->hwnd == this || IsChild(msg->hwnd))) {
        if (HandleKey(static_cast<UINT>(msg->wParam), KeyHeld(VK_CONTROL), KeyHeld(VK_SHIFT)))
            return TRUE;
    }
    return CWnd::PreTranslateMessage(msg);
}

UINT CFullScreenView::OnGetDlgCode() {
    // Inside a dialog, arrows, Enter and Escape would otherwise be used for moving the focus and
    // closing.
    return DLGC_WANTALLKEYS | DLGC_WANTARROWS | DLGC_WANTCHARS;
}

BOOL CFullScreenView::OnMouseWheel(UINT flags, short delta, CPoint point) {
    if (delta == 0)
        return TRUE;
    if (flags & MK_CONTROL) {
        if (delta > 0)
            ZoomIn();
        else
            ZoomOut();
        return TRUE;
    }
    if (files.empty())
        return CWnd::OnMouseWheel(flags, delta, point);
    // One notch is 120, so -360 goes three files forward; the smaller deltas of fine wheels count
    // as one step each.
    const int notches = std::max(1, std::abs(delta) / 120);
    for (int i = 0; i < notches; ++i)
        Step(delta > 0 ? -1 : 1, false);
    return TRUE;
}

void CFullScreenView::OnLButtonDown(UINT flags, CPoint point) {
    SetFocus();
    dragging = true;
    dragMoved = false;
    dragStart = point;
    dragPan = pan;
    // With the capture, moves and the button's release still arrive when the pointer leaves the
    // view.
    SetCapture();
    CWnd::OnLButtonDown(flags, point);
}

void CFullScreenView::OnMouseMove(UINT flags, CPoint point) {
    if (dragging) {
        const int dx = point.x - dragStart.x, dy = point.y - dragStart.y;
        // A movement of up to 3 pixels is still a click. Once past that, the press stays a drag
        // even if the pointer comes back.
        if (std::abs(dx) > 3 || std::abs(dy) > 3)
            dragMoved = true;
        if (dragMoved) {
            // The pan is counted from the press, not from the last move, so trimming by ClampPan
            // does not add up over a drag.
            pan = POINT{dragPan.x + dx, dragPan.y + dy};
            ClampPan();
            Invalidate();
        }
    }
    CWnd::OnMouseMove(flags, point);
}

void CFullScreenView::OnLButtonUp(UINT flags, CPoint point) {
    if (!dragging) {
        CWnd::OnLButtonUp(flags, point);
        return;
    }
    dragging = false;
    ReleaseCapture();
    // Moving the picture was a drag; a plain click belongs to the viewer around the view.
    if (dragMoved)
        return;
    if (CWnd* parent = GetParent()) {
        // The click is passed on in the parent's own client coordinates, by way of the screen.
        POINT p = point;
        ClientToScreen(&p);
        parent->ScreenToClient(&p);
        parent->SendMessage(WM_LBUTTONUP, flags, MAKELPARAM(p.x, p.y));
    }
}

void CFullScreenView::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    ClampPan();
    if (started && cx > 0 && cy > 0) {
        // Pictures decoded for a smaller view are decoded again for this one.
        std::erase_if(cache, [&](const std::shared_ptr<Picture>& picture) {
            // A picture goes only if both sides fall short of the view and of its source. A 1440 x
            // 1080 decode of 4000 x 3000 is dropped for a view of 2560 x 1440 but kept for 2560 x
            // 1080, where its height already suffices.
            return !picture->failed && picture->image.GetWidth() < std::min<int>(cx, picture->sourceWidth) &&
                   picture->image.GetHeight() < std::min<int>(cy, picture->sourceHeight);
        });
        RequestPictures();
    }
    Invalidate();
}

void CFullScreenView::OnDestroy() {
    // The timer is stopped while the window that owns it still exists.
    StopSlideShow();
    loader.Stop();
    CWnd::OnDestroy();
}

// ---- Painting -------------------------------------------------------------------------------------------

BOOL CFullScreenView::OnEraseBkgnd(CDC*) {
    // OnPaint fills the whole client area, so erasing first would just add flicker.
    return TRUE;
}

void CFullScreenView::OnPaint() {
    CPaintDC dc(this);
    RECT client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, backColor);
    if (shown && shown->failed) {
        DrawMessage(dc, client, GetShownMessage());
    } else if (shown && shown->image.IsValid()) {
        const RECT r = PictureRectOf(*shown);
        Gdiplus::Graphics graphics(dc.GetSafeHdc());
        graphics.SetInterpolationMode(smooth ? Gdiplus::InterpolationModeBilinear
                                             : Gdiplus::InterpolationModeNearestNeighbor);
        const int w = r.right - r.left, h = r.bottom - r.top;
        // At exactly the decoded size the picture is drawn without scaling; otherwise it is
        // stretched to the rectangle, as when a reduced decode is zoomed before the detailed one
        // arrives.
        if (w == shown->image.GetWidth() && h == shown->image.GetHeight())
            shown->image.DrawAt(&graphics, r.left, r.top);
        else
            shown->image.Draw(&graphics, r.left, r.top, w, h);
    }
    DrawInfo(dc, client);
}

void CFullScreenView::DrawMessage(CDC& dc, const RECT& client, const std::string& text) {
    CFont font;
    font.CreatePointFont(140, fontName.empty() ? "MS Shell Dlg" : fontName.c_str(), &dc);
    CFont* old = dc.SelectObject(&font);
    dc.SetBkMode(TRANSPARENT);
    // Light text on a dark background, dark text on a light one.
    const int lightness = GetRValue(backColor) * 3 + GetGValue(backColor) * 6 + GetBValue(backColor);
    dc.SetTextColor(lightness > 1280 ? RGB(0, 0, 0) : RGB(255, 255, 255));
    RECT box = client;
    InflateRect(&box, -40, 0);
    RECT measure = box;
    // DT_CALCRECT draws nothing but changes the rectangle, so a copy is measured. The box is then
    // centred by hand, since DrawText centres vertically just for a single line.
    dc.DrawText(text, &measure, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT);
    const int height = measure.bottom - measure.top;
    box.top = client.top + (client.bottom - client.top - height) / 2;
    box.bottom = box.top + height;
    dc.DrawText(text, &box, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
    // The font must be out of the device context before it is destroyed at the end of the method.
    dc.SelectObject(old);
}

void CFullScreenView::DrawInfo(CDC& dc, const RECT& client) {
    // A running slide show is announced even when the information level is 0.
    if (infoLevel == 0 && !slideShow)
        return;
    std::string text;
    if (infoLevel > 0) {
        if (!files.empty())
            text = FormatString(Text("FullScreen.Position"), current + 1, GetFileCount()) + "   " +
                   GetFileNamePart(files[current]);
        if (infoLevel > 1 && shown && !shown->failed && shown->sourceWidth > 0)
            text += (text.empty() ? "" : "   ") + IntToString(shown->sourceWidth) + " x " +
                    IntToString(shown->sourceHeight);
    }
    if (slideShow)
        text += (text.empty() ? "" : "   ") +
                FormatString(Text("FullScreen.SlideShowOn"), DoubleToString(slideDelay / 1000.0));
    // Level 1 with a single image and no slide show has nothing to say.
    if (text.empty())
        return;
    CFont font;
    font.CreatePointFont(100, fontName.empty() ? "MS Shell Dlg" : fontName.c_str(), &dc);
    CFont* old = dc.SelectObject(&font);
    dc.SetBkMode(TRANSPARENT);
    RECT box{client.left + 12, client.top + 10, client.right - 12, client.top + 40};
    // A shadow keeps the text readable over any picture.
    RECT shadow = box;
    OffsetRect(&shadow, 1, 1);
    dc.SetTextColor(RGB(0, 0, 0));
    dc.DrawText(text, &shadow, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    dc.SetTextColor(RGB(255, 255, 255));
    dc.DrawText(text, &box, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    dc.SelectObject(old);
}
