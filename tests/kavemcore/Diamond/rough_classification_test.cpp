// The rough classification: working set, record, capture and install,
// and loading a classification file.

#include "CuttingTestSupport.h"

#include "../../common/TempFolder.h"
#include "Diamond/CuttingLists.h"
#include "Diamond/RoughClassification.h"
#include "document/DiamondStorage.h"
#include "document/MemoryStream.h"
#include "document/Project.h"
#include "mainlib/EngineError.h"
#include "glue_vc/PtrArray.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace rough_classification_test {

using cuttest::RegistryTest;

// Serializes with c.write and copies the result out, because the stream and its buffer end with
// this function. Tests compare the vector's size with the sizes the code reports and patch single
// bytes in it.
std::vector<unsigned char> Bytes(ROUGH_CLASSIFICATION& c)
{
    MEMORY_STREAM out(256);
    c.write(out);
    return std::vector<unsigned char>(out.data(), out.data() + out.size());
}

// The inverse of Bytes. The record is put into a stream and read back with no rewind in between,
// so reading has to start at the first byte written. An empty vector skips the write and gives
// c.read a stream without data. Errors thrown by c.read pass through to the caller.
void ReadInto(ROUGH_CLASSIFICATION& c, const std::vector<unsigned char>& bytes)
{
    MEMORY_STREAM in(bytes.size());
    if (!bytes.empty()) {
        in.write(bytes.data(), static_cast<int>(bytes.size()));
    }
    c.read(in);
}

uint32_t Le32(const unsigned char* p)
{
    // Each byte is widened before its shift, so that a top byte of 0x80 or more does not shift
    // into the sign bit of an int. The caller must supply four readable bytes.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void PutLe32(std::vector<unsigned char>& out, uint32_t v)
{
    // Lowest byte first, so Le32 reads the same value back: 0x00013256 is appended as 56 32 01 00.
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<unsigned char>(v >> (8 * i)));
    }
}

// The record cut down to its first `keep` sections (oldest first).
std::vector<unsigned char> OlderRecord(const std::vector<unsigned char>& full, int keep)
{
    uint32_t sizes[4];
    for (int s = 0; s < 4; ++s) {
        // The four size words follow the header word, newest section first: sizes[3] is at offset
        // 4 and sizes[0] at offset 16. The index is turned round so that sizes[s] belongs to
        // section s, counted from the oldest.
        sizes[s] = Le32(full.data() + 4 + 4 * (3 - s));
    }
    std::vector<unsigned char> out;
    // The upper half of the header word is the number of sections and the lower half a fixed mark;
    // keep = 2 gives 0x00023256.
    PutLe32(out, (uint32_t(keep) << 16) | 0x3256);
    size_t dropped = 0;
    // The section data is also stored newest first, so the sections to drop form a prefix of the
    // data. With keep = 2, dropped is sizes[3] + sizes[2].
    for (int s = 3; s >= keep; --s) {
        dropped += sizes[s];
    }
    for (int s = keep - 1; s >= 0; --s) {
        PutLe32(out, sizes[s]);
    }
    // 20 bytes are the header word and the four size words of the full record. Skipping them and
    // the dropped sections leaves the data of the kept ones, unchanged and in order.
    out.insert(out.end(), full.begin() + 20 + static_cast<long>(dropped), full.end());
    return out;
}

// A readable picture of the whole live state.
std::string Describe()
{
    std::string text;
    char line[160];
    auto entries = [&](const char* title, const CUTTING_LIST* list) {
        text += title;
        text += ":";
        // A missing list prints "none" and an empty one prints nothing after the colon, so the two
        // states stay distinct when pictures are compared.
        if (!list) {
            text += " none\n";
            return;
        }
        for (CUTTING_ENTRY* e : list->entries) {
            // Flags are printed in decimal (0x105 as 261) and yields to three places, so yield
            // differences well below 0.001 do not show. A stored diamond is reduced to present or
            // absent, since its address changes when a record is read back.
            std::snprintf(line, sizeof line, " %s/%u/%.3f/%.3f/%d", e->getName(), e->flags, e->yieldMin(),
                          e->yieldMax(), e->storedDiamond() ? 1 : 0);
            text += line;
        }
        text += "\n";
    };
    for (ROUGH_GROUP* g : RoughGroupList()) {
        // The current group is recognized by address and not by name, so two groups of the same
        // name would still be told apart.
        text += std::string("group ") + g->getName() + (g == CurrentRoughGroup() ? " (current)" : "") + ":";
        for (size_t i = 0; i < g->entries.size(); ++i) {
            ROUGH_ITEM* item = RoughItemAt(*g, i);
            std::snprintf(line, sizeof line, " %s/%.3f/%.3f", item->getName(), item->yieldMin, item->yieldMax);
            text += line;
        }
        text += "\n";
    }
    for (CUTTING_LIST* l : RoughCuttingLists()) {
        // The joined title is a temporary that lives until the whole call ends, so the pointer
        // from c_str() stays valid inside the lambda.
        entries((std::string("list ") + l->getName() + (l == CurrentRoughCuttingList() ? " (current)" : "")).c_str(),
                l);
    }
    // The order matters to the tests: everything before "applied:" (groups, lists and the edited
    // set) must survive a save and load unchanged, while the two parts after it may lose flags or
    // yields.
    entries("edited", &EditedCustomSet());
    entries("applied", &AppliedCustomSet());
    entries("working", WorkingSet());
    return text;
}

// Uses up the array: the names are copied into strings first, then the items are deleted, so the
// caller must not touch the pointer again.
std::vector<std::string> ItemNames(PtrArray* items)
{
    std::vector<std::string> names;
    for (int i = 0; i < items->getCount(); ++i) {
        names.push_back(static_cast<CuttingListItem*>(items->get(i))->name());
    }
    DeleteCuttingListItems(items);
    return names;
}

// The classification is global state shared by all tests in the process, so it is cleared on both
// sides of each test: after the base fixture is set up, and before it is torn down.
class RoughClassificationTest : public RegistryTest {
protected:
    void SetUp() override
    {
        RegistryTest::SetUp();
        ClearRoughClassification();
    }
    void TearDown() override
    {
        ClearRoughClassification();
        RegistryTest::TearDown();
    }
    // One group "Stones" (Brilliant, Pear) and a current list naming
    // Brilliant twice and Heart (not in the group).
    static void Fill()
    {
        // The groups, items, lists and entries made here are handed to the live state; the fixture
        // keeps no pointer to them and deletes none itself.
        auto* group = new ROUGH_GROUP("Stones");
        group->add(new ROUGH_ITEM("Brilliant", 0.496, 0.6));
        group->add(new ROUGH_ITEM("Pear", 0.411, 0.6));
        RoughGroupList().push_back(group);
        auto* list = new CUTTING_LIST("Main list");
        // Cutting lists are stored without yields: their entries read
        // back with yieldMin -1 and the name's default yieldMax.
        list->add(new CUTTING_ENTRY("Brilliant", CUTTING_MAIN_LIST, -1.0, -1.0, nullptr));
        // Same cutting in another case and with another flag. The working set must treat it as a
        // duplicate and keep the flags of the first entry.
        list->add(new CUTTING_ENTRY("brilliant", CUTTING_ADDITIONAL_LIST, -1.0, -1.0, nullptr));
        // 0x100 is an extra bit next to the list flag. It shows that bits not used for choosing a
        // list pass through the working set and the record.
        list->add(new CUTTING_ENTRY("Heart", CUTTING_MAIN_LIST | 0x100, -1.0, -1.0, nullptr));
        list->add(new CUTTING_ENTRY("Pear", CUTTING_ADDITIONAL_LIST, -1.0, -1.0, nullptr));
        RoughCuttingLists().push_back(list);
        SetCurrentRoughGroup(group);
        SetCurrentRoughCuttingList(list);
        // The working set is derived from the current group and the current list, so both have to
        // be set before this call.
        RebuildWorkingSet();
        // One custom entry with a stored diamond and one without, so that the record has to keep
        // the difference.
        EditedCustomSet().add(new CUTTING_ENTRY("Brilliant", new DIAMOND_STORAGE(), 3));
        AppliedCustomSet().add(new CUTTING_ENTRY("Pear", nullptr, 2));
        // Yields that differ from the defaults, set so that their loss in the record can be seen.
        AppliedCustomSet().entries[0]->setYieldMin(0.3);
        AppliedCustomSet().entries[0]->setYieldMax(0.7);
    }
};

TEST_F(RoughClassificationTest, TheWorkingSetNamesEachCuttingOnceAndMarksThoseMissingFromTheGroup)
{
    Fill();
    CUTTING_LIST* set = WorkingSet();
    ASSERT_NE(set, nullptr);
    // Four list entries give three: the second Brilliant is dropped, and the order of first
    // appearance stays.
    ASSERT_EQ(set->entries.size(), 3u);
    EXPECT_STREQ(set->entries[0]->getName(), "Brilliant");
    EXPECT_EQ(set->entries[0]->flags, 1u);
    // The list entry itself had -1 for both yields; these numbers come from the group's item of
    // the same name.
    EXPECT_DOUBLE_EQ(set->entries[0]->yieldMin(), 0.496);
    EXPECT_DOUBLE_EQ(set->entries[0]->yieldMax(), 0.6);
    EXPECT_STREQ(set->entries[1]->getName(), "Heart");
    // A cutting the group lacks is kept, not dropped: its flags 0x101 gain the missing mark, and
    // with no group item to take yields from it shows -1 and the default upper yield of 1.
    EXPECT_EQ(set->entries[1]->flags, 0x101u | CUTTING_NOT_IN_ROUGH_GROUP);
    EXPECT_DOUBLE_EQ(set->entries[1]->yieldMin(), -1.0);
    EXPECT_DOUBLE_EQ(set->entries[1]->yieldMax(), 1.0);

    struct Case {
        int request;
        std::vector<std::string> names;
    };
    // Bits 0 and 1 of the request pick entries by their own list flags. Adding 4 removes Brilliant
    // from the result and adding 8 removes Pear. Heart has bit 0 set but is marked as missing from
    // the group, and no request returns it.
    const Case cases[] = {
        {1, {"Brilliant"}}, {2, {"Pear"}}, {3, {"Brilliant", "Pear"}}, {3 | 4, {"Pear"}}, {3 | 8, {"Brilliant"}}, {0, {}}};
    for (const Case& c : cases) {
        EXPECT_EQ(ItemNames(ListCuttingItems(c.request)), c.names) << c.request;
    }
    // The name is matched without regard to case, and the result is the set's own entry, not a
    // copy.
    EXPECT_EQ(FindWorkingCutting("BRILLIANT", set), set->entries[0]);
    EXPECT_EQ(FindWorkingCutting("Pear", set), nullptr);  // bit 0 not set
    EXPECT_EQ(FindWorkingCutting(nullptr, set), nullptr);

    // Without a current group the rebuild leaves an existing but empty set, although a cutting
    // list is still current.
    SetCurrentRoughGroup(nullptr);
    RebuildWorkingSet();
    EXPECT_TRUE(WorkingSet()->entries.empty());
    EXPECT_TRUE(ItemNames(ListCuttingItems(1)).empty());
}

TEST_F(RoughClassificationTest, CaptureWriteReadInstallGivesTheSameStateWithoutBit2AndCustomYields)
{
    Fill();
    const std::string before = Describe();
    std::unique_ptr<ROUGH_CLASSIFICATION> captured(CaptureRoughClassification());
    MEMORY_STREAM sizing(16);
    const std::vector<unsigned char> bytes = Bytes(*captured);
    // Both sizes must equal what write produces: one is asked of the captured object, the other of
    // the live state.
    EXPECT_EQ(static_cast<size_t>(captured->getSize(sizing)), bytes.size());
    EXPECT_EQ(static_cast<size_t>(RoughClassificationSize(sizing)), bytes.size());
    EXPECT_EQ(Le32(bytes.data()), (4u << 16) | 0x3256u);
    EXPECT_EQ(Le32(bytes.data() + 4), 0u);  // section 3 is empty

    ROUGH_CLASSIFICATION read;
    ReadInto(read, bytes);
    EXPECT_EQ(read.hasWorkingSet, 1);
    ASSERT_EQ(read.workingSet.entries.size(), 3u);
    EXPECT_EQ(read.workingSet.entries[1]->flags, 0x101u);  // bit 2 is not stored, others are
    ASSERT_EQ(read.appliedCustom.entries.size(), 1u);
    EXPECT_DOUBLE_EQ(read.appliedCustom.entries[0]->yieldMin(), -1.0);
    EXPECT_DOUBLE_EQ(read.appliedCustom.entries[0]->yieldMax(), -1.0);
    ASSERT_EQ(read.editedCustom.entries.size(), 1u);
    EXPECT_NE(read.editedCustom.entries[0]->storedDiamond(), nullptr);
    EXPECT_EQ(read.roughGroups.size(), 1u);  // a four-section record adds no group

    // Emptied first, so that everything found afterwards can only have come from the record.
    ClearRoughClassification();
    InstallRoughClassification(read);
    std::string expected = before;
    // What the record does not keep: the working set's bit 2 and the
    // custom entries' yields.
    const std::string heart = " Heart/261/";
    // The search starts at "working:" to patch the working set and not the list. 261 is 0x105 and
    // 257 is 0x101, the same flags without bit 2. Had the text not been found, replace would throw
    // and the test would fail.
    expected.replace(expected.find(heart, expected.find("working:")), heart.size(), " Heart/257/");
    // 21 is the length of the searched text, so exactly that entry is replaced.
    expected.replace(expected.find(" Pear/2/0.300/0.700/0"), 21, " Pear/2/-1.000/-1.000/0");
    EXPECT_EQ(Describe(), expected);

    // The installed state is a copy: the object may go.
    read.clear();
    EXPECT_EQ(Describe(), expected);
    // A list entry's lower yield is not stored.
    RoughCuttingLists()[0]->entries[0]->setYieldMin(0.45);
    captured.reset(CaptureRoughClassification());
    ROUGH_CLASSIFICATION second;
    ReadInto(second, Bytes(*captured));
    EXPECT_DOUBLE_EQ(second.cuttingLists[0]->entries[0]->yieldMin(), -1.0);
}

TEST_F(RoughClassificationTest, OlderRecordsRebuildTheWorkingSetAndGainSemipolished)
{
    // Exactly one cutting is registered, which fixes the size of the added group checked below.
    RegisterBrilliant();
    Fill();
    // A stored working set that differs from list and group is kept.
    WorkingSet()->entries[0]->setYieldMin(0.2);
    std::unique_ptr<ROUGH_CLASSIFICATION> captured(CaptureRoughClassification());
    const std::vector<unsigned char> full = Bytes(*captured);
    {
        // With all four sections the stored working set is installed as it is: a rebuild would
        // have given 0.496 from the group and not 0.2.
        ROUGH_CLASSIFICATION read;
        ReadInto(read, full);
        InstallRoughClassification(read);
        EXPECT_DOUBLE_EQ(WorkingSet()->entries[0]->yieldMin(), 0.2);
    }
    // One section holds the groups and lists, a second adds the custom sets. Neither record
    // carries a working set, so hasWorkingSet stays 0 and the install has to derive one.
    for (int keep : {1, 2}) {
        SCOPED_TRACE(keep);
        ROUGH_CLASSIFICATION read;
        ReadInto(read, OlderRecord(full, keep));
        EXPECT_EQ(read.hasWorkingSet, 0);
        EXPECT_EQ(read.editedCustom.entries.size(), keep >= 2 ? 1u : 0u);
        // The stored group comes first and the added one behind it, so the positions of the stored
        // groups do not move.
        ASSERT_EQ(read.roughGroups.size(), 2u);
        EXPECT_STREQ(read.roughGroups[1]->getName(), "Semipolished");
        ASSERT_EQ(read.roughGroups[1]->entries.size(), 1u);  // one per registered cutting
        ROUGH_ITEM* item = RoughItemAt(*read.roughGroups[1], 0);
        EXPECT_DOUBLE_EQ(item->yieldMin, 1.0);
        EXPECT_DOUBLE_EQ(item->yieldMax, 1.0);
        InstallRoughClassification(read);
        // On the first pass the live set still held 0.2 from the install above, so 0.496 can only
        // come from a rebuild.
        EXPECT_DOUBLE_EQ(WorkingSet()->entries[0]->yieldMin(), 0.496);  // rebuilt
        EXPECT_EQ(WorkingSet()->entries[1]->flags, 0x101u | CUTTING_NOT_IN_ROUGH_GROUP);
    }
    // A group of that name (any case) already there: none is added.
    ClearRoughClassification();
    Fill();
    RoughGroupList()[0]->setName("semipolished");
    captured.reset(CaptureRoughClassification());
    ROUGH_CLASSIFICATION read;
    // One section is enough to trigger the addition, so only the name check can keep the count at
    // one.
    ReadInto(read, OlderRecord(Bytes(*captured), 1));
    EXPECT_EQ(read.roughGroups.size(), 1u);
}

TEST_F(RoughClassificationTest, ListEntriesWithoutAnUpperYieldTakeTheNameDefault)
{
    auto* list = new CUTTING_LIST("Names");
    // Mixed upper and lower case shows that the default is looked up without regard to case.
    for (const char* name : {"Prince", "pear", "Emerald", "MARQUISE", "Brilliant"}) {
        list->add(new CUTTING_ENTRY(name, CUTTING_MAIN_LIST, 0.45, -1.0, nullptr));
    }
    RoughCuttingLists().push_back(list);
    std::unique_ptr<ROUGH_CLASSIFICATION> captured(CaptureRoughClassification());
    ROUGH_CLASSIFICATION read;
    ReadInto(read, Bytes(*captured));
    InstallRoughClassification(read);
    // The original list was still live at the install, so a count of one shows that the installed
    // lists replace the live ones and are not appended.
    ASSERT_EQ(RoughCuttingLists().size(), 1u);
    // In the order of the names above. Emerald gets 1.0, as Heart does in the working set test;
    // the other four names have defaults of their own.
    const double expected[] = {0.92, 0.65, 1.0, 0.65, 0.62};
    ASSERT_EQ(RoughCuttingLists()[0]->entries.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_DOUBLE_EQ(RoughCuttingLists()[0]->entries[i]->yieldMax(), expected[i]) << i;
    }
}

TEST_F(RoughClassificationTest, ABadRecordIsTheStreamErrorAndChangesNeitherTheObjectNorTheLiveState)
{
    Fill();
    std::unique_ptr<ROUGH_CLASSIFICATION> captured(CaptureRoughClassification());
    const std::vector<unsigned char> full = Bytes(*captured);
    const std::string live = Describe();
    std::vector<std::vector<unsigned char>> bad;
    // Cuts at 0, 3, 6 and so on fall inside four-byte words as well as on their borders (12, 24).
    // The full length is never reached, so each of these records is incomplete.
    for (size_t n = 0; n < full.size(); n += 3) {
        bad.emplace_back(full.begin(), full.begin() + static_cast<long>(n));
    }
    std::vector<unsigned char> magic = full;
    magic[0] ^= 1;
    bad.push_back(magic);
    // A huge entry count in the working set's list record.
    std::vector<unsigned char> count = full;
    // Section 3 is empty, so the data right after the 20 header bytes begins with the working set.
    const size_t workingList = 20 + 8;  // after the record and list headers
    // The count is stored low byte first, so its fourth byte is the highest: three entries become
    // 0x7F000003, a positive number far beyond the data that follows.
    count[workingList + 3] = 0x7F;
    bad.push_back(count);
    for (const std::vector<unsigned char>& bytes : bad) {
        ROUGH_CLASSIFICATION target;
        // A recognizable value in an otherwise fresh object; it must still be there after the
        // failed read.
        target.roughIndex = 7;
        try {
            MEMORY_STREAM in(bytes.size() + 1);
            if (!bytes.empty()) {
                in.write(bytes.data(), static_cast<int>(bytes.size()));
            }
            // This way in works on the live state, while ReadInto below fills a separate object.
            // Both have to reject the same bytes.
            ReadRoughClassification(in);
            ADD_FAILURE() << "read " << bytes.size() << " bytes";
        } catch (const _ErrorState& error) {
            EXPECT_EQ(error.code, 0x100300u);
        }
        try {
            ReadInto(target, bytes);
            ADD_FAILURE();
        } catch (const _ErrorState&) {
        }
        // The read may only change the object once the whole record has proved good; a partly
        // filled target would show up here as a changed index or an added group.
        EXPECT_EQ(target.roughIndex, 7);
        EXPECT_TRUE(target.roughGroups.empty());
        EXPECT_EQ(Describe(), live);
    }
}

TEST_F(RoughClassificationTest, LoadingAFileInstallsItsClassificationAndAFileWithoutOneChangesNothing)
{
    vt_test::TempFolder folder;
    Fill();
    const std::string saved = Describe();
    const std::string file = folder.path() + "/stones.rcf";
    std::unique_ptr<ROUGH_CLASSIFICATION> captured(CaptureRoughClassification());
    ASSERT_TRUE(SaveProjectObjectsCopy(captured.get(), file.c_str()));
    // A valid project file that holds a diamond but no classification, as opposed to a file that
    // cannot be opened.
    const std::string other = folder.path() + "/diamond.mmd";
    DIAMOND_STORAGE storage;
    ASSERT_TRUE(SaveProjectObjectsCopy(&storage, other.c_str()));

    ClearRoughClassification();
    // The default state differs from the saved one, so both a failed load that changes something
    // and a successful load that changes nothing would be noticed.
    ResetRoughClassification();
    const std::string reset = Describe();
    EXPECT_NE(reset, saved);
    EXPECT_FALSE(LoadRoughClassificationFile((folder.path() + "/missing.rcf").c_str()));
    EXPECT_FALSE(LoadRoughClassificationFile(other.c_str()));
    EXPECT_FALSE(LoadRoughClassificationFile(nullptr));
    EXPECT_EQ(Describe(), reset);

    ASSERT_TRUE(LoadRoughClassificationFile(file.c_str()));
    // Compared only up to "applied:", because the applied set's yields and bit 2 of the working
    // set are not stored.
    EXPECT_EQ(Describe().substr(0, Describe().find("applied:")), saved.substr(0, saved.find("applied:")));
    EXPECT_EQ(WorkingSet()->entries.size(), 3u);
}

TEST_F(RoughClassificationTest, TheResetHoldsTheDefaultGroupsAndListsWithTheFirstOfEachCurrent)
{
    // Added before the reset, to show at the end that the reset leaves the custom sets alone.
    EditedCustomSet().add(new CUTTING_ENTRY("Pear", nullptr, 1));
    ResetRoughClassification();
    // Only the first two groups and lists are fixed by this test; more may follow them.
    ASSERT_GE(RoughGroupList().size(), 2u);
    EXPECT_STREQ(RoughGroupList()[0]->getName(), "Stones");
    EXPECT_STREQ(RoughGroupList()[1]->getName(), "Shapes");
    EXPECT_EQ(CurrentRoughGroup(), RoughGroupList()[0]);
    ASSERT_GE(RoughCuttingLists().size(), 2u);
    EXPECT_STREQ(RoughCuttingLists()[0]->getName(), "Main list");
    EXPECT_STREQ(RoughCuttingLists()[1]->getName(), "Brilliant");
    EXPECT_EQ(CurrentRoughCuttingList(), RoughCuttingLists()[0]);
    EXPECT_EQ(ItemNames(ListCuttingItems(1)), (std::vector<std::string>{"Brilliant", "Pear", "Marquise", "Prince"}));
    // The fourth entry is Prince. Its lower yield comes from the current group, while the 0.92
    // below is the default upper yield for its name.
    EXPECT_DOUBLE_EQ(WorkingSet()->entries[3]->yieldMin(), 0.703);
    EXPECT_DOUBLE_EQ(RoughCuttingLists()[0]->entries[3]->yieldMax(), 0.92);
    EXPECT_EQ(EditedCustomSet().entries.size(), 1u);  // the custom sets stay
}

}  // namespace rough_classification_test
