// CImageView: the batch editor's use of the view, a preview picture with the record's slot objects over it.
#include "imageview/ImageView.h"

void CImageView::SetPreviewImage(CImageBuffer image) {
    if (image.IsValid()) {
        document.Take(std::move(image));
    } else {
        document.Clear();
    }
    // A preview is a new state of its own: nothing to undo, nothing to save.
    history.Reset();
    screen.Clear();
    AfterPictureChange();
    ReportChange();
}

void CImageView::SetObjects(const BatchObjectList& list) {
    tools.Cancel(*this);
    objects.Clear();
    sharedObjects = !list.empty();
    for (const auto& object : list) {
        objects.AddShared(object);
    }
    RepaintOverlay();
    ReportChange();
}

void CImageView::SelectObject(const CViewObject* object) {
    for (int i = 0; i < objects.Count(); ++i) {
        if (&objects.At(i) == object && object->enabled) {
            if (mode != 5) {
                EnterMode(5);
            }
            objects.Select(i);
            RepaintOverlay();
            return;
        }
    }
}

void CImageView::DeselectObjects() {
    tools.Cancel(*this);
    objects.Select(-1);
    RepaintOverlay();
}

void CImageView::Refresh() {
    if (const CViewObject* selected = objects.SelectedObject(); selected && !selected->enabled) {
        tools.Cancel(*this);
        objects.Select(-1);
    }
    RepaintOverlay();
}

std::vector<const CViewObject*> CImageView::GetSelectedObjects() const {
    if (const CViewObject* selected = objects.SelectedObject()) {
        return {selected};
    }
    return {};
}

bool CImageView::RenderObjects(const CImageBuffer& picture, const BatchObjectList& list,
                               CImageBuffer& out) const {
    return RenderObjectsInto(picture, list, out);
}
