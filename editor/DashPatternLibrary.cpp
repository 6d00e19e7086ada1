// CDashPatternLibrary: the samples, drawn with the view's own pens.
#include "editor/DashPatternLibrary.h"

#include <QPainter>
#include <QPen>

#include "imageview/ViewDrawing.h"

namespace {
// Thick enough that dots and dashes are told apart at the list's size.
constexpr double kSampleLineWidth = 2.0;
}  // namespace

CDashPatternLibrary* CDashPatternLibrary::GetInstance(bool) {
    static CDashPatternLibrary library;
    return &library;
}

CDashPatternLibrary::CDashPatternLibrary() {
    samples.resize(kDashStyleCount);
    for (int i = 0; i < kDashStyleCount; ++i) {
        CImageBuffer& sample = samples[i];
        sample.Create(kSampleWidth, kSampleHeight);
        sample.Fill(0xFFFFFFFF);
        QImage surface = sample.WrapAsQImage();
        QPainter painter(&surface);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::black, kSampleLineWidth, DashStyle(i), Qt::FlatCap));
        painter.drawLine(QPointF(4, kSampleHeight / 2.0), QPointF(kSampleWidth - 4, kSampleHeight / 2.0));
    }
}

const CImageBuffer* CDashPatternLibrary::GetItemOrNull(int index) const {
    return index >= 0 && index < GetCount() ? &samples[index] : nullptr;
}
