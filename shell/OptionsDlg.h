// COptionsDlg: five switches of the settings store, their defaults, the help page and the hand-over to the
// file-type dialog. ShowOptionsDialog is how the home page's options command opens it.
#pragma once

#include "controls/ControlBitmaps.h"
#include "controls/EventListener.h"
#include "controls/SkinButton.h"
#include "platform/window/Dialog.h"

#include <functional>

void ShowOptionsDialog();

class COptionsDlg : public CDialog {
public:
    static constexpr UINT IDD = 348;
    static constexpr int IDC_DOUBLE_CLICK_FULL_SCREEN = 1739;
    static constexpr int IDC_RESIZE_OPTION = 1737;
    static constexpr int IDC_SYSTEM_FILE_DIALOG = 1742;
    static constexpr int IDC_THUMBNAIL_CACHE = 1744;
    static constexpr int IDC_LAUNCHER_EFFECT = 1746;
    static constexpr int IDC_HELP_BUTTON = 1464;
    static constexpr int IDC_DEFAULTS = 1685;
    static constexpr int IDC_FILE_TYPES = 1688;
    static constexpr UINT kHelpBitmap = ControlBitmaps::kHelpButton;

    explicit COptionsDlg(CWnd* parent = nullptr);

    // Runs the dialog; after the file-type button (which stores the boxes as OK does), runs the file-type
    // dialog too.
    INT_PTR DoModal() override;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;
    const MessageMap* GetMessageMap() const override;

    // Where OK finds the home page's listener; tests put their own in (an empty function restores the
    // lookup through the main window's page registry).
    static void SetHomePageLookupForTesting(std::function<IEventListener*()> lookup);

private:
    void OnDefaults();
    void OnHelp();
    void OnFileTypes();
    void StoreSwitches();

    CSkinButton helpButton;
    bool fileTypesRequested = false;
};
