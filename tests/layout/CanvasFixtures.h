// Fixtures of the canvas tests: a decoder of solid pictures, a log of a canvas's events and a drop receiver.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "controls/TabPage.h"
#include "imaging/ImageBuffer.h"
#include "imaging/ImageCodec.h"
#include "layout/PhotoPool.h"
#include "services/EventListener.h"

// Files are solid pictures of a size and colour, reduced to the box the pool asks for, as the real decoder
// does; a size of 0 x 0 is a file whose frame gave no picture, a path not listed one that does not read.
// Counts every decode and keeps the boxes of DecodeFrame calls.
class SolidDecoder : public IPhotoDecoder {
public:
    struct File {
        int width;
        int height;
        std::uint32_t argb;
    };
    std::map<std::string, File> files;
    int decodes = 0;
    std::vector<std::pair<int, int>> frameRequests;

    bool DecodeFrames(const std::string& path, int maxWidth, int maxHeight, std::vector<PoolFrame>& frames,
                      std::unique_ptr<CImageCodec>&) override {
        frames.clear();
        auto it = files.find(path);
        if (it == files.end())
            return false;
        ++decodes;
        frames.push_back(Make(it->second, maxWidth, maxHeight));
        return true;
    }
    bool DecodeFrame(const std::string& path, int, int maxWidth, int maxHeight, PoolFrame& frame) override {
        frameRequests.push_back({maxWidth, maxHeight});
        auto it = files.find(path);
        if (it == files.end())
            return false;
        ++decodes;
        frame = Make(it->second, maxWidth, maxHeight);
        return true;
    }

private:
    static PoolFrame Make(const File& f, int maxWidth, int maxHeight) {
        PoolFrame frame;
        frame.image = std::make_unique<CImageBuffer>();
        frame.sourceWidth = f.width;
        frame.sourceHeight = f.height;
        if (f.width <= 0)
            return frame;
        int w = f.width, h = f.height;
        if (maxWidth > 0 && maxHeight > 0 && (w > maxWidth || h > maxHeight)) {
            const double s = std::min(double(maxWidth) / w, double(maxHeight) / h);
            w = std::max(1, int(w * s + 0.5));
            h = std::max(1, int(h * s + 0.5));
        }
        frame.image->Create(w, h);
        frame.image->Fill(f.argb);
        return frame;
    }
};

class EventLog : public IEventListener {
public:
    std::vector<std::string> events;
    void OnEvent(CWnd*, const std::string& event, const std::string& argument) override {
        events.push_back(event + " " + argument);
    }
};

class DropLog : public ITabPage {
public:
    std::vector<std::string> files;
    void AddFiles(CWnd*, const std::vector<std::string>& list) override { files = list; }
    void GetName(std::string& out) override { out = "test"; }
    CWnd* GetWindow() override { return nullptr; }
    void OnActivate() override {}
    void OnDeactivate() override {}
    bool CanClose() override { return true; }
    void OnExit() override {}
};
