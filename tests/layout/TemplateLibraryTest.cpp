// The template library: one scan of the folder (directories, failures and other files left out), the
// byte-order sort, look-up by file name, readers that wait for the worker, and every shipped template.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "layout/LayoutPage.h"
#include "layout/PageTemplate.h"
#include "layout/TemplateElements.h"
#include "layout/TemplateLibrary.h"
#include "platform/draw/Gdiplus.h"
#include "platform/system/FileSystem.h"
#include "platform/window/Testing.h"
#include "services/SingletonRegistry.h"
#include "tests/support/TempHome.h"

namespace {

// Each test gets a library of its own: SetUp points the template folder at a new directory under
// the temporary home, and TearDown destroys the singleton, so the one scan made in a test is never
// reused by the next.
class TemplateLibraryTest : public ::testing::Test {
protected:
    // Singletons left by suites that ran earlier in the process are dropped first. The executable
    // path matters to the tests that clear the folder override, because the default template
    // folder is then looked up beside that path.
    static void SetUpTestSuite() {
        wintest::EnsureApplication();
        CSingletonRegistry::DestroyAll();
        platform::testing::SetExecutablePath(std::string(ORVENLY_BIN_DIR) + "/orvenly");
    }
    void SetUp() override {
        folder = home.root + "/templates";
        std::filesystem::create_directories(folder);
        SetTemplateFolderForTesting(folder);
    }
    // The hook goes first because a test's hook may refer to locals of a test body that has
    // already returned. The library may be gone by now, in which case GetInstance(false) passes
    // null on to DestroySingleton.
    void TearDown() override {
        CTemplateLibrary::SetScanHookForTesting(nullptr);
        DestroySingleton(CTemplateLibrary::GetInstance(false));
        SetTemplateFolderForTesting({});
    }
    // The size is raw text so that a test can write one the reader refuses. The stream is a
    // temporary, so the file is closed and complete when the statement ends.
    void Write(const std::string& file, const std::string& name, const std::string& size = "300,200") {
        std::ofstream(folder + "/" + file) << "format=PG1\nname=" << name << "\nstyle=free\nsize=" << size
                                           << "\nelement=Photo Rect 0 0 10 10\n";
    }
    // Names come out in index order, so comparing the whole list checks the sort as well as the
    // content.
    std::vector<std::string> Names(const CTemplateLibrary& library) {
        std::vector<std::string> names;
        for (int i = 0; i < library.GetCount(); ++i)
            names.push_back(library.GetTemplate(i)->GetDisplayName());
        return names;
    }

    TempHome home;
    std::string folder;
};

TEST_F(TemplateLibraryTest, TheScanKeepsTemplatesThatLoadSortedByBytes) {
    Write("b.tpl", "beta");
    Write("B.tpl", "Beta");
    Write("a2.tpl", "alpha two");
    Write("a.tpl", "alpha");
    Write("u.tpl", "\xC3\xA9t\xC3\xA9");  // UTF-8 sorts after ASCII
    // Zero width is refused even though the height is valid, so this file must be absent from the
    // list below.
    Write("zero.tpl", "zero", "0,10");
    // The content is a valid template; only the extension keeps it out.
    Write("other.txt", "not a template");
    std::filesystem::create_directories(folder + "/folder.tpl");
    // The style, size and element lines are missing, so the load fails and the scan carries on
    // with the other files.
    std::ofstream(folder + "/broken.tpl") << "format=PG1\nname=broken\n";

    CTemplateLibrary* library = CTemplateLibrary::GetInstance(true);
    ASSERT_NE(nullptr, library);
    // Five of the nine entries remain. 'B' (0x42) comes before 'a' (0x61), "alpha" before the
    // longer "alpha two", and the lead byte 0xC3 comes last only when bytes compare as unsigned.
    EXPECT_EQ((std::vector<std::string>{"Beta", "alpha", "alpha two", "beta", "\xC3\xA9t\xC3\xA9"}),
              Names(*library));
    EXPECT_EQ(1, library->FindTemplate("a.tpl"));
    EXPECT_EQ(0, library->FindTemplate("B.tpl"));
    // Look-up is case-sensitive: a.tpl exists, yet A.tpl is not found.
    EXPECT_EQ(-1, library->FindTemplate("A.tpl"));
    EXPECT_EQ(-1, library->FindTemplate("broken.tpl"));
    // Valid indexes are 0 to 4, so 5 is the first one past the end and must give null.
    EXPECT_EQ(nullptr, library->GetTemplate(5));
    for (int i = 0; i < library->GetCount(); ++i) {
        EXPECT_EQ(42, library->GetTemplate(i)->GetThumbnail().GetWidth());
        EXPECT_EQ(42, library->GetTemplate(i)->GetThumbnail().GetHeight());
    }

    // A second scan reloads nothing.
    Write("c.tpl", "gamma");
    // c.tpl is a valid template, so a real rescan would raise the count to 6.
    library->Scan(42, 42);
    EXPECT_EQ(5, library->GetCount());
    EXPECT_EQ(library, CTemplateLibrary::GetInstance(true));
}

TEST_F(TemplateLibraryTest, AMissingFolderGivesAnEmptyLibrary) {
    SetTemplateFolderForTesting(home.root + "/nowhere");
    CTemplateLibrary* library = CTemplateLibrary::GetInstance(true);
    // A missing folder still yields a library object, so callers see a count of zero rather than
    // null.
    ASSERT_NE(nullptr, library);
    EXPECT_EQ(0, library->GetCount());
}

TEST_F(TemplateLibraryTest, ReadersWaitForTheWorkersOneScan) {
    Write("a.tpl", "alpha");
    // GetInstance(false) neither creates a library nor starts a scan.
    EXPECT_EQ(nullptr, CTemplateLibrary::GetInstance(false)) << "no library before the scan";

    std::promise<void> entered;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    int hookRuns = 0;
    // The hook runs on the worker: it reports its arrival through entered, then blocks until
    // release is set. The count is raised before set_value, so the plain int can be read safely
    // after the waits below.
    CTemplateLibrary::SetScanHookForTesting([&] {
        ++hookRuns;
        entered.set_value();
        released.wait();
    });
    const auto started = std::chrono::steady_clock::now();
    // False means this call started the worker; the later call returns true because a scan is
    // already under way.
    EXPECT_FALSE(StartTemplateLibraryScan());
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1)) << "returns at once";
    // From here the worker is known to be held inside the hook, so the checks that follow meet an
    // unfinished scan.
    entered.get_future().wait();
    EXPECT_TRUE(StartTemplateLibraryScan()) << "a second start starts nothing";

    std::future<CTemplateLibrary*> reader =
        std::async(std::launch::async, [] { return CTemplateLibrary::GetInstance(true); });
    // Passing false does not mean null here: with a scan under way, this reader must get the
    // finished library too.
    std::future<CTemplateLibrary*> quiet =
        std::async(std::launch::async, [] { return CTemplateLibrary::GetInstance(false); });
    // The async launch policy is needed, since a deferred task would report deferred instead of
    // timeout.
    EXPECT_EQ(std::future_status::timeout, reader.wait_for(std::chrono::milliseconds(200)))
        << "the reader waits for the scan";
    Write("late.tpl", "late");  // written before the scan lists the folder
    release.set_value();
    CTemplateLibrary* library = reader.get();
    ASSERT_NE(nullptr, library);
    EXPECT_EQ(library, quiet.get());
    EXPECT_EQ((std::vector<std::string>{"alpha", "late"}), Names(*library));
    EXPECT_EQ(1, hookRuns);
    EXPECT_EQ(library, CTemplateLibrary::GetInstance(false)) << "later readers return at once";
}

TEST_F(TemplateLibraryTest, DestroyingDuringTheScanWaitsForIt) {
    Write("a.tpl", "alpha");
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    CTemplateLibrary::SetScanHookForTesting([released] { released.wait(); });
    ASSERT_FALSE(StartTemplateLibraryScan());
    // DestroyAll blocks this thread until the scan ends, so another thread has to release the hook
    // or the test would hang.
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        release.set_value();
    });
    CSingletonRegistry::DestroyAll();
    releaser.join();
    // Null shows that the worker left no library behind after the destruction.
    EXPECT_EQ(nullptr, CTemplateLibrary::GetInstance(false));
}

TEST_F(TemplateLibraryTest, EveryShippedTemplateLoadsAndTogetherTheyUseEveryElementKind) {
    const std::string shipped = std::string(ORVENLY_SOURCE_DIR) + "/resources/templates";
    SetTemplateFolderForTesting(shipped);
    int count = 0;
    // Labels of the features met are gathered over all templates and checked once after the loop,
    // so no single template has to show them all.
    std::set<std::string> seen;
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(shipped)) {
        if (entry.path().extension() != ".tpl")
            continue;
        const std::string file = entry.path().filename().string();
        SCOPED_TRACE(file);
        CPageTemplate t;
        // Load takes a bare file name and resolves it against the template folder set above.
        ASSERT_TRUE(t.Load(file)) << t.GetLastError();
        ++count;
        names.insert(t.GetDisplayName());
        seen.insert(t.GetStyle() == 0 ? "free" : "fixed");
        for (int i = 0; i < t.GetElementCount(); ++i) {
            const CTemplateElement* e = t.GetElement(i);
            EXPECT_GE(e->x, 0);
            EXPECT_GE(e->y, 0);
            EXPECT_LE(e->x + e->width, t.GetWidth()) << "element " << i << " inside the page";
            EXPECT_LE(e->y + e->height, t.GetHeight()) << "element " << i << " inside the page";
            seen.insert("kind " + std::to_string(e->GetKind()));
            if (e->ownColor)
                seen.insert("own colour");
            if (const auto* photo = dynamic_cast<const CPhotoElement*>(e)) {
                if (photo->IsParallelogram())
                    seen.insert("parallelogram");
                if (photo->HasFixedPicture())
                    seen.insert("fixed picture");
                if (photo->outerBorder)
                    seen.insert("outer border");
            }
        }
        CLayoutPage page(&t);
        EXPECT_GE(page.GetCellCount(), 1);
        // A fixed picture loads from the folder.
        for (int i = 0; i < page.GetCellCount(); ++i)
            if (auto* cell = dynamic_cast<CPhotoCell*>(page.GetCell(i));
                cell && cell->GetPhotoElement()->HasFixedPicture()) {
                // No SetPhoto call has been made, so the picture must have been loaded while the
                // page was built.
                EXPECT_TRUE(cell->HasPhoto());
            }
    }
    // The floor catches a wrong or nearly empty folder, where the loop would pass with little
    // checked.
    EXPECT_GE(count, 30);
    // The set drops duplicates, so two templates sharing a name would make it smaller than the
    // count.
    EXPECT_EQ(static_cast<std::size_t>(count), names.size()) << "display names are unique";
    for (const char* feature : {"free", "fixed", "kind 0", "kind 1", "kind 2", "own colour", "parallelogram",
                                "fixed picture", "outer border"})
        EXPECT_EQ(1u, seen.count(feature)) << feature;

    // The build stages them into the program's template folder.
    SetTemplateFolderForTesting({});
    EXPECT_EQ(std::string(ORVENLY_BIN_DIR) + "/layout", GetTemplateFolder());
    // The library is first requested after the folder is switched back, because it scans only
    // once. Equal counts mean that no shipped template was lost in staging.
    CTemplateLibrary* library = CTemplateLibrary::GetInstance(true);
    EXPECT_EQ(count, library->GetCount());
}

// A gradient photo, so that pans and fits show.
std::unique_ptr<CImageBuffer> Gradient(int w, int h, int hue) {
    // Red grows with x, green with y, and blue is constant. In a 400-wide image the last column
    // gets 399 * 255 / 400 = 254, so neither ramp reaches 255.
    auto image = std::make_unique<CImageBuffer>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image->SetPixel(x, y, 0xFF000000u | ((x * 255 / w) << 16) | ((y * 255 / h) << 8) | (hue & 0xFF));
    return image;
}

TEST_F(TemplateLibraryTest, ScreenshotOfTheThumbnailsAndOfFilledPages) {
    SetTemplateFolderForTesting({});
    CTemplateLibrary* library = CTemplateLibrary::GetInstance(true);
    ASSERT_GE(library->GetCount(), 30);
    const int columns = 8;
    // Rounds up so that a part-filled last row gets space: 30 templates need (30 + 7) / 8 = 4
    // rows.
    const int rows = (library->GetCount() + columns - 1) / columns;
    // Each 50-pixel step holds a 42-pixel thumbnail and an 8-pixel gap; the extra 8 closes the far
    // edge.
    QImage sheet(columns * 50 + 8, rows * 50 + 8, QImage::Format_ARGB32);
    sheet.fill(0xFF606060);
    {
        // The block ends the painter before the sheet is saved.
        QPainter painter(&sheet);
        for (int i = 0; i < library->GetCount(); ++i) {
            CImageBuffer thumb = library->GetTemplate(i)->GetThumbnail();
            ASSERT_EQ(42, thumb.GetWidth());
            // Counts pixels that are not white, with alpha forced to opaque so that only colour
            // matters. More than 20 of the 1764 must differ, so a blank thumbnail fails.
            int marked = 0;
            for (int y = 0; y < 42; ++y)
                for (int x = 0; x < 42; ++x)
                    marked += (thumb.GetPixel(x, y) | 0xFF000000u) != 0xFFFFFFFFu;
            EXPECT_GT(marked, 20) << library->GetTemplate(i)->GetFileName() << " shows its cells";
            painter.drawImage(8 + (i % columns) * 50, 8 + (i / columns) * 50, thumb.WrapAsQImage());
        }
    }
    const std::string folder = std::string(ORVENLY_BIN_DIR) + "/../tests";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(sheet.save(QString::fromStdString(folder + "/layout-template-thumbnails.png")));

    // Pages filled with photos, one cell left empty, on the screen with spacing, border and rounding.
    for (const char* file : {"two-portraits.tpl", "mosaic-centre.tpl", "slanted-three.tpl", "polaroids.tpl",
                             "ornament-corners.tpl"}) {
        SCOPED_TRACE(file);
        CPageTemplate* t = library->GetTemplate(library->FindTemplate(file));
        ASSERT_NE(nullptr, t);
        CLayoutPage page(t);
        if (t->GetStyle() == 0) {
            page.SetSpacing(10);
            page.SetBorder(10);
            page.SetRounding(12);
        }
        page.SetBackground(t->GetBackground());
        // Fills every photo cell but the last: three cells get two photos. The max lets a lone
        // cell be filled, and the second condition stops a page with no photo cells.
        for (int i = 0; i + 1 < std::max(2, page.GetPhotoCellCount()) && i < page.GetPhotoCellCount(); ++i)
            page.GetPhotoCell(i)->SetPhoto(Gradient(400 + 100 * i, 300, 60 * i), "/p/photo.jpg");
        page.SetCurrentCell(page.GetPhotoCell(0));
        // The zoom must match the one given to Paint. The extra 40 pixels leave a 20-pixel margin
        // on each side, matching the paint offset.
        const SIZE size = page.GetPixelSize(2.0);
        CImageBuffer shot(size.cx + 40, size.cy + 40);
        shot.Fill(0xFF303030);
        {
            QImage surface = shot.WrapAsQImage();
            Gdiplus::Graphics graphics(&surface);
            graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
            page.Paint(&graphics, 20, 20, 2.0, kPaintScreen);
        }
        // (10, 10) lies within that margin, so it must still have the fill colour.
        EXPECT_EQ(0xFF303030u, shot.GetPixel(10, 10) | 0xFF000000u) << "nothing outside the page";
        // Dropping the four characters of ".tpl" turns polaroids.tpl into
        // layout-page-polaroids.png.
        EXPECT_TRUE(shot.SaveToFile(folder + "/layout-page-" +
                                    std::string(file).substr(0, std::string(file).size() - 4) + ".png"));
    }
}

}  // namespace
