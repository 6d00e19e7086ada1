// CDialog: template loading, the modal loop, the dialog manager's keys and data exchange.
#include "platform/window/Dialog.h"

#include "platform/window/Application.h"
#include "platform/window/WindowSystem.h"

#include "platform/draw/FontEngine.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

using layer::WindowSystem;

namespace {

// Builds a window and its controls from a dialog template, runs it modally or modelessly, and
// moves values between controls and members. DoModal and CreateIndirect both build through
// CreateDialogWindow, which sends WM_INITDIALOG; the default handler then loads the controls with
// UpdateData(FALSE). Enter, Esc and WM_CLOSE become WM_COMMAND messages that the message map
// routes to OnOK or OnCancel, and these call EndDialog, which raises the flag the modal loop
// polls. This empty exception is thrown by CDataExchange::Fail and caught in UpdateData, so a
// refused value abandons the rest of DoDataExchange.
struct DataExchangeFailure {};

// Strips spaces and tabs only: for " 42\t" a is 1 and b is 2, giving "42". Text that is all blanks
// returns early, so npos never enters the length sum.
std::string Trim(const std::string& s) {
    const std::size_t a = s.find_first_not_of(" \t");
    if (a == std::string::npos)
        return {};
    const std::size_t b = s.find_last_not_of(" \t");
    return s.substr(a, b - a + 1);
}

}  // namespace

CDialog::CDialog() = default;

CDialog::CDialog(const DialogTemplate& dialogTemplate, CWnd* parent)
    : m_pParentWnd(parent),
      template_(std::make_unique<DialogTemplate>(dialogTemplate)),
      templateId_(dialogTemplate.id) {
    RegisterDialogTemplate(dialogTemplate);
}

// The template is looked up when the dialog is created, so it may be registered after this
// constructor has run.
CDialog::CDialog(UINT templateId, CWnd* parent) : m_pParentWnd(parent), templateId_(templateId) {}

// The derived part of the object is already gone here, so virtual calls made while the window is
// destroyed reach the versions of CDialog, not those of a subclass.
CDialog::~CDialog() {
    if (m_hWnd)
        DestroyWindow();
}

// The dialog's own copy wins only while the ids agree. If it was built from template 100 and
// Create(200) follows, templateId_ is 200 and the registry answers instead.
const DialogTemplate* CDialog::GetTemplate() const {
    if (template_ && (templateId_ == 0 || templateId_ == template_->id))
        return template_.get();
    return FindDialogTemplate(templateId_);
}

const MessageMap* CDialog::GetMessageMap() const {
    static const MessageMap map(CWnd::GetMessageMap(), {
                                                           on::Command(IDOK, &CDialog::OnOK),
                                                           on::Command(IDCANCEL, &CDialog::OnCancel),
                                                       });
    return &map;
}

// Searches breadth first, so with duplicate ids a direct child wins over a control inside a child
// page. The list grows during the walk; an index stays valid when push_back reallocates, an
// iterator would not.
CWnd* CDialog::FindDescendant(int id) const {
    std::vector<CWnd*> pending = GetChildren();
    for (std::size_t i = 0; i < pending.size(); ++i) {
        if (pending[i]->GetDlgCtrlID() == id)
            return pending[i];
        for (CWnd* c : pending[i]->GetChildren())
            pending.push_back(c);
    }
    return nullptr;
}

// On failure the dialog window is gone or was never made, so callers have nothing to destroy.
// Handlers run during the build and may themselves destroy the dialog, which is why m_hWnd is
// tested again after several steps.
bool CDialog::CreateDialogWindow(const DialogTemplate& t, CWnd* parent) {
    const QFont font = DialogFontOf(t);
    units_ = DialogBaseUnitsOf(font);
    LOGFONT lf;
    lf.lfHeight = -font.pixelSize();
    lf.lfWeight = FW_NORMAL;
    platform::draw::detail::SetFaceName(lf, t.fontFace && *t.fontFace ? t.fontFace : "MS Shell Dlg");
    // The same object can be created again after its window is destroyed, so the font of the
    // previous run is released first.
    dialogFont_.DeleteObject();
    dialogFont_.CreateFontIndirect(&lf);

    const bool child = (t.style & WS_CHILD) != 0;
    // The template stores a size but RECT needs edges: x 10 with cx 50 gives right 60, still in
    // dialog units until the mapping.
    RECT r = MapDialogUnits(RECT{t.x, t.y, t.x + t.cx, t.y + t.cy}, units_);
    if (!child && parent && parent->GetWidget() && !(t.style & DS_ABSALIGN)) {
        // A popup's position is relative to its owner's client area.
        POINT origin{0, 0};
        parent->ClientToScreen(&origin);
        r.left += origin.x;
        r.right += origin.x;
        r.top += origin.y;
        r.bottom += origin.y;
    }
    DWORD exStyle = t.exStyle;
    // This extended style lets Tab navigation step into the controls of a nested page.
    if (child && (t.style & DS_CONTROL))
        exStyle |= WS_EX_CONTROLPARENT;
    // The window is made hidden even if the template says visible, so it does not appear half
    // built; the callers show it when it is complete.
    if (!CreateEx(exStyle, kDialogClassName, t.caption, t.style & ~WS_VISIBLE, r, parent, 0))
        return false;
    GetWidget()->setFont(font);
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(&dialogFont_), FALSE);
    // Reset on each build. A default push button met in the loop below replaces it, and with
    // several of them the last one wins.
    defId_ = IDOK;
    for (const DialogControl& c : t.controls) {
        const WindowClassInfo* info = FindWindowClass(c.className ? c.className : "");
        const std::string name = c.className ? c.className : "";
        if (!info) {
            layer::Trace("dialog " + std::to_string(t.id) + ": unknown control class \"" + name + "\"");
            // With DS_NOFAILCREATE a control that cannot be made is skipped; without it one bad
            // control fails the whole dialog.
            if (t.style & DS_NOFAILCREATE)
                continue;
            DestroyWindow();
            return false;
        }
        CWnd* control = info->objectFactory ? info->objectFactory() : new CWnd;
        control->ownedByLayer_ = true;
        const RECT cr = MapDialogUnits(RECT{c.x, c.y, c.x + c.cx, c.y + c.cy}, units_);
        const DWORD style = c.style | WS_CHILD | (c.hidden ? 0 : WS_VISIBLE);
        if (!control->CreateEx(c.exStyle, name.c_str(), c.text, style, cr, this, static_cast<UINT>(c.id))) {
            // A control whose window could not be made is deleted by hand here; after success no
            // pointer to it is kept in this function.
            delete control;
            layer::Trace("dialog " + std::to_string(t.id) + ": control " + std::to_string(c.id) +
                         " was not made");
            if (t.style & DS_NOFAILCREATE)
                continue;
            if (m_hWnd)
                DestroyWindow();
            return false;
        }
        control->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(&dialogFont_), FALSE);
        if (info->name == "Button" && (c.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
            defId_ = static_cast<UINT>(c.id);
        if (!m_hWnd)
            return false;
    }
    CWnd* first = GetNextDlgTabItem(nullptr);
    WindowSystem* system = WindowSystem::Get();
    // Taken before WM_INITDIALOG, so a changed counter afterwards tells that a top-level window
    // was moved during initialisation.
    const std::uint64_t movesBefore = system ? system->topLevelMoves : 0;
    const LRESULT setFocus = SendMessage(WM_INITDIALOG, reinterpret_cast<WPARAM>(first), 0);
    if (!m_hWnd)
        return false;
    // A nonzero result asks for the default focus; zero means the handler has set the focus
    // itself. The first tab stop is looked up again because the handler may have disabled or
    // hidden the earlier one.
    if (setFocus && !endRequested_) {
        if (CWnd* f = GetNextDlgTabItem(nullptr))
            GotoDlgCtrl(f);
    }
    // A top-level dialog that neither its template nor its initialisation places opens centred on its
    // owner, inside the work area.
    const bool placed =
        t.x != 0 || t.y != 0 || (t.style & DS_ABSALIGN) || (system && system->topLevelMoves != movesBefore);
    // A popup at 0,0 that nothing moved is centred, one at x 10 stays where it is. DS_CENTER
    // centres in either case, child dialogs included.
    if ((t.style & DS_CENTER) || (!child && !placed))
        CenterWindow();
    return m_hWnd != nullptr;
}

INT_PTR CDialog::DoModal() {
    const DialogTemplate* t = GetTemplate();
    if (!t) {
        layer::Trace("DoModal: no dialog template " + std::to_string(templateId_));
        return -1;
    }
    ModalRequest request;
    request.kind = ModalKind::Dialog;
    request.window = this;
    request.caption = t->caption ? t->caption : "";
    request.object = this;
    // The hook is asked before the window system is needed, so a dialog answered at once works
    // without a QApplication. The template must exist even then.
    const ModalAnswer answer = AskModalHook(request);
    if (answer.action == ModalAnswer::Action::AnswerNow)
        return answer.result;

    WindowSystem* system = WindowSystem::Get();
    if (!system) {
        layer::Trace("DoModal: dialogs need a QApplication, on its thread");
        return -1;
    }
    CWnd* owner = m_pParentWnd && IsWindow(m_pParentWnd) ? m_pParentWnd : AfxGetMainWnd();
    if (owner && (!IsWindow(owner) || owner == this || owner == GetDesktopWindow()))
        owner = nullptr;
    // Disabling must cover the whole window around the parent, not just the control or page that
    // was passed in.
    if (owner)
        owner = owner->GetTopLevelParent();

    // Handlers run during creation and could change what t points to, so the build works on its
    // own template record.
    const DialogTemplate copy = *t;
    // Set before the window exists because OnInitDialog may already call EndDialog. With modal_
    // still false that call would take the modeless path, and a later reset would lose its result.
    modal_ = true;
    endRequested_ = false;
    result_ = -1;
    if (!CreateDialogWindow(copy, owner)) {
        modal_ = false;
        return -1;
    }
    // The owner takes no input while the dialog runs.
    const bool disableOwner = owner && owner->IsWindowEnabled();
    if (disableOwner)
        owner->EnableWindow(FALSE);
    // A dialog ended during its initialisation is never shown and never enters the loop; its
    // result is still returned.
    if (!endRequested_ && m_hWnd) {
        ShowWindow(SW_SHOW);
        if (answer.action == ModalAnswer::Action::Drive && answer.drive) {
            std::function<void()> drive = answer.drive;
            // The zero timer fires from inside the loop started below, so the driver meets a
            // running dialog. With the widget as context, the call is dropped if the widget dies
            // first.
            QTimer::singleShot(0, GetWidget(), [this, drive] {
                drive();
                WindowSystem* system = WindowSystem::Get();
                // A driver that returns without ending the dialog would leave the loop waiting
                // forever, so the dialog is cancelled, unless a quit is pending.
                if (modal_ && !endRequested_ && m_hWnd && system && !system->QuitPending()) {
                    layer::Trace("DoModal: the test driver left the dialog open; it is cancelled");
                    EndDialog(IDCANCEL);
                }
            });
        }
        system->RunLoop([this] { return endRequested_ || !m_hWnd; });
    }
    // Read before the window is destroyed, so an EndDialog call from a destruction handler cannot
    // turn a quit into a normal result.
    const bool ended = endRequested_;
    // The owner is enabled before the dialog goes away; a disabled window cannot take the
    // activation, which would then pass to some other window.
    if (disableOwner && IsWindow(owner))
        owner->EnableWindow(TRUE);
    if (m_hWnd)
        DestroyWindow();
    if (owner && IsWindow(owner) && owner->GetWidget() && owner->IsWindowVisible())
        owner->SetActiveWindow();
    modal_ = false;
    return ended ? result_ : -1;
}

// An id of 0 keeps the template chosen in the constructor.
BOOL CDialog::Create(UINT templateId, CWnd* parent) {
    if (templateId)
        templateId_ = templateId;
    const DialogTemplate* t = GetTemplate();
    if (!t) {
        layer::Trace("Create: no dialog template " + std::to_string(templateId_));
        return FALSE;
    }
    return CreateIndirect(*t, parent);
}

BOOL CDialog::CreateIndirect(const DialogTemplate& t, CWnd* parent) {
    if (parent)
        m_pParentWnd = parent;
    CWnd* p = parent && IsWindow(parent) ? parent : nullptr;
    if (p == GetDesktopWindow())
        p = nullptr;
    if ((t.style & WS_CHILD) && !p) {
        layer::Trace("Create: a child dialog needs a live parent");
        return FALSE;
    }
    const DialogTemplate copy = t;
    modal_ = false;
    // Clears what an earlier run of the same object left behind.
    endRequested_ = false;
    if (!CreateDialogWindow(copy, p))
        return FALSE;
    if (copy.style & WS_VISIBLE)
        ShowWindow(SW_SHOW);
    return TRUE;
}

// Only records the result and wakes the loop; DoModal destroys the window once the loop has
// returned. Code after this call still runs with a live window, and a second call before then
// replaces the result. A modeless window is hidden but still exists.
void CDialog::EndDialog(int result) {
    result_ = result;
    endRequested_ = true;
    if (modal_) {
        if (WindowSystem* system = WindowSystem::Get())
            system->WakeLoops();
    } else if (m_hWnd) {
        ShowWindow(SW_HIDE);
    }
}

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

// When validation refuses a value the dialog stays open, with the focus already on the offending
// control.
void CDialog::OnOK() {
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

// The exchange is not all or nothing: if the third of three fields is refused, the first two
// members already hold their new values. Exceptions of other types pass through.
BOOL CDialog::UpdateData(BOOL saveAndValidate) {
    CDataExchange dx(this, saveAndValidate);
    try {
        DoDataExchange(&dx);
    } catch (const DataExchangeFailure&) {
        return FALSE;
    }
    return TRUE;
}

// Uses the base units computed while the window is built, so call it after creation.
void CDialog::MapDialogRect(LPRECT rect) const {
    if (rect)
        *rect = MapDialogUnits(*rect, units_);
}

// Goes through a message, as GetDefID does, so a subclass that handles DM_SETDEFID or DM_GETDEFID
// stays in charge.
void CDialog::SetDefID(UINT id) {
    SendMessage(DM_SETDEFID, id);
}

DWORD CDialog::GetDefID() const {
    return static_cast<DWORD>(const_cast<CDialog*>(this)->SendMessage(DM_GETDEFID));
}

void CDialog::GotoDlgCtrl(CWnd* control) {
    if (!control || !IsWindow(control))
        return;
    control->SetFocus();
    // Controls that report DLGC_HASSETSEL get their whole text selected (0 to -1), so typing
    // replaces the old value.
    if (control->SendMessage(WM_GETDLGCODE) & DLGC_HASSETSEL)
        control->SendMessage(EM_SETSEL, 0, -1);
}

void CDialog::NextDlgCtrl() const {
    if (CWnd* next = GetNextDlgTabItem(GetFocus()))
        const_cast<CDialog*>(this)->GotoDlgCtrl(next);
}

void CDialog::PrevDlgCtrl() const {
    if (CWnd* prev = GetNextDlgTabItem(GetFocus(), TRUE))
        const_cast<CDialog*>(this)->GotoDlgCtrl(prev);
}

BOOL CDialog::PreTranslateMessage(MSG* msg) {
    // Child dialogs (pages) leave the keys to the top-level dialog around them, which treats their controls
    // as its own.
    if (GetStyle() & WS_CHILD)
        return FALSE;
    return IsDialogMessage(msg);
}

// TRUE means the key is used up and must not be dispatched again. Keys aimed at windows outside
// this dialog are left alone.
BOOL CDialog::IsDialogMessage(MSG* msg) {
    if (!msg || msg->message != WM_KEYDOWN || !m_hWnd)
        return FALSE;
    CWnd* target = FromHandle(msg->hwnd);
    if (!target || (target != this && !IsChild(target)))
        return FALSE;
    const UINT vk = static_cast<UINT>(msg->wParam);
    if (vk != VK_RETURN && vk != VK_ESCAPE && vk != VK_TAB)
        return FALSE;
    // The focused control is asked first, with the key and the message, so that it can claim
    // Enter, Esc or Tab for itself.
    const UINT code =
        static_cast<UINT>(target->SendMessage(WM_GETDLGCODE, vk, reinterpret_cast<LPARAM>(msg)));
    if (code & DLGC_WANTALLKEYS)
        return FALSE;
    switch (vk) {
        case VK_TAB: {
            // Ctrl+Tab is left to others. GetKeyState returns a negative number while a key is
            // down, because the top bit is set.
            if ((code & DLGC_WANTTAB) || GetKeyState(VK_CONTROL) < 0)
                return FALSE;
            const bool back = GetKeyState(VK_SHIFT) < 0;
            if (CWnd* next = GetNextDlgTabItem(target == this ? nullptr : target, back ? TRUE : FALSE))
                GotoDlgCtrl(next);
            return TRUE;
        }
        case VK_RETURN: {
            // A focused push button takes Enter itself, ahead of the default button.
            if (target != this && (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) &&
                target->IsWindowEnabled()) {
                SendMessage(WM_COMMAND, MAKEWPARAM(target->GetDlgCtrlID(), BN_CLICKED),
                            reinterpret_cast<LPARAM>(target));
                return TRUE;
            }
            const DWORD def = GetDefID();
            const int id = HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK;
            CWnd* button = FindDescendant(id);
            // A disabled or hidden default button swallows Enter. If there is no such button the
            // command is still sent, with a null lParam, so a dialog without an OK button can
            // reach OnOK.
            if (button && (!button->IsWindowEnabled() || !button->IsWindowVisible()))
                return TRUE;
            SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
            return TRUE;
        }
        case VK_ESCAPE: {
            CWnd* cancel = FindDescendant(IDCANCEL);
            if (cancel && !cancel->IsWindowEnabled())
                return TRUE;
            SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
            return TRUE;
        }
        default:
            return FALSE;
    }
}

LRESULT CDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // OnInitDialog is called directly only if no map in the chain handles the message; a mapped
    // handler replaces it and must load the controls itself.
    if (message == WM_INITDIALOG && !GetMessageMap()->FindMessage(WM_INITDIALOG))
        return OnInitDialog();
    return CWnd::WindowProc(message, wParam, lParam);
}

LRESULT CDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CLOSE: {
            // Closing a dialog is its Cancel, unless the Cancel button is disabled.
            CWnd* cancel = FindDescendant(IDCANCEL);
            if (cancel && !cancel->IsWindowEnabled())
                return 0;
            // Posted, not sent, so WM_CLOSE has returned before the cancel handler runs. The
            // message is not passed on to CWnd, which leaves the ending to OnCancel.
            PostMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
            return 0;
        }
        case DM_GETDEFID:
            // The id travels in the low word, so only its lower 16 bits come back; the high word
            // marks the answer as valid.
            return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(defId_), DC_HASDEFID));
        case DM_SETDEFID: {
            const UINT id = static_cast<UINT>(wParam);
            if (CWnd* old = FindDescendant(static_cast<int>(defId_));
                old && (old->GetStyle() & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
                old->ModifyStyle(BS_TYPEMASK, BS_PUSHBUTTON);
            // BS_PUSHBUTTON is 0, so a control of another class could match by its low style bits
            // alone; the class name rules that out.
            if (CWnd* next = FindDescendant(static_cast<int>(id));
                next && (next->GetStyle() & BS_TYPEMASK) == BS_PUSHBUTTON && next->GetClassName() == "Button")
                next->ModifyStyle(BS_TYPEMASK, BS_DEFPUSHBUTTON);
            // Stored even if no control has this id; Enter then sends the command without a
            // button.
            defId_ = id;
            return TRUE;
        }
        default:
            return CWnd::DefWindowProc(message, wParam, lParam);
    }
}

// ---- Data exchange ------------------------------------------------------------------------------

CWnd* CDataExchange::PrepareCtrl(int id) {
    // Noted before the lookup, since Fail uses it to find the control to focus. Fail throws, so
    // callers may use the returned pointer without a null test.
    m_idLastControl = id;
    m_bEditLastControl = false;
    CWnd* control = m_pDlgWnd ? m_pDlgWnd->GetDlgItem(id) : nullptr;
    if (!control) {
        layer::Trace("data exchange: the dialog has no control " + std::to_string(id));
        Fail();
    }
    return control;
}

CWnd* CDataExchange::PrepareEditCtrl(int id) {
    CWnd* control = PrepareCtrl(id);
    // Set after PrepareCtrl, which clears it; the other order would lose the text selection in
    // Fail.
    m_bEditLastControl = true;
    return control;
}

void CDataExchange::Fail() {
    // Focus moves only when saving, where the user has something to correct; a failure while
    // loading just throws.
    if (m_bSaveAndValidate && m_pDlgWnd) {
        if (CWnd* control = m_pDlgWnd->GetDlgItem(m_idLastControl)) {
            control->SetFocus();
            if (m_bEditLastControl)
                control->SendMessage(EM_SETSEL, 0, -1);
        }
    }
    throw DataExchangeFailure{};
}

void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
    // DoDataExchange runs on every UpdateData, so a control that is already bound is left as it
    // is.
    if (control.m_hWnd)
        return;
    CWnd* item = dx->PrepareCtrl(id);
    if (!control.SubclassWindow(item)) {
        layer::Trace("data exchange: control " + std::to_string(id) + " could not be bound");
        dx->Fail();
    }
}

void DDX_Text(CDataExchange* dx, int id, std::string& value) {
    CWnd* control = dx->PrepareEditCtrl(id);
    if (dx->m_bSaveAndValidate)
        value = control->GetWindowText();
    else
        control->SetWindowText(value);
}

void DDX_Text(CDataExchange* dx, int id, int& value) {
    CWnd* control = dx->PrepareEditCtrl(id);
    if (!dx->m_bSaveAndValidate) {
        control->SetWindowText(std::to_string(value));
        return;
    }
    const std::string text = Trim(control->GetWindowText());
    long long parsed = 0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    // Parsing in 64 bits lets the range test see overflow: "3000000000" parses and is then
    // refused. "12abc" stops at the "a", short of the end, and is refused too. Fail does not
    // return, so value stays unchanged.
    if (text.empty() || ec != std::errc() || p != text.data() + text.size() || parsed < INT32_MIN ||
        parsed > INT32_MAX) {
        layer::Trace("data exchange: control " + std::to_string(id) + " needs a whole number");
        dx->Fail();
    }
    value = static_cast<int>(parsed);
}

void DDX_Text(CDataExchange* dx, int id, UINT& value) {
    CWnd* control = dx->PrepareEditCtrl(id);
    if (!dx->m_bSaveAndValidate) {
        control->SetWindowText(std::to_string(value));
        return;
    }
    const std::string text = Trim(control->GetWindowText());
    unsigned long long parsed = 0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    // "-1" fails here because from_chars takes no minus sign for unsigned types; 4294967296 parses
    // but is above the limit.
    if (text.empty() || ec != std::errc() || p != text.data() + text.size() || parsed > UINT32_MAX) {
        layer::Trace("data exchange: control " + std::to_string(id) + " needs a positive whole number");
        dx->Fail();
    }
    value = static_cast<UINT>(parsed);
}

void DDX_Text(CDataExchange* dx, int id, double& value) {
    CWnd* control = dx->PrepareEditCtrl(id);
    if (!dx->m_bSaveAndValidate) {
        char buffer[64];
        // Fifteen significant digits show 0.1 as "0.1"; seventeen would show 0.10000000000000001.
        std::snprintf(buffer, sizeof buffer, "%.15g", value);
        control->SetWindowText(buffer);
        return;
    }
    const std::string text = Trim(control->GetWindowText());
    char* end = nullptr;
    const double parsed = text.empty() ? 0.0 : std::strtod(text.c_str(), &end);
    // strtod also accepts "inf" and "nan" and yields infinity on overflow; isfinite refuses all
    // three. The end test refuses trailing text such as "1.5x".
    if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(parsed)) {
        layer::Trace("data exchange: control " + std::to_string(id) + " needs a number");
        dx->Fail();
    }
    value = parsed;
}

// The check state passes through as a number, so a three-state box can give 2 (indeterminate) as
// well as 0 and 1.
void DDX_Check(CDataExchange* dx, int id, int& value) {
    CWnd* control = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate)
        value = static_cast<int>(control->SendMessage(BM_GETCHECK));
    else
        control->SendMessage(BM_SETCHECK, static_cast<WPARAM>(value));
}

void DDX_Radio(CDataExchange* dx, int id, int& value) {
    CWnd* first = dx->PrepareCtrl(id);
    CWnd* parent = first->GetParent();
    if (!parent)
        return;
    const std::vector<CWnd*> kids = parent->GetChildren();
    auto it = std::find(kids.begin(), kids.end(), first);
    // Starts at -1, so a group with nothing checked reports none.
    if (dx->m_bSaveAndValidate)
        value = -1;
    int index = 0;
    for (; it != kids.end(); ++it) {
        // The next control with WS_GROUP opens another group and ends this one. The first button
        // carries that style itself, hence its exemption.
        if (it != kids.begin() && *it != first && ((*it)->GetStyle() & WS_GROUP))
            break;
        const DWORD type = (*it)->GetStyle() & BS_TYPEMASK;
        if ((*it)->GetClassName() != "Button" || (type != BS_RADIOBUTTON && type != BS_AUTORADIOBUTTON))
            continue;
        if (dx->m_bSaveAndValidate) {
            if ((*it)->SendMessage(BM_GETCHECK) == BST_CHECKED)
                value = index;
        } else {
            (*it)->SendMessage(BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED);
        }
        // Counts radio buttons only: with radio, label, radio, the second radio is index 1. On
        // loading, a value of -1 matches no index and unchecks the whole group.
        ++index;
    }
}
