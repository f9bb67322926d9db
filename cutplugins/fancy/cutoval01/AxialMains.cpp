/*
 * Supplies a moon oval with its own pavilion: a facet table fixed at compile time, a builder for
 * the eight main ring points 154-161 and a check of the result. The builder needs the girdle,
 * culet, depth plane and break points already in the model; it constructs one half and mirrors it
 * in y. Table, builder and check share one vertex numbering, with girdle bottom point i at 80 + i
 * and the culet at 162, so a change to one has to be made in the others.
 */
#include "cutplugins/fancy/cutoval01/AxialMains.h"

namespace fancy {

namespace {

constexpr FacetTableWriter<kMoonTableEntries> makeAxialFacets()
{
    FacetTableWriter<kMoonTableEntries> t;
    appendMoonUpperFacets(t);
    t.loop({154, 144, 145});
    t.loop({154, 145, 146});
    t.loop({155, 146, 92});
    t.loop({155, 92, 93, 94, 95, 96});
    t.loop({156, 96, 97, 98, 99, 100});
    t.loop({156, 100, 147});
    t.loop({157, 147, 148});
    t.loop({157, 148, 149});
    t.loop({158, 149, 150});
    t.loop({158, 150, 151});
    t.loop({159, 151, 124});
    t.loop({159, 124, 125, 126, 127, 128});
    t.loop({160, 128, 129, 130, 131, 132});
    t.loop({160, 132, 152});
    t.loop({161, 152, 153});
    t.loop({161, 153, 144});
    // Each main joins the culet, two ring points and the break point or tip between them, so
    // buildAxialMains has to keep those four in one plane.
    t.loop({162, 161, 144, 154});
    t.loop({162, 154, 146, 155});
    t.loop({162, 155, 96, 156});
    t.loop({162, 156, 147, 157});
    t.loop({162, 157, 149, 158});
    t.loop({162, 158, 151, 159});
    t.loop({162, 159, 128, 160});
    t.loop({162, 160, 152, 161});
    t.end();
    return t;
}

constexpr FacetTableWriter<kMoonTableEntries> kAxialBuilt = makeAxialFacets();
static_assert(kAxialBuilt.size == kMoonTableEntries && kAxialBuilt.loops == kMoonLoops);

double slope(CutPoint3 a, CutPoint3 b) { return (b.y - a.y) / (b.x - a.x); }

}  // namespace

const FacetTableWriter<kMoonTableEntries> kAxialMainsFacets = kAxialBuilt;

CutPoint3 axialBreakDirection(const MoonModel& model, double cx, int* which)
{
    const CutPoint3 P144 = model.p(144), P145 = model.p(145), P146 = model.p(146), P152 = model.p(152),
                    P153 = model.p(153);
    int found = 6;
    double sigma = 0;
    if (-0.001 < cx && cx < 0.001) {
        found = 1;
    } else if (cx <= -0.001 && cx > P153.x) {
        found = 2;
        // Sigma grows from 0 at P144 to the full chord slope at P153, where the next case starts
        // with the same value. With P144.x = 0, P153.x = -0.4, a slope of 0.1 and cx = -0.2 it is
        // 0.05.
        sigma = slope(P144, P153) * (cx - P144.x) / (P153.x - P144.x);
    } else if (cx <= P153.x && cx > P152.x) {
        found = 3;
        sigma = slope(P144, P153) + (slope(P153, P152) - slope(P144, P153)) * (cx - P153.x) / (P152.x - P153.x);
    } else if (cx >= 0.001 && cx < P145.x) {
        found = 4;
        sigma = slope(P144, P145) * (cx - P144.x) / (P145.x - P144.x);
    } else if (cx >= P145.x && cx < P146.x) {
        found = 5;
        sigma = slope(P144, P145) + (slope(P145, P146) - slope(P144, P145)) * (cx - P145.x) / (P146.x - P145.x);
    }
    if (which) {
        *which = found;
    }
    if (found == 1) {
        return {-1, 0, 0};
    }
    return found == 6 ? CutPoint3{} : MakeUnit3XYZ(1, sigma, 0);
}

void buildAxialMains(const MoonCutting&, const CuttingInstance&, MoonModel& model)
{
    const GirdleOutline& g = model.girdle;
    const CutPoint3 C = model.culet;
    const CutPlane3& D = model.depthPlane;
    const CutPoint3 u = axialBreakDirection(model, C.x);
    CutPlane3 K;
    // K holds the culet, P144 and the break direction, and is the plane of the main across the
    // width axis, so P154 and P161 are both taken on it. The sign of u only flips its normal.
    MakePlane3NormalPoint(MakeUnit3From(Cross3(C - model.p(144), u)), model.p(144), K);
    const auto vertical = [&](CutPoint3 p) { return PlaneOfPoints({C.x, C.y, 0}, {C.x, C.y, 1}, p); };
    const auto alongY = [&](CutPoint3 tip) { return PlaneOfPoints(C, tip, tip + CutPoint3{0, 1, 0}); };
    model.p(154) = MeetPlanes(D, K, vertical(g.lower(4)));
    // P154 comes first because the plane of this neighbouring main is drawn through it; P161
    // precedes P160 for the same reason.
    model.p(155) = MeetPlanes(D, alongY(g.lower(16)), PlaneOfPoints(C, model.p(146), model.p(154)));
    model.p(161) = MeetPlanes(D, K, vertical(g.lower(60)));
    model.p(160) = MeetPlanes(D, alongY(g.lower(48)), PlaneOfPoints(C, model.p(152), model.p(161)));
    dropMoonFacets(model, model.p(155), model.p(160));
    model.p(156) = mirrorY(model.p(155));
    model.p(157) = mirrorY(model.p(154));
    model.p(158) = mirrorY(model.p(161));
    model.p(159) = mirrorY(model.p(160));
}

int checkAxialMainsPavilion(const CuttingInstance& instance, const MoonModel& model)
{
    const GirdleOutline& g = model.girdle;
    const double mu = Slot(instance, kMoonFacetAngle);
    const auto P = [&](int v) { return model.p(v); };
    const auto Gb = [&](int i) { return g.lower(i); };
    const CutPoint3 C = model.culet;
    const CutPlane3 chain[11] = {
        PlaneOfPoints(P(160), Gb(48), Gb(52)), PlaneOfPoints(P(152), P(160), Gb(52)),
        PlaneOfPoints(C, P(160), P(161)),      PlaneOfPoints(P(152), P(153), P(161)),
        PlaneOfPoints(P(144), P(153), P(161)), PlaneOfPoints(P(144), P(154), C),
        PlaneOfPoints(P(144), P(145), P(154)), PlaneOfPoints(P(145), P(146), P(154)),
        PlaneOfPoints(P(154), P(155), C),      PlaneOfPoints(P(146), P(155), Gb(12)),
        PlaneOfPoints(P(155), Gb(12), Gb(16)),
    };
    // Flagged are the lower facets that touch a break point; the mains and the two end facets on
    // the girdle have no limit here.
    static constexpr bool kFlatterThanMu[11] = {false, true, false, true, true, false,
                                                true,  true, false, true, false};
    for (int i = 0; i < 11; ++i) {
        // Strictly rising azimuths keep the facets in order from tip to tip; the negated
        // comparison refuses equal values and NaN as well.
        if (i > 0 && !(PlaneAzimuth(chain[i - 1]) < PlaneAzimuth(chain[i]))) {
            return 0;
        }
        if (kFlatterThanMu[i] && !(moonInclination(chain[i]) < mu)) {
            return 0;
        }
    }
    return 1;
}

}  // namespace fancy
