/*
 * Projects light paths that leave a stone onto a paper plane and hands the resulting polygons to a
 * sink. GatherFacetPaths collects the paths of one group in bins, per colour channel or spectral
 * sample, and draws and clears those bins when a record with another tag arrives. The last group
 * therefore stays in the bins until the caller draws it. Drawing first scales a bin's intensity by
 * how far its light has spread, then blends neighbouring bins in narrow steps. DrawShadow and
 * DrawFacetReflections use no bins: they send the triangles of a stone from PlaceStone straight to
 * the sink.
 */
#include "radiel/renderer/CausticsGeometry.h"

#include "radiel/renderer/Dispersion.h"
#include "radiel/renderer/Optics.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace radiel {

namespace {

constexpr double kFloatEpsilon = 1.192092896e-07;
// Distance on the paper between two neighbouring polygons of a band.
constexpr double kBandStep = 0.002;
constexpr int kMaxBandSteps = 1000;

// The unit vector, or (0, 0, 0) for a length within the float epsilon.
DEVORU unit(const DEVORU& v)
{
    const double length = abs(v);
    if (std::fabs(length) <= kFloatEpsilon)
        return DEVORU(0, 0, 0);
    return v / length;
}

// A true distance only while the first three plane values form a unit vector. The sign is dropped,
// so callers must know which side p is on.
double planeDistance(const PaperGeometry& paper, const DEVORU& p)
{
    return std::fabs(paper.plane[0] * p.x + paper.plane[1] * p.y + paper.plane[2] * p.z + paper.plane[3]);
}

double area(const std::vector<DEVORU>& points, size_t count)
{
    double sum = 0;
    // A fan around the first point. Writing k + 1 < count rather than k < count - 1 keeps a count
    // of 0 from wrapping around; fewer than three points give 0.
    for (size_t k = 1; k + 1 < count; ++k) {
        const double a[3] = {points[0].x, points[0].y, points[0].z};
        const double b[3] = {points[k].x, points[k].y, points[k].z};
        const double c[3] = {points[k + 1].x, points[k + 1].y, points[k + 1].z};
        sum += TriangleArea(a, b, c);
    }
    return sum;
}

double triangleArea(const DEVORU& p, const DEVORU& q, const DEVORU& s)
{
    const double a[3] = {p.x, p.y, p.z}, b[3] = {q.x, q.y, q.z}, c[3] = {s.x, s.y, s.z};
    return TriangleArea(a, b, c);
}

bool drawable(const CausticBin& bin) { return bin.filled && bin.paper.size() >= 3 && bin.exit.size() >= 3; }

void singleBin(const CausticBin& bin, const Defocus& defocus, CausticSink& sink)
{
    const double rgb[3] = {bin.colour[0] * bin.intensity, bin.colour[1] * bin.intensity,
                           bin.colour[2] * bin.intensity};
    // The two lists are read in pairs, so the shorter one sets the count.
    const size_t m = std::min(bin.paper.size(), bin.exit.size());
    const std::vector<DEVORU> points(bin.paper.begin(), bin.paper.begin() + std::ptrdiff_t(m));
    sink.ColourPolygon(points, rgb);
    std::vector<double> alphas(m);
    for (size_t v = 0; v < m; ++v)
        alphas[v] = defocus.Alpha(bin.paper[v], bin.exit[v]);
    sink.AlphaPolygon(points, alphas);
}

// Two bins to blend, with the factors ax and ay on their colours and m vertices that both of them
// have. The bins are borrowed and must outlive the band.
struct Band {
    const CausticBin* x;
    const CausticBin* y;
    double ax, ay;
    size_t m;
};

// Measured between the first vertices, which stand for the whole polygons.
double bandDistance(const CausticBin& x, const CausticBin& y) { return abs(y.paper[0] - x.paper[0]); }

// The share of the second bin at step t. Up to five steps all sit at the midpoint; more run across
// the band. A distance of 0.007 has 4 steps, all weighted 0.5, while 0.013 has 7, weighted 0,
// 0.154 and so on up to 0.923.
double weightAt(double t, double dist, size_t n) { return n <= 5 || dist <= 0 ? 0.5 : t / dist; }

void bandColour(const Band& b, CausticSink& sink)
{
    const std::vector<double> steps = BandSteps(bandDistance(*b.x, *b.y));
    const double dist = bandDistance(*b.x, *b.y);
    const size_t n = steps.size();
    std::vector<DEVORU> points(b.m);
    for (double t : steps) {
        const double w = weightAt(t, dist, n);
        // Dividing by the step count keeps the band's total light independent of its width: with 4
        // steps at weight 0.5, each carries a quarter of the mean intensity.
        const double intensity = ((1 - w) * b.x->intensity + w * b.y->intensity) / double(n);
        double rgb[3];
        for (int c = 0; c < 3; ++c)
            rgb[c] = (b.ax * (1 - w) * b.x->colour[c] + b.ay * w * b.y->colour[c]) * intensity;
        for (size_t v = 0; v < b.m; ++v)
            points[v] = (1 - w) * b.x->paper[v] + w * b.y->paper[v];
        sink.ColourPolygon(points, rgb);
    }
}

void bandAlpha(const Band& b, const Defocus& defocus, CausticSink& sink)
{
    // The steps and weights must stay the same as in bandColour, so that the alpha polygons cover
    // the coloured ones exactly.
    const std::vector<double> steps = BandSteps(bandDistance(*b.x, *b.y));
    const double dist = bandDistance(*b.x, *b.y);
    const size_t n = steps.size();
    std::vector<DEVORU> points(b.m);
    std::vector<double> alphas(b.m);
    for (double t : steps) {
        const double w = weightAt(t, dist, n);
        for (size_t v = 0; v < b.m; ++v) {
            points[v] = (1 - w) * b.x->paper[v] + w * b.y->paper[v];
            // The exit point is blended like the paper point, so the blur follows the travel of
            // the light in between. Unlike the colour, alpha is not divided by the step count.
            alphas[v] = defocus.Alpha(points[v], (1 - w) * b.x->exit[v] + w * b.y->exit[v]);
        }
        sink.AlphaPolygon(points, alphas);
    }
}

size_t vertexCount(const CausticBin& bin) { return std::min(bin.paper.size(), bin.exit.size()); }

Band makeBand(const CausticBin& x, const CausticBin& y, double ax, double ay)
{
    return Band{&x, &y, ax, ay, std::min(vertexCount(x), vertexCount(y))};
}

}  // namespace

// Colour and intensity keep their old values; GatherFacetPaths overwrites both with the first
// vertex it adds.
void CausticBin::Clear()
{
    paper.clear();
    exit.clear();
    filled = false;
}

PaperGeometry PaperFromCorners(const DEVORU corners[4], double size, double height)
{
    PaperGeometry paper;
    paper.size = size;
    paper.height = height;
    const double p0[3] = {corners[0].x, corners[0].y, corners[0].z};
    const double p1[3] = {corners[1].x, corners[1].y, corners[1].z};
    const double p2[3] = {corners[2].x, corners[2].y, corners[2].z};
    // A plane through the origin comes out of the rounding a few ulps away
    // from it rather than refused: such a distance counts as none.
    const double extent = std::max({abs(corners[0]), abs(corners[1]), abs(corners[2])});
    paper.valid = PlaneThroughPoints(p0, p1, p2, paper.plane) && paper.plane[3] > 1e-9 * extent;
    // The order of the corners decides which way the normal points, and the projections accept
    // only light that runs against it. The fourth corner is not read.
    paper.normal = unit((corners[1] - corners[0]) & (corners[2] - corners[0]));
    return paper;
}

double Defocus::Alpha(const DEVORU& onPaper, const DEVORU& onStone) const
{
    const double travel = abs(onPaper - onStone);
    double f = r > 0 ? travel / r : (travel > 0 ? 10.0 : 0.0);
    // Written as a negation so that NaN is capped too. With r 0.5 a travel of 2 gives 4 * beta,
    // and a travel of 5 or more gives 10 * beta.
    if (!(f < 10))
        f = 10;
    return beta * f;
}

void CausticBins::ClearChannels()
{
    for (CausticBin& bin : channel)
        bin.Clear();
    channelFilled = false;
}

void CausticBins::ClearSpectral(int n)
{
    for (int k = 0; k < std::min(n, kSpectral); ++k)
        spectral[k].Clear();
}

// 0 also serves as the answer "not a spectral mode"; mode 1, which uses the channel bins, gets it
// as well.
int SpectralSamples(int mode) { return mode == 2 ? 20 : mode == 3 ? 40 : mode == 4 ? 80 : 0; }

void GatherFacetPaths(int32_t tag, const gemrender::TraceBuffers& record, int mode, int index,
                      const PaperGeometry& paper, const double light[3], const Defocus& defocus, CausticBins& bins,
                      CausticSink& sink)
{
    const int n = record.deliveredCount;
    const int m = record.filled;
    // A record without paths returns before the group check, so it does not cause the pending
    // group to be drawn.
    if (m <= 0)
        return;
    const int samples = SpectralSamples(mode);
    // -1 means that no group has begun, so there is nothing to draw yet.
    if (bins.group == -1)
        bins.group = tag;
    // The old group is drawn before the paper and ray count are checked, so it appears even if
    // this record adds nothing. The present mode picks the bins to draw, so the mode must not
    // change while a group is pending.
    if (tag != bins.group) {
        bins.group = tag;
        if (mode == 1) {
            DrawChannelBins(bins, defocus, sink);
            bins.ClearChannels();
        } else if (samples) {
            DrawSpectralBins(bins, samples, defocus, sink);
            bins.ClearSpectral(samples);
        }
    }
    if (!paper.valid || n <= 0)
        return;
    // Counts beyond the record's arrays name paths and rays that are not
    // there; a ray count that no path holds leaves nothing to project.
    const int paths = int(std::min({size_t(m), record.nearCorners.size(), record.exitDirections.size()}));
    size_t longest = 0;
    for (int i = 0; i < paths; ++i)
        longest = std::max(longest, std::min(record.nearCorners[size_t(i)].size(),
                                              record.exitDirections[size_t(i)].size()));
    // This also bounds the allocation below, which grows with paths times n.
    if (size_t(n) > longest)
        return;

    std::vector<uint8_t> visible(size_t(paths), 1);
    // One flat table: ray j of path i lies at i * n + j.
    std::vector<DEVORU> projected(size_t(paths) * size_t(n));
    const DEVORU centre = paper.height * paper.normal;
    // Compared with squared distances. A size of 4 gives 8, a radius of 2.83, which is half the
    // diagonal of a 4 by 4 square.
    const double reach = paper.size * paper.size * 0.5;
    for (int i = 0; i < paths; ++i) {
        const size_t pi = size_t(i);
        if (record.nearCorners[pi].size() < size_t(n) || record.exitDirections[pi].size() < size_t(n)) {
            visible[pi] = 0;
            continue;
        }
        // One ray within reach keeps the whole path; it is dropped when every ray lands outside.
        bool inside = false;
        for (int j = 0; j < n; ++j) {
            const DEVORU& P = record.nearCorners[pi][size_t(j)];
            const DEVORU u = unit(record.exitDirections[pi][size_t(j)]);
            // For a point on the stone's side of the paper, K is minus its coordinate along the
            // normal, so Q lands at the coordinate paper.height. With plane[3] 2, height -2 and P
            // at 0.5, the distance is 2.5 and K is -0.5; for c = -1 the step is (-2 - 0.5) / -1 =
            // 2.5.
            const double K = std::fabs(paper.plane[3]) - planeDistance(paper, P);
            const double c = u | paper.normal;
            // A single ray that does not head for the paper drops its whole path. A zero direction
            // ends here too, before the division by c.
            if (c >= 0) {
                visible[pi] = 0;
                break;
            }
            const DEVORU Q = P + u * ((paper.height + K) / c);
            const DEVORU off = Q - centre;
            if ((off | off) <= reach)
                inside = true;
            projected[pi * size_t(n) + size_t(j)] = Q;
        }
        if (!inside)
            visible[pi] = 0;
    }

    CausticBin* bin = nullptr;
    double colour[3] = {0, 0, 0};
    if (mode == 1 && index >= 0 && index <= 2) {
        bin = &bins.channel[index];
        // The channels are stored in reverse: index 0 carries colour[2], blue, and index 2 carries
        // colour[0], red, as DrawChannelBins reads them.
        colour[2 - index] = light[2 - index];
    } else if (samples && index >= 0 && index < samples) {
        // An index beyond the table would write past the bins.
        bin = &bins.spectral[index];
        const DispersionTable* table = GetDispersionTable(samples);
        const float* w = table->rgbTry[index];
        const float* t = table->rgbI[index];
        // The light is first weighed into one strength for this sample, which then scales the
        // sample's own colour.
        const double sigma = w[0] * light[0] + w[1] * light[1] + w[2] * light[2];
        for (int c = 0; c < 3; ++c)
            colour[c] = t[c] * sigma;
    }
    if (!bin)
        return;
    // Runs from the last path to the first, which fixes the vertex order in the bin. Each accepted
    // path overwrites the intensity, so the one with the lowest number decides it.
    for (int i = paths - 1; i >= 0; --i) {
        const size_t pi = size_t(i);
        if (!visible[pi] || pi >= record.exitFlags.size() || pi >= record.exitWeights.size() ||
            !record.exitFlags[pi])
            continue;
        for (int j = 0; j < n; ++j) {
            bin->filled = true;
            // paper and exit grow together, so equal indices in the two lists belong to the same
            // ray.
            bin->paper.push_back(projected[pi * size_t(n) + size_t(j)]);
            bin->exit.push_back(record.nearCorners[pi][size_t(j)]);
            std::copy(colour, colour + 3, bin->colour);
            bin->intensity = record.exitWeights[pi];
        }
        if (mode == 1)
            bins.channelFilled = true;
        else
            bins.spectralSeen[mode - 2] = true;
    }
}

// Scales the intensity by exit area times cosine over paper area: an exit area of 1, a paper area
// of 4 and a cosine of 0.8 give a factor of 0.2. The bin is changed in place, so a second call
// without new gathering would scale it again.
void CorrectIntensity(CausticBin& bin)
{
    if (!drawable(bin))
        return;
    const double paperArea = area(bin.paper, bin.paper.size());
    if (!(paperArea > 0))
        return;
    const DEVORU normal = (bin.exit[1] - bin.exit[0]) & (bin.exit[2] - bin.exit[0]);
    // A collinear exit polygon has no normal: the intensity stays.
    if (abs(normal) <= kFloatEpsilon * kFloatEpsilon)
        return;
    // The direction of the first ray stands for the whole bundle.
    const double c = std::fabs(unit(bin.exit[0] - bin.paper[0]) | unit(normal));
    bin.intensity *= c * area(bin.exit, bin.exit.size()) / paperArea;
}

// Returns between 1 and 1000 positions from 0 towards dist, so callers can divide by the count. A
// distance of 0.007 gives 0, 0.002, 0.004 and 0.006; a distance of 5 hits the limit and gets steps
// of 0.005.
std::vector<double> BandSteps(double dist)
{
    std::vector<double> steps;
    double t = 0;
    while (t <= dist && int(steps.size()) < kMaxBandSteps) {
        steps.push_back(t);
        t += kBandStep;
    }
    if (t <= dist) {
        // Too long for steps of 0.002: the same number of steps spread over
        // the whole distance, each with 1 / n of the light.
        for (int i = 0; i < kMaxBandSteps; ++i)
            steps[size_t(i)] = dist * i / kMaxBandSteps;
    }
    if (steps.empty())
        steps.push_back(0);  // a negative or NaN distance: one step at the midpoint
    return steps;
}

// Corrects the intensities in place, so the bins should be drawn once and then cleared, as
// GatherFacetPaths does.
void DrawSpectralBins(CausticBins& bins, int n, const Defocus& defocus, CausticSink& sink)
{
    n = std::min(n, int(CausticBins::kSpectral));
    std::vector<CausticBin*> filled;
    for (int k = 0; k < n; ++k)
        if (drawable(bins.spectral[k])) {
            CorrectIntensity(bins.spectral[k]);
            filled.push_back(&bins.spectral[k]);
        }
    if (filled.size() == 1) {
        singleBin(*filled[0], defocus, sink);
        return;
    }
    // Pairs neighbours among the drawable bins, so a band bridges the samples that stayed empty:
    // samples 3, 4 and 7 give the bands 3-4 and 4-7.
    for (size_t k = 0; k + 1 < filled.size(); ++k) {
        const CausticBin& x = *filled[k];
        const CausticBin& y = *filled[k + 1];
        if (bandDistance(x, y) < kBandStep) {
            singleBin(x, defocus, sink);
        } else {
            const Band band = makeBand(x, y, 1, 1);
            bandColour(band, sink);
            bandAlpha(band, defocus, sink);
        }
    }
}

void DrawChannelBins(CausticBins& bins, const Defocus& defocus, CausticSink& sink)
{
    CausticBin& red = bins.channel[2];
    CausticBin& green = bins.channel[1];
    CausticBin& blue = bins.channel[0];
    for (CausticBin& bin : bins.channel)
        CorrectIntensity(bin);
    const bool r = drawable(red), g = drawable(green), b = drawable(blue);
    if (r && g && b) {
        const size_t m = std::min({vertexCount(red), vertexCount(green), vertexCount(blue)});
        // Green lies in both bands and so enters each with factor 1, while red and blue enter one
        // band with factor 2. At weight 0.5 red gets 1 from its band, and green gets 0.5 from each
        // of two.
        Band first = makeBand(red, green, 2, 1);
        Band second = makeBand(green, blue, 1, 2);
        // A common vertex count keeps green's outline the same in both bands.
        first.m = second.m = m;
        bandColour(first, sink);
        bandColour(second, sink);
        bandAlpha(first, defocus, sink);
        bandAlpha(second, defocus, sink);
        return;
    }
    const CausticBin* x = nullptr;
    const CausticBin* y = nullptr;
    if (r && g)
        x = &red, y = &green;
    else if (g && b)
        x = &green, y = &blue;
    else if (r && b)
        x = &red, y = &blue;
    if (x) {
        // With a single band both ends need the factor 2, since the weights average about a half
        // over the band.
        const Band band = makeBand(*x, *y, 2, 2);
        bandColour(band, sink);
        bandAlpha(band, defocus, sink);
        return;
    }
    // Any two drawable bins were handled above, so at most one is left here.
    for (const CausticBin* one : {&red, &green, &blue})
        if (drawable(*one))
            singleBin(*one, defocus, sink);
}

// Gives the two axes in the x-y plane of a disc with unit normal N: d1 across the tilt at full
// length, d2 along it, shortened by the tilt. N = (0.6, 0, 0.8) gives d1 = (0, -1) and d2 = (0.8,
// 0).
void BlurDirections(const DEVORU& N, double d1[2], double d2[2])
{
    const double m = std::sqrt(N.x * N.x + N.y * N.y);
    // An N along z has no tilt direction and would divide by almost zero, so fixed axes are used.
    if (m < 0.0001) {
        d1[0] = 0, d1[1] = 1;
        d2[0] = 1, d2[1] = 0;
        return;
    }
    d1[0] = N.y / m;
    d1[1] = -N.x / m;
    NormaliseInPlane(d1);
    d2[0] = N.x / m;
    d2[1] = N.y / m;
    NormaliseInPlane(d2);
    // Rounding can push m just above 1; the max keeps the root from becoming NaN.
    const double shortened = std::sqrt(std::max(0.0, 1 - m * m));
    d2[0] *= shortened;
    d2[1] *= shortened;
}

StoneInBeamFrame PlaceStone(const gemrender::PolyhedronArrays& stone, const double toBeam[16])
{
    StoneInBeamFrame placed;
    for (const DEVORU& v : stone.vertices) {
        const double p[3] = {v.x, v.y, v.z};
        double out[3];
        TransformPoint4(toBeam, p, out);
        placed.vertices.emplace_back(out[0], out[1], out[2]);
    }
    for (const gemrender::PolySide& side : stone.sides) {
        // The last entry of a loop is dropped below, so four entries are the least that leave a
        // triangle.
        if (side.loop.size() < 4)
            continue;
        std::vector<uint16_t> loop(side.loop.begin(), side.loop.end() - 1);
        bool inRange = true;
        for (uint16_t index : loop)
            inRange = inRange && index < placed.vertices.size();
        if (!inRange)
            continue;
        const DEVORU& n = side.plane.normal;
        // Normals take just the 3 by 3 part of the column-wise matrix, without its translation.
        // They stay perpendicular to their sides under rotation and even scaling, but are not
        // brought back to unit length.
        placed.normals.emplace_back(toBeam[0] * n.x + toBeam[4] * n.y + toBeam[8] * n.z,
                                    toBeam[1] * n.x + toBeam[5] * n.y + toBeam[9] * n.z,
                                    toBeam[2] * n.x + toBeam[6] * n.y + toBeam[10] * n.z);
        // Pushed together with the normal, and skipped together with it above, so normals[s]
        // always belongs to loops[s].
        placed.loops.push_back(std::move(loop));
    }
    return placed;
}

namespace {

// Calls draw(V[3]) for every fan triangle of the placed stone with its
// side's normal.
template <class Draw>
void forEachTriangle(const StoneInBeamFrame& stone, Draw draw)
{
    for (size_t s = 0; s < stone.loops.size(); ++s) {
        const std::vector<uint16_t>& loop = stone.loops[s];
        for (size_t k = 1; k + 1 < loop.size(); ++k) {
            const DEVORU V[3] = {stone.vertices[loop[0]], stone.vertices[loop[k]], stone.vertices[loop[k + 1]]};
            draw(V, stone.normals[s]);
        }
    }
}

// The paper point of V along the unit u; false when u does not head to
// the paper side.
bool onPaper(const PaperGeometry& paper, const DEVORU& V, const DEVORU& u, DEVORU& Q)
{
    const double c = u | paper.normal;
    if (c >= 0)
        return false;
    // A point 2 away from the paper with c = -0.5 travels 4. The unsigned distance assumes that V
    // lies on the side the normal points to.
    Q = V + u * (planeDistance(paper, V) / std::fabs(c));
    return true;
}

// How much the light is thinned by spreading from the stone triangle to its image on the paper. An
// image without area gives 1 rather than a division by zero.
double areaRatio(const DEVORU V[3], const DEVORU Q[3])
{
    const double onPaperArea = triangleArea(Q[0], Q[1], Q[2]);
    return onPaperArea > 0 ? triangleArea(V[0], V[1], V[2]) / onPaperArea : 1.0;
}

}  // namespace

void DrawShadow(const StoneInBeamFrame& stone, const DEVORU& lightPosition, const PaperGeometry& paper,
                const Defocus& defocus, CausticSink& sink)
{
    if (!paper.valid)
        return;
    forEachTriangle(stone, [&](const DEVORU V[3], const DEVORU& n) {
        const DEVORU nu = unit(n);
        DEVORU Q[3];
        double cosine = 0;
        for (int k = 0; k < 3; ++k) {
            const DEVORU d = V[k] - lightPosition;
            // Keeps the sides whose normal points away from the light. With outward normals and a
            // convex stone these cover the shadow once. The return skips just this triangle.
            if ((d | n) <= 0)
                return;
            const DEVORU u = unit(d);
            cosine = std::fabs(nu | u);
            if (!onPaper(paper, V[k], u, Q[k]))
                return;
        }
        // The cosine left over from the third corner serves the whole triangle. Red carries the
        // factor while green and blue stay 1: half the density at a cosine of 1 gives (0.5, 1, 1).
        const double red = areaRatio(V, Q) * cosine;
        double rgba[3][4];
        for (int k = 0; k < 3; ++k) {
            rgba[k][0] = red;
            rgba[k][1] = rgba[k][2] = 1;
            rgba[k][3] = defocus.Alpha(Q[k], V[k]);
        }
        sink.Triangle(Q, rgba);
    });
}

void DrawFacetReflections(const StoneInBeamFrame& stone, const DEVORU& lightPosition, const double light[3],
                          double eta, const PaperGeometry& paper, const Defocus& defocus, CausticSink& sink)
{
    if (!paper.valid)
        return;
    forEachTriangle(stone, [&](const DEVORU V[3], const DEVORU& n) {
        const DEVORU nu = unit(n);
        DEVORU Q[3];
        double F[3];
        double cosine = 0;
        for (int k = 0; k < 3; ++k) {
            const DEVORU s = lightPosition - V[k];
            const double sv[3] = {s.x, s.y, s.z};
            const double nv[3] = {n.x, n.y, n.z};
            double mirrored[4];
            MirrorDirection(sv, nv, mirrored);
            const DEVORU R(mirrored[0], mirrored[1], mirrored[2]);
            // A reflection that does not leave on the normal's side means an unlit facet. The
            // negated test drops NaN as well.
            if (!((R | n) > 0))
                return;
            const DEVORU Ru = unit(R);
            cosine = std::fabs(nu | Ru);
            F[k] = FresnelReflectance(-cosine, eta);
            if (!onPaper(paper, V[k], Ru, Q[k]))
                return;
        }
        const double ratio = areaRatio(V, Q);
        double rgba[3][4];
        for (int k = 0; k < 3; ++k) {
            // The reflectance varies by corner, while the ratio and the third corner's cosine are
            // shared: light 1, F 0.04, ratio 0.5 and cosine 0.8 give 0.016.
            for (int c = 0; c < 3; ++c)
                rgba[k][c] = light[c] * F[k] * ratio * cosine;
            rgba[k][3] = defocus.Alpha(Q[k], V[k]);
        }
        sink.Triangle(Q, rgba);
    });
}

}  // namespace radiel
