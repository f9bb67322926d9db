/*
 * Turns graded restrictions into zones and grades a placed diamond by testing its body against
 * them. MakeGradeZones reads the geometry out of the prepared set, adds zones for the bodies and
 * points it finds, and then calls finish(), which orders them so that gradeDiamond can stop at the
 * first hit. A zone added after finish() would break that order. The geometry tests run on a moved
 * copy of the diamond, which itself changes only in its grade values and its cached state.
 */
#include "Marking/placement/GradeZones.h"

#include "document/DiamondPrice.h"
#include "document/DiamondAppraiser.h"
#include "optimise/DistanceCaches.h"
#include "scan/FigureGrade.h"
#include "optimise/GuardedPomarel.h"
#include "optimise/PlacedDiamond.h"
#include "Marking/placement/PlacementSpaces.h"
#include "Marking/placement/RestrictionBoxes.h"
#include "Marking/placement/SourceObjectBridge.h"
#include "Geometry/polyhedron/FaceMesh.h"
#include "Geometry/polyhedron/MeshIntersection.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>

namespace grade_zones {

// Boxes that merely share a face do not overlap: x ranges 0..1 and 1..2 fail because 1 < 1 is
// false.
bool BoxesOverlapStrictly(const DEVORU& aLo, const DEVORU& aHi, const DEVORU& bLo, const DEVORU& bHi)
{
    return aLo.x < bHi.x && bLo.x < aHi.x && aLo.y < bHi.y && bLo.y < aHi.y && aLo.z < bHi.z && bLo.z < aHi.z;
}

bool StrictlyInBox(const DEVORU& lo, const DEVORU& hi, const DEVORU& p)
{
    return lo.x < p.x && p.x < hi.x && lo.y < p.y && p.y < hi.y && lo.z < p.z && p.z < hi.z;
}

// The diamond's body moved by the placement (its own copy when the
// placement is the identity).
std::unique_ptr<POLYHEDRON> PlacedBody(DIAMOND_PRICE* diamond, const CONFORM& placement)
{
    std::unique_ptr<POLYHEDRON> placed;
    // A diamond with vertices is copied into a plain POLYHEDRON; one without goes through
    // cloneSelf(), whose result is checked for null before use.
    if (diamond->vertexCount > 0) {
        placed = std::make_unique<POLYHEDRON>();
        diamond->copyTo(*placed);
    } else {
        placed.reset(diamond->cloneSelf());
    }
    if (placed && !IsIdentityConform(placement)) {
        for (int i = 0; i < placed->vertexCount; ++i)
            placed->vertices[i] = placement(placed->vertices[i]);
        // The planes depend on the vertices, so they must be recomputed once all of them have
        // moved.
        placed->computeSidePlanes();
    }
    return placed;
}

}  // namespace grade_zones

GradeZones::GradeZones(DiamondAppraiser* appraiser) : appraiser(appraiser) {}

// Defined here because the header only declares FaceMesh, while destroying the zones needs the
// complete type.
GradeZones::~GradeZones() = default;

void GradeZones::addBody(int level, const POLYHEDRON& body)
{
    GradeZone zone{GRADE_ZONE_BODY, level, std::unique_ptr<FaceMesh>(MakeFaceMesh(body)), {}, {}, {}};
    ExtendBoxByPolyhedron(zone.lo, zone.hi, false, &body);
    zones.push_back(std::move(zone));
}

void GradeZones::addPoints(int level, const DEVORU* points, int count)
{
    GradeZone zone{GRADE_ZONE_POINTS, level, nullptr, {}, {}, {}};
    // The points are copied, so the caller's array need not outlive the call.
    zone.points.assign(points, points + count);
    zones.push_back(std::move(zone));
}

void GradeZones::finish()
{
    if (zones.empty())
        return;
    // The lowest level ends up at the back, where it is read as best; equal levels keep the order
    // they were added in.
    std::stable_sort(zones.begin(), zones.end(),
                     [](const GradeZone& a, const GradeZone& b) { return a.level > b.level; });
    const int best = zones.back().level;
    // An untouched diamond must not grade as badly as one that hits a zone. With zone levels 5 and
    // 3 and a default of 4, best is 3 and the default becomes 2. With best at 1 or 0 there is no
    // step down and the default becomes best itself.
    if (defaultLevel >= best)
        defaultLevel = best > 1 ? best - 1 : best;
}

void GradeZones::gradeDiamond(DIAMOND_PRICE* diamond, const CONFORM& placement)
{
    using namespace grade_zones;
    if (!diamond)
        return;
    int level = defaultLevel;
    if (!zones.empty()) {
        std::unique_ptr<POLYHEDRON> placed = PlacedBody(diamond, placement);
        DEVORU lo, hi;
        // Without a body or a box no zone can be tested, and the diamond gets defaultLevel.
        if (placed && ExtendBoxByPolyhedron(lo, hi, false, placed.get())) {
            std::unique_ptr<FaceMesh, void (*)(FaceMesh*)> mesh(nullptr, &DeleteFaceMesh);
            std::optional<OffsetDistanceCache> inside;
            for (const GradeZone& zone : zones) {
                bool hit = false;
                if (zone.kind == GRADE_ZONE_BODY) {
                    if (!zone.mesh || !BoxesOverlapStrictly(lo, hi, zone.lo, zone.hi))
                        continue;
                    // The diamond's mesh is built for the first body zone whose box overlaps and
                    // reused for the later ones, so a diamond clear of them all never pays for it.
                    if (!mesh)
                        mesh.reset(MakeFaceMesh(*placed));
                    FaceMesh common;
                    IntersectFaceMeshes(*mesh, *zone.mesh, common);
                    if (common.ns > 0) {
                        common.computePlanes();
                        // The common part must have real volume: contact along a face or an edge,
                        // or a sliver of up to 1e-14, is not a hit.
                        hit = common.volume() > 1e-14;
                    }
                } else {
                    for (const DEVORU& p : zone.points) {
                        if (!StrictlyInBox(lo, hi, p))
                            continue;
                        // The cache refers to placed, which is declared earlier and therefore
                        // outlives it.
                        if (!inside)
                            inside.emplace(placed.get(), -0.001, -1);
                        if (inside->isInside(p)) {
                            hit = true;
                            break;
                        }
                    }
                }
                if (hit) {
                    level = zone.level;
                    break;
                }
            }
        }
    }
    if (appraiser) {
        appraiser->setGradeValue(level, 2, diamond);
        // A colour of -1 means unknown and leaves the diamond's value 1 as it was.
        if (colourValue >= 0)
            appraiser->setGradeValue(colourValue, 1, diamond);
    }
    // Runs after the values are set, and also when there is no appraiser to set them.
    diamond->invalidate("All");
}

GradeZones* MakeGradeZones(OptimizationManager* bridge, IPlacementSpace*& set, DiamondAppraiser* appraiser,
                           OBJECT* const* restrictions, int n, DIAMOND_PRICE* storedDiamond)
{
    // Stays unlocked without a bridge; otherwise it holds the section until return, covering both
    // the set's preparation and the reading of its items.
    std::unique_lock<std::recursive_mutex> lock;
    if (bridge)
        lock = std::unique_lock<std::recursive_mutex>(bridge->criticalSection);
    if (!set)
        return nullptr;
    // This may replace set, so items are looked up only afterwards.
    RegisterRequestObjects(set, nullptr, restrictions, n);
    auto* zones = new GradeZones(appraiser);
    int value = 0;
    if (appraiser && storedDiamond && appraiser->gradeValue(value, 2, storedDiamond))
        zones->defaultLevel = value;
    if (appraiser && storedDiamond && appraiser->gradeValue(value, 1, storedDiamond))
        zones->colourValue = value;
    for (int i = 0; i < n; ++i) {
        OBJECT* restriction = restrictions[i];
        if (!IsAcceptedRestriction(restriction))
            continue;
        IPlacementItem* item = set->GetRestriction(restriction);
        int level = 0;
        // Level 0 is a usable grade; a restriction with a negative level or none at all gives no
        // zone.
        if (!item || !InclusionGrade(appraiser, restriction, &level) || level < 0)
            continue;
        RestrictionGeometry geometry{};
        if (!item->Query(IID_RestrictionGeometry, &geometry))
            continue;
        for (const auto& [bodies, count] : {std::pair{geometry.bodiesA, geometry.nBodiesA},
                                            std::pair{geometry.bodiesB, geometry.nBodiesB}}) {
            for (int b = 0; bodies && b < count; ++b)
                if (bodies[b] && bodies[b]->vertexCount > 0)
                    zones->addBody(level, *bodies[b]);
        }
        if (geometry.points && geometry.nPoints > 0)
            zones->addPoints(level, geometry.points, geometry.nPoints);
    }
    zones->finish();
    return zones;
}
