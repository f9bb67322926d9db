// The busy cursor, the drag of objects with its cursor, the device
// registries, keyed lists and owned texts.

#include "DesktopTestSupport.h"
#include "Device/DeviceRegistry.h"
#include "LoopTestSupport.h"
#include "Photo/ObjectDrag.h"
#include "document/Bag.h"
#include "mainlib/BusyCursor.h"
#include "mainlib/KeyedLists.h"
#include "mainlib/MainLoop.h"
#include "mainlib/OwnedText.h"
#include "mainlib/ScreenOutput.h"
#include "ui/toolkit/ListControl.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

namespace object_drag_test {

// Global desktop state is driven step by step and read back: the cursor chosen from the busy
// counts, the drag of an object from its start to the button's release, and the device and keyed
// registries. Cursors are compared by address with the entries of the shape table, which Shape
// looks up. Counts, cursor and drag outlive a single test, so the two fixtures reset them around
// each one. Drag tests start a drag, send mouse events to the desktop and then check the cursor,
// the filter chain and the offers a control received.
const MOUSE_CURSOR* Shape(int s)
{
    return GetCursorShape(s);
}

class BusyCursor : public loop_test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A cursor set by a control is left alone when the counts change, so it is given back
        // first. The reset can then put up the arrow that the tests start from.
        SetMouseCursor(nullptr);
        ResetBusyCounts();
    }
    void TearDown() override
    {
        ResetBusyCounts();
        SetMouseCursor(nullptr);
        EngineTest::TearDown();
    }
};

TEST_F(BusyCursor, CameraBeforeMotorBeforeBusyBeforeArrow)
{
    EXPECT_EQ(GetMouseCursor(), Shape(BUSY_CURSOR_ARROW));
    ChangeBusyCount(1);
    EXPECT_EQ(GetMouseCursor(), Shape(BUSY_CURSOR_BUSY));
    ChangeBusyCount(-1);
    EXPECT_EQ(GetMouseCursor(), Shape(BUSY_CURSOR_ARROW));

    // The busy count is the largest of the three, yet the camera wins: the order of the kinds
    // decides, not the size of their counts.
    ChangeBusyCount(3);
    ChangeCameraBusyCount(1);
    ChangeMotorBusyCount(1);
    EXPECT_EQ(GetMouseCursor(), Shape(BUSY_CURSOR_CAMERA));
    ChangeCameraBusyCount(-1);  // the capture ends
    EXPECT_EQ(GetMouseCursor(), Shape(BUSY_CURSOR_MOTOR));
    ChangeMotorBusyCount(-1);
    EXPECT_EQ(GetMouseCursor(), Shape(BUSY_CURSOR_BUSY));
    EXPECT_EQ(GetBusyCursor(), BUSY_CURSOR_BUSY);

    // 3 + 2 = 5 busy calls are open here. One reset drops them all, without five matching
    // decrements.
    ChangeBusyCount(2);  // 5
    ResetBusyCounts();
    EXPECT_EQ(GetMouseCursor(), Shape(BUSY_CURSOR_ARROW));
    EXPECT_EQ(GetBusyCursor(), BUSY_CURSOR_ARROW);

    // A control's own cursor stays until it is given back.
    MOUSE_CURSOR mine{};
    SetMouseCursor(&mine);
    ChangeBusyCount(1);
    EXPECT_EQ(GetMouseCursor(), &mine);
    SetMouseCursor(nullptr);
    // The busy count went to 1 while the control's cursor was up, so the refresh finds it and
    // shows the busy shape instead of the arrow.
    RefreshBusyCursor();
    EXPECT_EQ(GetMouseCursor(), Shape(BUSY_CURSOR_BUSY));
    // An index outside the table, on either side, answers nullptr.
    EXPECT_EQ(GetCursorShape(-1), nullptr);
    EXPECT_EQ(GetCursorShape(7), nullptr);
}

TEST_F(BusyCursor, AWorkersChangeSetsTheCursorOnTheMainThread)
{
    std::thread worker([] {
        ChangeCameraBusyCount(1);
        ChangeBusyCount(1);
    });
    // The join makes both changes complete before the checks. The counts are then already visible
    // through GetBusyCursor, while the cursor itself waits for RunUntilIdle.
    worker.join();
    EXPECT_EQ(GetBusyCursor(), BUSY_CURSOR_CAMERA);
    EXPECT_EQ(GetMouseCursor(), Shape(BUSY_CURSOR_ARROW)) << "not before the main loop's turn";
    RunUntilIdle();
    EXPECT_EQ(GetMouseCursor(), Shape(BUSY_CURSOR_CAMERA));
    // The camera count falls from 1 to 0 and the worker's busy count of 1 remains, so busy is the
    // next shape.
    std::thread([] { ChangeCameraBusyCount(-1); }).join();
    RunUntilIdle();
    EXPECT_EQ(GetMouseCursor(), Shape(BUSY_CURSOR_BUSY));
}

// A control that counts the drops it is offered and answers accept.
class DropTarget : public Control {
public:
    DropTarget(DesktopWindow* w, int x, int y, int width, int height, int accept)
        : Control(w, x, y, width, height), accept(accept)
    {
        attach();
    }
    int onDrop(WINDOW_MOUSE_EVENT* e) override
    {
        // The event is copied, so its coordinates can still be checked after the dispatch has
        // ended.
        offers.push_back(*e);
        return accept;
    }
    int accept;
    std::vector<WINDOW_MOUSE_EVENT> offers;
};

// A bag of the desktop's dragged objects.
class DraggedBag : public BAG {
public:
    int getType() const override { return CALLBACK_BAG_OBJECT_TYPE; }
};

class ObjectDrag : public desktop_test::DesktopTest {
protected:
    void SetUp() override
    {
        DesktopTest::SetUp();
        SetEngineMainThread();
        ResetBusyCounts();
    }
    void TearDown() override
    {
        // A failed ASSERT can leave a test in the middle of a drag. Ending it here keeps the next
        // test from starting with an object in hand.
        FinishDrag();
        // Puts back 255 after the test that drags a colour and sets 201.
        SetDragCursorColour(255);
        DesktopTest::TearDown();
    }
    // End routine for StartObjectDrag: its data pointer must be the address of an int, which
    // counts the calls.
    static void Ended(void* n) { ++*static_cast<int*>(n); }
};

TEST_F(ObjectDrag, TheCursorShowsWhatIsDragged)
{
    make(100, 100, 299, 199, "over");
    OBJECT a, b, c;
    LIST_MODEL list;
    LIST_NODE* na = list.add(&a);
    LIST_NODE* nb = list.add(&b);
    list.add(&c);
    na->selected = 1;
    nb->selected = 1;
    DraggedBag bag;
    OBJECT plain;
    struct Case {
        OBJECT* object;
        int shape;  // -1: the drag shape
    };
    // Two of the list's three nodes are selected, which gives the shape for several objects. The
    // bag is still empty and so is treated like a plain object, with the drag shape.
    const Case cases[] = {{&list, CURSOR_SHAPE_SEVERAL_OBJECTS}, {&bag, -1}, {&plain, -1}};
    for (const Case& k : cases) {
        ASSERT_EQ(StartDrag(k.object), 1);
        Send(desktop_test::Mouse(150, 150, desktop_test::kLeftHeld));  // over a window
        EXPECT_EQ(GetMouseCursor(), k.shape < 0 ? GetDragCursor() : Shape(k.shape));
        Send(desktop_test::Mouse(600, 600, desktop_test::kLeftHeld));  // over none
        EXPECT_EQ(GetMouseCursor(), k.shape < 0 ? GetDragCursor() : Shape(k.shape));
        Send(desktop_test::Mouse(600, 600, desktop_test::kLeftRelease));
        EXPECT_EQ(GetDraggedObject(), nullptr);
    }
    // The list keeps its three nodes but only one is selected, so the selection counts and not the
    // length. The bag now holds one object, and both give the shape for one.
    nb->selected = 0;
    bag.add(&a, 0);
    for (OBJECT* one : {static_cast<OBJECT*>(&list), static_cast<OBJECT*>(&bag)}) {
        ASSERT_EQ(StartDrag(one), 1);
        Send(desktop_test::Mouse(600, 600, desktop_test::kLeftHeld));
        EXPECT_EQ(GetMouseCursor(), Shape(CURSOR_SHAPE_ONE_OBJECT));
        Send(desktop_test::Mouse(600, 600, desktop_test::kLeftRelease));
    }
    // The second object in the bag moves it from the shape for one object to the shape for
    // several.
    bag.add(&b, 0);
    ASSERT_EQ(StartDrag(&bag), 1);
    Send(desktop_test::Mouse(600, 600, desktop_test::kLeftHeld));
    EXPECT_EQ(GetMouseCursor(), Shape(CURSOR_SHAPE_SEVERAL_OBJECTS));
    Send(desktop_test::Mouse(600, 600, desktop_test::kLeftRelease));
    EXPECT_EQ(GetMouseCursor(), Shape(BUSY_CURSOR_ARROW));
}

TEST_F(ObjectDrag, AReleaseOverAnAcceptingControlEndsTheDragOnce)
{
    DesktopWindow* w = make(100, 100, 299, 199, "target");
    // The control covers x 10 to 59 and y 10 to 39 of a window at (100, 100). The release at
    // screen (125, 120) is (25, 20) in the window, so it falls inside.
    DropTarget target(w, 10, 10, 50, 30, 1);
    MOUSE_FILTER* before = GetDesktopMouseChain()->head();
    OBJECT dragged;
    int ended = 0;
    ASSERT_EQ(StartObjectDrag(&dragged, &Ended, &ended), 1);
    EXPECT_NE(GetDesktopMouseChain()->head(), before);
    EXPECT_EQ(Send(desktop_test::Mouse(120, 115, desktop_test::kLeftHeld)), 1);
    EXPECT_EQ(ended, 0);
    // The drag filter answers 2 at the release: the desktop's chain
    // dispatches the event again from its head.
    EXPECT_EQ(Send(desktop_test::Mouse(125, 120, desktop_test::kLeftRelease)), 2);
    EXPECT_EQ(ended, 1);
    ASSERT_EQ(target.offers.size(), 2u);
    EXPECT_EQ(target.offers[1].x, 25);  // window coordinates
    EXPECT_EQ(target.offers[1].y, 20);
    // The filter that the drag put at the head of the chain is gone again, so the chain is as it
    // was before the start.
    EXPECT_EQ(GetDesktopMouseChain()->head(), before);
    EXPECT_EQ(GetDraggedObject(), nullptr);
    EXPECT_EQ(GetMouseCursor(), Shape(BUSY_CURSOR_ARROW));
    // A further event over the same control must neither call the end routine again nor make
    // another offer.
    Send(desktop_test::Mouse(125, 120, desktop_test::kNoButton));
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(target.offers.size(), 2u);

    ASSERT_EQ(StartDrag(&dragged), 1);
    // Here the hook is called directly, without the desktop's chain. It answers 2 at the release,
    // as the chain did, and ends the drag itself.
    WINDOW_MOUSE_EVENT up = desktop_test::Mouse(125, 120, desktop_test::kLeftRelease);
    EXPECT_EQ(DragInputHook(&up, nullptr), 2);
    EXPECT_EQ(GetDraggedObject(), nullptr);
    EXPECT_EQ(ended, 1) << "StartDrag ends without calls";
}

TEST_F(ObjectDrag, TheNewestFilterIsAskedFirst)
{
    MOUSE_SOURCE source;
    std::vector<int> asked;
    struct Probe {
        std::vector<int>* asked;
        int id, answer;
    };
    // The lambda captures nothing, so that it converts to a plain function pointer. What it needs
    // comes in through the data pointer, a Probe.
    auto routine = [](INPUT_EVENT*, void* data) {
        auto* p = static_cast<Probe*>(data);
        p->asked->push_back(p->id);
        return p->answer;
    };
    Probe first{&asked, 1, 5}, second{&asked, 2, 7};
    MOUSE_FILTER older(routine, &source, &first);
    MOUSE_FILTER newer(routine, &source, &second);
    WINDOW_MOUSE_EVENT e;
    // The answer 7 is not 0 and stops the walk, so only filter 2 is asked. Once it answers 0 the
    // event goes on to filter 1, whose 5 is returned, and the record becomes 2, 2, 1.
    EXPECT_EQ(source.handle(&e), 7);
    EXPECT_EQ(asked, std::vector<int>{2});
    second.answer = 0;
    EXPECT_EQ(source.handle(&e), 5);
    EXPECT_EQ(asked, (std::vector<int>{2, 2, 1}));
}

TEST_F(ObjectDrag, ADraggedColourShowsInTheCursorAndTheScreenComesBack)
{
    // One even value over the whole screen lets the last check tell whether the pixels under the
    // cursor were put back.
    FillScreen(10);
    SetMousePosition(400, 300);
    RefreshBusyCursor();
    const MOUSE_CURSOR* arrow = Shape(BUSY_CURSOR_ARROW);
    ASSERT_EQ(GetMouseCursor(), arrow);
    COLOR_DRAG_OBJECT colour;
    colour.set(201, 0);
    SetDragCursorColour(colour.getColor());
    ASSERT_EQ(StartDrag(&colour), 1);
    Send(desktop_test::Mouse(400, 300, desktop_test::kLeftHeld));
    const MOUSE_CURSOR* c = GetMouseCursor();
    ASSERT_EQ(c, GetDragCursor());
    // The hot spot lies on the mouse position, so the cursor's top left corner is that position
    // less the hot spot.
    const int left = 400 - c->hotX, top = 300 - c->hotY;
    int patch = 0;
    for (int row = 1; row <= 13; ++row) {
        // Rows 1 and 2 of the patch end at column 7, row 3 at column 8 and rows 4 to 13 at column
        // 10.
        const int last = row <= 2 ? 7 : row == 3 ? 8 : 10;
        for (int col = 1; col <= last; ++col) {
            // The notch starts at row 9 with column 5 alone and grows by one column a row, up to
            // columns 5 to 9 in row 13.
            if (row >= 9 && col >= 5 && col <= row - 4)
                continue;
            ASSERT_EQ(Pixel(left + col, top + row), 201) << row << "," << col;
            ++patch;
        }
    }
    // Rows 1 to 3 give 14 + 8, rows 4 to 8 give 50 and the notched rows 9 to 13 give 35, in all
    // 107 pixels.
    EXPECT_EQ(patch, 7 * 2 + 8 + 10 * 5 + 9 + 8 + 7 + 6 + 5);
    EXPECT_NE(Pixel(left + 5, top + 9), 201);  // the notch
    Send(desktop_test::Mouse(400, 300, desktop_test::kLeftRelease));
    EXPECT_EQ(GetMouseCursor(), arrow);
    SetMouseCursor(nullptr);
    EXPECT_TRUE(BoxIs(Gr_box{left, top, left + 31, top + 31}, 10)) << "the pixels under the cursor are back";
    EXPECT_EQ(GetDragCursor()->planes[1024 + 32 + 1], 0) << "the end of the drag passes 255";
}

TEST(DeviceRegistry, ClassesDevicesAndUsers)
{
    auto* cls = new DEVICE_CLASS("TestPorts");
    cls->add();
    EXPECT_EQ(FindDeviceClass("TestPorts"), cls);
    EXPECT_EQ(FindDeviceClass("Nothing"), nullptr);
    DEVICE* devices[3];
    const char* names[] = {"lpt1", "lpt2", "lpt3"};
    for (int i = 0; i < 3; ++i) {
        devices[i] = new DEVICE(cls, names[i]);
        devices[i]->add();
    }
    EXPECT_EQ(FindDevice("lpt2"), devices[1]);
    EXPECT_EQ(FindDevice("lpt9"), nullptr);
    EXPECT_EQ(devices[1]->remove(), 0);
    // The first remove answers 0, and a second one on a device no longer registered answers 1.
    EXPECT_EQ(devices[1]->remove(), 1);
    EXPECT_EQ(FindDevice("lpt2"), nullptr);
    // Registered again, so that all three devices are present when the class is deleted below.
    devices[1]->add();

    DEVICE_USER user(16);
    user.attach(devices[0]);
    EXPECT_EQ(devices[0]->firstUser(), &user);
    {
        // The newest user stands first. When this one goes out of scope its place is given up and
        // the earlier user is first again.
        DEVICE_USER second;
        second.attach(devices[0]);
        EXPECT_EQ(devices[0]->firstUser(), &second);
    }
    EXPECT_EQ(devices[0]->firstUser(), &user);
    user.attach(nullptr);
    EXPECT_EQ(devices[0]->firstUser(), nullptr) << "the only user left: no ring";

    // Deleting the class also takes its devices out of the registry. The test does not delete them
    // itself.
    delete cls;
    for (const char* n : names)
        EXPECT_EQ(FindDevice(n), nullptr);
    EXPECT_EQ(FindDeviceClass("TestPorts"), nullptr);
    DEVICE_CLASS absent("x");
    EXPECT_EQ(absent.remove(), 1);
}

TEST(KeyedLists, SearchFromTheNewest)
{
    int index = 7;
    // No entry was added under this key. The search answers nullptr and overwrites the 7 in index
    // with -1.
    EXPECT_EQ(FindLastKeyedEntry(-77001, &index, nullptr, nullptr), nullptr);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(GetKeyedEntryCount(-77001), 0);
    EXPECT_EQ(GetKeyedEntry(-77001, 0), nullptr);
    int entries[3] = {10, 20, 30};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(AddKeyedEntry(-77002, &entries[i]), i);
    auto firstOnly = [](void* e, void*) { return *static_cast<int*>(e) == 10 ? 1 : 0; };
    // The search runs from the newest entry down, past 30 and 20, and stops at 10 with index 0.
    EXPECT_EQ(FindLastKeyedEntry(-77002, &index, firstOnly, nullptr), &entries[0]);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(FindLastKeyedEntry(-77002, &index, nullptr, nullptr), &entries[2]);
    EXPECT_EQ(index, 2);
    // index is read as well as written: the search goes on below the 2 left by the call before and
    // stores 1. A null test routine accepts the entry it meets.
    EXPECT_EQ(FindPreviousKeyedEntry(-77002, &index, nullptr, nullptr), &entries[1]);
    EXPECT_EQ(index, 1);
    int count = 0;
    CountKeyedEntries(-77002, &count, nullptr, nullptr);
    EXPECT_EQ(count, 3);
    // The count is written afresh, not added to the 3 from the call before.
    CountKeyedEntries(-77002, &count, firstOnly, nullptr);
    EXPECT_EQ(count, 1);

    // Object views: the newest factory that accepts makes the view.
    static const OBJECT_VIEW_FACTORY all{nullptr, [](OBJECT*) { return 1; }};
    static const OBJECT_VIEW_FACTORY none{nullptr, [](OBJECT*) { return 0; }};
    OBJECT o;
    AddKeyedEntry(KEYED_LIST_OBJECT_VIEWS, const_cast<OBJECT_VIEW_FACTORY*>(&all));
    // The newer factory refuses the object, so the search has to go on to the older one.
    AddKeyedEntry(KEYED_LIST_OBJECT_VIEWS, const_cast<OBJECT_VIEW_FACTORY*>(&none));
    EXPECT_EQ(FindObjectViewFactory(&o), &all);
}

TEST(OwnedString, AppendsAndFormatsWhateverTheLength)
{
    OwnedString s;
    s.append("abc");
    EXPECT_STREQ(s.get(), "abc");
    s.appendConcat("-", "x");
    EXPECT_STREQ(s.get(), "abc-x");
    s.FreeOwnedBuffer();
    EXPECT_EQ(s.get(), nullptr);
    // The lowest int is written as -2147483647 - 1 because 2147483648 does not fit an int. Each
    // number prints as 11 characters, so the room needed cannot be taken from the format's length.
    s.appendFormat("%i%i", -2147483647 - 1, -2147483647 - 1);  // 22 characters from a 4-byte format
    EXPECT_STREQ(s.get(), "-2147483648-2147483648");
    s.appendFormat(" %d", 7);
    EXPECT_STREQ(s.get(), "-2147483648-2147483648 7");
}

}  // namespace object_drag_test
