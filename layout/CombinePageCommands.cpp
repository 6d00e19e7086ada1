// CCombinePage: the commands of the buttons, menus and keys.
#include <algorithm>

#include "common/AppSettings.h"
#include "common/Paths.h"
#include "common/Text.h"
#include "common/TranslationTable.h"
#include "common/WindowText.h"
#include "controls/DocumentSinks.h"
#include "controls/FavoriteFrames.h"
#include "controls/FrameCatalog.h"
#include "controls/FramePickerDlg.h"
#include "controls/PhotoOpenDlg.h"
#include "controls/PopupMenuBuilder.h"
#include "controls/SaveAsPrompt.h"
#include "editor/BackgroundMenu.h"
#include "imaging/ImageBuffer.h"
#include "layout/CombinePage.h"
#include "platform/window/Input.h"
#include "platform/window/MessageBox.h"

// Carries out what the buttons, menus and keys ask for. RunCommand is the hub: a control or menu
// hands it an id, it calls the matching step, then refreshes the controls and gives the canvas the
// focus. Steps that change the set or order of photos act on the strip and the canvas with the
// same index list, taken from the strip before either changes. Frame commands end in the canvas's
// SetFrames, directly from the picker or by name from the favourites. Output commands first ask
// the canvas whether it can render.
const struct CombineShellFunctions& GetCombineShellFunctions();

namespace {

std::string Text(const char* key) {
    return CTranslationTable::GetInstance(true)->GetText(key);
}

// Accepts the extension with or without its leading dot, and in either case, so "A.JPG" passes
// whether GetFileExt gives "JPG" or ".JPG".
bool IsJpegPath(const std::string& path) {
    const std::string extension = MakeLower(GetFileExt(path));
    return extension == "jpg" || extension == "jpeg" || extension == ".jpg" || extension == ".jpeg";
}

}  // namespace

void CCombinePage::OnCommandClicked(UINT id) {
    RunCommand(id);
}

// A case that breaks leaves the refresh and focus to the end of this function; a case that returns
// has called a method that does both itself. An unknown id returns with nothing changed.
void CCombinePage::RunCommand(UINT id) {
    bool canvasFocus = true;
    switch (id) {
        case kAddPhotosCommand:
            AddPhotosWithDialog();
            break;
        case kPasteCommand: {
            // Stays in scope until AddGenerated is done, so the wait cursor covers both reading
            // the clipboard and adding the photo.
            CWaitCursor wait;
            AddGenerated(m_pool.AddFromClipboard());
            break;
        }
        case kAddBlankCommand:
            AddGenerated(m_pool.AddBlank(kBlankSide, kBlankSide, kBlankColour));
            break;
        case kCombineRemoveSelectedId:
            RemoveSelected();
            break;
        case kCombineRemoveAllId:
            RemoveAll();
            break;
        case kMoveUpCommand:
        case kMoveDownCommand:
            MoveSelection(id == kMoveUpCommand, false);
            return;
        case kCopyPictureCommand:
            // The index -1 stands for the whole combined picture; the photo menu passes an item
            // index to the same call to copy a single photo.
            if (m_canvas.CanRender())
                m_canvas.CopyToClipboard(-1);
            break;
        case kShowFullScreenCommand:
        case kCombineFullScreenId:
            ShowFullScreen();
            break;
        case kCombineSaveId:
            Save();
            break;
        case kCombineEditorId:
            SendToEditor();
            break;
        // Builds the list of every canvas index, so 3 photos give {0, 1, 2}. With no photos the
        // list is empty and ChooseFrame returns at once.
        case kCombineChooseFrameId: {
            std::vector<int> all(m_canvas.GetItemCount());
            for (int i = 0; i < static_cast<int>(all.size()); ++i)
                all[i] = i;
            ChooseFrame(all);
            return;
        }
        case kCombineFavouriteFrameId:
            ChooseFavouriteFrameForAll();
            break;
        case kCombineAddMenuId:
            ShowAddMenu();
            break;
        case kCombinePictureMenuId:
            ShowPictureMenu();
            break;
        case kCombineTextureId:
            ShowBackgroundMenu();
            // ShowBackgroundMenu has already put the focus on the canvas, so it isn't set again
            // below.
            canvasFocus = false;
            break;
        default:
            return;
    }
    UpdateControls();
    if (canvasFocus)
        m_canvas.SetFocus();
}

void CCombinePage::AddPhotosWithDialog() {
    CAppSettings* settings = CAppSettings::GetInstance(true);
    std::string folder;
    const std::vector<std::string> paths = RunPagePhotoOpenDlg(this, m_panel, settings->GetCombineFolder(), folder);
    if (!paths.empty())
        AddPhotos(paths);
    // The folder is remembered separately from the photos: it is stored even when no paths came
    // back, as long as the dialog reported one.
    if (!folder.empty())
        settings->CombineFolder = folder;
}

// The selection is read once, before the strip loses its items, because the canvas needs the same
// old indices. Reading it again between the two calls would remove the wrong photos or none. The
// caller refreshes the controls.
void CCombinePage::RemoveSelected() {
    const std::vector<int> selection = StripSelection();
    if (selection.empty())
        return;
    m_stripModel.RemoveItems(selection);
    m_canvas.RemoveItems(selection);
}

void CCombinePage::RemoveAll() {
    if (m_stripModel.GetCount() == 0)
        return;
    // No, Cancel and closing the box all keep the photos; only Yes goes on.
    if (AfxMessageBox(Text("Combine.AskRemoveAll"), MB_YESNOCANCEL | MB_ICONQUESTION) != IDYES)
        return;
    m_stripModel.RemoveAll();
    m_canvas.Clear();
}

// The strip moves first; the canvas follows only when the strip could move.
void CCombinePage::MoveSelection(bool up, bool fromKey) {
    // Holds the positions before the move. The canvas must be given these, since by the time it is
    // called the strip's items already stand at their new places.
    const std::vector<int> before = StripSelection();
    if (before.empty())
        return;
    const bool moved = up ? m_strip.MoveSelectionUp() : m_strip.MoveSelectionDown();
    if (moved) {
        if (up)
            m_canvas.MoveItemsUp(before);
        else
            m_canvas.MoveItemsDown(before);
    }
    UpdateControls();
    // After a key press the focus goes back to the strip, so that the next key press reaches it
    // too.
    if (fromKey)
        m_strip.SetFocus();
    else
        m_canvas.SetFocus();
}

// Works in three stages: propose a name and folder, let the user settle the path, then have the
// canvas write the file. Failing to render or declining the prompt ends it without a message; a
// failed write is reported.
void CCombinePage::Save() {
    if (!m_canvas.CanRender() || m_stripModel.GetCount() == 0)
        return;
    const std::string name = MakeCombineSaveName(m_canvas.GetItemKey(0), m_canvas.GetMode());
    std::string folder;
    // Takes the folder of the first photo that has one, skipping generated photos, whose keys are
    // not file paths. With a blank photo first and a file second, the file's folder is used.
    for (int i = 0; i < m_canvas.GetItemCount() && folder.empty(); ++i) {
        const std::string key = m_canvas.GetItemKey(i);
        if (!IsGeneratedKey(key))
            folder = GetFolderPart(key);
    }
    // Reached when no photo supplies a folder, for example when all are blank or pasted. If the
    // panel has none either, the bare name is proposed.
    if (folder.empty())
        m_panel.GetCurrentFolder(folder);
    // This rendering is for the prompt, which takes its bitmap; the file itself is written by
    // SaveToFile from the canvas.
    CImageBuffer picture;
    if (!m_canvas.RenderToImage(picture))
        return;
    std::string path = folder.empty() ? name : JoinPath(folder, name);
    if (!PromptSaveImagePath(path, picture.GetBitmap(), nullptr))
        return;
    // Tested after the prompt because the user may have changed the path there, and with it the
    // extension. The quality must be set before SaveToFile.
    if (IsJpegPath(path))
        m_canvas.SetQuality(CAppSettings::GetInstance(true)->JpegQuality);
    CWaitCursor wait;
    if (!m_canvas.SaveToFile(path))
        AfxMessageBox(FormatString(Text("Combine.SaveFailed"), GetFileNamePart(path).c_str()),
                      MB_OK | MB_ICONWARNING);
}

// The picture is a local passed by pointer, so it is valid only for the duration of OpenImage.
void CCombinePage::SendToEditor() {
    IDocumentSink* sink = GetEditorDocumentSink();
    if (!m_canvas.CanRender() || !sink)
        return;
    CImageBuffer picture;
    if (m_canvas.RenderToImage(picture))
        sink->OpenImage(&picture, "");
}

// The viewer function is tested first because calling an empty std::function throws.
void CCombinePage::ShowFullScreen() {
    if (!m_canvas.CanRender() || !GetCombineShellFunctions().showFullScreen)
        return;
    CImageBuffer picture;
    if (m_canvas.RenderToImage(picture))
        GetCombineShellFunctions().showFullScreen(picture);
}

// ---- Frames -------------------------------------------------------------------------------------------

void CCombinePage::ChooseFrame(std::vector<int> indices) {
    if (indices.empty())
        return;
    // Kept in a member rather than a local so that the page's event handling can reach the list
    // while the picker is open. From here on the parameter is moved from, so later lines must use
    // the member.
    m_frameIndices = std::move(indices);
    // Must come before the picker opens: Cancel brings back these saved frames, undoing whatever
    // was tried out on the canvas meanwhile.
    m_canvas.SaveFrames();
    CFramePickerDlg picker(m_canvas.GetFirstFrame(m_frameIndices), this);
    CPoint cursor;
    GetCursorPos(&cursor);
    picker.x = cursor.x;
    picker.y = cursor.y;
    // Makes the page the receiver of the picker's events during DoModal.
    picker.listener = this;
    if (picker.DoModal() == IDOK)
        m_canvas.SetFrames(m_frameIndices, picker.GetSelection());
    else
        m_canvas.RestoreFrames();
    m_frameIndices.clear();
    UpdateControls();
    m_canvas.SetFocus();
    m_canvas.Invalidate();
}

// An empty name means no choice and changes nothing. The no-frame marker passes a null frame,
// which takes the frames off. A name the catalog doesn't hold leaves the present frames alone,
// rather than removing them.
void CCombinePage::SetFrameByName(const std::vector<int>& indices, const std::string& name) {
    if (name.empty() || indices.empty())
        return;
    CFrameCatalogItem* frame = nullptr;
    if (name != kNoFrameMarker) {
        CFrameCatalog* catalog = CFrameCatalog::GetInstance(true);
        const int at = catalog ? catalog->FindByName(name) : -1;
        if (at < 0)
            return;
        frame = catalog->GetItem(at);
    }
    m_canvas.SetFrames(indices, frame);
}

namespace {

// Gives the name that the favourites menus take as the current one. For several photos it is the
// first frame found among them; an empty list counts as having no frame.
std::string CurrentFrameName(const CCombineCanvas& canvas, const std::vector<int>& indices) {
    if (indices.empty() || canvas.HasNoFrames(indices))
        return kNoFrameMarker;
    const CFrameCatalogItem* frame = canvas.GetFirstFrame(indices);
    return frame ? frame->path : std::string(kNoFrameMarker);
}

}  // namespace

void CCombinePage::ChooseFavouriteFrameForAll() {
    std::vector<int> all(m_canvas.GetItemCount());
    for (int i = 0; i < static_cast<int>(all.size()); ++i)
        all[i] = i;
    CFavoriteFrames* favourites = CFavoriteFrames::GetInstance(true);
    if (!favourites || all.empty())
        return;
    // The menu's answer goes straight to SetFrameByName, which ignores an empty name.
    SetFrameByName(all, favourites->ShowMenu(&m_favouriteFrameButton, CurrentFrameName(m_canvas, all)));
}

// ---- Menus --------------------------------------------------------------------------------------------

void CCombinePage::ShowAddMenu() {
    CPopupMenuBuilder menu;
    menu.AddItem(kAddPhotosCommand, Text("Combine.Menu.AddPhotos"));
    menu.AddItem(kPasteCommand, Text("Combine.Menu.Paste"), CImageBuffer::CanPasteFromClipboard());
    menu.AddItem(kAddBlankCommand, Text("Combine.Menu.AddBlank"));
    const int chosen = menu.TrackBeside(&m_addButton, this, true);
    // Menu ids here are the command ids themselves, so the choice can be passed on unchanged. Any
    // other result, such as a dismissed menu, runs nothing.
    if (chosen == kAddPhotosCommand || chosen == kPasteCommand || chosen == kAddBlankCommand)
        RunCommand(static_cast<UINT>(chosen));
}

void CCombinePage::ShowPictureMenu() {
    const bool ok = m_canvas.CanRender();
    CPopupMenuBuilder menu;
    // These ids are local to this menu and are translated below. Passed to RunCommand as they are,
    // 1 and 2 would add photos and paste.
    menu.AddItem(1, Text("Combine.Menu.CopyPicture"), ok);
    menu.AddItem(2, Text("Combine.Menu.FullScreen"), ok);
    const int chosen = menu.TrackBeside(&m_pictureMenuButton, this, true);
    if (chosen == 1)
        RunCommand(kCopyPictureCommand);
    else if (chosen == 2)
        RunCommand(kShowFullScreenCommand);
}

void CCombinePage::ShowBackgroundMenu() {
    CAppSettings* settings = CAppSettings::GetInstance(true);
    const CBackgroundMenu menu(m_canvas.GetBackgroundTexture());
    const int chosen = menu.TrackBeside(&m_textureButton, this);
    // Menu ids are texture indices shifted by kFirstId, so kFirstId + 2 selects index 2. A smaller
    // result leaves the texture as it was.
    if (chosen >= CBackgroundMenu::kFirstId)
        m_canvas.SetBackgroundTexture(chosen - CBackgroundMenu::kFirstId);
    m_canvas.SetFocus();
    // Read back from the canvas, so the setting matches what is shown even when nothing was
    // chosen.
    settings->CombineBackground = CBackgroundMenu::SettingFromIndex(m_canvas.GetBackgroundTexture());
}

void CCombinePage::OnZoomTextClicked() {
    ShowZoomPresets();
}

void CCombinePage::ShowZoomPresets() {
    const int current = m_canvas.GetZoom();
    CPopupMenuBuilder menu;
    // Each item's id is its zoom percentage, so choosing 150% returns 150. This relies on the
    // presets being above 0, because 0 or less is taken as no choice.
    for (int zoom : MakeZoomPresets(current))
        menu.AddItem(zoom, IntToString(zoom) + Text("Combine.PercentSuffix"), true, zoom == current);
    const int chosen = menu.TrackBeside(&m_zoomText, this, true);
    if (chosen > 0)
        SetZoomEverywhere(chosen);
}

void CCombinePage::ShowPhotoMenu() {
    const std::vector<int> selection = StripSelection();
    const int count = m_canvas.GetItemCount();
    const bool any = !selection.empty();
    CPopupMenuBuilder menu;
    menu.AddItem(kPhotoRemove, Text("Combine.Menu.Remove"), any);
    // Both move tests need the selection in ascending order. Of 5 photos with {0, 3} selected, up
    // is disabled because the first can't rise, while down is enabled since 3 + 1 < 5. Testing any
    // first keeps front() and back() off an empty list.
    menu.AddItem(kPhotoMoveUp, Text("Combine.Menu.MoveUp"), any && selection.front() >= 1);
    menu.AddItem(kPhotoMoveDown, Text("Combine.Menu.MoveDown"), any && selection.back() + 1 < count);
    menu.AddItem(kPhotoCopy, Text("Combine.Menu.CopyPhoto"), any);
    menu.AddSeparator();
    menu.AddItem(kPhotoChooseFrame, Text("Combine.Menu.ChooseFrame"), any);
    CFavoriteFrames* favourites = CFavoriteFrames::GetInstance(true);
    if (favourites) {
        menu.BeginSubmenu(Text("Combine.Menu.FavouriteFrames"), any);
        favourites->AppendMenuItems(menu, CurrentFrameName(m_canvas, selection));
        menu.EndSubmenu();
    }
    // These commands change the picture of one photo, so they are offered only for a single
    // selection.
    if (selection.size() == 1) {
        menu.AddSeparator();
        menu.AddItem(kPhotoRevert, Text("Combine.Menu.Revert"), m_canvas.HasWorkingImage(selection.front()));
        menu.AddItem(kPhotoTurnLeft, Text("Combine.Menu.TurnLeft"));
        menu.AddItem(kPhotoTurnRight, Text("Combine.Menu.TurnRight"));
        menu.AddItem(kPhotoTone1, Text("Combine.Menu.Tone1"));
        menu.AddItem(kPhotoTone2, Text("Combine.Menu.Tone2"));
        menu.AddItem(kPhotoTone3, Text("Combine.Menu.Tone3"));
        menu.AddItem(kPhotoAdjust3, Text("Combine.Menu.Adjust3"));
        menu.AddItem(kPhotoAdjust4, Text("Combine.Menu.Adjust4"));
        menu.AddItem(kPhotoAdjust2, Text("Combine.Menu.Adjust2"));
    }
    const int chosen = menu.TrackAtCursor(this, true);
    if (chosen <= 0)
        return;
    // Pairs menu ids with the canvas's command strings. A new item that edits one photo needs an
    // entry here as well as in the menu above; otherwise its id is treated as a favourite frame
    // choice.
    static const std::pair<int, const char*> kItemCommands[] = {
        {kPhotoRevert, CCombineCanvas::kCommandRevert},
        {kPhotoTurnLeft, CCombineCanvas::kCommandTurnLeft},
        {kPhotoTurnRight, CCombineCanvas::kCommandTurnRight},
        {kPhotoTone1, CCombineCanvas::kCommandTone1},
        {kPhotoTone2, CCombineCanvas::kCommandTone2},
        {kPhotoTone3, CCombineCanvas::kCommandTone3},
        {kPhotoAdjust3, CCombineCanvas::kCommandAdjust3},
        {kPhotoAdjust4, CCombineCanvas::kCommandAdjust4},
        {kPhotoAdjust2, CCombineCanvas::kCommandAdjust2},
    };
    switch (chosen) {
        case kPhotoRemove:
            RunCommand(kCombineRemoveSelectedId);
            return;
        case kPhotoMoveUp:
        case kPhotoMoveDown:
            MoveSelection(chosen == kPhotoMoveUp, false);
            return;
        case kPhotoCopy:
            // With several photos selected, only the first is copied.
            if (any)
                m_canvas.CopyToClipboard(selection.front());
            break;
        case kPhotoChooseFrame:
            ChooseFrame(selection);
            return;
        default:
            for (const auto& [item, command] : kItemCommands) {
                if (item == chosen && any) {
                    m_canvas.ApplyToItem(selection.front(), command);
                    // The strip's thumbnail shows the changed picture.
                    if (CImageBuffer* picture = m_canvas.GetItemImage(selection.front())) {
                        // The strip gets its thumbnail from a separate copy, which lives until the
                        // end of this block, rather than from the canvas's own image.
                        CImageBuffer copy;
                        copy.CopyFrom(*picture);
                        m_stripModel.MakeThumbnail(selection.front(), true, &copy, copy.GetWidth(),
                                                   copy.GetHeight());
                    }
                    UpdateControls();
                    return;
                }
            }
            // Reached only by ids that match neither a case above nor the table, so the ids of the
            // favourites submenu must stay clear of the kPhoto values.
            if (favourites)
                SetFrameByName(selection, favourites->ResolveMenuChoice(chosen));
            break;
    }
    UpdateControls();
    m_canvas.Invalidate();
}
