// CCombinePage: the template and its bindings, the set-up, the page protocol, the events of the side panel,
// the strip and the canvas, the keys and the handler table.
#include "layout/CombinePage.h"

#include <algorithm>

#include "common/AppSettings.h"
#include "common/PageNames.h"
#include "common/Text.h"
#include "common/TranslationTable.h"
#include "common/WindowText.h"
#include "controls/ControlBitmaps.h"
#include "controls/EditorBitmaps.h"
#include "platform/draw/Gdi.h"
#include "controls/FrameCatalog.h"
#include "controls/FramePickerDlg.h"
#include "controls/SplitterBar.h"
#include "editor/BackgroundMenu.h"
#include "platform/window/Input.h"

namespace {

// Runs the page on which photos are combined, joining a browser panel, a thumbnail strip and the
// canvas. Strip and canvas are two parallel lists under the same indices: additions go to the
// canvas first and are then repeated in the strip, while a move made in the strip is repeated on
// the canvas. The strip holds the selection, and a click on the canvas is passed on to it.
// OnInitDialog must bind the controls before anything uses them. Child windows report through
// OnEvent, ordinary controls through the handler table, and keys through PreTranslateMessage,
// which shares RunCommand's command IDs with buttons.
constexpr DWORD kOwnerDrawn = WS_TABSTOP | BS_OWNERDRAW;
// Auto radio buttons clear the others of their group, and a group runs from one WS_GROUP control
// to the next. In the template the first fit button opens the group and the horizontal alignment
// list ends it, so the four must stay together in that order.
constexpr DWORD kRadio = WS_TABSTOP | BS_AUTORADIOBUTTON;
// SS_NOPREFIX shows an ampersand as it is instead of underlining the next letter.
constexpr DWORD kLabel = SS_LEFT | SS_CENTERIMAGE | SS_NOPREFIX;
constexpr DWORD kList = WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;
// Not digits-only: the gap takes a minus sign.
constexpr DWORD kNumberEdit = WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL;
// UDS_SETBUDDYINT makes the spin write its value into its edit field, which raises EN_CHANGE there
// just as typing does. UDS_AUTOBUDDY is not among the styles, so each spin has to be given its
// field explicitly. UDS_NOTHOUSANDS keeps 1000 from being written with a separator.
constexpr DWORD kSpin = UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_NOTHOUSANDS;
constexpr DWORD kSlider = WS_TABSTOP | TBS_HORZ | TBS_NOTICKS | TBS_BOTH;

// Every control is placed by Layout; the template's rectangles only give each one a start. The settings
// tab comes before the settings so that they lie above it.
const DialogTemplate kCombineTemplate{
    .id = IDD_COMBINE,
    .style = WS_CHILD | DS_CONTROL | WS_CLIPCHILDREN,
    .caption = "",
    .cx = 600,
    .cy = 300,
    .fontFace = "MS Shell Dlg",
    .pointSize = 8,
    .controls =
        {
            {CThumbnailView::kClassName, kCombineStripId, "", 0, 0, 300, 50, WS_TABSTOP | WS_BORDER},
            {CCombineCanvas::kClassName, kCombineCanvasId, "", 0, 55, 300, 150, WS_TABSTOP},
            {"STATIC", kCombineZoomLabelId, "", 0, 210, 60, 10, kLabel | SS_RIGHT},
            {"msctls_trackbar32", kCombineZoomSliderId, "", 0, 210, 60, 10, kSlider},
            {"STATIC", kCombineZoomTextId, "", 0, 210, 25, 10, kLabel | SS_NOTIFY},
            {"BUTTON", kCombineTextureId, "", 0, 210, 10, 10, kOwnerDrawn},
            {"BUTTON", kCombineFullScreenId, "", 0, 210, 10, 10, kOwnerDrawn},
            {"BUTTON", kCombineAddMenuId, "", 310, 0, 80, 14, kOwnerDrawn},
            {"BUTTON", kCombineSaveId, "", 310, 16, 80, 14, kOwnerDrawn},
            {"BUTTON", kCombineEditorId, "", 310, 32, 80, 14, kOwnerDrawn},
            {"BUTTON", kCombineRemoveSelectedId, "", 390, 0, 12, 12, kOwnerDrawn},
            {"BUTTON", kCombinePictureMenuId, "", 390, 16, 12, 12, kOwnerDrawn},
            {"BUTTON", kCombineRemoveAllId, "", 402, 0, 12, 12, kOwnerDrawn},
            {"SysTabControl32", kCombineModeTabsId, "", 310, 60, 140, 200, WS_TABSTOP},
            {"STATIC", kCombineSettingsBackId, "", 310, 75, 140, 180, SS_LEFT},
            {"STATIC", kCombinePictureSizeLabelId, "", 0, 0, 40, 10, kLabel},
            {"STATIC", kCombinePictureSizeId, "", 0, 0, 60, 10, kLabel},
            {"STATIC", kCombineCellSizeLabelId, "", 0, 0, 40, 10, kLabel},
            {"STATIC", kCombineCellSizeId, "", 0, 0, 60, 10, kLabel},
            {"COMBOBOX", kCombineSizeRuleId, "", 0, 0, 100, 150, kList},
            {"msctls_trackbar32", kCombineScaleSliderId, "", 0, 0, 60, 12, kSlider},
            {"STATIC", kCombineScaleLabelId, "", 0, 0, 60, 10, kLabel},
            {"EDIT", kCombineScaleEditId, "", 0, 0, 30, 12, kNumberEdit},
            {"STATIC", kCombineLine1Id, "", 0, 0, 100, 4, SS_LEFT},
            {"STATIC", kCombineMarginLabelId, "", 0, 0, 60, 10, kLabel},
            {"EDIT", kCombineMarginId, "", 0, 0, 30, 12, kNumberEdit},
            {"msctls_updown32", kCombineMarginSpinId, "", 0, 0, 8, 12, kSpin},
            {"STATIC", kCombineGapLabelId, "", 0, 0, 60, 10, kLabel},
            {"EDIT", kCombineGapId, "", 0, 0, 30, 12, kNumberEdit},
            {"msctls_updown32", kCombineGapSpinId, "", 0, 0, 8, 12, kSpin},
            {"STATIC", kCombineBorderLabelId, "", 0, 0, 60, 10, kLabel},
            {"EDIT", kCombineBorderId, "", 0, 0, 30, 12, kNumberEdit},
            {"msctls_updown32", kCombineBorderSpinId, "", 0, 0, 8, 12, kSpin},
            {"STATIC", kCombineBackColourLabelId, "", 0, 0, 60, 10, kLabel},
            {"BUTTON", kCombineBackColourId, "", 0, 0, 30, 12, kOwnerDrawn},
            {"BUTTON", kCombineFavouriteFrameId, "", 0, 0, 12, 12, kOwnerDrawn},
            {"BUTTON", kCombineChooseFrameId, "", 0, 0, 30, 12, kOwnerDrawn},
            {"STATIC", kCombineCaptionHeightLabelId, "", 0, 0, 60, 10, kLabel},
            {"EDIT", kCombineCaptionHeightId, "", 0, 0, 30, 12, kNumberEdit},
            {"msctls_updown32", kCombineCaptionHeightSpinId, "", 0, 0, 8, 12, kSpin},
            {"STATIC", kCombineCaptionColourLabelId, "", 0, 0, 60, 10, kLabel},
            {"BUTTON", kCombineCaptionColourId, "", 0, 0, 30, 12, kOwnerDrawn},
            {"EDIT", kCombineNameId, "", 0, 0, 100, 12, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL},
            {"STATIC", kCombineLine2Id, "", 0, 0, 100, 4, SS_LEFT},
            {"BUTTON", kCombineFit0Id, "", 0, 0, 100, 10, kRadio | WS_GROUP},
            {"BUTTON", kCombineFit1Id, "", 0, 0, 100, 10, kRadio},
            {"BUTTON", kCombineFit2Id, "", 0, 0, 100, 10, kRadio},
            {"BUTTON", kCombineFit3Id, "", 0, 0, 100, 10, kRadio},
            {"STATIC", kCombineHAlignLabelId, "", 0, 0, 50, 10, kLabel},
            {"COMBOBOX", kCombineHAlignId, "", 0, 0, 50, 100, kList | WS_GROUP},
            {"STATIC", kCombineVAlignLabelId, "", 0, 0, 50, 10, kLabel},
            {"COMBOBOX", kCombineVAlignId, "", 0, 0, 50, 100, kList},
            {"STATIC", kCombineLine3Id, "", 0, 0, 100, 4, SS_LEFT},
            {"STATIC", kCombineColumnsLabelId, "", 0, 0, 50, 10, kLabel},
            {"COMBOBOX", kCombineColumnsId, "", 0, 0, 50, 200, kList},
            {"STATIC", kCombineLine4Id, "", 0, 0, 100, 4, SS_LEFT},
        },
};

// One set for the whole program, shared by all pages and empty until SetCombineShellFunctions is
// called.
CombineShellFunctions shellFunctions;

}  // namespace

void SetCombineShellFunctions(CombineShellFunctions functions) {
    // Replaces the whole set, so functions left empty in the new one are lost from the old one as
    // well.
    shellFunctions = std::move(functions);
}

const CombineShellFunctions& GetCombineShellFunctions() {
    // A reference to the shared set, not a copy: a later SetCombineShellFunctions changes what the
    // holder of the reference sees.
    return shellFunctions;
}

CCombinePage::CCombinePage(CWnd* parent) : CDialog(kCombineTemplate, parent) {
    // The template names the window classes of the strip and the canvas, and Windows can create a
    // dialog's controls only from registered classes. This therefore has to be done before the
    // dialog window is created.
    CThumbnailView::RegisterWindowClass();
    CCombineCanvas::RegisterWindowClass();
    CPhotoBrowserPanel::RegisterBitmaps();
    RegisterEditorBitmaps();
    ControlBitmaps::EnsureRemoveSelectedBitmap();
}

CCombinePage::~CCombinePage() {
    // The window goes while the member controls and this class's handler table still exist,
    // because destroying it sends messages to them. Left to the base class destructor, it would
    // happen after the members are gone.
    if (GetSafeHwnd())
        DestroyWindow();
    // The canvas drops its items and leaves the pool before the pool deletes its entries.
    m_canvas.SetPhotoPool(nullptr);
}

void CCombinePage::DoDataExchange(CDataExchange* dx) {
    // Each ID bound here must also be in the template, and the member's type must suit the
    // control's window class there. A control added to the template needs a line here only if the
    // page works with it through a member.
    DDX_Control(dx, kCombineStripId, m_strip);
    DDX_Control(dx, kCombineCanvasId, m_canvas);
    DDX_Control(dx, kCombineModeTabsId, m_modeTabs);
    DDX_Control(dx, kCombineSizeRuleId, m_sizeRuleCombo);
    DDX_Control(dx, kCombineHAlignId, m_hAlignCombo);
    DDX_Control(dx, kCombineVAlignId, m_vAlignCombo);
    DDX_Control(dx, kCombineColumnsId, m_columnsCombo);
    // The order matters: m_fitButtons[i] is the button of the i-th ID, from kCombineFit0Id to
    // kCombineFit3Id.
    const int fitIds[4] = {kCombineFit0Id, kCombineFit1Id, kCombineFit2Id, kCombineFit3Id};
    for (int i = 0; i < 4; ++i)
        DDX_Control(dx, fitIds[i], m_fitButtons[i]);
    DDX_Control(dx, kCombineMarginId, m_marginEdit);
    DDX_Control(dx, kCombineGapId, m_gapEdit);
    DDX_Control(dx, kCombineBorderId, m_borderEdit);
    DDX_Control(dx, kCombineCaptionHeightId, m_captionHeightEdit);
    DDX_Control(dx, kCombineNameId, m_nameEdit);
    DDX_Control(dx, kCombineScaleEditId, m_scaleEdit);
    DDX_Control(dx, kCombineMarginSpinId, m_marginSpin);
    DDX_Control(dx, kCombineGapSpinId, m_gapSpin);
    DDX_Control(dx, kCombineBorderSpinId, m_borderSpin);
    DDX_Control(dx, kCombineCaptionHeightSpinId, m_captionHeightSpin);
    DDX_Control(dx, kCombineBackColourId, m_backColourButton);
    DDX_Control(dx, kCombineCaptionColourId, m_captionColourButton);
    DDX_Control(dx, kCombineScaleSliderId, m_scaleSlider);
    DDX_Control(dx, kCombineZoomSliderId, m_zoomSlider);
    DDX_Control(dx, kCombineAddMenuId, m_addButton);
    DDX_Control(dx, kCombineSaveId, m_saveButton);
    DDX_Control(dx, kCombineEditorId, m_editorButton);
    DDX_Control(dx, kCombineChooseFrameId, m_chooseFrameButton);
    DDX_Control(dx, kCombinePictureMenuId, m_pictureMenuButton);
    DDX_Control(dx, kCombineTextureId, m_textureButton);
    DDX_Control(dx, kCombineFullScreenId, m_fullScreenButton);
    DDX_Control(dx, kCombineRemoveSelectedId, m_removeSelectedButton);
    DDX_Control(dx, kCombineRemoveAllId, m_removeAllButton);
    DDX_Control(dx, kCombineFavouriteFrameId, m_favouriteFrameButton);
    DDX_Control(dx, kCombinePictureSizeId, m_pictureSizeText);
    DDX_Control(dx, kCombineCellSizeId, m_cellSizeText);
    DDX_Control(dx, kCombineZoomTextId, m_zoomText);
    DDX_Control(dx, kCombineSettingsBackId, m_settingsBack);
    const int lineIds[4] = {kCombineLine1Id, kCombineLine2Id, kCombineLine3Id, kCombineLine4Id};
    for (int i = 0; i < 4; ++i)
        DDX_Control(dx, lineIds[i], m_lines[i]);
}

BOOL CCombinePage::OnInitDialog() {
    // The base class comes first: it runs DoDataExchange, and until then the strip, the canvas and
    // the other members have no window to work on.
    CDialog::OnInitDialog();
    CAppSettings* settings = CAppSettings::GetInstance(true);

    // The name and the listener are set before CreateOnPage, so the panel already has them while
    // it builds itself. The width, tree height and shown state come from the settings that
    // StorePanelLayout writes.
    m_panel.pageName = CombinePageName;
    m_panel.listener = this;
    m_panel.CreateOnPage(this, settings->CombinePanelWidth, settings->CombinePanelTreeHeight,
                         settings->CombinePanelShown);

    m_stripModel.mode = 1;
    m_stripModel.showInfo = false;
    // Model and view each hold the cell size, so both are given the same constant; change them
    // together.
    m_stripModel.SetThumbnailSize(kStripCell, kStripCell);
    m_strip.cellWidth = kStripCell;
    m_strip.cellHeight = kStripCell;
    m_strip.showCaptions = false;
    m_strip.dragEnabled = true;
    m_strip.fileDropReceiver = this;
    m_strip.listener = this;
    m_strip.SetHorizontal();
    // The view gets its cell size, direction and listener before the model is attached to it.
    m_stripModel.AttachView(&m_strip);

    // The pool is a member of the page and is only lent to the canvas; the destructor takes it
    // back before the pool goes.
    m_canvas.SetPhotoPool(&m_pool);
    m_canvas.SetDropReceiver(this);
    m_canvas.SetListener(this);
    m_canvas.SetBackgroundTexture(CBackgroundMenu::IndexFromSetting(settings->CombineBackground));

    SetUpControls();
    SetTexts();
    ShowCanvasValues();
    // Raised only after the controls are bound and filled, and before the first Layout and
    // UpdateControls.
    m_initialised = true;
    Layout();
    UpdateControls();
    m_canvas.SetFocus();
    // FALSE tells Windows that the focus has been set here. With TRUE it would move the focus to
    // the first control with a tab stop.
    return FALSE;
}

// ---- ITabPage -----------------------------------------------------------------------------------------

void CCombinePage::AddFiles(CWnd*, const std::vector<std::string>& files) {
    // AddPhotos returns early when nothing was added, without updating the controls, so the update
    // is made here for that case too.
    AddPhotos(files);
    UpdateControls();
}

void CCombinePage::GetName(std::string& out) {
    out = CombinePageName;
}

void CCombinePage::OnActivate() {
    // The folder tree is set up when the page is activated, not in OnInitDialog. This runs at
    // every activation.
    m_panel.InitFolderTree();
    UpdateControls();
    m_strip.SetFocus();
}

// ---- The strip in step with the canvas ----------------------------------------------------------------

std::vector<int> CCombinePage::StripSelection() const {
    std::vector<int> selection;
    // The indices come in ascending order, so front() is the first selected item. The kItemsMoved
    // branch of OnEvent depends on that.
    m_strip.GetSortedSelection(selection);
    return selection;
}

void CCombinePage::AppendStripItem(int canvasIndex, const std::string& label) {
    CImageBuffer* picture = m_canvas.GetItemImage(canvasIndex);
    // An item without a valid picture still gets its strip entry. Leaving it out would shift every
    // later strip index by one against the canvas.
    if (picture && picture->IsValid()) {
        CImageBuffer copy;
        // The strip's model is handed a copy, so the picture that belongs to the canvas item is
        // not passed to it.
        copy.CopyFrom(*picture);
        m_stripModel.AppendFile(label, &copy, false);
    } else {
        m_stripModel.AppendFile(label, nullptr, false);
    }
}

int CCombinePage::AddPhotos(const std::vector<std::string>& files) {
    CWaitCursor wait;
    // The canvas decides how many files are taken, and only that number is repeated in the strip.
    // When it takes none, the strip and its selection stay as they were.
    const int added = m_canvas.AddFiles(files);
    if (added <= 0)
        return 0;
    m_strip.ClearSelection();
    const int count = m_canvas.GetItemCount();
    // New items stand at the end of the canvas list: with 7 items of which 3 are new, the indices
    // are 4, 5 and 6. Appending them in this order gives the strip the same indices, and the new
    // photos become the selection.
    for (int i = count - added; i < count; ++i) {
        AppendStripItem(i, m_canvas.GetItemName(i));
        m_strip.AddToSelection(i);
    }
    m_strip.Redraw();
    m_strip.EnsureVisible(count - 1, true);
    UpdateControls();
    return added;
}

// A pasted picture or a blank: added by its pool key, the strip item labelled with the key.
void CCombinePage::AddGenerated(CPoolPhoto* entry) {
    // A missing entry or an unusable picture is dropped before either list is touched.
    if (!entry || !entry->GetImage() || !entry->GetImage()->IsValid())
        return;
    const std::string key = entry->GetKey();
    // The canvas takes the key in place of a file path. If it refuses, the strip is left alone, so
    // both lists keep the same length.
    if (m_canvas.AddFiles({key}) <= 0)
        return;
    const int index = m_canvas.GetItemCount() - 1;
    AppendStripItem(index, key);
    m_strip.SelectOnly(index);
    m_strip.Redraw();
}

// ---- Events -------------------------------------------------------------------------------------------

void CCombinePage::StorePanelLayout() {
    CAppSettings* settings = CAppSettings::GetInstance(true);
    // Reads the panel's present layout straight into the three settings from which OnInitDialog
    // creates the panel.
    m_panel.GetLayout(settings->CombinePanelWidth, settings->CombinePanelTreeHeight,
                      settings->CombinePanelShown);
}

void CCombinePage::OnEvent(CWnd* sender, const std::string& event, const std::string& argument) {
    // The sender is looked at before the event name, because the panel and the strip both use
    // event names of CThumbnailView. Only the frame picker's event, in the last branch, is
    // recognised by name alone.
    if (sender == &m_panel) {
        if (event == CPhotoBrowserPanel::kPanelCollapsed || event == CPhotoBrowserPanel::kPanelExpanded ||
            event == CSplitterBar::kMovedEvent) {
            StorePanelLayout();
            // The page is hidden while its controls move to their new places and is shown again
            // once they are placed and updated, so the steps in between are not seen.
            ShowWindow(SW_HIDE);
            Layout();
            UpdateControls();
            ShowWindow(SW_SHOW);
        } else if (event == CPhotoBrowserPanel::kTreeHeightChanged) {
            // The tree height changes only the inside of the panel, so it is stored and the page
            // needs no new layout.
            StorePanelLayout();
        } else if (event == CThumbnailView::kOpenRequested || event == CThumbnailView::kItemDoubleClicked) {
            std::string file;
            // The name stays empty when the panel has no file selected, and then nothing is added.
            m_panel.GetSelectedFile(file);
            if (!file.empty())
                AddFiles(this, {file});
        }
    } else if (sender == &m_strip) {
        if (event == CThumbnailView::kSelectionChanged) {
            // The controls are updated before the name field is tested, so that the test sees its
            // state for the new selection. With the focus there, a name can be typed at once.
            UpdateControls();
            if (m_nameEdit.IsWindowEnabled())
                m_nameEdit.SetFocus();
        } else if (event == CThumbnailView::kItemsMoved) {
            // The strip moved the items as one block; the canvas moves the same items to the place that
            // gives the same block.
            std::vector<int> moved;
            m_strip.GetLastMovedItems(moved);
            // std::lower_bound below needs the old indices in ascending order.
            std::sort(moved.begin(), moved.end());
            // The selection is read after the strip has moved its items, so it gives the block's
            // new indices, while moved holds the old ones.
            const std::vector<int> block = StripSelection();
            if (!moved.empty() && !block.empty()) {
                const int count = m_canvas.GetItemCount();
                // Looks for the insertion point, counted in the old order, that puts the block
                // where the strip has it. Of five items, 1 and 2 now stand at 3 and 4: target 4
                // has two moved items below it and gives 2, target 5 gives 3, which matches. The
                // difference grows by at most one per step, so no landing place is skipped.
                for (int target = 0; target <= count; ++target) {
                    const int below = static_cast<int>(std::lower_bound(moved.begin(), moved.end(), target) -
                                                       moved.begin());
                    if (target - below == block.front()) {
                        m_canvas.MoveItemsTo(moved, target);
                        break;
                    }
                }
            }
            UpdateControls();
        } else if (event == CThumbnailView::kMenuRequested) {
            ShowPhotoMenu();
        }
    } else if (sender == &m_canvas) {
        // The canvas sends the index of the item as text.
        const int index = StringToInt(argument);
        if (event == CCombineCanvas::kClickEvent) {
            // A click on the canvas selects the item in the strip, since the commands and controls
            // work from the strip's selection.
            m_stripModel.SelectItem(index);
            UpdateControls();
            if (m_nameEdit.IsWindowEnabled())
                m_nameEdit.SetFocus();
        } else if (event == CCombineCanvas::kContextMenuEvent) {
            // A menu opened on an item that is already selected keeps a selection of several
            // photos. On any other item that item is selected first, so the menu acts on what was
            // clicked.
            if (!m_strip.IsSelected(index)) {
                m_stripModel.SelectItem(index);
                UpdateControls();
            }
            ShowPhotoMenu();
        }
    } else if (event == CFramePickerDlg::kFrameChangedEvent) {
        const int catalogueIndex = StringToInt(argument);
        CFrameCatalog* catalog = CFrameCatalog::GetInstance(true);
        // The frame applies to the items in m_frameIndices, not to the selection of the moment.
        // Without a catalogue a null frame is passed.
        m_canvas.SetFrames(m_frameIndices, catalog ? catalog->GetItem(catalogueIndex) : nullptr);
    }
}

// ---- Keys ---------------------------------------------------------------------------------------------

bool CCombinePage::FocusInValueEdit() const {
    // The scale field is not in this list, so with the focus there MapCombineKey is told that no
    // value field has it. The answer decides whether a key belongs to the text being typed or to
    // the page.
    for (const CEdit* edit : {&m_marginEdit, &m_gapEdit, &m_borderEdit, &m_captionHeightEdit, &m_nameEdit})
        if (HasFocus(const_cast<CEdit*>(edit)))
            return true;
    return false;
}

BOOL CCombinePage::PreTranslateMessage(MSG* msg) {
    // Key presses are looked at here before the focused control gets them. Returning TRUE ends the
    // message, so the control never sees the key; anything else goes on to the dialog.
    if (msg->message != WM_KEYDOWN)
        return CDialog::PreTranslateMessage(msg);
    // The high bit of GetKeyState means that the key is down, as of the message now being handled.
    const bool ctrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    using A = CombineKeyAction;
    switch (MapCombineKey(static_cast<unsigned>(msg->wParam), ctrl, FocusInValueEdit())) {
        case A::None:
            break;
        case A::Swallow:
            // The key does nothing on the page, and the focused control does not get it either.
            return TRUE;
        case A::MoveUp:
            MoveSelection(true, true);
            return TRUE;
        case A::MoveDown:
            MoveSelection(false, true);
            return TRUE;
        case A::AddPhotos:
            // Keys go through the same RunCommand as the buttons and menus, so a change to a
            // command there holds for both.
            RunCommand(kAddPhotosCommand);
            return TRUE;
        case A::RemoveSelected:
            RunCommand(kCombineRemoveSelectedId);
            return TRUE;
        case A::RemoveAll:
            RunCommand(kCombineRemoveAllId);
            return TRUE;
        case A::CopyPicture:
            RunCommand(kCopyPictureCommand);
            return TRUE;
        case A::Save:
            RunCommand(kCombineSaveId);
            return TRUE;
        case A::Paste:
            RunCommand(kPasteCommand);
            return TRUE;
        case A::Refresh:
        case A::RefreshFlushing:
            // Both refresh actions end here, and the state of Ctrl tells the panel which one is
            // meant. This case breaks instead of returning, so the key also reaches the base
            // class.
            m_panel.Refresh(ctrl);
            break;
    }
    return CDialog::PreTranslateMessage(msg);
}

void CCombinePage::OnLButtonDown(UINT flags, CPoint point) {
    // A click on the bare page takes the focus out of an edit field. For the scale field that
    // raises EN_KILLFOCUS and so runs OnScaleEditFocusLost.
    SetFocus();
    CDialog::OnLButtonDown(flags, point);
}

// ---- Handler table ------------------------------------------------------------------------------------

const MessageMap* CCombinePage::GetMessageMap() const {
    // The number of a registered message is known only at run time, so it is fetched before the
    // map that uses it is built.
    static const UINT colourChanged = GetColorButtonChangedMessage();
    // Built once, at the first call, and shared by all pages, as it holds member function pointers
    // and no object. Messages not listed go on to the CDialog map. A range takes in every ID
    // between its ends, so the four fit IDs, and those from kCombineRemoveSelectedId to
    // kCombineRemoveAllId, need number ranges free of unrelated buttons.
    static const MessageMap map(
        CDialog::GetMessageMap(),
        {
            on::Registered(colourChanged, &CCombinePage::OnColourChanged),
            on::Notify(TCN_SELCHANGE, kCombineModeTabsId, &CCombinePage::OnModeChanged),
            on::ControlRange(CBN_SELCHANGE, kCombineSizeRuleId, kCombineSizeRuleId,
                             &CCombinePage::OnComboChanged),
            on::ControlRange(CBN_SELCHANGE, kCombineHAlignId, kCombineHAlignId,
                             &CCombinePage::OnComboChanged),
            on::ControlRange(CBN_SELCHANGE, kCombineVAlignId, kCombineVAlignId,
                             &CCombinePage::OnComboChanged),
            on::ControlRange(CBN_SELCHANGE, kCombineColumnsId, kCombineColumnsId,
                             &CCombinePage::OnComboChanged),
            on::ControlRange(BN_CLICKED, kCombineFit0Id, kCombineFit3Id, &CCombinePage::OnFitClicked),
            on::ControlRange(EN_CHANGE, kCombineMarginId, kCombineMarginId, &CCombinePage::OnNumberEdited),
            on::ControlRange(EN_CHANGE, kCombineGapId, kCombineGapId, &CCombinePage::OnNumberEdited),
            on::ControlRange(EN_CHANGE, kCombineBorderId, kCombineBorderId, &CCombinePage::OnNumberEdited),
            on::ControlRange(EN_CHANGE, kCombineCaptionHeightId, kCombineCaptionHeightId,
                             &CCombinePage::OnNumberEdited),
            on::EnChange(kCombineNameId, &CCombinePage::OnNameEdited),
            on::EnChange(kCombineScaleEditId, &CCombinePage::OnScaleEdited),
            on::EnKillFocus(kCombineScaleEditId, &CCombinePage::OnScaleEditFocusLost),
            on::StnClicked(kCombineZoomTextId, &CCombinePage::OnZoomTextClicked),
            on::ControlRange(BN_CLICKED, kCombineRemoveSelectedId, kCombineRemoveAllId,
                             &CCombinePage::OnCommandClicked),
            on::ControlRange(BN_CLICKED, kCombineAddMenuId, kCombineAddMenuId,
                             &CCombinePage::OnCommandClicked),
            on::ControlRange(BN_CLICKED, kCombineSaveId, kCombineSaveId, &CCombinePage::OnCommandClicked),
            on::ControlRange(BN_CLICKED, kCombineEditorId, kCombineEditorId, &CCombinePage::OnCommandClicked),
            on::ControlRange(BN_CLICKED, kCombineChooseFrameId, kCombineChooseFrameId,
                             &CCombinePage::OnCommandClicked),
            on::ControlRange(BN_CLICKED, kCombineFavouriteFrameId, kCombineFavouriteFrameId,
                             &CCombinePage::OnCommandClicked),
            on::ControlRange(BN_CLICKED, kCombinePictureMenuId, kCombinePictureMenuId,
                             &CCombinePage::OnCommandClicked),
            on::ControlRange(BN_CLICKED, kCombineTextureId, kCombineTextureId,
                             &CCombinePage::OnCommandClicked),
            on::ControlRange(BN_CLICKED, kCombineFullScreenId, kCombineFullScreenId,
                             &CCombinePage::OnCommandClicked),
        });
    // The map is static, so the pointer stays valid after the return.
    return &map;
}
