// Printer DCs printing to PDF: the paper's metrics, the job calls in and out of order, and a page with a
// known drawing checked in the PDF (its page size with pdfinfo, its pixels rendered with pdftoppm).
#include "platform/draw/PrinterDC.h"

#include "DrawTestSupport.h"
#include "platform/draw/Gdiplus.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Every test gets its own temporary directory, deleted with the fixture. The output setting is
// made through a free function and would outlive the fixture, so TearDown resets it:
// JobCallsOutOfOrderFail expects StartDoc to fail when no output is named, and a path left over
// from another test would let it succeed.
class PrinterTest : public drawtest::DrawTest {
protected:
    QTemporaryDir dir;
    std::string PathOf(const char* name) const { return dir.filePath(name).toStdString(); }
    void TearDown() override { SetPrintOutputFile(""); }
};

// dmFields marks which members count, so the three flags must match the three members filled in
// here. Resolution is in dots per inch.
DEVMODE Mode(short paper, short orientation, short dpi) {
    DEVMODE mode;
    mode.dmFields = DM_PAPERSIZE | DM_ORIENTATION | DM_PRINTQUALITY;
    mode.dmPaperSize = paper;
    mode.dmOrientation = orientation;
    mode.dmPrintQuality = dpi;
    return mode;
}

// Returns the tool's standard output, or an empty string when it can't be started, runs longer
// than 60 seconds or exits with an error. A tool that succeeds silently also gives an empty
// string, so callers that expect no output have to check the result some other way.
std::string RunTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    return process.readAllStandardOutput().toStdString();
}

TEST_F(PrinterTest, DeviceCapsDescribeThePaperAtTheResolution) {
    // Pixels are the paper size times the resolution, rounded to nearest: A4 at 300 dpi is 210 /
    // 25.4 * 300 = 2480.3, so 2480, and 297 mm gives 3507.9, so 3508. Landscape Letter is 11 x 8.5
    // inches, 6600 x 5100 at 600 dpi, and its 279.4 x 215.9 mm round to 279 x 216.
    struct Case {
        const char* name;
        DEVMODE mode;
        int width, height, dpi, widthMm, heightMm;
    };
    DEVMODE custom;
    // The flags name width and length instead of a paper size or an orientation. Lengths are in
    // tenths of a millimetre, so 1000 is 100 mm, which at 254 dpi makes 1000 pixels.
    custom.dmFields = DM_PAPERWIDTH | DM_PAPERLENGTH | DM_PRINTQUALITY;
    custom.dmPaperSize = 0;
    custom.dmPaperWidth = 1000;  // 100 mm
    custom.dmPaperLength = 1500;
    custom.dmPrintQuality = 254;  // 10 pixels a millimetre
    for (const Case& c :
         {Case{"A4 portrait 300 dpi", Mode(DMPAPER_A4, DMORIENT_PORTRAIT, 300), 2480, 3508, 300, 210, 297},
          Case{"Letter landscape 600 dpi", Mode(DMPAPER_LETTER, DMORIENT_LANDSCAPE, 600), 6600, 5100, 600,
               279, 216},
          Case{"custom 100 x 150 mm", custom, 1000, 1500, 254, 100, 150}}) {
        SCOPED_TRACE(c.name);
        HDC dc = CreateDC(nullptr, kPdfPrinterName, nullptr, &c.mode);
        ASSERT_NE(dc, nullptr);
        EXPECT_EQ(GetDeviceCaps(dc, HORZRES), c.width);
        EXPECT_EQ(GetDeviceCaps(dc, VERTRES), c.height);
        EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), c.dpi);
        EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), c.dpi);
        EXPECT_EQ(GetDeviceCaps(dc, HORZSIZE), c.widthMm);
        EXPECT_EQ(GetDeviceCaps(dc, VERTSIZE), c.heightMm);
        // A PDF page is printable to its edges.
        EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), c.width);
        EXPECT_EQ(GetDeviceCaps(dc, PHYSICALHEIGHT), c.height);
        EXPECT_EQ(GetDeviceCaps(dc, PHYSICALOFFSETX), 0);
        EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);
        // A framework object attached to the handle answers the same.
        CDC attached;
        ASSERT_TRUE(attached.Attach(dc));
        EXPECT_EQ(attached.GetDeviceCaps(HORZRES), c.width);
        EXPECT_TRUE(attached.DeleteDC());  // owns and deletes the printer DC
    }
}

TEST_F(PrinterTest, PageWithAKnownDrawingLandsInThePdf) {
    for (const bool letter : {false, true}) {
        SCOPED_TRACE(letter ? "Letter" : "A4");
        // Kept in a local because DOCINFO below stores only the c_str() pointer, which has to stay
        // valid while the job uses it.
        const std::string pdf = PathOf(letter ? "letter.pdf" : "a4.pdf");
        DEVMODE mode = Mode(letter ? DMPAPER_LETTER : DMPAPER_A4, DMORIENT_PORTRAIT, 300);
        HDC printer = CreateDC(nullptr, kPdfPrinterName, nullptr, &mode);
        ASSERT_NE(printer, nullptr);
        CDC dc;  // as the program holds it: a framework object on the handle
        ASSERT_TRUE(dc.Attach(printer));
        DOCINFO info;
        info.lpszDocName = "Orvenly test page";
        info.lpszOutput = pdf.c_str();
        ASSERT_GT(StartDoc(dc, &info), 0);
        ASSERT_GT(StartPage(dc), 0);
        // A 50 mm square, 20 mm from the left and 30 mm from the top, in MM_LOMETRIC (y up).
        dc.SetMapMode(MM_LOMETRIC);
        CBrush black(RGB(0, 0, 0));
        // Units are 0.1 mm and y grows upwards from the top edge, so positions on the page have
        // negative y: the square spans 20 to 70 mm across and 30 to 80 mm down.
        CRect square(200, -300, 700, -800);
        dc.FillRect(&square, &black);
        // Back to pixels for the text. At 300 dpi, (236, 1300) is 20 mm from the left and 110 mm
        // from the top, where the scan for dark pixels starts.
        dc.SetMapMode(MM_TEXT);
        dc.SetTextColor(RGB(0, 0, 0));
        CFont font;
        ASSERT_TRUE(font.CreatePointFont(240, "Arial", &dc));  // 24 points: about 8 mm
        CFont* oldFont = dc.SelectObject(&font);
        dc.TextOut(236, 1300, "Orvenly prints a line of text");
        dc.SelectObject(oldFont);
        // GDI+ on the same page: a red 10 mm disc at (150 mm, 30 mm).
        {
            // The enclosing block destroys the Graphics before EndPage, so it no longer draws on
            // the DC when the page is closed. The ellipse's box starts at (150, 30) and is 10 mm
            // wide, which puts the centre at (155, 35), the point sampled later.
            Gdiplus::Graphics g(dc.GetSafeHdc());
            g.SetPageUnit(Gdiplus::UnitMillimeter);
            Gdiplus::SolidBrush red(Gdiplus::Color(255, 255, 0, 0));
            g.FillEllipse(&red, 150.0f, 30.0f, 10.0f, 10.0f);
        }
        ASSERT_GT(EndPage(dc), 0);
        ASSERT_GT(EndDoc(dc), 0);
        EXPECT_TRUE(dc.DeleteDC());

        // The PDF is inspected only after EndDoc and DeleteDC, once the job has finished with the
        // file. An empty result is reported separately, so a missing tool isn't mistaken for a bad
        // page.
        const std::string pdfInfo = RunTool("pdfinfo", {QString::fromStdString(pdf)});
        ASSERT_FALSE(pdfInfo.empty()) << "pdfinfo failed (poppler-utils installed?)";
        EXPECT_NE(pdfInfo.find(letter ? "612 x 792 pts (letter)" : "pts (A4)"), std::string::npos) << pdfInfo;
        EXPECT_NE(pdfInfo.find("Pages:           1"), std::string::npos) << pdfInfo;

        // 50 dpi: a millimetre is 1.97 pixels.
        const std::string png = PathOf("page");
        RunTool("pdftoppm", {"-r", "50", "-png", "-singlefile", QString::fromStdString(pdf),
                             QString::fromStdString(png)});
        QImage page(QString::fromStdString(png + ".png"));
        ASSERT_FALSE(page.isNull());
        drawtest::SavePicture(page, letter ? "printed-letter" : "printed-a4");
        // Converts millimetres to a 50 dpi pixel, truncating, and masks off the alpha: 22 mm is
        // 43.3, so column 43.
        auto px = [&](double xMm, double yMm) {
            return page.pixel(int(xMm * 50 / 25.4), int(yMm * 50 / 25.4)) & 0xFFFFFF;
        };
        // The samples are the centre of the square and points 2 mm inside two opposite corners.
        // Those in the next loop lie 3 mm beyond each side, so a shift or scaling error of a few
        // millimetres shows up.
        for (auto [x, y] : {std::pair{22.0, 32.0}, {45.0, 55.0}, {68.0, 78.0}})
            EXPECT_EQ(px(x, y), 0x000000u) << "inside the square at " << x << "," << y;
        for (auto [x, y] : {std::pair{17.0, 55.0}, {73.0, 55.0}, {45.0, 27.0}, {45.0, 83.0}})
            EXPECT_EQ(px(x, y), 0xFFFFFFu) << "outside the square at " << x << "," << y;
        EXPECT_EQ(px(155.0, 35.0), 0xFF0000u) << "the disc's centre";
        // The text line: dark pixels between 110 and 122 mm down.
        int dark = 0;
        // Covers columns 39 to 235 and rows 216 to 239. Only the number of dark pixels counts, so
        // the test doesn't depend on exact glyph shapes.
        for (int x = int(20 * 50 / 25.4); x < int(120 * 50 / 25.4); ++x)
            for (int y = int(110 * 50 / 25.4); y < int(122 * 50 / 25.4); ++y)
                dark += qGray(page.pixel(x, y)) < 128;
        EXPECT_GT(dark, 300);
    }
}

TEST_F(PrinterTest, JobCallsOutOfOrderFail) {
    DEVMODE mode = Mode(DMPAPER_A4, DMORIENT_PORTRAIT, 150);
    HDC dc = CreateDC(nullptr, kPdfPrinterName, nullptr, &mode);
    ASSERT_NE(dc, nullptr);
    DOCINFO info;
    // This failure must leave no job open, since the four calls after it are expected to fail for
    // want of one.
    EXPECT_EQ(StartDoc(dc, &info), SP_ERROR);  // the PDF device needs an output file
    EXPECT_EQ(StartPage(dc), SP_ERROR);
    EXPECT_EQ(EndPage(dc), SP_ERROR);
    EXPECT_EQ(EndDoc(dc), SP_ERROR);
    EXPECT_EQ(AbortDoc(dc), SP_ERROR);
    const std::string pdf = PathOf("order.pdf");
    info.lpszOutput = pdf.c_str();
    ASSERT_GT(StartDoc(dc, &info), 0);
    // Refused calls must not disturb the open job: it still completes, and the count of two pages
    // at the end shows that the refused StartPage added none.
    EXPECT_EQ(StartDoc(dc, &info), SP_ERROR);
    EXPECT_EQ(EndPage(dc), SP_ERROR);  // no page started
    ASSERT_GT(StartPage(dc), 0);
    EXPECT_EQ(StartPage(dc), SP_ERROR);
    ASSERT_GT(EndPage(dc), 0);
    ASSERT_GT(StartPage(dc), 0);
    ASSERT_GT(EndPage(dc), 0);
    ASSERT_GT(EndDoc(dc), 0);
    EXPECT_NE(RunTool("pdfinfo", {QString::fromStdString(pdf)}).find("Pages:           2"),
              std::string::npos);
    EXPECT_TRUE(DeleteDC(dc));

    // info names an output file by now, so the null handle is what makes this call fail.
    EXPECT_EQ(StartDoc(nullptr, &info), SP_ERROR);
    EXPECT_EQ(CreateDC(nullptr, "no printer of that name", nullptr, nullptr), nullptr);
    DEVMODE silly = Mode(DMPAPER_A4, DMORIENT_PORTRAIT, 30000);
    EXPECT_EQ(CreateDC(nullptr, kPdfPrinterName, nullptr, &silly), nullptr);
}

TEST_F(PrinterTest, AbortedOrAbandonedJobLeavesNoFile) {
    for (const bool abandon : {false, true}) {
        SCOPED_TRACE(abandon ? "DC released with the job open" : "AbortDoc");
        const std::string pdf = PathOf("aborted.pdf");
        HDC dc = CreateDC(nullptr, kPdfPrinterName, nullptr, nullptr);
        ASSERT_NE(dc, nullptr);
        DOCINFO info;
        info.lpszOutput = pdf.c_str();
        ASSERT_GT(StartDoc(dc, &info), 0);
        ASSERT_GT(StartPage(dc), 0);
        // The page has content before the job is dropped, so the test covers more than an empty
        // document.
        dc->Rectangle(10, 10, 100, 100);
        if (!abandon) {
            EXPECT_GT(AbortDoc(dc), 0);
        }
        // Needed on both passes: after AbortDoc it only frees the handle, while on the abandoned
        // pass it is also what ends the open job and discards its output.
        DeleteDC(dc);
        EXPECT_FALSE(QFile::exists(QString::fromStdString(pdf)));
    }
}

TEST_F(PrinterTest, OutputSettingSendsJobsWithoutAFileToPdf) {
    const std::string pdf = PathOf("setting.pdf");
    // Stands in for lpszOutput, which info leaves unset below; StartDoc then succeeds where it
    // fails without the setting.
    SetPrintOutputFile(pdf);
    HDC dc = CreateDC(nullptr, kPdfPrinterName, nullptr, nullptr);
    ASSERT_NE(dc, nullptr);
    DOCINFO info;  // as the program starts its jobs: no output named
    info.lpszDocName = "contact sheet";
    // Drawing before a page is dropped, not a crash.
    dc->Rectangle(0, 0, 10, 10);
    ASSERT_GT(StartDoc(dc, &info), 0);
    ASSERT_GT(StartPage(dc), 0);
    ASSERT_GT(EndPage(dc), 0);
    ASSERT_GT(EndDoc(dc), 0);
    DeleteDC(dc);
    EXPECT_TRUE(QFile::exists(QString::fromStdString(pdf)));
}

}  // namespace
