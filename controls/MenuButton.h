// CMenuButton: a button with a drop-down part at its right edge. Both parts send the command ids given to
// SetIds; `dropDownPressed` tells the handler which part was pressed, and ResetState clears it after the
// handler has shown its menu.
#pragma once

#include "controls/ToolTipButton.h"

class CMenuButton : public CToolTipButton {
public:
    CMenuButton();
    // The command ids of the main part and of the drop-down part; 0 stands for the button's own id.
    void SetIds(UINT mainId, UINT dropDownId);
    void ResetState();
    // Set by each mouse press: true on the drop-down part (the last kArrowHitWidth pixels), false on the
    // rest. A click from the keyboard leaves it as it is.
    bool dropDownPressed = false;

    void OnLButtonDown(UINT flags, CPoint point) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    UINT mainId = 0;
    UINT dropDownId = 0;
    bool forwarding = false;  // the command this button sends to its parent is not taken for its own click
};
