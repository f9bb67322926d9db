// The grade records attached to diamonds.

#include "document/MemoryStream.h"
#include "Geometry/QualityCodes.h"
#include "appraise/GradeRecords.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Expected layout of one record type. Positions are 1-based so that 0 can stand for a key the
// record refuses; the tests subtract 1 before they index values().
struct TypeCase {
    int type;
    int count;
    int appraiserPosition;      // 1-based position of the appraiser number
    int keyPositions[6];        // position of keys 0 .. 5 (0: refused)
};

// In the CCF row the keys do not follow storage order: key 3 is the fourth value, key 4 the fifth
// and key 5 the third. Key 4 of the CCF and CUT rows lands on the appraiser number.
const TypeCase kTypes[] = {
    {GRADE_RECORD_TEXT, 4, 3, {0, 0, 0, 0, 0, 0}},
    {GRADE_RECORD_LINKED, 4, 4, {0, 0, 0, 0, 0, 0}},
    {GRADE_RECORD_CCF, 5, 5, {0, 1, 2, 4, 5, 3}},
    {GRADE_RECORD_CUT, 2, 2, {0, 0, 0, 1, 2, 0}},
};

}  // namespace

TEST(GradeRecords, FactoryMakesTheFourTypes)
{
    for (int type : {0, 4, 6, -1}) {
        EXPECT_EQ(MakeGradeRecord(type), nullptr) << type;
    }
    for (const TypeCase& c : kTypes) {
        std::unique_ptr<QUALITY_CODES> r(MakeGradeRecord(c.type));
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->typeCode(), c.type);
        EXPECT_TRUE(r->isType(c.type));
        EXPECT_FALSE(r->isType(c.type + 1));
        EXPECT_EQ(r->count(), c.count);
        EXPECT_EQ(r->byteSize(), 4 * c.count);
        EXPECT_EQ(r->values(), nullptr) << "made empty";
        // With no values stored yet, value4() must still answer, with 0.
        EXPECT_EQ(r->value4(), 0);
        for (int key = 0; key < 6; ++key) {
            EXPECT_EQ(r->position(key), c.keyPositions[key]) << c.type << " key " << key;
        }
    }
}

TEST(GradeRecords, KeysValuesAndTheAppraiserNumber)
{
    for (const TypeCase& c : kTypes) {
        std::unique_ptr<QUALITY_CODES> r(MakeGradeRecord(c.type));
        // Five values cover the longest record, and they all differ, so a read from a wrong
        // position shows.
        int32_t values[5] = {10, 20, 30, 40, 50};
        r->setValues(values);
        EXPECT_EQ(r->value4(), values[c.appraiserPosition - 1]) << c.type;
        for (int key = 1; key < 6; ++key) {
            // The preset -1 shows that a refused get() leaves its output alone.
            int out = -1;
            const int p = c.keyPositions[key];
            EXPECT_EQ(r->get(out, key), p != 0) << c.type << " key " << key;
            EXPECT_EQ(out, p ? values[p - 1] : -1);
            // Writing inside the loop does not disturb later reads, since no two keys of a record
            // share a position.
            EXPECT_EQ(r->set(7, key), p != 0);
            if (p) {
                EXPECT_EQ(r->values()[p - 1], 7);
            }
        }
    }
}

TEST(GradeRecords, CloneAndStreamRoundTrip)
{
    for (const TypeCase& c : kTypes) {
        std::unique_ptr<QUALITY_CODES> r(MakeGradeRecord(c.type));
        // 0x7FFFFFFF and 0x10005 would change if a value were cut to 16 bits; -1 checks the sign.
        const int32_t values[5] = {-1, 2, 0x7FFFFFFF, 4, 0x10005};
        r->setValues(values);
        std::unique_ptr<QUALITY_CODES> clone(r->clone());
        ASSERT_NE(clone->values(), r->values());
        EXPECT_EQ(clone->typeCode(), c.type);
        EXPECT_EQ(clone->value4(), r->value4());

        MEMORY_STREAM s(0);
        r->write(s);
        // The stream holds 4 bytes a value and nothing else, neither type nor count, so a reader
        // must make a record of the right type before read().
        EXPECT_EQ(s.size(), static_cast<size_t>(r->byteSize()));
        std::unique_ptr<QUALITY_CODES> back(MakeGradeRecord(c.type));
        back->read(s);
        for (int i = 0; i < c.count; ++i) {
            EXPECT_EQ(back->values()[i], values[i]) << c.type << " value " << i;
        }
    }
}
