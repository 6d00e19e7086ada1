// Printer device contexts over QPrinter (CUPS through Qt's print support): CreateDC with a printer name and a
// settings record, GetDeviceCaps of the paper, and the job calls StartDoc ... EndDoc. A job writes a PDF file
// when DOCINFO names an output file, when SetPrintOutputFile is in force, or on the built-in "PDF" device.
//
// The DC draws on a surface that stays the same for the DC's whole life, so framework objects attached to it
// (CDC::Attach(HDC)) and Gdiplus::Graphics draw on the current page. Drawing outside StartPage ... EndPage is
// dropped. Releasing the DC with a job still open aborts the job: no partial file is left behind.
#pragma once

#include "platform/draw/DC.h"

#include <memory>
#include <string>

class QPrinter;

constexpr DWORD DM_ORIENTATION = 0x00000001;
constexpr DWORD DM_PAPERSIZE = 0x00000002;
constexpr DWORD DM_PAPERLENGTH = 0x00000004;
constexpr DWORD DM_PAPERWIDTH = 0x00000008;
constexpr DWORD DM_COPIES = 0x00000100;
constexpr DWORD DM_PRINTQUALITY = 0x00000400;
constexpr DWORD DM_COLOR = 0x00000800;
constexpr DWORD DM_YRESOLUTION = 0x00002000;
constexpr DWORD DM_COLLATE = 0x00008000;

constexpr short DMORIENT_PORTRAIT = 1;
constexpr short DMORIENT_LANDSCAPE = 2;
constexpr short DMPAPER_LETTER = 1;
constexpr short DMPAPER_LEGAL = 5;
constexpr short DMPAPER_A3 = 8;
constexpr short DMPAPER_A4 = 9;
constexpr short DMPAPER_A5 = 11;
constexpr short DMCOLOR_MONOCHROME = 1;
constexpr short DMCOLOR_COLOR = 2;

// The printer settings record. Paper: dmPaperSize names a size; 0 with DM_PAPERWIDTH | DM_PAPERLENGTH gives
// a custom size in tenths of a millimetre. dmPrintQuality (with dmYResolution) is the resolution in dpi.
struct DEVMODE {
    char dmDeviceName[32] = {};
    WORD dmSpecVersion = 0x0401;
    WORD dmDriverVersion = 0;
    WORD dmSize = sizeof(DEVMODE);
    WORD dmDriverExtra = 0;
    DWORD dmFields = 0;
    short dmOrientation = DMORIENT_PORTRAIT;
    short dmPaperSize = DMPAPER_A4;
    short dmPaperLength = 0;
    short dmPaperWidth = 0;
    short dmScale = 100;
    short dmCopies = 1;
    short dmDefaultSource = 0;
    short dmPrintQuality = 0;
    short dmColor = DMCOLOR_COLOR;
    short dmDuplex = 1;
    short dmYResolution = 0;
    short dmTTOption = 0;
    short dmCollate = 0;
    char dmFormName[32] = {};
};
using LPDEVMODE = DEVMODE*;

struct DOCINFO {
    int cbSize = sizeof(DOCINFO);
    const char* lpszDocName = nullptr;
    const char* lpszOutput = nullptr;  // a file to print to (PDF), or null for the printer
    const char* lpszDatatype = nullptr;
    DWORD fwType = 0;
};

constexpr int SP_ERROR = -1;

// The layer's own device: prints to a PDF file only.
inline constexpr char kPdfPrinterName[] = "PDF";

class CPrinterDC : public CDC {
public:
    CPrinterDC();
    ~CPrinterDC() override;

    // A DC for the printer `device` (the default printer when empty; kPdfPrinterName for PDF) with the
    // settings of `mode` (the printer's own when null). False for a printer the system does not know.
    BOOL CreateDC(const char* driver, const char* device, const char* port, const DEVMODE* mode);
    int GetDeviceCaps(int index) const override;

    // The job calls: a positive number on success, SP_ERROR on failure (no DC, wrong order, no output).
    int StartDoc(const DOCINFO* info);
    int StartPage();
    int EndPage();
    int EndDoc();
    int AbortDoc();
    bool InDocument() const { return inDoc_; }
    bool InPage() const { return inPage_; }

    QPrinter* GetPrinter() const { return printer_.get(); }
    // Takes over a printer (from the print dialog): its name, paper and resolution.
    BOOL CreateFromPrinter(const QPrinter& printer);

    struct Impl;

private:
    void Setup();
    std::unique_ptr<Impl> impl_;
    std::unique_ptr<QPrinter> printer_;
    bool pdfDevice_ = false;
    bool inDoc_ = false;
    bool inPage_ = false;
    int pages_ = 0;
    std::string outputFile_;
    friend HDC CreateDC(const char*, const char*, const char*, const DEVMODE*);
};

// A heap printer DC, released with DeleteDC; null when the printer is unknown.
HDC CreateDC(const char* driver, const char* device, const char* port, const DEVMODE* mode);
int StartDoc(HDC dc, const DOCINFO* info);
int StartPage(HDC dc);
int EndPage(HDC dc);
int EndDoc(HDC dc);
int AbortDoc(HDC dc);

// While set (non-empty), every job without an output file of its own is written to this PDF file; the
// program's print commands can so be run without a printer.
void SetPrintOutputFile(const std::string& path);
std::string GetPrintOutputFile();
