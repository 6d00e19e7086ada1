// The save-as prompt every save goes through: the save dialog with a filter, the rules that give the chosen
// name a proper extension, the questions about replacing an existing or read-only file, and the JPEG
// quality question, whose answer goes to the settings store.
#pragma once

#include "platform/draw/Gdiplus.h"
#include "platform/window/CommonDialogs.h"

#include <string>

class CImageSaveExtras;

// Run's results.
constexpr int kSavePromptChosen = 6;     // IDYES
constexpr int kSavePromptCancelled = 2;  // IDCANCEL

// The page-layout project files and the combine page's pictures, as their prompts force them.
inline constexpr char kLayoutProjectExtension[] = "olp";
inline constexpr char kCombineExtension[] = "jpg";

// The save dialog of the prompts: always a save dialog, without a default extension.
class CImageSaveFileDialog : public CFileDialog {
public:
    CImageSaveFileDialog(const std::string& fileName, DWORD flags, const std::string& filter);
};

class CSaveAsPrompt {
public:
    // The flags of the save dialog: OFN_EXPLORER | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT.
    static constexpr DWORD kDialogFlags = 0x80006;

    CSaveAsPrompt(std::string filter, std::string forcedExtension);

    // `path` proposes the folder, title and extension; on kSavePromptChosen it holds the target. A later
    // cancel (read-only or quality question) leaves the dialog's path in it.
    int Run(std::string& path);

    // The five output types' filter (JPEG, BMP, GIF, PNG, TIFF), texts translated.
    static std::string DefaultFilter();
    // The default filter's position (1..5) of an extension; 0 when no type owns it.
    static int FilterIndexOfExtension(const std::string& extension);
    // The extension a type appends (positions 1..5); empty for others.
    static std::string CanonicalExtensionOf(int filterIndex);
    // Whether the type at a default-filter position owns the extension.
    static bool TypeOwnsExtension(int filterIndex, const std::string& extension);

    // The target path from what the dialog gave: `dialogPath` with its extension `dialogExtension` under
    // `filterIndex`. `proposedExtension` is the extension of the path the prompt was started with.
    // `extension` receives the target's extension.
    static std::string FinalPath(const std::string& dialogPath, const std::string& dialogExtension,
                                 int filterIndex, const std::string& proposedExtension,
                                 const std::string& forcedExtension, std::string& extension);

    Gdiplus::Bitmap* image = nullptr;
    const CImageSaveExtras* saveExtras = nullptr;
    std::string filter;
    std::string forcedExtension;
};

bool PromptSaveImagePath(std::string& path, Gdiplus::Bitmap* image, const CImageSaveExtras* saveExtras);
bool PromptSaveImagePathEx(std::string& path, bool& cancelled, Gdiplus::Bitmap* image,
                           const CImageSaveExtras* saveExtras);
bool PromptSaveGifPath(std::string& path);
bool PromptSaveLayoutPath(std::string& path);
bool PromptSaveCombinePath(std::string& path);

void SetAskJpegQuality(bool ask);
bool GetAskJpegQuality();
// Asks for the JPEG quality (when asking is on) and stores it in the settings; false when cancelled.
bool AskJpegQuality(Gdiplus::Bitmap* image, const CImageSaveExtras* saveExtras);
