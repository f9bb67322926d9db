/*
 * Follows the observer's view backwards through the stone and builds a cone wherever the beam can
 * leave it. EtasEnterFacet shifts the eye to its apparent position behind the entry facet, and
 * EtasTraceInside then recurses from facet to facet with a mirrored apex. On the way back each
 * cone's outline is projected facet by facet onto the entry facet, while its intensity and path
 * key are completed. Edges circulate through one shared pool, so every exit path has to hand back
 * its loop or pass it to a cone.
 */
#include "gemrender/etas/EtasTrace.h"

#include "gemrender/Crystal.h"
#include "gemrender/colour/Colour.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

namespace gemrender {

namespace {

Rebro* nextEdge(const Rebro* e) { return static_cast<Rebro*>(e->next); }

DEVORU unit(const DEVORU& v)
{
    // A zero vector comes back unchanged instead of being divided by zero; the lean in makeCone
    // relies on this.
    const double l = abs(v);
    return l > 0 ? v / l : v;
}

PLANE facetPlane(const EtasTrace& trace, int i)
{
    const ProjectedFacet& f = trace.stone.facets[i];
    return PLANE(f.normal, f.offset);
}

// A cone's outline edges go back to the pool before the cone is deleted.
void dropCone(ConeList& list, Cone* c, RList& pool)
{
    TarlList::MoveAllTo(c->flashOutline, pool);
    list.UnlinkKeep(c);
    delete c;
}

// A cone over the loop P (centroid c) whose rays leave from source: near
// and far points, centre, size, upward flag, kind and weight. facetNormal:
// the facet the light enters the stone by. Null when memory runs out.
Cone* makeCone(const EtasTrace& trace, const RList& P, const DEVORU& c, const DEVORU& source,
               const DEVORU& facetNormal, double intensity)
{
    const EtasSettings& s = trace.settings;
    Cone* cone = new (std::nothrow) Cone();
    if (!cone)
        return nullptr;
    cone->ResizePoints(P.count);
    if (cone->vertexCount != P.count) {
        delete cone;
        return nullptr;
    }
    cone->intensity = intensity;
    const DEVORU axis = c - source;
    const DEVORU a = unit(axis);
    const double Rs = s.cone.sphereRadius;
    // Filled from the back, so the arrays hold the loop's corners in reverse order.
    int j = cone->vertexCount - 1;
    for (const Rebro* e = P.First(); e; e = nextEdge(e), --j) {
        const DEVORU& V = e->start;
        const DEVORU d = V - source;
        DEVORU lean(0, 0, 0);
        if (s.offsetFarPoints)
            lean = unit(d - (d | a) * a);
        // The part of d perpendicular to the axis gives the lean its direction; a corner lying on
        // the axis gets none.
        cone->nearPoints[j] = V;
        cone->farPoints[j] = IntersectSphereFromInside(V, d + trace.offsetLength * lean, Rs);
    }
    cone->centre = IntersectSphereFromInside(c, axis, Rs);
    DilateAroundCentre(cone->farPoints.get(), cone->vertexCount, cone->centre, s.cone.minFlashSize);
    OrderAroundCentre(cone->farPoints.get(), cone->vertexCount, cone->centre);
    cone->ComputeSize();
    cone->upward = axis.z > 1e-9 ? 1 : 0;
    const DEVORU t = unit(cone->centre);
    cone->kind = EtasConeKind(s, t, facetNormal);
    if (s.weightExponent != 0) {
        const double p = t | trace.viewDirection;
        // Directions facing away from the view get weight 0, which also keeps negative bases out
        // of the power.
        cone->weight = p >= 0 ? SafePow(p, s.weightExponent) : 0;
    }
    return cone;
}

void giveKey(const EtasTrace& trace, Cone& cone, int facet)
{
    // Without a key, whether unwanted or for lack of memory, the cone remains usable: addToKey
    // ignores it and the pairing skips it.
    if (!trace.makeKeys)
        return;
    cone.pathKey.reset(new (std::nothrow) PathKey());
    if (cone.pathKey)
        cone.pathKey->AddIndex(uint16_t(facet));
}

void addToKey(Cone& cone, int facet)
{
    if (cone.pathKey)
        cone.pathKey->AddIndex(uint16_t(facet));
}

// Moves the cone's outline from its facet onto the incoming plane, seen
// from A, the cone absorbing over the leg its centroid travels. False when
// the outline has no image there.
bool carryOutline(Cone& C, const DEVORU& A, const PLANE& incoming, double k)
{
    // Taken first because the projection replaces the outline in place, and the absorbed leg runs
    // between the two centroids.
    const DEVORU before = RList::Centroid(C.flashOutline);
    if (!ProjectPolygonFromPoint(A, incoming, C.flashOutline))
        return false;
    if (k != 0)
        C.intensity *= std::exp(-k * abs(RList::Centroid(C.flashOutline) - before));
    return true;
}

// A returned cone carried back from facet i, reflected there. False when
// the cone is to be dropped.
bool carryBack(const EtasTrace& trace, const EtasOptics& o, Cone& C, int i, const DEVORU& A, const DEVORU& Ar,
               const PLANE& incoming)
{
    // Must precede carryOutline: the angle of incidence belongs to the centroid while it still
    // lies on facet i.
    const DEVORU w = unit(Ar - RList::Centroid(C.flashOutline));
    if (!carryOutline(C, A, incoming, o.k))
        return false;
    C.intensity *= FresnelReflectance(w | trace.stone.facets[i].normal, o.n) * (1 - o.loss);
    addToKey(C, i);
    return !(C.intensity < trace.settings.minIntensity);
}

}  // namespace

// Compared while still unsigned, so huge values cannot turn negative: 0 gives 1 and 250 gives 101.
int EtasDepthForFirstDepth(uint32_t firstDepth) { return int(std::min<uint32_t>(firstDepth, 100)) + 1; }

EtasOptics EtasOpticsOf(const CCrystal& crystal)
{
    EtasOptics o;
    o.n = crystal.GetRefractiveIndex(0, false);
    o.k = crystal.GetAbsorption(0, 0);
    o.loss = crystal.blendFactor;
    return o;
}

int32_t EtasConeKind(const EtasSettings& settings, const DEVORU& t, const DEVORU& facetNormal)
{
    // Tested first, so a cone inside the head cone is kind 3 whatever facet it came by.
    if (t.z > settings.headConeCosine)
        return 3;
    const double e = facetNormal | settings.tableNormal;
    // The girdle band covers normals within about ten degrees of perpendicular to the table
    // normal.
    if (e < -0.1736)
        return 2;
    if (e < 0.1736)
        return 4;
    return 1;
}

// The intensity passed down only decides whether to go deeper and never enters a cone. A cone
// starts with its exit transmittance and is multiplied by each reflectance while returning: 0.8 at
// the exit and one reflectance of 0.5, without losses, give 0.4 before the entry facet is applied.
void EtasTraceInside(const EtasTrace& trace, const EtasOptics& o, const RList& B, int incomingFacet,
                     const DEVORU& A, int depth, double I, ConeList& out)
{
    if (depth <= 0)
        return;
    depth = std::min(depth, kEtasDepthLimit);
    const std::vector<PLANE> sides = PyramidSidePlanes(B, A, 1);
    if (sides.size() < 3)
        return;
    const EtasSettings& s = trace.settings;
    const PLANE incoming = facetPlane(trace, incomingFacet);
    RList P;
    for (int i = 0; i < trace.stone.facetCount; ++i) {
        const PLANE plane = facetPlane(trace, i);
        const DEVORU& n_i = plane.normal;
        const double v = (n_i | A) + plane.d;
        // Skips facets the apex is not clearly inside of. This also excludes the facet just
        // reflected from: an apex at v = -3 is mirrored to +3.
        if (v > -1e-6)
            continue;
        FacetEdgeList(P, trace.stone, i, trace.pool);
        for (auto side = sides.rbegin(); side != sides.rend() && P.first; ++side)
            RList::ClipByPlanePooled(*side, P, trace.pool);
        RList::MergeCollinearPooled(P, trace.pool);
        if (P.count < 3) {
            TarlList::MoveAllTo(P, trace.pool);
            continue;
        }
        const DEVORU c = RList::Centroid(P);
        const DEVORU Ar = A - 2 * v * n_i;
        const double R = FresnelReflectance(unit(c - A) | n_i, o.n);
        const double Ir = I * R * (1 - o.loss);

        // Parts up to a tenth of minArea are not reflected further, but can still produce an exit
        // cone below.
        if (!(trace.minArea != 0 && LoopArea(P) <= 0.1 * trace.minArea)) {
            // A separate list, so that only cones found beyond facet i are carried back through
            // it.
            ConeList sub;
            if (Ir >= s.minIntensity)
                EtasTraceInside(trace, o, P, i, Ar, depth - 1, Ir, sub);
            for (Cone* C = sub.First(); C;) {
                // Fetched before carryBack, since dropCone deletes C.
                Cone* following = ConeList::Next(C);
                if (!carryBack(trace, o, *C, i, A, Ar, incoming))
                    dropCone(sub, C, trace.pool);
                C = following;
            }
            TarlList::MoveAllTo(sub, out);
        }

        // The part leaving through facet i. Its rays seem to come from the
        // apex's apparent position seen through facet i, taken over the
        // corners on facet i (where none exists the apex stays).
        const double T = (1 - R) * (1 - o.loss) * s.exitGain;
        // R of 1 means total reflection, so nothing leaves here.
        if (R >= 1 || T < s.minIntensity) {
            TarlList::MoveAllTo(P, trace.pool);
            continue;
        }
        DEVORU Aout = A;
        ShiftPointByIndex(n_i, Aout, P, o.n);
        // Refined only after the apex shift, which works from the corners of the loop.
        RefineLoop(P, trace.pool, c);
        Cone* cone = makeCone(trace, P, c, Aout, n_i, T);
        if (!cone) {
            TarlList::MoveAllTo(P, trace.pool);
            continue;
        }
        TarlList::MoveAllTo(P, cone->flashOutline);
        // The leg from the incoming facet to the exit absorbs as every
        // other leg does.
        if (!carryOutline(*cone, A, incoming, o.k) || cone->intensity < s.minIntensity) {
            TarlList::MoveAllTo(cone->flashOutline, trace.pool);
            delete cone;
            continue;
        }
        giveKey(trace, *cone, i);
        out.Append(cone);
    }
}

void EtasEnterFacet(const EtasTrace& trace, const CCrystal& crystal, int f, const DEVORU& E, ConeList& out)
{
    const EtasSettings& s = trace.settings;
    RList P0;
    FacetEdgeList(P0, trace.stone, f, trace.pool);
    RList::MergeCollinearPooled(P0, trace.pool);
    if (P0.count < 3) {
        TarlList::MoveAllTo(P0, trace.pool);
        return;
    }
    const DEVORU c0 = RList::Centroid(P0);
    const DEVORU u = unit(c0 - E);
    const PLANE plane = facetPlane(trace, f);
    const DEVORU& n_f = plane.normal;
    const EtasOptics o = EtasOpticsOf(crystal);

    ConeList cones;
    std::vector<DEVORU> corners;
    for (const Rebro* e = P0.First(); e; e = nextEdge(e))
        corners.push_back(e->start);
    DEVORU Ein = E;
    // If the shift fails, only the surface reflection below remains.
    if (crystal.ShiftByIndex(corners, n_f, Ein, 0, false)) {
        const double Tin = (1 - FresnelReflectance(u | n_f, o.n)) * (1 - o.loss);
        EtasTraceInside(trace, o, P0, f, Ein, s.maxDepth, Tin, cones);
        for (Cone* C = cones.First(); C;) {
            Cone* following = ConeList::Next(C);
            const DEVORU w = unit(Ein - RList::Centroid(C->flashOutline));
            // Entry transmittance is taken at each cone's own flash centroid; Tin, taken at the
            // facet's centroid, serves just as the starting cut-off.
            C->intensity *= (1 - FresnelReflectance(w | n_f, o.n)) * (1 - o.loss);
            addToKey(*C, f);
            if (C->intensity < s.minIntensity)
                dropCone(cones, C, trace.pool);
            C = following;
        }
    }

    double Rs = FresnelReflectance(u | n_f, o.n) * (1 - o.loss);
    // Both tests must pass, so a gain above 1 cannot rescue a faint reflection: at a minimum of
    // 0.005, 0.004 fails even with gain 10.
    if (Rs > s.minIntensity && Rs * s.exitGain > s.minIntensity) {
        Rs *= s.exitGain;
        // Seen from the mirrored eye, the reflected rays run straight on through the facet, so
        // makeCone needs no special case.
        const DEVORU Em = MirrorPoint(E, plane);
        // Left until now because the inside trace reads P0 as its beam polygon.
        RefineLoop(P0, trace.pool, c0);
        if (Cone* cone = makeCone(trace, P0, c0, Em, n_f, Rs)) {
            cone->surfaceReflection = 1;
            TarlList::MoveAllTo(P0, cone->flashOutline);
            giveKey(trace, *cone, f);
            cones.Append(cone);
        }
    }

    for (Cone* C = cones.First(); C; C = ConeList::Next(C)) {
        C->flashArea = LoopArea(C->flashOutline);
        // Radius of the circle with the flash's area: about 314 gives 10.
        const double r = std::sqrt(C->flashArea / M_PI);
        const double g = abs(RList::Centroid(C->flashOutline) - E);
        C->visibility = FlashVisibilityOfSize(r, trace.offsetLength, g, s.cone);
    }
    // Already empty if the reflection cone took the edges; otherwise they return to the pool here.
    TarlList::MoveAllTo(P0, trace.pool);
    TarlList::MoveAllTo(cones, out);
}

}  // namespace gemrender
