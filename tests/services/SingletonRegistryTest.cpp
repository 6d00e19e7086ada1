// The singleton registry: every object destroyed once, by level and in reverse registration order.
#include "services/SingletonRegistry.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Records its Destroy() call and its destructor, so double or missing destruction shows.
struct Journal {
    std::vector<std::string> destroyed;          // names in Destroy() order
    std::map<std::string, int> destructorCalls;  // by name
};

// The base constructor registers the probe, so a bare new is enough and the registry sees to its
// destruction. The journal must outlive every probe because the destructor writes to it; TearDown
// therefore empties the registry while the fixture's journal still exists.
class Probe : public CRegisteredSingleton {
public:
    Probe(int level, std::string name, Journal* journal, std::function<void()> onDestroy = {})
        : CRegisteredSingleton(level),
          name(std::move(name)),
          journal(journal),
          onDestroy(std::move(onDestroy)) {}
    ~Probe() override { ++journal->destructorCalls[name]; }

    void Destroy() override {
        journal->destroyed.push_back(name);
        // The callback runs in the middle of the teardown, before the base class finishes with
        // this object, so it can register or destroy other objects while DestroyAll is at work.
        if (onDestroy)
            onDestroy();
        CRegisteredSingleton::Destroy();
    }

    std::string name;
    Journal* journal;
    std::function<void()> onDestroy;
};

class SingletonRegistryTest : public ::testing::Test {
protected:
    // Other tests of this program may have left objects behind.
    void SetUp() override { CSingletonRegistry::DestroyAll(); }
    void TearDown() override { CSingletonRegistry::DestroyAll(); }

    void ExpectEachDestroyedOnce(const std::vector<std::string>& names) {
        // The two checks belong together. Looking up a name that was never destroyed yields 0 and
        // fails, and the length of the destroyed list shows up unexpected objects and repeated
        // Destroy calls.
        for (const std::string& name : names)
            EXPECT_EQ(journal.destructorCalls[name], 1) << name;
        EXPECT_EQ(journal.destroyed.size(), names.size());
    }

    Journal journal;
};

TEST_F(SingletonRegistryTest, DestroysHighestLevelFirstAndLatestFirstWithinALevel) {
    new Probe(2, "settings", &journal);
    new Probe(3, "favourites", &journal);
    new Probe(2, "texts", &journal);
    new Probe(4, "exit action", &journal);
    new Probe(3, "papers", &journal);
    new Probe(1, "control texts", &journal);
    EXPECT_EQ(CSingletonRegistry::GetCount(), 6);

    CSingletonRegistry::DestroyAll();

    // Level 4 goes first. Within level 3 papers was registered after favourites, and within level
    // 2 texts after settings, so the later one goes first in both.
    EXPECT_EQ(journal.destroyed, (std::vector<std::string>{"exit action", "papers", "favourites", "texts",
                                                           "settings", "control texts"}));
    ExpectEachDestroyedOnce({"settings", "favourites", "texts", "exit action", "papers", "control texts"});
    EXPECT_EQ(CSingletonRegistry::GetCount(), 0);

    // A second teardown finds the registry empty and must not visit the old objects again.
    CSingletonRegistry::DestroyAll();
    EXPECT_EQ(journal.destroyed.size(), 6u);
}

TEST_F(SingletonRegistryTest, ObjectsRegisteredDuringTeardownAreDestroyedToo) {
    new Probe(3, "list", &journal, [this] {
        new Probe(5, "late high", &journal);
        new Probe(1, "late low", &journal);
    });
    new Probe(2, "store", &journal);

    CSingletonRegistry::DestroyAll();

    // The next object is chosen anew after each destruction: late high, at level 5, comes right
    // after list although the teardown had already reached level 3, while late low waits until
    // store at level 2 is gone.
    EXPECT_EQ(journal.destroyed, (std::vector<std::string>{"list", "late high", "store", "late low"}));
    ExpectEachDestroyedOnce({"list", "late high", "store", "late low"});
    EXPECT_EQ(CSingletonRegistry::GetCount(), 0);
}

TEST_F(SingletonRegistryTest, ObjectDeletedBeforeTeardownIsNotDestroyedAgain) {
    Probe* early = nullptr;
    // early is captured by reference because it is still null here; it gets its object on the next
    // line, before the callback runs.
    new Probe(4, "deletes the early one", &journal, [&early] { DestroySingleton(early); });
    early = new Probe(2, "early", &journal);
    auto* byHand = new Probe(3, "by hand", &journal);
    DestroySingleton(byHand);
    EXPECT_EQ(CSingletonRegistry::GetCount(), 2);

    // The probe at level 4 goes first and destroys early from inside its own Destroy, so the
    // registry must no longer hold early when it comes to level 2.
    CSingletonRegistry::DestroyAll();

    ExpectEachDestroyedOnce({"by hand", "deletes the early one", "early"});
}

TEST_F(SingletonRegistryTest, DestroySingletonOfNullDoesNothing) {
    new Probe(2, "kept", &journal);
    DestroySingleton(nullptr);
    // The null call neither removed nor destroyed the one registered object.
    EXPECT_EQ(CSingletonRegistry::GetCount(), 1);
    EXPECT_TRUE(journal.destroyed.empty());
}

}  // namespace
