// CFavoriteFramesDlg: the organiser of the favourite frames: the catalogue's other frames on the left, the
// favourites on the right, buttons to move frames across and to reorder them, and a preview of the frame
// selected last.
#pragma once

#include "controls/PictureCtrl.h"
#include "platform/window/ControlsList.h"
#include "platform/window/Dialog.h"

#include <string>
#include <vector>

class CFavoriteFramesDlg : public CDialog {
public:
    static constexpr UINT IDD = 376;

    explicit CFavoriteFramesDlg(CWnd* parent = nullptr);
    ~CFavoriteFramesDlg() override;

    CListCtrl availableList;  // 1597
    CButton addButton;        // 1307
    CButton removeButton;     // 1308
    CButton downButton;       // 1344
    CButton upButton;         // 1343
    CListCtrl favoritesList;  // 1596
    CPictureCtrl preview;     // 1783
    // The list being edited, and the catalogue's frames that are not in it, in catalogue order.
    std::vector<std::string> favoriteNames;
    std::vector<std::string> availableNames;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* dx) override;
    const MessageMap* GetMessageMap() const override;

private:
    void RefillAvailable();
    void UpdateButtons();
    void ShowPreview(const CListCtrl& list, const std::vector<std::string>& names);
    void OnAdd();
    void OnRemove();
    void OnMoveUp();
    void OnMoveDown();
    void OnAvailableChanged(NMHDR* header, LRESULT* result);
    void OnFavoritesChanged(NMHDR* header, LRESULT* result);
};

// Moves the entries at `indices` one place towards the front (or the back); false, moving nothing, when an
// index is already at that end or the set is empty. The indices follow the entries.
bool MoveNamesUp(std::vector<std::string>& names, std::vector<int>& indices);
bool MoveNamesDown(std::vector<std::string>& names, std::vector<int>& indices);
