// Visibility of tree items in the scenes: the recorded states, effective
// visibility through the visibility parents, the messages a change sends,
// and the row icons chosen from them.

#include "TestPanels.h"

#include "viewer/automation/MessageBoxes.h"
#include "viewer/scene/SceneCamera.h"
#include "viewer/scene/SceneItem.h"
#include "viewer/scene/SceneManager.h"
#include "viewer/scene/SceneViewport.h"
#include "viewer/shell/TreeItems.h"

#include <gtest/gtest.h>

#include <memory>
#include <numbers>
#include <string>
#include <tuple>
#include <vector>

namespace scene_visibility_test {

// An item with a default visibility and children of its own.
class Node final : public TreeItem {
public:
    // States pair up by default: an item shown by default reads 2, or 3 once switched off; one
    // hidden by default reads 1, or 0 once switched on.
    explicit Node(int defaultState = 2) : default_(defaultState) {}
    int GetDefaultVisibility() const override { return default_; }
    bool HasChildren() const override { return !children_.empty(); }
    std::vector<TreeItem*> GetChildren() const override { return children_; }
    void Accept(Visitor* visitor, bool) override { visitor->VisitDefault(this); }
    // Returns a borrowed pointer to the new child, valid as long as this node lives. The
    // visibility parent is set here, so a child is effectively visible only when this node is too.
    Node* Add(int defaultState = 2)
    {
        // Each child sits in its own allocation, so the raw pointers in children_ and those handed
        // out stay valid when this vector grows.
        owned_.push_back(std::make_unique<Node>(defaultState));
        Node* child = owned_.back().get();
        child->SetVisibilityParent(this);
        children_.push_back(child);
        return child;
    }

private:
    int default_;
    std::vector<TreeItem*> children_;
    std::vector<std::unique_ptr<Node>> owned_;
};

// Keeps (type, item, scene, visible) of every message heard.
class Heard final : public Kavem::IObserver {
public:
    bool QueryGuid(const GUID&, void** out) override
    {
        *out = nullptr;
        return false;
    }
    // The count is constant because the fixture owns the observer as a member; references taken or
    // dropped do not affect its lifetime.
    uint32_t AddRef() override { return 1; }
    uint32_t Release() override { return 1; }
    void OnUpdate(Kavem::ISubject*, Kavem::IMessage* message) override
    {
        // The type id decides the cast, so it has to be tested before the message is read as
        // either class.
        if (message->GetTypeID() == MSG_TI_SCENE_EFF_VISIBILITY_CHANGED) {
            auto* changed = static_cast<MessageTISceneEffVisibilityChanged*>(message);
            entries.emplace_back(MSG_TI_SCENE_EFF_VISIBILITY_CHANGED, changed->item, changed->scene, changed->visible);
        } else if (message->GetTypeID() == MSG_TI_VISIBILITY_CHANGED) {
            // This message is recorded without a scene or a visible flag. The fillers nullptr and
            // -1 let both kinds share one tuple, and -1 cannot be mistaken for the 0 or 1 of the
            // other kind.
            entries.emplace_back(MSG_TI_VISIBILITY_CHANGED, static_cast<MessageTIVisibilityChanged*>(message)->item,
                                 nullptr, -1);
        }
    }
    std::vector<std::tuple<uint32_t, SceneItem*, Scene*, int>> entries;
};

// Two scenes over one small tree: the model holds the solution and the layer, and the solution
// holds the diamond. The solution starts hidden and the rest are shown by default, so the diamond
// starts out shown itself but effectively hidden.
class SceneVisibilityTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        scenes_.AddScene(&first_);
        scenes_.AddScene(&second_);
        for (TreeItem* item : {static_cast<TreeItem*>(&model_), static_cast<TreeItem*>(solution_),
                               static_cast<TreeItem*>(diamond_), static_cast<TreeItem*>(layer_)})
            item->AddObserver(&heard_);
    }
    void TearDown() override
    {
        // heard_ is the last member and so is destroyed before model_ and its nodes. It has to be
        // detached here, while both sides still exist.
        for (TreeItem* item : {static_cast<TreeItem*>(&model_), static_cast<TreeItem*>(solution_),
                               static_cast<TreeItem*>(diamond_), static_cast<TreeItem*>(layer_)})
            item->RemoveObserver(&heard_);
    }

    // Declared ahead of the scenes because their constructors take it by reference.
    Journal journal_;
    TestScene first_{"one", journal_};
    TestScene second_{"two", journal_};
    SceneManager scenes_;
    Node model_;
    // These initializers call Add on earlier members, so the declaration order model_, solution_,
    // diamond_, layer_ has to stay.
    Node* solution_ = model_.Add(1);  // hidden by default
    Node* diamond_ = solution_->Add();
    Node* layer_ = model_.Add();
    Heard heard_;
};

TEST_F(SceneVisibilityTest, StatesFollowTheRecordedPairs)
{
    struct Step {
        bool solution;  // else the layer
        int state;
        // What SetVisibility returns, which is the state before the call.
        int old;
        // What GetVisibility reads afterwards; it equals old when the request was refused.
        int after;
    };
    // From each state to each other: which set changes and what is read back.
    const Step steps[] = {
        {false, 3, 2, 3},     // switched off
        {false, 2, 3, 2},     // switched back on
        {false, 0, 2, 2},     // a state of the other kind: no change
        {true,  2, 1, 1},  // likewise
        {true,  0, 1, 0},  // switched on
        {true,  3, 0, 0},
        {true,  1, 0, 1},  // back to its default
    };
    // The steps form one sequence and cannot be reordered: each starts from the state the earlier
    // ones left. The layer goes 2, 3, 2 and then refuses 0; the solution goes 1, refuses 2, takes
    // 0, refuses 3 and returns to 1.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.state);
        Node* item = step.solution ? solution_ : layer_;
        EXPECT_EQ(scenes_.SetVisibility(item, &first_, step.state), step.old);
        // Set through the first scene but read through the second, which shows that the record
        // belongs to the item and not to an item and scene pair.
        EXPECT_EQ(scenes_.GetVisibility(item, &second_), step.after);  // the same in every scene
    }
}

TEST_F(SceneVisibilityTest, EffectiveVisibilityWalksTheVisibilityParents)
{
    EXPECT_TRUE(scenes_.IsEffectivelyVisible(&model_, &first_));
    EXPECT_FALSE(scenes_.IsEffectivelyVisible(diamond_, &first_));  // its solution is hidden by default
    // State 0 counts as shown, so the whole chain of diamond, solution and model is now visible.
    scenes_.SetVisibility(solution_, &first_, 0);
    EXPECT_TRUE(scenes_.IsEffectivelyVisible(diamond_, &first_));
    scenes_.SetVisibility(&model_, &first_, 3);
    EXPECT_FALSE(scenes_.IsEffectivelyVisible(solution_, &first_));
    // Hiding the model changes the effective result below it but leaves the solution's own record
    // at 0, so the choice survives when the model is shown again.
    EXPECT_EQ(scenes_.GetVisibility(solution_, &first_), 0);
}

TEST_F(SceneVisibilityTest, HidingSendsOneChangePerSceneForEachItemThatWasVisible)
{
    // With the solution switched on, all four items are effectively visible before the model is
    // hidden. The messages of this preparation are cleared so they do not enter the count.
    scenes_.SetVisibility(solution_, nullptr, 0);
    heard_.entries.clear();
    EXPECT_EQ(scenes_.SetVisibility(&model_, &first_, 3), 2);
    // Model, solution, diamond and layer were all visible, in two scenes.
    size_t changes = 0;
    for (const auto& [type, item, scene, visible] : heard_.entries)
        if (type == MSG_TI_SCENE_EFF_VISIBILITY_CHANGED) {
            ++changes;
            EXPECT_EQ(visible, 0);
        }
    // Four items that were visible times two scenes gives 8, although the call named just the
    // first scene.
    EXPECT_EQ(changes, 8u);
    ASSERT_FALSE(heard_.entries.empty());
    // The item's own change comes last, after the effective changes it caused, and names the model
    // alone.
    EXPECT_EQ(heard_.entries.back(), std::make_tuple(MSG_TI_VISIBILITY_CHANGED, static_cast<SceneItem*>(&model_),
                                                     static_cast<Scene*>(nullptr), -1));

    // Showing again tells only what was hidden by the model: the solution
    // (and its diamond) stay as they were switched.
    heard_.entries.clear();
    scenes_.SetVisibility(solution_, nullptr, 1);
    // The single entry is the solution's own visibility message. It was already effectively hidden
    // by the model, so no scene gets an effective change.
    EXPECT_EQ(heard_.entries.size(), 1u);  // nothing effective changed under a hidden model
    heard_.entries.clear();
    scenes_.SetVisibility(&model_, &first_, 2);
    changes = 0;
    for (const auto& [type, item, scene, visible] : heard_.entries)
        if (type == MSG_TI_SCENE_EFF_VISIBILITY_CHANGED) {
            ++changes;
            // The solution was put back to 1, so it and its diamond stay hidden and must not be
            // announced.
            EXPECT_TRUE(item == &model_ || item == layer_);
            EXPECT_EQ(visible, 1);
        }
    // Model and layer in two scenes each: 2 x 2 = 4.
    EXPECT_EQ(changes, 4u);
}

TEST_F(SceneVisibilityTest, TheStateItHasAlreadySendsNothing)
{
    // 2 is the layer's default state, so the call returns the same value and sends neither kind of
    // message.
    EXPECT_EQ(scenes_.SetVisibility(layer_, &first_, 2), 2);
    EXPECT_TRUE(heard_.entries.empty());
}

TEST_F(SceneVisibilityTest, IconsFollowTheActiveSceneAndTheActiveMark)
{
    scenes_.SetVisibility(solution_, nullptr, 0);
    struct Case {
        const char* what;
        int solutionState;
        bool active;
        bool withScene;
        int image;
    };
    // The active mark wins over the rest and gives 4, with or without a scene. Otherwise a missing
    // scene gives 0, an effectively visible item 2 and a hidden one 1.
    const Case cases[] = {
        {"shown", 0, false, true, 2},
        {"shown diamond of a hidden solution", 1, false, true, 1},
        {"active diamond of a hidden solution", 1, true, true, 4},
        {"no active scene", 0, false, false, 0},
        {"active without a scene", 1, true, false, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The diamond's own state stays at 2 throughout; its icon changes through the state of its
        // visibility parent.
        scenes_.SetVisibility(solution_, nullptr, c.solutionState);
        diamond_->SetStateFlag(c.active);
        IconChoser icon(&scenes_, c.withScene ? scenes_.GetActiveScene() : nullptr);
        icon.Accept(diamond_);
        EXPECT_EQ(icon.GetImage(), c.image);
    }
    // A layer without an engine layer is not visited: the icon stays 0.
    LayerTreeItem empty(nullptr, nullptr);
    // A fresh chooser is needed, since the ones in the loop already carry an image from their
    // diamond.
    IconChoser icon(&scenes_, scenes_.GetActiveScene());
    icon.Accept(&empty);
    EXPECT_EQ(icon.GetImage(), 0);
}

}  // namespace

namespace scene_visibility_test {

// The direction v turned by a spin.
DEVORU Turn(const SPIN& spin, const DEVORU& v)
{
    return spin(v);
}

// True when two spins turn every axis the same way.
bool SameRotation(const SPIN& a, const SPIN& b)
{
    // Two rotations that agree on the three base axes agree on every direction. Comparing the
    // turned axes with a tolerance also avoids relying on how a spin is stored.
    for (const DEVORU& axis : {DEVORU(1, 0, 0), DEVORU(0, 1, 0), DEVORU(0, 0, 1)})
        if (abs(Turn(a, axis) - Turn(b, axis)) > 1e-9)
            return false;
    return true;
}

// Scenes whose cameras all start in different orientations, so that turning together in model
// space can be told apart from merely receiving the same camera motion.
class SceneMotionTest : public ::testing::Test {
protected:
    void AddScenes(int count)
    {
        for (int i = 0; i < count; ++i) {
            // The name, s0, s1 and so on, starts the scene's journal lines, which the tests
            // compare literally.
            scenes_.push_back(std::make_unique<TestScene>("s" + std::to_string(i), journal_));
            // Every camera starts turned its own way.
            scenes_.back()->camera.SetConform(
                CONFORM(SPIN(DEVORU(1, i, 0.5), 0.3 * (i + 1)), DEVORU(0, 0, 0), 0.15));
            // The manager gets a plain pointer; the scene is owned by scenes_.
            manager_.AddScene(scenes_.back().get());
        }
    }
    // Returned by value, so a spin kept from before a motion does not change with the camera.
    SPIN Spin(int i) const { return scenes_[static_cast<size_t>(i)]->camera.GetConform().spin; }
    // Turns scene i by m in its camera's coordinates; answers each scene's
    // model-space turn (R^-1 R').
    std::vector<SPIN> TurnScene(int index, const SPIN& m)
    {
        // The spins must be copied before the motion, because the turn is worked out from the old
        // and the new one. With R' = mR for the turned camera, R^-1 R' is R^-1 m R, which is free
        // of the camera's own orientation on the outside.
        std::vector<SPIN> before;
        for (size_t i = 0; i < scenes_.size(); ++i)
            before.push_back(Spin(static_cast<int>(i)));
        manager_.ApplyMotion(scenes_[static_cast<size_t>(index)].get(), CONFORM(m, DEVORU(0, 0, 0), 1.0));
        std::vector<SPIN> turns;
        for (size_t i = 0; i < scenes_.size(); ++i)
            turns.push_back(~before[i] * Spin(static_cast<int>(i)));
        return turns;
    }

    Journal journal_;
    SceneManager manager_;
    std::vector<std::unique_ptr<TestScene>> scenes_;
};

TEST_F(SceneMotionTest, TheFirstThreeOfFourScenesTurnTogether)
{
    AddScenes(4);
    const SPIN m(DEVORU(0, 0, 1), 0.4);
    // The camera-space turn m expressed in model space. It uses scene 0's spin, so it has to be
    // computed before TurnScene changes that spin.
    const SPIN local = ~Spin(0) * m * Spin(0);
    std::vector<SPIN> turns = TurnScene(0, m);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(SameRotation(turns[static_cast<size_t>(i)], local)) << i;
    EXPECT_TRUE(SameRotation(turns[3], getIdentitySpin()));

    // The fourth turns alone.
    turns = TurnScene(3, m);
    // TurnScene reads the starting spins anew on each call, so the earlier turn of the first three
    // does not show up here.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(SameRotation(turns[static_cast<size_t>(i)], getIdentitySpin())) << i;
    EXPECT_FALSE(SameRotation(turns[3], getIdentitySpin()));
}

TEST_F(SceneMotionTest, OfTwoScenesTheLastIsNeverTurnedAlong)
{
    AddScenes(2);
    const SPIN m(DEVORU(0, 1, 0), 0.25);
    std::vector<SPIN> turns = TurnScene(1, m);
    // The link runs one way: turning the last scene takes the first along, while turning the first
    // leaves the last where it is, as the next call shows.
    EXPECT_TRUE(SameRotation(turns[0], turns[1]));
    turns = TurnScene(0, m);
    EXPECT_TRUE(SameRotation(turns[1], getIdentitySpin()));
    EXPECT_FALSE(SameRotation(turns[0], getIdentitySpin()));
}

TEST_F(SceneMotionTest, APhotoFixedCameraTurnsWithoutARefresh)
{
    AddScenes(3);
    scenes_[1]->cameraFixed = true;
    // Drops whatever adding the scenes wrote, so the comparison sees the motion alone.
    journal_.lines.clear();
    TurnScene(0, SPIN(DEVORU(0, 0, 1), 0.1));
    // The exact match rules out a refresh of the fixed scene s1 and also of s2, the last of the
    // three.
    EXPECT_EQ(journal_.lines, (std::vector<std::string>{"s0 refresh 0"}));
}

TEST_F(SceneMotionTest, CentringMovesEveryCameraOntoTheTarget)
{
    AddScenes(2);
    manager_.CenterOnObject(CONFORM(getIdentitySpin(), DEVORU(1, 2, 3), 2.0));
    for (int i = 0; i < 2; ++i) {
        const CONFORM view = scenes_[static_cast<size_t>(i)]->camera.GetConform();
        // The starting scale of 0.15 from AddScenes times the target's 2.0 gives 0.3.
        EXPECT_NEAR(view.scale, 0.3, 1e-12);
    }
}

TEST_F(SceneMotionTest, TheMovementPanelNeedsAnActiveScene)
{
    std::vector<std::string> shown;
    // The presenter takes the place of a real message box, which would block the run, and collects
    // the text instead. It refers to the local shown, so it has to be removed before the test
    // ends.
    SetMessageBoxPresenter([&](const std::string& text, const std::string&, int) {
        shown.push_back(text);
        return IDOK;
    });
    const CONFORM motion(SPIN(DEVORU(0, 0, 1), 0.2), DEVORU(0, 0, 0), 1.0);
    // The message is given the address of motion, so motion is declared first and outlives it. The
    // same message serves both calls.
    MessageMovePanelModel move(&motion);
    manager_.OnUpdate(nullptr, &move);
    EXPECT_EQ(shown, std::vector<std::string>{"Not found active scene for modifying viewport"});
    // Adding the scene is enough to make it active; nothing else selects one before the message is
    // sent again.
    AddScenes(1);
    const SPIN before = Spin(0);
    manager_.OnUpdate(nullptr, &move);
    EXPECT_FALSE(SameRotation(before, Spin(0)));
    SetMessageBoxPresenter(nullptr);
}

TEST(SceneCameraTest, RenderModesAndComposition)
{
    SceneCamera camera;
    EXPECT_TRUE(SameRotation(camera.GetConform().spin, getIdentitySpin()));
    EXPECT_EQ(camera.GetConform().scale, 1.0);
    camera.SetRenderMode(4, 1);
    camera.SetRenderMode(1, 8);
    // For modes 4 and 1 the values read back, 2 and 0, are not the ones passed in, while mode 3
    // below keeps its 5.
    EXPECT_EQ(camera.GetRenderMode(1), 0);
    EXPECT_EQ(camera.renderModes[4], 2);
    camera.SetRenderMode(3, 5);
    EXPECT_EQ(camera.GetRenderMode(3), 5);
    // A mode that was not set reads 0.
    EXPECT_EQ(camera.GetRenderMode(7), 0);
    SceneCamera copy;
    copy.CopyRenderModes(camera);
    EXPECT_EQ(copy.GetRenderMode(3), 5);

    // A relative motion goes before the present view.
    camera.SetConform(CONFORM(getIdentitySpin(), DEVORU(1, 0, 0), 2.0));
    camera.ApplyConform(CONFORM(SPIN(DEVORU(0, 0, 1), std::numbers::pi / 2), DEVORU(0, 0, 0), 1.0));
    // The old view takes (1,0,0) to 2 x (1,0,0) + (1,0,0) = (3,0,0), and the quarter turn about z
    // then gives (0,3,0). In the opposite order the result would be (1,2,0).
    const DEVORU mapped = camera.GetConform()(DEVORU(1, 0, 0));
    EXPECT_NEAR(abs(mapped - DEVORU(0, 3, 0)), 0.0, 1e-12);

    camera.SetRefractionBody(nullptr, -1);
    // An index of -1 is replaced by 1.0, while 2.42 below is kept as given; a null body is
    // accepted in both calls.
    EXPECT_EQ(camera.refractiveIndex, 1.0);
    camera.SetRefractionBody(nullptr, 2.42);
    EXPECT_EQ(camera.refractiveIndex, 2.42);
}

TEST_F(SceneVisibilityTest, ADeletedItemLeavesNoRecordBehind)
{
    // Both children get a state other than their default, so that a lost record can be seen as a
    // return to 2 and 1.
    scenes_.SetVisibility(layer_, nullptr, 3);
    scenes_.SetVisibility(solution_, nullptr, 0);
    // The message names the model, yet the records checked are those of its children: deletion has
    // to clear the whole subtree. The tree itself stays alive, so the items can still be queried
    // afterwards.
    auto* deleted = new MessageTIDeleted(&model_, nullptr);
    scenes_.OnUpdate(nullptr, deleted);
    deleted->Release();
    EXPECT_EQ(scenes_.GetVisibility(layer_, nullptr), 2);
    EXPECT_EQ(scenes_.GetVisibility(solution_, nullptr), 1);
}

}  // namespace

namespace scene_visibility_test {

// An element that logs its draws and cache drops.
class LoggingElement final : public FigureViewportElement {
public:
    // Keeps a reference to the log, which therefore has to outlive the element.
    LoggingElement(SceneItem* item, std::vector<std::string>& log, std::string name)
        : item_(item), log_(log), name_(std::move(name))
    {
    }
    SceneItem* GetItem() const override { return item_; }
    // Both arguments are ignored, which lets the tests draw with a null context.
    void Draw(void*, SceneCamera&) override { log_.push_back("draw " + name_); }
    void Invalidate() override { log_.push_back("drop " + name_); }

private:
    SceneItem* item_;
    std::vector<std::string>& log_;
    std::string name_;
};

class CountingViewport final : public SceneViewport {
public:
    using SceneViewport::SceneViewport;
    int repaints = 0;

protected:
    // Counts the repaint requests instead of passing them to a window, so the tests need none.
    void Invalidate() override { ++repaints; }
};

// Adds a viewport on the first scene to the tree and scenes of the base fixture, with elements
// that write to log_ in place of the real ones.
class SceneViewportTest : public SceneVisibilityTest {
protected:
    void SetUp() override
    {
        SceneVisibilityTest::SetUp();
        // Saved before the replacement, so that TearDown can put it back.
        previousFactory_ = GetFigureElementFactory();
        // The factory captures this fixture, so it must not stay installed after the test.
        SetFigureElementFactory([this](SceneItem* item) -> FigureViewportElement* {
            const std::string name = item == &model_ ? "model" : item == solution_ ? "solution"
                                   : item == diamond_ ? "diamond" : "layer";
            return new LoggingElement(item, log_, name);
        });
        viewport_ = std::make_unique<CountingViewport>(&first_, &scenes_);
        // Without this, repaint requests would only mark the viewport dirty and the counter would
        // stay at 0.
        viewport_->SetHasWindow(true);
    }
    void TearDown() override
    {
        // The viewport goes first, while the scene, the manager, the items and the log it was
        // built on still exist.
        viewport_.reset();
        SetFigureElementFactory(previousFactory_);  // the application's, for the tests after this one
        SceneVisibilityTest::TearDown();
    }

    FigureElementFactory previousFactory_;
    std::vector<std::string> log_;
    std::unique_ptr<CountingViewport> viewport_;
};

TEST_F(SceneViewportTest, ANewViewportsCameraIsTheIdentityScaledDown)
{
    const CONFORM view = viewport_->GetCamera().GetConform();
    EXPECT_TRUE(SameRotation(view.spin, getIdentitySpin()));
    EXPECT_EQ(abs(view.shift), 0.0);
    EXPECT_DOUBLE_EQ(view.scale, 0.15);
}

TEST_F(SceneViewportTest, ShowsTheVisibleItemsAndDrawsTheLastShownFirst)
{
    // The model is added before the layer, and the drawing below runs in the reverse order.
    viewport_->AddSubtree(&model_);
    // The solution is hidden by default, and with it its diamond.
    EXPECT_EQ(viewport_->GetContainer().VisibleCount(), 2u);
    viewport_->GetContainer().Draw(nullptr);
    EXPECT_EQ(log_, (std::vector<std::string>{"draw layer", "draw model"}));

    // Effective visibility of another scene changes nothing here.
    const int repaints = viewport_->repaints;
    // The message says the layer became hidden, but in the second scene; the viewport shows the
    // first and has to ignore it.
    auto* other = new MessageTISceneEffVisibilityChanged(layer_, &second_, 0);
    viewport_->OnUpdate(nullptr, other);
    other->Release();
    EXPECT_EQ(viewport_->GetContainer().VisibleCount(), 2u);
    // Hiding what is not shown is no change and no repaint.
    viewport_->HideItem(diamond_);
    EXPECT_EQ(viewport_->repaints, repaints);
    // The scene manager's change reaches the viewport through the item.
    layer_->AddObserver(viewport_.get());
    // The change is announced for both scenes and then for the item itself, yet it must cost just
    // one repaint, since one of these messages concerns what this viewport shows.
    scenes_.SetVisibility(layer_, &first_, 3);
    EXPECT_EQ(viewport_->GetContainer().VisibleCount(), 1u);
    EXPECT_EQ(viewport_->repaints, repaints + 1);

    // An update of an item that is not shown drops its caches only.
    log_.clear();
    MessageUpdateTreeItem update(layer_);
    // The layer was hidden above, so its element is still known to the container but not shown:
    // its cache is dropped without a repaint.
    viewport_->GetContainer().OnUpdate(nullptr, &update);
    EXPECT_EQ(log_, std::vector<std::string>{"drop layer"});
    EXPECT_EQ(viewport_->repaints, repaints + 1);
    viewport_->RemoveSubtree(&model_);
    EXPECT_EQ(viewport_->GetContainer().VisibleCount(), 0u);
}

TEST_F(SceneViewportTest, HeldUpdatesRepaintOnceWhenReleased)
{
    MessageDisableGuiUpdate disable;
    MessageEnableGuiUpdate enable;
    MessageSceneNeedRefresh refresh(0);
    viewport_->OnUpdate(nullptr, &disable);
    // Holds are counted: after two disables the first enable still leaves one hold in place, and
    // the second one releases the repaint.
    viewport_->OnUpdate(nullptr, &disable);
    viewport_->OnUpdate(nullptr, &refresh);
    viewport_->OnUpdate(nullptr, &enable);
    EXPECT_EQ(viewport_->repaints, 0);
    // The refresh that came in during the hold is remembered as dirty, not lost.
    EXPECT_TRUE(viewport_->IsDirty());
    viewport_->OnUpdate(nullptr, &enable);
    EXPECT_EQ(viewport_->repaints, 1);
    viewport_->OnUpdate(nullptr, &refresh);
    EXPECT_EQ(viewport_->repaints, 2);
    // Two refreshes of level 0 so far, and the one sent during the hold reached the cache as well:
    // a hold delays the repaint, not the cache update.
    EXPECT_EQ(first_.photoCacheLevels, (std::vector<int>{0, 0}));  // each refresh reaches the scene's cache

    // Without a window the request waits.
    viewport_->SetHasWindow(false);
    viewport_->OnUpdate(nullptr, &refresh);
    EXPECT_EQ(viewport_->repaints, 2);
    EXPECT_TRUE(viewport_->IsDirty());
}

}  // namespace

namespace scene_visibility_test {

// A diamond item with a given axis.
class DiamondNode final : public TreeItem {
public:
    explicit DiamondNode(const DEVORU& axis) : axis_(axis) {}
    bool IsDiamond() const override { return true; }
    // Copies the axis out and returns true to say that there is one.
    bool GetDiamondAxis(DEVORU* axis) const override
    {
        *axis = axis_;
        return true;
    }

private:
    DEVORU axis_;
};

class TestHost final : public SceneHost {
public:
    int GetSceneWorkMode() const override { return mode; }
    // Records the code and ignores the other argument, so a test can tell an event sent through
    // the host from one written to a scene's journal.
    bool BroadcastSceneEvent(int code, intptr_t) override
    {
        broadcast.push_back(code);
        return true;
    }
    int mode = 0;
    std::vector<int> broadcast;
};

// Four scenes, so that the first three turn together and the fourth, s3, stands apart, plus a host
// whose mode decides what a selection does.
class SelectionTest : public SceneMotionTest {
protected:
    void SetUp() override
    {
        AddScenes(4);
        manager_.SetHost(&host_);
    }
    TestHost host_;
    // A unit vector, 0.36 + 0.64 = 1, so the turned axis can be compared directly with a base
    // axis.
    DiamondNode diamond_{DEVORU(0.6, 0, 0.8)};
    Node other_;
};

TEST_F(SelectionTest, ModesTwoAndFiveAnnounceADiamond)
{
    host_.mode = 2;
    manager_.OnItemSelected(&other_, nullptr);
    manager_.OnItemSelected(&diamond_, nullptr);
    // One entry for two selections: the ordinary item announced nothing.
    EXPECT_EQ(host_.broadcast, std::vector<int>{1281});
    host_.mode = 5;
    journal_.lines.clear();
    manager_.OnItemSelected(&other_, &diamond_);  // the previous item counts too
    // In mode 5 the event goes to the fourth scene itself, where mode 2 went through the host.
    EXPECT_EQ(journal_.lines, std::vector<std::string>{"s3 event 1281"});
    manager_.OnItemSelected(nullptr, &diamond_);
    // The journal was not cleared, so a size of 1 means that an empty selection adds nothing, even
    // though the previous item is a diamond.
    EXPECT_EQ(journal_.lines.size(), 1u);
}

TEST_F(SelectionTest, ModeFourTurnsTheViewsTowardTheDiamondsAxis)
{
    host_.mode = 4;
    const DEVORU axis(0.6, 0, 0.8);
    std::vector<SPIN> before;
    for (int i = 0; i < 4; ++i)
        before.push_back(Spin(i));
    journal_.lines.clear();
    manager_.OnItemSelected(&diamond_, nullptr);
    // Scene 0 sees the axis upward; scenes 1 and 2 turned the same way in
    // model space; scene 3 looks along it.
    EXPECT_NEAR(abs(Spin(0)(axis) - DEVORU(0, 1, 0)), 0.0, 1e-9);
    // The turn of scene 0 in model space. Scenes 1 and 2 started in other orientations, so they
    // must match this turn and not scene 0's final spin.
    const SPIN k = ~before[0] * Spin(0);
    for (int i = 1; i < 3; ++i)
        EXPECT_TRUE(SameRotation(~before[static_cast<size_t>(i)] * Spin(i), k)) << i;
    EXPECT_NEAR(abs(Spin(3)(axis) - DEVORU(0, 0, 1)), 0.0, 1e-9);
    // The three linked scenes turn without an event; the fourth is the one told.
    EXPECT_EQ(journal_.lines, std::vector<std::string>{"s3 event 1281"});

    // Already aligned: scene 3 stays and hears nothing.
    journal_.lines.clear();
    manager_.OnItemSelected(&diamond_, nullptr);
    EXPECT_TRUE(journal_.lines.empty());
}

}  // namespace
