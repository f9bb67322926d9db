// The numbered process settings: defaults, setting rules, listeners, the
// "MUI2" record and the 23-section block.

#include "Diamond/AlgorithmList.h"
#include "Marking/panel/MarkingOutPanel.h"
#include "Marking/process/ProcessValues.h"
#include "Photo/PHOTO/PhotoDevice.h"
#include "document/CurrentProject.h"
#include "document/FullBasis.h"
#include "document/MemoryStream.h"
#include "mainlib/EngineError.h"
#include "mainlib/StationSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace process_values_test {

// Records the notices of PROCESS_VALUES in their order of arrival. The object's own address
// travels as the callback's data pointer, so a Heard must stay in place and alive for as long as
// the values can still notify it.
struct Heard {
    std::vector<std::pair<int, int>> calls;
    static void Callback(void* data, int a, int b) { static_cast<Heard*>(data)->calls.emplace_back(a, b); }
    // Reduces the notices to their ids, so a test compares both content and order with a plain
    // list. The second number of a notice is expected to be 2; another number fails the test here,
    // at the call of ids().
    std::vector<int> ids() const
    {
        std::vector<int> out;
        for (const auto& c : calls) {
            EXPECT_EQ(c.second, 2);
            out.push_back(c.first);
        }
        return out;
    }
};

class ProcessValuesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The fixture takes a reference of its own and gives it back in TearDown. gtest runs
        // TearDown before it destroys the fixture's members, so the values are let go while heard,
        // their listener, still exists.
        values = new PROCESS_VALUES;
        values->addRef();
        values->advise(&Heard::Callback, &heard);
    }
    // The stone ID, the scale weight and the catalogue the blocks set.
    void TearDown() override
    {
        values->release();
        // These three live outside the values object, so releasing it leaves them set. Without the
        // reset the next test would start with this one's stone ID, weight and methods.
        SetStoneId(nullptr);
        SetScaleWeight(0);
        CurrentAlgorithmList().assign(nullptr);
    }

    int getInt(int id)
    {
        // An unlikely start value makes a getValue that answers 0 without writing show up as a
        // wrong number instead of a chance match.
        int v = -12345;
        EXPECT_EQ(values->getValue(id, PROPERTY_INT, &v), 0) << id;
        return v;
    }
    double getDouble(int id)
    {
        double v = -1;
        EXPECT_EQ(values->getValue(id, PROPERTY_DOUBLE, &v), 0) << id;
        return v;
    }
    // A text travels as the address of a char pointer in both directions, so getText passes &t and
    // setText passes the address of its own parameter. A null text reads as an empty string here.
    std::string getText(int id)
    {
        const char* t = nullptr;
        EXPECT_EQ(values->getValue(id, PROPERTY_TEXT, &t), 0);
        return t ? t : "";
    }
    int setInt(int id, int v) { return values->setValue(id, PROPERTY_INT, &v); }
    int setDouble(int id, double v) { return values->setValue(id, PROPERTY_DOUBLE, &v); }
    int setText(int id, const char* t) { return values->setValue(id, PROPERTY_TEXT, &t); }

    PROCESS_VALUES* values = nullptr;
    Heard heard;
};

TEST_F(ProcessValuesTest, ResetGivesTheDefaults)
{
    // Two settings are moved off their defaults first, so the 3.0 and the 111 expected below show
    // that reset() put them back. The notices of these two writes are cleared before the reset is
    // listened to.
    setDouble(1, 7);
    setInt(114, 5);
    heard.calls.clear();
    values->reset();
    // A reset announces 15 and then 5, although 1 and 114 changed too, and refresh() gives the
    // same pair. A listener therefore cannot wait for a notice per changed setting after a reset.
    EXPECT_EQ(heard.ids(), (std::vector<int>{15, 5}));
    heard.calls.clear();
    values->refresh();
    EXPECT_EQ(heard.ids(), (std::vector<int>{15, 5}));
    EXPECT_DOUBLE_EQ(getDouble(1), 3.0);
    EXPECT_DOUBLE_EQ(getDouble(4), 0.18);
    EXPECT_EQ(getInt(5), 5);
    // Setting 5 holds the id of a resolution and 15 its index in the table. The index is looked
    // up, not written as a number, so the test holds if the rows of the table move.
    int index = -1;
    ASSERT_EQ(FindPhotoResolution(index, 5), 1);
    EXPECT_EQ(getInt(15), index);
    EXPECT_EQ(getInt(114), 111);
    EXPECT_EQ(getInt(156), 0);
    EXPECT_EQ(getInt(66), -1);
    EXPECT_EQ(getText(121), "Photo%03i.bmp");
    EXPECT_EQ(getText(122), "Scene%03i.bmp");
    // Word A 0x0C: 14 and 16 on, 13 and 17 off.
    EXPECT_EQ(getInt(13), 0);
    EXPECT_EQ(getInt(14), 1);
    EXPECT_EQ(getInt(16), 1);
    EXPECT_EQ(getInt(17), 0);

    // The order matters as well as the content, because the two vectors are compared element by
    // element. An id added to the values' list has to be added here at the same place.
    const std::vector<int> display = {12, 13, 14, 49, 15, 1, 59, 61, 60, 62, 72, 4, 51, 52, 53, 73, 54, 56, 57, 58,
                                      74, 75, 83, 84, 96, 97, 136, 98, 79, 82, 81, 80, 63, 66, 64, 65, 67, 68, 69,
                                      70, 85, 86, 87, 88, 90, 91, 92, 93, 94, 99, 104, 95, 101, 102, 103, 156, 126,
                                      127};
    std::vector<int> ids(100, 0);
    // The count goes in as the room in the array and comes back as the number of ids written,
    // which is why the array is cut to it before the comparison.
    int count = 100;
    ASSERT_EQ(values->listIds(ids.data(), &count), 0);
    ids.resize(count);
    EXPECT_EQ(ids, display);
    // With room for 3 the list stops at 3 and still writes inside the array, which holds 58 ids by
    // now.
    count = 3;
    values->listIds(ids.data(), &count);
    EXPECT_EQ(count, 3);

    // The view lists the groups and 55 too, and answers groups.
    PROCESS_VALUES_VIEW* view = new PROCESS_VALUES_VIEW(values);
    count = 100;
    ids.assign(100, 0);
    view->listIds(ids.data(), &count);
    // The values list 58 ids, so the view has to answer 62. The view reads through the same values
    // object, which is why the group below can give the angle 34.
    EXPECT_EQ(count, static_cast<int>(display.size()) + 4);
    CALLBACK_LIST* group = nullptr;
    ASSERT_EQ(view->getValue(77, PROPERTY_POINTER, &group), 0);
    count = 100;
    group->listIds(ids.data(), &count);
    EXPECT_EQ(count, 14);
    double angle = 0;
    EXPECT_EQ(group->getValue(34, PROPERTY_DOUBLE, &angle), 0);
    EXPECT_DOUBLE_EQ(angle, 20.0);
    // A group fetched as a pointer is released by its caller, and it goes before the view that
    // handed it out.
    group->release();
    view->release();
}

// One accepted set and the notices it gives, or a refusal that changes
// nothing and tells nobody.
struct SetCase {
    const char* what;
    int id;
    double value;
    int answer;
    std::vector<int> notices;
    // The setting read back may differ from the one set, so a case can check a coupled setting:
    // "id 6 sets the index too" writes 6 to setting 5 and expects index 5 from setting 15.
    int readId;
    double readBack;
};

// The laser values of a darkness are the station's settings: its speed
// (46), its passes (47) and its extra copy (48) are entries of "Laser 5
// Linear Speed" and "Laser 5 Linear Status"; a write goes there.
TEST_F(ProcessValuesTest, TheLaserValuesOfADarknessAreTheStationSettings)
{
    auto* speeds = static_cast<double*>(RegistryValue("Laser 5 Linear Speed"));
    auto* status = static_cast<int32_t*>(RegistryValue("Laser 5 Linear Status"));
    ASSERT_NE(speeds, nullptr);
    ASSERT_NE(status, nullptr);
    // The two arrays belong to the station settings and outlive this test. Five entries of each
    // are copied so the writes below can be undone at the end.
    const std::vector<double> savedSpeeds(speeds, speeds + 5);
    const std::vector<int32_t> savedStatus(status, status + 5);
    // For darkness d the speed and the passes sit at index 1 + d, while entry 0 of the status
    // holds one copy bit per darkness. Darkness 2 thus reads speeds[2 + 1], status[2 + 1] and bit
    // 2 of status[0].
    for (int d = 0; d < 4; ++d) {
        SCOPED_TRACE(d);
        ASSERT_EQ(setDouble(45, d), 0);
        EXPECT_DOUBLE_EQ(getDouble(46), speeds[1 + d]);
        EXPECT_DOUBLE_EQ(getDouble(47), status[1 + d]);
        EXPECT_DOUBLE_EQ(getDouble(48), (status[0] >> d) & 1);
    }
    // Setting 45 chooses which entries the next three writes reach, so it comes first. Darkness 3
    // maps to index 4 of both arrays and to bit 3 of status[0], whose mask is 8.
    ASSERT_EQ(setDouble(45, 3), 0);
    ASSERT_EQ(setDouble(47, 7), 0);
    ASSERT_EQ(setDouble(48, 0), 0);
    ASSERT_EQ(setDouble(46, 0.25), 0);
    EXPECT_EQ(status[4], 7);
    EXPECT_EQ(status[0] & 8, 0);
    EXPECT_DOUBLE_EQ(speeds[4], 0.25);
    std::copy(savedSpeeds.begin(), savedSpeeds.end(), speeds);
    std::copy(savedStatus.begin(), savedStatus.end(), status);
}

TEST_F(ProcessValuesTest, SettingRules)
{
    // The cases run in this order on one set of values, and later ones rely on what earlier ones
    // left. The angle's second 100 is refused because the first already stored 80, and "passes
    // beyond 10" reads the passes of the darkness 2 chosen two cases before it.
    const std::vector<SetCase> cases = {
        {"an id outside the resolution table", 5, 99, 1, {}, 5, 5},
        {"index 3 picks id 4", 15, 3, 0, {5, 15}, 5, 4},
        {"id 6 sets the index too", 5, 6, 0, {15, 5}, 15, 5},
        {"angle above 80 stores 80", 34, 100, 0, {34}, 34, 80},
        {"above 80 again is refused", 34, 100, 1, {}, 34, 80},
        {"negative stores 0", 34, -1, 0, {34}, 34, 0},
        {"negative at 0 is refused", 34, -1, 1, {}, 34, 0},
        {"darkness tells the laser values first", 45, 2, 0, {46, 47, 48, 45}, 45, 2},
        {"darkness beyond 3", 45, 4, 1, {}, 45, 2},
        // The passes of darkness 2: the station setting's default 2.
        {"passes beyond 10", 47, 11, 1, {}, 47, 2},
        {"passes within", 47, 10, 0, {47}, 47, 10},
        {"passes back", 47, 2, 0, {47}, 47, 2},
        {"negative precision", 1, -0.5, 1, {}, 1, 3},
        {"side beyond 3", 51, 4, 1, {}, 51, 0},
        {"side full", 53, 3, 0, {53}, 53, 3},
        {"main offset beyond 2", 103, 3, 1, {}, 103, 0},
        {"no value for 2", 2, 1, 1, {}, 59, 2},
        {"85 is read only", 85, 1, 1, {}, 85, 0},
        {"base number", 114, 50, 0, {115, 114}, 115, 50},
        {"unknown id", 9999, 1, 1, {}, 114, 50},
    };
    for (const SetCase& c : cases) {
        // Clearing per case lets an empty list prove that a refused value told nobody. A refusal
        // answers 1 and an accepted value 0.
        heard.calls.clear();
        EXPECT_EQ(setDouble(c.id, c.value), c.answer) << c.what;
        EXPECT_EQ(heard.ids(), c.notices) << c.what;
        EXPECT_DOUBLE_EQ(getDouble(c.readId), c.readBack) << c.what;
    }
}

TEST_F(ProcessValuesTest, HolderKindAndImageCount)
{
    // Holder kind 3 fixes the image count 115 at 20. The base number 114 can still be set to 7
    // meanwhile, but it shows in 115 after the kind goes back to 1.
    ASSERT_EQ(setInt(100, 3), 0);
    EXPECT_EQ(heard.ids(), (std::vector<int>{115, 100}));
    EXPECT_EQ(getInt(100), 3);
    EXPECT_EQ(getInt(115), 20);
    EXPECT_EQ(getInt(112), 18);
    EXPECT_EQ(getInt(96), 1);
    EXPECT_EQ(getInt(73), 0);
    setInt(114, 7);
    EXPECT_EQ(getInt(115), 20);

    ASSERT_EQ(setInt(100, 1), 0);
    EXPECT_EQ(getInt(100), 1);
    EXPECT_EQ(getInt(84), 1);
    EXPECT_EQ(getInt(115), 7);
    // 360 degrees doubles, image magnification 3 multiplies by four; the
    // count set back is divided the same way.
    setInt(75, 1);
    // The base of 7 gives 7 * 2 * 4 = 56 images. Writing 80 to 115 goes the other way, 80 / 8 =
    // 10, and the result is stored in 114. A count of 0 and a holder kind of 4 are refused.
    setInt(116, 3);
    EXPECT_EQ(getInt(115), 56);
    ASSERT_EQ(setInt(115, 80), 0);
    EXPECT_EQ(getInt(114), 10);
    EXPECT_EQ(setInt(115, 0), 1);
    EXPECT_EQ(setInt(100, 4), 1);
}

TEST_F(ProcessValuesTest, FileNameFormatsTakeOnlyOneIntegerConversion)
{
    // Just one conversion of an int may remain after the "%%" pairs are skipped. Flags and a width
    // pass; a length such as "l", a precision, a text conversion, a second number or a lone "%" at
    // the end do not, since the name is later made from a single int.
    const struct {
        const char* text;
        int answer;
    } cases[] = {
        {"Shot%04d.bmp", 0}, {"100%%_%-3i.bmp", 0}, {"Photo.bmp", 1}, {"%s.bmp", 1}, {"%i_%i.bmp", 1},
        {"%n", 1}, {"%ld.bmp", 1}, {"%.3i", 1}, {"tail%", 1},
    };
    for (const auto& c : cases) {
        heard.calls.clear();
        // The text is copied before the write, so a refused format can be compared with what was
        // there, whichever accepted case came before.
        const std::string before = getText(121);
        EXPECT_EQ(setText(121, c.text), c.answer) << c.text;
        EXPECT_EQ(getText(121), c.answer == 0 ? std::string(c.text) : before) << c.text;
        EXPECT_EQ(heard.calls.size(), c.answer == 0 ? 1u : 0u) << c.text;
    }
    // This text has one valid conversion but 1102 characters, so it is its length that gets it
    // refused. The int offered to 122 next fails on its type, and the default is still there after
    // both.
    const std::string longText = std::string(1100, 'a') + "%i";
    EXPECT_EQ(setText(122, longText.c_str()), 1);
    EXPECT_EQ(setInt(122, 3), 1);
    EXPECT_EQ(getText(122), "Scene%03i.bmp");
}

TEST_F(ProcessValuesTest, DescriptionsAndConversions)
{
    PROPERTY_DESCRIPTOR d;
    ASSERT_EQ(values->describe(136, 1, &d), 0);
    EXPECT_STREQ(d.name, "Scan mode");
    EXPECT_EQ(d.editKind, 4);
    // For a setting with choices the extra field carries the address of a PROPERTY_CHOICES, cast
    // to a number. For 82 below it is a plain number, 4, so the edit kind has to be known before
    // extra is read as an address.
    const auto* choices = reinterpret_cast<const PROPERTY_CHOICES*>(d.extra);
    ASSERT_EQ(choices->count, 4);
    EXPECT_STREQ(choices->texts[3], "High Accuracy");
    ASSERT_EQ(values->describe(15, 1, &d), 0);
    choices = reinterpret_cast<const PROPERTY_CHOICES*>(d.extra);
    EXPECT_GE(choices->count, 5);
    ASSERT_EQ(values->describe(82, 1, &d), 0);
    EXPECT_EQ(d.extra, 4);
    EXPECT_EQ(values->describe(82, 2, &d), 1);
    EXPECT_EQ(values->describe(106, 1, &d), 1);
    // A text does not convert to a number; a switch reads as double too.
    const char* text = "3";
    EXPECT_EQ(values->setValue(1, PROPERTY_TEXT, &text), 1);
    EXPECT_DOUBLE_EQ(getDouble(16), 1.0);
}

std::string Bytes(const MEMORY_STREAM& stream)
{
    return std::string(reinterpret_cast<const char*>(stream.data()), stream.size());
}

TEST_F(ProcessValuesTest, FixedRecordAtItsOffsetsAndOlderTags)
{
    setDouble(1, 1.25);
    setInt(57, 9);
    setDouble(82, 0.5);
    setInt(81, 6);
    MEMORY_STREAM out(16);
    values->writeRecord(out, 0);
    ASSERT_EQ(out.size(), 128u);
    ASSERT_EQ(values->recordSize(out, 0), 128);
    EXPECT_EQ(std::memcmp(out.data(), "MUI2", 4), 0);
    double d;
    // The record is packed: the tag takes bytes 0 to 3 and the double of setting 1 starts at 4.
    // Copying with memcpy avoids reading a double at an address that need not suit its alignment.
    std::memcpy(&d, out.data() + 4, 8);
    EXPECT_DOUBLE_EQ(d, 1.25);
    int32_t i;
    std::memcpy(&i, out.data() + 48, 4);
    EXPECT_EQ(i, 9);
    std::memcpy(&i, out.data() + 116, 4);
    EXPECT_EQ(i, 6);
    // The double of setting 82 fills bytes 120 to 127 and so ends the 128-byte record.
    std::memcpy(&d, out.data() + 120, 8);
    EXPECT_DOUBLE_EQ(d, 0.5);

    // Read back into fresh values; then a "MUI1" of the first 60 bytes
    // keeps the rest.
    PROCESS_VALUES other;
    MEMORY_STREAM in(128);
    in.write(out.data(), 128);
    other.readRecord(in, 0);
    MEMORY_STREAM again(16);
    other.writeRecord(again, 0);
    EXPECT_EQ(Bytes(again), Bytes(out));

    PROCESS_VALUES older;
    // Setting 57 lies at bytes 48 to 51, inside the first 60, and is read as 9. Setting 81 starts
    // at 116, beyond them, so it keeps its default 3 although the longer record holds 6.
    std::string mui1 = Bytes(out).substr(0, 60);
    mui1[3] = '1';
    MEMORY_STREAM in1(64);
    in1.write(mui1.data(), 60);
    older.readRecord(in1, 0);
    int v = 0;
    older.getValue(57, PROPERTY_INT, &v);
    EXPECT_EQ(v, 9);
    older.getValue(81, PROPERTY_INT, &v);
    EXPECT_EQ(v, 3);

    // A short record or a resolution outside the table changes nothing.
    PROCESS_VALUES bad;
    // The tag still says "MUI2", which calls for 128 bytes, and 100 are there. Both failing reads
    // go into the same object, whose setting 1 must stay at 3.0 and not take the 1.25 of the
    // record.
    MEMORY_STREAM shortIn(64);
    shortIn.write(out.data(), 100);
    EXPECT_THROW(bad.readRecord(shortIn, 0), _ErrorState);
    std::string wrong = Bytes(out);
    wrong[20] = 99;
    MEMORY_STREAM wrongIn(128);
    wrongIn.write(wrong.data(), 128);
    EXPECT_THROW(bad.readRecord(wrongIn, 0), _ErrorState);
    bad.getValue(1, PROPERTY_DOUBLE, &d);
    EXPECT_DOUBLE_EQ(d, 3.0);
}

// The block with each section's size, for rewriting one.
struct Block {
    std::string bytes;
    int count() const { return static_cast<int>(uint8_t(bytes[2]) | uint8_t(bytes[3]) << 8); }
};

// A process object with a record of its own.
struct FourBytes : OBJECT {
    // The size and the bytes written have to agree: the block stores a size for its sections and
    // readRecord refuses one that does not fit.
    int getSize(STREAM&) override { return 4; }
    void write(STREAM& stream) override { stream.write("PRC1", 4); }
};

TEST_F(ProcessValuesTest, SectionBlockRoundTrips)
{
    SetStoneId("STONE-7");
    SetScaleWeight(1.75);
    CurrentAlgorithmList().createStandard();
    const int catalogueSize = CurrentAlgorithmList().recordSize();
    // These values differ from what a new PROCESS_VALUES holds, so finding them in the second
    // object shows that they came through the block.
    setInt(156, 42);
    setInt(136, 3);
    setInt(118, 2);
    setInt(112, 10);
    setDouble(35, 0.125);
    OBJECT* process = new FourBytes;
    values->setValue(157, PROPERTY_POINTER, &process);
    BASIS placed = getIdentityBasis();
    placed.shift = DEVORU(1, 2, 3);
    LinkObjects(process, new FULL_BASIS(placed));

    MEMORY_STREAM out(64);
    values->writeRecord(out, 1);
    EXPECT_EQ(static_cast<int>(out.size()), values->recordSize(out, 1));
    // The header takes 4 + 4 * 23 = 96 bytes: one word and a size for each of the 23 sections. The
    // 7 is the length of "STONE-7", so a different stone ID changes the total.
    EXPECT_EQ(static_cast<int>(out.size()), 96 + 212 + 8 + catalogueSize + 4 + 7 + 4);

    // The block also carries the stone ID, the weight and the catalogue, which are process-wide.
    // They are spoiled before the read, or the checks would pass on the old contents.
    SetStoneId("other");
    SetScaleWeight(0);
    CurrentAlgorithmList().algorithms.clear();
    PROCESS_VALUES other;
    MEMORY_STREAM in(out.size());
    in.write(out.data(), static_cast<int>(out.size()));
    other.readRecord(in, 1);
    EXPECT_STREQ(GetStoneId(), "STONE-7");
    EXPECT_DOUBLE_EQ(GetScaleWeight(), 1.75);
    EXPECT_EQ(CurrentAlgorithmList().recordSize(), catalogueSize);
    int v = 0;
    other.getValue(156, PROPERTY_INT, &v);
    EXPECT_EQ(v, 42);
    other.getValue(136, PROPERTY_INT, &v);
    EXPECT_EQ(v, 3);
    other.getValue(112, PROPERTY_INT, &v);
    EXPECT_EQ(v, 10);
    ASSERT_NE(other.processObject(), nullptr);
    // The placement is not a field of the process object but a FULL_BASIS linked to it, and
    // reading has to restore the link as well as the object.
    const FULL_BASIS* basis = FindLinkedFullBasis(other.processObject());
    ASSERT_NE(basis, nullptr);
    EXPECT_DOUBLE_EQ(basis->placement.shift.y, 2.0);
    // Writing the second object again and comparing all bytes also covers the settings that are
    // not checked one by one above.
    MEMORY_STREAM again(64);
    other.writeRecord(again, 1);
    EXPECT_EQ(Bytes(again), Bytes(out));
}

TEST_F(ProcessValuesTest, OlderBlocksAndBadSizes)
{
    SetStoneId("S");
    CurrentAlgorithmList().algorithms.clear();
    MEMORY_STREAM out(64);
    values->writeRecord(out, 1);
    const std::string full = Bytes(out);
    // Keep the oldest k sections: header of k sizes, then the tail.
    auto older = [&](int k) {
        int tail = 0;
        // Sizes and data run from the newest section to the oldest, so an older block is the end
        // of both. For k = 8 the sizes start at 4 + 4 * 15 = 64, and the data are as many bytes
        // from the back as those eight sizes add up to.
        for (int i = 0; i < k; ++i) {
            uint32_t size;
            std::memcpy(&size, full.data() + 4 + 4 * (23 - k + i), 4);
            tail += static_cast<int>(size);
        }
        std::string b(4, '\0');
        // The high half of the first word is the number of sections and the low half is the mark
        // of the block. For k = 23 the result equals the full block again.
        const uint32_t word = (uint32_t(k) << 16) | 0x3256;
        std::memcpy(&b[0], &word, 4);
        b += full.substr(4 + 4 * (23 - k), 4 * k);
        b += full.substr(full.size() - tail);
        return b;
    };
    // Word C's bits 10-15 are rebuilt from bits 3-4 (the written
    // precision code 20 of type 2 gives 0x8800: 117 on, 118 still 2) only
    // for at most 5 sections; "Scan mode" becomes 1 for at most 8.
    const struct {
        int k;
        int scanMode;
        int bothBounds;
    } cases[] = {{8, 1, 0}, {5, 1, 1}, {12, 0, 0}, {23, 0, 0}};
    for (const auto& c : cases) {
        PROCESS_VALUES target;
        // Setting 136 is put to 0 first, so a 1 found after reading must come from the rule for
        // blocks of at most 8 sections.
        int v = 0;
        target.setValue(136, PROPERTY_INT, &v);
        const std::string b = older(c.k);
        MEMORY_STREAM in(b.size());
        in.write(b.data(), static_cast<int>(b.size()));
        target.readRecord(in, 1);
        v = -1;
        target.getValue(136, PROPERTY_INT, &v);
        EXPECT_EQ(v, c.scanMode) << c.k;
        target.getValue(117, PROPERTY_INT, &v);
        EXPECT_EQ(v, c.bothBounds) << c.k;
        target.getValue(118, PROPERTY_INT, &v);
        EXPECT_EQ(v, 2) << c.k;
    }

    // A section size that disagrees, a short block, a process object
    // longer than its section: refused, nothing changed.
    std::vector<std::string> bad;
    std::string sizeWrong = full;
    // The size at index i of the header belongs to section 22 - i, so index 22 is section 0 and
    // index 1 is section 21.
    sizeWrong[4 + 4 * 22] = 5;  // section 0 of 5 bytes
    bad.push_back(sizeWrong);
    bad.push_back(full.substr(0, full.size() - 3));
    std::string huge = full;
    // This size is 2147483632, and 16 more already pass the largest int. Adding the sizes up in an
    // int would overflow, and the block must be refused all the same.
    const uint32_t big = 0x7FFFFFF0;
    std::memcpy(&huge[4 + 4 * 1], &big, 4);  // section 21
    bad.push_back(huge);
    // The stone ID text (section 9) and the process object (section 15)
    // claim more bytes than their sections hold.
    const int catalogue = CurrentAlgorithmList().recordSize();
    const size_t processAt = 96 + 4 + catalogue + 8 + 68;
    const size_t stoneAt = processAt + 4 + 4 + 4 + 4 + 16 + 52;
    // Checks the computed place before it is used: the ID is stored as a length of 1 in four bytes
    // and then "S". If a section grew, the test stops here instead of changing the wrong byte.
    ASSERT_EQ(full.substr(stoneAt, 5), std::string("\x01\0\0\0S", 5));
    for (size_t at : {stoneAt, processAt}) {
        std::string longer = full;
        // Raises the low byte of a length to 60, while the section sizes in the header stay as
        // they were. The total still fits, so the contradiction shows up inside the section.
        longer[at] = 60;
        bad.push_back(longer);
    }
    for (const std::string& b : bad) {
        PROCESS_VALUES target;
        // A refused block must leave both the object and the process-wide stone ID alone, so each
        // gets a value that the block does not hold.
        int v = 7;
        target.setValue(156, PROPERTY_INT, &v);
        SetStoneId("kept");
        MEMORY_STREAM in(b.size());
        in.write(b.data(), static_cast<int>(b.size()));
        EXPECT_THROW(target.readRecord(in, 1), _ErrorState);
        target.getValue(156, PROPERTY_INT, &v);
        EXPECT_EQ(v, 7);
        EXPECT_STREQ(GetStoneId(), "kept");
    }
}

TEST(MarkingPanelProcessValues, ThePanelKeepsOneSetWithTheDefaults)
{
    std::unique_ptr<MarkingOutPanel> panel(NewMarkingOutPanel());
    PROCESS_VALUES* values = panel->processValues();
    ASSERT_NE(values, nullptr);
    // Asking twice gives the same object, and the count of 1 shows that asking adds no reference.
    // A caller that wants to keep the values beyond the panel has to add its own.
    EXPECT_EQ(panel->processValues(), values);
    EXPECT_EQ(values->references(), 1);
    int base = 0;
    EXPECT_EQ(values->getValue(114, PROPERTY_INT, &base), 0);
    EXPECT_EQ(base, 111);
}

}  // namespace process_values_test
