// CTypingDelay: one firing after the last restart, none after a cancel, and the waiting flag.
#include "ControlsTestSupport.h"

#include "controls/TypingDelay.h"

#include <QElapsedTimer>

namespace {

// Checks a restartable timer through a real window. The fixture creates that window before a test
// and destroys it before the base teardown. A firing reaches OnTimer, which takes the waiting
// value; the tests compare its two counters after letting time pass in fractions or multiples of
// kDelay.
constexpr UINT kDelay = 120;

// Takes the waiting value when the timer fires, as the dialogs do.
class DelayOwner : public CWnd {
public:
    void OnTimer(UINT_PTR id) override {
        if (id != delay.GetId())
            return;
        // Counted apart from firings, so that a firing with nothing waiting would show.
        if (delay.Take())
            ++taken;
        ++fired;
    }

    CTypingDelay delay{this, 7, kDelay};
    int fired = 0;
    int taken = 0;
};

class TypingDelayTest : public ControlTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_POPUP, RECT{0, 0, 50, 50}, nullptr, 0));
    }
    void TearDown() override {
        owner.DestroyWindow();
        ControlTest::TearDown();
    }

    DelayOwner owner;
};

TEST_F(TypingDelayTest, KeystrokesRestartThePauseAndItFiresOnce) {
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < 3; ++i) {
        owner.delay.Restart();
        // 60 ms is shorter than the delay, but three rounds last 180 ms, so a timer that ignored
        // restarts would already have fired.
        wintest::RunFor(kDelay / 2);
    }
    // Estimates the last restart: 180 ms elapsed gives 120, so the firing may come from 230 on.
    const qint64 lastKey = clock.elapsed() - kDelay / 2;
    EXPECT_TRUE(owner.delay.IsPending());
    EXPECT_EQ(owner.fired, 0);
    ASSERT_TRUE(wintest::RunUntil([&] { return owner.fired > 0; }, 3000));
    EXPECT_GE(clock.elapsed() - lastKey, static_cast<qint64>(kDelay) - 10);
    EXPECT_FALSE(owner.delay.IsPending());
    wintest::RunFor(3 * kDelay);
    EXPECT_EQ(owner.fired, 1) << "the timer keeps running after it was taken";
    EXPECT_EQ(owner.taken, 1);
}

TEST_F(TypingDelayTest, CancelAndTakeEndTheWait) {
    owner.delay.Restart();
    owner.delay.Cancel();
    EXPECT_FALSE(owner.delay.IsPending());
    owner.delay.Restart();
    EXPECT_TRUE(owner.delay.Take()) << "OK takes a waiting value at once";
    EXPECT_FALSE(owner.delay.Take());
    wintest::RunFor(3 * kDelay);
    EXPECT_EQ(owner.fired, 0);
}

}  // namespace
