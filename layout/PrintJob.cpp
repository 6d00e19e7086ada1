// CPrintJob and the printer device: the job calls, their failures and the output file.
#include "layout/PrintJob.h"

#include <atomic>
#include <unistd.h>

#include "common/Text.h"
#include "common/TranslationTable.h"
#include "layout/PrinterSettings.h"
#include "platform/system/FileSystem.h"

namespace {

// Carries a print document from its first device call to its last and records why a job stopped. A
// job takes its device from deviceFactory when one is set, otherwise from CPrinterDevice::Create,
// and holds it in device_ from a successful StartDoc until End, Abort or a failure lets it go.
// Most failing calls pass through Fail, which stores the reason and aborts. Below that,
// CPrinterDevice redirects a file job to a temporary name, and EndDoc moves the finished file to
// its target.
PrintDeviceFactory deviceFactory;

std::string Text(const char* key) {
    return CTranslationTable::GetInstance(true)->GetText(key);
}

// A name in the target's folder that no other job of any process uses.
std::string TemporaryNameFor(const std::string& target) {
    // The process id separates processes and the atomic counter separates jobs within one, so
    // "/out/a.pdf" in process 123 first becomes "/out/.a.pdf.123-1.part". A target without a slash
    // gets a temporary name without a folder.
    static std::atomic<int> counter{0};
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    return folder + "." + name + "." + std::to_string(::getpid()) + "-" + std::to_string(++counter) + ".part";
}

}  // namespace

// ---- CPrinterDevice -------------------------------------------------------------------------------

std::unique_ptr<CPrinterDevice> CPrinterDevice::Create(const CPrinterSettings& settings) {
    // The constructor is private, so std::make_unique cannot be used here.
    std::unique_ptr<CPrinterDevice> device(new CPrinterDevice());
    if (!settings.CreatePrinterDC(device->dc_))
        return nullptr;
    return device;
}

CPrinterDevice::~CPrinterDevice() {
    // A device dropped in mid-document still has to cancel it and remove its temporary file.
    if (dc_.InDocument())
        AbortDoc();
}

int CPrinterDevice::StartDoc(const DOCINFO& info) {
    target_ = info.lpszOutput ? info.lpszOutput : "";
    // The file named in the call wins over the print output file in force; with neither, the
    // document goes to the DC unchanged.
    if (target_.empty())
        target_ = GetPrintOutputFile();
    temporary_.clear();
    if (target_.empty())
        return dc_.StartDoc(&info);
    temporary_ = TemporaryNameFor(target_);
    DOCINFO toTemporary = info;
    // The DC gets a pointer into temporary_, a member, so the text outlives this call as long as
    // temporary_ is not changed.
    toTemporary.lpszOutput = temporary_.c_str();
    const int result = dc_.StartDoc(&toTemporary);
    if (result <= 0) {
        platform::RemovePath(temporary_);
        temporary_.clear();
    }
    return result;
}

int CPrinterDevice::EndDoc() {
    const int result = dc_.EndDoc();
    if (temporary_.empty())
        return result;
    // The name is taken out of the member first, so an AbortDoc after a failed EndDoc finds
    // nothing left to remove.
    const std::string written = std::move(temporary_);
    temporary_.clear();
    if (result <= 0 || !platform::MovePath(written, target_, true)) {
        platform::RemovePath(written);
        // A document that ended well but could not be moved into place counts as failed too;
        // SP_ERROR is negative, so the caller's test for zero or less catches it.
        return SP_ERROR;
    }
    return result;
}

int CPrinterDevice::AbortDoc() {
    // The DC gives up the document before the file it was writing is removed.
    const int result = dc_.AbortDoc();
    if (!temporary_.empty())
        platform::RemovePath(temporary_);
    temporary_.clear();
    return result;
}

// ---- ScopedPrintDeviceFactory ---------------------------------------------------------------------

ScopedPrintDeviceFactory::ScopedPrintDeviceFactory(PrintDeviceFactory factory)
    : previous_(std::move(deviceFactory)) {
    // The replaced factory waits in previous_, so nested scopes work if they end in reverse order
    // of creation.
    deviceFactory = std::move(factory);
}

ScopedPrintDeviceFactory::~ScopedPrintDeviceFactory() {
    deviceFactory = std::move(previous_);
}

// ---- CPrintJob ------------------------------------------------------------------------------------

CPrintJob::~CPrintJob() {
    Abort();
}

bool CPrintJob::Begin(const CPrinterSettings& settings, const std::string& outputFile,
                      const std::string& documentName) {
    if (IsOpen())
        return Fail(Failure::NotOpen);
    // Cleared before the checks, so a new attempt reports its own reason and not that of the job
    // before.
    failure_ = Failure::None;
    if (!settings.HasPrinter())
        return Fail(Failure::NoPrinter);
    std::unique_ptr<IPrintDevice> device;
    if (deviceFactory) {
        device = deviceFactory(settings);
    } else {
        if (settings.IsPdfOnly() && outputFile.empty() && GetPrintOutputFile().empty())
            return Fail(Failure::NoOutputFile);
        device = CPrinterDevice::Create(settings);
    }
    if (!device)
        return Fail(Failure::NoPrinter);
    return Begin(std::move(device), outputFile, documentName);
}

bool CPrintJob::Begin(std::unique_ptr<IPrintDevice> device, const std::string& outputFile,
                      const std::string& documentName) {
    if (IsOpen())
        return Fail(Failure::NotOpen);
    failure_ = Failure::None;
    pages_ = 0;
    inPage_ = false;
    if (!device)
        return Fail(Failure::NoPrinter);
    DOCINFO info;
    info.lpszDocName = documentName.c_str();
    // A null output name is what makes CPrinterDevice fall back to the print output file or the
    // printer.
    info.lpszOutput = outputFile.empty() ? nullptr : outputFile.c_str();
    // Zero is a failure as well as a negative result.
    if (device->StartDoc(info) <= 0) {
        // The device is still a local here, so Abort, which works on device_, would not reach it.
        device->AbortDoc();
        failure_ = Failure::StartDoc;
        return false;
    }
    device_ = std::move(device);
    return true;
}

bool CPrintJob::StartPage() {
    if (!IsOpen() || inPage_)
        return Fail(Failure::NotOpen);
    if (device_->StartPage() <= 0)
        return Fail(Failure::StartPage);
    inPage_ = true;
    return true;
}

bool CPrintJob::EndPage() {
    if (!IsOpen() || !inPage_)
        return Fail(Failure::NotOpen);
    // Cleared before the device call, so the page counts as closed even if ending it fails.
    inPage_ = false;
    if (device_->EndPage() <= 0)
        return Fail(Failure::EndPage);
    ++pages_;
    return true;
}

bool CPrintJob::End() {
    if (!IsOpen() || inPage_)
        return Fail(Failure::NotOpen);
    const int result = device_->EndDoc();
    if (result <= 0) {
        // The device may still hold the document (and its file) when ending failed.
        device_->AbortDoc();
        device_.reset();
        failure_ = Failure::EndDoc;
        return false;
    }
    device_.reset();
    return true;
}

void CPrintJob::Abort() {
    if (!device_)
        return;
    device_->AbortDoc();
    device_.reset();
    inPage_ = false;
}

bool CPrintJob::Fail(Failure failure) {
    // A call after a failure keeps the reason of the failure.
    if (failure != Failure::NotOpen || failure_ == Failure::None)
        failure_ = failure;
    Abort();
    return false;
}

std::string CPrintJob::GetErrorText() const {
    switch (failure_) {
        case Failure::None:
            return {};
        case Failure::NoPrinter:
            return Text("Print.Job.NoPrinter");
        case Failure::NoOutputFile:
            return Text("Print.Job.NoOutputFile");
        case Failure::StartDoc:
            return Text("Print.Job.StartFailed");
        case Failure::StartPage:
        case Failure::EndPage:
            // pages_ counts pages that ended well and Abort leaves it alone, so a failure after
            // two good pages names page 3.
            return FormatString(Text("Print.Job.PageFailed"), pages_ + 1);
        case Failure::EndDoc:
            return Text("Print.Job.EndFailed");
        case Failure::NotOpen:
            return Text("Print.Job.Failed");
    }
    return {};
}
