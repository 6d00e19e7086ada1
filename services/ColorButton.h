// CColorButton: a button that shows a colour swatch; a click opens the colour dialog, and a new colour is
// stored and reported to the parent with the registered change message (wParam = the button's control id).
#pragma once

#include "platform/window/Controls.h"

// The registered message a colour button sends its parent after the user chose a new colour; lParam is the
// colour.
UINT GetColorButtonChangedMessage();

class CColorButton : public CButton {
public:
    // The class name for dialog templates: a push button whose object is a CColorButton.
    static constexpr char kClassName[] = "OrvenlyColorButton";

    CColorButton();
    ~CColorButton() override;
    static bool RegisterWindowClass();

    // Plain colour values (0x00BBGGRR). SetColor repaints and sends no message.
    void SetColor(COLORREF colour);
    COLORREF GetColor() const { return colour; }

    void DrawItem(LPDRAWITEMSTRUCT item) override;
    void PreSubclassWindow() override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    void ChooseColour();
    COLORREF colour = 0;
};
