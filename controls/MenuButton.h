// CMenuButton: a button with a drop-down part at its right edge. Both parts send the command ids given to
// SetIds; `dropDownPressed` tells the handler which part was pressed, and ResetState clears it after the
// handler has shown its menu.
#pragma once

#include "controls/ToolTipButton.h"

class CMenuButton : public CToolTipButton {
public:
    CMenuButton();
    // The command ids of the main part and of the drop-down part.
    void SetIds(UINT mainId, UINT dropDownId);
    void ResetState();
    bool dropDownPressed = false;

    void OnLButtonDown(UINT flags, CPoint point) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    UINT mainId = 0;
    UINT dropDownId = 0;
};
