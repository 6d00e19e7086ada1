// Printer settings over the layer's PDF device (the test machine has no printer): paper names, the default
// sheet by locale, metrics with orientation and resolution, the setup dialog through the modal hook; and the
// print-size tables.
#include <gtest/gtest.h>

#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

#include <set>
#include <string>

#include "common/TranslationTable.h"
#include "layout/PrinterSettings.h"
#include "platform/system/FileSystem.h"
#include "platform/window/Application.h"
#include "platform/window/CommonDialogs.h"
#include "platform/window/Testing.h"
#include "services/SingletonRegistry.h"
#include "tests/support/TempHome.h"

namespace {

class PrinterSettingsTest : public ::testing::Test {
protected:
    // Runs once, before the suite's first test. QPrinter and the dialogs need a live application
    // object, so it has to exist before a test body builds one.
    static void SetUpTestSuite() {
        wintest::EnsureApplication();
        platform::testing::SetExecutablePath(std::string(ORVENLY_BIN_DIR) + "/orvenly");
    }
    // The modal hook, the default locale and the singletons are process-wide, so whatever a test
    // changed there would otherwise reach the next one. The temporary home is a member and still
    // exists while the singletons are destroyed.
    void TearDown() override {
        ClearModalHook();
        QLocale::setDefault(QLocale::c());
        CSingletonRegistry::DestroyAll();
    }
    TempHome home;
};

DEVMODE Paper(short id, short width, short length) {
    DEVMODE mode;
    mode.dmPaperSize = id;
    mode.dmPaperWidth = width;
    mode.dmPaperLength = length;
    // By the DEVMODE convention a member counts only when its bit is set in dmFields, so the id
    // and both lengths are all flagged.
    mode.dmFields = DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH;
    return mode;
}

// Three forms come out: id 0 gives the bare size, an id in the table gives its name alone, and an
// unknown id gives a general label with the size in brackets. 3778 tenths become 377 mm, cut off
// and not raised to 378.
TEST_F(PrinterSettingsTest, PaperNamesComeFromTheTableOrTheSizeFormats) {
    const struct Case {
        short id;
        short width, length;  // tenths of a millimetre
        const char* name;
    } cases[] = {
        {0, 2100, 2970, "210 x 297 mm"},
        {0, 1019, 1529, "101 x 152 mm"},  // truncated, not rounded
        {9, 2100, 2970, "A4"},
        {1, 2159, 2794, "Letter"},
        {70, 1050, 1480, "A6"},  // the last row
        // An id the table lacks shows its size, not a neighbour's name.
        {39, 3778, 2794, "Other size (377 x 279 mm)"},
        {256, 900, 1300, "Other size (90 x 130 mm)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CPrinterSettings::PaperNameOf(Paper(c.id, c.width, c.length)), c.name) << c.id;
}

// The territory decides, not the language: fr_CA gets Letter like en_CA, while en_GB and en_AU get
// A4 although en_US gets Letter.
TEST_F(PrinterSettingsTest, TheDefaultSheetFollowsTheLocale) {
    const struct Case {
        const char* locale;
        short paper;
    } cases[] = {
        {"en_US", DMPAPER_LETTER}, {"en_CA", DMPAPER_LETTER}, {"fr_CA", DMPAPER_LETTER},
        {"es_MX", DMPAPER_LETTER}, {"en_GB", DMPAPER_A4},     {"de_DE", DMPAPER_A4},
        {"ja_JP", DMPAPER_A4},     {"ko_KR", DMPAPER_A4},     {"en_AU", DMPAPER_A4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CPrinterSettings::DefaultPaperForLocale(QLocale(c.locale)), c.paper) << c.locale;
}

TEST_F(PrinterSettingsTest, WithoutAnyPrinterTheMetricsAreTheFallbackAndNoDcIsMade) {
    // An explicit nullopt means no record at all, unlike the default constructor, which can fall
    // back to a PDF sheet. The printable size then reads 100 x 100 while the physical width reads
    // 0.
    CPrinterSettings settings(std::nullopt);
    EXPECT_FALSE(settings.HasPrinter());
    EXPECT_FALSE(settings.IsPdfOnly());
    EXPECT_EQ(settings.FormatPaperSize(), "100 x 100 mm");
    EXPECT_EQ(settings.GetPrintableWidthPx(), 100);
    EXPECT_EQ(settings.GetPrintableHeightPx(), 100);
    EXPECT_EQ(settings.GetPhysicalWidth(), 0);
    EXPECT_EQ(settings.GetPrinterName(), "");
    CPrinterDC dc;
    EXPECT_FALSE(settings.CreatePrinterDC(dc));
    // SetLandscape gives no sign that it was refused, so the orientation has to be read back.
    // SetResolution tells by its return value.
    settings.SetLandscape(true);
    EXPECT_FALSE(settings.IsLandscape());
    EXPECT_FALSE(settings.SetResolution(300));
}

TEST_F(PrinterSettingsTest, WithNoSystemPrinterTheDefaultIsAPdfSheetOfTheLocale) {
    if (!QPrinterInfo::defaultPrinter().isNull())
        GTEST_SKIP() << "this machine has a default printer";
    const struct Case {
        const char* locale;
        const char* paper;
        int widthMM, heightMM;
    } cases[] = {{"en_US", "Letter", 216, 279}, {"de_DE", "A4", 210, 297}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        // Must come before the constructor, which is given no locale and reads the default one to
        // pick the sheet.
        QLocale::setDefault(QLocale(c.locale));
        CPrinterSettings settings;
        EXPECT_TRUE(settings.HasPrinter());
        EXPECT_TRUE(settings.IsPdfOnly());
        EXPECT_EQ(settings.GetPaperName(), c.paper);
        // Letter is 215.9 x 279.4 mm, so the millimetre metrics round to 216 x 279, whereas the
        // size in a paper name is cut off.
        EXPECT_EQ(settings.GetPrintableWidthMM(), c.widthMM);
        EXPECT_EQ(settings.GetPrintableHeightMM(), c.heightMM);
        EXPECT_EQ(settings.GetResolution(), CPrinterSettings::kPdfResolution);
        EXPECT_NE(settings.GetPrinterName(), "");
        CPrinterDC dc;
        EXPECT_TRUE(settings.CreatePrinterDC(dc));
    }
}

TEST_F(PrinterSettingsTest, OrientationAndResolutionChangeTheMetrics) {
    CPrinterSettings settings(CPrinterSettings::PdfRecord(DMPAPER_A4));
    EXPECT_EQ(settings.GetPaperName(), "A4");
    EXPECT_EQ(settings.FormatPaperSize(), "210 x 297 mm");
    // Pixels follow from the sheet at 300 dpi: 210 / 25.4 * 300 = 2480.3 gives 2480, and 297 /
    // 25.4 * 300 = 3507.9 gives 3508.
    EXPECT_EQ(settings.GetPrintableWidthPx(), 2480);
    EXPECT_EQ(settings.GetPrintableHeightPx(), 3508);
    EXPECT_EQ(settings.GetRecord()->mode.dmCopies, 1);

    // Turning the sheet swaps the formatted size and both pixel extents but leaves the paper's
    // name alone.
    settings.SetLandscape(true);
    EXPECT_TRUE(settings.IsLandscape());
    EXPECT_EQ(settings.GetPaperName(), "A4");
    EXPECT_EQ(settings.FormatPaperSize(), "297 x 210 mm");
    EXPECT_EQ(settings.GetPrintableWidthPx(), 3508);
    EXPECT_EQ(settings.GetPrintableHeightPx(), 2480);

    EXPECT_TRUE(settings.SetResolution(150));
    EXPECT_EQ(settings.GetResolution(), 150);
    // Half the resolution halves the pixels of the turned sheet, 297 / 25.4 * 150 = 1753.9 giving
    // 1754, while the millimetres stay at 297.
    EXPECT_EQ(settings.GetPrintableWidthPx(), 1754);
    EXPECT_EQ(settings.GetPrintableHeightPx(), 1240);
    EXPECT_EQ(settings.GetPrintableWidthMM(), 297);
    // A refused value returns false and leaves the last accepted resolution, 150, in force.
    for (int refused : {0, 35, 2401, -300}) {
        EXPECT_FALSE(settings.SetResolution(refused)) << refused;
        EXPECT_EQ(settings.GetResolution(), 150) << refused;
    }
}

// What a person leaves in the setup dialog's printer before pressing a button.
void ChoosePaper(const ModalRequest& request, QPageSize::PageSizeId paper, QPageLayout::Orientation turn) {
    // ASSERT macros need a function returning void, which the hooks are not. A failure here leaves
    // only this helper, and the hook still gives its answer.
    ASSERT_NE(request.object, nullptr);
    // The cast is unchecked, so the request must come from a print dialog. GetPrinter hands out
    // the dialog's own printer, and what is set on it is what RunPrinterSetup finds after the
    // answer.
    QPrinter& printer = static_cast<const CPrintDialog*>(request.object)->GetPrinter();
    printer.setPageSize(QPageSize(paper));
    printer.setPageOrientation(turn);
}

TEST_F(PrinterSettingsTest, SetupOkTakesTheChosenPaperAndCancelKeepsTheOld) {
    CPrinterSettings settings(CPrinterSettings::PdfRecord(DMPAPER_A4));
    // 200 differs from the PDF default, so the later check can tell a kept resolution from a reset
    // one.
    ASSERT_TRUE(settings.SetResolution(200));
    DWORD flags = 0;
    // The hook answers in place of a person while RunPrinterSetup waits for its dialog. The two
    // hooks further down are installed while this one is still in scope, and the newest one has to
    // win.
    ScopedModalHook ok([&](const ModalRequest& request) {
        EXPECT_EQ(request.kind, ModalKind::PrintDialog);
        flags = request.type;
        ChoosePaper(request, QPageSize::A5, QPageLayout::Landscape);
        return ModalAnswer::Answer(IDOK);
    });
    EXPECT_TRUE(settings.RunPrinterSetup(nullptr));
    EXPECT_TRUE(flags & PD_PRINTSETUP);
    EXPECT_EQ(settings.GetPaperName(), "A5");
    EXPECT_TRUE(settings.IsLandscape());
    EXPECT_EQ(settings.FormatPaperSize(), "210 x 148 mm");
    EXPECT_EQ(settings.GetResolution(), 200);  // the same printer keeps its resolution
    // A5 is 148 x 210 mm, so turned it is 210 wide: 210 / 25.4 * 200 = 1653.5, rounded to 1654.
    EXPECT_EQ(settings.GetPrintableWidthPx(), 1654);
    EXPECT_EQ(settings.GetRecord()->mode.dmCopies, 1);

    // A size the table has no name for gets its size as name.
    ScopedModalHook custom([&](const ModalRequest& request) {
        ChoosePaper(request, QPageSize::B7, QPageLayout::Portrait);
        return ModalAnswer::Answer(IDOK);
    });
    EXPECT_TRUE(settings.RunPrinterSetup(nullptr));
    EXPECT_EQ(settings.GetPaperName(), "88 x 125 mm");
    EXPECT_FALSE(settings.IsLandscape());

    // Copied by value, so it keeps the old lengths whatever the next setup does to the record.
    const PrinterRecord before = *settings.GetRecord();
    ScopedModalHook cancel([&](const ModalRequest& request) {
        // Paper and orientation are both changed before the cancel, so settings that took them
        // over without looking at the answer would show it.
        ChoosePaper(request, QPageSize::Letter, QPageLayout::Landscape);
        return ModalAnswer::Answer(IDCANCEL);
    });
    EXPECT_FALSE(settings.RunPrinterSetup(nullptr));
    EXPECT_EQ(settings.GetPaperName(), "88 x 125 mm");
    EXPECT_FALSE(settings.IsLandscape());
    EXPECT_EQ(settings.GetRecord()->mode.dmPaperWidth, before.mode.dmPaperWidth);
    EXPECT_EQ(settings.GetRecord()->mode.dmPaperLength, before.mode.dmPaperLength);
}

TEST_F(PrinterSettingsTest, SetupWithoutAnyPrinterStartsFromTheDefaultAndTakesTheChoice) {
    if (!QPrinterInfo::defaultPrinter().isNull())
        GTEST_SKIP() << "this machine has a default printer";
    CPrinterSettings settings(std::nullopt);
    ScopedModalHook ok([&](const ModalRequest& request) {
        ChoosePaper(request, QPageSize::A4, QPageLayout::Portrait);
        return ModalAnswer::Answer(IDOK);
    });
    EXPECT_TRUE(settings.RunPrinterSetup(nullptr));
    EXPECT_TRUE(settings.IsPdfOnly());
    EXPECT_EQ(settings.GetPaperName(), "A4");
    EXPECT_EQ(settings.GetPrintableWidthMM(), 210);
}

TEST_F(PrinterSettingsTest, ACopyOwnsItsRecord) {
    auto original = std::make_unique<CPrinterSettings>(CPrinterSettings::PdfRecord(DMPAPER_A4));
    CPrinterSettings copy = *original;
    // The original is changed and then destroyed. A record shared between the two would turn the
    // copy as well, or leave it pointing at freed memory when it makes its DC.
    original->SetLandscape(true);
    original.reset();
    EXPECT_FALSE(copy.IsLandscape());
    CPrinterDC dc;
    EXPECT_TRUE(copy.CreatePrinterDC(dc));
    EXPECT_EQ(dc.GetDeviceCaps(HORZRES), 2480);
}

TEST_F(PrinterSettingsTest, PrintSizeTablesKeepTheirCountWhicheverTheLanguage) {
    // Destroyed first so that the lookup starts from nothing: GetInstance(false) only finds an
    // existing table, while GetInstance(true) creates one.
    DestroySingleton(CPrintSizeTable::GetInstance(false));
    EXPECT_EQ(CPrintSizeTable::GetInstance(false), nullptr);
    CPrintSizeTable* table = CPrintSizeTable::GetInstance(true);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(CPrintSizeTable::GetInstance(false), table);
    std::set<std::string> namesByFlag[2];
    for (bool supplement : {false, true}) {
        SCOPED_TRACE(supplement);
        // The flag changes while the same table object stays alive, so GetName has to follow it
        // without the table being rebuilt.
        CTranslationTable::GetInstance(true)->supplementLoaded = supplement;
        EXPECT_EQ(table->GetCount(), 18);
        int userRows = 0;
        for (int row = 0; row < table->GetCount(); ++row) {
            EXPECT_FALSE(table->GetName(row).empty()) << row;
            namesByFlag[supplement].insert(table->GetName(row));
            // The row for the user's own size is exempt from the check for positive lengths, and
            // there is exactly one such row.
            if (table->IsUserSize(row)) {
                ++userRows;
            } else {
                EXPECT_GT(table->GetWidth(row), 0) << row;
                EXPECT_GT(table->GetHeight(row), 0) << row;
            }
        }
        EXPECT_EQ(userRows, 1);
        EXPECT_FALSE(table->IsUserSize(CPrintSizeTable::kDefaultRow));
        EXPECT_EQ(namesByFlag[supplement].size(), 18u);  // no two rows alike
        // Rows run from 0 to 17. One past the end gives an empty name and a negative row gives
        // width 0.
        EXPECT_EQ(table->GetName(18), "");
        EXPECT_EQ(table->GetWidth(-1), 0);
    }
    EXPECT_NE(namesByFlag[0], namesByFlag[1]);
}

}  // namespace
