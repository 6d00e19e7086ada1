// Message boxes over QMessageBox, run in the layer's nested loop.
#include "platform/window/MessageBox.h"

#include "platform/window/Application.h"
#include "platform/window/WindowSystem.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <map>

namespace {

// The static sits inside the function, so the texts exist on first use even when another file's
// static initializer asks for them. It returns a reference, which lets SetStandardButtonTexts edit
// the one shared copy that TextOf reads.
StandardButtonTexts& Texts() {
    static StandardButtonTexts texts{"OK",   "Cancel", "&Abort",     "&Retry",   "&Ignore",
                                     "&Yes", "&No",    "&Try Again", "&Continue"};
    return texts;
}

std::string& Title() {
    static std::string title;
    return title;
}

// QPointer turns null by itself when the box is destroyed, so GetShownMessageBox cannot hand out a
// dangling widget.
QPointer<QMessageBox> shownBox;

std::string TextOf(int result) {
    const StandardButtonTexts& t = Texts();
    switch (result) {
        case IDOK:
            return t.ok;
        case IDCANCEL:
            return t.cancel;
        case IDABORT:
            return t.abort;
        case IDRETRY:
            return t.retry;
        case IDIGNORE:
            return t.ignore;
        case IDYES:
            return t.yes;
        case IDNO:
            return t.no;
        case IDTRYAGAIN:
            return t.tryAgain;
        case IDCONTINUE:
            return t.continueText;
        default:
            return {};
    }
}

// The icon is a number inside the masked bits, not a set of flags: MB_ICONEXCLAMATION (0x30)
// contains the bits of both MB_ICONHAND (0x10) and MB_ICONQUESTION (0x20), so the masked value
// must be compared whole.
QMessageBox::Icon IconOf(UINT type) {
    switch (type & MB_ICONMASK) {
        case MB_ICONHAND:
            return QMessageBox::Critical;
        case MB_ICONQUESTION:
            return QMessageBox::Question;
        case MB_ICONEXCLAMATION:
            return QMessageBox::Warning;
        case MB_ICONASTERISK:
            return QMessageBox::Information;
        default:
            return QMessageBox::NoIcon;
    }
}

// A null, dead or desktop handle falls back to the main window, then to the active window. The
// choice is raised to its top-level parent, because that is the window to disable and to parent
// the box to. Null means the box has no owner.
CWnd* OwnerOf(HWND owner) {
    CWnd* window = owner && IsWindow(owner) && owner != GetDesktopWindow() ? owner : nullptr;
    if (!window) {
        CWnd* main = AfxGetMainWnd();
        window = main && IsWindow(main) ? main : CWnd::GetActiveWindow();
    }
    if (window && IsWindow(window))
        return window->GetTopLevelParent();
    return nullptr;
}

bool Holds(const std::vector<MessageBoxButton>& buttons, int result) {
    return std::any_of(buttons.begin(), buttons.end(),
                       [&](const MessageBoxButton& b) { return b.result == result; });
}

}  // namespace

// Only the low four bits choose the set: MB_YESNO | MB_ICONQUESTION is 0x24, masked to 4, giving
// Yes and No. An unknown type gets a lone OK, so the list is never empty.
std::vector<int> StandardButtonsOf(UINT type) {
    switch (type & MB_TYPEMASK) {
        case MB_OKCANCEL:
            return {IDOK, IDCANCEL};
        case MB_ABORTRETRYIGNORE:
            return {IDABORT, IDRETRY, IDIGNORE};
        case MB_YESNOCANCEL:
            return {IDYES, IDNO, IDCANCEL};
        case MB_YESNO:
            return {IDYES, IDNO};
        case MB_RETRYCANCEL:
            return {IDRETRY, IDCANCEL};
        case MB_CANCELTRYCONTINUE:
            return {IDCANCEL, IDTRYAGAIN, IDCONTINUE};
        default:
            return {IDOK};
    }
}

// Resolves caption and owner, asks the modal hook, and only then builds a Qt box and runs the
// nested loop until a click, the driver or a quit ends it. A return of 0 means that no button was
// chosen, so callers should not use 0 as a button result.
int MessageBoxWithButtons(HWND owner, const std::string& text, const std::string& caption, UINT type,
                          const std::vector<MessageBoxButton>& buttons, int defaultIndex, int escapeResult) {
    // Later code relies on at least one button: buttons.back() and the clamp of the default index
    // are undefined for an empty list.
    if (buttons.empty()) {
        layer::Trace("MessageBox: a box needs at least one button");
        return 0;
    }
    const std::string title = caption.empty() ? GetMessageBoxTitle() : caption;
    const bool canEscape = Holds(buttons, escapeResult);
    CWnd* ownerWindow = OwnerOf(owner);

    ModalRequest request;
    request.kind = ModalKind::MessageBox;
    request.window = ownerWindow;
    request.text = text;
    request.caption = title;
    request.type = type;
    request.object = &buttons;
    // The hook comes before the QApplication check, so an immediate answer works without a GUI or
    // off the UI thread.
    const ModalAnswer answer = AskModalHook(request);
    if (answer.action == ModalAnswer::Action::AnswerNow) {
        const int result = static_cast<int>(answer.result);
        // An answer must be one the user could have given. Answering IDCANCEL to an MB_YESNO box
        // fails here; as that box has no escape result either, the last button's IDNO is returned.
        if (Holds(buttons, result))
            return result;
        layer::Trace("MessageBox: the answer " + std::to_string(result) + " is no button of the box");
        return canEscape ? escapeResult : buttons.back().result;
    }

    layer::WindowSystem* system = layer::WindowSystem::Get();
    if (!system || !layer::WindowSystem::OnUiThread()) {
        layer::Trace("MessageBox: message boxes need a QApplication, on its thread");
        return 0;
    }
    if (system->QuitPending())
        return 0;

    QMessageBox box(ownerWindow && ownerWindow->GetWidget() ? ownerWindow->GetWidget()->window() : nullptr);
    box.setWindowTitle(QString::fromStdString(title));
    // Without this Qt guesses the format, and text that resembles HTML would be rendered as
    // markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(QString::fromStdString(text));
    box.setIcon(IconOf(type));
    box.setWindowModality(Qt::ApplicationModal);
    if (type & MB_TOPMOST)
        box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    std::map<QAbstractButton*, int> results;
    for (size_t i = 0; i < buttons.size(); ++i) {
        // All buttons get the same neutral role, so Qt infers no accept or reject meaning from
        // them; the result comes from the map below.
        QPushButton* button = box.addButton(QString::fromStdString(buttons[i].text), QMessageBox::ActionRole);
        results[button] = buttons[i].result;
        // The clamp keeps exactly one default: with three buttons, index -1 selects the first and
        // 7 the last.
        if (static_cast<int>(i) == std::clamp(defaultIndex, 0, static_cast<int>(buttons.size()) - 1))
            box.setDefaultButton(button);
        // If several buttons share the escape result, the first one becomes the escape button.
        if (canEscape && buttons[i].result == escapeResult && !box.escapeButton())
            box.setEscapeButton(button);
    }

    int result = 0;
    bool done = false;
    QObject::connect(&box, &QMessageBox::buttonClicked, &box, [&](QAbstractButton* button) {
        auto found = results.find(button);
        // Once a result is recorded, later clicks are ignored, so the first answer stands until
        // the loop notices it.
        if (found == results.end() || done)
            return;
        result = found->second;
        done = true;
        // The loop tests its condition only when it turns, so it is woken to see the change to
        // done.
        system->WakeLoops();
    });

    // Remembers whether this call does the disabling. An owner that was already disabled, for
    // instance by an outer box, must stay so afterwards.
    const bool disableOwner = ownerWindow && ownerWindow->IsWindowEnabled();
    if (disableOwner)
        ownerWindow->EnableWindow(FALSE);
    // Boxes can nest; the outer one is put back as the shown box when this one ends.
    QPointer<QMessageBox> previous = shownBox;
    shownBox = &box;
    box.show();
    box.raise();
    box.activateWindow();
    if (answer.action == ModalAnswer::Action::Drive && answer.drive) {
        std::function<void()> drive = answer.drive;
        const int fallback = canEscape ? escapeResult : buttons.back().result;
        // The zero timer fires once the loop below is running, so the driver meets a visible box
        // and its clicks are handled normally. If it returns without an answer, the fallback
        // result closes the box, so the loop cannot wait forever.
        QTimer::singleShot(0, &box, [&, drive, fallback] {
            drive();
            if (!done && !system->QuitPending()) {
                layer::Trace("MessageBox: the test driver left the box open; it is closed");
                result = fallback;
                done = true;
                system->WakeLoops();
            }
        });
    }
    system->RunLoop([&] { return done; });
    box.hide();
    shownBox = previous;
    // Handlers run by the nested loop may have destroyed the owner, so it is checked again.
    // Enabling comes before activation because a disabled window cannot properly take the focus.
    if (disableOwner && IsWindow(ownerWindow))
        ownerWindow->EnableWindow(TRUE);
    if (ownerWindow && IsWindow(ownerWindow) && ownerWindow->IsWindowVisible())
        ownerWindow->SetActiveWindow();
    // Without done, the loop was ended by a quit, and no button was chosen.
    return done ? result : 0;
}

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    std::vector<MessageBoxButton> buttons;
    for (int result : StandardButtonsOf(type))
        buttons.push_back({result, TextOf(result)});
    // The default button is stored from bit 8 up: MB_DEFBUTTON3 (0x200) gives index 2, which the
    // call below lowers to 1 for a two-button box.
    const int defaultIndex = static_cast<int>((type & MB_DEFMASK) >> 8);
    // Stays 0 for sets such as MB_YESNO, and since no standard button has that result, escape is
    // then disabled.
    int escape = 0;
    if (std::find_if(buttons.begin(), buttons.end(),
                     [](const MessageBoxButton& b) { return b.result == IDCANCEL; }) != buttons.end())
        escape = IDCANCEL;
    else if (buttons.size() == 1)
        escape = buttons.front().result;
    return MessageBoxWithButtons(owner, text ? text : "", caption ? caption : "", type, buttons,
                                 std::min(defaultIndex, static_cast<int>(buttons.size()) - 1), escape);
}

int AfxMessageBox(const std::string& text, UINT type, UINT) {
    return MessageBox(nullptr, text.c_str(), nullptr, type);
}

void SetMessageBoxTitle(const std::string& title) {
    Title() = title;
}

// Looked up for each box, so a changed title or application name applies to the next one. Setting
// an empty title returns to the application's name.
std::string GetMessageBoxTitle() {
    if (!Title().empty())
        return Title();
    if (CWinApp* app = AfxGetApp(); app && !app->m_pszAppName.empty())
        return app->m_pszAppName;
    return "Orvenly";
}

// Changes affect boxes built afterwards; one already shown keeps its labels.
void SetStandardButtonTexts(const StandardButtonTexts& texts) {
    StandardButtonTexts& t = Texts();
    auto keep = [](std::string& to, const std::string& from) {
        if (!from.empty())
            to = from;
    };
    keep(t.ok, texts.ok);
    keep(t.cancel, texts.cancel);
    keep(t.abort, texts.abort);
    keep(t.retry, texts.retry);
    keep(t.ignore, texts.ignore);
    keep(t.yes, texts.yes);
    keep(t.no, texts.no);
    keep(t.tryAgain, texts.tryAgain);
    keep(t.continueText, texts.continueText);
}

StandardButtonTexts GetStandardButtonTexts() {
    return Texts();
}

QWidget* GetShownMessageBox() {
    return shownBox.data();
}
