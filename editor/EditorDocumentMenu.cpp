// CEditorPage: the document menu of the status row's picture button, the zoom menu of the zoom label, a new
// blank picture, and pictures added to the picture as objects (a file, the clipboard, clip art).
#include "editor/EditorPage.h"
#include "editor/EditorText.h"

#include <algorithm>

#include "common/Paths.h"
#include "common/TranslationTable.h"
#include "controls/ClipArtDlg.h"
#include "controls/ImageSource.h"
#include "controls/PopupMenuBuilder.h"
#include "editor/NewImageDlg.h"
#include "platform/window/Clipboard.h"
#include "platform/window/Input.h"
#include "platform/window/MessageBox.h"

namespace {

using P = CEditorPage;

// Presence test for the print row. It is asked each time the menu opens, so the row follows the
// sink as it comes and goes.
bool HasPrintPage() {
    return GetPrintPageSink() != nullptr;
}

}  // namespace

// The document menu in display order. A row without a command is left out of the menu until its command
// is built, and a row with a `present` test only shows while the test holds.
const std::vector<CEditorPage::DocumentMenuRow>& CEditorPage::DocumentMenuRows() {
    using R = DocumentMenuRow;
    // Built once, on the first call, and shared by all pages, which is why each command receives
    // its page as an argument. Item ids must be unique and not 0, because the choice is looked up
    // by id; their order does not matter, as the table's order sets the display.
    static const std::vector<DocumentMenuRow> rows = {
        {R::Item, 1, "Editor.NewImage.Title", "...", R::Always, [](P& p) { p.OnNewImage(); }},
        {R::Item, 2, "Editor.Menu.Copy", "\tCtrl+C", R::WithImage, [](P& p) { p.OnCopy(); }},
        {R::Item, 3, "Editor.Menu.PasteAsNew", "\tCtrl+V", R::WithClipboardImage,
         [](P& p) { p.PasteAsNewImage(); }},
        {R::Item, 4, "Editor.Menu.Print", "", R::WithImage, [](P& p) { p.OnPrintDocument(); }, &HasPrintPage},
        {R::Item, 5, "Editor.Menu.SaveWithOptions", "\tCtrl+S", R::Savable,
         [](P& p) { p.OnSaveWithOptions(); }},
        {R::Separator},
        {R::Item, 6, "Editor.Menu.FullScreen", "\tAlt+Enter", R::WithImage, [](P& p) { p.OnFullScreen(); }},
        {R::Submenu, 0, "Editor.Menu.Wallpaper", "", R::WithImage},
        {R::Item, 8, "Editor.Menu.WallpaperFit", "", R::Always, [](P& p) { p.OnWallpaper(0, true); }},
        {R::Item, 9, "Editor.Menu.WallpaperCentre", "", R::Always, [](P& p) { p.OnWallpaper(0, false); }},
        {R::Item, 10, "Editor.Menu.WallpaperStretch", "", R::Always, [](P& p) { p.OnWallpaper(1, false); }},
        {R::Item, 11, "Editor.Menu.WallpaperTile", "", R::Always, [](P& p) { p.OnWallpaper(2, false); }},
        {R::EndSubmenu},
        {R::Item, 7, "Editor.Menu.ImageInfo", "\tCtrl+E", R::Always, [](P& p) { p.OnImageInfo(); }},
    };
    return rows;
}

// Decides whether a row is greyed, not whether it is shown. Each test asks the view or the
// clipboard afresh, so the answer holds for the menu being built.
bool CEditorPage::IsDocumentMenuRowEnabled(const DocumentMenuRow& row) const {
    switch (row.when) {
        case DocumentMenuRow::Always:
            return true;
        case DocumentMenuRow::WithImage:
            return view.HasImage();
        case DocumentMenuRow::WithClipboardImage:
            return CImageBuffer::CanPasteFromClipboard();
        case DocumentMenuRow::Savable:
            return view.CanSave();
    }
    return false;
}

// Goes through the same rows twice: once to build the menu, once to find the command for the id
// that came back.
void CEditorPage::OnDocumentMenu() {
    CPopupMenuBuilder menu;
    for (const DocumentMenuRow& row : DocumentMenuRows()) {
        switch (row.kind) {
            case DocumentMenuRow::Item:
                // A row without a presence test is shown if it has a command. The print row is
                // left out when there is no sink, but only greyed when there is a sink and no
                // image.
                if (row.command && (!row.present || row.present()))
                    menu.AddItem(row.id, Text(row.key) + row.suffix, IsDocumentMenuRowEnabled(row));
                break;
            case DocumentMenuRow::Separator:
                menu.AddSeparator();
                break;
            case DocumentMenuRow::Submenu:
                // The wallpaper items are marked Always; the need for an image is tested once, on
                // the submenu row that holds them.
                menu.BeginSubmenu(Text(row.key), IsDocumentMenuRowEnabled(row));
                break;
            case DocumentMenuRow::EndSubmenu:
                menu.EndSubmenu();
                break;
        }
    }
    const int chosen = menu.TrackBeside(&documentMenuButton, this, true);
    const auto& rows = DocumentMenuRows();
    // An id of 0 stands for a menu closed without a choice and must match no row.
    const auto row = std::find_if(rows.begin(), rows.end(), [chosen](const DocumentMenuRow& r) {
        return r.kind == DocumentMenuRow::Item && r.id == chosen && chosen != 0;
    });
    if (row != rows.end() && row->command)
        row->command(*this);
    view.SetFocus();
}

// The size and colour go through the save check, so cancelling this dialog leaves the current
// picture untouched.
void CEditorPage::OnNewImage() {
    CNewImageDlg dialog(this);
    if (dialog.DoModal() == IDOK)
        NewImageAfterSaveCheck(dialog.width, dialog.height, dialog.color);
}

// Sends a rendered copy of the picture to the print page, labelled with the file name without its
// folder. If rendering fails or gives an invalid image, nothing is sent.
void CEditorPage::OnPrintDocument() {
    IPrintSink* sink = GetPrintPageSink();
    if (!sink || !view.HasImage())
        return;
    CImageBuffer rendered;
    if (view.RenderToImage(rendered, 0, -1) && rendered.IsValid())
        sink->AddImage(rendered, GetFileNamePart(view.documentPath));
}

// No and Cancel both stop here; only Yes goes on. The menu rows supply the arguments, for instance
// style 0 with shrinking for the fit item and without it for the centred one.
void CEditorPage::OnWallpaper(int style, bool shrinkToScreen) {
    if (AfxMessageBox(Text("Editor.AskWallpaper"), MB_YESNOCANCEL | MB_ICONQUESTION) != IDYES)
        return;
    // Both results are kept outside the block so that the wait cursor is gone before a message
    // appears. The warning is shown only when the picture was rendered but could not be set.
    bool rendered = false;
    bool set = false;
    {
        CWaitCursor wait;
        CImageBuffer picture;
        rendered = view.RenderToImage(picture, 0, -1) && picture.IsValid();
        set = rendered && picture.SetAsWallpaper(style, shrinkToScreen);
    }
    if (rendered && !set)
        AfxMessageBox(Text("Editor.WallpaperFailed"), MB_OK | MB_ICONWARNING);
}

// ---- Zoom menu ------------------------------------------------------------------------------------------

void CEditorPage::OnZoomMenu() {
    std::vector<std::string> names;
    std::vector<float> levels;
    if (!view.GetZoomLevels(names, levels))
        return;
    // Names and levels are paired by index, so the shorter list sets the count and neither is read
    // past its end.
    const int count = static_cast<int>(std::min(names.size(), levels.size()));
    CPopupMenuBuilder menu;
    // The view reports its factor as one of its levels exactly, so only an exact match is the current one.
    for (int i = 0; i < count; ++i)
        menu.AddItem(i + 1, names[i], true, levels[i] == view.zoomFactor);
    const int chosen = menu.TrackBeside(&zoomText, this, true);
    // Item ids start at 1 to keep 0 free for no choice, so id 3 stands for levels[2]. A closed
    // menu leaves the zoom alone and does not end the command.
    if (chosen < 1 || chosen > count)
        return;
    {
        CWaitCursor wait;
        view.SetZoomLevel(levels[chosen - 1]);
    }
    EndCommand();
}

// ---- Pictures as objects --------------------------------------------------------------------------------

void CEditorPage::AddPictureFile(const std::string& path) {
    // Declared outside the block so that the message comes after the wait cursor has ended. The
    // message depends on loading alone; the selection is cleared only once the object has been
    // added.
    bool loaded = false;
    {
        CWaitCursor wait;
        CImageBuffer picture;
        loaded = picture.LoadFromFile(path, nullptr, 1);
        if (loaded && view.AddPictureObject(picture, 0))
            view.ClearSelection(false);
    }
    if (!loaded)
        AfxMessageBox(Text("Editor.CannotOpen") + Text("Editor.Separator") + "\n" + GetFileNamePart(path),
                      MB_OK | MB_ICONWARNING);
}

void CEditorPage::OnAddPicture() {
    // Happens before the source is chosen, so outside mode 5 the selection is cleared even if the
    // user then picks nothing.
    if (view.mode != 5)
        view.ClearSelection(true);
    std::string source;
    ChooseImageSource(source, true, false, &object2Button, this);
    // The chosen source is one string with three meanings: the clipboard marker, a file path, or
    // empty when nothing was picked.
    if (source == kClipboardMarker) {
        // The clipboard is held open while the picture is pasted and added, and is closed only if
        // it was opened here. Any return added inside this block must close it too, or other
        // programs stay locked out of the clipboard.
        if (OpenClipboard(this)) {
            CImageBuffer pasted;
            if (pasted.PasteFromClipboard(this))
                view.AddPictureObject(pasted, 0);
            CloseClipboard();
        }
    } else if (!source.empty()) {
        AddPictureFile(source);
    }
    EndCommand();
}

void CEditorPage::OnAddClipArt() {
    CClipArtDlg dialog(nullptr);
    dialog.SetBackgroundColor(CClipArtDlg::kCallerBackground);
    // Exactly one path is accepted; with none or several, nothing is added and the command just
    // ends.
    if (dialog.DoModal() == IDOK && dialog.selectedPaths.size() == 1)
        AddPictureFile(dialog.selectedPaths.front());
    EndCommand();
}
