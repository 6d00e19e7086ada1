// The thumbnail model: listing, the worker's batches and cancel, the hand-over under nested waits, bad
// files, the memory bound and the list operations.
#include "controls/ThumbnailModel.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <new>

#include "ControlsTestSupport.h"
#include "common/Text.h"
#include "common/TranslationTable.h"
#include "platform/window/MessageMap.h"
#include "ThumbnailModelTestSupport.h"
#include "controls/ThumbnailWorker.h"
#include "tests/support/TempHome.h"

using thumbtest::FakeLoader;
using thumbtest::RecordingView;
using thumbtest::WriteFakePicture;

namespace {

// The picture-size part of a tip text, in the language in effect.
std::string SizeText(int width, int height) {
    // The expected text is built from the same table entry the test fixes in SetUp, so the
    // comparisons with GetInfo don't depend on a wording spelled out in each test.
    return FormatString(CTranslationTable::GetInstance(true)->GetText("Control.Thumbnails.SizeFormat"), width,
                        height);
}

// Each test gets its own temporary home with an empty photos folder. The helpers below create
// pictures in it, read the list back as captions and wait for the loading pass to finish.
class ThumbnailModelTest : public ControlTest {
protected:
    TempHome home;
    // Must stay below home: members are initialised in declaration order and this initialiser
    // reads home.root.
    std::string root = home.root + "/photos";

    void SetUp() override {
        std::filesystem::create_directories(root);
        // The test program has no language folder beside it: give the size format its English text.
        CTranslationTable::GetInstance(true)->texts.emplace("Control.Thumbnails.SizeFormat",
                                                            "%d x %d pixels");
        // If another text for the key were in effect, the info-text comparisons would mean
        // something else. A failed ASSERT in SetUp keeps the test body from running.
        ASSERT_EQ(SizeText(40, 30), "40 x 30 pixels");
    }

    // The picture size is a parameter so that tests with two folders can tell by a thumbnail's
    // width (40 or 12, say) which folder it was made from.
    std::string MakeFolder(const std::string& name, const std::vector<std::string>& files, int w = 40,
                           int h = 30) {
        const std::string folder = root + "/" + name;
        std::filesystem::create_directories(folder);
        for (const std::string& file : files)
            WriteFakePicture(folder + "/" + file, w, h);
        return folder;
    }
    static std::vector<std::string> Names(const CThumbnailModel& model) {
        std::vector<std::string> names;
        for (int i = 0; i < model.GetCount(); ++i)
            names.push_back(model.GetCaption(i));
        return names;
    }
    // Callers assert on the result, because reading thumbnails from an unfinished pass would
    // report misleading failures. The limit of 5000 keeps a stuck worker from hanging the test.
    static bool WaitLoaded(CThumbnailModel& model) {
        return wintest::RunUntil([&] { return !model.IsLoading(); }, 5000);
    }
};

TEST(ThumbnailNames, SupportedExtensions) {
    // Only the last extension of the file name counts, in any letter case. So "a.jpg.txt" is
    // refused for its final part, "/p.jpg/raw" because the dot belongs to a folder, and "a."
    // because nothing follows the dot.
    struct Case {
        const char* path;
        bool supported;
    } cases[] = {
        {"/p/a.jpg", true},  {"/p/A.JPG", true},  {"/p/b.Jpeg", true},     {"/p/c.png", true},
        {"/p/d.gif", true},  {"/p/e.bmp", true},  {"/p/f.TIFF", true},     {"/p/g.tif", true},
        {"/p/noext", false}, {"/p/a.txt", false}, {"/p/a.jpg.txt", false}, {"/p.jpg/raw", false},
        {"/p/a.", false},    {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsSupportedImageFile(c.path), c.supported) << c.path;
}

TEST(ThumbnailNames, ThumbnailSizeRules) {
    // A height of -1 means "same as the width", so 120,-1 gives 120 x 120. Other values below 1
    // are raised to 1: 70,-3 gives 70 x 1, and -4,-1 ends as 1 x 1.
    struct Case {
        int width, height, wantWidth, wantHeight;
    } cases[] = {{120, -1, 120, 120}, {0, 0, 1, 1}, {50, 30, 50, 30}, {-4, -1, 1, 1}, {70, -3, 70, 1}};
    for (const Case& c : cases) {
        CThumbnailModel model;
        model.SetThumbnailSize(c.width, c.height);
        EXPECT_EQ(model.GetThumbnailWidth(), c.wantWidth) << c.width << "," << c.height;
        EXPECT_EQ(model.GetThumbnailHeight(), c.wantHeight) << c.width << "," << c.height;
    }
}

TEST(ThumbnailNames, FittedSizeNeverEnlargesAndStaysUnderTheByteLimit) {
    // The larger side decides the scale and the other is rounded: 3000 * 90 / 4000 = 67.5 becomes
    // 68. A side never falls below 1, so 1 x 10000 in 90 keeps a width of 1, and 50 x 40 stays as
    // it is because it already fits.
    struct Case {
        int width, height, box, wantWidth, wantHeight;
    } cases[] = {
        {4000, 3000, 90, 90, 68},    {3000, 4000, 90, 68, 90}, {50, 40, 90, 50, 40}, {1, 10000, 90, 1, 90},
        {1000, 1000, 300, 128, 128},  // 128 x 128 x 4 is the 64 KB limit
        {3000, 1000, 200, 200, 67},  {0, 0, 90, 1, 1},
    };
    for (const Case& c : cases) {
        int w = 0, h = 0;
        FitThumbnailSize(c.width, c.height, c.box, c.box, CThumbnailModel::kMaxThumbnailBytes, &w, &h);
        EXPECT_EQ(w, c.wantWidth) << c.width << "x" << c.height << " in " << c.box;
        EXPECT_EQ(h, c.wantHeight) << c.width << "x" << c.height << " in " << c.box;
        // Four bytes per pixel. This holds for every row, including those where the box and not
        // the byte limit decides the size.
        EXPECT_LE(w * h * 4, CThumbnailModel::kMaxThumbnailBytes);
    }
}

// The worker on its own: a clock that each file moves on by a fixed cost; the notices must gather every file
// finished since the last one and come only once more than the batch interval has passed. One thread, so
// that the clock moves file by file.
TEST(ThumbnailWorker, BatchesFollowTheClock) {
    // A notice needs more than 250 ms since the last one. At 100 ms a file that is first true
    // after three files (300), so ten files give 3, 3, 3 and a final 1. At 125 ms two files make
    // exactly 250, which is not enough, and the third makes 375. At 300 ms each file gets its own
    // notice, and the closing one finds nothing left to take.
    struct Case {
        const char* name;
        // The wrapping case starts 100 below the 32-bit limit, so the clock reads 0 after the
        // first file. Unsigned subtraction still yields 300 after the third, which is why its
        // batches equal those of the plain 100 ms case.
        std::uint32_t start;
        std::uint32_t cost;
        std::vector<int> batches;  // results taken at each notice; the last notice is the end
    } cases[] = {
        {"quick files", 0, 0, {10}},
        {"100 ms each", 0, 100, {3, 3, 3, 1}},
        {"clock wraps", 0xFFFFFF9Cu, 100, {3, 3, 3, 1}},
        {"250 ms is not yet more than the interval", 0, 125, {3, 3, 3, 1}},
        {"slow files", 5, 300, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0}},
    };
    TempHome home;
    const std::string folder = home.root + "/w";
    std::filesystem::create_directories(folder);
    std::vector<std::string> paths;
    for (int i = 0; i < 10; ++i) {
        paths.push_back(folder + "/p" + std::to_string(i) + ".jpg");
        WriteFakePicture(paths.back(), 20, 10);
    }
    for (const Case& c : cases) {
        // Atomic because the loader moves the clock on while the job's clock function reads it,
        // and loading takes place on a worker thread.
        std::atomic<std::uint32_t> now{c.start};
        FakeLoader loader;
        loader.clock = &now;
        loader.costMs = c.cost;
        ThumbnailJob job;
        job.paths = paths;
        job.loader = loader.Function();
        job.clock = [&] { return now.load(); };
        job.threads = 1;
        std::vector<int> batches;
        std::vector<int> order;
        // The notice has to call back into the worker, whose address is not known while its
        // constructor arguments are being built. The pointer is filled in before Start, so no
        // notice can find it null.
        CThumbnailWorker* self = nullptr;
        CThumbnailWorker worker(job, [&] {
            // Each notice takes whatever has gathered since the previous one, so the size of this
            // vector is the batch size. The outer vectors have no lock and are compared only after
            // Join.
            std::vector<ThumbnailResult> results;
            self->TakeResults(results);
            batches.push_back(static_cast<int>(results.size()));
            for (const ThumbnailResult& r : results) {
                order.push_back(r.index);
                EXPECT_TRUE(r.loaded && r.thumbnail && r.thumbnail->GetWidth() == 20) << c.name;
            }
        });
        self = &worker;
        worker.Start();
        // Join comes before the checks so that the last notice has already been recorded in
        // batches and order.
        worker.Join();
        EXPECT_TRUE(worker.HasEnded()) << c.name;
        EXPECT_EQ(batches, c.batches) << c.name;
        // With a single thread the files finish in list order, so the order across all batches can
        // be compared exactly, which the pool test below cannot do.
        EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9})) << c.name;
    }
}

// The pool's hand-over: every result comes once, each batch in index order, and the last notice follows
// the end of the whole pass.
TEST(ThumbnailWorker, PoolHandsEveryResultOverOnceByIndex) {
    TempHome home;
    const std::string folder = home.root + "/w";
    std::filesystem::create_directories(folder);
    ThumbnailJob job;
    // Forty files at 100 ms each move the shared clock on by 4000 ms in all, enough for several
    // batches at an interval of 250 ms.
    for (int i = 0; i < 40; ++i) {
        job.paths.push_back(folder + "/p" + std::to_string(i) + ".jpg");
        WriteFakePicture(job.paths.back(), 20, 10);
    }
    std::atomic<std::uint32_t> now{0};
    FakeLoader loader;
    loader.clock = &now;
    loader.costMs = 100;
    job.loader = loader.Function();
    job.clock = [&] { return now.load(); };
    job.threads = 4;
    std::vector<std::vector<int>> batches;
    std::vector<bool> endedAtNotice;
    CThumbnailWorker* self = nullptr;
    CThumbnailWorker worker(job, [&] {
        // Read before the results are taken, so that it shows the worker's state at the moment the
        // notice arrived.
        endedAtNotice.push_back(self->HasEnded());
        std::vector<ThumbnailResult> results;
        self->TakeResults(results);
        batches.emplace_back();
        for (const ThumbnailResult& r : results)
            batches.back().push_back(r.index);
    });
    self = &worker;
    worker.Start();
    worker.Join();
    // More than two notices are required, since a single batch holding everything would also pass
    // the sorting checks below without showing any hand-over during the pass.
    ASSERT_GT(batches.size(), 2u);
    EXPECT_TRUE(endedAtNotice.back());
    std::vector<int> all;
    for (const std::vector<int>& batch : batches) {
        // The order is promised within a batch only: with four threads a slow file may arrive in a
        // later batch than a file with a higher index.
        EXPECT_TRUE(std::is_sorted(batch.begin(), batch.end()));
        all.insert(all.end(), batch.begin(), batch.end());
    }
    // Sorted across batches, the indices must read 0 to 39. A lost result fails the size check,
    // and one delivered twice in place of another shows up as a wrong value.
    std::sort(all.begin(), all.end());
    ASSERT_EQ(all.size(), 40u);
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(all[i], i);
}

TEST_F(ThumbnailModelTest, FolderListsImagesInNaturalOrderAndFillsOnTheWorker) {
    // Numbers in names compare by value, so a2 comes before a10, although plain text order would
    // put a10 first. The upper-case extension of a1.JPG must not affect its place.
    const std::string folder = MakeFolder("a", {"a10.jpg", "a2.jpg", "a1.JPG", "b.png"});
    thumbtest::WriteFile(folder + "/notes.txt", "40x30");
    thumbtest::WriteFile(folder + "/noext", "40x30");
    WriteFakePicture(folder + "/.hidden.jpg", 40, 30);
    // A folder whose name ends like a picture must not be listed. The text file, the file without
    // an extension and the hidden picture above are the other entries the listing has to skip.
    std::filesystem::create_directories(folder + "/album.jpg");

    FakeLoader loader;
    CThumbnailModel model;
    model.SetLoader(loader.Function());
    RecordingView view;
    // Attached before OpenFolder so that the view sees the reset and every later announcement of
    // the pass.
    model.AttachView(&view);
    EXPECT_EQ(view.model, &model);

    model.OpenFolder(folder, false);
    // Checked before waiting: OpenFolder fills the list before it returns, and only the thumbnails
    // come later.
    EXPECT_EQ(Names(model), (std::vector<std::string>{"a1.JPG", "a2.jpg", "a10.jpg", "b.png"}));
    EXPECT_EQ(model.GetFolderPath(), folder);
    EXPECT_EQ(view.resets, 1);
    ASSERT_TRUE(WaitLoaded(model));

    for (int i = 0; i < model.GetCount(); ++i) {
        EXPECT_EQ(model.GetThumbnailState(i), ThumbnailState::Ready) << i;
        ASSERT_NE(model.GetThumbnail(i), nullptr) << i;
        EXPECT_EQ(model.GetThumbnail(i)->GetWidth(), 40);
        EXPECT_NE(model.GetInfo(i).find(model.GetCaption(i)), std::string::npos) << model.GetInfo(i);
        // The line breaks on both sides make sure that the picture size stands on a line of its
        // own, with the name before it and more text after it.
        EXPECT_NE(model.GetInfo(i).find("\n" + SizeText(40, 30) + "\n"), std::string::npos)
            << model.GetInfo(i);
    }
    // Threads may finish in any order, so the announced indices are sorted first. A repeated
    // announcement would still show as an extra entry.
    std::vector<int> drawn = view.DrawnIndices();
    std::sort(drawn.begin(), drawn.end());
    EXPECT_EQ(drawn, (std::vector<int>{0, 1, 2, 3})) << "each thumbnail is announced once";
    EXPECT_EQ(view.calls.back(), "Redraw") << "the pass ends with a full repaint";
}

TEST_F(ThumbnailModelTest, DesktopRootAndListModeHaveNoFolderPath) {
    CThumbnailModel listModel;
    listModel.mode = 1;
    CImageBuffer picture(4, 4);
    // The file does not exist on disk. The picture handed in serves as its thumbnail source, which
    // is enough to have an item in the list.
    listModel.AppendFile(root + "/x.jpg", &picture, false);
    EXPECT_EQ(listModel.GetFolderPath(), "");

    FakeLoader loader;
    CThumbnailModel desktop;
    desktop.SetLoader(loader.Function());
    desktop.OpenFolder("", false);
    EXPECT_EQ(desktop.GetFolderPath(), "");
    // What the desktop holds depends on the machine, so the test checks no names, only that the
    // pass comes to an end.
    EXPECT_TRUE(WaitLoaded(desktop));
}

// Cancel on one thread: the worker is held inside the fourth file; the stop request takes effect once that
// file is done.
TEST_F(ThumbnailModelTest, CancelStopsAfterTheCurrentFile) {
    std::vector<std::string> files;
    for (int i = 0; i < 10; ++i)
        files.push_back("p" + std::to_string(i) + ".jpg");
    const std::string folder = MakeFolder("c", files);
    FakeLoader loader;
    // The hold is set before the folder is opened. Set later, the worker might already have gone
    // past this file.
    loader.HoldAt("p3.jpg");
    CThumbnailModel model;
    // With one thread, p0 to p2 are finished by the time p3 is held, which makes the exact list of
    // loaded files predictable.
    model.SetThreadCount(1);
    model.SetLoader(loader.Function());
    RecordingView view;
    model.AttachView(&view);
    model.OpenFolder(folder, false);
    ASSERT_TRUE(loader.WaitUntilHeld());
    // The release has to be arranged beforehand: StopLoading(true) waits for the held file, and
    // this thread could not release it while waiting.
    loader.ReleaseLater(30);

    EXPECT_TRUE(model.StopLoading(true));
    EXPECT_FALSE(model.IsLoading());
    EXPECT_EQ(loader.Loaded(), (std::vector<std::string>{"p0.jpg", "p1.jpg", "p2.jpg", "p3.jpg"}));
    // The file that was in progress when the stop came still gets its thumbnail, so 0 to 3 are
    // Ready. The files that were never started stay Pending and do not count as Failed.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(model.GetThumbnailState(i), i <= 3 ? ThumbnailState::Ready : ThumbnailState::Pending) << i;
    EXPECT_EQ(view.calls.back(), "Redraw");
    // Any message still queued is handled here, so that a worker going on after the stop would
    // show in the call count.
    wintest::RunUntilIdle();
    EXPECT_EQ(loader.calls.load(), 4) << "nothing runs on after the stop";
}

// A window whose posted message runs a piece of test code inside the model's wait.
class Poster : public CWnd {
public:
    // May be empty, in which case the message does nothing. Tests set it after the window is open
    // and before they post.
    std::function<void()> action;
    LRESULT OnAction(WPARAM, LPARAM) {
        if (action)
            action();
        return 0;
    }
    const MessageMap* GetMessageMap() const override {
        // Chained to the base class map so that other messages keep their normal handling. The
        // number must match the one the tests post.
        static const MessageMap map(CWnd::GetMessageMap(), {on::Message(WM_APP + 7, &Poster::OnAction)});
        return &map;
    }
    // Never made visible: the window exists only to receive the posted message.
    bool Open() { return CreateEx(0, nullptr, "", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0); }
};

// While MoveItemsUp awaits the worker, a handled message opens another folder (which cancels the same
// worker from inside the wait). Nothing may be freed under the outer wait, the old pass's thumbnails must
// not land in the new list, and the outer operation sees the new list.
TEST_F(ThumbnailModelTest, FolderChangeInsideAWaitIsSafe) {
    const std::string first = MakeFolder("first", {"f0.jpg", "f1.jpg", "f2.jpg", "f3.jpg", "f4.jpg"});
    const std::string second = MakeFolder("second", {"s0.jpg", "s1.jpg"}, 12, 8);
    FakeLoader loader;
    // The pass must still be running when MoveItemsUp is called, otherwise it would have nothing
    // to wait for and the message would not be handled inside it.
    loader.HoldAt("f1.jpg");
    CThumbnailModel model;
    model.SetLoader(loader.Function());
    RecordingView view;
    model.AttachView(&view);
    model.OpenFolder(first, false);
    ASSERT_TRUE(loader.WaitUntilHeld());

    Poster poster;
    ASSERT_TRUE(poster.Open());
    poster.action = [&] {
        // Arranged before OpenFolder, because opening another folder first has to end the old
        // pass, and that waits for the held file.
        loader.ReleaseLater(20);
        model.OpenFolder(second, false);
    };
    // Posted and not sent, so the action stays in the queue until MoveItemsUp handles messages
    // during its wait.
    poster.PostMessage(WM_APP + 7);
    // Valid for the five items of the first folder but not for the two of the second. This shows
    // that the indices are checked against the list as it stands after the wait.
    std::vector<int> selection{3, 4};
    EXPECT_FALSE(model.MoveItemsUp(selection)) << "the indices no longer name items of the new list";
    // A refused move leaves the caller's indices as they were.
    EXPECT_EQ(selection, (std::vector<int>{3, 4}));
    EXPECT_EQ(Names(model), (std::vector<std::string>{"s0.jpg", "s1.jpg"}));
    ASSERT_TRUE(WaitLoaded(model));
    for (int i = 0; i < 2; ++i) {
        ASSERT_NE(model.GetThumbnail(i), nullptr);
        // The pictures of the first folder are 40 wide and those of the second 12, so the width
        // tells which pass a thumbnail came from.
        EXPECT_EQ(model.GetThumbnail(i)->GetWidth(), 12) << "a thumbnail of the old folder was installed";
    }
    poster.DestroyWindow();
}

// The owner is closed (the model destroyed) by a message handled while the model waits: the waiting
// operation must return without touching the dead model.
TEST_F(ThumbnailModelTest, CloseInsideAWaitIsSafe) {
    const std::string folder = MakeFolder("close", {"a.jpg", "b.jpg", "c.jpg"});
    FakeLoader loader;
    loader.HoldAt("b.jpg");
    // Held by pointer so that the message action can destroy the model in the middle of a call on
    // it.
    auto model = std::make_unique<CThumbnailModel>();
    model->SetLoader(loader.Function());
    RecordingView view;
    model->AttachView(&view);
    model->OpenFolder(folder, false);
    ASSERT_TRUE(loader.WaitUntilHeld());

    Poster poster;
    ASSERT_TRUE(poster.Open());
    poster.action = [&] {
        loader.ReleaseLater(20);
        model.reset();
    };
    poster.PostMessage(WM_APP + 7);
    // Taken before the call because the action empties the unique_ptr. The call itself goes on
    // through the plain pointer after the object is gone.
    CThumbnailModel* raw = model.get();
    std::vector<int> selection{1};
    EXPECT_FALSE(raw->MoveItemsUp(selection));
    // Proves that the action ran during MoveItemsUp, so the false result really comes from a
    // closed model.
    EXPECT_EQ(model, nullptr);
    // The view outlives the model, so a notice that arrives late would raise this count while
    // messages run.
    const int callsAfterClose = static_cast<int>(view.calls.size());
    wintest::RunFor(50);
    EXPECT_EQ(static_cast<int>(view.calls.size()), callsAfterClose) << "a view heard from a dead model";
    poster.DestroyWindow();
}

// Destroying a model whose worker (one thread) is still busy waits for the current file only and leaves no
// notice to arrive later.
TEST_F(ThumbnailModelTest, DestroyWhileLoading) {
    std::vector<std::string> files;
    for (int i = 0; i < 20; ++i)
        files.push_back("p" + std::to_string(i) + ".jpg");
    const std::string folder = MakeFolder("destroy", files);
    FakeLoader loader;
    loader.HoldAt("p2.jpg");
    // Declared outside the block so that it is still there to record calls after the model has
    // been destroyed.
    RecordingView view;
    {
        CThumbnailModel model;
        model.SetThreadCount(1);
        model.SetLoader(loader.Function());
        model.AttachView(&view);
        model.OpenFolder(folder, false);
        ASSERT_TRUE(loader.WaitUntilHeld());
        // Must come before the end of the block: the destructor waits for the held file and
        // nothing else would release it.
        loader.ReleaseLater(20);
    }
    const int calls = static_cast<int>(view.calls.size());
    wintest::RunFor(50);
    EXPECT_EQ(static_cast<int>(view.calls.size()), calls);
    // p0 and p1 were finished and p2 was held when destruction began, so a fourth call would mean
    // that the worker had started another file.
    EXPECT_LE(loader.calls.load(), 3);
}

// The pool: with every file held, four decodes are in flight at once, with and without the cache (which
// must not decode under its lock); once released, every thumbnail is installed and announced once.
TEST_F(ThumbnailModelTest, SeveralFilesDecodeAtOnce) {
    std::vector<std::string> files;
    for (int i = 0; i < 12; ++i)
        files.push_back("p" + std::to_string(i) + ".jpg");
    for (const bool useCache : {false, true}) {
        // Each round uses its own folder, so the cached round meets files that have not been
        // loaded before and has to decode them all.
        const std::string folder = MakeFolder(useCache ? "pool-cached" : "pool", files);
        FakeLoader loader;
        loader.HoldAll();
        CThumbnailModel model;
        model.SetThreadCount(4);
        model.SetLoader(loader.Function());
        RecordingView view;
        model.AttachView(&view);
        model.OpenFolder(folder, useCache);
        // Deliberately not an ASSERT: returning here would skip the release below, and the model's
        // destructor would wait for files that stay held.
        EXPECT_TRUE(loader.WaitUntilInFlight(4)) << "cache " << useCache;
        loader.Release();
        ASSERT_TRUE(WaitLoaded(model));
        for (int i = 0; i < model.GetCount(); ++i) {
            ASSERT_NE(model.GetThumbnail(i), nullptr) << i;
            EXPECT_EQ(model.GetThumbnail(i)->GetWidth(), 40) << i;
        }
        std::vector<int> drawn = view.DrawnIndices();
        std::sort(drawn.begin(), drawn.end());
        std::vector<int> all(files.size());
        for (int i = 0; i < static_cast<int>(all.size()); ++i)
            all[i] = i;
        EXPECT_EQ(drawn, all) << "cache " << useCache;
        // One call per file shows that no file is decoded twice, neither by two threads nor
        // through the cache.
        EXPECT_EQ(loader.calls.load(), 12) << "cache " << useCache;
    }
}

// A pass ended while four files are in flight waits for those four only (no further file is started), and
// nothing of it is installed or announced afterwards.
TEST_F(ThumbnailModelTest, EndingAPassWithLoadsInFlight) {
    enum class End { Stop, FolderChange, Close };
    const std::pair<End, const char*> cases[] = {
        {End::Stop, "stop"}, {End::FolderChange, "folder change"}, {End::Close, "close"}};
    std::vector<std::string> files;
    for (int i = 0; i < 40; ++i)
        files.push_back("p" + std::to_string(i) + ".jpg");
    for (const auto& [end, name] : cases) {
        const std::string folder = MakeFolder(std::string("flight-") + name, files);
        const std::string other = MakeFolder(std::string("other-") + name, {"s0.jpg", "s1.jpg"}, 12, 8);
        FakeLoader loader;
        loader.HoldAll();
        // Declared before the model so that it outlives it in the cases where the test leaves
        // early.
        RecordingView view;
        auto model = std::make_unique<CThumbnailModel>();
        model->SetThreadCount(4);
        model->SetLoader(loader.Function());
        model->AttachView(&view);
        model->OpenFolder(folder, false);
        const bool inFlight = loader.WaitUntilInFlight(4);
        loader.ReleaseLater(30);  // before any return: the model's end waits for the held files
        ASSERT_TRUE(inFlight) << name;

        // The states as they stood right after the end, for comparison once more messages have
        // run. The vector stays empty after Close, which keeps the last loop from using the
        // destroyed model.
        std::vector<ThumbnailState> states;
        switch (end) {
            case End::Stop:
                EXPECT_TRUE(model->StopLoading(true)) << name;
                EXPECT_FALSE(model->IsLoading()) << name;
                // All files are held, so none can finish before the end is asked for. The four in
                // flight are the first four of the list, and the stop lets them finish and
                // installs them.
                for (int i = 0; i < model->GetCount(); ++i) {
                    EXPECT_EQ(model->GetThumbnailState(i),
                              i < 4 ? ThumbnailState::Ready : ThumbnailState::Pending)
                        << name << " " << i;
                    states.push_back(model->GetThumbnailState(i));
                }
                break;
            case End::FolderChange:
                model->OpenFolder(other, false);
                ASSERT_TRUE(WaitLoaded(*model)) << name;
                EXPECT_EQ(Names(*model), (std::vector<std::string>{"s0.jpg", "s1.jpg"}));
                for (int i = 0; i < 2; ++i) {
                    ASSERT_NE(model->GetThumbnail(i), nullptr) << name;
                    EXPECT_EQ(model->GetThumbnail(i)->GetWidth(), 12) << "a thumbnail of the old folder";
                    states.push_back(model->GetThumbnailState(i));
                }
                break;
            case End::Close:
                model.reset();
                break;
        }
        const std::vector<std::string> loaded = loader.Loaded();
        // Only names beginning with p belong to the old folder. After a folder change the list of
        // loads also contains s0 and s1, which are expected.
        const auto oldFiles =
            std::count_if(loaded.begin(), loaded.end(), [](const std::string& n) { return n[0] == 'p'; });
        EXPECT_EQ(oldFiles, 4) << name << ": files started after the end";
        const std::size_t callsAtEnd = view.calls.size();
        // Gives leftover messages and threads time to act. The number of calls, the number of
        // loads and the item states must all be unchanged afterwards.
        wintest::RunFor(50);
        EXPECT_EQ(view.calls.size(), callsAtEnd) << name << ": a view heard of the old pass afterwards";
        EXPECT_EQ(loader.Loaded().size(), loaded.size()) << name;
        for (std::size_t i = 0; i < states.size(); ++i)
            EXPECT_EQ(model->GetThumbnailState(static_cast<int>(i)), states[i]) << name << " " << i;
    }
}

// Real files through the default loader: unreadable, empty and vanishing files, and a decoder that throws,
// end as failed items and the worker goes on to the next file.
TEST_F(ThumbnailModelTest, BadFilesGetAFailedStateAndNeverStopTheWorker) {
    const std::string folder = root + "/bad";
    std::filesystem::create_directories(folder);
    // A real picture, because this test runs the real decoder instead of the fake loader.
    CImageBuffer picture(64, 48);
    picture.Fill(0xFF3366CC);
    ASSERT_TRUE(picture.SaveToFile(folder + "/a-good.jpg"));
    // The space after the last escape is needed: it ends the hexadecimal number, so the text that
    // follows is not drawn into it.
    thumbtest::WriteFile(folder + "/b-corrupt.jpg", "\xFF\xD8\xFF\xE0 not a jpeg at all");
    thumbtest::WriteFile(folder + "/c-empty.png", "");
    // The leading letters of the names fix the list order, so that the table of wanted states
    // below can be compared by index.
    ASSERT_TRUE(picture.SaveToFile(folder + "/ca-throw.png"));
    ASSERT_TRUE(picture.SaveToFile(folder + "/d-vanish.png"));
    ASSERT_TRUE(picture.SaveToFile(folder + "/e-good.png"));

    // Declared before the model: the loader captures it by reference and may run on a worker
    // thread until the model is destroyed.
    const ThumbnailLoader real = CThumbnailModel::DefaultLoader();
    CThumbnailModel model;
    model.SetLoader([&](const std::string& path, int bw, int bh, CImageBuffer& image, int& w, int& h) {
        // Removed at the moment of loading, so the file was listed by OpenFolder but is gone when
        // the decoder opens it.
        if (path.find("vanish") != std::string::npos)
            std::filesystem::remove(path);
        if (path.find("throw") != std::string::npos)
            throw std::bad_alloc();
        return real(path, bw, bh, image, w, h);
    });
    model.OpenFolder(folder, false);
    ASSERT_EQ(model.GetCount(), 6);
    ASSERT_TRUE(WaitLoaded(model));
    // The last file is a good one, so its Ready state shows that the pass went on past the four
    // failures.
    const ThumbnailState want[] = {ThumbnailState::Ready,  ThumbnailState::Failed, ThumbnailState::Failed,
                                   ThumbnailState::Failed, ThumbnailState::Failed, ThumbnailState::Ready};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(model.GetThumbnailState(i), want[i]) << model.GetCaption(i);
        // A thumbnail exists exactly when the state is Ready. A failed item must give null and not
        // an empty picture.
        EXPECT_EQ(model.GetThumbnail(i) != nullptr, want[i] == ThumbnailState::Ready) << model.GetCaption(i);
    }
    // Item 1 is the corrupt file. It never had a text, so the text it keeps is the empty one.
    EXPECT_EQ(model.GetInfo(1), "") << "a failed item keeps its previous information text";
}

// A large photo decodes at a reduced scale for its thumbnail, and the thumbnail stays under the byte limit
// whatever size is asked for.
TEST_F(ThumbnailModelTest, LargePhotoDecodesReducedAndThumbnailIsBounded) {
    const std::string path = root + "/big.jpg";
    CImageBuffer big(2400, 1600);
    big.Fill(0xFF808040);
    ASSERT_TRUE(big.SaveToFile(path));

    CImageBuffer decoded;
    int w = 0, h = 0;
    ASSERT_TRUE(CThumbnailModel::DefaultLoader()(path, 90, 90, decoded, w, h));
    // The reported size is that of the file, although the decoded picture is smaller. The
    // information text and the fitting of the thumbnail need the original size.
    EXPECT_EQ(w, 2400);
    EXPECT_EQ(h, 1600);
    EXPECT_LE(decoded.GetWidth(), 2400 / 4) << "the JPEG was decoded at full size";
    // The lower bound matters as well: a decode smaller than the box would have to be enlarged.
    // One eighth of the width, 300, meets both bounds.
    EXPECT_GE(decoded.GetWidth(), 90);

    // 400 x 267 x 4 is 427200 bytes, above the limit of 65536. 156 x 104 x 4 is 64896 and fits,
    // while 157 x 105 x 4 would be 65940. The 3 to 2 shape of the picture is kept.
    struct Case {
        int size, wantWidth, wantHeight;
    } cases[] = {{90, 90, 60}, {400, 156, 104}};  // 400 x 267 would take 417 KB
    for (const Case& c : cases) {
        CThumbnailModel model;
        model.mode = 1;
        model.SetThumbnailSize(c.size);
        // Without a picture the file is loaded within the call, so the thumbnail can be read at
        // once and no waiting is needed.
        model.AppendFile(path, nullptr, false);
        ASSERT_NE(model.GetThumbnail(0), nullptr);
        EXPECT_EQ(model.GetThumbnail(0)->GetWidth(), c.wantWidth) << c.size;
        EXPECT_EQ(model.GetThumbnail(0)->GetHeight(), c.wantHeight) << c.size;
        EXPECT_LE(model.GetThumbnail(0)->GetByteCount(), std::size_t(CThumbnailModel::kMaxThumbnailBytes));
        EXPECT_NE(model.GetInfo(0).find(SizeText(2400, 1600)), std::string::npos) << model.GetInfo(0);
    }
}

TEST_F(ThumbnailModelTest, AppendFileTexts) {
    const std::string path = root + "/one.jpg";
    WriteFakePicture(path, 40, 30);
    // Read from the file on disk, so the expected text holds whatever the fake picture file
    // contains.
    const std::string fileSize = FormatByteSize(static_cast<std::int64_t>(std::filesystem::file_size(path)));
    FakeLoader loader;
    CThumbnailModel model;
    model.mode = 1;
    model.SetLoader(loader.Function());

    CImageBuffer preloaded(10, 10);
    model.AppendFile(path, &preloaded, false);
    EXPECT_FALSE(preloaded.IsValid()) << "the preloaded picture is taken over";
    EXPECT_EQ(model.GetInfo(0), "one.jpg\n" + fileSize) << "no picture size without the size arguments";

    model.AppendFile(path, nullptr, true);  // a second item for the same path
    ASSERT_EQ(model.GetCount(), 2);
    // The lines come in a fixed order: name, picture size, file size. The same path may be in the
    // list twice, and each item has its own text.
    EXPECT_EQ(model.GetInfo(1), "one.jpg\n" + SizeText(40, 30) + "\n" + fileSize);

    model.showInfo = false;
    model.AppendFile(root + "/missing.jpg", nullptr, false);
    // With showInfo off the text is the name alone. The missing file still becomes an item, only
    // in the Failed state.
    EXPECT_EQ(model.GetInfo(2), "missing.jpg");
    EXPECT_EQ(model.GetThumbnailState(2), ThumbnailState::Failed);
}

// List operations on six items named 0 .. 5.
TEST_F(ThumbnailModelTest, MoveAndRemoveTables) {
    enum class Op { Up, Down, To, Remove };
    // A call with a bad index changes nothing, even if its other indices are valid. For To, the
    // target counts in the list before the move: 1,2 to 5 go in front of item 5, and as both stood
    // before it they land at 5 - 2 = 3 and 4. Indices come back in the caller's order, so moving
    // 5,3 up returns 4,2. An index given twice to Remove counts once.
    struct Case {
        const char* name;
        Op op;
        std::vector<int> indices;
        // Used by To only. The item count itself, 6, is valid and means the end of the list, while
        // 7 is refused.
        int target;
        bool result;
        std::string order;              // captions after the call
        std::vector<int> indicesAfter;  // the caller's vector after the call
    } cases[] = {
        {"up with 0 moves nothing", Op::Up, {0, 2}, 0, false, "012345", {0, 2}},
        {"up 2,3", Op::Up, {2, 3}, 0, true, "023145", {1, 2}},
        {"up unsorted", Op::Up, {5, 3}, 0, true, "013254", {4, 2}},
        {"up out of range", Op::Up, {2, 6}, 0, false, "012345", {2, 6}},
        {"down with last", Op::Down, {5}, 0, false, "012345", {5}},
        {"down 0,1", Op::Down, {0, 1}, 0, true, "201345", {1, 2}},
        {"to 5", Op::To, {1, 2}, 5, true, "034125", {3, 4}},
        {"to front", Op::To, {3, 5}, 0, true, "350124", {0, 1}},
        {"to end", Op::To, {0}, 6, true, "123450", {5}},
        {"to where it is", Op::To, {2, 3}, 3, true, "012345", {2, 3}},
        {"to with every item", Op::To, {0, 1, 2, 3, 4, 5}, 0, false, "012345", {0, 1, 2, 3, 4, 5}},
        {"to past the end", Op::To, {1}, 7, false, "012345", {1}},
        {"to empty", Op::To, {}, 2, false, "012345", {}},
        {"remove 1,4", Op::Remove, {4, 1}, 0, true, "0235", {}},
        {"remove repeated", Op::Remove, {1, 1}, 0, true, "02345", {}},
        {"remove count", Op::Remove, {6}, 0, false, "012345", {}},
        {"remove negative", Op::Remove, {-1, 2}, 0, false, "012345", {}},
        {"remove none", Op::Remove, {}, 0, false, "012345", {}},
    };
    for (const Case& c : cases) {
        CThumbnailModel model;
        model.mode = 1;
        RecordingView view;
        model.AttachView(&view);
        for (int i = 0; i < 6; ++i) {
            CImageBuffer picture(i + 1, 1);
            model.AppendFile(root + "/" + std::to_string(i) + ".jpg", &picture, false);
        }
        // A copy, because the move functions write the new positions into the vector and the table
        // is constant.
        std::vector<int> indices = c.indices;
        bool result = false;
        switch (c.op) {
            case Op::Up:
                result = model.MoveItemsUp(indices);
                break;
            case Op::Down:
                result = model.MoveItemsDown(indices);
                break;
            case Op::To:
                result = model.MoveItemsTo(indices, c.target);
                break;
            case Op::Remove:
                result = model.RemoveItems(indices);
                // What RemoveItems leaves in the vector is not tested. The expected value is put
                // in so that the comparison shared by all operations passes.
                indices = c.indicesAfter;
                break;
        }
        std::string order;
        for (int i = 0; i < model.GetCount(); ++i) {
            order += model.GetCaption(i).substr(0, 1);
            // The thumbnail travels with its item (each picture is as wide as its name's number + 1).
            ASSERT_NE(model.GetThumbnail(i), nullptr) << c.name;
            // Caption 3.jpg must come with a picture 4 wide. A move that reordered the names but
            // not the thumbnails would fail here.
            EXPECT_EQ(model.GetThumbnail(i)->GetWidth(), model.GetCaption(i)[0] - '0' + 1) << c.name;
        }
        EXPECT_EQ(result, c.result) << c.name;
        EXPECT_EQ(order, c.order) << c.name;
        EXPECT_EQ(indices, c.indicesAfter) << c.name;
        if (c.op == Op::Remove) {
            // One notice covers the whole call, so removing 1 and 4 together counts as a single
            // removal, and a refused call sends none.
            EXPECT_EQ(view.removals, result ? 1 : 0) << c.name;
        }
    }
}

TEST_F(ThumbnailModelTest, AddFilesDropVanishedAndRename) {
    const std::string folder = MakeFolder("files", {"a.jpg", "b.jpg"});
    FakeLoader loader;
    CThumbnailModel model;
    model.SetLoader(loader.Function());
    RecordingView view;
    model.AttachView(&view);
    model.OpenFolder(folder, false);
    ASSERT_TRUE(WaitLoaded(model));

    WriteFakePicture(folder + "/c.jpg", 8, 8);
    WriteFakePicture(folder + "/a.jpg", 16, 16);  // replaced: its thumbnail is made again
    // Opening the folder already used the loader, so only the difference counts.
    const int before = loader.calls.load();
    // The first path is already in the list, the second does not exist on disk and the third is
    // new. The first keeps its place, the second is skipped and the third goes to the end.
    model.AddFiles({folder + "/a.jpg", folder + "/gone.jpg", folder + "/c.jpg"});
    EXPECT_EQ(Names(model), (std::vector<std::string>{"a.jpg", "b.jpg", "c.jpg"}));
    // One load for the replaced a.jpg and one for c.jpg. The unchanged b.jpg is not loaded again.
    EXPECT_EQ(loader.calls.load() - before, 2);
    EXPECT_EQ(model.GetThumbnail(0)->GetWidth(), 16);
    EXPECT_EQ(model.GetThumbnail(2)->GetWidth(), 8);

    std::filesystem::rename(folder + "/b.jpg", folder + "/renamed.jpg");
    // The file is renamed on disk first and the item follows. Its thumbnail stays usable, so the
    // state remains Ready.
    EXPECT_TRUE(model.RenameItem(1, folder + "/renamed.jpg"));
    EXPECT_EQ(model.GetCaption(1), "renamed.jpg");
    EXPECT_EQ(model.GetThumbnailState(1), ThumbnailState::Ready);
    // There are three items, so index 3 is just past the end and is refused.
    EXPECT_FALSE(model.RenameItem(3, folder + "/x.jpg"));

    std::filesystem::remove(folder + "/a.jpg");
    std::filesystem::remove(folder + "/c.jpg");
    view.removals = 0;
    EXPECT_TRUE(model.DropVanishedItems());
    EXPECT_EQ(Names(model), (std::vector<std::string>{"renamed.jpg"}));
    // The two vanished items stood at 0 and 2, on either side of the one that stays, and each is
    // announced separately.
    EXPECT_EQ(view.removals, 2);
    // The result tells whether anything was dropped, so a second call with nothing missing returns
    // false.
    EXPECT_FALSE(model.DropVanishedItems());
}

TEST_F(ThumbnailModelTest, SelectItemAndRemoveAll) {
    CThumbnailModel model;
    model.mode = 1;
    RecordingView view;
    model.AttachView(&view);
    // An empty list has nothing to remove: the call returns false and sends no reset, which the
    // count at the end of the test relies on.
    EXPECT_FALSE(model.RemoveAll());
    for (int i = 0; i < 3; ++i) {
        CImageBuffer picture(2, 2);
        model.AppendFile(root + "/" + std::to_string(i) + ".jpg", &picture, false);
    }
    // One past the last item: the request is ignored and the view hears nothing of it.
    model.SelectItem(3);
    EXPECT_TRUE(view.selected.empty());
    model.SelectItem(2);
    EXPECT_EQ(view.selected, (std::vector<int>{2}));
    EXPECT_EQ(model.FindPath(root + "/1.jpg"), 1);
    // Paths are compared with exact letter case, unlike the file extensions when a folder is
    // listed.
    EXPECT_EQ(model.FindPath(root + "/1.JPG"), -1);
    EXPECT_TRUE(model.RemoveAll());
    EXPECT_EQ(model.GetCount(), 0);
    EXPECT_EQ(view.resets, 1);
}

}  // namespace

TEST_F(ThumbnailModelTest, ThumbnailsOfReducedDecodesFitThePicturesOwnSize) {
    // 721 / 8 decodes 91 pixels wide; the thumbnail follows the picture's 721 x 719, not the decode's 91
    // x 90.
    const std::string folder = root + "/odd";
    std::filesystem::create_directories(folder);
    // 719 * 90 / 721 is 89.75 and rounds to 90. Fitting the reduced decode instead would give 90 *
    // 90 / 91 = 89.01, so a height of 89 would show that the wrong size was used.
    ASSERT_TRUE(CImageBuffer(721, 719).SaveToFile(folder + "/odd.jpg", 0, 80, nullptr));
    CThumbnailModel model;
    model.SetThumbnailSize(90, 90);
    model.OpenFolder(folder, false);
    ASSERT_TRUE(WaitLoaded(model));
    // The first round checks the thumbnail made by the worker and then has it made again, and the
    // second round checks that new one. Both ways must use the picture's own size.
    for (const char* pass : {"worker", "regenerated"}) {
        SCOPED_TRACE(pass);
        ASSERT_NE(model.GetThumbnail(0), nullptr);
        EXPECT_EQ(model.GetThumbnail(0)->GetWidth(), 90);
        EXPECT_EQ(model.GetThumbnail(0)->GetHeight(), 90);
        model.RegenerateThumbnailOf(folder + "/odd.jpg");
    }
}
