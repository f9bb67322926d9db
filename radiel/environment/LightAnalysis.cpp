/*
 * Measures light in a panorama stored as latitude rows, where pixels near the poles cover less of
 * the sphere and are weighted down accordingly. The dominant light is found by thresholding the
 * brightest pixels, labelling them into connected regions, joining regions that the picture's
 * borders cut apart, and comparing the power of what is left. Joining has to come before the power
 * is summed, because it rewrites the labels that the sums are collected under. The winner's box is
 * then integrated for the colour, and a box that crosses the left and right edges is passed on
 * with its start column after its end column.
 */
#include "radiel/environment/LightAnalysis.h"

#include "pixbridge/primitives/Labelling.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <numeric>
#include <numbers>

namespace radiel {

namespace {

constexpr double kDegree = 0.017453292519943295;
// Marks a bright pixel before labelling and is also the highest label allowed, so both fit in the
// 16-bit label image.
constexpr uint16_t kMarker = 65000;

// What is known of one bright region. The four box fields have no initial value and must be set by
// RegionBoxes before they are read. After joining, the sums are collected in the entry of the
// set's root, and the entries of the other labels keep a power of 0.
struct Region {
    double power = 0;
    double weight = 0;
    bool first = true;
    int32_t minCol, maxCol, minRow, maxRow;
    double maxDir[3] = {0, 0, 0};
    double minDir[3] = {0, 0, 0};
};

// Union by smaller label, so that the root of a set is its smallest label.
int32_t findRoot(std::vector<int32_t>& parent, int32_t i)
{
    while (parent[size_t(i)] != i) {
        // Points each visited label at its grandparent, which shortens the path for later
        // searches.
        parent[size_t(i)] = parent[size_t(parent[size_t(i)])];
        i = parent[size_t(i)];
    }
    return i;
}

void unite(std::vector<int32_t>& parent, int32_t a, int32_t b)
{
    a = findRoot(parent, a);
    b = findRoot(parent, b);
    if (a < b)
        parent[size_t(b)] = a;
    else if (b < a)
        parent[size_t(a)] = b;
}

// Rows 0 and last: every label there joins the smallest one, which takes
// the rows of all of them.
void joinPoleRow(const uint16_t* row, int32_t w, std::vector<Region>& regions, std::vector<int32_t>& parent,
                 bool top)
{
    // Label 0 is background, so m = 0 also stands for a row without any region.
    int32_t m = 0;
    for (int32_t c = 0; c < w; ++c)
        if (row[c] && (m == 0 || row[c] < m))
            m = row[c];
    if (m == 0)
        return;
    for (int32_t c = 0; c < w; ++c) {
        const int32_t l = row[c];
        if (!l)
            continue;
        unite(parent, l, m);
        if (top)
            regions[size_t(m)].maxRow = std::max(regions[size_t(m)].maxRow, regions[size_t(l)].maxRow);
        else
            regions[size_t(m)].minRow = std::min(regions[size_t(m)].minRow, regions[size_t(l)].minRow);
    }
}

// The bounding boxes of the labelled regions, by label (0 unused).
std::vector<Region> RegionBoxes(const uint16_t* labels, int32_t w, int32_t h, int count)
{
    std::vector<Region> regions(size_t(count) + 1);
    // Start values that the first pixel of a label replaces or equals, so no separate first-pixel
    // case is needed here.
    for (Region& r : regions) {
        r.minCol = w;
        r.maxCol = 0;
        r.minRow = h;
        r.maxRow = 0;
    }
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            if (const uint16_t l = labels[int64_t(y) * w + x]) {
                Region& r = regions[l];
                r.minCol = std::min(r.minCol, x);
                r.maxCol = std::max(r.maxCol, x);
                r.minRow = std::min(r.minRow, y);
                r.maxRow = std::max(r.maxRow, y);
            }
    return regions;
}

// Each region's weight (the pixels' solid-angle weights), power and the
// range of its directions.
void AccumulateRegions(const float* rgba, const uint16_t* labels, int32_t w, int32_t h, std::vector<Region>& regions)
{
    for (int32_t y = 0; y < h; ++y) {
        const double theta = y * std::numbers::pi / h;
        // The weight is 0 in row 0 and 1 at half height, following the length of the circle that a
        // row covers.
        const double weight = std::fabs(std::sin(theta));
        const double lambda = std::numbers::pi / 2 - y * std::numbers::pi / h;
        for (int32_t x = 0; x < w; ++x) {
            const uint16_t l = labels[int64_t(y) * w + x];
            if (!l)
                continue;
            const float* p = rgba + (int64_t(y) * w + x) * 4;
            const double lumD = 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
            const double phi = x * 2 * std::numbers::pi / w - std::numbers::pi;
            // The second component points up here. The direction that AnalyseDominantLight hands
            // out has its third component up instead.
            const double dir[3] = {std::cos(phi) * std::cos(lambda), std::sin(lambda), std::sin(phi) * std::cos(lambda)};
            Region& r = regions[l];
            // The first pixel sets both ends of the range; without this, the zeros in maxDir and
            // minDir would count as a direction.
            if (r.first) {
                r.first = false;
                r.weight = weight;
                r.power = lumD * weight;
                for (int i = 0; i < 3; ++i)
                    r.maxDir[i] = r.minDir[i] = dir[i];
                continue;
            }
            r.weight += weight;
            r.power += lumD * weight;
            for (int i = 0; i < 3; ++i) {
                if (dir[i] > r.maxDir[i])
                    r.maxDir[i] = dir[i];
                else if (dir[i] < r.minDir[i])
                    r.minDir[i] = dir[i];
            }
        }
    }
}

}  // namespace

void IntegratePanoramaRegion(const float* pixels, int32_t width, int32_t rowStart, int32_t rowEnd,
                             int32_t colStart, int32_t colEnd, bool threeChannels, bool cosine, double out[3])
{
    out[0] = out[1] = out[2] = 0;
    if (!pixels || width < 2)
        return;
    // A wrapped box is the sum of two plain ones, 0..colEnd and colStart..width. The 2-degree
    // widening is cut off at 0 and 360 degrees, so the halves do not overlap at the seam.
    if (colEnd < colStart) {
        double left[3];
        double right[3];
        IntegratePanoramaRegion(pixels, width, rowStart, rowEnd, 0, colEnd, threeChannels, cosine, left);
        IntegratePanoramaRegion(pixels, width, rowStart, rowEnd, colStart, width, threeChannels, cosine, right);
        for (int i = 0; i < 3; ++i)
            out[i] = left[i] + right[i];
        return;
    }
    const int32_t height = width / 2;
    const int32_t channels = threeChannels ? 3 : 4;
    const double half = width / 2.0;
    // From here on the box is in whole degrees. With width = 3600 a degree is 10 pixels, so rows
    // 100..200 become 10..20 and, widened, 8..22, with the end left out.
    const int thetaStart = std::max(0, int(rowStart * 180 / half) - 2);
    const int thetaEnd = std::min(180, int(rowEnd * 180 / half) + 2);
    const int phiStart = std::max(0, int(colStart * 360.0 / width) - 2);
    const int phiEnd = std::min(360, int(colEnd * 360.0 / width) + 2);
    const double scale = width / (2 * std::numbers::pi);
    for (int t = thetaStart; t < thetaEnd; ++t) {
        const double theta = t * kDegree;
        // The solid angle of a 1-degree step in both directions. Over the full sphere the weights
        // add up to about 12.57, that is 4 pi, so a uniform panorama of value 1 gives that in each
        // channel.
        double weight = std::sin(theta) * kDegree * kDegree;
        if (cosine)
            weight *= std::fabs(std::cos(theta));
        // One scale serves rows and columns because the height is half the width. The rows must
        // follow each other without padding.
        const int32_t row = std::min(height - 1, int32_t(theta * scale));
        const float* line = pixels + int64_t(row) * width * channels;
        for (int p = phiStart; p < phiEnd; ++p) {
            const int32_t col = std::min(width - 1, int32_t(p * kDegree * scale));
            const float* px = line + int64_t(col) * channels;
            // Three-channel data is blue, green, red.
            for (int i = 0; i < 3; ++i)
                out[i] += px[threeChannels ? 2 - i : i] * weight;
        }
    }
}

void AnalyseDominantLight(const float* rgba, int32_t w, int32_t h, LightAnalysisBuffers& buffers, DominantLight& light)
{
    light.found = false;
    if (!rgba || w <= 0 || h <= 0)
        return;
    const int64_t n = int64_t(w) * h;
    int workBytes = 0;
    if (ippiLabelMarkersGetBufferSize_16u_C1R({w, h}, &workBytes) != ippStsNoErr)
        return;
    std::vector<float> lum;
    try {
        // Emptied first so that resize fills the areas with zeros and has no old contents to carry
        // over.
        buffers.work.clear();
        buffers.labels.clear();
        buffers.work.resize(size_t(workBytes));
        buffers.labels.resize(size_t(n));
        lum.resize(size_t(n));
    } catch (const std::bad_alloc&) {
        return;
    }
    auto luminance = [&](int64_t i) {
        const float* p = rgba + i * 4;
        return 0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2];
    };
    for (int64_t i = 0; i < n; ++i)
        lum[size_t(i)] = luminance(i);
    // Sorting loses the pixel positions, which is why the marking below computes each luminance
    // again from the picture.
    std::sort(lum.begin(), lum.end());
    const int64_t k = int64_t(0.99 * double(n - 1));
    // Mostly the 99th percentile, raised by about a hundredth of the maximum: a percentile of 1
    // and a maximum of 1000 give 0.99 + 9.9 = 10.89. A uniform bright picture lies just above its
    // own threshold and is marked whole; the area test further down turns it away.
    const float threshold = 0.99f * lum[size_t(k)] + 0.0099f * lum[size_t(n - 1)];
    uint16_t* labels = buffers.labels.data();
    for (int64_t i = 0; i < n; ++i)
        labels[i] = luminance(i) > threshold ? kMarker : 0;
    int count = 0;
    // Replaces the markers in place by labels from 1 up, with diagonal neighbours counted as
    // connected. The row step is in bytes, hence w * 2.
    if (ippiLabelMarkers_16u_C1IR(labels, w * 2, {w, h}, 1, kMarker, ippiNormInf, &count, buffers.work.data()) !=
            ippStsNoErr ||
        count == 0 || count > kMarker)
        return;

    std::vector<Region> regions = RegionBoxes(labels, w, h, count);

    // Regions cut by the poles and by the left and right edges are one.
    std::vector<int32_t> parent(size_t(count) + 1);
    std::iota(parent.begin(), parent.end(), 0);
    joinPoleRow(labels, w, regions, parent, true);
    // The bottom row of a 2:1 panorama is w / 2 - 1; a picture with fewer rows uses its last one.
    joinPoleRow(labels + int64_t(w / 2 - 1 < h ? w / 2 - 1 : h - 1) * w, w, regions, parent, false);
    for (int32_t y = 0; y < h; ++y) {
        const int32_t a = labels[int64_t(y) * w];
        const int32_t b = labels[int64_t(y) * w + w - 1];
        if (!a || !b)
            continue;
        unite(parent, a, b);
        Region& ra = regions[size_t(a)];
        Region& rb = regions[size_t(b)];
        const int32_t minRow = std::min(ra.minRow, rb.minRow);
        const int32_t maxRow = std::max(ra.maxRow, rb.maxRow);
        ra.minRow = rb.minRow = minRow;
        ra.maxRow = rb.maxRow = maxRow;
        // The joined box runs from the right-hand region over the seam into the left-hand one.
        // With w = 1000, columns 0..20 and 980..999 become 980..20, the order that
        // IntegratePanoramaRegion reads as wrapped.
        ra.minCol = rb.minCol;
        rb.maxCol = ra.maxCol;
        // The set's root carries the joined box.
        Region& root = regions[size_t(findRoot(parent, a))];
        root.minRow = std::min(root.minRow, minRow);
        root.maxRow = std::max(root.maxRow, maxRow);
        root.minCol = ra.minCol;
        root.maxCol = ra.maxCol;
    }
    // From here on the pixels carry root labels only, so the parts of a joined region add to one
    // entry.
    for (int64_t i = 0; i < n; ++i)
        if (labels[i])
            labels[i] = uint16_t(findRoot(parent, labels[i]));

    AccumulateRegions(rgba, labels, w, h, regions);

    int32_t best = 0;
    for (int32_t l = 1; l <= count; ++l)
        if (best == 0 || regions[size_t(l)].power > regions[size_t(best)].power)
            best = l;
    double second = 0;
    int32_t regionsLeft = 0;
    for (int32_t l = 1; l <= count; ++l) {
        if (findRoot(parent, l) != l)
            continue;
        ++regionsLeft;
        if (l != best)
            second = std::max(second, regions[size_t(l)].power);
    }
    const Region& L = regions[size_t(best)];
    const double p1 = L.power;
    // The weights of the whole picture add up to about 2 / pi * w * h, so a region over a tenth of
    // the sphere is too large to be a light. It must also have more than twice the power of the
    // runner-up: 5 against 2 passes, 5 against 3 does not. The negated comparison also rejects a
    // power that is not a number.
    if (L.weight > 0.1 * (2 / std::numbers::pi) * double(w) * h || !(p1 > 0) || !(regionsLeft == 1 || p1 / second > 2))
        return;

    light.found = true;
    double c[3];
    // The sum of the two ends is twice the middle of the direction range; the factor drops out
    // when the length is divided away.
    for (int i = 0; i < 3; ++i)
        c[i] = L.maxDir[i] + L.minDir[i];
    const double len = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
    double az = 0;
    double el = 0;
    if (len > 1.1920928955078125e-7) {
        const double nx = c[0] / len, ny = c[1] / len, nz = c[2] / len;
        el = std::asin(std::clamp(ny, -1.0, 1.0));
        // nx and nz both carry cos(el), so it cancels in their ratio.
        if (nx == 0) {
            az = nz > 0 ? std::numbers::pi / 2 : -std::numbers::pi / 2;
        } else {
            // atan covers a half turn only, so a negative nx adds pi, and the result is brought
            // back to at most pi. For nx = nz = -0.5 this gives pi / 4 + pi = 5 pi / 4, then -3 pi
            // / 4.
            az = std::atan(nz / nx);
            if (nx < 0)
                az += std::numbers::pi;
            if (az > std::numbers::pi)
                az -= 2 * std::numbers::pi;
        }
    }
    light.angles[0] = az;
    light.angles[1] = el;
    light.angles[2] = 1;
    light.direction[0] = std::cos(az) * std::cos(el);
    light.direction[1] = std::sin(az) * std::cos(el);
    light.direction[2] = std::sin(el);
    // The colour is an integral over the whole box, so the darker pixels inside it and the
    // 2-degree margin contribute too.
    IntegratePanoramaRegion(rgba, w, L.minRow, L.maxRow, L.minCol, L.maxCol, false, false, light.color);
}

}  // namespace radiel
