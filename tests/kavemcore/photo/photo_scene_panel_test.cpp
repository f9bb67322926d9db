// The photo scene panel: construction on a view, its value answers and
// the listeners and holder objects that go with it.

#include "Photo/PhotoFrameSettings.h"
#include "Photo/PhotoScenePanel.h"
#include "Photo/SceneView.h"
#include "document/PropertySet.h"
#include "mainlib/Bitmap8.h"
#include "mainlib/Events.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace photo_scene_panel_test {

// Builds photo scene panels on a SCENE_VIEW and reads them back through getValue, which takes an
// id, a type and a slot and answers 0 when it serves the request and 1 when it refuses.
// Construction also writes to the view, taking the capture from the process-wide frame settings,
// which the fixture saves and puts back. Small derived classes count events and deletions in the
// test's own integers, so the last test can still read them once the panel is gone.
class CountingPanel : public PHOTO_SCENE_PANEL {
public:
    CountingPanel(SCENE_VIEW* view, int* events) : PHOTO_SCENE_PANEL(view, 7, nullptr, 9), events_(events) {}

protected:
    void onEngineEvent(int, void*) override { ++*events_; }

private:
    int* events_;
};

class Counted : public OBJECT {
public:
    // The counter belongs to the caller and must outlive the object, since the destructor writes
    // to it.
    explicit Counted(int* deleted) : deleted_(deleted) {}
    ~Counted() override { ++*deleted_; }

private:
    int* deleted_;
};

// The settings are saved by value, so a test may change them freely. The view is a member and so
// outlives the panels that the tests build on it as locals.
class PhotoScenePanelTest : public ::testing::Test {
protected:
    void SetUp() override { saved_ = *GetPhotoFrameSettings(); }
    void TearDown() override { *GetPhotoFrameSettings() = saved_; }
    PhotoFrameSettings saved_;
    SCENE_VIEW view;
};

TEST_F(PhotoScenePanelTest, ConstructionSizesTheViewAndTakesTheCapture)
{
    VIEW_TRANSFORM t;
    t.setPictureSize(300, 200);
    t.setZoom(1.0);
    view.setViewTransform(t);
    // A bit set beforehand shows that construction adds its flags to those present: 0x1 and 0x518
    // give 0x519.
    view.flags = 0x1;
    PhotoFrameSettings* f = GetPhotoFrameSettings();
    f->captureWidth = 640;
    f->captureHeight = 480;
    f->captureX = 3;
    f->captureY = 4;
    f->captureMode = 2;

    // With a null visitor the call serves as a count of panels. The test compares against this
    // earlier count, so panels that already exist do not matter.
    const int before = ForEachScenePanel(nullptr, nullptr);
    PHOTO_SCENE_PANEL panel(&view, 5, nullptr, 6);
    EXPECT_EQ(panel.getType(), PHOTO_SCENE_PANEL_TYPE);
    EXPECT_EQ(IsScenePanel(&panel), 1);
    EXPECT_EQ(ForEachScenePanel(nullptr, nullptr), before + 1);
    int w = 0, h = 0;
    view.viewTransform().getSize(&w, &h);
    EXPECT_EQ(w, 300);
    EXPECT_EQ(h, 200);
    int cx, cy, cw, ch, mode;
    view.viewTransform().getCapture(&cx, &cy, &cw, &ch, &mode);
    EXPECT_EQ(cx, 3);
    EXPECT_EQ(cy, 4);
    EXPECT_EQ(cw, 640);
    EXPECT_EQ(ch, 480);
    EXPECT_EQ(mode, 2);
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
    // A palette colour of 0x112233 must be answered as 0x332211: the outer bytes change places and
    // the middle one stays.
    for (int index : {1, 37, 200}) {
        view.colour = index;
        const int rgb = PaletteColor(index);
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

TEST_F(PhotoScenePanelTest, FlagValuesReadTheirBits)
{
    PHOTO_SCENE_PANEL panel(&view, 0, nullptr, 0);
    const struct {
        int id;
        // A pointer to member lets one table cover bits in two different words of the panel.
        uint32_t PHOTO_SCENE_PANEL::*word;
        int bit;
    } cases[] = {{10, &PHOTO_SCENE_PANEL::frameWord, 0}, {24, &PHOTO_SCENE_PANEL::flags, 11},
                 {26, &PHOTO_SCENE_PANEL::flags, 12},    {27, &PHOTO_SCENE_PANEL::flags, 14},
                 {41, &PHOTO_SCENE_PANEL::flags, 19},    {45, &PHOTO_SCENE_PANEL::flags, 21}};
    for (const auto& c : cases) {
        panel.frameWord = 0;
        // Each bit but the tested one is set, so an answer read from a wrong bit of this word
        // would come out as 1.
        panel.flags = ~(1u << c.bit);
        panel.*c.word &= ~(1u << c.bit);
        int on = -1;
        ASSERT_EQ(panel.getValue(c.id, PROPERTY_BOOL, &on), 0) << c.id;
        EXPECT_EQ(on, 0) << c.id;
        panel.*c.word = 1u << c.bit;
        ASSERT_EQ(panel.getValue(c.id, PROPERTY_INT, &on), 0);
        // The answer is 0 or 1, not the masked word: bit 11 alone is 2048 but reads as 1.
        EXPECT_EQ(on, 1) << c.id;
    }
    // Any value other than 0 or 1 serves here: 3 must be answered as 1.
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
    // Wider than 32 bits, so an answer cut down to an int would not match.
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
            // Eight bytes, enough for an int or a double, so a stray write would stay inside the
            // variable and show as something other than 77.
            int64_t untouched = 77;
            EXPECT_EQ(panel.getValue(c.id, type, &untouched), 1) << c.id << " " << type;
            EXPECT_EQ(untouched, 77);
        }
    }
}

TEST_F(PhotoScenePanelTest, CallbackValueNeedsACallbackAndAnObject)
{
    PHOTO_SCENE_PANEL panel(&view, 0, nullptr, 0);
    OBJECT argument;
    // For id 43 the slot carries a pointer in: the object it names is what the callback receives.
    OBJECT* p = &argument;
    // Refused because no callback has been set yet, although the object is there.
    EXPECT_EQ(panel.getValue(43, PROPERTY_POINTER, &p), 1);
    // Static so that the lambda can reach it without a capture, as a plain function pointer
    // requires.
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
    // One call in all: neither the null object nor the wrong type reached the callback.
    EXPECT_EQ(data, 1);
}

TEST_F(PhotoScenePanelTest, ListenersAndHolderObjectsGoWithThePanel)
{
    int events = 0;
    int deleted = 0;
    // On the heap, so that the test chooses the moment of destruction and can raise events after
    // it.
    auto* panel = new CountingPanel(&view, &events);
    // The test never deletes the two linked objects itself; they must go when the panel does.
    LinkObjects(&panel->holder(), new Counted(&deleted));
    LinkObjects(&panel->holder(), new Counted(&deleted));
    for (int code : PHOTO_SCENE_PANEL::kEvents)
        RaiseEvent(code, nullptr);
    // One event for each code in kEvents.
    EXPECT_EQ(events, 6);
    delete panel;
    EXPECT_EQ(deleted, 2);
    // Raised again after the deletion: a listener left behind would be called with a destroyed
    // panel, so the count must stay at 6.
    for (int code : PHOTO_SCENE_PANEL::kEvents)
        RaiseEvent(code, nullptr);
    EXPECT_EQ(events, 6);
}

}  // namespace photo_scene_panel_test
