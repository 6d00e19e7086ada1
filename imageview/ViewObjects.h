// The object layer over the picture: text, shape, shape-text, symbol and picture objects, each with a kind, an
// enabled flag, a rectangle in picture pixels and a one-line property record; the selected object, and the
// object being edited (a new object shown while its dialog is open, not yet part of the layer).
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include <QRectF>
#include <QSize>

#include "imageview/ObjectRecords.h"
#include "imageview/ObjectTags.h"
#include "imageview/ViewHost.h"

class CImageBuffer;
class QPainter;

class CViewObject {
public:
    int kind = ObjectKind::kText;
    bool enabled = true;
    QRectF rect;  // picture pixels

    // A text object with the record at its natural size, its top left corner at `topLeft`.
    static std::unique_ptr<CViewObject> MakeText(const TextRecord& record, QPointF topLeft);
    static std::unique_ptr<CViewObject> MakeShape(const ShapeRecord& record, const QRectF& rect);
    static std::unique_ptr<CViewObject> MakePicture(const CImageBuffer& picture, const QRectF& rect);
    // ---- Rich text: a rich-text object at its text's unwrapped size, its top left corner at `topLeft`.
    static std::unique_ptr<CViewObject> MakeRichText(const RichTextRecord& record, QPointF topLeft);
    // ---- Shape texts and symbols (ViewObjectShapes.cpp draws them)
    // A shape text at its natural size around `centre`; its box follows later changes of the text.
    static std::unique_ptr<CViewObject> MakeShapeText(const ShapeTextRecord& record, QPointF centre);
    static std::unique_ptr<CViewObject> MakeSymbol(const SymbolRecord& record, const QRectF& rect);
    const ShapeTextRecord& ShapeText() const { return shapeText; }
    const SymbolRecord& Symbol() const { return symbol; }

    std::string Record() const;
    // Takes a record of the object's own kind; false, with nothing changed, for a record it cannot read. A
    // text record keeps the object's top left corner and gives the box of the new text.
    bool SetRecord(const std::string& record);
    // The rectangle changed by a handle drag or a turn: the record follows (a text box keeps its size).
    void SetRect(const QRectF& rect);
    // The picture was scaled by sx, sy: the rectangle scales, a text's font and a shape's line by the mean
    // of the two (at least 1).
    void Scale(double sx, double sy);

    const TextRecord& Text() const { return text; }
    const ShapeRecord& Shape() const { return shape; }
    const RichTextRecord& RichText() const { return richText; }
    // The pixel size of a picture object's own picture; 0 x 0 for the other kinds.
    QSize PictureSize() const;

    void Paint(QPainter& painter) const;
    std::size_t ByteSize() const;

    // ---- Placeholder tags: a text fills its tags from these facts when drawn and measured (null: drawn as
    // typed); the record keeps the tags. A text box that fits its text fits it again.
    void SetTagFacts(std::shared_ptr<const ObjectTagFacts> facts);
    const ObjectTagFacts* TagFacts() const { return tagFacts.get(); }

    // ---- Objects outside a view (BatchObjects.h): a text's record as a whole (the box fits it again unless
    // the record holds it), a picture's record beyond the rectangle, and its pixels.
    void SetTextProps(const TextRecord& record) {
        text = record;
        FitTextBox();
    }
    const PictureRecord& PictureProps() const { return pictureRecord; }
    void SetPictureProps(const PictureRecord& record) { pictureRecord = record; }
    void SetPicture(std::shared_ptr<const CImageBuffer> pixels) { picture = std::move(pixels); }

private:
    void FitTextBox();

    TextRecord text;
    ShapeRecord shape;
    RichTextRecord richText;
    ShapeTextRecord shapeText;
    SymbolRecord symbol;
    // A picture's record beyond its rectangle: the level is its opacity, the rest is kept as given.
    PictureRecord pictureRecord;
    // Picture objects never change their pixels, so copies of the layer share them.
    std::shared_ptr<const CImageBuffer> picture;
    std::shared_ptr<const ObjectTagFacts> tagFacts;
};

// The size of a text's box at its record's font size: every line, the outline and the shadow included; with
// facts, of the text with its tags filled.
QSizeF MeasureText(const TextRecord& record, const ObjectTagFacts* facts = nullptr);

// Value semantics: a copy is a deep copy of the objects and the selection (the history keeps copies); the
// object being edited is not part of a copy.
class CViewObjectLayer {
public:
    CViewObjectLayer();
    CViewObjectLayer(const CViewObjectLayer& other);
    CViewObjectLayer& operator=(const CViewObjectLayer& other);
    CViewObjectLayer(CViewObjectLayer&&) noexcept;
    CViewObjectLayer& operator=(CViewObjectLayer&&) noexcept;
    ~CViewObjectLayer();

    bool IsEmpty() const;
    void Clear();
    // Memory the layer holds (picture objects), for the history's budget.
    std::size_t ByteSize() const;
    // Draws the enabled objects, and the object being edited, over the window's picture.
    void Paint(QPainter& painter, const ViewTransform& transform) const;
    // Draws the enabled objects into the picture at its own scale (the object being edited is left out).
    void RenderInto(CImageBuffer& picture) const;
    // The picture was turned, flipped or cropped: objects follow. op: 0 flip A, 1 flip B, 2 turn A, 3 turn B;
    // width and height are the picture's size before the change.
    void FollowPicture(int op, int width, int height);
    // The picture was resized by sx, sy (new size over old): objects keep their place and proportion.
    void Scale(double sx, double sy);
    void Offset(double dx, double dy);

    int Count() const { return int(items.size()); }
    CViewObject& At(int index) { return *items[index]; }
    const CViewObject& At(int index) const { return *items[index]; }
    // Adds on top and selects it; its index.
    int Add(std::unique_ptr<CViewObject> object);
    // ---- Objects owned elsewhere (the batch editor's slots): added on top, not selected, keeping their own
    // tag facts; every change the layer makes reaches them. Copies of the layer copy them.
    void AddShared(std::shared_ptr<CViewObject> object);
    void Remove(int index);
    // Exchanges the object with the one above (+1) or below (-1); the selection follows it.
    bool MoveInOrder(int index, int step);
    // The topmost enabled object whose rectangle, grown by `tolerance` picture pixels, holds the point; -1 if
    // none.
    int HitTest(QPointF picturePoint, double tolerance) const;

    int Selected() const { return selected; }
    void Select(int index) { selected = (index >= 0 && index < Count()) ? index : -1; }
    CViewObject* SelectedObject() { return selected >= 0 ? items[selected].get() : nullptr; }
    const CViewObject* SelectedObject() const { return selected >= 0 ? items[selected].get() : nullptr; }

    // The object being edited: shown over the others, never selected, not in copies.
    void SetEditing(std::unique_ptr<CViewObject> object);
    CViewObject* Editing() { return editing.get(); }
    const CViewObject* Editing() const { return editing.get(); }
    std::unique_ptr<CViewObject> TakeEditing() { return std::move(editing); }

    // How far the enabled objects reach beyond the edges of a width x height picture: left, top, right,
    // bottom, each 0 or more.
    void Overhang(int width, int height, int out[4]) const;

    // ---- Placeholder tags: the photo's facts for every object, and for those added or edited later.
    void SetTagFacts(std::shared_ptr<const ObjectTagFacts> facts);
    const std::shared_ptr<const ObjectTagFacts>& TagFacts() const { return tagFacts; }

private:
    std::vector<std::shared_ptr<CViewObject>> items;
    int selected = -1;
    std::unique_ptr<CViewObject> editing;
    std::shared_ptr<const ObjectTagFacts> tagFacts;
    friend class CViewTools;
};
