// Reduced decodes while the rows stream in: a picture shrinks by a whole factor without ever being held at
// full size. Rows, parts of rows and interlaced passes may arrive in any order.
#pragma once

#include <cstdint>
#include <vector>

#include "imaging/ImageBuffer.h"

namespace imaging {

class BoxReducer {
public:
    // The largest whole factor by which a stored width x height picture still covers the box once it is
    // fitted in it (the box is for the upright picture: `turned` when the picture stands a quarter turn from
    // its stored rows). 1 when there is no box or nothing to gain.
    static int FactorFor(int width, int height, int boxWidth, int boxHeight, bool turned);

    // Takes the sums for the reduced picture; false when that memory could not be had.
    bool Start(int width, int height, int factor);
    int Factor() const { return factor_; }

    // Adds `count` pixels (0xAARRGGBB, not premultiplied) of row y, from column x on, `step` columns apart.
    // Pixels never added count as transparent black.
    void Add(int y, int x, int step, const std::uint32_t* pixels, int count);
    void AddRow(int y, const std::uint32_t* pixels) { Add(y, 0, 1, pixels, width_); }

    // Each pixel of `out` is the alpha-weighted mean of its factor x factor block.
    bool Finish(CImageBuffer& out);

private:
    int width_ = 0;
    int height_ = 0;
    int factor_ = 1;
    int outWidth_ = 0;
    int outHeight_ = 0;
    std::vector<std::uint64_t> sums_;  // per reduced pixel: alpha, then blue, green and red times alpha
    std::vector<std::uint32_t> columnOffset_;  // a column's first sum in its reduced row
};

}  // namespace imaging
