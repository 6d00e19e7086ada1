// CWinApp, the message loop, PostQuitMessage and the modal test hook.
#include "platform/window/Application.h"

#include "platform/system/AtomicFile.h"
#include "platform/window/WindowSystem.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>

#include <algorithm>

namespace {

// A function-local static, so the pointer is ready when a global CWinApp runs its constructor
// before main.
CWinApp*& TheApp() {
    static CWinApp* app = nullptr;
    return app;
}

ModalHook& Hook() {
    static ModalHook hook;
    return hook;
}

// True only while Run is inside the system's loop. MainWindowDestroyedEndsRun reads it, so a main
// window destroyed before or after the loop posts no quit message.
bool runActive = false;

}  // namespace

// Only the first plain argument becomes the file name; later ones are ignored. The command is
// chosen at the last argument, so a switch may follow the file: for `plan -p`, `plan` is stored,
// `p` sets the print request and the last call picks FilePrint. With `-p` alone there is no file
// and the command stays as it was.
void CCommandLineInfo::ParseParam(const char* param, BOOL flag, BOOL last) {
    const std::string p = param ? param : "";
    if (flag) {
        if (p == "p" || p == "P")
            printRequested_ = true;
    } else if (m_strFileName.empty()) {
        m_strFileName = p;
    }
    if (last) {
        if (!m_strFileName.empty())
            m_nShellCommand = printRequested_ ? FilePrint : FileOpen;
    }
}

BOOL CWinThread::PumpMessage() {
    return PumpWaitingMessages();
}

CWinApp::CWinApp(LPCSTR appName) {
    if (appName)
        m_pszAppName = appName;
    TheApp() = this;
}

CWinApp::~CWinApp() {
    // A CWinApp constructed later may have taken the place; its pointer must stay.
    if (TheApp() == this)
        TheApp() = nullptr;
}

bool CWinApp::CreateQtApplication(int& argc, char** argv) {
    // An existing application object is used, not replaced, and must be a QApplication. On this
    // path qtApp_ stays null and the name, argument and command line members are not filled.
    if (QCoreApplication::instance())
        return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
    // The program lays itself out in pixels of 96 dpi; fractional scale factors pass through unchanged.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    qtApp_ = std::make_unique<QApplication>(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    if (!m_pszAppName.empty())
        QCoreApplication::setApplicationName(QString::fromStdString(m_pszAppName));
    if (argc > 0 && argv[0])
        m_pszExeName = argv[0];
    // Read only now, because the QApplication constructor removes the options Qt itself
    // understands from argc and argv.
    m_arguments.clear();
    for (int i = 1; i < argc; ++i)
        m_arguments.emplace_back(argv[i] ? argv[i] : "");
    m_lpCmdLine.clear();
    for (const std::string& a : m_arguments) {
        if (!m_lpCmdLine.empty())
            m_lpCmdLine += ' ';
        m_lpCmdLine += a;
    }
    return true;
}

void CWinApp::DestroyQtApplication() {
    qtApp_.reset();
}

int CWinApp::ExitInstance() {
    layer::WindowSystem* system = layer::WindowSystem::Get();
    return system ? system->QuitCode() : 0;
}

int CWinApp::Run() {
    layer::WindowSystem* system = layer::WindowSystem::Get();
    if (system) {
        runActive = true;
        LONG idle = 0;
        // The count given to OnIdle grows over the whole run. As long as OnIdle asks for more, the
        // callback returns false without looking at a pending quit.
        system->RunLoop([&] {
            if (OnIdle(idle++))
                return false;
            return system->QuitPending();
        });
        runActive = false;
    }
    return ExitInstance();
}

void CWinApp::ParseCommandLine(CCommandLineInfo& info) {
    for (std::size_t i = 0; i < m_arguments.size(); ++i) {
        const std::string& a = m_arguments[i];
        // Switches start with '-': a '/' starts an absolute path here.
        const bool flag = a.size() > 1 && a[0] == '-';
        info.ParseParam(flag ? a.c_str() + 1 : a.c_str(), flag ? TRUE : FALSE, i + 1 == m_arguments.size());
    }
    // Without arguments no call would have `last` set, so one is made with an empty switch, which
    // can't be taken for a file name.
    if (m_arguments.empty())
        info.ParseParam("", TRUE, TRUE);
}

HCURSOR CWinApp::LoadCursor(UINT id) const {
    return ::LoadCursor(AfxGetInstanceHandle(), id);
}
HCURSOR CWinApp::LoadStandardCursor(UINT id) const {
    return ::LoadCursor(nullptr, id);
}

void CWinApp::DoWaitCursor(int code) {
    if (code > 0)
        ::BeginWaitCursor();
    if (code < 0)
        ::EndWaitCursor();
}

CWinApp* AfxGetApp() {
    return TheApp();
}
CWinThread* AfxGetThread() {
    return TheApp();
}

CWnd* AfxGetMainWnd() {
    CWinApp* app = TheApp();
    return app ? app->GetMainWnd() : nullptr;
}

HINSTANCE AfxGetInstanceHandle() {
    static int instance = 0;
    return &instance;
}
HINSTANCE AfxGetResourceHandle() {
    return AfxGetInstanceHandle();
}

int AfxWinMain(int argc, char** argv) {
    // A save beyond the file size limit must fail as a save, not end the program.
    platform::IgnoreFileSizeSignal();
    CWinApp* app = AfxGetApp();
    if (!app) {
        layer::Trace("AfxWinMain: the program has no CWinApp object");
        return 1;
    }
    if (!app->CreateQtApplication(argc, argv)) {
        layer::Trace("AfxWinMain: a QApplication is needed");
        return 1;
    }
    // CWinApp::Run ends with ExitInstance itself, so it is called here only when InitInstance
    // failed and Run is skipped.
    const int code = app->InitInstance() ? app->Run() : app->ExitInstance();
    app->DestroyQtApplication();
    return code;
}

void PostQuitMessage(int exitCode) {
    layer::WindowSystem* system = layer::WindowSystem::Get();
    if (!system)
        return;
    system->Quit(exitCode);
}

BOOL PumpWaitingMessages() {
    layer::WindowSystem* system = layer::WindowSystem::Get();
    if (!system)
        return FALSE;
    // Once a quit is pending nothing more is handled. The second test, at the end, catches a quit
    // posted by one of the events handled here.
    if (system->QuitPending())
        return FALSE;
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return system->QuitPending() ? FALSE : TRUE;
}

bool MainWindowDestroyedEndsRun(CWnd* window) {
    // Destroying the main window ends the program's loop, as the platform's framework does.
    if (runActive && AfxGetApp() && AfxGetApp()->m_pMainWnd == window) {
        PostQuitMessage(0);
        return true;
    }
    return false;
}

void SetModalHook(ModalHook hook) {
    Hook() = std::move(hook);
}
void ClearModalHook() {
    Hook() = nullptr;
}

ModalAnswer AskModalHook(const ModalRequest& request) {
    if (!Hook())
        return ModalAnswer::Normal();
    return Hook()(request);
}

// The old hook is moved out before the new one goes in. Nested objects must end in reverse order,
// or an outer hook would be restored too early.
ScopedModalHook::ScopedModalHook(ModalHook hook) : previous_(std::move(Hook())) {
    Hook() = std::move(hook);
}
ScopedModalHook::~ScopedModalHook() {
    Hook() = std::move(previous_);
}
