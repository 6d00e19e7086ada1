#include "shell/MainApp.h"

#include "common/GdiplusStart.h"
#include "common/Paths.h"
#include "controls/ControlBitmaps.h"
#include "controls/PhotoBrowserPanel.h"
#include "imaging/ImageError.h"
#include "platform/system/AtomicFile.h"
#include "platform/system/FileSystem.h"
#include "platform/window/Icons.h"
#include "services/SingletonRegistry.h"
#include "services/Trace.h"
#include "shell/FirstRun.h"
#include "shell/FullScreenDlg.h"
#include "shell/MainDlg.h"

#include <filesystem>

namespace {
bool restartRequested = false;
}

std::string CommandLinePath(const std::string& path) {
    if (path.empty())
        return path;
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error)
        return path;
    std::string result = absolute.lexically_normal().string();
    // "photos/" and "photos/." name the folder itself.
    while (result.size() > 1 && result.back() == '/')
        result.pop_back();
    return result;
}

void RequestRestartAtExit() {
    restartRequested = true;
}

bool IsRestartRequested() {
    return restartRequested;
}

void CancelRestartRequest() {
    restartRequested = false;
}

CMainApp::CMainApp(const char* appName) : CWinApp(appName) {}

void CMainApp::RegisterResources() {
    ControlBitmaps::Register(ControlBitmaps::DefaultFolder());
    // The side panel's full screen is the shell's viewer.
    SetPanelFullScreenFunction(&ShowFilesFullScreenEx);
    std::vector<std::string> icons;
    for (int size : {16, 32, 48, 64, 128, 256})
        icons.push_back(JoinPath(JoinPath(GetModuleFolder(), "icons"), "orvenly-" + std::to_string(size) + ".png"));
    RegisterIconResource(IDR_MAINFRAME, icons);
}

BOOL CMainApp::InitInstance() {
    CWinApp::InitInstance();
    AfxEnableControlContainer(nullptr);
    AfxOleInit();

    const std::string data = GetAppDataFolder();
    PrepareDataFolder(GetModuleFolder(), data);
    InitTrace(JoinPath(data, TraceFileName), u"Orvenly started");
    // What a save killed part-way left in the data folder.
    if (const int removed = platform::RemoveStaleTemporaries(data))
        TraceText("Removed " + std::to_string(removed) + " temporary files of unfinished saves");
    // The image service's reasons go to the trace; the user sees the program's own words.
    imaging::SetTraceHook(&TraceText);

    // The sockets of the original start-up need no set-up here: the downloader's library starts itself.
    StartGdiplus();
    RegisterResources();

    CMainDlg dialog(nullptr);
    m_pMainWnd = &dialog;
    ParseCommandLine(dialog.commandLine);
    dialog.commandLine.m_strFileName = CommandLinePath(dialog.commandLine.m_strFileName);
    dialog.DoModal();
    m_pMainWnd = nullptr;
    return FALSE;
}

int CMainApp::ExitInstance() {
    CSingletonRegistry::DestroyAll();
    imaging::SetTraceHook(nullptr);
    ShutdownGdiplus();
    const int result = CWinApp::ExitInstance();
    // Everything is saved by now: the new instance reads complete files. The program is started by its path
    // with an argument vector, no shell.
    if (restartRequested) {
        restartRequested = false;
        if (!platform::LaunchDetached({GetModulePath(), ForegroundMarker}))
            TraceText("The program could not be started again");
    }
    return result;
}
