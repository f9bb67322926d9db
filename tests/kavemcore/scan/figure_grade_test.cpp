// A planned diamond's grade from the inclusions it touches.

#include "scan/FigureGrade.h"

#include "../Diamond/DiamondTestSupport.h"
#include "Geometry/QualityCodes.h"
#include "appraise/GradeRecords.h"
#include "document/Bag.h"
#include "document/DiamondStorage.h"
#include "document/Figures.h"
#include "document/GroupDefect.h"
#include "document/Inclusion3D.h"
#include "optimise/PolyhedronBuilders.h"
#include "InclusionLeaves.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace figure_grade_test {

// Keeps a clarity and a colour per diamond.
class GradeBook : public dtest::TestAppraiser {
public:
    GradeBook() : dtest::TestAppraiser("grades") {}
    int gradeValue(int& out, int kind, DIAMOND_PRICE* diamond) override
    {
        // A kind other than 2 picks the colour table here, but the next test lets through 1 and 2
        // alone, so a wrong kind or an unknown diamond returns 0 and leaves out unwritten.
        auto& table = kind == 2 ? clarity_ : colour_;
        auto it = table.find(diamond);
        if ((kind != 1 && kind != 2) || it == table.end())
            return 0;
        out = it->second;
        return 1;
    }
    int setGradeValue(int value, int kind, DIAMOND_PRICE* diamond) override
    {
        if (kind != 1 && kind != 2)
            return 0;
        (kind == 2 ? clarity_ : colour_)[diamond] = value;
        // Counts accepted writes; a refused kind has returned before this, so sets == 0 means that
        // no grade was stored.
        ++sets;
        return 1;
    }
    // Gives -1 for a diamond that was never graded, which no test stores as a grade, so "not
    // written" can be told from any real result.
    int clarityOf(DIAMOND_PRICE* diamond) const
    {
        auto it = clarity_.find(diamond);
        return it == clarity_.end() ? -1 : it->second;
    }
    int colourOf(DIAMOND_PRICE* diamond) const
    {
        auto it = colour_.find(diamond);
        return it == colour_.end() ? -1 : it->second;
    }
    int sets = 0;

private:
    std::map<DIAMOND_PRICE*, int> clarity_, colour_;
};

// A 6 mm cube diamond (0 .. 6 on each axis) at the identity, a rough of
// clarity 6 and colour 4, and defects of one point each.
struct Scene {
    // Grades the rough alone. The figure's own model has no entry in the book, so whatever
    // clarityOf or colourOf later finds for it was put there by AssignFigureGrade.
    Scene()
    {
        auto* model = new dtest::CubeModel;
        model->recalculate();
        figure = std::make_unique<DIAMOND_ENTRY>(model);
        rough.model = new dtest::CubeModel;
        book.setGradeValue(6, 2, rough.model);
        book.setGradeValue(4, 1, rough.model);
        // The two writes above have counted as sets; from here the counter shows the writes of the
        // code under test.
        book.sets = 0;
    }
    // Adds a one-point inclusion that has a record and returns it; the scene keeps ownership
    // through defects, so the pointer is good as long as the scene. The role is what the bag files
    // it under: in the cases below 0 is gray, 1 red and 2 green.
    GROUP_DEFECT* defect(int grade, const DEVORU& point, uint32_t role)
    {
        auto* d = new GROUP_DEFECT;
        d->addPoint(point);
        QUALITY_CODES* record = MakeDefaultGroupRecord(&book);
        // The three values differ on purpose, so a result tells which of them was read. Grade 5
        // stores 4, 5 and 3, and the tests expect 5, the middle argument.
        SetGroupRecordValues(record, grade - 1, grade, grade - 2);
        d->putGroupRecord(record);
        defects.emplace_back(d);
        bag.add(d, role);
        return d;
    }
    // Runs the grading and reads the clarity back from the book, so it gives -1 when the call
    // stored nothing.
    int grade(int kind)
    {
        AssignFigureGrade(*figure, &book, &bag, &rough, kind);
        return book.clarityOf(figure->model);
    }

    GradeBook book;
    std::unique_ptr<DIAMOND_ENTRY> figure;
    DIAMOND_STORAGE rough;
    BAG bag;
    std::vector<std::unique_ptr<GROUP_DEFECT>> defects;
};

// The middle of the cube, 3 from each side, and a point 3 beyond its side at x = 6.
const DEVORU kInside(3, 3, 3);
const DEVORU kOutside(9, 3, 3);

TEST(AssignFigureGrade, TheWorstTouchedInclusionOrOneBetterThanTheBest)
{
    struct Case {
        const char* name;
        DEVORU at3, at5;
        uint32_t role5;
        int kind;
        int clarity;
    };
    // With nothing touched the best inclusion decides: grade 3 less one gives 2. With something
    // touched the worst touched one decides, so 3 and 5 together give 5. Where the kind passes
    // over the touched 5 because of its role, the answer falls back to 2, as if it were not
    // touched.
    const Case cases[] = {
        {"none touched", kOutside, kOutside, 0, GRADE_ALL, 2},
        {"the 5 touched", kOutside, kInside, 0, GRADE_ALL, 5},
        {"both touched", kInside, kInside, 0, GRADE_ALL, 5},
        {"the 3 touched", kInside, kOutside, 0, GRADE_ALL, 3},
        {"a touched green one under kind 0", kOutside, kInside, 2, GRADE_NOT_GREEN, 2},
        {"a touched green one under kind 2", kOutside, kInside, 2, GRADE_ALL, 5},
        {"a touched gray one under kind 4", kOutside, kInside, 0, GRADE_RED_OTHER, 2},
        {"a touched red one under kind 4", kOutside, kInside, 1, GRADE_RED_OTHER, 5},
        {"kind 1: the rough's clarity", kInside, kInside, 0, GRADE_ROUGH_ONLY, 6},
    };
    for (const Case& c : cases) {
        // A fresh scene for each case, since inclusions stay in the bag and grades in the book.
        Scene scene;
        scene.defect(3, c.at3, 0);
        scene.defect(5, c.at5, c.role5);
        EXPECT_EQ(scene.grade(c.kind), c.clarity) << c.name;
        // The colour is the rough's 4 in every case, whichever inclusions count for the clarity.
        EXPECT_EQ(scene.book.colourOf(scene.figure->model), 4) << c.name;
    }
}

TEST(AssignFigureGrade, KindThreeChangesNothing)
{
    Scene scene;
    scene.defect(5, kInside, 0);
    // The defect is touched and would give 5 under GRADE_ALL; -1 shows that no clarity was stored,
    // and the counter below that no colour was either.
    EXPECT_EQ(scene.grade(GRADE_NONE), -1);
    EXPECT_EQ(scene.book.sets, 0);
}

TEST(AssignFigureGrade, WithoutInclusionsTheRoughsGrades)
{
    Scene scene;
    EXPECT_EQ(scene.grade(GRADE_ALL), 6);
    EXPECT_EQ(scene.book.colourOf(scene.figure->model), 4);
    // No bag and no rough: the best grade.
    AssignFigureGrade(*scene.figure, &scene.book, nullptr, nullptr, GRADE_ALL);
    // The same model was graded 6 above, so reading 1 also shows that a second call replaces the
    // earlier grade.
    EXPECT_EQ(scene.book.clarityOf(scene.figure->model), 1);
}

TEST(AssignFigureGrade, ARoughBetterThanEveryInclusionKeepsItsGrade)
{
    Scene scene;
    // Replaces the scene's clarity of 6. One better than the untouched 4 would be 3, which is
    // worse than the rough's 2, so 2 has to stay.
    scene.book.setGradeValue(2, 2, scene.rough.model);
    scene.defect(4, kOutside, 0);
    EXPECT_EQ(scene.grade(GRADE_ALL), 2);
}

TEST(AssignFigureGrade, AnInclusionWithoutARecordIsIgnored)
{
    Scene scene;
    auto* bare = new GROUP_DEFECT;
    // The bare defect lies inside the diamond, so it would count as touched if it had a record.
    // The expected 3 comes from the other one alone: untouched, 4 less one.
    bare->addPoint(kInside);
    scene.defects.emplace_back(bare);
    scene.bag.add(bare, 0);
    scene.defect(4, kOutside, 0);
    EXPECT_EQ(scene.grade(GRADE_ALL), 3);
}

TEST(TouchesInclusion, APointMustLieInsideEverySideByTheMargin)
{
    struct Case {
        const char* name;
        DEVORU point;
        double scale;
        bool touches;
    };
    // The distances in the names are in the diamond's own units. At scale 2 a height of 0.0008 is
    // 0.0004 in those units, under the margin of 0.0005, while 0.004 is 0.002 and passes.
    const Case cases[] = {
        {"deep inside", DEVORU(3, 3, 3), 1, true},
        {"on a side", DEVORU(3, 3, 0), 1, false},
        {"0.0005 inside a side", DEVORU(3, 3, 0.0005), 1, false},
        {"0.002 inside a side", DEVORU(3, 3, 0.002), 1, true},
        // Scale 2: the cube spans 0 .. 12 and the margin is 0.0005 there.
        {"0.0004 inside at scale 2", DEVORU(6, 6, 0.0008), 2, false},
        {"0.002 inside at scale 2", DEVORU(6, 6, 0.004), 2, true},
        {"outside", DEVORU(-1, 3, 3), 1, false},
    };
    for (const Case& c : cases) {
        Scene scene;
        // Must be set before the test below, which goes by the figure's placement; the model
        // itself stays 0 .. 6.
        scene.figure->placed->placement.scale = c.scale;
        GROUP_DEFECT* defect = scene.defect(3, c.point, 0);
        EXPECT_EQ(TouchesInclusion(*scene.figure, defect), c.touches) << c.name;
    }
}

TEST(TouchesInclusion, TheDefectsPlacementBringsItsPointsIn)
{
    Scene scene;
    GROUP_DEFECT* defect = scene.defect(3, kOutside, 0);
    EXPECT_FALSE(TouchesInclusion(*scene.figure, defect));
    // Moves the point from x = 9 to x = 3, the middle of the cube, without changing the stored
    // point.
    defect->placement.shift = DEVORU(-6, 0, 0);
    EXPECT_TRUE(TouchesInclusion(*scene.figure, defect));
    // The bag holds the touching defect but is no inclusion itself, so the answer is false.
    EXPECT_FALSE(TouchesInclusion(*scene.figure, &scene.bag));
}

TEST(TouchesInclusion, A3DInclusionTouchesWhenItsPiecesOverlapTheDiamond)
{
    struct Case {
        const char* name;
        DEVORU shift;
        bool touches;
    };
    // The diamond ends at x = 6. A shift of 6 puts the box's origin on that side, so part of it
    // still reaches in; at 7 the box lies clear of the diamond.
    const Case cases[] = {
        {"inside", DEVORU(3, 3, 3), true},
        {"across a side", DEVORU(6, 3, 3), true},
        {"beside it", DEVORU(7, 3, 3), false},
    };
    for (const Case& c : cases) {
        Scene scene;
        std::unique_ptr<POLYHEDRON> box(MakeBoxModel(0.5));
        auto inclusion = std::make_unique<INCLUSION_3D>();
        inclusion->setGeometry(inclusion_leaves::Leaf(MakeConvexInclusion(), *box));
        BASIS placement;
        placement.shift = c.shift;
        inclusion->setPlacement(placement);
        // Asked before any record is attached: touching depends on shape and placement, not on a
        // grade.
        EXPECT_EQ(TouchesInclusion(*scene.figure, inclusion.get()), c.touches) << c.name;
        // Graded through the record of its point cloud.
        ASSERT_NE(inclusion->pointCloud(), nullptr);
        QUALITY_CODES* record = MakeDefaultGroupRecord(&scene.book);
        // All three values are 4, so a touched inclusion gives 4 and an untouched one 4 less one,
        // which is 3.
        SetGroupRecordValues(record, 4, 4, 4);
        inclusion->pointCloud()->putGroupRecord(record);
        scene.bag.add(inclusion.get(), 0);
        EXPECT_EQ(scene.grade(GRADE_ALL), c.touches ? 4 : 3) << c.name;
    }
}

}  // namespace figure_grade_test
