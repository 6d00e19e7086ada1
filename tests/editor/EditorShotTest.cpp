// Screenshots of the editor page with its own view, a photo and a text object, at the template's size and at
// a large size, on each tool tab; they go to build/screenshots/ for a person to look at.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/editor/EditorTestSupport.h"

namespace {

TEST_F(EditorPageTest, ScreenshotsOfThePageWithAPhotoAndAText) {
    const std::string shots = std::string(ORVENLY_BIN_DIR) + "/../screenshots";
    std::filesystem::create_directories(shots);
    // A file the view cannot show answers with one message; the shots are taken either way. The new text's
    // dialog is confirmed as it opens.
    ScopedModalHook hook([](const ModalRequest& request) {
        return request.kind == ModalKind::MessageBox || request.kind == ModalKind::Dialog
                   ? ModalAnswer::Answer(IDOK)
                   : ModalAnswer::Normal();
    });
    page = std::make_unique<CEditorPage>(nullptr);
    ASSERT_TRUE(page->Create(IDD_EDITOR, &host));
    RECT templateSize;
    page->GetClientRect(&templateSize);
    page->ShowWindow(SW_SHOW);
    page->OnActivate();

    CImageBuffer photo;
    photo.Create(640, 420);
    for (int y = 0; y < 420; ++y)
        for (int x = 0; x < 640; ++x)
            photo.SetPixel(x, y,
                           0xFF000000u | (static_cast<std::uint32_t>(x * 255 / 639) << 16) |
                               (static_cast<std::uint32_t>(y * 255 / 419) << 8) | 0x60u);
    page->OpenImage(&photo, "");
    page->OnNewTextObject();

    struct Shot {
        const char* name;
        int width, height, tab;
    };
    const Shot sizes[] = {
        {"small", templateSize.right, templateSize.bottom, 0},
        {"large-home", 1600, 1000, 0},
        {"large-objects", 1600, 1000, 1},
        {"large-crop", 1600, 1000, 2},
        {"large-drawing", 1600, 1000, 3},
        {"small-objects", templateSize.right, templateSize.bottom, 1},
        {"small-drawing", templateSize.right, templateSize.bottom, 3},
    };
    for (const Shot& shot : sizes) {
        SCOPED_TRACE(shot.name);
        Resize(shot.width, shot.height);
        page->toolTabs.SetCurSel(shot.tab);
        page->SelectToolPanel(-1);
        page->Refresh();
        wintest::RunUntilIdle();
        const QImage grabbed = wintest::Grab(page.get());
        EXPECT_EQ(grabbed.width(), shot.width);
        EXPECT_TRUE(wintest::GrabToPng(page.get(), shots + "/editor-" + shot.name + ".png"));
    }
}

}  // namespace
