// The marking solution object: its lists and layer pairs, the listener,
// copies and the "MA02" record.

#include "Diamond/BrilliantCut2.h"
#include "Diamond/CuttingRegistry.h"
#include "Diamond/CuttingRegistry.h"
#include "document/MemoryStream.h"
#include "document/DiamondPrice.h"
#include "Marking/Marking.h"
#include "Marking/MarkingDescription.h"
#include "ui/CrystalPanels.h"
#include "api/DiamondImp.h"
#include "appraise/AppraiserRegistry.h"
#include "document/DiamondStorage.h"
#include "document/Layer.h"
#include "mainlib/Stream.h"
#include "mainlib/Console.h"
#include "mainlib/EngineError.h"
#include "PrintCapture.h"
#include "glue_vc/Print.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace marking_test {

// No test deletes the result: it goes straight to a marking through addDiamond. The price is the
// caller's, so tests can tell two stored diamonds apart, while the mass is fixed at 0.5, so two of
// them make the 1.00 in the description's head.
DIAMOND_STORAGE* StoredBrilliant(double price)
{
    auto* storage = new DIAMOND_STORAGE(MakeDefaultBrilliantModel());
    storage->price = price;
    storage->roundedMass = 0.5;
    return storage;
}

// The offset ends up in plane1.d, which is where the clone and round trip tests look for it.
OBJECT_LAYER* Layer(double offset)
{
    auto* layer = new OBJECT_LAYER();
    layer->setPlane1(PLANE(DEVORU(0, 0, 1), offset));
    return layer;
}

// Two diamonds, two layers, pairs, texts and a number.
std::unique_ptr<MARKING> FilledMarking()
{
    auto marking = std::make_unique<MARKING>();
    marking->addDiamond(StoredBrilliant(100));
    marking->addDiamond(StoredBrilliant(250));
    marking->addLayer(Layer(0.1));
    marking->addLayer(Layer(0.2));
    // Pairs are set last because they name diamonds and layers by index. Layer 0 gets diamonds 0
    // and 1; layer 1 gets diamond 1 alone, with -1 standing for no diamond.
    marking->setLayerData(0, 0, 1);
    marking->setLayerData(1, 1, -1);
    marking->setNumber(7);
    marking->setName("BB.2: 1.00");
    marking->setAlgorithmName("Tool");
    // A non-zero word, so that a record which stores the flags and a clone which drops them give
    // different results.
    marking->flags = 0x35;
    return marking;
}

// Keeps diamond and layer events in one sequence, so a test can check the order between the two
// kinds as well as within each.
class Journal : public MARKING_OWNER {
public:
    void diamondAdded(DIAMOND_STORAGE* d) override { events.push_back({"+d", d}); }
    void diamondRemoved(DIAMOND_STORAGE* d) override { events.push_back({"-d", d}); }
    void layerAdded(OBJECT_LAYER* l) override { events.push_back({"+l", l}); }
    void layerRemoved(OBJECT_LAYER* l) override { events.push_back({"-l", l}); }

    std::vector<std::pair<std::string, OBJECT*>> events;
};

std::vector<unsigned char> Written(MARKING& marking)
{
    // The bytes are copied out because the stream, and the buffer behind data(), ends with this
    // function.
    MEMORY_STREAM stream(256);
    marking.write(stream);
    return std::vector<unsigned char>(stream.data(), stream.data() + stream.size());
}

// Fills the stream and reads at once with no rewind, so reading has to begin at the first byte
// written. Whatever read() throws passes through to the caller, which the tests of bad records
// depend on.
void ReadInto(MARKING& marking, const std::vector<unsigned char>& bytes)
{
    MEMORY_STREAM stream(bytes.size());
    stream.write(bytes.data(), static_cast<int>(bytes.size()));
    marking.read(stream);
}

// Appends the lowest byte first: 0x0777 becomes 77 07 00 00.
void PutU32(std::vector<unsigned char>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

TEST(Marking, LayerPairs)
{
    MARKING marking;
    marking.addDiamond(StoredBrilliant(1));
    marking.addLayer(Layer(0));
    int first = 0;
    int second = 0;
    // A new layer has no diamonds on either side, even though the marking already holds one.
    marking.getLayerData(0, first, second);
    EXPECT_EQ(first, -1);
    EXPECT_EQ(second, -1);
    // The two indices are judged separately when read back: 1 is out of range with one diamond and
    // gives -1, while 0 beside it survives.
    marking.setLayerData(0, 1, 0);
    marking.getLayerData(0, first, second);
    EXPECT_EQ(first, -1) << "index 1 names no diamond";
    EXPECT_EQ(second, 0);
    // second still holds 0 from the call before, so the -1 expected below shows that both outputs
    // are written even when the layer doesn't exist.
    marking.getLayerData(3, first, second);
    EXPECT_EQ(first, -1);
    EXPECT_EQ(second, -1);
    marking.setLayerData(3, 0, 0);  // ignored
    EXPECT_EQ(marking.layerCount(), 1);
}

TEST(Marking, OnlyStoredDiamondsAndLayersAreTaken)
{
    MARKING marking;
    // Both objects have the wrong kind for the list they are offered to and live on the stack, so
    // the marking has to refuse them rather than take them over.
    OBJECT_LAYER layer;
    DIAMOND_STORAGE storage;
    marking.addDiamond(&layer);
    marking.addLayer(&storage);
    marking.addDiamond(nullptr);
    EXPECT_EQ(marking.diamondCount(), 0);
    EXPECT_EQ(marking.layerCount(), 0);
    EXPECT_EQ(marking.getDiamond(0), nullptr);
    EXPECT_EQ(marking.getLayer(-1), nullptr);
}

TEST(Marking, ListenerHearsEveryAdditionAndRemoval)
{
    // Declared before the marking, so it is destroyed after it and the marking never holds a
    // pointer to a dead listener.
    Journal journal;
    MARKING marking;
    marking.setOwner(&journal);
    DIAMOND_STORAGE* d = StoredBrilliant(1);
    OBJECT_LAYER* a = Layer(0);
    OBJECT_LAYER* b = Layer(1);
    marking.addDiamond(d);
    marking.addLayer(a);
    marking.addLayer(b);
    // Layer b moves down to index 0 here. The next call names an index that doesn't exist and must
    // add no event.
    marking.removeLayer(0);
    marking.removeLayer(4);
    marking.clear();
    delete a;  // removed layers are the caller's
    // clear() reports the diamond first and then b, the one layer left. The comparison looks at
    // text and addresses only and never follows the pointers, so it doesn't matter that a is
    // already deleted.
    const std::vector<std::pair<std::string, OBJECT*>> expected = {
        {"+d", d}, {"+l", a}, {"+l", b}, {"-l", a}, {"-d", d}, {"-l", b}};
    EXPECT_EQ(journal.events, expected);
    EXPECT_EQ(marking.diamondCount(), 0);
    EXPECT_EQ(marking.layerCount(), 0);
}

TEST(Marking, CloneCopiesDiamondsLayersTextsAndPairs)
{
    auto marking = FilledMarking();
    // Replaces the pair (1, -1) from FilledMarking. With two diamonds, 5 is out of range, so the
    // copy must give -1 for it and still keep 1 for the other side.
    marking->setLayerData(1, 5, 1);  // 5 names no diamond
    std::unique_ptr<MARKING> copy(marking->clone());
    ASSERT_EQ(copy->diamondCount(), 2);
    ASSERT_EQ(copy->layerCount(), 2);
    // Different addresses with equal values below show a deep copy: each marking has its own
    // diamonds and layers.
    EXPECT_NE(copy->getDiamond(0), marking->getDiamond(0));
    EXPECT_EQ(copy->getDiamond(1)->price, 250);
    EXPECT_NE(copy->getLayer(1), marking->getLayer(1));
    EXPECT_EQ(copy->getLayer(1)->plane1.d, 0.2);
    EXPECT_STREQ(copy->getName(), "BB.2: 1.00");
    const char* algorithm = nullptr;
    ASSERT_TRUE(copy->getAlgorithmName(algorithm));
    EXPECT_STREQ(algorithm, "Tool");
    EXPECT_EQ(copy->getNumber(), 7);
    EXPECT_EQ(copy->flags, 0u) << "flags are not copied";
    EXPECT_EQ(copy->totalPrice(), 350);
    int first = 0;
    int second = 0;
    copy->getLayerData(0, first, second);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    copy->getLayerData(1, first, second);
    EXPECT_EQ(first, -1);
    EXPECT_EQ(second, 1);
}

TEST(Marking, RecordRoundTrips)
{
    // Stored diamonds resolve their cutting through the registry.
    struct Registered {
        // Done in a constructor and destructor so that the registry is emptied even when a failed
        // ASSERT leaves the test early. Being declared first, this object also goes last, after
        // both markings and their diamonds.
        Registered() { RegisterBuiltinCutting(new BRILLIANT_CUT2()); }
        ~Registered() { DestroyAllCuttings(); }
    } registered;
    auto marking = FilledMarking();
    const std::vector<unsigned char> bytes = Written(*marking);
    {
        // getSize must foretell exactly what write() produces; the stream here is only its scratch
        // argument.
        MEMORY_STREAM sizing(16);
        EXPECT_EQ(marking->getSize(sizing), static_cast<int>(bytes.size()));
    }
    // Guards the begin() + 4 below, which would run past the end of a shorter record.
    ASSERT_GE(bytes.size(), 4u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "MA02");

    MARKING back;
    ReadInto(back, bytes);
    EXPECT_STREQ(back.getName(), "BB.2: 1.00");
    EXPECT_EQ(back.flags, 0x35u);
    EXPECT_EQ(back.getNumber(), 7);
    const char* algorithm = nullptr;
    ASSERT_TRUE(back.getAlgorithmName(algorithm));
    EXPECT_STREQ(algorithm, "Tool");
    ASSERT_EQ(back.diamondCount(), 2);
    ASSERT_EQ(back.layerCount(), 2);
    EXPECT_EQ(back.getDiamond(1)->price, 250);
    ASSERT_NE(back.getDiamond(0)->model, nullptr);
    EXPECT_EQ(back.getLayer(1)->plane1.d, 0.2);
    int first = 0;
    int second = 0;
    back.getLayerData(0, first, second);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    back.getLayerData(1, first, second);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, -1);
    // Writing the loaded marking again compares the whole record, so it also catches a stored
    // field that none of the checks above looks at.
    EXPECT_EQ(Written(back), bytes);
}

// An owner that reads and awakens its marking itself (an API solution)
// keeps it: only a project load sweeps a marking no panel takes.
TEST(Marking, AMarkingAwakenedOutsideAProjectLoadStaysItsOwners)
{
    MARKING back;
    // The temporary marking lives until the end of this full expression, long enough for Written
    // to use it.
    ReadInto(back, Written(*FilledMarking()));
    // Taken after the read, so the comparison measures awake() alone.
    const int marked = ObjectsAddedToProject;
    back.awake();
    EXPECT_EQ(ObjectsAddedToProject, marked);
    EXPECT_EQ(back.firstLink(), nullptr);
    EXPECT_EQ(back.diamondCount(), 2);
}

TEST(Marking, TruncatedRecordsFailWithTheStreamError)
{
    const std::vector<unsigned char> bytes = Written(*FilledMarking());
    // 2 cuts inside the four-byte tag, 20 a little after it, the third in the middle, and the last
    // loses a single byte.
    for (size_t cut : {size_t{2}, size_t{20}, bytes.size() / 2, bytes.size() - 1}) {
        // A fresh marking for each cut keeps what one failed read left behind out of the next.
        MARKING back;
        const std::vector<unsigned char> part(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
        EXPECT_THROW(ReadInto(back, part), _ErrorState) << cut;
    }
}

TEST(Marking, HostileCountsFailWithoutHugeAllocations)
{
    // An embedded record claiming 4 GB, and a pair count of 2^32 - 1.
    std::vector<unsigned char> bytes = {'M', 'A', '0', '2'};
    PutU32(bytes, 0);  // name
    PutU32(bytes, 0);  // flags
    PutU32(bytes, 0);  // owner
    PutU32(bytes, 0);  // diamond references
    PutU32(bytes, 0);  // layer references
    // The upper half of this word is the number of sections: 0x00013256 >> 16 is 1, and the
    // 0x00063256 of the next test gives 6.
    PutU32(bytes, 0x00013256);  // one section: the embedded objects
    // The section's length covers the three words after it: object count, type and size. The size
    // then claims 4294967295 bytes where none follow, so the reader has to check it against the
    // stream before allocating.
    PutU32(bytes, 12);
    PutU32(bytes, 1);
    PutU32(bytes, DIAMOND_STORAGE_TYPE);
    PutU32(bytes, 0xFFFFFFFF);
    MARKING back;
    EXPECT_THROW(ReadInto(back, bytes), _ErrorState);
    EXPECT_EQ(back.diamondCount(), 0);
}

TEST(Marking, UnknownEmbeddedObjectsAndNewerSectionsAreSkipped)
{
    std::vector<unsigned char> bytes = {'M', 'A', '0', '2'};
    PutU32(bytes, 0);
    PutU32(bytes, 0);
    PutU32(bytes, 0);
    PutU32(bytes, 0);
    PutU32(bytes, 0);
    PutU32(bytes, 0x00063256);  // six sections: the newest is unknown
    // All sizes come before the first body, newest section first. The 3 belongs to the three bytes
    // of 9 below, and each 4 to a section of a single word.
    for (uint32_t size : {3u, 4u, 4u, 4u, 4u, 30u})
        PutU32(bytes, size);
    bytes.insert(bytes.end(), {9, 9, 9});  // section 5
    PutU32(bytes, 0);                     // algorithm name
    PutU32(bytes, 0);                     // encoded values
    PutU32(bytes, 42);                    // number
    PutU32(bytes, 0);                     // no pairs
    PutU32(bytes, 1);                     // one object of an unknown type
    PutU32(bytes, 0x0777);
    // The size lets the reader step over the two bytes of a type it can't create and land on the
    // layer count behind them.
    PutU32(bytes, 2);
    bytes.insert(bytes.end(), {1, 2});
    PutU32(bytes, 1);  // one layer of another type
    PutU32(bytes, 0x0E00);
    PutU32(bytes, 0);
    MARKING back;
    ReadInto(back, bytes);
    // 42 comes out right only if exactly three bytes of the unknown section were skipped; one more
    // or less would shift each word after it.
    EXPECT_EQ(back.getNumber(), 42);
    EXPECT_EQ(back.diamondCount(), 0);
    EXPECT_EQ(back.layerCount(), 0);
}

TEST(Marking, ColourOfTheFlagsWord)
{
    EXPECT_EQ(MarkingColourIndex(0), -1);
    // Without the explicit bit, the small number above bit 0 picks a fixed colour: 2 gives 210,
    // and 0 in the line before gives -1.
    EXPECT_EQ(MarkingColourIndex(2 << 1), 210);
    // The explicit bit makes the index from bit 5 upwards win: 17 is returned and the 3 lower down
    // is ignored.
    EXPECT_EQ(MarkingColourIndex(MARKING_EXPLICIT_COLOUR | (17u << 5) | (3u << 1)), 17);
    // Passing false clears the small number together with the explicit bit, and must leave the
    // unrelated released bit alone.
    const uint32_t cleared = SetMarkingColour(MARKING_RELEASED | MARKING_EXPLICIT_COLOUR | (3u << 1), false, 0);
    EXPECT_EQ(cleared, MARKING_RELEASED);
}

TEST(Marking, LiveCounterFollowsConstructionAndDestruction)
{
    // Counted relative to the start, since markings made elsewhere may still be alive.
    const int before = LiveMarkingCount();
    {
        auto marking = FilledMarking();
        std::unique_ptr<MARKING> copy(marking->clone());
        EXPECT_EQ(LiveMarkingCount(), before + 2);
    }
    EXPECT_EQ(LiveMarkingCount(), before);
}

TEST(Marking, StatisticCommandPrintsTheLiveCount)
{
    auto marking = FilledMarking();
    // The capture buffer is shared between tests, so earlier output has to go first.
    vt_test::CapturedPrint().clear();
    SetPrintFunction(&vt_test::CapturePrint);
    RunCommandLine("PrintMarkingStatistic", 0);
    // Uninstalled before the checks, so the capture function doesn't stay in place for later
    // tests.
    SetPrintFunction(nullptr);
    EXPECT_EQ(vt_test::CapturedPrint(), "Number of Marking objects: " + std::to_string(LiveMarkingCount()) + "\n");
    EXPECT_GE(LiveMarkingCount(), 1);
}

std::string Taken(char* text)
{
    std::string result = text ? text : "(null)";
    delete[] text;
    return result;
}

TEST(MarkingDescription, EmptyMarkingIsTheHeadAlone)
{
    MARKING marking;
    EXPECT_EQ(Taken(DescribeMarking(&marking, 2)), ": 0.00 (0.00)");
    // Null is described just like an empty marking: no letters, zero mass, zero price.
    EXPECT_EQ(Taken(DescribeMarking(nullptr, 2)), ": 0.00 (0.00)");
}

TEST(MarkingDescription, LettersLayersAndOneLinePerDiamond)
{
    auto marking = FilledMarking();
    const std::string cutting = marking->getDiamond(0)->model->cuttingName();
    // 0.50 is the stored roundedMass, and each n/a is a grade or value the diamond doesn't have.
    const std::string line = cutting + ": 0.50 (n/a, n/a-n/a)";
    const std::string letters = std::string(2, cutting[0]);
    // The head adds up both diamonds: 0.5 + 0.5 gives 1.00 and 100 + 250 gives 350.00. The letters
    // are the first letter of the cutting's name, once per diamond.
    EXPECT_EQ(Taken(DescribeMarking(marking.get(), 2)), letters + ".2: 1.00 (350.00) " + line + ", " + line);
    marking->updateName();
    EXPECT_EQ(std::string(marking->getName()), letters + ".2: 1.00 (350.00) " + line + ", " + line);

    // Without a model there is no cutting name, so the letter becomes a dash and the diamond's own
    // line starts at its colon.
    DIAMOND_STORAGE bare;
    bare.roundedMass = 0.25;
    EXPECT_EQ(Taken(DescribeDiamonds(nullptr, &bare, nullptr, 2)), "-: 0.25 (0.00) : 0.25 (n/a, n/a-n/a)");
}

TEST(MarkingDescription, PrecisionFourShowsTheGeometricMass)
{
    MARKING marking;
    DIAMOND_STORAGE* d = StoredBrilliant(10);
    d->placement.scale = 2.0;
    marking.addDiamond(d);
    char mass[32];
    // The expected mass comes from the model's volume and the scale of 2.0, not from the stored
    // 0.5. The small addend lifts a value just under a rounding step over it: 0.123449995 would
    // print as 0.1234, but with the addend it prints as 0.1235.
    std::snprintf(mass, sizeof mass, "%.4f", CaratsFromVolume(d->model->volume(), 2.0) + 0.00000001);
    const std::string text = Taken(MarkingLongDescription(&marking));
    EXPECT_NE(text.find(std::string(d->model->cuttingName()) + ": " + mass + " (n/a"), std::string::npos) << text;
}

TEST(DiamondGradeText, WithoutAppraiserIsNotAvailable)
{
    // The n/a below holds only while no appraiser is installed, so one left behind by another test
    // stops this one here.
    ASSERT_EQ(CurrentDiamondAppraiser(), nullptr);
    Kavem::NameCheckerImp names;
    DIAMOND_STORAGE storage(MakeDefaultBrilliantModel());
    // Made with new and given back through Release(), not delete. It was given the address of the
    // storage on the stack, so it is released before that goes out of scope.
    auto* diamond = new Kavem::DiamondImp(&storage, names);
    Kavem::String text;
    diamond->getGradeText(text);
    EXPECT_STREQ(text, "n/a");
    diamond->Release();
}

}  // namespace
