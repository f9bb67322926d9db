// The station's settings file: named registry values, sections passed
// over, damaged files refused whole, and the two console commands.

#include "PrintCapture.h"
#include "TempFile.h"

#include "mainlib/StationSettings.h"
#include "document/SystemRegistry.h"
#include "document/MemoryStream.h"
#include "mainlib/Console.h"
#include "mainlib/ValueLists.h"
#include "mainlib/Events.h"
#include "platform/Paths.h"
#include "glue_vc/Print.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <utility>
#include <string>
#include <vector>

namespace {

// Keeps every registry value and puts it back.
class SettingsFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const REGISTRY_ROW* rows : {RegistryRows, RegistryReadOnlyRows}) {
            const int count = rows == RegistryRows ? RegistryRowCount : RegistryReadOnlyRowCount;
            for (int i = 0; i < count; ++i) {
                const auto* p = static_cast<const unsigned char*>(rows[i].storage);
                saved_.push_back({&rows[i], std::vector<unsigned char>(p, p + rows[i].size)});
            }
        }
        SetPrintFunction(&vt_test::CapturePrint);
        vt_test::CapturedPrint().clear();
    }
    void TearDown() override
    {
        for (const auto& [row, bytes] : saved_)
            std::memcpy(row->storage, bytes.data(), bytes.size());
        SetPrintFunction(nullptr);
    }

    template <class T>
    static T& Value(const char* key, int index = 0)
    {
        return static_cast<T*>(RegistryValue(key))[index];
    }

    std::vector<std::pair<const REGISTRY_ROW*, std::vector<unsigned char>>> saved_;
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
    // Rows without a display name are found by their key, in any case.
    RunCommandLine("SetIntegerToRegistry \"light dazzle\" 90", 0);
    EXPECT_EQ(Value<int32_t>("Light dazzle"), 90);
    RunCommandLine("SetIntegerToRegistry \"little domain\" 20", 0);
    EXPECT_EQ(Value<int32_t>("little domain"), 20);
    EXPECT_EQ(gSettingsEvents, 4);
    // Rows of doubles and raw blocks, and unknown names, change nothing.
    RunCommandLine("SetIntegerToRegistry Holder 7", 0);
    EXPECT_EQ(Value<double>("CurrentHolder"), 0.0);
    RunCommandLine("SetIntegerToRegistry __Image_X 7", 0);
    RunCommandLine("SetIntegerToRegistry \"Models Color\" 7", 0);
    RunCommandLine("SetIntegerToRegistry Nothing 7", 0);
    EXPECT_EQ(RegistryImageX, 256.0);
    EXPECT_EQ(RegistryModelColors[0], 128);
    EXPECT_EQ(gSettingsEvents, 4);
    RemoveEventListener(EVENT_SETTINGS_CHANGED, &key);
}

TEST_F(SettingsFileTest, TheTableHoldsEveryRowWithItsDefault)
{
    ASSERT_EQ(RegistryRowCount, 121);
    for (int i = 0; i < RegistryRowCount; ++i) {
        const REGISTRY_ROW& row = RegistryRows[i];
        int typed = 0;
        for (const char* f = row.format; f && *f; ++f)
            typed += *f == 'd' ? 8 : 4;
        if (row.format) {
            EXPECT_EQ(typed, row.size) << row.key;
        }
        EXPECT_EQ(FindRegistryRow(row.key), &row) << row.key;  // keys are unique
    }
    EXPECT_STREQ(RegistryRows[0].key, "CurrentHolder");
    EXPECT_STREQ(RegistryRows[120].key, "Local.Parameter1");
    EXPECT_EQ(Value<double>("Density"), 3.51524);
    EXPECT_EQ(Value<double>("Adjustment dists", 4), 11.0);
    EXPECT_EQ(Value<int32_t>("Light dazzle"), 200);
    EXPECT_EQ(Value<int32_t>("__Parallel", 1), 90);
    EXPECT_EQ(Value<double>("Light inertia", 4), 0.5);
    EXPECT_EQ(Value<double>("Laser 5 Linear Speed", 1), 1.0);
    EXPECT_STREQ(&Value<char>("Output folders"), "Output");
    EXPECT_STREQ(&Value<char>("Autosave folders"), ".");
    EXPECT_STREQ(&Value<char>("Yellow/Red inclusion"), "VS1");
    EXPECT_STREQ(&Value<char>("Yellow/Red inclusion", 12), "I1");
    // Russian keys are stored as code page 866 bytes.
    const REGISTRY_ROW* contour = FindRegistryRow("'\x8F\xAB\xA0\xA2\xA0\xEE\xE9\xA8\xA9' \xAA\xAE\xAD\xE2\xE3\xE0");
    ASSERT_NE(contour, nullptr);
    EXPECT_STREQ(contour->displayName, "Contour: v2.0");
    EXPECT_EQ(static_cast<int32_t*>(contour->storage)[0], 3);
    EXPECT_EQ(FindRegistryRow("density"), nullptr);
}

TEST_F(SettingsFileTest, AShorterEntryChangesItsFirstValuesOnly)
{
    std::string bytes("SYSSET0\0", 8);
    PutU32(bytes, 1);
    PutEntry(bytes, "Adjustment dists", Bytes(1.5) + Bytes(2.5));
    TempFile file("Station.sys", bytes);
    ASSERT_EQ(LoadSettingsFile(file.path().c_str()), 1);
    EXPECT_EQ(Value<double>("Adjustment dists", 0), 1.5);
    EXPECT_EQ(Value<double>("Adjustment dists", 1), 2.5);
    EXPECT_EQ(Value<double>("Adjustment dists", 2), 7.21);

    // A repeated entry is applied over the one before.
    std::string twice("SYSSET0\0", 8);
    PutU32(twice, 2);
    PutEntry(twice, "Adjustment dists", Bytes(3.5) + Bytes(4.5));
    PutEntry(twice, "Adjustment dists", Bytes(9.5));
    TempFile again("Again.sys", twice);
    ASSERT_EQ(LoadSettingsFile(again.path().c_str()), 1);
    EXPECT_EQ(Value<double>("Adjustment dists", 0), 9.5);
    EXPECT_EQ(Value<double>("Adjustment dists", 1), 4.5);
}

// A settings file of the tag "ET1" with `sections` empty sections and the
// given named entries.
std::string FileWithSections(int sections, const std::string& entries, int entryCount)
{
    MEMORY_STREAM stream(64);
    stream.write("SYSSET1", 8);
    WriteU32(stream, static_cast<uint32_t>(entryCount));
    stream.write(entries.data(), static_cast<int>(entries.size()));
    std::vector<int> sizes(sections, 0);
    stream.writeSectionSizes(sections, sizes.data());
    return std::string(reinterpret_cast<const char*>(stream.data()), stream.size());
}

TEST_F(SettingsFileTest, OlderFilesGetTheValuesTheirVersionLacked)
{
    std::string entries;
    PutEntry(entries, "Density", Bytes(3.0));
    PutEntry(entries, "__Binary2", Bytes(int32_t(1)));
    PutEntry(entries, "Laser mapping plane", Bytes(1.0) + Bytes(2.0) + Bytes(3.0) + Bytes(4.0));
    struct Case {
        int sections;
        int32_t binary2;
        double density;
        int32_t drawingMode;
        int32_t simplification;
        double stoneOffset3;
    };
    const Case cases[] = {
        {44, 1, 3.0, 0, 0, 0.0015},
        {42, 1 | 0x800000, 3.0, 0, 0, 0.0015},
        {30, 1 | 0x800000 | 0x400000 | 0x100000 | 0x10000 | 0x8 | 0x800, 3.51524, 3, 0, 0.0015},
        {26, 1 | 0x800000 | 0x400000 | 0x100000 | 0x10000 | 0x8 | 0x800 | 0x400 | 0x200 | 0x100, 3.51524, 3, 1,
         0.0015},
    };
    for (const Case& c : cases) {
        Value<int32_t>("Laser Drawing Mode") = 0;
        Value<int32_t>("Simplyfication") = 0;
        Value<double>("Stone offset", 2) = 9.0;
        Value<int32_t>("__Binary") = 0;
        TempFile file("Station.sys", FileWithSections(c.sections, entries, 3));
        ASSERT_EQ(LoadSettingsFile(file.path().c_str()), 1) << c.sections;
        EXPECT_EQ(Value<int32_t>("__Binary2"), c.binary2) << c.sections;
        EXPECT_EQ(Value<double>("Density"), c.density) << c.sections;
        EXPECT_EQ(Value<int32_t>("Laser Drawing Mode"), c.drawingMode) << c.sections;
        EXPECT_EQ(Value<int32_t>("Simplyfication"), c.simplification) << c.sections;
        EXPECT_EQ(Value<double>("Stone offset", 2), c.sections < 42 ? c.stoneOffset3 : 9.0) << c.sections;
        EXPECT_EQ(Value<int32_t>("__Binary"), 0) << c.sections;
        EXPECT_EQ(Value<double>("Laser mapping plane", 3), 4.0);
    }
    // The oldest files: every rule, the __Binary bits among them.
    TempFile oldest("Station.sys", FileWithSections(10, entries, 3));
    ASSERT_EQ(LoadSettingsFile(oldest.path().c_str()), 1);
    EXPECT_EQ(Value<int32_t>("__Binary"), 0x20000000 | 0x1800);
    EXPECT_EQ(Value<int32_t>("PostProcessVers"), 1);

    // A file without sections ("ET0") keeps every other value.
    std::string plain("SYSSET0\0", 8);
    PutU32(plain, 1);
    PutEntry(plain, "__Binary2", Bytes(int32_t(2)));
    TempFile et0("Station.sys", plain);
    ASSERT_EQ(LoadSettingsFile(et0.path().c_str()), 1);
    EXPECT_EQ(Value<int32_t>("__Binary2"), 2);
}

TEST_F(SettingsFileTest, EveryRowIsSavedAndLoadedBack)
{
    TempFile file("Station.sys", "");
    ASSERT_EQ(SaveSettingsFile(file.path().c_str()), 1);
    for (int i = 0; i < RegistryRowCount; ++i)
        std::memset(RegistryRows[i].storage, 0x5A, RegistryRows[i].size);
    ASSERT_EQ(LoadSettingsFile(file.path().c_str()), 1);
    for (const auto& [row, bytes] : saved_) {
        if (row->storage == &PhotoAveragingFrames)
            EXPECT_EQ(PhotoAveragingFrames, 0);
        else if (row < RegistryRows || row >= RegistryRows + RegistryRowCount)
            continue;  // read-only rows are not written
        else
            EXPECT_EQ(std::memcmp(row->storage, bytes.data(), bytes.size()), 0) << row->key;
    }
    // The read-only rows are not in the file.
    EXPECT_EQ(ReadAll(file.path()).find("Laser mapping plane"), std::string::npos);
}

TEST_F(SettingsFileTest, RelativeNamesLieInTheDataFolder)
{
    Value<int32_t>("Light dazzle") = 77;
    ASSERT_EQ(SaveSettingsFile("Settings\\Relative.sys"), 1);
    const std::string saved = platform::dataDir() + "/Settings/Relative.sys";
    EXPECT_EQ(ReadAll(saved).substr(0, 4), "SYSS");
    Value<int32_t>("Light dazzle") = 1;
    ASSERT_EQ(LoadSettingsFile("settings\\relative.sys"), 1);
    EXPECT_EQ(Value<int32_t>("Light dazzle"), 77);
    std::remove(saved.c_str());
}

}  // namespace
