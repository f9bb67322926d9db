/*
 * Holds a cut stone as a base model of vertices and faces plus editable proportions, and turns the
 * two into the polyhedron it inherits. BuildFromPolyhedron goes from mesh to model: it computes
 * facet planes, classifies them by angle, names, normalises and measures them. RebuildPolyhedron
 * goes back, cutting a cube with adjusted planes or scaling the mesh, as model.mode decides.
 * SetParameter only stores a proportion, which shows in the geometry after the next rebuild.
 * WriteRecord and ReadRecord carry the model through a tagged binary record whose field order both
 * have to share.
 */
#include "gemrender/diamond/UserDiamond.h"

#include "gemrender/Archive.h"
#include "gemrender/geometry/Body.h"
#include "gemrender/support/ContainerFields.h"
#include "gemrender/support/RecordFields.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <utility>

namespace gemrender {

namespace {

// Used for the degree conversions of facet angles and the half turn in Normalize, while the other
// trigonometry here uses M_PI; the two differ from about the twelfth decimal on.
constexpr double kPiRounded = 3.14159265359;
// Stones have to lie within this distance of the origin on each axis, or faces of the starting
// cube remain in the cut body.
constexpr double kBoxHalfSize = 1000;

// The Newell sum of a closed loop of k + 1 indices and the mean of its k
// vertices.
DEVORU newellNormal(const std::vector<DEVORU>& v, const std::vector<int32_t>& loop, DEVORU& mean)
{
    // The sum of cross products has twice the loop's area as its length: the unit square 0,1,2,3,0
    // gives length 2. Thresholds such as minFacetArea are compared with this doubled value.
    DEVORU n(0, 0, 0);
    mean = DEVORU(0, 0, 0);
    // The last index repeats the first, so it closes the final edge but must not count twice in
    // the mean. The test for an empty loop keeps size() - 1 from wrapping around.
    const size_t k = loop.empty() ? 0 : loop.size() - 1;
    for (size_t j = 0; j < k; ++j) {
        n = n + (v[loop[j]] & v[loop[j + 1]]);
        mean = mean + v[loop[j]];
    }
    if (k > 0)
        mean = mean / double(k);
    return n;
}

// Widens the 16-bit indices of a polyhedron side, so that newellNormal serves sides and model
// faces alike.
std::vector<int32_t> loopOf(const PolySide& side)
{
    return std::vector<int32_t>(side.loop.begin(), side.loop.end());
}

// Cuts a box of half-size 1000 with the planes of positive length, each
// tagged by its index.
void cutBox(Body& body, const std::vector<PLANE>& planes)
{
    // Starting from a cube keeps the volume finite even when the planes alone do not enclose a
    // body. A skipped plane still uses up its index, so tags stay equal to face numbers.
    Body::MakeCube(body, kBoxHalfSize);
    for (size_t f = 0; f < planes.size(); ++f)
        if (abs(planes[f].normal) > 0)
            Body::CutByPlane(body, planes[f].normal, planes[f].d, int32_t(f));
}

// The stored-value codes: code -> (id, factor).
const std::map<int32_t, std::pair<int32_t, double>>& scaledCodes()
{
    // Built once, on the first call, and shared by later lookups. The ids on the right are keys
    // into the real values of parameters.
    static const std::map<int32_t, std::pair<int32_t, double>> codes = [] {
        // D equals kPiRounded / 180, so a stored 34.5 under code 103 comes back as about 0.602
        // radians. P turns percent into a fraction: 43.1 stored under id 6 reads as 0.431 through
        // code 100.
        const double P = 0.01, D = 0.017453292519944444;
        std::map<int32_t, std::pair<int32_t, double>> m;
        const int32_t percent[][2] = {
            {100, 6},       {101, 479},     {102, 55},      {112, 1159},    {113, 4124},    {114, 1051},
            {115, 1055},    {116, 1059},    {117, 799},     {69634, 455},   {69635, 435},   {69656, 477},
            {69658, 478},   {69660, 480},   {69662, 53},    {69664, 54},    {69666, 56},    {69668, 1050},
            {69670, 1049},  {69672, 1052},  {69674, 1053},  {69676, 1054},  {69678, 1056},  {69680, 1057},
            {69682, 1058},  {69684, 1060},  {69686, 1157},  {69688, 1158},  {69690, 1160},  {69692, 4122},
            {69694, 4123},  {69696, 4125}};
        const int32_t degrees[][2] = {{103, 555}, {104, 553}, {105, 554}, {106, 131}, {107, 129},
                                      {108, 130}, {109, 683}, {110, 823}, {111, 311}, {118, 4116}};
        const int32_t plain[][2] = {
            {69636, 3},     {69637, 1},     {69638, 14},    {69639, 11},    {69640, 5},     {69641, 467},
            {69642, 43},    {69643, 1151},  {69644, 4120},  {69655, 1071},  {69657, 465},   {69659, 466},
            {69661, 468},   {69663, 41},    {69665, 42},    {69667, 44},    {69669, 1070},  {69671, 1069},
            {69673, 1072},  {69675, 1081},  {69677, 1082},  {69679, 1084},  {69681, 1101},  {69683, 1102},
            {69685, 1104},  {69687, 1149},  {69689, 1150},  {69691, 1152},  {69693, 4118},  {69695, 4119},
            {69697, 4121},  {69698, 9},     {69699, 10}};
        for (const auto& c : percent)
            m[c[0]] = {c[1], P};
        for (const auto& c : degrees)
            m[c[0]] = {c[1], D};
        for (const auto& c : plain)
            m[c[0]] = {c[1], 1.0};
        return m;
    }();
    return codes;
}

// A code answered with the average of two stored reals, each multiplied by factor first.
struct MeanCode {
    int32_t code, first, second;
    double factor;
};

const MeanCode kMeanCodes[] = {{69647, 209, 210, 0.01}, {69648, 185, 186, 1.0}, {69649, 211, 212, 0.01},
                               {69650, 187, 188, 1.0},  {69651, 193, 194, 0.01}, {69652, 165, 166, 1.0},
                               {69653, 195, 196, 0.01}, {69654, 167, 168, 1.0}};

}  // namespace

USERDIAMOND::USERDIAMOND() { size = 1.0; }

std::vector<int32_t> USERDIAMOND::allFaces() const
{
    std::vector<int32_t> list(model.faces.size());
    for (size_t f = 0; f < list.size(); ++f)
        list[f] = int32_t(f);
    return list;
}

// Decides in ReadRecord whether an old mesh can be rebuilt from planes. It takes each edge with
// its two sides, then tests closure, the Euler count and the fold direction at each edge. Loops
// have to run counterclockwise seen from outside, since the fold test depends on their direction.
bool USERDIAMOND::IsClosedConvex(const POLYHEDRON* p)
{
    // Null or empty input counts as convex here; BuildFromPolyhedron is the one that refuses it.
    if (!p || p->vertices.empty() || p->sides.empty())
        return true;
    struct Edge {
        int a, b, first, second;
    };
    // One entry per undirected edge: a and b keep the direction in which the first side runs along
    // it, which the fold test below needs. A third side on the same edge is not recorded.
    std::map<std::pair<int, int>, Edge> edges;
    for (int s = 0; s < p->SideCount(); ++s) {
        const std::vector<uint16_t>& loop = p->sides[s].loop;
        for (size_t j = 0; j + 1 < loop.size(); ++j) {
            const int a = loop[j], b = loop[j + 1];
            const auto key = std::minmax(a, b);
            auto it = edges.find(key);
            if (it == edges.end())
                edges.emplace(key, Edge{a, b, s, -1});
            else if (it->second.second < 0)
                it->second.second = s;
        }
    }
    // An edge with a single side is a border of an open surface.
    for (const auto& [key, e] : edges)
        if (e.second < 0)
            return false;
    // Euler's rule for a closed body without holes, edges + 2 = sides + vertices; for a cube 12 +
    // 2 = 6 + 8.
    if (int(edges.size()) + 2 != p->SideCount() + p->VertexCount())
        return false;
    // Supplies the tolerances, because the method works on a bare polyhedron and not on a diamond
    // of its own.
    const USERDIAMOND defaults;
    std::vector<DEVORU> normals(p->sides.size(), DEVORU(0, 0, 0));
    std::vector<double> areas(p->sides.size());
    for (int s = 0; s < p->SideCount(); ++s) {
        // Indices were only map keys so far. They are checked before newellNormal and the edge
        // pass below use them to read vertices.
        for (uint16_t i : p->sides[s].loop)
            if (i >= p->vertices.size())
                return false;
        DEVORU mean;
        const DEVORU n = newellNormal(p->vertices, loopOf(p->sides[s]), mean);
        areas[s] = abs(n);
        if (areas[s] > 0)
            normals[s] = n / areas[s];
    }
    // Very short edges and tiny sides are passed over, since their directions are mostly rounding
    // noise and could make a convex stone look dented.
    for (const auto& [key, e] : edges) {
        const DEVORU edge = p->vertices[e.b] - p->vertices[e.a];
        if (abs(edge) < defaults.minEdgeLength || areas[e.first] < defaults.minFacetArea ||
            areas[e.second] < defaults.minFacetArea)
            continue;
        // For a convex fold the cross product of the two outward normals points along the first
        // side's edge. On a cube, top normal z and side normal x give z x x = y, the way the top
        // loop runs there, so the product is positive; a dent turns it negative.
        if (((normals[e.first] & normals[e.second]) | edge) < -defaults.tolerance)
            return false;
    }
    return true;
}

// Replaces the model with one measured from p and rebuilds the polyhedron from it. The false
// returns come before any member is written, so a refused mesh leaves the diamond as it was.
bool USERDIAMOND::BuildFromPolyhedron(const POLYHEDRON* p, bool planeMode)
{
    if (!p || p->vertices.empty() || p->bones.empty() || p->sides.empty())
        return false;
    POLYHEDRON copy;
    p->copyTo(copy);
    // Plane mode re-cuts the stone from its own facet planes, so that vertices and faces agree
    // with the planes that later rebuilds will move. Faces at or below minFacetArea give no cut
    // and vanish.
    if (planeMode) {
        std::vector<PLANE> cuts;
        for (const PolySide& side : copy.sides) {
            DEVORU mean;
            const DEVORU n = newellNormal(copy.vertices, loopOf(side), mean);
            const double length = abs(n);
            if (length > minFacetArea)
                cuts.emplace_back(n / length, -((n / length) | mean));
        }
        Body body;
        Body::MakeCube(body, kBoxHalfSize);
        // The tag is 0 throughout because the faces are taken from the new polyhedron below, not
        // matched back to the old sides.
        for (const PLANE& c : cuts)
            Body::CutByPlane(body, c.normal, c.d, 0);
        std::string error;
        std::unique_ptr<POLYHEDRON> cut = Body::ToPolyhedron(body, error);
        if (!cut || cut->vertices.empty())
            return false;
        copy = std::move(*cut);
    }
    model.mode = planeMode ? 1 : 0;
    model.vertices = copy.vertices;
    model.faces.clear();
    for (const PolySide& side : copy.sides) {
        std::vector<int32_t> face;
        // Brings loops with and without a repeated first index to one closed form: 4,7,9 and
        // 4,7,9,4 both end as 4,7,9,4, which newellNormal and the record reader expect.
        for (size_t j = 0; j < side.loop.size(); ++j) {
            if (j > 0 && side.loop[j] == side.loop[0])
                break;
            face.push_back(side.loop[j]);
        }
        if (!face.empty())
            face.push_back(face.front());
        model.faces.push_back(std::move(face));
    }
    facetPlanes.assign(model.faces.size(), PLANE(DEVORU(0, 0, 0), 0));
    const std::vector<int32_t> faces = allFaces();
    // The order matters: classification needs planes, and Normalize needs the vertex sets and
    // facet lists. Names are matched before Normalize, so the naming frame refers to the stone as
    // it came in.
    ComputeFacetPlanes(facetPlanes, model.vertices, faces);
    ClassifyFacets(facetPlanes);
    NameFacets(facetPlanes);
    Normalize(facetPlanes, true);
    // Normalize moves the vertices and may turn the stone over, which leaves the planes stale and
    // swaps crown with pavilion, so both steps run again.
    ComputeFacetPlanes(facetPlanes, model.vertices, faces);
    ClassifyFacets(facetPlanes);
    // Corrections are kept per face, so a new set of faces starts with zeros.
    distanceCorrections.assign(model.faces.size(), 0.0);
    polarCorrections.assign(model.faces.size(), 0.0);
    azimuthCorrections.assign(model.faces.size(), 0.0);
    // Sets size equal to the reference diameter and the proportions equal to the measured ratios,
    // so the first rebuild starts at scale 1 with no change of height.
    MeasureDiameter(model.vertices);
    DeriveFacetKinds();
    RebuildPolyhedron();
    computeSidePlanes();
    // CloneRebuilt repeats this formula, and both have to stay the same for a clone to weigh what
    // its source does.
    mass = volume() / 200 * 3.522;
    UpdateMassAndPrice("All");
    return true;
}

// Writes the planes of the listed faces only and leaves the others alone; planes must already have
// one entry per model face. The plane is normal | x + d = 0, so d is minus the distance along the
// normal. rebuildPlaneMode relies on this to fill one array from three differently moved vertex
// sets.
void USERDIAMOND::ComputeFacetPlanes(std::vector<PLANE>& planes, const std::vector<DEVORU>& v,
                                     const std::vector<int32_t>& faceList) const
{
    for (int32_t f : faceList) {
        DEVORU mean;
        const DEVORU n = newellNormal(v, model.faces[f], mean);
        const double length = abs(n);
        // A face without area has no plane: it keeps a zero normal.
        planes[f] = length > 0 ? PLANE(n / length, -((n / length) | mean)) : PLANE(DEVORU(0, 0, 0), 0);
    }
}

// Sorts faces by the angle of their outward normal to the z axis. The crown lies towards negative
// z: a normal of (0, 0, -1) gives 180 degrees and goes to the crown, (0, 0, 1) gives 0 and goes to
// the pavilion. The vertex sets overlap, since a vertex on the girdle's edge belongs to both
// neighbours.
void USERDIAMOND::ClassifyFacets(const std::vector<PLANE>& planes)
{
    model.crownFacets.clear();
    model.pavilionFacets.clear();
    model.girdleFacets.clear();
    model.crownVertices.clear();
    model.pavilionVertices.clear();
    model.girdleVertices.clear();
    for (size_t f = 0; f < model.faces.size() && f < planes.size(); ++f) {
        const DEVORU& n = planes[f].normal;
        // A face without area joins no list, so DeriveFacetKinds leaves it at kNoFacet and plane
        // mode makes no cut for it.
        if (abs(n) == 0)
            continue;
        // The clamp keeps rounding from pushing n.z past 1, for which acos would give NaN.
        const double a = std::acos(std::clamp(n.z, -1.0, 1.0)) * 180 / kPiRounded;
        std::vector<int32_t>* list;
        std::set<int32_t>* set;
        if (std::abs(a - 90) <= girdleAngleTolerance) {
            list = &model.girdleFacets;
            set = &model.girdleVertices;
        } else if (a >= 90) {
            list = &model.crownFacets;
            set = &model.crownVertices;
        } else {
            list = &model.pavilionFacets;
            set = &model.pavilionVertices;
        }
        list->push_back(int32_t(f));
        set->insert(model.faces[f].begin(), model.faces[f].end());
    }
}

// Derives crown, pavilion and girdle heights as fractions of the reference diameter from the
// vertex sets of ClassifyFacets. It overwrites the first three proportions. Normalize calls it for
// the boundaries, which do not depend on the diameter; MeasureDiameter calls it again once the
// diameter is known.
void USERDIAMOND::MeasureHeights()
{
    const double twoTol = 2 * tolerance;
    proportions[0] = proportions[1] = proportions[2] = twoTol;
    model.crownRatio = model.pavilionRatio = model.girdleRatio = twoTol;
    auto range = [&](const std::set<int32_t>& set, double& lo, double& hi) {
        lo = 1e11;
        hi = -1e11;
        for (int32_t i : set) {
            lo = std::min(lo, model.vertices[i].z);
            hi = std::max(hi, model.vertices[i].z);
        }
        return !set.empty() && !model.vertices.empty();
    };
    double crownLo, crownHi, pavLo, pavHi;
    const bool crown = range(model.crownVertices, crownLo, crownHi);
    const bool pavilion = range(model.pavilionVertices, pavLo, pavHi);
    const double D = model.referenceDiameter;
    // Floor for a height, so that no ratio comes near zero and later divisions by it hold. With
    // tolerance 0.001 and D = 10, r is 0.02, and a crown 0.01 high gets the ratio 0.002.
    const double r = twoTol * D;
    auto ratio = [&](double span) { return (std::abs(span) < r ? r : std::max(span, r)) / D; };
    if (crown)
        model.crownRatio = ratio(crownHi - crownLo);
    if (pavilion)
        model.pavilionRatio = ratio(pavHi - pavLo);
    // The crown is the low part, so its highest vertex and the pavilion's lowest one enclose the
    // girdle. If one part is missing, its boundary takes the other's value and the girdle falls to
    // the floor ratio.
    model.crownBoundary = crown ? crownHi : pavilion ? pavLo : 0;
    model.pavilionBoundary = pavilion ? pavLo : crown ? model.crownBoundary : 0;
    const double g = model.pavilionBoundary - model.crownBoundary;
    // Unlike the other two, the girdle may stay negative, when the two parts overlap in z by r or
    // more.
    model.girdleRatio = (std::abs(g) < r ? r : g) / D;
    proportions[0] = model.crownRatio;
    proportions[1] = model.pavilionRatio;
    proportions[2] = model.girdleRatio;
}

// Takes the mean width in the xy plane over 360 directions half a degree apart. Half a turn is
// enough, because opposite directions have the same width. A square of side 2 has widths from 2 to
// 2.83 and comes out near 2.546.
void USERDIAMOND::MeasureDiameter(const std::vector<DEVORU>& v)
{
    double sum = 0;
    for (int i = 359; i >= 0; --i) {
        const double phi = i * M_PI / 360, c = std::cos(phi), s = std::sin(phi);
        double lo = 1e11, hi = -1e11;
        for (const DEVORU& p : v) {
            const double t = p.x * c + p.y * s;
            lo = std::min(lo, t);
            hi = std::max(hi, t);
        }
        sum += v.empty() ? 0 : hi - lo;
    }
    model.referenceDiameter = size = sum / 360;
    // Must follow the new diameter, by which it divides the heights.
    MeasureHeights();
    std::fill(std::begin(model.reserved), std::end(model.reserved), 0.0);
    std::fill(proportions + 3, proportions + 7, 0.0);
}

// Picks the largest nearly horizontal face, whether its normal points up or down, and -1 if none
// is within tableAngleTolerance. On equal areas the earlier one stays, so the crown goes before
// the pavilion.
int32_t USERDIAMOND::FindTableFacet(const std::vector<PLANE>& planes) const
{
    int32_t best = -1;
    double bestArea = -1;
    for (const std::vector<int32_t>* list : {&model.crownFacets, &model.pavilionFacets})
        for (int32_t f : *list) {
            const double a = std::acos(std::min(std::abs(planes[f].normal.z), 1.0)) * 180 / kPiRounded;
            if (a > tableAngleTolerance)
                continue;
            DEVORU mean;
            const double area = abs(newellNormal(model.vertices, model.faces[f], mean));
            if (area > bestArea) {
                best = f;
                bestArea = area;
            }
        }
    return best;
}

// Moves the centroid to the origin if asked, puts the middle of the girdle at z = 0 and turns the
// table towards negative z, recording the motion in placement. The planes passed in are not
// updated, so the caller has to compute them again afterwards.
void USERDIAMOND::Normalize(const std::vector<PLANE>& planes, bool centre)
{
    placement = CONFORM(SPIN(DEVORU(1, 0, 0), 0.0), DEVORU(0, 0, 0), 1.0);
    if (model.vertices.empty() || planes.empty())
        return;
    if (centre) {
        Body body;
        // The centroid is that of the solid cut by the planes, not the mean of the vertices, which
        // would lean towards areas with many small facets.
        cutBox(body, planes);
        DEVORU c;
        Body::VolumeAndCentroid(body, c);
        for (DEVORU& v : model.vertices)
            v = v - c;
        placement.shift = placement.shift - c;
    }
    // Reads the boundaries at the shifted heights; those from before the shift no longer fit.
    MeasureHeights();
    const double m = (model.crownBoundary + model.pavilionBoundary) / 2;
    for (DEVORU& v : model.vertices)
        v.z -= m;
    placement.shift.z -= m;
    // Shifting does not alter normals, so the old planes still tell which way the table faces. A
    // stone without a table facet is turned as well.
    const int32_t t = FindTableFacet(planes);
    if (t >= 0 && planes[t].normal.z <= 0)
        return;
    placement = CONFORM(SPIN(DEVORU(1, 0, 0), kPiRounded), DEVORU(0, 0, 0), 1.0) >> placement;
    // A half turn about x, not a mirror image: with two signs changed the face loops keep their
    // sense and the normals still point outward.
    for (DEVORU& v : model.vertices) {
        v.y = -v.y;
        v.z = -v.z;
    }
}

// Computes the plane each naming entry describes and gives its name to the first face lying on it.
// Entries without a match are dropped, and a later entry on the same face replaces the earlier
// name.
void USERDIAMOND::NameFacets(const std::vector<PLANE>& planes)
{
    model.facetNames.assign(model.faces.size(), std::string());
    if (model.faces.empty())
        return;
    const FacetNamingFrame& frame = model.naming;
    const double count = frame.azimuthCount;
    for (const NamingGroup& group : frame.groups)
        for (const NamingEntry& entry : group.entries) {
            // fmod keeps the sign of its first operand, hence the correction below. With a count
            // of 96, index 3 and offset 5 give -2, then 94, which is 352.5 degrees.
            double b = count != 0 ? std::fmod(entry.azimuthIndex - frame.azimuthOffset, count) : 0;
            if (b < 0)
                b += count;
            double azimuth = count != 0 ? 2 * b * M_PI / count : 0;
            if (frame.reverse)
                azimuth = -azimuth;
            const CONFORM turn = CONFORM(SPIN(DEVORU(1, 0, 0), M_PI), DEVORU(0, 0, 0), 1.0) >>
                                 (CONFORM(SPIN(DEVORU(0, 0, 1), azimuth), DEVORU(0, 0, 0), 1.0) >>
                                  CONFORM(SPIN(DEVORU(0, 1, 0), -group.tilt), DEVORU(0, 0, 0), 1.0));
            const PLANE target = turn(PLANE(DEVORU(1, 0, 0), -group.distance));
            // A match needs the distance within 0.0001 and the normal within 0.01 degree. Faces
            // without area have a zero normal and cannot match.
            for (size_t f = 0; f < planes.size() && f < model.faces.size(); ++f)
                if (std::abs(planes[f].d - target.d) <= 0.0001 &&
                    (planes[f].normal | target.normal) >= std::cos(0.01 * M_PI / 180)) {
                    model.facetNames[f] = entry.name;
                    break;
                }
        }
}

// Spreads the three facet lists into one kind per face. If a face is in several lists, as a read
// record may have it, girdle wins over crown and crown over pavilion.
void USERDIAMOND::DeriveFacetKinds()
{
    model.facetKinds.assign(model.faces.size(), kNoFacet);
    for (int32_t f : model.pavilionFacets)
        model.facetKinds[f] = kPavilionFacet;
    for (int32_t f : model.crownFacets)
        model.facetKinds[f] = kCrownFacet;
    for (int32_t f : model.girdleFacets)
        model.facetKinds[f] = kGirdleFacet;
}

void USERDIAMOND::RebuildPolyhedron()
{
    if (model.mode)
        rebuildPlaneMode();
    else
        rebuildMeshMode();
    MoveTableToSideZero(*this);
}

// Scales and stretches the model vertices, moves crown and pavilion to the wanted proportions,
// takes planes from the results and cuts a cube with them. Vertices of the final stone come from
// the cut alone, so facets stay flat whatever the proportions are.
void USERDIAMOND::rebuildPlaneMode()
{
    const size_t faceCount = model.faces.size();
    Body body;
    Body::MakeCube(body, kBoxHalfSize);
    // Marks the cube's own faces, so that any that survive the cuts are told apart from facet 0
    // below.
    for (Side* s = static_cast<Side*>(body.sides.first); s; s = static_cast<Side*>(s->next))
        s->info = -1;
    if (faceCount > 0 && !model.vertices.empty()) {
        // The direction of the stretch in the xy plane, in radians, or the x axis when the stored
        // values for it are absent.
        double theta = 0;
        if (!GetParameter(69645, theta))
            theta = 0;
        const double s = size / model.referenceDiameter, G = stretch - 1;
        const DEVORU u(std::cos(theta), std::sin(theta), 0);
        std::vector<DEVORU> W = model.vertices;
        for (DEVORU& p : W) {
            p = p * s;
            // Lengthens only the component along u: with stretch 1.1, a component of 2 becomes
            // 2.2, and the part across u is unchanged.
            p = p + u * (G * (p | u));
        }
        facetPlanes.assign(faceCount, PLANE(DEVORU(0, 0, 0), 0));
        // Girdle planes come from the vertices before any part is moved. Facets in no list keep
        // the zero plane from the line above and are skipped when cutting.
        ComputeFacetPlanes(facetPlanes, W, model.girdleFacets);
        // Extra girdle height is shared by both sides. From 0.03 to 0.05 at size 6, delta is 0.02,
        // the crown goes down by 0.06 and the pavilion up by 0.06, so the gap grows by 0.12.
        const double delta = proportions[2] - model.girdleRatio;
        auto moved = [&](const std::set<int32_t>& set, double ratio, double proportion, double boundary, double c,
                         double offsetX, double offsetY, const std::vector<int32_t>& facets) {
            // Each part works on its own copy, because a vertex can belong to both sets and must
            // not be moved twice.
            std::vector<DEVORU> copy = W;
            const double a = ratio != 0 ? proportion / ratio : 0, b = boundary * s;
            const double dx = proportion != 0 ? offsetX / proportion : 0;
            const double dy = proportion != 0 ? offsetY / proportion : 0;
            for (int32_t i : set) {
                DEVORU& v = copy[i];
                // Height from the part's boundary, scaled to the new proportion: a ratio of 0.15
                // and a proportion of 0.18 give a = 1.2, so a vertex 1.0 away ends 1.2 away. The
                // sideways shift grows with g, so vertices on the boundary do not slide and the
                // part leans.
                const double g = (v.z - b) * a;
                v.x += g * dx;
                v.y += g * dy;
                v.z = b + g + c;
            }
            ComputeFacetPlanes(facetPlanes, copy, facets);
        };
        moved(model.crownVertices, model.crownRatio, proportions[0], model.crownBoundary, -delta / 2 * size,
              proportions[5], proportions[6], model.crownFacets);
        moved(model.pavilionVertices, model.pavilionRatio, proportions[1], model.pavilionBoundary, delta / 2 * size,
              proportions[3], proportions[4], model.pavilionFacets);
        // Corrections in the diamond's display frame.
        const CONFORM display = GetDefaultPlacement().placement, back = ~display;
        for (size_t f = 0; f < faceCount; ++f) {
            if (abs(facetPlanes[f].normal) == 0)
                continue;
            const double dr = f < distanceCorrections.size() ? distanceCorrections[f] : 0;
            const double da = f < polarCorrections.size() ? polarCorrections[f] : 0;
            const double db = f < azimuthCorrections.size() ? azimuthCorrections[f] : 0;
            if (dr == 0 && da == 0 && db == 0)
                continue;
            // In the display frame the plane becomes a distance and two angles, to which the
            // corrections are added before it is turned back. Untouched facets are skipped and so
            // keep their exact planes.
            const PLANE shown = display(facetPlanes[f]);
            double r = -shown.d;
            double alpha = std::acos(std::clamp(shown.normal.z, -1.0, 1.0));
            double beta = std::atan2(shown.normal.y, shown.normal.x);
            if (beta < 0)
                beta += 2 * M_PI;
            // Within 0.001 degree of the z axis the azimuth is mere rounding noise, so it starts
            // from 0 and the azimuth correction alone decides the direction.
            if (alpha < 1.7453292519943296e-5 || M_PI - alpha < 1.7453292519943296e-5)
                beta = 0;
            r += dr;
            alpha += da;
            beta += db;
            const DEVORU n(std::cos(beta) * std::sin(alpha), std::sin(beta) * std::sin(alpha), std::cos(alpha));
            facetPlanes[f] = back(PLANE(n, -r));
        }
        for (size_t f = 0; f < faceCount; ++f)
            if (abs(facetPlanes[f].normal) > 0)
                Body::CutByPlane(body, facetPlanes[f].normal, facetPlanes[f].d, int32_t(f));
    }
    sideKinds.clear();
    sideNames.clear();
    sideSources.clear();
    // Builds the side lists in the order of the body's sides; MoveTableToSideZero relies on entry
    // i describing side i of the polyhedron. A remaining cube face gets no name and the source -1.
    for (Side* side = static_cast<Side*>(body.sides.first); side; side = static_cast<Side*>(side->next)) {
        const int32_t tag = side->info;
        const bool face = tag >= 0 && size_t(tag) < faceCount;
        sideKinds.push_back(face && size_t(tag) < model.facetKinds.size() ? model.facetKinds[tag] : 0);
        sideNames.push_back(face && size_t(tag) < model.facetNames.size() ? model.facetNames[tag] : "");
        sideSources.push_back(face ? tag : -1);
    }
    std::string error;
    std::unique_ptr<POLYHEDRON> cut = Body::ToPolyhedron(body, error);
    if (cut)
        cut->copyTo(*this);
}

// Scales the stored mesh to size and keeps its faces as they are. Proportions, stretch and
// corrections play no part here, so a stone that is not convex survives unchanged in shape.
void USERDIAMOND::rebuildMeshMode()
{
    const int vertexCount = int(model.vertices.size()), faceCount = int(model.faces.size());
    // Side loops hold 16-bit indices. A larger model returns early and leaves the current
    // polyhedron standing.
    if (vertexCount > 65535 || faceCount > 65535)
        return;
    // The edge count follows from Euler's rule, and max covers a model too small to give a
    // positive number.
    POLYHEDRON p(vertexCount, std::max(faceCount + vertexCount - 2, 0), faceCount);
    const double s = size / model.referenceDiameter;
    for (int i = 0; i < vertexCount; ++i)
        p.vertices[i] = model.vertices[i] * s;
    for (int f = 0; f < faceCount; ++f)
        p.sides[f].loop.assign(model.faces[f].begin(), model.faces[f].end());
    p.makeBones();
    p.computeSidePlanes();
    p.copyTo(*this);
    // These planes are those of the model at its reference diameter, while the polyhedron above is
    // scaled.
    facetPlanes.assign(faceCount, PLANE(DEVORU(0, 0, 0), 0));
    ComputeFacetPlanes(facetPlanes, model.vertices, allFaces());
    sideKinds = model.facetKinds;
    sideNames = model.facetNames;
    sideSources = allFaces();
}

// Puts the side whose normal points most towards negative z at index 0, along with its entries in
// the side lists. On a tie the lower index stays. p has to be the polyhedron those lists describe
// and must have its side planes computed.
void USERDIAMOND::MoveTableToSideZero(POLYHEDRON& p)
{
    if (p.SideCount() < 2)
        return;
    int lowest = 0;
    for (int s = 1; s < p.SideCount(); ++s)
        if (p.sides[s].plane.normal.z < p.sides[lowest].plane.normal.z)
            lowest = s;
    if (lowest == 0)
        return;
    std::swap(p.sides[0], p.sides[lowest]);
    if (sideKinds.size() > size_t(lowest))
        std::swap(sideKinds[0], sideKinds[lowest]);
    if (sideNames.size() > size_t(lowest))
        std::swap(sideNames[0], sideNames[lowest]);
    if (sideSources.size() > size_t(lowest))
        std::swap(sideSources[0], sideSources[lowest]);
    p.computeSidePlanes();
    p.makeBones();  // as many bones as before
}

// Requires size, crown and pavilion to be at least tolerance. The girdle is judged by magnitude
// because it may be negative.
bool USERDIAMOND::IsValid() const
{
    return !(tolerance > size || tolerance > proportions[0] || tolerance > proportions[1] ||
             std::abs(proportions[2]) < tolerance);
}

// Copies what a rebuild starts from, but not size, stretch or any built geometry.
void USERDIAMOND::CopyCutModelTo(USERDIAMOND& other) const
{
    std::copy(std::begin(proportions), std::end(proportions), other.proportions);
    other.distanceCorrections = distanceCorrections;
    other.polarCorrections = polarCorrections;
    other.azimuthCorrections = azimuthCorrections;
    other.model = model;
    other.parameters = parameters;
}

void USERDIAMOND::copyDiamondValues(USERDIAMOND& other) const
{
    CopyCutModelTo(other);
    other.size = size;
    other.mass = mass;
    other.settingA = settingA;
    other.settingB = settingB;
    other.settingC = settingC;
    DIAMOND::CopyAttachments(other, *this);
}

std::unique_ptr<USERDIAMOND> USERDIAMOND::Clone() const
{
    // No polyhedron is built for the copy and stretch is not carried over; CloneRebuilt adds both.
    auto copy = std::make_unique<USERDIAMOND>();
    copyDiamondValues(*copy);
    return copy;
}

std::unique_ptr<USERDIAMOND> USERDIAMOND::CloneRebuilt() const
{
    std::unique_ptr<USERDIAMOND> copy = Clone();
    // Has to precede the rebuild, which reads stretch in plane mode.
    copy->stretch = stretch;
    copy->RebuildPolyhedron();
    copy->computeSidePlanes();
    copy->mass = copy->volume() / 200 * 3.522;
    copy->UpdateMassAndPrice("All");
    return copy;
}

// Answers 1 when values were copied and 0 for another kind of diamond or for the object itself.
// The target keeps its old polyhedron until it is rebuilt.
int32_t USERDIAMOND::CopyInto(DIAMOND& other) const
{
    auto* user = dynamic_cast<USERDIAMOND*>(&other);
    if (!user || user == this)
        return 0;
    copyDiamondValues(*user);
    return 1;
}

// Tries the codes computed from members, then the scaled codes, then the averaged ones, and leaves
// the rest to DIAMOND. In the first three steps value is written only on success, so a caller's
// default survives a missing id.
bool USERDIAMOND::GetParameter(int32_t code, double& value)
{
    auto stored = [&](int32_t id, double& out) { return parameters.GetReal(id, out); };
    switch (code) {
    case 2:
    case 37:
        value = proportions[2];
        return true;
    case 5:
    case 38:
        value = proportions[0];
        return true;
    case 6:
    case 39:
        value = proportions[1];
        return true;
    case 19:
        value = proportions[0] + proportions[1] + proportions[2];
        return true;
    case 75:
    case 76:
        value = proportions[3 + (code - 75)];
        return true;
    case 77:
    case 78:
        value = proportions[5 + (code - 77)];
        return true;
    case 98:
    case 99: {
        double a, b;
        // Written as !(b > 0) so that a NaN divisor is refused along with zero and negative ones.
        if (!stored(code == 98 ? 9 : 10, a) || !stored(11, b) || !(b > 0))
            return false;
        value = a / b;
        return true;
    }
    case 69645: {
        double a, b;
        if (!stored(2, a) || !stored(4135, b))
            return false;
        value = a - b;
        return true;
    }
    case 69646:
        value = stretch;
        return true;
    default:
        break;
    }
    const auto& scaled = scaledCodes();
    if (const auto it = scaled.find(code); it != scaled.end()) {
        double v;
        if (!stored(it->second.first, v))
            return false;
        value = v * it->second.second;
        return true;
    }
    // Both ids have to be present. For code 69647, stored values 50 and 52 give (0.50 + 0.52) / 2
    // = 0.51.
    for (const MeanCode& m : kMeanCodes)
        if (m.code == code) {
            double a, b;
            if (!stored(m.first, a) || !stored(m.second, b))
                return false;
            value = (a * m.factor + b * m.factor) / 2;
            return true;
        }
    return DIAMOND::GetValue(code, value);
}

// Stores a value without rebuilding anything. Codes differ from those of GetParameter in places:
// stretch is set by 151 but read by 69646.
bool USERDIAMOND::SetParameter(int32_t code, double& value)
{
    // The mesh rebuild uses no proportions, so in that mode each code goes to the base class.
    if (!model.mode)
        return DIAMOND::SetValue(code, value);
    // Lifts near-zero values of either sign to +tolerance, in the caller's variable too, and
    // before the code is examined, so offsets and codes passed to DIAMOND are affected as well.
    if (std::abs(value) < tolerance)
        value = tolerance;
    double* target = nullptr;
    switch (code) {
    case 2:
    case 37:
        target = &proportions[2];
        break;
    case 5:
    case 38:
        target = &proportions[0];
        break;
    case 6:
    case 39:
        target = &proportions[1];
        break;
    case 75:
    case 76:
        target = &proportions[3 + (code - 75)];
        break;
    case 77:
    case 78:
        target = &proportions[5 + (code - 77)];
        break;
    case 151:
        target = &stretch;
        break;
    case 69700:
        target = &spare;
        break;
    default:
        return DIAMOND::SetValue(code, value);
    }
    *target = value;
    return true;
}

namespace {

// Fixed bytes of a CUT5 payload: 56 for the proportions, 1 for the mode, 64 + 16 for the model
// doubles, 34 for the naming frame and 13 counts of 4 bytes. A field added to WriteRecord has to
// be added here too, or the reader's size check fails.
constexpr uint32_t kCutPayloadBase = 223;

void putDoubles(std::string& out, const double* v, int n)
{
    for (int i = 0; i < n; ++i)
        putF64(out, v[i]);
}

// Bytes of the counted arrays and sets and the names of a model.
uint32_t modelPayload(const UserCutModel& m)
{
    // Counts elements only, as most array counts are in the fixed base. Faces and names add their
    // own 4-byte count each: a triangle, stored as 4 indices, takes 20 bytes.
    uint64_t bytes = 24 * uint64_t(m.vertices.size());
    for (const std::vector<int32_t>& f : m.faces)
        bytes += 4 + 4 * uint64_t(f.size());
    bytes += 4 * uint64_t(m.crownFacets.size() + m.pavilionFacets.size() + m.girdleFacets.size() +
                          m.crownVertices.size() + m.pavilionVertices.size() + m.girdleVertices.size() +
                          m.facetKinds.size());
    for (const std::string& name : m.facetNames)
        bytes += 4 + uint64_t(name.size());
    return uint32_t(bytes);
}

// The model values of a record in their order: reference diameter,
// boundaries, ratios as built, the first two reserved doubles.
template <class Model>
std::array<decltype(&std::declval<Model&>().referenceDiameter), 8> modelValueFields(Model& m)
{
    // One list for writer and reader keeps their order the same; a const model yields pointers to
    // const. CUT3 fills only the first six.
    return {&m.referenceDiameter, &m.crownBoundary, &m.pavilionBoundary, &m.crownRatio,
            &m.pavilionRatio,     &m.girdleRatio,   &m.reserved[0],      &m.reserved[1]};
}

// What a cut record holds, read apart from the diamond it goes into.
struct CutContent {
    // An unknown tag copies these defaults into the diamond.
    double proportions[7] = {1.0, 1.0, 1.0, 0, 0, 0, 0};
    UserCutModel model;
    std::vector<double> corrections[3];
    double size = 0;

    // n must not exceed 8, the number of fields.
    void setModelValues(const double* values, int n)
    {
        const std::array<double*, 8> fields = modelValueFields(model);
        for (int i = 0; i < n; ++i)
            *fields[i] = values[i];
    }
    // Call it after the faces are read, since it takes its length from them.
    void zeroCorrections()
    {
        for (std::vector<double>& v : corrections)
            v.assign(model.faces.size(), 0.0);
    }
};

// Reads the parts of a record with error handling that chains through && and ||. It mixes its
// field reader with array reads on the same archive, so the field reader must not read ahead.
class CutReader {
public:
    CutReader(Archive& archive, std::string& error) : archive_(archive), in_(archive), error_(error) {}

    bool fail(const char* message)
    {
        // The first message wins, so a precise inner error is not replaced by the outer one that
        // follows from it.
        if (error_.empty())
            error_ = message;
        return false;
    }
    bool doubles(double* v, int n)
    {
        for (int i = 0; i < n; ++i)
            if (!in_.f64(v[i]))
                return fail("The cut record is truncated.");
        return true;
    }
    bool byte(uint8_t& b) { return in_.bytes(&b, 1) || fail("The cut record is truncated."); }
    bool word(uint32_t& w) { return in_.u32(w) || fail("The cut record is truncated."); }
    bool skip(size_t n)
    {
        std::string ignored;
        return in_.text(ignored, n) || fail("The cut record is truncated.");
    }
    bool polyhedron(POLYHEDRON& p) { return p.read(archive_, error_); }

    // Vertices, faces, the facet lists and the vertex sets, every index
    // checked against what it counts.
    bool topology(UserCutModel& m)
    {
        uint32_t faceCount;
        if (!ReadDevoruArray(archive_, m.vertices) || !word(faceCount))
            return fail("The cut record's vertices or faces run past its end.");
        // Each face needs at least a 4-byte count, so 100 bytes left allow 25 faces. Checking
        // before the assign keeps a corrupt count from causing a huge allocation.
        if (m.vertices.size() > 65535 || faceCount > 65535 || faceCount > in_.left() / 4)
            return fail("The cut record counts more faces or vertices than a stone can hold.");
        m.faces.assign(faceCount, {});
        for (std::vector<int32_t>& face : m.faces) {
            if (!ReadIntArray(archive_, face))
                return fail("A face of the cut record runs past its end.");
            // A closed triangle already has 4 indices, the first one repeated at the end. Later
            // code indexes vertices without checks of its own and depends on this one.
            if (face.size() < 4 || face.front() != face.back() || !indicesBelow(face, m.vertices.size()))
                return fail("A face of the cut record is not a closed loop of its vertices.");
        }
        for (std::vector<int32_t>* list : {&m.crownFacets, &m.pavilionFacets, &m.girdleFacets})
            if (!ReadIntArray(archive_, *list) || !indicesBelow(*list, faceCount))
                return fail("A facet list of the cut record names a face it does not have.");
        for (std::set<int32_t>* set : {&m.crownVertices, &m.pavilionVertices, &m.girdleVertices})
            if (!ReadIntSet(archive_, *set) || !indicesBelow(*set, m.vertices.size()))
                return fail("A vertex set of the cut record names a vertex it does not have.");
        return true;
    }
    bool perFace(std::vector<int32_t>& kinds, size_t faces)
    {
        return (ReadIntArray(archive_, kinds) && kinds.size() == faces) ||
               fail("The cut record's facet kinds do not match its faces.");
    }
    bool names(std::vector<std::string>& names, size_t faces)
    {
        uint32_t n;
        // Comparing with the faces already read also bounds the allocation below.
        if (!word(n) || n != faces)
            return fail("The cut record's facet names do not match its faces.");
        names.assign(n, {});
        for (std::string& name : names)
            if (!ReadString(archive_, name))
                return fail("A facet name runs past the end of the cut record.");
        return true;
    }
    bool frame(FacetNamingFrame& f)
    {
        uint32_t count, value;
        // Fields are read in the order WriteRecord puts them. The two counts go through unsigned
        // temporaries and are assigned at the end, where the comma expression yields true.
        return doubles(&f.first, 1) && word(count) && byte(f.reverse) && doubles(&f.azimuthOffset, 1) &&
               word(value) && byte(f.flag) && doubles(&f.last, 1) &&
               ((f.azimuthCount = int32_t(count)), (f.value = int32_t(value)), true);
    }
    bool corrections(std::vector<double>* arrays, size_t faces)
    {
        for (int k = 0; k < 3; ++k)
            if (!ReadDoubleArray(archive_, arrays[k]) || arrays[k].size() != faces)
                return fail("The cut record's corrections do not match its faces.");
        return true;
    }
    size_t position() const { return archive_.Position(); }

private:
    template <class C>
    static bool indicesBelow(const C& indices, size_t count)
    {
        // The sign is tested first, because a negative index cast to size_t would become a huge
        // number.
        return std::all_of(indices.begin(), indices.end(),
                           [count](int32_t i) { return i >= 0 && size_t(i) < count; });
    }

    Archive& archive_;
    FieldReader in_;
    std::string& error_;
};

}  // namespace

uint32_t USERDIAMOND::RecordSize() const
{
    const uint32_t payload = kCutPayloadBase + modelPayload(model) +
                             8 * uint32_t(distanceCorrections.size() + polarCorrections.size() +
                                          azimuthCorrections.size());
    // The 16 bytes outside the payload are the tag, the payload length and the size at the end, 4
    // + 4 + 8.
    return payload + 16 + AttachmentRecordSize();
}

void USERDIAMOND::WriteRecord(Archive& archive) const
{
    std::string head = "CUT5";
    // The length covers the bytes from the proportions to the corrections, which is the span
    // ReadRecord measures.
    putU32(head, RecordSize() - 16 - AttachmentRecordSize());
    putDoubles(head, proportions, 7);
    head += char(model.mode);
    for (const double* value : modelValueFields(model))
        putF64(head, *value);
    // This value fills two places in the layout; the reader keeps the second, and both count
    // towards the fixed payload size.
    putF64(head, model.reserved[2]);
    putF64(head, model.reserved[2]);
    archive.Write(head);
    WriteDevoruArray(archive, model.vertices);
    std::string count;
    putU32(count, uint32_t(model.faces.size()));
    archive.Write(count);
    for (const std::vector<int32_t>& face : model.faces)
        WriteIntArray(archive, face);
    for (const std::vector<int32_t>* list : {&model.crownFacets, &model.pavilionFacets, &model.girdleFacets})
        WriteIntArray(archive, *list);
    for (const std::set<int32_t>* set : {&model.crownVertices, &model.pavilionVertices, &model.girdleVertices})
        WriteIntSet(archive, *set);
    WriteIntArray(archive, model.facetKinds);
    count.clear();
    putU32(count, uint32_t(model.facetNames.size()));
    archive.Write(count);
    for (const std::string& name : model.facetNames)
        WriteString(archive, name);
    const FacetNamingFrame& f = model.naming;
    std::string frame;
    putF64(frame, f.first);
    putU32(frame, uint32_t(f.azimuthCount));
    frame += char(f.reverse);
    putF64(frame, f.azimuthOffset);
    putU32(frame, uint32_t(f.value));
    frame += char(f.flag);
    putF64(frame, f.last);
    archive.Write(frame);
    WriteDoubleArray(archive, distanceCorrections);
    WriteDoubleArray(archive, polarCorrections);
    WriteDoubleArray(archive, azimuthCorrections);
    std::string tail;
    putF64(tail, size);
    archive.Write(tail);
    WriteAttachmentRecord(archive);
}

// Reads into temporaries and assigns them only after the whole record has been read, so a
// truncated one changes nothing but state and error. The tag selects the layout: CUT5 and CUT4
// hold a full model, CUT3 has no names, kinds or corrections, CUT1 and CUT2 hold a bare
// polyhedron.
int32_t USERDIAMOND::ReadRecord(Archive& archive, std::string& error)
{
    error.clear();
    CutReader in(archive, error);
    FieldReader fields(archive);
    // The fifth byte stays zero and ends the string made from the four tag bytes.
    char tag[5] = {};
    CutContent c;
    DIAMOND extension;
    bool ok = fields.bytes(tag, 4) || in.fail("The cut record is truncated.");
    const std::string name = tag;
    bool fromPolyhedron = false;
    POLYHEDRON polyhedron;
    if (!ok) {
    } else if (name == "CUT5" || name == "CUT4") {
        uint32_t payload;
        ok = in.word(payload);
        const size_t start = in.position();
        double modelValues[8] = {};
        ok = ok && in.doubles(c.proportions, 7) && in.byte(c.model.mode) && in.doubles(modelValues, 8) &&
             in.doubles(&c.model.reserved[2], 1) && in.doubles(&c.model.reserved[2], 1) &&
             in.topology(c.model) && in.perFace(c.model.facetKinds, c.model.faces.size()) &&
             in.names(c.model.facetNames, c.model.faces.size()) && in.frame(c.model.naming);
        // CUT4 ends before the corrections, so they become zeros, one per face.
        if (ok && name == "CUT5")
            ok = in.corrections(c.corrections, c.model.faces.size());
        else
            c.zeroCorrections();
        // Catches a record whose parts were each readable but do not add up to the stated length.
        // The size field comes after the payload and is read further down.
        ok = ok && (in.position() - start == payload || in.fail("The cut record's size does not match its content."));
        c.setModelValues(modelValues, 8);
    } else if (name == "CUT3") {
        uint32_t ignored;
        double ratios[6] = {};
        ok = in.word(ignored) && in.doubles(c.proportions, 3) && in.byte(c.model.mode) && in.doubles(ratios, 6) &&
             in.topology(c.model);
        // This layout stores three proportions, and its model has no lean.
        std::fill(c.proportions + 3, c.proportions + 7, 0.0);
        c.setModelValues(ratios, 6);
        c.model.facetNames.assign(c.model.faces.size(), std::string());
        c.zeroCorrections();
    } else if (name == "CUT1" || name == "CUT2") {
        uint32_t ignored;
        double ignoredValue;
        // CUT2 has 32 more bytes after the polyhedron. They and the final double are read only to
        // reach the attachments, since the build measures the size itself.
        ok = in.word(ignored) && in.polyhedron(polyhedron) && (name == "CUT1" || in.skip(32)) &&
             in.doubles(&ignoredValue, 1);
        fromPolyhedron = true;
    } else {
        std::copy(c.proportions, c.proportions + 7, proportions);
        state = -1;
        error = "The cut record has an unknown tag.";
        return 0;
    }
    if (ok && !fromPolyhedron)
        ok = in.doubles(&c.size, 1);
    ok = ok && extension.ReadAttachmentRecord(archive, error);
    if (!ok) {
        state = -1;
        return 0;
    }
    DIAMOND::CopyAttachments(*this, extension);
    if (fromPolyhedron) {
        // A closed convex mesh goes to plane mode, where proportions can be edited; any other is
        // kept as a mesh.
        const bool built = BuildFromPolyhedron(&polyhedron, IsClosedConvex(&polyhedron));
        state = built ? 0 : -1;
        if (!built)
            error = "The cut record's polyhedron is empty.";
        return built ? 1 : 0;
    }
    // Assigns the stored values without rebuilding: polyhedron, facet planes and side lists are as
    // they were until RebuildPolyhedron runs.
    std::copy(c.proportions, c.proportions + 7, proportions);
    model = std::move(c.model);
    // Has to wait until the model is in place, because it works from the model's facet lists.
    if (name == "CUT3")
        DeriveFacetKinds();
    distanceCorrections = std::move(c.corrections[0]);
    polarCorrections = std::move(c.corrections[1]);
    azimuthCorrections = std::move(c.corrections[2]);
    size = c.size;
    state = 0;
    return 1;
}

}  // namespace gemrender
