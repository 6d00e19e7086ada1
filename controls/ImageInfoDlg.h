// CImageInfoDlg: the panel that shows a picture file's information as name and value rows: the file's name,
// size, type and dates, then its metadata under Exiv2's labels. It is a small window of its own with a
// caption and a close button, owned by the page that opens it and kept inside that page and the work area.
#pragma once

#include "platform/window/ControlsList.h"
#include "platform/window/Dialog.h"

#include <string>
#include <vector>

class CImageMetadata;

class CImageInfoDlg : public CDialog {
public:
    static constexpr UINT IDD = 299;
    static constexpr int kListId = 2069;
    static constexpr int kNameColumnWidth = 110;

    explicit CImageInfoDlg(CWnd* parent = nullptr);
    ~CImageInfoDlg() override;

    void ShowImageInfo(const CImageMetadata& metadata, const std::string& path);
    // A file without readable information empties the panel and forgets the path.
    void ShowFileInfo(const std::string& path);
    std::string GetPath() const { return shownPath; }
    const std::vector<std::string>& GetNames() const { return itemNames; }
    const std::vector<std::string>& GetValues() const { return itemValues; }

    BOOL OnInitDialog() override;
    void OnDestroy() override;
    void DoDataExchange(CDataExchange* dx) override;

protected:
    // Closing the panel destroys its window; the object stays for the next show.
    void OnCancel() override;
    void OnOK() override {}
    void OnSize(UINT type, int cx, int cy) override;
    void OnShowWindow(BOOL show, UINT status) override;
    const MessageMap* GetMessageMap() const override;

private:
    void FillList();
    void LayOut();
    void PlaceInsideOwner();
    LRESULT OnPlace(WPARAM, LPARAM);

    CListCtrl infoList;
    std::vector<std::string> itemNames;
    std::vector<std::string> itemValues;
    std::string shownPath;
    bool placedWhenShown = false;
};
