/*
 * Labels connected sets of non-zero pixels in place by flood fill. A raster scan finds the first
 * unvisited marker pixel of each component, and an explicit stack in the caller's buffer then
 * spreads the label, so no recursion or allocation is needed. The size queries and the labelling
 * share one byte formula and one size limit, so a region the query accepts is not refused later
 * for its size.
 */
#include "pixbridge/primitives/Labelling.h"

#include <climits>
#include <cstring>

namespace {

// The buffer: a stack of pixel indices, then one visited byte a pixel.
int64_t bufferBytes(IppiSize roi)
{
    // Five bytes a pixel, computed in 64 bits so that a large region can be compared with INT_MAX
    // before narrowing: 640 x 480 needs 1536000.
    const int64_t n = int64_t(roi.width) * roi.height;
    return n * int64_t(sizeof(int32_t)) + n;
}

IppStatus bufferSize(IppiSize roi, int* size)
{
    if (!size)
        return ippStsNullPtrErr;
    if (roi.width <= 0 || roi.height <= 0 || bufferBytes(roi) > INT_MAX)
        return ippStsSizeErr;
    *size = int(bufferBytes(roi));
    return ippStsNoErr;
}

template <class T, int MaxLabel>
IppStatus labelMarkers(T* markers, int step, IppiSize roi, int minLabel, int maxLabel, IppiNorm norm, int* number,
                       Ipp8u* buffer)
{
    if (!markers || !number || !buffer)
        return ippStsNullPtrErr;
    if (roi.width <= 0 || roi.height <= 0 || bufferBytes(roi) > INT_MAX)
        return ippStsSizeErr;
    if (step < roi.width * int(sizeof(T)) || step % int(sizeof(T)) != 0)
        return ippStsStepErr;
    if (minLabel < 1 || maxLabel > MaxLabel || minLabel > maxLabel || (norm != ippiNormInf && norm != ippiNormL1))
        return ippStsBadArgErr;
    const int w = roi.width;
    const int h = roi.height;
    const int64_t n = int64_t(w) * h;
    int32_t* stack = reinterpret_cast<int32_t*>(buffer);
    // Labels are themselves non-zero, so the image alone cannot tell a labelled pixel from a
    // waiting one; these bytes can.
    Ipp8u* visited = buffer + n * int64_t(sizeof(int32_t));
    std::memset(visited, 0, size_t(n));
    const int rowStride = step / int(sizeof(T));
    auto at = [&](int x, int y) -> T& { return markers[int64_t(y) * rowStride + x]; };
    const int reach = norm == ippiNormInf ? 8 : 4;
    // The four edge neighbours come first and the diagonals last, so a reach of 4 gives
    // 4-connectivity from the same tables.
    static const int dx[8] = {-1, 1, 0, 0, -1, 1, -1, 1};
    static const int dy[8] = {0, 0, -1, 1, -1, -1, 1, 1};
    int count = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int64_t start = int64_t(y) * w + x;
            if (at(x, y) == 0 || visited[start])
                continue;
            ++count;
            // With labels 10 to 12, components 1, 2 and 3 get 10, 11 and 12, and the fourth gets
            // 12 again.
            const T label = T(count > maxLabel - minLabel ? maxLabel : minLabel + count - 1);
            int64_t top = 0;
            stack[top++] = int32_t(start);
            visited[start] = 1;
            while (top > 0) {
                const int32_t p = stack[--top];
                const int px = p % w;
                const int py = p / w;
                at(px, py) = label;
                for (int k = 0; k < reach; ++k) {
                    const int qx = px + dx[k];
                    const int qy = py + dy[k];
                    // Tested on coordinates, since an index one past a row's end would land in the
                    // next row.
                    if (qx < 0 || qy < 0 || qx >= w || qy >= h)
                        continue;
                    const int64_t q = int64_t(qy) * w + qx;
                    if (visited[q] || at(qx, qy) == 0)
                        continue;
                    // Marked when pushed, not when popped: each pixel enters the stack at most
                    // once, so n entries are enough.
                    visited[q] = 1;
                    stack[top++] = int32_t(q);
                }
            }
        }
    }
    *number = count;
    return ippStsNoErr;
}

}  // namespace

extern "C" {

// The pixel type plays no part in the size, so both queries share one formula.
IppStatus ippiLabelMarkersGetBufferSize_16u_C1R(IppiSize roi, int* size) { return bufferSize(roi, size); }
IppStatus ippiLabelMarkersGetBufferSize_8u_C1R(IppiSize roi, int* size) { return bufferSize(roi, size); }

IppStatus ippiLabelMarkers_16u_C1IR(Ipp16u* markers, int step, IppiSize roi, int minLabel, int maxLabel,
                                    IppiNorm norm, int* number, Ipp8u* buffer)
{
    return labelMarkers<Ipp16u, 65535>(markers, step, roi, minLabel, maxLabel, norm, number, buffer);
}

IppStatus ippiLabelMarkers_8u_C1IR(Ipp8u* markers, int step, IppiSize roi, int minLabel, int maxLabel, IppiNorm norm,
                                   int* number, Ipp8u* buffer)
{
    return labelMarkers<Ipp8u, 254>(markers, step, roi, minLabel, maxLabel, norm, number, buffer);
}
}
