// The values part of the report-data objects: arrays and numbers through
// the bag, the polyhedron the bag describes, the initial orientation, and
// the calculation steps' adapter.

#include "Geometry/polyhedron/Polyhedron.h"
#include "devoru/Devoru.h"
#include "document/ParameterBag.h"
#include "document/PropertySet.h"
#include "document/ReportData.h"
#include "../optimise/TerminalCapture.h"

#include "BagTetrahedron.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace report_data_test {

void PutReal(PARAMETER_BAG& bag, int id, double v) { bag.setValue(id, PROPERTY_DOUBLE, &v); }

// The smallest concrete class over BAG_REPORT_DATA: the text, model and drawing operations answer
// false, null or nothing, so what the tests see comes from the inherited value methods. The
// orientation is the one exception, and it is computed from this object's own values.
class Values final : public BAG_REPORT_DATA {
public:
    using BAG_REPORT_DATA::BAG_REPORT_DATA;
    bool GetWatermarkText(const char*&) override { return false; }
    void SetWatermarkText(const char*) override {}
    bool GetModelName(const char*&) override { return false; }
    void SetModelName(const char*) override {}
    bool GetExpertName(const char*&) override { return false; }
    void SetExpertName(const char*) override {}
    bool GetReportDate(const char*&) override { return false; }
    void SetReportDate(const char*) override {}
    bool GetRealWeight(const char*&) override { return false; }
    void SetRealWeight(const char*) override {}
    bool GetStoneID(const char*&) override { return false; }
    void SetStoneID(const char*) override {}
    POLYHEDRON* CreateModelPolyhedron() override { return nullptr; }
    void DestroyModelPolyhedron(POLYHEDRON*) override {}
    void DrawDiamondRefract(REPORT_PICTURE*, double, double, double, double, POLYHEDRON*, const BASIS&) override {}
    bool CalcInitialOrientationBasis(BASIS& out) override { return InitialOrientationFromValues(*this, out); }
};

TEST(ReportData, ArraysAndNumbersGoThroughTheBag)
{
    PARAMETER_BAG bag;
    Values data(&bag);
    data.setInt(7, 3);
    // Zero does not mean a refused write here: 2.5 is read back below, and a null bag gives the
    // same 0.
    EXPECT_EQ(data.setReal(8, 2.5), 0);
    // The entry for 9 is added before the array is stored. The calculation adapter, tested further
    // down, needs no such step.
    bag.addIntArray(9);
    const int ints[] = {4, 5};
    data.setIntArray(9, ints, 2);
    int i = 0;
    double d = 0;
    EXPECT_TRUE(data.getInt(7, i));
    EXPECT_EQ(i, 3);
    EXPECT_TRUE(data.getReal(8, d));
    EXPECT_EQ(d, 2.5);
    const int* got = nullptr;
    int count = 0;
    ASSERT_TRUE(data.getIntArray(9, got, count));
    EXPECT_EQ(count, 2);
    EXPECT_EQ(got[1], 5);
    EXPECT_FALSE(data.getIntArray(10, got, count));

    // With no bag at all, setters are ignored, getters answer false and there is no polyhedron, so
    // callers need no null check of their own.
    Values none(nullptr);
    EXPECT_FALSE(none.getInt(7, i));
    EXPECT_FALSE(none.getReal(8, d));
    EXPECT_FALSE(none.getIntArray(9, got, count));
    EXPECT_EQ(none.setReal(8, 1), 0);
    none.setInt(7, 1);
    EXPECT_EQ(none.buildPolyhedronFromValues(), nullptr);
}

TEST(ReportData, TheBagsPolyhedronIsBuiltOrRefused)
{
    PARAMETER_BAG bag;
    vt_test::PutBagTetrahedron(bag);
    Values data(&bag);
    // The caller owns the polyhedron that is built, hence the unique_ptr.
    std::unique_ptr<POLYHEDRON> built(data.buildPolyhedronFromValues());
    ASSERT_TRUE(built);
    EXPECT_EQ(built->vertexCount, 4);
    EXPECT_EQ(built->boneCount, 6);
    EXPECT_EQ(built->sideCount, 4);
    // A corner tetrahedron with three unit legs has the volume 1/3 * 1/2 * 1 = 1/6.
    EXPECT_NEAR(built->volume(), 1.0 / 6, 1e-12);
    EXPECT_EQ(built->bones[5].first, 3);
    // A triangle's loop has length 4 because its first vertex is repeated at the end, as in 0 2 1
    // 0.
    EXPECT_EQ(SideLoopLength(built->sides[3].loop), 4);

    // Each fault alone gives no polyhedron.
    struct Fault {
        const char* what;
        // Lambdas without captures convert to this plain function pointer, so a fault can work
        // only on the bag it is handed.
        void (*apply)(PARAMETER_BAG&);
    };
    const Fault faults[] = {
        {"y short by one",
         [](PARAMETER_BAG& b) {
             // Three values for four vertices.
             vt_test::PutBagArray<double>(b, 4574, {0, 0, 1});
         }},
        {"no bones", [](PARAMETER_BAG& b) { vt_test::PutBagInt(b, REPORT_DATA_BONE_COUNT, 0); }},
        {"count past 65535", [](PARAMETER_BAG& b) { vt_test::PutBagInt(b, REPORT_DATA_VERTEX_COUNT, 70000); }},
        {"negative loop length",
         [](PARAMETER_BAG& b) {
             // The lengths still add up to 16, as four loops of 4 do, so a check of the sum alone
             // would let this through. Each length has to be tested by itself.
             vt_test::PutBagArray<int>(b, 4672, {4, -4, 4, 12});
         }},
        {"loops past the array",
         [](PARAMETER_BAG& b) {
             // 4 + 4 + 4 + 5 = 17, one more than the sixteen indices of four closed triangles.
             vt_test::PutBagArray<int>(b, 4672, {4, 4, 4, 5});
         }},
        {"vertex index out of range",
         [](PARAMETER_BAG& b) {
             // The last loop, 1 2 4 1, names vertex 4, while four vertices allow only 0 to 3.
             vt_test::PutBagArray<int>(b, 4673, {0, 2, 1, 0, 0, 1, 3, 0, 0, 3, 2, 0, 1, 2, 4, 1});
         }},
        {"bone side out of range",
         [](PARAMETER_BAG& b) {
             // The last entry is 4, one past the highest side index 3.
             vt_test::PutBagArray<int>(b, 4677, {2, 3, 1, 2, 3, 4});
         }},
        {"bone vertex negative",
         [](PARAMETER_BAG& b) {
             // The lower bound: -1 would pass a check that only compares with the vertex count.
             vt_test::PutBagArray<int>(b, 4674, {0, 2, 1, 0, -1, 3});
         }},
    };
    // Every fault gets a fresh, otherwise valid bag, so a refusal can come only from that fault
    // and not from an earlier one.
    for (const Fault& f : faults) {
        PARAMETER_BAG faulty;
        vt_test::PutBagTetrahedron(faulty);
        f.apply(faulty);
        Values v(&faulty);
        std::unique_ptr<POLYHEDRON> none(v.buildPolyhedronFromValues());
        EXPECT_EQ(none, nullptr) << f.what;
    }
}

TEST(ReportData, InitialOrientationTurnsTheAxisDownAndThenAboutZ)
{
    struct Case {
        DEVORU axis;
        DEVORU point;     // a model point
        DEVORU expected;  // its image before the turn about z
    };
    // A = (1, 1, 2): each point is -A + u, u's image expected.
    const Case cases[] = {
        {DEVORU(0, 0, -1), DEVORU(0, 1, 1), DEVORU(1, 2, 3)},     // no turn
        {DEVORU(0, 0, 1), DEVORU(-1, -1, -1), DEVORU(0, 0, -1)},  // a half turn
        {DEVORU(1, 0, 0), DEVORU(0, -1, -2), DEVORU(0, 0, -1)},   // x onto -z
    };
    for (const Case& c : cases) {
        PARAMETER_BAG bag;
        const double a[3] = {1, 1, 2};
        for (int i = 0; i < 3; ++i)
            PutReal(bag, REPORT_DATA_ORIENTATION_POINT + i, a[i]);
        PutReal(bag, 4132, c.axis.x);
        PutReal(bag, 4133, c.axis.y);
        PutReal(bag, 4134, c.axis.z);
        Values data(&bag);
        BASIS out;
        // False does not mean that out is untouched: the shift by A and the turn of the axis onto
        // -z are already in it. For the third case (0, -1, -2) + (1, 1, 2) = (1, 0, 0), which is
        // the axis itself and lands on (0, 0, -1).
        EXPECT_FALSE(data.CalcInitialOrientationBasis(out));  // no angle
        const DEVORU p = out(c.point);
        EXPECT_NEAR(p.x, c.expected.x, 1e-9);
        EXPECT_NEAR(p.y, c.expected.y, 1e-9);
        EXPECT_NEAR(p.z, c.expected.z, 1e-9);
        EXPECT_EQ(out.flags & 1, 1);

        // The angle is in radians, and a quarter turn takes (x, y, z) to (-y, x, z). The first
        // case goes from (1, 2, 3) to (-2, 1, 3). The other two images lie on the z axis and stay
        // put, so the first case alone shows the direction of the turn.
        PutReal(bag, REPORT_DATA_ORIENTATION_ANGLE, M_PI / 2);
        EXPECT_TRUE(data.CalcInitialOrientationBasis(out));
        const DEVORU q = out(c.point);
        EXPECT_NEAR(q.x, -c.expected.y, 1e-9);
        EXPECT_NEAR(q.y, c.expected.x, 1e-9);
        EXPECT_NEAR(q.z, c.expected.z, 1e-9);
    }

    PARAMETER_BAG partial;
    PutReal(partial, 4129, 1);
    Values data(&partial);
    // The basis starts with a spin, an offset, a scale and flags, so the unchanged point and zero
    // flags below prove that the call resets it when values are lacking, rather than leaving it
    // alone.
    BASIS out(SPIN(DEVORU(1, 0, 0), 1), DEVORU(1, 1, 1), 2, 7);
    EXPECT_FALSE(data.CalcInitialOrientationBasis(out));
    const DEVORU p = out(DEVORU(1, 2, 3));
    EXPECT_NEAR(p.x, 1, 1e-12);
    EXPECT_NEAR(p.z, 3, 1e-12);
    EXPECT_EQ(out.flags, 0);
}

TEST(ReportData, TheCalculationAdapterTracesItsTextAndModelOperations)
{
    PARAMETER_BAG bag;
    vt_test::PutBagTetrahedron(bag);
    CReportDataImplCalcReport calc(&bag);
    polytest::TerminalCapture capture;
    const char* text = "unchanged";
    // A getter of the adapter leaves a trace line, answers false and does not touch the caller's
    // pointer.
    EXPECT_FALSE(calc.GetStoneID(text));
    EXPECT_EQ(capture.received, "CReportDataImplCalcReport::GetStoneID()\n");
    EXPECT_STREQ(text, "unchanged");
    // The captured text accumulates, and the next check compares all of it.
    capture.received.clear();
    calc.SetExpertName("Ann");
    EXPECT_EQ(capture.received, "CReportDataImplCalcReport::SetExpertName(Ann)\n");
    // Null even though the bag describes a complete tetrahedron; that one is reached through
    // buildPolyhedronFromValues below.
    EXPECT_EQ(calc.CreateModelPolyhedron(), nullptr);
    BASIS out(SPIN(DEVORU(1, 0, 0), 1), DEVORU(1, 1, 1), 2, 7);
    EXPECT_FALSE(calc.CalcInitialOrientationBasis(out));
    EXPECT_EQ(out.flags, 0);
    EXPECT_EQ(out.scale, 1);
    // The values part is the bag's.
    std::unique_ptr<POLYHEDRON> built(calc.buildPolyhedronFromValues());
    EXPECT_TRUE(built);
}

// The calculation adapter stores an integer array the bag did not hold.
TEST(ReportData, TheCalculationAdapterMakesAnAbsentIntegerArray)
{
    PARAMETER_BAG bag;
    CReportDataImplCalcReport calc(&bag);
    const int keys[3] = {6, 1, 8};
    // No addIntArray call comes first: the bag is empty and the adapter has to create the entry
    // itself.
    calc.setIntArray(4678, keys, 3);
    const int* data = nullptr;
    int count = 0;
    ASSERT_TRUE(calc.getIntArray(4678, data, count));
    EXPECT_EQ(std::vector<int>(data, data + count), (std::vector<int>{6, 1, 8}));
    CReportDataImplCalcReport none(nullptr);
    // Without a bag there is nowhere to create the array, so the call is ignored and the read
    // fails.
    none.setIntArray(4678, keys, 3);
    EXPECT_FALSE(none.getIntArray(4678, data, count));
}

}  // namespace report_data_test
