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
#include "glue_vc/Print.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace rich_project;

// cutoctagon01's class id.
const GUID kOctagon{0xB300D832, 0x4AA8, 0x4402, {0xB5, 0x87, 0x89, 0xD6, 0x74, 0x45, 0x26, 0xFA}};

class StableSave : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterTypes();
        // The cuttings as the engine's start registers them.
        DestroyAllCuttings();
        RegisterBuiltinCuttings(true);
        SetPrintFunction(&vt_test::CapturePrint);
        LoadCuttingPlugin((std::string(VT_BIN_DIR) + "/Cuttings/cutoctagon01.so").c_str());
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
        if (bytes != saved) {
            const std::vector<Entry> want = DirectoryOf(saved), got = DirectoryOf(bytes);
            for (size_t i = 0; i < want.size() && i < got.size(); ++i)
                EXPECT_TRUE(want[i].type == got[i].type && want[i].id == got[i].id && want[i].size == got[i].size &&
                            saved.compare(want[i].offset, want[i].size, bytes, got[i].offset, got[i].size) == 0)
                    << "entry " << i << ": type " << std::hex << want[i].type << " id " << std::dec << want[i].id
                    << " size " << want[i].size << " -> type " << std::hex << got[i].type << " id " << std::dec
                    << got[i].id << " size " << got[i].size;
        }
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

TEST_F(StableSave, CutWhoseModuleIsMissingKeepsItsIdentifierAndBytes)
{
    DIAMOND_PRICE* prototype = FindCuttingModelById(&kOctagon);
    ASSERT_NE(prototype, nullptr) << vt_test::CapturedPrint();
    auto* octagon = new DIAMOND_ENTRY(prototype->cloneSelf());
    octagon->setName("Octagon");
    LinkObjects(&FiguresRoot, octagon);
    const double mass = octagon->placed->mass;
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
        previous = tmp.file("cycle" + std::to_string(cycle) + ".mmd");
        ASSERT_TRUE(SaveProject(previous.c_str(), 0, 0));
        const std::string bytes = ReadFile(previous);
        if (cycle == 0)
            first = bytes;
        EXPECT_TRUE(bytes == first);
    }
}

}  // namespace
