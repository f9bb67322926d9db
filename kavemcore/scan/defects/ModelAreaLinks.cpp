/*
 * Finds chains of areas, one per photo, that may show the same defect inside a model.
 * LinkAreaSetsThroughModel has BuildAreaCones refract each area into the model as a prism, lets
 * ConesLink compare the prisms of neighbouring photos, and then walks the accepted pairs back from
 * the last photo to build the chains. Area numbers in the pairs and chain ends count from 1, so
 * that 0 can mean no linkable area, while the sets and cone lists count from 0. The two side
 * caches are shared by all photos, and the prisms live until the chains are built.
 */
#include "scan/defects/ModelAreaLinks.h"

#include "Geometry/polyhedron/Polyhedron.h"
#include "Geometry/polyhedron/SidePolygons.h"
#include "crystal/StoneRays.h"
#include "document/PolyhedronTools.h"
#include "glue_vc/PtrArray.h"
#include "mainlib/TerminalOutput.h"
#include "mainlib/Workspace.h"
#include "scan/defects/DefectPrisms.h"
#include "scan/defects/ImageAreas.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>

// Appends one cone per area of the set and leaves it without a body when the area cannot be used,
// so with an empty list at entry cone i belongs to area i. Without a model every cone stays empty.
// The caller frees the bodies.
void BuildAreaCones(std::vector<AREA_CONE>& cones, const AREA_SET& set, const BASIS& placement, POLYHEDRON* model,
                    std::vector<int>& entryCache, std::vector<int>& exitCache, const AREA_CONE_LIMITS& limits)
{
    if (model)
        model->ensureFacetDescription();
    const AREA_SET_VIEW view = ViewOfAreaSet(set, placement);
    const DEVORU& a = view.direction;
    const int sides = model ? model->sideCount : 0;
    for (int i = 0; i < set.areaCount(); ++i) {
        cones.emplace_back();
        AREA_CONE& cone = cones.back();
        const IMAGE_AREA* area = set.area(i);
        // The pixel limits are inclusive at both ends. Both caches need an entry for every side of
        // the model, since the search below indexes them by side count.
        if (!area || area->pixels < limits.squareFrom || area->pixels > limits.squareTo ||
            static_cast<int>(entryCache.size()) < sides || static_cast<int>(exitCache.size()) < sides)
            continue;
        const DEVORU L = view.pixel(area->centreX, area->centreY);
        int side = -1;
        // Takes the first side in cache order that the ray through the area's centre hits. The
        // side is read before the rotation, because entry k may be another side afterwards; the
        // new order carries over to the next areas and photos.
        for (int k = 0; k < sides && side < 0; ++k) {
            double t = 0;
            if (IntersectRayWithSide(&t, model, entryCache[static_cast<size_t>(k)], a, L)) {
                side = entryCache[static_cast<size_t>(k)];
                RotateRightByOne(entryCache.data(), k);
            }
        }
        if (side < 0)
            continue;
        const PLANE plane = model->sides[side].plane;
        // Drops views that graze the facet, where the cosine to its normal is small: a limit of
        // 0.1 excludes rays more than about 84 degrees off the normal. A positive limit also keeps
        // na, the divisor below, away from zero.
        if (std::fabs(a | plane.normal) < limits.cosineLimit)
            continue;
        const std::vector<DEVORU2> outline = ImageAreaOutline(*area, limits.polygonDelta);
        if (outline.empty())
            continue;
        DEVORU r;
        if (!RefractDirection(r, a, plane.normal, GetRefractiveIndex()))
            continue;
        const double na = plane.normal | a;
        // Slides L along the viewing direction onto the facet plane. With normal (0, 0, 1), d =
        // -2, a = (0, 0, -1) and L = (1, 1, 5), na is -1, the bracket 3, and E = (1, 1, 2).
        const DEVORU E = L - (((plane.normal | L) + plane.d) / na) * a;
        const DEVORU sweep = ExitOffset(model, E, -r, exitCache.data());
        POLYHEDRON* body = AreaOutlinePrism(outline, view, plane, E, 1.0, DEVORU(0, 0, 0), sweep);
        if (!body)
            continue;
        cone.body = body;
        // The sign of the direction does not matter to ConesLink, which uses only the axis across
        // two directions and the absolute cosine.
        cone.direction = r;
        cone.point = E;
        cone.volume = body->volume();
    }
}

namespace {

bool HasBody(const AREA_CONE& cone) { return cone.body && cone.body->sideCount > 0; }

// The extent of the body along x, taken over its vertices. A body without vertices leaves low and
// high as they were passed in.
void Project(const POLYHEDRON& body, const DEVORU& x, double& low, double& high)
{
    for (int i = 0; i < body.vertexCount; ++i) {
        const double v = body.vertices[i] | x;
        low = i == 0 ? v : std::min(low, v);
        high = i == 0 ? v : std::max(high, v);
    }
}

// Applies the cheaper extent test first and intersects the bodies only when it passes. Both
// arguments need a body.
bool ConesLink(const AREA_CONE& a, const AREA_CONE& b, double linearEqual, double volumeLimit)
{
    DEVORU x = a.direction & b.direction;
    const double length = std::sqrt(x | x);
    // Nearly parallel directions define no axis across them, so the volume test alone decides.
    if (length > 1e-8) {
        x = x / length;
        double loA = 0, hiA = 0, loB = 0, hiB = 0;
        Project(*a.body, x, loA, hiA);
        Project(*b.body, x, loB, hiB);
        const double width = (hiA - loA) + (hiB - loB);
        if (width > 0) {
            const double overlap = std::min(hiA, hiB) - std::max(loA, loB);
            // The share of the two extents that is not common: 0 for equal intervals, 1 when they
            // merely touch. The intervals 0..4 and 1..5 have width 8 and overlap 3, which gives (8
            // - 6) / 8 = 0.25.
            if (overlap < 0 || (width - 2 * overlap) / width > linearEqual)
                return false;
        }
    }
    std::unique_ptr<POLYHEDRON> common(IntersectPolyhedra(*a.body, *b.body));
    if (!common || common->sideCount == 0)
        return false;
    const double V = a.volume + b.volume;
    // The volume mismatch is weighted by the cosine between the directions, because prisms that
    // cross at a wide angle share little volume even for the same spot. Volumes 10 and 10 with 8
    // in common give 0.2, or 0.1 at 60 degrees. A total of 1e-16 or less passes without the ratio.
    return !(V > 1e-16 && (V - 2 * common->volume()) / V * std::fabs(a.direction | b.direction) > volumeLimit);
}

struct PAIR {
    int here;      // area of this photo, from 1
    int previous;  // area of the previous photo, from 1
};

// A new set holding a copy of one area, numbered from 0, with the photo's camera and resolution;
// the caller owns it. The area must exist, which holds for chain areas because only an area with a
// body gets into a pair.
AREA_SET* ChainSet(const AREA_SET& photo, int area)
{
    auto* set = new AREA_SET;
    set->flags |= 1u;
    set->camera = photo.camera;
    set->resolution = photo.resolution;
    set->addArea(CopyImageArea(*photo.area(area)));
    return set;
}

}  // namespace

// Adds the chains that run through every photo to links and returns their number. No photos or no
// model give 0, and so does a single photo, since chains grow from pairs.
int LinkAreaSetsThroughModel(PtrArray& links, const std::vector<const AREA_SET*>& sets, const BASIS& placement,
                             POLYHEDRON* model, double linearEqual, double volumeLimit,
                             const AREA_CONE_LIMITS& limits)
{
    const int n = static_cast<int>(sets.size());
    if (n == 0 || !model)
        return 0;
    std::vector<int> entryCache(static_cast<size_t>(model->sideCount));
    std::iota(entryCache.begin(), entryCache.end(), 0);
    std::vector<int> exitCache = entryCache;
    std::vector<std::vector<AREA_CONE>> cones(static_cast<size_t>(n));
    std::vector<std::vector<PAIR>> pairs(static_cast<size_t>(n));

    BuildAreaCones(cones[0], *sets[0], placement, model, entryCache, exitCache, limits);
    // ends[v] is v + 1 while area v of the photo before can still be linked, else 0. In the first
    // photo a body is enough.
    std::vector<int> ends(cones[0].size());
    for (size_t j = 0; j < ends.size(); ++j)
        ends[j] = HasBody(cones[0][j]) ? static_cast<int>(j) + 1 : 0;
    for (int i = 1; i < n; ++i) {
        std::vector<AREA_CONE>& here = cones[static_cast<size_t>(i)];
        const std::vector<AREA_CONE>& before = cones[static_cast<size_t>(i - 1)];
        BuildAreaCones(here, *sets[static_cast<size_t>(i)], placement, model, entryCache, exitCache, limits);
        // An area that links to nothing in the photo before keeps 0 here, and the next photo is
        // not tested against it. So each pair found has an unbroken run of links back to the first
        // photo.
        std::vector<int> next(here.size(), 0);
        std::vector<PAIR>& found = pairs[static_cast<size_t>(i)];
        for (size_t a = 0; a < here.size(); ++a) {
            if (!HasBody(here[a]))
                continue;
            for (size_t v = 0; v < ends.size(); ++v) {
                if (ends[v] == 0)
                    continue;
                if (!ConesLink(here[a], before[static_cast<size_t>(ends[v] - 1)], linearEqual, volumeLimit))
                    continue;
                // An area may link to several predecessors; each is recorded, and the chains
                // branch there later.
                found.push_back({static_cast<int>(a) + 1, static_cast<int>(v) + 1});
                next[a] = static_cast<int>(a) + 1;
            }
        }
        terminal_printf("NLink %i\n", i);
        for (size_t j = 0; j < found.size(); ++j)
            terminal_printf("Link %i (%i %i)\n", static_cast<int>(j), found[j].here, found[j].previous);
        ends = next;
    }
    const std::vector<PAIR>& last = pairs[static_cast<size_t>(n - 1)];
    terminal_printf("Objects %i, end link %i\n", n, static_cast<int>(last.size()));

    // Chains from the last photo backwards; ends[c] is chain c's area in
    // the photo reached so far, from 1.
    std::vector<AREA_LINK*> chains;
    std::vector<int> chainEnds;
    // One chain starts per distinct area of the last photo. For the pairs (2, 1), (2, 3) and (4,
    // 3) these are areas 2 and 4; the second predecessor of area 2 becomes a branch in the loop
    // below.
    for (const PAIR& p : last) {
        if (std::find(chainEnds.begin(), chainEnds.end(), p.here) != chainEnds.end())
            continue;
        auto* link = new AREA_LINK;
        link->flags |= 1u;
        link->addSet(ChainSet(*sets[static_cast<size_t>(n - 1)], p.here - 1));
        chains.push_back(link);
        chainEnds.push_back(p.here);
    }
    // The pairs of photo o + 1 lead to photo o, so the sets of a chain run from the last photo to
    // the first.
    for (int o = n - 2; o >= 0 && !chains.empty(); --o) {
        const std::vector<PAIR>& later = pairs[static_cast<size_t>(o + 1)];
        const AREA_SET& photo = *sets[static_cast<size_t>(o)];
        // Copies appended in this round already hold their area of photo o; the fixed count keeps
        // them from being extended again.
        const size_t existing = chains.size();
        for (size_t c = 0; c < existing; ++c) {
            // Kept in a local because the first match overwrites chainEnds[c], while further
            // matches must still compare with the old end.
            const int end = chainEnds[c];
            bool extended = false;
            for (const PAIR& p : later) {
                if (p.here != end)
                    continue;
                AREA_SET* set = ChainSet(photo, p.previous - 1);
                if (!extended) {
                    chains[c]->addSet(set);
                    chainEnds[c] = p.previous;
                    extended = true;
                    continue;
                }
                // By now chain c already ends with the first match, so the copy drops that set
                // before it takes its own. With predecessors 1 and 3, chain c ends in area 1 and
                // the copy in area 3.
                AREA_LINK* copy = CopyAreaLink(*chains[c]);
                delete static_cast<AREA_SET*>(copy->sets.removeAt(copy->setCount() - 1));
                copy->addSet(set);
                chains.push_back(copy);
                chainEnds.push_back(p.previous);
            }
        }
    }
    // The chains hold copies of the areas and nothing of the cones, so the bodies can go now.
    for (std::vector<AREA_CONE>& list : cones)
        for (AREA_CONE& cone : list)
            delete cone.body;
    int made = 0;
    for (AREA_LINK* link : chains) {
        // A chain that no pair of an earlier photo continued does not run
        // through every photo.
        if (link->setCount() == n) {
            // A full chain passes to links; the others are deleted here.
            links.add(link);
            ++made;
        } else {
            delete link;
        }
    }
    return made;
}
