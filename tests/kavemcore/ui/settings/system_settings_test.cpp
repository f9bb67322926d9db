// The workspace record of a project: image size values and zoom factor,
// photo frames, named objects, the appraisers in use and the history of the
// builds that loaded the project.

#include "../../document/ProjectTestSupport.h"

#include "mainlib/StationSettings.h"
#include "mainlib/FolderObjects.h"
#include "mainlib/ProjectFilters.h"
#include "document/MemoryStream.h"
#include "GradingStub.h"
#include "Photo/PhotoFrameSettings.h"
#include "appraise/AppraiserRegistry.h"
#include "document/StreamFields.h"
#include "ui/settings/SystemSettings.h"

#include "mainlib/StationSettings.h"
#include "mainlib/Workspace.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

namespace {

using namespace project_test;

using Frame = std::array<int, 4>;

// Round-trips the workspace record through memory streams and project files and checks which
// globals it restores. A record is filled by getSize and then write, read back by read, and takes
// effect only in awake, so most tests change the globals between writing and reading to tell a
// restored value from a leftover one. Handmade records share one head of tag, image sizes, zoom
// factor, frame 1, object count and frames 2 and 3, and "SS05" records add section sizes and
// bodies. The settings are process-wide, so the fixture puts back what it can and the tests clear
// the names and appraisers they registered.
Frame FrameOf(void (*get)(int*, int*, int*, int*))
{
    Frame f{};
    get(&f[0], &f[1], &f[2], &f[3]);
    return f;
}

// Keeps the pointer, not a copy of the text, so the name must outlive the object; the tests pass
// string literals.
class NamedAppraiser : public vt_test::GradingStub {
public:
    explicit NamedAppraiser(const char* name) : name_(name) {}
    const char* title() override { return name_; }

private:
    const char* name_;
};

// At file scope because the listener is a plain function that ignores its arguments; SetUp zeroes
// it for each test.
int gRestoredEvents = 0;
void OnRestored(void*, void*)
{
    ++gRestoredEvents;
}

class SystemSettingsRecord : public ProjectTest {
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        SystemSettingsInit();
        gRestoredEvents = 0;
        // The fixture's address is the key of this listener, and TearDown must pass the same one
        // to remove it.
        AddEventListener(EVENT_APPRAISERS_RESTORED, this, &OnRestored);
    }
    void TearDown() override
    {
        // Goes first, so nothing raised during the rest of the teardown is counted and no listener
        // stays keyed to a fixture about to be destroyed.
        RemoveEventListener(EVENT_APPRAISERS_RESTORED, this);
        SetFrame1Pixels(5, 5, 5, 5);
        SetFrame2Pixels(5, 5, 5, 5);
        SetFrame3Pixels(5, 5, 5, 5);
        SetZoomFactor(0.1);
        SetGeneralImageSize(256, 0);
        SetGeneralImageSize(256, 1);
        DeleteObject(&ProcessObjectsRoot);
        // Records that awoke wait for their deferred deletion: one a turn.
        for (int i = 0; i < 16; ++i) {
            PostCallEx(nullptr, nullptr, nullptr, 0);
            RunTurns(1);
        }
        ProjectTest::TearDown();
    }

    // Reads the bytes as a record into a new object and awakes it (which
    // hands the object to the deferred deletion).
    static void ReadAndAwake(MEMORY_STREAM& record)
    {
        // Must come from the heap, since awake gives the object away; the pointer must be neither
        // deleted nor used afterwards.
        auto* settings = new SYSTEM_SETTINGS();
        settings->read(record);
        settings->awake();
    }
    // A record "SS04": no appraisers, no history.
    static void LoadOlderRecord()
    {
        // The number is no upper limit: this record takes 4 + 16 + 16 + 4 + 32 = 72 bytes.
        MEMORY_STREAM record(64);
        record.write("SS04", 4);
        // Two four-byte sizes and one eight-byte double make the four zero words.
        for (int i = 0; i < 4; ++i)  // the image size values and the zoom factor
            WriteI32(record, 0);
        for (int i = 0; i < 4; ++i)  // frame 1
            WriteI32(record, 5);
        WriteI32(record, 0);  // no named objects
        for (int i = 0; i < 8; ++i)  // frames 2 and 3
            WriteI32(record, 5);
        ReadAndAwake(record);
    }
    // A record's fields before its sections, all 0 (frames of no margin,
    // no named objects).
    static void ZeroHead(MEMORY_STREAM& record, const char* tag)
    {
        record.write(tag, 4);
        // In order: two image sizes, the two halves of the zoom factor, frame 1, the object count,
        // frames 2 and 3. That is 17 words or 68 bytes, 72 with the tag.
        for (int i = 0; i < 2 + 2 + 4 + 1 + 8; ++i)
            WriteI32(record, 0);
    }
    static bool IsCurrentBuild(const BUILD_STAMP& e)
    {
        // Leaves the count out, so an entry matches however often its build was counted.
        return std::memcmp(e.blocks, CurrentBuildStamp().blocks, BUILD_STAMP_BLOCKS) == 0;
    }
};

// Masses follow the station settings' density once the settings code is
// set up.
TEST_F(SystemSettingsRecord, MassesFollowTheStationSettingsDensity)
{
    // Points at the live setting, so writing through it changes the density with no further call.
    auto* density = static_cast<double*>(RegistryValue("Density"));
    ASSERT_NE(density, nullptr);
    // Put back at the end; the checks after this line do not leave the test early, so the restore
    // is reached even when one fails.
    const double saved = *density;
    EXPECT_EQ(GetDiamondDensity(), saved);
    *density = 3.0;
    EXPECT_EQ(GetDiamondDensity(), 3.0);
    EXPECT_DOUBLE_EQ(CaratsFromVolume(2.0, 1.0), 2.0 * 3.0 * 0.005);
    *density = saved;
}

TEST_F(SystemSettingsRecord, RecordIsItsSizeAndAppliesOnlyWhenAwake)
{
    // No two of the twelve margins are equal, so a swapped side or frame would show.
    SetFrame1Pixels(7, 8, 9, 10);
    SetFrame2Pixels(1, 2, 3, 4);
    SetFrame3Pixels(11, 12, 13, 14);
    SetZoomFactor(0.25);
    SetGeneralImageSize(300, 0);
    SetGeneralImageSize(200, 1);
    SYSTEM_SETTINGS written;
    MEMORY_STREAM record(256);
    // Each write in these tests follows a getSize on the same object and stream; the size
    // announced here must match the bytes written exactly.
    const int size = written.getSize(record);
    written.write(record);
    ASSERT_EQ(record.size(), static_cast<size_t>(size));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(record.data()), 4), "SS05");
    MEMORY_STREAM fields(8);
    // Skips the four tag bytes and takes the next 16: two integers and a double.
    fields.write(record.data() + 4, 16);
    EXPECT_EQ(ReadI32(fields), 300);
    EXPECT_EQ(ReadI32(fields), 200);
    EXPECT_EQ(ReadF64(fields), 0.25);

    // Moves the globals away from the recorded values, so the later checks can tell read from
    // awake.
    SetFrame1Pixels(5, 5, 5, 5);
    SetFrame2Pixels(5, 5, 5, 5);
    SetFrame3Pixels(5, 5, 5, 5);
    SetZoomFactor(0.1);
    auto* settings = new SYSTEM_SETTINGS();
    settings->read(record);
    // A reader that stopped early or ran past its last section would leave another position.
    EXPECT_EQ(record.readPosition(), record.size());
    EXPECT_EQ(FrameOf(&GetFrame1Pixels), (Frame{5, 5, 5, 5}));  // nothing applied yet
    settings->awake();
    EXPECT_EQ(FrameOf(&GetFrame1Pixels), (Frame{7, 8, 9, 10}));
    EXPECT_EQ(FrameOf(&GetFrame2Pixels), (Frame{1, 2, 3, 4}));
    EXPECT_EQ(FrameOf(&GetFrame3Pixels), (Frame{11, 12, 13, 14}));
    // The record holds 0.25 while the global was set to 0.1 above, so 0.1 shows that awake left it
    // alone.
    double zoom = 0;
    GetZoomFactor(&zoom);
    EXPECT_EQ(zoom, 0.1);  // read, not applied
}

TEST_F(SystemSettingsRecord, ProjectsKeepNamedObjectsAndNameThisBuildOnce)
{
    // With no history in the record, awake leaves this build alone in entry 0 with count 1, which
    // makes the later counts predictable.
    LoadOlderRecord();  // a fresh history with this build
    ASSERT_TRUE(IsCurrentBuild(BuildHistory()[0]));
    EXPECT_EQ(BuildHistory()[0].count, 1);
    EXPECT_EQ(BuildHistory()[1].count, 0);

    Piece* piece = AddPiece(7, "stone");
    SetNamedObject("Model3", piece);
    SetNamedObject("Nobody", nullptr);  // not stored
    LinkObjects(&ProcessObjectsRoot, new SYSTEM_SETTINGS());
    const std::string path = save("named.mmd");
    // Clears the name before loading, so a piece found below can only come from the file.
    SetNamedObject("Model3", nullptr);

    ASSERT_EQ(LoadProjectFile(path.c_str()), 1);
    auto* loaded = dynamic_cast<Piece*>(FindNamedObject("Model3"));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->value, 7);
    EXPECT_EQ(FindNamedObject("Nobody"), nullptr);
    EXPECT_TRUE(IsCurrentBuild(BuildHistory()[0]));
    EXPECT_EQ(BuildHistory()[0].count, 1);  // loads by the same build change nothing

    // The loaded record went to deferred deletion when it awoke, so a second save needs a new one
    // in the workspace.
    LinkObjects(&ProcessObjectsRoot, new SYSTEM_SETTINGS());
    const std::string again = save("again.mmd");
    ASSERT_EQ(LoadProjectFile(again.c_str()), 1);
    EXPECT_EQ(BuildHistory()[0].count, 1);
    EXPECT_EQ(BuildHistory()[1].count, 0);
    SetNamedObject("Model3", nullptr);
}

TEST_F(SystemSettingsRecord, ReloadedEntriesReadTheRecordWithoutTouchingTheRegistry)
{
    Piece* piece = AddPiece(7, "stone");
    SetNamedObject("Model3", piece);
    LinkObjects(&ProcessObjectsRoot, new SYSTEM_SETTINGS());
    const std::string path = save("merge.mmd");
    SetNamedObject("Model3", nullptr);
    // A copy by value, which later changes to the history cannot alter.
    const BUILD_STAMP before = BuildHistory()[0];

    Directory file;
    file.setPath(path.c_str());
    std::vector<OBJECT*> list;
    ASSERT_GE(ReadProjectHeaderObjects(list, &file, AcceptAllTypesFilter), 2);
    std::vector<OBJECT*> chosen;
    PROJECT_ENTRY* settingsEntry = nullptr;
    for (OBJECT* o : list) {
        auto* entry = static_cast<PROJECT_ENTRY*>(o);
        // Picks exactly the piece and the settings record, hence the 2 expected from the reload.
        if (entry->typeCode == PIECE || entry->typeCode == SYSTEM_SETTINGS_TYPE)
            chosen.push_back(o);
        if (entry->typeCode == SYSTEM_SETTINGS_TYPE)
            settingsEntry = entry;
    }
    ASSERT_NE(settingsEntry, nullptr);
    ASSERT_EQ(ReloadProject(chosen, 0), 2);

    EXPECT_EQ(FindNamedObject("Model3"), nullptr);  // the registry is not touched
    EXPECT_EQ(BuildHistory()[0].count, before.count);
    // The reload hangs the reader on the settings entry as the target of its first link, which is
    // the way to reach the record's contents without awaking it.
    OBJECT_LINK* held = settingsEntry->links.firstLink();
    ASSERT_NE(held, nullptr);
    auto* reader = dynamic_cast<SYSTEM_SETTINGS_READER*>(held->target());
    ASSERT_NE(reader, nullptr);
    auto* named = dynamic_cast<Piece*>(reader->findNamed("Model3"));
    ASSERT_NE(named, nullptr);
    // The first piece is still in the workspace, so only a different address with the same value
    // proves a second object.
    EXPECT_NE(named, piece);  // the reloaded copy
    EXPECT_EQ(named->value, 7);
    EXPECT_EQ(reader->findNamed("Nobody"), nullptr);
    for (int code = 0; code < SETTINGS_OBJECT_LISTS; ++code)
        EXPECT_TRUE(reader->listObjects(code).empty());
    // The test frees the reader and then the entries, one of which links to it.
    delete reader;
    for (OBJECT* o : list)
        delete o;
}

TEST_F(SystemSettingsRecord, OtherBuildsMoveDownAndTheNewestEightRemain)
{
    // Nine entries of other builds: eight are kept on reading, and this
    // build's stamp pushes the eighth out.
    MEMORY_STREAM record(2048);
    ZeroHead(record, "SS05");
    // Sizes run from section 1 upwards while the bodies follow from the last section down: 4 + 4 +
    // 36 + 8 + 904 = 956 bytes. An entry is 100 bytes, its blocks plus a four-byte count.
    const int sizes[5] = {4 + 9 * 100, 8, 36, 4, 4};
    record.writeSectionSizes(5, sizes);
    // Eleven words fill the 4 + 4 + 36 bytes of sections 5, 4 and 3.
    for (int i = 0; i < 2 + 9; ++i)  // sections 5 and 4: no names; section 3: empty lists
        WriteI32(record, 0);
    WriteI32(record, 0);  // section 2: no names
    WriteI32(record, 0);
    WriteI32(record, 9);
    // Entry i is filled with 0x10 + i and counted i + 1, so both its origin and its place can be
    // read back.
    for (int i = 0; i < 9; ++i) {
        unsigned char blocks[BUILD_STAMP_BLOCKS];
        std::memset(blocks, 0x10 + i, sizeof blocks);
        record.write(blocks, sizeof blocks);
        WriteI32(record, i + 1);
    }
    ReadAndAwake(record);
    const BUILD_STAMP* history = BuildHistory();
    EXPECT_TRUE(IsCurrentBuild(history[0]));
    EXPECT_EQ(history[0].count, 1);
    // Everything sits one place lower: entry 1 holds 0x10 with count 1 and entry 7 holds 0x16 with
    // count 7. 0x17 was pushed out and 0x18 was not kept.
    for (int i = 1; i < BUILD_HISTORY_SIZE; ++i) {
        EXPECT_EQ(history[i].blocks[0], 0x10 + i - 1) << i;
        EXPECT_EQ(history[i].count, i) << i;
    }
}

TEST_F(SystemSettingsRecord, AppraisersInUseAreRestoredByName)
{
    NamedAppraiser alpha("Alpha"), beta("Beta");
    // Releasing does nothing because both appraisers are locals, which is also why they are
    // removed before the test ends.
    const APPRAISER_RELEASE keep = [](void*) {};  // both stay the test's
    AddParameterAppraiser(&alpha, keep, nullptr);
    AddParameterAppraiser(&beta, keep, nullptr);
    // The two roles get different appraisers, so names stored in the wrong field would be noticed.
    SetCurrentParameterAppraiser(&beta);
    SetOptimizationAppraiserValue(&alpha);
    SYSTEM_SETTINGS written;
    MEMORY_STREAM record(256);
    written.getSize(record);
    written.write(record);
    EXPECT_STREQ(written.parameterAppraiser, "Beta");
    EXPECT_STREQ(written.optimisationAppraiser, "Alpha");

    // Swaps both roles, so the restore has to change each of them.
    SetCurrentParameterAppraiser(&alpha);
    SetOptimizationAppraiserValue(&beta);
    ReadAndAwake(record);
    EXPECT_EQ(CurrentParameterAppraiser(), &beta);
    EXPECT_EQ(OptimizationAppraiser(), &alpha);
    // One event covers the whole record, not one per appraiser.
    EXPECT_EQ(gRestoredEvents, 1);

    // A record of two sections: the optimisation appraiser takes the
    // parameter appraiser's name too.
    MEMORY_STREAM shorter(128);
    ZeroHead(shorter, "SS05");
    // Section 1 is a zero history count of 4 bytes. Section 2 holds "Alpha" as a four-byte length
    // and 5 letters, 9 in all, and a null string of 4.
    const int sizes[2] = {4, 9 + 4};
    shorter.writeSectionSizes(2, sizes);
    shorter.writeString("Alpha");
    shorter.writeString(nullptr);
    WriteI32(shorter, 0);
    ReadAndAwake(shorter);
    EXPECT_EQ(CurrentParameterAppraiser(), &alpha);
    EXPECT_EQ(OptimizationAppraiser(), &alpha);
    EXPECT_EQ(gRestoredEvents, 2);

    // Unknown names change nothing and raise nothing.
    SetCurrentParameterAppraiser(&beta);
    MEMORY_STREAM unknown(128);
    ZeroHead(unknown, "SS05");
    // The same sizes fit because "Gamma" also has five letters.
    unknown.writeSectionSizes(2, sizes);
    unknown.writeString("Gamma");
    unknown.writeString(nullptr);
    WriteI32(unknown, 0);
    ReadAndAwake(unknown);
    EXPECT_EQ(CurrentParameterAppraiser(), &beta);
    EXPECT_EQ(gRestoredEvents, 2);
    RemoveParameterAppraiser(&alpha);
    RemoveParameterAppraiser(&beta);
}

TEST_F(SystemSettingsRecord, ShortRecordsThrowBeforeAnythingChanges)
{
    SetFrame1Pixels(5, 5, 5, 5);
    SYSTEM_SETTINGS written;
    MEMORY_STREAM full(256);
    SetFrame1Pixels(20, 20, 20, 20);
    written.getSize(full);
    written.write(full);
    SetFrame1Pixels(5, 5, 5, 5);
    // The cuts fall inside the tag, inside frame 1, which spans bytes 20 to 35, and one byte
    // before the end.
    for (const size_t cut : {size_t(3), size_t(30), full.size() - 1}) {
        MEMORY_STREAM record(256);
        record.write(full.data(), static_cast<int>(cut));
        // May live on the stack because it is never awoken and so never handed to the deferred
        // deletion.
        SYSTEM_SETTINGS settings;
        EXPECT_ANY_THROW(settings.read(record)) << cut;
        EXPECT_EQ(FrameOf(&GetFrame1Pixels), (Frame{5, 5, 5, 5})) << cut;
    }
}

}  // namespace
