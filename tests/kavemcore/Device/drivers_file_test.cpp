// The data interface a device section is handed through, and the command
// that hands sections to the device loaders.

#include "mainlib/DeviceData.h"
#include "Device/DeviceLoaders.h"
#include "Device/DriversFile.h"
#include "mainlib/Console.h"
#include "mainlib/HashTable.h"

#include "TempFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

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
    HWData_Interface data(block.table, 0);
    ASSERT_TRUE(data.messages());
    EXPECT_EQ(data.messages()->debugLevel, 3);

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
    EXPECT_EQ(data.get("gain=", "%f", &gain), 1);
    EXPECT_EQ(gain, 1.5);
    EXPECT_EQ(data.get("Missing=", "%f", &gain), -1);
    EXPECT_EQ(data.set("Gain=", "s", "2.25"), 1);
    EXPECT_EQ(data.set("Added=", "S", "7"), 1);
    EXPECT_EQ(data.set("Gain=", "d", "1"), -1);
    int added = 0;
    EXPECT_EQ(data.get("Gain=", "%f", &gain), 1);
    EXPECT_EQ(data.get("Added=", "%i", &added), 1);
    EXPECT_EQ(gain, 2.25);
    EXPECT_EQ(added, 7);
    char raw[16];
    data.get("Added=", "%t", static_cast<int>(sizeof raw), raw);
    EXPECT_STREQ(raw, "7\n");
}

TEST(HWDataInterface, WithoutInternalInterfaceOrTable)
{
    const TempFile file("line.ini", "BeginData\n Name= x\nEndData\n");
    Block block(file);
    HWData_Interface none(block.table, -1);
    EXPECT_EQ(none.messages(), nullptr);
    char text[32];
    EXPECT_EQ(ScanTableValue(block.table, "__internal_HWMessage_Interface", "%s", 32, text), -1);
    EXPECT_EQ(none.messages(), nullptr);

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

std::vector<std::string> gLoaded;

// Reads its section's block and keeps the "Name=" value.
int LoadTestDevice(char*& buffer, int& capacity, FILE* file)
{
    HashTable* table = nullptr;
    if (ReadDeviceDataBlock(table, buffer, capacity, file)) {
        char name[64] = "";
        ScanTableValue(table, "Name=", "%s", static_cast<int>(sizeof name), name);
        gLoaded.emplace_back(name);
    }
    FreeDeviceDataTable(table);
    return 1;
}

TEST(LoadDevice, MatchingSectionsGoToTheLoaderOfTheirType)
{
    RegisterDeviceLoader("TestBench", &LoadTestDevice);
    const TempFile file("Drivers.ini",
                        "Device= TestBench First\nBeginData\nName= one\nEndData\nEndDevice\n"
                        "Device= Unloaded\nBeginData\nName= none\nEndData\nEndDevice\n"
                        "Device= testbench Second\nBeginData\nName= two\nEndData\nEndDevice\n"
                        "Device= TestBench\nBeginData\nName= plain\nEndData\nEndDevice\n");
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
