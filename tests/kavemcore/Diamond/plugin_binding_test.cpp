// Binding cut plug-ins: registration, printed lines, refusals, loader
// faults and the `LoadCutting` command.

#include "PluginTestSupport.h"

#include "mainlib/Console.h"

#include <string>

using namespace plugtest;

namespace {

class Binding : public PluginTest {
protected:
    std::string path = Module("PlugTestCuts");
};

TEST_F(Binding, BindsEachServedCuttingAndSkipsTheRefusedOne)
{
    const std::string text = loadTestCuts();
    EXPECT_NE(text.find("Import cutting Plug Cube (PlugCube) from " + path + ". Symmetry 4. Model (points:8, plane 6).\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("Import cutting Plug Plain (Plug Plain) from " + path + ". Symmetry 2.\n"), std::string::npos)
        << text;
    EXPECT_EQ(Count(text, "Import cutting"), 2);

    PLUGIN_CUT* cube = CubePrototype();
    ASSERT_NE(cube, nullptr);
    EXPECT_STREQ(cube->cuttingName(), "Plug Cube");
    EXPECT_EQ(*cube->originalCuttingGuid(), plugids::CUBE_ORIGINAL);
    EXPECT_EQ(cube->binding()->modulePath, path);
    EXPECT_EQ(cube->binding()->cuttingId, 1);
    EXPECT_EQ(cube->instance().parameterBlockBytes, plugids::CUBE_BLOCK_BYTES);
    EXPECT_EQ(cube->instance().vertices, nullptr);  // a prototype builds no geometry
    EXPECT_EQ(Block(*cube)[plugids::SLOT_EDGE], 2.0);  // InitDiamond filled the defaults
    EXPECT_EQ(CuttingParameterOwner(cube->instance()), cube);

    const CUTTING_REGISTRATION* entry = FindRegistryEntry(&plugids::CUBE, nullptr, 0, -1, -1);
    ASSERT_NE(entry, nullptr);
    EXPECT_STREQ(entry->name, "PlugCube");
    EXPECT_STREQ(entry->title, "Plug Cube");
    EXPECT_EQ(entry->module, path);
    EXPECT_EQ(entry->flags, 0);
}

TEST_F(Binding, AnUnfilledOriginalClassIdWarnsAndTheClassIdIsUsed)
{
    const std::string text = loadTestCuts();
    EXPECT_NE(text.find("Warning! Function 'GetCuttingInfo' from module '" + path +
                        "' (cutting 'Plug Plain') return 1 for query 'DC_OriginalClassId' but does not fill data.\n"),
              std::string::npos)
        << text;
    DIAMOND_PRICE* plain = FindCuttingModelById(&plugids::PLAIN);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(*plain->originalCuttingGuid(), plugids::PLAIN);
}

TEST_F(Binding, ReplacedCuttingsBecomeHiddenAliases)
{
    const std::string text = loadTestCuts();
    // Kind 1 answered 12 of room for 10: asked again with room for 12.
    for (uint8_t i = 0; i < 12; ++i) {
        const GUID old = plugids::Old1(i);
        const CUTTING_REGISTRATION* entry = FindRegistryEntry(&old, nullptr, 0, -1, -1);
        ASSERT_NE(entry, nullptr) << int(i);
        EXPECT_EQ(entry->flags, CUTTING_ALIAS);
        EXPECT_NE(dynamic_cast<PLUGIN_CUT_ALIAS1*>(entry->model), nullptr);
        EXPECT_STREQ(entry->model->cuttingName(), "Plug Cube");
        EXPECT_EQ(FindCuttingModelById(&old), nullptr);  // hidden
    }
    const CUTTING_REGISTRATION* brilliant = FindRegistryEntry(&plugids::INTERNAL_BRILLIANT, nullptr, 0, -1, -1);
    ASSERT_NE(brilliant, nullptr);
    EXPECT_NE(dynamic_cast<PLUGIN_CUT_ALIAS4*>(brilliant->model), nullptr);
    EXPECT_NE(text.find("\tUse cutting Plug Cube instead of {Internal Brilliant}\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\tUse cutting Plug Cube instead of {B0000001-0001-4000-8000-000000000000}\n"),
              std::string::npos);
    EXPECT_EQ(Count(text, "\tUse cutting Plug Cube instead of"), 14);
}

TEST_F(Binding, ARepeatedReplacedCountAboveTheGrownRoomTakesTheRoomAndWarns)
{
    const std::string text = loadTestCuts();
    // The plain cutting always answers five more than there is room for:
    // 15 after the first answer, then 20 against room for 15.
    EXPECT_NE(text.find("Warning! Function 'GetCuttingInfo' from module '" + path +
                        "' (cutting 'Plug Plain') return 20 identifiers for query 'DC_ReplacedCuttings' but has "
                        "room for 15.\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(Count(text, "\tUse cutting Plug Plain instead of"), 15);
    const GUID last = plugids::PlainOld(14);
    const GUID beyond = plugids::PlainOld(15);
    EXPECT_NE(FindRegistryEntry(&last, nullptr, 0, -1, -1), nullptr);
    EXPECT_EQ(FindRegistryEntry(&beyond, nullptr, 0, -1, -1), nullptr);
    EXPECT_EQ(CuttingRegistrySize(), 2 + 14 + 15);
}

TEST_F(Binding, ASecondLoadIsRefusedByTheRegistry)
{
    loadTestCuts();
    const int size = CuttingRegistrySize();
    const std::string text = loadTestCuts();
    EXPECT_NE(text.find("Diamond (PlugCube) {A1B2C3D4-0001-4000-8000-000000000001} allways register as (PlugCube) "
                        "from module " + path + "\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(Count(text, "Import cutting"), 0);
    EXPECT_EQ(CuttingRegistrySize(), size);
}

TEST_F(Binding, AnAliasOfARegisteredIdentifierIsRefusedAndTheCuttingStays)
{
    auto* earlier = new PLUGIN_CUT;
    earlier->setCutting(plugids::CLASH, "Earlier");
    ASSERT_EQ(RegisterCutting(earlier, "Earlier", "Earlier", "Kavem.exe", 0), earlier);

    const std::string text = loadTestCuts();
    EXPECT_NE(text.find("Diamond (PlugCube) {B0000004-0001-4000-8000-000000000001} allways register as (Earlier) "
                        "from module Kavem.exe\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("instead of {B0000004"), std::string::npos);
    EXPECT_EQ(FindCuttingModelById(&plugids::CLASH), earlier);
    EXPECT_NE(CubePrototype(), nullptr);
}

TEST_F(Binding, ALibraryWithOnlyTheTwoRequiredExportsBindsWithDefaults)
{
    Printed printed;
    const std::string minimal = Module("PlugMinimal");
    LoadCuttingPlugin(minimal.c_str());
    EXPECT_EQ(printed.text(), "Import cutting Plug Minimal (Plug Minimal) from " + minimal + ".\n");

    DIAMOND_PRICE* prototype = FindCuttingModelById(&plugids::MINIMAL);
    ASSERT_NE(prototype, nullptr);
    std::unique_ptr<DIAMOND_PRICE> model(prototype->cloneSelf());
    EXPECT_EQ(model->initVertex(), 0);  // no geometry
    ASSERT_EQ(model->vertexCount, 8);
    for (int i = 0; i < model->vertexCount; ++i) {
        EXPECT_EQ(model->vertices[i].x, 0.0);
        EXPECT_EQ(model->vertices[i].z, 0.0);
    }
    EXPECT_EQ(model->isCorrect(), 1);
    double value = 0;
    EXPECT_EQ(model->getValueById(1, &value), 1);  // the base's size
    EXPECT_EQ(value, 6.0);
    EXPECT_EQ(model->getValueById(4096, &value), 0);
    CUT_INFO_RECORD info{};
    EXPECT_NE(model->query(&info, DIAMOND_QUERY_SYMMETRY_INFO), 0);
    EXPECT_EQ(printed.text(), "");
}

struct QuietCase {
    const char* module;
    std::string expected;  // printed
};

class QuietLibraries : public PluginTest, public ::testing::WithParamInterface<QuietCase> {};

TEST_P(QuietLibraries, BindNothing)
{
    Printed printed;
    const std::string path = Module(GetParam().module);
    LoadCuttingPlugin(path.c_str());
    std::string expected = GetParam().expected;
    if (const size_t at = expected.find("%s"); at != std::string::npos) {
        expected.replace(at, 2, path);
    }
    EXPECT_EQ(printed.text(), expected);
    EXPECT_EQ(CuttingRegistrySize(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, QuietLibraries,
    ::testing::Values(QuietCase{"PlugCountZero", ""}, QuietCase{"PlugCountNegative", ""},
                      QuietCase{"PlugNotCut", ""}, QuietCase{"NoSuchPlugin", ""},
                      QuietCase{"PlugCountMany",
                                "Warning! Function 'GetCuttingList' from module '%s' return 150 cuttings but has room "
                                "for 100.\n"}),
    [](const ::testing::TestParamInfo<QuietCase>& info) { return std::string(info.param.module); });

TEST_F(PluginTest, AFaultingLoaderCallSkipsTheCuttingsAndTheProcessGoesOn)
{
    Printed printed;
    const std::string path = Module("PlugLoaderFault");
    LoadCuttingPlugin(path.c_str());
    const std::string text = printed.text();
    // Both listed cuttings fail: the first by its fault, the second
    // without a call, the module being faulted.
    EXPECT_EQ(Count(text, "Error in '" + path + ":: GetCuttingInfo (DC_ClassInfo)'\n"), 2) << text;
    EXPECT_EQ(Count(text, "General protection fault.\n"), 2) << text;
    EXPECT_EQ(CuttingRegistrySize(), 0);
}

TEST_F(PluginTest, APluginsExceptionTextIsShownAfterTheCall)
{
    Printed printed;
    const std::string path = Module("PlugListThrows");
    LoadCuttingPlugin(path.c_str());
    EXPECT_EQ(printed.text(), "Error in '" + path + ":: GetCuttingList': boom from plug-in\n");
    EXPECT_EQ(CuttingRegistrySize(), 0);
}

TEST_F(PluginTest, LoadCuttingCommandSaysWhyNothingWasBound)
{
    struct Case {
        const char* module;
        const char* why;
    };
    const Case cases[] = {
        {"NoSuchPlugin", "library not found: "},
        {"PlugNotCut", "not a cut plug-in (no GetCuttingList or GetCuttingInfo)"},
        {"PlugCountZero", "the plug-in lists no cuttings"},
        {"PlugListThrows", "GetCuttingList failed"},
    };
    for (const Case& c : cases) {
        const std::string path = Module(c.module);
        char word0[] = "LoadCutting";
        std::string name = path;
        char* argv[] = {word0, name.data()};
        Printed printed;
        DispatchCommand(2, argv);
        const std::string text = printed.text();
        const std::string line = "Error: cannot load cutting plug-in '" + path + "': ";
        EXPECT_NE(text.find(line + c.why), std::string::npos) << text;
        EXPECT_EQ(Count(text, "Error: cannot load"), 1) << text;
    }
    char word0[] = "LoadCutting";
    char* alone[] = {word0};
    Printed printed;
    EXPECT_EQ(LoadCuttingCommand(1, alone), 0);
    EXPECT_EQ(printed.text(), "Error: LoadCutting needs the name of a cut plug-in.\n");
    EXPECT_EQ(CuttingRegistrySize(), 0);
}

TEST_F(PluginTest, LoadCuttingCommandBindsTheNamedLibrary)
{
    const CONSOLE_COMMAND* command = FindConsoleCommand("LoadCutting");
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->handler, &LoadCuttingCommand);

    std::string name = Module("PlugMinimal");
    name.replace(name.size() - 3, 3, ".dll");  // the name as a script gives it
    char word0[] = "LoadCutting";
    char* argv[] = {word0, name.data()};
    Printed printed;
    DispatchCommand(2, argv);
    EXPECT_EQ(Count(printed.text(), "Import cutting Plug Minimal"), 1);
    EXPECT_NE(FindCuttingModelById(&plugids::MINIMAL), nullptr);

    // Loaded again: the registry's line alone, and no failure.
    const int size = CuttingRegistrySize();
    DispatchCommand(2, argv);
    const std::string again = printed.text();
    EXPECT_EQ(Count(again, "\n"), 1) << again;
    EXPECT_EQ(Count(again, "} allways register as ("), 1) << again;
    EXPECT_EQ(CuttingRegistrySize(), size);
}

}  // namespace
