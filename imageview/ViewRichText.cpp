// The rich-text objects' layout: documents read from RTF, laid out at 72 dots per inch, kept for repaints.
#include "imageview/ViewRichText.h"

#include <algorithm>
#include <cmath>
#include <list>
#include <memory>

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPainter>
#include <QTextDocument>

#include "services/RichTextRtf.h"

namespace {

// One point of the RTF is one picture pixel.
constexpr double kDotsPerMeter72 = 72.0 / 0.0254;
// Documents kept per thread: the objects of a picture repaint without reading their RTF again.
constexpr std::size_t kCachedDocuments = 16;

QPaintDevice* LayoutDevice() {
    thread_local QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        image.setDotsPerMeterX(int(std::lround(kDotsPerMeter72)));
        image.setDotsPerMeterY(int(std::lround(kDotsPerMeter72)));
        return image;
    }();
    return &device;
}

struct CachedDocument {
    std::string rtf;
    std::unique_ptr<QTextDocument> document;
};

QTextDocument& DocumentFor(const std::string& rtf) {
    thread_local std::list<CachedDocument> cache;
    for (auto it = cache.begin(); it != cache.end(); ++it) {
        if (it->rtf == rtf) {
            cache.splice(cache.begin(), cache, it);
            return *cache.front().document;
        }
    }
    auto document = std::make_unique<QTextDocument>();
    document->documentLayout()->setPaintDevice(LayoutDevice());
    document->setUseDesignMetrics(true);
    RichTextRtf::ReadRtf(rtf, *document);
    document->setDocumentMargin(0);
    cache.push_front({rtf, std::move(document)});
    if (cache.size() > kCachedDocuments)
        cache.pop_back();
    return *cache.front().document;
}

}  // namespace

QSizeF MeasureRichText(const std::string& rtf) {
    QTextDocument& document = DocumentFor(rtf);
    document.setTextWidth(-1);
    const QSizeF size = document.size();
    return QSizeF(std::max(1.0, std::ceil(document.idealWidth()) + 1), std::max(1.0, std::ceil(size.height())));
}

void PaintRichText(QPainter& painter, const std::string& rtf, const QRectF& rect) {
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    QTextDocument& document = DocumentFor(rtf);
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
}
