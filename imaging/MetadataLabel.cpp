// Metadata labels from Exiv2's tag tables. No Exiv2 exception leaves this file.
#include "imaging/MetadataLabel.h"

#include <exiv2/exiv2.hpp>

#include <exception>

namespace imaging {

namespace {

// Turns a metadata key into a readable label: the key's prefix selects the Exiv2 key class that is
// asked for the tag's label, then its name, and where no class fits or Exiv2 throws, the text
// after the last dot is used.
std::string LastPart(const std::string& key) {
    const std::size_t dot = key.rfind('.');
    return dot == std::string::npos ? key : key.substr(dot + 1);
}

template <class Key>
std::string LabelOf(const std::string& key) {
    const Key parsed(key);
    std::string label = parsed.tagLabel();
    return label.empty() ? parsed.tagName() : label;
}

}  // namespace

std::string MetadataLabel(const std::string& key) {
    try {
        if (key.rfind("Exif.", 0) == 0)
            return LabelOf<Exiv2::ExifKey>(key);
        if (key.rfind("Iptc.", 0) == 0)
            return LabelOf<Exiv2::IptcKey>(key);
        if (key.rfind("Xmp.", 0) == 0)
            return LabelOf<Exiv2::XmpKey>(key);
    } catch (const std::exception&) {
    }
    // Reached for unknown prefixes and rejected keys alike, so "Foo.Bar" gives "Bar".
    return LastPart(key);
}

}  // namespace imaging
