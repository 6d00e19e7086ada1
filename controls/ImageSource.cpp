// ChooseImageSource and its photo-open seam.
#include "controls/ImageSource.h"

#include "common/AppSettings.h"
#include "common/TranslationTable.h"
#include "controls/ClipArtDlg.h"
#include "controls/PhotoOpenDlg.h"
#include "controls/PopupMenuBuilder.h"
#include "imaging/ImageBuffer.h"
#include "platform/window/CommonDialogs.h"

namespace {

// Offers a popup of picture sources, runs the dialog behind the chosen item and returns one
// string: a path, the clipboard marker or an empty string. ChooseImageSource hands the work to
// ChooseFile or ChooseClipArt; its clipboard branch returns just the marker and reads no image.
// The runner kept here is shared by all callers, and while it is null ChooseFile falls back to
// RunPhotoOpenDlgForPhoto.
PhotoOpenRunner photoOpenRunner = nullptr;

// After the items that open a further dialog.
constexpr char kDialogSuffix[] = "...";
constexpr char kPhotoFilter[] = "Pictures|*.jpg;*.jpeg;*.png;*.gif;*.bmp;*.tif;*.tiff|All files|*||";

std::string Text(const char* key) {
    return CTranslationTable::GetInstance(true)->GetText(key);
}

std::string ChooseFile() {
    CAppSettings* settings = CAppSettings::GetInstance(true);
    std::string folder = settings->GetOpenPhotoFolder();
    std::vector<std::string> paths;
    const INT_PTR result = (photoOpenRunner ? photoOpenRunner : RunPhotoOpenDlgForPhoto)(
        folder, settings->UseSystemFileDialog, paths);
    // Stored before the result is checked, so a cancelled dialog still updates the remembered
    // folder when the runner changed it.
    settings->OpenPhotoFolder = folder;
    // Only a single path counts: OK with two paths gives the same empty string as a cancel.
    if (result == IDOK && paths.size() == 1)
        return paths.front();
    return {};
}

std::string ChooseClipArt() {
    CClipArtDlg dialog(nullptr);
    dialog.SetBackgroundColor(CClipArtDlg::kCallerBackground);
    if (dialog.DoModal() == IDOK && dialog.selectedPaths.size() == 1)
        return dialog.selectedPaths.front();
    return {};
}

}  // namespace

void SetPhotoOpenRunner(PhotoOpenRunner runner) {
    photoOpenRunner = runner;
}

INT_PTR RunFileDialogForPhoto(std::string& folder, bool, std::vector<std::string>& paths) {
    // "/photos" becomes "/photos/", a path with no file name after the folder. An empty folder
    // stays empty and is passed as null, because a lone "/" would name the root.
    const std::string start = folder.empty() ? std::string() : folder + "/";
    CFileDialog dialog(TRUE, nullptr, start.empty() ? nullptr : start.c_str(),
                       OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY, kPhotoFilter);
    const INT_PTR result = dialog.DoModal();
    // On any other result both `paths` and `folder` keep what the caller passed in.
    if (result == IDOK) {
        paths = dialog.GetSelectedPaths();
        const std::string chosenFolder = dialog.GetFolderPath();
        if (!chosenFolder.empty())
            folder = chosenFolder;
    }
    return result;
}

std::string ChooseImageSource(std::string& out, bool withClipboard, bool withClipArt, CWnd* anchor,
                              CWnd* owner) {
    // Cleared first, so a dismissed menu, which ends in the default case, returns an empty string
    // and not the caller's old path.
    out.clear();
    CPopupMenuBuilder menu;
    menu.AddItem(kImageSourceFileCommand, Text("ImageSource.File") + kDialogSuffix);
    if (withClipboard)
        menu.AddItem(kImageSourceClipboardCommand, Text("ImageSource.Paste"),
                     CImageBuffer::CanPasteFromClipboard());
    if (withClipArt)
        menu.AddItem(kImageSourceClipArtCommand, Text("ClipArt.Caption") + kDialogSuffix);
    switch (menu.TrackBeside(anchor, owner, true)) {
        case kImageSourceFileCommand:
            out = ChooseFile();
            break;
        case kImageSourceClipboardCommand:
            out = kClipboardMarker;
            break;
        case kImageSourceClipArtCommand:
            out = ChooseClipArt();
            break;
        default:
            break;
    }
    return out;
}
