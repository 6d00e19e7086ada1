// What the view's commit tests share: small pictures, a byte comparison, a fixture with a real view and the
// row of a commit table (the call, the command it records and the values it keeps).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "imageview/ImageView.h"
#include "platform/window/Testing.h"

namespace viewcommit {

constexpr std::uint32_t kBlue = 0xFF2040C0, kRed = 0xFFFF0000;

inline CImageBuffer Flat(int w, int h, std::uint32_t argb) {
    CImageBuffer picture(w, h);
    picture.Fill(argb);
    return picture;
}

// A 24 x 16 gradient with colour, so every effect has something to change.
inline CImageBuffer Gradient() {
    CImageBuffer picture(24, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 24; ++x)
            picture.SetPixel(x, y, 0xFF000000u | (40 + 8 * x) << 16 | (30 + 12 * y) << 8 | (200 - 6 * x));
    return picture;
}

inline bool SameBytes(const CImageBuffer& a, const CImageBuffer& b) {
    return a.GetWidth() == b.GetWidth() && a.GetHeight() == b.GetHeight() &&
           std::memcmp(a.GetBits(), b.GetBits(), a.GetByteCount()) == 0;
}

using Commit = std::function<bool(CImageView&, CImageBuffer&&)>;
struct CommitCase {
    const char* name;
    Commit commit;
    int command;
    std::vector<float> values;
};

class ViewCommitFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() { wintest::EnsureApplication(); }
    void Open(CImageBuffer picture) { ASSERT_TRUE(view.OpenDocument("", 0, 0, &picture, 0, 0, 0)); }

    // Each commit of a result of the picture's size is one undo step that keeps its command and values.
    void ExpectEachIsOneStepWithItsValuesKept(const std::vector<CommitCase>& cases) {
        for (const CommitCase& c : cases) {
            SCOPED_TRACE(c.name);
            Open(Flat(20, 10, kBlue));
            view.lastFilter = {};
            ASSERT_TRUE(c.commit(view, Flat(20, 10, kRed)));
            EXPECT_EQ(view.GetImage().GetPixel(5, 5), kRed);
            EXPECT_EQ(view.lastFilter.command, c.command);
            EXPECT_EQ(view.lastFilter.values, c.values);
            ASSERT_TRUE(view.CanUndo());
            view.Undo(0);
            EXPECT_EQ(view.GetImage().GetPixel(5, 5), kBlue);
            EXPECT_FALSE(view.CanUndo()) << "one step";
        }
    }

    // An empty result, one of another size, or a view without a picture: each commit changes nothing.
    void ExpectEachRefusesABadResult(const std::vector<CommitCase>& cases) {
        for (const CommitCase& c : cases) {
            SCOPED_TRACE(c.name);
            Open(Flat(20, 10, kBlue));
            view.lastFilter = {};
            EXPECT_FALSE(c.commit(view, CImageBuffer()));
            EXPECT_FALSE(c.commit(view, Flat(21, 10, kRed)));
            EXPECT_FALSE(c.commit(view, Flat(20, 9, kRed)));
            EXPECT_FALSE(view.CanUndo());
            EXPECT_EQ(view.GetImage().GetPixel(5, 5), kBlue);
            EXPECT_EQ(view.lastFilter.command, 0);

            CImageView empty;
            EXPECT_FALSE(c.commit(empty, Flat(20, 10, kRed))) << "no picture";
        }
    }

    CImageView view;
};

}  // namespace viewcommit
