// INFO_CUT: a cut model read from a stone's description on every query,
// and the shared handle that its owner releases before the description
// goes.

#include "Diamond/InfoCut.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>

namespace {

// Pi / 180. Descriptions hold angles in degrees and the model answers in radians, so expected
// angles below are written as degrees times this factor.
constexpr double kDegree = 0.017453292519943295;

// A description held in two maps; counts its reads.
class MapSource : public CuttingInfoSource {
public:
    // A missing id returns false and leaves *out as it was. The read is counted before the
    // look-up, so misses count too.
    bool getInt(int id, int* out) override
    {
        ++reads;
        const auto it = ints.find(id);
        if (it == ints.end())
            return false;
        *out = it->second;
        return true;
    }
    bool getDouble(int id, double* out) override
    {
        ++reads;
        const auto it = doubles.find(id);
        if (it == doubles.end())
            return false;
        *out = it->second;
        return true;
    }

    std::map<int, int> ints;
    std::map<int, double> doubles;
    int reads = 0;
};

// The caller owns the returned description. The tests hand its raw pointer to a handle, so it has
// to outlive each query made before that handle is released.
std::unique_ptr<MapSource> Source(int kind, std::map<int, double> doubles = {})
{
    auto source = std::make_unique<MapSource>();
    source->ints[INFO_SOURCE_KIND] = kind;
    source->doubles = std::move(doubles);
    return source;
}

struct Answer {
    int known;
    double value;
};

// The output starts at -7.0, which no case expects. A getValue that returned 0 without clearing
// the output would therefore show up as -7.0 instead of 0.0.
Answer Query(INFO_CUT& model, int id)
{
    double v = -7.0;
    const int known = model.getValue(id, &v);
    return {known, v};
}

struct KindCase {
    int kind;
    const char* name;
};

class InfoCutKind : public ::testing::TestWithParam<KindCase> {};

// sourceKind() has to return the raw number, even -1 or 11, while several numbers share one name.
// cutKind() stays 0 whatever the description says.
TEST_P(InfoCutKind, NamesTheKind)
{
    auto source = Source(GetParam().kind);
    INFO_CUT model(CUTTING_INFO_HANDLE::make(source.get()));
    EXPECT_STREQ(model.cuttingName(), GetParam().name);
    EXPECT_EQ(model.sourceKind(), GetParam().kind);
    EXPECT_EQ(model.cutKind(), 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, InfoCutKind,
                         ::testing::Values(KindCase{9, "Step Cut"}, KindCase{8, "Brilliant"},
                                           KindCase{-1, "Brilliant"}, KindCase{0, "Unknown"},
                                           KindCase{2, "Prince"}, KindCase{10, "Prince"}, KindCase{7, "Emerald"},
                                           KindCase{6, "Pear"}, KindCase{11, "Brilliant"}));

TEST(InfoCut, WithoutASourceIsABrilliantOfSixMillimetres)
{
    // An empty reference and a handle made from a null pointer are two different inputs that must
    // lead to the same defaults.
    for (CUTTING_INFO_REF handle : {CUTTING_INFO_REF(), CUTTING_INFO_HANDLE::make(nullptr)}) {
        INFO_CUT model(handle);
        EXPECT_STREQ(model.cuttingName(), "Brilliant");
        EXPECT_DOUBLE_EQ(model.size(), 6.0);
        const Answer size = Query(model, 1);
        EXPECT_EQ(size.known, 1);
        EXPECT_DOUBLE_EQ(size.value, 6.0);
        // The base knows nothing of the table; the output is cleared first.
        const Answer table = Query(model, 7);
        EXPECT_EQ(table.known, 0);
        EXPECT_EQ(table.value, 0.0);
    }
}

TEST(InfoCut, SizeMassAndKindAreTakenAtConstruction)
{
    // An empty description is not the same as none: the size falls back to 1.0 here, against 6.0
    // for a model without a source, and the kind to 1.
    MapSource source;
    INFO_CUT model(CUTTING_INFO_HANDLE::make(&source));
    EXPECT_DOUBLE_EQ(model.size(), 1.0);
    EXPECT_DOUBLE_EQ(Query(model, 1).value, 1.0);
    EXPECT_EQ(model.sourceKind(), 1);
    EXPECT_DOUBLE_EQ(model.mass(), 0.0);

    // Id 11 carries the size and 4087 the mass. The first model was built before these values
    // existed, so a second one is needed to pick them up.
    source.doubles = {{11, 7.25}, {4087, 1.5}};
    INFO_CUT sized(CUTTING_INFO_HANDLE::make(&source));
    EXPECT_DOUBLE_EQ(sized.size(), 7.25);
    EXPECT_DOUBLE_EQ(sized.mass(), 1.5);
    // Later changes of the size in the description are not seen.
    source.doubles[11] = 9.0;
    EXPECT_DOUBLE_EQ(Query(sized, 1).value, 7.25);
}

struct ValueCase {
    const char* what;
    int kind;
    std::map<int, double> doubles;
    int id;
    int known;
    double value;
};

class InfoCutValue : public ::testing::TestWithParam<ValueCase> {};

// A case with known 0 expects the value 0.0 as well, so it also checks that the output was
// cleared. The tolerance allows for rounding in the degree and percent conversions.
TEST_P(InfoCutValue, ConvertsTheDescription)
{
    const ValueCase& c = GetParam();
    auto source = Source(c.kind, c.doubles);
    INFO_CUT model(CUTTING_INFO_HANDLE::make(source.get()));
    const Answer a = Query(model, c.id);
    EXPECT_EQ(a.known, c.known) << c.what;
    EXPECT_NEAR(a.value, c.value, 1e-12) << c.what;
}

// Half-way angle of the fish-eye formula, 40.75 degrees in radians. At 45 degrees tan(2p) has its
// pole and the first term tends to 0, which would leave 0.57 from the table; the table of cases
// expects exactly 0.0 there, so 45 is a case of its own.
const double kFishEyeP = 40.75 * kDegree;

INSTANTIATE_TEST_SUITE_P(
    Values, InfoCutValue,
    ::testing::Values(
        ValueCase{"pavilion angle 1 of a Brilliant", 1, {}, 23, 1, 0.0},
        ValueCase{"pavilion angle 1 of an Emerald", 7, {{1753, 45}}, 23, 1, 45 * kDegree},
        ValueCase{"pavilion angle 2 of a Prince without 1953", 2, {{1793, 40}}, 24, 0, 0.0},
        ValueCase{"pavilion angle 2 of a Prince", 2, {{1953, 40}}, 24, 1, 40 * kDegree},
        ValueCase{"girdle of an Emerald: the mean of what is there", 7, {{1051, 2}, {1059, 4}}, 2, 1, 0.03},
        ValueCase{"girdle of an Emerald without any", 7, {}, 2, 0, 0.0},
        ValueCase{"girdle of a Brilliant", 1, {{1051, 2}, {1059, 4}}, 2, 1, 0.04},
        ValueCase{"bezel girdle of a Brilliant", 1, {{1051, 2}, {1055, 4}}, 37, 1, 0.03},
        ValueCase{"bezel girdle of a Brilliant missing one", 1, {{1051, 2}}, 37, 0, 0.0},
        ValueCase{"bezel girdle of an Emerald is its girdle", 7, {{1055, 3}}, 37, 1, 0.03},
        ValueCase{"girdle in mm of a Brilliant", 1, {{1051, 2}, {1055, 4}, {11, 6.5}}, 53, 1, 0.03 * 6.5},
        ValueCase{"girdle in mm of a Pear uses its width", 6, {{1051, 2}, {1055, 4}, {9, 5}, {11, 8}}, 53, 1, 0.15},
        ValueCase{"girdle ratio of an Oval", 4, {{10, 9}, {9, 6}}, 10, 1, 1.5},
        ValueCase{"girdle ratio of an Oval of width 0", 4, {{10, 9}, {9, 0}}, 10, 0, 0.0},
        ValueCase{"girdle ratio of an Emerald", 7, {{14, 1.3}}, 10, 1, 1.3},
        ValueCase{"lower facets", 1, {{435, 80}}, 18, 1, 0.2},
        ValueCase{"crown angle variant 45", 1, {{555, 34.5}}, 45, 1, 34.5 * kDegree},
        ValueCase{"fish-eye at 45 degrees", 1, {{131, 45}, {1159, 57}}, 47, 1, 0.0},
        ValueCase{"fish-eye", 1, {{131, 40.75}, {1159, 57}}, 47, 1,
                  2 / (std::tan(2 * kFishEyeP) * std::tan(kFishEyeP) + 1) + 0.57},
        ValueCase{"fish-eye without the table", 1, {{131, 40.75}}, 47, 0, 0.0},
        ValueCase{"largest: 1058 only above 0", 1, {{1058, -3}, {1054, 2}}, 83, 1, 0.02},
        ValueCase{"largest: none there", 1, {}, 83, 0, 0.0},
        ValueCase{"smallest", 1, {{1057, 5}, {1053, 7}, {1049, 6}}, 86, 1, 0.05},
        ValueCase{"table row 120", 1, {{132, 41}}, 120, 1, 41 * kDegree},
        ValueCase{"table row 140", 1, {{975, 3}}, 140, 1, 3.0},
        ValueCase{"table row 143 missing", 1, {}, 143, 0, 0.0},
        ValueCase{"culet in mm unchanged", 1, {{4120, 0.12}}, 52, 1, 0.12},
        ValueCase{"an id of no row goes to the base", 1, {{11, 6.0}}, 1, 1, 6.0}));

TEST(InfoCut, ACloneReadsTheSameDescriptionAndHasNoVertices)
{
    auto source = Source(1, {{1159, 57}});
    INFO_CUT model(CUTTING_INFO_HANDLE::make(source.get()));
    model.recalculate();
    EXPECT_EQ(model.vertexCount, 0);
    // Both ways of cloning must behave alike, so one body runs through a pointer to member
    // function.
    for (DIAMOND_PRICE* (INFO_CUT::*make)() : {&INFO_CUT::cloneSelf, &INFO_CUT::cloneCutting}) {
        std::unique_ptr<DIAMOND_PRICE> clone((model.*make)());
        ASSERT_NE(clone, nullptr);
        EXPECT_EQ(clone->vertexCount, 0);
        // The clone shares the handle itself, so one release reaches the model and its clones
        // together.
        EXPECT_EQ(static_cast<INFO_CUT*>(clone.get())->handle(), model.handle());
        // Changed after the clone was made: an answer of 60 / 100 = 0.6 proves that the clone
        // reads the description live and keeps no copy of the table.
        source->doubles[1159] = 60;
        double table = 0;
        EXPECT_EQ(clone->getValue(7, &table), 1);
        EXPECT_DOUBLE_EQ(table, 0.6);
        // Put back so that the second pass starts from the same description.
        source->doubles[1159] = 57;
        EXPECT_EQ(model.copyCutting(clone.get()), 0);
    }
}

// The owner releases the handle and frees the description: the models and
// their clones answer through the base only and never read it again.
TEST(InfoCut, AfterTheReleaseOnlyTheBaseAnswers)
{
    auto source = Source(7, {{11, 5.0}, {1159, 57}, {1051, 2}});
    CUTTING_INFO_REF handle = CUTTING_INFO_HANDLE::make(source.get());
    auto model = std::make_unique<INFO_CUT>(handle);
    std::unique_ptr<DIAMOND_PRICE> clone(model->cloneSelf());
    // Known before the release, so the 0 expected further down can only come from the release.
    EXPECT_EQ(Query(*model, 7).known, 1);

    // The order matters: the handle is released while the description still exists, then the
    // description is freed, and last the test drops its own reference. The models keep theirs.
    handle->release();
    source.reset();  // freed: a read now would be a use after free
    handle.reset();

    for (INFO_CUT* m : {model.get(), static_cast<INFO_CUT*>(clone.get())}) {
        EXPECT_EQ(Query(*m, 7).known, 0);
        EXPECT_EQ(Query(*m, 2).known, 0);
        const Answer size = Query(*m, 1);
        EXPECT_EQ(size.known, 1);
        // Size and kind were taken at construction, so they survive the release; the table and
        // girdle, read on demand, do not.
        EXPECT_DOUBLE_EQ(size.value, 5.0);
        EXPECT_STREQ(m->cuttingName(), "Emerald");
    }
    // A clone made after the release is a model without a description.
    std::unique_ptr<DIAMOND_PRICE> late(model->cloneSelf());
    // The clone made before the release kept "Emerald" and 5.0. This one is built from a released
    // handle and falls back to the defaults for no source.
    EXPECT_STREQ(late->cuttingName(), "Brilliant");
    EXPECT_DOUBLE_EQ(late->size(), 6.0);
}

}  // namespace
