/*
 * Shrinks or enlarges 24-bit pictures by averaging whole source pixels, in integers throughout.
 * Spans fixes which source columns and rows belong to each destination cell. The buffer version
 * adds up each band of rows into column sums, then adds those sums across each cell and divides.
 * The vector version allocates padded rows and hands them to it.
 */
#include "viewer/photo/Stretch.h"

#include "viewer/photo/PhotoItem.h"

#include <algorithm>

namespace {

// The source range [first, last) under destination cell i of n over size.
struct Span {
    int first;
    int last;
};

std::vector<Span> Spans(int size, int n)
{
    std::vector<Span> spans(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        // The product is taken in 64 bits so that large sizes do not overflow. Size 5 over 2 cells
        // gives [0, 2) and [2, 5); size 2 over 4 cells gives [0, 1) twice, then [1, 2) twice.
        const int first = static_cast<int>(int64_t(i) * size / n);
        const int last = std::max(first + 1, static_cast<int>(int64_t(i + 1) * size / n));
        spans[static_cast<size_t>(i)] = {first, std::min(last, size)};
    }
    return spans;
}

}  // namespace

void StretchArea24(const uint8_t* source, int sourceWidth, int sourceHeight, size_t sourceStride, uint8_t* destination,
                   int destinationWidth, int destinationHeight, size_t destinationStride)
{
    if (!source || !destination || sourceWidth <= 0 || sourceHeight <= 0 || destinationWidth <= 0 ||
        destinationHeight <= 0)
        return;
    const std::vector<Span> columns = Spans(sourceWidth, destinationWidth);
    const std::vector<Span> rows = Spans(sourceHeight, destinationHeight);
    // Column sums of the current band of source rows, one per channel.
    std::vector<uint32_t> sums(size_t(3) * size_t(sourceWidth));
    for (int oy = 0; oy < destinationHeight; ++oy) {
        const Span band = rows[static_cast<size_t>(oy)];
        std::fill(sums.begin(), sums.end(), 0u);
        for (int y = band.first; y < band.last; ++y) {
            const uint8_t* row = source + size_t(y) * sourceStride;
            // Covers three bytes for each source pixel, so row padding is not read.
            for (size_t k = 0; k < sums.size(); ++k)
                sums[k] += row[k];
        }
        const uint32_t height = static_cast<uint32_t>(band.last - band.first);
        uint8_t* out = destination + size_t(oy) * destinationStride;
        for (int ox = 0; ox < destinationWidth; ++ox) {
            const Span cell = columns[static_cast<size_t>(ox)];
            uint64_t total[3] = {0, 0, 0};
            for (int x = cell.first; x < cell.last; ++x)
                for (int c = 0; c < 3; ++c)
                    total[c] += sums[size_t(3) * size_t(x) + size_t(c)];
            // At least 1, since no span is empty. Adding half of it rounds: a total of 510 over 4
            // pixels gives 512 / 4 = 128.
            const uint64_t n = uint64_t(height) * uint64_t(cell.last - cell.first);
            for (int c = 0; c < 3; ++c)
                out[3 * ox + c] = static_cast<uint8_t>((total[c] + n / 2) / n);
        }
    }
}

std::vector<uint8_t> StretchArea24(const uint8_t* pixels, int width, int height, int outWidth, int outHeight)
{
    if (outWidth <= 0 || outHeight <= 0)
        return {};
    const size_t outRow = static_cast<size_t>(DibRowBytes(static_cast<uint64_t>(outWidth), 24));
    // The zeros also fill the row padding, and remain as the picture when the source is empty or
    // null.
    std::vector<uint8_t> out(outRow * size_t(outHeight), 0);
    if (width > 0 && height > 0)
        StretchArea24(pixels, width, height, static_cast<size_t>(DibRowBytes(static_cast<uint64_t>(width), 24)),
                      out.data(), outWidth, outHeight, outRow);
    return out;
}
