// Shared pieces of the control tests: the fixture with the application, a parent window that records the
// commands its children send, colour helpers and where screenshots go.
#pragma once

#include "platform/draw/SystemLook.h"
#include "platform/window/Application.h"
#include "platform/window/Dialog.h"
#include "platform/window/Input.h"
#include "platform/window/Testing.h"
#include "platform/window/Wnd.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <string>
#include <vector>

class ControlTest : public ::testing::Test {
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

// A top-level window that records the (id, code) of each WM_COMMAND.
class CommandRecorder : public CWnd {
public:
    struct Command {
        int id;
        int code;
    };
    std::vector<Command> commands;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        commands.push_back({static_cast<int>(LOWORD(wParam)), static_cast<int>(HIWORD(wParam))});
        return TRUE;
    }
    int Count(int id, int code) const {
        int n = 0;
        for (const Command& c : commands)
            n += c.id == id && c.code == code;
        return n;
    }
    bool Open(int width, int height) {
        return CreateEx(0, nullptr, "test", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                        RECT{40, 40, 40 + width, 40 + height}, nullptr, 0);
    }
};

inline QColor Colour(COLORREF c) {
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}
inline QColor SysColour(int index) {
    return Colour(GetSysColor(index));
}

// Pictures for a person to look at, beside the test programs in the build folder.
inline std::string ShotPath(const std::string& name) {
    return std::string(ORVENLY_BIN_DIR) + "/../tests/" + name + ".png";
}
