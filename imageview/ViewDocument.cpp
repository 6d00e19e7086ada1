// Opening the view's document from a file, a taken picture or a blank one, and its copy-on-write picture.
#include "imageview/ViewDocument.h"

#include <cmath>
#include <filesystem>
#include <system_error>
#include <utility>

#include "imaging/ImageCodec.h"
#include "platform/system/PlatformTypes.h"

CViewDocument::CViewDocument() : picture(std::make_shared<CImageBuffer>()) {}

CViewDocument::~CViewDocument() = default;

void CViewDocument::Reset() {
    committedBase.reset();
    loadedFromFile = false;
    jpeg = false;
    fileSize = 0;
    resolution = 96;
    sourceSize = CSize(0, 0);
    loadOptions = CImageLoadOptions();
}

bool CViewDocument::Load(const std::string& path) {
    Clear();
    CImageLoadOptions options;
    options.readMetadata = true;
    auto loaded = std::make_shared<CImageBuffer>();
    if (!loaded->LoadFromFile(path, &options, 1))
        return false;
    Reset();
    picture = std::move(loaded);
    opened = picture;
    loadedFromFile = true;
    jpeg = options.format == ImageFileFormat::Jpeg;
    std::error_code error;
    const std::uintmax_t bytes = std::filesystem::file_size(path, error);
    fileSize = error ? 0 : static_cast<std::int64_t>(bytes);
    if (options.dpiX > 0)
        resolution = static_cast<int>(std::lround(options.dpiX));
    // The file's size as the picture stands upright.
    const bool sideways = options.orientationApplied && options.orientation >= 5 && options.orientation <= 8;
    sourceSize = sideways ? CSize(options.sourceHeight, options.sourceWidth)
                          : CSize(options.sourceWidth, options.sourceHeight);
    if (sourceSize.cx <= 0 || sourceSize.cy <= 0)
        sourceSize = CSize(picture->GetWidth(), picture->GetHeight());
    loadOptions = std::move(options);
    return true;
}

void CViewDocument::Take(CImageBuffer&& image) {
    Reset();
    picture = std::make_shared<CImageBuffer>(std::move(image));
    image.Clear();
    opened = picture;
    sourceSize = CSize(picture->GetWidth(), picture->GetHeight());
}

bool CViewDocument::MakeBlank(int width, int height, COLORREF colour) {
    Reset();
    auto blank = std::make_shared<CImageBuffer>();
    if (!blank->CreateUninitialized(width, height)) {
        Clear();
        return false;
    }
    blank->Fill(0xFF000000u | std::uint32_t(GetRValue(colour)) << 16 | std::uint32_t(GetGValue(colour)) << 8 |
                GetBValue(colour));
    picture = std::move(blank);
    opened = picture;
    sourceSize = CSize(width, height);
    return true;
}

void CViewDocument::Clear() {
    Reset();
    picture = std::make_shared<CImageBuffer>();
    opened.reset();
}

CImageBuffer& CViewDocument::Writable() {
    if (!committedBase) {
        committedBase = picture;
        picture = std::make_shared<CImageBuffer>(*committedBase);
    }
    return *picture;
}

void CViewDocument::ShowPreview(const CImageBuffer& preview) {
    if (!committedBase)
        committedBase = picture;
    picture = std::make_shared<CImageBuffer>(preview);
}

void CViewDocument::SetCommitted(std::shared_ptr<CImageBuffer> newPicture) {
    committedBase.reset();
    picture = newPicture ? std::move(newPicture) : std::make_shared<CImageBuffer>();
}
