// The application object and the message loop: CWinApp owns the QApplication, InitInstance / Run /
// ExitInstance run as the platform runs them, PostQuitMessage ends every nested loop. Also the one test hook
// that every modal wait asks first.
//
// The program's main():
//     COrvenlyApp theApp;                       // a CWinApp subclass, one per program
//     int main(int argc, char** argv) { return AfxWinMain(argc, argv); }
// AfxWinMain ignores SIGXFSZ (a write beyond the file size limit then fails with EFBIG), sets the high-DPI
// policy (pass-through scale factors), makes the QApplication, calls InitInstance, then Run when it returned
// TRUE, and returns ExitInstance's value either way.
#pragma once

#include "platform/window/Wnd.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QApplication;
class CDialog;

class CCommandLineInfo {
public:
    enum { FileNew, FileOpen, FilePrint, FilePrintTo, FileDDE, AppRegister, AppUnregister, FileNothing = -1 };
    virtual ~CCommandLineInfo() = default;
    // Called for each argument after the program name; `flag` when it starts with '-' (then without
    // it).
    virtual void ParseParam(const char* param, BOOL flag, BOOL last);
    int m_nShellCommand = FileNew;
    std::string m_strFileName;
    BOOL m_bShowSplash = TRUE;

private:
    bool printRequested_ = false;
};

class CWinThread {
public:
    virtual ~CWinThread() = default;
    CWnd* m_pMainWnd = nullptr;
    virtual CWnd* GetMainWnd() { return m_pMainWnd; }
    // Handles what is waiting (posted messages, timers, paints); false once a quit message was posted.
    virtual BOOL PumpMessage();
};

class CWinApp : public CWinThread {
public:
    explicit CWinApp(LPCSTR appName = nullptr);
    ~CWinApp() override;

    virtual BOOL InitInstance() { return TRUE; }
    // Returns the program's exit code: by default the code of the quit message.
    virtual int ExitInstance();
    // The message loop: runs until PostQuitMessage (or the main window's destruction), then ExitInstance.
    virtual int Run();
    virtual BOOL OnIdle(LONG count) { return FALSE; }

    void ParseCommandLine(CCommandLineInfo& info);
    HCURSOR LoadCursor(UINT id) const;
    HCURSOR LoadStandardCursor(UINT id) const;
    void BeginWaitCursor() { ::BeginWaitCursor(); }
    void EndWaitCursor() { ::EndWaitCursor(); }
    void DoWaitCursor(int code);

    std::string m_pszAppName;
    std::string m_pszExeName;
    std::vector<std::string> m_arguments;  // after the program name
    std::string m_lpCmdLine;               // the arguments joined by spaces

    // Set by AfxWinMain (null when the QApplication came from elsewhere, as in tests).
    QApplication* GetQtApplication() const { return qtApp_.get(); }
    // Makes the QApplication with the program's policies; AfxWinMain calls it.
    bool CreateQtApplication(int& argc, char** argv);
    // Ends the QApplication made by CreateQtApplication; AfxWinMain calls it before it returns.
    void DestroyQtApplication();

private:
    std::unique_ptr<QApplication> qtApp_;
};

CWinApp* AfxGetApp();
CWinThread* AfxGetThread();
CWnd* AfxGetMainWnd();
HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();
inline BOOL AfxEnableControlContainer(void* = nullptr) {
    return TRUE;
}
inline BOOL AfxOleInit() {
    return TRUE;
}
int AfxWinMain(int argc, char** argv);

// Ends every running modal loop, innermost first (each DoModal returns -1 after its window is destroyed),
// then Run. A loop started while the quit is pending ends at once.
void PostQuitMessage(int exitCode);
// Handles every waiting message; false when a quit message is pending (the loop should end).
BOOL PumpWaitingMessages();

// ---- Modal answers for tests --------------------------------------------------------------------
// Every place that waits for a person asks the hook first. The hook answers at once, or drives the live
// window after its initialisation and ends it; without a hook the program behaves normally.
enum class ModalKind {
    Dialog,
    MessageBox,
    PopupMenu,
    FileDialog,
    ColorDialog,
    FontDialog,
    PrintDialog,
    DragDrop
};

struct ModalRequest {
    ModalKind kind = ModalKind::Dialog;
    CWnd* window = nullptr;  // the dialog (DoModal) or the owner
    std::string text;        // a message box's text, a menu's description ...
    std::string caption;
    UINT type = 0;  // a message box's MB_ flags, a menu's TPM_ flags
    const void* object = nullptr;
};

struct ModalAnswer {
    enum class Action { RunNormally, AnswerNow, Drive };
    Action action = Action::RunNormally;
    INT_PTR result = 0;
    std::string text;  // a chosen file name or similar
    // A second value: a file dialog's filter index (1-based, 0 keeps it), a colour dialog's COLORREF, a font
    // dialog's size in tenths of a point (0 keeps it).
    INT_PTR detail = 0;
    // Drive: runs inside the modal loop once the window is up; it should end the window (click OK ...).
    std::function<void()> drive;

    static ModalAnswer Normal() { return {}; }
    static ModalAnswer Answer(INT_PTR value, std::string text = {}) {
        ModalAnswer a;
        a.action = Action::AnswerNow;
        a.result = value;
        a.text = std::move(text);
        return a;
    }
    static ModalAnswer Answer(INT_PTR value, std::string text, INT_PTR detail) {
        ModalAnswer a = Answer(value, std::move(text));
        a.detail = detail;
        return a;
    }
    static ModalAnswer Driven(std::function<void()> driver) {
        ModalAnswer a;
        a.action = Action::Drive;
        a.drive = std::move(driver);
        return a;
    }
};

using ModalHook = std::function<ModalAnswer(const ModalRequest&)>;
void SetModalHook(ModalHook hook);
void ClearModalHook();
// What the hook says about `request` (RunNormally without a hook).
ModalAnswer AskModalHook(const ModalRequest& request);

// Sets a hook for the life of the object and restores the previous one.
class ScopedModalHook {
public:
    explicit ScopedModalHook(ModalHook hook);
    ~ScopedModalHook();
    ScopedModalHook(const ScopedModalHook&) = delete;
    ScopedModalHook& operator=(const ScopedModalHook&) = delete;

private:
    ModalHook previous_;
};
