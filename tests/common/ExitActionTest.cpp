// Exit actions: one per tool window, run once at program end while the stores still exist.
#include <gtest/gtest.h>

#include "common/AppSettings.h"
#include "common/ExitAction.h"
#include "services/SingletonRegistry.h"
#include "tests/support/TempHome.h"

namespace {

// A tool window as its show function sees it: a single object that may exist, and whose window may be live.
struct FakeToolWindow {
    bool live = true;
};
FakeToolWindow* toolWindow = nullptr;
int destroyCalls = 0;
int windowsDestroyed = 0;
bool storeAliveAtExit = false;

// The window's static destroy function: destroys the window only when there is a live one.
void DestroyToolWindow() {
    ++destroyCalls;
    storeAliveAtExit = CAppSettings::GetInstance(false) != nullptr;
    if (toolWindow && toolWindow->live) {
        toolWindow->live = false;
        ++windowsDestroyed;
    }
}

class ExitActionTest : public ::testing::Test {
protected:
    void SetUp() override {
        CSingletonRegistry::DestroyAll();
        toolWindow = nullptr;
        destroyCalls = windowsDestroyed = 0;
        storeAliveAtExit = false;
    }
    void TearDown() override {
        CSingletonRegistry::DestroyAll();
        toolWindow = nullptr;
    }
    TempHome home;
};

TEST_F(ExitActionTest, RepeatedShowsRegisterOneActionThatRunsOnce) {
    FakeToolWindow window;
    toolWindow = &window;
    bool firstShow = true;
    const int before = CSingletonRegistry::GetCount();
    EXPECT_TRUE(RegisterExitActionOnce(firstShow, DestroyToolWindow));
    EXPECT_FALSE(RegisterExitActionOnce(firstShow, DestroyToolWindow));
    EXPECT_FALSE(RegisterExitActionOnce(firstShow, DestroyToolWindow));
    EXPECT_FALSE(firstShow);
    EXPECT_EQ(CSingletonRegistry::GetCount(), before + 1);
    EXPECT_EQ(destroyCalls, 0);

    CSingletonRegistry::DestroyAll();
    EXPECT_EQ(destroyCalls, 1);
    EXPECT_EQ(windowsDestroyed, 1);
    EXPECT_EQ(CSingletonRegistry::GetCount(), 0);
    CSingletonRegistry::DestroyAll();
    EXPECT_EQ(destroyCalls, 1);
}

TEST_F(ExitActionTest, ActionOfAClosedOrMissingWindowDoesNoHarm) {
    FakeToolWindow closed;
    closed.live = false;
    FakeToolWindow* const windows[] = {&closed, nullptr};
    for (FakeToolWindow* window : windows) {
        toolWindow = window;
        destroyCalls = windowsDestroyed = 0;
        new CExitAction(DestroyToolWindow);
        CSingletonRegistry::DestroyAll();
        EXPECT_EQ(destroyCalls, 1);
        EXPECT_EQ(windowsDestroyed, 0);
    }
    new CExitAction(nullptr);
    CSingletonRegistry::DestroyAll();
    EXPECT_EQ(CSingletonRegistry::GetCount(), 0);
}

TEST_F(ExitActionTest, ActionsRunBeforeTheStoresAreTornDown) {
    CAppSettings::GetInstance(true);
    bool firstShow = true;
    RegisterExitActionOnce(firstShow, DestroyToolWindow);
    EXPECT_EQ((new CExitAction(nullptr))->level, 4);
    CSingletonRegistry::DestroyAll();
    EXPECT_EQ(destroyCalls, 1);
    EXPECT_TRUE(storeAliveAtExit);
}

}  // namespace
