// What the screen tool tests share: a private home, a fake desktop with a known pattern, an editor sink that
// keeps what it is given, and message boxes answered and recorded.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/DocumentSinks.h"
#include "imaging/ImageBuffer.h"
#include "platform/system/ScreenAccessFake.h"
#include "platform/window/Application.h"
#include "platform/window/MessageBox.h"
#include "platform/window/Testing.h"
#include "tests/support/TempHome.h"

namespace screentest {

// Every pixel of the fake desktop tells its own position.
inline std::uint32_t PatternPixel(int x, int y) {
    return static_cast<std::uint32_t>((x & 0xFF) << 16 | (y & 0xFF) << 8 | ((x + y) & 0xFF));
}

// Pictures for a person to look at, beside the test programs in the build folder.
inline std::string ShotPath(const std::string& name) {
    return std::string(ORVENLY_BIN_DIR) + "/../tests/" + name + ".png";
}

class RecordingSink : public IDocumentSink {
public:
    bool OpenImage(CImageBuffer* image, const std::string& name) override {
        images.emplace_back();
        images.back().CopyFrom(*image);
        names.push_back(name);
        return true;
    }
    bool OpenFile(const std::string&) override { return false; }
    bool HasImage() override { return !images.empty(); }
    bool RenderImage(CImageBuffer&) override { return false; }

    std::vector<CImageBuffer> images;
    std::vector<std::string> names;
};

// True when `image` shows the desktop pattern from `rect`'s top-left corner on.
inline ::testing::AssertionResult ShowsPattern(const CImageBuffer& image, const RECT& rect) {
    if (image.GetWidth() != rect.right - rect.left || image.GetHeight() != rect.bottom - rect.top)
        return ::testing::AssertionFailure() << "size " << image.GetWidth() << "x" << image.GetHeight();
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            if ((image.GetPixel(x, y) & 0xFFFFFF) != PatternPixel(rect.left + x, rect.top + y))
                return ::testing::AssertionFailure() << "pixel " << x << "," << y;
    return ::testing::AssertionSuccess();
}

class ScreenToolTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { wintest::EnsureApplication(); }

    void SetUp() override {
        screen->SetDesktop(400, 300, PatternPixel);
        SetEditorDocumentSink(&sink);
    }
    void TearDown() override { SetEditorDocumentSink(nullptr); }

    // Message boxes are answered at once; their texts are kept.
    std::vector<std::string> messages;
    ScopedModalHook hook{[this](const ModalRequest& request) {
        if (request.kind != ModalKind::MessageBox)
            return ModalAnswer::Normal();
        messages.push_back(request.text);
        return ModalAnswer::Answer(IDOK);
    }};
    TempHome home;
    platform::ScopedFakeScreen screen;
    RecordingSink sink;
};

}  // namespace screentest
