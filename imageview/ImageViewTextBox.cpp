// CImageView: the size presets of a text's box.
#include <algorithm>

#include "imageview/ImageView.h"

bool CImageView::ComputeCropSize(CSize& out, int sourceWidth, int sourceHeight, const CRect* cropRect,
                                 int preset) const {
    const bool frame = cropRect && cropRect->Width() > 0 && cropRect->Height() > 0;
    int width = 0, height = 0;
    TextBoxPresetSize(preset, frame ? cropRect->Width() : sourceWidth,
                      frame ? cropRect->Height() : sourceHeight, width, height);
    out = CSize(width, height);
    return width > 0 || height > 0;
}

void CImageView::SetObjectSizePreset(int kind, int preset, int width, int height) {
    CViewObject* object = RecordTarget();
    if (!object || object->kind != kind || kind != ObjectKind::kText || !Picture().IsValid()) {
        return;
    }
    TextRecord record = object->Text();
    if (preset == kTextBoxFit && width <= 0 && height <= 0) {
        record.sizeInRecord = false;
        record.preset = record.width = record.height = 0;
        object->SetRecord(BuildTextRecord(record));
        RepaintOverlay();
        ReportStatus();
        return;
    }
    // The reference: the selection frame, else the whole picture.
    CRect frame;
    const bool inFrame = GetCropRect(frame) && frame.Width() > 0 && frame.Height() > 0;
    const QRectF area = inFrame ? QRectF(frame.left, frame.top, frame.Width(), frame.Height())
                                : QRectF(0, 0, Picture().GetWidth(), Picture().GetHeight());
    int boxWidth = width, boxHeight = height;
    const bool typed = preset == kTextBoxTyped || preset == kTextBoxFit;
    if (!typed) {
        TextBoxPresetSize(preset, int(area.width()), int(area.height()), boxWidth, boxHeight);
    }
    // A side left open is the text's own, measured at the width the box will have.
    TextRecord natural = record;
    natural.sizeInRecord = false;
    const QSizeF own = MeasureText(natural, object->TagFacts());
    record.sizeInRecord = true;
    record.preset = typed ? kTextBoxTyped : preset;
    record.width = std::clamp(boxWidth > 0 ? boxWidth : int(own.width()), 1, 32767);
    record.height = std::clamp(boxHeight > 0 ? boxHeight : int(own.height()), 1, 32767);
    const QPointF corner = object->rect.topLeft();
    object->SetRecord(BuildTextRecord(record));
    // A box sized from the picture lies on it: across its width, and over all of it for both sides.
    if (!typed) {
        QPointF place(area.left() + (area.width() - record.width) / 2.0, corner.y());
        if (kTextBoxPresets[preset].heightShare > 0)
            place.setY(area.top() + (area.height() - record.height) / 2.0);
        object->rect.moveTopLeft(place);
    }
    RepaintOverlay();
    ReportStatus();
}
