// CNoticeDlg: the update notice, with a box that keeps it away for seven days. It shows only translated
// texts of the program, never text from the web service's reply.
#pragma once

#include "platform/window/Dialog.h"

#include <cstdint>
#include <functional>

// The seven-day silence, in 64-bit seconds since 1970 (no wrap in 2038). Kept in a file of its own in the
// data folder, written atomically; 0 when nothing was ever stored.
std::int64_t GetNoticeSuppressedUntil();
bool SetNoticeSuppressedUntil(std::int64_t seconds);
// The current time for the notice, replaceable by tests (an empty function restores the clock).
std::int64_t GetNoticeTime();
void SetNoticeTimeForTesting(std::function<std::int64_t()> clock);

inline constexpr std::int64_t kNoticeSilenceSeconds = 604800;
// Whether a notice may show at `now` after a silence until `suppressedUntil`.
inline bool IsNoticeDue(std::int64_t now, std::int64_t suppressedUntil) {
    return now > suppressedUntil;
}

class CNoticeDlg : public CDialog {
public:
    static constexpr UINT IDD = 379;
    static constexpr int IDC_DONT_SHOW = 1890;
    static constexpr int IDC_NOTICE_TEXT = 1891;
    static constexpr int IDC_NOTICE_HINT = 1980;

    explicit CNoticeDlg(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;
    void OnCancel() override;
    const MessageMap* GetMessageMap() const override;

private:
    void OnDontShowClicked();
    // Silences the notice for seven days from now.
    void Suppress();

    CButton dontShowBox;
};
