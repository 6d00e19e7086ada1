// CPhotoOpenDlg: the program's own dialog for choosing photos: a folder tree, the chosen folder's thumbnails
// with a size slider, the folder's path and a favourite-folders button. A caller may ask for the system's
// multi-select file dialog instead. Either way the result is the chosen paths and the folder the user ended
// in.
#pragma once

#include "controls/EventListener.h"
#include "controls/FolderTree.h"
#include "controls/LabelCtrl.h"
#include "controls/SkinButton.h"
#include "controls/ThumbnailModel.h"
#include "controls/ThumbnailView.h"
#include "platform/window/Controls.h"
#include "platform/window/ControlsRange.h"
#include "platform/window/Dialog.h"

#include <string>
#include <vector>

class CPhotoOpenDlg : public CDialog, public IEventListener {
public:
    static constexpr UINT IDD = 293;
    enum : int {
        kSliderId = 1620,
        kHintId = 1608,
        kFolderLabelId = 1598,
        kFavoritesId = 1192,
        kThumbnailsId = 1306,
        kTreeId = 1698,
    };
    static constexpr int kMinCellSize = 35;
    static constexpr int kMaxCellSize = 90;
    static constexpr int kThumbnailSize = 90;
    // The system dialog's file types.
    static constexpr char kFileFilter[] =
        "Pictures|*.jpg;*.jpeg;*.png;*.gif;*.bmp;*.tif;*.tiff|All files|*||";

    CPhotoOpenDlg(const std::string& initialFolder, bool useSystemDialog, CWnd* parent = nullptr);
    ~CPhotoOpenDlg() override;

    // Before DoModal: one photo at a time.
    void SetSingleSelect() { singleSelect = true; }
    INT_PTR DoModal() override;
    void GetFolderPath(std::string& out) const { out = resultFolder; }

    void OnEvent(CWnd* sender, const std::string& eventName, const std::string& argument) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnDestroy() override;
    void OnHScroll(UINT code, UINT position, CScrollBar* bar) override;
    void DoDataExchange(CDataExchange* dx) override;
    const MessageMap* GetMessageMap() const override;

    CSliderCtrl sizeSlider;
    CStatic hintText;
    CLabelCtrl folderLabel;
    CSkinButton favoritesButton;
    CThumbnailView thumbnailView;
    CFolderTreeCtrl folderTree;
    CWnd* parentWindow = nullptr;
    bool useSystemDialog = false;
    std::string initialFolder;
    std::string resultFolder;
    std::string currentDisplayPath;
    CThumbnailModel thumbnailModel;
    // The chosen paths, in selection order; read after DoModal returned IDOK.
    std::vector<std::string> result;
    bool singleSelect = false;

private:
    INT_PTR RunSystemDialog();
    void OnTreeSelChanged(NMHDR* header, LRESULT* result);
    void OnFolderChanged();
    void OnFavorites();
};

// The image-source popup's way of asking for one photo through this dialog (see SetPhotoOpenRunner).
INT_PTR RunPhotoOpenDlgForPhoto(std::string& folder, bool useSystemDialog, std::vector<std::string>& paths);

class CPhotoBrowserPanel;

// A page's "add photos" dialog: the system dialog starts in the side panel's folder, ours in the page's last
// folder. Gives the chosen paths (none after Cancel); `endFolder` takes the folder the dialog ended in, also after
// Cancel, and stays empty when the dialog tells none.
std::vector<std::string> RunPagePhotoOpenDlg(CWnd* owner, CPhotoBrowserPanel& panel, const std::string& lastFolder,
                                             std::string& endFolder);
