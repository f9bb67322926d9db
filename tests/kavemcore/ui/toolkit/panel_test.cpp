// The desktop's windows and controls, and the panel base: layout, the
// "OP01" record, the close protocol and the system menu.

#include "document/MemoryStream.h"
#include "mainlib/Desktop.h"
#include "ui/toolkit/Frames.h"
#include "ui/toolkit/Menu.h"
#include "ui/toolkit/Panel.h"
#include "ui/toolkit/Widgets.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>
#include <vector>

// Found by argument lookup: Gr_box lives in the global namespace.
static bool operator==(const Gr_box& a, const Gr_box& b)
{
    // Two boxes are equal when their four edges match; the tuples hold references, so nothing is
    // copied for the comparison.
    return std::tie(a.left, a.top, a.right, a.bottom) == std::tie(b.left, b.top, b.right, b.bottom);
}

// GoogleTest finds this by argument lookup as well and calls it when a comparison fails, so a
// wrong box is reported by its edges and not as raw bytes.
[[maybe_unused]] static void PrintTo(const Gr_box& b, std::ostream* os)
{
    *os << "(" << b.left << ", " << b.top << ", " << b.right << ", " << b.bottom << ")";
}

namespace panel_test {

// Closes every window a test leaves on the desktop; windows of other
// tests (the terminal's panel) leave it for the test's time.
class DesktopTest : public ::testing::Test {
protected:
    // Empties layers 0 and 1 before the test, because the tests compare the front window and the
    // whole ring and a foreign window would show up in both. The inner loop ends because detaching
    // the front window makes the next one the front, until GetFrontWindow returns null.
    void SetUp() override
    {
        for (int layer : {0, 1})
            while (DesktopWindow* w = GetFrontWindow(layer)) {
                w->detach(0);
                others_.push_back(w);
            }
    }
    void TearDown() override
    {
        // Menus go first, while the windows made by the test still exist.
        CloseAllPopupMenus();
        for (DesktopWindow* w : made_)
            delete w;
        // Windows were taken off from the front backwards, so they are put back in reverse and the
        // former front window is attached last.
        for (auto it = others_.rbegin(); it != others_.rend(); ++it)
            (*it)->attach(0);
        others_.clear();
    }

    // Creates a window that the fixture owns: TearDown deletes it, so a test must not delete it as
    // well. The arguments are taken by value and passed on as they are.
    template <typename W, typename... A>
    W* make(A... args)
    {
        W* w = new W(args...);
        made_.push_back(w);
        return w;
    }

    // Windows to delete in TearDown, in the order they were made. GoogleTest builds a new fixture
    // object for each test, so the list starts empty.
    std::vector<DesktopWindow*> made_;
    // Windows that belong to others, taken off by SetUp. They are attached again and not deleted.
    std::vector<DesktopWindow*> others_;
    // Outlives the windows: they log while they are deleted.
    std::vector<std::string> log;
};

// A window that logs its hooks.
class LoggingWindow : public DesktopWindow {
public:
    // The base constructor runs before this class exists, so a hook called from it reaches the
    // base version and log_ is not touched. That is why a new window does not log its own
    // activation.
    LoggingWindow(const char* name, std::vector<std::string>* log)
        : DesktopWindow(0, 0, 99, 99, name), log_(log)
    {
    }
    void beforeKeys() override { log_->push_back(std::string(name) + " before"); }
    void onKey(int key) override { log_->push_back(std::string(name) + " key " + std::to_string(key)); }
    void afterKeys() override { log_->push_back(std::string(name) + " after"); }
    // The value is part of the entry: 0 when the window stops being the front one, 1 when it
    // becomes it.
    void onActivate(int active) override { log_->push_back(std::string(name) + " active " + std::to_string(active)); }

private:
    // Borrowed from the fixture; the vector must live longer than the window.
    std::vector<std::string>* log_;
};

// Lists the names of a layer from the front window backwards. The windows form a closed ring, so
// the walk stops on coming back to the head and not at a null; an empty layer has no head and
// gives an empty list.
std::vector<std::string> RingOf(int layer)
{
    std::vector<std::string> names;
    DesktopWindow* head = GetFrontWindow(layer);
    if (!head)
        return names;
    DesktopWindow* w = head;
    // The body runs before the test because the walk starts on the very window that ends it. A
    // plain while loop would stop at once.
    do {
        names.emplace_back(w->getName());
        w = w->nextInLayer();
    } while (w != head);
    return names;
}

// ---- Windows --------------------------------------------------------------------------------------

TEST_F(DesktopTest, ANewWindowIsTheFrontOfLayerOneAndTheFormerFrontIsToldItIsNoLonger)
{
    auto* a = make<LoggingWindow>("a", &log);
    auto* b = make<LoggingWindow>("b", &log);
    EXPECT_EQ(a->layer, 1);
    EXPECT_EQ(GetFrontWindow(1), b);
    EXPECT_EQ(RingOf(1), (std::vector<std::string>{"b", "a"}));
    // One entry and not two: b's own activation happens during its construction, where the logging
    // override is not yet in place.
    EXPECT_EQ(log, (std::vector<std::string>{"a active 0"}));
    log.clear();
    a->bringToFront();
    EXPECT_EQ(RingOf(1), (std::vector<std::string>{"a", "b"}));
    // The order counts here: the former front window is told 0 before the new one is told 1.
    EXPECT_EQ(log, (std::vector<std::string>{"b active 0", "a active 1"}));
}

TEST_F(DesktopTest, DetachingTheFrontWindowMakesTheNextOneFront)
{
    auto* a = make<LoggingWindow>("a", &log);
    auto* b = make<LoggingWindow>("b", &log);
    log.clear();
    // Taking the front window off sends the same pair of notices as bringToFront: b is told 0,
    // then a, which moves up, is told 1.
    b->detach(1);
    EXPECT_FALSE(b->isOnDesktop());
    EXPECT_EQ(GetFrontWindow(1), a);
    EXPECT_EQ(log, (std::vector<std::string>{"b active 0", "a active 1"}));
    // With the last window gone the layer has no front, and attaching to the empty layer must
    // build a ring of one again.
    a->detach(1);
    EXPECT_EQ(GetFrontWindow(1), nullptr);
    b->attach(1);
    EXPECT_EQ(RingOf(1), (std::vector<std::string>{"b"}));
}

TEST_F(DesktopTest, KeysGoToTheFrontWindowOfEachLayerFrontLayerFirst)
{
    auto* back = make<LoggingWindow>("back", &log);
    auto* top = make<LoggingWindow>("top", &log);
    auto* menu = make<LoggingWindow>("menu", &log);
    // The window made last was the front of layer 1. Moving it to layer 0 must take it out of the
    // first ring, which leaves top as the front there.
    menu->setLayer(0);
    EXPECT_EQ(menu->layer, 0);
    EXPECT_EQ(GetFrontWindow(0), menu);
    EXPECT_EQ(GetFrontWindow(1), top);
    log.clear();
    DesktopTick(272);
    // The window of layer 0 gets its whole before, key, after sequence ahead of the one of layer
    // 1. The window named back is not the front of its layer, so it logs nothing.
    EXPECT_EQ(log, (std::vector<std::string>{"menu before", "menu key 272", "menu after", "top before", "top key 272",
                                            "top after"}));
    (void)back;
}

TEST_F(DesktopTest, DestroyingAWindowTakesItOffTheDesktop)
{
    // Made with plain new because the test deletes it itself; make would lead to a second delete
    // in TearDown. The edges are inclusive, so the width is 109 - 10 + 1 = 100 and the height 69 -
    // 20 + 1 = 50.
    auto* w = new DesktopWindow(Gr_box{10, 20, 109, 69}, "w");
    EXPECT_EQ(w->width, 100);
    EXPECT_EQ(w->height, 50);
    EXPECT_EQ(w->style, WINDOW_STYLE_DEFAULT);
    // The minimum height is 100 although this window is 50 high: the limits are not applied to the
    // box given to the constructor.
    EXPECT_EQ(std::tie(w->minWidth, w->minHeight, w->maxWidth, w->maxHeight), std::make_tuple(100, 100, 10000, 10000));
    EXPECT_EQ(GetFrontWindow(1), w);
    delete w;
    EXPECT_NE(GetFrontWindow(1), w);
}

// ---- Controls ---------------------------------------------------------------------------------------

class PlainControl : public Control {
public:
    // Takes a position and a size where the window constructor takes edges. Width 30 at x 10 gives
    // the right edge 10 + 30 - 1 = 39.
    PlainControl(DesktopWindow* w, int x, int y, int width, int height) : Control(w, x, y, width, height) {}
};

TEST_F(DesktopTest, ControlsKeepTheirOrderInTheWindowRing)
{
    auto* w = make<DesktopWindow>(0, 0, 199, 199, "w");
    // These live on the stack and end before TearDown deletes the window, so the test detaches
    // them itself. Construction alone does not put them in the ring; attach does.
    PlainControl a(w, 10, 20, 30, 40), b(w, 0, 0, 5, 5), c(w, 0, 0, 5, 5);
    EXPECT_EQ(a.box, (Gr_box{10, 20, 39, 59}));
    EXPECT_FALSE(a.isAttached());
    a.attach();
    b.attach();
    c.attach();
    EXPECT_EQ(w->getFirstControl(), &a);
    EXPECT_EQ(a.next, &b);
    EXPECT_EQ(b.next, &c);
    // The ring closes on the first control, and attach adds at the end, so a stays first while b
    // and c follow.
    EXPECT_EQ(c.next, &a);
    // Visited from the last: the last attached first.
    EXPECT_EQ(a.previous, &c);
    // Removing the first control moves the head on to b and closes the ring again from c to b.
    a.detach();
    EXPECT_EQ(w->getFirstControl(), &b);
    EXPECT_EQ(c.next, &b);
    b.detach();
    c.detach();
    EXPECT_EQ(w->getFirstControl(), nullptr);
}

TEST_F(DesktopTest, AnchoredControlsFollowTheWindowsSize)
{
    auto* w = make<DesktopWindow>(0, 0, 199, 199, "w");
    PlainControl moved(w, 10, 10, 20, 20), fixed(w, 10, 10, 20, 20), stretched(w, 10, 10, 20, 20);
    moved.setAnchor(5);
    // A nonzero anchor is stored with the bit 0x10 added: 5 becomes 0x15. Setting 0 stores a plain
    // 0, which clears an earlier anchor.
    EXPECT_EQ(moved.anchor, 0x15);
    stretched.setAnchor(ANCHOR_RIGHT | ANCHOR_BOTTOM);
    fixed.setAnchor(ANCHOR_LEFT);
    fixed.setAnchor(0);
    EXPECT_EQ(fixed.anchor, 0);
    moved.attach();
    fixed.attach();
    stretched.attach();
    // The arguments are the growth in width and height. With 20 and 7, moved shifts sideways from
    // 10..29 to 30..49, while stretched keeps its left and top and its far edges go from 29 to 49
    // and from 29 to 36. The control with anchor 0 stays put.
    w->moveAnchoredControls(20, 7);
    EXPECT_EQ(moved.box, (Gr_box{30, 10, 49, 29}));
    EXPECT_EQ(fixed.box, (Gr_box{10, 10, 29, 29}));
    EXPECT_EQ(stretched.box, (Gr_box{10, 10, 49, 36}));
    moved.detach();
    fixed.detach();
    stretched.detach();
}

TEST_F(DesktopTest, TheClipBoxReplacesTheBoxForHitTests)
{
    auto* w = make<DesktopWindow>(0, 0, 199, 199, "w");
    PlainControl c(w, 10, 10, 20, 20);
    int l, t, r, b;
    // The return value tells which box was delivered: 0 for the control's own, 1 for the clip box.
    EXPECT_EQ(c.getBox(&l, &t, &r, &b), 0);
    EXPECT_EQ(std::tie(l, t, r, b), std::make_tuple(10, 10, 29, 29));
    c.setClipBox(1, 12, 13, 14, 15);
    c.attach();
    EXPECT_EQ(c.getBox(&l, &t, &r, &b), 1);
    EXPECT_EQ(std::tie(l, t, r, b), std::make_tuple(12, 13, 14, 15));
    // Zero as the first argument switches the clip box off, and the control's own box, which was
    // kept meanwhile, is delivered again.
    c.setClipBox(0, 0, 0, 0, 0);
    c.getBox(&l, &t, &r, &b);
    EXPECT_EQ(l, 10);
    c.detach();
}

// ---- Panels ---------------------------------------------------------------------------------------------

Gr_box BoxOf(const Control* c)
{
    return c->box;
}

// These tests do not use the desktop fixture, so each panel must be destroyed by the test or by
// the action it checks. Control boxes are relative to the window: in a width of 200 the hide
// button covers 178..197, and the client leaves 4 pixels on the left and right and ends at 120 - 5
// = 115.
TEST(Panel, TheFullConstructorLaysOutTitleBarAndClientAndLinksTheParentAndThePanelList)
{
    OBJECT parent;
    auto* panel = new PANEL(&parent, 40, 50, 200, 120, "Hello");
    PANEL_WINDOW* w = panel->getWindow();
    EXPECT_EQ((Gr_box{w->left, w->top, w->right, w->bottom}), (Gr_box{40, 50, 239, 169}));
    EXPECT_STREQ(w->getName(), "Hello");
    EXPECT_STREQ(panel->getTitle(), "Hello");
    EXPECT_EQ(BoxOf(panel->closeButton), (Gr_box{2, 2, 21, 21}));
    EXPECT_EQ(BoxOf(panel->title), (Gr_box{22, 2, 177, 21}));
    EXPECT_EQ(BoxOf(panel->hideButton), (Gr_box{178, 2, 197, 21}));
    EXPECT_EQ(BoxOf(panel->client), (Gr_box{4, 24, 195, 115}));
    EXPECT_EQ(panel->getType(), PANEL_TYPE);
    EXPECT_STREQ(panel->getTypeName(), "OBJECT_PANEL_REALY");
    // The panel hangs on two lists, its parent's and the global PanelList; both links are made by
    // the constructor.
    EXPECT_NE(FindLinkTo(&parent, panel), nullptr);
    EXPECT_NE(FindLinkTo(&PanelList, panel), nullptr);
    EXPECT_EQ(GetFrontWindow(1), w);

    panel->setRect(10, 20, 300, 100);
    EXPECT_EQ((Gr_box{w->left, w->top, w->right, w->bottom}), (Gr_box{10, 20, 309, 119}));
    EXPECT_EQ(BoxOf(panel->hideButton), (Gr_box{278, 2, 297, 21}));
    // After setRect the title ends at width - 21 = 279, while the constructor ended it at width -
    // 23 = 177. The two layouts differ here, so one cannot be checked with the other's numbers.
    EXPECT_EQ(BoxOf(panel->title), (Gr_box{22, 2, 279, 21}));
    EXPECT_EQ(BoxOf(panel->client), (Gr_box{4, 24, 295, 95}));

    PANEL::destroy(panel);
    // Destroying the panel must also take its link off the parent, which lives on.
    EXPECT_EQ(parent.firstLink(), nullptr);
}

TEST(Panel, TheRecordStoresBoundsFlagsAndTitle)
{
    auto* panel = new PANEL(nullptr, 40, 50, 200, 120, "abc");
    MEMORY_STREAM stream(64);
    // Four bytes of tag, the three characters of "abc" without a terminator, and six 32-bit words:
    // four bounds, the flags and the title's length.
    EXPECT_EQ(panel->getSize(stream), 4 + 3 + 24);
    panel->write(stream);
    ASSERT_EQ(stream.size(), 31u);
    EXPECT_EQ(std::memcmp(stream.data(), "OP01", 4), 0);

    auto* copy = new PANEL;
    // Reading starts at the first byte without a rewind, although the stream has just been written
    // to.
    copy->read(stream);
    PANEL_WINDOW* w = copy->getWindow();
    EXPECT_EQ((Gr_box{w->left, w->top, w->right, w->bottom}), (Gr_box{40, 50, 239, 169}));
    EXPECT_STREQ(copy->getTitle(), "abc");
    EXPECT_TRUE(w->isOnDesktop());
    EXPECT_EQ(BoxOf(copy->hideButton), (Gr_box{178, 2, 197, 21}));
    PANEL::destroy(copy);

    // A window that was off the desktop comes back off it.
    panel->getWindow()->detach(1);
    MEMORY_STREAM hidden(64);
    panel->write(hidden);
    auto* restored = new PANEL;
    // The record is the one thing the two panels share, so whether the window was on the desktop
    // must be stored in it.
    restored->read(hidden);
    EXPECT_FALSE(restored->getWindow()->isOnDesktop());
    PANEL::destroy(restored);
    PANEL::destroy(panel);
}

TEST(Panel, AHostileRecordGivesAPanelThatTheLoadRemoves)
{
    MEMORY_STREAM stream(64);
    stream.write("OP01", 4);
    // The first and third bound, and the second and fourth, lie 4294967294 apart, so an extent
    // computed from them does not fit in an int. The read itself must still succeed; the panel is
    // sorted out later by awake.
    const int32_t words[5] = {2147483647, -2147483647, -2147483647, 2147483647, 2};
    for (int32_t v : words)
        WriteI32(stream, v);
    WriteU32(stream, 0);  // no title
    auto* panel = new PANEL;
    panel->read(stream);
    // A title length of 0 gives a null title, not an empty string.
    EXPECT_EQ(panel->getTitle(), nullptr);
    const int before = ObjectsAddedToProject;
    // The panel is put on the FantomObjects list and the global counter goes up by one. It is not
    // deleted here, so the test still has to destroy it.
    panel->awake();
    EXPECT_EQ(ObjectsAddedToProject, before + 1);
    EXPECT_NE(FindLinkTo(&FantomObjects, panel), nullptr);
    PANEL::destroy(panel);

    // A title longer than the record is refused by the stream.
    MEMORY_STREAM shortRecord(64);
    shortRecord.write("OP01", 4);
    for (int32_t v : {0, 0, 99, 99, 2})
        WriteI32(shortRecord, v);
    WriteU32(shortRecord, 1000);
    auto* other = new PANEL;
    // The record announces 1000 title bytes and ends there. After the throw the panel must still
    // be in a state that destroy can handle.
    EXPECT_THROW(other->read(shortRecord), _ErrorState);
    PANEL::destroy(other);
}

TEST(Panel, AOnePixelWideWindowIsRemovedAfterTheLoadAndAWideOneStays)
{
    // A width of 1 is enough to be sorted out even though the height of 50 is usual; the check
    // happens in awake, not in the constructor.
    auto* thin = new PANEL(nullptr, 0, 0, 1, 50, "thin");
    auto* wide = new PANEL(nullptr, 0, 0, 100, 50, "wide");
    thin->awake();
    wide->awake();
    EXPECT_NE(FindLinkTo(&FantomObjects, thin), nullptr);
    EXPECT_EQ(FindLinkTo(&FantomObjects, wide), nullptr);
    PANEL::destroy(thin);
    PANEL::destroy(wide);
}

// A protection value and whether close destroys a panel that has it.
struct CloseCase {
    uint32_t protection;
    bool destroyed;
};

class PanelClose : public ::testing::TestWithParam<CloseCase> {};

TEST_P(PanelClose, OnlyUnsavedDataKeepsThePanel)
{
    auto* panel = new PANEL(nullptr, 0, 0, 100, 100, "p");
    panel->protection = GetParam().protection;
    // Becomes null when the panel is deleted, so the test can ask about the panel without touching
    // its memory.
    OBJECT_REF alive(panel);
    PANEL::close(panel);
    EXPECT_EQ(alive.get() == nullptr, GetParam().destroyed);
    // When close has destroyed the panel the pointer dangles, so destroy may be called just for a
    // panel that was kept.
    if (alive.get())
        PANEL::destroy(panel);
}

// Values 3 and 4 keep the panel. Since 1 and 2 alone do not, the check is not for any single low
// bit, and since 8 closes it is not a plain threshold either.
INSTANTIATE_TEST_SUITE_P(Protection, PanelClose,
                         ::testing::Values(CloseCase{0, true}, CloseCase{1, true}, CloseCase{2, true},
                                           CloseCase{3, false}, CloseCase{4, false}, CloseCase{8, true}));

TEST(Panel, CloseOfNullDoesNothing)
{
    // Passing means returning normally; callers need no null check before either function.
    PANEL::close(nullptr);
    PANEL::destroy(nullptr);
}

class Icon : public OBJECT {
public:
    // The flag belongs to the caller, so it can still be read after the object is gone.
    explicit Icon(bool* deleted) : deleted_(deleted) {}
    ~Icon() override { *deleted_ = true; }
    int getType() const override { return 1537; }

private:
    bool* deleted_;
};

TEST(Panel, DestroyingAPanelDeletesItsIconAndItsControls)
{
    auto* panel = new PANEL(nullptr, 0, 0, 100, 100, "p");
    bool iconDeleted = false;
    // The link is the panel's sole hold on the icon, and the test keeps no pointer to it.
    LinkObjects(panel, new Icon(&iconDeleted));
    new TOGGLE_BUTTON(panel->getWindow(), 0, 10, 10, 20, 20, nullptr, nullptr, nullptr);
    PANEL::destroy(panel);
    EXPECT_TRUE(iconDeleted);
}

TEST(Panel, TheUnsavedMessageNamesThePanel)
{
    // Overrides the virtual getName, from which the message takes its text. The title "t" does not
    // appear in it, and a panel without a name gives empty quotes.
    class Named : public PANEL {
    public:
        Named() : PANEL(nullptr, 0, 0, 100, 100, "t") {}
        const char* getName() const override { return "Layers"; }
    };
    auto* named = new Named;
    char* text = named->getUnsavedMessage();
    EXPECT_STREQ(text, "Panel 'Layers' has unsaved data.");
    // The message is a new array for each call and belongs to the caller, who must release it with
    // delete[].
    delete[] text;
    PANEL::destroy(named);

    auto* plain = new PANEL(nullptr, 0, 0, 100, 100, "t");
    text = plain->getUnsavedMessage();
    EXPECT_STREQ(text, "Panel '' has unsaved data.");
    delete[] text;
    PANEL::destroy(plain);
}

// An item without text is listed as "-", because a std::string must not be built from a null
// pointer.
std::vector<std::string> ItemTexts(const MENU* menu)
{
    std::vector<std::string> texts;
    for (int i = 0; i < menu->getItemCount(); ++i) {
        const char* t = menu->getItem(i)->getText();
        texts.emplace_back(t ? t : "-");
    }
    return texts;
}

TEST(Panel, TheSystemMenuClosesThePanel)
{
    auto* panel = new PANEL(nullptr, 30, 40, 100, 100, "p");
    OBJECT_REF alive(panel);
    MENU* menu = panel->openSystemMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(ItemTexts(menu), (std::vector<std::string>{"Close", "Minimize"}));
    // Two pixels in from the panel's left edge, in line with the close button, and 22 down, just
    // below the title bar, which ends at row 21.
    EXPECT_EQ(menu->left, 32);
    EXPECT_EQ(menu->top, 40 + 22);
    EXPECT_EQ(menu->layer, 0);
    EXPECT_EQ(GetPopupMenuCount(), 1);
    // The click destroys the panel and the menu together, so neither pointer may be used
    // afterwards; the checks go through the reference and the popup count.
    menu->findItem("Close")->click();
    EXPECT_EQ(alive.get(), nullptr);
    EXPECT_EQ(GetPopupMenuCount(), 0);
}

TEST(Panel, TypeCodeTests)
{
    struct Case {
        int code;
        int panel;
        int restorable;
    };
    // The codes sit on both sides of the borders: panels are 0x400 to 0x4FF, restorable ones 0x401
    // to 0x499 and also 0x2400 to 0x24FF. The questions are separate: 0x400 is a panel that is not
    // restorable, 0x2400 the reverse.
    const Case cases[] = {{0x3FF, 0, 0},  {0x400, 1, 0},  {0x401, 1, 1},    {0x499, 1, 1},   {0x49A, 1, 0},
                          {0x4FF, 1, 0},  {0x500, 0, 0},  {0x2400, 0, 1},   {0x24FF, 0, 1},  {0x2500, 0, 0}};
    class Typed : public OBJECT {
    public:
        explicit Typed(int code) : code_(code) {}
        int getType() const override { return code_; }

    private:
        int code_;
    };
    for (const Case& c : cases) {
        Typed object(c.code);
        EXPECT_EQ(IsPanelTypeCode(c.code), c.panel) << c.code;
        EXPECT_EQ(IsRestorablePanel(&object), c.restorable) << c.code;
    }
    EXPECT_EQ(IsRestorablePanel(nullptr), 0);
}

// ---- Widgets and drop areas -------------------------------------------------------------------------------

int Count(void* counter)
{
    // Returns the new count, which the button passes on as the result of the click.
    return ++*static_cast<int*>(counter);
}

int CountDown(void* counter)
{
    return --*static_cast<int*>(counter);
}

TEST_F(DesktopTest, AToggleButtonMadeCheckedUnchecksOnItsFirstClick)
{
    auto* w = make<DesktopWindow>(0, 0, 199, 199, "w");
    int counter = 0;
    TOGGLE_BUTTON checked(w, WIDGET_PRESSED, 0, 0, 20, 20, &Count, &CountDown, &counter);
    EXPECT_TRUE(checked.isChecked());
    // The button starts checked, so its first click runs the second callback: 0 goes to -1. The
    // next click checks it again and runs the first callback, back to 0.
    EXPECT_EQ(checked.click(), -1);
    EXPECT_FALSE(checked.isChecked());
    EXPECT_EQ(checked.click(), 0);
    EXPECT_TRUE(checked.isChecked());
    // The button has put itself in the window's ring; unlike PlainControl it needs no call to
    // attach.
    EXPECT_TRUE(checked.isAttached());
    checked.enable(false);
    EXPECT_EQ(checked.flags & WIDGET_DISABLED, WIDGET_DISABLED);
    EXPECT_FALSE(checked.isEnabled());
    // The result is the word of flag bits, in which the disabled bit survives the change of state;
    // getState gives the state number.
    EXPECT_EQ(checked.setState(2), WIDGET_PRESSED | WIDGET_DISABLED);
    EXPECT_EQ(checked.getState(), 2);
}

TEST_F(DesktopTest, ABitmapControlKeepsItsCaptionAndColours)
{
    auto* w = make<DesktopWindow>(0, 0, 199, 199, "w");
    BITMAP_CONTROL c(w, 0, 0, 20, 20);
    EXPECT_EQ(c.getText(), nullptr);
    c.setText("one");
    c.setText("two");
    EXPECT_STREQ(c.getText(), "two");
    int normal, pressed;
    c.getColors(&normal, &pressed);
    // The colours of a control on which none were set.
    EXPECT_EQ(std::make_pair(normal, pressed), std::make_pair(184, 186));
    c.setColors(1, 2);
    c.getColors(&normal, &pressed);
    EXPECT_EQ(std::make_pair(normal, pressed), std::make_pair(1, 2));
    c.setTextObject(nullptr);
    EXPECT_EQ(c.getText(), nullptr);
}

// Global because the handler is a plain function without a context pointer. Nothing resets it, so
// the count of 1 below relies on this being the handler's first use in the process.
int gDropCalls = 0;
int KeepDrop(DROP_AREA*, OBJECT*, int flags)
{
    ++gDropCalls;
    // One more than the flags passed in, so the test can tell that drop forwards them and returns
    // the handler's own result: 4 gives 5.
    return flags + 1;
}

TEST_F(DesktopTest, ADropAreaHandsTheDropToItsHandlerAndForgetsADeletedTarget)
{
    auto* w = make<DesktopWindow>(0, 0, 199, 199, "w");
    DROP_AREA area(w, 0, 0, 50, 50);
    OBJECT dragged;
    // Without a handler a drop is answered with 0.
    EXPECT_EQ(area.drop(&dragged, 0), 0);
    area.setHandler(&KeepDrop);
    EXPECT_EQ(area.drop(&dragged, 4), 5);
    EXPECT_EQ(gDropCalls, 1);
    EXPECT_TRUE(area.area().isAttached());

    auto* target = new OBJECT;
    area.setTarget(target);
    EXPECT_EQ(area.getTarget(), target);
    OBJECT other;
    area.setTarget(&other);
    EXPECT_EQ(area.getTarget(), &other);
    // Changing the target takes the link off the former one, which can then be deleted without
    // affecting the area.
    EXPECT_EQ(target->firstLink(), nullptr);
    delete target;
    auto* gone = new OBJECT;
    area.setTarget(gone);
    // Here the target is deleted while it is still set, and the area must drop its pointer instead
    // of keeping a dangling one.
    delete gone;
    EXPECT_EQ(area.getTarget(), nullptr);
}

}  // namespace
