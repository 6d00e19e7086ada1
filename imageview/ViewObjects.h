// The object layer over the picture: text, shape and picture objects, each with a kind, an enabled flag, a
// rectangle in picture pixels and a one-line property record; the selected object.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "imageview/ViewHost.h"

class CImageBuffer;
class QPainter;

class CViewObject;

// Value semantics: a copy is a deep copy (the history keeps copies).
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
    // Draws the enabled objects over the window's picture.
    void Paint(QPainter& painter, const ViewTransform& transform) const;
    // Draws the enabled objects into the picture at its own scale.
    void RenderInto(CImageBuffer& picture) const;
    // The picture was turned, flipped or cropped: objects follow. op: 0 flip A, 1 flip B, 2 turn A, 3 turn B;
    // width and height are the picture's size before the change.
    void FollowPicture(int op, int width, int height);
    void Offset(double dx, double dy);

private:
    std::vector<std::unique_ptr<CViewObject>> items;
    int selected = -1;
    friend class CViewTools;
};
