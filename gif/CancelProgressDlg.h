// CCancelProgressDlg (template 371): the GIF export's modeless progress window with Cancel. The export
// creates it, pumps messages between its steps through PumpMessages and destroys it at the end; Cancel,
// Esc and the close box only set the flag, the window stays until the export notices.
#pragma once

#include <atomic>
#include <string>

#include "controls/EventListener.h"
#include "gif/GifExport.h"
#include "platform/window/Controls.h"
#include "platform/window/ControlsRange.h"
#include "platform/window/Dialog.h"

class CCancelProgressDlg : public CDialog, public IGifExportProgress {
public:
    static constexpr UINT IDD = 371;
    static constexpr int kFirstLineId = 1848;
    static constexpr int kSecondLineId = 1846;
    static constexpr int kBarId = 1847;
    // The event a listener hears when Cancel is pressed (the argument is empty).
    static constexpr char kCancelEvent[] = "GifExportCancel";

    explicit CCancelProgressDlg(CWnd* parent = nullptr);
    ~CCancelProgressDlg() override;

    void SetListener(IEventListener* value) { listener = value; }
    void SetTitle(const std::string& text);
    void SetMessage(const std::string& text) override;
    // Starts a run: clears a cancel that came before and enables Cancel again; the bar runs 0..n.
    void SetRange(int n) override;
    void SetPos(int position) override;
    // Handles every waiting message, then tells whether Cancel was pressed (a pending quit counts too).
    bool PumpMessages() override;
    bool IsCancelled() const { return cancelled.load(); }

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnCancel() override;
    void OnOK() override {}

    CButton cancelButton;
    CStatic firstLine;
    CStatic secondLine;
    CProgressCtrl bar;

private:
    std::atomic<bool> cancelled{false};
    IEventListener* listener = nullptr;
};
