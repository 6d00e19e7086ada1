// The fixture of a tab page's window tests: the page made in a visible host window on the offscreen platform,
// opened at a size, resized with its host, and closed with it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/system/FileSystem.h"
#include "platform/window/Testing.h"
#include "platform/window/Wnd.h"

template <class Page>
class PageWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        wintest::EnsureApplication();
        platform::testing::SetExecutablePath(std::string(ORVENLY_BIN_DIR) + "/orvenly");
    }
    void CreateHost() {
        ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                  RECT{20, 20, 1220, 820}, nullptr, 0));
    }
    void OpenPage(UINT templateId, int width, int height) {
        page = std::make_unique<Page>(nullptr);
        ASSERT_TRUE(page->Create(templateId, &host));
        page->ShowWindow(SW_SHOW);
        Resize(width, height);
        page->OnActivate();
    }
    void Resize(int width, int height) {
        host.SetWindowPos(nullptr, 0, 0, width + 40, height + 40, SWP_NOMOVE | SWP_NOZORDER);
        page->MoveWindow(0, 0, width, height, TRUE);
        wintest::RunUntilIdle();
    }
    void ClosePage() {
        if (page && page->GetSafeHwnd())
            page->DestroyWindow();
        page.reset();
        host.DestroyWindow();
    }

    CWnd host;
    std::unique_ptr<Page> page;
};
