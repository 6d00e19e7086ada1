// CTextShapeLibrary: the pictures, drawn with the view's own shape-text painting.
#include "editor/TextShapeLibrary.h"
#include "editor/EditorText.h"

#include <algorithm>

#include <QPainter>

#include "imageview/ViewObjectShapes.h"

namespace {
// The sample drawn on every shape: dark letters on a light shape, so both show on the list's grey.
constexpr char kSampleText[] = "Abcdefghij";
constexpr COLORREF kSampleShape = 0xF0F0F0;
constexpr COLORREF kSampleInk = 0x303030;
constexpr int kSampleSize = 40;
}  // namespace

// The library is built inside the first call and lives until the program ends, so the pointer
// stays the library's own and must not be deleted.
CTextShapeLibrary* CTextShapeLibrary::GetInstance(bool) {
    static CTextShapeLibrary library;
    return &library;
}

CTextShapeLibrary::CTextShapeLibrary() {
    pictures.resize(TextShapes::kCount);
    for (int i = 0; i < TextShapes::kCount; ++i) {
        ShapeTextRecord sample;
        sample.shape = i;
        sample.anchor = TextShapes::IsClosed(i) ? 0 : 3;
        sample.text = kSampleText;
        sample.size = kSampleSize;
        sample.shapeColorOn = true;
        sample.shapeColor = kSampleShape;
        sample.color = kSampleInk;
        const QSizeF natural = NaturalShapeTextSize(sample);
        CImageBuffer& picture = pictures[i];
        picture.Create(kPictureWidth, kPictureHeight);
        picture.Fill(0x00000000);
        // The painter draws through this wrapper into the picture's pixels. It is declared after
        // the wrapper, so it is destroyed first and finishes while the surface still exists.
        QImage surface = picture.WrapAsQImage();
        QPainter painter(&surface);
        painter.setRenderHint(QPainter::Antialiasing);
        // The smaller ratio keeps the proportions and leaves one pixel free on the tight sides. A
        // natural size of 140 x 38 gives min(70 / 140, 38 / 38) = 0.5, so it is drawn 70 x 19 at
        // offset (1, 10.5).
        const double scale = std::min((kPictureWidth - 2) / natural.width(), (kPictureHeight - 2) / natural.height());
        // Moving before scaling keeps the offset in picture pixels.
        painter.translate((kPictureWidth - natural.width() * scale) / 2, (kPictureHeight - natural.height() * scale) / 2);
        painter.scale(scale, scale);
        PaintShapeText(painter, sample, QRectF(QPointF(), natural));
    }
}

std::string CTextShapeLibrary::GetName(int index) const {
    return index >= 0 && index < GetCount() ? Text(TextShapes::NameKey(index)) : std::string();
}

const CImageBuffer* CTextShapeLibrary::GetItemOrNull(int index) const {
    return index >= 0 && index < GetCount() ? &pictures[index] : nullptr;
}
