// The data interface a device section is handed through, and the command
// that hands sections to the device loaders.

#include "mainlib/DeviceData.h"
#include "Device/DeviceLoaders.h"
#include "Device/DriversFile.h"
#include "mainlib/Console.h"
#include "mainlib/HashTable.h"
#include "mainlib/TerminalOutput.h"
#include "PrintCapture.h"
#include "glue_vc/Print.h"

#include "QueuedOutput.h"
#include "TempFile.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Owns the stream, table and line buffer of one block read from a temp file, for tests that need a
// filled table. ReadDeviceDataBlock takes table, buffer and capacity by reference, so they start
// as null, null and 0. A failed read is recorded with EXPECT, because the ASSERT macros return
// from the function and cannot stand in a constructor; the test body then runs on with whatever
// the read left.
struct Block {
    explicit Block(const TempFile& file) : stream(file.open())
    {
        EXPECT_EQ(ReadDeviceDataBlock(table, buffer, capacity, stream), 1);
    }
    ~Block()
    {
        FreeDeviceDataTable(table);
        delete[] buffer;
        std::fclose(stream);
    }
    FILE* stream;
    HashTable* table = nullptr;
    char* buffer = nullptr;
    int capacity = 0;
};

TEST(HWDataInterface, AddsItsServicesAndReadsAndWritesValues)
{
    const TempFile file("photo.ini", "BeginData\n Debug= 3\n Gain= 1.5\nEndData\n");
    Block block(file);
    // With 0 as second argument the object gets its own message interface, and its debugLevel
    // comes from the block's "Debug= 3" line. The first ScanTableValue calls below show that
    // constructing it also adds service entries to the table itself.
    HWData_Interface data(block.table, 0);
    ASSERT_TRUE(data.messages());
    EXPECT_EQ(data.messages()->debugLevel, 3);

    // The table holds interface addresses as hexadecimal text. Each is read as a string, parsed
    // with %lx and compared as a pointer, so unsigned long has to be as wide as a pointer here.
    unsigned long address = 0;
    char text[32];
    ASSERT_EQ(ScanTableValue(block.table, "__global_HWMessage_Interface", "%s", 32, text), 1);
    std::sscanf(text, "%lx", &address);
    EXPECT_EQ(reinterpret_cast<HWMessage_Interface*>(address), GlobalHWMessageInterface());
    ASSERT_EQ(ScanTableValue(block.table, "__internal_HWMessage_Interface", "%s", 32, text), 1);
    std::sscanf(text, "%lx", &address);
    EXPECT_EQ(reinterpret_cast<HWMessage_Interface*>(address), data.messages());
    EXPECT_EQ(ScanTableValue(block.table, "__global_HWTimestamp_Interface", "%s", 32, text), 1);

    double gain = 0;
    // Keys match without regard to case: "gain=" finds the line "Gain=". Unlike in scanf, %f fills
    // a double here, so the target must be a double and not a float.
    EXPECT_EQ(data.get("gain=", "%f", &gain), 1);
    EXPECT_EQ(gain, 1.5);
    // A missing key answers -1 and must leave gain alone.
    EXPECT_EQ(data.get("Missing=", "%f", &gain), -1);
    // set takes its value as text under the type letters s and S. It replaces a key that exists
    // (Gain goes from 1.5 to 2.25) and adds one that does not (Added). The letter d is refused
    // with -1, and the later read of 2.25 proves that the refused call changed nothing.
    EXPECT_EQ(data.set("Gain=", "s", "2.25"), 1);
    EXPECT_EQ(data.set("Added=", "S", "7"), 1);
    EXPECT_EQ(data.set("Gain=", "d", "1"), -1);
    int added = 0;
    EXPECT_EQ(data.get("Gain=", "%f", &gain), 1);
    EXPECT_EQ(data.get("Added=", "%i", &added), 1);
    EXPECT_EQ(gain, 2.25);
    EXPECT_EQ(added, 7);
    char raw[16];
    // %t takes the buffer size before the buffer and copies the rest of the line as it stands,
    // line end included, hence "7\n" and not "7".
    data.get("Added=", "%t", static_cast<int>(sizeof raw), raw);
    EXPECT_STREQ(raw, "7\n");
}

TEST(HWDataInterface, WithoutInternalInterfaceOrTable)
{
    const TempFile file("line.ini", "BeginData\n Name= x\nEndData\n");
    Block block(file);
    // -1 asks for no internal message interface: messages() is null and no __internal entry
    // reaches the table. The second null check shows that the failed lookup did not create one
    // either.
    HWData_Interface none(block.table, -1);
    EXPECT_EQ(none.messages(), nullptr);
    char text[32];
    EXPECT_EQ(ScanTableValue(block.table, "__internal_HWMessage_Interface", "%s", 32, text), -1);
    EXPECT_EQ(none.messages(), nullptr);

    // A null table is a permitted state. get and set answer -1, yet the message interface still
    // exists, at level 0, where debug prints nothing and returns 0.
    HWData_Interface empty(nullptr, 0);
    int value = 0;
    EXPECT_EQ(empty.get("Name=", "%i", &value), -1);
    EXPECT_EQ(empty.set("Name=", "s", "y"), -1);
    EXPECT_EQ(empty.messages()->debugLevel, 0);
    EXPECT_EQ(empty.messages()->debug("quiet %d", 1), 0);
}

}  // namespace

// ---- The LoadDevice command ------------------------------------------------------------

namespace {

// Loaders are plain function pointers without a context argument, so results leave LoadTestDevice
// through this global. It has to be cleared before each run, or names from the previous case would
// be compared too.
std::vector<std::string> gLoaded;

// Reads its section's block and keeps the "Name=" value.
int LoadTestDevice(char*& buffer, int& capacity, FILE* file)
{
    // The loader owns this table and frees it on both paths, after a failed read as well. The
    // buffer and its capacity belong to the caller and are left for it to release.
    HashTable* table = nullptr;
    if (ReadDeviceDataBlock(table, buffer, capacity, file)) {
        // Starts empty, so a block without a "Name=" line records "" and not stray bytes.
        char name[64] = "";
        ScanTableValue(table, "Name=", "%s", static_cast<int>(sizeof name), name);
        gLoaded.emplace_back(name);
    }
    FreeDeviceDataTable(table);
    return 1;
}

TEST(LoadDevice, MatchingSectionsGoToTheLoaderOfTheirType)
{
    // Type names are matched without case, so the section written as "testbench" below reaches
    // this loader as well.
    RegisterDeviceLoader("TestBench", &LoadTestDevice);
    const TempFile file("Drivers.ini",
                        "Device= TestBench First\nBeginData\nName= one\nEndData\nEndDevice\n"
                        "Device= Unloaded\nBeginData\nName= none\nEndData\nEndDevice\n"
                        "Device= testbench Second\nBeginData\nName= two\nEndData\nEndDevice\n"
                        "Device= TestBench\nBeginData\nName= plain\nEndData\nEndDevice\n");
    // Each options text is appended straight to the file path, so it must begin with a space.
    // Traced for " -v second": the variants are First, none, Second and none, so just the third
    // section matches and "two" is loaded.
    const struct {
        std::string options;
        std::vector<std::string> loaded;
    } cases[] = {
        {"", {"one", "two", "plain"}},
        {" -D TESTBENCH", {"one", "two", "plain"}},
        {" -v second", {"two"}},           // a section without a variant never matches
        {" -d Unloaded", {}},              // a type without a loader
        {" -x y", {"one", "two", "plain"}},  // unknown options are passed over
    };
    for (const auto& c : cases) {
        gLoaded.clear();
        RunCommandLine(("LoadDevice -f " + file.path() + c.options).c_str(), 0);
        EXPECT_EQ(gLoaded, c.loaded) << c.options;
    }
    gLoaded.clear();
    RunCommandLine("LoadDevice -f /nonexistent/Drivers.ini", 0);
    EXPECT_TRUE(gLoaded.empty());
}

}  // namespace

// ---- Station sections, the trace and the section walk ------------------------------------

namespace drivers_file_test {

using Printed = QueuedPrints;

// Entries have the form "tag:name", such as "Photo:p". The tag is the context given at
// registration, so one list shows both which driver ran and in what order.
std::vector<std::string> gSections;

bool RecordSection(HWData_Interface* data, void* context)
{
    // The context is a string literal whose const was cast away to fit void*; it is cast back here
    // and must never be written to. Returning true accepts the section, which is what lets
    // ScanDriversFile's count be compared with the number of entries.
    char name[64] = "";
    data->get("Name=", "%s", static_cast<int>(sizeof name), name);
    gSections.push_back(std::string(static_cast<const char*>(context)) + ":" + name);
    return true;
}

int LoadPhotoSection(char*& buffer, int& capacity, FILE* file)
{
    return ReadDeviceSection(buffer, capacity, file, &RecordSection, const_cast<char*>("Photo"));
}

// Calls the command directly so that its return value can be checked. argv points into the strings
// of args, so the name is inserted first: inserting later could move the strings and leave
// dangling pointers. args is a by-value copy that lives until the command returns.
int RunLoadDevice(std::vector<std::string> args)
{
    args.insert(args.begin(), "LoadDevice");
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    return LoadDeviceCommand(static_cast<int>(argv.size()), argv.data());
}

// Four sections chosen to differ in what the options test: two share the variant Main, Line has no
// variant, and Unknown is a type no loader is registered for.
const char kStationFile[] = "Device= Engine Main\nBeginData\nName= e\nEndData\nEndDevice\n"
                            "Device= Photo Left\nBeginData\nName= p\nEndData\nEndDevice\n"
                            "Device= Line\nBeginData\nName= l\nEndData\nEndDevice\n"
                            "Device= Unknown Main\nBeginData\nName= u\nEndData\nEndDevice\n";

// Loaders, drivers and the print function are process-wide, so the fixture installs recording ones
// before each test and takes them out afterwards.
class StationSections : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Must be read before the Photo registration below replaces it, or TearDown would put the
        // recording loader back.
        savedPhoto_ = FindDeviceLoader("Photo");
        RegisterEngineDevice();
        RegisterLineDevice();
        RegisterDeviceLoader("Photo", &LoadPhotoSection);
        SetEngineDeviceDriver(&RecordSection, const_cast<char*>("Engine"));
        SetLineDeviceDriver(&RecordSection, const_cast<char*>("Line"));
        gSections.clear();
        SetPrintFunction(&vt_test::CapturePrint);
        vt_test::CapturedPrint().clear();
    }
    void TearDown() override
    {
        // Null means that no Photo loader was registered beforehand, so there is nothing to put
        // back.
        if (savedPhoto_)
            RegisterDeviceLoader("Photo", savedPhoto_);
        SetEngineDeviceDriver(nullptr, nullptr);
        SetLineDeviceDriver(nullptr, nullptr);
        SetPrintFunction(nullptr);
    }

private:
    DEVICE_LOADER savedPhoto_ = nullptr;
};

using Sections = std::vector<std::string>;

TEST_F(StationSections, LoadDeviceCallsTheLoadersOfMatchingSections)
{
    const TempFile file("Drivers.ini", kStationFile);
    // Option letters, types and variants are all matched without case. With " -V main" both Engine
    // Main and Unknown Main match, but Unknown has no loader, so just Engine:e is recorded. " -d
    // Photo -v Right" finds the type but not the variant, which counts as no section.
    const struct {
        std::string options;
        Sections loaded;
        bool noSection;  // none matched: said so
    } cases[] = {
        {"", {"Engine:e", "Photo:p", "Line:l"}, false},
        {" -d LINE", {"Line:l"}, false},
        {" -V main", {"Engine:e"}, false},  // the line section has no variant
        {" -d engine -v MAIN", {"Engine:e"}, false},
        {" -d Photo -v Right", {}, true},
        {" -d Unknown", {}, false},  // no loader
    };
    for (const auto& c : cases) {
        gSections.clear();
        vt_test::CapturedPrint().clear();
        RunCommandLine(("LoadDevice -F " + file.path() + c.options).c_str(), 0);
        EXPECT_EQ(gSections, c.loaded) << c.options;
        // Compares both ways: the message must appear in the flagged case and must be absent from
        // the others.
        EXPECT_EQ(vt_test::CapturedPrint().find("holds no device section of Photo") != std::string::npos, c.noSection)
            << c.options;
    }

    // A missing file answers 0 and says so in one line.
    gSections.clear();
    vt_test::CapturedPrint().clear();
    EXPECT_EQ(RunLoadDevice({"-f", file.dir() + "/none.ini"}), 0);
    const std::string said = vt_test::CapturedPrint();
    EXPECT_NE(said.find("LoadDevice: cannot read"), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_TRUE(gSections.empty());
}

TEST_F(StationSections, OptionsNeedTwoArguments)
{
    const TempFile file("System/Drivers.ini", kStationFile);
    // Without a usable -f the command reads System/Drivers.ini relative to the current directory.
    // That directory belongs to the whole process, so it is restored at the end; the loop uses
    // EXPECT and not ASSERT, so a failed check still reaches the restoring line.
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(file.dir());
    // In the last case "-v left" is a complete pair, while the trailing "-f" has no value and is
    // ignored, so the default file is still read.
    const struct {
        std::vector<std::string> args;
        Sections loaded;
    } cases[] = {
        {{}, {"Engine:e", "Photo:p", "Line:l"}},
        {{"-d"}, {"Engine:e", "Photo:p", "Line:l"}},  // one argument: no option
        {{"-d", "Photo"}, {"Photo:p"}},
        {{"-v", "left", "-f"}, {"Photo:p"}},
    };
    for (const auto& c : cases) {
        gSections.clear();
        EXPECT_EQ(RunLoadDevice(c.args), 0);
        EXPECT_EQ(gSections, c.loaded) << c.args.size();
    }
    std::filesystem::current_path(previous);
}

TEST_F(StationSections, EveryLineReadIsTraced)
{
    const TempFile file("Drivers.ini", "; stations\nDevice= Line\nBeginData\nName= l\nEndData\nEndDevice\n");
    // Both switches are global. exchange sets the new value and hands back the old one, which is
    // restored below before any check runs.
    const int output = DebugOutputSwitch.exchange(1);
    const int noBreak = DebugNoBreakSwitch.exchange(1);
    const Printed printed = QueuedOutput([&] { RunLoadDevice({"-f", file.path()}); });
    // The same file is loaded again with the output switch off. The trace must vanish while the
    // section is still loaded, which is why gSections ends with "Line:l" twice.
    const Printed quiet = QueuedOutput([&] {
        DebugOutputSwitch = 0;
        RunLoadDevice({"-f", file.path()});
    });
    DebugOutputSwitch = output;
    DebugNoBreakSwitch = noBreak;
    // "; stations" is not among the expected lines, since the reader passes over comment lines
    // before tracing. Each entry pairs 187 with the text, the same value that debug() lines carry
    // in PrintsInItsColoursAndQueuesFromWorkers.
    Printed expected;
    for (const char* line : {"Device= Line", "BeginData", "Name= l", "EndData", "EndDevice"})
        expected.emplace_back(187, std::string("Read ") + line + "\n");
    EXPECT_EQ(printed, expected);
    EXPECT_TRUE(quiet.empty());
    EXPECT_EQ(gSections, (Sections{"Line:l", "Line:l"}));
}

TEST_F(StationSections, ABlockCutShortByEndDeviceLeavesTheNextSection)
{
    // The first case meets EndDevice before EndData, the second has no block at all: neither calls
    // the driver, and the reader must not run on into the next section's block. In the third the
    // block is complete, so the stray line after it does no harm.
    const struct {
        const char* bytes;
        Sections loaded;
    } cases[] = {
        {"Device= Photo A\nBeginData\nName= a\nEndDevice\n"
         "Device= Line\nBeginData\nName= l\nEndData\nEndDevice\n",
         {"Line:l"}},
        {"Device= Photo A\nEndDevice\nDevice= Line\nBeginData\nName= l\nEndData\nEndDevice\n", {"Line:l"}},
        {"Device= Photo A\nBeginData\nName= a\nEndData\nstray\nEndDevice\n"
         "Device= Engine\nBeginData\nName= e\nEndData\nEndDevice",  // no line end at the very end
         {"Photo:a", "Engine:e"}},
    };
    for (const auto& c : cases) {
        const TempFile file("Drivers.ini", c.bytes);
        gSections.clear();
        RunLoadDevice({"-f", file.path()});
        EXPECT_EQ(gSections, c.loaded) << c.bytes;
        // The host's walk goes the same way.
        gSections.clear();
        // ScanDriversFile is given drivers for Engine and Photo but none for Line, so the Line
        // entries are dropped from the expectation. For the first case that leaves an empty list
        // and a count of 0; for the third, two entries and a count of 2.
        const int accepted = ScanDriversFile(file.path().c_str(), nullptr, nullptr, &RecordSection,
                                             const_cast<char*>("Engine"), &RecordSection, const_cast<char*>("Photo"));
        Sections hosted;
        for (const auto& s : c.loaded)
            if (s.rfind("Line:", 0) != 0)
                hosted.push_back(s);
        EXPECT_EQ(gSections, hosted) << c.bytes;
        EXPECT_EQ(accepted, static_cast<int>(hosted.size()));
    }
}

TEST(HWMessageInterface, PrintsInItsColoursAndQueuesFromWorkers)
{
    HWMessage_Interface quiet;
    // The caller owns the created interface. Of 0x105, debugLevel reports the low byte, 5.
    std::unique_ptr<HWMessage_Interface> loud(CreateHWMessageInterface(0x105));
    EXPECT_EQ(loud->debugLevel, 5);
    int counts[4] = {};
    const Printed printed = QueuedOutput([&] {
        counts[0] = quiet.error("e%d\n", 1);
        counts[1] = quiet.message("m%s\n", "2");
        counts[2] = quiet.debug("hidden\n");
        counts[3] = loud->debug("d%.1f\n", 0.5);
    });
    EXPECT_EQ(printed, (Printed{{228, "e1\n"}, {219, "m2\n"}, {187, "d0.5\n"}}));
    EXPECT_EQ(counts[0], 3);
    EXPECT_EQ(counts[1], 3);
    EXPECT_EQ(counts[2], 0);
    EXPECT_EQ(counts[3], 5);
}

TEST(HWDataInterface, AddressesStayOutOfAWrittenBlockAndHoldersFree)
{
    const TempFile file("photo.ini", "BeginData\n Name= x\nEndData\n");
    FILE* stream = file.open();
    HashTable* table = nullptr;
    char* buffer = nullptr;
    int capacity = 0;
    ASSERT_EQ(ReadDeviceDataBlock(table, buffer, capacity, stream), 1);
    std::fclose(stream);
    // The buffer goes before the table is used, so the table must hold its own copy of the lines
    // and not point into the buffer.
    delete[] buffer;
    auto* data = new HWData_Interface(table, 0);
    char text[32];
    EXPECT_EQ(ScanTableValue(table, "__internal_HWMessage_Interface", "%s", 32, text), 1);
    std::string written;
    // The writer hands its text in pieces to the callback together with the target pointer, and
    // the callback appends them to written. The address entry just found in the table must not
    // show up there, as an address means nothing once written out.
    WriteDeviceDataBlock(
        table, "",
        [](void* target, const char* t) {
            *static_cast<std::string*>(target) += t;
            return 0;
        },
        &written);
    EXPECT_EQ(written, "BeginData\n  Name= x\nEndData\n");
    // The holder is taken by reference and set to null, which makes the second call harmless. The
    // table is not the holder's: it outlives it and is freed separately.
    FreeHWDataHolder(data);
    EXPECT_EQ(data, nullptr);
    FreeHWDataHolder(data);
    FreeDeviceDataTable(table);
}

}  // namespace drivers_file_test

// ---- The engine section's blocks ------------------------------------------------------------

namespace engine_section_test {

// What the engine driver saw: key=value lines of the asked keys.
std::vector<std::string> gEngineKeys;
// Counts driver calls apart from the keys found. An empty gEngineKeys alone could not tell a
// driver that was never called from one that found none of its keys.
int gEngineCalls = 0;

bool RecordEngineKeys(HWData_Interface* data, void* keys)
{
    ++gEngineCalls;
    // Walks the key array up to its null end. Keys the table lacks answer below 0 and are skipped,
    // so the result follows the order of the array and not that of the table. %t keeps the line
    // end, hence the "\n" in the expected strings.
    for (const char* const* key = static_cast<const char* const*>(keys); *key; ++key) {
        char text[128] = {};
        if (data->get(*key, "%t", static_cast<int>(sizeof text), text) >= 0)
            gEngineKeys.push_back(std::string(*key) + text);
    }
    return true;
}

// The closing nullptr is what ends the walk in RecordEngineKeys. "State2.1=" is asked for although
// the test's second state has no steps, to show that an empty state adds no step key.
const char* const kEngineKeys[] = {"Name=",         "Rx.Converter=", "Rx.WorkArea=", "State1=",  "State1.1=",
                                   "State1.2=",     "State1.3=",     "State1.4=",    "State2=",      "State2.1=", "Zone1=",
                                   "Zone1.Rx=",     "Zone1.Hz=",     "Position1=",   "Position1.1=", nullptr};

int ScanEngine(const std::string& blocks)
{
    // Wraps the blocks in an Engine section and puts a Photo section after it. The Photo driver is
    // null, so the returned count is 1 or 0 for the engine section alone.
    const TempFile file("Drivers.ini", "Device= Engine Sim\n" + blocks + "EndDevice\nDevice= Photo P\nBeginData\n"
                                                                         "Name= p\nEndData\nEndDevice\n");
    gEngineKeys.clear();
    gEngineCalls = 0;
    SetPrintFunction(&vt_test::CapturePrint);
    // Cleared before the scan and left filled afterwards, so the caller can search the messages of
    // this one run.
    vt_test::CapturedPrint().clear();
    const int accepted = ScanDriversFile(file.path().c_str(), nullptr, nullptr, &RecordEngineKeys,
                                         const_cast<char**>(kEngineKeys), nullptr, nullptr);
    SetPrintFunction(nullptr);
    return accepted;
}

TEST(EngineSection, TablesStatesAndZonesReachTheDriverAsKeysOfTheMainTable)
{
    // Blocks are flattened into numbered keys. In state steps axis names become numbers and
    // commands get a fixed spelling: "Move hx 1.5 Rx -2" is stored as "Move 7 1.5 1 -2". Zones go
    // the other way, as the line "9 -5 5" becomes Zone1.Hz. Position lines keep their axis name,
    // and lines of a named table get its name as prefix, as in Rx.Converter.
    ASSERT_EQ(ScanEngine("Table: Main\nBeginData\nName= e\nEndData\n"
                         "Table: Rx\nBeginData\nConverter= 0 0.01 0\nWorkArea= -10 10\nEndData\n"
                         "State: \"Init Hx\"\n  Move hx 1.5 Rx -2\n  set 6 257\n  Wait 0.25\n  init Hx 2\nEnd\n"
                         "State: _BeforeTune\nEnd\n"
                         "Zone: \"Safe area\" 1\n  Rx -10 10\n  9 -5 5\nEnd\n"
                         "Position: Load\n  Rx 0\nEnd\n"),
              1)
        << vt_test::CapturedPrint();
    EXPECT_EQ(gEngineKeys, (std::vector<std::string>{"Name=e\n", "Rx.Converter=0 0.01 0\n", "Rx.WorkArea=-10 10\n",
                                                     "State1=Init Hx\n", "State1.1=Move 7 1.5 1 -2\n",
                                                     "State1.2=Set 6 257\n", "State1.3=Wait 0.25\n", "State1.4=Init 7 2\n",
                                                     "State2=_BeforeTune\n", "Zone1=\"Safe area\" 1\n", "Zone1.Rx=-10 10\n",
                                                     "Zone1.Hz=-5 5\n", "Position1=Load\n", "Position1.1=Rx 0\n"}));
    // The plain form: the main block first, blocks after it.
    ASSERT_EQ(ScanEngine("BeginData\nName= e\nEndData\nZone: Safe 2\nRx 1 2\nEnd\n"), 1);
    // Numbering starts at 1 for each kind of block. The zone name comes back in quotes although
    // the file has none, while state names lose theirs.
    EXPECT_EQ(gEngineKeys, (std::vector<std::string>{"Name=e\n", "Zone1=\"Safe\" 2\n", "Zone1.Rx=1 2\n"}));
}

// A broken section says why and reaches no driver; the next section is
// still read.
TEST(EngineSection, ABrokenSectionReachesNoDriver)
{
    // 300 steps go past the limit of 256 lines, though each step is valid by itself.
    std::string longState = "State: Long\n";
    for (int i = 0; i < 300; ++i)
        longState += "Wait 0\n";
    // Each why is a fragment of the expected message. "Set 6 1e400" fails because the number
    // exceeds the range of a double. In the "Rx twice" case the second line names the axis by its
    // number, 1, so duplicates are found by axis and not by spelling.
    const struct {
        std::string blocks;
        const char* why;
    } cases[] = {
        {"BeginData\nName= e\n", "main table is not a complete"},
        {"Table: Main\nName= e\n", "table Main is not a complete"},
        {"BeginData\nEndData\nTable: Main\nBeginData\nEndData\n", "a second main table"},
        {"Table: Rx\nBeginData\nEndData\n", "no main table"},
        {"", "no main table"},
        {"BeginData\nEndData\nState: A\nMove Rx 1\n", "State: A ends without End"},
        {"BeginData\nEndData\nState: A\nMove Rx\nEnd\n", "a step is"},
        {"BeginData\nEndData\nState: A\nMove Qx 1\nEnd\n", "a step is"},
        {"BeginData\nEndData\nState: A\nSet 6 1e400\nEnd\n", "a step is"},
        {"BeginData\nEndData\nState: A\nWait -1\nEnd\n", "a step is"},
        {"BeginData\nEndData\nState: A\nJump 1\nEnd\n", "a step is"},
        {"BeginData\nEndData\nState: A\nInit\nEnd\n", "a step is"},
        {"BeginData\nEndData\nState: A\nInit Hx Qx\nEnd\n", "a step is"},
        {"BeginData\nEndData\nState:\nEnd\n", "State: without a name"},
        {"BeginData\nEndData\nZone: Z 3\nEnd\n", "kind 0, 1 or 2"},
        {"BeginData\nEndData\nZone: Z\nEnd\n", "kind 0, 1 or 2"},
        {"BeginData\nEndData\nZone: " + std::string(40, 'z') + " 1\nEnd\n", "below 32 bytes"},
        {"BeginData\nEndData\nZone: Z 1\nRx 2 1\nEnd\n", "a range is"},
        {"BeginData\nEndData\nZone: a\"b 1\nEnd\n", "no double quote"},
        {"BeginData\nEndData\nZone: Z 1\nRx 1 2\n1 1 3\nEnd\n", "Rx twice"},
        {"BeginData\nEndData\n" + longState + "End\n", "more than 256 lines"},
        {"BeginData\nEndData\nstray words\n", "an unknown line stray"},
    };
    for (const auto& c : cases) {
        // Cut to 80 characters, since the case with 300 steps would flood a failure report.
        SCOPED_TRACE(c.blocks.substr(0, 80));
        EXPECT_EQ(ScanEngine(c.blocks), 0);
        // No call at all is expected: a section that breaks in a late block must not hand over the
        // part read before it.
        EXPECT_EQ(gEngineCalls, 0);
        EXPECT_NE(vt_test::CapturedPrint().find(c.why), std::string::npos) << vt_test::CapturedPrint();
        EXPECT_NE(vt_test::CapturedPrint().find("the section is not taken"), std::string::npos);
    }
    // 65 zones, one past the limit of 64. Each is well formed, with kind 0 and no ranges, so the
    // number of blocks is what gets the section refused.
    std::string many = "BeginData\nEndData\n";
    for (int i = 0; i < 65; ++i)
        many += "Zone: Z 0\nEnd\n";
    EXPECT_EQ(ScanEngine(many), 0);
    EXPECT_NE(vt_test::CapturedPrint().find("more than 64 blocks Zone:"), std::string::npos);
}

}  // namespace engine_section_test
