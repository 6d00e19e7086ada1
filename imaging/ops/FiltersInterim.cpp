// Interim entry points of the two-slider filters: each leaves the picture as it is. Replaced by the real
// operations in ops/Filters*.cpp.
#include "imaging/ImageBuffer.h"

// Every method here ignores its arguments and returns IsValid(), so a valid picture reports
// success with its pixels unchanged and an invalid one reports failure. No error text is set here.
// A program may hold only one definition of each member, so a body here cannot be linked together
// with its counterpart in FiltersLens.cpp or FiltersTone.cpp.
bool CImageBuffer::Filter11(float) {
    return IsValid();
}

bool CImageBuffer::Filter12(float, int) {
    return IsValid();
}

bool CImageBuffer::Filter32(int) {
    return IsValid();
}

bool CImageBuffer::Filter33(int) {
    return IsValid();
}

bool CImageBuffer::Filter34(int) {
    return IsValid();
}

bool CImageBuffer::Filter36(int) {
    return IsValid();
}

bool CImageBuffer::Filter37(int) {
    return IsValid();
}

bool CImageBuffer::Filter38(int) {
    return IsValid();
}

bool CImageBuffer::Filter39(int, int) {
    return IsValid();
}

bool CImageBuffer::Filter40(int) {
    return IsValid();
}

bool CImageBuffer::ApplyFloatStep(float, int) {
    return IsValid();
}

bool CImageBuffer::Filter42(float, int, int) {
    return IsValid();
}

bool CImageBuffer::ToneEffect101() {
    return IsValid();
}

bool CImageBuffer::ToneEffect102() {
    return IsValid();
}

bool CImageBuffer::ToneEffect103() {
    return IsValid();
}

bool CImageBuffer::ApplyLevel(int) {
    return IsValid();
}

// Only this picture is checked: an empty or differently sized second picture still gives true
// here, whereas BlendImages rejects both.
bool CImageBuffer::CombineWith(const CImageBuffer&, int, int) {
    return IsValid();
}

bool CImageBuffer::PrepareFilter48() {
    return IsValid();
}

bool CImageBuffer::Filter49(int) {
    return IsValid();
}

bool CImageBuffer::Filter50(int) {
    return IsValid();
}

bool CImageBuffer::Filter52(int, int) {
    return IsValid();
}

bool CImageBuffer::Filter52Single(bool, int) {
    return IsValid();
}

bool CImageBuffer::Filter57(int) {
    return IsValid();
}

// The mode is not checked, so 1 succeeds here, while the version in FiltersTone.cpp accepts just 0
// and 2.
bool CImageBuffer::Filter58(int, int, float) {
    return IsValid();
}

bool CImageBuffer::Filter60(int) {
    return IsValid();
}

bool CImageBuffer::Filter61(int) {
    return IsValid();
}

bool CImageBuffer::Filter62(int, int) {
    return IsValid();
}

bool CImageBuffer::SetColorTemperature(int) {
    return IsValid();
}
