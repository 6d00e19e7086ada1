// CMergeObjectsDlg: asked before the editor draws its objects into the picture when some reach beyond its
// edges: keep the picture's size (what reaches beyond is cut off) or grow it to hold them, and the colour
// of the added area.
#pragma once

#include "platform/window/Controls.h"
#include "platform/window/Dialog.h"
#include "services/ColorButton.h"

class CMergeObjectsDlg : public CDialog {
public:
    static constexpr UINT IDD = 333;
    enum : int {
        kKeepSizeId = 1657,
        kGrowId = 1658,
        kColourId = 1659,
        kColourLabelId = 1660,
    };

    // Without `growAllowed` the grow choice cannot be made; the colour can be chosen with `colourEnabled`.
    CMergeObjectsDlg(bool growAllowed, bool colourEnabled, COLORREF colour, CWnd* parent = nullptr);

    // Read after DoModal returned IDOK.
    bool GetGrow() const { return grow; }
    COLORREF GetColor() const { return colour; }

    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* dx) override;
    const MessageMap* GetMessageMap() const override;

    // Members, in the order of construction.
    CButton keepSizeRadio, growRadio;
    CColorButton colourButton;

private:
    LRESULT OnColourChanged(WPARAM id, LPARAM);

    bool growAllowed;
    bool colourEnabled;
    COLORREF colour;
    bool grow = false;
};
