// CImageView: new rich-text objects.
#include "imageview/ImageView.h"

bool CImageView::AddRichTextObject(const std::string& record) {
    RichTextRecord values;
    const CImageBuffer& base = Picture();
    // Both checks come before the cancel, so a refused record does not interrupt the active tool.
    if (!base.IsValid() || !ParseRichTextRecord(record, values)) {
        return false;
    }
    tools.Cancel(*this);
    auto object = CViewObject::MakeRichText(values, QPointF());
    // Made at the origin first, then centred once its size is known.
    object->rect.moveCenter(QPointF(base.GetWidth() / 2.0, base.GetHeight() / 2.0));
    RecordObjectStep();
    objects.Add(std::move(object));
    RepaintOverlay();
    ReportStatus();
    ReportChange();
    return true;
}
