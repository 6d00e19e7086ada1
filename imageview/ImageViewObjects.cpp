// CImageView: the objects over the picture, their records, new objects and the object commands.
#include <algorithm>

#include <QPainter>

#include "imageview/ImageView.h"

namespace {

// Where a duplicate goes: down and to the right of its original.
constexpr double kDuplicateOffset = 16.0;

}  // namespace

// An object still being created comes before the selected one, so the record calls of an open
// dialog reach the new object even while another is selected.
CViewObject* CImageView::RecordTarget() {
    return objects.Editing() ? objects.Editing() : objects.SelectedObject();
}

const CViewObject* CImageView::RecordTarget() const {
    return objects.Editing() ? objects.Editing() : objects.SelectedObject();
}

bool CImageView::HasSelectedObject() const {
    return objects.SelectedObject() != nullptr;
}

int CImageView::GetSelectedObjectKind() const {
    const CViewObject* object = objects.SelectedObject();
    return object ? object->kind : 0;
}

// A target of another kind is refused and `out` keeps its old value.
bool CImageView::GetSelectedObject(std::string& out, int kind) const {
    const CViewObject* object = RecordTarget();
    if (!object || object->kind != kind) {
        return false;
    }
    out = object->Record();
    return true;
}

// Applies a record without an undo step and without reporting a change; SetSelectedObjectRecord is
// the call that does both.
void CImageView::UpdateSelectedObject(int kind, const std::string& record) {
    CViewObject* object = RecordTarget();
    if (object && object->kind == kind && object->SetRecord(record)) {
        RepaintOverlay();
        ReportStatus();
    }
}

void CImageView::SetSelectedObjectRecord(const std::string& record) {
    CViewObject* object = objects.SelectedObject();
    // An unchanged record must not leave an empty step in the history.
    if (!object || object->Record() == record) {
        return;
    }
    // The record is tried on a copy first, so one that cannot be read leaves both the object and
    // the history as they were.
    CViewObject changed(*object);
    if (!changed.SetRecord(record)) {
        return;
    }
    // The step is recorded while the layer still holds the old values. The selected object is
    // looked up again afterwards for the assignment.
    RecordObjectStep();
    *objects.SelectedObject() = changed;
    RepaintOverlay();
    ReportStatus();
    ReportChange();
}

bool CImageView::CanDeleteSelection() const {
    return HasSelectedObject();
}

void CImageView::DeleteObject() {
    if (objects.Selected() < 0) {
        return;
    }
    // The tool is cancelled before the step is recorded and the list changes; the other commands
    // that add, move or merge objects cancel it before recording too.
    tools.Cancel(*this);
    RecordObjectStep();
    objects.Remove(objects.Selected());
    RepaintOverlay();
    ReportStatus();
    ReportChange();
}

bool CImageView::CanRunObjectCommand2() const {
    return HasSelectedObject();
}

// True when an object is selected and is not the last in the order: with three objects, index 0 or
// 1. ObjectCommand3 then moves it one place up the list.
bool CImageView::CanRunObjectCommand3() const {
    return objects.Selected() >= 0 && objects.Selected() < objects.Count() - 1;
}

bool CImageView::CanRunObjectCommand4() const {
    // This one test rules out both the first object and no selection, whose index is negative.
    return objects.Selected() > 0;
}

bool CImageView::CanRunObjectCommand9() const {
    return !objects.IsEmpty();
}

// Adds a copy of the selected object, 16 to the right and 16 down, so it does not hide its
// original exactly.
void CImageView::ObjectCommand2() {
    const CViewObject* object = objects.SelectedObject();
    if (!object) {
        return;
    }
    tools.Cancel(*this);
    auto copy = std::make_unique<CViewObject>(*object);
    copy->rect.translate(kDuplicateOffset, kDuplicateOffset);
    RecordObjectStep();
    objects.Add(std::move(copy));
    RepaintOverlay();
    ReportChange();
}

void CImageView::ObjectCommand3() {
    if (!CanRunObjectCommand3()) {
        return;
    }
    tools.Cancel(*this);
    RecordObjectStep();
    objects.MoveInOrder(objects.Selected(), 1);
    RepaintOverlay();
    ReportChange();
}

void CImageView::ObjectCommand4() {
    if (!CanRunObjectCommand4()) {
        return;
    }
    tools.Cancel(*this);
    RecordObjectStep();
    objects.MoveInOrder(objects.Selected(), -1);
    RepaintOverlay();
    ReportChange();
}

// The new object is centred on the picture and shrunk to fit it, never enlarged. Returns false,
// with nothing changed, when either picture is invalid.
bool CImageView::AddPictureObject(const CImageBuffer& picture, int reserved) {
    const CImageBuffer& base = Picture();
    if (!picture.IsValid() || !base.IsValid()) {
        return false;
    }
    tools.Cancel(*this);
    // The smallest of the three limits wins: 4000 x 1000 over a 2000 x 2000 picture gives 0.5, so
    // the object becomes 2000 x 500.
    const double scale = std::min(
        {1.0, double(base.GetWidth()) / picture.GetWidth(), double(base.GetHeight()) / picture.GetHeight()});
    // A very thin picture could shrink below one pixel, so each side is kept at 1 or more.
    QRectF rect(0, 0, std::max(1.0, picture.GetWidth() * scale), std::max(1.0, picture.GetHeight() * scale));
    rect.moveCenter(QPointF(base.GetWidth() / 2.0, base.GetHeight() / 2.0));
    RecordObjectStep();
    objects.Add(CViewObject::MakePicture(picture, rect));
    RepaintOverlay();
    ReportStatus();
    ReportChange();
    return true;
}

// The object goes into the editing slot, not into the list, so there is no undo step until
// CommitNewObject. A record that cannot be read is replaced by the default style.
void CImageView::BeginNewTextObject(const std::string& record) {
    TextRecord text;
    if (!ParseTextRecord(record, text)) {
        std::string fallback;
        GetDefaultStyleText(fallback, 0);
        ParseTextRecord(fallback, text);
    }
    auto object = CViewObject::MakeText(text, QPointF());
    const CImageBuffer& base = Picture();
    // The object is made at the origin and then moved, because its size comes from the text.
    object->rect.moveCenter(QPointF(base.GetWidth() / 2.0, base.GetHeight() / 2.0));
    objects.SetEditing(std::move(object));
    RepaintOverlay();
}

// Takes the object out of the editing slot and adds it to the list as one undo step. With nothing
// being edited, a text object is built from the record and taken straight back out.
void CImageView::CommitNewObject(const std::string& record) {
    std::unique_ptr<CViewObject> object = objects.TakeEditing();
    if (!object) {
        BeginNewTextObject(record);
        object = objects.TakeEditing();
    } else {
        object->SetRecord(record);
    }
    tools.Cancel(*this);
    RecordObjectStep();
    objects.Add(std::move(object));
    RepaintOverlay();
    ReportStatus();
    ReportChange();
}

// No step was recorded for the object being edited, so dropping it leaves nothing to undo.
void CImageView::CancelNewObject() {
    if (objects.Editing()) {
        objects.SetEditing(nullptr);
        RepaintOverlay();
    }
}

void CImageView::GetDefaultStyleText(std::string& out, int reserved) const {
    out = defaultStyleText.empty() ? BuildTextRecord(TextRecord{}) : defaultStyleText;
}

void CImageView::MergeObjects(bool grow, std::uint32_t argb) {
    // The objects are drawn into the picture. With `grow` the picture first grows by what reaches beyond its
    // edges, the added area in `argb`; otherwise that part is cut off.
    if (objects.IsEmpty() || !Picture().IsValid()) {
        return;
    }
    tools.Cancel(*this);
    const CImageBuffer& picture = Picture();
    // The order is left, top, right, bottom. An 800 x 600 picture with 20, 0, 30, 10 becomes 850 x
    // 610, with the old picture at (20, 0).
    int overhang[4] = {0, 0, 0, 0};
    if (grow) {
        objects.Overhang(picture.GetWidth(), picture.GetHeight(), overhang);
    }
    CImageBuffer merged;
    if (overhang[0] == 0 && overhang[1] == 0 && overhang[2] == 0 && overhang[3] == 0) {
        merged = picture;
        objects.RenderInto(merged);
    } else {
        // The sums are made in 64 bits, so they cannot overflow before the limit is tested. A
        // result that is too large leaves picture and objects untouched.
        const long long width = 0LL + picture.GetWidth() + overhang[0] + overhang[2];
        const long long height = 0LL + picture.GetHeight() + overhang[1] + overhang[3];
        if (width > 65535 || height > 65535 || !merged.Create(int(width), int(height))) {
            return;
        }
        merged.Fill(argb);
        {
            // The inner block ends the painter before the objects are drawn into the same pixels.
            QImage canvas = merged.WrapAsQImage();
            QPainter painter(&canvas);
            // Source mode copies the picture's alpha as it is; the default mode would blend
            // transparent pixels with the fill.
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.drawImage(overhang[0], overhang[1], picture.WrapAsQImage());
        }
        // A copy of the layer is shifted, so the objects that go into the undo step keep their
        // places on the old picture.
        CViewObjectLayer moved(objects);
        moved.Offset(overhang[0], overhang[1]);
        moved.RenderInto(merged);
    }
    // The step keeps the objects; the layer is emptied once the picture holds them.
    CommitPicture(std::move(merged));
    Objects().Clear();
    RepaintPicture();
    ReportStatus();
    ReportChange();
}

void CImageView::GetObjectOverhang(int out[4]) const {
    objects.Overhang(Picture().GetWidth(), Picture().GetHeight(), out);
}

void CImageView::GetOverhangAllowance(int out[4]) const {
    out[0] = out[1] = out[2] = out[3] = 0;
}
