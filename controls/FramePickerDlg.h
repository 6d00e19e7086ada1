// CFramePickerDlg: a small modal picker of one frame of the catalogue, shown as pictures in a combo box,
// with the favourite-frames menu beside it. The listener hears each change at once (a live preview).
#pragma once

#include "controls/ImageCombo.h"
#include "controls/SkinButton.h"
#include "platform/window/Dialog.h"

#include <string>

class CFrameCatalogItem;
class IEventListener;

class CFramePickerDlg : public CDialog {
public:
    static constexpr UINT IDD = 372;
    // Sent to the listener when the chosen frame changes; the argument is the catalogue index in decimal.
    static constexpr char kFrameChangedEvent[] = "FrameChanged";
    static constexpr int kPictureSize = 40;

    CFramePickerDlg(CFrameCatalogItem* initialItem, CWnd* parent);
    ~CFramePickerDlg() override;

    // The chosen frame; null when none was given or chosen, or the no-frame entry was chosen.
    CFrameCatalogItem* GetSelection() const;

    CSkinButton favoritesButton;  // 1849
    CStatic nameLabel;            // 1403
    CImageCombo frameCombo;       // 1400
    CFrameCatalogItem* selectedItem = nullptr;
    IEventListener* listener = nullptr;
    // A screen position for the window; -1 leaves it where the dialog manager puts it.
    int x = -1;
    int y = -1;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    const MessageMap* GetMessageMap() const override;

private:
    void OnFrameChanged();
    void OnFavorites();
    void ShowName();
};
