// CAboutDlg: the program's title and version, and its web address as a link.
#pragma once

#include "controls/SkinButton.h"
#include "platform/window/Dialog.h"

inline constexpr UINT IDD_ABOUTBOX = 100;

class CAboutDlg : public CDialog {
public:
    static constexpr int kTitleId = 1553;
    static constexpr int kLinkId = 1129;
    static constexpr char kSeparator[] = " ";

    explicit CAboutDlg(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    const MessageMap* GetMessageMap() const override;

    CStatic title;
    CSkinButton link;

private:
    void OnLinkClicked();
};
