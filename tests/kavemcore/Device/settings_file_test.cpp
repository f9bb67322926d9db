// The station's settings file: named registry values, sections passed
// over, damaged files refused whole, and the two console commands.

#include "PrintCapture.h"
#include "TempFile.h"

#include "Device/StationSettings.h"
#include "Device/SystemRegistry.h"
#include "Diamond/MemoryStream.h"
#include "mainlib/Console.h"
#include "mainlib/ValueLists.h"
#include "ui/Events.h"
#include "ui/Print.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Keeps the registry values a test changes and puts them back.
class SettingsFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_ = {double(PhotoAveragingFrames), double(RegistryProcessors), RegistryImageX, RegistryImageY};
        std::memcpy(colours_, RegistryModelColors, sizeof colours_);
        SetPrintFunction(&vt_test::CapturePrint);
        vt_test::CapturedPrint().clear();
    }
    void TearDown() override
    {
        PhotoAveragingFrames = static_cast<int32_t>(saved_[0]);
        RegistryProcessors = static_cast<int32_t>(saved_[1]);
        RegistryImageX = saved_[2];
        RegistryImageY = saved_[3];
        std::memcpy(RegistryModelColors, colours_, sizeof colours_);
        SetPrintFunction(nullptr);
    }

    std::vector<double> saved_;
    unsigned char colours_[sizeof RegistryModelColors];
};

void PutU32(std::string& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>(v >> (8 * i)));
}

void PutEntry(std::string& out, const std::string& name, const std::string& data)
{
    PutU32(out, static_cast<uint32_t>(name.size() + 1));
    out += name;
    out.push_back('\0');
    PutU32(out, static_cast<uint32_t>(data.size()));
    out += data;
}

template <class T>
std::string Bytes(const T& value)
{
    return std::string(reinterpret_cast<const char*>(&value), sizeof value);
}

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(SettingsFileTest, SavedValuesLoadBack)
{
    TempFile file("Station.sys", "");
    RegistryProcessors = 6;
    RegistryImageX = 3.25;
    PhotoAveragingFrames = 4;
    RegistryModelColors[5] = 77;
    ASSERT_EQ(SaveSettingsFile(file.path().c_str()), 1);
    EXPECT_EQ(vt_test::CapturedPrint(), "Registry was saving to '" + file.path() + "' file.\n");
    EXPECT_EQ(ReadAll(file.path()).substr(0, 8), std::string("SYSSET0\0", 8));

    RegistryProcessors = 0;
    RegistryImageX = 256.0;
    RegistryModelColors[5] = 0;
    ASSERT_EQ(LoadSettingsFile(file.path().c_str()), 1);
    EXPECT_EQ(RegistryProcessors, 6);
    EXPECT_EQ(RegistryImageX, 3.25);
    EXPECT_EQ(RegistryModelColors[5], 77);
    // The photo averaging is not taken from a file.
    EXPECT_EQ(PhotoAveragingFrames, 0);
}

TEST_F(SettingsFileTest, EntriesAreMatchedByExactKeyAndCutToTheirRow)
{
    std::string bytes = "syssET0";
    bytes.push_back('\0');
    PutU32(bytes, 6);
    PutEntry(bytes, "processors", Bytes(int32_t(9)));        // other case: no row
    PutEntry(bytes, "__Image_X", "");                        // empty: the row stays
    PutEntry(bytes, "Unknown", std::string(3000, 'x'));      // passed over
    PutEntry(bytes, "Models Color", std::string(8, '\x11')); // the first two colours only
    PutEntry(bytes, "__Image_Y", Bytes(12.5) + "tail");      // longer than the row
    PutEntry(bytes, "Processors", Bytes(int32_t(3)));
    TempFile file("Station.sys", bytes);
    RegistryProcessors = 1;
    RegistryImageX = 7.75;
    const unsigned char third = RegistryModelColors[8];
    ASSERT_EQ(LoadSettingsFile(file.path().c_str()), 1);
    EXPECT_EQ(RegistryProcessors, 3);
    EXPECT_EQ(RegistryImageY, 12.5);
    EXPECT_EQ(RegistryImageX, 7.75);
    EXPECT_EQ(RegistryModelColors[0], 0x11);
    EXPECT_EQ(RegistryModelColors[7], 0x11);
    EXPECT_EQ(RegistryModelColors[8], third);
}

TEST_F(SettingsFileTest, SectionsOfNewerFilesArePassedOver)
{
    MEMORY_STREAM stream(64);
    stream.write("SYSSET1", 8);
    WriteU32(stream, 1);
    std::string entry;
    PutEntry(entry, "Processors", Bytes(int32_t(11)));
    stream.write(entry.data(), static_cast<int>(entry.size()));
    std::vector<int> sizes(44);
    for (int i = 0; i < 44; ++i)
        sizes[i] = i % 3 == 0 ? 0 : 4 + i;
    stream.writeSectionSizes(44, sizes.data());
    for (int i = 43; i >= 0; --i)
        stream.skip(sizes[i]);
    TempFile file("Station.sys", std::string(reinterpret_cast<const char*>(stream.data()), stream.size()));
    ASSERT_EQ(LoadSettingsFile(file.path().c_str()), 1);
    EXPECT_EQ(RegistryProcessors, 11);

    // The same file cut short anywhere, or without its magic, changes
    // nothing.
    const std::string whole = ReadAll(file.path());
    for (size_t n = 0; n < whole.size(); n += (n < 80 ? 1 : 37)) {
        RegistryProcessors = 2;
        TempFile cut("Cut.sys", whole.substr(0, n));
        EXPECT_EQ(LoadSettingsFile(cut.path().c_str()), 0) << n;
        EXPECT_EQ(RegistryProcessors, 2) << n;
    }
    TempFile other("Other.sys", "SYSX" + whole.substr(4));
    EXPECT_EQ(LoadSettingsFile(other.path().c_str()), 0);
    EXPECT_EQ(LoadSettingsFile("/nonexistent/Station.sys"), 0);
    EXPECT_EQ(LoadSettingsFile(nullptr), 0);
    EXPECT_EQ(RegistryProcessors, 2);
}

TEST_F(SettingsFileTest, LoadSystemSettingsCommand)
{
    TempFile file("Station.sys", "");
    RegistryProcessors = 5;
    ASSERT_EQ(SaveSettingsFile(file.path().c_str()), 1);
    RegistryProcessors = 0;
    const std::string path = file.path();
    RunCommandLine(("LoadSystemSettings " + path).c_str(), 0);
    EXPECT_EQ(RegistryProcessors, 5);

    // -p takes the path from a script value list.
    RegistryProcessors = 0;
    const char* words[] = {path.c_str()};
    SetValueList("StationFile", 1, words);
    RunCommandLine("LoadSystemSettings -p StationFile", 0);
    EXPECT_EQ(RegistryProcessors, 5);
    ClearValueLists();

    vt_test::CapturedPrint().clear();
    RunCommandLine("LoadSystemSettings /nonexistent/x.sys", 0);
    EXPECT_EQ(vt_test::CapturedPrint(), "Cannot load settings from file /nonexistent/x.sys\n");
    vt_test::CapturedPrint().clear();
    RunCommandLine("LoadSystemSettings -p NoSuchList", 0);
    EXPECT_EQ(vt_test::CapturedPrint(), "Cannot load settings from file \n");
}

int gSettingsEvents = 0;

TEST_F(SettingsFileTest, SetIntegerToRegistryCommand)
{
    int key = 0;
    gSettingsEvents = 0;
    AddEventListener(EVENT_SETTINGS_CHANGED, &key, [](void*, void*) { ++gSettingsEvents; });
    RunCommandLine("SetIntegerToRegistry processors 12", 0);
    EXPECT_EQ(RegistryProcessors, 12);
    EXPECT_EQ(gSettingsEvents, 1);

    // A row with a display name is found by it, not by its key.
    RunCommandLine("SetIntegerToRegistry \"Repeat photo(snap)\" 3", 0);
    EXPECT_EQ(PhotoAveragingFrames, 3);
    RunCommandLine("SetIntegerToRegistry \"Repeate photo(snap)\" 7", 0);
    EXPECT_EQ(PhotoAveragingFrames, 3);
    // Rows of doubles and raw blocks, and unknown names, change nothing.
    RunCommandLine("SetIntegerToRegistry __Image_X 7", 0);
    RunCommandLine("SetIntegerToRegistry \"Models Color\" 7", 0);
    RunCommandLine("SetIntegerToRegistry Nothing 7", 0);
    EXPECT_EQ(RegistryImageX, saved_[2]);
    EXPECT_EQ(RegistryModelColors[0], colours_[0]);
    EXPECT_EQ(gSettingsEvents, 2);
    RemoveEventListener(EVENT_SETTINGS_CHANGED, &key);
}

}  // namespace
