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

#include "batch/BatchProcessDlg.h"
#include "batch/BatchProcessOptionsDlg.h"
#include "batch/BatchProcessWindows.h"
#include "batch/BatchProcessWorker.h"
#include "batch/BatchSaveOptionsDlg.h"
#include "common/AppSettings.h"
#include "imaging/ImageError.h"
#include "platform/system/FileSystem.h"
#include "platform/window/Application.h"
#include "platform/window/Dialog.h"
#include "platform/window/MessageMap.h"
#include "platform/window/Testing.h"
#include "services/SingletonRegistry.h"
#include "tests/batch/BatchTestSupport.h"
#include "tests/support/TempHome.h"

namespace {

// A picture whose every pixel tells its place, so a tile shows where it was cut from.
CImageBuffer PlacePicture(int width, int height) {
    // Column goes into red and row into green, so pixel (4, 3) is 0xFF040340. Places stay distinct
    // only up to 256 pixels a side; past that the shifted values spill into the next byte.
    CImageBuffer picture(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            picture.SetPixel(x, y, 0xFF000000u | std::uint32_t(x) << 16 | std::uint32_t(y) << 8 | 0x40);
    }
    return picture;
}

// The tile size keeps its defaults here, as mode 0 derives it from the counts.
TileSettings ByCount(int columns, int rows) {
    TileSettings s;
    s.mode = 0;
    s.columns = columns;
    s.rows = rows;
    return s;
}
// The mirror case: mode 1 derives the counts from the tile size, so columns and rows are left at
// their defaults.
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
        TileGrid grid;             // columns, rows, largest tile
        std::vector<int> widths;   // of the first row, left to right
        std::vector<int> heights;  // of the first column, top to bottom
    };
    // In the uneven count, 10 pixels over 3 columns are cut at 0, 3, 6 and 10, giving widths 3, 3,
    // 4; the grid reports the largest, 4. By size the remainder goes last instead: 10 by 4 gives
    // 4, 4, 2. A typed 0 becomes 1, so ten columns, and 99999 ends up as the picture's height of
    // 10.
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

        // Tiles come row by row, so tiles[i] is column i of the first row and tiles[i * columns]
        // starts row i.
        const std::vector<TileRect> tiles = ComputeTiles(c.width, c.height, c.settings);
        // The size has to be right before the loops below index into the list, hence ASSERT rather
        // than EXPECT.
        ASSERT_EQ(tiles.size(), std::size_t(grid.columns) * grid.rows);
        for (std::size_t i = 0; i < c.widths.size(); ++i)
            EXPECT_EQ(tiles[i].width, c.widths[i]) << "column " << i;
        for (std::size_t i = 0; i < c.heights.size(); ++i)
            EXPECT_EQ(tiles[i * grid.columns].height, c.heights[i]) << "row " << i;
        // Counts how many tiles cover each pixel: a 0 left over would be a gap, a 2 an overlap.
        std::vector<int> covered(std::size_t(c.width) * c.height, 0);
        for (const TileRect& t : tiles) {
            EXPECT_GT(t.width, 0);
            EXPECT_GT(t.height, 0);
            for (int y = t.y; y < t.y + t.height; ++y) {
                for (int x = t.x; x < t.x + t.width; ++x) {
                    // Ends the test before a tile reaching past the right or bottom edge could
                    // write outside the counter array.
                    ASSERT_TRUE(x < c.width && y < c.height);
                    ++covered[std::size_t(y) * c.width + x];
                }
            }
        }
        // Reducing the counters to a set leaves exactly {1} when the tiles cover the picture
        // without gap or overlap.
        EXPECT_EQ(std::set<int>(covered.begin(), covered.end()), std::set<int>{1});
    }
    // A picture without width has no tiles, even though the settings ask for two by two.
    EXPECT_TRUE(ComputeTiles(0, 5, ByCount(2, 2)).empty());
}

// Counts are held to 1..100 and tile sizes to 1..10000. An unknown mode does not go to the nearest
// value but falls back to 0, by count.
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

// Row and column go in counted from 0 and come out counted from 1. Both numbers are padded to the
// digits of the larger count: 12 columns and 2 rows give r02_c11. Without the padding, c10 would
// sort before c2.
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
    // The whole list runs along each row before the next one, the same order as ComputeTiles, so
    // path i belongs to tile i.
    const std::vector<std::string> paths = TilePaths("/out/a.jpg", {2, 2, 1, 1});
    EXPECT_EQ(paths, (std::vector<std::string>{"/out/a_r1_c1.jpg", "/out/a_r1_c2.jpg", "/out/a_r2_c1.jpg",
                                               "/out/a_r2_c2.jpg"}));
}

// PNG keeps pixels exactly, which is what allows comparing them one by one. The second settings
// write into the same folder: the 9 tiles by size reuse the names of the 6 by count, so WriteTiles
// itself replaces existing files without asking.
TEST(TileGrid, WrittenTilesHoldTheirPartOfThePicture) {
    TempHome home;
    const CImageBuffer picture = PlacePicture(10, 7);
    const std::string output = home.Path("out/place_tile.png");
    // The folder has to exist first, because WriteTiles fails when it is missing, as the next test
    // shows.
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
                    ASSERT_EQ(tile.GetPixel(x, y), picture.GetPixel(tiles[i].x + x, tiles[i].y + y))
                        << paths[i];
            }
        }
    }
}

// The missing folder makes the very first tile fail. The reported path is that tile's own, with
// its row and column, not the base path that was passed in.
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
    // Runs the calls the worker has queued, on the thread that handles this window's messages. A
    // loop blocked in CallOnUiThread gets its answer through here.
    LRESULT OnCall(WPARAM, LPARAM) {
        worker.RunPendingCalls();
        return 0;
    }
    // Noted in the same list as the calls, so a test can check that the done message comes after
    // them.
    LRESULT OnDone(WPARAM, LPARAM) {
        events.push_back("done");
        return 0;
    }
    // The map is built once, on first use, and chains to CDialog's map, so messages not listed
    // here still get the dialog's handling.
    const MessageMap* GetMessageMap() const override {
        static const MessageMap map(CDialog::GetMessageMap(),
                                    {
                                        on::Registered(GetBatchWorkerCallMessage(), &CWorkerHost::OnCall),
                                        on::Registered(GetBatchWorkerDoneMessage(), &CWorkerHost::OnDone),
                                    });
        return &map;
    }
    CBatchProcessWorker worker;
    // Filled only from queued calls and OnDone, both run by the interface thread, so it needs no
    // lock.
    std::vector<std::string> events;
};

// Gives each test a created host window with an idle worker.
class BatchWorkerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { wintest::EnsureApplication(); }
    void SetUp() override { ASSERT_TRUE(host.Create(kHostTemplate.id, nullptr)); }
    // The worker stops first, so no loop is left running against a window that is going away. One
    // test destroys the window itself, hence the IsWindow check.
    void TearDown() override {
        host.worker.Stop();
        if (IsWindow(&host))
            host.DestroyWindow();
    }
    CWorkerHost host;
};

// The loop queues a call, asks a question, then queues a call that reads the answer. The event
// list shows their order, the thread they ran on and that the returned 7 reached the loop.
TEST_F(BatchWorkerTest, CallsRunOnTheInterfaceThreadInOrderBeforeTheDoneMessage) {
    const std::thread::id uiThread = std::this_thread::get_id();
    // Atomic because the loop's thread writes it while the test's thread goes on.
    std::atomic<bool> loopOffUi{false};
    int answer = 0;
    ASSERT_TRUE(host.worker.Start(
        [&](CBatchProcessWorker& worker) {
            loopOffUi = std::this_thread::get_id() != uiThread;
            worker.PostToUiThread([&] {
                host.events.push_back(std::this_thread::get_id() == uiThread ? "posted on ui"
                                                                             : "posted off ui");
            });
            // Blocks the loop until the interface thread has run the call and returned 7. The -1
            // is the fallback for when no answer can come, so "after answer 7" can only stem from
            // the call.
            answer = worker.CallOnUiThread(
                [&] {
                    host.events.push_back("asked");
                    return 7;
                },
                -1);
            worker.PostToUiThread([&] { host.events.push_back("after answer " + std::to_string(answer)); });
        },
        &host));
    // The first loop cannot have ended yet: its question waits for this thread, which handles no
    // messages until RunUntil below. The refusal therefore does not depend on timing.
    EXPECT_FALSE(host.worker.Start([](CBatchProcessWorker&) {}, &host)) << "one loop at a time";
    ASSERT_TRUE(wintest::RunUntil([&] { return host.events.size() == 4; }, 5000));
    EXPECT_TRUE(loopOffUi);
    EXPECT_EQ(host.events, (std::vector<std::string>{"posted on ui", "asked", "after answer 7", "done"}));
}

// If Stop waited for the loop while the loop waited for this thread, both would hang. The test
// keeps the interface thread busy on purpose to bring about that situation.
TEST_F(BatchWorkerTest, StopReleasesALoopWaitingForAnAnswerAndPostsNothingMore) {
    // Starts at 0 so that the three outcomes differ: 0 means the call never returned, 1 that it
    // ran, -1 that it was given up.
    std::atomic<int> answer{0};
    std::atomic<bool> waiting{false};
    ASSERT_TRUE(host.worker.Start(
        [&](CBatchProcessWorker& worker) {
            // Set just before the call, so Stop may arrive shortly before or during the wait. Both
            // must end in the fallback.
            waiting = true;
            answer = worker.CallOnUiThread([] { return 1; }, -1);
        },
        &host));
    // The loop waits while this thread handles no messages; Stop must not wait for an answer.
    while (!waiting)
        std::this_thread::yield();
    // The answer is read right after this returns, so Stop has to come back only when the loop has
    // ended.
    host.worker.Stop();
    EXPECT_EQ(answer, -1);
    EXPECT_FALSE(host.worker.IsRunning());
    // Handles messages for a while, so that a call or done message still in the queue would show
    // up in the events.
    wintest::RunFor(50);
    EXPECT_TRUE(host.events.empty()) << "neither the dropped call nor a done message arrives";
}

TEST_F(BatchWorkerTest, ACallToAWindowThatIsGoneGetsTheFallbackAtOnce) {
    std::atomic<bool> destroyed{false};
    std::atomic<bool> answered{false};
    std::atomic<int> answer{0};
    ASSERT_TRUE(host.worker.Start(
        [&](CBatchProcessWorker& worker) {
            // Holds the call back until the window is really gone, so the test does not race with
            // its destruction.
            while (!destroyed)
                std::this_thread::yield();
            answer = worker.CallOnUiThread([] { return 1; }, -1);
            answered = true;
        },
        &host));
    host.DestroyWindow();
    destroyed = true;
    // Waits up to 5 seconds (500 times 10 ms) by sleeping. No messages are handled meanwhile, so
    // the fallback must reach the loop without help from this thread.
    for (int i = 0; i < 500 && !answered; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(answered);
    EXPECT_EQ(answer, -1);
}

// ---- The main-window stand-in -----------------------------------------------------------------------

TEST(MainWindowStandIn, StandsInWhileItLivesAndEnablesOnlyWhatItDisabled) {
    wintest::EnsureApplication();
    for (const bool enabledBefore : {true, false}) {
        SCOPED_TRACE(enabledBefore ? "main window enabled" : "main window already disabled");
        CWinApp app;
        CWnd main, tool;
        ASSERT_TRUE(main.CreateEx(0, nullptr, "main", WS_OVERLAPPEDWINDOW, RECT{0, 0, 200, 100}, nullptr, 0));
        ASSERT_TRUE(tool.CreateEx(0, nullptr, "tool", WS_OVERLAPPEDWINDOW, RECT{0, 0, 200, 100}, nullptr, 0));
        app.m_pMainWnd = &main;
        main.EnableWindow(enabledBefore ? TRUE : FALSE);
        {
            // For its lifetime the tool window takes the main window's place in the application
            // and the real main window is disabled. The closing brace undoes both.
            CMainWindowStandIn outer(&tool);
            EXPECT_EQ(app.m_pMainWnd, &tool);
            EXPECT_FALSE(main.IsWindowEnabled());
            { CMainWindowStandIn inner(&tool); }
            // The inner object has already been destroyed at this point, so its destructor must
            // not have restored what the outer one still holds.
            EXPECT_EQ(app.m_pMainWnd, &tool) << "the inner one changes nothing";
            EXPECT_FALSE(main.IsWindowEnabled());
        }
        EXPECT_EQ(app.m_pMainWnd, &main);
        EXPECT_EQ(main.IsWindowEnabled() != FALSE, enabledBefore);
        // Cleared before the windows are destroyed, so the application does not keep a pointer to
        // one that is gone.
        app.m_pMainWnd = nullptr;
        tool.DestroyWindow();
        main.DestroyWindow();
    }
}

// ---- The window -------------------------------------------------------------------------------------

TEST(BatchProcessOptions, FolderAndExtensionFollowTheChoices) {
    TempHome home;
    // Drops singletons left by earlier tests, so that the folder set next goes into a new settings
    // object.
    CSingletonRegistry::DestroyAll();
    CAppSettings::GetInstance(true)->BatchProcessOutputFolder = "/chosen";
    const std::string sub = GetBatchOutputSubfolderName();
    // Folder mode 0 means the sub-folder beside the first photo and 1 the chosen folder. With no
    // first photo there is nothing to be beside, so mode 0 falls back to the chosen folder. Format
    // 0 gives an empty extension, meaning the photo's own format, and so does the unknown index 9.
    const struct {
        const char* firstFile;
        int folderMode, formatIndex;
        std::string folder, extension;
    } cases[] = {
        {"/photos/a.jpg", 0, 0, "/photos/" + sub, ""},    {"/photos/a.jpg", 1, 1, "/chosen", "jpg"},
        {"/photos/a.jpg", 0, 2, "/photos/" + sub, "png"}, {"", 0, 3, "/chosen", "bmp"},
        {"/photos/a.jpg", 0, 4, "/photos/" + sub, "tif"}, {"/photos/a.jpg", 0, 9, "/photos/" + sub, ""},
    };
    for (const auto& c : cases) {
        CBatchProcessOptionsDlg::folderMode = c.folderMode;
        CBatchProcessOptionsDlg::formatIndex = c.formatIndex;
        // The dialog object is asked without being shown: both getters work from the static
        // choices, the first file and the settings.
        const CBatchProcessOptionsDlg options(c.firstFile);
        EXPECT_EQ(options.GetOutputFolder(), c.folder) << c.firstFile << " " << c.folderMode;
        EXPECT_EQ(options.GetOutputExtension(), c.extension) << c.formatIndex;
    }
    // The static choices outlive this test and would otherwise carry over into the next one.
    CBatchProcessOptionsDlg::folderMode = CBatchProcessOptionsDlg::formatIndex = 0;
    CSingletonRegistry::DestroyAll();
}

class BatchProcessWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { batchtest::PrepareToolWindows(); }
    // Choices and quality are put in a known state before the window is opened, so nothing from an
    // earlier test shapes its start.
    void SetUp() override {
        CSingletonRegistry::DestroyAll();
        CBatchProcessOptionsDlg::folderMode = CBatchProcessOptionsDlg::formatIndex = 0;
        CAppSettings::GetInstance(true)->BatchProcessQuality = 95;
        window = ShowBatchProcessWindow();
        ASSERT_TRUE(window && IsWindow(window));
    }
    // The window goes before the singletons, so it is no longer open when the settings are
    // dropped.
    void TearDown() override {
        DestroyBatchProcessWindow();
        CBatchProcessOptionsDlg::folderMode = CBatchProcessOptionsDlg::formatIndex = 0;
        CSingletonRegistry::DestroyAll();
    }

    // A tiny photo of one colour.
    std::string Photo(const std::string& name, int width, int height, std::uint32_t argb = 0xFF3366CC) {
        const std::string path = home.Path(name);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        CImageBuffer picture(width, height);
        picture.Fill(argb);
        // EXPECT, because ASSERT can only be used in a function returning void. After a failed
        // save the path is returned all the same.
        EXPECT_TRUE(picture.SaveToFile(path));
        return path;
    }
    // Hands the paths over through the receiver interface, so no file dialog has to be answered.
    void Add(const std::vector<std::string>& paths) {
        static_cast<IFileListReceiver*>(window)->AddFiles(nullptr, paths);
    }
    // Types into a pair's edit as a person does: the edit focused, its text replaced.
    void Type(CEdit& edit, const std::string& text) {
        // The focus matters: the window takes a text into its settings only while the edit has it.
        // Selecting from 0 to -1 marks the whole text, so typing replaces it.
        edit.SetFocus();
        edit.SetSel(0, -1);
        wintest::TypeText(&edit, text);
    }
    // SetCurSel does not send TCN_SELCHANGE, so the notification is sent by hand; without it the
    // page would not switch.
    void SelectTab(int index) {
        window->tab.SetCurSel(index);
        NMHDR header{window->tab.GetSafeHwnd(), CBatchProcessDlg::kTabId, TCN_SELCHANGE};
        window->SendMessage(WM_NOTIFY, CBatchProcessDlg::kTabId, reinterpret_cast<LPARAM>(&header));
    }
    // Runs Start to its end: the options dialog by `options` (OK unless it says otherwise), the overwrite
    // questions by `reply`; the closing message is collected.
    void Start(const std::function<void(CBatchProcessOptionsDlg&)>& options = {},
               const batchtest::OverwriteReply& reply = {}) {
        // Sorts the modal windows of a run into three kinds: message boxes are noted and closed
        // with OK, the options dialog is driven, overwrite questions are answered and noted.
        // Anything else runs normally. The hook has to stay in place through the wait below, as
        // questions come up during the run.
        ScopedModalHook hook([&](const ModalRequest& r) {
            if (r.kind == ModalKind::MessageBox) {
                messages.push_back(r.text);
                return ModalAnswer::Answer(IDOK);
            }
            if (auto* dialog = dynamic_cast<CBatchProcessOptionsDlg*>(r.window)) {
                // The dialog pointer is captured by copy because it is local to this if statement
                // and the steps may run after the hook has returned.
                return ModalAnswer::Driven([&, dialog] {
                    if (options)
                        options(*dialog);
                    wintest::Click(dialog->GetDlgItem(IDOK));
                });
            }
            if (auto* question = dynamic_cast<CMessageDlg*>(r.window))
                return batchtest::AnswerOverwrite(question, reply, questions);
            return ModalAnswer::Normal();
        });
        // Messages pile up over several runs of one test, so the wait needs one more than before;
        // an earlier run's closing message would otherwise end it at once.
        const std::size_t shown = messages.size();
        wintest::Click(window->GetDlgItem(CBatchProcessDlg::kStartId));
        // Waits for both the end of the run and its closing message, for at most 20 seconds. A
        // timeout leaves only this helper; the calling test goes on with its own checks.
        ASSERT_TRUE(wintest::RunUntil([&] { return !window->running && messages.size() > shown; }, 20000));
    }
    // The files of a folder, sorted, each with its picture size.
    std::vector<std::string> Tiles(const std::string& folder) const {
        std::vector<std::string> names;
        // A folder that was never made counts as empty, so tests can compare lists without
        // checking for it first.
        if (!std::filesystem::exists(home.Path(folder)))
            return names;
        for (const auto& entry : std::filesystem::directory_iterator(home.Path(folder))) {
            CImageBuffer tile;
            const bool loaded = tile.LoadFromFile(entry.path().string(), nullptr, 1);
            names.push_back(entry.path().filename().string() + " " +
                            (loaded ? std::to_string(tile.GetWidth()) + "x" + std::to_string(tile.GetHeight())
                                    : std::string("unreadable")));
        }
        // The directory iterator promises no order. Sorting is by byte value, so "IMG_1" comes
        // before "beach".
        std::sort(names.begin(), names.end());
        return names;
    }
    // Returns 0 for a file that cannot be loaded. The test photos are opaque, with 0xFF on top, so
    // 0 cannot be mistaken for one of their colours.
    static std::uint32_t ColourOf(const std::string& path) {
        CImageBuffer picture;
        return picture.LoadFromFile(path, nullptr, 1) ? picture.GetPixel(0, 0) : 0;
    }

    // Declared first, so the temporary home is there before the other members and goes after them.
    TempHome home;
    // Not owned here: ShowBatchProcessWindow hands it out and DestroyBatchProcessWindow in
    // TearDown ends it.
    CBatchProcessDlg* window = nullptr;
    std::vector<std::string> messages;
    // One entry per overwrite question, naming the file asked about. Tests with several runs clear
    // it between them.
    std::vector<std::string> questions;
};

TEST_F(BatchProcessWindowTest, TilesByCountAndBySizeGoToTheChosenFolder) {
    Add({Photo("a/IMG_1.png", 10, 7), Photo("b/beach.png", 8, 6)});
    CAppSettings::GetInstance(true)->BatchProcessOutputFolder = home.Path("out");
    CBatchProcessOptionsDlg::formatIndex = 2;  // PNG
    auto chooseFolder = [](CBatchProcessOptionsDlg& options) {
        wintest::Click(options.GetDlgItem(CBatchProcessOptionsDlg::kChosenFolderRadioId));
    };

    // By count: 3 columns, 2 rows.
    Type(window->columnsEdit, "3");
    Type(window->rowsEdit, "2");
    Start(chooseFolder);
    // The 10 x 7 photo splits into widths 3, 3, 4 and heights 3, 4. The 8 x 6 one is cut at 0, 2,
    // 5 and 8, hence widths 2, 3, 3, with two rows of 3.
    EXPECT_EQ(Tiles("out"), (std::vector<std::string>{
                                "IMG_1_tile_r1_c1.png 3x3",
                                "IMG_1_tile_r1_c2.png 3x3",
                                "IMG_1_tile_r1_c3.png 4x3",
                                "IMG_1_tile_r2_c1.png 3x4",
                                "IMG_1_tile_r2_c2.png 3x4",
                                "IMG_1_tile_r2_c3.png 4x4",
                                "beach_tile_r1_c1.png 2x3",
                                "beach_tile_r1_c2.png 3x3",
                                "beach_tile_r1_c3.png 3x3",
                                "beach_tile_r2_c1.png 2x3",
                                "beach_tile_r2_c2.png 3x3",
                                "beach_tile_r2_c3.png 3x3",
                            }));
    EXPECT_EQ(messages.back(), "The batch processing has finished.");
    EXPECT_TRUE(questions.empty());
    EXPECT_EQ(window->outputFolder, home.Path("out"));

    // By size: tiles of 6 x 4, into the sub-folder beside the first photo.
    std::filesystem::remove_all(home.Path("out"));
    // Here the remainder sits in the last column and row: 10 x 7 in tiles of 6 x 4 leaves 4 and 3,
    // and 8 x 6 leaves 2 and 2.
    SelectTab(1);
    Type(window->tileWidthEdit, "6");
    Type(window->tileHeightEdit, "4");
    CBatchProcessOptionsDlg::formatIndex = 0;  // the photos' own format
    // Picks the folder in the dialog itself, so the result does not depend on the mode it opens
    // with.
    Start([](CBatchProcessOptionsDlg& options) {
        wintest::Click(options.GetDlgItem(CBatchProcessOptionsDlg::kSubfolderRadioId));
    });
    const std::string sub = "a/" + GetBatchOutputSubfolderName();
    EXPECT_EQ(Tiles(sub), (std::vector<std::string>{
                              "IMG_1_tile_r1_c1.png 6x4",
                              "IMG_1_tile_r1_c2.png 4x4",
                              "IMG_1_tile_r2_c1.png 6x3",
                              "IMG_1_tile_r2_c2.png 4x3",
                              "beach_tile_r1_c1.png 6x4",
                              "beach_tile_r1_c2.png 2x4",
                              "beach_tile_r2_c1.png 6x2",
                              "beach_tile_r2_c2.png 2x2",
                          }));
    // The folder was removed before this run; had any tile still gone to the old choice, it would
    // be back.
    EXPECT_FALSE(std::filesystem::exists(home.Path("out")));
}

TEST_F(BatchProcessWindowTest, SameNamedPhotosAskBeforeReplacingTiles) {
    // With the sub-folder beside the first photo, both photos' tiles get the same names.
    const std::string red = Photo("a/IMG_1.png", 4, 4, 0xFFFF0000);
    const std::string blue = Photo("b/IMG_1.png", 4, 4, 0xFF0000FF);
    // The order counts: the first photo decides where the sub-folder goes and writes its tiles
    // before the second one can collide with them.
    Add({red, blue});
    Type(window->columnsEdit, "2");
    Type(window->rowsEdit, "1");
    const std::string tile = home.Path("a/" + GetBatchOutputSubfolderName() + "/IMG_1_tile_r1_c1.png");

    // The red photo finds an empty place and is cut without a question. The blue one then
    // collides, and although it has two tiles there is a single question, naming the first. No
    // keeps the red tiles.
    Start({}, {.button = IDNO});
    EXPECT_EQ(questions, (std::vector<std::string>{"IMG_1_tile_r1_c1.png"}));
    EXPECT_EQ(ColourOf(tile), 0xFFFF0000u) << "the first photo's tiles stay";

    // A second run asks at the first photo already; Yes for all replaces through to the last photo.
    questions.clear();
    // Red now collides with its own earlier tiles and brings the only question; the answer covers
    // blue as well, which is written last and so gives the final colour.
    Start({}, {.button = IDYES, .applyToAll = true});
    EXPECT_EQ(questions.size(), 1u);
    EXPECT_EQ(ColourOf(tile), 0xFF0000FFu);

    // Cancel stops the run and says so.
    questions.clear();
    // All tiles exist from the runs before, so the question comes at the first photo and Cancel
    // ends the run there.
    Start({}, {.button = IDCANCEL});
    EXPECT_EQ(questions.size(), 1u);
    EXPECT_EQ(messages.back(), "The batch processing was interrupted.");
}

TEST_F(BatchProcessWindowTest, CancelInTheProgressWindowStopsBeforeTheNextPhoto) {
    // The first two photos share a name, so the second brings up a question, the moment at which
    // the test cancels. The third has its own name, which shows whether the run went on.
    Add({Photo("a/IMG_1.png", 4, 4), Photo("b/IMG_1.png", 4, 4), Photo("c/other.png", 4, 4)});
    const std::string sub = "a/" + GetBatchOutputSubfolderName();
    // Cancel reaches the progress window before the question is answered with Yes. The second
    // photo is therefore finished, replacing the first one's 9 tiles under the same names, and the
    // third is never begun.
    Start({}, {.button = IDYES, .before = [&] { window->progress.SendMessage(WM_COMMAND, IDCANCEL); }});
    EXPECT_EQ(questions.size(), 1u);
    EXPECT_EQ(Tiles(sub).size(), 9u) << "the photo being asked about is still cut";
    // rfind with position 0 matches only at the start, so npos means the name does not begin with
    // "other".
    for (const std::string& name : Tiles(sub))
        EXPECT_EQ(name.rfind("other", 0), std::string::npos) << name;
    EXPECT_EQ(messages.back(), "The batch processing was interrupted.");

    // The next run starts with a fresh cancel flag and goes through to the last photo.
    std::filesystem::remove_all(home.Path(sub));
    questions.clear();
    Start({}, {.button = IDNO});
    EXPECT_EQ(questions.size(), 1u);
    // With the folder removed, the first photo writes 9 tiles, No skips the second, and the third
    // adds 9 more.
    EXPECT_EQ(Tiles(sub).size(), 18u);
    EXPECT_EQ(messages.back(), "The batch processing has finished.");
}

TEST_F(BatchProcessWindowTest, TypedValuesAreClampedToTheSpinRanges) {
    Add({Photo("a/IMG_1.png", 10, 7)});
    int a = 0, b = 0;
    Type(window->columnsEdit, "0");
    window->settingsControl.GetCountPair(a, b);
    EXPECT_EQ(a, 1);
    // One column leaves the full width of 10. The untouched 3 rows divide 7 pixels into 2, 2 and
    // 3, and the largest is shown.
    EXPECT_EQ(window->GetDlgItem(CBatchProcessDlg::kCountDerivedId)->GetWindowText(), "10 x 3");
    Type(window->rowsEdit, "250");
    window->settingsControl.GetCountPair(a, b);
    EXPECT_EQ(b, 100);
    // Leaving the edit shows what the control took.
    window->columnsEdit.SetFocus();
    // While the edit has the focus, the typed 250 is left alone; the corrected value appears once
    // the focus moves on.
    EXPECT_EQ(window->rowsEdit.GetWindowText(), "100");

    SelectTab(1);
    Type(window->tileWidthEdit, "99999");
    Type(window->tileHeightEdit, "0");
    window->settingsControl.GetSizePair(a, b);
    EXPECT_EQ(a, 10000);
    EXPECT_EQ(b, 1);
    // On this tab the derived pair is the grid: a tile wider than the photo gives 1 column, and
    // tiles 1 pixel high give 7 rows.
    EXPECT_EQ(window->GetDlgItem(CBatchProcessDlg::kSizeDerivedId)->GetWindowText(), "1 x 7");

    // A text the program sets, with the edit not focused, does not reach the control.
    window->fileList.SetFocus();
    // Setting a text also raises the edit's change notification. Taking it only from a focused
    // edit keeps texts written by the program from coming back as if typed.
    window->tileWidthEdit.SetWindowText("5");
    window->settingsControl.GetSizePair(a, b);
    EXPECT_EQ(a, 10000);
}

TEST_F(BatchProcessWindowTest, EachTabShowsItsOwnPairAndKeepsTheOther) {
    Add({Photo("a/IMG_1.png", 10, 7)});
    Type(window->columnsEdit, "5");
    SelectTab(1);
    EXPECT_EQ(window->settingsControl.GetMode(), 1);
    EXPECT_FALSE(window->columnsEdit.IsWindowVisible());
    EXPECT_TRUE(window->tileWidthEdit.IsWindowVisible());
    SelectTab(0);
    EXPECT_EQ(window->columnsEdit.GetWindowText(), "5");
    // The tile size was never typed, so it still shows its default after both switches.
    EXPECT_EQ(window->tileWidthEdit.GetWindowText(), "300");
    EXPECT_EQ(window->GetDlgItem(CBatchProcessDlg::kPictureSizeId)->GetWindowText(), "Photo: 10 x 7 pixels");
    // Without photos the mode controls and the run are off.
    wintest::Click(window->GetDlgItem(CBatchProcessDlg::kRemoveAllId));
    EXPECT_FALSE(window->columnsEdit.IsWindowEnabled());
    EXPECT_FALSE(window->GetDlgItem(CBatchProcessDlg::kStartId)->IsWindowEnabled());
    EXPECT_FALSE(window->settingsControl.HasPicture());
}

TEST_F(BatchProcessWindowTest, Screenshot) {
    // A gradient that fits its bytes: red runs from 80 to 207 and green from 120 to 224 over 640 x
    // 420 pixels.
    CImageBuffer scene(640, 420);
    for (int y = 0; y < scene.GetHeight(); ++y) {
        for (int x = 0; x < scene.GetWidth(); ++x)
            scene.SetPixel(
                x, y, 0xFF000000u | std::uint32_t(80 + x / 5) << 16 | std::uint32_t(120 + y / 4) << 8 | 200);
    }
    ASSERT_TRUE(scene.SaveToFile(home.Path("scene.jpg"), 0, 90));
    Add({home.Path("scene.jpg"), Photo("b/beach.png", 30, 20)});
    // Leaves exactly the first photo selected, whatever adding the files had selected.
    ListClearSelection(&window->fileList);
    ListSelectItem(&window->fileList, 0);
    window->SetWindowPos(nullptr, 0, 0, 900, 560, SWP_NOMOVE | SWP_NOZORDER);
    // Lets pending layout and painting finish; otherwise the grab could show the window at its old
    // size.
    wintest::RunUntilIdle();
    // Outside the temporary home on purpose, so the pictures are still there after the test.
    const std::string folder = std::string(ORVENLY_BIN_DIR) + "/../screenshots";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(wintest::GrabToPng(window, folder + "/batch-process.png"));
    SelectTab(1);
    wintest::RunUntilIdle();
    EXPECT_TRUE(wintest::GrabToPng(window, folder + "/batch-process-size.png"));

    CBatchProcessOptionsDlg options(home.Path("scene.jpg"), window);
    ScopedModalHook hook([&](const ModalRequest& r) {
        // Only this dialog is driven; any other modal window runs as usual.
        if (r.window != &options)
            return ModalAnswer::Normal();
        return ModalAnswer::Driven([&] {
            EXPECT_TRUE(wintest::GrabToPng(&options, folder + "/batch-process-options.png"));
            // Closes the dialog once its picture is taken; without this DoModal below would not
            // return.
            wintest::Click(options.GetDlgItem(IDCANCEL));
        });
    });
    EXPECT_EQ(options.DoModal(), IDCANCEL);
}

}  // namespace
