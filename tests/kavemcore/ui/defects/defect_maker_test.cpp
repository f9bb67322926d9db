// The defect maker panel: opened on the desktop's working context, its
// photo and defect jobs in batches, its actions and its context menu.

#include "FigurePanelsSupport.h"
#include "LoopTestSupport.h"

#include "Device/PanelPositions.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "Photo/PhotoImage.h"
#include "document/Figures.h"
#include "document/GroupDefect.h"
#include "document/PropertySet.h"
#include "mainlib/MainLoop.h"
#include "scan/defects/DefectDemo.h"
#include "scan/defects/DefectFinderObjects.h"
#include "scan/defects/PhotoSegmentation.h"
#include "document/Project.h"
#include "ui/defects/DefectFinderObject.h"
#include "ui/defects/DefectMakerPanel.h"
#include "ui/settings/SystemSettings.h"
#include "ui/toolkit/Menu.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/ObjectCombo.h"
#include "ui/toolkit/ObjectEvents.h"
#include "ui/toolkit/TabBar.h"
#include "ui/toolkit/TaskScheduler.h"
#include "ui/toolkit/ValueFields.h"
#include "ui/toolkit/Widgets.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace defect_maker_test {

using figure_panels::CubeFigure;
using figure_panels::PanelTest;

// Drives a defect maker panel against one working context, a cube figure and a small photo that
// the fixture keeps alive. The tests call the panel's methods as its controls would, then run
// turns of the main loop so that queued jobs move on, and look at the job lists, the scheduler and
// the context. A scheduler that is null again means the batch has ended. The context is deleted by
// hand because one test deletes it early.
class DefectMaker : public PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        SetEngineMainThread();
        model_.reset(CubeFigure(1.0));
        // The name is set just while the context is made and taken away straight after; the first
        // test then expects the context's model to be this same figure.
        SetNamedObject("Model2", model_.get());
        object_ = MakeDFObject();
        SetNamedObject("Model2", nullptr);
    }
    void TearDown() override
    {
        // image_ may be the current object and dies with the fixture, so it is taken out of that
        // place first.
        SetCurrentObject(nullptr);
        PanelTest::TearDown();
        // Work still queued gets its turns while the context and the model exist; deleting them
        // first would leave such work with dangling pointers. Deleting a null object_ afterwards
        // does nothing.
        turns(20);
        delete object_;
        model_.reset();
    }
    int turns(int n) { return runner_.run(n); }
    DF_MAKER_PANEL* open() { return OpenDefectMaker(object_); }
    // A 64 x 48 dark photo with a bright square from (10, 10) to (20, 20),
    // made the current object.
    void brightSquarePhoto()
    {
        ASSERT_TRUE(image_.resize(64, 48));
        // The rows follow one another without padding, 64 pixels each, so (10, 10) is index 650.
        // Both ends of the square are included, which makes it 11 x 11 pixels.
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x)
                image_.getPixels()[y * 64 + x] = (x >= 10 && x <= 20 && y >= 10 && y <= 20) ? 200 : 0;
        SetCurrentObject(&image_);
    }
    void cursor(int x, int y)
    {
        // Parameters 16 and 17 are the cursor's x and y; setValue takes the address of the int,
        // not the int.
        object_->parameters->setValue(16, PROPERTY_INT, &x);
        object_->parameters->setValue(17, PROPERTY_INT, &y);
    }

    // Pixels of the colour on the screen inside the control's box, its
    // bevels left out.
    static int countInside(const DF_MAKER_PANEL* panel, const BITMAP_CONTROL* c, int colour)
    {
        // The control's box is relative to the window, so the window's left and top are added to
        // get screen positions. The box's right and bottom still belong to it, hence the <= in the
        // loops.
        const DesktopWindow* w = const_cast<DF_MAKER_PANEL*>(panel)->getWindow();
        int n = 0;
        for (int y = c->box.top + 2; y <= c->box.bottom - 2; ++y)
            for (int x = c->box.left + 2; x <= c->box.right - 2; ++x)
                n += Pixel(w->left + x, w->top + y) == colour;
        return n;
    }

    loop_test::TurnRunner runner_;
    std::unique_ptr<POLYHEDRON_ENTRY> model_;
    DF_OBJECT* object_ = nullptr;
    PHOTO_IMAGE image_;
};

TEST_F(DefectMaker, OpensOnTheContextAtTheStoredPlaceOnItsPhotoPage)
{
    DF_MAKER_PANEL* panel = open();
    int x = 0;
    int y = 0;
    GetPanelPosition(&x, &y, 0);
    const Gr_box b = panel->getWindow()->bounds();
    // The stored point is the middle of the window near its top: with a width of 256 the left edge
    // is 128 to the left of it, and the top edge 8 above. The bounds are inclusive, so sizes need
    // the + 1.
    EXPECT_EQ(b.left, x - 128);
    EXPECT_EQ(b.top, y - 8);
    EXPECT_EQ(b.right - b.left + 1, 256);
    EXPECT_EQ(b.bottom - b.top + 1, 256);
    EXPECT_STREQ(panel->getTitle(), "Defect");
    EXPECT_EQ(panel->getTabBar()->currentIndex(), 1);
    EXPECT_EQ(panel->object(), object_);
    EXPECT_EQ(object_->model.get(), model_.get());
    EXPECT_EQ(panel->levelMax->getValue(), 120);
    EXPECT_FALSE(panel->applyPhoto->isEnabled());
    EXPECT_DOUBLE_EQ(panel->contourMagn->getValue(), 1.2);
    EXPECT_NE(panel->findControl("createDefect"), nullptr);
    EXPECT_NE(panel->findValueField("dfSetModel"), nullptr);
}

TEST_F(DefectMaker, ASliderQueuesAPhotoJobWithAutomaticRefreshElseEnablesApply)
{
    DF_MAKER_PANEL* panel = open();
    // Two changes follow each other here, yet one job is expected in the list.
    panel->levelMin->setValue(5);
    panel->levelMin->stepBy(1);
    turns(2);
    // No photo is current: the job waits.
    EXPECT_EQ(panel->photoJobs.size(), 1u);
    EXPECT_EQ(panel->scheduler, nullptr);

    panel->toggleAutoRefresh();
    // With the refresh off the slider leaves the list at the one job from before and enables
    // "Apply" instead. Switching the refresh on again disables the button.
    panel->levelMax->stepBy(1);
    turns(2);
    EXPECT_EQ(panel->photoJobs.size(), 1u);
    EXPECT_TRUE(panel->applyPhoto->isEnabled());
    panel->toggleAutoRefresh();
    EXPECT_FALSE(panel->applyPhoto->isEnabled());
}

TEST_F(DefectMaker, APhotoJobChoosesTheAreaUnderTheCursorOrNoneBeyondThreePixels)
{
    brightSquarePhoto();
    DF_MAKER_PANEL* panel = open();
    // The levels 150 to 255 take in the square's 200 and leave out the background's 0, so
    // segmentation finds exactly one area.
    panel->levelMin->setValue(150);
    panel->levelMax->setValue(255);
    // The cursor moves along the diagonal: 15 is inside the square, 22 is 2 pixels past its edge
    // at 20 on both axes, about 2.8 in a straight line, and 30 is 10 past it. The area is found in
    // all three cases; just its choice as the current one depends on the cursor.
    for (const auto& c : {std::pair<int, bool>{15, true}, {22, true}, {30, false}}) {
        cursor(c.first, c.first);
        panel->photoChanged(false);
        turns(200);
        EXPECT_EQ(panel->scheduler, nullptr);
        ASSERT_NE(object_->currentPhoto, nullptr);
        EXPECT_EQ(object_->currentPhoto->areas.getCount(), 1);
        EXPECT_EQ(object_->currentArea != nullptr, c.second) << c.first;
    }
    // "Add" twice adds the same area twice.
    cursor(15, 15);
    panel->photoChanged(false);
    turns(200);
    ASSERT_NE(object_->currentArea, nullptr);
    panel->addArea();
    panel->addArea();
    ASSERT_EQ(object_->defect->areas.getCount(), 2);
    EXPECT_EQ(object_->defect->areas.get(0), object_->defect->areas.get(1));
    EXPECT_EQ(object_->defect->photos.getCount(), 2);
    EXPECT_NE(object_->defect->flags & 2u, 0u);
}

TEST_F(DefectMaker, APhotoBatchSegmentsWithTheFrameTheLevelsAndTheSegmentationSettings)
{
    brightSquarePhoto();
    DF_MAKER_PANEL* panel = open();
    panel->photoChanged(false);
    ASSERT_NE(panel->scheduler, nullptr);
    ASSERT_EQ(panel->scheduler->queueCount(), 1);
    // No turn has run since the batch was made, so its task is still first in the queue and its
    // parameters can be read before it works. The cast relies on that first task being the
    // segmentation.
    auto* task = static_cast<PHOTO_SEGMENTATION_TASK*>(panel->scheduler->queue(0)->first());
    int ids[32];
    // Goes in as the room in ids and comes back as the number of ids listed.
    int count = 32;
    ASSERT_EQ(task->parameters->listIds(ids, &count), 0);
    // The vectors are compared in order, so moving a parameter in the task's list fails here even
    // if the set of ids stays the same.
    EXPECT_EQ(std::vector<int>(ids, ids + count),
              (std::vector<int>{1, 2, 3, 4, 26, 27, 28, 10, 11, 5, 6, 12, 13}));
    const struct {
        int id;
        const char* name;
    } names[] = {{26, "Segmentaion"}, {27, "Segmentaion (delta)"}, {28, "Segmentaion (koef)"}, {11, "levelMax"}};
    for (const auto& n : names) {
        PROPERTY_DESCRIPTOR d;
        ASSERT_EQ(task->parameters->describe(n.id, 1, &d), 0) << n.id;
        EXPECT_STREQ(d.name, n.name);
    }
    int levelMax = 0;
    task->parameters->getValue(11, PROPERTY_INT, &levelMax);
    EXPECT_EQ(levelMax, 120);
    // Lets the batch finish while the photo and the context are still there.
    turns(200);
}

TEST_F(DefectMaker, APhotoJobPressedDuringARefreshStartsWhenItEndsBeforeWaitingDefectJobs)
{
    brightSquarePhoto();
    DF_MAKER_PANEL* panel = open();
    panel->defectFieldChanged(0);  // "Apply" of the Make page
    ASSERT_NE(panel->scheduler, nullptr);
    ASSERT_TRUE(panel->photoJobs.empty());
    // Kept to tell this batch from the next one: the scheduler pointer changes when another batch
    // takes over.
    TASK_SCHEDULER* refresh = panel->scheduler;
    panel->queueDefectJob(nullptr, nullptr, new OBJECT_REF(object_));
    panel->photoChanged(false);
    EXPECT_EQ(panel->photoJobs.size(), 1u);
    EXPECT_EQ(panel->scheduler, refresh);
    // The refresh ends: the photo batch starts, the defect job waits.
    for (int i = 0; i < 50 && panel->scheduler == refresh; ++i)
        turns(1);
    // The turns were run one at a time to stop right at the change of batch. The photo job has
    // left its list although the defect job was queued before it, so photo jobs go first.
    EXPECT_TRUE(panel->photoJobs.empty());
    EXPECT_EQ(panel->defectJobs.size(), 1u);
    turns(400);
    EXPECT_TRUE(panel->defectJobs.empty());
    EXPECT_NE(object_->currentPhoto, nullptr);
}

TEST_F(DefectMaker, ABrokenBatchsCompletionLeavesTheNewBatchAlone)
{
    DF_MAKER_PANEL* panel = open();
    panel->defectFieldChanged(0);
    ASSERT_NE(panel->scheduler, nullptr);
    DF_MAKER_PANEL::JOB_CONTEXT* old = panel->context;
    // Stopping just sets a flag; breaking is what makes the panel drop its scheduler at once, so
    // that a new batch can start.
    panel->stopProcess();
    EXPECT_NE(panel->flags & DF_MAKER_PANEL::STOP_REQUESTED, 0u);
    panel->breakProcess();
    EXPECT_EQ(panel->scheduler, nullptr);
    panel->defectFieldChanged(0);
    TASK_SCHEDULER* second = panel->scheduler;
    ASSERT_NE(second, nullptr);
    panel->queueDefectJob(nullptr, nullptr, new OBJECT_REF(object_));
    // Plays a late completion of the broken batch. batchDone has to see that old is not the
    // running context; otherwise it would end the second batch and start the defect job that waits
    // behind it.
    panel->batchDone(old);
    EXPECT_EQ(panel->scheduler, second);
    EXPECT_EQ(panel->defectJobs.size(), 1u);
    turns(100);
    EXPECT_EQ(panel->scheduler, nullptr);
    EXPECT_TRUE(panel->defectJobs.empty());
}

TEST_F(DefectMaker, CreateDefectNamesAPointInsideTheModelOnly)
{
    DF_MAKER_PANEL* panel = open();
    model_->placed->placement.scale = 2.0;
    model_->placed->placement.flags = 4;
    object_->defect->result = new DF_BODY;
    // The context holds the body through a plain pointer, so the reference is counted by hand.
    object_->defect->result->addRef();
    const struct {
        DEVORU point;
        const char* name;
    } cases[] = {{DEVORU(0.5, 0, 0), "Point 1.500"}, {DEVORU(10, 0, 0), "Defect"}};
    for (const auto& c : cases) {
        // The point is in world units and the model is scaled by 2: 0.5 becomes 0.25, and the face
        // at 1 leaves the depth of 1 - 0.25. The other point becomes 5, beyond the face.
        object_->defect->result->point = c.point;
        panel->createDefect();
        GROUP_DEFECT* made = nullptr;
        for (OBJECT_LINK* l = model_->firstLink(); l; l = l->next())
            if (IsGroupDefect(l->target()))
                made = static_cast<GROUP_DEFECT*>(l->target());
        ASSERT_NE(made, nullptr);
        // Depth 0.75 of the model at (0.25, 0, 0), times its scale; outside,
        // the default name stays.
        EXPECT_STREQ(made->getName(), c.name);
        // Removed before the next case, so that the search over the model's links cannot find the
        // previous defect.
        delete made;
    }
}

TEST_F(DefectMaker, SetModelDemoAndM0TieTheContextToTheChosenFigure)
{
    DF_MAKER_PANEL* panel = open();
    std::unique_ptr<POLYHEDRON_ENTRY> other(CubeFigure(0.5, 1, 2, 3));
    panel->dfSetModel->select(other.get(), false, false);
    panel->setModel();
    ASSERT_NE(object_->defect->result, nullptr);
    ASSERT_NE(object_->defect->result->polyhedron, nullptr);
    // The body gets its own copy of the geometry, so changing it leaves the chosen figure as it
    // was, while the placement is taken over: z is the figure's 3.
    EXPECT_NE(object_->defect->result->polyhedron, other->placed->polyhedron);
    EXPECT_DOUBLE_EQ(object_->defect->result->placement.shift.z, 3.0);

    panel->demoDefect();
    DF_DEMO* demo = nullptr;
    for (OBJECT_LINK* l = ProcessObjectsRoot.firstLink(); l; l = l->next())
        if (l->target() && l->target()->getType() == DF_DEMO_TYPE)
            demo = static_cast<DF_DEMO*>(l->target());
    ASSERT_NE(demo, nullptr);
    // The demo takes its context from the panel and its model from the figure chosen in
    // dfSetModel.
    EXPECT_EQ(demo->dfObject(), object_);
    EXPECT_EQ(demo->model.get(), other.get());
    delete demo;

    panel->dfCreateModel->select(other.get(), false, false);
    panel->createM0Model();
    EXPECT_EQ(object_->model.get(), other.get());
    // other is deleted at the end of the test, before the context, so the context lets go of it
    // here.
    object_->model.set(nullptr);
}

TEST_F(DefectMaker, CreateModelMakesAFigureOfTheBodyThenReplacesItsGeometry)
{
    DF_MAKER_PANEL* panel = open();
    panel->createModel();  // no body: nothing
    EXPECT_EQ(panel->dfCreateModel->getObject(), nullptr);
    panel->dfSetModel->select(model_.get(), false, false);
    panel->setModel();
    panel->createModel();
    OBJECT* made = panel->dfCreateModel->getObject();
    ASSERT_TRUE(IsPolyhedronEntry(made));
    auto* figure = static_cast<POLYHEDRON_ENTRY*>(made);
    ASSERT_NE(figure->placed, nullptr);
    const POLYHEDRON* first = figure->placed->polyhedron;
    ASSERT_NE(first, nullptr);
    // The new figure owns a copy of the body's polyhedron, so the two can be changed or deleted
    // apart.
    EXPECT_NE(first, object_->defect->result->polyhedron);
    EXPECT_EQ(first->vertexCount, 8);
    panel->createModel();
    // The second call finds the figure still chosen in dfCreateModel and gives it new geometry
    // instead of making another figure.
    EXPECT_EQ(panel->dfCreateModel->getObject(), made);
    EXPECT_NE(figure->placed->polyhedron, nullptr);
    EXPECT_EQ(figure->placed->polyhedron->vertexCount, 8);
    delete figure;
}

TEST_F(DefectMaker, TheContextMayGoBeforeThePanel)
{
    DF_MAKER_PANEL* panel = open();
    panel->toggleAutoRefresh();
    delete object_;
    // Keeps TearDown from deleting the context a second time.
    object_ = nullptr;
    // The panel's link to the context reads as null once the context is gone, so both handlers
    // below return without queuing a job.
    EXPECT_EQ(panel->object(), nullptr);
    panel->photoChanged(false);
    panel->defectFieldChanged(0);
    EXPECT_TRUE(panel->photoJobs.empty());
    EXPECT_TRUE(panel->defectJobs.empty());
    PANEL::destroy(panel);
}

TEST_F(DefectMaker, PhotoApplyDrawsDisabledUntilASliderChangesWithAutomaticRefreshOff)
{
    DF_MAKER_PANEL* panel = open();
    EXPECT_GT(countInside(panel, panel->applyPhoto, 180), 0);
    EXPECT_EQ(countInside(panel, panel->applyPhoto, 176), 0);
    // Switching the refresh off does not enable the button by itself; the slider's step does, and
    // the turns let it be handled before the pixels are read.
    panel->toggleAutoRefresh();
    panel->objectLevelMin->stepBy(1);
    turns(2);
    EXPECT_GT(countInside(panel, panel->applyPhoto, 176), 0);
}

TEST_F(DefectMaker, TheContextMenuShowsAutorefreshChecked)
{
    DF_MAKER_PANEL* panel = open();
    // The lambda captures nothing, so it can be passed as a plain function pointer; the panel
    // reaches it through the void pointer.
    MENU* menu = ShowPopupMenu([](MENU* m, void* p) { static_cast<DF_MAKER_PANEL*>(p)->fillSystemMenu(m); }, panel,
                               400, 300);
    ASSERT_NE(menu, nullptr);
    MENU_ITEM* item = menu->findItem("Autorefresh defect");
    ASSERT_NE(item, nullptr);
    EXPECT_NE(item->itemFlags & 1, 0);
    // Nothing has been started in this test, so the menu has no process to break.
    EXPECT_EQ(menu->findItem("Break process"), nullptr);
    CloseAllPopupMenus();
}

}  // namespace defect_maker_test
