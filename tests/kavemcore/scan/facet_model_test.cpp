// The simple facet model of a scanned brilliant: the zone search, the
// border re-assignment, the facet tables and the pyramid axis.

#include "../Geometry/BodyTestSupport.h"
#include "ScanBodies.h"
#include "Geometry/BodyConversions.h"
#include "Geometry/polyhedron/BodyConversions.h"
#include "Geometry/polyhedron/SideLoops.h"
#include "GeometryModels/BrilliantCut.h"
#include "document/Figures.h"
#include "document/PropertySet.h"
#include "scan/FacetBorders.h"
#include "scan/FacetTables.h"
#include "scan/FacetZones.h"
#include "scan/SimpleFacetModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace facet_model_test {

constexpr double kDegree = M_PI / 180;

// The engine's brilliant, table at -z. Lower-girdle facets reaching 0.6
// of the way to the culet end above the pavilion-main zone.
std::unique_ptr<BRILLIANT_CUT> Brilliant(double pavilion = 41 * kDegree, double crown = 35 * kDegree,
                                         double lower = 0.6)
{
    const BRILLIANT_CUT plain;
    double block[BRILLIANT_BLOCK_COUNT];
    std::copy(plain.parameterBlock(), plain.parameterBlock() + BRILLIANT_BLOCK_COUNT, block);
    block[BRILLIANT_PAVILION_ANGLE] = pavilion;
    block[BRILLIANT_CROWN_ANGLE] = crown;
    block[BRILLIANT_LOWER_RATIO] = lower;
    auto cut = std::make_unique<BRILLIANT_CUT>(block);
    cut->recalculate();
    return cut;
}

// Every side fanned from its centre and each triangle split twice into
// four.
std::unique_ptr<POLYHEDRON> SplitIntoTriangles(const POLYHEDRON& source)
{
    scanbodies::PointIndex vertex(1e7);
    std::vector<uint16_t> loops;
    std::function<void(const DEVORU&, const DEVORU&, const DEVORU&, int)> split = [&](const DEVORU& a,
                                                                                    const DEVORU& b,
                                                                                    const DEVORU& c, int depth) {
        if (depth == 0) {
            const uint16_t i = vertex(a);
            loops.insert(loops.end(), {i, vertex(b), vertex(c), i});
            return;
        }
        const DEVORU ab = 0.5 * (a + b), bc = 0.5 * (b + c), ca = 0.5 * (c + a);
        split(a, ab, ca, depth - 1);
        split(ab, b, bc, depth - 1);
        split(ca, bc, c, depth - 1);
        split(ab, bc, ca, depth - 1);
    };
    for (int s = 0; s < source.sideCount; ++s) {
        const POLY_SIDE& side = source.sides[s];
        const int n = SideLoopVertexCount(side, source.vertexCount);
        DEVORU centre(0, 0, 0);
        for (int i = 0; i < n; ++i)
            centre = centre + source.vertices[side.loop[i]];
        centre = centre / n;
        for (int i = 0; i < n; ++i)
            split(centre, source.vertices[side.loop[i]], source.vertices[side.loop[(i + 1) % n]], 2);
    }
    loops.push_back(0xFFFF);
    return scanbodies::FromLoops(loops, vertex.points);
}

// The cut's facet normals by zone kind (table at -z): stars, bezels,
// upper and lower girdle facets and pavilion mains.
std::map<int, std::vector<DEVORU>> CutDirections(const POLYHEDRON& cut)
{
    std::map<int, std::vector<DEVORU>> zones;
    std::vector<DEVORU> crown;
    for (int s = 0; s < cut.sideCount; ++s) {
        const DEVORU n = cut.sides[s].plane.normal;
        if (s >= 17 && s <= 32)
            zones[ZONE_UPPER_GIRDLE].push_back(n);
        else if (s >= 33 && s <= 48)
            zones[ZONE_LOWER_GIRDLE].push_back(n);
        else if (std::fabs(n.z) < 0.2 || n.z < -0.999)
            continue;  // girdle facets and the table
        else if (n.z > 0)
            zones[ZONE_PAVILION].push_back(n);
        else
            crown.push_back(n);
    }
    std::stable_sort(crown.begin(), crown.end(), [](const DEVORU& a, const DEVORU& b) { return a.z < b.z; });
    zones[ZONE_STAR].assign(crown.begin(), crown.begin() + 8);
    zones[ZONE_BEZEL].assign(crown.begin() + 8, crown.end());
    return zones;
}

DEVORU TurnAboutZ(const DEVORU& v, double a)
{
    return DEVORU(v.x * std::cos(a) - v.y * std::sin(a), v.x * std::sin(a) + v.y * std::cos(a), v.z);
}

// The star callback's directions: those of the cut turned about z so that
// the pavilion direction nearest the first one in slope meets it. Context
// 1 answers the pavilion directions turned a half step further, with a
// slope of 60 degrees, and nothing for the other zones.
std::map<int, std::vector<DEVORU>>* g_zones = nullptr;
int g_starCalls = 0;

int StarDirections(int* count, DEVORU** directions, int zoneKind, DEVORU* first, int context)
{
    ++g_starCalls;
    *count = 0;
    *directions = nullptr;
    if (context == 2) {  // a negative count with an array
        *directions = AllocateStarDirections(3);
        *count = -3;
        return -3;
    }
    if (context == 3) {  // a count without an array
        *count = 4;
        return 4;
    }
    if (!g_zones)
        return 0;
    std::vector<DEVORU> out;
    double turn = 0, bestSlope = 1e9;
    for (int kind : {ZONE_PAVILION, ZONE_LOWER_GIRDLE})
        for (const DEVORU& t : (*g_zones)[kind])
            if (std::fabs(t.z - first->z) < bestSlope) {
                bestSlope = std::fabs(t.z - first->z);
                turn = std::atan2(first->y, first->x) - std::atan2(t.y, t.x);
            }
    if (context == 1) {
        if (zoneKind == ZONE_PAVILION)
            for (const DEVORU& t : (*g_zones)[ZONE_PAVILION]) {
                const DEVORU h = TurnAboutZ(t, turn + 22.5 * kDegree);
                const double r = std::sqrt(h.x * h.x + h.y * h.y);
                out.push_back(DEVORU(h.x / r * std::sin(60 * kDegree), h.y / r * std::sin(60 * kDegree),
                                     std::cos(60 * kDegree)));
            }
    } else {
        for (const DEVORU& t : (*g_zones)[zoneKind])
            out.push_back(TurnAboutZ(t, turn));
    }
    *count = static_cast<int>(out.size());
    *directions = AllocateStarDirections(*count);
    std::copy(out.begin(), out.end(), *directions ? *directions : nullptr);
    return *count;
}

struct Message {
    int kind;
    std::vector<double> values;
    std::vector<int> ints;
};
std::vector<Message>* g_messages = nullptr;

int RecordMessage(int kind, void* payload, int context)
{
    EXPECT_EQ(context, 77);
    if (!g_messages)
        return 1;
    Message m{kind, {}, {}};
    if (kind == 2)
        m.values.assign(static_cast<double*>(payload), static_cast<double*>(payload) + 4);
    else if (kind == 4)
        m.ints.assign(static_cast<int*>(payload), static_cast<int*>(payload) + 3);
    else if (kind == 5) {
        const auto* p = static_cast<FACET_PLANE_MESSAGE*>(payload);
        m.ints = {p->facet};
        m.values = {p->inclination, p->reserved, p->azimuth};
    } else if (kind == 6)
        m.values.assign(static_cast<double*>(payload), static_cast<double*>(payload) + 10);
    else if (kind == 7)
        m.ints.assign(static_cast<int*>(payload), static_cast<int*>(payload) + 4);
    g_messages->push_back(m);
    return 1;
}

// The scanned brilliant: the cut in small triangles, turned and tilted in
// its model frame and placed with a turn and a shift (mostly along the
// axis).
struct ScanFixture {
    std::unique_ptr<BRILLIANT_CUT> cut = Brilliant();
    std::map<int, std::vector<DEVORU>> zones = CutDirections(*cut);
    std::unique_ptr<POLYHEDRON> polyhedron;
    std::unique_ptr<PLACED_POLYHEDRON> placed;
    std::vector<Message> messages;

    ScanFixture()
    {
        polyhedron = SplitIntoTriangles(*cut);
        const CONFORM model(SPIN(DEVORU(1, 2, 0), 2 * kDegree) * SPIN(DEVORU(0, 0, 1), 0.4),
                            DEVORU(0.01, -0.02, 0.3), 1);
        std::unique_ptr<POLYHEDRON> turned(TransformPolyhedron(*polyhedron, model));
        polyhedron = std::move(turned);
        // The measures take the stone's axis near the frame's z axis.
        const BASIS placement(SPIN(DEVORU(0, 0, 1), -0.7) * SPIN(DEVORU(1, 0, 0), 1 * kDegree),
                              DEVORU(0.02, 0.01, 2), 1, 3);
        placed = std::make_unique<PLACED_POLYHEDRON>(polyhedron.get(), placement);
        g_zones = &zones;
        g_messages = &messages;
        g_starCalls = 0;
    }
    ~ScanFixture()
    {
        g_zones = nullptr;
        g_messages = nullptr;
    }
};

std::unique_ptr<PROPERTY_SET> FacetParameters(int stages, bool messages = true)
{
    auto set = std::make_unique<PROPERTY_SET>();
    set->addDouble(14, "epsMaximum", 4, 0.005);
    set->addDouble(15, "epsVolume", 4, 0.0005);
    set->addDouble(16, "epsLinear", 4, 0.1);
    set->addDouble(22, "epsBegin", 4, 0.001);
    set->addDouble(23, "epsStep", 4, 0.001);
    set->addDouble(24, "epsEnd", 4, 0.002);
    set->addDouble(FACET_ANGLE_DEVIATION, "Angle deviation", 4, 0.05);
    set->addPointer(FACET_STAR_FUNC, "Star func", reinterpret_cast<void*>(&StarDirections));
    set->addInt(FACET_STAR_CONTEXT, "Star context", 0);
    set->addInt(27, "Plane position", 0);
    set->addInt(FACET_STAGES, "Stages", stages);
    if (messages) {
        set->addPointer(FACET_MESSAGE_FUNC, "Message func", reinterpret_cast<void*>(&RecordMessage));
        set->addInt(FACET_MESSAGE_CONTEXT, "Message context", 77);
    }
    return set;
}

struct Result {
    std::unique_ptr<PLACED_POLYHEDRON> placed;
    std::unique_ptr<POLYHEDRON> polyhedron;
    explicit Result(PLACED_POLYHEDRON* p) : placed(p), polyhedron(p ? p->polyhedron : nullptr) {}
};

std::string Printed(const body_test::PrintCapture& capture)
{
    std::string text;
    for (const std::string& line : capture.texts())
        text += line;
    return text;
}

TEST(SimpleFacetModel, NoStageNoUiAndTheSquareTable)
{
    ScanFixture scan;
    const auto ui = FacetParameters(0);
    {
        body_test::PrintCapture capture;
        EXPECT_EQ(FitSimpleModel(scan.placed.get(), ui.get()), nullptr);
        EXPECT_EQ(Printed(capture), "");
    }
    EXPECT_TRUE(scan.messages.empty());
    EXPECT_EQ(g_starCalls, 0);
    {
        body_test::PrintCapture capture;
        PLACED_POLYHEDRON* out = reinterpret_cast<PLACED_POLYHEDRON*>(1);
        EXPECT_EQ(CreateSimpleModel(&out, scan.placed.get(), nullptr), nullptr);
        EXPECT_EQ(out, nullptr);
        EXPECT_EQ(Printed(capture).rfind("UI = 0 in CreateSimpleModel", 0), 0u) << Printed(capture);
    }
    EXPECT_EQ(SquareTable(0.6), 0.0);
    EXPECT_NEAR(SquareTable(0.5), 0.13, 1e-12);
    EXPECT_NEAR(SquareTable(0.7), -0.13, 1e-12);
    EXPECT_NEAR(SquareTable(0.4), 0.17, 1e-12);
}

// Stage 1 then stage 2: one facet per expected direction, the sample's
// proportions from stage 1, the model where the scan lies, and the reports
// in their order.
TEST(SimpleFacetModel, ABrilliantGivesItsFacetsProportionsAndReports)
{
    ScanFixture scan;
    auto ui = FacetParameters(3);
    // The sample's lower facets (1 - 0.85) put the pavilion-main zone
    // below 0.78 of the height.
    std::unique_ptr<BRILLIANT_CUT> sample = Brilliant(43 * kDegree, 30 * kDegree, 0.85);
    ui->addPointer(FACET_DIAMOND, "Diamond", static_cast<DIAMOND_PRICE*>(sample.get()));
    Result result(FitSimpleModel(scan.placed.get(), ui.get()));
    ASSERT_TRUE(result.polyhedron);

    std::map<int, std::set<int>> facetsByKind;
    int planes = 0;
    std::string order;
    for (const Message& m : scan.messages) {
        if (order.empty() || order.back() != '0' + m.kind)
            order += static_cast<char>('0' + m.kind);
        if (m.kind == 4)
            facetsByKind[m.ints[2]].insert(m.ints[0]);
        if (m.kind == 5) {
            ++planes;
            EXPECT_GE(m.values[0], 0);
            EXPECT_LE(m.values[0], 90);
            EXPECT_GE(m.values[2], 0);
            EXPECT_LT(m.values[2], 360);
        }
    }
    EXPECT_EQ(facetsByKind[ZONE_PAVILION].size(), 8u);
    EXPECT_EQ(facetsByKind[ZONE_LOWER_GIRDLE].size(), 16u);
    EXPECT_EQ(facetsByKind[ZONE_BEZEL].size(), 8u);
    EXPECT_EQ(facetsByKind[ZONE_UPPER_GIRDLE].size(), 16u);
    EXPECT_EQ(facetsByKind[ZONE_STAR].size(), 8u);
    EXPECT_EQ(planes, 56);
    EXPECT_TRUE(order.rfind("6", 0) == 0 && order.size() >= 4 && order.substr(order.size() - 3) == "127")
        << order;
    for (char c : order.substr(1, order.size() - 4))
        EXPECT_TRUE(c == '4' || c == '5') << order;

    double pavilion = 0, crown = 0;
    ASSERT_EQ(sample->getValue(BRILLIANT_ID_PAVILION_ANGLE, &pavilion), 1);
    ASSERT_EQ(sample->getValue(BRILLIANT_ID_CROWN_ANGLE, &crown), 1);
    EXPECT_NEAR(pavilion / kDegree, 41, 0.5);
    EXPECT_NEAR(crown / kDegree, 35, 0.5);
    EXPECT_TRUE(sample->isCorrect());

    // In the world the model's table and culet lie on the scan's.
    const std::unique_ptr<POLYHEDRON> scanWorld(TransformPolyhedron(*scan.polyhedron, scan.placed->placement));
    const std::unique_ptr<POLYHEDRON> modelWorld(TransformPolyhedron(*result.polyhedron, result.placed->placement));
    DEVORU table(0, 0, 0);
    double tableArea = 0;
    for (int s = 0; s < scanWorld->sideCount; ++s)
        if (scanWorld->sides[s].plane.normal.z < -0.99) {
            table = scanWorld->sides[s].plane.normal;
            tableArea = 1;
        }
    ASSERT_EQ(tableArea, 1);
    auto extent = [&](const POLYHEDRON& p, double& lo, double& hi) {
        lo = 1e300;
        hi = -1e300;
        for (int v = 0; v < p.vertexCount; ++v) {
            lo = std::min(lo, p.vertices[v] | table);
            hi = std::max(hi, p.vertices[v] | table);
        }
    };
    double slo, shi, mlo, mhi;
    extent(*scanWorld, slo, shi);
    extent(*modelWorld, mlo, mhi);
    EXPECT_NEAR(mlo, slo, 1e-6);
    EXPECT_NEAR(mhi, shi, 1e-6);
    for (int v = 0; v < modelWorld->vertexCount; ++v) {
        double worst = -1e300;
        for (int s = 0; s < scanWorld->sideCount; ++s)
            worst = std::max(worst, (scanWorld->sides[s].plane.normal | modelWorld->vertices[v]) +
                                        scanWorld->sides[s].plane.d);
        EXPECT_LT(worst, 0.1) << v;
    }
}

// Stage 3 after stage 2: the borders of exact facets stay, every facet is
// kept.
TEST(SimpleFacetModel, BorderRefinementKeepsEveryFacet)
{
    ScanFixture scan;
    const auto ui = FacetParameters(6);
    Result result(FitSimpleModel(scan.placed.get(), ui.get()));
    ASSERT_TRUE(result.polyhedron);
    std::set<int> facets;
    for (const Message& m : scan.messages)
        if (m.kind == 5)
            facets.insert(m.ints[0]);
    EXPECT_EQ(facets.size(), 56u);
}

// A sample that never turns valid again: "Square table" is lowered a
// bounded number of times and the call ends.
class NeverValidBrilliant : public BRILLIANT_CUT {
public:
    using BRILLIANT_CUT::BRILLIANT_CUT;
    int squareSets = 0;
    // Valid until a square table is written: no square gives a valid stone.
    int isCorrect() override { return squareSets == 0; }
    int setValueById(int id, const double* in) override
    {
        if (id == 41)
            ++squareSets;
        return BRILLIANT_CUT::setValueById(id, in);
    }
};

TEST(SimpleFacetModel, AnInvalidSampleEndsTheSquareTableReduction)
{
    ScanFixture scan;
    auto ui = FacetParameters(1, false);
    NeverValidBrilliant sample(scan.cut->parameterBlock());
    ui->addPointer(FACET_DIAMOND, "Diamond", static_cast<DIAMOND_PRICE*>(&sample));
    Result result(FitSimpleModel(scan.placed.get(), ui.get()));
    ASSERT_TRUE(result.polyhedron);
    EXPECT_EQ(sample.squareSets, 101);
}

// Without a message callback (here without its context) nothing is
// reported and no facet plane is cut: the girdle planes alone, uncut by a
// support plane shallower than epsLinear.
TEST(SimpleFacetModel, WithoutAMessageCallbackOnlyGirdleAndSupportPlanesCut)
{
    ScanFixture scan;
    auto ui = FacetParameters(2, false);
    ui->addPointer(FACET_MESSAGE_FUNC, "Message func", reinterpret_cast<void*>(&RecordMessage));
    const double deep = 1000;
    ui->setValue(16, PROPERTY_DOUBLE, &deep);
    Result result(FitSimpleModel(scan.placed.get(), ui.get()));
    ASSERT_TRUE(result.polyhedron);
    EXPECT_TRUE(scan.messages.empty());
    EXPECT_EQ(result.polyhedron->sideCount, 10);
    double lo = 1e300, hi = -1e300;
    for (int v = 0; v < result.polyhedron->vertexCount; ++v) {
        lo = std::min(lo, result.polyhedron->vertices[v].z);
        hi = std::max(hi, result.polyhedron->vertices[v].z);
    }
    EXPECT_NEAR(hi - lo, 512, 1e-6);

    // With the usual threshold the support planes shape the stone.
    const double usual = 0.1;
    ui->setValue(16, PROPERTY_DOUBLE, &usual);
    Result cut(FitSimpleModel(scan.placed.get(), ui.get()));
    ASSERT_TRUE(cut.polyhedron);
    EXPECT_TRUE(scan.messages.empty());
    EXPECT_NEAR(cut.polyhedron->volume(), scan.cut->volume(), 0.05 * scan.cut->volume());
}

// A pointer held in an int property is no callback.
TEST(SimpleFacetModel, ACallbackInAnIntPropertyCountsAsAbsent)
{
    PROPERTY_SET ui;
    ui.addInt(FACET_MESSAGE_FUNC, "Message func", 12345);
    ui.addInt(FACET_MESSAGE_CONTEXT, "Message context", 1);
    EXPECT_FALSE(ReadFacetMessages(&ui).valid());
    void* p = nullptr;
    EXPECT_FALSE(FacetParameterPointer(&ui, FACET_MESSAGE_FUNC, p));
    ScanFixture scan;
    auto params = FacetParameters(2);
    PROPERTY_SET starAsInt;
    for (int id : {14, 15, 22, 23, 24})
        starAsInt.addDouble(id, "eps", 4, 0.01);
    starAsInt.addInt(FACET_STAR_FUNC, "Star func", 1);
    starAsInt.addInt(FACET_STAR_CONTEXT, "Star context", 0);
    BODY S, M;
    PolyhedronToBody(*scan.polyhedron, S);
    std::vector<SIDE_INFO> infos = MakeSideInfos(S.sides);
    MakeCubeBody(M, 256);
    body_test::PrintCapture capture;
    EXPECT_EQ(SearchFacetZones(S, infos, &starAsInt, 0, DEVORU(0.25, 0.4, 0.78), M), 0);
    EXPECT_EQ(Printed(capture).rfind("One or more parameter is not available.", 0), 0u) << Printed(capture);
    EXPECT_EQ(g_starCalls, 0);
}

TEST(FacetZones, ANegativeCountOrNoArrayIsNoDirection)
{
    BODY zone;
    PolyhedronToBody(*scanbodies::GridCube(2, 2, 2, 2), zone);
    std::vector<SIDE_INFO> infos = MakeSideInfos(zone.sides);
    std::vector<DEVORU> dirs;
    std::vector<int> matched;
    for (int context : {2, 3}) {
        EXPECT_EQ(MatchStarDirections(dirs, matched, zone, infos, DEVORU(0, 0, 1), 0.1, StarDirections, 1, context),
                  0)
            << context;
        EXPECT_TRUE(dirs.empty());
    }
}

TEST(FacetZones, GirdleMeasuresOfASquarePrism)
{
    const double h = 0.3;
    BODY prism;
    MakeBoxBody(prism, 1, 1, h / 2);
    double m[10];
    MeasureGirdleWidths(prism, m);
    const double expected[10] = {h, 0, 0, 1, 2, 0, 2 * std::sqrt(2.0), 45, 2, 90};
    for (int i = 0; i < 10; ++i)
        EXPECT_NEAR(m[i], expected[i], 1e-9) << i;
}

// The brilliant in its own frame as the scan body, with the model already
// cut by every side plane of the cut: no facet plane goes deeper than
// epsMaximum, so no side is given a facet.
TEST(FacetZones, APlaneAlreadyWithinTheModelIsNotAssigned)
{
    ScanFixture scan;
    const std::unique_ptr<POLYHEDRON> split = SplitIntoTriangles(*scan.cut);
    BODY S, M, spare;
    PolyhedronToBody(*split, S);
    std::vector<SIDE_INFO> infos = MakeSideInfos(S.sides);
    MakeCubeBody(M, 256);
    for (int s = 0; s < scan.cut->sideCount; ++s)
        M.cutByPlane(scan.cut->sides[s].plane, spare, 0);
    const auto ui = FacetParameters(2);
    EXPECT_EQ(SearchFacetZones(S, infos, ui.get(), 0, DEVORU(0.25, 0.4, 0.78), M), 1);
    EXPECT_GT(g_starCalls, 0);
    for (const SIDE_INFO& info : infos)
        EXPECT_EQ(info.facet, -1);

    // Into an uncut model the same planes are assigned.
    BODY fresh;
    MakeCubeBody(fresh, 256);
    EXPECT_EQ(SearchFacetZones(S, infos, ui.get(), 0, DEVORU(0.25, 0.4, 0.78), fresh), 1);
    EXPECT_GT(std::count_if(infos.begin(), infos.end(), [](const SIDE_INFO& i) { return i.facet >= 0; }), 1000);
}

// Pavilion directions that no side matches still give one vertical
// tangent plane each.
TEST(FacetZones, APavilionDirectionWithoutASideCutsATangentPlane)
{
    ScanFixture scan;
    const std::unique_ptr<POLYHEDRON> split = SplitIntoTriangles(*scan.cut);
    BODY S, M;
    PolyhedronToBody(*split, S);
    std::vector<SIDE_INFO> infos = MakeSideInfos(S.sides);
    MakeCubeBody(M, 256);
    M.sides.setAllKeys(0);
    const auto ui = FacetParameters(2);
    const int offset = 1;
    ui->setValue(FACET_STAR_CONTEXT, PROPERTY_INT, &offset);
    EXPECT_EQ(SearchFacetZones(S, infos, ui.get(), 0, DEVORU(0.25, 0.4, 0.78), M), 1);
    for (const SIDE_INFO& info : infos)
        EXPECT_EQ(info.facet, -1);
    int girdle = 0;
    for (const LIST_ITEM* p = M.sides.fPtr; p; p = p->nextPtr) {
        if (p->key != ZONE_GIRDLE)
            continue;
        ++girdle;
        const PLANE& plane = static_cast<const BODY_SIDE*>(p)->plane;
        EXPECT_NEAR(plane.normal.z, 0, 1e-12);
        double reach = -1e300;
        for (const LIST_ITEM* q = S.vertices.fPtr; q; q = q->nextPtr)
            reach = std::max(reach, plane.normal | static_cast<const BODY_VERTEX*>(q)->position);
        EXPECT_NEAR(plane.d, -reach, 1e-9);
    }
    EXPECT_EQ(girdle, 8);
}

// A roof of two slopes (normals (-r, 0, r) and (r, 0, r)) meeting a flat
// top whose halves belong to the slopes' facets A (0) and B (1); walls,
// bottom and gables stay free. Cells of the B slope can be labelled A.
struct Roof {
    BODY body;
    std::vector<SIDE_INFO> infos;
    std::vector<BODY_SIDE*> slopeA, slopeB;
    BODY_SIDE* topA = nullptr;
    BODY_SIDE* topB = nullptr;

    Roof()
    {
        // x: -2, -1, -0.5 | 0 | 0.5, 1, 2; slopes rise 1:1 from z 0 at |x| 2.
        std::vector<DEVORU> points;
        const double xs[7] = {-2, -1, -0.5, 0, 0.5, 1, 2};
        auto z = [](double x) { return std::fabs(x) >= 0.5 ? 2 - std::fabs(x) : 1.5; };
        for (double y : {-1.0, 1.0})
            for (double x : xs)
                points.push_back(DEVORU(x, y, z(x)));
        for (double y : {-1.0, 1.0})
            for (double x : {-2.0, 2.0})
                points.push_back(DEVORU(x, y, -1));
        // Top strip cells j..j+1 (front row 0..6, back row 7..13).
        std::vector<std::vector<int>> faces;
        for (int j = 0; j < 6; ++j)
            faces.push_back({j, j + 1, j + 8, j + 7});
        faces.push_back({0, 7, 16, 14});       // west wall (x = -2)
        faces.push_back({6, 15, 17, 13});      // east wall
        faces.push_back({14, 16, 17, 15});     // bottom
        faces.push_back({0, 14, 15, 6, 5, 4, 3, 2, 1});       // front gable (y = -1)
        faces.push_back({7, 8, 9, 10, 11, 12, 13, 17, 16});   // back gable
        body_test::AddPolyhedron(body, points, faces);
        infos = MakeSideInfos(body.sides);
        std::vector<BODY_SIDE*> sides;
        for (LIST_ITEM* p = body.sides.fPtr; p; p = p->nextPtr)
            sides.push_back(static_cast<BODY_SIDE*>(p));
        const double r = std::sqrt(0.5);
        for (int j = 0; j < 6; ++j) {
            BODY_SIDE* side = sides[static_cast<size_t>(j)];
            const double x = 0.5 * (xs[j] + xs[j + 1]);
            if (std::fabs(x) < 0.5)
                side->plane = PLANE(DEVORU(0, 0, 1), -1.5);
            else
                side->plane = x < 0 ? PLANE(DEVORU(-r, 0, r), -2 * r) : PLANE(DEVORU(r, 0, r), -2 * r);
            const double slope = std::fabs(x) < 0.5 ? 1 : std::sqrt(2.0);
            infos[static_cast<size_t>(j)].area = std::fabs(xs[j + 1] - xs[j]) * 2 * slope;
        }
        slopeA = {sides[0], sides[1]};
        topA = sides[2];
        topB = sides[3];
        slopeB = {sides[4], sides[5]};
        for (BODY_SIDE* side : {sides[0], sides[1], sides[2]})
            infos[static_cast<size_t>(side->key)].facet = 0;
        for (BODY_SIDE* side : {sides[3], sides[4], sides[5]})
            infos[static_cast<size_t>(side->key)].facet = 1;
        // B in the mirrored order of A, so that their sums mirror exactly.
        for (BODY_SIDE* side : {sides[4], sides[3]}) {
            UnlinkItem(body.sides, side);
            body.sides.addLast(side);
        }
    }
    int facetOf(const BODY_SIDE* side) const { return infos[static_cast<size_t>(side->key)].facet; }
    // The B slope's outer cell labelled A; A's sides then lead the list.
    void mislabel()
    {
        BODY_SIDE* side = slopeB[1];
        infos[static_cast<size_t>(side->key)].facet = 0;
        UnlinkItem(body.sides, side);
        body.sides.addFirst(side);
    }
};

std::unique_ptr<PROPERTY_SET> BorderParameters(double epsEnd)
{
    auto set = std::make_unique<PROPERTY_SET>();
    set->addDouble(24, "epsEnd", 4, epsEnd);
    return set;
}

TEST(FacetBorders, ASideMovesToTheFacetItsNormalFitsUnlessThatFacetGrowsTooThick)
{
    {
        // Halfway: the top halves are exactly as near either facet.
        Roof roof;
        ReassignBorderSides(roof.body, roof.infos, BorderParameters(1).get(), 0.5);
        EXPECT_EQ(roof.facetOf(roof.topA), 0);
        EXPECT_EQ(roof.facetOf(roof.topB), 1);
        for (const BODY_SIDE* side : roof.slopeA)
            EXPECT_EQ(roof.facetOf(side), 0);
        for (const BODY_SIDE* side : roof.slopeB)
            EXPECT_EQ(roof.facetOf(side), 1);
        EXPECT_EQ(roof.body.sides.listSize, 11u);
    }
    {
        // B's normal: the cell goes back to B while B stays thin enough.
        Roof roof;
        roof.mislabel();
        ReassignBorderSides(roof.body, roof.infos, BorderParameters(1).get(), 0.5);
        EXPECT_EQ(roof.facetOf(roof.slopeB[1]), 1);
        EXPECT_EQ(roof.body.sides.listSize, 11u);
        EXPECT_EQ(roof.body.sides.check(), nullptr);
    }
    {
        // B with its top half is 0.35 thick: above 1.1 x 0.1 every move into
        // it is undone.
        Roof roof;
        roof.mislabel();
        ReassignBorderSides(roof.body, roof.infos, BorderParameters(0.1).get(), 0.5);
        EXPECT_EQ(roof.facetOf(roof.slopeB[1]), 0);
        EXPECT_EQ(roof.facetOf(roof.topB), 1);
    }
}

TEST(FacetBorders, AFacetKeyOutsideTheListsIsNamedAndSkipped)
{
    Roof roof;
    roof.mislabel();
    roof.infos[static_cast<size_t>(roof.slopeB[1]->key)].facet = 7;
    body_test::PrintCapture capture;
    ReassignBorderSides(roof.body, roof.infos, BorderParameters(1).get(), 0.5);
    EXPECT_NE(Printed(capture).find("sl->info < 0 || sl->info >= qc"), std::string::npos) << Printed(capture);
    EXPECT_EQ(roof.facetOf(roof.slopeB[1]), 7);
    EXPECT_EQ(roof.body.sides.listSize, 11u);
}

std::unique_ptr<POLYHEDRON> Octahedron()
{
    const std::vector<uint16_t> loops = {0, 2, 4, 0, 2, 1, 4, 2, 1, 3, 4, 1, 3, 0, 4, 3,
                                         2, 0, 5, 2, 1, 2, 5, 1, 3, 1, 5, 3, 0, 3, 5, 0, 0xFFFF};
    return scanbodies::FromLoops(loops, {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}});
}

TEST(FacetTables, OneSideAndDirectionsFacingAway)
{
    const std::unique_ptr<POLYHEDRON> triangle = scanbodies::FromLoops({0, 1, 2, 0, 0xFFFF}, {{0, 0, 1}, {1, 0, 1},
                                                                                             {0, 1, 1}});
    FACET_TABLE table;
    ClusterPolyhedronSides(table, *triangle, 0.01, 0.01);
    ASSERT_EQ(table.count, 1);
    EXPECT_NEAR(table.plane[0].normal.z, 1, 1e-12);
    EXPECT_NEAR(table.plane[0].d, -1, 1e-12);
    FreeFacetTable(table);

    const std::unique_ptr<POLYHEDRON> octahedron = Octahedron();
    ClusterPolyhedronSides(table, *octahedron, 0.001, 0.001);
    EXPECT_EQ(table.count, 8);
    for (int i = 0; i < table.count; ++i)
        EXPECT_EQ(table.sideCount[i], 1);

    // The four lower sides first; then straight down only upper sides are
    // left, all facing away.
    PLACED_POLYHEDRON placed(octahedron.get(), BASIS());
    const double k = 1 / std::sqrt(3.0);
    const DEVORU dirs[5] = {{k, k, -k}, {-k, k, -k}, {-k, -k, -k}, {k, -k, -k}, {0, 0, -1}};
    PROPERTY_SET parameters;
    parameters.addDouble(14, "epsMaximum", 4, 0.001);
    parameters.addDouble(15, "epsVolume", 4, 0.001);
    FindFacetsAlongDirections(table, &placed, dirs, 5, &parameters);
    ASSERT_EQ(table.count, 5);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(table.sideCount[i], 1) << i;
        EXPECT_NEAR(table.plane[i].normal | dirs[i], 1, 1e-9) << i;
        EXPECT_GT(table.weight[i], 0);
    }
    EXPECT_EQ(table.sideCount[4], 0);
    EXPECT_EQ(table.sides[4], nullptr);
    EXPECT_EQ(table.weight[4], 0);
    FreeFacetTable(table);
    EXPECT_EQ(table.count, 0);
}

TEST(FacetTables, PyramidAxisAndDefaultStarDirections)
{
    // A square pyramid turned about z, apex up.
    std::vector<DEVORU> points;
    for (int i = 0; i < 4; ++i)
        points.push_back(TurnAboutZ(DEVORU(1, 0, 0), 0.3 + i * M_PI / 2));
    points.push_back(DEVORU(0, 0, 1));
    const std::unique_ptr<POLYHEDRON> pyramid =
        scanbodies::FromLoops({0, 1, 4, 0, 1, 2, 4, 1, 2, 3, 4, 2, 3, 0, 4, 3, 0, 3, 2, 1, 0, 0xFFFF}, points);
    PROPERTY_SET parameters;
    parameters.addDouble(14, "epsMaximum", 4, 0.001);
    parameters.addDouble(15, "epsVolume", 4, 0.001);
    parameters.addDouble(FACET_ANGLE_DEVIATION, "Angle deviation", 4, 0.1);
    DEVORU axis;
    PyramidAxisFromScan(*pyramid, axis, &parameters);
    EXPECT_NEAR(axis.x, 0, 1e-9);
    EXPECT_NEAR(axis.y, 0, 1e-9);
    EXPECT_NEAR(axis.z, 1, 1e-9);

    // A cube has no side of 0.3 < n_z < 0.8: the zero axis.
    const std::unique_ptr<POLYHEDRON> cube = scanbodies::GridCube(2, 1, 1, 1);
    PyramidAxisFromScan(*cube, axis, &parameters);
    EXPECT_EQ(axis.x, 0);
    EXPECT_EQ(axis.y, 0);
    EXPECT_EQ(axis.z, 0);

    DEVORU first(1, 0, 0);
    int count = 0;
    DEVORU* dirs = nullptr;
    EXPECT_EQ(DefaultStarDirections(&count, &dirs, 1, &first, 4), 4);
    ASSERT_EQ(count, 4);
    const DEVORU four[4] = {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(dirs[i].x, four[i].x, 1e-12) << i;
        EXPECT_NEAR(dirs[i].y, four[i].y, 1e-12) << i;
        EXPECT_EQ(dirs[i].z, 0);
    }
    FreeStarDirections(dirs);
    for (int value : {0, 8, 5}) {
        EXPECT_EQ(DefaultStarDirections(&count, &dirs, 1, &first, value), 8);
        ASSERT_EQ(count, 8);
        for (int i = 0; i < 8; ++i)
            EXPECT_NEAR(AzimuthOf(dirs[i]), 45.0 * i, 1e-9) << i;
        FreeStarDirections(dirs);
    }
}

}  // namespace facet_model_test
