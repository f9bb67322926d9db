// The data interface a device section is handed through.

#include "Device/DeviceData.h"
#include "Device/DriversFile.h"
#include "mainlib/HashTable.h"

#include "TempFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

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
