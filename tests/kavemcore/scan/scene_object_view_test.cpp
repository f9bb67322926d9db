// The 3D object view: objects shown through the first accepting factory,
// the others kept undrawn, drawers under the view basis, and the repaint
// requests.

#include "Photo/SceneObjects.h"
#include "mainlib/GrayImage.h"
#include "scan/SceneObjectView.h"

#include <gtest/gtest.h>

#include <vector>

namespace scene_object_view_test {

class Typed : public OBJECT {
public:
    explicit Typed(int type) : type_(type) {}
    int getType() const override { return type_; }

private:
    int type_;
};

constexpr int kDrawnType = 0x7E31;
constexpr int kUndrawnType = 0x7E32;

std::vector<double> gShifts;  // the view shift.y each draw saw
std::vector<int> gKinds;      // the kind of scene object that drew
int gDrawersAlive = 0;

class CountingDrawer final : public SCENE_DRAWER {
public:
    explicit CountingDrawer(int kind) : kind_(kind) { ++gDrawersAlive; }
    ~CountingDrawer() override { --gDrawersAlive; }
    void draw(CANVAS&, const CONFORM& view, double, double, double, double) override
    {
        gShifts.push_back(view.shift.y);
        gKinds.push_back(kind_);
    }

private:
    int kind_;
};

// Kind 1 makes a new drawer each time (the caller's), kind 2 keeps its own.
class Shown final : public SCENE_OBJECT {
public:
    explicit Shown(int kind) : kind_(kind), own_(kind) {}
    int getType() const override { return 0x7E30 + kind_; }
    SCENE_DRAWER* drawer(SCENE_DRAWER* existing) override
    {
        if (existing)
            return existing;
        return kind_ == 1 ? new CountingDrawer(kind_) : &own_;
    }

private:
    int kind_;
    CountingDrawer own_;
};

int AcceptsDrawn(const OBJECT* object)
{
    return object && object->getType() == kDrawnType;
}

void RegisterOnce()
{
    static const bool done = [] {
        RegisterSceneObjectFactory([]() -> SCENE_OBJECT* { return new Shown(1); }, 0x7E33, &AcceptsDrawn);
        RegisterSceneObjectFactory([]() -> SCENE_OBJECT* { return new Shown(2); }, 0x7E34, &AcceptsDrawn);
        return true;
    }();
    (void)done;
}

struct Repaints {
    int redraws = 0;
    int layouts = 0;
};

void CountRepaint(void* argument, bool layout)
{
    auto* r = static_cast<Repaints*>(argument);
    ++(layout ? r->layouts : r->redraws);
}

TEST(SceneObjectView, TheFirstAcceptingFactoryShowsAnObjectOthersAreKeptUndrawn)
{
    RegisterOnce();
    gShifts.clear();
    gKinds.clear();
    const int alive = gDrawersAlive;
    Repaints repaints;
    SCENE_OBJECT_VIEW* view = CreateSceneObjectView(&CountRepaint, &repaints);
    Typed drawn(kDrawnType), undrawn(kUndrawnType);
    EXPECT_TRUE(view->addObject(&drawn));
    EXPECT_FALSE(view->addObject(&undrawn));
    EXPECT_FALSE(view->addObject(nullptr));
    EXPECT_EQ(view->objectCount(), 2);
    EXPECT_EQ(view->shownCount(), 1);
    // The scene object's own drawer and the new one kept; the second new
    // one is gone.
    EXPECT_EQ(gDrawersAlive, alive + 2);

    view->viewBasis()->shift = DEVORU(0, 3, 0);
    view->viewBasis()->scale = 2;
    CONFORM placement;
    placement.shift = DEVORU(0, 1, 0);
    placement.scale = 10;
    GRAY_IMAGE image(8, 8);
    IMAGE_CANVAS canvas(&image);
    view->draw(canvas, placement, 1, 1, 0, 0);
    ASSERT_EQ(gKinds, std::vector<int>{1});
    // The placement after the view basis: 10 x 3 + 1.
    EXPECT_DOUBLE_EQ(gShifts[0], 31);

    view->redraw();
    view->refresh();
    EXPECT_EQ(repaints.redraws, 1);
    EXPECT_EQ(repaints.layouts, 1);
    DestroySceneObjectView(view);
    EXPECT_EQ(gDrawersAlive, alive);
    DestroySceneObjectView(nullptr);
}

// A scene object with a row: no drawer of its own until it is switched
// on, when it hands one to its owner; its release takes it back first.
class Rowed final : public SCENE_OBJECT {
public:
    int getType() const override { return 0x7E35; }
    void setActive(bool on) override
    {
        if (on && !held_) {
            held_ = new CountingDrawer(3);
            notifyOwner(held_, SCENE_OWNER_ACTIVE);
        }
    }
    void release() override
    {
        if (!held_)
            return;
        notifyOwner(held_, SCENE_OWNER_INACTIVE);
        delete held_;
        held_ = nullptr;
    }

private:
    CountingDrawer* held_ = nullptr;
};

TEST(SceneObjectView, AnObjectWithARowIsSwitchedOnAndDrawsThroughTheDrawerItHandsOver)
{
    gKinds.clear();
    gShifts.clear();
    const int alive = gDrawersAlive;
    SCENE_OBJECT_VIEW* view = CreateSceneObjectView(nullptr, nullptr);
    Typed shown(kUndrawnType), owned(kUndrawnType);
    EXPECT_TRUE(view->addObject(&shown, new Rowed));
    // One that answers to an owner already is left to it.
    auto* other = new Rowed;
    other->callback = [](SCENE_OBJECT*, void*, void*, int) -> intptr_t { return 0; };
    EXPECT_TRUE(view->addObject(&owned, other));
    EXPECT_EQ(gDrawersAlive, alive + 1);

    // The framing comes after the view basis: 10 x (2 x 3 + 1) + 0.
    view->viewBasis()->shift = DEVORU(0, 3, 0);
    view->setFraming(CONFORM(SPIN().setIdentity(), DEVORU(0, 1, 0), 2));
    CONFORM placement;
    placement.scale = 10;
    GRAY_IMAGE image(8, 8);
    IMAGE_CANVAS canvas(&image);
    view->draw(canvas, placement, 1, 1, 0, 0);
    ASSERT_EQ(gKinds, std::vector<int>{3});
    EXPECT_DOUBLE_EQ(gShifts[0], 70);
    DestroySceneObjectView(view);
    EXPECT_EQ(gDrawersAlive, alive);
}

}  // namespace scene_object_view_test
