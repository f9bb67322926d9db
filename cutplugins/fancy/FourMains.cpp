/*
 * Supplies the four-main pavilion for a moon cut: its facet table, the step that places its
 * points, and the test of the result. buildFourMains works on a model whose girdle, culet, depth
 * plane and break points are already set, and checkFourMainsPavilion reads the points it leaves
 * there. Both rely on symmetry about the x axis, so the work is done on the +y half.
 */
#include "cutplugins/fancy/FourMains.h"

namespace fancy {

namespace {

constexpr FacetTableWriter<kFourMainsTableEntries> makeFacets()
{
    FacetTableWriter<kFourMainsTableEntries> t;
    appendMoonUpperFacets(t);
    t.loop({154, 144, 145});
    t.loop({154, 145, 146});
    t.loop({155, 146, 92});
    // Girdle bottom point i is vertex 80 + i here, so 92 to 96 are the points 12 to 16 that the
    // pavilion check calls Gb(12) and Gb(16).
    t.loop({155, 92, 93, 94, 95, 96});
    t.loop({155, 96, 97, 98, 99, 100});
    t.loop({155, 100, 147});
    t.loop({156, 147, 148});
    t.loop({156, 148, 149});
    t.loop({156, 149, 150});
    t.loop({156, 150, 151});
    t.loop({157, 151, 124});
    t.loop({157, 124, 125, 126, 127, 128});
    t.loop({157, 128, 129, 130, 131, 132});
    t.loop({157, 132, 152});
    t.loop({154, 152, 153});
    t.loop({154, 153, 144});
    t.loop({158, 154, 146, 155});
    t.loop({158, 155, 147, 156});
    t.loop({158, 156, 151, 157});
    t.loop({158, 157, 152, 154});
    t.end();
    return t;
}

constexpr FacetTableWriter<kFourMainsTableEntries> kBuilt = makeFacets();
static_assert(kBuilt.size == kFourMainsTableEntries && kBuilt.loops == kFourMainsLoops);

}  // namespace

const FacetTableWriter<kFourMainsTableEntries> kFourMainsFacets = kBuilt;

void buildFourMains(const MoonCutting&, const CuttingInstance&, MoonModel& model)
{
    const GirdleOutline& g = model.girdle;
    const CutPoint3 C = model.culet;
    // The keel points come first because each main plane below needs one. The indices 57 and 55
    // are 64 - 7 and 64 - 9, the same chord at the other end.
    model.p(155) = moonKeelPoint(model, g.lower(7), g.lower(9));
    model.p(157) = moonKeelPoint(model, g.lower(57), g.lower(55));
    const CutPlane3 M1 = PlaneOfPoints(C, model.p(155), model.p(146));
    const CutPlane3 M3 = PlaneOfPoints(C, model.p(157), model.p(152));
    // Culet, keel point and break point already fix each main's plane. Taking P154 where both
    // planes meet the depth plane keeps the four-cornered mains flat; any other spot would bend
    // them.
    model.p(154) = MeetPlanes(model.depthPlane, M1, M3);
    dropMoonFacets(model, model.p(155), model.p(157));
    // Mirroring P154 gives the mains on the -y side the same shape without solving for them.
    model.p(156) = mirrorY(model.p(154));
}

int checkFourMainsPavilion(const FourMainsTests& tests, const CuttingInstance& instance, const MoonModel& model)
{
    const GirdleOutline& g = model.girdle;
    const double mu = Slot(instance, kMoonFacetAngle);
    const auto P = [&](int v) { return model.p(v); };
    const auto Gb = [&](int i) { return g.lower(i); };
    // Neighbouring facets in order from the -x tip over the +y side to the +x tip. A main is
    // represented by three of its corners, leaving out the culet.
    const CutPlane3 chain[10] = {
        PlaneOfPoints(P(157), Gb(48), Gb(52)), PlaneOfPoints(P(152), P(157), Gb(52)),
        PlaneOfPoints(P(152), P(154), P(157)), PlaneOfPoints(P(152), P(153), P(154)),
        PlaneOfPoints(P(144), P(153), P(154)), PlaneOfPoints(P(144), P(145), P(154)),
        PlaneOfPoints(P(145), P(146), P(154)), PlaneOfPoints(P(146), P(154), P(155)),
        PlaneOfPoints(P(146), P(155), Gb(12)), PlaneOfPoints(P(155), Gb(12), Gb(16)),
    };
    // Each test passes only when its comparison holds.
    const auto flatEnough = [&](const CutPlane3& plane) {
        const double incline = moonInclination(plane);
        return tests.strictInclination ? incline < mu : incline <= mu;
    };
    for (int i = 0; i < 10; ++i) {
        // Azimuths must rise strictly, so two neighbours facing the same way are refused as well.
        if (i > 0 && !(PlaneAzimuth(chain[i - 1]) < PlaneAzimuth(chain[i]))) {
            return 0;
        }
        // Entries 0 and 9 are the moon facets at the tips and 4 is a break triangle at the width
        // axis; the other facets have no inclination limit here. An inclination equal to mu passes
        // only when strictInclination is false.
        if ((i == 0 || i == 4 || i == 9) && !flatEnough(chain[i])) {
            return 0;
        }
    }
    // Equal heights pass: the break point may touch the girdle bottom but not rise above it.
    return P(144).z <= Gb(0).z ? tests.success : 0;
}

}  // namespace fancy
