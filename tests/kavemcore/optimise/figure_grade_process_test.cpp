// The grade of a planned figure from the inclusions it touches and the
// rough's own grade; the placement process grades by its "Appraise" option.

#include "../../common/CubePolyhedron.h"
#include "../../common/GradeNamesAppraiser.h"
#include "Diamond/BrilliantCut2.h"
#include "appraise/GradeRecords.h"
#include "document/Bag.h"
#include "document/DiamondStorage.h"
#include "document/Figures.h"
#include "document/GroupDefect.h"
#include "document/Inclusion3D.h"
#include "scan/FigureGrade.h"
#include "document/Inclusion.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace figure_grade_process_test {

// A brilliant of size 1 placed at (5, 0, 0); inclusions inside it or far
// away, graded by the appraiser's records.
struct GradeScene {
    GradeScene()
    {
        BRILLIANT_CUT2 prototype;
        DIAMOND_PRICE* model = prototype.cloneSelf();
        model->scale(1.0 / model->size());
        figure = std::make_unique<DIAMOND_ENTRY>(model);
        figure->placed->placement = BASIS(SPIN(DEVORU(0, 0, 1), 0.4), DEVORU(5, 0, 0), 1.0, 0);
        centre = static_cast<const CONFORM&>(figure->placed->placement)(model->vertexCentre());
        appraiser.clarity = 6;
    }

    void addDefect(bool inside, int grade, uint32_t role, bool graded = true)
    {
        auto defect = std::make_unique<GROUP_DEFECT>();
        defect->addPoint(inside ? centre : centre + DEVORU(0, 0, 10));
        if (graded) {
            QUALITY_CODES* record = MakeDefaultGroupRecord(&appraiser);
            SetGroupRecordValues(record, 1, grade, 2);
            defect->putGroupRecord(record);
        }
        bag.add(defect.get(), role);
        defects.push_back(std::move(defect));
    }

    // A 3D inclusion of one box, graded 4 through its point cloud.
    INCLUSION_3D& addBoxInclusion(double half, const BASIS& placement)
    {
        auto inclusion = std::make_unique<INCLUSION_3D>();
        std::unique_ptr<POLYHEDRON> box(vt_test::MakeCube(half));
        IInclusion* leaf = MakeConvexInclusion();
        AsPolyhedronInclusion(leaf)->setPolyhedron(box.get());
        inclusion->setGeometry(leaf);
        inclusion->setPlacement(placement);
        QUALITY_CODES* record = MakeDefaultGroupRecord(&appraiser);
        SetGroupRecordValues(record, 4, 1, 1);
        inclusion->pointCloud()->putGroupRecord(record);
        bag.add(inclusion.get(), 1);
        inclusions.push_back(std::move(inclusion));
        return *inclusions.back();
    }

    int grade(int kind, bool withRough = true)
    {
        appraiser.sets = 0;
        AssignFigureGrade(*figure, &appraiser, &bag, withRough ? &rough : nullptr, kind);
        return appraiser.clarity;
    }

    GradeNamesAppraiser appraiser;
    std::unique_ptr<DIAMOND_ENTRY> figure;
    DEVORU centre;
    DIAMOND_STORAGE rough{BRILLIANT_CUT2().cloneSelf()};
    BAG bag;
    std::vector<std::unique_ptr<GROUP_DEFECT>> defects;
    std::vector<std::unique_ptr<INCLUSION_3D>> inclusions;
};

TEST(FigureGradeInProcess, TheWorstTouchedInclusionOrOneBetterThanTheBest)
{
    {
        GradeScene s;
        EXPECT_EQ(s.grade(GRADE_ALL), 6) << "no inclusions: the rough's clarity";
    }
    {
        GradeScene s;
        s.addDefect(false, 3, 1);
        s.addDefect(false, 5, 1);
        EXPECT_EQ(s.grade(GRADE_ALL), 2) << "none touched: one better than the best";
    }
    {
        GradeScene s;
        s.addDefect(false, 3, 1);
        s.addDefect(true, 5, 1);
        s.addDefect(true, 4, 1);
        EXPECT_EQ(s.grade(GRADE_ALL), 5) << "the worst touched one";
    }
    {
        GradeScene s;
        s.addDefect(true, 5, 2);  // green
        s.addDefect(false, 3, 1);
        EXPECT_EQ(s.grade(GRADE_NOT_GREEN), 2);
        EXPECT_EQ(s.grade(GRADE_ALL), 5);
    }
    {
        GradeScene s;
        s.addDefect(true, 5, 0);  // gray
        EXPECT_EQ(s.grade(GRADE_RED_OTHER), 4) << "rough 6, best graded 5";
        s.appraiser.clarity = 6;
        s.defects.back()->addPoint(s.centre);
        s.bag.setValue(0, 3);
        EXPECT_EQ(s.grade(GRADE_RED_OTHER), 5) << "role 3 counts";
    }
    {
        GradeScene s;
        s.addDefect(true, 5, 1, false);
        EXPECT_EQ(s.grade(GRADE_ALL), 6) << "an ungraded inclusion is ignored";
        EXPECT_EQ(s.grade(GRADE_ROUGH_ONLY), 6);
    }
    {
        GradeScene s;
        s.addDefect(false, 3, 1);
        s.appraiser.clarity = 1;
        EXPECT_EQ(s.grade(GRADE_ALL), 1) << "a rough better than every inclusion";
        EXPECT_EQ(s.grade(GRADE_ALL, false), 1) << "no rough: 1";
    }
}

TEST(FigureGradeInProcess, KindThreeLeavesTheFigureAndInclusionsCountThroughTheirCloud)
{
    GradeScene s;
    s.addDefect(true, 5, 1);
    s.grade(GRADE_NONE);
    EXPECT_EQ(s.appraiser.sets, 0);
    EXPECT_EQ(s.appraiser.clarity, 6);

    GradeScene t;
    INCLUSION_3D& inclusion = t.addBoxInclusion(0.02, BASIS(SPIN(DEVORU(0, 0, 1), 0.0), t.centre, 1.0, 0));
    EXPECT_TRUE(TouchesInclusion(*t.figure, inclusion.pointCloud()));
    EXPECT_EQ(t.grade(GRADE_ALL), 4);
}

TEST(FigureGradeInProcess, AnInclusionBodyAroundTheStoneTouchesIt)
{
    // Every corner of the box lies outside the stone; only its body meets it.
    for (double far : {0.0, 10.0}) {
        GradeScene s;
        INCLUSION_3D& inclusion =
            s.addBoxInclusion(3, BASIS(SPIN(DEVORU(1, 0, 0), 0.3), s.centre + DEVORU(0, far, 0), 1.0, 0));
        EXPECT_FALSE(TouchesInclusion(*s.figure, inclusion.pointCloud()));
        EXPECT_EQ(s.grade(GRADE_ALL), far == 0.0 ? 4 : 3) << far;
    }
}

TEST(FigureGradeInProcess, TheMarginKeepsPointsOnTheSurfaceOut)
{
    GradeScene s;
    GROUP_DEFECT defect;
    const PLANE& side = s.figure->model->sides[0].plane;
    const CONFORM& placement = s.figure->placed->placement;
    // Just inside the first side by less than the margin, then by more.
    const DEVORU local = s.figure->model->vertexCentre();
    const double t = -(side.normal | local) - side.d;  // to the side's plane
    defect.addPoint(placement(local + (t - 0.0009) * side.normal));
    EXPECT_FALSE(TouchesInclusion(*s.figure, &defect));
    defect.addPoint(placement(local + (t - 0.0011) * side.normal));
    EXPECT_TRUE(TouchesInclusion(*s.figure, &defect));
}

}  // namespace figure_grade_process_test
