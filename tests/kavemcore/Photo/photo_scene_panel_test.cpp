// The photo scene panel: construction on a view, its value answers and
// the listeners and holder objects that go with it.

#include "Photo/PhotoFrameSettings.h"
#include "Photo/PhotoImage.h"
#include "Photo/PhotoScenePanel.h"
#include "Photo/SceneObjects.h"
#include "Photo/SceneView.h"
#include "document/FullBasis.h"
#include "document/PropertySet.h"
#include "mainlib/Bitmap8.h"
#include "mainlib/Events.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace photo_scene_panel_test {

// Drives a scene panel through its numbered values: getValue and setValue take an id, a type tag
// and the address of the value, and answer 0 when the id accepts and 1 when it refuses. The first
// fixture saves the shared frame settings and supplies the view; the second adds a heap panel, a
// fake window side, sinks for text and state, and scene objects that log what reaches them. Mouse
// tests set the position with ids 6 and 7, send a button record through id 13, then look at the
// log, the menus or the panel's flag bits. Construction reads the capture settings, so these are
// written before a panel is made.
class CountingPanel : public PHOTO_SCENE_PANEL {
public:
    CountingPanel(SCENE_VIEW* view, int* events) : PHOTO_SCENE_PANEL(view, 7, nullptr, 9), events_(events) {}

protected:
    void onEngineEvent(int, void*) override { ++*events_; }

private:
    // Borrowed from the test, not owned: the count is read again after the panel has been deleted.
    int* events_;
};

// Makes a deletion visible from outside: the destructor raises a counter that belongs to the test,
// so the count can still be read when the object is gone.
class Counted : public OBJECT {
public:
    explicit Counted(int* deleted) : deleted_(deleted) {}
    ~Counted() override { ++*deleted_; }

private:
    int* deleted_;
};

class PhotoScenePanelTest : public ::testing::Test {
protected:
    // Copies the whole settings struct by value, because the tests write to the one
    // GetPhotoFrameSettings returns and the next test would otherwise start from their capture
    // values.
    void SetUp() override { saved_ = *GetPhotoFrameSettings(); }
    void TearDown() override { *GetPhotoFrameSettings() = saved_; }
    PhotoFrameSettings saved_;
    // Outlives the panels built on it: a local panel ends with the test body, and the derived
    // fixture deletes its panel in TearDown, before members are destroyed.
    SCENE_VIEW view;
};

TEST_F(PhotoScenePanelTest, ConstructionSizesTheViewAndTakesTheCapture)
{
    VIEW_TRANSFORM t;
    t.setPictureSize(300, 200);
    t.setZoom(1.0);
    view.setViewTransform(t);
    view.flags = 0x1;
    PhotoFrameSettings* f = GetPhotoFrameSettings();
    f->captureWidth = 640;
    f->captureHeight = 480;
    f->captureX = 3;
    f->captureY = 4;
    f->captureMode = 2;

    // With a null callback the call just counts. The count is compared with this earlier one, so
    // panels alive elsewhere do not matter.
    const int before = ForEachScenePanel(nullptr, nullptr);
    PHOTO_SCENE_PANEL panel(&view, 5, nullptr, 6);
    EXPECT_EQ(panel.getType(), PHOTO_SCENE_PANEL_TYPE);
    EXPECT_EQ(IsScenePanel(&panel), 1);
    EXPECT_EQ(ForEachScenePanel(nullptr, nullptr), before + 1);
    int w = 0, h = 0;
    view.viewTransform().getSize(&w, &h);
    // The picture keeps its 300 x 200 although the capture settings say 640 x 480; the settings
    // reach the capture rectangle checked below, not the picture size.
    EXPECT_EQ(w, 300);
    EXPECT_EQ(h, 200);
    int cx, cy, cw, ch, mode;
    view.viewTransform().getCapture(&cx, &cy, &cw, &ch, &mode);
    EXPECT_EQ(cx, 3);
    EXPECT_EQ(cy, 4);
    EXPECT_EQ(cw, 640);
    EXPECT_EQ(ch, 480);
    EXPECT_EQ(mode, 2);
    // Construction adds bits 3, 4, 8 and 10 (0x8 + 0x10 + 0x100 + 0x400 = 0x518) and keeps bit 0,
    // which the view had before, giving 0x519.
    EXPECT_EQ(view.flags, 0x1u | 0x518u);
    EXPECT_EQ(panel.value(), 5);
    EXPECT_EQ(panel.word(), 6);
    panel.setViewValue(2.5);
    EXPECT_DOUBLE_EQ(panel.viewValue(), 2.5);
    EXPECT_DOUBLE_EQ(panel.getScale(), 2.5);
}

TEST_F(PhotoScenePanelTest, ColourHasRedAndBlueExchanged)
{
    PHOTO_SCENE_PANEL panel(&view, 0, nullptr, 0);
    for (int index : {1, 37, 200}) {
        view.colour = index;
        const int rgb = PaletteColor(index);
        // A colour of 0x112233 from the palette must be answered as 0x332211: the outer bytes
        // change places and the middle one stays. Starting from -1 shows up an answer that was not
        // written.
        int answer = -1;
        ASSERT_EQ(panel.getValue(32, PROPERTY_INT, &answer), 0);
        EXPECT_EQ(answer & 0xFF, (rgb >> 16) & 0xFF) << index;
        EXPECT_EQ((answer >> 8) & 0xFF, (rgb >> 8) & 0xFF);
        EXPECT_EQ((answer >> 16) & 0xFF, rgb & 0xFF);
        double d = 0;
        ASSERT_EQ(panel.getValue(32, PROPERTY_DOUBLE, &d), 0);
        EXPECT_EQ(d, answer);
    }
}

// Each row pairs an id with the word and the bit it must read. The word is a pointer to member, so
// one loop covers both frameWord and flags.
TEST_F(PhotoScenePanelTest, FlagValuesReadTheirBits)
{
    PHOTO_SCENE_PANEL panel(&view, 0, nullptr, 0);
    const struct {
        int id;
        uint32_t PHOTO_SCENE_PANEL::*word;
        int bit;
    } cases[] = {{10, &PHOTO_SCENE_PANEL::frameWord, 0}, {24, &PHOTO_SCENE_PANEL::flags, 11},
                 {26, &PHOTO_SCENE_PANEL::flags, 12},    {27, &PHOTO_SCENE_PANEL::flags, 14},
                 {41, &PHOTO_SCENE_PANEL::flags, 19},    {45, &PHOTO_SCENE_PANEL::flags, 21}};
    for (const auto& c : cases) {
        panel.frameWord = 0;
        // Sets all the other bits of flags, so a read that looks at a neighbouring bit answers 1
        // where 0 is expected.
        panel.flags = ~(1u << c.bit);
        panel.*c.word &= ~(1u << c.bit);
        int on = -1;
        ASSERT_EQ(panel.getValue(c.id, PROPERTY_BOOL, &on), 0) << c.id;
        EXPECT_EQ(on, 0) << c.id;
        // Now the bit stands alone, and the answer must be 1 and not the mask: id 45 reads bit 21
        // and gives 1, not 0x200000.
        panel.*c.word = 1u << c.bit;
        ASSERT_EQ(panel.getValue(c.id, PROPERTY_INT, &on), 0);
        EXPECT_EQ(on, 1) << c.id;
    }
    // A count rather than a flag: 3 must still be answered as 1 when read as a bool.
    panel.active = 3;
    int on = 0;
    ASSERT_EQ(panel.getValue(47, PROPERTY_BOOL, &on), 0);
    EXPECT_EQ(on, 1);
    // Unknown ids go to the base, which refuses them.
    EXPECT_EQ(panel.getValue(999, PROPERTY_INT, &on), 1);
}

TEST_F(PhotoScenePanelTest, PointerValuesRefuseOtherTypes)
{
    PHOTO_SCENE_PANEL panel(&view, 0, nullptr, 0);
    int a = 0, b = 0;
    panel.setOwnerWords(&a, &b);
    // Needs more than 32 bits, so a pass through an int would lose the leading 1 and come back as
    // 0x23456789.
    panel.lastWord = static_cast<intptr_t>(0x123456789);
    const struct {
        int id;
        const void* want;
    } cases[] = {{55, &a}, {61, &b}, {62, view.settings}, {67, reinterpret_cast<const void*>(panel.lastWord)}};
    for (const auto& c : cases) {
        void* p = nullptr;
        ASSERT_EQ(panel.getValue(c.id, PROPERTY_POINTER, &p), 0) << c.id;
        EXPECT_EQ(p, c.want) << c.id;
        for (int type : {PROPERTY_BOOL, PROPERTY_INT, PROPERTY_DOUBLE, PROPERTY_TEXT}) {
            // Eight bytes hold whichever of the refused types might be written, and the 77 must
            // survive, since a refused read may not touch the caller's storage.
            int64_t untouched = 77;
            EXPECT_EQ(panel.getValue(c.id, type, &untouched), 1) << c.id << " " << type;
            EXPECT_EQ(untouched, 77);
        }
    }
}

// Id 43 is a read that works like a call: the object goes in through the value pointer and is
// handed to the callback. It is refused without a callback, with a null object, or with a type
// other than pointer.
TEST_F(PhotoScenePanelTest, CallbackValueNeedsACallbackAndAnObject)
{
    PHOTO_SCENE_PANEL panel(&view, 0, nullptr, 0);
    OBJECT argument;
    OBJECT* p = &argument;
    EXPECT_EQ(panel.getValue(43, PROPERTY_POINTER, &p), 1);
    // Static because the callback lambda has no captures and could not reach a local variable. It
    // is reset by hand on the next line, as a static keeps its value if the test is repeated.
    static OBJECT* seen;
    seen = nullptr;
    int data = 0;
    panel.setCallback(
        [](OBJECT* object, void* d) {
            seen = object;
            ++*static_cast<int*>(d);
            return 0;
        },
        &data);
    OBJECT* none = nullptr;
    EXPECT_EQ(panel.getValue(43, PROPERTY_POINTER, &none), 1);
    EXPECT_EQ(panel.getValue(43, PROPERTY_INT, &p), 1);
    EXPECT_EQ(panel.getValue(43, PROPERTY_POINTER, &p), 0);
    EXPECT_EQ(seen, &argument);
    // One call in total, so the refused reads with a null object and with the int type never got
    // as far as the callback.
    EXPECT_EQ(data, 1);
}

TEST_F(PhotoScenePanelTest, ListenersAndHolderObjectsGoWithThePanel)
{
    int events = 0;
    int deleted = 0;
    auto* panel = new CountingPanel(&view, &events);
    // Heap objects, because the panel deletes what is linked to its holder; a local object here
    // would be destroyed twice.
    LinkObjects(&panel->holder(), new Counted(&deleted));
    LinkObjects(&panel->holder(), new Counted(&deleted));
    for (int code : PHOTO_SCENE_PANEL::kEvents)
        RaiseEvent(code, nullptr);
    EXPECT_EQ(events, 6);
    delete panel;
    EXPECT_EQ(deleted, 2);
    // Raised again after the deletion: a listener left registered would be called on a destroyed
    // panel, and the count would move past 6.
    for (int code : PHOTO_SCENE_PANEL::kEvents)
        RaiseEvent(code, nullptr);
    EXPECT_EQ(events, 6);
}

// ---- Value writes, read-out and mouse dispatch -------------------------------------------

class Text : public TextSink {
public:
    void setText(const char* text) override
    {
        // Copies the characters, so the caller's buffer may go afterwards; the pointer from
        // getText holds until the next setText.
        value = text;
        ++calls;
    }
    const char* getText() override { return value.c_str(); }
    std::string value;
    int calls = 0;
};

class State : public StateSink {
public:
    // Keeps the states in order of arrival, repeats included, so a test can tell two equal answers
    // from one.
    void setState(int s) override { states.push_back(s); }
    std::vector<int> states;
};

// A window side without a window: one lens (an opaque token) over a box,
// a photo, the placement, and the menus and choices asked for.
class FakeHost : public PHOTO_SCENE_HOST {
public:
    SCENE_LENS* lensAt(int x, int y) override
    {
        // All four sides of the box count as inside. With the initial box of zeros, a shown lens
        // covers the single point (0, 0).
        return lensShown && x >= lensBox[0] && x <= lensBox[2] && y >= lensBox[1] && y <= lensBox[3] ? lens()
                                                                                                     : nullptr;
    }
    void readLens(SCENE_LENS*, int, int, PHOTO_SCENE_LENS_READING* out) override { *out = reading; }
    PHOTO_IMAGE* photo() override { return &image; }
    // Hands out the member itself, so a placement the panel changes can be read back from basis.
    BASIS* placement() override { return &basis; }
    void setViewTransform(const VIEW_TRANSFORM&) override { ++transforms; }
    void invalidate() override {}
    const MOUSE_CURSOR* edgeCursor(int) override { return nullptr; }
    void showMenu(SCENE_LENS* l) override { menus.push_back(l); }
    void setActive(bool on) override { actives.push_back(on); }
    // Just an address to compare: there is no SCENE_LENS behind it, so it must never be
    // dereferenced.
    SCENE_LENS* lens() { return reinterpret_cast<SCENE_LENS*>(&token); }

    int token = 0;
    bool lensShown = false;
    int lensBox[4] = {0, 0, 0, 0};
    PHOTO_SCENE_LENS_READING reading;
    PHOTO_IMAGE image;
    BASIS basis{SPIN().setIdentity(), DEVORU(0, 0, 0), 1.0, 0};
    int transforms = 0;
    std::vector<SCENE_LENS*> menus;
    std::vector<bool> actives;
};

// A scene object that logs its events; it may claim the hover or stop
// the dispatch.
class Logged : public PLAIN_SCENE_OBJECT {
public:
    Logged(std::vector<std::string>* log, const char* name, int state) : log(log), name(name), state(state)
    {
        // One static handler serves codes 513 to 519, with this object passed along as self so
        // that Log can find the name and the log.
        for (int code = 513; code <= 519; ++code)
            addHandler(code, &Log, this, nullptr, nullptr, nullptr);
    }
    int stateFlags() const override { return state; }
    static int Log(int code, void*, void* self, void*)
    {
        auto* o = static_cast<Logged*>(self);
        // Name and code are joined, so "marked" receiving 515 logs "marked515", and the order of
        // entries shows the order of dispatch.
        o->log->push_back(o->name + std::to_string(code));
        // Claims answer code 513 alone, while stops below answers whichever code arrives. Both go
        // through scene, which add() fills in; it is null until then.
        if (o->claims && code == 513)
            o->scene->setValue(19, PROPERTY_NONE, nullptr);
        if (o->stops)
            o->scene->setValue(56, PROPERTY_NONE, nullptr);
        return 0;
    }
    std::vector<std::string>* log;
    std::string name;
    int state;
    SCENE_PANEL* scene = nullptr;
    bool claims = false;
    bool stops = false;
};

class PhotoSceneValuesTest : public PhotoScenePanelTest {
protected:
    void SetUp() override
    {
        // The base must save the settings before the lines below overwrite them, or TearDown would
        // put back this test's own 512 x 512 capture.
        PhotoScenePanelTest::SetUp();
        PhotoFrameSettings* f = GetPhotoFrameSettings();
        f->captureWidth = 512;
        f->captureHeight = 512;
        f->captureX = 0;
        f->captureY = 0;
        VIEW_TRANSFORM t;
        t.setPictureSize(512, 512);
        t.setZoom(1.0);
        view.setViewTransform(t);
        panel = new PHOTO_SCENE_PANEL(&view, 0, nullptr, 0);
        host.image.resize(512, 512);
        host.image.clear();
    }
    void TearDown() override
    {
        // The panel goes first: it holds raw pointers to the objects in owned and was built on
        // view, and both are destroyed later with the fixture.
        delete panel;
        PhotoScenePanelTest::TearDown();
    }
    int text(int id, const char* value)
    {
        // The value travels by address, so a text is passed as a pointer to the character pointer.
        return panel->setValue(id, PROPERTY_TEXT, &value);
    }
    // Coordinates are measured from the centre of the 512 x 512 picture: photo column 10 is mouse
    // x 10 - 256 = -246.
    void at(int x, int y)
    {
        panel->setValue(6, PROPERTY_INT, &x);
        panel->setValue(7, PROPERTY_INT, &y);
    }
    void mouse(int buttons, int flagByte = 0)
    {
        // Takes the position from the panel, so at() comes before mouse(). In the buttons the low
        // byte says what is down and the next byte what changed: 0x101 presses, 0x1 holds and
        // 0x100 releases, and 0x404, 0x4 and 0x400 do the same for the left button.
        SCENE_MOUSE_RECORD r{panel->mouseX, panel->mouseY, buttons, static_cast<uint8_t>(flagByte)};
        SCENE_MOUSE_RECORD* p = &r;
        ASSERT_EQ(0, panel->setValue(13, PROPERTY_POINTER, &p));
    }
    Logged* add(const char* name, int state)
    {
        auto* o = new Logged(&log, name, state);
        o->scene = panel;
        // The fixture owns the object, while the panel's list gets the bare pointer. Objects are
        // listed in the order they are added, and owned has the same indexes.
        owned.emplace_back(o);
        panel->objects.push_back(o);
        return o;
    }
    PHOTO_SCENE_PANEL* panel = nullptr;
    FakeHost host;
    Text title, status;
    State basis;
    std::vector<std::string> log;
    std::vector<std::unique_ptr<Logged>> owned;
};

TEST_F(PhotoSceneValuesTest, TextsGoToTheirSinksAndNowhereWithout)
{
    EXPECT_EQ(0, text(4, "ignored")) << "no sinks: accepted, nothing told";
    EXPECT_EQ(0, text(54, "ignored"));
    int n = 3;
    EXPECT_EQ(0, panel->setValue(49, PROPERTY_INT, &n));
    panel->setSinks(&title, &status, &basis);
    const struct {
        int id;
        Text* sink;
    } cases[] = {{4, &title}, {48, &title}, {5, &status}};
    for (const auto& c : cases) {
        const std::string value = "text " + std::to_string(c.id);
        ASSERT_EQ(0, text(c.id, value.c_str()));
        EXPECT_EQ(value, c.sink->value) << c.id;
    }
    EXPECT_EQ(1, panel->setValue(5, PROPERTY_INT, &n)) << "a text id takes texts only";
    EXPECT_EQ(0, panel->setValue(49, PROPERTY_INT, &n));
    // A single 3: the write made before the sinks were set was accepted but not kept for later.
    EXPECT_EQ(std::vector<int>{3}, basis.states);

    ASSERT_EQ(0, text(4, ""));
    ASSERT_EQ(0, text(54, "first"));
    EXPECT_EQ("first", title.value) << "under an empty title";
    // Id 54 fills an empty title and otherwise appends after "; ", where ids 4 and 48 replace the
    // text.
    ASSERT_EQ(0, text(54, "second"));
    EXPECT_EQ("first; second", title.value);
}

TEST_F(PhotoSceneValuesTest, RefusedWritesChangeNothing)
{
    // 57: null or another type refused, nothing linked.
    OBJECT* none = nullptr;
    EXPECT_EQ(1, panel->setValue(57, PROPERTY_POINTER, &none));
    int number = 5;
    EXPECT_EQ(1, panel->setValue(57, PROPERTY_INT, &number));
    ASSERT_NE(nullptr, panel->holder().firstLink());
    EXPECT_EQ(PLAIN_SCENE_OBJECT_TYPE, panel->holder().firstLink()->target()->getType()) << "the rotation tool alone";
    EXPECT_EQ(nullptr, panel->holder().firstLink()->next());
    auto* linked = new OBJECT;
    OBJECT* p = linked;
    EXPECT_EQ(0, panel->setValue(57, PROPERTY_POINTER, &p));
    ASSERT_NE(nullptr, panel->holder().firstLink());
    // The new link stands at the front, ahead of the one the panel had from construction.
    EXPECT_EQ(linked, panel->holder().firstLink()->target()) << "deleted with the panel";

    // 42 with a zero part keeps the capture size; both parts set it.
    panel->setHost(&host);
    int w = 0, h = 0;
    // Width is in the low 16 bits and height in the high 16. These three values lack both parts,
    // the height and the width in turn, so the capture stays 512 x 512 and the host is told no new
    // transform.
    for (int packed : {0, 640, 480 << 16}) {
        ASSERT_EQ(0, panel->setValue(42, PROPERTY_INT, &packed));
        view.viewTransform().getCaptureSize(&w, &h);
        EXPECT_EQ(512, w) << packed;
        EXPECT_EQ(512, h);
    }
    EXPECT_EQ(0, host.transforms);
    int packed = 640 | (480 << 16);
    ASSERT_EQ(0, panel->setValue(42, PROPERTY_INT, &packed));
    EXPECT_EQ(1, host.transforms);

    // Wrong types of the bool, int and pointer ids.
    const char* words = "x";
    for (int id : {10, 47, 42, 13, 21, 55})
        EXPECT_EQ(1, panel->setValue(id, PROPERTY_TEXT, &words)) << id;
    EXPECT_TRUE(host.actives.empty());
    EXPECT_EQ(0u, panel->frameWord);

    int on = 1;
    ASSERT_EQ(0, panel->setValue(47, PROPERTY_BOOL, &on));
    EXPECT_EQ(1, panel->active);
    EXPECT_EQ(std::vector<bool>{true}, host.actives) << "the window side chooses it";
}

TEST_F(PhotoSceneValuesTest, ReadoutShowsTheLensOrThePhotoPixel)
{
    panel->setSinks(&title, &status, &basis);
    at(-256 + 10, -256 + 20);
    panel->setValue(8, PROPERTY_NONE, nullptr);
    EXPECT_EQ("0 (-246,236)", status.value) << "no photo without a window side";

    panel->setHost(&host);
    // One byte a pixel, row by row: mouse (-246, -236) is column 10, row 20. The readout turns y
    // upwards, which is why it prints 236.
    host.image.getPixels()[20 * 512 + 10] = 77;
    panel->setValue(8, PROPERTY_NONE, nullptr);
    EXPECT_EQ("77 (-246,236)", status.value);
    at(300, 0);
    panel->setValue(8, PROPERTY_NONE, nullptr);
    EXPECT_EQ("0 (300,0)", status.value) << "outside the photo";

    // The box spans 290 to 310 and -5 to 5, so it covers the mouse at (300, 0), and the lens
    // reading now replaces the photo pixel.
    host.lensShown = true;
    host.lensBox[0] = 290;
    host.lensBox[2] = 310;
    host.lensBox[1] = -5;
    host.lensBox[3] = 5;
    host.reading.value = 12;
    host.reading.x = 1.2;
    host.reading.y = 3.7;
    host.reading.magnification = 4;
    host.reading.noise = 6;
    panel->setValue(8, PROPERTY_NONE, nullptr);
    // The position 1.2 is shown as 2, and 3.7 with its sign turned as -3; both fit rounding up.
    EXPECT_EQ("12 (2,-3) x4.0, noise 6.0", status.value);
}

TEST_F(PhotoSceneValuesTest, BasisStates)
{
    panel->setSinks(&title, &status, &basis);
    int on = 1, off = 0;
    ASSERT_EQ(0, panel->setValue(9, PROPERTY_BOOL, &on));
    ASSERT_EQ(0, panel->setValue(9, PROPERTY_BOOL, &off));
    panel->setHost(&host);
    ASSERT_EQ(0, panel->setValue(9, PROPERTY_BOOL, &on));
    const BASIS camera(SPIN().setIdentity(), DEVORU(1, 2, 3), 1.0, 0);
    auto* full = new FULL_BASIS(camera);
    LinkObjects(&host.image, full);
    ASSERT_EQ(0, panel->setValue(9, PROPERTY_BOOL, &on));
    host.basis = BASIS(~static_cast<const CONFORM&>(camera), 0);
    ASSERT_EQ(0, panel->setValue(9, PROPERTY_BOOL, &on));
    full->setMode(2, 5, 7);
    BASIS transform;
    full->getTransform(&transform);
    host.basis = BASIS(~static_cast<const CONFORM&>(transform), 0);
    ASSERT_EQ(0, panel->setValue(9, PROPERTY_BOOL, &on));
    // Five writes of true give the five states: no host 1, a photo without a camera 1, a camera
    // the placement does not match 0, a placement made from the camera 2, and one made from the
    // mode's transform 3.
    EXPECT_EQ((std::vector<int>{1, 1, 0, 2, 3}), basis.states) << "false tells nothing";
    UnlinkObjects(&host.image, full);
}

TEST_F(PhotoSceneValuesTest, APlacementChangeMovesTheBasisWithoutCurrentObjects)
{
    panel->setHost(&host);
    static int moved;
    moved = 0;
    // The counter's address doubles as the listener's key, which RemoveEventListener needs at the
    // end; a listener left behind would go on counting in later tests.
    AddEventListener(SCENE_EVENT_BASIS_MOVED, &moved, [](void* key, void*) { ++*static_cast<int*>(key); });
    CONFORM change;
    change.shift = DEVORU(1, 2, 3);
    CONFORM* p = &change;
    ASSERT_EQ(0, panel->setValue(21, PROPERTY_POINTER, &p));
    EXPECT_DOUBLE_EQ(2, host.basis.shift.y);
    EXPECT_EQ(1, moved);
    CONFORM* none = nullptr;
    EXPECT_EQ(1, panel->setValue(21, PROPERTY_POINTER, &none));
    EXPECT_EQ(0, panel->setValue(22, PROPERTY_NONE, nullptr));
    RemoveEventListener(SCENE_EVENT_BASIS_MOVED, &moved);
}

TEST_F(PhotoSceneValuesTest, ObjectsAreReachedMarkedFirstAndValue56StopsBothPasses)
{
    panel->setHost(&host);
    add("plain", 2);
    // 0xa is the 2 of the plain object plus bit 3, the mark that puts it first although it was
    // added second. State 0 gets no mouse events.
    add("marked", 0xa);
    add("hidden", 0);
    mouse(0x101);
    EXPECT_EQ((std::vector<std::string>{"marked515", "plain515"}), log);
    log.clear();
    mouse(0x404, 0x10);
    EXPECT_EQ((std::vector<std::string>{"marked514", "marked516", "plain514", "plain516"}), log)
        << "key bits: the left press reaches them";
    log.clear();
    mouse(0x404);
    EXPECT_TRUE(log.empty()) << "without key bits or state bit 6";
    // Index 1 is the marked object. It stops the dispatch in the first pass, and the plain object
    // of the second pass hears nothing either.
    owned[1]->stops = true;
    mouse(0x101);
    EXPECT_EQ((std::vector<std::string>{"marked515"}), log);
}

TEST_F(PhotoSceneValuesTest, HoverStopsAfterFourClaimsAndOnePopupOpensPerClick)
{
    panel->setHost(&host);
    // Six objects claim the hover but the fourth claim ends the pass, so o4 and o5 are missing
    // from the log.
    for (int i = 0; i < 6; ++i)
        add(("o" + std::to_string(i)).c_str(), 3)->claims = true;
    mouse(0);
    EXPECT_EQ((std::vector<std::string>{"o0513", "o1513", "o2513", "o3513"}), log);

    mouse(0x101);
    mouse(0x1);
    EXPECT_EQ(std::vector<SCENE_LENS*>{nullptr}, host.menus) << "the scene's menu, once per click";
    int held = 0;
    panel->getValue(24, PROPERTY_BOOL, &held);
    EXPECT_EQ(1, held) << "the view holds back the press";
    mouse(0x100);
    panel->getValue(24, PROPERTY_BOOL, &held);
    EXPECT_EQ(0, held);
    host.lensShown = true;
    host.lensBox[2] = host.lensBox[3] = 10;
    at(0, 0);
    log.clear();
    mouse(0x101);
    EXPECT_EQ((std::vector<SCENE_LENS*>{nullptr, host.lens()}), host.menus) << "over a lens, the lens's";
    EXPECT_TRUE(log.empty()) << "a lens keeps the objects out";
}

TEST_F(PhotoSceneValuesTest, ARunningFrameDragHandlesTheEventAlone)
{
    panel->setHost(&host);
    add("o", 2);
    PhotoFrameNotifier notifier(0);
    ASSERT_TRUE(notifier.attach());
    notifier.setFrameScale(512, 512);
    // Frames are stored as fractions of the 512-pixel scale, left, top, right, bottom: frame 1
    // covers 100 to 200 both ways.
    notifier.setFrame1(100 / 512.0, 100 / 512.0, 200 / 512.0, 200 / 512.0);
    notifier.setFrame3(0, 300 / 512.0, 400 / 512.0, 350 / 512.0);
    notifier.setFrame2(50 / 512.0, 50 / 512.0, 450 / 512.0, 450 / 512.0);
    int on = 1;
    for (int id : {10, 26, 27})
        panel->setValue(id, PROPERTY_BOOL, &on);
    // Centred points: photo x = mouse + 256.
    at(200 - 256, 150 - 256);
    mouse(0x101);
    EXPECT_EQ(std::vector<std::string>{"o515"}, log) << "hovering an edge does not stop the dispatch";
    log.clear();
    mouse(0x100);
    log.clear();
    mouse(0x404);
    EXPECT_NE(0u, panel->flags & (1u << 6)) << "frame 1's right edge gripped";
    EXPECT_TRUE(log.empty());
    at(220 - 256, 50 - 256);  // on frame 2's top line
    mouse(0x4);
    EXPECT_EQ(0u, panel->flags & (1u << 13)) << "frame 2 is not tried";
    mouse(0x400);
    EXPECT_EQ(0u, panel->flags & (1u << 6));
    PhotoFrameSettingsRef ref;
    ASSERT_TRUE(ref.attach());
    // The drag went from x 200 to 220 and took the right edge with it; y moved too, from 150 to
    // 50, but the right side follows x alone.
    EXPECT_NEAR(220 / 512.0, ref.getFrame1().right, 1e-9);

    // Frame 3 grips its bottom edge only; frame 2 its lines anywhere.
    at(200 - 256, 300 - 256);
    mouse(0x404);
    EXPECT_EQ(0u, panel->flags & (1u << 15)) << "frame 3's top edge";
    EXPECT_EQ(0u, panel->flags & (1u << 13));
    mouse(0x400);
    at(200 - 256, 349 - 256);
    mouse(0x404);
    EXPECT_NE(0u, panel->flags & (1u << 15));
    mouse(0x400);
    // Photo point (500, 452) is 50 to the right of frame 2 and 2 below its bottom at 450: the line
    // can be gripped beyond its corners.
    at(500 - 256, 452 - 256);  // outside frame 2, within 3 of its bottom line
    mouse(0x404);
    EXPECT_NE(0u, panel->flags & (1u << 13));
    mouse(0x400);
    EXPECT_EQ(0u, panel->flags & (1u << 13));
}

}  // namespace photo_scene_panel_test
