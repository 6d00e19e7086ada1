// CYesNoChoiceDlg: asked before a save when objects reach beyond the picture's edges. Yes grows the picture
// to hold them, No keeps its size (they are cut off), Cancel stops the save; the colour button chooses the
// colour of the added area.
#pragma once

#include "platform/window/Dialog.h"
#include "services/ColorButton.h"

class CYesNoChoiceDlg : public CDialog {
public:
    static constexpr UINT IDD = 334;
    enum : int {
        kColorId = 1659,
        kQuestionId = 1991,
        kColorLabelId = 1660,
    };

    explicit CYesNoChoiceDlg(COLORREF colour, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    const MessageMap* GetMessageMap() const override;

    CColorButton colorButton;
    // Read after DoModal returned IDOK: Yes (true) or No (false), and the chosen colour.
    bool answer = false;
    COLORREF colour;

private:
    void OnYes();
    void OnNo();
    LRESULT OnColorChanged(WPARAM id, LPARAM);
};
