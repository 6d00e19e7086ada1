// The batch editor's slot objects and the window-free drawing of them over a picture.
#include "imageview/BatchObjects.h"

#include <cmath>

#include "imageview/ObjectTags.h"
#include "imaging/ImageBuffer.h"
#include "imaging/ImageMetadata.h"

// ---- Picture objects

CPictureObject::CPictureObject() {
    kind = ObjectKind::kPicture;
    enabled = false;
}

void CPictureObject::SetImage(const CImageBuffer& image) {
    SetPicture(image.IsValid() ? std::make_shared<const CImageBuffer>(image) : nullptr);
}

// Judged by the picture's size, so no separate flag has to be kept in step with SetImage.
bool CPictureObject::HasImage() const {
    return !PictureSize().isEmpty();
}

int CPictureObject::GetWidth() const {
    // Normalised first, because a rectangle whose right edge lies left of its left edge has a
    // negative width. Rounds to nearest, so 99.6 reads as 100.
    return int(std::lround(rect.normalized().width()));
}

int CPictureObject::GetHeight() const {
    return int(std::lround(rect.normalized().height()));
}

void CPictureObject::SetSize(int width, int height) {
    // Negative sizes become 0. Such an empty rectangle stays until Refresh, which then gives it
    // the picture's size.
    rect = QRectF(rect.normalized().topLeft(), QSizeF(std::max(0, width), std::max(0, height)));
}

void CPictureObject::Refresh() {
    rect = rect.normalized();
    // One side below 1 is enough to replace both, so a rectangle of 200 by 0 takes the picture's
    // full size rather than keeping its width. Without a picture there is no size to take and the
    // rectangle stays empty.
    if ((rect.width() < 1 || rect.height() < 1) && HasImage()) {
        rect.setSize(PictureSize());
    }
}

namespace {

// Shared by the picture setters: copies the whole record, changes the one field the member pointer
// names and hands the record back through SetPictureProps. The other fields therefore keep their
// values, and no setter writes the stored record directly.
template <typename Field, typename Value>
void ChangePicture(CPictureObject& object, Field PictureRecord::*field, Value value) {
    PictureRecord record = object.PictureProps();
    record.*field = value;
    object.SetPictureProps(record);
}

}  // namespace

void CPictureObject::SetLevel(int level) {
    ChangePicture(*this, &PictureRecord::level, level);
}

void CPictureObject::SetPresetPlacement(bool on) {
    ChangePicture(*this, &PictureRecord::presetPlacement, on);
}

void CPictureObject::SetPresetIndex(int index) {
    ChangePicture(*this, &PictureRecord::presetIndex, index);
}

void CPictureObject::SetPresetValue1(int value) {
    ChangePicture(*this, &PictureRecord::presetValue1, value);
}

void CPictureObject::SetPresetValue2(int value) {
    ChangePicture(*this, &PictureRecord::presetValue2, value);
}

void CPictureObject::SetRatio(double ratio) {
    // Narrowed before storing, so GetRatio may return a slightly different number: 0.1 reads back
    // as about 0.1000000015.
    ChangePicture(*this, &PictureRecord::number, float(ratio));
}

void CPictureObject::SetFlagB(bool on) {
    ChangePicture(*this, &PictureRecord::flagB, on);
}

void CPictureObject::SetFlagA(bool on) {
    ChangePicture(*this, &PictureRecord::flagA, on);
}

// ---- Text objects

CTextObject::CTextObject() {
    kind = ObjectKind::kText;
    enabled = false;
    // Goes through the same call as the setters, so a new object starts from a record that was
    // applied and not merely stored.
    SetTextProps(TextRecord{});
}

void CTextObject::SetMetadata(const std::string& path, const CImageMetadata* metadata, int width, int height,
                              int resolution) {
    // The facts are collected once, here, into a constant object. A different photo needs another
    // call.
    SetTagFacts(std::make_shared<const ObjectTagFacts>(
        ObjectTagFacts::Collect(path, metadata, width, height, resolution)));
}

void CTextObject::ClearMetadata() {
    SetTagFacts(nullptr);
}

void CTextObject::Refresh() {
    // Applies the unchanged record again, which takes it down the same path as a setter and so
    // redoes whatever follows from the values.
    SetTextProps(Text());
}

// The text setters all pass through here: the change edits a copy, and SetTextProps receives the
// complete record. Each setter call applies the record once, so setting five values applies it
// five times.
template <typename Change>
void CTextObject::ChangeText(Change change) {
    TextRecord record = Text();
    change(record);
    SetTextProps(record);
}

void CTextObject::SetText(const std::string& value) {
    ChangeText([&](TextRecord& r) { r.text = value; });
}
void CTextObject::SetFace(const std::string& value) {
    ChangeText([&](TextRecord& r) { r.face = value; });
}
void CTextObject::SetFontSize(int value) {
    ChangeText([&](TextRecord& r) { r.size = value; });
}
void CTextObject::SetColor(COLORREF value) {
    ChangeText([&](TextRecord& r) { r.color = value; });
}
void CTextObject::SetAlignment(int value) {
    ChangeText([&](TextRecord& r) { r.alignment = value; });
}
void CTextObject::SetStyle(int value) {
    ChangeText([&](TextRecord& r) { r.style = value; });
}
void CTextObject::SetOption1(bool value) {
    ChangeText([&](TextRecord& r) { r.option1 = value; });
}
void CTextObject::SetOption2(bool value) {
    ChangeText([&](TextRecord& r) { r.option2 = value; });
}
void CTextObject::SetOpacity(int value) {
    ChangeText([&](TextRecord& r) { r.opacity = value; });
}
void CTextObject::SetBoxInRecord(bool value) {
    ChangeText([&](TextRecord& r) { r.sizeInRecord = value; });
}
void CTextObject::SetBoxPreset(int value) {
    ChangeText([&](TextRecord& r) { r.preset = value; });
}
// Changes the width in the record; the object's rectangle is left to SetTextProps.
void CTextObject::SetBoxWidth(int value) {
    ChangeText([&](TextRecord& r) { r.width = value; });
}
void CTextObject::SetBoxHeight(int value) {
    ChangeText([&](TextRecord& r) { r.height = value; });
}
void CTextObject::SetOutlineOn(bool value) {
    ChangeText([&](TextRecord& r) { r.outlineOn = value; });
}
void CTextObject::SetOutlineWidth(int value) {
    ChangeText([&](TextRecord& r) { r.outlineWidth = value; });
}
void CTextObject::SetOutlineColor(COLORREF value) {
    ChangeText([&](TextRecord& r) { r.outlineColor = value; });
}
void CTextObject::SetOutlineStyle(int value) {
    ChangeText([&](TextRecord& r) { r.outlineStyle = value; });
}
void CTextObject::SetShadowOn(bool value) {
    ChangeText([&](TextRecord& r) { r.shadowOn = value; });
}
void CTextObject::SetShadowColor(COLORREF value) {
    ChangeText([&](TextRecord& r) { r.shadowColor = value; });
}
void CTextObject::SetShadowDx(int value) {
    ChangeText([&](TextRecord& r) { r.shadowDx = value; });
}
void CTextObject::SetShadowDy(int value) {
    ChangeText([&](TextRecord& r) { r.shadowDy = value; });
}
void CTextObject::SetShadowOpacity(int value) {
    ChangeText([&](TextRecord& r) { r.shadowOpacity = value; });
}
void CTextObject::SetShadowSoftness(int value) {
    ChangeText([&](TextRecord& r) { r.shadowSoftness = value; });
}
void CTextObject::SetRatio(double value) {
    ChangeText([&](TextRecord& r) { r.keptNumber = float(value); });
}

// ---- Lists and rendering

std::shared_ptr<CPictureObject> CreatePictureObject() {
    return std::make_shared<CPictureObject>();
}

std::shared_ptr<CTextObject> CreateTextObject(const std::string& record) {
    auto object = std::make_shared<CTextObject>();
    if (!record.empty()) {
        // The constructor has already applied the defaults, so an empty record can skip this step.
        object->SetRecord(record);
    }
    return object;
}

// Empty slots are dropped, so positions can shift: eight entries with one null give seven copies,
// and an index into the source list need not match the result.
BatchObjectList CopyObjects(const BatchObjectList& objects) {
    BatchObjectList copies;
    copies.reserve(objects.size());
    for (const auto& object : objects) {
        if (object) {
            // Copies the base class part alone, which is complete because the two subclasses add
            // no data. The copies are plain CViewObjects, so a dynamic cast to a picture or text
            // object fails on them; tell them apart by their kind.
            copies.push_back(std::make_shared<CViewObject>(*object));
        }
    }
    return copies;
}

bool RenderObjectsInto(const CImageBuffer& picture, const BatchObjectList& objects, CImageBuffer& out) {
    if (!picture.IsValid()) {
        out.Clear();
        return false;
    }
    // Drawing happens on this copy, so the source picture keeps its pixels. With an empty list the
    // result is simply the copy, and the call still succeeds.
    out = picture;
    CViewObjectLayer layer;
    for (const auto& object : objects) {
        // The layer shares the objects and does not copy them, so they must stay unchanged until
        // the drawing below is done; CopyObjects gives a worker its own set.
        layer.AddShared(object);
    }
    layer.RenderInto(out);
    return true;
}
