// A recording printer for tests of everything that prints through CPrintJob. It draws on a real DC over an
// image with chosen printable-area metrics, keeps each page as drawn when the page ends, records the job
// calls in order, and fails the n-th StartDoc, StartPage, EndPage or EndDoc on demand.
//
//   FakePrinter printer({.widthPx = 400, .heightPx = 600, .widthMM = 100, .heightMM = 150});
//   printer.FailAt(FakeCall::EndPage, 2);    // the second EndPage fails
//   ... print from any CPrinterSettings ...  // jobs open a FakePrintDevice while `printer` lives
//   printer.log->calls, printer.log->pages
#pragma once

#include <QColor>
#include <QImage>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "layout/PrintJob.h"
#include "platform/draw/DC.h"

enum class FakeCall { StartDoc, StartPage, EndPage, EndDoc, AbortDoc };

inline const char* FakeCallName(FakeCall call) {
    switch (call) {
        case FakeCall::StartDoc:
            return "StartDoc";
        case FakeCall::StartPage:
            return "StartPage";
        case FakeCall::EndPage:
            return "EndPage";
        case FakeCall::EndDoc:
            return "EndDoc";
        case FakeCall::AbortDoc:
            return "AbortDoc";
    }
    return "";
}

struct FakePrintMetrics {
    int widthPx = 400;   // HORZRES
    int heightPx = 600;  // VERTRES
    int widthMM = 100;   // HORZSIZE
    int heightMM = 150;  // VERTSIZE
    int Dpi() const { return static_cast<int>(std::lround(widthPx * 25.4 / widthMM)); }
};

// What one fake device saw; shared with the test, which reads it after the job released the device.
struct FakePrintLog {
    std::vector<FakeCall> calls;
    std::vector<QImage> pages;  // each page as it was when EndPage was called (also when EndPage failed)
    std::string documentName;
    std::string output;  // DOCINFO.lpszOutput, empty for null
    int devicesMade = 0;
    int devicesReleased = 0;

    // "StartDoc StartPage EndPage ... EndDoc"
    std::string CallText() const {
        std::string text;
        for (FakeCall call : calls)
            text += (text.empty() ? "" : " ") + std::string(FakeCallName(call));
        return text;
    }
};

// A DC over the page image that answers the fake's metrics.
class FakePrinterDC : public CDC {
public:
    FakePrinterDC(QImage* image, const FakePrintMetrics& metrics) : CDC(image), metrics_(metrics) {}
    int GetDeviceCaps(int index) const override {
        switch (index) {
            case TECHNOLOGY:
                return DT_RASPRINTER;
            case HORZRES:
            case PHYSICALWIDTH:
                return metrics_.widthPx;
            case VERTRES:
            case PHYSICALHEIGHT:
                return metrics_.heightPx;
            case HORZSIZE:
                return metrics_.widthMM;
            case VERTSIZE:
                return metrics_.heightMM;
            case LOGPIXELSX:
            case LOGPIXELSY:
                return metrics_.Dpi();
            case PHYSICALOFFSETX:
            case PHYSICALOFFSETY:
                return 0;
            default:
                return CDC::GetDeviceCaps(index);
        }
    }

private:
    FakePrintMetrics metrics_;
};

class FakePrintDevice : public IPrintDevice {
public:
    FakePrintDevice(std::shared_ptr<FakePrintLog> log, const FakePrintMetrics& metrics, FakeCall failCall,
                    int failOccurrence, int failResult = SP_ERROR)
        : log_(std::move(log)),
          image_(metrics.widthPx, metrics.heightPx, QImage::Format_RGB32),
          failCall_(failCall),
          failOccurrence_(failOccurrence),
          failResult_(failResult) {
        const int dotsPerMeter = static_cast<int>(std::lround(metrics.Dpi() / 0.0254));
        image_.setDotsPerMeterX(dotsPerMeter);
        image_.setDotsPerMeterY(dotsPerMeter);
        image_.fill(Qt::white);
        dc_ = std::make_unique<FakePrinterDC>(&image_, metrics);
        ++log_->devicesMade;
    }
    ~FakePrintDevice() override {
        dc_.reset();
        ++log_->devicesReleased;
    }

    CDC& GetDC() override { return *dc_; }
    int StartDoc(const DOCINFO& info) override {
        log_->documentName = info.lpszDocName ? info.lpszDocName : "";
        log_->output = info.lpszOutput ? info.lpszOutput : "";
        return Call(FakeCall::StartDoc);
    }
    int StartPage() override {
        image_.fill(Qt::white);
        return Call(FakeCall::StartPage);
    }
    int EndPage() override {
        log_->pages.push_back(image_.copy());
        return Call(FakeCall::EndPage);
    }
    int EndDoc() override { return Call(FakeCall::EndDoc); }
    int AbortDoc() override { return Call(FakeCall::AbortDoc); }

private:
    int Call(FakeCall call) {
        log_->calls.push_back(call);
        if (call == failCall_ && ++seen_ == failOccurrence_)
            return failResult_;
        return 1;
    }

    std::shared_ptr<FakePrintLog> log_;
    QImage image_;
    std::unique_ptr<FakePrinterDC> dc_;
    FakeCall failCall_;
    int failOccurrence_;
    int failResult_;
    int seen_ = 0;
};

// While alive, every job begun from printer settings (any settings with a record, PDF-only ones without an
// output file too) prints on a new FakePrintDevice writing to `log`.
class FakePrinter {
public:
    explicit FakePrinter(const FakePrintMetrics& metrics = {})
        : metrics_(metrics), scope_([this](const CPrinterSettings&) -> std::unique_ptr<IPrintDevice> {
              if (refuseDevice_)
                  return nullptr;
              return std::make_unique<FakePrintDevice>(log, metrics_, failCall_, failOccurrence_,
                                                       failResult_);
          }) {}

    // The `occurrence`-th call of that kind (1-based) in each job fails with `result` (0 or negative).
    void FailAt(FakeCall call, int occurrence = 1, int result = SP_ERROR) {
        failCall_ = call;
        failOccurrence_ = occurrence;
        failResult_ = result;
    }
    // Makes no device at all, as a printer the system does not know.
    void RefuseDevice(bool refuse = true) { refuseDevice_ = refuse; }
    // A device for a job begun with CPrintJob::Begin(device).
    std::unique_ptr<FakePrintDevice> MakeDevice() const {
        return std::make_unique<FakePrintDevice>(log, metrics_, failCall_, failOccurrence_, failResult_);
    }

    std::shared_ptr<FakePrintLog> log = std::make_shared<FakePrintLog>();

private:
    FakePrintMetrics metrics_;
    FakeCall failCall_ = FakeCall::AbortDoc;
    int failOccurrence_ = 0;
    int failResult_ = SP_ERROR;
    bool refuseDevice_ = false;
    ScopedPrintDeviceFactory scope_;
};
