/*
 * Builds, checks and edits the geometry of the moon-facet cuts from one block of numbers, working
 * in units of the stone's width. A build runs the cut's outline, then the crown, then the pavilion
 * on one MoonModel, and turns to millimetres only when the vertices are written. The model check
 * repeats the same construction and tests the points it yields. Parameter reads and writes first
 * translate the id, then use a slot directly or go through solvers that change several slots
 * together. The facet table is fixed at compile time and must agree with the vertex numbering of
 * the build.
 */
#include "cutplugins/fancy/MoonCut.h"

#include "cutplugins/fancy/MoonPlugin.h"
#include "cutplugins/skeleton/CuttingPlugin.h"

#include <cmath>

namespace fancy {

// Crown angle, facet angle and break tilt are 35, 56 and 17 degrees. With table 0.6 the crown
// height is 0.5 * tan(35°) * 0.4 = 0.14, so the total height is 0.14 + 0.44 + 0.05 = 0.63 widths,
// or 3.78 mm at width 6.
const double kMoonDefaultBlock[kMoonSlots] = {
    kBlockVersionOne, 6.0, 1.5, 0.6108652381979, 0.6, 0.05, 0, 0.34, 0, 0.44, 0.8, 0.9773843811166399,
    0.29670597283898, 0, 0, 0, 0};

const CuttingParameterName kMoonNames[11] = {MOON_NAMES_BEFORE_PEAR, MOON_NAMES_AFTER_PEAR};
const CuttingParameterName kPearMoonNames[14] = {
    MOON_NAMES_BEFORE_PEAR, {4112, "Lh", false}, {4113, "vL", false}, {4114, "vs", false}, MOON_NAMES_AFTER_PEAR};

// An id listed here needs a case in both getMoonParameter and setMoonParameter, because they
// return 0 for an id they do not handle.
const int32_t kMoonParameterIds[20] = {1,  4138, 10, 4136, 4109, 4137, 4110, 38,   43,   7,
                                       48, 4,    37, 4111, 4108, 4116, 4117, 4107, 4106, 56};
const int32_t kPearMoonParameterIds[23] = {1,  4138, 10, 4136, 4109, 4137, 4110, 38,   43,   7,    48,  4,
                                           37, 4111, 4114, 4112, 4113, 4108, 4116, 4117, 4107, 4106, 56};

namespace {

// Vertices 80 to 143 are lower(0) to lower(63), 144 to 153 the break points, 154 to 161 the main
// ring and 162 the culet. The 24 loops added here follow the 109 shared ones, which gives 133.
constexpr FacetTableWriter<kMoonTableEntries> makeMoonFacets()
{
    FacetTableWriter<kMoonTableEntries> t;
    appendMoonUpperFacets(t);
    t.loop({154, 144, 145});
    t.loop({155, 145, 146});
    t.loop({155, 146, 92});
    // Two moon facets meet at keel point 156. Vertices 92 to 96 are lower(12) to lower(16); the
    // loop is planar because dropMoonFacets moves the three inner ones into the plane of the other
    // three points.
    t.loop({156, 92, 93, 94, 95, 96});
    t.loop({156, 96, 97, 98, 99, 100});
    t.loop({157, 100, 147});
    t.loop({157, 147, 148});
    t.loop({158, 148, 149});
    t.loop({158, 149, 150});
    t.loop({159, 150, 151});
    t.loop({159, 151, 124});
    t.loop({160, 124, 125, 126, 127, 128});
    t.loop({160, 128, 129, 130, 131, 132});
    t.loop({161, 132, 152});
    t.loop({161, 152, 153});
    t.loop({154, 153, 144});
    // The eight mains share the culet 162. Four reach up to a break point (145, 148, 150, 153) and
    // four to a girdle point (92, 100, 124, 132).
    t.loop({162, 154, 145, 155});
    t.loop({162, 155, 92, 156});
    t.loop({162, 156, 100, 157});
    t.loop({162, 157, 148, 158});
    t.loop({162, 158, 150, 159});
    t.loop({162, 159, 124, 160});
    t.loop({162, 160, 132, 161});
    t.loop({162, 161, 153, 154});
    t.end();
    return t;
}

}  // namespace

// Built as a constexpr so that the assertion can compare entry and loop counts during compilation;
// a loop added or lengthened without changing the constants stops the build.
constexpr FacetTableWriter<kMoonTableEntries> kMoonFacetsBuilt = makeMoonFacets();
static_assert(kMoonFacetsBuilt.size == kMoonTableEntries && kMoonFacetsBuilt.loops == kMoonLoops);
const FacetTableWriter<kMoonTableEntries> kMoonFacets = kMoonFacetsBuilt;

namespace {

constexpr double kHalfPi = 1.5707963267948966;

}  // namespace

// The normal is the chord direction turned left in plan, then tilted downwards by mu. It points
// outwards only if the chord runs clockwise seen from above, as the pairs in kChords do; swapping
// p and r would lean the facet the other way. Only x and y of the two points are used, the height
// being the girdle bottom.
CutPlane3 moonChordPlane(CutPoint3 p, CutPoint3 r, double mu, double girdle)
{
    const CutPoint2 n2 = MakeUnit2XY(p.y - r.y, r.x - p.x);
    CutPlane3 plane;
    MakePlane3NormalPoint(MakeUnit3XYZ(std::sin(mu) * n2.x, std::sin(mu) * n2.y, -std::cos(mu)),
                          {p.x, p.y, -girdle / 2}, plane);
    return plane;
}

// The plane contains the x direction and falls by tan(rho) for each unit of y beyond the given
// point, so one plane fixes the height of all break points on the +y side.
CutPlane3 moonBreakPlane(const CuttingInstance& instance, CutPoint3 through)
{
    const double rho = Slot(instance, kMoonRotate);
    CutPlane3 plane;
    MakePlane3NormalPoint({0, -std::sin(rho), -std::cos(rho)}, through, plane);
    return plane;
}

namespace {

// Where the line through a and b meets the plane y = 0 (zero when parallel).
CutPoint3 keelCrossing(CutPoint3 a, CutPoint3 b)
{
    CutLine3 chord;
    setLine3ThroughPoints(chord, a, b);
    CutPoint3 out;
    IntersectLinePlane3(chord, MakePlane3({0, 1, 0}, 0), out);
    return out;
}

// The keel point: the line from the culet away from u, on the depth plane.
CutPoint3 keelPoint(CutPoint3 culet, CutPoint3 u, const CutPlane3& depth)
{
    // The direction has no y part, so the point stays on the length axis when the culet is there.
    // For u at the girdle bottom, a lower depth of 0.8 puts the keel point 0.8 of the way from u
    // to the culet.
    CutPoint3 out;
    IntersectLinePlane3(MakeLine3(MakeUnit3XYZ(culet.x - u.x, 0, culet.z - u.z), culet), depth, out);
    return out;
}

// The vertical plane through the culet and p.
CutPlane3 verticalPlane(CutPoint3 culet, CutPoint3 p)
{
    return PlaneOfPoints({culet.x, culet.y, 0}, {culet.x, culet.y, 1}, p);
}

}  // namespace

// Only the height changes, so the outline in plan is kept. The plane must not be vertical, or the
// vertical line has no single crossing with it.
void dropOntoPlane(CutPoint3& point, const CutPlane3& plane)
{
    IntersectLinePlane3(MakeLine3({0, 0, 1}, point), plane, point);
}

CutPoint3 moonKeelPoint(const MoonModel& model, CutPoint3 a, CutPoint3 b, CutPoint3* crossing)
{
    const CutPoint3 u = keelCrossing(a, b);
    if (crossing) {
        *crossing = u;
    }
    return keelPoint(model.culet, u, model.depthPlane);
}

// Pavilion normals point down, so a plane from moonChordPlane with normal z of -cos(mu) gives back
// mu.
double moonInclination(const CutPlane3& plane) { return M_PI - std::acos(Plane3Normal(plane).z); }

// The facet's corners stay where they are and only the three points between them move. Keel points
// computed from the chords near the tips need those points at their undropped heights, so this has
// to run after moonKeelPoint.
void dropMoonFacets(MoonModel& model, CutPoint3 front, CutPoint3 rear)
{
    GirdleOutline& g = model.girdle;
    const CutPlane3 frontMoon = PlaneOfPoints(front, g.lower(12), g.lower(16));
    const CutPlane3 rearMoon = PlaneOfPoints(rear, g.lower(52), g.lower(48));
    for (int i = 13; i <= 15; ++i) {
        dropOntoPlane(g.lower(i), frontMoon);
    }
    for (int i = 49; i <= 51; ++i) {
        dropOntoPlane(g.lower(i), rearMoon);
    }
}

namespace {

// The eight mains through the keel points on the length axis.
void buildEightMains(const MoonCutting& cut, const CuttingInstance&, MoonModel& model)
{
    GirdleOutline& g = model.girdle;
    const CutPoint3 C = model.culet;
    const CutPlane3& D = model.depthPlane;
    model.p(156) = moonKeelPoint(model, g.lower(14), g.lower(15));
    const CutPlane3 M1 = PlaneOfPoints(C, model.p(156), g.lower(12));
    // Taking the meeting with the vertical plane through lower(8) fixes where on the line common
    // to D and M1 the ring corner sits.
    model.p(155) = MeetPlanes(D, M1, verticalPlane(C, g.lower(8)));
    const CutPlane3 M2 = PlaneOfPoints(C, model.p(145), model.p(155));
    model.p(160) = moonKeelPoint(model, g.lower(cut.rearKeelChord), g.lower(50));
    const CutPlane3 M3 = PlaneOfPoints(C, model.p(160), g.lower(52));
    model.p(161) = MeetPlanes(D, M3, verticalPlane(C, g.lower(56)));
    const CutPlane3 M4 = PlaneOfPoints(C, model.p(153), model.p(161));
    model.p(154) = MeetPlanes(D, M4, M2);
    // 156 and 160 lie on the length axis and are their own mirror images, so only three ring
    // points need copies.
    model.p(157) = mirrorY(model.p(155));
    model.p(158) = mirrorY(model.p(154));
    model.p(159) = mirrorY(model.p(161));
    // Comes last because the keel points above read lower(14), lower(15) and lower(50), which this
    // call moves.
    dropMoonFacets(model, model.p(156), model.p(160));
}

}  // namespace

// The apex stands 0.5 * tan(angle) above the girdle top and the table cuts the crown at share 1 -
// table of that height. At 45 degrees and table 0.6 this gives 0.5 * 1 * 0.4 = 0.2.
double moonCrownHeight(const CuttingInstance& instance)
{
    return 0.5 * std::tan(Slot(instance, kMoonCrownAngle)) * (1 - Slot(instance, kMoonTable));
}

double moonTotalHeight(const CuttingInstance& instance)
{
    return moonCrownHeight(instance) + Slot(instance, kMoonDepth) + Slot(instance, kMoonGirdle);
}

void buildMoonCrown(const MoonCutting& cut, const CuttingInstance& instance, MoonModel& model)
{
    // Starts from an empty outline so that nothing from an earlier build remains in the model.
    model.girdle = GirdleOutline{};
    cut.outline(instance, model.girdle);
    buildFancyCrown(instance, kMoonSquareTable, 0, model);
}

// Table and star points are both found by shrinking a girdle-level point towards the apex, by t
// and f respectively. Indices given to upper() run from -1 to 64, so it must accept both ends.
void buildFancyCrown(const CuttingInstance& instance, int squareTableSlot, double apexX, MoonModel& model)
{
    GirdleOutline& g = model.girdle;
    const double girdle = Slot(instance, kMoonGirdle);
    const double t = Slot(instance, kMoonTable);
    model.apex = {apexX, 0, girdle / 2 + 0.5 * std::tan(Slot(instance, kMoonCrownAngle))};
    const CutPoint3 A = model.apex;
    CutLine2 tangent[8];
    for (int k = 0; k < 8; ++k) {
        model.table[k] = A + t * (g.upper(8 * k) - A);
        const CutPoint3 along = g.upper(8 * k + 1) - g.upper(8 * k - 1);
        // The chord between the two neighbours of the main point serves as the outline's tangent
        // direction there. Adjacent tangents then meet outside the outline at the point that is
        // shrunk to the star corner.
        MakeLine2WithDirection(MakeUnit2XY(along.x, along.y), {g.upper(8 * k).x, g.upper(8 * k).y}, tangent[k]);
    }
    const double f = StarFactor(t, Slot(instance, squareTableSlot));
    for (int k = 0; k < 8; ++k) {
        CutPoint2 q;
        IntersectLines2(tangent[k], tangent[(k + 1) % 8], q);
        model.star[k] = A + f * (CutPoint3{q.x, q.y, girdle / 2} - A);
    }
    for (int k = 0; k < 8; ++k) {
        for (int h = 0; h < 2; ++h) {
            // Each star point carries two upper girdle facets of four segments. For k = 1, h = 1
            // the facet spans upper(12) to upper(16), and 13, 14 and 15 are dropped into it.
            const int i0 = 8 * k + 4 * h;
            const CutPlane3 facet = PlaneOfPoints(g.upper(i0), g.upper(i0 + 4), model.star[k]);
            for (int i = 1; i <= 3; ++i) {
                dropOntoPlane(g.upper(i0 + i), facet);
            }
        }
    }
}

void buildMoonPavilion(const MoonCutting& cut, const CuttingInstance& instance, MoonModel& model)
{
    GirdleOutline& g = model.girdle;
    const double girdle = Slot(instance, kMoonGirdle);
    const double mu = Slot(instance, kMoonFacetAngle);
    const double depth = Slot(instance, kMoonDepth);

    const CutPlane3 E = moonBreakPlane(instance, g.lower(12));
    // Chords of the six lower girdle facets on the +y side, clockwise from the -x end. Points 48
    // to 52 and 12 to 16 are left out because they belong to the moon facets.
    static constexpr int kChords[6][2] = {{52, 56}, {56, 60}, {60, 0}, {0, 4}, {4, 8}, {8, 12}};
    CutPlane3 W[6];
    for (int c = 0; c < 6; ++c) {
        W[c] = moonChordPlane(g.lower(kChords[c][0]), g.lower(kChords[c][1]), mu, girdle);
    }
    // Each break point lies where two neighbouring facets meet the break plane; 144, for example,
    // is above the shared chord end lower(0).
    model.p(152) = MeetPlanes(E, W[0], W[1]);
    model.p(153) = MeetPlanes(E, W[1], W[2]);
    model.p(144) = MeetPlanes(E, W[2], W[3]);
    model.p(145) = MeetPlanes(E, W[3], W[4]);
    model.p(146) = MeetPlanes(E, W[4], W[5]);
    for (int c = 0; c < 6; ++c) {
        for (int i = 1; i <= 3; ++i) {
            dropOntoPlane(g.lower(kChords[c][0] + i), W[c]);
        }
    }
    model.p(147) = mirrorY(model.p(146));
    model.p(148) = mirrorY(model.p(145));
    model.p(149) = mirrorY(model.p(144));
    model.p(150) = mirrorY(model.p(153));
    model.p(151) = mirrorY(model.p(152));

    // With depth 0.44, girdle 0.05 and lower depth 0.8 the culet is at z = -0.465 and the main
    // ring at -0.352 - 0.025 = -0.377.
    model.culet = {Slot(instance, kMoonCuletX2) + Slot(instance, kMoonCuletX), Slot(instance, kMoonCuletY),
                   -depth - girdle / 2};
    model.depthPlane = MakePlane3({0, 0, 1}, -Slot(instance, kMoonLowerDepth) * depth - girdle / 2);
    (cut.buildMains ? cut.buildMains : &buildEightMains)(cut, instance, model);
    // Must follow the mains step, which still drops points near the tips on the +y side. lower(20)
    // becomes the mirror of lower(12). lower(32) and lower(48) are not written, since they are
    // facet corners that were never dropped.
    for (int i = 0; i <= 15; ++i) {
        g.lower(16 + i) = mirrorY(g.lower(16 - i));
    }
    for (int i = 0; i <= 14; ++i) {
        g.lower(33 + i) = mirrorY(g.lower(63 - i));
    }
}

// Vertex numbers must match the facet table in use. The culet comes straight after the main ring,
// at 162 for eight ring points and 158 for four. The model has room for vertices up to 161, so
// mainPoints may not exceed 8.
int buildMoonVertices(const MoonCutting& cut, double* vertices, const CuttingInstance& instance)
{
    MoonModel model;
    buildMoonCrown(cut, instance, model);
    buildMoonPavilion(cut, instance, model);
    const double D = Slot(instance, kMoonDiameter);
    auto put = [&](int index, CutPoint3 p) { PutScaledVertex(vertices, index, p, D); };
    for (int k = 0; k < 8; ++k) {
        put(k, model.table[k]);
        put(8 + k, model.star[k]);
    }
    for (int i = 0; i < 128; ++i) {
        put(16 + i, model.girdle.points[i]);
    }
    for (int v = 144; v < 154 + cut.mainPoints; ++v) {
        put(v, model.p(v));
    }
    put(154 + cut.mainPoints, model.culet);
    return 1;
}

namespace {

// The chain of the eight mains: the +y pavilion facets turning one way
// from the -x moon facet to the +x one, two break triangles flatter than
// μ, two girdle points inside their neighbouring break facets.
int checkEightMains(const CuttingInstance& instance, const MoonModel& model)
{
    const GirdleOutline& g = model.girdle;
    const double mu = Slot(instance, kMoonFacetAngle);
    const auto P = [&](int v) { return model.p(v); };
    const auto Gb = [&](int i) { return g.lower(i); };

    // The +y pavilion facets from the -x moon facet round to the +x one.
    const CutPlane3 chain[12] = {
        PlaneOfPoints(P(160), Gb(48), Gb(52)), PlaneOfPoints(P(160), P(161), Gb(52)),
        PlaneOfPoints(P(152), P(161), Gb(52)), PlaneOfPoints(P(152), P(153), P(161)),
        PlaneOfPoints(P(153), P(154), P(161)), PlaneOfPoints(P(144), P(153), P(154)),
        PlaneOfPoints(P(144), P(145), P(154)), PlaneOfPoints(P(145), P(154), P(155)),
        PlaneOfPoints(P(145), P(146), P(155)), PlaneOfPoints(P(146), P(155), Gb(12)),
        PlaneOfPoints(P(155), P(156), Gb(12)), PlaneOfPoints(P(156), Gb(12), Gb(16)),
    };
    // Azimuths must rise strictly, so two neighbouring facets facing the same way are refused as
    // well as folded ones.
    for (int i = 1; i < 12; ++i) {
        if (PlaneAzimuth(chain[i - 1]) >= PlaneAzimuth(chain[i])) {
            return 0;
        }
        // Entries 2 and 6 are the break triangles 152-161-lower(52) and 144-145-154.
        if ((i == 2 || i == 6) && moonInclination(chain[i]) >= mu) {
            return 0;
        }
        if (i == 5 && EvalPlane3(chain[i], Gb(0)) >= 0) {
            return 0;
        }
        if (i == 9 && EvalPlane3(chain[i], Gb(16)) >= 0) {
            return 0;
        }
    }
    // This lower girdle facet is not part of the chain, so its turn against the last moon facet is
    // tested separately.
    if (PlaneAzimuth(PlaneOfPoints(P(146), Gb(8), Gb(12))) >= PlaneAzimuth(chain[11])) {
        return 0;
    }
    return 1;
}

}  // namespace

int checkMoonModel(const MoonCutting& cut, const CuttingInstance& instance)
{
    MoonModel model;
    buildMoonCrown(cut, instance, model);
    const GirdleOutline& g = model.girdle;
    // Each plane is the upright one through a girdle chord, and a star point exactly on it still
    // passes. The two calls list their points in opposite turning senses yet share one sign test,
    // so they depend on PlaneOfPoints choosing the side of the normal itself.
    if (EvalPlane3(PlaneOfPoints(g.upper(0), g.upper(8), g.lower(8)), model.star[0]) > 0 ||
        EvalPlane3(PlaneOfPoints(g.upper(0), g.upper(56), g.lower(56)), model.star[7]) > 0) {
        return 0;
    }
    buildMoonPavilion(cut, instance, model);
    if (!(cut.checkPavilion ? cut.checkPavilion : &checkEightMains)(instance, model)) {
        return 0;
    }
    // Covers the +y half, since the rest of the bottom ring is mirrored from it. Where the outline
    // bulges past a chord the crown facet is lower and the pavilion facet higher, so the girdle is
    // thinnest between facet corners. Equal heights pass.
    for (int i : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58,
                  59, 60, 61, 62, 63}) {
        if (g.upper(i).z < g.lower(i).z) {
            return 0;
        }
    }
    return 1;
}

int isMoonCorrect(const MoonCutting& cut, const CuttingInstance& instance)
{
    const double* s = BlockSlots(instance);
    // Goes first because several range tests below are written as "less than", which is false for
    // a NaN and would let it through.
    if (!SlotsFinite(instance, 1, kMoonSlots)) {
        return 0;
    }
    // Mirrored facets stay planar only with the culet on the length axis.
    if (s[kMoonCuletY] != 0) {
        return 0;
    }
    // The crown angle stays below a right angle because its tangent sets the apex height. The star
    // factor must exceed the table share, otherwise the star points would not lie below the table.
    if (!(s[kMoonDepth] > 0) || !cut.outlineBuildable(instance) || s[kMoonLowerDepth] < 0 || s[kMoonGirdle] < 0 ||
        s[kMoonTable] < 0.01 || !(s[kMoonDiameter] > 0) || BlockVersion(instance) > 1 ||
        !(s[kMoonCrownAngle] > 0 && s[kMoonCrownAngle] < kHalfPi) || !(s[kMoonTable] > 0 && s[kMoonTable] < 1) ||
        !(s[kMoonRatio] > 1e-6) || !(StarFactor(s[kMoonTable], s[kMoonSquareTable]) > s[kMoonTable])) {
        return 0;
    }
    return checkMoonModel(cut, instance);
}

CrownSolverSlots moonCrownSlots(const MoonCutting& cut)
{
    return {cut.outline, kMoonCrownAngle, kMoonTable, kMoonSquareTable, kMoonGirdle};
}

int scalePavilionDepth(const MoonCutting& cut, const CuttingInstance& instance, double factor)
{
    GirdleOutline g;
    cut.outline(instance, g);
    const double girdle = Slot(instance, kMoonGirdle);
    const double mu = Slot(instance, kMoonFacetAngle);
    // Uses the old angles, so it has to be computed before either slot is written.
    const CutPoint3 p144 = MeetPlanes(moonBreakPlane(instance, g.lower(12)),
                                      moonChordPlane(g.lower(60), g.lower(0), mu, girdle),
                                moonChordPlane(g.lower(0), g.lower(4), mu, girdle));
    const CutPoint3 moved{p144.x, p144.y, factor * (p144.z + girdle / 2) - girdle / 2};
    double* s = BlockSlots(instance);
    s[kMoonFacetAngle] = M_PI - std::acos(Plane3Normal(PlaneOfPoints(g.lower(0), g.lower(4), moved)).z);
    s[kMoonRotate] = -std::atan2(moved.z - g.lower(0).z, moved.y - g.lower(12).y);
    s[kMoonDepth] *= factor;
    return 1;
}

int setFancyCrownAngle(const CuttingInstance& instance, double v)
{
    double* s = BlockSlots(instance);
    if (!(v > 1e-6)) {
        return 0;
    }
    // Keeps tan(angle) * (1 - table) constant and needs the old angle, hence the write order. From
    // tangent 1 and table 0.6 to tangent 0.8, the new table is 1 - 0.4 / 0.8 = 0.5.
    s[kMoonTable] = 1 - (1 - s[kMoonTable]) * std::tan(s[kMoonCrownAngle]) / std::tan(v);
    s[kMoonCrownAngle] = v;
    return 1;
}

int setFancyCrownHeight(const CuttingInstance& instance, double v)
{
    double* s = BlockSlots(instance);
    const double slope = std::tan(s[kMoonCrownAngle]);
    if (!(slope > 1e-6)) {
        return 0;
    }
    // Inverts moonCrownHeight: slope 1 and height 0.2 give table 0.6. The result is not limited
    // here; isMoonCorrect refuses a table outside its range.
    s[kMoonTable] = 1 - 2 * v / slope;
    return 1;
}

namespace {

// The moon id that an id of the cut stands for; 0 when the cut does not
// serve it.
int32_t moonId(const MoonCutting& cut, int32_t id)
{
    if (cut.totalHeightId19 && id == 19) {
        return 4109;
    }
    if (!cut.idMap || id < 4100) {
        return id;
    }
    for (const int32_t(*entry)[2] = cut.idMap; (*entry)[0] != 0; ++entry) {
        if ((*entry)[0] == id) {
            return (*entry)[1];
        }
    }
    // No case uses 0, so the get and set switches fall through and report the id as refused.
    return 0;
}

int scaleDepth(const MoonCutting& cut, const CuttingInstance& instance, double factor)
{
    return (cut.scaleDepth ? cut.scaleDepth : &scalePavilionDepth)(cut, instance, factor);
}

}  // namespace

// Leaves *out untouched when it returns 0. Heights and lengths are stored in widths, and the
// millimetre ids multiply by the diameter.
int getMoonParameter(const MoonCutting& cut, int32_t id, const CuttingInstance& instance, double* out)
{
    id = moonId(cut, id);
    const double* s = BlockSlots(instance);
    const double length = cut.lensLength ? 2 * s[kMoonRatio] - 1 : s[kMoonRatio];
    switch (id) {
    case 1: *out = s[kMoonDiameter]; return 1;
    // The slope from the girdle edge, half a width out, down to the culet depth: 0.44 gives
    // atan(0.88), about 41 degrees.
    case 4: *out = std::atan2(2 * s[kMoonDepth], 1); return 1;
    case 7: *out = s[kMoonTable]; return 1;
    case 10: *out = length; return 1;
    case 37: *out = s[kMoonGirdle]; return 1;
    case 38: *out = moonCrownHeight(instance); return 1;
    case 43: *out = s[kMoonCrownAngle]; return 1;
    case 48: *out = s[kMoonDepth]; return 1;
    case 56: *out = s[kMoonCuletX]; return 1;
    case 4106: *out = s[kMoonSquareTable]; return 1;
    case 4107: *out = ComputeStarFacets(moonCrownSlots(cut), instance, 2000); return 1;
    case 4108: *out = s[kMoonLowerDepth]; return 1;
    case 4109:
    case 4110: *out = moonTotalHeight(instance); return 1;
    case 4111: *out = s[kMoonDeviation]; return 1;
    case 4116: *out = s[kMoonFacetAngle]; return 1;
    case 4117: *out = s[kMoonRotate]; return 1;
    case 4136:
    case 4137: *out = s[kMoonDiameter] * moonTotalHeight(instance); return 1;
    case 4138: *out = s[kMoonDiameter] * length; return 1;
    }
    if (cut.pearIds) {
        switch (id) {
        case 4112: *out = s[kMoonRoundShare]; return 1;
        case 4113: *out = s[kMoonCuletX2]; return 1;
        case 4114: *out = s[kMoonSquareness]; return 1;
        }
    }
    return 0;
}

namespace {

// Total height scaled by k with the width kept: girdle first, then the
// solvers on the new girdle.
void scaleTotalHeight(const MoonCutting& cut, const CuttingInstance& instance, double k)
{
    BlockSlots(instance)[kMoonGirdle] *= k;
    scaleDepth(cut, instance, k);
    ScaleCrownHeight(moonCrownSlots(cut), instance, k);
}

}  // namespace

// Plain stores take the value as given; ranges are judged by isMoonCorrect.
int setMoonParameter(const MoonCutting& cut, int32_t id, double v, const CuttingInstance& instance)
{
    id = moonId(cut, id);
    double* s = BlockSlots(instance);
    // Read before any slot changes, because the height ids below need the old total for their
    // factor.
    const double H = moonTotalHeight(instance);
    if (cut.pavilionAngleSetsDepth && id == 4) {
        s[kMoonDepth] = 0.5 * std::tan(v);
        return 1;
    }
    if (cut.pearIds) {
        switch (id) {
        case 4112: s[kMoonRoundShare] = v; return 1;
        case 4113: s[kMoonCuletX2] = v; return 1;
        case 4114: s[kMoonSquareness] = v; return 1;
        }
    }
    switch (id) {
    case 1: s[kMoonDiameter] = v; return 1;
    case 4: return scaleDepth(cut, instance, 0.5 * std::tan(v) / s[kMoonDepth]);
    case 7: s[kMoonTable] = v; return 1;
    case 10: s[kMoonRatio] = cut.lensLength ? (v + 1) / 2 : v; return 1;
    case 37: s[kMoonGirdle] = v; return 1;
    case 38: return setFancyCrownHeight(instance, v);
    case 43: return setFancyCrownAngle(instance, v);
    case 48: return scaleDepth(cut, instance, v / s[kMoonDepth]);
    case 56: s[kMoonCuletX] = v; return 1;
    case 4106: s[kMoonSquareTable] = v; return 1;
    case 4107: s[kMoonSquareTable] = SolveSquareTable(moonCrownSlots(cut), instance, v, -1, 1); return 1;
    case 4108: s[kMoonLowerDepth] = v; return 1;
    case 4109: scaleTotalHeight(cut, instance, v / H); return 1;
    // Sets the height in widths while the height in millimetres stays. From H = 0.63 at 6 mm, v =
    // 0.7 gives a diameter of 5.4 mm, and 5.4 * 0.7 is still 3.78 mm.
    case 4110: {
        const double girdle = s[kMoonGirdle];
        const double f = H / v;
        s[kMoonDiameter] *= f;
        ScaleCrownHeight(moonCrownSlots(cut), instance, 1 / f);
        scaleDepth(cut, instance, 1 / f);
        s[kMoonGirdle] = girdle / f;
        return 1;
    }
    case 4111: s[kMoonDeviation] = v; return 1;
    case 4116: s[kMoonFacetAngle] = v; return 1;
    case 4117: s[kMoonRotate] = v; return 1;
    case 4136: scaleTotalHeight(cut, instance, v / s[kMoonDiameter] / H); return 1;
    // Only the size changes here, whereas 4136 keeps the diameter and stretches the heights.
    case 4137: s[kMoonDiameter] = v / H; return 1;
    // For a lens 12 mm long and 6 mm wide the slot becomes (2 + 1) / 2 = 1.5.
    case 4138: s[kMoonRatio] = cut.lensLength ? (v / s[kMoonDiameter] + 1) / 2 : v / s[kMoonDiameter]; return 1;
    }
    return 0;
}

}  // namespace fancy
