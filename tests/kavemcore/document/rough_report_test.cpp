// The rough report record: parts and their bags, checked accessors,
// inclusions and group defects, the printer it owns.

#include "RoughReportSupport.h"
#include "TerminalText.h"
#include "document/GroupDefect.h"
#include "document/Inclusion.h"
#include "document/Inclusion3D.h"
#include "glue_vc/PtrArray.h"
#include "report/ReportPrinter.h"

#include <gtest/gtest.h>

#include <memory>

namespace rough_report_test {
namespace {

// A printer that does nothing but count destructions, which makes ownership visible. The counter
// belongs to the test and must outlive the printer, since the destructor writes to it.
class CountingPrinter : public REPORT_PRINTER {
public:
    explicit CountingPrinter(int* destroyed) : destroyed_(destroyed) {}
    ~CountingPrinter() override { ++*destroyed_; }
    int load(const char*) override { return 0; }
    void run() override {}
    int setParameter(const char*, const char*) override { return 0; }
    int createPicture(REPORT_PICTURE**, const char*) override { return 1; }
    int insertPicture(REPORT_PICTURE*) override { return 1; }

private:
    int* destroyed_;
};

class RoughReportRecord : public ::testing::Test {
protected:
    void SetUp() override { vt_test::TakeTerminalText(); }
    void TearDown() override { bag_->release(); }

    // The bag is made with the fixture and holds the fixture's own reference, which TearDown gives
    // back. The reference counts in the tests therefore start from 1.
    PARAMETER_BAG* bag_ = [] {
        auto* bag = new PARAMETER_BAG;
        bag->addRef();
        return bag;
    }();
};

TEST_F(RoughReportRecord, PartsGrowWithoutBagsAndHoldTheirBagsReference)
{
    {
        std::unique_ptr<ROUGH_REPORT> report(MakeReport({bag_}));
        // One reference is the fixture's and one the report's. After the block the count is back
        // to 1, so the report released exactly what it took.
        EXPECT_EQ(bag_->references(), 2);
        EXPECT_EQ(report->getParameters(0), bag_);
        auto* diamond = MakeDiamond(new BoxModel, DEVORU(0, 0, 0));
        // Adding to part 3 of a one-part report creates parts 1 to 3 as well, none of them with a
        // bag.
        report->addDiamond(3, diamond);
        // A null diamond is dropped without a message and without counting, as the zero count for
        // part 0 shows.
        report->addDiamond(0, nullptr);
        report->addSawPlane(1, MakeSlab(DEVORU(1, 0, 0), 1, -1));
        ASSERT_EQ(report->getRoughPartCount(), 4);
        EXPECT_EQ(report->getDiamondCount(0), 0);
        EXPECT_EQ(report->getDiamondCount(3), 1);
        EXPECT_EQ(report->getDiamond(3, 0), diamond);
        EXPECT_EQ(report->getDiamondModel(3, 0), diamond->model);
        EXPECT_EQ(report->getSawPlaneCount(1), 1);
        // The part exists but has no bag, so the answer is null and nothing is printed. An index
        // outside the parts also answers null but prints a line.
        EXPECT_EQ(report->getParameters(3), nullptr);
        EXPECT_EQ(vt_test::TakeTerminalText(), "");
    }
    EXPECT_EQ(bag_->references(), 1);
}

TEST_F(RoughReportRecord, BadIndicesPrintOneLineAndAnswerNeutrally)
{
    std::unique_ptr<ROUGH_REPORT> report(MakeReport({bag_}));
    report->addDiamond(0, MakeDiamond(new BoxModel, DEVORU(1, 2, 3)));
    report->getPieces(0).emplace_back();

    EXPECT_EQ(report->getDiamondCount(-1), 0);
    // Taking the text also empties it, so each check sees only the calls made since the one
    // before.
    EXPECT_EQ(vt_test::TakeTerminalText(), "Index is out of bounds while accessing diamonds\n");
    EXPECT_EQ(report->getDiamond(0, 1), nullptr);
    EXPECT_EQ(vt_test::TakeTerminalText(), "Index is out of bounds while accessing diamonds\n");
    EXPECT_EQ(report->getDiamondModel(0, -1), nullptr);
    // The model accessor's message has its own spelling, and the comparison takes it letter for
    // letter.
    EXPECT_EQ(vt_test::TakeTerminalText(), "Index is out of bounds while accessing diamons\n");
    const BASIS basis = report->getDiamondBasis(1, 0);
    EXPECT_EQ(vt_test::TakeTerminalText(), "Index is out of bounds while accessing diamonds\n");
    // A bad index yields the identity placement: no shift, scale 1 and no flags, which a caller
    // can apply without changing anything.
    EXPECT_EQ(basis.shift.x, 0);
    EXPECT_EQ(basis.scale, 1);
    EXPECT_EQ(basis.flags, 0);
    // A valid index in between must print nothing, as the text taken below holds just the two saw
    // plane lines.
    EXPECT_EQ(report->getDiamondBasis(0, 0).shift.y, 2);
    EXPECT_EQ(report->getSawPlane(0, 0), nullptr);
    EXPECT_EQ(report->getSawPlaneCount(2), 0);
    EXPECT_EQ(vt_test::TakeTerminalText(), "Index is out of bounds while accessing saw planes\n"
                                           "Index is out of bounds while accessing saw planes\n");
    EXPECT_EQ(report->getParameters(5), nullptr);
    EXPECT_EQ(vt_test::TakeTerminalText(), "Index is out of bounds while accessing report parameters.\n");
    // This accessor returns a reference and so cannot answer null. For a bad index it falls back
    // to the first part's list, and writing through that reference would change part 0.
    EXPECT_EQ(&report->getPieces(7), &report->getPieces(0));
    EXPECT_EQ(vt_test::TakeTerminalText(), "Index is out of bounds while accessing rough parts.\n");
}

TEST_F(RoughReportRecord, InclusionsCopyTheirBodiesAndCountByGradeInAnyCase)
{
    std::unique_ptr<ROUGH_REPORT> report(MakeReport({bag_}));
    auto* inclusion = new INCLUSION_3D;
    {
        // A group holding a convex body, a point and a nested non-convex body.
        IInclusion* root = MakeInclusionGroup();
        std::unique_ptr<POLYHEDRON> cube(vt_test::MakeCube(1));
        IInclusion* convex = MakeConvexInclusion();
        // The cube is destroyed at the end of this block while the bodies are measured later, so
        // each inclusion has to hold its own copy of the solid.
        AsPolyhedronInclusion(convex)->setPolyhedron(cube.get());
        IInclusion* inner = MakeInclusionGroup();
        IInclusion* solid = MakeNonConvexInclusion();
        AsPolyhedronInclusion(solid)->setPolyhedron(cube.get());
        AsInclusionGroup(inner)->insertChild(solid, -1);
        AsInclusionGroup(root)->insertChild(convex, -1);
        AsInclusionGroup(root)->insertChild(MakePointInclusion(), -1);
        AsInclusionGroup(root)->insertChild(inner, -1);
        // The root takes the whole tree, and the report later flattens it: two bodies are found at
        // different depths, while the point adds none.
        inclusion->setGeometry(root);
    }
    inclusion->setGradeText("vs1");
    auto* plain = new INCLUSION_3D;
    PtrArray inclusions;
    inclusions.add(inclusion);
    // Null entries are skipped, so three entries give two records. A null list, passed further
    // down, adds nothing.
    inclusions.add(nullptr);
    inclusions.add(plain);
    report->addInclusions(&inclusions);
    report->addInclusions(nullptr);
    // The sources are deleted before anything is read, so the records below cannot lean on the
    // originals.
    delete inclusion;
    delete plain;

    auto* defect = new GROUP_DEFECT;
    defect->placement.shift = DEVORU(1, 2, 3);
    defect->placement.flags = 4;
    defect->addPoint(DEVORU(1, 0, 0));
    defect->setGroupName("VS1");
    PtrArray defects;
    defects.add(defect);
    report->addGroupDefects(&defects);
    delete defect;

    ASSERT_EQ(report->getInclusions().size(), 2u);
    const REPORT_INCLUSION& first = report->getInclusions()[0];
    ASSERT_EQ(first.bodies.size(), 2u);
    // A cube reaching 1 to each side of its centre has edges of 2 and a volume of 8.
    EXPECT_NEAR(first.bodies[1]->volume(), 8, 1e-12);
    EXPECT_EQ(report->getInclusions()[1].gradeName, "");
    ASSERT_EQ(report->getGroupDefects().size(), 1u);
    const REPORT_INCLUSION& group = report->getGroupDefects()[0];
    // No owner figure: its own placement, flag bit 0 set.
    EXPECT_EQ(group.placement.shift.z, 3);
    // The defect's own flags, 4, are kept and bit 0 is added: 4 | 1 = 5.
    EXPECT_EQ(group.placement.flags, 5);
    ASSERT_EQ(group.points.size(), 1u);

    // The count runs over inclusions and group defects together, 2 + 1. Without a predicate each
    // record counts.
    EXPECT_EQ(report->countInclusions(nullptr, nullptr), 3);
    // Matches "vs1" on the inclusion and "VS1" on the group defect. The ungraded inclusion has an
    // empty grade and does not match.
    EXPECT_EQ(report->countInclusions(&ReportInclusionHasGrade, "Vs1"), 2);
    // With a null grade the predicate accepts each record, so the result equals the count without
    // a predicate.
    EXPECT_EQ(report->countInclusions(&ReportInclusionHasGrade, nullptr), 3);
    EXPECT_EQ(report->countInclusions(&ReportInclusionHasGrade, "SI2"), 0);
}

TEST_F(RoughReportRecord, AGroupDefectFollowsItsOwnerAndDefaultsItsGrade)
{
    std::unique_ptr<ROUGH_REPORT> report(MakeReport({bag_}));
    auto* owner = new DIAMOND_ENTRY(new BoxModel);
    // The owner turns by 90 degrees about z, doubles and shifts by 10 in x. The defect's own (1,
    // 0, 0) becomes (2, 0, 0) by scale, (0, 2, 0) by the turn and (10, 2, 0) by the shift.
    owner->placed->placement = BASIS(SPIN(DEVORU(0, 0, 1), M_PI / 2), DEVORU(10, 0, 0), 2, 2);
    auto* defect = new GROUP_DEFECT(owner);
    defect->placement.shift = DEVORU(1, 0, 0);
    PtrArray defects;
    defects.add(defect);
    report->addGroupDefects(&defects);
    delete defect;
    // The placement must have been combined when the defect was added, because the owner is gone
    // before the record is read.
    delete owner;
    const REPORT_INCLUSION& record = report->getGroupDefects()[0];
    EXPECT_NEAR(record.placement.shift.x, 10, 1e-12);
    EXPECT_NEAR(record.placement.shift.y, 2, 1e-12);
    EXPECT_EQ(record.placement.scale, 2);
    // The owner's flags, 2, with bit 0 added give 3.
    EXPECT_EQ(record.placement.flags, 3);
    // A group defect without a grade is recorded as "n/a", while an inclusion without one keeps an
    // empty name.
    EXPECT_EQ(record.gradeName, "n/a");
}

TEST_F(RoughReportRecord, ASecondPrinterDestroysTheFirstAndTheReportTheLast)
{
    // Declared outside the block, because the last printer writes to it while the report is being
    // destroyed.
    int destroyed = 0;
    {
        std::unique_ptr<ROUGH_REPORT> report(MakeReport({bag_}));
        report->setPrinter(new CountingPrinter(&destroyed));
        auto* second = new CountingPrinter(&destroyed);
        report->setPrinter(second);
        // The first printer goes as soon as it is replaced, not when the report ends.
        EXPECT_EQ(destroyed, 1);
        EXPECT_EQ(report->getPrinter(), second);
        report->setTemplateName("Rough.ini");
        // A null name clears the stored one and reads back as an empty string.
        report->setTemplateName(nullptr);
        EXPECT_EQ(report->getTemplateName(), "");
    }
    EXPECT_EQ(destroyed, 2);
}

}  // namespace
}  // namespace rough_report_test
