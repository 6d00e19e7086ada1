// CPrinterSettings: the printer record, its paper name and metrics, the setup dialog; CPrintSizeTable.
#include "layout/PrinterSettings.h"

#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "common/Text.h"
#include "common/TranslationTable.h"
#include "platform/window/CommonDialogs.h"

namespace {

// Keeps the chosen printer as an optional record and derives the paper name and page metrics from
// it. Qt's view of a printer is turned into a DEVMODE by RecordFromPrinter and SetPaper, and
// PageSizeOf goes the other way when the setup dialog is seeded. Whatever changes the record must
// then call RefreshPaperInfo, because the name and metrics are cached copies. Without a record the
// setters and the device context creation do nothing. The second half is a separate lookup of
// named print sizes whose rows depend on the language in effect.
struct PaperRow {
    short id;  // DEVMODE paper id
    const char* name;
    QPageSize::PageSizeId qt;  // Custom where Qt has no such size
};

// Searched in row order.
constexpr PaperRow kPapers[] = {
    {1, "Letter", QPageSize::Letter},
    {2, "Letter Small", QPageSize::Custom},
    {3, "Tabloid", QPageSize::Tabloid},
    {4, "Ledger", QPageSize::Ledger},
    {5, "Legal", QPageSize::Legal},
    {6, "Statement", QPageSize::Statement},
    {7, "Executive", QPageSize::Executive},
    {8, "A3", QPageSize::A3},
    {9, "A4", QPageSize::A4},
    {10, "A4 Small", QPageSize::Custom},
    {11, "A5", QPageSize::A5},
    {12, "B4 (JIS)", QPageSize::JisB4},
    {13, "B5 (JIS)", QPageSize::JisB5},
    {14, "Folio", QPageSize::Folio},
    {15, "Quarto", QPageSize::Quarto},
    {16, "10 x 14 in", QPageSize::Imperial10x14},
    {17, "11 x 17 in", QPageSize::Custom},
    {18, "Note", QPageSize::Note},
    {19, "Envelope #9", QPageSize::Envelope9},
    {20, "Envelope #10", QPageSize::Envelope10},
    {21, "Envelope #11", QPageSize::Envelope11},
    {22, "Envelope #12", QPageSize::Envelope12},
    {23, "Envelope #14", QPageSize::Envelope14},
    {24, "C size sheet", QPageSize::AnsiC},
    {25, "D size sheet", QPageSize::AnsiD},
    {26, "E size sheet", QPageSize::AnsiE},
    {27, "Envelope DL", QPageSize::EnvelopeDL},
    {28, "Envelope C5", QPageSize::EnvelopeC5},
    {29, "Envelope C3", QPageSize::EnvelopeC3},
    {30, "Envelope C4", QPageSize::EnvelopeC4},
    {31, "Envelope C6", QPageSize::EnvelopeC6},
    {32, "Envelope C65", QPageSize::EnvelopeC65},
    {33, "Envelope B4", QPageSize::EnvelopeB4},
    {34, "Envelope B5", QPageSize::EnvelopeB5},
    {35, "Envelope B6", QPageSize::EnvelopeB6},
    {36, "Envelope Italy", QPageSize::EnvelopeItalian},
    {37, "Envelope Monarch", QPageSize::EnvelopeMonarch},
    {38, "Envelope 6 3/4", QPageSize::EnvelopePersonal},
    {43, "Japanese Postcard", QPageSize::Postcard},
    {66, "A2", QPageSize::A2},
    {70, "A6", QPageSize::A6},
};
// The ids have gaps after 38, so a row's index is not its paper id and lookups have to compare the
// id field.
static_assert(std::size(kPapers) == 41);

std::string Text(const char* key) {
    return CTranslationTable::GetInstance(true)->GetText(key);
}

// Territories whose printers are sold with Letter paper.
bool UsesLetter(QLocale::Territory territory) {
    static constexpr QLocale::Territory kLetter[] = {
        QLocale::UnitedStates, QLocale::Canada,    QLocale::Mexico,     QLocale::Philippines,
        QLocale::Chile,        QLocale::Colombia,  QLocale::Venezuela,  QLocale::CostaRica,
        QLocale::Guatemala,    QLocale::Panama,    QLocale::PuertoRico, QLocale::DominicanRepublic,
        QLocale::ElSalvador,   QLocale::Nicaragua, QLocale::Belize,     QLocale::UnitedStatesVirginIslands,
    };
    return std::find(std::begin(kLetter), std::end(kLetter), territory) != std::end(kLetter);
}

// Explicit sides win over the id. They are in tenths of a millimetre, so 2100 x 2970 becomes 210 x
// 297 mm. With a side missing the id decides, and an id that is unknown or has no Qt size ends up
// as A4.
QPageSize PageSizeOf(const DEVMODE& mode) {
    if (mode.dmPaperWidth > 0 && mode.dmPaperLength > 0)
        return QPageSize(QSizeF(mode.dmPaperWidth / 10.0, mode.dmPaperLength / 10.0), QPageSize::Millimeter);
    for (const PaperRow& row : kPapers)
        if (row.id == mode.dmPaperSize && row.qt != QPageSize::Custom)
            return QPageSize(row.qt);
    return QPageSize(QPageSize::A4);
}

// Sets the paper of `mode` to `size` (portrait sides in tenths of a millimetre; the id where the table has
// one).
void SetPaper(DEVMODE& mode, const QPageSize& size) {
    // Cleared first so that a size without a row keeps id 0, which PaperNameOf reads as a size to
    // be named by its sides.
    mode.dmPaperSize = 0;
    // Several rows carry Custom as their Qt size. Without this test a custom size would match the
    // first of them and be recorded as Letter Small.
    if (size.id() != QPageSize::Custom)
        for (const PaperRow& row : kPapers)
            if (row.qt == size.id()) {
                mode.dmPaperSize = row.id;
                break;
            }
    const QSizeF mm = size.size(QPageSize::Millimeter);
    // Rounded, not truncated, so a side of 215.9 mm is stored as 2159. The clamp keeps the value
    // inside a short and above zero, and PageSizeOf needs both sides positive to use them.
    mode.dmPaperWidth = static_cast<short>(std::clamp(std::lround(mm.width() * 10), 1L, 32767L));
    mode.dmPaperLength = static_cast<short>(std::clamp(std::lround(mm.height() * 10), 1L, 32767L));
    mode.dmFields |= DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH;
}

// Copies at most one byte less than the array holds, so the zero fill always leaves a terminator.
// A longer name is cut here; the record's own deviceName keeps it whole.
void SetDeviceName(DEVMODE& mode, const std::string& name) {
    std::memset(mode.dmDeviceName, 0, sizeof mode.dmDeviceName);
    std::memcpy(mode.dmDeviceName, name.data(), std::min(name.size(), sizeof mode.dmDeviceName - 1));
}

// The name is the only mark of the PDF device, so a PDF record must carry exactly kPdfPrinterName.
bool IsPdfDevice(const PrinterRecord& record) {
    return record.deviceName == kPdfPrinterName;
}

}  // namespace

// ---- CPrinterSettings -------------------------------------------------------------------------------

CPrinterSettings::CPrinterSettings() {
    // With no default printer the record becomes the PDF device with the locale's paper, so this
    // constructor always leaves a record. RunPrinterSetup depends on that.
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) {
        record_ = PdfRecord(DefaultPaperForLocale(QLocale()));
    } else {
        QPrinter printer(info, QPrinter::HighResolution);
        DEVMODE mode;
        // Marking the resolution as set makes RecordFromPrinter keep this value when it is
        // positive.
        mode.dmFields = DM_PRINTQUALITY | DM_YRESOLUTION;
        mode.dmPrintQuality = mode.dmYResolution = static_cast<short>(printer.resolution());
        record_ = RecordFromPrinter(printer, mode);
    }
    RefreshPaperInfo();
}

// An empty record is allowed: RefreshPaperInfo then returns at once and nothing is derived.
CPrinterSettings::CPrinterSettings(std::optional<PrinterRecord> record) : record_(std::move(record)) {
    RefreshPaperInfo();
}

CPrinterSettings::~CPrinterSettings() = default;

PrinterRecord CPrinterSettings::PdfRecord(short paper) {
    PrinterRecord record;
    record.deviceName = kPdfPrinterName;
    SetDeviceName(record.mode, record.deviceName);
    record.mode.dmFields = DM_ORIENTATION | DM_COPIES | DM_PRINTQUALITY | DM_YRESOLUTION | DM_COLOR;
    record.mode.dmOrientation = DMORIENT_PORTRAIT;
    record.mode.dmPrintQuality = record.mode.dmYResolution = kPdfResolution;
    record.mode.dmCopies = 1;
    // A scratch mode that passes the paper id through PageSizeOf, so that SetPaper can write the
    // sides as well as the id into the record.
    DEVMODE byId;
    byId.dmPaperSize = paper;
    SetPaper(record.mode, PageSizeOf(byId));
    return record;
}

// The measurement system alone is not enough: Mexico, for instance, is metric but uses Letter,
// which is why the territory list is asked too.
short CPrinterSettings::DefaultPaperForLocale(const QLocale& locale) {
    if (locale.measurementSystem() == QLocale::ImperialUSSystem || UsesLetter(locale.territory()))
        return DMPAPER_LETTER;
    return DMPAPER_A4;
}

// Id 0 is named by its sides and a listed id by its table name; an id the table lacks gets the
// other format. The division drops tenths, so 2159 is shown as 215.
std::string CPrinterSettings::PaperNameOf(const DEVMODE& mode) {
    const int w = mode.dmPaperWidth / 10;
    const int l = mode.dmPaperLength / 10;
    if (mode.dmPaperSize == 0)
        return FormatString(Text("Print.Paper.SizeFormat"), w, l);
    for (const PaperRow& row : kPapers)
        if (row.id == mode.dmPaperSize)
            return row.name;
    return FormatString(Text("Print.Paper.OtherSizeFormat"), w, l);
}

// The printer supplies name, paper and orientation, while `mode` carries over the remaining
// fields. The driver and port names are not filled in here; RunPrinterSetup settles them
// afterwards.
PrinterRecord CPrinterSettings::RecordFromPrinter(const QPrinter& printer, const DEVMODE& mode) {
    PrinterRecord record;
    record.mode = mode;
    // A printer without a name is recorded as the PDF device too, so the record never has an empty
    // device name from this path.
    if (printer.outputFormat() == QPrinter::PdfFormat || printer.printerName().isEmpty()) {
        record.deviceName = kPdfPrinterName;
    } else {
        record.deviceName = printer.printerName().toStdString();
    }
    SetDeviceName(record.mode, record.deviceName);
    const QPageLayout layout = printer.pageLayout();
    SetPaper(record.mode, layout.pageSize());
    record.mode.dmOrientation =
        layout.orientation() == QPageLayout::Landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    // The copy count of `mode` is deliberately overwritten: a record made here starts at one copy.
    record.mode.dmCopies = 1;
    record.mode.dmFields |= DM_ORIENTATION | DM_COPIES;
    // A resolution already in `mode` stays: 600 remains 600 whatever the printer reports. Only an
    // unset or non-positive one is replaced, within the same 36 to 2400 limits that SetResolution
    // accepts.
    if (!(record.mode.dmFields & DM_PRINTQUALITY) || record.mode.dmPrintQuality <= 0) {
        record.mode.dmPrintQuality = record.mode.dmYResolution =
            static_cast<short>(std::clamp(printer.resolution(), 36, 2400));
        record.mode.dmFields |= DM_PRINTQUALITY | DM_YRESOLUTION;
    }
    return record;
}

bool CPrinterSettings::IsPdfOnly() const {
    return record_ && IsPdfDevice(*record_);
}

// The PDF device is shown under a translated name; a real printer is shown under its device name.
// The result is for display, so compare devices by the record's deviceName instead.
std::string CPrinterSettings::GetPrinterName() const {
    if (!record_)
        return {};
    return IsPdfOnly() ? Text("Print.Printer.PdfName") : record_->deviceName;
}

// Uses the cached device metrics and not the DEVMODE sides, so it is only as fresh as the last
// RefreshPaperInfo.
std::string CPrinterSettings::FormatPaperSize() const {
    return FormatString(Text("Print.Paper.SizeFormat"), widthMM_, heightMM_);
}

bool CPrinterSettings::IsLandscape() const {
    return record_ && record_->mode.dmOrientation == DMORIENT_LANDSCAPE;
}

// Only the orientation field changes. The paper sides in the record stay portrait, and the refresh
// fetches the metrics again under the new orientation.
void CPrinterSettings::SetLandscape(bool landscape) {
    if (!record_)
        return;
    record_->mode.dmOrientation = landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    record_->mode.dmFields |= DM_ORIENTATION;
    RefreshPaperInfo();
}

bool CPrinterSettings::SetResolution(int dpi) {
    // A value out of range is refused, not clamped: 2401 returns false and leaves both the record
    // and the metrics as they were.
    if (!record_ || dpi < 36 || dpi > 2400)
        return false;
    record_->mode.dmPrintQuality = record_->mode.dmYResolution = static_cast<short>(dpi);
    record_->mode.dmFields |= DM_PRINTQUALITY | DM_YRESOLUTION;
    RefreshPaperInfo();
    return true;
}

// Hands over the record's DEVMODE, so the context reflects its current paper, orientation and
// resolution. It returns false without a record as well as when creation fails.
bool CPrinterSettings::CreatePrinterDC(CPrinterDC& dc) const {
    if (!record_)
        return false;
    return dc.CreateDC(record_->driverName.c_str(), record_->deviceName.c_str(), record_->portName.c_str(),
                       &record_->mode) != FALSE;
}

// Returns early without a record and then leaves the earlier name and metrics in place. The
// context lives only for this call; callers read the cached members.
void CPrinterSettings::RefreshPaperInfo() {
    if (!record_)
        return;
    paperName_ = PaperNameOf(record_->mode);
    CPrinterDC dc;
    if (CreatePrinterDC(dc)) {
        widthMM_ = dc.GetDeviceCaps(HORZSIZE);
        heightMM_ = dc.GetDeviceCaps(VERTSIZE);
        widthPx_ = dc.GetDeviceCaps(HORZRES);
        heightPx_ = dc.GetDeviceCaps(VERTRES);
        physicalWidth_ = dc.GetDeviceCaps(PHYSICALWIDTH);
        physicalHeight_ = dc.GetDeviceCaps(PHYSICALHEIGHT);
        offsetX_ = dc.GetDeviceCaps(PHYSICALOFFSETX);
        offsetY_ = dc.GetDeviceCaps(PHYSICALOFFSETY);
        resolution_ = dc.GetDeviceCaps(LOGPIXELSX);
    } else {
        // Without a context the size in millimetres and in pixels takes the same fallback number,
        // and the resolution is 0, so code dividing by it has to check first.
        widthMM_ = heightMM_ = widthPx_ = heightPx_ = kFallbackSize;
        physicalWidth_ = physicalHeight_ = offsetX_ = offsetY_ = 0;
        resolution_ = 0;
    }
}

bool CPrinterSettings::RunPrinterSetup(CWnd* parent) {
    // Works on a copy, so cancelling the dialog leaves the settings untouched. If there is no
    // record yet, a temporary default-constructed object provides one.
    const PrinterRecord base = record_ ? *record_ : CPrinterSettings().record_.value();
    QPrinter printer(QPrinter::HighResolution);
    if (IsPdfDevice(base))
        printer.setOutputFormat(QPrinter::PdfFormat);
    else
        printer.setPrinterName(QString::fromStdString(base.deviceName));
    // Seeds the printer with the current paper and orientation, so the dialog opens on the present
    // choice and unchanged values come back the same.
    printer.setPageSize(PageSizeOf(base.mode));
    printer.setPageOrientation(base.mode.dmOrientation == DMORIENT_LANDSCAPE ? QPageLayout::Landscape
                                                                             : QPageLayout::Portrait);
    constexpr DWORD kSetupFlags = PD_HIDEPRINTTOFILE | PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_NOSELECTION;
    CPrintDialog dialog(TRUE, kSetupFlags, parent, &printer);
    if (dialog.DoModal() != IDOK)
        return false;
    // Read back from the same printer object the dialog was given. Passing the base mode preserves
    // the resolution set earlier, which is right only while the device stays the same.
    PrinterRecord chosen = RecordFromPrinter(printer, base.mode);
    // RecordFromPrinter has just kept the old device's resolution, so a change from a 600 dpi
    // printer to another must overwrite it here. The old driver and port names do not belong to
    // the new device either.
    if (chosen.deviceName != base.deviceName) {
        // Another printer: its own resolution, unless it is the PDF device.
        chosen.mode.dmPrintQuality = chosen.mode.dmYResolution = static_cast<short>(
            IsPdfDevice(chosen) ? kPdfResolution : std::clamp(printer.resolution(), 36, 2400));
        chosen.driverName.clear();
        chosen.portName.clear();
    } else {
        // RecordFromPrinter leaves these two blank, so for the same device they have to be copied
        // back or CreatePrinterDC would lose them.
        chosen.driverName = base.driverName;
        chosen.portName = base.portName;
    }
    // The record must be replaced before the refresh, which reads record_ to open the context and
    // name the paper.
    record_ = std::move(chosen);
    RefreshPaperInfo();
    return true;
}

// ---- CPrintSizeTable ------------------------------------------------------------------------------

namespace {

// Sides are whole millimetres with the shorter first. The row with 0 x 0 is the entry for a size
// the user enters.
struct PrintSizeRow {
    const char* name;
    int width;
    int height;
};

// Read when the supplement language is in effect.
constexpr PrintSizeRow kSupplementSizes[CPrintSizeTable::kCount] = {
    {"반명함판 (30 x 40 mm)", 30, 40},   {"여권 (35 x 45 mm)", 35, 45},
    {"명함판 (50 x 70 mm)", 50, 70},     {"3 x 4 (76 x 102 mm)", 76, 102},
    {"3 x 5 (89 x 127 mm)", 89, 127},    {"4 x 5 (102 x 127 mm)", 102, 127},
    {"4 x 6 (102 x 152 mm)", 102, 152},  {"5 x 7 (127 x 178 mm)", 127, 178},
    {"6 x 8 (152 x 203 mm)", 152, 203},  {"8 x 10 (203 x 254 mm)", 203, 254},
    {"8 x 12 (203 x 305 mm)", 203, 305}, {"10 x 12 (254 x 305 mm)", 254, 305},
    {"A6 (105 x 148 mm)", 105, 148},     {"A5 (148 x 210 mm)", 148, 210},
    {"B6 (128 x 182 mm)", 128, 182},     {"B5 (182 x 257 mm)", 182, 257},
    {"A4 (210 x 297 mm)", 210, 297},     {"사용자 지정...", 0, 0},
};

// The same row number can mean another size in the two tables: row 11 is 100 x 150 here but 254 x
// 305 in the supplement. Inch sizes are rounded, so 2.5 x 3.5 in (63.5 x 88.9 mm) is stored as 64
// x 89.
constexpr PrintSizeRow kBaseSizes[CPrintSizeTable::kCount] = {
    {"ID photo (25 x 30 mm)", 25, 30},
    {"Passport (35 x 45 mm)", 35, 45},
    {"Visa (50 x 50 mm)", 50, 50},
    {"Wallet (2.5 x 3.5 in)", 64, 89},
    {"3.5 x 5 in", 89, 127},
    {"4 x 5 in", 102, 127},
    {"4 x 6 in", 102, 152},
    {"5 x 7 in", 127, 178},
    {"6 x 8 in", 152, 203},
    {"8 x 10 in", 203, 254},
    {"8 x 12 in", 203, 305},
    {"10 x 15 cm", 100, 150},
    {"13 x 18 cm", 130, 180},
    {"15 x 21 cm", 150, 210},
    {"20 x 30 cm", 200, 300},
    {"A6 (105 x 148 mm)", 105, 148},
    {"A5 (148 x 210 mm)", 148, 210},
    {"Custom size...", 0, 0},
};

// The current instance, or null before the first creation and after its destruction.
CPrintSizeTable* printSizeTable = nullptr;

// Checks the range for all three getters and returns null outside it. The language is looked up on
// every call, so a change takes effect at the next lookup without rebuilding anything.
const PrintSizeRow* RowOf(int row) {
    if (row < 0 || row >= CPrintSizeTable::kCount)
        return nullptr;
    const CTranslationTable* texts = CTranslationTable::GetInstance(true);
    return &(texts->supplementLoaded ? kSupplementSizes : kBaseSizes)[row];
}

}  // namespace

CPrintSizeTable::CPrintSizeTable() : CRegisteredSingleton(3) {}

CPrintSizeTable::~CPrintSizeTable() {
    // Clears the pointer only when it refers to this object, so destroying another instance does
    // not unregister the current one. Without the reset, GetInstance would return a destroyed
    // object.
    if (printSizeTable == this)
        printSizeTable = nullptr;
}

// With `create` false the result is null when no table exists yet, so such callers must test it.
CPrintSizeTable* CPrintSizeTable::GetInstance(bool create) {
    if (!printSizeTable && create)
        printSizeTable = new CPrintSizeTable();
    return printSizeTable;
}

std::string CPrintSizeTable::GetName(int row) const {
    const PrintSizeRow* r = RowOf(row);
    return r ? r->name : "";
}

// 0 means either a row out of range or the custom row, whose sides are 0; the caller must not use
// it as a real size.
int CPrintSizeTable::GetWidth(int row) const {
    const PrintSizeRow* r = RowOf(row);
    return r ? r->width : 0;
}

int CPrintSizeTable::GetHeight(int row) const {
    const PrintSizeRow* r = RowOf(row);
    return r ? r->height : 0;
}
