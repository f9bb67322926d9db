// The automation root: interface lookup, host events and plug-in loading
// with modules built for the tests. Boxes are shown through the main
// window, so these tests need the display (skipped without it).

#include "viewer/automation/HostServices.h"
#include "viewer/automation/AppSwitches.h"
#include "viewer/automation/HostEvents.h"
#include "viewer/automation/HostMessages.h"
#include "viewer/automation/Logger.h"
#include "viewer/automation/MainThreadRouter.h"
#include "viewer/automation/MessageBoxes.h"
#include "viewer/automation/MessageCenter.h"
#include "viewer/automation/VitrelAutomation.h"
#include "viewer/shell/VitrelApp.h"
#include "viewer/shell/WorkSpace.h"

#include <wx/frame.h>
#include <wx/window.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Filled through TestPluginRecord in the order the modules report. It outlives the single test, so
// SetUp empties it; some tests empty it again to look at one stage only.
std::vector<std::string> gRecords;

}  // namespace

// The modules find this by its plain name with dlsym, so it needs C linkage and a place in the
// program's dynamic symbol table. If the lookup fails they record nothing, and tests that expect
// records fail.
extern "C" __attribute__((visibility("default"))) void TestPluginRecord(const char* text)
{
    gRecords.push_back(text);
}

namespace {

namespace fs = std::filesystem;

// Must equal the panel id in test_plugin.cpp, or no factory of the test modules answers for it.
constexpr GUID PANEL_ID = MakeGuid("{0000AAAA-0000-0000-0000-000000000001}");
constexpr GUID TOOL_A0 = MakeGuid("{00000000-0000-0000-0000-0000000000A0}");

// Holds one root per test, along with the boxes it raised. A test may destroy the root itself
// through Destroy(); otherwise TearDown does. Tests that build a root without Load() still store
// it in root_, so that it is released the same way.
class RootTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The skip returns from SetUp at once, and the test body does not run.
        if (!GetMainWindow())
            GTEST_SKIP() << "no display";
        gRecords.clear();
        // The switches belong to the whole process and Load() overwrites them, so a copy is kept
        // for TearDown to put back.
        saved_ = GetAppSwitches();
        // Boxes are collected and answered with IDOK, so no test waits for a click. The lambda
        // holds this fixture's address, which is why TearDown has to take the presenter out again.
        SetMessageBoxPresenter([this](const std::string& text, const std::string&, int) {
            boxes.push_back(text);
            return IDOK;
        });
    }
    void TearDown() override
    {
        // The root goes while the presenter is still set, so a box raised during its teardown is
        // collected as well.
        if (root_)
            Destroy();
        GetAppSwitches() = saved_;
        SetMessageBoxPresenter(nullptr);
    }
    // Picks a folder of modules by the name of the set. The result of LoadPlugins() is not checked
    // here because some sets are meant to fail; tests look at the boxes, the tools and the module
    // count. Call it once per test, since root_ is simply overwritten.
    CVitrelAutomation* Load(const char* set, bool batch = false, bool bench = false)
    {
        // The switches decide which modules are loaded, so they must be set before LoadPlugins().
        GetAppSwitches().batch = batch;
        GetAppSwitches().benchPanel = bench;
        root_ = new CVitrelAutomation(nullptr);
        root_->SetPluginFolder(std::string(VT_TEST_PLUGIN_DIR) + "/" + set);
        root_->LoadPlugins();
        return root_;
    }
    void Destroy()
    {
        // Gives back the reference held since new. Clearing root_ afterwards keeps TearDown from
        // releasing it a second time.
        root_->Release();
        root_ = nullptr;
    }
    // The plug-ins' tools: the host's own rough-window tool, listed after
    // them, is left out.
    std::vector<std::string> ToolNames() const
    {
        // Keeps the order of Tools(), so comparing the whole vector also checks the order of
        // loading.
        std::vector<std::string> names;
        for (const auto& entry : root_->Tools())
            if (!(entry.id == TOOL_ROUGH_WINDOWS))
                names.push_back(entry.name);
        return names;
    }
    // Plain substring search: "register" also finds "VitrelRendering: deregister", while
    // "deregister" finds only the latter kind.
    std::vector<std::string> Matching(const std::string& part) const
    {
        std::vector<std::string> found;
        for (const std::string& record : gRecords)
            if (record.find(part) != std::string::npos)
                found.push_back(record);
        return found;
    }

    CVitrelAutomation* root_ = nullptr;
    AppSwitches saved_;
    std::vector<std::string> boxes;
};

// ---- Loading ---------------------------------------------------------------

struct OrderCase {
    bool batch, bench;
    // The expected names in the expected order. A name is the module's name followed by the tool's
    // index, so "VitrelBatch0" is tool 0 of VitrelBatch.
    std::vector<std::string> tools;
};

// GoogleTest finds this by argument lookup and uses it to describe a failing case. With both
// switches it prints "batch BenchPanel", with neither "no switch".
void PrintTo(const OrderCase& c, std::ostream* os)
{
    *os << (c.batch ? "batch" : "") << (c.bench ? " BenchPanel" : "") << (c.batch || c.bench ? "" : "no switch");
}

class LoadOrderTest : public RootTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(LoadOrderTest, SwitchesChooseThePlugins)
{
    Load("order", GetParam().batch, GetParam().bench);
    EXPECT_EQ(ToolNames(), GetParam().tools);
    // A module left out by the switches must not be reported as one that failed to load.
    EXPECT_TRUE(boxes.empty());
}

// VitrelRendering comes first in every row. VitrelBatch follows the batch switch and BenchPanel
// the bench switch, while VitExtScript comes last as soon as either is on, and once only when both
// are.
INSTANTIATE_TEST_SUITE_P(
    Switches, LoadOrderTest,
    ::testing::Values(OrderCase{false, false, {"VitrelRendering0"}},
                      OrderCase{true, false, {"VitrelRendering0", "VitrelBatch0", "VitExtScript0"}},
                      OrderCase{false, true, {"VitrelRendering0", "BenchPanel0", "VitExtScript0"}},
                      OrderCase{true, true, {"VitrelRendering0", "VitrelBatch0", "BenchPanel0", "VitExtScript0"}}));

TEST_F(RootTest, MissingModuleIsReportedAndLoadingGoesOn)
{
    // With batch on, three modules are wanted. The first and the last are absent, so VitrelBatch
    // shows that loading went on after a failure, and the second box that it went on after a
    // success.
    Load("missing", true);
    EXPECT_EQ(boxes, (std::vector<std::string>{"Failed to load library VitrelRendering.so!",
                                               "Failed to load library VitExtScript.so!"}));
    EXPECT_EQ(ToolNames(), std::vector<std::string>{"VitrelBatch0"});
    EXPECT_EQ(root_->ModuleCount(), 1u);
}

TEST_F(RootTest, ModuleWithoutUsableEntryIsFreed)
{
    Load("faults");
    // The library itself opens here, so the message is about its functions and not about loading.
    EXPECT_EQ(boxes, std::vector<std::string>{"Cannot locate one or more functions in VitrelRendering.so!"});
    EXPECT_EQ(root_->ModuleCount(), 0u);
    // This record comes from a static destructor in the module. Seeing it while the root still
    // exists shows that the library was closed during loading, not at teardown.
    EXPECT_EQ(Matching("unloaded").size(), 1u);
}

TEST_F(RootTest, ModuleInTheCurrentFolderIsNeverLoaded)
{
    const fs::path before = fs::current_path();
    fs::current_path(std::string(VT_TEST_PLUGIN_DIR) + "/planted");
    const fs::path empty = fs::temp_directory_path() / "no-plugins";
    // Does not fail when the folder is left from an earlier run.
    fs::create_directories(empty);
    GetAppSwitches().batch = false;
    root_ = new CVitrelAutomation(nullptr);
    root_->SetPluginFolder(empty.string());
    root_->LoadPlugins();
    // The current folder is shared by the whole process, so it is put back before anything is
    // checked.
    fs::current_path(before);
    EXPECT_EQ(root_->ModuleCount(), 0u);
    // No module got as far as its registration call; the search would find a deregistration too.
    EXPECT_TRUE(Matching("register").empty());
    EXPECT_EQ(boxes, std::vector<std::string>{"Failed to load library VitrelRendering.so!"});
}

TEST_F(RootTest, FailingPluginCallsEndTheCallNotTheLoading)
{
    // One module throws from its registration: the call ends, its other
    // steps run. The other faults in it: it is not called again.
    Load("failing", true);
    // Both modules stay counted, but the one that faulted adds no tool and, below, gets no
    // deregister call.
    EXPECT_EQ(root_->ModuleCount(), 2u);
    EXPECT_EQ(ToolNames(), std::vector<std::string>{"VitrelRendering0"});
    root_->UnloadPlugins();
    EXPECT_EQ(Matching("deregister"), std::vector<std::string>{"VitrelRendering: deregister"});
}

TEST_F(RootTest, FactoriesActionsPanelsAndMessageWalk)
{
    Load("features", true);
    // Rendering's tool 1 could not be made.
    EXPECT_EQ(ToolNames(), (std::vector<std::string>{"VitrelRendering0", "VitrelRendering2", "VitrelBatch0",
                                                     "VitExtScript0"}));
    // Three modules are asked about several actions, yet only two entries are listed. A negative
    // answer is kept with its value like a positive one.
    ASSERT_EQ(root_->Actions().size(), 2u);
    EXPECT_EQ(root_->Actions()[0].value, -1);
    EXPECT_TRUE(root_->Actions()[0].id == PLUGIN_ACTIONS[1]);
    EXPECT_EQ(root_->Actions()[1].value, 5);

    IVitrelCustomPanel* panel = root_->CreatePanel(&PANEL_ID, nullptr, false);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetVersion(), 1);  // the earlier module's factory
    panel->Release();
    // An id that no factory offers gives null instead of a panel.
    const GUID unknown = MakeGuid("{0000BBBB-0000-0000-0000-000000000001}");
    EXPECT_EQ(root_->CreatePanel(&unknown, nullptr, false), nullptr);

    // Answers 2 and -1 go on to the next module; 1 ends the walk.
    VitrelMessageRecord message{};
    // 4242 is the mark the test modules react to. Each module that sees it adds one to lParam,
    // which starts at zero, so the final 3 counts the modules reached: those answering 2, -1 and
    // 1.
    message.x = 4242;
    EXPECT_EQ(root_->PreTranslateMessage(&message), 1);
    EXPECT_EQ(message.lParam, 3);
}

// ---- The rendering plug-in, as the program loads it -------------------------

// The names a module exports, as the dynamic linker sees them.
std::set<std::string> ExportedNames(const std::string& module)
{
    std::set<std::string> names;
    // Error output is dropped, so a missing nm simply gives no lines and the caller gets an empty
    // set.
    const std::string command = "nm -D --defined-only '" + module + "' 2>/dev/null";
    // The deleter closes the pipe on every way out and is not run for a null pointer.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    if (!pipe)
        return names;
    char line[512];
    while (std::fgets(line, sizeof line, pipe.get())) {
        char kind = 0;
        char name[400] = {};
        // A line reads like "0000000000001139 T GetLibID". The address is skipped and not counted,
        // so 2 means that kind and name were both read. The width 399 leaves room for the
        // terminator in name.
        if (std::sscanf(line, "%*s %c %399s", &kind, name) == 2)
            names.insert(name);
    }
    return names;
}

// Reads the file without loading it, so it needs neither a root nor a display.
TEST(RenderingModule, ExportsExactlyItsEntryPoints)
{
    const std::string module = std::string(VT_BIN_DIR) + "/VitrelRendering.so";
    ASSERT_TRUE(fs::exists(module));
    const std::set<std::string> names = ExportedNames(module);
    if (names.empty())
        GTEST_SKIP() << "nm is not available";
    // The sets must be equal: a helper symbol that becomes visible by accident fails the test just
    // as a lost entry point does.
    EXPECT_EQ(names, (std::set<std::string>{"Action1", "Action2", "GetLibID", "GetLibVersion", "GetPanelFactory",
                                            "GetPluginType", "GetToolFactory"}));
}

TEST_F(RootTest, RenderingModuleLoadsFromTheProgramFolder)
{
    root_ = new CVitrelAutomation(nullptr);
    root_->SetPluginFolder(VT_BIN_DIR);
    EXPECT_TRUE(root_->LoadPlugins());
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty vector.
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    EXPECT_EQ(ToolNames(),
              (std::vector<std::string>{"Vitexp Event Dispatcher", "Vitexp Photorealistic Image Generator"}));
    EXPECT_NE(root_->FindTool(TOOL_EVENT_DISPATCHER), nullptr);

    // The panel goes into the parent, which hears that it was made.
    std::vector<int> kinds;
    auto* parent = new wxFrame(nullptr, wxID_ANY, "host", wxPoint(0, 0), wxSize(240, 180));
    // Bound before the panel is made, because the notice is expected by the time CreatePanel()
    // returns.
    parent->Bind(wxEventTypeTag<wxCommandEvent>(kVitrelPanelMessageEvent),
                 [&kinds](wxCommandEvent& e) { kinds.push_back(e.GetInt()); });
    const GUID panelId = MakeGuid("{C4B5BC5F-D676-466A-94AC-3B4B87CCB180}");
    IVitrelCustomPanel* panel = root_->CreatePanel(&panelId, parent, false);
    ASSERT_NE(panel, nullptr);
    // The panel's window has become a child of the frame that was passed in.
    EXPECT_EQ(parent->GetChildren().GetCount(), 1u);
    EXPECT_EQ(kinds, std::vector<int>{kPanelCreated});
    // The panel's reference is given back before its parent window goes.
    panel->Release();
    parent->Destroy();
}

TEST_F(RootTest, TeardownOrder)
{
    Load("features", true);
    // Teardown has two stages. Unloading deregisters the three modules and releases three of the
    // four tools, but closes no library: the tool still held has its Release() code inside one.
    root_->UnloadPlugins();
    // Every tool but the closing scene tool is released at once.
    EXPECT_EQ(Matching("released").size(), 3u);
    EXPECT_TRUE(Matching("VitrelBatch: released").empty());
    EXPECT_EQ(Matching("deregister").size(), 3u);
    EXPECT_TRUE(Matching("unloaded").empty());
    gRecords.clear();
    Destroy();
    // One late tool release plus three closed libraries make four records. The tool must come
    // first, or its code would be gone when it is released.
    ASSERT_EQ(gRecords.size(), 4u);
    EXPECT_EQ(gRecords[0], "VitrelBatch: released VitrelBatch0");
    EXPECT_EQ(Matching("unloaded").size(), 3u);
}

TEST_F(RootTest, ToolsStillListedHearEventEightBeforeTheirLibraryGoes)
{
    Load("order");
    gRecords.clear();
    Destroy();
    // The list is exact, so it also shows that releasing a root without UnloadPlugins() makes no
    // deregister call. In TeardownOrder, where unloading came first, the late tool hears no event
    // 8.
    EXPECT_EQ(gRecords, (std::vector<std::string>{"VitrelRendering: event 8 VitrelRendering0",
                                                  "VitrelRendering: released VitrelRendering0",
                                                  "VitrelRendering: unloaded"}));
}

TEST_F(RootTest, PluginsSeeWindowInputFirst)
{
    // A root of its own: unloading tears a root down for good, so the
    // application's root is left alone.
    Load("features", true);
    auto* frame = dynamic_cast<wxWindow*>(GetMainWindow());
    ASSERT_NE(frame, nullptr);
    PluginMessageFilter filter([this] { return root_; });
    // Filters see an event before the handlers of its window do. wxWidgets keeps only the pointer,
    // so the filter must be removed before this local object ends.
    wxEvtHandler::AddFilter(&filter);
    auto* window = new wxWindow(frame, wxID_ANY);
    int reached = 0;
    window->Bind(wxEVT_MOTION, [&](wxMouseEvent&) { ++reached; });
    wxMouseEvent marked(wxEVT_MOTION);
    marked.SetEventObject(window);
    // The position becomes the message's x, which is how the marked value gets to the modules.
    marked.SetPosition(wxPoint(4242, 1));
    // Runs the event synchronously, without a real mouse or an event loop, so the counter can be
    // checked on the next line.
    window->GetEventHandler()->ProcessEvent(marked);
    EXPECT_EQ(reached, 0);  // a plug-in answered 1
    // Its x is not 4242, so the modules answer 0 and the window's own handler runs.
    wxMouseEvent plain(wxEVT_MOTION);
    plain.SetEventObject(window);
    window->GetEventHandler()->ProcessEvent(plain);
    EXPECT_EQ(reached, 1);
    wxEvtHandler::RemoveFilter(&filter);
    window->Destroy();
    root_->UnloadPlugins();
}

// ---- Host events --------------------------------------------------------------

TEST(HostEventTable, CodesAndIdentifiers)
{
    EXPECT_TRUE(EventCodeToMessageGuid(3) == MakeGuid("{B5FDFE54-7423-4BBC-89E7-5A94DAB0951E}"));
    EXPECT_TRUE(EventCodeToMessageGuid(65538) == MakeGuid("{CA17DF96-E5CE-4E86-8D01-00AE41744C8A}"));
    // 0x8FFF is the answer for an identifier without an event code; the null GUID below gets the
    // same.
    EXPECT_EQ(MessageGuidToEventCode(MakeGuid("{E3A87805-559B-48BC-800E-AD1808E55F73}")), 0x8FFF);
    EXPECT_EQ(MessageGuidToEventCode(MakeGuid("{9996571C-3892-4D46-BB26-8F12DFB4811E}")), 264);
    EXPECT_EQ(MessageGuidToEventCode(GUID{}), 0x8FFF);
    EXPECT_EQ(ChunkTypeFromGuid(MakeGuid("{638E1C11-D141-4373-A9A4-AD9CA5333951}")), 0x410F);
    // Unknown identifiers give -1, and codes without an identifier give the null GUID. 0x40FF and
    // 0x4110 lie directly outside 0x4100 and 0x410F, which do have one.
    EXPECT_EQ(ChunkTypeFromGuid(GUID{}), -1);
    EXPECT_TRUE(GuidFromChunkType(0x4110) == GUID{});
    EXPECT_TRUE(GuidFromChunkType(0x4100) == MakeGuid("{48709D4E-9FB1-4087-9383-9F46DCC5B7A8}"));
    EXPECT_TRUE(GuidFromChunkType(0x40FF) == GUID{});
}

TEST_F(RootTest, EventsReachToolsAndPanelsByCode)
{
    Load("features", true);
    // The loader activated the first dispatcher tool; the test the second.
    IVitrelCustomTool* second = nullptr;
    // Searched by name, because the id of the dispatcher tools does not tell the two apart.
    for (const auto& entry : root_->Tools())
        if (entry.name == "VitExtScript0")
            second = entry.tool;
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(root_->ActivateTool(second));
    IVitrelCustomPanel* panel = root_->CreatePanel(&PANEL_ID, nullptr, true);
    ASSERT_NE(panel, nullptr);
    // The test's reference goes at once, yet the panel still hears events below, so the root holds
    // one of its own.
    panel->Release();
    gRecords.clear();

    // 1281 reaches both tools and the panel, and 1283 the tools only. 0x8000 and -5 leave no
    // record at all.
    root_->OnEvent(1281, 0);
    root_->OnEvent(1283, 0);
    root_->OnEvent(0x8000, 0);
    root_->OnEvent(-5, 0);
    EXPECT_EQ(gRecords, (std::vector<std::string>{
                            "VitrelRendering: event 1281 VitrelRendering2", "VitExtScript: event 1281 VitExtScript0",
                            "VitrelRendering: panel event 1281", "VitrelRendering: event 1283 VitrelRendering2",
                            "VitExtScript: event 1283 VitExtScript0"}));

    // Addressed: the first activated tool of the id is the handler.
    gRecords.clear();
    EXPECT_TRUE(root_->SendEventToTarget(&TOOL_EVENT_DISPATCHER, 3, 0));
    EXPECT_EQ(gRecords, std::vector<std::string>{"VitrelRendering: event 3 VitrelRendering2"});
    // Having an identifier in the event table, as 65538 does, is not enough for a code to be
    // delivered to a tool.
    EXPECT_FALSE(root_->SendEventToTarget(&TOOL_EVENT_DISPATCHER, 65538, 0));
    EXPECT_FALSE(root_->SendEventToTarget(&TOOL_A0, 3, 0));  // never activated
    // A message without event code delivers nothing.
    const GUID noEvent = MakeGuid("{E3A87805-559B-48BC-800E-AD1808E55F73}");
    gRecords.clear();
    EXPECT_FALSE(root_->GetMessageCenter()->SendTo(&TOOL_EVENT_DISPATCHER, CHANNEL_HOST, &noEvent, 0));
    EXPECT_TRUE(gRecords.empty());
}

TEST_F(RootTest, BroadcastReachesListenersAsMessages)
{
    WorkSpace workspace;  // its root loads from the program folder: nothing there
    struct Listener : IOnMessageListener {
        bool OnMessage(int, const GUID* message, intptr_t) override
        {
            // Copies the GUID, so the check below does not depend on the sender's pointer.
            messages.push_back(*message);
            return true;
        }
        std::vector<GUID> messages;
    } listener;
    CVitrelMessageCenterImpl* center = workspace.GetAutomation()->GetMessageCenter();
    center->AddListener(&listener, CHANNEL_HOST, &MESSAGE_WILDCARD);
    // The same code left no record with tools and panels in the previous test; a listener on the
    // host channel does get it.
    EXPECT_TRUE(workspace.BroadcastEvent(0x8000, 0));
    EXPECT_FALSE(workspace.BroadcastEvent(65539, 0));  // no identifier: nothing sent
    ASSERT_EQ(listener.messages.size(), 1u);
    EXPECT_TRUE(listener.messages[0] == MakeGuid("{7170DF47-6B6F-457C-94C6-605C9D102C36}"));
    // The listener is declared after the workspace and so destroyed before it. It must be off the
    // list by then.
    center->RemoveListenerEverywhere(&listener);
}

// ---- Interface lookup ---------------------------------------------------------

class Face final : public TBlwRefCounted<IBlwInterface> {
public:
    explicit Face(void* answer = nullptr) : answer_(answer) {}
    // Answers with the object itself unless a different pointer was given, and adds no reference.
    int QueryImpl(const GUID*, void** out) override
    {
        *out = answer_ ? answer_ : this;
        return 0;
    }

private:
    void* answer_;
};

TEST_F(RootTest, LookupAndRegistration)
{
    // Without switches only VitrelRendering is wanted, and this set lacks it. The one box that
    // results is cleared so that the later check sees only the registration warning.
    Load("missing");  // a root without plug-ins
    boxes.clear();
    void* center = nullptr;
    void* center2 = nullptr;
    EXPECT_TRUE(root_->GetInterface(IID_IVitrelMessageCenter, &center));
    EXPECT_TRUE(root_->GetInterface(IID_IVitrelMessageCenter2, &center2));
    EXPECT_EQ(center, center2);
    void* out = nullptr;
    EXPECT_TRUE(root_->GetInterface(IID_IVitrelLogger, &out));
    // The casts matter: with several base classes, each interface can have its own address within
    // the object, and a void pointer compares by address alone.
    EXPECT_EQ(out, static_cast<IVitrelLogger2*>(root_->GetLogger()));
    EXPECT_TRUE(root_->GetInterface(IID_IMainThreadRouterCancel, &out));
    EXPECT_EQ(out, static_cast<IMainThreadRouterCancel*>(root_->GetRouter()));

    // Unknown: false, out as the caller set it.
    const GUID unknown = MakeGuid("{12345678-0000-0000-0000-000000000009}");
    // Any address the lookup would not give serves as a marker that out was left alone.
    out = &boxes;
    EXPECT_FALSE(root_->GetInterface(unknown, &out));
    EXPECT_EQ(out, &boxes);
    // A member nothing fills: false and null, not success with nothing.
    EXPECT_FALSE(root_->GetInterface(MakeGuid("{A6D5CF40-961D-4696-A748-8AD678BDA5BA}"), &out));
    EXPECT_EQ(out, nullptr);

    auto* first = new Face();
    first->AddRef();
    EXPECT_TRUE(root_->RegisterInterface(&unknown, first));
    auto* second = new Face();
    second->AddRef();
    // An id can be registered once; the first object stays. The test took its own reference, so a
    // count of 0 after Release() shows that the refused object was not kept.
    EXPECT_FALSE(root_->RegisterInterface(&unknown, second));
    EXPECT_EQ(second->Release(), 0);
    EXPECT_TRUE(root_->GetInterface(unknown, &out));
    EXPECT_EQ(out, first);
    EXPECT_FALSE(root_->RegisterInterface(&unknown, nullptr));
    const GUID zero{};
    auto* never = new Face();
    never->AddRef();
    EXPECT_FALSE(root_->RegisterInterface(&zero, never));
    EXPECT_EQ(never->Release(), 0);

    // Under the center's id: accepted, never answered.
    auto* shadow = new Face();
    // No reference is taken here, so the registry's is the only one on this object.
    EXPECT_TRUE(root_->RegisterInterface(&IID_IVitrelMessageCenter, shadow));
    EXPECT_TRUE(root_->GetInterface(IID_IVitrelMessageCenter, &out));
    EXPECT_EQ(out, center);

    // A query that yields another pointer is refused with a warning.
    int elsewhere = 0;
    auto* aggregate = new Face(&elsewhere);
    aggregate->AddRef();
    const GUID other = MakeGuid("{12345678-0000-0000-0000-00000000000A}");
    EXPECT_FALSE(root_->RegisterInterface(&other, aggregate));
    EXPECT_EQ(boxes, std::vector<std::string>{
                         "Error registering interface {12345678-0000-0000-0000-00000000000A}\n Query check failed!"});
    EXPECT_EQ(aggregate->Release(), 0);

    // A plug-in registers through the registration message on channel 2.
    auto* viaMessage = new Face();
    const GUID third = MakeGuid("{12345678-0000-0000-0000-00000000000B}");
    // The record lives on the stack and travels as an address, which works because the message is
    // handled before Send() returns.
    VitrelInterfaceRecord record{third, viaMessage};
    root_->GetMessageCenter()->Send(CHANNEL_ALL, &MESSAGE_REGISTER_INTERFACE, reinterpret_cast<intptr_t>(&record));
    EXPECT_TRUE(root_->GetInterface(third, &out));
    EXPECT_EQ(out, viaMessage);
    // The test's reference and the registry's made two. One being left also shows that the lookup
    // above added none.
    EXPECT_EQ(first->Release(), 1);  // the registry's reference is left
}

}  // namespace
