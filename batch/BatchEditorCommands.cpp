// CBatchEditorPage: the command dispatcher of the page's buttons, keys and menus, and the commands behind
// them.
#include "batch/BatchEditorPage.h"

#include "batch/BatchProgressDlg.h"
#include "batch/BatchSaveOptionsDlg.h"
#include "common/AppSettings.h"
#include "common/Files.h"
#include "common/Paths.h"
#include "common/TranslationTable.h"
#include "common/WindowLayout.h"
#include "common/WindowText.h"
#include "controls/FavoriteFrames.h"
#include "controls/FrameCatalog.h"
#include "controls/ImageSource.h"
#include "controls/PhotoOpenDlg.h"
#include "controls/PopupMenuBuilder.h"
#include "controls/SizePresets.h"
#include "controls/TextureBrushes.h"
#include "editor/BackgroundMenu.h"
#include "editor/CropDlg.h"
#include "editor/MarginsDlg.h"
#include "editor/TextObjectDlg.h"
#include "imageview/ObjectRecords.h"
#include "platform/window/Input.h"
#include "platform/window/MessageBox.h"

namespace {

// Carries out the page's commands. OnPageCommand receives control ids from clicks, keys and panel
// or view events and hands them to the method behind the command. Commands that change settings
// write either to the controls, which ControlsToRecord or the scheduled preview then brings into
// m_record, or to m_record directly, and end with UpdateControls. Orientation commands change
// m_previewSource under m_previewLock together with the file item. An object slot pairs a check
// box with an object owned by m_record, which the view shows, selects and edits through a text
// record.
std::string Text(const std::string& key) {
    return CTranslationTable::GetInstance(true)->GetText(key);
}

// The slot whose control `id` is in `ids`, or -1.
int SlotOf(UINT id, const int (&ids)[4]) {
    for (int i = 0; i < 4; ++i)
        if (ids[i] == static_cast<int>(id))
            return i;
    return -1;
}

}  // namespace

// Clicks arrive through the handler table's id range; PreTranslateMessage, OnPanelEvent and
// OnObjectEvent call it directly, so kCopyResultCommand and kOpenFolderCommand need no button. An
// id without a case and outside the slot tables does nothing, which lets the range deliver clicks
// of controls that have no command.
void CBatchEditorPage::OnPageCommand(UINT id) {
    switch (id) {
        case kTurnRightId:
            RotateCurrent(1);
            break;
        case kTurnLeftId:
            RotateCurrent(3);
            break;
        case kMirrorId:
            MirrorCurrent();
            break;
        case kFlipId:
            FlipCurrent();
            break;
        case kZoomFitId:
            SetFitMode(true);
            break;
        case kZoomActualId:
            SetFitMode(false);
            break;
        case kRemoveSelectedId:
            RemoveSelectedFiles();
            break;
        case kRemoveAllId:
            ClearFiles();
            break;
        case kPresetsMenuId:
            ShowPresetsMenu();
            break;
        case kSavePresetId:
            SavePreset();
            break;
        case kResetRecordId:
            ResetRecord();
            break;
        case kMarginsDialogId:
            EditMargins();
            break;
        case kCustomSizeId:
            ChooseCustomSize(0);
            break;
        case kPortraitCustomSizeId:
            ChooseCustomSize(1);
            break;
        case kAspectPresetId:
            ChooseAspectPreset(0);
            break;
        case kPortraitAspectPresetId:
            ChooseAspectPreset(1);
            break;
        case kFavouriteFramesId:
            ChooseFavouriteFrame();
            break;
        case kPictureMenuId:
            ShowPictureMenu();
            break;
        case kCopyResultCommand:
            CopyResult();
            break;
        case kFullScreenId:
            ShowFullScreen();
            break;
        case kBackgroundId:
            ChooseBackground();
            break;
        case kAddFilesId:
            AddFilesWithDialog();
            break;
        case kOpenFolderCommand:
            OpenFolderChoice();
            break;
        case kRunAllId:
            RunBatch(false);
            break;
        case kRunSelectedId:
            RunBatch(true);
            break;
        default: {
            int slot = -1;
            // Each test overwrites `slot`, so the branch that is taken sees the index in its own
            // table: the second entry of kTextEditIds gives EditTextObject(1).
            if ((slot = SlotOf(id, kPictureSlotIds)) >= 0)
                OnPictureSlotToggled(slot);
            else if ((slot = SlotOf(id, kPictureChooseIds)) >= 0)
                ChooseSlotPicture(slot);
            else if ((slot = SlotOf(id, kPictureEditIds)) >= 0)
                EditPictureObject(slot);
            else if ((slot = SlotOf(id, kTextSlotIds)) >= 0)
                OnTextSlotToggled(slot);
            else if ((slot = SlotOf(id, kTextEditIds)) >= 0)
                EditTextObject(slot);
            break;
        }
    }
}

// ---- Orientation of the selected picture ---------------------------------------------------------------
// Each changes the source and the item alike, so the preview and a later run agree; a mirror or a flip of
// a picture turned an odd number of times is the other flip of the unturned file.

template <class Change>
CBatchFileItem* CBatchEditorPage::ChangeCurrentSource(Change change) {
    // Applies `change` to the preview's source picture and returns the item it belongs to; null
    // means that nothing was changed, and the callers then leave the item's turn and flip values
    // alone too. The lock ends with the return, so the callers update the item without it.
    CBatchFileItem* item = GetCurrentItem();
    if (!item || IsPreviewComputing())
        return nullptr;
    std::lock_guard<std::mutex> lock(m_previewLock);
    // The source may still be that of a file selected earlier, until the preview of the new
    // selection has loaded its own. Changing it then would turn one file's pixels and record the
    // turn for another.
    if (!m_previewSource.IsValid() || item->path != m_previewPath)
        return nullptr;
    change(m_previewSource);
    return item;
}

void CBatchEditorPage::RotateCurrent(int quarterTurns) {
    CBatchFileItem* item = ChangeCurrentSource([quarterTurns](CImageBuffer& source) {
        if (quarterTurns == 1)
            source.Rotate90();
        else
            source.Rotate270();
    });
    if (!item)
        return;
    // The sum is not reduced to 0..3: a right turn followed by a left one leaves 4, and
    // ReflectCurrent looks only at whether it is odd.
    item->quarterTurns += quarterTurns;
    SchedulePreview();
    UpdateControls();
}

void CBatchEditorPage::MirrorCurrent() {
    ReflectCurrent(true);
}

void CBatchEditorPage::FlipCurrent() {
    ReflectCurrent(false);
}

void CBatchEditorPage::ReflectCurrent(bool mirror) {
    CBatchFileItem* item = ChangeCurrentSource([mirror](CImageBuffer& source) {
        if (mirror)
            source.FlipA();
        else
            source.FlipB();
    });
    if (!item)
        return;
    // An even count keeps the axes: mirror toggles `mirror`, flip toggles `flip`. With
    // quarterTurns 1 a mirror compares false == true and toggles `flip`, while a flip compares
    // false == false and toggles `mirror`. Doing the same twice clears the mark again.
    bool& reflected = (item->quarterTurns % 2 == 0) == mirror ? item->mirror : item->flip;
    reflected = !reflected;
    SchedulePreview();
    UpdateControls();
}

void CBatchEditorPage::SetFitMode(bool fit) {
    if (m_view.IsZoomPreset1() != fit) {
        CAppSettings::GetInstance(true)->BatchEditorFlag = fit;
        m_view.SetFitToWindow(fit);
    }
    UpdateControls();
}

// ---- Presets and reset ---------------------------------------------------------------------------------

void CBatchEditorPage::ShowPresetsMenu() {
    const std::string folder = CProcessingRecord::GetPresetsFolder();
    const std::vector<PresetFile> presets = ListPresetFiles(folder);
    CPopupMenuBuilder menu;
    // The placeholder shares its command with the first preset but loads nothing: it is disabled,
    // and the range tested below is empty when there are no presets.
    if (presets.empty())
        menu.AddItem(kFirstPresetCommand, Text("BatchCommands.Presets.None"), false);
    for (std::size_t i = 0; i < presets.size(); ++i)
        menu.AddItem(kFirstPresetCommand + static_cast<int>(i), presets[i].title, true,
                     presets[i].title == m_presetName);
    menu.AddSeparator();
    menu.AddItem(kOpenPresetsFolderCommand, Text("BatchCommands.Presets.OpenFolder"), !presets.empty());
    const int chosen = menu.TrackBeside(&m_presetsMenuButton, this);
    if (chosen == kOpenPresetsFolderCommand) {
        if (!FolderExists(folder))
            CreateFolder(folder);
        OpenInShell(folder);
    } else if (chosen >= kFirstPresetCommand &&
               chosen < kFirstPresetCommand + static_cast<int>(presets.size())) {
        // Commands are offsets into `presets`, so the list that filled the menu must also resolve
        // the choice. Reading the folder again could shift the entries, for example when a file
        // was added while the menu was open.
        LoadPreset(presets[static_cast<std::size_t>(chosen - kFirstPresetCommand)]);
    }
}

void CBatchEditorPage::LoadPreset(const PresetFile& preset) {
    // The name is taken even when the file does not load; the record then keeps what it had.
    m_presetName = preset.title;
    m_record.Load(preset.path);
    SetWindowTextStr(&m_presetNameText, m_presetName);
    CancelScheduledPreview();
    RecordToControls();
    ReapplySlotMetadata();
    UpdateControls();
}

void CBatchEditorPage::SavePreset() {
    CFileNameDlg dialog(CProcessingRecord::GetPresetsFolder(), m_presetName, PresetExtension(), this);
    dialog.SetTitle(Text("BatchCommands.Presets.SaveTitle"));
    dialog.confirmOverwrite = true;
    if (dialog.DoModal() != IDOK)
        return;
    // The preset holds what the controls show, also a number typed a moment ago.
    ControlsToRecord();
    if (m_record.Save(dialog.GetPath())) {
        // The title without extension is what ListPresetFiles gives, and ShowPresetsMenu compares
        // it to mark the current entry. A failed save keeps the former name.
        m_presetName = GetFileTitlePart(dialog.GetPath());
        SetWindowTextStr(&m_presetNameText, m_presetName);
    }
    UpdateControls();
}

void CBatchEditorPage::ResetRecord() {
    if (AfxMessageBox(Text("BatchCommands.Reset.Ask"), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    CancelScheduledPreview();
    m_record.Reset();
    RecordToControls();
    ReapplySlotMetadata();
    UpdateControls();
}

// ---- Margins, sizes and frames -------------------------------------------------------------------------

void CBatchEditorPage::EditMargins() {
    RECT at{};
    m_view.GetWindowRect(&at);
    CMarginsDlg dialog(nullptr, at.left, at.bottom, false, this);
    dialog.SetValues(m_record.GetMarginValues());
    if (dialog.DoModal() != IDOK)
        return;
    // Margins go from the record to the dialog and back without passing through edit controls, so
    // this command writes to the record itself, unlike the size commands below, which fill the
    // controls and let the scheduled preview follow.
    m_record.SetMarginValues(dialog.GetValues());
    RefreshPreviewSource();
    UpdateControls();
}

// Bundles the controls of one size group, so that ChooseCustomSize and ChooseAspectPreset serve
// both; 1 picks the portrait group and other values the general one. The braces fill SizeSet by
// position, so their order must match its members.
CBatchEditorPage::SizeSet CBatchEditorPage::GetSizeSet(int set) {
    if (set == 1)
        return {m_portraitModeList, m_portraitWidthEdit, m_portraitHeightEdit, m_portraitLongSideEdit,
                m_portraitCustomSizeButton, m_portraitAspectPresetButton};
    return {m_resizeModeList, m_widthEdit, m_heightEdit, m_longSideEdit, m_customSizeButton,
            m_aspectPresetButton};
}

void CBatchEditorPage::ChooseCustomSize(int set) {
    SizeSet rows = GetSizeSet(set);
    const int current = rows.mode.GetCurSel() == kResizeLongSideShrink ? GetWindowInt(&rows.longSide) : -1;
    int size = 0;
    if (!RunSizePresetMenuLimited(size, current, 0, &rows.customSizeButton, this))
        return;
    // The chosen number is a long side, so the mode has to change with it, or the edit would hold
    // a value the mode does not use. Setting a combo box from code sends no CBN_SELCHANGE, hence
    // the explicit SchedulePreview.
    rows.mode.SetCurSel(kResizeLongSideShrink);
    SetWindowInt(&rows.longSide, size);
    SchedulePreview();
    UpdateControls();
}

void CBatchEditorPage::ChooseAspectPreset(int set) {
    SizeSet rows = GetSizeSet(set);
    const int width = GetWindowInt(&rows.width);
    CPopupMenuBuilder menu;
    for (int i = 0; i < kAspectPresetCount; ++i) {
        if (kAspectPresets[i].startsGroup)
            menu.AddSeparator();
        menu.AddItem(i + 1, Text(kAspectPresets[i].nameKey));
    }
    const int height = AspectPresetHeight(menu.TrackBeside(&rows.aspectButton, this), width);
    if (height < 0)
        return;
    // A height outside the sizes the record takes stays in the edit only; the record keeps its own.
    SetWindowInt(&rows.height, height);
    SchedulePreview();
    UpdateControls();
}

void CBatchEditorPage::ChooseFavouriteFrame() {
    // The frame the list shows, which the record takes only when the preview delay ends.
    const CFrameCatalog* catalog = CFrameCatalog::GetInstance(true);
    const CFrameCatalogItem* shown = catalog ? catalog->GetItem(m_frameList.GetCurSel()) : nullptr;
    // CFavoriteFrames knows the frameless choice by kNoFrameMarker, while the list has an item of
    // kind NoFrame. The marker is used for that item and also when no item or no catalogue is
    // there, and is translated back below for FindByName.
    const std::string current =
        shown && shown->kind != CFrameCatalogItem::NoFrame ? shown->path : std::string(kNoFrameMarker);
    const std::string chosen = CFavoriteFrames::GetInstance(true)->ShowMenu(this, current);
    if (chosen.empty())
        return;
    // FindByName gives a catalogue index, usable as a list row because OnActivate adds the items
    // in catalogue order.
    m_frameList.SetCurSel(catalog ? catalog->FindByName(chosen == kNoFrameMarker ? "" : chosen) : 0);
    SchedulePreview();
    UpdateControls();
}

// ---- Object slots --------------------------------------------------------------------------------------

void CBatchEditorPage::ChooseSlotPicture(int slot) {
    std::string path;
    ChooseImageSource(path, false, true, &m_pictureChooseButtons[slot], this);
    if (!path.empty()) {
        CWaitCursor wait;
        CImageBuffer picture;
        // The picture is loaded and checked before the record is touched, so a file that cannot be
        // read leaves the slot's former path and image in place.
        if (picture.LoadFromFile(path, nullptr, 1) && picture.IsValid() && picture.GetWidth() > 0 &&
            picture.GetHeight() > 0) {
            m_record.SetSlotImagePath(slot, path);
            CPictureObject& object = *m_record.m_pictureObjects[static_cast<std::size_t>(slot)];
            object.SetImage(picture);
            // A new picture drops the former placement: the rectangle starts again at the origin
            // with the picture's own size, so 640 x 480 pixels give QRectF(0, 0, 640, 480).
            object.rect = QRectF(0, 0, picture.GetWidth(), picture.GetHeight());
            object.Refresh();
            m_view.Refresh();
            m_view.SelectObject(&object);
            m_view.Invalidate();
        }
    }
    UpdateControls();
}

void CBatchEditorPage::SelectOrChooseSlotPicture(int slot) {
    if (m_record.GetSlotImagePath(slot).empty()) {
        ChooseSlotPicture(slot);
        return;
    }
    m_view.SelectObject(m_record.m_pictureObjects[static_cast<std::size_t>(slot)].get());
    m_view.Invalidate();
}

void CBatchEditorPage::OnPictureSlotToggled(int slot) {
    // The record takes the new check state first, since the steps below work on the slot as it now
    // is. Switching an empty slot on leads straight to the picture chooser, and a slot with a path
    // just has its object selected.
    ControlsToRecord();
    UpdateControls();
    m_view.DeselectObjects();
    m_view.Invalidate();
    if (m_pictureSlotChecks[slot].GetCheck() == BST_CHECKED) {
        SelectOrChooseSlotPicture(slot);
        UpdateControls();
    } else {
        m_view.Refresh();
    }
}

void CBatchEditorPage::OnTextSlotToggled(int slot) {
    ControlsToRecord();
    UpdateControls();
    m_view.DeselectObjects();
    m_view.Invalidate();
    if (m_textSlotChecks[slot].GetCheck() != BST_CHECKED)
        m_view.Refresh();
}

void CBatchEditorPage::EditPictureObject(int slot) {
    // Selecting comes first because GetSelectedObject and SetSelectedObjectRecord work on the
    // selection, so the dialog edits this slot's object whatever was selected before.
    // EditTextObject follows the same path with its own dialog.
    m_view.SelectObject(m_record.m_pictureObjects[static_cast<std::size_t>(slot)].get());
    std::string record;
    m_view.GetSelectedObject(record, ObjectKind::kPicture);
    RECT at{};
    m_view.GetWindowRect(&at);
    CCropDlg dialog(record, &m_view, at.left, at.bottom, this);
    if (dialog.DoModal() == IDOK && dialog.IsModified()) {
        CWaitCursor wait;
        m_view.SetSelectedObjectRecord(dialog.FormatSettings());
    }
    UpdateControls();
}

void CBatchEditorPage::EditTextObject(int slot) {
    m_view.SelectObject(m_record.m_textObjects[static_cast<std::size_t>(slot)].get());
    std::string record;
    m_view.GetSelectedObject(record, ObjectKind::kText);
    RECT at{};
    m_view.GetWindowRect(&at);
    CTextObjectDlg dialog(record, &m_view, at.left, at.bottom, this);
    if (dialog.DoModal() == IDOK && dialog.IsChanged()) {
        CWaitCursor wait;
        m_view.SetSelectedObjectRecord(dialog.BuildRecord());
    }
    UpdateControls();
}

// ---- The picture menu and the background ---------------------------------------------------------------

void CBatchEditorPage::ShowPictureMenu() {
    enum : int { kCopyItem = 1, kFullScreenItem = 2, kInformationItem = 3 };
    const bool picture = m_view.HasImage();
    CPopupMenuBuilder menu;
    menu.AddItem(kCopyItem, Text("BatchCommands.PictureMenu.Copy") + "\tCtrl+C", picture);
    menu.AddItem(kFullScreenItem, Text("BatchCommands.PictureMenu.FullScreen"), picture);
    menu.AddItem(kInformationItem, Text("BatchCommands.PictureMenu.Information"));
    const int chosen = menu.TrackBeside(&m_pictureMenuButton, this);
    if (chosen == kCopyItem)
        CopyResult();
    else if (chosen == kFullScreenItem)
        ShowFullScreen();
    else if (chosen == kInformationItem)
        ToggleInfoWindow();
    m_view.SetFocus();
    UpdateControls();
}

void CBatchEditorPage::CopyResult() {
    // The menu disables its entry without a picture, but Ctrl+C comes here directly through
    // OnPageCommand and needs its own test.
    if (!m_view.HasImage())
        return;
    CImageBuffer rendered;
    if (m_view.RenderToImage(rendered, 0, -1) && rendered.IsValid())
        rendered.CopyToClipboard(this);
}

void CBatchEditorPage::ShowFullScreen() {
    if (m_view.HasImage()) {
        CImageBuffer rendered;
        if (m_view.RenderToImage(rendered, 0, -1) && rendered.IsValid() &&
            GetBatchShellFunctions().showFullScreen)
            GetBatchShellFunctions().showFullScreen(rendered);
    }
    m_view.SetFocus();
}

void CBatchEditorPage::ToggleInfoWindow() {
    m_view.SetFocus();
    if (m_infoWindow.GetSafeHwnd()) {
        m_infoWindow.DestroyWindow();
    } else if (m_infoWindow.Create(CImageInfoDlg::IDD, this)) {
        RECT page{}, own{};
        GetWindowRect(&page);
        m_infoWindow.GetWindowRect(&own);
        // Lines the window's right edge up with the page's: with page.right 1200 and a window 300
        // wide its left is 900. The window's size can be read only after Create.
        MoveWindowOntoMonitor(&m_infoWindow, page.right - (own.right - own.left), page.top);
        m_infoWindow.ShowFileInfo(GetCurrentFilePath());
        m_infoWindow.ShowWindow(SW_SHOW);
        SetFocus();
    }
    UpdateControls();
}

void CBatchEditorPage::ChooseBackground() {
    const int chosen = CBackgroundMenu(m_view.GetBackground()).TrackBeside(&m_backgroundButton, this);
    const int count = CTextureBrushes::GetInstance(true)->GetCount();
    // Background commands count from kFirstId, so subtracting it gives the texture index. The
    // range test leaves the background alone when the menu returns something else.
    if (chosen >= CBackgroundMenu::kFirstId && chosen < CBackgroundMenu::kFirstId + count)
        m_view.SetBackground(chosen - CBackgroundMenu::kFirstId);
    m_view.SetFocus();
    CAppSettings::GetInstance(true)->BatchEditorBackground =
        CBackgroundMenu::SettingFromIndex(m_view.GetBackground());
    UpdateControls();
}

// ---- Files and folders ---------------------------------------------------------------------------------

void CBatchEditorPage::AddFilesWithDialog() {
    CAppSettings* settings = CAppSettings::GetInstance(true);
    std::string folder;
    const std::vector<std::string> paths =
        RunPagePhotoOpenDlg(this, m_panel, settings->GetBatchEditorFolder(), folder);
    if (!paths.empty())
        AddFiles(paths);
    if (!folder.empty())
        settings->BatchEditorFolder = folder;
    m_fileList.SetFocus();
    ControlsToRecord();
    UpdateControls();
}

std::string CBatchEditorPage::GetOutputFolderForChoice() const {
    const CAppSettings* settings = CAppSettings::GetInstance(true);
    const std::string first = m_items.empty() ? std::string() : m_items.front()->path;
    return GetOutputFolderChoice(settings->BatchSaveChoice2A, GetCurrentFilePath(), first,
                                 settings->GetOutputFolder(), GetBatchOutputSubfolderName());
}

void CBatchEditorPage::OpenFolderChoice() {
    enum : int { kPanelFolderItem = 1, kOutputFolderItem = 2 };
    const std::string output = GetOutputFolderForChoice();
    std::string panelFolder;
    m_panel.GetCurrentFolder(panelFolder);
    // A menu appears just when there are two different folders to choose from; without an output
    // folder, or when it is the panel's own, the panel's folder opens at once.
    if (output.empty() || IsSamePath(output, panelFolder)) {
        m_panel.OpenFolderInShell();
        return;
    }
    CPopupMenuBuilder menu;
    menu.AddItem(kPanelFolderItem, Text("BatchCommands.OpenFolder.Panel"));
    menu.AddItem(kOutputFolderItem, Text("BatchCommands.OpenFolder.Output"));
    const int chosen = menu.TrackAtCursor(this);
    if (chosen == kPanelFolderItem) {
        m_panel.OpenFolderInShell();
    } else if (chosen == kOutputFolderItem) {
        // The output folder is a computed path and need not exist on disk; it is neither created
        // nor opened then, and the message names it.
        if (FolderExists(output))
            OpenInShell(output);
        else
            ShowMessage(Text("BatchCommands.OpenFolder.Missing") + "\n\n" + output);
    }
}
