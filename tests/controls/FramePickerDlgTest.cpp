// CFramePickerDlg: the combo filled from the catalogue, the initial item, live changes to the listener, the
// favourites button and the selection rule for the no-frame entry; driven for real.
#include "FrameCatalogFixture.h"

#include "common/WindowText.h"
#include "controls/ControlBitmaps.h"
#include "controls/EventListener.h"
#include "controls/FavoriteFrames.h"
#include "controls/FramePickerDlg.h"
#include "platform/window/Menu.h"
#include "platform/window/Monitors.h"

#include <functional>
#include <vector>

namespace {

// Keeps the events a dialog sends, in the order they arrive, so a test can check how many were
// sent as well as what they said. A test hands its address to the dialog's listener before the
// dialog runs and reads the events during the run or after it.
class EventLog : public IEventListener {
public:
    struct Event {
        CWnd* sender;
        std::string name, argument;
    };
    std::vector<Event> events;
    void OnEvent(CWnd* sender, const std::string& event, const std::string& argument) override {
        events.push_back({sender, event, argument});
    }
};

class FramePickerDlgTest : public FrameCatalogFixture {
protected:
    // The three frames land in the catalogue behind the no-frame entry, so the tests below count
    // on index 0 for no frame, 1 for amber, 2 for birch and 3 for cedar. Adding a frame or
    // changing the order here shifts those numbers.
    void SetUp() override {
        FrameCatalogFixture::SetUp();
        // One monitor of fixed size, with a work area 40 pixels shorter, keeps the placement test
        // independent of the machine it runs on.
        SetScreensForTesting({{RECT{0, 0, 1280, 1024}, RECT{0, 0, 1280, 984}, true}});
        ControlBitmaps::Register(std::string(ORVENLY_BIN_DIR) + "/bitmaps");
        AddBorderFrame("amber", "Amber");
        AddBorderFrame("birch", "Birch");
        AddBorderFrame("cedar", "Cedar");
        WriteLanguage();
    }
    void TearDown() override {
        ClearScreensForTesting();
        FrameCatalogFixture::TearDown();
    }
    // Runs the picker with `drive` inside its loop (unless a popup menu asks: `menuAnswer` answers it).
    INT_PTR Run(CFramePickerDlg& dialog, const std::function<void()>& drive, int end = IDOK,
                int menuAnswer = 0) {
        // Set from inside the modal loop and checked after DoModal; otherwise a dialog that did
        // not reach its loop would skip the checks in drive and still pass.
        bool driven = false;
        ScopedModalHook hook([&](const ModalRequest& r) {
            // A popup opened while drive is running comes through this same hook, so it has to be
            // told apart from the dialog and answered with the command instead of being driven.
            if (r.kind == ModalKind::PopupMenu)
                return ModalAnswer::Answer(menuAnswer);
            if (r.kind != ModalKind::Dialog)
                return ModalAnswer::Normal();
            return ModalAnswer::Driven([&] {
                driven = true;
                drive();
                // This click ends the loop, so DoModal can return. A failed ASSERT inside drive
                // leaves just that lambda, and the button is still pressed.
                wintest::Click(dialog.GetDlgItem(end));
            });
        });
        const INT_PTR result = dialog.DoModal();
        EXPECT_TRUE(driven);
        return result;
    }
    CFrameCatalog& catalog() { return *CFrameCatalog::GetInstance(true); }
};

TEST_F(FramePickerDlgTest, WithoutAnInitialItemTheFirstEntryShowsAndNothingIsChosen) {
    CFramePickerDlg dialog(nullptr, nullptr);
    EXPECT_EQ(Run(dialog,
                  [&] {
                      ASSERT_EQ(dialog.frameCombo.GetCount(), catalog().GetCount());
                      EXPECT_EQ(dialog.frameCombo.GetCurSel(), 0);
                      EXPECT_EQ(dialog.frameCombo.GetLBText(0), "No frame");
                      EXPECT_EQ(dialog.frameCombo.GetLBText(2), "Birch");
                      ASSERT_NE(dialog.frameCombo.GetItemPicture(2), nullptr);
                      EXPECT_EQ(dialog.frameCombo.GetItemPicture(2)->GetWidth(), CFrameCatalog::kSampleSize);
                      // A row is as high as its picture plus 4 pixels.
                      EXPECT_EQ(dialog.frameCombo.GetItemHeight(0), CFramePickerDlg::kPictureSize + 4);
                      EXPECT_EQ(GetWindowTextStr(&dialog.nameLabel), "");
                      wintest::GrabToPng(&dialog, ShotPath("frame-picker"));
                  }),
              IDOK);
    // Row 0 is highlighted in the combo, yet the result is null: the no-frame entry does not count
    // as a frame.
    EXPECT_EQ(dialog.GetSelection(), nullptr);
}

TEST_F(FramePickerDlgTest, TheInitialItemIsSelectedAndNamed) {
    CFramePickerDlg dialog(catalog().GetItem(2), nullptr);
    Run(
        dialog,
        [&] {
            EXPECT_EQ(dialog.frameCombo.GetCurSel(), 2);
            // The label shows the frame's id, not the title "Birch" that the combo shows.
            EXPECT_EQ(GetWindowTextStr(&dialog.nameLabel), "birch");
        },
        IDCANCEL);
    EXPECT_EQ(dialog.GetSelection(), catalog().GetItem(2)) << "kept after Cancel";
}

TEST_F(FramePickerDlgTest, EachChoiceReachesTheListenerAtOnce) {
    CFramePickerDlg dialog(catalog().GetItem(1), nullptr);
    EventLog log;
    dialog.listener = &log;
    Run(dialog, [&] {
        // Starting at item 1, one step down selects item 2, whose index travels in the event as
        // decimal text.
        wintest::PressKey(VK_DOWN, wintest::kNone, &dialog.frameCombo);
        wintest::RunUntilIdle();
        ASSERT_EQ(log.events.size(), 1u);
        EXPECT_EQ(log.events[0].sender, &dialog);
        EXPECT_EQ(log.events[0].name, CFramePickerDlg::kFrameChangedEvent);
        EXPECT_EQ(log.events[0].argument, "2");
        EXPECT_EQ(GetWindowTextStr(&dialog.nameLabel), "birch");
        wintest::PressKey(VK_HOME, wintest::kNone, &dialog.frameCombo);
        wintest::RunUntilIdle();
        EXPECT_EQ(GetWindowTextStr(&dialog.nameLabel), "");
    });
    // Two choices gave two events, so closing with OK does not announce the selection again.
    ASSERT_EQ(log.events.size(), 2u);
    EXPECT_EQ(log.events[1].argument, "0");
    EXPECT_EQ(dialog.GetSelection(), nullptr) << "the no-frame entry counts as no selection";
}

TEST_F(FramePickerDlgTest, TheFavouritesMenuChoosesAFrame) {
    // The order differs from the catalogue on purpose of the check: the first favourite is cedar,
    // index 3, while a menu in catalogue order would start with amber, index 1, which is already
    // selected.
    CFavoriteFrames::GetInstance(true)->SetItems({"cedar", "amber"});
    CFramePickerDlg dialog(catalog().GetItem(1), nullptr);
    EventLog log;
    dialog.listener = &log;
    Run(
        dialog,
        [&] {
            // The click opens the popup menu, which the hook in Run answers with the first
            // favourite's command.
            wintest::Click(&dialog.favoritesButton);
            wintest::RunUntilIdle();
        },
        IDOK, kFirstFavoriteFrameCommand);
    EXPECT_EQ(dialog.GetSelection(), catalog().GetItem(3));
    ASSERT_EQ(log.events.size(), 1u);
    EXPECT_EQ(log.events[0].argument, "3");
}

TEST_F(FramePickerDlgTest, AGivenPositionPlacesTheWindowOnTheMonitor) {
    const struct {
        // The point 200, 150 lies inside the work area set up by the fixture. For the pair of -1
        // the dialog is run without comparing its position.
        int x, y;
        bool placed;
    } cases[] = {{200, 150, true}, {-1, -1, false}};
    for (const auto& c : cases) {
        CFramePickerDlg dialog(nullptr, nullptr);
        dialog.x = c.x;
        dialog.y = c.y;
        Run(dialog, [&] {
            RECT r;
            dialog.GetWindowRect(&r);
            if (c.placed) {
                EXPECT_EQ(r.left, c.x);
                EXPECT_EQ(r.top, c.y);
            }
        });
    }
}

}  // namespace
