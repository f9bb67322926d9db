#include "gemrender/trace/LightSize.h"

#include "gemrender/Crystal.h"
#include "gemrender/Geometry.h"
#include "gemrender/Lighting.h"
#include "gemrender/Ray.h"
#include "gemrender/RenderBody.h"
#include "gemrender/scene/Scene.h"
#include "gemrender/trace/Polygons.h"

#include <cmath>
#include <new>
#include <vector>

namespace gemrender {

void SplitLoopByPlane(RList& loop, RList& second, const PLANE& plane, RList& pool)
{
    if (loop.count < 3)
        return;
    TarlList::MoveAllTo(second, pool);
    TarlList::MoveLastNTo(pool, second, loop.count);
    while (second.count < loop.count) {
        Rebro* e = new (std::nothrow) Rebro();
        if (!e)
            return;
        second.Append(e);
    }
    for (Rebro *a = loop.First(), *b = second.First(); a; a = RList::Next(a), b = RList::Next(b)) {
        b->start = a->start;
        b->end = a->end;
        b->info = a->info;
    }
    second.cursor = second.first;
    RList::ClipByPlanePooled(plane, loop, pool);
    RList::MergeCollinear(loop);
    if (loop.count < 3)
        return;
    RList::ClipByPlanePooled(PLANE(-plane.normal, -plane.d), second, pool);
    RList::MergeCollinear(second);
}

namespace {

// One plane of a lamp's cut: false when the polygon lay wholly outside it
// (it gets its copy back and the cutting ends); a cut-off piece of 3 edges
// or more joins the pieces.
bool cutStep(RList& polygon, RList& work, const PLANE& plane, RListList& pieces, RList& pool)
{
    SplitLoopByPlane(polygon, work, plane, pool);
    if (polygon.count < 3) {
        TarlList::MoveAllTo(polygon, pool);
        TarlList::MoveAllTo(work, polygon);
        polygon.cursor = polygon.first;
        return false;
    }
    if (work.count < 3) {
        TarlList::MoveAllTo(work, pool);
    } else if (RList* piece = new (std::nothrow) RList()) {
        TarlList::MoveAllTo(work, *piece);
        piece->cursor = piece->first;
        piece->info = polygon.info;
        pieces.Append(piece);
    }
    return true;
}

}  // namespace

void CutByLampCone(RList& polygon, const DEVORU& P, const Light& lamp, RListList& pieces, RList& pool)
{
    if (polygon.count < 3)
        return;
    const DEVORU& d = lamp.direction;
    const DEVORU C = lamp.distance * d;
    const DEVORU M = RList::Centroid(polygon);
    const double f = (M - P) | d;
    if (!(f >= 1e-6))
        return;
    const double t = (lamp.distance - (d | P)) / f;
    const DEVORU H = P + t * (M - P);
    DEVORU u = H - C;
    if ((u | u) < 1e-12)
        u = orthogonal(d);
    if (!isZero(u))
        setLength(u, lamp.radius);
    HaltonSequence sequence(2);
    double previous = 0;
    RList work;
    for (int k = 0; k < 16; ++k) {
        const DEVORU R = C + u;
        const DEVORU w = R - P;
        const double kk = (w | (C - P)) / (w | w);
        const DEVORU n = P + kk * w - C;
        if (!cutStep(polygon, work, PLANE(n, -(n | P)), pieces, pool)) {
            TarlList::MoveAllTo(work, pool);
            return;
        }
        const double v = sequence.Next();
        u = SPIN(d, (v - previous) * 2 * M_PI)(u);
        previous = v;
    }
}

bool RefractionPointOnPlane(const DEVORU& A, const PLANE& plane, const DEVORU& B, double n, DEVORU& out)
{
    const DEVORU& N = plane.normal;
    const double a = (N | A) + plane.d, b = (N | B) + plane.d;
    if (!(b < 0 && a > 0))
        return false;
    const DEVORU FB = B - b * N, FA = A - a * N;
    const DEVORU h = FA - FB;
    const double q = h | h;
    double k = 1 - a * n / b;
    if (q < 1e-6 || std::fabs(n * n - 1) < 0.0001) {
        out = FB + h / k;
        return true;
    }
    const double G = a * a * n * n / (q * (n * n - 1));
    const double H = b * b / (q * (n * n - 1));
    for (int it = 0; it < 5; ++it) {
        k = k / (k - 1);
        const double r = std::sqrt((k * G * k + 1) / H);
        const double j = H * r / (G * k);
        const double i = k - r * j;
        const double m = (i - j - 1) / 2;
        const double L = std::sqrt(m * m + j * i);
        k = (L - m) / j;
    }
    out = FB + h / k;
    return true;
}

namespace {

class ModelBase : public LightSizeDependence {
public:
    explicit ModelBase(Scene& scene) : scene_(scene) {}

    void SplitByLamps(RList& polygon, const DEVORU& P, const PLANE&, RListList& output, RList& pool) override
    {
        splitByCones(polygon, output, pool, [&](RList&, DEVORU& eye) {
            eye = P;
            return true;
        });
    }

protected:
    bool colourMode() const { return (scene_.GetDisplayFlags() & 32) != 0; }
    const CCrystal* crystal() const
    {
        RenderBody* body = scene_.GetRenderBody();
        return body ? body->Crystal() : nullptr;
    }
    double defaultIndex() const { return crystal() ? crystal()->GetRefractiveIndex(0, true) : 1.0; }

    // The polygon as a new loop after the output's cursor; then for each
    // lamp that is on, last lamp first, every loop of the output is cut by
    // cutLoop (loop, lamp, pieces), and the pieces of one lamp join the
    // output after it has cut every loop.
    template <class CutLoop>
    void splitEachLamp(RList& polygon, RListList& output, CutLoop cutLoop)
    {
        RList* loop = new (std::nothrow) RList();
        if (!loop)
            return;
        TarlList::MoveAllTo(polygon, *loop);
        loop->cursor = loop->first;
        output.InsertAfterCursor(loop);
        TestLight* lighting = scene_.GetLighting();
        if (!lighting)
            return;
        for (int l = lighting->LightCount() - 1; l >= 0; --l) {
            const Light& lamp = lighting->GetLight(l);
            if (!(lamp.flags & 1))
                continue;
            RListList pieces;
            for (TarlItem* p = output.first; p; p = p->next)
                cutLoop(*static_cast<RList*>(p), lamp, pieces);
            TarlList::MoveAllTo(pieces, output);
        }
    }

    // The lamp cones seen from the eye that eyeFor gives (no cut when it
    // answers false).
    template <class EyeFor>
    void splitByCones(RList& polygon, RListList& output, RList& pool, EyeFor eyeFor)
    {
        splitEachLamp(polygon, output, [&](RList& target, const Light& lamp, RListList& pieces) {
            DEVORU eye;
            if (eyeFor(target, eye))
                CutByLampCone(target, eye, lamp, pieces, pool);
        });
    }

    Scene& scene_;
};

std::vector<DEVORU> startsOf(const RList& loop)
{
    std::vector<DEVORU> out;
    for (const Rebro* e = loop.First(); e; e = RList::Next(e))
        out.push_back(e->start);
    return out;
}

class LightSizeDependence1 : public ModelBase {
public:
    using ModelBase::ModelBase;

    void SplitByLampsThroughFacet(RList& polygon, const DEVORU& P, const PLANE& facet, RListList& output,
                                  RList& pool) override
    {
        if (colourMode())
            perWavelength(polygon, P, facet, output, pool);
        else
            refractedLampImages(polygon, P, facet, output, pool);
    }

private:
    void perWavelength(RList& polygon, const DEVORU& P, const PLANE& facet, RListList& output, RList& pool)
    {
        const CCrystal* c = crystal();
        const bool noDispersion = scene_.GetNoDispersion() != 0;
        splitEachLamp(polygon, output, [&](RList& target, const Light& lamp, RListList& pieces) {
            if (!c)
                return;
            for (int wl = 380; wl <= 760; wl += 20) {
                DEVORU eye = P;
                if (c->ShiftByIndex(startsOf(target), facet.normal, eye, wl, noDispersion))
                    CutByLampCone(target, eye, lamp, pieces, pool);
            }
        });
    }

    void refractedLampImages(RList& polygon, const DEVORU& P, const PLANE& facet, RListList& output, RList& pool)
    {
        const double n = defaultIndex();
        const Light* planesOf = nullptr;
        bool usable = false;
        PLANE planes[16];
        RList work;
        splitEachLamp(polygon, output, [&](RList& target, const Light& lamp, RListList& pieces) {
            if (planesOf != &lamp) {
                planesOf = &lamp;
                usable = imagePlanes(lamp, P, facet, n, planes);
            }
            if (!usable || target.count < 3)
                return;
            DEVORU mean(0, 0, 0);
            for (const Rebro* e = target.First(); e; e = RList::Next(e))
                mean = mean + e->start;
            mean = mean / double(target.count);
            int start = 0;
            double best = (planes[0].normal | mean) + planes[0].d;
            for (int i = 1; i < 16; ++i) {
                const double v = (planes[i].normal | mean) + planes[i].d;
                if (v > best) {
                    best = v;
                    start = i;
                }
            }
            for (int s = 0; s < 16; ++s)
                if (!cutStep(target, work, planes[(start + s) % 16], pieces, pool))
                    break;
            TarlList::MoveAllTo(work, pool);
        });
    }

    // The 16 planes through the refracted rim of the lamp's circumscribed
    // 16-gon, parallel to the facet normal; false when a rim point cannot
    // be refracted.
    static bool imagePlanes(const Light& lamp, const DEVORU& P, const PLANE& facet, double n, PLANE planes[16])
    {
        const DEVORU& d = lamp.direction;
        const DEVORU C = lamp.distance * d;
        DEVORU u = orthogonal(d);
        setLength(u, lamp.radius / std::cos(M_PI / 16));
        DEVORU X[16];
        for (int i = 0; i < 16; ++i) {
            if (!RefractionPointOnPlane(C + u, facet, P, n, X[i]))
                return false;
            u = SPIN(d, M_PI / 8)(u);
        }
        for (int i = 0; i < 16; ++i) {
            const DEVORU normal = (X[i] - X[(i + 15) % 16]) & facet.normal;
            planes[i] = PLANE(normal, -(normal | X[i]));
        }
        return true;
    }
};

class LightSizeDependence2 : public ModelBase {
public:
    using ModelBase::ModelBase;

    void SplitByLampsThroughFacet(RList& polygon, const DEVORU& P, const PLANE& facet, RListList& output,
                                  RList& pool) override
    {
        // In colour mode this model does not split through the facet; the
        // polygon still goes to the output whole, so nothing is lost.
        const bool split = !colourMode();
        const double n = defaultIndex();
        splitByCones(polygon, output, pool, [&](RList&, DEVORU& eye) {
            eye = P;
            return split && RefractPointThroughPlane(facet, eye, n);
        });
    }
};

}  // namespace

std::unique_ptr<LightSizeDependence> MakeLightSizeDependence(Scene& scene, int kind)
{
    if (kind == 1)
        return std::unique_ptr<LightSizeDependence>(new (std::nothrow) LightSizeDependence1(scene));
    if (kind == 2)
        return std::unique_ptr<LightSizeDependence>(new (std::nothrow) LightSizeDependence2(scene));
    return nullptr;
}

}  // namespace gemrender
