// CImageView: new symbols and shape texts, shown while their dialogs are open.
#include <algorithm>

#include "imageview/ImageView.h"

namespace {

// A new symbol's side: a quarter of the picture's shorter side, within these bounds.
constexpr double kMinSymbolSide = 32;
constexpr double kMaxSymbolSide = 400;

}  // namespace

void CImageView::BeginNewSymbol(const std::string& record) {
    SymbolRecord symbol;
    ParseSymbolRecord(record, symbol);
    const CImageBuffer& base = Picture();
    const double side =
        std::clamp(std::min(base.GetWidth(), base.GetHeight()) / 4.0, kMinSymbolSide, kMaxSymbolSide);
    QRectF rect(0, 0, side, side);
    rect.moveCenter(QPointF(base.GetWidth() / 2.0, base.GetHeight() / 2.0));
    objects.SetEditing(CViewObject::MakeSymbol(symbol, rect));
    RepaintOverlay();
}

void CImageView::CommitNewSymbol(const std::string& record) {
    if (!objects.Editing() || objects.Editing()->kind != ObjectKind::kSymbol)
        BeginNewSymbol(record);
    CommitNewObject(record);
}

void CImageView::BeginNewShapeText(const std::string& record) {
    ShapeTextRecord shapeText;
    ParseShapeTextRecord(record, shapeText);
    const CImageBuffer& base = Picture();
    objects.SetEditing(
        CViewObject::MakeShapeText(shapeText, QPointF(base.GetWidth() / 2.0, base.GetHeight() / 2.0)));
    RepaintOverlay();
}
