// A modeless dialog made from a template that records what its controls tell it: WM_COMMAND codes,
// WM_NOTIFY codes and WM_HSCROLL / WM_VSCROLL codes with their positions.
#pragma once

#include "WindowTestSupport.h"

#include <functional>
#include <utility>
#include <vector>

// Records what a template dialog's controls report to it, so that a test can compare the sequence
// afterwards. The overridden handlers of RecordingDialog append entries to one shared vector in
// arrival order, and its query methods filter that vector by message. Scroll messages stop at the
// recording, while commands go on to CDialog, as do notifications when no notifyAnswer is set.
// OneControl builds a small template with a single control to feed it.
struct Heard {
    UINT message = 0;  // WM_COMMAND, WM_NOTIFY, WM_HSCROLL or WM_VSCROLL
    int id = 0;
    UINT code = 0;
    int pos = 0;
    friend bool operator==(const Heard&, const Heard&) = default;
};

class RecordingDialog : public CDialog {
public:
    explicit RecordingDialog(const DialogTemplate& t) : CDialog(t, nullptr) {}
    std::vector<Heard> heard;
    // Answers a WM_NOTIFY (UDN_DELTAPOS refusal, TVN_SELCHANGING ...).
    std::function<LRESULT(NMHDR*)> notifyAnswer;

    std::vector<UINT> Codes(UINT message) const {
        std::vector<UINT> out;
        for (const Heard& h : heard)
            if (h.message == message)
                out.push_back(h.code);
        return out;
    }
    std::vector<std::pair<UINT, int>> Scrolls() const {
        std::vector<std::pair<UINT, int>> out;
        for (const Heard& h : heard)
            if (h.message == WM_HSCROLL || h.message == WM_VSCROLL)
                out.emplace_back(h.code, h.pos);
        return out;
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        // A command from a control carries its window in lParam. Menu and accelerator commands
        // carry zero there, so they are passed on unrecorded.
        if (lParam)
            heard.push_back({WM_COMMAND, LOWORD(wParam), HIWORD(wParam), 0});
        return CDialog::OnCommand(wParam, lParam);
    }
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override {
        auto* h = reinterpret_cast<NMHDR*>(lParam);
        heard.push_back({WM_NOTIFY, static_cast<int>(h->idFrom), h->code, 0});
        if (notifyAnswer) {
            *result = notifyAnswer(h);
            return TRUE;
        }
        return CDialog::OnNotify(wParam, lParam, result);
    }
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override {
        // A null bar is recorded as id 0. The position arrives unsigned, and the cast to short
        // brings negatives back: a 16-bit 65535 is stored as -1.
        heard.push_back({WM_HSCROLL, bar ? reinterpret_cast<CWnd*>(bar)->GetDlgCtrlID() : 0, code,
                         static_cast<short>(pos)});
    }
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override {
        heard.push_back({WM_VSCROLL, bar ? reinterpret_cast<CWnd*>(bar)->GetDlgCtrlID() : 0, code,
                         static_cast<short>(pos)});
    }
};

inline DialogTemplate OneControl(const char* className, int id, DWORD style, int cx = 120, int cy = 14,
                                 const char* text = "") {
    DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | WS_VISIBLE;
    t.caption = "controls";
    t.cx = 200;
    t.cy = 140;
    t.controls = {{className, id, text, 10, 10, cx, cy, WS_TABSTOP | style}};
    return t;
}
