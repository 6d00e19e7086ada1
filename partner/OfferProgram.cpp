// The modes of the program and their order of checks.
#include "partner/OfferProgram.h"

#include "partner/OfferDate.h"
#include "partner/PartnerLibraries.h"
#include "platform/system/LanguageId.h"

#include <utility>

namespace partner {

namespace {

// Turns one parsed set of switches into one Answer. Run picks the mode, the mode calls the partner
// libraries, and the CallOutcome that comes back decides the answer. Each library call is followed
// by ReportFailure, which speaks only when the call did not happen. With `background` set, the
// launch modes first raise the window given by number, and a successful browser launch then keeps
// the browser's window at the bottom for a while before the answer is returned.
constexpr char kProgramCaption[] = "QOVRELA";

// How long the browser's window is waited for, and how long it is kept at the bottom.
constexpr int kFindAttempts = 4000;
// 4000 searches have 3999 pauses of 3 ms between them, so the wait lasts about 12 seconds, plus
// the searches, before it gives up.
constexpr int kFindDelayMs = 3;
constexpr int kImmediatePushes = 3;
constexpr int kTimedPushes = 100;
// 100 pushes with 10 ms after each hold the window down for about one second more.
constexpr int kPushDelayMs = 10;

}  // namespace

// `windows` is kept as a reference, so it must outlive this object. The command line is masked
// once here, which lets the modes put it into their texts with %s as it is.
OfferProgram::OfferProgram(const ProgramState& state, const std::string& commandLine, WindowSystem& windows,
                           MessageSink messages)
    : state(state),
      commandLine(PrintableText(commandLine)),
      windows(windows),
      messages(std::move(messages)) {}

// The sink is tested as well as the switch because calling an empty std::function throws. Callers
// format the text before this test, so it is built even when nothing is shown.
void OfferProgram::Message(const std::string& caption, const std::string& text) const {
    if (state.verbose && messages)
        messages(caption, text);
}

void OfferProgram::ReportFailure(const CallOutcome& outcome) const {
    if (!outcome.called && !outcome.failure.empty())
        Message(kProgramCaption, PrintableText(outcome.failure));
}

Answer OfferProgram::Run() {
    switch (state.mode) {
        case Mode::CheckOffers:
            return CheckOffers();
        case Mode::Toolbar:
            return CheckToolbarValue();
        case Mode::Browser:
            return CheckBrowserTwice();
        case Mode::PrimaryLanguage:
            return LanguagePart(true);
        case Mode::SubLanguage:
            return LanguagePart(false);
        case Mode::BrowserReason:
        case Mode::ToolbarReason:
        case Mode::DriveReason:
            return ReasonOf(state.mode);
        case Mode::LaunchBrowser:
            // `background` is true by default, but the window number is 0 unless "/hwnd:" set it,
            // and then this step does nothing.
            if (state.background)
                BringWindowToFront(state.window);
            return LaunchChrome();
        case Mode::LaunchDrive:
            if (state.background)
                BringWindowToFront(state.window);
            return LaunchDrive();
        case Mode::Test:
            return RunTest();
    }
    // Reached only by a Mode value that is none of the enumerators.
    return RunTest();
}

// Asks browser, toolbar and drive in that order and stops at the first yes, so later libraries are
// not even loaded. The codes are 2, 1 and 3, not the order of asking; 0 means nobody said yes. A
// library that could not be called counts as a no: with the browser's missing and the toolbar's
// saying yes, the answer is 1.
Answer OfferProgram::CheckOffers() {
    const BOOL set = state.setFlag ? TRUE : FALSE;

    const CallOutcome browser = CallBrowserCheck(set);
    ReportFailure(browser);
    if (browser.called) {
        Message(
            "GoogleChomeCompatibilityCheck",
            FormatText("GCCC %s\nRet:%d, Reason:0x%x", commandLine.c_str(), browser.result, browser.reason));
        if (browser.result)
            return Answer::Code(2);
    }

    const CallOutcome toolbar = CallToolbarCheck(set);
    ReportFailure(toolbar);
    if (toolbar.called) {
        Message("ToolbarCompatibilityCheck", FormatText("TCC %s\nRet:%d Reason:0x%x", commandLine.c_str(),
                                                        toolbar.result, toolbar.reason));
        if (toolbar.result)
            return Answer::Code(1);
    }

    const CallOutcome drive = CallDriveCheck(set);
    ReportFailure(drive);
    if (drive.called) {
        Message("GoogleDriveCompatibilityCheck",
                FormatText("GDCC %s\nRet:%d, Reason:0x%x", commandLine.c_str(), drive.result, drive.reason));
        if (drive.result) {
            // The date is written only after the drive check said yes and only with "/set".
            // setNoDriveOfferUntil knows nothing of the debug switch, so an empty sink is passed
            // to keep it quiet.
            if (state.setFlag)
                setNoDriveOfferUntil(state.verbose ? messages : MessageSink());
            return Answer::Code(3);
        }
    }
    return Answer::Code(0);
}

// Passes TRUE whether or not "/set" was given. A library that could not be called answers 0, the
// same as a check that said no.
Answer OfferProgram::CheckToolbarValue() {
    const CallOutcome toolbar = CallToolbarCheck(TRUE);
    ReportFailure(toolbar);
    if (!toolbar.called)
        return Answer::CheckResult(0);
    Message("GTAPI",
            FormatText("%s\nRet:%d Reason:0x%x", commandLine.c_str(), toolbar.result, toolbar.reason));
    return Answer::CheckResult(toolbar.result);
}

// The answer is the result of the second call, made with TRUE; the first result appears only in
// the debug text. If the first call cannot be made, the second is not tried and the answer is 0.
Answer OfferProgram::CheckBrowserTwice() {
    const CallOutcome off = CallBrowserCheck(FALSE);
    ReportFailure(off);
    if (!off.called)
        return Answer::CheckResult(0);
    const CallOutcome on = CallBrowserCheck(TRUE);
    ReportFailure(on);
    if (!on.called)
        return Answer::CheckResult(0);
    Message("GCAPI", FormatText("%s\nRet_OFF:%d, nRet_ON:%d, Reason:0x%x", commandLine.c_str(), off.result,
                                on.result, on.reason));
    return Answer::CheckResult(on.result);
}

Answer OfferProgram::LanguagePart(bool primary) {
    const LANGID id = GetUserDefaultUILanguage();
    // The id packs both parts: 0x0409 gives primary language 9 and sublanguage 1.
    const unsigned language = PRIMARYLANGID(id);
    const unsigned subLanguage = SUBLANGID(id);
    Message(kProgramCaption, FormatText("%s\nID:%u LANG:%u SUBLANG:%u", commandLine.c_str(),
                                        static_cast<unsigned>(id), language, subLanguage));
    return Answer::Language(primary ? language : subLanguage);
}

Answer OfferProgram::ReasonOf(Mode mode) {
    // The last branch takes every other mode as the drive's, so Run passes only the three reason
    // modes. The flag is FALSE here even with "/set".
    const CallOutcome outcome = mode == Mode::BrowserReason   ? CallBrowserCheck(FALSE)
                                : mode == Mode::ToolbarReason ? CallToolbarCheck(FALSE)
                                                              : CallDriveCheck(FALSE);
    ReportFailure(outcome);
    if (!outcome.called)
        return Answer::Missing();
    if (mode == Mode::BrowserReason) {
        Message(kProgramCaption,
                FormatText("GoogleCCC. result_flag:%d reason:0x%x", outcome.result, outcome.reason));
    } else if (mode == Mode::ToolbarReason) {
        Message(kProgramCaption, FormatText("ToolbarCompatibilityCheck. result_flag:%d reason:0x%x",
                                            outcome.result, outcome.reason));
    } else {
        Message(kProgramCaption, FormatText("GoogleDriverCompatibilityCheck. result_flag:%d reason:0x%x",
                                            outcome.result, outcome.reason));
    }
    // The reason bits travel only with a no; after a yes they are dropped from the answer and show
    // only in the debug text.
    return outcome.result ? Answer::Compatible() : Answer::NotCompatible(outcome.reason);
}

Answer OfferProgram::RunTest() {
    return Answer::Code(0);
}

// The exit code is the reverse of the library's value: 0 for launched, 1 for failed. A launch that
// was never called shows as 0 in the debug text, since that is the default result.
Answer OfferProgram::LaunchChrome() {
    const CallOutcome launch = CallBrowserLaunch();
    ReportFailure(launch);
    Message(kProgramCaption, FormatText("LaunchGoogleChrome returns %d. (0:fail, 1:succeed) bBack:%d",
                                        launch.result, state.background ? 1 : 0));
    const bool launched = launch.called && launch.result;
    if (launched && state.background)
        KeepChromeWindowBehind();
    return Answer::Code(launched ? 0 : 1);
}

Answer OfferProgram::LaunchDrive() {
    // The background wish goes to the library itself; unlike the browser launch, no window is
    // searched for or pushed down afterwards.
    const CallOutcome launch = CallDriveLaunch(state.background ? TRUE : FALSE);
    ReportFailure(launch);
    Message(kProgramCaption, FormatText("LaunchGoogleDrive returns %d. (0:fail, 1:succeed) bBack:%d",
                                        launch.result, state.background ? 1 : 0));
    return Answer::Code(launch.called && launch.result ? 0 : 1);
}

void OfferProgram::KeepChromeWindowBehind() {
    if (!windows.Available())
        return;
    WindowHandle window = 0;
    for (int attempt = 0; attempt < kFindAttempts; ++attempt) {
        window = windows.FindWindowByClass(kBrowserWindowClass);
        if (window)
            break;
        // No pause after the last search, as nothing would follow it.
        if (attempt + 1 < kFindAttempts)
            windows.Sleep(kFindDelayMs);
    }
    if (!window)
        return;
    Message(kProgramCaption, FormatText("FindWindowEx HWND 0x%x.", static_cast<unsigned>(window)));
    // The window may close at any moment, so it is checked again before each push. Once it is
    // gone, this loop and the next both end.
    for (int push = 0; push < kImmediatePushes && windows.IsWindow(window); ++push)
        windows.PushWindowToBottom(window);
    for (int push = 0; push < kTimedPushes && windows.IsWindow(window); ++push) {
        windows.PushWindowToBottom(window);
        windows.Sleep(kPushDelayMs);
    }
}

// Zero means no window, and a negative number would become a huge handle in the unsigned cast, so
// both stop here.
void OfferProgram::BringWindowToFront(int window) {
    if (window <= 0)
        return;
    const auto handle = static_cast<WindowHandle>(window);
    if (!windows.Available() || !windows.IsWindow(handle))
        return;
    windows.BringWindowToFront(handle);
    // The title is text of another program, so it is masked before it is shown.
    Message("SetForegroundWindow()", PrintableText(windows.GetWindowTitle(handle)));
}

}  // namespace partner
