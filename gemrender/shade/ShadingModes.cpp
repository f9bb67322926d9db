/*
 * Gives a polygon its colour by sending rays through one entry facet and averaging the light they
 * bring. ShadePolygon picks the routine from the aperture record and the render mode; each routine
 * clears the colour first, so it stays black when Shading::Prepare finds something missing.
 * Samples then go one of two ways: a direct trace per wavelength, or Evaluate, which finds one
 * inner path and colours it over the spectrum. Evaluate writes into the path buffers of the
 * TraceContext, so threads must not share a context, while the Monte Carlo generators are shared
 * under a lock.
 */
#include "gemrender/shade/ShadingModes.h"

#include "gemrender/Crystal.h"
#include "gemrender/FacetOptics.h"
#include "gemrender/Geometry.h"
#include "gemrender/Lighting.h"
#include "gemrender/Ray.h"
#include "gemrender/RenderBody.h"
#include "gemrender/colour/Colour.h"
#include "gemrender/geometry/EdgeLoops.h"
#include "gemrender/scene/Scene1.h"
#include "gemrender/shade/PolygonSet.h"
#include "gemrender/shade/PathColour.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <memory>
#include <mutex>

namespace gemrender {

void TraceContext::SetPathCapacity(int n)
{
    // The three arrays keep one common length, the limit handed to the path search; a request for
    // 500 gives 300. Assigning may move the storage, so pointers taken from the arrays earlier
    // must not be kept.
    n = std::clamp(n, 0, kMaxDispersionSteps);
    pathDirections.assign(n, DEVORU(0, 0, 0));
    pathLengths.assign(n, 0.0);
    pathFacets.assign(n, 0);
}

namespace {

// Bits of the low byte of the scene's channel mode; 6, for instance, asks for the cone and for
// path evaluation.
enum SamplingFlags { AREA_SAMPLES = 1, CONE = 2, PATH_EVALUATION = 4 };

// In the order of the columns of CIE_RGB_TO_XYZ, which the band sums are multiplied by.
constexpr int kBandWavelengths[3] = {700, 546, 436};

DEVORU unit(DEVORU v)
{
    setLength(v, 1);
    return v;
}

// The unit cross product a x b, (1, 0, 0) when it is zero.
DEVORU coneAxis(const DEVORU& a, const DEVORU& b)
{
    // Zero for parallel vectors or a centroid at the origin; the fixed axis keeps the rotation
    // defined there.
    const DEVORU c = a & b;
    return (c | c) == 0 ? DEVORU(1, 0, 0) : unit(c);
}

// Four directions: start turned by angle about the axis, then each next
// one turned a quarter turn about the centre direction.
void coneDirections(const DEVORU& centre, const DEVORU& axis, const DEVORU& start, double angle, DEVORU out[4])
{
    // When start is the centre direction and the axis is perpendicular to it, the four results lie
    // at the given angle from the centre, 90 degrees apart.
    out[0] = SPIN(axis, angle)(start);
    const SPIN quarter(centre, M_PI / 2);
    for (int k = 1; k < 4; ++k)
        out[k] = quarter(out[k - 1]);
}

// What every routine reads from the scene and the context.
struct Shading {
    Scene1& scene;
    TraceContext& context;
    const CCrystal* crystal = nullptr;
    PathInputs path{};
    double eyeDistance = 0;
    unsigned flags = 0;
    unsigned sampling = 0;
    int maxBounces = 0;
    int resolution = 0;
    const double* weightSums = nullptr;
    const double* weights = nullptr;
    const int* wavelengths = nullptr;
    int count = 0;
    PLANE entry;

    Shading(Scene1& s, TraceContext& c) : scene(s), context(c) {}

    // False when the scene or the context lacks something to trace with.
    bool Prepare()
    {
        RenderBody* body = scene.GetRenderBody();
        TestLight* lighting = scene.GetLighting();
        const FacetPlaneTable* table = context.facetTable;
        // The entry facet indexes both the plane table and the body's sides, so it is checked
        // against both lengths. The other members may be used only after this succeeds, and their
        // pointers still belong to the scene, the body and the table.
        if (!body || !body->Crystal() || !lighting || !table || context.entryFacet < 0 ||
            context.entryFacet >= table->Count() || context.entryFacet >= int(body->Sides().size()))
            return false;
        crystal = body->Crystal();
        path.facets = table->Facets();
        path.sides = body->Sides().data();
        path.crystal = crystal;
        path.lighting = lighting;
        path.noDispersion = scene.GetNoDispersion() != 0;
        path.skipSurface = scene.GetOptionB() != 0;
        const Camera* camera = scene.GetCamera();
        eyeDistance = camera ? camera->eyeDistance : 0;
        flags = scene.GetDisplayFlags();
        sampling = uint8_t(scene.GetChannelMode());
        maxBounces = scene.GetLastDepth();
        resolution = int(scene.GetSpectralResolution());
        weightSums = scene.GetWhiteSums();
        weights = scene.GetMatchingTable();
        wavelengths = scene.GetWavelengths();
        // Without wavelengths or weights the count is 0, so loops over the spectrum do not run.
        count = wavelengths && weights ? int(scene.GetWavelengthCount()) : 0;
        entry = table->Plane(context.entryFacet);
        return true;
    }

    bool Aborted() const { return scene.CancelRequested() != 0; }

    // The eye sits eyeDistance behind S along the view direction.
    DEVORU EyeRay(const DEVORU& S) const { return unit(S + eyeDistance * context.viewDirection); }

    TraceSpectrum Spectrum(int res, int wavelength) const
    {
        TraceSpectrum sp;
        sp.resolution = res;
        sp.wavelength = wavelength;
        sp.noDispersion = path.noDispersion;
        sp.skipSurface = path.skipSurface;
        return sp;
    }

    double TraceRay(const DEVORU& S, const DEVORU& d, int res, int wavelength) const
    {
        // The last argument is a point one length of d before S, so the ray travels along d to
        // reach S.
        return TraceFacetRay(*crystal, d, maxBounces, context.entryFacet, path.facets, path.sides,
                             *path.lighting, Spectrum(res, wavelength), S - d);
    }

    // The light of the sample at S seen along d: the light-size model's
    // for an isotropic crystal when the scene has one, else the inner path
    // of the refracted direction evaluated with the scene's spectrum.
    void Evaluate(const DEVORU& S, const DEVORU& d, double colour[3], PathStatistics* statistics) const
    {
        const int capacity = context.PathCapacity();
        LightSizeDependence* model = scene.GetLightSizeModel();
        if (crystal->GetKind() == 0 && model) {
            TracedRayRecord ray{S,        context.entryFacet,         context.facetTable,
                                context.pathDirections.data(), context.pathLengths.data(),
                                context.pathFacets.data(),     capacity};
            RayColourRecord out;
            out.statistics = statistics;
            model->ComputeRayLight(ray, out);
            std::copy(out.colour, out.colour + 3, colour);
            return;
        }
        // A single index, asked for with wavelength 0, fixes the inner direction. The path found
        // from it serves the whole spectrum, and the outer direction d is passed along with it.
        const double n = crystal->GetRefractiveIndex(0, path.noDispersion);
        const DEVORU J = RefractThroughFacet(d, entry, n);
        EvaluatePath(S, d, J, colour, statistics);
    }

    // The path of the inner direction J from S, evaluated for the outer d.
    void EvaluatePath(const DEVORU& S, const DEVORU& d, const DEVORU& J, double colour[3],
                      PathStatistics* statistics) const
    {
        // Overwrites the context's buffers. The Path below only points into them, so it holds
        // until the next evaluation with this context.
        const int steps = FindReflectionPath(context.pathDirections.data(), context.entryFacet, path.facets,
                                             context.PathCapacity(), context.pathLengths.data(),
                                             context.pathFacets.data(), S, J);
        const Path p{steps, context.pathDirections.data(), context.pathLengths.data(), context.pathFacets.data()};
        TracePathSpectral(flags, path, context.entryFacet, S, d, p, colour, statistics, resolution, weightSums,
                          weights, wavelengths, count);
    }
};

void clear(double c[3])
{
    c[0] = c[1] = c[2] = 0;
}

// Centroid mode, direct tracing: the scene's wavelengths over the centre
// direction and its cone.
void centroidDirect(Shading& sh, ShadedPolygon& polygon, const DEVORU& D)
{
    const TraceContext& ctx = sh.context;
    DEVORU dirs[5] = {D};
    int n = 1;
    if ((sh.sampling & CONE) && sh.scene.GetConeAngle() != 0) {
        coneDirections(D, coneAxis(D, ctx.centroid), D, sh.scene.GetConeAngle() * M_PI / 180, dirs + 1);
        n = 5;
    }
    double* colour = polygon.colour;
    for (int w = 0; w < sh.count; ++w) {
        const int wavelength = sh.wavelengths[w];
        for (int k = 0; k < n; ++k) {
            double r;
            if (sh.crystal->GetKind() == 0)
                r = sh.TraceRay(ctx.centroid, dirs[k], sh.resolution, wavelength);
            else
                r = TraceCrystalRay(sh.maxBounces, ctx.entryFacet, sh.path, ctx.centroid,
                                    CRay(dirs[k], wavelength, 1.0), sh.resolution, nullptr);
            for (int ch = 0; ch < 3; ++ch)
                colour[ch] += r * sh.weights[3 * w + ch];
            // Cancelling leaves the raw sums in the colour, before the division below.
            if (sh.Aborted())
                return;
        }
    }
    // Each channel has gathered n directions times its weights: with five directions of radiance 1
    // and a weight sum W, 5W / 5W gives 1. A channel whose weight sum is 0 is left undivided.
    for (int ch = 0; ch < 3; ++ch)
        if (sh.weightSums && sh.weightSums[ch] != 0)
            colour[ch] /= n * sh.weightSums[ch];
}

// Centroid mode, path evaluation with a crystal that splits rays: the
// inner rays of the eye ray, weighted by their intensities.
void centroidSplitting(Shading& sh, ShadedPolygon& polygon, const DEVORU& D)
{
    const TraceContext& ctx = sh.context;
    CRay outside, inner[2];
    sh.crystal->SplitRayEx(CRay(D, 1.0), &outside, &inner[0], &inner[1], intptr_t(ctx.entryFacet),
                           intptr_t(sh.path.facets), 0);
    double weight = 0;
    for (const CRay& ray : inner) {
        // Written as a negation so that a NaN intensity is skipped as well; a faint ray does not
        // cost a path evaluation.
        if (!(ray.intensity > 0.01))
            continue;
        double c[3];
        sh.EvaluatePath(ctx.centroid, D, ray.direction, c, nullptr);
        for (int ch = 0; ch < 3; ++ch)
            polygon.colour[ch] += c[ch] * ray.intensity;
        weight += ray.intensity;
    }
    // Divides by the intensities actually used: 0.6 and 0.3 count as two thirds and one third. If
    // both rays were skipped the colour stays black.
    if (weight > 0.01)
        for (double& c : polygon.colour)
            c /= weight;
}

}  // namespace

void ShadeCentroid(Scene1& scene, TraceContext& ctx, ShadedPolygon& polygon)
{
    clear(polygon.colour);
    Shading sh(scene, ctx);
    if (!sh.Prepare())
        return;
    const DEVORU D = sh.EyeRay(ctx.centroid);
    // Direct tracing needs both conditions: no path evaluation asked for and a negative path
    // selector. A selector of 0 or more forces the path branches below.
    if (!(sh.sampling & PATH_EVALUATION) && scene.GetPathSelector() < 0) {
        centroidDirect(sh, polygon, D);
        return;
    }
    // This branch takes neither cone samples nor statistics.
    if (sh.crystal->GetKind() != 0) {
        centroidSplitting(sh, polygon, D);
        return;
    }
    PathStatistics* stats = polygon.statistics.get();
    // The cast is unchecked, so an extra object, when set, must be an AlternativeShader. It
    // replaces the centre sample only; the cone samples below still go through Evaluate.
    if (auto* alternative = static_cast<AlternativeShader*>(scene.GetExtraObject()))
        alternative->Shade(ctx, polygon);
    else
        sh.Evaluate(ctx.centroid, D, polygon.colour, stats);
    if (!(sh.sampling & CONE) || scene.GetConeAngle() == 0)
        return;
    DEVORU dirs[4];
    coneDirections(D, coneAxis(D, ctx.centroid), ctx.viewDirection, scene.GetConeAngle() * M_PI / 180, dirs);
    for (const DEVORU& d : dirs) {
        double c[3];
        std::unique_ptr<PathStatistics> temp;
        // Each cone sample collects into its own record with the same bin width, which is then
        // added to the polygon's.
        if (stats)
            temp = std::make_unique<PathStatistics>(ctx.PathCapacity(), stats->binWidth);
        sh.Evaluate(ctx.centroid, d, c, temp.get());
        if (temp)
            stats->Add(*temp);
        for (int ch = 0; ch < 3; ++ch)
            polygon.colour[ch] += c[ch];
    }
    // Centre and four cone samples weigh the same: a centre of 1 and four of 0.5 give 3 * 0.2 =
    // 0.6. The statistics are scaled alike.
    for (double& c : polygon.colour)
        c *= 0.2;
    if (stats)
        stats->Scale(0.2);
}

void ShadeVertices(Scene1& scene, TraceContext& ctx, const RList& vertices, ShadedPolygon& polygon)
{
    if (scene.GetPathSelector() >= 0) {
        ShadeCentroid(scene, ctx, polygon);
        return;
    }
    clear(polygon.colour);
    Shading sh(scene, ctx);
    if (!sh.Prepare())
        return;
    const DEVORU D = sh.EyeRay(ctx.centroid);
    sh.Evaluate(ctx.centroid, D, polygon.colour, nullptr);
    // The vertex angle is in arc minutes, as 10800 is 180 * 60; a setting of 60 means one degree.
    const double c = std::cos(scene.GetVertexAngle() * M_PI / 10800);
    const int n = vertices.count;
    // Never fewer entries than the outline has points, for its readers.
    std::unique_ptr<double[]> colours(new double[3 * std::max(n, std::max(polygon.vertexCount, 1))]());
    int done = 0;
    for (const TarlItem* item = vertices.last; item; item = item->prev) {
        // Three quarters of the way from the centroid to the vertex, so the sample keeps off the
        // corner itself.
        const DEVORU S = 0.75 * static_cast<const Rebro*>(item)->start + 0.25 * ctx.centroid;
        const DEVORU Ds = sh.EyeRay(S);
        // A larger cosine means a smaller angle. The first vertex whose eye ray is within the
        // limit of the centroid's ends the loop, so separate vertex colours are kept only if every
        // vertex exceeds it.
        if ((Ds | D) >= c)
            break;
        sh.Evaluate(S, Ds, colours.get() + 3 * done, nullptr);
        ++done;
    }
    if (done == n && n > 0) {
        polygon.vertexColours = std::move(colours);
        return;
    }
    // The loop stopped early or there were no vertices: the samples taken are averaged with the
    // centroid's, so two vertices give a sum over 3.
    for (int k = 0; k < done; ++k)
        for (int ch = 0; ch < 3; ++ch)
            polygon.colour[ch] += colours[3 * k + ch];
    for (double& v : polygon.colour)
        v /= done + 1;
}

namespace {

// The generators of the Monte Carlo mode, shared by every thread for the
// life of the process; each draw is made under the one lock.
class SharedGenerators {
public:
    // The next Halton value of base 2, 3, 5 or 7 for k = 0..3, else the
    // next congruential value.
    double Draw(int k)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (k < 4)
            return halton_[k].Next();
        // Unsigned overflow wraps by definition, and the recurrence relies on it. Masking to 31
        // bits and dividing by 2^31 keeps the value in [0, 1); the first draw is 12345 / 2^31.
        state_ = state_ * 1103515245u + 12345u;
        return double(state_ & 0x7FFFFFFFu) / 2147483648.0;
    }

private:
    std::mutex mutex_;
    HaltonSequence halton_[4] = {HaltonSequence(2), HaltonSequence(3), HaltonSequence(5), HaltonSequence(7)};
    uint32_t state_ = 0;
};

SharedGenerators& sharedGenerators()
{
    // Built once, on first use, even when several threads arrive together. The sequences run on
    // from polygon to polygon, so area samples depend on earlier draws.
    static SharedGenerators generators;
    return generators;
}

}  // namespace

int ShadeMonteCarlo(Scene1& scene, TraceContext& ctx, const RList& vertices, ShadedPolygon& polygon)
{
    clear(polygon.colour);
    Shading sh(scene, ctx);
    if (!sh.Prepare())
        return 0;
    const bool bands = sh.flags & SEVERAL_WAVELENGTHS;
    const int channels = bands ? 3 : 1;
    const int res = bands ? 1 : 0;
    double tolerance;
    int32_t minimum;
    uint32_t limit;
    scene.GetSmoothing(tolerance, minimum, limit);
    // A maximum below 1 still takes one sample.
    const int maximum = int(std::clamp<uint32_t>(limit, 1, INT_MAX));
    const bool cone = (sh.sampling & CONE) && scene.GetConeAngle() != 0;
    const double coneAngle = scene.GetConeAngle() * M_PI / 180;
    const DEVORU axis = coneAxis(ctx.viewDirection, ctx.centroid);
    // Starts afresh in each call, so the cone directions repeat for every polygon, unlike the area
    // samples from the shared generators.
    HaltonPair local;
    SharedGenerators& shared = sharedGenerators();
    double sum[3] = {0, 0, 0}, squares[3] = {0, 0, 0};
    int i = 0;
    while (i < maximum) {
        ++i;
        DEVORU S = ctx.centroid;
        if (sh.sampling & AREA_SAMPLES) {
            DEVORU weighted(0, 0, 0);
            double total = 0;
            int k = 0;
            for (const Rebro* v = vertices.First(); v; v = RList::Next(v), ++k) {
                // The first four vertices draw from their own Halton bases and later ones share
                // the congruential generator. Dividing by the total makes S a weighted mean of the
                // vertices: weights 0.5, 0.25 and 0.25 put it halfway between the first vertex and
                // the midpoint of the others.
                const double w = shared.Draw(std::min(k, 4));
                weighted = weighted + w * v->start;
                total += w;
            }
            // Without vertices (no weight) the centroid stays.
            if (total > 0)
                S = weighted / total;
        }
        DEVORU D = sh.EyeRay(S);
        // Replaces the eye ray altogether: a tilt of up to the cone angle from the view direction,
        // then a turn about it.
        if (cone) {
            const DEVORU tilted = SPIN(axis, local.base2.Next() * coneAngle)(ctx.viewDirection);
            D = SPIN(ctx.viewDirection, local.base3.Next() * 2 * M_PI)(tilted);
        }
        for (int j = 0; j < channels; ++j) {
            const double r = sh.TraceRay(S, D, res, bands ? kBandWavelengths[j] : 0);
            sum[j] += r;
            squares[j] += r * r;
        }
        // The right side is the sum of squared deviations, so the test asks for a standard error
        // of the mean below the tolerance. With i = 100 and tolerance 0.01 it must be under 1, a
        // standard deviation under 0.1. A single sample has no spread and passes for a positive
        // tolerance, so the minimum guards against stopping too soon.
        if (i >= minimum) {
            bool settled = true;
            for (int j = 0; j < channels; ++j)
                settled = settled && double(i) * i * tolerance * tolerance > squares[j] - sum[j] * sum[j] / i;
            if (settled)
                break;
        }
    }
    if (bands) {
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                polygon.colour[r] += CIE_RGB_TO_XYZ[3 * r + c] * sum[c] / i;
    } else {
        polygon.colour[0] = polygon.colour[1] = polygon.colour[2] = sum[0] / i;
    }
    return i;
}

void ShadeSampled(Scene1& scene, TraceContext& ctx, const RList& vertices, ShadedPolygon& polygon)
{
    clear(polygon.colour);
    Shading sh(scene, ctx);
    if (!sh.Prepare())
        return;
    // The centroid and, for area samples, the midpoints towards the vertices: a triangle with a
    // cone takes 4 * 5 = 20 samples.
    std::vector<DEVORU> points{ctx.centroid};
    if (sh.sampling & AREA_SAMPLES)
        for (const Rebro* v = vertices.First(); v; v = RList::Next(v))
            points.push_back(0.5 * (ctx.centroid + v->start));
    DEVORU dirs[5] = {ctx.viewDirection};
    int n = 1;
    if ((sh.sampling & CONE) && scene.GetConeAngle() != 0) {
        coneDirections(ctx.viewDirection, coneAxis(ctx.viewDirection, ctx.centroid), ctx.viewDirection,
                       scene.GetConeAngle() * M_PI / 180, dirs + 1);
        n = 5;
    }
    const bool bands = sh.flags & SEVERAL_WAVELENGTHS;
    int samples = 0;
    for (int k = n - 1; k >= 0; --k) {
        for (size_t p = points.size(); p-- > 0;) {
            if (bands) {
                for (int c = 0; c < 3; ++c) {
                    const double r = sh.TraceRay(points[p], dirs[k], 1, kBandWavelengths[c]);
                    for (int row = 0; row < 3; ++row)
                        polygon.colour[row] += r * CIE_RGB_TO_XYZ[3 * row + c];
                }
            } else {
                const double r = sh.TraceRay(points[p], dirs[k], 0, 0);
                for (double& c : polygon.colour)
                    c += r;
            }
            // Counted before the cancel check, so the mean divides by the samples really added, at
            // least one.
            ++samples;
            if (sh.Aborted())
                break;
        }
    }
    for (double& c : polygon.colour)
        c /= samples;
}

void ShadeThroughAperture(Scene1& scene, TraceContext& ctx, ShadedPolygon& polygon)
{
    clear(polygon.colour);
    const double* record = scene.GetApertureRecord();
    Shading sh(scene, ctx);
    if (!record || !sh.Prepare())
        return;
    const double z0 = record[0], rs = record[2], ra = record[3];
    double x = ctx.scale * ctx.centroid.x, y = ctx.scale * ctx.centroid.y;
    const double rho = std::sqrt(x * x + y * y);
    if (rho > ra + rs)
        return;
    double h = rs;
    // A disc of radius rs around (x, y) sticks out of the circle of radius ra around the origin. h
    // becomes half the width of the overlap along the radius, and the point moves to its middle:
    // ra = 3, rs = 1, rho = 3 gives h = 0.5 and a new radius of 2.5, midway between 2 and 3.
    if (rho > ra - rs) {
        h = (ra - rho + rs) / 2;
        // At the centre the point stays where it is.
        if (rho > 0) {
            const double f = (h + rho - rs) / rho;
            x *= f;
            y *= f;
        }
    }
    const DEVORU D = unit(DEVORU(x, y, -z0) - ctx.centroid);
    sh.Evaluate(ctx.centroid, D, polygon.colour, nullptr);
    double cover = 1;
    // The covered share of the disc, with the circle's edge taken as a straight chord at q radii
    // from the disc's centre. theta is the angle of the segment cut off: q = 0 gives theta = pi
    // and half cover, q = 0.5 about 0.80.
    const double q = rs != 0 ? (ra - rho) / rs : 1;
    if (std::fabs(q) < 1) {
        const double theta = M_PI - 2 * std::asin(q);
        cover = 1 - (theta - std::sin(theta)) / (2 * M_PI);
    }
    for (double& c : polygon.colour)
        c *= cover;
    if (!(sh.sampling & CONE))
        return;
    DEVORU dirs[4];
    coneDirections(D, coneAxis(ctx.centroid, D), ctx.viewDirection, h * M_PI / 180, dirs);
    for (const DEVORU& d : dirs) {
        double c[3];
        sh.Evaluate(ctx.centroid, d, c, nullptr);
        for (int ch = 0; ch < 3; ++ch)
            polygon.colour[ch] += c[ch] * cover;
    }
    for (double& c : polygon.colour)
        c *= 0.2;
}

void ShadePolygon(Scene1& scene, TraceContext& ctx, const RList& vertices, ShadedPolygon& polygon)
{
    // An aperture record overrides every mode but 4. Modes without a branch of their own, 2 and 4
    // among them, are sampled, and the sample count from the Monte Carlo routine is dropped.
    const int mode = scene.GetRenderMode();
    if (scene.GetApertureRecord() && mode != 4)
        ShadeThroughAperture(scene, ctx, polygon);
    else if (mode == 0)
        ShadeCentroid(scene, ctx, polygon);
    else if (mode == 1)
        ShadeVertices(scene, ctx, vertices, polygon);
    else if (mode == 3)
        ShadeMonteCarlo(scene, ctx, vertices, polygon);
    else
        ShadeSampled(scene, ctx, vertices, polygon);
}

}  // namespace gemrender
