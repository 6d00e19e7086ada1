// CDialog over a template, and the data exchange between a dialog's controls and its members.
#pragma once

#include "platform/window/Controls.h"
#include "platform/window/DialogTemplate.h"
#include "platform/window/Wnd.h"

#include "platform/draw/Gdi.h"

#include <memory>
#include <string>

class CDataExchange;

class CDialog : public CWnd {
public:
    CDialog();
    // The dialog's own template; it is also registered under its id.
    explicit CDialog(const DialogTemplate& dialogTemplate, CWnd* parent = nullptr);
    // A template registered under `templateId` by its dialog.
    explicit CDialog(UINT templateId, CWnd* parent = nullptr);
    ~CDialog() override;

    // Makes the window and its controls, sends WM_INITDIALOG, shows it and runs a nested loop until
    // EndDialog; then destroys the window (OnDestroy runs) and returns the result. -1 when the window could
    // not be made or a quit message ended the loop. The object lives on.
    virtual INT_PTR DoModal();
    // A modeless dialog from the template `templateId` (a child when the template has WS_CHILD).
    virtual BOOL Create(UINT templateId, CWnd* parent = nullptr);
    BOOL CreateIndirect(const DialogTemplate& dialogTemplate, CWnd* parent = nullptr);
    // Ends a modal dialog with `result` (the loop returns); a modeless dialog is hidden.
    void EndDialog(int result);

    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    virtual void DoDataExchange(CDataExchange* dx) {}
    // TRUE: controls to members (validating); FALSE: members to controls.
    BOOL UpdateData(BOOL saveAndValidate = TRUE);

    void MapDialogRect(LPRECT rect) const;
    DialogBaseUnits GetBaseUnits() const { return units_; }
    void SetDefID(UINT id);
    DWORD GetDefID() const;
    void GotoDlgCtrl(CWnd* control);
    void NextDlgCtrl() const;
    void PrevDlgCtrl() const;
    // The dialog manager's keys: Tab and Shift+Tab move the focus among WS_TABSTOP controls, Enter presses
    // the focused push button or the default one (IDOK unless a default push button says otherwise), Esc is
    // IDCANCEL. True when the message was one of them.
    BOOL IsDialogMessage(MSG* msg);
    bool IsModal() const { return modal_; }
    const DialogTemplate* GetTemplate() const;

    BOOL PreTranslateMessage(MSG* msg) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    const MessageMap* GetMessageMap() const override;

    UINT m_nIDHelp = 0;
    CWnd* m_pParentWnd = nullptr;

private:
    bool CreateDialogWindow(const DialogTemplate& dialogTemplate, CWnd* parent);
    CWnd* FindDescendant(int id) const;

    std::unique_ptr<DialogTemplate> template_;
    UINT templateId_ = 0;
    CFont dialogFont_;
    DialogBaseUnits units_;
    UINT defId_ = IDOK;
    bool modal_ = false;
    bool endRequested_ = false;
    INT_PTR result_ = -1;
};

// ---- Data exchange ------------------------------------------------------------------------------
class CDataExchange {
public:
    CDataExchange(CWnd* dialog, BOOL saveAndValidate)
        : m_pDlgWnd(dialog), m_bSaveAndValidate(saveAndValidate) {}
    // The control with `id`, remembered as the one to focus when a value is refused.
    CWnd* PrepareCtrl(int id);
    CWnd* PrepareEditCtrl(int id);
    // Refuses the exchange: the control named last takes the focus and UpdateData returns FALSE.
    [[noreturn]] void Fail();

    CWnd* m_pDlgWnd;
    BOOL m_bSaveAndValidate;
    int m_idLastControl = 0;
    bool m_bEditLastControl = false;
};

// Binds `control` to the template's control `id`, so that its messages reach the member's class.
void DDX_Control(CDataExchange* dx, int id, CWnd& control);
void DDX_Text(CDataExchange* dx, int id, std::string& value);
void DDX_Text(CDataExchange* dx, int id, int& value);
void DDX_Text(CDataExchange* dx, int id, UINT& value);
void DDX_Text(CDataExchange* dx, int id, double& value);
void DDX_Check(CDataExchange* dx, int id, int& value);
// `id` is the first radio button of a group (WS_GROUP); the value is the index of the checked one, -1 none.
void DDX_Radio(CDataExchange* dx, int id, int& value);
