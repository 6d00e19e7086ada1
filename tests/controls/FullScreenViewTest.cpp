// The full-screen view: its keys, the wheel and the click, placement by fit mode and zoom, decoding ahead on
// the worker with the newest request winning, files that give no picture, and the slide show's timer.
#include "ControlsTestSupport.h"

#include "controls/FullScreenView.h"
#include "imaging/ImageBuffer.h"
#include "platform/system/FileSystem.h"
#include "services/SingletonRegistry.h"
#include "tests/support/TempHome.h"

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

namespace {

// A host that records the commands and the plain click the view hands to its parent.
class ViewHost : public CommandRecorder {
public:
    // Counts button releases that reach the parent, which is how a test tells a plain click from a
    // drag.
    int clicks = 0;
    void OnLButtonUp(UINT, CPoint) override { ++clicks; }
};

// Decodes "/fake/N-WxH.jpg" to a W x H picture and fails for names with "bad"; records every request and the
// thread it ran on. A full decode of a name with "huge" fails as if memory ran out. While gated, each decode
// waits until the test opens the gate once more.
class FakeDecoder {
public:
    // Filled on the loader's thread under the mutex, in step with the thread ids. Tests read both
    // directly after Settle, when no decode is running; while one may run they go through Paths or
    // Count.
    std::vector<CFullScreenLoader::Request> requests;
    std::vector<std::thread::id> threads;

    // The returned function refers to this object and does not copy it, so the views given it
    // share one log and one gate.
    CFullScreenLoader::Decoder Get() {
        return [this](const CFullScreenLoader::Request& request, CFullScreenLoader::Result& result) {
            std::unique_lock<std::mutex> lock(mutex);
            requests.push_back(request);
            threads.push_back(std::this_thread::get_id());
            // The request's number counted from 1, which is compared with the number of openings
            // so far.
            const int ticket = static_cast<int>(requests.size());
            changed.notify_all();
            // The wait gives up the mutex, so the test can still call Count, Open and SetGated
            // while a decode is held. With two openings, tickets 1 and 2 pass and ticket 3 waits.
            // Switching the gate off lets the held ones through as well.
            changed.wait(lock, [&] { return !gated || opened >= ticket; });
            // A box width of 0 asks for the full picture. A "huge" file therefore still decodes
            // into a box and fails when its full size is wanted.
            const bool tooLarge = request.boxWidth == 0 && request.path.find("huge") != std::string::npos;
            if (request.path.find("bad") != std::string::npos || tooLarge) {
                result.reason = "imaging/jpeg: broken data";
                return;
            }
            // These sizes stand when the name holds none, because sscanf then leaves both
            // variables alone.
            int w = 64, h = 48;
            // Reading starts after the last dash, so "/fake/0-huge-1600x1200.jpg" gives 1600 and
            // 1200 in spite of the dash before "huge".
            std::sscanf(request.path.c_str() + request.path.rfind('-') + 1, "%dx%d", &w, &h);
            result.sourceWidth = w;
            result.sourceHeight = h;
            // Each side is cut to the box by itself and the proportions are not kept: 1600 x 1200
            // in a 400 x 300 box becomes 400 x 300, and a box side of 0 leaves that side whole.
            const int bw = request.boxWidth > 0 ? std::min(w, request.boxWidth) : w;
            const int bh = request.boxHeight > 0 ? std::min(h, request.boxHeight) : h;
            result.image = CImageBuffer(bw, bh);
            // PaintsThePictureOnTheBackground looks for this same colour on the screen, so the two
            // have to change together.
            result.image.Fill(0xFF3060C0);
        };
    }
    void SetGated(bool on) {
        std::lock_guard<std::mutex> lock(mutex);
        // Changed under the mutex and then announced, so that a decode already waiting looks at
        // the gate again.
        gated = on;
        changed.notify_all();
    }
    void Open() {
        std::lock_guard<std::mutex> lock(mutex);
        // Openings add up and are not used up by a decode: one made ahead of time lets a later
        // ticket pass without waiting.
        ++opened;
        changed.notify_all();
    }
    std::vector<std::string> Paths() {
        std::lock_guard<std::mutex> lock(mutex);
        // The paths are copied under the lock, since the worker may be adding a request at the
        // same moment.
        std::vector<std::string> out;
        for (const auto& r : requests)
            out.push_back(r.path);
        return out;
    }
    std::size_t Count() {
        std::lock_guard<std::mutex> lock(mutex);
        return requests.size();
    }

private:
    std::mutex mutex;
    std::condition_variable changed;
    bool gated = false;
    int opened = 0;
};

// Writes a JPEG of w x h whose EXIF orientation 6 says it is to be turned a quarter clockwise.
bool WriteTurnedJpeg(const std::string& path, int w, int h) {
    // The picture is saved normally first, then the finished file is read back and the EXIF
    // segment is put into its bytes.
    CImageBuffer picture(w, h);
    picture.Fill(0xFFC08020);
    if (!picture.SaveToFile(path))
        return false;
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Closed before the same path is opened again for writing.
    in.close();
    // The segment's length field counts itself but not the two marker bytes before it, so the
    // length of 34 goes with an array of 36 bytes. Another entry would change the length, the
    // entry count and the array together.
    static const unsigned char kExif[] = {
        0xFF, 0xE1, 0x00, 0x22, 'E',  'x',  'i',  'f',  0,    0,                 // APP1, 34 bytes
        'I',  'I',  0x2A, 0x00, 0x08, 0x00, 0x00, 0x00,                          // little-endian TIFF
        0x01, 0x00,                                                              // one entry
        0x12, 0x01, 0x03, 0x00, 0x01, 0x00, 0x00, 0x00, 0x06, 0x00, 0x00, 0x00,  // orientation 6
        0x00, 0x00, 0x00, 0x00};
    // Offset 2 is just behind the start-of-image marker FF D8, so the EXIF segment comes before
    // the segments the encoder wrote.
    bytes.insert(2, reinterpret_cast<const char*>(kExif), sizeof kExif);
    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // complete when the function returns.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    return true;
}

// Builds names in the form FakeDecoder reads, such as "/fake/0-64x48.jpg". The same arguments give
// the same names, so tests call it again to get the expected path, and a count of 0 gives an empty
// list.
std::vector<std::string> FakeFiles(int count, int w = 64, int h = 48) {
    std::vector<std::string> files;
    for (int i = 0; i < count; ++i)
        files.push_back("/fake/" + std::to_string(i) + "-" + std::to_string(w) + "x" + std::to_string(h) +
                        ".jpg");
    return files;
}

class FullScreenViewTest : public ControlTest {
protected:
    static void SetUpTestSuite() {
        // This static function hides the base class's one, so the base set-up has to be called by
        // name.
        ControlTest::SetUpTestSuite();
        platform::testing::SetExecutablePath(std::string(ORVENLY_BIN_DIR) + "/orvenly");
    }
    static void TearDownTestSuite() { platform::testing::SetExecutablePath(""); }
    void SetUp() override {
        CSingletonRegistry::DestroyAll();  // the texts come from the staged program folder
        // The view fills this client area, and the boxes, centres and offsets expected below are
        // worked out from 400 x 300.
        ASSERT_TRUE(host.Open(400, 300));
        RECT client;
        host.GetClientRect(&client);
        ASSERT_TRUE(view.Create(&host, client, 1656));
        // Set before a test gives the view its files, because the "/fake/" paths do not exist on
        // disk.
        view.GetLoader().SetDecoder(decoder.Get());
    }
    // The gate is opened first, since a decode still held at it could not finish while the view is
    // being taken down. The view goes before the host that is its parent.
    void TearDown() override {
        decoder.SetGated(false);
        view.DestroyWindow();
        host.DestroyWindow();
        ControlTest::TearDown();
        CSingletonRegistry::DestroyAll();
    }
    // Shows `files` from `start` and waits until the decodes asked for are done.
    void Show(const std::vector<std::string>& files, int start) {
        // Options that affect the first decode, such as the loop or the fit mode, have to be set
        // before Show is called.
        view.SetFiles(files, start);
        view.Start();
        Settle();
    }
    // When the loader is no longer busy, the messages still waiting are handled too, so the view
    // has taken in the results before a test looks at it.
    void Settle() {
        ASSERT_TRUE(wintest::RunUntil([&] { return !view.GetLoader().IsBusy(); }));
        wintest::RunUntilIdle();
    }
    void Press(UINT vk, UINT modifiers = wintest::kNone) { wintest::PressKey(vk, modifiers, &view); }

    TempHome home;
    ViewHost host;
    CFullScreenView view;
    FakeDecoder decoder;
};

TEST_F(FullScreenViewTest, NavigationKeysStepThroughTheList) {
    struct Case {
        UINT vk;
        UINT modifiers;
        int expected;  // from position 2 of 5
    };
    // One step from position 2 of 5 reaches neither end, so these results do not depend on the
    // loop setting.
    const Case cases[] = {
        {VK_RIGHT, 0, 3}, {VK_DOWN, 0, 3}, {VK_NEXT, 0, 3},  {VK_SPACE, 0, 3}, {VK_SPACE, wintest::kShift, 1},
        {VK_LEFT, 0, 1},  {VK_UP, 0, 1},   {VK_PRIOR, 0, 1}, {VK_BACK, 0, 1},  {VK_HOME, 0, 0},
        {VK_END, 0, 4},
    };
    Show(FakeFiles(5), 2);
    for (const Case& c : cases) {
        // Puts the view back to the middle, so one key's result does not carry over into the next
        // case.
        view.GoTo(2);
        Press(c.vk, c.modifiers);
        EXPECT_EQ(view.GetCurrentIndex(), c.expected) << "key " << c.vk << " modifiers " << c.modifiers;
    }
}

TEST_F(FullScreenViewTest, OptionKeysChangeTheOptions) {
    struct Case {
        UINT vk;
        const char* what;
        std::function<bool(const CFullScreenView&)> check;
    };
    // The expected values are one step away from the settings made in the loop below: the delay
    // goes from 3000 to 4000 or 2000, and the zoom from 1 to 1.25 or to 1 / 1.25 = 0.8.
    const Case cases[] = {
        {'F', "next fit mode",
         [](const CFullScreenView& v) { return v.GetFitMode() == CFullScreenView::FillView; }},
        {'I', "information", [](const CFullScreenView& v) { return v.GetInfoLevel() == 1; }},
        {'L', "loop", [](const CFullScreenView& v) { return !v.GetLoop(); }},
        {'H', "smooth", [](const CFullScreenView& v) { return !v.GetSmooth(); }},
        {'B', "background", [](const CFullScreenView& v) { return v.GetBackColor() == RGB(32, 32, 32); }},
        {VK_OEM_6, "longer delay", [](const CFullScreenView& v) { return v.GetSlideDelay() == 4000; }},
        {VK_OEM_4, "shorter delay", [](const CFullScreenView& v) { return v.GetSlideDelay() == 2000; }},
        {VK_ADD, "zoom in", [](const CFullScreenView& v) { return v.GetZoom() == 1.25; }},
        {VK_OEM_MINUS, "zoom out", [](const CFullScreenView& v) { return v.GetZoom() == 0.8; }},
        {'S', "slide show", [](const CFullScreenView& v) { return v.IsSlideShowRunning(); }},
    };
    Show(FakeFiles(3), 0);
    for (const Case& c : cases) {
        // The options are set anew for each key because the keys change them from their present
        // state. The zoom-out case follows zoom-in and still expects 0.8, so it relies on these
        // calls bringing the zoom back to 1 as well.
        view.SetFitMode(CFullScreenView::ShrinkToFit);
        view.SetInfoLevel(0);
        view.SetLoop(true);
        view.SetSmooth(true);
        view.SetBackColor(RGB(0, 0, 0));
        view.SetSlideDelay(3000);
        view.StopSlideShow();
        Press(c.vk);
        EXPECT_TRUE(c.check(view)) << c.what;
        // An option key must not move to another file.
        EXPECT_EQ(view.GetCurrentIndex(), 0) << c.what;
    }
}

TEST_F(FullScreenViewTest, CloseAndEditKeysEndTheViewer) {
    struct Case {
        UINT vk;
        bool allowEdit;
        int command;  // 0: none
        bool editRequested;
    };
    // Return closes in both modes, as an edit request where editing is allowed and as a cancel
    // where it is not. E without permission sends no command and leaves the viewer open.
    const Case cases[] = {
        {VK_ESCAPE, true, IDCANCEL, false},  {VK_RETURN, true, IDOK, true}, {'E', true, IDOK, true},
        {VK_RETURN, false, IDCANCEL, false}, {'E', false, 0, false},
    };
    for (const Case& c : cases) {
        // A new view for each case, since a closing key ends the one it is sent to and the edit
        // request stays readable afterwards. Its control id differs from that of the fixture's
        // view, which has the same parent.
        CFullScreenView fresh;
        RECT client;
        host.GetClientRect(&client);
        ASSERT_TRUE(fresh.Create(&host, client, 1657));
        fresh.GetLoader().SetDecoder(decoder.Get());
        fresh.SetAllowEdit(c.allowEdit);
        fresh.SetFiles(FakeFiles(2), 1);
        fresh.Start();
        // Emptied after Start, so that the counts below cover the key press and nothing sent
        // earlier.
        host.commands.clear();
        wintest::PressKey(c.vk, wintest::kNone, &fresh);
        wintest::RunUntilIdle();
        EXPECT_EQ(host.Count(IDOK, BN_CLICKED), c.command == IDOK ? 1 : 0) << c.vk << " edit " << c.allowEdit;
        EXPECT_EQ(host.Count(IDCANCEL, BN_CLICKED), c.command == IDCANCEL ? 1 : 0) << c.vk;
        EXPECT_EQ(fresh.IsEditRequested(), c.editRequested) << c.vk << " edit " << c.allowEdit;
        // The current file can still be read after the closing command, which lets the owner learn
        // which picture was on show.
        EXPECT_EQ(fresh.GetCurrentFile(), FakeFiles(2)[1]);
        fresh.DestroyWindow();
    }
}

TEST_F(FullScreenViewTest, EndsWrapOnlyWithLoop) {
    struct Case {
        bool loop;
        int start;
        UINT vk;
        int expected;
    };
    // With four files, a step right from 3 gives 0 and a step left from 0 gives 3 when the loop is
    // on; with it off the index stays where it is.
    const Case cases[] = {
        {true, 3, VK_RIGHT, 0},
        {true, 0, VK_LEFT, 3},
        {false, 3, VK_RIGHT, 3},
        {false, 0, VK_LEFT, 0},
    };
    Show(FakeFiles(4), 0);
    for (const Case& c : cases) {
        view.SetLoop(c.loop);
        view.GoTo(c.start);
        Press(c.vk);
        EXPECT_EQ(view.GetCurrentIndex(), c.expected) << "loop " << c.loop << " from " << c.start;
    }
}

TEST_F(FullScreenViewTest, WheelStepsAndCtrlWheelZooms) {
    Show(FakeFiles(5), 2);
    const POINT centre{200, 150};
    // Turning the wheel down goes forward, from 2 to 3. Two notches up then go back two files,
    // from 3 to 1.
    wintest::Wheel(&view, centre, -1);
    EXPECT_EQ(view.GetCurrentIndex(), 3);
    wintest::Wheel(&view, centre, 2);
    EXPECT_EQ(view.GetCurrentIndex(), 1);
    wintest::Wheel(&view, centre, 1, wintest::kCtrl);
    // With Ctrl held the wheel changes the zoom and the file stays the same.
    EXPECT_EQ(view.GetCurrentIndex(), 1);
    EXPECT_DOUBLE_EQ(view.GetZoom(), CFullScreenView::kZoomStep);
}

TEST_F(FullScreenViewTest, ClickGoesToTheParentButDragPans) {
    // At actual size the 800 x 600 picture is larger than the client on both sides, which leaves
    // room to pan.
    view.SetFitMode(CFullScreenView::ActualSize);
    Show({"/fake/0-800x600.jpg"}, 0);
    const RECT before = view.GetPictureRect();
    // Centred, the left edge is (400 - 800) / 2 = -200.
    EXPECT_EQ(before.left, -200);
    wintest::Drag(&view, POINT{100, 100}, POINT{160, 130});
    const RECT after = view.GetPictureRect();
    // The drag moves the picture by the pointer's own distance, to a left edge of -140 and a top
    // edge of -120. Neither reaches the limit of the pan, so the full 60 and 30 show up.
    EXPECT_EQ(after.left - before.left, 60);
    EXPECT_EQ(after.top - before.top, 30);
    // The button release that ends a drag is kept from the parent, while the click below is passed
    // on.
    EXPECT_EQ(host.clicks, 0);
    wintest::Click(&view, POINT{50, 50});
    EXPECT_EQ(host.clicks, 1);
}

// ComputePictureRect is static and gets the client size as arguments, so this needs neither a
// window nor the fixture.
TEST(FullScreenViewGeometry, PlacesByModeZoomAndPan) {
    struct Case {
        const char* what;
        int w, h, mode;
        double zoom;
        // An offset from the centred place, limited so that no gap opens at an edge. An 800 x 600
        // picture starts at -200, -150; a pan of 1000, -1000 stops at 0, -300. A side that fits
        // the client is not panned.
        POINT pan;
        RECT expected;  // in a 400 x 300 client
    };
    using V = CFullScreenView;
    // Fill takes the larger scale: 200 x 100 needs 2 across and 3 down, so it becomes 600 x 300
    // and starts at -100. Fit width scales 100 x 400 by 4 to 400 x 1600, with the top at (300 -
    // 1600) / 2 = -650. Zoom multiplies the mode's scale: 800 x 400 shrinks by 0.5, and a zoom of
    // 0.5 makes that 200 x 100.
    const Case cases[] = {
        {"actual size, centred", 200, 100, V::ActualSize, 1, {0, 0}, {100, 100, 300, 200}},
        {"shrink never enlarges", 200, 100, V::ShrinkToFit, 1, {0, 0}, {100, 100, 300, 200}},
        {"shrink a large one", 800, 400, V::ShrinkToFit, 1, {0, 0}, {0, 50, 400, 250}},
        {"fit enlarges", 200, 100, V::FitView, 1, {0, 0}, {0, 50, 400, 250}},
        {"fill covers, cut at the sides", 200, 100, V::FillView, 1, {0, 0}, {-100, 0, 500, 300}},
        {"fit width of a tall one", 100, 400, V::FitWidth, 1, {0, 0}, {0, -650, 400, 950}},
        {"zoom on the mode", 200, 100, V::ShrinkToFit, 2, {0, 0}, {0, 50, 400, 250}},
        {"zoom out", 800, 400, V::ShrinkToFit, 0.5, {0, 0}, {100, 100, 300, 200}},
        {"pan stops at the edge", 800, 600, V::ActualSize, 1, {1000, -1000}, {0, -300, 800, 300}},
        {"pan of a small picture ignored", 200, 100, V::ActualSize, 1, {50, 50}, {100, 100, 300, 200}},
        {"unknown mode shrinks", 800, 400, 9, 1, {0, 0}, {0, 50, 400, 250}},
        {"empty picture", 0, 100, V::FitView, 1, {0, 0}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const RECT r = CFullScreenView::ComputePictureRect(c.w, c.h, 400, 300, c.mode, c.zoom, c.pan);
        EXPECT_EQ(r.left, c.expected.left) << c.what;
        EXPECT_EQ(r.top, c.expected.top) << c.what;
        EXPECT_EQ(r.right, c.expected.right) << c.what;
        EXPECT_EQ(r.bottom, c.expected.bottom) << c.what;
    }
}

TEST_F(FullScreenViewTest, StartPositionIsClampedToTheList) {
    struct Case {
        int count, start, expected;
    };
    // Among three files, -1 becomes the first and 7 the last. An empty list has no current index,
    // which is told as -1.
    const Case cases[] = {{3, -1, 0}, {3, 7, 2}, {3, 1, 1}, {0, 0, -1}};
    for (const Case& c : cases) {
        // SetFiles alone settles the index; Start is not needed for it.
        view.SetFiles(FakeFiles(c.count), c.start);
        EXPECT_EQ(view.GetCurrentIndex(), c.expected) << c.count << " from " << c.start;
        EXPECT_EQ(view.GetCurrentFile(), c.expected < 0 ? "" : FakeFiles(c.count)[c.expected]);
    }
}

TEST_F(FullScreenViewTest, OptionsAreBroughtIntoRange) {
    view.SetSlideDelay(0);
    EXPECT_EQ(view.GetSlideDelay(), CFullScreenView::kMinSlideDelay);
    // A delay outside the range moves to the nearer limit.
    view.SetSlideDelay(1 << 30);
    EXPECT_EQ(view.GetSlideDelay(), CFullScreenView::kMaxSlideDelay);
    // An unknown mode falls back to shrinking and an unknown information level to 0; they are not
    // moved to the nearest valid value.
    view.SetFitMode(-3);
    EXPECT_EQ(view.GetFitMode(), CFullScreenView::ShrinkToFit);
    view.SetInfoLevel(17);
    EXPECT_EQ(view.GetInfoLevel(), 0);
    // The top byte is dropped, so just the three colour bytes are kept.
    view.SetBackColor(0xFF102030);
    EXPECT_EQ(view.GetBackColor(), 0x102030u);
}

TEST_F(FullScreenViewTest, NeighboursAreDecodedAheadOnTheWorker) {
    // With the loop on, the last file would count as the one before file 0 and would be among the
    // neighbours.
    view.SetLoop(false);
    const std::vector<std::string> files = FakeFiles(4);
    Show(files, 0);
    // The current file first, then the next; no previous one before the first without the loop.
    EXPECT_EQ(decoder.Paths(), (std::vector<std::string>{files[0], files[1]}));
    // Decoding must stay off the thread that runs the window, or a slow file would hold up the
    // keys.
    for (std::thread::id id : decoder.threads)
        EXPECT_NE(id, std::this_thread::get_id());
    // The first request carries the client size as its box, so no more pixels are decoded than the
    // view needs.
    EXPECT_EQ(decoder.requests[0].boxWidth, 400);
    EXPECT_EQ(decoder.requests[0].boxHeight, 300);
    EXPECT_TRUE(view.IsCurrentShown());

    // The next picture is there at the key, before the loop runs again.
    Press(VK_RIGHT);
    // Checked before Settle on purpose: the picture decoded ahead has to be on show already,
    // without waiting for the worker.
    EXPECT_EQ(view.GetCurrentIndex(), 1);
    EXPECT_TRUE(view.IsCurrentShown());
    Settle();
    // Only file 2 is new here. Files 0 and 1 are kept from before and are not decoded a second
    // time.
    EXPECT_EQ(decoder.Paths(), (std::vector<std::string>{files[0], files[1], files[2]}));
}

TEST_F(FullScreenViewTest, NewestRequestWinsWhileADecodeRuns) {
    decoder.SetGated(true);
    view.SetLoop(false);
    const std::vector<std::string> files = FakeFiles(10);
    view.SetFiles(files, 0);
    view.Start();
    // The request is recorded before the decoder waits at the gate, so a count of 1 means that
    // file 0 is being decoded and is not just queued.
    ASSERT_TRUE(wintest::RunUntil([&] { return decoder.Count() == 1; }));
    // While file 0 decodes the user jumps to the end: file 1 is no longer wanted.
    Press(VK_END);
    // The worker is still held in file 0, so file 9 cannot have been decoded yet.
    EXPECT_FALSE(view.IsCurrentShown());
    // Three openings for the three expected decodes. Running the message loop in between lets the
    // view handle one result before the next decode is let through.
    for (int i = 0; i < 3; ++i) {
        decoder.Open();
        wintest::RunFor(20);
    }
    // With the gate off, a decode too many would run and show up in the paths below instead of
    // holding up Settle.
    decoder.SetGated(false);
    Settle();
    // The decode of file 0 is finished, not broken off. File 9 comes next as the current one, then
    // its neighbour 8; file 1, wanted before the jump, is dropped.
    EXPECT_EQ(decoder.Paths(), (std::vector<std::string>{files[0], files[9], files[8]}));
    EXPECT_TRUE(view.IsCurrentShown());
    EXPECT_EQ(view.GetCurrentFile(), files[9]);
}

TEST_F(FullScreenViewTest, ZoomAsksForMorePixelsOfTheCurrentPicture) {
    Show({"/fake/0-1600x1200.jpg"}, 0);
    ASSERT_NE(view.GetShownImage(), nullptr);
    // The first decode was made for the 400 x 300 box, so the 1600 x 1200 picture is held at a
    // quarter of its width.
    EXPECT_EQ(view.GetShownImage()->GetWidth(), 400);
    const std::size_t before = decoder.Count();
    // At actual size the reduced picture has too few pixels, which makes the view ask for the same
    // file again.
    view.SetFitMode(CFullScreenView::ActualSize);
    Settle();
    ASSERT_GT(decoder.Count(), before);
    EXPECT_EQ(decoder.requests.back().boxWidth, 0);  // the full picture
    EXPECT_EQ(view.GetShownImage()->GetWidth(), 1600);
    EXPECT_EQ(view.GetPictureRect().right - view.GetPictureRect().left, 1600);
}

// What a failed decode tells the user, from the file itself and the image service's reason.
TEST(FullScreenLoaderTest, AFailedDecodeIsSortedIntoTheKindTheUserIsTold) {
    using Failure = CFullScreenLoader::Failure;
    TempHome home;
    const std::filesystem::path folder = std::filesystem::path(home.root) / "pictures";
    // Creates a folder whose name looks like a picture file, along with the "pictures" folder the
    // other files go into.
    std::filesystem::create_directories(folder / "album.jpg");
    // The first bytes are the start of a JPEG, so the file is recognised as a picture although the
    // rest is not one. The space after E0 also ends the hex escape, which would otherwise take in
    // further hex digits.
    std::ofstream((folder / "broken.jpg").string()) << "\xFF\xD8\xFF\xE0 this is no picture at all";
    std::ofstream((folder / "notes.jpg").string()) << "a shopping list";
    // Opening the stream is enough to create the file, and nothing is written, so its length is 0.
    std::ofstream((folder / "empty.png").string());
    struct Case {
        const char* file;
        const char* reason;
        Failure failure;
    };
    // The same broken.jpg is Damaged or TooLarge depending on the reason given, so the file alone
    // does not decide. The file gone.jpg is not created above.
    const Case cases[] = {
        {"gone.jpg", "imaging/load: no such file in gone.jpg", Failure::Missing},
        {"album.jpg", "imaging/load: not a file in album.jpg", Failure::NotAPicture},
        {"notes.jpg", "imaging/load: not a picture of a known format in notes.jpg", Failure::NotAPicture},
        {"empty.png", "imaging/load: empty file in empty.png", Failure::NotAPicture},
        {"broken.jpg", "imaging/jpeg: corrupt data (premature end) in broken.jpg", Failure::Damaged},
        {"broken.jpg", "imaging/jpeg: file too large in broken.jpg", Failure::TooLarge},
        {"broken.jpg", "imaging/load: out of memory for the file in broken.jpg", Failure::TooLarge},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CFullScreenLoader::ClassifyFailure((folder / c.file).string(), c.reason), c.failure)
            << c.file << ": " << c.reason;

    // A file the program may not read (the superuser reads everything, so only where the rule holds).
    const std::filesystem::path locked = folder / "locked.jpg";
    std::ofstream(locked.string()) << "\xFF\xD8\xFF\xE0";
    std::filesystem::permissions(locked, std::filesystem::perms::none);
    // Tries to open the file to find out whether the removed permissions have an effect for this
    // user, and leaves the check out where they have none.
    if (!std::ifstream(locked.string()).is_open()) {
        EXPECT_EQ(CFullScreenLoader::ClassifyFailure(locked.string(), "imaging/load: cannot open the file"),
                  Failure::Unreadable);
    }
    std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
}

TEST_F(FullScreenViewTest, FailedFullDecodeKeepsThePictureShown) {
    // The fake decoder delivers this file for the 400 x 300 box and fails it at full size.
    Show({"/fake/0-huge-1600x1200.jpg"}, 0);
    view.SetFitMode(CFullScreenView::ActualSize);
    Settle();
    // Shows that the full decode was really asked for, so the checks below are about its failure
    // and not about a request that was left out.
    EXPECT_EQ(decoder.requests.back().boxWidth, 0);
    EXPECT_FALSE(view.IsShowingMessage());
    ASSERT_NE(view.GetShownImage(), nullptr);
    // The reduced picture stays, since a coarse view is of more use than a message in its place.
    EXPECT_EQ(view.GetShownImage()->GetWidth(), 400);
}

TEST_F(FullScreenViewTest, FilesWithoutAPictureShowAMessageAndSteppingGoesOn) {
    // Real files through the default decoder: a picture, a corrupt one, one that vanished, and one turned
    // by its EXIF orientation.
    view.GetLoader().SetDecoder({});
    const std::filesystem::path folder = std::filesystem::path(home.root) / "pictures";
    std::filesystem::create_directories(folder);
    CImageBuffer picture(120, 80);
    picture.Fill(0xFF20A040);
    ASSERT_TRUE(picture.SaveToFile((folder / "good.png").string()));
    std::ofstream((folder / "broken.jpg").string()) << "\xFF\xD8\xFF\xE0 this is no picture at all";
    const std::string oriented = (folder / "turned.jpg").string();
    ASSERT_TRUE(WriteTurnedJpeg(oriented, 24, 16));
    // The steps below follow this order. The file gone.jpg is listed but not written, which stands
    // for one that vanished after the list was made.
    const std::vector<std::string> files{(folder / "good.png").string(), (folder / "broken.jpg").string(),
                                         (folder / "gone.jpg").string(), oriented};
    view.SetLoop(false);
    Show(files, 0);
    EXPECT_FALSE(view.IsShowingMessage());
    EXPECT_EQ(view.GetShownSourceSize().cx, 120);

    Press(VK_RIGHT);
    Settle();
    // A message counts as the current file being shown: the decode is over, even though it gave no
    // picture.
    ASSERT_TRUE(view.IsCurrentShown());
    EXPECT_TRUE(view.IsShowingMessage());
    // The file and the kind of fault in the program's words; the image service's reason is not shown.
    EXPECT_NE(view.GetShownMessage().find("cannot be shown: broken.jpg\nThe picture in the file is damaged"),
              std::string::npos)
        << view.GetShownMessage();
    EXPECT_EQ(view.GetShownMessage().find("imaging/"), std::string::npos) << view.GetShownMessage();

    Press(VK_RIGHT);
    Settle();
    EXPECT_EQ(view.GetCurrentIndex(), 2);
    EXPECT_NE(view.GetShownMessage().find("no longer there: gone.jpg"), std::string::npos)
        << view.GetShownMessage();

    // The two files that failed do not block the way to the next good one.
    Press(VK_RIGHT);
    Settle();
    EXPECT_EQ(view.GetCurrentIndex(), 3);
    EXPECT_FALSE(view.IsShowingMessage());
    EXPECT_EQ(view.GetShownSourceSize().cx, 16);  // stored 24 x 16, turned upright
    EXPECT_EQ(view.GetShownSourceSize().cy, 24);
    // The place on the screen follows the turned size too, so the picture stands taller than it is
    // wide.
    EXPECT_LT(view.GetPictureRect().right - view.GetPictureRect().left,
              view.GetPictureRect().bottom - view.GetPictureRect().top);
}

TEST_F(FullScreenViewTest, SlideShowAdvancesOnItsTimerAndStopsAtTheEnd) {
    view.SetLoop(false);
    // The shortest delay the view accepts keeps the test quick.
    view.SetSlideDelay(CFullScreenView::kMinSlideDelay);
    Show(FakeFiles(3), 0);
    view.StartSlideShow();
    // Half a delay is too short for the timer, so the first picture must still be there.
    wintest::RunFor(CFullScreenView::kMinSlideDelay / 2);
    EXPECT_EQ(view.GetCurrentIndex(), 0);
    // The 3000 is an upper limit for the wait, which ends as soon as the index changes.
    EXPECT_TRUE(wintest::RunUntil([&] { return view.GetCurrentIndex() == 1; }, 3000));
    EXPECT_TRUE(wintest::RunUntil([&] { return view.GetCurrentIndex() == 2; }, 3000));
    // Without the loop the show ends on the last picture.
    EXPECT_TRUE(wintest::RunUntil([&] { return !view.IsSlideShowRunning(); }, 3000));
    EXPECT_EQ(view.GetCurrentIndex(), 2);
}

TEST_F(FullScreenViewTest, SlideShowWrapsWithLoop) {
    view.SetLoop(true);
    view.SetSlideDelay(CFullScreenView::kMinSlideDelay);
    // Starts on the last of two files, so the first tick already has to wrap to 0.
    Show(FakeFiles(2), 1);
    view.StartSlideShow();
    EXPECT_TRUE(wintest::RunUntil([&] { return view.GetCurrentIndex() == 0; }, 3000));
    // In contrast to the show without the loop, reaching the end does not stop it.
    EXPECT_TRUE(view.IsSlideShowRunning());
    view.StopSlideShow();
    wintest::RunFor(CFullScreenView::kMinSlideDelay * 2);
    EXPECT_EQ(view.GetCurrentIndex(), 0);
}

TEST_F(FullScreenViewTest, PaintsThePictureOnTheBackground) {
    view.SetBackColor(RGB(255, 255, 255));
    // At actual size the 100 x 50 picture covers 150 to 250 across and 125 to 175 down.
    view.SetFitMode(CFullScreenView::ActualSize);
    Show({"/fake/0-100x50.jpg"}, 0);
    const QImage shot = wintest::Grab(&view);
    // The point 200, 150 is the middle of the picture and has the fake decoder's fill colour,
    // while 20, 20 lies outside it and shows the background.
    EXPECT_EQ(shot.pixelColor(200, 150), QColor(0x30, 0x60, 0xC0));
    EXPECT_EQ(shot.pixelColor(20, 20), QColor(255, 255, 255));
}

}  // namespace
