// The printable-paper window on the offscreen platform: its lists and what they
// change, the kinds' options, zoom, every kind printed into a PDF file of the
// paper's size, copies, failed jobs reported and leaving no file, the single
// window, and screenshots.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/Text.h"
#include "common/TranslationTable.h"
#include "common/WindowText.h"
#include "controls/ControlBitmaps.h"
#include "layout/PaperPrintDlg.h"
#include "layout/PrintDialogs.h"
#include "platform/system/FileSystem.h"
#include "platform/window/Application.h"
#include "platform/window/CommonDialogs.h"
#include "platform/window/Messages.h"
#include "platform/window/Testing.h"
#include "services/SingletonRegistry.h"
#include "tests/layout/FakePrintDevice.h"
#include "tests/support/TempHome.h"

namespace {

namespace fs = std::filesystem;
using D = CPaperPrintDlg;

// Collects what the command writes to standard output, piece by piece until the pipe ends. A pipe
// that cannot be opened gives the same empty string as a command without output, and the exit
// status is dropped, so callers judge a run by its text or by the file it leaves.
std::string Run(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[512];
        while (fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        pclose(pipe);
    }
    return out;
}

// pdfinfo's "Pages:" and "Page size:" (width and height in points).
struct PdfInfo {
    // The zeros stay when pdfinfo does not run or reports nothing, so a missing PDF fails the page
    // and size checks instead of passing them.
    int pages = 0;
    double width = 0, height = 0;
};
PdfInfo ReadPdf(const std::string& path) {
    PdfInfo info;
    // The single quotes keep a path with spaces together as one shell argument.
    const std::string text = Run("pdfinfo '" + path + "' 2>/dev/null");
    // stoi skips the blanks that pdfinfo puts after the six characters of the label, so "Pages:
    // 3" gives 3.
    if (auto p = text.find("Pages:"); p != std::string::npos)
        info.pages = std::stoi(text.substr(p + 6));
    // A blank in the scan format matches any run of blanks, so "Page size:      595.28 x 841.89
    // pts (A4)" gives 595.28 and 841.89.
    if (auto p = text.find("Page size:"); p != std::string::npos)
        std::sscanf(text.c_str() + p, "Page size: %lf x %lf", &info.width, &info.height);
    return info;
}

// The share of a PDF's first page that is not white, rendered small.
double InkOf(const std::string& pdf) {
    // pdftoppm adds ".png" to this name itself, which is why the image is loaded from png + ".png"
    // below.
    const std::string png = pdf + "-ink";
    // At 30 dots per inch an A4 page becomes about 248 by 351 pixels, few enough to visit one by
    // one for every kind.
    Run("pdftoppm -r 30 -f 1 -l 1 -singlefile -png '" + pdf + "' '" + png + "'");
    QImage image(QString::fromStdString(png + ".png"));
    // A page that was not rendered counts as blank, and it also must not reach the division by its
    // size.
    if (image.isNull())
        return 0;
    int inked = 0;
    // Lightness runs from 0 to 255. The limit of 235 lets thin lines count although smoothing at
    // this size turns them light grey, while near-white paper does not.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            inked += QColor(image.pixel(x, y)).lightness() < 235;
    return double(inked) / (image.width() * image.height());
}

// Gives each test its own created and visible window and its own home folder. The helpers work
// through clicks and messages rather than by setting the model, so the window's own handlers are
// tested along the way.
class PaperPrintDlgTest : public ::testing::Test {
protected:
    // Runs once for the suite. The application object has to exist before any window is made, and
    // the executable path is set before the bitmaps are asked for their default folder.
    static void SetUpTestSuite() {
        wintest::EnsureApplication();
        CSingletonRegistry::DestroyAll();
        platform::testing::SetExecutablePath(std::string(ORVENLY_BIN_DIR) + "/orvenly");
        ControlBitmaps::Register(ControlBitmaps::DefaultFolder());
    }
    void SetUp() override {
        window = std::make_unique<CPaperPrintDlg>();
        // A failure here skips the test's body, but TearDown still runs, so the window object is
        // made before anything can fail.
        ASSERT_TRUE(window->Create(D::IDD, CWnd::GetDesktopWindow()));
        window->ShowWindow(SW_SHOW);
        wintest::RunUntilIdle();
        // The folder lies in this test's own home, so tests can use the same PDF names without
        // meeting each other's files.
        folder = home.Path("out");
        fs::create_directories(folder);
    }
    void TearDown() override {
        // The hook goes first, so that no answer meant for the test's dialogs is given while the
        // window is being closed.
        ClearModalHook();
        // The window is destroyed while its C++ object still exists, and the events this leaves
        // behind are handled before the next test starts.
        window->DestroyWindow();
        window.reset();
        wintest::RunUntilIdle();
    }

    // Clicks the kind list at the kind's picture.
    void ChooseKind(int kind) {
        int position = -1;
        for (size_t i = 0; i < D::kKindOrder.size(); ++i)
            if (D::kKindOrder[i] == kind)
                position = static_cast<int>(i);
        ASSERT_GE(position, 0);
        window->kindList.EnsureVisible(position, true);
        // The cell is read after EnsureVisible, because scrolling moves it and an earlier
        // rectangle would send the click to another picture.
        const RECT cell = window->kindList.GetCellRect(position);
        wintest::Click(&window->kindList, POINT{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2});
        wintest::RunUntilIdle();
        // Shows that the click went through the list and its handler to the preview, so later
        // checks in a test do not run on the wrong kind.
        ASSERT_EQ(window->GetPreview().GetPaperKind(), kind);
    }
    bool Shown(CWnd& control) { return control.IsWindowVisible() && control.IsWindowEnabled(); }
    void Choose(CComboBox& list, int row) {
        // SetCurSel changes the row without notifying the parent, so the selection message that a
        // user's choice would cause is sent by hand. Without it the list would show the new row
        // while the model kept the old value.
        list.SetCurSel(row);
        window->SendMessage(WM_COMMAND, MAKEWPARAM(list.GetDlgCtrlID(), CBN_SELCHANGE),
                            reinterpret_cast<LPARAM>(&list));
    }

    // Presses Print with the copies typed into the range dialog, the file dialog
    // answered with `pdf`, and message boxes recorded.
    void PrintThroughTheWindow(int copies, const std::string& pdf) {
        // The hook answers dialogs as long as it is in scope, which covers both the click and the
        // idle run after it.
        ScopedModalHook hook([&](const ModalRequest& r) {
            if (r.kind == ModalKind::MessageBox) {
                messages.push_back(r.text);
                return ModalAnswer::Answer(IDOK);
            }
            if (r.kind == ModalKind::FileDialog)
                return ModalAnswer::Answer(IDOK, pdf);
            // Any other modal request is cancelled, so an unexpected dialog cannot hold up the
            // test run.
            if (r.kind != ModalKind::Dialog)
                return ModalAnswer::Answer(IDCANCEL);
            // The request and the number are captured by value, since this function can run after
            // the hook's own call has returned and its parameter is gone.
            return ModalAnswer::Driven([r, copies] {
                auto* range = dynamic_cast<CPrintRangeDlg*>(r.window);
                ASSERT_NE(range, nullptr);
                EXPECT_FALSE(range->allRadio.IsWindowEnabled());  // one page: only the copies count
                SetWindowTextStr(&range->copiesEdit, std::to_string(copies));
                wintest::Click(range->GetDlgItem(IDOK));
            });
        });
        wintest::Click(&window->printButton);
        wintest::RunUntilIdle();
    }

    // Declared first and therefore destroyed last, after the window and the paths that point into
    // it.
    TempHome home;
    std::string folder;
    std::unique_ptr<CPaperPrintDlg> window;
    // One text for each message box shown during PrintThroughTheWindow, oldest first. It is not
    // emptied between calls, so a test that prints several times clears it itself.
    std::vector<std::string> messages;
};

TEST_F(PaperPrintDlgTest, OpensOnTodayWithTheYearsAroundItAndTheFirstKind) {
    CPaperModel& model = window->GetPreview().GetModel();
    ASSERT_EQ(window->yearList.GetCount(), D::kYearCount);
    // Row i of the list stands for the base year plus i. With a model year of 2024 the base is
    // 2019, row 5 is the year itself and row 9 is 2028.
    EXPECT_EQ(window->GetBaseYear(), model.GetYear() - 5);
    EXPECT_EQ(GetWindowTextStr(&window->yearList), std::to_string(model.GetYear()));
    std::string first;
    window->yearList.GetLBText(0, first);
    EXPECT_EQ(first, std::to_string(model.GetYear() - 5));
    window->yearList.GetLBText(9, first);
    EXPECT_EQ(first, std::to_string(model.GetYear() + 4));
    EXPECT_EQ(window->monthList.GetCount(), 12);
    // List rows count from 0 and the model's months from 1, so March is row 2 and month 3.
    EXPECT_EQ(window->monthList.GetCurSel(), model.GetMonth() - 1);
    EXPECT_EQ(window->kindList.GetModel()->GetCount(), paper::kKindCount);
    EXPECT_EQ(window->GetPreview().GetPaperKind(), D::kKindOrder[0]);
    EXPECT_EQ(window->densityList.GetCurSel(), 2);
    EXPECT_EQ(window->schemeList.GetCurSel(), CPaperModel::kDefaultScheme);
    EXPECT_EQ(window->lineStyleList.GetCount(), CPaperModel::LineStyleCount());
    // The zoom fits the page and the slider shows it.
    EXPECT_EQ(window->zoomSlider.GetPos(), window->GetPreview().GetZoom());
    RECT client{};
    window->GetPreview().GetClientRect(&client);
    const int zoom = window->GetPreview().GetZoom();
    // The client's width is turned into paper units at the current zoom, so that both widths are
    // compared in the same unit. Only the width is checked here.
    EXPECT_FALSE(paper::NeedsScrollBar(window->GetPreview().GetPaperWidth(),
                                       paper::PixelsToPaper(client.right, zoom, 96), zoom));
    EXPECT_EQ(GetWindowTextStr(&window->paperSize), window->GetPrinterSettings().FormatPaperSize());
}

TEST_F(PaperPrintDlgTest, EachKindShowsTheOptionsItUses) {
    struct Case {
        int kind;
        bool year, month, style, density, scheme;
    };
    // The order of the flags is year, month, line style, density and scheme, as in the struct.
    const Case cases[] = {
        {paper::kMonthCalendar, true, true, false, false, false},
        {paper::kYearCalendar, true, false, false, false, false},
        {paper::kRuled, false, false, true, true, true},
        {paper::kDots, false, false, false, true, true},
        {paper::kWeekdayLists, false, false, true, false, true},
        {paper::kWeekPlanner, false, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind));
        ChooseKind(c.kind);
        EXPECT_EQ(Shown(window->yearList), c.year);
        // An unused year list is hidden, not just disabled. The line style, density and scheme
        // lists are only disabled, which is why they are asked for their enabled state alone.
        EXPECT_EQ(window->yearList.IsWindowVisible(), c.year);
        EXPECT_EQ(Shown(window->monthList), c.month);
        EXPECT_EQ(window->lineStyleList.IsWindowEnabled(), c.style);
        EXPECT_EQ(window->densityList.IsWindowEnabled(), c.density);
        EXPECT_EQ(window->schemeList.IsWindowEnabled(), c.scheme);
    }
}

// The shown option rows stack from the group's top, whichever rows the kind
// hides, and the group and the controls under it follow the last row.
TEST_F(PaperPrintDlgTest, TheShownOptionRowsStartAtTheTopOfTheGroup) {
    // Brings every control into the dialog's client coordinates, so that distances between the
    // group, its rows and the buttons can be taken by subtraction.
    auto rectOf = [&](int id) {
        RECT r{};
        window->GetDlgItem(id)->GetWindowRect(&r);
        window->ScreenToClient(&r);
        return r;
    };
    // Listed from top to bottom as they stand in the dialog. The measuring below subtracts each
    // row's top from the next one's, so another order would give wrong or negative pitches.
    const int rows[] = {D::kYearListId, D::kMonthListId, D::kLineStyleListId, D::kSchemeListId,
                        D::kDensityListId};
    struct Layout {
        // Distances in pixels, with -1 for one not measured yet: group top to first row, row to
        // row, last row to group bottom, and group bottom to the zoom label. The last member
        // counts the visible rows.
        int firstGap, pitch, lastGap, zoomGap, shown;
    };
    auto measure = [&] {
        Layout l{-1, -1, -1, -1, 0};
        const RECT group = rectOf(D::kOptionsLabelId);
        int previous = -1, lastBottom = 0;
        for (int id : rows) {
            CWnd* list = window->GetDlgItem(id);
            if (!list->IsWindowVisible())
                continue;
            const RECT r = rectOf(id);
            // Each list must keep its label on the same line when the rows move. The chain of
            // conditions finds the label that belongs to the list, with density as the remaining
            // case.
            EXPECT_EQ(rectOf(id == D::kYearListId        ? D::kYearLabelId
                             : id == D::kMonthListId     ? D::kMonthLabelId
                             : id == D::kLineStyleListId ? D::kLineStyleLabelId
                             : id == D::kSchemeListId    ? D::kSchemeLabelId
                                                         : D::kDensityLabelId)
                          .top,
                      r.top);
            // The first visible row gives the top gap, the second sets the pitch, and each later
            // row is held against that pitch.
            if (previous < 0)
                l.firstGap = r.top - group.top;
            else if (l.pitch < 0)
                l.pitch = r.top - previous;
            else
                EXPECT_NEAR(r.top - previous, l.pitch, 1);  // dialog units rounded to pixels
            previous = r.top;
            lastBottom = r.bottom;
            ++l.shown;
        }
        l.lastGap = group.bottom - lastBottom;
        l.zoomGap = rectOf(D::kZoomLabelId).top - group.bottom;
        // The buttons below the group move with it, and they must keep their order without
        // overlapping.
        EXPECT_LT(rectOf(D::kPrintId).bottom, rectOf(IDCANCEL).top);
        return l;
    };
    // The month calendar uses both year and month, so nothing is hidden and its distances serve as
    // the measure for the other kinds.
    ChooseKind(paper::kMonthCalendar);
    const Layout all = measure();
    ASSERT_EQ(all.shown, 5);
    // The year calendar hides the month row and leaves four; ruled paper and the week planner hide
    // year and month and leave three. Going back to the month calendar at the end shows that
    // hidden rows return to their old places.
    const struct {
        int kind, shown;
    } cases[] = {
        {paper::kRuled, 3}, {paper::kYearCalendar, 4}, {paper::kWeekPlanner, 3}, {paper::kMonthCalendar, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind));
        ChooseKind(c.kind);
        const Layout l = measure();
        EXPECT_EQ(l.shown, c.shown);
        // Each distance may differ by one pixel, since a row that moved is rounded again from
        // dialog units.
        EXPECT_NEAR(l.firstGap, all.firstGap, 1);
        EXPECT_NEAR(l.pitch, all.pitch, 1);
        EXPECT_NEAR(l.lastGap, all.lastGap, 1);
        EXPECT_NEAR(l.zoomGap, all.zoomGap, 1);
    }
}

// The kind pictures are drawn for their small cell: each has dark lines in its
// middle, and no two kinds look alike.
TEST_F(PaperPrintDlgTest, KindPicturesShowInkAndDifferFromEachOther) {
    std::vector<QImage> pictures;
    for (int kind : D::kKindOrder) {
        SCOPED_TRACE("kind " + std::to_string(kind));
        CImageBuffer buffer = window->MakeKindPicture(kind);
        // copy() gives the picture pixels of its own, because the buffer ends with this round of
        // the loop while the picture is kept for the comparison below.
        QImage picture = buffer.WrapAsQImage().copy();
        ASSERT_EQ(picture.size(), QSize(D::kKindPicture, D::kKindPicture));
        int ink = 0;
        // The middle square has 20 by 20, so 400 pixels, of which at least 30 must be clearly
        // dark. A frame around the picture's edge therefore does not pass for content.
        for (int y = 10; y < 30; ++y)
            for (int x = 10; x < 30; ++x)
                ink += qGray(picture.pixel(x, y)) < 170;
        EXPECT_GE(ink, 30);
        pictures.push_back(picture);
    }
    // Starting b after a compares each pair once and never a picture with itself.
    for (size_t a = 0; a < pictures.size(); ++a)
        for (size_t b = a + 1; b < pictures.size(); ++b) {
            int differing = 0;
            // Dividing by 64 sorts the greys into four bands, so slight shading does not count:
            // 200 and 250 share band 3, while 180 falls into band 2 and differs from both.
            for (int y = 0; y < D::kKindPicture; ++y)
                for (int x = 0; x < D::kKindPicture; ++x)
                    differing += qGray(pictures[a].pixel(x, y)) / 64 != qGray(pictures[b].pixel(x, y)) / 64;
            EXPECT_GE(differing, 20) << "kinds " << D::kKindOrder[a] << " and " << D::kKindOrder[b];
        }
}

// Qt shows a tool tip as a top-level label, so the first visible one is taken for the tip. Without
// a tip the result is an empty string.
QString VisibleTipText() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* label = qobject_cast<QLabel*>(w); label && label->isVisible())
            return label->text();
    return {};
}

// Each picture's tip names its kind; resting on another picture shows its name.
TEST_F(PaperPrintDlgTest, EachKindPictureHasItsNameAsTip) {
    std::vector<std::string> names;
    for (size_t i = 0; i < D::kKindOrder.size(); ++i) {
        std::string text;
        // Tool numbers start at 1 while list positions start at 0, hence the i + 1.
        window->kindTips.GetText(text, &window->kindList, i + 1);
        EXPECT_FALSE(text.empty());
        // Text with this prefix would be a translation key, such as Paper.PrintFailed, shown in
        // place of the words.
        EXPECT_EQ(text.find("Paper."), std::string::npos) << text;
        EXPECT_EQ(std::count(names.begin(), names.end(), text), 0) << text;
        names.push_back(text);
    }
    std::string grid, ruled;
    window->kindTips.GetText(ruled, &window->kindList, 1);
    window->kindTips.GetText(grid, &window->kindList, 2);
    EXPECT_EQ(ruled, "Ruled paper");
    EXPECT_EQ(grid, "Squared paper");
    for (int position : {1, 14}) {
        SCOPED_TRACE("position " + std::to_string(position));
        window->kindList.EnsureVisible(position, true);
        wintest::RunUntilIdle();
        const RECT cell = window->kindList.GetCellRect(position);
        // The mouse first leaves the list so that the previous tip can disappear. The result of
        // this wait is not checked; the check that counts is the one for the new text.
        wintest::MouseMove(&window->printButton, POINT{4, 4});
        wintest::RunUntil([] { return VisibleTipText().isEmpty(); }, 1500);
        wintest::MouseMove(&window->kindList,
                           POINT{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2});
        // A tip appears only after the mouse has rested for a while, so its text is waited for
        // instead of being read at once.
        EXPECT_TRUE(wintest::RunUntil(
            [&] { return VisibleTipText() == QString::fromStdString(names[position]); }, 2500))
            << VisibleTipText().toStdString();
    }
}

TEST_F(PaperPrintDlgTest, TheListsChangeWhatThePageIsDrawnWith) {
    CPaperModel& model = window->GetPreview().GetModel();
    // This kind is chosen first because it shows the year and month lists that the next steps use.
    ChooseKind(paper::kMonthCalendar);
    Choose(window->yearList, 9);
    EXPECT_EQ(model.GetYear(), window->GetBaseYear() + 9);
    Choose(window->monthList, 0);
    EXPECT_EQ(model.GetMonth(), 1);
    Choose(window->lineStyleList, 3);
    EXPECT_EQ(model.GetLineStyle(), 3);
    Choose(window->densityList, 0);
    EXPECT_EQ(model.GetDensity(), 0);
    Choose(window->schemeList, 4);
    EXPECT_EQ(model.GetColourScheme(), 4);
    // The page's first colour has to come from the chosen scheme, which shows that the choice
    // reaches the drawing colours and not only the stored scheme number.
    EXPECT_EQ(model.GetColour(0), model.GetSchemeSwatches()[4]);

    // The zoom slider zooms the page and names the zoom.
    window->zoomSlider.SetPos(35);
    // Moving the slider from code sends no scroll message, so the one that ends a drag is sent by
    // hand to make the window take over the position.
    window->SendMessage(WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0),
                        reinterpret_cast<LPARAM>(&window->zoomSlider));
    EXPECT_EQ(window->GetPreview().GetZoom(), 35);
    EXPECT_NE(GetWindowTextStr(&window->zoomText).find("35"), std::string::npos);
}

TEST_F(PaperPrintDlgTest, DensitySamplesShowFewerLinesForWiderSpacing) {
    // Upright lines cross the middle row; level lines cross the middle column.
    struct Case {
        int density, upright, level;
    };
    for (const Case& c : {Case{0, 10, 6}, Case{1, 7, 3}, Case{2, 4, 0}}) {
        const CImageBuffer sample = D::MakeDensitySample(c.density);
        // The cast is needed because WrapAsQImage is not callable on a const buffer; the pixels
        // are only read here.
        const QImage image = const_cast<CImageBuffer&>(sample).WrapAsQImage();
        // Counts the changes from light to dark along one scan line, so a line several pixels
        // thick counts once: light, dark, dark, light, dark gives 2.
        auto count = [&](bool across) {
            int runs = 0;
            bool in = false;
            const int n = across ? image.width() : image.height();
            for (int i = 0; i < n; ++i) {
                // The scans run slightly off the exact middle. A scan that ran along a line
                // instead of across the lines would be dark all the way and count as a single one.
                const QColor p = across ? image.pixelColor(i, image.height() / 2 + 1)
                                        : image.pixelColor(image.width() / 2 + 2, i);
                const bool dark = p.lightness() < 230;
                runs += dark && !in;
                in = dark;
            }
            return runs;
        };
        EXPECT_EQ(count(true), c.upright) << "density " << c.density;
        EXPECT_EQ(count(false), c.level) << "density " << c.density;
    }
}

TEST_F(PaperPrintDlgTest, EveryKindPrintsIntoAPdfOfThePapersSize) {
    CPrinterSettings& settings = window->GetPrinterSettings();
    // The resolution is the divisor in the next two lines, so it must be known to be positive
    // before they run.
    ASSERT_GT(settings.GetResolution(), 0);
    // Device dots divided by dots per inch give inches, and an inch has 72 points. At 1200 dots
    // per inch, for example, 9921 dots come to 595.26 points, the width of A4.
    const double width = settings.GetPhysicalWidth() * 72.0 / settings.GetResolution();
    const double height = settings.GetPhysicalHeight() * 72.0 / settings.GetResolution();
    for (int kind = 0; kind < paper::kKindCount; ++kind) {
        SCOPED_TRACE("kind " + std::to_string(kind));
        ChooseKind(kind);
        const std::string pdf = folder + "/kind-" + std::to_string(kind) + ".pdf";
        std::string error;
        // Prints straight from the preview without any dialog, so a failure here lies in the page
        // or the job and not in the window's questions.
        ASSERT_TRUE(window->GetPreview().Print(settings, 1, pdf, error)) << error;
        const PdfInfo info = ReadPdf(pdf);
        EXPECT_EQ(info.pages, 1);
        // The 1.5 points, about half a millimetre, leave room for rounding to whole dots and in
        // pdfinfo's output.
        EXPECT_NEAR(info.width, width, 1.5);
        EXPECT_NEAR(info.height, height, 1.5);
        // On an A4 page rendered by InkOf this asks for about 174 inked pixels, enough to tell a
        // sparse dot grid from an empty page.
        EXPECT_GT(InkOf(pdf), 0.002) << "the page is blank";
    }
}

TEST_F(PaperPrintDlgTest, PrintAsksForTheCopiesAndTheFile) {
    if (!window->GetPrinterSettings().IsPdfOnly())
        GTEST_SKIP() << "a printer is installed: the window prints on it instead "
                        "of asking for a file";
    ChooseKind(paper::kYearCalendar);
    // The name is given without an extension on purpose: the file is read back as "calendar.pdf",
    // so the window has to add the ending.
    const std::string pdf = folder + "/calendar";
    PrintThroughTheWindow(3, pdf);
    // The text after the check is evaluated only when the check fails, so front() is never called
    // on an empty list.
    EXPECT_TRUE(messages.empty()) << messages.front();
    EXPECT_EQ(ReadPdf(pdf + ".pdf").pages, 3);
}

TEST_F(PaperPrintDlgTest, AFailedPageAbortsTheJobLeavesNoFileAndSaysWhy) {
    struct Case {
        FakeCall failing;
        int occurrence;
        const char* calls;
    };
    // Three copies are asked for each time. With the second EndPage failing, the third page is
    // never started; with EndDoc failing, all three pages are complete and the job is still
    // aborted.
    const Case cases[] = {
        {FakeCall::EndPage, 2, "StartDoc StartPage EndPage StartPage EndPage AbortDoc"},
        {FakeCall::StartPage, 1, "StartDoc StartPage AbortDoc"},
        {FakeCall::StartDoc, 1, "StartDoc AbortDoc"},
        {FakeCall::EndDoc, 1,
         "StartDoc StartPage EndPage StartPage EndPage StartPage EndPage EndDoc "
         "AbortDoc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.calls);
        // A new printer for each case starts with an empty log and fresh call counts. Its 760 dots
        // over 190 mm make 4 dots per millimetre.
        FakePrinter printer({.widthPx = 760, .heightPx = 1100, .widthMM = 190, .heightMM = 277});
        printer.FailAt(c.failing, c.occurrence);
        // Without this the messages of earlier cases would stay in the list and the count of one
        // below would fail from the second case on.
        messages.clear();
        const std::string pdf = folder + "/failed.pdf";
        PrintThroughTheWindow(3, pdf);
        // No copy after the failed one, and the document is cancelled, not ended.
        EXPECT_EQ(printer.log->CallText(), c.calls);
        // Every device made for the job has to be given back on the failure paths too, not only
        // after a finished print.
        EXPECT_EQ(printer.log->devicesReleased, printer.log->devicesMade);
        // The message gives the job's reason.
        ASSERT_EQ(messages.size(), 1u);
        // The same message filled with an empty reason. A longer text in the box means that a
        // reason was really put in, whatever its wording.
        const std::string bare =
            FormatString(CTranslationTable::GetInstance(true)->GetText("Paper.PrintFailed"), std::string());
        EXPECT_GT(messages[0].size(), bare.size()) << messages[0];
        EXPECT_FALSE(fs::exists(pdf));
    }
}

TEST_F(PaperPrintDlgTest, PrinterSetupWithLandscapePaperRefitsTheZoom) {
    // Plays the setup dialog: puts A4 paper in the given orientation on the dialog's printer and
    // then closes it with the given answer. The printer is changed before the answer, so a
    // cancelled dialog has a changed printer as well.
    auto setup = [&](QPageLayout::Orientation turn, INT_PTR answer) {
        ScopedModalHook hook([&](const ModalRequest& r) {
            if (r.kind != ModalKind::PrintDialog)
                return ModalAnswer::Answer(IDCANCEL);
            // The cast is unchecked and holds only because requests of other kinds have already
            // been answered above.
            QPrinter& printer = static_cast<const CPrintDialog*>(r.object)->GetPrinter();
            printer.setPageSize(QPageSize(QPageSize::A4));
            printer.setPageOrientation(turn);
            return ModalAnswer::Answer(answer);
        });
        wintest::Click(&window->setupButton);
        wintest::RunUntilIdle();
    };
    CPaperPreview& preview = window->GetPreview();
    // Setting portrait A4 first gives a known start, whatever paper the default printer has.
    setup(QPageLayout::Portrait, IDOK);
    const int portraitZoom = preview.GetZoom();
    ASSERT_LT(preview.GetPaperWidth(), preview.GetPaperHeight());

    setup(QPageLayout::Landscape, IDOK);
    EXPECT_GT(preview.GetPaperWidth(), preview.GetPaperHeight());
    EXPECT_LT(preview.GetZoom(), portraitZoom);  // the wider page needs a smaller zoom to fit
    EXPECT_EQ(window->zoomSlider.GetPos(), preview.GetZoom());
    EXPECT_EQ(GetWindowTextStr(&window->paperSize), window->GetPrinterSettings().FormatPaperSize());

    // Cancel keeps the paper.
    const int width = preview.GetPaperWidth();
    // The dialog's printer is turned to portrait although the answer is Cancel, so an unchanged
    // landscape width shows that the window did not take it over.
    setup(QPageLayout::Portrait, IDCANCEL);
    EXPECT_EQ(preview.GetPaperWidth(), width);
}

TEST_F(PaperPrintDlgTest, CancellingTheCopiesPrintsNothing) {
    FakePrinter printer;
    // Cancels whatever dialog opens, beginning with the one that asks for the copies.
    ScopedModalHook hook([](const ModalRequest&) { return ModalAnswer::Answer(IDCANCEL); });
    wintest::Click(&window->printButton);
    wintest::RunUntilIdle();
    EXPECT_TRUE(printer.log->calls.empty());
    // Not even a device may be made, so the copies have to be confirmed before the printer is
    // opened.
    EXPECT_EQ(printer.log->devicesMade, 0);
}

TEST_F(PaperPrintDlgTest, PagesArePrintedTurnedLikeThePreview) {
    // A landscape kind on portrait paper: the fake page holds the year planner's
    // twelve columns across its height, so its long lines run down the page.
    FakePrinter printer({.widthPx = 380, .heightPx = 554, .widthMM = 190, .heightMM = 277});
    // The preview gets the same paper as the fake printer, 2 dots per millimetre both ways (380 /
    // 190 and 554 / 277), so both have to turn the page in the same way.
    window->GetPreview().SetPaperMetrics(190, 277, 380, 554);
    ChooseKind(paper::kYearPlanner);
    std::string error;
    ASSERT_TRUE(window->GetPreview().Print(window->GetPrinterSettings(), 2, "", error)) << error;
    ASSERT_EQ(printer.log->pages.size(), 2u);
    const QImage& page = printer.log->pages[0];
    // Finds the longest unbroken row of dark pixels in one column or one line of the page. A light
    // pixel sets the run back to 0, so dark, dark, light, dark, dark, dark gives 3.
    auto darkRun = [&](bool down, int at) {
        int best = 0, run = 0;
        const int n = down ? page.height() : page.width();
        for (int i = 0; i < n; ++i) {
            const bool dark = QColor(down ? page.pixel(at, i) : page.pixel(i, at)).lightness() < 200;
            run = dark ? run + 1 : 0;
            best = std::max(best, run);
        }
        return best;
    };
    int longestDown = 0, longestAcross = 0;
    for (int x = 0; x < page.width(); ++x)
        longestDown = std::max(longestDown, darkRun(true, x));
    for (int y = 0; y < page.height(); ++y)
        longestAcross = std::max(longestAcross, darkRun(false, y));
    // One line must cover more than half the page's height and be longer than any line across. On
    // a page printed without the turn, the long lines would run across and the second check would
    // fail.
    EXPECT_GT(longestDown, page.height() / 2);
    EXPECT_GT(longestDown, longestAcross);
}

TEST(PaperPrintWindow, TheSecondShowBringsTheSameWindowBack) {
    wintest::EnsureApplication();
    TempHome home;
    CPaperPrintDlg* first = ShowPaperPrintWindow();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(IsWindow(first));
    // The window is only hidden, so the pointer stays usable and the next call can show the same
    // object again.
    first->SendMessage(WM_COMMAND, IDCANCEL, 0);  // Close hides it
    EXPECT_FALSE(first->IsWindowVisible());
    EXPECT_EQ(ShowPaperPrintWindow(), first);
    EXPECT_TRUE(first->IsWindowVisible());
    EXPECT_EQ(GetPaperPrintWindow(), first);
    // From here on the old pointer must not be used; only the getter's null is looked at.
    DestroyPaperPrintWindow();
    EXPECT_EQ(GetPaperPrintWindow(), nullptr);
    wintest::RunUntilIdle();
}

// Writes pictures for people to look at. The test checks that each file could be saved, not what
// it shows.
TEST_F(PaperPrintDlgTest, Screenshots) {
    ChooseKind(paper::kMonthCalendar);
    const std::string shots = std::string(ORVENLY_BIN_DIR) + "/../screenshots";
    fs::create_directories(shots);
    EXPECT_TRUE(wintest::GrabToPng(window.get(), shots + "/paper-print.png"));
    // The same window drawn at twice the size, as on a screen scaled to 200 %.
    QWidget* widget = window->GetWidget();
    // The pixels are doubled, and the pixel ratio of 2 set before rendering makes the painter keep
    // working in the widget's own units. Without the ratio the window would fill only the top left
    // quarter.
    QImage large(widget->size() * 2, QImage::Format_ARGB32);
    large.setDevicePixelRatio(2);
    // A new QImage has undefined content, so parts the widget leaves unpainted would show random
    // pixels without the fill.
    large.fill(Qt::white);
    widget->render(&large);
    EXPECT_TRUE(large.save(QString::fromStdString(shots + "/paper-print-large.png")));
    ChooseKind(paper::kWeekPlanner);
    EXPECT_TRUE(wintest::GrabToPng(window.get(), shots + "/paper-print-week.png"));
}

}  // namespace
