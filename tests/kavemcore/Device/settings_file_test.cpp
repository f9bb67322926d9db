// The station's settings file: named registry values, sections passed
// over, damaged files refused whole, and the two console commands.

#include "PrintCapture.h"
#include "TempFile.h"

#include "mainlib/StationSettings.h"
#include "document/SystemRegistry.h"
#include "Device/CameraGeometry.h"
#include "Device/DrawLineTemplate.h"
#include "Device/MotorSystem.h"
#include "Diamond/RoughClassificationSection.h"
#include "Diamond/RoughClassification.h"
#include "Device/StationTables.h"
#include "Device/StationBasis.h"
#include "Geometry/DistortionMaps.h"
#include "Photo/HolderProfile.h"
#include "Photo/ZoomSettingsFile.h"
#include "Photo/ZoomSystem.h"
#include "Photo/PhotoFrameSettings.h"
#include "document/PropertySet.h"
#include "document/MemoryStream.h"
#include "mainlib/Console.h"
#include "mainlib/ValueLists.h"
#include "mainlib/Events.h"
#include "platform/Paths.h"
#include "glue_vc/Print.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <unistd.h>
#include <fstream>
#include <utility>
#include <string>
#include <vector>

namespace {

// Keeps every registry value and puts it back.
class SettingsFileTest : public ::testing::Test {
protected:
    // State is kept in two ways. The bytes of each registry row, read-only rows included, are
    // copied to memory, because a settings file does not carry all of them. What the file's
    // sections hold, such as zooms and holders, goes into a snapshot file written by
    // SaveSettingsFile itself. The captured text is cleared last, since that save prints a line
    // that tests comparing the output would otherwise see.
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
        // The sections are registered before the snapshot is saved, so that it contains them and
        // TearDown can put their state back.
        RegisterZoomSettingsSections();
        RegisterCameraGeometrySection();
        RegisterRoughClassificationSection();
        // The sections' state goes back through our own file.
        SaveSettingsFile(snapshot_.c_str());
        vt_test::CapturedPrint().clear();
    }
    // The snapshot is loaded first and the row bytes are copied back after it. The other order
    // would leave PhotoAveragingFrames at 0, because a load resets it. The print hook is removed
    // last, so that anything the load prints still goes to the capture.
    void TearDown() override
    {
        LoadSettingsFile(snapshot_.c_str());
        std::remove(snapshot_.c_str());
        for (const auto& [row, bytes] : saved_)
            std::memcpy(row->storage, bytes.data(), bytes.size());
        SetPrintFunction(nullptr);
    }

    // The process id in the name keeps test processes that run at the same time from overwriting
    // each other's snapshot.
    const std::string snapshot_ =
        (std::filesystem::temp_directory_path() / ("settings_snapshot_" + std::to_string(::getpid()) + ".sys")).string();

    template <class T>
    static T& Value(const char* key, int index = 0)
    {
        // The cast is unchecked, so T has to match what the row stores. The index counts in units
        // of T: with char it is a byte offset, as for the second text of "Yellow/Red inclusion" at
        // 12.
        return static_cast<T*>(RegistryValue(key))[index];
    }

    // The row's address is kept with its bytes, so that a test can tell from it which of the two
    // tables the row belongs to.
    std::vector<std::pair<const REGISTRY_ROW*, std::vector<unsigned char>>> saved_;
};

void PutU32(std::string& out, uint32_t v)
{
    // The low byte goes first: 0x3256 is written as 56 32 00 00.
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>(v >> (8 * i)));
}

void PutEntry(std::string& out, const std::string& name, const std::string& data)
{
    // The stored name length counts the closing zero, while the data length is exact. "Processors"
    // with an int32 takes 4 + 11 + 4 + 4 = 23 bytes.
    PutU32(out, static_cast<uint32_t>(name.size() + 1));
    out += name;
    out.push_back('\0');
    PutU32(out, static_cast<uint32_t>(data.size()));
    out += data;
}

template <class T>
std::string Bytes(const T& value)
{
    // T may also be an array: six doubles give 48 bytes, not the size of a pointer.
    return std::string(reinterpret_cast<const char*>(&value), sizeof value);
}

std::string ReadAll(const std::string& path)
{
    // A file that cannot be opened gives an empty string, so the comparison in the calling test
    // fails rather than this helper.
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
    EXPECT_EQ(ReadAll(file.path()).substr(0, 8), std::string("SYSSET1\0", 8));

    // The values are spoiled after the save, so the ones checked later can only come from the
    // file. PhotoAveragingFrames is left at 4 on purpose: the 0 found afterwards is then the work
    // of the load.
    RegistryProcessors = 0;
    RegistryImageX = 256.0;
    RegistryModelColors[5] = 0;
    ASSERT_EQ(LoadSettingsFile(file.path().c_str()), 1);
    EXPECT_STREQ(SettingsFileNameObject()->getName(), file.path().c_str());
    EXPECT_EQ(RegistryProcessors, 6);
    EXPECT_EQ(RegistryImageX, 3.25);
    EXPECT_EQ(RegistryModelColors[5], 77);
    // The photo averaging is not taken from a file.
    EXPECT_EQ(PhotoAveragingFrames, 0);
}

TEST_F(SettingsFileTest, EntriesAreMatchedByExactKeyAndCutToTheirRow)
{
    // The first four letters of the tag are accepted in any case, unlike the keys of the entries
    // below.
    std::string bytes = "syssET0";
    bytes.push_back('\0');
    // The count has to equal the number of entries appended below, since the reader relies on it
    // to find the end of the list.
    PutU32(bytes, 6);
    PutEntry(bytes, "processors", Bytes(int32_t(9)));        // other case: no row
    PutEntry(bytes, "__Image_X", "");                        // empty: the row stays
    PutEntry(bytes, "Unknown", std::string(3000, 'x'));      // passed over
    // The colours are addressed by byte here, four to a colour: eight bytes fill indexes 0 to 7,
    // and index 8 is the first that must stay as it was.
    PutEntry(bytes, "Models Color", std::string(8, '\x11')); // the first two colours only
    // The row holds one double, so the first 8 bytes are taken and "tail" is dropped.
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
    // 46 sections: the two newest are unknown and passed over, the empty
    // known ones keep their values.
    MEMORY_STREAM stream(64);
    stream.write("SYSSET1", 8);
    WriteU32(stream, 1);
    std::string entry;
    PutEntry(entry, "Processors", Bytes(int32_t(11)));
    stream.write(entry.data(), static_cast<int>(entry.size()));
    std::vector<int> sizes(46, 0);
    // Index i stands for section i + 1, so these are sections 45 and 46. Their 7 + 300 bytes are
    // the 307 that the stream skips after the header.
    sizes[44] = 7;
    sizes[45] = 300;
    stream.writeSectionSizes(46, sizes.data());
    stream.skip(307);
    // Every known section in this record has size 0. The magnification is noted to show that an
    // empty section does not reset the zooms.
    const double magnification = GetStationTables().zooms[0]->magnification;
    TempFile file("Station.sys", std::string(reinterpret_cast<const char*>(stream.data()), stream.size()));
    ASSERT_EQ(LoadSettingsFile(file.path().c_str()), 1);
    EXPECT_EQ(RegistryProcessors, 11);
    EXPECT_EQ(GetStationTables().zooms[0]->magnification, magnification);

    // The same file cut short anywhere, or without its magic, changes
    // nothing.
    const std::string whole = ReadAll(file.path());
    // The tag, the count and the single entry end at byte 35 and the section header begins there.
    // Steps of one byte up to 80 therefore cut inside each of them; after that, steps of 37 are
    // enough to reach the sizes and the section data.
    for (size_t n = 0; n < whole.size(); n += (n < 80 ? 1 : 37)) {
        // The value is set again for each cut, so that a partial load shows at the length that
        // caused it.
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
    // An unknown list yields an empty path, which is why nothing stands between "file" and the
    // line end in the message.
    RunCommandLine("LoadSystemSettings -p NoSuchList", 0);
    EXPECT_EQ(vt_test::CapturedPrint(), "Cannot load settings from file \n");
}

// The listener is a lambda without captures, so its count has to live outside the test.
int gSettingsEvents = 0;

TEST_F(SettingsFileTest, SetIntegerToRegistryCommand)
{
    int key = 0;
    gSettingsEvents = 0;
    // The address of key identifies this listener. It is a local variable, so the listener has to
    // be removed before the test returns.
    AddEventListener(EVENT_SETTINGS_CHANGED, &key, [](void*, void*) { ++gSettingsEvents; });
    // The command ignores case, whereas FindRegistryRow needs the exact key.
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
    // One event for each command that changed a row: Processors, the photo repeat, the dazzle and
    // the domain. The one that used the key of a row with a display name sent none.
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
        // The format string has one letter for each value: 'd' takes 8 bytes and every other
        // letter 4. The sum must equal the row's size, or a typed access would run past the
        // storage or miss its end.
        int typed = 0;
        for (const char* f = row.format; f && *f; ++f)
            typed += *f == 'd' ? 8 : 4;
        if (row.format) {
            EXPECT_EQ(typed, row.size) << row.key;
        }
        // The search must return this very row; with a repeated key, one of the two rows could not
        // be found.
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
    // One row holds two texts, the second starting at byte 12.
    EXPECT_STREQ(&Value<char>("Yellow/Red inclusion", 12), "I1");
    // Russian keys are stored as code page 866 bytes.
    const REGISTRY_ROW* contour = FindRegistryRow("'\x8F\xAB\xA0\xA2\xA0\xEE\xE9\xA8\xA9' \xAA\xAE\xAD\xE2\xE3\xE0");
    ASSERT_NE(contour, nullptr);
    EXPECT_STREQ(contour->displayName, "Contour: v2.0");
    EXPECT_EQ(static_cast<int32_t*>(contour->storage)[0], 3);
    // This lookup is case-sensitive, so the existing key "Density" is not found.
    EXPECT_EQ(FindRegistryRow("density"), nullptr);
}

TEST_F(SettingsFileTest, AShorterEntryChangesItsFirstValuesOnly)
{
    std::string bytes("SYSSET0\0", 8);
    PutU32(bytes, 1);
    // Two doubles are 16 bytes, so only elements 0 and 1 are written and element 2 keeps its 7.21.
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
    // The second entry has 8 bytes and replaces element 0 only; element 1 still comes from the
    // first entry.
    EXPECT_EQ(Value<double>("Adjustment dists", 1), 4.5);
}

// A settings file of the tag "ET1" with `sections` empty sections and the
// given named entries.
std::string FileWithSections(int sections, const std::string& entries, int entryCount)
{
    MEMORY_STREAM stream(64);
    stream.write("SYSSET1", 8);
    // The count is not derived from the entries, so the caller must pass the number it has put in;
    // otherwise the section header would be read from the wrong place.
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
    // This row is in the read-only table: a save does not write it, but a load accepts it from a
    // file.
    PutEntry(entries, "Laser mapping plane", Bytes(1.0) + Bytes(2.0) + Bytes(3.0) + Bytes(4.0));
    struct Case {
        int sections;
        int32_t binary2;
        double density;
        int32_t drawingMode;
        int32_t simplification;
        double stoneOffset3;
    };
    // The fewer sections a file has, the more upgrade rules run over its loaded values. At 42
    // sections one bit is added to __Binary2; at 30 the stored density 3.0 is replaced by 3.51524
    // and the drawing mode becomes 3; at 26 the simplification is switched on too. A file with all
    // 44 keeps what it stores.
    const Case cases[] = {
        {44, 1, 3.0, 0, 0, 0.0015},
        {42, 1 | 0x800000, 3.0, 0, 0, 0.0015},
        {30, 1 | 0x800000 | 0x400000 | 0x100000 | 0x10000 | 0x8 | 0x800, 3.51524, 3, 0, 0.0015},
        {26, 1 | 0x800000 | 0x400000 | 0x100000 | 0x10000 | 0x8 | 0x800 | 0x400 | 0x200 | 0x100, 3.51524, 3, 1,
         0.0015},
    };
    for (const Case& c : cases) {
        // These rows are not among the file's entries, so without a reset they would keep the
        // result of the case before.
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
        // The third stone offset is replaced only below 42 sections. The files with 42 and 44
        // leave the 9.0 set above, and the table's value is not used for them.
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
    // The value stays exactly 2: the upgrade rules go by the section count, and a file without
    // sections does not start them.
    EXPECT_EQ(Value<int32_t>("__Binary2"), 2);
}

TEST_F(SettingsFileTest, EveryRowIsSavedAndLoadedBack)
{
    TempFile file("Station.sys", "");
    ASSERT_EQ(SaveSettingsFile(file.path().c_str()), 1);
    // Every row is overwritten with a pattern, so a row that the save left out or the load passed
    // over cannot still hold its right value by chance.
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
    // The value is changed between save and load, and the load spells the name in lower case: the
    // same file has to be found, with the backslash taken as a folder separator.
    Value<int32_t>("Light dazzle") = 1;
    ASSERT_EQ(LoadSettingsFile("settings\\relative.sys"), 1);
    EXPECT_EQ(Value<int32_t>("Light dazzle"), 77);
    std::remove(saved.c_str());
}

// ---- The full record: layout, sections and older files -------------------------------

uint32_t U32At(const std::string& bytes, size_t at)
{
    uint32_t v = 0;
    // The bytes are copied because numbers in the file follow names of any length and need not be
    // aligned. The caller must keep at + 4 within the string.
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
}

// Where the section-size header begins: past the named entries.
size_t SectionHeaderAt(const std::string& file, uint32_t* entries = nullptr)
{
    const uint32_t count = U32At(file, 8);
    if (entries)
        *entries = count;
    // The entries begin at byte 12, after the 8-byte tag and the count. Each one is a length and a
    // name, then a length and the data; one "Processors" entry puts the header at 12 + 15 + 8 =
    // 35. A record without entries returns 12.
    size_t at = 12;
    for (uint32_t i = 0; i < count; ++i) {
        at += 4 + U32At(file, at);
        at += 4 + U32At(file, at);
    }
    return at;
}

std::string SaveToBytes(const char* name = "Station.sys")
{
    TempFile file(name, "");
    // EXPECT is used because ASSERT can stand only in a function that returns void. After a failed
    // save the caller goes on with whatever the file holds.
    EXPECT_EQ(SaveSettingsFile(file.path().c_str()), 1);
    return ReadAll(file.path());
}

int LoadBytes(const std::string& bytes)
{
    TempFile file("Load.sys", bytes);
    // The temporary file is gone when this returns, so the load must have read all it needs by
    // then.
    return LoadSettingsFile(file.path().c_str());
}

TEST_F(SettingsFileTest, TheRecordIsLaidOutAndLoadsBackToTheSameBytes)
{
    STATION_TABLES& t = GetStationTables();
    // The section sizes compared below depend on how many holders, kinds and steps exist, so
    // everything is first set to known defaults.
    for (auto& zoom : t.zooms)
        *zoom = ZOOM_ENTRY();
    t.holders.clear();
    t.scanModes.clear();
    ResetStepTable(t);
    ResetEngineCameraGeometry();
    const std::string first = SaveToBytes();
    EXPECT_EQ(first.substr(0, 8), std::string("SYSSET1\0", 8));
    uint32_t entries = 0;
    const size_t header = SectionHeaderAt(first, &entries);
    ASSERT_EQ(entries, 5u + 121u);
    // The five zoom entries first ("Увеличение 1" in code page 866), then
    // the rows in table order.
    EXPECT_EQ(U32At(first, 12), 13u);
    EXPECT_EQ(first.substr(16, 13), std::string("\x93\xA2\xA5\xAB\xA8\xE7\xA5\xAD\xA8\xA5 1\0", 13));
    // The first entry begins at 12: 4 bytes of length and 13 of name put its data length at 29.
    // Other tests use the same offset.
    EXPECT_EQ(U32At(first, 29), 224u);
    size_t at = 12;
    for (int i = 0; i < 5; ++i)
        at += 4 + U32At(first, at), at += 4 + U32At(first, at);
    EXPECT_EQ(first.substr(at + 4, 14), std::string("CurrentHolder\0", 14));
    // The header: 44 sections, their sizes from the last down.
    EXPECT_EQ(U32At(first, header), (44u << 16) + 0x3256);
    // Sizes are stored from section 44 down to 1, so section 44 is at header + 4 and section 1 at
    // header + 4 + 172.
    auto sizeOf = [&](int section) { return U32At(first, header + 4 + 4 * (44 - section)); };
    const struct {
        int section;
        uint32_t size;
    } sizes[] = {{1, 4 + 5 * 4}, {2, 484}, {3, 32},  {4, 4 + 64}, {5, 44},  {6, 4},   {7, 8},   {8, 4},
                 {9, 324},       {10, 44}, {12, 8},  {13, 0},     {14, 20 + 16 * 6},    {16, 628}, {17, 44},
                 {22, 124},      {23, 8},  {24, 4},  {25, 84},    {34, 4 + 5 * 528},    {35, 40 + 36 * 5},
                 {36, 4},        {44, 4 + 8 * 5}};
    size_t total = 0;
    for (int section = 1; section <= 44; ++section)
        total += sizeOf(section);
    for (const auto& c : sizes)
        EXPECT_EQ(sizeOf(c.section), c.size) << c.section;
    // Header word, 44 sizes and the sections' data account for every byte, so nothing may follow
    // the last section.
    EXPECT_EQ(first.size(), header + 4 + 4 * 44 + total);
    // Section 44 comes first: u32 5 and the records' last 8 bytes.
    EXPECT_EQ(U32At(first, header + 4 + 4 * 44), 5u);

    ASSERT_EQ(LoadBytes(first), 1);
    // Equal bytes show that the load restored everything the save writes. The second round shows
    // that repeated loading and saving does not drift.
    const std::string second = SaveToBytes();
    EXPECT_EQ(second, first);
    ASSERT_EQ(LoadBytes(second), 1);
    EXPECT_EQ(SaveToBytes(), first);
}

TEST_F(SettingsFileTest, ZoomsHoldersKindsAndCameraGeometryComeBack)
{
    STATION_TABLES& t = GetStationTables();
    ZOOM_ENTRY& z = *t.zooms[2];
    z.magnification = 12.5;
    std::strcpy(z.photoFile, "System\\_Zoom3.bmp");
    // The nine low bits are all set and the number 5 stands above them, 0xBFF together, so a load
    // that kept only one of the two fields would show.
    z.lightFlags = 0x1FF | (5u << 9);
    z.darkLevel[2] = 7.25;
    z.greenCamera[3] = 0.75;
    z.planeAuto = 3.5;
    z.shutter[1] = -9;
    // The zoom holds its map by a base pointer. The file must therefore tell which kind it is, and
    // the load has to build the same class again, which the dynamic_cast below checks.
    z.photoTransform = std::make_unique<RADIAL_MAP>();
    auto holder = std::make_unique<HOLDER_ENTRY>();
    std::strcpy(holder->name, "Cup");
    const double levels[3] = {0, 1, 2}, left[3] = {-1, -1.5, -2}, right[3] = {1, 1.5, 2};
    ASSERT_TRUE(SetHolderCurvePoints(holder.get(), levels, left, right, 3));
    const double angle = 0.5;
    const AZIMUTH_SAMPLE_RECORD sample{&angle, 2, 1, levels, levels, left, right};
    // This sample has a single value, so only right[0] = 1 is expected back, while the holder's
    // own curve keeps three points.
    ASSERT_TRUE(AddAzimuthSample(*holder, sample));
    holder->holeSize = 0.4;
    t.holders.clear();
    // The list takes ownership; from here the holder is reached through t.holders only.
    t.holders.push_back(std::move(holder));
    t.scanModes.clear();
    for (int i = 0; i < 4; ++i) {
        t.scanModes.push_back(std::make_unique<SCAN_MODE_ENTRY>());
        MakeBuiltinProjectKind(*t.scanModes.back(), i);
    }
    // The fourth entry starts as a built-in kind and is then given its own name, the user mark and
    // a text, so that a kind differing from the built-in ones has to survive the file.
    std::strcpy(t.scanModes[3]->name, "Mine");
    t.scanModes[3]->enabled = PROJECT_KIND_USER;
    std::strcpy(t.scanModes[3]->moreTexts[2], "third group");
    t.currentScanMode = 3;
    t.steps = {{1.0, 0.5}};
    t.identicalThickness = 0.25;
    GetEngineCameraGeometry().cameraBase = 3900.0;
    GetEngineCameraGeometry().centreY = -4;
    PhotoFrameSettings& frames = *GetPhotoFrameSettings();
    // The frame settings are one shared object that the resets below do not touch. The copy puts
    // them back before the load, so 17 and 480 can only come from the file, and again at the end
    // for later tests.
    const PhotoFrameSettings framesBefore = frames;
    frames.captureX = 17;
    frames.referenceY = 480;
    const std::string saved = SaveToBytes();
    frames = framesBefore;

    // Everything back to defaults, then the file.
    for (auto& zoom : t.zooms)
        *zoom = ZOOM_ENTRY();
    t.holders.clear();
    t.scanModes.clear();
    ResetStepTable(t);
    ResetEngineCameraGeometry();
    ASSERT_EQ(LoadBytes(saved), 1);
    const ZOOM_ENTRY& back = *t.zooms[2];
    EXPECT_EQ(back.magnification, 12.5);
    EXPECT_STREQ(back.photoFile, "System\\_Zoom3.bmp");
    EXPECT_EQ(back.lightFlags, 0x1FFu | (5u << 9));
    EXPECT_EQ(back.darkLevel[2], 7.25);
    EXPECT_EQ(back.greenCamera[3], 0.75);
    EXPECT_EQ(back.planeAuto, 3.5);
    EXPECT_EQ(back.shutter[1], -9);
    EXPECT_NE(dynamic_cast<RADIAL_MAP*>(back.photoTransform.get()), nullptr);
    EXPECT_EQ(t.zooms[0]->photoTransform, nullptr);
    ASSERT_EQ(t.holders.size(), 1u);
    EXPECT_STREQ(t.holders[0]->name, "Cup");
    EXPECT_EQ(t.holders[0]->curveRight, std::vector<double>(right, right + 3));
    ASSERT_EQ(t.holders[0]->profile.size(), 1u);
    EXPECT_EQ(t.holders[0]->profile[0]->rightValues, std::vector<double>{1});
    EXPECT_EQ(t.holders[0]->holeSize, 0.4);
    ASSERT_EQ(t.scanModes.size(), 4u);
    EXPECT_STREQ(t.scanModes[1]->name, "Medium");
    EXPECT_STREQ(t.scanModes[3]->name, "Mine");
    EXPECT_STREQ(t.scanModes[3]->moreTexts[2], "third group");
    EXPECT_EQ(t.currentScanMode, 3);
    ASSERT_EQ(t.steps.size(), 1u);
    EXPECT_EQ(t.steps[0].value, 0.5);
    EXPECT_EQ(t.identicalThickness, 0.25);
    EXPECT_EQ(GetEngineCameraGeometry().cameraBase, 3900.0);
    EXPECT_EQ(GetEngineCameraGeometry().centreY, -4);
    EXPECT_EQ(frames.captureX, 17);
    EXPECT_EQ(frames.referenceY, 480);
    // The field checks are samples; saving again to the same bytes covers all else that the file
    // carries.
    EXPECT_EQ(SaveToBytes(), saved);
    frames = framesBefore;
}

// A record of n sections over our writer's: the named entries as they are,
// sections n + 1 and up removed.
std::string WithSections(const std::string& file, int n)
{
    const size_t header = SectionHeaderAt(file);
    // There is one element more than there are sections, so a section's number is its index and
    // element 0 stays unused.
    std::vector<uint32_t> sizes(45);
    for (int section = 1; section <= 44; ++section)
        sizes[section] = U32At(file, header + 4 + 4 * (44 - section));
    size_t at = header + 4 + 4 * 44;
    std::vector<std::string> data(45);
    // The data lies in the order of the sizes, from section 44 down, so the offset grows while the
    // section number falls.
    for (int section = 44; section >= 1; --section) {
        data[section] = file.substr(at, sizes[section]);
        at += sizes[section];
    }
    std::string out = file.substr(0, header);
    // The new count goes into the upper half of the header word. For n = 13 it is 0x0D3256, and
    // sections 14 to 44 lose both their size and their data. n must not exceed 44.
    PutU32(out, (static_cast<uint32_t>(n) << 16) + 0x3256);
    for (int section = n; section >= 1; --section)
        PutU32(out, sizes[section]);
    for (int section = n; section >= 1; --section)
        out += data[section];
    return out;
}

TEST_F(SettingsFileTest, OlderRecordsGetTheSectionsTheyLacked)
{
    STATION_TABLES& t = GetStationTables();
    t.zooms[0]->magnification = 30.0;
    // One step is stored on purpose: the six expected after the load can then come only from the
    // defaults for a record without that section.
    t.steps = {{1.0, 0.5}};
    t.scanModes.clear();
    const std::string file = SaveToBytes();

    // Without section 14: the two doubles and the six pairs.
    ASSERT_EQ(LoadBytes(WithSections(file, 13)), 1);
    EXPECT_EQ(t.identicalThickness, 0.18);
    EXPECT_EQ(t.stepFallback, 0.3);
    ASSERT_EQ(t.steps.size(), 6u);
    EXPECT_EQ(t.steps[5].key, 40.0);
    EXPECT_EQ(t.steps[5].value, 0.22);

    // Without section 23: the built-in kinds, two user kinds, kind 1.
    t.scanModes.clear();
    ASSERT_EQ(LoadBytes(WithSections(file, 22)), 1);
    ASSERT_EQ(t.scanModes.size(), 5u);
    const char* names[5] = {"Small", "Medium", "Large", "Custom-1", "Custom-2"};
    // The two user kinds take the option values of the first two built-in ones; they differ from
    // them by name and by the user mark.
    const uint32_t ids[5] = {0x841E5, 0x841E9, 0x841ED, 0x841E5, 0x841E9};
    for (int i = 0; i < 5; ++i) {
        EXPECT_STREQ(t.scanModes[i]->name, names[i]);
        EXPECT_EQ(t.scanModes[i]->options, ids[i]);
        EXPECT_EQ(t.scanModes[i]->enabled, i < 3 ? 0 : PROJECT_KIND_USER);
        EXPECT_STREQ(t.scanModes[i]->longText, "BaseSmallStone.mmd");
    }
    EXPECT_EQ(t.currentScanMode, 1);
    // Without section 22: its doubles are 24.241.
    ASSERT_EQ(LoadBytes(WithSections(file, 21)), 1);
    EXPECT_EQ(t.zooms[1]->darkLevel[0], 24.241);
    EXPECT_EQ(t.zooms[1]->darkLevel[2], 24.241);

    // The rough classification: its block, or its defaults without one.
    auto groups = [] {
        // The captured classification belongs to the caller, so it is held by a unique_ptr and
        // freed on return.
        std::unique_ptr<ROUGH_CLASSIFICATION> c(CaptureRoughClassification());
        return c->roughGroups.size();
    };
    // The groups are cleared before both loads. The first two come from the defaults, as a record
    // of 18 sections lacks the block; the next two are read from the block that the save in
    // between has written.
    ClearRoughClassification();
    ASSERT_EQ(LoadBytes(WithSections(file, 18)), 1);
    EXPECT_EQ(groups(), 2u);
    const std::string withGroups = SaveToBytes();
    ClearRoughClassification();
    ASSERT_EQ(LoadBytes(withGroups), 1);
    EXPECT_EQ(groups(), 2u);
    EXPECT_EQ(SaveToBytes(), withGroups);

    // n = 31: "Laser Drawing Mode" 3; the zooms come from the legacy
    // entries, the second copy of the holder fields when byte 220 says so.
    Value<int32_t>("Laser Drawing Mode") = 0;
    std::string older = WithSections(file, 31);
    // The data of the first entry begins at 12 + 4 + 13 + 4 = 33. The offsets 8, 124 and 220 used
    // below count from there and stay inside its 224 bytes.
    const size_t firstEntry = 12 + 4 + 13 + 4;
    double magnification = 44.0;
    std::memcpy(&older[firstEntry + 8], &magnification, 8);
    // Seven bytes are copied so that the closing zero of "Second" goes with it.
    std::memcpy(&older[firstEntry + 124], "Second", 7);
    older[firstEntry + 220] |= 1;
    ASSERT_EQ(LoadBytes(older), 1);
    EXPECT_EQ(Value<int32_t>("Laser Drawing Mode"), 3);
    EXPECT_EQ(t.zooms[0]->magnification, 44.0);
    EXPECT_STREQ(t.zooms[0]->holderName, "Second");
    EXPECT_EQ(t.zooms[0]->flags & 1, 1u);

    // "ET0" keeps every zoom as it was, whatever its entries say.
    t.zooms[0]->magnification = 5.0;
    // Only the tag, the count and the named entries are kept. Byte 6 is the digit of the tag, so
    // "ET1" becomes "ET0" and no section header is expected.
    std::string plain = older.substr(0, SectionHeaderAt(older));
    plain[6] = '0';
    ASSERT_EQ(LoadBytes(plain), 1);
    EXPECT_EQ(t.zooms[0]->magnification, 5.0);
}

TEST_F(SettingsFileTest, ASection23KindPastTheListBecomesTheLast)
{
    GetStationTables().scanModes.clear();
    const std::string file = SaveToBytes();
    const size_t header = SectionHeaderAt(file);
    size_t at = header + 4 + 4 * 44;
    // Section 23 begins after the data of all higher sections, so the sizes of 44 down to 24 are
    // added up. Its first four bytes are the number that is replaced below.
    for (int section = 44; section > 23; --section)
        at += U32At(file, header + 4 + 4 * (44 - section));
    // 40 lies past the list and becomes its last index, 2. A negative number is taken as its
    // bitwise complement: -1 gives 0 and -2 gives 1.
    for (const auto& [stored, expected] : {std::pair{int32_t(40), 2}, {int32_t(-1), 0}, {int32_t(-2), 1}}) {
        std::string changed = file;
        std::memcpy(&changed[at], &stored, 4);
        ASSERT_EQ(LoadBytes(changed), 1);
        EXPECT_EQ(GetStationTables().currentScanMode, expected) << stored;
    }
}

TEST_F(SettingsFileTest, ADamagedRecordChangesNoValue)
{
    STATION_TABLES& t = GetStationTables();
    // One value is changed in a zoom, one in the camera geometry and one in a registry row, so the
    // test sees a partial load of sections as well as of named entries.
    t.zooms[4]->magnification = 8.5;
    GetEngineCameraGeometry().level = 6;
    RegistryProcessors = 5;
    const std::string file = SaveToBytes();
    t.zooms[4]->magnification = 1.0;
    GetEngineCameraGeometry().level = 1;
    RegistryProcessors = 1;
    const size_t header = SectionHeaderAt(file);
    std::vector<std::string> damaged;
    // Cuts are coarse through the entries and finer from the sizes onward. The first one, at 8
    // bytes, leaves the tag without its count.
    for (size_t n = 8; n < file.size(); n += (n < header + 200 ? 97 : 13))
        damaged.push_back(file.substr(0, n));
    // A section size past the file, an entry length past the file.
    std::string longSection = file;
    // The length is just below the largest signed 32-bit number, so adding it to an offset in that
    // type would overflow; the bounds check has to hold even then.
    const uint32_t huge = 0x7FFFFFF0;
    std::memcpy(&longSection[header + 4 + 4 * (44 - 4)], &huge, 4);
    damaged.push_back(longSection);
    std::string longEntry = file;
    // Byte 29 is the data length of the first entry, so the list breaks off before the section
    // header can be found.
    std::memcpy(&longEntry[29], &huge, 4);
    damaged.push_back(longEntry);
    for (const std::string& bytes : damaged) {
        vt_test::CapturedPrint().clear();
        ASSERT_EQ(LoadBytes(bytes), 0) << bytes.size();
        EXPECT_NE(vt_test::CapturedPrint().find("is damaged"), std::string::npos);
        // Named entries precede the sections in the file, so a fault in a late section must be
        // found before the first entry is applied.
        EXPECT_EQ(t.zooms[4]->magnification, 1.0);
        EXPECT_EQ(GetEngineCameraGeometry().level, 1);
        EXPECT_EQ(RegistryProcessors, 1);
    }
    // The undamaged record still loads, which shows that the refusals were caused by the damage
    // and not by the record itself.
    ASSERT_EQ(LoadBytes(file), 1);
    EXPECT_EQ(t.zooms[4]->magnification, 8.5);
    EXPECT_EQ(GetEngineCameraGeometry().level, 6);
}

TEST_F(SettingsFileTest, TheConsoleCommandLoadsTheWholeRecord)
{
    GetStationTables().zooms[1]->flipX = -3.0;
    TempFile file("Console.sys", "");
    ASSERT_EQ(SaveSettingsFile(file.path().c_str()), 1);
    // The value is cleared after the save, so -3.0 can return only through the command.
    GetStationTables().zooms[1]->flipX = 0;
    RunCommandLine(("LoadSystemSettings " + file.path()).c_str(), 0);
    EXPECT_EQ(GetStationTables().zooms[1]->flipX, -3.0);
}

// The console's load of a file saved with one template more gives that
// template back, record for record, in value 104's list; the choice too.
TEST_F(SettingsFileTest, TheTemplateListComesBackThroughTheConsoleLoad)
{
    // The zoom system in use is acquired, which keeps it alive while the test works on its own. It
    // is set again at the end, and the acquired reference is then released.
    COUNTED_CALLBACK_LIST* before = AcquireZoomSystem();
    CreateZoomSystem();
    ZOOM_SYSTEM* zoom = GetZoomSystem();
    auto* extra = new DRAW_LINE_TEMPLATE();
    extra->setName("Extra lines");
    extra->flags[0] = 1u << 3;
    TEMPLATE_LINE line;
    line.enabled = 1;
    std::snprintf(line.name, sizeof line.name, "Bound line");
    line.targetKind = 2;
    line.kind = 112;
    line.offset = 0.125;
    extra->lines.push_back(line);
    // The record starts with its own size. The number after it is an index in the list, which the
    // read below sets to count - 1.
    ZOOM_TEMPLATE_RECORD add{sizeof(ZOOM_TEMPLATE_RECORD), 0, extra};
    ASSERT_EQ(zoom->setValue(104, PROPERTY_POINTER, &add), 0);
    const int count = static_cast<int>(GetStationTables().templates.size());
    auto recordOf = [](DRAW_LINE_TEMPLATE& t) {
        // Templates are compared by the bytes they write, so their flags and lines count without
        // being listed here.
        MEMORY_STREAM out(64);
        t.write(out);
        return std::string(reinterpret_cast<const char*>(out.data()), out.size());
    };
    // The bytes are taken while the list still holds the template. After the list is cleared
    // below, extra must not be used any more.
    const std::string expected = recordOf(*extra);  // the list owns extra from here
    TempFile file("Templates.sys", "");
    ASSERT_EQ(SaveSettingsFile(file.path().c_str()), 1);

    const int on = 1;
    zoom->setValue(108, PROPERTY_INT, &on);  // clears the list
    ASSERT_TRUE(GetStationTables().templates.empty());
    RunCommandLine(("LoadSystemSettings " + file.path()).c_str(), 0);
    ASSERT_EQ(static_cast<int>(GetStationTables().templates.size()), count);
    ZOOM_TEMPLATE_RECORD got{sizeof(ZOOM_TEMPLATE_RECORD), count - 1, nullptr};
    ASSERT_EQ(zoom->getValue(104, PROPERTY_POINTER, &got), 0);
    ASSERT_NE(got.templ, nullptr);
    EXPECT_STREQ(got.templ->getName(), "Extra lines");
    EXPECT_EQ(recordOf(*got.templ), expected);
    int current = -1;
    EXPECT_EQ(zoom->getValue(103, PROPERTY_INT, &current), 0);
    // The template was added last and became the current one; the load has to bring back that
    // choice together with the list.
    EXPECT_EQ(current, count - 1);
    SetZoomSystem(before);
    if (before)
        before->release();
}

TEST_F(SettingsFileTest, ZoomValuesReachTheZoomSystemOnceItExists)
{
    COUNTED_CALLBACK_LIST* before = AcquireZoomSystem();
    CreateZoomSystem();
    const int zoom = 3, lightMode = 1;
    ASSERT_EQ(GetZoomSystem()->setValue(ZOOM_VALUE_ZOOM, PROPERTY_INT, &zoom), 0);
    ASSERT_EQ(GetZoomSystem()->setValue(ZOOM_VALUE_LIGHT_MODE, PROPERTY_INT, &lightMode), 0);
    const std::string file = SaveToBytes();
    auto value = [](int id) {
        // The start value -99 is not expected anywhere, so a read that leaves the variable alone
        // fails the comparison.
        int v = -99;
        GetZoomSystem()->getValue(id, PROPERTY_INT, &v);
        return v;
    };
    // With the zoom system: at once.
    CreateZoomSystem();
    ASSERT_EQ(LoadBytes(file), 1);
    EXPECT_EQ(value(ZOOM_VALUE_ZOOM), 3);
    EXPECT_EQ(value(ZOOM_VALUE_LIGHT_MODE), 1);
    // Loaded before it is made (start-up): once it is.
    SetZoomSystem(nullptr);
    // With no zoom system there is nothing to receive the values, so the load has to keep them
    // until they can be applied.
    ASSERT_EQ(LoadBytes(file), 1);
    CreateZoomSystem();
    // A new system does not fetch the waiting values by itself: it still shows 1 until
    // ApplyPendingZoomSettings has run.
    EXPECT_EQ(value(ZOOM_VALUE_ZOOM), 1);
    ApplyPendingZoomSettings();
    EXPECT_EQ(value(ZOOM_VALUE_ZOOM), 3);
    EXPECT_EQ(value(ZOOM_VALUE_LIGHT_MODE), 1);
    SetZoomSystem(before);
    if (before)
        before->release();
}

TEST_F(SettingsFileTest, TheExportBasisIsTakenFromAnotherFile)
{
    double* row = &Value<double>("Export basis");
    const double values[6] = {0, 0, 90, 1, 2, 3};
    std::memcpy(row, values, sizeof values);
    const std::string file = SaveToBytes();
    // The row is zeroed after the save, so the basis can come only from the record. At the end the
    // row must still be zero: reading a basis from another file may not change this station's
    // registry.
    std::memset(row, 0, 48);
    auto readBasis = [](const std::string& record, BASIS* out) {
        MEMORY_STREAM stream(record.size());
        stream.write(record.data(), static_cast<int>(record.size()));
        ExportBasis basis;
        basis.read(stream);
        return basis.get(*out);
    };
    BASIS basis;
    // ExportBasis expects the record from its "ET1" tag on, so the four letters "SYSS" are cut
    // off.
    ASSERT_TRUE(readBasis(file.substr(4), &basis));
    EXPECT_EQ(basis.shift.y, 2.0);
    // A quarter turn about x takes (0, 1, 0) to (0, 0, 1), and the shift (1, 2, 3) makes it (1, 2,
    // 4).
    const DEVORU turned = basis(DEVORU(0, 1, 0));  // Ax = 90: y turns to z
    EXPECT_NEAR(turned.x, 1.0, 1e-12);
    EXPECT_NEAR(turned.y, 2.0, 1e-12);
    EXPECT_NEAR(turned.z, 4.0, 1e-12);
    // Any case, in a file without sections; a shorter entry is passed over.
    std::string plain("ET0\0", 4);
    PutU32(plain, 2);
    // One double is 8 bytes where 48 are needed. The reader has to go on to the next entry of that
    // name and not give up.
    PutEntry(plain, "EXPORT BASIS", Bytes(1.0));
    PutEntry(plain, "export basis", Bytes(values) );
    ASSERT_TRUE(readBasis(plain, &basis));
    EXPECT_EQ(basis.shift.z, 3.0);
    // An entry of no name and no data is passed over.
    std::string empty("ET0\0", 4);
    PutU32(empty, 2);
    // Both lengths are zero, so the entry has not even a closing zero for its name; the reader
    // must not look for one.
    PutU32(empty, 0);
    PutU32(empty, 0);
    PutEntry(empty, "Export basis", Bytes(values));
    ASSERT_TRUE(readBasis(empty, &basis));
    EXPECT_EQ(basis.shift.z, 3.0);
    // None, or a damaged record: no basis.
    std::string none("ET0\0", 4);
    PutU32(none, 0);
    EXPECT_FALSE(readBasis(none, &basis));
    // Four bytes are dropped in front and six at the end, so the record breaks off inside its last
    // section. That raises an error, whereas a whole record without the entry just answers false.
    EXPECT_THROW(readBasis(file.substr(4, file.size() - 10), &basis), _ErrorState);
    EXPECT_EQ(Value<double>("Export basis", 3), 0.0);  // nothing is loaded
}

// The bytes of section n of a file.
std::string SectionOf(const std::string& file, int n)
{
    const size_t header = SectionHeaderAt(file);
    size_t at = header + 4 + 4 * 44;
    // The higher sections lie in front, so their sizes are added to reach section n. The number
    // must be from 1 to 44.
    for (int section = 44; section > n; --section)
        at += U32At(file, header + 4 + 4 * (44 - section));
    return file.substr(at, U32At(file, header + 4 + 4 * (44 - n)));
}

TEST_F(SettingsFileTest, AProjectsCopyHoldsTheCurrentHolderOnly)
{
    COUNTED_CALLBACK_LIST* before = AcquireZoomSystem();
    CreateZoomSystem();
    STATION_TABLES& t = GetStationTables();
    t.holders.clear();
    for (const char* name : {"First", "Second"}) {
        t.holders.push_back(std::make_unique<HOLDER_ENTRY>());
        std::strcpy(t.holders.back()->name, name);
    }
    const int second = 1;
    ASSERT_EQ(GetZoomSystem()->setValue(ZOOM_VALUE_HOLDER, PROPERTY_INT, &second), 0);
    auto record = [](int mode) {
        SYSTEM_REGISTRY registry(mode);
        MEMORY_STREAM stream(4096);
        // The size announced beforehand has to equal the bytes written, since a caller may reserve
        // exactly that much.
        const int size = registry.getSize(stream);
        registry.write(stream);
        EXPECT_EQ(static_cast<size_t>(size), stream.size());
        // The registry writes from the "ET1" tag on. With "SYSS" in front, the offsets match those
        // of a settings file and SectionOf can be used.
        return "SYSS" + std::string(reinterpret_cast<const char*>(stream.data()), stream.size());
    };
    // The settings file: every holder and the current index.
    std::string file = record(1);
    EXPECT_EQ(U32At(SectionOf(file, 7), 0), 2u);
    EXPECT_EQ(U32At(SectionOf(file, 7), 4), 1u);
    // A project's: the named entries too, but no holder while the holder
    // control is off, then the current one with index 0.
    std::string project = record(0);
    EXPECT_EQ(project.substr(4, 4), std::string("ET1\0", 4));
    EXPECT_NE(project.find("Export basis"), std::string::npos);
    // Eight bytes: a count of 0 and the index -1, which stands for no current holder.
    EXPECT_EQ(SectionOf(project, 7), std::string("\0\0\0\0\xFF\xFF\xFF\xFF", 8));
    const int on = 1;
    ASSERT_EQ(GetZoomSystem()->setValue(ZOOM_VALUE_HOLDER_CONTROL, PROPERTY_INT, &on), 0);
    project = record(0);
    const std::string holders = SectionOf(project, 7);
    EXPECT_EQ(U32At(holders, 0), 1u);
    // "Second" was number 1 in the station's list. In the copy it is the only holder, so the index
    // must be 0 to stay within the list.
    EXPECT_EQ(U32At(holders, 4), 0u);
    EXPECT_NE(holders.find("Second"), std::string::npos);
    EXPECT_EQ(holders.find("First"), std::string::npos);
    SetZoomSystem(before);
    if (before)
        before->release();
}

TEST_F(SettingsFileTest, TheCameraGeometryBlockAndItsDefaults)
{
    ENGINE_CAMERA_GEOMETRY& g = GetEngineCameraGeometry();
    ResetEngineCameraGeometry();
    EXPECT_EQ(g.cameraBase, 4000.0);
    EXPECT_EQ(EngineCameraGeometrySize(), 64);
    ENGINE_CAMERA_GEOMETRY written;
    written.opticalBase = 12.5;
    written.centreX = -7;
    written.preview = 1;
    written.pictureHeight = 480;
    unsigned char block[64];
    // The block is filled from a separate object, so the values read into g below cannot have been
    // there before.
    WriteEngineCameraGeometry(written, block);
    // A shorter (older) block sets its first fields only; a longer one's
    // tail is passed over.
    ReadEngineCameraGeometry(g, block, 16);
    EXPECT_EQ(g.opticalBase, 12.5);
    EXPECT_EQ(g.centreX, 0);
    ReadEngineCameraGeometry(g, block, 64);
    EXPECT_EQ(g.centreX, -7);
    EXPECT_EQ(g.pictureHeight, 480.0);
    // Section 4 of a file: its length, then the block.
    const std::string file = SaveToBytes();
    const std::string section = SectionOf(file, 4);
    ASSERT_EQ(section.size(), 68u);
    // The section states its block's length first, 4 + 64 = 68 bytes in all, so a reader can
    // handle shorter and longer blocks.
    EXPECT_EQ(U32At(section, 0), 64u);
    EXPECT_EQ(std::memcmp(section.data() + 4, block, 64), 0);
}

TEST(EngineDeviceStop, TheStoppedDeviceIsNoLongerUsed)
{
    // The engine is a local object, so StopEngineDevice may only drop the pointer to it and must
    // not delete it.
    struct IDLE_ENGINE final : ENGINE_SYSTEM {
        bool motorExists(int) override { return true; }
        bool atPowerOffPosition(int) override { return true; }
        void runPowerOffTable(void (*)(void*), void*) override {}
        void exerciseMotors(int) override {}
        void setSaveModeTime() override {}
    } engine;
    ENGINE_SYSTEM* before = GetEngineSystem();
    SetEngineSystem(&engine);
    StopEngineDevice();
    EXPECT_EQ(GetEngineSystem(), nullptr);
    // This test does not use the fixture, so it puts the engine it found back itself.
    SetEngineSystem(before);
}

}  // namespace
