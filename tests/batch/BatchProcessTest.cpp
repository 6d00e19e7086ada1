// The batch-processing window's tiles: the grid of both modes, the tile files and their pixels, and the
// window's run over a list of tiny photos with the overwrite question, clamped values and cancel.
#include "batch/BatchProcessTiles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "batch/BatchProcessWorker.h"
#include "imaging/ImageError.h"
#include "platform/window/Dialog.h"
#include "platform/window/MessageMap.h"
#include "platform/window/Testing.h"
#include "tests/support/TempHome.h"

namespace {

// A picture whose every pixel tells its place, so a tile shows where it was cut from.
CImageBuffer PlacePicture(int width, int height) {
    CImageBuffer picture(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            picture.SetPixel(x, y, 0xFF000000u | std::uint32_t(x) << 16 | std::uint32_t(y) << 8 | 0x40);
    }
    return picture;
}

TileSettings ByCount(int columns, int rows) {
    TileSettings s;
    s.mode = 0;
    s.columns = columns;
    s.rows = rows;
    return s;
}
TileSettings BySize(int width, int height) {
    TileSettings s;
    s.mode = 1;
    s.tileWidth = width;
    s.tileHeight = height;
    return s;
}

TEST(TileGrid, BothModesCoverThePictureOnceWithTheDerivedPair) {
    struct Case {
        const char* name;
        int width, height;
        TileSettings settings;
        TileGrid grid;              // columns, rows, largest tile
        std::vector<int> widths;    // of the first row, left to right
        std::vector<int> heights;   // of the first column, top to bottom
    };
    const Case cases[] = {
        {"even count", 9, 6, ByCount(3, 2), {3, 2, 3, 3}, {3, 3, 3}, {3, 3}},
        {"uneven count", 10, 7, ByCount(3, 2), {3, 2, 4, 4}, {3, 3, 4}, {3, 4}},
        {"more columns than pixels", 4, 3, ByCount(100, 100), {4, 3, 1, 1}, {1, 1, 1, 1}, {1, 1, 1}},
        {"one tile", 5, 4, ByCount(1, 1), {1, 1, 5, 4}, {5}, {4}},
        {"size with remainder", 10, 7, BySize(4, 3), {3, 3, 4, 3}, {4, 4, 2}, {3, 3, 1}},
        {"size fits exactly", 8, 6, BySize(4, 3), {2, 2, 4, 3}, {4, 4}, {3, 3}},
        {"tile larger than picture", 5, 4, BySize(300, 300), {1, 1, 5, 4}, {5}, {4}},
        {"typed zero and too much", 10, 10, BySize(0, 99999), {10, 1, 1, 10}, std::vector<int>(10, 1), {10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TileGrid grid = ComputeTileGrid(c.width, c.height, c.settings);
        EXPECT_EQ(grid.columns, c.grid.columns);
        EXPECT_EQ(grid.rows, c.grid.rows);
        EXPECT_EQ(grid.tileWidth, c.grid.tileWidth);
        EXPECT_EQ(grid.tileHeight, c.grid.tileHeight);

        const std::vector<TileRect> tiles = ComputeTiles(c.width, c.height, c.settings);
        ASSERT_EQ(tiles.size(), std::size_t(grid.columns) * grid.rows);
        for (std::size_t i = 0; i < c.widths.size(); ++i)
            EXPECT_EQ(tiles[i].width, c.widths[i]) << "column " << i;
        for (std::size_t i = 0; i < c.heights.size(); ++i)
            EXPECT_EQ(tiles[i * grid.columns].height, c.heights[i]) << "row " << i;
        std::vector<int> covered(std::size_t(c.width) * c.height, 0);
        for (const TileRect& t : tiles) {
            EXPECT_GT(t.width, 0);
            EXPECT_GT(t.height, 0);
            for (int y = t.y; y < t.y + t.height; ++y) {
                for (int x = t.x; x < t.x + t.width; ++x) {
                    ASSERT_TRUE(x < c.width && y < c.height);
                    ++covered[std::size_t(y) * c.width + x];
                }
            }
        }
        EXPECT_EQ(std::set<int>(covered.begin(), covered.end()), std::set<int>{1});
    }
    EXPECT_TRUE(ComputeTiles(0, 5, ByCount(2, 2)).empty());
}

TEST(TileGrid, SettingsAreClampedToTheSpinRanges) {
    TileSettings typed;
    typed.mode = 7;
    typed.columns = 0;
    typed.rows = 250;
    typed.tileWidth = -3;
    typed.tileHeight = 99999;
    const TileSettings clamped = typed.Clamped();
    EXPECT_EQ(clamped.mode, 0);
    EXPECT_EQ(clamped.columns, 1);
    EXPECT_EQ(clamped.rows, 100);
    EXPECT_EQ(clamped.tileWidth, 1);
    EXPECT_EQ(clamped.tileHeight, 10000);
}

TEST(TileGrid, TileNamesSortInGridOrder) {
    const struct {
        TileGrid grid;
        int row, column;
        const char* path;
    } cases[] = {
        {{3, 2, 1, 1}, 0, 2, "/out/beach_tile_r1_c3.png"},
        {{12, 2, 1, 1}, 1, 10, "/out/beach_tile_r02_c11.png"},
        {{1, 100, 1, 1}, 99, 0, "/out/beach_tile_r100_c001.png"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TilePath("/out/beach_tile.png", c.grid, c.row, c.column), c.path);
    const std::vector<std::string> paths = TilePaths("/out/a.jpg", {2, 2, 1, 1});
    EXPECT_EQ(paths, (std::vector<std::string>{"/out/a_r1_c1.jpg", "/out/a_r1_c2.jpg", "/out/a_r2_c1.jpg",
                                               "/out/a_r2_c2.jpg"}));
}

TEST(TileGrid, WrittenTilesHoldTheirPartOfThePicture) {
    TempHome home;
    const CImageBuffer picture = PlacePicture(10, 7);
    const std::string output = home.Path("out/place_tile.png");
    std::filesystem::create_directories(home.Path("out"));
    for (const TileSettings& settings : {ByCount(3, 2), BySize(4, 3)}) {
        ASSERT_TRUE(WriteTiles(picture, settings, output, 90));
        const TileGrid grid = ComputeTileGrid(10, 7, settings);
        const std::vector<TileRect> tiles = ComputeTiles(10, 7, settings);
        const std::vector<std::string> paths = TilePaths(output, grid);
        for (std::size_t i = 0; i < tiles.size(); ++i) {
            CImageBuffer tile;
            ASSERT_TRUE(tile.LoadFromFile(paths[i], nullptr, 1)) << paths[i];
            ASSERT_EQ(tile.GetWidth(), tiles[i].width);
            ASSERT_EQ(tile.GetHeight(), tiles[i].height);
            for (int y = 0; y < tile.GetHeight(); ++y) {
                for (int x = 0; x < tile.GetWidth(); ++x)
                    ASSERT_EQ(tile.GetPixel(x, y), picture.GetPixel(tiles[i].x + x, tiles[i].y + y)) << paths[i];
            }
        }
    }
}

TEST(TileGrid, AnUnwritableTileNamesItsFile) {
    TempHome home;
    std::string failed;
    const std::string output = home.Path("no such folder/a.png");
    EXPECT_FALSE(WriteTiles(PlacePicture(4, 4), ByCount(2, 2), output, 90, &failed));
    EXPECT_EQ(failed, home.Path("no such folder/a_r1_c1.png"));
    EXPECT_FALSE(LastImageError().empty());
}

// ---- The worker -------------------------------------------------------------------------------------

const DialogTemplate kHostTemplate{
    .id = 9731, .style = WS_POPUP | WS_CAPTION, .caption = "Worker host", .cx = 80, .cy = 40, .controls = {}};

// A window that hosts a worker the way the batch tool windows do, and notes on which thread things ran.
class CWorkerHost : public CDialog {
public:
    CWorkerHost() : CDialog(kHostTemplate, nullptr) {}
    LRESULT OnCall(WPARAM, LPARAM) {
        worker.RunPendingCalls();
        return 0;
    }
    LRESULT OnDone(WPARAM, LPARAM) {
        events.push_back("done");
        return 0;
    }
    const MessageMap* GetMessageMap() const override {
        static const MessageMap map(CDialog::GetMessageMap(),
                                    {
                                        on::Registered(GetBatchWorkerCallMessage(), &CWorkerHost::OnCall),
                                        on::Registered(GetBatchWorkerDoneMessage(), &CWorkerHost::OnDone),
                                    });
        return &map;
    }
    CBatchProcessWorker worker;
    std::vector<std::string> events;
};

class BatchWorkerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { wintest::EnsureApplication(); }
    void SetUp() override { ASSERT_TRUE(host.Create(kHostTemplate.id, nullptr)); }
    void TearDown() override {
        host.worker.Stop();
        if (IsWindow(&host))
            host.DestroyWindow();
    }
    CWorkerHost host;
};

TEST_F(BatchWorkerTest, CallsRunOnTheInterfaceThreadInOrderBeforeTheDoneMessage) {
    const std::thread::id uiThread = std::this_thread::get_id();
    std::atomic<bool> loopOffUi{false};
    int answer = 0;
    ASSERT_TRUE(host.worker.Start(
        [&](CBatchProcessWorker& worker) {
            loopOffUi = std::this_thread::get_id() != uiThread;
            worker.PostToUiThread([&] {
                host.events.push_back(std::this_thread::get_id() == uiThread ? "posted on ui" : "posted off ui");
            });
            answer = worker.CallOnUiThread(
                [&] {
                    host.events.push_back("asked");
                    return 7;
                },
                -1);
            worker.PostToUiThread([&] { host.events.push_back("after answer " + std::to_string(answer)); });
        },
        &host));
    EXPECT_FALSE(host.worker.Start([](CBatchProcessWorker&) {}, &host)) << "one loop at a time";
    ASSERT_TRUE(wintest::RunUntil([&] { return host.events.size() == 4; }, 5000));
    EXPECT_TRUE(loopOffUi);
    EXPECT_EQ(host.events, (std::vector<std::string>{"posted on ui", "asked", "after answer 7", "done"}));
}

TEST_F(BatchWorkerTest, StopReleasesALoopWaitingForAnAnswerAndPostsNothingMore) {
    std::atomic<int> answer{0};
    std::atomic<bool> waiting{false};
    ASSERT_TRUE(host.worker.Start(
        [&](CBatchProcessWorker& worker) {
            waiting = true;
            answer = worker.CallOnUiThread([] { return 1; }, -1);
        },
        &host));
    // The loop waits while this thread handles no messages; Stop must not wait for an answer.
    while (!waiting)
        std::this_thread::yield();
    host.worker.Stop();
    EXPECT_EQ(answer, -1);
    EXPECT_FALSE(host.worker.IsRunning());
    wintest::RunFor(50);
    EXPECT_TRUE(host.events.empty()) << "neither the dropped call nor a done message arrives";
}

TEST_F(BatchWorkerTest, ACallToAWindowThatIsGoneGetsTheFallbackAtOnce) {
    std::atomic<bool> destroyed{false};
    std::atomic<bool> answered{false};
    std::atomic<int> answer{0};
    ASSERT_TRUE(host.worker.Start(
        [&](CBatchProcessWorker& worker) {
            while (!destroyed)
                std::this_thread::yield();
            answer = worker.CallOnUiThread([] { return 1; }, -1);
            answered = true;
        },
        &host));
    host.DestroyWindow();
    destroyed = true;
    for (int i = 0; i < 500 && !answered; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(answered);
    EXPECT_EQ(answer, -1);
}

}  // namespace
