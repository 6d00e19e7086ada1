// The common dialogs over Qt's own (non-native) dialogs: file open and save, a folder browser, colour, font
// and print setup. Each asks the modal test hook first (request.object is the dialog object, null for the
// folder browser) and runs in the layer's nested loop, with its owner disabled. The printer setup is the
// layer's own dialog (printer, paper, orientation); the others are Qt's.
//
// Hook answers:
//   CFileDialog     Answer(IDOK, "path" or "path1\npath2...", filterIndex or 0), Answer(IDCANCEL)
//   BrowseForFolder Answer(IDOK, "folder"); request.text is the start folder, request.caption the title
//   CColorDialog    Answer(IDOK, "", colour)
//   CFontDialog     Answer(IDOK, "face name", size in tenths of a point or 0)
//   CPrintDialog    Answer(IDOK) or Answer(IDCANCEL); the printer is left as it is
// Answers are checked as the dialog checks what a person chooses (OFN_FILEMUSTEXIST, OFN_PATHMUSTEXIST, an
// existing folder), and OFN_OVERWRITEPROMPT asks its question as a message box; a refused answer is IDCANCEL.
#pragma once

#include "platform/window/Wnd.h"

#include "platform/draw/GdiDefs.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QPageSize;
class QPrinter;
class QWidget;

constexpr DWORD OFN_READONLY = 0x00000001;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
constexpr DWORD OFN_SHOWHELP = 0x00000010;
constexpr DWORD OFN_NOVALIDATE = 0x00000100;
constexpr DWORD OFN_ALLOWMULTISELECT = 0x00000200;
constexpr DWORD OFN_EXTENSIONDIFFERENT = 0x00000400;
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
constexpr DWORD OFN_CREATEPROMPT = 0x00002000;
constexpr DWORD OFN_NOREADONLYRETURN = 0x00008000;
constexpr DWORD OFN_EXPLORER = 0x00080000;
constexpr DWORD OFN_NODEREFERENCELINKS = 0x00100000;
constexpr DWORD OFN_LONGNAMES = 0x00200000;
constexpr DWORD OFN_ENABLESIZING = 0x00800000;
constexpr DWORD OFN_DONTADDTORECENT = 0x02000000;
constexpr DWORD OFN_FORCESHOWHIDDEN = 0x10000000;

// The members of the file dialog's structure that callers read and set.
struct OPENFILENAME {
    DWORD lStructSize = sizeof(OPENFILENAME);
    HWND hwndOwner = nullptr;
    DWORD nFilterIndex = 1;            // 1-based; the chosen filter after DoModal
    LPCSTR lpstrInitialDir = nullptr;  // kept by the caller
    LPCSTR lpstrTitle = nullptr;       // kept by the caller
    DWORD Flags = 0;
    LPCSTR lpstrDefExt = nullptr;  // the dialog's own copy
};

// An iteration position over the chosen files (GetStartPosition / GetNextPathName); null at the end.
struct PositionTag;
using POSITION = PositionTag*;

class CFileDialog {
public:
    // `filter` is "Name|*.jpg;*.jpeg|Other|*.png||"; `fileName` may carry a folder, where the dialog starts.
    explicit CFileDialog(BOOL openFileDialog, LPCSTR defaultExtension = nullptr, LPCSTR fileName = nullptr,
                         DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCSTR filter = nullptr,
                         CWnd* parent = nullptr, DWORD size = 0, BOOL vistaStyle = TRUE);
    virtual ~CFileDialog() = default;
    CFileDialog(const CFileDialog&) = delete;
    CFileDialog& operator=(const CFileDialog&) = delete;

    // IDOK with the chosen files, IDCANCEL otherwise.
    virtual INT_PTR DoModal();

    std::string GetPathName() const;   // the first chosen file
    std::string GetFileName() const;   // its name with extension
    std::string GetFileExt() const;    // its extension without the dot
    std::string GetFileTitle() const;  // its name without extension
    std::string GetFolderPath() const;
    POSITION GetStartPosition() const;
    std::string GetNextPathName(POSITION& position) const;
    const std::vector<std::string>& GetSelectedPaths() const { return paths_; }
    BOOL IsOpenDialog() const { return open_; }

    // The filter as (name, patterns) pairs, parsed from the platform's form.
    struct Filter {
        std::string name;
        std::vector<std::string> patterns;  // "*.jpg"
    };
    const std::vector<Filter>& GetFilters() const { return filters_; }

    OPENFILENAME m_ofn;

private:
    bool Accept(std::vector<std::string> paths);

    bool open_;
    std::string defaultExtension_;
    std::string fileName_;
    std::vector<Filter> filters_;
    CWnd* parent_;
    std::vector<std::string> paths_;
};

// Splits "Name|*.a;*.b|...||" into its filters; the first empty part ends the list, and a name without
// patterns is dropped.
std::vector<CFileDialog::Filter> ParseFileFilter(const std::string& filter);

// The folder browser's flags (the Qt dialog always offers a new-folder button and shows folders only).
constexpr UINT BIF_RETURNONLYFSDIRS = 0x0001;
constexpr UINT BIF_DONTGOBELOWDOMAIN = 0x0002;
constexpr UINT BIF_STATUSTEXT = 0x0004;
constexpr UINT BIF_EDITBOX = 0x0010;
constexpr UINT BIF_NEWDIALOGSTYLE = 0x0040;
constexpr UINT BIF_NONEWFOLDERBUTTON = 0x0200;

// A folder chosen by the user, starting at `startFolder`; true (and `result` set) when one was chosen.
bool BrowseForFolder(CWnd* owner, const std::string& startFolder, std::string& result, UINT flags,
                     const std::string& title);

constexpr DWORD CC_RGBINIT = 0x00000001;
constexpr DWORD CC_FULLOPEN = 0x00000002;
constexpr DWORD CC_PREVENTFULLOPEN = 0x00000004;
constexpr DWORD CC_SHOWHELP = 0x00000008;
constexpr DWORD CC_SOLIDCOLOR = 0x00000080;
constexpr DWORD CC_ANYCOLOR = 0x00000100;

struct CHOOSECOLOR {
    DWORD lStructSize = sizeof(CHOOSECOLOR);
    HWND hwndOwner = nullptr;
    COLORREF rgbResult = 0;
    COLORREF* lpCustColors = nullptr;  // 16 colours, read before and written after an OK
    DWORD Flags = 0;
};

class CColorDialog {
public:
    // The dialog starts at `initial` when CC_RGBINIT is set (the constructor sets it for a nonzero colour),
    // else at black.
    explicit CColorDialog(COLORREF initial = 0, DWORD flags = 0, CWnd* parent = nullptr);
    virtual ~CColorDialog() = default;
    virtual INT_PTR DoModal();
    COLORREF GetColor() const { return m_cc.rgbResult; }
    void SetCurrentColor(COLORREF colour) { m_cc.rgbResult = colour; }

    CHOOSECOLOR m_cc;

private:
    CWnd* parent_;
    COLORREF custom_[16] = {};
};

constexpr DWORD CF_SCREENFONTS = 0x00000001;
constexpr DWORD CF_PRINTERFONTS = 0x00000002;
constexpr DWORD CF_BOTH = CF_SCREENFONTS | CF_PRINTERFONTS;
constexpr DWORD CF_SHOWHELP = 0x00000004;
constexpr DWORD CF_INITTOLOGFONTSTRUCT = 0x00000040;
constexpr DWORD CF_EFFECTS = 0x00000100;
constexpr DWORD CF_LIMITSIZE = 0x00002000;
constexpr DWORD CF_NOVECTORFONTS = 0x00000800;
constexpr DWORD CF_FIXEDPITCHONLY = 0x00004000;
constexpr DWORD CF_FORCEFONTEXIST = 0x00010000;
constexpr DWORD CF_SCALABLEONLY = 0x00020000;
constexpr DWORD CF_TTONLY = 0x00040000;
constexpr DWORD CF_NOSCRIPTSEL = 0x00800000;

struct CHOOSEFONT {
    DWORD lStructSize = sizeof(CHOOSEFONT);
    HWND hwndOwner = nullptr;
    LPLOGFONT lpLogFont = nullptr;
    int iPointSize = 0;  // tenths of a point
    DWORD Flags = 0;
    COLORREF rgbColors = 0;  // kept as given: the Qt dialog has no colour
    int nSizeMin = 0;
    int nSizeMax = 0;
};

class CFontDialog {
public:
    // A LOGFONT height is in pixels of 96 dpi (a negative height is the em).
    explicit CFontDialog(LPLOGFONT initial = nullptr, DWORD flags = CF_EFFECTS | CF_SCREENFONTS,
                         CDC* printerDC = nullptr, CWnd* parent = nullptr);
    virtual ~CFontDialog() = default;
    virtual INT_PTR DoModal();
    void GetCurrentFont(LPLOGFONT font) const;
    std::string GetFaceName() const { return m_lf.lfFaceName; }
    int GetSize() const { return m_cf.iPointSize; }
    COLORREF GetColor() const { return m_cf.rgbColors; }
    int GetWeight() const { return m_lf.lfWeight; }
    BOOL IsBold() const { return m_lf.lfWeight >= FW_SEMIBOLD; }
    BOOL IsItalic() const { return m_lf.lfItalic != 0; }
    BOOL IsUnderline() const { return m_lf.lfUnderline != 0; }
    BOOL IsStrikeOut() const { return m_lf.lfStrikeOut != 0; }

    CHOOSEFONT m_cf;
    LOGFONT m_lf;

private:
    CWnd* parent_;
};

constexpr DWORD PD_ALLPAGES = 0x00000000;
constexpr DWORD PD_SELECTION = 0x00000001;
constexpr DWORD PD_PAGENUMS = 0x00000002;
constexpr DWORD PD_NOSELECTION = 0x00000004;
constexpr DWORD PD_NOPAGENUMS = 0x00000008;
constexpr DWORD PD_COLLATE = 0x00000010;
constexpr DWORD PD_PRINTTOFILE = 0x00000020;
constexpr DWORD PD_PRINTSETUP = 0x00000040;
constexpr DWORD PD_RETURNDC = 0x00000100;
constexpr DWORD PD_RETURNDEFAULT = 0x00000400;
constexpr DWORD PD_HIDEPRINTTOFILE = 0x00100000;
constexpr DWORD PD_USEDEVMODECOPIES = 0x00040000;

struct PRINTDLG {
    DWORD lStructSize = sizeof(PRINTDLG);
    HWND hwndOwner = nullptr;
    DWORD Flags = 0;
    WORD nFromPage = 0;
    WORD nToPage = 0;
    WORD nMinPage = 0;
    WORD nMaxPage = 0;
    WORD nCopies = 1;
};

class CPrintDialog {
public:
    // With `printSetupOnly` (PD_PRINTSETUP) the printer setup: the printer (the system's printers and the PDF
    // device), its paper size and the orientation; OK writes them into the printer, Cancel leaves it as it
    // was. Otherwise the print dialog (printer, copies, pages). The dialog works on `printer`, which the
    // caller keeps; without one, on the process's printer (ProgramPrinter).
    explicit CPrintDialog(BOOL printSetupOnly,
                          DWORD flags = PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS |
                                        PD_HIDEPRINTTOFILE | PD_NOSELECTION,
                          CWnd* parent = nullptr, QPrinter* printer = nullptr);
    virtual ~CPrintDialog() = default;
    virtual INT_PTR DoModal();
    QPrinter& GetPrinter() const { return *printer_; }
    std::string GetDeviceName() const;
    int GetCopies() const { return m_pd.nCopies; }
    BOOL PrintAll() const { return !(m_pd.Flags & (PD_PAGENUMS | PD_SELECTION)); }
    BOOL PrintRange() const { return (m_pd.Flags & PD_PAGENUMS) != 0; }
    int GetFromPage() const { return m_pd.nFromPage; }
    int GetToPage() const { return m_pd.nToPage; }

    PRINTDLG m_pd;

private:
    CWnd* parent_;
    QPrinter* printer_;
};

// The printer the program prints on unless a caller brings its own (made on first use).
QPrinter& ProgramPrinter();

// The printer setup's widgets, by object name: the QComboBoxes "printerList" (item data: the printer name,
// kPdfPrinterName for the PDF device) and "paperList" (item data: the QPageSize), the QRadioButtons
// "portraitButton" and "landscapeButton", and the QDialogButtonBox "buttons".
struct PrintSetupTexts {
    std::string title = "Print Setup";
    std::string printer = "&Printer:";
    std::string paper = "Paper &size:";
    std::string orientation = "Orientation";
    std::string portrait = "P&ortrait";
    std::string landscape = "&Landscape";
    std::string pdfFile = "PDF file";
};
// Empty members keep the current text; OK and Cancel are the message boxes' standard button texts.
void SetPrintSetupTexts(const PrintSetupTexts& texts);
PrintSetupTexts GetPrintSetupTexts();

// The printers the setup offers (the default first) and the paper sizes of one of them; the system's
// (QPrinterInfo) unless a test sets its own. The PDF device is always added after them.
struct PrinterCatalogue {
    std::function<std::vector<std::string>()> printers;
    std::function<std::vector<QPageSize>(const std::string& printer)> pageSizes;
};
void SetPrinterCatalogueForTesting(const PrinterCatalogue* catalogue);
// The paper sizes offered for the PDF device: the common ISO and US sizes.
std::vector<QPageSize> PdfPageSizes();

// The common dialog being shown now (null when none): tests type into it and press its buttons.
QWidget* GetShownCommonDialog();
