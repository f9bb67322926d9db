/*
 * A recognition record goes into a property set with FillRecognitionProperties and comes back with
 * ReadRecognitionProperties, and the tests compare both ends of that path. Boxes missing from an
 * edited set count as unticked, while missing numbers leave the record's value alone. The last
 * test works on the shared record behind GetRecognitionParameters, so it saves that record first
 * and puts it back at the end. The option block for VornSettings is checked separately, by its raw
 * bytes.
 */
#include "scan/RecognitionParameters.h"

#include "appraise/VornMethod.h"
#include "document/PropertySet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

namespace recognition_parameters_test {

// The pointer refers to storage inside the same object, so a copy of an OwnedSet would still point
// into the one it was copied from.
struct OwnedSet {
    PROPERTY_SET storage;
    PROPERTY_SET* set = &storage;
};

int Bool(PROPERTY_SET& set, int id)
{
    int v = -1;
    EXPECT_EQ(set.getValue(id, PROPERTY_BOOL, &v), 0) << id;
    return v;
}

TEST(RecognitionParameters, FillAddsThePanelOrderAndKinds)
{
    OwnedSet owned;
    FillRecognitionProperties(*owned.set, RECOGNITION_PARAMETERS());
    const std::vector<int> order = {6,  7,  8,  9,  10, 13, 11, 12, 1,  2,  3,  4,  5,  16, 18, 17,
                                    14, 15, 19, 20, 24, 25, 22, 23, 21, 26, 27, 28, 29, 31, 30};
    int ids[64];
    // Goes in as the capacity of ids and comes back as the number written, here 31, which bounds
    // the vector built below.
    int count = 64;
    ASSERT_EQ(owned.set->listIds(ids, &count), 0);
    ASSERT_EQ(std::vector<int>(ids, ids + count), order);
    const std::vector<int> bools = {6, 13, 16, 18, 17, 14, 15, 19, 20, 28, 29, 31};
    const std::vector<int> ints = {4, 5, 27};
    for (int id : order) {
        PROPERTY_DESCRIPTOR d;
        ASSERT_EQ(owned.set->describe(id, 1, &d), 0);
        const bool isBool = std::find(bools.begin(), bools.end(), id) != bools.end();
        const bool isInt = std::find(ints.begin(), ints.end(), id) != ints.end();
        EXPECT_EQ(d.type, isBool ? PROPERTY_BOOL : isInt ? PROPERTY_INT : PROPERTY_DOUBLE) << id;
    }
    EXPECT_STREQ(owned.set->nameOf(3), "Rays density, (\u00b0)");
    EXPECT_STREQ(owned.set->nameOf(29), "Don not use black sides");
    double rays = 0;
    ASSERT_EQ(owned.set->getValue(3, PROPERTY_DOUBLE, &rays), 0);
    EXPECT_EQ(rays, 25.0);
}

TEST(RecognitionParameters, FreshFlagsTickTheInvertedBoxes)
{
    OwnedSet owned;
    FillRecognitionProperties(*owned.set, RECOGNITION_PARAMETERS());
    for (int id : {13, 18, 16, 19, 20, 31})
        EXPECT_EQ(Bool(*owned.set, id), 1) << id;
    for (int id : {6, 17, 14, 15, 28, 29})
        EXPECT_EQ(Bool(*owned.set, id), 0) << id;
}

TEST(RecognitionParameters, WriteBackRebuildsTheFlagWord)
{
    OwnedSet edited;
    edited.set->addBool(6, "Simple model", true);
    edited.set->addBool(31, "Increase square", true);
    edited.set->addDouble(7, "Dev(max)", 3, 0.5);
    edited.set->addInt(27, "Intermediate", 4);
    RECOGNITION_PARAMETERS p;
    ReadRecognitionProperties(*edited.set, p);
    // Boxes 19 and 20 are absent, so they read as unticked and their NO_ bits are set. Box 31 is
    // ticked, which keeps RECOGNITION_NO_INCREASE_SQUARE out of the word.
    EXPECT_EQ(p.flags, RECOGNITION_SIMPLE_MODEL | RECOGNITION_NO_IMPORT_LAYERS | RECOGNITION_NO_IMPORT_INCLUSIONS);
    EXPECT_EQ(p.devMax, 0.5);
    EXPECT_EQ(p.intermediate, 4);
    EXPECT_EQ(p.devVol, 0.005);  // absent: kept

    OwnedSet shown;
    FillRecognitionProperties(*shown.set, p);
    EXPECT_EQ(Bool(*shown.set, 19), 0);
    EXPECT_EQ(Bool(*shown.set, 20), 0);
    EXPECT_EQ(Bool(*shown.set, 31), 1);
    EXPECT_EQ(Bool(*shown.set, 6), 1);

    // A round trip through the set gives the record back.
    RECOGNITION_PARAMETERS again;
    again.flags = 0;
    ReadRecognitionProperties(*shown.set, again);
    EXPECT_EQ(again.flags, p.flags);
    EXPECT_EQ(again.devMax, 0.5);
}

TEST(RecognitionParameters, PowerFuncShowsItsText)
{
    for (int value : {0, 3}) {
        RECOGNITION_PARAMETERS p;
        p.powerFunc = value;
        OwnedSet owned;
        FillRecognitionProperties(*owned.set, p);
        PROPERTY_DESCRIPTOR d;
        ASSERT_EQ(owned.set->describe(4, 1, &d), 0);
        const auto* choices = reinterpret_cast<const PROPERTY_CHOICES*>(d.extra);
        ASSERT_NE(choices, nullptr);
        ASSERT_EQ(choices->count, 4);
        int index = -1;
        // The property holds a position in the choice texts, not powerFunc itself, so the check
        // goes through the text at that position.
        ASSERT_EQ(owned.set->getValue(4, PROPERTY_INT, &index), 0);
        EXPECT_STREQ(choices->texts[index], value == 0 ? "Exp" : "3");
    }
}

TEST(RecognitionParameters, VornOptionBlockBytes)
{
    VornSettings* block = MakeVornRecognitionOptions();
    ASSERT_NE(block, nullptr);
    ASSERT_EQ(sizeof *block, 208u);
    unsigned char bytes[208];
    std::memcpy(bytes, block, sizeof bytes);
    const unsigned char head[8] = {0x7b, 0x14, 0xae, 0x47, 0xe1, 0x7a, 0x84, 0x3f};
    EXPECT_EQ(std::memcmp(bytes, head, 8), 0);
    int32_t tail[10];
    // Ten 32-bit values from offset 168 reach exactly to byte 208, the end of the block.
    std::memcpy(tail, bytes + 168, sizeof tail);
    EXPECT_EQ(std::vector<int32_t>(tail, tail + 10), (std::vector<int32_t>{1, 100, 2, 1, 2, 0, 0, 2, 2, 2}));
    EXPECT_EQ(block->passes[0].enabled, 1);
    EXPECT_EQ(block->passes[1].enabled, 0);
    EXPECT_EQ(block->passes[2].parameterMask, 0xFFFF);
    FreeVornRecognitionOptions(block);
    FreeVornRecognitionOptions(nullptr);
}

TEST(RecognitionParameters, ReadersCopyWhileTheMainThreadWrites)
{
    const RECOGNITION_PARAMETERS saved = GetRecognitionParameters();
    std::atomic<bool> stop{false};
    std::atomic<int> torn{0};
    std::thread reader([&] {
        while (!stop) {
            const RECOGNITION_PARAMETERS p = GetRecognitionParameters();
            // The writer gives both fields the same number, so a copy in which just one of them is
            // 1.0 mixes two writes. The reader may also see the saved record before the first
            // write, so that record must not hold 1.0 in exactly one of the two.
            if ((p.devMax == 1.0) != (p.rayLevel == 1.0))
                ++torn;
        }
    });
    for (int i = 0; i < 2000; ++i) {
        RECOGNITION_PARAMETERS p = saved;
        p.devMax = p.rayLevel = (i % 2) ? 1.0 : 2.0;
        SetRecognitionParameters(p);
    }
    stop = true;
    reader.join();
    EXPECT_EQ(torn.load(), 0);

    OwnedSet edited;
    edited.set->addBool(17, "Import models", true);
    WriteBackRecognitionProperties(*edited.set);
    // The set holds box 17 alone. Its tick gives the import bit, and the absent boxes 19, 20 and
    // 31 give the three NO_ bits.
    EXPECT_EQ(GetRecognitionParameters().flags,
              RECOGNITION_IMPORT_MODELS | RECOGNITION_NO_INCREASE_SQUARE | RECOGNITION_NO_IMPORT_LAYERS |
                  RECOGNITION_NO_IMPORT_INCLUSIONS);
    SetRecognitionParameters(saved);
}

}  // namespace recognition_parameters_test
