// The small windows every batch shares: the progress window with its Cancel button (CBatchProgressDlg), the
// question whether to replace an existing output (CMessageDlg) and the prompt for a file name in a folder
// (CFileNameDlg), with the file-counter text of the progress lines.
#pragma once

#include <atomic>
#include <string>

#include "controls/EventListener.h"
#include "platform/window/Controls.h"
#include "platform/window/ControlsRange.h"
#include "platform/window/Dialog.h"

// "File 3 of 12": the third progress line of a batch over many files.
std::string FormatFileCounterText(int position, int count);

// Template 296, made modeless by its owner (Create(IDD, parent), then shown) for the time of a batch. The
// cancelled flag may be read from any thread; everything else is for the user-interface thread.
class CBatchProgressDlg : public CDialog {
public:
    static constexpr UINT IDD = 296;
    static constexpr int kThirdLineId = 1436;
    static constexpr int kSecondLineId = 1434;
    static constexpr int kFirstLineId = 1432;
    static constexpr int kFileBarId = 1429;
    static constexpr int kStepBarId = 1426;
    // The event the listener hears when Cancel is pressed (the argument is empty).
    static constexpr char kStopEvent[] = "BatchStop";

    explicit CBatchProgressDlg(CWnd* parent = nullptr);
    ~CBatchProgressDlg() override;

    // Told once when Cancel is pressed; not owned.
    void SetListener(IEventListener* value) { listener = value; }
    void SetTexts(const std::string& first, const std::string& second, const std::string& third);
    // Starts a batch: clears a previous cancel and enables Cancel again; the bars run 0..stepMax and
    // 0..fileMax (clamped to 0..65535).
    void SetRanges(int stepMax, int fileMax);
    void SetPositions(int step, int file);
    // Handles every waiting message of the user-interface thread, then tells whether Cancel was pressed.
    bool PumpMessages();
    bool IsCancelled() const { return cancelled.load(); }

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    // Cancel (the button, Esc, the close box): disables the button and sets the flag; the window stays.
    void OnCancel() override;
    // Enter does not close it.
    void OnOK() override {}

    CButton cancelButton;
    CStatic thirdLine;
    CStatic secondLine;
    CStatic firstLine;
    CProgressCtrl fileBar;
    CProgressCtrl stepBar;

private:
    std::atomic<bool> cancelled{false};
    IEventListener* listener = nullptr;
};

// Template 300: "this output exists already: replace it?". DoModal gives 1 after Yes or No (read answerYes
// and applyToAll) and 2 after Cancel, Esc or the close box, which stops the batch.
class CMessageDlg : public CDialog {
public:
    static constexpr UINT IDD = 300;
    static constexpr int kApplyToAllId = 1471;
    static constexpr int kTextId = 1472;
    static constexpr int kQuestionId = 1909;

    explicit CMessageDlg(const std::string& text, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnCancel() override;
    const MessageMap* GetMessageMap() const override;

    CButton applyToAllCheck;
    CStatic textLabel;
    std::string text;
    bool applyToAll = false;
    bool answerYes = false;

private:
    void OnYes();
    void OnNo();
    void Answer(bool yes, int result);
};

// Template 377: a file name for a file in `folder` with `extension` (without its dot). OK refuses an empty
// name silently and a name with characters file names may not have with the forbidden-characters message;
// with confirmOverwrite set it asks before taking the name of an existing file (Yes takes it, No lets the
// user type another, Cancel ends the dialog).
class CFileNameDlg : public CDialog {
public:
    static constexpr UINT IDD = 377;
    static constexpr int kNameEditId = 1708;
    static constexpr int kPromptId = 1318;

    CFileNameDlg(const std::string& folder, const std::string& name, const std::string& extension,
                 CWnd* parent = nullptr);

    // The caption; set at once when the window exists.
    void SetTitle(const std::string& value);
    // The path OK accepted: the folder joined with the name, a full stop and the extension.
    std::string GetPath() const { return path; }

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;

    CEdit nameEdit;
    std::string folder;
    std::string name;
    std::string extension;
    std::string path;
    std::string title;
    bool confirmOverwrite = false;
};
