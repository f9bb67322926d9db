// The plane and resize correctors opened from a figure row's panel menu:
// what the plane corrector leaves of a move, and the records of both panels.

#include "FigurePanelsSupport.h"
#include "WindowControlSupport.h"

#include "document/FullBasis.h"
#include "document/Layer.h"
#include "ui/figures/Correctors.h"
#include "ui/toolkit/ObjectCombo.h"
#include "ui/toolkit/ObjectEvents.h"
#include "ui/toolkit/Widgets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace correctors_test {

using figure_panels::CubeFigure;
using figure_panels::RefStream;

// Opens the corrector panels the way a user does, from the menu of a figure's row, then hands a
// proposed change to NotifyCorrectors and checks how it was altered in place. The fixture owns the
// figure and its layer, while the panels belong to the scene that openScene brings up. Helpers
// build on each other: openPlane calls chooseForFigure to raise the panel, only to find it, and
// then fills its fields. The record tests write a panel to a RefStream, read it into a fresh one
// and call awake before comparing the figures it refers to.
class Correctors : public window_controls::SceneTest {
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        // Half size 1 with its origin at (1, 2, 3); the expected shifts and heights below are
        // worked out from these numbers.
        figure_.reset(CubeFigure(1.0, 1, 2, 3));
        layer_.reset(new OBJECT_LAYER(figure_.get(), 0.5));
    }
    void TearDown() override
    {
        // The scene and the current object go first, while the figure they refer to is still
        // alive. The layer is then freed before the figure it was built on.
        SetCurrentObject(nullptr);
        SceneTest::TearDown();
        layer_.reset();
        figure_.reset();
    }
    template <class T>
    T* only(int type)
    {
        // None and several both give null, so a caller's null check also catches a panel that was
        // opened twice. The cast is unchecked: T has to be the class that belongs to the type
        // number.
        std::vector<OBJECT*> found = panels(type);
        return found.size() == 1 ? static_cast<T*>(found[0]) : nullptr;
    }
    // "Move in plane" with the figure and its layer chosen.
    CORRECTOR_PANEL* openPlane(bool withPlane = true)
    {
        chooseForFigure("Move in plane");
        // A failed assertion in chooseForFigure leaves only that function, so control still
        // arrives here. The null result is what stops the calling test.
        auto* panel = only<CORRECTOR_PANEL>(CORRECTOR_PANEL_TYPE);
        if (!panel)
            return nullptr;
        panel->figureField->selectByUser(figure_.get());
        if (withPlane)
            panel->planeField->selectByUser(layer_.get());
        return panel;
    }
    // The item of the panel menu of the figure's row in a new scene.
    void chooseForFigure(const char* text)
    {
        WINDOW_CONTROL* control = openScene();
        ASSERT_NE(nullptr, control);
        control->addEntry(figure_.get());
        ChooseFromRowPanelMenu(control, figure_.get(), text);
    }
    std::unique_ptr<POLYHEDRON_ENTRY> figure_;
    std::unique_ptr<OBJECT_LAYER> layer_;
};

// A proposed move and what the corrector should leave of it.
struct MOVE_CASE {
    const char* what;
    SPIN spin;
    DEVORU shift;
    SPIN expectedSpin;
    DEVORU expectedShift;
};

// Compares component by component, so two spins of opposite sign count as different.
void ExpectNear(const SPIN& a, const SPIN& b)
{
    EXPECT_NEAR(a.w, b.w, 1e-9);
    EXPECT_NEAR(a.x, b.x, 1e-9);
    EXPECT_NEAR(a.y, b.y, 1e-9);
    EXPECT_NEAR(a.z, b.z, 1e-9);
}

void ExpectNear(const DEVORU& a, const DEVORU& b)
{
    EXPECT_NEAR(a.x, b.x, 1e-9);
    EXPECT_NEAR(a.y, b.y, 1e-9);
    EXPECT_NEAR(a.z, b.z, 1e-9);
}

TEST_F(Correctors, ThePlaneCorrectorKeepsTheMoveInThePlane)
{
    const SPIN identity = SPIN().setIdentity();
    const SPIN aboutX(DEVORU(1, 0, 0), 0.6);
    const SPIN aboutNormal(DEVORU(0, 0, 1), 0.8);
    const DEVORU t(1, 2, 3);
    // The figure's origin t must stay in its plane: an in-plane rotation
    // about the world origin keeps only its in-plane displacement.
    const DEVORU keptByX = DEVORU(0, aboutX(t).y - t.y, 0);
    // The layer's normal is z. A turn about z and a shift in x and y pass whole, a turn about x is
    // dropped, and so is any shift along z.
    const MOVE_CASE cases[] = {
        {"rotation about an axis in the plane", aboutX, DEVORU(0, 0, 0), identity, keptByX},
        {"move along the normal", identity, DEVORU(0, 0, 2), identity, DEVORU(0, 0, 0)},
        {"rotation about the normal", aboutNormal, DEVORU(0.5, -1, 0), aboutNormal, DEVORU(0.5, -1, 0)},
        {"move in the plane", identity, DEVORU(0.5, 0.25, 0), identity, DEVORU(0.5, 0.25, 0)},
    };
    CORRECTOR_PANEL* panel = openPlane();
    ASSERT_NE(nullptr, panel);
    EXPECT_EQ(std::string("ON"), panel->onOff->getText());
    for (const MOVE_CASE& c : cases) {
        SCOPED_TRACE(c.what);
        // Built anew for each case, because the corrector writes its result into the change it is
        // given.
        FULL_BASIS change(BASIS(c.spin, c.shift, 1, 3));
        NotifyCorrectors(&change, figure_.get());
        ExpectNear(c.expectedSpin, change.placement.spin);
        ExpectNear(c.expectedShift, change.placement.shift);
        EXPECT_EQ(1.0, change.placement.scale);
    }
}

TEST_F(Correctors, AHalfProjectedRotationIsNotHalved)
{
    CORRECTOR_PANEL* panel = openPlane();
    ASSERT_NE(nullptr, panel);
    // A turn of 0.9 about an axis at 60 degrees to the normal: the normal
    // part of the angle is 0.9 cos 60.
    const DEVORU axis(std::sin(M_PI / 3), 0, std::cos(M_PI / 3));
    FULL_BASIS change(BASIS(SPIN(axis, 0.9), DEVORU(0, 0, 0), 1, 1));
    NotifyCorrectors(&change, figure_.get());
    // Here the rotation vector, axis times angle, is what gets projected: 0.9 * 0.5 = 0.45.
    // Splitting the turn into a twist about the normal would give 2 atan(0.5 tan 0.45), about
    // 0.474, which the tolerance tells apart.
    EXPECT_NEAR(0.45, change.placement.spin.angle(), 1e-9);
    EXPECT_NEAR(1.0, change.placement.spin.axis().z, 1e-9);
}

TEST_F(Correctors, OffOrWithoutAPlaneTheChangeIsUntouched)
{
    const BASIS move(SPIN(DEVORU(1, 0, 0), 0.6), DEVORU(0, 0, 2), 1, 3);
    CORRECTOR_PANEL* panel = openPlane(false);
    ASSERT_NE(nullptr, panel);
    // One change serves both halves of the test, since the first call has to leave it as it was.
    FULL_BASIS change(move);
    NotifyCorrectors(&change, figure_.get());
    ExpectNear(move.spin, change.placement.spin);
    ExpectNear(move.shift, change.placement.shift);

    // With the plane now chosen, only the switch can account for the second change being left
    // alone.
    panel->planeField->selectByUser(layer_.get());
    panel->onOff->click();
    EXPECT_EQ(std::string("OFF"), panel->onOff->getText());
    NotifyCorrectors(&change, figure_.get());
    ExpectNear(move.spin, change.placement.spin);
    ExpectNear(move.shift, change.placement.shift);
}

TEST_F(Correctors, AScaledMoveKeepsThePlaneInPlace)
{
    CORRECTOR_PANEL* panel = openPlane();
    ASSERT_NE(nullptr, panel);
    // Scaling by 2 about the world origin; the plane z = 3 + 0.25 of the
    // layer must not move along the normal.
    // The layer's mid-plane lies 1.25 above the figure's origin, at z 4.25.
    layer_->setPlane1(PLANE(DEVORU(0, 0, 1), -1.0));
    // Planes at 1 and 1.5 above the origin put the middle at 1.25.
    layer_->setPlane2(PLANE(DEVORU(0, 0, 1), -1.5));
    FULL_BASIS change(BASIS(SPIN().setIdentity(), DEVORU(0, 0, 0), 2, 4));
    NotifyCorrectors(&change, figure_.get());
    // Uncorrected, the origin would go to (2, 4, 6) and the mid-plane to 6 + 2 * 1.25 = 8.5. The
    // correction lowers the origin to z = 1.75 and leaves x and y at their scaled places.
    const DEVORU origin = change.placement(DEVORU(1, 2, 3));
    // Scaled by 2 about the new origin the mid-plane stays at 4.25.
    EXPECT_NEAR(4.25, origin.z + 2 * 1.25, 1e-9);
    EXPECT_NEAR(2.0, origin.x, 1e-9);
    EXPECT_NEAR(4.0, origin.y, 1e-9);
}

TEST_F(Correctors, APressedButtonLoadsTheCorrectorOn)
{
    CORRECTOR_PANEL* panel = openPlane();
    ASSERT_NE(nullptr, panel);
    for (bool on : {true, false}) {
        SCOPED_TRACE(on);
        // A click toggles, so it is made only when the button is not yet in the wanted state.
        if (panel->onOff->isChecked() != on)
            panel->onOff->click();
        RefStream stream;
        const int size = panel->getSize(stream);
        panel->write(stream);
        EXPECT_EQ(static_cast<size_t>(size), stream.size());
        auto* copy = new CORRECTOR_PANEL;
        // Set to the opposite first, so that the state found after reading can only have come from
        // the record.
        copy->corrector.setOn(on ? 0 : 1);
        copy->read(stream);
        // Reading must use up exactly what was written, or whatever follows in a stream would be
        // read from the wrong place.
        EXPECT_EQ(stream.size(), stream.readPosition());
        copy->awake();
        EXPECT_EQ(on ? 1 : 0, copy->corrector.on);
        EXPECT_EQ(std::string(on ? "ON" : "OFF"), copy->onOff->getText());
        EXPECT_EQ(figure_.get(), copy->corrector.figure());
        EXPECT_EQ(layer_.get(), copy->corrector.plane());
        PANEL::destroy(copy);
    }
}

TEST_F(Correctors, AResizeRecordTaggedAsOlderSkipsItsThirtyTwoBytes)
{
    OBJECT* current = figure_.get();
    // The current object is set before the panel opens, because the panel takes it as its diamond
    // without any selection.
    SetCurrentObject(current);
    chooseForFigure("Resize in object");
    auto* panel = only<CORRECTOR_PANEL_2>(CORRECTOR_PANEL_2_TYPE);
    ASSERT_NE(nullptr, panel);
    EXPECT_EQ(figure_.get(), panel->corrector.diamond());
    auto crystal = std::unique_ptr<POLYHEDRON_ENTRY>(CubeFigure(3.0));
    panel->fields[1]->selectByUser(crystal.get());

    // The current record round-trips.
    RefStream stream;
    const int size = panel->getSize(stream);
    panel->write(stream);
    EXPECT_EQ(static_cast<size_t>(size), stream.size());
    auto* copy = new CORRECTOR_PANEL_2;
    copy->read(stream);
    EXPECT_EQ(stream.size(), stream.readPosition());
    copy->awake();
    EXPECT_EQ(figure_.get(), copy->corrector.diamond());
    EXPECT_EQ(crystal.get(), copy->corrector.crystal.get());
    PANEL::destroy(copy);

    // An older record: diamond, crystal, on/off, then 32 bytes.
    RefStream old;
    // The base class part comes first, as in a current record; only what follows the tag is laid
    // out by hand.
    panel->EDIT_PANEL::write(old);
    old.write("CP01", 4);
    old.writeObjectRef(figure_.get());
    old.writeObjectRef(crystal.get());
    WriteU32(old, 1);
    unsigned char filler[32];
    std::memset(filler, 0xEE, sizeof filler);
    old.write(filler, 32);
    auto* older = new CORRECTOR_PANEL_2;
    older->read(old);
    // Ending at the last byte shows that the 32 filler bytes were passed over, and the empty third
    // field below shows that none of them became a reference.
    EXPECT_EQ(old.size(), old.readPosition());
    older->awake();
    EXPECT_EQ(1, older->corrector.on);
    EXPECT_EQ(figure_.get(), older->corrector.diamond());
    EXPECT_EQ(crystal.get(), older->corrector.crystal.get());
    EXPECT_EQ(nullptr, older->fields[2]->getObject());
    PANEL::destroy(older);
}

TEST_F(Correctors, TheResizeCorrectorGrowsTheMovedDiamondToFitTheCrystal)
{
    // Moved from (1, 2, 3) to the origin so that the room left to the crystal's side is simply 10
    // - 5.
    figure_->placed->placement.shift = DEVORU(0, 0, 0);
    auto crystal = std::unique_ptr<POLYHEDRON_ENTRY>(CubeFigure(10.0));
    SetCurrentObject(figure_.get());
    chooseForFigure("Resize in object");
    auto* panel = only<CORRECTOR_PANEL_2>(CORRECTOR_PANEL_2_TYPE);
    ASSERT_NE(nullptr, panel);
    FULL_BASIS untouched(BASIS(SPIN().setIdentity(), DEVORU(5, 0, 0), 1, 2));
    NotifyCorrectors(&untouched, figure_.get());  // no crystal yet
    EXPECT_EQ(1.0, untouched.placement.scale);

    panel->fields[1]->selectByUser(crystal.get());
    // The cube of half size 1 moved to x = 5 grows until it meets the
    // crystal's side at x = 10.
    FULL_BASIS change(BASIS(SPIN().setIdentity(), DEVORU(5, 0, 0), 1, 2));
    NotifyCorrectors(&change, figure_.get());
    // The side at 5 + s reaches 10 when s = 5. Along y and z the cube could grow to 10, so x
    // decides.
    EXPECT_NEAR(5.0, change.placement.scale, 1e-6);
    ExpectNear(DEVORU(5, 0, 0), change.placement.shift);
    // Only the proposed change is rewritten; the figure's own placement stays as it was.
    EXPECT_EQ(DEVORU(0, 0, 0).x, figure_->placed->placement.shift.x);
    EXPECT_EQ(1.0, figure_->placed->placement.scale);

    panel->onOff->click();
    FULL_BASIS off(BASIS(SPIN().setIdentity(), DEVORU(5, 0, 0), 1, 2));
    NotifyCorrectors(&off, figure_.get());
    EXPECT_EQ(1.0, off.placement.scale);
}

}  // namespace correctors_test
