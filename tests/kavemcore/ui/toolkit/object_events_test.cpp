// The current object, the notifications of created, deleted and changed
// objects as the window controls and the listeners see them, and the
// selection transform's two passes.

#include "LoopTestSupport.h"

#include "Photo/PHOTO/Photo.h"
#include "Photo/ScenePanels.h"
#include "mainlib/Events.h"
#include "mainlib/MainLoop.h"
#include "ui/toolkit/ObjectEvents.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace object_events_test {

// Checks who is told, and in what order, when objects are created, changed, deleted or
// transformed. Event listeners and LoggingControl objects append to this one log, so its sequence
// shows how the calls interleave. The fixture clears it and registers its listeners before each
// test, and removes them afterwards. Other tests cover the current object and the registry of
// scene panels, which objects join by being linked to SceneRoot.
std::vector<std::string> gSeen;

// Pads to four upper-case digits, so 0x1F19 becomes "1F19". Even a full 32-bit value needs eight
// digits and the terminator, which fit in the 16 characters.
std::string Hex(int code)
{
    char text[16];
    std::snprintf(text, sizeof text, "%04X", code);
    return text;
}

// Records every event of the codes under test with its argument.
struct Recorder {
    // Registers under its own address, so the destructor can remove exactly these listeners by
    // code and key.
    explicit Recorder(std::vector<int> codes) : codes_(std::move(codes))
    {
        for (int code : codes_)
            AddEventListener(code, this, &Recorder::Heard);
    }
    ~Recorder()
    {
        for (int code : codes_)
            RemoveEventListener(code, this);
    }
    static void Heard(void*, void* argument) { arguments.push_back(argument); }
    // Shared by every Recorder and kept from one test to the next, so a test has to clear it
    // before it counts on the contents.
    static inline std::vector<void*> arguments;
    std::vector<int> codes_;
};

void HeardCode(int code, void* argument)
{
    // The suffix marks events raised without an argument, so a log entry also tells whether an
    // object or transform came along.
    gSeen.push_back("event " + Hex(code) + (argument ? "" : " null"));
}

// A window control as the notifications see it: it logs every call.
class LoggingControl : public OBJECT, public WINDOW_CONTROL_ROWS {
public:
    // Being linked under WindowControlList is what makes the notifications find the control;
    // nothing else registers it.
    explicit LoggingControl(int active) : active_(active) { LinkObjects(&WindowControlList, this); }
    int getType() const override { return WINDOW_CONTROL_TYPE; }
    void addEntry(OBJECT*) override { gSeen.push_back("add"); }
    void removeEntries(OBJECT*) override { gSeen.push_back("remove"); }
    void refreshEntries(OBJECT*) override { gSeen.push_back("refresh"); }
    int isActive() const override { return active_; }
    void applyTransform(const CONFORM& c) override
    {
        // The shift is cut to a whole number to keep the log text simple: 7.0 is logged as "apply
        // 7".
        gSeen.push_back("apply " + std::to_string(static_cast<int>(c.shift.x)));
    }
    void finishTransform() override { gSeen.push_back("finish"); }

private:
    int active_;
};

// A macro rather than a function, because the code is written into the lambda's body. The lambda
// then captures nothing and can serve as a plain callback, like Recorder::Heard.
#define LISTEN(code) AddEventListener(code, &gSeen, [](void*, void* a) { HeardCode(code, a); })

class ObjectEvents : public loop_test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        gSeen.clear();
        // Clears any registration left under the same key, so that no event can be logged twice;
        // this must work when there is none as well.
        for (int code : kCodes)
            RemoveEventListener(code, &gSeen);
        LISTEN(EVENT_CURRENT_OBJECT);
        LISTEN(EVENT_OBJECT_CHANGED);
        LISTEN(EVENT_TRANSFORM_START);
        LISTEN(EVENT_TRANSFORM_END);
        LISTEN(EVENT_OBJECT_CREATED);
        LISTEN(EVENT_OBJECT_DELETED);
    }
    void TearDown() override
    {
        for (int code : kCodes)
            RemoveEventListener(code, &gSeen);
        // Done after the listeners are gone, so the reset is not logged, and no test inherits the
        // current object of the one before.
        SetCurrentObject(nullptr);
        EngineTest::TearDown();
    }
    static constexpr int kCodes[] = {EVENT_CURRENT_OBJECT,  EVENT_OBJECT_CHANGED, EVENT_TRANSFORM_START,
                                     EVENT_TRANSFORM_END,   EVENT_OBJECT_CREATED, EVENT_OBJECT_DELETED};
};

TEST_F(ObjectEvents, TheCurrentObjectIsAnnouncedAndReadsNullOnceDeleted)
{
    Recorder recorder({EVENT_CURRENT_OBJECT});
    Recorder::arguments.clear();
    auto* object = new OBJECT;
    SetCurrentObject(object);
    EXPECT_EQ(object, GetCurrentObject());
    delete object;
    EXPECT_EQ(nullptr, GetCurrentObject());
    SetCurrentObject(nullptr);
    // Deleting the object and then setting null produce one null announcement between them, not
    // two.
    EXPECT_EQ((std::vector<void*>{object, nullptr}), Recorder::arguments);
}

// A scene panel of the registry.
class ScenePanel : public OBJECT {
public:
    ScenePanel() { LinkObjects(&SceneRoot, this); }
    int getType() const override { return SCENE_PANEL_FIRST_TYPE; }
};

TEST_F(ObjectEvents, WithoutCurrentObjectTheFirstScenePanelStandsIn)
{
    OBJECT other;
    // Being linked to the registry is not enough: the object's type decides whether it counts as a
    // scene panel.
    LinkObjects(&SceneRoot, &other);  // not a scene panel
    EXPECT_EQ(nullptr, GetOrFindCurrentObject());
    // Passing no function turns the walk into a plain count.
    EXPECT_EQ(0, ForEachScenePanel(nullptr, nullptr));
    ScenePanel panel;
    EXPECT_EQ(&panel, GetOrFindCurrentObject());
    EXPECT_EQ(1, ForEachScenePanel(nullptr, nullptr));
    OBJECT current;
    SetCurrentObject(&current);
    EXPECT_EQ(&current, GetOrFindCurrentObject());
    // The current object is a local, so it is reset before it goes out of scope.
    SetCurrentObject(nullptr);
}

// A scene hosted by a named panel.
class HostedScene : public SCENE_PANEL {
public:
    OBJECT* getPanel() override { return &host; }
    PHOTO host;
};

TEST_F(ObjectEvents, TheScenePanelBaseJoinsTheRegistryAndAnswersItsDefaults)
{
    {
        SCENE_PANEL panel;
        EXPECT_EQ(1, ForEachScenePanel(nullptr, nullptr));
        EXPECT_EQ(&panel, AsScenePanel(&panel));
        EXPECT_EQ(nullptr, panel.getPicture());
        EXPECT_EQ(nullptr, panel.getConversions());
        EXPECT_EQ(nullptr, panel.getName());
        // The base ignores the requested 3.0 and answers its fixed scale of 1.0.
        EXPECT_EQ(1.0, panel.setScale(3.0));
        EXPECT_EQ(1.0, panel.getScale());
        HostedScene hosted;
        hosted.host.setName("Left camera");
        // The scene has no name of its own; it answers with the name of the object that getPanel
        // returns, and with null when there is no such panel, as above.
        EXPECT_STREQ("Left camera", hosted.getName());
        EXPECT_EQ(2, ForEachScenePanel(nullptr, nullptr));
    }
    EXPECT_EQ(0, ForEachScenePanel(nullptr, nullptr));
    ScenePanel typedOnly;  // of the type, without the scene panel's face
    OBJECT plain;
    // Carrying the type is not enough for the conversion either: typedOnly counts in the registry
    // but is not a SCENE_PANEL, so the answer is null.
    EXPECT_EQ(nullptr, AsScenePanel(&typedOnly));
    EXPECT_EQ(nullptr, AsScenePanel(&plain));
    EXPECT_EQ(nullptr, AsScenePanel(nullptr));
}

TEST_F(ObjectEvents, WindowControlsHearOfObjectsInTheOrderOfEachNotification)
{
    LoggingControl control(0);
    OBJECT object;
    RaiseObjectCreated(&object);
    EXPECT_FALSE(IsDeferredQueueEmpty());  // the wake-up call
    RaiseObjectChanged(&object);
    RaiseObjectDeleted(&object);
    // The order differs by notification. For a creation or deletion the controls come first and
    // the event follows; for a change the event is raised before the controls refresh.
    EXPECT_EQ((std::vector<std::string>{"add", "event 1F19", "event 1F15", "refresh", "remove", "event 1F1A"}),
              gSeen);
    gSeen.clear();
    NotifyObjectCreated(&object);
    RaiseObjectCreatedAlias(&object);
    NotifyObjectDeleted(&object);
    EXPECT_EQ((std::vector<std::string>{"add", "event 1F19", "add", "event 1F19", "remove", "event 1F1A"}), gSeen);
}

TEST_F(ObjectEvents, AControlThatLeftTheListHearsNothing)
{
    auto* control = new LoggingControl(0);
    OBJECT object;
    // Deletion alone must take the control out of the list; a stale entry would be called here
    // through a dangling pointer.
    delete control;
    RaiseObjectDeleted(&object);
    EXPECT_EQ((std::vector<std::string>{"event 1F1A"}), gSeen);
}

TEST_F(ObjectEvents, ATransformRunsLaterAndOnlyTheActiveControlsApplyIt)
{
    LoggingControl idle(0);
    LoggingControl active(1);
    // Static, so that the lambda can write to it without a capture; its address is also the
    // listener's key.
    static double heardShift = 0;
    AddEventListener(EVENT_TRANSFORM_START, &heardShift,
                     [](void*, void* c) { heardShift = static_cast<CONFORM*>(c)->shift.x; });
    CONFORM conform;
    conform.shift.x = 7;
    TransformSelection(conform);
    // The transform counts as running from the moment it is requested, although no event or
    // control has been called yet.
    EXPECT_EQ(1, IsTransformRunning());
    EXPECT_TRUE(gSeen.empty());
    RunUntilIdle();
    // Two controls exist but one apply and one finish are logged. The end event falls between the
    // two passes, so finishing starts after every apply is done.
    EXPECT_EQ((std::vector<std::string>{"event 1F17", "apply 7", "event 1F18 null", "finish"}), gSeen);
    EXPECT_EQ(7.0, heardShift);
    EXPECT_EQ(0, IsTransformRunning());
    // This listener has its own key, so the fixture's cleanup would not remove it.
    RemoveEventListener(EVENT_TRANSFORM_START, &heardShift);
}

}  // namespace object_events_test
