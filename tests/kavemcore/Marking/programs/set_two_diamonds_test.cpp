// The set-two-diamonds method: its record, values, registration, frames and
// process, and a program that carries it run over a marking.

#include "Marking/programs/SetTwoDiamonds.h"

#include "Diamond/DiamondTestSupport.h"
#include "Diamond/CuttingFigures.h"
#include "Diamond/GradeClass.h"
#include "Marking/programs/FullOptimizationMethod.h"
#include "Marking/solution/Marking.h"
#include "appraise/AppraiserRegistry.h"
#include "document/DiamondPrice.h"
#include "document/DiamondStorage.h"
#include "document/Figures.h"
#include "document/Layer.h"
#include "document/MemoryStream.h"
#include "mainlib/EngineError.h"
#include "mainlib/HashTable.h"
#include "glue_vc/PtrArray.h"
#include "optimise/ProcessNode.h"

#include "CappedAppraiser.h"
#include "ProcessRunSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace set_two_diamonds_test {

// Returns the record as raw bytes, so tests can compare whole records instead of single fields.
// With baseOnly the qualified call bypasses virtual dispatch and writes just the
// OPTIMIZATION_METHOD part, which the derived record embeds.
std::vector<unsigned char> Bytes(OPTIMIZATION_METHOD& method, bool baseOnly = false)
{
    MEMORY_STREAM stream(256);
    if (baseOnly)
        method.OPTIMIZATION_METHOD::write(stream);
    else
        method.write(stream);
    // The vector is a copy, because the stream and its buffer are gone once the function returns.
    return std::vector<unsigned char>(stream.data(), stream.data() + stream.size());
}

// Feeds a record to a method through a stream. Nothing rewinds between the write and the read, so
// this relies on reading starting at the first byte written.
void Load(OPTIMIZATION_METHOD& method, const std::vector<unsigned char>& bytes)
{
    MEMORY_STREAM stream(bytes.size());
    stream.write(bytes.data(), static_cast<int>(bytes.size()));
    method.read(stream);
}

// Adds the value's own bytes in the machine's byte order, with no padding between successive
// values. The explicit template argument fixes the stored width, whatever type the caller's
// expression has.
template <class T>
void Append(std::vector<unsigned char>& out, T value)
{
    unsigned char b[sizeof(T)];
    std::memcpy(b, &value, sizeof(T));
    out.insert(out.end(), b, b + sizeof(T));
}

TEST(SetTwoDiamondsRecord, TheDefaultRecordByteForByte)
{
    SET_TWO_DIAMONDS_METHOD method;
    EXPECT_STREQ(method.getName(), "Set two diamonds");
    EXPECT_EQ(method.getType(), 0x18F2);
    const std::vector<unsigned char> base = Bytes(method, true);
    std::vector<unsigned char> expected;
    // The first word holds 1 in its high half and 0x3256 in its low half, giving 0x13256.
    Append<uint32_t>(expected, (1u << 16) + 0x3256);
    // The length counts what follows the two leading words: the base part plus 20 bytes, from two
    // doubles of 8 and one word of 4. The whole record is therefore base.size() + 28 bytes.
    Append<uint32_t>(expected, static_cast<uint32_t>(base.size() + 20));
    expected.insert(expected.end(), base.begin(), base.end());
    Append<double>(expected, 0.003);
    Append<double>(expected, 99.0);
    Append<uint32_t>(expected, 2);
    const std::vector<unsigned char> written = Bytes(method);
    EXPECT_EQ(written, expected);
    // getSize must agree with what write really produces, so a field added to one has to be added
    // to the other.
    MEMORY_STREAM sizing(8);
    EXPECT_EQ(static_cast<size_t>(method.getSize(sizing)), written.size());
}

TEST(SetTwoDiamondsRecord, ANonDefaultMethodReadsBackEqual)
{
    SET_TWO_DIAMONDS_METHOD method;
    method.setName("Pairs");
    method.modelIndex = 3;
    method.precision = 0.0125;
    method.modelBound = 42.5;
    method.parameter = true;
    method.copySource = true;
    const std::vector<unsigned char> bytes = Bytes(method);
    EXPECT_EQ(bytes.back(), 0);
    // The last word packs the index and both flags: 3 in the low bits plus 4 and 8 gives 15. It is
    // stored low byte first, so 15 sits four bytes from the end and the final byte is 0.
    EXPECT_EQ(bytes[bytes.size() - 4], 3 | 4 | 8);
    SET_TWO_DIAMONDS_METHOD loaded;
    Load(loaded, bytes);
    EXPECT_STREQ(loaded.getName(), "Pairs");
    EXPECT_EQ(loaded.modelIndex, 3);
    EXPECT_EQ(loaded.precision, 0.0125);
    EXPECT_EQ(loaded.modelBound, 42.5);
    EXPECT_TRUE(loaded.parameter);
    EXPECT_TRUE(loaded.copySource);
    EXPECT_EQ(Bytes(loaded), bytes) << "a load and a save give the same bytes";
    // The clone keeps the five values and the name.
    std::unique_ptr<OPTIMIZATION_METHOD> copy(method.clone());
    EXPECT_EQ(Bytes(*copy), bytes);
}

TEST(SetTwoDiamondsRecord, ARecordWithoutItsSectionKeepsTheDefaults)
{
    std::vector<unsigned char> bytes;
    // The high half of this word is 0 where a full record has 1, and no length or values follow.
    // The load must stop after these four bytes and leave the name and the values as they were.
    Append<uint32_t>(bytes, 0x3256);
    SET_TWO_DIAMONDS_METHOD loaded;
    loaded.setName("Kept");
    Load(loaded, bytes);
    EXPECT_STREQ(loaded.getName(), "Kept");
    EXPECT_EQ(loaded.modelIndex, 2);
    EXPECT_EQ(loaded.precision, 0.003);
}

TEST(SetTwoDiamondsRecord, BadStoredNumbersBecomeTheDefaultsAndIndexZeroStays)
{
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    struct Case {
        double eps, bound, wantEps, wantBound;
    };
    // Precision is kept from 1e-6 upwards, the end included: 0, 9e-7 and NaN turn into 0.003,
    // while 1e-6 survives. For the bound, -1, 0 and infinity turn into 99, while 1e-3 survives.
    for (const Case& c : {Case{0, -1, 0.003, 99}, Case{nan, inf, 0.003, 99}, Case{9e-7, 0, 0.003, 99},
                          Case{1e-6, 1e-3, 1e-6, 1e-3}}) {
        SET_TWO_DIAMONDS_METHOD method;
        // The fields are assigned directly because setValue refuses numbers out of range. Index 0
        // is refused there too, yet a stored 0 must load unchanged.
        method.precision = c.eps;
        method.modelBound = c.bound;
        method.modelIndex = 0;
        SET_TWO_DIAMONDS_METHOD loaded;
        Load(loaded, Bytes(method));
        EXPECT_EQ(loaded.precision, c.wantEps) << c.eps;
        EXPECT_EQ(loaded.modelBound, c.wantBound) << c.bound;
        EXPECT_EQ(loaded.modelIndex, 0);
    }
}

TEST(SetTwoDiamondsRecord, ATruncatedRecordThrowsAndKeepsTheMethod)
{
    SET_TWO_DIAMONDS_METHOD method;
    method.setName("Long name");
    std::vector<unsigned char> bytes = Bytes(method);
    // Cutting 6 bytes removes the final 4-byte word and the last 2 bytes of the modelBound double.
    // The base part, which holds the name, is still complete, so the stream runs out after the new
    // name could have been read.
    bytes.resize(bytes.size() - 6);
    SET_TWO_DIAMONDS_METHOD loaded;
    loaded.setName("Mine");
    EXPECT_ANY_THROW(Load(loaded, bytes));
    // The loaded name must not reach the method before the rest of the record has been read. A
    // load that assigned values as it went would leave "Long name" here.
    EXPECT_STREQ(loaded.getName(), "Mine");
    EXPECT_EQ(loaded.precision, 0.003);
}

// ---- values -------------------------------------------------------------------------------------

struct Notices {
    // The callback is a plain function, so the list hands back the pointer given to advise, and
    // the cast recovers the object that collects the pairs.
    static void Record(void* data, int a, int b) { static_cast<Notices*>(data)->seen.emplace_back(a, b); }
    std::vector<std::pair<int, int>> seen;
};

TEST(SetTwoDiamondsValues, RangesAreCheckedAtBothEndsAndAcceptedValuesNotify)
{
    SET_TWO_DIAMONDS_METHOD method;
    CALLBACK_LIST2* values = method.runtimeObject();
    ASSERT_NE(values, nullptr);
    Notices notices;
    values->advise(&Notices::Record, &notices);
    // count goes in as the room in ids, 8, and comes back as the number of ids, 4.
    int ids[8], count = 8;
    ASSERT_EQ(values->listIds(ids, &count), 0);
    ASSERT_EQ(count, 4);
    const char* names[4] = {"Model", "Precision", "Parameter", "Copy source marking"};
    const int types[4] = {PROPERTY_INT, PROPERTY_FLOAT, PROPERTY_BOOL, PROPERTY_BOOL};
    for (int id = 0; id < 4; ++id) {
        PROPERTY_DESCRIPTOR d;
        ASSERT_EQ(values->describe(id, 1, &d), 0);
        EXPECT_STREQ(d.name, names[id]);
        EXPECT_EQ(d.type, types[id]);
        // Only Precision, id 1, has a non-zero extra value.
        EXPECT_EQ(d.extra, id == 1 ? 5 : 0);
        // A second argument of 2 is refused with 1 for every id, though the same ids answer 0 when
        // it is 1.
        EXPECT_EQ(values->describe(id, 2, &d), 1);
    }
    PROPERTY_DESCRIPTOR d;
    EXPECT_EQ(values->describe(4, 1, &d), 1);
    struct Case {
        int id;
        double value;
        bool accepted;
    };
    // Model accepts 1 and 3 but refuses 0 and 4, and Precision accepts 1e-6 but refuses 9e-7. The
    // cases share one method, so the last accepted value of each id is what the checks after the
    // loop expect. All values are passed as doubles, including those of the integer and boolean
    // properties.
    for (const Case& c : {Case{0, 0, false}, Case{0, 4, false}, Case{0, 1, true}, Case{0, 3, true},
                          Case{1, 9e-7, false}, Case{1, 1e-6, true}, Case{2, 1, true}, Case{3, 1, true}}) {
        notices.seen.clear();
        const int answer = values->setValue(c.id, PROPERTY_DOUBLE, &c.value);
        EXPECT_EQ(answer, c.accepted ? 0 : 1) << c.id << " " << c.value;
        // A refused value must stay silent, and an accepted one must notify exactly once, with its
        // id and the number 2.
        EXPECT_EQ(notices.seen.size(), c.accepted ? 1u : 0u);
        if (c.accepted) {
            EXPECT_EQ(notices.seen[0], std::make_pair(c.id, 2));
            // No case uses -1, so a getValue that reports success without writing its output fails
            // the comparison.
            double back = -1;
            ASSERT_EQ(values->getValue(c.id, PROPERTY_DOUBLE, &back), 0);
            EXPECT_EQ(back, c.value);
        }
    }
    EXPECT_EQ(method.modelIndex, 3);
    EXPECT_EQ(method.precision, 1e-6);
    EXPECT_TRUE(method.parameter);
    EXPECT_TRUE(method.copySource);
    // The list holds the address of a local object. It has to be withdrawn before that object goes
    // out of scope, and while the list is still held; the release then gives back what
    // runtimeObject returned.
    values->unadvise(&Notices::Record, &notices);
    values->release();
}

// ---- registration and frames --------------------------------------------------------------------

TEST(SetTwoDiamondsMethod, TheTypeIsRegisteredSoAStoredProgramLoadsIt)
{
    // Registration has to come before the type is made by number and before a stored program is
    // loaded, since loading must create the step's method from its type. Another test here
    // registers it again, so repeated calls in one run have to work.
    RegisterSetTwoDiamondsMethod();
    std::unique_ptr<OPTIMIZATION_METHOD> made(MakeMethodOfType(SET_TWO_DIAMONDS_METHOD_TYPE));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getType(), SET_TWO_DIAMONDS_METHOD_TYPE);
    FULL_OPTIMIZATION_METHOD program;
    auto* step = new SET_TWO_DIAMONDS_METHOD;
    step->modelIndex = 1;
    step->copySource = true;
    // The step is handed over as a raw pointer and is not deleted here.
    program.addStep(step);
    FULL_OPTIMIZATION_METHOD loaded;
    Load(loaded, Bytes(program));
    ASSERT_EQ(loaded.stepCount(), 1);
    OPTIMIZATION_METHOD* back = loaded.firstStep()->method();
    ASSERT_NE(back, nullptr);
    // The type check comes first because static_cast verifies nothing; a method of another type
    // would be read as the wrong class.
    ASSERT_EQ(back->getType(), SET_TWO_DIAMONDS_METHOD_TYPE);
    EXPECT_EQ(static_cast<SET_TWO_DIAMONDS_METHOD*>(back)->modelIndex, 1);
    EXPECT_TRUE(static_cast<SET_TWO_DIAMONDS_METHOD*>(back)->copySource);
}

TEST(SetTwoDiamondsMethod, PlanesGoIntoTheModelFrameAndBack)
{
    // The placement combines a rotation, a shift and a scale other than 1, so a conversion that
    // forgets one of them cannot pass unnoticed.
    const BASIS m(SPIN(DEVORU(0, 0, 1), 0.7), DEVORU(1, -2, 3), 2.5, 0);
    const PLANE world(DEVORU(0.6, 0, 0.8), -1.25);
    const PLANE model = PlaneToModelFrame(world, m);
    // A model point on the model plane lies on the world plane once placed.
    const DEVORU onModel = model.normal * (-model.d);
    const DEVORU placed = m(onModel);
    EXPECT_NEAR((world.normal | placed) + world.d, 0, 1e-12);
    const PLANE back = PlaneToWorldFrame(model, m);
    EXPECT_NEAR(abs(back.normal - world.normal), 0, 1e-12);
    EXPECT_NEAR(back.d, world.d, 1e-12);
    const BASIS identity = ComposePlacements(m, InversePlacement(m));
    EXPECT_NEAR(identity.scale, 1, 1e-12);
    EXPECT_NEAR(abs(identity.shift), 0, 1e-12);
    // A quaternion and its negative describe the same rotation, so w may come out as 1 or -1 for
    // the identity.
    EXPECT_NEAR(std::fabs(identity.spin.w), 1, 1e-12);
    // The placement was built with flags 0, so the lowest bit has to be set by the inversion or
    // the composition.
    EXPECT_EQ(identity.flags & 1, 1);
}

TEST(SetTwoDiamondsMethod, NoGradeClassWithoutAModel)
{
    // The 7 is a marker: without a model the call returns 0 and must not touch the output.
    int grade = 7;
    EXPECT_EQ(GetDiamondGradeClass(&grade, nullptr), 0);
    EXPECT_EQ(grade, 7);
}

// ---- the process --------------------------------------------------------------------------------

DIAMOND_STORAGE* Brilliant(double scale)
{
    // The figure is temporary and is destroyed on return, after its contents have gone into the
    // storage. The caller owns the returned storage.
    std::unique_ptr<DIAMOND_ENTRY> figure(MakeDefaultBrilliantFigure());
    if (scale != 1)
        figure->move(BASIS(SPIN().setIdentity(), DEVORU(0, 0, 0), scale, 4));
    auto* storage = new DIAMOND_STORAGE;
    storage->assignFromFigure(*figure);
    return storage;
}

using marking_support::CappedAppraiser;

// Clarities answered by model; the clarities set are recorded in order.
class GradedAppraiser : public CappedAppraiser {
public:
    using CappedAppraiser::CappedAppraiser;
    // Returns 1 with the output set when the clarity is known, and 0 with the output untouched
    // when it is not. Other grade kinds go to the base class.
    int gradeValue(int& out, int kind, DIAMOND_PRICE* diamond) override
    {
        if (kind != GRADE_CLARITY)
            return CappedAppraiser::gradeValue(out, kind, diamond);
        const auto at = clarities.find(diamond);
        if (at == clarities.end())
            return 0;
        out = at->second;
        return 1;
    }
    // Nothing is changed in the diamond. Just the clarity is noted, so a test can check both the
    // values and the order in which they were applied.
    int setGradeValue(int grade, int kind, DIAMOND_PRICE*) override
    {
        if (kind == GRADE_CLARITY)
            set.push_back(grade);
        return 0;
    }
    // Keys are the addresses of the figures' models, so two figures of identical shape can still
    // have different clarities.
    std::map<DIAMOND_PRICE*, int> clarities;
    std::vector<int> set;
};

// Prices through the capped appraiser, made current.
struct PairScene {
    PairScene()
    {
        // This changes the current appraiser outside the scene. It works in the constructor body
        // because the appraiser member has already been built by then.
        SelectDiamondAppraiser(IndexOfDiamondAppraiser(&appraiser));
        rough.reset(MakeDefaultBrilliantFigure());
        // The rough is 1.5 times the default figure while both storages stay at scale 1, so the
        // diamonds have room to grow.
        rough->move(BASIS(SPIN().setIdentity(), DEVORU(0, 0, 0), 1.5, 4));
        storage1.reset(Brilliant(1));
        storage2.reset(Brilliant(1));
        // The table takes integers, so names and objects go in as addresses. The scene's smart
        // pointers keep ownership of the objects, and must keep them alive while a process uses
        // the table.
        environment.insert(reinterpret_cast<uintptr_t>("Model2"), reinterpret_cast<uintptr_t>(rough.get()));
        environment.insert(reinterpret_cast<uintptr_t>("DiamondStorage1"), reinterpret_cast<uintptr_t>(storage1.get()));
        environment.insert(reinterpret_cast<uintptr_t>("DiamondStorage2"), reinterpret_cast<uintptr_t>(storage2.get()));
    }
    // Posted objects belong to the scene, so tests must not delete them. The outbox can be null,
    // which means there is nothing to free. This body runs before any member is destroyed, so the
    // controller is still usable.
    ~PairScene()
    {
        if (PtrArray* out = input.outbox())
            for (int i = 0; i < out->getCount(); ++i)
                delete static_cast<OBJECT*>(out->get(i));
    }
    // A marking of two diamonds of the scale and a layer across the rough.
    MARKING* marking(double scale, int diamonds = 2, bool layer = true)
    {
        auto* m = new MARKING;
        for (int i = 0; i < diamonds; ++i)
            m->addDiamond(Brilliant(scale));
        if (layer)
            m->addLayer(new OBJECT_LAYER(rough.get()));
        // The scene owns the source marking; the controller and the test receive a plain pointer.
        owned.emplace_back(m);
        return m;
    }
    bool run(SetTwoDiamondsProcess& process) { return vt_test::RunProcessToEnd(process, input, environment, 1000); }
    // The pointers are borrowed and stay valid until the scene is destroyed.
    std::vector<OBJECT*> posted() const { return vt_test::PostedObjects(input); }

    GradedAppraiser appraiser{0.02, "capped"};
    std::unique_ptr<DIAMOND_ENTRY> rough;
    std::unique_ptr<DIAMOND_STORAGE> storage1, storage2;
    HashTable environment;
    ProcessController input;
    // Declared last, so the markings are destroyed first, before the rough that their layers were
    // built from.
    std::vector<std::unique_ptr<OBJECT>> owned;
};

TEST(SetTwoDiamondsProcess, BindingNeedsTheModelAndBothStorages)
{
    for (const char* missing : {"", "Model2", "DiamondStorage1", "DiamondStorage2"}) {
        // A fresh scene each time keeps one removal from affecting the next, so each required
        // entry is tested with the other two present.
        PairScene scene;
        if (*missing)
            scene.environment.remove(reinterpret_cast<uintptr_t>(missing));
        // The arguments run in the order precision, bound, model index, parameter and copy source.
        // The first three match the method's defaults, and index 2 selects "Model2".
        SetTwoDiamondsProcess process(0.003, 99, 2, false, false);
        process.setEnvironment(&scene.environment);
        EXPECT_EQ(process.isReady(), *missing ? 0 : 1) << missing;
    }
    PairScene scene;
    SetTwoDiamondsProcess other(0.003, 99, 3, false, false);
    other.setEnvironment(&scene.environment);
    EXPECT_EQ(other.isReady(), 0) << "Model3 is not there";
}

TEST(SetTwoDiamondsProcess, AMarkingWithoutTwoDiamondsOrALayerPassesOnlyItsCopy)
{
    PairScene scene;
    scene.input.addInput(scene.marking(1, 1));
    scene.input.addInput(scene.marking(1, 2, false));
    // Copying is on, so each unusable marking still yields one object. Two inputs give two copies
    // in input order, the one-diamond marking first and the one without a layer second.
    SetTwoDiamondsProcess process(0.003, 99, 2, false, true);
    ASSERT_TRUE(scene.run(process));
    const std::vector<OBJECT*> posted = scene.posted();
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_TRUE(IsMarking(posted[0]));
    EXPECT_EQ(static_cast<MARKING*>(posted[0])->diamondCount(), 1);
    EXPECT_EQ(static_cast<MARKING*>(posted[1])->layerCount(), 0);
}

TEST(SetTwoDiamondsProcess, SmallSourceDiamondsGiveANewMarkingOfTwoStoragesAndTheLayer)
{
    PairScene scene;
    // At scale 0.05 a source diamond has 0.05³, or 0.000125, of the default figure's volume, so a
    // pair fitted into the rough easily beats its price.
    MARKING* source = scene.marking(0.05);
    scene.input.addInput(source);
    SetTwoDiamondsProcess process(0.003, 99, 2, false, false);
    ASSERT_TRUE(scene.run(process));
    const std::vector<OBJECT*> posted = scene.posted();
    // With copying off, a successful search posts the new marking alone.
    ASSERT_EQ(posted.size(), 1u);
    ASSERT_TRUE(IsMarking(posted[0]));
    auto* made = static_cast<MARKING*>(posted[0]);
    EXPECT_NE(made, source);
    ASSERT_EQ(made->diamondCount(), 2);
    EXPECT_EQ(made->layerCount(), 1);
    EXPECT_GT(made->totalPrice(), source->totalPrice());
    EXPECT_GT(process.sourceTotal(), 0);
}

TEST(SetTwoDiamondsProcess, WithoutDiamondDataTwoBothFiguresAreGradedWithDiamondDataOne)
{
    for (bool second : {false, true}) {
        PairScene scene;
        std::unique_ptr<DIAMOND_ENTRY> data1(MakeDefaultBrilliantFigure()), data2(MakeDefaultBrilliantFigure());
        // The two clarities differ so the recorded list tells which data graded which figure: {3,
        // 5} when both are present, {3, 3} when the second falls back to the first.
        scene.appraiser.clarities[data1->model] = 3;
        scene.appraiser.clarities[data2->model] = 5;
        scene.environment.insert(reinterpret_cast<uintptr_t>("DiamondData1"), reinterpret_cast<uintptr_t>(data1.get()));
        if (second)
            scene.environment.insert(reinterpret_cast<uintptr_t>("DiamondData2"),
                                     reinterpret_cast<uintptr_t>(data2.get()));
        scene.input.addInput(scene.marking(0.05));
        SetTwoDiamondsProcess process(0.003, 99, 2, false, false);
        ASSERT_TRUE(scene.run(process));
        ASSERT_EQ(scene.posted().size(), 1u);
        // Comparing the whole list also requires exactly two clarity settings in the run, one per
        // figure.
        EXPECT_EQ(scene.appraiser.set, (std::vector<int>{3, second ? 5 : 3})) << second;
    }
}

TEST(SetTwoDiamondsProcess, WithCopySourceAndNoBetterPairTheMarkingIsPostedTwice)
{
    PairScene scene;
    // Source diamonds as large as the rough cannot be bettered.
    scene.input.addInput(scene.marking(1.5));
    SetTwoDiamondsProcess process(0.003, 99, 2, false, true);
    ASSERT_TRUE(scene.run(process));
    const std::vector<OBJECT*> posted = scene.posted();
    // One copy comes from the copy-source option. The other is the result of the search, which
    // falls back to the source when no pair beats it.
    ASSERT_EQ(posted.size(), 2u);
    for (OBJECT* o : posted) {
        ASSERT_TRUE(IsMarking(o));
        EXPECT_EQ(static_cast<MARKING*>(o)->diamondCount(), 2);
    }
}

TEST(SetTwoDiamondsProcess, AnEqualTotalPostsACopyOfTheSource)
{
    PairScene scene;
    // Every diamond above the cap: the source and any pair are worth 40.
    MARKING* source = scene.marking(1.5);
    scene.input.addInput(source);
    SetTwoDiamondsProcess process(0.003, 99, 2, false, false);
    ASSERT_TRUE(scene.run(process));
    // The total covers both source diamonds, so each is worth 20. Larger stones gain nothing,
    // which forces the tie.
    EXPECT_NEAR(process.sourceTotal(), 40, 1e-6);
    const std::vector<OBJECT*> posted = scene.posted();
    // A tie still produces a result: one separate marking that keeps two diamonds and the layer,
    // not an empty outbox and not the input object itself.
    ASSERT_EQ(posted.size(), 1u);
    ASSERT_TRUE(IsMarking(posted[0]));
    EXPECT_NE(posted[0], source);
    EXPECT_EQ(static_cast<MARKING*>(posted[0])->diamondCount(), 2);
    EXPECT_EQ(static_cast<MARKING*>(posted[0])->layerCount(), 1);
}

// ---- through the registry ----------------------------------------------------------------------

TEST(SetTwoDiamondsProcess, TheRegisteredMethodsProcessRunsOnAMarking)
{
    RegisterSetTwoDiamondsMethod();
    PairScene scene;
    FULL_OPTIMIZATION_METHOD program;
    // The method keeps its default values, so its process needs "Model2", which the scene
    // supplies, and posts no extra source copy.
    program.addStep(MakeMethodOfType(SET_TWO_DIAMONDS_METHOD_TYPE));
    ASSERT_NE(program.firstStep()->method(), nullptr);
    // The node is declared after the scene and so is destroyed before it, while the environment
    // and controller it was run with still exist.
    std::unique_ptr<ProcessNode> node(program.firstStep()->method()->makeProcess());
    ASSERT_NE(node, nullptr);
    scene.input.addInput(scene.marking(0.05));
    // The cast is unchecked and holds because the method was made from this registered type.
    ASSERT_TRUE(scene.run(*static_cast<SetTwoDiamondsProcess*>(node.get())));
    const std::vector<OBJECT*> posted = scene.posted();
    ASSERT_EQ(posted.size(), 1u);
    ASSERT_TRUE(IsMarking(posted[0]));
    EXPECT_EQ(static_cast<MARKING*>(posted[0])->diamondCount(), 2);
}

}  // namespace set_two_diamonds_test
