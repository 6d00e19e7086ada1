// The control text table: defaults never overwrite, lookups of missing keys, and its place in the teardown.
#include "services/ControlTextTable.h"

#include <functional>
#include <string>

#include <gtest/gtest.h>

namespace {

// Checks a keyed text table that lives as a singleton in a process-wide registry. The tests fetch
// it through GetInstance, fill it, and read it back through two lookups that differ for a missing
// key. DestroyAll runs before and after each test, because text left by one would otherwise still
// be there for the next.
class ControlTextTableTest : public ::testing::Test {
protected:
    void SetUp() override { CSingletonRegistry::DestroyAll(); }
    void TearDown() override { CSingletonRegistry::DestroyAll(); }
};

TEST_F(ControlTextTableTest, DefaultsDoNotOverwriteAndMissingKeysShow) {
    // With false the call only looks; with true it creates the table if needed, and later calls
    // return the same object.
    EXPECT_EQ(CControlTextTable::GetInstance(false), nullptr);
    CControlTextTable* table = CControlTextTable::GetInstance(true);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(CControlTextTable::GetInstance(true), table);
    EXPECT_EQ(CSingletonRegistry::GetCount(), 1);

    table->SetText("Button.Browse", "Durchsuchen");
    table->SetDefaultText("Button.Browse", "Browse");
    table->SetDefaultText("Button.Close", "Close");
    // A text set to empty still counts as set: the default below does not fill it, and GetText
    // returns the empty text and not the key.
    table->SetText("Button.Empty", "");
    table->SetDefaultText("Button.Empty", "Not used");

    EXPECT_EQ(table->FindText("Button.Browse"), "Durchsuchen");
    EXPECT_EQ(table->FindText("Button.Close"), "Close");
    EXPECT_EQ(table->FindText("Button.Empty"), "");
    EXPECT_EQ(table->GetText("Button.Empty"), "");
    EXPECT_EQ(table->FindText("Button.Missing"), "");
    // For a missing key GetText falls back to the key itself, while FindText returns an empty
    // string.
    EXPECT_EQ(table->GetText("Button.Missing"), "Button.Missing");

    table->SetText("Button.Close", "Schließen");
    EXPECT_EQ(table->GetText("Button.Close"), "Schließen");
}

class Reader : public CRegisteredSingleton {
public:
    explicit Reader(std::function<void()> onDestroy)
        : CRegisteredSingleton(2), onDestroy(std::move(onDestroy)) {}
    // The callback runs before the base class takes over, while this object is still whole.
    void Destroy() override {
        onDestroy();
        CRegisteredSingleton::Destroy();
    }
    std::function<void()> onDestroy;
};

TEST_F(ControlTextTableTest, OutlivesLevelTwoObjectsAndComesBackFreshAfterTeardown) {
    CControlTextTable::GetInstance(true)->SetText("Key", "Text");
    std::string seenAtTeardown;
    // The pointer is not kept; DestroyAll reaches the object through the registry.
    new Reader([&seenAtTeardown] {
        if (CControlTextTable* table = CControlTextTable::GetInstance(false))
            seenAtTeardown = table->FindText("Key");
    });

    CSingletonRegistry::DestroyAll();

    // The string starts empty, so this text shows both that the callback ran and that the table
    // was still there at that moment.
    EXPECT_EQ(seenAtTeardown, "Text");
    EXPECT_EQ(CControlTextTable::GetInstance(false), nullptr);
    CControlTextTable* fresh = CControlTextTable::GetInstance(true);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->FindText("Key"), "");
}

}  // namespace
