// The appraiser method's record and its re-grading process, and the copy
// of an object through its record in memory.

#include "Device/ObjectCopy.h"
#include "Diamond/BrilliantCut2.h"
#include "Marking/solution/Marking.h"
#include "document/DiamondAppraiser.h"
#include "document/DiamondStorage.h"
#include "document/Figures.h"
#include "document/MemoryStream.h"
#include "mainlib/Stream.h"
#include "document/StreamFields.h"
#include "document/TypeRegistry.h"
#include "glue_vc/EngineError.h"
#include "mainlib/HashTable.h"
#include "Marking/programs/AppraiserMethod.h"
#include "optimise/ProcessNode.h"

#include "ProcessRunSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

namespace appraiser_method_test {

std::vector<unsigned char> Bytes(OBJECT& object)
{
    // The vector takes its own copy of the written bytes, so they stay usable after the local
    // stream is gone.
    MEMORY_STREAM stream(64);
    object.write(stream);
    return std::vector<unsigned char>(stream.data(), stream.data() + stream.size());
}

// Reads the bytes; answers the bytes left unread.
size_t Load(OBJECT& object, const std::vector<unsigned char>& bytes)
{
    MEMORY_STREAM stream(bytes.size());
    // An empty vector may answer a null data(), so nothing is written and the stream stays empty.
    // The truncation test comes through here with its first prefix, n = 0.
    if (!bytes.empty())
        stream.write(bytes.data(), static_cast<int>(bytes.size()));
    object.read(stream);
    // Zero means the reader took exactly the record. A reader that stops early leaves a positive
    // rest, which a check of the loaded values alone would not show.
    return stream.size() - stream.readPosition();
}

TEST(AppraiserRecord, TheCurrentTagRoundTripsNameAndWord)
{
    // 0x35 differs from the default word 2 in both hex digits, so a reader that left either digit
    // alone would be caught.
    APPRAISER_METHOD source(0x35);
    source.setName("Regrade");
    const std::vector<unsigned char> bytes = Bytes(source);
    // An assertion rather than an expectation: the memcmp below reads four bytes and must not run
    // past a shorter record.
    ASSERT_GE(bytes.size(), 8u);
    EXPECT_EQ(std::memcmp(bytes.data(), "DAP1", 4), 0);
    // The size is asked with another stream of another capacity and must still equal the number of
    // bytes that write produced.
    MEMORY_STREAM sizer(16);
    EXPECT_EQ(source.getSize(sizer), static_cast<int>(bytes.size()));

    APPRAISER_METHOD target;
    EXPECT_EQ(target.word, 2) << "a new method grades with kind 2 and DiamondData1";
    EXPECT_EQ(Load(target, bytes), 0u);
    EXPECT_EQ(target.word, 0x35);
    EXPECT_STREQ(target.getName(), "Regrade");

    // The clone is taken from the loaded method, not from source, so it also shows that values
    // which came out of a record are carried on.
    std::unique_ptr<OPTIMIZATION_METHOD> copy(target.clone());
    EXPECT_EQ(copy->getType(), APPRAISER_METHOD_TYPE);
    EXPECT_EQ(static_cast<APPRAISER_METHOD*>(copy.get())->word, 0x35);
    EXPECT_STREQ(copy->getName(), "Regrade");
}

TEST(AppraiserRecord, AnOlderTagEndsAfterTheBaseRecord)
{
    OPTIMIZATION_METHOD base;
    base.setName("Old appraiser");
    MEMORY_STREAM stream(64);
    // The tag and the word are written by hand and the base class then adds its own record, so the
    // bytes end where the base record ends. A reader that went on to a section header would run
    // out of bytes and throw.
    stream.write("DAP0", 4);
    WriteI32(stream, 0x21);
    base.write(stream);
    const std::vector<unsigned char> bytes(stream.data(), stream.data() + stream.size());

    APPRAISER_METHOD target;
    EXPECT_EQ(Load(target, bytes), 0u) << "no section header is read after the base record";
    EXPECT_EQ(target.word, 0x21);
    EXPECT_STREQ(target.getName(), "Old appraiser");
}

TEST(AppraiserRecord, ATruncatedRecordThrowsAndLeavesTheMethod)
{
    APPRAISER_METHOD source(0x13);
    source.setName("Stored");
    const std::vector<unsigned char> bytes = Bytes(source);
    // Every proper prefix of the record is tried, from no bytes to all but the last. Name and word
    // must both be unchanged after each failure, so read may store its values in the method only
    // once the whole record has been read.
    for (size_t n = 0; n < bytes.size(); ++n) {
        APPRAISER_METHOD target(0x2);
        target.setName("Before");
        try {
            Load(target, std::vector<unsigned char>(bytes.begin(), bytes.begin() + n));
            ADD_FAILURE() << "no error at " << n;
        } catch (const _ErrorState& e) {
            EXPECT_EQ(e.code, 0x100300u) << n;
        }
        EXPECT_STREQ(target.getName(), "Before") << n;
        EXPECT_EQ(target.word, 0x2) << n;
    }
}

// Answers a clarity per rough model and records every clarity set.
class RoughClarityAppraiser final : public DiamondAppraiser {
public:
    int gradeText(const char*&, int, DIAMOND_PRICE*) override { return 0; }
    int gradeValue(int& out, int kind, DIAMOND_PRICE* diamond) override
    {
        // The lookup goes by the address of the model. Only the roughs entered by the scene have a
        // clarity; for another diamond, or another kind of grade, the answer is 0 and out is left
        // as it was.
        auto it = clarities.find(diamond);
        if (kind != GRADE_CLARITY || it == clarities.end())
            return 0;
        out = it->second;
        return 1;
    }
    int setGradeByText(const char*, int, DIAMOND_PRICE*) override { return 0; }
    int setGradeValue(int value, int kind, DIAMOND_PRICE*) override
    {
        // Values are kept in call order without their diamond, so the tests tell from the order
        // which diamond of a marking received which clarity.
        if (kind == GRADE_CLARITY)
            set.push_back(value);
        return kind == GRADE_CLARITY;
    }
    int optionCount(int& count, int, DIAMOND_PRICE*) override
    {
        count = 0;
        return 0;
    }
    int optionText(const char*&, int, double, int) override { return 0; }
    double pricePerCarat(DIAMOND_PRICE*) override { return 0; }
    double qualityValue(int) override { return 0; }
    int cutDiscount(DIAMOND_PRICE*) override { return 0; }
    const char* qualityName(int) override { return ""; }
    QUALITY_BOUNDS_TABLE* gradeTable(DIAMOND_PRICE*) override { return nullptr; }
    int id() override { return 77; }
    const char* name() override { return "Rough clarity"; }

    // The keys are plain pointers that own nothing. The scene's rough storages own the models and
    // have to outlive the lookups.
    std::map<DIAMOND_PRICE*, int> clarities;
    std::vector<int> set;
};

// The cut is a temporary that ends with this statement, so the storage is given a clone of it. The
// caller owns the new storage.
DIAMOND_STORAGE* Brilliant() { return new DIAMOND_STORAGE(BRILLIANT_CUT2().cloneSelf()); }

// Roughs of clarity 4, 5 and 6 under DiamondData1..3 (as many as asked),
// no defect environment.
struct RegradeScene {
    explicit RegradeScene(int roughs)
    {
        // The table takes keys and values as integers, hence the casts. The key texts are
        // literals, which live as long as the program, so their addresses remain valid for the
        // table.
        static const char* const keys[] = {"DiamondData1", "DiamondData2", "DiamondData3"};
        // At most three roughs can be asked for, as there are three keys. With roughs = 2,
        // DiamondData1 answers clarity 4, DiamondData2 answers 5 and there is no DiamondData3.
        for (int i = 0; i < roughs; ++i) {
            // The vector holds pointers to the storages. When it grows, the pointers move but the
            // storages stay, so the addresses already put in the environment remain right.
            rough.emplace_back(Brilliant());
            appraiser.clarities[rough.back()->model] = 4 + i;
            environment.insert(reinterpret_cast<uintptr_t>(keys[i]), reinterpret_cast<uintptr_t>(rough.back().get()));
        }
        environment.insert(reinterpret_cast<uintptr_t>("DiamondAppraiser"), reinterpret_cast<uintptr_t>(&appraiser));
    }
    ~RegradeScene()
    {
        // The tests own their inputs, and a marking is posted as the very object that came in, so
        // deleting everything posted would free it twice. Only addresses are compared, because the
        // tests declare their owners after the scene and the inputs are already destroyed here.
        for (OBJECT* object : posted())
            if (std::find(inputs.begin(), inputs.end(), object) == inputs.end())
                delete object;
    }
    void add(OBJECT* object)
    {
        inputs.push_back(object);
        input.addInput(object);
    }
    // Runs a process of the word over the inputs to its end.
    bool run(int32_t word)
    {
        APPRAISER_METHOD method(word);
        std::unique_ptr<ProcessNode> process(method.makeProcess());
        // The input is closed before the first step so that the process can find its end. All
        // items must therefore be added before run is called.
        input.closeInput();
        process->setController(&input);
        process->setEnvironment(&environment);
        // The limit of 1000 steps turns a process that never ends into a failed test instead of a
        // hang. Ending is not enough either: the process must also have closed its output.
        for (int i = 0; i < 1000; ++i)
            if (process->step() == 1)
                return (input.flags() & ProcessController::OUTPUT_CLOSED) != 0;
        return false;
    }
    std::vector<OBJECT*> posted() const { return vt_test::PostedObjects(input); }

    RoughClarityAppraiser appraiser;
    std::vector<std::unique_ptr<DIAMOND_STORAGE>> rough;
    HashTable environment;
    ProcessController input;
    std::vector<OBJECT*> inputs;
};

// The low hex digit of the word is the kind and the next digit the number of the DiamondData
// entry. With two roughs, 0x22 finds DiamondData2 and sets 5, while 0x32 finds no third entry and
// falls back to DiamondData1, which gives 4.
TEST(AppraiserProcess, AStoredDiamondIsGradedWithTheEntryOfItsWord)
{
    const struct {
        int32_t word;
        std::vector<int> set;
    } cases[] = {
        {0x12, {4}},  // DiamondData1, kind 2
        {0x22, {5}},  // DiamondData2
        {0x32, {4}},  // no DiamondData3: DiamondData1
        {0x02, {4}},  // DiamondData0 does not exist either
        {0x21, {5}},  // kind 1: the rough's grade
        {0x23, {}},   // kind 3: grades nothing
    };
    for (const auto& c : cases) {
        // Each case needs a fresh scene, since the recorded clarities, the closed input and the
        // posted objects would otherwise carry over to the next word.
        RegradeScene scene(2);
        std::unique_ptr<DIAMOND_STORAGE> stored(Brilliant());
        scene.add(stored.get());
        ASSERT_TRUE(scene.run(c.word)) << std::hex << c.word;
        EXPECT_EQ(scene.appraiser.set, c.set) << std::hex << c.word;
        const std::vector<OBJECT*> posted = scene.posted();
        // One diamond is posted for each word, also for 0x23, where no grade is set.
        ASSERT_EQ(posted.size(), 1u);
        EXPECT_TRUE(IsDiamondStorage(posted[0]));
        EXPECT_NE(posted[0], stored.get()) << "a new stored diamond is posted";
    }
}

TEST(AppraiserProcess, EachDiamondOfAMarkingUsesItsOwnEntry)
{
    for (int roughs : {3, 1}) {
        RegradeScene scene(roughs);
        auto marking = std::make_unique<MARKING>();
        // There are three diamonds in both rounds. With three roughs, diamond i is graded from
        // DiamondData(i + 1), which gives 4, 5, 6; with one rough, the second and third fall back
        // to DiamondData1, which gives 4 three times.
        for (int i = 0; i < 3; ++i)
            marking->addDiamond(Brilliant());
        scene.add(marking.get());
        ASSERT_TRUE(scene.run(0x02));
        EXPECT_EQ(scene.appraiser.set, (roughs == 3 ? std::vector<int>{4, 5, 6} : std::vector<int>{4, 4, 4}));
        const std::vector<OBJECT*> posted = scene.posted();
        ASSERT_EQ(posted.size(), 1u);
        EXPECT_EQ(posted[0], marking.get()) << "the marking itself goes on";
    }
}

TEST(AppraiserProcess, OtherItemsAreDroppedAndKindThreeChangesNothing)
{
    RegradeScene scene(1);
    // A plain object of type 0 is neither a stored diamond nor a marking, so it has to be consumed
    // without being posted. It lives on the stack, and its place among the inputs keeps the scene
    // from deleting it.
    OBJECT other(0);
    auto marking = std::make_unique<MARKING>();
    marking->addDiamond(Brilliant());
    scene.add(&other);
    scene.add(marking.get());
    ASSERT_TRUE(scene.run(0x23));
    EXPECT_TRUE(scene.appraiser.set.empty());
    const std::vector<OBJECT*> posted = scene.posted();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0], marking.get());
}

TEST(ObjectCopyStream, GrowsFromItsCapacityAndCarriesNoReferences)
{
    OBJECT_COPY_STREAM stream(1024);
    EXPECT_EQ(stream.capacity(), 1024u);
    std::vector<unsigned char> bytes(1500);
    // The factor 7 is odd, so the low byte repeats only after 256 bytes. A block lost or shifted
    // while the buffer grows would then show in the comparison.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<unsigned char>(i * 7);
    EXPECT_EQ(stream.write(bytes.data(), 1000), 1000);
    EXPECT_EQ(stream.capacity(), 1024u);
    OBJECT target(0);
    // The size functions have to agree with the write functions: both count a reference as 0
    // bytes, so a size worked out beforehand matches the stream.
    EXPECT_EQ(stream.writeObjectRef(&target), 0);
    EXPECT_EQ(stream.sizeofObjectRef(&target), 0);
    stream.writeString("dropped");
    EXPECT_EQ(stream.sizeofString("dropped"), 0);
    EXPECT_EQ(stream.size(), 1000u) << "references and texts put nothing in";
    // 1000 + 500 bytes no longer fit in 1024, so this write makes the buffer grow. The new
    // capacity of 2049 equals 2 * 1024 + 1.
    stream.write(bytes.data() + 1000, 500);
    EXPECT_EQ(stream.capacity(), 2049u);

    OBJECT* ref = &target;
    EXPECT_EQ(stream.readObjectRef(ref), 0);
    EXPECT_EQ(ref, nullptr);
    // Both outputs start as something other than null, which proves that the reads store a null.
    // The 1 is no real address and must be overwritten without being followed.
    char* text = reinterpret_cast<char*>(1);
    EXPECT_EQ(stream.readString(text), 0);
    EXPECT_EQ(text, nullptr);
    // Reading starts at the first byte although 1500 were just written: the read and write
    // positions are separate and no rewind is needed.
    std::vector<unsigned char> back(1500);
    stream.read(back.data(), 1500);
    EXPECT_EQ(back, bytes) << "the bytes move intact with the growth";
    unsigned char extra = 0;
    try {
        stream.read(&extra, 1);
        ADD_FAILURE() << "a read past the written bytes";
    } catch (const _ErrorState& e) {
        EXPECT_EQ(e.code, 0x100300u);
    }
}

// A record of a word, a text and a reference.
constexpr int kCopyProbeType = 0x7F3A;

class CopyProbe : public OBJECT {
public:
    CopyProbe() : OBJECT(0) {}
    int getType() const override { return kCopyProbeType; }
    void write(STREAM& stream) override
    {
        WriteI32(stream, value);
        stream.writeString(text.c_str());
        stream.writeObjectRef(ref);
        // The complement closes the record as a check. If the text or the reference had left bytes
        // in the stream that read does not take, the last word would no longer match: 0x01234567
        // has to be followed by 0xFEDCBA98.
        WriteI32(stream, ~value);
    }
    void read(STREAM& stream) override
    {
        value = ReadI32(stream);
        char* t = nullptr;
        stream.readString(t);
        readText = t != nullptr;
        // A text that was read belongs to the reader and is freed as an array. When the stream
        // carries none, t stays null and the delete does nothing.
        delete[] t;
        stream.readObjectRef(ref);
        if (ReadI32(stream) != ~value)
            ThrowStreamError();
    }
    int32_t value = 0;
    std::string text;
    OBJECT* ref = nullptr;
    // It starts as true, so finding false in the copy proves that read ran and was given no text.
    bool readText = true;
};

TEST(ObjectCopy, ANewObjectReadsTheBytesButNotTextsOrReferences)
{
    // The type has to be registered before the copy, which makes its new object through the
    // factory of the source's type.
    RegisterObjectType([]() -> OBJECT* { return new CopyProbe; }, kCopyProbeType, "COPY_PROBE", 1);
    EXPECT_EQ(CopyObjectByStream(nullptr), nullptr);
    CopyProbe source;
    source.value = 0x1234567;
    source.text = std::string(300, 'x');
    OBJECT target(0);
    source.ref = &target;
    std::unique_ptr<OBJECT> copy(CopyObjectByStream(&source));
    ASSERT_NE(copy, nullptr);
    // The type is asserted first because the cast below does not check it.
    ASSERT_EQ(copy->getType(), kCopyProbeType);
    auto* probe = static_cast<CopyProbe*>(copy.get());
    EXPECT_NE(probe, &source);
    EXPECT_EQ(probe->value, 0x1234567);
    EXPECT_FALSE(probe->readText);
    EXPECT_EQ(probe->ref, nullptr);

    // With no factory for its type, an object gives a null copy, the same answer as for a null
    // source, and no exception.
    OBJECT unregistered(0);
    EXPECT_EQ(CopyObjectByStream(&unregistered), nullptr) << "type 0 has no factory";
}

}  // namespace appraiser_method_test
