// CEditorInfoBar: template, texts, placement and the button's event.
#include "editor/EditorInfoBar.h"

#include <algorithm>

#include "common/TranslationTable.h"
#include "common/WindowText.h"
#include "platform/window/MessageMap.h"

namespace {
// Builds a child bar with a push button and a label from a template held in memory. DoDataExchange
// ties both controls to their members, which OnInitDialog needs before it can set their texts.
// Resizing replaces the template's positions with pixel ones, and a click travels through the
// message map to the listener.
const DialogTemplate kInfoBarTemplate{
    .id = IDD_EDITOR_INFO_BAR,
    .style = WS_CHILD | DS_CONTROL | WS_CLIPCHILDREN,
    .caption = "",
    .cx = 300,
    .cy = 60,
    .fontFace = "MS Shell Dlg",
    .pointSize = 8,
    .controls =
        {
            {"BUTTON", CEditorInfoBar::kButtonId, "", 3, 3, 50, 14, WS_TABSTOP | BS_PUSHBUTTON},
            {"STATIC", CEditorInfoBar::kLabelId, "", 56, 3, 200, 40, SS_LEFT | SS_NOPREFIX},
        },
};
}  // namespace

CEditorInfoBar::CEditorInfoBar(CWnd* parent) : CDialog(kInfoBarTemplate, parent) {}

BOOL CEditorInfoBar::OnInitDialog() {
    CDialog::OnInitDialog();
    CTranslationTable* texts = CTranslationTable::GetInstance(true);
    SetWindowTextStr(&button, texts->GetText("Control.Dialog.Cancel"));
    SetWindowTextStr(&label, texts->GetText("Editor.InfoBar.PickColour"));
    return TRUE;
}

void CEditorInfoBar::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, kLabelId, label);
    DDX_Control(dx, kButtonId, button);
}

void CEditorInfoBar::OnSize(UINT type, int cx, int cy) {
    CDialog::OnSize(type, cx, cy);
    // A size message can come before the button has a window, and then there is nothing to move
    // yet.
    if (!button.GetSafeHwnd())
        return;
    button.MoveWindow(5, 5, 80, 22, TRUE);
    label.MoveWindow(90, 5, std::max(1, cx - 75), std::max(1, cy - 10), TRUE);
}

void CEditorInfoBar::OnButton() {
    // The listener is null until the owner sets it, and until then a click has no effect.
    if (listener)
        listener->OnEvent(this, kButtonEvent, kButtonArgument);
}

const MessageMap* CEditorInfoBar::GetMessageMap() const {
    static const MessageMap map(CDialog::GetMessageMap(),
                                {
                                    on::BnClicked(kButtonId, &CEditorInfoBar::OnButton),
                                });
    return &map;
}
