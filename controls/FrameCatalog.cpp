// CFrameCatalog: reading the frames folder, the frame geometry and the drawing of a framed picture.
#include "controls/FrameCatalog.h"

#include "common/Paths.h"
#include "common/TranslationTable.h"
#include "imageview/ImageView.h"
#include "platform/draw/Gdiplus.h"
#include "platform/system/FileSystem.h"
#include "services/KeyValueFile.h"
#include "services/Trace.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace {

// Turns a folder of frame descriptions and pictures into items that can draw themselves around or
// over a photo. The catalogue is filled when GetInstance creates it: LoadFolder checks each frame
// and lists those that pass. Edge widths come from EdgesAt, so the space GetInsets reserves and
// the pieces DrawOver paints agree for the same framed size and scale. Callers ask GetOutputSize
// for the framed size first and hand that to Render, which lays down the photo and then the frame.
// Drawing goes into a local buffer that is swapped into the output at the end, so a failure leaves
// the output untouched.
CFrameCatalog* instance = nullptr;

// The order follows the values of CFrameCatalogItem::Style, since LoadFolder reads the style
// through this list: "mask" is entry 2 and Mask is 2. A new style needs its name at the matching
// place and a higher kStyleCount.
constexpr const char* kStyleNames[] = {"border",  "overlay",      "mask",
                                       "picture", "border-tiled", "overlay-tiled"};
constexpr int kStyleCount = 6;
constexpr int kMaxDescriptionEntries = 32;
// Edges never take more than this share of a side, so a tiny picture keeps a photo area.
constexpr double kMaxEdgeShare = 0.45;

// Narrower than UsesEdges: an overlay has edges to draw but reserves no space for them, so only
// the two border styles enlarge the picture.
bool TakesRoom(int style) {
    return style == CFrameCatalogItem::Border || style == CFrameCatalogItem::BorderTiled;
}

bool UsesEdges(int style) {
    return style == CFrameCatalogItem::Border || style == CFrameCatalogItem::BorderTiled ||
           style == CFrameCatalogItem::Overlay || style == CFrameCatalogItem::OverlayTiled;
}

// Pixels per picture pixel of the frame's edges on a framed picture whose shorter side is `shortSide`.
double EdgeFactor(const CFrameCatalogItem& item, int shortSide, int scale) {
    // At least 1, so an item with a reference of 0 cannot cause a division by zero.
    const int reference = std::max(1, item.reference);
    // With reference 600, a shorter side of 1200 and scale 50 this is 1200 / 600 * 50 / 100 = 1.0,
    // so the edges keep their own width. The division is done in double; whole numbers would drop
    // the fraction.
    return std::max(0, shortSide) / static_cast<double>(reference) * std::max(1, scale) / 100.0;
}

int Round(double v) {
    return static_cast<int>(std::lround(v));
}

// The edges of a nine-piece frame on a framed picture of width x height.
RECT EdgesAt(const CFrameCatalogItem& item, int width, int height, int scale) {
    // One factor from the shorter side serves all four edges, so a frame stays equally thick on a
    // wide picture; only the limit below works per side.
    const double f = EdgeFactor(item, std::min(width, height), scale);
    auto edge = [f](LONG inset, int side) {
        // The limit is cut down to a whole pixel: on a side of 100 an edge gets at most 45, so two
        // opposite edges leave at least 10 for the photo.
        return std::min(Round(inset * f), static_cast<int>(side * kMaxEdgeShare));
    };
    return RECT{edge(item.insets.left, width), edge(item.insets.top, height), edge(item.insets.right, width),
                edge(item.insets.bottom, height)};
}

// A name the favourites file can keep as one line and give back unchanged: no control characters, no white
// space at either end.
bool IsUsableName(const std::string& name) {
    // Only the space is tested here because a tab or line break at either end already fails the
    // test below.
    if (name.empty() || name.front() == ' ' || name.back() == ' ')
        return false;
    // The cast to unsigned matters where char is signed: the bytes of a non-ASCII UTF-8 letter,
    // such as 0xC3, would otherwise be negative and count as control characters.
    return std::none_of(name.begin(), name.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

// Draws `piece` of the source into `target`, stretched, or repeated along the longer direction at the
// target's thickness when `tiled`.
void DrawPiece(QPainter& painter, const QImage& source, const QRect& piece, const QRect& target, bool tiled,
               bool horizontal) {
    // An inset of 0 gives empty pieces. Leaving here also keeps the divisions by the piece's
    // height or width below from dividing by zero.
    if (piece.isEmpty() || target.isEmpty())
        return;
    if (!tiled) {
        painter.drawImage(target, source, piece);
        return;
    }
    painter.save();
    // The last copy may reach past the target; the clip cuts it off there instead of letting it
    // run into the corner. The save and restore around it give the painter its former clip back.
    painter.setClipRect(target);
    if (horizontal) {
        // The copy keeps the piece's proportions at the target's thickness: a piece of 40 x 20 in
        // a target 10 high repeats every 40 * 10 / 20 = 20 pixels. A step of 0 would never end the
        // loop, hence the minimum of 1.
        const int step = std::max(1, Round(piece.width() * target.height() / double(piece.height())));
        // QRect::right() is the last column inside the rectangle, not the one after it, so the
        // comparison includes it.
        for (int x = target.left(); x <= target.right(); x += step)
            painter.drawImage(QRect(x, target.top(), step, target.height()), source, piece);
    } else {
        const int step = std::max(1, Round(piece.height() * target.width() / double(piece.width())));
        for (int y = target.top(); y <= target.bottom(); y += step)
            painter.drawImage(QRect(target.left(), y, target.width(), step), source, piece);
    }
    painter.restore();
}

// The eight edge pieces of a nine-piece frame picture drawn into a width x height area with edges `edges`.
void DrawEdges(QPainter& painter, const QImage& source, const RECT& insets, int width, int height,
               const RECT& edges, bool tiled) {
    const int sw = source.width(), sh = source.height();
    // Four cut positions per axis bound three columns or rows. A source 100 wide with insets 20
    // and 30 is cut at 0, 20, 70 and 100. The source is cut by its own insets and the target by
    // the scaled edges, which is what resizes the pieces.
    const int sx[4] = {0, int(insets.left), sw - int(insets.right), sw};
    const int sy[4] = {0, int(insets.top), sh - int(insets.bottom), sh};
    const int tx[4] = {0, int(edges.left), width - int(edges.right), width};
    const int ty[4] = {0, int(edges.top), height - int(edges.bottom), height};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            if (row == 1 && col == 1)
                continue;
            const QRect piece(sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]);
            const QRect target(tx[col], ty[row], tx[col + 1] - tx[col], ty[row + 1] - ty[row]);
            // True when exactly one of row and column is the middle one, so the four corners are
            // stretched even in a tiled style. The top and bottom rows repeat horizontally, the
            // middle row vertically.
            const bool edge = (row == 1) != (col == 1);
            DrawPiece(painter, source, piece, target, tiled && edge, row != 1);
        }
    }
}

// The photo's alpha times the mask's lightness, the mask stretched to the photo.
void ApplyLightnessMask(QImage& photo, const CImageBuffer& mask) {
    // Both images must be ARGB32 here, as the rows are read as QRgb; Render converts the photo
    // before the call. That format does not premultiply colours, so changing the alpha alone
    // leaves the photo's colours right.
    const QImage scaled = mask.WrapAsQImage()
                              .scaled(photo.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                              .convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < photo.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(photo.scanLine(y));
        const auto* m = reinterpret_cast<const QRgb*>(scaled.constScanLine(y));
        for (int x = 0; x < photo.width(); ++x) {
            // A transparent mask pixel hides the photo whatever its colour. An opaque grey of 128
            // gives 128 * 255 / 255 = 128, which turns an opaque photo pixel into alpha 128.
            const int coverage = qGray(m[x]) * qAlpha(m[x]) / 255;
            row[x] = qRgba(qRed(row[x]), qGreen(row[x]), qBlue(row[x]), qAlpha(row[x]) * coverage / 255);
        }
    }
}

}  // namespace

// ---- Items ---------------------------------------------------------------------------------------

bool CFrameCatalogItem::Prepare() {
    // The no-frame entry never becomes drawable, and a frame already prepared is not checked
    // again. A failed check leaves kind as it was, so a later call repeats the checks.
    if (kind == NoFrame)
        return false;
    if (kind == Frame)
        return true;
    if (!framePicture.IsValid())
        return false;
    if (UsesEdges(style)) {
        const int w = framePicture.GetWidth(), h = framePicture.GetHeight();
        // Opposite insets must leave at least one pixel of centre, so the cut positions in
        // DrawEdges stay in rising order. In a picture 100 wide, 50 and 49 pass while 50 and 50
        // fail. Insets of 0 are allowed.
        if (insets.left < 0 || insets.top < 0 || insets.right < 0 || insets.bottom < 0 ||
            insets.left + insets.right >= w || insets.top + insets.bottom >= h)
            return false;
    }
    kind = Frame;
    return true;
}

bool CFrameCatalogItem::IsScalable() const {
    return UsesEdges(style);
}

// The width and height are those of the framed picture, not of the photo. Overlays, masks and
// plain pictures get an empty rectangle, so Render gives them the whole area for the photo.
RECT CFrameCatalogItem::GetInsets(int width, int height, int, int scale) const {
    if (kind == NoFrame || !TakesRoom(style) || width <= 0 || height <= 0)
        return RECT{};
    return EdgesAt(*this, width, height, scale);
}

SIZE CFrameCatalogItem::GetOutputSize(int width, int height, int flag, int scale) const {
    if (kind == NoFrame || !TakesRoom(style) || width <= 0 || height <= 0)
        return SIZE{std::max(width, 0), std::max(height, 0)};
    // The edges depend on the framed picture's shorter side: grow until the photo area fits the photo.
    int w = width, h = height;
    // For a 600 x 600 photo with insets of 60 and reference 600 at scale 100, the side goes 600,
    // 720, 744, 748, 750; there the edges are 75 and 600 + 2 * 75 is 750 again, so it stops. The
    // count limits the work when the size is still changing.
    for (int round = 0; round < 64; ++round) {
        const RECT e = GetInsets(w, h, flag, scale);
        // Adds to the photo's size, not to the last guess; adding to w and h would pile up the
        // edges of every round.
        const int nw = width + e.left + e.right, nh = height + e.top + e.bottom;
        if (nw == w && nh == h)
            break;
        w = nw;
        h = nh;
    }
    return SIZE{w, h};
}

namespace {

// The largest photo side (width when `byWidth`) whose framed picture stays within `target` on that side.
SIZE FitSide(const CFrameCatalogItem& item, int width, int height, int target, bool byWidth, int flag,
             int scale) {
    const int along = byWidth ? width : height, across = byWidth ? height : width;
    if (along <= 0 || across <= 0)
        return SIZE{1, 1};
    // The other side follows the photo's proportions but never drops to 0: a photo of 1000 x 1 at
    // width 100 would round to height 0 and gets 1.
    auto otherFor = [&](int side) { return std::max(1, Round(double(across) * side / along)); };
    auto framed = [&](int side) {
        const SIZE s = byWidth ? item.GetOutputSize(side, otherFor(side), flag, scale)
                               : item.GetOutputSize(otherFor(side), side, flag, scale);
        return byWidth ? s.cx : s.cy;
    };
    // Edges only add to the photo, so its side need not be searched beyond the target. The search
    // relies on the framed side not shrinking as the photo grows. If even a side of 1 frames
    // larger than the target, 1 is still the answer.
    int low = 1, high = std::max(1, target);
    while (low < high) {
        // Rounds up, because low = mid would repeat forever with low and high next to each other
        // if mid fell on low. With the 60-pixel insets and reference 600 at scale 100, a square
        // photo and a target of 750 end at side 600.
        const int mid = low + (high - low + 1) / 2;
        if (framed(mid) <= target)
            low = mid;
        else
            high = mid - 1;
    }
    return byWidth ? SIZE{low, otherFor(low)} : SIZE{otherFor(low), low};
}

}  // namespace

SIZE CFrameCatalogItem::SizeForWidth(int width, int height, int targetWidth, int flag, int scale) const {
    return FitSide(*this, width, height, targetWidth, true, flag, scale);
}

SIZE CFrameCatalogItem::SizeForHeight(int width, int height, int targetHeight, int flag, int scale) const {
    return FitSide(*this, width, height, targetHeight, false, flag, scale);
}

bool CFrameCatalogItem::Render(const CImageBuffer& photo, int width, int height, int scale, int strength,
                               const CImageBuffer* mask, CImageBuffer& out) const {
    // An item of kind Listed is refused too: Render is const and does not call Prepare itself, so
    // the caller must have done so.
    if (kind != Frame || !photo.IsValid() || !framePicture.IsValid() || width <= 0 || height <= 0)
        return false;
    CImageBuffer result;
    if (!result.Create(width, height))
        return false;
    // Opaque white goes down first, so it shows through wherever the photo, the mask or the frame
    // picture is transparent.
    result.Fill(0xFFFFFFFF);
    strength = std::clamp(strength, 0, 100);
    const RECT room = GetInsets(width, height, 1, scale);
    // The photo is stretched to this area without keeping its proportions. With a size from
    // GetOutputSize that has settled, the area equals the photo's own size; another width and
    // height can distort it.
    const QRect photoArea(room.left, room.top, std::max(1, width - room.left - room.right),
                          std::max(1, height - room.top - room.bottom));

    QImage scaledPhoto = photo.WrapAsQImage()
                             .scaled(photoArea.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                             .convertToFormat(QImage::Format_ARGB32);
    // Works on the scaled copy, so the mask covers the photo area and not a border's ring, and the
    // caller's photo stays unchanged.
    if (mask && mask->IsValid())
        ApplyLightnessMask(scaledPhoto, *mask);

    QImage target = result.WrapAsQImage();
    QPainter painter(&target);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(photoArea.topLeft(), scaledPhoto);
    // Set only after the photo is drawn, so strength fades the frame alone: at 40 the frame is
    // painted with opacity 0.4 over a photo at full strength.
    painter.setOpacity(strength / 100.0);
    DrawOver(painter, width, height, scale);
    // The painter works on the pixels of `result`, so it has to finish before the swap hands them
    // to `out`.
    painter.end();
    out.Swap(result);
    return true;
}

// Shared by Render and RenderLayer so that both lay the frame the same way. It paints over what is
// already there with the opacity the caller has set on the painter.
void CFrameCatalogItem::DrawOver(QPainter& painter, int width, int height, int scale) const {
    const QImage source = framePicture.WrapAsQImage();
    switch (style) {
        case Border:
        case BorderTiled:
        case Overlay:
        case OverlayTiled: {
            const RECT edges = EdgesAt(*this, width, height, scale);
            DrawEdges(painter, source, insets, width, height, edges,
                      style == BorderTiled || style == OverlayTiled);
            break;
        }
        case Picture:
            painter.drawImage(QRect(0, 0, width, height), source);
            break;
        case Mask: {
            // White where the mask's alpha is low: the white layer's alpha is the mask's missing alpha.
            const QImage alpha = source.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                     .convertToFormat(QImage::Format_ARGB32);
            QImage white(width, height, QImage::Format_ARGB32);
            for (int y = 0; y < height; ++y) {
                const auto* a = reinterpret_cast<const QRgb*>(alpha.constScanLine(y));
                auto* w = reinterpret_cast<QRgb*>(white.scanLine(y));
                // Only the alpha of the frame's picture counts here, its colours are not used.
                // Alpha 255 gives clear white and shows the photo, 0 gives solid white, and 100
                // gives white with alpha 155.
                for (int x = 0; x < width; ++x)
                    w[x] = qRgba(255, 255, 255, 255 - qAlpha(a[x]));
            }
            painter.drawImage(0, 0, white);
            break;
        }
        default:
            break;
    }
}

bool CFrameCatalogItem::RenderLayer(int width, int height, int scale, CImageBuffer& out) const {
    if (kind != Frame || !framePicture.IsValid() || width <= 0 || height <= 0)
        return false;
    CImageBuffer result;
    if (!result.Create(width, height))
        return false;
    // Starts fully transparent, unlike Render, so that what no frame piece covers lets the photo
    // below show.
    result.Fill(0x00000000);
    QImage target = result.WrapAsQImage();
    QPainter painter(&target);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // A border's ring is white under the frame, as Render leaves it around the photo.
    const RECT room = GetInsets(width, height, 1, scale);
    if (room.left > 0 || room.top > 0 || room.right > 0 || room.bottom > 0) {
        QRegion ring(0, 0, width, height);
        // Takes the photo area out of the full rectangle. On 750 x 750 with edges of 75 the middle
        // 600 x 600 stays transparent and the 75 pixels around it turn white.
        ring -= QRegion(room.left, room.top, std::max(0, width - int(room.left) - int(room.right)),
                        std::max(0, height - int(room.top) - int(room.bottom)));
        painter.setClipRegion(ring);
        painter.fillRect(0, 0, width, height, Qt::white);
        painter.setClipping(false);
    }
    DrawOver(painter, width, height, scale);
    painter.end();
    out.Swap(result);
    return true;
}

bool CFrameCatalogItem::Draw(int width, int height, int, Gdiplus::Graphics* target, int x, int y,
                             const CImageBuffer* photo, int strength, const CImageBuffer* mask) const {
    if (!target || !photo)
        return false;
    CImageBuffer framed;
    // Draws at a fixed scale of 100, as this call has no scale to pass on. Width and height are
    // the framed size and should come from GetOutputSize; the mask may be null.
    if (!Render(*photo, width, height, 100, strength, mask, framed))
        return false;
    framed.DrawAt(target, x, y);
    return true;
}

// ---- The image view's drawing of a frame ------------------------------------------------------------

namespace {

// Lets the image view draw frames through IFrameRenderer by passing each call on to the item. The
// view's frames are at full strength and without a mask. CanDraw admits only prepared items, the
// same condition Render and RenderLayer check.
class CatalogFrameRenderer final : public IFrameRenderer {
public:
    bool CanDraw(const CFrameCatalogItem& frame) const override {
        return frame.kind == CFrameCatalogItem::Frame;
    }
    SIZE FramedSize(const CFrameCatalogItem& frame, int width, int height, int scale) const override {
        return frame.GetOutputSize(width, height, 0, scale);
    }
    RECT Edges(const CFrameCatalogItem& frame, int width, int height, int scale) const override {
        return frame.GetInsets(width, height, 0, scale);
    }
    bool Render(const CFrameCatalogItem& frame, const CImageBuffer& photo, int width, int height, int scale,
                CImageBuffer& out) const override {
        return frame.Render(photo, width, height, scale, 100, nullptr, out);
    }
    bool RenderLayer(const CFrameCatalogItem& frame, int width, int height, int scale,
                     CImageBuffer& out) const override {
        return frame.RenderLayer(width, height, scale, out);
    }
};

}  // namespace

const IFrameRenderer& GetViewFrameRenderer() {
    // One shared object is enough because the renderer has no fields; it is made on the first
    // call.
    static const CatalogFrameRenderer renderer;
    return renderer;
}

// ---- The catalogue -------------------------------------------------------------------------------

CFrameCatalog::CFrameCatalog() : CRegisteredSingleton(3) {
    // The no-frame entry must be the first item: FindByName returns 0 for an unknown name and
    // starts its search at 1, so index 0 has to mean no frame.
    auto none = std::make_unique<CFrameCatalogItem>();
    none->kind = CFrameCatalogItem::NoFrame;
    none->caption = CTranslationTable::GetInstance(true)->GetText("Frames.NoFrame");
    CImageBuffer sample(kSampleSize, kSampleSize);
    sample.Fill(0xFFB4B4B4);
    none->picture = std::move(sample);
    items.push_back(std::move(none));
}

CFrameCatalog::~CFrameCatalog() {
    // Clears the pointer so that a later GetInstance makes a new catalogue instead of returning a
    // destroyed one.
    if (instance == this)
        instance = nullptr;
}

CFrameCatalog* CFrameCatalog::GetInstance(bool create) {
    if (!instance && create) {
        instance = new CFrameCatalog();
        // Runs only for a new catalogue, so files added to the folder later are not picked up by
        // further calls.
        instance->LoadFolder(JoinPath(GetModuleFolder(), kFolderName));
    }
    return instance;
}

CFrameCatalogItem* CFrameCatalog::GetItem(int index) const {
    if (index < 0 || index >= GetCount())
        return nullptr;
    // The vector holds pointers to the items, so an item keeps its address when more are added and
    // callers may hold on to it while the catalogue lives.
    return items[static_cast<size_t>(index)].get();
}

int CFrameCatalog::FindByName(const std::string& name) const {
    if (name.empty())
        return 0;
    // Compares the exact name, including case. If a name is listed twice, the first one wins.
    for (int i = 1; i < GetCount(); ++i) {
        if (items[static_cast<size_t>(i)]->path == name)
            return i;
    }
    return 0;
}

std::string CFrameCatalog::GetDisplayName(const std::string& name) const {
    const int index = FindByName(name);
    return index > 0 ? items[static_cast<size_t>(index)]->caption : std::string();
}

bool CFrameCatalog::ApplyFrame(int index, CImageBuffer& picture, int scale, int strength) const {
    CFrameCatalogItem* item = GetItem(index);
    // Prepare may change the item's kind, which works in this const method because GetItem returns
    // a pointer to a changeable item.
    if (!item || item->kind == CFrameCatalogItem::NoFrame || !picture.IsValid() || !item->Prepare())
        return false;
    const SIZE size = item->GetOutputSize(picture.GetWidth(), picture.GetHeight(), 0, scale);
    CImageBuffer framed;
    if (!item->Render(picture, size.cx, size.cy, scale, strength, nullptr, framed))
        return false;
    picture.Swap(framed);
    return true;
}

int CFrameCatalog::LoadFolder(const std::string& folder) {
    std::error_code error;
    std::vector<std::string> titles;
    // With the error code, a folder that cannot be opened yields no entries instead of an
    // exception, and the function returns 0. The titles are collected first and the files read
    // afterwards.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string file = entry.path().filename().string();
        // The + 1 skips the dot, so the extension is passed as "frame".
        if (entry.is_regular_file(error) && HasExtension(file, kDescriptionExtension + 1))
            titles.push_back(GetFileTitlePart(file));
    }
    // Directory order is not defined; sorting keeps the indexes the same from run to run for the
    // same files. The order is by bytes, so "B" comes before "a".
    std::sort(titles.begin(), titles.end());
    int listed = 0;
    for (const std::string& title : titles) {
        const std::string description = JoinPath(folder, title + kDescriptionExtension);
        KvKeys keys;
        KvValues values;
        std::string captionKey;
        if (!ReadKeyValueFile(description, &keys, &values, kMaxDescriptionEntries) ||
            !KvGetString(keys, values, "caption", &captionKey) || captionKey.empty()) {
            TraceText("frames: no caption in " + description);
            continue;
        }
        if (!IsUsableName(title)) {
            TraceText("frames: a frame name must not hold control characters or end in spaces: " +
                      description);
            continue;
        }
        auto item = std::make_unique<CFrameCatalogItem>();
        item->path = title;
        item->style = CFrameCatalogItem::Border;
        std::string styleName;
        // Tells a missing style from an unknown one: without the key the Border set above stays,
        // while a name outside kStyleNames drops the frame.
        if (KvGetString(keys, values, "style", &styleName) &&
            !KvGetEnum(keys, values, "style", &item->style, kStyleNames, kStyleCount)) {
            TraceText("frames: unknown style " + styleName + " in " + description);
            continue;
        }
        KvGetInt(keys, values, "reference", &item->reference);
        item->reference = std::max(1, item->reference);
        if (UsesEdges(item->style) && !KvGetRectangle(keys, values, "insets", &item->insets)) {
            TraceText("frames: no insets in " + description);
            continue;
        }
        const std::string picturePath = JoinPath(folder, title + kPictureExtension);
        if (!item->framePicture.LoadFromFile(picturePath, nullptr, 1)) {
            TraceText("frames: cannot read " + picturePath + ": " + CImageBuffer::GetLastError());
            continue;
        }
        // Comes after the picture is loaded because the insets are checked against its size. On
        // success the kind becomes Frame, which Render needs for the sample below.
        if (!item->Prepare()) {
            TraceText("frames: insets do not fit the picture in " + description);
            continue;
        }
        item->caption = CTranslationTable::GetInstance(true)->GetText(captionKey);
        // The sample: a grey picture of half the reference side, framed and reduced to the sample size.
        const int side = std::clamp(item->reference / 2, kSampleSize, 400);
        CImageBuffer photo(side, side);
        photo.Fill(0xFF9AA7B4);
        const SIZE size = item->GetOutputSize(side, side, 0, 100);
        CImageBuffer framed;
        // A frame whose sample cannot be drawn is still listed, with its picture left unset.
        if (item->Render(photo, size.cx, size.cy, 100, 100, nullptr, framed))
            framed.MakeThumbnail(kSampleSize, kSampleSize, item->picture);
        items.push_back(std::move(item));
        ++listed;
    }
    return listed;
}
