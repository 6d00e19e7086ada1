/*
 * Shows a small dialog with the program's title and a button styled as a hyperlink. The template
 * gives the layout, DoDataExchange binds the two member controls to it, and OnInitDialog then
 * fills in the texts. A click on the link reaches OnLinkClicked through the message map and opens
 * the same address that the link displays.
 */
#include "shell/AboutDlg.h"

#include "common/Browser.h"
#include "shell/WebPages.h"
#include "common/TranslationTable.h"
#include "platform/window/MessageMap.h"

namespace {
const DialogTemplate kAboutTemplate{
    .id = IDD_ABOUTBOX,
    .style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
    .caption = "About",
    .cx = 236,
    .cy = 74,
    .fontFace = "MS Shell Dlg",
    .pointSize = 8,
    .controls = {
        {"STATIC", CAboutDlg::kTitleId, "", 12, 12, 212, 20, SS_LEFT | SS_NOPREFIX},
        {"BUTTON", CAboutDlg::kLinkId, "", 12, 34, 150, 12, WS_TABSTOP | BS_OWNERDRAW},
        {"BUTTON", IDOK, "OK", 174, 52, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
    },
};
}  // namespace

CAboutDlg::CAboutDlg(CWnd* parent) : CDialog(kAboutTemplate, parent) {}

void CAboutDlg::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, kTitleId, title);
    DDX_Control(dx, kLinkId, link);
}

BOOL CAboutDlg::OnInitDialog() {
    // The base class goes first, so that title and link are bound to their controls before their
    // texts are set.
    CDialog::OnInitDialog();
    CTranslationTable* texts = CTranslationTable::GetInstance(true);
    SetWindowText(texts->GetText("Shell.About.Title"));
    title.SetWindowText(texts->GetProgramTitle() + kSeparator + CTranslationTable::GetAboutTitleSuffix());
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->SetWindowText(texts->GetText("Control.Dialog.OK"));
    link.SetWindowText(CTranslationTable::GetHomePageUrl());
    link.SetButtonType(CSkinButton::Hyperlink);
    return TRUE;
}

void CAboutDlg::OnLinkClicked() {
    OpenWebPage(CTranslationTable::GetHomePageUrl());
}

const MessageMap* CAboutDlg::GetMessageMap() const {
    static const MessageMap map(CDialog::GetMessageMap(), {
        on::BnClicked(kLinkId, &CAboutDlg::OnLinkClicked),
    });
    return &map;
}
