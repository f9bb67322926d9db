// The scene control panel following the current scene, and the emulsion
// panel's two settings.

#include "FigurePanelsSupport.h"

#include "Photo/SceneControl.h"
#include "document/Figures.h"
#include "ui/figures/EmulsionPanel.h"
#include "ui/toolkit/ListControl.h"
#include "ui/toolkit/ObjectCombo.h"
#include "ui/toolkit/ObjectEvents.h"
#include "ui/scene/SceneControlPanel.h"
#include "ui/toolkit/ScrollView.h"
#include "ui/toolkit/ValueFields.h"
#include "ui/toolkit/Widgets.h"

#include <gtest/gtest.h>

#include <memory>

namespace scene_emulsion_panels_test {

using figure_panels::CubeFigure;
using figure_panels::PanelTest;

// A control surface of one button, placed through the host's callbacks.
class TestControl : public SCENE_CONTROL_OBJECT {
public:
    // Keeps the host, the remove callback and the view, because detach gets no arguments and must
    // take the button out of the same view it was added to.
    int attach(SCENE_OBJECT_LIST_MEMBER* h, DesktopWindow* window, SCENE_CHILD_ADD add, SCENE_CHILD_REMOVE remove,
               void* view) override
    {
        host = h;
        button = std::make_unique<BITMAP_CONTROL>(window, 0, 0, 40, 20);
        remove_ = remove;
        view_ = view;
        add(button.get(), nullptr, view);
        return 1;
    }
    void detach() override
    {
        // The button leaves the view before it is destroyed, so the callback still gets a live
        // control. Without a button, as on a second detach, the callback is skipped.
        if (button)
            remove_(button.get(), view_);
        button.reset();
        host = nullptr;
    }
    void refresh() override { ++refreshed; }

    SCENE_OBJECT_LIST_MEMBER* host = nullptr;
    std::unique_ptr<BITMAP_CONTROL> button;
    int refreshed = 0;

private:
    SCENE_CHILD_REMOVE remove_ = nullptr;
    void* view_ = nullptr;
};

// A scene showing a named object and offering its control object.
class TestScene : public OBJECT {
public:
    explicit TestScene(const char* name) : OBJECT(0) { shown.setName(name); }
    int query(int id, void** out) override
    {
        // Both answers point to members of the scene, so they are valid only while it lives. For
        // another id the result is 0 and *out stays as it was.
        if (id == SCENE_QUERY_CONTROL) {
            *out = &control;
            return 1;
        }
        if (id == SCENE_QUERY_SHOWN) {
            *out = &shown;
            return 1;
        }
        return 0;
    }
    class Shown : public OBJECT {
    public:
        Shown() : OBJECT(0) {}
        const char* getName() const override { return name_.c_str(); }
        void setName(const char* name) override { name_ = name; }

    private:
        std::string name_;
    } shown;
    TestControl control;
};

class SceneControl : public PanelTest {
protected:
    void TearDown() override
    {
        // The test ends with a scene set as current; clearing it before the base teardown keeps
        // that setting out of the next test.
        SetCurrentObject(nullptr);
        PanelTest::TearDown();
    }
    SceneControlPanel* open()
    {
        // The menu opens the panel and the list of panels is then searched by type. If none is
        // found the failure is recorded and null returned, so callers must check before using the
        // result.
        ChooseFromOpenMenu("Control panel");
        for (OBJECT* p : panels())
            if (auto* panel = dynamic_cast<SceneControlPanel*>(p))
                return panel;
        ADD_FAILURE() << "no panel";
        return nullptr;
    }
};

TEST_F(SceneControl, WithoutASceneTheAreaIsEmptyAndSwitchingScenesMovesTheControlObject)
{
    SetCurrentObject(nullptr);
    SceneControlPanel* p = open();
    ASSERT_NE(nullptr, p);
    EXPECT_STREQ("Not active scene", p->getTitle());
    EXPECT_EQ(0, p->area->childCount());
    EXPECT_EQ(nullptr, p->hosted());
    EXPECT_EQ(256, p->getWindow()->width);

    TestScene a("Stone A");
    TestScene b("Stone B");
    SetCurrentObject(&a);
    EXPECT_STREQ("Control: Stone A", p->getTitle());
    EXPECT_EQ(&a.control, p->hosted());
    // The host handed to attach is the panel's own content member.
    EXPECT_EQ(p->areaContent, a.control.host);
    ASSERT_EQ(1, p->area->childCount());
    EXPECT_EQ(a.control.button.get(), p->area->children[0].control);
    EXPECT_EQ(&a.shown, p->sceneField->getObject());

    SetCurrentObject(&b);
    EXPECT_STREQ("Control: Stone B", p->getTitle());
    // detach clears both host and button, so these two lines show that the switch detached the
    // first object. The single child below shows that its button also left the area.
    EXPECT_EQ(nullptr, a.control.host);
    EXPECT_EQ(nullptr, a.control.button);
    ASSERT_EQ(1, p->area->childCount());
    EXPECT_EQ(b.control.button.get(), p->area->children[0].control);
    EXPECT_GE(b.control.refreshed, 1);

    // Closing the panel gives the control object back.
    PANEL::destroy(p);
    // b is still the current scene here, so only closing the panel can have caused the detach.
    EXPECT_EQ(nullptr, b.control.host);
    SetCurrentObject(&a);
    // With the panel gone, a change of scene must attach nothing.
    EXPECT_EQ(nullptr, a.control.host);
}

class Emulsion : public PanelTest {
protected:
    EmulsionPanel* open()
    {
        ChooseFromOpenMenu("Emulsion");
        for (OBJECT* p : panels())
            if (auto* panel = dynamic_cast<EmulsionPanel*>(p))
                return panel;
        ADD_FAILURE() << "no panel";
        return nullptr;
    }
};

TEST_F(Emulsion, ReopeningShowsTheLastValueAndFigure)
{
    std::unique_ptr<POLYHEDRON_ENTRY> figure(CubeFigure(1.0));
    EmulsionPanel* p = open();
    ASSERT_NE(nullptr, p);
    EXPECT_STREQ("Emulsion", p->getTitle());
    EXPECT_DOUBLE_EQ(1.0, p->stepList->getNumber());
    // The value is kept outside the panel and may have been changed earlier, so the start is read
    // and the later checks are relative to it.
    const double before = EmulsionValue();
    EXPECT_DOUBLE_EQ(before, p->valueSlider->getValue());
    // The slider takes its step from the list: two steps of 0.3 add 0.6 to the starting value.
    p->stepList->setNumber(0.3);
    p->valueSlider->stepBy(2);
    EXPECT_DOUBLE_EQ(before + 0.6, EmulsionValue());
    p->figureField->selectByUser(figure.get(), 0);
    EXPECT_EQ(figure.get(), EmulsionFigure());
    PANEL::destroy(p);

    EmulsionPanel* again = open();
    ASSERT_NE(nullptr, again);
    EXPECT_DOUBLE_EQ(before + 0.6, again->valueSlider->getValue());
    EXPECT_EQ(figure.get(), again->figureField->getObject());
    // The figure dies while the panel still shows it; the setting must then answer null and not
    // keep a pointer to freed memory.
    figure.reset();
    EXPECT_EQ(nullptr, EmulsionFigure());
}

TEST_F(Emulsion, ANonFigureCannotBeChosen)
{
    EmulsionPanel* p = open();
    ASSERT_NE(nullptr, p);
    // A bare OBJECT is not a POLYHEDRON_ENTRY, so the field must refuse it while it takes the
    // cube.
    OBJECT plain(0);
    std::unique_ptr<POLYHEDRON_ENTRY> figure(CubeFigure(1.0));
    EXPECT_FALSE(p->figureField->accepts(&plain));
    EXPECT_TRUE(p->figureField->accepts(figure.get()));
    p->figureField->selectByUser(figure.get(), 0);
    EXPECT_EQ(figure.get(), EmulsionFigure());
    figure.reset();
}

}  // namespace scene_emulsion_panels_test
