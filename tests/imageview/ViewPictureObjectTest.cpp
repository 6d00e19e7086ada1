// Picture objects in the view: their 14-field record (an older 13-field one is taken and written back with
// 14), records the view refuses, the level as the drawn opacity, the source size, and the placement presets.
#include <gtest/gtest.h>

#include "imageview/ImageView.h"
#include "imageview/ObjectRecords.h"
#include "platform/window/Testing.h"

namespace {

constexpr std::uint32_t kBlue = 0xFF0000FF, kRed = 0xFFFF0000;

class ViewPictureObjectTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { wintest::EnsureApplication(); }
    void SetUp() override {
        CImageBuffer picture(200, 100);
        picture.Fill(kBlue);
        ASSERT_TRUE(view.OpenDocument("", 0, 0, &picture, 0, 0, 0));
        CImageBuffer sticker(8, 4);
        sticker.Fill(kRed);
        ASSERT_TRUE(view.AddPictureObject(sticker, 0));
    }
    std::string Record() const {
        std::string record;
        EXPECT_TRUE(view.GetSelectedObject(record, ObjectKind::kPicture));
        return record;
    }
    CImageView view;
};

TEST_F(ViewPictureObjectTest, TheObjectTakesTheRecordsItCanReadAndKeepsItsOwnForTheOthers) {
    struct Case {
        const char* given;
        const char* after;  // null: the record before stays
    };
    const Case cases[] = {
        {"10,20,50,40,40,20,0.5,200,1,1,1,3,7,9", "10,20,50,40,40,20,0.5,200,1,1,1,3,7,9"},
        // 13 fields: flag B is false, the rest moves one place on.
        {"10,20,50,40,40,20,0,128,1,0,0,0,0", "10,20,50,40,40,20,0,128,0,1,0,0,0,0"},
        // The rectangle decides; the size fields follow it.
        {"5,5,25,15,99,99,0,255,0,0,0,0,0,0", "5,5,25,15,20,10,0,255,0,0,0,0,0,0"},
        {"25,15,5,5,20,10,0,255,0,0,0,0,0,0", "5,5,25,15,20,10,0,255,0,0,0,0,0,0"},
        // Refused: another field count, an empty rectangle, the old blank-separated form.
        {"5,5,25,15,20,10,0,255,0,0,0,0", nullptr},
        {"5,5,5,15,0,10,0,255,0,0,0,0,0,0", nullptr},
        {"0 0 8 4 100", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        view.UpdateSelectedObject(ObjectKind::kPicture, "1,1,9,5,8,4,0,255,0,0,0,0,0,0");
        const std::string before = Record();
        view.UpdateSelectedObject(ObjectKind::kPicture, c.given);
        EXPECT_EQ(Record(), c.after ? c.after : before) << c.given;
    }
}

TEST_F(ViewPictureObjectTest, TheLevelIsTheOpacityTheObjectIsDrawnWith) {
    for (auto [level, red] : {std::pair{255, 255}, {128, 128}, {64, 64}}) {
        view.UpdateSelectedObject(ObjectKind::kPicture,
                                  "0,0,8,4,8,4,0," + std::to_string(level) + ",0,0,0,0,0,0");
        CImageBuffer out;
        ASSERT_TRUE(view.RenderToImage(out, 0, -1));
        const std::uint32_t pixel = out.GetPixel(3, 2);
        EXPECT_NEAR(int((pixel >> 16) & 0xFF), red, 2) << level;
        EXPECT_NEAR(int(pixel & 0xFF), 255 - red, 2) << level;
    }
}

TEST_F(ViewPictureObjectTest, TheSourceSizeIsThePicturesOwnWhateverItsRectangle) {
    view.UpdateSelectedObject(ObjectKind::kPicture, "0,0,80,20,80,20,0,255,0,0,0,0,0,0");
    CSize size;
    ASSERT_TRUE(view.GetCropSourceSize(size));
    EXPECT_EQ(size, CSize(8, 4));
    view.ClearSelection(true);
    EXPECT_FALSE(view.GetCropSourceSize(size));
}

TEST(PicturePlacementTest, EachPresetPlacesTheObjectOnThePicture) {
    wintest::EnsureApplication();
    CImageView view;
    const CRect current(10, 20, 50, 40);  // 40 x 20, its middle at y 30
    struct Case {
        int preset, value1, value2, sourceWidth;
        CRect expected;
    };
    const Case cases[] = {
        {0, 5, 5, 200, current},
        {1, 30, 15, 200, CRect(10, 20, 40, 35)},
        {1, 0, 15, 200, CRect(10, 20, 50, 35)},  // a side of 0 keeps its length
        {2, 0, 0, 200, CRect(0, -20, 200, 80)},  // the picture's width, proportions kept, about its middle
        {3, 0, 0, 200, CRect(50, 5, 150, 55)},
        {4, 0, 0, 200, CRect(0, 0, 200, 100)},
        {5, 0, 0, 200, current},
        {-1, 0, 0, 200, current},
        {4, 0, 0, 0, current},  // no picture
    };
    for (const Case& c : cases) {
        const CRect got = view.ComputeCropRect(c.sourceWidth, 100, current, c.preset, c.value1, c.value2);
        EXPECT_EQ(got, c.expected) << "preset " << c.preset << " got " << got.left << "," << got.top << ","
                                   << got.right << "," << got.bottom;
    }
}

}  // namespace
