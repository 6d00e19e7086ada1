// The two-slider filters as a family: neutral values give the input byte for byte, every setting keeps the
// size and alpha and gives the same bytes twice, tiny pictures and the ends of each range work, flat pictures
// stay flat (no dark border), empty pictures fail, and the long ones report their rows.
#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "ImagingTestSupport.h"
#include "imaging/Progress.h"
#include "imaging/ops/Operations.h"

using imaging_test::ExpectKeepsSizeAndAlphaAndRepeats;
using imaging_test::ImagesNear;
using imaging_test::MaxDifference;
using imaging_test::PhotoPicture;

namespace {

using Op = std::function<bool(CImageBuffer&)>;
using Setting = imaging_test::OpSetting;

// A second picture of the same size for CombineWith: the picture turned to its sketch.
bool CombineWithSketch(CImageBuffer& image, int mode, int amount) {
    // The copy is taken first, so the sketch filter works on the second picture while the first
    // still holds its own pixels when the two are combined. The result of PrepareFilter48 is not
    // looked at: for an empty picture, the false that EmptyPicturesAndUnknownModesFail expects has
    // to come from CombineWith.
    CImageBuffer other = image;
    other.PrepareFilter48();
    return image.CombineWith(other, mode, amount);
}

// Every operation at its neutral value.
const std::vector<Setting>& NeutralSettings() {
    // Built once on the first call and kept for the whole run, so callers may hold the reference
    // or its address. Neutral is not always zero: Filter33 rests at 1, ApplyLevel at 256 and
    // SetColorTemperature at 6500. An entry added here must give back the input exactly and still
    // fail on an empty picture.
    static const std::vector<Setting> settings = {
        {"Filter11 amount 0", [](CImageBuffer& i) { return i.Filter11(0.0f); }},
        {"Filter12 amount 0", [](CImageBuffer& i) { return i.Filter12(0.0f, 20); }},
        {"Filter32 0", [](CImageBuffer& i) { return i.Filter32(0); }},
        {"Filter33 1", [](CImageBuffer& i) { return i.Filter33(1); }},
        {"Filter36 1", [](CImageBuffer& i) { return i.Filter36(1); }},
        {"Filter37 0", [](CImageBuffer& i) { return i.Filter37(0); }},
        {"Filter38 0", [](CImageBuffer& i) { return i.Filter38(0); }},
        {"Filter40 1", [](CImageBuffer& i) { return i.Filter40(1); }},
        {"ApplyFloatStep 0", [](CImageBuffer& i) { return i.ApplyFloatStep(0.0f, 0); }},
        {"ApplyLevel 256", [](CImageBuffer& i) { return i.ApplyLevel(256); }},
        {"CombineWith amount 0", [](CImageBuffer& i) { return CombineWithSketch(i, 4, 0); }},
        {"Filter50 1", [](CImageBuffer& i) { return i.Filter50(1); }},
        {"Filter52 2, 2", [](CImageBuffer& i) { return i.Filter52(2, 2); }},
        {"Filter52Single row 1, 2", [](CImageBuffer& i) { return i.Filter52Single(true, 2); }},
        {"Filter52Single row 2, 2", [](CImageBuffer& i) { return i.Filter52Single(false, 2); }},
        {"Filter58 mode 0, 0", [](CImageBuffer& i) { return i.Filter58(0, 0, 0.0f); }},
        {"Filter58 mode 2, 100", [](CImageBuffer& i) { return i.Filter58(2, 0, 100.0f); }},
        {"Filter60 0", [](CImageBuffer& i) { return i.Filter60(0); }},
        {"Filter61 0", [](CImageBuffer& i) { return i.Filter61(0); }},
        {"Filter62 15, 1", [](CImageBuffer& i) { return i.Filter62(15, 1); }},
        {"SetColorTemperature 6500", [](CImageBuffer& i) { return i.SetColorTemperature(6500); }},
    };
    return settings;
}

// Every operation at its default and at the ends of its range.
const std::vector<Setting>& RangeSettings() {
    // Three tests walk this list, so an entry added here must keep size and alpha, change a 64 x
    // 48 photo and return false for an empty picture. The names matter too:
    // EverySettingChangesAPhoto finds its two exceptions by their exact text, and renaming one of
    // them here alone would bring it back into that check.
    static const std::vector<Setting> settings = {
        {"Filter11 0.1", [](CImageBuffer& i) { return i.Filter11(0.1f); }},
        {"Filter11 8", [](CImageBuffer& i) { return i.Filter11(8.0f); }},
        {"Filter12 0.1", [](CImageBuffer& i) { return i.Filter12(0.1f, 20); }},
        {"Filter12 8", [](CImageBuffer& i) { return i.Filter12(8.0f, 20); }},
        {"Filter32 128", [](CImageBuffer& i) { return i.Filter32(128); }},
        {"Filter32 255", [](CImageBuffer& i) { return i.Filter32(255); }},
        {"Filter33 8", [](CImageBuffer& i) { return i.Filter33(8); }},
        {"Filter33 60", [](CImageBuffer& i) { return i.Filter33(60); }},
        {"Filter34 4", [](CImageBuffer& i) { return i.Filter34(4); }},
        {"Filter34 60", [](CImageBuffer& i) { return i.Filter34(60); }},
        {"Filter36 2", [](CImageBuffer& i) { return i.Filter36(2); }},
        {"Filter36 20", [](CImageBuffer& i) { return i.Filter36(20); }},
        {"Filter37 1", [](CImageBuffer& i) { return i.Filter37(1); }},
        {"Filter37 8", [](CImageBuffer& i) { return i.Filter37(8); }},
        {"Filter38 1", [](CImageBuffer& i) { return i.Filter38(1); }},
        {"Filter38 24", [](CImageBuffer& i) { return i.Filter38(24); }},
        {"Filter39 4, 2", [](CImageBuffer& i) { return i.Filter39(4, 2); }},
        {"Filter39 24, 2", [](CImageBuffer& i) { return i.Filter39(24, 2); }},
        {"Filter40 6", [](CImageBuffer& i) { return i.Filter40(6); }},
        {"Filter40 24", [](CImageBuffer& i) { return i.Filter40(24); }},
        {"ApplyFloatStep 0.2", [](CImageBuffer& i) { return i.ApplyFloatStep(0.2f, 0); }},
        {"ApplyFloatStep 8", [](CImageBuffer& i) { return i.ApplyFloatStep(8.0f, 0); }},
        {"ApplyFloatStep far beyond the picture", [](CImageBuffer& i) { return i.ApplyFloatStep(1e9f, 0); }},
        {"Filter42 1, -10", [](CImageBuffer& i) { return i.Filter42(0.0f, 1, -10); }},
        {"Filter42 3, 10", [](CImageBuffer& i) { return i.Filter42(0.0f, 3, 10); }},
        {"ToneEffect101", [](CImageBuffer& i) { return i.ToneEffect101(); }},
        {"ToneEffect102", [](CImageBuffer& i) { return i.ToneEffect102(); }},
        {"ToneEffect103", [](CImageBuffer& i) { return i.ToneEffect103(); }},
        {"ApplyLevel 2", [](CImageBuffer& i) { return i.ApplyLevel(2); }},
        {"ApplyLevel 9", [](CImageBuffer& i) { return i.ApplyLevel(9); }},
        {"CombineWith mode 14, 100", [](CImageBuffer& i) { return CombineWithSketch(i, 14, 100); }},
        {"CombineWith mode 4, 60", [](CImageBuffer& i) { return CombineWithSketch(i, 4, 60); }},
        {"PrepareFilter48", [](CImageBuffer& i) { return i.PrepareFilter48(); }},
        {"Filter49 1", [](CImageBuffer& i) { return i.Filter49(1); }},
        {"Filter49 10", [](CImageBuffer& i) { return i.Filter49(10); }},
        {"Filter50 2", [](CImageBuffer& i) { return i.Filter50(2); }},
        {"Filter50 18", [](CImageBuffer& i) { return i.Filter50(18); }},
        {"Filter52 32, 32", [](CImageBuffer& i) { return i.Filter52(32, 32); }},
        {"Filter52 120, 3", [](CImageBuffer& i) { return i.Filter52(120, 3); }},
        {"Filter52Single row 1, 120", [](CImageBuffer& i) { return i.Filter52Single(true, 120); }},
        {"Filter52Single row 2, 120", [](CImageBuffer& i) { return i.Filter52Single(false, 120); }},
        {"Filter57 0", [](CImageBuffer& i) { return i.Filter57(0); }},
        {"Filter57 3", [](CImageBuffer& i) { return i.Filter57(3); }},
        {"Filter57 12", [](CImageBuffer& i) { return i.Filter57(12); }},
        {"Filter58 mode 0, 1", [](CImageBuffer& i) { return i.Filter58(0, 0, 1.0f); }},
        {"Filter58 mode 2, 0", [](CImageBuffer& i) { return i.Filter58(2, 0, 0.0f); }},
        {"Filter58 mode 2, 500", [](CImageBuffer& i) { return i.Filter58(2, 0, 500.0f); }},
        {"Filter60 60", [](CImageBuffer& i) { return i.Filter60(60); }},
        {"Filter61 1", [](CImageBuffer& i) { return i.Filter61(1); }},
        {"Filter61 60", [](CImageBuffer& i) { return i.Filter61(60); }},
        {"Filter62 1, 50", [](CImageBuffer& i) { return i.Filter62(1, 50); }},
        {"Filter62 50, 50", [](CImageBuffer& i) { return i.Filter62(50, 50); }},
        {"SetColorTemperature 3000", [](CImageBuffer& i) { return i.SetColorTemperature(3000); }},
        {"SetColorTemperature 15000", [](CImageBuffer& i) { return i.SetColorTemperature(15000); }},
    };
    return settings;
}

// Red runs from 0 to 255 across the width and green down the height, blue stays at 0x40 and each
// pixel is opaque. With w = 7, column 3 gets 3 * 255 / 6 = 127. The std::max keeps the divisor at
// 1 for a picture one pixel wide or high, where w - 1 would be a division by zero.
CImageBuffer Gradient(int w, int h) {
    CImageBuffer image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.SetPixel(x, y,
                           0xFF000000u | std::uint32_t(x * 255 / std::max(w - 1, 1)) << 16 |
                               std::uint32_t(y * 255 / std::max(h - 1, 1)) << 8 | 0x40u);
    return image;
}

// Alpha alternates along with the colour: cells with an odd x + y are half-transparent white, the
// others opaque black. Each pixel thus differs from its direct neighbours in all four channels, so
// an operation that mixes alpha between neighbours shows up here.
CImageBuffer Checker(int w, int h) {
    CImageBuffer image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.SetPixel(x, y, (x + y) % 2 ? 0x80FFFFFFu : 0xFF000000u);
    return image;
}

// The fixtures: tiny pictures and a small photo with transparent parts.
std::vector<std::pair<const char*, CImageBuffer>> Fixtures() {
    // A single pixel has no neighbours at all, so each read beside it falls outside the picture.
    // Its four channels all differ, which makes swapped channels visible.
    CImageBuffer one(1, 1);
    one.SetPixel(0, 0, 0xC0804020u);
    return {{"1x1", one},
            {"2x3 gradient", Gradient(2, 3)},
            {"7x5 gradient", Gradient(7, 5)},
            {"7x5 checker", Checker(7, 5)},
            {"40x30 photo with alpha", PhotoPicture(40, 30, true)}};
}

TEST(FiltersTest, NeutralValuesGiveTheInputByteForByte) {
    for (const Setting& s : NeutralSettings()) {
        // The vector that Fixtures returns lives until this loop ends, so the reference into it
        // stays valid. It is built anew for each setting.
        for (const auto& [name, fixture] : Fixtures()) {
            SCOPED_TRACE(std::string(s.name) + " on " + name);
            // Operations work in place, so each runs on its own copy and the fixture remains as
            // the reference to compare with.
            CImageBuffer image = fixture;
            // A false result ends the whole test here, because comparing pixels after a refused
            // operation would only add noise. The trace above names the setting and the fixture.
            ASSERT_TRUE(s.op(image));
            EXPECT_TRUE(ImagesNear(image, fixture, 0, std::string("neutral-") + s.name + "-" + name));
        }
    }
}

TEST(FiltersTest, EverySettingKeepsSizeAndAlphaAndRepeatsItself) {
    for (const Setting& s : RangeSettings()) {
        // The alpha check needs pixels that are not opaque: the single pixel has alpha 0xC0 and
        // half of the checker has 0x80, while both gradients are fully opaque.
        for (const auto& [name, fixture] : Fixtures()) {
            SCOPED_TRACE(std::string(s.name) + " on " + name);
            ExpectKeepsSizeAndAlphaAndRepeats(s, fixture);
        }
    }
}

// The photo-sized fixture must actually change under each setting, so that a setting doing nothing is seen.
// Two are too weak to move a smooth 8-bit picture: a blur of sigma 0.2 and the lightest noise reduction.
TEST(FiltersTest, EverySettingChangesAPhoto) {
    const CImageBuffer photo = PhotoPicture(64, 48);
    const std::set<std::string> tooWeak = {"ApplyFloatStep 0.2", "Filter12 0.1"};
    for (const Setting& s : RangeSettings()) {
        // The two exceptions are skipped before they run, but
        // EverySettingKeepsSizeAndAlphaAndRepeatsItself still covers them.
        if (tooWeak.count(s.name))
            continue;
        SCOPED_TRACE(s.name);
        CImageBuffer image = photo;
        ASSERT_TRUE(s.op(image));
        // Any difference above zero passes, so this catches an operation that returns true without
        // touching the picture but says nothing about how strong the effect is.
        EXPECT_GT(MaxDifference(image, photo), 0);
    }
}

// A flat picture stays flat under the blurs and the painterly filters: edges are clamped, never darkened.
TEST(FiltersTest, FlatPicturesStayFlatUpToTheEdges) {
    // This list has values of its own that RangeSettings lacks, such as Filter33 at 5, Filter40 at
    // 7 and Filter52 at 120 in both directions. Values like 60 and 120 are larger than either side
    // of the 37 x 23 picture used below.
    const std::vector<Setting> smoothing = {
        {"Filter12 8", [](CImageBuffer& i) { return i.Filter12(8.0f, 20); }},
        {"Filter32 255", [](CImageBuffer& i) { return i.Filter32(255); }},
        {"Filter33 60", [](CImageBuffer& i) { return i.Filter33(60); }},
        {"Filter33 5 (direct kernel)", [](CImageBuffer& i) { return i.Filter33(5); }},
        {"Filter34 60", [](CImageBuffer& i) { return i.Filter34(60); }},
        {"Filter36 20", [](CImageBuffer& i) { return i.Filter36(20); }},
        {"Filter37 8", [](CImageBuffer& i) { return i.Filter37(8); }},
        {"Filter38 24", [](CImageBuffer& i) { return i.Filter38(24); }},
        {"Filter39 24, 2", [](CImageBuffer& i) { return i.Filter39(24, 2); }},
        {"Filter40 7", [](CImageBuffer& i) { return i.Filter40(7); }},
        {"Filter49 10", [](CImageBuffer& i) { return i.Filter49(10); }},
        {"Filter50 18", [](CImageBuffer& i) { return i.Filter50(18); }},
        {"Filter52 120, 120", [](CImageBuffer& i) { return i.Filter52(120, 120); }},
        {"Filter62 10, 50", [](CImageBuffer& i) { return i.Filter62(10, 50); }},
        {"ApplyFloatStep 1.5", [](CImageBuffer& i) { return i.ApplyFloatStep(1.5f, 0); }},
    };
    CImageBuffer flat(37, 23);
    // The three colour channels differ and lie well away from 0 and 255, so a drift up or down
    // cannot be hidden by clamping.
    flat.Fill(0xFF5A7D9Cu);
    for (const Setting& s : smoothing) {
        SCOPED_TRACE(s.name);
        CImageBuffer image = flat;
        ASSERT_TRUE(s.op(image));
        // One step of difference is allowed for rounding. A filter that counted the outside as
        // black would miss by far more: with half its weight beyond the edge, red would fall from
        // 90 to 45.
        EXPECT_TRUE(ImagesNear(image, flat, 1, std::string("flat-") + s.name));
    }
}

TEST(FiltersTest, EmptyPicturesAndUnknownModesFail) {
    // Taking the addresses is fine because both functions return references to static lists. Both
    // pointers have the same type, which the braced list needs.
    for (const auto* list : {&NeutralSettings(), &RangeSettings()}) {
        for (const Setting& s : *list) {
            SCOPED_TRACE(s.name);
            CImageBuffer empty;
            // The neutral settings are held to this as well, so a shortcut for a value that
            // changes nothing has to come after the check for an empty picture. If Filter32(0)
            // returned true before that check, it would fail here.
            EXPECT_FALSE(s.op(empty));
        }
    }
    CImageBuffer image = PhotoPicture(8, 8);
    const CImageBuffer before = image;
    // Modes 0 and 2 of Filter58 are accepted by the lists above, but the 1 between them is not a
    // mode.
    EXPECT_FALSE(image.Filter58(1, 0, 0.5f));
    // The second picture has the right size here, so the refusal must come from mode 9.
    EXPECT_FALSE(image.CombineWith(before, 9, 100));
    // Mode 4 is valid, as NeutralSettings and RangeSettings show, so the refusal must come from
    // the height of 7 against 8.
    EXPECT_FALSE(image.CombineWith(PhotoPicture(8, 7), 4, 100));
    // One comparison after all three calls is enough: had any of them written pixels before
    // refusing, the picture would now differ from its copy.
    EXPECT_TRUE(ImagesNear(image, before, 0, "failed-modes"));
}

// Records every pair; Report may come from any thread of the pool.
class RecordingSink : public imaging::ProgressSink {
public:
    // The total comes first and the finished count second, and the pairs are stored in that order.
    // They are kept in the order in which threads get the lock, so the increasing check below also
    // requires the reports themselves to arrive in order, not just to carry the right numbers.
    void Report(int total, int done) override {
        std::lock_guard<std::mutex> lock(mutex_);
        pairs.emplace_back(total, done);
    }
    // Read without the lock, which is sound only once the operation that reports here has
    // returned, or its thread has been joined.
    std::vector<std::pair<int, int>> pairs;

private:
    std::mutex mutex_;
};

TEST(FiltersTest, LongOperationsReportIncreasingRowsOnlyToTheirSink) {
    const std::vector<Setting> longOnes = {
        {"Filter11", [](CImageBuffer& i) { return i.Filter11(2.0f); }},
        {"Filter12", [](CImageBuffer& i) { return i.Filter12(4.0f, 20); }},
        {"Filter32", [](CImageBuffer& i) { return i.Filter32(200); }},
        {"Filter34", [](CImageBuffer& i) { return i.Filter34(12); }},
        {"Filter36", [](CImageBuffer& i) { return i.Filter36(9); }},
        {"Filter37", [](CImageBuffer& i) { return i.Filter37(3); }},
        {"Filter38", [](CImageBuffer& i) { return i.Filter38(8); }},
        {"PrepareFilter48", [](CImageBuffer& i) { return i.PrepareFilter48(); }},
        {"Filter62", [](CImageBuffer& i) { return i.Filter62(15, 15); }},
        {"Filter39", [](CImageBuffer& i) { return i.Filter39(10, 2); }},
        {"Filter49", [](CImageBuffer& i) { return i.Filter49(6); }},
        {"Filter50", [](CImageBuffer& i) { return i.Filter50(8); }},
    };
    // Large enough to be split across threads.
    const CImageBuffer source = PhotoPicture(300, 500);
    for (const Setting& s : longOnes) {
        SCOPED_TRACE(s.name);
        RecordingSink sink;
        {
            // The sink is declared outside this block, so it outlives the scope that points to it.
            // Closing the block ends the scope before the pairs are read.
            imaging::ProgressScope scope(&sink);
            CImageBuffer image = source;
            ASSERT_TRUE(s.op(image));
        }
        ASSERT_FALSE(sink.pairs.empty());
        const int total = sink.pairs.front().first;
        // Starting from 0 with a strict comparison rules out a report of zero rows as well as
        // repeats: counts of 5, 10, 10 would fail at the second 10.
        int previous = 0;
        for (const auto& [t, done] : sink.pairs) {
            EXPECT_EQ(t, total);
            EXPECT_GT(done, previous);
            EXPECT_LE(done, total);
            previous = done;
        }
        // The last report has to reach the total, so a progress bar fed by it ends full.
        EXPECT_EQ(previous, total);
        // The picture is 500 rows high, so reporting each row singly would break this limit;
        // reports have to be thinned out.
        EXPECT_LE(sink.pairs.size(), 101u);

        // Without a scope on this thread the same work reports nothing, and a sink set on another thread is
        // not used.
        RecordingSink elsewhere;
        // The result is ignored on purpose, as this run serves only to have a sink in use on
        // another thread.
        std::thread other([&] {
            imaging::ProgressScope scope(&elsewhere);
            CImageBuffer image = source;
            s.op(image);
        });
        // After the join no more reports can come from that thread, so its pairs can be read
        // without the lock and the captured locals may go out of scope.
        other.join();
        // The count is noted before the same work runs on this thread, where no scope is open. If
        // the operation found the other thread's sink, the count would grow.
        const std::size_t before = elsewhere.pairs.size();
        CImageBuffer image = source;
        ASSERT_TRUE(s.op(image));
        EXPECT_EQ(elsewhere.pairs.size(), before);
        // Shows that the scope closed earlier on this thread left nothing behind and that the
        // other thread's scope did not reach over to this one.
        EXPECT_EQ(imaging::CurrentProgress(), nullptr);
    }
}

}  // namespace
