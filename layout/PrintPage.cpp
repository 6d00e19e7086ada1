// CPrintPage: the template and its bindings, the set-up, the page protocol and the print sink, the events of
// the side panel, the strip and the canvas, the keys and the handler table.
#include "layout/PrintPage.h"

#include <algorithm>

#include "common/AppSettings.h"
#include "common/PageNames.h"
#include "common/Text.h"
#include "common/WindowText.h"
#include "controls/ControlBitmaps.h"
#include "controls/EditorBitmaps.h"
#include "controls/SplitterBar.h"
#include "editor/BackgroundMenu.h"
#include "platform/draw/Gdi.h"
#include "platform/window/Input.h"

namespace {

// Builds the print page and keeps its photo strip and its canvas showing the same photos. Pictures
// come in as files, from the clipboard or from other pages, go to the canvas first and are then
// appended to the strip, so an index means the same photo in both. The strip owns the selection:
// clicks on the canvas change it there, and SyncSelection carries it back to the canvas. OnEvent
// routes what the panel, strip and canvas report, while keys and buttons lead to commands.
// OnInitDialog must have bound and filled the controls before any of this runs.
constexpr DWORD kOwnerDrawn = WS_TABSTOP | BS_OWNERDRAW;
// Auto radio buttons clear the others of their group themselves; a group starts at the control
// with WS_GROUP and runs to the next one that has it.
constexpr DWORD kRadio = WS_TABSTOP | BS_AUTORADIOBUTTON;
constexpr DWORD kCheck = WS_TABSTOP | BS_AUTOCHECKBOX;
// SS_NOPREFIX shows an ampersand as it is instead of underlining the next letter, which matters
// for translated texts and names.
constexpr DWORD kLabel = SS_LEFT | SS_CENTERIMAGE | SS_NOPREFIX;
// A value that may be longer than its place: one line, cut with an ellipsis.
constexpr DWORD kValue = SS_LEFTNOWORDWRAP | SS_CENTERIMAGE | SS_NOPREFIX | SS_ENDELLIPSIS;
// A drop-down list allows no typed text, so a choice is one of the entries. For these the template
// height includes the opened list, hence the 200 beside rows of 10.
constexpr DWORD kList = WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;
// ES_NUMBER refuses typed characters other than digits, which also rules out a minus sign.
constexpr DWORD kNumberEdit = WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL | ES_NUMBER;
// The spin writes its position into its buddy edit as plain digits, without thousands separators.
// UDS_AUTOBUDDY is absent, so standing after the edit in the template does not pair the two.
constexpr DWORD kSpin = UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_NOTHOUSANDS;
constexpr DWORD kSlider = WS_TABSTOP | TBS_HORZ | TBS_NOTICKS | TBS_BOTH;

// Every control is placed by Relayout; the template's rectangles only give each one a start. The layout
// tab comes before its controls so that they lie above it.
const DialogTemplate kPrintTemplate{
    .id = IDD_PRINT,
    .style = WS_CHILD | DS_CONTROL | WS_CLIPCHILDREN,
    .caption = "",
    .cx = 600,
    .cy = 300,
    .fontFace = "MS Shell Dlg",
    .pointSize = 8,
    .controls =
        {
            {CThumbnailView::kClassName, kPrintStripId, "", 0, 0, 300, 50, WS_TABSTOP | WS_BORDER},
            {CPrintCanvas::kClassName, kPrintCanvasId, "", 0, 55, 300, 150, WS_TABSTOP},
            {"BUTTON", kPrintPreviousId, "<", 0, 210, 10, 10, WS_TABSTOP | BS_PUSHBUTTON},
            {"STATIC", kPrintPageTextId, "", 0, 210, 40, 10, kLabel | SS_CENTER},
            {"BUTTON", kPrintNextId, ">", 0, 210, 10, 10, WS_TABSTOP | BS_PUSHBUTTON},
            {"BUTTON", kPrintTextureId, "", 0, 210, 10, 10, kOwnerDrawn},
            {"BUTTON", kPrintAddMenuId, "", 310, 0, 80, 14, kOwnerDrawn},
            {"BUTTON", kPrintDeleteId, "", 390, 0, 12, 12, kOwnerDrawn},
            {"BUTTON", kPrintRemoveAllId, "", 402, 0, 12, 12, kOwnerDrawn},
            {"BUTTON", kPrintPrintId, "", 310, 16, 80, 14, kOwnerDrawn},
            {"BUTTON", kPrintCopyMenuId, "", 390, 16, 12, 12, kOwnerDrawn},
            {"BUTTON", kPrintSetupId, "", 310, 32, 80, 14, kOwnerDrawn},
            {"STATIC", kPrintPrinterLabelId, "", 310, 48, 30, 10, kLabel},
            {"STATIC", kPrintPrinterId, "", 340, 48, 70, 10, kValue},
            {"STATIC", kPrintPaperLabelId, "", 310, 60, 30, 10, kLabel},
            {"STATIC", kPrintPaperId, "", 340, 60, 70, 10, kValue},
            {"STATIC", kPrintAreaLabelId, "", 310, 72, 30, 10, kLabel},
            {"STATIC", kPrintAreaId, "", 340, 72, 70, 10, kLabel},
            {"SysTabControl32", kPrintLayoutTabsId, "", 310, 85, 140, 200, WS_TABSTOP},
            {"STATIC", kPrintTabFrameId, "", 310, 100, 140, 180, SS_LEFT},
            {"COMBOBOX", kPrintSizeComboId, "", 0, 0, 100, 200, kList | WS_GROUP},
            {"BUTTON", kPrintPortraitId, "", 0, 0, 50, 10, kRadio | WS_GROUP},
            {"BUTTON", kPrintLandscapeId, "", 0, 0, 50, 10, kRadio},
            {"STATIC", kPrintRowsLabelId, "", 0, 0, 50, 10, kLabel},
            {"COMBOBOX", kPrintRowsId, "", 0, 0, 50, 200, kList | WS_GROUP},
            {"STATIC", kPrintColumnsLabelId, "", 0, 0, 50, 10, kLabel},
            {"COMBOBOX", kPrintColumnsId, "", 0, 0, 50, 200, kList},
            {"STATIC", kPrintCellSizeLabelId, "", 0, 0, 50, 10, kLabel},
            {"STATIC", kPrintCellSizeId, "", 0, 0, 50, 10, kLabel},
            {"STATIC", kPrintPerPageId, "", 0, 0, 100, 10, kLabel},
            {"STATIC", kPrintLine1Id, "", 0, 0, 100, 4, SS_LEFT},
            {"STATIC", kPrintCaptionLabelId, "", 0, 0, 50, 10, kLabel},
            {"COMBOBOX", kPrintCaptionId, "", 0, 0, 50, 200, kList},
            {"STATIC", kPrintGapLabelId, "", 0, 0, 50, 10, kLabel},
            {"EDIT", kPrintGapId, "", 0, 0, 30, 12, kNumberEdit},
            {"msctls_updown32", kPrintGapSpinId, "", 0, 0, 8, 12, kSpin},
            {"STATIC", kPrintLine2Id, "", 0, 0, 100, 4, SS_LEFT},
            {"BUTTON", kPrintFit0Id, "", 0, 0, 100, 10, kRadio | WS_GROUP},
            {"BUTTON", kPrintFit1Id, "", 0, 0, 100, 10, kRadio},
            {"BUTTON", kPrintFit2Id, "", 0, 0, 100, 10, kRadio},
            {"BUTTON", kPrintFit4Id, "", 0, 0, 100, 10, kRadio},
            {"STATIC", kPrintAlignLabelId, "", 0, 0, 50, 10, kLabel},
            {"COMBOBOX", kPrintAlignId, "", 0, 0, 50, 200, kList | WS_GROUP},
            {"COMBOBOX", kPrintDpiId, "", 0, 0, 50, 200, kList},
            {"STATIC", kPrintLine3Id, "", 0, 0, 100, 4, SS_LEFT},
            {"BUTTON", kPrintBordersId, "", 0, 0, 100, 10, kCheck},
            {"BUTTON", kPrintPhotoFlagId, "", 0, 0, 100, 10, kCheck},
            {"STATIC", kPrintFactorLabelId, "", 0, 0, 50, 10, kLabel},
            {"STATIC", kPrintFactorValueId, "", 0, 0, 20, 10, kLabel | SS_RIGHT},
            {"BUTTON", kPrintFactorResetId, "", 0, 0, 20, 10, kOwnerDrawn},
            {"msctls_trackbar32", kPrintFactorSliderId, "", 0, 0, 100, 12, kSlider},
            {"STATIC", kPrintLine4Id, "", 0, 0, 100, 4, SS_LEFT},
            {"BUTTON", kPrintTone101Id, "", 0, 0, 50, 12, kOwnerDrawn},
            {"BUTTON", kPrintTone102Id, "", 0, 0, 50, 12, kOwnerDrawn},
            {"BUTTON", kPrintResetAllId, "", 0, 0, 100, 12, kOwnerDrawn},
            {"BUTTON", kPrintWebId, "", 310, 280, 100, 12, kOwnerDrawn},
        },
};

// One set for the whole program, not one for each page; an empty function in it means that the
// page skips that call.
PrintShellFunctions shellFunctions;

}  // namespace

void SetPrintShellFunctions(PrintShellFunctions functions) {
    // The whole set is replaced, so a function left empty in the new set is gone even if the old
    // one had it.
    shellFunctions = std::move(functions);
}

const PrintShellFunctions& GetPrintShellFunctions() {
    // This is a reference to the live set, so a later SetPrintShellFunctions changes what a holder
    // of it sees.
    return shellFunctions;
}

CPrintPage::CPrintPage(CWnd* parent) : CDialog(kPrintTemplate, parent) {
    // The template names the window classes of the strip and the canvas, so both must be
    // registered before the dialog creates its controls.
    CThumbnailView::RegisterWindowClass();
    CPrintCanvas::RegisterWindowClass();
    CPhotoBrowserPanel::RegisterBitmaps();
    RegisterEditorBitmaps();
    ControlBitmaps::EnsureRemoveSelectedBitmap();
}

CPrintPage::~CPrintPage() {
    // The window goes while this object is still a complete CPrintPage, so OnDestroy runs here and
    // withdraws the sink. In a base destructor the override would no longer be reached, and the
    // members bound to the controls would be gone.
    if (GetSafeHwnd())
        DestroyWindow();
    // The canvas drops its items and leaves the pool before the pool deletes its entries.
    m_canvas.SetPhotoPool(nullptr);
}

void CPrintPage::DoDataExchange(CDataExchange* dx) {
    // Binds the members to the template's controls by id. A control used through a member needs
    // its entry here as well as in the template.
    DDX_Control(dx, kPrintStripId, m_strip);
    DDX_Control(dx, kPrintCanvasId, m_canvas);
    DDX_Control(dx, kPrintLayoutTabsId, m_layoutTabs);
    DDX_Control(dx, kPrintSizeComboId, m_sizeCombo);
    DDX_Control(dx, kPrintRowsId, m_rowsCombo);
    DDX_Control(dx, kPrintColumnsId, m_columnsCombo);
    DDX_Control(dx, kPrintCaptionId, m_captionCombo);
    DDX_Control(dx, kPrintAlignId, m_alignCombo);
    DDX_Control(dx, kPrintDpiId, m_dpiCombo);
    DDX_Control(dx, kPrintPortraitId, m_portraitButton);
    DDX_Control(dx, kPrintLandscapeId, m_landscapeButton);
    // The buttons are bound through a table of ids because the ids need not be consecutive: the
    // handler table also lists the fourth one apart from the first three.
    for (int i = 0; i < 4; ++i)
        DDX_Control(dx, kPrintFitIds[i], m_fitButtons[i]);
    DDX_Control(dx, kPrintBordersId, m_bordersCheck);
    DDX_Control(dx, kPrintPhotoFlagId, m_photoFlagCheck);
    DDX_Control(dx, kPrintGapId, m_gapEdit);
    DDX_Control(dx, kPrintGapSpinId, m_gapSpin);
    DDX_Control(dx, kPrintFactorSliderId, m_factorSlider);
    DDX_Control(dx, kPrintAddMenuId, m_addButton);
    DDX_Control(dx, kPrintPrintId, m_printButton);
    DDX_Control(dx, kPrintSetupId, m_setupButton);
    DDX_Control(dx, kPrintWebId, m_webButton);
    DDX_Control(dx, kPrintTone101Id, m_tone101Button);
    DDX_Control(dx, kPrintTone102Id, m_tone102Button);
    DDX_Control(dx, kPrintResetAllId, m_resetAllButton);
    DDX_Control(dx, kPrintFactorResetId, m_factorResetButton);
    DDX_Control(dx, kPrintDeleteId, m_deleteButton);
    DDX_Control(dx, kPrintRemoveAllId, m_removeAllButton);
    DDX_Control(dx, kPrintCopyMenuId, m_copyMenuButton);
    DDX_Control(dx, kPrintTextureId, m_textureButton);
    DDX_Control(dx, kPrintCellSizeId, m_cellSizeText);
    DDX_Control(dx, kPrintPerPageId, m_perPageText);
    DDX_Control(dx, kPrintFactorValueId, m_factorText);
    DDX_Control(dx, kPrintPrinterId, m_printerText);
    DDX_Control(dx, kPrintPaperId, m_paperText);
    DDX_Control(dx, kPrintAreaId, m_areaText);
    DDX_Control(dx, kPrintPageTextId, m_pageText);
    DDX_Control(dx, kPrintTabFrameId, m_tabFrame);
    DDX_Control(dx, kPrintPreviousId, m_previousButton);
    DDX_Control(dx, kPrintNextId, m_nextButton);
    const int lineIds[4] = {kPrintLine1Id, kPrintLine2Id, kPrintLine3Id, kPrintLine4Id};
    for (int i = 0; i < 4; ++i)
        DDX_Control(dx, lineIds[i], m_lines[i]);
}

BOOL CPrintPage::OnInitDialog() {
    // The base call comes first, because the control members used below are bound through
    // DoDataExchange.
    CDialog::OnInitDialog();
    SetPrintPageSink(this);
    CAppSettings* settings = CAppSettings::GetInstance(true);

    // Name and listener are in place before the panel is created, so they already hold for
    // anything it does while being created.
    m_panel.pageName = PrintPageName;
    m_panel.listener = this;
    m_panel.CreateOnPage(this, settings->PrintPanelWidth, settings->PrintPanelTreeHeight,
                         settings->PrintPanelShown);

    // Model and view are both given the same square cell size, and the view is attached last, when
    // the two are fully set up.
    m_stripModel.mode = 1;
    m_stripModel.showInfo = false;
    m_stripModel.SetThumbnailSize(kStripCell, kStripCell);
    m_strip.cellWidth = kStripCell;
    m_strip.cellHeight = kStripCell;
    m_strip.showCaptions = false;
    m_strip.dragEnabled = true;
    m_strip.fileDropReceiver = this;
    m_strip.listener = this;
    m_strip.SetHorizontal();
    m_stripModel.AttachView(&m_strip);

    // The canvas learns the printable area in millimetres and in device pixels, both taken from
    // the same printer settings, so that the two measures belong together.
    m_canvas.SetPageMetrics(m_printer.GetPrintableWidthMM(), m_printer.GetPrintableHeightMM(),
                            m_printer.GetPrintableWidthPx(), m_printer.GetPrintableHeightPx());
    // The pool is lent to the canvas, not given: the page keeps it as a member, and the destructor
    // takes it away from the canvas again.
    m_canvas.SetPhotoPool(&m_pool);
    m_canvas.SetFileDropReceiver(this);
    m_canvas.SetEventListener(this);
    m_canvas.SetBackgroundTexture(settings->PrintBackground);

    SetUpControls();
    SetTexts();
    ShowCanvasValues();
    m_initialised = true;
    Relayout();
    UpdateControls();
    // FALSE tells the dialog code not to set the focus to the first control; OnActivate puts it on
    // the strip instead.
    return FALSE;
}

void CPrintPage::OnDestroy() {
    // Withdrawn only if it is still this page, so a page that registered later keeps receiving
    // pictures.
    if (GetPrintPageSink() == this)
        SetPrintPageSink(nullptr);
    CDialog::OnDestroy();
}

// ---- ITabPage and IPrintSink --------------------------------------------------------------------------

void CPrintPage::AddFiles(CWnd*, const std::vector<std::string>& files) {
    // Unlike the overload without a window, this one adds the files without bringing the page to
    // the front.
    AddFilesTimes(files, 1);
    UpdateControls();
}

void CPrintPage::GetName(std::string& out) {
    out = PrintPageName;
}

void CPrintPage::OnActivate() {
    // The folder tree is set up when the page is activated, not when its window is created.
    m_panel.InitFolderTree();
    UpdateControls();
    m_strip.SetFocus();
}

void CPrintPage::SelectThisPage() {
    // Without a registered selectPage function the pictures are still added, just without
    // switching the tab.
    if (shellFunctions.selectPage)
        shellFunctions.selectPage(GetParent(), PrintPageName);
}

bool CPrintPage::AddImage(const CImageBuffer& image, const std::string& name) {
    SelectThisPage();
    AddImageTimes(image, name, 1);
    UpdateControls();
    return true;
}

bool CPrintPage::AddFiles(const std::vector<std::string>& files) {
    // Files handed over through the sink come from elsewhere in the program, so the page is
    // brought to the front before they are added.
    SelectThisPage();
    AddFilesTimes(files, 1);
    UpdateControls();
    return true;
}

// ---- The strip in step with the canvas ----------------------------------------------------------------

std::vector<int> CPrintPage::StripSelection() const {
    // Ascending item indices, whatever the order in which the photos were selected.
    std::vector<int> selection;
    m_strip.GetSortedSelection(selection);
    return selection;
}

// The canvas shows the sheet of the photo selected last and tints the selected photos.
void CPrintPage::SyncSelection() {
    std::vector<int> selection;
    m_strip.GetSelection(selection);
    // The last selected photo must be read before the sort. Selecting item 5 and then item 2 gives
    // 5, 2 and shows the sheet of 2; after sorting, the back would be 5.
    if (!selection.empty())
        m_canvas.ShowItemPage(selection.back());
    std::sort(selection.begin(), selection.end());
    m_canvas.SetSelection(selection);
}

void CPrintPage::AppendStripItem(int canvasIndex, const std::string& path) {
    // An item is appended even when the canvas has no valid picture for it; the strip then gets an
    // empty buffer. Skipping it would shift the later indices of the strip against those of the
    // canvas.
    CImageBuffer* picture = m_canvas.GetItemImage(canvasIndex);
    CImageBuffer copy;
    if (picture && picture->IsValid())
        copy.CopyFrom(*picture);
    m_stripModel.AppendFile(path, &copy, false);
}

void CPrintPage::RefreshStripThumbnails(const std::vector<int>& indices) {
    for (int index : indices) {
        CImageBuffer* picture = m_canvas.GetItemImage(index);
        // An item without a valid picture keeps the thumbnail it has.
        if (!picture || !picture->IsValid())
            continue;
        CImageBuffer copy;
        copy.CopyFrom(*picture);
        m_stripModel.MakeThumbnail(index, true, &copy, copy.GetWidth(), copy.GetHeight());
    }
}

// The last `added` canvas items join the strip, with `path` as their strip path, and become the selection.
void CPrintPage::ShowAddedItems(int added, const std::string& path) {
    if (added <= 0)
        return;
    m_strip.ClearSelection();
    const int count = m_canvas.GetItemCount();
    // With 7 items of which 2 are new, this covers 5 and 6. Toggling selects them because the
    // selection was cleared just before, and the newest is selected last, so SyncSelection shows
    // its sheet.
    for (int i = count - added; i < count; ++i) {
        AppendStripItem(i, path);
        m_strip.ToggleSelection(i);
    }
    m_strip.Redraw();
    m_strip.EnsureVisible(count - 1, true);
    SyncSelection();
}

int CPrintPage::AddFilesTimes(const std::vector<std::string>& files, int times) {
    CWaitCursor wait;
    std::vector<std::string> repeated;
    // Copies of a file stay side by side: files a and b taken twice give a, a, b, b. A negative
    // number of times counts as zero.
    for (const std::string& file : files)
        repeated.insert(repeated.end(), static_cast<std::size_t>(std::max(0, times)), file);
    // A negative result of the canvas is treated as nothing added, which makes ShowAddedItems
    // return at once.
    const int added = std::max(0, m_canvas.AddFiles(repeated));
    ShowAddedItems(added, "");
    UpdateControls();
    return added;
}

// A pasted or handed-over picture: the canvas finds the pool entry by its key, which is also the strip path.
int CPrintPage::AddEntryTimes(CPoolPhoto* entry, int times) {
    int added = 0;
    // A null entry, such as a failed paste may give, or one without a valid picture adds nothing,
    // but the controls are still updated and the canvas still takes the focus.
    if (entry && entry->GetImage() && entry->GetImage()->IsValid()) {
        const std::string key = entry->GetKey();
        // times must not be negative here, since the cast would turn it into a huge count; both
        // callers refuse zero and less beforehand.
        added =
            std::max(0, m_canvas.AddFiles(std::vector<std::string>(static_cast<std::size_t>(times), key)));
        ShowAddedItems(added, key);
    }
    UpdateControls();
    m_canvas.SetFocus();
    return added;
}

int CPrintPage::AddImageTimes(const CImageBuffer& image, const std::string& name, int times) {
    if (!image.IsValid() || times <= 0)
        return 0;
    CWaitCursor wait;
    // The pool is given a copy, so the caller's picture stays as it is and may go away afterwards.
    CImageBuffer copy;
    copy.CopyFrom(image);
    return AddEntryTimes(m_pool.AddImage(name, copy), times);
}

int CPrintPage::PasteTimes(int times) {
    if (times <= 0)
        return 0;
    CWaitCursor wait;
    // The clipboard is read into the pool once, and the resulting entry is then placed the given
    // number of times.
    return AddEntryTimes(m_pool.AddFromClipboard(), times);
}

// ---- Events -------------------------------------------------------------------------------------------

void CPrintPage::StorePanelLayout() {
    CAppSettings* settings = CAppSettings::GetInstance(true);
    // Fills the three settings that OnInitDialog passes to the panel, so the next page opens with
    // this layout.
    m_panel.GetLayout(settings->PrintPanelWidth, settings->PrintPanelTreeHeight, settings->PrintPanelShown);
}

void CPrintPage::OnEvent(CWnd* sender, const std::string& event, const std::string& argument) {
    // The sender is tested before the event name, since the panel and the strip can both report
    // events of CThumbnailView. An event that matches nothing below is ignored.
    if (sender == &m_panel) {
        if (event == CPhotoBrowserPanel::kPanelCollapsed || event == CPhotoBrowserPanel::kPanelExpanded ||
            event == CSplitterBar::kMovedEvent) {
            StorePanelLayout();
            // Hidden while its controls are moved, so the steps in between are not drawn.
            ShowWindow(SW_HIDE);
            Relayout();
            UpdateControls();
            ShowWindow(SW_SHOW);
        } else if (event == CPhotoBrowserPanel::kTreeHeightChanged) {
            // The tree height changes the division inside the panel and not its width, so the page
            // needs no new layout.
            StorePanelLayout();
        } else if (event == CThumbnailView::kOpenRequested || event == CThumbnailView::kItemDoubleClicked) {
            std::string file;
            // An empty result means that no file is selected, and the request is dropped.
            // Otherwise the photo is added once, through the overload that does not switch the
            // tab.
            m_panel.GetSelectedFile(file);
            if (!file.empty())
                AddFiles(this, {file});
        }
    } else if (sender == &m_strip) {
        if (event == CThumbnailView::kSelectionChanged) {
            CWaitCursor wait;
            SyncSelection();
            UpdateControls();
        } else if (event == CThumbnailView::kItemsMoved) {
            // The strip moved the items as one block; the canvas moves the same items to the place that
            // gives the same block.
            std::vector<int> moved;
            m_strip.GetLastMovedItems(moved);
            // moved holds the indices before the move, and the strip's selection gives those after
            // it. Sorting is needed for the binary search below.
            std::sort(moved.begin(), moved.end());
            const std::vector<int> block = StripSelection();
            if (!moved.empty() && !block.empty()) {
                const int count = m_canvas.GetItemCount();
                for (int target = 0; target <= count; ++target) {
                    const int below = static_cast<int>(std::lower_bound(moved.begin(), moved.end(), target) -
                                                       moved.begin());
                    // A target counts places before the move, so the moved items below it are
                    // subtracted to get where the block starts afterwards. If items 1 and 3 of six
                    // now start at 2, target 3 has one moved item below it and 3 - 1 = 2 fits.
                    // Target 4 would give the same order; the first match is taken.
                    if (target - below == block.front()) {
                        m_canvas.MoveItemsTo(moved, target);
                        break;
                    }
                }
            }
            SyncSelection();
            UpdateControls();
        } else if (event == CThumbnailView::kMenuRequested) {
            ShowPhotoMenu();
        }
    } else if (sender == &m_canvas) {
        // Canvas events carry the item index as text; the click on an empty place makes no use of
        // it.
        const int index = StringToInt(argument);
        if (event == CPrintCanvas::kItemClickEvent) {
            m_stripModel.SelectItem(index);
            SyncSelection();
            UpdateControls();
        } else if (event == CPrintCanvas::kEmptyClickEvent) {
            // With nothing selected, SyncSelection removes the tint but leaves the canvas on the
            // sheet it shows.
            m_strip.ClearSelection();
            m_strip.Redraw();
            SyncSelection();
            UpdateControls();
        } else if (event == CPrintCanvas::kContextMenuEvent) {
            // A right click inside a selection keeps it, so the menu applies to the whole
            // selection; on another photo it selects that one first.
            if (!m_strip.IsSelected(index)) {
                m_stripModel.SelectItem(index);
                SyncSelection();
            }
            ShowPhotoMenu();
        }
    }
}

// ---- Keys ---------------------------------------------------------------------------------------------

BOOL CPrintPage::PreTranslateMessage(MSG* msg) {
    if (msg->message != WM_KEYDOWN)
        return CDialog::PreTranslateMessage(msg);
    // The high bit of GetKeyState tells whether the key is down; the low bit is the toggle state
    // and is masked out.
    const bool ctrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    const bool inEdit = HasFocus(&m_gapEdit);
    using A = PrintKeyAction;
    // MapPrintKey makes the decision, also from whether the gap edit has the focus. Returning TRUE
    // uses up the key, while a break hands it on to the dialog's own handling.
    switch (MapPrintKey(static_cast<unsigned>(msg->wParam), ctrl, inEdit)) {
        case A::None:
            break;
        case A::Swallow:
            return TRUE;
        case A::AddPhotos:
            RunCommand(kAddPhotosCommand);
            return TRUE;
        case A::DeleteSelected:
            RunCommand(kPrintDeleteId);
            return TRUE;
        case A::RemoveAll:
            RunCommand(kPrintRemoveAllId);
            return TRUE;
        case A::MoveUp:
            MoveSelection(true, true);
            return TRUE;
        case A::MoveDown:
            MoveSelection(false, true);
            return TRUE;
        case A::Copy:
            RunCommand(kCopyCommand);
            return TRUE;
        case A::Paste:
            // The key pastes a single copy directly and does not go through RunCommand.
            PasteTimes(1);
            return TRUE;
        case A::Refresh:
        case A::RefreshFlushing:
            // Both refresh actions end here, and the Ctrl state tells the panel which was meant.
            // The key then goes on to the base class as well.
            m_panel.Refresh(ctrl);
            break;
    }
    return CDialog::PreTranslateMessage(msg);
}

void CPrintPage::OnLButtonDown(UINT flags, CPoint point) {
    // A click on the bare page takes the focus out of the gap edit, so the following keys are read
    // as page keys again.
    m_canvas.SetFocus();
    CDialog::OnLButtonDown(flags, point);
}

// ---- Handler table ------------------------------------------------------------------------------------

const MessageMap* CPrintPage::GetMessageMap() const {
    // Built once, on the first call, and shared by the pages; messages not listed go to the base
    // map. Entries with a range of one id are there because range handlers receive the id, which
    // lets one method serve several controls. Real ranges, such as borders to photo flag or
    // previous to next, depend on the numeric order of the ids: renumbering can drop a control
    // from its handler or bring in a foreign one.
    static const MessageMap map(
        CDialog::GetMessageMap(),
        {
            on::Notify(TCN_SELCHANGE, kPrintLayoutTabsId, &CPrintPage::OnLayoutTabChanged),
            on::CbnSelChange(kPrintSizeComboId, &CPrintPage::OnSizeChosen),
            on::ControlRange(BN_CLICKED, kPrintPortraitId, kPrintPortraitId,
                             &CPrintPage::OnOrientationClicked),
            on::ControlRange(BN_CLICKED, kPrintLandscapeId, kPrintLandscapeId,
                             &CPrintPage::OnOrientationClicked),
            on::ControlRange(CBN_SELCHANGE, kPrintRowsId, kPrintRowsId, &CPrintPage::OnGridChanged),
            on::ControlRange(CBN_SELCHANGE, kPrintColumnsId, kPrintColumnsId, &CPrintPage::OnGridChanged),
            on::CbnSelChange(kPrintCaptionId, &CPrintPage::OnCaptionChanged),
            on::EnChange(kPrintGapId, &CPrintPage::OnGapEdited),
            on::ControlRange(BN_CLICKED, kPrintFit0Id, kPrintFit2Id, &CPrintPage::OnFitClicked),
            on::ControlRange(BN_CLICKED, kPrintFit4Id, kPrintFit4Id, &CPrintPage::OnFitClicked),
            on::CbnSelChange(kPrintAlignId, &CPrintPage::OnAlignmentChanged),
            on::CbnSelChange(kPrintDpiId, &CPrintPage::OnDpiChanged),
            on::ControlRange(BN_CLICKED, kPrintBordersId, kPrintPhotoFlagId, &CPrintPage::OnCheckClicked),
            on::ControlRange(BN_CLICKED, kPrintTone102Id, kPrintTone102Id, &CPrintPage::OnCommandClicked),
            on::ControlRange(BN_CLICKED, kPrintTone101Id, kPrintTone101Id, &CPrintPage::OnCommandClicked),
            on::ControlRange(BN_CLICKED, kPrintResetAllId, kPrintResetAllId, &CPrintPage::OnCommandClicked),
            on::ControlRange(BN_CLICKED, kPrintFactorResetId, kPrintFactorResetId,
                             &CPrintPage::OnCommandClicked),
            on::ControlRange(BN_CLICKED, kPrintAddMenuId, kPrintPrintId, &CPrintPage::OnCommandClicked),
            on::ControlRange(BN_CLICKED, kPrintSetupId, kPrintSetupId, &CPrintPage::OnCommandClicked),
            on::ControlRange(BN_CLICKED, kPrintCopyMenuId, kPrintCopyMenuId, &CPrintPage::OnCommandClicked),
            on::ControlRange(BN_CLICKED, kPrintTextureId, kPrintTextureId, &CPrintPage::OnCommandClicked),
            on::ControlRange(BN_CLICKED, kPrintWebId, kPrintWebId, &CPrintPage::OnCommandClicked),
            on::ControlRange(BN_CLICKED, kPrintPreviousId, kPrintNextId, &CPrintPage::OnCommandClicked),
        });
    return &map;
}
