// CFileTypesDlg: registers the program as the handler of four groups of picture types. A group that is
// registered already shows a checked, disabled box and is registered again on OK.
#pragma once

#include "platform/window/Dialog.h"

#include <string>
#include <vector>

class CFileTypesDlg : public CDialog {
public:
    static constexpr UINT IDD = 384;
    static constexpr int IDC_JPEG_GROUP = 1994;
    static constexpr int IDC_GROUP_2 = 1995;
    static constexpr int IDC_GIF_GROUP = 1996;
    static constexpr int IDC_GROUP_4 = 1997;
    static constexpr int IDC_EXPLANATION = 1909;
    // The desktop entry's id the registrations are written under.
    static constexpr char kEntryId[] = "orvenly";

    struct Group {
        int boxId;
        int number;
        std::vector<std::string> extensions;  // the canonical extension first
    };
    // The four groups in box order.
    static const std::vector<Group>& Groups();

    explicit CFileTypesDlg(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;
};
