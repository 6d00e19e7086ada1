// CFrameCatalog: the program's frames (borders, overlays and masks drawn around or over a picture), read from
// the program folder's frames/ and listed with a sample picture and a translated caption.
//
// The frame format. A frame is two files in frames/ with the same title:
//   <name>.frame   a key/value list file (services/KeyValueFile.h) with the keys
//                    caption    translation key of the display name (required)
//                    style      border | overlay | mask | picture | border-tiled | overlay-tiled (default
//                    border) insets     left,top,right,bottom: the edge widths of the picture in its own
//                    pixels
//                               (required for the border and overlay styles, ignored by mask and picture)
//                    reference  the shorter side, in pixels, of the framed picture at which the edges are
//                    drawn
//                               at their own width (default 600); edges grow and shrink with the picture
//   <name>.png     the frame's picture, PNG with alpha. For border and overlay styles it is cut into nine
//                  pieces by the insets: the corners keep their shape, the edges stretch (or repeat, for the
//                  tiled styles) and the centre is not drawn. A mask's alpha says where the photo shows
//                  (white elsewhere); a picture-style frame is stretched over the whole photo.
// <name> is the frame's identity: the item's path, the text the favourites file keeps. It has no folder part
// and no extension, so the whole path and its file-name part name the same frame. resources/make-frames.py
// draws the program's frames.
//
// Styles:
//   border (0), border-tiled (4)   the frame goes around the photo: the framed picture is larger
//   overlay (1), overlay-tiled (5) the frame lies over the photo's edges: the size stays
//   mask (2), picture (3)          over the whole photo, stretched to it
// The edge width follows the frame scale (percent, 100 = as drawn) for the styles 0, 1, 4 and 5 only.
#pragma once

#include "imaging/ImageBuffer.h"
#include "platform/draw/Geometry.h"
#include "services/SingletonRegistry.h"

#include <memory>
#include <string>
#include <vector>

namespace Gdiplus {
class Graphics;
}
class IFrameRenderer;
class QPainter;

class CFrameCatalogItem {
public:
    enum Kind { NoFrame = 1, Listed = 2, Frame = 3 };
    enum Style { Border = 0, Overlay = 1, Mask = 2, Picture = 3, BorderTiled = 4, OverlayTiled = 5 };

    // 1 the no-frame entry, 2 a frame not yet prepared, 3 a frame that can draw. The catalogue reads and
    // checks each frame whole when it lists it, so its frames are of kind 3 from the start; Prepare stays for
    // callers that hold items of kind 2.
    int kind = Listed;
    int style = Border;
    // The frame's name (see above); empty for the no-frame entry.
    std::string path;
    // The sample shown in pickers: the frame around a small grey picture.
    CImageBuffer picture;
    // The display name in the language in effect.
    std::string caption;
    // The frame's own picture and its edge widths in the picture's pixels.
    CImageBuffer framePicture;
    RECT insets{};
    int reference = 600;

    std::string GetPath() const { return path; }
    void GetPath(std::string& out) const { out = path; }
    // Makes a listed frame ready to draw (kind 3); true when it is.
    bool Prepare();
    // Whether the frame scale changes this frame (styles 0, 1, 4 and 5).
    bool IsScalable() const;

    // The edges (in pixels) the frame takes from a framed picture of width x height at `scale` percent;
    // 0 for styles that do not take room. flag is accepted for the callers' constant.
    RECT GetInsets(int width, int height, int flag, int scale) const;
    // The size of the framed picture for a photo of width x height.
    SIZE GetOutputSize(int width, int height, int flag, int scale) const;
    // The photo size, in the photo's proportions, whose framed picture is `targetWidth` wide (or
    // `targetHeight` high); at least 1 x 1.
    SIZE SizeForWidth(int width, int height, int targetWidth, int flag, int scale) const;
    SIZE SizeForHeight(int width, int height, int targetHeight, int flag, int scale) const;

    // The photo framed into a new picture of width x height: for border styles the photo is scaled into the
    // area inside the edges, otherwise over the whole picture. strength (0..100) is the frame's opacity;
    // mask, when given, is a grey picture whose lightness says how much of the photo shows (stretched to the
    // photo area). Uncovered parts are opaque white. False for an empty photo, a bad size or an item that is
    // not ready to draw. Reads the item only, so several threads may draw the same frame.
    bool Render(const CImageBuffer& photo, int width, int height, int scale, int strength,
                const CImageBuffer* mask, CImageBuffer& out) const;
    // The frame alone on a transparent width x height picture: what Render lays over the photo, with the
    // white Render leaves in a border's ring, and transparent where the photo shows. For a photo shown
    // elsewhere with the frame drawn over it (the editor's view).
    bool RenderLayer(int width, int height, int scale, CImageBuffer& out) const;
    // Render at (x, y), width x height, onto a drawing surface.
    bool Draw(int width, int height, int flag, Gdiplus::Graphics* target, int x, int y,
              const CImageBuffer* photo, int strength, const CImageBuffer* mask) const;

private:
    // The frame's own picture over a width x height framed picture, as its style lays it.
    void DrawOver(QPainter& painter, int width, int height, int scale) const;
};

// The frame drawing the image view asks for (imageview/ImageView.h), done by the catalogue's items.
const IFrameRenderer& GetViewFrameRenderer();

class CFrameCatalog : public CRegisteredSingleton {
public:
    // The frames folder's name inside the program folder, and the two file extensions of a frame.
    static constexpr char kFolderName[] = "frames";
    static constexpr char kDescriptionExtension[] = ".frame";
    static constexpr char kPictureExtension[] = ".png";
    // The side of the sample pictures.
    static constexpr int kSampleSize = 64;

    // The catalogue of the program folder's frames; made (level 3) and filled on the first call with
    // `create` true, else the current one or null.
    static CFrameCatalog* GetInstance(bool create = true);

    int GetCount() const { return static_cast<int>(items.size()); }
    // Item `index`, or null outside 0..count-1. Item 0 is the no-frame entry.
    CFrameCatalogItem* GetItem(int index) const;
    // The index of the frame with that name; 0 (the no-frame entry) for a name the catalogue does not have.
    int FindByName(const std::string& name) const;
    // The caption of the frame with that name; empty for a name the catalogue does not have.
    std::string GetDisplayName(const std::string& name) const;

    // Frames `index` onto the picture: the framed picture replaces it. False (picture unchanged) for the
    // no-frame entry, an index outside the catalogue or a frame that cannot draw.
    bool ApplyFrame(int index, CImageBuffer& picture, int scale = 100, int strength = 100) const;

    // Reads one folder of frames after the no-frame entry; frames that cannot be read are left out with a
    // trace line. Returns the number of frames listed.
    int LoadFolder(const std::string& folder);

    ~CFrameCatalog() override;

private:
    CFrameCatalog();
    std::vector<std::unique_ptr<CFrameCatalogItem>> items;
};
