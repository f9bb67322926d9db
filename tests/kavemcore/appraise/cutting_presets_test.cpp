// The preset store and the fixed-cut list.

#include "AppraiseTestSupport.h"

#include "appraise/CuttingPresets.h"
#include "appraise/GradeRecords.h"

#include <memory>

using namespace atest;
using dtest::CubeModel;

namespace {

// A cube of another cutting class.
class OtherCube : public CubeModel {
public:
    // Returns a pointer into the object itself, so it stays valid only as long as the model does.
    const GUID* originalCuttingGuid() override { return &id_; }

private:
    GUID id_{0xABCD, 0, 0, {1, 0, 0, 0, 0, 0, 0, 0}};
};

// Registers two cuttings, since presets and fixed cuts are refused for a cutting name that is not
// registered. "Prism" exists so that tests can show entries of one cutting staying out of another.
class PresetTest : public AppraiseTest {
protected:
    void SetUp() override
    {
        AppraiseTest::SetUp();
        ASSERT_NE(RegisterCutting(MakeCube("Cube", 1, 5), "Cube", "Cube", nullptr, 0), nullptr);
        ASSERT_NE(RegisterCutting(MakeCube("Prism", 2, 5), "Prism", "Prism", nullptr, 0), nullptr);
    }
    void TearDown() override
    {
        // The preset store is shared by the whole process, so presets left here would change the
        // counts in the next test.
        ParameterPresets().clear();
        AppraiseTest::TearDown();
    }

    // The -1 shows through when the model does not write a value, and no parameter used here has
    // that value.
    static double Parameter(DIAMOND_PRICE* model, int id)
    {
        double v = -1;
        model->getValue(id, &v);
        return v;
    }
};

}  // namespace

TEST_F(PresetTest, StoreKeepsValidPresetsOnly)
{
    ParameterPresetStore& store = ParameterPresets();
    const int32_t ids[] = {7, 3};
    const double wide[] = {0.7, 0.5};
    // Added under "cube" and found later for "CUBE": the cutting name is compared without regard
    // to case.
    EXPECT_EQ(store.add(ids, wide, 2, "cube", "Wide"), 1);
    const int32_t sizeId[] = {DIAMOND_PARAMETER_SIZE};
    const double zero[] = {0.0};
    EXPECT_EQ(store.add(sizeId, zero, 1, "Cube", "Flat"), 0) << "an invalid model is not stored";
    EXPECT_EQ(store.add(ids, wide, 2, "NoSuchCut", "Wide"), 0);
    const double narrow[] = {0.4, 0.6};
    EXPECT_EQ(store.add(ids, narrow, 2, "Cube", "Narrow"), 1);

    std::unique_ptr<CubeModel> diamond(MakeCube("CUBE", 1, 3));
    EXPECT_EQ(store.count(GRADE_PARAMETER_SET, diamond.get()), 2);
    EXPECT_EQ(store.count(GRADE_APPLY_SET, diamond.get()), 0) << "kind 6 only";
    EXPECT_EQ(store.selected(GRADE_PARAMETER_SET, diamond.get()), 0);
    EXPECT_STREQ(store.selectedName(GRADE_PARAMETER_SET, diamond.get()), "---");
    EXPECT_EQ(store.set(GRADE_APPLY_SET, GRADE_APPLY_SET, diamond.get()), 0) << "nothing selected";

    // Selections are 1-based and 0 means none. With two presets stored, 2 is "Narrow" and 3 is
    // refused.
    EXPECT_EQ(store.set(3, GRADE_PARAMETER_SET, diamond.get()), 0) << "beyond the presets";
    EXPECT_EQ(store.set(2, GRADE_PARAMETER_SET, diamond.get()), 1);
    EXPECT_EQ(store.selected(GRADE_PARAMETER_SET, diamond.get()), 2);
    EXPECT_STREQ(store.selectedName(GRADE_PARAMETER_SET, diamond.get()), "Narrow");

    // Applying writes the shape, the diamond keeps its size.
    EXPECT_EQ(store.set(0, GRADE_APPLY_SET, diamond.get()), 1);
    EXPECT_DOUBLE_EQ(Parameter(diamond.get(), 7), 0.4);
    EXPECT_DOUBLE_EQ(Parameter(diamond.get(), 3), 0.6);
    EXPECT_DOUBLE_EQ(diamond->size(), 3.0);
    EXPECT_STREQ(diamond->cuttingName(), "CUBE");

    std::unique_ptr<CubeModel> prism(MakeCube("Prism", 2, 3));
    EXPECT_STREQ(store.selectedName(GRADE_PARAMETER_SET, prism.get()), "---") << "a cutting without presets";
    EXPECT_EQ(store.set(1, GRADE_PARAMETER_SET, prism.get()), 0);
    EXPECT_EQ(store.count(GRADE_PARAMETER_SET, nullptr), 0);
    // Without a diamond the name is null, unlike the "---" given for a diamond that has no preset
    // selected.
    EXPECT_EQ(store.selectedName(GRADE_PARAMETER_SET, nullptr), nullptr);
}

TEST_F(PresetTest, StoredDiamondOfAnotherClassChangesNothing)
{
    std::unique_ptr<CubeModel> model(MakeCube("Cube", 1, 5));
    OtherCube other;
    other.parameters[7] = 0.9;
    EXPECT_EQ(ApplyStoredDiamond(model.get(), &other), nullptr);
    // 0.6 is the value MakeCube gives parameter 7; the stored 0.9 must not have reached the model,
    // not even in part.
    EXPECT_DOUBLE_EQ(Parameter(model.get(), 7), 0.6);
    EXPECT_DOUBLE_EQ(model->size(), 5.0);
}

TEST_F(PresetTest, StoredDiamondKeepsTheModelsSizeAndValues)
{
    std::unique_ptr<CubeModel> model(MakeCube("Cube", 1, 5));
    // The record under 42 and the first grade 7 belong to the model and must survive. From the
    // stored diamond, only the shape value 0.45 may arrive, not its size 2, its first grade 1 or
    // its name.
    TextGradeRecordOf(model.get(), 42);
    model->setFirstGrade(7);
    std::unique_ptr<CubeModel> stored(MakeCube("Stored", 9, 2));
    stored->parameters[7] = 0.45;
    stored->setFirstGrade(1);

    EXPECT_EQ(ApplyStoredDiamond(model.get(), stored.get()), model.get());
    EXPECT_DOUBLE_EQ(Parameter(model.get(), 7), 0.45);
    EXPECT_DOUBLE_EQ(model->size(), 5.0);
    EXPECT_EQ(model->firstGrade(), 7);
    EXPECT_STREQ(model->cuttingName(), "Cube");
    EXPECT_NE(model->findValue(42), nullptr);
}

TEST_F(PresetTest, FixedCutsAreSelectedByGroupAndCutting)
{
    FixedCutList list;
    const int32_t ids[] = {7};
    const double t1[] = {0.51};
    const double t2[] = {0.52};
    const double t3[] = {0.53};
    // Four entries will be kept, told apart by parameter 7: 0.51 and 0.54 for "Cube" in group 1,
    // 0.52 for "Prism" in group 1, and 0.53 for "Cube" in group 2.
    EXPECT_TRUE(list.addParameters(ids, t1, 1, "Cube", 1));
    EXPECT_TRUE(list.addParameters(ids, t2, 1, "Prism", 1));
    EXPECT_TRUE(list.addParameters(ids, t3, 1, "CUBE", 2));
    std::unique_ptr<CubeModel> shape(MakeCube("Cube", 1, 5));
    shape->parameters[7] = 0.54;
    DIAMOND_PRICE* kept = list.addStoredDiamond(shape.get(), "cube", 1);
    ASSERT_NE(kept, nullptr);
    // The list keeps a model of its own, so the caller still owns and deletes the shape it passed
    // in.
    EXPECT_NE(kept, shape.get());
    const int32_t sizeId[] = {DIAMOND_PARAMETER_SIZE};
    const double zero[] = {0.0};
    EXPECT_FALSE(list.addParameters(sizeId, zero, 1, "Cube", 1)) << "an invalid model is not kept";
    EXPECT_FALSE(list.addParameters(ids, t1, 1, "NoSuchCut", 1));
    OtherCube other;
    EXPECT_EQ(list.addStoredDiamond(&other, "Cube", 1), nullptr);
    EXPECT_EQ(list.count(), 4);

    std::unique_ptr<CubeModel> diamond(MakeCube("cUbE", 1, 4));
    FIXED_CUT_QUERY query;
    query.group = 1;
    EXPECT_EQ(list.select(&query, diamond.get()), 1);
    // Both conditions must hold: 0.52 fails on the cutting and 0.53 on the group.
    ASSERT_EQ(query.matchCount, 2);

    const double expected[] = {0.51, 0.54};
    for (int i = 0; i < 2; ++i) {
        query.chosen = i;
        EXPECT_EQ(list.apply(&query, diamond.get()), diamond.get());
        EXPECT_DOUBLE_EQ(Parameter(diamond.get(), 7), expected[i]) << "list order";
        EXPECT_EQ(list.groupOfChoice(&query), 1);
        EXPECT_EQ(query.resultGroup, 1);
    }
    EXPECT_DOUBLE_EQ(diamond->size(), 4.0);

    // The choice is 0-based, so 2 is the first index past the two matches. A refused choice leaves
    // resultGroup alone, which the marker 99 makes visible.
    for (int bad : {2, -1}) {
        query.chosen = bad;
        query.resultGroup = 99;
        EXPECT_EQ(list.apply(&query, diamond.get()), nullptr);
        EXPECT_EQ(list.groupOfChoice(&query), 0);
        EXPECT_EQ(query.resultGroup, 99);
    }

    query.group = 2;
    list.select(&query, diamond.get());
    EXPECT_EQ(query.matchCount, 1);
    list.release(&query);
    EXPECT_EQ(query.matchCount, 0);
    EXPECT_TRUE(query.matches.empty());
    // Index 0 was valid before the release. Applying it now must fail, because the query no longer
    // holds any match.
    query.chosen = 0;
    EXPECT_EQ(list.apply(&query, diamond.get()), nullptr);

    EXPECT_EQ(list.select(nullptr, diamond.get()), 0);
    query.group = 1;
    // A query without a diamond still succeeds, but with no matches; only a missing query answers
    // 0.
    EXPECT_EQ(list.select(&query, nullptr), 1);
    EXPECT_EQ(query.matchCount, 0);
}
