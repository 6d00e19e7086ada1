// Shared pieces of the thumbnail model and cache tests: picture files that name their own size, a loader
// that reads them (counting, optionally holding at one file or at every file), a clock the test moves, and a
// view that records what the model asks of it.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "common/Paths.h"
#include "controls/ThumbnailModel.h"
#include "imaging/ImageBuffer.h"

namespace thumbtest {

// A fake picture file: its text is "<width>x<height>"; any other text makes it unreadable.
inline void WriteFakePicture(const std::string& path, int width, int height) {
    std::ofstream(path, std::ios::binary) << width << "x" << height;
}
inline void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Reads fake pictures: a picture of the named size whose pixels all carry the file's size as colour, so a
// cached thumbnail can be told from a fresh one. Thread-safe.
class FakeLoader {
public:
    std::atomic<int> calls{0};
    std::atomic<std::uint32_t>* clock = nullptr;  // moved on by `costMs` per file when set
    std::uint32_t costMs = 0;

    // Holds the loader inside the file whose name is `name` until Release.
    void HoldAt(const std::string& name) {
        std::lock_guard guard(lock);
        holdName = name;
        released = false;
    }
    bool WaitUntilHeld(int timeoutMs = 5000) {
        std::unique_lock guard(lock);
        return changed.wait_for(guard, std::chrono::milliseconds(timeoutMs), [&] { return held; });
    }
    // Holds every call until Release (each one counts as in flight meanwhile).
    void HoldAll() {
        std::lock_guard guard(lock);
        holdAll = true;
        released = false;
    }
    // True once `count` calls are inside the loader at the same time.
    bool WaitUntilInFlight(int count, int timeoutMs = 5000) {
        std::unique_lock guard(lock);
        return changed.wait_for(guard, std::chrono::milliseconds(timeoutMs),
                                [&] { return inFlight >= count; });
    }
    void Release() {
        std::lock_guard guard(lock);
        released = true;
        changed.notify_all();
    }
    // Releases the held file after `ms` from another thread (the test's thread is then waiting).
    void ReleaseLater(int ms) {
        releaser = std::thread([this, ms] {
            WaitUntilHeld();
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            Release();
        });
    }
    ~FakeLoader() {
        Release();
        if (releaser.joinable())
            releaser.join();
    }
    std::vector<std::string> Loaded() {
        std::lock_guard guard(lock);
        return loaded;
    }

    ThumbnailLoader Function() {
        return [this](const std::string& path, int, int, CImageBuffer& image, int& width, int& height) {
            ++calls;
            {
                std::unique_lock guard(lock);
                loaded.push_back(GetFileNamePart(path));
                ++inFlight;
                changed.notify_all();
                if (holdAll || (!holdName.empty() && GetFileNamePart(path) == holdName)) {
                    held = true;
                    changed.notify_all();
                    changed.wait(guard, [&] { return released; });
                }
                --inFlight;
            }
            if (clock)
                *clock += costMs;
            std::ifstream in(path, std::ios::binary);
            int w = 0, h = 0;
            char x = 0;
            if (!(in >> w >> x >> h) || x != 'x' || w <= 0 || h <= 0)
                return false;
            if (!image.Create(w, h))
                return false;
            image.Fill(0xFF000000u | static_cast<std::uint32_t>(w * 1000 + h));
            width = w;
            height = h;
            return true;
        };
    }

private:
    std::mutex lock;
    std::condition_variable changed;
    std::string holdName;
    bool holdAll = false;
    bool held = false;
    int inFlight = 0;
    bool released = true;
    std::vector<std::string> loaded;
    std::thread releaser;
};

// Records the model's calls; every call must come on the thread that made the view.
class RecordingView : public IThumbnailModelView {
public:
    struct Range {
        int first;
        int count;
    };
    CThumbnailModel* model = nullptr;
    std::vector<Range> drawn;
    int redraws = 0;
    int scrollUpdates = 0;
    int resets = 0;
    int removals = 0;
    std::vector<int> selected;
    std::vector<std::string> calls;  // the order of calls, by name
    const std::thread::id owner = std::this_thread::get_id();

    ~RecordingView() override {
        if (model)
            model->DetachView(this);
    }

    void SetModel(CThumbnailModel* m) override {
        Note("SetModel");
        model = m;
    }
    void DrawRange(int first, int count) override {
        Note("DrawRange");
        drawn.push_back({first, count});
    }
    void Redraw() override {
        Note("Redraw");
        ++redraws;
    }
    void UpdateScrollBars() override {
        Note("UpdateScrollBars");
        ++scrollUpdates;
    }
    void ResetView() override {
        Note("ResetView");
        ++resets;
    }
    void OnItemsRemoved() override {
        Note("OnItemsRemoved");
        ++removals;
    }
    void SelectOnly(int index) override {
        Note("SelectOnly");
        selected = {index};
    }
    void EnsureVisible(int, bool) override { Note("EnsureVisible"); }

    // Every index drawn, in drawing order.
    std::vector<int> DrawnIndices() const {
        std::vector<int> out;
        for (const Range& r : drawn)
            for (int i = 0; i < r.count; ++i)
                out.push_back(r.first + i);
        return out;
    }

private:
    void Note(const char* name) {
        EXPECT_EQ(std::this_thread::get_id(), owner) << name << " called off the user-interface thread";
        calls.push_back(name);
    }
};

}  // namespace thumbtest
