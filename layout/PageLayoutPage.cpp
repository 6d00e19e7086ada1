// CPageLayoutPage: the template and its bindings, the set-up, the page protocol, the events of the side panel
// and the template list, the value controls, the keys, the layout and the handler table.
#include "layout/PageLayoutPage.h"

#include <algorithm>

#include "common/AppSettings.h"
#include "common/PageNames.h"
#include "common/Text.h"
#include "common/TranslationTable.h"
#include "common/WindowText.h"
#include "controls/EditorBitmaps.h"
#include "controls/SplitterBar.h"
#include "editor/BackgroundMenu.h"
#include "imaging/ImageBuffer.h"
#include "layout/PageTemplate.h"
#include "layout/TemplateLibrary.h"
#include "platform/window/Input.h"

namespace {

// Builds the page-layout tab from an in-memory dialog template and turns the events of its
// controls into calls on m_canvas, which holds the page being edited. OnInitDialog binds the
// controls, restores the saved settings and only then sets m_initialised, without which Layout and
// UpdateControls return at once. The template list is filled on the first OnActivate, one row per
// library template, so a row index is also a library index. Handlers change the canvas first and
// call UpdateControls afterwards, which reads the canvas back into the buttons and texts.
// StorePageValues and StorePanelLayout copy the current values into the shared settings object.
constexpr DWORD kOwnerDrawn = WS_TABSTOP | BS_OWNERDRAW;
constexpr DWORD kLabel = SS_LEFT | SS_CENTERIMAGE | SS_NOPREFIX;
// ES_NUMBER limits what can be typed but sets no upper bound, so the range is enforced by
// ReadNumber and by the focus-lost handlers.
constexpr DWORD kNumberEdit = WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL | ES_NUMBER;
// UDS_SETBUDDYINT makes the spin write its position into the edit as text. UDS_ALIGNRIGHT places
// it inside the right end of its buddy, which is why Layout sets the buddy again after each move.
constexpr DWORD kSpin = UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_NOTHOUSANDS;
constexpr DWORD kSlider = WS_TABSTOP | TBS_HORZ | TBS_NOTICKS | TBS_BOTH;

// Every control is placed by Layout; the template's rectangles only give each one a start.
const DialogTemplate kPageLayoutTemplate{
    .id = IDD_PAGE_LAYOUT,
    .style = WS_CHILD | DS_CONTROL | WS_CLIPCHILDREN,
    .caption = "",
    .cx = 600,
    .cy = 300,
    .fontFace = "MS Shell Dlg",
    .pointSize = 8,
    .controls =
        {
            {CPageLayoutCanvas::kClassName, kPageLayoutCanvasId, "", 0, 0, 300, 200, WS_TABSTOP},
            {"STATIC", kPageLayoutViewLabelId, "", 0, 210, 60, 10, kLabel | SS_RIGHT},
            {"msctls_trackbar32", kPageLayoutViewSliderId, "", 0, 210, 60, 10, kSlider},
            {"STATIC", kPageLayoutViewTextId, "", 0, 210, 25, 10, kLabel | SS_NOTIFY},
            {"BUTTON", kPageLayoutTextureId, "", 0, 210, 10, 10, kOwnerDrawn},
            {"BUTTON", kPageLayoutFullScreenId, "", 0, 210, 10, 10, kOwnerDrawn},
            {"BUTTON", kPageLayoutSaveId, "", 310, 0, 80, 14, kOwnerDrawn},
            {"BUTTON", kPageLayoutEditorId, "", 310, 16, 80, 14, kOwnerDrawn},
            {"BUTTON", kPageLayoutFileMenuId, "", 390, 16, 12, 12, kOwnerDrawn},
            {"STATIC", kPageLayoutSizeLabelId, "", 0, 0, 40, 10, kLabel},
            {"BUTTON", kPageLayoutSizeMenuId, "", 0, 0, 60, 12, kOwnerDrawn},
            {"STATIC", kPageLayoutSpacingLabelId, "", 0, 0, 40, 10, kLabel},
            {"EDIT", kPageLayoutSpacingId, "", 0, 0, 30, 12, kNumberEdit},
            {"msctls_updown32", kPageLayoutSpacingSpinId, "", 0, 0, 8, 12, kSpin},
            {"STATIC", kPageLayoutRoundingLabelId, "", 0, 0, 40, 10, kLabel},
            {"EDIT", kPageLayoutRoundingId, "", 0, 0, 30, 12, kNumberEdit},
            {"msctls_updown32", kPageLayoutRoundingSpinId, "", 0, 0, 8, 12, kSpin},
            {"STATIC", kPageLayoutColourLabelId, "", 0, 0, 40, 10, kLabel},
            {"BUTTON", kPageLayoutColourId, "", 0, 0, 30, 12, kOwnerDrawn},
            {"BUTTON", kPageLayoutFavouriteFrameId, "", 0, 0, 12, 12, kOwnerDrawn},
            {"BUTTON", kPageLayoutFrameId, "", 0, 0, 30, 12, kOwnerDrawn},
            {"BUTTON", kPageLayoutEffectsId, "", 0, 0, 30, 12, kOwnerDrawn},
            {CThumbnailView::kClassName, kPageLayoutTemplatesId, "", 310, 100, 100, 100, WS_TABSTOP | WS_BORDER},
        },
};

// One set for the whole program, shared by every page. Its std::function members start out empty,
// so callers test them before a call.
PageLayoutShellFunctions shellFunctions;

// Returns the text by value, so a pointer from Text(key).c_str() is valid only until the end of
// the expression that uses it.
std::string Text(const char* key) {
    return CTranslationTable::GetInstance(true)->GetText(key);
}

// A button that shows a picture and no text. SetUpControls passes over a row whose control is not
// a CSkinButton.
struct SkinRow {
    int id;
    int bitmap;
    const char* tip;
};
constexpr SkinRow kSkinRows[] = {
    {kPageLayoutFileMenuId, 187, "PageLayout.Tip.FileMenu"},
    {kPageLayoutFullScreenId, 171, "PageLayout.Tip.FullScreen"},
    {kPageLayoutFavouriteFrameId, 169, "PageLayout.Tip.FavouriteFrame"},
    {kPageLayoutTextureId, 185, "PageLayout.Tip.Texture"},
};

// A button with a text caption. An empty caption means the text is set elsewhere: the page-size
// button gets its text from UpdateControls.
struct CaptionRow {
    int id;
    const char* caption;
    const char* tip;
};
constexpr CaptionRow kCaptionRows[] = {
    {kPageLayoutSaveId, "PageLayout.Button.Save", "PageLayout.Tip.Save"},
    {kPageLayoutEditorId, "PageLayout.Button.Editor", "PageLayout.Tip.Editor"},
    {kPageLayoutSizeMenuId, "", "PageLayout.Tip.PageSize"},
    {kPageLayoutFrameId, "PageLayout.Button.Frame", "PageLayout.Tip.Frame"},
    {kPageLayoutEffectsId, "PageLayout.Button.Effects", "PageLayout.Tip.Effects"},
};

// Labels have no member variable, so they are reached through GetDlgItem by these ids.
struct LabelRow {
    int id;
    const char* key;
};
constexpr LabelRow kLabelRows[] = {
    {kPageLayoutSizeLabelId, "PageLayout.Label.PageSize"},
    {kPageLayoutSpacingLabelId, "PageLayout.Label.Spacing"},
    {kPageLayoutRoundingLabelId, "PageLayout.Label.Rounding"},
    {kPageLayoutColourLabelId, "PageLayout.Label.Background"},
    {kPageLayoutViewLabelId, "PageLayout.Label.View"},
};

// Always gives a value in 0..high. Commas and spaces are dropped before the conversion: with high
// at 100, "1,250" is read as 1250 and comes back as 100.
int ReadNumber(CWnd* edit, int high) {
    return std::clamp(StringToInt(RemoveChars(edit->GetWindowText(), ", ")), 0, high);
}

}  // namespace

// Replaces the whole set at once. A function left unset in the new set is unset afterwards, even
// if an earlier call had supplied it.
void SetPageLayoutShellFunctions(PageLayoutShellFunctions functions) {
    shellFunctions = std::move(functions);
}

// Gives a reference to the one stored set, so a later replacement is seen through it too. The
// header does not declare this function; PageLayoutPageCommands.cpp declares it itself, and the
// two signatures must stay the same.
const PageLayoutShellFunctions& GetPageLayoutShellFunctions() {
    return shellFunctions;
}

// The template names the canvas and thumbnail classes, and a dialog cannot be created while a
// control's window class is unknown. Registering them here puts that ahead of any creation of the
// window.
CPageLayoutPage::CPageLayoutPage(CWnd* parent) : CDialog(kPageLayoutTemplate, parent) {
    CThumbnailView::RegisterWindowClass();
    CPageLayoutCanvas::RegisterWindowClass();
    CPhotoBrowserPanel::RegisterBitmaps();
    RegisterEditorBitmaps();
}

// The window goes while the members bound to its controls still exist. Left to the base
// destructor, it would be destroyed after them.
CPageLayoutPage::~CPageLayoutPage() {
    if (GetSafeHwnd())
        DestroyWindow();
}

// Binds controls only; no values are exchanged here. Spacing, rounding and colour travel through
// ShowPageValues, StorePageValues and the event handlers instead.
void CPageLayoutPage::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, kPageLayoutCanvasId, m_canvas);
    DDX_Control(dx, kPageLayoutTemplatesId, m_templateList);
    DDX_Control(dx, kPageLayoutFileMenuId, m_fileMenuButton);
    DDX_Control(dx, kPageLayoutFullScreenId, m_fullScreenButton);
    DDX_Control(dx, kPageLayoutFavouriteFrameId, m_favouriteFrameButton);
    DDX_Control(dx, kPageLayoutTextureId, m_textureButton);
    DDX_Control(dx, kPageLayoutSaveId, m_saveButton);
    DDX_Control(dx, kPageLayoutEditorId, m_editorButton);
    DDX_Control(dx, kPageLayoutSizeMenuId, m_sizeButton);
    DDX_Control(dx, kPageLayoutFrameId, m_frameButton);
    DDX_Control(dx, kPageLayoutEffectsId, m_effectsButton);
    DDX_Control(dx, kPageLayoutSpacingId, m_spacingEdit);
    DDX_Control(dx, kPageLayoutRoundingId, m_roundingEdit);
    DDX_Control(dx, kPageLayoutSpacingSpinId, m_spacingSpin);
    DDX_Control(dx, kPageLayoutRoundingSpinId, m_roundingSpin);
    DDX_Control(dx, kPageLayoutColourId, m_colourButton);
    DDX_Control(dx, kPageLayoutViewSliderId, m_viewSlider);
    DDX_Control(dx, kPageLayoutViewTextId, m_viewText);
}

BOOL CPageLayoutPage::OnInitDialog() {
    // Must come first, because the control members used below are bound through DoDataExchange
    // during this call.
    CDialog::OnInitDialog();
    CAppSettings* settings = CAppSettings::GetInstance(true);

    // The side panel is not in the page's template but is a child dialog of its own. Its listener
    // and stored layout are in place before Create makes the window.
    m_panel.pageName = PageLayoutPageName;
    m_panel.listener = this;
    m_panel.SetLayout(settings->PageLayoutPanelWidth, settings->PageLayoutPanelTreeHeight,
                      settings->PageLayoutPanelShown);
    m_panel.Create(IDD_PHOTO_BROWSER_PANEL, this);
    m_panel.ShowWindow(SW_SHOW);
    // Only the z-order changes, since the flags make the zero position and size count for nothing.
    // The tab order among siblings follows the z-order, so the panel comes first.
    m_panel.SetWindowPos(HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);

    // The model's thumbnails and the view's cells start at the same 42 by 42 size, and the view is
    // set up before it is attached. FitTemplateCells may widen the cells later; their height
    // stays.
    m_templateModel.mode = 1;
    m_templateModel.showInfo = false;
    m_templateModel.SetThumbnailSize(kThumbnailSide, kThumbnailSide);
    m_templateList.cellWidth = kThumbnailSide;
    m_templateList.cellHeight = kThumbnailSide;
    m_templateList.captionLines = 2;
    m_templateList.listener = this;
    m_templateModel.AttachView(&m_templateList);

    // The panel is asked when the canvas calls, so the folder is the one current at that moment.
    // m_panel is declared before m_canvas and is therefore destroyed after it, which keeps the
    // captured page usable for as long as the canvas exists.
    m_canvas.photoDialogFolder = [this] {
        std::string folder;
        m_panel.GetCurrentFolder(folder);
        return folder;
    };
    // The stored colour goes to the button, not to the canvas. SelectTemplate hands it on when a
    // template is chosen.
    m_colourButton.SetColor(settings->PageLayoutColor);
    m_canvas.SetTextureIndex(CBackgroundMenu::IndexFromSetting(settings->PageLayoutBackground));
    // PageLayoutValue1 holds the spacing and PageLayoutValue2 the rounding. Both are clamped
    // because a stored number may lie outside the range the page accepts.
    m_canvas.SetSpacing(std::clamp(settings->PageLayoutValue1, 0, pagelayout::kMaxSpacing));
    m_canvas.SetRounding(std::clamp(settings->PageLayoutValue2, 0, pagelayout::kMaxRounding));
    m_canvas.SetJpegQuality(settings->JpegQuality);
    // Ranges come before values: an up-down control forces its position into its current range, so
    // a position set earlier could be cut to the default one.
    SetUpControls();
    ShowPageValues();
    // WM_SIZE can arrive while the window is still being created, and Layout ignores it until this
    // flag is set. The two calls below need it and do the first real placing and enabling.
    m_initialised = true;
    Layout();
    UpdateControls();
    // FALSE tells the dialog manager not to move the focus to the first control.
    return FALSE;
}

void CPageLayoutPage::SetUpControls() {
    for (const SkinRow& row : kSkinRows) {
        auto* button = dynamic_cast<CSkinButton*>(GetDlgItem(row.id));
        if (!button)
            continue;
        button->SetButtonType(CSkinButton::HotTrack);
        button->SetTextStyle(CSkinButton::NoText);
        button->SetImage(row.bitmap, CSkinButton::kDefaultKeyColour);
        button->SetToolTipText(Text(row.tip).c_str(), true);
    }
    for (const CaptionRow& row : kCaptionRows) {
        auto* button = dynamic_cast<CSkinButton*>(GetDlgItem(row.id));
        if (!button)
            continue;
        // Without this test the empty key would be looked up as if it were a text.
        if (*row.caption)
            SetWindowTextStr(button, Text(row.caption));
        button->SetToolTipText(Text(row.tip).c_str(), true);
    }
    for (const LabelRow& row : kLabelRows)
        SetWindowTextStr(GetDlgItem(row.id), Text(row.key));
    m_spacingSpin.SetBuddy(&m_spacingEdit);
    m_spacingSpin.SetRange32(0, pagelayout::kMaxSpacing);
    m_roundingSpin.SetBuddy(&m_roundingEdit);
    m_roundingSpin.SetRange32(0, pagelayout::kMaxRounding);
    // The slider works directly in percent with the canvas's own limits, so OnHScroll can pass its
    // position on unconverted. The range is set before the position because a trackbar keeps its
    // position inside the range.
    m_viewSlider.SetRange(CPageLayoutCanvas::kMinViewPercent, CPageLayoutCanvas::kMaxViewPercent);
    m_viewSlider.SetPos(m_canvas.GetViewPercent());
}

// The canvas's spacing and rounding into their edits (without acting on the change: the edits act only
// while they have the focus).
void CPageLayoutPage::ShowPageValues() {
    SetWindowInt(&m_spacingEdit, m_canvas.GetSpacing());
    m_spacingSpin.SetPos32(m_canvas.GetSpacing());
    SetWindowInt(&m_roundingEdit, m_canvas.GetRounding());
    m_roundingSpin.SetPos32(m_canvas.GetRounding());
}

// Spacing and rounding are read from the canvas, so what is stored is what the page uses and not
// the raw text of the edits. The colour comes from the button, so a caller that changes the
// canvas's background has to update the button first, as OpenProject does.
void CPageLayoutPage::StorePageValues() {
    CAppSettings* settings = CAppSettings::GetInstance(true);
    settings->PageLayoutValue1 = m_canvas.GetSpacing();
    settings->PageLayoutValue2 = m_canvas.GetRounding();
    settings->PageLayoutColor = m_colourButton.GetColor();
}

// ---- ITabPage -----------------------------------------------------------------------------------------

void CPageLayoutPage::GetName(std::string& out) {
    out = PageLayoutPageName;
}

void CPageLayoutPage::FillTemplateList() {
    CWaitCursor wait;
    CTemplateLibrary* library = CTemplateLibrary::GetInstance(true);
    // Set before the library is checked, so a missing library is not tried again on later
    // activations.
    m_listFilled = true;
    if (!library)
        return;
    // No template is skipped, not even one without a thumbnail. A gap would shift the rows against
    // the library indices that SelectTemplate and OnActivate rely on.
    for (int i = 0; i < library->GetCount(); ++i) {
        const CPageTemplate* t = library->GetTemplate(i);
        // A fresh copy for each row, alive only until the end of this pass. A template with no
        // valid thumbnail, or whose copy fails, is added with a null picture.
        CImageBuffer thumbnail;
        if (t->GetThumbnail().IsValid())
            thumbnail.CopyFrom(t->GetThumbnail());
        m_templateModel.AppendFile(t->GetDisplayName(), thumbnail.IsValid() ? &thumbnail : nullptr, false);
    }
    m_templateList.Redraw();
}

// The list and the remembered template are dealt with on the first activation only. Later ones
// leave `remembered` at -1, so returning to the tab does not replace the page.
void CPageLayoutPage::OnActivate() {
    int remembered = -1;
    if (!m_listFilled) {
        FillTemplateList();
        CTemplateLibrary* library = CTemplateLibrary::GetInstance(true);
        const std::string& last = CAppSettings::GetInstance(true)->PageLayoutText;
        // -1 stands for no library, no stored name or a name the library does not find, and the
        // check at the end then does nothing.
        remembered = library && !last.empty() ? library->FindTemplate(last) : -1;
        if (library && library->GetCount() > 0 && !m_canvas.HasPage()) {
            m_templateModel.SelectItem(0);
            SelectTemplate(0);
        }
    }
    m_panel.InitFolderTree();
    Layout();
    UpdateControls();
    // Comes after the panel and the layout are ready. If the stored name is found at index 5 and
    // there was no page yet, template 0 is selected above and template 5 takes its place here.
    if (remembered >= 0) {
        m_templateModel.SelectItem(remembered);
        SelectTemplate(remembered);
    }
}

// ---- Page operations ----------------------------------------------------------------------------------

void CPageLayoutPage::UpdateControls() {
    if (!m_initialised)
        return;
    const bool page = m_canvas.HasPage();
    // Spacing and rounding can be edited only on a free-style page; the other page controls need
    // just a page.
    const bool free = page && m_canvas.IsFreeStyle();
    for (int id : {kPageLayoutSaveId, kPageLayoutEditorId, kPageLayoutSizeLabelId, kPageLayoutSizeMenuId,
                   kPageLayoutColourLabelId, kPageLayoutColourId, kPageLayoutFullScreenId})
        GetDlgItem(id)->EnableWindow(page);
    for (int id : {kPageLayoutSpacingLabelId, kPageLayoutSpacingId, kPageLayoutSpacingSpinId,
                   kPageLayoutRoundingLabelId, kPageLayoutRoundingId, kPageLayoutRoundingSpinId})
        GetDlgItem(id)->EnableWindow(free);
    // Without a page the button keeps its own colour. That preserves the colour restored from the
    // settings until SelectTemplate gives it to the first page.
    if (page)
        m_colourButton.SetColor(m_canvas.GetBackground());
    const SIZE size = m_canvas.GetPagePixelSize();
    // The button shows the page's pixel size, and no text without a page. The casts match the LONG
    // fields of SIZE to the integer arguments of the format.
    SetWindowTextStr(&m_sizeButton, page ? FormatString(Text("PageLayout.PageSizeFormat"), int(size.cx),
                                                        int(size.cy))
                                         : std::string());
    SetWindowTextStr(&m_viewText, FormatString(Text("PageLayout.PercentFormat"), m_canvas.GetViewPercent()));
}

// Carries the current colour over to the new template. The background must be set before
// UpdateControls, which copies the canvas's colour back into the button and would otherwise lose
// the user's choice. The template's name is not stored here but in OnEvent, so a template selected
// by OnActivate leaves the setting alone.
void CPageLayoutPage::SelectTemplate(int index) {
    if (index < 0)
        return;
    m_canvas.SetTemplate(index, false);
    m_canvas.SetBackground(m_colourButton.GetColor());
    UpdateControls();
}

// Prefers the folder of the page's first photo and falls back on the folder shown in the panel.
// The result can still be empty, so callers have to cope with that.
std::string CPageLayoutPage::GetWorkFolder() {
    std::string folder = m_canvas.GetFirstPhotoFolder();
    if (folder.empty())
        m_panel.GetCurrentFolder(folder);
    return folder;
}

// ---- Events -------------------------------------------------------------------------------------------

void CPageLayoutPage::StorePanelLayout() {
    CAppSettings* settings = CAppSettings::GetInstance(true);
    // GetLayout writes straight into the three settings fields, in the same order in which
    // SetLayout reads them in OnInitDialog.
    m_panel.GetLayout(settings->PageLayoutPanelWidth, settings->PageLayoutPanelTreeHeight,
                      settings->PageLayoutPanelShown);
}

// The sender is recognised by address and the event by name; any other pair is ignored.
void CPageLayoutPage::OnEvent(CWnd* sender, const std::string& event, const std::string&) {
    if (sender == &m_panel) {
        if (event == CPhotoBrowserPanel::kPanelCollapsed || event == CPhotoBrowserPanel::kPanelExpanded ||
            event == CSplitterBar::kMovedEvent) {
            // These events change the panel's width, so everything to its right has to move. The
            // page is hidden meanwhile to keep the half-moved controls from being drawn. A changed
            // tree height stays inside the panel and only needs storing.
            StorePanelLayout();
            ShowWindow(SW_HIDE);
            Layout();
            UpdateControls();
            ShowWindow(SW_SHOW);
        } else if (event == CPhotoBrowserPanel::kTreeHeightChanged) {
            StorePanelLayout();
        }
    } else if (sender == &m_templateList && event == CThumbnailView::kSelectionChanged) {
        const int index = m_templateList.GetFirstSelected();
        // Choosing the template already in use stops here, so the page is not set up anew. -1
        // means that no row is selected.
        if (index == -1 || index == m_canvas.GetTemplateIndex())
            return;
        SelectTemplate(index);
        // Only a template with a file name is remembered, because OnActivate finds it again by
        // this text.
        if (const CPageTemplate* t = m_canvas.GetPageTemplate(); t && !t->GetFileName().empty())
            CAppSettings::GetInstance(true)->PageLayoutText = t->GetFileName();
    }
}

// Acts on each change while the user types. The canvas gets the clamped value at once, but the
// text is left as typed until the focus goes, so the number is not rewritten under the caret.
void CPageLayoutPage::OnSpacingEdited() {
    if (!HasFocus(&m_spacingEdit))
        return;
    m_canvas.SetSpacing(ReadNumber(&m_spacingEdit, pagelayout::kMaxSpacing));
    StorePageValues();
    UpdateControls();
}

// Follows the same path as the spacing, with its own limit. StorePageValues saves spacing,
// rounding and colour together.
void CPageLayoutPage::OnRoundingEdited() {
    if (!HasFocus(&m_roundingEdit))
        return;
    m_canvas.SetRounding(ReadNumber(&m_roundingEdit, pagelayout::kMaxRounding));
    StorePageValues();
    UpdateControls();
}

// Corrects the text only. The canvas already received a clamped value while the number was being
// typed.
void CPageLayoutPage::OnSpacingFocusLost() {
    const int value = StringToInt(m_spacingEdit.GetWindowText());
    if (value < 0 || value > pagelayout::kMaxSpacing)
        SetWindowInt(&m_spacingEdit, std::clamp(value, 0, pagelayout::kMaxSpacing));
}

void CPageLayoutPage::OnRoundingFocusLost() {
    const int value = StringToInt(m_roundingEdit.GetWindowText());
    if (value < 0 || value > pagelayout::kMaxRounding)
        SetWindowInt(&m_roundingEdit, std::clamp(value, 0, pagelayout::kMaxRounding));
}

// The registered message is the same for every colour button, so the id tells which one sent it.
// The canvas is set before UpdateControls, which would otherwise put the old background back into
// the button.
LRESULT CPageLayoutPage::OnColourChanged(WPARAM id, LPARAM) {
    if (int(id) == kPageLayoutColourId) {
        m_canvas.SetBackground(m_colourButton.GetColor());
        StorePageValues();
        UpdateControls();
    }
    return 0;
}

void CPageLayoutPage::OnHScroll(UINT code, UINT pos, CScrollBar* bar) {
    // Trackbars and scroll bars both report through WM_HSCROLL. The pointer is cast only to
    // compare addresses and is not used as a CWnd here.
    if (reinterpret_cast<CWnd*>(bar) != &m_viewSlider) {
        CDialog::OnHScroll(code, pos, bar);
        return;
    }
    // The position is read from the slider because `pos` carries it only for the thumb codes, not
    // for arrow keys or clicks in the channel.
    m_canvas.SetViewPercent(m_viewSlider.GetPos());
    UpdateControls();
    // The focus goes back to the canvas when the movement ends, not at every step, so that the
    // slider keeps it during a drag.
    if (code == TB_ENDTRACK)
        m_canvas.SetFocus();
}

void CPageLayoutPage::OnViewTextClicked() {
    ShowViewMenu();
}

// ---- Keys ---------------------------------------------------------------------------------------------

BOOL CPageLayoutPage::PreTranslateMessage(MSG* msg) {
    if (msg->message != WM_KEYDOWN)
        return CDialog::PreTranslateMessage(msg);
    // The high bit of GetKeyState says the key is down; the low bit is only the toggle state.
    const bool ctrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    switch (msg->wParam) {
        case 'C':
            if (ctrl) {
                CopyPage();
                // TRUE ends the message here, so Ctrl+C copies the page even while one of the
                // number edits has the focus.
                return TRUE;
            }
            break;
        case 'S':
            if (ctrl) {
                SavePage(true);
                return TRUE;
            }
            break;
        // Swallowed so that the dialog manager does not turn Enter and Escape into OK and Cancel.
        case VK_RETURN:
        case VK_ESCAPE:
            return TRUE;
        case VK_F5:
            // The key is still passed on after the refresh, unlike the shortcuts above.
            m_panel.Refresh(ctrl);
            break;
        default:
            break;
    }
    return CDialog::PreTranslateMessage(msg);
}

// ---- Layout -------------------------------------------------------------------------------------------

void CPageLayoutPage::OnSize(UINT type, int cx, int cy) {
    CDialog::OnSize(type, cx, cy);
    Layout();
}

void CPageLayoutPage::Layout() {
    if (!m_initialised || !m_canvas.GetSafeHwnd())
        return;
    CRect client;
    GetClientRect(&client);
    const int W = client.Width();
    const int H = client.Height();
    // An empty client area, as in a minimised window, leaves the controls where they were.
    if (W <= 0 || H <= 0)
        return;
    const int P = m_panel.GetSafeHwnd() ? m_panel.GetWidth() : 0;
    // Left edge of the right column. With W = 1000 and P = 200 it is 820; with W = 300 it would be
    // 120, so P + 4 = 204 wins and the column runs past the right edge instead of covering the
    // panel.
    const int d = std::max(W - kColumnWidth, P + 4);
    if (m_panel.GetSafeHwnd())
        m_panel.MoveWindow(0, 0, P, H);
    // 189 is the 4 pixel gap after the panel, the 180 of the column and 5 pixels between. With W =
    // 1000 and P = 200 the canvas spans 204 to 815, and the column starts at 820. The lower bound
    // of 1 keeps the size positive in a small window.
    m_canvas.MoveWindow(P + 4, 0, std::max(1, W - P - 189), std::max(1, H - 22));

    const int y = H - kRowHeight;
    // Centres the 307 pixel wide view row under the canvas. For the same window e is 204 + 151 =
    // 355 and the row ends at 662, leaving about as much room on either side. In a narrow window
    // it starts at the canvas's left edge.
    const int e = P + 4 + std::max(0, (W - P - 498) / 2);
    GetDlgItem(kPageLayoutViewLabelId)->MoveWindow(e, y, 120, kRowHeight);
    m_viewSlider.MoveWindow(e + 125, y, 90, kRowHeight);
    m_viewText.MoveWindow(e + 220, y, 40, kRowHeight);
    m_textureButton.MoveWindow(e + 265, y, 20, 20);
    m_fullScreenButton.MoveWindow(e + 287, y, 20, 20);

    m_saveButton.MoveWindow(d, 0, 136, 25);
    m_editorButton.MoveWindow(d, 27, 136, 25);
    m_fileMenuButton.MoveWindow(d + 138, 27, 20, 20);
    GetDlgItem(kPageLayoutSizeLabelId)->MoveWindow(d, 67, 65, 20);
    m_sizeButton.MoveWindow(d + 70, 67, 107, 22);
    GetDlgItem(kPageLayoutSpacingLabelId)->MoveWindow(d, 94, 65, 20);
    m_spacingEdit.MoveWindow(d + 70, 94, 47, 20);
    // An up-down control does not follow its buddy when that is moved. Setting the buddy again
    // puts the spin back at the edit's right end, within the 47 pixels.
    m_spacingSpin.SetBuddy(&m_spacingEdit);
    GetDlgItem(kPageLayoutRoundingLabelId)->MoveWindow(d, 116, 65, 20);
    m_roundingEdit.MoveWindow(d + 70, 116, 47, 20);
    m_roundingSpin.SetBuddy(&m_roundingEdit);
    GetDlgItem(kPageLayoutColourLabelId)->MoveWindow(d, 143, 65, 20);
    m_colourButton.MoveWindow(d + 70, 143, 47, 20);
    m_favouriteFrameButton.MoveWindow(d + 45, 170, 20, 20);
    m_frameButton.MoveWindow(d + 70, 170, 50, 20);
    m_effectsButton.MoveWindow(d + 70, 192, 50, 20);
    // The list ends level with the canvas: with H = 600 it is 359 high and both stop at 578.
    m_templateList.MoveWindow(d, 219, kColumnWidth, std::max(1, H - 22 - 219));
    // Has to follow the move, since the cell width is worked out from the list's new width.
    FitTemplateCells();
}

// Two template cells to a row, as wide as the list allows, so that the names have room on their two lines.
void CPageLayoutPage::FitTemplateCells() {
    // The thumbnail side is the lower limit: a widest cell of 85 gives 85, one of 30 gives 42.
    // SetCellSize is called only when the width really changes, not on every resize.
    const int width = std::max(int(kThumbnailSide), m_templateList.GetWidestCellForColumns(kTemplateColumns));
    if (width != m_templateList.cellWidth)
        m_templateList.SetCellSize(width, kThumbnailSide);
}

// ---- Handler table ------------------------------------------------------------------------------------

const MessageMap* CPageLayoutPage::GetMessageMap() const {
    // A registered message has its number only at run time, so it is fetched before the map that
    // contains it is built.
    static const UINT colourChanged = GetColorButtonChangedMessage();
    // Built once, on the first call, and chained to the base class's map. Each clicked button has
    // a range of a single id, which lets the nine of them share OnCommandClicked and still pass it
    // their id. A new button needs an entry here and a case there.
    static const MessageMap map(
        CDialog::GetMessageMap(),
        {
            on::Registered(colourChanged, &CPageLayoutPage::OnColourChanged),
            on::EnChange(kPageLayoutSpacingId, &CPageLayoutPage::OnSpacingEdited),
            on::EnChange(kPageLayoutRoundingId, &CPageLayoutPage::OnRoundingEdited),
            on::EnKillFocus(kPageLayoutSpacingId, &CPageLayoutPage::OnSpacingFocusLost),
            on::EnKillFocus(kPageLayoutRoundingId, &CPageLayoutPage::OnRoundingFocusLost),
            on::StnClicked(kPageLayoutViewTextId, &CPageLayoutPage::OnViewTextClicked),
            on::ControlRange(BN_CLICKED, kPageLayoutSaveId, kPageLayoutSaveId, &CPageLayoutPage::OnCommandClicked),
            on::ControlRange(BN_CLICKED, kPageLayoutEditorId, kPageLayoutEditorId,
                             &CPageLayoutPage::OnCommandClicked),
            on::ControlRange(BN_CLICKED, kPageLayoutFullScreenId, kPageLayoutFullScreenId,
                             &CPageLayoutPage::OnCommandClicked),
            on::ControlRange(BN_CLICKED, kPageLayoutFileMenuId, kPageLayoutFileMenuId,
                             &CPageLayoutPage::OnCommandClicked),
            on::ControlRange(BN_CLICKED, kPageLayoutSizeMenuId, kPageLayoutSizeMenuId,
                             &CPageLayoutPage::OnCommandClicked),
            on::ControlRange(BN_CLICKED, kPageLayoutFavouriteFrameId, kPageLayoutFavouriteFrameId,
                             &CPageLayoutPage::OnCommandClicked),
            on::ControlRange(BN_CLICKED, kPageLayoutFrameId, kPageLayoutFrameId, &CPageLayoutPage::OnCommandClicked),
            on::ControlRange(BN_CLICKED, kPageLayoutEffectsId, kPageLayoutEffectsId,
                             &CPageLayoutPage::OnCommandClicked),
            on::ControlRange(BN_CLICKED, kPageLayoutTextureId, kPageLayoutTextureId,
                             &CPageLayoutPage::OnCommandClicked),
        });
    return &map;
}
