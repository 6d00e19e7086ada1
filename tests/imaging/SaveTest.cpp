// The atomic save: a failed write leaves the old file whole and no temporary file; saving over the file that
// was loaded works; every failure leaves one reason and one trace line.
#include <gtest/gtest.h>

#include "ImagingTestSupport.h"
#include "imaging/ImageLoadOptions.h"
#include "platform/system/FileSystem.h"

using imaging_test::ImagesNear;
using imaging_test::PhotoPicture;
using imaging_test::TempFolder;

namespace {

// Saves and loads pictures in temporary folders and checks both the files left behind and the
// error report. FailWritesAfter and TraceCounter are scope guards over global state: one makes
// atomic writes fail after a number of bytes and lifts that with -1, the other collects trace
// lines until it is destroyed. The tests create them inside their loops, so that a later save can
// succeed again and the count of lines starts afresh.
struct FailWritesAfter {
    explicit FailWritesAfter(std::int64_t bytes) { platform::testing::FailAtomicWritesAfter(bytes); }
    ~FailWritesAfter() { platform::testing::FailAtomicWritesAfter(-1); }
};

struct TraceCounter {
    std::vector<std::string> lines;
    TraceCounter() {
        // The hook holds a plain pointer to this object, so the destructor has to take it out
        // before lines is gone, and the object must stay where it was built.
        imaging::SetTraceHook([this](const std::string& line) { lines.push_back(line); });
    }
    ~TraceCounter() { imaging::SetTraceHook(nullptr); }
};

}  // namespace

TEST(Save, FailedWriteLeavesTheOldFileWhole) {
    for (const char* extension : {"jpg", "bmp", "gif", "png", "tif"}) {
        TempFolder folder;
        const std::string path = folder.File(std::string("photo.") + extension);
        ASSERT_TRUE(PhotoPicture(40, 30).SaveToFile(path));
        const std::string before = imaging_test::ReadBytes(path);
        // The cuts fail at once, early in the file and further on. The new picture is larger than
        // the first, so any of its bytes that reached the old file would show in the comparison
        // below.
        for (std::int64_t cut : {0, 10, 200}) {
            FailWritesAfter failing(cut);
            TraceCounter trace;
            EXPECT_FALSE(PhotoPicture(80, 60, true).SaveToFile(path)) << extension << " after " << cut;
            EXPECT_NE(LastImageError().find("photo."), std::string::npos) << LastImageError();
            EXPECT_EQ(trace.lines.size(), 1u);
        }
        EXPECT_EQ(imaging_test::ReadBytes(path), before) << extension;
        EXPECT_EQ(folder.Count(), 1u) << extension << ": a temporary file was left";
    }
}

TEST(Save, OverTheFileThatWasLoaded) {
    TempFolder folder;
    for (const char* extension : {"jpg", "png", "tif"}) {
        const std::string path = folder.File(std::string("same.") + extension);
        ASSERT_TRUE(PhotoPicture(30, 20).SaveToFile(path));
        CImageLoadOptions options;
        CImageBuffer picture;
        ASSERT_TRUE(picture.LoadFromFile(path, &options, 1));
        picture.Rotate90();
        ASSERT_TRUE(CImageBuffer::SaveBitmapToFile(picture, path, 1, 95, &options, nullptr))
            << LastImageError();
        CImageBuffer again;
        ASSERT_TRUE(again.LoadFromFile(path, nullptr, 1));
        // The first file was 30 x 20, so a width of 20 shows that the rotated picture really
        // replaced it.
        EXPECT_EQ(again.GetWidth(), 20) << extension;
        // JPEG loses detail and gets a tolerance; PNG and TIFF must return the same pixels.
        EXPECT_TRUE(ImagesNear(again, picture, std::string(extension) == "jpg" ? 16 : 0, "same-file"));
        EXPECT_EQ(folder.Count(), 1u);
        // The folder is shared by the three formats, so the file goes before the next round to
        // keep the count at 1.
        std::filesystem::remove(path);
    }
}

TEST(Save, ReadOnlyTargetIsNotReplaced) {
    // Root may write anywhere, but the save still honours the file's read-only mark.
    TempFolder folder;
    const std::string path = folder.File("kept.png");
    ASSERT_TRUE(PhotoPicture(10, 10).SaveToFile(path));
    const std::string before = imaging_test::ReadBytes(path);
    ASSERT_TRUE(platform::SetPathWritable(path, false));
    EXPECT_FALSE(PhotoPicture(20, 20).SaveToFile(path));
    EXPECT_NE(LastImageError().find("read-only"), std::string::npos) << LastImageError();
    EXPECT_EQ(imaging_test::ReadBytes(path), before);
    // Once the mark is cleared the same save goes through, so the mark was what stopped it.
    ASSERT_TRUE(platform::SetPathWritable(path, true));
    EXPECT_TRUE(PhotoPicture(20, 20).SaveToFile(path));
}

TEST(Save, FailuresGiveOneReasonAndOneTraceLine) {
    TempFolder folder;
    struct Case {
        const char* what;
        std::function<bool()> run;
        const char* reason;
    } cases[] = {
        {"missing file", [&] { return CImageBuffer().LoadFromFile(folder.File("none.png")); },
         "imaging/load: no such file"},
        {"not a picture",
         [&] {
             imaging_test::WriteBytes(folder.File("notes.png"), "just some words");
             return CImageBuffer().LoadFromFile(folder.File("notes.png"));
         },
         "imaging/load: not a picture of a known format in notes.png"},
        {"bad png",
         [&] {
             // Half the file still begins with the PNG signature, so the format is recognised and
             // the reason comes from the PNG decoder instead of the general loader.
             std::string bytes = imaging_test::ReadBytes(imaging_test::SeedFolder() + "/png/rgb.png");
             bytes.resize(bytes.size() / 2);
             imaging_test::WriteBytes(folder.File("holiday.png"), bytes);
             return CImageBuffer().LoadFromFile(folder.File("holiday.png"));
         },
         "imaging/png: "},
        {"empty save", [&] { return CImageBuffer().SaveToFile(folder.File("x.png")); },
         "imaging/save: empty picture"},
        {"missing folder", [&] { return PhotoPicture(4, 4).SaveToFile(folder.File("no/such/x.png")); },
         "imaging/save: "},
    };
    for (const auto& c : cases) {
        TraceCounter trace;
        EXPECT_FALSE(c.run()) << c.what;
        // rfind from position 0 can match only at the start, so reason is a prefix; an entry that
        // ends after the colon leaves the rest of the message open.
        EXPECT_EQ(LastImageError().rfind(c.reason, 0), 0u) << c.what << ": " << LastImageError();
        ASSERT_EQ(trace.lines.size(), 1u) << c.what;
        EXPECT_EQ(trace.lines[0], LastImageError());
    }
}

TEST(Save, FailedLoadLeavesTheBufferEmpty) {
    // The buffer starts valid, so the checks below show that a failed load clears the old picture.
    CImageBuffer image = PhotoPicture(5, 5);
    EXPECT_FALSE(image.LoadFromFile("/nonexistent/picture.png"));
    EXPECT_FALSE(image.IsValid());
    EXPECT_EQ(image.GetWidth(), 0);
}
