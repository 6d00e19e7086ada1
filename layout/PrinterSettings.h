// CPrinterSettings: the printer a printing window uses and the metrics of its paper. The printer is an owned
// value (`PrinterRecord`: names and a DEVMODE), so nothing is freed twice or read after the setup dialog
// replaced it. With no printer installed the record is the layer's PDF device on a default sheet (A4, or
// Letter where the locale uses it): layouts keep real metrics and printing writes a PDF file that the caller
// asks the user for (`IsPdfOnly`).
//
// CPrintSizeTable: the 18 named photo print sizes the print page offers as cell sizes.
#pragma once

#include <optional>
#include <string>

#include "platform/draw/PrinterDC.h"
#include "services/SingletonRegistry.h"

class CWnd;
class QLocale;
class QPrinter;

// A printer and its settings: the paper (id, or 0 with its size), orientation and resolution. The copy count
// stays 1: the program prints its own copies.
struct PrinterRecord {
    std::string deviceName;
    std::string driverName;
    std::string portName;
    DEVMODE mode;
};

class CPrinterSettings {
public:
    // Printable-area metrics when no DC can be made.
    static constexpr int kFallbackSize = 100;
    // The resolution of the PDF device unless SetResolution chose one.
    static constexpr int kPdfResolution = 300;

    // The system's default printer; the PDF device on the locale's default sheet when there is none.
    CPrinterSettings();
    // Exactly this record (tests, and windows that restore a printer); no record: no printer at all.
    explicit CPrinterSettings(std::optional<PrinterRecord> record);
    virtual ~CPrinterSettings();

    CPrinterSettings(const CPrinterSettings&) = default;
    CPrinterSettings& operator=(const CPrinterSettings&) = default;

    // The record of the PDF device on `paper` (a DEVMODE paper id) at kPdfResolution, portrait.
    static PrinterRecord PdfRecord(short paper);
    // DMPAPER_LETTER where the locale's territory prints on Letter, else DMPAPER_A4.
    static short DefaultPaperForLocale(const QLocale& locale);
    // The paper's display name from the record's DEVMODE (the table, or one of the two size formats).
    static std::string PaperNameOf(const DEVMODE& mode);
    // The record of what a print setup dialog left in `printer`; the resolution is kept from `mode`.
    static PrinterRecord RecordFromPrinter(const QPrinter& printer, const DEVMODE& mode);

    bool HasPrinter() const { return record_.has_value(); }
    // True when jobs go to a PDF file (no system printer): the caller asks for the file name.
    bool IsPdfOnly() const;
    const std::optional<PrinterRecord>& GetRecord() const { return record_; }

    std::string GetPrinterName() const;
    std::string GetPaperName() const { return paperName_; }
    // "W x H mm" of the printable area.
    std::string FormatPaperSize() const;

    bool IsLandscape() const;
    // Turns the paper; the metrics follow. Nothing without a printer.
    void SetLandscape(bool landscape);
    // Dots per inch of the printable area (LOGPIXELSX of the printer DC); 0 without a printer.
    int GetResolution() const { return resolution_; }
    // Asks the printer for `dpi` (36..2400); false, changing nothing, outside that or without a printer.
    bool SetResolution(int dpi);

    int GetPrintableWidthMM() const { return widthMM_; }
    int GetPrintableHeightMM() const { return heightMM_; }
    int GetPrintableWidthPx() const { return widthPx_; }
    int GetPrintableHeightPx() const { return heightPx_; }
    int GetPhysicalWidth() const { return physicalWidth_; }
    int GetPhysicalHeight() const { return physicalHeight_; }
    int GetPhysicalOffsetX() const { return offsetX_; }
    int GetPhysicalOffsetY() const { return offsetY_; }

    // Makes `dc` a DC of the printer; false without a printer or when the system does not know it.
    bool CreatePrinterDC(CPrinterDC& dc) const;
    // Paper name and metrics from the record (100 mm at 100 px, offsets 0, when no DC can be made).
    void RefreshPaperInfo();
    // The print setup dialog on the record; OK takes the printer and paper chosen there and returns true,
    // Cancel returns false and changes nothing.
    bool RunPrinterSetup(CWnd* parent);

private:
    std::optional<PrinterRecord> record_;
    std::string paperName_;
    int widthMM_ = kFallbackSize;
    int heightMM_ = kFallbackSize;
    int widthPx_ = kFallbackSize;
    int heightPx_ = kFallbackSize;
    int offsetX_ = 0;
    int offsetY_ = 0;
    int physicalWidth_ = 0;
    int physicalHeight_ = 0;
    int resolution_ = 0;
};

// The table of print sizes. Two tables of kCount rows: the supplement language's (metric, its own names)
// when the translation table's supplement flag is set, else the base one; a row with a 0 side is the size
// the user enters.
class CPrintSizeTable : public CRegisteredSingleton {
public:
    static constexpr int kCount = 18;
    static constexpr int kDefaultRow = 6;

    static CPrintSizeTable* GetInstance(bool create);
    ~CPrintSizeTable() override;

    int GetCount() const { return kCount; }
    // Rows 0..kCount-1; another row gives an empty name and 0 sides.
    std::string GetName(int row) const;
    int GetWidth(int row) const;
    int GetHeight(int row) const;
    bool IsUserSize(int row) const { return GetWidth(row) == 0 || GetHeight(row) == 0; }

private:
    CPrintSizeTable();
};
