// CWnd: timers, the dialog-item helpers and the tab order.
#include "platform/window/Wnd.h"

#include "platform/window/Controls.h"
#include "platform/window/Monitors.h"
#include "platform/window/WindowSystem.h"

#include <QApplication>
#include <QDateTime>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <charconv>
#include <climits>

using layer::WindowSystem;

namespace {

// Windows that share one tab order: a dialog and the children of the child dialogs inside it.
bool IsControlParent(const CWnd* w) {
    // The class name covers dialogs and WS_EX_CONTROLPARENT covers other containers.
    // CollectTabOrder opens such a window up instead of listing it as a stop.
    return w->GetClassName() == kDialogClassName || (w->GetExStyle() & WS_EX_CONTROLPARENT);
}

// Depth first in child order, so a nested container's controls take the place of the container
// itself. A hidden or disabled container drops out with its whole subtree.
void CollectTabOrder(const CWnd* parent, std::vector<CWnd*>& out) {
    for (CWnd* child : parent->GetChildren()) {
        if (IsControlParent(child)) {
            if (child->IsWindowVisible() && child->IsWindowEnabled())
                CollectTabOrder(child, out);
        } else {
            out.push_back(child);
        }
    }
}

// The style and visibility are asked of the control alone, the enabled state of its ancestors too,
// since a disabled parent shuts off its children.
bool CanTakeTab(const CWnd* w) {
    if (!(w->GetStyle() & WS_TABSTOP) || !w->IsWindowVisible())
        return false;
    for (const CWnd* p = w; p; p = p->GetParent()) {
        if (!p->IsWindowEnabled())
            return false;
        // The walk ends at the first window without WS_CHILD. That window has been checked, but
        // whatever GetParent gives beyond it has no say.
        if (!(p->GetStyle() & WS_CHILD))
            break;
    }
    return true;
}

}  // namespace

// ---- Timers -------------------------------------------------------------------------------------

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapse, TIMERPROC proc) {
    if (!widget_)
        return 0;
    // Setting an id that is already running replaces the old timer, so an id has one entry in
    // timers_.
    KillTimer(id);
    // As a child of the widget the timer dies with it.
    auto* timer = new QTimer(widget_);
    // QTimer takes an int, hence the upper bound; an elapse of 0 becomes 10 ms.
    timer->setInterval(static_cast<int>(std::clamp<UINT>(elapse, 10, INT_MAX)));
    QPointer<QWidget> widget(widget_);
    // The lambda holds the widget weakly and looks the window up again at every tick, so a tick
    // after the window has lost its handle does nothing. With the timer as context object, the
    // connection ends when the timer is deleted.
    QObject::connect(timer, &QTimer::timeout, timer, [widget, id, proc] {
        WindowSystem* system = WindowSystem::Get();
        CWnd* w = widget && system ? system->WindowOfWidget(widget) : nullptr;
        if (!w || !w->m_hWnd)
            return;
        const DWORD tick = static_cast<DWORD>(QDateTime::currentMSecsSinceEpoch());
        // A callback takes the place of WM_TIMER; without one the tick goes through PumpOne as a
        // message.
        if (proc) {
            proc(w, WM_TIMER, id, tick);
            return;
        }
        MSG msg;
        msg.hwnd = w;
        msg.message = WM_TIMER;
        msg.wParam = id;
        msg.time = tick;
        system->PumpOne(msg);
    });
    timers_[id] = timer;
    timer->start();
    return id == 0 ? 1 : id;
}

BOOL CWnd::KillTimer(UINT_PTR id) {
    auto it = timers_.find(id);
    if (it == timers_.end())
        return FALSE;
    it->second->stop();
    // Deletion is deferred because a handler may kill the timer from inside its own timeout, where
    // deleting the sender at once would pull it away under the running signal.
    it->second->deleteLater();
    timers_.erase(it);
    return TRUE;
}

// ---- Dialog item helpers ------------------------------------------------------------------------

void CWnd::SetDlgItemText(int id, const std::string& text) {
    if (CWnd* item = GetDlgItem(id))
        item->SetWindowText(text);
}

// Returns the length in bytes. A missing item clears the text and gives 0, the same as an empty
// one.
int CWnd::GetDlgItemText(int id, std::string& text) const {
    CWnd* item = GetDlgItem(id);
    text = item ? item->GetWindowText() : std::string();
    return static_cast<int>(text.size());
}

std::string CWnd::GetDlgItemText(int id) const {
    std::string text;
    GetDlgItemText(id, text);
    return text;
}

void CWnd::SetDlgItemInt(int id, UINT value, BOOL isSigned) {
    // The same bits read two ways: 0xFFFFFFFF is written as "-1" when signed and as "4294967295"
    // otherwise.
    SetDlgItemText(id, isSigned ? std::to_string(static_cast<int>(value)) : std::to_string(value));
}

// Every failure returns 0, which is also a valid value, so a caller that must tell them apart has
// to pass translated. It is set to FALSE first and to TRUE only after a complete parse.
UINT CWnd::GetDlgItemInt(int id, BOOL* translated, BOOL isSigned) const {
    if (translated)
        *translated = FALSE;
    CWnd* item = GetDlgItem(id);
    if (!item)
        return 0;
    const std::string text = item->GetWindowText();
    // Blanks around the number are allowed: " 42 " gives i = 1 and end = 2, so the parse covers
    // "42".
    std::size_t i = text.find_first_not_of(" \t");
    std::size_t end = text.find_last_not_of(" \t");
    if (i == std::string::npos)
        return 0;
    const char* first = text.data() + i;
    const char* last = text.data() + end + 1;
    if (isSigned) {
        long long value = 0;
        auto [p, ec] = std::from_chars(first, last, value);
        // The wide type lets the range be checked before narrowing. Stopping short of last is a
        // failure too, so "12a" is refused instead of read as 12.
        if (ec != std::errc() || p != last || value < INT_MIN || value > INT_MAX)
            return 0;
        if (translated)
            *translated = TRUE;
        return static_cast<UINT>(static_cast<int>(value));
    }
    unsigned long long value = 0;
    auto [p, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || p != last || value > UINT_MAX)
        return 0;
    if (translated)
        *translated = TRUE;
    return static_cast<UINT>(value);
}

void CWnd::CheckDlgButton(int id, UINT check) {
    SendDlgItemMessage(id, BM_SETCHECK, check);
}

// A missing item answers 0, which equals BST_UNCHECKED.
UINT CWnd::IsDlgButtonChecked(int id) const {
    CWnd* item = GetDlgItem(id);
    return item ? static_cast<UINT>(item->SendMessage(BM_GETCHECK)) : 0;
}

// Both ends of the id range count. Children are matched by id alone, so another control numbered
// inside the range receives BM_SETCHECK too.
void CWnd::CheckRadioButton(int firstId, int lastId, int checkId) {
    for (CWnd* child : GetChildren()) {
        const int id = child->GetDlgCtrlID();
        if (id >= firstId && id <= lastId)
            child->SendMessage(BM_SETCHECK, id == checkId ? BST_CHECKED : BST_UNCHECKED);
    }
}

int CWnd::GetCheckedRadioButton(int firstId, int lastId) const {
    for (CWnd* child : GetChildren()) {
        const int id = child->GetDlgCtrlID();
        if (id >= firstId && id <= lastId && child->SendMessage(BM_GETCHECK) == BST_CHECKED)
            return id;
    }
    return 0;
}

LRESULT CWnd::SendDlgItemMessage(int id, UINT message, WPARAM wParam, LPARAM lParam) {
    CWnd* item = GetDlgItem(id);
    return item ? item->SendMessage(message, wParam, lParam) : 0;
}

// Builds the list of stops anew at each call, finds the control in it and steps around the ring to
// the next window that can take the focus.
CWnd* CWnd::GetNextDlgTabItem(CWnd* control, BOOL previous) const {
    std::vector<CWnd*> order;
    CollectTabOrder(this, order);
    std::vector<CWnd*> stops;
    for (CWnd* w : order) {
        // The current control stays in the list even if it has just been disabled or hidden, so
        // that the search still knows where to start.
        if (CanTakeTab(w) || w == control)
            stops.push_back(w);
    }
    if (stops.empty())
        return nullptr;
    auto it = std::find(stops.begin(), stops.end(), control);
    const int n = static_cast<int>(stops.size());
    // For an unknown or null control the start lies just outside the list: -1 steps forward to 0,
    // and n steps back to (n + n - 1) % n = n - 1, the last stop.
    int index = it == stops.end() ? (previous ? n : -1) : static_cast<int>(it - stops.begin());
    for (int step = 0; step < n; ++step) {
        // Adding n - 1 steps back without going negative: with n = 3, index 0 goes to 2. The nth
        // step returns to the control itself, so a sole stop yields itself.
        index = (index + (previous ? n - 1 : 1)) % n;
        if (CanTakeTab(stops[static_cast<std::size_t>(index)]))
            return stops[static_cast<std::size_t>(index)];
    }
    return nullptr;
}

CWnd* CWnd::GetNextDlgGroupItem(CWnd* control, BOOL previous) const {
    if (!control)
        return nullptr;
    CWnd* parent = control->GetParent();
    if (!parent)
        return nullptr;
    // Only siblings form a group; nested containers are not opened as they are for the tab order.
    const std::vector<CWnd*> kids = parent->GetChildren();
    auto it = std::find(kids.begin(), kids.end(), control);
    if (it == kids.end())
        return nullptr;
    // The group runs from a WS_GROUP control up to the next one.
    auto start = it;
    // Stops on the control itself if it has WS_GROUP, or on the first child if none before it has.
    while (start != kids.begin() && !((*start)->GetStyle() & WS_GROUP))
        --start;
    auto stop = std::next(it);
    while (stop != kids.end() && !((*stop)->GetStyle() & WS_GROUP))
        ++stop;
    std::vector<CWnd*> group(start, stop);
    const int n = static_cast<int>(group.size());
    int index = static_cast<int>(std::find(group.begin(), group.end(), control) - group.begin());
    for (int step = 0; step < n; ++step) {
        index = (index + (previous ? n - 1 : 1)) % n;
        CWnd* w = group[static_cast<std::size_t>(index)];
        if (w->IsWindowVisible() && w->IsWindowEnabled())
            return w;
    }
    // With no visible and enabled member in the group the answer is the control itself, not null.
    return control;
}

std::vector<CWnd*> GetTopLevelWindows() {
    std::vector<CWnd*> out;
    WindowSystem* system = WindowSystem::Get();
    if (!system)
        return out;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        CWnd* w = system->WindowOfWidget(top);
        // Qt's list also holds top-level widgets that belong to no CWnd; those and windows without
        // a handle are left out.
        if (w && w->m_hWnd)
            out.push_back(w);
    }
    return out;
}
