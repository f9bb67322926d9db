// The Happy8 and the Flanders: outline, symmetry, parameters, validity,
// information and records.

#include "BuiltinCutChecks.h"
#include "Diamond/OctagonBrilliants.h"
#include "Geometry/numeric/streams/RecordBytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <vector>

using namespace cutcheck;

namespace octagon_test {

// Checks the two octagonal cuts, HAPPY8_CUT and FLANDERS_CUT, through their shared interface and
// their entry layouts. The geometry tests build a model from a prototype and compare its vertices,
// while the parameter tests set one id and read it or others back. The rest cover the validity
// limits, the symmetry information, copying between the two kinds and the stored record. Angles
// are in radians, so kDegree converts the degree values written in the cases.
constexpr double kDegree = 0.017453292519943295;

// Every vertex has its mirror images across both axes among the vertices.
void ExpectMirrored(const POLYHEDRON& p)
{
    // Searches all vertices with a tolerance of 1e-12 per coordinate, since mirrored corners need
    // not match bit for bit. A vertex on an axis may find itself.
    auto has = [&p](double x, double y, double z) {
        for (int i = 0; i < p.vertexCount; ++i) {
            const DEVORU& q = p.vertices[i];
            if (std::fabs(q.x - x) < 1e-12 && std::fabs(q.y - y) < 1e-12 && std::fabs(q.z - z) < 1e-12) {
                return true;
            }
        }
        return false;
    };
    for (int i = 0; i < p.vertexCount; ++i) {
        const DEVORU& q = p.vertices[i];
        EXPECT_TRUE(has(-q.x, q.y, q.z)) << i;
        EXPECT_TRUE(has(q.x, -q.y, q.z)) << i;
    }
}

TEST(Happy8Geometry, DefaultOutlineAndSymmetry)
{
    HAPPY8_CUT prototype;
    auto model = Built<HAPPY8_CUT>(prototype);
    ASSERT_NE(model, nullptr);
    const DEVORU* v = model->vertices;
    const double a = 3;
    // The expected y values are 0.4 * 3 = 1.2 and -1.2; 0.4 is also the side share that an older
    // record resets to.
    EXPECT_NEAR(v[24].x, a, 1e-12);
    EXPECT_NEAR(v[24].y, 0.4 * a, 1e-12);
    EXPECT_NEAR(v[25].y, -0.4 * a, 1e-12);
    // The corner edge (a, c)-(e, b) at 45 degrees.
    EXPECT_NEAR(std::atan2(v[31].y - v[24].y, v[24].x - v[31].x), 45 * kDegree, 1e-12);
    EXPECT_LT(v[0].z, 0);
    EXPECT_GT(v[56].z, 0);
    ExpectMirrored(*model);

    FLANDERS_CUT flandersPrototype;
    auto flanders = Built<FLANDERS_CUT>(flandersPrototype);
    ExpectMirrored(*flanders);
}

TEST(OctagonParameters, PavilionDepthSolvesTheAngle)
{
    HAPPY8_CUT model;
    const double c = 0.4;
    // The depth is about 0.43 * 1.077 = 0.463. Divided by half of that same hypotenuse it gives a
    // slope of 0.86, so the angle must be atan(0.86), about 40.7 degrees.
    Set(model, 6, 0.43 * std::hypot(1.0, c));
    EXPECT_NEAR(Get(model, 4), std::atan(0.86), 1e-12);
    EXPECT_NEAR(Get(model, 39), 0.43 * std::hypot(1.0, c), 1e-12);
}

class Happy8Derived : public ::testing::TestWithParam<DerivedCase> {};

TEST_P(Happy8Derived, ReadsBackWhatWasSet)
{
    ExpectSetReadsBack<HAPPY8_CUT>(GetParam());
}

// Each pair is a parameter id and the value to set, run as a test of its own.
INSTANTIATE_TEST_SUITE_P(Ids, Happy8Derived,
                         ::testing::Values(DerivedCase{5, 0.14}, DerivedCase{48, 0.45}, DerivedCase{32, 6.6},
                                           DerivedCase{177, 0.8}));

TEST(OctagonParameters, CrownAngleKeepsTheCrownHeight)
{
    for (bool flanders : {false, true}) {
        std::unique_ptr<OCTAGON_BRILLIANT_CUT> model;
        if (flanders) {
            model = std::make_unique<FLANDERS_CUT>();
        } else {
            model = std::make_unique<HAPPY8_CUT>();
        }
        // Taken before the set, because id 49 changes the crown angle with the height held; id 3
        // then has to read the new angle.
        const double h = Get(*model, 5);
        Set(*model, 49, 36 * kDegree);
        EXPECT_NEAR(Get(*model, 5), h, 1e-12) << flanders;
        EXPECT_DOUBLE_EQ(Get(*model, 3), 36 * kDegree);
        double v = 0;
        // Of these two cuts, the Flanders alone has a value for id 43.
        EXPECT_EQ(model->getValueById(43, &v), flanders ? 1 : 0);
    }
}

TEST(FlandersGeometry, SideFacetAtTheScallopHeight)
{
    FLANDERS_CUT prototype;
    // Gives id 30 the scallop's own value, which should bring vertices 44 to 47 level with 40 to
    // 43. This has to happen before Built makes the model from the prototype.
    Set(prototype, 30, prototype.value(FlandersLayout.scallop));
    auto model = Built<FLANDERS_CUT>(prototype);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(model->vertices[44 + i].z, model->vertices[40 + i].z, 1e-12) << i;
    }
}

TEST(OctagonFrame, KindsInfoAndCopies)
{
    HAPPY8_CUT happy;
    FLANDERS_CUT flanders;
    EXPECT_EQ(happy.copyCutting(&flanders), 0);
    EXPECT_EQ(flanders.copyCutting(&happy), 0);
    for (DIAMOND_PRICE* model : {static_cast<DIAMOND_PRICE*>(&happy), static_cast<DIAMOND_PRICE*>(&flanders)}) {
        CUT_INFO_RECORD info{};
        // The query answers 0 although it fills the record, so the words themselves are checked.
        EXPECT_EQ(model->query(&info, DIAMOND_QUERY_SYMMETRY_INFO), 0);
        // The word holds an address. 0xFFFF closes each group and a second one in a row ends the
        // list, which makes nine entries to compare.
        const auto* groups = reinterpret_cast<const uint16_t*>(info.words[0]);
        EXPECT_EQ(std::vector<uint16_t>(groups, groups + 9),
                  (std::vector<uint16_t>{16, 0xFFFF, 0, 0xFFFF, 56, 0xFFFF, 48, 0xFFFF, 0xFFFF}));
        EXPECT_EQ(info.words[1], 0);
        EXPECT_EQ(info.words[2], 2);
        EXPECT_EQ(reinterpret_cast<const uint16_t*>(info.words[3])[0], 56);
    }
}

TEST(OctagonValidity, Limits)
{
    // Each row gives a label, an entry, its value and the expected answer. A ratio of exactly 2 or
    // a table of exactly 1 is already refused. NaN makes every ordered comparison false, so the
    // check cannot rely on finding a value too large or too small.
    ExpectValidity<HAPPY8_CUT>({
        {"defaults", Happy8Layout.table, 0.6, 1},
        {"ratio of 2", Happy8Layout.ratio, 2.0, 0},
        {"table of the whole width", Happy8Layout.table, 1.0, 0},
        {"side share past the corner", Happy8Layout.side, 0.99, 0},
        {"scallop above the side facets", Happy8Layout.scallop, 0.5, 0},
        {"steep crown", Happy8Layout.crown, 89.5 * kDegree, 0},
        {"not a number", Happy8Layout.star, kNaN, 0},
    });
    ExpectValidity<FLANDERS_CUT>({
        {"defaults", FlandersLayout.table, 0.6, 1},
        {"flat side facet", FlandersLayout.sideAngle, 0.0, 0},
        {"side facet of the whole drop", FlandersLayout.sideHeight, 1.0, 0},
        {"infinite", FlandersLayout.sideAngle, kInf, 0},
    });
}

TEST(Happy8Record, OlderTagsResetTheMissingEntries)
{
    HAPPY8_CUT writer;
    const OCTAGON_LAYOUT& l = Happy8Layout;
    // The values differ from the defaults, so that an entry that was reset can be told from one
    // that was read.
    writer.setEntry(l.ratio, 1.2);
    writer.setEntry(l.side, 0.35);
    writer.setEntry(l.star, 0.45);
    writer.setEntry(l.scallop, 0.03);
    writer.setEntry(l.corner, 40 * kDegree);
    writer.setEntry(l.table, 0.58);
    MEMORY_STREAM out(256);
    writer.writeCut(out);
    ASSERT_EQ(static_cast<int>(out.size()), writer.getCutSize(out));
    EXPECT_EQ(std::memcmp(out.data(), "CUT3", 4), 0);

    for (const char* tag : {"CUT3", "CUT2"}) {
        std::vector<unsigned char> bytes(out.data(), out.data() + out.size());
        // Only the tag changes, so both records have the same length. Under CUT2 the reader must
        // still consume every byte and keep the table, but put the other five entries back to
        // their defaults: side 0.35 becomes 0.4.
        std::memcpy(bytes.data(), tag, 4);
        MEMORY_STREAM in(bytes.size());
        in.write(bytes.data(), static_cast<int>(bytes.size()));
        HAPPY8_CUT reader;
        reader.readCut(in);
        EXPECT_EQ(in.readPosition(), bytes.size()) << tag;
        EXPECT_DOUBLE_EQ(reader.entry(l.table), 0.58) << tag;
        const bool newest = std::strcmp(tag, "CUT3") == 0;
        EXPECT_DOUBLE_EQ(reader.entry(l.ratio), newest ? 1.2 : 1.0) << tag;
        EXPECT_DOUBLE_EQ(reader.entry(l.side), newest ? 0.35 : 0.4) << tag;
        EXPECT_DOUBLE_EQ(reader.entry(l.star), newest ? 0.45 : 0.5) << tag;
        EXPECT_DOUBLE_EQ(reader.entry(l.scallop), newest ? 0.03 : 0.02) << tag;
        EXPECT_DOUBLE_EQ(reader.entry(l.corner), newest ? 40 * kDegree : std::numbers::pi / 4) << tag;
    }
}

}  // namespace
