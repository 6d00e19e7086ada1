// CImageCombo: items keep their own picture copies in order, the item height follows the picture size, and an
// item draws its picture reduced into the box beside its text, on the background or the highlight.
#include "ControlsTestSupport.h"

#include "controls/ImageCombo.h"
#include "platform/draw/DC.h"

namespace {

// Keeps a real combo box in an open parent window; the drawing tests call its DrawItem directly
// and do not wait for a paint.
class ImageComboTest : public ControlTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(parent.Open(300, 200));
        ASSERT_TRUE(
            combo.Create(CImageCombo::kStyle | WS_CHILD | WS_VISIBLE, RECT{10, 10, 250, 34}, &parent, 1400));
    }
    void TearDown() override {
        // The child goes before its parent, and the shared clean-up runs last.
        combo.DestroyWindow();
        parent.DestroyWindow();
        ControlTest::TearDown();
    }
    // Draws item `index` into a 200 x 44 image through the control's DrawItem.
    QImage DrawItem(int index, bool selected) {
        QImage image(200, 44, QImage::Format_RGB32);
        // Black is neither the background nor the picture colour used below, so a pixel the
        // control failed to paint is noticed.
        image.fill(Qt::black);
        CDC dc(&image);
        DRAWITEMSTRUCT item{};
        item.CtlType = ODT_COMBOBOX;
        item.itemID = static_cast<UINT>(index);
        item.itemAction = ODA_DRAWENTIRE;
        item.itemState = selected ? ODS_SELECTED : 0;
        item.hwndItem = &combo;
        item.hDC = &dc;
        item.rcItem = RECT{0, 0, 200, 44};
        // The item's own data is handed over, as an owner-draw request would carry it.
        item.itemData = combo.GetItemData(index);
        combo.DrawItem(&item);
        // Releases the image from the device context before it is returned.
        dc.Detach();
        return image;
    }
    CommandRecorder parent;
    CImageCombo combo;
};

TEST_F(ImageComboTest, ItemsKeepTheirOwnPicturesInOrder) {
    // This combo box has no window, so adding to it reports CB_ERR and no index.
    CImageCombo unmade;
    EXPECT_EQ(unmade.AddItem("lost", CImageBuffer(4, 4)), CB_ERR);
    combo.Init(true);
    combo.SetItemSize(40, 30);
    // The row is the picture height plus 4: 30 gives 34 here, and the 40 of the drawing test gives
    // the 44 used for its image.
    EXPECT_EQ(combo.GetItemHeight(0), 34);
    CImageBuffer picture(8, 8);
    picture.Fill(0xFF112233);
    EXPECT_EQ(combo.AddItem("first", picture), 0);
    // The same buffer is refilled between the two calls and cleared afterwards. Item 0 still
    // holding 0xFF112233 shows that the items do not share pixels with the caller.
    picture.Fill(0xFF445566);
    EXPECT_EQ(combo.AddItem("second", picture), 1);
    EXPECT_EQ(combo.AddItem("no picture", CImageBuffer()), 2);
    picture.Clear();
    ASSERT_NE(combo.GetItemPicture(0), nullptr);
    EXPECT_EQ(combo.GetItemPicture(0)->GetPixel(0, 0), 0xFF112233u);
    EXPECT_EQ(combo.GetItemPicture(1)->GetPixel(7, 7), 0xFF445566u);
    // An item added without a picture yields an invalid buffer, while an index outside the list
    // yields null; callers have to tell the two apart.
    EXPECT_FALSE(combo.GetItemPicture(2)->IsValid());
    EXPECT_EQ(combo.GetItemPicture(3), nullptr);
    EXPECT_EQ(combo.GetItemPicture(-1), nullptr);
    EXPECT_EQ(combo.GetLBText(1), "second");
    combo.RemoveAllItems();
    EXPECT_EQ(combo.GetCount(), 0);
    EXPECT_EQ(combo.GetItemPicture(0), nullptr);
}

TEST_F(ImageComboTest, AnItemDrawsItsPictureReducedIntoTheBoxBesideItsText) {
    combo.Init(true);
    combo.SetItemSize(40, 40);
    combo.SetBackgroundColor(RGB(196, 196, 196));
    CImageBuffer wide(80, 40);  // reduced to 40 x 20, centred in the 40 x 40 box at (2, 2)
    wide.Fill(0xFFFF0000);
    combo.AddItem("Wide", wide);

    const QImage plain = DrawItem(0, false);
    // The box spans 2 to 41 both ways, so (22, 22) is its middle. The picture, 20 high, fills rows
    // 12 to 31, which leaves (22, 6) as background.
    EXPECT_EQ(QColor(plain.pixel(22, 22)), QColor(255, 0, 0));
    EXPECT_EQ(QColor(plain.pixel(22, 6)), QColor(196, 196, 196)) << "above the reduced picture";
    EXPECT_EQ(QColor(plain.pixel(190, 4)), QColor(196, 196, 196));
    bool text = false;
    // Searches the area right of the box for any pixel that differs from the background, so the
    // check does not depend on the font or on where a glyph falls.
    for (int x = 48; x < 120 && !text; ++x)
        for (int y = 10; y < 34 && !text; ++y)
            text = QColor(plain.pixel(x, y)) != QColor(196, 196, 196);
    EXPECT_TRUE(text) << "the caption beside the picture";

    const QImage selected = DrawItem(0, true);
    EXPECT_EQ(QColor(selected.pixel(190, 4)), SysColour(COLOR_HIGHLIGHT));
    // The highlight replaces the background but leaves the picture's colours alone.
    EXPECT_EQ(QColor(selected.pixel(22, 22)), QColor(255, 0, 0));
}

}  // namespace
