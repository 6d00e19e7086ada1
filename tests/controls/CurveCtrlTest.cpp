// CCurveCtrl: exact identity tables, monotone tables through the points, the bounded points text, files with
// keys, undo and redo sequences, and edits made with the mouse.
#include <filesystem>
#include <fstream>

#include "ControlsTestSupport.h"
#include "controls/CurveCtrl.h"
#include "tests/support/TempHome.h"

namespace {

// Tests the curve code on two levels: the plain functions that turn points into tables and text,
// and the control that edits those points with undo, files and the mouse. The model tests need no
// window. The control tests share a fixture that places the control in a parent window and counts
// its change events with this listener, ignoring other events. A curve runs from x = 0 to x = 255
// with its points sorted by x, and a refused edit, text or file leaves the previous state as it
// was.
class ChangeCounter : public IEventListener {
public:
    int changes = 0;
    void OnEvent(CWnd*, const std::string& event, const std::string&) override {
        if (event == CCurveCtrl::kCurveChangedEvent)
            ++changes;
    }
};

TEST(CurveModelTest, TheIdentityTableIsExactAndTablesFollowThePointsWithoutOvershoot) {
    const CurveTable identity = curves::MakeTable(curves::Identity());
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(identity[static_cast<size_t>(i)], i);
    // Swapping the ends gives 255 - x, so 128 becomes 127. The comparison is exact, so a table
    // that is off by one through rounding would fail.
    const CurveTable inverse = curves::MakeTable({{0, 255}, {255, 0}});
    EXPECT_EQ(inverse[0], 255);
    EXPECT_EQ(inverse[128], 127);
    EXPECT_EQ(inverse[255], 0);
    // A steep S through four points passes through each and never leaves 0..255 nor falls back.
    const CurvePoints s{{0, 0}, {64, 10}, {192, 250}, {255, 255}};
    const CurveTable t = curves::MakeTable(s);
    for (const CurvePoint& p : s)
        EXPECT_EQ(t[static_cast<size_t>(p.x)], p.y);
    for (int i = 1; i < 256; ++i)
        ASSERT_GE(t[static_cast<size_t>(i)], t[static_cast<size_t>(i - 1)]) << i;
    // A flat stretch stays flat.
    const CurveTable flat = curves::MakeTable({{0, 0}, {50, 100}, {200, 100}, {255, 255}});
    for (int i = 50; i <= 200; ++i)
        ASSERT_EQ(flat[static_cast<size_t>(i)], 100) << i;
}

TEST(CurveModelTest, ThePointsTextReadsBackAndItsEndIsFound) {
    const std::vector<CurvePoints> channels{{{0, 0}, {100, 140}, {255, 255}}, curves::Identity(), {{0, 30}, {255, 200}}};
    const std::string text = curves::FormatPoints(channels);
    EXPECT_EQ(text, "C3(0,0 100,140 255,255)(0,0 255,255)(0,30 255,200)");
    std::vector<CurvePoints> read;
    size_t end = 0;
    // Parsing starts at offset 3, behind "key", and stops behind the last bracket without touching
    // "next". The reported end lets a caller continue with whatever follows in the same text.
    ASSERT_TRUE(curves::ParsePoints("key" + text + "next", 3, &read, &end));
    EXPECT_EQ(read, channels);
    EXPECT_EQ(end, 3 + text.size());
}

TEST(CurveModelTest, TheParserRefusesWhatIsOutOfBounds) {
    // Builds the first point, kMaxPoints + 4 points in between and the last point, which makes
    // kMaxPoints + 6 and so exceeds the limit.
    std::string many = "C1(0,0";
    for (int x = 1; x < curves::kMaxPoints + 5; ++x)
        many += " " + std::to_string(x) + ",1";
    many += " 255,255)";
    // The strings without a remark break the channel rules or the spacing: no channels, four or
    // nine of them, two announced but one given, and two spaces where one is allowed. The four
    // groups of the C4 case are well formed by themselves, so it is the count that is refused.
    const char* const bad[] = {
        "",
        "C0()",
        "C4(0,0 255,255)(0,0 255,255)(0,0 255,255)(0,0 255,255)",
        "C9(0,0 255,255)",
        "C1(0,0 256,255)",           // beyond 255
        "C1(0,0 255,1000000000000)",  // digits without end
        "C1(0,-1 255,255)",
        "C1(0,0)",                    // one point
        "C1(5,0 255,255)",            // not from 0
        "C1(0,0 200,200)",            // not to 255
        "C1(0,0 90,9 80,8 255,255)",  // not sorted
        "C1(0,0 90,9 90,8 255,255)",  // the same x twice
        "C1(0,0 255,255",             // cut short
        "C2(0,0 255,255)",
        "C1(0,0  255,255)",
    };
    // Starts with one channel so that a parser which clears or extends its output before failing
    // would be noticed.
    std::vector<CurvePoints> read{curves::Identity()};
    for (const char* text : bad)
        EXPECT_FALSE(curves::ParsePoints(text, 0, &read, nullptr)) << text;
    EXPECT_FALSE(curves::ParsePoints(many, 0, &read, nullptr)) << "too many points";
    EXPECT_EQ(read.size(), 1u) << "untouched";
}

class CurveCtrlTest : public ControlTest {
protected:
    // The parent has to exist before the child is created in it. With the size chosen here, a
    // curve value turned into a client position and back gives the same value, which is why the
    // mouse tests can compare points exactly.
    void SetUp() override {
        ASSERT_TRUE(owner.CreateEx(0, nullptr, "test", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{40, 40, 400, 400},
                                   nullptr, 0));
        // 263 pixels: a client pixel for each value between the insets.
        ASSERT_TRUE(curve.CreateEx(0, CCurveCtrl::kClassName, "", WS_CHILD | WS_VISIBLE, RECT{10, 10, 273, 273},
                                   &owner, 100));
        curve.SetListener(&counter);
        wintest::RunUntilIdle();
    }
    CWnd owner;
    CCurveCtrl curve;
    ChangeCounter counter;
};

TEST_F(CurveCtrlTest, UndoAndRedoWalkTheEditsAndANewEditDropsTheRedo) {
    const CurvePoints a{{0, 0}, {128, 160}, {255, 255}};
    const CurvePoints b{{0, 20}, {255, 255}};
    const CurvePoints c{{0, 0}, {255, 200}};
    EXPECT_FALSE(curve.CanUndo());
    // One point cannot span 0 to 255, so the edit is refused.
    EXPECT_FALSE(curve.SetPoints(0, {{0, 0}}));
    EXPECT_FALSE(curve.CanUndo()) << "a refused edit is no step";
    ASSERT_TRUE(curve.SetPoints(0, a));
    ASSERT_TRUE(curve.SetPoints(0, b));
    EXPECT_TRUE(curve.IsModified());
    // The history now holds identity, a and b. Two undos lead through a back to identity, where
    // the control no longer counts as modified; a third finds nothing to undo.
    EXPECT_TRUE(curve.Undo());
    EXPECT_EQ(curve.GetPoints(0), a);
    EXPECT_TRUE(curve.Undo());
    EXPECT_EQ(curve.GetPoints(0), curves::Identity());
    EXPECT_FALSE(curve.IsModified());
    EXPECT_FALSE(curve.Undo());
    EXPECT_TRUE(curve.Redo());
    EXPECT_EQ(curve.GetPoints(0), a);
    // At this point b is still waiting to be redone; setting c replaces that branch.
    ASSERT_TRUE(curve.SetPoints(0, c));
    EXPECT_FALSE(curve.CanRedo()) << "a new edit drops the redo";
    // After a reset the curve is unmodified and yet can be undone: the two answers are
    // independent.
    curve.Reset();
    EXPECT_FALSE(curve.IsModified());
    EXPECT_TRUE(curve.Undo()) << "a reset is a step";
    EXPECT_EQ(curve.GetPoints(0), c);
    // The history keeps kUndoDepth steps.
    for (int i = 1; i <= CCurveCtrl::kUndoDepth + 10; ++i)
        curve.SetPoints(0, {{0, i}, {255, 255}});
    int undone = 0;
    while (curve.Undo())
        ++undone;
    EXPECT_EQ(undone, CCurveCtrl::kUndoDepth);
}

TEST_F(CurveCtrlTest, APressAddsAPointTheDragMovesItAndARightClickRemovesIt) {
    const POINT at = curve.ToClient({64, 64});
    const POINT to = curve.ToClient({64, 128});
    // The press lands on the identity line at 64,64 and adds a point there; the drag then lifts it
    // to 128. Adding and moving count as one change.
    wintest::Drag(&curve, at, to);
    ASSERT_EQ(curve.GetPoints(0).size(), 3u);
    EXPECT_EQ(curve.GetPoints(0)[1], (CurvePoint{64, 128}));
    EXPECT_EQ(counter.changes, 1) << "reported once, on release";
    // The end points move only up and down.
    wintest::Drag(&curve, curve.ToClient({255, 255}), curve.ToClient({180, 200}));
    EXPECT_EQ(curve.GetPoints(0).back(), (CurvePoint{255, 200}));
    wintest::Click(&curve, curve.ToClient({64, 128}), wintest::Button::Right);
    EXPECT_EQ(curve.GetPoints(0).size(), 2u);
    wintest::Click(&curve, curve.ToClient({0, 0}), wintest::Button::Right);
    EXPECT_EQ(curve.GetPoints(0).size(), 2u) << "the ends stay";
    // The three changes are the first drag, the drag of the end point and the removal. The right
    // click on the end point reports nothing and adds no undo step, so the undo below brings back
    // the removed point.
    EXPECT_EQ(counter.changes, 3);
    EXPECT_TRUE(curve.Undo());
    EXPECT_EQ(curve.GetPoints(0).size(), 3u);
}

TEST_F(CurveCtrlTest, ADragEditsEveryShownChannel) {
    curve.SetChannelCount(3);
    // Hidden channels are left out of mouse edits, so channel 0 keeps its identity while channels
    // 1 and 2 receive the same new point.
    curve.ShowChannel(0, false);
    wintest::Drag(&curve, curve.ToClient({128, 128}), curve.ToClient({128, 60}));
    EXPECT_EQ(curve.GetPoints(0), curves::Identity()) << "hidden";
    EXPECT_EQ(curve.GetPoints(1).size(), 3u);
    EXPECT_EQ(curve.GetPoints(2), curve.GetPoints(1));
    EXPECT_LT(curve.GetTable(1)[128], 128);
}

TEST_F(CurveCtrlTest, FilesReadBackUnderTheirKeysAndDamagedFilesChangeNothing) {
    TempHome home;
    const CurvePoints a{{0, 10}, {90, 140}, {255, 240}};
    ASSERT_TRUE(curve.SetPoints(0, a));
    const std::string single = home.Path("one.curve");
    ASSERT_TRUE(curve.SaveFile(single));
    curve.Reset();
    // An empty key reads the points from the start of the file.
    ASSERT_TRUE(curve.LoadFile(single, ""));
    EXPECT_EQ(curve.GetPoints(0), a);
    // Two entries share a line with nothing between them. This works because reading starts right
    // behind the key and ends at the closing bracket.
    const std::string keyed = home.Write("set.curves", "A=C1(0,0 255,128)B=C1(0,50 255,255)\n");
    ASSERT_TRUE(curve.LoadFile(keyed, "B="));
    EXPECT_EQ(curve.GetPoints(0), (CurvePoints{{0, 50}, {255, 255}}));
    EXPECT_FALSE(curve.LoadFile(keyed, "Z="));
    EXPECT_FALSE(curve.LoadFile(home.Write("bad.curve", "C1(0,0 300,255)"), ""));
    EXPECT_FALSE(curve.LoadFile(home.Write("rgb.curve", "C3(0,0 255,255)(0,0 255,255)(0,0 255,255)"), ""))
        << "another channel count";
    EXPECT_FALSE(curve.LoadFile(home.Write("huge.curve", std::string(CCurveCtrl::kMaxFileBytes + 1, ' ')), ""));
    EXPECT_FALSE(curve.LoadFile(home.Path("missing.curve"), ""));
    EXPECT_FALSE(curve.SaveFile(home.Path("no/such/folder.curve")));
    // Still the curve loaded under "B=", so none of the failed calls above replaced it, not even
    // the one whose points were valid but meant for three channels.
    EXPECT_EQ(curve.GetPoints(0), (CurvePoints{{0, 50}, {255, 255}}));
}

}  // namespace
