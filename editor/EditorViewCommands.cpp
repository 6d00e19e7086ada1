// CEditorPage: commands that ask nothing and call the view at once: the drawing commands without a tool,
// the image information window, full screen and the background swatches.
#include "editor/EditorPage.h"

#include "common/AppSettings.h"
#include "common/WindowLayout.h"
#include "controls/TextureBrushes.h"
#include "editor/BackgroundMenu.h"

// ---- Drawing ------------------------------------------------------------------------------------------

void CEditorPage::OnDrawToolNone() {
    drawTool = 21;
    view.EndDrawTool();
    EndCommand();
}

void CEditorPage::OnDrawCommandA() {
    view.DrawCommandA();
    EndCommand();
}

void CEditorPage::OnDrawCommandC() {
    view.DrawCommandC();
    EndCommand();
}

// ---- Windows ------------------------------------------------------------------------------------------

void CEditorPage::OnImageInfo() {
    view.SetFocus();
    // The command is a toggle: the window is destroyed rather than hidden, so the next opening
    // creates it again and fills it from the document path of that moment.
    if (IsImageInfoShown())
        imageInfoWindow.DestroyWindow();
    else
        ShowImageInfoWindow();
    Refresh();
}

// ShowImageInfoWindow leaves the focus on the page, so this variant hands it back to the view
// after the toggle.
void CEditorPage::OnImageInfoFocus() {
    OnImageInfo();
    view.SetFocus();
}

void CEditorPage::ShowImageInfoWindow() {
    // An existing window skips creation, filling and placing, and is only shown again where it
    // stands.
    if (!IsImageInfoShown()) {
        if (!imageInfoWindow.Create(CImageInfoDlg::IDD, this))
            return;
        imageInfoWindow.ShowFileInfo(view.documentPath);
        RECT page;
        GetWindowRect(&page);
        RECT own;
        imageInfoWindow.GetWindowRect(&own);
        // The window's right edge meets the page's: with the page ending at 1000 and a window 300
        // wide, the left edge goes to 700.
        MoveWindowOntoMonitor(&imageInfoWindow, page.right - (own.right - own.left), page.top);
    }
    imageInfoWindow.ShowWindow(SW_SHOW);
    SetFocus();
}

void CEditorPage::ShowFullScreen() {
    CImageBuffer rendered;
    // The shell's function pointer may be null, so it is tested before the call. A rendering that
    // fails or comes out empty opens nothing.
    if (view.RenderToImage(rendered, 0, -1) && rendered.IsValid() && GetEditorShellFunctions().showFullScreen)
        GetEditorShellFunctions().showFullScreen(rendered);
}

void CEditorPage::OnFullScreen() {
    ShowFullScreen();
    EndCommand();
}

// ---- Background ---------------------------------------------------------------------------------------

void CEditorPage::OnBackgroundMenu() {
    const int chosen = CBackgroundMenu(view.GetBackground()).TrackBeside(&backgroundButton, this);
    const int count = CTextureBrushes::GetInstance(true)->GetCount();
    // Ids map to swatch indexes by subtraction: kFirstId + 2 selects swatch 2. A result outside
    // the range keeps the current background.
    if (chosen >= CBackgroundMenu::kFirstId && chosen < CBackgroundMenu::kFirstId + count)
        view.SetBackground(chosen - CBackgroundMenu::kFirstId);
    StoreBackground();
    EndCommand();
}

// The setting holds the value SettingFromIndex makes of the index, not the view's index itself.
void CEditorPage::StoreBackground() {
    CAppSettings::GetInstance(true)->EditorBackground =
        CBackgroundMenu::SettingFromIndex(view.GetBackground());
}
