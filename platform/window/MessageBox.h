// Message boxes: AfxMessageBox and MessageBox with the platform's MB_ types and ID results, shown as Qt
// message boxes in a nested loop of the layer (so PostQuitMessage ends them). The modal test hook is asked
// first. Button texts are English built-ins that the program replaces with its translations.
#pragma once

#include "platform/window/Wnd.h"

#include <string>
#include <vector>

class QWidget;

// Buttons.
constexpr UINT MB_OK = 0x00000000;
constexpr UINT MB_OKCANCEL = 0x00000001;
constexpr UINT MB_ABORTRETRYIGNORE = 0x00000002;
constexpr UINT MB_YESNOCANCEL = 0x00000003;
constexpr UINT MB_YESNO = 0x00000004;
constexpr UINT MB_RETRYCANCEL = 0x00000005;
constexpr UINT MB_CANCELTRYCONTINUE = 0x00000006;
constexpr UINT MB_TYPEMASK = 0x0000000F;
// Icons.
constexpr UINT MB_ICONHAND = 0x00000010;
constexpr UINT MB_ICONERROR = MB_ICONHAND;
constexpr UINT MB_ICONSTOP = MB_ICONHAND;
constexpr UINT MB_ICONQUESTION = 0x00000020;
constexpr UINT MB_ICONEXCLAMATION = 0x00000030;
constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
constexpr UINT MB_ICONASTERISK = 0x00000040;
constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
constexpr UINT MB_ICONMASK = 0x000000F0;
// The default button.
constexpr UINT MB_DEFBUTTON1 = 0x00000000;
constexpr UINT MB_DEFBUTTON2 = 0x00000100;
constexpr UINT MB_DEFBUTTON3 = 0x00000200;
constexpr UINT MB_DEFBUTTON4 = 0x00000300;
constexpr UINT MB_DEFMASK = 0x00000F00;
// Modality and placement.
constexpr UINT MB_APPLMODAL = 0x00000000;
constexpr UINT MB_SYSTEMMODAL = 0x00001000;
constexpr UINT MB_TASKMODAL = 0x00002000;
constexpr UINT MB_HELP = 0x00004000;
constexpr UINT MB_SETFOREGROUND = 0x00010000;
constexpr UINT MB_TOPMOST = 0x00040000;

// Shows `text` with the buttons and icon of `type`, owned by the main window (or the active window), with
// the application's message-box title as caption. Returns IDOK, IDCANCEL, IDYES, IDNO, IDABORT, IDRETRY,
// IDIGNORE, IDTRYAGAIN or IDCONTINUE. Esc and the close box give IDCANCEL where there is a Cancel button and
// IDOK for MB_OK; boxes without either (MB_YESNO, MB_ABORTRETRYIGNORE) must be answered with a button. 0 when
// no box can be shown (no QApplication, or a quit message ended it). The help id is not used: there is no
// help system.
int AfxMessageBox(const std::string& text, UINT type = MB_OK, UINT helpId = 0);
// The same with an owner and a caption; a null or empty caption is the application's title.
int MessageBox(HWND owner, LPCSTR text, LPCSTR caption = nullptr, UINT type = MB_OK);

// A box with the program's own buttons, in order; returns the `result` of the pressed one. Esc and the close
// box give `escapeResult` when it is one of the buttons' results (else they do nothing). `type` gives the
// icon and MB_TOPMOST.
struct MessageBoxButton {
    int result = 0;
    std::string text;
};
int MessageBoxWithButtons(HWND owner, const std::string& text, const std::string& caption, UINT type,
                          const std::vector<MessageBoxButton>& buttons, int defaultIndex, int escapeResult);

// The caption of boxes without one: the text set here, else the application's name (CWinApp::m_pszAppName),
// else "Orvenly".
void SetMessageBoxTitle(const std::string& title);
std::string GetMessageBoxTitle();

// The texts of the standard buttons ('&' marks the mnemonic). Empty members keep the current text.
struct StandardButtonTexts {
    std::string ok, cancel, abort, retry, ignore, yes, no, tryAgain, continueText;
};
void SetStandardButtonTexts(const StandardButtonTexts& texts);
StandardButtonTexts GetStandardButtonTexts();
// The results of the standard buttons of an MB_ type, in the order shown.
std::vector<int> StandardButtonsOf(UINT type);

// The message box being shown now (null when none): tests drive its buttons with real clicks.
QWidget* GetShownMessageBox();
