// CGifMakerPage: the template and its bindings, the set-up, the page protocol, the events of the side
// panel and the strip, the value controls, the layout, the keys and the handler table.
#include "gif/GifMakerPage.h"

#include <QImage>
#include <QPainter>

#include <algorithm>

#include "common/AppSettings.h"
#include "common/Files.h"
#include "common/PageNames.h"
#include "common/Paths.h"
#include "common/Text.h"
#include "common/TranslationTable.h"
#include "common/WindowText.h"
#include "controls/ControlBitmaps.h"
#include "controls/EditorBitmaps.h"
#include "controls/SplitterBar.h"
#include "controls/TextureBrushes.h"
#include "controls/ThumbnailView.h"
#include "editor/BackgroundMenu.h"
#include "gif/GifDialogs.h"
#include "platform/draw/Gdi.h"
#include "platform/draw/SystemLook.h"
#include "platform/window/Input.h"
#include "platform/window/MessageMap.h"
#include "platform/window/Paint.h"

namespace {

constexpr DWORD kOwnerDrawn = WS_TABSTOP | BS_OWNERDRAW;
// Auto radio buttons clear the others of their group by themselves. The group starts at the first
// fit button, which has WS_GROUP, and ends before the anchor list, which has it again.
constexpr DWORD kRadio = WS_TABSTOP | BS_AUTORADIOBUTTON;
// SS_CENTERIMAGE centres the text vertically in whatever height Layout gives the label, and
// SS_NOPREFIX shows an ampersand in a translated text as it is.
constexpr DWORD kLabel = SS_LEFT | SS_CENTERIMAGE | SS_NOPREFIX;
constexpr DWORD kList = WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;
constexpr DWORD kSlider = WS_TABSTOP | TBS_HORZ | TBS_NOTICKS | TBS_BOTH;

// Every control is placed by Layout; the template's rectangles only give each one a start.
const DialogTemplate kGifTemplate{
    .id = IDD_GIF_MAKER,
    .style = WS_CHILD | DS_CONTROL | WS_CLIPCHILDREN,
    .caption = "",
    .cx = 600,
    .cy = 300,
    .fontFace = "MS Shell Dlg",
    .pointSize = 8,
    .controls =
        {
            {CFrameStrip::kClassName, kGifStripId, "", 0, 0, 300, 80, WS_TABSTOP | WS_BORDER},
            {CGifPreviewArea::kClassName, kGifPreviewId, "", 0, 85, 300, 150, 0},
            {"BUTTON", kGifTextureId, "", 0, 240, 10, 10, kOwnerDrawn},
            {"BUTTON", kGifAddMenuId, "", 310, 0, 80, 14, kOwnerDrawn},
            {"BUTTON", kGifDeleteId, "", 390, 0, 12, 12, kOwnerDrawn},
            {"BUTTON", kGifRemoveAllId, "", 402, 0, 12, 12, kOwnerDrawn},
            {"BUTTON", kGifSaveId, "", 310, 16, 80, 14, kOwnerDrawn},
            {"BUTTON", kGifCopyMenuId, "", 390, 16, 12, 12, kOwnerDrawn},
            {"BUTTON", kGifBrowserId, "", 310, 32, 80, 14, kOwnerDrawn},
            {"BUTTON", kGifPlayId, "", 310, 48, 12, 12, kOwnerDrawn},
            {"BUTTON", kGifStopId, "", 324, 48, 12, 12, kOwnerDrawn},
            {"STATIC", kGifFrameLabelId, "", 338, 48, 40, 12, kLabel},
            {"STATIC", kGifLine1Id, "", 310, 62, 100, 4, SS_LEFT},
            {"BUTTON", kGifDelayButtonId, "", 310, 70, 80, 14, kOwnerDrawn},
            {"STATIC", kGifDelayLabelId, "", 390, 70, 30, 14, kLabel | SS_RIGHT},
            {"BUTTON", kGifTransitionId, "", 310, 86, 80, 14, kOwnerDrawn},
            {"STATIC", kGifLine2Id, "", 310, 102, 100, 4, SS_LEFT},
            {"STATIC", kGifOutputLabelId, "", 310, 108, 40, 12, kLabel},
            {"STATIC", kGifSizeLabelId, "", 350, 108, 60, 12, kLabel},
            {"COMBOBOX", kGifSizeModeId, "", 310, 122, 100, 100, kList},
            {"msctls_trackbar32", kGifScaleSliderId, "", 350, 136, 60, 12, kSlider},
            {"STATIC", kGifScaleLabelId, "", 310, 150, 60, 12, kLabel},
            {"EDIT", kGifScaleEditId, "", 372, 150, 30, 12, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL},
            {"STATIC", kGifColourLabelId, "", 310, 164, 60, 12, kLabel},
            {"BUTTON", kGifColourId, "", 372, 164, 30, 12, kOwnerDrawn},
            {"STATIC", kGifLine3Id, "", 310, 178, 100, 4, SS_LEFT},
            {"BUTTON", kGifFit0Id, "", 310, 184, 100, 10, kRadio | WS_GROUP},
            {"BUTTON", kGifFit1Id, "", 310, 196, 100, 10, kRadio},
            {"BUTTON", kGifFit2Id, "", 310, 208, 100, 10, kRadio},
            {"BUTTON", kGifFit3Id, "", 310, 220, 100, 10, kRadio},
            {"STATIC", kGifAnchorLabelId, "", 310, 234, 40, 12, kLabel},
            {"COMBOBOX", kGifAnchorId, "", 352, 234, 60, 150, kList | WS_GROUP},
        },
};

// The position in this array is the fit mode: OnFitClicked turns an id into a mode by it, and
// SetTexts checks the button at the current mode's position. Reordering the ids would change what
// a click sets.
constexpr int kFitIds[4] = {kGifFit0Id, kGifFit1Id, kGifFit2Id, kGifFit3Id};

std::string Text(const char* key) {
    return CTranslationTable::GetInstance(true)->GetText(key);
}

// A picture button's look. The tip is a translation key, not a text, and is looked up when
// SetUpControls walks the rows.
struct SkinRow {
    int id;
    int bitmap;
    bool radio;
    const char* tip;
};
constexpr SkinRow kSkinRows[] = {
    {kGifDeleteId, 237, false, "GifMaker.Tip.Delete"},
    {kGifRemoveAllId, 226, false, "GifMaker.Tip.RemoveAll"},
    {kGifCopyMenuId, 187, false, "GifMaker.Tip.CopyMenu"},
    {kGifTextureId, 185, false, "GifMaker.Tip.Texture"},
    {kGifPlayId, 241, true, "GifMaker.Tip.Play"},
    {kGifStopId, 242, true, "GifMaker.Tip.Stop"},
};

// Caption and tip are translation keys as well. SetTexts fills in a row only when its control is a
// CToolTipButton and passes over it otherwise.
struct CaptionRow {
    int id;
    const char* caption;
    const char* tip;
};
constexpr CaptionRow kCaptionRows[] = {
    {kGifAddMenuId, "GifMaker.Button.Add", "GifMaker.Tip.Add"},
    {kGifSaveId, "GifMaker.Button.Save", "GifMaker.Tip.Save"},
    {kGifBrowserId, "GifMaker.Button.Browser", "GifMaker.Tip.Browser"},
    {kGifDelayButtonId, "GifMaker.Button.Delay", "GifMaker.Tip.Delay"},
    {kGifTransitionId, "GifMaker.Button.Transition", "GifMaker.Tip.Transition"},
};

// The radio buttons can share this table with the labels because the caption of either is simply
// its window text.
struct LabelRow {
    int id;
    const char* key;
};
constexpr LabelRow kLabelRows[] = {
    {kGifOutputLabelId, "GifMaker.Label.Output"},
    {kGifScaleLabelId, "GifMaker.Label.Scale"},
    {kGifColourLabelId, "GifMaker.Label.Colour"},
    {kGifAnchorLabelId, "GifMaker.Label.Anchor"},
    {kGifFit0Id, "GifMaker.Fit.0"},
    {kGifFit1Id, "GifMaker.Fit.1"},
    {kGifFit2Id, "GifMaker.Fit.2"},
    {kGifFit3Id, "GifMaker.Fit.3"},
};

// Play and stop are drawn here: a triangle and a square on the magenta key colour.
void RegisterGifBitmaps() {
    // Registration is needed once per run, however many pages are constructed.
    static bool done = false;
    if (done)
        return;
    done = true;
    ControlBitmaps::EnsureRemoveSelectedBitmap();
    // These numbers must agree with the play and stop rows of kSkinRows, which ask for the
    // pictures by the same ids.
    for (int id : {241, 242}) {
        QImage image(16, 16, QImage::Format_RGB32);
        image.fill(QColor(255, 0, 255));
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(40, 110, 40));
        if (id == 241) {
            const QPointF triangle[3] = {{4, 2.5}, {13, 8}, {4, 13.5}};
            p.drawPolygon(triangle, 3);
        } else {
            p.setBrush(QColor(150, 40, 40));
            p.drawRect(QRectF(3.5, 3.5, 9, 9));
        }
        // The painter has to let go of the image before the image is handed on.
        p.end();
        RegisterBitmapResource(id, image);
    }
}

// Builds each key from the prefix and the index, so "GifMaker.SizeMode." with a count of 4 reads
// the keys ending in 0 to 3. The list position therefore equals the setting's value, which the
// change handlers rely on. Emptying the list first keeps a second call from doubling the entries,
// but it also loses the selection, so the caller sets that again.
void FillCombo(CComboBox& combo, const char* prefix, int count) {
    combo.ResetContent();
    for (int i = 0; i < count; ++i)
        combo.AddString(Text((std::string(prefix) + std::to_string(i)).c_str()).c_str());
}

}  // namespace

// ---- The preview area ---------------------------------------------------------------------------------

bool CGifPreviewArea::RegisterWindowClass() {
    // The class belongs to the whole process and each page's constructor comes through here, so a
    // second registration is skipped.
    if (IsWindowClassRegistered(kClassName))
        return true;
    WindowClassInfo info;
    info.name = kClassName;
    info.background = GetSysColor(COLOR_WINDOW);
    info.hasBackground = true;
    return ::RegisterWindowClass(info);
}

void CGifPreviewArea::OnPaint() {
    // Constructed even when there is no page, because CPaintDC marks the area as painted; without
    // it the system would go on sending paint messages.
    CPaintDC dc(this);
    RECT client{};
    GetClientRect(&client);
    if (page)
        page->PaintPreview(&dc, client);
}

void CGifPreviewArea::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    // The window surely exists when it is told its size, and asking for dropped files again at
    // each later size changes nothing.
    DragAcceptFiles(TRUE);
    // PaintPreview is given the whole client area, so a new size calls for a full repaint and not
    // just of the strip uncovered.
    Invalidate(FALSE);
}

void CGifPreviewArea::OnDropFiles(HDROP drop) {
    if (page) {
        const std::vector<std::string> names = DragQueryFiles(drop);
        if (!names.empty())
            page->AddFiles(this, names);
    }
    // Runs with or without a page or names, since it frees the memory the system set aside for the
    // drop.
    DragFinish(drop);
}

void CGifPreviewArea::OnLButtonDown(UINT flags, CPoint point) {
    // The preview handles no keys itself; a click on it moves the focus to the strip.
    if (page)
        page->m_strip.SetFocus();
    CWnd::OnLButtonDown(flags, point);
}

// ---- Set-up -------------------------------------------------------------------------------------------

CGifMakerPage::CGifMakerPage(CWnd* parent) : CDialog(kGifTemplate, parent) {
    // The template names both window classes, so they must be registered before the dialog creates
    // its controls. The bitmaps likewise have to be there before SetUpControls hands their numbers
    // to the buttons.
    CFrameStrip::RegisterWindowClass();
    CGifPreviewArea::RegisterWindowClass();
    CPhotoBrowserPanel::RegisterBitmaps();
    RegisterEditorBitmaps();
    RegisterGifBitmaps();
    // From here on the preview can paint and pass on dropped files. The pointer is not owning: the
    // preview is a member of the page and goes with it.
    m_preview.page = this;
}

// The window is destroyed here, while the member controls still exist and messages still reach
// this class's overrides. In the base destructor both would already be gone.
CGifMakerPage::~CGifMakerPage() {
    if (GetSafeHwnd())
        DestroyWindow();
}

// Ties each member to the template's control with the same id. The other methods may use the
// members as windows only after this has run.
void CGifMakerPage::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, kGifStripId, m_strip);
    DDX_Control(dx, kGifPreviewId, m_preview);
    DDX_Control(dx, kGifAddMenuId, m_addButton);
    DDX_Control(dx, kGifSaveId, m_saveButton);
    DDX_Control(dx, kGifBrowserId, m_browserButton);
    DDX_Control(dx, kGifDelayButtonId, m_delayButton);
    DDX_Control(dx, kGifTransitionId, m_transitionButton);
    DDX_Control(dx, kGifDeleteId, m_deleteButton);
    DDX_Control(dx, kGifRemoveAllId, m_removeAllButton);
    DDX_Control(dx, kGifCopyMenuId, m_copyMenuButton);
    DDX_Control(dx, kGifPlayId, m_playButton);
    DDX_Control(dx, kGifStopId, m_stopButton);
    DDX_Control(dx, kGifTextureId, m_textureButton);
    DDX_Control(dx, kGifFrameLabelId, m_frameLabel);
    DDX_Control(dx, kGifDelayLabelId, m_delayLabel);
    DDX_Control(dx, kGifSizeLabelId, m_sizeLabel);
    DDX_Control(dx, kGifScaleLabelId, m_scaleLabel);
    DDX_Control(dx, kGifColourLabelId, m_colourLabel);
    DDX_Control(dx, kGifAnchorLabelId, m_anchorLabel);
    DDX_Control(dx, kGifOutputLabelId, m_outputLabel);
    DDX_Control(dx, kGifSizeModeId, m_sizeModeCombo);
    DDX_Control(dx, kGifAnchorId, m_anchorCombo);
    DDX_Control(dx, kGifScaleSliderId, m_scaleSlider);
    DDX_Control(dx, kGifScaleEditId, m_scaleEdit);
    DDX_Control(dx, kGifColourId, m_colourButton);
    for (int i = 0; i < 4; ++i)
        DDX_Control(dx, kFitIds[i], m_fitButtons[i]);
    const int lineIds[3] = {kGifLine1Id, kGifLine2Id, kGifLine3Id};
    for (int i = 0; i < 3; ++i)
        DDX_Control(dx, lineIds[i], m_lines[i]);
}

BOOL CGifMakerPage::OnInitDialog() {
    // The base call runs DoDataExchange, so all that follows can rely on bound controls.
    CDialog::OnInitDialog();
    CAppSettings* settings = CAppSettings::GetInstance(true);

    // Page name and listener are set first so that they are in place when CreateOnPage builds the
    // panel. The panel is not in the template, which is why it is created by hand with the stored
    // width, tree height and visibility.
    m_panel.pageName = GifMakerPageName;
    m_panel.listener = this;
    m_panel.CreateOnPage(this, settings->GifMakerPanelWidth, settings->GifMakerPanelTreeHeight,
                         settings->GifMakerPanelShown);

    m_strip.SetThumbnailSize(kThumbnailSide, kThumbnailSide);
    m_strip.SetSelectionListener(this);
    m_strip.SetCommandListener(this);
    m_strip.SetFileReceiver(this);
    const int textures =
        CTextureBrushes::GetInstance(true) ? CTextureBrushes::GetInstance(true)->GetCount() : 0;
    const int stored = settings->GifMakerBackground;
    // A stored index counts only if it names an existing texture: with 12 textures 0 to 11 are
    // kept, while -1 or 12 falls back to the reference background. std::max keeps index 0
    // acceptable even when there are no textures.
    textureIndex = stored >= 0 && stored < std::max(1, textures) ? stored : CBackgroundMenu::kReferenceIndex;

    SetUpControls();
    SetTexts();
    // Layout and UpdateControls return at once until this is set, because size messages can arrive
    // while the dialog is still being built. It must therefore come after the set-up and before
    // the two calls below.
    initialised = true;
    Layout();
    if (playback.playing)
        StartPlayTimer(0);
    UpdateControls();
    FocusStrip();
    // FALSE tells the dialog manager to leave the focus alone; TRUE would move it from the strip
    // to the first tab stop.
    return FALSE;
}

void CGifMakerPage::SetUpControls() {
    for (const SkinRow& row : kSkinRows)
        CSkinButton::SetUpPictureButton(GetDlgItem(row.id),
                                        row.radio ? CSkinButton::Radio : CSkinButton::HotTrack, row.bitmap,
                                        Text(row.tip));
    // The slider covers 10 to 300, the edit field kMinScale to kMaxScale, 1 to 1000. A typed scale
    // of 500 is therefore valid although the slider has no position for it.
    m_scaleSlider.SetRange(10, 300);
    m_scaleSlider.SetPos(m_strip.GetSettings().GetScalePercent());
    m_scaleEdit.SetLimitText(6);
    m_colourButton.SetColor(m_strip.GetSettings().GetBackgroundColor());
    for (CSeparatorStatic& line : m_lines)
        SetWindowTextStr(&line, "");
    // These three show values, not fixed texts, so they start empty and are filled by
    // UpdateControls.
    for (CStatic* label : {&m_frameLabel, &m_delayLabel, &m_sizeLabel})
        SetWindowTextStr(label, "");
}

void CGifMakerPage::SetTexts() {
    for (const CaptionRow& row : kCaptionRows) {
        auto* button = dynamic_cast<CToolTipButton*>(GetDlgItem(row.id));
        if (!button)
            continue;
        SetWindowTextStr(button, Text(row.caption));
        button->SetToolTipText(Text(row.tip).c_str(), true);
    }
    for (const LabelRow& row : kLabelRows)
        SetWindowTextStr(GetDlgItem(row.id), Text(row.key));
    FillCombo(m_sizeModeCombo, "GifMaker.SizeMode.", 4);
    FillCombo(m_anchorCombo, "GifMaker.Anchor.", 9);
    // The selections come after the filling, which has just cleared them, and are taken from the
    // strip's settings, the one place where these values are kept.
    const CGifOutputSettings& s = m_strip.GetSettings();
    m_sizeModeCombo.SetCurSel(s.GetSizeMode());
    m_anchorCombo.SetCurSel(s.GetAnchor());
    for (int i = 0; i < 4; ++i)
        m_fitButtons[i].SetCheck(i == s.GetFitMode() ? BST_CHECKED : BST_UNCHECKED);
}

// ---- ITabPage -----------------------------------------------------------------------------------------

void CGifMakerPage::GetName(std::string& out) {
    out = GifMakerPageName;
}

void CGifMakerPage::OnActivate() {
    // Picks up playback that OnDeactivate suspended: the playing flag survived, only the timer has
    // to be started again.
    if (playback.playing)
        StartPlayTimer(0);
    m_panel.InitFolderTree();
    UpdateControls();
    FocusStrip();
}

void CGifMakerPage::OnDeactivate() {
    if (playback.playing && GetSafeHwnd()) {
        // Only the timer stops. playback.playing stays set, so that OnActivate knows to go on, and
        // the interval goes to 0 because that is how GetTimerInterval reports a timer that is not
        // running.
        KillTimer(kPlayTimer);
        timerInterval = 0;
    }
}

void CGifMakerPage::OnExit() {
    RemoveGifPreviewFiles();
}

// ---- Events -------------------------------------------------------------------------------------------

void CGifMakerPage::OnSelectionChanged(CFrameStrip* strip) {
    if (strip != &m_strip)
        return;
    // The preview moves to the selected frame first, so that the frame label UpdateControls writes
    // belongs to it.
    ShowSelectedFrame();
    UpdateControls();
}

void CGifMakerPage::StorePanelLayout() {
    CAppSettings* settings = CAppSettings::GetInstance(true);
    // GetLayout fills the three settings in place. They are the same ones OnInitDialog passes to
    // CreateOnPage, so the panel comes back as it was left.
    m_panel.GetLayout(settings->GifMakerPanelWidth, settings->GifMakerPanelTreeHeight,
                      settings->GifMakerPanelShown);
}

void CGifMakerPage::OnEvent(CWnd* sender, const std::string& event, const std::string&) {
    if (sender != &m_panel)
        return;
    if (event == CPhotoBrowserPanel::kPanelCollapsed || event == CPhotoBrowserPanel::kPanelExpanded ||
        event == CSplitterBar::kMovedEvent) {
        StorePanelLayout();
        // A changed panel width moves nearly everything on the page. Hiding it meanwhile avoids
        // showing the controls as they move one after another. The new layout is stored
        // beforehand.
        ShowWindow(SW_HIDE);
        Layout();
        UpdateControls();
        ShowWindow(SW_SHOW);
    } else if (event == CPhotoBrowserPanel::kTreeHeightChanged) {
        // The tree height divides the panel's inside only, so the page needs no new layout.
        StorePanelLayout();
    } else if (event == CThumbnailView::kOpenRequested || event == CThumbnailView::kItemDoubleClicked) {
        std::string file;
        m_panel.GetSelectedFile(file);
        // A picture opened in the panel takes the same way in as dropped files. With no file
        // selected nothing happens.
        if (!file.empty())
            AddFiles(this, {file});
    } else {
        // Any other panel event hands the focus back to the strip.
        FocusStrip();
    }
}

void CGifMakerPage::FocusStrip() {
    // On a hidden page, such as a tab in the background, taking the focus would pull it away from
    // the window in use.
    if (m_strip.GetSafeHwnd() && IsWindowVisible())
        m_strip.SetFocus();
}

// ---- Value controls -----------------------------------------------------------------------------------

void CGifMakerPage::AfterOutputChange(bool focusStrip) {
    // The common end of every output change: the strip and the preview are redrawn with the new
    // settings and the controls follow. Callers pass false when the user is still at the scale
    // controls or has just left them for another one, so that the focus is not taken away.
    m_strip.Invalidate(FALSE);
    RefreshPreview();
    UpdateControls();
    if (focusStrip)
        FocusStrip();
}

void CGifMakerPage::OnSizeModeChanged() {
    const int selection = m_sizeModeCombo.GetCurSel();
    if (selection < 0)
        return;
    CGifOutputSettings& s = m_strip.GetSettings();
    if (selection == CGifOutputSettings::kSizeCustom) {
        CGifSizeDlg dialog(s.GetCustomWidth(), s.GetCustomHeight(), this);
        // The list already shows the custom entry at this point. On cancel it is put back to the
        // mode still in force, and neither size nor mode changes.
        if (dialog.DoModal() != IDOK) {
            m_sizeModeCombo.SetCurSel(s.GetSizeMode());
            return;
        }
        // The size is stored before the mode is applied, so that ApplySizeMode already finds the
        // new numbers.
        s.SetCustomSize(dialog.width, dialog.height);
    }
    m_strip.ApplySizeMode(selection);
    AfterOutputChange(true);
}

void CGifMakerPage::OnAnchorChanged() {
    const int selection = m_anchorCombo.GetCurSel();
    if (selection < 0)
        return;
    m_strip.GetSettings().SetAnchor(selection);
    AfterOutputChange(true);
}

void CGifMakerPage::OnFitClicked(UINT id) {
    // The mode is the id's position in kFitIds, not a difference of ids, so the ids need not
    // follow one another.
    const auto at = std::find(std::begin(kFitIds), std::end(kFitIds), static_cast<int>(id));
    if (at == std::end(kFitIds))
        return;
    m_strip.GetSettings().SetFitMode(static_cast<int>(at - std::begin(kFitIds)));
    AfterOutputChange(true);
}

void CGifMakerPage::ShowScaleText() {
    SetWindowTextStr(&m_scaleEdit,
                     IntToString(m_strip.GetSettings().GetScalePercent()) + Text("GifMaker.PercentSuffix"));
}

// Only what the user types counts; the program's own texts arrive without the focus.
void CGifMakerPage::OnScaleEdited() {
    if (!HasFocus(&m_scaleEdit))
        return;
    const std::string digits = RemoveChars(m_scaleEdit.GetWindowText(), ", %");
    const int value = StringToInt(digits);
    // A half-typed or emptied field is no error: the last valid scale stays in force and the text
    // is left for the user to finish. 0 and 1001 are ignored, 1 and 1000 are taken.
    if (digits.empty() || value < kMinScale || value > kMaxScale)
        return;
    m_strip.GetSettings().SetScalePercent(value);
    m_scaleSlider.SetPos(value);
    // The output size follows each keystroke, while strip and preview wait until the field loses
    // the focus. UpdateControls leaves the field's text alone as long as it has the focus, so the
    // caret is not disturbed.
    UpdateControls();
}

// Writes the scale in force back with its suffix, which replaces an entry that was not accepted,
// and does the redraw that OnScaleEdited puts off.
void CGifMakerPage::OnScaleEditFocusLost() {
    ShowScaleText();
    AfterOutputChange(false);
}

void CGifMakerPage::OnHScroll(UINT code, UINT, CScrollBar* bar) {
    CWnd* slider = reinterpret_cast<CWnd*>(bar);
    if (slider != &m_scaleSlider)
        return;
    // TB_ENDTRACK closes every slider movement, by mouse or by key. TB_THUMBTRACK arrives
    // continually during a drag and gives a live preview, but counts only while the slider has the
    // focus.
    const bool take = code == TB_ENDTRACK || (code == TB_THUMBTRACK && HasFocus(slider));
    if (!take)
        return;
    m_strip.GetSettings().SetScalePercent(m_scaleSlider.GetPos());
    ShowScaleText();
    // The focus stays on the slider, so the arrow keys can go on moving it.
    AfterOutputChange(false);
}

LRESULT CGifMakerPage::OnColourChanged(WPARAM id, LPARAM) {
    if (id == kGifColourId) {
        m_strip.GetSettings().SetBackgroundColor(m_colourButton.GetColor());
        AfterOutputChange(true);
    }
    return 0;
}

// PreTranslateMessage passes this to MapGifKey, which lets keys be treated differently while the
// user works on the scale.
bool CGifMakerPage::FocusInScale() {
    return HasFocus(&m_scaleSlider) || HasFocus(&m_scaleEdit);
}

void CGifMakerPage::UpdateControls() {
    // Brings labels, buttons and value controls in line with the strip and the playback state. It
    // only reads these, so it may be called after any change and as often as needed.
    if (!initialised)
        return;
    const CGifOutputSettings& s = m_strip.GetSettings();
    const bool frames = m_strip.HasFrames();
    SetWindowTextStr(&m_sizeLabel,
                     FormatString(Text("GifMaker.OutputSize"), s.GetOutputWidth(), s.GetOutputHeight()));
    // Delays are in hundredths of a second, so 150 is passed to the format as 1 and 50.
    const int delay = s.GetDefaultDelay();
    SetWindowTextStr(&m_delayLabel, FormatString(Text("GifMaker.DelayFormat"), delay / 100, delay % 100) +
                                        Text("GifMaker.DelayUnit"));
    for (CWnd* control : std::initializer_list<CWnd*>{&m_saveButton, &m_browserButton, &m_removeAllButton,
                                                      &m_playButton, &m_stopButton})
        control->EnableWindow(frames);
    m_deleteButton.EnableWindow(m_strip.HasSelection());
    // At most one of the two is checked, and neither when there are no frames.
    m_playButton.SetCheck(frames && playback.playing);
    m_stopButton.SetCheck(frames && !playback.playing);
    // With a custom size the user has given width and height outright, so the scale controls are
    // disabled.
    const bool scalable = s.GetSizeMode() != CGifOutputSettings::kSizeCustom;
    for (CWnd* control : std::initializer_list<CWnd*>{&m_scaleSlider, &m_scaleLabel, &m_scaleEdit})
        control->EnableWindow(scalable);
    // A control the user is working with is not written to: new text would disturb the typing, and
    // a new position would pull the slider from under the mouse.
    if (!HasFocus(&m_scaleEdit))
        ShowScaleText();
    if (!HasFocus(&m_scaleSlider))
        m_scaleSlider.SetPos(s.GetScalePercent());
    // Stretching fills the canvas completely and leaves no room to shift the picture, so the
    // anchor has no effect there.
    const bool anchored = s.GetFitMode() != CGifOutputSettings::kFitStretch;
    m_anchorLabel.EnableWindow(anchored);
    m_anchorCombo.EnableWindow(anchored);
    // An open list is left alone, since setting the selection would move the highlight while the
    // user is choosing.
    if (!m_sizeModeCombo.GetDroppedState() && m_sizeModeCombo.GetCurSel() != s.GetSizeMode())
        m_sizeModeCombo.SetCurSel(s.GetSizeMode());
    UpdateFrameLabel();
}

void CGifMakerPage::UpdateFrameLabel() {
    const int count = m_strip.GetFrameCount();
    if (count == 0) {
        SetWindowTextStr(&m_frameLabel, "");
        return;
    }
    // Brings any index into 0 to count - 1. The remainder of a negative number is negative in C++,
    // hence the added count: with 5 frames, -1 becomes 4 and is shown as 5, and 7 becomes 2 and is
    // shown as 3.
    const int current = ((playback.currentIndex % count) + count) % count;
    SetWindowTextStr(&m_frameLabel, FormatString(Text("GifMaker.FrameFormat"), current + 1, count));
}

// ---- Layout -------------------------------------------------------------------------------------------

void CGifMakerPage::OnSize(UINT type, int cx, int cy) {
    CDialog::OnSize(type, cx, cy);
    // A minimised window reports a size of 0, for which there is nothing to place.
    if (cx > 0 && cy > 0)
        Layout();
}

void CGifMakerPage::Layout() {
    if (!initialised)
        return;
    RECT client{};
    GetClientRect(&client);
    if (client.right <= 0 || client.bottom <= 0)
        return;
    // The rules file works out the rectangles without needing a window. Id 0 stands for the side
    // panel, which is not a template control and cannot be found by GetDlgItem.
    for (const auto& [id, r] : LayoutGifMakerPage(client.right, client.bottom, m_panel.GetWidth())) {
        CWnd* control = id == 0 ? static_cast<CWnd*>(&m_panel) : GetDlgItem(id);
        if (control && control->GetSafeHwnd())
            control->MoveWindow(r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
    }
    // The strip may have a new width, so its scroll range is worked out again before the selected
    // frame is brought into view.
    m_strip.UpdateScrollBar();
    m_strip.ScrollToSelection();
}

// ---- Keys ---------------------------------------------------------------------------------------------

BOOL CGifMakerPage::PreTranslateMessage(MSG* msg) {
    // Sees key presses before the focused control does. Returning TRUE uses the key up; passing it
    // to the base class lets the dialog and the control have it.
    if (msg->message != WM_KEYDOWN)
        return CDialog::PreTranslateMessage(msg);
    const bool ctrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    using A = GifKeyAction;
    const GifKeyAction action = MapGifKey(static_cast<unsigned>(msg->wParam), ctrl, FocusInScale());
    bool selectionKey = true;
    switch (action) {
        case A::None:
            return CDialog::PreTranslateMessage(msg);
        case A::Swallow:
            // A swallowed key does nothing more, except that Escape also breaks off a mouse action
            // under way in the strip.
            if (msg->wParam == VK_ESCAPE)
                m_strip.CancelMouseAction();
            return TRUE;
        case A::SelectPrevious:
            m_strip.SelectPrevious();
            break;
        case A::SelectNext:
            m_strip.SelectNext();
            break;
        case A::MoveLeft:
            m_strip.MoveSelectedLeft();
            break;
        case A::MoveRight:
            m_strip.MoveSelectedRight();
            break;
        case A::SelectFirst:
            m_strip.SelectFirst();
            break;
        case A::SelectLast:
            m_strip.SelectLast();
            break;
        case A::SelectAll:
            m_strip.SelectAll();
            break;
        // Not a selection key, so it is left to the second switch below.
        default:
            selectionKey = false;
    }
    // The strip's keys share this ending: the preview shows the frame now selected, the controls
    // follow and the key is used up.
    if (selectionKey) {
        ShowSelectedFrame();
        UpdateControls();
        return TRUE;
    }
    switch (action) {
        case A::AddPictures:
            AddPicturesAtEnd();
            return TRUE;
        case A::DeleteSelected:
            DeleteSelectedFrames();
            return TRUE;
        case A::RemoveAll:
            RemoveAllFrames();
            return TRUE;
        case A::Copy:
            CopyFrame();
            return TRUE;
        case A::Save:
            SaveGif();
            return TRUE;
        case A::Paste:
            PasteAtEnd();
            return TRUE;
        case A::Refresh:
        case A::RefreshFlushing:
            // With Ctrl held the panel is asked for the flushing kind of refresh. Unlike the
            // commands above, the key is then still passed on to the base class.
            m_panel.Refresh(ctrl);
            break;
        default:
            break;
    }
    return CDialog::PreTranslateMessage(msg);
}

// ---- Handler table ------------------------------------------------------------------------------------

const MessageMap* CGifMakerPage::GetMessageMap() const {
    // The colour button's message number is registered at run time, so it is no constant and must
    // be fetched before the table that uses it is built. Both statics are set up once, at the
    // first call.
    static const UINT colourChanged = GetColorButtonChangedMessage();
    // The base class's table comes first as the parent, so messages without an entry here still
    // find the dialog's own handlers. The command buttons share OnButtonClicked, which tells them
    // apart by id; a single id is entered as a range that starts and ends with it.
    static const MessageMap map(
        CDialog::GetMessageMap(),
        {
            on::Registered(colourChanged, &CGifMakerPage::OnColourChanged),
            on::CbnSelChange(kGifSizeModeId, &CGifMakerPage::OnSizeModeChanged),
            on::CbnSelChange(kGifAnchorId, &CGifMakerPage::OnAnchorChanged),
            on::ControlRange(BN_CLICKED, kGifFit0Id, kGifFit2Id, &CGifMakerPage::OnFitClicked),
            on::ControlRange(BN_CLICKED, kGifFit3Id, kGifFit3Id, &CGifMakerPage::OnFitClicked),
            on::EnChange(kGifScaleEditId, &CGifMakerPage::OnScaleEdited),
            on::EnKillFocus(kGifScaleEditId, &CGifMakerPage::OnScaleEditFocusLost),
            on::ControlRange(BN_CLICKED, kGifAddMenuId, kGifRemoveAllId, &CGifMakerPage::OnButtonClicked),
            on::ControlRange(BN_CLICKED, kGifSaveId, kGifSaveId, &CGifMakerPage::OnButtonClicked),
            on::ControlRange(BN_CLICKED, kGifBrowserId, kGifBrowserId, &CGifMakerPage::OnButtonClicked),
            on::ControlRange(BN_CLICKED, kGifCopyMenuId, kGifCopyMenuId, &CGifMakerPage::OnButtonClicked),
            on::ControlRange(BN_CLICKED, kGifPlayId, kGifStopId, &CGifMakerPage::OnButtonClicked),
            on::ControlRange(BN_CLICKED, kGifDelayButtonId, kGifDelayButtonId,
                             &CGifMakerPage::OnButtonClicked),
            on::ControlRange(BN_CLICKED, kGifTransitionId, kGifTransitionId, &CGifMakerPage::OnButtonClicked),
            on::ControlRange(BN_CLICKED, kGifTextureId, kGifTextureId, &CGifMakerPage::OnButtonClicked),
        });
    return &map;
}
