/*
 * Turns a scanned stone into a convex body with one plane per recognised facet. FitSimpleModel
 * leads: it turns the scan so that its table faces -z, searches the facets in one or two stages,
 * has AssembleFacetModel cut a cube by the fitted planes, trims the result with the scan's support
 * planes, reports it and places it back over the scan. The first stage's proportions set the
 * height levels for the second. The body S and the infos made from its sides are shared by these
 * steps, so S has to keep its sides until the end.
 */
#include "scan/SimpleFacetModel.h"

#include "Geometry/BodyConversions.h"
#include "Geometry/numeric/streams/TextStream.h"
#include "Geometry/polyhedron/BodyConversions.h"
#include "Geometry/polyhedron/SideLoops.h"
#include "Geometry/polyhedron/SupportPlanes.h"
#include "document/DiamondPrice.h"
#include "document/Figures.h"
#include "scan/FacetBorders.h"
#include "scan/FacetZones.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr double kSimpleModelDegree = 57.29577951308232;
// "Square table" is lowered at most this often while the diamond stays
// invalid.
constexpr int kSimpleModelSquareSteps = 100;

// Ids for DIAMOND_PRICE::setValue and getValue; they have to match the numbering of that class.
enum : int {
    SIMPLE_MODEL_GIRDLE = 2,
    SIMPLE_MODEL_PAVILION_ANGLE = 4,
    SIMPLE_MODEL_TABLE = 7,
    SIMPLE_MODEL_LOWER_FACETS = 18,
    SIMPLE_MODEL_CROWN_HEIGHT = 38,
    SIMPLE_MODEL_SQUARE_TABLE = 41,
    SIMPLE_MODEL_CROWN_ANGLE = 43,
};

// The block that later cuts work on. Cutting can only take material away, so the stone has to fit
// inside the cube. Key 0 marks sides that belong to no facet, as ReportFacets tests it.
void SimpleModelCube(BODY& body)
{
    body.deleteAll();
    MakeCubeBody(body, 256);
    body.sides.setAllKeys(0);
}

// Half the sum of the cross products of successive loop vertices, projected on the side's normal.
// The loop is closed, so the position of the origin drops out; the result is positive when the
// loop runs counterclockwise about the normal.
double SimpleModelPolySideArea(const POLYHEDRON& polyhedron, const POLY_SIDE& side)
{
    const int n = SideLoopVertexCount(side, polyhedron.vertexCount);
    DEVORU sum(0, 0, 0);
    for (int i = 0; i < n; ++i)
        sum = sum + (polyhedron.vertices[side.loop[i]] & polyhedron.vertices[side.loop[(i + 1) % n]]);
    return 0.5 * (sum | side.plane.normal);
}

// The stage-1 proportions into the sample diamond, then its table square.
void SimpleModelSetDiamond(DIAMOND_PRICE& diamond, double pavilion, double crown, double crownHeight, double girdle)
{
    diamond.setValue(SIMPLE_MODEL_PAVILION_ANGLE, &pavilion);
    diamond.setValue(SIMPLE_MODEL_CROWN_ANGLE, &crown);
    diamond.setValue(SIMPLE_MODEL_CROWN_HEIGHT, &crownHeight);
    diamond.setValue(SIMPLE_MODEL_GIRDLE, &girdle);
    double t = 0;
    // The table is read after the four values above are set, so the square is derived from the
    // updated stone.
    if (diamond.isCorrect() && diamond.getValue(SIMPLE_MODEL_TABLE, &t)) {
        // Smaller by 5 % while the cut refuses the square or it leaves no
        // valid stone.
        double square = SquareTable(t);
        int taken = diamond.setValue(SIMPLE_MODEL_SQUARE_TABLE, &square);
        for (int step = 0; step < kSimpleModelSquareSteps && (!taken || !diamond.isCorrect()); ++step) {
            // The sign is kept while the size shrinks; after all 100 steps about 0.6 % of the
            // first square is left.
            square *= 0.95;
            taken = diamond.setValue(SIMPLE_MODEL_SQUARE_TABLE, &square);
        }
    }
    diamond.recalculate();
}

// One model side prepared for the report: order and azimuth decide its place, normal and distance
// are what gets sent.
struct SimpleModelRecord {
    double azimuth;
    int number;
    double area;
    double polar;
    DEVORU normal;
    double distance;
    int order;
};

}  // namespace

double SquareTable(double t)
{
    const double b = 0.6 - t;
    if (b == 0)
        return 0;
    // log2(17/13), so doubling b multiplies the result by 17/13: t = 0.5 gives 0.13, t = 0.4 gives
    // 0.17 and t = 0.7 gives -0.13.
    const double e = std::log2(1.3076923076923077);
    return (b > 0 ? 0.13 : -0.13) * std::pow(10 * std::fabs(b), e);
}

bool TableSideToward(const POLYHEDRON& polyhedron, const DEVORU& direction, DEVORU& normal)
{
    double best = 0;
    bool found = false;
    for (int s = 0; s < polyhedron.sideCount; ++s) {
        const POLY_SIDE& side = polyhedron.sides[s];
        const double theta = std::acos(std::clamp(side.plane.normal | direction, -1.0, 1.0));
        // Tilt costs weight quickly: at 0.1 radian a side counts for e^-1, about 37 % of its area,
        // so a slightly tilted side wins only if it is some 2.7 times larger.
        const double weight = SimpleModelPolySideArea(polyhedron, side) * std::exp(-10 * theta);
        if (!found || weight > best) {
            best = weight;
            normal = side.plane.normal;
            found = true;
        }
    }
    return found;
}

// Cuts the model, for each pavilion main, by the upright plane through the z axis along that
// side's horizontal normal u, and reads the profile from the bones this plane crosses. The table
// lies at zmin. The results are averaged over the mains; on false the output arguments are left
// untouched.
bool ProportionsFromModel(BODY& model, double& pavilionAngle, double& crownAngle, double& crownHeight,
                          double& girdle, double& totalDepth)
{
    double zmin, zmax;
    BodyHeightRange(model, zmin, zmax);
    int k = 0;
    double pavilionSum = 0, crownSum = 0, heightSum = 0, girdleSum = 0, R = 0;
    for (const LIST_ITEM* p = model.sides.fPtr; p; p = p->nextPtr) {
        const BODY_SIDE* side = static_cast<const BODY_SIDE*>(p);
        if (side->key != ZONE_PAVILION)
            continue;
        const DEVORU& n = side->plane.normal;
        const double h = std::sqrt(n.x * n.x + n.y * n.y);
        if (!(h > 0))
            continue;
        const DEVORU u(n.x / h, n.y / h, 0);
        for (LIST_ITEM* q = model.vertices.fPtr; q; q = q->nextPtr) {
            BODY_VERTEX* v = static_cast<BODY_VERTEX*>(q);
            // Signed distance of the vertex from the section plane. It is scratch data on the
            // vertices, overwritten for each main.
            v->planeValue = u.x * v->position.y - u.y * v->position.x;
        }
        double A = 0, C = -1e300, D = 0;
        for (const LIST_ITEM* q = model.bones.fPtr; q; q = q->nextPtr) {
            const BODY_BONE* bone = static_cast<const BODY_BONE*>(q);
            const double a = bone->vertex0->planeValue, b = bone->vertex1->planeValue;
            // Zero counts as the positive side, so a bone is taken only when its ends differ in
            // sign, and a - b below cannot be zero.
            if ((a < 0) == (b < 0))
                continue;
            const DEVORU& p0 = bone->vertex0->position;
            const DEVORU& p1 = bone->vertex1->position;
            const DEVORU x = p0 + (a / (a - b)) * (p1 - p0);
            const double P = x | u;
            // A bone with both ends at table height: its crossing gives the half width A of the
            // table along u.
            if (std::fabs(p0.z - zmin) <= 1e-4 && std::fabs(p1.z - zmin) <= 1e-4)
                A = std::max(A, P);
            // C is the farthest reach along u, the girdle radius. Among crossings within 0.001 of
            // it the one with the lowest z wins, so D is the girdle edge on the crown side.
            if (P > C + 0.001 || (std::fabs(P - C) <= 0.001 && x.z < D)) {
                C = P;
                D = x.z;
            }
        }
        if (C == -1e300)
            continue;
        ++k;
        pavilionSum += std::acos(std::clamp(n.z, -1.0, 1.0));
        // Rise over run of the crown: C = 50, A = 28 and a rise of 15 give atan(15 / 22), about
        // 34.3 degrees.
        crownSum += std::atan2(D - zmin, C - A);
        heightSum += D - zmin;
        R += C;
        // The main's plane solved for z at radius C, less D: the girdle's thickness at this main.
        if (n.z != 0)
            girdleSum += -(C * (u | n) + side->plane.d) / n.z - D;
    }
    if (k == 0 || R == 0)
        return false;
    pavilionAngle = pavilionSum / k;
    crownAngle = crownSum / k;
    girdle = girdleSum / (2 * R);
    // Sum over sum equals mean over mean, so k cancels here. The total depth is one value, not a
    // sum, and is therefore multiplied by k: 8 mains, R = 400 and a depth of 60 give 480 / 800 =
    // 0.6.
    crownHeight = heightSum / (2 * R);
    totalDepth = k * (zmax - zmin) / (2 * R);
    return true;
}

void ReportFacets(const BODY& model, CALLBACK_LIST* ui)
{
    const FACET_MESSAGES messages = ReadFacetMessages(ui);
    // An answer of 0 to message 1 calls the report off.
    if (!messages.valid() || messages.send(1, nullptr) == 0)
        return;
    std::vector<SimpleModelRecord> groups[3];
    int number = 0;
    for (const LIST_ITEM* p = model.sides.fPtr; p; p = p->nextPtr) {
        const BODY_SIDE* side = static_cast<const BODY_SIDE*>(p);
        const DEVORU& n = side->plane.normal;
        const double a = std::asin(std::clamp(n.z, -1.0, 1.0)) * kSimpleModelDegree;
        // The third angle is the side's tilt from the horizontal, negative toward the table: a
        // normal 30 degrees above the horizontal gives 60, one 30 degrees below gives -60.
        SimpleModelRecord r{AzimuthOf(n), ++number, SideArea(*side), (a >= 0 ? 90 : -90) - a, n, -side->plane.d, 0};
        const double c = std::fabs(r.polar);
        // Sorting rank of keyed sides: tilted away from the table, tilted toward it, flat, then
        // steep ones from 80 degrees.
        r.order = c >= 80 ? 3 : c < 1 ? 2 : r.polar < 0 ? 1 : 0;
        groups[side->key != 0 ? 0 : c >= 85 ? 2 : 1].push_back(r);
    }
    std::stable_sort(groups[0].begin(), groups[0].end(), [](const SimpleModelRecord& a, const SimpleModelRecord& b) {
        return a.order != b.order ? a.order < b.order : a.azimuth < b.azimuth;
    });
    for (int g = 1; g < 3; ++g)
        std::stable_sort(groups[g].begin(), groups[g].end(),
                         [](const SimpleModelRecord& a, const SimpleModelRecord& b) { return a.azimuth < b.azimuth; });
    for (const std::vector<SimpleModelRecord>& group : groups)
        for (const SimpleModelRecord& r : group) {
            double payload[4] = {r.normal.x, r.normal.y, r.normal.z, r.distance};
            messages.send(2, payload);
        }
    int counts[4] = {number, static_cast<int>(groups[0].size()), static_cast<int>(groups[1].size()),
                     static_cast<int>(groups[2].size())};
    messages.send(7, counts);
}

void AssembleFacetModel(BODY& S, std::vector<SIDE_INFO>& infos, BODY& model, CALLBACK_LIST* ui)
{
    // The planes are copied first because SimpleModelCube empties the model.
    std::vector<PLANE> girdle;
    for (const LIST_ITEM* p = model.sides.fPtr; p; p = p->nextPtr)
        if (p->key < 0)
            girdle.push_back(static_cast<const BODY_SIDE*>(p)->plane);
    SimpleModelCube(model);
    BODY spare;
    for (const PLANE& plane : girdle)
        model.cutByPlane(plane, spare, 0);
    const FACET_MESSAGES messages = ReadFacetMessages(ui);
    if (!messages.valid())
        return;
    FACET_LISTS facets;
    // The facet lists borrow the sides of S, so ReturnFacetSides has to run before S is used
    // again.
    GroupSidesByFacet(S, infos, facets);
    if (!facets.empty()) {
        double zmin, zmax;
        BodyHeightRange(S, zmin, zmax);
        // A cut keeps the part where normal | x + d <= 0, so these two planes leave zmin <= z <=
        // zmax.
        model.cutByPlane(PLANE(DEVORU(0, 0, -1), zmin), spare, 0);
        model.cutByPlane(PLANE(DEVORU(0, 0, 1), -zmax), spare, 0);
        int kind = PLANE_POSITION_AVERAGE;
        double mix = 1.0;
        FacetParameterInt(ui, 27, kind);
        FacetParameterDouble(ui, 46, mix);
        for (const std::unique_ptr<FACET_LIST>& facet : facets) {
            for (const LIST_ITEM* p = facet->fPtr; p; p = p->nextPtr) {
                const SIDE_INFO* info = FacetSideInfo(static_cast<const BODY_SIDE*>(p), infos);
                FACET_SIDE_MESSAGE m{facet->key, info ? info->index : -1, info ? info->link : -1};
                messages.send(4, &m);
            }
            PLANE plane;
            // A facet without a fitted plane makes no cut and sends no message 5.
            if (FitClusterPlane(*facet, infos, plane, kind, mix)) {
                model.cutByPlane(plane, spare, 0);
                const double rise = std::asin(std::clamp(plane.normal.z, -1.0, 1.0)) * kSimpleModelDegree;
                FACET_PLANE_MESSAGE m{facet->key, 90 - std::fabs(rise), 0.0, AzimuthOf(plane.normal)};
                messages.send(5, &m);
            }
        }
    }
    ReturnFacetSides(facets, S);
}

PLACED_POLYHEDRON* FitSimpleModel(const PLACED_POLYHEDRON* scan, CALLBACK_LIST* ui)
{
    if (!scan || !scan->polyhedron || scan->polyhedron->sideCount == 0 || !ui)
        return nullptr;
    int stages = 0;
    FacetParameterInt(ui, FACET_STAGES, stages);
    // Bit 2 alone is not enough: border re-assignment works on the result of a search.
    if (!(stages & 3))
        return nullptr;
    BODY M;
    SimpleModelCube(M);

    // The aligned frame: the scan's placement with the table turned onto -z.
    const BASIS& placement = scan->placement;
    // The -z direction expressed in the scan's own coordinates, where the side normals are.
    const DEVORU down = placement.spin.inverted()(DEVORU(0, 0, -1));
    DEVORU table;
    if (!TableSideToward(*scan->polyhedron, down, table))
        return nullptr;
    SPIN turn;
    turn.setRotation(table, down);
    SPIN spin;
    // turn acts first and takes the table onto down, then the scan's spin takes down onto -z.
    SPIN::normalized(spin, placement.spin * turn);
    const BASIS aligning(spin, placement.shift, placement.scale, placement.flags);
    BODY S;
    {
        const std::unique_ptr<POLYHEDRON> aligned(TransformPolyhedron(*scan->polyhedron, aligning));
        PolyhedronToBody(*aligned, S);
    }
    std::vector<SIDE_INFO> infos = MakeSideInfos(S.sides);

    double epsLinear = 0.1;
    FacetParameterDouble(ui, 16, epsLinear);
    DIAMOND_PRICE* diamond = nullptr;
    void* pointer = nullptr;
    if (FacetParameterPointer(ui, FACET_DIAMOND, pointer))
        diamond = static_cast<DIAMOND_PRICE*>(pointer);
    DEVORU levels(0.25, 0.4, 0.78);

    if (stages & 1) {
        double Q = 0;
        const bool lower = diamond && diamond->getValue(SIMPLE_MODEL_LOWER_FACETS, &Q);
        // The third level runs from 1 at Q = 0 down to the second level at Q = 0.5. With levels.y
        // = 0.4 and Q = 0.4 it is 1 - 0.6 * 0.8 = 0.52.
        if (lower)
            levels.z = 1 - (1 - levels.y) * Q * 2;
        // Stage 1 cuts a copy, so M is still the plain cube if stage 2 follows.
        BODY M1;
        M1.assign(M);
        SearchFacetZones(S, infos, ui, !(stages & 2), levels, M1);
        double pavilion, crown, crownHeight, girdle, depth;
        if (ProportionsFromModel(M1, pavilion, crown, crownHeight, girdle, depth)) {
            if (diamond)
                SimpleModelSetDiamond(*diamond, pavilion, crown, crownHeight, girdle);
            if (depth != 0) {
                // Levels are fractions of the total depth measured from the table. A crown of
                // 0.16, a girdle of 0.03 and a depth of 0.6 give about 0.257 and 0.347.
                levels.x = crownHeight / depth - 0.01;
                levels.y = (crownHeight + girdle) / depth + 0.03;
            }
            // Depends on levels.y, which may just have changed.
            if (lower)
                levels.z = 1 - (1 - levels.y) * Q * 2;
        }
        if (!(stages & 2))
            M.swap(M1);
    }
    if (stages & 2) {
        // Clears the facets assigned by stage 1, so the second search starts afresh.
        for (SIDE_INFO& info : infos)
            info.facet = -1;
        SearchFacetZones(S, infos, ui, 1, levels, M);
    }
    RefreshSideAreas(S.sides, infos);
    if (stages & 4)
        ReassignBorderSides(S, infos, ui, levels.y);
    AssembleFacetModel(S, infos, M, ui);

    LIST planes;
    // The aligned frame's origin may lie outside the scan: collect about its
    // centroid.
    const FACE_CENTROID centre = S.centroid();
    if (centre.valid)
        CollectSupportPlanesFrom(S, centre.point, 0.001, planes);
    else
        CollectSupportPlanes(S, 0.001, planes);
    CutBodyBySupportPlanes(M, epsLinear, planes, 0);
    ReportFacets(M, ui);

    double zmin, zmax;
    BodyHeightRange(M, zmin, zmax);
    TerminalTextOut << "high" << zmax - zmin << endl;

    // M lies in the aligned frame; its placement undoes the aligning and then applies the scan's
    // own placement.
    const CONFORM back = static_cast<const CONFORM&>(placement) >> ~static_cast<const CONFORM&>(aligning);
    return new PLACED_POLYHEDRON(BodyToPolyhedron(M), BASIS(back, placement.flags));
}

void* CreateSimpleModel(PLACED_POLYHEDRON** out, const PLACED_POLYHEDRON* scan, CALLBACK_LIST* ui)
{
    if (out)
        *out = nullptr;
    if (!ui) {
        TerminalTextOut << "UI = 0 in CreateSimpleModel" << endl;
        return nullptr;
    }
    // Without out there is nowhere to put a model, so none is fitted.
    if (out)
        *out = FitSimpleModel(scan, ui);
    return nullptr;
}
