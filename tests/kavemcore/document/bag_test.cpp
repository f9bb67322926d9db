// Bags of object references: entries, their record through a project file
// and bad counts; the registered factories of the bag and the instrument;
// the inclusion panels' data object.

#include "ObjectRecordBytes.h"
#include "FigureTestSupport.h"
#include "TempFolder.h"
#include "document/Bag.h"
#include "document/Figures.h"
#include "document/Layer.h"
#include "document/MemoryStream.h"
#include "document/Project.h"
#include "Geometry/numeric/streams/RecordBytes.h"
#include "mainlib/EngineError.h"

#include <memory>
#include <vector>

using namespace figtest;

namespace bag_test {

// The bag that the project holds on FiguresRoot, or null.
BAG* RootBag()
{
    // Returns the first bag in link order, so the tests keep a single one on the root.
    for (OBJECT_LINK* l = FiguresRoot.firstLink(); l; l = l->next())
        if (IsBag(l->target()))
            return static_cast<BAG*>(l->target());
    return nullptr;
}

class Bags : public FigureFixture {
protected:
    void SetUp() override
    {
        FigureFixture::SetUp();
        // Has to follow the base SetUp, which clears the registered types; without the type a
        // stored bag could not be created on loading.
        RegisterBagType();
    }
    vt_test::TempFolder tmp;
};

}  // namespace bag_test

using namespace bag_test;

TEST_F(Bags, EntriesKeepOrderAndValuesThroughAProjectAndUnstoredOnesReadAsNull)
{
    auto* round = new POLYHEDRON_ENTRY(MakeCube());
    round->setName("First");
    LinkObjects(&FiguresRoot, round);
    auto* rough = new POLYHEDRON_ENTRY(MakeCube(2));
    rough->setName("Second");
    LinkObjects(&FiguresRoot, rough);
    // Linked to no root, so the project does not store it, though the bag refers to it.
    auto unstored = std::make_unique<OBJECT>();

    auto* bag = static_cast<BAG*>(NewRootBag());
    bag->setName("Solutions");
    // Added in the opposite order to the root's links, so the order checked after loading is the
    // bag's own. The value with its top bit set shows that all 32 bits survive.
    bag->add(rough, 7);
    bag->add(unstored.get(), 0x80000001u);
    bag->add(round, 3);

    const std::string path = tmp.file("bag.mmd");
    ASSERT_TRUE(SaveProject(path.c_str(), 0, 1)) << gPrinted;
    ClearProject();
    // Makes sure that the bag found after loading comes from the file.
    ASSERT_EQ(RootBag(), nullptr);
    ASSERT_EQ(LoadProjectFile(path.c_str()), 1) << gPrinted;

    BAG* loaded = RootBag();
    ASSERT_NE(loaded, nullptr);
    EXPECT_STREQ(loaded->getName(), "Solutions");
    ASSERT_EQ(loaded->count(), 3);
    ASSERT_NE(loaded->object(0), nullptr);
    EXPECT_STREQ(loaded->object(0)->getName(), "Second");
    EXPECT_EQ(loaded->value(0), 7u);
    // The entry keeps its place and value; dropping it would shift the entries behind it.
    EXPECT_EQ(loaded->object(1), nullptr);
    EXPECT_EQ(loaded->value(1), 0x80000001u);
    ASSERT_NE(loaded->object(2), nullptr);
    EXPECT_STREQ(loaded->object(2)->getName(), "First");
    EXPECT_EQ(loaded->value(2), 3u);
}

TEST_F(Bags, RemovingAnObjectHeldTwiceRemovesBothEntries)
{
    OBJECT a, b;
    // Declared after the objects, so it is destroyed first, while its targets still exist.
    BAG bag;
    bag.add(&a, 1);
    bag.add(&b, 2);
    bag.add(&a, 3);
    // Goes in at index 0, so the values now run 4, 1, 2, 3. Removing a takes out 1 and 3 and
    // leaves 4, 2 in order.
    bag.insert(&b, 4, 0);
    EXPECT_EQ(bag.removeObject(&a), 2);
    ASSERT_EQ(bag.count(), 2);
    EXPECT_EQ(bag.object(0), &b);
    EXPECT_EQ(bag.value(0), 4u);
    EXPECT_EQ(bag.value(1), 2u);
    // removeAt returns the value of the removed entry. An index out of range gives 0, and object()
    // gives null, without changing the bag.
    EXPECT_EQ(bag.removeAt(0), 4u);
    EXPECT_EQ(bag.removeAt(5), 0u);
    EXPECT_EQ(bag.object(-1), nullptr);
    bag.clear();
    EXPECT_EQ(bag.count(), 0);
}

TEST_F(Bags, ADeletedTargetLeavesANullEntryWithItsValue)
{
    BAG bag;
    auto* target = new OBJECT();
    bag.add(target, 9);
    // The bag does not own its targets: deleting one clears the reference but keeps the entry and
    // its value.
    delete target;
    ASSERT_EQ(bag.count(), 1);
    EXPECT_EQ(bag.object(0), nullptr);
    EXPECT_EQ(bag.value(0), 9u);
}

TEST_F(Bags, ACountTheRecordCannotHoldIsAStreamErrorBeforeAnyEntry)
{
    BAG source;
    source.setName("B");
    OBJECT a;
    // Adding the same object twice makes two entries, hence the count of 2 below.
    source.add(&a, 1);
    source.add(&a, 2);
    std::vector<unsigned char> bytes = ObjectRecordBytes(source);
    // Tag, name "B", then the count.
    const size_t at = 4 + 4 + 1;
    // Confirms that offset 9 really is the count before it is overwritten.
    ASSERT_EQ(LoadLE32(&bytes[at]), 2u);
    // 3 is just one more than the record holds; the others are far too large, and 0xFFFFFFFF would
    // be -1 if read as signed.
    for (uint32_t n : {3u, 0x10000000u, 0xFFFFFFFFu}) {
        std::vector<unsigned char> bad = bytes;
        StoreLE32(bad.data() + at, n);
        MEMORY_STREAM in(bad.size());
        in.write(bad.data(), static_cast<int>(bad.size()));
        BAG loaded;
        try {
            loaded.read(in);
            ADD_FAILURE() << "no error for " << n;
        } catch (const _ErrorState& e) {
            EXPECT_EQ(e.code, 0x100300) << n;
        }
        // The failed read must leave the bag empty, with no entry taken from the part that was
        // readable.
        EXPECT_EQ(loaded.count(), 0) << n;
    }
    // The unchanged bytes load, so the failures above come from the count alone.
    MEMORY_STREAM in(bytes.size());
    in.write(bytes.data(), static_cast<int>(bytes.size()));
    BAG loaded;
    loaded.read(in);
    EXPECT_EQ(loaded.count(), 2);
    EXPECT_EQ(loaded.value(1), 2u);
}

TEST_F(Bags, RegisteredFactoriesMakeARootBagAndAnInstrument)
{
    RegisterLayerTypes();
    OBJECT* bag = CreateObjectOfType(BAG_TYPE);
    ASSERT_NE(bag, nullptr);
    EXPECT_EQ(bag->getType(), BAG_TYPE);
    EXPECT_STREQ(bag->getTypeName(), "BAG");
    // The factory itself links the bag to the root, and the fixture deletes it from there in
    // TearDown. The instrument is held by a unique_ptr instead.
    EXPECT_NE(FindLinkTo(&FiguresRoot, bag), nullptr);
    std::unique_ptr<OBJECT> instrument(CreateObjectOfType(INSTRUMENT_TYPE));
    ASSERT_NE(instrument, nullptr);
    EXPECT_EQ(instrument->getType(), INSTRUMENT_TYPE);
    EXPECT_STREQ(instrument->getName(), "Instrument");
    EXPECT_TRUE(IsLayer(instrument.get()));
}

TEST_F(Bags, InclusionPanelDataFreesWhatItHolds)
{
    auto* data = new INCLUSION_PANEL_DATA();
    EXPECT_EQ(data->getType(), INCLUSION_PANEL_DATA_TYPE);
    // A size of 0 means that this object adds no data to a record.
    EXPECT_EQ(data->getSize(*std::make_unique<MEMORY_STREAM>(4)), 0);
    EXPECT_EQ(data->axis.x, 1.0);
    // The raw pointers are handed over here; the data object deletes them.
    data->objects.emplace_back(new BAG());
    data->objects.emplace_back(new OBJECT());
    auto shared = std::make_shared<int>(5);
    data->shared.push_back(shared);
    data->points.push_back(DEVORU(1, 2, 3));
    // One owner is the local pointer, the other the data object, whose deletion must bring the
    // count back to 1.
    EXPECT_EQ(shared.use_count(), 2);
    delete data;  // the sanitizer build reports what would be left
    EXPECT_EQ(shared.use_count(), 1);
}
