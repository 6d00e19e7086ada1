// The history: sequences of picture and object steps with undo, redo, undo-all and drop through the view, the
// modified state they leave, previews that make no step, and the memory budget that drops the oldest steps
// and counts each shared picture once.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "imageview/ImageView.h"
#include "imageview/ViewHistory.h"
#include "platform/window/Testing.h"

namespace {

// A 2 x 1 picture: the left pixel names the picture, the right one is the name plus one (a flip swaps them).
CImageBuffer Named(std::uint32_t name) {
    // The name is ORed under an opaque alpha, so it has to stay within the low 24 bits. Named(5)
    // gives 0xFF000005 on the left and 0xFF000006 on the right.
    CImageBuffer picture(2, 1);
    picture.SetPixel(0, 0, 0xFF000000u | name);
    picture.SetPixel(1, 0, 0xFF000000u | (name + 1));
    return picture;
}

// Reads the left pixel of the picture the view shows now and masks the alpha off. After a flip of
// picture 5 the answer is therefore 6.
std::uint32_t NameOf(const CImageView& view) {
    return view.GetImage().GetPixel(0, 0) & 0xFFFFFF;
}

// Each test starts with a fresh view that has picture 1 opened, so name 1 with IsModified() false
// is the state a full undo has to reach.
class ViewHistoryTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { wintest::EnsureApplication(); }
    void SetUp() override {
        CImageBuffer first = Named(1);
        ASSERT_TRUE(view.OpenDocument("", 0, 0, &first, 0, 0, 0));
    }
    CImageView view;
};

// One view runs through the whole table, so each row starts from what the row above left behind. A
// row added in the middle changes what the later rows must expect.
TEST_F(ViewHistoryTest, SequencesOfStepsLeaveTheRightStateAndModifiedFlag) {
    const struct {
        char op;  // c commit, o object step, d drop it, f flip, u undo, r redo, a undo all
        // Read by the 'c' rows alone, as the name of the picture to commit; the other rows pass 0.
        std::uint32_t arg;
        std::uint32_t name;
        bool canUndo, canRedo, modified;
    } steps[] = {
        {'c', 5, 5, true, false, true},
        {'c', 7, 7, true, false, true},
        {'u', 0, 5, true, true, true},
        {'u', 0, 1, false, true, false},  // back at the opened state
        {'u', 0, 1, false, true, false},  // nothing more to undo
        {'r', 0, 5, true, true, true},
        {'c', 9, 9, true, false, true},  // a new change forgets the redo steps
        {'a', 0, 1, false, true, false},
        {'o', 0, 1, true, false, true},   // an object step marks the document too
        {'d', 0, 1, false, true, false},  // dropped: the redo steps it cleared come back
        {'r', 0, 5, true, true, true},
        {'f', 0, 6, true, false, true},  // a flip is one step
        {'u', 0, 5, true, true, true},
        {'r', 0, 6, true, false, true},
        {'r', 0, 6, true, false, true},  // nothing more to redo
    };
    int index = 0;
    for (const auto& s : steps) {
        // Adds the row, counted from 0, and its letter to a failure message, such as "2: u" for
        // the first undo. Without it a failure inside the loop would not tell which row broke.
        SCOPED_TRACE(std::to_string(index++) + ": " + s.op);
        switch (s.op) {
            case 'c':
                EXPECT_TRUE(view.CommitImage(Named(s.arg)));
                break;
            case 'o':
                // Records a step without touching the picture: the name stays 1 while undo and the
                // modified flag turn on.
                view.RecordObjectStep();
                break;
            case 'd':
                view.DropLastStep();
                break;
            case 'f':
                view.FlipA();
                break;
            case 'u':
                view.Undo(0);
                break;
            case 'r':
                view.Redo();
                break;
            case 'a':
                // Goes back to the opened picture in one call but keeps the steps for redo. After
                // commits 5 and 9 are undone this way, the next redo row gives 5, not 9.
                view.UndoAll();
                break;
        }
        EXPECT_EQ(NameOf(view), s.name);
        EXPECT_EQ(view.CanUndo(), s.canUndo);
        EXPECT_EQ(view.CanRedo(), s.canRedo);
        EXPECT_EQ(view.IsModified(), s.modified);
    }
}

TEST_F(ViewHistoryTest, APreviewMakesNoStepAndEndsAtTheNextCommitOrUndo) {
    ASSERT_TRUE(view.CommitImage(Named(5)));
    view.SetImage(Named(40));
    EXPECT_EQ(NameOf(view), 40u) << "the preview shows";
    EXPECT_TRUE(view.CanUndo());
    EXPECT_FALSE(view.CanRedo());

    // A single undo ends the preview and takes a real step as well: from preview 40 over committed
    // 5 it lands on 1, not on 5.
    view.Undo(0);
    EXPECT_EQ(NameOf(view), 1u) << "undo leaves the preview and steps back";
    view.Redo();
    EXPECT_EQ(NameOf(view), 5u) << "the redo step is the committed picture, not the preview";

    view.SetImage(Named(40));
    ASSERT_TRUE(view.CommitImage(Named(50)));
    view.Undo(0);
    EXPECT_EQ(NameOf(view), 5u) << "the step before a commit is the picture before the preview";

    // Back to the opened state first, since the flag would otherwise still be true from the
    // commits and the check below would prove nothing.
    view.UndoAll();
    view.SetImage(Named(40));
    EXPECT_FALSE(view.IsModified()) << "a preview alone does not mark the document";
}

TEST_F(ViewHistoryTest, AToolsPreviewKeepsTheStateBeforeIt) {
    // Writes straight into the picture on show, as a tool does while drawing, instead of handing
    // over a whole picture through SetImage. The opened picture must not share these pixels.
    view.PictureForPreview().SetPixel(0, 0, 0xFF000063);
    EXPECT_EQ(NameOf(view), 0x63u);
    EXPECT_EQ(view.OpenedPicture().GetPixel(0, 0) & 0xFFFFFF, 1u) << "the opened picture is untouched";
    CImageBuffer stroke = view.GetImage();
    view.CommitPicture(std::move(stroke));
    // The commit recorded the picture from before the preview, so this undo returns to 1 and not
    // to the half-drawn 0x63.
    view.Undo(0);
    EXPECT_EQ(NameOf(view), 1u);
    EXPECT_FALSE(view.IsModified());
}

TEST_F(ViewHistoryTest, NothingToCommitWithoutAPicture) {
    EXPECT_FALSE(view.CommitImage(CImageBuffer())) << "an empty result";
    // A null picture leaves the view with nothing to change, so the commit is refused and the flip
    // and turn below must pass without recording a step.
    view.OpenDocument("", 0, 0, nullptr, 0, 0, 0);
    EXPECT_FALSE(view.CommitImage(Named(3)));
    view.FlipA();
    view.TurnA();
    EXPECT_FALSE(view.CanUndo());
    EXPECT_FALSE(view.IsModified());
}

TEST_F(ViewHistoryTest, TurnsMoveThePixelsAndUndoBringsThemBack) {
    const struct {
        void (CImageView::*turn)();
        int width, height;
        std::uint32_t topLeft;
    } cases[] = {
        {&CImageView::FlipA, 2, 1, 2},
        {&CImageView::FlipB, 2, 1, 1},
        {&CImageView::TurnA, 1, 2, 1},  // clockwise: the left pixel goes to the top
        {&CImageView::TurnB, 1, 2, 2},
    };
    // The undo at the end of each pass restores the 2 x 1 picture 1, which the next case relies
    // on. FlipB shows no change here because the picture is one row high.
    for (const auto& c : cases) {
        (view.*c.turn)();
        CSize size;
        ASSERT_TRUE(view.GetImageSize(size));
        EXPECT_EQ(size.cx, c.width);
        EXPECT_EQ(size.cy, c.height);
        EXPECT_EQ(NameOf(view), c.topLeft);
        view.Undo(0);
        EXPECT_EQ(NameOf(view), 1u);
        EXPECT_FALSE(view.IsModified());
    }
}

// ---- The budget, on the history itself -------------------------------------------------------------------

std::shared_ptr<CImageBuffer> Picture100() {
    return std::make_shared<CImageBuffer>(100, 100);  // 40000 bytes
}

TEST(ViewHistoryBudgetTest, TheOldestStepsGoWhenANewStepIsOverTheBudget) {
    CViewHistory history;
    history.SetBudget(100000, nullptr);
    CViewObjectLayer objects;
    std::shared_ptr<CImageBuffer> pictures[5];
    for (auto& p : pictures)
        p = Picture100();
    // Each step stores the picture before the change; the raw pointer names the one that becomes
    // current. The third step would bring the total to 120000 bytes, so the oldest goes, and the
    // fourth pushes out another, leaving pictures 2 and 3.
    for (int i = 0; i < 4; ++i)
        history.Record(pictures[i], objects, pictures[i + 1].get());
    EXPECT_EQ(history.UndoCount(), 2u) << "two pictures fit 100000 bytes";
    EXPECT_LE(history.BytesHeld(pictures[4].get()), 100000);
    ViewState current;
    current.picture = pictures[4];
    // Undo works on the state passed in: it puts the older picture into `current` and keeps the
    // one it replaced for redo.
    ASSERT_TRUE(history.Undo(current));
    EXPECT_EQ(current.picture, pictures[3]) << "the newest steps stayed; undo hands the same buffer back";
    ASSERT_TRUE(history.Undo(current));
    EXPECT_EQ(current.picture, pictures[2]);
    EXPECT_FALSE(history.CanUndo());
    EXPECT_TRUE(history.IsModified()) << "the opened state was dropped";

    // Both steps are now on the redo side, holding pictures 3 and 4 for 80000 bytes; picture 2 is
    // current and not counted. A budget of 40000 leaves room for one.
    history.SetBudget(40000, current.picture.get());
    EXPECT_EQ(history.UndoCount() + history.RedoCount(), 1u) << "a lower budget trims the redo steps too";
}

TEST(ViewHistoryBudgetTest, SharedPicturesCountOnceAndTheCurrentOneNotAtAll) {
    CViewHistory history;
    CViewObjectLayer objects;
    auto shared = Picture100();
    auto current = Picture100();
    for (int i = 0; i < 5; ++i)
        history.Record(shared, objects, current.get());
    EXPECT_EQ(history.BytesHeld(current.get()), 40000);
    history.Record(current, objects, current.get());  // an object step on the current picture
    EXPECT_EQ(history.BytesHeld(current.get()), 40000);
    // The budget equals the 40000 bytes held, and no step is dropped: only going over the limit
    // trims.
    history.SetBudget(40000, current.get());
    EXPECT_EQ(history.UndoCount(), 6u) << "object steps on shared pictures cost nothing";
}

TEST(ViewHistoryBudgetTest, TheNewestStepStaysEvenAboveTheBudget) {
    CViewHistory history;
    history.SetBudget(1000, nullptr);
    CViewObjectLayer objects;
    auto before = Picture100();
    auto after = Picture100();
    history.Record(before, objects, after.get());
    EXPECT_EQ(history.UndoCount(), 1u);
    // One picture alone exceeds the 1000 bytes, so the second step pushes out the first but is
    // itself kept. The count stays 1 instead of falling to 0.
    history.Record(after, objects, Picture100().get());
    EXPECT_EQ(history.UndoCount(), 1u);
}

TEST(ViewHistoryBudgetTest, TheViewHandsItsBudgetToTheHistory) {
    wintest::EnsureApplication();
    CImageView view;
    CImageBuffer first(100, 100);
    first.Fill(0xFF102030);
    view.OpenDocument("", 0, 0, &first, 0, 0, 0);
    for (std::uint32_t i = 0; i < 6; ++i) {
        CImageBuffer next(100, 100);
        next.Fill(0xFF000000u | i);
        view.CommitImage(std::move(next));
    }
    // Set after the six commits and followed by no other, so the lower budget has to trim steps
    // already held. At 40000 bytes a picture, 80000 leaves two.
    view.SetUndoBudget(80000);
    int undos = 0;
    while (view.CanUndo()) {
        view.Undo(0);
        ++undos;
    }
    EXPECT_EQ(undos, 2);
    // The opened picture can no longer be reached by undo, so the document still counts as
    // modified with no undo steps left.
    EXPECT_TRUE(view.IsModified());
}

}  // namespace
