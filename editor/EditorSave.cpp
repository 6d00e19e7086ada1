// CEditorPage: saving. The unsaved-changes question, the overhang question, saving in place, under a new
// name, into the output folder and the selection alone, and the save-options command. The view renders and
// writes; the page settles the path, the questions and the options, and names the file and the cause when a
// write fails.
#include "editor/EditorPage.h"
#include "editor/EditorText.h"

#include "common/AppSettings.h"
#include "common/Files.h"
#include "common/Numbers.h"
#include "common/Paths.h"
#include "common/Text.h"
#include "common/TranslationTable.h"
#include "controls/SaveAsPrompt.h"
#include "editor/SaveOptionsDlg.h"
#include "editor/YesNoChoiceDlg.h"
#include "imaging/ImageError.h"
#include "imaging/ImageFormat.h"
#include "imaging/ImageMetadata.h"
#include "platform/system/FileSystem.h"
#include "platform/window/MessageBox.h"

namespace {

// The name an untitled picture is proposed under, in the side panel's folder.
constexpr char kDefaultFileName[] = "picture.jpg";
// Between the title and the extension of a saved selection's proposed name.
constexpr char kSelectionSuffix[] = "-selection";
// Between the save question and the document's path.
constexpr char kQuestionSeparator[] = "\n\n";

CAppSettings& Settings() {
    return *CAppSettings::GetInstance(true);
}

// The source file's creation and write times, carried to a written file when the setting asks for it.
struct FileTimesCopy {
    // Stays false when the setting is off, the path is empty or the times cannot be read. WriteTo
    // then does nothing, so callers may use both calls without testing first.
    bool read = false;
    FILETIME created{}, accessed{}, written{};

    // Has to run before the write: when a picture is saved in place the source is also the target,
    // and its old write time is gone afterwards.
    void ReadFrom(const std::string& path) {
        read = Settings().SaveOptionC && !path.empty() && GetFileTimes(path, &created, &accessed, &written);
    }
    // Comes after the finished write, since writing gives the file a new write time. The access
    // time is read but not carried over: null goes in its place.
    void WriteTo(const std::string& path) const {
        if (read)
            SetFileTimes(path, &created, nullptr, &written);
    }
};

// Yes makes a read-only file writable and No goes on as it is (the write then fails); false on Cancel.
bool AskReadOnly(const std::string& path) {
    if (!IsReadOnlyFile(path))
        return true;
    const int answer = AfxMessageBox(Text("Editor.Save.ReadOnly") + kQuestionSeparator + path,
                                     MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDCANCEL)
        return false;
    if (answer == IDYES)
        SetFileWritable(path, true);
    return true;
}

void ShowSaveFailed(const std::string& path) {
    AfxMessageBox(FormatString(Text("Editor.Save.Failed"), path, LastImageError()), MB_OK | MB_ICONERROR);
}

}  // namespace

// True means the caller may go on: nothing was modified, the answer was No, or the save succeeded.
// Cancel, a cancelled save prompt and a failed write give false, so the changes are not lost by
// going on.
bool CEditorPage::AskSaveChanges(bool continueAfter) {
    if (!view.IsModified())
        return true;
    const int answer = AfxMessageBox(Text("Editor.Save.AskChanges") + kQuestionSeparator + view.documentPath,
                                     MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDYES)
        return view.canSaveInPlace ? SaveInPlace(continueAfter) : SaveAs(continueAfter);
    return answer == IDNO;
}

// Without an overhang, extend is false and the colour is the remembered one. False means the
// dialog was cancelled and the save must stop. Callers ask this first, because the picture shown
// for the JPEG quality is rendered with these two values.
bool CEditorPage::AskOverhang(bool& extend, COLORREF& colour) {
    colour = Settings().SaveChoiceColor;
    extend = false;
    int overhang[4], allowance[4];
    view.GetObjectOverhang(overhang);
    view.GetOverhangAllowance(allowance);
    bool beyond = false;
    // One side is enough, and the limit itself still passes: with an allowance of 10, an overhang
    // of 10 asks nothing and 11 opens the dialog.
    for (int side = 0; side < 4; ++side)
        beyond = beyond || overhang[side] > allowance[side];
    if (!beyond)
        return true;
    CYesNoChoiceDlg dialog(colour, nullptr);
    if (dialog.DoModal() != IDOK)
        return false;
    extend = dialog.answer;
    colour = dialog.colour;
    // Kept for the next save even when the answer was not to extend.
    Settings().SaveChoiceColor = colour;
    return true;
}

// The quality question for a JPEG document, over the picture as it will be written; false when cancelled.
bool CEditorPage::AskDocumentJpegQuality(bool extend, COLORREF colour) {
    if (!view.IsJpegDocument())
        return true;
    CImageBuffer rendered;
    view.RenderToImage(rendered, extend ? 1 : 0, static_cast<int>(colour));
    if (!AskJpegQuality(rendered.GetBitmap(), Settings().SaveOptionB ? view.GetMetadata() : nullptr))
        return false;
    // AskJpegQuality leaves the chosen value in the settings, not in its result, so it is copied
    // to the view from there.
    view.jpegQuality = Settings().JpegQuality;
    return true;
}

bool CEditorPage::SaveInPlace(bool continueAfter) {
    bool extend = false;
    COLORREF colour = 0;
    if (!AskOverhang(extend, colour))
        return false;
    const std::string path = view.documentPath;
    FileTimesCopy times;
    times.ReadFrom(path);
    // The order counts: a Cancel at the read-only question skips the quality question. A Yes at
    // the first has already made the file writable, even if the second is then cancelled.
    if (!AskReadOnly(path) || !AskDocumentJpegQuality(extend, colour))
        return false;
    bool saved;
    {
        // The block ends the wait cursor before a message box can open.
        CWaitCursor wait;
        saved = view.Save(extend, ColorRefToArgb(colour, 255), Settings().SaveOptionA, Settings().SaveOptionB,
                          pendingSaveResolution);
    }
    if (!saved) {
        ShowSaveFailed(path);
        return false;
    }
    times.WriteTo(path);
    if (continueAfter)
        sidePanel.UpdateThumbnail(path);
    return true;
}

bool CEditorPage::SaveAs(bool continueAfter) {
    bool extend = false;
    COLORREF colour = 0;
    if (!AskOverhang(extend, colour))
        return false;
    std::string path = view.documentPath;
    FileTimesCopy times;
    // Read before the path becomes a default name or the user's choice. An untitled picture has an
    // empty path here, so no times are carried.
    times.ReadFrom(path);
    if (path.empty()) {
        std::string folder;
        sidePanel.GetCurrentFolder(folder);
        path = JoinPath(folder, kDefaultFileName);
    }
    // Taken once, so that the prompt and the write agree on the metadata.
    const bool keepMetadata = Settings().SaveOptionB;
    CImageBuffer rendered;
    view.RenderToImage(rendered, extend ? 1 : 0, static_cast<int>(colour));
    bool cancelled = false;
    if (!PromptSaveImagePathEx(path, cancelled, rendered.GetBitmap(),
                               keepMetadata ? view.GetMetadata() : nullptr))
        return false;
    // Goes by the extension just chosen, not by the document's format: a PNG picture saved as .jpg
    // takes the prompt's quality, and a JPEG saved as .png leaves the view's value alone.
    if (IsJpegExt(GetFileExt(path)))
        view.jpegQuality = Settings().JpegQuality;
    bool saved;
    {
        CWaitCursor wait;
        saved = view.SaveAs(path, extend, ColorRefToArgb(colour, 255), Settings().SaveOptionA, keepMetadata,
                            pendingSaveResolution);
    }
    if (!saved) {
        ShowSaveFailed(path);
        return false;
    }
    times.WriteTo(path);
    if (continueAfter)
        sidePanel.UpdateThumbnail(view.documentPath);
    return true;
}

// Writes a copy under the picture's own name while the document stays at its source. An untitled
// picture has no name to reuse and gives false at once.
bool CEditorPage::SaveToOutputFolder(bool continueAfter) {
    const std::string source = view.documentPath;
    const std::string folder = Settings().OutputFolder;
    if (source.empty())
        return false;
    if (folder.empty() || !FolderExists(folder)) {
        AfxMessageBox(FormatString(Text("Editor.Save.NoOutputFolder"), folder), MB_OK | MB_ICONWARNING);
        return false;
    }
    const std::string target = JoinPath(folder, GetFileNamePart(source));
    // Another picture of the same name is not replaced without asking; the source itself is the user's.
    if (platform::PathExists(target) && !platform::IsSameEntry(target, source) &&
        AfxMessageBox(FormatString(Text("Editor.Save.Replace"), target), MB_YESNO | MB_ICONWARNING) != IDYES)
        return false;
    bool extend = false;
    COLORREF colour = 0;
    if (!AskOverhang(extend, colour))
        return false;
    FileTimesCopy times;
    times.ReadFrom(source);
    if (!AskReadOnly(target) || !AskDocumentJpegQuality(extend, colour))
        return false;
    bool saved;
    {
        CWaitCursor wait;
        saved = view.SaveAs(target, extend, ColorRefToArgb(colour, 255), false, Settings().SaveOptionB,
                            pendingSaveResolution);
        // view.SaveAs may have moved the document to the target. The source path is put back after
        // a failure too, so later saves go to the source.
        view.documentPath = source;
    }
    if (!saved) {
        ShowSaveFailed(target);
        return false;
    }
    times.WriteTo(target);
    if (continueAfter)
        sidePanel.UpdateThumbnail(target);
    return true;
}

void CEditorPage::OnSave() {
    if (view.canSaveInPlace)
        SaveInPlace(true);
    else
        SaveAs(true);
    Refresh();
    view.SetFocus();
}

void CEditorPage::OnSaveAs() {
    SaveAs(true);
    Refresh();
    view.SetFocus();
}

void CEditorPage::OnSaveToOutputFolder() {
    SaveToOutputFolder(true);
    Refresh();
    view.SetFocus();
}

void CEditorPage::OnSaveWithOptions() {
    const bool inPlaceAllowed = view.IsModified() && view.canSaveInPlace;
    CSaveOptionsDlg dialog(view.documentPath, inPlaceAllowed, view.canSaveInPlace, view.GetResolution(),
                           nullptr);
    if (dialog.DoModal() != IDOK)
        return;
    // Set before the save starts, as the save methods read it, and put back to -1 at the end so
    // that a later plain save does not use it.
    pendingSaveResolution = dialog.chosenResolution;
    // The save handlers return nothing, so a changed stamp is how a finished save is told from a
    // cancelled or failed one.
    const int stamp = view.savedStamp;
    if (Settings().SaveOptionD)
        SetAskJpegQuality(false);
    switch (dialog.exitMode) {
        case 0:
            OnSave();
            break;
        case 1:
            OnSaveAs();
            break;
        case 2:
            OnSaveToOutputFolder();
            break;
        default:
            break;
    }
    SetAskJpegQuality(true);
    // With 300 chosen and the stamp gone from 7 to 8, the view takes over 300; after a cancelled
    // save the stamp is still 7 and the view keeps its resolution.
    if (pendingSaveResolution > 0 && view.savedStamp != stamp) {
        view.SetResolution(pendingSaveResolution);
        if (IsImageInfoShown())
            imageInfoWindow.ShowFileInfo(view.documentPath);
    }
    pendingSaveResolution = -1;
}

void CEditorPage::OnSaveSelectionAs() {
    std::string path;
    if (view.documentPath.empty()) {
        std::string folder;
        sidePanel.GetCurrentFolder(folder);
        path = JoinPath(folder, kDefaultFileName);
    } else {
        // For /a/x.png the proposal is x-selection.png in /a, so the document's own file is not
        // offered as the target.
        path = JoinPath(
            GetFolderPart(view.documentPath),
            GetFileTitlePart(view.documentPath) + kSelectionSuffix + GetFileExtWithDot(view.documentPath));
    }
    CImageBuffer selection;
    if (!view.RenderSelection(selection) || !selection.IsValid()) {
        AfxMessageBox(Text("Editor.Save.NoSelection"), MB_OK | MB_ICONINFORMATION);
        return;
    }
    const bool keepMetadata = Settings().SaveOptionB;
    const CImageSaveExtras* metadata = keepMetadata ? view.GetMetadata() : nullptr;
    bool cancelled = false;
    if (!PromptSaveImagePathEx(path, cancelled, selection.GetBitmap(), metadata))
        return;
    bool saved;
    {
        CWaitCursor wait;
        // The quality comes from the settings, where the prompt leaves it; the view's own value is
        // not touched. The codec goes along just when metadata is kept.
        saved = CImageBuffer::SaveBitmapToFile(selection, path, 1, Settings().JpegQuality, metadata,
                                               keepMetadata ? view.GetCodec() : nullptr);
    }
    if (!saved)
        ShowSaveFailed(path);
}
