/*
 * Tests the layer between the engine and the operating system: loading modules and reading their
 * versions, program names and temporary files, opening documents and starting programs, processor
 * speed, shared counters and clocks. The tests work on real files, processes, environment
 * variables and registry values, so the fixtures put back or delete what they change. Loading a
 * module by its bare name happens inside a ModuleFolder scope, because the lookup depends on it.
 * The version tests preset the output with a marker number and expect to find it unchanged after a
 * failure.
 */
#include "ElfImage.h"
#include "GlueTestSupport.h"
#include "TempFolder.h"
#include "mainlib/HashTable.h"
#include "mainlib/Registry.h"
#include "mainlib/SystemServices.h"
#include "platform/Paths.h"
#include "glue_vc/Clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

TEST(Modules, MissingOnesGiveNull)
{
    EXPECT_EQ(LoadModule("GlueNoSuchModule.dll"), nullptr);
    EXPECT_EQ(LoadModule(nullptr), nullptr);
    EXPECT_EQ(LoadModule("C:\\Modules\\GlueTestModule.dll"), nullptr);
    // Null handles are accepted: a lookup in one answers null, and freeing one must simply return.
    EXPECT_EQ(GetModuleProc(nullptr, "x"), nullptr);
    FreeModule(nullptr);
}

TEST(Modules, ATestModuleLoadsAndItsEntriesAreFound)
{
    DllModule* module = nullptr;
    {
        ModuleFolder folder;
        // The name asks for a .dll, yet the file on disk is GlueTestModule.so. The handle stays
        // usable after the folder scope ends.
        module = LoadModule("GlueTestModule.dll");
    }
    ASSERT_NE(module, nullptr);
    // The cast is unchecked, so the pointer type has to match the exported function exactly. The
    // plain name is found because the module exports it as extern "C", without C++ name mangling.
    auto entry = reinterpret_cast<int (*)()>(GetModuleProc(module, "GlueTestEntry"));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry(), 42);
    auto add = reinterpret_cast<int (*)(int, int)>(GetModuleProc(module, "GlueTestAdd"));
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add(2, 3), 5);
    EXPECT_EQ(GetModuleProc(module, "NoSuchEntry"), nullptr);
    FreeModule(module);

    // Only the program's folder is searched.
    EXPECT_EQ(LoadModule("GlueTestModule.dll"), nullptr);
    // A full name is used as it is.
    DllModule* direct = LoadModule((ModuleFolder::path() + "/GlueTestModule.so").c_str());
    EXPECT_NE(direct, nullptr);
    FreeModule(direct);
}

TEST(Modules, PackedDecimalDigits)
{
    // Each decimal digit takes four bits: 471 becomes 4, 7, 1, which is 0x471. Five digits need 20
    // bits, so 65535 no longer fits in 16 bits once packed.
    const struct {
        uint32_t value, bcd;
    } cases[] = {{0, 0}, {7, 7}, {10, 0x10}, {99, 0x99}, {471, 0x471}, {65535, 0x65535}};
    for (const auto& c : cases)
        EXPECT_EQ(ToBcd(c.value), c.bcd) << c.value;
}

TEST(Modules, FileVersionsComeFromTheStampedRecord)
{
    vt_test::TempFolder folder;
    auto write = [&folder](const char* name, const std::vector<unsigned char>& image) {
        const std::string path = folder.file(name);
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the path is handed to a reader.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(image.data()), image.size());
        return path;
    };
    uint32_t number = 0;
    // A part of three digits spills into the byte above it.
    const std::string stamped =
        write("stamped.so", vt_test::MakeElfImage({{".vt_version", vt_test::VersionRecordBytes(5, 7, 471, 0)}}));
    ASSERT_TRUE(GetFileVersionNumber(&number, stamped.c_str()));
    // The parts are packed as decimal digits and combined with OR: 5 gives 0x05000000, 7 gives
    // 0x00070000 and 471 gives 0x00047100. The 4 of 471 falls on the bits of the 7, and 7 | 4
    // stays 7; adding the parts would give 0x050B7100 instead.
    EXPECT_EQ(number, 0x05077100u);

    // The marker must survive all three failures: an image without the version record, a path that
    // does not exist, and a null path.
    number = 0xDEADBEEF;
    const std::string plain = write("plain.so", vt_test::MakeElfImage({{".text", {1, 2, 3}}}));
    EXPECT_FALSE(GetFileVersionNumber(&number, plain.c_str()));
    EXPECT_FALSE(GetFileVersionNumber(&number, folder.file("missing.so").c_str()));
    EXPECT_FALSE(GetFileVersionNumber(&number, nullptr));
    EXPECT_EQ(number, 0xDEADBEEFu);
}

TEST(Modules, VersionsOfOurModules)
{
    // The build stamps the test module like every library of the system.
    uint32_t number = 0;
    DllModule* module = nullptr;
    {
        ModuleFolder folder;
        ASSERT_TRUE(GetFileVersionNumberRelative(&number, "GlueTestModule.so"));
        module = LoadModule("GlueTestModule.dll");
    }
    ASSERT_NE(module, nullptr);
    uint32_t loaded = 0;
    // The name is matched against loaded modules without regard to case, so this has to run before
    // FreeModule. The folder scope has already ended and is not needed here.
    EXPECT_TRUE(GetModuleVersionNumber(&loaded, "glueTestModule.DLL"));
    EXPECT_EQ(loaded, number);
    EXPECT_EQ(number, 0x01080200u);
    FreeModule(module);

    // Not loaded, and the test program carries no record.
    number = 0xDEADBEEF;
    EXPECT_FALSE(GetModuleVersionNumber(&number, "GlueNoSuchModule.dll"));
    EXPECT_FALSE(GetModuleVersionNumber(&number, nullptr));
    EXPECT_FALSE(GetFileVersionNumber(&number, platform::programPath().c_str()));
    EXPECT_EQ(number, 0xDEADBEEFu);
}

TEST(Modules, StationInterfaceComesFromStanvel)
{
    uint64_t first = 0, second = 0;
    {
        // The library is looked up once per process, here in the test
        // modules' folder.
        ModuleFolder folder;
        ASSERT_NE(GetStationInterface(), nullptr);
    }
    // Outside the folder scope the interface found earlier is still returned, and it is the same
    // pointer on repeated calls.
    EXPECT_EQ(GetStationInterface(), GetStationInterface());
    ASSERT_TRUE(GetMemorySizesMB(&first, &second));
    // The library reports bytes; 3 GiB + 5 MiB + 123 bytes comes out as 3 * 1024 + 5 = 3077, the
    // odd bytes dropped.
    EXPECT_EQ(first, 3077u);
    EXPECT_EQ(second, 1024u);
}

TEST(Program, FileNameFitsOrReportsTheSize)
{
    char small[4] = {'x', 'x', 'x', 'x'};
    // When the name does not fit, the buffer size is returned and the buffer is left as it was.
    EXPECT_EQ(GetProgramFileName(small, 4), 4);
    EXPECT_EQ(std::memcmp(small, "xxxx", 4), 0);

    char name[64];
    EXPECT_EQ(GetProgramFileName(name, sizeof name), 16);
    EXPECT_STREQ(name, "kavem_glue_tests");
    char exact[17];
    // The name has 16 characters, so 17 bytes are just enough with the terminator.
    EXPECT_EQ(GetProgramFileName(exact, sizeof exact), 16);
    // Here 16 means that the name did not fit, although a successful call returns 16 too. A caller
    // must compare the result with the buffer size: only a smaller result is a name.
    EXPECT_EQ(GetProgramFileName(exact, 16), 16);
}

TEST(Program, CommandLineStartsWithTheProgram)
{
    char* line = GetCommandLineCopy();
    ASSERT_NE(line, nullptr);
    EXPECT_NE(std::strstr(line, "kavem_glue_tests"), nullptr);
    // The copy belongs to the caller and comes from new[], so it needs delete[].
    delete[] line;
}

TEST(Program, TempFilesAreNewAndUnique)
{
    char a[TEMP_FILE_NAME_SIZE];
    char b[TEMP_FILE_NAME_SIZE];
    ASSERT_TRUE(GetTempFile("gl", a));
    ASSERT_TRUE(GetTempFile("gl", b));
    EXPECT_STRNE(a, b);
    const std::string prefix = platform::tempDir() + "/gl";
    EXPECT_EQ(std::string(a).compare(0, prefix.size(), prefix), 0);
    struct stat info;
    // The call creates the file, empty, and does not just invent a name. The caller has to remove
    // it.
    EXPECT_EQ(::stat(a, &info), 0);
    EXPECT_EQ(info.st_size, 0);
    ::unlink(a);
    ::unlink(b);

    // A prefix holding a path would lead out of the temporary folder and is refused, as is one of
    // 300 characters.
    EXPECT_FALSE(GetTempFile("../x", a));
    EXPECT_FALSE(GetTempFile(std::string(300, 'p').c_str(), a));
}

// A fake xdg-open on PATH that writes what it was given.
class DesktopOpen : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* path = std::getenv("PATH");
        savedPath_ = path ? path : "";
        output_ = dir_.path() + "/args.txt";
        // The script writes the argument count and the first argument to a .tmp file and then
        // renames it. The output name therefore appears only once the text is complete, which
        // waitForOutput relies on.
        const std::string script = dir_.write("bin/xdg-open",
                                              "#!/bin/sh\n"
                                              "printf '%s\\n' \"$#\" \"$1\" > \"$GLUE_OPEN_OUTPUT.tmp\"\n"
                                              "mv \"$GLUE_OPEN_OUTPUT.tmp\" \"$GLUE_OPEN_OUTPUT\"\n");
        ::chmod(script.c_str(), 0755);
        ::setenv("GLUE_OPEN_OUTPUT", output_.c_str(), 1);
    }
    void TearDown() override
    {
        ::setenv("PATH", savedPath_.c_str(), 1);
        ::unsetenv("GLUE_OPEN_OUTPUT");
    }

    // What the fake opener wrote; empty when it did not run within 10 s.
    std::string waitForOutput() const
    {
        // The opener runs as a separate process and may still be working when the call under test
        // returns, hence the polling: 1000 tries, 10 ms apart.
        for (int i = 0; i < 1000; ++i) {
            std::ifstream in(output_);
            if (in) {
                std::stringstream text;
                text << in.rdbuf();
                return text.str();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return {};
    }

    TempDir dir_;
    std::string savedPath_;
    std::string output_;
};

TEST_F(DesktopOpen, PassesTheNameAsOneArgument)
{
    ::setenv("PATH", (dir_.path() + "/bin:/usr/bin:/bin").c_str(), 1);
    const char* name = "My Report; $(touch pwned) 'x'.pdf";
    // Results follow the ShellExecute convention: above 32 means success, and lower values are
    // error codes. The fake's folder comes first on PATH so it wins over an installed opener; /bin
    // and /usr/bin stay because the script needs mv.
    EXPECT_GT(ShellOpen(name), 32);
    // One argument, exactly as given: no shell reads it.
    EXPECT_EQ(waitForOutput(), std::string("1\n") + name + "\n");
}

TEST_F(DesktopOpen, BrowserUsesTheSameOpener)
{
    ::setenv("PATH", (dir_.path() + "/bin:/usr/bin:/bin").c_str(), 1);
    // The blank in the address arrives as it is, neither encoded nor splitting the argument.
    EXPECT_GT(OpenInBrowser("https://example.invalid/a b"), 32);
    EXPECT_EQ(waitForOutput(), "1\nhttps://example.invalid/a b\n");
}

TEST_F(DesktopOpen, WithoutXdgOpenNothingRuns)
{
    ::setenv("PATH", (dir_.path() + "/none").c_str(), 1);
    // 2 is the "file not found" code of the same convention.
    EXPECT_EQ(ShellOpen("a.pdf"), 2);
}

TEST_F(DesktopOpen, ProgramsStartWithTheirArgumentsAsGiven)
{
    // An engine path: its backslashes name folders.
    const std::string program = dir_.path() + "\\bin\\xdg-open";
    EXPECT_TRUE(StartProgram(program.c_str(), {"a b; $(x)", "second"}));
    // The script reports the count but only the first argument, so "second" shows up just in the
    // 2.
    EXPECT_EQ(waitForOutput(), "2\na b; $(x)\n");
    // An empty name, a path with a drive letter and a program that does not exist are all reported
    // as failure.
    for (const char* refused : {"", "C:\\Tools\\run.exe", "missing-program"})
        EXPECT_FALSE(StartProgram(refused, {})) << refused;
    EXPECT_FALSE(StartProgram(nullptr, {}));
}

class CpuSpeed : public ::testing::Test {
protected:
    void SetUp() override { saved_ = ProcessorSpeedMHz; }
    void TearDown() override
    {
        ProcessorSpeedMHz = saved_;
        RegKey key;
        // The value must go after each test: one left behind would be found by the measuring test,
        // which expects no stored speed.
        if (key.open(RegRootKey(1), "Software\\Brenlow Software\\Kavem\\SysInfo", REG_RIGHT_ALL) == REG_OK) {
            key.deleteValue("~MHz");
            key.close();
        }
    }
    static void SetSysInfo(uint32_t mhz)
    {
        RegKey key;
        // A failed ASSERT leaves only this helper, and the calling test goes on.
        ASSERT_EQ(key.create(RegRootKey(1), "Software\\Brenlow Software\\Kavem\\SysInfo", nullptr, 0,
                             REG_RIGHT_ALL, nullptr, nullptr),
                  REG_OK);
        ASSERT_EQ(key.writeDword(mhz, "~MHz"), REG_OK);
        key.close();
    }

    TempDir dir_;
    int saved_ = 0;
};

TEST_F(CpuSpeed, HardwareValueComesFirstWithoutMeasuring)
{
    // A measurement would give about the configured speed.
    ProcessorSpeedMHz = 5000;
    SetSysInfo(1234);
    const std::string info = dir_.write("cpuinfo", "processor\t: 0\nmodel name\t: Test\ncpu MHz\t\t: 2893.902\n"
                                                   "cpu MHz\t\t: 1000.000\n");
    // The three sources hold different numbers, so the result tells which was used. The first "cpu
    // MHz" line wins over the second, and 2893.902 is cut to 2893.
    EXPECT_EQ(GetCpuSpeedFrom(info.c_str()), 2893);
}

TEST_F(CpuSpeed, SysInfoValueWhenTheHardwareHasNone)
{
    ProcessorSpeedMHz = 5000;
    SetSysInfo(1234);
    EXPECT_EQ(GetCpuSpeedFrom((dir_.path() + "/missing").c_str()), 1234);
    // A line whose value is no number counts as no hardware value, just like an unreadable file.
    const std::string bad = dir_.write("cpuinfo", "cpu MHz\t\t: fast\n");
    EXPECT_EQ(GetCpuSpeedFrom(bad.c_str()), 1234);
}

TEST_F(CpuSpeed, MeasuresOneSecondWhenNothingIsKnown)
{
    // No speed line and no stored value are left, so the result must come from measuring. It is
    // expected within 10 percent of the configured 1000.
    ProcessorSpeedMHz = 1000;
    const std::string none = dir_.write("cpuinfo", "processor\t: 0\n");
    const int mhz = GetCpuSpeedFrom(none.c_str());
    EXPECT_GE(mhz, 900);
    EXPECT_LE(mhz, 1100);
}

TEST(Counters, StayExactUnderEightThreads)
{
    int32_t hits = 0;
    int32_t total = 0;
    double weight = 0;
    HashTable table;
    // The table holds the addresses of the key texts and of the local counters, so these must
    // outlive the threads; the joins below see to that.
    table.insert(reinterpret_cast<uintptr_t>("hits"), reinterpret_cast<uintptr_t>(&hits));
    table.insert(reinterpret_cast<uintptr_t>("total"), reinterpret_cast<uintptr_t>(&total));
    table.insert(reinterpret_cast<uintptr_t>("weight"), reinterpret_cast<uintptr_t>(&weight));
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&table] {
            // The names are other copies of the keys' texts.
            const std::string hits = "hits", total = "total", weight = "weight", none = "none";
            for (int i = 0; i < 5000; ++i) {
                CounterIncrement(&table, hits.c_str());
                CounterAdd(&table, total.c_str(), 3);
                CounterAddDouble(&table, weight.c_str(), 0.5);
                // A name that is not in the table is ignored.
                CounterIncrement(&table, none.c_str());
            }
        });
    }
    for (auto& t : threads) {
        t.join();
    }
    // 8 threads * 5000 rounds give 40000 hits, 120000 in steps of 3 and 20000.0 in steps of 0.5.
    // Multiples of 0.5 are exact in a double at this size, so the order of the additions cannot
    // change the sum and an exact comparison holds.
    EXPECT_EQ(hits, 40000);
    EXPECT_EQ(total, 120000);
    EXPECT_EQ(weight, 20000.0);
    CounterIncrement(nullptr, "hits");
    CounterAddDouble(&table, nullptr, 1.0);
    EXPECT_EQ(hits, 40000);
}

TEST(Clocks, MicrosecondsAndSecondsAdvanceWithTime)
{
    std::unique_ptr<HP_CLOCK> clock(HP_CLOCK::create());
    ASSERT_NE(clock, nullptr);
    const double s0 = clock->seconds();
    const double us0 = GetMicroseconds();
    SleepMs(20);
    // Only lower limits are checked, since a sleep may last longer than asked. One millisecond of
    // slack is allowed.
    EXPECT_GE(GetMicroseconds() - us0, 19000.0);
    EXPECT_GE(clock->seconds() - s0, 0.019);
    const double us1 = GetMicroseconds();
    SleepMicros(1500);  // two milliseconds
    // 1500 microseconds are rounded up to whole milliseconds; the limit of 1900 would catch a
    // sleep of only 1.5 ms.
    EXPECT_GE(GetMicroseconds() - us1, 1900.0);
}

TEST(Clocks, LocalDateTimeIsToday)
{
    // -1 lies outside each range checked below, so a field that was not written fails the test.
    int minute = -1, hour = -1, day = -1, month = -1, year = -1;
    const time_t now = std::time(nullptr);
    GetLocalDateTime(&minute, &hour, &day, &month, &year);
    struct tm local;
    ::localtime_r(&now, &local);
    // tm_year counts from 1900, while the function returns the full year; its month counts from 1,
    // unlike tm_mon.
    EXPECT_EQ(year, local.tm_year + 1900);
    EXPECT_GE(month, 1);
    EXPECT_LE(month, 12);
    EXPECT_GE(day, 1);
    EXPECT_LE(day, 31);
    EXPECT_GE(hour, 0);
    EXPECT_LE(hour, 23);
    EXPECT_GE(minute, 0);
    EXPECT_LE(minute, 59);
}

TEST(Processors, CountIsPositive)
{
    EXPECT_GE(GetProcessorCount(), 1);
}

}  // namespace
