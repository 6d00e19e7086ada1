// The picture-information panel: the file's own rows and the metadata under Exiv2's labels, a window of its
// own with a caption and a close button, placed inside its owner and the work area.
#include "ControlsTestSupport.h"

#include "../support/TempHome.h"

#include "common/Files.h"
#include "common/WindowText.h"
#include "controls/ImageInfoDlg.h"
#include "imaging/ImageBuffer.h"
#include "imaging/MetadataLabel.h"
#include "platform/system/FileSystem.h"
#include "platform/window/ControlsList.h"
#include "platform/window/Monitors.h"
#include "services/SingletonRegistry.h"

#include <sys/time.h>

#include <cstdlib>
#include <ctime>
#include <map>

namespace {

// Low byte first, to match the "II" byte order of the TIFF headers below: 0x0110 becomes 10 01.
// Bits above the sixteenth are dropped.
std::string U16(unsigned v) {
    return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8 & 0xFF)};
}
// Low half first, again for little-endian order.
std::string U32(unsigned v) {
    return U16(v & 0xFFFF) + U16(v >> 16);
}
// One 12-byte TIFF directory entry: tag, type, count, then the value or the offset of data that
// does not fit in four bytes. Offsets count from the start of the TIFF header, not of the file.
std::string Entry(unsigned tag, unsigned type, unsigned count, unsigned value) {
    return U16(tag) + U16(type) + U32(count) + U32(value);
}

// A JPEG whose EXIF block names the camera model and, when given, the date taken: an APP1 segment after the
// start marker, with the first directory pointing to the EXIF directory.
std::string WriteJpegWithExif(const std::string& path, const std::string& model, const std::string& taken) {
    CImageBuffer picture(8, 8);
    picture.Fill(0xFF336699u);
    EXPECT_TRUE(picture.SaveToFile(path, 0, 90, nullptr));
    std::string jpeg;
    EXPECT_TRUE(platform::ReadWholeFile(path, &jpeg, 1 << 20));
    // EXIF text counts its closing zero. It is added as a one-character string because appending
    // the literal "\0" would add nothing.
    const std::string modelText = model + std::string(1, '\0');
    const std::string takenText = taken + std::string(1, '\0');
    // Header 8, entry count 2, two entries of 12 and the 4-byte link to a next directory put the
    // EXIF directory at 38. One more directory with a single entry takes 18 bytes, so the texts
    // start at 56. Adding an entry means changing these sums too.
    const unsigned exifDirectory = 8 + 2 + 2 * 12 + 4;
    const unsigned data = exifDirectory + 2 + 12 + 4;
    // The length is given because the literal contains zeros and would otherwise end at the first.
    // The last four bytes say that the first directory starts at offset 8.
    std::string tiff("II*\0\x08\0\0\0", 8);
    tiff += U16(2) + Entry(0x0110, 2, static_cast<unsigned>(modelText.size()), data) +
            Entry(0x8769, 4, 1, exifDirectory) + U32(0);
    // The date follows the model text directly: "Test Camera" with its zero takes 12 bytes, so the
    // date is at 56 + 12 = 68.
    tiff += U16(1) +
            Entry(0x9003, 2, static_cast<unsigned>(takenText.size()),
                  data + static_cast<unsigned>(modelText.size())) +
            U32(0);
    tiff += modelText + takenText;
    const std::string body = std::string("Exif\0\0", 6) + tiff;
    // The segment length counts its own two bytes but not the marker. It is written high byte
    // first, as JPEG wants, although the TIFF data inside is little-endian.
    const unsigned length = static_cast<unsigned>(body.size() + 2);
    // Position 2 is right behind the two-byte start marker.
    jpeg.insert(2, std::string("\xFF\xE1", 2) + static_cast<char>(length >> 8) +
                       static_cast<char>(length & 0xFF) + body);
    EXPECT_TRUE(platform::WriteFileAtomically(path, jpeg));
    return path;
}

// A JPEG whose EXIF block has every kind of directory (the EXIF, GPS and interoperability ones and the
// thumbnail's) and so the pointers and offsets that tie them together, each directory with one plain tag.
std::string WriteJpegWithDirectories(const std::string& path) {
    CImageBuffer picture(8, 8);
    picture.Fill(0xFF336699u);
    EXPECT_TRUE(picture.SaveToFile(path, 0, 90, nullptr));
    std::string jpeg;
    EXPECT_TRUE(platform::ReadWholeFile(path, &jpeg, 1 << 20));
    // Bytes of a directory: the count, 12 per entry and the link to the next one, so one entry
    // takes 18, two take 30 and four take 54.
    auto size = [](unsigned entries) { return 2 + 12 * entries + 4; };
    // The directories lie back to back: 8, 62, 92 and 110 here, then 128 for the thumbnail's, 158
    // for the texts and 170 for the thumbnail. The blocks appended below have to keep this order
    // and these entry counts, or the offsets point into the wrong place.
    const unsigned ifd0 = 8, exif = ifd0 + size(4), interop = exif + size(2), gps = interop + size(1);
    const unsigned ifd1 = gps + size(1), data = ifd1 + size(2);
    const std::string model("Test Camera\0", 12);
    const unsigned thumbnail = data + static_cast<unsigned>(model.size());
    std::string tiff("II*\0\x08\0\0\0", 8);
    // The closing link leads to the thumbnail's directory; the EXIF and GPS directories are
    // reached through their pointer tags instead.
    tiff += U16(4) + Entry(0x0110, 2, static_cast<unsigned>(model.size()), data) +
            Entry(0x0111, 4, 1, thumbnail) + Entry(0x8769, 4, 1, exif) + Entry(0x8825, 4, 1, gps) + U32(ifd1);
    tiff += U16(2) + Entry(0xA002, 4, 1, 8) + Entry(0xA005, 4, 1, interop) + U32(0);
    // A value of four bytes or fewer sits in the entry itself, so this text and the GPS version
    // below are written out by hand, not as offsets through Entry.
    tiff += U16(1) + U16(0x0001) + U16(2) + U32(4) + std::string("R98\0", 4) + U32(0);
    tiff += U16(1) + U16(0x0000) + U16(1) + U32(4) + std::string("\x02\x02\0\0", 4) + U32(0);
    tiff += U16(2) + Entry(0x0201, 4, 1, thumbnail) + Entry(0x0202, 4, 1, 4) + U32(0);
    // The thumbnail is just a start and an end marker, four bytes, which is the length its
    // directory states.
    tiff += model + std::string("\xFF\xD8\xFF\xD9", 4);
    const std::string body = std::string("Exif\0\0", 6) + tiff;
    const unsigned length = static_cast<unsigned>(body.size() + 2);
    jpeg.insert(2, std::string("\xFF\xE1", 2) + static_cast<char>(length >> 8) +
                       static_cast<char>(length & 0xFF) + body);
    EXPECT_TRUE(platform::WriteFileAtomically(path, jpeg));
    return path;
}

// Sets the access and the modification time alike. The assertion leaves this helper but not the
// test that called it.
void SetModified(const std::string& path, std::time_t when) {
    const timeval times[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(::utimes(path.c_str(), times), 0);
}

class ImageInfoDlgTest : public ControlTest {
protected:
    void SetUp() override {
        // Singletons are dropped before and after each test, so that none carries state from one
        // test to another.
        CSingletonRegistry::DestroyAll();
        const char* tz = std::getenv("TZ");
        // The value is copied, since the pointer from getenv may not outlive the setenv below.
        // hadTz tells an unset variable from an empty one, so that TearDown can restore either.
        savedTz = tz ? tz : "";
        hadTz = tz != nullptr;
        ::setenv("TZ", "UTC", 1);
        ::tzset();
    }
    void TearDown() override {
        // A test may have closed its windows already or never opened them, so each is checked. The
        // panel goes first, then its owner page, then the main window.
        if (panel.GetSafeHwnd())
            panel.DestroyWindow();
        if (page.GetSafeHwnd())
            page.DestroyWindow();
        if (main.GetSafeHwnd())
            main.DestroyWindow();
        // Takes back the screens that the placement test sets, also when that test stopped early.
        ClearScreensForTesting();
        if (hadTz)
            ::setenv("TZ", savedTz.c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
        CSingletonRegistry::DestroyAll();
        ControlTest::TearDown();
    }
    // A main window with a page that fills it, as the viewer sits in the program's window.
    void OpenOwner(int width, int height) {
        ASSERT_TRUE(main.Open(width, height));
        // The page is given exactly the client area, so its window rectangle is the space the
        // panel has to stay inside.
        RECT client{};
        main.GetClientRect(&client);
        ASSERT_TRUE(page.CreateEx(0, nullptr, "page", WS_CHILD | WS_VISIBLE, client, &main, 1));
        ASSERT_TRUE(panel.Create(CImageInfoDlg::IDD, &page));
        panel.ShowWindow(SW_SHOW);
        wintest::RunUntilIdle();
    }
    CListCtrl* List() { return static_cast<CListCtrl*>(panel.GetDlgItem(CImageInfoDlg::kListId)); }
    // The rows the list shows, by their names.
    std::map<std::string, std::string> Rows() {
        // A label that occurs twice keeps its last value, and the order of the rows is lost; tests
        // that care about order read the list itself.
        std::map<std::string, std::string> rows;
        CListCtrl* list = List();
        for (int row = 0; row < list->GetItemCount(); ++row)
            rows[list->GetItemText(row, 0)] = list->GetItemText(row, 1);
        return rows;
    }

    TempHome home;
    CommandRecorder main;
    CWnd page;
    // Declared after the page it refers to, so it is destroyed before it.
    CImageInfoDlg panel{&page};
    std::string savedTz;
    bool hadTz = false;
};

TEST_F(ImageInfoDlgTest, ListsTheFileAndItsMetadataUnderReadableLabels) {
    OpenOwner(700, 500);
    // EXIF writes the date with colons; the panel is expected to show it as 2024-05-01.
    const std::string photo = WriteJpegWithExif(home.Path("photo.jpg"), "Test Camera", "2024:05:01 10:20:30");
    SetModified(photo, 1623760496);  // 2021-06-15 12:34:56 UTC
    CImageBuffer plain(4, 4);
    plain.Fill(0xFF00FF00u);
    // Pictures without metadata still have their file's rows.
    std::map<std::string, std::string> plainFiles;
    for (const char* name : {"plain.png", "plain.bmp", "plain.gif", "plain.tif"}) {
        plainFiles[name] = home.Path(name);
        ASSERT_TRUE(plain.SaveToFile(plainFiles[name], 0, 90, nullptr)) << name;
        SetModified(plainFiles[name], 1623760496);
    }

    const struct {
        std::string path;
        std::string name;
        std::string type;
        const char* taken;  // null: no such row
    } cases[] = {
        {photo, "photo.jpg", "JPEG", "2024-05-01 10:20:30"},
        {plainFiles["plain.png"], "plain.png", "PNG", nullptr},
        {plainFiles["plain.bmp"], "plain.bmp", "BMP", nullptr},
        {plainFiles["plain.gif"], "plain.gif", "GIF", nullptr},
        {plainFiles["plain.tif"], "plain.tif", "TIFF", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        panel.ShowFileInfo(c.path);
        EXPECT_EQ(panel.GetPath(), c.path);
        // Not const, because operator[] is used below: a missing row then reads as an empty string
        // and fails its comparison without ending the test.
        std::map<std::string, std::string> rows = Rows();
        EXPECT_EQ(rows["File name"], c.name);
        EXPECT_EQ(rows["File type"], c.type);
        EXPECT_EQ(rows["Modified"], "2021-06-15 12:34:56");
        const std::int64_t length = GetFileLength(c.path);
        // The row may word the size as it likes, as long as the exact byte count appears in it.
        EXPECT_NE(rows["File size"].find(std::to_string(length)), std::string::npos) << rows["File size"];
        if (c.taken)
            EXPECT_EQ(rows["Date taken"], c.taken);
        else
            EXPECT_EQ(rows.count("Date taken"), 0u);
        // The file's rows come first.
        ASSERT_GT(List()->GetItemCount(), 0);
        EXPECT_EQ(List()->GetItemText(0, 0), "File name");
    }

    // The loop ended on plain.tif, so the photo has to be loaded again.
    panel.ShowFileInfo(photo);
    const std::map<std::string, std::string> rows = Rows();
    EXPECT_EQ(rows.at("Model"), "Test Camera");
    // Searching backwards from position 0 can match only at the start, so this tests the prefix:
    // no raw key may stand where a readable label belongs.
    for (const auto& [name, value] : rows)
        EXPECT_NE(name.rfind("Exif.", 0), 0u) << name;
    wintest::GrabToPng(&panel, ShotPath("image-info-large"));
}

TEST_F(ImageInfoDlgTest, LeavesOutTheTagsThatOnlyTieTheFileTogether) {
    OpenOwner(700, 500);
    panel.ShowFileInfo(WriteJpegWithDirectories(home.Path("photo.jpg")));
    const std::map<std::string, std::string> rows = Rows();
    // The keys go through MetadataLabel because the rows carry labels. Looking for the raw keys
    // would find nothing and pass even if the tags were listed.
    for (const char* key : {"Exif.Image.ExifTag", "Exif.Image.GPSTag", "Exif.Photo.InteroperabilityTag",
                            "Exif.Image.StripOffsets", "Exif.Thumbnail.JPEGInterchangeFormat",
                            "Exif.Thumbnail.JPEGInterchangeFormatLength"})
        EXPECT_EQ(rows.count(imaging::MetadataLabel(key)), 0u) << key;
    // The tags of every directory are still listed.
    EXPECT_EQ(rows.count("Model"), 1u);
    // One tag from each of the EXIF, interoperability and GPS directories, which shows that the
    // pointers were followed although they are not listed themselves.
    for (const char* key :
         {"Exif.Photo.PixelXDimension", "Exif.Iop.InteroperabilityIndex", "Exif.GPSInfo.GPSVersionID"})
        EXPECT_EQ(rows.count(imaging::MetadataLabel(key)), 1u) << key;
}

TEST_F(ImageInfoDlgTest, UnreadableFilesEmptyThePanelAndForgetThePath) {
    OpenOwner(700, 500);
    const std::string photo = WriteJpegWithExif(home.Path("photo.jpg"), "Test Camera", "2024:05:01 10:20:30");
    // One file exists but holds no picture, the other does not exist at all.
    for (const std::string& unreadable :
         {home.Write("notes.jpg", "no picture at all"), home.Path("gone.jpg")}) {
        SCOPED_TRACE(unreadable);
        // The photo is shown first, so that the empty list afterwards comes from the failed load
        // and not from a panel that was never filled.
        panel.ShowFileInfo(photo);
        ASSERT_GT(List()->GetItemCount(), 0);
        panel.ShowFileInfo(unreadable);
        EXPECT_EQ(panel.GetPath(), "");
        EXPECT_EQ(List()->GetItemCount(), 0);
        EXPECT_TRUE(panel.GetNames().empty());
    }
}

TEST_F(ImageInfoDlgTest, HasACaptionAndCloseButtonAndClosingLetsItBeFilledAgain) {
    OpenOwner(700, 500);
    // The panel is not a child window, yet GetParent still gives the page, which for such a window
    // is its owner.
    EXPECT_EQ(panel.GetStyle() & WS_CHILD, 0u);
    EXPECT_EQ(panel.GetStyle() & (WS_CAPTION | WS_SYSMENU), static_cast<DWORD>(WS_CAPTION | WS_SYSMENU));
    EXPECT_EQ(GetWindowTextStr(&panel), "Picture Information");
    EXPECT_EQ(panel.GetParent(), &page);

    const std::string photo = WriteJpegWithExif(home.Path("photo.jpg"), "Test Camera", "2024:05:01 10:20:30");
    panel.ShowFileInfo(photo);
    // Closing destroys the window but not the C++ object, so the same member can be created again
    // below.
    panel.SendMessage(WM_CLOSE);
    wintest::RunUntilIdle();
    EXPECT_EQ(panel.GetSafeHwnd(), nullptr);
    // An owner refills a new window unless it already shows the file: after closing it shows nothing.
    EXPECT_EQ(panel.GetPath(), "");
    ASSERT_TRUE(panel.Create(CImageInfoDlg::IDD, &page));
    panel.ShowFileInfo(photo);
    EXPECT_EQ(Rows()["File name"], "photo.jpg");
}

TEST_F(ImageInfoDlgTest, StaysInsideItsOwnerAndTheWorkArea) {
    const struct {
        int width;
        int height;
        RECT work;
        const char* shot;
    } cases[] = {
        {900, 700, RECT{0, 0, 1600, 1000}, "image-info-in-large-window"},
        {480, 340, RECT{0, 0, 1600, 1000}, "image-info-in-small-window"},
        // Smaller than the panel: the panel shrinks to the owner.
        {260, 180, RECT{0, 0, 1600, 1000}, nullptr},
        {700, 500, RECT{0, 0, 600, 420}, nullptr},
    };
    const std::string photo = WriteJpegWithExif(home.Path("photo.jpg"), "Test Camera", "2024:05:01 10:20:30");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        // Set before the windows open, so that the panel is placed by this case's work area.
        SetScreensForTesting({ScreenInfo{c.work, c.work, true}});
        OpenOwner(c.width, c.height);
        panel.ShowFileInfo(photo);
        RECT owner{};
        page.GetWindowRect(&owner);
        RECT own{};
        panel.GetWindowRect(&own);
        // An empty rectangle could pass the four comparisons below without the panel being visible
        // at all.
        EXPECT_FALSE(IsRectEmpty(&own));
        // The part of the owner that lies in the work area. In the last case the page belongs to a
        // window opened at 700 x 500 while the work area ends at 600 x 420, so the work area can
        // be the tighter limit.
        const RECT inside{std::max(owner.left, c.work.left), std::max(owner.top, c.work.top),
                          std::min(owner.right, c.work.right), std::min(owner.bottom, c.work.bottom)};
        EXPECT_GE(own.left, inside.left);
        EXPECT_GE(own.top, inside.top);
        EXPECT_LE(own.right, inside.right);
        EXPECT_LE(own.bottom, inside.bottom);
        // The list fills the panel and its columns fit in it.
        RECT client{};
        panel.GetClientRect(&client);
        RECT list{};
        List()->GetWindowRect(&list);
        EXPECT_EQ(list.right - list.left, client.right - client.left);
        // Together the columns must not be wider than the panel, or the list would need to scroll
        // sideways.
        EXPECT_LE(List()->GetColumnWidth(0) + List()->GetColumnWidth(1), client.right - client.left);
        if (c.shot)
            wintest::GrabToPng(&panel, ShotPath(c.shot));
        // The members are used again by the next case, and OpenOwner creates their windows anew.
        panel.DestroyWindow();
        page.DestroyWindow();
        main.DestroyWindow();
    }
}

}  // namespace
