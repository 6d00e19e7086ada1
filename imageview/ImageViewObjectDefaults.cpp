// CImageView: the record new texts start from.
#include "imageview/ImageView.h"

void CImageView::SetDefaultStyleText(const std::string& record) {
    TextRecord probe;
    defaultStyleText = ParseTextRecord(record, probe) ? record : std::string();
}
