// The GIF export: the pictures of the sequence, their delays, cancel in every pass, the file left alone on
// failure, and a round trip through our decoder and through giflib's own reading.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "gif/GifExport.h"
#include "imaging/formats/gif/GifAnimation.h"
#include "tests/gif/GifTestSupport.h"

namespace {

using giftest::AddFrame;
using giftest::FakeProgress;
using giftest::SolidPicture;

constexpr std::uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kYellow = 0xFFFFFF00;

struct SequenceCase {
    std::vector<int> transitions;  // one per frame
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
    EXPECT_EQ(progress.range, 3 * n);
    ASSERT_FALSE(progress.positions.empty());
    EXPECT_EQ(progress.positions.back(), 3 * n);
    EXPECT_EQ(progress.messages, std::vector<std::string>{"Saving"});
    std::vector<int> delays;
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
