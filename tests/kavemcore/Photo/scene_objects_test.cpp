// Scene-object factories, handler lists, order and cursor; the photo frame
// notifier and rectangle; the view transformation's copy; the
// manual-tools worker.

#include "LoopTestSupport.h"
#include "Device/ManualTools.h"
#include "Photo/PhotoFrameSettings.h"
#include "Photo/PhotoImage.h"
#include "Photo/SceneObjects.h"
#include "Photo/ScenePanels.h"
#include "Photo/SceneView.h"
#include "document/Figures.h"
#include "document/Inclusion3D.h"
#include "document/Layer.h"
#include "document/PropertySet.h"
#include "mainlib/Events.h"
#include "mainlib/MainThreadCalls.h"
#include "mainlib/ScreenOutput.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace scene_objects_test {

// An object that is nothing but a type code, for code that decides by getType() alone.
class Typed : public OBJECT {
public:
    explicit Typed(int type) : type_(type) {}
    int getType() const override { return type_; }

private:
    int type_;
};

class Shown : public SCENE_OBJECT {
public:
    explicit Shown(int type = 0x7E10) : type_(type) {}
    int getType() const override { return type_; }

private:
    int type_;
};

constexpr int kShownType = 0x7E01;

// Gives 0 for null, so it can be asked about a scene object that shows nothing.
int AcceptsShownType(const OBJECT* object)
{
    return object && object->getType() == kShownType;
}

// For an object, the newest registration whose test accepts it is used, here the second. The third
// has no test, so it is never chosen for an object, but it replaces the first when asked for by
// code 0x7E11. Each factory gives its product a type of its own, which tells which one ran. The
// test does not take its registrations back, so they stay for later tests.
TEST(SceneObjectFactories, TheLaterRegistrationWinsAndUnknownCodesGiveNull)
{
    RegisterSceneObjectFactory([]() -> SCENE_OBJECT* { return new Shown(0x7E11); }, 0x7E11, &AcceptsShownType);
    RegisterSceneObjectFactory([]() -> SCENE_OBJECT* { return new Shown(0x7E12); }, 0x7E12, &AcceptsShownType);
    RegisterSceneObjectFactory([]() -> SCENE_OBJECT* { return new Shown(0x7E13); }, 0x7E11, nullptr);
    Typed object(kShownType), other(kShownType + 1);
    std::unique_ptr<SCENE_OBJECT> made(CreateSceneObjectFor(&object));
    ASSERT_NE(nullptr, made);
    EXPECT_EQ(0x7E12, made->getType());
    // The factories leave this field alone, so it is the creating function that ties the new scene
    // object to the object it shows.
    EXPECT_EQ(&object, made->shown);
    EXPECT_EQ(nullptr, CreateSceneObjectFor(&other));
    EXPECT_TRUE(CanShowInScene(&object));
    EXPECT_FALSE(CanShowInScene(&other));
    std::unique_ptr<SCENE_OBJECT> byType(CreateSceneObjectByType(0x7E11));
    ASSERT_NE(nullptr, byType);
    EXPECT_EQ(0x7E13, byType->getType());
    EXPECT_EQ(nullptr, CreateSceneObjectByType(0x7E99));
    SCENE_PANEL scene;
    std::unique_ptr<SCENE_OBJECT> viaScene(scene.createSceneObject(&object));
    ASSERT_NE(nullptr, viaScene);
    EXPECT_EQ(0x7E12, viaScene->getType());
}

struct Calls {
    std::vector<int> order;
    std::vector<int> released;
};

// Both data pointers carry plain numbers: data1 is the mark written to the order list and data2 is
// the answer. An answer other than 0 takes the event and stops the run.
int Handler(int code, void* argument, void* data1, void* data2)
{
    auto* calls = static_cast<Calls*>(argument);
    calls->order.push_back(static_cast<int>(reinterpret_cast<intptr_t>(data1)));
    (void)code;
    return static_cast<int>(reinterpret_cast<intptr_t>(data2));
}

// Appends one entry per call, so the length of the list is the number of releases.
void Release(void* data)
{
    auto* released = static_cast<std::vector<int>*>(data);
    released->push_back(static_cast<int>(released->size()));
}

TEST(SceneObjectHandlers, RunNewestFirstUntilOneTakesTheEventAndAreReleasedWithTheObject)
{
    Calls calls;
    // Declared outside the block because the handlers are released when the object is destroyed,
    // and the releases write into this list.
    std::vector<int> released;
    {
        Shown object;
        EXPECT_EQ(0, object.dispatch(516, &calls));  // no table yet
        auto data = [](int v) { return reinterpret_cast<void*>(static_cast<intptr_t>(v)); };
        object.addHandler(516, &Handler, data(1), data(0), &Release, &released);
        object.addHandler(516, &Handler, data(2), data(0), nullptr, nullptr);
        object.addHandler(517, &Handler, data(9), data(1), &Release, &released);
        // Both handlers answer 0, so the run goes through the whole list for the code, newest
        // first, and itself gives 0.
        EXPECT_EQ(0, object.dispatch(516, &calls));
        EXPECT_EQ((std::vector<int>{2, 1}), calls.order);
        object.addHandler(516, &Handler, data(3), data(7), &Release, &released);
        calls.order.clear();
        // The newest handler answers 7. That ends the run with 7, and handlers 2 and 1 are not
        // called.
        EXPECT_EQ(7, object.dispatch(516, &calls));
        EXPECT_EQ(std::vector<int>{3}, calls.order);
        EXPECT_EQ(0, object.dispatch(518, &calls));
        EXPECT_TRUE(released.empty());
    }
    // Three of the four handlers were added with a release function: 1, 9 and 3. Handler 9 was
    // never dispatched and is released all the same.
    EXPECT_EQ(3u, released.size());
    Shown untouched;  // never made a table: nothing to free
}

TEST(SceneObjectOwner, TheSceneIsAskedThroughTheCallback)
{
    Shown object;
    EXPECT_EQ(nullptr, object.getScene());
    // Static so that the callback below can reach it without a capture.
    static SCENE_PANEL* gScene;
    SCENE_PANEL scene;
    gScene = &scene;
    std::vector<int> kinds;
    object.callbackValue = &kinds;
    object.callback = [](SCENE_OBJECT*, void* user, void* data, int kind) -> intptr_t {
        static_cast<std::vector<int>*>(user)->push_back(kind);
        // The data pointer may be written only for this kind. The state notice further down passes
        // null for it.
        if (kind == SCENE_OWNER_SCENE)
            *static_cast<SCENE_PANEL**>(data) = gScene;
        return 0;
    };
    EXPECT_EQ(&scene, object.getScene());
    object.notifyOwner(nullptr, SCENE_OWNER_STATE);
    // The first getScene() call came before the callback was set and so left no entry.
    EXPECT_EQ((std::vector<int>{SCENE_OWNER_SCENE, SCENE_OWNER_STATE}), kinds);
}

class Marked : public Shown {
public:
    Marked(OBJECT* object, bool marked)
    {
        shown = object;
        objectFlags = marked ? uint32_t{SCENE_OBJECT_MARKED} : 0u;
    }
};

TEST(SceneObjectOrder, MarkedFirstThenByTheKindOfTheShownObject)
{
    // The ranks in the table stand for an order; their distances mean nothing. A scene object that
    // shows nothing ranks with the plain objects.
    Typed handle(8203), layer(OBJECT_LAYER_TYPE), inclusion(INCLUSION_3D_TYPE), diamond(DIAMOND_ENTRY_TYPE),
        figure(0x0A05), plain(0x0101);
    const struct {
        OBJECT* object;
        int rank;
    } ranks[] = {{&handle, 10}, {&layer, 20}, {&inclusion, 21}, {&diamond, 30}, {&figure, 40}, {&plain, 50},
                 {nullptr, 50}};
    // All 49 pairs are compared in both directions, so the order must also be consistent with
    // itself: x before y means y after x, and equal ranks give exactly 0.
    for (const auto& a : ranks)
        for (const auto& b : ranks) {
            Marked x(a.object, false), y(b.object, false);
            const int order = CompareSceneObjects(&x, &y);
            EXPECT_EQ(a.rank < b.rank, order < 0) << a.rank << " " << b.rank;
            EXPECT_EQ(a.rank == b.rank, order == 0) << a.rank << " " << b.rank;
        }
    // The figure has rank 40 and the layer 20, so without the mark the layer would come first. The
    // mark therefore outweighs the kind.
    Marked markedFigure(&figure, true), layerAlone(&layer, false);
    EXPECT_LT(CompareSceneObjects(&markedFigure, &layerAlone), 0);
    EXPECT_GT(CompareSceneObjects(&layerAlone, &markedFigure), 0);
}

TEST(SceneCursor, TemplateBytesBecomePictureAndMask)
{
    unsigned char pattern[32 * 32] = {};
    // One template byte for each case; the rest of the 32 * 32 pattern stays 0.
    const unsigned char bytes[] = {0, 7, 0xFA, 0xFB, 0xFC, 0xFD, 0xFE, 0xFF};
    for (int i = 0; i < 8; ++i)
        pattern[i] = bytes[i];
    const MOUSE_CURSOR* cursor = BuildSceneCursor(pattern, 0x01, 0x02, 0x03, 0x04);
    // The cursor holds two planes of 1024 bytes one after the other, first the mask and then the
    // picture. A template byte of 0 gives mask 0 and the others give 255.
    const unsigned char* mask = cursor->planes;
    const unsigned char* picture = cursor->planes + 32 * 32;
    const int wantMask[] = {0, 255, 255, 255, 255, 255, 255, 255};
    // 0, 7, 0xFD and 0xFF pass through as they are. 0xFA becomes 0xFB, 0xFB becomes 0, and 0xFC
    // and 0xFE change places.
    const int wantPicture[] = {0, 7, 0xFB, 0, 0xFE, 0xFD, 0xFC, 0xFF};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(wantMask[i], mask[i]) << i;
        EXPECT_EQ(wantPicture[i], picture[i]) << i;
    }
    EXPECT_EQ(0, mask[1023]);
    // The second call gives the same address, so a caller does not get a cursor of its own and the
    // pointers taken above look at the newly built one.
    EXPECT_EQ(cursor, BuildSceneCursor(pattern, 9, 9, 9, 9));
    EXPECT_EQ(0, picture[3]);  // 0xFB whatever the colours
}

// A scene kind keeping the values the frame notifier sends and answering
// value 26 as set.
class FrameScene : public SCENE_PANEL {
public:
    explicit FrameScene(bool showsFrame2) : showsFrame2_(showsFrame2) {}
    int getValue(int id, int type, void* buffer) override
    {
        if (id != SCENE_VALUE_FRAME2)
            return SCENE_PANEL::getValue(id, type, buffer);
        const int on = showsFrame2_;
        return ConvertPropertyValue(buffer, type, &on, PROPERTY_BOOL);
    }
    // Turns the value into an int whatever type it arrives in and keeps the pairs in the order
    // they come, so that a test can compare the whole sequence.
    int setValue(int id, int type, void* buffer) override
    {
        int v = 0;
        ConvertPropertyValue(&v, PROPERTY_INT, buffer, type);
        received.push_back({id, v});
        return 0;
    }
    void refresh() override { ++refreshes; }

    std::vector<std::pair<int, int>> received;
    int refreshes = 0;

private:
    bool showsFrame2_;
};

// Entry 0 counts the photo event and entry 1 the frames event. Global because the listeners are
// lambdas without captures.
int gFrameEvents[2];

// The frame settings are one shared object. Each test starts from the defaults and the earlier
// settings are put back afterwards, so no test depends on what another has left.
class PhotoFrames : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_ = *GetPhotoFrameSettings();
        *GetPhotoFrameSettings() = PhotoFrameSettings();
        gFrameEvents[0] = gFrameEvents[1] = 0;
        AddEventListener(SCENE_EVENT_PHOTO, this, [](void*, void*) { ++gFrameEvents[0]; });
        AddEventListener(SCENE_EVENT_FRAMES, this, [](void*, void*) { ++gFrameEvents[1]; });
    }
    void TearDown() override
    {
        RemoveEventListener(SCENE_EVENT_PHOTO, this);
        RemoveEventListener(SCENE_EVENT_FRAMES, this);
        *GetPhotoFrameSettings() = saved_;
    }
    PhotoFrameSettings saved_;
};

TEST_F(PhotoFrames, TheFrameRectangleOfAPicture)
{
    PHOTO_IMAGE square;
    ASSERT_TRUE(square.resize(512, 512));
    int r[4], p[4];
    EXPECT_EQ(1, GetPhotoFrameRect(&r[0], &r[1], &r[2], &r[3], &square));
    GetFrame1Pixels(&p[0], &p[1], &p[2], &p[3]);
    // The four numbers are distances from the left, top, right and bottom edges, not coordinates,
    // so a centred frame gives four equal values.
    EXPECT_EQ((std::vector<int>{5, 5, 5, 5}), std::vector<int>(r, r + 4));
    EXPECT_EQ(std::vector<int>(p, p + 4), std::vector<int>(r, r + 4));

    square.offsetX = 20;  // the picture's centre moved right: the frame left
    square.offsetY = -3.5;
    GetPhotoFrameRect(&r[0], &r[1], &r[2], &r[3], &square);
    // Moving by 20 takes the left distance from 5 to below zero, where it is cut to 0, and raises
    // the right one to 25. The shift by -3.5 works the other way round on top and bottom, giving 8
    // and 1 after the fraction is dropped.
    EXPECT_EQ((std::vector<int>{0, 8, 25, 1}), std::vector<int>(r, r + 4));

    GetPhotoFrameSettings()->frame1 = PHOTO_FRAME{0, 0, 1, 1};
    PHOTO_IMAGE small;
    ASSERT_TRUE(small.resize(100, 80));
    GetPhotoFrameRect(&r[0], &r[1], &r[2], &r[3], &small);
    // The picture is smaller than the 512 pixels of the default capture width, yet no distance
    // becomes negative.
    EXPECT_EQ((std::vector<int>{0, 0, 0, 0}), std::vector<int>(r, r + 4));

    // 1e300 does not fit into an int, so the value has to be limited before it is converted. The
    // left and top distances stop two pixels short of the size: 100 - 2 = 98 and 80 - 2 = 78.
    GetPhotoFrameSettings()->frame1 = PHOTO_FRAME{0.9, 0.9, 1e300, 1e300};
    GetPhotoFrameRect(&r[0], &r[1], &r[2], &r[3], &small);
    EXPECT_EQ((std::vector<int>{98, 78, 0, 0}), std::vector<int>(r, r + 4));
    EXPECT_EQ(0, GetPhotoFrameRect(&r[0], &r[1], &r[2], &r[3], nullptr));
}

TEST_F(PhotoFrames, ABroadcastingNotifierTellsTheScenePanels)
{
    FrameScene shows(true), hides(false);
    // The argument decides whether a notifier broadcasts. Both kinds write the shared settings,
    // but only after attach(); before that a setter changes nothing, so the width stays 512.
    PhotoFrameNotifier quiet(0), loud(1);
    quiet.setCaptureSize(1, 2);  // detached: nothing
    EXPECT_EQ(512, GetPhotoFrameSettings()->captureWidth);
    EXPECT_EQ(1, quiet.attach());
    EXPECT_EQ(1, loud.attach());
    quiet.setCaptureSize(320, 200);
    quiet.setCaptureMode(3);
    EXPECT_TRUE(shows.received.empty());
    loud.setCaptureSize(640, 480);
    loud.setCaptureMode(7);
    loud.setCaptureOffset(4, 5);
    // The size travels as one number, with the height above the low 16 bits: 480 * 65536 + 640 =
    // 31457920. The list ends after the mode, so the capture offset is stored without being sent
    // to the scenes.
    const std::vector<std::pair<int, int>> sent{{SCENE_VALUE_CAPTURE_SIZE, 480 * 65536 + 640},
                                                {SCENE_VALUE_CAPTURE_MODE, 7}};
    EXPECT_EQ(sent, shows.received);
    EXPECT_EQ(sent, hides.received);
    PhotoFrameSettingsRef ref;
    ref.attach();
    int w, h, x, y;
    ref.getCaptureSize(&w, &h);
    ref.getCaptureOffset(&x, &y);
    EXPECT_EQ((std::vector<int>{640, 480, 4, 5, 7}), (std::vector<int>{w, h, x, y, ref.getCaptureMode()}));

    // The right edge 0.2 lies left of the left edge 0.5 and is therefore stored as 0.5. A scene is
    // refreshed only if it reports through its value that it shows this frame.
    loud.setFrame2(0.5, 0.4, 0.2, 0.6);
    EXPECT_EQ(1, shows.refreshes);
    EXPECT_EQ(0, hides.refreshes);
    EXPECT_EQ(1, gFrameEvents[0]);
    EXPECT_EQ(1, gFrameEvents[1]);
    const PHOTO_FRAME& f2 = ref.getFrame2();
    EXPECT_EQ((std::vector<double>{0.5, 0.4, 0.5, 0.6}), (std::vector<double>{f2.left, f2.top, f2.right, f2.bottom}));
    quiet.setFrame3(0.1, 0.1, 0.2, 0.2);
    EXPECT_EQ(1, gFrameEvents[0]);
    EXPECT_EQ(0.2, ref.getFrame3().right);
    loud.setFrameScale(640, 480);
    EXPECT_EQ(2, shows.refreshes);  // frames 1, 3 and 2: only 2 is shown
    // Changing the scale announces each of the three frames, which takes the count from 1 to 4.
    EXPECT_EQ(4, gFrameEvents[1]);
    ref.getFrameScale(&x, &y);
    EXPECT_EQ((std::vector<int>{640, 480}), (std::vector<int>{x, y}));

    SetFrame2Pixels(300, 0, 300, 0);  // stored ordered, nobody told
    // 300 / 512 = 0.5859375. The divisor is 512 here even though the capture size and the frame
    // scale were both set to 640 by 480 before.
    EXPECT_EQ(0.5859375, ref.getFrame2().left);
    EXPECT_EQ(0.5859375, ref.getFrame2().right);
    EXPECT_EQ(2, shows.refreshes);
    EXPECT_EQ(4, gFrameEvents[1]);
}

// Answers fixed values through its getters.
class FixedTransform : public VIEW_TRANSFORM {
public:
    void getSize(int* w, int* h) const override { *w = 11, *h = 12; }
    void getPictureRect(int* x, int* y, int* w, int* h) const override { *x = 1, *y = 2, *w = 3, *h = 4; }
    void getCapture(int* x, int* y, int* w, int* h, int* mode) const override
    {
        *x = 5, *y = 6, *w = 7, *h = 8, *mode = 9;
    }
    void getZoom(double* zoom) const override { *zoom = 2.5; }
};

// Collects two size values, four for the picture, four for the capture, the mode and the zoom,
// twelve in all. It asks the virtual getters, so it works for the fixed transform as well as for a
// real copy.
std::vector<double> Fields(const VIEW_TRANSFORM& t)
{
    int s[2], p[4], c[5];
    double z;
    t.getSize(&s[0], &s[1]);
    t.getPictureRect(&p[0], &p[1], &p[2], &p[3]);
    t.getCapture(&c[0], &c[1], &c[2], &c[3], &c[4]);
    t.getZoom(&z);
    return {double(s[0]), double(s[1]), double(p[0]), double(p[1]), double(p[2]), double(p[3]), double(c[0]),
            double(c[1]), double(c[2]), double(c[3]), double(c[4]), z};
}

TEST(ViewTransformCopy, StartsAtZeroAndCopiesThroughTheGettersSizeIncluded)
{
    EXPECT_EQ(std::vector<double>(12, 0.0), Fields(VIEW_TRANSFORM()));
    FixedTransform fixed;
    const VIEW_TRANSFORM copy(fixed);
    EXPECT_EQ((std::vector<double>{11, 12, 1, 2, 3, 4, 5, 6, 7, 8, 9, 2.5}), Fields(copy));
    NAMED_VIEW_TRANSFORM named("Top");
    // Copies the twelve values and leaves the name alone, which belongs to the target.
    named.copyFrom(fixed);
    EXPECT_STREQ("Top", named.getName());
    EXPECT_EQ(Fields(copy), Fields(named));
}

TEST(ManualToolsQueue, OnlyTheNewestOfConsecutiveJobsOnALayerIsTaken)
{
    OBJECT_LAYER a, b;
    // Empties the queue and lists who posted each job. A separator comes out as a null job and is
    // kept in the list as null.
    auto take = [](MANUAL_TOOLS_QUEUE& q) {
        std::vector<OBJECT*> out;
        std::unique_ptr<MANUAL_TOOLS_JOB> job;
        while (q.take(job))
            out.push_back(job ? job->poster.get() : nullptr);
        return out;
    };
    Typed p1(1), p2(2), p3(3);
    MANUAL_TOOLS_QUEUE q;
    q.add(std::make_unique<MANUAL_TOOLS_JOB>(&a, &b, &p1));
    q.add(std::make_unique<MANUAL_TOOLS_JOB>(&a, &b, &p2));
    q.add(std::make_unique<MANUAL_TOOLS_JOB>(&a, &b, &p3));
    // All three jobs are for layer a with nothing between them, so the two older ones are dropped.
    EXPECT_EQ(std::vector<OBJECT*>{&p3}, take(q));
    q.add(std::make_unique<MANUAL_TOOLS_JOB>(&a, &b, &p1));
    q.add(std::make_unique<MANUAL_TOOLS_JOB>(&a, &b, &p2));
    q.addSeparator();
    q.add(std::make_unique<MANUAL_TOOLS_JOB>(&a, &b, &p3));
    q.add(std::make_unique<MANUAL_TOOLS_JOB>(&b, &a, &p1));
    // p2 replaces p1, but p3 does not replace p2 because a separator stands between them. The last
    // job is for layer b and so leaves p3 in place.
    EXPECT_EQ((std::vector<OBJECT*>{&p2, nullptr, &p3, &p1}), take(q));
    EXPECT_TRUE(q.idle());
    q.addSeparator();
    // A separator does not count as work: the queue calls itself idle although the next take still
    // returns it.
    EXPECT_TRUE(q.idle());
    EXPECT_EQ(std::vector<OBJECT*>{nullptr}, take(q));

    // Set before the job is made, because the job copies its second layer when constructed. An
    // object that is not a layer leaves the copy null.
    b.plane1 = PLANE(DEVORU(0, 0, 1), -0.25);
    MANUAL_TOOLS_JOB job(&a, &b, nullptr);
    ASSERT_TRUE(IsLayer(job.layerCopy.get()));
    EXPECT_EQ(-0.25, static_cast<OBJECT_LAYER*>(job.layerCopy.get())->plane1.d);
    Typed notLayer(0x0101);
    EXPECT_EQ(nullptr, MANUAL_TOOLS_JOB(&a, &notLayer, nullptr).layerCopy);
}

// Kept outside the computation, which deletes itself on release and could not be asked afterwards.
struct Computed {
    OBJECT* layer = nullptr;
    double copyOffset = 0;
    int runs = 0, releases = 0;
};
Computed gComputed;

class RecordingComputation : public MANUAL_TOOLS_COMPUTATION {
public:
    void cancel() override {}
    void run() override { ++gComputed.runs; }
    OBJECT* result() override { return nullptr; }
    // Deletes the object, so a computation must come from new and must not be used after this
    // call.
    void release() override
    {
        ++gComputed.releases;
        delete this;
    }
};

class ManualToolsWorker : public loop_test::EngineTest {};

TEST_F(ManualToolsWorker, APostedLayerMoveRunsItsComputationOnTheWorker)
{
    // Has to be in place before work is posted, so that calls the worker sends to the main thread
    // can be served by the loop below.
    RegisterRunOnMainThreadHandler();
    SCENE_PANEL scene;
    void* worker = nullptr;
    ASSERT_EQ(0, scene.getValue(SCENE_VALUE_MANUAL_TOOLS, PROPERTY_POINTER, &worker));
    ASSERT_EQ(GetManualToolsWorker(), worker);
    EXPECT_EQ(1, scene.setValue(SCENE_VALUE_MANUAL_TOOLS, PROPERTY_POINTER, &worker));
    gComputed = Computed();
    // The offset is read from the copy that the job made, so 0.5 at the end shows that the maker
    // received the moved layer and not the edited one. The earlier maker is kept and put back
    // after the wait.
    const MANUAL_TOOLS_MAKER maker = SetManualToolsMaker([](OBJECT* layer, OBJECT* copy) -> MANUAL_TOOLS_COMPUTATION* {
        gComputed.layer = layer;
        gComputed.copyOffset = static_cast<OBJECT_LAYER*>(copy)->plane2.d;
        return new RecordingComputation;
    });
    OBJECT_LAYER edited, moved;
    moved.plane2 = PLANE(DEVORU(0, 0, 1), 0.5);
    MANUAL_TOOLS_WORKER* w = GetManualToolsWorker();
    // The worker is shared and may have taken jobs before, so the test counts from here and not
    // from zero.
    const int before = w->taken();
    w->post(&edited, &moved, nullptr);
    // Counted like a job, hence the 2. The checks below rely on the worker reaching the separator
    // only when it is through with the layer job.
    w->postSeparator();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // This thread plays the main thread: while it waits it must run the calls meant for that
    // thread, or the worker could be held up. The limit of ten seconds makes a stuck worker fail
    // the test instead of hanging it.
    while (w->taken() < before + 2 && std::chrono::steady_clock::now() < end) {
        RunMarshalledCall();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    SetManualToolsMaker(maker);
    EXPECT_EQ(before + 2, w->taken());
    EXPECT_EQ(&edited, gComputed.layer);
    EXPECT_EQ(0.5, gComputed.copyOffset);
    EXPECT_EQ(1, gComputed.runs);
    EXPECT_EQ(1, gComputed.releases);
}

}  // namespace scene_objects_test
