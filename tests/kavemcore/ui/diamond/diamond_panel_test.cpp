// The general diamond panel: opening its views, the grid, the working copy
// and its deferred commit, the "GDP1" record, the fixed rows' steppers and
// the price difference texts.

#include "FigurePanelsSupport.h"

#include "Diamond/CuttingFigures.h"
#include "Diamond/DiamondTestSupport.h"
#include "Diamond/CuttingRegistry.h"
#include "document/DiamondPrice.h"
#include "GradingStub.h"
#include "appraise/AppraiserRegistry.h"
#include "document/DiamondAppraiser.h"
#include "appraise/QualityBoundsTable.h"
#include "document/Project.h"
#include "mainlib/MainLoop.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/DisplayControls.h"
#include "ui/toolkit/Frames.h"
#include "ui/diamond/GeneralDiamondPanel.h"
#include "ui/toolkit/ObjectField.h"
#include "document/PricePanels.h"
#include "Diamond/UserDiamond/UserDiamond.h"
#include "Geometry/polyhedron/PolyhedronMakers.h"
#include "ui/toolkit/ValueFields.h"

#include "FreshProcess.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <cstring>
#include <memory>
#include <string>

namespace diamond_panel_test {

using figure_panels::PanelTest;
using figure_panels::RefStream;

// Counts the cutting notices. Its address is also the key under which the listener is added and
// removed, so both calls must pass the same variable.
int gHeard = 0;
void Heard(void*, OBJECT*)
{
    ++gHeard;
}

// Fixture with one brilliant figure named "Stone" in FiguresRoot and a listener that counts
// cutting notices. Tests that link a second figure delete it themselves, since TearDown deletes
// only this one.
class DiamondPanel : public PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        figure = MakeDefaultBrilliantFigure();
        ASSERT_NE(nullptr, figure);
        LinkObjects(&FiguresRoot, figure);
        figure->setName("Stone");
        gHeard = 0;
        AddCuttingListener(&gHeard, &Heard);
    }
    void TearDown() override
    {
        RemoveCuttingListener(&gHeard);
        // Teardown order matters: panels first, because they point at the figure, then one run of
        // the queue so that waiting applies are used up while the figure still exists, and only
        // then the figure.
        for (OBJECT* panel : panels(GENERAL_DIAMOND_PANEL_TYPE))
            PANEL::destroy(static_cast<PANEL*>(panel));
        host_.runOnce();
        delete figure;
        PanelTest::TearDown();
    }
    // Returns the open panel only if exactly one exists; null stands for none as well as for two
    // or more. Tests that open panels in a loop therefore destroy each one before the next round.
    GENERAL_DIAMOND_PANEL* only()
    {
        std::vector<OBJECT*> found = panels(GENERAL_DIAMOND_PANEL_TYPE);
        return found.size() == 1 ? static_cast<GENERAL_DIAMOND_PANEL*>(found.front()) : nullptr;
    }
    // The row whose label reads the text.
    static SLIDER_ROW* sliderRow(GENERAL_DIAMOND_PANEL* p, const char* label)
    {
        // The rows hang in one linked list with other kinds of links, so the cast picks out the
        // slider rows. A row without a current source is skipped, and null means no row has that
        // label.
        for (FIELD_LINK* l = p->fieldLinks; l; l = l->next)
            if (auto* row = dynamic_cast<SLIDER_ROW*>(l))
                if (row->currentSource() && row->currentSource()->name == label)
                    return row;
        return nullptr;
    }
    static std::string shown(EDIT* field) { return field->getValue(); }

    DIAMOND_ENTRY* figure = nullptr;
};

TEST_F(DiamondPanel, TheDesktopMenuOpensTheCompactViewNamedByTheCutting)
{
    ChooseFromOpenMenu("Diamond panel", 512, 100);
    GENERAL_DIAMOND_PANEL* p = only();
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(168, p->getWindow()->width);
    EXPECT_EQ(256, p->getWindow()->height);
    // The window is centred on the given x, 512 minus half of 168 is 428, and its top stands 8
    // above the given y, 100 - 8 = 92.
    EXPECT_EQ(512 - 84, p->getWindow()->left);
    EXPECT_EQ(92, p->getWindow()->top);
    const std::string cutting = figure->model->cuttingName();
    EXPECT_EQ(cutting, p->name);
    // The title is built as figure name, cutting in angle brackets, colon, view name. The compact
    // view is named after the cutting, so the cutting appears twice.
    EXPECT_EQ("Stone <" + cutting + ">: " + cutting, std::string(p->getTitle()));
    EXPECT_EQ(figure, p->entry);
    ASSERT_NE(nullptr, p->entryField);
    EXPECT_EQ("Stone", shown(p->entryField));
    // Renaming the figure retitles the panel.
    figure->setName(nullptr);
    // Without a figure name the title keeps the blank that would follow it, so it begins with a
    // space.
    EXPECT_EQ(" <" + cutting + ">: " + cutting, std::string(p->getTitle()));
}

TEST_F(DiamondPanel, ViewsOutsideTheFormatsOpenNothingAndTheWidthSetsTheLayoutMode)
{
    figure->openPanel(500, 300, 0);
    // View 1 is the compact one and the model's formats follow from 2, so the last valid number is
    // the format count plus 1. With three formats, 4 still opens and 5 is the first beyond the
    // end; 0 lies below the range.
    figure->openPanel(500, 300, figure->model->viewFormatCount() + 2);
    EXPECT_EQ(nullptr, only());

    // The widths probe the limits of the layout modes: 288 gives mode 0, 320 is still mode 1, and
    // one pixel more gives mode 2.
    static const VIEW_FORMAT kFormats[] = {{"Standard", 288, 256}, {"Full", 320, 256}, {"Wide", 321, 256}};
    figure->model->setViewFormats(kFormats, 3);
    const struct {
        int view;
        const char* name;
        int mode;
    } cases[] = {{2, "Standard", 0}, {3, "Full", 1}, {4, "Wide", 2}};
    for (const auto& c : cases) {
        figure->openPanel(500, 300, c.view);
        GENERAL_DIAMOND_PANEL* p = only();
        ASSERT_NE(nullptr, p) << c.name;
        EXPECT_EQ(c.name, p->name);
        EXPECT_EQ(c.mode, p->layoutMode) << c.name;
        EXPECT_NE(nullptr, p->pageBar);
        PANEL::destroy(p);
    }
}

TEST_F(DiamondPanel, TheGridSpreadsTheRightHandColumnsOfWiderPanels)
{
    // The x values follow from effective column times 8 plus 8. Column 21 stays 21 in mode 0
    // (176), becomes 25 in mode 1 (208) and 39 in mode 2 (320). Column 20 moves by only 3 in mode
    // 1, to 23 (192), and column 0 does not move.
    const struct {
        int column, mode, x;
    } cases[] = {{21, 0, 176}, {21, 1, 208}, {21, 2, 320}, {2, 1, 48}, {2, 2, 160}, {0, 1, 8}, {0, 2, 8}, {20, 1, 192}};
    for (const auto& c : cases)
        EXPECT_EQ(c.x, GENERAL_DIAMOND_PANEL::effectiveColumn(c.column, c.mode) * 8 + 8)
            << "column " << c.column << " mode " << c.mode;
}

TEST_F(DiamondPanel, StepsWhileABatchWaitsShowAtOnceAndCommitTogetherOnRelease)
{
    figure->openPanel(400, 300, 1);
    GENERAL_DIAMOND_PANEL* p = only();
    ASSERT_NE(nullptr, p);
    SLIDER_ROW* diameter = sliderRow(p, "D");
    ASSERT_NE(nullptr, diameter);
    const double before = figure->model->size();
    const DIAMOND_PRICE* oldModel = figure->model;
    // One side gets a colour of its own before the commit, so the check after it can tell that
    // replacing the model keeps the side colours.
    figure->placed->setSideColour(0, 77);
    // An empty call is enough to make the queue non-empty. That state makes the panel hold its
    // commit back until the button is released.
    PostCallEx(nullptr, nullptr, nullptr, 0);  // a batch that waits
    ASSERT_FALSE(IsDeferredQueueEmpty());

    // Press and two repeats make three steps of 1, so the size must grow by exactly 3.
    diameter->slider->bar->up->simulate(2);  // press, two repeats, release
    // The working copy took the three steps and shows them; the figure
    // waits for the queue.
    EXPECT_NEAR(before + 3, p->workingDiamond->size(), 1e-9);
    // Only the whole part of the new size is searched for, so the check does not depend on how
    // many decimals the field shows.
    EXPECT_NE(std::string::npos, shown(diameter->slider).find(std::to_string(static_cast<int>(before + 3))));
    // Comparing the pointers shows that the figure still holds the very same model object, not
    // merely one of equal size.
    EXPECT_EQ(oldModel, figure->model);
    host_.runOnce();
    EXPECT_NEAR(before + 3, figure->model->size(), 1e-9);
    // Three steps reach the listener as a single notice, because the working copy gathers them and
    // is applied once.
    EXPECT_EQ(1, gHeard);  // one commit
    EXPECT_EQ(77, figure->placed->sideColour(0));
    EXPECT_EQ(figure->placed->polyhedron, figure->model);

    // A release with nothing changed only reloads the rows.
    p->stepRow(diameter, 0, 1);
    EXPECT_TRUE(IsDeferredQueueEmpty());
    host_.runOnce();
    EXPECT_EQ(1, gHeard);
}

TEST_F(DiamondPanel, AStepWithAnEmptyQueueCommitsAtOnceAndStepZeroChangesNothing)
{
    figure->openPanel(400, 300, 1);
    GENERAL_DIAMOND_PANEL* p = only();
    ASSERT_NE(nullptr, p);
    SLIDER_ROW* mass = sliderRow(p, "Mass");
    ASSERT_NE(nullptr, mass);
    ASSERT_TRUE(IsDeferredQueueEmpty());
    const double m = figure->model->mass();
    // This step carries no release flag. With an empty queue the commit is queued straight away
    // all the same, and the model takes it when the queue runs.
    p->stepRow(mass, 1, 0);
    EXPECT_FALSE(IsDeferredQueueEmpty());
    host_.runOnce();
    EXPECT_NEAR(m + 1, figure->model->mass(), 1e-6);

    // The first entry of edits is the field that holds the step width, the factor behind each
    // press of a row's buttons.
    auto* step = dynamic_cast<VALUE_LIST_SLIDER*>(p->edits.front());
    ASSERT_NE(nullptr, step);
    step->setValue(0);
    EXPECT_EQ(0, step->getNumber());
    const double now = figure->model->mass();
    // Press and three repeats are four steps of 0. The comparison below has no loose tolerance, so
    // even a small drift from needless rescaling would show.
    mass->slider->bar->up->simulate(3);
    host_.runOnce();
    EXPECT_DOUBLE_EQ(now, figure->model->mass());
}

TEST_F(DiamondPanel, DeletingTheFigureBeforeTheApplyChangesNothing)
{
    // A second figure is used because the test deletes it itself, while the fixture's own must
    // live until TearDown.
    DIAMOND_ENTRY* other = MakeDefaultBrilliantFigure();
    LinkObjects(&FiguresRoot, other);
    other->openPanel(400, 300, 1);
    GENERAL_DIAMOND_PANEL* p = only();
    ASSERT_NE(nullptr, p);
    SLIDER_ROW* diameter = sliderRow(p, "D");
    p->stepRow(diameter, 1, 1);
    EXPECT_FALSE(IsDeferredQueueEmpty());
    // The figure dies while an apply for it is still queued, so the apply has to find out by
    // itself that its target is gone.
    delete other;
    host_.runOnce();  // the apply finds no figure
    EXPECT_EQ(0, gHeard);
    // The open panel lets the figure go: its rows edit nothing.
    EXPECT_EQ(0, p->stepRow(diameter, 1, 1));
    EXPECT_EQ(nullptr, p->entry);
    EXPECT_EQ(nullptr, p->workingDiamond);
    EXPECT_TRUE(IsDeferredQueueEmpty());
    PANEL::destroy(p);
}

TEST_F(DiamondPanel, AnInvalidWorkingCopyIsNeverCommitted)
{
    figure->openPanel(400, 300, 1);
    GENERAL_DIAMOND_PANEL* p = only();
    ASSERT_NE(nullptr, p);
    const double size = figure->model->size();
    // A table as wide as the stone, written past the check of setValue.
    const double table = 1.0;
    p->workingDiamond->setValueById(7, &table);
    ASSERT_FALSE(p->workingDiamond->isCorrect());
    // A step of 0 on an empty queue is enough to start a commit attempt. The working copy differs
    // from the model by now, so only the correctness check can stop it.
    p->stepRow(sliderRow(p, "D"), 0, 0);
    host_.runOnce();
    EXPECT_DOUBLE_EQ(size, figure->model->size());
    EXPECT_TRUE(figure->model->isCorrect());
}

TEST_F(DiamondPanel, ScalingStepsHitTheirTargetsAndStopAtAZeroDivisor)
{
    std::unique_ptr<DIAMOND_PRICE> d(figure->model->cloneSelf());
    // Mass grows with the cube of the length, so the scale factor is the cube root of the mass
    // ratio. From a mass of 8.032 the factor would be the cube root of 0.125, which is 0.5.
    d->scale(std::cbrt(1.004 / d->mass()));
    ASSERT_NEAR(1.004, d->mass(), 1e-9);
    ASSERT_NEAR(1.00, d->roundedMass(), 1e-9);
    // This step starts from the rounded mass: 1.00 + 0.01 gives 1.01, where adding to the exact
    // mass would give 1.014.
    EXPECT_EQ(1, ScaleByRoundedMass(nullptr, d.get(), 0.01, nullptr));
    EXPECT_NEAR(1.01, d->mass(), 1e-9);
    // 1.01 - 5 would be negative, so the target is held at the smallest mass, 0.00001. The call
    // still returns 1 because the diamond was scaled.
    EXPECT_EQ(1, ScaleByMass(nullptr, d.get(), -5, nullptr));
    EXPECT_NEAR(0.00001, d->mass(), 1e-12);
    const double size = d->size();
    EXPECT_EQ(1, ScaleByDiameter(nullptr, d.get(), 1.5, nullptr));
    EXPECT_NEAR(size + 1.5, d->size(), 1e-12);

    // Without a diamond, or with a size of 0 (which no write takes, but a
    // stored model may hold), nothing is scaled.
    EXPECT_EQ(0, ScaleByMass(nullptr, nullptr, 1, nullptr));
    const double zero = 0;
    // The write of 0 is refused and the old size stays, which is why the zero size below has to be
    // set through the test model.
    EXPECT_EQ(0, d->setValue(DIAMOND_PARAMETER_SIZE, &zero));
    EXPECT_NEAR(size + 1.5, d->size(), 1e-12);
    dtest::CubeModel flat;
    flat.setSizeForTest(0);
    // The scale factor is target size divided by present size, so a size of 0 has to be turned
    // away before the division.
    EXPECT_EQ(0, ScaleByDiameter(nullptr, &flat, 1, nullptr));
    EXPECT_EQ(0, flat.size());
    flat.recalculate();  // a model of size 0 has no mass
    // Written as "not greater than 0" so that a mass that came out as NaN would pass here as well
    // as 0.
    ASSERT_FALSE(flat.mass() > 0);
    // Both steppers divide by a mass, which is not positive here, so they must return 0 and leave
    // the size alone.
    for (auto stepper : {&ScaleByMass, &ScaleByRoundedMass}) {
        EXPECT_EQ(0, stepper(nullptr, &flat, 1, nullptr));
        EXPECT_EQ(0, flat.size());
    }
}

TEST_F(DiamondPanel, ThePositionStaysWithinZeroAndOne)
{
    // The position is one value shared by the whole program, not a part of any panel. The test
    // therefore sets its own start and leaves 1 behind for the tests after it.
    SetAppraiserIntervalPosition(1);
    // 1 + 0.3 is cut to 1, and -2 from there gives -1, which is cut to 0. The position moves even
    // when no diamond is passed.
    MoveInAppraiserInterval(nullptr, nullptr, 0.3, nullptr);
    EXPECT_EQ(1, AppraiserIntervalPosition());
    MoveInAppraiserInterval(nullptr, nullptr, -2, nullptr);
    EXPECT_EQ(0, AppraiserIntervalPosition());
    // NaN fails every comparison, so a plain check against 0 and 1 would let it through. The
    // position must still be 0 after the step.
    MoveInAppraiserInterval(nullptr, nullptr, NAN, nullptr);
    EXPECT_EQ(0, AppraiserIntervalPosition());
    SetAppraiserIntervalPosition(1);
}

// ---- Appraiser steps ------------------------------------------------------------------------------

// Four colours and four clarities; the grades are its own.
class FourGrades final : public DiamondAppraiser {
public:
    int gradeText(const char*& out, int kind, DIAMOND_PRICE*) override
    {
        static const char* const colours[] = {"D", "E", "F", "G"};
        static const char* const clarities[] = {"IF", "VVS1", "VS1", "SI1"};
        // Kinds other than colour and clarity return 0 and leave the output untouched.
        if (kind != GRADE_COLOUR && kind != GRADE_CLARITY)
            return 0;
        // Grades count from 1 and the arrays from 0, hence the minus one: colour 1 reads "D" and
        // clarity 4 reads "SI1".
        out = kind == GRADE_COLOUR ? colours[colour - 1] : clarities[clarity - 1];
        return 1;
    }
    int gradeValue(int& out, int kind, DIAMOND_PRICE*) override
    {
        if (kind != GRADE_COLOUR && kind != GRADE_CLARITY)
            return 0;
        out = kind == GRADE_COLOUR ? colour : clarity;
        return 1;
    }
    int setGradeByText(const char*, int, DIAMOND_PRICE*) override { return 0; }
    int setGradeValue(int value, int kind, DIAMOND_PRICE*) override
    {
        // Counting the writes lets a test tell a step that stopped at the end from one that wrote
        // the same grade again.
        ++sets;
        (kind == GRADE_COLOUR ? colour : clarity) = value;
        return 1;
    }
    int optionCount(int& count, int, DIAMOND_PRICE*) override
    {
        count = 4;
        return 1;
    }
    // The price per carat is fixed and does not look at the grades, so colour and clarity steps
    // leave it alone. Being positive, it gives the picture test a price to draw.
    double pricePerCarat(DIAMOND_PRICE*) override { return 1000; }
    double qualityValue(int) override { return 0; }
    int cutDiscount(DIAMOND_PRICE*) override { return 0; }
    const char* qualityName(int) override { return ""; }
    QUALITY_BOUNDS_TABLE* gradeTable(DIAMOND_PRICE*) override { return nullptr; }
    int id() override { return 77; }
    const char* name() override { return "Four grades"; }

    // The two grades start at opposite ends of 1 to 4, so a first step outwards tests the lower
    // stop with colour and the upper stop with clarity.
    int colour = 1;
    int clarity = 4;
    int sets = 0;
};

// Three groups; quality code 3; the bounds table it is given.
class Groups final : public vt_test::GradingStub {
public:
    int info(int& n, int kind, DIAMOND_PRICE*) override
    {
        // The count is written whatever the kind, but only kind 3 reports success, so callers must
        // go by the return value.
        n = 3;
        return kind == 3;
    }
    int query(int& inout, int kind, DIAMOND_PRICE*) override
    {
        if (kind != 3)
            return 0;
        inout = group;
        return 1;
    }
    int assign(int value, int, DIAMOND_PRICE*) override
    {
        ++assigns;
        group = value;
        return 1;
    }
    QUALITY_BOUNDS_TABLE* tableFor(DIAMOND_PRICE*) override { return table; }
    int valueText(const char*& out, int kind, DIAMOND_PRICE*) override
    {
        out = "Group";
        return kind == 3;
    }
    int text(const char*& out, int kind, double, int) override
    {
        out = "Q";
        return kind == 12;
    }

    // Groups count from 0, unlike the grades above: with a count of 3 the last one is 2. The
    // bounds test uses the same field as a plain quality code and sets it to 3.
    int group = 0;
    int assigns = 0;
    // Borrowed from the test that sets it and not deleted here, so that table must outlive its use
    // through this object.
    QUALITY_BOUNDS_TABLE* table = nullptr;
};

TEST_F(DiamondPanel, ColourAndClarityStepsStopAtOneAndTheCount)
{
    FourGrades grades;
    DIAMOND_PRICE* d = figure->model;
    d->setPriceSource(&grades);
    // The steppers take their attribute through the untyped last argument, so the grade kind
    // travels there as an integer dressed as a pointer.
    const void* colour = reinterpret_cast<void*>(static_cast<intptr_t>(GRADE_COLOUR));
    const void* clarity = reinterpret_cast<void*>(static_cast<intptr_t>(GRADE_CLARITY));
    // A step that is stopped at the end still returns 1; only the write counter shows that nothing
    // was set.
    EXPECT_EQ(1, StepAttribute(nullptr, d, -1, const_cast<void*>(colour)));
    EXPECT_EQ(0, grades.sets);  // already at 1
    // 1 + 7 is cut to the option count, 4. The model's own first grade must follow the value given
    // to the appraiser.
    EXPECT_EQ(1, StepAttribute(nullptr, d, 7, const_cast<void*>(colour)));
    EXPECT_EQ(4, grades.colour);
    EXPECT_EQ(4, d->firstGrade());
    EXPECT_EQ(1, StepAttribute(nullptr, d, 1, const_cast<void*>(clarity)));
    EXPECT_EQ(1, grades.sets);  // already at the count
    // 4 - 9 is -5 and is raised to 1, the lowest grade.
    EXPECT_EQ(1, StepAttribute(nullptr, d, -9, const_cast<void*>(clarity)));
    EXPECT_EQ(1, grades.clarity);
    EXPECT_EQ(1, d->secondGrade());
    // The appraiser lives on the stack, so the model must let it go before the test returns.
    d->setPriceSource(nullptr);
}

TEST_F(DiamondPanel, GroupStepsStopAtZeroAndTheLastGroup)
{
    Groups groups;
    // The current appraiser is global and the replacement is a local object, so the old one is
    // kept here and put back before the end.
    GradingObject* before = CurrentParameterAppraiser();
    SetCurrentParameterAppraiser(&groups);
    EXPECT_EQ(1, StepAppraiserGroup(nullptr, figure->model, -1, nullptr));
    EXPECT_EQ(0, groups.assigns);
    // 0 + 5 is cut to 2, the last of three groups. The following step finds the group already
    // there and assigns nothing, so the count stays at 1.
    EXPECT_EQ(1, StepAppraiserGroup(nullptr, figure->model, 5, nullptr));
    EXPECT_EQ(2, groups.group);
    EXPECT_EQ(1, StepAppraiserGroup(nullptr, figure->model, 1, nullptr));
    EXPECT_EQ(1, groups.assigns);
    SetCurrentParameterAppraiser(before);
    EXPECT_EQ(0, StepAppraiserGroup(nullptr, nullptr, 1, nullptr));
}

TEST_F(DiamondPanel, PositionZeroPutsGradedParametersAboveTheirLowEndsAndTheTableBelowItsHighEnd)
{
    QUALITY_BOUNDS_TABLE table;
    // Parameter 7 is the table, the one that runs opposite to the position; parameter 3 runs along
    // with it.
    const int ids[] = {3, 7};
    const MASS_RANGE groups[] = {{0, 100}};
    const int qualities[] = {1, 2};
    // Grade 0, then grade 1 (code 2, which quality code 3 uses).
    const double values[] = {0.10, 0.20, 0.40, 0.50, 0.50, 0.60, 0.52, 0.58};
    // The values are low and high pairs, parameter by parameter within each grade. The second row
    // thus gives parameter 3 the range 0.50 to 0.60 and the table 0.52 to 0.58.
    SetBoundsTable(table, 2, ids, 1, groups, 2, qualities, values, nullptr);
    Groups appraiser;
    appraiser.group = 3;
    appraiser.table = &table;
    GradingObject* before = OptimizationAppraiser();
    SetOptimizationAppraiserValue(&appraiser);
    // Starting from 1 makes the step of -1 land exactly on 0, the low end of the interval.
    SetAppraiserIntervalPosition(1);
    std::unique_ptr<DIAMOND_PRICE> d(figure->model->cloneSelf());
    EXPECT_EQ(1, MoveInAppraiserInterval(nullptr, d.get(), -1, nullptr));
    EXPECT_EQ(0, AppraiserIntervalPosition());
    double crown = 0;
    double top = 0;
    ASSERT_TRUE(d->getValue(3, &crown));
    ASSERT_TRUE(d->getValue(7, &top));
    // The value lands 1e-8 inside the range and not on its end. At position 0 parameter 3 sits
    // just above 0.50, while the table sits just below its high end, 0.58.
    EXPECT_NEAR(0.50 + 1e-8, crown, 1e-12);
    EXPECT_NEAR(0.58 - 1e-8, top, 1e-12);
    MoveInAppraiserInterval(nullptr, d.get(), 1, nullptr);
    ASSERT_TRUE(d->getValue(3, &crown));
    EXPECT_NEAR(0.60 - 1e-8, crown, 1e-12);
    SetOptimizationAppraiserValue(before);
    SetAppraiserIntervalPosition(1);
}

// ---- Picture --------------------------------------------------------------------------------------

class DiamondPanelPicture : public DiamondPanel {
protected:
    // The field whose box stands at (x, y) of the window.
    static EDIT* fieldAt(GENERAL_DIAMOND_PANEL* p, int x, int y)
    {
        // The fields form a ring, so the walk ends when the next one is the head again; an empty
        // ring gives a null head and the loop does not start. The coordinates are those of the
        // window, not of the screen.
        for (EDIT* e = p->getRingHead(); e; e = e->ringNext == p->getRingHead() ? nullptr : e->ringNext)
            if (e->textBox->box.left == x && e->textBox->box.top == y)
                return e;
        return nullptr;
    }
    static std::vector<int> pixels(GENERAL_DIAMOND_PANEL* p, EDIT* field)
    {
        const DesktopWindow* w = p->getWindow();
        const Control* box = field->textBox;
        std::vector<int> out;
        // Two pixels are left out on every side so that the edge of the box does not count as
        // content. The window's corner is added because Pixel reads the screen.
        for (int y = box->box.top + 2; y <= box->box.bottom - 2; ++y)
            for (int x = box->box.left + 2; x <= box->box.right - 2; ++x)
                out.push_back(Pixel(w->left + x, w->top + y));
        return out;
    }
    static bool holdsText(GENERAL_DIAMOND_PANEL* p, EDIT* field)
    {
        const std::vector<int> seen = pixels(p, field);
        // More than one colour inside the box means that something is drawn on its ground. It does
        // not say what the text reads.
        return std::set<int>(seen.begin(), seen.end()).size() > 1;
    }
};

TEST_F(DiamondPanelPicture, TheCompactViewDrawsInsideItsBoxWithItsRowsOnTheGrid)
{
    FourGrades grades;
    Groups appraiser;
    GradingObject* current = CurrentParameterAppraiser();
    GradingObject* optimisation = OptimizationAppraiser();
    SetCurrentParameterAppraiser(&appraiser);
    SetOptimizationAppraiserValue(&appraiser);
    figure->model->setPriceSource(&grades);
    // The price source has to be set before this, as the price is worked out from it. The
    // assertion below makes sure that the price row will have something to show.
    figure->model->recalculate();
    figure->copyFromModel();
    ASSERT_GT(figure->model->price(), 0);

    // The whole screen gets one colour first, so any pixel outside the window that differs
    // afterwards was drawn there by the panel.
    FillScreen(7);
    figure->placed->resetColours(201);
    figure->openPanel(512, 100, 1);
    GENERAL_DIAMOND_PANEL* p = only();
    ASSERT_NE(nullptr, p);
    p->show(1);
    SCREEN_IMAGE* screen = GetScreenImage();
    int outside = 0;
    // The bounds are the window's own, both ends included: 428 + 168 - 1 = 595 across and 92 + 256
    // - 1 = 347 down.
    for (int y = 0; y < screen->height; ++y)
        for (int x = 0; x < screen->width; ++x)
            if ((x < 428 || x > 595 || y < 92 || y > 347) && Pixel(x, y) != 7)
                ++outside;
    EXPECT_EQ(0, outside);

    // Rows 0 to 8: name, step, mass, diameter, colour, clarity, quality
    // level, price, group.
    EDIT* rows[9];
    for (int r = 0; r < 9; ++r) {
        // Rows stand 24 apart from y 32 on, so the diameter in row 3 is at 104 and the group in
        // row 8 at 224.
        rows[r] = fieldAt(p, 56, 32 + 24 * r);
        ASSERT_NE(nullptr, rows[r]) << "row " << r;
        EXPECT_TRUE(holdsText(p, rows[r])) << "row " << r;
    }
    ASSERT_NE(nullptr, p->colourSwatch);
    const DesktopWindow* w = p->getWindow();
    // The sample lies 10 pixels into the swatch, which must show the colour given to all sides
    // before the panel opened.
    EXPECT_EQ(201, Pixel(w->left + 32 + 10, w->top + 34 + 10));

    // One +1 step of the diameter changes the diameter, mass and price
    // rows, not colour and clarity.
    std::vector<std::vector<int>> before;
    for (EDIT* row : rows)
        before.push_back(pixels(p, row));
    p->stepRow(sliderRow(p, "D"), 1, 1);
    // The release only queues the commit; the queue has to run and the panel has to be drawn again
    // before the pixels are compared.
    host_.runOnce();
    p->show(1);
    for (int r : {2, 3, 7})
        EXPECT_NE(before[r], pixels(p, rows[r])) << "row " << r;
    for (int r : {0, 1, 4, 5})
        EXPECT_EQ(before[r], pixels(p, rows[r])) << "row " << r;

    // The panel goes first, then the model and the globals let go of the two appraisers, which are
    // locals of this test.
    PANEL::destroy(p);
    figure->model->setPriceSource(nullptr);
    SetCurrentParameterAppraiser(current);
    SetOptimizationAppraiserValue(optimisation);
}

// In a fresh process: cuttings other tests register stay for the run and
// give the fields values.
TEST_F(DiamondPanelPicture, AFieldWithoutAValueHoldsNoText)
{
    // The diameter row must hold text in the same picture. That shows the panel was really drawn
    // and the three empty rows are empty for want of a value.
    VT_EXPECT_IN_FRESH_PROCESS({
        // No price source: no colour or clarity; no appraiser: no group.
        figure->openPanel(512, 100, 1);
        GENERAL_DIAMOND_PANEL* p = only();
        ASSERT_NE(nullptr, p);
        p->show(1);
        for (int r : {4, 5, 8})
            EXPECT_FALSE(holdsText(p, fieldAt(p, 56, 32 + 24 * r))) << "row " << r;
        EXPECT_TRUE(holdsText(p, fieldAt(p, 56, 32 + 24 * 3)));
    });
}

TEST_F(DiamondPanel, ANewDiamondWithMoreSidesKeepsTheOldColoursOnTheFirstSides)
{
    std::unique_ptr<POLYHEDRON> shape(MakeEllipsoidPolyhedron(1.0, 0.8, 0.6, 42));
    auto* stone = new USERDIAMOND();
    stone->setFromPolyhedron(shape.get(), nullptr, true, false, false);
    stone->setSizeSingle(6.0f);
    stone->recalculate();
    auto* small = new DIAMOND_ENTRY(stone);
    LinkObjects(&FiguresRoot, small);
    small->placed->resetColours(150);
    const int n0 = small->placed->sideCount();
    // The colours run from 10 to 109 and so never equal 150, which keeps old sides and added sides
    // apart in the check below.
    for (int i = 0; i < n0; ++i)
        small->placed->setSideColour(i, 10 + i % 100);
    small->openPanel(400, 300, 1);
    GENERAL_DIAMOND_PANEL* p = only();
    ASSERT_NE(nullptr, p);
    // The working copy becomes a model of more sides.
    delete p->workingDiamond;
    // The panel owns its working copy, so the old one is deleted before a clone takes its place.
    // The clone keeps the fixture figure's model out of the panel's hands.
    p->workingDiamond = figure->model->cloneSelf();
    ASSERT_GT(p->workingDiamond->sideCount, n0);
    p->commitWorkingCopy();
    host_.runOnce();
    ASSERT_GT(small->placed->sideCount(), n0);
    // With 40 old sides, side 39 would keep 49 and side 40 would get 150. That is the colour of
    // the last reset, although no single side still had it before the commit.
    for (int i = 0; i < small->placed->sideCount(); ++i)
        ASSERT_EQ(i < n0 ? 10 + i % 100 : 150, small->placed->sideColour(i)) << i;
    // The panel still points at the small figure, so it is destroyed before the figure is deleted.
    PANEL::destroy(p);
    delete small;
}

// ---- Record ----------------------------------------------------------------------------------------

class DiamondPanelRecord : public DiamondPanel {
protected:
    // Writes the panel, destroys it and reads a new one as the loader does.
    GENERAL_DIAMOND_PANEL* roundTrip(GENERAL_DIAMOND_PANEL* p)
    {
        // Each round trip takes a fresh stream, so its length can be compared with the size the
        // panel reports for its record.
        stream.reset(new RefStream);
        p->write(*stream);
        size = p->getSize(*stream);
        EXPECT_EQ(static_cast<size_t>(size), stream->size());
        // The passed panel is gone after this, and the caller must destroy the one returned.
        // Anything to be compared has to be copied from the old panel beforehand.
        PANEL::destroy(p);
        auto* read = new GENERAL_DIAMOND_PANEL;
        read->read(*stream);
        read->awake();
        return read;
    }
    std::unique_ptr<RefStream> stream;
    int size = 0;
};

TEST_F(DiamondPanelRecord, SaveAndLoadRebuildThePanelInItsView)
{
    // View 1 is the compact view and view 3 the model's second format, which is laid out in mode
    // 1. Name, width, row count and mode must all come back from the record.
    for (int view : {1, 3}) {
        figure->openPanel(400, 300, view);
        GENERAL_DIAMOND_PANEL* p = only();
        ASSERT_NE(nullptr, p);
        const std::string name = p->name;
        const int width = p->getWindow()->width;
        const int rows = [&] {
            int n = 0;
            for (FIELD_LINK* l = p->fieldLinks; l; l = l->next)
                ++n;
            return n;
        }();
        GENERAL_DIAMOND_PANEL* read = roundTrip(p);
        EXPECT_EQ(name, read->name);
        EXPECT_EQ(width, read->getWindow()->width);
        EXPECT_EQ(figure, read->entry);
        int n = 0;
        for (FIELD_LINK* l = read->fieldLinks; l; l = l->next)
            ++n;
        EXPECT_EQ(rows, n) << "view " << view;
        EXPECT_EQ(view == 3 ? 1 : 0, read->layoutMode);
        PANEL::destroy(read);
    }
}

TEST_F(DiamondPanelRecord, ANameOfNoViewKeepsTheEntryWithoutRows)
{
    figure->openPanel(400, 300, 1);
    GENERAL_DIAMOND_PANEL* p = only();
    ASSERT_NE(nullptr, p);
    // The view is looked up by the stored name when the panel wakes. A name that matches none
    // leaves the panel without rows, but the figure it belongs to is still found.
    p->name = "Nothing";
    GENERAL_DIAMOND_PANEL* read = roundTrip(p);
    EXPECT_EQ(figure, read->entry);
    EXPECT_EQ(nullptr, read->fieldLinks);
    PANEL::destroy(read);
}

TEST_F(DiamondPanelRecord, AnEntryThatIsNoDiamondLoadsWithoutEntryAndStaysInTheProject)
{
    auto* panel = new GENERAL_DIAMOND_PANEL(400, 300, 168, 256, "Brilliant");
    RefStream out;
    panel->write(out);
    PANEL::destroy(panel);
    OBJECT stranger;
    // Replacing the stream's object list makes the reference that was written for the entry
    // resolve to the stranger when it is read.
    out.objects.assign(1, &stranger);
    // The entry reference points at the stranger.
    auto* read = new GENERAL_DIAMOND_PANEL;
    const int addedBefore = ObjectsAddedToProject;
    read->read(out);
    read->awake();
    EXPECT_EQ(nullptr, read->entry);
    EXPECT_EQ(nullptr, read->fieldLinks);
    // The count must rise: an object that cannot be the entry is handed to the project and not
    // dropped.
    EXPECT_GT(ObjectsAddedToProject, addedBefore);
    PANEL::destroy(read);
}

TEST_F(DiamondPanelRecord, ABadRecordThrowsAndChangesNothing)
{
    figure->openPanel(400, 300, 1);
    GENERAL_DIAMOND_PANEL* p = only();
    ASSERT_NE(nullptr, p);
    RefStream good;
    p->write(good);
    // The length is passed explicitly because the record is binary and may hold zero bytes.
    const std::string bytes(reinterpret_cast<const char*>(good.data()), good.size());
    auto* target = new GENERAL_DIAMOND_PANEL(100, 100, 168, 256, "Kept");
    // The record ends in a four-byte length and the name. For a name of 9 characters the last case
    // drops 13 bytes and appends only a length, which reads low byte first as 2147483647 with no
    // characters behind it.
    const struct {
        const char* what;
        std::string data;
    } cases[] = {
        {"wrong tag", "XDP1" + bytes.substr(4)},
        {"cut in the title", bytes.substr(0, 30)},
        {"cut in the name", bytes.substr(0, bytes.size() - 2)},
        {"huge name length", bytes.substr(0, bytes.size() - p->name.size() - 4) + std::string("\xff\xff\xff\x7f", 4)},
    };
    for (const auto& c : cases) {
        RefStream in;
        in.write(c.data.data(), static_cast<int>(c.data.size()));
        // Name, width and title must survive the throw, so reading may not store anything in the
        // panel until the whole record has proved good.
        EXPECT_ANY_THROW(target->read(in)) << c.what;
        EXPECT_EQ("Kept", target->name) << c.what;
        EXPECT_EQ(168, target->getWindow()->width) << c.what;
        EXPECT_STREQ("Kept", target->getTitle()) << c.what;
    }
    PANEL::destroy(target);
}

// ---- Price difference ------------------------------------------------------------------------------

class PriceDifference : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Both flags are global and would outlast the test. The test outside the mode asserts at
        // its start that the mode is off and depends on this reset.
        SetEncodedAppraiserLoaded(0);
        SetPrivatePriceListLoaded(0);
    }
};

TEST_F(PriceDifference, InTheModeDifferencesAreBoundedByTheLimit)
{
    SetPrivatePriceListLoaded(1);
    ASSERT_EQ(1, IsPriceDifferenceMode());
    // The limit is 300 and belongs to the range: 300 reads "+300.00" and is not clamped, 300.01
    // is. A clamped text carries its sign behind the number, as in "300.00-" for -1000.
    const struct {
        double difference;
        const char* text;
        double value;
        int clamped;
    } cases[] = {{12.5, "+12.50", 12.5, 0},     {300, "+300.00", 300, 0},      {300.01, "300.00+", 300, 1},
                 {-1000, "300.00-", -300, 1}, {-300, "-300.00", -300, 0}, {1000, "300.00+", 300, 1}};
    for (const auto& c : cases) {
        std::string text;
        EXPECT_DOUBLE_EQ(c.value, FormatPriceDifference(&text, 1000 + c.difference, 1000)) << c.difference;
        EXPECT_EQ(c.text, text) << c.difference;
        // The owner is only carried along; the call fills in the other fields and must leave 42 in
        // place.
        PRICE_CELL cell{42, 0, 0, 0};
        EXPECT_DOUBLE_EQ(c.value, SetPriceCell(&cell, 1000 + c.difference, 1000));
        EXPECT_EQ(42, cell.owner);
        EXPECT_EQ(1, cell.difference);
        EXPECT_EQ(c.clamped, cell.clamped) << c.difference;
    }
    // The text may be null when only the value is wanted. 2000 - 1000 is 1000 and is cut to the
    // limit passed in.
    EXPECT_DOUBLE_EQ(300, FormatClampedDifference(nullptr, 2000, 1000, 300));
}

TEST_F(PriceDifference, OutsideTheModeThePriceIsWrittenAndTheDifferenceReturned)
{
    ASSERT_EQ(0, IsPriceDifferenceMode());
    std::string text;
    // Only the text is rounded, to 1234.57; the returned difference keeps its full 234.567.
    EXPECT_DOUBLE_EQ(1234.567 - 1000, FormatPriceDifference(&text, 1234.567, 1000));
    EXPECT_EQ("1234.57", text);
    EXPECT_DOUBLE_EQ(1234.567 - 1000, FormatPriceDifference(nullptr, 1234.567, 1000));
    // Both flags start at 1, so the check below shows that the call clears them.
    PRICE_CELL cell{7, 1, 1, 0};
    // Outside the mode the cell takes the price itself, 5000 and not the difference of 4000,
    // whereas FormatPriceDifference returns the difference even here.
    EXPECT_DOUBLE_EQ(5000, SetPriceCell(&cell, 5000, 1000));
    EXPECT_EQ(7, cell.owner);
    EXPECT_EQ(0, cell.difference);
    EXPECT_EQ(0, cell.clamped);
}

}  // namespace diamond_panel_test
