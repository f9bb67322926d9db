/*
 * Scales 512 x 512 photos to fixed sizes through a brightness table, and resamples pictures of any
 * size through an affine map. The shrinking kernels share ReduceBlocks and differ only in their
 * weights, while enlarging is written out by hand; PhotoScaleKernels lists them all by output
 * size. The rotation and reflection maps lead from destination to source, which is the direction
 * ResampleAffine walks.
 */
#include "Photo/PHTRANSF/ScaleKernels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace {

constexpr int kSide = 512;

// The first index is the output pixel within a block, the second the source pixel.
template <int B, int N>
using AxisWeights = std::array<std::array<int, B>, N>;

// Equal weights reduce a block to its plain average: for B = 2 the four pixels are summed and
// divided by 2 * 2.
template <int B>
constexpr AxisWeights<B, 1> Ones()
{
    AxisWeights<B, 1> w{};
    for (int i = 0; i < B; ++i)
        w[0][i] = 1;
    return w;
}

constexpr AxisWeights<2, 1> kOnes2 = Ones<2>();
constexpr AxisWeights<4, 1> kOnes4 = Ones<4>();
constexpr AxisWeights<8, 1> kOnes8 = Ones<8>();

// Weights follow how far each third of the block overlaps a source pixel. A third of 4 pixels is 1
// 1/3 wide, hence 3 to 1; the middle one takes two equal parts. Rows may have different totals,
// here 4, 2 and 4, because each is divided by its own.
constexpr AxisWeights<4, 3> kThirdsOf4 = {{{3, 1, 0, 0}, {0, 1, 1, 0}, {0, 0, 1, 3}}};
constexpr AxisWeights<8, 3> kThirdsOf8 = {
    {{3, 3, 2, 0, 0, 0, 0, 0}, {0, 0, 1, 3, 3, 1, 0, 0}, {0, 0, 0, 0, 0, 2, 3, 3}}};

template <int B, int N>
constexpr std::array<int, N> AxisTotals(const AxisWeights<B, N>& w)
{
    std::array<int, N> total{};
    for (int k = 0; k < N; ++k)
        for (int i = 0; i < B; ++i)
            total[k] += w[k][i];
    return total;
}

// Per axis: output k of a block of B source pixels takes source i with
// weight W[k][i]. Output (k, l) is the weighted sum divided by the product
// of the two axis totals, truncating.
// The weights are a constant of the kernel, so that the divisions by the
// totals become multiplications.
template <int B, int N, const AxisWeights<B, N>& w>
void ReduceBlocks(unsigned char* destination, const unsigned char* source, const unsigned char* table)
{
    // For B = 4 and N = 3 this gives 128 blocks per axis and an output side of 384. B must divide
    // 512, or the last pixels would be left out.
    constexpr int blocks = kSide / B;
    constexpr int outSide = blocks * N;
    constexpr std::array<int, N> total = AxisTotals<B, N>(w);
    for (int by = 0; by < blocks; ++by) {
        const unsigned char* block = source + by * B * kSide;
        for (int bx = 0; bx < blocks; ++bx, block += B) {
            // Column sums per output column first, then rows.
            std::array<std::array<int, N>, B> rowSums{};
            for (int r = 0; r < B; ++r)
                for (int l = 0; l < N; ++l)
                    for (int c = 0; c < B; ++c)
                        rowSums[r][l] += w[l][c] * block[r * kSide + c];
            for (int k = 0; k < N; ++k)
                for (int l = 0; l < N; ++l) {
                    int sum = 0;
                    for (int r = 0; r < B; ++r)
                        sum += w[k][r] * rowSums[r][l];
                    // The weights are not negative, so the mean stays within 0 .. 255 and can
                    // index the table: a white block with totals 4 and 2 gives 2040 / 8 = 255. The
                    // table is applied after averaging, so it acts on the mean and not on the
                    // single pixels.
                    destination[(by * N + k) * outSide + bx * N + l] = table[sum / (total[k] * total[l])];
                }
        }
    }
}

}  // namespace

void ScalePhotoTo512(unsigned char* destination, const unsigned char* source, const unsigned char* table)
{
    for (int i = 0; i < kSide * kSide; ++i)
        destination[i] = table[source[i]];
}

// Turns each 2 x 2 block into 3 x 3: corners keep the source pixels, edges average two and the
// centre averages four. Averages truncate, so 10 and 21 give 15. The sums are made in int and
// cannot wrap as bytes would.
void ScalePhotoTo768(unsigned char* destination, const unsigned char* source, const unsigned char* table)
{
    constexpr int out = 768;
    for (int by = 0; by < kSide / 2; ++by) {
        const unsigned char* top = source + 2 * by * kSide;
        const unsigned char* bottom = top + kSide;
        unsigned char* row0 = destination + 3 * by * out;
        unsigned char* row1 = row0 + out;
        unsigned char* row2 = row1 + out;
        for (int bx = 0; bx < kSide / 2; ++bx) {
            const int a = top[2 * bx], b = top[2 * bx + 1], c = bottom[2 * bx], d = bottom[2 * bx + 1];
            const int x = 3 * bx;
            row0[x] = table[a];
            row0[x + 1] = table[(a + b) / 2];
            row0[x + 2] = table[b];
            row1[x] = table[(a + c) / 2];
            row1[x + 1] = table[(a + b + c + d) / 4];
            row1[x + 2] = table[(b + d) / 2];
            row2[x] = table[c];
            row2[x + 1] = table[(c + d) / 2];
            row2[x + 2] = table[d];
        }
    }
}

void ScalePhotoTo256(unsigned char* destination, const unsigned char* source, const unsigned char* table)
{
    ReduceBlocks<2, 1, kOnes2>(destination, source, table);
}

void ScalePhotoTo384(unsigned char* destination, const unsigned char* source, const unsigned char* table)
{
    ReduceBlocks<4, 3, kThirdsOf4>(destination, source, table);
}

void ScalePhotoTo128(unsigned char* destination, const unsigned char* source, const unsigned char* table)
{
    ReduceBlocks<4, 1, kOnes4>(destination, source, table);
}

void ScalePhotoTo192(unsigned char* destination, const unsigned char* source, const unsigned char* table)
{
    ReduceBlocks<8, 3, kThirdsOf8>(destination, source, table);
}

// Repeats each pixel as a 2 x 2 square without interpolation, so one table lookup serves four
// outputs.
void ScalePhotoTo1024(unsigned char* destination, const unsigned char* source, const unsigned char* table)
{
    constexpr int out = 1024;
    for (int y = 0; y < kSide; ++y) {
        unsigned char* row0 = destination + 2 * y * out;
        unsigned char* row1 = row0 + out;
        for (int x = 0; x < kSide; ++x) {
            const unsigned char v = table[source[y * kSide + x]];
            row0[2 * x] = row0[2 * x + 1] = row1[2 * x] = row1[2 * x + 1] = v;
        }
    }
}

void ScalePhotoTo64(unsigned char* destination, const unsigned char* source, const unsigned char* table)
{
    ReduceBlocks<8, 1, kOnes8>(destination, source, table);
}

// The two numbers are the width and height that the kernel writes, so the destination must hold
// their product in bytes.
const PHOTO_SCALE_ENTRY PhotoScaleKernels[PHOTO_SCALE_KERNEL_COUNT] = {
    {512, 512, ScalePhotoTo512},   {768, 768, ScalePhotoTo768},   {256, 256, ScalePhotoTo256},
    {384, 384, ScalePhotoTo384},   {128, 128, ScalePhotoTo128},   {192, 192, ScalePhotoTo192},
    {1024, 1024, ScalePhotoTo1024}, {64, 64, ScalePhotoTo64},
};

// Walks the destination and fetches one source pixel for each position, so no holes appear. The
// buffers must not overlap, since source pixels are still read after rows have been written.
void ResampleAffine(unsigned char* destination, int destinationWidth, int destinationHeight,
                    const unsigned char* source, int sourceWidth, int sourceHeight, const PIXEL_AFFINE_MAP& map)
{
    for (int i = 0; i < destinationHeight; ++i) {
        unsigned char* out = destination + static_cast<size_t>(i) * destinationWidth;
        // Positions are pixel centres, and the cast below truncates to the pixel that contains the
        // point. Under an identity map column 3 is looked up at 3.5 and gives pixel 3.
        const double row = i + 0.5;
        for (int j = 0; j < destinationWidth; ++j) {
            const double column = j + 0.5;
            const double x = map.xOffset + row * map.xFromRow + column * map.xFromColumn;
            const double y = map.yOffset + row * map.yFromRow + column * map.yFromColumn;
            // Written so that a NaN position falls outside.
            const bool inside = x >= 0 && x < sourceWidth && y >= 0 && y < sourceHeight;
            out[j] = inside ? source[static_cast<size_t>(y) * sourceWidth + static_cast<size_t>(x)] : 0;
        }
    }
}

// The offsets place the destination's centre on the source's centre, without scaling. At angle 0 a
// 512-wide destination and a 256-wide source get an x offset of -128, so the source sits in the
// middle with 0 around it.
PIXEL_AFFINE_MAP RotationMap(int destinationWidth, int destinationHeight, int sourceWidth, int sourceHeight,
                             double angle)
{
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    return {c, s, (sourceWidth - c * destinationWidth - s * destinationHeight) / 2,
            -s, c, (s * destinationWidth + sourceHeight - c * destinationHeight) / 2};
}

PIXEL_AFFINE_MAP ReflectionMap(double x1, double y1, double x2, double y2)
{
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    const double q = dx * dx + dy * dy;
    // Equal points define no line and would divide by zero. With NaN in the map each position
    // fails the inside test, so the picture becomes 0.
    if (q == 0) {
        const double nan = std::nan("");
        return {nan, nan, nan, nan, nan, nan};
    }
    // These are the cosine and sine of twice the line's angle. For a vertical line at x = 10 they
    // are -1 and 0, so x becomes 20 - x and y stays. A reflection is its own inverse, so the same
    // map serves from destination to source.
    const double u = (dx * dx - dy * dy) / q;
    const double v = 2 * dx * dy / q;
    return {u, v, x1 - x1 * u - y1 * v, v, -u, y1 - x1 * v + y1 * u};
}

void RotateBuffer(unsigned char* destination, int destinationWidth, int destinationHeight,
                  const unsigned char* source, int sourceWidth, int sourceHeight, double angle)
{
    ResampleAffine(destination, destinationWidth, destinationHeight, source, sourceWidth, sourceHeight,
                   RotationMap(destinationWidth, destinationHeight, sourceWidth, sourceHeight, angle));
}

void ReflectBuffer(unsigned char* destination, int destinationWidth, int destinationHeight,
                   const unsigned char* source, int sourceWidth, int sourceHeight, double x1, double y1, double x2,
                   double y2)
{
    ResampleAffine(destination, destinationWidth, destinationHeight, source, sourceWidth, sourceHeight,
                   ReflectionMap(x1, y1, x2, y2));
}
