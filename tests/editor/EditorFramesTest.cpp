// The editor's frame controls: the frame list filled once from the catalogue, a chosen frame kept by the
// view, the favourite-frames menu with the current frame, the frame size slider with its label and enabling,
// the help key, and screenshots of a framed photo.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/PageNames.h"
#include "common/WindowText.h"
#include "controls/FavoriteFrames.h"
#include "platform/system/FileSystem.h"
#include "platform/window/Input.h"
#include "platform/window/Menu.h"
#include "tests/editor/EditorTestSupport.h"

namespace {

using P = CEditorPage;

// Drives the editor page with the messages a user's actions would cause, and reads the outcome
// from the recording view and the page's controls. OpenWithPicture() prepares the page,
// ChooseInList() and Scroll() send the notifications, and view->calls holds what reached the view
// since it was last cleared. A catalogue index doubles as the index in the frame list, so
// IndexOf() serves for both. The screenshot test builds its own page and looks at page->viewObject
// instead.
class EditorFramesTest : public EditorPageTest {
protected:
    // The image fields are set before Refresh(), so the refresh sees a picture. The log is cleared
    // last, which keeps the calls of the setup out of a test's expectations.
    void OpenWithPicture() {
        Open();
        page->OnActivate();
        view->hasImage = true;
        view->imageSize = CSize(640, 400);
        page->Refresh();
        view->calls.clear();
    }
    CFrameCatalog& Catalog() { return *CFrameCatalog::GetInstance(true); }
    int IndexOf(const std::string& name) { return Catalog().FindByName(name); }
    // The user picks entry `index` of the frame list.
    void ChooseInList(int index) {
        // Selecting an entry from code sends no CBN_SELCHANGE, so the notification follows by
        // hand. An index of -1 clears the selection.
        page->frameList.SetCurSel(index);
        page->SendMessage(WM_COMMAND, MAKEWPARAM(P::kFrameListId, CBN_SELCHANGE),
                          reinterpret_cast<LPARAM>(page->frameList.GetSafeHwnd()));
    }
    // The position word of the message stays 0, so a test moves the slider with SetPos() first and
    // the page has to read the position from the control.
    void Scroll(UINT code) {
        page->SendMessage(WM_HSCROLL, MAKEWPARAM(code, 0),
                          reinterpret_cast<LPARAM>(page->frameSizeSlider.GetSafeHwnd()));
    }
};

TEST_F(EditorFramesTest, TheFrameListIsFilledOnceInCatalogueOrder) {
    Open();
    page->OnActivate();
    const int count = Catalog().GetCount();
    ASSERT_GT(count, 3) << "the program's frames are listed after the no-frame entry";
    ASSERT_EQ(page->frameList.GetCount(), count);
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(page->frameList.GetLBText(i), Catalog().GetItem(i)->caption) << i;
        ASSERT_NE(page->frameList.GetItemPicture(i), nullptr);
    }
    EXPECT_EQ(page->frameList.GetItemPictureHeight(), 40);
    // A second activation must leave the list alone; filling it again would double the count.
    page->OnActivate();
    EXPECT_EQ(page->frameList.GetCount(), count);
}

TEST_F(EditorFramesTest, AChosenFrameGoesToTheViewAndSetsUpTheSizeControls) {
    struct Case {
        const char* name;  // the catalogue name; "" for the no-frame entry
        bool sized;        // the frame size applies to the style
        bool sourceShown;
    };
    const Case cases[] = {
        {"gold", true, true},         // border
        {"film-strip", true, true},   // border, tiled
        {"neon-blue", true, true},    // overlay
        {"confetti", true, true},     // overlay, tiled
        {"heart", false, true},       // mask
        {"torn-paper", false, true},  // picture
        {"", false, false},
    };
    OpenWithPicture();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int index = IndexOf(c.name);
        // A real name has to lie past entry 0, the no-frame entry; otherwise the test ends before
        // the list is touched. The empty name is let through.
        ASSERT_TRUE(index > 0 || !*c.name);
        view->calls.clear();
        ChooseInList(index);
        EXPECT_EQ(view->calls.front(), "SetFrame(" + std::string(c.name) + ")");
        // No frame means a null pointer in the view, not the catalogue's no-frame item.
        EXPECT_EQ(view->frame, *c.name ? Catalog().GetItem(index) : nullptr);
        EXPECT_EQ(Enabled(P::kFrameSizeId), c.sized);
        EXPECT_EQ(Enabled(P::kFrameSizeTextId), c.sized);
        EXPECT_EQ(GetWindowTextStr(page->GetDlgItem(1462)).empty(), !c.sourceShown);
        EXPECT_EQ(CWnd::GetFocus(), &page->frameList);
    }
    // A list without a selection changes nothing.
    view->calls.clear();
    // The notification is sent although nothing is selected, so the page has to notice that itself
    // before it calls the view.
    ChooseInList(-1);
    EXPECT_TRUE(view->calls.empty());
    EXPECT_TRUE(Enabled(P::kFrameListId));
    EXPECT_TRUE(Enabled(P::kFavouriteFramesId));
}

TEST_F(EditorFramesTest, TheFavouritesMenuStartsFromTheCurrentFrameAndSelectsTheChoice) {
    struct Case {
        const char* name;
        const char* current;  // the view's frame; "" for none
        // The command the hook returns as the menu's result; 0 stands for a menu closed without a
        // choice.
        UINT answer;
        UINT checked;       // the menu item shown checked
        const char* frame;  // the view's frame afterwards
    };
    // The favourites: wood (2301), then gold (2302).
    const Case cases[] = {
        {"no frame, choose wood", "", kFirstFavoriteFrameCommand, kNoFrameCommand, "wood"},
        {"gold, choose no frame", "gold", kNoFrameCommand, kFirstFavoriteFrameCommand + 1, ""},
        {"gold, dismissed", "gold", 0, kFirstFavoriteFrameCommand + 1, "gold"},
        {"wood, add it again", "wood", CFavoriteFrames::kAddCurrentCommand, kFirstFavoriteFrameCommand,
         "wood"},
    };
    OpenWithPicture();
    CFavoriteFrames::GetInstance(true)->SetItems({"wood", "gold"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The view and the list both start on the case's frame, so a dismissed menu must leave
        // both on gold.
        view->SetFrame(*c.current ? Catalog().GetItem(IndexOf(c.current)) : nullptr);
        page->frameList.SetCurSel(IndexOf(c.current));
        std::vector<UINT> checked;
        // The hook reads the check marks while the menu is open, then answers in place of the
        // user. It refers to `checked`, so it is declared after it and is gone before it.
        ScopedModalHook hook([&](const ModalRequest& request) {
            if (request.kind == ModalKind::MessageBox)
                return ModalAnswer::Answer(IDOK);
            if (request.kind != ModalKind::PopupMenu)
                return ModalAnswer::Normal();
            auto menu = static_cast<HMENU>(const_cast<void*>(request.object));
            for (int i = 0; i < GetMenuItemCount(menu); ++i) {
                const UINT id = GetMenuItemID(menu, i);
                if (id != 0 && (GetMenuState(menu, id, MF_BYCOMMAND) & MF_CHECKED))
                    checked.push_back(id);
            }
            return ModalAnswer::Answer(c.answer);
        });
        wintest::Click(&page->favouriteFramesButton);
        wintest::RunUntilIdle();
        // Comparing the entire vector also proves that a single item is checked. Gold is the
        // second favourite, so its mark belongs on kFirstFavoriteFrameCommand + 1.
        EXPECT_EQ(checked, std::vector<UINT>{c.checked});
        const int index = IndexOf(c.frame);
        EXPECT_EQ(view->frame, *c.frame ? Catalog().GetItem(index) : nullptr);
        EXPECT_EQ(page->frameList.GetCurSel(), index);
    }
    // The last case added wood while it was already a favourite, so neither a duplicate nor a new
    // order may appear.
    EXPECT_EQ(CFavoriteFrames::GetInstance(true)->GetItems(), (std::vector<std::string>{"wood", "gold"}));
}

TEST_F(EditorFramesTest, TheSliderShowsItsSizeWhileDraggedAndTheViewTakesItAtTheRelease) {
    OpenWithPicture();
    ChooseInList(IndexOf("gold"));
    view->calls.clear();
    // The sizes here fit steps of 50: position 4 gives 4 * 50 = 200, and one step left to position
    // 3 gives 150.
    page->frameSizeSlider.SetPos(4);
    Scroll(TB_THUMBTRACK);
    EXPECT_EQ(GetWindowTextStr(&page->frameSizeText), "200");
    EXPECT_TRUE(view->calls.empty()) << "a drag does not reach the view";
    Scroll(TB_ENDTRACK);
    EXPECT_EQ(view->calls, std::vector<std::string>{"SetFrameSize(200)"});
    EXPECT_EQ(view->frameSize, 200);
    EXPECT_EQ(page->frameSizeSlider.GetPos(), 4);
    EXPECT_EQ(CWnd::GetFocus(), page->viewObject.get());

    // Released where the view already is: only the focus moves.
    page->frameList.SetFocus();
    view->calls.clear();
    // The slider still stands at 4 and the view already holds 200, so there is no new size to pass
    // on.
    Scroll(TB_ENDTRACK);
    EXPECT_TRUE(view->calls.empty());
    EXPECT_EQ(CWnd::GetFocus(), page->viewObject.get());

    // The keyboard steps the slider and ends its track.
    page->frameSizeSlider.SetFocus();
    wintest::PressKey(VK_LEFT, wintest::kNone, &page->frameSizeSlider);
    wintest::RunUntilIdle();
    EXPECT_TRUE(view->Has("SetFrameSize(150)"));
    EXPECT_EQ(GetWindowTextStr(&page->frameSizeText), "150");
}

TEST_F(EditorFramesTest, F1OpensTheEditorsHelpPage) {
    std::vector<std::string> launched;
    // Catches the launch in place of starting a program. The last argument is kept, as the address
    // is expected there, and true reports a successful start.
    platform::SetProcessLauncher([&](const std::vector<std::string>& argv) {
        launched.push_back(argv.back());
        return true;
    });
    Open();
    page->viewObject->SetFocus();
    wintest::PressKey(VK_F1, wintest::kNone, page->viewObject.get());
    wintest::RunUntilIdle();
    // The launcher refers to the local vector, so it is removed before the assertion below, which
    // can leave the test early.
    platform::SetProcessLauncher({});
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_EQ(launched[0], CAppSettings::GetInstance(true)->GetWebPageUrl(EditorPageName));
    EXPECT_NE(launched[0].find("editor"), std::string::npos);
}

TEST_F(EditorFramesTest, ScreenshotsOfAFramedPhoto) {
    const std::string shots = std::string(ORVENLY_BIN_DIR) + "/../screenshots";
    std::filesystem::create_directories(shots);
    ScopedModalHook hook([](const ModalRequest& request) {
        return request.kind == ModalKind::MessageBox ? ModalAnswer::Answer(IDOK) : ModalAnswer::Normal();
    });
    page = std::make_unique<CEditorPage>(nullptr);
    ASSERT_TRUE(page->Create(IDD_EDITOR, &host));
    // The client size is read before the first resize, because it becomes the size of the small
    // screenshot.
    RECT templateSize;
    page->GetClientRect(&templateSize);
    page->ShowWindow(SW_SHOW);
    page->OnActivate();
    // A camera-sized photo, so the size texts are as long as they get.
    constexpr int kWidth = 6000, kHeight = 4000;
    CImageBuffer photo;
    photo.Create(kWidth, kHeight);
    // Red grows from left to right and green from top to bottom, over a constant blue of 0x80.
    // Dividing by the size minus one makes the last column and row reach 255: x = 5999 gives 5999
    // * 255 / 5999 = 255, so the bottom right pixel is 0xFFFFFF80.
    for (int y = 0; y < kHeight; ++y) {
        std::uint32_t* row = photo.GetRow(y);
        for (int x = 0; x < kWidth; ++x)
            row[x] = 0xFF000000u | (static_cast<std::uint32_t>(x * 255 / (kWidth - 1)) << 16) |
                     (static_cast<std::uint32_t>(y * 255 / (kHeight - 1)) << 8) | 0x80u;
    }
    page->OpenImage(&photo, "");
    page->frameList.SetCurSel(Catalog().FindByName("gold"));
    page->OnFrameSelected();
    ASSERT_NE(page->viewObject->frame, nullptr);
    EXPECT_TRUE(page->viewObject->IsModified());

    const struct {
        const char* name;
        int width, height;
    } sizes[] = {{"small", int(templateSize.right), int(templateSize.bottom)}, {"large", 1600, 1000}};
    for (const auto& shot : sizes) {
        SCOPED_TRACE(shot.name);
        // The order matters: resize, update the controls, then let the pending messages run, so
        // the picture shows the finished layout.
        Resize(shot.width, shot.height);
        page->Refresh();
        wintest::RunUntilIdle();
        EXPECT_TRUE(wintest::GrabToPng(page.get(), shots + "/editor-framed-" + shot.name + ".png"));
    }
}

}  // namespace
