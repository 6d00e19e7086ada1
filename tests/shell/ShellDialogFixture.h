// What the tests of the shell's small dialogs share: a private home, the staged program folder, a modal hook
// that drives the dialog under test, and the programs the dialogs would start.
#pragma once

#include "platform/system/FileSystem.h"
#include "platform/system/ProcessRun.h"
#include "platform/window/Application.h"
#include "platform/window/Dialog.h"
#include "platform/window/Testing.h"
#include "services/SingletonRegistry.h"
#include "shell/WebPages.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class ShellDialogTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        wintest::EnsureApplication();
        platform::testing::SetExecutablePath(std::string(ORVENLY_BIN_DIR) + "/orvenly");
    }
    void SetUp() override {
        // Stores made by earlier tests (in other homes, without the program folder) are not these tests'.
        CSingletonRegistry::DestroyAll();
        home.Set("BROWSER", "");
        AcceptPlaceholderAddressForTesting(true);
        platform::SetProcessLauncher([this](const std::vector<std::string>& argv) {
            launched.push_back(argv);
            return true;
        });
        platform::SetProcessRunner([this](const std::vector<std::string>& argv, int) {
            ran.push_back(argv);
            platform::ProcessResult result;
            result.started = result.finished = true;
            result.exitCode = 0;
            return result;
        });
    }
    void TearDown() override {
        AcceptPlaceholderAddressForTesting(false);
        platform::SetProcessLauncher({});
        platform::SetProcessRunner({});
        CSingletonRegistry::DestroyAll();
    }

    // Runs `dialog` modally; `drive` runs inside its loop with the dialog shown. Further dialogs are handed
    // to `other` (which answers Cancel unless set) and listed by template id.
    INT_PTR RunDialog(CDialog& dialog, const std::function<void(CDialog&)>& drive,
                      std::function<ModalAnswer(const ModalRequest&)> other = {}) {
        ScopedModalHook hook([&](const ModalRequest& r) {
            if (r.kind == ModalKind::Dialog && r.window == &dialog)
                return ModalAnswer::Driven([&] { drive(dialog); });
            if (r.kind == ModalKind::Dialog) {
                auto* shown = dynamic_cast<CDialog*>(r.window);
                otherDialogs.push_back(shown && shown->GetTemplate() ? shown->GetTemplate()->id : 0);
            }
            return other ? other(r) : ModalAnswer::Answer(IDCANCEL);
        });
        return dialog.DoModal();
    }

    // Writes what the dialog shows to the build folder's screenshots, for a person to look at.
    static void SaveScreenshot(CDialog& dialog, const std::string& name) {
        const std::string folder = std::string(ORVENLY_BIN_DIR) + "/../screenshots";
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(wintest::GrabToPng(&dialog, folder + "/" + name + ".png"));
    }
    static CWnd* Item(CDialog& dialog, int id) { return wintest::FindControl(&dialog, id); }
    static bool Checked(CDialog& dialog, int id) { return dialog.IsDlgButtonChecked(id) == BST_CHECKED; }

    TempHome home;
    std::vector<std::vector<std::string>> launched;
    std::vector<std::vector<std::string>> ran;
    std::vector<UINT> otherDialogs;
};
