// Internal to the image service: whole-file reads and the file probes the codec and metadata objects share.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "imaging/ImageBuffer.h"
#include "imaging/ImageFormat.h"

namespace imaging {

struct MetadataBlock;

struct FileBytes {
    std::unique_ptr<std::uint8_t[]> data;
    std::size_t size = 0;
};

// Reads a whole file, refusing files larger than any picture the size limit allows.
bool ReadFileBytes(const std::string& path, FileBytes* bytes);
// Writes encoded bytes over the file at path through a temporary file; refuses a read-only target.
bool WriteImageBytes(const std::string& path, const std::string& bytes, const std::string& name);
// The same for a file that must not exist yet: false, with nothing written, when something has the name.
bool WriteNewImageBytes(const std::string& path, const std::string& bytes, const std::string& name);
// Decodes frame `index` of a file, upright.
bool DecodeFileFrame(const std::string& path, int index, CImageBuffer& out);
// Format, frame count, resolution and metadata of a file, from its headers.
bool ProbeFile(const std::string& path, ImageFileFormat* format, int* frameCount, double* dpiX, double* dpiY,
               std::shared_ptr<const MetadataBlock>* block);
// The stored size of the first picture in an encoded file.
bool ReadPictureSize(const std::uint8_t* data, std::size_t size, const std::string& name, int* width,
                     int* height);

}  // namespace imaging
