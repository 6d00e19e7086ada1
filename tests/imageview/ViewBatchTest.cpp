// The batch editor's slot objects and the view's batch use: objects created disabled, every slot value
// landing in its field of the object's record, the offscreen view moving, sizing and selecting the very
// objects it was given, a preview picture that keeps them without an undo step, and drawing them over a
// picture without a window, tags filled, on worker threads too.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include <exiv2/exiv2.hpp>

#include "imageview/BatchObjects.h"
#include "imageview/ImageView.h"
#include "imaging/ImageMetadata.h"
#include "platform/window/Dialog.h"
#include "platform/window/Input.h"
#include "platform/window/Testing.h"
#include "services/EventListener.h"

namespace {

// Exercises the batch slot objects alone, through rendering without a window, and inside a live
// view. The objects are shared: the view works on the very ones in the list given to SetObjects,
// so a drag shows in the test's own pointers and a change made by the test shows in the view once
// it refreshes. Accessors, dialogs and view meet in the object's record line, which is why so many
// checks go through it. Drawing skips disabled objects, follows list order and leaves the source
// picture alone.
constexpr std::uint32_t kWhite = 0xFFFFFFFF;
constexpr std::uint32_t kRed = 0xFFFF0000;
constexpr std::uint32_t kGreen = 0xFF00FF00;
constexpr std::uint32_t kBlue = 0xFF0000FF;

CImageBuffer Solid(int width, int height, std::uint32_t argb) {
    CImageBuffer picture(width, height);
    picture.Fill(argb);
    return picture;
}

// The small image is stretched to the rectangle. As it has one colour, the stretched pixels keep
// that exact value and can be compared for equality.
std::shared_ptr<CPictureObject> PictureAt(std::uint32_t argb, const QRectF& rect, bool enabled = true) {
    auto object = CreatePictureObject();
    object->SetImage(Solid(8, 8, argb));
    object->rect = rect;
    object->SetEnabled(enabled);
    return object;
}

// The record's slot order: the four pictures, then the four texts.
BatchObjectList SlotList(const std::vector<std::shared_ptr<CPictureObject>>& pictures,
                         const std::vector<std::shared_ptr<CTextObject>>& texts) {
    // Only the pointers are copied, so the list and the caller's vectors refer to the same
    // objects.
    BatchObjectList list(pictures.begin(), pictures.end());
    list.insert(list.end(), texts.begin(), texts.end());
    return list;
}

// Invalid pictures count as different, so two renders that both failed cannot pass as a match.
bool SamePixels(const CImageBuffer& a, const CImageBuffer& b) {
    return a.IsValid() && b.IsValid() && a.WrapAsQImage() == b.WrapAsQImage();
}

int CountPixels(const CImageBuffer& picture, std::uint32_t argb) {
    int count = 0;
    for (int y = 0; y < picture.GetHeight(); ++y)
        for (int x = 0; x < picture.GetWidth(); ++x)
            count += picture.GetPixel(x, y) == argb;
    return count;
}

// Texts measure themselves with the application's fonts.
class BatchObjectsTest : public ::testing::Test {
protected:
    // One application object serves the suite and has to be there before the first text object is
    // made.
    static void SetUpTestSuite() { wintest::EnsureApplication(); }
};

TEST_F(BatchObjectsTest, SlotObjectsStartDisabledAndEmpty) {
    const auto picture = CreatePictureObject();
    EXPECT_EQ(picture->kind, ObjectKind::kPicture);
    EXPECT_FALSE(picture->IsEnabled());
    EXPECT_FALSE(picture->HasImage());
    EXPECT_TRUE(picture->rect.isEmpty());
    EXPECT_EQ(picture->GetLevel(), 255);

    const auto text = CreateTextObject();
    EXPECT_EQ(text->kind, ObjectKind::kText);
    EXPECT_FALSE(text->IsEnabled());
    // A text object made without a record holds the default one, so its line is never empty and
    // can always be parsed.
    EXPECT_EQ(text->Record(), BuildTextRecord(TextRecord{}));
    EXPECT_EQ(text->rect.topLeft(), QPointF(0, 0));
    EXPECT_FALSE(text->rect.isEmpty()) << "the box fits the default text";

    TextRecord style;
    style.text = "Holiday";
    style.size = 20;
    const auto styled = CreateTextObject(BuildTextRecord(style));
    EXPECT_FALSE(styled->IsEnabled());
    EXPECT_EQ(styled->GetText(), "Holiday");
    // A line that does not parse still gives an object, with the default record in place of the
    // refused one.
    EXPECT_EQ(CreateTextObject("not, a record")->Record(), BuildTextRecord(TextRecord{}));
}

// Every accessor set to a value of its own, then the object's record line read back: each value sits in the
// field the view and the dialogs use, and a second object given that line answers the same.
TEST_F(BatchObjectsTest, TextValuesLandInTheirRecordFields) {
    CTextObject object;
    // The corner is set first because the setters below change the size of the rectangle and must
    // keep this point.
    object.rect.moveTopLeft(QPointF(7, 9));
    object.SetText("Line [FileName]\nsecond");
    object.SetFace("DejaVu Serif");
    object.SetFontSize(31);
    object.SetColor(0x112233);
    object.SetAlignment(2);
    object.SetStyle(3);
    object.SetOption1(true);
    object.SetOption2(true);
    object.SetOpacity(201);
    // From here on the box size comes from the record and no longer from the text, so the width
    // and height set next become the rectangle's 120 x 45.
    object.SetBoxInRecord(true);
    object.SetBoxPreset(1);
    object.SetBoxWidth(120);
    object.SetBoxHeight(45);
    object.SetOutlineOn(true);
    object.SetOutlineWidth(5);
    object.SetOutlineColor(0x445566);
    object.SetOutlineStyle(1);
    object.SetShadowOn(true);
    object.SetShadowColor(0x778899);
    object.SetShadowDx(-4);
    object.SetShadowDy(6);
    object.SetShadowOpacity(99);
    object.SetShadowSoftness(4);
    object.SetRatio(1.25);

    TextRecord expected;
    expected.text = "Line [FileName]\nsecond";
    expected.face = "DejaVu Serif";
    expected.size = 31;
    expected.alignment = 2;
    expected.style = 3;
    expected.color = 0x112233;
    expected.option1 = expected.option2 = true;
    expected.opacity = 201;
    expected.sizeInRecord = true;
    expected.preset = 1;
    expected.width = 120;
    expected.height = 45;
    expected.outlineOn = true;
    expected.outlineWidth = 5;
    expected.outlineColor = 0x445566;
    expected.outlineStyle = 1;
    expected.shadowOn = true;
    expected.shadowColor = 0x778899;
    expected.shadowDx = -4;
    expected.shadowDy = 6;
    expected.shadowOpacity = 99;
    expected.shadowSoftness = 4;
    expected.keptNumber = 1.25f;
    // Comparing the whole line catches a setter that writes to a neighbouring field, which a check
    // through the matching getter alone could miss.
    EXPECT_EQ(object.Record(), BuildTextRecord(expected));
    EXPECT_EQ(object.rect, QRectF(7, 9, 120, 45)) << "the held box, at the same corner";

    CTextObject copy;
    // The second object gets nothing but the line, so a value that was not written into it would
    // come back as its default.
    ASSERT_TRUE(copy.SetRecord(object.Record()));
    EXPECT_EQ(copy.GetText(), object.GetText());
    EXPECT_EQ(copy.GetFace(), "DejaVu Serif");
    EXPECT_EQ(copy.GetFontSize(), 31);
    EXPECT_EQ(copy.GetColor(), 0x112233u);
    EXPECT_EQ(copy.GetAlignment(), 2);
    EXPECT_EQ(copy.GetStyle(), 3);
    EXPECT_TRUE(copy.GetOption1() && copy.GetOption2());
    EXPECT_EQ(copy.GetOpacity(), 201);
    EXPECT_TRUE(copy.GetBoxInRecord());
    EXPECT_EQ(copy.GetBoxPreset(), 1);
    EXPECT_EQ(copy.GetBoxWidth(), 120);
    EXPECT_EQ(copy.GetBoxHeight(), 45);
    EXPECT_TRUE(copy.GetOutlineOn());
    EXPECT_EQ(copy.GetOutlineWidth(), 5);
    EXPECT_EQ(copy.GetOutlineColor(), 0x445566u);
    EXPECT_EQ(copy.GetOutlineStyle(), 1);
    EXPECT_TRUE(copy.GetShadowOn());
    EXPECT_EQ(copy.GetShadowColor(), 0x778899u);
    EXPECT_EQ(copy.GetShadowDx(), -4);
    EXPECT_EQ(copy.GetShadowDy(), 6);
    EXPECT_EQ(copy.GetShadowOpacity(), 99);
    EXPECT_EQ(copy.GetShadowSoftness(), 4);
    EXPECT_FLOAT_EQ(float(copy.GetRatio()), 1.25f);

    // A box left to the text follows it again.
    object.SetBoxInRecord(false);
    // Without the held box the rectangle fits the text again, and this size is the measure for the
    // doubled font below.
    const QSizeF fitted = object.rect.size();
    object.SetFontSize(62);
    // Going from 31 to 62 should roughly double the width. The factor of 1.5 leaves room for
    // rounding of the glyph sizes.
    EXPECT_GT(object.rect.width(), fitted.width() * 1.5);
    EXPECT_EQ(object.rect.topLeft(), QPointF(7, 9));
}

TEST_F(BatchObjectsTest, PictureValuesLandInTheirRecordFields) {
    // No image is set: the record is built from the rectangle and the values and does not need
    // pixels.
    CPictureObject object;
    object.rect = QRectF(3, 4, 50, 20);
    object.SetLevel(100);
    object.SetPresetPlacement(true);
    object.SetPresetIndex(2);
    object.SetPresetValue1(-7);
    object.SetPresetValue2(300);
    object.SetRatio(0.3);
    object.SetFlagB(true);
    object.SetFlagA(true);

    PictureRecord read;
    ASSERT_TRUE(ParsePictureRecord(object.Record(), read));
    EXPECT_EQ(read.left, 3);
    EXPECT_EQ(read.top, 4);
    // The edges are sums of corner and size: 3 + 50 = 53 and 4 + 20 = 24, with no one taken off as
    // QRect's integer edges would have.
    EXPECT_EQ(read.right, 53);
    EXPECT_EQ(read.bottom, 24);
    EXPECT_EQ(read.width, 50);
    EXPECT_EQ(read.height, 20);
    EXPECT_EQ(read.level, 100);
    EXPECT_TRUE(read.presetPlacement);
    EXPECT_EQ(read.presetIndex, 2);
    EXPECT_EQ(read.presetValue1, -7);
    EXPECT_EQ(read.presetValue2, 300);
    // The record holds a float while the accessors take and return a double, so 0.3 comes back
    // only to float precision.
    EXPECT_FLOAT_EQ(read.number, 0.3f);
    EXPECT_TRUE(read.flagB);
    EXPECT_TRUE(read.flagA);
    EXPECT_EQ(object.GetWidth(), 50);
    EXPECT_EQ(object.GetHeight(), 20);
    EXPECT_FLOAT_EQ(float(object.GetRatio()), 0.3f);

    // A dialog's record given to the object comes back through the accessors.
    read.level = 64;
    read.flagB = false;
    ASSERT_TRUE(object.SetRecord(BuildPictureRecord(read)));
    EXPECT_EQ(object.GetLevel(), 64);
    EXPECT_FALSE(object.GetFlagB());
}

TEST_F(BatchObjectsTest, APictureObjectSharesItsPixelsAndAnEmptyRectangleTakesTheirSize) {
    CPictureObject object;
    object.SetLevel(90);  // values set before there is a rectangle are kept
    object.SetImage(Solid(30, 20, kRed));
    ASSERT_TRUE(object.HasImage());
    // The rectangle is still empty, so Refresh gives it the image's 30 x 20 at the origin.
    object.Refresh();
    EXPECT_EQ(object.rect, QRectF(0, 0, 30, 20));
    EXPECT_EQ(object.GetLevel(), 90);

    // With negative sides the true corner is 40 - 10 = 30 and 30 - 5 = 25. QRectF also calls such
    // a rectangle empty, so it has to be normalised before the test for emptiness, or it would
    // take the image's size.
    object.rect = QRectF(40, 30, -10, -5);
    object.Refresh();
    EXPECT_EQ(object.rect, QRectF(30, 25, 10, 5)) << "normalised, its own size kept";
    object.SetSize(12, 8);
    EXPECT_EQ(object.rect, QRectF(30, 25, 12, 8));

    const CViewObject copy(object);
    EXPECT_EQ(copy.PictureSize(), QSize(30, 20));
    // Setting another image replaces what this object refers to and does not touch the pixels,
    // which the copy still uses.
    object.SetImage(CImageBuffer());
    EXPECT_FALSE(object.HasImage());
    EXPECT_EQ(copy.PictureSize(), QSize(30, 20)) << "a copy keeps the pixels it shared";
}

// ---- Rendering without a window

TEST_F(BatchObjectsTest, RenderDrawsOnlyTheEnabledObjectsInListOrderOverACopy) {
    const CImageBuffer picture = Solid(40, 30, kWhite);
    const auto red = PictureAt(kRed, QRectF(5, 5, 10, 10));
    const auto green = PictureAt(kGreen, QRectF(20, 5, 10, 10), false);
    const auto blue = PictureAt(kBlue, QRectF(10, 10, 10, 10));  // later: over the red one
    CImageBuffer out;
    ASSERT_TRUE(RenderObjectsInto(picture, {red, green, blue}, out));
    EXPECT_EQ(out.GetWidth(), 40);
    EXPECT_EQ(out.GetHeight(), 30);
    EXPECT_EQ(out.GetPixel(7, 7), kRed);
    // The point (12, 12) lies in both the red and the blue square, so its colour shows which was
    // drawn last.
    EXPECT_EQ(out.GetPixel(12, 12), kBlue);
    EXPECT_EQ(out.GetPixel(25, 7), kWhite) << "a disabled object is not drawn";
    EXPECT_EQ(CountPixels(picture, kWhite), 40 * 30) << "the picture itself stays as it was";

    CImageBuffer none;
    // Both objects are disabled, the text because that is how slot objects are created.
    ASSERT_TRUE(RenderObjectsInto(picture, {green, CreateTextObject()}, none));
    EXPECT_TRUE(SamePixels(none, picture)) << "no enabled object: an exact copy";

    // The buffer still holds the first render, so the check after this call shows that a failure
    // clears old output and does not leave it to be taken for a result.
    EXPECT_FALSE(RenderObjectsInto(CImageBuffer(), {red}, out));
    EXPECT_FALSE(out.IsValid());
}

class BatchTagsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { wintest::EnsureApplication(); }
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "orvenly-batch-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        // Set only after the folder was made, so TearDown removes nothing else.
        folder = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::string WriteCameraPhoto() {
        const std::string path = folder + "/IMG_0042.jpg";
        EXPECT_TRUE(Solid(64, 48, kWhite).SaveToFile(path, 0, 95));
        // The photo is saved first and then opened again, since exiv2 adds its metadata to an
        // existing file.
        auto image = Exiv2::ImageFactory::open(path);
        image->readMetadata();
        image->exifData()["Exif.Image.Model"] = "OV-7";
        image->writeMetadata();
        return path;
    }

    // All texts get the same size and corner, so two renders can differ only through the words
    // drawn. Enabling is needed because a new slot object is not drawn.
    static std::shared_ptr<CTextObject> TextOf(const std::string& text) {
        auto object = CreateTextObject();
        object->SetText(text);
        object->SetFontSize(24);
        object->rect.moveTopLeft(QPointF(4, 4));
        object->SetEnabled(true);
        return object;
    }

    std::string folder;
};

// The drawn text is the photo's value where the record keeps the tag: the render equals that of the value
// typed out, and without facts the tag is drawn as typed.
TEST_F(BatchTagsTest, TextTagsAreFilledFromTheMetadataGiven) {
    const std::string path = WriteCameraPhoto();
    CImageMetadata metadata;
    ASSERT_TRUE(metadata.ReadFromFile(path));
    const CImageBuffer picture = Solid(200, 60, kWhite);

    const auto tagged = TextOf("[CameraModel]");
    // The facts belong to the object and not to the render call, so the same list can be drawn for
    // another photo after new facts are set.
    tagged->SetMetadata(path, &metadata, 64, 48, 300);
    tagged->Refresh();
    CImageBuffer filled, typedValue, asTyped;
    ASSERT_TRUE(RenderObjectsInto(picture, {tagged}, filled));
    ASSERT_TRUE(RenderObjectsInto(picture, {TextOf("OV-7")}, typedValue));
    ASSERT_TRUE(RenderObjectsInto(picture, {TextOf("[CameraModel]")}, asTyped));
    EXPECT_TRUE(SamePixels(filled, typedValue));
    // Guards the check above: if the text were not drawn, all three pictures would be equal and
    // the first comparison would still pass.
    EXPECT_FALSE(SamePixels(filled, asTyped));
    EXPECT_EQ(tagged->GetText(), "[CameraModel]");

    // Taking the facts away brings back the typed tag, since the record was never changed.
    tagged->ClearMetadata();
    ASSERT_TRUE(RenderObjectsInto(picture, {tagged}, filled));
    EXPECT_TRUE(SamePixels(filled, asTyped));
}

TEST_F(BatchTagsTest, WorkerThreadsRenderTheSamePixels) {
    const std::string path = WriteCameraPhoto();
    CImageMetadata metadata;
    ASSERT_TRUE(metadata.ReadFromFile(path));
    const auto text = TextOf("[CameraModel] [FileName]");
    text->SetMetadata(path, &metadata, 64, 48, 300);
    text->SetOutlineOn(true);
    text->SetShadowOn(true);
    // The red square does not depend on facts or fonts and the text does, so the workers draw both
    // kinds of object.
    const BatchObjectList list{PictureAt(kRed, QRectF(150, 10, 30, 30)), text};
    const CImageBuffer picture = Solid(220, 80, kWhite);
    CImageBuffer expected;
    // This render on the test's own thread is the reference for the workers.
    ASSERT_TRUE(RenderObjectsInto(picture, list, expected));

    // Each worker renders its own copies, as the batch run's worker would; the others share the objects.
    std::vector<CImageBuffer> results(4);
    std::vector<std::thread> workers;
    // Workers 1 and 3 draw their own copies while 0 and 2 draw the same objects at the same time,
    // so rendering must not write to them. Each thread fills only its own element of a vector
    // sized beforehand, so no lock is needed, and i is captured by value because the loop goes on
    // changing it.
    for (int i = 0; i < 4; ++i)
        workers.emplace_back(
            [&, i] { RenderObjectsInto(picture, i % 2 ? CopyObjects(list) : list, results[i]); });
    // The results may be read only after the threads have ended, and destroying a thread that was
    // not joined would end the program.
    for (std::thread& worker : workers)
        worker.join();
    // A worker whose render failed leaves an invalid picture, which SamePixels rejects, so the
    // ignored return value is still covered.
    for (const CImageBuffer& result : results)
        EXPECT_TRUE(SamePixels(result, expected));
}

// ---- The view with the record's objects

constexpr int kViewId = 1500;

// One object takes both kinds of notification from the view. Events are kept by name in the order
// they arrive, without their second string, and dropped files are ignored.
class Recorder : public IViewChangeListener, public IEventListener {
public:
    int changes = 0;
    std::vector<std::string> events;
    void OnViewChanged() override { ++changes; }
    void AddFiles(CWnd*, const std::vector<std::string>&) override {}
    void OnEvent(CWnd*, const std::string& event, const std::string&) override { events.push_back(event); }
};

class ViewDlg : public CDialog {
public:
    ViewDlg() : CDialog(kTemplate) {}
    // Ties the member to the child window with this id, so after the dialog is created the view
    // works on a real window.
    void DoDataExchange(CDataExchange* dx) override { DDX_Control(dx, kViewId, view); }
    CImageView view;
    inline static const DialogTemplate kTemplate{
        .id = 0x7B29,
        .style = WS_POPUP | WS_CAPTION | WS_VISIBLE,
        .caption = "batch view",
        .cx = 300,
        .cy = 220,
        .controls = {{CImageView::kClassName, kViewId, "", 0, 0, 200, 150, WS_TABSTOP}},
    };
};

// Builds a dialog with a live view and eight slots, of which one picture and one text are enabled
// and one picture has an image but is disabled. Tests reach the objects through their own pointers
// and the view through its mouse, keys and calls.
class ViewBatchTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { wintest::EnsureApplication(); }
    void SetUp() override {
        // Comes first, because the view has no window to size or paint until the dialog has
        // created it.
        ASSERT_TRUE(dialog.Create(ViewDlg::kTemplate.id, nullptr));
        // With a 400 x 300 window and a 200 x 150 picture the margins are (400 - 200) / 2 = 100
        // and (300 - 150) / 2 = 75.
        view.MoveWindow(0, 0, 400, 300);
        view.SetChangeListener(&log);
        view.SetEventListener(&log);
        for (int i = 0; i < 4; ++i) {
            pictures.push_back(CreatePictureObject());
            texts.push_back(CreateTextObject());
        }
        // Replaces the empty slots before the list goes to the view. Changing a pointer in these
        // vectors afterwards would not reach it, while changing the object itself does.
        pictures[0] = PictureAt(kRed, QRectF(20, 20, 40, 40));
        pictures[1] = PictureAt(kBlue, QRectF(120, 20, 40, 40), false);
        texts[2]->SetText("Slot text");
        texts[2]->rect.moveTopLeft(QPointF(20, 100));
        texts[2]->SetEnabled(true);
        view.SetPreviewImage(Solid(200, 150, kWhite));  // 100 %, its corner at (100, 75)
        view.SetObjects(SlotList(pictures, texts));
        // Handles the waiting messages, so sizing and painting are finished before a test sends
        // mouse input.
        wintest::RunUntilIdle();
    }
    void TearDown() override {
        // A test that stops in the middle of a drag could leave the mouse captured, and the next
        // test's clicks would go to the wrong window.
        if (GetCapture())
            ReleaseCapture();
        dialog.DestroyWindow();
        // Messages still waiting after the window is destroyed are handled here, while the dialog
        // object and the listener exist.
        wintest::RunUntilIdle();
    }
    // Asks the view for its current transform, so tests can give positions in picture pixels at
    // whatever zoom and placement is in force.
    POINT Window(QPointF picture) const {
        const QPointF p = view.Transform().ToWindow(picture);
        return POINT{int(std::lround(p.x())), int(std::lround(p.y()))};
    }
    QColor ShownAt(QPointF picture) {
        // Paints what is still waiting, or the backing image would show the state before the last
        // change.
        view.UpdateWindow();
        const POINT p = Window(picture);
        return view.BackingImage().pixelColor(p.x, p.y);
    }

    ViewDlg dialog;
    // Members are initialised in the order they are declared, so this reference has to stay below
    // the dialog it points into.
    CImageView& view = dialog.view;
    Recorder log;
    std::vector<std::shared_ptr<CPictureObject>> pictures;
    std::vector<std::shared_ptr<CTextObject>> texts;
};

TEST_F(ViewBatchTest, DragsAndHandlesChangeTheRecordsObjects) {
    // At this zoom a window pixel is a picture pixel, so the distances dragged below can be added
    // to the rectangles directly.
    ASSERT_FLOAT_EQ(view.zoomFactor, 1.0f);
    // The drag moves by (30, 15), taking the corner from (20, 20) to (50, 35). It starts at the
    // middle of the square, away from the handles.
    wintest::Drag(&view, Window({40, 40}), Window({70, 55}));
    EXPECT_EQ(pictures[0]->rect, QRectF(50, 35, 40, 40));
    EXPECT_EQ(view.GetSelectedObjects(), std::vector<const CViewObject*>{pictures[0].get()});

    // After the move the corner is at 50 + 40 = 90 and 35 + 40 = 75. Pulling it by (20, 10) gives
    // 60 x 50 and leaves the opposite corner fixed.
    wintest::Drag(&view, Window({90, 75}), Window({110, 85}));  // the bottom-right handle
    EXPECT_EQ(pictures[0]->rect, QRectF(50, 35, 60, 50));
    PictureRecord read;
    ASSERT_TRUE(ParsePictureRecord(pictures[0]->Record(), read));
    EXPECT_EQ(read.width, 60) << "the record line follows the rectangle";

    // A dialog's record for the selected object reaches the slot's object.
    read.level = 70;
    // The call names no object, so it relies on the selection left by the drags above.
    view.SetSelectedObjectRecord(BuildPictureRecord(read));
    EXPECT_EQ(pictures[0]->GetLevel(), 70);

    // A disabled object is neither drawn nor hit; the text over it is.
    EXPECT_EQ(ShownAt({140, 40}), QColor(Qt::white));
    // The click falls through the disabled square to the bare picture, which clears the selection.
    wintest::Click(&view, Window({140, 40}));
    EXPECT_TRUE(view.GetSelectedObjects().empty());
    EXPECT_EQ(pictures[1]->rect, QRectF(120, 20, 40, 40));
    // A copy taken before the drag, because the rectangle itself moves with it.
    const QPointF textCorner = texts[2]->rect.topLeft();
    wintest::Drag(&view, Window(texts[2]->rect.center()), Window(texts[2]->rect.center() + QPointF(5, 8)));
    EXPECT_EQ(texts[2]->rect.topLeft(), textCorner + QPointF(5, 8));
}

TEST_F(ViewBatchTest, DeleteAndDoubleClickAskThePageAndKeepTheObject) {
    // The double click also selects the square, and the delete key below acts on that selection.
    wintest::DoubleClick(&view, Window({30, 30}));
    // Key presses go to the window with the focus, so the view has to have it first.
    view.SetFocus();
    wintest::PressKey(VK_DELETE, wintest::kNone, &view);
    EXPECT_NE(std::find(log.events.begin(), log.events.end(), ViewEvents::kObjectProperties),
              log.events.end());
    EXPECT_NE(std::find(log.events.begin(), log.events.end(), ViewEvents::kDeleteObject), log.events.end());
    // The view only reports the wish to delete. The object stays in the list and selected until
    // the owner of the slots acts.
    EXPECT_EQ(view.GetSelectedObjects(), std::vector<const CViewObject*>{pictures[0].get()});

    // The page answers a delete by disabling the slot: the view drops the selection and stops drawing it.
    pictures[0]->SetEnabled(false);
    // The slot was changed directly on the object, and this call makes the view look at its state
    // again.
    view.Refresh();
    EXPECT_TRUE(view.GetSelectedObjects().empty());
    EXPECT_EQ(ShownAt({30, 30}), QColor(Qt::white));
    // A disabled slot keeps its place among the eight, so the positions of the others do not
    // shift.
    EXPECT_EQ(view.ObjectLayer().Count(), 8);
}

TEST_F(ViewBatchTest, SelectingFromThePageAndDetaching) {
    view.SelectObject(pictures[1].get());
    EXPECT_TRUE(view.GetSelectedObjects().empty()) << "a disabled slot cannot be selected";
    // Enabled, so the only reason to refuse it is that it is not in the view's list.
    CPictureObject stranger;
    stranger.SetEnabled(true);
    view.SelectObject(&stranger);
    EXPECT_TRUE(view.GetSelectedObjects().empty());
    view.SelectObject(texts[2].get());
    EXPECT_EQ(view.GetSelectedObjects(), std::vector<const CViewObject*>{texts[2].get()});
    view.DeselectObjects();
    EXPECT_TRUE(view.GetSelectedObjects().empty());

    // An empty list detaches the slots from the view, while the objects live on through the test's
    // pointers.
    view.SetObjects({});
    EXPECT_EQ(view.ObjectLayer().Count(), 0);
    EXPECT_EQ(ShownAt({30, 30}), QColor(Qt::white));
    wintest::Drag(&view, Window({40, 40}), Window({70, 55}));
    EXPECT_EQ(pictures[0]->rect, QRectF(20, 20, 40, 40)) << "a detached object is out of the view's reach";
}

// The slots stand on every photo of the batch: mirroring or turning the one shown leaves them where they are.
TEST_F(ViewBatchTest, TurnsOfThePreviewLeaveTheSlotObjectsInPlace) {
    const QRectF text = texts[2]->rect;
    view.FlipA();
    view.TurnA();
    // The picture was 200 x 150, so a width of 150 shows that the turn really happened and the
    // unchanged rectangles below mean something.
    EXPECT_EQ(view.GetImage().GetWidth(), 150);
    EXPECT_EQ(pictures[0]->rect, QRectF(20, 20, 40, 40));
    EXPECT_EQ(texts[2]->rect, text);

    // Without the record's objects the view's own objects follow the picture as before.
    view.SetObjects({});
    // Brings back the 200 pixel width after the turn, which the mirror sum below relies on.
    view.SetPreviewImage(Solid(200, 150, kWhite));
    ASSERT_TRUE(view.AddPictureObject(Solid(10, 10, kRed), 0));
    const QRectF own = view.ObjectLayer().At(0).rect;
    view.FlipA();
    // Mirroring sends a centre at x to 200 - x, so one at 60 would land at 140.
    EXPECT_EQ(view.ObjectLayer().At(0).rect.center().x(), 200 - own.center().x());
}

TEST_F(ViewBatchTest, APreviewPictureKeepsTheObjectsAndAddsNoUndoStep) {
    EXPECT_EQ(ShownAt({30, 30}), QColor(Qt::red));
    // The square now covers 30 to 70 across, so the point (40, 30) used below lies inside it.
    wintest::Drag(&view, Window({40, 40}), Window({50, 40}));
    ASSERT_TRUE(view.CanUndo()) << "the move is a step of the view's own history";

    view.SetZoom(2.0f);
    // The new picture is smaller and has another colour, so its size and its pixels both show that
    // it replaced the old one.
    view.SetPreviewImage(Solid(120, 90, kGreen));
    EXPECT_FALSE(view.CanUndo());
    EXPECT_FALSE(view.IsModified());
    EXPECT_FLOAT_EQ(view.zoomFactor, 2.0f) << "the zoom stays";
    CSize size;
    ASSERT_TRUE(view.GetImageSize(size));
    EXPECT_EQ(size, CSize(120, 90));
    ASSERT_EQ(view.ObjectLayer().Count(), 8);
    // Compares addresses: the view must keep the given object itself, not an equal copy, or later
    // edits would miss the slot.
    EXPECT_EQ(&view.ObjectLayer().At(0), pictures[0].get());
    EXPECT_EQ(ShownAt({40, 30}), QColor(Qt::red));
    EXPECT_EQ(ShownAt({5, 5}), QColor(Qt::green));

    // Rendering the view gives what the window-free render gives.
    CImageBuffer fromView, direct;
    ASSERT_TRUE(view.RenderToImage(fromView, 0, -1));
    // The same picture and slots go through both ways of drawing, so the preview shows what the
    // batch run writes. The square's moved place is part of both.
    ASSERT_TRUE(view.RenderObjects(view.GetImage(), SlotList(pictures, texts), direct));
    EXPECT_TRUE(SamePixels(fromView, direct));
    EXPECT_EQ(fromView.GetPixel(40, 30), kRed);

    // An empty picture takes the shown one away without detaching the slots, so the next preview
    // finds them in place.
    view.SetPreviewImage(CImageBuffer());
    EXPECT_FALSE(view.HasImage());
    EXPECT_EQ(view.ObjectLayer().Count(), 8);
}

}  // namespace
