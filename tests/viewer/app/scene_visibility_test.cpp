// Visibility of tree items in the scenes: the recorded states, effective
// visibility through the visibility parents, the messages a change sends,
// and the row icons chosen from them.

#include "TestPanels.h"

#include "viewer/scene/SceneItem.h"
#include "viewer/scene/SceneManager.h"
#include "viewer/shell/TreeItems.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

// An item with a default visibility and children of its own.
class Node final : public TreeItem {
public:
    explicit Node(int defaultState = 2) : default_(defaultState) {}
    int GetDefaultVisibility() const override { return default_; }
    bool HasChildren() const override { return !children_.empty(); }
    std::vector<TreeItem*> GetChildren() const override { return children_; }
    void Accept(Visitor* visitor, bool) override { visitor->VisitDefault(this); }
    Node* Add(int defaultState = 2)
    {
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
    uint32_t AddRef() override { return 1; }
    uint32_t Release() override { return 1; }
    void OnUpdate(Kavem::ISubject*, Kavem::IMessage* message) override
    {
        if (message->GetTypeID() == MSG_TI_SCENE_EFF_VISIBILITY_CHANGED) {
            auto* changed = static_cast<MessageTISceneEffVisibilityChanged*>(message);
            entries.emplace_back(MSG_TI_SCENE_EFF_VISIBILITY_CHANGED, changed->item, changed->scene, changed->visible);
        } else if (message->GetTypeID() == MSG_TI_VISIBILITY_CHANGED) {
            entries.emplace_back(MSG_TI_VISIBILITY_CHANGED, static_cast<MessageTIVisibilityChanged*>(message)->item,
                                 nullptr, -1);
        }
    }
    std::vector<std::tuple<uint32_t, SceneItem*, Scene*, int>> entries;
};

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
        for (TreeItem* item : {static_cast<TreeItem*>(&model_), static_cast<TreeItem*>(solution_),
                               static_cast<TreeItem*>(diamond_), static_cast<TreeItem*>(layer_)})
            item->RemoveObserver(&heard_);
    }

    Journal journal_;
    TestScene first_{"one", journal_};
    TestScene second_{"two", journal_};
    SceneManager scenes_;
    Node model_;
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
        int old;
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
    for (const Step& step : steps) {
        SCOPED_TRACE(step.state);
        Node* item = step.solution ? solution_ : layer_;
        EXPECT_EQ(scenes_.SetVisibility(item, &first_, step.state), step.old);
        EXPECT_EQ(scenes_.GetVisibility(item, &second_), step.after);  // the same in every scene
    }
}

TEST_F(SceneVisibilityTest, EffectiveVisibilityWalksTheVisibilityParents)
{
    EXPECT_TRUE(scenes_.IsEffectivelyVisible(&model_, &first_));
    EXPECT_FALSE(scenes_.IsEffectivelyVisible(diamond_, &first_));  // its solution is hidden by default
    scenes_.SetVisibility(solution_, &first_, 0);
    EXPECT_TRUE(scenes_.IsEffectivelyVisible(diamond_, &first_));
    scenes_.SetVisibility(&model_, &first_, 3);
    EXPECT_FALSE(scenes_.IsEffectivelyVisible(solution_, &first_));
    EXPECT_EQ(scenes_.GetVisibility(solution_, &first_), 0);
}

TEST_F(SceneVisibilityTest, HidingSendsOneChangePerSceneForEachItemThatWasVisible)
{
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
    EXPECT_EQ(changes, 8u);
    ASSERT_FALSE(heard_.entries.empty());
    EXPECT_EQ(heard_.entries.back(), std::make_tuple(MSG_TI_VISIBILITY_CHANGED, static_cast<SceneItem*>(&model_),
                                                     static_cast<Scene*>(nullptr), -1));

    // Showing again tells only what was hidden by the model: the solution
    // (and its diamond) stay as they were switched.
    heard_.entries.clear();
    scenes_.SetVisibility(solution_, nullptr, 1);
    EXPECT_EQ(heard_.entries.size(), 1u);  // nothing effective changed under a hidden model
    heard_.entries.clear();
    scenes_.SetVisibility(&model_, &first_, 2);
    changes = 0;
    for (const auto& [type, item, scene, visible] : heard_.entries)
        if (type == MSG_TI_SCENE_EFF_VISIBILITY_CHANGED) {
            ++changes;
            EXPECT_TRUE(item == &model_ || item == layer_);
            EXPECT_EQ(visible, 1);
        }
    EXPECT_EQ(changes, 4u);
}

TEST_F(SceneVisibilityTest, TheStateItHasAlreadySendsNothing)
{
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
    const Case cases[] = {
        {"shown", 0, false, true, 2},
        {"shown diamond of a hidden solution", 1, false, true, 1},
        {"active diamond of a hidden solution", 1, true, true, 4},
        {"no active scene", 0, false, false, 0},
        {"active without a scene", 1, true, false, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scenes_.SetVisibility(solution_, nullptr, c.solutionState);
        diamond_->SetStateFlag(c.active);
        IconChoser icon(&scenes_, c.withScene ? scenes_.GetActiveScene() : nullptr);
        icon.Accept(diamond_);
        EXPECT_EQ(icon.GetImage(), c.image);
    }
    // A layer without an engine layer is not visited: the icon stays 0.
    LayerTreeItem empty(nullptr, nullptr);
    IconChoser icon(&scenes_, scenes_.GetActiveScene());
    icon.Accept(&empty);
    EXPECT_EQ(icon.GetImage(), 0);
}

}  // namespace
