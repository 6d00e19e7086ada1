// The picture steps: orientation, the resize geometry, which operation each record value runs with which
// values, the adjustments' gate, cancelling between steps, and the batch's own pixel operations.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <vector>
#include <string>

#include "batch/Decorations.h"
#include "batch/PictureSteps.h"
#include "batch/ProcessingRecord.h"
#include "controls/FrameCatalog.h"
#include "imaging/ImageBuffer.h"
#include "imaging/PresetTables.h"
#include "platform/system/FileSystem.h"
#include "platform/window/Testing.h"

namespace {

// Checks the picture steps mostly by text: a subclass of the operations writes down each call with
// its values, and the tests compare that log with the expected one. Run sends a record through the
// steps on a small picture and hands the log back. The log has to be emptied before a new run,
// while the caches live on through a test so that a second run can show what was kept. The resize
// tests ask PlanResize for its numbers directly. The last tests use the real operations and look
// at sizes and pixels.
std::string Format(const char* format, double a = 0, double b = 0, double c = 0, double d = 0) {
    char text[128];
    // The conversions in the format must be ones for double, since that is how the values arrive.
    // Values the format does not use are ignored, and longer text is cut at 127 characters.
    std::snprintf(text, sizeof text, format, a, b, c, d);
    return text;
}

// Records each operation with its values, one per line, and leaves the picture as it is (the decoration and
// overlay loads are the real ones, so the caches can be seen at work).
class RecordingOperations : public CPictureOperations {
public:
    // Grows until it is cleared, so calls made one after another without a clear are read as one
    // sequence.
    std::string log;
    // Called after each recorded operation, with its name.
    std::function<void(const std::string&)> after;

    // The turns and flips leave the picture alone, so its width and height do not swap and later
    // steps still see the original size.
    void FlipA(CImageBuffer&) override { Add("FlipA"); }
    void FlipB(CImageBuffer&) override { Add("FlipB"); }
    void Rotate90(CImageBuffer&) override { Add("Rotate90"); }
    void Rotate180(CImageBuffer&) override { Add("Rotate180"); }
    void Rotate270(CImageBuffer&) override { Add("Rotate270"); }
    bool ResizeToFit(CImageBuffer&, int w, int h, int fit, int method, int flag) override {
        // Format takes four values at most, so the fifth is appended by a second call. Whole
        // numbers print without a decimal point under %g, which keeps the expected strings short.
        return Add(Format("ResizeToFit(%g,%g,%g,%g)", w, h, fit, method) + Format(" flag %g", flag));
    }
    // The crop is logged as left, top, right, bottom in source pixels. The unnamed int does not
    // reach the log, so the expected strings say nothing about it.
    bool CropResize(CImageBuffer&, const RECT& c, int w, int h, int, int method) override {
        return Add(Format("CropResize(%g,%g,%g,%g)", c.left, c.top, c.right, c.bottom) +
                   Format(" to %gx%g method %g", w, h, method));
    }
    bool StrengthA(CImageBuffer&, float x) override { return Add(Format("StrengthA(%g)", x)); }
    bool StrengthB(CImageBuffer&, float x) override { return Add(Format("StrengthB(%g)", x)); }
    bool ApplyTwoFactors(CImageBuffer&, float a, float r, int mode) override {
        return Add(Format("ApplyTwoFactors(%g,%g,%g)", a, r, mode));
    }
    // The direction becomes a number on its way to Format: 1 for up, 0 for down.
    bool StepAmount(CImageBuffer&, int d, bool up) override {
        return Add(Format("StepAmount(%g,%g)", d, up));
    }
    bool GradeLevel(CImageBuffer&, int i) override { return Add(Format("GradeLevel(%g)", i)); }
    bool ApplyPair(CImageBuffer&, int a, int b) override { return Add(Format("ApplyPair(%g,%g)", a, b)); }
    bool Shift(CImageBuffer&, int a, int flag) override { return Add(Format("Shift(%g,%g)", a, flag)); }
    bool AdjustMulti(CImageBuffer&, int count, const int* kinds, const int* amounts) override {
        std::string text = "AdjustMulti(";
        // A comma goes before every pair but the first, so kinds 4 and 2 with amounts 40 and 20
        // give "4:40,2:20". The order is the caller's and is part of what the tests check.
        for (int i = 0; i < count; ++i)
            text += Format(i ? ",%g:%g" : "%g:%g", kinds[i], amounts[i]);
        return Add(text + ")");
    }
    bool Adjust(CImageBuffer&, int kind, int amount, int flag) override {
        return Add(Format("Adjust(%g,%g,%g)", kind, amount, flag));
    }
    bool ApplyChannelOp(CImageBuffer&, int kind, int v, float s, int a) override {
        return Add(Format("ApplyChannelOp(%g,%g,%g,%g)", kind, v, s, a));
    }
    bool ApplyPreset(CImageBuffer&, int column, int group) override {
        return Add(Format("ApplyPreset(%g,%g)", column, group));
    }
    bool LoadDecoration(int index, CImageBuffer& out) override {
        // Logged before the load is tried, so a load that fails still leaves its line. A load line
        // without a draw line after it is how the tests recognise a missing picture.
        Add(Format("LoadDecoration(%g)", index));
        return CPictureOperations::LoadDecoration(index, out);
    }
    bool DrawDecoration(CImageBuffer&, const CImageBuffer& d, int strength, int flag) override {
        // The size of the loaded picture stands in the log, which shows that a real one reached
        // the draw, whether it was just loaded or came from the cache.
        return Add(Format("DrawDecoration(%gx%g,%g,%g)", d.GetWidth(), d.GetHeight(), strength, flag));
    }
    bool LoadOverlay(const std::string& name, CImageBuffer& out) override {
        Add("LoadOverlay(" + name + ")");
        return CPictureOperations::LoadOverlay(name, out);
    }
    bool DrawOverlayImage(CImageBuffer&, CImageBuffer& o, bool match) override {
        return Add(Format("DrawOverlayImage(%gx%g,%g)", o.GetWidth(), o.GetHeight(), match));
    }
    bool ToneEffect101(CImageBuffer&) override { return Add("ToneEffect101"); }
    bool ToneEffect102(CImageBuffer&) override { return Add("ToneEffect102"); }
    bool ToneEffect103(CImageBuffer&) override { return Add("ToneEffect103"); }
    bool ApplyFloatStep(CImageBuffer&, float x, int flag) override {
        return Add(Format("ApplyFloatStep(%g,%g)", x, flag));
    }
    bool LevelStep(CImageBuffer&, int n) override { return Add(Format("LevelStep(%g)", n)); }
    bool ApplyLevel(CImageBuffer&, int n) override { return Add(Format("ApplyLevel(%g)", n)); }
    bool ApplyFrame(CImageBuffer&, const CFrameCatalogItem& frame, int scale) override {
        return Add("ApplyFrame(" + frame.path + Format(",%g)", scale));
    }
    bool AddMargins(CImageBuffer&, const RECT& m, int lineWidth, std::uint32_t a1, int radius,
                    std::uint32_t a2) override {
        // The colours go through Hex because %g keeps six significant digits: 0xFF123456 would
        // print as 4.27938e+09 and its low bits would be lost.
        return Add(Format("AddMargins(%g,%g,%g,%g)", m.left, m.top, m.right, m.bottom) +
                   Format(" line %g corner %g ", lineWidth, radius) + Hex(a1) + " " + Hex(a2));
    }

private:
    static std::string Hex(std::uint32_t v) {
        char text[16];
        // Padded to eight digits, so a colour whose top byte is zero keeps its place in the text.
        std::snprintf(text, sizeof text, "%08X", v);
        return text;
    }
    // The one exit for recorded operations. It reports success, so the steps carry on as if the
    // operation had worked; a failure can come just from the two real loads.
    bool Add(const std::string& entry) {
        log += entry + "\n";
        // Called after the line is in the log, and given the entry without its line end. A test
        // can therefore compare it with the plain text of the operation, and whatever it sets
        // takes effect after that operation counts as run.
        if (after)
            after(entry);
        return true;
    }
};

// A border frame whose edges are a tenth of the framed picture's shorter side on every side.
CFrameCatalogItem TenthFrame() {
    CFrameCatalogItem frame;
    frame.kind = CFrameCatalogItem::Frame;
    frame.style = CFrameCatalogItem::Border;
    frame.path = "tenth";
    frame.framePicture = CImageBuffer(100, 100);
    frame.framePicture.Fill(0xFF884422);
    // The edges are measured against the reference of 100 below, which makes each a tenth. At a
    // framed shorter side of 150 they come to 15, and a frame scale of 200 doubles them.
    frame.insets = RECT{10, 10, 10, 10};
    frame.reference = 100;
    return frame;
}

// The test framework builds a new object of this class for each test, so the log and the caches
// start out empty there and nothing carries over from one test to the next.
class PictureStepsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { wintest::EnsureApplication(); }
    // The decorations and overlays of the staged program folder.
    void SetUp() override { platform::testing::SetExecutablePath(std::string(ORVENLY_BIN_DIR) + "/orvenly"); }
    void TearDown() override { platform::testing::SetExecutablePath(""); }

    // The operations the steps run for the record on a 40 x 30 picture.
    std::string Run(const CProcessingRecord& record) {
        // A new picture for each call, so two runs differ by the record and by what the caches
        // hold. It is landscape, which matters to the resize modes that look at the longer side.
        CImageBuffer picture(40, 30);
        ops.log.clear();
        StepOptions options;
        options.operations = &ops;
        // True means that the steps ran to the end; a cancelled run gives false. No cancel flag is
        // set here.
        EXPECT_TRUE(RunPictureSteps(record, picture, caches, options));
        return ops.log;
    }

    RecordingOperations ops;
    // Shared by the runs of one test on purpose: a second Run with the same record finds its
    // decoration and overlay here.
    CStepCaches caches;
};

// ---- Step 0

TEST_F(PictureStepsTest, OrientationTurnsAndFlipsAsTheItemSays) {
    struct Case {
        int turns;
        bool mirror, flip;
        const char* expected;
    };
    // Turns count modulo four, so 5 acts as 1 and 6 as 2. A mirror together with a flip adds two
    // turns: 7 + 2 = 9 leaves 1, a Rotate90, and 2 + 2 = 4 leaves nothing to do. A lone mirror or
    // flip comes before the turn; the order matters because swapping it with a quarter turn gives
    // another picture.
    const Case cases[] = {
        {0, false, false, ""},
        {1, false, false, "Rotate90\n"},
        {5, false, false, "Rotate90\n"},
        {6, false, false, "Rotate180\n"},
        {3, false, false, "Rotate270\n"},
        {2, true, false, "FlipA\nRotate180\n"},
        {3, false, true, "FlipB\nRotate270\n"},
        // A mirror with a flip is a half turn.
        {0, true, true, "Rotate180\n"},
        {1, true, true, "Rotate270\n"},
        {2, true, true, ""},
        {7, true, true, "Rotate90\n"},
    };
    for (const Case& c : cases) {
        CBatchFileItem item;
        item.quarterTurns = c.turns;
        item.mirror = c.mirror;
        item.flip = c.flip;
        CImageBuffer picture(3, 2);
        ops.log.clear();
        ApplyItemOrientation(picture, &item, &ops);
        EXPECT_EQ(ops.log, c.expected) << c.turns << " turns, mirror " << c.mirror << ", flip " << c.flip;
    }
    CImageBuffer picture(3, 2);
    // Cleared once for the two calls that follow, so the single check at the end covers both a
    // missing item and an empty picture with a turn to make.
    ops.log.clear();
    ApplyItemOrientation(picture, nullptr, &ops);
    CImageBuffer empty;
    CBatchFileItem turned;
    turned.quarterTurns = 1;
    ApplyItemOrientation(empty, &turned, &ops);
    EXPECT_EQ(ops.log, "");
}

// The half turn stands in for the mirror and flip on real pixels.
TEST_F(PictureStepsTest, AMirrorWithAFlipGivesTheSamePixelsAsBoth) {
    // The six pixels get the values 1 to 6, the last being 1 * 3 + 2 + 1, so a pixel that lands in
    // the wrong place cannot match by chance.
    CImageBuffer picture(3, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            picture.SetPixel(x, y, 0xFF000000u | std::uint32_t(y * 3 + x + 1));
    // The long way round for comparison: both reflections, then the turn, with no shortcut.
    CImageBuffer both(picture);
    both.FlipA();
    both.FlipB();
    both.Rotate90();
    CBatchFileItem item;
    item.quarterTurns = 1;
    item.mirror = item.flip = true;
    // Without an operations argument the real ones run, so this changes pixels rather than a log.
    ApplyItemOrientation(picture, &item);
    // A quarter turn makes 2 x 3 out of 3 x 2. The loops below use the turned size, so a wrong
    // width has to stop the test here.
    ASSERT_EQ(picture.GetWidth(), 2);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 2; ++x)
            EXPECT_EQ(picture.GetPixel(x, y), both.GetPixel(x, y)) << x << "," << y;
}

// ---- Step 3

TEST_F(PictureStepsTest, ResizePlansFollowTheElevenModes) {
    // The other side follows the picture's proportions and is rounded to the nearest pixel: 400 x
    // 300 at a height of 100 gives 133.3, so 133. The shrink modes keep a picture whose governing
    // side is at or below the target, which is why 200 against a width of 200 stays as it is.
    struct Case {
        const char* name;
        int mode;
        int w, h;
        ResizePlan::Action action;
        int newWidth, newHeight;
        // In source pixels, with right and bottom outside the crop. For a 200 x 100 box, 100 x 20
        // keeps its height and takes 40 of its width: (100 - 40) / 2 = 30, so 30 to 70. An odd
        // remainder is halved downwards: 301 - 50 = 251 gives a top of 125.
        RECT crop;
    };
    using A = ResizePlan;
    // The record: width 200, height 100, long side 160, short side 120.
    const Case cases[] = {
        {"none", kResizeNone, 400, 300, A::kKeep, 0, 0, {}},
        {"width", kResizeWidth, 400, 300, A::kFit, 200, 150, {}},
        {"width enlarges", kResizeWidth, 100, 50, A::kFit, 200, 100, {}},
        {"height", kResizeHeight, 400, 300, A::kFit, 133, 100, {}},
        {"long side, landscape", kResizeLongSide, 400, 300, A::kFit, 160, 120, {}},
        {"long side, portrait", kResizeLongSide, 300, 400, A::kFit, 120, 160, {}},
        {"long side, square takes the width", kResizeLongSide, 300, 300, A::kFit, 160, 160, {}},
        {"short side, landscape", kResizeShortSide, 400, 300, A::kFit, 160, 120, {}},
        {"short side, portrait", kResizeShortSide, 300, 400, A::kFit, 120, 160, {}},
        {"width shrink", kResizeWidthShrink, 400, 300, A::kFit, 200, 150, {}},
        {"width shrink, narrower", kResizeWidthShrink, 150, 100, A::kKeep, 0, 0, {}},
        {"width shrink, as wide", kResizeWidthShrink, 200, 100, A::kKeep, 0, 0, {}},
        {"height shrink", kResizeHeightShrink, 400, 300, A::kFit, 133, 100, {}},
        {"height shrink, lower", kResizeHeightShrink, 90, 80, A::kKeep, 0, 0, {}},
        {"long side shrink", kResizeLongSideShrink, 300, 400, A::kFit, 120, 160, {}},
        {"long side shrink, smaller", kResizeLongSideShrink, 100, 150, A::kKeep, 0, 0, {}},
        {"short side shrink", kResizeShortSideShrink, 400, 300, A::kFit, 160, 120, {}},
        {"short side shrink, smaller", kResizeShortSideShrink, 100, 80, A::kKeep, 0, 0, {}},
        {"box", kResizeToBox, 400, 300, A::kFit, 200, 100, {}},
        {"fill, wider than the box", kResizeFillBox, 100, 20, A::kCropResize, 200, 100, {30, 0, 70, 20}},
        {"fill, taller than the box", kResizeFillBox, 400, 300, A::kCropResize, 200, 100, {0, 50, 400, 250}},
        {"fill, odd remainder down", kResizeFillBox, 100, 301, A::kCropResize, 200, 100, {0, 125, 100, 175}},
        {"fill, odd remainder across", kResizeFillBox, 101, 20, A::kCropResize, 200, 100, {30, 0, 70, 20}},
        {"fill, the box's own aspect", kResizeFillBox, 400, 200, A::kCropResize, 200, 100, {0, 0, 400, 200}},
        {"unknown mode", 11, 400, 300, A::kKeep, 0, 0, {}},
    };
    // All four target sizes are set at once and the mode alone changes per case, so a mode that
    // read another mode's size would give a wrong result.
    CProcessingRecord record;
    record.m_resizeWidth = 200;
    record.m_resizeHeight = 100;
    record.m_longSide = 160;
    record.m_shortSide = 120;
    for (const Case& c : cases) {
        record.m_resizeMode = c.mode;
        const ResizePlan plan = PlanResize(c.w, c.h, record);
        EXPECT_EQ(plan.action, c.action) << c.name;
        // A plan to keep the picture has no size to compare; the zeros in those rows are fillers.
        if (c.action == A::kKeep)
            continue;
        EXPECT_EQ(plan.width, c.newWidth) << c.name;
        EXPECT_EQ(plan.height, c.newHeight) << c.name;
        if (c.action == A::kCropResize) {
            EXPECT_EQ(plan.crop.left, c.crop.left) << c.name;
            EXPECT_EQ(plan.crop.top, c.crop.top) << c.name;
            EXPECT_EQ(plan.crop.right, c.crop.right) << c.name;
            EXPECT_EQ(plan.crop.bottom, c.crop.bottom) << c.name;
        }
    }
}

TEST_F(PictureStepsTest, PortraitPicturesTakeThePortraitSetWhenItIsOn) {
    CProcessingRecord record;
    record.m_resizeMode = kResizeWidth;
    record.m_resizeWidth = 200;
    record.m_portraitResizeMode = kResizeLongSide;
    record.m_portraitLongSide = 80;
    struct Case {
        bool rules;
        int w, h;
        int newWidth, newHeight;
    };
    // The main set asks for a width of 200 and the portrait set for a long side of 80. At 300 x
    // 400 the portrait set gives 80 high and 300 * 80 / 400 = 60 wide, the main set 200 wide and
    // 266.7, so 267, high.
    const Case cases[] = {
        {true, 300, 400, 60, 80},     // portrait: the portrait set's long side
        {false, 300, 400, 200, 267},  // rules off: the main set
        {true, 400, 300, 200, 150},   // landscape: the main set
        {true, 300, 300, 200, 200},   // square is not portrait
    };
    for (const Case& c : cases) {
        record.m_portraitRules = c.rules;
        const ResizePlan plan = PlanResize(c.w, c.h, record);
        EXPECT_EQ(plan.width, c.newWidth) << c.rules << " " << c.w << "x" << c.h;
        EXPECT_EQ(plan.height, c.newHeight) << c.rules << " " << c.w << "x" << c.h;
    }
}

TEST_F(PictureStepsTest, TheResamplingQualityPicksTheMethod) {
    CProcessingRecord record;
    record.m_resizeMode = kResizeWidth;
    // Pairs of quality and expected method: 0, 1 and 2 give 3, 4 and 5, and a quality beyond them,
    // here 7, takes the same method as 2.
    const std::pair<int, int> cases[] = {{0, 3}, {1, 4}, {2, 5}, {7, 5}};
    for (const auto& [quality, method] : cases) {
        record.m_resampleQuality = quality;
        EXPECT_EQ(PlanResize(800, 600, record).method, method) << quality;
    }
}

// With a frame, the box modes leave room for the frame's edges and the side modes size the framed picture.
TEST_F(PictureStepsTest, AFrameTakesItsEdgesFromTheTarget) {
    CFrameCatalogItem frame = TenthFrame();
    CProcessingRecord record;
    record.SetFrame(&frame);
    record.m_resizeWidth = 200;
    record.m_resizeHeight = 100;

    record.m_resizeMode = kResizeToBox;
    // The edges are worked out at the box itself: its shorter side is 100, so 10 on each side
    // leaves 200 - 20 by 100 - 20.
    ResizePlan plan = PlanResize(400, 300, record);
    EXPECT_EQ(plan.width, 180);  // edges of 10 at a shorter side of 100
    EXPECT_EQ(plan.height, 80);

    record.m_resizeMode = kResizeFillBox;
    plan = PlanResize(400, 300, record);
    EXPECT_EQ(plan.width, 180);
    EXPECT_EQ(plan.height, 80);
    // The crop has the proportions of the reduced target, not of the whole box: 400 * 80 / 180 =
    // 177.8, which MulDiv rounds to 178 of the 300 rows.
    EXPECT_EQ(plan.crop.bottom - plan.crop.top, MulDiv(400, 80, 180));

    // The mode is still the fill. Twice the scale makes edges of 20, so 160 x 60 is left.
    record.m_frameScale = 200;
    plan = PlanResize(400, 300, record);
    EXPECT_EQ(plan.width, 160);
    EXPECT_EQ(plan.height, 60);

    for (int mode : {kResizeWidth, kResizeHeight}) {
        record.m_resizeMode = mode;
        plan = PlanResize(400, 300, record);
        // The frame is asked what size comes out around the planned picture. The side modes aim at
        // that outer size, so the check is that it does not pass the target and falls short of it
        // by less than ten pixels.
        const SIZE framed = frame.GetOutputSize(plan.width, plan.height, 0, record.m_frameScale);
        if (mode == kResizeWidth) {
            EXPECT_LE(framed.cx, 200);
            EXPECT_GT(framed.cx, 190);
        } else {
            EXPECT_LE(framed.cy, 100);
            EXPECT_GT(framed.cy, 90);
        }
        // The tolerance covers whole-pixel rounding: at a height of about 80, one pixel of width
        // moves the ratio by 0.0125.
        EXPECT_NEAR(double(plan.width) / plan.height, 4.0 / 3.0, 0.05) << mode;
    }
}

// ---- Steps 1..23 with the recording operations

TEST_F(PictureStepsTest, EachValueRunsItsOperationWithItsValues) {
    using imaging::GetLevelPresetA;
    using imaging::GetLevelPresetB;
    // Strengths 1, 2 and 3 stand for 0, 0.5 and 1, and a value beyond them falls back to 0.5. The
    // step amount has its direction folded in: 8 is 200 up, 9 is 25 down and 16 is 200 down. A
    // shift of -3 becomes -60.
    struct Case {
        const char* name;
        // Sets just the fields the case is about; the rest of the record keeps its defaults.
        std::function<void(CProcessingRecord&)> set;
        // The whole log of the run, so a case also fails when some other step runs although its
        // field was not set.
        std::string expected;
    };
    // Effect presets count from 1 and are split into a column and a group of three: (n - 1) % 3
    // and (n - 1) / 3. Preset 4 gives 0 and 1, preset 18 gives 2 and 5. Level presets also count
    // from 1, and one beyond the table takes the last entry.
    const Case cases[] = {
        {"nothing", [](auto&) {}, ""},
        {"resize",
         [](auto& r) {
             r.m_resizeMode = kResizeWidth;
             // On the 40 x 30 picture a width of 20 gives a height of 20 * 30 / 40 = 15.
             r.m_resizeWidth = 20;
         },
         "ResizeToFit(20,15,0,5) flag 0\n"},
        {"strength A light", [](auto& r) { r.m_strengthA = 1; }, "StrengthA(0)\n"},
        {"strength A medium", [](auto& r) { r.m_strengthA = 2; }, "StrengthA(0.5)\n"},
        {"strength A strong", [](auto& r) { r.m_strengthA = 3; }, "StrengthA(1)\n"},
        {"strength A beyond", [](auto& r) { r.m_strengthA = 9; }, "StrengthA(0.5)\n"},
        {"strength B strong", [](auto& r) { r.m_strengthB = 3; }, "StrengthB(1)\n"},
        {"level preset first", [](auto& r) { r.m_levelPreset = 1; },
         Format("ApplyTwoFactors(%g,%g,2)\n", GetLevelPresetA(0), GetLevelPresetB(0))},
        {"level preset beyond the table", [](auto& r) { r.m_levelPreset = 50; },
         Format("ApplyTwoFactors(%g,%g,2)\n", GetLevelPresetA(imaging::kLevelPresetLast),
                GetLevelPresetB(imaging::kLevelPresetLast))},
        {"step up", [](auto& r) { r.m_stepAmount = 8; }, "StepAmount(200,1)\n"},
        {"step down", [](auto& r) { r.m_stepAmount = 9; }, "StepAmount(25,0)\n"},
        {"step down most", [](auto& r) { r.m_stepAmount = 16; }, "StepAmount(200,0)\n"},
        {"grade", [](auto& r) { r.m_gradeLevel = 1; }, "GradeLevel(0)\n"},
        {"pair", [](auto& r) { r.m_pairA = 2; }, "ApplyPair(6,0)\n"},
        {"shift", [](auto& r) { r.m_shiftLevel = -3; }, "Shift(-60,0)\n"},
        {"channels, one pass then single ones in kind order",
         [](auto& r) {
             // Values 1 to 3 use the first method at 20 per level and are gathered into one
             // AdjustMulti. Values 4 to 6 use the second method, each in its own Adjust after it,
             // with the level counted from 3: 5 gives (5 - 3) * 20 = 40. Within each method the
             // order is 4, 3, 2.
             r.m_channelAdjust4 = 2;
             r.m_channelAdjust3 = 5;
             r.m_channelAdjust2 = 1;
         },
         "AdjustMulti(4:40,2:20)\nAdjust(3,40,1)\n"},
        {"channels, second method only",
         [](auto& r) {
             // Both values are of the second method, so the gathered pass has nothing to do and
             // must not be logged with an empty list.
             r.m_channelAdjust4 = 6;
             r.m_channelAdjust2 = 4;
         },
         "Adjust(4,60,1)\nAdjust(2,20,1)\n"},
        {"channel preset", [](auto& r) { r.m_channelPreset = 2; },
         Format("ApplyChannelOp(3,%g,%g,%g)\n", imaging::GetPresetValueA(1), imaging::GetPresetValueB(1),
                imaging::GetPresetValueC(1))},
        {"effect preset first", [](auto& r) { r.m_effectPreset = 1; }, "ApplyPreset(0,0)\n"},
        {"effect preset 4", [](auto& r) { r.m_effectPreset = 4; }, "ApplyPreset(0,1)\n"},
        {"effect preset last", [](auto& r) { r.m_effectPreset = 18; }, "ApplyPreset(2,5)\n"},
        {"tone 1 wins over tone 2", [](auto& r) { r.m_tone1 = r.m_tone2 = true; },
         "ToneEffect101\nApplyPair(5,10)\n"},
        {"tone 2", [](auto& r) { r.m_tone2 = true; }, "ToneEffect102\nApplyPair(5,10)\n"},
        {"tone 3, float, level and radius steps",
         [](auto& r) { r.m_tone3 = r.m_floatStepOn = r.m_levelStepOn = r.m_radiusStepOn = true; },
         "ToneEffect103\nApplyFloatStep(1,0)\nLevelStep(2)\nApplyLevel(2)\n"},
        {"margins",
         [](auto& r) {
             r.m_marginsOn = true;
             // With the uniform margin off, the four separate margins apply; they are left at
             // their defaults, which gives 10, 10, 10, 40.
             r.m_uniformMargins = false;
             // RGB puts red in the lowest byte, so this is 0x563412 as a number. The logged
             // FF123456 shows that the step swaps red and blue and makes the colour opaque before
             // it calls the operation. Three different bytes are needed to see the swap.
             r.m_marginColor = RGB(0x12, 0x34, 0x56);
             r.m_lineColor = RGB(1, 2, 3);
             r.m_lineWidth = 2;
             r.m_cornerRadius = 5;
         },
         "AddMargins(10,10,10,40) line 2 corner 5 FF123456 FF010203\n"},
    };
    for (const Case& c : cases) {
        // Made anew for each case, so a field set by one case cannot add lines to the next.
        CProcessingRecord record;
        c.set(record);
        EXPECT_EQ(Run(record), c.expected) << c.name;
    }
}

// With the adjustments off, steps 4..21 do nothing; resize, frame and margins still apply.
TEST_F(PictureStepsTest, TheAdjustmentsGateLeavesResizeFrameAndMargins) {
    CFrameCatalogItem frame = TenthFrame();
    CProcessingRecord record;
    record.m_resizeMode = kResizeWidth;
    record.m_resizeWidth = 20;
    record.m_strengthA = record.m_strengthB = record.m_levelPreset = record.m_stepAmount = 1;
    record.m_gradeLevel = record.m_pairA = record.m_channelAdjust2 = record.m_channelPreset = 1;
    record.m_shiftLevel = -1;
    record.m_effectPreset = record.m_decorationIndex = 1;
    record.m_overlayName = "Bokeh";
    record.m_tone1 = record.m_tone3 = record.m_floatStepOn = record.m_levelStepOn = record.m_radiusStepOn =
        true;
    record.m_marginsOn = true;
    record.SetFrame(&frame);

    const std::string all = Run(record);
    int lines = 0;
    for (char ch : all)
        lines += ch == '\n';
    // A lower bound and not a count of steps, because some write two lines, such as the load and
    // draw of a decoration or a tone followed by its ApplyPair.
    EXPECT_GT(lines, 18) << all;  // every step ran something

    // The single change to the record between the two runs. The resize still reckons with the
    // frame: the width of 20 is meant for the framed picture, so the fit is 16 x 12 and not 20 x
    // 15.
    record.m_adjustEnabled = false;
    EXPECT_EQ(
        Run(record),
        "ResizeToFit(16,12,0,5) flag 0\nApplyFrame(tenth,100)\nAddMargins(32,32,32,32) line 0 corner 32 "
        "FFFFFFFF FF000000\n");
}

// Decorations and overlays load once while the record names the same one; a name or index without a
// picture draws nothing, and the step still counts as applied.
TEST_F(PictureStepsTest, DecorationAndOverlayPicturesAreCachedPerCaller) {
    CProcessingRecord record;
    // The record counts decorations from 1 and leaves 0 for none, while the loader counts from 0;
    // hence LoadDecoration(1) in the log.
    record.m_decorationIndex = 2;
    record.m_overlayName = "Bokeh";
    const std::string first = Run(record);
    EXPECT_NE(first.find("LoadDecoration(1)\nDrawDecoration("), std::string::npos) << first;
    EXPECT_NE(first.find("LoadOverlay(Bokeh)\nDrawOverlayImage("), std::string::npos) << first;
    const std::string again = Run(record);
    // No load of either kind the second time, yet the drawing still has to happen, so the pictures
    // came from the caches.
    EXPECT_EQ(again.find("Load"), std::string::npos) << again;
    EXPECT_NE(again.find("DrawDecoration("), std::string::npos);

    CStepCaches other;  // another caller loads its own
    CImageBuffer picture(40, 30);
    StepOptions options;
    options.operations = &ops;
    ops.log.clear();
    EXPECT_TRUE(ApplyPictureStep(14, record, picture, other, options));
    // Position 0 means that the load is the very first entry, although the fixture's own caches
    // already hold this decoration.
    EXPECT_EQ(ops.log.find("LoadDecoration(1)"), 0u);

    // One past the last: the loader is asked for index kDecorationCount, while the valid ones end
    // at kDecorationCount - 1.
    record.m_decorationIndex = kDecorationCount + 1;
    record.m_overlayName = "no such overlay";
    ops.log.clear();
    // These caches still hold the pictures of the earlier runs. The changed index must replace
    // them, or the old decoration would be drawn in place of the missing one.
    EXPECT_TRUE(ApplyPictureStep(14, record, picture, caches, options));
    EXPECT_TRUE(ApplyPictureStep(15, record, picture, caches, options));
    EXPECT_EQ(ops.log, Format("LoadDecoration(%g)\n", kDecorationCount) + "LoadOverlay(no such overlay)\n");
}

// The run's form: each call runs on to the next step that applies and says where to go on.
TEST_F(PictureStepsTest, OneAppliedStepPerCall) {
    CFrameCatalogItem frame = TenthFrame();
    CProcessingRecord record;
    record.m_strengthA = 1;
    record.SetFrame(&frame);
    CImageBuffer picture(40, 30);
    StepOptions options;
    options.operations = &ops;
    int step = kFirstPictureStep;
    std::string trail;
    // Each call gets the step the last one returned. The loop ends just when the done value comes
    // back, so a call that returned its own step would hang the test.
    while (step != kPictureStepsDone) {
        step = ApplyNextPictureStep(step, record, picture, caches, options);
        trail += std::to_string(step) + " ";
    }
    // The strength is step 4 and the frame step 22, so the calls return 5 and 23. The third call
    // finds no margins to add and returns the end value without running anything.
    EXPECT_EQ(trail, "5 23 24 ");
    EXPECT_EQ(ops.log, "StrengthA(0)\nApplyFrame(tenth,100)\n");
}

TEST_F(PictureStepsTest, ACancelStopsAfterTheRunningOperation) {
    struct Case {
        const char* name;
        // Must be the full text of the entry, values included; a text that matches no entry would
        // leave the flag unset and the run would finish with true.
        const char* cancelAfter;  // the operation that sets the flag
        std::string expected;
    };
    const Case cases[] = {
        {"between steps", "StrengthA(0)", "StrengthA(0)\n"},
        {"inside the channel step", "AdjustMulti(3:20)", "StrengthA(0)\nAdjustMulti(3:20)\n"},
        {"between the single adjustments", "Adjust(4,20,1)",
         "StrengthA(0)\nAdjustMulti(3:20)\nAdjust(4,20,1)\n"},
        {"after the last", "AddMargins(32,32,32,32) line 0 corner 32 FFFFFFFF FF000000",
         "StrengthA(0)\nAdjustMulti(3:20)\nAdjust(4,20,1)\nAdjust(2,60,1)\nAddMargins(32,32,32,32) line 0 "
         "corner 32 FFFFFFFF FF000000\n"},
    };
    for (const Case& c : cases) {
        CProcessingRecord record;
        record.m_strengthA = 1;
        // 4 and 6 are of the second method and 1 is of the first, so this one step makes three
        // calls: the gathered pass for 3, then single ones for 4 and 2. That gives the cases
        // places to cancel inside a step.
        record.m_channelAdjust4 = 4;
        record.m_channelAdjust3 = 1;
        record.m_channelAdjust2 = 6;
        record.m_marginsOn = true;
        std::atomic<bool> cancel{false};
        ops.log.clear();
        // Holds references to the flag and the case of this round of the loop, both gone when the
        // round ends. It is replaced in the next round and removed after the loop, before the
        // operations are used again.
        ops.after = [&](const std::string& entry) {
            if (entry == c.cancelAfter)
                cancel = true;
        };
        StepOptions options;
        options.operations = &ops;
        options.cancel = &cancel;
        CImageBuffer picture(40, 30);
        // The operation that was running when the flag was set stays in the log and the next one
        // does not start. In the last case the whole log is there, and the result is false all the
        // same.
        EXPECT_FALSE(RunPictureSteps(record, picture, caches, options)) << c.name;
        EXPECT_EQ(ops.log, c.expected) << c.name;
    }
    // The flag this function refers to no longer exists, so it has to go before anything else is
    // logged.
    ops.after = nullptr;

    // A flag set before the start runs nothing.
    std::atomic<bool> cancel{true};
    CProcessingRecord record;
    record.m_strengthA = 1;
    StepOptions options;
    options.operations = &ops;
    options.cancel = &cancel;
    CImageBuffer picture(40, 30);
    ops.log.clear();
    EXPECT_FALSE(RunPictureSteps(record, picture, caches, options));
    EXPECT_EQ(ops.log, "");
}

// ---- The real operations

// Resize, a real frame and margins on a real picture give the sizes the steps promise.
TEST_F(PictureStepsTest, TheRealPipelineGivesTheFramedAndMarginedSize) {
    CFrameCatalogItem frame = TenthFrame();
    CProcessingRecord record;
    record.m_resizeMode = kResizeToBox;
    record.m_resizeWidth = 200;
    record.m_resizeHeight = 200;
    record.SetFrame(&frame);
    record.m_marginsOn = true;
    record.m_uniformMargin = 5;
    // The strength and the decoration run between the resize and the frame and must not change the
    // size, or the numbers below would not come out.
    record.m_strengthA = 2;
    record.m_decorationIndex = 1;
    CImageBuffer picture(400, 300);
    picture.Fill(0xFF808080);
    ASSERT_TRUE(RunPictureSteps(record, picture, caches));
    // The frame's edges at 200 x 200 are 20: the picture fits 160 x 160 as 160 x 120, framed it is 190 x 150
    // (edges of 15 at its shorter side of 150), then 5 on each side.
    EXPECT_EQ(picture.GetWidth(), 200);
    EXPECT_EQ(picture.GetHeight(), 160);
    EXPECT_EQ(picture.GetPixel(0, 0), 0xFFFFFFFFu);  // the margin
}

TEST_F(PictureStepsTest, EveryDecorationLoadsAndShowsOnAPhoto) {
    for (int i = 0; i < kDecorationCount; ++i) {
        CImageBuffer decoration;
        ASSERT_TRUE(LoadDecoration(i, decoration)) << GetDecorationPath(i);
        EXPECT_FALSE(GetDecorationCaptionKey(i).empty());
        // One flat colour, so a pixel that differs afterwards was touched by the decoration.
        CImageBuffer photo(300, 200);
        photo.Fill(0xFF608040);
        const CImageBuffer before(photo);
        ASSERT_TRUE(DrawDecoration(photo, decoration, 100, 0));
        // Every second pixel in both directions is looked at, which makes 150 * 100 = 15000
        // samples. More than 50 of them must change and fewer than 11250, three quarters.
        int changed = 0;
        for (int y = 0; y < 200; y += 2)
            for (int x = 0; x < 300; x += 2)
                changed += photo.GetPixel(x, y) != before.GetPixel(x, y);
        EXPECT_GT(changed, 50) << i;
        EXPECT_LT(changed, 150 * 100 * 3 / 4) << i << ": a decoration leaves most of the photo";
        EXPECT_EQ(photo.GetPixel(150, 100), before.GetPixel(150, 100)) << i << ": the middle stays";
    }
    CImageBuffer none;
    // The first index past the end and the first before the start must both be refused.
    EXPECT_FALSE(LoadDecoration(kDecorationCount, none));
    EXPECT_FALSE(LoadDecoration(-1, none));
}

// The batch's one-click adjustments on a grey ramp with a half-transparent pixel: each moves the tones the
// way its name says, keeps the size and alpha, and its neutral value leaves every byte.
TEST_F(PictureStepsTest, TheOneClickAdjustmentsMoveTheToneTheirWay) {
    // Luma of pixel x is about 255 x / 15; the last pixel is half transparent.
    const auto ramp = [] {
        CImageBuffer picture(16, 4);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 16; ++x) {
                // Steps of 17 reach both ends exactly: 0 at x = 0 and 15 * 17 = 255 at x = 15.
                const std::uint32_t v = std::uint32_t(x * 17);
                picture.SetPixel(x, y,
                                 (x == 15 && y == 3 ? 0x80000000u : 0xFF000000u) | v << 16 | v << 8 | v);
            }
        return picture;
    };
    // Reads the top row, so the half-transparent pixel in the bottom row plays no part in the tone
    // checks.
    const auto red = [](const CImageBuffer& p, int x) { return int((p.GetPixel(x, 0) >> 16) & 0xFF); };
    const auto blue = [](const CImageBuffer& p, int x) { return int(p.GetPixel(x, 0) & 0xFF); };
    struct Case {
        const char* name;
        std::function<bool(CImageBuffer&)> apply;
        // Given the untouched ramp and the result. The ramp is grey, so a difference between red
        // and blue afterwards comes from the adjustment alone. At x = 8 the tone is 136, so the
        // step up must pass 166 and the step down must fall below 106.
        std::function<bool(const CImageBuffer& before, const CImageBuffer& after)> holds;
    };
    const Case cases[] = {
        {"fill light lifts the shadows, black and white stay", [](auto& p) { return p.StrengthA(0.0f); },
         [&](auto& b, auto& a) { return red(a, 3) > red(b, 3) && red(a, 0) == 0 && red(a, 15) == 255; }},
        {"strong fill light lifts more", [](auto& p) { return p.StrengthA(1.0f); },
         [&](auto& b, auto& a) {
             // The weak setting on a copy of the same ramp: the strong one has to beat this and
             // not just the original.
             CImageBuffer light(b);
             light.StrengthA(0.0f);
             return red(a, 3) > red(light, 3);
         }},
        {"highlight recovery darkens the light tones", [](auto& p) { return p.StrengthB(0.5f); },
         [&](auto& b, auto& a) {
             // The shadows may lose one level to rounding: at x = 2 the tone is 34, so 33 still
             // passes. White has to stay white.
             return red(a, 12) < red(b, 12) && red(a, 15) == 255 && red(a, 2) >= red(b, 2) - 1;
         }},
        {"a step up brightens the middle", [](auto& p) { return p.StepAmount(100, true); },
         [&](auto& b, auto& a) { return red(a, 8) > red(b, 8) + 30 && red(a, 15) == 255; }},
        {"a step down darkens it", [](auto& p) { return p.StepAmount(100, false); },
         [&](auto& b, auto& a) { return red(a, 8) < red(b, 8) - 30 && red(a, 0) == 0; }},
        {"the grade makes shadows bluer and highlights redder", [](auto& p) { return p.GradeLevel(2); },
         [&](auto&, auto& a) { return blue(a, 4) > red(a, 4) && red(a, 11) > blue(a, 11); }},
        {"a negative shift cools", [](auto& p) { return p.Shift(-200, 0); },
         [&](auto&, auto& a) { return blue(a, 8) > red(a, 8) + 20; }},
        {"a positive shift warms", [](auto& p) { return p.Shift(100, 0); },
         [&](auto&, auto& a) { return red(a, 8) > blue(a, 8); }},
        {"clarity spreads the ramp's ends apart", [](auto& p) { return p.LevelStep(2); },
         [&](auto& b, auto& a) { return red(a, 2) < red(b, 2) && red(a, 13) > red(b, 13); }},
    };
    for (const Case& c : cases) {
        const CImageBuffer before = ramp();
        CImageBuffer after = ramp();
        ASSERT_TRUE(c.apply(after)) << c.name;
        ASSERT_EQ(after.GetWidth(), 16);
        ASSERT_EQ(after.GetHeight(), 4);
        EXPECT_TRUE(c.holds(before, after)) << c.name;
        EXPECT_EQ(after.GetPixel(15, 3) >> 24, 0x80u) << c.name << ": alpha kept";
        // A second run on a new ramp must give the same bytes, so the result cannot depend on
        // anything left over from the first.
        CImageBuffer again = ramp();
        c.apply(again);
        EXPECT_EQ(std::memcmp(again.GetBits(), after.GetBits(), after.GetByteCount()), 0) << c.name;
    }
    // The neutral grade is -1 and not 0, because 0 is the first real grade, the one that a record
    // value of 1 selects. Each of these calls still returns true: doing nothing counts as success.
    const std::function<bool(CImageBuffer&)> neutral[] = {
        [](auto& p) { return p.StepAmount(0, true); },
        [](auto& p) { return p.GradeLevel(-1); },
        [](auto& p) { return p.Shift(0, 0); },
        [](auto& p) { return p.LevelStep(0); },
    };
    for (const auto& apply : neutral) {
        CImageBuffer picture = ramp();
        ASSERT_TRUE(apply(picture));
        const CImageBuffer before = ramp();
        EXPECT_EQ(std::memcmp(picture.GetBits(), before.GetBits(), before.GetByteCount()), 0);
    }
    CImageBuffer empty;
    // An empty picture is a failure, unlike a neutral value on a real one.
    EXPECT_FALSE(empty.StrengthA(0.5f));
    EXPECT_FALSE(empty.LevelStep(2));
}

// A contact sheet of the batch's looks on a photo-like scene, for a person to look at: each adjustment light
// and strong, then each decoration.
TEST_F(PictureStepsTest, ContactSheetOfTheLooks) {
    const int w = 240, h = 160;
    CImageBuffer scene(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The horizon lies at row 96 and drops by a pixel for every 8 columns, up to 4, before
            // it starts again, so the edge is not a straight line.
            const bool ground = y > h * 3 / 5 + (x % 40) / 8;
            // Each channel stays between 0 and 255 over the whole scene, for example 220 - 159 / 3
            // = 167 at the least, so the shifted values below do not run into each other.
            std::uint32_t r = ground ? 60 + x / 6 : 90 + y / 2, g = ground ? 90 + y / 4 : 140 + y / 3,
                          b = ground ? 40 : 220 - y / 3;
            // A light disc around (180, 40) with a radius of about 13 pixels, which gives the
            // highlight adjustments something to work on.
            const int dx = x - w * 3 / 4, dy = y - h / 4;
            if (dx * dx + dy * dy < 180)
                r = g = b = 250;
            if (x > 30 && x < 70 && y > 50 && y < 110)  // a dark house
                r = 40, g = 30, b = 28;
            scene.SetPixel(x, y, 0xFF000000u | r << 16 | g << 8 | b);
        }
    // The first look changes nothing and is the tile to compare the others with.
    std::vector<std::function<void(CImageBuffer&)>> looks = {
        [](auto&) {},
        [](auto& p) { p.StrengthA(0.0f); },
        [](auto& p) { p.StrengthA(1.0f); },
        [](auto& p) { p.StrengthB(0.0f); },
        [](auto& p) { p.StrengthB(1.0f); },
        [](auto& p) { p.StepAmount(50, true); },
        [](auto& p) { p.StepAmount(150, false); },
        [](auto& p) { p.GradeLevel(0); },
        [](auto& p) { p.GradeLevel(2); },
        [](auto& p) { p.Shift(-60, 0); },
        [](auto& p) { p.Shift(-200, 0); },
        [](auto& p) { p.LevelStep(2); },
    };
    // The index is captured by value because the functions are called after this loop has ended.
    for (int i = 0; i < kDecorationCount; ++i)
        looks.push_back([i](auto& p) {
            CImageBuffer d;
            LoadDecoration(i, d);
            DrawDecoration(p, d, 100, 0);
        });
    // Rounded up so that a last row which is not full gets its space: 13 looks would need (13 + 5)
    // / 6 = 3 rows.
    const int columns = 6, rows = int(looks.size() + columns - 1) / columns;
    CImageBuffer sheet(columns * (w + 4), rows * (h + 4));
    sheet.Fill(0xFF303030);
    for (std::size_t i = 0; i < looks.size(); ++i) {
        // Each look starts from its own copy of the scene; on a shared picture the effects would
        // pile up.
        CImageBuffer tile(scene);
        looks[i](tile);
        // A cell is 4 pixels larger than the scene each way, and the tile sits 2 in from its
        // edges. Look 7 is in column 1 of row 1, so its corner is at (246, 166).
        const int left = int(i % columns) * (w + 4) + 2, top = int(i / columns) * (h + 4) + 2;
        // Copies the scene's size, so a look has to leave the width and height of its tile as they
        // were.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                sheet.SetPixel(left + x, top + y, tile.GetPixel(x, y));
    }
    const std::string folder = std::string(ORVENLY_BIN_DIR) + "/../screenshots";
    std::filesystem::create_directories(folder);
    // The test itself checks just that the sheet could be written; how the looks turn out is left
    // to the eye.
    EXPECT_TRUE(sheet.SaveToFile(folder + "/batch-looks.png"));
}

}  // namespace
