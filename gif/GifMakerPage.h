// CGifMakerPage: the animated GIF tab. The photo-browser side panel at the left, the frame strip across the
// top, the preview below it that plays the frames on a timer, and a column of commands and output settings
// at the right. The strip owns the frames and the output settings; the page turns buttons, menus and keys
// into calls on it, saves the GIF and shows it in the browser through a page it writes into the data folder.
//
// The page's files: GifMakerPage.cpp (template, set-up, the page protocol, events, keys, handler table),
// GifMakerPageCommands.cpp (commands, menus, playback, saving and the browser preview),
// GifMakerPageRules.cpp (what needs no window).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "controls/EventListener.h"
#include "controls/PhotoBrowserPanel.h"
#include "controls/SeparatorStatic.h"
#include "controls/SkinButton.h"
#include "controls/TabPage.h"
#include "controls/ToolTipButton.h"
#include "gif/FrameStrip.h"
#include "gif/GifExport.h"
#include "gif/GifMakerPageRules.h"
#include "platform/window/ControlsCombo.h"
#include "platform/window/ControlsRange.h"
#include "platform/window/Dialog.h"
#include "services/ColorButton.h"

inline constexpr UINT IDD_GIF_MAKER = 304;

class CGifMakerPage;

// The preview area: paints through the page and hands dropped files to it.
class CGifPreviewArea : public CWnd {
public:
    static constexpr char kClassName[] = "OrvenlyGifPreview";
    static bool RegisterWindowClass();
    CGifMakerPage* page = nullptr;

    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnSize(UINT type, int cx, int cy) override;
    void OnDropFiles(HDROP drop) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
};

// How the browser preview opens its local page (a file address); tests replace it to record the address.
void SetGifPreviewOpener(std::function<bool(const std::string& fileUrl)> opener);
// The preview's two files in the data folder.
std::string GetGifPreviewGifPath();
std::string GetGifPreviewHtmlPath();
// Deletes both; the page does it at exit, and an exit action of the first preview does it again at the end.
void RemoveGifPreviewFiles();

class CGifMakerPage : public CDialog,
                      public ITabPage,
                      public IFrameStripSelectionListener,
                      public IFrameStripCommandListener,
                      public IEventListener {
public:
    static constexpr UINT_PTR kPlayTimer = 1;
    static constexpr int kThumbnailSide = 82;
    static constexpr int kMinScale = 1;
    static constexpr int kMaxScale = 1000;
    // Add-menu and copy-menu ids.
    enum : int { kAddAtEnd = 1, kPasteAtEnd = 2, kAddBeforeSelection = 3, kPasteBeforeSelection = 4 };

    explicit CGifMakerPage(CWnd* parent = nullptr);
    ~CGifMakerPage() override;

    // ITabPage
    void AddFiles(CWnd* sender, const std::vector<std::string>& files) override;
    void GetName(std::string& out) override;
    CWnd* GetWindow() override { return this; }
    void OnActivate() override;
    void OnDeactivate() override;
    bool CanClose() override { return !gifmaker::IsExporting(); }
    void OnExit() override;

    // IFrameStripSelectionListener, IFrameStripCommandListener, IEventListener
    void OnSelectionChanged(CFrameStrip* strip) override;
    void OnCommand(CFrameStrip* sender, const std::string& name, const std::string& argument) override;
    void OnEvent(CWnd* sender, const std::string& event, const std::string& argument) override;

    // Playback.
    void Play();
    void Stop();
    bool IsPlaying() const { return playback.playing; }
    const CGifPlayback& GetPlayback() const { return playback; }
    // The interval the play timer was last set to, in milliseconds (0 while it is not running).
    UINT GetTimerInterval() const { return timerInterval; }
    void StartPlayTimer(DWORD elapsed);
    void ShowSelectedFrame();
    void RefreshPreview();
    void PaintPreview(CDC* dc, const RECT& area);

    // Commands.
    void SaveGif();
    void PreviewInBrowser();
    void AddPictures(bool append);
    void AddPicturesAtEnd();
    void AddPicturesBeforeSelection();
    void CopyFrame();
    void PasteAtEnd();
    void PasteBeforeSelection();
    void DeleteSelectedFrames();
    void RemoveAllFrames();
    void EditFrameDelay(bool selectedFirst);
    void UpdateControls();
    void UpdateFrameLabel();
    // The folder of the first frame with one, else the side panel's folder.
    std::string GetFramesFolder();

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnTimer(UINT_PTR id) override;
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override;
    void OnOK() override {}
    void OnCancel() override {}
    const MessageMap* GetMessageMap() const override;

    CPhotoBrowserPanel m_panel;
    CFrameStrip m_strip;
    CGifPreviewArea m_preview;
    CToolTipButton m_addButton, m_saveButton, m_browserButton, m_delayButton, m_transitionButton;
    CSkinButton m_deleteButton, m_removeAllButton, m_copyMenuButton, m_playButton, m_stopButton,
        m_textureButton;
    CStatic m_frameLabel, m_delayLabel, m_sizeLabel, m_scaleLabel, m_colourLabel, m_anchorLabel,
        m_outputLabel;
    CComboBox m_sizeModeCombo, m_anchorCombo;
    CSliderCtrl m_scaleSlider;
    CEdit m_scaleEdit;
    CColorButton m_colourButton;
    CButton m_fitButtons[4];
    CSeparatorStatic m_lines[3];

private:
    void SetUpControls();
    void SetTexts();
    void Layout();
    void StorePanelLayout();
    void FocusStrip();
    bool FocusInScale();
    void AfterOutputChange(bool focusStrip);
    void ShowScaleText();

    void OnButtonClicked(UINT id);
    void OnSizeModeChanged();
    void OnAnchorChanged();
    void OnFitClicked(UINT id);
    void OnScaleEdited();
    void OnScaleEditFocusLost();
    LRESULT OnColourChanged(WPARAM id, LPARAM);
    void ShowAddMenu();
    void ShowCopyMenu();
    void ShowBackgroundMenu();

    CGifPlayback playback;
    UINT timerInterval = 0;
    int textureIndex = 0;
    bool initialised = false;
};
