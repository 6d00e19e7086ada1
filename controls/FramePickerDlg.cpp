// CFramePickerDlg: template, filling the combo and the favourites button.
#include "controls/FramePickerDlg.h"

#include "common/Paths.h"
#include "common/TranslationTable.h"
#include "common/WindowLayout.h"
#include "controls/ControlBitmaps.h"
#include "controls/EventListener.h"
#include "controls/FavoriteFrames.h"
#include "controls/FrameCatalog.h"
#include "platform/window/Input.h"
#include "platform/window/MessageMap.h"

namespace {

// Shows the catalogue's frames in a picture combo and keeps the chosen item in selectedItem. The
// combo is filled in catalogue order, so a combo position is also a catalogue index, and
// OnFrameChanged relies on that. A choice in the combo and one from the favourites menu both end
// in OnFrameChanged, which updates the name and tells the listener. The items belong to the
// catalogue; the dialog only points to them.
constexpr int kFavoritesButton = 1849;
constexpr int kNameLabel = 1403;
constexpr int kFrameCombo = 1400;

const DialogTemplate kTemplate{
    .id = CFramePickerDlg::IDD,
    .caption = "Frame",
    .cx = 214,
    .cy = 62,
    .controls =
        {
            {"COMBOBOX", kFrameCombo, "", 7, 7, 178, 14, CImageCombo::kStyle | WS_TABSTOP},
            {"BUTTON", kFavoritesButton, "", 191, 7, 16, 14, WS_TABSTOP | BS_OWNERDRAW},
            {"STATIC", kNameLabel, "", 7, 26, 200, 8, SS_LEFT | SS_NOPREFIX},
            {"BUTTON", IDOK, "OK", 103, 41, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
            {"BUTTON", IDCANCEL, "Cancel", 157, 41, 50, 14, WS_TABSTOP | BS_PUSHBUTTON},
        },
};

std::string Text(const char* key) {
    return CTranslationTable::GetInstance(true)->GetText(key);
}

}  // namespace

CFramePickerDlg::CFramePickerDlg(CFrameCatalogItem* initialItem, CWnd* parent)
    : CDialog(kTemplate, parent), selectedItem(initialItem) {}

CFramePickerDlg::~CFramePickerDlg() = default;

CFrameCatalogItem* CFramePickerDlg::GetSelection() const {
    // The no-frame entry comes back as null, so a caller has a single test for "no frame".
    if (!selectedItem || selectedItem->kind == CFrameCatalogItem::NoFrame)
        return nullptr;
    return selectedItem;
}

void CFramePickerDlg::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, kFavoritesButton, favoritesButton);
    DDX_Control(dx, kNameLabel, nameLabel);
    DDX_Control(dx, kFrameCombo, frameCombo);
}

const MessageMap* CFramePickerDlg::GetMessageMap() const {
    static const MessageMap map(CDialog::GetMessageMap(),
                                {
                                    on::CbnSelChange(kFrameCombo, &CFramePickerDlg::OnFrameChanged),
                                    on::BnClicked(kFavoritesButton, &CFramePickerDlg::OnFavorites),
                                });
    return &map;
}

BOOL CFramePickerDlg::OnInitDialog() {
    // Goes first, because the code below uses the control members that DoDataExchange ties to the
    // dialog's controls.
    CDialog::OnInitDialog();
    const CFrameCatalog* catalog = CFrameCatalog::GetInstance(true);
    // Fills the combo only while it is empty, so a second run adds no duplicates.
    if (frameCombo.GetCount() == 0) {
        CWaitCursor wait;
        frameCombo.Init(true);
        frameCombo.SetItemSize(kPictureSize, kPictureSize);
        int initial = 0;
        for (int i = 0; i < catalog->GetCount(); ++i) {
            const CFrameCatalogItem* item = catalog->GetItem(i);
            frameCombo.AddItem(item->caption, item->picture);
            // Matches by address, so the initial item must come from this catalogue. If it is null
            // or not found, the combo shows entry 0 while selectedItem stays as given.
            if (item == selectedItem)
                initial = i;
        }
        frameCombo.SetCurSel(initial);
    }
    ShowName();
    favoritesButton.SetButtonType(CSkinButton::HotTrack);
    favoritesButton.SetTextStyle(CSkinButton::NoText);
    const std::string tip = Text("Frames.Picker.FavoritesTip");
    favoritesButton.SetToolTipText(tip.c_str());
    favoritesButton.SetImage(static_cast<int>(ControlBitmaps::kButtonStar), 0xFF00FF);
    SetWindowText(Text("Frames.Picker.Caption"));
    SetDlgItemText(IDOK, Text("Frames.Dialog.OK"));
    SetDlgItemText(IDCANCEL, Text("Frames.Dialog.Cancel"));
    // Only -1 for both means no stored position; x = -1 with y = 0 still moves the window.
    if (x != -1 || y != -1)
        MoveWindowOntoMonitor(this, x, y);
    return TRUE;
}

void CFramePickerDlg::ShowName() {
    // The no-frame entry has an empty path, so it clears the label just as a null selection does.
    nameLabel.SetWindowText(selectedItem ? GetFileNamePart(selectedItem->GetPath()) : std::string());
}

void CFramePickerDlg::OnFrameChanged() {
    const int index = frameCombo.GetCurSel();
    CFrameCatalogItem* item = CFrameCatalog::GetInstance(true)->GetItem(index);
    // With nothing selected the combo's index is -1, for which GetItem returns null; the earlier
    // selection then stays.
    if (!item)
        return;
    selectedItem = item;
    ShowName();
    if (listener)
        listener->OnEvent(this, kFrameChangedEvent, std::to_string(index));
}

void CFramePickerDlg::OnFavorites() {
    const std::string current = selectedItem ? GetFileNamePart(selectedItem->GetPath()) : std::string();
    const std::string chosen = CFavoriteFrames::GetInstance(true)->ShowMenu(this, current);
    // An empty name leaves the selection alone and sends no event.
    if (chosen.empty())
        return;
    // A favourite the catalogue does not have gives index 0, so the no-frame entry is selected.
    frameCombo.SetCurSel(CFrameCatalog::GetInstance(true)->FindByName(chosen));
    // Called directly, since a combo box sends no CBN_SELCHANGE when code sets its selection.
    OnFrameChanged();
}
