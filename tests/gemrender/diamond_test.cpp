/*
 * Exercises a diamond's numbered values, its rounded mass and price, its default placement, the
 * binary record of its attachments, and a keyed parameter store. Helper types stand in for real
 * ones: one diamond answers two extra codes, and one attachment counts its live instances so that
 * ownership can be checked. Expected records are built byte by byte with words() and compared with
 * what recordOf() writes, then read back into fresh diamonds. The price test sets the global
 * CurrentPriceList, and the attachment test resets the shared live count before it starts.
 */
#include "gemrender/Archive.h"
#include "gemrender/diamond/Diamond.h"
#include "gemrender/diamond/StorageDiamondParameters.h"
#include "gemrender/geometry/Body.h"
#include "gemrender/support/PriceList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace diamond_test {

using namespace gemrender;

namespace {

// A diamond that answers codes 37 and 40 as a cut model does.
struct ProportionDiamond : DIAMOND {
    // Codes 52 and 53 are checked as twice these values: 2 * 0.43 = 0.86 and 2 * 0.15 = 0.30.
    double crown = 0.15, pavilion = 0.43;
    bool GetValue(int32_t code, double& out) override
    {
        if (code == 37 || code == 40) {
            out = code == 37 ? crown : pavilion;
            return true;
        }
        // Other codes must reach the base class, which works out 52 and 53 by asking this override
        // for 40 and 37.
        return DIAMOND::GetValue(code, out);
    }
    bool SetValue(int32_t code, double value) override
    {
        if (code == 37 || code == 40) {
            (code == 37 ? crown : pavilion) = value;
            return true;
        }
        return DIAMOND::SetValue(code, value);
    }
};

// Counts the live attachments of a test type.
struct CountedAttachment : DiamondAttachment {
    static inline int alive = 0;
    int32_t id;
    std::string bytes;
    // The count rises only in this constructor. An implicit copy would skip it while its
    // destructor still counted down, so Clone builds the new object from id and bytes instead.
    CountedAttachment(int32_t i, std::string b) : id(i), bytes(std::move(b)) { ++alive; }
    ~CountedAttachment() override { --alive; }
    std::unique_ptr<DiamondAttachment> Clone() const override
    {
        return std::make_unique<CountedAttachment>(id, bytes);
    }
    int32_t TypeId() const override { return id; }
    // Differs from TypeId on purpose, so a test can tell which of the two numbers ends up in the
    // record and which one finds the attachment after loading.
    uint32_t RecordTypeCode() const override { return uint32_t(id) + 1000; }
    uint32_t DataSize() const override { return uint32_t(bytes.size()); }
    void WriteData(Archive& a) const override { a.Write(bytes); }
};

// Packs each value low byte first whatever the host's byte order, so 0x00013256 becomes the bytes
// 56 32 01 00.
std::string words(std::initializer_list<uint32_t> values)
{
    std::string out;
    for (uint32_t v : values)
        for (int i = 0; i < 4; ++i)
            out += char(v >> (8 * i) & 0xFF);
    return out;
}

std::string recordOf(const DIAMOND& d)
{
    Archive a = Archive::Storing();
    d.WriteAttachmentRecord(a);
    return a.Bytes();
}

}  // namespace

TEST(DiamondTest, NewDiamondDefaults)
{
    DIAMOND d;
    EXPECT_EQ(d.size, 6.0);
    EXPECT_TRUE(d.HasSize());
    double v = 0;
    ASSERT_TRUE(d.GetValue(69632, v));
    EXPECT_EQ(v, 360);
    ASSERT_TRUE(d.GetValue(1, v));
    EXPECT_EQ(v, 6.0);
    // Four 4-byte words: section id, section size, tag and count. The size word holds 8 because it
    // covers just the tag and the count.
    EXPECT_EQ(d.AttachmentRecordSize(), 16u);
    EXPECT_EQ(d.AttachmentCount(), 0);
    EXPECT_FALSE(d.GetValue(2, v));
    EXPECT_EQ(recordOf(d), words({0x00013256, 8}) + "APD1" + words({0}));
    // A positive size of 5e-7 still counts as no size, so HasSize compares with a small tolerance
    // and not with zero.
    d.size = 0.0000005;
    EXPECT_FALSE(d.HasSize());
}

TEST(DiamondTest, MassRoundingAndPrice)
{
    struct ByMass : PriceList {
        double Appraise(const DIAMOND& d) override { return d.roundedMass * 1000; }
    } list;
    // The cases fit rounding to two decimals: 0.9986 goes up to 1.00, while 0.994 goes down to
    // 0.99.
    const struct {
        double mass, rounded;
    } cases[] = {{0.994, 0.99}, {0.9986, 1.0}, {0.5, 0.5}, {0.0, 0.0}};
    for (const auto& c : cases) {
        DIAMOND d;
        d.mass = c.mass;
        d.UpdateMassAndPrice("All");
        EXPECT_NEAR(d.roundedMass, c.rounded, 1e-12) << c.mass;
        EXPECT_EQ(d.price, -1) << "no price list";
        // Without a list the stored price is -1 but a direct appraisal gives 0, so callers must
        // not treat the two as the same marker.
        EXPECT_EQ(d.AppraiseWith(), 0);
    }
    DIAMOND d;
    d.mass = 1.234;
    d.UpdateMassAndPrice("Mass");
    CurrentPriceList = &list;
    // Setting the list does not reprice existing diamonds; the price stays -1 until the next
    // update that covers it.
    EXPECT_EQ(d.price, -1);
    d.UpdateMassAndPrice("Price");
    // The earlier "Mass" update left roundedMass at 1.23, and the list multiplies that by 1000.
    // Pricing the raw mass would give 1234.
    EXPECT_NEAR(d.price, 1230, 1e-9);
    EXPECT_NEAR(d.AppraiseWith(), 1230, 1e-9);
    // The list is local to this test, so the global pointer must be cleared before the list goes
    // out of scope.
    CurrentPriceList = nullptr;
}

TEST(DiamondTest, ValueCodes)
{
    DIAMOND flat;
    double v;
    EXPECT_FALSE(flat.GetValue(55, v)) << "no volume";
    EXPECT_FALSE(flat.GetValue(52, v)) << "code 40 unanswered";
    // Setting 53 works through code 37, which a plain DIAMOND does not accept, so the failure is
    // passed on.
    EXPECT_FALSE(flat.SetValue(53, 1.0));

    ProportionDiamond d;
    d.size = 2.0;
    ASSERT_TRUE(d.GetValue(52, v));
    EXPECT_DOUBLE_EQ(v, 0.86);
    ASSERT_TRUE(d.GetValueByCode(53, v));
    EXPECT_DOUBLE_EQ(v, 0.30);
    // Setting a doubled code stores half of it: 1.0 gives a pavilion of 0.5.
    ASSERT_TRUE(d.SetValue(52, 1.0));
    EXPECT_DOUBLE_EQ(d.pavilion, 0.5);
    ASSERT_TRUE(d.SetValue(53, 0.4));
    EXPECT_DOUBLE_EQ(d.crown, 0.2);

    // The fields are code, size of the value in bytes, and value. A size of 8 leaves room for a
    // double.
    DiamondValueRecord record{1, 8, 0};
    ASSERT_TRUE(d.GetValueRecord(record));
    EXPECT_EQ(record.value, 2.0);
    record = {1, 4, 0};
    EXPECT_FALSE(d.GetValueRecord(record)) << "a record too small for a double";
    EXPECT_TRUE(d.SetValueRecord({1, 8, 3.0}));
    EXPECT_EQ(d.size, 3.0);

    Body body;
    Body::MakeCube(body, 1.0);
    std::string error;
    std::unique_ptr<POLYHEDRON> cube = Body::ToPolyhedron(body, error);
    ASSERT_TRUE(cube) << error;
    // Copies the cube's geometry into the diamond, which gives it a volume. The size set above
    // stays 3.0, as the expected value below relies on.
    cube->copyTo(d);
    const double volume = d.volume();
    ASSERT_GT(volume, 0);
    ASSERT_TRUE(d.GetValue(55, v));
    // Size over the cube root of the volume, divided by a fixed factor. A volume of 1 would give 3
    // / 1.691233, about 1.774.
    EXPECT_NEAR(v, 3.0 / std::cbrt(volume) / 1.691233, 1e-12);
}

TEST(DiamondTest, DefaultPlacementTurnsOverAboutX)
{
    const DiamondPlacement p = DIAMOND::GetDefaultPlacement();
    // A half turn about x keeps x and negates the other two, so (0, 1, 2) becomes (0, -1, -2).
    const DEVORU up = p.placement(DEVORU(0, 1, 2));
    EXPECT_NEAR(up.x, 0, 1e-12);
    EXPECT_NEAR(up.y, -1, 1e-12);
    EXPECT_NEAR(up.z, -2, 1e-12);
    EXPECT_EQ(p.placement.scale, 1.0);
    EXPECT_EQ(p.reserved, 0);
}

TEST(DiamondAttachmentTest, SameTypeIdReplacesAndDestroysTheFirst)
{
    // The count is static and outlives a test, so it starts again from zero here.
    CountedAttachment::alive = 0;
    {
        DIAMOND d;
        d.AddAttachment(nullptr);
        EXPECT_EQ(d.AttachmentCount(), 0);
        d.AddAttachment(std::make_unique<CountedAttachment>(5, "first"));
        d.AddAttachment(std::make_unique<CountedAttachment>(21, "other"));  // same bucket as 5
        d.AddAttachment(std::make_unique<CountedAttachment>(5, "second"));
        // Three were added, but the second one with id 5 destroyed the first. Sharing a bucket
        // does not make 21 a duplicate.
        EXPECT_EQ(CountedAttachment::alive, 2);
        EXPECT_EQ(d.AttachmentCount(), 2);
        EXPECT_EQ(static_cast<CountedAttachment*>(d.FindAttachment(5))->bytes, "second");
        // Each attachment adds an 8-byte header and its data: "second" takes 14 bytes and "other"
        // 13, so the record is 43 bytes.
        EXPECT_EQ(d.AttachmentRecordSize(), 16u + (6 + 8) + (5 + 8));

        DIAMOND copy;
        copy.AddAttachment(std::make_unique<CountedAttachment>(9, "gone"));
        // The first argument is the destination. Its own attachment 9 is destroyed and two clones
        // are made, so four objects are alive.
        DIAMOND::CopyAttachments(copy, d);
        EXPECT_EQ(CountedAttachment::alive, 4);
        EXPECT_EQ(copy.FindAttachment(9), nullptr);
        ASSERT_NE(copy.FindAttachment(21), nullptr);
        EXPECT_NE(copy.FindAttachment(21), d.FindAttachment(21)) << "a clone, not a shared object";
    }
    EXPECT_EQ(CountedAttachment::alive, 0);
}

TEST(DiamondAttachmentTest, RecordLayoutAndRoundTrip)
{
    DIAMOND d;
    d.AddAttachment(std::make_unique<CountedAttachment>(3, "xyz"));
    d.AddAttachment(std::make_unique<CountedAttachment>(1, ""));
    // The section size is 27: 8 for tag and count, 8 for the empty attachment and 8 + 3 for "xyz".
    // With the 8-byte section header the record is 35 bytes.
    const std::string bytes = recordOf(d);
    // Bucket order: id 1 before id 3.
    const std::string expected =
        words({0x00013256, 8 + 8 + 11}) + "APD1" + words({2, 1001, 0}) + words({1003, 3}) + "xyz";
    EXPECT_EQ(bytes, expected);
    // The explicit length keeps the final zero byte, which a plain C string would drop.
    EXPECT_EQ(bytes.substr(0, 4), std::string("\x56\x32\x01\x00", 4));
    EXPECT_EQ(d.AttachmentRecordSize(), bytes.size());

    DIAMOND back;
    back.AddAttachment(std::make_unique<CountedAttachment>(77, "replaced"));
    Archive in = Archive::Loading(bytes + "tail");
    std::string error;
    ASSERT_TRUE(back.ReadAttachmentRecord(in, error)) << error;
    EXPECT_EQ(in.Position(), bytes.size()) << "reads the record only";
    EXPECT_EQ(back.AttachmentCount(), 2);
    EXPECT_EQ(back.FindAttachment(77), nullptr);
    // With no reader for the type code, the data comes back as an opaque attachment filed under
    // the record code 1003, not under the id 3 it was written from.
    auto* xyz = dynamic_cast<OpaqueAttachment*>(back.FindAttachment(1003));
    ASSERT_NE(xyz, nullptr);
    EXPECT_EQ(xyz->Data(), "xyz");
    EXPECT_EQ(recordOf(back), bytes) << "written back unchanged";

    Archive body = Archive::Storing();
    back.WriteAttachmentBody(body);
    // The body is the record without its first 8 bytes, the section id and size.
    EXPECT_EQ(body.Bytes(), bytes.substr(8));
    DIAMOND fromBody;
    Archive bodyIn = Archive::Loading(body.Bytes());
    ASSERT_TRUE(fromBody.ReadAttachmentBody(bodyIn, error)) << error;
    EXPECT_EQ(recordOf(fromBody), bytes);
}

TEST(DiamondAttachmentTest, BadRecordsFailAndKeepTheAttachments)
{
    DIAMOND source;
    source.AddAttachment(std::make_unique<CountedAttachment>(2, "abcd"));
    const std::string good = recordOf(source);
    // Adding 16 to this wraps a 32-bit sum to 0, so these cases also fail a bounds check that adds
    // before it compares.
    const uint32_t huge = 0xFFFFFFF0u;
    // The last case has all its bytes present, but its section size of 19 is one short of the 8 +
    // 8 + 4 that the attachment needs.
    std::vector<std::pair<const char*, std::string>> cases = {
        {"empty", ""},
        {"not a section", words({0x00013257, 8}) + "APD1" + words({0})},
        {"section of no size", words({0x00003256}) + "APD1" + words({0})},
        {"wrong tag", words({0x00013256, 8}) + "APD2" + words({0})},
        {"section past the end", words({0x00013256, huge}) + "APD1" + words({0})},
        {"huge count", words({0x00013256, 8}) + "APD1" + words({huge})},
        {"count beyond the section", words({0x00013256, 8}) + "APD1" + words({1, 5, 0})},
        {"data size past the end", words({0x00013256, 24}) + "APD1" + words({1, 5, huge}) + "abcd"},
        {"data size past the section", words({0x00013256, 19}) + "APD1" + words({1, 5, 4}) + "abcd"},
    };
    // The good record is 28 bytes, so the cuts at 1, 4, 7 and on to 25 fall in the header, the
    // attachment header and the data.
    for (size_t cut = 1; cut < good.size(); cut += 3)
        cases.emplace_back("truncated", good.substr(0, cut));
    for (const auto& [what, bytes] : cases) {
        DIAMOND d;
        d.AddAttachment(std::make_unique<CountedAttachment>(9, "kept"));
        Archive in = Archive::Loading(bytes);
        std::string error;
        EXPECT_FALSE(d.ReadAttachmentRecord(in, error)) << what << " " << bytes.size();
        EXPECT_FALSE(error.empty()) << what;
        // A failed read must leave the old attachments in place, so nothing may be replaced until
        // the whole record has been accepted.
        EXPECT_EQ(d.AttachmentCount(), 1) << what;
        EXPECT_NE(d.FindAttachment(9), nullptr) << what;
    }
}

TEST(StorageDiamondParametersTest, KindsAreSeparateAndArraysCopy)
{
    CStorageDiamondParameters s;
    s.SetRealArray(4, nullptr, 0);
    const double* reals = nullptr;
    int32_t count = -1;
    // An array set as empty fails through the pointer form but succeeds through the vector form,
    // which also clears the caller's vector. A key that was not set fails there too.
    EXPECT_FALSE(s.GetRealArray(4, reals, count)) << "empty array";
    std::vector<double> realVector{1.0};
    EXPECT_TRUE(s.GetRealDevoru(4, realVector));
    EXPECT_TRUE(realVector.empty());
    EXPECT_FALSE(s.GetRealDevoru(5, realVector));

    s.SetInt(7, 3);
    double real;
    // Key 7 holds an integer, and reading it as a real fails instead of converting.
    EXPECT_FALSE(s.GetReal(7, real));
    int32_t whole = 0;
    EXPECT_TRUE(s.GetInt(7, whole));
    EXPECT_EQ(whole, 3);

    s.SetTextPointer(2, "abc");
    std::string text;
    EXPECT_TRUE(s.GetText(2, text));
    EXPECT_EQ(text, "abc");
    const char* pointer = nullptr;
    EXPECT_TRUE(s.GetTextPointer(2, pointer));
    EXPECT_STREQ(pointer, "abc");
    EXPECT_FALSE(s.GetText(7, text));

    int32_t source[3] = {1, 2, 3};
    s.SetIntArray(8, source, 3);
    // Changing the caller's array afterwards must not show in the store.
    source[0] = 99;
    const int32_t* ints = nullptr;
    ASSERT_TRUE(s.GetIntArray(8, ints, count));
    EXPECT_EQ(count, 3);
    EXPECT_EQ(ints[0], 1) << "a copy";
    // The vector and pointer forms share one entry per key, so this replaces the three integers
    // set above.
    s.SetIntDevoru(8, {5});
    std::vector<int32_t> intVector;
    ASSERT_TRUE(s.GetIntDevoru(8, intVector));
    EXPECT_EQ(intVector, std::vector<int32_t>{5});
    s.SetReal(8, 0.5);
    EXPECT_TRUE(s.GetReal(8, real));
    EXPECT_EQ(real, 0.5);
}

}  // namespace diamond_test
