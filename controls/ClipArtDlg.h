// CClipArtDlg: the clip-art picture picker. The program folder's clip-art folder holds sixteen category
// folders; the dialog lists the categories and shows the chosen one's pictures as a thumbnail grid. It
// reopens on the category and picture chosen last in this run.
#pragma once

#include "controls/EventListener.h"
#include "controls/ThumbnailModel.h"
#include "controls/ThumbnailView.h"
#include "platform/window/ControlsCombo.h"
#include "platform/window/ControlsRange.h"
#include "platform/window/Dialog.h"

#include <array>
#include <string>
#include <vector>

class CClipArtDlg : public CDialog, public IEventListener {
public:
    static constexpr UINT IDD = 407;
    // The clip-art folder inside the program folder and its categories, in list order.
    static constexpr char kFolderName[] = "clipart";
    static constexpr int kCategoryCount = 16;
    static const std::array<const char*, kCategoryCount> kCategoryFolders;
    // A category's caption is the translation of this prefix and its folder name.
    static constexpr char kCaptionKeyPrefix[] = "ClipArt.Category.";
    // Thumbnail cell sizes the slider offers, and the size of the thumbnails made.
    static constexpr int kMinCellSize = 35;
    static constexpr int kMaxCellSize = 90;
    static constexpr int kThumbnailSize = 90;
    // The middle grey the callers show the pictures on.
    static constexpr COLORREF kCallerBackground = 0xC4C4C4;

    explicit CClipArtDlg(CWnd* parent = nullptr);
    ~CClipArtDlg() override;

    void SetBackgroundColor(COLORREF colour);

    // Category i's folder, and its caption (the folder name when the translation is empty); "" outside 0..15.
    static std::string GetCategoryFolder(int index);
    static std::string GetCategoryCaption(int index);

    CSliderCtrl sizeSlider;        // 1620
    CThumbnailView thumbnailView;  // 1306
    CListBox categoryList;         // 2078
    CThumbnailModel model;
    std::vector<std::string> selectedPaths;
    bool useBackgroundColor = false;
    COLORREF backgroundColor = 0xFFFFFF;

    // The category and picture chosen last in this process (-1: no picture).
    static int lastCategory;
    static int lastPictureIndex;

    void OnEvent(CWnd* sender, const std::string& event, const std::string& argument) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnDestroy() override;
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override;
    void DoDataExchange(CDataExchange* dx) override;
    const MessageMap* GetMessageMap() const override;

private:
    void LoadCategory();
    void OnCategoryChanged();
};
