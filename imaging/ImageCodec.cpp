// The codec object over the image files.
#include "imaging/ImageCodec.h"

#include "imaging/ImageBuffer.h"
#include "imaging/ImageError.h"
#include "imaging/ImageFileIo.h"

// Keeps what a probe of an image file finds and goes back to the file whenever pixels are wanted.
// Open empties the object first and fills it from locals once the whole probe has succeeded, so a
// failed Open leaves it closed. A non-empty path is what marks it as open, and DecodeFrame checks
// that before the frame number.
bool CImageCodec::Open(const std::string& path) {
    Reset();
    ImageFileFormat format = ImageFileFormat::Unknown;
    int frames = 0;
    double dpiX = 0, dpiY = 0;
    std::shared_ptr<const imaging::MetadataBlock> block;
    if (!imaging::ProbeFile(path, &format, &frames, &dpiX, &dpiY, &block))
        return false;
    path_ = path;
    format_ = format;
    frameCount_ = frames;
    dpiX_ = dpiX;
    dpiY_ = dpiY;
    metadata_ = std::move(block);
    return true;
}

void CImageCodec::Reset() {
    path_.clear();
    format_ = ImageFileFormat::Unknown;
    frameCount_ = 0;
    dpiX_ = dpiY_ = 0;
    metadata_.reset();
}

bool CImageCodec::DecodeFrame(int index, CImageBuffer& out) const {
    if (!IsOpen()) {
        out.Clear();
        return imaging::Fail("codec", "no file is open", "");
    }
    // Frames count from 0: a file with 3 frames accepts 0 to 2.
    if (index < 0 || index >= frameCount_) {
        out.Clear();
        return imaging::Fail("codec", "no frame " + std::to_string(index), imaging::DisplayName(path_));
    }
    return imaging::DecodeFileFrame(path_, index, out);
}

std::unique_ptr<CImageCodec> CImageCodec::Clone() const {
    // The copy shares the metadata block instead of duplicating it.
    return std::make_unique<CImageCodec>(*this);
}

void CImageCodec::SetResolution(double dpiX, double dpiY) {
    dpiX_ = dpiX > 0 ? dpiX : 0;
    // Uses the already cleaned dpiX_, so (300, 0) gives 300 by 300 and (-1, 0) gives 0 by 0.
    dpiY_ = dpiY > 0 ? dpiY : dpiX_;
}

bool CImageCodec::GetMetadata(CImageMetadata& out) const {
    out.SetBlock(metadata_, dpiX_, dpiY_);
    return metadata_ != nullptr;
}

std::unique_ptr<CImageCodec> CreateImageCodec() {
    return std::make_unique<CImageCodec>();
}
