// The plug-in cut record in both forms, stored blocks of other sizes,
// bad input, replaced-cutting aliases and ReadCutting.

#include "Diamond/CutNotImplemented.h"
#include "PluginTestSupport.h"

#include "document/MemoryStream.h"
#include "Geometry/QualityCodes.h"
#include "appraise/GradeRecords.h"
#include "document/RecordInput.h"
#include "Geometry/numeric/streams/RecordBytes.h"

#include <cstring>
#include <memory>
#include <vector>

using namespace plugtest;

namespace {

// The high half holds the section count (1) and the low half the magic number.
// SECTION_HEADER_MAGIC written by itself therefore reads as a header that announces no section,
// which other tests here use.
constexpr uint32_t kOneSection = (1u << 16) + SECTION_HEADER_MAGIC;
constexpr int kEmptyTableBytes = 8;  // "APD1" and a count of 0

void WriteEmptyTable(STREAM& stream)
{
    stream.write("APD1", 4);
    WriteU32(stream, 0);
}

// A plug-in cut record of a stored block.
void WriteRecord(STREAM& stream, const std::vector<double>& block, double size)
{
    // The block's length in bytes: five doubles give 40.
    const int bytes = static_cast<int>(block.size() * 8);
    WriteU32(stream, kOneSection);
    // The section length counts what follows it: the 4-byte block length, the block, the 8-byte
    // size and the table. Five doubles give 4 + 40 + 8 + 8 = 60, and the whole record is 68 bytes
    // with the header and the length itself.
    WriteU32(stream, static_cast<uint32_t>(4 + bytes + 8 + kEmptyTableBytes));
    WriteU32(stream, static_cast<uint32_t>(bytes));
    for (double v : block) {
        WriteF64(stream, v);
    }
    WriteF64(stream, size);
    WriteEmptyTable(stream);
}

// Reads a little-endian word without moving the stream's read position, so a record can be
// inspected and then read normally. The offset is not checked against the stream's size.
uint32_t U32At(const MEMORY_STREAM& stream, size_t at)
{
    return LoadLE32(stream.data() + at);
}

// Gives the tests the loaded test cuts and a fresh cube, so a change made by one test does not
// reach the next.
class Records : public PluginTest {
protected:
    void SetUp() override
    {
        PluginTest::SetUp();
        loadTestCuts();
        cube.reset(NewCube());
        // A fatal failure here keeps the test body from running, so the tests use the cube without
        // checking it for null.
        ASSERT_NE(cube, nullptr);
    }
    void TearDown() override
    {
        // The cube goes before the base fixture is torn down, so its destructor still runs with
        // the base's set-up in place.
        cube.reset();
        PluginTest::TearDown();
    }
    // Copies the raw parameter block, so a snapshot taken before a read stays as it was. Comparing
    // bytes covers the whole block, including slots that a test does not name.
    std::vector<unsigned char> blockBytes(PLUGIN_CUT& model)
    {
        const auto* p = static_cast<const unsigned char*>(model.instance().parameterBlock);
        return std::vector<unsigned char>(p, p + model.instance().parameterBlockBytes);
    }

    // A new cube has size 6.0. The tests of refused or absent records rely on it to show that the
    // size was left alone.
    std::unique_ptr<PLUGIN_CUT> cube;
};

TEST_F(Records, TheRecordRoundTrips)
{
    Block(*cube)[plugids::SLOT_EDGE] = 3.25;
    const double size = 7.0;
    // Parameter 1 is the cube's size. With 7.0 instead of the initial 6.0, the copy can match only
    // if it took the size from the stream.
    cube->setValue(1, &size);
    MEMORY_STREAM stream(64);
    ASSERT_EQ(cube->writeCut(stream), 1);
    const int table = cube->valueTableSize();
    const int b = plugids::CUBE_BLOCK_BYTES;
    // Beside the block and the table there are 8 bytes for header and section length, and 12 for
    // the block length (4) and the size (8).
    EXPECT_EQ(static_cast<int>(stream.size()), table + 8 + b + 12);
    EXPECT_EQ(cube->getCutSize(stream), table + 8 + b + 12);
    EXPECT_EQ(U32At(stream, 0), kOneSection);
    EXPECT_EQ(U32At(stream, 4), static_cast<uint32_t>(4 + b + 8 + table));
    EXPECT_EQ(U32At(stream, 8), static_cast<uint32_t>(b));

    std::unique_ptr<PLUGIN_CUT> copy(NewCube());
    copy->readCut(stream);
    // The reader must stop exactly at the end of the record, because in a file other data follows
    // it.
    EXPECT_EQ(stream.readPosition(), stream.size());
    EXPECT_EQ(blockBytes(*copy), blockBytes(*cube));
    EXPECT_EQ(copy->size(), 7.0);
}

// The second form wraps the value table in a section of its own. That adds 8 bytes, a header and a
// length, both to the record and to the outer section's length.
TEST_F(Records, TheSecondFormRoundTripsWithItsOwnTableSection)
{
    Block(*cube)[plugids::SLOT_EDGE] = 1.5;
    MEMORY_STREAM stream(64);
    WritePluginCutRecord2(stream, cube.get());
    const int table = cube->valueTableSize();
    const int b = plugids::CUBE_BLOCK_BYTES;
    EXPECT_EQ(static_cast<int>(stream.size()), table + 8 + 8 + b + 12);
    EXPECT_EQ(PluginCutRecordSize2(stream, cube.get()), table + 8 + 8 + b + 12);
    EXPECT_EQ(U32At(stream, 4), static_cast<uint32_t>(4 + b + 8 + 8 + table));
    // The inner header follows the outer header, its length and the block length (12 bytes), the
    // block (b) and the size (8). The table's own length comes 4 bytes later, at 12 + b + 12.
    EXPECT_EQ(U32At(stream, 12 + b + 8), kOneSection);
    EXPECT_EQ(U32At(stream, 12 + b + 12), static_cast<uint32_t>(table));

    std::unique_ptr<PLUGIN_CUT> copy(NewCube());
    ReadPluginCutRecord2(stream, copy.get());
    EXPECT_EQ(stream.readPosition(), stream.size());
    EXPECT_EQ(Block(*copy)[plugids::SLOT_EDGE], 1.5);

    // Other models have no such record.
    DIAMOND_COPY frozen(*cube);
    EXPECT_EQ(PluginCutRecordSize2(stream, &frozen), 0);
}

TEST_F(Records, ASecondFormWithoutTableSectionReadsNoTable)
{
    MEMORY_STREAM stream(64);
    WriteU32(stream, kOneSection);
    // The length covers the block length (4), a block of one double (8), the size (8) and the bare
    // table header (4), 24 bytes in total.
    WriteU32(stream, 4 + 8 + 8 + 4);
    WriteU32(stream, 8);
    WriteF64(stream, 1.0);
    WriteF64(stream, 9.5);
    WriteU32(stream, SECTION_HEADER_MAGIC);  // no section
    ReadPluginCutRecord2(stream, cube.get());
    // The bare header is consumed as part of the record, and no table bytes are expected after it.
    EXPECT_EQ(stream.readPosition(), stream.size());
    EXPECT_EQ(cube->size(), 9.5);
}

TEST_F(Records, AHeaderWithoutSectionChangesNothing)
{
    const std::vector<unsigned char> before = blockBytes(*cube);
    MEMORY_STREAM stream(16);
    WriteU32(stream, SECTION_HEADER_MAGIC);
    WriteU32(stream, 0xABCD);  // what follows the record
    cube->readCut(stream);
    // Just the 4-byte header is consumed. The next word belongs to whatever follows the record and
    // must stay unread.
    EXPECT_EQ(stream.readPosition(), 4u);
    EXPECT_EQ(blockBytes(*cube), before);
    EXPECT_EQ(cube->size(), 6.0);
}

struct OtherSizeCase {
    // Must be a multiple of 8, since the test divides it into doubles, and large enough to contain
    // the edge slot, which is written without a bounds check.
    int storedBytes;
    double edgeAfter;  // the cube's edge after the read (it was 2.5)
};

class OtherSizes : public Records, public ::testing::WithParamInterface<OtherSizeCase> {};

TEST_P(OtherSizes, AStoredBlockOfAnotherSizeGoesThroughInitDiamond)
{
    Block(*cube)[plugids::SLOT_EDGE] = 2.5;
    std::vector<double> stored(static_cast<size_t>(GetParam().storedBytes / 8), 0.0);
    // The stored edge, 4.5, differs from the cube's own 2.5 and from the default 2.0. The value
    // found after the read thus tells conversion, a kept block and a reset to defaults apart.
    stored[plugids::SLOT_EDGE] = 4.5;
    MEMORY_STREAM stream(64);
    WriteRecord(stream, stored, 8.0);
    Printed printed;
    cube->readCut(stream);
    // A refusal or an error inside the conversion must not print anything. The capture is made
    // before the read for this reason.
    EXPECT_EQ(printed.text(), "");
    EXPECT_EQ(stream.readPosition(), stream.size());
    EXPECT_EQ(Block(*cube)[plugids::SLOT_EDGE], GetParam().edgeAfter);
    // The block is marked valid in each of the four outcomes, also where the conversion was
    // refused or threw.
    EXPECT_EQ(Block(*cube)[plugids::SLOT_VALIDITY], 1.0);
    EXPECT_EQ(cube->size(), 8.0);  // size and table are read in every case
    // The stored length must not replace the length of the cube's own block, whatever size was
    // read.
    EXPECT_EQ(cube->instance().parameterBlockBytes, plugids::CUBE_BLOCK_BYTES);
}

INSTANTIATE_TEST_SUITE_P(Cases, OtherSizes,
                         ::testing::Values(OtherSizeCase{plugids::OLD_BLOCK_BYTES, 4.5},        // converted
                                           OtherSizeCase{plugids::REFUSED_BLOCK_BYTES, 2.5},    // kept on 0
                                           OtherSizeCase{plugids::THROWING_BLOCK_BYTES, 2.5},   // kept on error
                                           OtherSizeCase{plugids::CUBE_BLOCK_BYTES + 16, 2.0}),  // defaults
                         [](const ::testing::TestParamInfo<OtherSizeCase>& info) {
                             // The stored size forms the test name. GoogleTest needs unique names
                             // within a suite, so a further case must have a size of its own.
                             return "Stored" + std::to_string(info.param.storedBytes);
                         });

TEST_F(Records, BadInputThrowsTheStreamErrorAndChangesNothing)
{
    Block(*cube)[plugids::SLOT_EDGE] = 2.5;
    const std::vector<unsigned char> before = blockBytes(*cube);
    // Each writer is a plain function pointer, so the lambdas below cannot capture. Whatever they
    // write must come from constants.
    struct Case {
        const char* what;
        void (*write)(STREAM&);
    };
    const Case cases[] = {
        {"block larger than its section",
         [](STREAM& s) {
             WriteU32(s, kOneSection);
             WriteU32(s, 20);
             // The section has room for 20 bytes, but the block claims nearly 2 GB. The number
             // sits close to the signed 32-bit limit: adding the 20 bytes of length, size and
             // empty table would give 0x80000004, so a sum in int would overflow.
             WriteU32(s, 0x7FFFFFF0);
             WriteF64(s, 1.0);
             WriteF64(s, 7.0);
         }},
        {"block larger than the data",
         [](STREAM& s) {
             WriteU32(s, kOneSection);
             // This section length is large enough for the claimed block, so comparing the two
             // finds nothing wrong. The claim has to be checked against the data really present,
             // which is 8 bytes after the block length.
             WriteU32(s, 0xFFFFFFF0);
             WriteU32(s, 0x7FFFFFF0);
             WriteF64(s, 1.0);
         }},
        {"bad value table",
         [](STREAM& s) {
             WriteU32(s, kOneSection);
             WriteU32(s, 4 + plugids::CUBE_BLOCK_BYTES + 8 + 8);
             WriteU32(s, plugids::CUBE_BLOCK_BYTES);
             // Block and size are well formed, with values unlike the cube's. If the reader stored
             // them before it had checked the table, the 9.0 slots or the size 7.0 would show up
             // in the checks after the read.
             for (int i = 0; i < plugids::SLOT_COUNT; ++i) {
                 WriteF64(s, 9.0);
             }
             WriteF64(s, 7.0);
             // The tag differs from "APD1" in its last character, so the error appears only at the
             // very end of the record.
             s.write("APDX", 4);
             WriteU32(s, 0);
         }},
        {"bad header", [](STREAM& s) { WriteU32(s, 0x12345678); }},
    };
    // The cases share one cube, and one snapshot serves them all. That works because a failed read
    // must leave the cube as it was.
    for (const Case& c : cases) {
        MEMORY_STREAM stream(64);
        c.write(stream);
        try {
            cube->readCut(stream);
            // This failure is not fatal, so the remaining cases still run and the state checks
            // below are made for this one too.
            ADD_FAILURE() << c.what << ": no error";
        } catch (const _ErrorState& error) {
            EXPECT_EQ(error.code, static_cast<uint32_t>(ERROR_STREAM)) << c.what;
        }
        EXPECT_EQ(blockBytes(*cube), before) << c.what;
        EXPECT_EQ(cube->size(), 6.0) << c.what;
    }
}

TEST_F(Records, AnOverlongSectionAttachesNoValues)
{
    // The value record made next depends on the installed services, so the test stops here if
    // there are none.
    ASSERT_NE(InstalledDiamondServices(), nullptr);
    QUALITY_CODES* value = MakeGradeRecord(GRADE_RECORD_CUT);
    const int32_t fields[2] = {3, 12};
    value->setValues(fields);
    // With a value attached the written table is not empty. A reader that attached values too
    // early would therefore leave something to find on the copy.
    cube->attachValue(value);
    for (const bool second : {false, true}) {
        SCOPED_TRACE(second ? "second form" : "first form");
        MEMORY_STREAM written(64);
        if (second)
            WritePluginCutRecord2(written, cube.get());
        else
            ASSERT_EQ(cube->writeCut(written), 1);
        // The record's section claims 16 bytes more than the data holds.
        std::vector<unsigned char> bytes(written.data(), written.data() + written.size());
        // Offset 4 holds the outer section's length in both forms. Block, size and table stay
        // intact, so the mismatch with the data's end is the one thing wrong with the record.
        StoreLE32(bytes.data() + 4, LoadLE32(bytes.data() + 4) + 16);
        MEMORY_STREAM stream(0);
        stream.write(bytes.data(), static_cast<int>(bytes.size()));

        std::unique_ptr<PLUGIN_CUT> copy(NewCube());
        // The snapshot is of the new copy, not of the cube that was written, since the copy is
        // what must stay unchanged.
        const std::vector<unsigned char> before = blockBytes(*copy);
        EXPECT_THROW(second ? ReadPluginCutRecord2(stream, copy.get()) : copy->readCut(stream), _ErrorState);
        // Neither a table nor a value may remain on the copy after the error, although the table
        // bytes themselves were readable.
        EXPECT_EQ(copy->valueTable(), nullptr);
        EXPECT_EQ(copy->findValue(12), nullptr);
        EXPECT_EQ(blockBytes(*copy), before);

        // The same bytes with the true size read whole.
        MEMORY_STREAM good(0);
        good.write(written.data(), static_cast<int>(written.size()));
        std::unique_ptr<PLUGIN_CUT> whole(NewCube());
        second ? ReadPluginCutRecord2(good, whole.get()) : whole->readCut(good);
        EXPECT_NE(whole->findValue(12), nullptr);
    }
}

// ---- ReadCutting and the aliases ------------------------------------------------------

// A stored cutting reference of sections 2 and 1.
void WriteReference(STREAM& stream, const GUID& id, const std::vector<unsigned char>& sectionData,
                    const std::vector<unsigned char>& cutData)
{
    // The sizes are listed the other way round from the data: the first belongs to the cut data,
    // written last, and the second to the section data, written first. The 20 bytes are a 16-byte
    // GUID and a 4-byte count, so 12 cut bytes and 3 section bytes give {32, 23}.
    const int sizes[2] = {20 + static_cast<int>(cutData.size()), 20 + static_cast<int>(sectionData.size())};
    stream.writeSectionSizes(2, sizes);
    // The id is repeated at the start of both sections, and each has its own byte count, which may
    // be 0.
    WriteCuttingGuid(stream, id);
    WriteU32(stream, static_cast<uint32_t>(sectionData.size()));
    stream.write(sectionData.data(), static_cast<int>(sectionData.size()));
    WriteCuttingGuid(stream, id);
    WriteU32(stream, static_cast<uint32_t>(cutData.size()));
    stream.write(cutData.data(), static_cast<int>(cutData.size()));
}

// Copies what was written so far, so that a finished stream can be embedded in a reference.
std::vector<unsigned char> Bytes(const MEMORY_STREAM& stream)
{
    return std::vector<unsigned char>(stream.data(), stream.data() + stream.size());
}

// The DC_StoredData bytes the cube kept in its block.
std::vector<unsigned char> StoredData(PLUGIN_CUT& model)
{
    const double* block = static_cast<const double*>(model.instance().parameterBlock);
    // The count is kept as a double in its slot, like the other parameters, and is converted back
    // here. It may be larger than the number of bytes kept: at most 64 are returned.
    const auto count = static_cast<size_t>(block[plugids::SLOT_STORED_COUNT]);
    const auto* p = reinterpret_cast<const unsigned char*>(&block[plugids::SLOT_STORED_BYTES]);
    return std::vector<unsigned char>(p, p + std::min<size_t>(count, 64));
}

// Checks shared by the alias tests: the model read must be a real cube in place of the replaced
// cutting. The fatal check leaves this helper alone; in a caller that goes on, the reference cast
// throws std::bad_cast for a model of another type.
void ExpectConvertedCube(DIAMOND_PRICE* model)
{
    auto* cut = dynamic_cast<PLUGIN_CUT*>(model);
    ASSERT_NE(cut, nullptr);
    // The alias takes part in reading, but must not be what the caller receives.
    EXPECT_EQ(dynamic_cast<PLUGIN_CUT_ALIAS*>(model), nullptr);
    EXPECT_EQ(*cut->cuttingGuid(), plugids::CUBE);
    EXPECT_STREQ(cut->cuttingName(), "Plug Cube");
    EXPECT_EQ(cut->size(), 7.25);  // parameter 1 as the plug-in answers it
    // The instance must point at this model's own vertices. A pointer to those of another model
    // would dangle or show the wrong shape.
    EXPECT_EQ(cut->instance().vertices, &cut->vertices[0].x);
    EXPECT_EQ(cut->vertices[6].x, 2.0);
}

TEST_F(Records, AKindFourAliasHandsTheCountAndTheStoredBlock)
{
    std::vector<double> old(5);
    // Five different values, 10 to 14, so that the first and the last show whether the block
    // arrived complete and in order.
    for (size_t i = 0; i < old.size(); ++i) {
        old[i] = 10.0 + static_cast<double>(i);
    }
    MEMORY_STREAM cut(64);
    WriteRecord(cut, old, 5.5);
    MEMORY_STREAM stream(256);
    WriteReference(stream, plugids::INTERNAL_BRILLIANT, {}, Bytes(cut));

    std::unique_ptr<DIAMOND_PRICE> model(ReadCutting(stream));
    EXPECT_EQ(stream.readPosition(), stream.size());
    ExpectConvertedCube(model.get());
    auto& converted = dynamic_cast<PLUGIN_CUT&>(*model);
    // The plug-in gets the 4-byte length and the 40-byte block, 44 bytes of the 68-byte record.
    // Headers, size and value table are not handed over.
    EXPECT_EQ(Block(converted)[plugids::SLOT_STORED_COUNT], 44.0);
    const std::vector<unsigned char> data = StoredData(converted);
    ASSERT_EQ(data.size(), 44u);
    EXPECT_EQ(LoadLE32(data.data()), 40u);
    EXPECT_EQ(LoadLEDouble(data.data() + 4), 10.0);
    // The fifth double starts after the length and four doubles: 4 + 4 * 8 = 36.
    EXPECT_EQ(LoadLEDouble(data.data() + 36), 14.0);
}

TEST_F(Records, AKindOneAliasHandsCountsRecordFirstAndBytesSectionsFirst)
{
    const std::vector<unsigned char> section = {0xA1, 0xA2, 0xA3};
    // Different lengths (3 and 12) and different byte values let the checks below see which part
    // comes first.
    std::vector<unsigned char> record(12);
    for (size_t i = 0; i < record.size(); ++i) {
        record[i] = static_cast<unsigned char>(0xB0 + i);
    }
    MEMORY_STREAM stream(128);
    WriteReference(stream, plugids::Old1(0), section, record);
    std::unique_ptr<DIAMOND_PRICE> model(ReadCutting(stream));
    ExpectConvertedCube(model.get());
    auto& converted = dynamic_cast<PLUGIN_CUT&>(*model);
    const std::vector<unsigned char> data = StoredData(converted);
    // Three 4-byte words, 3 section bytes and 12 record bytes make 27. The words are the number of
    // parts, the record's length and the section data's length, while the bytes follow in the
    // opposite order, section data first.
    ASSERT_EQ(data.size(), 27u);
    EXPECT_EQ(LoadLE32(data.data()), 2u);
    EXPECT_EQ(LoadLE32(data.data() + 4), 12u);
    EXPECT_EQ(LoadLE32(data.data() + 8), 3u);
    EXPECT_EQ(std::vector<unsigned char>(data.begin() + 12, data.begin() + 15), section);
    EXPECT_EQ(std::vector<unsigned char>(data.begin() + 15, data.end()), record);
}

TEST_F(Records, ARefusedConversionGivesNoModel)
{
    MEMORY_STREAM stream(128);
    WriteReference(stream, plugids::REFUSED, {1}, {2, 3});
    std::unique_ptr<DIAMOND_PRICE> model(ReadCutting(stream));
    // A refused conversion gives a not-implemented model instead of null, and the reference is
    // still consumed to its end so that reading can go on.
    EXPECT_TRUE(IsCutNotImplemented(model.get()));
    EXPECT_EQ(stream.readPosition(), stream.size());
}

TEST_F(Records, AliasesAnswerThemselvesForOtherKinds)
{
    const GUID old = plugids::Old1(1);
    DIAMOND_PRICE* prototype = FindRegistryEntry(&old, nullptr, 0, -1, -1)->model;
    // The test works on a clone, because the prototype belongs to the registry and the commands
    // below could change it.
    std::unique_ptr<DIAMOND_PRICE> alias(prototype->cloneSelf());
    ASSERT_NE(dynamic_cast<PLUGIN_CUT_ALIAS1*>(alias.get()), nullptr);
    EXPECT_EQ(*alias->originalCuttingGuid(), plugids::Old1(1));
    EXPECT_EQ(*alias->cuttingGuid(), plugids::Old1(1));
    for (int kind : {7, 8, 9, 10}) {
        // For these kinds the alias returns itself and needs no data: null and 0 are passed.
        EXPECT_EQ(alias->command(kind, nullptr, 0), alias.get()) << kind;
    }
    std::unique_ptr<DIAMOND_PRICE> empty(alias->cloneCutting());
    EXPECT_NE(dynamic_cast<PLUGIN_CUT_ALIAS1*>(empty.get()), nullptr);

    // A short stream fails before anything is kept.
    MEMORY_STREAM shortStream(8);
    shortStream.write("ab", 2);
    // The command is told 5 bytes where the stream holds 2.
    EXPECT_THROW(alias->command(1, &shortStream, 5), _ErrorState);
    EXPECT_TRUE(dynamic_cast<PLUGIN_CUT_ALIAS&>(*alias).recordBytes().empty());
}

TEST_F(Records, ReadCuttingGivesACloneOfTheRegisteredCuttingWithItsData)
{
    Block(*cube)[plugids::SLOT_EDGE] = 3.0;
    MEMORY_STREAM sections(16);
    // Section data and cut record go to separate streams because the reference stores each with
    // its own byte count.
    cube->writeSections(sections);
    MEMORY_STREAM cut(256);
    cube->writeCut(cut);
    MEMORY_STREAM stream(512);
    WriteReference(stream, plugids::CUBE, Bytes(sections), Bytes(cut));
    std::unique_ptr<DIAMOND_PRICE> model(ReadCutting(stream));
    auto* read = dynamic_cast<PLUGIN_CUT*>(model.get());
    ASSERT_NE(read, nullptr);
    // The caller owns and deletes the result, so it must be a clone and not the registered
    // prototype.
    EXPECT_NE(read, CubePrototype());
    EXPECT_EQ(Block(*read)[plugids::SLOT_EDGE], 3.0);
}

TEST_F(Records, AnUnregisteredCuttingIsReportedAndSkipped)
{
    MEMORY_STREAM stream(128);
    // Both numbers reappear in the message below: DEADBEEF as the first group of the uid and 9 as
    // its last digit.
    const GUID unknown = plugids::Id(0xDEADBEEF, 9);
    WriteReference(stream, unknown, {1, 2}, {3, 4, 5});
    WriteU32(stream, 0x5A5A5A5A);  // what follows the record
    Printed printed;
    std::unique_ptr<DIAMOND_PRICE> model(ReadCutting(stream));
    ASSERT_TRUE(IsCutNotImplemented(model.get()));
    // The placeholder keeps the id it was read with. The cast relies on the fatal check before it.
    EXPECT_EQ(static_cast<CUT_NOT_IMPLEMENTED*>(model.get())->storedId, unknown);
    EXPECT_EQ(printed.text(),
              "Cutting 'Unknown' with uid={DEADBEEF-0001-4000-8000-000000000009} and original "
              "uid={00000000-0000-0000-0000-000000000000} could not be loaded.\nSource module 'n/a' required.\n");
    // The unknown reference is skipped by its stored sizes, which leaves the 4-byte word behind it
    // unread.
    EXPECT_EQ(stream.readPosition(), stream.size() - 4);
}

}  // namespace
