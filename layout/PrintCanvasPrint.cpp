// The print canvas: drawing one page (the preview and the print share it) and the print job.
#include <algorithm>
#include <cmath>
#include <map>

#include "common/WindowText.h"
#include "imaging/ImageBuffer.h"
#include "layout/PrintCanvas.h"
#include "layout/PrintJob.h"
#include "layout/PrinterSettings.h"
#include "platform/draw/DC.h"
#include "platform/draw/Gdiplus.h"

// The pictures one print job draws: per item the picture (a sharper one where the held picture is smaller
// than the item's print size) and its copy at the printed size, which the copies of a page share.
struct CPrintCanvas::JobPictures {
    // Parallel to the canvas's items and not owning. Null marks an item the job does not draw,
    // such as one outside the page range.
    std::vector<CImageBuffer*> pictures;
    // Keeps the edited copies alive while pictures points at them.
    std::vector<std::unique_ptr<CImageBuffer>> owned;
    std::vector<CellPhotoCopy> copies;
};

// Maps each item of the page from page pixels to the surface by scale and offset, then draws
// photo, border, caption and, in the preview, selection and free cells. With a job, its pictures
// and copies must already have one entry per item, because they are read by item index.
void CPrintCanvas::DrawItems(Gdiplus::Graphics* g, int page, bool printing, float ox, float oy, float sx,
                             float sy, JobPictures* job) {
    if (!g || metrics.IsEmpty())
        return;
    // Sizes measured in points reach surface units through the page's resolution at this scale.
    const float dpiX = std::max(1.0f, g->GetDpiX()), dpiY = std::max(1.0f, g->GetDpiY());
    // The factor is the page's resolution at this scale over the surface's own: a 600 dpi page at
    // scale 0.1 on a 96 dpi surface gives 60 / 96 = 0.625. The floor of 1 on the surface
    // resolution prevents a division by zero.
    const PhotoCellStyle style =
        CellStyle(float(metrics.DpiX() * sx / dpiX), float(metrics.DpiY() * sy / dpiY));
    const int captionFontPx = captionSize > 0 ? metrics.PointsToPx(captionSize) : 0;
    // The band takes the caption size plus 2 points, the same sum ComputeGrid reserves under each
    // cell. Change both together, or captions will no longer fit the space between rows.
    const int captionBandPx = captionSize > 0 ? metrics.PointsToPx(captionSize + 2) : 0;
    for (size_t i = 0; i < items.size(); ++i) {
        CPrintItem& item = *items[i];
        if (item.page != page)
            continue;
        const RECT r =
            printlayout::MapRect(RECT{item.left, item.top, item.right, item.bottom}, ox, oy, sx, sy);
        // Sizes come from the truncated edges, so rectangles that share an edge on the page still
        // share it on the surface.
        const int x = r.left, y = r.top, w = r.right - r.left, h = r.bottom - r.top;
        CImageBuffer* picture = job ? job->pictures[i] : item.GetPicture();
        if (picture && picture->IsValid() && picture->GetBitmap()) {
            // Printing fills the job's copy and leaves the item's screen copy as the preview left
            // it.
            DrawPhotoInCell(g, *picture, x, y, w, h, style, item.GetFullWidth(), item.GetFullHeight(),
                            job ? &job->copies[i] : &item.screen);
            if (showCellBorders) {
                Gdiplus::Pen pen{Gdiplus::Color(kOutlineColour), 1.0f};
                g->DrawRectangle(&pen, x, y, w, h);
            }
            const std::string caption = captionSize > 0 ? GetCaption(int(i)) : std::string();
            // A small caption on a coarse page can round to 0 pixels, and a font needs a size
            // above 0.
            if (!caption.empty() && captionFontPx * sy > 0.0f) {
                const Gdiplus::TextRenderingHint savedHint = g->GetTextRenderingHint();
                g->SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
                Gdiplus::Font font(kCaptionFontFace, float(captionFontPx) * sy, Gdiplus::FontStyleRegular,
                                   Gdiplus::UnitPixel);
                Gdiplus::StringFormat format;
                format.SetAlignment(Gdiplus::StringAlignmentCenter);
                format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
                Gdiplus::SolidBrush black(Gdiplus::Color(0xFF000000u));
                g->DrawString(caption, &font,
                              Gdiplus::RectF(float(x), float(r.bottom), float(w), captionBandPx * sy),
                              &format, &black);
                g->SetTextRenderingHint(savedHint);
            }
        }
        // Drawn after the photo so that it lies over it, and outside the picture test so that a
        // selected item without a usable picture still shows as selected.
        if (!printing && item.selected) {
            Gdiplus::SolidBrush tint{Gdiplus::Color(kSelectionTint)};
            g->FillRectangle(&tint, x, y, w, h);
        }
    }
    if (printing)
        return;
    std::vector<RECT> free;
    GetEmptyCells(page, free);
    if (free.empty())
        return;
    Gdiplus::Pen dotted{Gdiplus::Color(kOutlineColour), 1.0f};
    dotted.SetDashStyle(Gdiplus::DashStyleDot);
    for (const RECT& c : free)
        g->DrawRectangle(&dotted, int(std::trunc(c.left * sx + ox)), int(std::trunc(c.top * sy + oy)),
                         int(std::trunc((c.right - c.left) * sx)), int(std::trunc((c.bottom - c.top) * sy)));
}

// Returns false so that a failing step of Print can record, show and return its error in one
// statement.
bool CPrintCanvas::Fail(const std::string& reason) {
    printError = reason;
    ShowMessage(reason);
    return false;
}

// Pages count from 0 and last is included. Pictures are chosen and decoded before the job begins,
// so the page loop only draws. A failing job step ends the print at once with its text in
// printError.
bool CPrintCanvas::Print(const CPrinterSettings& settings, int first, int last, int copies,
                         const std::string& outputFile) {
    printError.clear();
    printDecodes = 0;
    first = std::clamp(first, 0, pageCount - 1);
    last = std::clamp(last, first, pageCount - 1);
    copies = std::max(1, copies);

    // Each photo once at the size the job needs: the held picture when it is large enough for every cell
    // that shows it, else one decode for the whole job at the largest of those sizes.
    JobPictures job;
    job.pictures.assign(items.size(), nullptr);
    std::map<CPoolPhoto*, SIZE> wanted;
    const PhotoCellStyle style = CellStyle(1.0f, 1.0f);
    const float dpiX = float(metrics.DpiX()), dpiY = float(metrics.DpiY());
    for (size_t i = 0; i < items.size(); ++i) {
        CPrintItem& item = *items[i];
        CImageBuffer* picture = item.GetPicture();
        if (item.page < first || item.page > last || !picture || !picture->IsValid())
            continue;
        job.pictures[i] = picture;
        CPoolPhoto* entry = item.GetEntry();
        // Only a photo held at reduced size can gain from another decode; other items print the
        // picture they hold.
        if (!entry || !pool || !entry->IsReduced())
            continue;
        const PhotoCellPlacement place = PlacePhotoForCell(
            picture->GetWidth(), picture->GetHeight(), item.GetFullWidth(), item.GetFullHeight(),
            RECT{item.left, item.top, item.right, item.bottom}, style, dpiX, dpiY);
        const double partWidth = place.source.right - place.source.left;
        const double partHeight = place.source.bottom - place.source.top;
        if (partWidth <= 0 || partHeight <= 0)
            continue;
        // Scale is printed pixels per held pixel on the more demanding axis. A 400 pixel wide part
        // of an 800 x 600 picture printed 1000 wide gives 2.5, so the whole picture is wanted at
        // 2000 x 1500. At 1 or less the held picture already suffices.
        const double scale = std::max((place.destination.right - place.destination.left) / partWidth,
                                      (place.destination.bottom - place.destination.top) / partHeight);
        if (scale <= 1.0)
            continue;
        SIZE need{LONG(std::ceil(picture->GetWidth() * scale)),
                  LONG(std::ceil(picture->GetHeight() * scale))};
        SIZE& box = wanted[entry];
        box.cx = std::max(box.cx, need.cx);
        box.cy = std::max(box.cy, need.cy);
    }
    std::map<CPoolPhoto*, std::unique_ptr<CImageBuffer>> sharper;
    // A failed decode is not fatal: the entry stays out of the map and its items keep the held
    // picture.
    for (const auto& [entry, box] : wanted) {
        auto picture = std::make_unique<CImageBuffer>();
        if (pool->GetPictureForSize(*entry, int(box.cx), int(box.cy), *picture) && picture->IsValid()) {
            ++printDecodes;
            sharper[entry] = std::move(picture);
        }
    }
    for (size_t i = 0; i < items.size(); ++i) {
        // Every drawn item of the photo gets the sharper picture, even one whose own cell did not
        // ask for it.
        auto it = sharper.find(items[i]->GetEntry());
        if (!job.pictures[i] || it == sharper.end())
            continue;
        if (items[i]->commands.empty()) {
            job.pictures[i] = it->second.get();
        } else {
            // The edits go to a private copy, because other items may show the same decoded photo
            // with different commands or none.
            auto edited = std::make_unique<CImageBuffer>(*it->second);
            ReplayCommands(items[i]->commands, *edited);
            job.pictures[i] = edited.get();
            job.owned.push_back(std::move(edited));
        }
    }

    CPrintJob print;
    if (!print.Begin(settings, outputFile, kDocumentName))
        return Fail(print.GetErrorText());
    for (int page = first; page <= last; ++page) {
        // Copies are kept across the repeats of one page and dropped before the next, so the
        // scaled pictures of earlier pages do not pile up.
        job.copies.clear();
        job.copies.resize(items.size());
        // Repeats are printed page by page: two pages in two copies come out as 0, 0, 1, 1.
        for (int copy = 0; copy < copies; ++copy) {
            if (!print.StartPage())
                return Fail(print.GetErrorText());
            {
                // The inner block destroys the Graphics before EndPage, so its drawing is finished
                // and the device context released while the page is still open.
                Gdiplus::Graphics g(print.GetDC()->GetSafeHdc());
                g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
                g.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
                g.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBilinear);
                // Item rectangles are device pixels, whereas GDI+ by default measures a printer's
                // page in hundredths of an inch.
                g.SetPageUnit(Gdiplus::UnitPixel);
                DrawItems(&g, page, true, 0.0f, 0.0f, 1.0f, 1.0f, &job);
            }
            if (!print.EndPage())
                return Fail(print.GetErrorText());
        }
    }
    if (!print.End())
        return Fail(print.GetErrorText());
    return true;
}
