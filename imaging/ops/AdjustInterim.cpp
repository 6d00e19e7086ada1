// Interim entry points of the adjustments: each leaves the picture as it is. Replaced by the real
// operations in ops/Adjust*.cpp.
#include "imaging/ImageBuffer.h"

// Reports success for a valid picture whatever the arguments, without changing a pixel or reading
// the array pointers, so null arrays pass too. A true result therefore does not prove that an
// adjustment ran. A program may hold one definition of each member, so a stub must go once its
// real operation is linked.
bool CImageBuffer::Adjust(int, int, int) {
    return IsValid();
}

bool CImageBuffer::AdjustMulti(int, const int*, const int*) {
    return IsValid();
}

bool CImageBuffer::ApplyFirstFactor(float) {
    return IsValid();
}

bool CImageBuffer::ApplyFactor(float) {
    return IsValid();
}

bool CImageBuffer::ApplyPair(int, int) {
    return IsValid();
}

bool CImageBuffer::OffsetChannels(int, int, int, int, int) {
    return IsValid();
}

bool CImageBuffer::BalanceColors(int, int, int) {
    return IsValid();
}

bool CImageBuffer::Effect266(int, std::uint32_t) {
    return IsValid();
}

bool CImageBuffer::Tint(int, int, float, int) {
    return IsValid();
}

bool CImageBuffer::HueTint(int, int) {
    return IsValid();
}

bool CImageBuffer::ApplyCurves(const std::uint8_t*, const std::uint8_t*, const std::uint8_t*) {
    return IsValid();
}

bool CImageBuffer::ApplyToneCurves(int, const std::uint8_t*, const std::uint8_t*) {
    return IsValid();
}

// Fixed mid-scale level, returned even for an invalid picture.
double CImageBuffer::GetLevelEstimate() const {
    return 128.0;
}
