/*
 * Checks the lifetime rules of the defect finder's objects, then the default parameters, the
 * console command that fills the block list, and the area and motor objects. Two ownership schemes
 * meet here. Counted objects start with no holds and are deleted by the release that brings the
 * count back to zero, while area links delete their sets and areas outright. The watched types
 * report deletion through a pointer to a variable of the test, which must therefore outlive the
 * object. Work that is put off, such as a later release or a redraw request, takes effect only
 * when a test calls RunTurns.
 */
#include "scan/defects/DefectFinderObjects.h"
#include "scan/defects/DefectFinderParameters.h"
#include "scan/defects/ImageAreas.h"

#include "../../LoopTestSupport.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "Photo/PhotoFrameSettings.h"
#include "document/PropertySet.h"
#include "mainlib/Console.h"
#include "mainlib/Desktop.h"
#include "optimise/ProcessNode.h"
#include "scan/CallbackMethod.h"
#include "ui/defects/DefectFinderObject.h"
#include "ui/settings/SystemSettings.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace defect_finder_objects_test {

// Counted objects and sets that say when they are deleted.
struct Watched : COUNTED_OBJECT {
    explicit Watched(bool* gone) : gone(gone) {}
    ~Watched() override { *gone = true; }
    bool* gone;
};

// Counts deletions instead of setting a flag, because several areas share one counter and a test
// must tell one deletion from two.
struct WatchedArea : DF_AREA {
    explicit WatchedArea(int* gone) : gone(gone) {}
    ~WatchedArea() override { ++*gone; }
    int* gone;
};

struct WatchedPhoto : DF_PHOTO {
    explicit WatchedPhoto(int* gone) : gone(gone) {}
    ~WatchedPhoto() override { ++*gone; }
    int* gone;
};

// Stands in for a defect's result body, so that its deletion can be seen when the defect lets go
// of it.
struct WatchedBody : DF_BODY {
    explicit WatchedBody(bool* gone) : gone(gone) {}
    ~WatchedBody() override { *gone = true; }
    bool* gone;
};

struct WatchedSet : PROPERTY_SET {
    explicit WatchedSet(bool* gone) : gone(gone) {}
    ~WatchedSet() override { *gone = true; }
    bool* gone;
};

struct WatchedImageArea : IMAGE_AREA {
    explicit WatchedImageArea(int* gone) : gone(gone) {}
    ~WatchedImageArea() override { ++*gone; }
    int* gone;
};

// The count goes in as the room in the array and comes back as the number of ids written. The ids
// keep the order of the set, so a comparison with a literal list checks the order too. A set of
// more than 64 ids would not fit.
std::vector<int> Ids(PROPERTY_SET& set)
{
    int ids[64];
    int count = 64;
    set.listIds(ids, &count);
    return std::vector<int>(ids, ids + count);
}

class StepNode : public ProcessNode {
public:
    int step() override { return 1; }
};

// Answers only to argument 7. A node from makeProcess therefore shows that the argument travelled
// with the callback, not just that the callback was called.
ProcessNode* MakeStepNode(PROPERTY_SET*, intptr_t argument)
{
    return argument == 7 ? new StepNode : nullptr;
}

// The redraw hook is a plain function without a data argument, so what it watches and what it saw
// have to be globals.
SCENE_REFRESH_OBJECT* gRedrawWatched = nullptr;
uint32_t gRedrawSeen = 0;
void RecordRedrawMark()
{
    // The flags are copied at the moment of the redraw, since the mark is cleared again before
    // RunTurns returns.
    if (gRedrawWatched)
        gRedrawSeen = gRedrawWatched->refreshFlags;
}

// Returns how many blocks the line added to the global list, not a status. Taking the difference
// keeps the result right when earlier lines or tests have left blocks there.
int RunLine(const std::string& line)
{
    const int before = GlobalPhotoBlocks().getCount();
    RunCommandLine(line.c_str(), 0);
    return GlobalPhotoBlocks().getCount() - before;
}

// The list must not be empty, or the index would be -1. Callers first assert that their line added
// a block.
DF_PHOTO_BLOCK* LastBlock()
{
    PtrArray& blocks = GlobalPhotoBlocks();
    return static_cast<DF_PHOTO_BLOCK*>(blocks.get(blocks.getCount() - 1));
}

}  // namespace defect_finder_objects_test

using namespace defect_finder_objects_test;

// ---- Counted objects and deferred release ----------------------------------------------------

class CountedObjects : public loop_test::EngineTest {};

TEST_F(CountedObjects, TheLastReleaseDeletesAndALaterReleaseWaitsForTheNextBatch)
{
    bool gone = false;
    auto* single = new Watched(&gone);
    // Creation is not a hold: the count starts at 0, goes to 1 with addRef, and the release back
    // to 0 deletes the object.
    EXPECT_EQ(single->references(), 0);
    single->addRef();
    single->release();
    EXPECT_TRUE(gone);

    gone = false;
    auto* shared = new Watched(&gone);
    shared->addRef();
    shared->addRef();
    shared->release();
    EXPECT_FALSE(gone);
    // This last hold is handed to ReleaseObjectLater below. The test must not release it again or
    // use the object after RunTurns.
    EXPECT_EQ(shared->references(), 1);
    EXPECT_EQ(shared->reserved10(3), 0);
    EXPECT_EQ(shared->reserved11(3), 0);
    ReleaseObjectLater(shared);
    // A null object is accepted and must not disturb the release already waiting.
    ReleaseObjectLater(nullptr);
    EXPECT_FALSE(gone) << "released only by the next batch";
    RunTurns(1);
    EXPECT_TRUE(gone);
}

TEST_F(CountedObjects, TheCallbackMethodMakesItsStepAndSharesItsSetWithClones)
{
    bool gone = false;
    auto* set = new WatchedSet(&gone);
    auto method = std::make_unique<CALLBACK_METHOD>();
    EXPECT_EQ(method->makeProcess(), nullptr) << "no callback";
    set->addRef();
    method->setParameters(set);
    // Setting the same set twice must leave one hold, not two. With the test's own hold the count
    // is 2 here, and 1 after the release below.
    method->setParameters(set);  // the same set again
    set->release();
    EXPECT_EQ(set->references(), 1);
    method->setName("scan");
    method->setCallback(&MakeStepNode, 7);
    std::unique_ptr<ProcessNode> step(method->makeProcess());
    EXPECT_NE(dynamic_cast<StepNode*>(step.get()), nullptr);

    // The clone takes its own hold on the same set instead of copying it. That is why the set
    // survives the original method, and why clearing the clone's parameters is what finally
    // deletes it.
    std::unique_ptr<OPTIMIZATION_METHOD> clone(method->clone());
    auto* copy = static_cast<CALLBACK_METHOD*>(clone.get());
    EXPECT_EQ(copy->parameters(), set);
    EXPECT_EQ(copy->getName(), nullptr) << "the name is not copied";
    std::unique_ptr<ProcessNode> copyStep(copy->makeProcess());
    EXPECT_NE(copyStep, nullptr) << "the same callback and argument";
    method.reset();
    EXPECT_FALSE(gone) << "the clone still holds the set";
    copy->setParameters(nullptr);
    EXPECT_TRUE(gone);
    EXPECT_EQ(copy->parameters(), nullptr);
}

// ---- Parameter vocabulary ----------------------------------------------------------------------

TEST(DefectFinderParameters, ThirtyEntriesInOrderWithTheFrameMargins)
{
    PROPERTY_SET set;
    MakeDefectFinderParameters(&set);
    // The order is part of the check: the ids are compared as listed, not sorted, so a new
    // parameter has to be added here at its place in the set.
    EXPECT_EQ(Ids(set), (std::vector<int>{10, 11, 12, 13, 5, 6, 26, 27, 28, 29, 32, 31, 33, 34, 35,
                                          30, 14, 15, 18, 19, 20, 21, 22, 23, 24, 1, 2, 3, 4, 25}));
    int frame[4];
    GetFrame1Pixels(&frame[0], &frame[1], &frame[2], &frame[3]);
    for (int id = 1; id <= 4; ++id) {
        // Starts at -1 so that a read that writes nothing shows up. The check against zero below
        // rules out both sides agreeing merely because no frame was set.
        int margin = -1;
        EXPECT_EQ(set.getValue(id, PROPERTY_INT, &margin), 0);
        EXPECT_EQ(margin, frame[id - 1]) << id;
        EXPECT_NE(margin, 0) << id;
    }
    EXPECT_STREQ(set.nameOf(31), "Defect offset(mm)");
    struct Case {
        int id;
        int type;
        double want;
    };
    // Each value is read with its own type. Integers go through i and are then widened to d, so
    // one comparison serves both kinds, and the start value -7 matches no expected value if a read
    // leaves it alone.
    for (const Case& c : {Case{22, PROPERTY_INT, 400}, Case{32, PROPERTY_INT, 1}, Case{24, PROPERTY_INT, 4},
                          Case{26, PROPERTY_INT, 1}, Case{31, PROPERTY_DOUBLE, 0.029},
                          Case{28, PROPERTY_DOUBLE, 1.02}, Case{23, PROPERTY_DOUBLE, 0.95}}) {
        double d = -7;
        int i = -7;
        if (c.type == PROPERTY_INT) {
            EXPECT_EQ(set.getValue(c.id, PROPERTY_INT, &i), 0) << c.id;
            d = i;
        } else {
            EXPECT_EQ(set.getValue(c.id, PROPERTY_DOUBLE, &d), 0) << c.id;
        }
        EXPECT_EQ(d, c.want) << c.id;
    }
    int fallback = 123;
    // A missing id gives a nonzero result and leaves the output untouched, so a reader can preload
    // its default and ignore the result.
    EXPECT_NE(set.getValue(7, PROPERTY_INT, &fallback), 0);
    EXPECT_EQ(fallback, 123) << "a missing id leaves the reader's fallback";

    const int on = 1;
    ASSERT_EQ(set.setValue(25, PROPERTY_INT, &on), 0);
    int intersect = 0;
    EXPECT_EQ(set.getValue(25, PROPERTY_INT, &intersect), 0);
    EXPECT_EQ(intersect, 1);
}

// ---- Defect finder objects -------------------------------------------------------------------

class DefectFinderObjects : public loop_test::EngineTest {};

// The first word after the command names the block and the others become photos. Each photo takes
// its word as both name and file name and starts without positions or areas.
TEST_F(DefectFinderObjects, AddPhotoBlockFillsTheGlobalListFromTheConsole)
{
    ASSERT_EQ(RunLine("addPhotoBlock B1"), 1);
    EXPECT_STREQ(LastBlock()->getName(), "B1");
    EXPECT_EQ(LastBlock()->photos.getCount(), 0);

    ASSERT_EQ(RunLine("addPhotoBlock B2 a.bmp b.bmp"), 1);
    DF_PHOTO_BLOCK* block = LastBlock();
    EXPECT_STREQ(block->getName(), "B2");
    // Once the command has ended a single hold remains, so releasing the block without taking
    // another hold would delete it while it is still in the global list.
    EXPECT_EQ(block->references(), 1);
    // An assert, not an expectation, because the loop below indexes both photos.
    ASSERT_EQ(block->photos.getCount(), 2);
    const char* names[] = {"a.bmp", "b.bmp"};
    for (int i = 0; i < 2; ++i) {
        auto* photo = static_cast<DF_PHOTO*>(block->photos.get(i));
        EXPECT_STREQ(photo->getName(), names[i]);
        EXPECT_STREQ(photo->fileName, names[i]);
        EXPECT_EQ(photo->flags, 2u);
        EXPECT_EQ(photo->resolution, 4);
        EXPECT_EQ(photo->positionCount, 0);
        EXPECT_EQ(photo->positions, nullptr);
        EXPECT_EQ(photo->areas.getCount(), 0);
    }
    EXPECT_EQ(RunLine("addPhotoBlock"), 0) << "the name is needed";
}

// Follows the counts through a defect's deletion. The kept area has two holds, the panel's and the
// defect's, and survives with one. The other area has only the defect's hold and goes at once.
TEST(DefectFinderObjectsLife, ADefectFreesWhatNobodyElseHolds)
{
    int areasGone = 0;
    int photosGone = 0;
    bool resultGone = false;
    auto* defect = new DF_DEFECT;
    defect->addRef();
    auto* kept = new WatchedArea(&areasGone);
    kept->addRef();  // a panel's hold
    auto* photo = new WatchedPhoto(&photosGone);
    photo->addRef();
    for (DF_AREA* area : {static_cast<DF_AREA*>(kept), static_cast<DF_AREA*>(new WatchedArea(&areasGone))}) {
        area->addRef();
        // The same photo is added twice with one hold per entry. After the test's own release the
        // count is 2, so the defect has to release it once for each entry for the photo to go.
        photo->addRef();
        defect->areas.add(area);
        defect->photos.add(photo);
    }
    photo->release();
    defect->result = new WatchedBody(&resultGone);
    defect->result->addRef();
    // The rectangles are one block at element 0.
    auto* boxes = new Gr_box[2]{{1, 2, 3, 4}, {5, 6, 7, 8}};
    kept->rectangles.add(&boxes[0]);
    // This pointer leads into the middle of the allocation made by new[], so it must never be
    // deleted by itself. Only the pointer at element 0 can free the block.
    kept->rectangles.add(&boxes[1]);
    kept->body = new DF_BODY;
    kept->body->addRef();
    defect->markChanged();
    EXPECT_EQ(defect->flags, 2u);
    defect->release();
    EXPECT_EQ(areasGone, 1) << "the held area lives";
    EXPECT_EQ(photosGone, 1);
    EXPECT_TRUE(resultGone);
    kept->release();
    EXPECT_EQ(areasGone, 2);
}

TEST(DefectFinderObjectsLife, BodiesDeleteOnlyWhatTheyOwnAndPositionsCopy)
{
    // Lives on the stack and outlasts the body below. A body that deleted it, on replacement or at
    // its own end, would free memory that never came from new.
    POLYHEDRON borrowed;
    {
        DF_BODY body;
        // Bit 4 is set beforehand to show that set leaves the other flags alone. Ownership is bit
        // 1, so the flags stay 4 with a borrowed polyhedron and become 4 + 1 = 5 with an owned
        // one.
        body.flags = 4;
        body.set(&borrowed, DEVORU(1, 2, 3), BASIS(), false);
        EXPECT_EQ(body.flags, 4u);
        body.set(&borrowed, DEVORU(1, 2, 3), BASIS(), false);
        EXPECT_EQ(body.point.z, 3);
        body.set(new POLYHEDRON, DEVORU(0, 0, 0), BASIS(SPIN(DEVORU(0, 0, 1), 0.0), DEVORU(0, 0, 1), 2.0, 0), true);
        EXPECT_EQ(body.flags, 5u);
        EXPECT_EQ(body.placement.scale, 2.0);
    }  // the owned one goes with the body; the borrowed one stays

    DF_PHOTO photo;
    const DF_POSITION two[] = {{1, 10.0}, {2, 22.5}};
    photo.setPositions(two, 2);
    DF_POSITION* array = photo.positions;
    const DF_POSITION other[] = {{3, 1.0}, {4, 2.0}};
    // The new values are copied into the existing array, so a pointer kept by a caller sees them
    // change. A count of zero drops the array, and such a pointer must not be used after that.
    photo.setPositions(other, 2);
    EXPECT_EQ(photo.positions, array) << "the same count reuses the array";
    EXPECT_EQ(photo.positions[1].motor, 4);
    photo.setPositions(nullptr, 0);
    EXPECT_EQ(photo.positions, nullptr);
    EXPECT_EQ(photo.positionCount, 0);
}

TEST_F(DefectFinderObjects, TheWorkingContextHoldsItsParametersAndTargetsModel2)
{
    OBJECT model;
    // The name must be set before MakeDFObject, which takes its model from it. It is cleared
    // straight afterwards because the model is a local and must not stay registered past this
    // test.
    SetNamedObject("Model2", &model);
    DF_OBJECT* object = MakeDFObject();
    SetNamedObject("Model2", nullptr);
    EXPECT_STREQ(object->getName(), "DFObject");
    EXPECT_EQ(object->model.get(), &model);
    EXPECT_EQ(IsDFObject(object), 1);
    EXPECT_EQ(IsDFObject(nullptr), 0);
    EXPECT_EQ(IsDFObject(&model), 0);
    EXPECT_EQ(object->refreshFlags, 0u);
    EXPECT_EQ(Ids(*object->parameters), (std::vector<int>{10, 11, 12, 13, 5, 6, 14, 15, 16, 17, 18}));
    int convertor = 0;
    EXPECT_EQ(object->parameters->getValue(5, PROPERTY_INT, &convertor), 0);
    EXPECT_EQ(convertor, 2);

    auto* area = new DF_AREA;
    auto* photo = new DF_PHOTO;
    area->addRef();
    photo->addRef();
    EXPECT_EQ(object->addArea(area, photo), 1);
    EXPECT_EQ(object->defect->areas.get(0), area);
    EXPECT_EQ(object->defect->flags, 0u) << "not marked changed";
    // One hold is the test's and one came from addArea. After the releases below the area and the
    // photo live only through the object.
    EXPECT_EQ(area->references(), 2);
    area->release();
    photo->release();

    gRedrawWatched = object;
    gRedrawSeen = 0;
    QUEUE_REFRESH previous = SetQueueRefreshHook(&RecordRedrawMark);
    // The request is only queued. The flags go from 0 to 1 while the batch redraws, which the hook
    // records, and are back at 0 when RunTurns returns.
    RefreshSceneObject(object);
    EXPECT_EQ(object->refreshFlags, 0u) << "set only while the batch runs";
    RunTurns(1);
    SetQueueRefreshHook(previous);
    // Cleared before the object is deleted below, so that the recorder cannot read a dead object
    // in the second batch.
    gRedrawWatched = nullptr;
    EXPECT_EQ(gRedrawSeen, 1u) << "the views redraw with the mark set";
    EXPECT_EQ(object->refreshFlags, 0u);
    RefreshSceneObject(object);
    delete object;  // gone before the batch: nothing is touched
    RunTurns(1);
}

TEST(DefectFinderObjectsLife, AreasContainPointsWithAMargin)
{
    IMAGE_AREA area;
    area.addBox(Gr_box{10, 20, 12, 21});
    area.addBox(Gr_box{30, 30, 30, 30});
    struct Case {
        double x, y, margin;
        int want;
    };
    // Edges count as inside and the margin widens the box on every side. With margin 1 the first
    // box, 10 to 12 by 20 to 21, reaches 13,22. With margin 3 the single point 30,30 reaches down
    // to x = 27 but not 26. A box whose edges coincide still contains its point.
    for (const Case& c : {Case{10, 20, 0, 1}, Case{12, 21, 0, 1}, Case{13, 21, 0, 0}, Case{13, 22, 1, 1},
                          Case{9, 20, 0, 0}, Case{30, 30, 0, 1}, Case{27, 30, 3, 1}, Case{26, 30, 3, 0}})
        EXPECT_EQ(AreaContainsPoint(area.boxes, c.x, c.y, c.margin), c.want) << c.x << "," << c.y << " " << c.margin;
    PtrArray none;
    EXPECT_EQ(AreaContainsPoint(none, 0, 0, 100), 0);
}

// ---- Area and motor-position objects ---------------------------------------------------------

TEST(MotorPositionsObjects, NamesCountThenMotorsWithOneDecimal)
{
    struct Case {
        std::vector<MotorTarget> records;
        const char* name;
    };
    // Motors 0, 16 and -1 have no name and print as n/a, but their values are kept. Since -1.25 is
    // exact in binary, it is a tie and rounds to the even digit, giving -1.2. An empty list prints
    // the count and colon with no trailing space.
    for (const Case& c : {Case{{{1, 10.0}, {2, 22.5}}, "2: Rx 10.0, Ry 22.5"}, Case{{}, "0:"},
                          Case{{{15, -1.25}, {16, 3.0}, {-1, 0.04}}, "3: LMx -1.2, n/a 3.0, n/a 0.0"},
                          Case{{{0, 7.0}}, "1: n/a 7.0"}}) {
        MOTOR_POSITIONS positions(c.records.data(), static_cast<int>(c.records.size()));
        positions.updateName();
        EXPECT_STREQ(positions.getName(), c.name);
        EXPECT_EQ(positions.getType(), 0x2503);
        ASSERT_EQ(positions.count, static_cast<int>(c.records.size()));
        if (positions.count) {
            // The records must be a copy, because the case's vector belongs to the caller. The
            // check is skipped for an empty list, where there are no records to tell apart.
            EXPECT_NE(positions.records, c.records.data());
        }
    }
    MOTOR_POSITIONS one(nullptr, 0);
    AREA_SET set;
    // Each type test must turn down objects of the other kinds, and null gives 0 instead of being
    // read.
    EXPECT_EQ(IsMotorPositions(&one), 1);
    EXPECT_EQ(IsMotorPositions(&set), 0);
    EXPECT_EQ(IsMotorPositions(nullptr), 0);
    EXPECT_EQ(IsAreaSet(&one), 0);
    EXPECT_EQ(IsImageArea(&one), 0);
    EXPECT_EQ(IsAreaLink(&one), 0);
}

TEST(MotorPositionsObjects, DeletingALinkDeletesItsSetsAndAreasAndCopiesAreEqual)
{
    int gone = 0;
    auto* link = new AREA_LINK;
    link->setName("L");
    for (int s = 0; s < 2; ++s) {
        auto* set = new AREA_SET;
        // The shift's x is the set's index, so reading 1 from the copy's second set shows that the
        // order was kept as well as the values.
        set->camera = BASIS(SPIN(DEVORU(0, 0, 1), 0.0), DEVORU(s, 1, 2), 1.5, 3);
        auto* area = new WatchedImageArea(&gone);
        area->centreX = 4.5;
        area->pixels = 9;
        area->reserved = 77;
        area->addBox(Gr_box{1, 2, 3, 4});
        area->setName("a");
        set->addArea(area);
        link->addSet(set);
    }
    std::unique_ptr<AREA_LINK> copy(CopyAreaLink(*link));
    const IMAGE_AREA* a = copy->set(1)->area(0);
    EXPECT_EQ(IsImageArea(a), 1);
    EXPECT_EQ(a->reserved, 77);
    EXPECT_EQ(a->pixels, 9);
    EXPECT_EQ(a->centreX, 4.5);
    EXPECT_STREQ(a->getName(), "a");
    EXPECT_EQ(a->box(0)->bottom, 4);
    EXPECT_EQ(copy->set(1)->camera.shift.x, 1);
    EXPECT_EQ(copy->set(1)->camera.scale, 1.5);
    EXPECT_EQ(copy->set(1)->camera.flags, 3);
    EXPECT_NE(a, link->set(1)->area(0));
    // The original goes before the last look at the copy, so a box shared between the two would be
    // read after its deletion.
    delete link;
    EXPECT_EQ(gone, 2) << "both areas went with the link";
    EXPECT_EQ(copy->set(0)->area(0)->box(0)->left, 1) << "the copy shares nothing";
}
