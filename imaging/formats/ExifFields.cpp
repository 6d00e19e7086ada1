// A bounded reader of IFD0's orientation and resolution tags.
#include "imaging/formats/ExifFields.h"

namespace imaging {

namespace {

// Walks the first directory of a TIFF block held in memory and copies a few tags into the caller's
// struct. ReadExifFields takes the byte order from the first byte, proves that the whole entry
// table lies inside the block, and then reads the entries without further checks. U16 and U32 test
// nothing themselves, so Has must have passed first.
struct Reader {
    const std::uint8_t* data;
    std::size_t size;
    bool little;

    // Subtracting instead of adding offset and count means that large values cannot wrap; the
    // first test keeps the subtraction from going below zero.
    bool Has(std::size_t offset, std::size_t count) const { return offset <= size && count <= size - offset; }
    std::uint32_t U16(std::size_t o) const {
        return little ? data[o] | (data[o + 1] << 8) : (data[o] << 8) | data[o + 1];
    }
    std::uint32_t U32(std::size_t o) const {
        return little
                   ? data[o] | (data[o + 1] << 8) | (data[o + 2] << 16) | (std::uint32_t(data[o + 3]) << 24)
                   : (std::uint32_t(data[o]) << 24) | (data[o + 1] << 16) | (data[o + 2] << 8) | data[o + 3];
    }
    double Rational(std::size_t o) const {
        if (!Has(o, 8))
            return 0;
        const std::uint32_t d = U32(o + 4);
        return d == 0 ? 0 : double(U32(o)) / d;
    }
};

}  // namespace

bool ReadExifFields(const std::uint8_t* tiff, std::size_t size, ExifFields* fields) {
    if (tiff == nullptr || size < 8)
        return false;
    Reader r{tiff, size, tiff[0] == 'I'};
    if (!((tiff[0] == 'I' && tiff[1] == 'I') || (tiff[0] == 'M' && tiff[1] == 'M')) || r.U16(2) != 42)
        return false;
    const std::size_t ifd = r.U32(4);
    if (!r.Has(ifd, 2))
        return false;
    const std::size_t count = r.U16(ifd);
    if (!r.Has(ifd + 2, count * 12))
        return false;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t e = ifd + 2 + i * 12;
        const std::uint32_t tag = r.U16(e);
        const std::uint32_t type = r.U16(e + 2);
        // Values outside 1..8 leave the field as it was.
        if (tag == 0x0112 && type == 3) {
            const int value = static_cast<int>(r.U16(e + 8));
            if (value >= 1 && value <= 8)
                fields->orientation = value;
        } else if ((tag == 0x011A || tag == 0x011B) && type == 5) {
            // Eight bytes do not fit in the entry, so its value field holds an offset from the
            // block's start, which Rational checks itself.
            const double value = r.Rational(r.U32(e + 8));
            (tag == 0x011A ? fields->xResolution : fields->yResolution) = value;
        } else if (tag == 0x0128 && type == 3) {
            fields->resolutionUnit = static_cast<int>(r.U16(e + 8));
        }
    }
    return true;
}

}  // namespace imaging
