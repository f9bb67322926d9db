// Projects come back byte for byte in the started engine: a save, a load
// and a save again give the same file, cycle after cycle, for the bundled
// sample (its inclusion among them), a project with a figure of every
// registered cutting (the cut plug-ins' included) and of every other kind,
// one whose cut's module is missing, one with the settings record and one
// with a marking panel.

#include "Diamond/CuttingRegistry.h"
#include "RichProject.h"  // the workspace helpers
#include "TempFolder.h"
#include "document/DiamondPrice.h"
#include "document/Layer.h"
#include "document/Project.h"
#include "ui/settings/SystemSettings.h"
#include "mainlib/EngineError.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace api_stable_save_test {

using namespace rich_project;

// The first directory entry (type, id) whose bytes differ.
std::string FirstDifference(const std::string& want, const std::string& got)
{
    const std::vector<Entry> a = DirectoryOf(want), b = DirectoryOf(got);
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (a[i].type != b[i].type || a[i].size != b[i].size || a[i].offset + a[i].size > want.size() ||
            b[i].offset + b[i].size > got.size() ||
            want.compare(a[i].offset, a[i].size, got, b[i].offset, b[i].size) != 0)
            return "entry " + std::to_string(i) + " of type " + std::to_string(a[i].type) + " (size " +
                   std::to_string(a[i].size) + " -> " + std::to_string(b[i].size) + ")";
    return "the directory (" + std::to_string(a.size()) + " -> " + std::to_string(b.size()) + " entries)";
}

// LoadProjectFile's answer; an engine error is a failure with its code.
int Load(const std::string& path)
{
    try {
        return LoadProjectFile(path.c_str());
    } catch (const _ErrorState& e) {
        ADD_FAILURE() << "engine error " << std::hex << e.code;
    }
    return -1;
}

struct Case {
    const char* name;
    // Writes the first file of the case; false when it could not.
    std::function<bool(const std::string& path)> write;
    // Bytes every file saved must hold (empty: none).
    std::string kept = {};
    // Whether the first save already gives back the written file.
    bool exact = true;
    // Run after each load, before the save.
    void (*beforeSave)() = nullptr;
};

// A loaded settings record is applied and let go: the workspace bar links
// a new one, as it does when the project has none.
void LinkSettingsRecord()
{
    for (OBJECT* object : LinkTargets(&ProcessObjectsRoot))
        if (object->getType() == SYSTEM_SETTINGS_TYPE)
            return;
    LinkObjects(&ProcessObjectsRoot, new SYSTEM_SETTINGS());
}

// The cut plug-in cutoctagon01's class id, and an identifier no module
// registers.
const GUID kOctagon{0xB300D832, 0x4AA8, 0x4402, {0xB5, 0x87, 0x89, 0xD6, 0x74, 0x45, 0x26, 0xFA}};
const GUID kMissing{0x1C0FFEE5, 0x2468, 0x4ACE, {0x80, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77}};

std::string GuidBytes(const GUID& id)
{
    std::string bytes(16, '\0');
    std::memcpy(bytes.data(), &id, 16);
    return bytes;
}

void ReplaceAll(std::string& bytes, const std::string& from, const std::string& to)
{
    for (size_t at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at + to.size()))
        bytes.replace(at, from.size(), to);
}

class StableSave : public ::testing::TestWithParam<Case> {
protected:
    void TearDown() override { ClearWorkspace(); }
    vt_test::TempFolder tmp;
};

TEST_P(StableSave, ThreeCyclesOfLoadAndSaveGiveTheSameBytes)
{
    ClearWorkspace();
    const std::string first = tmp.file("first.mmd");
    ASSERT_TRUE(GetParam().write(first));
    ClearWorkspace();
    ASSERT_EQ(Load(first), 1);
    if (GetParam().beforeSave)
        GetParam().beforeSave();
    std::string saved = tmp.file("cycle0.mmd");
    ASSERT_TRUE(SaveProject(saved.c_str(), 0, 0));
    const std::string bytes = ReadFile(saved);
    // A file of this engine's own comes back as it was written.
    if (GetParam().exact) {
        EXPECT_TRUE(bytes == ReadFile(first)) << FirstDifference(ReadFile(first), bytes);
    }
    EXPECT_NE(bytes.find(GetParam().kept), std::string::npos);
    for (int cycle = 1; cycle <= 3; ++cycle) {
        SCOPED_TRACE(cycle);
        ClearWorkspace();
        ASSERT_EQ(Load(saved), 1);
        if (GetParam().beforeSave)
            GetParam().beforeSave();
        saved = tmp.file("cycle" + std::to_string(cycle) + ".mmd");
        ASSERT_TRUE(SaveProject(saved.c_str(), 0, 0));
        const std::string again = ReadFile(saved);
        EXPECT_EQ(again.size(), bytes.size());
        EXPECT_TRUE(again == bytes) << FirstDifference(bytes, again);
        EXPECT_NE(again.find(GetParam().kept), std::string::npos);
    }
}

bool SaveWorkspace(const std::string& path)
{
    return SaveProject(path.c_str(), 0, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Projects, StableSave,
    ::testing::Values(
        Case{"sample",
             [](const std::string& path) {
                 std::filesystem::copy_file(VT_SAMPLE_STONE, path);
                 return true;
             },
             "", false},
        Case{"missingModule",
             [](const std::string& path) {
                 // A plug-in cut saved, then made one of a module that is not
                 // there: its identifier and module name replaced.
                 DIAMOND_PRICE* prototype = FindCuttingModelById(&kOctagon);
                 if (!prototype)
                     return false;
                 auto* figure = new DIAMOND_ENTRY(prototype->cloneSelf());
                 figure->setName("Octagon");
                 LinkObjects(&FiguresRoot, figure);
                 new OBJECT_LAYER(figure);  // a layer on it, and one at a depth
                 new OBJECT_LAYER(figure, 0.3);
                 if (!SaveWorkspace(path))
                     return false;
                 std::string bytes = ReadFile(path);
                 ReplaceAll(bytes, GuidBytes(kOctagon), GuidBytes(kMissing));
                 ReplaceAll(bytes, "cutoctagon01", "cutmissing01");
                 std::ofstream(path, std::ios::binary) << bytes;
                 return bytes.find(GuidBytes(kMissing)) != std::string::npos;
             },
             GuidBytes(kMissing), false},
        Case{"settings",
             [](const std::string& path) {
                 // The settings record the workspace bar keeps with the
                 // project: this build's stamp in its history.
                 LinkSettingsRecord();
                 LinkObjects(&FiguresRoot, new DIAMOND_ENTRY(MakeDefaultBrilliantModel()));
                 return SaveWorkspace(path);
             },
             std::string(reinterpret_cast<const char*>(CurrentBuildStamp().blocks), BUILD_STAMP_BLOCKS), true,
             &LinkSettingsRecord},
        Case{"markingPanel", [](const std::string& path) { return !WriteSmallProject(path).empty(); }},
        Case{"figures",
             [](const std::string& path) {
                 // A figure of each registered cutting, and one of every
                 // other kind: a rough, a fragment with a point cloud, an
                 // ellipse defect.
                 for (int i = 0; i < CuttingRegistrySize(); ++i) {
                     DIAMOND_PRICE* prototype = CuttingRegistryEntry(i)->model;
                     if (!prototype)
                         continue;
                     auto* figure = new DIAMOND_ENTRY(prototype->cloneSelf());
                     figure->setName(("Figure " + std::to_string(i)).c_str());
                     LinkObjects(&FiguresRoot, figure);
                 }
                 const double d[8] = {1, 1.1, 0.9, 1, 1.05, 1, 0.95, 1};
                 auto* crystal = new OCTAHEDRON_ENTRY(new OCTAHEDRON(d));
                 LinkObjects(&FiguresRoot, crystal);
                 new OBJECT_LAYER(crystal, 0.2);
                 auto* fragment = new POLYHEDRON_ENTRY(vt_test::MakeCube(0.5));
                 LinkObjects(&FiguresRoot, fragment);
                 auto* cloud = new GROUP_DEFECT(fragment);
                 cloud->addPoint(DEVORU(0.1, 0, 0));
                 cloud->addPoint(DEVORU(0, 0.2, 0.1));
                 cloud->computeFrame();
                 auto* ellipse = new ELLIPSE_DEFECT(crystal);
                 ellipse->rx = 0.5;
                 ellipse->resolution = 0.25;
                 ellipse->fillPoints();
                 return SaveWorkspace(path);
             }}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace api_stable_save_test
