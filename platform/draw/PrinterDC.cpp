/*
 * Runs GDI-style print jobs on a QPrinter. CreateDC or CreateFromPrinter configures the printer,
 * and Setup attaches the context to a paint device of its own. StartDoc opens one long-lived
 * painter on the printer, and ForwardingEngine passes what is drawn on the device to that painter
 * until EndDoc or AbortDoc closes it. The inDoc_ and inPage_ flags keep the calls in order, with
 * SP_ERROR for a call out of turn. The free functions find the context behind a handle and call
 * the same methods.
 */
#include "platform/draw/PrinterDC.h"

#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextItem>

#include <cmath>
#include <cstring>
#include <mutex>

namespace {

// Guards printOutputFile, which all contexts in the process share.
std::mutex outputLock;
std::string printOutputFile;

QPageSize PageSizeOf(const DEVMODE& mode) {
    // A custom size needs both flags and two positive lengths, and it then wins over dmPaperSize.
    // The fields are tenths of a millimetre: 2100 by 2970 is 210 by 297 mm.
    if ((mode.dmFields & (DM_PAPERWIDTH | DM_PAPERLENGTH)) == (DM_PAPERWIDTH | DM_PAPERLENGTH) &&
        mode.dmPaperWidth > 0 && mode.dmPaperLength > 0)
        return QPageSize(QSizeF(mode.dmPaperWidth / 10.0, mode.dmPaperLength / 10.0), QPageSize::Millimeter);
    switch (mode.dmPaperSize) {
        case DMPAPER_LETTER:
            return QPageSize(QPageSize::Letter);
        case DMPAPER_LEGAL:
            return QPageSize(QPageSize::Legal);
        case DMPAPER_A3:
            return QPageSize(QPageSize::A3);
        case DMPAPER_A5:
            return QPageSize(QPageSize::A5);
        // Covers A4 itself and any size code not listed above.
        default:
            return QPageSize(QPageSize::A4);
    }
}

// The paper and its printable area in device pixels, each edge rounded to the nearest pixel.
std::pair<QRect, QRect> PixelRects(const QPrinter& printer) {
    const int dpi = printer.resolution();
    const QPageLayout layout = printer.pageLayout();
    // With 25.4 mm to the inch, 210 mm at 300 dpi is 2480.3 and becomes 2480 pixels.
    auto px = [dpi](qreal mm) { return static_cast<int>(std::lround(mm * dpi / 25.4)); };
    auto pixels = [px](const QRectF& mm) {
        // QRect's corner constructor takes the last pixel inside the rectangle, hence the - 1:
        // edges at 0 and 2480 give pixels 0 to 2479 and a width of 2480.
        return QRect(QPoint(px(mm.left()), px(mm.top())), QPoint(px(mm.right()) - 1, px(mm.bottom()) - 1));
    };
    // Millimetres keep the ISO sizes exact (Qt's points round them).
    return {pixels(layout.fullRect(QPageLayout::Millimeter)),
            pixels(layout.paintRect(QPageLayout::Millimeter))};
}

// Hands every drawing call of a short-lived painter on the DC's surface to the job's painter on the current
// page, with the short-lived painter's state.
class ForwardingEngine : public QPaintEngine {
public:
    ForwardingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    // The target is borrowed, not owned. StartDoc sets it, and EndDoc and AbortDoc clear it before
    // they close the painter.
    void SetTarget(QPainter* target) { target_ = target; }

    // Refusing to begin without an open job makes the short-lived painter inactive, so its drawing
    // goes nowhere. The save is paired with the restore in end, so one painter's pen, clip or
    // transform does not leak into the next.
    bool begin(QPaintDevice*) override {
        if (!target_ || !target_->isActive())
            return false;
        target_->save();
        return true;
    }
    bool end() override {
        // The job may have been closed since begin, and then there is no saved state to put back.
        if (target_ && target_->isActive())
            target_->restore();
        return true;
    }
    Type type() const override { return QPaintEngine::User; }

    void updateState(const QPaintEngineState& s) override {
        if (!target_)
            return;
        const DirtyFlags f = s.state();
        // Only the parts marked as changed are copied. The transform comes before the clips
        // because QPainter reads a clip in the coordinates of the transform in force when it is
        // set.
        if (f & DirtyTransform)
            target_->setWorldTransform(s.transform());
        if (f & DirtyPen)
            target_->setPen(s.pen());
        if (f & DirtyBrush)
            target_->setBrush(s.brush());
        if (f & DirtyBrushOrigin)
            target_->setBrushOrigin(s.brushOrigin());
        if (f & DirtyBackground)
            target_->setBackground(s.backgroundBrush());
        if (f & DirtyBackgroundMode)
            target_->setBackgroundMode(s.backgroundMode());
        if (f & DirtyFont)
            target_->setFont(s.font());
        if (f & DirtyHints)
            target_->setRenderHints(s.renderHints());
        if (f & DirtyCompositionMode)
            target_->setCompositionMode(s.compositionMode());
        if (f & DirtyOpacity)
            target_->setOpacity(s.opacity());
        if (f & DirtyClipRegion)
            target_->setClipRegion(s.clipRegion(), s.clipOperation());
        if (f & DirtyClipPath)
            target_->setClipPath(s.clipPath(), s.clipOperation());
        // Must follow the two clip steps: setting a clip region or path also turns clipping on,
        // which would undo a switch to off.
        if (f & DirtyClipEnabled)
            target_->setClipping(s.isClipEnabled());
    }

    void drawPath(const QPainterPath& path) override { target_->drawPath(path); }
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override {
        // A polyline is open and has no fill, so it cannot go through drawPolygon. The other modes
        // are closed shapes, filled by the winding rule for WindingMode and by odd-even otherwise.
        if (mode == PolylineMode) {
            target_->drawPolyline(points, count);
            return;
        }
        target_->drawPolygon(points, count, mode == WindingMode ? Qt::WindingFill : Qt::OddEvenFill);
    }
    void drawPolygon(const QPoint* points, int count, PolygonDrawMode mode) override {
        if (mode == PolylineMode) {
            target_->drawPolyline(points, count);
            return;
        }
        target_->drawPolygon(points, count, mode == WindingMode ? Qt::WindingFill : Qt::OddEvenFill);
    }
    void drawRects(const QRectF* rects, int count) override { target_->drawRects(rects, count); }
    void drawRects(const QRect* rects, int count) override { target_->drawRects(rects, count); }
    void drawLines(const QLineF* lines, int count) override { target_->drawLines(lines, count); }
    void drawLines(const QLine* lines, int count) override { target_->drawLines(lines, count); }
    void drawEllipse(const QRectF& r) override { target_->drawEllipse(r); }
    void drawPoints(const QPointF* points, int count) override { target_->drawPoints(points, count); }
    void drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF& sr) override {
        target_->drawPixmap(r, pm, sr);
    }
    void drawImage(const QRectF& r, const QImage& image, const QRectF& sr,
                   Qt::ImageConversionFlags flags) override {
        target_->drawImage(r, image, sr, flags);
    }
    void drawTiledPixmap(const QRectF& r, const QPixmap& pm, const QPointF& offset) override {
        target_->drawTiledPixmap(r, pm, offset);
    }
    void drawTextItem(const QPointF& p, const QTextItem& item) override {
        // The item's font is set on the target because the text is drawn again from its string
        // there; the position passes through unchanged.
        target_->setFont(item.font());
        target_->drawText(p, item.text());
    }

private:
    QPainter* target_ = nullptr;
};

}  // namespace

// The DC's surface: the printable area of the paper at the printer's resolution.
struct CPrinterDC::Impl : public QPaintDevice {
    // Borrowed from the context's printer_, which must outlive this object's use of it.
    QPrinter* printer = nullptr;
    // Mutable because paintEngine is const but has to return a pointer that Qt can modify.
    mutable ForwardingEngine engine;
    // The job's painter, open from StartDoc to EndDoc or AbortDoc.
    QPainter painter;

    QPaintEngine* paintEngine() const override { return &engine; }
    int devType() const override { return QInternal::Printer; }
    int metric(PaintDeviceMetric m) const override {
        const int dpi = printer->resolution();
        // Sizes are those of the printable area, not the sheet, so they agree with HORZRES and
        // VERTRES in GetDeviceCaps.
        const QRect paint = PixelRects(*printer).second;
        switch (m) {
            case PdmWidth:
                return paint.width();
            case PdmHeight:
                return paint.height();
            case PdmWidthMM:
                // The way back from pixels: 2480 at 300 dpi is 209.97 and rounds to 210 mm.
                return static_cast<int>(std::lround(paint.width() * 25.4 / dpi));
            case PdmHeightMM:
                return static_cast<int>(std::lround(paint.height() * 25.4 / dpi));
            case PdmDpiX:
            case PdmDpiY:
            case PdmPhysicalDpiX:
            case PdmPhysicalDpiY:
                return dpi;
            case PdmNumColors:
                return 0x7fffffff;
            case PdmDepth:
                return 32;
            case PdmDevicePixelRatio:
                return 1;
            case PdmDevicePixelRatioScaled:
                // Qt expects this metric multiplied by its fixed scale, so a ratio of 1 is the
                // scale itself.
                return static_cast<int>(QPaintDevice::devicePixelRatioFScale());
            default:
                return 0;
        }
    }
};

CPrinterDC::CPrinterDC() = default;

CPrinterDC::~CPrinterDC() {
    // The abort needs printer_ and impl_ alive, and Detach must come before the members are
    // destroyed because the base class was given a raw pointer to impl_.
    if (inDoc_)
        AbortDoc();
    Detach();
}

// Call it after each change of printer_: the new surface keeps the raw printer pointer, and an old
// one would point at a deleted printer.
void CPrinterDC::Setup() {
    impl_ = std::make_unique<Impl>();
    impl_->printer = printer_.get();
    Attach(static_cast<QPaintDevice*>(impl_.get()));
}

BOOL CPrinterDC::CreateDC(const char*, const char* device, const char*, const DEVMODE* mode) {
    if (inDoc_)
        return FALSE;
    const std::string name = device ? device : "";
    // Everything is set up on a local printer, so a failed call leaves the context's present
    // printer and surface as they were.
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    bool pdf = false;
    if (name == kPdfPrinterName) {
        pdf = true;
        printer->setOutputFormat(QPrinter::PdfFormat);
    } else {
        // An empty name means the default printer; the info is null when there is none or the name
        // is unknown.
        const QPrinterInfo info = name.empty() ? QPrinterInfo::defaultPrinter()
                                               : QPrinterInfo::printerInfo(QString::fromStdString(name));
        if (info.isNull())
            return FALSE;
        printer->setPrinterName(info.printerName());
    }
    int dpi = pdf ? 300 : printer->resolution();
    if (mode) {
        // Only a positive quality is taken as dpi; zero or a negative value keeps the starting
        // resolution.
        if (mode->dmFields & DM_PRINTQUALITY && mode->dmPrintQuality > 0)
            dpi = mode->dmPrintQuality;
        // Any one of the three flags selects a paper size, but a lone width or length is not
        // enough for a custom one, so dmPaperSize decides then.
        if (mode->dmFields & (DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH))
            printer->setPageSize(PageSizeOf(*mode));
        if (mode->dmFields & DM_ORIENTATION)
            printer->setPageOrientation(mode->dmOrientation == DMORIENT_LANDSCAPE ? QPageLayout::Landscape
                                                                                  : QPageLayout::Portrait);
        if (mode->dmFields & DM_COPIES && mode->dmCopies > 0)
            printer->setCopyCount(mode->dmCopies);
        if (mode->dmFields & DM_COLOR)
            printer->setColorMode(mode->dmColor == DMCOLOR_MONOCHROME ? QPrinter::GrayScale
                                                                      : QPrinter::Color);
        if (mode->dmFields & DM_COLLATE)
            printer->setCollateCopies(mode->dmCollate != 0);
    }
    // Both limits are allowed: 36 and 2400 pass, 35 and 2401 fail.
    if (dpi < 36 || dpi > 2400)
        return FALSE;
    printer->setResolution(dpi);
    // With no margins the printable area is the whole sheet, so the physical offsets are 0.
    if (pdf)
        printer->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    printer_ = std::move(printer);
    pdfDevice_ = pdf;
    Setup();
    return TRUE;
}

BOOL CPrinterDC::CreateFromPrinter(const QPrinter& source) {
    if (inDoc_)
        return FALSE;
    // QPrinter cannot be copied, so a new one is given the source's settings one by one.
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    pdfDevice_ = source.outputFormat() == QPrinter::PdfFormat;
    if (pdfDevice_)
        printer->setOutputFormat(QPrinter::PdfFormat);
    else
        printer->setPrinterName(source.printerName());
    printer->setPageLayout(source.pageLayout());
    printer->setResolution(source.resolution());
    printer->setCopyCount(source.copyCount());
    printer->setColorMode(source.colorMode());
    // On a PDF device StartDoc falls back to this name when no other output file is given.
    if (!source.outputFileName().isEmpty())
        printer->setOutputFileName(source.outputFileName());
    printer_ = std::move(printer);
    Setup();
    return TRUE;
}

int CPrinterDC::GetDeviceCaps(int index) const {
    if (!printer_)
        return 0;
    const int dpi = printer_->resolution();
    const auto [full, paint] = PixelRects(*printer_);
    switch (index) {
        case TECHNOLOGY:
            return DT_RASPRINTER;
        case HORZRES:
            return paint.width();
        case VERTRES:
            return paint.height();
        case HORZSIZE:
            return static_cast<int>(std::lround(paint.width() * 25.4 / dpi));
        case VERTSIZE:
            return static_cast<int>(std::lround(paint.height() * 25.4 / dpi));
        case LOGPIXELSX:
        case LOGPIXELSY:
            return dpi;
        case PHYSICALWIDTH:
            return full.width();
        case PHYSICALHEIGHT:
            return full.height();
        case PHYSICALOFFSETX:
            // The unprintable margin in pixels: 5 mm at 600 dpi gives 118.
            return paint.left() - full.left();
        case PHYSICALOFFSETY:
            return paint.top() - full.top();
        case BITSPIXEL:
            return printer_->colorMode() == QPrinter::GrayScale ? 8 : 24;
        case PLANES:
            return 1;
        case NUMCOLORS:
            return -1;
        case RASTERCAPS:
            return RC_BITBLT | RC_SCALING | RC_BITMAP64 | RC_STRETCHBLT | RC_STRETCHDIB | RC_DI_BITMAP |
                   RC_DIBTODEV;
        case ASPECTX:
        case ASPECTY:
            return 100;
        case ASPECTXY:
            // The diagonal of the 100 by 100 aspect: the square root of 20000 is about 141.4.
            return 141;
        default:
            return 0;
    }
}

int CPrinterDC::StartDoc(const DOCINFO* info) {
    if (!printer_ || inDoc_)
        return SP_ERROR;
    // The output file is chosen in order: the one in DOCINFO, then the process-wide one, then the
    // printer's own name on a PDF device. A PDF device with none of these fails, while a real
    // printer goes on and prints to paper.
    std::string output = info && info->lpszOutput ? info->lpszOutput : "";
    if (output.empty())
        output = GetPrintOutputFile();
    if (output.empty() && pdfDevice_)
        output = printer_->outputFileName().toStdString();
    if (output.empty() && pdfDevice_)
        return SP_ERROR;
    if (!output.empty()) {
        // Files are always PDF; a name without the suffix keeps its name.
        printer_->setOutputFormat(QPrinter::PdfFormat);
        printer_->setOutputFileName(QString::fromStdString(output));
    }
    printer_->setDocName(QString::fromUtf8(info && info->lpszDocName ? info->lpszDocName : ""));
    // The job state changes only after the painter has opened, so a failed start leaves inDoc_
    // false and StartDoc can be called again.
    if (!impl_->painter.begin(printer_.get()))
        return SP_ERROR;
    impl_->engine.SetTarget(&impl_->painter);
    outputFile_ = output;
    inDoc_ = true;
    inPage_ = false;
    pages_ = 0;
    return 1;
}

int CPrinterDC::StartPage() {
    if (!inDoc_ || inPage_)
        return SP_ERROR;
    // The painter opened the first page; each later page is a new one.
    if (pages_ > 0 && !printer_->newPage())
        return SP_ERROR;
    // Counted only once the page exists. A job of three pages calls newPage twice.
    ++pages_;
    inPage_ = true;
    return 1;
}

int CPrinterDC::EndPage() {
    if (!inDoc_ || !inPage_)
        return SP_ERROR;
    // Only the flag changes here; the sheet is finished by the next newPage or by the end of the
    // painter.
    inPage_ = false;
    return impl_->painter.isActive() ? 1 : SP_ERROR;
}

int CPrinterDC::EndDoc() {
    if (!inDoc_)
        return SP_ERROR;
    // The flags are cleared before the painter ends, so the context accepts a new StartDoc even if
    // this call returns SP_ERROR.
    inPage_ = false;
    inDoc_ = false;
    impl_->engine.SetTarget(nullptr);
    return impl_->painter.end() ? 1 : SP_ERROR;
}

int CPrinterDC::AbortDoc() {
    if (!inDoc_)
        return SP_ERROR;
    inPage_ = false;
    inDoc_ = false;
    impl_->engine.SetTarget(nullptr);
    // Abort comes before the painter is closed, since a normal end would finish the job instead of
    // dropping it.
    printer_->abort();
    if (impl_->painter.isActive())
        impl_->painter.end();
    // Removed after the painter has let go of the file. The name is empty for a job sent to a real
    // printer.
    if (!outputFile_.empty())
        QFile::remove(QString::fromStdString(outputFile_));
    return 1;
}

namespace {
// A null handle or a context of another kind gives null, which the job functions below turn into
// SP_ERROR.
CPrinterDC* PrinterOf(HDC dc) {
    return dc ? dynamic_cast<CPrinterDC*>(dc->GetSafeHdc()) : nullptr;
}
}  // namespace

HDC CreateDC(const char* driver, const char* device, const char* port, const DEVMODE* mode) {
    auto dc = std::make_unique<CPrinterDC>();
    // On failure the unique_ptr deletes the context; on success release hands ownership to the
    // caller.
    if (!dc->CreateDC(driver, device, port, mode))
        return nullptr;
    dc->MarkHeapDC();
    return dc.release();
}

int StartDoc(HDC dc, const DOCINFO* info) {
    CPrinterDC* p = PrinterOf(dc);
    return p ? p->StartDoc(info) : SP_ERROR;
}
int StartPage(HDC dc) {
    CPrinterDC* p = PrinterOf(dc);
    return p ? p->StartPage() : SP_ERROR;
}
int EndPage(HDC dc) {
    CPrinterDC* p = PrinterOf(dc);
    return p ? p->EndPage() : SP_ERROR;
}
int EndDoc(HDC dc) {
    CPrinterDC* p = PrinterOf(dc);
    return p ? p->EndDoc() : SP_ERROR;
}
int AbortDoc(HDC dc) {
    CPrinterDC* p = PrinterOf(dc);
    return p ? p->AbortDoc() : SP_ERROR;
}

// Takes effect at the next StartDoc; a job already open keeps the file it began with.
void SetPrintOutputFile(const std::string& path) {
    std::lock_guard guard(outputLock);
    printOutputFile = path;
}

// Returns a copy made under the lock, so the caller's string is not affected by a later change.
std::string GetPrintOutputFile() {
    std::lock_guard guard(outputLock);
    return printOutputFile;
}
