// Print jobs: the call sequence on the recording printer, every failure aborting the job with its reason,
// and real jobs to PDF files (pages and size with pdfinfo, a drawing's place with pdftoppm, no partial file
// after a failure, an existing file kept whole).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <fstream>
#include <sstream>
#include <string>

#include "FakePrintDevice.h"
#include "layout/PrintJob.h"
#include "layout/PrinterSettings.h"
#include "platform/system/FileSystem.h"
#include "platform/window/Testing.h"
#include "services/SingletonRegistry.h"
#include "tests/support/TempHome.h"

namespace {

// Each test prints into a new, empty folder, so the folder listings can be compared exactly.
// QTemporaryDir deletes it with its content when the fixture goes away.
class PrintJobTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        wintest::EnsureApplication();
        platform::testing::SetExecutablePath(std::string(ORVENLY_BIN_DIR) + "/orvenly");
    }
    void TearDown() override {
        // The output file is kept outside the fixture, so one set by a test would otherwise serve
        // later jobs that expect to have none.
        SetPrintOutputFile("");
        CSingletonRegistry::DestroyAll();
    }
    std::string PathOf(const char* name) const { return dir.filePath(name).toStdString(); }
    // Every entry of the test folder, so a stray temporary file shows.
    QStringList Entries() const {
        // QDir sorts by name by default, so expected lists must be in alphabetical order.
        return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    TempHome home;
    QTemporaryDir dir;
};

// Gives an empty string when the program cannot start, runs longer than 60 seconds or exits with
// an error. A program that prints nothing gives the same, so pdftoppm is judged by the image it
// writes.
std::string RunTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    return process.readAllStandardOutput().toStdString();
}

// Binary mode keeps the bytes as they are. A file that cannot be opened reads as empty.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Prints `pages` pages, page i with a black square at (10 + 20 i, 10); false at the first failed call.
bool PrintSquares(CPrintJob& job, int pages) {
    // The job must have begun already. On success End has closed it; after a failed call nothing
    // more is called, so the log ends with what the job did itself. The squares start at x = 10,
    // 30 and 50 and do not overlap, so each page can be told by its own.
    for (int i = 0; i < pages; ++i) {
        if (!job.StartPage())
            return false;
        job.GetDC()->FillSolidRect(10 + 20 * i, 10, 10, 10, RGB(0, 0, 0));
        if (!job.EndPage())
            return false;
    }
    return job.End();
}

TEST_F(PrintJobTest, AJobRunsItsCallsInOrderAndKeepsEachPageAsDrawn) {
    FakePrinter printer({.widthPx = 120, .heightPx = 80, .widthMM = 60, .heightMM = 40});
    CPrinterSettings settings(CPrinterSettings::PdfRecord(DMPAPER_A4));
    CPrintJob job;
    ASSERT_TRUE(job.Begin(settings, PathOf("out.pdf")));
    EXPECT_EQ(job.GetDC()->GetDeviceCaps(HORZRES), 120);
    // 120 pixels over 60 mm are 2 per mm, and 2 x 25.4 = 50.8 rounds to 51.
    EXPECT_EQ(job.GetDC()->GetDeviceCaps(LOGPIXELSX), 51);
    ASSERT_TRUE(PrintSquares(job, 3));
    // End closes the job, but its page count and failure can still be read.
    EXPECT_FALSE(job.IsOpen());
    EXPECT_EQ(job.GetPageCount(), 3);
    EXPECT_EQ(job.GetFailure(), CPrintJob::Failure::None);
    EXPECT_EQ(job.GetErrorText(), "");

    const FakePrintLog& log = *printer.log;
    EXPECT_EQ(log.CallText(), "StartDoc StartPage EndPage StartPage EndPage StartPage EndPage EndDoc");
    EXPECT_EQ(log.documentName, CPrintJob::kDocumentName);
    EXPECT_EQ(log.output, PathOf("out.pdf"));
    // Released by End already, as `job` is still in scope here.
    EXPECT_EQ(log.devicesReleased, 1);
    ASSERT_EQ(log.pages.size(), 3u);
    // The tested points are the middles of the squares: the one of page 0 covers 10 to 19, so 15
    // lies inside it, and 20 more reaches the next.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // Each page starts white: only its own square is on it.
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(log.pages[i].pixel(15 + 20 * j, 15), i == j ? 0xFF000000u : 0xFFFFFFFFu) << j;
    }
}

TEST_F(PrintJobTest, EveryFailedCallAbortsTheJobAtOnceWithItsReason) {
    using F = CPrintJob::Failure;
    // `occurrence` counts the calls of that kind from 1, so EndPage 3 lets two pages through. In
    // every expected sequence AbortDoc directly follows the failing call, even when it was
    // StartDoc that failed.
    const struct Case {
        FakeCall call;
        int occurrence;
        int result;
        F failure;
        const char* calls;
    } cases[] = {
        {FakeCall::StartDoc, 1, SP_ERROR, F::StartDoc, "StartDoc AbortDoc"},
        // Zero is a failure too.
        {FakeCall::StartDoc, 1, 0, F::StartDoc, "StartDoc AbortDoc"},
        {FakeCall::StartPage, 1, SP_ERROR, F::StartPage, "StartDoc StartPage AbortDoc"},
        {FakeCall::StartPage, 2, 0, F::StartPage, "StartDoc StartPage EndPage StartPage AbortDoc"},
        {FakeCall::EndPage, 1, SP_ERROR, F::EndPage, "StartDoc StartPage EndPage AbortDoc"},
        {FakeCall::EndPage, 3, 0, F::EndPage,
         "StartDoc StartPage EndPage StartPage EndPage StartPage EndPage AbortDoc"},
        {FakeCall::EndDoc, 1, SP_ERROR, F::EndDoc,
         "StartDoc StartPage EndPage StartPage EndPage StartPage EndPage EndDoc AbortDoc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(FakeCallName(c.call)) + " #" + std::to_string(c.occurrence) + " gives " +
                     std::to_string(c.result));
        FakePrinter printer;
        printer.FailAt(c.call, c.occurrence, c.result);
        CPrintJob job;
        // When StartDoc fails, Begin returns false and the && keeps PrintSquares from running, so
        // no page call is logged.
        const bool printed = job.Begin(printer.MakeDevice()) && PrintSquares(job, 3);
        EXPECT_FALSE(printed);
        EXPECT_FALSE(job.IsOpen());
        EXPECT_EQ(job.GetDC(), nullptr);
        EXPECT_EQ(job.GetFailure(), c.failure);
        EXPECT_EQ(printer.log->CallText(), c.calls);
        // The device is given back exactly once on failure too, while the job object still exists.
        EXPECT_EQ(printer.log->devicesReleased, 1);
        EXPECT_FALSE(job.GetErrorText().empty());
        EXPECT_EQ(job.GetErrorText().find("[["), std::string::npos) << job.GetErrorText();
        // Calls after the failure fail without reaching a device and keep the reason.
        EXPECT_FALSE(job.StartPage());
        EXPECT_FALSE(job.End());
        EXPECT_EQ(job.GetFailure(), c.failure);
    }
}

TEST_F(PrintJobTest, APageFailureNamesThePage) {
    FakePrinter printer;
    printer.FailAt(FakeCall::EndPage, 2);
    CPrintJob job;
    ASSERT_TRUE(job.Begin(printer.MakeDevice()));
    EXPECT_FALSE(PrintSquares(job, 3));
    // Pages are counted from 1 in the text. The space before the digit keeps a longer number that
    // ends in 2 from matching.
    EXPECT_NE(job.GetErrorText().find(" 2"), std::string::npos) << job.GetErrorText();
}

TEST_F(PrintJobTest, CallsOutOfOrderFailAndAbort) {
    // The lambdas capture nothing, so they convert to plain function pointers. In the last two the
    // first StartPage has to succeed for the wrong call to be reached; were it to fail, the reason
    // checked below would be a different one.
    const struct Case {
        const char* name;
        bool (*calls)(CPrintJob&);
    } cases[] = {
        {"EndPage before StartPage", [](CPrintJob& job) { return job.EndPage(); }},
        {"StartPage twice", [](CPrintJob& job) { return job.StartPage() && job.StartPage(); }},
        {"End inside a page", [](CPrintJob& job) { return job.StartPage() && job.End(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakePrinter printer;
        CPrintJob job;
        ASSERT_TRUE(job.Begin(printer.MakeDevice()));
        EXPECT_FALSE(c.calls(job));
        EXPECT_FALSE(job.IsOpen());
        // A call out of order gives the same reason as a call on a job that never began, but here
        // there is an open document to abort.
        EXPECT_EQ(job.GetFailure(), CPrintJob::Failure::NotOpen);
        EXPECT_EQ(printer.log->calls.back(), FakeCall::AbortDoc);
        EXPECT_EQ(printer.log->devicesReleased, 1);
    }
    CPrintJob never;
    EXPECT_FALSE(never.StartPage());
    EXPECT_EQ(never.GetFailure(), CPrintJob::Failure::NotOpen);
}

TEST_F(PrintJobTest, NoDeviceIsOpenedWithoutAPrinterOrAFileToPrintTo) {
    using F = CPrintJob::Failure;
    FakePrinter printer;
    CPrintJob job;
    // A file name alone is not enough: settings without a record are refused before any device is
    // made.
    EXPECT_FALSE(job.Begin(CPrinterSettings(std::nullopt), PathOf("a.pdf")));
    EXPECT_EQ(job.GetFailure(), F::NoPrinter);
    EXPECT_FALSE(job.GetErrorText().empty());

    const CPrinterSettings pdfOnly(CPrinterSettings::PdfRecord(DMPAPER_A4));
    ASSERT_TRUE(pdfOnly.IsPdfOnly());
    printer.RefuseDevice();
    // With the device refused, the job must fail and not write the PDF some other way, which the
    // empty folder confirms at the end.
    EXPECT_FALSE(job.Begin(pdfOnly, PathOf("a.pdf")));
    EXPECT_EQ(job.GetFailure(), F::NoPrinter);
    EXPECT_EQ(printer.log->devicesMade, 0);
    EXPECT_TRUE(Entries().isEmpty()) << Entries().join(",").toStdString();
}

TEST_F(PrintJobTest, PdfOnlySettingsNeedAFileToPrintTo) {
    const CPrinterSettings pdfOnly(CPrinterSettings::PdfRecord(DMPAPER_A4));
    CPrintJob job;
    // Runs before the fake printer exists, and no output file is set, so nothing tells the job
    // where to print.
    EXPECT_FALSE(job.Begin(pdfOnly));
    EXPECT_EQ(job.GetFailure(), CPrintJob::Failure::NoOutputFile);
    EXPECT_FALSE(job.GetErrorText().empty());
    // The fake stands for a printer: no file is needed.
    FakePrinter printer;
    // The same job and settings now succeed, so a failed Begin does not spoil the object for
    // another try.
    ASSERT_TRUE(job.Begin(pdfOnly));
    EXPECT_TRUE(PrintSquares(job, 1));
    EXPECT_EQ(printer.log->output, "");
}

TEST_F(PrintJobTest, ARealJobWritesThePdfWithItsPagesAndSize) {
    const struct Case {
        short paper;
        bool landscape;
        // A4 is 210 x 297 mm, and 210 / 25.4 x 72 = 595 and 297 / 25.4 x 72 = 842 when rounded.
        // Letter is 8.5 x 11 inches, 612 x 792 points, with the sides swapped for landscape.
        const char* size;  // pdfinfo's page size in points
    } cases[] = {{DMPAPER_A4, false, "595 x 842 pts"}, {DMPAPER_LETTER, true, "792 x 612 pts"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        CPrinterSettings settings(CPrinterSettings::PdfRecord(c.paper));
        settings.SetLandscape(c.landscape);
        ASSERT_TRUE(settings.SetResolution(72));  // a pixel is a point
        const std::string pdf = PathOf(c.landscape ? "letter.pdf" : "a4.pdf");
        CPrintJob job;
        ASSERT_TRUE(job.Begin(settings, pdf)) << job.GetErrorText();
        ASSERT_TRUE(PrintSquares(job, 2)) << job.GetErrorText();

        const std::string info = RunTool("pdfinfo", {QString::fromStdString(pdf)});
        ASSERT_FALSE(info.empty()) << "pdfinfo failed (poppler-utils installed?)";
        // The spaces are the padding of pdfinfo's columns and have to match exactly.
        EXPECT_NE(info.find("Pages:           2"), std::string::npos) << info;
        EXPECT_NE(info.find(c.size), std::string::npos) << info;

        // At 72 dpi a page's pixels are the job's pixels: the second page's square is at (30, 10).
        const QString prefix = dir.filePath("page");
        // With -singlefile the image is named prefix.png, without a page number, which is the name
        // looked for next.
        RunTool("pdftoppm", {"-png", "-r", "72", "-f", "2", "-l", "2", "-singlefile",
                             QString::fromStdString(pdf), prefix});
        ASSERT_TRUE(QFile::exists(prefix + ".png")) << "pdftoppm failed";
        const QImage page(prefix + ".png");
        ASSERT_FALSE(page.isNull());
        // Limits are used in place of exact black and white, as the page has been through a
        // renderer. (35, 15) is the middle of the second square.
        EXPECT_LT(qGray(page.pixel(35, 15)), 64);
        EXPECT_GT(qGray(page.pixel(15, 15)), 192);  // the first page's square is not on it
        // Otherwise the image of the first case could pass for the second one's, and it would show
        // in the final listing.
        QFile::remove(prefix + ".png");
    }
    EXPECT_EQ(Entries(), QStringList({"a4.pdf", "letter.pdf"}));
}

TEST_F(PrintJobTest, AFailedOrAbandonedRealJobLeavesNoFileAndKeepsAnExistingOne) {
    CPrinterSettings settings(CPrinterSettings::PdfRecord(DMPAPER_A5));
    ASSERT_TRUE(settings.SetResolution(72));
    const std::string existing = PathOf("kept.pdf");
    { std::ofstream(existing) << "earlier print"; }

    {
        // The block ends the job's life before the folder is looked at, so whatever its destructor
        // does is covered too.
        CPrintJob job;
        ASSERT_TRUE(job.Begin(settings, existing));
        ASSERT_TRUE(job.StartPage());
        EXPECT_FALSE(job.End());  // inside a page
    }
    {
        // Neither End nor an error closes this job; its destructor alone has to leave nothing
        // behind.
        CPrintJob abandoned;  // goes away while open
        ASSERT_TRUE(abandoned.Begin(settings, PathOf("new.pdf")));
        ASSERT_TRUE(abandoned.StartPage());
    }
    // Begin and StartPage on an existing path must not touch its bytes; only a successful End may
    // replace them.
    EXPECT_EQ(ReadFile(existing), "earlier print");
    EXPECT_EQ(Entries(), QStringList({"kept.pdf"}));

    // A folder that does not exist: the document cannot start.
    CPrintJob job;
    EXPECT_FALSE(job.Begin(settings, PathOf("missing/out.pdf")));
    EXPECT_EQ(job.GetFailure(), CPrintJob::Failure::StartDoc);
    EXPECT_EQ(Entries(), QStringList({"kept.pdf"}));

    // A job that ends well replaces the file.
    ASSERT_TRUE(job.Begin(settings, existing));
    ASSERT_TRUE(PrintSquares(job, 1));
    // Every PDF starts with these five characters, so the old text was replaced and not added to.
    EXPECT_EQ(ReadFile(existing).substr(0, 5), "%PDF-");
    EXPECT_EQ(Entries(), QStringList({"kept.pdf"}));
}

TEST_F(PrintJobTest, TheLayersPrintOutputFileServesAJobWithoutAFileOfItsOwn) {
    const std::string pdf = PathOf("program.pdf");
    // Must come before Begin. The same call with PDF-only settings and no file fails with
    // NoOutputFile when this is not set.
    SetPrintOutputFile(pdf);
    CPrinterSettings settings(CPrinterSettings::PdfRecord(DMPAPER_A4));
    ASSERT_TRUE(settings.SetResolution(72));
    CPrintJob job;
    ASSERT_TRUE(job.Begin(settings));
    ASSERT_TRUE(PrintSquares(job, 1));
    EXPECT_EQ(ReadFile(pdf).substr(0, 5), "%PDF-");
    // The job wrote to the given path and left nothing else beside it.
    EXPECT_EQ(Entries(), QStringList({"program.pdf"}));
}

}  // namespace
