// A template's thumbnail: a temporary page painted small, centred on white.
#include <algorithm>

#include "common/Numbers.h"
#include "layout/LayoutPage.h"
#include "layout/PageTemplate.h"
#include "layout/TemplateElements.h"
#include "platform/draw/Gdiplus.h"

// Fits the template's page into a box at its own proportions and paints it there to make the
// thumbnail member. MakeThumbnail begins with a white box and takes scale and position from
// GetThumbnailPlacement. A template that is not loaded or has no size therefore gives a blank
// white picture, while an unusable box leaves the previous thumbnail in place.
bool CPageTemplate::GetThumbnailPlacement(int boxWidth, int boxHeight, double* scale, RECT* page) const {
    if (!loaded || width < 1 || height < 1 || boxWidth < 1 || boxHeight < 1)
        return false;
    // The 1.0 stops small pages from being enlarged. A 200 by 400 page in a 100 by 100 box gets
    // 0.25, so it is 50 by 100 at x 25.
    const double s = std::min({double(boxWidth) / width, double(boxHeight) / height, 1.0});
    const int w = static_cast<int>(Round(s * width));
    const int h = static_cast<int>(Round(s * height));
    const int x = (boxWidth - w) / 2;
    const int y = (boxHeight - h) / 2;
    *scale = s;
    *page = RECT{x, y, x + w, y + h};
    return true;
}

void CPageTemplate::MakeThumbnail(int boxWidth, int boxHeight) {
    CImageBuffer picture;
    if (boxWidth < 1 || boxHeight < 1 || !picture.Create(boxWidth, boxHeight))
        return;
    picture.Fill(0xFFFFFFFF);
    double s = 1.0;
    RECT place{};
    if (GetThumbnailPlacement(boxWidth, boxHeight, &s, &place)) {
        QImage surface = picture.WrapAsQImage();
        Gdiplus::Graphics graphics(&surface);
        CLayoutPage page(this);
        page.Paint(&graphics, place.left, place.top, s, kPaintThumbnail);
    }
    thumbnail = std::move(picture);
}
