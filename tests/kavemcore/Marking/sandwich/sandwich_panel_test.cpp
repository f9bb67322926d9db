// The sandwich panel and its profile control on the null screen: opened
// from the desktop menu, sliders and their knobs, the ruler marks, the
// preview layers, the picture, and objects deleted under an open panel.

#include "FigurePanelsSupport.h"
#include "InclusionLeaves.h"
#include "../../crystal/SandwichTestSupport.h"

#include "Marking/panel/MarkingOutPanel.h"
#include "Photo/ZoomSystem.h"
#include "Marking/sandwich/SandwichConstruction.h"
#include "Marking/sandwich/SandwichPanel.h"
#include "Marking/sandwich/SandwichProfile.h"
#include "scan/SandwichSlicers.h"
#include "document/DeleteObjects.h"
#include "document/Figures.h"
#include "document/Inclusion3D.h"
#include "mainlib/EngineFonts.h"
#include "mainlib/GrayImage.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/ObjectCombo.h"
#include "ui/toolkit/ObjectEvents.h"
#include "document/Project.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace sandwich_panel_test {

using figure_panels::PanelTest;

// An offset is packed as a sign bit above eleven magnitude bits, not as two's complement. For -7
// that is 0x800 | 7 = 0x807, shifted up to the field's lowest bit. UnpackTick has to undo the same
// form, so the two functions change together.
TEST(ProfileTicks, PackedOffsetsAreSignMagnitude)
{
    EXPECT_EQ(0x807u << 16, PackTick(-7, 16));
    // 2047 is the largest magnitude that fits in eleven bits, so both ends of the range are tried.
    // Fields at bits 4 and 16 are twelve bits wide and do not overlap, which lets one word carry
    // two offsets above its low four kind bits.
    for (int v : {-7, 0, 5, 2047, -2047, -1})
        for (int bit : {4, 16})
            EXPECT_EQ(v, UnpackTick(PackTick(v, bit) | 0xF, bit)) << v;  // the kind bits do not leak in
}

// Marks are offered from left to right, and the first one placed wins its room. "VS2" at 101 loses
// to "VVS1" at 100, and the tick at 101 goes with it, while the pair at 300 is clear of both.
TEST(ProfileTicks, OverlappingTextsAndTicksAreDropped)
{
    CreateEngineFonts();
    const FontMetrics* font = GetDefaultFont();
    TickList list;
    // Each list starts with one span over the whole width and marks still find a place in it, so a
    // span stands for room that is free, not for room taken. Texts may reach from 0 to 477, but
    // ticks stay on the ruler, 6 to 469.
    std::vector<TICK_SPAN> texts{{0, 477}};
    std::vector<TICK_SPAN> ticks{{6, 469}};
    // x = 6 + 463 p: 100, 101 (both overlap the first), 300.
    const double positions[] = {94.0 / 463, 95.0 / 463, 294.0 / 463};
    const char* words[] = {"VVS1", "VS2", "SI1"};
    // One call adds the texts and the ticks of the same positions, but each kind takes room from
    // its own span list. A text therefore does not push out the tick that belongs to it.
    list.addMarks(6, 469, words, positions, 3, font, TickWord(TICK_KIND_TEXT, 0, 1), TickWord(TICK_KIND_TICK, 1, 7),
                  &texts, &ticks);
    std::vector<std::string> kept;
    std::vector<int> tickX;
    // Texts and ticks come back mixed in one list, and an empty text is what tells a tick from a
    // label.
    for (const TICK_MARK& m : list.marks)
        if (!m.text.empty())
            kept.push_back(m.text);
        else
            tickX.push_back(m.x);
    EXPECT_EQ((std::vector<std::string>{"VVS1", "SI1"}), kept);
    EXPECT_EQ((std::vector<int>{100, 300}), tickX);
    // A tick two columns on fits beside the first.
    list.addMarks(6, 469, nullptr, std::vector<double>{97.0 / 463}.data(), 1, nullptr, 0,
                  TickWord(TICK_KIND_TICK, 1, 7), nullptr, &ticks);
    EXPECT_EQ(103, list.marks.back().x);
}

// Value and pixel are tied by x = 6 + 463 * value. The ends lie 4 pixels inside the slider's 2 to
// 473, which leaves room for half a knob. Going back, column 200 gives (200 - 6) / 463.
TEST(ProfileSliders, KnobsSpanTheRuler)
{
    ProfileSlider s(2, 40, 473, 55, 0, nullptr);
    EXPECT_EQ(6, s.knobX());
    s.value = 1;
    EXPECT_EQ(469, s.knobX());
    // The stored value may lie outside 0 to 1. The knob's position is clamped when it is worked
    // out, just as valueAt(-30) is clamped to 0 below.
    s.value = 1.7;
    EXPECT_EQ(469, s.knobX());
    EXPECT_DOUBLE_EQ(194.0 / 463, s.valueAt(200));
    EXPECT_DOUBLE_EQ(0, s.valueAt(-30));
}

// Each test gets an inclusion and a zoom system with known settings. Tests open the panel through
// open() and work its profile control through click() or through mouse messages of their own.
class SandwichPanelTest : public PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        InstallSandwichPanelItem();
        // AcquireZoomSystem hands out a counted reference, so finding an existing system means
        // giving that reference back. Only when there is none is one created.
        if (COUNTED_CALLBACK_LIST* z = AcquireZoomSystem())
            z->release();
        else
            CreateZoomSystem();
        // The zoom system can outlive a test, so both settings are put to 0 here and again in
        // TearDown. A value left over would change the initial status choice or the snapping of
        // another test.
        setZoom(ZOOM_VALUE_PART_STATUS, 0);
        setZoom(ZOOM_VALUE_NO_SLIDER_SNAP, 0);
        inclusion = new INCLUSION_3D;
        inclusion->setName("Inclusion 5");
        inclusion->setGeometry(inclusion_leaves::Leaf(MakeNonConvexInclusion(), *box));
    }
    // The order matters: the current object is cleared and the base fixture torn down while the
    // inclusion still exists, and only then is it deleted. The box it was built with is a member
    // of the fixture and goes later still.
    void TearDown() override
    {
        SetCurrentObject(nullptr);
        PanelTest::TearDown();
        delete inclusion;
        setZoom(ZOOM_VALUE_PART_STATUS, 0);
        setZoom(ZOOM_VALUE_NO_SLIDER_SNAP, 0);
    }
    static void setZoom(int id, int value)
    {
        // The reference taken here is released at the end, so the count is the same after the
        // call. setValue takes the address of the value along with its type and answers 0 on
        // success.
        COUNTED_CALLBACK_LIST* z = AcquireZoomSystem();
        ASSERT_NE(nullptr, z);
        EXPECT_EQ(0, z->setValue(id, PROPERTY_INT, &value));
        z->release();
    }
    // The user's way: the current object, then "Sandwich..." on the
    // desktop's "Open" menu.
    SandwichPanel* open(OBJECT* current)
    {
        // The current object has to be set before the menu item is chosen, because the panel fills
        // its fields from it as it opens. With null the panel opens without an inclusion.
        SetCurrentObject(current);
        ChooseFromOpenMenu("Sandwich...");
        // The first sandwich panel in the list is returned. A test that opens the panel repeatedly
        // must destroy the old one first, or it would get that one back.
        for (OBJECT* p : panels())
            if (auto* panel = dynamic_cast<SandwichPanel*>(p))
                return panel;
        // ASSERT macros need a void function, so the failure is recorded and null returned. The
        // caller has to check the result before using it.
        ADD_FAILURE() << "no panel";
        return nullptr;
    }
    // A press and release at (x, y) of the profile control, through the
    // desktop.
    void click(SandwichPanel* p, int x, int y)
    {
        // Window coordinates are on the screen and the control's box is relative to the window, so
        // both origins are added to the control's own x and y.
        const int sx = p->getWindow()->left + p->profile->box.left + x;
        const int sy = p->getWindow()->top + p->profile->box.top + y;
        // The mouse position and the messages are given the same point, so code that reads either
        // one sees the same place.
        SetMousePosition(sx, sy);
        Send(desktop_test::Mouse(sx, sy, desktop_test::kLeftPress));
        Send(desktop_test::Mouse(sx, sy, desktop_test::kLeftRelease));
    }
    static bool Checked(const WIDGET* w) { return (w->flags & WIDGET_PRESSED) != 0; }

    // The two triples are opposite corners. The box runs from z = 1.5 to 1.6, which is where the
    // centre height 1.55 in the nearest-diamond test comes from.
    std::unique_ptr<POLYHEDRON> box = sandwich_support::Box({0, 0, 1.5}, {0.05, 0.02, 1.6});
    INCLUSION_3D* inclusion = nullptr;
};

// A press at column 200 stands for (200 - 6) / 463, about 0.419. With snapping off the slider
// keeps exactly that, and with snapping on it takes the grade position the panel's own scale gives
// for it.
TEST_F(SandwichPanelTest, APressOffTheKnobMovesItThereAndSnapsOnlyWithSnappingOn)
{
    // The setting is written before the panel opens, and the panel is destroyed at the end of each
    // pass, so the second pass starts from a fresh slider.
    for (int noSnap : {1, 0}) {
        setZoom(ZOOM_VALUE_NO_SLIDER_SNAP, noSnap);
        SandwichPanel* p = open(inclusion);
        ASSERT_NE(nullptr, p);
        // Window edges are inclusive, hence the + 1.
        EXPECT_EQ(512, p->getWindow()->right - p->getWindow()->left + 1);
        click(p, 200, 47);
        const double exact = 194.0 / 463;
        if (noSnap)
            EXPECT_DOUBLE_EQ(exact, p->profile->first.value);
        else
            EXPECT_DOUBLE_EQ(p->profile->scale.snapToGrade(exact), p->profile->first.value);
        EXPECT_FALSE(p->profile->dragging());
        PANEL::destroy(p);
    }
}

// The press on the knob does not move it, and leaving the control does not end the drag: the start
// value is shown until the mouse returns. Where the button is released decides which value stays.
TEST_F(SandwichPanelTest, ADragOutsideShowsTheStartValueAndAReleaseThereKeepsThatValue)
{
    SandwichPanel* p = open(inclusion);
    ProfileSlider& s = p->profile->first;
    const int sx = p->getWindow()->left + p->profile->box.left;
    const int sy = p->getWindow()->top + p->profile->box.top;
    const int knob = s.knobX();
    const double start = s.value;
    // On the knob, 2 pixels right of its centre: the offset is kept.
    Send(desktop_test::Mouse(sx + knob + 2, sy + 47, desktop_test::kLeftPress));
    EXPECT_EQ(start, s.value);
    // The press was 2 pixels right of the knob's centre, so the mouse at 302 puts the knob at 300.
    // SetUp leaves snapping on, yet the expected value during this drag is the unsnapped one.
    Send(desktop_test::Mouse(sx + 302, sy + 50, desktop_test::kLeftHeld));
    EXPECT_DOUBLE_EQ(s.valueAt(300), s.value);
    Send(desktop_test::Mouse(sx + 600, sy + 50, desktop_test::kLeftHeld));  // outside
    EXPECT_EQ(start, s.value);
    // Coming back inside takes the drag up again with the same 2 pixel offset, so 402 means column
    // 400.
    Send(desktop_test::Mouse(sx + 402, sy + 50, desktop_test::kLeftHeld));
    EXPECT_DOUBLE_EQ(s.valueAt(400), s.value);
    Send(desktop_test::Mouse(sx + 402, sy + 500, desktop_test::kLeftRelease));  // released outside
    EXPECT_EQ(start, s.value);
    EXPECT_FALSE(p->profile->dragging());
    // The value changed four times: to 300, back, to 400 and back again. Each change has to
    // refresh the preview, the returns to the start value included.
    EXPECT_GT(p->profile->previewUpdates, 3);
}

// Row 67 lies on the second slider, whose box is off because the inclusion has no grade text.
// Moving the slider must set both the visible box and the bit in sliderWord, which have to agree.
TEST_F(SandwichPanelTest, DraggingTheSecondSliderSwitchesItsBoxOnFirst)
{
    SandwichPanel* p = open(inclusion);
    ASSERT_FALSE(Checked(p->boxA));
    click(p, 300, 67);
    EXPECT_TRUE(Checked(p->boxA));
    EXPECT_TRUE(p->profile->sliderWord & PROFILE_SECOND_ACTIVE);
    const double before = p->profile->grade.value;
    click(p, 300, 9);  // the grade slider is refused
    EXPECT_EQ(before, p->profile->grade.value);
}

// The three sliders start at the position of size 0. Without thresholds there is nothing to switch
// on, so both boxes are off.
TEST_F(SandwichPanelTest, NoGradeTextGivesZeroThresholdsAndBothBoxesOff)
{
    SandwichPanel* p = open(inclusion);
    const double zero = p->profile->scale.sizeToPosition(0);
    // The position of size 0 may fall outside the ruler, so the expected value is clamped to 0 to
    // 1, as the slider's is.
    EXPECT_DOUBLE_EQ(std::clamp(zero, 0.0, 1.0), p->profile->first.value);
    EXPECT_DOUBLE_EQ(p->profile->first.value, p->profile->second.value);
    EXPECT_DOUBLE_EQ(p->profile->first.value, p->profile->third.value);
    EXPECT_FALSE(Checked(p->boxA));
    EXPECT_FALSE(Checked(p->boxB));
    // Apply needs only an inclusion, which is present. Back needs parts to take away, and this
    // inclusion has not been cut.
    EXPECT_TRUE(p->applyButton->isEnabled());
    EXPECT_FALSE(p->backButton->isEnabled());
}

TEST_F(SandwichPanelTest, TheZoomSystemsStatusIsTheInitialChoice)
{
    const struct {
        int value;
        int chosen;
    } cases[] = {{2, 2}, {1, 1}, {3, 3}, {7, 0}, {0, 0}};
    for (const auto& c : cases) {
        setZoom(ZOOM_VALUE_PART_STATUS, c.value > 3 ? 0 : c.value);
        SandwichPanel* p = open(nullptr);
        // The four buttons work as one choice, so the loop also checks that the other three are
        // off.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(i == c.chosen, Checked(p->statusButtons[i])) << c.value;
        // The choice is held a second time as two bits of the profile's mode word. Button and bits
        // must name the same status.
        EXPECT_EQ(static_cast<uint32_t>(c.chosen), (p->profile->mode >> PROFILE_STATUS_SHIFT) & 3);
        // The panel was opened without a current object, so there is no inclusion to cut and Apply
        // stays off.
        EXPECT_FALSE(p->applyButton->isEnabled());
        PANEL::destroy(p);
    }
}

// An inclusion that is already cut is opened again, and the panel must show the settings it was
// cut with. Two thresholds gave two parts, so the first two sliders are set, box A is on and box B
// is off.
TEST_F(SandwichPanelTest, ACoreRestoresItsThresholdsTypeAndBack)
{
    DIAMOND_ENTRY diamond{sandwich_support::CubeDiamond()};
    inclusion->setGradeText("SI2");
    // The expected slider positions come from a scale built here, so the comparison holds only
    // while the panel builds its scale in the same way and mode.
    ClarityScale scale;
    scale.build(nullptr);
    scale.setMode(true);
    OBJECT collector;
    BuildSandwich(collector, *inclusion, &diamond, SANDWICH_BY_PLANE, 0, scale, {0.068, 0.024}, nullptr);
    ASSERT_NE(nullptr, inclusion->parts());
    // The count is asserted because parts[0] and parts[1] are read below.
    ASSERT_EQ(2u, inclusion->parts()->parts.size());
    SandwichPanel* p = open(inclusion);
    const auto& parts = inclusion->parts()->parts;
    // The sliders take the parts in reverse: parts[1] sets the first slider and parts[0] the
    // second.
    EXPECT_DOUBLE_EQ(scale.sizeToPosition(parts[1]->value), p->profile->first.value);
    EXPECT_DOUBLE_EQ(scale.sizeToPosition(parts[0]->value), p->profile->second.value);
    EXPECT_GE(p->profile->first.value, p->profile->second.value);  // largest first
    EXPECT_TRUE(Checked(p->boxA));
    EXPECT_FALSE(Checked(p->boxB));
    EXPECT_TRUE(Checked(p->typeButtons[1]));
    EXPECT_TRUE(p->profile->mode & PROFILE_PLANE_TYPE);
    EXPECT_TRUE(p->backButton->isEnabled());
    // Taking the cut back removes what there was to undo, so the button must go off at once.
    p->onBack();
    EXPECT_FALSE(p->backButton->isEnabled());
    DeleteObject(&collector);
}

// Either object may be deleted while the panel shows it. The profile's reference must then read
// null, and the handlers must still run with that object missing.
TEST_F(SandwichPanelTest, DeletedObjectsLeaveNullReferences)
{
    for (bool deleteInclusion : {true, false}) {
        // These objects live on the heap because the test deletes one of them in mid-use. The
        // fixture's own inclusion is left alone, since TearDown deletes it.
        auto* diamond = new DIAMOND_ENTRY(sandwich_support::CubeDiamond());
        auto* shown = new INCLUSION_3D;
        shown->setGeometry(inclusion_leaves::Leaf(MakeNonConvexInclusion(), *box));
        SandwichPanel* p = open(shown);
        p->diamondField->selectByUser(diamond);
        EXPECT_EQ(diamond, p->profile->diamond());
        if (deleteInclusion) {
            delete shown;
            EXPECT_EQ(nullptr, p->profile->inclusion());
            EXPECT_EQ(nullptr, p->inclusionField->getObject());
        } else {
            delete diamond;
            EXPECT_EQ(nullptr, p->profile->diamond());
        }
        // The handlers and a click are run after the deletion to reach the code that would use the
        // lost object. A preview needs both an inclusion and a diamond, so it ends up empty in
        // either pass.
        p->onFieldsChanged();
        p->onApply();
        p->onBack();
        click(p, 200, 47);
        EXPECT_TRUE(p->profile->preview.geometries.empty());
        PANEL::destroy(p);
        // The object that was not deleted above is freed only after the panel is gone.
        if (deleteInclusion)
            delete diamond;
        else
            delete shown;
    }
}

TEST_F(SandwichPanelTest, PreviewLayersAreTheCutsMovedByTheInclusionsPlacement)
{
    DIAMOND_ENTRY diamond{sandwich_support::CubeDiamond()};
    for (bool identity : {true, false}) {
        // The second placement turns by 0.4 radians about z and shifts as well, so a preview that
        // left out either part would miss the expected vertex.
        const BASIS placement = identity ? BASIS() : BASIS(SPIN(DEVORU(0, 0, 1), 0.4), DEVORU(0.3, -0.2, 0.1), 1.0, 7);
        inclusion->setPlacement(placement);
        SandwichPanel* p = open(inclusion);
        p->diamondField->selectByUser(&diamond);
        SandwichProfile& profile = *p->profile;
        // Writing the value directly passes by the mouse handling that would refresh the preview,
        // so updatePreview has to be called by hand.
        profile.first.value = profile.scale.sizeToPosition(0.05);
        profile.updatePreview();
        ASSERT_FALSE(profile.preview.geometries.empty()) << identity;
        // The same cut is made again with the profile's own thresholds. The slicer's result stays
        // in the inclusion's coordinates, while the preview's is already placed.
        FacetSlicer slicer(inclusion->geometry(), placement, &diamond, profile.activeThresholds());
        IInclusion* cut = nullptr;
        ASSERT_TRUE(slicer.nextPart(nullptr, &cut, nullptr, nullptr));
        InclusionHolder hold(cut);
        const std::vector<POLYHEDRON*> expected = sandwich_support::TreePolyhedra(cut);
        const std::vector<POLYHEDRON*> got = sandwich_support::TreePolyhedra(profile.preview.geometries[0]);
        ASSERT_EQ(expected.size(), got.size());
        // The first vertex is read next, so an empty polyhedron must stop the test here.
        ASSERT_GT(got[0]->vertexCount, 0);
        // The expected vertex is taken through the placement by hand. In the identity pass the two
        // are compared as they are.
        const DEVORU want = identity ? expected[0]->vertices[0] : placement(expected[0]->vertices[0]);
        EXPECT_NEAR(0, abs(want - got[0]->vertices[0]), 1e-12) << identity;
        PANEL::destroy(p);
    }
}

// Without an open marking panel no diamond is suggested, even though two are in the project. With
// one, the diamond nearer to the inclusion goes into both the field and the profile.
TEST_F(SandwichPanelTest, TheNearestDiamondOfAnOpenMarkingIsChosen)
{
    DIAMOND_ENTRY far{sandwich_support::CubeDiamond()};
    // The far diamond is the same cube moved 40 along z and is linked first, so taking the first
    // figure found would give the wrong answer.
    far.placed->placement.shift = DEVORU(0, 0, 40);
    DIAMOND_ENTRY near{sandwich_support::CubeDiamond()};
    LinkObjects(&FiguresRoot, &far);  // the figures of the project
    LinkObjects(&FiguresRoot, &near);
    for (bool withMarking : {false, true}) {
        MarkingOutPanel* marking = nullptr;
        if (withMarking) {
            marking = NewMarkingOutPanel();
            // Linking the panel into PanelList is what makes GetMarkingPanel find it.
            LinkObjects(&PanelList, marking);
        }
        EXPECT_EQ(marking, GetMarkingPanel());
        EXPECT_EQ(withMarking ? &near : nullptr, NearestDiamondTo(GetMarkingPanel(), *inclusion));
        SandwichPanel* p = open(inclusion);
        EXPECT_EQ(withMarking ? &near : nullptr, p->diamondField->getObject());
        EXPECT_EQ(withMarking ? &near : nullptr, p->profile->diamond());
        PANEL::destroy(p);
        if (marking)
            PANEL::destroy(marking);
    }
    DEVORU centre;
    ASSERT_TRUE(InclusionCentre(*inclusion, &centre, true));
    EXPECT_NEAR(1.55, centre.z, 1e-9);
    // The box's top lies 1.4 below the cube's face z = 3: squared, inside.
    EXPECT_NEAR(-1.45 * 1.45, DiamondSurfaceDistance(near, centre), 1e-9);
}

// A drop shows in the field at once, before it is accepted. finish() then keeps it if markApplied
// was called and otherwise puts back the objects the picker was made with.
TEST_F(SandwichPanelTest, APickerPutsDroppedObjectsInTheFieldsOrTheOldOnesBack)
{
    DIAMOND_ENTRY first{sandwich_support::CubeDiamond()};
    DIAMOND_ENTRY other{sandwich_support::CubeDiamond()};
    SandwichPanel* p = open(inclusion);
    p->diamondField->selectByUser(&first);
    for (bool accepted : {true, false}) {
        auto* picker = new SandwichPicker(p, inclusion, &first);
        OBJECT plain;
        // An object that is neither an inclusion nor a diamond is refused.
        EXPECT_FALSE(picker->apply(&plain));
        EXPECT_TRUE(picker->apply(&other));
        EXPECT_EQ(&other, p->diamondField->getObject());
        if (accepted)
            picker->markApplied(nullptr);
        picker->finish();  // deletes the picker
        EXPECT_EQ(accepted ? &other : &first, p->diamondField->getObject()) << accepted;
        // The first pass leaves the other diamond in the field, so the start is restored for the
        // next one.
        p->diamondField->selectByUser(&first);
    }
    // A picker outliving its panel takes nothing.
    auto* late = new SandwichPicker(p, inclusion, &first);
    // The panel goes first here, so the picker has to notice that its target is gone. finish() is
    // still called, because it is what deletes the picker.
    PANEL::destroy(p);
    EXPECT_FALSE(late->apply(&other));
    late->finish();
}

TEST_F(SandwichPanelTest, ThePictureShowsZonesUnderTheFirstKnobAndItsActiveBox)
{
    SandwichPanel* p = open(inclusion);
    SandwichProfile& profile = *p->profile;
    // All three zones must have some width inside the ruler, or the columns below would not show
    // every shade.
    ASSERT_GT(profile.zoneX0, 6);
    ASSERT_LT(profile.zoneX1, 469);
    ASSERT_LT(profile.zoneX0, profile.zoneX1);
    GRAY_IMAGE image(478, 144);
    IMAGE_CANVAS canvas(&image);
    profile.paint(canvas);
    std::set<int> tickColumns;
    // Ticks are painted over the zones, so their columns are left out of the comparison.
    for (const TICK_MARK& m : profile.numberTicks.marks)
        tickColumns.insert(m.x);
    const int y = profile.first.knobLine + 1;
    int checked = 0;
    for (int x = 6; x <= 469; ++x) {
        if (tickColumns.count(x))
            continue;
        // Both zone limits belong to the zone on their left: column zoneX0 is still 210 and column
        // zoneX1 still 254.
        const int want = x <= profile.zoneX0 ? 210 : x <= profile.zoneX1 ? 254 : 228;
        ASSERT_EQ(want, canvas.row(y)[x]) << x;
        ++checked;
    }
    // Skipping tick columns must not hollow out the test, so more than 300 of the 464 columns have
    // to be compared.
    EXPECT_GT(checked, 300);
    const int k = profile.first.knobX();
    // The top and bottom edges of the first knob lie 8 rows from its line and reach 4 columns to
    // each side of its centre.
    for (int row : {profile.first.knobLine - 8, profile.first.knobLine + 8})
        for (int x = k - 4; x <= k + 4; ++x)
            EXPECT_EQ(186, canvas.row(row)[x]) << x << "," << row;
    // The inactive third knob is 182.
    const int k3 = profile.third.knobX();
    EXPECT_EQ(182, canvas.row(profile.third.knobLine - 8)[k3]);
}

}  // namespace sandwich_panel_test
