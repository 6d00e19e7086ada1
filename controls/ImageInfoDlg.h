// CImageInfoDlg: the child panel that shows a picture file's metadata as name and value rows.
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

private:
    void FillList();

    CListCtrl infoList;
    std::vector<std::string> itemNames;
    std::vector<std::string> itemValues;
    std::string shownPath;
};
