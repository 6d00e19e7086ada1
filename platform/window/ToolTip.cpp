// The tool tip: its tools, the timers of its delays and the popup that shows the text. The popup is the
// tool tip's own window (a frameless Qt tool-tip window); its visibility is the window's.
#include "platform/window/ToolTip.h"

#include "platform/window/ControlsCommon.h"
#include "platform/window/Input.h"
#include "platform/window/WindowSystem.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <optional>

namespace layer {
namespace {

// Runs the tool-tip control as a Qt label driven by TTM_ messages, and wraps those messages in
// CToolTipCtrl calls that pack their arguments into a TOOLINFO. A relayed mouse move is matched
// against the tool list; a hit arms showTimer_, whose timeout fetches the text, places the popup
// and notifies the tool's owner, after which popTimer_ limits how long the tip stays. The current
// tools are remembered as keys, not pointers, because owners are called in the middle of this work
// and may change the list. A tool must be added before a relayed event can find it.
bool Live(const CWnd* w) {
    WindowSystem* system = WindowSystem::Get();
    return w && system && system->IsLive(w);
}

// '&' marks a mnemonic unless TTS_NOPREFIX; "&&" shows one '&'.
std::string WithoutPrefixes(const std::string& text) {
    // A '&' is dropped and the character after it is copied untested, which is how a doubled one
    // survives: "A&&B &C" becomes "A&B C". A lone '&' at the end has no follower and vanishes.
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size())
            out += text[++i];
        else if (text[i] != '&')
            out += text[i];
    }
    return out;
}

// Each notification to an owner can come back in and add or remove tools, so code that runs after
// one looks its tool up again by key and checks that the window still exists.
class ToolTipWidget : public WindowBridge<QLabel>, public ControlWidget {
public:
    explicit ToolTipWidget(QWidget* parent) : WindowBridge<QLabel>(parent) {
        setTextFormat(Qt::PlainText);
        setMargin(3);
        setFrameStyle(QFrame::Box | QFrame::Plain);
        setAutoFillBackground(true);
        setPalette(QPalette(QColor(0, 0, 0), QColor(255, 255, 225)));
        setForegroundRole(QPalette::WindowText);
        setBackgroundRole(QPalette::Base);
        // Single shot, so one arming gives at most one show or one auto-pop; starting a running
        // timer begins its wait anew.
        showTimer_.setSingleShot(true);
        popTimer_.setSingleShot(true);
        QObject::connect(&showTimer_, &QTimer::timeout, this, [this] { ShowTip(); });
        QObject::connect(&popTimer_, &QTimer::timeout, this, [this] {
            // After the auto-pop the tip stays away until the pointer leaves the tool.
            suppressed_ = shown_;
            // Hide() clears shown_, so the copy into suppressed_ has to be made first.
            Hide();
        });
    }

    // lParam is cast up front but read as a TOOLINFO only by the messages that carry one; for the
    // others it is a number or a MSG pointer. Unknown messages return 0.
    LRESULT OnControlMessage(CWnd*, UINT message, WPARAM wParam, LPARAM lParam) override {
        auto* info = reinterpret_cast<TOOLINFO*>(lParam);
        switch (message) {
            case TTM_ACTIVATE:
                active_ = wParam != 0;
                if (!active_) {
                    // hover_ is kept, so after reactivation the next move over the same tool finds
                    // the timer idle and arms it again.
                    showTimer_.stop();
                    Hide();
                }
                return 0;
            case TTM_SETDELAYTIME:
                SetDelay(static_cast<DWORD>(wParam), static_cast<int>(lParam));
                return 0;
            case TTM_GETDELAYTIME:
                return Delay(static_cast<DWORD>(wParam));
            case TTM_ADDTOOL:
                return AddTool(info) ? TRUE : FALSE;
            case TTM_DELTOOL:
                if (info)
                    DelTool(KeyOf(*info));
                return 0;
            case TTM_NEWTOOLRECT:
                // Only the stored rectangle changes here. A tip that is showing stays where it is
                // until a later relayed move no longer hits the tool.
                if (Tool* tool = info ? Find(KeyOf(*info)) : nullptr)
                    tool->rect = info->rect;
                return 0;
            case TTM_UPDATETIPTEXT:
                if (Tool* tool = info ? Find(KeyOf(*info)) : nullptr) {
                    SetToolText(*tool, info->lpszText);
                    // Other tools need no redraw, as the text is fetched anew whenever a tip is
                    // about to show.
                    if (shown_ && *shown_ == tool->key)
                        Refresh(*tool);
                }
                return 0;
            case TTM_GETTEXT:
                // wParam is the buffer size with the terminator. The test for more than 0 keeps
                // wParam - 1 from wrapping: with size 4, "Hello" is copied as "Hel" plus the
                // terminator. A callback tool has no stored text and gives an empty string.
                if (Tool* tool = info ? Find(KeyOf(*info)) : nullptr; tool && info->lpszText && wParam > 0) {
                    const std::size_t n = std::min(tool->text.size(), static_cast<std::size_t>(wParam - 1));
                    std::memcpy(info->lpszText, tool->text.data(), n);
                    info->lpszText[n] = '\0';
                }
                return 0;
            case TTM_GETTOOLCOUNT:
                return static_cast<LRESULT>(tools_.size());
            case TTM_SETMAXTIPWIDTH: {
                const int previous = maxWidth_;
                // All negative widths are stored as -1, the value for no limit. The new width
                // takes effect at the next Refresh(), not on a tip already showing.
                maxWidth_ = static_cast<int>(lParam) < 0 ? -1 : static_cast<int>(lParam);
                return previous;
            }
            case TTM_GETMAXTIPWIDTH:
                return maxWidth_;
            case TTM_POP:
                // Stops a tip that is still waiting as well as one that shows. Unlike a click or
                // the auto-pop, this leaves suppressed_ alone, so the next move over the same tool
                // arms the timer again.
                showTimer_.stop();
                Hide();
                return 0;
            case TTM_RELAYEVENT:
                if (lParam)
                    Relay(*reinterpret_cast<const MSG*>(lParam));
                return 0;
            default:
                return 0;
        }
    }

private:
    // A tool's identity: its owner and its id together, so two windows may use the same id. With
    // TTF_IDISHWND the id is the tool window's pointer as an integer.
    struct Key {
        CWnd* hwnd = nullptr;
        UINT_PTR id = 0;
        friend bool operator==(const Key&, const Key&) = default;
    };
    // Holds its own copy of the text, so the caller's string need not outlive the message. With
    // callback set, text is empty and the owner is asked instead.
    struct Tool {
        Key key;
        UINT flags = 0;
        RECT rect{};
        bool callback = false;
        std::string text;
        LPARAM param = 0;
    };

    static Key KeyOf(const TOOLINFO& info) { return Key{info.hwnd, info.uId}; }
    // The pointer is good only until tools_ changes: adding may move the elements and deleting
    // shifts them.
    Tool* Find(const Key& key) {
        for (Tool& tool : tools_)
            if (tool.key == key)
                return &tool;
        return nullptr;
    }
    static void SetToolText(Tool& tool, LPCSTR text) {
        // The callback marker is compared as a pointer value before any string is built, since it
        // points to no characters. A null text is stored as empty, and a tool with empty text
        // shows no tip.
        tool.callback = text == LPSTR_TEXTCALLBACK;
        tool.text = tool.callback || !text ? std::string() : std::string(text);
    }
    // Adding a key that exists overwrites that entry in place, so the count does not grow and the
    // tool keeps its place in the search order. Refused are a missing owner and a window tool with
    // id 0.
    bool AddTool(const TOOLINFO* info) {
        if (!info || !info->hwnd || ((info->uFlags & TTF_IDISHWND) && !info->uId))
            return false;
        Tool* tool = Find(KeyOf(*info));
        if (!tool) {
            tools_.emplace_back();
            tool = &tools_.back();
        }
        tool->key = KeyOf(*info);
        tool->flags = info->uFlags;
        tool->rect = info->rect;
        tool->param = info->lParam;
        SetToolText(*tool, info->lpszText);
        return true;
    }
    void DelTool(const Key& key) {
        // The entry goes first; Hide() works from the key in shown_, so the owner still gets its
        // TTN_POP.
        std::erase_if(tools_, [&](const Tool& t) { return t.key == key; });
        if (shown_ && *shown_ == key)
            Hide();
        if (hover_ && *hover_ == key) {
            showTimer_.stop();
            hover_.reset();
        }
    }

    // ---- Delays: the defaults follow the initial delay, as the platform's do.
    int Initial() const { return initial_ >= 0 ? initial_ : static_cast<int>(GetDoubleClickTime()); }
    // Unset delays are worked out on each read, so they follow a later change of the initial
    // delay. With an initial delay of 500 ms, the tip stays 5000 ms and the reshow wait is 100 ms.
    int AutoPop() const { return autopop_ >= 0 ? autopop_ : Initial() * 10; }
    int Reshow() const { return reshow_ >= 0 ? reshow_ : Initial() / 5; }
    int Delay(DWORD which) const {
        switch (which) {
            case TTDT_INITIAL:
                return Initial();
            case TTDT_AUTOPOP:
                return AutoPop();
            case TTDT_RESHOW:
                return Reshow();
            default:
                return 0;
        }
    }
    void SetDelay(DWORD which, int ms) {
        // -1 stands for "not set"; other negative times are folded into it.
        const int value = ms < 0 ? -1 : ms;
        switch (which) {
            case TTDT_AUTOMATIC:
                // A time of 400 sets 400, 4000 and 80. The negative case is tested separately
                // because -1 / 5 is 0 in integer division, which Reshow() would take as a real
                // delay of no wait.
                initial_ = value;
                autopop_ = value < 0 ? -1 : value * 10;
                reshow_ = value < 0 ? -1 : value / 5;
                break;
            case TTDT_INITIAL:
                initial_ = value;
                break;
            case TTDT_AUTOPOP:
                autopop_ = value;
                break;
            case TTDT_RESHOW:
                reshow_ = value;
                break;
            default:
                break;
        }
    }

    // ---- The pointer, as the owner relays it.
    std::optional<Key> ToolAt(CWnd* window, POINT p) {
        // The first match in the order of adding wins where tools overlap. Tools whose owner is
        // gone are passed over but stay in the list.
        for (const Tool& tool : tools_) {
            if (!Live(tool.key.hwnd))
                continue;
            if (tool.flags & TTF_IDISHWND) {
                auto* toolWindow = reinterpret_cast<CWnd*>(tool.key.id);
                // The stored pointer is only compared and looked up in the live registry until
                // both tests pass; the tool window can go away before its owner does.
                if (toolWindow != window || !Live(toolWindow))
                    continue;
                RECT client;
                toolWindow->GetClientRect(&client);
                if (PtInRect(&client, p))
                    return tool.key;
            } else if (tool.key.hwnd == window && PtInRect(&tool.rect, p)) {
                return tool.key;
            }
        }
        return std::nullopt;
    }
    void Relay(const MSG& msg) {
        CWnd* window = msg.hwnd;
        if (!Live(window))
            return;
        switch (msg.message) {
            case WM_MOUSEMOVE: {
                // The message packs two signed 16-bit coordinates. Without the cast to short a
                // point just left of the client area would be far to the right: 0xFFFB reads as
                // 65531, but as a short it is -5.
                POINT p{static_cast<short>(LOWORD(static_cast<DWORD>(msg.lParam))),
                        static_cast<short>(HIWORD(static_cast<DWORD>(msg.lParam)))};
                POINT screen = p;
                window->ClientToScreen(&screen);
                // Updated on each move, also while the delay runs, so the tip appears at the
                // pointer's latest position rather than where it entered the tool.
                point_ = screen;
                const std::optional<Key> at = ToolAt(window, p);
                if (!at) {
                    // Leaving a shown tip lets the next one come after the reshow delay.
                    if (shown_)
                        left_.restart();
                    // shown_ had to be tested before this Hide() clears it. Clearing hover_ and
                    // suppressed_ makes a return to the same tool count as a fresh entry.
                    showTimer_.stop();
                    Hide();
                    hover_.reset();
                    suppressed_.reset();
                    return;
                }
                if (suppressed_ && *suppressed_ == *at)
                    return;
                suppressed_.reset();
                // Further moves within one tool neither disturb its tip nor restart the wait, so
                // the delay counts from the first move onto the tool.
                if ((shown_ && *shown_ == *at) || (hover_ && *hover_ == *at && showTimer_.isActive()))
                    return;
                // Worked out before Hide() resets shown_. With delays of 500 and 100 ms, entering
                // a tool 300 ms after leaving a shown tip waits 100 ms; entering it 600 ms after
                // waits 500 ms.
                const bool quick = shown_.has_value() || (left_.isValid() && left_.elapsed() < Initial());
                Hide();
                // Recorded even while the control is inactive, so that a click still knows which
                // tool to suppress.
                hover_ = at;
                if (active_)
                    showTimer_.start(quick ? Reshow() : Initial());
                return;
            }
            case WM_LBUTTONDOWN:
            case WM_RBUTTONDOWN:
            case WM_MBUTTONDOWN:
            case WM_LBUTTONDBLCLK:
            case WM_RBUTTONDBLCLK:
            case WM_MBUTTONDBLCLK:
            case WM_KEYDOWN:
            case WM_SYSKEYDOWN:
            case WM_MOUSEWHEEL:
                // A click or a key puts the tip away until the pointer leaves the tool.
                showTimer_.stop();
                // hover_ is set while a tip waits and while it shows, so both cases are covered.
                // It stays set here, as the pointer is still over the tool.
                if (hover_)
                    suppressed_ = hover_;
                Hide();
                // Ends the quick reshow period: the next tool waits the full initial delay after a
                // click or key.
                left_.invalidate();
                return;
            default:
                return;
        }
    }

    // ---- Showing and hiding.
    std::string TextOf(Tool& tool) {
        if (!tool.callback)
            return tool.text;
        NMTTDISPINFO info;
        // The owner answers during the SendMessage below, either by pointing lpszText at its own
        // string or by filling szText; lpszText is preferred.
        info.hdr.hwndFrom = ControlWindowOf(this);
        info.hdr.idFrom = tool.key.id;
        info.hdr.code = TTN_GETDISPINFO;
        info.uFlags = tool.flags;
        info.lParam = tool.param;
        // The handler may add or delete tools, which can leave the `tool` reference dangling, so
        // only this copy is used after the call.
        const Key key = tool.key;
        key.hwnd->SendMessage(WM_NOTIFY, static_cast<WPARAM>(tool.key.id), reinterpret_cast<LPARAM>(&info));
        // An owner that fills all 80 bytes leaves no terminator, so the last byte is forced to
        // zero.
        info.szText[sizeof(info.szText) - 1] = '\0';
        // A tool deleted by its own handler yields empty text, which makes Refresh() fail and no
        // tip appear.
        if (!Find(key))
            return {};
        if (info.lpszText && info.lpszText != LPSTR_TEXTCALLBACK)
            return info.lpszText;
        return info.szText;
    }
    // Returns false for empty text and leaves the label as it was. Because it may call the owner,
    // callers must not rely on `tool` afterwards.
    bool Refresh(Tool& tool) {
        std::string text = TextOf(tool);
        if (!(ControlStyleOf(this) & TTS_NOPREFIX))
            text = WithoutPrefixes(text);
        if (text.empty())
            return false;
        setWordWrap(maxWidth_ > 0);
        // Without a limit the maximum goes back to Qt's largest size, undoing a limit set by an
        // earlier refresh.
        setMaximumWidth(maxWidth_ > 0 ? maxWidth_ : QWIDGETSIZE_MAX);
        setText(QString::fromStdString(text));
        // ShowTip() reads width() and height() to place the popup, so the size must fit the new
        // text by then.
        adjustSize();
        return true;
    }
    // Runs when the show delay ends. The tool may have been deleted, its windows destroyed or the
    // control deactivated since the timer was armed, so all of that is checked again.
    void ShowTip() {
        CWnd* self = ControlWindowOf(this);
        Tool* tool = hover_ ? Find(*hover_) : nullptr;
        if (!self || !tool || !active_ || !Live(tool->key.hwnd))
            return;
        if ((tool->flags & TTF_IDISHWND) && !Live(reinterpret_cast<CWnd*>(tool->key.id)))
            return;
        // Without TTS_ALWAYSTIP a tip shows only over an active window.
        if (!(ControlStyleOf(this) & TTS_ALWAYSTIP)) {
            QWidget* toolWidget = tool->key.hwnd->GetWidget();
            if (!toolWidget || !toolWidget->window()->isActiveWindow())
                return;
        }
        // Refresh() may ask the owner for text, and its handler may destroy this widget or delete
        // the tool. The guard notices the first, the lookup by key the second.
        QPointer<ToolTipWidget> guard(this);
        const Key key = tool->key;
        if (!Refresh(*tool) || !guard || !Find(key))
            return;
        // Done once, on the first show: setWindowFlags() hides a visible widget, and afterwards
        // windowType() is Qt::ToolTip. Being transparent for the mouse keeps the popup from taking
        // the pointer's events from the tool beneath it.
        if (windowType() != Qt::ToolTip) {
            setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
            setAttribute(Qt::WA_ShowWithoutActivating);
            setAttribute(Qt::WA_TransparentForMouseEvents);
        }
        // Below the pointer, kept on its screen.
        QPoint at(point_.x, point_.y + 20);
        if (QScreen* screen = QGuiApplication::screenAt(QPoint(point_.x, point_.y))) {
            const QRect area = screen->availableGeometry();
            // The inner max keeps the bounds in order when the tip is wider than the screen, as
            // std::clamp needs low <= high; such a tip starts at the left edge.
            at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - width())));
            // A tip that would pass the bottom goes above the pointer: with the bottom at 1079,
            // the pointer at 1060 and a height of 20, 1080 + 20 is too low, so it lands at 1038.
            if (at.y() + height() > area.bottom())
                at.setY(point_.y - height() - 2);
        }
        move(at);
        NMHDR shown;
        shown.hwndFrom = self;
        shown.idFrom = key.id;
        shown.code = TTN_SHOW;
        key.hwnd->SendMessage(WM_NOTIFY, static_cast<WPARAM>(key.id), reinterpret_cast<LPARAM>(&shown));
        // The owner has just run again in TTN_SHOW, before anything is visible, and may have
        // removed the tool or the control.
        if (!guard || !Find(key) || !Live(self))
            return;
        self->ShowWindow(SW_SHOWNOACTIVATE);
        // Set only once the popup is up, because Hide() takes shown_ to mean there is a tip to
        // take down and a TTN_POP to send.
        shown_ = key;
        popTimer_.start(AutoPop());
    }
    // With no tip showing this only stops the pop timer, so callers need not test first.
    void Hide() {
        popTimer_.stop();
        if (!shown_)
            return;
        const Key key = *shown_;
        // Cleared before the owner hears of it, so a Hide() that its handler causes does nothing
        // and each shown tip gives one TTN_POP.
        shown_.reset();
        CWnd* self = ControlWindowOf(this);
        if (self)
            self->ShowWindow(SW_HIDE);
        if (self && Live(key.hwnd)) {
            NMHDR pop;
            pop.hwndFrom = self;
            pop.idFrom = key.id;
            pop.code = TTN_POP;
            key.hwnd->SendMessage(WM_NOTIFY, static_cast<WPARAM>(key.id), reinterpret_cast<LPARAM>(&pop));
        }
    }

    // In order of adding, which ToolAt() uses to settle overlaps.
    std::vector<Tool> tools_;
    std::optional<Key> hover_;       // the tool under the pointer
    std::optional<Key> shown_;       // the tool whose tip shows
    std::optional<Key> suppressed_;  // clicked or timed out: no tip until the pointer leaves it
    QTimer showTimer_;
    QTimer popTimer_;
    QElapsedTimer left_;  // since the pointer left a shown tip
    POINT point_{};       // the pointer, screen coordinates
    bool active_ = true;
    // For the three delays -1 means not set; Initial(), AutoPop() and Reshow() then supply the
    // default.
    int initial_ = -1;
    int autopop_ = -1;
    int reshow_ = -1;
    int maxWidth_ = -1;
};

}  // namespace

std::vector<WindowClassInfo> ToolTipClasses() {
    WindowClassInfo info;
    info.name = TOOLTIPS_CLASS;
    info.factory = [](const CREATESTRUCT&, QWidget* parent) {
        return static_cast<QWidget*>(new ToolTipWidget(parent));
    };
    info.objectFactory = [] { return static_cast<CWnd*>(new CToolTipCtrl); };
    info.selfPainting = false;
    return {info};
}

}  // namespace layer

// ---- CToolTipCtrl -------------------------------------------------------------------------------

namespace {
// With id 0 the window itself is the tool and its parent the owner; a window without a parent is
// its own owner. The later calls build their key here too, so it matches that of a tool added
// without a rectangle.
TOOLINFO ToolInfoOf(CWnd* window, UINT_PTR id) {
    TOOLINFO info;
    if (id == 0 && window) {
        info.uFlags = TTF_IDISHWND;
        info.hwnd = window->GetParent() ? window->GetParent() : window;
        info.uId = reinterpret_cast<UINT_PTR>(window);
    } else {
        info.hwnd = window;
        info.uId = id;
    }
    return info;
}
}  // namespace

BOOL CToolTipCtrl::Create(CWnd* parent, DWORD style) {
    // The 1 by 1 rectangle is only a start: each refresh sizes the popup to its text.
    return CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, TOOLTIPS_CLASS, "", WS_POPUP | style, RECT{0, 0, 1, 1},
                    parent, 0);
}
BOOL CToolTipCtrl::AddTool(CWnd* window, LPCSTR text, LPCRECT rect, UINT_PTR id) {
    if (!window)
        return FALSE;
    TOOLINFO info = ToolInfoOf(window, id);
    if (rect) {
        // A rectangle tool is always the window's, even with id 0.
        info.uFlags = 0;
        info.hwnd = window;
        info.uId = id;
        info.rect = *rect;
    } else if (!(info.uFlags & TTF_IDISHWND)) {
        // The client area is taken as it is now. If the window is resized later, the tool keeps
        // this rectangle until SetToolRect() gives a new one.
        window->GetClientRect(&info.rect);
    }
    // The cast drops const only to fit the structure; the control copies the text and does not
    // write to it.
    info.lpszText = const_cast<LPSTR>(text);
    return static_cast<BOOL>(SendMessage(TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&info)));
}
void CToolTipCtrl::DelTool(CWnd* window, UINT_PTR id) {
    TOOLINFO info = ToolInfoOf(window, id);
    SendMessage(TTM_DELTOOL, 0, reinterpret_cast<LPARAM>(&info));
}
void CToolTipCtrl::UpdateTipText(LPCSTR text, CWnd* window, UINT_PTR id) {
    TOOLINFO info = ToolInfoOf(window, id);
    info.lpszText = const_cast<LPSTR>(text);
    SendMessage(TTM_UPDATETIPTEXT, 0, reinterpret_cast<LPARAM>(&info));
}
void CToolTipCtrl::GetText(std::string& text, CWnd* window, UINT_PTR id) const {
    // Room for 1023 characters and a terminator; longer text is cut. The zero fill makes an
    // unknown tool give an empty string.
    std::vector<char> buffer(1024, '\0');
    TOOLINFO info = ToolInfoOf(window, id);
    info.lpszText = buffer.data();
    const_cast<CToolTipCtrl*>(this)->SendMessage(TTM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(&info));
    text = buffer.data();
}
void CToolTipCtrl::SetToolRect(CWnd* window, UINT_PTR id, LPCRECT rect) {
    if (!rect)
        return;
    TOOLINFO info = ToolInfoOf(window, id);
    info.rect = *rect;
    SendMessage(TTM_NEWTOOLRECT, 0, reinterpret_cast<LPARAM>(&info));
}
int CToolTipCtrl::GetToolCount() const {
    // SendMessage() is not const, hence the cast; the query changes nothing in the control.
    return static_cast<int>(const_cast<CToolTipCtrl*>(this)->SendMessage(TTM_GETTOOLCOUNT));
}
void CToolTipCtrl::RelayEvent(LPMSG msg) {
    SendMessage(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(msg));
}
void CToolTipCtrl::Activate(BOOL activate) {
    SendMessage(TTM_ACTIVATE, activate ? TRUE : FALSE);
}
void CToolTipCtrl::SetDelayTime(DWORD duration, int time) {
    SendMessage(TTM_SETDELAYTIME, duration, static_cast<LPARAM>(time));
}
int CToolTipCtrl::GetDelayTime(DWORD duration) const {
    return static_cast<int>(const_cast<CToolTipCtrl*>(this)->SendMessage(TTM_GETDELAYTIME, duration));
}
int CToolTipCtrl::SetMaxTipWidth(int width) {
    return static_cast<int>(SendMessage(TTM_SETMAXTIPWIDTH, 0, static_cast<LPARAM>(width)));
}
int CToolTipCtrl::GetMaxTipWidth() const {
    return static_cast<int>(const_cast<CToolTipCtrl*>(this)->SendMessage(TTM_GETMAXTIPWIDTH));
}
void CToolTipCtrl::Pop() {
    SendMessage(TTM_POP);
}
