// The thumbnail cache: visits that read back what an earlier one stored, stale and damaged entries, what is
// dropped and written, and the model's use of it.
#include "controls/ThumbnailCache.h"

#include <filesystem>
#include <functional>

#include "ControlsTestSupport.h"
#include "ThumbnailModelTestSupport.h"
#include "platform/system/FileSystem.h"
#include "tests/support/TempHome.h"

using thumbtest::FakeLoader;
using thumbtest::WriteFakePicture;

namespace {

// Most tests work through VisitFolder, which plays one full pass with a new cache and a new
// counting loader. Nothing survives between visits except the cache file on disk, so a visit with
// no loader calls proves that its thumbnails were read back from that file.
class ThumbnailCacheTest : public ControlTest {
protected:
    // Must stay declared before folder, whose initialiser reads home.root; members are initialised
    // in declaration order.
    TempHome home;
    std::string folder = home.root + "/photos";
    std::vector<std::string> names{"a.jpg", "b.jpg", "c.jpg"};

    void SetUp() override {
        // The three pictures cover the cases of a 90 x 90 box: one larger than it, one smaller and
        // one that fits exactly.
        std::filesystem::create_directories(folder);
        WriteFakePicture(Path("a.jpg"), 400, 300);
        WriteFakePicture(Path("b.jpg"), 30, 60);
        WriteFakePicture(Path("c.jpg"), 90, 90);
    }
    std::string Path(const std::string& name) const { return folder + "/" + name; }
    std::vector<std::string> Paths() const {
        std::vector<std::string> out;
        for (const std::string& name : names)
            out.push_back(Path(name));
        return out;
    }

    // One visit: a cache for the folder looks up every name and finishes. Returns the loader's calls.
    struct Visit {
        int loads = 0;
        int hits = 0;
        // Counts successful lookups whether the thumbnail was stored or freshly decoded, so a
        // first visit has three found and three loads, and a second three found and three hits.
        int found = 0;
        std::vector<CImageBuffer> images;
        std::vector<std::pair<int, int>> sizes;
    };
    // An empty finishWith stands for all of names, so this helper cannot be used to finish with no
    // files at all.
    Visit VisitFolder(const std::vector<std::string>& finishWith = {}, bool enabled = true) {
        // Declared before the cache so that it outlives it, as the cache is given a function from
        // this loader.
        FakeLoader loader;
        CThumbnailCache cache(folder, 90, 90);
        cache.enabled = enabled;
        cache.SetLoader(loader.Function());
        Visit visit;
        for (const std::string& name : names) {
            CImageBuffer image;
            int w = 0, h = 0;
            if (cache.Lookup(folder + "/", name, &image, &w, &h))
                ++visit.found;
            // Failed lookups are stored too, with an empty image and whatever sizes they left, so
            // that index i in both lists matches names[i].
            visit.images.push_back(std::move(image));
            visit.sizes.emplace_back(w, h);
        }
        // Finish takes the paths that still belong to the folder; it drops the other entries and
        // writes the file if something changed.
        cache.Finish(finishWith.empty() ? Paths() : finishWith);
        visit.loads = loader.calls.load();
        visit.hits = cache.GetHitCount();
        return visit;
    }
    // The path is worked out anew on every call, so it follows a change of XDG_CACHE_HOME in the
    // middle of a test.
    std::string CacheFile() const { return CThumbnailCache(folder, 90, 90).GetCacheFilePath(); }
    std::string ReadCacheFile() const {
        std::string bytes;
        platform::ReadWholeFile(CacheFile(), &bytes, 1 << 28);
        return bytes;
    }
};

TEST_F(ThumbnailCacheTest, ASecondVisitReadsWhatTheFirstStored) {
    const Visit first = VisitFolder();
    EXPECT_EQ(first.loads, 3);
    EXPECT_EQ(first.found, 3);
    ASSERT_TRUE(std::filesystem::exists(CacheFile()));

    const Visit second = VisitFolder();
    EXPECT_EQ(second.loads, 0);
    EXPECT_EQ(second.hits, 3);
    const std::pair<int, int> fullSizes[] = {{400, 300}, {30, 60}, {90, 90}};
    // 400 x 300 is scaled by 90/400, giving 90 x 67.5, rounded to 68. The 30 x 60 picture already
    // fits and is not enlarged. Lookup reports the full size separately, so the cache file must
    // keep both.
    const std::pair<int, int> thumbSizes[] = {{90, 68}, {30, 60}, {90, 90}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(second.sizes[i], fullSizes[i]) << names[i];
        const CImageBuffer& image = second.images[i];
        EXPECT_EQ(std::make_pair(image.GetWidth(), image.GetHeight()), thumbSizes[i]) << names[i];
        EXPECT_EQ(image.GetPixel(image.GetWidth() / 2, image.GetHeight() / 2),
                  first.images[i].GetPixel(image.GetWidth() / 2, image.GetHeight() / 2))
            << names[i];
    }
    const std::string before = ReadCacheFile();
    VisitFolder();
    EXPECT_EQ(ReadCacheFile(), before) << "an unchanged pass leaves the file alone";
}

// The cache files live in $XDG_CACHE_HOME/Orvenly (~/.cache when that is unset or not absolute), never in
// the per-user data folder.
TEST_F(ThumbnailCacheTest, CacheFilesLiveInTheUserCacheFolder) {
    const std::pair<std::string, std::string> cases[] = {
        {home.Path("xdg-cache"), home.Path("xdg-cache/Orvenly/thumbnails/")},
        {"", home.Path(".cache/Orvenly/thumbnails/")},
        {"relative/cache", home.Path(".cache/Orvenly/thumbnails/")},
    };
    for (const auto& [cacheHome, want] : cases) {
        home.Set("XDG_CACHE_HOME", cacheHome);
        // The second and third cases resolve to the same folder. Without this removal the third
        // would find the second's entries and decode nothing instead of three files.
        std::filesystem::remove_all(home.Path(".cache"));
        EXPECT_EQ(VisitFolder().loads, 3) << cacheHome;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        EXPECT_EQ(CacheFile().rfind(want, 0), 0u) << CacheFile();
        EXPECT_TRUE(std::filesystem::exists(CacheFile())) << cacheHome;
        EXPECT_EQ(VisitFolder().hits, 3) << cacheHome;
    }
    EXPECT_FALSE(std::filesystem::exists(JoinPath(GetAppDataFolder(), "thumbnails")));
}

TEST_F(ThumbnailCacheTest, StaleEntriesAreMadeAgain) {
    struct Case {
        const char* name;
        std::function<void(const std::string& path)> change;
        std::pair<int, int> wantSize;
    } cases[] = {
        {"size changed, same time",
         [](const std::string& p) {
             platform::PathTimes times;
             // The old modification time is saved and put back after the rewrite, so the entry has
             // to be recognised as stale by something other than its time.
             ASSERT_TRUE(platform::GetPathTimes(p, &times));
             WriteFakePicture(p, 1200, 300);
             platform::SetPathTimes(p, nullptr, &times.modification);
         },
         {1200, 300}},
        {"time changed, same bytes",
         [](const std::string& p) {
             // The time is in nanoseconds. The cast comes before the multiplication because 1.7e18
             // fits in 64 bits but would overflow an int.
             const std::int64_t later = std::int64_t(1700000000) * 1000000000;
             platform::SetPathTimes(p, nullptr, &later);
         },
         {400, 300}},
    };
    for (const Case& c : cases) {
        // Restores the picture the previous case changed, and the visit after it stores a fresh
        // entry, so each case starts from a valid cache.
        WriteFakePicture(Path("a.jpg"), 400, 300);
        VisitFolder();
        c.change(Path("a.jpg"));
        const Visit visit = VisitFolder();
        EXPECT_EQ(visit.loads, 1) << c.name << ": only the changed file is decoded again";
        EXPECT_EQ(visit.hits, 2) << c.name;
        EXPECT_EQ(visit.sizes[0], c.wantSize) << c.name;
        // A third visit is needed to tell a thumbnail that was merely decoded again from one that
        // was also saved.
        EXPECT_EQ(VisitFolder().loads, 0) << c.name << ": the remade entry was stored";
    }
}

// A damaged cache file is ignored (the files are decoded again) and replaced by a sound one.
TEST_F(ThumbnailCacheTest, DamagedFilesAreIgnoredAndRewritten) {
    VisitFolder();
    const std::string good = ReadCacheFile();
    ASSERT_GT(good.size(), 100u);
    // Byte edits of the sound file. The entry count follows the 16-byte header and the folder text.
    const std::size_t countAt = 20 + (good[16] & 0xFF) + ((good[17] & 0xFF) << 8);
    // Takes the bytes by value and returns the edited copy, so good stays intact for the cases
    // after it.
    auto set = [](std::string b, std::size_t at, char value) {
        b[at] = value;
        return b;
    };
    // The noise is as long as the sound file and the same on every run, so a failure can be
    // repeated.
    std::string noise = good;
    for (std::size_t i = 0; i < noise.size(); ++i)
        noise[i] = static_cast<char>(i * 131 + 7);
    struct Case {
        const char* name;
        std::string bytes;
        int wantLoads;  // files decoded again
    } cases[] = {
        {"empty", "", 3},
        {"three bytes", good.substr(0, 3), 3},
        {"cut in half", good.substr(0, good.size() / 2), 3},
        {"last byte missing", good.substr(0, good.size() - 1), 3},
        {"other magic", set(good, 0, 'X'), 3},
        {"other version", set(good, 4, 9), 3},
        {"huge entry count", set(set(good, countAt + 3, '\x7F'), countAt + 2, '\xFF'), 3},
        {"trailing bytes", good + "junk", 3},
        {"all noise", noise, 3},
        // The last entry's packed pixels (c.jpg): only that thumbnail is made again.
        {"pixels garbled", set(good, good.size() - 20, good[good.size() - 20] ^ 0x5A), 1},
    };
    // Damage to the structure, even four extra bytes at the end, makes the whole file count for
    // nothing and costs three loads. Garbled pixels cost one, as the other entries are still used.
    // XOR with a non-zero value guarantees that the byte really changes.
    for (const Case& c : cases) {
        thumbtest::WriteFile(CacheFile(), c.bytes);
        const Visit damaged = VisitFolder();
        EXPECT_EQ(damaged.found, 3) << c.name;
        EXPECT_EQ(damaged.loads, c.wantLoads) << c.name;
        EXPECT_EQ(damaged.sizes[0], std::make_pair(400, 300)) << c.name;
        EXPECT_EQ(damaged.sizes[2], std::make_pair(90, 90)) << c.name;
        // Three hits here are possible only if the visit before replaced the damaged file.
        EXPECT_EQ(VisitFolder().hits, 3) << c.name << ": the file was not rewritten";
    }
}

TEST_F(ThumbnailCacheTest, FinishDropsGoneFilesAndClearForgetsTheFolder) {
    VisitFolder();
    std::filesystem::remove(Path("b.jpg"));
    // The lookups still ask for b.jpg, because names is unchanged; it is missing from the paths
    // given to Finish, and that is what drops its entry.
    const Visit after = VisitFolder({Path("a.jpg"), Path("c.jpg")});
    EXPECT_EQ(after.found, 2) << "a vanished file gives no thumbnail, stored or not";
    // Bring b back with its old content: its entry was dropped, so it is decoded again.
    WriteFakePicture(Path("b.jpg"), 30, 60);
    EXPECT_EQ(VisitFolder().loads, 1);

    CThumbnailCache cache(folder, 90, 90);
    cache.enabled = true;
    // Clear works on a cache that has looked nothing up, and removes the file itself, so the next
    // visit decodes all three.
    cache.Clear();
    EXPECT_FALSE(std::filesystem::exists(CacheFile()));
    EXPECT_EQ(VisitFolder().loads, 3);
}

TEST_F(ThumbnailCacheTest, ADisabledCacheFindsAndWritesNothing) {
    const Visit visit = VisitFolder({}, false);
    EXPECT_EQ(visit.found, 0);
    // The loader is not called either: a disabled cache does not fall back to decoding.
    EXPECT_EQ(visit.loads, 0);
    EXPECT_FALSE(std::filesystem::exists(CacheFile()));
}

TEST_F(ThumbnailCacheTest, AFailedWriteKeepsTheOldFile) {
    VisitFolder();
    const std::string good = ReadCacheFile();
    // Makes the entry for a.jpg stale so that the visit has something to write; an unchanged pass
    // would leave the file alone and the failure would never be tried.
    WriteFakePicture(Path("a.jpg"), 401, 300);
    platform::testing::FailAtomicWritesAfter(10);
    VisitFolder();
    // Turns the failure off again, since it would otherwise carry over into later writes,
    // including those of other tests.
    platform::testing::FailAtomicWritesAfter(-1);
    EXPECT_EQ(ReadCacheFile(), good);
    EXPECT_EQ(VisitFolder().hits, 2) << "the old file still serves the unchanged files";
}

TEST_F(ThumbnailCacheTest, AnAbortedPassServesStoredEntriesOnly) {
    // Visiting with this one name leaves b.jpg out of the cache file, although the picture exists
    // on disk.
    names = {"a.jpg"};
    VisitFolder();
    names = {"a.jpg", "b.jpg"};
    FakeLoader loader;
    CThumbnailCache cache(folder, 90, 90);
    cache.enabled = true;
    cache.SetLoader(loader.Function());
    // With abort set, a stored entry is still returned, but a file that would need decoding is
    // refused and the loader stays unused.
    cache.abort = true;
    CImageBuffer image;
    int w = 0, h = 0;
    EXPECT_TRUE(cache.Lookup(folder, "a.jpg", &image, &w, &h));
    EXPECT_FALSE(cache.Lookup(folder, "b.jpg", &image, &w, &h));
    EXPECT_FALSE(cache.Lookup(home.root + "/elsewhere", "a.jpg", &image, &w, &h)) << "another folder";
    EXPECT_EQ(loader.calls.load(), 0);
}

// The model's second visit of a folder builds its thumbnails from the cache without decoding a file; a
// refresh that flushes the cache decodes them all again.
TEST_F(ThumbnailCacheTest, TheModelUsesTheCacheOnASecondVisit) {
    FakeLoader loader;
    CThumbnailModel model;
    model.SetLoader(loader.Function());
    model.OpenFolder(folder, true);
    // Loading goes on after OpenFolder returns, so the test runs the message loop until the model
    // is done, for at most 5000 milliseconds.
    ASSERT_TRUE(wintest::RunUntil([&] { return !model.IsLoading(); }, 5000));
    EXPECT_EQ(loader.calls.load(), 3);

    // Reset so that the next check counts the second visit alone.
    loader.calls = 0;
    model.OpenFolder(folder, true);
    ASSERT_TRUE(wintest::RunUntil([&] { return !model.IsLoading(); }, 5000));
    EXPECT_EQ(loader.calls.load(), 0);
    for (int i = 0; i < model.GetCount(); ++i)
        EXPECT_EQ(model.GetThumbnailState(i), ThumbnailState::Ready) << i;
    ASSERT_NE(model.GetThumbnail(0), nullptr);
    EXPECT_EQ(model.GetThumbnail(0)->GetWidth(), 90);
    EXPECT_NE(model.GetInfo(0).find("a.jpg"), std::string::npos);

    model.Refresh(true);
    ASSERT_TRUE(wintest::RunUntil([&] { return !model.IsLoading(); }, 5000));
    EXPECT_EQ(loader.calls.load(), 3);

    model.OpenFolder(folder, false);
    ASSERT_TRUE(wintest::RunUntil([&] { return !model.IsLoading(); }, 5000));
    // The count was not reset after the refresh: its 3 loads plus 3 for this visit make 6. The
    // second argument of OpenFolder decides whether the cache is used.
    EXPECT_EQ(loader.calls.load(), 6) << "without the cache every file is decoded";
    EXPECT_EQ(model.GetThumbnail(0)->GetWidth(), 90);
}

}  // namespace
