// The polyhedron of an ASC facet file: the box cut by the facet planes.
#include "Geometry/formats/AscFacets.h"

#include "Geometry/polyhedron/PolyhedronMakers.h"
#include "Geometry/numeric/streams/TextStream.h"
#include "Geometry/polyhedron/BodyConversions.h"

#include <cmath>
#include <memory>
#include <numbers>
#include <utility>
#include <vector>

// Starts from a large box and collects one cutting plane for each index position of each tier,
// then cuts them all in one call.
POLYHEDRON* ASC_FACETS::makePolyhedron() const
{
    std::unique_ptr<POLYHEDRON> box(MakeBoxPolyhedron(1000, 1000, 1000));
    // The tooth count divides every position below, so zero has to leave here; the caller then
    // owns the uncut box.
    if (gearTeeth() == 0) {
        TerminalTextOut << "Cannot construct facets with 0-teeth Gear" << endl;
        return box.release();
    }
    std::vector<PLANE> planes;
    for (const ASC_TIER& tier : tiers_) {
        const double e = AscAngleToElevation(tier.angle);
        for (double position : tier.positions) {
            // A position is a fraction of a full turn: position 24 on a 96-tooth gear gives a
            // quarter turn, pi / 2.
            const double a = position * 2 * std::numbers::pi / gearTeeth();
            planes.emplace_back(DEVORU(-std::cos(a) * std::cos(e), -std::sin(a) * std::cos(e), -std::sin(e)),
                                -tier.distance);
        }
    }
    // The plane of lowest normal z (a table facet) is cut first.
    if (planes.size() > 3) {
        size_t lowest = 0;
        double z = planes[0].normal.z;
        // The strict comparison leaves plane 0 in place on a tie, and stopping at 1 keeps the
        // unsigned index from wrapping.
        for (size_t i = planes.size() - 1; i >= 1; --i) {
            if (planes[i].normal.z < z) {
                z = planes[i].normal.z;
                lowest = i;
            }
        }
        if (lowest != 0)
            std::swap(planes[0], planes[lowest]);
    }
    return CutPolyhedron(*box, static_cast<int>(planes.size()), planes.data());
}
