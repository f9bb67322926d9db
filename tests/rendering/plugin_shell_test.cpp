// What the plug-in hands the viewer and other hosts: the factories, the
// event dispatcher, the export actions and the guard at the plug-in's edge.
#include "HostFaces.h"

#include "Diamond/CalculatorRecords.h"
#include "document/DiamondPrice.h"
#include "radiel/IRadiel.h"
#include "radiel/core/Gui.h"
#include "rendering/InclusionsSerializer.h"
#include "rendering/common/Guarded.h"
#include "rendering/inclusions/VitrelStreamLt.h"
#include "rendering/shell/ExportActions.h"
#include "rendering/shell/Factories.h"
#include "rendering/shell/IPhotorealisticImageGenerator.h"
#include "rendering/shell/RenderingPanel.h"
#include "viewer/gem/MemFile.h"
#include "viewer/gem/VitrelStream.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

using namespace rendering;
using namespace region_fakes;

namespace {

// Plays the host's part against the plug-in: it asks the two factories for tools, sends event
// codes into them, runs both export actions over faked host faces, and throws C++ exceptions
// through calls that cross the plug-in's edge. Results show up as return codes, texts in the
// messages vector, log lines and the reference counts of the fakes. Factories and region manager
// come from accessor functions and outlive a test, so the fixtures call TearDownHost, and a
// borrowed log sink or file chooser is replaced by an empty one after use.
uint32_t u32At(const std::string& bytes, size_t at)
{
    // Copied byte by byte because the offset need not be aligned for a uint32_t. There is no
    // bounds check, so callers first make sure that at + 4 lies within the string.
    uint32_t v = 0;
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
}

std::string readAll(const std::string& path)
{
    // Binary mode keeps the bytes unconverted, which the offsets below depend on. A file that
    // cannot be opened gives an empty string, which then fails the caller's size check instead of
    // throwing.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(PluginFactories, CountsIdentifiersAndNames)
{
    CRenderingPanelFactory& panels = PanelFactory();
    EXPECT_EQ(&PanelFactory(), &panels);
    EXPECT_EQ(panels.GetCount(), 1);
    EXPECT_EQ(*panels.GetGuid(0), CLSID_RenderingPanel);
    // An index past the count still yields a pointer, here to an empty GUID, so GetGuid can be
    // dereferenced without a null check. GetName differs: out of range, above or below, it answers
    // with a null pointer.
    ASSERT_NE(panels.GetGuid(1), nullptr);
    EXPECT_EQ(*panels.GetGuid(1), GUID{});
    // A class id that belongs to the other factory is refused in the same way as a null id, with a
    // null pointer and no exception.
    EXPECT_EQ(panels.Create(&CLSID_PhotorealisticImageGenerator, nullptr, nullptr), nullptr);
    EXPECT_EQ(panels.Create(nullptr, nullptr, nullptr), nullptr);

    CCustomToolFactory& tools = ToolFactory();
    EXPECT_EQ(tools.GetCount(), 2);
    EXPECT_EQ(*tools.GetGuid(0), CLSID_EventDispatcher);
    EXPECT_EQ(*tools.GetGuid(1), CLSID_PhotorealisticImageGenerator);
    EXPECT_EQ(*tools.GetGuid(2), GUID{});
    EXPECT_STREQ(tools.GetName(0), "Vitexp Event Dispatcher");
    EXPECT_STREQ(tools.GetName(1), "Vitexp Photorealistic Image Generator");
    EXPECT_EQ(tools.GetName(2), nullptr);
    EXPECT_EQ(tools.GetName(-1), nullptr);
    EXPECT_EQ(tools.Create(&CLSID_RenderingPanel, nullptr), nullptr);
    EXPECT_EQ(*&kLibraryId, MakeGuid("{47233811-CFD1-415B-B3CE-70B06159FAE2}"));
}

class DispatcherTest : public HostFacesTest {
protected:
    void TearDown() override { TearDownHost(); }
};

TEST_F(DispatcherTest, ANewToolHasOneReferenceAndTheEventsReachTheRegionManager)
{
    IVitrelCustomTool* tool = ToolFactory().Create(&CLSID_EventDispatcher, &automation);
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->GetVersion(), 1);
    EXPECT_EQ(tool->GetKind(), 0);
    EXPECT_STREQ(tool->GetName(), "Vitexp Event Dispatcher");
    EXPECT_EQ(tool->GetCustomDraw(), nullptr);
    EXPECT_EQ(tool->AddRef(), 2) << "the factory handed it out with one";
    // Gives back the extra reference taken just above, so that the last Release of this test can
    // bring the count to 0.
    tool->Release();
    EXPECT_GE(automation.refs, 1) << "held by the dispatcher";

    CInclusionTextureRegionManager& manager = GetInclusionTextureRegionManager();
    EXPECT_TRUE(manager.HasAutomation()) << "handed the automation, which it had not";
    inclusionAutomation.stone.reset(MakeBox(DEVORU(-1, -1, -1), DEVORU(1, 1, 1)));
    // Event 0 makes the manager fetch its faces from the automation, and event 1 further down
    // makes it give them back, which is why photos.refs is 0 there.
    tool->OnEvent(0, 0);
    EXPECT_TRUE(manager.HasAllInterfaces());
    // An export computes the regions; the model events mark them stale.
    const auto exported = [&] {
        CInclusionsSerializer record;
        return manager.ExportInclusions(&record, &diamond, 2);
    };
    for (int code : {257, 769, 771}) {
        // The export has to come before each event: it clears the dirty mark, so a mark seen
        // afterwards can come from this event code alone and not from the previous round.
        ASSERT_TRUE(exported());
        EXPECT_FALSE(manager.IsDirty()) << code;
        tool->OnEvent(code, 0);
        EXPECT_TRUE(manager.IsDirty()) << code;
    }
    ASSERT_TRUE(exported());
    // 770 lies between two codes that do mark the regions stale, so the codes must be matched one
    // by one and not as a range from 769 to 771.
    tool->OnEvent(770, 0);
    EXPECT_FALSE(manager.IsDirty());
    tool->OnEvent(1, 0);
    EXPECT_FALSE(manager.HasAllInterfaces());
    EXPECT_EQ(photos.refs, 0);

    // Others may hold the automation too, so the test compares with the count just before the
    // Release: the dispatcher must return exactly one reference when it is destroyed. The tool
    // pointer is dead after that call.
    const int held = automation.refs;
    EXPECT_EQ(tool->Release(), 0) << "one Release by the host destroys it";
    EXPECT_EQ(automation.refs, held - 1);
}

TEST_F(DispatcherTest, TheGeneratorFromTheFactory)
{
    IVitrelCustomTool* tool = ToolFactory().Create(&CLSID_PhotorealisticImageGenerator, &automation);
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->GetVersion(), 6);
    EXPECT_EQ(tool->AddRef(), 2);
    tool->Release();
    EXPECT_EQ(tool->Release(), 0);
}

TEST_F(DispatcherTest, TheHdrLibrarysMessageBoxesBecomeThePlugInsMessages)
{
    IVitrelCustomTool* tool = ToolFactory().Create(&CLSID_PhotorealisticImageGenerator, &automation);
    ASSERT_NE(tool, nullptr);
    // Cleared after the tool is made, so that the comparison below sees nothing but the text of
    // the box.
    messages.clear();
    // The library's boxes go to its GUI object as "caption\ntext".
    IGUI2* gui = Radiel()->GetGUI();
    ASSERT_NE(gui, nullptr);
    // The format and its two arguments are joined before they are presented: "%s\n%s" with "Error"
    // and the sentence arrives as one message, not two.
    gui->ShowError("%s\n%s", "Error", "Can't load environment.");
    EXPECT_EQ(messages, (std::vector<std::string>{"Error\nCan't load environment."}));
    tool->Release();
}

class ExportTest : public HostFacesTest {
protected:
    void SetUp() override
    {
        HostFacesTest::SetUp();
        inclusionAutomation.stone.reset(MakeBox(DEVORU(-1, -1, -1), DEVORU(1, 1, 1)));
        CInclusionTextureRegionManager& manager = GetInclusionTextureRegionManager();
        // The automation goes in first because AcquireInterfaces asks it for the faces; a manager
        // without one fails there.
        manager.SetAutomation(&automation);
        manager.AcquireInterfaces();
        solutions.active = &diamond;
        // The chooser reads path at the moment of the call, so a test steers the dialog by
        // changing that member: an empty string stands for a cancelled dialog. The counter shows
        // whether the export got as far as asking.
        SetExportFileChooser([this] {
            ++asked;
            return path;
        });
    }
    void TearDown() override
    {
        // The lambda holds this fixture's address, so it must be taken out before the fixture is
        // destroyed.
        SetExportFileChooser({});
        TearDownHost();
    }

    vt_test::TempFolder folder;
    // Initialised from folder, which therefore has to stay declared above it.
    std::string path = folder.path() + "/stone.tsm";
    int asked = 0;
};

TEST_F(ExportTest, TheCubeGoesToATsmFileThatReadsBackAsAUserCut)
{
    EXPECT_EQ(RunAction1(&automation), kActionOk);
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty vector.
    EXPECT_TRUE(messages.empty()) << messages.front();
    const std::string bytes = readAll(path);
    // 48 bytes are a 16-byte header and two directory entries of 16 bytes each, at 16 and 32. The
    // check is fatal because the reads below would otherwise run past the end.
    ASSERT_GE(bytes.size(), 48u);
    EXPECT_EQ(bytes.substr(0, 8), "TITLE 02");
    ASSERT_EQ(u32At(bytes, 8), 2u);
    // Directory: offset, index, type, size.
    EXPECT_EQ(u32At(bytes, 16 + 8), 9985u);
    EXPECT_EQ(u32At(bytes, 16 + 12), 394u);
    // The second entry has the type number that the inclusion record also reports in
    // MessagesAndResults.
    EXPECT_EQ(u32At(bytes, 32 + 8), 10005u);
    const size_t chunk = u32At(bytes, 16);
    // The furthest read in this chunk ends at 16 + 362 + 8 + 4 = 390, so a chunk of 394 bytes
    // inside the file covers them all.
    ASSERT_LE(chunk + 394, bytes.size());
    EXPECT_EQ(u32At(bytes, chunk), 416u);
    EXPECT_EQ(u32At(bytes, chunk + 4), 1u);
    EXPECT_EQ(bytes.substr(chunk + 8, 4), "CUT1");
    // The 362-byte polyhedron record ends with its tag.
    EXPECT_EQ(bytes.substr(chunk + 16 + 362 - 4, 4), "POL1");
    double one = 0;
    std::memcpy(&one, bytes.data() + chunk + 16 + 362, 8);
    EXPECT_EQ(one, 1.0);
    EXPECT_EQ(bytes.substr(chunk + 16 + 362 + 8, 4), "APD1");

    // The record's counts: 8 vertices, 12 bones, 6 sides.
    uint16_t counts[3] = {};
    std::memcpy(counts, bytes.data() + chunk + 16, sizeof counts);
    EXPECT_EQ(counts[0], 8);
    EXPECT_EQ(counts[1], 12);
    EXPECT_EQ(counts[2], 6);
    // The engine's calculator reader takes the file.
    std::unique_ptr<DIAMOND_PRICE> back(LoadCutFile(path.c_str()));
    ASSERT_NE(back, nullptr);
    // It carries the cube: its 8 corners, 12 edges and 6 sides.
    // A model read from a file makes its vertices when it is copied, as
    // the engine's own readers of cut files do.
    if (back->vertexCount == 0)
        back.reset(back->cloneSelf());
    // Checked a second time because the copy may have replaced the model that was checked above.
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->vertexCount, 8);
    EXPECT_EQ(back->boneCount, 12);
    EXPECT_EQ(back->sideCount, 6);
    for (int v = 0; v < 8; ++v) {
        const DEVORU& corner = back->vertices[v];
        EXPECT_NEAR(std::fabs(corner.x), 1.0, 1e-9) << v;
        EXPECT_NEAR(std::fabs(corner.y), 1.0, 1e-9) << v;
        EXPECT_NEAR(std::fabs(corner.z), 1.0, 1e-9) << v;
        // Two different corners of this cube are 2 apart in at least one coordinate, while a
        // repeated one gives a sum near 0, so 1.0 separates the cases. Eight distinct points with
        // coordinates of size 1 must be the whole cube.
        for (int w = 0; w < v; ++w)
            EXPECT_GT(std::fabs(back->vertices[w].x - corner.x) + std::fabs(back->vertices[w].y - corner.y) +
                          std::fabs(back->vertices[w].z - corner.z),
                      1.0)
                << v << " repeats " << w;
    }

    // Once more onto the existing file: replaced whole, nothing left beside.
    std::ofstream(path, std::ios::binary) << "an older file";
    EXPECT_EQ(RunAction1(&automation), kActionOk);
    EXPECT_EQ(readAll(path), bytes);
    // A count of one directory entry shows that the export leaves no helper file next to its
    // target.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

TEST_F(ExportTest, MessagesAndResults)
{
    struct Case {
        // Held as a function so that the action runs inside the loop, after the messages are
        // cleared, and not while the table is built.
        std::function<int32_t()> run;
        int32_t result;
        std::vector<std::string> messages;
    };
    CMemFile memory;
    CVitrelStreamLt stream(memory, 1);
    FakeAutomation noSolutions;
    // The second case passes neither automation nor stream and still expects one message, so the
    // automation has to be tested first.
    const std::vector<Case> cases = {
        {[&] { return RunAction2(&automation, nullptr); }, kActionFail, {"Error: No Stream object was received!"}},
        {[&] { return RunAction2(nullptr, nullptr); }, kActionFail, {"Error: No Automation server was received!"}},
        {[&] { return RunAction1(nullptr); }, kActionFail, {"Error: No Automation server was received!"}},
        {[&] { return RunAction1(&noSolutions); },
         kActionFail,
         {"Error QueryInterface for IVitrelSolutionAutomation failed"}},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        messages.clear();
        EXPECT_EQ(cases[i].run(), cases[i].result) << i;
        EXPECT_EQ(messages, cases[i].messages) << i;
    }

    // The inclusion record goes to the caller's stream.
    messages.clear();
    EXPECT_EQ(RunAction2(&automation, &stream), kActionOk);
    ASSERT_EQ(stream.GetChunkList().size(), 1u);
    EXPECT_EQ(stream.GetChunkList()[0].serializer->GetType(), 10005);
    stream.ReleaseChunks();

    // No active diamond: the notice, S_OK, no dialog.
    solutions.active = nullptr;
    messages.clear();
    EXPECT_EQ(RunAction1(&automation), kActionOk);
    EXPECT_EQ(messages,
              std::vector<std::string>{"No active item. Please activate a solution/polished diamond to export."});
    // The count covers the whole test so far: neither the failing calls, nor the stream export,
    // nor the missing diamond may open the dialog.
    EXPECT_EQ(asked, 0);

    // A diamond without a polyhedron: the notice, S_OK, no file.
    FakeDiamond empty;
    solutions.active = &empty;
    messages.clear();
    EXPECT_EQ(RunAction1(&automation), kActionOk);
    EXPECT_EQ(messages, std::vector<std::string>{"No valid solution/polished diamond to export was received."});
    EXPECT_FALSE(std::filesystem::exists(path));

    // A cancelled dialog, and a file that cannot be written.
    solutions.active = &diamond;
    path.clear();
    EXPECT_EQ(RunAction1(&automation), kActionFail);
    path = folder.path() + "/no/such/folder/x.tsm";
    // Cleared after the cancelled run, so the single message counted below belongs to the file in
    // a folder that does not exist.
    messages.clear();
    EXPECT_EQ(RunAction1(&automation), kActionFail);
    EXPECT_EQ(messages.size(), 1u);

    // Without the region manager's faces.
    GetInclusionTextureRegionManager().ReleaseInterfaces();
    messages.clear();
    EXPECT_EQ(RunAction1(&automation), kActionFail);
    EXPECT_EQ(messages, std::vector<std::string>{"Error acquiring necessary interfaces."});
    // Read after successes and failures alike: each way out of the actions has to return the
    // references it took.
    EXPECT_EQ(solutions.refs, 0);
    EXPECT_EQ(empty.refs, 0);
}

TEST(PluginEdge, AnExceptionEndsTheCallWithItsFailureAndALogLine)
{
    std::vector<std::string> lines;
    SetGemLogSink([&lines](const std::string& line) { lines.push_back(line); });
    // The return type is spelled out because a body that only throws would otherwise be deduced as
    // void.
    const int32_t answer = Guarded("Action1", kActionFail, []() -> int32_t { throw std::runtime_error("boom"); });
    // The type is named because nullptr does not tell which pointer is meant. The thrown 7 is no
    // std::exception and has no text, hence "unknown exception" in the log.
    IFVitrelCustomTool* none =
        Guarded<IFVitrelCustomTool*>("GetToolFactory", nullptr, []() -> IFVitrelCustomTool* { throw 7; });
    // The sink refers to the local vector, so it is removed before the checks and well before the
    // vector goes out of scope.
    SetGemLogSink({});
    EXPECT_EQ(answer, kActionFail);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(lines, (std::vector<std::string>{"VitrelRendering: Action1 failed: boom",
                                               "VitrelRendering: GetToolFactory failed: unknown exception"}));
    // Without an exception the callable's own answer passes through, not the failure value given
    // beside it.
    EXPECT_EQ(Guarded("Action2", kActionFail, [] { return kActionOk; }), kActionOk);
}

// Host faces that fail with a C++ exception.
class ThrowingAddRef : public FakeAutomation {
public:
    // Creating the dispatcher takes a reference to the automation, so this throws in the middle of
    // the factory's Create, which must then answer with a null pointer.
    int AddRef() override { throw std::runtime_error("no reference"); }
};

class ThrowingInterfaces : public FakeAutomation {
public:
    bool GetInterface(const GUID&, void**) override { throw std::runtime_error("no faces"); }
};

class ThrowingCrystal : public ICrystalSource {
public:
    gemrender::CCrystal* NewCrystal() override { throw std::bad_alloc(); }
};

class InterfaceEdgeTest : public HostFacesTest {
protected:
    void TearDown() override { TearDownHost(); }
};

TEST_F(InterfaceEdgeTest, AnExceptionInAMethodEndsItWithItsFailureAndALogLine)
{
    ThrowingAddRef noReference;
    ThrowingInterfaces noFaces;
    ThrowingCrystal noCrystal;
    struct Case {
        const char* name;
        std::function<intptr_t()> call;
        // Wide enough for a pointer as well as a status, so one table can compare a created tool,
        // a generator status and a reference count.
        intptr_t answer;
        const char* line;
    };
    const Case cases[] = {
        {"tool factory", [&] { return intptr_t(ToolFactory().Create(&CLSID_EventDispatcher, &noReference)); }, 0,
         "VitrelRendering: ToolFactory.Create failed: no reference"},
        {"generator",
         [&] {
             IVitrelCustomTool* tool = ToolFactory().Create(&CLSID_PhotorealisticImageGenerator, &automation);
             // The cast is valid because the tool was created under the generator's class id. The
             // status is kept first, since the Release that follows destroys the tool.
             const int32_t status = static_cast<IPhotorealisticImageGenerator6*>(tool)->SetCrystal(&noCrystal);
             tool->Release();
             return intptr_t(status);
         },
         kGeneratorFail, "VitrelRendering: ImageGenerator.SetCrystal failed: std::bad_alloc"},
        {"dispatcher",
         [&] {
             GetInclusionTextureRegionManager().SetAutomation(&noFaces);
             IVitrelCustomTool* tool = ToolFactory().Create(&CLSID_EventDispatcher, &noFaces);
             tool->OnEvent(0, 0);
             // Event 1 must add no second line: the log is compared with exactly one entry, the
             // one from event 0, whose request for a face throws.
             tool->OnEvent(1, 0);
             // Makes the manager let go of noFaces, a local of this test. Together with the
             // dispatcher's last Release this brings its count back to 0, as checked at the end.
             GetInclusionTextureRegionManager().SetAutomation(nullptr);
             return intptr_t(tool->Release());
         },
         0, "VitrelRendering: EventDispatcher.OnEvent failed: no faces"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> lines;
        SetGemLogSink([&lines](const std::string& line) { lines.push_back(line); });
        const intptr_t answer = c.call();
        SetGemLogSink({});
        EXPECT_EQ(answer, c.answer) << c.name;
        EXPECT_EQ(lines, std::vector<std::string>{c.line}) << c.name;
    }
    EXPECT_EQ(noFaces.refs, 0);
}

}  // namespace
