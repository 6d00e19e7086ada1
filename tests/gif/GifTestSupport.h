// Small fixtures of the GIF maker's tests: solid frames, a progress window that counts and cancels, and a
// folder of their own in the temporary folder.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gif/GifExport.h"
#include "gif/GifFrame.h"
#include "gif/GifOutputSettings.h"
#include "imaging/ImageBuffer.h"

namespace giftest {

inline CImageBuffer SolidPicture(int width, int height, std::uint32_t argb) {
    CImageBuffer picture(width, height);
    picture.Fill(argb);
    return picture;
}

// Settings that leave the settings store alone: custom size, stretch, blue background.
inline std::unique_ptr<CGifOutputSettings> MakeSettings(int width, int height, int fit = 0, int anchor = 4,
                                                        COLORREF background = RGB(0, 0, 255)) {
    return std::make_unique<CGifOutputSettings>(CGifOutputSettings::kSizeCustom, width, height, 50, fit,
                                                anchor, background, false);
}

inline void AddFrame(std::vector<std::unique_ptr<CGifFrame>>& frames, CGifOutputSettings* settings,
                     const CImageBuffer& picture, int delay, int transition) {
    auto frame = std::make_unique<CGifFrame>(settings);
    frame->Load(picture, "", delay, true);
    frame->SetTransition(transition);
    frames.push_back(std::move(frame));
}

// Counts what the export reports; cancels at the given look (1 = the first), or never (0).
class FakeProgress : public IGifExportProgress {
public:
    explicit FakeProgress(int cancelAt = 0) : cancelAt(cancelAt) {}
    void SetRange(int total) override { range = total; }
    void SetPos(int position) override { positions.push_back(position); }
    void SetMessage(const std::string& text) override { messages.push_back(text); }
    bool PumpMessages() override {
        ++pumps;
        if (onPump)
            onPump(pumps);
        return cancelAt > 0 && pumps >= cancelAt;
    }
    int cancelAt = 0;
    int range = -1;
    int pumps = 0;
    std::vector<int> positions;
    std::vector<std::string> messages;
    std::function<void(int)> onPump;
};

// A fresh folder for one test, under the build tree.
// A fresh folder of this test and process: parameterised cases and parallel runs never share one.
inline std::string TestFolder(const std::string& name) {
    std::string test = name + "-" + std::to_string(getpid());
    if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info())
        test += std::string("-") + info->test_suite_name() + "-" + info->name();
    for (char& c : test)
        if (c == '/')
            c = '_';
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "orvenly-gif-tests" / test;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder.string();
}

}  // namespace giftest
