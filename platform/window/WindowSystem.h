// The layer's process-wide bookkeeping (internal to platform/window): live windows with their generations,
// the widget-to-window map, the posted-message queue, the stack of running loops, the input filter and
// capture.
#pragma once

#include "platform/window/Controls.h"
#include "platform/window/Wnd.h"

#include <QFont>
#include <QObject>
#include <QSize>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <unordered_map>
#include <vector>

class QEvent;
class QEventLoop;
class QPaintEvent;
class QWidget;

// Destroying the application's main window ends its message loop (Application.cpp).
bool MainWindowDestroyedEndsRun(CWnd* window);

namespace layer {

// One message being handled; Default() reaches `qtDefault` (the Qt default of the event behind it), if any.
struct Dispatch {
    MSG msg;
    std::function<void()> qtDefault;
    bool deferred = false;  // the Qt default runs after the handler (key events that also give WM_CHAR)
    bool defaultRequested = false;
    bool defaultRan = false;
};

class WindowSystem : public QObject {
public:
    // The one instance; installs itself on the running QApplication the first time. Null without one.
    static WindowSystem* Get();
    static bool OnUiThread();

    // Live windows: exact answers from any thread.
    void AddLive(CWnd* window);
    void RemoveLive(CWnd* window);
    bool IsLive(const CWnd* window) const;
    std::vector<CWnd*> LiveWindows() const;

    void MapWidget(const QWidget* widget, CWnd* window);
    void UnmapWidget(const QWidget* widget);
    CWnd* WindowOfWidget(const QWidget* widget) const;  // exact widget only
    std::uint64_t NextCreationOrder() { return ++creationCounter_; }

    // Thread-safe; false when the window is not live.
    bool Post(CWnd* window, UINT message, WPARAM wParam, LPARAM lParam);
    // The pump's treatment of one message taken from the queue: pre-translation, then dispatch.
    void PumpOne(MSG msg);
    // PreTranslateMessage from the target up to its top-level window; true when one of them ate it.
    static bool WalkPreTranslate(MSG& msg);
    // Runs `message` on `window` with a dispatch record (Default() finds it).
    static LRESULT Deliver(CWnd* window, Dispatch& record);

    // A resized window: its backing image follows the client size and is invalid as a whole.
    static void NoteResized(CWnd* window);
    // Sends WM_SETCURSOR for the window under the pointer (or nothing while the mouse is captured).
    static void SendSetCursor(CWnd* window, UINT mouseMessage);
    // SetCursor's effect: the cursor of the window being asked by WM_SETCURSOR, else of the window under the
    // pointer or the capture window.
    static void ApplyCursor(HCURSOR cursor);
    // TME_LEAVE on or off; a window the pointer is not over gets its WM_MOUSELEAVE at once.
    static bool TrackLeave(CWnd* window, bool on, bool cancel);
    CWnd* cursorTarget = nullptr;

    // Nested loops: PostQuitMessage ends every one of them.
    int RunLoop(const std::function<bool()>& done);
    void ExitInnermost();
    void Quit(int code);
    bool QuitPending() const { return quitPending_; }
    int QuitCode() const { return quitCode_; }
    void ClearQuit() {
        quitPending_ = false;
        quitCode_ = 0;
    }
    int LoopDepth() const { return static_cast<int>(loops_.size()); }
    void WakeLoops();

    // Capture and mouse tracking.
    CWnd* capture = nullptr;
    CWnd* hoverWindow = nullptr;
    CWnd* desktop = nullptr;

    // Events the filter lets through untouched (re-sent defaults and synthesised keys).
    int passThrough = 0;
    // Moves of top-level windows the program asked for (a dialog that placed itself is not centred).
    std::uint64_t topLevelMoves = 0;
    // Sizes (frame included) asked of top-level windows before the window manager's frame was known; the
    // client is set again once it is.
    std::unordered_map<CWnd*, QSize> pendingFrameSizes;
    void ApplyPendingFrameSize(CWnd* window);

    ~WindowSystem() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    WindowSystem();
    bool FilterInput(QWidget* receiver, QEvent* event);

    std::unordered_map<const QWidget*, CWnd*> widgets_;
    std::uint64_t creationCounter_ = 0;
    std::vector<QEventLoop*> loops_;
    bool quitPending_ = false;
    int quitCode_ = 0;
};

// C++ objects that exist (constructed and not yet destroyed), so a handler that deletes its own object is
// safe.
void NoteObjectCreated(const CWnd* window);
void NoteObjectDeleted(const CWnd* window);
bool ObjectExists(const CWnd* window);

// Widget text and dialog codes by widget kind (Controls.cpp).
// `notify`: the control's change notifications follow, as for WM_SETTEXT (not at creation).
void SetWidgetText(QWidget* widget, const std::string& text, bool notify = true);
std::string GetWidgetText(const QWidget* widget);
UINT DialogCodeOfWidget(const QWidget* widget);
bool IsPushButtonWidget(const QWidget* widget);

// Nesting of the layer's event handling; a window destroyed inside it is deleted once the loop is back.
int EventDepth();
struct EventScope {
    EventScope();
    ~EventScope();
};
UINT SizeTypeOf(const QWidget* widget);
// A style change that the widget shows (edit flags, button kind, static alignment ...).
void ApplyStyle(CWnd* window, QWidget* widget, DWORD oldStyle, DWORD newStyle);
QFont QtFontOf(const CFont* font);
// The default processing behind the layer's messages.
LRESULT EraseBackground(CWnd* window, CDC* dc);
void ValidateByDefault(CWnd* window);
void SynthesizeKey(QWidget* widget, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ControlMessage(CWnd* window, QWidget* widget, UINT message, WPARAM wParam, LPARAM lParam);
void PaintOwnerDrawnButton(QWidget* widget);
// A DC drew into a Qt-painted control's backing image during its paint: the image is shown over it.
void MarkDrawnThroughDC(CWnd* window);
// Thread-safe forms used by IsWindow and PostMessage.
bool IsLiveWindow(const CWnd* window);
bool PostToWindow(CWnd* window, UINT message, WPARAM wParam, LPARAM lParam);

// Traces a layer fault once per line ("platform/window: ...").
void Trace(const std::string& text);

}  // namespace layer
