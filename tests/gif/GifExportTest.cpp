// The GIF export: the pictures of the sequence, their delays, cancel in every pass, the file left alone on
// failure, and a round trip through our decoder and through giflib's own reading.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <cstring>
#include <fstream>

#include "gif/GifExport.h"
#include "imaging/formats/gif/GifAnimation.h"
#include "tests/gif/GifTestSupport.h"

namespace {

using giftest::AddFrame;
using giftest::FakeProgress;
using giftest::SolidPicture;

// Exports short sequences of solid frames to real files and checks what reaches the disk, reading
// it back with ReadGifTiming, LoadImageFrames and giflib. FakeProgress takes the place of the
// progress window: it records range, positions and messages, can cancel at a given look and can
// run code at each look through onPump. An export of n pictures makes three passes, render,
// palette and reduce, over a range of 3 * n. The cancel test relies on this: it runs one whole
// export to learn the position at each look, then repeats the export with a cancel at chosen
// looks.
constexpr std::uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kYellow = 0xFFFFFF00;

struct SequenceCase {
    // Its length sets how many frames are built; frame i gets the delay 20 + i.
    std::vector<int> transitions;  // one per frame
    // Includes the pictures that transitions add, so its length is also the expected picture
    // count.
    std::vector<int> delays;       // expected, in file order
};

class GifExportSequence : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(GifExportSequence, WritesEveryPictureWithItsDelay) {
    const SequenceCase& c = GetParam();
    auto settings = giftest::MakeSettings(16, 12);
    std::vector<std::unique_ptr<CGifFrame>> frames;
    const std::uint32_t colours[] = {kRed, kGreen, kYellow};
    for (std::size_t i = 0; i < c.transitions.size(); ++i)
        AddFrame(frames, settings.get(), SolidPicture(8, 6, colours[i % 3]), 20 + int(i), c.transitions[i]);
    const std::string path = giftest::TestFolder("sequence") + "/out.gif";
    FakeProgress progress;
    ASSERT_TRUE(gifmaker::ExportGif(frames, *settings, path, &progress, {"Saving"}));

    const int n = static_cast<int>(c.delays.size());
    EXPECT_EQ(gifmaker::CountExportPictures(frames), n);
    // Each picture counts once per pass: three plain frames give 9, and the row with one
    // transition has 1 + 9 + 1 = 11 pictures and gives 33.
    EXPECT_EQ(progress.range, 3 * n);
    ASSERT_FALSE(progress.positions.empty());
    EXPECT_EQ(progress.positions.back(), 3 * n);
    EXPECT_EQ(progress.messages, std::vector<std::string>{"Saving"});
    std::vector<int> delays;
    // Starts at -2, so the 0 expected below must come from the file, where it means repeating
    // without end.
    int loops = -2;
    ASSERT_TRUE(imaging::ReadGifTiming(path, &delays, &loops));
    EXPECT_EQ(delays, c.delays);
    EXPECT_EQ(loops, 0);
}

INSTANTIATE_TEST_SUITE_P(Counts, GifExportSequence,
                         ::testing::Values(SequenceCase{{0, 0, 0}, {20, 21, 22}},
                                           // A transition adds nine steps of 7 hundredths after its frame.
                                           SequenceCase{{1, 0}, {20, 7, 7, 7, 7, 7, 7, 7, 7, 7, 21}},
                                           // A single frame's transition leads back to itself.
                                           SequenceCase{{5}, {20, 7, 7, 7, 7, 7, 7, 7, 7, 7}}));

}  // namespace

namespace {

using giftest::AddFrame;
using giftest::FakeProgress;
using giftest::SolidPicture;

constexpr std::uint32_t kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF;

// Two frames with a transition each: 20 pictures, so every pass has several looks at the progress window.
struct TwoFrames {
    // The members below are initialised before this body runs, so settings already exists here
    // although it is declared further down.
    TwoFrames() {
        AddFrame(frames, settings.get(), SolidPicture(8, 8, kRed), 30, CGifFrame::kSlideLeft);
        AddFrame(frames, settings.get(), SolidPicture(8, 8, kGreen), 40, CGifFrame::kFadeWhite);
    }
    // Declared before frames, so it is destroyed after the frames that were given a pointer to it.
    std::unique_ptr<CGifOutputSettings> settings = giftest::MakeSettings(24, 16);
    std::vector<std::unique_ptr<CGifFrame>> frames;
};

// Binary mode keeps the bytes as they are. A file that cannot be opened gives an empty string,
// which then differs from the content the caller expects.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(GifExport, CancelInAnyPassWritesNothingAndKeepsTheOldFile) {
    TwoFrames two;
    const std::string folder = giftest::TestFolder("cancel");
    const std::string path = folder + "/out.gif";
    // How many looks a whole export takes, and the position reached at each.
    FakeProgress whole;
    std::vector<int> positionAtLook;
    // Notes the last position reported before each look, or 0 when there is none yet, which tells
    // the pass a look belongs to.
    whole.onPump = [&](int) {
        positionAtLook.push_back(whole.positions.empty() ? 0 : whole.positions.back());
    };
    ASSERT_TRUE(gifmaker::ExportGif(two.frames, *two.settings, path, &whole));
    const int n = gifmaker::CountExportPictures(two.frames);
    ASSERT_EQ(n, 20);

    const std::string before = "an older picture";
    // The first look, one in the render pass, the first and last of the palette pass, one in the reduce pass
    // and the very last.
    std::vector<int> looks;
    // Looks count from 1 and the vector from 0. With n = 20 the passes end at 20, 40 and 60:
    // positions 1 to 19 lie in the render pass, 20 is where the palette pass starts, 39 is just
    // before its last picture, and 41 to 59 lie in the reduce pass.
    for (int look = 1; look <= whole.pumps; ++look) {
        const int at = positionAtLook[look - 1];
        if (look == 1 || look == whole.pumps || at == n || at == 2 * n - 1 || (at > 2 * n && at < 3 * n) ||
            (at > 0 && at < n))
            looks.push_back(look);
    }
    // Without this, an export with hardly any looks would let the loop below pass while testing
    // next to nothing.
    ASSERT_GE(looks.size(), 5u);
    for (int look : looks) {
        {
            // The old content is written anew for each look, and the inner scope closes the stream
            // so that it is on disk before the export starts.
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out << before;
        }
        FakeProgress progress(look);
        EXPECT_FALSE(gifmaker::ExportGif(two.frames, *two.settings, path, &progress)) << look;
        EXPECT_EQ(ReadAll(path), before) << look;
        // Nothing else is left in the folder, and the next export may run.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1) << look;
        EXPECT_FALSE(gifmaker::IsExporting());
    }
}

TEST(GifExport, FailsWithoutFramesForAMissingFolderAndForTooManyLargePictures) {
    TwoFrames two;
    const std::string folder = giftest::TestFolder("fails");
    FakeProgress progress;
    EXPECT_FALSE(gifmaker::ExportGif({}, *two.settings, folder + "/none.gif", &progress));
    std::string failure;
    EXPECT_FALSE(
        gifmaker::ExportGif(two.frames, *two.settings, folder + "/missing/out.gif", &progress, {}, &failure));
    EXPECT_FALSE(failure.empty());
    // 200 pictures of 2048 x 2048 would hold more than the render budget at once: refused before rendering.
    auto huge = giftest::MakeSettings(2048, 2048);
    std::vector<std::unique_ptr<CGifFrame>> many;
    // Each frame counts for itself and nine transition steps, so 20 frames give 200 pictures. The
    // sources stay at 4 x 4, because it is the output size that weighs on the budget.
    for (int i = 0; i < 20; ++i)
        AddFrame(many, huge.get(), SolidPicture(4, 4, kRed), 10, CGifFrame::kFadeBlack);
    FakeProgress untouched;
    EXPECT_FALSE(gifmaker::ExportGif(many, *huge, folder + "/huge.gif", &untouched));
    // No look at the progress window means that no pass had begun.
    EXPECT_EQ(untouched.pumps, 0);
    // Covers all three refused exports: neither a target nor a temporary file may remain.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 0);
}

TEST(GifExport, ASecondExportDuringTheFirstIsRefused) {
    TwoFrames two;
    const std::string folder = giftest::TestFolder("guard");
    FakeProgress progress;
    // Starts as true, so the test fails if the nested export is never reached.
    bool nestedResult = true;
    bool seenExporting = false;
    // Starts the second export from inside the first, at its third look, while the first is surely
    // still running. Checking for that one look keeps it to a single attempt.
    progress.onPump = [&](int look) {
        if (look != 3)
            return;
        seenExporting = gifmaker::IsExporting();
        FakeProgress inner;
        nestedResult = gifmaker::ExportGif(two.frames, *two.settings, folder + "/inner.gif", &inner);
    };
    EXPECT_TRUE(gifmaker::ExportGif(two.frames, *two.settings, folder + "/outer.gif", &progress));
    EXPECT_TRUE(seenExporting);
    EXPECT_FALSE(nestedResult);
    EXPECT_FALSE(std::filesystem::exists(folder + "/inner.gif"));
    EXPECT_FALSE(gifmaker::IsExporting());
}

// Reads a GIF with giflib's own slurping reader.
struct Slurped {
    // If opening fails, gif is null, the slurp is skipped and the destructor has nothing to close.
    // If the slurp fails, ok is false but gif stays open until the destructor.
    explicit Slurped(const std::string& path) {
        int error = 0;
        gif = DGifOpenFileName(path.c_str(), &error);
        ok = gif && DGifSlurp(gif) == GIF_OK;
    }
    ~Slurped() {
        int error = 0;
        if (gif)
            DGifCloseFile(gif, &error);
    }
    // Looks the index up in the global palette, so it suits images without a palette of their own,
    // and x and y must lie inside the image.
    std::uint32_t Pixel(int image, int x, int y) const {
        const SavedImage& saved = gif->SavedImages[image];
        const GifColorType c = gif->SColorMap->Colors[saved.RasterBits[y * saved.ImageDesc.Width + x]];
        return 0xFF000000u | (std::uint32_t(c.Red) << 16) | (std::uint32_t(c.Green) << 8) | c.Blue;
    }
    // Owns the images and the palette, so pointers taken from it are good only while this object
    // lives.
    GifFileType* gif = nullptr;
    bool ok = false;
};

// Compares channel by channel, because a difference of 1 in red would be 65536 in the packed
// number. Alpha is left out.
void ExpectNear(std::uint32_t actual, std::uint32_t expected, int tolerance, const std::string& where) {
    for (int shift : {16, 8, 0})
        EXPECT_NEAR(int((actual >> shift) & 0xFF), int((expected >> shift) & 0xFF), tolerance) << where;
}

TEST(GifExport, RoundTripThroughOurDecoderAndGiflib) {
    auto settings = giftest::MakeSettings(32, 24);
    std::vector<std::unique_ptr<CGifFrame>> frames;
    AddFrame(frames, settings.get(), SolidPicture(8, 8, kRed), 25, CGifFrame::kSlideUp);
    AddFrame(frames, settings.get(), SolidPicture(8, 8, kWhite), 60, CGifFrame::kNoTransition);
    AddFrame(frames, settings.get(), SolidPicture(8, 8, kYellow), 80, CGifFrame::kNoTransition);
    const std::string path = giftest::TestFolder("roundtrip") + "/out.gif";
    // Passing null for the progress runs the export without reports and without a way to cancel.
    ASSERT_TRUE(gifmaker::ExportGif(frames, *settings, path, nullptr));

    // Expected pictures, rendered as the export renders them.
    std::vector<CImageBuffer> expected;
    std::vector<int> expectedDelays;
    // Frame 0 has a transition, so it gives ten pictures at progress 0, 10 and so on to 90.
    // Progress 100 is left out, since it would repeat the picture of frame 1.
    for (int s = 0; s < 10; ++s) {
        expected.emplace_back();
        int delay = 0;
        ASSERT_TRUE(gifmaker::RenderExportFrame(frames, *settings, 0, 10 * s, expected.back(), &delay));
        expectedDelays.push_back(delay);
    }
    // These frames have no transition and give one picture each, which makes 10 + 2 = 12.
    for (int i : {1, 2}) {
        expected.emplace_back();
        int delay = 0;
        ASSERT_TRUE(gifmaker::RenderExportFrame(frames, *settings, i, 0, expected.back(), &delay));
        expectedDelays.push_back(delay);
    }
    EXPECT_EQ(expectedDelays, (std::vector<int>{25, 7, 7, 7, 7, 7, 7, 7, 7, 7, 60, 80}));

    Slurped slurped(path);
    ASSERT_TRUE(slurped.ok);
    GifFileType* gif = slurped.gif;
    EXPECT_EQ(gif->SWidth, 32);
    EXPECT_EQ(gif->SHeight, 24);
    ASSERT_NE(gif->SColorMap, nullptr);
    EXPECT_EQ(gif->SColorMap->ColorCount, 256);
    ASSERT_EQ(gif->ImageCount, 12);
    bool comment = false;
    int loops = -1;
    // giflib attaches extensions read before an image to that image and keeps only trailing ones
    // on the file, so the comment is looked for in both places. The text has no terminator to rely
    // on, hence the length from ByteCount.
    for (int e = 0; e < gif->ExtensionBlockCount; ++e) {
        const ExtensionBlock& block = gif->ExtensionBlocks[e];
        if (block.Function == COMMENT_EXT_FUNC_CODE)
            comment =
                std::string(reinterpret_cast<char*>(block.Bytes), block.ByteCount) == gifmaker::kGifComment;
    }
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        // Null means that the image uses the global palette, which Slurped::Pixel depends on.
        EXPECT_EQ(image.ImageDesc.ColorMap, nullptr) << "one palette for all";
        EXPECT_EQ(image.ImageDesc.Width, 32);
        GraphicsControlBlock control;
        ASSERT_EQ(DGifSavedExtensionToGCB(gif, i, &control), GIF_OK);
        EXPECT_EQ(control.DelayTime, expectedDelays[i]) << i;
        for (int e = 0; e < image.ExtensionBlockCount; ++e) {
            const ExtensionBlock& block = image.ExtensionBlocks[e];
            // The name is one block and its data the next, so there must be a block at e + 1. In
            // the data, bytes 1 and 2 hold the loop count with the low byte first: 5 and 1 would
            // mean 5 + 256 = 261.
            if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
                std::memcmp(block.Bytes, "NETSCAPE2.0", 11) == 0 && e + 1 < image.ExtensionBlockCount) {
                const ExtensionBlock& data = image.ExtensionBlocks[e + 1];
                loops = data.Bytes[1] | (data.Bytes[2] << 8);
            }
            // Joined with the earlier result, so a later comment block with other text cannot undo
            // a match.
            if (block.Function == COMMENT_EXT_FUNC_CODE)
                comment = comment || std::string(reinterpret_cast<char*>(block.Bytes), block.ByteCount) ==
                                         gifmaker::kGifComment;
        }
    }
    EXPECT_TRUE(comment);
    EXPECT_EQ(loops, 0);

    // Our decoder: the same frames and colours as rendered (solid areas come out exact or nearly so).
    std::vector<std::unique_ptr<CImageBuffer>> decoded;
    ASSERT_TRUE(LoadImageFrames(path, decoded));
    ASSERT_EQ(decoded.size(), expected.size());
    for (std::size_t i = 0; i < decoded.size(); ++i) {
        ASSERT_EQ(decoded[i]->GetWidth(), 32);
        for (auto [x, y] : {std::pair{3, 3}, std::pair{16, 12}, std::pair{28, 20}, std::pair{16, 2}}) {
            const std::string where =
                "picture " + std::to_string(i) + " at " + std::to_string(x) + ", " + std::to_string(y);
            // Both readers are held against the same rendering, so an encoding that just one of
            // them accepts would show. Eight steps per channel leave room for a near colour from
            // the shared palette, but not for confusing red, white and yellow.
            ExpectNear(decoded[i]->GetPixel(x, y), expected[i].GetPixel(x, y), 8, where);
            ExpectNear(slurped.Pixel(int(i), x, y), expected[i].GetPixel(x, y), 8, where);
        }
    }
}

}  // namespace
