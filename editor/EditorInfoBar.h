// CEditorInfoBar: the bar that takes the tool area's place while the editor waits for a click on the
// picture: an instruction and a Cancel button, whose click is told to the listener.
#pragma once

#include "controls/EventListener.h"
#include "platform/window/Controls.h"
#include "platform/window/Dialog.h"

inline constexpr UINT IDD_EDITOR_INFO_BAR = 392;

class CEditorInfoBar : public CDialog {
public:
    enum : int { kLabelId = 1909, kButtonId = 1998 };
    static constexpr char kButtonEvent[] = "InfoBarButton";
    static constexpr char kButtonArgument[] = "cancel";

    explicit CEditorInfoBar(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnOK() override {}
    void OnCancel() override {}
    const MessageMap* GetMessageMap() const override;

    CStatic label;
    CButton button;
    IEventListener* listener = nullptr;

private:
    void OnButton();
};
