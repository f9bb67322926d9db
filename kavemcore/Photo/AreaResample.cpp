#include "Photo/AreaResample.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// One target column (or row) of the area resampling: the source pixels
// it overlaps, from first, with their overlaps at weights[offset...].
struct AreaSpan {
    int first;
    int count;
    int offset;
};

// The spans of n target pixels starting at start, each 1/scale long, over
// a source of size pixels. The weights hold at most n + size + 1 entries.
void AreaSpans(int n, int size, double start, double scale, std::vector<AreaSpan>& spans,
               std::vector<double>& weights)
{
    spans.resize(static_cast<size_t>(n));
    weights.clear();
    const double step = 1.0 / scale;
    for (int j = 0; j < n; ++j) {
        const double a = start + j * step;
        const double b = a + step;
        AreaSpan& span = spans[static_cast<size_t>(j)];
        span.offset = static_cast<int>(weights.size());
        span.count = 0;
        span.first = 0;
        if (!(b > 0.0) || !(a < size))
            continue;
        const int k0 = a > 0.0 ? static_cast<int>(std::floor(a)) : 0;
        const int k1 = b < size ? static_cast<int>(std::ceil(b)) - 1 : size - 1;
        span.first = k0;
        for (int k = k0; k <= k1; ++k)
            weights.push_back(std::min(b, k + 1.0) - std::max(a, static_cast<double>(k)));
        span.count = k1 - k0 + 1;
    }
}

// The sums of one source row over the target columns' spans.
void RowSums(const unsigned char* from, const std::vector<AreaSpan>& columns, const std::vector<double>& weights,
             double* line)
{
    for (size_t j = 0; j < columns.size(); ++j) {
        const AreaSpan& column = columns[j];
        const unsigned char* p = from + column.first;
        const double* weight = weights.data() + column.offset;
        double sum = 0.0;
        for (int c = 0; c < column.count; ++c)
            sum += p[c] * weight[c];
        line[j] = sum;
    }
}

// Adds the source row's sums times the weight to the target row's (the
// first sets them: every term is at least +0, so 0 + x is x).
void AddRowSums(double* __restrict sums, const double* __restrict line, size_t n, double weight, bool first)
{
    if (first)
        for (size_t j = 0; j < n; ++j)
            sums[j] = line[j] * weight;
    else
        for (size_t j = 0; j < n; ++j)
            sums[j] += line[j] * weight;
}

// True when the target rows take the same source rows with the same weights.
bool SameRows(const AreaSpan& a, const AreaSpan& b, const std::vector<double>& weights)
{
    return a.count == b.count && a.first == b.first &&
           std::equal(weights.begin() + a.offset, weights.begin() + a.offset + a.count, weights.begin() + b.offset);
}

}  // namespace

// A source row's sums over the columns are made once for all the target
// rows it meets: the last two made are kept, by source row parity, which
// serves neighbouring target rows that share a source row. A target row
// whose source rows and weights are the previous one's is its copy.
void ResampleAreaBytes(unsigned char* target, std::ptrdiff_t stride, int width, int height,
                       const unsigned char* pixels, int w, int h, double startX, double startY, double scale,
                       const unsigned char* table)
{
    if (!pixels)
        w = h = 0;
    std::vector<AreaSpan> columns, rows;
    std::vector<double> columnWeights, rowWeights;
    AreaSpans(width, w, startX, scale, columns, columnWeights);
    AreaSpans(height, h, startY, scale, rows, rowWeights);
    const double norm = scale * scale;
    const size_t n = static_cast<size_t>(width);
    std::vector<double> lines(2 * n), sums(n);
    int lineRow[2] = {-1, -1};
    for (int i = 0; i < height; ++i) {
        const AreaSpan& row = rows[static_cast<size_t>(i)];
        unsigned char* out = target + i * stride;
        if (i > 0 && SameRows(row, rows[static_cast<size_t>(i - 1)], rowWeights)) {
            std::memcpy(out, out - stride, n);
            continue;
        }
        if (row.count == 0)
            std::fill(sums.begin(), sums.end(), 0.0);
        for (int r = 0; r < row.count; ++r) {
            const int source = row.first + r;
            const int slot = source & 1;
            double* line = lines.data() + slot * n;
            if (lineRow[slot] != source) {
                RowSums(pixels + static_cast<long>(source) * w, columns, columnWeights, line);
                lineRow[slot] = source;
            }
            AddRowSums(sums.data(), line, n, rowWeights[static_cast<size_t>(row.offset + r)], r == 0);
        }
        for (size_t j = 0; j < n; ++j)
            out[j] = ResampledByte(sums[j] * norm, table);
    }
}
