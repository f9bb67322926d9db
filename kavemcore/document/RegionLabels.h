#pragma once
// The thresholded map of an image region and its labelling by 8-connected
// component. Cells: 0 at or below the threshold, 1 above it but in a
// component of 15 cells or fewer (or past the label table), 2 and up the
// label of a kept component (the smallest label of its class).

#include "KavemApi.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class KAVEM_API COLOR_GRADIENT_MAP {
public:
    enum : int {
        LABEL_LIMIT = 10000,     // entries of the label table
        SMALLEST_COMPONENT = 16  // smaller components are discarded
    };

    // A width x height map whose region x0 .. x1, y0 .. y1 (clipped to the
    // grid) holds 1 where the grid's value exceeds the threshold.
    COLOR_GRADIENT_MAP(const int32_t* grid, int width, int height, int x0, int y0, int x1, int y1,
                       int32_t threshold);

    // Labels the set cells, columns left to right and cells top to bottom,
    // joining equivalent labels to the smaller one; components of 15 cells
    // or fewer become 1. False when the label table ran out: the cells
    // that needed a label past it stay 1.
    bool label();

    // The cell; 0 outside the region.
    uint16_t at(int x, int y) const;

private:
    uint16_t& cell(int x, int y) { return cells_[static_cast<size_t>(y) * width_ + x]; }
    uint16_t root(uint16_t label) const;
    uint16_t join(uint16_t a, uint16_t b);
    uint16_t newLabel();

    int width_;
    int height_;
    int xmin_, xmax_, ymin_, ymax_;
    std::vector<uint16_t> cells_;
    std::vector<uint16_t> parent_;
    int nextLabel_ = 2;
    bool full_ = false;
};
