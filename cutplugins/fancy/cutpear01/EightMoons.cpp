/*
 * Builds the pavilion of a moon pear with eight moon facets a side, checks it and rescales its
 * depth. Eight facet planes stand on every fourth girdle bottom point from 48 round to 16;
 * neighbouring planes meet the break plane in seven break points, and ring points and mains follow
 * from those. The break points are worked out for one side and mirrored in y. Builder and depth
 * solver take their planes from the same helper, so P144 is the same point in both.
 */
#include "cutplugins/fancy/cutpear01/EightMoons.h"

#include <cmath>

namespace fancy {

namespace {

constexpr FacetTableWriter<kMoonTableEntries> makeEightMoonFacets()
{
    FacetTableWriter<kMoonTableEntries> t;
    appendMoonCrownFacets(t);
    // Break points lie only between neighbouring moon facets, so a facet ending at the point (96)
    // or the round apex (128) has six corners and the others seven.
    t.loop({144, 80, 81, 82, 83, 84, 145});
    t.loop({145, 84, 85, 86, 87, 88, 146});
    t.loop({146, 88, 89, 90, 91, 92, 147});
    t.loop({147, 92, 93, 94, 95, 96});
    t.loop({148, 96, 97, 98, 99, 100});
    t.loop({149, 148, 100, 101, 102, 103, 104});
    t.loop({150, 149, 104, 105, 106, 107, 108});
    t.loop({151, 150, 108, 109, 110, 111, 112});
    t.loop({152, 151, 112, 113, 114, 115, 116});
    t.loop({153, 152, 116, 117, 118, 119, 120});
    t.loop({154, 153, 120, 121, 122, 123, 124});
    t.loop({128, 154, 124, 125, 126, 127});
    t.loop({128, 129, 130, 131, 132, 155});
    t.loop({155, 132, 133, 134, 135, 136, 156});
    t.loop({156, 136, 137, 138, 139, 140, 157});
    t.loop({157, 140, 141, 142, 143, 80, 144});
    constexpr int triangles[16][3] = {{158, 144, 145}, {158, 145, 146}, {159, 146, 147}, {159, 147, 96},
                                      {159, 96, 148},  {159, 148, 149}, {160, 149, 150}, {160, 150, 151},
                                      {160, 151, 152}, {160, 152, 153}, {161, 153, 154}, {161, 154, 128},
                                      {161, 128, 155}, {161, 155, 156}, {158, 156, 157}, {158, 157, 144}};
    for (const auto& tri : triangles) {
        t.loop({tri[0], tri[1], tri[2]});
    }
    t.loop({162, 158, 146, 159});
    t.loop({162, 159, 149, 160});
    t.loop({162, 160, 153, 161});
    t.loop({162, 161, 156, 158});
    t.end();
    return t;
}

constexpr FacetTableWriter<kMoonTableEntries> kEightMoonsBuilt = makeEightMoonFacets();
static_assert(kEightMoonsBuilt.size == kMoonTableEntries && kEightMoonsBuilt.loops == kMoonLoops);

// The eight moon facet planes on the bottom chords from the round apex
// (48) round the +y side to the point (16).
void moonPlanes(const CuttingInstance& instance, const GirdleOutline& g, CutPlane3 W[8])
{
    const double mu = Slot(instance, kMoonFacetAngle), girdle = Slot(instance, kMoonGirdle);
    for (int c = 0; c < 8; ++c) {
        // The indices run past 63 and wrap: c = 7 spans 76 to 80, which is bottom point 16.
        W[c] = moonChordPlane(g.lower(48 + 4 * c), g.lower(52 + 4 * c), mu, girdle);
    }
}

}  // namespace

const FacetTableWriter<kMoonTableEntries> kEightMoonsFacets = kEightMoonsBuilt;

void buildEightMoons(const MoonCutting&, const CuttingInstance& instance, MoonModel& model)
{
    GirdleOutline& g = model.girdle;
    CutPlane3 W[8];
    moonPlanes(instance, g, W);
    const CutPlane3 E = moonBreakPlane(instance, g.lower(16));
    static constexpr int kBreaks[7] = {155, 156, 157, 144, 145, 146, 147};
    for (int c = 0; c < 7; ++c) {
        // Planes c and c + 1 share girdle point 52 + 4c: c = 3 gives 64, the same as 0, and so
        // P144.
        model.p(kBreaks[c]) = MeetPlanes(E, W[c], W[c + 1]);
    }
    for (int c = 0; c < 8; ++c) {
        // The chord ends carry the plane and stay put; only the three points between them are
        // moved.
        for (int i = 1; i <= 3; ++i) {
            dropOntoPlane(g.lower(48 + 4 * c + i), W[c]);
        }
    }
    for (int i = 0; i < 4; ++i) {
        model.p(148 + i) = mirrorY(model.p(147 - i));
    }
    for (int i = 0; i < 3; ++i) {
        model.p(152 + i) = mirrorY(model.p(157 - i));
    }
    const CutPoint3 C = model.culet;
    model.p(159) = moonKeelPoint(model, g.lower(7), g.lower(9));
    model.p(161) = moonKeelPoint(model, g.lower(57), g.lower(55));
    const CutPlane3 M1 = PlaneOfPoints(C, model.p(159), model.p(146));
    const CutPlane3 M2 = PlaneOfPoints(C, model.p(161), model.p(156));
    // P158 is a corner of two mains, so it is taken on both their planes; elsewhere one of the two
    // quads would not be flat.
    model.p(158) = MeetPlanes(model.depthPlane, M1, M2);
    model.p(160) = mirrorY(model.p(158));
}

int checkEightMoonsPavilion(const CuttingInstance& instance, const MoonModel& model)
{
    const double mu = Slot(instance, kMoonFacetAngle);
    const auto P = [&](int v) { return model.p(v); };
    const GirdleOutline& g = model.girdle;
    const CutPlane3 chain[10] = {
        PlaneOfPoints(P(155), P(161), g.lower(48)), PlaneOfPoints(P(155), P(156), P(161)),
        PlaneOfPoints(P(156), P(158), P(161)),      PlaneOfPoints(P(156), P(157), P(158)),
        PlaneOfPoints(P(144), P(157), P(158)),      PlaneOfPoints(P(144), P(145), P(158)),
        PlaneOfPoints(P(145), P(146), P(158)),      PlaneOfPoints(P(146), P(158), P(159)),
        PlaneOfPoints(P(146), P(147), P(159)),      PlaneOfPoints(P(147), P(159), g.lower(16)),
    };
    for (int i = 1; i < 10; ++i) {
        if (!(PlaneAzimuth(chain[i - 1]) < PlaneAzimuth(chain[i]))) {
            return 0;
        }
    }
    // Equality passes for three of these facets and fails for chain[3]; NaN fails for all four.
    if (!(moonInclination(chain[0]) <= mu) || !(moonInclination(chain[3]) < mu) ||
        !(moonInclination(chain[4]) <= mu) || !(moonInclination(chain[9]) <= mu)) {
        return 0;
    }
    // A break point above the girdle bottom makes the pavilion rise through
    // the girdle.
    return P(144).z <= g.lower(0).z ? 1 : 0;
}

int scalePavilionDepthAtPoint(const MoonCutting& cut, const CuttingInstance& instance, double k)
{
    GirdleOutline g;
    cut.outline(instance, g);
    CutPlane3 W[8];
    moonPlanes(instance, g, W);
    const double girdle = Slot(instance, kMoonGirdle);
    CutPoint3 q = MeetPlanes(moonBreakPlane(instance, g.lower(16)), W[3], W[4]);
    // Depth is scaled from the girdle bottom at -girdle / 2, not from z = 0: with girdle 0.06, q.z
    // = -0.23 and k = 1.5 the point goes to -0.33.
    q.z = k * (girdle / 2 + q.z) - girdle / 2;
    double* s = BlockSlots(instance);
    // The planes had to be taken first, since these writes change the slots they are read from.
    s[kMoonFacetAngle] = moonInclination(PlaneOfPoints(q, g.lower(0), g.lower(4)));
    // The angle is that of the line from the pear's point to q in the y-z section; the minus makes
    // it positive for a lower q on the +y side.
    s[kMoonRotate] = -std::atan2(q.z - g.lower(0).z, q.y - g.lower(16).y);
    s[kMoonDepth] *= k;
    return 1;
}

}  // namespace fancy
