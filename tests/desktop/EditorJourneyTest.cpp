// The editor with real input: a photo opened from the viewer, zoom with keys and the wheel, panning with the
// middle button and the wheel, and a text object added, dragged, undone and redone.
#include <QImage>
#include <QPainter>

#include <chrono>
#include <thread>

#include "tests/desktop/Journeys.h"

namespace desktop {
namespace {

const QColor kLeft(200, 40, 40);
const QColor kRight(40, 60, 200);

class EditorJourney : public JourneyTest {
protected:
    // A photo whose left half is red and right half blue, so a pan shows in the share of each.
    std::string MakeSplitPhoto(int width = 400, int height = 300) {
        QImage image(width, height, QImage::Format_RGB32);
        QPainter painter(&image);
        painter.fillRect(0, 0, width / 2, height, kLeft);
        painter.fillRect(width / 2, 0, width - width / 2, height, kRight);
        painter.end();
        const std::string path = PhotoFolder() + "/split.jpg";
        EXPECT_TRUE(image.save(QString::fromStdString(path), "JPG", 95));
        return path;
    }

    QImage Shot() { return Screenshot(MainWindow()); }
    int Pixels(const QColor& colour) { return CountPixels(Shot(), colour); }

    // The middle of the photo on the screen.
    QPoint PhotoCentre() {
        std::optional<QPoint> left, right;
        EXPECT_TRUE(WaitFor([&] {
            const QImage shot = Shot();
            left = FindColour(shot, kLeft, 500);
            right = FindColour(shot, kRight, 500);
            return left && right;
        })) << SaveScreenshot("no-photo");
        if (!left || !right)
            return {};
        return {(left->x() + right->x()) / 2, (left->y() + right->y()) / 2};
    }

    // Ctrl and wheel turns (button 4 up, 5 down) over a point.
    void CtrlWheel(QPoint at, int button, int turns) {
        MoveTo(MainWindow(), at.x(), at.y());
        KeyDown("Control_L");
        for (int i = 0; i < turns; ++i)
            Click(MainWindow(), at.x(), at.y(), button);
        KeyUp("Control_L");
    }

    // Clicks along the tool tabs' row until the objects tab shows its new-text button.
    void OpenObjectsTab() {
        std::optional<QPoint> zoomIn;
        ASSERT_TRUE(WaitFor([&] { return (zoomIn = FindBitmap(Shot(), "editor/button-174.png")).has_value(); }))
            << SaveScreenshot("no-status-row");
        const int tabRow = zoomIn->y() + 25;
        for (int x = 10; x < Geometry(MainWindow()).width; x += 30) {
            if (FindBitmap(Shot(), "editor/button-150.png"))
                return;
            Click(MainWindow(), x, tabRow);
        }
        ASSERT_TRUE(WaitFor([&] { return FindBitmap(Shot(), "editor/button-150.png").has_value(); }))
            << SaveScreenshot("no-objects-tab");
    }

    // Where the photo shows: the box around its red and blue pixels.
    QRect PhotoBox() {
        const QImage shot = Shot();
        auto near = [](QRgb p, const QColor& c) {
            return std::abs(qRed(p) - c.red()) < 20 && std::abs(qGreen(p) - c.green()) < 20 &&
                   std::abs(qBlue(p) - c.blue()) < 20;
        };
        QRect box;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                if (near(shot.pixel(x, y), kLeft) || near(shot.pixel(x, y), kRight))
                    box |= QRect(x, y, 1, 1);
        return box;
    }

    // The centre of the black text pixels over the photo.
    std::optional<QPoint> TextCentre() {
        const std::optional<QPoint> p = FindColour(Shot().copy(photoBox), QColor(0, 0, 0), 150, 40);
        if (!p)
            return p;
        return *p + photoBox.topLeft();
    }

    QRect photoBox;
};

TEST_F(EditorJourney, ShiftEnterInTheViewerOpensThePhotoInTheEditor) {
    MakePhotos(2);
    ASSERT_TRUE(StartAndPaint());
    OpenViewer();
    ClickThumbnail(1);
    ASSERT_TRUE(WaitForSelection({1}));
    Key("shift+Return");
    // Shown whole at its own size (its frame of colour is 57600 of its 320 x 240 pixels), far more than the
    // thumbnail had.
    EXPECT_TRUE(WaitFor([&] { return Pixels(PhotoColour(2)) > 50000; })) << SaveScreenshot("not-in-editor");
    EXPECT_TRUE(FindBitmap(Shot(), "editor/button-174.png").has_value()) << SaveScreenshot("not-the-editor");
}

TEST_F(EditorJourney, KeysAndTheWheelZoomAndTheMiddleButtonAndWheelPan) {
    const std::string photo = MakeSplitPhoto();
    ASSERT_TRUE(StartAndPaint({photo}));
    const QPoint centre = PhotoCentre();
    ASSERT_FALSE(HasFatalFailure());
    const int whole = Pixels(kLeft) + Pixels(kRight);
    ASSERT_GT(whole, 100000) << SaveScreenshot("small");

    // Ctrl and plus zooms in, Ctrl and minus back out.
    Key("ctrl+KP_Add");
    ASSERT_TRUE(WaitFor([&] { return Pixels(kLeft) + Pixels(kRight) > whole * 3 / 2; })) << SaveScreenshot("ctrl-plus");
    Key("ctrl+KP_Subtract");
    ASSERT_TRUE(WaitFor([&] { return std::abs(Pixels(kLeft) + Pixels(kRight) - whole) < whole / 20; }))
        << SaveScreenshot("ctrl-minus");

    // Ctrl and the wheel zoom at the pointer until the photo fills the view.
    CtrlWheel(centre, 4, 6);
    int filled = 0;
    ASSERT_TRUE(WaitFor([&] { return (filled = Pixels(kLeft) + Pixels(kRight)) > whole * 3; }))
        << SaveScreenshot("wheel-in");

    // A middle-button drag to the left brings more of the right (blue) half into view.
    const int blueBefore = Pixels(kRight);
    MoveTo(MainWindow(), centre.x(), centre.y());
    Press(2);
    for (int step = 1; step <= 6; ++step)
        MoveTo(MainWindow(), centre.x() - step * 40, centre.y());
    Release(2);
    int blueAfter = 0;
    EXPECT_TRUE(WaitFor([&] { return (blueAfter = Pixels(kRight)) > blueBefore + 20000; }))
        << "blue " << blueBefore << " -> " << blueAfter << SaveScreenshot("middle-drag");

    // Shift and the wheel scroll sideways back towards the red half.
    KeyDown("Shift_L");
    for (int i = 0; i < 5; ++i)
        Click(MainWindow(), centre.x(), centre.y(), 4);
    KeyUp("Shift_L");
    EXPECT_TRUE(WaitFor([&] { return Pixels(kRight) < blueAfter - 20000; })) << SaveScreenshot("shift-wheel");

    // Ctrl+0 fits the photo again.
    Key("ctrl+0");
    EXPECT_TRUE(WaitFor([&] { return Pixels(kLeft) + Pixels(kRight) < filled; })) << SaveScreenshot("fit");
}

TEST_F(EditorJourney, ATextObjectIsAddedDraggedAndItsStepsUndoneAndRedone) {
    const std::string photo = MakeSplitPhoto(800, 600);
    ASSERT_TRUE(StartAndPaint({photo}));
    PhotoCentre();
    ASSERT_FALSE(HasFatalFailure());
    photoBox = PhotoBox();
    ASSERT_GT(photoBox.width(), 300) << SaveScreenshot("no-photo-box");
    ASSERT_FALSE(TextCentre().has_value()) << SaveScreenshot("black-before");
    OpenObjectsTab();
    ASSERT_FALSE(HasFatalFailure());
    ClickBitmap(MainWindow(), "editor/button-150.png");
    // The text dialog opens with its text selected: Tab leaves the text box and Enter confirms it.
    const WindowId dialog = WaitForWindow("Text");
    ASSERT_NE(dialog, 0u) << SaveScreenshot("no-text-dialog");
    ASSERT_TRUE(WaitFor([&] { return ActiveWindow() == dialog; })) << SaveScreenshot("text-dialog-inactive");
    Key("Tab");
    Key("Return");
    // The text shows as a preview while the dialog is still open: look for it once the dialog is gone.
    ASSERT_TRUE(WaitFor([&] { return !IsMapped(dialog) && ActiveWindow() == MainWindow(); }))
        << SaveScreenshot("text-dialog-stays");
    // A slow build may still be laying the new object out: take its place once two looks agree.
    std::optional<QPoint> placed, previous;
    ASSERT_TRUE(WaitFor([&] {
        previous = placed;
        placed = TextCentre();
        if (!placed || placed != previous)
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        return placed && placed == previous;
    })) << SaveScreenshot("no-text");

    // Drag it by its middle, 150 pixels right and 80 down.
    MoveTo(MainWindow(), placed->x(), placed->y());
    Press(1);
    for (int step = 1; step <= 5; ++step)
        MoveTo(MainWindow(), placed->x() + step * 30, placed->y() + step * 16);
    Release(1);
    auto near = [](std::optional<QPoint> p, QPoint want) {
        return p && std::abs(p->x() - want.x()) < 12 && std::abs(p->y() - want.y()) < 12;
    };
    const QPoint moved = *placed + QPoint(150, 80);
    EXPECT_TRUE(WaitFor([&] { return near(TextCentre(), moved); })) << SaveScreenshot("not-dragged");

    Key("ctrl+z");
    EXPECT_TRUE(WaitFor([&] { return near(TextCentre(), *placed); })) << SaveScreenshot("undo-drag");
    Key("ctrl+y");
    EXPECT_TRUE(WaitFor([&] { return near(TextCentre(), moved); })) << SaveScreenshot("redo-drag");
    Key("ctrl+z");
    Key("ctrl+z");
    EXPECT_TRUE(WaitFor([&] { return !TextCentre().has_value(); })) << SaveScreenshot("undo-add");
    Key("ctrl+shift+z");
    EXPECT_TRUE(WaitFor([&] { return near(TextCentre(), *placed); })) << SaveScreenshot("redo-add");
}

}  // namespace
}  // namespace desktop
