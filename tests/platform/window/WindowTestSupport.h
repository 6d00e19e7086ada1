// Shared pieces of the window tests: the fixture that makes the QApplication, and a window that records the
// messages it gets.
#pragma once

#include "platform/window/Application.h"
#include "platform/window/Controls.h"
#include "platform/window/Dialog.h"
#include "platform/window/Testing.h"
#include "platform/window/Wnd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class WindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { wintest::EnsureApplication(); }
    void TearDown() override {
        ClearModalHook();
        if (GetCapture())
            ReleaseCapture();
        wintest::ClearQuitMessage();
        wintest::RunUntilIdle();
    }
};

// One message as a window saw it.
struct Seen {
    UINT message = 0;
    UINT flags = 0;
    CPoint point;
    friend bool operator==(const Seen&, const Seen&) = default;
};

// A plain self-painted window that records mouse and key messages.
class RecordingWnd : public CWnd {
public:
    std::vector<Seen> seen;
    bool captureOnDown = false;

    void Clear() { seen.clear(); }
    std::vector<UINT> Messages() const {
        std::vector<UINT> out;
        for (const Seen& s : seen)
            out.push_back(s.message);
        return out;
    }
    void OnLButtonDown(UINT flags, CPoint p) override {
        seen.push_back({WM_LBUTTONDOWN, flags, p});
        if (captureOnDown)
            SetCapture();
    }
    void OnLButtonUp(UINT flags, CPoint p) override { seen.push_back({WM_LBUTTONUP, flags, p}); }
    void OnLButtonDblClk(UINT flags, CPoint p) override { seen.push_back({WM_LBUTTONDBLCLK, flags, p}); }
    void OnRButtonDown(UINT flags, CPoint p) override { seen.push_back({WM_RBUTTONDOWN, flags, p}); }
    void OnRButtonUp(UINT flags, CPoint p) override { seen.push_back({WM_RBUTTONUP, flags, p}); }
    void OnMouseMove(UINT flags, CPoint p) override { seen.push_back({WM_MOUSEMOVE, flags, p}); }
    BOOL OnMouseWheel(UINT flags, short delta, CPoint p) override {
        seen.push_back({WM_MOUSEWHEEL, flags, CPoint(delta, 0)});
        return TRUE;
    }
    void OnCaptureChanged(CWnd* w) override { seen.push_back({WM_CAPTURECHANGED, 0, {}}); }
    void OnMouseLeave() override { seen.push_back({WM_MOUSELEAVE, 0, {}}); }
};

// A visible top-level window of the plain class at a known place.
inline bool CreateTopLevel(CWnd& w, int x, int y, int cx, int cy, LPCSTR className = nullptr) {
    return w.CreateEx(0, className, "test", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{x, y, x + cx, y + cy},
                      nullptr, 0);
}

inline bool CreateChild(CWnd& w, CWnd& parent, int x, int y, int cx, int cy, UINT id = 0,
                        LPCSTR className = nullptr, DWORD style = 0) {
    return w.Create(className, "", WS_CHILD | WS_VISIBLE | style, RECT{x, y, x + cx, y + cy}, &parent, id);
}
