// CImageView: rendering for a save (the canvas grown by the objects' overhang) and the saves themselves.
#include "imageview/ImageView.h"

#include <QPainter>

#include "imaging/ImageCodec.h"
#include "imaging/ImageError.h"
#include "imaging/ImageMetadata.h"
#include "platform/system/FileSystem.h"

namespace {

// What one save carries into the file: the loaded file's metadata when kept, and the resolution to write.
class SaveExtras : public CImageSaveExtras {
public:
    // One resolution serves both axes; SaveAs passes 0 when there is none to write.
    SaveExtras(std::shared_ptr<const imaging::MetadataBlock> block, double dpi, bool upright)
        : block_(std::move(block)), dpi_(dpi), upright_(upright) {}
    std::shared_ptr<const imaging::MetadataBlock> GetMetadataBlock() const override { return block_; }
    double GetDpiX() const override { return dpi_; }
    double GetDpiY() const override { return dpi_; }
    bool PixelsTurnedUpright() const override { return upright_; }

private:
    std::shared_ptr<const imaging::MetadataBlock> block_;
    double dpi_;
    bool upright_;
};

// A negative colour means white. COLORREF keeps red in the lowest byte and ARGB keeps it above
// green and blue, so 0x000000FF becomes 0xFFFF0000.
std::uint32_t OpaqueFromColorRef(int colour) {
    if (colour < 0)
        return 0xFFFFFFFFu;
    const auto c = static_cast<COLORREF>(colour);
    return 0xFF000000u | (std::uint32_t(GetRValue(c)) << 16) | (std::uint32_t(GetGValue(c)) << 8) |
           GetBValue(c);
}

// The reverse order of bytes; the alpha is dropped, so a grown canvas is filled opaque whatever
// alpha the caller gave.
int ColorRefFromArgb(std::uint32_t argb) {
    return static_cast<int>(RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF));
}

}  // namespace

// ---- Frame: RenderToImage (ImageViewFrame.cpp) frames what this gives.
bool CImageView::RenderPicture(CImageBuffer& out, int extend, int colour) const {
    if (!HasImage())
        return false;
    const CImageBuffer& picture = GetImage();
    // Left, top, right, bottom. Without `extend` they stay 0 and whatever reaches beyond the
    // picture is cut off.
    int overhang[4] = {0, 0, 0, 0};
    if (extend)
        objects.Overhang(picture.GetWidth(), picture.GetHeight(), overhang);
    // Everything is drawn into a local buffer and swapped out at the end, so a failure leaves
    // `out` as it was.
    CImageBuffer rendered;
    if (overhang[0] == 0 && overhang[1] == 0 && overhang[2] == 0 && overhang[3] == 0) {
        if (!rendered.CopyFrom(picture))
            return false;
        objects.RenderInto(rendered);
        out.Swap(rendered);
        return true;
    }
    // 64-bit sums keep large overhangs from overflowing before the limit is tested.
    const long long width = 0LL + picture.GetWidth() + overhang[0] + overhang[2];
    const long long height = 0LL + picture.GetHeight() + overhang[1] + overhang[3];
    if (width > 65535 || height > 65535 || !rendered.Create(int(width), int(height)))
        return imaging::Fail("view", "the grown picture is too large", "");
    rendered.Fill(OpaqueFromColorRef(colour));
    {
        // The painter must be finished before the objects are drawn into the same buffer, hence
        // the block.
        QImage canvas = rendered.WrapAsQImage();
        QPainter painter(&canvas);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(overhang[0], overhang[1], picture.WrapAsQImage());
    }
    // The document's own objects must not move during a save, so a copy is shifted by the left and
    // top overhang.
    CViewObjectLayer moved(objects);
    moved.Offset(overhang[0], overhang[1]);
    moved.RenderInto(rendered);
    out.Swap(rendered);
    return true;
}

bool CImageView::Save(bool extend, std::uint32_t argb, bool takeFile, bool keepMetadata, int resolution) {
    if (documentPath.empty())
        return imaging::Fail("view", "the picture has no file yet", "");
    // SaveAs takes the path by reference and assigns documentPath; the local copy keeps the two
    // apart.
    const std::string path = documentPath;
    return SaveAs(path, extend, argb, takeFile, keepMetadata, resolution);
}

bool CImageView::SaveAs(const std::string& path, bool extend, std::uint32_t argb, bool takeFile,
                        bool keepMetadata, int resolution) {
    CImageBuffer rendered;
    if (!RenderToImage(rendered, extend ? 1 : 0, ColorRefFromArgb(argb))) {
        // The missing picture gets its own message here; for other failures only false is passed
        // on.
        if (!HasImage())
            return imaging::Fail("view", "no picture to save", imaging::DisplayName(path));
        return false;
    }
    const CImageLoadOptions& loaded = document.loadOptions;
    std::shared_ptr<const imaging::MetadataBlock> block;
    // Without `keepMetadata`, or for a picture that did not come from a file, the block stays null
    // and none is written.
    if (keepMetadata && document.loadedFromFile)
        block = loaded.metadata;
    // The document's resolution once it has one of its own (the file's, or one set since); none otherwise.
    double dpi = 0;
    // A resolution given by the caller wins. Otherwise 96 counts as unset unless the file brought
    // a value: a new picture at 96 leaves dpi at 0, one set to 300 writes 300.
    if (resolution > 0)
        dpi = resolution;
    else if (loaded.dpiX > 0 || document.resolution != 96)
        dpi = document.resolution;
    const SaveExtras extras(block, dpi, loaded.PixelsTurnedUpright());
    // A codec handed in by another page carries its source's metadata; it applies only when kept and when
    // nothing else speaks for the file.
    const CImageCodec* codec = keepMetadata && !block && dpi <= 0 ? document.codec.get() : nullptr;
    // The document's state changes only after the file has been written, so a failed save keeps
    // the old path and the unsaved mark.
    if (!CImageBuffer::SaveBitmapToFile(rendered, path, 1, jpegQuality, &extras, codec))
        return false;
    // Counts every successful save, also a copy that does not become the document's file.
    ++savedStamp;
    // With `takeFile` the document moves to the written file and the history marks this state as
    // saved. Without it the path and the saved mark stay, so the document can still count as
    // changed.
    if (takeFile) {
        documentPath = path;
        canSaveInPlace = true;
        document.jpeg = ImageFormatFromPath(path) == ImageFileFormat::Jpeg;
        platform::PathStatus status;
        // A size that cannot be read is stored as 0 and does not fail the save.
        document.fileSize = platform::GetPathStatus(path, &status) ? status.size : 0;
        history.MarkSaved();
        // ---- Frame
        MarkFrameSaved();
        ReportChange();
    }
    return true;
}

// Null for a picture that was not loaded from a file. The pointer refers into the document, so the
// caller must not keep it beyond the document's life.
const CImageSaveExtras* CImageView::GetMetadata() const {
    return document.loadedFromFile ? &document.loadOptions : nullptr;
}

const CImageCodec* CImageView::GetCodec() const {
    return document.codec.get();
}
