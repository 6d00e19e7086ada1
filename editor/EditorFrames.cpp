// CEditorPage: the frame list and its favourites button, the frame size released on the slider, and the
// editor's help page.
#include "editor/EditorPage.h"

#include "common/AppSettings.h"
#include "common/Browser.h"
#include "common/PageNames.h"
#include "common/WindowText.h"
#include "controls/FavoriteFrames.h"
#include "controls/FrameCatalog.h"

// Turns the frame controls into view state. The list's position is used as the catalog index of
// the frame the view gets, so both have to keep the same order. A favourite is looked up by name,
// selected in the list and then handled like a click on it.
void CEditorPage::OnFrameSelected() {
    const int index = frameList.GetCurSel();
    if (index < 0)
        return;
    {
        CWaitCursor wait;
        const CFrameCatalog* catalog = CFrameCatalog::GetInstance(true);
        view.SetFrame(catalog ? catalog->GetItem(index) : nullptr);
    }
    Refresh();
    frameList.SetFocus();
}

void CEditorPage::OnFavouriteFrames() {
    const std::string current = view.frame ? view.frame->GetPath() : std::string(kNoFrameMarker);
    CFavoriteFrames* favourites = CFavoriteFrames::GetInstance(true);
    if (!favourites)
        return;
    const std::string chosen = favourites->ShowMenu(this, current);
    if (chosen.empty())
        return;
    const CFrameCatalog* catalog = CFrameCatalog::GetInstance(true);
    // The selection has to be set first, because OnFrameSelected reads its index from the list and
    // returns when it is negative.
    frameList.SetCurSel(catalog ? catalog->FindByName(chosen) : 0);
    OnFrameSelected();
}

void CEditorPage::OnFrameSizeReleased() {
    // A slider step is worth 50, so position 3 gives size 150.
    const int value = frameSizeSlider.GetPos() * 50;
    if (value != view.frameSize) {
        SetWindowInt(&frameSizeText, value);
        view.SetFrameSize(value);
        Refresh();
    }
    view.SetFocus();
}

void CEditorPage::OnHelp() {
    OpenLink(CAppSettings::GetInstance(true)->GetWebPageUrl(EditorPageName), 0);
}
