// The marking solution object: its lists and layer pairs, the listener,
// copies and the "MA02" record.

#include "Diamond/BrilliantCut2.h"
#include "OwnedCutting.h"
#include "Diamond/CuttingRegistry.h"
#include "Diamond/CuttingRegistry.h"
#include "document/MemoryStream.h"
#include "document/DiamondPrice.h"
#include "Marking/solution/Marking.h"
#include "Marking/solution/MarkingDescription.h"
#include "ui/crystal/CrystalPanels.h"
#include "api/DiamondImp.h"
#include "appraise/AppraiserRegistry.h"
#include "document/DiamondStorage.h"
#include "document/Layer.h"
#include "mainlib/Stream.h"
#include "mainlib/Console.h"
#include "mainlib/EngineError.h"
#include "PrintCapture.h"
#include "glue_vc/Print.h"
#include "document/PricePanels.h"
#include "document/GradingObject.h"
#include "document/DiamondAppraiser.h"
#include "GradingStub.h"
#include "RichProject.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace marking_test {

// Takes markings through their life: filling and clearing, cloning, writing and reading the
// record, describing the contents as text, and loading from a project. Diamonds and layers made by
// the helpers pass to the marking when added, and a layer taken out again is the caller's. Records
// come either from Written or word by word from PutU32, which allows exact, damaged or newer
// layouts. Several tests set process-wide state, such as the print function, the appraisers and
// the registered cuttings, and put it back before they end, because other tests rely on finding
// none set.
DIAMOND_STORAGE* StoredBrilliant(double price)
{
    auto* storage = new DIAMOND_STORAGE(MakeDefaultBrilliantModel());
    storage->price = price;
    // Two of these give the 1.00 that the description tests expect as the total mass.
    storage->roundedMass = 0.5;
    return storage;
}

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
    // The pairs come after the layers, because setting a pair for a layer that does not exist is
    // ignored. Layer 0 lies between diamonds 0 and 1, while layer 1 names diamond 1 and, with -1,
    // none on the other side.
    marking->setLayerData(0, 0, 1);
    marking->setLayerData(1, 1, -1);
    marking->setNumber(7);
    marking->setName("BB.2: 1.00");
    marking->setAlgorithmName("Tool");
    marking->flags = 0x35;
    return marking;
}

class Journal : public MARKING_OWNER {
public:
    void diamondAdded(DIAMOND_STORAGE* d) override { events.push_back({"+d", d}); }
    void diamondRemoved(DIAMOND_STORAGE* d) override { events.push_back({"-d", d}); }
    void layerAdded(OBJECT_LAYER* l) override { events.push_back({"+l", l}); }
    void layerRemoved(OBJECT_LAYER* l) override { events.push_back({"-l", l}); }

    // Kept in call order. The pointers serve only for comparison, since the objects may be gone by
    // the time the list is checked.
    std::vector<std::pair<std::string, OBJECT*>> events;
};

std::vector<unsigned char> Written(MARKING& marking)
{
    MEMORY_STREAM stream(256);
    marking.write(stream);
    // Copied out because the stream and its buffer end with this function.
    return std::vector<unsigned char>(stream.data(), stream.data() + stream.size());
}

void ReadInto(MARKING& marking, const std::vector<unsigned char>& bytes)
{
    MEMORY_STREAM stream(bytes.size());
    stream.write(bytes.data(), static_cast<int>(bytes.size()));
    // Nothing rewinds the stream after the write: reading starts at the first byte all the same.
    marking.read(stream);
}

// Appends the low byte first, so 0x00013256 becomes 56 32 01 00.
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
    // Starts at 0, a valid index, so the checks for -1 fail if the call leaves the variables
    // alone.
    int first = 0;
    int second = 0;
    marking.getLayerData(0, first, second);
    EXPECT_EQ(first, -1);
    EXPECT_EQ(second, -1);
    // Each half of a pair is judged by itself. With one diamond, index 1 reads back as -1 while
    // the 0 beside it stays.
    marking.setLayerData(0, 1, 0);
    marking.getLayerData(0, first, second);
    EXPECT_EQ(first, -1) << "index 1 names no diamond";
    EXPECT_EQ(second, 0);
    marking.getLayerData(3, first, second);
    EXPECT_EQ(first, -1);
    EXPECT_EQ(second, -1);
    marking.setLayerData(3, 0, 0);  // ignored
    EXPECT_EQ(marking.layerCount(), 1);
}

TEST(Marking, OnlyStoredDiamondsAndLayersAreTaken)
{
    MARKING marking;
    // Both objects live on the stack, so a marking that wrongly took one would later try to free
    // memory that was never allocated.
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
    // Declared before the marking and so destroyed after it, which keeps the listener alive for as
    // long as the marking points to it.
    Journal journal;
    MARKING marking;
    marking.setOwner(&journal);
    DIAMOND_STORAGE* d = StoredBrilliant(1);
    OBJECT_LAYER* a = Layer(0);
    OBJECT_LAYER* b = Layer(1);
    marking.addDiamond(d);
    marking.addLayer(a);
    marking.addLayer(b);
    marking.removeLayer(0);
    // Index 4 does not exist: nothing is removed and the journal gets no entry.
    marking.removeLayer(4);
    // Clearing reports the diamond before the remaining layer, although the layers could be heard
    // in any other order only if the expected list below changed with it.
    marking.clear();
    delete a;  // removed layers are the caller's
    const std::vector<std::pair<std::string, OBJECT*>> expected = {
        {"+d", d}, {"+l", a}, {"+l", b}, {"-l", a}, {"-d", d}, {"-l", b}};
    EXPECT_EQ(journal.events, expected);
    EXPECT_EQ(marking.diamondCount(), 0);
    EXPECT_EQ(marking.layerCount(), 0);
}

TEST(Marking, CloneCopiesDiamondsLayersTextsAndPairs)
{
    auto marking = FilledMarking();
    // The copy turns the 5 into -1 and keeps the valid 1 beside it.
    marking->setLayerData(1, 5, 1);  // 5 names no diamond
    std::unique_ptr<MARKING> copy(marking->clone());
    ASSERT_EQ(copy->diamondCount(), 2);
    ASSERT_EQ(copy->layerCount(), 2);
    // Different pointers with equal values show that the copy holds diamonds of its own, so either
    // marking can go first.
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
        Registered() { vt_test::RegisterOwnedCutting(new BRILLIANT_CUT2()); }
        // A destructor does the clean-up because a failing ASSERT returns from the test early; the
        // cuttings would otherwise stay registered for the next test.
        ~Registered() { DestroyAllCuttings(); }
    } registered;
    auto marking = FilledMarking();
    const std::vector<unsigned char> bytes = Written(*marking);
    {
        MEMORY_STREAM sizing(16);
        // The size is worked out ahead of writing and has to match the written length to the byte.
        EXPECT_EQ(marking->getSize(sizing), static_cast<int>(bytes.size()));
    }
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
    // Writing the marking that was read back must give the same bytes, which also covers the
    // fields not compared one by one above.
    EXPECT_EQ(Written(back), bytes);
}

// An owner that reads and awakens its marking itself (an API solution)
// keeps it: only a project load sweeps a marking no panel takes.
TEST(Marking, AMarkingAwakenedOutsideAProjectLoadStaysItsOwners)
{
    MARKING back;
    ReadInto(back, Written(*FilledMarking()));
    const int marked = ObjectsAddedToProject;
    back.awake();
    EXPECT_EQ(ObjectsAddedToProject, marked);
    // The marking is in no list after awake, so the local variable remains its one owner.
    EXPECT_EQ(back.firstLink(), nullptr);
    EXPECT_EQ(back.diamondCount(), 2);
}

TEST(Marking, TruncatedRecordsFailWithTheStreamError)
{
    const std::vector<unsigned char> bytes = Written(*FilledMarking());
    // The cuts run from inside the four-byte tag to a single missing byte at the end, so even the
    // last value must be checked for being complete.
    for (size_t cut : {size_t{2}, size_t{20}, bytes.size() / 2, bytes.size() - 1}) {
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
    PutU32(bytes, 0x00013256);  // one section: the embedded objects
    // The section holds 12 bytes: the object count, the type and the object's size. The size
    // claimed next is far beyond what is left in the stream, so the read has to fail with the
    // stream's error before it allocates that much.
    PutU32(bytes, 12);
    PutU32(bytes, 1);
    PutU32(bytes, DIAMOND_STORAGE_TYPE);
    PutU32(bytes, 0xFFFFFFFF);
    MARKING back;
    EXPECT_THROW(ReadInto(back, bytes), _ErrorState);
    // The failed read leaves no half-made diamond in the marking.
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
    // The sizes come before the contents, newest section first, so a reader can step over the
    // three bytes of section 5 without knowing what they mean.
    for (uint32_t size : {3u, 4u, 4u, 4u, 4u, 30u})
        PutU32(bytes, size);
    bytes.insert(bytes.end(), {9, 9, 9});  // section 5
    PutU32(bytes, 0);                     // algorithm name
    PutU32(bytes, 0);                     // encoded values
    PutU32(bytes, 42);                    // number
    PutU32(bytes, 0);                     // no pairs
    PutU32(bytes, 1);                     // one object of an unknown type
    PutU32(bytes, 0x0777);
    // The object's own size lets the reader pass the two bytes of a type it cannot create.
    PutU32(bytes, 2);
    bytes.insert(bytes.end(), {1, 2});
    PutU32(bytes, 1);  // one layer of another type
    PutU32(bytes, 0x0E00);
    PutU32(bytes, 0);
    MARKING back;
    ReadInto(back, bytes);
    // The 42 lies behind the unknown section, so reading it correctly shows that exactly three
    // bytes were skipped.
    EXPECT_EQ(back.getNumber(), 42);
    EXPECT_EQ(back.diamondCount(), 0);
    EXPECT_EQ(back.layerCount(), 0);
}

TEST(Marking, ColourOfTheFlagsWord)
{
    EXPECT_EQ(MarkingColourIndex(0), -1);
    EXPECT_EQ(MarkingColourIndex(2 << 1), 210);
    // With the explicit flag the index is read from bit 5 upwards, here 17, and the 3 stored from
    // bit 1 is passed over. Without the flag the value from bit 1 decides, and 0 there means no
    // colour, -1.
    EXPECT_EQ(MarkingColourIndex(MARKING_EXPLICIT_COLOUR | (17u << 5) | (3u << 1)), 17);
    // Clearing the colour removes both the explicit flag and the 3 from bit 1, and leaves the
    // released flag alone.
    const uint32_t cleared = SetMarkingColour(MARKING_RELEASED | MARKING_EXPLICIT_COLOUR | (3u << 1), false, 0);
    EXPECT_EQ(cleared, MARKING_RELEASED);
}

TEST(Marking, LiveCounterFollowsConstructionAndDestruction)
{
    const int before = LiveMarkingCount();
    {
        auto marking = FilledMarking();
        std::unique_ptr<MARKING> copy(marking->clone());
        // A clone counts as a marking of its own, so both are in the number.
        EXPECT_EQ(LiveMarkingCount(), before + 2);
    }
    EXPECT_EQ(LiveMarkingCount(), before);
}

TEST(Marking, StatisticCommandPrintsTheLiveCount)
{
    auto marking = FilledMarking();
    // The capture buffer is shared by the tests and is emptied first, so the exact comparison sees
    // only this command's output.
    vt_test::CapturedPrint().clear();
    SetPrintFunction(&vt_test::CapturePrint);
    RunCommandLine("PrintMarkingStatistic", 0);
    // The capture is taken off before the checks, so later output does not end up in the buffer.
    SetPrintFunction(nullptr);
    EXPECT_EQ(vt_test::CapturedPrint(), "Number of Marking objects: " + std::to_string(LiveMarkingCount()) + "\n");
    EXPECT_GE(LiveMarkingCount(), 1);
}

// The description functions return text allocated with new[] that the caller has to free. This
// copies it into a string and frees it, so each result may be passed in only once; a null comes
// out as "(null)".
std::string Taken(char* text)
{
    std::string result = text ? text : "(null)";
    delete[] text;
    return result;
}

TEST(MarkingDescription, EmptyMarkingIsTheHeadAlone)
{
    MARKING marking;
    // The head is the diamonds' letters, a dot with the layer count, the total mass and the total
    // price. With no diamonds and no layers the first two drop out, and a null marking reads the
    // same as an empty one.
    EXPECT_EQ(Taken(DescribeMarking(&marking, 2)), ": 0.00 (0.00)");
    EXPECT_EQ(Taken(DescribeMarking(nullptr, 2)), ": 0.00 (0.00)");
}

TEST(MarkingDescription, LettersLayersAndOneLinePerDiamond)
{
    auto marking = FilledMarking();
    const std::string cutting = marking->getDiamond(0)->model->cuttingName();
    // After the mass come the clarity, then the optimisation and parameter grades joined by a
    // dash. With no appraisers set, all three read n/a.
    const std::string line = cutting + ": 0.50 (n/a, n/a-n/a)";
    const std::string letters = std::string(2, cutting[0]);
    // The letters are the first letter of each cutting name, followed by 2 layers, the mass 0.5 +
    // 0.5 and the price 100 + 250.
    EXPECT_EQ(Taken(DescribeMarking(marking.get(), 2)), letters + ".2: 1.00 (350.00) " + line + ", " + line);
    marking->updateName();
    EXPECT_EQ(std::string(marking->getName()), letters + ".2: 1.00 (350.00) " + line + ", " + line);

    DIAMOND_STORAGE bare;
    bare.roundedMass = 0.25;
    // A diamond without a model gets "-" as its letter and an empty cutting name, which is why a
    // space and a colon follow the price directly.
    EXPECT_EQ(Taken(DescribeDiamonds(nullptr, &bare, nullptr, 2)), "-: 0.25 (0.00) : 0.25 (n/a, n/a-n/a)");
}

TEST(MarkingDescription, PrecisionFourShowsTheGeometricMass)
{
    MARKING marking;
    DIAMOND_STORAGE* d = StoredBrilliant(10);
    // With this scale the geometric mass comes from the model's volume and not from roundedMass,
    // so the 0.5 set by the helper must not show up in the text.
    d->placement.scale = 2.0;
    marking.addDiamond(d);
    char mass[32];
    // The tiny addition lifts a value that sits just below a rounding edge, so that the fourth
    // decimal does not hang on the last bits of the product.
    std::snprintf(mass, sizeof mass, "%.4f", CaratsFromVolume(d->model->volume(), 2.0) + 0.00000001);
    const std::string text = Taken(MarkingLongDescription(&marking));
    EXPECT_NE(text.find(std::string(d->model->cuttingName()) + ": " + mass + " (n/a"), std::string::npos) << text;
}

TEST(DiamondGradeText, WithoutAppraiserIsNotAvailable)
{
    // The test holds only while no appraiser is set; one left over from another test stops it here
    // with a clear cause.
    ASSERT_EQ(CurrentDiamondAppraiser(), nullptr);
    Kavem::NameCheckerImp names;
    DIAMOND_STORAGE storage(MakeDefaultBrilliantModel());
    auto* diamond = new Kavem::DiamondImp(&storage, names);
    Kavem::String text;
    diamond->getGradeText(text);
    EXPECT_STREQ(text, "n/a");
    diamond->Release();
}

// ---- Description texts with appraisers and hidden prices -------------------

// Prices hidden while it lives.
struct HiddenPrices {
    HiddenPrices() { SetPrivatePriceListLoaded(1); }
    // Puts the state back in a destructor, so the prices do not stay hidden for later tests if a
    // check ends this one early.
    ~HiddenPrices()
    {
        SetPrivatePriceListLoaded(0);
        SetEncodedAppraiserLoaded(0);
    }
};

TEST(MarkingDescription, HiddenPricesShowStars)
{
    HiddenPrices hidden;
    MARKING marking;
    // Only the price turns into stars; the mass stays readable.
    EXPECT_EQ(Taken(DescribeMarking(&marking, 2)), ": 0.00 (***)");
}

// A diamond appraiser whose clarity query answers a chosen code.
class ClarityAnswer final : public DiamondAppraiser {
public:
    // The tests never set this appraiser by hand: it is in effect while the object lives, and a
    // later check finds no current appraiser once it is gone.
    explicit ClarityAnswer(int answer) : answer_(answer) {}
    int gradeText(const char*& out, int kind, DIAMOND_PRICE*) override
    {
        if (kind != GRADE_CLARITY)
            return 0;
        // The text is filled in whatever the code, so the returned code alone decides whether it
        // is used. In the cases below 1 shows VS1, while 0 and 2 give n/a.
        out = "VS1";
        return answer_;
    }
    int gradeValue(int&, int, DIAMOND_PRICE*) override { return 0; }
    int setGradeByText(const char*, int, DIAMOND_PRICE*) override { return 0; }
    int setGradeValue(int, int, DIAMOND_PRICE*) override { return 0; }
    int optionCount(int&, int, DIAMOND_PRICE*) override { return 0; }
    double pricePerCarat(DIAMOND_PRICE*) override { return 0; }
    double qualityValue(int) override { return 0; }
    int cutDiscount(DIAMOND_PRICE*) override { return 0; }
    const char* qualityName(int) override { return ""; }
    QUALITY_BOUNDS_TABLE* gradeTable(DIAMOND_PRICE*) override { return nullptr; }
    int id() override { return 77; }
    const char* name() override { return "Clarity answer"; }

private:
    int answer_;
};

// A parameter appraiser whose grade text query answers a chosen code.
class GradeAnswer final : public vt_test::GradingStub {
public:
    // Unlike the diamond appraiser, this one has to be set and taken off by the test. Its codes 1,
    // 3 and 5 all let the text through, and only 0 gives n/a.
    GradeAnswer(int answer, const char* text) : answer_(answer), text_(text) {}
    int valueText(const char*& out, int kind, DIAMOND_PRICE*) override
    {
        if (kind != KIND_GRADE)
            return 0;
        out = text_;
        return answer_;
    }

private:
    int answer_;
    const char* text_;
};

DIAMOND_STORAGE* StoredCut(const char* cutting, double mass, double price)
{
    DIAMOND_STORAGE* storage = StoredBrilliant(price);
    // Keeps the model's identifier and changes only the cutting name, which is where the
    // description gets its letter and the start of its line.
    storage->model->setCutting(*storage->model->cuttingGuid(), cutting);
    storage->roundedMass = mass;
    return storage;
}

TEST(MarkingDescription, LinesCarryTheAppraisersTexts)
{
    MARKING marking;
    marking.addDiamond(StoredCut("Brilliant", 0.5, 100));
    marking.addDiamond(StoredCut("Baguette", 0.25, 50));
    marking.addDiamond(StoredCut("Pear", 0.75, 20));
    marking.addLayer(Layer(0.1));
    marking.addLayer(Layer(0.2));
    const struct {
        // The three codes go to the clarity, optimisation and parameter queries in that order, so
        // (1, 3, 0) gives VS1, Opt and n/a.
        int clarity, optimisation, parameter;
        const char* texts;  // of each line
    } cases[] = {
        {1, 3, 0, "(VS1, Opt-n/a)"},
        {2, 0, 5, "(n/a, n/a-Par)"},
        {0, 1, 1, "(n/a, Opt-Par)"},
    };
    for (const auto& c : cases) {
        ClarityAnswer diamondAppraiser(c.clarity);
        GradeAnswer optimisation(c.optimisation, "Opt");
        GradeAnswer parameter(c.parameter, "Par");
        SetOptimizationAppraiserValue(&optimisation);
        SetCurrentParameterAppraiser(&parameter);
        marking.updateName();
        // The appraisers are locals of this loop pass, so the global pointers must be cleared
        // before they go out of scope. The name is already stored by then and can be checked
        // afterwards.
        SetOptimizationAppraiserValue(nullptr);
        SetCurrentParameterAppraiser(nullptr);
        const std::string t = c.texts;
        // The head is the same for each case: the masses 0.5 + 0.25 + 0.75 make 1.50, the prices
        // 100 + 50 + 20 make 170.00, and 2 is the layer count.
        EXPECT_EQ(std::string(marking.getName()), "BBP.2: 1.50 (170.00) Brilliant: 0.50 " + t + ", Baguette: 0.25 " +
                                                      t + ", Pear: 0.75 " + t)
            << c.clarity << " " << c.optimisation << " " << c.parameter;
    }
    EXPECT_EQ(CurrentDiamondAppraiser(), nullptr);
}

TEST(MarkingDescription, ADiamondWithoutModelKeepsItsLine)
{
    ClarityAnswer diamondAppraiser(1);
    GradeAnswer optimisation(1, "Opt");
    SetOptimizationAppraiserValue(&optimisation);
    MARKING marking;
    marking.addDiamond(StoredCut("Pear", 0.5, 10));
    auto* bare = new DIAMOND_STORAGE();
    bare->roundedMass = 0.25;
    marking.addDiamond(bare);
    const std::string text = Taken(DescribeMarking(&marking, 2));
    SetOptimizationAppraiserValue(nullptr);
    // The bare diamond still adds its 0.25 to the total, but gets n/a for all grades even though
    // two appraisers are in effect.
    EXPECT_EQ(text, "P-: 0.75 (10.00) Pear: 0.50 (VS1, Opt-n/a), : 0.25 (n/a, n/a-n/a)");
}

// ---- Pairs over a copy ------------------------------------------------------------

TEST(Marking, CopyToKeepsValidPairsAndTheDestinationsFlags)
{
    MARKING source;
    source.addDiamond(StoredBrilliant(1));
    source.addDiamond(StoredBrilliant(2));
    for (int i = 0; i < 3; ++i)
        source.addLayer(Layer(0.1 * i));
    source.setLayerData(0, 1, 0);
    source.setLayerData(1, 2, 1);   // 2 names no diamond
    source.setLayerData(2, -1, 7);  // neither names one
    source.flags = 0x3;

    MARKING destination;
    destination.addDiamond(StoredBrilliant(9));
    destination.flags = 0x11;
    // The destination's own diamond at price 9 gives way to the two copies, while its flags 0x11
    // stay as they were.
    source.copyTo(destination);
    EXPECT_EQ(destination.flags, 0x11u);
    ASSERT_EQ(destination.diamondCount(), 2);
    EXPECT_EQ(destination.getDiamond(0)->price, 1);
    // The pair (2, 1) becomes (-1, 1) because the source has only diamonds 0 and 1; (-1, 7) loses
    // its second half in the same way.
    const int expected[3][2] = {{1, 0}, {-1, 1}, {-1, -1}};
    for (int i = 0; i < 3; ++i) {
        int first = 0;
        int second = 0;
        destination.getLayerData(i, first, second);
        EXPECT_EQ(first, expected[i][0]) << i;
        EXPECT_EQ(second, expected[i][1]) << i;
    }
}

// ---- The record of an empty marking ------------------------------------------------

TEST(Marking, EmptyUnnamedRecordIsExact)
{
    MARKING marking;
    std::vector<unsigned char> expected = {'M', 'A', '0', '2'};
    // Five empty header words are followed by the word announcing five sections and by their sizes
    // 4, 4, 4, 4 and 8. The contents come last: no algorithm name, no encoded values, the unset
    // number -1, no pairs, and zero diamonds and layers. With the tag that makes 4 + 17 * 4 = 72
    // bytes.
    for (uint32_t word : {0u, 0u, 0u, 0u, 0u, 0x00053256u, 4u, 4u, 4u, 4u, 8u, 0u, 0u, 0xFFFFFFFFu, 0u, 0u, 0u})
        PutU32(expected, word);
    ASSERT_EQ(expected.size(), 72u);
    EXPECT_EQ(Written(marking), expected);
    MEMORY_STREAM sizing(16);
    EXPECT_EQ(marking.getSize(sizing), 72);
}

// ---- Clearing with dependants -------------------------------------------------------

// An object that says when it goes.
struct Dependant : OBJECT {
    // Holds a reference to the test's flag, so the flag has to outlive the object.
    explicit Dependant(bool& gone) : gone(gone) {}
    ~Dependant() override { gone = true; }
    bool& gone;
};

TEST(Marking, ClearRemovesTheElementsDependants)
{
    MARKING marking;
    DIAMOND_STORAGE* diamond = StoredBrilliant(1);
    OBJECT_LAYER* layer = Layer(0);
    marking.addDiamond(diamond);
    marking.addLayer(layer);
    bool diamondChildGone = false;
    bool layerChildGone = false;
    // Once linked, the dependant belongs to its parent and the test must not delete it.
    ASSERT_TRUE(LinkParentChild(diamond, new Dependant(diamondChildGone)));
    ASSERT_TRUE(LinkParentChild(layer, new Dependant(layerChildGone)));
    const int before = LiveMarkingCount();
    marking.clear();
    EXPECT_TRUE(diamondChildGone);
    EXPECT_TRUE(layerChildGone);
    EXPECT_EQ(marking.diamondCount(), 0);
    EXPECT_EQ(marking.layerCount(), 0);
    // Clearing empties the marking but does not end it, so it is still counted.
    EXPECT_EQ(LiveMarkingCount(), before);
}

// ---- The live counter ------------------------------------------------------------------

TEST(Marking, StatisticCommandFollowsMarkingsMadeAndDeleted)
{
    const auto printed = [] {
        vt_test::CapturedPrint().clear();
        SetPrintFunction(&vt_test::CapturePrint);
        RunCommandLine("PrintMarkingStatistic", 0);
        SetPrintFunction(nullptr);
        return vt_test::CapturedPrint();
    };
    const std::string before = printed();
    const int count = LiveMarkingCount();
    std::vector<std::unique_ptr<MARKING>> made;
    for (int i = 0; i < 3; ++i)
        made.push_back(std::make_unique<MARKING>());
    // Three made and one dropped leave two more than before, so the counter has to go down as well
    // as up.
    made.pop_back();
    EXPECT_EQ(before, "Number of Marking objects: " + std::to_string(count) + "\n");
    EXPECT_EQ(printed(), "Number of Marking objects: " + std::to_string(count + 2) + "\n");
}

TEST(Marking, LiveCounterHoldsAcrossThreads)
{
    const int before = LiveMarkingCount();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([] {
            // Four threads make 40000 markings in all and delete each at once. A plain counter
            // could lose an update when two threads change it together, and the final number would
            // then be off.
            for (int i = 0; i < 10000; ++i)
                delete new MARKING();
        });
    // All threads must have finished before the count is read, or markings still alive would be
    // included.
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(LiveMarkingCount(), before);
}

// ---- An older marking in a project file --------------------------------------------------

// A project whose older marking names a stored diamond and a layer of the
// project directory: loaded, the marking holds copies of both and the
// directory's objects stay the project's, each freed once.
TEST(Marking, OlderRecordInAProjectKeepsCopiesOfItsReferences)
{
    using namespace rich_project;
    RegisterTypes();
    vt_test::TempFolder tmp;
    const std::string path = tmp.file("older.mmd");
    {
        const double d[8] = {1, 1, 1, 1, 1, 1, 1, 1};
        auto* crystal = new OCTAHEDRON_ENTRY(new OCTAHEDRON(d));
        crystal->setName("Rough");
        LinkObjects(&FiguresRoot, crystal);
        auto* top = new OBJECT_LAYER(crystal);
        top->setName("Top");
        auto* older = new MARKING;
        older->setName("older");
        DIAMOND_STORAGE* kept = StoredBrilliant(120);
        older->addDiamond(kept);
        // The layer now hangs under the crystal and in the marking at once, which has to be undone
        // before the workspace is cleared.
        older->addLayer(top);
        Panel("Stone")->addSolutionRow(older);
        // The stored diamond is in the directory only while saving.
        LinkObjects(&FiguresRoot, kept);
        ASSERT_TRUE(SaveProject(path.c_str(), 0, 0));
        // The diamond is taken out of the directory and the layer out of the marking, so that each
        // has a single owner again; otherwise clearing would free them twice.
        UnlinkObjects(&FiguresRoot, kept);
        older->removeLayer(0);
        ClearWorkspace();
    }
    std::string bytes = ReadFile(path);
    ASSERT_EQ(bytes.compare(0, 8, "TITLE 02"), 0);
    bool patched = false;
    for (const Entry& e : DirectoryOf(bytes))
        if (e.type == MARKING_TYPE && e.offset + 4u <= bytes.size()) {
            // The new tag is as long as the old one, so the offsets in the directory stay right.
            bytes.replace(e.offset, 4, "MA01");
            patched = true;
        }
    // Without this check a file that was never patched would load through the current format and
    // the test would prove nothing.
    ASSERT_TRUE(patched);
    tmp.write("older.mmd", bytes);

    ASSERT_EQ(LoadProjectFile(path.c_str()), 1);
    ASSERT_NE(GetMarkingPanel(), nullptr);
    std::vector<MARKING*> solutions;
    GetMarkingPanel()->getSolutions(solutions);
    ASSERT_EQ(solutions.size(), 1u);
    MARKING* older = solutions[0];
    ASSERT_EQ(older->diamondCount(), 1);
    ASSERT_EQ(older->layerCount(), 1);
    EXPECT_EQ(older->getDiamond(0)->price, 120);
    EXPECT_STREQ(older->getLayer(0)->getName(), "Top");
    // The original layer belongs to the crystal; having no owner figure marks this one as the
    // marking's own copy.
    EXPECT_EQ(FindOwnerFigure(older->getLayer(0)), nullptr);
    int first = 0;
    int second = 0;
    older->getLayerData(0, first, second);
    EXPECT_EQ(first, -1);
    EXPECT_EQ(second, -1);
    // The loaded objects go first, before the cuttings and types they were created with are
    // removed.
    ClearWorkspace();
    DestroyAllCuttings();
    ClearObjectTypes();
}

}  // namespace
