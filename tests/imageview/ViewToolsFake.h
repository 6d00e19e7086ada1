// A view whose host side is a fake: it holds the picture, the opened picture and a transform, keeps every
// undo step as a copy of the picture and the layer, and records the events, scrolls and reports the tools
// send.
#pragma once

#include <string>
#include <vector>

#include <QPoint>

#include <gtest/gtest.h>

#include "imageview/ImageView.h"
#include "platform/window/Testing.h"

// The application must exist before the view's own constructor runs.
struct ApplicationFirst {
    ApplicationFirst() { wintest::EnsureApplication(); }
};

class FakeView : private ApplicationFirst, public CImageView {
public:
    explicit FakeView(int width = 40, int height = 30, std::uint32_t argb = 0xFFFFFFFF) {
        picture.Create(width, height);
        picture.Fill(argb);
        opened = picture;
    }

    const CImageBuffer& Picture() const override { return picture; }
    CImageBuffer& PictureForPreview() override { return picture; }
    void CommitPicture(CImageBuffer&& next) override {
        steps.push_back({picture, objects});
        picture = std::move(next);
    }
    void RecordObjectStep() override { steps.push_back({picture, objects}); }
    void DropLastStep() override {
        ASSERT_FALSE(steps.empty());
        steps.pop_back();
    }
    const ViewTransform& Transform() const override { return transform; }
    void RepaintPicture() override {}
    void RepaintOverlay() override {}
    void ScrollByScreen(int dx, int dy) override { scrolled += QPoint(dx, dy); }
    void SendViewEvent(const std::string& name, const std::string& argument) override {
        events.push_back(name + ":" + argument);
    }
    void ReportStatus() override {}
    void ReportChange() override {}
    void SetPointerCursor(int) override {}
    const CImageBuffer& OpenedPicture() const override { return opened; }

    int StepCount() const { return int(steps.size()); }
    // Goes back one step the way the view's history does.
    void UndoStep() {
        ASSERT_FALSE(steps.empty());
        picture = steps.back().picture;
        objects = steps.back().objects;
        steps.pop_back();
    }

    CViewTools& ToolsForTest() { return tools; }
    CViewObjectLayer& Layer() { return objects; }

    // Gestures at picture points, through the transform as the window would give them.
    void Press(QPointF p, unsigned flags = 0) { tools.MouseDown(*this, transform.ToWindow(p), flags); }
    void MoveTo(QPointF p, unsigned flags = 0) { tools.MouseMove(*this, transform.ToWindow(p), flags); }
    void Release(QPointF p, unsigned flags = 0) { tools.MouseUp(*this, transform.ToWindow(p), flags); }
    void Drag(QPointF from, QPointF to, unsigned flags = 0) {
        Press(from, flags);
        MoveTo((from + to) / 2, flags);
        MoveTo(to, flags);
        Release(to, flags);
    }
    void Click(QPointF p, unsigned flags = 0) {
        Press(p, flags);
        Release(p, flags);
    }

    struct Step {
        CImageBuffer picture;
        CViewObjectLayer objects;
    };
    CImageBuffer picture;
    CImageBuffer opened;
    ViewTransform transform;
    std::vector<Step> steps;
    std::vector<std::string> events;
    QPoint scrolled;
};
