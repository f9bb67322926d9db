/*
 * Makes the lines that mark a diamond's forms on the rough around it. MakeFormLines builds a
 * figure from the diamond and fills one FormWork with its polyhedron, scale, axis and box; the
 * form methods then run on that shared state. planeLines comes last, because the steps before it
 * collect the planes it cuts. Geometry is worked out in the diamond's model frame, where stone
 * lengths are divided by the scale s, and passes through placement on its way to the set. The
 * methods gather lines in local sets first, which also tells them whether anything was made.
 */
#include "Marking/lines/FormLines.h"

#include "Diamond/CuttingFigures.h"
#include "Geometry/polyhedron/BodyConversions.h"
#include "Geometry/polyhedron/PlaneSection.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "Marking/lines/BurnLine.h"
#include "Marking/lines/FacetLines.h"
#include "Marking/lines/LineSets.h"
#include "Marking/lines/PlaneLines.h"
#include "document/DiamondStorage.h"
#include "document/Figures.h"
#include "glue_vc/PtrArray.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

// A stone length; it is divided by the scale s before it is compared with model coordinates.
const double FormLineClearance = 0.06;

namespace {

constexpr double CuletRadius = 0.3;
constexpr double ShortestTick = 0.15;
constexpr double CuletPlaneHalf = 0.1;
constexpr double CuletPlaneTick = 0.025;
constexpr double EighthTurn = 0.7853981633974483;
// The chevrons of the culet form: a quaternion half-angle of pi/16.
constexpr double ChevronHalfAngle = 0.19634954084936207;
// Sides more than 85 degrees from the table are girdle facets.
const double GirdleFacetCosine = std::cos(1.4835298641951802);
// Crown, pavilion and girdle sides for curves and profiles: 80 degrees.
const double SideClassCosine = std::cos(1.3962634015954636);
// Projections nearly along a rough side are refused.
constexpr double FlattestProjection = 0.087155742;
constexpr double FarAlongDirection = 10000;

// A girdle facet with its place around the axis.
struct GirdleFacet {
    // Index into the model's sides, needed because the facets are sorted out of side order later.
    int side;
    double centreX, centreY;
    double azimuth;
};

// The working data of one call.
struct FormWork {
    LINE_SET& set;
    FIGURE_ENTRY& rough;
    const PLANE_LINE_OPTIONS& options;
    double offset;
    // Belongs to the figure made in MakeFormLines, which has to live as long as this struct.
    POLYHEDRON& model;
    CONFORM placement;
    // Stone length per model length: with s = 2 the clearance 0.06 becomes 0.03 in the model.
    double s;
    // In the model frame and already grown by the clearance, so clears can pass a line beyond a
    // face without measuring distances.
    double box[6];
    DEVORU n0;
    // Orders the sides of the rough, not of model. Tracing and projecting share it, so a side
    // found by one is tried first by the other.
    SIDE_ORDER order;
    // Already placed in the stone frame; filled by MakeFormLines and cut by planeLines.
    std::vector<PLANE> planes;

    bool hasModel() const { return model.vertexCount > 0 && model.sideCount > 0; }
    DEVORU axis() const { return placement.spin(n0); }

    // Culet-plane lines keep the clearance from the diamond.
    bool clears(const BURN_LINE& line) const
    {
        const CONFORM inverse = ~placement;
        const DEVORU a = inverse(line.start), b = inverse(line.end);
        return BothBeyondBoxFace(box, a, b) || !SegmentNearPolyhedron(&model, a, b, FormLineClearance / s, 1);
    }

    // The projected segment (model frame) kept when it projects and, when
    // asked, clears the diamond.
    bool project(LINE_SET& out, const DEVORU& a, const DEVORU& b, const DEVORU& direction, bool mustClear)
    {
        // The new line is owned here until out takes it. A refused one is deleted, and deleting
        // null does nothing.
        BURN_LINE* line = ProjectSegmentAlong(&order, placement(a), placement(b), direction, rough);
        if (line && (!mustClear || clears(*line))) {
            out.lines.add(line);
            return true;
        }
        delete line;
        return false;
    }

    bool culet(int mask);
    void girdleFacets(std::vector<GirdleFacet>& facets, double& high, double& low);
    bool girdleForms(int mask, const std::vector<GirdleFacet>& facets);
    bool curve(const POLYHEDRON& rough, const std::vector<int>& classes, int sign, double high, double low);
    bool profile(const POLYHEDRON& rough, const std::vector<int>& classes, int sign);
    bool curvesAndProfiles(int mask);
    bool planeLines();
};

// Tick length of the culet form towards w: half the way to the vertical
// girdle facet facing w, less the circle, at least the shortest tick.
double TickLength(const POLYHEDRON& model, const DEVORU& w, double radius, double shortest)
{
    int facet = -1;
    double best = 0;
    for (int i = 0; i < model.sideCount; ++i) {
        const DEVORU& n = model.sides[i].plane.normal;
        // The first upright facet is taken whatever its dot with w, so best may be negative; the
        // test after the loop then falls back to the shortest tick.
        if (std::fabs(n.z) <= 0.001 && (facet < 0 || (n | w) > best)) {
            facet = i;
            best = n | w;
        }
    }
    if (facet < 0 || !(best > 1e-6))
        return shortest;
    // -d / best is the way from the model's origin to the facet along w. With d = -3, best = 1 and
    // radius = 0.3 the tick is 3 / 2 - 0.3 = 1.2. All lengths are in model units.
    const double length = -model.sides[facet].plane.d / best / 2 - radius;
    return length < shortest ? shortest : length;
}

bool FormWork::culet(int mask)
{
    if (!(mask & (FORM_CULET | FORM_CULET_PLANE)) || !hasModel())
        return false;
    const DEVORU d = -n0;
    // The culet is the vertex farthest against the table normal; of equally far ones the first
    // stays.
    int lowest = 0;
    for (int i = 1; i < model.vertexCount; ++i)
        if ((d | model.vertices[i]) > (d | model.vertices[lowest]))
            lowest = i;
    const DEVORU c = model.vertices[lowest];
    DEVORU u, v;
    if (!PlaneFrame(d, u, v))
        return false;
    const DEVORU beam = placement.spin(d);
    const double r = CuletRadius / s;
    // The doubled half-angle is 22.5 degrees and the eight directions are 45 degrees apart, so
    // plus of one direction falls on minus of the next and the chevrons close into a ring of
    // sixteen chords.
    const double chevronCos = std::cos(2 * ChevronHalfAngle), chevronSin = std::sin(2 * ChevronHalfAngle);
    LINE_SET lines;
    for (int k = 0; k < 8; ++k) {
        const double turn = k * EighthTurn;
        // w and vk are u and v turned together, so vk stays square to w and both stay in the plane
        // across the axis.
        const DEVORU w = u * std::cos(turn) + v * std::sin(turn);
        const DEVORU vk = v * std::cos(turn) - u * std::sin(turn);
        if (mask & FORM_CULET) {
            // Even k are the quarter turns and get ticks reaching towards the girdle; the odd ones
            // between them keep the shortest length.
            const double length = k % 2 == 0 ? TickLength(model, w, r, ShortestTick / s) : ShortestTick / s;
            const DEVORU p0 = c + w * r;
            const DEVORU plus = c + (w * chevronCos + vk * chevronSin) * r;
            const DEVORU minus = c + (w * chevronCos - vk * chevronSin) * r;
            const DEVORU end = p0 + w * length;
            TraceSegmentOnFacets(lines, &order, placement(plus), placement(p0), beam, rough);
            TraceSegmentOnFacets(lines, &order, placement(p0), placement(end), beam, rough);
            TraceSegmentOnFacets(lines, &order, placement(p0), placement(minus), beam, rough);
        }
        if (mask & FORM_CULET_PLANE) {
            const DEVORU direction = placement.spin(w);
            const DEVORU half = vk * (CuletPlaneHalf / s);
            // The main line is 0.2 long in stone units and must clear the diamond. Once it is
            // kept, two cross ticks 0.05 long, set 0.025 either side of its middle, follow without
            // that test.
            if (project(lines, c - half, c + half, direction, true)) {
                const DEVORU e = d * (CuletPlaneTick / s), f = vk * (CuletPlaneTick / s);
                project(lines, c - e - f, c + e - f, direction, false);
                project(lines, c - e + f, c + e + f, direction, false);
            } else {
                const DEVORU shift = v * (k * FormLineClearance / s);
                project(lines, c - half + shift, c + half + shift, direction, true);
                project(lines, c - half - shift, c + half - shift, direction, true);
            }
        }
    }
    if (lines.lines.getCount() == 0)
        return false;
    MoveLines(set, lines);
    return true;
}

void FormWork::girdleFacets(std::vector<GirdleFacet>& facets, double& high, double& low)
{
    double top = -1e300, bottom = 1e300;
    double range[4] = {1e300, -1e300, 1e300, -1e300};
    // These values remain when no girdle facet is found, so a caller must check that facets is not
    // empty before using high and low.
    high = -1e300;
    low = 1e300;
    for (int i = 0; i < model.sideCount; ++i) {
        const POLY_SIDE& side = model.sides[i];
        // The limit is about 0.087, so a normal up to 5 degrees off square to the axis still
        // counts, whichever way it leans.
        if (!side.loop || std::fabs(side.plane.normal | n0) > GirdleFacetCosine)
            continue;
        double own[4] = {1e300, -1e300, 1e300, -1e300};
        const int corners = SideLoopLength(side.loop) - 1;
        for (int k = 0; k < corners; ++k) {
            const DEVORU& p = model.vertices[side.loop[k]];
            own[0] = std::min(own[0], p.x);
            own[1] = std::max(own[1], p.x);
            own[2] = std::min(own[2], p.y);
            own[3] = std::max(own[3], p.y);
            top = std::max(top, p.z);
            bottom = std::min(bottom, p.z);
            high = std::max(high, n0 | p);
            low = std::min(low, n0 | p);
        }
        for (int k = 0; k < 4; k += 2) {
            range[k] = std::min(range[k], own[k]);
            range[k + 1] = std::max(range[k + 1], own[k + 1]);
        }
        facets.push_back({i, (own[0] + own[1]) / 2, (own[2] + own[3]) / 2, 0});
    }
    if (facets.empty())
        return;
    // Fallback centre, the middle of the facets' overall x and y ranges, for a section that yields
    // no contour.
    DEVORU reference((range[0] + range[1]) / 2, (range[2] + range[3]) / 2, 0);
    // The section half-way between the girdle's top and bottom (heights
    // in z, so the plane goes through that point whichever way n0 points).
    PLANE_SECTION section(model, PLANE(n0, -(n0 | DEVORU(0, 0, (top + bottom) / 2))));
    if (std::unique_ptr<SECTION_CONTOUR> largest{section.largestContour()})
        reference = largest->centroid();
    DEVORU u(0, 0, 0), v(0, 0, 0);
    PlaneFrame(n0, u, v);
    for (GirdleFacet& facet : facets) {
        // Measuring from the girdle's centre lets a girdle off the model's origin still sort round
        // its own middle. Taking away the part along n0 leaves a direction in the plane of u and
        // v.
        DEVORU e(facet.centreX - reference.x, facet.centreY - reference.y, 0);
        e = e - n0 * (e | n0);
        facet.azimuth = std::atan2(u | e, v | e);
    }
    // Falling azimuth sets the order in which girdleForms traces the facets; facets at the same
    // angle keep their side order.
    std::stable_sort(facets.begin(), facets.end(),
                     [](const GirdleFacet& a, const GirdleFacet& b) { return a.azimuth > b.azimuth; });
}

bool FormWork::girdleForms(int mask, const std::vector<GirdleFacet>& facets)
{
    if (!(mask & (FORM_GIRDLE_CROWN | FORM_GIRDLE_PAVILION)))
        return false;
    LINE_SET crown, pavilion;
    const double outward = offset / s;
    for (const GirdleFacet& facet : facets) {
        const POLY_SIDE& side = model.sides[facet.side];
        // Square to both the axis and the facet's normal, so it runs along the girdle. The corners
        // farthest back and forth along it become a and b; their different heights do no harm, as
        // both are traced along the axis.
        const DEVORU h = n0 & side.plane.normal;
        const int corners = SideLoopLength(side.loop) - 1;
        DEVORU a = model.vertices[side.loop[0]], b = a;
        for (int k = 1; k < corners; ++k) {
            const DEVORU& p = model.vertices[side.loop[k]];
            if ((h | p) < (h | a))
                a = p;
            if ((h | p) > (h | b))
                b = p;
        }
        if (std::fabs(outward) > 0.001) {
            const DEVORU along = b - a;
            const double squared = along | along;
            // Foot of the perpendicular from the model's origin to the line through a and b. A
            // facet without width takes a itself, which avoids dividing by almost zero.
            const DEVORU nearest = squared <= 1e-8 ? a : a - along * ((a | along) / squared);
            const double rho = abs(nearest);
            if (rho > 1e-6) {
                // Scaling from the origin keeps the line parallel while moving it out: at rho = 2
                // and outward = 0.1 the factor is 1.05 and the line lies at 2.1, also 5 percent
                // longer. A line through the origin has no outward direction and stays put.
                const double factor = (rho + outward) / rho;
                a = a * factor;
                b = b * factor;
            }
        }
        if (mask & FORM_GIRDLE_CROWN)
            TraceSegmentOnFacets(crown, &order, placement(a), placement(b), axis(), rough);
        if (mask & FORM_GIRDLE_PAVILION)
            TraceSegmentOnFacets(pavilion, &order, placement(a), placement(b), -axis(), rough);
    }
    // Read before the sets go to ApplyLineStyle, so the answer does not depend on what is left in
    // them afterwards.
    const bool made = crown.lines.getCount() > 0 || pavilion.lines.getCount() > 0;
    ApplyLineStyle(set, crown, options.style);
    ApplyLineStyle(set, pavilion, options.style);
    return made;
}

// Where the girdle-touching facets of one class (-1 pavilion, 1 crown),
// extended, meet the rough (in the diamond's model frame).
bool FormWork::curve(const POLYHEDRON& roughModel, const std::vector<int>& classes, int sign, double high,
                     double low)
{
    // Facet planes moved outwards along their normals by the offset in model units. The list built
    // below points into this vector, so it must not grow after that.
    std::vector<PLANE> cuts;
    for (int i = 0; i < model.sideCount; ++i)
        if (classes[i] == 2 * sign)
            cuts.emplace_back(model.sides[i].plane.normal, model.sides[i].plane.d - offset / s);
    if (cuts.empty())
        return false;
    std::unique_ptr<POLYHEDRON> cut(CutPolyhedron(roughModel, static_cast<int>(cuts.size()), cuts.data()));
    if (!cut || cut->sideCount <= 0)
        return false;
    std::vector<int> faces(cut->sideCount);
    const PLANE_LIST list{cuts.data(), static_cast<int>(cuts.size())};
    ClassifySides(faces.data(), *cut, &list, SideNotAmongPlanes);
    LINE_SET lines;
    for (int i = 0; i < cut->boneCount; ++i) {
        const POLY_BONE& bone = cut->bones[i];
        // Checked before the lookup, because the side numbers index faces, which has sideCount
        // entries.
        if (bone.firstSide >= cut->sideCount || bone.secondSide >= cut->sideCount)
            continue;
        const int a = faces[bone.firstSide], b = faces[bone.secondSide];
        // Unequal classes mark an edge where a cut face meets a side of the rough; edges between
        // two sides of the same class drop out.
        if (!((a == 0 && b == 2) || (a == 2 && b == 0)))
            continue;
        const DEVORU& p = cut->vertices[bone.first];
        const DEVORU& q = cut->vertices[bone.second];
        // Both ends must pass a height limit twice the offset beyond the girdle: with low = -0.5,
        // offset = 0.05 and s = 1, a pavilion edge reaching below -0.6 is dropped.
        const bool kept = sign < 0 ? (n0 | p) >= low - 2 * offset / s && (n0 | q) >= low - 2 * offset / s
                                   : (n0 | p) <= high + 2 * offset / s && (n0 | q) <= high + 2 * offset / s;
        if (!kept)
            continue;
        const DEVORU normal = placement.spin(cut->sides[a == 2 ? bone.firstSide : bone.secondSide].plane.normal);
        lines.lines.add(new BURN_LINE(placement(p), placement(q), normal, normal));
    }
    if (lines.lines.getCount() == 0)
        return false;
    AddLinesAroundAxis(set, lines, axis(), placement.shift, options.style, options.chain);
    return true;
}

// The girdle's edge next to the sides of one class pushed radially onto
// the rough.
bool FormWork::profile(const POLYHEDRON& roughModel, const std::vector<int>& classes, int sign)
{
    LINE_SET lines;
    PtrArray pushed;
    // The crown edge is lowered along z by the offset, while the pavilion edge is projected at its
    // own height.
    const DEVORU down(0, 0, sign > 0 ? -offset / s : 0);
    for (int i = 0; i < model.boneCount; ++i) {
        const POLY_BONE& bone = model.bones[i];
        if (bone.firstSide >= model.sideCount || bone.secondSide >= model.sideCount)
            continue;
        const int a = classes[bone.firstSide], b = classes[bone.secondSide];
        if (!((a == 0 && b == 2 * sign) || (a == 2 * sign && b == 0)))
            continue;
        // The push runs outwards from the z axis, so the rough has to come in the diamond's model
        // frame, as curvesAndProfiles prepares it.
        ProjectSegmentOnFacets(pushed, model.vertices[bone.first] + down, model.vertices[bone.second] + down,
                               roughModel);
    }
    for (int i = 0; i < pushed.getCount(); ++i) {
        const BURN_LINE& piece = *static_cast<const BURN_LINE*>(pushed.get(i));
        // The pushed pieces are still in the model frame; placed copies go into lines, and the
        // pieces themselves are released after the loop.
        lines.lines.add(new BURN_LINE(placement(piece.start), placement(piece.end),
                                      placement.spin(piece.beamDirection), placement.spin(piece.surfaceNormal)));
    }
    FreeLines(pushed);
    if (lines.lines.getCount() == 0)
        return false;
    AddLinesAroundAxis(set, lines, axis(), placement.shift, options.style, 0);
    return true;
}

bool FormWork::curvesAndProfiles(int mask)
{
    if (!(mask & (FORM_CURVE_PAVILION | FORM_CURVE_CROWN | FORM_PROFILE_PAVILION | FORM_PROFILE_CROWN)) ||
        !hasModel() || !rough.placed || !rough.placed->polyhedron)
        return false;
    std::vector<int> classes(model.sideCount);
    ClassifySides(classes.data(), model, &SideClassCosine, SideOrientationClass);
    // With no side of class 0 these stay crossed, no height passes the test in curve, and the
    // curves give nothing.
    double high = -1e300, low = 1e300;
    for (int i = 0; i < model.sideCount; ++i) {
        if (classes[i] != 0 || !model.sides[i].loop)
            continue;
        const int corners = SideLoopLength(model.sides[i].loop) - 1;
        for (int k = 0; k < corners; ++k) {
            high = std::max(high, n0 | model.vertices[model.sides[i].loop[k]]);
            low = std::min(low, n0 | model.vertices[model.sides[i].loop[k]]);
        }
    }
    // A copy, because its vertices are moved into the diamond's model frame and the placed rough
    // must keep its own.
    POLYHEDRON roughModel;
    rough.placed->polyhedron->copyTo(roughModel);
    const CONFORM toModel = (~placement) >> rough.placed->placement;
    for (int i = 0; i < roughModel.vertexCount; ++i)
        roughModel.vertices[i] = toModel(roughModel.vertices[i]);
    // The copied planes no longer fit the moved vertices, and both the cut and the radial push
    // work from planes.
    roughModel.computeSidePlanes();

    bool made = false;
    // |= runs each requested form even after an earlier one succeeded; || would skip the rest.
    if (mask & FORM_CURVE_PAVILION)
        made |= curve(roughModel, classes, -1, high, low);
    if (mask & FORM_CURVE_CROWN)
        made |= curve(roughModel, classes, 1, high, low);
    if (mask & FORM_PROFILE_PAVILION)
        made |= profile(roughModel, classes, -1);
    if (mask & FORM_PROFILE_CROWN)
        made |= profile(roughModel, classes, 1);
    return made;
}

bool FormWork::planeLines()
{
    // Changed in a copy, so the caller's options keep their values.
    PLANE_LINE_OPTIONS sections = options;
    sections.colouredOnly = 0;
    sections.chain = 0;
    bool made = false;
    for (const PLANE& plane : planes) {
        LINE_SET lines;
        // These planes are already in the stone frame, so the offset is not divided by s here.
        AddPlaneLines(lines, rough, PLANE(plane.normal, plane.d - offset), sections);
        made |= lines.lines.getCount() > 0;
        MoveLines(set, lines);
    }
    return made;
}

}  // namespace

BURN_LINE* ProjectSegmentAlong(SIDE_ORDER* order, const DEVORU& start, const DEVORU& end, const DEVORU& direction,
                               FIGURE_ENTRY& rough)
{
    PLACED_POLYHEDRON* placed = rough.placed;
    if (!placed || !placed->polyhedron)
        return nullptr;
    POLYHEDRON& polyhedron = *placed->polyhedron;
    polyhedron.ensureFacetDescription();
    const CONFORM& placement = placed->placement;
    const CONFORM inverse = ~placement;
    const DEVORU delta = inverse.spin(direction);
    const DEVORU far[2] = {inverse(start + direction * FarAlongDirection),
                           inverse(end + direction * FarAlongDirection)};
    // The side met by the middle serves both ends, so the result is one straight line that may run
    // past that side's polygon, where TraceSegmentOnFacets would split it at the edge.
    const int side = FirstSideOnBeam(polyhedron, order, (far[0] + far[1]) * 0.5, delta);
    if (side < 0)
        return nullptr;
    const PLANE& plane = polyhedron.sides[side].plane;
    const double c = plane.normal | delta;
    // c divides below, so a side nearly along the direction would throw the ends far away.
    if (c < FlattestProjection)
        return nullptr;
    DEVORU onSide[2];
    for (int i = 0; i < 2; ++i)
        onSide[i] = placement(far[i] - delta * (((plane.normal | far[i]) + plane.d) / c));
    const DEVORU normal = placement.spin(plane.normal);
    // The caller owns the line; project either hands it to a set or deletes it.
    return new BURN_LINE(onSide[0], onSide[1], direction, normal / abs(normal));
}

int MakeFormLines(LINE_SET& set, DIAMOND_STORAGE& diamond, FIGURE_ENTRY& rough, int mask,
                  const PLANE_LINE_OPTIONS& options, double offset)
{
    if (!mask || !rough.placed || !rough.placed->polyhedron)
        return 0;
    std::unique_ptr<DIAMOND_ENTRY> figure(MakeDefaultBrilliantFigure());
    if (!figure)
        return 0;
    diamond.assignToFigure(*figure);
    figure->update();
    if (!figure->placed || !figure->placed->polyhedron)
        return 0;

    POLYHEDRON& model = *figure->placed->polyhedron;
    FormWork work{set, rough, options, offset, model, figure->placed->placement, 1, {}, DEVORU(0, 0, 1), {}, {}};
    work.s = work.placement.scale;
    const double margin = FormLineClearance / work.s;
    // The box starts crossed, so the first vertex sets all six bounds.
    for (int k = 0; k < 3; ++k) {
        work.box[k] = 1e300;
        work.box[k + 3] = -1e300;
    }
    for (int i = 0; i < model.vertexCount; ++i) {
        const double p[3] = {model.vertices[i].x, model.vertices[i].y, model.vertices[i].z};
        for (int k = 0; k < 3; ++k) {
            work.box[k] = std::min(work.box[k], p[k] - margin);
            work.box[k + 3] = std::max(work.box[k + 3], p[k] + margin);
        }
    }
    // Side 0 serves as the table, here and for FORM_TABLE_PLANE; another side in that place would
    // turn the axis of all the forms. A model without sides keeps (0, 0, 1).
    if (model.sideCount > 0)
        work.n0 = model.sides[0].plane.normal;

    bool made = work.culet(mask);
    if ((mask & FORM_TABLE_PLANE) && model.sideCount > 0)
        work.planes.push_back(work.placement(model.sides[0].plane));
    const int girdleMask = FORM_GIRDLE_CROWN | FORM_GIRDLE_PAVILION | FORM_GIRDLE_PLANE_PAVILION |
                           FORM_GIRDLE_PLANE_MEDIUM | FORM_GIRDLE_PLANE_CROWN;
    if (mask & girdleMask) {
        std::vector<GirdleFacet> facets;
        double high = 0, low = 0;
        // Measured once for the facet lines and the girdle planes alike.
        work.girdleFacets(facets, high, low);
        made |= work.girdleForms(mask, facets);
        if (!facets.empty()) {
            // The plane n0 | x = high has the offset -high. With high = 0.3 and low = 0.1 the
            // medium plane gets d = -0.2 and lies at height 0.2.
            if (mask & FORM_GIRDLE_PLANE_CROWN)
                work.planes.push_back(work.placement(PLANE(work.n0, -high)));
            if (mask & FORM_GIRDLE_PLANE_MEDIUM)
                work.planes.push_back(work.placement(PLANE(work.n0, -(high + low) / 2)));
            if (mask & FORM_GIRDLE_PLANE_PAVILION)
                work.planes.push_back(work.placement(PLANE(work.n0, -low)));
        }
    }
    made |= work.curvesAndProfiles(mask);
    made |= work.planeLines();
    return made ? 1 : 0;
}
