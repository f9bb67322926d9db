/*
 * Decides which burn lines of a marking a laser head can burn and records the answer as flags on
 * the lines. The passes hand a test and a flag to SplitLines for each set; for the standard head,
 * beams that fail are first turned where possible. MakeMarkingObstacles builds what ObstaclePass
 * tests against, and that pass has to precede StandardHeadReachPass, which leaves lines near an
 * obstacle unturned. FinishBurnFlags comes last, since it sums up the other flags.
 */
#include "Marking/lines/ReachPasses.h"

#include "Marking/lines/BurnLine.h"
#include "Marking/lines/LaserHead.h"
#include "Marking/lines/LineRestrictions.h"
#include "Marking/lines/LineSets.h"
#include "Marking/lines/PlaneLines.h"
#include "Device/PlacementCollectors.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "Marking/placement/RestrictionBoxes.h"
#include "Marking/solution/Marking.h"
#include "document/Bag.h"
#include "document/DiamondStorage.h"
#include "document/GroupDefect.h"
#include "document/Inclusion3D.h"
#include "document/InclusionTree.h"
#include "glue_vc/PtrArray.h"
#include "document/DiamondPrice.h"
#include "optimise/PlacedDiamond.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr double kDegree = 0.017453292519943295;
constexpr double kTiltStep = 3;
// About 0.087, the cosine of 85 degrees.
const double kSurfaceCone = std::cos(1.4835298641951802);
constexpr double kDiamondMargin = 0.06;
constexpr double kInclusionMargin = 0.1;

template <class EACH>
void ForEachLine(LINE_SET_LIST& sets, EACH&& each)
{
    for (int s = 0; s < sets.count(); ++s) {
        PtrArray& lines = sets.set(s)->lines;
        for (int i = 0; i < lines.getCount(); ++i)
            each(*static_cast<BURN_LINE*>(lines.get(i)));
    }
}

void SplitEverySet(LINE_SET_LIST& sets, uint32_t flag, double smallest, LINE_TEST test, const void* context)
{
    for (int s = 0; s < sets.count(); ++s)
        SplitLines(sets.set(s)->lines, flag, smallest, test, context);
}

}  // namespace

int FindAlternativeDirection(DEVORU& out, const BURN_LINE& line, const BASIS& stone)
{
    const DEVORU& b = line.beamDirection;
    DEVORU p, v;
    if (!PlaneFrame(b, p, v))
        return 0;
    double phi0 = 0;
    for (double theta = 0; theta < 180; theta += kTiltStep) {
        const double sine = std::sin(theta * kDegree);
        // Widens the turning step on small rings so that neighbouring tries stay about 3 degrees
        // apart on the sphere: 57.3 degrees at a tilt of 3, 6 at 30, 3 at 90. Without tilt the
        // step of 360 gives a single try, the beam itself.
        const double step = sine > 1e-6 ? kTiltStep / sine : 360;
        const DEVORU tilted = SPIN(p, theta * kDegree)(b);
        bool found = false;
        double best = 0, phi = 0;
        for (; phi < 360; phi += step) {
            const DEVORU c = SPIN(b, (phi + phi0) * kDegree)(tilted);
            // The cheap angle test comes first and spares the motor calculation for directions too
            // flat to the surface.
            if (!((c | line.surfaceNormal) > kSurfaceCone) || !ReachBothEnds(line.start, line.end, c, stone))
                continue;
            const double along = c | b;
            if (!found || along > best) {
                found = true;
                best = along;
                out = c;
            }
        }
        // The next ring starts at the azimuth where this one ended, so the tries wind outward as a
        // spiral. After the ring at 3 degrees the last try is at 343.9, which becomes -16.1.
        phi0 += phi - step;
        while (phi0 > 180)
            phi0 -= 360;
        // Rings grow outward, so the first one with a hit has the smallest tilt found and the
        // search can stop.
        if (found)
            return 1;
    }
    return 0;
}

void StandardHeadReachPass(LINE_SET_LIST& sets, const BASIS& stone)
{
    ForEachLine(sets, [&stone](BURN_LINE& line) {
        if ((line.flags & BURN_NEAR_OBSTACLE) || ReachBothEnds(line.start, line.end, line.beamDirection, stone))
            return;
        DEVORU other;
        if (FindAlternativeDirection(other, line, stone)) {
            line.beamDirection = other;
            line.flags |= BURN_TURNED_BEAM;
        }
    });
    // Runs after the turning, so it judges the new directions. It is still needed for turned
    // lines, because the search checked just their two ends.
    SplitEverySet(sets, BURN_UNREACHABLE, 0.001, &SixAxisReach, &stone);
}

void ExternalHeadReachPass(LINE_SET_LIST& sets, FIGURE_ENTRY* rough)
{
    // The tests below hold pointers to this geometry, so it must be loaded first and outlive the
    // splits.
    LASER_HEAD_GEOMETRY geometry;
    geometry.load();
    const EXTERNAL_HEAD_TEST reach{&geometry, 0, rough};
    // Limits are cosines of the incidence angle: 0.174 for 80 degrees and 0.5 for 60.
    const EXTERNAL_HEAD_TEST at80{&geometry, std::cos(80 * kDegree), rough};
    const EXTERNAL_HEAD_TEST at60{&geometry, std::cos(60 * kDegree), rough};
    SplitEverySet(sets, BURN_UNREACHABLE, 0.001, &ExternalHeadReach, &reach);
    SplitEverySet(sets, BURN_STEEP_80, 0.001, &IncidenceWithin, &at80);
    SplitEverySet(sets, BURN_STEEP_60, 0.001, &IncidenceWithin, &at60);
    // The beam test uses a smallest length of 0.1 instead of 0.001.
    SplitEverySet(sets, BURN_BLOCKED_BEAM, 0.1, &BeamClear, &reach);
}

double FinishBurnFlags(LINE_SET_LIST& sets)
{
    double total = 0;
    ForEachLine(sets, [&total](BURN_LINE& line) {
        // BURN_STEEP_60 and BURN_TURNED_BEAM are left out on purpose of this mask, as such lines
        // are still burned. Lines already marked skipped stay so and add no length.
        if (line.flags & (BURN_NEAR_OBSTACLE | BURN_UNREACHABLE | BURN_STEEP_80 | BURN_BLOCKED_BEAM))
            line.flags |= BURN_SKIPPED;
        if (!(line.flags & BURN_SKIPPED))
            total += abs(line.end - line.start);
    });
    return total;
}

COMPOSITE_OBSTACLE* MakeMarkingObstacles(const MARKING& marking, OBJECT* environment)
{
    auto* all = new COMPOSITE_OBSTACLE;
    // The diamond polyhedra are built with their placement already applied, so their obstacles
    // need no further mapping.
    const CONFORM identity;
    for (int i = 0; i < marking.diamondCount(); ++i) {
        const DIAMOND_STORAGE* diamond = marking.getDiamond(i);
        if (!diamond || !diamond->model)
            continue;
        const double size = diamond->model->size() * diamond->placement.scale;
        std::unique_ptr<POLYHEDRON> cut(PlacedDiamondPolyhedron(diamond->model, &diamond->placement, size));
        // A diamond whose cut cannot be built is left out of the obstacles.
        if (cut)
            all->add(new POLYHEDRON_OBSTACLE(*cut, identity, kDiamondMargin, 1));
    }
    if (!IsBag(environment))
        return all;
    const BAG& bag = *static_cast<const BAG*>(environment);
    for (int i = 0; i < bag.count(); ++i) {
        OBJECT* object = bag.object(i);
        if (IsInclusion3D(object)) {
            const auto& inclusion = *static_cast<const INCLUSION_3D*>(object);
            PtrArray bodies;
            CollectTreePolyhedra(inclusion.geometry(), bodies);
            // One inclusion can hold several bodies; they share its placement and become separate
            // obstacles.
            for (int k = 0; k < bodies.getCount(); ++k)
                all->add(new POLYHEDRON_OBSTACLE(*static_cast<POLYHEDRON*>(bodies.get(k)), inclusion.placement(),
                                                 kInclusionMargin, 1));
        } else if (IsGroupDefect(object)) {
            const auto& defect = *static_cast<const GROUP_DEFECT*>(object);
            const BASIS world = GroupDefectWorldBasis(defect);
            for (int k = 0; k < defect.pointCount(); ++k)
                all->add(new SPHERE_OBSTACLE(CarryPoint(world, defect.point(k)), kInclusionMargin));
        }
    }
    return all;
}

void ObstaclePass(LINE_SET_LIST& sets, const COMPOSITE_OBSTACLE& obstacle)
{
    // Half the smaller margin, with a floor of 0.002 on that margin: 0.5 * max(min(0.06, 0.1),
    // 0.002) = 0.03.
    const double smallest = 0.5 * std::max(std::min(kDiamondMargin, kInclusionMargin), 0.002);
    // The context travels as a void pointer, so it is converted to the base class first; the
    // address of a derived object need not equal that of its base.
    SplitEverySet(sets, BURN_NEAR_OBSTACLE, smallest, &ObstacleClear, static_cast<const LINE_OBSTACLE*>(&obstacle));
}
