// Cutting lists and the start-up registration of the built-in cuttings.

#include "CuttingTestSupport.h"

#include "../../common/TempFolder.h"
#include "appraise/BuiltinCuttings.h"
#include "Diamond/ElongatedBrilliants.h"
#include "Diamond/EmeraldCut.h"
#include "Diamond/HeartCut.h"
#include "Diamond/CuttingLists.h"
#include "document/MemoryStream.h"
#include "document/RecordInput.h"
#include "mainlib/StationRoot.h"
#include "document/DiamondStorage.h"
#include "Geometry/numeric/streams/RecordBytes.h"
#include "mainlib/EngineError.h"
#include "mainlib/ModuleCommands.h"
#include "glue_vc/PtrArray.h"
#include "mainlib/Registry.h"
#include "mainlib/Events.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace cuttest;

namespace {

// The registry store of this test process in a folder of its own.
class RegistryFolder : public ::testing::Environment {
public:
    // Runs before the first test. The last argument replaces a value already set, so a store named
    // in the user's environment is not touched.
    void SetUp() override { ::setenv("VT_REGISTRY_DIR", folder_.path().c_str(), 1); }

private:
    vt_test::TempFolder folder_;
};

// The initializer runs before main and does the registration; the variable itself is not needed.
// GoogleTest owns the environment from then on and deletes it, so nothing here may do so.
[[maybe_unused]] ::testing::Environment* const gRegistryFolder =
    ::testing::AddGlobalTestEnvironment(new RegistryFolder);

// The cutting lists and the registry root are state of the whole process. Both are reset before
// and after each test, so no test depends on the one that ran before it.
class ListsTest : public RegistryTest {
protected:
    void SetUp() override
    {
        RegistryTest::SetUp();
        ClearCuttingLists();
        SetRegistryRoot(nullptr);
    }
    // Undoes SetUp in reverse: the lists and the root go first, while the base class still has its
    // own state up.
    void TearDown() override
    {
        ClearCuttingLists();
        SetRegistryRoot(nullptr);
        RegistryTest::TearDown();
    }
    static std::vector<std::string> Names(const CUTTING_LIST* list)
    {
        std::vector<std::string> names;
        for (CUTTING_ENTRY* entry : list->entries)
            names.push_back(entry->getName() ? entry->getName() : "");
        return names;
    }
    // The bytes are copied out, since the stream's buffer ends with this function.
    static std::vector<unsigned char> Stored()
    {
        MEMORY_STREAM stream(64);
        WriteCuttingLists(stream);
        return std::vector<unsigned char>(stream.data(), stream.data() + stream.size());
    }
    static void Read(const std::vector<unsigned char>& bytes)
    {
        // One byte more than the data keeps the size above zero for the empty input of
        // BadRecordsLeaveTheCollection.
        MEMORY_STREAM stream(bytes.size() + 1);
        stream.write(bytes.data(), static_cast<int>(bytes.size()));
        // There is no rewind between writing and reading, so the stream has to keep its read
        // position apart from its write position.
        ReadCuttingLists(stream);
    }
};

// ---------------------------------------------------------------------------
// Start-up registration.

TEST_F(ListsTest, StartUpRegistersTheBrilliantFirstAndTheImportTemplateLast)
{
    RegisterBuiltinCuttings(true);
    ASSERT_GE(CuttingRegistrySize(), 3);
    EXPECT_EQ(CuttingRegistryEntry(0)->model->cutKind(), BRILLIANT2_KIND);
    const CUTTING_REGISTRATION* last = CuttingRegistryEntry(CuttingRegistrySize() - 1);
    EXPECT_STREQ(last->name, "__Import");
    EXPECT_STREQ(last->title, "__Imported cutting");
    EXPECT_EQ(last->module, nullptr);
    EXPECT_EQ(last->flags, CUTTING_ALIAS);
    // A look-up by name ignores case and returns an object the caller must delete.
    std::unique_ptr<DIAMOND_PRICE> brilliant(FindCuttingByName("brilliant"));
    ASSERT_NE(brilliant, nullptr);
    EXPECT_EQ(brilliant->cutKind(), BRILLIANT2_KIND);
    // A look-up by kind returns the registered model itself, as the comparison with entry 1 shows.
    // It belongs to the registry and must not be deleted.
    DIAMOND_PRICE* alias = FindCuttingByKind(BRILLIANT_KIND);
    ASSERT_NE(alias, nullptr);
    EXPECT_EQ(CuttingRegistryEntry(1)->model, alias);
    EXPECT_EQ(FindCuttingByName("__Imported"), nullptr);  // hidden
    // The default lists were made.
    EXPECT_EQ(CuttingLists().size(), 2u);
}

TEST_F(ListsTest, StartUpRegistersTheBuiltInCutsInOrderWithTheirMirrors)
{
    RegisterBuiltinCuttings(true);
    std::vector<std::pair<int, std::string>> order;
    for (int i = 0; i < CuttingRegistrySize(); ++i) {
        const CUTTING_REGISTRATION* entry = CuttingRegistryEntry(i);
        order.emplace_back(entry->model->cutKind(), entry->model->cuttingName() ? entry->model->cuttingName() : "");
    }
    // A cut is registered under its negative kind and followed by a mirror with the positive one,
    // so Oval is -266 and then 266. "Princess 3s", -276, has no mirror in this sequence.
    const std::vector<std::pair<int, std::string>> expected = {
        {BRILLIANT2_KIND, "Brilliant"}, {BRILLIANT_KIND, "Brilliant"},
        {-266, "Oval"}, {266, "Oval"}, {-258, "Pear"}, {258, "Pear"}, {-257, "Marquise"}, {257, "Marquise"},
        {-267, "Heart"}, {267, "Heart"},
        {-260, "Emerald"}, {260, "Emerald"}, {-273, "Square Emerald"}, {273, "Square Emerald"},
        {-264, "Baguette"}, {264, "Baguette"}, {-274, "Square Baget"}, {274, "Square Baget"},
        {-271, "Radiant"}, {271, "Radiant"}, {-275, "Square Radiant"}, {275, "Square Radiant"},
        {-263, "Prince"}, {263, "Prince"}, {-276, "Princess 3s"}, {-261, "Flanders"}, {261, "Flanders"}, {-262, "Happy8"}, {262, "Happy8"},
    };
    // Compares just the beginning of the registry, so further cuttings, such as the import
    // template, may follow. The size is asserted first because the copy below would otherwise run
    // past the end.
    ASSERT_GE(order.size(), expected.size());
    const std::vector<std::pair<int, std::string>> first(order.begin(), order.begin() + expected.size());
    EXPECT_EQ(first, expected);

    // A mirror carries the cut's parameters and makes the cut itself.
    DIAMOND_PRICE* mirror = FindCuttingByKind(260);
    ASSERT_NE(mirror, nullptr);
    EXPECT_EQ(*mirror->cuttingGuid(), EmeraldCuttingGuid);
    // Cloning the mirror must give a real Emerald with vertices and not another mirror.
    std::unique_ptr<DIAMOND_PRICE> emerald(mirror->cloneSelf());
    ASSERT_NE(dynamic_cast<EMERALD_CUT*>(emerald.get()), nullptr);
    EXPECT_GT(emerald->vertexCount, 0);

    // The Heart's alias of kind 267 stands under an identifier of its own.
    DIAMOND_PRICE* heartAlias = FindCuttingByKind(267);
    ASSERT_NE(heartAlias, nullptr);
    // Unlike the Emerald's mirror, which carries the identifier of the cut, this alias has a
    // separate one, yet its clone is still a full Heart.
    EXPECT_EQ(*heartAlias->cuttingGuid(), HeartAliasGuid);
    std::unique_ptr<DIAMOND_PRICE> heart(heartAlias->cloneSelf());
    ASSERT_NE(dynamic_cast<HEART_CUT*>(heart.get()), nullptr);
    EXPECT_EQ(heart->vertexCount, HEART_VERTEX_COUNT);

    std::unique_ptr<DIAMOND_PRICE> pear(FindCuttingByName("pear"));
    ASSERT_NE(dynamic_cast<PEAR_CUT*>(pear.get()), nullptr);
    double ratio = 0;
    // The built-in shapes differ in their default length to width: 1.6 for the Pear and 2.0 for
    // the Marquise.
    EXPECT_EQ(pear->getValueById(BRILLIANT_ID_GIRDLE_RATIO, &ratio), 1);
    EXPECT_DOUBLE_EQ(ratio, 1.6);
    std::unique_ptr<DIAMOND_PRICE> marquise(FindCuttingByName("Marquise"));
    EXPECT_EQ(marquise->getValueById(BRILLIANT_ID_GIRDLE_RATIO, &ratio), 1);
    EXPECT_DOUBLE_EQ(ratio, 2.0);
}

TEST_F(ListsTest, OldBrilliantSettingRegistersTheFirstClassAlone)
{
    const char* root = "SOFTWARE\\Station test";
    {
        // The setting is written first but no root is set yet, so the first start-up below must
        // not find it.
        Registry registry;
        ASSERT_TRUE(registry.create(1, root, 0));
        ASSERT_TRUE(registry.writeDword(1, "Old Brilliant Cut"));
        registry.close();
    }
    // Without a root the value counts as absent.
    RegisterBuiltinCuttings(true);
    EXPECT_EQ(CuttingRegistryEntry(0)->model->cutKind(), BRILLIANT2_KIND);
    // Start-up registers into whatever is there, so the registry is emptied for entry 0 to be that
    // of the next run.
    DestroyAllCuttings();

    SetRegistryRoot(root);
    RegisterBuiltinCuttings(true);
    // With the setting at 1 the older class takes the first place itself, as a normal entry with
    // no flags, and there is nothing left to alias: the Oval follows at once.
    EXPECT_EQ(CuttingRegistryEntry(0)->model->cutKind(), BRILLIANT_KIND);
    EXPECT_EQ(CuttingRegistryEntry(0)->flags, 0);
    EXPECT_EQ(CuttingRegistryEntry(1)->model->cutKind(), OVAL_KIND);  // no alias of kind 256 follows
    std::unique_ptr<DIAMOND_PRICE> brilliant(FindCuttingByName("brilliant"));
    EXPECT_EQ(brilliant->cutKind(), BRILLIANT_KIND);
    EXPECT_EQ(brilliant->vertexCount, 89);

    // Any other value keeps the registered Brilliant.
    {
        Registry registry;
        ASSERT_TRUE(registry.open(1, root, 0));
        // The setting is compared with 1 and not taken as true for any non-zero number, so 2 has
        // the same effect as no setting.
        ASSERT_TRUE(registry.writeDword(2, "Old Brilliant Cut"));
    }
    DestroyAllCuttings();
    RegisterBuiltinCuttings(true);
    EXPECT_EQ(CuttingRegistryEntry(0)->model->cutKind(), BRILLIANT2_KIND);
}

TEST_F(ListsTest, WithoutInternalCuttingsTheHandlerAndListsStillCome)
{
    RegisterBuiltinCuttings(false);
    // Even the import template is left out, so the registry is completely empty.
    EXPECT_EQ(CuttingRegistrySize(), 0);
    ASSERT_EQ(CuttingLists().size(), 2u);

    // The appraiser-change event copies each stored diamond into its shown copy.
    ASSERT_NE(RegisterCutting(new OtherBrilliant(Id(0x5151, 1), "Shown"), "Shown", "Shown title", "m.so", 0),
              nullptr);
    CUTTING_REGISTRATION* entry = CuttingRegistryEntry(0);
    // Only the shown copy is altered, its name and its size of 9.0. The stored diamond keeps the
    // title and 6.0, which the event must bring back.
    entry->shown->setName("Changed");
    const double size = 9.0;
    entry->shown->model->setValueById(1, &size);
    RaiseEvent(EVENT_APPRAISER_CHANGED, nullptr);
    EXPECT_STREQ(entry->shown->getName(), "Shown title");
    double d = 0;
    entry->shown->model->getValueById(1, &d);
    EXPECT_EQ(d, 6.0);
}

// ---------------------------------------------------------------------------
// Lists.

TEST_F(ListsTest, DefaultStructure)
{
    RegisterBuiltinCuttings(false);
    const auto& lists = CuttingLists();
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_STREQ(lists[0]->getName(), "Standard cutting list");
    EXPECT_EQ(CurrentCuttingList(), lists[0]);
    EXPECT_EQ(Names(lists[0]), (std::vector<std::string>{"Brilliant", "Pear", "Marquise", "Prince"}));
    // The upper yield depends on the cutting's name, in the order of the four names above; the
    // lower one is 0.45 for all four.
    const double maxima[] = {0.62, 0.65, 0.65, 0.92};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(lists[0]->entries[i]->yieldMin(), 0.45);
        EXPECT_EQ(lists[0]->entries[i]->yieldMax(), maxima[i]);
        EXPECT_EQ(lists[0]->entries[i]->flags, 1u);
    }
    EXPECT_STREQ(lists[1]->getName(), "Brilliant");
    EXPECT_EQ(Names(lists[1]), (std::vector<std::string>{"Brilliant"}));

    // A second start-up keeps lists that exist.
    CurrentCuttingList()->add(new CUTTING_ENTRY("Extra", 1, 0.1, 0.2, nullptr));
    RegisterBuiltinCuttings(false);
    EXPECT_EQ(CurrentCuttingList()->entries.size(), 5u);
}

TEST_F(ListsTest, InformationItemsByListMarks)
{
    EnsureCurrentCuttingList();
    CUTTING_LIST* list = CurrentCuttingList();
    // The second argument is a set of marks: bit 1 for the main list and bit 2 for the additional
    // one, so 3 stands in both and 0 in neither.
    list->add(new CUTTING_ENTRY("Main", 1, 0.1, 0.5, nullptr));
    list->add(new CUTTING_ENTRY("Both", 3, 0.2, 0.6, nullptr));
    list->add(new CUTTING_ENTRY("Additional", 2, 0.3, 0.7, nullptr));
    list->add(new CUTTING_ENTRY("None", 0, 0.4, 0.8, nullptr));
    struct Case {
        int request;
        std::vector<std::string> names;
    };
    // Request bits 1 and 2 choose entries that carry those marks; 8 then drops entries marked
    // additional and 4 those marked main. So 1 + 8 leaves "Main" without "Both", and 2 + 4 leaves
    // "Additional" alone. Request 0 chooses nothing, and an entry without marks is not listed even
    // for 3.
    for (const Case& c : {Case{1, {"Main", "Both"}}, Case{1 + 8, {"Main"}}, Case{2, {"Both", "Additional"}},
                          Case{3, {"Main", "Both", "Additional"}}, Case{2 + 4, {"Additional"}}, Case{0, {}}}) {
        PtrArray* items = ListCuttingInformationItems(c.request);
        std::vector<std::string> names;
        for (int i = 0; i < items->getCount(); ++i) {
            auto* item = static_cast<CuttingListItem*>(items->get(i));
            names.push_back(item->name());
        }
        EXPECT_EQ(names, c.names) << c.request;
        if (c.request == 1) {
            auto* first = static_cast<CuttingListItem*>(items->get(0));
            EXPECT_EQ(first->yieldMin(), 0.1);
            EXPECT_EQ(first->yieldMax(), 0.5);
        }
        // The array and its items belong to the caller, who gives them back through this function.
        // It is also called with null after the loop and has to accept that.
        DeleteCuttingListItems(items);
    }
    DeleteCuttingListItems(nullptr);
}

TEST_F(ListsTest, UnknownCuttingHasNoStoredDiamondAndIsNotAskedAgain)
{
    RegisterBrilliant();
    // A negative upper yield means "not given" and is replaced by the default for the name.
    CUTTING_ENTRY brilliant("Brilliant", 1, 0.45, -1.0, nullptr);
    ASSERT_NE(brilliant.storage(), nullptr);
    EXPECT_EQ(brilliant.storage()->model->cutKind(), BRILLIANT2_KIND);
    // The stored diamond is made on first use and kept, so a second call returns the same pointer.
    EXPECT_EQ(brilliant.storage(), brilliant.storage());

    const double nan = std::numeric_limits<double>::quiet_NaN();
    // NaN counts as not given too, and a name without a default of its own gets 1.0. No cutting
    // called "Diamond" is registered yet, so the look-up fails.
    CUTTING_ENTRY diamond("Diamond", 1, 0.45, nan, nullptr);
    EXPECT_EQ(diamond.yieldMax(), 1.0);
    EXPECT_EQ(diamond.storage(), nullptr);
    // Registering the cutting now makes the name known, but the entry remembers that its look-up
    // failed and does not search again.
    ASSERT_NE(RegisterCutting(new OtherBrilliant(Id(0xD1, 1), "Diamond"), "Diamond", "Diamond", "d.so", 0), nullptr);
    EXPECT_EQ(diamond.storage(), nullptr);  // the failed look-up stands

    struct Case {
        const char* name;
        double expected;
    };
    // Defaults are found by name without regard to case. A null name must not be read and gives
    // the general 1.0.
    for (const Case& c : {Case{"PRINCE", 0.92}, Case{"pear", 0.65}, Case{"Marquise", 0.65}, Case{"brilliant", 0.62},
                          Case{nullptr, 1.0}}) {
        CUTTING_ENTRY entry(c.name, 1, 0.45, -0.5, nullptr);
        EXPECT_EQ(entry.yieldMax(), c.expected) << (c.name ? c.name : "null");
    }
    // This constructor leaves both yields at -1.0, even for "Pear", whose default would be 0.65
    // through the other one.
    CUTTING_ENTRY plain("Pear", nullptr, 2);
    EXPECT_EQ(plain.yieldMin(), -1.0);
    EXPECT_EQ(plain.yieldMax(), -1.0);
}

TEST_F(ListsTest, FullListHasOneEntryPerRegisteredCuttingByTitle)
{
    RegisterBrilliant();
    ASSERT_NE(RegisterCutting(new OtherBrilliant(Id(0xF1, 1), "Other"), "Other", "Other title", "o.so", 0), nullptr);
    FillFullCuttingList();
    ASSERT_NE(CurrentCuttingList(), nullptr);
    EXPECT_STREQ(CurrentCuttingList()->getName(), "Standard cutting list");
    // Entries are named by title, "Other title" and not "Other". That name has no default of its
    // own, hence the upper yield of 1.0.
    EXPECT_EQ(Names(CurrentCuttingList()), (std::vector<std::string>{"Brilliant", "Other title"}));
    EXPECT_EQ(CurrentCuttingList()->entries[1]->yieldMax(), 1.0);

    std::vector<CUTTING_LIST*> copies;
    // Returns the number of lists copied into the vector. The copies belong to the caller.
    EXPECT_EQ(CopyCuttingLists(copies), 1);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(Names(copies[0]), Names(CurrentCuttingList()));
    // Copies carry the names but not the yields: the Brilliant's upper yield is 0.0 here.
    EXPECT_EQ(copies[0]->entries[0]->yieldMax(), 0.0);
    // Deletes the objects and empties the vector as well, so no dangling pointers stay in it.
    DeleteObjectsOfArray(copies);
    EXPECT_TRUE(copies.empty());
    // Removes the entries but keeps the list, which is still the current one.
    ClearCurrentCuttingList();
    EXPECT_TRUE(CurrentCuttingList()->entries.empty());
}

// ---------------------------------------------------------------------------
// Stored form.

TEST_F(ListsTest, WriteSizeAndReadAgree)
{
    ResetCuttingLists();
    CuttingLists()[1]->add(new CUTTING_ENTRY("Prince", 3, 0.3, 0.8, nullptr));
    CuttingLists()[1]->entries[0]->setYieldMax(-2.0);  // stored negative: read back as the default
    // NaN is neither negative nor positive, so it needs a check of its own on reading; the stored
    // form has to carry it through.
    CurrentCuttingList()->entries[1]->setYieldMax(std::numeric_limits<double>::quiet_NaN());
    const std::vector<unsigned char> bytes = Stored();
    MEMORY_STREAM sizing(16);
    // The computed size has to equal the bytes really written, since a reader relies on the sizes
    // to find the sections.
    EXPECT_EQ(static_cast<int>(bytes.size()), CuttingListsSize(sizing));

    // Without this the checks below could pass on the lists that are still in memory.
    ClearCuttingLists();
    Read(bytes);
    const auto& lists = CuttingLists();
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_EQ(CurrentCuttingList(), lists[0]);
    EXPECT_EQ(Names(lists[0]), (std::vector<std::string>{"Brilliant", "Pear", "Marquise", "Prince"}));
    EXPECT_EQ(lists[0]->entries[1]->yieldMax(), 0.65);  // NaN: the name default
    EXPECT_EQ(Names(lists[1]), (std::vector<std::string>{"Brilliant", "Prince"}));
    EXPECT_EQ(lists[1]->entries[0]->yieldMax(), 0.62);
    EXPECT_EQ(lists[1]->entries[1]->yieldMax(), 0.8);
    EXPECT_EQ(lists[1]->entries[1]->yieldMin(), 0.3);
    EXPECT_EQ(lists[1]->entries[1]->flags, 3u);
    // Only the length is compared: the two bad yields were replaced by defaults on reading, so the
    // bytes themselves differ.
    EXPECT_EQ(Stored().size(), bytes.size());
}

TEST_F(ListsTest, SectionOneOnlyGivesTheDefaultsAndACustomList)
{
    MEMORY_STREAM stream(64);
    std::vector<std::pair<std::string, uint32_t>> entries = {{"Pear", 1}, {"Oval", 2}, {"PEAR", 3}, {"oval", 1}};
    int size = 4;
    // The section is 4 bytes for the count and then, for each entry, 4 for the marks, 8 for the
    // yield, 4 that go with the string, and its characters. Each name here has four letters, so
    // the size is 4 + 4 * (4 + 4 + 12) = 84.
    for (const auto& e : entries)
        size += static_cast<int>(e.first.size()) + 4 + 12;
    stream.writeSectionSizes(1, &size);
    WriteU32(stream, static_cast<uint32_t>(entries.size()));
    for (const auto& e : entries) {
        // The order in the record is marks, one yield, then name.
        WriteU32(stream, e.second);
        WriteF64(stream, 0.3);
        stream.writeString(e.first.c_str());
    }
    ReadCuttingLists(stream);
    const auto& lists = CuttingLists();
    // The two default lists come first, and the entries of the section go into a third, which
    // becomes the current one.
    ASSERT_EQ(lists.size(), 3u);
    EXPECT_STREQ(lists[2]->getName(), "Custom");
    EXPECT_EQ(CurrentCuttingList(), lists[2]);
    // Names that differ only in case are one cutting, and the first wins: "oval" with mark 1 is
    // dropped and "Oval" keeps its 2.
    EXPECT_EQ(Names(lists[2]), (std::vector<std::string>{"Pear", "Oval"}));
    // This section has no upper yield, so the default for the name fills it.
    EXPECT_EQ(lists[2]->entries[0]->yieldMax(), 0.65);
    EXPECT_EQ(lists[2]->entries[1]->flags, 2u);
}

TEST_F(ListsTest, BadRecordsLeaveTheCollection)
{
    ResetCuttingLists();
    const std::vector<unsigned char> bytes = Stored();
    // Cuts the record to nothing, inside its 16 header bytes, half-way, and one byte short of the
    // end. Each must throw and leave both lists and the current one in place, so the reader may
    // replace the collection only after a complete read.
    for (size_t n : {size_t(0), size_t(10), bytes.size() / 2, bytes.size() - 1}) {
        EXPECT_ANY_THROW(Read(std::vector<unsigned char>(bytes.begin(), bytes.begin() + static_cast<long>(n)))) << n;
        ASSERT_EQ(CuttingLists().size(), 2u) << n;
        EXPECT_EQ(CurrentCuttingList(), CuttingLists()[0]) << n;
    }
    // Counts that cannot fit in their sections: section 3's list count,
    // then section 2's.
    const size_t section3 = 16;
    // Section 3 is stored before section 2. The word at offset 4 is the length of section 3, so
    // adding it to that section's start gives the start of section 2, where its count stands.
    const size_t section2 = section3 + LoadLE32(bytes.data() + 4);
    for (size_t at : {section3, section2}) {
        std::vector<unsigned char> bad = bytes;
        // 0x10000000 is 268,435,456 items, far more than the section has bytes for. The count has
        // to be refused before memory is set aside for it.
        StoreLE32(bad.data() + at, 0x10000000u);
        try {
            Read(bad);
            // Reached only if the read did not throw. An exception of another type is not caught
            // here and fails the test as well.
            ADD_FAILURE() << at;
        } catch (const _ErrorState& error) {
            EXPECT_EQ(error.code, 0x100300u);
        }
        EXPECT_EQ(CuttingLists().size(), 2u);
    }
}

}  // namespace
