// The payloads of the record converter: the parameter block of the
// Brilliant (kind 268), the generic block of kind-0 cuts, the cuts that
// convert themselves under replacement identifiers, and the cuts stored by
// kind code.

#include "CuttingTestSupport.h"

#include "appraise/BuiltinCuttings.h"
#include "Diamond/CalculatorRecords.h"
#include "Diamond/CrownParameter.h"
#include "Diamond/EmeraldCut.h"
#include "Diamond/BaguetteCut.h"
#include "Diamond/Princess3sCut.h"
#include "Diamond/RadiantCut.h"
#include "Diamond/RecordBufferArray.h"
#include "Geometry/numeric/streams/RecordBytes.h"
#include "Diamond/CalculatorRecordConverter.h"
#include "document/MemoryStream.h"
#include "document/RecordInput.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

using namespace cuttest;

namespace exchange_codec_test {

using Bytes = std::vector<unsigned char>;

// Brilliant parameters by number, chosen away from the defaults; the star
// correction is negative and the table small, so the crown conversion of
// parameter 41 differs between the old and the new form.
struct Parameter {
    int id;
    double value;
};
// The tests below repeat some of these as literals, such as 0.02 for 79, 0.2 for 18, 0.42 for 7,
// -0.3 for 41 and 7.5 for 1, so a change here has to be carried over to them.
const Parameter kBrilliantValues[] = {
    {37, 0.035}, {3, 0.61}, {4, 0.72}, {10, 1.08}, {40, 0.012}, {7, 0.42}, {18, 0.2},
    {41, -0.3},  {79, 0.02}, {80, 0.5}, {81, 0.03}, {82, 0.04}, {1, 7.5},
};

double Value(DIAMOND_PRICE& model, int id)
{
    // NaN compares unequal to everything, so a refused read also fails the comparison its caller
    // makes.
    double v = NAN;
    EXPECT_EQ(model.getValueById(id, &v), 1) << id;
    return v;
}

Bytes Written(DIAMOND_PRICE& model)
{
    // 64 is just a starting capacity; the Brilliant's block is at least 136 bytes long.
    MEMORY_STREAM out(64);
    CALCULATOR_RECORD_CONVERTER().writeCutById(out, &model);
    return Bytes(out.data(), out.data() + out.size());
}

// Sends a payload through the converter as if it came from a record. The result is null when the
// converter refuses the identifier or flags, while a payload that ends too early throws; the
// caller owns the cut.
std::unique_ptr<DIAMOND_PRICE> ReadBack(const GUID& id, uint32_t flags, const Bytes& bytes)
{
    // The extra byte keeps the capacity above zero for an empty payload.
    MEMORY_STREAM buffer(bytes.size() + 1);
    buffer.write(bytes.data(), static_cast<int>(bytes.size()));
    RECORD_INPUT in(buffer, bytes.size());
    return std::unique_ptr<DIAMOND_PRICE>(CALCULATOR_RECORD_CONVERTER().readCutById(id, flags, "", in));
}

// The block with its section header cut down to n sections: the header
// word, then the kept sizes, then the data of the kept sections.
Bytes WithSections(const Bytes& block, int n)
{
    // The upper 16 bits count the sections and the lower 16 are the constant 0x3256, which is
    // written again below.
    const uint32_t word = LoadLE32(block.data());
    const int stored = static_cast<int>(word >> 16);
    // The data starts behind the header word and one 4-byte size per section, at offset 16 for
    // three sections.
    size_t data = 4 + 4 * static_cast<size_t>(stored);
    std::vector<uint32_t> sizes;  // newest first
    for (int i = 0; i < stored; ++i) {
        sizes.push_back(LoadLE32(block.data() + 4 + 4 * i));
    }
    Bytes out(4);
    StoreLE32(out.data(), (static_cast<uint32_t>(n) << 16) | 0x3256);
    // Sizes are listed newest first, so the sections to drop are at the front. Keeping two of
    // three copies sizes[1] and sizes[2]. n must not exceed the stored count, or the index would
    // start below zero.
    for (int i = stored - n; i < stored; ++i) {
        out.resize(out.size() + 4);
        StoreLE32(out.data() + out.size() - 4, sizes[i]);
    }
    // The data lies in the same order as the sizes, so the start moves over each dropped section.
    // For one section kept out of sizes 0, 32 and the rest, it moves from 16 to 48.
    for (int i = 0; i < stored - n; ++i) {
        data += sizes[i];
    }
    out.insert(out.end(), block.begin() + static_cast<long>(data), block.end());
    return out;
}

class ExchangeCodec : public RegistryTest {
protected:
    void SetUp() override
    {
        // The base class prepares the registry first; the Brilliant is then registered so that the
        // lookup by name can find it.
        RegistryTest::SetUp();
        RegisterBrilliant();
        // The lookup by name hands over an object that the caller owns, so changing it below
        // leaves the registered cut alone.
        brilliant_.reset(FindCuttingByName("Brilliant"));
        ASSERT_NE(brilliant_, nullptr);
        for (const Parameter& p : kBrilliantValues) {
            brilliant_->setValueById(p.id, &p.value);
        }
        // Values set by id do not rebuild the model by themselves here; the mass compared later
        // needs the recalculated geometry.
        brilliant_->recalculate();
    }
    std::unique_ptr<DIAMOND_PRICE> brilliant_;
};

TEST_F(ExchangeCodec, BrilliantWritesThreeSectionBlockAndReadsBackItsParameters)
{
    GUID id{};
    // Starts at a value other than the expected 0, so that the check below proves the call wrote
    // it.
    uint32_t flags = 7;
    std::string name;
    ASSERT_TRUE(CALCULATOR_RECORD_CONVERTER().describeCutById(brilliant_.get(), &id, &flags, &name));
    EXPECT_EQ(flags, 0u);
    const Bytes block = Written(*brilliant_);
    // Header 16, second section 32 and at least 88 bytes of the first section; this has to hold
    // before the fixed offsets below are read.
    ASSERT_GE(block.size(), 16u + 32 + 80 + 8);
    EXPECT_EQ(LoadLE32(block.data()), (3u << 16) | 0x3256);
    // The newest section is counted in the header but is empty, so the data of section 2 starts
    // right behind the sizes, at offset 16.
    EXPECT_EQ(LoadLE32(block.data() + 4), 0u);   // section 3
    EXPECT_EQ(LoadLE32(block.data() + 8), 32u);  // section 2: 79-82
    // The first section takes whatever is left after the 16 header bytes and the 32 of section 2.
    EXPECT_EQ(LoadLE32(block.data() + 12), block.size() - 16 - 32);
    EXPECT_EQ(LoadLEDouble(block.data() + 16), 0.02);       // 79 first
    EXPECT_EQ(LoadLEDouble(block.data() + 16 + 8), 0.5);    // then 80
    EXPECT_EQ(LoadLEDouble(block.data() + 16 + 16), 0.04);  // 82 before 81
    // The first section starts at 16 + 32 = 48, and its seventh number holds the complement of
    // parameter 18: 0.8 for 0.2.
    EXPECT_EQ(LoadLEDouble(block.data() + 48 + 6 * 8), 1 - 0.2);  // 1 - p18

    auto back = ReadBack(id, flags, block);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->cutKind(), BRILLIANT2_KIND);
    for (const Parameter& p : kBrilliantValues) {
        EXPECT_NEAR(Value(*back, p.id), p.value, 1e-12) << p.id;
    }
    // Parameter 42 was not set by the fixture, so it is compared with what the source model gives.
    EXPECT_NEAR(Value(*back, 42), Value(*brilliant_, 42), 1e-12);
    // The tolerance scales with the mass, as the absolute error of a computed weight grows with
    // it.
    EXPECT_NEAR(back->mass(), brilliant_->mass(), 1e-9 * brilliant_->mass());
}

TEST_F(ExchangeCodec, OlderBlocksConvertTheCrownByTheOldRuleAndMayLackTheCuletOffsets)
{
    const GUID id = *brilliant_->cuttingGuid();
    const Bytes block = Written(*brilliant_);
    // The number the writer puts into the block for -0.3 at a table of 0.42. It is computed here
    // so that both reading rules can be applied to it.
    const double stored41 = ConvertNewCrownParameter(-0.3, 0.42);
    // If both rules gave the same result for this input, the check on parameter 41 below could not
    // tell which one the reader used.
    ASSERT_NE(ConvertOldCrownParameter(stored41, 0.42, false), ConvertOldCrownParameter(stored41, 0.42, true));

    auto two = ReadBack(id, 0, WithSections(block, 2));
    ASSERT_NE(two, nullptr);
    // With the newest section gone the reader falls back to the old rule, so 41 does not come back
    // as the -0.3 that was set.
    EXPECT_NEAR(Value(*two, 41), ConvertOldCrownParameter(stored41, 0.42, false), 1e-12);
    EXPECT_NEAR(Value(*two, 79), 0.02, 1e-12);
    EXPECT_NEAR(Value(*two, 7), 0.42, 1e-12);

    // One section: 79-82 are not in the block and keep the cut's own.
    std::unique_ptr<DIAMOND_PRICE> registered(FindCuttingByName("Brilliant"));
    auto first = ReadBack(id, 0, WithSections(block, 1));
    ASSERT_NE(first, nullptr);
    // brilliant_ cannot serve as the reference, because the fixture changed these four on it; a
    // fresh object from the registry still has the cut's own values.
    for (int p : {79, 80, 81, 82}) {
        EXPECT_EQ(Value(*first, p), Value(*registered, p)) << p;
    }
    EXPECT_NEAR(Value(*first, 37), 0.035, 1e-12);
    EXPECT_NEAR(Value(*first, 1), 7.5, 1e-12);

    // A block cut short is not read.
    Bytes shortBlock(block.begin(), block.end() - 12);
    // Twelve bytes are one and a half numbers, so the sizes in the header promise more data than
    // there is.
    EXPECT_THROW(ReadBack(id, 0, shortBlock), _ErrorState);
}

TEST_F(ExchangeCodec, EarlierBrilliantPayloadStillReads)
{
    // Block entries 0-12 (entry 7 stored) and D, as our first writer made.
    auto* brilliant = dynamic_cast<BRILLIANT_CUT2*>(brilliant_.get());
    // The raw block entries are reached through the concrete class, not through the base pointer
    // the fixture holds.
    ASSERT_NE(brilliant, nullptr);
    // Plain numbers without a header word or section sizes: 13 entries and the size, 14 * 8 = 112
    // bytes. The reader has to tell this form from the sectioned one.
    Bytes earlier((BRILLIANT2_STORED_COUNT + 1) * 8);
    for (int i = 0; i < BRILLIANT2_STORED_COUNT; ++i) {
        double v = brilliant->entry(i);
        // The star entry is stored in a form that depends on the table, so the reader needs the
        // table entry to turn it back.
        if (i == BRILLIANT2_STAR) {
            v = StoredSquareTable(v, brilliant->entry(BRILLIANT2_TABLE));
        }
        StoreLEDouble(earlier.data() + 8 * i, v);
    }
    StoreLEDouble(earlier.data() + 8 * BRILLIANT2_STORED_COUNT, brilliant->size());
    auto back = ReadBack(*brilliant_->cuttingGuid(), 0, earlier);
    ASSERT_NE(back, nullptr);
    for (const Parameter& p : kBrilliantValues) {
        EXPECT_NEAR(Value(*back, p.id), p.value, 1e-12) << p.id;
    }
}

// A Brilliant that answers kind 0: its cut record is its generic block.
class KindZeroCut : public BRILLIANT_CUT2 {
public:
    KindZeroCut() { setCutting(Id(0x0C0DE000, 1), "Kind zero"); }
    explicit KindZeroCut(const double* block) : BRILLIANT_CUT2(block) {}
    int cutKind() override { return 0; }

protected:
    // Both factories return this class; objects made by the base versions would answer the
    // Brilliant's kind and leave the path under test.
    BUILTIN_CUT* makeModel(const double* block) const override { return new KindZeroCut(block); }
    BUILTIN_CUT* makeDefault() const override { return new KindZeroCut(); }
};

TEST_F(ExchangeCodec, KindZeroReadsItsGenericBlockOnlyWithFlagsOne)
{
    ASSERT_NE(RegisterCutting(new KindZeroCut(), "Kind zero", "Kind zero", "test", 0), nullptr);
    KindZeroCut model;
    const double table = 0.57;
    model.setValueById(7, &table);
    model.recalculate();
    GUID id{};
    uint32_t flags = 0;
    std::string name;
    ASSERT_TRUE(CALCULATOR_RECORD_CONVERTER().describeCutById(&model, &id, &flags, &name));
    EXPECT_EQ(flags, 1u);
    const Bytes block = Written(model);
    MEMORY_STREAM sizing(1);
    // The generic block begins with its own length as a 32-bit word, equal to what getCutSize()
    // reports.
    EXPECT_EQ(LoadLE32(block.data()), static_cast<uint32_t>(model.getCutSize(sizing)));

    struct Case {
        uint32_t flags;
        bool reads;
    };
    // 5 is binary 101 and reads like 1, while 3 is 011 and does not. A set lowest bit is therefore
    // not enough: the next bit has to be clear, and the third does not matter.
    for (const Case& c : {Case{1, true}, Case{5, true}, Case{0, false}, Case{2, false}, Case{3, false}}) {
        auto back = ReadBack(id, c.flags, block);
        // Unsuitable flags give a null result, not an exception.
        EXPECT_EQ(back != nullptr, c.reads) << c.flags;
        if (back) {
            EXPECT_NEAR(Value(*back, 7), table, 1e-12);
        }
    }
}

TEST_F(ExchangeCodec, UserCutsAreNotWrittenByIdentifier)
{
    RegisterBuiltinCuttings(true);
    RECORD_BUFFER_ARRAY forms;
    // The Brilliant is turned into 3D form records and back into a model, which yields a cut known
    // by its shape and not by a registered identifier.
    FindObjectsByFamily(&forms, 6, brilliant_.get());
    CALCULATOR_RECORD_CONVERTER converter;
    std::unique_ptr<DIAMOND_PRICE> user(converter.formToModel(ThreeDFormOfRecords(&forms)));
    ASSERT_NE(user, nullptr);
    GUID id{};
    uint32_t flags = 0;
    std::string name;
    // A false return tells the caller that this cut has no identifier to be written under.
    EXPECT_FALSE(converter.describeCutById(user.get(), &id, &flags, &name));
}

// Builds an identifier from four little-endian words as they stand in a record. The second word
// splits into two halves, low half first: 0x4D029719 gives data2 = 0x9719 and data3 = 0x4D02.
GUID GuidOfWords(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    unsigned char bytes[16];
    StoreLE32(bytes, a);
    StoreLE32(bytes + 4, b);
    StoreLE32(bytes + 8, c);
    StoreLE32(bytes + 12, d);
    GUID id{};
    id.data1 = LoadLE32(bytes);
    id.data2 = static_cast<uint16_t>(bytes[4] | bytes[5] << 8);
    id.data3 = static_cast<uint16_t>(bytes[6] | bytes[7] << 8);
    // The last eight bytes are taken in stored order, so the word 0x35030DA5 begins data4 with A5
    // 0D 03 35.
    std::memcpy(id.data4, bytes + 8, 8);
    return id;
}

TEST_F(ExchangeCodec, SelfConvertingCutsTravelUnderTheirReplacementIdentifiers)
{
    struct Case {
        DIAMOND_PRICE* model;
        GUID written;
    };
    // The three square cuts are written under identifiers given here as words, while the last case
    // is expected under the cut's own.
    const Case cases[] = {
        {new SQUARE_EMERALD_CUT(), GuidOfWords(0xC51AD814, 0x4D029719, 0x35030DA5, 0x8C9FAFFD)},
        {new SQUARE_BAGET_CUT(), GuidOfWords(0x25DD8095, 0x4FC15002, 0xAEE1A7BC, 0x7F51B301)},
        {new SQUARE_RADIANT_CUT(), GuidOfWords(0x8EFEFBA8, 0x4E06FF69, 0x5256FC93, 0x6C6FCF87)},
        {new PRINCESS_3S_CUT(), *PRINCESS_3S_CUT().cuttingGuid()},
    };
    for (const Case& c : cases) {
        const int kind = c.model->cutKind();
        const double size = 4.25;
        c.model->setValueById(DIAMOND_PARAMETER_SIZE, &size);
        c.model->recalculate();
        // The clone is taken before the model goes to the registry, and the rest of the loop works
        // on the clone.
        std::unique_ptr<DIAMOND_PRICE> own(c.model->cloneSelf());
        ASSERT_NE(RegisterBuiltinCutting(c.model), nullptr) << kind;

        GUID id{};
        uint32_t flags = 9;
        std::string name;
        ASSERT_TRUE(CALCULATOR_RECORD_CONVERTER().describeCutById(own.get(), &id, &flags, &name)) << kind;
        EXPECT_TRUE(id == c.written) << kind;
        EXPECT_EQ(flags, 0u);
        const Bytes payload = Written(*own);
        ASSERT_FALSE(payload.empty()) << kind;
        auto back = ReadBack(id, flags, payload);
        ASSERT_NE(back, nullptr) << kind;
        // The replacement identifier must lead back to the original kind and not to another cut.
        EXPECT_EQ(back->cutKind(), kind);
        EXPECT_NEAR(back->size(), 4.25, 1e-12) << kind;
        EXPECT_NEAR(back->mass(), own->mass(), 1e-9 * own->mass()) << kind;
    }
}

TEST_F(ExchangeCodec, IdentifierRecordsOfTheFileCarryTheReplacementIdentifier)
{
    ASSERT_NE(RegisterBuiltinCutting(new SQUARE_EMERALD_CUT()), nullptr);
    std::unique_ptr<DIAMOND_PRICE> model(FindCuttingByName("Square Emerald"));
    ASSERT_NE(model, nullptr);
    RECORD_BUFFER_ARRAY records;
    // Family 2 yields the records that name a cut; for this one the first must be an identifier
    // record and not a kind code.
    ASSERT_GE(FindObjectsByFamily(&records, 2, model.get()), 1);
    ASSERT_EQ(records.record(0)->kind(), CALC_RECORD_ID);
    const auto* data = static_cast<const unsigned char*>(records.record(0)->data());
    // The record begins with the identifier, and its first word is the one expected for the Square
    // Emerald in the test above.
    EXPECT_EQ(LoadLE32(data), 0xC51AD814u);
    // The way back: from the records alone the lookup has to arrive at the square kind -273.
    std::unique_ptr<DIAMOND_PRICE> back(FindObjectOfCutTypes(&records));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->cutKind(), -273);
}

}  // namespace exchange_codec_test

namespace exchange_codec_test {

TEST_F(ExchangeCodec, CutsStoredByKindReadBackFromTheirKindCodeRecord)
{
    RegisterBuiltinCuttings(true);
    // The registry knows these cuts by the negative number, while their records carry the positive
    // one.
    for (int kind : {257, 258, 260, 261, 262, 263, 264, 266, 267, 271}) {
        DIAMOND_PRICE* registered = FindCuttingByKind(-kind);
        ASSERT_NE(registered, nullptr) << kind;
        // The pointer from the lookup by kind stays with the registry. The size is changed on a
        // clone, so the 5.5 read back must come from the record and not from the registered cut.
        std::unique_ptr<DIAMOND_PRICE> model(registered->cloneSelf());
        const double size = 5.5;
        model->setValueById(DIAMOND_PARAMETER_SIZE, &size);
        model->recalculate();

        RECORD_BUFFER_ARRAY records;
        ASSERT_EQ(FindObjectsByFamily(&records, 2, model.get()), 1) << kind;
        ASSERT_EQ(records.record(0)->kind(), CALC_RECORD_KIND_CODE) << kind;
        const auto* data = static_cast<const unsigned char*>(records.record(0)->data());
        // The record data opens with two 32-bit words, the kind code and then the flags.
        EXPECT_EQ(LoadLE32(data), static_cast<uint32_t>(kind));
        EXPECT_EQ(LoadLE32(data + 4), 1u);  // flags
        std::unique_ptr<DIAMOND_PRICE> back(FindObjectOfCutTypes(&records));
        ASSERT_NE(back, nullptr) << kind;
        EXPECT_EQ(std::abs(back->cutKind()), kind);
        EXPECT_NEAR(back->size(), 5.5, 1e-12) << kind;
        EXPECT_NEAR(back->mass(), model->mass(), 1e-9 * model->mass()) << kind;
    }
}

TEST_F(ExchangeCodec, KindCodesOfNoStoredCutReadNothing)
{
    RegisterBuiltinCuttings(true);
    CALCULATOR_RECORD_CONVERTER converter;
    // None of these belongs to a cut stored by kind: 268 is the Brilliant and 273 the Square
    // Emerald, which travel by identifier, and 0xFFFFFEF3 is -269 read as unsigned. The stream is
    // empty, so the refusal has to come from the code alone.
    for (uint32_t code : {0u, 259u, 268u, 273u, 0xFFFFFEF3u}) {
        MEMORY_STREAM empty(4);
        std::unique_ptr<DIAMOND_PRICE> model(converter.readCutByKind(code, 1, empty));
        EXPECT_EQ(model, nullptr) << code;
    }
    // A stored-by-kind record cut short is the stream error, nothing made.
    std::unique_ptr<DIAMOND_PRICE> emerald(FindCuttingByKind(-260)->cloneSelf());
    MEMORY_STREAM out(64);
    converter.writeCutByKind(out, emerald.get());
    MEMORY_STREAM cut(out.size());
    // Both the stream and the length given to the input are shortened by the same 5 bytes, so the
    // two agree about where the data ends.
    cut.write(out.data(), static_cast<int>(out.size()) - 5);
    RECORD_INPUT in(cut, out.size() - 5);
    EXPECT_THROW(converter.readCutByKind(260, 1, in), _ErrorState);
}

}  // namespace exchange_codec_test
