// The report module bridge: the numbering and value tables handed to the
// stand-in module, its links, the report without it, and the preparation
// for its calculation.

#include "modules/LedrinRecord.h"

#include "BagTetrahedron.h"
#include "GradingStub.h"
#include "PrintCapture.h"
#include "ScopedProgramDir.h"
#include "TempFolder.h"
#include "TerminalText.h"

#include "appraise/AppraiserRegistry.h"
#include "document/DiamondPrice.h"
#include "document/ParameterBag.h"
#include "document/ReportData.h"
#include "document/ReportValueTable.h"
#include "document/StationReportSettings.h"
#include "glue_vc/Print.h"
#include "glue_vc/VersionText.h"
#include "platform/Library.h"
#include "report/ReportPrinter.h"
#include "scan/ReportModule.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

using ::testing::HasSubstr;

namespace {

// A printer that keeps what it is given.
class RecordingPrinter final : public REPORT_PRINTER {
public:
    int load(const char* definition) override
    {
        loaded = definition ? definition : "";
        return loadAnswer;
    }
    void run() override { ++runs; }
    int setParameter(const char* name, const char* value) override
    {
        parameters[name] = value;
        return 0;
    }
    int createPicture(REPORT_PICTURE**, const char*) override { return 1; }
    int insertPicture(REPORT_PICTURE*) override { return 1; }

    int loadAnswer = 0;
    std::string loaded;
    std::map<std::string, std::string> parameters;
    int runs = 0;
};

// The stand-in module of a test program folder, loaded while it lives as
// the station would have it loaded.
class LoadedLedrin {
public:
    explicit LoadedLedrin(const char* folder) : dir_(std::string(LEDRIN_TEST_ROOT) + "/" + folder)
    {
        handle_ = platform::loadLibrary(REPORT_MODULE_LIBRARY);
        EXPECT_NE(handle_, nullptr) << platform::lastLibraryError();
        auto setup = reinterpret_cast<LEDRIN_SETUP_ENTRY>(platform::findSymbol(handle_, "ledrinSetup"));
        auto call = reinterpret_cast<LEDRIN_CALL_ENTRY>(platform::findSymbol(handle_, "ledrinLastCall"));
        if (setup && call) {
            setup_ = setup();
            call_ = call();
            *setup_ = LEDRIN_SETUP();
            *call_ = LEDRIN_CALL();
        }
    }
    ~LoadedLedrin() { platform::freeLibrary(handle_); }

    bool ready() const { return setup_ && call_; }
    LEDRIN_SETUP& setup() { return *setup_; }
    const LEDRIN_CALL& call() const { return *call_; }
    void forgetCall() { *call_ = LEDRIN_CALL(); }

private:
    vt_test::ScopedProgramDir dir_;
    void* handle_ = nullptr;
    LEDRIN_SETUP* setup_ = nullptr;
    LEDRIN_CALL* call_ = nullptr;
};

// Engine values in every range: reals 1-120 (id + 0.5), integers
// 4527-4554 (id), real arrays 4560-4570 ({id, id + 0.25}), integer
// arrays 4671-4680 ({id, -id}); the mass 0.75.
class ReportModuleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_ = StationReportSettings();
        StationReportSettings() = STATION_REPORT_SETTINGS();
        for (int id = 1; id <= 120; ++id)
            data.setReal(id, id + 0.5);
        for (int id = 4527; id <= 4554; ++id)
            data.setInt(id, id);
        for (int id = 4560; id <= 4570; ++id)
            vt_test::PutBagArray<double>(bag, id, {double(id), id + 0.25});
        for (int id = 4671; id <= 4680; ++id)
            vt_test::PutBagArray<int>(bag, id, {id, -id});
        data.setReal(4087, 0.75);
        std::ofstream(definition()) << "[General]\nFacetClassShow=0\n";
        vt_test::TakeTerminalText();
    }
    void TearDown() override { StationReportSettings() = saved_; }

    std::string definition() const { return folder.file("Diamond.ini"); }
    void Fill() { FillDiamondReport(data, printer, definition().c_str()); }

    vt_test::TempFolder folder;
    PARAMETER_BAG bag;
    CReportDataImplCalcReport data{&bag};
    RecordingPrinter printer;

private:
    STATION_REPORT_SETTINGS saved_;
};

std::map<std::string, std::string> VersionValues()
{
    return {{"VERSION_DATE", KavemBuildDate()}, {"VERSION_NUMBER", "Version 5.7.471.0"}};
}

TEST_F(ReportModuleTest, AModuleOfItsOwnNumberingGetsATableInIt)
{
    LoadedLedrin module("ledrin-program");
    ASSERT_TRUE(module.ready());
    module.setup().hasNumbering = true;
    module.setup().numbering = {0, 100, 200, 210, 300, 310, 400, 410};
    Fill();

    const LEDRIN_CALL& call = module.call();
    ASSERT_EQ(call.calls, 1);
    EXPECT_NE(call.data, &data);
    EXPECT_EQ(call.printer, &printer);
    EXPECT_EQ(call.facetClassShow, 0);
    EXPECT_EQ(call.colourReport, 1);
    ASSERT_EQ(call.reals.size(), 99u);
    EXPECT_EQ(call.reals.begin()->first, 1);
    EXPECT_EQ(call.reals.rbegin()->first, 99);
    EXPECT_EQ(call.reals.at(42), 42.5);
    std::map<int, int> ints;
    std::map<int, std::vector<double>> realArrays;
    std::map<int, std::vector<int>> intArrays;
    for (int i = 1; i <= 9; ++i) {
        ints[200 + i] = 4526 + i;
        realArrays[300 + i] = {4559.0 + i, 4559 + i + 0.25};
        intArrays[400 + i] = {4670 + i, -(4670 + i)};
    }
    EXPECT_EQ(call.ints, ints);
    EXPECT_EQ(call.realArrays, realArrays);
    EXPECT_EQ(call.intArrays, intArrays);
    // A table of 4707 ids.
    EXPECT_TRUE(call.lastTableIdKept);
    EXPECT_FALSE(call.pastTableIdKept);

    EXPECT_EQ(call.versions[0], 3);
    EXPECT_EQ(call.versions[1], 3);
    // The bridge holds a reference of its own: the module's release does
    // not end the link.
    EXPECT_EQ(call.addRefAnswer, 2);
    EXPECT_EQ(call.releaseAnswer, 1);
    auto expected = VersionValues();
    expected["LEDRIN"] = "filled";
    EXPECT_EQ(printer.parameters, expected);
    EXPECT_EQ(printer.runs, 1);
}

TEST_F(ReportModuleTest, WithTheEnginesNumberingTheModuleGetsTheReportDataItself)
{
    LoadedLedrin module("ledrin-program");
    ASSERT_TRUE(module.ready());
    vt_test::GradingStub appraiser;
    AddParameterAppraiser(&appraiser, nullptr, nullptr);
    for (bool answers : {false, true}) {
        SCOPED_TRACE(answers ? "the engine's numbering" : "no numbering");
        module.setup().hasNumbering = answers;
        Fill();
        const LEDRIN_CALL& call = module.call();
        ASSERT_EQ(call.calls, 1);
        EXPECT_EQ(call.data, &data);
        EXPECT_EQ(call.reals.at(120), 120.5);
        EXPECT_EQ(call.ints.at(4554), 4554);
        EXPECT_TRUE(call.hasAppraiser[0] && call.hasAppraiser[1]);
        EXPECT_EQ(call.appraiserNames[1], "Stub");
        EXPECT_TRUE(call.hasDiamond);
        EXPECT_EQ(call.mass, 0.75);
        EXPECT_EQ(call.firstValue, 11.5);
    }
    RemoveParameterAppraiser(&appraiser);
}

// A numbering that is none, or reaches past any table, counts as the
// engine's; one beyond the standard table gets a table that holds it.
TEST_F(ReportModuleTest, TheModulesNumberingIsCheckedAndItsTableHoldsEveryRange)
{
    LoadedLedrin module("ledrin-program");
    ASSERT_TRUE(module.ready());
    module.setup().hasNumbering = true;
    const REPORT_MODULE_NUMBERING none[] = {
        {-1, 100, 200, 210, 300, 310, 400, 410},
        {0, 100, 210, 200, 300, 310, 400, 410},
        {0, 100, 200, 210, 300, 310, 400, REPORT_MODULE_MOST_ID + 1},
        {2147483000, 2147483647, 200, 210, 300, 310, 400, 410},
    };
    for (const REPORT_MODULE_NUMBERING& n : none) {
        SCOPED_TRACE(n.realFirst);
        module.setup().numbering = n;
        REPORT_MODULE_NUMBERING out{};
        EXPECT_FALSE(GetReportModuleNumbering(out));
        Fill();
        EXPECT_EQ(module.call().data, &data);
    }

    module.setup().numbering = {5000, 5100, 200, 210, 300, 310, 400, 410};
    EXPECT_EQ(ReportModuleTableSize(module.setup().numbering), 5100);
    EXPECT_EQ(ReportModuleTableSize({0, 100, 200, 210, 300, 310, 400, 410}), 4707);
    Fill();
    const LEDRIN_CALL& call = module.call();
    EXPECT_NE(call.data, &data);
    ASSERT_EQ(call.reals.size(), 99u);
    EXPECT_EQ(call.reals.begin()->first, 5001);
    EXPECT_EQ(call.reals.at(5099), 99.5);
}

TEST_F(ReportModuleTest, WithoutTheModuleThePrinterGetsTheVersionValuesAndRuns)
{
    // The module is beside the program but not loaded: the engine never
    // loads it.
    vt_test::ScopedProgramDir dir(std::string(LEDRIN_TEST_ROOT) + "/ledrin-idle");
    ASSERT_TRUE(std::filesystem::exists(std::string(LEDRIN_TEST_ROOT) + "/ledrin-idle/ledrin.so"));
    Fill();
    EXPECT_EQ(platform::findLoadedLibrary(REPORT_MODULE_LIBRARY), nullptr);
    EXPECT_EQ(printer.loaded, definition());
    EXPECT_EQ(printer.parameters, VersionValues());
    EXPECT_EQ(printer.runs, 1);
    REPORT_MODULE_VERSION version{};
    EXPECT_FALSE(ReadReportModuleVersion(version));
}

TEST_F(ReportModuleTest, AThrowingModuleIsLoggedAndTheReportRuns)
{
    LoadedLedrin module("ledrin-program");
    ASSERT_TRUE(module.ready());
    module.setup().throwInFill = true;
    Fill();
    EXPECT_EQ(module.call().calls, 1);
    EXPECT_THAT(vt_test::TakeTerminalText(), HasSubstr("fillDiamondReport"));
    EXPECT_EQ(printer.parameters, VersionValues());
    EXPECT_EQ(printer.runs, 1);
}

// A processor fault in the module is reported and the report runs; the
// module is not called again.
TEST_F(ReportModuleTest, AFaultingModuleIsNotCalledAgain)
{
    LoadedLedrin module("ledrin-fault");
    ASSERT_TRUE(module.ready());
    module.setup().faultInFill = true;
    Fill();
    EXPECT_THAT(vt_test::TakeTerminalText(), HasSubstr("Error in external code: fillDiamondReport"));
    EXPECT_EQ(printer.runs, 1);

    module.forgetCall();
    module.setup().faultInFill = false;
    Fill();
    EXPECT_EQ(module.call().calls, 0);
    EXPECT_THAT(vt_test::TakeTerminalText(), HasSubstr("fillDiamondReport (the module faulted before)"));
    EXPECT_EQ(printer.runs, 2);
}

TEST_F(ReportModuleTest, ADefinitionThePrinterCannotLoadStopsTheReport)
{
    LoadedLedrin module("ledrin-program");
    ASSERT_TRUE(module.ready());
    printer.loadAnswer = 6;
    const PRINT_FUNCTION before = GetPrintFunction();
    SetPrintFunction(&vt_test::CapturePrint);
    vt_test::CapturedPrint().clear();
    FillDiamondReport(data, printer, "missing.ini");
    SetPrintFunction(before);
    EXPECT_EQ(vt_test::CapturedPrint(), "Could not open file \"missing.ini\" as a report template\n");
    EXPECT_EQ(module.call().calls, 0);
    EXPECT_TRUE(printer.parameters.empty());
    EXPECT_EQ(printer.runs, 0);
    double word = 0;
    EXPECT_TRUE(data.getReal(REPORT_OPTIONS_ID, word));
    EXPECT_EQ(word, 7.5);
}

TEST(ReportOptions, TheWordTakesTheSettingsAndKeepsItsOtherBits)
{
    struct Case {
        int previous;
        bool pear, gia;
        int offset;
        int word;
    } cases[] = {
        {0x3FF, false, false, -2, (0x3FF & ~0x47) | 0xC0},
        {0x000, false, false, -2, 0xC0},
        {0x004, false, false, 2, 0x40},
        {0x000, true, false, 5, 0x45},  // 5 counts as +3
        {0x000, false, true, -7, 0xC6},
        {0x100, false, false, 1, 0x104},
        {0x1C7, false, false, 0, 0x100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        EXPECT_EQ(ReportOptionsWord(c.previous, c.pear, c.gia, c.offset), c.word);
    }
}

TEST(ReportModuleVersion, OldBelow2_2_37)
{
    struct Case {
        REPORT_MODULE_VERSION version;
        bool old;
    } cases[] = {
        {{2, 2, 36, 9}, true}, {{2, 2, 37, 0}, false}, {{3, 0, 0, 0}, false},
        {{2, 1, 99, 0}, true}, {{1, 9, 99, 0}, true},  {{2, 3, 0, 0}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsOldReportModule(c.version), c.old) << c.version.minor << "." << c.version.build;
}

TEST_F(ReportModuleTest, TheModulesVersionComesFromItsFile)
{
    for (auto [folder, minor, build] : {std::tuple{"ledrin-program", 0, 0}, std::tuple{"ledrin-old", 2, 36}}) {
        LoadedLedrin module(folder);
        REPORT_MODULE_VERSION version{};
        ASSERT_TRUE(ReadReportModuleVersion(version)) << folder;
        EXPECT_EQ(version.minor, minor);
        EXPECT_EQ(version.build, build);
    }
}

// The calculation's preparation writes the options word and the rake
// girdle angle only, whichever way the values travel.
TEST_F(ReportModuleTest, CalculationSetsTheOptionsWordAndTheRakeGirdleAngleOnly)
{
    STATION_REPORT_SETTINGS& settings = StationReportSettings();
    settings.setPearPointDown(true);
    settings.setDecimalDigitsOffset(-2);
    settings.rakeGirdleAngle = 0.125;
    data.setInt(REPORT_OPTIONS_ID, 0x104);
    for (const char* folder : {"ledrin-idle", "ledrin-program", "ledrin-old"}) {
        SCOPED_TRACE(folder);
        std::unique_ptr<LoadedLedrin> module;
        std::unique_ptr<vt_test::ScopedProgramDir> dir;
        if (std::string(folder) == "ledrin-idle") {
            dir = std::make_unique<vt_test::ScopedProgramDir>(std::string(LEDRIN_TEST_ROOT) + "/" + folder);
        } else {
            module = std::make_unique<LoadedLedrin>(folder);
            ASSERT_TRUE(module->ready());
            module->setup().hasNumbering = true;
            module->setup().numbering = {0, 100, 200, 210, 300, 310, 400, 410};
        }
        CalculateWithReportModule(nullptr, data);
        int word = 0;
        ASSERT_TRUE(data.getInt(REPORT_OPTIONS_ID, word));
        EXPECT_EQ(word, 0x100 | 0x01 | 0x40 | 0x80);
        double angle = 0;
        ASSERT_TRUE(data.getReal(REPORT_RAKE_GIRDLE_ANGLE_ID, angle));
        EXPECT_EQ(angle, 0.125);
        double real = 0;
        int integer = 0;
        const double* reals = nullptr;
        const int* ints = nullptr;
        int count = 0;
        EXPECT_TRUE(data.getReal(99, real) && real == 99.5);
        EXPECT_TRUE(data.getInt(4530, integer) && integer == 4530);
        EXPECT_TRUE(data.getRealArray(4561, reals, count) && count == 2 && reals[1] == 4561.25);
        EXPECT_TRUE(data.getIntArray(4672, ints, count) && count == 2 && ints[1] == -4672);
        EXPECT_FALSE(data.getInt(4706, integer));
    }
}

TEST(ReportModuleMaps, OldModuleIdsMoveTwelveLowerAndBack)
{
    REPORT_VALUE_TABLE engine(4707, nullptr), module(4707, nullptr), back(4707, nullptr);
    engine.setReal(4512, 1.5);
    engine.setReal(4513, 2.5);  // no real of an old module
    engine.setInt(4527, 7);
    const double r[1] = {3.5};
    const int n[2] = {4, 5};
    engine.setRealArray(4668, r, 1);
    engine.setIntArray(4697, n, 2);
    MapValuesToOldModule(engine, module);
    double d = 0;
    int i = 0, count = 0;
    const double* rd = nullptr;
    const int* nd = nullptr;
    EXPECT_TRUE(module.getReal(4512, d) && d == 1.5);
    EXPECT_FALSE(module.getReal(4513, d));
    EXPECT_TRUE(module.getInt(4515, i) && i == 7);
    EXPECT_TRUE(module.getRealArray(4656, rd, count) && count == 1 && rd[0] == 3.5);
    EXPECT_TRUE(module.getIntArray(4685, nd, count) && count == 2 && nd[1] == 5);
    MapValuesFromOldModule(module, back);
    EXPECT_TRUE(back.getInt(4527, i) && i == 7);
    EXPECT_TRUE(back.getIntArray(4697, nd, count) && count == 2 && nd[0] == 4);
    EXPECT_FALSE(back.getReal(4513, d));
}

// A grading object that doubles grade queries, answers query 35 with 9 and
// names qualities with the mass it is given.
class DoublingAppraiser final : public vt_test::GradingStub {
public:
    int query(int& inout, int kind, DIAMOND_PRICE*) override
    {
        if (kind == 9) {
            inout *= 2;
            return 1;
        }
        if (kind == 35) {
            inout = 9;
            return 1;
        }
        return 0;
    }
    int text(const char*& out, int kind, double mass, int value) override
    {
        if (kind != 12)
            return 0;
        name = std::to_string(value) + "@" + std::to_string(mass);
        out = name.c_str();
        return 1;
    }
    std::string name;
};

TEST_F(ReportModuleTest, TheLinkAnswersForItsAppraiserAndDiamond)
{
    APPRAISER_LINK empty(nullptr);
    int out = -1;
    const char* text = nullptr;
    EXPECT_EQ(empty.queryIndexed(&out, 5), 0);
    EXPECT_EQ(out, -1);
    EXPECT_EQ(empty.describeIndexed(&text, 1), 0);
    EXPECT_EQ(empty.appraiserName(), nullptr);
    EXPECT_EQ(empty.query35(), 0);
    EXPECT_EQ(empty.diamondCuttingName(), nullptr);
    EXPECT_EQ(empty.diamondMass(), 0.0);
    EXPECT_FALSE(empty.hasDiamond());

    DoublingAppraiser appraiser;
    APPRAISER_LINK link(&appraiser);
    EXPECT_EQ(link.queryIndexed(&out, 5), 1);
    EXPECT_EQ(out, 10);
    EXPECT_EQ(link.query35(), 9);
    data.setInt(4531, 9);
    link.makeDiamond(&data);
    ASSERT_TRUE(link.hasDiamond());
    EXPECT_EQ(link.diamondMass(), 0.75);
    EXPECT_EQ(link.diamondThirdValue(), 0.75);
    EXPECT_STREQ(link.diamondCuttingName(), "Step Cut");
    EXPECT_EQ(link.describeIndexed(&text, 2), 1);
    EXPECT_STREQ(text, "2@0.750000");
    EXPECT_FALSE(link.describe(&text, 2, 13));
    // An attached diamond replaces the made one and stays the caller's.
    DIAMOND_PRICE* own = MakeReportDiamond(data);
    link.attachDiamond(own);
    EXPECT_EQ(link.diamond(), own);
    link.attachDiamond(nullptr);
    delete own;

    auto* counted = new APPRAISER_LINK(&appraiser);
    EXPECT_EQ(counted->addRef(), 1);
    EXPECT_EQ(counted->addRef(), 2);
    EXPECT_EQ(counted->release(), 1);
    EXPECT_EQ(counted->release(), 0);  // deleted itself
}

}  // namespace
