// The crop tab's size list: what each kind of entry hands the view's crop frame, the custom entry through
// its dialog, and the rows read from the table that filled the list.
#include <gtest/gtest.h>

#include "common/TranslationTable.h"
#include "editor/CustomSizeDlg.h"
#include "tests/editor/EditorTestSupport.h"

namespace {

using P = CEditorPage;

class EditorCropSizesTest : public EditorPageTest {
protected:
    // Selects entry `index` as the user would, with `answer` for the custom-size dialog.
    void Choose(int index, std::function<ModalAnswer(CCustomSizeDlg&)> answer = {}) {
        ScopedModalHook hook([&](const ModalRequest& request) {
            auto* dialog = dynamic_cast<CCustomSizeDlg*>(request.window);
            if (request.kind != ModalKind::Dialog || !dialog)
                return ModalAnswer::Normal();
            ++dialogs;
            return answer ? answer(*dialog) : ModalAnswer::Answer(IDCANCEL);
        });
        page->cropSizeList.SetCurSel(index);
        page->SendMessage(WM_COMMAND, MAKEWPARAM(P::kCropSizeListId, CBN_SELCHANGE),
                          reinterpret_cast<LPARAM>(page->cropSizeList.GetSafeHwnd()));
    }
    static int IndexOf(bool supplement, int width) {
        const auto table = P::CropSizeTable(supplement);
        for (std::size_t i = 0; i < table.size(); ++i)
            if (table[i].width == width)
                return static_cast<int>(i);
        return -1;
    }
    std::string LastCropSize() const {
        for (auto it = view->calls.rbegin(); it != view->calls.rend(); ++it)
            if (it->rfind("SetCropSize", 0) == 0)
                return *it;
        return "";
    }
    int dialogs = 0;
};

TEST_F(EditorCropSizesTest, BothTablesHoldEachKindOnceAndPositiveRatiosOtherwise) {
    for (bool supplement : {false, true}) {
        SCOPED_TRACE(supplement ? "supplement" : "base");
        const auto table = P::CropSizeTable(supplement);
        ASSERT_EQ(table.size(), 36u);
        EXPECT_EQ(table[0].width, P::kCropFree);
        int custom = 0, pictureSize = 0;
        for (const P::CropSizeRow& row : table) {
            custom += row.width == P::kCropCustom;
            pictureSize += row.width == P::kCropPictureSize;
            if (row.width > 0) {
                EXPECT_GT(row.height, 0) << row.caption;
            }
        }
        EXPECT_EQ(custom, 1);
        EXPECT_EQ(pictureSize, 1);
    }
}

TEST_F(EditorCropSizesTest, TheListShowsTheTableOfTheLanguageInEffect) {
    for (bool supplement : {false, true}) {
        SCOPED_TRACE(supplement ? "supplement" : "base");
        CTranslationTable::GetInstance(true)->supplementLoaded = supplement;
        Open();
        const auto table = P::CropSizeTable(supplement);
        ASSERT_EQ(page->cropSizeList.GetCount(), 36);
        EXPECT_EQ(page->cropSizeList.GetCurSel(), 0);
        EXPECT_EQ(page->sizePresetIndex, 0);
        for (int i = 0; i < 36; ++i) {
            std::string shown;
            page->cropSizeList.GetLBText(i, shown);
            EXPECT_EQ(shown, P::CropSizeCaption(table[static_cast<std::size_t>(i)]));
        }
        // The three entries of their own are translated; the sizes are shown as they are.
        std::string text;
        page->cropSizeList.GetLBText(IndexOf(supplement, P::kCropCustom), text);
        EXPECT_EQ(text, "Custom size...");
        page->cropSizeList.GetLBText(3, text);
        EXPECT_EQ(text, table[3].caption);
        page->DestroyWindow();
    }
}

TEST_F(EditorCropSizesTest, EachKindOfEntryConstrainsTheFrame) {
    struct Case {
        const char* name;
        int index;
        CSize picture;
        std::string cropSize;
    };
    const int pictureSize = IndexOf(false, P::kCropPictureSize);
    const Case cases[] = {
        {"free", 0, {300, 200}, "SetCropSize(0,0,0,0,0)"},
        {"4:3", 4, {300, 200}, "SetCropSize(4,3,0,0,0)"},
        {"last row", 35, {300, 200}, "SetCropSize(22,17,0,0,0)"},
        {"picture's proportions", pictureSize, {300, 200}, "SetCropSize(300,200,0,0,0)"},
        {"picture's proportions of a 1 x 0 picture", pictureSize, {1, 0}, "SetCropSize(1,1,0,0,0)"},
    };
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view->hasImage = true;
        view->imageSize = c.picture;
        view->calls.clear();
        Choose(c.index);
        EXPECT_EQ(view->calls.front(), "SetCropPresetFlag(1)");
        EXPECT_EQ(LastCropSize(), c.cropSize);
        EXPECT_EQ(view->calls.back(), "SetCropOption(0)");
        EXPECT_EQ(page->sizePresetIndex, c.index);
        EXPECT_EQ(CWnd::GetFocus(), page->viewObject.get());
    }
    EXPECT_EQ(dialogs, 0);
    // The option box hands its state to the view with the same constraint.
    page->toolTabs.SetCurSel(P::CropTab);
    page->SelectToolPanel(-1);
    page->Refresh();
    view->calls.clear();
    wintest::Click(&page->cropOptionCheck);
    EXPECT_EQ(LastCropSize(), "SetCropSize(1,1,0,0,0)");
    EXPECT_TRUE(view->Has("SetCropOption(1)"));
}

TEST_F(EditorCropSizesTest, TheCustomEntryTakesTheDialogsValuesOrRestoresTheListOnCancel) {
    Open();
    view->hasImage = true;
    view->imageSize = CSize(640, 480);
    const int custom = IndexOf(false, P::kCropCustom);
    Choose(4);
    ASSERT_EQ(page->sizePresetIndex, 4);

    // Cancel: the list shows 4:3 again and the view hears nothing.
    view->calls.clear();
    Choose(custom);
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(page->cropSizeList.GetCurSel(), 4);
    EXPECT_EQ(page->sizePresetIndex, 4);
    EXPECT_TRUE(view->calls.empty());
    EXPECT_EQ(CWnd::GetFocus(), page->viewObject.get());

    // Pixel mode: the dialog opens with the picture's size as its limit and the page's values.
    Choose(custom, [](CCustomSizeDlg& dialog) {
        EXPECT_EQ(dialog.maxWidth, 640);
        EXPECT_EQ(dialog.maxHeight, 480);
        EXPECT_TRUE(dialog.pixelMode);
        EXPECT_EQ(dialog.width, 100);
        dialog.width = 320;
        dialog.height = 240;
        dialog.value3 = 10;
        dialog.value4 = 20;
        dialog.percentWidth = 77;  // not taken in pixel mode
        return ModalAnswer::Answer(IDOK);
    });
    EXPECT_EQ(LastCropSize(), "SetCropSize(320,240,1,10,20)");
    EXPECT_EQ(page->sizePresetIndex, custom);
    EXPECT_EQ(page->customCropSize.percentWidth, 0);

    // Percent mode keeps the pixel values for the next time.
    Choose(custom, [](CCustomSizeDlg& dialog) {
        EXPECT_EQ(dialog.width, 320);
        dialog.pixelMode = false;
        dialog.percentWidth = 50;
        dialog.percentHeight = 25;
        dialog.width = 9;
        return ModalAnswer::Answer(IDOK);
    });
    EXPECT_EQ(LastCropSize(), "SetCropSize(50,25,0,0,0)");
    EXPECT_EQ(page->customCropSize.width, 320);
    EXPECT_EQ(dialogs, 3);
}

TEST_F(EditorCropSizesTest, TheChosenRowComesFromTheTableThatFilledTheList) {
    // Find a place where the two tables differ in size.
    const auto base = P::CropSizeTable(false);
    const auto supplement = P::CropSizeTable(true);
    int differing = -1;
    for (int i = 0; i < 36 && differing < 0; ++i)
        if (base[i].width > 0 && supplement[i].width > 0 &&
            (base[i].width != supplement[i].width || base[i].height != supplement[i].height))
            differing = i;
    ASSERT_GE(differing, 0);
    const auto expected = [&](const P::CropSizeRow& row) {
        return "SetCropSize(" + std::to_string(row.width) + "," + std::to_string(row.height) + ",0,0,0)";
    };
    for (bool filledWithSupplement : {false, true}) {
        SCOPED_TRACE(filledWithSupplement ? "filled with the supplement table"
                                          : "filled with the base table");
        CTranslationTable::GetInstance(true)->supplementLoaded = filledWithSupplement;
        Open();
        view->hasImage = true;
        // The flag changing afterwards does not change what the shown entries mean.
        CTranslationTable::GetInstance(true)->supplementLoaded = !filledWithSupplement;
        Choose(differing);
        EXPECT_EQ(LastCropSize(), expected((filledWithSupplement ? supplement : base)[differing]));
        // The crop tab applies the same row when it is shown.
        view->calls.clear();
        page->toolTabs.SetCurSel(P::CropTab);
        page->SelectToolPanel(-1);
        EXPECT_EQ(LastCropSize(), expected((filledWithSupplement ? supplement : base)[differing]));
        page->DestroyWindow();
    }
}

}  // namespace
