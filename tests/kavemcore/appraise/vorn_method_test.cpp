// One pass of the vorn search: the move list, the acceptance of parameter
// moves, the placement check and repair, the class projection and the
// algorithm setting. The fit is a rule of the test: the placement may grow
// to a scale that depends on one parameter of the diamond.

#include "../../common/CubePolyhedron.h"
#include "../../common/GradingStub.h"
#include "../../common/PrintCapture.h"
#include "../Diamond/DiamondTestSupport.h"
#include "appraise/AppraiserRegistry.h"
#include "appraise/QualityBoundsTable.h"
#include "appraise/VornMethod.h"
#include "crystal/VornTrace.h"
#include "glue_vc/Print.h"
#include "mainlib/StationSettings.h"
#include "optimise/PomarelContext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace vorn_method_test {

// Grades every diamond with `grade` and maps ids to themselves; ranges
// from its table.
class Grading : public vt_test::GradingStub {
public:
    int query(int& inout, int kind, DIAMOND_PRICE*) override
    {
        if (kind == KIND_GRADE_ALL) {
            inout = grade;
            return 1;
        }
        // Answering 1 without touching inout is what maps an id to itself; for other kinds 0 means
        // the question is not answered.
        return kind == KIND_PRIMARY || kind == KIND_SECONDARY ? 1 : 0;
    }
    QUALITY_BOUNDS_TABLE* tableFor(DIAMOND_PRICE*) override { return &table; }
    QUALITY_BOUNDS_TABLE* entryFor(DIAMOND_PRICE*) override { return &table; }
    // Set to 0 by a test that wants the diamond outside the class.
    int grade = 1;
    QUALITY_BOUNDS_TABLE table;
};

struct FitRule {
    double gain = 0;        // the scale limit is 1 + gain (x - 0.5) for parameter 7
    double validWithin = 1e9;  // placements with |shift.x| beyond this are invalid
};
// The fit is a plain function pointer, so its rule, diamond and call count are globals. SetUp
// renews the rule and the diamond but not gFits, which a test must zero before it counts.
FitRule gRule;
DIAMOND_PRICE* gDiamond = nullptr;
int gFits = 0;

double RuleFit(void*, const BASIS& p, double)
{
    ++gFits;
    // The comparison is with an absolute value, so a limit of -1 makes all placements invalid, the
    // centre included.
    if (std::fabs(p.shift.x) > gRule.validWithin)
        return -1;
    // x keeps 0.5 if the diamond has no parameter 7, and the limit is then exactly 1.
    double x = 0.5;
    gDiamond->getValue(7, &x);
    // The result is a growth factor and not a scale: at scale 0.5 with no gain it is 2, which
    // takes the placement to 1.0.
    return (1.0 + gRule.gain * (x - 0.5)) / p.scale;
}

// A cube diamond with parameters 7 and 3 in a cube container, the rule's
// fit, a grading appraiser with ranges for both parameters.
class VornMethodScene : public ::testing::Test {
protected:
    void SetUp() override
    {
        gRule = FitRule{};
        const int ids[] = {7, 3};
        const MASS_RANGE groups[] = {{0, 1000}};
        const int classes[] = {1};
        // Pairs of minimum and maximum in the order of ids: parameter 7 may run from 0 to 1,
        // parameter 3 from 0 to 1.5.
        const double values[] = {0, 1, 0, 1.5};
        SetBoundsTable(grading.table, 2, ids, 1, groups, 1, classes, values, nullptr);
        AddParameterAppraiser(&grading, nullptr, nullptr);
        cube.parameters[7] = 0.5;
        cube.parameters[3] = 0.6;
        cube.recalculate();
        gDiamond = &cube;
        container.reset(vt_test::MakeCube(2));
        pomarel.init(&cube, container.get());
        context.current = BASIS(SPIN(DEVORU(0, 0, 1), 0), DEVORU(0, 0, 0), 0.5, 0);
        context.fitCallback = RuleFit;
        context.fitContext = &pomarel;
        // The first three numbers are the step, its minimum and the divisor that reduces it. 0.01
        // becomes 0.0025 and then 0.000625, which is below 0.001, so the pass has an end.
        pass = {0.01, 0.001, 4.0, 0.5, 4.0, 0, 7, 0, 1};
        previousPrint = GetPrintFunction();
        SetPrintFunction(vt_test::CapturePrint);
        vt_test::CapturedPrint().clear();
    }
    // The print function and the appraiser list outlive the scene, so both are put back; the list
    // would otherwise keep a pointer to a destroyed member.
    void TearDown() override
    {
        SetPrintFunction(previousPrint);
        RemoveParameterAppraiser(&grading);
        gDiamond = nullptr;
    }
    // The constructor already does the placement check, the repair and the move into the class
    // ranges. Several tests therefore only call this and look at the cube, the context or the
    // output, without a step. Whatever they vary must be set beforehand.
    std::unique_ptr<VornMethod> make(bool formFixed = false, int32_t* status = nullptr, int flagsWord = 1)
    {
        return std::make_unique<VornMethod>(&context, &pass, 0, 0, formFixed, 1, status, flagsWord, nullptr);
    }
    double value(int id)
    {
        double v = 0;
        cube.getValue(id, &v);
        return v;
    }

    Grading grading;
    dtest::CubeModel cube;
    std::unique_ptr<POLYHEDRON> container;
    PomarelContext pomarel;
    VornContext context;
    VornPassRecord pass{};
    PRINT_FUNCTION previousPrint = nullptr;
};

}  // namespace vorn_method_test

using namespace vorn_method_test;

TEST_F(VornMethodScene, NoParametersToMoveTheSearchOnlyGrows)
{
    struct Case {
        int mask;
        bool formFixed;
    };
    for (const Case& c : {Case{0, false}, Case{0, true}, Case{1, true}}) {
        // The previous case left the placement grown to scale 1.0, so it has to start again from
        // 0.5.
        context.current = BASIS(SPIN(DEVORU(0, 0, 1), 0), DEVORU(0, 0, 0), 0.5, 0);
        pass.parameterMask = c.mask;
        auto method = make(c.formFixed);
        EXPECT_TRUE(method->moves.empty()) << c.mask;
        EXPECT_EQ(method->list1.count(), 0);
        EXPECT_EQ(method->step(), 1);
        EXPECT_NEAR(context.current.scale, 1.0, 1e-12);
        EXPECT_EQ(value(7), 0.5);
    }
}

TEST_F(VornMethodScene, ImprovementsBelowTheFactorAreRefused)
{
    pass.parameterMask = 1;  // id 7
    struct Case {
        double gain;  // one move of 0.01 changes the weight by (1 + 0.01 gain)^3
        bool moves;
    };
    // At gain 2e-4 a move improves the weight by about 6 parts in a million and is refused; at
    // 1e-2 it is about 3 in 10000 and is accepted. The factor lies between the two.
    for (const Case& c : {Case{2e-4, false}, Case{1e-2, true}}) {
        cube.parameters[7] = 0.5;
        context.current = BASIS(SPIN(DEVORU(0, 0, 1), 0), DEVORU(0, 0, 0), 0.5, 0);
        gRule.gain = c.gain;
        auto method = make();
        ASSERT_EQ(method->list1.count(), 1);
        ASSERT_EQ(method->moves.size(), 2u);
        method->step();
        if (c.moves) {
            EXPECT_GT(value(7), 0.99) << "every accepted move climbs to the range's end";
            // With parameter 7 near 1 the limit is 1 + 0.01 x 0.5 = 1.005, so the bound of 1.0049
            // is reached only if the scale follows the parameter.
            EXPECT_GT(context.current.scale, 1.0 + c.gain * 0.49);
        } else {
            EXPECT_EQ(value(7), 0.5);
            EXPECT_NEAR(context.current.scale, 1.0, 1e-12);
        }
    }
}

TEST_F(VornMethodScene, TheTableAngleSetsTheCrownIncrement)
{
    pass.parameterMask = 1 | 4;  // ids 7 and 3
    struct Case {
        double table;
        double increment;
    };
    // The increment is added to the tangent of parameter 3, not to the angle. At 0.6 an increment
    // of 0.04 gives an upperStep of about 2.67 and 0.02 gives about 1.35. Table values of 0.99 and
    // above take the smaller one here.
    for (const Case& c : {Case{0.99, 0.02}, Case{0.995, 0.02}, Case{0.5, 0.04}}) {
        cube.parameters[7] = c.table;
        auto method = make();
        ASSERT_EQ(method->list1.count(), 2);
        const double x3 = value(3);
        EXPECT_NEAR(method->upperStep, (std::atan2(c.increment + std::tan(x3), 1.0) - x3) * 100, 1e-12) << c.table;
        EXPECT_EQ(method->lowerIndex, -1);
        // Singles of both ids, then the upper parameter's compensated pair.
        EXPECT_EQ(method->moves.size(), 6u);
    }
}

TEST_F(VornMethodScene, AnUnplaceableDiamond)
{
    gRule.validWithin = -1;  // nowhere
    context.current = BASIS(SPIN(DEVORU(0, 0, 1), 0), DEVORU(1, 0, 0), 0.5, 0);
    struct Case {
        bool withStatus;
        int flagsWord;
        const char* printed;
        int fits;  // 1: no repair was tried; the repair tries the one gap
    };
    // Only a caller that passes a status with flags 0 goes without the repair. With a status the
    // failure is reported there and nothing is printed; without one it is printed.
    for (const Case& c : {Case{true, 0, "", 1}, Case{false, 0, "checkIns: NO\n", 2}, Case{true, 1, "", 2}}) {
        vt_test::CapturedPrint().clear();
        int32_t status = 0;
        gFits = 0;
        auto method = make(false, c.withStatus ? &status : nullptr, c.flagsWord);
        EXPECT_EQ(gFits, c.fits);
        EXPECT_EQ(status, c.withStatus ? 1 : 0);
        EXPECT_EQ(vt_test::CapturedPrint(), c.printed);
        EXPECT_EQ(context.current.shift.x, 1.0) << "the placement is restored";
        EXPECT_EQ(context.current.scale, 0.5);
    }
}

TEST_F(VornMethodScene, TheRepairMovesToTheWidestGap)
{
    gRule.validWithin = 0.1;
    context.current = BASIS(SPIN(DEVORU(0, 0, 1), 0), DEVORU(1, 0, 0), 0.5, 0);
    int32_t status = 0;
    auto method = make(false, &status, 1);
    // The line along x crosses the container at t = 1 and t = -3.
    EXPECT_EQ(status, 0);
    // The middle of -3 and 1 is t = -1, which takes the shift from 1 to 0, the centre of the
    // container. That is within the 0.1 the rule allows, and the fit then doubles the scale of
    // 0.5.
    EXPECT_NEAR(context.current.shift.x, 0.0, 1e-12);
    EXPECT_NEAR(context.current.scale, 1.0, 1e-12);
}

TEST_F(VornMethodScene, NoBisectionFitsTheClass)
{
    pass.parameterMask = 1;
    // No point the bisection tries can pass with grade 0, so the search gives up with a message
    // and must undo its trial values.
    grading.grade = 0;
    make();
    EXPECT_NE(vt_test::CapturedPrint().find("Vorn: Diamond is not in group.\n"), std::string::npos);
    EXPECT_EQ(value(7), 0.5) << "the diamond is restored";

    vt_test::CapturedPrint().clear();
    grading.grade = 1;
    make();
    EXPECT_EQ(vt_test::CapturedPrint(), "");
}

TEST_F(VornMethodScene, AValueOutsideItsRangeIsBroughtIn)
{
    pass.parameterMask = 1;
    cube.parameters[7] = 1.7;
    make();
    // The value ends a millionth inside the maximum of 1, not on it.
    EXPECT_NEAR(value(7), 1 - 1e-6, 1e-12);
}

TEST_F(VornMethodScene, TheAlgorithmSettingIsCleared)
{
    // The setting is reached by name through an untyped pointer, so the cast must match its stored
    // type.
    auto* row = static_cast<int32_t*>(RegistryValueByName("Vorn algorithm"));
    ASSERT_NE(row, nullptr);
    *row = 3;
    auto method = make();
    EXPECT_EQ(method->step(), 1);
    EXPECT_EQ(*row, 0);
    EXPECT_EQ(make()->step(), 1);
    EXPECT_EQ(*row, 0);
}

TEST(VornPassRecords, RecordsThatCannotEnd)
{
    const double nan = std::nan("");
    struct Case {
        double reduction, minimum;
        bool usable;
    };
    // The step is divided by the reduction, so 1 or less never shrinks it, and a minimum of 0 or
    // below is no floor to get under. Both NaN cases must be refused too, which works only if the
    // check asks for what is good: comparisons with NaN are false.
    for (const Case& c : {Case{4, 1e-5, true}, Case{1, 1e-5, false}, Case{0.5, 1e-5, false}, Case{4, 0, false},
                          Case{4, -1, false}, Case{nan, 1e-5, false}, Case{4, nan, false}}) {
        const VornPassRecord pass{0.01, c.minimum, c.reduction, 0.5, 4, 0, 7, 0, 1};
        EXPECT_EQ(IsUsablePassRecord(pass), c.usable) << c.reduction << " " << c.minimum;
    }
}
