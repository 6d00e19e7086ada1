// CImageInfoDlg: metadata pairs read through the imaging service, listed in two columns.
#include "controls/ImageInfoDlg.h"

#include "common/WindowLayout.h"
#include "imaging/ImageMetadata.h"
#include "services/ControlTextTable.h"

namespace {

std::string Text(const char* key, const char* english) {
    CControlTextTable* texts = CControlTextTable::GetInstance(true);
    texts->SetDefaultText(key, english);
    return texts->GetText(key);
}

const DialogTemplate kTemplate{
    .id = CImageInfoDlg::IDD,
    .style = WS_CHILD | DS_CONTROL,
    .caption = "Picture Information",
    .cx = 200,
    .cy = 160,
    .controls =
        {
            {"SysListView32", CImageInfoDlg::kListId, "", 0, 0, 200, 160,
             WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER},
        },
};

}  // namespace

CImageInfoDlg::CImageInfoDlg(CWnd* parent) : CDialog(kTemplate, parent) {}

CImageInfoDlg::~CImageInfoDlg() = default;

void CImageInfoDlg::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, kListId, infoList);
}

BOOL CImageInfoDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    RECT client{};
    GetClientRect(&client);
    infoList.SetExtendedStyle(infoList.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    infoList.InsertColumn(0, Text("ImageInfo.Name", "Property"), LVCFMT_LEFT, kNameColumnWidth);
    infoList.InsertColumn(1, Text("ImageInfo.Value", "Value"), LVCFMT_LEFT,
                          client.right - client.left - kNameColumnWidth);
    SetWindowText(Text("ImageInfo.Title", "Picture Information"));
    FillList();
    PostInitDialog(this, 65);
    return TRUE;
}

void CImageInfoDlg::FillList() {
    if (!m_hWnd || !infoList.m_hWnd)
        return;
    infoList.SendMessage(LVM_DELETEALLITEMS);
    for (std::size_t i = 0; i < itemNames.size(); ++i) {
        const int row = infoList.InsertItem(infoList.GetItemCount(), "");
        infoList.SetItemText(row, 0, itemNames[i]);
        infoList.SetItemText(row, 1, i < itemValues.size() ? itemValues[i] : std::string());
    }
}

void CImageInfoDlg::ShowImageInfo(const CImageMetadata& metadata, const std::string& path) {
    itemNames.clear();
    itemValues.clear();
    CImageMetadata::GetPairs(metadata, itemNames, itemValues);
    itemValues.resize(std::max(itemValues.size(), itemNames.size()));
    FillList();
    shownPath = path;
}

void CImageInfoDlg::ShowFileInfo(const std::string& path) {
    std::unique_ptr<CImageMetadataSource> source = CImageMetadata::LoadFromFile(path);
    std::unique_ptr<CImageMetadata> metadata;
    if (source && source->GetMetadata(metadata) && metadata) {
        ShowImageInfo(*metadata, path);
        return;
    }
    itemNames.clear();
    itemValues.clear();
    FillList();
    shownPath.clear();
}

void CImageInfoDlg::OnDestroy() {
    CDialog::OnDestroy();
    itemNames.clear();
    itemValues.clear();
}
