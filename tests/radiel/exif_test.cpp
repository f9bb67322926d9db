/*
 * Feeds hand-built EXIF blocks to ExifInformation and compares the resulting record and error
 * code. Builder lays out a block in either byte order from a list of main entries, an optional
 * list of sub-directory entries and an optional link to a next directory. The local parse helper
 * runs the parser and checks what holds for damaged blocks too: Parse returns true and keeps the
 * raw bytes. Errors are thus reported through errorCode, and fields read before or after a fault
 * can still be filled.
 */
#include "radiel/qvl/Exif.h"

#include "ExifBuilder.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using namespace qvl;
using exif_builder::Builder;
using exif_builder::Entry;

namespace {

// Expects success even for blocks that are broken inside, because Parse returns false only for
// input such as a null pointer, as the header test shows. The caller has to look at errorCode.
ExifInformation parse(const std::vector<uint8_t>& block)
{
    ExifInformation exif;
    EXPECT_TRUE(exif.Parse(block.data(), block.size()));
    EXPECT_EQ(exif.raw, block);
    return exif;
}

}  // namespace

TEST(ExifTest, HeaderChecks)
{
    const Builder ii(false);
    std::vector<uint8_t> empty = ii.Build({});
    ExifInformation ok = parse(empty);
    EXPECT_EQ(ok.errorCode, 0);
    EXPECT_TRUE(ok.IsValid());
    const ExifImageInfo zero;
    // Comparing bytes covers the whole record at once, text buffers included: a block without
    // entries must leave it as constructed.
    EXPECT_EQ(std::memcmp(&ok.info, &zero, sizeof zero), 0);

    struct Case {
        std::vector<uint8_t> block;
        int32_t error;
    };
    // Each block below differs from the valid one in a single byte. Bytes 0 to 5 are the "Exif"
    // header with its two zeros, 6 and 7 the byte order letters, 8 and 9 the marker 42, and 10 to
    // 13 the offset of the first directory. In little-endian order the low byte comes first, so 43
    // at index 8 and 20 at index 10 change the numbers themselves.
    std::vector<uint8_t> noZeros = empty;
    noZeros[5] = 'x';
    std::vector<uint8_t> order = empty;
    order[6] = 'X';
    std::vector<uint8_t> marker = empty;
    marker[8] = 43;
    std::vector<uint8_t> first = empty;
    first[10] = 20;
    const Case cases[] = {{noZeros, kExifNoHeader}, {order, kExifByteOrder}, {marker, kExifMarker},
                          {first, kExifFirstOffset}};
    for (const Case& c : cases)
        EXPECT_EQ(parse(c.block).errorCode, c.error);
    ExifInformation none;
    EXPECT_FALSE(none.Parse(nullptr, 4));
}

TEST(ExifTest, BothByteOrdersGiveTheSameRecord)
{
    ExifImageInfo records[2];
    for (int big = 0; big < 2; ++big) {
        const Builder b(big);
        const ExifInformation exif = parse(b.Build(
            {b.text(0x010F, "Maker"), b.text(0x0110, "Model with a long name"), b.shortValue(0x0112, 6),
             b.rational(0x011A, 300, 1), b.shortValue(0x0128, 2), b.floatValue(0x9204, -0.5f)},
            {b.rational(0x829A, 1, 125), b.rational(0x829D, 8, 1), b.rational(0x9202, 5, 1), b.shortValue(0x8827, 1),
             b.longValue(0xA002, 3000), b.longValue(0xA003, 2000), b.rational(0xA20E, 3000, 1),
             b.shortValue(0xA210, 2), b.shortValue(0x9209, 0x19), b.text(0x9003, "2026:12:17 20:00:00")}));
        EXPECT_EQ(exif.errorCode, 0);
        // The loop index doubles as the expected byte order: 0 for little-endian, 1 for
        // big-endian.
        EXPECT_EQ(exif.byteOrder, big);
        records[big] = exif.info;
    }
    EXPECT_EQ(std::memcmp(&records[0], &records[1], sizeof(ExifImageInfo)), 0);
    const ExifImageInfo& info = records[0];
    EXPECT_STREQ(info.cameraMake, "Maker");
    EXPECT_STREQ(info.cameraModel, "Model with a long name");
    EXPECT_EQ(info.orientation, 6);
    // The exposure is stored as the rational 1/125, which is 0.008.
    EXPECT_FLOAT_EQ(info.exposureTime, 0.008f);
    EXPECT_FLOAT_EQ(info.fNumber, 8);  // FNumber before ApertureValue stays
    // The stored value is 1, and small ISO values are taken as steps of 200: 1 gives 200 and 2
    // gives 400, while 100 is kept as it is.
    EXPECT_EQ(info.isoSpeed, 200);
    // 3000 pixels at 3000 pixels per unit make one unit, and unit 2 is the inch.
    EXPECT_FLOAT_EQ(info.sensorWidth, 1.0f);
    // The flash value 0x19 has its lowest bit set, which means that the flash fired.
    EXPECT_EQ(info.flashUsed, 1);
    EXPECT_FLOAT_EQ(info.exposureBias, -0.5f);
    EXPECT_FLOAT_EQ(info.xResolution, 300);
    EXPECT_STREQ(info.dateTime, "2026:12:17 20:00:00");
}

TEST(ExifTest, DerivedValues)
{
    const Builder b(false);
    struct Case {
        std::vector<Entry> sub;
        float ExifImageInfo::*field;
        float value;
    };
    // Shutter speed and aperture are stored as powers of two: 7 gives 1/128 second, and 5 gives an
    // f-number of 2^(5/2), about 5.657. In the third case the later aperture 2 would give 2.0, but
    // the first value found stays. In the last, unit 3 is the centimetre, so 3000 pixels at 3000
    // per centimetre are 1/2.54 inch.
    const Case cases[] = {
        {{b.rational(0x9201, 7, 1)}, &ExifImageInfo::exposureTime, 1.0f / 128},
        {{b.rational(0x9202, 5, 1)}, &ExifImageInfo::fNumber, 5.656854f},
        {{b.rational(0x9205, 5, 1), b.rational(0x9202, 2, 1)}, &ExifImageInfo::fNumber, 5.656854f},
        {{b.longValue(0xA002, 3000), b.longValue(0xA003, 2000), b.rational(0xA20E, 3000, 1), b.shortValue(0xA210, 3)},
         &ExifImageInfo::sensorWidth,
         0.3937008f},
    };
    for (const Case& c : cases) {
        const ExifInformation exif = parse(b.Build({}, c.sub));
        EXPECT_EQ(exif.errorCode, 0);
        EXPECT_NEAR(exif.info.*c.field, c.value, 1e-5);
    }
    EXPECT_EQ(parse(b.Build({}, {b.shortValue(0x8827, 100)})).info.isoSpeed, 100);
}

// Whole-number fields given as floats beyond their range, NaN or a huge
// negative ISO saturate instead of overflowing.
TEST(ExifTest, WholeNumbersFromFarOutValuesSaturate)
{
    const Builder b(false);
    // 3.5e13 lies above the 32-bit range and -1e30 and -3e9 below it, so they end at the nearest
    // limit, while NaN becomes 0.
    const ExifInformation wide = parse(b.Build({}, {b.floatValue(0xA002, 3.5e13f), b.floatValue(0xA003, -1e30f),
                                                    b.floatValue(0x9207, std::nanf("")), b.floatValue(0x8827, -3e9f),
                                                    b.floatValue(0x0128, 1e20f)}));
    EXPECT_EQ(wide.info.width, INT32_MAX);
    EXPECT_EQ(wide.info.height, INT32_MIN);
    EXPECT_EQ(wide.info.meteringMode, 0);
    EXPECT_EQ(wide.info.isoSpeed, INT32_MIN);
    const ExifInformation small = parse(b.Build({}, {b.floatValue(0x8827, 2.0f)}));
    EXPECT_EQ(small.info.isoSpeed, 400);
    // The huge orientation is first limited to the integer range and then fails the range check,
    // so the field stays 0 and the error is set.
    const ExifInformation tilted = parse(b.Build({b.floatValue(0x0112, 6e12f)}));
    EXPECT_EQ(tilted.errorCode, kExifOrientation);
    EXPECT_EQ(tilted.info.orientation, 0);
}

TEST(ExifTest, OrientationOutOfRangeIsNotFatal)
{
    const Builder b(true);
    // The model entry follows the bad orientation on purpose: finding it in the record proves that
    // parsing went on.
    const ExifInformation exif = parse(b.Build({b.shortValue(0x0112, 9), b.text(0x0110, "After")}));
    EXPECT_EQ(exif.errorCode, kExifOrientation);
    EXPECT_EQ(exif.info.orientation, 0);
    EXPECT_STREQ(exif.info.cameraModel, "After");
    EXPECT_FALSE(exif.IsValid());
}

TEST(ExifTest, UserComment)
{
    const Builder b(false);
    // The length is given because the literal contains zeros and would otherwise end after
    // "ASCII". Eight bytes name the character set, and seven hold the text with two trailing
    // spaces, which are cut. A comment without such a prefix is taken whole.
    const std::string comment("ASCII\0\0\0Hello  ", 15);
    const ExifInformation exif =
        parse(b.Build({}, {Entry{0x9286, 7, 15, std::vector<uint8_t>(comment.begin(), comment.end())}}));
    EXPECT_STREQ(exif.info.userComment, "Hello");
    const std::string plain = "Plain text";
    EXPECT_STREQ(parse(b.Build({}, {Entry{0x9286, 7, uint32_t(plain.size()),
                                          std::vector<uint8_t>(plain.begin(), plain.end())}}))
                     .info.userComment,
                 "Plain text");
}

// Each case must end with its own error or none, without reading past the block. In the last one,
// format 5 takes 8 bytes per value, so 0x20000001 values need 0x100000008 bytes. Cut to 32 bits
// that would look like a harmless 8.
TEST(ExifTest, DamagedDirectoriesAndLinks)
{
    const Builder b(false);
    // The next-directory link one byte past the block.
    std::vector<uint8_t> probe = b.Build({b.shortValue(0x0112, 1)});
    // Offsets count from the byte order letters, six bytes into the block, so size - 6 is its end
    // and one more lies outside.
    const uint32_t past = uint32_t(probe.size() - 6 + 1);
    EXPECT_EQ(parse(b.Build({b.shortValue(0x0112, 1)}, {}, past)).errorCode, kExifLinkOutside);
    // A directory that links to itself ends.
    const ExifInformation self = parse(b.Build({b.shortValue(0x0112, 3)}, {}, 8));
    EXPECT_EQ(self.errorCode, 0);
    EXPECT_EQ(self.info.orientation, 3);
    // A format above 12, a value beyond the block, entries beyond it.
    EXPECT_EQ(parse(b.Build({Entry{0x0110, 13, 1, {0, 0, 0, 0}}})).errorCode, kExifFormat);
    std::vector<uint8_t> beyond = b.Build({b.text(0x0110, "A long model name")});
    beyond.resize(beyond.size() - 3);
    EXPECT_EQ(parse(beyond).errorCode, kExifValueBeyond);
    std::vector<uint8_t> entries = b.Build({b.shortValue(0x0112, 1), b.shortValue(0x0112, 2)});
    // Keeps the 6-byte header, the 8 bytes up to the directory, the 2-byte entry count and one
    // 12-byte entry, while the count still announces two.
    entries.resize(6 + 8 + 2 + 12);
    EXPECT_EQ(parse(entries).errorCode, kExifDirectoryBeyond);
    // A count whose size wraps 32 bits.
    EXPECT_EQ(parse(b.Build({Entry{0x0110, 5, 0x20000001u, {0, 0, 0, 0}}})).errorCode, kExifValueBeyond);
}

TEST(ExifTest, ClonesAndSecondParses)
{
    const Builder b(false);
    ExifInformation exif = parse(b.Build({b.text(0x0110, "First")}));
    exif.count = 3;  // held elsewhere: the clone is counted afresh
    ExifInformation* copy = exif.Clone();
    EXPECT_EQ(copy->count, 0);
    EXPECT_STREQ(copy->info.cameraModel, "First");
    EXPECT_EQ(copy->raw, exif.raw);
    // The clone starts with a count of 0 and no smart pointer holds it, so it is deleted by hand.
    delete copy;
    const std::vector<uint8_t> second = b.Build({b.text(0x010F, "Maker")});
    // Parsing again replaces raw but only overwrites the fields that the new block contains. A
    // caller that wants a record of one block alone needs a new object.
    exif.Parse(second.data(), second.size());
    EXPECT_EQ(exif.raw, second);
    EXPECT_STREQ(exif.info.cameraModel, "First");  // not cleared first
    EXPECT_STREQ(exif.info.cameraMake, "Maker");
}

TEST(ExifTest, NumbersBeyondTheFieldsAreHeldToTheirRange)
{
    const Builder b(false);
    // The unsigned 4294967295 must become the largest int32_t and not -1, while 0x80000000 in the
    // signed format 9 is already the smallest one.
    const ExifInformation exif = parse(b.Build({b.longValue(0x0112, 0xFFFFFFFFu), Entry{0x8827, 9, 1, b.u32(0x80000000u)},
                                                b.longValue(0xA002, 0xFFFFFFFFu)}));
    EXPECT_EQ(exif.errorCode, kExifOrientation);
    EXPECT_EQ(exif.info.orientation, 0);
    EXPECT_EQ(exif.info.isoSpeed, INT32_MIN);
    EXPECT_EQ(exif.info.width, INT32_MAX);
}
