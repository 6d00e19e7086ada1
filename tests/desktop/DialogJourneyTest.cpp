// Dialogs and tool windows on a real window manager: where they open and which frame buttons they ask for.
#include <algorithm>
#include <functional>

#include "tests/desktop/Journeys.h"

namespace desktop {
namespace {

bool Allows(const std::vector<std::string>& actions, const std::string& action) {
    return std::find(actions.begin(), actions.end(), "_NET_WM_ACTION_" + action) != actions.end();
}

class DialogJourney : public JourneyTest {
public:
    // Opens the About box from the window menu of the tab row's free end.
    void OpenAbout() {
        const Rect main = Geometry(MainWindow());
        Click(MainWindow(), main.width - 80, 12, 3);
        const WindowId menu = WaitForNewWindow();
        ASSERT_NE(menu, 0u) << SaveScreenshot("no-window-menu");
        Click(menu, 30, 10);
    }
    void OpenOptions() { ClickBitmap(MainWindow(), "home/tool-options.png"); }
    // The file-types button of the options dialog, found from its place in the template (dialog units).
    void OpenFileTypes() {
        OpenOptions();
        const WindowId options = WaitForWindow("Options");
        ASSERT_NE(options, 0u);
        const Rect r = Geometry(options);
        Click(options, (96 + 40) * r.width / 280, (84 + 7) * r.height / 124);
    }

protected:
    // The window opens centred on `over` and inside the work area, with a close button only.
    void ExpectPlacedAndPlain(WindowId window, const Rect& over) {
        const Rect frame = FrameGeometry(window);
        EXPECT_TRUE(WorkArea().Contains(frame)) << SaveScreenshot("outside");
        const Rect within{over.x, over.y, over.width, over.height};
        const int dx = frame.CentreX() - std::clamp(within.CentreX(), WorkArea().x + frame.width / 2,
                                                    WorkArea().Right() - frame.width / 2);
        const int dy = frame.CentreY() - std::clamp(within.CentreY(), WorkArea().y + frame.height / 2,
                                                    WorkArea().Bottom() - frame.height / 2);
        EXPECT_LE(std::abs(dx), 16) << SaveScreenshot("not-centred");
        EXPECT_LE(std::abs(dy), 16) << SaveScreenshot("not-centred");
        // openbox keeps its minimise button whatever a window asks; the window asks for none, and a fixed
        // size takes maximise away.
        constexpr long kAll = 1, kMinimise = 0x20, kMaximise = 0x40;
        EXPECT_EQ(MotifDecorations(window) & (kAll | kMinimise | kMaximise), 0);
        const auto actions = AllowedActions(window);
        std::string named;
        for (const std::string& a : actions)
            named += a + " ";
        EXPECT_FALSE(Allows(actions, "MAXIMIZE_HORZ")) << named;
        EXPECT_TRUE(Allows(actions, "CLOSE")) << named;
    }
};

struct DialogCase {
    const char* name;
    std::function<void(DialogJourney&)> open;
    const char* title;
    friend void PrintTo(const DialogCase& c, std::ostream* out) { *out << c.name; }
};

class DialogPlacement : public DialogJourney, public ::testing::WithParamInterface<DialogCase> {};

TEST_P(DialogPlacement, OpensCentredAndAsksForNoMinimiseOrMaximise) {
    ASSERT_TRUE(StartAndPaint());
    // Not maximised and near the screen's right edge, so that a dialog centred on it must be pulled inside.
    SetMaximized(MainWindow(), false);
    ASSERT_TRUE(WaitFor([&] { return !IsMaximized(MainWindow()); }));
    Resize(MainWindow(), 900, 700);
    Move(MainWindow(), kScreenWidth - 700, 100);
    ASSERT_TRUE(WaitFor([&] { return FrameGeometry(MainWindow()).x >= kScreenWidth - 702; }))
        << SaveScreenshot("not-moved");
    GetParam().open(*this);
    const WindowId dialog = WaitForWindow(GetParam().title);
    ASSERT_NE(dialog, 0u) << SaveScreenshot("no-dialog");
    ExpectPlacedAndPlain(dialog, FrameGeometry(MainWindow()));
    Key("Escape");
    EXPECT_TRUE(WaitFor([&] { return !IsMapped(dialog); })) << SaveScreenshot("not-closed");
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, DialogPlacement,
    ::testing::Values(DialogCase{"About", [](DialogJourney& t) { t.OpenAbout(); }, "About"},
                      DialogCase{"Options", [](DialogJourney& t) { t.OpenOptions(); }, "Options"},
                      DialogCase{"FileTypes", [](DialogJourney& t) { t.OpenFileTypes(); }, "File Types"}),
    [](const auto& info) { return std::string(info.param.name); });

// The tool windows have the desktop for owner: they open in the middle of the work area.
struct ToolCase {
    const char* name;
    const char* launcher;
    const char* title;
    friend void PrintTo(const ToolCase& c, std::ostream* out) { *out << c.name; }
};

class ToolPlacement : public DialogJourney, public ::testing::WithParamInterface<ToolCase> {};

TEST_P(ToolPlacement, OpensInTheMiddleAndAsksForNoMinimiseOrMaximise) {
    ASSERT_TRUE(StartAndPaint());
    ClickBitmap(MainWindow(), GetParam().launcher);
    const WindowId tool = WaitForWindow(GetParam().title);
    ASSERT_NE(tool, 0u) << SaveScreenshot("no-tool");
    ExpectPlacedAndPlain(tool, WorkArea());
    Close(tool);
    EXPECT_TRUE(WaitFor([&] { return !IsMapped(tool); })) << SaveScreenshot("not-closed");
}

INSTANTIATE_TEST_SUITE_P(
    Tools, ToolPlacement,
    ::testing::Values(ToolCase{"ScreenCapture", "home/launch-capture.png", "Screen Capture"},
                      ToolCase{"ColourPicker", "home/launch-picker.png", "Screen Colour Picker"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace desktop
