// CEditorPage: the home tab's level and soften buttons. A plain press applies the middle preset at once; the
// drop-down part shows the presets beside the button. Each choice is one view call under a wait cursor.
#include "editor/EditorPage.h"

#include "common/Text.h"
#include "controls/PopupMenuBuilder.h"
#include "editor/EditorText.h"
#include "imaging/ops/Presets.h"
#include "platform/window/Input.h"

namespace {

// Items 1, 2, 3 of the level menus.
float LevelOfItem(int item) {
    return item == 1 ? 0.0f : item == 2 ? imaging::kLevelEffectMedium : imaging::kLevelEffectHigh;
}

// Shows the low, medium and high menu beside `button`; the chosen item, 0 for none.
int TrackLevelMenu(CEditorPage& page, CMenuButton& button) {
    CPopupMenuBuilder menu;
    menu.AddItem(1, Text("Editor.LevelMenu.Low"));
    menu.AddItem(2, Text("Editor.LevelMenu.Medium"));
    menu.AddItem(3, Text("Editor.LevelMenu.High"));
    const int chosen = menu.TrackBeside(&button, &page, true);
    button.ResetState();
    return chosen;
}

}  // namespace

void CEditorPage::OnLevelEffect(bool a) {
    CMenuButton& button = a ? levelAButton : levelBButton;
    float level = imaging::kLevelEffectMedium;
    if (button.dropDownPressed) {
        const int chosen = TrackLevelMenu(*this, button);
        if (chosen < 1 || chosen > 3) {
            EndCommand();
            return;
        }
        level = LevelOfItem(chosen);
    }
    button.ResetState();
    {
        CWaitCursor wait;
        a ? view.ApplyLevelEffectA(level) : view.ApplyLevelEffectB(level);
    }
    EndCommand();
}

void CEditorPage::OnLevelEffectA() {
    OnLevelEffect(true);
}

void CEditorPage::OnLevelEffectB() {
    OnLevelEffect(false);
}

void CEditorPage::OnAmountEffect() {
    int amount = 50;
    bool first = false;
    if (amountButton.dropDownPressed) {
        CPopupMenuBuilder menu;
        for (int id = 100; id <= 107; ++id)
            menu.AddItem(id, FormatString(Text("Editor.AmountMenu.First"), (id - 99) * 25));
        menu.AddSeparator();
        for (int id = 108; id <= 115; ++id) {
            const int shown = (id - 107) * 25;
            menu.AddItem(id, FormatString(Text("Editor.AmountMenu.Second"), shown) +
                                 (shown == 50 ? Text("Editor.AmountMenu.Default") : std::string()));
        }
        const int chosen = menu.TrackBeside(&amountButton, this, true);
        amountButton.ResetState();
        if (chosen < 100 || chosen > 115) {
            EndCommand();
            return;
        }
        amount = (chosen - 99) * 25;
        first = amount <= 200;
        if (amount > 200)
            amount -= 200;
    }
    amountButton.ResetState();
    {
        CWaitCursor wait;
        CImageBuffer scratch;
        view.ApplyAmountEffect(amount, first, scratch);
    }
    EndCommand();
}
