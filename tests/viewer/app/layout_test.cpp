// The main-window layout state, the workspace's document, and the
// window-layout file's byte form.

#include "TestPanels.h"

#include "api/FileManager.h"
#include "viewer/automation/Logger.h"
#include "viewer/automation/MainThreadRouter.h"
#include "viewer/automation/SettingsStore.h"
#include "viewer/automation/VitrelAutomation.h"
#include "viewer/scene/SceneManager.h"
#include "viewer/shell/Layout.h"
#include "viewer/shell/LayoutFile.h"
#include "viewer/shell/VitrelDoc.h"
#include "viewer/shell/WorkSpace.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Sets up a workspace with three fake panel factories and two fake scenes that write what happens
// to them into one shared journal. Tests compare that journal to check which calls were made and
// in what order. Scenes and document are added only by the tests that need them.
class LayoutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The factory registry is static and shared between tests, so it is emptied before use.
        // The factories are registered before the workspace is created.
        WorkSpace::ClearPanelFactories();
        WorkSpace::RegisterPanelFactory(&tree_, 4);
        WorkSpace::RegisterPanelFactory(&photo_, 7);
        WorkSpace::RegisterPanelFactory(&parametric_, 10);
        workspace_ = std::make_unique<WorkSpace>();
        layout_ = workspace_->GetLayout();
    }
    void TearDown() override
    {
        // The document goes first because it was built on the workspace, then the scenes leave,
        // then the workspace ends. The registry is cleared last, as it still points to factories
        // that are members of this fixture. A test that deletes the document itself must set
        // document_ to null.
        delete document_;
        for (TestScene& scene : scenes_)
            workspace_->GetSceneManager()->RemoveScene(&scene);
        workspace_.reset();
        WorkSpace::ClearPanelFactories();
    }
    void AddScenes()
    {
        for (TestScene& scene : scenes_)
            workspace_->GetSceneManager()->AddScene(&scene);
    }
    void OpenDocument() { document_ = new CVitrelDoc(workspace_.get()); }

    // Declared first so that it exists when the factories and scenes below are constructed with
    // it.
    Journal journal_;
    TestPanelFactory tree_{4, journal_};
    TestPanelFactory photo_{7, journal_};
    TestPanelFactory parametric_{10, journal_};
    TestScene scenes_[2] = {{"s0", journal_}, {"s1", journal_}};
    std::unique_ptr<WorkSpace> workspace_;
    // Owned by workspace_ and valid only as long as it is.
    CVitrelLayout* layout_ = nullptr;
    CVitrelDoc* document_ = nullptr;
};

TEST_F(LayoutTest, NestedUpdatesHoldAndReleaseEachSceneOnce)
{
    AddScenes();
    // Without a document only the depth changes.
    EXPECT_EQ(layout_->BeginUpdate(), 1);
    EXPECT_EQ(layout_->EndUpdate(), 0);
    EXPECT_TRUE(journal_.lines.empty());

    OpenDocument();
    // Opening the document may itself write to the journal, so it is emptied before the updates
    // are counted.
    journal_.clear();
    EXPECT_EQ(layout_->BeginUpdate(), 1);
    EXPECT_EQ(layout_->BeginUpdate(), 2);
    // Two nested begins give one hold per scene, as only the step from depth 0 to 1 reaches them.
    // In the same way only the last EndUpdate releases them.
    EXPECT_EQ(journal_.lines, (std::vector<std::string>{"s0 hold", "s1 hold"}));
    EXPECT_EQ(layout_->EndUpdate(), 1);
    EXPECT_EQ(journal_.lines.size(), 2u);
    EXPECT_EQ(layout_->EndUpdate(), 0);
    EXPECT_EQ(journal_.lines, (std::vector<std::string>{"s0 hold", "s1 hold", "s0 release", "s1 release"}));
}

TEST_F(LayoutTest, ModeStateChecksItsRangeAndBroadcasts)
{
    RecordingLogger log;
    workspace_->GetAutomation()->GetLogger()->AddLogger(&log);
    SetCurrentLogger(workspace_->GetAutomation()->GetLogger());

    EXPECT_FALSE(layout_->SetModeState(9));  // no current mode
    workspace_->SetWorkMode(2);
    // The panel the factory made last, which exists because work mode 2 has just opened it.
    TestPanel* tree = tree_.last;
    // Set directly, without a broadcast, so that the 3 can be recognised in the record the panel
    // receives with the next event.
    workspace_->GetWorkMode(2)->modeSubState = 3;

    // 9 is accepted further down while 10 is refused. The refusal leaves one warning and the old
    // state 0; the earlier failure without a current mode logged nothing, or there would be two
    // lines.
    EXPECT_FALSE(layout_->SetModeState(10));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("WARNING: LENSA-322, LENSA-306: SetCurrentModeState() - parameter incorrect"),
              std::string::npos);
    EXPECT_EQ(layout_->GetModeState(), 0);

    EXPECT_TRUE(layout_->SetModeState(9));
    EXPECT_EQ(tree->events.back(), HOST_EVENT_MODE_STATE);
    // After the leading 0 come the work mode, its state and its sub state, so the panel gets the
    // whole record even when only one part changed.
    EXPECT_EQ(tree->modeRecord, (std::vector<int32_t>{0, 2, 9, 3}));
    // Unlike the state, the sub state accepts a negative value.
    EXPECT_TRUE(layout_->SetModeSubState(-5));
    EXPECT_EQ(tree->events.back(), HOST_EVENT_MODE_SUB_STATE);
    EXPECT_EQ(tree->modeRecord, (std::vector<int32_t>{0, 2, 9, -5}));
    EXPECT_EQ(layout_->GetModeSubState(), -5);
    // The logger is a local object, so it must be unregistered before the test returns.
    workspace_->GetAutomation()->GetLogger()->RemoveLogger(&log);
}

TEST_F(LayoutTest, BusyLayoutKeepsTheWorkMode)
{
    workspace_->SetWorkMode(1);
    layout_->SetBusy(true);
    journal_.clear();
    // A refused change returns the mode that stays current. The empty journal shows that no panel
    // was opened or closed on the way.
    EXPECT_EQ(workspace_->SetWorkMode(3), 1);
    EXPECT_EQ(workspace_->GetCurrentWorkMode(), 1);
    EXPECT_TRUE(journal_.lines.empty());
    layout_->SetBusy(false);
    EXPECT_EQ(workspace_->SetWorkMode(3), 3);
}

// A settings store over a map.
class MapStore : public TBlwRefCounted<ISettingsStore> {
public:
    int QueryImpl(const GUID* id, void** out) override
    {
        return AnswerQuery(id, out, static_cast<ISettingsStore*>(this), {IID_ISettingsStore, IID_IBlwInterface});
    }
    // Leaves value untouched for an unknown key and reports that by returning false.
    bool Get(const GUID& key, int32_t& value) override
    {
        auto it = values.find(key);
        if (it == values.end())
            return false;
        value = it->second;
        return true;
    }
    void Set(const GUID& key, int32_t value) override { values[key] = value; }
    // Public so that a test can read what the layout stored and plant values behind its back. GUID
    // has no ordering of its own, hence the comparison type.
    std::map<GUID, int32_t, GuidLess> values;
};

TEST_F(LayoutTest, OptionsWithoutAndWithAStore)
{
    // The defaults that hold while there is no store.
    EXPECT_TRUE(layout_->GetOption1());
    EXPECT_EQ(layout_->GetOption2(), 0);
    EXPECT_EQ(layout_->GetOption3(), 1);
    EXPECT_FALSE(layout_->GetOption4());
    EXPECT_FALSE(layout_->SetOption4(true));
    EXPECT_FALSE(layout_->SetOption2(1));  // no document, no active scene
    // Option 5 can be kept without a store, while setting option 4 fails. Once a store is present
    // its value wins: 4 is read back below, not the 7 set here.
    layout_->SetOption5(7);
    EXPECT_EQ(layout_->GetOption5(), 7);

    auto* store = new MapStore();
    // The test's own reference. It keeps the store alive after the layout lets go, and the final
    // Release returning 0 shows that the layout kept no reference.
    store->AddRef();
    layout_->SetSettingsStore(store);
    EXPECT_TRUE(layout_->SetOption4(true));
    EXPECT_EQ(store->values[LAYOUT_OPTION4], 1);
    EXPECT_TRUE(layout_->GetOption4());
    store->values[LAYOUT_OPTION5] = 4;
    EXPECT_EQ(layout_->GetOption5(), 4);
    store->values[LAYOUT_OPTION1] = 0;
    EXPECT_FALSE(layout_->GetOption1());

    // Option 2 goes to the active scene first, then to the store.
    AddScenes();
    OpenDocument();
    journal_.clear();
    EXPECT_TRUE(layout_->SetOption2(1));
    EXPECT_EQ(store->values[LAYOUT_OPTION2], 1);
    // A changed option key reaches the active scene through the broadcast.
    store->values[LAYOUT_OPTION3] = 5;
    // The event passes the address of the key, not its value. The layout then reads 5 from the
    // store and hands it to the active scene s0; s1 hears the event but gets no option.
    workspace_->BroadcastEvent(HOST_EVENT_OPTION_CHANGED, reinterpret_cast<intptr_t>(&LAYOUT_OPTION3));
    // The scenes hear the event before the layout.
    EXPECT_EQ(journal_.lines,
              (std::vector<std::string>{"s0 option 2=1", "s0 event 11", "s1 event 11", "s0 option 3=5"}));
    layout_->SetSettingsStore(nullptr);
    EXPECT_EQ(store->Release(), 0);
}

TEST_F(LayoutTest, DocumentComesAndGoes)
{
    AddScenes();
    workspace_->SetWorkMode(2);
    TestPanel* photo = photo_.last;
    // Switched on beforehand to show that opening a document switches it off.
    layout_->SetContourEditing(true);
    OpenDocument();
    EXPECT_EQ(workspace_->GetDocument(), document_);
    EXPECT_FALSE(layout_->IsContourEditing());
    EXPECT_EQ(photo->events.back(), HOST_EVENT_DOCUMENT_SET);
    // Without a scene frame the scene view values are reset on scene 0.
    journal_.clear();
    EXPECT_EQ(layout_->ResetSceneView(), 1);
    EXPECT_EQ(journal_.lines, std::vector<std::string>{"s0 switch 0"});
    EXPECT_EQ(layout_->GetViewKind(), VIEW_KIND_NO_FRAME);
    // The view kind can't be set while there is no scene frame.
    EXPECT_FALSE(layout_->SetViewKind(0));

    // A recognisable value, so that the reset caused by deleting the document can be seen.
    workspace_->GetAutomation()->SetSolutionCounter(720);
    journal_.clear();
    delete document_;
    // Keeps TearDown from deleting the document a second time.
    document_ = nullptr;
    EXPECT_EQ(workspace_->GetDocument(), nullptr);
    EXPECT_TRUE(workspace_->GetOpenPanels().empty());
    EXPECT_EQ(workspace_->GetCurrentWorkMode(), -1);
    EXPECT_EQ(workspace_->GetAutomation()->GetSolutionCounter(), CVitrelAutomation::SOLUTION_COUNTER_RESET);
    EXPECT_EQ(journal_.lines.front(), "close 4");
}

TEST_F(LayoutTest, DocumentRefusesToCloseWhileRoutedCallsRun)
{
    OpenDocument();
    CMainThreadRouter* router = workspace_->GetAutomation()->GetRouter();
    // The held guard stands for a routed call in progress. Close returns false and succeeds once
    // the guard is left.
    ASSERT_TRUE(router->EnterGuard());
    EXPECT_FALSE(document_->Close());
    router->LeaveGuard();
    EXPECT_TRUE(document_->Close());
}

TEST_F(LayoutTest, DocumentTreeHearsTheFileManagersModels)
{
    OpenDocument();
    Kavem::FileManager* manager = document_->GetFileManager().Get();
    // Sent through the file manager rather than straight to the tree, so the test also proves that
    // the document connected the two.
    Kavem::MessageKavemModelCreated* created = Kavem::MessageKavemModelCreated::make(Kavem::KavemModel::make());
    manager->UpdateAllObservers(nullptr, created);
    created->Release();
    ASSERT_NE(document_->GetTreeModel()->GetTopItem(), nullptr);
    delete document_;
    document_ = nullptr;
    // The document's tree no longer listens.
    Kavem::KavemModel* later = Kavem::KavemModel::make();
    created = Kavem::MessageKavemModelCreated::make(later);
    manager->UpdateAllObservers(nullptr, created);
    created->Release();
    // No tree took over this model, so the test destroys it itself.
    Kavem::KavemModel::destroy(later);
}

TEST_F(LayoutTest, FileManagerHolderAnswersZeroForAMissingProject)
{
    FileManagerHolder holder;
    ASSERT_NE(holder.Get(), nullptr);
    EXPECT_EQ(holder.Load("/nonexistent/folder/none.mmd"), 0);
}

LayoutFileRecord SampleRecord()
{
    LayoutFileRecord record;
    record.documentName = "stone.vtr";
    record.sceneMode = 3;
    record.mouse = 2;
    record.shooter = 7;
    record.textOnToolbox = 0;
    record.frameDockState = "layout2|name=a;dir=4|";
    record.sceneFrameDockState = "";
    record.movePanelVisible = 1;
    record.moveLeft = 10;
    record.moveTop = 20;
    record.moveRight = 110;
    record.moveBottom = 220;
    record.barSizes = InitialBarSizes();
    // One size differs from the initial ones, so reading back {7, 8} proves that the sizes come
    // from the file and not from the defaults.
    record.barSizes[5] = {7, 8};
    return record;
}

TEST(LayoutFile, WritesItsFieldsInOrder)
{
    const std::string bytes = WriteLayoutFile(SampleRecord());
    // The length is given because the text contains zero bytes, which would otherwise end it
    // early. It is 4 bytes of magic, 4 of name length (9, low byte first), 9 of name and four
    // 32-bit numbers, 3, 2, 7 and 0: 4 + 4 + 9 + 16 = 33.
    const std::string head("Vtw0\x09\0\0\0stone.vtr\x03\0\0\0\x02\0\0\0\x07\0\0\0\0\0\0\0", 33);
    EXPECT_EQ(bytes.substr(0, head.size()), head);
    LayoutFileRecord back;
    ASSERT_EQ(ReadLayoutFile(bytes, back), LayoutReadResult::Ok);
    EXPECT_EQ(back.documentName, "stone.vtr");
    EXPECT_EQ(back.frameDockState, "layout2|name=a;dir=4|");
    EXPECT_EQ(back.moveBottom, 220);
    EXPECT_EQ(back.barSizes[5], (std::pair<int32_t, int32_t>{7, 8}));
    EXPECT_EQ(back.barSizes[0], (std::pair<int32_t, int32_t>{200, 40}));

    // Without a movement panel only -1 stands for it.
    LayoutFileRecord none = SampleRecord();
    none.movePanelVisible = -1;
    // The four edges of the panel, 4 bytes each, are left out when it is absent, which makes the
    // file 16 bytes shorter. A reader must therefore look at the visibility before it expects
    // them.
    EXPECT_EQ(WriteLayoutFile(none).size(), bytes.size() - 16);
    ASSERT_EQ(ReadLayoutFile(WriteLayoutFile(none), back), LayoutReadResult::Ok);
    EXPECT_EQ(back.movePanelVisible, -1);
}

TEST(LayoutFile, RefusesBadMagicAndShortFilesWithoutTouchingTheRecord)
{
    const std::string good = WriteLayoutFile(SampleRecord());
    std::string lengthTooLong = good;
    // Bytes 4 to 7 hold the name length, low byte first. These two changes make it 0x7F00007F,
    // positive but far beyond the end of the file; 0x80 in the top byte below makes it negative as
    // a signed number.
    lengthTooLong[4] = '\x7f';
    lengthTooLong[7] = '\x7f';
    std::string negativeLength = good;
    negativeLength[7] = '\x80';
    // The magic is judged first: fewer than four bytes or a wrong fourth byte gives BadMagic, and
    // only after a correct magic does missing data count as Truncated.
    const struct {
        const char* name;
        std::string bytes;
        LayoutReadResult expected;
    } cases[] = {
        {"empty", "", LayoutReadResult::BadMagic},
        {"three bytes", "Vtw", LayoutReadResult::BadMagic},
        {"fourth byte", "Vtw1" + good.substr(4), LayoutReadResult::BadMagic},
        {"magic only", "Vtw0", LayoutReadResult::Truncated},
        {"name longer than the file", lengthTooLong, LayoutReadResult::Truncated},
        {"negative name length", negativeLength, LayoutReadResult::Truncated},
        {"last size cut", good.substr(0, good.size() - 1), LayoutReadResult::Truncated},
    };
    for (const auto& c : cases) {
        LayoutFileRecord record;
        // A marker that a failed read must leave in place. The case with only the last byte
        // missing is the strictest, as the name has been read successfully by then and still must
        // not reach the record.
        record.documentName = "kept";
        EXPECT_EQ(ReadLayoutFile(c.bytes, record), c.expected) << c.name;
        EXPECT_EQ(record.documentName, "kept") << c.name;
    }
}

}  // namespace
