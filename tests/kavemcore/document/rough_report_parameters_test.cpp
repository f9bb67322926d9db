// The report values of a rough part: mass roundings, the diamonds' cut
// values, the table against the holder, sawing into ordered pieces, saw
// loss, the front view and the vocabulary tables.

#include "RoughReportSupport.h"
#include "TerminalText.h"
#include "document/ReportParameters.h"
#include "document/RoughReportParameters.h"
#include "mainlib/Workspace.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace rough_report_test {
namespace {

TEST(RoughReportMass, RoundingsOfTwoAndFourDecimals)
{
    // Two-decimal rounding is not half-up: the step to the next hundredth lies between 0.0084 and
    // 0.0085 above the lower one. Half-up rounding would give 1.00 for both 0.9985 and 0.9984.
    EXPECT_NEAR(RoundMass2(0.9985), 1.00, 1e-12);
    EXPECT_NEAR(RoundMass2(0.9984), 0.99, 1e-12);
    // Four decimals do round at the half: the fifth digit 5 goes up and 4 goes down, so the two
    // roundings must not share one rule.
    EXPECT_NEAR(RoundMass4(0.12345), 0.1235, 1e-12);
    EXPECT_NEAR(RoundMass4(0.12344), 0.1234, 1e-12);
}

TEST(RoughReportVocabulary, PlugInNamesAndSharedIds)
{
    std::map<std::string, int> counts;
    std::multimap<int, std::string> byId;
    // The table ends at the entry whose name is null, so a new row has to go before it.
    for (const REPORT_VALUE_ENTRY* e = RoughReportValueTable; e->name; ++e) {
        ++counts[e->name];
        byId.emplace(e->baseId, e->name);
        // The two conditions must be opposites: a name carries the %i placeholder exactly when its
        // entry has more or fewer than one instance.
        EXPECT_NE(std::strstr(e->name, "%i") != nullptr, e->instances == 1) << e->name;
    }
    int plugIn = 0;
    // This adds up entries, not distinct names, so a name listed twice counts twice towards the
    // 61.
    for (const auto& [name, count] : counts)
        if (name.rfind("DC_USERPARAMETER", 0) == 0)
            plugIn += count;
    EXPECT_EQ(plugIn, 61);
    EXPECT_EQ(counts["DC_USERPARAMETER_%i"], 2);
    EXPECT_EQ(byId.count(597), 2u);
    EXPECT_EQ(byId.count(61), 2u);
    std::set<std::string> at61;
    // One id may serve two spellings of the same value. Collecting them in a set keeps the check
    // independent of their order in the table.
    for (auto [it, end] = byId.equal_range(61); it != end; ++it)
        at61.insert(it->second);
    EXPECT_EQ(at61, (std::set<std::string>{"DIAMETER_MAX_MM_%i", "DIAMETER_MM_MAX_%i"}));
    EXPECT_EQ(byId.find(1069)->second, "DC_USERPARAMETEROTHER9_%i");
    int grades = 0;
    for (const REPORT_CUT_GRADE_ENTRY* g = RoughReportCutGradeTable; g->name; ++g)
        ++grades;
    EXPECT_EQ(grades, 16);
}

// Each test builds a report over bag_, runs the computation and reads the results back from the
// bag by id. The fixture keeps its own reference, so the bag outlives the report, which a test
// destroys before TearDown runs.
class RoughPartValues : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Discards text left by earlier tests, so that a later check for empty output sees only
        // what the test itself printed.
        vt_test::TakeTerminalText();
        bag_ = new PARAMETER_BAG;
        bag_->addRef();
    }
    void TearDown() override { bag_->release(); }

    // The cube's mass, carats (scale 1).
    static double Carats(double volume) { return CaratsFromVolume(volume, 1); }
    // Stores the whole rough's mass in both roundings. Tests that check the saw loss or the yield
    // call it before computing, and the argument is the unrounded mass.
    void setTotals(double rough)
    {
        const double two = RoundMass2(rough), four = RoundMass4(rough);
        bag_->setValue(RP_ROUGH_WEIGHT2_TOTAL, PROPERTY_DOUBLE, &two);
        bag_->setValue(RP_ROUGH_WEIGHT4_TOTAL, PROPERTY_DOUBLE, &four);
    }

    // The stored front-view rotation.
    static SPIN FrontView(PARAMETER_BAG* bag)
    {
        SPIN spin;
        // The bag holds the rotation as x, y, z, w, so the scalar part comes from the last of the
        // four ids.
        spin.w = Value(bag, RP_FRONT_VIEW_SPIN + 3);
        spin.x = Value(bag, RP_FRONT_VIEW_SPIN);
        spin.y = Value(bag, RP_FRONT_VIEW_SPIN + 1);
        spin.z = Value(bag, RP_FRONT_VIEW_SPIN + 2);
        return spin;
    }

    PARAMETER_BAG* bag_ = nullptr;
};

TEST_F(RoughPartValues, WithoutSawPlanesTheWholeRoughIsOnePiece)
{
    setTotals(Carats(1000));
    std::unique_ptr<ROUGH_REPORT> report(MakeReport({bag_}));
    auto* model = new BoxModel;
    // Code 1 is the diameter in millimetres and code 10 the ratio of the largest diameter to it:
    // 6.0 x 1.1 = 6.6 below.
    model->values = {{1, 6.0}, {10, 1.1}};
    report->addDiamond(0, MakeDiamond(model, DEVORU(1, 1, 1), 0.12, 80));
    ASSERT_TRUE(ComputeRoughReportParameters(*report));

    EXPECT_EQ(Value(bag_, RP_DIAMOND_QUANTITY), 1);
    EXPECT_EQ(Value(bag_, RP_SAW_PLANE_QUANTITY), 0);
    EXPECT_EQ(Value(bag_, RP_PIECE_QUANTITY), 1);
    // Without a cut these ids must be absent, which is not the same as holding zero.
    for (int id : {7, 8, 9, static_cast<int>(RP_SAW_PLANE_WIDTH_MM)})
        EXPECT_FALSE(Has(bag_, id)) << id;
    EXPECT_EQ(Value(bag_, RP_DIAMOND_PRICE), 80);
    EXPECT_EQ(Value(bag_, RP_DIAMOND_WEIGHT2), 0.12);
    EXPECT_NEAR(Value(bag_, RP_DIAMOND_WEIGHT4), 0.1234, 1e-12);
    // Without code 149 the largest diameter is D x ratio.
    EXPECT_NEAR(Value(bag_, RP_DIAMETER_MAX_MM), 6.6, 1e-12);
    EXPECT_NEAR(Value(bag_, RP_DIAMETER_RATIO), 1.1, 1e-12);

    const auto& pieces = report->getPieces(0);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0].diamondIndices, std::vector<int>{0});
    EXPECT_NEAR(pieces[0].weight4, RoundMass4(Carats(1000)), 1e-12);
    // The yield divides the two-decimal masses, not the four-decimal ones, and is a percentage.
    EXPECT_NEAR(Value(bag_, RP_PIECE_YIELD_PC), 0.12 / RoundMass2(Carats(1000)) * 100, 1e-9);
    EXPECT_EQ(Value(bag_, RP_DIAMOND_ROUGH_PIECE_WEIGHT2), pieces[0].weight2);
    // The sphere round the cube's corners.
    EXPECT_NEAR(Value(bag_, RP_ENCLOSING_SPHERE + 3), 5 * std::sqrt(3.0), 1e-6);
    EXPECT_NEAR(Value(bag_, RP_ENCLOSING_SPHERE), 0, 1e-6);

    // A second run makes the pieces anew.
    ASSERT_TRUE(ComputeRoughReportParameters(*report));
    // A run that appended to the earlier list would leave two pieces here.
    EXPECT_EQ(report->getPieces(0).size(), 1u);
    EXPECT_EQ(vt_test::TakeTerminalText(), "");
}

TEST_F(RoughPartValues, WithoutCodeOneEveryMillimetreProportionIsZero)
{
    std::unique_ptr<ROUGH_REPORT> report(MakeReport({bag_}));
    auto* model = new BoxModel;
    // There is no code 1 here, so each proportion has a ratio but no diameter to multiply it by.
    // The percentages need no diameter and must still come out.
    model->values = {{19, 0.6}, {6, 0.43}, {39, 0.44}, {5, 0.15}, {38, 0.16}, {7, 0.57},
                     {40, 0.01}, {37, 0.03}, {2, 0.02}, {79, 0.05}, {10, 1.2}, {18, 0.75}, {4, 0.7}};
    report->addDiamond(0, MakeDiamond(model, DEVORU(0, 0, 0)));
    ASSERT_TRUE(ComputeRoughPartParameters(*report, 0));
    EXPECT_EQ(Value(bag_, RP_DIAMETER_MM), 0);
    for (int id : {RP_TOTAL_DEPTH_MM, RP_PAVILION_DEPTH_VALLEY_MM, RP_PAVILION_DEPTH_BEZEL_MM,
                   RP_CROWN_HEIGHT_VALLEY_MM, RP_CROWN_HEIGHT_BEZEL_MM, RP_TABLE_MM, RP_CULET_MM,
                   RP_GIRDLE_BEZEL_MM, RP_GIRDLE_VALLEY_MM, RP_CULET_OFFSET_RADIUS_MM, RP_DIAMETER_MAX_MM})
        EXPECT_EQ(Value(bag_, id), 0) << id;
    // Ratios become percentages by a factor of 100: code 19 gives 0.6 -> 60 and code 39 gives 0.44
    // -> 44.
    EXPECT_NEAR(Value(bag_, RP_TOTAL_DEPTH_PC), 60, 1e-12);
    EXPECT_NEAR(Value(bag_, RP_PAVILION_DEPTH_BEZEL_PC), 44, 1e-12);
    // This value is a complement: code 18 holds 0.75, and the 25 expected is what remains to 100.
    EXPECT_NEAR(Value(bag_, RP_LOWER_FACETS_PC), 25, 1e-12);
    // Angles are held in radians in the model and in degrees in the bag: 0.7 x 180 / pi is about
    // 40.1.
    EXPECT_NEAR(Value(bag_, RP_PAVILION_ANGLE_DEG), 0.7 * 57.29577951308232, 1e-12);
    EXPECT_NEAR(Value(bag_, RP_CULET_OFFSET_RADIUS_PC), 5, 1e-12);
    // The smallest diameter is left out altogether, whereas the millimetre values above are
    // written as zero.
    EXPECT_FALSE(Has(bag_, RP_DIAMETER_MIN_MM));
}

TEST_F(RoughPartValues, CodeOneFortyNineWinsOverTheRatio)
{
    std::unique_ptr<ROUGH_REPORT> report(MakeReport({bag_}));
    auto* model = new BoxModel;
    // Code 149 is set to 7.25 so that it differs from diameter x ratio = 6.6, which shows which of
    // the two was taken.
    model->values = {{1, 6.0}, {10, 1.1}, {149, 7.25}, {48, 0.4}, {4100, 3.5}, {4110, 0.2}, {80, 1.0}};
    report->addDiamond(0, MakeDiamond(model, DEVORU(0, 0, 0)));
    ASSERT_TRUE(ComputeRoughPartParameters(*report, 0));
    EXPECT_EQ(Value(bag_, RP_DIAMETER_MAX_MM), 7.25);
    // Code 48 stands in for a missing 39.
    EXPECT_NEAR(Value(bag_, RP_PAVILION_DEPTH_BEZEL_MM), 2.4, 1e-12);
    // Code 4100 passes through unchanged, while code 4110 is a ratio and turns from 0.2 into 20
    // percent.
    EXPECT_EQ(Value(bag_, 629), 3.5);
    EXPECT_NEAR(Value(bag_, 709), 20, 1e-12);
    EXPECT_NEAR(Value(bag_, RP_CULET_OFFSET_AZIMUTH), 57.29577951308232, 1e-12);
}

TEST_F(RoughPartValues, TheTableAgainstTheHolder)
{
    // The box's first side faces -z; the holder faces +z.
    auto* model = new BoxModel;
    const DEVORU tableNormal = model->sides[0].plane.normal;
    // The tilts and the section below rest on this direction, so the test stops here if the box
    // model's side order changes.
    ASSERT_NEAR(tableNormal.z, -1, 1e-12);
    // A plane is the set of points where normal x point + d is zero, so d = 5 puts the holder at z
    // = -5, the bottom of the rough.
    std::unique_ptr<ROUGH_REPORT> report(MakeReport({bag_}, BASIS(), PLANE(DEVORU(0, 0, 1), 5)));
    // Placed at the origin, the table is the plane z = -0.5.
    report->addDiamond(0, MakeDiamond(model, DEVORU(0, 0, 0)));
    auto* turned = new BoxModel;
    auto* upside = MakeDiamond(turned, DEVORU(0, 0, 0));
    // Half a turn about x brings this diamond's table normal from -z to +z, the holder's own
    // direction. Its tilt is therefore 0, while the first diamond's is 180.
    upside->placed->placement.spin = SPIN(DEVORU(1, 0, 0), M_PI);
    report->addDiamond(0, upside);
    ASSERT_TRUE(ComputeRoughPartParameters(*report, 0));
    EXPECT_EQ(Value(bag_, RP_DIAMOND_TABLE_TILT), 180);
    EXPECT_EQ(Value(bag_, RP_DIAMOND_TABLE_TILT + 1), 0);
    // Beyond the first table: the rough below z = -0.5.
    EXPECT_NEAR(Value(bag_, RP_DIAMOND_NEXT_PART_WEIGHT4), RoundMass4(Carats(450)), 1e-12);
    // The section at z = -0.5 lies 4.5 above the holder z = -5.
    EXPECT_NEAR(Value(bag_, RP_DIAMOND_TABLE_DIST_TO_HOLDER), -4.5, 1e-9);
    // No saw plane: the front view turns the first table normal onto +y.
    const SPIN spin = FrontView(bag_);
    const DEVORU up = spin(tableNormal);
    // For a unit vector a y of 1 forces x and z to 0, so one component settles the direction. Any
    // further turn about y is left open by this check.
    EXPECT_NEAR(up.y, 1, 1e-12);
}

TEST_F(RoughPartValues, OneSawSlabMakesTwoOrderedPiecesAndTheSawLoss)
{
    setTotals(Carats(1000));
    const BASIS basis(getIdentitySpin(), DEVORU(0, 0, 0), 1, 0);
    std::unique_ptr<ROUGH_REPORT> report(MakeReport({bag_}, basis));
    // The slab -1 <= x <= 2: piece x <= -1 (400), then piece x >= 2 (300).
    report->addSawPlane(0, MakeSlab(DEVORU(1, 0, 0), -2, 1));
    ASSERT_TRUE(ComputeRoughPartParameters(*report, 0));
    EXPECT_EQ(Value(bag_, RP_PIECE_QUANTITY), 2);
    EXPECT_NEAR(Value(bag_, RP_SAW_PLANE_WIDTH_MM), 3, 1e-12);
    const auto& pieces = report->getPieces(0);
    ASSERT_EQ(pieces.size(), 2u);
    // Neither holds a diamond: heavier first.
    EXPECT_NEAR(pieces[0].weight4, RoundMass4(Carats(400)), 1e-12);
    EXPECT_NEAR(pieces[1].weight4, RoundMass4(Carats(300)), 1e-12);
    // The loss is the rounded total less the sum of the pieces, each rounded on its own. Rounding
    // the sum of 700 once could give another last digit.
    const double w4 = RoundMass4(Carats(400)) + RoundMass4(Carats(300));
    const double w2 = RoundMass2(Carats(400)) + RoundMass2(Carats(300));
    const double b1 = RoundMass2(Carats(1000)), b2 = RoundMass4(Carats(1000));
    EXPECT_NEAR(Value(bag_, RP_SAW_WEIGHT2_TOTAL), b1 - w2, 1e-12);
    EXPECT_NEAR(Value(bag_, RP_SAW_WEIGHT4_TOTAL), b2 - w4, 1e-12);
    EXPECT_NEAR(Value(bag_, RP_SAW_WEIGHT_TOTAL_PC), (b2 - w4) * 100 / b2, 1e-12);
    // Guards the check above it: the percentage taken from four decimals must differ from the one
    // taken from two, or that check could not tell which pair was used.
    EXPECT_NE((b2 - w4) * 100 / b2, (b1 - w2) * 100 / b1);
    EXPECT_NEAR(Value(bag_, RP_PIECE_ROUGH_WEIGHT4 + 1), RoundMass4(Carats(300)), 1e-12);
    // The front view turns the cut's normal (x) onto +y.
    const SPIN spin = FrontView(bag_);
    EXPECT_NEAR(spin(DEVORU(1, 0, 0)).y, 1, 1e-12);
}

TEST_F(RoughPartValues, PiecesWithDiamondsComeFirstAndADiamondInTheSlabKeepsZero)
{
    setTotals(Carats(1000));
    std::unique_ptr<ROUGH_REPORT> report(MakeReport({bag_}));
    report->addSawPlane(0, MakeSlab(DEVORU(1, 0, 0), -2, 1));
    // Diamond 0 lies in the slab, diamond 1 in the lighter piece.
    report->addDiamond(0, MakeDiamond(new BoxModel, DEVORU(0.5, 0, 0), 0.2));
    report->addDiamond(0, MakeDiamond(new BoxModel, DEVORU(3.5, 0, 0), 0.3));
    ASSERT_TRUE(ComputeRoughPartParameters(*report, 0));
    const auto& pieces = report->getPieces(0);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0].diamondIndices, std::vector<int>{1});
    // The piece of 300 comes before the one of 400 because holding diamond mass outranks being
    // heavier.
    EXPECT_NEAR(pieces[0].weight4, RoundMass4(Carats(300)), 1e-12);
    EXPECT_EQ(pieces[0].diamondWeight2, 0.3);
    EXPECT_NEAR(pieces[0].diamondWeight4, 0.1234, 1e-12);
    // A diamond that belongs to no piece still gets its ids, with zero in them, so the values of
    // later diamonds stay at their own index.
    for (int base : {RP_DIAMOND_ROUGH_PIECE_WEIGHT2, RP_DIAMOND_ROUGH_PIECE_WEIGHT4, RP_DIAMOND_ROUGH_PIECE_YIELD_PC})
        EXPECT_EQ(Value(bag_, base), 0) << base;
    EXPECT_EQ(Value(bag_, RP_DIAMOND_ROUGH_PIECE_WEIGHT2 + 1), pieces[0].weight2);
    EXPECT_NEAR(Value(bag_, RP_DIAMOND_ROUGH_PIECE_YIELD_PC + 1), 0.3 / pieces[0].weight2 * 100, 1e-9);
    EXPECT_EQ(Value(bag_, RP_PIECE_DIAMOND_WEIGHT2), 0.3);
    EXPECT_EQ(Value(bag_, RP_PIECE_DIAMOND_WEIGHT2 + 1), 0);
}

// The piece order: more diamond mass first (within 1e-10 equal), then the
// smaller first diamond, pieces with diamonds, heavier pieces; stable.
TEST_F(RoughPartValues, PiecesAreOrderedByDiamondMassFirstDiamondAndWeight)
{
    std::unique_ptr<ROUGH_REPORT> report(MakeReport({bag_}));
    struct Row {
        double diamondWeight2;
        std::vector<int> diamonds;
        double weight2;
    };
    // Worked through: row 4 leads with 0.5. Rows 1 and 2 differ by 1e-11, which counts as equal,
    // so first diamond 1 beats 2. Row 6 has no mass but does hold a diamond and precedes the empty
    // rows. Rows 3 and 5 tie at weight 2.0 and keep their order, and row 0 is last.
    const Row rows[] = {{0, {}, 1.0}, {0.3, {2}, 1.0}, {0.3 + 1e-11, {1}, 1.0}, {0, {}, 2.0},
                        {0.5, {3}, 0.5}, {0, {}, 2.0}, {0, {0}, 0.1}};
    auto& pieces = report->getPieces(0);
    for (const Row& row : rows) {
        ROUGH_PIECE piece;
        piece.diamondWeight2 = row.diamondWeight2;
        piece.diamondIndices = row.diamonds;
        piece.weight2 = row.weight2;
        // The four-decimal weight takes no part in the ordering, so it can carry the row number
        // through the sort.
        piece.weight4 = pieces.size();  // the row's place
        pieces.push_back(std::move(piece));
    }
    // Sorts the part's own list in place and then writes it, so the reference taken above shows
    // the new order.
    report->writePieceParameters(0);
    std::vector<double> order;
    for (const ROUGH_PIECE& piece : pieces)
        order.push_back(piece.weight4);
    EXPECT_EQ(order, (std::vector<double>{4, 2, 1, 6, 3, 5, 0}));
    EXPECT_EQ(Value(bag_, RP_PIECE_ROUGH_WEIGHT4 + 1), 2);
    EXPECT_EQ(Value(bag_, RP_PIECE_DIAMOND_WEIGHT2), 0.5);
    // The last piece holds no diamond and gets a yield of zero. Seven pieces fill offsets 0 to 6,
    // so offset 7 below must stay unwritten.
    EXPECT_EQ(Value(bag_, RP_PIECE_YIELD_PC + 6), 0);
    EXPECT_FALSE(Has(bag_, RP_PIECE_ROUGH_WEIGHT2 + 7));
}

TEST_F(RoughPartValues, APartWithoutBagFailsWritingNothingAndLaterPartsAreComputed)
{
    auto* later = new PARAMETER_BAG;
    later->addRef();
    // The part without a bag stands in the middle, so the test can see both that part 0 is kept
    // and that part 2 is still reached.
    std::unique_ptr<ROUGH_REPORT> report(MakeReport({bag_, nullptr, later}));
    report->addSawPlane(1, MakeSlab(DEVORU(1, 0, 0), -2, 1));
    report->addSawPlane(2, MakeSlab(DEVORU(0, 1, 0), -1, 1));
    ASSERT_EQ(report->getRoughPartCount(), 3);
    EXPECT_FALSE(ComputeRoughPartParameters(*report, 1));
    // The part has a saw plane that would have made two pieces, so an empty list shows that it
    // failed before any cutting.
    EXPECT_TRUE(report->getPieces(1).empty());
    // One failed part makes the whole result false, yet the parts around it are computed in full.
    EXPECT_FALSE(ComputeRoughReportParameters(*report));
    EXPECT_EQ(Value(bag_, RP_PIECE_QUANTITY), 1);
    EXPECT_EQ(Value(later, RP_PIECE_QUANTITY), 2);
    EXPECT_EQ(report->getPieces(2).size(), 2u);
    EXPECT_EQ(vt_test::TakeTerminalText(), "");
    // Destroying the report gives back its reference first, so the release after it drops the last
    // one.
    report.reset();
    later->release();
}

TEST_F(RoughPartValues, OnlyTheFirstEightDiamondsAndCutsGetIds)
{
    std::unique_ptr<ROUGH_REPORT> report(MakeReport({bag_}));
    for (int i = 0; i < 9; ++i) {
        report->addDiamond(0, MakeDiamond(new BoxModel, DEVORU(4.5, 0, 0), 0.1, 10 + i));
        // Slab i spans x from i - 4.05 to i - 4, so the nine slabs end at x = 4 and leave ten
        // pieces. The diamonds, reaching from 4 to 5, all lie in the last one.
        report->addSawPlane(0, MakeSlab(DEVORU(1, 0, 0), 4.0 - i, 4.05 - i));
    }
    ASSERT_TRUE(ComputeRoughPartParameters(*report, 0));
    EXPECT_EQ(Value(bag_, RP_DIAMOND_QUANTITY), 9);
    EXPECT_EQ(Value(bag_, RP_DIAMOND_PRICE + 7), 17);
    // Id 21 is the first diamond's mass, not a ninth price.
    EXPECT_EQ(Value(bag_, RP_DIAMOND_WEIGHT2), 0.1);
    EXPECT_NEAR(Value(bag_, RP_SAW_PLANE_WIDTH_MM + 7), 0.05, 1e-12);
    EXPECT_EQ(Value(bag_, RP_PIECE_QUANTITY), 10);
    // The piece with the diamonds is ordered first, so its weight must equal the piece weight
    // recorded for the eighth diamond.
    EXPECT_EQ(Value(bag_, RP_PIECE_ROUGH_WEIGHT2), Value(bag_, RP_DIAMOND_ROUGH_PIECE_WEIGHT2 + 7));
}

}  // namespace
}  // namespace rough_report_test
