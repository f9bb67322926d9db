// Parameters by id, validity, queries and clones of the brilliant family.

#include "BrilliantTestSupport.h"

#include "Geometry/QualityCodes.h"
#include "appraise/GradeRecords.h"
#include "mainlib/Workspace.h"

#include <cstring>
#include <functional>
#include <string>

namespace brilliant_parameters_test {

using namespace btest;

namespace {

double Get(DIAMOND_PRICE& m, int id)
{
    // A failed read does not stop the test, so a value that no quantity has makes the checks after
    // it fail visibly too.
    double v = -12345;
    EXPECT_EQ(m.getValue(id, &v), 1) << "id " << id;
    return v;
}

// Goes through the checked setter, which refuses a value that would make the stone invalid. Tests
// that need an invalid stone use setValueById or write to the block.
void Set(DIAMOND_PRICE& m, int id, double v)
{
    EXPECT_EQ(m.setValue(id, &v), 1) << "id " << id;
}

// A default brilliant with its geometry (and so its star ratio) built.
std::unique_ptr<BRILLIANT_CUT> BuiltBrilliant()
{
    // The block constructor brings the topology along, which the default constructor does not, so
    // recalculate can really place vertices here.
    auto m = std::make_unique<BRILLIANT_CUT>(DefaultBlock());
    m->recalculate();
    return m;
}

double ExpectedStarRatio(double w)
{
    // The crown width 0.385 gives about 0.6692 and 0.43 about 0.7255. The terms are kept in this
    // order because some tests compare the result exactly.
    return (2.414213562373095 - 0.41421356237309515 / w) / 2;
}

// Puts the refractive index back after a test.
class RefractiveIndexTest : public ::testing::Test {
protected:
    void TearDown() override { SetRefractiveIndex(saved_); }

private:
    // The index is a global setting, so it is saved when the fixture is constructed, before the
    // test body can change it, and restored even after a failed assertion.
    double saved_ = GetRefractiveIndex();
};

}  // namespace

TEST(BrilliantParameters, DefaultBrilliantReportsItsProportions)
{
    BRILLIANT_CUT m;
    EXPECT_EQ(m.cutKind(), 256);
    EXPECT_EQ(m.vertexCount, 0) << "the default brilliant has no topology";
    EXPECT_STREQ(m.cuttingName(), "Brilliant");
    const GUID guid{0xFE6BC6E8, 0x1C29, 0x11D4, {0x8C, 0x66, 0x00, 0x10, 0x5A, 0x71, 0x1E, 0x33}};
    EXPECT_EQ(*m.cuttingGuid(), guid);
    EXPECT_EQ(*m.originalCuttingGuid(), guid);
    EXPECT_EQ(m.size(), 6.0);

    EXPECT_DOUBLE_EQ(Get(m, 7), 0.615);
    EXPECT_DOUBLE_EQ(Get(m, 2), 0.018);
    EXPECT_DOUBLE_EQ(Get(m, 3), 35 * kDegree);
    EXPECT_DOUBLE_EQ(Get(m, 4), 41 * kDegree);
    // Ids 18 and 177 are two views of one block entry: 0.18 is one minus the lower ratio 0.82.
    EXPECT_DOUBLE_EQ(Get(m, 18), 0.18);
    EXPECT_DOUBLE_EQ(Get(m, 177), 0.82);
    EXPECT_EQ(Get(m, 0x11000), 22.5);
    EXPECT_EQ(Get(m, 10), 1.0);
    // The star ratio is derived and stays zero until a build or a setter computes it.
    EXPECT_EQ(m.parameter(BRILLIANT_STAR_RATIO), 0.0);
    EXPECT_EQ(m.isCorrect(), 1);

    // A size of 0 is refused: the stone stays valid.
    const double zero = 0;
    EXPECT_EQ(m.setValue(1, &zero), 0);
    EXPECT_EQ(m.isCorrect(), 1);
}

TEST(BrilliantParameters, BlockConstructorTakesTheSizeFromTheDiameter)
{
    double block[BRILLIANT_BLOCK_COUNT];
    std::copy(DefaultBlock(), DefaultBlock() + BRILLIANT_BLOCK_COUNT, block);
    block[BRILLIANT_DIAMETER] = 8.25;
    BRILLIANT_CUT m(block);
    // The constructor copies the diameter into the size. Were the size left at its default of 6,
    // the next build would write that back over 8.25.
    EXPECT_EQ(m.size(), 8.25);
    EXPECT_EQ(m.cuttingName(), nullptr);
    EXPECT_EQ(m.vertexCount, 89);
    EXPECT_EQ(m.sideCount, 89);
}

TEST(BrilliantParameters, TableSetsCrownWidthAndStarRatio)
{
    BRILLIANT_CUT m;
    Set(m, 7, 0.57);
    EXPECT_DOUBLE_EQ(m.parameter(BRILLIANT_CROWN_WIDTH), 0.43);
    // The star ratio is already up to date here although no build has run: the setter itself keeps
    // it in step with the crown width.
    EXPECT_DOUBLE_EQ(m.parameter(BRILLIANT_STAR_RATIO), ExpectedStarRatio(0.43));
    EXPECT_DOUBLE_EQ(Get(m, 7), 0.57);
}

// Each setter, read back through its own id or the one it sets, and the
// quantities it promises to keep.
TEST(BrilliantParameters, SettersReadBackAndKeepWhatTheyPromise)
{
    // Some ids only offer another way to set a quantity. Those are read back through the id they
    // really change, as id 20 is through the crown angle, id 3.
    struct Case {
        int id;
        double value;
        int readId;
        std::vector<int> kept;
    };
    // The kept ids show which parameter gives way. Setting the crown height, id 5, keeps both
    // angles, so the table has to change; setting the pavilion height, id 6, keeps the crown angle
    // and moves the pavilion angle.
    const Case cases[] = {
        {2, 0.021, 2, {3, 4, 7}},
        {3, 0.6, 3, {2, 4, 7}},
        {20, 0.62, 3, {4, 7}},
        {4, 0.72, 4, {3, 7}},
        {5, 0.15, 5, {3, 4}},
        {6, 0.42, 6, {3, 18}},
        {7, 0.58, 7, {3, 4}},
        {10, 1.3, 10, {7}},
        {18, 0.25, 18, {7}},
        {32, 7.5, 32, {1}},
        {37, 0.03, 37, {3, 4, 7}},
        {38, 0.12, 38, {3, 4}},
        {39, 0.44, 39, {3, 2}},
        {43, 0.6, 3, {38, 4}},
        {48, 0.43, 39, {37, 3}},
        {49, 0.62, 3, {38, 37, 4}},
        {177, 0.8, 177, {7}},
        {178, 0.75, 178, {7}},
    };
    for (const Case& c : cases) {
        // A fresh stone for each case keeps one setter's side effects out of the next case.
        auto m = BuiltBrilliant();
        std::vector<double> before;
        for (int id : c.kept) {
            before.push_back(Get(*m, id));
        }
        Set(*m, c.id, c.value);
        // Several setters solve for a block entry from which the value is computed again, so it
        // returns only to within rounding.
        EXPECT_NEAR(Get(*m, c.readId), c.value, 1e-12) << "set " << c.id;
        for (size_t i = 0; i < c.kept.size(); ++i) {
            EXPECT_NEAR(Get(*m, c.kept[i]), before[i], 1e-12) << "set " << c.id << " keeps " << c.kept[i];
        }
        EXPECT_EQ(m->parameter(BRILLIANT_STAR_RATIO), ExpectedStarRatio(m->parameter(BRILLIANT_CROWN_WIDTH)))
            << "set " << c.id << ": the star ratio follows the crown width";
    }
}

TEST(BrilliantParameters, CrownHeightWithoutSolutionMakesTheModelInvalid)
{
    auto m = BuiltBrilliant();
    const double star = m->parameter(BRILLIANT_STAR_RATIO);
    // The default crown height is about 0.144. Narrowing the crown lowers it only to a point,
    // because the extra rise at the valleys grows at the same time, and at 35 degrees no width
    // gives 0.09.
    const double height = 0.09;
    // The unchecked setter reports success even here. The missing solution shows only as the width
    // -1, which isCorrect then rejects.
    ASSERT_EQ(m->setValueById(5, &height), 1);
    EXPECT_EQ(m->parameter(BRILLIANT_CROWN_WIDTH), -1.0);
    EXPECT_EQ(m->parameter(BRILLIANT_STAR_RATIO), star) << "no star update for a negative width";
    EXPECT_EQ(m->isCorrect(), 0);

    // Through setValue the write is refused and the stone kept.
    auto kept = BuiltBrilliant();
    const double width = kept->parameter(BRILLIANT_CROWN_WIDTH);
    // The checked setter must put the old width back after the failed attempt, not just report the
    // refusal.
    EXPECT_EQ(kept->setValue(5, &height), 0);
    EXPECT_EQ(kept->parameter(BRILLIANT_CROWN_WIDTH), width);
    EXPECT_EQ(kept->isCorrect(), 1);
}

TEST(BrilliantParameters, ValidityBounds)
{
    struct Case {
        const char* what;
        std::function<void(BRILLIANT_BASE_CUT&)> change;
        int valid;
    };
    // Writes the entry straight into the block, so no setter can refuse it or adjust the values
    // that depend on it.
    auto block = [](int index, double v) {
        return [index, v](BRILLIANT_BASE_CUT& m) { m.parameterBlock()[index] = v; };
    };
    // Runs the setter with its dependent updates but without the validity check, so an invalid
    // table still reaches isCorrect.
    auto id = [](int id, double v) { return [id, v](BRILLIANT_BASE_CUT& m) { m.setValueById(id, &v); }; };
    const double nan = std::nan("");
    // The angle limits of 10 and 70 degrees are themselves invalid, while the ends of the table
    // range, 0.1 and 0.73, and of the lower ratio, 0.2 and 0.99, are valid. The girdle may go
    // negative while its height at the bezel, about 0.0177 plus the girdle value, stays above
    // zero: -0.01 leaves 0.0077, but -0.02 gives -0.0023.
    const Case cases[] = {
        {"default", [](BRILLIANT_BASE_CUT&) {}, 1},
        {"crown angle 10 degrees", block(BRILLIANT_CROWN_ANGLE, 10 * kDegree), 0},
        {"crown angle just above 10", block(BRILLIANT_CROWN_ANGLE, 10.001 * kDegree), 1},
        {"crown angle 70 degrees", block(BRILLIANT_CROWN_ANGLE, 70 * kDegree), 0},
        {"crown angle just below 70", block(BRILLIANT_CROWN_ANGLE, 69.999 * kDegree), 1},
        {"pavilion angle 10 degrees", block(BRILLIANT_PAVILION_ANGLE, 10 * kDegree), 0},
        {"pavilion angle 70 degrees", block(BRILLIANT_PAVILION_ANGLE, 70 * kDegree), 0},
        {"table 0.73", id(7, 0.73), 1},
        {"table 0.7301", id(7, 0.7301), 0},
        {"table 0.1", id(7, 0.1), 1},
        {"table 0.0999", id(7, 0.0999), 0},
        {"lower ratio 0.2", block(BRILLIANT_LOWER_RATIO, 0.2), 1},
        {"lower ratio 0.199", block(BRILLIANT_LOWER_RATIO, 0.199), 0},
        {"lower ratio 0.99", block(BRILLIANT_LOWER_RATIO, 0.99), 1},
        {"lower ratio 0.991", block(BRILLIANT_LOWER_RATIO, 0.991), 0},
        {"girdle slightly negative", block(BRILLIANT_GIRDLE_HEIGHT, -0.01), 1},
        {"girdle cut through at the bezel", block(BRILLIANT_GIRDLE_HEIGHT, -0.02), 0},
        {"size 1e-6", id(1, 1e-6), 0},
        {"crown width not a number", block(BRILLIANT_CROWN_WIDTH, nan), 0},
        {"girdle ratio 0", block(BRILLIANT_GIRDLE_RATIO, 0), 0},
        {"girdle ratio negative", block(BRILLIANT_GIRDLE_RATIO, -1.5), 0},
        {"girdle ratio not a number", block(BRILLIANT_GIRDLE_RATIO, nan), 0},
        {"girdle ratio infinite", block(BRILLIANT_GIRDLE_RATIO, HUGE_VAL), 0},
        {"girdle ratio 2", block(BRILLIANT_GIRDLE_RATIO, 2), 1},
    };
    for (const Case& c : cases) {
        auto m = BuiltBrilliant();
        c.change(*m);
        EXPECT_EQ(m->isCorrect(), c.valid) << c.what;
    }
}

TEST(BrilliantParameters, NonPositiveGirdleRatioWouldBuildNoNumbers)
{
    // Why the girdle ratio is checked: an outline normal divides by it.
    double block[BRILLIANT_BLOCK_COUNT];
    std::copy(DefaultBlock(), DefaultBlock() + BRILLIANT_BLOCK_COUNT, block);
    block[BRILLIANT_GIRDLE_RATIO] = 0;
    // Neither the constructor nor recalculate refuses the ratio, so the division reaches the
    // vertices and, through the volume, the mass. Callers have to ask isCorrect.
    BRILLIANT_CUT m(block);
    m.recalculate();
    EXPECT_EQ(m.isCorrect(), 0);
    EXPECT_FALSE(std::isfinite(m.mass()));
}

TEST(BrilliantParameters, DerivedHeightsOfTheDefault)
{
    auto m = BuiltBrilliant();
    const double w = 0.385;
    const double s = ExpectedStarRatio(w);
    const double tb = std::tan(35 * kDegree);
    const double ta = std::tan(41 * kDegree);
    const double c8 = std::cos(kPi / 8);
    const double rise = (1 / std::cos(kPi / 16) - 1) * c8;
    // The extra width that the valleys add, as a function of how far a facet reaches. For x = 1 it
    // reduces to 1 / cos(pi / 16) - 1, about 0.0196, and it grows as x shrinks towards 1 - c8,
    // where it has a pole.
    auto girdleRise = [&](double x) { return rise * x / (x + c8 - 1); };
    // Halving turns widths measured over the diameter into radii, and the tangent turns a radius
    // into a height: (0.0257 + 0.385) * 0.7002 / 2 is about 0.1438.
    const double crown = (girdleRise(s * w) + w) * tb / 2;
    const double pavilion = (girdleRise(0.82) + 1) * ta / 2;
    // The bezel girdle is the thin valley girdle plus the rises of the crown and the pavilion
    // side: 0.0180 / 2 + 0.0173 / 2 + 0.018, about 0.0357.
    const double bezel = (girdleRise(s * w) * tb + girdleRise(0.82) * ta) / 2 + 0.018;

    struct Case {
        int id;
        double value;
    };
    // Heights are fractions of the diameter, except id 53, which is the bezel girdle times the
    // size of 6. Ids 38 and 39 leave out the valley rise that ids 5 and 6 include.
    const Case cases[] = {
        {5, crown},        {6, pavilion},      {19, crown + pavilion + 0.018},
        {37, bezel},       {83, bezel},        {84, bezel},
        {38, w * tb / 2},  {39, ta / 2},       {48, ta / 2},
        {85, 0.018},       {86, 0.018},        {32, 6.0},
        {178, 1 - 0.18 / c8}, {53, bezel * 6.0},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(Get(*m, c.id), c.value, 1e-14) << "id " << c.id;
    }

    // The same heights measured on the built stone, over the diameter:
    // table to the upper valleys, to the upper high points, to the culet.
    EXPECT_NEAR((m->vertices[56].z - m->vertices[0].z) / 6.0, crown, 1e-15);
    EXPECT_NEAR((m->vertices[16].z - m->vertices[0].z) / 6.0, Get(*m, 38), 1e-15);
    EXPECT_NEAR((m->vertices[88].z - m->vertices[0].z) / 6.0, Get(*m, 19), 1e-15);
}

TEST(BrilliantParameters, ValleyGirdleIsNeverNegative)
{
    auto m = BuiltBrilliant();
    // Ids 85 and 86 report the girdle at the valleys and stop at zero, while id 2 returns the raw
    // parameter, so the sign is not lost.
    Set(*m, 2, -0.005);
    EXPECT_EQ(Get(*m, 85), 0.0);
    EXPECT_EQ(Get(*m, 86), 0.0);
    EXPECT_EQ(Get(*m, 2), -0.005);
}

TEST(BrilliantParameters, FishEyeVanishesFromFortyFiveDegrees)
{
    // The formula uses the tangent of twice the pavilion angle, which has its pole at 45 degrees
    // and is negative above it. From there on the answer is a plain zero.
    for (double degrees : {45.0, 45.5, 50.0, 69.0}) {
        auto m = BuiltBrilliant();
        Set(*m, 4, degrees * kDegree);
        EXPECT_EQ(Get(*m, 47), 0.0) << degrees;
    }
    auto m = BuiltBrilliant();
    const double a = 41 * kDegree;
    // At 41 degrees the product of the tangents is about 6.185, so the result is 2 / 7.185 +
    // 0.615, about 0.893.
    EXPECT_DOUBLE_EQ(Get(*m, 47), 2 / (std::tan(2 * a) * std::tan(a) + 1) + 0.615);
}

TEST(BrilliantParameters, KindDependentIds)
{
    struct Case {
        int kind;
        bool lowerLength;
        double symmetry;
    };
    // The sign of the kind matters: 257 and 266 report a symmetry of 180 degrees but their
    // negatives 360, and the lower length exists for 256 and 258 with either sign.
    const Case cases[] = {
        {256, true, 22.5},   {-256, true, 360.0}, {258, true, 360.0},  {-258, true, 360.0},
        {-257, false, 360.0}, {257, false, 180.0}, {266, false, 180.0}, {-266, false, 360.0},
    };
    for (const Case& c : cases) {
        FamilyCut m(c.kind, BRILLIANT_SHAPE_ELLIPTIC);
        // A refused read must leave the caller's variable alone, which the value -7 makes visible.
        double v = -7;
        EXPECT_EQ(m.getValue(178, &v), c.lowerLength ? 1 : 0) << c.kind;
        EXPECT_DOUBLE_EQ(v, c.lowerLength ? 1 - 0.18 / std::cos(kPi / 8) : -7) << c.kind;
        const double length = 0.7;
        EXPECT_EQ(m.setValue(178, &length), c.lowerLength ? 1 : 0) << c.kind;
        // The length is measured along the facet's direction, hence the factor cos(pi / 8): 0.7
        // becomes a lower ratio of about 0.7228. Refused kinds keep 0.82.
        EXPECT_DOUBLE_EQ(m.parameter(BRILLIANT_LOWER_RATIO), c.lowerLength ? (0.7 - 1) * std::cos(kPi / 8) + 1 : 0.82);
        EXPECT_EQ(Get(m, 0x11000), c.symmetry) << c.kind;
        double spread = -7;
        EXPECT_EQ(m.getValue(87, &spread), c.kind == 256 ? 1 : 0) << c.kind;
    }
}

TEST(BrilliantParameters, SpreadFromTheMass)
{
    auto m = BuiltBrilliant();
    ASSERT_GT(m->mass(), 0);
    const double ratio = 6.47 / 6.0;
    // Mass grows with the cube of the size, so the stone's mass is first scaled from diameter 6 to
    // 6.47, a factor of about 1.254, and then taken from 1.
    EXPECT_DOUBLE_EQ(Get(*m, 87), 1 - ratio * ratio * ratio * m->mass());

    // A size of no number or not above zero is never taken; one below
    // 1e-6 gives no spread.
    for (double size : {0.0, -1.0, std::nan("")})
        EXPECT_EQ(m->setValueById(1, &size), 0) << size;
    const double tiny = 1e-7;
    // The unchecked setter takes any positive size, so the spread needs its own lower limit. That
    // limit is inclusive: exactly 1e-6 gives an answer again.
    ASSERT_EQ(m->setValueById(1, &tiny), 1);
    double v = -7;
    EXPECT_EQ(m->getValue(87, &v), 0);
    EXPECT_EQ(v, -7);
    const double least = 1e-6;
    ASSERT_EQ(m->setValueById(1, &least), 1);
    EXPECT_EQ(m->getValue(87, &v), 1);
}

TEST_F(RefractiveIndexTest, KozibeAndFishEyeAngle)
{
    auto m = BuiltBrilliant();
    const double beta = 35 * kDegree;
    // Sets the index explicitly, so that the expected values do not depend on what the global
    // setting was before.
    SetRefractiveIndex(2.423);
    const double kozibe = Get(*m, 46);
    EXPECT_GT(kozibe, -kPi / 2);
    EXPECT_LT(kozibe, kPi / 2);
    const double fishEye = Get(*m, 54);
    EXPECT_EQ(fishEye, ComputeFishEyeAngle(0.615, Get(*m, 37), beta, 41 * kDegree, 2.423));
    EXPECT_LT(std::fabs(fishEye), kPi / 2);

    // Beyond total reflection both fall back to their limits.
    SetRefractiveIndex(1e6);
    const double a = std::atan2(2 * Get(*m, 19), 0.615);
    // For the default stone a is about 63 degrees, so side is the sine of 63 - 90 + 35 = 8
    // degrees. It is positive, and the limit is beta - 90 degrees = -55 degrees.
    const double side = std::sin(a - kPi / 2 + beta);
    EXPECT_EQ(Get(*m, 46), side >= 0 ? beta - kPi / 2 : beta + kPi / 2);
    EXPECT_EQ(Get(*m, 54), kPi);

    // A refractive index of 1 bends nothing: Kozibe is the complement of
    // the angle a.
    SetRefractiveIndex(1.0);
    EXPECT_NEAR(Get(*m, 46), beta - std::asin(side), 1e-15);
    // With index 1 the arcsine undoes the sine: 35 - (a - 90 + 35) leaves 90 degrees - a, about 27
    // degrees.
    EXPECT_NEAR(Get(*m, 46), kPi / 2 - a, 1e-12);
}

TEST(BrilliantParameters, UnknownIdsFailAndLeaveTheOutput)
{
    BRILLIANT_CUT m;
    // The list mixes ids next to known ones, such as 8, 176 and 179, with distant ones, to catch a
    // range check that is one too wide.
    for (int id : {0, 8, 40, 55, 176, 179, 4096, 65537}) {
        double v = -7;
        EXPECT_EQ(m.getValue(id, &v), 0) << id;
        EXPECT_EQ(v, -7);
        EXPECT_EQ(m.setValue(id, &v), 0) << id;
    }
    double size = 7.0;
    EXPECT_EQ(m.setValue(1, &size), 1);
    EXPECT_EQ(Get(m, 1), 7.0);
    // The size and the block's diameter are separate values between builds; recalculate copies the
    // first into the second.
    EXPECT_EQ(m.parameter(BRILLIANT_DIAMETER), 6.0) << "the diameter follows at the next build";
}

TEST(BrilliantParameters, TablePlanesThroughGirdleVertices)
{
    auto m = BuiltBrilliant();
    const DEVORU table = m->sides[0].plane.normal;
    EXPECT_NEAR(table.z, -1.0, 1e-15);
    struct Case {
        int id;
        int first;
        int second;
    };
    // Id 35 passes its planes through an upper and a lower valley point, id 36 through an upper
    // and a lower girdle point.
    for (const Case c : {Case{35, 60, 76}, Case{36, 20, 36}}) {
        // The second field gives the room for the answer in bytes: two planes of four doubles make
        // 64. With 63 the request is refused below.
        DIAMOND_PLANES_RECORD record{c.id, 64, {}};
        ASSERT_EQ(m->getValueRecord(reinterpret_cast<DIAMOND_VALUE_RECORD*>(&record)), 1) << c.id;
        for (int k = 0; k < 2; ++k) {
            const PLANE& p = record.planes[k];
            EXPECT_EQ(p.normal.x, table.x);
            EXPECT_EQ(p.normal.y, table.y);
            EXPECT_EQ(p.normal.z, table.z);
            EXPECT_NEAR((p.normal | m->vertices[k ? c.second : c.first]) + p.d, 0, 1e-15) << c.id;
        }
        // The lower girdle vertex lies deeper: with the normal (0, 0, -1)
        // a plane's offset is its depth.
        EXPECT_GT(record.planes[1].d, record.planes[0].d) << c.id;

        DIAMOND_PLANES_RECORD small{c.id, 63, {}};
        EXPECT_EQ(m->getValueRecord(reinterpret_cast<DIAMOND_VALUE_RECORD*>(&small)), 0);
    }
    // The buffer is large enough here, so the refusal comes from the stone having no vertices to
    // put the planes through.
    DIAMOND_PLANES_RECORD none{35, 64, {}};
    BRILLIANT_CUT empty;
    EXPECT_EQ(empty.getValueRecord(reinterpret_cast<DIAMOND_VALUE_RECORD*>(&none)), 0);

    DIAMOND_VALUE_RECORD plain{7, 8, 0};
    EXPECT_EQ(m->getValueRecord(&plain), 1);
    EXPECT_DOUBLE_EQ(plain.data, 0.615);
}

TEST(BrilliantQueries, AnswersOfTheBrilliant)
{
    auto m = BuiltBrilliant();
    CUT_INFO_RECORD record{};
    // query reports success as 0 and refusal as 1, the reverse of getValue and setValue.
    ASSERT_EQ(m->query(&record, 1), 0);
    const auto* groups = reinterpret_cast<const uint16_t*>(record.words[0]);
    const auto* culet = reinterpret_cast<const uint16_t*>(record.words[3]);
    // Each group ends with END and a second END closes the whole list, so a reader must not stop
    // at the first one.
    EXPECT_EQ(std::vector<uint16_t>(groups, groups + 9),
              (std::vector<uint16_t>{16, END, 0, END, 88, END, 32, END, END}));
    EXPECT_EQ(record.words[1], 1);
    EXPECT_EQ(record.words[2], 8);
    EXPECT_EQ(culet[0], 88);
    EXPECT_EQ(culet[1], END);

    int symmetry = 0;
    EXPECT_EQ(m->query(&symmetry, 19), 0);
    EXPECT_EQ(symmetry, 8);

    for (int kind : {2, 3}) {
        // Filling the record with nines shows that these two kinds write their answer without
        // clearing the first word.
        CUT_INFO_RECORD words{{9, 9, 9, 9}};
        EXPECT_EQ(m->query(&words, kind), 0);
        EXPECT_EQ(words.words[1], 4);
        EXPECT_EQ(words.words[0], 9);
    }

    DEVORU points[4];
    ASSERT_EQ(m->query(points, 4), 0);
    // The table point is raised above corner 0 by 0.0018 of the diameter, 0.0108 here; the shift
    // is negative because heights grow downwards.
    const DEVORU lifted = m->vertices[0] + DEVORU(0, 0, -0.0018 * 6.0);
    EXPECT_EQ(points[0].x, m->vertices[16].x);
    EXPECT_NEAR(abs(points[1] - lifted), 0, 1e-15);
    EXPECT_EQ(points[2].z, m->vertices[88].z);
    EXPECT_EQ(points[3].x, m->vertices[32].x);
    // Kind 5 returns the same profile taken at the valleys, 56 and 72, with the table corner not
    // raised.
    ASSERT_EQ(m->query(points, 5), 0);
    EXPECT_EQ(points[0].y, m->vertices[56].y);
    EXPECT_EQ(points[1].y, m->vertices[0].y);
    EXPECT_EQ(points[2].z, m->vertices[88].z);
    EXPECT_EQ(points[3].z, m->vertices[72].z);

    const uint16_t* girdle = nullptr;
    ASSERT_EQ(m->query(&girdle, 6), 0);
    // 32 upper indices, END, 32 lower indices, END, and a closing END make 67 entries.
    const std::vector<uint16_t> list(girdle, girdle + 67);
    EXPECT_EQ(list[32], END);
    EXPECT_EQ(list[65], END);
    EXPECT_EQ(list[66], END);
    // Every upper girdle vertex once before the break, every lower one after.
    std::vector<uint16_t> upper(list.begin(), list.begin() + 32);
    std::vector<uint16_t> lower(list.begin() + 33, list.begin() + 65);
    // Sorting drops the order around the girdle, so only completeness is checked: after it the
    // upper half must read 16 to 31, then 56 to 71.
    std::sort(upper.begin(), upper.end());
    std::sort(lower.begin(), lower.end());
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(upper[i], 16 + i);
        EXPECT_EQ(upper[16 + i], 56 + i);
        EXPECT_EQ(lower[i], 32 + i);
        EXPECT_EQ(lower[16 + i], 72 + i);
    }

    EXPECT_EQ(m->query(points, 7), 1);
    BRILLIANT_CUT empty;
    EXPECT_EQ(empty.query(points, 4), 1);
    EXPECT_EQ(empty.query(points, 5), 1);
}

TEST(BrilliantClones, CloneSelfBuildsAndCloneCuttingDoesNot)
{
    auto m = BuiltBrilliant();
    m->setCutting(BrilliantCuttingGuid, "Mine");
    Set(*m, 7, 0.6);
    Set(*m, 1, 5.0);
    // The new size reaches the block's diameter only through this build; without it the later
    // comparison of the mass would use the old geometry.
    m->recalculate();
    const int32_t values[2] = {3, 12};
    QUALITY_CODES* cut = MakeGradeRecord(GRADE_RECORD_CUT);
    cut->setValues(values);
    m->attachValue(cut);

    std::unique_ptr<DIAMOND_PRICE> self(m->cloneSelf());
    auto* built = dynamic_cast<BRILLIANT_CUT*>(self.get());
    ASSERT_NE(built, nullptr);
    EXPECT_STREQ(built->cuttingName(), "Mine");
    EXPECT_EQ(built->vertexCount, 89);
    // 64 bytes are eight doubles, compared bit for bit.
    EXPECT_EQ(std::memcmp(built->parameterBlock(), m->parameterBlock(), 64), 0);
    EXPECT_EQ(built->size(), 5.0);
    EXPECT_EQ(built->mass(), m->mass());
    EXPECT_EQ(built->vertices[8].x, m->vertices[8].x);
    ASSERT_NE(built->findValue(12), nullptr);
    // The clone must hold its own record. A shared pointer would tie one stone's grades to the
    // lifetime of the other.
    EXPECT_NE(built->findValue(12), m->findValue(12));

    std::unique_ptr<DIAMOND_PRICE> cutting(m->cloneCutting());
    auto* plain = dynamic_cast<BRILLIANT_CUT*>(cutting.get());
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->vertexCount, 0);
    EXPECT_STREQ(plain->cuttingName(), "Mine");
    EXPECT_EQ(std::memcmp(plain->parameterBlock(), m->parameterBlock(), 64), 0);
    EXPECT_EQ(plain->size(), 5.0);
    // This clone has no topology, so its mass can only have been copied. Calling recalculate on it
    // would leave it without geometry to compute one from.
    EXPECT_EQ(plain->mass(), m->mass());
    EXPECT_NE(plain->findValue(12), nullptr);
}

TEST(BrilliantClones, CopyCuttingOnlyIntoTheSameKind)
{
    auto m = BuiltBrilliant();
    Set(*m, 7, 0.6);
    Set(*m, 1, 5.5);

    BRILLIANT_CUT same;
    EXPECT_EQ(m->copyCutting(&same), 1);
    EXPECT_EQ(std::memcmp(same.parameterBlock(), m->parameterBlock(), 64), 0);
    EXPECT_EQ(same.size(), 5.5);

    // The three targets separate the causes: a related class with another kind, the same class
    // with the brilliant's kind, and a copy object outside the family.
    FamilyCut oval(-266, BRILLIANT_SHAPE_ELLIPTIC);
    FamilyCut otherBrilliant(256, BRILLIANT_SHAPE_ELLIPTIC);
    DIAMOND_COPY frozen(*m);
    EXPECT_EQ(m->copyCutting(&oval), 0);
    // A refused copy must leave the target's parameters and size as they were.
    EXPECT_DOUBLE_EQ(Get(oval, 7), 0.615);
    EXPECT_EQ(oval.size(), 6.0);
    EXPECT_EQ(m->copyCutting(&frozen), 0);
    EXPECT_EQ(m->copyCutting(&otherBrilliant), 1) << "the kind decides, not the class";
    EXPECT_DOUBLE_EQ(Get(otherBrilliant, 7), 0.6);
    // Copying a stone onto itself counts as a success and is not refused.
    EXPECT_EQ(m->copyCutting(m.get()), 1);
}

}  // namespace brilliant_parameters_test
