// What the batch tests share: the program folder and the test screen, the answers to the overwrite question,
// and a fixture that makes the batch editor page on a host window.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "batch/BatchEditorPage.h"
#include "batch/BatchProgressDlg.h"
#include "common/AppSettings.h"
#include "controls/ControlBitmaps.h"
#include "platform/window/Application.h"
#include "platform/window/Monitors.h"
#include "platform/window/Testing.h"
#include "services/SingletonRegistry.h"
#include "tests/support/TempHome.h"

namespace batchtest {

// The program folder, for the language file and the resources.
inline void UseProgramFolder() {
    platform::testing::SetExecutablePath(std::string(ORVENLY_BIN_DIR) + "/orvenly");
}

// The application, the program folder and the background textures as the program registers them at start:
// what the batch tool windows need.
inline void PrepareToolWindows() {
    wintest::EnsureApplication();
    UseProgramFolder();
    ControlBitmaps::Register(ControlBitmaps::DefaultFolder());
}

// One 1920 x 1200 screen with a task bar below.
inline void UseTestScreen() {
    SetScreensForTesting({ScreenInfo{RECT{0, 0, 1920, 1200}, RECT{0, 0, 1920, 1160}, true}});
}

// How a test answers the overwrite question.
struct OverwriteReply {
    int button = IDNO;  // IDYES, IDNO or IDCANCEL
    bool applyToAll = false;
    std::function<void()> before = nullptr;  // runs while the question is open
};

// The modal hook's answer to the overwrite question: its text is kept in `questions`, then the question is
// answered by `reply` (which must outlive the question).
inline ModalAnswer AnswerOverwrite(CMessageDlg* question, const OverwriteReply& reply,
                                   std::vector<std::string>& questions) {
    questions.push_back(question->text);
    return ModalAnswer::Driven([&reply, question] {
        if (reply.before)
            reply.before();
        question->applyToAllCheck.SetCheck(reply.applyToAll ? BST_CHECKED : BST_UNCHECKED);
        wintest::Click(question->GetDlgItem(reply.button));
    });
}

// The batch editor page's fixture: a host window on the test screen and a photo folder in a temporary home;
// the tests make `page` themselves. TearDown destroys the page before anything the fixture holds.
class BatchPageTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        wintest::EnsureApplication();
        UseProgramFolder();
    }
    void SetUp() override {
        UseTestScreen();
        CAppSettings::GetInstance(true);
        folder = home.Path("photos");
        std::filesystem::create_directories(folder);
        ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                  RECT{20, 20, 1220, 820}, nullptr, 0));
    }
    void TearDown() override {
        ClearModalHook();
        if (page && page->GetSafeHwnd())
            page->DestroyWindow();
        page.reset();
        host.DestroyWindow();
        wintest::ClearQuitMessage();
        wintest::RunUntilIdle();
        ClearScreensForTesting();
        CSingletonRegistry::DestroyAll();
    }

    TempHome home;
    std::string folder;
    CWnd host;
    std::unique_ptr<CBatchEditorPage> page;
};

}  // namespace batchtest
