// The animated GIF writer: frames of every kind of index data come back from giflib exactly, through the
// table resets of long noisy frames, and a failing sink fails the write.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "imaging/formats/gif/GifAnimation.h"

namespace {

// Encodes known index buffers with the writer into a string, then has giflib decode that string
// and compares raster, palette and delays with what went in. Memory carries the encoded bytes from
// the writer's sink to giflib's read callback, with at marking how far giflib has read. A second
// test gives the writer a sink that refuses each chunk and expects an error by Finish at the
// latest.
struct Memory {
    std::string bytes;
    std::size_t at = 0;
};

int ReadMemory(GifFileType* gif, GifByteType* out, int count) {
    auto* m = static_cast<Memory*>(gif->UserData);
    // Clamps the request to what is left, so at the end nothing is copied and 0 is returned, which
    // giflib takes as a failed read.
    const std::size_t n = std::min<std::size_t>(std::size_t(count), m->bytes.size() - m->at);
    std::memcpy(out, m->bytes.data() + m->at, n);
    m->at += n;
    return int(n);
}

TEST(GifAnimationWriter, FramesComeBackExactlyThroughGiflib) {
    constexpr int width = 301, height = 97;
    std::mt19937 random(7);
    std::vector<std::vector<std::uint8_t>> frames;
    frames.emplace_back(width * height, 0);  // one index: the longest runs
    std::vector<std::uint8_t> noise(width * height);
    for (auto& v : noise)
        v = std::uint8_t(random());  // every index, many table resets
    frames.push_back(noise);
    std::vector<std::uint8_t> ramp(width * height);
    // Short runs of three: pixels 0 to 2 hold 0, 765 to 767 hold 255, and 768 starts at 0 again.
    for (std::size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = std::uint8_t((i / 3) % 256);
    frames.push_back(ramp);
    std::vector<std::uint8_t> few(width * height);
    for (auto& v : few)
        v = std::uint8_t(random() % 3 + 250);
    frames.push_back(few);

    imaging::GifAnimationPalette palette;
    for (int i = 0; i < 256; ++i)
        palette.colours[i] = std::uint32_t(i) << 16 | std::uint32_t(255 - i) << 8 | std::uint32_t(i / 2);
    Memory memory;
    imaging::CGifAnimationWriter writer;
    ASSERT_TRUE(writer.Begin(width, height, palette, 3, "note", [&](std::string_view b) {
        memory.bytes.append(b);
        return true;
    }));
    // The delays 10 to 13 differ, so one attached to the wrong frame shows up below.
    for (std::size_t i = 0; i < frames.size(); ++i)
        ASSERT_TRUE(writer.AddFrame(frames[i].data(), int(10 + i)));
    ASSERT_TRUE(writer.Finish()) << writer.GetFailure();

    int error = 0;
    GifFileType* gif = DGifOpen(&memory, ReadMemory, &error);
    ASSERT_NE(gif, nullptr);
    ASSERT_EQ(DGifSlurp(gif), GIF_OK) << GifErrorString(gif->Error);
    ASSERT_EQ(gif->ImageCount, int(frames.size()));
    // Entry 200 was packed with red 200 and green 255 - 200 = 55, so swapped channels would show.
    EXPECT_EQ(gif->SColorMap->Colors[200].Red, 200);
    EXPECT_EQ(gif->SColorMap->Colors[200].Green, 55);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const SavedImage& image = gif->SavedImages[i];
        ASSERT_EQ(image.ImageDesc.Width, width);
        EXPECT_EQ(std::memcmp(image.RasterBits, frames[i].data(), frames[i].size()), 0) << "frame " << i;
        GraphicsControlBlock control;
        ASSERT_EQ(DGifSavedExtensionToGCB(gif, int(i), &control), GIF_OK);
        EXPECT_EQ(control.DelayTime, int(10 + i));
        EXPECT_EQ(control.TransparentColor, NO_TRANSPARENT_COLOR);
    }
    DGifCloseFile(gif, &error);
}

TEST(GifAnimationWriter, AFailingSinkFailsTheWrite) {
    imaging::GifAnimationPalette palette;
    std::vector<std::uint8_t> noise(640 * 480);
    std::mt19937 random(3);
    for (auto& v : noise)
        v = std::uint8_t(random());
    imaging::CGifAnimationWriter writer;
    ASSERT_TRUE(writer.Begin(640, 480, palette, 0, "", [](std::string_view) { return false; }));
    bool ok = true;
    // Begin is expected to succeed although the sink refuses, so the failure may surface in an
    // AddFrame or as late as Finish. The loop stops at the first false, and Finish is not called
    // after a failed frame.
    for (int i = 0; ok && i < 8; ++i)
        ok = writer.AddFrame(noise.data(), 5);
    EXPECT_FALSE(ok && writer.Finish());
    EXPECT_FALSE(writer.GetFailure().empty());
}

}  // namespace
