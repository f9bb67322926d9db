/*
 * Thresholds a clipped region into 0 and 1 cells, then labels the connected ones in two stages. A
 * first scan gives provisional labels and records in a parent table which of them touch; later
 * passes replace each label by its root and drop the small components. Parents never exceed their
 * children, so a root is the smallest label of its class.
 */
#include "document/RegionLabels.h"

#include <algorithm>

COLOR_GRADIENT_MAP::COLOR_GRADIENT_MAP(const int32_t* grid, int width, int height, int x0, int y0, int x1, int y1,
                                       int32_t threshold)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      xmin_(std::max(x0, 0)),
      xmax_(std::min(x1, width_ - 1)),
      ymin_(std::max(y0, 0)),
      ymax_(std::min(y1, height_ - 1)),
      cells_(static_cast<size_t>(width_) * height_, 0),
      parent_(LABEL_LIMIT, 0)
{
    // An empty column range keeps the loops from touching the null grid, and at() then answers 0
    // everywhere.
    if (!grid)
        xmax_ = xmin_ - 1;
    for (int y = ymin_; y <= ymax_; ++y)
        for (int x = xmin_; x <= xmax_; ++x)
            cell(x, y) = grid[static_cast<size_t>(y) * width_ + x] > threshold ? 1 : 0;
}

uint16_t COLOR_GRADIENT_MAP::at(int x, int y) const
{
    if (x < xmin_ || x > xmax_ || y < ymin_ || y > ymax_)
        return 0;
    return cells_[static_cast<size_t>(y) * width_ + x];
}

uint16_t COLOR_GRADIENT_MAP::root(uint16_t label) const
{
    while (parent_[label] != label)
        label = parent_[label];
    return label;
}

uint16_t COLOR_GRADIENT_MAP::join(uint16_t a, uint16_t b)
{
    // Example: with 5 -> 4 and 3 -> 2, join(5, 3) finds roots 4 and 2, points 4 at 2, then
    // shortens 5 -> 4 to 5 -> 2.
    const uint16_t ra = root(a), rb = root(b);
    const uint16_t smaller = std::min(ra, rb);
    parent_[ra] = smaller;
    parent_[rb] = smaller;
    // Shorten the paths walked next time; the roots stay what they are.
    for (uint16_t l : {a, b})
        while (parent_[l] != smaller) {
            const uint16_t up = parent_[l];
            parent_[l] = smaller;
            l = up;
        }
    return smaller;
}

uint16_t COLOR_GRADIENT_MAP::newLabel()
{
    // Labels start at 2, since 0 and 1 are cell states, so 2 .. 9999 can be handed out.
    if (nextLabel_ >= LABEL_LIMIT) {
        full_ = true;
        return 1;
    }
    const auto l = static_cast<uint16_t>(nextLabel_++);
    parent_[l] = l;
    return l;
}

bool COLOR_GRADIENT_MAP::label()
{
    auto labelled = [&](int x, int y) -> uint16_t {
        if (x < xmin_ || x > xmax_ || y < ymin_ || y > ymax_)
            return 0;
        const uint16_t v = cell(x, y);
        return v >= 2 ? v : 0;
    };
    for (int x = xmin_; x <= xmax_; ++x)
        for (int y = ymin_; y <= ymax_; ++y) {
            if (cell(x, y) == 0)
                continue;
            // The four neighbours this scan order has already visited: above, and the three in the
            // column to the left.
            const uint16_t a = labelled(x, y - 1), b = labelled(x - 1, y + 1), c = labelled(x - 1, y),
                           d = labelled(x - 1, y - 1);
            // Joins happen only where no common neighbour has linked the two already. Above (a)
            // touches c and d, so those need no join with it; b lies two rows from a and from d.
            // Hence a with b is joined, and b with d only when c, which touches both, is
            // unlabelled.
            uint16_t v;
            if (x == xmin_)
                v = a ? a : newLabel();
            else if (y == ymax_ && y != ymin_)
                v = a ? a : d ? d : c ? c : newLabel();
            else if (a && b)
                v = join(a, b);
            else if (a)
                v = a;
            else if (b)
                v = !c && d ? join(b, d) : b;
            else
                v = c ? c : d ? d : newLabel();
            cell(x, y) = v;
        }

    // Counted per root, and only after the whole scan, because a late join can still merge two
    // small parts into a component worth keeping.
    std::vector<int> counts(LABEL_LIMIT, 0);
    for (int y = ymin_; y <= ymax_; ++y)
        for (int x = xmin_; x <= xmax_; ++x)
            if (uint16_t& v = cell(x, y); v >= 2) {
                v = root(v);
                ++counts[v];
            }
    for (int y = ymin_; y <= ymax_; ++y)
        for (int x = xmin_; x <= xmax_; ++x)
            if (uint16_t& v = cell(x, y); v >= 2 && counts[v] < SMALLEST_COMPONENT)
                v = 1;
    return !full_;
}
