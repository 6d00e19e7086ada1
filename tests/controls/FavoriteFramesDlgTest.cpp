// CFavoriteFramesDlg: the two lists as the store and the catalogue give them, adding, removing (back to the
// catalogue's place), moving with the selection, the buttons' enabling and the preview, driven for real.
#include "FrameCatalogFixture.h"

#include "controls/FavoriteFrames.h"
#include "controls/FavoriteFramesDlg.h"

#include <functional>
#include <vector>

namespace {

// Drives the favourite frames dialog over a catalogue of five frames written for each test. A
// dialog test seeds the shared CFavoriteFrames store with SetItems, opens the dialog through Run,
// and works on its lists and buttons from inside the modal loop. Frame names and visible rows are
// compared side by side, because the dialog keeps both and they must stay in step. After the
// dialog has closed, several tests look at the store again: OK writes the new list back, Cancel
// does not. The last test calls the functions that move names directly, without a dialog.
class FavoriteFramesDlgTest : public FrameCatalogFixture {
protected:
    void SetUp() override {
        FrameCatalogFixture::SetUp();
        // Catalogue order: amber, birch, cedar, dune, elm.
        for (const char* name : {"amber", "birch", "cedar", "dune", "elm"}) {
            std::string caption = name;
            // Turns "amber" into "Amber". With a caption that differs from the name, a test can
            // tell whether a list shows the one or the other. The arithmetic needs a name that
            // starts with a small ASCII letter.
            caption[0] = static_cast<char>(caption[0] - 'a' + 'A');
            AddBorderFrame(name, caption);
        }
        WriteLanguage();
    }

    // Runs the dialog; `drive` works on it inside its loop, then the dialog ends with `end`.
    INT_PTR Run(const std::function<void(CFavoriteFramesDlg&)>& drive, int end = IDOK) {
        CFavoriteFramesDlg dialog(nullptr);
        // The expectations live inside `drive`. If the hook never met the dialog they would not
        // run and the test would pass without checking anything, so Run confirms that it was
        // reached.
        bool driven = false;
        ScopedModalHook hook([&](const ModalRequest& r) {
            if (r.kind != ModalKind::Dialog)
                return ModalAnswer::Normal();
            return ModalAnswer::Driven([&] {
                driven = true;
                drive(dialog);
                // The closing click is made here, so a test's callback must leave the dialog open.
                wintest::Click(dialog.GetDlgItem(end));
            });
        });
        const INT_PTR result = dialog.DoModal();
        EXPECT_TRUE(driven);
        return result;
    }

    static std::vector<std::string> Rows(CListCtrl& list) {
        std::vector<std::string> rows;
        for (int i = 0; i < list.GetItemCount(); ++i)
            rows.push_back(list.GetItemText(i, 0));
        return rows;
    }
    // Walks the rows from the top, so the result is ascending whatever order they were selected
    // in.
    static std::vector<int> Selected(CListCtrl& list) {
        std::vector<int> rows;
        for (int i = 0; i < list.GetItemCount(); ++i)
            if (list.GetItemState(i, LVIS_SELECTED))
                rows.push_back(i);
        return rows;
    }
    // Clears all rows through index -1 first, so only the given rows are selected afterwards.
    static void Select(CListCtrl& list, std::vector<int> rows) {
        list.SetItemState(-1, 0, LVIS_SELECTED);
        for (int row : rows)
            list.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
    }
    // The defaulted comparison lets a test check all four buttons in one expectation.
    struct Buttons {
        bool add, remove, up, down;
        bool operator==(const Buttons&) const = default;
    };
    static Buttons Enabled(CFavoriteFramesDlg& d) {
        // The comparison with FALSE makes each value a bool; a plain BOOL, being an int, would be
        // a narrowing conversion inside the braces and would not compile.
        return {d.addButton.IsWindowEnabled() != FALSE, d.removeButton.IsWindowEnabled() != FALSE,
                d.upButton.IsWindowEnabled() != FALSE, d.downButton.IsWindowEnabled() != FALSE};
    }
    using Names = std::vector<std::string>;
};

TEST_F(FavoriteFramesDlgTest, OpensWithTheStoresListAndTheRestInCatalogueOrder) {
    // The store's own order is kept on the left-hand side of the checks, dune before amber, while
    // the frames left over follow the catalogue.
    CFavoriteFrames::GetInstance(true)->SetItems({"dune", "amber"});
    Run(
        [&](CFavoriteFramesDlg& d) {
            EXPECT_EQ(d.favoriteNames, (Names{"dune", "amber"}));
            EXPECT_EQ(Rows(d.favoritesList), (Names{"Dune", "Amber"}));
            EXPECT_EQ(d.availableNames, (Names{"birch", "cedar", "elm"}));
            EXPECT_EQ(Rows(d.availableList), (Names{"Birch", "Cedar", "Elm"}));
            // Nothing is selected on opening, so no button applies and there is no frame to
            // preview.
            EXPECT_EQ(Enabled(d), (Buttons{false, false, false, false}));
            EXPECT_FALSE(d.preview.HasImage());
            // Selects a frame only for the picture, which is taken before Run clicks Cancel.
            Select(d.favoritesList, {0});
            wintest::GrabToPng(&d, ShotPath("favorite-frames-dialog"));
        },
        IDCANCEL);
}

TEST_F(FavoriteFramesDlgTest, AddMovesTheSelectedFramesAcrossInRowOrder) {
    CFavoriteFrames::GetInstance(true)->SetItems({"birch"});
    EXPECT_EQ(Run([&](CFavoriteFramesDlg& d) {
                  // With birch already a favourite, the available rows are amber 0, cedar 1, dune
                  // 2, elm 3. The selection is given as 3, 1, but the frames are appended in row
                  // order: cedar, then elm.
                  Select(d.availableList, {3, 1});
                  EXPECT_TRUE(Enabled(d).add);
                  EXPECT_TRUE(d.preview.HasImage()) << "the first selected frame's picture";
                  wintest::Click(&d.addButton);
                  EXPECT_EQ(d.favoriteNames, (Names{"birch", "cedar", "elm"}));
                  EXPECT_EQ(Rows(d.favoritesList), (Names{"Birch", "Cedar", "Elm"}));
                  EXPECT_EQ(d.availableNames, (Names{"amber", "dune"}));
                  EXPECT_EQ(Rows(d.availableList), (Names{"Amber", "Dune"}));
                  // The rows that were selected have left this list and no other row takes over
                  // the selection, so Add is disabled again.
                  EXPECT_FALSE(Enabled(d).add);
              }),
              IDOK);
    EXPECT_EQ(CFavoriteFrames::GetInstance(true)->GetItems(), (Names{"birch", "cedar", "elm"}));
}

TEST_F(FavoriteFramesDlgTest, RemovedFramesGoBackToTheirCataloguePlace) {
    CFavoriteFrames::GetInstance(true)->SetItems({"elm", "amber", "cedar"});
    Run([&](CFavoriteFramesDlg& d) {
        Select(d.favoritesList, {0, 1});
        // Elm and amber are rows 0 and 1 of three. Row 0 blocks moving up; moving down is open
        // because cedar is still below them.
        EXPECT_EQ(Enabled(d), (Buttons{false, true, false, true}));
        wintest::Click(&d.removeButton);
        EXPECT_EQ(d.favoriteNames, (Names{"cedar"}));
        EXPECT_EQ(Rows(d.favoritesList), (Names{"Cedar"}));
        // Birch and dune were available before. Amber and elm are put back around them by
        // catalogue order, not appended in the order they had as favourites.
        EXPECT_EQ(d.availableNames, (Names{"amber", "birch", "dune", "elm"}));
        EXPECT_EQ(Rows(d.availableList), (Names{"Amber", "Birch", "Dune", "Elm"}));
        EXPECT_EQ(Enabled(d), (Buttons{false, false, false, false}));
    });
    EXPECT_EQ(CFavoriteFrames::GetInstance(true)->GetItems(), (Names{"cedar"}));
}

TEST_F(FavoriteFramesDlgTest, MovesTakeTheSelectionAlongAndStopAtTheEnds) {
    CFavoriteFrames::GetInstance(true)->SetItems({"amber", "birch", "cedar", "dune"});
    Run(
        [&](CFavoriteFramesDlg& d) {
            // Birch and cedar move from rows 1 and 2 to 0 and 1, and amber drops below them. The
            // selection has to follow, or the next click would move other frames.
            Select(d.favoritesList, {1, 2});
            wintest::Click(&d.upButton);
            EXPECT_EQ(d.favoriteNames, (Names{"birch", "cedar", "amber", "dune"}));
            EXPECT_EQ(Rows(d.favoritesList), (Names{"Birch", "Cedar", "Amber", "Dune"}));
            EXPECT_EQ(Selected(d.favoritesList), (std::vector<int>{0, 1}));
            EXPECT_EQ(Enabled(d), (Buttons{false, true, false, true})) << "at the top";

            // Two clicks from the top: first amber, birch, cedar, dune, then amber, dune, birch,
            // cedar. The pair now ends at the last row, so Down is disabled.
            wintest::Click(&d.downButton);
            wintest::Click(&d.downButton);
            EXPECT_EQ(d.favoriteNames, (Names{"amber", "dune", "birch", "cedar"}));
            EXPECT_EQ(Rows(d.favoritesList), (Names{"Amber", "Dune", "Birch", "Cedar"}));
            EXPECT_EQ(Selected(d.favoritesList), (std::vector<int>{2, 3}));
            EXPECT_EQ(Enabled(d), (Buttons{false, true, true, false})) << "at the bottom";
        },
        IDCANCEL);
    EXPECT_EQ(CFavoriteFrames::GetInstance(true)->GetItems(), (Names{"amber", "birch", "cedar", "dune"}))
        << "Cancel keeps the store";
}

TEST(FavoriteFramesMoveTest, NamesMoveOnlyWhenNoIndexIsAtTheEnd) {
    using Names = std::vector<std::string>;
    // A move is all or nothing: {0, 2} up changes nothing although 2 has room, and an empty
    // selection or the index 4, past the four names, is refused too. For {2, 3} up, c passes b and
    // then d passes b, giving a, c, d, b. The indices come back in the order they were given, so
    // {3, 1} becomes {2, 0}.
    const struct {
        std::vector<int> indices;
        bool up;
        bool moved;
        Names names;
        std::vector<int> after;
    } cases[] = {
        {{2, 3}, true, true, {"a", "c", "d", "b"}, {1, 2}},
        {{3, 1}, true, true, {"b", "a", "d", "c"}, {2, 0}},
        {{0, 2}, true, false, {"a", "b", "c", "d"}, {0, 2}},
        {{}, true, false, {"a", "b", "c", "d"}, {}},
        {{0, 1}, false, true, {"c", "a", "b", "d"}, {1, 2}},
        {{3}, false, false, {"a", "b", "c", "d"}, {3}},
        {{4}, true, false, {"a", "b", "c", "d"}, {4}},
    };
    for (const auto& c : cases) {
        Names names{"a", "b", "c", "d"};
        // A copy, because the move functions change both the names and the indices in place.
        std::vector<int> indices = c.indices;
        EXPECT_EQ(c.up ? MoveNamesUp(names, indices) : MoveNamesDown(names, indices), c.moved);
        EXPECT_EQ(names, c.names);
        // Checked for refused moves as well, where the indices must come back untouched.
        EXPECT_EQ(indices, c.after);
    }
}

}  // namespace
