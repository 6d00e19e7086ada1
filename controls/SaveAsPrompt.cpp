// The save-as prompt: the dialog, the extension rules and the follow-up questions.
#include "controls/SaveAsPrompt.h"

#include "common/AppSettings.h"
#include "common/Files.h"
#include "common/Paths.h"
#include "common/Text.h"
#include "controls/JpegQualityDlg.h"
#include "imaging/ImageFormat.h"
#include "platform/system/FileSystem.h"
#include "platform/window/MessageBox.h"
#include "services/ControlTextTable.h"

namespace {

// Repeats the save dialog until a path is settled, then asks about a read-only file and about JPEG
// quality where they apply. The Prompt functions go through RunPrompt, which sets up a
// CSaveAsPrompt with their filter and forced extension and turns Run's result into a bool.
// FinalPath decides the extension in each round, and Run works from the extension it reports. The
// flag below is shared by the whole program: while it is false, the quality question is skipped
// and counts as answered.
bool askJpegQuality = true;

// Hands over the English text before each lookup, so callers need no separate step that registers
// the keys.
std::string Text(const char* key, const char* english) {
    CControlTextTable* texts = CControlTextTable::GetInstance(true);
    texts->SetDefaultText(key, english);
    return texts->GetText(key);
}

// Filters are caption|patterns pairs closed by "||", the form CFileDialog splits into its type
// list.
std::string GifFilter() {
    return Text("SaveAs.GifType", "GIF picture") + " (*.gif)|*.gif||";
}

std::string LayoutFilter() {
    return Text("SaveAs.LayoutType", "Page layout project") + " (*." + kLayoutProjectExtension + ")|*." +
           kLayoutProjectExtension + "||";
}

std::string CombineFilter() {
    return Text("SaveAs.JpegType", "JPEG picture") + " (*.jpg)|*.jpg;*.jpeg||";
}

// `cancelled` may be null. Run has just two results, so when the flag is given it is the opposite
// of the return value.
bool RunPrompt(std::string& path, const std::string& filter, const std::string& forced, bool* cancelled,
               Gdiplus::Bitmap* image = nullptr, const CImageSaveExtras* extras = nullptr) {
    CSaveAsPrompt prompt(filter, forced);
    prompt.image = image;
    prompt.saveExtras = extras;
    const int result = prompt.Run(path);
    if (cancelled)
        *cancelled = result == kSavePromptCancelled;
    return result == kSavePromptChosen;
}

}  // namespace

// The null default extension keeps the dialog from appending one itself; that decision belongs to
// FinalPath.
CImageSaveFileDialog::CImageSaveFileDialog(const std::string& fileName, DWORD flags,
                                           const std::string& filter)
    : CFileDialog(FALSE, nullptr, fileName.c_str(), flags, filter.c_str(), nullptr, 0, TRUE) {}

CSaveAsPrompt::CSaveAsPrompt(std::string filter, std::string forcedExtension)
    : filter(std::move(filter)), forcedExtension(std::move(forcedExtension)) {}

// The order of these pairs is a contract: TypeOwnsExtension and CanonicalExtensionOf take the
// 1-based position in this list as the type, so a pair moved here must move there too.
std::string CSaveAsPrompt::DefaultFilter() {
    return Text("SaveAs.JpegType", "JPEG picture") + " (*.jpg)|*.jpg;*.jpeg;*.jpe;*.jfif|" +
           Text("SaveAs.BmpType", "BMP picture") + " (*.bmp)|*.bmp;*.dib|" +
           Text("SaveAs.GifType", "GIF picture") + " (*.gif)|*.gif|" + Text("SaveAs.PngType", "PNG picture") +
           " (*.png)|*.png|" + Text("SaveAs.TiffType", "TIFF picture") + " (*.tif)|*.tif;*.tiff||";
}

bool CSaveAsPrompt::TypeOwnsExtension(int filterIndex, const std::string& extension) {
    switch (filterIndex) {
        case 1:
            return IsJpegExt(extension);
        case 2:
            return IsSaveType2Ext(extension);
        case 3:
            return IsGifExt(extension);
        case 4:
            return IsSaveType4Ext(extension);
        case 5:
            return IsSaveType5Ext(extension);
        default:
            return false;
    }
}

// The lowest matching position wins. The 0 for an unowned extension makes Run leave the dialog's
// type selection alone.
int CSaveAsPrompt::FilterIndexOfExtension(const std::string& extension) {
    for (int index = 1; index <= 5; ++index) {
        if (TypeOwnsExtension(index, extension))
            return index;
    }
    return 0;
}

std::string CSaveAsPrompt::CanonicalExtensionOf(int filterIndex) {
    if (filterIndex < 1 || filterIndex > 5)
        return {};
    // The cast relies on ImageFileFormat numbering its values in the order of the default filter,
    // starting at 1.
    return CanonicalExtension(static_cast<ImageFileFormat>(filterIndex));
}

// An extension is appended, never swapped: with "gif" forced, "clip.png" becomes "clip.png.gif".
// Without a forced extension, a name that already has an image extension is kept whatever type is
// selected, while "v1.2" has the extension "2" and so still gets one from the type.
std::string CSaveAsPrompt::FinalPath(const std::string& dialogPath, const std::string& dialogExtension,
                                     int filterIndex, const std::string& proposedExtension,
                                     const std::string& forcedExtension, std::string& extension) {
    std::string path = dialogPath;
    extension = dialogExtension;
    if (!forcedExtension.empty()) {
        // Compared without case, so with "olp" forced "plan.OLP" is kept as typed, and `extension`
        // keeps its capitals.
        if (MakeLower(dialogExtension) == MakeLower(forcedExtension))
            return path;
        extension = forcedExtension;
    } else {
        if (IsImageExt(dialogExtension))
            return path;
        // Keeps the spelling the prompt started with if it fits the selected type: with "jpeg"
        // proposed and the JPEG type selected, "holiday" becomes "holiday.jpeg". After a switch to
        // another type, that type's canonical extension is used.
        extension = TypeOwnsExtension(filterIndex, proposedExtension) ? proposedExtension
                                                                      : CanonicalExtensionOf(filterIndex);
        // An index outside 1 to 5 has no extension to offer; the path goes back as the dialog gave
        // it.
        if (extension.empty())
            return path;
    }
    // "holiday." would otherwise become "holiday..jpg".
    if (!path.empty() && path.back() == '.')
        path.pop_back();
    return path + "." + extension;
}

int CSaveAsPrompt::Run(std::string& path) {
    const std::string filterText = filter.empty() ? DefaultFilter() : filter;
    // Taken before the loop, because `path` is overwritten in each round while FinalPath still
    // needs the original extension.
    const std::string proposedExtension = GetFileExt(path);
    std::string initialName = JoinPath(GetFolderPart(path), GetFileTitlePart(path));
    // Only the default filter's positions match the five types, so a custom filter keeps 0 and the
    // dialog's own selection.
    int filterIndex = filter.empty() ? FilterIndexOfExtension(proposedExtension) : 0;

    std::string extension;
    for (;;) {
        CImageSaveFileDialog dialog(initialName, kDialogFlags, filterText);
        if (filterIndex > 0)
            dialog.m_ofn.nFilterIndex = static_cast<DWORD>(filterIndex);
        if (dialog.DoModal() != IDOK)
            return kSavePromptCancelled;
        const std::string dialogPath = dialog.GetPathName();
        path = FinalPath(dialogPath, dialog.GetFileExt(), static_cast<int>(dialog.m_ofn.nFilterIndex),
                         proposedExtension, forcedExtension, extension);
        // The dialog asked about the name it was given; a name the rules made is asked about here.
        if (path == dialogPath || !platform::PathExists(path))
            break;
        // For example, "holiday" turned into "holiday.jpg": the dialog looked only for "holiday".
        const std::string question =
            FormatString(Text("SaveAs.Replace", "%s already exists.\nDo you want to replace it?"), path);
        if (AfxMessageBox(question, MB_YESNO | MB_ICONWARNING) == IDYES)
            break;
        // No: choose another name, starting from the one that was refused.
        initialName = path;
        // Each round builds a new dialog, so the type just picked is carried over by hand.
        filterIndex = static_cast<int>(dialog.m_ofn.nFilterIndex);
    }

    // Asked once the loop has settled the name, so a name dropped at the replace question does not
    // bring up this one as well.
    if (IsReadOnlyFile(path)) {
        const int answer =
            AfxMessageBox(Text("SaveAs.ReadOnly", "The file is read-only. Make it writable and replace it?") +
                              "\n\n" + path,
                          MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer == IDCANCEL)
            return kSavePromptCancelled;
        if (answer == IDYES)
            SetFileWritable(path, true);
    }
    // Goes by the final extension, not the selected type: "a.jpg" typed under the PNG type still
    // brings up the quality question.
    if (IsJpegExt(extension) && !AskJpegQuality(image, saveExtras))
        return kSavePromptCancelled;
    return kSavePromptChosen;
}

bool PromptSaveImagePath(std::string& path, Gdiplus::Bitmap* image, const CImageSaveExtras* saveExtras) {
    return RunPrompt(path, std::string(), std::string(), nullptr, image, saveExtras);
}

bool PromptSaveImagePathEx(std::string& path, bool& cancelled, Gdiplus::Bitmap* image,
                           const CImageSaveExtras* saveExtras) {
    return RunPrompt(path, std::string(), std::string(), &cancelled, image, saveExtras);
}

bool PromptSaveGifPath(std::string& path) {
    return RunPrompt(path, GifFilter(), CanonicalExtension(ImageFileFormat::Gif), nullptr);
}

bool PromptSaveLayoutPath(std::string& path) {
    return RunPrompt(path, LayoutFilter(), kLayoutProjectExtension, nullptr);
}

bool PromptSaveCombinePath(std::string& path) {
    return RunPrompt(path, CombineFilter(), kCombineExtension, nullptr);
}

void SetAskJpegQuality(bool ask) {
    askJpegQuality = ask;
}

bool GetAskJpegQuality() {
    return askJpegQuality;
}

// Only OK writes the setting; a cancel, or asking being off, leaves the stored quality as it was.
// The stored value is also where the next dialog starts.
bool AskJpegQuality(Gdiplus::Bitmap* image, const CImageSaveExtras* saveExtras) {
    if (!askJpegQuality)
        return true;
    CAppSettings* settings = CAppSettings::GetInstance(true);
    CJpegQualityDlg dlg(settings->JpegQuality, image, saveExtras, nullptr);
    if (dlg.DoModal() != IDOK)
        return false;
    settings->JpegQuality = dlg.GetQuality();
    return true;
}
