// Exiv2's readable label of a metadata key ("Exif.Image.Model" is "Model").
#pragma once

#include <string>

namespace imaging {

// The tag's label in Exiv2's tables (in Exiv2's language where it translates them); for a tag without one,
// its name (the key's last part); an empty key gives an empty text.
std::string MetadataLabel(const std::string& key);

}  // namespace imaging
