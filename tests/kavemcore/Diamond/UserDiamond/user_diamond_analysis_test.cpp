// The user diamond's stored-stone set-up, analysis, recipes, re-cut and
// convex rebuilds.

#include "UserDiamondTestSupport.h"
#include "../../../common/TempFolder.h"

#include "Geometry/polyhedron/PolyhedronMakers.h"
#include "appraise/GradeRecords.h"
#include "mainlib/EngineError.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>
#include <tuple>
#include <random>

namespace user_diamond_analysis_test {

using namespace udtest;

namespace {

// A polyhedron from vertices and open loops; bones made from the loops
// unless a bone count is given.
std::unique_ptr<POLYHEDRON> Make(const std::vector<DEVORU>& vertices, const std::vector<std::vector<int>>& loops,
                                 int bones = -1)
{
    const int v = static_cast<int>(vertices.size());
    const int n = static_cast<int>(loops.size());
    // With no bone count given, Euler's relation supplies it: 8 vertices and 6 sides make 8 + 6 -
    // 2 = 12 edges. That holds just for closed bodies, so a caller with an open one passes its own
    // count.
    auto p = std::make_unique<POLYHEDRON>(v, bones >= 0 ? bones : v + n - 2, n);
    for (int i = 0; i < v; ++i) {
        p->vertices[i] = vertices[static_cast<size_t>(i)];
    }
    for (int j = 0; j < n; ++j) {
        const auto& loop = loops[static_cast<size_t>(j)];
        // Side loops are stored closed: {0, 2, 1} becomes 0, 2, 1, 0, hence the extra element. The
        // array is handed to the side and not released here.
        auto* copy = new uint16_t[loop.size() + 1];
        std::copy(loop.begin(), loop.end(), copy);
        copy[loop.size()] = static_cast<uint16_t>(loop.front());
        p->sides[j].loop = copy;
    }
    // A given count skips makeBones(), which lets a test build a body whose loops and bone count
    // disagree.
    if (bones < 0) {
        p->makeBones();
    }
    // Planes are derived from corners and loops, so this step has to follow both loops above.
    p->computeSidePlanes();
    return p;
}

// The box of BoxVertices with open loops.
std::vector<std::vector<int>> OpenBoxLoops()
{
    std::vector<std::vector<int>> loops;
    // The loop is taken by value because its closing corner is removed. Make() appends that corner
    // again, and keeping it here would store the first corner twice at the end.
    for (auto loop : BoxLoops()) {
        loop.pop_back();
        loops.push_back(loop);
    }
    return loops;
}

std::unique_ptr<POLYHEDRON> Box()
{
    return Make(BoxVertices(), OpenBoxLoops());
}

// A stone in the engine's frame: table (half 0.5) at z = -0.5, girdle band
// (half 1) from z = -0.1 to 0.1, culet (half 0.1) at z = 1; moved by
// shiftY along y.
std::unique_ptr<POLYHEDRON> FrustumStone(double tableZ = -0.5, double culetZ = 1.0, double shiftY = 0)
{
    // Four square levels of four corners give 16 points. Their hull has 14 sides: table, four
    // crown, four girdle and four pavilion sides, and the culet. Swapping the signs of tableZ and
    // culetZ gives the same kind of stone with its table up.
    std::vector<DEVORU> points;
    for (auto [half, z] : {std::pair{0.5, tableZ}, std::pair{1.0, -0.1}, std::pair{1.0, 0.1},
                           std::pair{0.1, culetZ}}) {
        for (auto [x, y] : {std::pair{-1, -1}, std::pair{1, -1}, std::pair{1, 1}, std::pair{-1, 1}}) {
            points.emplace_back(x * half, y * half + shiftY, z);
        }
    }
    // The hull comes back as a raw pointer that the caller has to own, so it is wrapped at once;
    // callers check it for null where the input is unusual.
    return std::unique_ptr<POLYHEDRON>(ConvexHullOfPoints(static_cast<int>(points.size()), points.data()));
}

double Get(USERDIAMOND& m, int id)
{
    // The start value is no plausible measurement. If getValue() fails without writing, the
    // caller's comparison fails too, next to the message naming the id.
    double v = -12345;
    EXPECT_EQ(m.getValue(id, &v), 1) << "id " << id;
    return v;
}

double SumY(const std::vector<DEVORU>& v)
{
    // A half turn about the x axis negates y and z, so the sign of this sum tells whether a stone
    // was turned. The sum does not depend on the order of the vertices.
    return std::accumulate(v.begin(), v.end(), 0.0, [](double a, const DEVORU& p) { return a + p.y; });
}

// The table faces -z in the engine's frame, so the least z of a stone with a table is the height
// of that table. A body without vertices gives 1e300.
double MinZ(const POLYHEDRON& p)
{
    double z = 1e300;
    for (int i = 0; i < p.vertexCount; ++i) {
        z = std::min(z, p.vertices[i].z);
    }
    return z;
}

}  // namespace

// ---------------------------------------------------------------------------
// Set-up

TEST(UserDiamondSetUp, RefusesPolyhedraBreakingEulersRelation)
{
    const std::vector<DEVORU> corners = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    USERDIAMOND m;
    // A closed tetrahedron satisfies the relation: 4 vertices + 4 sides = 6 bones + 2.
    auto tetrahedron = Make(corners, {{0, 2, 1}, {0, 1, 3}, {1, 2, 3}, {0, 3, 2}});
    ASSERT_EQ(tetrahedron->boneCount, 6);
    EXPECT_TRUE(m.setFromPolyhedron(tetrahedron.get(), nullptr, true, false, false));
    EXPECT_EQ(m.vertexCount, 4);
    EXPECT_EQ(m.sideCount, 4);

    USERDIAMOND refused;
    // The same corners with one side left out but still 6 bones: 4 + 3 = 7, where 8 is needed.
    auto open = Make(corners, {{0, 2, 1}, {0, 1, 3}, {1, 2, 3}}, 6);
    EXPECT_FALSE(refused.setFromPolyhedron(open.get(), nullptr, true, false, false));
    EXPECT_FALSE(refused.setFromPolyhedron(nullptr, nullptr, true, false, false));
    // A default polyhedron has no corners to store, and is refused like the null pointer before
    // it.
    POLYHEDRON empty;
    EXPECT_FALSE(refused.setFromPolyhedron(&empty, nullptr, true, false, false));
    // Three refusals in a row must leave the store as empty as it was at the start.
    EXPECT_TRUE(refused.stone().vertices.empty());
}

TEST(UserDiamondSetUp, CubeStoneIsClassifiedWithTheTableDown)
{
    USERDIAMOND m;
    auto box = Box();
    ASSERT_TRUE(m.setFromPolyhedron(box.get(), nullptr, true, false, false));
    const STORED_STONE& s = m.stone();
    EXPECT_EQ(s.girdleSides.size(), 4u);
    // The assertions on the list sizes stop the test before crownSides[0] is used as an index
    // below.
    ASSERT_EQ(s.crownSides.size(), 1u);
    ASSERT_EQ(s.pavilionSides.size(), 1u);
    EXPECT_LT(m.storedSidePlanes()[static_cast<size_t>(s.crownSides[0])].normal.z, -0.99);
    EXPECT_EQ(m.findTable(), s.crownSides[0]);
    // Classes of the stored sides follow the lists.
    for (size_t j = 0; j < s.loops.size(); ++j) {
        // The expected class is derived from the lists: a member of girdleSides is girdle, the
        // single crown side is crown, and what remains must be pavilion.
        const int expected = std::count(s.girdleSides.begin(), s.girdleSides.end(), static_cast<int>(j))
                                 ? SIDE_CLASS_GIRDLE
                             : s.crownSides[0] == static_cast<int>(j) ? SIDE_CLASS_CROWN
                                                                      : SIDE_CLASS_PAVILION;
        EXPECT_EQ(s.sideClasses[j], expected) << j;
    }
    // Edge 2 across, the girdle the whole height, flat crown and pavilion.
    EXPECT_DOUBLE_EQ(s.referenceDiameter, 2.0);
    EXPECT_DOUBLE_EQ(m.size(), 2.0);
    // Relative heights are fractions of the reference diameter: the girdle is 2 high and the
    // diameter is 2, which gives 1. The crown and pavilion girdle heights then coincide with the
    // cube's faces at z = -1 and 1.
    EXPECT_NEAR(s.relativeGirdle, 1.0, 1e-12);
    EXPECT_NEAR(s.crownGirdleZ, -1.0, 1e-12);
    EXPECT_NEAR(s.pavilionGirdleZ, 1.0, 1e-12);
    EXPECT_EQ(m.offsetCorrections().size(), 6u);
    // The generated stone is the cube again, its table first.
    EXPECT_EQ(m.vertexCount, 8);
    EXPECT_EQ(m.sideCount, 6);
    // This looks at the generated sides, not at the stored ones above: the table has to come out
    // as side 0.
    EXPECT_LT(m.sides[0].plane.normal.z, -0.99);
}

// The least width of the outline is taken exactly, not on the directions
// sampled every half degree: a box turned by 0.2 degrees about its axis
// measures its edge, and a table of the same outline is the whole width.
TEST(UserDiamondSetUp, LeastWidthIsExactWhereverTheOutlineLies)
{
    auto box = Box();
    // The turn lies between two half-degree samples. Measured 0.2 degrees off its normal the
    // square is 2 (cos 0.2 + sin 0.2), about 2.00697 wide, and at the sample on the other side
    // about 2.01. Both miss the tolerance of 1e-12 by far.
    const double turn = 0.2 * std::numbers::pi / 180;
    std::vector<DEVORU> turned(box->vertices, box->vertices + box->vertexCount);
    for (DEVORU& v : turned)
        v = DEVORU(v.x * std::cos(turn) - v.y * std::sin(turn), v.x * std::sin(turn) + v.y * std::cos(turn), v.z);
    // The turned corners go through a hull again, so the loops and planes belong to the new
    // coordinates and not to those of the unturned box.
    std::unique_ptr<POLYHEDRON> stone(ConvexHullOfPoints(static_cast<int>(turned.size()), turned.data()));
    ASSERT_TRUE(stone);
    USERDIAMOND m;
    ASSERT_TRUE(m.setFromPolyhedron(stone.get(), nullptr, true, false, false));
    EXPECT_NEAR(m.stone().referenceDiameter, 2.0, 1e-12);
    double table = 0;
    ASSERT_EQ(m.getValueById(179, &table), 1);
    // Value 179 is a ratio here: the table is as wide as the outline, so it is 1 and not the edge
    // length 2.
    EXPECT_NEAR(table, 1.0, 1e-12);
}

// A table facing up is turned down; a stone without a table keeps its way
// up (crown and pavilion would swap).
TEST(UserDiamondSetUp, TableFacingUpTurnsTheStoneAndNoTableKeepsIt)
{
    GEMCAD_DESIGN design;  // no centring
    // One stone with the outcome expected of the set-up; turned says whether the sum of y must
    // change its sign.
    struct Case {
        const char* what;
        std::unique_ptr<POLYHEDRON> polyhedron;
        bool turned;
    };
    std::vector<Case> cases;
    // The shift of 0.3 along y makes the turn visible: 16 corners sum to 16 * 0.3 = 4.8, and to
    // -4.8 after a turn. A stone centred on the axis would sum to 0 both ways.
    cases.push_back({"table down", FrustumStone(-0.5, 1.0, 0.3), false});
    cases.push_back({"table up", FrustumStone(0.5, -1.0, 0.3), true});
    // No side within 5 degrees of horizontal.
    const std::vector<DEVORU> slanted = {{0, 0, 3}, {3, 1, 0.5}, {-2, 2, 1.2}, {-1, -2, -1}};
    cases.push_back({"no table", std::unique_ptr<POLYHEDRON>(ConvexHullOfPoints(4, slanted.data())), false});
    for (Case& c : cases) {
        ASSERT_TRUE(c.polyhedron) << c.what;
        // The corners are copied before the set-up, so the comparison rests on the input as it was
        // given.
        std::vector<DEVORU> before(c.polyhedron->vertices, c.polyhedron->vertices + c.polyhedron->vertexCount);
        USERDIAMOND m;
        ASSERT_TRUE(m.setFromPolyhedron(c.polyhedron.get(), &design, true, false, false)) << c.what;
        const double y0 = SumY(before);
        // With a sum near zero the sign test below would pass whether or not the stone was turned,
        // so this is asserted first.
        ASSERT_GT(std::fabs(y0), 1e-6) << c.what;
        EXPECT_NEAR(SumY(m.stone().vertices), c.turned ? -y0 : y0, 1e-9) << c.what;
        const int table = m.findTable();
        // The slanted stone may give a negative index, which must not be used to look up a plane.
        if (table >= 0) {
            EXPECT_LT(m.storedSidePlanes()[static_cast<size_t>(table)].normal.z, 0) << c.what;
        }
    }
}

TEST(UserDiamondSetUp, FacetNamesComeFromTheDesign)
{
    GEMCAD_DESIGN design;
    design.setGear(96);
    GEMCAD_TIER table;  // elevation pi/2: the design's +z, the engine's -z
    table.distance = 1.0;
    table.facets.push_back({0, "T"});
    GEMCAD_TIER girdle;
    girdle.elevation = 0;
    girdle.distance = 1.0;
    // Index 24 of a gear of 96 is a quarter turn, so this facet's normal points along +y in the
    // design. Between the two frames both y and z change sign.
    girdle.facets.push_back({24, "G"});  // +y in the design, -y in the engine
    design.tiers() = {table, girdle};
    USERDIAMOND m;
    auto box = Box();
    ASSERT_TRUE(m.setFromPolyhedron(box.get(), &design, true, false, false));
    const STORED_STONE& s = m.stone();
    int named = 0;
    for (size_t j = 0; j < s.loops.size(); ++j) {
        const PLANE& p = m.storedSidePlanes()[j];
        // The stored planes are in the engine's frame, so the design's table is looked for at -z
        // and its girdle facet at -y.
        if (p.normal.z < -0.99) {
            EXPECT_EQ(s.sideNames[j], "T");
        } else if (p.normal.y < -0.99) {
            EXPECT_EQ(s.sideNames[j], "G");
        } else {
            EXPECT_EQ(s.sideNames[j], "");
        }
        named += !s.sideNames[j].empty();
    }
    // The counter guards against a loop in which neither named side turned up: the cube must yield
    // exactly one T and one G.
    EXPECT_EQ(named, 2);
}

TEST(GemCadDesign, IndexAzimuthAndFacetPlane)
{
    GEMCAD_DESIGN d;
    d.setGear(96);
    // The azimuth is index / gear of a full turn: 24 / 96 * 2 pi = pi / 2. A negative index wraps
    // into the positive range, so -24 gives 3 pi / 2.
    EXPECT_NEAR(d.indexToAzimuth(24), std::numbers::pi / 2, 1e-15);
    EXPECT_NEAR(d.indexToAzimuth(-24), 3 * std::numbers::pi / 2, 1e-12);
    EXPECT_NEAR(d.azimuthToIndex(std::numbers::pi / 2), 24, 1e-12);
    d.setReverse(true);
    // Reversing negates the angle without wrapping it: the result is -pi / 2, not 3 pi / 2, and
    // the inverse has to accept that negative angle.
    EXPECT_NEAR(d.indexToAzimuth(24), -std::numbers::pi / 2, 1e-15);
    EXPECT_NEAR(d.azimuthToIndex(-std::numbers::pi / 2), 24, 1e-12);
    d.setReverse(false);
    d.setIndexOffset(2);
    // The offset is subtracted first: (26 - 2) / 96 is again a quarter turn. The facet below keeps
    // index 26 under this offset, so its normal has no x part.
    EXPECT_NEAR(d.indexToAzimuth(26), std::numbers::pi / 2, 1e-15);

    GEMCAD_TIER crown;
    crown.elevation = 41.0 * std::numbers::pi / 180;
    crown.distance = 0.8;
    crown.facets.push_back({26, "C"});
    d.tiers() = {crown};
    const PLANE p = d.facetPlane(0, 0);
    EXPECT_NEAR(p.normal.x, 0, 1e-15);
    EXPECT_NEAR(p.normal.y, std::cos(crown.elevation), 1e-15);
    EXPECT_NEAR(p.normal.z, std::sin(crown.elevation), 1e-15);
    // Planes satisfy normal . point + d = 0 with the normal outward, so a facet 0.8 from the
    // centre has d = -0.8.
    EXPECT_DOUBLE_EQ(p.d, -0.8);
    // A facet or tier number past the end gives a plane with a zero normal, which callers can test
    // for, instead of an access out of range.
    EXPECT_EQ(abs(d.facetPlane(0, 1).normal), 0.0);
    EXPECT_EQ(abs(d.facetPlane(1, 0).normal), 0.0);
}

// ---------------------------------------------------------------------------
// Polish data and recipes

namespace {

// Drops the operands of the steps, so recipes can be compared as plain lists of codes.
std::vector<int> Codes(const DIMENSION_RECIPE& r)
{
    std::vector<int> codes;
    for (const RECIPE_STEP& s : r.steps) {
        codes.push_back(s.code);
    }
    return codes;
}

// Designs whose largest flat side is the culet keep their side: the table
// is a crown side or none, and the export reads back as the same stone,
// table up.
TEST(UserDiamondSetUp, DesignsWithTheirCuletLargerThanTheTableKeepTheirSide)
{
    // An octagonal girdle of apothem 1, a crown at 45 degrees, a flat culet
    // 0.7 below the girdle's middle; with a table at 1.5 or none.
    const std::string octagon = " 0 12 24 36 48 60 72 84\n";
    // In the design's frame the crown planes meet the girdle at 1.2 sqrt 2 - 1 = 0.697 and each
    // other at 1.697. A table at 1.5 therefore has an apothem of only 0.197, while the culet at
    // -0.7 has the full apothem 1. Picking the largest flat side as the table would turn both
    // stones over.
    const struct {
        const char* what;
        std::string text;
        bool table;
    } cases[] = {
        {"tableless", "GemCad 5.0\ng 96 0\na 180 0.7 0 n K\na 90 1" + octagon + "a 45 1.2" + octagon, false},
        {"small table", "GemCad 5.0\ng 96 0\na 0 1.5 0 n T\na 180 0.7 0 n K\na 90 1" + octagon + "a 45 1.2" + octagon,
         true},
    };
    vt_test::TempFolder folder;
    for (const auto& c : cases) {
        GEMCAD_DESIGN design;
        ASSERT_TRUE(design.readText(c.text)) << c.what;
        std::string why;
        std::unique_ptr<POLYHEDRON> stone(design.makeStone(why));
        ASSERT_TRUE(stone) << c.what << ": " << why;
        // The volume is kept for the comparison with the stone read back; it does not depend on
        // how the stone is turned or shifted.
        const double volume = stone->volume();
        USERDIAMOND m;
        ASSERT_TRUE(m.setFromPolyhedron(stone.get(), &design, true, false, false)) << c.what;
        // The crown, towards -z, reaches farther from the girdle than the
        // culet, towards +z.
        double low = 0, high = 0;
        for (const DEVORU& v : m.stone().vertices) {
            low = std::min(low, v.z);
            high = std::max(high, v.z);
        }
        EXPECT_GT(-low, high) << c.what;
        const int table = m.findTable();
        EXPECT_EQ(table >= 0, c.table) << c.what;
        if (table >= 0) {
            EXPECT_LT(m.storedSidePlanes()[static_cast<size_t>(table)].normal.z, -0.99) << c.what;
        }
        // The vertical girdle sides run straight down to the culet, so nothing slopes below the
        // girdle, while the crown has a real height.
        EXPECT_GT(m.stone().relativeCrownHeight, m.stone().relativePavilionDepth) << c.what;

        const std::string path = folder.file("stone.asc");
        // The export is written from the stored user diamond, read into a fresh design and made
        // into a stone again, so an error in either direction shows.
        ASSERT_TRUE(m.writeGemCad(path.c_str(), nullptr)) << c.what;
        GEMCAD_DESIGN back;
        ASSERT_TRUE(back.read(path.c_str())) << c.what;
        std::unique_ptr<POLYHEDRON> again(back.makeStone(why));
        ASSERT_TRUE(again) << c.what << ": " << why;
        // The tolerance is relative to the volume.
        EXPECT_NEAR(again->volume(), volume, 1e-7 * volume) << c.what;  // distances of 8 decimals
        // The culet still faces down in the design's frame, the crown up.
        bool culet = false, crown = false;
        for (const GEMCAD_TIER& tier : back.tiers()) {
            // An export upside down would have the same volume, so the signs of the elevations are
            // checked: the culet at -90 degrees, and one tier of eight facets at +45 degrees.
            culet |= std::fabs(tier.elevation + std::numbers::pi / 2) < 1e-9;
            crown |= std::fabs(tier.elevation - std::numbers::pi / 4) < 1e-9 && tier.facets.size() == 8;
        }
        EXPECT_TRUE(culet && crown) << c.what << "\n" << back.text();
    }
}

const DIMENSION_RECIPE* Recipe(const USERDIAMOND& m, int id)
{
    // The result points into the stone's own list, so it holds until that list changes. An id
    // without a recipe gives null.
    for (const DIMENSION_RECIPE& r : m.stone().recipes) {
        if (r.id == id) {
            return &r;
        }
    }
    return nullptr;
}

// A user diamond set up from the frustum stone with the heading lines.
std::unique_ptr<USERDIAMOND> WithPolishData(std::vector<std::string> headings)
{
    GEMCAD_DESIGN design;
    design.setHeadings(std::move(headings));
    auto m = std::make_unique<USERDIAMOND>();
    auto stone = FrustumStone();
    // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function returning
    // a pointer cannot do.
    EXPECT_TRUE(m->setFromPolyhedron(stone.get(), &design, true, false, false));
    // The design and the polyhedron end with this function; what the tests read later comes from
    // the user diamond itself.
    return m;
}

}  // namespace

TEST(UserDiamondPolishData, ParsesWordsOfTheHeadingLines)
{
    // hasType and type are the expected cutting type; a line without a known one leaves them false
    // and 0. The values are compared for the first recipe alone.
    struct Case {
        std::string line;
        bool hasType;
        int type;
        std::vector<std::vector<int>> recipes;  // id, then the codes
        std::vector<double> values;             // of the first recipe's steps
    };
    // Keywords match in upper or lower case, and quotes hold a name of two words together. A later
    // known cutting type wins over an unknown or earlier one. In the Rotate line the operand "abc"
    // reads as 0 and "1,5" as 1, since the number ends at the comma.
    const std::vector<Case> cases = {
        {"norvetpolishdata /cuttingtype oval /customvalue width globalmax perpendicular localmin", true, 4,
         {{2, 3, 5, 7}}, {0, 0, 0}},
        {"NorvetPolishData /CustomValue Width", false, 0, {{2}}, {}},
        {"NorvetPolishData /CustomValue Length Rotate", false, 0, {{3}}, {}},
        {"NorvetPolishData /CustomValue Length Rotate 22.5 Min abc Max 1,5", false, 0, {{3, 6, 9, 10}},
         {22.5, 0, 1}},
        // A Value without a recipe word adds nothing; the word is a step.
        {"NorvetPolishData /CustomValue Diameter4 Value Average Value diametermin", false, 0, {{9, 1, 4}}, {0, 0}},
        {"NorvetPolishData /CustomValue Nothing GlobalMin", false, 0, {}, {}},
        {"NorvetPolishData stray /CuttingType Unknown /CuttingType Pear", true, 6, {}, {}},
        {"OtherData /CuttingType Oval", false, 0, {}, {}},
        {"NorvetPolishData", false, 0, {}, {}},
        {"\"NorvetPolishData\" /CuttingType \"Square Radiant\" /CuttingType \"Radiant\"", true, 15, {}, {}},
    };
    for (const Case& c : cases) {
        bool hasType = false;
        int type = 0;
        std::vector<DIMENSION_RECIPE> recipes;
        ParsePolishData({c.line}, &hasType, &type, recipes);
        EXPECT_EQ(hasType, c.hasType) << c.line;
        EXPECT_EQ(type, c.type) << c.line;
        // A wrong count stops the test here, because the loops below index both lists by the same
        // number.
        ASSERT_EQ(recipes.size(), c.recipes.size()) << c.line;
        for (size_t i = 0; i < recipes.size(); ++i) {
            std::vector<int> got = Codes(recipes[i]);
            // The id goes in front of the codes to give the same layout as the expected list.
            got.insert(got.begin(), recipes[i].id);
            EXPECT_EQ(got, c.recipes[i]) << c.line;
        }
        // The cases that list values also expect a recipe, so recipes[0] exists whenever this loop
        // runs.
        for (size_t k = 0; k < c.values.size(); ++k) {
            EXPECT_DOUBLE_EQ(recipes[0].steps[k].value, c.values[k]) << c.line << " step " << k;
        }
    }
}

TEST(UserDiamondPolishData, ParsedRecipeReplacesTheDefault)
{
    auto m = WithPolishData(
        {"norvetpolishdata /cuttingtype oval /customvalue width globalmax perpendicular localmin"});
    EXPECT_TRUE(m->stone().hasCuttingType);
    EXPECT_EQ(m->stone().cuttingType, 4);
    // Defaults of an oval: 4, 5, 3, 2; recipe 2 replaced in place.
    std::vector<int> ids;
    // The order matters as well as the content: appending the parsed recipe would give 2 twice or
    // move it, and a reader of the list would find another one first.
    for (const DIMENSION_RECIPE& r : m->stone().recipes) {
        ids.push_back(r.id);
    }
    EXPECT_EQ(ids, (std::vector<int>{4, 5, 3, 2}));
    EXPECT_EQ(Codes(*Recipe(*m, 2)),
              (std::vector<int>{RECIPE_GLOBAL_MAX, RECIPE_PERPENDICULAR, RECIPE_LOCAL_MIN}));
    // A recipe that the heading does not mention keeps its default steps.
    EXPECT_EQ(Codes(*Recipe(*m, 3)), (std::vector<int>{RECIPE_GLOBAL_MAX}));
}

TEST(UserDiamondPolishData, DimensionParameters)
{
    // The frustum stone's outline is a square of edge 2: widths from 2 (along
    // the axes) to 2 sqrt 2 (along the diagonals).
    const double diagonal = 2 * std::sqrt(2.0);
    {
        // Value 150 evaluates recipe 2, the Width, and 151 recipe 3. Values 148 and 149 are the
        // least and greatest width, and come out here although the recipe has no steps.
        auto m = WithPolishData({"NorvetPolishData /CustomValue Width"});
        EXPECT_EQ(Get(*m, 150), 0.0);  // no steps: value 0, success
        EXPECT_NEAR(Get(*m, 148), 2.0, 1e-9);
        EXPECT_NEAR(Get(*m, 149), diagonal, 1e-9);
        double v = 0;
        EXPECT_EQ(m->getValue(151, &v), 0);  // cutting type 0 has no recipe 3
        EXPECT_EQ(m->getValue(152, &v), 0);
    }
    {
        // One step that cannot be evaluated makes the whole value fail, even after a step that
        // succeeded.
        auto m = WithPolishData({"NorvetPolishData /CustomValue Width GlobalMin n/a"});
        double v = 0;
        EXPECT_EQ(m->getValue(150, &v), 0);
    }
    {
        // Width names itself, a cycle of length one, which must end in a failure and not in
        // endless expansion.
        auto m = WithPolishData({"NorvetPolishData /CustomValue Width Value Width"});
        double v = 0;
        EXPECT_EQ(m->getValue(150, &v), 0);
    }
    {
        // A Value step may name recipe 4 and may sit inside it.
        auto m = WithPolishData({"NorvetPolishData /CustomValue Width Value DiameterMin Rotate 45",
                                 "NorvetPolishData /CustomValue DiameterMin Value Diameter1",
                                 "NorvetPolishData /CustomValue Diameter1 GlobalMin"});
        EXPECT_NEAR(Get(*m, 148), 2.0, 1e-9);
        // The names resolve through three recipes: Width to DiameterMin to Diameter1, whose
        // GlobalMin finds the width 2 along an axis. The Rotate 45 of Width then moves to the
        // diagonal, where the width is 2 sqrt 2, about 2.83.
        EXPECT_NEAR(Get(*m, 150), diagonal, 1e-9);
    }
    {
        // Triangle step cut defaults: 7 and 8 rotate a third of a turn.
        auto m = WithPolishData({"NorvetPolishData /CuttingType TriangleStepCut"});
        EXPECT_EQ(m->stone().cuttingType, 14);
        // Five ids in a row must succeed from the defaults alone, as the heading gives a type and
        // no recipe of its own.
        for (int id : {150, 151, 152, 153, 154}) {
            double v = 0;
            EXPECT_EQ(m->getValue(id, &v), 1) << id;
        }
    }
    // Without a design the stone has no recipes.
    USERDIAMOND plain;
    auto stone = FrustumStone();
    ASSERT_TRUE(plain.setFromPolyhedron(stone.get(), nullptr, true, false, false));
    for (int id = 148; id <= 155; ++id) {
        double v = 0;
        EXPECT_EQ(plain.getValue(id, &v), 0) << id;
    }
}

TEST(UserDiamondRecipes, StepsOverAProfile)
{
    // The profile holds 360 widths over half a turn, one per half degree. When all are equal the
    // first index wins, so GlobalMin yields 0.
    std::vector<double> round(360, 3.0);
    int index = 0;
    double value = 0;
    ASSERT_TRUE(EvaluateRecipe({{RECIPE_GLOBAL_MIN, 0, 0}}, &index, &value, round.data(), 360));
    EXPECT_EQ(index, 0);
    EXPECT_EQ(value, 3.0);
    ASSERT_TRUE(EvaluateRecipe({{RECIPE_PERPENDICULAR, 0, 0}}, &index, &value, round.data(), 360));
    // A right angle is 180 samples at half a degree each.
    EXPECT_EQ(index, 180);

    // One maximum at 100, one minimum at 280.
    std::vector<double> p(360);
    for (int i = 0; i < 360; ++i) {
        // One full cosine period over the 360 samples: it falls from index 100 to index 280 and
        // rises again across the wrap at the end.
        p[static_cast<size_t>(i)] = 10 + std::cos((i - 100) * std::numbers::pi / 180);
    }
    // The start index matters just for steps that work from the current direction; a global search
    // ignores it.
    struct Case {
        std::vector<RECIPE_STEP> steps;
        int start;
        int index;
    };
    // Degrees count twice as samples, and indices wrap at 360. Rotate 120 from 300 gives 300 + 240
    // = 540, which is 180. LocalMin from 250 sees 230 to 270 and stops at the edge 270, short of
    // the true minimum 280. Max 2 reaches 4 samples, from 80 to 84. In the last case 280 turns by
    // 180 to 460, which is 100, already the maximum.
    const std::vector<Case> cases = {
        {{{RECIPE_GLOBAL_MIN, 0, 0}}, 0, 280},
        {{{RECIPE_GLOBAL_MAX, 0, 0}}, 10, 100},
        {{{RECIPE_ROTATE, 120, 0}}, 300, 180},
        {{{RECIPE_ROTATE, -120, 0}}, 100, 220},
        {{{RECIPE_LOCAL_MIN, 0, 0}}, 250, 270},  // half width 20 samples
        {{{RECIPE_LOCAL_MAX, 0, 0}}, 350, 10},
        {{{RECIPE_MIN, 5, 0}}, 275, 280},  // half width 10 samples
        {{{RECIPE_MAX, 2, 0}}, 80, 84},
        {{{RECIPE_GLOBAL_MIN, 0, 0}, {RECIPE_PERPENDICULAR, 0, 0}, {RECIPE_LOCAL_MAX, 0, 0}}, 7, 100},
    };
    for (const Case& c : cases) {
        index = c.start;
        ASSERT_TRUE(EvaluateRecipe(c.steps, &index, &value, p.data(), 360)) << c.start;
        EXPECT_EQ(index, c.index) << c.start;
        // The value must be the sample at the final index itself, so it is compared exactly.
        EXPECT_EQ(value, p[static_cast<size_t>(c.index)]);
    }
    // Average ignores the state; "n/a" and an unexpanded Value fail.
    index = 17;
    ASSERT_TRUE(EvaluateRecipe({{RECIPE_GLOBAL_MIN, 0, 0}, {RECIPE_AVERAGE, 0, 0}}, &index, &value, p.data(), 360));
    // The mean over a full cosine period is the constant part, 10, whatever direction the step
    // before it chose.
    EXPECT_NEAR(value, 10.0, 1e-12);
    EXPECT_FALSE(EvaluateRecipe({{RECIPE_NONE, 0, 0}}, &index, &value, p.data(), 360));
    // A Value step is a reference to another recipe and has to be replaced by ExpandRecipe()
    // before a profile is evaluated.
    EXPECT_FALSE(EvaluateRecipe({{RECIPE_VALUE, 0, 2}}, &index, &value, p.data(), 360));
}

TEST(UserDiamondRecipes, ExpansionStopsAtCyclesAndDepth)
{
    auto recipe = [](int id, std::vector<RECIPE_STEP> steps) { return DIMENSION_RECIPE{id, std::move(steps)}; };
    const RECIPE_STEP min{RECIPE_GLOBAL_MIN, 0, 0};
    auto value = [](int id) { return RECIPE_STEP{RECIPE_VALUE, 0, id}; };
    // A chain 1 -> 2 -> ... -> n of Value steps ending in GlobalMin.
    auto chain = [&](int n) {
        // Each recipe refers to the next by id, so a chain of n needs n levels of expansion; the
        // last one holds a real step.
        std::vector<DIMENSION_RECIPE> list;
        for (int id = 1; id < n; ++id) {
            list.push_back(recipe(id, {value(id + 1)}));
        }
        list.push_back(recipe(n, {min}));
        return list;
    };
    std::vector<int> path;
    std::vector<RECIPE_STEP> out;
    auto five = chain(5);
    // The limit of 5 admits a chain of five recipes and refuses the sixth. The five collapse to
    // the one GlobalMin step at the end, and the path of open recipes is empty again.
    EXPECT_TRUE(ExpandRecipe(path, 0, 5, out, five, five[0]));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].code, RECIPE_GLOBAL_MIN);
    EXPECT_TRUE(path.empty());
    auto six = chain(6);
    out.clear();
    EXPECT_FALSE(ExpandRecipe(path, 0, 5, out, six, six[0]));
    // Recipe 2 leads to 3 and back to 2. The GlobalMin before the reference does not rescue the
    // expansion.
    auto cycle = std::vector<DIMENSION_RECIPE>{recipe(2, {value(3)}), recipe(3, {min, value(2)})};
    EXPECT_FALSE(ExpandRecipe(path, 0, 5, out, cycle, cycle[0]));
    // A reference to an id that the list lacks is a failure, not an empty step.
    auto missing = std::vector<DIMENSION_RECIPE>{recipe(2, {value(7)})};
    EXPECT_FALSE(ExpandRecipe(path, 0, 5, out, missing, missing[0]));
    // The same recipe twice in a row is no cycle.
    auto twice = std::vector<DIMENSION_RECIPE>{recipe(2, {value(4), value(4)}), recipe(4, {min})};
    out.clear();
    EXPECT_TRUE(ExpandRecipe(path, 0, 5, out, twice, twice[0]));
    EXPECT_EQ(out.size(), 2u);
}

TEST(UserDiamondRecipes, WindowTiesKeepTheCentre)
{
    // Centre 7 wraps to 1 in six samples. The window holds the values 1, 5, 1, 1, 9: the minimum 1
    // occurs at 5, 1 and 2, and the centre wins the tie. The 9 at index 4 lies outside the window.
    const std::vector<double> p = {5, 1, 1, 9, 9, 1};
    double lo = 0, hi = 0;
    int loAt = -1, hiAt = -1;
    FindExtremeInWindow(&lo, &loAt, &hi, &hiAt, p.data(), 6, 7, 2);  // centre 1, samples 5, 0, 1, 2, 3
    EXPECT_EQ(loAt, 1);
    EXPECT_EQ(lo, 1);
    EXPECT_EQ(hiAt, 3);
    EXPECT_EQ(hi, 9);
    // Results that are not wanted may be null. The window 2 to 4 holds 1, 9, 9, so the minimum is
    // at its left edge.
    FindExtremeInWindow(nullptr, &loAt, nullptr, nullptr, p.data(), 6, 3, 1);
    EXPECT_EQ(loAt, 2);
}

// ---------------------------------------------------------------------------
// Generation of an adjustable stone

TEST(UserDiamondRecut, CrownHeightRequestMovesTheCrownOnce)
{
    USERDIAMOND m;
    auto stone = FrustumStone();
    ASSERT_TRUE(m.setFromPolyhedron(stone.get(), nullptr, true, false, false));
    ASSERT_TRUE(m.isAdjustable());
    EXPECT_EQ(m.stone().tableFlags & 1u, 1u);
    EXPECT_DOUBLE_EQ(m.stone().tableScale, 1.0);
    const double crownGirdleZ = m.stone().crownGirdleZ;
    // The crown spans z = -0.1 to -0.5, a height of 0.4, which is 0.2 of the reference diameter.
    EXPECT_NEAR(crownGirdleZ, -0.1, 1e-9);
    EXPECT_NEAR(MinZ(m), -0.5, 1e-9);
    std::vector<DEVORU> before(m.vertices, m.vertices + m.vertexCount);

    const double crown = Get(m, 38);
    EXPECT_NEAR(crown, 0.2, 1e-9);  // 0.4 of a reference diameter 2
    double larger = crown * 1.1;
    // The request is a ratio: 0.22 of 2 is 0.44. The shape is read after recalculate(), which
    // generates the stone with the request in it.
    ASSERT_EQ(m.setValue(38, &larger), 1);
    m.recalculate();
    // The table moves from 0.4 to 0.44 away from the girdle; its outline
    // keeps its size.
    EXPECT_NEAR(MinZ(m), crownGirdleZ - 0.44, 1e-9);
    int table = 0;
    for (int i = 0; i < m.vertexCount; ++i) {
        // The table's corners are found by their height, as their numbers may change when the
        // stone is generated anew.
        if (std::fabs(m.vertices[i].z - MinZ(m)) < 1e-9) {
            ++table;
            EXPECT_NEAR(std::fabs(m.vertices[i].x), 0.5, 1e-9);
            EXPECT_NEAR(std::fabs(m.vertices[i].y), 0.5, 1e-9);
        }
    }
    EXPECT_EQ(table, 4);
    EXPECT_EQ(m.vertexCount, static_cast<int>(before.size()));
    EXPECT_NEAR(Get(m, 38), larger, 1e-12);

    // A second pass without a new request must repeat the first bit for bit. Raising the already
    // raised crown by another tenth would take it to 0.484.
    std::vector<DEVORU> once(m.vertices, m.vertices + m.vertexCount);
    m.recalculate();
    ASSERT_EQ(m.vertexCount, static_cast<int>(once.size()));
    for (size_t i = 0; i < once.size(); ++i) {
        EXPECT_EQ(m.vertices[i].x, once[i].x);
        EXPECT_EQ(m.vertices[i].z, once[i].z);
    }
}

TEST(UserDiamondRecut, SizeScalesAndSidesWithoutStoredPlaneHaveNoSource)
{
    USERDIAMOND m;
    auto box = Box();
    ASSERT_TRUE(m.setFromPolyhedron(box.get(), nullptr, true, false, false));
    m.setSizeSingle(4.0f);  // twice the reference diameter
    m.recalculate();
    // Size 4 over a reference diameter of 2 is a factor of 2, so the table goes from z = -1 to -2.
    EXPECT_NEAR(MinZ(m), -2.0, 1e-9);

    // A correction that pushes the +z side out of the work cube leaves the
    // cube's own side there.
    size_t up = 0;
    for (size_t j = 0; j < m.storedSidePlanes().size(); ++j) {
        if (m.storedSidePlanes()[j].normal.z > 0.99) {
            up = j;
        }
    }
    // Corrections are indexed like the stored planes, so the side is found there and not among the
    // generated sides, whose order may differ.
    m.offsetCorrections()[up] = 5000;
    m.recalculate();
    // The body stays closed with six sides: the work cube's face takes the place of the side that
    // was pushed out.
    ASSERT_EQ(m.sideCount, 6);
    int withoutSource = 0;
    for (int j = 0; j < m.sideCount; ++j) {
        // A generated side names its stored plane by index; a negative source marks a face of the
        // work cube, which has no class and no name.
        if (m.sideSources()[static_cast<size_t>(j)] < 0) {
            ++withoutSource;
            EXPECT_EQ(m.sideClasses()[static_cast<size_t>(j)], SIDE_CLASS_NONE);
            EXPECT_EQ(m.sideNames()[static_cast<size_t>(j)], "");
            EXPECT_NEAR(m.sides[j].plane.normal.z, 1.0, 1e-12);
            EXPECT_NEAR(m.sides[j].plane.d, -m.workCubeHalfSize(), 1e-9);
        }
    }
    EXPECT_EQ(withoutSource, 1);
}

TEST(UserDiamondRecut, StoreWithoutGeometryOrScale)
{
    // No stored vertices: the plain work cube, none of its sides stored.
    USERDIAMOND empty;
    // Initialising returns 0 here and in the unscaled case below, so the return value does not
    // tell the two apart; the vertex count, 8 or 0, does.
    EXPECT_EQ(empty.initVertex(), 0);
    EXPECT_EQ(empty.vertexCount, 8);
    ASSERT_EQ(empty.sideCount, 6);
    EXPECT_EQ(empty.sideSources(), std::vector<int>(6, -1));
    EXPECT_EQ(empty.sideClasses(), std::vector<int>(6, SIDE_CLASS_NONE));
    EXPECT_EQ(empty.sideNames(), std::vector<std::string>(6));

    // A stored stone without a positive reference diameter generates
    // nothing.
    AssertCounter asserts;
    USERDIAMOND unscaled;
    SetBoxStone(unscaled, true);
    // Sizes are taken relative to the reference diameter, so with 0 there is no scale to work
    // from. One assertion is reported and the generated lists stay empty.
    unscaled.stone().referenceDiameter = 0;
    EXPECT_EQ(unscaled.initVertex(), 0);
    EXPECT_EQ(unscaled.vertexCount, 0);
    EXPECT_TRUE(unscaled.sideSources().empty());
    EXPECT_EQ(asserts.count, 1);
}

TEST(UserDiamondRecut, ShortCorrectionListsApplyWhereTheyReach)
{
    AssertCounter asserts;
    USERDIAMOND m;
    auto box = Box();
    ASSERT_TRUE(m.setFromPolyhedron(box.get(), nullptr, true, false, false));
    // Two entries are left for six sides. The missing ones must be reported once, not per side,
    // and the stone still comes out complete.
    m.azimuthCorrections().resize(2);
    m.recalculate();
    EXPECT_EQ(m.sideCount, 6);
    EXPECT_EQ(asserts.count, 1);
}

// ---------------------------------------------------------------------------
// Convexity and rebuilds

namespace {

// An L-shaped prism: the notch makes one concave edge.
std::unique_ptr<POLYHEDRON> NotchedBox()
{
    // The outline runs counter-clockwise seen from +z. The inward corner is (1, 1), and its
    // vertical edge is the concave one.
    const std::vector<std::pair<double, double>> outline = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
    std::vector<DEVORU> v;
    for (double z : {0.0, 1.0}) {
        for (auto [x, y] : outline) {
            v.emplace_back(x, y, z);
        }
    }
    // Loops turn counter-clockwise seen from outside. The lower face therefore runs through the
    // outline backwards, so its normal points to -z.
    std::vector<std::vector<int>> loops = {{5, 4, 3, 2, 1, 0}, {6, 7, 8, 9, 10, 11}};
    for (int k = 0; k < 6; ++k) {
        // The last wall joins corner 5 to corner 0. Corners k and k + 6 lie above each other.
        const int next = (k + 1) % 6;
        loops.push_back({k, next, next + 6, k + 6});
    }
    return Make(v, loops);
}

// A double pyramid over a rhombus whose apexes lie (almost) in its plane:
// every rebuild is a sliver with degenerate sides again.
std::unique_ptr<POLYHEDRON> FlatStone()
{
    const std::vector<DEVORU> v = {DEVORU(0, 1e-317, 2e-308), DEVORU(0, -0.8, 0), DEVORU(-1, 0, 0),
                                   DEVORU(1, 0, 0),           DEVORU(0, 0.8, 0),  DEVORU(0, 0, -1.4e-10)};
    // The count of 12 satisfies Euler's relation with 6 corners and 8 sides, so a refusal of this
    // stone comes from its shape and not from the count.
    return Make(v, {{0, 1, 2}, {0, 2, 4}, {0, 4, 3}, {0, 3, 1}, {5, 2, 1}, {5, 4, 2}, {5, 3, 4}, {5, 0, 4}}, 12);
}

// A "CUT1" or "CUT2" record of the polyhedron, size 9, with the values of
// a diamond (none without one).
std::vector<unsigned char> OldRecord(const char* tag, POLYHEDRON& p, DIAMOND_PRICE* values = nullptr)
{
    // The order of the writes is the record's layout: tag, a zero word, the polyhedron, for CUT2
    // alone 32 reserved bytes, the size as a double, then the table of values.
    MEMORY_STREAM s(0);
    s.write(tag, 4);
    const uint32_t zero = 0;
    s.write(&zero, 4);
    p.write(s);
    if (tag[3] == '2') {
        const unsigned char reserved[32] = {};
        s.write(reserved, 32);
    }
    const double size = 9.0;
    s.write(&size, 8);
    if (values) {
        values->writeValueTable(s);
    } else {
        // Without a diamond the table of values is a tag followed by zero, so a reader still finds
        // a complete record.
        s.write("APD1", 4);
        s.write(&zero, 4);
    }
    return Written(s);
}

}  // namespace

TEST(UserDiamondConvexity, ConcaveEdgesOfClosedPolyhedra)
{
    USERDIAMOND m;
    auto box = Box();
    EXPECT_TRUE(m.isConvexForEditing(box.get()));
    auto notched = NotchedBox();
    // The concave test below is meaningful only for a closed body: 12 + 8 = 18 + 2.
    ASSERT_EQ(notched->vertexCount + notched->sideCount, notched->boneCount + 2);
    EXPECT_FALSE(m.isConvexForEditing(notched.get()));
    auto loops = OpenBoxLoops();
    loops.pop_back();
    // One side removed but 12 bones kept: 8 + 5 is 13, not 14, so the body is open. Such a body,
    // like a null pointer, counts as convex.
    auto open = Make(BoxVertices(), loops, 12);
    EXPECT_TRUE(m.isConvexForEditing(open.get()));
    EXPECT_TRUE(m.isConvexForEditing(nullptr));
    auto stone = FrustumStone();
    EXPECT_TRUE(m.isConvexForEditing(stone.get()));
}

TEST(UserDiamondConvexity, OldRecordsAreAdjustableWhenConvex)
{
    for (bool convex : {true, false}) {
        auto p = convex ? Box() : NotchedBox();
        USERDIAMOND m;
        // Being concave does not stop the record from loading; it just makes the stone fixed. The
        // sides and corners arrive in both cases.
        m.readCut(*StreamOf(OldRecord("CUT2", *p)));
        EXPECT_EQ(m.isAdjustable(), convex);
        EXPECT_EQ(m.stone().loops.size(), static_cast<size_t>(p->sideCount));
        EXPECT_EQ(m.vertexCount, p->vertexCount);
    }
}

TEST(UserDiamondConvexity, ShortOrBadOldRecordsChangeNothing)
{
    auto box = Box();
    const std::vector<unsigned char> bytes = OldRecord("CUT1", *box);
    // The record is cut at every seventh length from 4 on, so its tag is complete and the failure
    // falls into the parts behind it.
    for (size_t n = 4; n < bytes.size(); n += 7) {
        USERDIAMOND m;
        SetBoxStone(m);
        // The bytes of the diamond's own record serve as a snapshot: equal bytes before and after
        // mean that what is saved did not change.
        const std::vector<unsigned char> before = RecordOf(m);
        auto s = StreamOf(std::vector<unsigned char>(bytes.begin(), bytes.begin() + static_cast<long>(n)));
        EXPECT_THROW(m.readCut(*s), _ErrorState) << n;
        EXPECT_EQ(RecordOf(m), before) << n;
    }
    USERDIAMOND m;
    // The uncut record must load, which shows that the failures above came from the missing bytes.
    auto s = StreamOf(bytes);
    m.readCut(*s);
    EXPECT_TRUE(m.isAdjustable());
    EXPECT_EQ(m.sideCount, 6);
}

TEST(UserDiamondConvexity, OldRecordOfARefusedStoneFailsAndChangesNothing)
{
    // A convex stone whose rebuilds never settle, and a value to attach.
    auto flat = FlatStone();
    USERDIAMOND m;
    // Both conditions are needed for the case: the stone passes the convexity check, so the record
    // is read as an adjustable one, and fails later when it is rebuilt.
    ASSERT_TRUE(m.isConvexForEditing(flat.get()));
    ASSERT_EQ(m.convexRebuild(flat.get()), nullptr);
    USERDIAMOND valued;
    QUALITY_CODES* cut = MakeGradeRecord(GRADE_RECORD_CUT);
    // The second number, 12, is the one used to look the value up at the end.
    const int32_t grade[2] = {4, 12};
    cut->setValues(grade);
    valued.attachValue(cut);
    const std::vector<unsigned char> record = OldRecord("CUT1", *flat, &valued);

    SetBoxStone(m);
    // The stretch is read back separately at the end, next to the comparison of the record bytes.
    m.transformation()[USER_STRETCH_X] = 1.25;
    const std::vector<unsigned char> before = RecordOf(m);
    EXPECT_THROW(m.readCut(*StreamOf(record)), _ErrorState);
    EXPECT_EQ(RecordOf(m), before);
    EXPECT_EQ(m.transformation()[USER_STRETCH_X], 1.25);
    // The record does carry this value, so finding none shows that nothing of a failed record is
    // attached.
    EXPECT_EQ(m.findValue(12), nullptr);
}

TEST(UserDiamondRebuilds, HullAndRebuildsOfBoxes)
{
    USERDIAMOND m;
    auto box = Box();
    std::unique_ptr<POLYHEDRON> hull(m.convexHull(box.get()));
    ASSERT_TRUE(hull);
    EXPECT_EQ(hull->vertexCount, 8);
    EXPECT_EQ(hull->boneCount, 12);
    EXPECT_EQ(hull->sideCount, 6);

    // A box whose -z side is split into two coplanar halves, and a seventh
    // side of no area.
    std::vector<DEVORU> v = BoxVertices();
    v.emplace_back(0, -1, -1);
    v.emplace_back(0, 1, -1);
    // The lower face is split along the line from 8 to 9, which are the middles of two of its
    // edges. The last loop runs from 0 to 8 and back, so it encloses nothing.
    auto split = Make(v,
                      {{4, 5, 6, 7}, {0, 8, 1, 5, 4}, {2, 9, 3, 7, 6}, {0, 4, 7, 3}, {1, 2, 6, 5}, {0, 3, 9, 8},
                       {8, 9, 2, 1}, {0, 8, 0}},
                      20);
    POLYHEDRON* once = nullptr;
    bool degenerate = false;
    m.rebuildFromSidePlanes(split.get(), &once, &degenerate);
    // The raw result gets an owner before the first assertion that can leave the test early.
    std::unique_ptr<POLYHEDRON> onceOwned(once);
    ASSERT_TRUE(once);
    EXPECT_TRUE(degenerate);
    // Sides in one plane merge and the empty side goes, so 8 sides become 6. Corners 8 and 9 then
    // lie inside straight edges and vanish, which leaves 8 of the 10.
    EXPECT_EQ(once->sideCount, 6);
    EXPECT_EQ(once->vertexCount, 8);
    std::unique_ptr<POLYHEDRON> rebuilt(m.convexRebuild(split.get()));
    ASSERT_TRUE(rebuilt);
    EXPECT_EQ(rebuilt->sideCount, 6);

    // A convex polyhedron: the rebuild is one rebuild.
    auto stone = FrustumStone();
    POLYHEDRON* single = nullptr;
    m.rebuildFromSidePlanes(stone.get(), &single, &degenerate);
    std::unique_ptr<POLYHEDRON> singleOwned(single);
    EXPECT_FALSE(degenerate);
    std::unique_ptr<POLYHEDRON> repeated(m.convexRebuild(stone.get()));
    ASSERT_EQ(repeated->vertexCount, single->vertexCount);
    ASSERT_EQ(repeated->sideCount, single->sideCount);
    for (int i = 0; i < single->vertexCount; ++i) {
        // The difference is compared with exactly 0: repeating the rebuild of an already convex
        // stone would move corners by rounding.
        EXPECT_EQ(abs(repeated->vertices[i] - single->vertices[i]), 0.0) << i;
    }
    EXPECT_EQ(m.convexRebuild(nullptr), nullptr);
    // The pointer starts as non-null so that its reset is visible. The stone still belongs to its
    // owner; only this copy of the address is overwritten.
    POLYHEDRON* none = &*stone;
    m.rebuildFromSidePlanes(nullptr, &none, &degenerate);
    EXPECT_EQ(none, nullptr);
}

TEST(UserDiamondRebuilds, HullOfPointsOnASphereKeepsThemAsCornersWithoutNegligibleSides)
{
    // Thousands of points on the unit sphere: every one a corner, some of
    // four or more hull triangles meeting nearly in a plane, some tiny
    // triangles whose neighbours meet just over them.
    std::mt19937_64 random(12345);
    std::uniform_real_distribution<double> unit(-1, 1);
    std::vector<DEVORU> points;
    while (points.size() < 3000) {
        const DEVORU p(unit(random), unit(random), unit(random));
        const double r = abs(p);
        // Points outside the unit ball are dropped, as keeping them would crowd the directions of
        // the cube's corners. Those close to the centre are dropped because dividing by a tiny
        // length is inaccurate.
        if (r > 1e-3 && r <= 1)
            points.push_back(p / r);
    }
    // The cloud has vertices but no bones or sides, so the hull has nothing but the points to go
    // by.
    POLYHEDRON cloud(static_cast<int>(points.size()), 0, 0);
    std::copy(points.begin(), points.end(), cloud.vertices);
    USERDIAMOND m;
    std::unique_ptr<POLYHEDRON> hull(m.convexHull(&cloud));
    ASSERT_TRUE(hull);
    EXPECT_EQ(hull->vertexCount + hull->sideCount, hull->boneCount + 2);
    EXPECT_GT(hull->vertexCount, 2900);
    std::vector<DEVORU> sorted = points;
    auto less = [](const DEVORU& a, const DEVORU& b) { return std::tie(a.x, a.y, a.z) < std::tie(b.x, b.y, b.z); };
    std::sort(sorted.begin(), sorted.end(), less);
    int others = 0;
    for (int i = 0; i < hull->vertexCount; ++i) {
        const DEVORU& v = hull->vertices[i];
        EXPECT_LE(abs(v), 1 + 1e-6) << i;
        // The search starts at the first point whose x is within 1e-9 below the corner. The -2
        // lies under every coordinate on the unit sphere, so points with an equal x are not
        // skipped. The scan then ends at x + 1e-9, which avoids comparing each corner with 3000
        // points.
        auto at = std::lower_bound(sorted.begin(), sorted.end(), DEVORU(v.x - 1e-9, -2, -2), less);
        bool input = false;
        for (; at != sorted.end() && at->x <= v.x + 1e-9 && !input; ++at)
            input = abs(*at - v) <= 1e-9;
        others += !input;
    }
    // Corners that are no input point: apexes over tiny triangles only.
    EXPECT_LE(others, hull->vertexCount / 100);
    for (int j = 0; j < hull->sideCount; ++j) {
        const uint16_t* loop = hull->sides[j].loop;
        const int n = SideLoopLength(loop);
        DEVORU twice(0, 0, 0);
        for (int k = 0; k + 1 < n; ++k)
            twice = twice + (hull->vertices[loop[k]] & hull->vertices[loop[k + 1]]);
        EXPECT_GE(abs(twice) / 2, 1e-6) << "side " << j;
    }
}

TEST(UserDiamondRebuilds, TinyFourSidedSideOfASphereHullGoesLocallyAndCornersStayItsPoints)
{
    // Among these points on the unit sphere three lie within 1e-4 of each
    // other: one hull side is a sliver of four corners under 1e-6 in area,
    // which a raise of its tiny neighbours leaves a triangle that is raised
    // in turn; the body is never rebuilt from its planes, whose meeting
    // points would replace the input points as corners.
    std::mt19937_64 random(12345);
    // The upper 53 bits scaled by 2^-53 give a double from 0 up to but not including 1. No library
    // distribution is involved, and the engine's sequence is fixed by the standard.
    auto unit = [&random] { return static_cast<double>(random() >> 11) * 0x1.0p-53; };
    std::vector<DEVORU> points;
    while (points.size() < 20000) {
        const DEVORU p(2 * unit() - 1, 2 * unit() - 1, 2 * unit() - 1);
        const double r2 = p | p;
        // The bounds are on the squared length, as | is the dot product: 1e-6 here is a length of
        // 1e-3.
        if (r2 <= 1 && r2 >= 1e-6)
            points.push_back(p / std::sqrt(r2));
    }
    POLYHEDRON cloud(static_cast<int>(points.size()), 0, 0);
    std::copy(points.begin(), points.end(), cloud.vertices);
    USERDIAMOND m;
    std::unique_ptr<POLYHEDRON> hull(m.convexHull(&cloud));
    ASSERT_TRUE(hull);
    EXPECT_EQ(hull->vertexCount + hull->sideCount, hull->boneCount + 2);
    EXPECT_GT(hull->vertexCount, 19900);
    std::vector<DEVORU> sorted = points;
    auto less = [](const DEVORU& a, const DEVORU& b) { return std::tie(a.x, a.y, a.z) < std::tie(b.x, b.y, b.z); };
    std::sort(sorted.begin(), sorted.end(), less);
    int exact = 0;
    for (int i = 0; i < hull->vertexCount; ++i) {
        const DEVORU& v = hull->vertices[i];
        // The lookup needs the same ordering by x, y and z as the sort. It is exact: a corner
        // recomputed as the meeting point of planes would usually differ in its last bits and not
        // be counted.
        auto at = std::lower_bound(sorted.begin(), sorted.end(), v, less);
        exact += at != sorted.end() && at->x == v.x && at->y == v.y && at->z == v.z;
    }
    // One in ten may differ, which leaves room for corners made by raising a side's neighbours; a
    // hull rebuilt from its planes as a whole would fall far below this.
    EXPECT_GE(exact, hull->vertexCount * 9 / 10);
    for (int j = 0; j < hull->sideCount; ++j) {
        const uint16_t* loop = hull->sides[j].loop;
        const int n = SideLoopLength(loop);
        DEVORU twice(0, 0, 0);
        for (int k = 0; k + 1 < n; ++k)
            twice = twice + (hull->vertices[loop[k]] & hull->vertices[loop[k + 1]]);
        EXPECT_GE(abs(twice) / 2, 1e-6) << "side " << j;
    }
}

TEST(UserDiamondRebuilds, FlatStoneWhoseRebuildsNeverSettleMakesNone)
{
    USERDIAMOND m;
    auto flat = FlatStone();
    EXPECT_EQ(m.convexRebuild(flat.get()), nullptr);
    // The set-up passes the failed rebuild on as a refusal.
    EXPECT_FALSE(m.setFromPolyhedron(flat.get(), nullptr, true, false, false));
}

TEST(UserDiamondRebuilds, RefusedStoneChangesNothing)
{
    struct Case {
        // hullWhenFixed sends a fixed stone through its hull first; the two cases reach the
        // refusal by different ways through the set-up.
        const char* what;
        bool adjustableBefore;
        bool adjustable;
        bool hullWhenFixed;
    };
    const Case cases[] = {
        {"adjustable stone over a fixed one", false, true, false},
        {"fixed stone through its hull over a fixed one", false, false, true},
    };
    auto flat = FlatStone();
    for (const Case& c : cases) {
        USERDIAMOND m;
        SetBoxStone(m, c.adjustableBefore);
        const std::vector<unsigned char> before = RecordOf(m);
        EXPECT_FALSE(m.setFromPolyhedron(flat.get(), nullptr, c.adjustable, c.hullWhenFixed, false)) << c.what;
        // The kind of the old stone is checked too, since the first case asks for an adjustable
        // stone over a fixed one.
        EXPECT_EQ(m.isAdjustable(), c.adjustableBefore) << c.what;
        EXPECT_EQ(RecordOf(m), before) << c.what;
    }
}

TEST(UserDiamondGirdleStatistics, HeightsAtTheGirdleAzimuths)
{
    USERDIAMOND m;
    auto stone = FrustumStone();
    ASSERT_TRUE(m.setFromPolyhedron(stone.get(), nullptr, true, false, false));
    double v = 0;
    EXPECT_EQ(m.getValue(83, &v), 0);  // no azimuths
    // A single azimuth gives one direction where the statistics need at least two.
    m.stone().azimuths = {0.0};
    EXPECT_EQ(m.getValue(83, &v), 0);  // fewer than two
    // Bezel across a girdle side, valley across a corner.
    m.stone().azimuths = {0.0, std::numbers::pi / 4, std::numbers::pi / 2, 3 * std::numbers::pi / 4};
    // The azimuths are written straight into the store, so the measured proportions have to be
    // worked out again before they are read.
    m.recalculate();
    // Size 2: crown 0.4, pavilion 0.9, girdle 0.2, total 1.5.
    const double measured[USER_PROPORTION_COUNT] = {0.2, 0.2, 0.45, 0.45, 0.1, 0.1, 0.75};
    for (int i = 0; i < USER_PROPORTION_COUNT; ++i) {
        EXPECT_NEAR(m.measured()[i], measured[i], 1e-9) << i;
        // No request has been made, so the targets equal what was measured.
        EXPECT_EQ(m.target()[i], m.measured()[i]) << i;
    }
    for (int id : {83, 84, 85, 86}) {
        EXPECT_NEAR(Get(m, id), 0.1, 1e-9) << id;
    }
    for (int id : {163, 164, 165, 166}) {
        EXPECT_NEAR(Get(m, id), 0.0, 1e-9) << id;
    }
    USERDIAMOND::GIRDLE_STATISTICS st;
    ASSERT_TRUE(m.girdleStatistics(st));
    // The statistics are lengths and not ratios: 1.5 and 0.9, where the proportions above have
    // 0.75 and 0.45.
    EXPECT_NEAR(st.totalHeight, 1.5, 1e-9);
    EXPECT_NEAR(st.bezelPavilion, 0.9, 1e-9);
}

TEST(UserDiamondFreeze, GeneratedStoneBecomesTheStoreWithItsNames)
{
    USERDIAMOND m;
    auto stone = FrustumStone();
    ASSERT_TRUE(m.setFromPolyhedron(stone.get(), nullptr, true, false, false));
    // Distinct names let a side be recognised after freezing, when its number may have changed.
    for (size_t j = 0; j < m.stone().sideNames.size(); ++j) {
        m.stone().sideNames[j] = "F" + std::to_string(j);
    }
    // The crown goes from 0.2 to 0.3 of the diameter 2, that is from 0.4 to 0.6, which puts the
    // table at z = -0.7.
    double taller = Get(m, 38) * 1.5;
    ASSERT_EQ(m.setValue(38, &taller), 1);
    m.recalculate();
    std::map<std::string, double> heightOfName;
    for (int j = 0; j < m.sideCount; ++j) {
        heightOfName[m.sideNames()[static_cast<size_t>(j)]] = m.sides[j].plane.d;
    }
    const double minZ = MinZ(m);
    m.setSelectedSide(3);
    // The plane is copied, because freezing replaces the sides.
    const PLANE selected = m.sides[3].plane;
    m.freezeGeometry();
    // The store holds the taller crown; no request is pending.
    EXPECT_NEAR(MinZ(m), minZ, 1e-9);
    EXPECT_NEAR(Get(m, 38), taller, 1e-9);
    // The selection has to survive, but maybe under another number, so it is compared by the
    // distance of its plane.
    ASSERT_GE(m.selectedSide(), 0);
    EXPECT_NEAR(m.sides[m.selectedSide()].plane.d, selected.d, 1e-9);
    for (int j = 0; j < m.sideCount; ++j) {
        const std::string& name = m.sideNames()[static_cast<size_t>(j)];
        ASSERT_TRUE(heightOfName.count(name)) << name;
        EXPECT_NEAR(heightOfName[name], m.sides[j].plane.d, 1e-9) << name;
    }
    // A fixed stone stays as it is.
    USERDIAMOND fixed;
    SetBoxStone(fixed);
    fixed.recalculate();
    const std::vector<unsigned char> before = RecordOf(fixed);
    fixed.freezeGeometry();
    EXPECT_EQ(RecordOf(fixed), before);
}

TEST(UserDiamondSetUp, ClassifiedPlanesDecideTheSideLists)
{
    auto stone = FrustumStone();
    USERDIAMOND::CLASSIFIED_PLANES planes;
    for (int j = 0; j < stone->sideCount; ++j) {
        const PLANE& p = stone->sides[j].plane;
        if (p.normal.z < -0.99) {
            planes.crownExtra = p;
        } else if (p.normal.z > 0.99) {
            planes.pavilionExtra = p;
        } else if (p.normal.z < -0.1) {
            // The crown sides have a normal z of about -0.78 and are listed. The girdle, at 0, and
            // the pavilion, at about 0.71, match no branch and are deliberately passed to no list.
            planes.crown1.push_back(p);
        }
    }
    planes.azimuths = {0.0, std::numbers::pi / 4};
    USERDIAMOND m;
    // Set to false first, so the check below shows that the set-up itself makes the stone
    // adjustable.
    m.stone().adjustable = false;
    ASSERT_TRUE(m.setFromClassifiedPlanes(stone.get(), planes));
    const STORED_STONE& s = m.stone();
    EXPECT_TRUE(s.adjustable);
    EXPECT_EQ(s.azimuths, planes.azimuths);
    EXPECT_EQ(s.crownSides.size(), 5u);     // the table and four crown sides
    EXPECT_EQ(s.pavilionSides.size(), 1u);  // the culet
    EXPECT_EQ(s.girdleSides.size(), 8u);    // four girdle and four unmatched pavilion sides
    // One zero correction per side: 5 crown, 1 pavilion and 8 girdle sides make 14.
    EXPECT_EQ(m.offsetCorrections(), std::vector<double>(14, 0.0));
    EXPECT_EQ(m.sideCount, 14);
    // The girdle azimuths give the measured proportions.
    double girdle = 0;
    // Two azimuths are enough for the value to exist.
    EXPECT_EQ(m.getValue(83, &girdle), 1);

    USERDIAMOND refused;
    EXPECT_FALSE(refused.setFromClassifiedPlanes(nullptr, planes));
    EXPECT_TRUE(refused.stone().vertices.empty());
}

TEST(UserDiamondRecut, TableScaleWidensTheTableAtEverySize)
{
    // Table half width 0.5 of a girdle half width 1; a table 20 % larger
    // at size 2 (D = 1) and at size 4 (D = 2).
    for (float size : {2.0f, 4.0f}) {
        USERDIAMOND m;
        auto stone = FrustumStone();
        ASSERT_TRUE(m.setFromPolyhedron(stone.get(), nullptr, true, false, false));
        // The scale is set before recalculate(), which carries it into the generated stone.
        m.stone().tableScale = 1.2;
        m.setSizeSingle(size);
        m.recalculate();
        const double D = size / 2.0;
        const double top = MinZ(m);
        // The scale widens the table without moving it: its height depends on the size alone. The
        // half width is 0.5 * 1.2 = 0.6 at size 2 and 1.2 at size 4.
        EXPECT_NEAR(top, -0.5 * D, 1e-9) << size;
        int corners = 0;
        for (int i = 0; i < m.vertexCount; ++i) {
            if (std::fabs(m.vertices[i].z - top) < 1e-9) {
                ++corners;
                EXPECT_NEAR(std::fabs(m.vertices[i].x), 0.6 * D, 1e-9) << size;
                EXPECT_NEAR(std::fabs(m.vertices[i].y), 0.6 * D, 1e-9) << size;
            }
        }
        EXPECT_EQ(corners, 4) << size;
    }
}

TEST(UserDiamondSetUp, SetUpStoneSurvivesItsRecord)
{
    auto m = WithPolishData({"NorvetPolishData /CuttingType Oval /CustomValue Width Value DiameterMin Rotate 45"});
    double width = 0;
    ASSERT_EQ(m->getValue(150, &width), 1);
    const std::vector<unsigned char> written = RecordOf(*m);
    USERDIAMOND copy;
    copy.readCut(*StreamOf(written));
    // The copy generates its stone from what was read. Writing it again must give the same bytes,
    // so neither reading nor generating may alter what is stored.
    copy.recalculate();
    EXPECT_EQ(RecordOf(copy), written);
    EXPECT_NEAR(Get(copy, 150), width, 1e-12);
    ASSERT_EQ(copy.vertexCount, m->vertexCount);
    for (int i = 0; i < m->vertexCount; ++i) {
        // The generated corners must agree exactly, as both stones start from the same stored
        // numbers.
        EXPECT_EQ(abs(copy.vertices[i] - m->vertices[i]), 0.0) << i;
    }
}

}  // namespace user_diamond_analysis_test
