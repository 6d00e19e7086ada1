// CNewImageDlg: the size and background colour of a new, blank picture. It starts with the values of the
// last OK (kept in the settings) and asks before it accepts a picture of more than kLargePicturePixels.
#pragma once

#include <cstdint>

#include "platform/window/ControlsCombo.h"
#include "platform/window/Dialog.h"
#include "services/ColorButton.h"

class CNewImageDlg : public CDialog {
public:
    static constexpr UINT IDD = 303;
    enum : int {
        kColorId = 1170,
        kHeightId = 1339,
        kWidthId = 1336,
        kWidthLabelId = 1793,
        kHeightLabelId = 1902,
        kColorLabelId = 1981,
    };
    // Above this many pixels OK asks first.
    static constexpr std::int64_t kLargePicturePixels = 4'194'304;

    explicit CNewImageDlg(CWnd* parent = nullptr);

    // Whether a picture of width x height needs the question; the product is formed in 64 bits.
    static bool IsLargePicture(int width, int height);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* dx) override;
    const MessageMap* GetMessageMap() const override;

    // Members, in the order of construction.
    CColorButton colorButton;
    CComboBox heightCombo;
    CComboBox widthCombo;
    // Read after DoModal returned IDOK.
    int width = 0;
    int height = 0;
    COLORREF color = 0;

private:
    void OnWidthEdited();
    void OnWidthChosen();
    void OnHeightEdited();
    void OnHeightChosen();
    LRESULT OnColorChanged(WPARAM id, LPARAM);
    // Puts "0" into a field that holds no positive number and gives it the focus.
    void RefuseField(CComboBox& combo, int& value);
};
