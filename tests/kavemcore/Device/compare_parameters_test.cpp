// The compare-parameters record: its bytes, a round trip through memory
// and through a project file, and the damaged records it refuses without
// a change.
#include "Device/CompareParameters.h"
#include "document/MemoryStream.h"
#include "document/Project.h"
#include "document/PropertySet.h"
#include "mainlib/EngineError.h"

#include "TempFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace compare_parameters_test {
namespace {

std::vector<uint8_t> Bytes(COMPARE_PARAMETERS& record)
{
    MEMORY_STREAM stream(64);
    record.write(stream);
    EXPECT_EQ(static_cast<int>(stream.size()), record.getSize(stream));
    return std::vector<uint8_t>(stream.data(), stream.data() + stream.size());
}

void Read(COMPARE_PARAMETERS& record, const std::vector<uint8_t>& bytes)
{
    MEMORY_STREAM stream(bytes.size() + 1);
    if (!bytes.empty())
        stream.write(bytes.data(), static_cast<int>(bytes.size()));
    record.read(stream);
}

void U32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> 8 * i));
}

void F64(std::vector<uint8_t>& out, double v)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &v, 8);
    for (int i = 0; i < 8; ++i)
        out.push_back(static_cast<uint8_t>(bits >> 8 * i));
}

// A set (count 0) of the ids with value id / 10 + base.
PROPERTY_SET* SetOf(std::initializer_list<int> ids, double base = 0)
{
    auto* set = new PROPERTY_SET();
    for (int id : ids)
        set->addDouble(id, nullptr, 0, id / 10.0 + base);
    return set;
}

double ValueOf(PROPERTY_SET* set, int id)
{
    double v = -1;
    EXPECT_EQ(set->getValue(id, PROPERTY_DOUBLE, &v), 0) << id;
    return v;
}

TEST(CompareParameters, OneSetOfTheFixedIdsGivesTheDocumentedBody)
{
    COMPARE_PARAMETERS record;
    record.add(SetOf({9, 10, 11, 5}));
    std::vector<uint8_t> expected = {0x56, 0x32, 0x01, 0x00, 0x3c, 0, 0, 0};
    U32(expected, 1);
    U32(expected, 0x0F);
    for (double v : {0.9, 1.0, 1.1, 0.5})
        F64(expected, v);
    U32(expected, 0x0F);
    for (int g = 0; g < 4; ++g)
        U32(expected, 0);
    EXPECT_EQ(Bytes(record), expected);
}

TEST(CompareParameters, ARoundTripKeepsTheSetsInOrderWithTheirIds)
{
    COMPARE_PARAMETERS record;
    record.add(SetOf({9, 5, 121, 132, 545, 564, 133, 140}, 1));
    record.add(SetOf({}, 0));
    record.add(SetOf({10, 556, 557}, 2));
    // An id the record does not track is not stored.
    record.sets[1]->addDouble(4557, nullptr, 0, 7.0);
    const std::vector<uint8_t> bytes = Bytes(record);
    COMPARE_PARAMETERS copy;
    Read(copy, bytes);
    ASSERT_EQ(copy.sets.size(), 3u);
    EXPECT_DOUBLE_EQ(ValueOf(copy.sets[0], 132), 14.2);
    EXPECT_DOUBLE_EQ(ValueOf(copy.sets[0], 564), 57.4);
    EXPECT_FALSE(copy.sets[0]->has(10));
    EXPECT_FALSE(copy.sets[1]->has(4557));
    EXPECT_DOUBLE_EQ(ValueOf(copy.sets[2], 557), 57.7);
    EXPECT_EQ(Bytes(copy), bytes);
}

TEST(CompareParameters, AProjectFileRoundTripGivesTheSameBytes)
{
    TempFile folder("x", "");
    const std::string path = folder.dir() + "/sets.cpf";
    OBJECT root;
    auto* record = new COMPARE_PARAMETERS();
    record->add(SetOf({9, 11, 129, 130}, 3));
    LinkObjects(&root, record);
    ASSERT_TRUE(SaveProjectObjectsCopy(&root, path.c_str()));
    COMPARE_PARAMETERS loaded;
    ASSERT_EQ(ReadProjectObject(path.c_str(), &loaded), 1);
    EXPECT_EQ(Bytes(loaded), Bytes(*record));
    delete record;
}

TEST(CompareParameters, AHeaderOfNoBytesReadsNoSets)
{
    COMPARE_PARAMETERS record;
    record.add(SetOf({9}));
    Read(record, {0x56, 0x32, 0x01, 0x00, 0, 0, 0, 0});
    EXPECT_TRUE(record.sets.empty());
}

TEST(CompareParameters, DamagedRecordsThrowAndChangeNothing)
{
    const auto body = [](uint32_t sets, uint32_t fixedMask, uint32_t groupMask, int values) {
        std::vector<uint8_t> section;
        U32(section, sets);
        U32(section, fixedMask);
        for (int i = 0; i < values; ++i)
            F64(section, 1.0);
        U32(section, groupMask);
        for (int g = 0; g < 4; ++g)
            U32(section, 0);
        std::vector<uint8_t> out = {0x56, 0x32, 0x01, 0x00};
        U32(out, static_cast<uint32_t>(section.size()));
        out.insert(out.end(), section.begin(), section.end());
        return out;
    };
    std::vector<uint8_t> truncated = body(1, 1, 0xF, 1);
    truncated.resize(truncated.size() - 3);
    const std::vector<std::vector<uint8_t>> cases = {
        body(1, 1, 0x10, 1),         // a group beyond the four
        body(1, 1, 0xFFFFFFFF, 1),   // every bit
        body(1, 0x10, 0xF, 1),       // a fixed id beyond the four
        body(1000000, 1, 0xF, 1),    // more sets than the bytes hold
        truncated,                   // cut short
        {0x56, 0x32},                // no header
        {1, 2, 3, 4, 0, 0, 0, 0},    // not a header
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        COMPARE_PARAMETERS record;
        record.add(SetOf({9, 10}));
        const std::vector<uint8_t> before = Bytes(record);
        EXPECT_THROW(Read(record, cases[i]), _ErrorState) << i;
        EXPECT_EQ(Bytes(record), before) << i;
    }
}

TEST(CompareParameters, AGroupMaskBelowFourGroupsReadsOnlyThoseMasks)
{
    std::vector<uint8_t> section;
    U32(section, 1);
    U32(section, 0);
    U32(section, 0x3);
    U32(section, 1);  // group 0: id 121
    F64(section, 2.5);
    U32(section, 2);  // group 1: id 546
    F64(section, 3.5);
    std::vector<uint8_t> bytes = {0x56, 0x32, 0x01, 0x00};
    U32(bytes, static_cast<uint32_t>(section.size()));
    bytes.insert(bytes.end(), section.begin(), section.end());
    COMPARE_PARAMETERS record;
    Read(record, bytes);
    ASSERT_EQ(record.sets.size(), 1u);
    EXPECT_DOUBLE_EQ(ValueOf(record.sets[0], 121), 2.5);
    EXPECT_DOUBLE_EQ(ValueOf(record.sets[0], 546), 3.5);
}

TEST(CompareParameters, ANewSetTakesTheTrackedDoublesOfItsSource)
{
    PROPERTY_SET source;
    source.addDouble(5, "height", 3, 60.5);
    source.addInt(9, "table", 57);  // converts to a double
    source.addDouble(120, "untracked", 3, 1.0);
    source.addDouble(140, nullptr, 0, 40.75);
    PROPERTY_SET* set = MakeCompareSet(source);
    int ids[8] = {};
    int n = 8;
    set->listIds(ids, &n);
    EXPECT_EQ(std::vector<int>(ids, ids + n), (std::vector<int>{9, 5, 140}));
    EXPECT_DOUBLE_EQ(ValueOf(set, 9), 57.0);
    set->addRef();
    set->release();
}

}  // namespace
}  // namespace compare_parameters_test
