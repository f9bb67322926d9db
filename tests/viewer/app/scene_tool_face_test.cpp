// The scene manager's face for plug-ins: the scene tools' order, layers
// and input walk, the stereo blocks and the object table.

#include "TestPanels.h"

#include "viewer/automation/AutoSceneManager.h"
#include "viewer/automation/VitrelAutomation.h"
#include "viewer/scene/SceneItem.h"
#include "viewer/scene/SceneManager.h"
#include "viewer/shell/Layout.h"
#include "viewer/shell/TreeItems.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace scene_tool_face_test {

// Drives a SceneManager through the face it gives to plug-ins, with fakes for its scene, host,
// tree and tools. The tools write into one shared list, heard_, so its lines show the order in
// which a call went from tool to tool, while the scene writes into journal_. A test adds tools,
// sets their flags, makes a call and compares the lists. The fixture declares manager_ last, so it
// is destroyed first and the tools it still lists are alive when it lets them go.
constexpr GUID ID_A = MakeGuid("{00000001-0000-0000-0000-000000000000}");
constexpr GUID ID_B = MakeGuid("{00000002-0000-0000-0000-000000000000}");
constexpr GUID ID_D = MakeGuid("{00000004-0000-0000-0000-000000000000}");

// A scene tool that records what it hears into a shared list and answers
// its input with a chosen value; faces can be left out.
class FakeTool final : public IVitrelCustomTool,
                       public IVitrelCustomDraw,
                       public IVitrelCustomInput,
                       public IVitrelCustomMenu {
public:
    FakeTool(std::string name, const GUID& id, std::vector<std::string>& heard) : name_(std::move(name)), id_(id), heard_(heard) {}
    int AddRef() override { return ++count; }
    // Does not delete at zero: the tools are fixture members or locals, and the count exists to be
    // read by the tests.
    int Release() override { return --count; }
    int GetVersion() override { return 1; }
    int GetKind() override { return 3; }
    const GUID* GetGuid() override { return &id_; }
    void OnEvent(int code, intptr_t) override { heard_.push_back(name_ + " event " + std::to_string(code)); }
    // A null answer is how a tool says it lacks this face; the flags let a test take faces away
    // one at a time.
    IVitrelCustomDraw* GetCustomDraw() override { return draws ? this : nullptr; }
    IVitrelCustomInput* GetInput() override { return takesInput ? this : nullptr; }
    IVitrelCustomMenu* GetMenu() override { return fillsMenu ? this : nullptr; }
    const char* GetName() override { return name_.c_str(); }

    void Draw2D(I2DSceneDraw*) override { heard_.push_back(name_ + " 2d"); }
    void Draw3D(I3DSceneDraw*) override { heard_.push_back(name_ + " 3d"); }
    bool OnMouse(uint32_t message, uint32_t, int x, int y, ISceneContext*, void*) override
    {
        heard_.push_back(name_ + " mouse " + std::to_string(message) + " " + std::to_string(x) + "," + std::to_string(y));
        // The answer decides whether the walk goes on to the next tool.
        return consumes;
    }
    bool OnKey(uint32_t message, uint32_t key, uint32_t, uint32_t) override
    {
        heard_.push_back(name_ + " key " + std::to_string(message) + " " + std::to_string(key));
        return consumes;
    }
    bool OnSetCursor(uint32_t message) override
    {
        heard_.push_back(name_ + " cursor " + std::to_string(message));
        return consumes;
    }
    bool FillContextMenu(int x, int, int, int, IVitrelContextMenu*) override
    {
        heard_.push_back(name_ + " menu " + std::to_string(x));
        return true;
    }

    // Starts at 1 for the test's own hold, so a tool in the manager's list reads 2.
    int count = 1;
    bool draws = true;
    bool takesInput = true;
    bool fillsMenu = false;
    bool consumes = false;

private:
    std::string name_;
    GUID id_;
    // A reference to the fixture's list, which must therefore be declared before the tools.
    std::vector<std::string>& heard_;
};

class RecordingMenu final : public IVitrelContextMenu {
public:
    // Keeps the tool announced for the entries, so a test can see whose entries the menu is about
    // to get.
    void BeginToolEntries(IVitrelCustomMenu*, IVitrelCustomTool* tool) override { tools.push_back(tool); }
    std::vector<IVitrelCustomTool*> tools;
};

// An item with children of its own that can be taken out of the tree.
class Node final : public TreeItem {
public:
    // The state a node has before anything is set: the object table test reads 2 first.
    int GetDefaultVisibility() const override { return 2; }
    bool HasChildren() const override { return !children_.empty(); }
    std::vector<TreeItem*> GetChildren() const override { return children_; }
    void Accept(Visitor* visitor, bool) override { visitor->VisitDefault(this); }
    Node* Add()
    {
        owned_.push_back(std::make_unique<Node>());
        children_.push_back(owned_.back().get());
        // Without this link, hiding a node would not hide the nodes below it.
        owned_.back()->SetVisibilityParent(this);
        return owned_.back().get();
    }
    // Takes the node out of the visible children only. owned_ keeps it alive, so a pointer to it
    // stays valid while a walk of the tree no longer meets it.
    void Detach(Node* child) { std::erase(children_, child); }

private:
    std::vector<TreeItem*> children_;
    std::vector<std::unique_ptr<Node>> owned_;
};

class Tree final : public SceneTree {
public:
    SceneItem* GetRootSceneItem() const override { return root; }
    void NotifyTreeObservers(Kavem::IMessage*) override {}
    Node* root = nullptr;
};

class Host final : public SceneHost {
public:
    int GetSceneWorkMode() const override { return 0; }
    bool BroadcastSceneEvent(int, intptr_t) override { return true; }
    void SetSceneBusy(bool on) override { busy = on; }
    bool IsSceneStereoOn() const override { return stereo; }
    bool busy = false;
    // On by default, so that in the stereo tests a block is the only thing that turns stereo off
    // until a test clears this.
    bool stereo = true;
};

class SceneToolFaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        manager_.SetHost(&host_);
        manager_.AddScene(&scene_);
    }
    CVitrelAutoSceneManager& Face() { return *manager_.GetAutoSceneManager(); }
    std::vector<std::string> Order()
    {
        std::vector<std::string> names;
        for (size_t i = 0; i < Face().ToolCount(); ++i)
            names.push_back(Face().GetTool(i)->GetName());
        return names;
    }
    // Counts the journal lines of the scene named "s" for a refresh with argument 0; refreshes
    // with other values are not counted.
    int Refreshes() const { return static_cast<int>(std::count(journal_.lines.begin(), journal_.lines.end(), "s refresh 0")); }

    std::vector<std::string> heard_;
    FakeTool a_{"A", ID_A, heard_};
    FakeTool b_{"B", ID_B, heard_};
    // This tool and the next two are told apart by their ids, which the manager treats specially;
    // the names serve the lists only.
    FakeTool closing_{"C", TOOL_CLOSING_SCENE, heard_};
    FakeTool layer950_{"L", TOOL_LAYER_950, heard_};
    FakeTool progress_{"P", IID_IVitrelSceneProgress, heard_};
    Journal journal_;
    TestScene scene_{"s", journal_};
    Host host_;
    SceneManager manager_;
};

TEST_F(SceneToolFaceTest, TheClosingToolStaysLast)
{
    EXPECT_TRUE(Face().AddSceneTool(&a_, 0));
    EXPECT_TRUE(Face().AddSceneTool(&closing_, 0));
    EXPECT_TRUE(Face().AddSceneTool(&b_, 0));
    // B was added after C and still stands before it.
    EXPECT_EQ(Order(), (std::vector<std::string>{"A", "B", "C"}));
    // The events follow the order of the calls, not the order in the list. A tool hears code 2
    // when it is added and code 3 when it is removed.
    EXPECT_EQ(heard_, (std::vector<std::string>{"A event 2", "C event 2", "B event 2"}));

    heard_.clear();
    // A tool already listed is refused, and so is null; neither call sends an event.
    EXPECT_FALSE(Face().AddSceneTool(&a_, 0));
    EXPECT_FALSE(Face().AddSceneTool(nullptr, 0));
    EXPECT_TRUE(heard_.empty());
    EXPECT_TRUE(Face().RemoveSceneTool(&closing_));
    EXPECT_FALSE(Face().RemoveSceneTool(&closing_));
    EXPECT_EQ(heard_, std::vector<std::string>{"C event 3"});
    // Without the closing tool, tools keep the order of addition.
    Face().AddSceneTool(&closing_, 0);
    // Traced: A, B, C loses A and becomes B, C. Adding A again puts it behind B but before the
    // closing tool, giving B, A, C.
    Face().RemoveSceneTool(&a_);
    Face().AddSceneTool(&a_, 0);
    EXPECT_EQ(Order(), (std::vector<std::string>{"B", "A", "C"}));
}

TEST_F(SceneToolFaceTest, AListedToolIsHeldUntilRemovedOrTheManagerGoes)
{
    Face().AddSceneTool(&a_, 0);
    Face().AddSceneTool(&b_, 0);
    // One hold by the test and one by the list.
    EXPECT_EQ(a_.count, 2);
    Face().RemoveSceneTool(&a_);
    EXPECT_EQ(a_.count, 1);
    {
        Host host;
        auto manager = std::make_unique<SceneManager>();
        CVitrelAutoSceneManager* face = manager->GetAutoSceneManager();
        face->AddRef();  // a plug-in keeps the face
        face->AddSceneTool(&a_, 0);
        // The face outlives its manager through the reference taken above. From here on its calls
        // must answer false or -1 instead of reaching into the destroyed manager.
        manager.reset();
        EXPECT_EQ(a_.count, 1);  // let go with the manager, not told
        EXPECT_EQ(heard_.back(), "A event 2");
        EXPECT_FALSE(face->Refresh());
        EXPECT_FALSE(face->IsStereoActive());
        // host serves merely as an address to look up; nothing is registered for it.
        EXPECT_EQ(face->GetObjectVisibility(&host), -1);
        face->Release();
    }
}

TEST_F(SceneToolFaceTest, FindSceneToolCountsTheToolsWithInputBeforeIt)
{
    b_.takesInput = false;
    FakeTool d{"D", ID_D, heard_};
    Face().AddSceneTool(&a_, 0);
    Face().AddSceneTool(&b_, 0);
    Face().AddSceneTool(&d, 0);
    // The result is one more than the number of earlier tools that take input. A has none before
    // it and gives 1, B has A and gives 2. D also gives 2, because B takes no input and is not
    // counted. An id that is not listed gives 0.
    EXPECT_EQ(Face().FindSceneTool(ID_A), 1);
    EXPECT_EQ(Face().FindSceneTool(ID_B), 2);
    EXPECT_EQ(Face().FindSceneTool(ID_D), 2);
    EXPECT_EQ(Face().FindSceneTool(TOOL_CLOSING_SCENE), 0);
    // d is a local and dies before manager_, so it must leave the list here.
    Face().RemoveSceneTool(&d);
}

TEST_F(SceneToolFaceTest, TheFirstToolThatTakesInputEndsTheWalk)
{
    FakeTool d{"D", ID_D, heard_};
    b_.takesInput = false;  // skipped
    Face().AddSceneTool(&b_, 0);
    Face().AddSceneTool(&a_, 0);
    Face().AddSceneTool(&d, 0);
    // offer sends one input through the manager, and first is the line a tool writes for it,
    // without the tool's name.
    struct Case {
        const char* what;
        std::function<bool()> offer;
        std::string first;
    };
    const Case cases[] = {
        {"mouse", [&] { return manager_.SceneToolsMouse(VT_WM_LBUTTONDOWN, 1, 5, 6, nullptr, nullptr); }, " mouse 513 5,6"},
        {"key", [&] { return manager_.SceneToolsKey(VT_WM_KEYDOWN, 38, 1, 0); }, " key 256 38"},
        {"cursor", [&] { return manager_.SceneToolsSetCursor(VT_WM_SETCURSOR); }, " cursor 32"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        heard_.clear();
        // First round: A declines, so D is asked too and the walk as a whole answers false. In the
        // second round A accepts and the answer is true.
        a_.consumes = false;
        EXPECT_FALSE(c.offer());
        EXPECT_EQ(heard_, (std::vector<std::string>{"A" + c.first, "D" + c.first}));
        heard_.clear();
        a_.consumes = true;
        EXPECT_TRUE(c.offer());
        EXPECT_EQ(heard_, std::vector<std::string>{"A" + c.first});  // D never sees it
    }
    // Again a local tool that must not stay listed past the end of the test.
    Face().RemoveSceneTool(&d);
}

TEST_F(SceneToolFaceTest, ToolsDrawByLayerAndFillTheMenuWithTheirFace)
{
    Face().AddSceneTool(&layer950_, 0);
    Face().AddSceneTool(&a_, 0);
    Face().AddSceneTool(&progress_, 0);
    // The listed order is now L, A, P, B, with B offering no drawing face.
    b_.draws = false;
    Face().AddSceneTool(&b_, 0);
    heard_.clear();
    // The two numbers bound the layers to draw. A falls in the lower range and L, on layer 950, in
    // the upper one; P appears in neither.
    manager_.DrawSceneTools(nullptr, 0, 900);
    EXPECT_EQ(heard_, std::vector<std::string>{"A 2d"});
    heard_.clear();
    manager_.DrawSceneTools(nullptr, 900, 1001);
    EXPECT_EQ(heard_, std::vector<std::string>{"L 2d"});
    heard_.clear();
    manager_.CollectSceneTools3D(nullptr);
    // The 3D pass knows no layers and follows the list's order, which is why L comes first
    // although its layer is drawn later in 2D.
    EXPECT_EQ(heard_, (std::vector<std::string>{"L 3d", "A 3d", "P 3d"}));  // the progress tool draws in 3D only

    // Of the four listed tools just this one offers a menu face, so the others must not be
    // announced to the menu.
    a_.fillsMenu = true;
    RecordingMenu menu;
    heard_.clear();
    EXPECT_TRUE(Face().FillContextMenu(40, 50, 0, 1, &menu));
    EXPECT_EQ(menu.tools, std::vector<IVitrelCustomTool*>{&a_});
    EXPECT_EQ(heard_, std::vector<std::string>{"A menu 40"});
}

TEST_F(SceneToolFaceTest, HostEventsBelow0x8000ReachTheToolsAfterTheScenes)
{
    Face().AddSceneTool(&a_, 0);
    heard_.clear();
    manager_.OnEvent(0x7fff, 0);
    manager_.OnEvent(0x8000, 0);
    manager_.OnEvent(-1, 0);
    // Of the three codes only 0x7fff, 32767, gets through. 0x8000 is the first one kept from the
    // tools, and -1 is kept from them as well although it is the smaller number.
    EXPECT_EQ(heard_, std::vector<std::string>{"A event 32767"});
    // The scene has no such limit: even -1 reached it.
    EXPECT_EQ(journal_.lines.back(), "s event -1");
}

TEST_F(SceneToolFaceTest, TwoBlockersRefreshAtTheFirstAndTheLast)
{
    EXPECT_TRUE(Face().IsStereoActive());
    IStereoBlocker* first = Face().CreateStereoBlocker();
    first->AddRef();
    EXPECT_EQ(Refreshes(), 1);
    IStereoBlocker* second = Face().CreateStereoBlocker();
    second->AddRef();
    // The second block changes nothing visible, so no scene is redrawn.
    EXPECT_EQ(Refreshes(), 1);
    EXPECT_EQ(first->GetVersion(), 1);
    // The paint mode set through a blocker is the manager's own.
    second->SetPaintMode(0);
    EXPECT_EQ(manager_.GetPaintMode(), 0);
    first->Release();
    EXPECT_FALSE(Face().IsStereoActive());
    // One block is left. The release of first caused no refresh either, since the count below goes
    // up only when second is released.
    EXPECT_TRUE(manager_.IsStereoBlocked());
    second->Release();
    EXPECT_EQ(Refreshes(), 2);
    EXPECT_TRUE(Face().IsStereoActive());
    host_.stereo = false;
    // Stereo counts as active when the host has it on and nobody blocks it; with no blocker left,
    // the host alone turns it off here.
    EXPECT_FALSE(Face().IsStereoActive());

    // A separate lock on switching stereo, which lasts until its release.
    IStereoSwitchBlocker* lock = Face().CreateStereoSwitchBlocker();
    lock->AddRef();
    EXPECT_TRUE(Face().IsStereoSwitchBlocked());
    lock->Release();
    EXPECT_FALSE(Face().IsStereoSwitchBlocked());
}

TEST_F(SceneToolFaceTest, TheStereoCommandNeverLiftsAPluginsBlock)
{
    IStereoBlocker* plugin = Face().CreateStereoBlocker();
    plugin->AddRef();
    // Traced as a count: the plug-in makes it 1, this toggle 2, the next toggle 1 again, and the
    // plug-in's release 0.
    Face().ToggleOwnStereoBlock();  // on top of the plug-in's
    EXPECT_TRUE(Face().IsStereoBlocked());
    Face().ToggleOwnStereoBlock();
    EXPECT_TRUE(Face().IsStereoBlocked());  // the plug-in's block stays
    plugin->Release();
    EXPECT_FALSE(Face().IsStereoBlocked());
    // Removing more than was added leaves no debt behind.
    Face().RemoveStereoBlock();
    Face().RemoveStereoSwitchBlock();
    Face().AddStereoBlock();
    // Had the removal at zero taken the count to -1, this single add would bring it just to 0 and
    // block nothing.
    EXPECT_TRUE(Face().IsStereoBlocked());
    Face().RemoveStereoBlock();
    Face().AddStereoSwitchBlock();
    EXPECT_TRUE(Face().IsStereoSwitchBlocked());
    Face().RemoveStereoSwitchBlock();
}

TEST_F(SceneToolFaceTest, AKeyWhoseItemLeftTheTreeIsDropped)
{
    Node root;
    Node* solution = root.Add();
    Node* diamond = solution->Add();
    // Only the addresses matter: key is registered for the diamond, other stays unknown.
    int key = 0, other = 0;
    Face().RegisterObject(diamond, &key);
    // Without a document nothing resolves, and the entry stays.
    EXPECT_EQ(Face().GetObjectVisibility(&key), -1);
    Tree tree;
    tree.root = &root;
    manager_.SetTreeModel(&tree);
    EXPECT_EQ(Face().GetObjectVisibility(&key), 2);
    // State 2 is shown and state 3 hidden; an unknown or unresolved key answers -1.
    EXPECT_EQ(Face().IsObjectHidden(&key), 0);
    EXPECT_TRUE(Face().SetObjectVisibility(&key, 3));
    EXPECT_EQ(Face().GetObjectVisibility(&key), 3);
    EXPECT_EQ(Face().IsObjectHidden(&key), 1);
    EXPECT_TRUE(Face().SetObjectVisibility(&key, 2));
    Face().SetObjectVisibility(&key, 0);  // a state of the other kind: no change
    EXPECT_EQ(Face().GetObjectVisibility(&key), 2);
    // An address that was not registered is refused and changes no item.
    EXPECT_FALSE(Face().SetObjectVisibility(&other, 3));
    manager_.SetVisibility(solution, nullptr, 3);
    EXPECT_EQ(Face().IsObjectHidden(&key), 1);  // hidden through its parent
    manager_.SetVisibility(solution, nullptr, 2);

    // The node itself stays alive in owned_, so the key has to fail because the tree no longer
    // leads to the item.
    solution->Detach(diamond);
    // This failing lookup is also what drops the entry.
    EXPECT_EQ(Face().GetObjectVisibility(&key), -1);
    solution->Add();
    SceneItem* item = nullptr;
    EXPECT_FALSE(Face().ResolveObject(&key, &item));
    // Dropped: even back in the tree it is not found until registered again.
    Face().RegisterObject(solution, &key);
    EXPECT_TRUE(Face().ResolveObject(&key, &item));
    EXPECT_EQ(item, solution);
    // manager_ outlives both tree and root, which are locals, so it must let go of them here.
    manager_.SetTreeModel(nullptr);
}

TEST_F(SceneToolFaceTest, BusyMarksGoToTheLayout)
{
    EXPECT_TRUE(Face().BeginBusy());
    EXPECT_TRUE(host_.busy);
    EXPECT_TRUE(Face().EndBusy());
    EXPECT_FALSE(host_.busy);
    // Leaves only the line of the next call in the journal.
    journal_.clear();
    // The answer is false although the scene did receive the refresh with its value unchanged, so
    // false does not mean that the call was dropped.
    EXPECT_FALSE(Face().RefreshScenes(5));
    EXPECT_EQ(journal_.lines, std::vector<std::string>{"s refresh 5"});
    EXPECT_EQ(Face().GetVersion(), 4);
}

TEST(SceneToolFaceRootTest, TheRootHandsOutTheWorkspacesFace)
{
    ListeningWorkSpace listening;
    WorkSpace& workspace = *listening.Get();
    void* out = nullptr;
    ASSERT_TRUE(workspace.GetAutomation()->GetInterface(IID_IVitrelSceneManager, &out));
    // The interface is handed out as a bare void pointer. The face must be cast to the same
    // interface before comparing, since a base class part can lie at a different address than the
    // object.
    EXPECT_EQ(out, static_cast<IVitrelSceneManager*>(workspace.GetSceneManager()->GetAutoSceneManager()));
    // The face's busy marks reach the workspace's layout.
    static_cast<IVitrelSceneManager*>(out)->BeginBusy();
    EXPECT_TRUE(workspace.GetLayout()->IsBusy());
    // Takes the mark back, so the layout is not left busy.
    static_cast<IVitrelSceneManager*>(out)->EndBusy();
}

}  // namespace
