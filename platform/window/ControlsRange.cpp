// Slider, up-down, progress bar and scroll bar control.
#include "platform/window/ControlsRange.h"

#include "platform/window/ControlsCommon.h"
#include "platform/window/WindowSystem.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyleOption>
#include <QTimer>

#include <algorithm>
#include <climits>

namespace layer {
namespace {

// ---- Slider -------------------------------------------------------------------------------------

class SliderWidget : public WindowBridge<QSlider>, public ControlWidget {
public:
    // User input reaches the parent from three places: these signal handlers for the mouse,
    // keyPressEvent and keyReleaseEvent for the keyboard, and mouseReleaseEvent for the end of
    // paging.
    explicit SliderWidget(QWidget* parent) : WindowBridge<QSlider>(parent) {
        setTracking(true);
        // The user's drag moves the thumb and reports each step; the release reports the end.
        QObject::connect(this, &QAbstractSlider::sliderMoved, this, [this](int position) {
            // Qt emits sliderMoved before it updates the value. Setting it first lets a parent
            // that answers TB_THUMBTRACK with TBM_GETPOS read the new position.
            SetValueQuietly(position);
            Report(TB_THUMBTRACK, position);
        });
        QObject::connect(this, &QAbstractSlider::sliderReleased, this, [this] {
            Report(TB_THUMBPOSITION, value());
            Report(TB_ENDTRACK, 0);
        });
        // Clicks in the channel page the thumb (Qt's actions; keys are ours, below).
        QObject::connect(this, &QAbstractSlider::actionTriggered, this, [this](int action) {
            // A drag arrives here too, as SliderMove, and is dropped because sliderMoved has
            // reported it already.
            if (action != SliderPageStepAdd && action != SliderPageStepSub)
                return;
            // At this signal Qt has moved the slider position but not yet the value, so the value
            // is brought level before the parent hears of the page.
            SetValueQuietly(sliderPosition());
            Report(action == SliderPageStepAdd ? TB_PAGEDOWN : TB_PAGEUP, 0);
            // Leaves the closing TB_ENDTRACK to mouseReleaseEvent, since holding the button in the
            // channel can page several times.
            paged_ = true;
        });
    }

    // Derives orientation and ticks from the whole style word, so it serves both for creation and
    // for later style changes.
    void Apply(DWORD style) {
        const bool vertical = (style & TBS_VERT) != 0;
        setOrientation(vertical ? Qt::Vertical : Qt::Horizontal);
        // The platform's vertical slider has its minimum at the top.
        setInvertedAppearance(vertical);
        // The order of the tests settles combined bits: TBS_NOTICKS wins over TBS_BOTH, and
        // TBS_BOTH over TBS_TOP. With none of them set the ticks go below.
        if (style & TBS_NOTICKS)
            setTickPosition(NoTicks);
        else if (style & TBS_BOTH)
            setTickPosition(TicksBothSides);
        else if (style & TBS_TOP)
            setTickPosition(TicksAbove);
        else
            setTickPosition(TicksBelow);
        // Without TBS_AUTOTICKS a frequency of 1 becomes interval 0, at which Qt chooses the
        // spacing from the single and page steps. With the style set, the interval stays as it
        // was.
        if (!(style & TBS_AUTOTICKS))
            setTickInterval(freq_ > 1 ? freq_ : 0);
    }

    // Moves the thumb without signals. Qt's setValue emits sliderMoved while the thumb is held
    // down, which would come back here as a user's drag and be reported to the parent. Qt still
    // limits the value to the range and repaints.
    void SetValueQuietly(int v) {
        const QSignalBlocker blocker(this);
        setValue(v);
    }
    // A maximum below the minimum is raised to it, so (10, 5) becomes 10 to 10. Qt then pulls the
    // value into the new range, without a report.
    void SetRangeKeepingPage(int min, int max) {
        const QSignalBlocker blocker(this);
        setRange(min, std::max(min, max));
    }

    // Asks the dialog to leave the arrow keys to the slider instead of moving the focus with them.
    UINT DialogCode() const override { return DLGC_WANTARROWS; }
    void StyleChanged(DWORD, DWORD newStyle) override { Apply(newStyle); }
    LRESULT OnControlMessage(CWnd*, UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
            case TBM_GETPOS:
                return value();
            case TBM_GETRANGEMIN:
                return minimum();
            case TBM_GETRANGEMAX:
                return maximum();
            case TBM_SETPOS:
                SetValueQuietly(static_cast<int>(lParam));
                return 0;
            case TBM_SETRANGE:
                // The minimum is in the low word and the maximum in the high word. The casts to
                // short restore the sign: 0xFFF6 is -10, not 65526.
                SetRangeKeepingPage(static_cast<short>(LOWORD(static_cast<DWORD>(lParam))),
                                    static_cast<short>(HIWORD(static_cast<DWORD>(lParam))));
                return 0;
            case TBM_SETRANGEMIN:
                // A minimum above the maximum pushes the maximum up with it: 0 to 100 with a new
                // minimum of 150 becomes 150 to 150.
                SetRangeKeepingPage(static_cast<int>(lParam), std::max(maximum(), static_cast<int>(lParam)));
                return 0;
            case TBM_SETRANGEMAX:
                // The mirror case: a maximum below the minimum pulls the minimum down, so 50 to
                // 100 with a new maximum of 20 becomes 20 to 20. CSliderCtrl::SetRange depends on
                // both rules.
                SetRangeKeepingPage(std::min(minimum(), static_cast<int>(lParam)), static_cast<int>(lParam));
                return 0;
            case TBM_SETTICFREQ:
                // Kept in freq_ as well, because Apply needs it when the style changes later.
                freq_ = std::max(1, static_cast<int>(wParam));
                setTickInterval(freq_);
                return 0;
            case TBM_SETPAGESIZE: {
                const int previous = pageStep();
                // A page of at least 1 keeps the page keys moving; the line size below follows the
                // same rule.
                setPageStep(std::max(1, static_cast<int>(lParam)));
                return previous;
            }
            case TBM_GETPAGESIZE:
                return pageStep();
            case TBM_SETLINESIZE: {
                const int previous = singleStep();
                setSingleStep(std::max(1, static_cast<int>(lParam)));
                return previous;
            }
            case TBM_GETLINESIZE:
                return singleStep();
            default:
                return 0;
        }
    }

protected:
    // Keys as the platform's slider takes them: left/up one line towards the minimum, page keys a page, Home
    // and End to the ends; the key's release ends the change.
    void keyPressEvent(QKeyEvent* e) override {
        UINT code = UINT_MAX;
        int target = value();
        switch (e->key()) {
            case Qt::Key_Left:
            case Qt::Key_Up:
                code = TB_LINEUP;
                target -= singleStep();
                break;
            case Qt::Key_Right:
            case Qt::Key_Down:
                code = TB_LINEDOWN;
                target += singleStep();
                break;
            case Qt::Key_PageUp:
                code = TB_PAGEUP;
                target -= pageStep();
                break;
            case Qt::Key_PageDown:
                code = TB_PAGEDOWN;
                target += pageStep();
                break;
            case Qt::Key_Home:
                code = TB_TOP;
                target = minimum();
                break;
            case Qt::Key_End:
                code = TB_BOTTOM;
                target = maximum();
                break;
            default:
                // Other keys go to Qt and send no report from here.
                QSlider::keyPressEvent(e);
                return;
        }
        // With value 95, page 20 and maximum 100, Page Down aims at 115 and lands on 100. The
        // report follows even when the thumb was already at the end and did not move.
        SetValueQuietly(std::clamp(target, minimum(), maximum()));
        Report(code, 0);
    }
    void keyReleaseEvent(QKeyEvent* e) override {
        switch (e->key()) {
            case Qt::Key_Left:
            case Qt::Key_Up:
            case Qt::Key_Right:
            case Qt::Key_Down:
            case Qt::Key_PageUp:
            case Qt::Key_PageDown:
            case Qt::Key_Home:
            case Qt::Key_End:
                Report(TB_ENDTRACK, 0);
                return;
            default:
                QSlider::keyReleaseEvent(e);
        }
    }
    // Closes a channel click. A thumb drag is closed by the sliderReleased handler instead, so
    // paged_ keeps the two apart and TB_ENDTRACK is sent once for either.
    void mouseReleaseEvent(QMouseEvent* e) override {
        // Taken and cleared before Qt handles the release, because that call can run the parent's
        // code through sliderReleased.
        const bool paged = paged_;
        paged_ = false;
        QSlider::mouseReleaseEvent(e);
        if (paged)
            Report(TB_ENDTRACK, 0);
    }

private:
    void Report(UINT code, int pos) { ScrollParent(this, orientation() == Qt::Vertical, code, pos); }
    // The last tick frequency asked for, never below 1.
    int freq_ = 1;
    // True from the first page of a channel click until the mouse button is released.
    bool paged_ = false;
};

// ---- Up-down ------------------------------------------------------------------------------------

class SpinWidget : public WindowBridge<QWidget>, public ControlWidget {
public:
    explicit SpinWidget(QWidget* parent) : WindowBridge<QWidget>(parent) {
        // A click on the arrows leaves the keyboard focus where it is, for example in the buddy's
        // text.
        setFocusPolicy(Qt::NoFocus);
        repeat_.setInterval(100);
        // While the button is held, each timeout repeats the step that mousePressEvent chose.
        QObject::connect(&repeat_, &QTimer::timeout, this, [this] { Step(direction_); });
    }
    ~SpinWidget() override {
        // The QPointer has become null if the buddy's widget was destroyed first, so the filter is
        // removed only from a living widget.
        if (buddyWidget_)
            buddyWidget_->removeEventFilter(this);
    }

    // lower may be greater than upper. Code that limits a position therefore takes the smaller and
    // larger of the two first, and Step turns its direction round.
    int lower = 100;  // the platform's default range runs from 100 down to 0
    int upper = 0;
    int pos = 0;
    // 10 or 16; UDM_SETBASE refuses other values.
    int base = 10;
    // A plain pointer that does not own the window, so it is tested with IsWindow before use. The
    // QPointer beside it watches the widget for the event filter.
    CWnd* buddy = nullptr;
    QPointer<QWidget> buddyWidget_;

    // Detaches the old buddy, attaches the new one, places the two side by side if the style asks
    // for it, and shows the position in the new buddy. The result is the old buddy, or null if its
    // window is gone.
    CWnd* SetBuddy(CWnd* next) {
        CWnd* previous = IsWindow(buddy) ? buddy : nullptr;
        if (buddyWidget_)
            buddyWidget_->removeEventFilter(this);
        buddy = next;
        buddyWidget_ = next ? next->GetWidget() : nullptr;
        // A null buddy ends here: the old one is already detached and nothing needs placing.
        if (!buddyWidget_)
            return previous;
        // Lets eventFilter see the buddy's keys for UDS_ARROWKEYS. The style is tested there at
        // each key, so the filter is installed regardless of it.
        buddyWidget_->installEventFilter(this);
        CWnd* self = ControlWindowOf(this);
        const DWORD style = self ? self->GetStyle() : 0;
        if (self && (style & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT))) {
            // The up-down sits inside the buddy's rectangle, at its right (or left) edge.
            RECT r;
            next->GetWindowRect(&r);
            // GetWindowRect answers in screen coordinates, while MoveWindow takes those of the
            // parent's client area.
            self->GetParent()->ScreenToClient(&r);
            const int w = width();
            const int height = r.bottom - r.top;
            // The buddy gives up the width that the up-down takes. With a buddy from 100 to 200
            // and an up-down 18 wide, the buddy ends at 182 and the up-down fills 182 to 200.
            // UDS_ALIGNRIGHT wins if both styles are set.
            if (style & UDS_ALIGNRIGHT) {
                next->MoveWindow(r.left, r.top, r.right - r.left - w, height);
                self->MoveWindow(r.right - w, r.top, w, height);
            } else {
                next->MoveWindow(r.left + w, r.top, r.right - r.left - w, height);
                self->MoveWindow(r.left, r.top, w, height);
            }
        }
        ShowInBuddy();
        return previous;
    }

    void ShowInBuddy() {
        // Without UDS_SETBUDDYINT the buddy's text belongs to the program and is left alone.
        if (!IsWindow(buddy) || !(ControlStyleOf(this) & UDS_SETBUDDYINT))
            return;
        buddy->SetWindowText(FormatPos(pos));
    }

    // Writes the number as the buddy shows it; ReadBuddy has to accept the separators added here.
    std::string FormatPos(int value) const {
        if (base == 16) {
            char text[16];
            // At least four digits, so 255 gives 0x00FF. A negative number shows its 32-bit
            // pattern, -1 as 0xFFFFFFFF, which still fits the 16 characters. No thousands
            // separators are added in base 16.
            std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(value));
            return text;
        }
        // Negated as long long, because the smallest int has no positive counterpart in an int.
        // The sign stays off until the end, or 123456 with a minus would be grouped as -,123,456.
        std::string digits = std::to_string(value < 0 ? -static_cast<long long>(value) : value);
        if (!(ControlStyleOf(this) & UDS_NOTHOUSANDS)) {
            // Works from the right so that earlier insertions do not shift later places: 1234567
            // gets a comma at 4, then at 1, giving 1,234,567.
            for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3)
                digits.insert(static_cast<std::size_t>(i), ",");
        }
        return value < 0 ? "-" + digits : digits;
    }

    // The buddy's number, as the platform reads it before answering a position: false when it is none.
    bool ReadBuddy(int& value) const {
        // With no buddy text to read, this counts as success and leaves value alone, so callers
        // keep the position they passed in.
        if (!IsWindow(buddy) || !(ControlStyleOf(this) & UDS_SETBUDDYINT))
            return true;
        std::string text;
        // Drops the commas of FormatPos, and spaces, before parsing: 1,234 is read as 1234.
        for (char c : buddy->GetWindowText())
            if (c != ',' && c != ' ')
                text += c;
        if (text.empty())
            return false;
        // stoll throws when there is no number or it is too large for long long; both end as
        // false, as does an empty text above.
        try {
            std::size_t used = 0;
            const long long v = std::stoll(text, &used, base == 16 ? 16 : 10);
            // Text after the number makes it unreadable: 12abc uses 2 of 5 characters.
            if (used != text.size())
                return false;
            const int lo = std::min(lower, upper), hi = std::max(lower, upper);
            // A number outside the range is refused rather than limited, and value keeps what the
            // caller put in it.
            if (v < lo || v > hi)
                return false;
            value = static_cast<int>(v);
            return true;
        } catch (...) {
            return false;
        }
    }

    // One step of the user's: UDN_DELTAPOS (refusable), the new position, the buddy, then the scroll message.
    void Step(int direction) {
        // An up step goes towards upper, whichever end is larger: with lower 0 and upper 100 it is
        // +1, with the default 100 down to 0 it is -1.
        const int towardsUpper = upper >= lower ? direction : -direction;
        int current = pos;
        // Starts from what the user typed: if the buddy says 42, the step leads from 42. If the
        // text is unreadable, current stays at the old position.
        ReadBuddy(current);
        pos = current;
        NMUPDOWN nm;
        nm.iPos = pos;
        nm.iDelta = towardsUpper;
        // A nonzero answer refuses the step. The number taken from the buddy stays in pos, but
        // neither the buddy nor the scroll message follows.
        if (NotifyParentWith(this, nm.hdr, UDN_DELTAPOS) != 0)
            return;
        const int lo = std::min(lower, upper), hi = std::max(lower, upper);
        // iDelta is read again after the notice, so a parent that changed it in its handler sets
        // the size of the step. The sum is long long so that it cannot overflow at the ends of the
        // int range.
        long long next = static_cast<long long>(pos) + nm.iDelta;
        // In a range of 0 to 100, 101 becomes 0 with UDS_WRAP and 100 without. The amount of the
        // overshoot does not matter.
        if (next > hi)
            next = (ControlStyleOf(this) & UDS_WRAP) ? lo : hi;
        if (next < lo)
            next = (ControlStyleOf(this) & UDS_WRAP) ? hi : lo;
        pos = static_cast<int>(next);
        ShowInBuddy();
        // Comes last, so a handler that asks for the position or reads the buddy finds the new
        // number.
        ScrollParent(this, !(ControlStyleOf(this) & UDS_HORZ), SB_THUMBPOSITION, pos);
    }

    LRESULT OnControlMessage(CWnd*, UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
            case UDM_SETRANGE:
                // The upper end is in the low word and the lower end in the high word, the reverse
                // of PBM_SETRANGE.
                upper = static_cast<short>(LOWORD(static_cast<DWORD>(lParam)));
                lower = static_cast<short>(HIWORD(static_cast<DWORD>(lParam)));
                // The position is pulled into the new range, but the buddy's text is not rewritten
                // here.
                pos = std::clamp(pos, std::min(lower, upper), std::max(lower, upper));
                return 0;
            case UDM_SETRANGE32:
                lower = static_cast<int>(static_cast<std::intptr_t>(wParam));
                upper = static_cast<int>(lParam);
                pos = std::clamp(pos, std::min(lower, upper), std::max(lower, upper));
                return 0;
            case UDM_GETRANGE:
                // Each end is cut to 16 bits; UDM_GETRANGE32 returns them whole. Either of its two
                // pointers may be null.
                return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(upper), static_cast<WORD>(lower)));
            case UDM_GETRANGE32:
                if (wParam)
                    *reinterpret_cast<int*>(wParam) = lower;
                if (lParam)
                    *reinterpret_cast<int*>(lParam) = upper;
                return 0;
            case UDM_SETPOS:
            case UDM_SETPOS32: {
                const int previous = pos;
                // The older message carries a signed 16-bit position in the low word, the newer
                // one a full int.
                const int v = message == UDM_SETPOS ? static_cast<short>(LOWORD(static_cast<DWORD>(lParam)))
                                                    : static_cast<int>(lParam);
                pos = std::clamp(v, std::min(lower, upper), std::max(lower, upper));
                ShowInBuddy();
                return previous;
            }
            // Asking for the position also adopts the buddy's number, so a typed value takes
            // effect here. If it is unreadable, the last position is returned and the high word is
            // 1.
            case UDM_GETPOS: {
                int v = pos;
                const bool ok = ReadBuddy(v);
                if (ok)
                    pos = v;
                return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(pos), ok ? 0 : 1));
            }
            case UDM_GETPOS32: {
                int v = pos;
                const bool ok = ReadBuddy(v);
                if (ok)
                    pos = v;
                // The flag reports an error, so it is the opposite of ok. Callers may pass null
                // and simply get the last good position.
                if (lParam)
                    *reinterpret_cast<BOOL*>(lParam) = ok ? FALSE : TRUE;
                return pos;
            }
            case UDM_SETBUDDY:
                return reinterpret_cast<LRESULT>(SetBuddy(CWnd::FromHandle(reinterpret_cast<HWND>(wParam))));
            case UDM_GETBUDDY:
                // A buddy whose window has been destroyed is reported as none.
                return reinterpret_cast<LRESULT>(IsWindow(buddy) ? buddy : nullptr);
            case UDM_SETBASE: {
                if (wParam != 10 && wParam != 16)
                    return 0;
                const int previous = base;
                base = static_cast<int>(wParam);
                // Rewrites the buddy in the new base at once: 255 changes to 0x00FF. A refused
                // base returns 0, which cannot be mistaken for a previous base.
                ShowInBuddy();
                return previous;
            }
            case UDM_GETBASE:
                return base;
            default:
                return 0;
        }
    }

    bool eventFilter(QObject* watched, QEvent* e) override {
        // UDS_ARROWKEYS: the buddy's up and down keys step the control.
        if (watched == buddyWidget_ && e->type() == QEvent::KeyPress &&
            (ControlStyleOf(this) & UDS_ARROWKEYS)) {
            const int key = static_cast<QKeyEvent*>(e)->key();
            if (key == Qt::Key_Up || key == Qt::Key_Down) {
                // A key press is a complete scroll of its own: the step, then SB_ENDSCROLL.
                Step(key == Qt::Key_Up ? 1 : -1);
                ScrollParent(this, !(ControlStyleOf(this) & UDS_HORZ), SB_ENDSCROLL, pos);
                // Swallows the key, so the buddy does not act on it as well.
                return true;
            }
        }
        return QWidget::eventFilter(watched, e);
    }

protected:
    void paintEvent(QPaintEvent* e) override {
        layer::BridgePaint(this, e, [this](QPaintEvent*) {
            QPainter painter(this);
            const bool horizontal = ControlStyleOf(this) & UDS_HORZ;
            const QRect first =
                horizontal ? QRect(0, 0, width() / 2, height()) : QRect(0, 0, width(), height() / 2);
            // The second half takes the odd pixel: a width of 17 is split into 8 and 9.
            // mousePressEvent divides at the same width() / 2 or height() / 2, so change both
            // together.
            const QRect second = horizontal ? QRect(width() / 2, 0, width() - width() / 2, height())
                                            : QRect(0, height() / 2, width(), height() - height() / 2);
            for (const auto& [r, arrow] :
                 {std::pair{first, horizontal ? QStyle::PE_IndicatorArrowLeft : QStyle::PE_IndicatorArrowUp},
                  std::pair{second,
                            horizontal ? QStyle::PE_IndicatorArrowRight : QStyle::PE_IndicatorArrowDown}}) {
                QStyleOptionButton button;
                button.initFrom(this);
                button.rect = r;
                style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &button, &painter, this);
                QStyleOption option;
                option.initFrom(this);
                // Insets the arrow by 2 pixels to leave the button's edge visible.
                option.rect = r.adjusted(2, 2, -2, -2);
                style()->drawPrimitive(arrow, &option, &painter, this);
            }
        });
    }
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() != Qt::LeftButton)
            return;
        const bool horizontal = ControlStyleOf(this) & UDS_HORZ;
        // Up (or right) is the first half for a vertical control, the second for a horizontal one.
        const bool firstHalf =
            horizontal ? e->position().x() < width() / 2 : e->position().y() < height() / 2;
        direction_ = horizontal ? (firstHalf ? -1 : 1) : (firstHalf ? 1 : -1);
        // The first step comes at once, so a short click moves by one; the timer serves a held
        // button.
        Step(direction_);
        repeat_.start(400);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        // A running timer shows that the press began on this control; other releases send no
        // SB_ENDSCROLL.
        if (e->button() != Qt::LeftButton || !repeat_.isActive())
            return;
        repeat_.stop();
        ScrollParent(this, !(ControlStyleOf(this) & UDS_HORZ), SB_ENDSCROLL, pos);
    }
    void timerEvent(QTimerEvent* e) override { QWidget::timerEvent(e); }

private:
    QTimer repeat_;
    // 1 for up or right, -1 for down or left; set at the press and read by the timer.
    int direction_ = 1;
};

// ---- Progress -----------------------------------------------------------------------------------

class ProgressWidget : public WindowBridge<QProgressBar>, public ControlWidget {
public:
    explicit ProgressWidget(QWidget* parent) : WindowBridge<QProgressBar>(parent) {
        setTextVisible(false);
        // Gives Qt's bar the default range and position held in the fields below.
        Show();
    }
    // The range and position as the program set them. Messages are answered from here, because
    // Show may have to give Qt a different range.
    int lower = 0;
    int upper = 100;
    int pos = 0;
    int step = 10;

    void Show() {
        // Qt shows a busy bar for an empty range; the platform shows an empty one.
        const QSignalBlocker blocker(this);
        // At least one unit wide: lower 5 and upper 5 give Qt 5 to 6 with value 5, an empty bar.
        setRange(lower, std::max(upper, lower + 1));
        setValue(std::clamp(pos, lower, std::max(upper, lower + 1)));
    }
    int SetPos(int v) {
        const int previous = pos;
        // Takes the smaller and larger end first, since std::clamp needs its limits in order and a
        // program may set upper below lower.
        pos = std::clamp(v, std::min(lower, upper), std::max(lower, upper));
        Show();
        return previous;
    }

    LRESULT OnControlMessage(CWnd* window, UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
            case PBM_SETRANGE:
            case PBM_SETRANGE32: {
                // The old range is packed before the fields change, lower in the low word and
                // upper in the high word, each cut to 16 bits.
                const LRESULT previous = MAKELONG(static_cast<WORD>(lower), static_cast<WORD>(upper));
                if (message == PBM_SETRANGE) {
                    lower = static_cast<short>(LOWORD(static_cast<DWORD>(lParam)));
                    upper = static_cast<short>(HIWORD(static_cast<DWORD>(lParam)));
                } else {
                    lower = static_cast<int>(static_cast<std::intptr_t>(wParam));
                    upper = static_cast<int>(lParam);
                }
                pos = std::clamp(pos, std::min(lower, upper), std::max(lower, upper));
                Show();
                return previous;
            }
            case PBM_GETRANGE:
                // The pointer receives both ends, while the return value is the one that wParam
                // selects; null skips the first part.
                if (lParam) {
                    reinterpret_cast<int*>(lParam)[0] = lower;
                    reinterpret_cast<int*>(lParam)[1] = upper;
                }
                return wParam ? lower : upper;
            case PBM_SETPOS:
                return SetPos(static_cast<int>(static_cast<std::intptr_t>(wParam)));
            case PBM_DELTAPOS:
                // Moves by a signed amount and stops at the ends, unlike PBM_STEPIT, which wraps.
                return SetPos(pos + static_cast<int>(static_cast<std::intptr_t>(wParam)));
            case PBM_GETPOS:
                return pos;
            case PBM_SETSTEP: {
                const int previous = step;
                step = static_cast<int>(static_cast<std::intptr_t>(wParam));
                return previous;
            }
            case PBM_STEPIT: {
                const int previous = pos;
                // Past the end the bar starts again with the remainder. In 0 to 100, 95 plus 10 is
                // 105 and becomes 5; with step -10, 5 becomes -5 and then 95. Landing exactly on
                // 100 stays there, so a full bar is shown. The test of span also prevents a
                // division by zero for an empty range.
                long long next = static_cast<long long>(pos) + step;
                const int span = upper - lower;
                if (span > 0 && next > upper)
                    next = lower + (next - upper) % span;
                if (span > 0 && next < lower)
                    next = upper - (lower - next) % span;
                pos = static_cast<int>(next);
                Show();
                return previous;
            }
            case PBM_SETBARCOLOR: {
                const COLORREF previous = colour_;
                colour_ = static_cast<COLORREF>(lParam);
                // Works on a copy, because a widget's palette can be changed only through
                // setPalette. The bar is drawn in the Highlight colour.
                QPalette p = palette();
                p.setColor(QPalette::Highlight,
                           QColor(GetRValue(colour_), GetGValue(colour_), GetBValue(colour_)));
                setPalette(p);
                return previous;
            }
            default:
                (void)window;
                return 0;
        }
    }
    void StyleChanged(DWORD, DWORD newStyle) override {
        setOrientation((newStyle & PBS_VERTICAL) ? Qt::Vertical : Qt::Horizontal);
    }

private:
    COLORREF colour_ = 0xFF000000;  // CLR_DEFAULT
};

// ---- Scroll bar control -------------------------------------------------------------------------

class ScrollBarWidget : public WindowBridge<QScrollBar>, public ControlWidget {
public:
    explicit ScrollBarWidget(QWidget* parent) : WindowBridge<QScrollBar>(parent) {
        // Qt must not take over the dragged position as the value: the program decides the
        // position after it hears of the scroll.
        setTracking(false);
        QObject::connect(this, &QAbstractSlider::actionTriggered, this,
                         [this](int action) { OnAction(action); });
        QObject::connect(this, &QAbstractSlider::sliderPressed, this, [this] {
            dragging = true;
            // Gives SIF_TRACKPOS a valid answer before the thumb has moved.
            track = pos;
        });
        QObject::connect(this, &QAbstractSlider::sliderMoved, this, [this](int position) {
            track = position;
            Report(SB_THUMBTRACK, position);
        });
        QObject::connect(this, &QAbstractSlider::sliderReleased, this, [this] {
            // Cleared before the reports, so a parent that asks for the track position while
            // handling them is given pos. track still holds where the thumb was let go.
            dragging = false;
            Report(SB_THUMBPOSITION, track);
            Report(SB_ENDSCROLL, 0);
        });
        Sync();
    }
    // These fields hold the state and Qt's bar is a copy of it, made by Sync. max is the end of
    // the content, not the largest position; Limit gives that. A page of 0 means no page size is
    // set.
    int min = 0;
    int max = 100;
    UINT page = 0;
    int pos = 0;
    // Where the user holds the thumb during a drag; pos does not follow until the program sets it.
    int track = 0;
    bool dragging = false;

    // The last position at which a whole page still fits: for 0 to 100 with page 10 it is 91,
    // showing 91 to 100. A page larger than the range gives min.
    int Limit() const { return page > 0 ? std::max(min, max - static_cast<int>(page) + 1) : max; }
    // Call after changing the fields. Signals are blocked so that a change by the program is not
    // reported as the user's.
    void Sync() {
        const QSignalBlocker blocker(this);
        setRange(min, Limit());
        // Qt needs a step to page by, so an unset page counts as 1 here while the field keeps its
        // 0.
        setPageStep(static_cast<int>(std::max<UINT>(1, page)));
        if (!dragging)
            setSliderPosition(pos);
        setValue(pos);
    }

    LRESULT OnControlMessage(CWnd*, UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
            case SBM_SETPOS: {
                const int previous = pos;
                pos = std::clamp(static_cast<int>(static_cast<std::intptr_t>(wParam)), min, Limit());
                Sync();
                return previous;
            }
            case SBM_GETPOS:
                return pos;
            case SBM_SETRANGE:
            // Both messages take the same path, since Sync updates the bar in either case.
            case SBM_SETRANGEREDRAW: {
                const int previous = pos;
                min = static_cast<int>(static_cast<std::intptr_t>(wParam));
                max = std::max(min, static_cast<int>(lParam));
                // A page can be no larger than the number of units: 0 to 9 holds 10. It is limited
                // before pos, because Limit depends on it.
                page = std::min<UINT>(page, static_cast<UINT>(max - min + 1));
                pos = std::clamp(pos, min, Limit());
                Sync();
                return previous;
            }
            case SBM_GETRANGE:
                if (wParam)
                    *reinterpret_cast<int*>(wParam) = min;
                if (lParam)
                    *reinterpret_cast<int*>(lParam) = max;
                return 0;
            case SBM_ENABLE_ARROWS:
                // Qt enables or disables the bar as a whole, so only ESB_DISABLE_BOTH disables it;
                // a value for a single arrow enables the bar.
                setEnabled(wParam != ESB_DISABLE_BOTH);
                return TRUE;
            case SBM_SETSCROLLINFO: {
                auto* info = reinterpret_cast<SCROLLINFO*>(lParam);
                if (!info)
                    return 0;
                // Fields not named in fMask keep their old values. The range comes first, then the
                // page, then the position, because each is limited by the ones before it.
                if (info->fMask & SIF_RANGE) {
                    min = info->nMin;
                    max = std::max(info->nMin, info->nMax);
                }
                if (info->fMask & SIF_PAGE)
                    page = std::min<UINT>(info->nPage, static_cast<UINT>(max - min + 1));
                if (info->fMask & SIF_POS)
                    pos = info->nPos;
                // Applied even without SIF_POS, as a smaller range or larger page can leave the
                // old position beyond the limit.
                pos = std::clamp(pos, min, Limit());
                if (info->fMask & (SIF_RANGE | SIF_PAGE)) {
                    // Tells whether there is anything to scroll. For 0 to 100, page 100 still
                    // leaves positions 0 and 1, while page 101 shows everything.
                    const bool needed = page == 0 ? max > min : static_cast<int>(page) <= max - min;
                    // With nothing to scroll, SIF_DISABLENOSCROLL disables the bar, and without
                    // that flag its state stays as it was. With something to scroll it is enabled.
                    setEnabled(needed || !(info->fMask & SIF_DISABLENOSCROLL) ? needed || isEnabled()
                                                                              : false);
                    if (needed)
                        setEnabled(true);
                }
                Sync();
                // The position after limiting, which can differ from the one asked for.
                return pos;
            }
            case SBM_GETSCROLLINFO: {
                auto* info = reinterpret_cast<SCROLLINFO*>(lParam);
                if (!info)
                    return FALSE;
                if (info->fMask & SIF_RANGE) {
                    info->nMin = min;
                    info->nMax = max;
                }
                if (info->fMask & SIF_PAGE)
                    info->nPage = page;
                if (info->fMask & SIF_POS)
                    info->nPos = pos;
                // Outside a drag the track position is simply the current one.
                if (info->fMask & SIF_TRACKPOS)
                    info->nTrackPos = dragging ? track : pos;
                return TRUE;
            }
            default:
                return 0;
        }
    }
    void StyleChanged(DWORD, DWORD newStyle) override {
        setOrientation((newStyle & SBS_VERT) ? Qt::Vertical : Qt::Horizontal);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* e) override {
        // Has to be read first: Qt's handler emits sliderReleased, which clears dragging. Read
        // afterwards, it would add a second SB_ENDSCROLL to a thumb drag.
        const bool wasDragging = dragging;
        QScrollBar::mouseReleaseEvent(e);
        // Releasing an arrow or the shaft ends the scrolling; the thumb says so itself.
        if (!wasDragging && e->button() == Qt::LeftButton)
            Report(SB_ENDSCROLL, 0);
    }
    // The keys only tell the parent what was asked for. The position changes if the parent answers
    // with a new one.
    void keyPressEvent(QKeyEvent* e) override {
        const bool vertical = orientation() == Qt::Vertical;
        UINT code = UINT_MAX;
        switch (e->key()) {
            case Qt::Key_Up:
            case Qt::Key_Left:
                code = SB_LINEUP;
                break;
            case Qt::Key_Down:
            case Qt::Key_Right:
                code = SB_LINEDOWN;
                break;
            case Qt::Key_PageUp:
                code = SB_PAGEUP;
                break;
            case Qt::Key_PageDown:
                code = SB_PAGEDOWN;
                break;
            case Qt::Key_Home:
                code = SB_TOP;
                break;
            case Qt::Key_End:
                code = SB_BOTTOM;
                break;
            default:
                QScrollBar::keyPressEvent(e);
                return;
        }
        (void)vertical;
        Report(code, 0);
        Report(SB_ENDSCROLL, 0);
    }

private:
    // Translates Qt's action for an arrow or the shaft into a scroll code. SliderMove falls to the
    // default, as drags are reported by the sliderMoved handler.
    void OnAction(int action) {
        UINT code = UINT_MAX;
        switch (action) {
            case SliderSingleStepAdd:
                code = SB_LINEDOWN;
                break;
            case SliderSingleStepSub:
                code = SB_LINEUP;
                break;
            case SliderPageStepAdd:
                code = SB_PAGEDOWN;
                break;
            case SliderPageStepSub:
                code = SB_PAGEUP;
                break;
            case SliderToMinimum:
                code = SB_TOP;
                break;
            case SliderToMaximum:
                code = SB_BOTTOM;
                break;
            default:
                return;
        }
        // The thumb stays where the program put it until it says otherwise.
        {
            const QSignalBlocker blocker(this);
            // Qt has already moved the slider position when this signal arrives, and takes it as
            // the value once the handler returns. Putting pos back undoes the move; the parent's
            // answer to the report can then set another.
            setSliderPosition(pos);
        }
        Report(code, 0);
    }
    void Report(UINT code, int position) {
        // The parent's handler may destroy this control, so the widget is touched again only if it
        // still exists. Sync then returns Qt's bar to what the program decided.
        QPointer<ScrollBarWidget> self(this);
        ScrollParent(this, orientation() == Qt::Vertical, code, position);
        if (self)
            Sync();
    }
};

// Builds the registration of one control class. The factory makes the widget and applies setup to
// it with the creation data; the object factory makes the matching CWnd object.
template <class W>
WindowClassInfo ClassOf(const char* name, std::function<CWnd*()> object,
                        std::function<void(W*, const CREATESTRUCT&)> setup) {
    WindowClassInfo info;
    info.name = name;
    // setup is captured by value, because the factory is called after this function has returned.
    info.factory = [setup](const CREATESTRUCT& cs, QWidget* parent) {
        auto* w = new W(parent);
        setup(w, cs);
        return static_cast<QWidget*>(w);
    };
    info.objectFactory = std::move(object);
    info.selfPainting = false;
    return info;
}

}  // namespace

std::vector<WindowClassInfo> RangeClasses() {
    std::vector<WindowClassInfo> list;
    list.push_back(ClassOf<SliderWidget>(
        TRACKBAR_CLASS, [] { return static_cast<CWnd*>(new CSliderCtrl); },
        [](SliderWidget* w, const CREATESTRUCT& cs) {
            w->SetRangeKeepingPage(0, 100);
            w->setSingleStep(1);
            w->setPageStep(20);
            w->Apply(static_cast<DWORD>(cs.style));
        }));
    // Needs no setup, since SpinWidget asks for its style each time it uses it.
    list.push_back(ClassOf<SpinWidget>(
        UPDOWN_CLASS, [] { return static_cast<CWnd*>(new CSpinButtonCtrl); },
        [](SpinWidget*, const CREATESTRUCT&) {}));
    // The style is applied by hand here, as the widget would otherwise keep Qt's default
    // orientation until a later style change.
    list.push_back(ClassOf<ProgressWidget>(
        PROGRESS_CLASS, [] { return static_cast<CWnd*>(new CProgressCtrl); },
        [](ProgressWidget* w, const CREATESTRUCT& cs) { w->StyleChanged(0, static_cast<DWORD>(cs.style)); }));
    list.push_back(ClassOf<ScrollBarWidget>(
        "ScrollBar", [] { return static_cast<CWnd*>(new CScrollBar); },
        [](ScrollBarWidget* w, const CREATESTRUCT& cs) {
            w->StyleChanged(0, static_cast<DWORD>(cs.style));
        }));
    return list;
}

// The up-down's buddy: UDS_AUTOBUDDY takes the window made just before it, once the window exists.
void AttachAutoBuddy(CWnd* spin) {
    auto* w = dynamic_cast<SpinWidget*>(spin->GetWidget());
    // A buddy that is already set is not replaced by the automatic one.
    if (!w || !(spin->GetStyle() & UDS_AUTOBUDDY) || w->buddy)
        return;
    CWnd* parent = spin->GetParent();
    if (!parent)
        return;
    // The sibling made just before, as a dialog's controls are stacked in creation order.
    CWnd* previous = nullptr;
    for (CWnd* child : parent->GetChildren()) {
        // Stops at the up-down itself, leaving its predecessor in previous. If it is the first
        // child there is none, and it stays without a buddy.
        if (child == spin)
            break;
        previous = child;
    }
    if (previous)
        w->SetBuddy(previous);
}

}  // namespace layer

// ---- CSliderCtrl --------------------------------------------------------------------------------

BOOL CSliderCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create(TRACKBAR_CLASS, "", style, rect, parent, id);
}
// Setting the minimum first lets the range move past its old ends: from 0 to 100, (200, 300) goes
// through 200 to 200 and then 200 to 300. The repeated minimum matters for a reversed pair: (10,
// 5) is 5 to 5 after the second message and 10 to 10 after the third.
void CSliderCtrl::SetRange(int min, int max, BOOL) {
    SendMessage(TBM_SETRANGEMIN, FALSE, min);
    SendMessage(TBM_SETRANGEMAX, FALSE, max);
    SendMessage(TBM_SETRANGEMIN, FALSE, min);
}
void CSliderCtrl::GetRange(int& min, int& max) const {
    min = GetRangeMin();
    max = GetRangeMax();
}
int CSliderCtrl::GetRangeMin() const {
    // SendMessage is not const, hence the cast here and in the other getters.
    return static_cast<int>(const_cast<CSliderCtrl*>(this)->SendMessage(TBM_GETRANGEMIN));
}
int CSliderCtrl::GetRangeMax() const {
    return static_cast<int>(const_cast<CSliderCtrl*>(this)->SendMessage(TBM_GETRANGEMAX));
}
void CSliderCtrl::SetRangeMin(int min, BOOL redraw) {
    SendMessage(TBM_SETRANGEMIN, redraw, min);
}
void CSliderCtrl::SetRangeMax(int max, BOOL redraw) {
    SendMessage(TBM_SETRANGEMAX, redraw, max);
}
// The slider limits the position to its range and sends no scroll report for it.
void CSliderCtrl::SetPos(int pos) {
    SendMessage(TBM_SETPOS, TRUE, pos);
}
int CSliderCtrl::GetPos() const {
    return static_cast<int>(const_cast<CSliderCtrl*>(this)->SendMessage(TBM_GETPOS));
}
void CSliderCtrl::SetTicFreq(int freq) {
    SendMessage(TBM_SETTICFREQ, static_cast<WPARAM>(freq));
}
// Returns the previous size; a size below 1 is stored as 1.
int CSliderCtrl::SetLineSize(int size) {
    return static_cast<int>(SendMessage(TBM_SETLINESIZE, 0, size));
}
int CSliderCtrl::GetLineSize() const {
    return static_cast<int>(const_cast<CSliderCtrl*>(this)->SendMessage(TBM_GETLINESIZE));
}
int CSliderCtrl::SetPageSize(int size) {
    return static_cast<int>(SendMessage(TBM_SETPAGESIZE, 0, size));
}
int CSliderCtrl::GetPageSize() const {
    return static_cast<int>(const_cast<CSliderCtrl*>(this)->SendMessage(TBM_GETPAGESIZE));
}

// ---- CSpinButtonCtrl ----------------------------------------------------------------------------

BOOL CSpinButtonCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create(UPDOWN_CLASS, "", style, rect, parent, id);
}
// The buddy is sought only now because AttachAutoBuddy needs the up-down's widget to exist.
void CSpinButtonCtrl::OnWidgetCreated() {
    layer::AttachAutoBuddy(this);
}
// Returns the previous buddy, or null if there was none or its window is gone.
CWnd* CSpinButtonCtrl::SetBuddy(CWnd* buddy) {
    return reinterpret_cast<CWnd*>(SendMessage(UDM_SETBUDDY, reinterpret_cast<WPARAM>(buddy)));
}
CWnd* CSpinButtonCtrl::GetBuddy() const {
    return reinterpret_cast<CWnd*>(const_cast<CSpinButtonCtrl*>(this)->SendMessage(UDM_GETBUDDY));
}
void CSpinButtonCtrl::SetRange(short lower, short upper) {
    // upper goes into the low word, as the UDM_SETRANGE handler expects.
    SendMessage(UDM_SETRANGE, 0, MAKELPARAM(upper, lower));
}
void CSpinButtonCtrl::SetRange32(int lower, int upper) {
    // The cast through intptr_t keeps the sign of a negative lower end when it is widened.
    SendMessage(UDM_SETRANGE32, static_cast<WPARAM>(static_cast<std::intptr_t>(lower)), upper);
}
DWORD CSpinButtonCtrl::GetRange() const {
    // Packed as upper in the low word and lower in the high word; use GetRange32 for ends beyond
    // 16 bits.
    return static_cast<DWORD>(const_cast<CSpinButtonCtrl*>(this)->SendMessage(UDM_GETRANGE));
}
void CSpinButtonCtrl::GetRange32(int& lower, int& upper) const {
    const_cast<CSpinButtonCtrl*>(this)->SendMessage(UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lower),
                                                    reinterpret_cast<LPARAM>(&upper));
}
int CSpinButtonCtrl::SetPos(int pos) {
    // Uses the 32-bit message as well, so the position is not cut to 16 bits.
    return static_cast<int>(SendMessage(UDM_SETPOS32, 0, pos));
}
int CSpinButtonCtrl::SetPos32(int pos) {
    return static_cast<int>(SendMessage(UDM_SETPOS32, 0, pos));
}
int CSpinButtonCtrl::GetPos() const {
    // Returns the packed answer as it is: the position in the low 16 bits and 1 in the high word
    // if the buddy's text was unreadable. A position of -1 thus comes back as 65535; GetPos32
    // gives the signed number.
    return static_cast<int>(const_cast<CSpinButtonCtrl*>(this)->SendMessage(UDM_GETPOS));
}
int CSpinButtonCtrl::GetPos32(BOOL* error) const {
    return static_cast<int>(
        const_cast<CSpinButtonCtrl*>(this)->SendMessage(UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(error)));
}
int CSpinButtonCtrl::SetBase(int base) {
    return static_cast<int>(SendMessage(UDM_SETBASE, static_cast<WPARAM>(base)));
}
UINT CSpinButtonCtrl::GetBase() const {
    return static_cast<UINT>(const_cast<CSpinButtonCtrl*>(this)->SendMessage(UDM_GETBASE));
}

// ---- CProgressCtrl ------------------------------------------------------------------------------

BOOL CProgressCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create(PROGRESS_CLASS, "", style, rect, parent, id);
}
void CProgressCtrl::SetRange(short lower, short upper) {
    // lower goes into the low word here, the opposite of CSpinButtonCtrl::SetRange.
    SendMessage(PBM_SETRANGE, 0, MAKELPARAM(lower, upper));
}
void CProgressCtrl::SetRange32(int lower, int upper) {
    SendMessage(PBM_SETRANGE32, static_cast<WPARAM>(static_cast<std::intptr_t>(lower)), upper);
}
void CProgressCtrl::GetRange(int& lower, int& upper) const {
    // The handler writes two ints through the pointer, so the array must have room for both.
    int range[2] = {0, 0};
    const_cast<CProgressCtrl*>(this)->SendMessage(PBM_GETRANGE, TRUE, reinterpret_cast<LPARAM>(range));
    lower = range[0];
    upper = range[1];
}
int CProgressCtrl::SetPos(int pos) {
    return static_cast<int>(SendMessage(PBM_SETPOS, static_cast<WPARAM>(static_cast<std::intptr_t>(pos))));
}
int CProgressCtrl::GetPos() const {
    return static_cast<int>(const_cast<CProgressCtrl*>(this)->SendMessage(PBM_GETPOS));
}
int CProgressCtrl::OffsetPos(int delta) {
    return static_cast<int>(
        SendMessage(PBM_DELTAPOS, static_cast<WPARAM>(static_cast<std::intptr_t>(delta))));
}
int CProgressCtrl::SetStep(int step) {
    return static_cast<int>(SendMessage(PBM_SETSTEP, static_cast<WPARAM>(static_cast<std::intptr_t>(step))));
}
// Returns the position before the step, not the new one.
int CProgressCtrl::StepIt() {
    return static_cast<int>(SendMessage(PBM_STEPIT));
}
COLORREF CProgressCtrl::SetBarColor(COLORREF colour) {
    return static_cast<COLORREF>(SendMessage(PBM_SETBARCOLOR, 0, static_cast<LPARAM>(colour)));
}

// ---- CScrollBar ---------------------------------------------------------------------------------

BOOL CScrollBar::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create("SCROLLBAR", "", style, rect, parent, id);
}
int CScrollBar::SetScrollPos(int pos, BOOL redraw) {
    return static_cast<int>(
        SendMessage(SBM_SETPOS, static_cast<WPARAM>(static_cast<std::intptr_t>(pos)), redraw));
}
int CScrollBar::GetScrollPos() const {
    return static_cast<int>(const_cast<CScrollBar*>(this)->SendMessage(SBM_GETPOS));
}
void CScrollBar::SetScrollRange(int min, int max, BOOL redraw) {
    SendMessage(redraw ? SBM_SETRANGEREDRAW : SBM_SETRANGE,
                static_cast<WPARAM>(static_cast<std::intptr_t>(min)), max);
}
void CScrollBar::GetScrollRange(LPINT min, LPINT max) const {
    const_cast<CScrollBar*>(this)->SendMessage(SBM_GETRANGE, reinterpret_cast<WPARAM>(min),
                                               reinterpret_cast<LPARAM>(max));
}
BOOL CScrollBar::SetScrollInfo(LPSCROLLINFO info, BOOL redraw) {
    if (!info)
        return FALSE;
    // The position the control settles on is not passed back; TRUE only tells that info was not
    // null.
    SendMessage(SBM_SETSCROLLINFO, redraw, reinterpret_cast<LPARAM>(info));
    return TRUE;
}
BOOL CScrollBar::GetScrollInfo(LPSCROLLINFO info, UINT mask) {
    if (!info)
        return FALSE;
    // A mask other than SIF_ALL replaces the caller's fMask. With SIF_ALL, a nonzero fMask already
    // in the structure is respected, so fields it does not name stay untouched.
    if (mask != SIF_ALL || info->fMask == 0)
        info->fMask = mask;
    return static_cast<BOOL>(SendMessage(SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(info)));
}
int CScrollBar::GetScrollLimit() {
    SCROLLINFO info;
    info.fMask = SIF_RANGE | SIF_PAGE;
    GetScrollInfo(&info, SIF_RANGE | SIF_PAGE);
    // The same rule as ScrollBarWidget::Limit, so both must change together: 0 to 100 with page 10
    // gives 91.
    return info.nPage > 0 ? std::max(info.nMin, info.nMax - static_cast<int>(info.nPage) + 1) : info.nMax;
}
void CScrollBar::ShowScrollBar(BOOL show) {
    ShowWindow(show ? SW_SHOW : SW_HIDE);
}
BOOL CScrollBar::EnableScrollBar(UINT arrows) {
    return static_cast<BOOL>(SendMessage(SBM_ENABLE_ARROWS, arrows));
}
