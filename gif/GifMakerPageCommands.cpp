// CGifMakerPage: the buttons and menus, the strip's commands, playback, saving and the browser preview.

#include <algorithm>
#include <fstream>

#include "common/AppSettings.h"
#include "common/Browser.h"
#include "common/ExitAction.h"
#include "common/Files.h"
#include "common/Paths.h"
#include "common/Text.h"
#include "common/TranslationTable.h"
#include "common/WindowText.h"
#include "controls/OffscreenBuffer.h"
#include "controls/PhotoOpenDlg.h"
#include "controls/PopupMenuBuilder.h"
#include "controls/SaveAsPrompt.h"
#include "controls/TextureBrushes.h"
#include "editor/BackgroundMenu.h"
#include "gif/GifDialogs.h"
#include "gif/GifMakerPage.h"
#include "platform/draw/Gdiplus.h"
#include "platform/system/AtomicFile.h"
#include "platform/window/Input.h"
#include "platform/window/MessageBox.h"

namespace {

std::string Text(const char* key) {
    return CTranslationTable::GetInstance(true)->GetText(key);
}

constexpr char kPreviewGifName[] = "gif-preview.gif";
constexpr char kPreviewHtmlName[] = "gif-preview.html";
constexpr char kDefaultGifName[] = "animation.gif";
constexpr char kHintFont[] = "Arial";
constexpr float kHintPointSize = 12.0f;

// An empty function here means that no opener is set, and OpenLocalPage then falls back to the
// browser. Keeping the static inside the function has it built on first use, so a call during
// start-up of other globals still finds a constructed object.
std::function<bool(const std::string&)>& PreviewOpener() {
    static std::function<bool(const std::string&)> opener;
    return opener;
}

bool OpenLocalPage(const std::string& path) {
    // The opener gets a file URL, while the browser call takes the plain path, so the conversion
    // belongs to this branch alone.
    if (PreviewOpener())
        return PreviewOpener()(MakeFileUrl(path));
    return OpenLocalPageInBrowser(path);
}

}  // namespace

void SetGifPreviewOpener(std::function<bool(const std::string& fileUrl)> opener) {
    // Passing an empty function brings the browser back.
    PreviewOpener() = std::move(opener);
}

std::string GetGifPreviewGifPath() {
    return JoinPath(GetAppDataFolder(), kPreviewGifName);
}

std::string GetGifPreviewHtmlPath() {
    return JoinPath(GetAppDataFolder(), kPreviewHtmlName);
}

void RemoveGifPreviewFiles() {
    // Both names are constant, so each preview replaces the one before it and removing these two
    // paths clears them all.
    RemoveFile(GetGifPreviewHtmlPath());
    RemoveFile(GetGifPreviewGifPath());
}

// ---- Buttons and menus ------------------------------------------------------------------------------

void CGifMakerPage::OnButtonClicked(UINT id) {
    // The export pumps messages while it holds the frames: nothing may change them or start another one.
    if (gifmaker::IsExporting())
        return;
    // Play and Stop do not touch the focus themselves, so their cases hand it back to the strip;
    // the frame commands do it at their own end.
    switch (id) {
        case kGifAddMenuId:
            ShowAddMenu();
            break;
        case kGifDeleteId:
            DeleteSelectedFrames();
            break;
        case kGifRemoveAllId:
            RemoveAllFrames();
            break;
        case kGifSaveId:
            SaveGif();
            break;
        case kGifBrowserId:
            PreviewInBrowser();
            break;
        case kGifCopyMenuId:
            ShowCopyMenu();
            break;
        case kGifPlayId:
            Play();
            FocusStrip();
            break;
        case kGifStopId:
            Stop();
            FocusStrip();
            break;
        case kGifDelayButtonId:
            // From the button the dialog starts with the default delay even when frames are
            // selected; the strip's command passes its selection state instead.
            EditFrameDelay(false);
            break;
        case kGifTransitionId:
            m_strip.ShowTransitionMenu(&m_transitionButton);
            FocusStrip();
            break;
        case kGifTextureId:
            ShowBackgroundMenu();
            break;
        default:
            break;
    }
}

void CGifMakerPage::ShowAddMenu() {
    CPopupMenuBuilder menu;
    // The third argument enables an item by the same test that its handler repeats. The handlers
    // need their own test because strip commands reach them without passing through this menu.
    menu.AddItem(kAddAtEnd, Text("GifMaker.Menu.AddAtEnd"), m_strip.CanAppend());
    menu.AddItem(kPasteAtEnd, Text("GifMaker.Menu.PasteAtEnd"), m_strip.CanPasteAppend());
    menu.AddItem(kAddBeforeSelection, Text("GifMaker.Menu.AddBeforeSelection"), m_strip.HasSelection());
    menu.AddItem(kPasteBeforeSelection, Text("GifMaker.Menu.PasteBeforeSelection"), m_strip.CanPasteInsert());
    switch (menu.TrackBeside(&m_addButton, this)) {
        case kAddAtEnd:
            AddPicturesAtEnd();
            break;
        case kPasteAtEnd:
            PasteAtEnd();
            break;
        case kAddBeforeSelection:
            AddPicturesBeforeSelection();
            break;
        case kPasteBeforeSelection:
            PasteBeforeSelection();
            break;
        default:
            FocusStrip();
            break;
    }
}

void CGifMakerPage::ShowCopyMenu() {
    CPopupMenuBuilder menu;
    // The tab puts the shortcut in the menu's right-hand column. It is only text: the key itself
    // is mapped by MapGifKey.
    menu.AddItem(1, Text("GifMaker.Menu.Copy") + "\tCtrl+C", m_strip.HasSelection());
    if (menu.TrackBeside(&m_copyMenuButton, this) == 1)
        CopyFrame();
    FocusStrip();
}

void CGifMakerPage::ShowBackgroundMenu() {
    const CBackgroundMenu menu(textureIndex);
    const int chosen = menu.TrackBeside(&m_textureButton, this);
    const int count = CTextureBrushes::GetInstance(true) ? CTextureBrushes::GetInstance(true)->GetCount() : 0;
    // Only ids from kFirstId up to kFirstId + count - 1 name a texture. Any other result leaves
    // the texture and the setting as they were, and with a count of 0 the range is empty.
    if (chosen >= CBackgroundMenu::kFirstId && chosen < CBackgroundMenu::kFirstId + count) {
        textureIndex = chosen - CBackgroundMenu::kFirstId;
        CAppSettings::GetInstance(true)->GifMakerBackground = CBackgroundMenu::SettingFromIndex(textureIndex);
        RefreshPreview();
    }
    FocusStrip();
}

// ---- The strip's commands -----------------------------------------------------------------------------

void CGifMakerPage::OnCommand(CFrameStrip* sender, const std::string& name, const std::string& argument) {
    // This repeats the export test of OnButtonClicked because strip commands arrive by a separate
    // route and would change the frames just the same.
    if (sender != &m_strip || gifmaker::IsExporting())
        return;
    if (name == CFrameStrip::kFrameDelay) {
        // With a selection the dialog opens in mode 2 on the first selected frame's delay, without
        // one in mode 0 on the default delay.
        EditFrameDelay(m_strip.HasSelection());
    } else if (name == CFrameStrip::kDeleteSelected) {
        DeleteSelectedFrames();
    } else if (name == CFrameStrip::kRemoveAll) {
        RemoveAllFrames();
    } else if (name == CFrameStrip::kMoveLeft || name == CFrameStrip::kMoveRight) {
        if (name == CFrameStrip::kMoveLeft)
            m_strip.MoveSelectedLeft();
        else
            m_strip.MoveSelectedRight();
        // The selected frames now have other indices, so the preview position is taken again from
        // the selection; during playback this call does nothing.
        ShowSelectedFrame();
        UpdateControls();
    } else if (name == CFrameStrip::kCopy) {
        CopyFrame();
    } else if (name == CFrameStrip::kAddAtEnd) {
        AddPicturesAtEnd();
    } else if (name == CFrameStrip::kPasteAtEnd) {
        PasteAtEnd();
    } else if (name == CFrameStrip::kAddBeforeSelection) {
        AddPicturesBeforeSelection();
    } else if (name == CFrameStrip::kPasteBeforeSelection) {
        PasteBeforeSelection();
    } else if (name == CFrameStrip::kRotateLeft || name == CFrameStrip::kRotateRight) {
        m_strip.RotateSelected(name == CFrameStrip::kRotateRight);
        RefreshPreview();
        UpdateControls();
    } else if (name == CFrameStrip::kSetSelectedTransition || name == CFrameStrip::kSetAllTransition) {
        // The argument carries the transition number as text, and the flag is true for the
        // selected frames and false for the whole strip.
        m_strip.SetTransition(StringToInt(argument), name == CFrameStrip::kSetSelectedTransition);
        m_strip.Invalidate(FALSE);
        RefreshPreview();
        UpdateControls();
    }
    // An unknown name matches no branch and ends here with nothing but the focus restored.
    FocusStrip();
}

// ---- Frames -------------------------------------------------------------------------------------------

std::string CGifMakerPage::GetFramesFolder() {
    // The first frame whose path has a folder part decides; frames without one are skipped. If
    // none has a folder, the side panel's current folder is used.
    for (int i = 0; i < m_strip.GetFrameCount(); ++i) {
        const std::string folder = GetFolderPart(m_strip.GetFramePath(i));
        if (!folder.empty())
            return folder;
    }
    std::string folder;
    m_panel.GetCurrentFolder(folder);
    return folder;
}

void CGifMakerPage::AddFiles(CWnd*, const std::vector<std::string>& files) {
    if (files.empty() || gifmaker::IsExporting())
        return;
    {
        // The inner block ends the wait cursor as soon as the files are added, before the preview
        // is redrawn.
        CWaitCursor wait;
        m_strip.AddFiles(files, true);
    }
    ShowSelectedFrame();
    UpdateControls();
    FocusStrip();
}

void CGifMakerPage::AddPictures(bool append) {
    CAppSettings* settings = CAppSettings::GetInstance(true);
    const bool system = settings->UseSystemFileDialog;
    // The system dialog opens where the current frames come from, the other dialog in the folder
    // remembered in the settings.
    CPhotoOpenDlg dialog(system ? GetFramesFolder() : settings->GetGifMakerFolder(), system, nullptr);
    const INT_PTR answer = dialog.DoModal();
    std::string folder;
    dialog.GetFolderPath(folder);
    // The folder is remembered before the answer is looked at, so browsing and then cancelling
    // still moves the next start folder. An empty path keeps the old one.
    if (!folder.empty())
        settings->GifMakerFolder = folder;
    if (answer == IDOK && !dialog.result.empty()) {
        CWaitCursor wait;
        m_strip.AddFiles(dialog.result, append);
    }
    ShowSelectedFrame();
}

void CGifMakerPage::AddPicturesAtEnd() {
    if (m_strip.CanAppend())
        AddPictures(true);
    UpdateControls();
    FocusStrip();
}

void CGifMakerPage::AddPicturesBeforeSelection() {
    if (m_strip.HasSelection())
        AddPictures(false);
    UpdateControls();
    FocusStrip();
}

void CGifMakerPage::CopyFrame() {
    if (m_strip.HasSelection()) {
        CWaitCursor wait;
        m_strip.CopySelected();
    }
    UpdateControls();
    FocusStrip();
}

void CGifMakerPage::PasteAtEnd() {
    if (m_strip.CanPasteAppend()) {
        CWaitCursor wait;
        m_strip.PasteFrames(true);
        ShowSelectedFrame();
    }
    UpdateControls();
    FocusStrip();
}

void CGifMakerPage::PasteBeforeSelection() {
    if (m_strip.CanPasteInsert()) {
        CWaitCursor wait;
        m_strip.PasteFrames(false);
        ShowSelectedFrame();
    }
    UpdateControls();
    FocusStrip();
}

void CGifMakerPage::DeleteSelectedFrames() {
    if (m_strip.HasSelection()) {
        m_strip.DeleteSelected();
        RefreshPreview();
    }
    UpdateControls();
    FocusStrip();
}

void CGifMakerPage::RemoveAllFrames() {
    // The question appears only when there are frames, and both No and Cancel keep them.
    if (m_strip.HasFrames() &&
        AfxMessageBox(Text("GifMaker.RemoveAllQuestion"), MB_YESNOCANCEL | MB_ICONQUESTION) == IDYES) {
        m_strip.RemoveAll(false);
        RefreshPreview();
    }
    UpdateControls();
    FocusStrip();
}

void CGifMakerPage::EditFrameDelay(bool selectedFirst) {
    CGifOutputSettings& s = m_strip.GetSettings();
    const int start = selectedFirst ? m_strip.GetFirstSelectedDelay() : s.GetDefaultDelay();
    // A modal dialog keeps dispatching timer messages, so the timer is stopped for its duration.
    // The playing flag stays true, and the local copy tells the end of the method to start the
    // timer again.
    const bool resume = playback.playing;
    if (resume) {
        KillTimer(kPlayTimer);
        timerInterval = 0;
    }
    CFrameDelayDlg dialog(start, FrameDelayDialogMode(selectedFirst, m_strip.HasSelection()), this);
    if (dialog.DoModal() == IDOK) {
        if (dialog.selectedOnly) {
            m_strip.SetSelectedDelay(dialog.delay);
        } else {
            // When the delay is for all frames it also becomes the default in the strip's own
            // settings, since s is a reference; SetDefaultDelay passes it on to the store if those
            // settings are kept there.
            s.SetDefaultDelay(dialog.delay);
            m_strip.SetAllDelays(dialog.delay);
        }
        m_strip.Invalidate(FALSE);
    }
    UpdateControls();
    FocusStrip();
    // Zero elapsed time gives the current position its full interval again, for example 100 ms for
    // a delay of 10, or 70 ms in the middle of a transition.
    if (resume)
        StartPlayTimer(0);
}

// ---- Playback -----------------------------------------------------------------------------------------

void CGifMakerPage::Play() {
    // Playing always starts at the first frame; a second press while playing changes no position.
    if (!playback.playing) {
        playback.playing = true;
        playback.currentIndex = 0;
        playback.progress = 0;
        StartPlayTimer(0);
    }
    UpdateControls();
}

void CGifMakerPage::Stop() {
    // The index and progress are kept, so the preview stays on the picture where playback stopped.
    if (playback.playing) {
        playback.playing = false;
        KillTimer(kPlayTimer);
        timerInterval = 0;
    }
    UpdateControls();
}

void CGifMakerPage::StartPlayTimer(DWORD elapsed) {
    // A timer needs a window. Before there is one, playing may be true with no timer running.
    if (!GetSafeHwnd())
        return;
    timerInterval = playback.Interval(m_strip.GetFrameDelay(playback.currentIndex), elapsed);
    SetTimer(kPlayTimer, timerInterval);
}

void CGifMakerPage::OnTimer(UINT_PTR id) {
    if (id != kPlayTimer) {
        CDialog::OnTimer(id);
        return;
    }
    // The redraw is handed over as a callback so that Tick can time it and shorten the next
    // interval by that time.
    const UINT next = playback.Tick(
        m_strip.GetFrameTransition(playback.currentIndex), [this] { RefreshPreview(); },
        [this](int index) { return m_strip.GetFrameDelay(index); });
    // A window timer repeats at one fixed period, but a frame's delay and a transition step differ
    // in length, so it is set anew after each tick.
    if (playback.playing) {
        KillTimer(kPlayTimer);
        timerInterval = next;
        SetTimer(kPlayTimer, timerInterval);
    }
    UpdateFrameLabel();
}

void CGifMakerPage::ShowSelectedFrame() {
    // While playing, the timer alone moves the position; a selection change must not make it jump.
    if (playback.playing || !m_strip.HasFrames() || !m_strip.HasSelection())
        return;
    playback.currentIndex = m_strip.GetFirstSelected();
    playback.progress = 0;
    RefreshPreview();
}

void CGifMakerPage::RefreshPreview() {
    if (!m_preview.GetSafeHwnd())
        return;
    // Invalidate only marks the area, and UpdateWindow paints it before returning, which is what
    // lets Tick measure the painting. FALSE skips erasing, as PaintPreview covers the whole area
    // with its buffer.
    m_preview.Invalidate(FALSE);
    m_preview.UpdateWindow();
}

void CGifMakerPage::PaintPreview(CDC* dc, const RECT& area) {
    // An empty area still asks for a buffer of at least 1 x 1.
    const int width = std::max<int>(1, area.right - area.left);
    const int height = std::max<int>(1, area.bottom - area.top);
    COffscreenBuffer buffer;
    if (!buffer.Create(dc->GetSafeHdc(), width, height))
        return;
    const int count = m_strip.GetFrameCount();
    // The index keeps growing during playback and is wrapped here: with 3 frames, index 7 shows
    // frame 1. Adding count also brings a negative remainder into range, so -1 gives 2. The test
    // for 0 avoids dividing by zero.
    const int index = count > 0 ? ((playback.currentIndex % count) + count) % count : 0;
    m_strip.DrawTransition(buffer.GetDC(), 0, 0, width, height, index, playback.progress, textureIndex);
    if (count == 0) {
        const std::string hint = Text("GifMaker.PreviewHint");
        if (!hint.empty()) {
            Gdiplus::Graphics g(buffer.GetSafeHdc());
            g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
            g.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
            g.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
            Gdiplus::Font font(kHintFont, kHintPointSize, Gdiplus::FontStyleRegular, Gdiplus::UnitPoint);
            Gdiplus::StringFormat format;
            format.SetAlignment(Gdiplus::StringAlignmentCenter);
            format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
            Gdiplus::SolidBrush brush(Gdiplus::Color(0xFF000000u));
            g.DrawString(hint, &font, Gdiplus::RectF(0, 0, float(width), float(height)), &format, &brush);
        }
    }
    // Everything, the hint included, is composed in the buffer and copied once, so no half-drawn
    // state reaches the screen.
    buffer.BlitTo(dc->GetSafeHdc(), area.left, area.top);
}

// ---- Saving and the browser preview -------------------------------------------------------------------

void CGifMakerPage::SaveGif() {
    // The order matters: the large-output question comes last, so the user is asked only when
    // there are frames and no export is running.
    if (!m_strip.HasFrames() || gifmaker::IsExporting() || !m_strip.ConfirmLargeOutput())
        return;
    std::string path = JoinPath(GetFramesFolder(), kDefaultGifName);
    if (PromptSaveGifPath(path)) {
        // The export pumps messages, so a tick could otherwise redraw in the middle of it. Only
        // the timer stops; the playing flag remains and decides about the restart below.
        if (playback.playing)
            KillTimer(kPlayTimer);
        const bool written = m_strip.ExportGif(path);
        // The restart comes before the message box, so the animation goes on while the box is
        // open.
        if (playback.playing)
            StartPlayTimer(0);
        if (written)
            AfxMessageBox(FormatString(Text("GifMaker.Saved"), FormatByteSize(GetFileLength(path))),
                          MB_OK | MB_ICONINFORMATION);
        else
            AfxMessageBox(Text("GifMaker.SaveFailed"), MB_OK | MB_ICONEXCLAMATION);
    }
    UpdateControls();
    FocusStrip();
}

void CGifMakerPage::PreviewInBrowser() {
    if (!m_strip.HasFrames() || gifmaker::IsExporting() || !m_strip.ConfirmLargeOutput())
        return;
    const std::string gifPath = GetGifPreviewGifPath();
    const std::string htmlPath = GetGifPreviewHtmlPath();
    // The folder must exist before ExportGif writes the first file into it.
    CreateFolder(GetAppDataFolder());
    static bool firstPreview = true;
    // The static flag limits the registration to once per run. Removal waits for the exit because
    // the browser still reads the files after this method has returned.
    RegisterExitActionOnce(firstPreview, RemoveGifPreviewFiles);
    if (playback.playing)
        KillTimer(kPlayTimer);
    const bool exported = m_strip.ExportGif(gifPath);
    if (playback.playing)
        StartPlayTimer(0);
    if (!exported) {
        AfxMessageBox(Text("GifMaker.PreviewExportFailed"), MB_OK | MB_ICONEXCLAMATION);
    } else {
        const std::string page =
            BuildPreviewHtml(gifPath, Text("GifMaker.Preview.Title"), Text("GifMaker.Preview.Hint"));
        platform::AtomicFileWriter writer(htmlPath);
        // The tests run in order and stop at the first failure, so the page is opened only once
        // Commit has succeeded. The GIF it refers to has already been exported by then.
        if (!writer.IsOpen() || !writer.Write(page) || !writer.Commit())
            AfxMessageBox(Text("GifMaker.PreviewWriteFailed"), MB_OK | MB_ICONEXCLAMATION);
        else
            OpenLocalPage(htmlPath);
    }
    UpdateControls();
    FocusStrip();
}
