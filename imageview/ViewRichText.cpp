// The rich-text objects' layout: documents read from RTF, laid out at 72 dots per inch, kept for repaints.
#include "imageview/ViewRichText.h"

#include <algorithm>
#include <cmath>
#include <list>
#include <memory>

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QTextDocument>
#include <QThread>

#include "services/RichTextRtf.h"

namespace {

// One point of the RTF is one picture pixel.
constexpr double kDotsPerMeter72 = 72.0 / 0.0254;
// Documents kept: the objects of a picture repaint without reading their RTF again.
constexpr std::size_t kCachedDocuments = 16;

QImage MakeLayoutDevice() {
    QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
    image.setDotsPerMeterX(int(std::lround(kDotsPerMeter72)));
    image.setDotsPerMeterY(int(std::lround(kDotsPerMeter72)));
    return image;
}

void Prepare(QTextDocument& document, QPaintDevice* device, const std::string& rtf) {
    document.documentLayout()->setPaintDevice(device);
    document.setUseDesignMetrics(true);
    RichTextRtf::ReadRtf(rtf, document);
    document.setDocumentMargin(0);
}

struct CachedDocument {
    std::string rtf;
    std::unique_ptr<QTextDocument> document;
};

// Runs `use` with the laid-out document of `rtf`. On the GUI thread documents are kept for repaints (in a
// store that lives to the process's end, so nothing of Qt's goes after the application); elsewhere each
// call reads its own.
template <class Use>
auto WithDocument(const std::string& rtf, Use use) {
    const bool guiThread = QCoreApplication::instance() && QThread::currentThread() == qApp->thread();
    if (!guiThread) {
        QImage device = MakeLayoutDevice();
        QTextDocument document;
        Prepare(document, &device, rtf);
        return use(document);
    }
    static QImage* const device = new QImage(MakeLayoutDevice());
    static auto* const cache = new std::list<CachedDocument>;
    for (auto it = cache->begin(); it != cache->end(); ++it) {
        if (it->rtf == rtf) {
            cache->splice(cache->begin(), *cache, it);
            return use(*cache->front().document);
        }
    }
    auto document = std::make_unique<QTextDocument>();
    Prepare(*document, device, rtf);
    cache->push_front({rtf, std::move(document)});
    if (cache->size() > kCachedDocuments)
        cache->pop_back();
    return use(*cache->front().document);
}

}  // namespace

QSizeF MeasureRichText(const std::string& rtf) {
    return WithDocument(rtf, [](QTextDocument& document) {
        document.setTextWidth(-1);
        return QSizeF(std::max(1.0, std::ceil(document.idealWidth()) + 1),
                      std::max(1.0, std::ceil(document.size().height())));
    });
}

void PaintRichText(QPainter& painter, const std::string& rtf, const QRectF& rect) {
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    WithDocument(rtf, [&](QTextDocument& document) {
        document.setTextWidth(rect.width());
        painter.save();
        painter.setClipRect(rect, Qt::IntersectClip);
        painter.translate(rect.topLeft());
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setRenderHint(QPainter::Antialiasing);
        QAbstractTextDocumentLayout::PaintContext context;
        context.palette.setColor(QPalette::Text, Qt::black);
        context.clip = QRectF(QPointF(0, 0), rect.size());
        document.documentLayout()->draw(&painter, context);
        painter.restore();
        return 0;
    });
}
