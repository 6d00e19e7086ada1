// CPageLayoutPage: the commands of the buttons and the file, page-size, view and texture menus.
#include <algorithm>
#include <cmath>

#include "common/AppSettings.h"
#include "common/Numbers.h"
#include "common/Paths.h"
#include "common/Text.h"
#include "common/TranslationTable.h"
#include "common/WindowText.h"
#include "controls/DocumentSinks.h"
#include "controls/PopupMenuBuilder.h"
#include "controls/SaveAsPrompt.h"
#include "editor/BackgroundMenu.h"
#include "imaging/ImageBuffer.h"
#include "layout/PageLayoutDialogs.h"
#include "layout/PageLayoutPage.h"
#include "layout/PageTemplate.h"
#include "layout/TemplateLibrary.h"
#include "platform/window/CommonDialogs.h"
#include "platform/window/Input.h"
#include "platform/window/MessageBox.h"

// Carries out the page's commands: output, project files and the popup menus. OnCommandClicked
// sends each button to its command or menu, and the menus lead on to the same commands. Copying,
// full screen and the editor each render the canvas into a temporary CImageBuffer and hand that
// over, while saving and loading are left to the canvas, which gets a path. The menus are built
// from the canvas's present state each time they open, and the chosen item is applied to the
// canvas before the controls are refreshed. GetPageLayoutShellFunctions is declared here because
// the page's header offers only the setter.
const struct PageLayoutShellFunctions& GetPageLayoutShellFunctions();

namespace {

// The picture name carries its extension, while SavePage adds the project extension to the other
// one.
constexpr char kDefaultPictureName[] = "page.jpg";
constexpr char kDefaultProjectName[] = "page";

std::string Text(const char* key) {
    return CTranslationTable::GetInstance(true)->GetText(key);
}

// Compares in lower case, so "PAGE.JPG" counts as well.
bool IsJpegPath(const std::string& path) {
    const std::string extension = MakeLower(GetFileExt(path));
    return extension == "jpg" || extension == "jpeg";
}

// Inserts `current` in order when it is missing and not above `limit`.
std::vector<int> WithCurrent(std::vector<int> presets, int current, int limit) {
    // Zero and negative values are left out too. lower_bound needs the presets in ascending order:
    // 42 goes between 33 and 50, while 50 is already there and changes nothing.
    if (current > 0 && current <= limit && std::find(presets.begin(), presets.end(), current) == presets.end())
        presets.insert(std::lower_bound(presets.begin(), presets.end(), current), current);
    return presets;
}

}  // namespace

// The position in this list plus 1 is the menu id. The 17 presets and one added value use at most
// ids 1 to 18, well below the ratio items, which start at 101.
std::vector<int> CPageLayoutPage::MakeZoomPresets(int current) {
    return WithCurrent({10, 20, 25, 33, 50, 66, 75, 90, 100, 125, 150, 175, 200, 225, 250, 275, 300}, current, 300);
}

// Here the percentage itself serves as the menu id, so no entry may be 0, which could not be told
// from no choice.
std::vector<int> CPageLayoutPage::MakeViewPresets(int current) {
    return WithCurrent({10, 20, 25, 30, 40, 50, 60, 70, 75, 80, 90, 100}, current, 100);
}

// The order fixes the menu ids: {2, 1} is item 101 and {1, 2} is item 109.
const std::vector<CPageLayoutPage::Ratio>& CPageLayoutPage::GetRatios() {
    static const std::vector<Ratio> ratios = {{2, 1}, {3, 2}, {4, 3}, {5, 4}, {1, 1},
                                              {4, 5}, {3, 4}, {2, 3}, {1, 2}};
    return ratios;
}

void CPageLayoutPage::OnCommandClicked(UINT id) {
    switch (id) {
        case kPageLayoutSaveId:
            SavePage(true);
            UpdateControls();
            break;
        case kPageLayoutEditorId:
            SendToEditor();
            break;
        case kPageLayoutFullScreenId:
            ShowFullScreen();
            // The click left the focus on the button; this returns the keyboard to the canvas.
            m_canvas.SetFocus();
            break;
        case kPageLayoutFileMenuId:
            ShowFileMenu();
            break;
        case kPageLayoutSizeMenuId:
            ShowPageSizeMenu();
            break;
        case kPageLayoutFavouriteFrameId:
            m_canvas.ChooseFavoriteFrame(&m_favouriteFrameButton);
            break;
        case kPageLayoutFrameId: {
            // GetWindowRect gives screen coordinates, so the frame chooser gets the screen
            // position of the button's lower left corner.
            CRect r;
            m_frameButton.GetWindowRect(&r);
            m_canvas.ChooseFrame(POINT{r.left, r.bottom});
            break;
        }
        case kPageLayoutEffectsId:
            m_canvas.ShowEffectsMenu(&m_effectsButton);
            break;
        case kPageLayoutTextureId:
            ShowTextureMenu();
            break;
        default:
            break;
    }
}

// ---- Output -------------------------------------------------------------------------------------------

void CPageLayoutPage::CopyPage() {
    CImageBuffer picture;
    // Ctrl+C arrives here even when the menu item is disabled, so the result of the rendering
    // decides whether anything is copied.
    if (m_canvas.RenderToImage(picture))
        picture.CopyToClipboard(this);
}

void CPageLayoutPage::ShowFullScreen() {
    // Tested before rendering: calling an empty std::function throws, and without a viewer the
    // picture would be made for nothing.
    if (!GetPageLayoutShellFunctions().showFullScreen)
        return;
    CImageBuffer picture;
    if (m_canvas.RenderToImage(picture))
        GetPageLayoutShellFunctions().showFullScreen(picture);
}

void CPageLayoutPage::SendToEditor() {
    IDocumentSink* sink = GetEditorDocumentSink();
    CImageBuffer picture;
    // Without an editor sink nothing is rendered. The picture is a local variable, so the pointer
    // handed over is good only during the call.
    if (sink && m_canvas.RenderToImage(picture))
        sink->OpenImage(&picture, "");
}

void CPageLayoutPage::SavePage(bool asPicture) {
    if (!m_canvas.HasPage())
        return;
    std::string path;
    if (asPicture) {
        CImageBuffer picture;
        // This rendering serves the prompt, which is given its bitmap. SaveToFile is later called
        // on the canvas with the path alone.
        if (!m_canvas.RenderToImage(picture))
            return;
        path = JoinPath(GetWorkFolder(), kDefaultPictureName);
        // The path goes in as a suggestion and holds the user's choice afterwards; false ends the
        // command with nothing written.
        if (!PromptSaveImagePath(path, picture.GetBitmap(), nullptr))
            return;
        // The quality is read after the prompt has closed, so the setting in force at that moment
        // is used.
        if (IsJpegPath(path))
            m_canvas.SetJpegQuality(CAppSettings::GetInstance(true)->JpegQuality);
    } else {
        // Starts in the folder of the project opened last, or in the work folder if none was
        // opened. Saving does not change m_lastProjectPath.
        const std::string folder =
            m_lastProjectPath.empty() ? GetWorkFolder() : GetFolderPart(m_lastProjectPath);
        path = JoinPath(folder, std::string(kDefaultProjectName) + "." + kLayoutProjectExtension);
        if (!PromptSaveLayoutPath(path))
            return;
    }
    bool saved = false;
    {
        // The block ends the wait cursor before a message box can appear.
        CWaitCursor wait;
        saved = m_canvas.SaveToFile(path);
    }
    if (!saved)
        AfxMessageBox(FormatString(Text("PageLayout.SaveFailed"), GetFileNamePart(path).c_str()),
                      MB_OK | MB_ICONWARNING);
    UpdateControls();
}

bool CPageLayoutPage::OpenProject(const std::string& path) {
    bool loaded = false;
    {
        CWaitCursor wait;
        loaded = m_canvas.LoadProject(path);
    }
    // A failed load returns before the remembered path, the list selection and the settings are
    // touched.
    if (!loaded) {
        AfxMessageBox(FormatString(Text(pagelayout::ProjectErrorTextKey(m_canvas.GetLastProjectError())),
                                   GetFileNamePart(path).c_str()),
                      MB_OK | MB_ICONWARNING);
        return false;
    }
    m_lastProjectPath = path;
    // The canvas already has this template index, so a selection event raised here would end at
    // the comparison in OnEvent.
    m_templateModel.SelectItem(m_canvas.GetTemplateIndex());
    ShowPageValues();
    // Must come before StorePageValues, which takes the colour from the button.
    m_colourButton.SetColor(m_canvas.GetBackground());
    UpdateControls();
    CAppSettings* settings = CAppSettings::GetInstance(true);
    if (const CPageTemplate* t = m_canvas.GetPageTemplate())
        settings->PageLayoutText = t->GetFileName();
    StorePageValues();
    return true;
}

// ---- Menus --------------------------------------------------------------------------------------------

void CPageLayoutPage::ShowFileMenu() {
    // Opening a project is possible at any time; the other items need a page.
    const bool page = m_canvas.HasPage();
    CPopupMenuBuilder menu;
    menu.SetOpenBeside(true);
    menu.AddItem(kOpenProjectItem, Text("PageLayout.Menu.OpenProject"));
    menu.AddItem(kSaveProjectItem, Text("PageLayout.Menu.SaveProject"), page);
    // The tab sets the shortcut apart from the name. It is display text only; PreTranslateMessage
    // handles the key.
    menu.AddItem(kCopyItem, Text("PageLayout.Menu.Copy") + "\tCtrl+C", page);
    menu.AddItem(kFullScreenItem, Text("PageLayout.Menu.FullScreen"), page);
    switch (menu.TrackBeside(&m_fileMenuButton, this, true)) {
        case kOpenProjectItem: {
            const std::string folder =
                m_lastProjectPath.empty() ? GetWorkFolder() : GetFolderPart(m_lastProjectPath);
            // A filter is a description and a pattern separated by a bar, and two bars close the
            // list.
            const std::string filter = Text("Control.SaveAs.LayoutType") + " (*." + kLayoutProjectExtension + ")|*." +
                                       kLayoutProjectExtension + "||";
            const std::string start = folder.empty() ? std::string() : JoinPath(folder, "");
            CFileDialog dialog(TRUE, kLayoutProjectExtension, start.c_str(), OFN_FILEMUSTEXIST | OFN_HIDEREADONLY,
                               filter.c_str(), this);
            if (dialog.DoModal() == IDOK)
                OpenProject(dialog.GetPathName());
            break;
        }
        case kSaveProjectItem:
            SavePage(false);
            break;
        case kCopyItem:
            CopyPage();
            break;
        case kFullScreenItem:
            ShowFullScreen();
            break;
        default:
            break;
    }
    m_canvas.SetFocus();
}

void CPageLayoutPage::ShowPageSizeMenu() {
    const double zoom = m_canvas.GetZoom();
    // Zoom and factor are compared as whole percentages, so a stored fraction such as 0.3333 still
    // matches 33.
    const int factorPercent = static_cast<int>(Round(m_canvas.GetVerticalFactor() * 100));
    const int zoomPercent = static_cast<int>(Round(zoom * 100));
    const std::vector<int> presets = MakeZoomPresets(zoomPercent);
    CPopupMenuBuilder menu;
    menu.SetOpenBeside(true);
    menu.AddItem(kCustomSizeItem, Text("PageLayout.Menu.CustomSize"));
    // Ticked only when both hold: the zoom is exactly 1 and the proportions are unchanged.
    menu.AddItem(kActualSizeItem, Text("PageLayout.Menu.ActualSize"), true, zoom == 1.0 && factorPercent == 100);
    menu.AddSeparator();
    for (size_t i = 0; i < presets.size(); ++i)
        menu.AddItem(int(i) + 1, FormatString(Text("PageLayout.PercentFormat"), presets[i]), true,
                     presets[i] == zoomPercent);
    menu.AddSeparator();
    menu.AddItem(kCustomRatioItem, Text("PageLayout.Menu.CustomRatio"));
    const std::vector<Ratio>& ratios = GetRatios();
    // Both sides are rounded the same way: 3 : 2 gives a factor of 0.667, which is 67 on either
    // side, and is ticked.
    for (size_t i = 0; i < ratios.size(); ++i)
        menu.AddItem(kFirstRatioItem + int(i), FormatString("%d : %d", ratios[i].a, ratios[i].b), true,
                     factorPercent == Round(double(ratios[i].b) / ratios[i].a * 100));
    // The same vector has to go along, because a zoom id is a position in it and an added current
    // value shifts the later ones.
    RunPageSizeItem(menu.TrackBeside(&m_sizeButton, this, true), presets);
}

void CPageLayoutPage::RunPageSizeItem(int id, const std::vector<int>& presets) {
    const std::vector<Ratio>& ratios = GetRatios();
    if (id == kCustomSizeItem) {
        const SIZE t = m_canvas.GetTemplateSize();
        const SIZE s = m_canvas.GetPagePixelSize();
        CPageSizeDlg dialog(t.cx, t.cy, s.cx, s.cy, m_canvas.GetSpacing(), this);
        if (dialog.DoModal() == IDOK)
            m_canvas.FitPageSize(dialog.GetWidth(), dialog.GetHeight());
    } else if (id == kActualSizeItem) {
        m_canvas.SetZoom(1.0);
        m_canvas.SetVerticalFactor(1.0);
    } else if (id >= 1 && id <= int(presets.size())) {
        // Ids count from 1. With 42 added to the presets, id 5 is presets[4] = 42 and sets a zoom
        // of 0.42.
        m_canvas.SetZoom(presets[size_t(id - 1)] / 100.0);
    } else if (id == kCustomRatioItem) {
        CTwoNumberDlg dialog(1, 1, this);
        // Both numbers must be positive, which rules out a division by zero. An entry of 16 and 9
        // gives 9 / 16 = 0.5625.
        if (dialog.DoModal() == IDOK && dialog.GetFirst() > 0 && dialog.GetSecond() > 0)
            m_canvas.SetVerticalFactor(double(dialog.GetSecond()) / dialog.GetFirst());
    } else if (id >= kFirstRatioItem && id < kFirstRatioItem + int(ratios.size())) {
        // Item 103 is index 2, the ratio 4 : 3, and sets a factor of 0.75.
        const Ratio& r = ratios[size_t(id - kFirstRatioItem)];
        m_canvas.SetVerticalFactor(double(r.b) / r.a);
    }
    UpdateControls();
}

void CPageLayoutPage::ShowViewMenu() {
    const int current = m_canvas.GetViewPercent();
    CPopupMenuBuilder menu;
    for (int percent : MakeViewPresets(current))
        menu.AddItem(percent, FormatString(Text("PageLayout.PercentFormat"), percent), true, percent == current);
    const int chosen = menu.TrackAtCursor(this, true);
    if (chosen > 0) {
        m_canvas.SetViewPercent(chosen);
        // Setting a trackbar's position sends no scroll message, so canvas and slider are set
        // separately. The value is read back so that the slider shows what the canvas took.
        m_viewSlider.SetPos(m_canvas.GetViewPercent());
    }
    UpdateControls();
    m_canvas.SetFocus();
}

void CPageLayoutPage::ShowTextureMenu() {
    const CBackgroundMenu menu(m_canvas.GetTextureIndex());
    const int chosen = menu.TrackBeside(&m_textureButton, this);
    // Smaller results stand for no texture chosen and leave the canvas as it is.
    if (chosen >= CBackgroundMenu::kFirstId)
        m_canvas.SetTextureIndex(chosen - CBackgroundMenu::kFirstId);
    // The setting is derived from the canvas's index; OnInitDialog turns it back with
    // IndexFromSetting.
    CAppSettings::GetInstance(true)->PageLayoutBackground =
        CBackgroundMenu::SettingFromIndex(m_canvas.GetTextureIndex());
    m_canvas.SetFocus();
}
