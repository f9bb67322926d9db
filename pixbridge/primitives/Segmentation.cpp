/*
 * Measures how far each pixel lies from the zero pixels of an 8-bit image, and fills masked holes
 * from the pixels around them. Distances come from a two-pass chamfer sweep or from a marching
 * front whose heap and state bytes live in a buffer the caller supplies, sized by the query
 * function. Float distances such as the front yields then steer inpainting: the init call copies
 * distances and mask into an allocated state and sorts the masked pixels once. Each inpaint call
 * only reads that state, so one state serves many images of the same size until the free call
 * destroys it.
 */
#include "pixbridge/primitives/Segmentation.h"

#include "pixbridge/primitives/Kernel.h"

#include <climits>
#include <cstring>
#include <memory>
#include <new>
#include <numeric>
#include <vector>

using namespace pixbridge;

namespace {

// ---- Fast marching

struct Trial {
    // The arrival time is the heap key; index is the pixel's row-major position, y * width + x.
    float time;
    int32_t index;
};

// The buffer: a heap of trial entries (every pixel enters it at most four
// times), then one state byte a pixel.
int64_t marchingBytes(IppiSize roi)
{
    // For a 4 x 3 region and an 8-byte Trial this gives 12 * 4 * 8 + 12 = 396 bytes. The marching
    // code places its state bytes by the same arithmetic, so both must change together.
    const int64_t n = int64_t(roi.width) * roi.height;
    return n * 4 * int64_t(sizeof(Trial)) + n;
}

// kFar must match the memset that resets the states. Only kKnown is tested by the marching loop; a
// known time is final.
enum : Ipp8u { kFar = 0, kTrial = 1, kKnown = 2 };

// Moves later parents down until t fits, so the smallest time stays at heap[0]. The caller's size
// grows by one, and the array must have room for it.
void pushHeap(Trial* heap, int64_t& size, Trial t)
{
    int64_t i = size++;
    while (i > 0) {
        const int64_t parent = (i - 1) / 2;
        if (heap[parent].time <= t.time)
            break;
        heap[i] = heap[parent];
        i = parent;
    }
    heap[i] = t;
}

// Needs size > 0. The last entry is taken out and sifted down from the root, with the earlier
// child moving up at each level.
Trial popHeap(Trial* heap, int64_t& size)
{
    const Trial top = heap[0];
    const Trial last = heap[--size];
    int64_t i = 0;
    for (;;) {
        int64_t child = 2 * i + 1;
        if (child >= size)
            break;
        // The bound test comes first because the last parent may have no right child.
        if (child + 1 < size && heap[child + 1].time < heap[child].time)
            ++child;
        if (heap[child].time >= last.time)
            break;
        heap[i] = heap[child];
        i = child;
    }
    if (size > 0)
        heap[i] = last;
    return top;
}

// Two-pass chamfer distances with orthogonal step a and diagonal step b.
IppStatus chamfer(const Ipp8u* src, int srcStep, Ipp16u* dst, int dstStep, IppiSize roi, int64_t a, int64_t b)
{
    const int w = roi.width, h = roi.height;
    // Exact chamfer sums in 64 bits; saturated only when written.
    constexpr int64_t far = INT64_MAX / 4;
    std::vector<int64_t> d(size_t(w) * size_t(h));
    // Zero pixels are the seeds. The rest start at a quarter of the 64-bit maximum, so adding a
    // 32-bit step cannot overflow.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            d[size_t(y) * w + x] = row(src, srcStep, y)[x] == 0 ? 0 : far;
    const auto at = [&](int x, int y) -> int64_t& { return d[size_t(y) * w + x]; };
    // The forward pass looks left and at the three pixels above, which this scan has already
    // updated. With a = 2 and b = 3, the pixel diagonally below a lone zero gets min(2 + 2, 3) =
    // 3.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int64_t v = at(x, y);
            if (x > 0)
                v = std::min(v, at(x - 1, y) + a);
            if (y > 0) {
                v = std::min(v, at(x, y - 1) + a);
                if (x > 0)
                    v = std::min(v, at(x - 1, y - 1) + b);
                if (x + 1 < w)
                    v = std::min(v, at(x + 1, y - 1) + b);
            }
            at(x, y) = v;
        }
    // The backward pass covers the opposite neighbours, carrying distances up and to the left. It
    // must run in reverse order and start from the results of the first pass.
    for (int y = h - 1; y >= 0; --y)
        for (int x = w - 1; x >= 0; --x) {
            int64_t v = at(x, y);
            if (x + 1 < w)
                v = std::min(v, at(x + 1, y) + a);
            if (y + 1 < h) {
                v = std::min(v, at(x, y + 1) + a);
                if (x + 1 < w)
                    v = std::min(v, at(x + 1, y + 1) + b);
                if (x > 0)
                    v = std::min(v, at(x - 1, y + 1) + b);
            }
            at(x, y) = v;
        }
    for (int y = 0; y < h; ++y) {
        Ipp16u* out = row(dst, dstStep, y);
        for (int x = 0; x < w; ++x)
            out[x] = Ipp16u(std::min<int64_t>(at(x, y), 65535));
    }
    return ippStsNoErr;
}

}  // namespace

// Holds all that a fill needs besides the image. The vectors are indexed by y * roi.width + x
// without row padding, so they only fit images of exactly this roi.
struct InpaintState8u {
    uint32_t magic;
    IppiSize roi;
    float radius;
    IppiInpaintFlag flag;
    std::vector<int32_t> order;  // masked pixels by rising distance
    std::vector<float> distance;
    std::vector<Ipp8u> masked;
};

namespace {

constexpr uint32_t kInpaintMagic = 0x494e5054;

// The masked pixels of the region in the order they are filled.
void fillOrder(InpaintState8u& s, const Ipp32f* dist, int distStep, const Ipp8u* mask, int maskStep)
{
    const IppiSize roi = s.roi;
    const size_t n = size_t(roi.width) * size_t(roi.height);
    s.distance.resize(n);
    s.masked.resize(n);
    // Copies both planes into packed arrays, so the caller's distance and mask planes are not read
    // again after init.
    for (int y = 0; y < roi.height; ++y)
        for (int x = 0; x < roi.width; ++x) {
            const size_t i = size_t(y) * roi.width + x;
            s.distance[i] = row(dist, distStep, y)[x];
            s.masked[i] = row(mask, maskStep, y)[x] != 0;
            if (s.masked[i])
                s.order.push_back(int32_t(i));
        }
    // Stable, so pixels at equal distance keep their raster order and the fill result is
    // repeatable.
    std::stable_sort(s.order.begin(), s.order.end(),
                     [&](int32_t a, int32_t b) { return s.distance[size_t(a)] < s.distance[size_t(b)]; });
}

// Fills the masked pixels of a copy of src in order, then writes it to dst.
IppStatus inpaint(const Ipp8u* src, int srcStep, Ipp8u* dst, int dstStep, const InpaintState8u& state)
{
    const IppiSize roi = state.roi;
    const int w = roi.width, h = roi.height;
    // Work on a copy, so that the source may be the destination.
    std::vector<Ipp8u> image(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        std::memcpy(image.data() + size_t(y) * w, row(src, srcStep, y), size_t(w));
    std::vector<Ipp8u> known(state.masked.size());
    for (size_t i = 0; i < known.size(); ++i)
        known[i] = !state.masked[i];
    // The window uses the truncated radius, the distance test the exact one. Radius 2.5 gives r =
    // 2 and r2 = 6.25: offset (2, 1) with d2 = 5 counts, offset (2, 2) with d2 = 8 does not.
    const int r = int(state.radius);
    const double r2 = double(state.radius) * state.radius;
    for (const int32_t p : state.order) {
        const int px = p % w, py = p / w;
        double sum = 0, weights = 0;
        for (int qy = std::max(0, py - r); qy <= std::min(h - 1, py + r); ++qy)
            for (int qx = std::max(0, px - r); qx <= std::min(w - 1, px + r); ++qx) {
                const size_t q = size_t(qy) * w + qx;
                const double d2 = double(qx - px) * (qx - px) + double(qy - py) * (qy - py);
                // The pixel being filled is itself still unknown, so it is skipped here and d2 is
                // at least 1 in the division below.
                if (!known[q] || d2 > r2)
                    continue;
                double weight = 1.0 / d2;
                // A neighbour whose distance differs by 1 from that of p has its weight halved;
                // one at the same distance keeps it in full.
                if (state.flag == IPP_INPAINT_TELEA)
                    weight /= 1.0 + std::fabs(double(state.distance[size_t(p)]) - state.distance[q]);
                sum += weight * image[q];
                weights += weight;
            }
        // With no known pixel in reach, p keeps its source value and stays unknown, so later
        // pixels do not draw on it. A filled pixel becomes known at once and feeds the ones after
        // it.
        if (weights > 0) {
            image[size_t(p)] = saturateRound<Ipp8u>(sum / weights);
            known[size_t(p)] = 1;
        }
    }
    for (int y = 0; y < h; ++y)
        std::memcpy(row(dst, dstStep, y), image.data() + size_t(y) * w, size_t(w));
    return ippStsNoErr;
}

}  // namespace

extern "C" {

IppStatus ippiGetDistanceTransformMask_32s(int kerSize, IppiNorm norm, Ipp32s* metrics)
{
    if (!metrics)
        return ippStsNullPtrErr;
    if (kerSize != 3 && kerSize != 5)
        return ippStsSizeErr;
    if (norm != ippiNormInf && norm != ippiNormL1 && norm != ippiNormL2)
        return ippStsBadArgErr;
    // The norm value itself picks the row, so the rows must stay in the order Inf, L1, L2. The
    // caller's array needs room for two values with size 3 and three with size 5.
    static const Ipp32s three[3][2] = {{1, 1}, {1, 2}, {2, 3}};
    static const Ipp32s five[3][3] = {{1, 1, 2}, {1, 2, 3}, {4, 6, 9}};
    if (kerSize == 3)
        std::copy(three[norm], three[norm] + 2, metrics);
    else
        std::copy(five[norm], five[norm] + 3, metrics);
    return ippStsNoErr;
}

IppStatus ippiDistanceTransform_3x3_8u16u_C1R(const Ipp8u* src, int srcStep, Ipp16u* dst, int dstStep, IppiSize roi,
                                              Ipp32s* metrics)
{
    if (!metrics)
        return ippStsNullPtrErr;
    if (const IppStatus s = check(roi, {plane(src, srcStep, roi), plane(dst, dstStep, roi)}))
        return s;
    // With a negative step, longer paths would score lower and the two passes would no longer
    // yield a shortest distance.
    if (metrics[0] < 0 || metrics[1] < 0)
        return ippStsBadArgErr;
    return guarded([&] { return chamfer(src, srcStep, dst, dstStep, roi, metrics[0], metrics[1]); });
}

IppStatus ippiFastMarchingGetBufferSize_8u32f_C1R(IppiSize roi, int* size)
{
    if (!size)
        return ippStsNullPtrErr;
    if (roi.width <= 0 || roi.height <= 0 || marchingBytes(roi) > INT_MAX)
        return ippStsSizeErr;
    *size = int(marchingBytes(roi));
    return ippStsNoErr;
}

IppStatus ippiFastMarching_8u32f_C1R(const Ipp8u* src, int srcStep, Ipp32f* dst, int dstStep, IppiSize roi,
                                     Ipp32f radius, Ipp8u* buffer)
{
    if (!buffer)
        return ippStsNullPtrErr;
    if (const IppStatus s = check(roi, {plane(src, srcStep, roi), plane(dst, dstStep, roi)}))
        return s;
    if (marchingBytes(roi) > INT_MAX)
        return ippStsSizeErr;
    // Written as a negation so that a NaN radius is refused too.
    if (!(radius >= 0.0f))
        return ippStsBadArgErr;
    const int w = roi.width, h = roi.height;
    const int64_t n = int64_t(w) * h;
    auto* heap = reinterpret_cast<Trial*>(buffer);
    Ipp8u* state = buffer + n * 4 * int64_t(sizeof(Trial));
    std::memset(state, kFar, size_t(n));
    const float unreached = std::numeric_limits<float>::infinity();
    const auto time = [&](int x, int y) -> Ipp32f& { return row(dst, dstStep, y)[x]; };
    int64_t size = 0;
    // Every zero pixel starts as a trial at time 0; the loop below makes it known when it is
    // popped, like any other pixel.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (row(src, srcStep, y)[x] == 0) {
                time(x, y) = 0;
                state[int64_t(y) * w + x] = kTrial;
                pushHeap(heap, size, {0.0f, int32_t(int64_t(y) * w + x)});
            } else {
                time(x, y) = unreached;
            }
        }
    // The smaller known time of the two neighbours along one axis.
    const auto known = [&](int x, int y) {
        // Neighbours outside the region or not yet final count as infinity, so an update builds on
        // final times only.
        return x >= 0 && y >= 0 && x < w && y < h && state[int64_t(y) * w + x] == kKnown ? double(time(x, y))
                                                                                         : double(unreached);
    };
    static const int dx[4] = {-1, 1, 0, 0};
    static const int dy[4] = {0, 0, -1, 1};
    while (size > 0) {
        const Trial t = popHeap(heap, size);
        const int px = t.index % w, py = t.index / w;
        // Entries are not updated in place: an improved pixel is pushed again, and its older,
        // later entry is dropped here when it surfaces.
        if (state[t.index] == kKnown || t.time > time(px, py))
            continue;  // a stale entry
        // Times leave the heap in rising order, so nothing left in it can arrive within the radius
        // either.
        if (radius > 0 && t.time > radius)
            break;
        state[t.index] = kKnown;
        for (int k = 0; k < 4; ++k) {
            const int qx = px + dx[k], qy = py + dy[k];
            if (qx < 0 || qy < 0 || qx >= w || qy >= h || state[int64_t(qy) * w + qx] == kKnown)
                continue;
            const double a = std::min(known(qx - 1, qy), known(qx + 1, qy));
            const double b = std::min(known(qx, qy - 1), known(qx, qy + 1));
            double u;
            // Solves (u - a)^2 + (u - b)^2 = 1 when both axes contribute: a = b = 0 gives sqrt(2)
            // / 2, about 0.707. If one axis is infinite or the times differ by 1 or more, only the
            // earlier one counts, so a = 0 with b infinite gives 1. At a difference of exactly 1
            // both formulas agree. The infinity tests come first because infinity minus infinity
            // is NaN.
            if (std::isinf(a) || std::isinf(b) || std::fabs(a - b) >= 1)
                u = std::min(a, b) + 1;
            else
                u = (a + b + std::sqrt(2 - (a - b) * (a - b))) / 2;
            if (u < time(qx, qy)) {
                time(qx, qy) = float(u);
                state[int64_t(qy) * w + qx] = kTrial;
                pushHeap(heap, size, {float(u), int32_t(int64_t(qy) * w + qx)});
            }
        }
    }
    // This also overwrites tentative times beyond the radius: with radius 3, a trial pixel at 3.4
    // ends up as 3.
    if (radius > 0)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (state[int64_t(y) * w + x] != kKnown)
                    time(x, y) = radius;
    return ippStsNoErr;
}

IppStatus ippiInpaintInitAlloc_8u_C1R(IppiInpaintState_8u_C1R** state, const Ipp32f* dist, int distStep,
                                      const Ipp8u* mask, int maskStep, IppiSize roi, Ipp32f radius,
                                      IppiInpaintFlag flag)
{
    if (!state)
        return ippStsNullPtrErr;
    if (const IppStatus s = check(roi, {plane(dist, distStep, roi), plane(mask, maskStep, roi)}))
        return s;
    // The fill order stores pixel positions as int32_t.
    if (int64_t(roi.width) * roi.height > INT32_MAX)
        return ippStsSizeErr;
    // A radius of at least 1 keeps the four direct neighbours in reach; the negated test also
    // refuses NaN.
    if (!(radius >= 1.0f) || radius > 255.0f || (flag != IPP_INPAINT_TELEA && flag != IPP_INPAINT_NS))
        return ippStsBadArgErr;
    return guarded([&] {
        // The unique_ptr owns the state until the order is built, so an exception while sorting or
        // growing the vectors frees it and leaves the caller's pointer unchanged.
        auto s = std::make_unique<InpaintState8u>(InpaintState8u{kInpaintMagic, roi, radius, flag, {}, {}, {}});
        fillOrder(*s, dist, distStep, mask, maskStep);
        *state = s.release();
        return IppStatus(ippStsNoErr);
    });
}

IppStatus ippiInpaintFree_8u_C1R(IppiInpaintState_8u_C1R* state)
{
    if (!state)
        return ippStsNullPtrErr;
    if (state->magic != kInpaintMagic)
        return ippStsContextMatchErr;
    state->magic = 0;
    delete state;
    return ippStsNoErr;
}

IppStatus ippiInpaint_8u_C1R(const Ipp8u* src, int srcStep, Ipp8u* dst, int dstStep, IppiSize roi,
                             IppiInpaintState_8u_C1R* state)
{
    if (!state)
        return ippStsNullPtrErr;
    if (const IppStatus s = check(roi, {plane(src, srcStep, roi), plane(dst, dstStep, roi)}))
        return s;
    if (state->magic != kInpaintMagic)
        return ippStsContextMatchErr;
    // The stored positions are split into x and y by the region's width, so another size would
    // address the wrong pixels.
    if (roi.width != state->roi.width || roi.height != state->roi.height)
        return ippStsSizeErr;
    return guarded([&] { return inpaint(src, srcStep, dst, dstStep, *state); });
}
}
