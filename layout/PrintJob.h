// CPrintJob: the one way a printing window runs a job: Begin (the document), StartPage and EndPage around
// each page drawn on GetDC(), End. Every failed call aborts the job at once (AbortDoc, the device released),
// leaves no output file behind and returns false; GetErrorText() then gives the translated reason that the
// caller shows. A job whose object goes away while open is aborted the same way.
//
// The job calls go to an IPrintDevice: CPrinterDevice over the layer's printer DC in the program, a recording
// fake in tests. ScopedPrintDeviceFactory replaces the devices jobs open from printer settings.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/draw/PrinterDC.h"

class CPrinterSettings;

// The job calls of one device. Results as the layer's: positive on success, 0 or negative on failure.
class IPrintDevice {
public:
    virtual ~IPrintDevice() = default;
    // The DC pages are drawn on, for the device's whole life: origin at the top-left corner of the printable
    // area, device pixels; GetDeviceCaps answers the printable area's metrics.
    virtual CDC& GetDC() = 0;
    virtual int StartDoc(const DOCINFO& info) = 0;
    virtual int StartPage() = 0;
    virtual int EndPage() = 0;
    virtual int EndDoc() = 0;
    virtual int AbortDoc() = 0;
};

// A printer of the system, or the layer's PDF device. A job with an output file writes a temporary file next
// to it and puts it in place only when the document ended well, so a failed job leaves an existing file as
// it was.
class CPrinterDevice : public IPrintDevice {
public:
    // Null when the settings have no printer or the system does not know it.
    static std::unique_ptr<CPrinterDevice> Create(const CPrinterSettings& settings);

    CDC& GetDC() override { return dc_; }
    int StartDoc(const DOCINFO& info) override;
    int StartPage() override { return dc_.StartPage(); }
    int EndPage() override { return dc_.EndPage(); }
    int EndDoc() override;
    int AbortDoc() override;
    ~CPrinterDevice() override;

private:
    CPrinterDevice() = default;
    CPrinterDC dc_;
    std::string target_;     // the file the user named; empty for a printer
    std::string temporary_;  // what the DC writes until EndDoc
};

using PrintDeviceFactory = std::function<std::unique_ptr<IPrintDevice>(const CPrinterSettings&)>;

// While alive, jobs begun from printer settings open their device through `factory` (tests); such a device
// stands for a printer, so PDF-only settings need no output file then.
class ScopedPrintDeviceFactory {
public:
    explicit ScopedPrintDeviceFactory(PrintDeviceFactory factory);
    ~ScopedPrintDeviceFactory();
    ScopedPrintDeviceFactory(const ScopedPrintDeviceFactory&) = delete;
    ScopedPrintDeviceFactory& operator=(const ScopedPrintDeviceFactory&) = delete;

private:
    PrintDeviceFactory previous_;
};

class CPrintJob {
public:
    enum class Failure {
        None,
        NoPrinter,     // the settings make no device
        NoOutputFile,  // PDF only, and no file named
        StartDoc,
        StartPage,
        EndPage,
        EndDoc,
        NotOpen,  // a page or end call outside an open job (or a page call in the wrong order)
    };

    // The document name of the program's jobs.
    static constexpr char kDocumentName[] = "Orvenly";

    CPrintJob() = default;
    ~CPrintJob();
    CPrintJob(const CPrintJob&) = delete;
    CPrintJob& operator=(const CPrintJob&) = delete;

    // Opens the device of `settings` and starts the document. `outputFile` (UTF-8) makes a PDF file; empty:
    // the printer, or the layer's print output file when one is in force. Settings that are PDF only need one
    // of the two.
    bool Begin(const CPrinterSettings& settings, const std::string& outputFile = {},
               const std::string& documentName = kDocumentName);
    // Starts the document on a device the caller made.
    bool Begin(std::unique_ptr<IPrintDevice> device, const std::string& outputFile = {},
               const std::string& documentName = kDocumentName);
    bool StartPage();
    bool EndPage();
    // Ends the document and releases the device.
    bool End();
    // Cancels an open job (nothing when none is open); not a failure.
    void Abort();

    bool IsOpen() const { return device_ != nullptr; }
    bool InPage() const { return inPage_; }
    // The DC of the open job; null when none is open.
    CDC* GetDC() { return device_ ? &device_->GetDC() : nullptr; }
    // Pages ended so far.
    int GetPageCount() const { return pages_; }

    Failure GetFailure() const { return failure_; }
    // The translated reason of the last failure; empty when none.
    std::string GetErrorText() const;

private:
    bool Fail(Failure failure);
    std::unique_ptr<IPrintDevice> device_;
    bool inPage_ = false;
    int pages_ = 0;
    Failure failure_ = Failure::None;
};
