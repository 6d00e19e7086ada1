// CPaperPreview's print job: copies of the page through the printer settings'
// device, or into a PDF file.
#include <algorithm>

#include "layout/PaperPreview.h"
#include "layout/PrintJob.h"
#include "layout/PrinterSettings.h"

bool CPaperPreview::Print(const CPrinterSettings& settings, int copies, const std::string& outputFile,
                          std::string& error) {
    CPrintJob job;
    // A failed call has cancelled the job (no file is left); its reason is the
    // error.
    auto failed = [&] {
        error = job.GetErrorText();
        return false;
    };
    if (!job.Begin(settings, outputFile))
        return failed();
    for (int copy = 0; copy < std::max(1, copies); ++copy) {
        if (!job.StartPage())
            return failed();
        {
            Gdiplus::Graphics g(job.GetDC()->GetSafeHdc());
            g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
            g.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
            g.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBilinear);
            g.SetPageUnit(Gdiplus::UnitMillimeter);
            DrawPage(g, float(paperWidthMM), float(paperHeightMM));
        }
        if (!job.EndPage())
            return failed();
    }
    if (!job.End())
        return failed();
    error.clear();
    return true;
}
