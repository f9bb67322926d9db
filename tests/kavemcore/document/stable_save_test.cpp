// A project this engine saved comes back byte for byte: save, load and
// save again give the same file, round after round, with a brilliant, a
// cut plug-in's model and an imported cut among its figures.

#include "PrintCapture.h"
#include "RichProject.h"
#include "TempFolder.h"
#include "appraise/BuiltinCuttings.h"
#include "Diamond/ImportedCut.h"
#include "Diamond/IniCuttings.h"
#include "Diamond/PluginCut.h"
#include "Diamond/CuttingRegistry.h"
#include "document/MemoryStream.h"
#include "glue_vc/Print.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace rich_project;

// cutoctagon01's class id.
const GUID kOctagon{0xB300D832, 0x4AA8, 0x4402, {0xB5, 0x87, 0x89, 0xD6, 0x74, 0x45, 0x26, 0xFA}};

// Each record of the file that differs from the one wanted is a failure.
void ExpectSameRecords(const std::string& wanted, const std::string& bytes)
{
    const std::vector<Entry> want = DirectoryOf(wanted), got = DirectoryOf(bytes);
    EXPECT_EQ(want.size(), got.size());
    for (size_t i = 0; i < want.size() && i < got.size(); ++i)
        EXPECT_TRUE(want[i].type == got[i].type && want[i].id == got[i].id && want[i].size == got[i].size &&
                    wanted.compare(want[i].offset, want[i].size, bytes, got[i].offset, got[i].size) == 0)
            << "entry " << i << ": type " << std::hex << want[i].type << " id " << std::dec << want[i].id << " size "
            << want[i].size << " -> type " << std::hex << got[i].type << " id " << std::dec << got[i].id << " size "
            << got[i].size;
}

// Saves the workspace as the cycle's file and answers its name; cycle 0
// gives the bytes every later cycle must give again.
std::string SaveCycle(const vt_test::TempFolder& tmp, int cycle, std::string& first)
{
    const std::string path = tmp.file("cycle" + std::to_string(cycle) + ".mmd");
    EXPECT_TRUE(SaveProject(path.c_str(), 0, 0));
    const std::string bytes = ReadFile(path);
    if (cycle == 0)
        first = bytes;
    EXPECT_TRUE(bytes == first);
    ExpectSameRecords(first, bytes);
    return path;
}

// The rich project's types and cuttings, and a folder.
class RichTypes : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterTypes();
        SetPrintFunction(&vt_test::CapturePrint);
    }
    void TearDown() override
    {
        ClearWorkspace();
        SetPrintFunction(nullptr);
        DestroyAllCuttings();
        ClearObjectTypes();
    }

    vt_test::TempFolder tmp;
};

class StableSave : public RichTypes {
protected:
    void SetUp() override
    {
        RichTypes::SetUp();
        // The cuttings as the engine's start registers them.
        DestroyAllCuttings();
        RegisterBuiltinCuttings(true);
        LoadCuttingPlugin((std::string(VT_BIN_DIR) + "/Cuttings/cutoctagon01.so").c_str());
    }
};

TEST_F(StableSave, SaveLoadSaveGivesTheSameBytesTwice)
{
    auto* brilliant = new DIAMOND_ENTRY(MakeDefaultBrilliantModel());
    brilliant->setName("Round");
    LinkObjects(&FiguresRoot, brilliant);

    DIAMOND_PRICE* prototype = FindCuttingModelById(&kOctagon);
    ASSERT_NE(prototype, nullptr) << vt_test::CapturedPrint();
    auto* octagon = new DIAMOND_ENTRY(prototype->cloneSelf());
    octagon->setName("Octagon");
    LinkObjects(&FiguresRoot, octagon);

    // A cutting imported from a GemCad design, as the cutting folder's ini
    // files bring them.
    tmp.write("heart.asc", "GemCad 5.0\ng 96 0\nH heart\na 0 0.6 0 n T\na 40 0.9 0 12 24 36 48 60 72 84\n"
                           "a 90 1 6 18 30 42 54 66 78 90\na -42 1 0 24 48 72\n");
    ImportIniCutting(tmp.write("heart.ini", "[FileNames]\nSourceFile=heart.asc\n[General]\nCuttingName=Kite\n"
                                            "ShortName=Kite\n").c_str());
    const std::unique_ptr<DIAMOND_PRICE> heart(FindCuttingByName("Kite"));  // a copy: ours
    ASSERT_NE(dynamic_cast<IMPORTED_CUT*>(heart.get()), nullptr) << vt_test::CapturedPrint();
    auto* imported = new DIAMOND_ENTRY(heart->cloneSelf());
    imported->setName("Imported");
    LinkObjects(&FiguresRoot, imported);

    const std::string first = tmp.file("first.mmd");
    ASSERT_TRUE(SaveProject(first.c_str(), 0, 0));
    const std::string saved = ReadFile(first);
    const std::vector<std::string> names = FigureNames();

    std::string previous = first;
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        ClearWorkspace();
        int loaded = 0;
        try {
            loaded = LoadProjectFile(previous.c_str());
        } catch (...) {
            loaded = -1;
        }
        ASSERT_EQ(loaded, 1) << vt_test::CapturedPrint();
        EXPECT_EQ(FigureNames(), names);
        const std::string again = tmp.file("round" + std::to_string(round) + ".mmd");
        ASSERT_TRUE(SaveProject(again.c_str(), 0, 0));
        const std::string bytes = ReadFile(again);
        ASSERT_EQ(bytes.size(), saved.size());
        EXPECT_TRUE(bytes == saved);
        ExpectSameRecords(saved, bytes);
        previous = again;
    }

    // Opened where the design's cutting is not registered: the imported cut
    // comes from the file alone, and still keeps its identifiers.
    ClearWorkspace();
    DestroyAllCuttings();
    RegisterBuiltinCuttings(true);
    LoadCuttingPlugin((std::string(VT_BIN_DIR) + "/Cuttings/cutoctagon01.so").c_str());
    for (int round = 3; round <= 4; ++round) {
        SCOPED_TRACE(round);
        ClearWorkspace();
        ASSERT_EQ(LoadProjectFile(previous.c_str()), 1) << vt_test::CapturedPrint();
        const std::string again = tmp.file("round" + std::to_string(round) + ".mmd");
        ASSERT_TRUE(SaveProject(again.c_str(), 0, 0));
        EXPECT_TRUE(ReadFile(again) == saved);
        previous = again;
    }
}

// The 16 stored bytes of an identifier.
std::string GuidBytes(const GUID& id)
{
    MEMORY_STREAM out(16);
    WriteCuttingGuid(out, id);
    return std::string(reinterpret_cast<const char*>(out.data()), out.size());
}

TEST_F(StableSave, CutWhoseModuleIsMissingKeepsItsIdentifierAndBytes)
{
    DIAMOND_PRICE* prototype = FindCuttingModelById(&kOctagon);
    ASSERT_NE(prototype, nullptr) << vt_test::CapturedPrint();
    const GUID originalId = *prototype->originalCuttingGuid();
    const std::string original = GuidBytes(originalId);
    ASSERT_NE(original, GuidBytes(UserCuttingClassGuid));
    auto* octagon = new DIAMOND_ENTRY(prototype->cloneSelf());
    octagon->setName("Octagon");
    LinkObjects(&FiguresRoot, octagon);
    const double mass = octagon->placed->mass;
    const std::unique_ptr<DIAMOND_PRICE> shown(octagon->model->cloneSelf());
    const std::vector<DEVORU> vertices(shown->vertices, shown->vertices + shown->vertexCount);
    std::string previous = tmp.file("with-module.mmd");
    ASSERT_TRUE(SaveProject(previous.c_str(), 0, 0));

    // Opened where the module is missing: the cut is restored from its 3D
    // form with its identifier and mass, and what it saves comes back the
    // same, cycle after cycle.
    ClearWorkspace();
    DestroyAllCuttings();
    RegisterBuiltinCuttings(true);
    std::string first;
    for (int cycle = 0; cycle <= 3; ++cycle) {
        SCOPED_TRACE(cycle);
        ClearWorkspace();
        ASSERT_EQ(LoadProjectFile(previous.c_str()), 1) << vt_test::CapturedPrint();
        ASSERT_EQ(FigureNames(), std::vector<std::string>{"Octagon"});
        auto* loaded = static_cast<DIAMOND_ENTRY*>(FiguresRoot.firstLink()->target());
        EXPECT_TRUE(*loaded->model->cuttingGuid() == kOctagon);
        EXPECT_NEAR(loaded->placed->mass, mass, 1e-9 * mass);
        previous = SaveCycle(tmp, cycle, first);
        EXPECT_NE(ReadFile(previous).find(original), std::string::npos) << "the original uid is kept";
    }

    // With the module back the cut is the plug-in's again, as it was.
    ClearWorkspace();
    LoadCuttingPlugin((std::string(VT_BIN_DIR) + "/Cuttings/cutoctagon01.so").c_str());
    ASSERT_EQ(LoadProjectFile(previous.c_str()), 1) << vt_test::CapturedPrint();
    auto* back = static_cast<DIAMOND_ENTRY*>(FiguresRoot.firstLink()->target());
    EXPECT_NE(dynamic_cast<PLUGIN_CUT*>(back->model), nullptr);
    EXPECT_TRUE(*back->model->originalCuttingGuid() == originalId);
    const std::unique_ptr<DIAMOND_PRICE> again(back->model->cloneSelf());
    ASSERT_EQ(again->vertexCount, static_cast<int>(vertices.size()));
    for (int i = 0; i < again->vertexCount; ++i)
        EXPECT_LE(abs(again->vertices[i] - vertices[static_cast<size_t>(i)]), 1e-12) << i;
}

}  // namespace

namespace stable_fixtures {

using namespace rich_project;

struct Fixture {
    const char* name;
    std::string (*write)(const std::string& path);
};

// The project fixtures of the loading tests, with the types and cuttings
// their tests register.
class StableFixtures : public RichTypes, public ::testing::WithParamInterface<Fixture> {};

TEST_P(StableFixtures, ThreeCyclesOfLoadAndSaveGiveTheSameBytes)
{
    // A rich fixture holds an older marking record: its first save writes
    // it in the current form, and from then on a load and a save change
    // nothing.
    std::string previous = tmp.file("fixture.mmd");
    ASSERT_FALSE(GetParam().write(previous).empty()) << vt_test::CapturedPrint();
    std::string first;
    for (int cycle = 0; cycle <= 3; ++cycle) {
        SCOPED_TRACE(cycle);
        ClearWorkspace();
        ASSERT_EQ(LoadProjectFile(previous.c_str()), 1) << vt_test::CapturedPrint();
        previous = SaveCycle(tmp, cycle, first);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, StableFixtures,
    ::testing::Values(Fixture{"rich", [](const std::string& path) { return WriteRichProject(path); }},
                      Fixture{"compact", [](const std::string& path) { return WriteRichProject(path, true); }},
                      Fixture{"small", [](const std::string& path) { return WriteSmallProject(path); }}),
    [](const ::testing::TestParamInfo<Fixture>& info) { return std::string(info.param.name); });

}  // namespace stable_fixtures
