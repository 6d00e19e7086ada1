// CImageInfoDlg: the file's own rows, then the metadata pairs read through the imaging service under their
// labels, listed in two columns.
#include "controls/ImageInfoDlg.h"

#include "common/Paths.h"
#include "common/Text.h"
#include "common/WindowLayout.h"
#include "imaging/ImageFormat.h"
#include "imaging/ImageMetadata.h"
#include "imaging/MetadataLabel.h"
#include "platform/window/MessageMap.h"
#include "services/ControlTextTable.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <ctime>
#include <fstream>
#include <string_view>

namespace {

std::string Text(const char* key, const char* english) {
    CControlTextTable* texts = CControlTextTable::GetInstance(true);
    texts->SetDefaultText(key, english);
    return texts->GetText(key);
}

const DialogTemplate kTemplate{
    .id = CImageInfoDlg::IDD,
    .style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME,
    .exStyle = WS_EX_TOOLWINDOW,
    .caption = "Picture Information",
    .cx = 200,
    .cy = 160,
    .controls =
        {
            {"SysListView32", CImageInfoDlg::kListId, "", 0, 0, 200, 160,
             WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER},
        },
};

// The name column never takes more than this share of the list, so values keep room.
constexpr double kNameColumnShare = 0.5;
constexpr int kColumnPadding = 12;
constexpr int kScrollBarRoom = 24;
// Placed again once shown, when the desktop has given the window its frame.
constexpr UINT kPlaceMessage = WM_APP + 0x144;

std::string TypeName(ImageFileFormat format) {
    switch (format) {
        case ImageFileFormat::Jpeg:
            return "JPEG";
        case ImageFileFormat::Bmp:
            return "BMP";
        case ImageFileFormat::Gif:
            return "GIF";
        case ImageFileFormat::Png:
            return "PNG";
        case ImageFileFormat::Tiff:
            return "TIFF";
        default:
            return {};
    }
}

ImageFileFormat FormatOfFile(const std::string& path) {
    std::array<char, 32> head{};
    std::ifstream file(path, std::ios::binary);
    file.read(head.data(), static_cast<std::streamsize>(head.size()));
    return DetectImageFormat(head.data(),
                             static_cast<std::size_t>(std::max<std::streamsize>(file.gcount(), 0)));
}

std::string LocalTimeText(std::time_t time) {
    std::tm local{};
    if (!localtime_r(&time, &local))
        return {};
    char text[32] = {};
    return std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local) ? text : std::string();
}

// EXIF writes "2024:05:01 10:20:30"; shown like the file's own date.
std::string ExifDateText(std::string value) {
    if (value.size() >= 10 && value[4] == ':' && value[7] == ':') {
        value[4] = '-';
        value[7] = '-';
    }
    return value;
}

// EXIF tags that only tie the file together (directory pointers, offsets and lengths of the image data and
// the thumbnail): nothing a user reads.
bool IsStructuralTag(const std::string& key) {
    static constexpr std::array<std::string_view, 13> kTags = {
        "ExifTag",
        "GPSTag",
        "InteroperabilityTag",
        "SubIFDs",
        "JPEGInterchangeFormat",
        "JPEGInterchangeFormatLength",
        "StripOffsets",
        "StripByteCounts",
        "RowsPerStrip",
        "TileOffsets",
        "TileByteCounts",
        "FreeOffsets",
        "FreeByteCounts",
    };
    if (!key.starts_with("Exif."))
        return false;
    const std::string_view tag = std::string_view(key).substr(key.rfind('.') + 1);
    return std::find(kTags.begin(), kTags.end(), tag) != kTags.end();
}

}  // namespace

CImageInfoDlg::CImageInfoDlg(CWnd* parent) : CDialog(kTemplate, parent) {}

CImageInfoDlg::~CImageInfoDlg() = default;

void CImageInfoDlg::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, kListId, infoList);
}

BOOL CImageInfoDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    infoList.SetExtendedStyle(infoList.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    infoList.InsertColumn(0, Text("ImageInfo.Name", "Property"), LVCFMT_LEFT, kNameColumnWidth);
    infoList.InsertColumn(1, Text("ImageInfo.Value", "Value"), LVCFMT_LEFT, kNameColumnWidth);
    SetWindowText(Text("ImageInfo.Title", "Picture Information"));
    placedWhenShown = false;
    PlaceInsideOwner();
    FillList();
    PostInitDialog(this, 65);
    return TRUE;
}

// At the owner's top right, no larger than the owner, and on its monitor's work area.
void CImageInfoDlg::PlaceInsideOwner() {
    CWnd* owner = GetParent();
    if (!owner)
        return;
    RECT area{};
    owner->GetWindowRect(&area);
    RECT own{};
    GetWindowRect(&own);
    const int width = std::min<int>(own.right - own.left, area.right - area.left);
    const int height = std::min<int>(own.bottom - own.top, area.bottom - area.top);
    if (width <= 0 || height <= 0)
        return;
    MoveWindow(static_cast<int>(area.right) - width, area.top, width, height, TRUE);
    MoveWindowOntoMonitor(this, static_cast<int>(area.right) - width, area.top);
}

const MessageMap* CImageInfoDlg::GetMessageMap() const {
    static const MessageMap map(CDialog::GetMessageMap(),
                                {on::Message(kPlaceMessage, &CImageInfoDlg::OnPlace)});
    return &map;
}

void CImageInfoDlg::OnShowWindow(BOOL show, UINT status) {
    CDialog::OnShowWindow(show, status);
    // Only the first show: later ones keep where the user put it.
    if (show && !placedWhenShown) {
        placedWhenShown = true;
        PostMessage(kPlaceMessage);
    }
}

LRESULT CImageInfoDlg::OnPlace(WPARAM, LPARAM) {
    if (IsWindowVisible())
        PlaceInsideOwner();
    return 0;
}

void CImageInfoDlg::OnSize(UINT type, int cx, int cy) {
    CDialog::OnSize(type, cx, cy);
    LayOut();
}

// The list fills the panel; the name column is as wide as its longest label (at least 110 pixels, at most
// half the list) and the value column takes the rest.
void CImageInfoDlg::LayOut() {
    if (!m_hWnd || !infoList.m_hWnd)
        return;
    RECT client{};
    GetClientRect(&client);
    const int width = client.right - client.left;
    infoList.MoveWindow(0, 0, width, client.bottom - client.top, TRUE);
    infoList.SetColumnWidth(0, LVSCW_AUTOSIZE);
    const int fitted = std::max(kNameColumnWidth, infoList.GetColumnWidth(0) + kColumnPadding);
    const int nameWidth = std::min(fitted, static_cast<int>(width * kNameColumnShare));
    infoList.SetColumnWidth(0, nameWidth);
    // The rest, less the frame and a vertical scroll bar.
    infoList.SetColumnWidth(1, std::max(0, width - nameWidth - kScrollBarRoom));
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
    LayOut();
}

void CImageInfoDlg::ShowImageInfo(const CImageMetadata& metadata, const std::string& path) {
    itemNames.clear();
    itemValues.clear();
    auto add = [this](const char* key, const char* english, const std::string& value) {
        if (value.empty())
            return;
        itemNames.push_back(Text(key, english));
        itemValues.push_back(value);
    };
    struct stat status {};
    if (!path.empty() && ::stat(path.c_str(), &status) == 0) {
        add("ImageInfo.FileName", "File name", GetFileNamePart(path));
        const std::int64_t size = status.st_size;
        add("ImageInfo.FileSize", "File size",
            size > 1023 ? FormatByteSize(size) + " (" + FormatWithThousands(size) + " B)"
                        : FormatByteSize(size));
        add("ImageInfo.FileType", "File type", TypeName(FormatOfFile(path)));
        add("ImageInfo.Modified", "Modified", LocalTimeText(status.st_mtime));
        add("ImageInfo.Taken", "Date taken", ExifDateText(metadata.GetValue("Exif.Photo.DateTimeOriginal")));
    }
    std::vector<std::string> keys;
    std::vector<std::string> values;
    CImageMetadata::GetPairs(metadata, keys, values);
    values.resize(std::max(values.size(), keys.size()));
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (IsStructuralTag(keys[i]))
            continue;
        itemNames.push_back(imaging::MetadataLabel(keys[i]));
        itemValues.push_back(values[i]);
    }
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

void CImageInfoDlg::OnCancel() {
    DestroyWindow();
}

void CImageInfoDlg::OnDestroy() {
    CDialog::OnDestroy();
    itemNames.clear();
    itemValues.clear();
    // The rows went with the window: a new window must be filled again, even for the same file.
    shownPath.clear();
}
