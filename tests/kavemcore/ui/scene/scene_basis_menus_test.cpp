// The scene menus of the basis and the photo: their items by the scene's
// state, the commands they queue, and the roads from the "Scene" panel:
// its scene's context menu, the Reset-basis button and the Move button.

#include "FigurePanelsSupport.h"

#include "Device/StationPose.h"
#include "Photo/PhotoFrameSettings.h"
#include "Photo/PhotoImage.h"
#include "Photo/SceneBasis.h"
#include "Photo/ScenePanels.h"
#include "devoru/Devoru.h"
#include "document/FullBasis.h"
#include "document/PropertySet.h"
#include "mainlib/Object.h"
#include "ui/scene/CameraScenePanel.h"
#include "ui/scene/SceneBasisMenus.h"
#include "ui/scene/SceneHostPanel.h"
#include "ui/scene/SceneViewWindow.h"
#include "ui/toolkit/Menu.h"
#include "ui/toolkit/ObjectEvents.h"
#include "ui/toolkit/Widgets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace scene_basis_menus_test {

// Stands in for a real scene panel so that the menu commands can be observed without drawing. It
// answers value 1 (parallax) and takes writes of SCENE_VALUE_FRAME3 itself, passes other ids on to
// SCENE_PANEL, and counts refreshes and photo commands. The basis and picture are plain members,
// so a test can set them before filling a menu and read them after the loop has run.
class TestScene : public SCENE_PANEL {
public:
    BASIS* getBasis() override { return &basis; }
    OBJECT* getPicture() override { return &picture; }
    void refresh() override { ++refreshes; }
    void photoCommand(OBJECT*, int kind) override { kinds.push_back(kind); }
    int getValue(int id, int type, void* buffer) override
    {
        // The result is 0 on success and 1 on failure. With answersParallax off the value counts
        // as unsupported, which is a different case from a parallax of 0: the photo menu then
        // shows no parallax item.
        if (id == 1) {
            if (!answersParallax)
                return 1;
            return ConvertPropertyValue(buffer, type, &parallax, PROPERTY_BOOL) ? 1 : 0;
        }
        return SCENE_PANEL::getValue(id, type, buffer);
    }
    int setValue(int id, int type, void* buffer) override
    {
        // ConvertPropertyValue takes the destination first, so compared with getValue the two
        // pairs of arguments are swapped: the caller's buffer is now the source.
        if (id == 1)
            return ConvertPropertyValue(&parallax, PROPERTY_BOOL, buffer, type) ? 1 : 0;
        // The write is only recorded here. That lets a test see that a broadcast of the third
        // frame reached this scene.
        if (id == SCENE_VALUE_FRAME3)
            return ConvertPropertyValue(&frame3, PROPERTY_BOOL, buffer, type) ? 1 : 0;
        return SCENE_PANEL::setValue(id, type, buffer);
    }
    // The menus build their item texts from this name, as in "Difference Scene B". Two TestScene
    // objects share it, so a label alone does not tell which of them is meant.
    const char* getName() const override { return "Scene B"; }
    BASIS basis;
    PHOTO_IMAGE picture;
    bool answersParallax = true;
    int parallax = 0;
    int frame3 = 0;
    int refreshes = 0;
    std::vector<int> kinds;
};

// Collects the item texts in menu order. Entries that are not MENU_ITEM are skipped, so separators
// do not appear and the result's size is not getItemCount(). A null text becomes an empty string.
std::vector<std::string> Items(MENU* menu)
{
    std::vector<std::string> out;
    for (int i = 0; i < menu->getItemCount(); ++i)
        if (auto* item = dynamic_cast<MENU_ITEM*>(menu->getItem(i)))
            out.push_back(item->getText() ? item->getText() : "");
    return out;
}

bool Has(const std::vector<std::string>& items, const std::string& text)
{
    return std::find(items.begin(), items.end(), text) != items.end();
}

// Compares component by component in the order w, x, y, z. The sign matters: a spin and its
// negative describe the same turn but do not match here, so the expected values need the sign the
// code produces.
void ExpectSpin(const SPIN& s, double w, double x, double y, double z)
{
    EXPECT_NEAR(w, s.w, 1e-12);
    EXPECT_NEAR(x, s.x, 1e-12);
    EXPECT_NEAR(y, s.y, 1e-12);
    EXPECT_NEAR(z, s.z, 1e-12);
}

class SceneBasisMenusTest : public figure_panels::PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        // The draw flags and the photo frame settings are globals that the menu commands change.
        // They are copied here and put back in TearDown, so one test does not alter the start of
        // the next.
        saved_ = SceneDrawFlags;
        frames_ = *GetPhotoFrameSettings();
        SetCurrentObject(nullptr);
    }
    void TearDown() override
    {
        // Menus go first, then the loop runs so that commands still queued finish before the
        // globals are restored. In the reverse order a late command could change the restored
        // values again.
        clearMenus();
        RunUntilIdle();
        SetCurrentObject(nullptr);
        SceneDrawFlags = saved_;
        *GetPhotoFrameSettings() = frames_;
        // The camera basis goes back to the default one, because a test may have turned it, and
        // the linked scenes are collected anew so that links made in a test do not carry over.
        CameraBasis() = BASIS();
        RebuildLinkedScenes();
        PanelTest::TearDown();
    }
    // A fresh menu filled for the scene.
    MENU* fill(MENU_FILL f, void* scene)
    {
        // The fixture keeps the menu until TearDown, so items found in it stay valid through the
        // test. A menu that closes and deletes itself earlier must be taken out of menus_, or
        // clearMenus would delete it twice.
        MENU* m = new MENU(100, 100);
        f(m, scene);
        menus_.push_back(m);
        return m;
    }
    void clearMenus()
    {
        for (MENU* m : menus_)
            delete m;
        menus_.clear();
    }
    uint32_t saved_ = 0;
    PhotoFrameSettings frames_;
    std::vector<MENU*> menus_;
};

TEST_F(SceneBasisMenusTest, TheBasisMenuOffersResetToPhotoOnlyWithAPhotoPlacement)
{
    TestScene s;
    // The literals with 10' are split because a hex escape takes as many hex digits as follow.
    // Written in one piece, "\xB010'" would read as one oversized escape; in two pieces the degree
    // sign ends at B0 and the digits stay text.
    const std::vector<std::string> turns = {"Axis +90\xB0",  "Axis -90\xB0",
                                            "Axis 180\xB0",  "Cramp +35\xB0"
                                                             "10'",
                                            "Cramp -35\xB0"
                                            "10'",
                                            "Cramp +90\xB0", "Cramp -90\xB0"};
    std::vector<std::string> wanted = turns;
    wanted.insert(wanted.end(), {"Reset to motors", "Reset"});
    EXPECT_EQ(wanted, Items(fill(&FillBasisMenu, &s)));

    // A FULL_BASIS linked to the picture is what counts as a photo placement. With it "Reset to
    // photo" appears between the two other resets, and the seven turns before them stay as they
    // were.
    LinkObjects(&s.picture, new FULL_BASIS(BASIS()));
    wanted = turns;
    wanted.insert(wanted.end(), {"Reset to motors", "Reset to photo", "Reset"});
    EXPECT_EQ(wanted, Items(fill(&FillBasisMenu, &s)));
}

TEST_F(SceneBasisMenusTest, TheCrampItemsTurnAboutYOppositeToTheirLabels)
{
    TestScene s;
    // A spin holds the cosine and sine of half the angle, hence the division by 2. Here half is
    // about 17.632 degrees, so the expected spin is w = 0.9530 and y = -0.3029: the item labelled
    // "+" turns by the negative angle. At a tolerance of 1e-12 the exact 35.264385 matters, since
    // the label's 35 degrees 10 minutes would be 35.1667.
    const double half = 35.264385 * M_PI / 180 / 2;
    fill(&FillBasisMenu, &s)->findItem("Cramp +35\xB0"
                                       "10'")
        ->click();
    EXPECT_EQ(0, s.refreshes) << "the turn is queued";
    RunUntilIdle();
    ExpectSpin(s.basis.spin, std::cos(half), 0, -std::sin(half), 0);

    // Starts again from the default placement so that the expected spin is the new turn alone. A
    // quarter turn about z has a half angle of 45 degrees, so w and z are both the square root of
    // 0.5, with the sign as labelled.
    s.basis = BASIS();
    fill(&FillBasisMenu, &s)->findItem("Axis +90\xB0")->click();
    RunUntilIdle();
    ExpectSpin(s.basis.spin, std::sqrt(0.5), 0, 0, std::sqrt(0.5));

    // The basis gets a turn, a shift, scale 4 and flags 7. "Reset" clears the turn and the shift
    // but leaves the scale at 4, so it is not the same as assigning BASIS().
    s.basis = BASIS(SPIN(DEVORU(1, 0, 0), 1.0), DEVORU(1, 2, 3), 4, 7);
    fill(&FillBasisMenu, &s)->findItem("Reset")->click();
    RunUntilIdle();
    ExpectSpin(s.basis.spin, 1, 0, 0, 0);
    EXPECT_EQ(4, s.basis.scale);
    EXPECT_EQ(0, abs(s.basis.shift));
}

TEST_F(SceneBasisMenusTest, ResetToMotorsPutsTheInverseCameraToStageTransform)
{
    TestScene s;
    CameraBasis() = BASIS(SPIN(DEVORU(0, 0, 1), 0.3), DEVORU(1, 0, 0), 1, 0);
    fill(&FillBasisMenu, &s)->findItem("Reset to motors")->click();
    RunUntilIdle();
    // The expected value comes from GetCameraToStageTransform itself and is then inverted, so the
    // test pins the inversion and its storing in the scene, not the numbers of the transform. The
    // cast picks the CONFORM part, without scale and flags.
    BASIS motors;
    GetCameraToStageTransform(motors);
    const CONFORM wanted = ~static_cast<const CONFORM&>(motors);
    ExpectSpin(s.basis.spin, wanted.spin.w, wanted.spin.x, wanted.spin.y, wanted.spin.z);
    EXPECT_NEAR(wanted.shift.x, s.basis.shift.x, 1e-12);
}

TEST_F(SceneBasisMenusTest, ThePhotoMenuShowsTheParallaxItemByValue1)
{
    TestScene s;
    // Fills a new menu on each call, because the items are chosen from the scene's state at
    // filling time. rfind with position 0 works as a prefix test, so both parallax labels are
    // caught.
    auto parallaxItems = [&] {
        std::vector<std::string> out;
        for (const std::string& t : Items(fill(&FillPhotoMenu, &s)))
            if (t.rfind("Paralax", 0) == 0)
                out.push_back(t);
        return out;
    };
    EXPECT_EQ(std::vector<std::string>{"Paralax off"}, parallaxItems());
    s.parallax = 1;
    MENU* m = fill(&FillPhotoMenu, &s);
    MENU_ITEM* on = m->findItem("Paralax On");
    ASSERT_NE(nullptr, on);
    EXPECT_NE(0, on->itemFlags & MENU_ITEM_EMPHASISED);
    EXPECT_EQ(nullptr, m->findItem("Paralax off"));
    // The click only queues the switch: parallax is still 1 until the loop runs, then it is
    // written as 0 and the scene is refreshed once.
    on->click();
    EXPECT_EQ(1, s.parallax) << "the switch is queued";
    RunUntilIdle();
    EXPECT_EQ(0, s.parallax);
    EXPECT_EQ(1, s.refreshes);
    s.answersParallax = false;
    EXPECT_TRUE(parallaxItems().empty());
}

TEST_F(SceneBasisMenusTest, CombinationAndCopyItemsFollowTheCurrentScene)
{
    TestScene s, other;
    // The five items shown without a current scene. The later parts of the test measure what a
    // current scene adds to them.
    const std::vector<std::string> bare = {"Rotate", "Reset", "Paralax off", "Light", "Set dashed frame to center"};
    EXPECT_EQ(bare, Items(fill(&FillPhotoMenu, &s)));

    // With the scene itself current, the combination items appear but "All from Scene B" does not:
    // copying a scene onto itself is not offered.
    SetCurrentObject(&s);
    std::vector<std::string> items = Items(fill(&FillPhotoMenu, &s));
    for (const char* t : {"Vert. Flip Scene B", "Horis. Flip Scene B", "Linear Flip Scene B", "Difference Scene B",
                          "Rotate 90\xB0 Scene B", "Rotate 180\xB0 Scene B"})
        EXPECT_TRUE(Has(items, t)) << t;
    EXPECT_FALSE(Has(items, "All from Scene B"));

    SetCurrentObject(&other);
    items = Items(fill(&FillPhotoMenu, &s));
    // Another current scene adds nine items to the five: the six combinations and the three copy
    // items, 14 in all.
    EXPECT_EQ(bare.size() + 9, items.size());
    for (const char* t : {"All from Scene B", "Photo from Scene B", "Basis from Scene B"})
        EXPECT_TRUE(Has(items, t)) << t;
    SetCurrentObject(nullptr);
}

TEST_F(SceneBasisMenusTest, TheCombinationRunsWithTheSceneCurrentWhenTheLoopRuns)
{
    TestScene s, other;
    s.picture.resize(4, 4);
    other.picture.resize(4, 4);
    // Both pictures get the same values, 100 to 115, so their difference is 0 at each pixel. As no
    // pixel starts at 0, a zero can only come from the combination.
    for (int i = 0; i < 16; ++i) {
        s.picture.getPixels()[i] = static_cast<unsigned char>(100 + i);
        other.picture.getPixels()[i] = static_cast<unsigned char>(100 + i);
    }
    SetCurrentObject(&other);
    fill(&FillPhotoMenu, &s)->findItem("Difference Scene B")->click();
    // The pixel still holds 100 after the click, which shows that the work waits for the loop. The
    // photo command then arrives once, with kind 7.
    EXPECT_EQ(100, s.picture.getPixel(0, 0));
    RunUntilIdle();
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(0, s.picture.getPixels()[i]);
    EXPECT_EQ(std::vector<int>{7}, s.kinds);

    other.basis = BASIS(SPIN(DEVORU(0, 1, 0), 0.5), DEVORU(0, 0, 1), 2, 5);
    fill(&FillPhotoMenu, &s)->findItem("Basis from Scene B")->click();
    RunUntilIdle();
    // The comparison is exact because the basis is copied, not computed again. The flags travel
    // along with the turn, so s ends with the 5 of the other scene.
    EXPECT_EQ(other.basis.spin.y, s.basis.spin.y);
    EXPECT_EQ(5, s.basis.flags);
    // Both scenes are locals and end before TearDown runs, so the current object is cleared while
    // they still exist.
    SetCurrentObject(nullptr);
}

TEST_F(SceneBasisMenusTest, SetDashedFrameToCenterBroadcastsFrame3WithBottomHalf)
{
    TestScene s;
    // The bottom edge starts at 0.9 so that its change to 0.5 shows. The other three edges must
    // come through untouched, and s.frame3 becoming 1 proves that the scene was told.
    GetPhotoFrameSettings()->frame3 = PHOTO_FRAME{0.1, 0.2, 0.8, 0.9};
    fill(&FillPhotoMenu, &s)->findItem("Set dashed frame to center")->click();
    RunUntilIdle();
    const PHOTO_FRAME& f = GetPhotoFrameSettings()->frame3;
    EXPECT_EQ(0.1, f.left);
    EXPECT_EQ(0.2, f.top);
    EXPECT_EQ(0.8, f.right);
    EXPECT_EQ(0.5, f.bottom);
    EXPECT_EQ(1, s.frame3);
}

TEST_F(SceneBasisMenusTest, TheOptionItemsAreCheckedByValues52And53)
{
    TestScene s;
    EXPECT_EQ((std::vector<std::string>{"Reset scene basis using holder (green)",
                                        "Reset scene basis per photo (dark green)", "Reset basis options",
                                        "Photo basis options"}),
              Items(fill(&FillBasisResetMenu, &s)));
    const struct {
        int id;
        const char* submenu;
        const char* green;
        const char* dark;
    } options[] = {{52, "Reset basis options", "Green (reset default scene basis using holder)",
                    "Dark green (reset default scene basis per photo)"},
                   {53, "Photo basis options", "Green (set default scene basis using holder)",
                    "Dark green (set default scene basis per photo)"}};
    for (const auto& o : options) {
        // Value 1 puts the check mark, bit 0 of itemFlags, on the green item, and 0 puts it on the
        // dark green one. The two options work alike, so one loop covers both ids.
        WriteSceneFlag(&s, o.id, 1);
        MENU* top = fill(&FillBasisResetMenu, &s);
        top->show();
        MENU* sub = dynamic_cast<SUBMENU_ITEM*>(top->findItem(o.submenu))->openSubmenu();
        ASSERT_NE(nullptr, sub);
        EXPECT_NE(0, sub->findItem(o.green)->itemFlags & 1);
        EXPECT_EQ(0, sub->findItem(o.dark)->itemFlags & 1);
        sub->findItem(o.dark)->click();
        // Read without running the loop: this choice writes the value at once, unlike the turns
        // and resets of the basis menu.
        EXPECT_EQ(0, ReadSceneFlag(&s, o.id));
        menus_.erase(std::find(menus_.begin(), menus_.end(), top));  // the click closed it
        top = fill(&FillBasisResetMenu, &s);
        top->show();
        sub = dynamic_cast<SUBMENU_ITEM*>(top->findItem(o.submenu))->openSubmenu();
        EXPECT_EQ(0, sub->findItem(o.green)->itemFlags & 1);
        EXPECT_NE(0, sub->findItem(o.dark)->itemFlags & 1);
        CloseAllPopupMenus();
        // Closing the popups deletes the shown menu, so it leaves the fixture's list here as well,
        // before clearMenus could delete it again.
        menus_.erase(std::find(menus_.begin(), menus_.end(), top));
    }
}

TEST_F(SceneBasisMenusTest, TheSceneMenusAndButtonsOfTheScenePanelReachTheBasis)
{
    auto* panel = new SCENE_HOST_PANEL;
    CAMERA_SCENE_PANEL* scene = panel->scene();
    // Made directly and not through fill, since a shown popup is deleted when it closes and must
    // not stand in menus_. The scene gets the address of a pointer to the menu and adds its items
    // to that menu.
    MENU* top = new MENU(100, 100);
    MENU* pointer = top;
    ASSERT_EQ(0, scene->getValue(SCENE_VALUE_CONTEXT_MENU, PROPERTY_POINTER, &pointer));
    ASSERT_EQ("Basis", Items(top).at(0));
    panel->view()->placement = BASIS();
    top->show();
    MENU* basis = dynamic_cast<SUBMENU_ITEM*>(top->findItem("Basis"))->openSubmenu();
    ASSERT_NE(nullptr, basis);
    basis->findItem("Axis 180\xB0")->click();
    RunUntilIdle();
    // A half turn has a half angle of 90 degrees, so w is 0 and z is 1. The tolerance in
    // ExpectSpin absorbs the tiny rest that a computed cosine leaves.
    ExpectSpin(panel->view()->placement.spin, 0, 0, 0, 1);

    // Reset basis: a click resets to the motors without a photo placement.
    ASSERT_NE(nullptr, panel->resetBasis());
    panel->resetBasis()->click();
    RunUntilIdle();
    ExpectSpin(panel->view()->placement.spin, 1, 0, 0, 0);
    EXPECT_EQ(0, panel->view()->placement.flags);
    // A result of 1 means that the button opened its menu, which then stands as popup 0. The menu
    // must be closed before the Move button is tried, or popup 0 could still be this one.
    ASSERT_EQ(1, panel->resetBasis()->showContextMenu(panel->resetBasis()->argument));
    ASSERT_NE(nullptr, GetPopupMenu(0));
    EXPECT_NE(nullptr, GetPopupMenu(0)->findItem("Reset scene basis per photo (dark green)"));
    CloseAllPopupMenus();

    BITMAP_CONTROL* move = panel->toolButton(2);
    ASSERT_EQ(1, move->showContextMenu(move->argument));
    ASSERT_NE(nullptr, GetPopupMenu(0));
    EXPECT_NE(nullptr, GetPopupMenu(0)->findItem("Rotate"));
    EXPECT_NE(nullptr, GetPopupMenu(0)->findItem("Set dashed frame to center"));
    CloseAllPopupMenus();
}

// The road of a linked turn: two panels, both linked from the second one's
// "Tools" > "Link" menu; "Basis" > "Cramp +35°10'" of the first turns the
// second by the same turn, and the first's Reset-basis button puts both
// back.
TEST_F(SceneBasisMenusTest, ALinkedSceneFollowsACrampTurnAndTheResetOfTheOther)
{
    auto* first = new SCENE_HOST_PANEL(0, 0);
    // The titles become the item texts in the "Link" menu, so they must differ for the test to
    // pick each scene.
    first->setTitle("First");
    auto* second = new SCENE_HOST_PANEL(300, 0);
    second->setTitle("Second");
    first->view()->placement = BASIS();
    second->view()->placement = BASIS();
    // Walks from the system menu to "Link" by calling each submenu item's own fill function with
    // its argument, without opening windows. An ASSERT in here leaves only the lambda, not the
    // test; the check of LinkedSceneCount afterwards stops the test if a link is missing.
    const auto link = [&](const char* text) {
        MENU* system = fill([](MENU* m, void* p) { static_cast<SCENE_HOST_PANEL*>(p)->fillSystemMenu(m); }, second);
        auto* tools = dynamic_cast<SUBMENU_ITEM*>(system->findItem("Tools"));
        ASSERT_NE(nullptr, tools);
        MENU* sub = fill(tools->fill, tools->itemArgument);
        auto* linkItem = dynamic_cast<SUBMENU_ITEM*>(sub->findItem("Link"));
        ASSERT_NE(nullptr, linkItem);
        MENU* links = fill(linkItem->fill, linkItem->itemArgument);
        ASSERT_NE(nullptr, links->findItem(text)) << text;
        links->findItem(text)->click();
    };
    link("First");
    link("Second");
    ASSERT_EQ(2, LinkedSceneCount());

    MENU* top = new MENU(100, 100);
    MENU* pointer = top;
    ASSERT_EQ(0, first->scene()->getValue(SCENE_VALUE_CONTEXT_MENU, PROPERTY_POINTER, &pointer));
    top->show();
    MENU* basis = dynamic_cast<SUBMENU_ITEM*>(top->findItem("Basis"))->openSubmenu();
    ASSERT_NE(nullptr, basis);
    ASSERT_NE(nullptr, basis->findItem("Cramp +35\xB0"
                                       "10'"));
    basis->findItem("Cramp +35\xB0"
                    "10'")
        ->click();
    CloseAllPopupMenus();
    RunUntilIdle();
    const SPIN turned = first->view()->placement.spin;
    // Guards the comparison that follows: if neither scene had turned, both spins would be equal
    // and the link would seem to work. The Cramp turn gives w of about 0.953, well beyond the
    // limit.
    EXPECT_GT(std::abs(turned.w - 1), 1e-3) << "the first scene turned";
    ExpectSpin(second->view()->placement.spin, turned.w, turned.x, turned.y, turned.z);

    first->resetBasis()->click();
    RunUntilIdle();
    ExpectSpin(first->view()->placement.spin, 1, 0, 0, 0);
    ExpectSpin(second->view()->placement.spin, 1, 0, 0, 0);
    // The panels go before TearDown, so its rebuilding of the linked scenes no longer meets them.
    PANEL::destroy(second);
    PANEL::destroy(first);
}

}  // namespace scene_basis_menus_test
