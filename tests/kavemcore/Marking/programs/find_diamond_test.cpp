// The find-diamond method: its record, its options and its process.

#include "Marking/programs/FindDiamond.h"
#include "Marking/placement/FindDiamondProcess.h"
#include "Marking/placement/SourceObjectBridge.h"

#include "Diamond/CuttingFigures.h"
#include "Marking/solution/Marking.h"
#include "Marking/placement/SourceObjectData.h"
#include "appraise/VornPlacement.h"
#include "document/Bag.h"
#include "document/DiamondStorage.h"
#include "document/Figures.h"
#include "document/MemoryStream.h"
#include "document/RecordInput.h"
#include "mainlib/EngineError.h"
#include "mainlib/HashTable.h"
#include "optimise/OptionWords.h"
#include "optimise/ProcessNode.h"

#include "ProcessRunSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace find_diamond_test {

std::vector<unsigned char> Bytes(FindDiamondMethod& method)
{
    MEMORY_STREAM stream(256);
    method.write(stream);
    return std::vector<unsigned char>(stream.data(), stream.data() + stream.size());
}

int32_t IntAt(const std::vector<unsigned char>& b, size_t at)
{
    int32_t v;
    // The offset need not be a multiple of four, so the bytes are copied and not read through a
    // cast pointer. The caller makes sure that four bytes follow at.
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

// The bytes of the method base record ("OM02", the name, an empty header).
size_t BaseSize(FindDiamondMethod& method)
{
    MEMORY_STREAM stream(64);
    // The qualified name turns off the virtual call, so the base part alone is written. The tests
    // use its length to find where the method's own block begins.
    method.OPTIMIZATION_METHOD::write(stream);
    return stream.size();
}

void Load(FindDiamondMethod& method, const std::vector<unsigned char>& bytes)
{
    MEMORY_STREAM stream(bytes.size());
    stream.write(bytes.data(), static_cast<int>(bytes.size()));
    method.read(stream);
}

TEST(FindDiamondRecord, ADefaultMethodWritesTheCurrentTagAndItsDefaults)
{
    std::unique_ptr<FindDiamondMethod> method(MakeDefaultFindDiamondMethod());
    EXPECT_STREQ(method->getName(), "Method find diamond");
    EXPECT_EQ(method->getType(), 0x1803);
    const std::vector<unsigned char> b = Bytes(*method);
    MEMORY_STREAM sizing(8);
    EXPECT_EQ(static_cast<size_t>(method->getSize(sizing)), b.size());
    const size_t at = BaseSize(*method);
    // After the base record come the tag (4 bytes), three settings of 56 bytes, ten words (40
    // bytes) and an 8-byte section header, 220 bytes together.
    ASSERT_EQ(b.size(), at + 4 + 3 * 56 + 40 + 8);
    EXPECT_EQ(std::string(b.begin() + at, b.begin() + at + 4), "MFP4");
    for (int i = 0; i < 3; ++i) {
        // Setting i starts 4 + 56 * i bytes after the base record: 4, 60 and 116. Its five doubles
        // take the first 40 bytes and its four integers the remaining 16, which gives the offsets
        // 40 to 52 used below.
        const size_t r = at + 4 + 56 * i;
        double first;
        std::memcpy(&first, b.data() + r, 8);
        EXPECT_EQ(first, 0.01) << i;
        EXPECT_EQ(IntAt(b, r + 40), 0xFFFF) << i;
        EXPECT_EQ(IntAt(b, r + 44), 63) << i;
        EXPECT_EQ(IntAt(b, r + 48), 3) << i;
        EXPECT_EQ(IntAt(b, r + 52), i == 0 ? 1 : 0) << i;
    }
    // The words start at 4 + 3 * 56 = 172 and end at 212, where the section header follows.
    const int32_t words[10] = {1, 100, 2, 1, 2, 0, 0, 2, 2, 2};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(IntAt(b, at + 4 + 168 + 4 * i), words[i]) << i;
    EXPECT_EQ(IntAt(b, at + 212), 0x00013256) << "one section";
    EXPECT_EQ(IntAt(b, at + 216), 0) << "of size 0";
}

TEST(FindDiamondRecord, SaveAndLoadKeepEveryValueButTheTenParameterMask)
{
    FindDiamondMethod method;
    method.setName("Mine");
    for (int i = 0; i < 3; ++i) {
        PlacementSettings& p = method.settings.passes[i];
        // Neighbouring fields get different values, and some change with the pass, so a swapped
        // field or a swapped pass shows up after loading.
        p = PlacementSettings{0.5 + i, 0.25, 1.5, 2.5, 3.5, 0x07FF, 21 + i, 5, i};
    }
    // This mask has just its ten low bits set and is the one value that loading changes, to
    // 0xFFFF. The 0x07FF of the other passes has eleven bits and has to come back as it was.
    method.settings.passes[2].parameterMask = 0x3FF;
    for (int i = 0; i < 10; ++i)
        method.settings.words[i] = 100 * i + 7;
    FindDiamondMethod loaded;
    Load(loaded, Bytes(method));
    EXPECT_STREQ(loaded.getName(), "Mine");
    for (int i = 0; i < 3; ++i) {
        const PlacementSettings& a = method.settings.passes[i];
        const PlacementSettings& b = loaded.settings.passes[i];
        EXPECT_EQ(b.initialStep, a.initialStep);
        EXPECT_EQ(b.minimumStep, a.minimumStep);
        EXPECT_EQ(b.reduction, a.reduction);
        EXPECT_EQ(b.momentum, a.momentum);
        EXPECT_EQ(b.parameterFactor, a.parameterFactor);
        EXPECT_EQ(b.directionMask, a.directionMask);
        EXPECT_EQ(b.options, a.options);
        EXPECT_EQ(b.enabled, a.enabled);
    }
    EXPECT_EQ(loaded.settings.passes[0].parameterMask, 0x07FF) << "a mask other than the ten-parameter one stays";
    EXPECT_EQ(loaded.settings.passes[2].parameterMask, 0xFFFF);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(loaded.settings.words[i], 100 * i + 7) << i;
    // And a second round changes nothing more.
    FindDiamondMethod again;
    // The first load has already widened the mask, and 0xFFFF is kept as it is. From here on,
    // loading and saving have to give the same bytes each time.
    Load(again, Bytes(loaded));
    EXPECT_EQ(Bytes(again), Bytes(loaded));
}

// A record of an older tag: the base record, the tag, three settings and
// the words given.
std::vector<unsigned char> OldRecord(const char* tag, const std::vector<int32_t>& words)
{
    FindDiamondMethod method;
    // The ten-parameter mask is planted in the middle pass so that a test can see whether loading
    // an older tag widens it.
    method.settings.passes[1].parameterMask = 0x3FF;
    MEMORY_STREAM stream(256);
    // The base record comes before the tag here. No section header is written at the end, so the
    // bytes stop after the last word.
    method.OPTIMIZATION_METHOD::write(stream);
    stream.write(tag, 4);
    for (const PlacementSettings& pass : method.settings.passes)
        WritePlacementSettings(stream, pass);
    for (int32_t w : words)
        WriteI32(stream, w);
    return std::vector<unsigned char>(stream.data(), stream.data() + stream.size());
}

TEST(FindDiamondRecord, OlderTagsReadTheirShorterBlocks)
{
    FindDiamondMethod first;
    // MFP1 has six words and none for the flags. The value set beforehand shows that loading
    // clears the flags and does not keep what the method held.
    first.settings.words[FIND_WORD_FLAGS] = 0x55;
    Load(first, OldRecord("MFP1", {3, 4, 5, 6, 1, 9}));
    EXPECT_EQ(first.settings.words[FIND_WORD_FLAGS], 0);
    EXPECT_EQ(first.settings.words[FIND_WORD_BAG_FILTER], 9);
    // Without model words of their own, the three models take the fifth word of the record: 1
    // here, and 3 in the MFP2 record below.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(first.settings.words[FIND_WORD_MODEL + i], 1) << i;
    EXPECT_EQ(first.settings.passes[1].parameterMask, 0x3FF) << "no header, no widening";

    FindDiamondMethod second;
    Load(second, OldRecord("MFP2", {3, 4, 5, 6, 3, 9, 0x62}));
    EXPECT_EQ(second.settings.words[FIND_WORD_FLAGS], 0x62);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(second.settings.words[FIND_WORD_MODEL + i], 3) << i;

    FindDiamondMethod third;
    Load(third, OldRecord("MFP3", {3, 4, 5, 6, 3, 9, 0x62, 1, 2, 3}));
    // MFP3 brings its own three model words, 1, 2 and 3, and they count instead of the fifth word.
    // The first model is therefore 1, although the fifth word is 3.
    EXPECT_EQ(third.settings.words[FIND_WORD_MODEL + 2], 3);
    EXPECT_EQ(third.settings.words[FIND_WORD_MODEL], 1);
}

TEST(FindDiamondRecord, ATruncatedRecordThrowsAndLeavesTheMethod)
{
    FindDiamondMethod source;
    source.setName("Stored");
    source.settings.words[FIND_WORD_FLAGS] = 0x40;
    const std::vector<unsigned char> bytes = Bytes(source);
    // The cut falls at every byte, in the base record, the tag, the settings, the words and the
    // section header. As neither name nor flags may change, read has to finish the whole record
    // before it touches the method.
    for (size_t n = 0; n < bytes.size(); ++n) {
        FindDiamondMethod target;
        target.setName("Before");
        const std::vector<unsigned char> cut(bytes.begin(), bytes.begin() + n);
        try {
            Load(target, cut);
            ADD_FAILURE() << "no error at " << n;
        } catch (const _ErrorState& e) {
            EXPECT_EQ(e.code, 0x100300u) << n;
        }
        EXPECT_STREQ(target.getName(), "Before") << n;
        EXPECT_EQ(target.settings.words[FIND_WORD_FLAGS], 0) << n;
    }
}

TEST(FindDiamondMethod, CloneKeepsNameAndSettings)
{
    FindDiamondMethod method;
    method.setName("Copy me");
    method.settings.words[FIND_WORD_FLAGS] = 0x31;
    std::unique_ptr<OPTIMIZATION_METHOD> copy(method.clone());
    // The type is asserted before the cast below, which relies on it.
    ASSERT_TRUE(IsFindDiamondMethod(copy.get()));
    EXPECT_STREQ(copy->getName(), "Copy me");
    EXPECT_EQ(static_cast<FindDiamondMethod*>(copy.get())->settings.words[FIND_WORD_FLAGS], 0x31);
}

void Notified(void* data, int a, int b)
{
    // The list hands back the data pointer given to advise, here the vector of the test. It has to
    // stay alive until unadvise is called.
    static_cast<std::vector<std::pair<int, int>>*>(data)->push_back({a, b});
}

TEST(FindDiamondOptions, DetailsOffOffersOnlyTheOptionsInUse)
{
    FindDiamondMethod method;
    CALLBACK_LIST2* options = method.runtimeObject();
    ASSERT_NE(options, nullptr);
    int ids[8];
    // The count goes in as the room in ids, 8, and comes back as the number of options, 3.
    int count = 8;
    options->listIds(ids, &count);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(std::vector<int>(ids, ids + 3), (std::vector<int>{1, 2, 0}));

    const auto offered = [&]() {
        std::vector<int> out;
        // The id 3 is not among the listed ones. It is asked for as well to show that an unknown
        // option is refused and never offered.
        for (int id : {1, 2, 0, 3}) {
            PROPERTY_DESCRIPTOR d;
            if (options->describe(id, 1, &d) == 0)
                out.push_back(id);
        }
        return out;
    };
    // With no flag set, only the details switch, option 0, is offered. An option whose own flag is
    // on is offered as well, so one in use can still be switched off, and FIND_DETAILS brings out
    // all three.
    EXPECT_EQ(offered(), (std::vector<int>{0}));
    PROPERTY_DESCRIPTOR d;
    ASSERT_EQ(options->describe(0, 1, &d), 0);
    EXPECT_STREQ(d.name, "Details...");
    EXPECT_EQ(d.type, PROPERTY_BOOL);
    EXPECT_NE(options->describe(0, 2, &d), 0) << "other kinds are refused";
    method.settings.words[FIND_WORD_FLAGS] = FIND_N_DIAMOND;
    EXPECT_EQ(offered(), (std::vector<int>{2, 0}));
    method.settings.words[FIND_WORD_FLAGS] = FIND_DETAILS;
    EXPECT_EQ(offered(), (std::vector<int>{1, 2, 0}));

    std::vector<std::pair<int, int>> seen;
    options->advise(Notified, &seen);
    const int on = 1;
    ASSERT_EQ(options->setValue(1, PROPERTY_BOOL, &on), 0);
    // Setting an option changes its own bit alone: the details flag remains. Likewise, switching
    // the details off below leaves FIND_FIRST_ONLY on.
    EXPECT_EQ(method.settings.words[FIND_WORD_FLAGS], FIND_DETAILS | FIND_FIRST_ONLY);
    int value = 0;
    ASSERT_EQ(options->getValue(1, PROPERTY_INT, &value), 0);
    EXPECT_EQ(value, 1);
    const int off = 0;
    ASSERT_EQ(options->setValue(0, PROPERTY_INT, &off), 0);
    EXPECT_EQ(method.settings.words[FIND_WORD_FLAGS], FIND_FIRST_ONLY);
    // Each successful change sends one notice with the option's id, in the order of the changes.
    // Reading a value sends none.
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{1, 2}, {0, 2}}));
    EXPECT_NE(options->setValue(5, PROPERTY_BOOL, &on), 0);
    // The callback is taken off with the same function and data it was added with, while the
    // vector still exists.
    options->unadvise(Notified, &seen);
    options->release();
}

// ---- the process --------------------------------------------------------------------------

// Placement runs made through the outside maker: each records the figure
// it was made for and which model records were active, and finishes at
// its first step.
struct Placements {
    static inline std::vector<std::vector<int>> active;
    static inline int made = 0;
};

class FakePlacement : public TASK {
public:
    // The answer 1 means finished, so the process goes on at once and the diamond keeps the place
    // it had.
    int step() override { return 1; }
};

TASK* MakeFake(FIGURE_ENTRY*, DIAMOND_ENTRY*, const BAG*, OBJECT*, const VornSettings* settings, int32_t*, int,
               VariantSource*, void*)
{
    ++Placements::made;
    // The enabled flags are copied at the moment of the call, because the settings belong to the
    // process and may differ at the next run.
    Placements::active.push_back({settings->passes[0].enabled, settings->passes[1].enabled,
                                  settings->passes[2].enabled});
    return new FakePlacement;
}

class Source : public SourceObjectData {
public:
    Source() : SourceObjectData(nullptr, nullptr, nullptr, nullptr, nullptr) {}
    ~Source() override = default;
    void RemoveObject(OBJECT* object) override
    {
        // The name has to be copied before the object is deleted. An unnamed object answers null,
        // from which a string must not be built, so it is noted as an empty text.
        names.push_back(object->getName() ? object->getName() : "");
        delete object;
    }
    std::vector<std::string> names;
};

DIAMOND_STORAGE* Brilliant(const char* name)
{
    std::unique_ptr<DIAMOND_ENTRY> figure(MakeDefaultBrilliantFigure());
    auto* storage = new DIAMOND_STORAGE;
    storage->assignFromFigure(*figure);
    storage->setName(name);
    return storage;
}

struct ProcessScene {
    ProcessScene()
    {
        // The option word and the maker are global, so the old word is kept and the destructor
        // puts it back and clears the maker.
        savedWord = PomarelOptionWord;
        PomarelOptionWord |= 1;
        SetOutsideVornProcessMaker(MakeFake);
        // The counters are static and outlive a scene. Clearing them here lets the tests that loop
        // over several scenes count each one from zero.
        Placements::made = 0;
        Placements::active.clear();
        rough.reset(MakeDefaultBrilliantFigure());
        environment.insert(reinterpret_cast<uintptr_t>("Model2"), reinterpret_cast<uintptr_t>(rough.get()));
        environment.insert(reinterpret_cast<uintptr_t>("Environ"), reinterpret_cast<uintptr_t>(&environ));
    }
    ~ProcessScene()
    {
        SetOutsideVornProcessMaker(nullptr);
        PomarelOptionWord = savedWord;
        // The outbox may be null, so it is checked first. The posted objects are copies made by
        // the process, while the scene's own inputs are in owned and are deleted separately.
        if (PtrArray* out = input.outbox())
            for (int i = 0; i < out->getCount(); ++i)
                delete static_cast<OBJECT*>(out->get(i));
    }
    // Runs the process over the inputs to its end; false when it is not
    // ready or does not end.
    bool run(FindDiamondProcess& process) { return vt_test::RunProcessToEnd(process, input, environment, 10000); }
    std::vector<OBJECT*> posted() const { return vt_test::PostedObjects(input); }
    MARKING* marking(int n)
    {
        auto* m = new MARKING;
        // The diamonds are named D0, D1 and so on. The scene keeps the marking and the caller only
        // borrows it.
        for (int i = 0; i < n; ++i)
            m->addDiamond(Brilliant(("D" + std::to_string(i)).c_str()));
        owned.emplace_back(m);
        return m;
    }

    uint32_t savedWord = 0;
    std::unique_ptr<DIAMOND_ENTRY> rough;
    BAG environ;
    HashTable environment;
    ProcessController input;
    std::vector<std::unique_ptr<OBJECT>> owned;
};

TEST(FindDiamondProcess, AStoredDiamondIsPlacedAndPostedOnce)
{
    ProcessScene scene;
    std::unique_ptr<DIAMOND_STORAGE> stored(Brilliant("Alone"));
    scene.input.addInput(stored.get());
    // In the default settings only the first pass is enabled, so there is one model and one
    // placement run.
    FindDiamondProcess process(DefaultFindDiamondSettings());
    ASSERT_TRUE(scene.run(process));
    EXPECT_TRUE(process.singleModel());
    EXPECT_EQ(Placements::made, 1);
    const std::vector<OBJECT*> posted = scene.posted();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_TRUE(IsDiamondStorage(posted[0]));
    EXPECT_NE(posted[0], stored.get()) << "a copy is posted";
}

TEST(FindDiamondProcess, AMarkingIsWalkedFromTheFirstOrOnlyItsLastIsPlaced)
{
    for (bool fromFirst : {true, false}) {
        ProcessScene scene;
        MARKING* marking = scene.marking(3);
        scene.input.addInput(marking);
        FindDiamondSettings settings = DefaultFindDiamondSettings();
        settings.words[FIND_WORD_FLAGS] = fromFirst ? FIND_FROM_FIRST : 0;
        FindDiamondProcess process(settings);
        ASSERT_TRUE(scene.run(process));
        // All three diamonds of the marking are placed when the walk starts at the first one,
        // otherwise only the last. Either way one new marking with all three diamonds is posted.
        EXPECT_EQ(Placements::made, fromFirst ? 3 : 1);
        const std::vector<OBJECT*> posted = scene.posted();
        ASSERT_EQ(posted.size(), 1u);
        ASSERT_TRUE(IsMarking(posted[0]));
        EXPECT_NE(posted[0], marking);
        EXPECT_EQ(static_cast<MARKING*>(posted[0])->diamondCount(), 3);
    }
}

TEST(FindDiamondProcess, NDiamondModeOnOneDiamondPostsAPlainClone)
{
    ProcessScene scene;
    MARKING* marking = scene.marking(1);
    scene.input.addInput(marking);
    FindDiamondSettings settings = DefaultFindDiamondSettings();
    settings.words[FIND_WORD_FLAGS] = FIND_N_DIAMOND;
    FindDiamondProcess process(settings);
    ASSERT_TRUE(scene.run(process));
    // With a single diamond there is no run at all, yet the input is not lost: a copy of the
    // marking goes on.
    EXPECT_EQ(Placements::made, 0);
    const std::vector<OBJECT*> posted = scene.posted();
    ASSERT_EQ(posted.size(), 1u);
    ASSERT_TRUE(IsMarking(posted[0]));
    EXPECT_NE(posted[0], marking);
    EXPECT_EQ(static_cast<MARKING*>(posted[0])->diamondCount(), 1);
}

TEST(FindDiamondProcess, NDiamondModeReplacesEachDiamondInTurn)
{
    ProcessScene scene;
    scene.input.addInput(scene.marking(3));
    FindDiamondSettings settings = DefaultFindDiamondSettings();
    settings.words[FIND_WORD_FLAGS] = FIND_N_DIAMOND;
    FindDiamondProcess process(settings);
    ASSERT_TRUE(scene.run(process));
    // One run is made for each of the three diamonds, but their results go into a single posted
    // marking.
    EXPECT_EQ(Placements::made, 3);
    ASSERT_EQ(scene.posted().size(), 1u);
}

TEST(FindDiamondProcess, AfterStopTheInputDrainsWithNothingPosted)
{
    ProcessScene scene;
    std::unique_ptr<DIAMOND_STORAGE> stored(Brilliant("One"));
    scene.input.addInput(stored.get());
    scene.input.addInput(scene.marking(2));
    FindDiamondProcess process(DefaultFindDiamondSettings());
    // The stop is called before any input is taken. The run below must still come to its end,
    // which shows that the stored diamond and the marking are both consumed without a placement.
    process.stop();
    ASSERT_TRUE(scene.run(process));
    EXPECT_EQ(Placements::made, 0);
    EXPECT_TRUE(scene.posted().empty());
}

TEST(FindDiamondProcess, AMissingEnabledModelIsNotReady)
{
    ProcessScene scene;
    FindDiamondSettings settings = DefaultFindDiamondSettings();
    settings.passes[1].enabled = 1;
    // The word is the number in the environment key, so 3 asks for "Model3" while the first pass
    // keeps its default 2, "Model2".
    settings.words[FIND_WORD_MODEL + 1] = 3;  // "Model3" is not there
    FindDiamondProcess missing(settings);
    missing.setEnvironment(&scene.environment);
    EXPECT_EQ(missing.isReady(), 0);

    // Two different models: both placed, each with only its own record active.
    std::unique_ptr<DIAMOND_ENTRY> other(MakeDefaultBrilliantFigure());
    scene.environment.insert(reinterpret_cast<uintptr_t>("Model3"), reinterpret_cast<uintptr_t>(other.get()));
    std::unique_ptr<DIAMOND_STORAGE> stored(Brilliant("Two"));
    scene.input.addInput(stored.get());
    // A new process is made with the same settings. The environment now holds both models, so this
    // one becomes ready.
    FindDiamondProcess process(settings);
    ASSERT_TRUE(scene.run(process));
    EXPECT_FALSE(process.singleModel());
    // Two runs are made for the one diamond, first with record 0 alone and then with record 1
    // alone. Both serve the same input, so still only one result is posted.
    EXPECT_EQ(Placements::active, (std::vector<std::vector<int>>{{1, 0, 0}, {0, 1, 0}}));
    EXPECT_EQ(scene.posted().size(), 1u);
}

TEST(FindDiamondProcess, IncreaseFiguresGoBackToTheSourceOrAreDeleted)
{
    for (bool withSource : {true, false}) {
        ProcessScene scene;
        Source source;
        // The pointer is turned into the interface before it becomes an integer. The integer
        // carries no type, and the address of a base part may differ from that of the whole
        // object.
        if (withSource)
            scene.environment.insert(reinterpret_cast<uintptr_t>("SourceObjectData"),
                                     reinterpret_cast<uintptr_t>(static_cast<ISourceObjectData*>(&source)));
        MARKING* marking = scene.marking(3);
        scene.input.addInput(marking);
        FindDiamondSettings settings = DefaultFindDiamondSettings();
        // The walk starts at the first diamond, so three are placed in turn. An increase figure is
        // made for each one that still has a successor, which gives 3 - 1 = 2.
        settings.words[FIND_WORD_FLAGS] = FIND_FROM_FIRST | FIND_INCREASE;
        FindDiamondProcess process(settings);
        ASSERT_TRUE(scene.run(process));
        EXPECT_EQ(Placements::made, 3);
        if (withSource) {
            // The two diamonds before the last became obstacles.
            ASSERT_EQ(source.names.size(), 2u);
            // rfind with position 0 can only match at the very start, so it tests the beginning of
            // the name and accepts whatever follows.
            for (const std::string& name : source.names)
                EXPECT_EQ(name.rfind("Increase ", 0), 0u) << name;
        }
        EXPECT_EQ(scene.posted().size(), 1u);
    }
}

}  // namespace find_diamond_test
