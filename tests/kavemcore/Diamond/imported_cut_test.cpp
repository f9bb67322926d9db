// The reference-counted base and the shared prototype holder of imported
// cuts.

#include "Diamond/ImportedCut.h"
#include "Diamond/UserDiamond/UserDiamond.h"
#include "RandomWalk.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// A user diamond that counts its generations and tells when it is deleted.
class COUNTED_DIAMOND : public USERDIAMOND {
public:
    // The flag belongs to the test and is written in the destructor, so it must be declared before
    // whatever owns the model and outlive it.
    explicit COUNTED_DIAMOND(bool* deleted) : deleted_(deleted) {}
    ~COUNTED_DIAMOND() override { *deleted_ = true; }
    int initVertex() override
    {
        ++generations;
        return USERDIAMOND::initVertex();
    }
    // The count is atomic because ConcurrentUsersComputeOnceAndSeeItDone calls computeGeometry on
    // one holder from several threads.
    std::atomic<int> generations{0};

private:
    bool* deleted_;
};

class COUNTED_OBJECT : public REF_COUNTED {
public:
    explicit COUNTED_OBJECT(bool* deleted) : deleted_(deleted) {}
    ~COUNTED_OBJECT() override { *deleted_ = true; }

private:
    bool* deleted_;
};

}  // namespace

TEST(RefCounted, StartsAtOneAndTheLastReleaseDestroys)
{
    bool deleted = false;
    // The object is held by a raw pointer because its last release deletes it. Creation already
    // counts as one reference, so a creator that is done calls release without a retain of its
    // own.
    auto* object = new COUNTED_OBJECT(&deleted);
    EXPECT_EQ(object->refCount(), 1);
    EXPECT_EQ(object->retain(), 2);
    EXPECT_EQ(object->release(), 1);
    EXPECT_FALSE(deleted);
    // The returned 0 is the last thing that may be learned from the object; afterwards only the
    // flag outside it can be read.
    EXPECT_EQ(object->release(), 0);
    EXPECT_TRUE(deleted);
}

TEST(CutPrototype, HoldersStartAtZeroAndOwnTheirPrototype)
{
    bool deleted = false;
    auto* holder = new CUT_PROTOTYPE(new COUNTED_DIAMOND(&deleted));
    // Unlike a plain counted object, a holder starts without a reference. Whoever takes it first
    // has to call retain, and two retains therefore give 2 and not 3.
    EXPECT_EQ(holder->refCount(), 0);
    EXPECT_FALSE(holder->geometryReady());
    EXPECT_EQ(holder->retain(), 1);
    EXPECT_EQ(holder->retain(), 2);
    EXPECT_EQ(holder->release(), 1);
    EXPECT_FALSE(deleted);
    // The last release destroys the holder and, through it, the prototype handed to the
    // constructor. Nothing else may delete that prototype.
    EXPECT_EQ(holder->release(), 0);
    EXPECT_TRUE(deleted);
}

TEST(CutPrototype, GeometryIsComputedOnceUnlessForced)
{
    bool deleted = false;
    // The raw pointer stays good for as long as the holder has a reference, so the generation
    // count is read before the release at the end.
    auto* model = new COUNTED_DIAMOND(&deleted);
    auto* holder = new CUT_PROTOTYPE(model);
    holder->retain();
    holder->computeGeometry(false);
    holder->computeGeometry(false);
    EXPECT_TRUE(holder->geometryReady());
    EXPECT_EQ(model->generations, 1);
    // Forcing regenerates although the geometry is marked ready. It is the way to bring the
    // geometry up to date after the prototype has changed.
    holder->computeGeometry(true);
    EXPECT_EQ(model->generations, 2);
    holder->release();
    EXPECT_TRUE(deleted);
}

TEST(CutPrototype, ConcurrentUsersComputeOnceAndSeeItDone)
{
    bool deleted = false;
    auto* model = new COUNTED_DIAMOND(&deleted);
    auto* holder = new CUT_PROTOTYPE(model);
    // This reference keeps the holder alive throughout. Without it, a moment in which no thread
    // held one would bring the count to 0 and delete the holder under the next thread.
    holder->retain();
    std::atomic<int> sawReadyBeforeDone{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 50; ++i) {
                holder->retain();
                holder->computeGeometry(false);
                // A thread that finds another one computing must not return early: once
                // computeGeometry is back, the geometry has to be ready. Misses are counted in an
                // atomic and checked after the threads have joined.
                if (!holder->geometryReady()) {
                    ++sawReadyBeforeDone;
                }
                holder->release();
            }
        });
    }
    for (std::thread& t : threads) {
        t.join();
    }
    // Eight threads with 50 rounds make 400 unforced calls, and together they may generate the
    // geometry once.
    EXPECT_EQ(model->generations, 1);
    EXPECT_EQ(sawReadyBeforeDone, 0);
    EXPECT_EQ(holder->refCount(), 1);
    EXPECT_FALSE(deleted);
    holder->release();
    EXPECT_TRUE(deleted);
}

// ---------------------------------------------------------------------------
// Imported cut models.

#include "UserDiamond/UserDiamondTestSupport.h"

namespace imported_cut_test {

namespace {

// An adjustable box stone of the given size.
USERDIAMOND* NewBox(double size, USERDIAMOND* m = nullptr)
{
    // A caller may pass its own model, so that a derived class with counters or extra values gets
    // the same box shape.
    if (!m) {
        m = new USERDIAMOND;
    }
    udtest::SetBoxStone(*m, true);
    // With the flags at 1 the table, id 7, can be changed. A later test sets them to 0 to make the
    // same change be refused.
    m->stone().tableFlags = 1;
    m->stone().originalTable = 0.55;
    m->stone().tableScale = 1.0;
    // The size passes through a float. The tests use sizes such as 6.5 and 7.0, which a float
    // holds exactly, so later comparisons as doubles are not disturbed.
    m->setSizeSingle(static_cast<float>(size));
    return m;
}

// A box that reports a width in proportion to its size.
class WIDTH_DIAMOND : public USERDIAMOND {
public:
    int getValueById(int id, double* out) override
    {
        if (id == 150) {
            *out = 0.5 * size();
            return 1;
        }
        return USERDIAMOND::getValueById(id, out);
    }
};

const USERDIAMOND& UserPrototype(const IMPORTED_CUT& cut)
{
    // The cast is unchecked and relies on these tests wrapping nothing but user diamonds.
    return *static_cast<const USERDIAMOND*>(cut.prototype());
}

double Value(DIAMOND_PRICE& m, int id)
{
    double v = -1;
    EXPECT_EQ(m.getValueById(id, &v), 1) << id;
    return v;
}

void Set(DIAMOND_PRICE& m, int id, double v)
{
    EXPECT_EQ(m.setValueById(id, &v), 1) << id;
}

std::vector<DEVORU> VerticesOf(const POLYHEDRON& p)
{
    // The points are copied, so the result still shows the old geometry after the model has been
    // rebuilt.
    return std::vector<DEVORU>(p.vertices, p.vertices + p.vertexCount);
}

using CutPtr = std::unique_ptr<IMPORTED_CUT>;

CutPtr NewCut(double size)
{
    // The new box passes to the cut's holder, so the tests free the cut and never the box.
    return CutPtr(ImportedCutOfUserDiamond(NewBox(size)));
}

}  // namespace

TEST(ImportedCut, ModelsOfOneHolderCopyThePrototypeBeforeAShapeChange)
{
    CutPtr a = NewCut(6.5);
    ASSERT_TRUE(a->geometryMode());
    ASSERT_EQ(a->vertexCount, 8);
    CutPtr b(static_cast<IMPORTED_CUT*>(a->cloneSelf()));
    ASSERT_EQ(a->holder(), b->holder());
    // Cloning shares the holder and adds a reference. The copy's sides refer to loops stored in
    // the prototype, so the prototype has to live as long as any geometry taken from it.
    EXPECT_EQ(a->holder()->refCount(), 2);
    // The geometry copies point at the prototype's loops.
    EXPECT_EQ(b->sides[0].loop, b->prototype()->sides[0].loop);
    const std::vector<DEVORU> before = VerticesOf(*b);
    const double crownBefore = UserPrototype(*b).target()[USER_MEASURED_CROWN];

    // The holder is shared by two models, so this change must first give a prototype of its own to
    // the model being changed. The other one is left as sole user of the old holder, with a count
    // of 1.
    Set(*a, 38, 0.2);
    EXPECT_NE(a->holder(), b->holder());
    EXPECT_EQ(b->holder()->refCount(), 1);
    EXPECT_TRUE(a->prototypeChanged());
    EXPECT_EQ(UserPrototype(*a).target()[USER_MEASURED_CROWN], 0.2);
    EXPECT_EQ(UserPrototype(*b).target()[USER_MEASURED_CROWN], crownBefore);
    // Until this call the changed prototype and the model's geometry are out of step, which
    // prototypeChanged reports. Afterwards the sides refer to the loops of the new prototype.
    a->recalculate();
    EXPECT_FALSE(a->prototypeChanged());
    EXPECT_EQ(a->sides[0].loop, a->prototype()->sides[0].loop);
    const std::vector<DEVORU> after = VerticesOf(*b);
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(after[i].x, before[i].x);
        EXPECT_EQ(after[i].z, before[i].z);
    }
    // A change the prototype refuses fails and changes nothing.
    double v = 0.3;
    EXPECT_EQ(b->setValueById(7, &v), 1);
    // The flag is changed directly in the prototype. That affects no other model, because b has
    // been the only user of its holder since the copy above.
    static_cast<USERDIAMOND*>(b->prototype())->stone().tableFlags = 0;
    EXPECT_EQ(b->setValueById(7, &v), 0);
}

TEST(ImportedCut, GeometryModeScalesThePrototypeToTheModelSize)
{
    auto* proto = new WIDTH_DIAMOND;
    NewBox(6.5, proto);
    CutPtr cut(ImportedCutOfUserDiamond(proto));
    // Only the cut grows; its prototype stays at 6.5. The factor between them is 13.0 / 6.5 = 2.
    Set(*cut, 1, 13.0);
    cut->recalculate();
    const DIAMOND_PRICE& p = *cut->prototype();
    ASSERT_EQ(cut->vertexCount, p.vertexCount);
    ASSERT_GT(p.vertexCount, 0);
    for (int i = 0; i < p.vertexCount; ++i) {
        EXPECT_DOUBLE_EQ(cut->vertices[i].x, 2 * p.vertices[i].x);
        EXPECT_DOUBLE_EQ(cut->vertices[i].y, 2 * p.vertices[i].y);
        EXPECT_DOUBLE_EQ(cut->vertices[i].z, 2 * p.vertices[i].z);
    }
    // Volume grows with the cube of the factor, 2 * 2 * 2 = 8.
    EXPECT_NEAR(cut->volume(), 8 * p.volume(), 1e-9);
    // Values fall into two sorts. A length such as id 150 is scaled from the prototype's 3.25 to
    // 6.5, while a ratio such as the table, id 7, is passed on as it is.
    EXPECT_DOUBLE_EQ(Value(*cut, 150), 2 * 0.5 * 6.5);
    EXPECT_DOUBLE_EQ(Value(*cut, 7), 0.55);
    EXPECT_DOUBLE_EQ(Value(*cut, 1), 13.0);

    // Values only: no geometry of its own, not in geometry mode.
    CutPtr values(static_cast<IMPORTED_CUT*>(cut->cloneCutting()));
    EXPECT_FALSE(values->geometryMode());
    EXPECT_EQ(values->vertexCount, 0);
    // A recalculation must not turn a copy made for its values into one with geometry.
    values->recalculate();
    EXPECT_EQ(values->vertexCount, 0);
    EXPECT_EQ(values->planeCount(), 0);
}

TEST(ImportedCut, AltDiameterSetsTheGirdleRatioOverTheSize)
{
    CutPtr cut = NewCut(6.5);
    Set(*cut, 32, 7.0);
    // The diameter is stored as a ratio to the size, 7.0 / 6.5 or about 1.0769, and reading id 32
    // multiplies it back.
    EXPECT_DOUBLE_EQ(Value(*cut, 10), 7.0 / 6.5);
    EXPECT_DOUBLE_EQ(Value(*cut, 32), 7.0);
}

// A size of zero or below, or one whose mass is no number, is refused
// with one line and the size kept.
TEST(ImportedCut, ASizeThatLeavesNoStoneIsRefusedWithOneLine)
{
    CutPtr cut = NewCut(6.5);
    // The size 1e300 is a finite double, but its cube is not, so a test for a positive finite size
    // alone would let it through.
    for (const double size : {0.0, -1.0, 1e300}) {
        SCOPED_TRACE(size);
        // A fresh counter in each round keeps the lines of one refusal apart from those of the
        // next.
        cutwalk::CountedLines lines;
        EXPECT_EQ(cut->setValue(1, &size), 0);
        EXPECT_EQ(lines.count(), 1);
        EXPECT_NE(cutwalk::CountedLines::last().find("refused"), std::string::npos) << cutwalk::CountedLines::last();
        EXPECT_DOUBLE_EQ(Value(*cut, 1), 6.5);
    }
    const double fair = 7.0;
    EXPECT_EQ(cut->setValue(1, &fair), 1);
    EXPECT_DOUBLE_EQ(Value(*cut, 1), 7.0);
}

TEST(ImportedCut, VariantCacheReusesPrototypesAndReleasesThemWhenSwitchedOff)
{
    CutPtr cut = NewCut(6.0);
    // Id 0x11001 is a switch: 1.0 turns the variant cache on and 0.0 turns it off. The cache is
    // reached through the holder, so models that share the holder share the cache.
    Set(*cut, 0x11001, 1.0);
    CUT_VARIANT_CACHE* cache = cut->holder()->variantCache;
    ASSERT_NE(cache, nullptr);

    Set(*cut, 38, 14.0);
    // No reference is taken here. The pointers stay good because the cache keeps the variants,
    // even after the model has moved on to another one.
    CUT_PROTOTYPE* first = cut->holder();
    Set(*cut, 38, 15.0);
    CUT_PROTOTYPE* second = cut->holder();
    EXPECT_NE(first, second);
    EXPECT_EQ(cache->count(), 2);
    EXPECT_EQ(cache->holderAt(0), first);
    // A repeated proportion finds its earlier prototype and adds none. Reuse does not reorder the
    // entries, so the positions keep the order of creation.
    Set(*cut, 38, 14.0);
    EXPECT_EQ(cut->holder(), first);
    EXPECT_EQ(cache->count(), 2);
    EXPECT_EQ(cache->holderAt(0), first);
    EXPECT_EQ(cache->holderAt(1), second);
    EXPECT_DOUBLE_EQ(first->proportions[USER_MEASURED_CROWN], 14.0);
    // The model's geometry has already followed the switch to the other prototype, although the
    // test has not called recalculate.
    EXPECT_EQ(cut->sides[0].loop, first->prototype()->sides[0].loop);
    EXPECT_EQ(cut->vertexCount, first->prototype()->vertexCount);

    // A transformation change matching none makes a prototype with it.
    Set(*cut, 56, 0.05);
    CUT_PROTOTYPE* offset = cut->holder();
    EXPECT_EQ(cache->count(), 3);
    EXPECT_EQ(static_cast<USERDIAMOND*>(offset->prototype())->transformation()[USER_CULET_OFFSET_X], 0.05);
    EXPECT_DOUBLE_EQ(static_cast<USERDIAMOND*>(offset->prototype())->target()[USER_MEASURED_CROWN], 14.0);
    // Proportion changes match by the stored proportions alone.
    Set(*cut, 38, 14.0);
    EXPECT_EQ(cut->holder(), first);
    EXPECT_EQ(cache->holderAt(0), first);
    EXPECT_EQ(cache->count(), 3);

    // Switching off releases what no model holds; the model keeps its own.
    second->retain();
    EXPECT_EQ(second->refCount(), 2);
    // After this line the test no longer uses the cache pointer or the offset variant, since the
    // cache gives up its references here.
    Set(*cut, 0x11001, 0.0);
    EXPECT_EQ(second->refCount(), 1);
    EXPECT_EQ(second->variantCache, nullptr);
    EXPECT_EQ(second->release(), 0);
    EXPECT_EQ(cut->holder(), first);
    EXPECT_EQ(first->refCount(), 1);
    EXPECT_EQ(first->variantCache, nullptr);
    // Without the cache a shape change goes into the model's own prototype.
    Set(*cut, 38, 16.0);
    EXPECT_EQ(cut->holder(), first);
}

TEST(ImportedCut, ModelsSharingTheOriginalHolderForgetASwitchedOffCache)
{
    CutPtr cut = NewCut(6.0);
    Set(*cut, 0x11001, 1.0);
    CutPtr other(static_cast<IMPORTED_CUT*>(cut->cloneSelf()));
    ASSERT_NE(other->holder()->variantCache, nullptr);
    // The models now part: one moves to a cached variant, while the other stays on the original
    // holder, which still points to the cache.
    Set(*cut, 38, 14.0);
    Set(*cut, 0x11001, 0.0);
    // Switching off through one model must also clear the pointer in the original holder. If it
    // stayed, the next shape change of the other model would go to a cache that no longer exists.
    EXPECT_EQ(other->holder()->variantCache, nullptr);
    Set(*other, 38, 15.0);
    other->recalculate();
    EXPECT_EQ(UserPrototype(*other).target()[USER_MEASURED_CROWN], 15.0);
    // Switching on twice keeps one cache.
    Set(*other, 0x11001, 1.0);
    Set(*other, 0x11001, 1.0);
    // One switch-off must undo both switch-ons, since the switch is a state and not a count.
    Set(*other, 0x11001, 0.0);
    EXPECT_EQ(other->holder()->variantCache, nullptr);
}

TEST(ImportedCut, TheLastModelDeletesItsUserDiamond)
{
    bool deleted = false;
    auto* proto = new COUNTED_DIAMOND(&deleted);
    NewBox(6.0, proto);
    auto* cut = ImportedCutOfUserDiamond(proto);
    ASSERT_EQ(cut->prototype(), proto);
    // Plain pointers are used so that the test can choose the moment of each deletion: the clone
    // alone must keep the prototype alive after its source has gone.
    auto* clone = cut->cloneSelf();
    delete cut;
    EXPECT_FALSE(deleted);
    delete clone;
    EXPECT_TRUE(deleted);
}

TEST(ImportedCut, WrappedModelsCarryValuesOnly)
{
    auto* proto = NewBox(6.0);
    // The prototype has geometry before it is wrapped, so the zero vertices below show that
    // wrapping does not take it over.
    proto->recalculate();
    std::unique_ptr<IMPORTED_CUT> cut(WrapAsImportedCut(proto));
    EXPECT_FALSE(cut->geometryMode());
    EXPECT_EQ(cut->vertexCount, 0);
    EXPECT_EQ(cut->holder()->refCount(), 1);
    EXPECT_DOUBLE_EQ(cut->size(), 6.0);
    EXPECT_EQ(cut->cutKind(), proto->cutKind());
    EXPECT_EQ(cut->isCorrect(), proto->isCorrect());
    // Wrapping nothing gives nothing, without an empty holder around it.
    EXPECT_EQ(WrapAsImportedCut(nullptr), nullptr);
}

TEST(ImportedCut, CopiesOfAWrappedRecalculatedModelTakeItsGeometryAsItIs)
{
    for (const bool recalculated : {false, true}) {
        SCOPED_TRACE(recalculated ? "recalculated" : "not recalculated");
        bool deleted = false;
        auto* proto = new COUNTED_DIAMOND(&deleted);
        NewBox(6.0, proto);
        proto->recalculate();
        // The points are saved before wrapping, because without the flag the prototype generates
        // its geometry again.
        const std::vector<DEVORU> generated(proto->vertices, proto->vertices + proto->vertexCount);
        std::unique_ptr<IMPORTED_CUT> cut(WrapAsImportedCut(proto, recalculated));
        std::unique_ptr<DIAMOND_PRICE> first(cut->cloneSelf());
        std::unique_ptr<DIAMOND_PRICE> second(cut->cloneSelf());
        // The prototype's own recalculate accounts for one generation. If the wrapper is not told
        // of it, the first clone needs another, which makes 2; the second clone adds none in
        // either case.
        EXPECT_EQ(proto->generations, recalculated ? 1 : 2);
        for (const DIAMOND_PRICE* copy : {first.get(), second.get()}) {
            ASSERT_EQ(copy->vertexCount, static_cast<int>(generated.size()));
            for (size_t i = 0; i < generated.size(); ++i)
                EXPECT_EQ(abs(copy->vertices[i] - generated[i]), 0.0) << "vertex " << i;
            EXPECT_GT(copy->sideCount, 0);
        }
    }
}

TEST(ImportedCut, CopyCuttingSharesTheHolderIntoImportedCutsOnly)
{
    CutPtr source = NewCut(6.0);
    CutPtr target = NewCut(7.0);
    USERDIAMOND plain;
    // A plain user diamond has no holder to share, so the copy is refused, and the unchanged count
    // shows that no reference was left behind.
    EXPECT_EQ(source->copyCutting(&plain), 0);
    EXPECT_EQ(source->holder()->refCount(), 1);

    CUT_PROTOTYPE* old = target->holder();
    // This reference makes it possible to see whether the target has let go of its former holder:
    // if it has, the release below is the last one and returns 0.
    old->retain();
    EXPECT_EQ(source->copyCutting(target.get()), 1);
    EXPECT_EQ(target->holder(), source->holder());
    EXPECT_EQ(old->release(), 0);
    EXPECT_DOUBLE_EQ(target->size(), 6.0);
    EXPECT_EQ(target->sides[0].loop, source->prototype()->sides[0].loop);
    // Copying between models that already share a holder must neither add a reference nor drop the
    // last one; the count stays at one each for source and target.
    EXPECT_EQ(source->copyCutting(target.get()), 1);
    EXPECT_EQ(source->holder()->refCount(), 2);
}

TEST(ImportedCut, UserDiamondCommandSevenGivesAnIndependentImportedForm)
{
    std::unique_ptr<USERDIAMOND> user(NewBox(6.0));
    user->recalculate();
    // The command creates a new cut that the caller has to delete, and its prototype is a copy, so
    // the user diamond keeps its own owner.
    CutPtr cut(static_cast<IMPORTED_CUT*>(user->command(7, nullptr, 0)));
    ASSERT_NE(cut, nullptr);
    EXPECT_NE(cut->prototype(), user.get());
    EXPECT_TRUE(cut->geometryMode());
    // An imported cut answers the same command with itself. This result must not be given to a
    // second owner.
    EXPECT_EQ(cut->command(7, nullptr, 0), cut.get());
    ASSERT_EQ(cut->vertexCount, user->vertexCount);
    for (int i = 0; i < user->vertexCount; ++i) {
        EXPECT_EQ(cut->vertices[i].x, user->vertices[i].x);
    }
    // The change goes to the cut's prototype, and the zero offset in the user diamond shows that
    // no state is shared.
    Set(*cut, 56, 0.1);
    EXPECT_EQ(user->transformation()[USER_CULET_OFFSET_X], 0.0);
}

// ---------------------------------------------------------------------------
// The cut record.

namespace {

std::vector<unsigned char> RecordOfCut(IMPORTED_CUT& cut)
{
    MEMORY_STREAM s(0);
    const int written = cut.writeCut(s);
    // The returned length must equal the bytes that arrived in the stream, which starts out empty.
    EXPECT_EQ(written, static_cast<int>(s.size()));
    return udtest::Written(s);
}

}  // namespace

TEST(ImportedCutRecord, WritesItsSizeAndReadsBackSizeAndShape)
{
    CutPtr cut = NewCut(6.5);
    Set(*cut, 1, 7.25);
    Set(*cut, 56, 0.04);
    const std::vector<unsigned char> bytes = RecordOfCut(*cut);
    MEMORY_STREAM sizing(0);
    ASSERT_EQ(static_cast<int>(bytes.size()), cut->getCutSize(sizing));
    EXPECT_EQ(LoadLE32(bytes.data()), (1u << 16) + 0x3256u);
    // The length counts what follows the first 8 bytes, the header word and the length itself. The
    // cut's size comes at byte 8, the tag APD1 at 16, and the prototype's own record starts with
    // its tag at 24.
    EXPECT_EQ(LoadLE32(bytes.data() + 4), bytes.size() - 8);
    EXPECT_EQ(LoadLEDouble(bytes.data() + 8), 7.25);
    EXPECT_EQ(std::memcmp(bytes.data() + 16, "APD1", 4), 0);
    EXPECT_EQ(std::memcmp(bytes.data() + 24, "CUT6", 4), 0);

    CutPtr back = NewCut(6.0);
    // A second model on the same holder makes the read prove that it replaces the prototype for
    // the reading model only.
    CutPtr sharer(static_cast<IMPORTED_CUT*>(back->cloneSelf()));
    auto s = udtest::StreamOf(bytes);
    back->readCut(*s);
    EXPECT_EQ(s->readPosition(), bytes.size());
    EXPECT_DOUBLE_EQ(back->size(), 7.25);
    EXPECT_EQ(UserPrototype(*back).transformation()[USER_CULET_OFFSET_X], 0.04);
    EXPECT_NE(back->holder(), sharer->holder());
    EXPECT_EQ(UserPrototype(*sharer).transformation()[USER_CULET_OFFSET_X], 0.0);
    // Geometry mode takes the read shape at the model's size.
    ASSERT_EQ(back->vertexCount, back->prototype()->vertexCount);
    EXPECT_EQ(back->sides[0].loop, back->prototype()->sides[0].loop);
    // Writing the read model again gives the same bytes, so nothing that the record stores is lost
    // or rounded on the way.
    EXPECT_EQ(RecordOfCut(*back), bytes);
}

TEST(ImportedCutRecord, NoSectionReadsNothingAndShortRecordsChangeNothing)
{
    CutPtr cut = NewCut(6.5);
    Set(*cut, 56, 0.04);
    const std::vector<unsigned char> bytes = RecordOfCut(*cut);

    CutPtr target = NewCut(6.0);
    CUT_PROTOTYPE* holder = target->holder();
    // The word has the mark in its lower half and a section count of 0 above it. The byte 0xAB
    // behind it has to remain unread.
    std::vector<unsigned char> empty = udtest::Bytes().u32(0x3256).u8(0xAB).bytes();
    auto s = udtest::StreamOf(empty);
    target->readCut(*s);
    EXPECT_EQ(s->readPosition(), 4u);
    EXPECT_EQ(target->holder(), holder);

    // The lengths break the record at its start, in the length word, in the size, right after
    // APD1, inside the prototype's record and one byte before its end.
    for (size_t n : {size_t{0}, size_t{6}, size_t{12}, size_t{20}, size_t{30}, bytes.size() - 1}) {
        auto shortStream = udtest::StreamOf(std::vector<unsigned char>(bytes.begin(), bytes.begin() + n));
        EXPECT_THROW(target->readCut(*shortStream), _ErrorState) << n;
        // Even the holder must be the same object after a failure, so a new prototype may replace
        // the old one only when the whole record has been read.
        EXPECT_EQ(target->holder(), holder) << n;
        EXPECT_DOUBLE_EQ(target->size(), 6.0) << n;
        EXPECT_EQ(UserPrototype(*target).transformation()[USER_CULET_OFFSET_X], 0.0) << n;
        EXPECT_EQ(target->vertexCount, 8) << n;
    }
}

TEST(ImportedCutRecord, CommandsFiveAndSixCarryThePrototypeRecord)
{
    CutPtr cut = NewCut(6.5);
    Set(*cut, 56, 0.03);
    CutPtr sharer(static_cast<IMPORTED_CUT*>(cut->cloneSelf()));
    MEMORY_STREAM out(0);
    EXPECT_EQ(cut->command(6, &out, 0), cut.get());
    const std::vector<unsigned char> bytes = udtest::Written(out);
    ASSERT_GE(bytes.size(), 4u);
    EXPECT_EQ(std::memcmp(bytes.data(), "CUT6", 4), 0);
    MEMORY_STREAM sizing(0);
    // The command writes the prototype's record alone. The cut's own header and size are absent,
    // unlike in the record from writeCut.
    EXPECT_EQ(static_cast<int>(bytes.size()), cut->prototype()->getCutSize(sizing));
    EXPECT_EQ(cut->vertexCount, cut->prototype()->vertexCount);

    CutPtr target = NewCut(6.0);
    auto in = udtest::StreamOf(bytes);
    EXPECT_EQ(target->command(5, in.get(), 0), target.get());
    EXPECT_EQ(UserPrototype(*target).transformation()[USER_CULET_OFFSET_X], 0.03);
    // With no separate size in this form, the model takes that of the prototype it has read, 6.5
    // in place of 6.0.
    EXPECT_DOUBLE_EQ(target->size(), 6.5);
    EXPECT_EQ(target->sides[0].loop, target->prototype()->sides[0].loop);

    // Ten bytes hold the tag but not the rest of the record. The holder compared below is the one
    // installed by the successful read just before.
    auto bad = udtest::StreamOf(std::vector<unsigned char>(bytes.begin(), bytes.begin() + 10));
    CUT_PROTOTYPE* holder = target->holder();
    EXPECT_THROW(target->command(5, bad.get(), 0), _ErrorState);
    EXPECT_EQ(target->holder(), holder);
}

// ---------------------------------------------------------------------------
// Threads.

TEST(ImportedCutThreads, ModelsOfOneHolderChangeAndCloneConcurrently)
{
    for (bool cache : {false, true}) {
        CutPtr origin = NewCut(6.0);
        if (cache) {
            Set(*origin, 0x11001, 1.0);
        }
        std::vector<CutPtr> models;
        for (int t = 0; t < 6; ++t) {
            // All six clones share the holder of the origin, so the first changes of the threads
            // meet on one prototype with seven users.
            models.emplace_back(static_cast<IMPORTED_CUT*>(origin->cloneSelf()));
        }
        std::vector<std::thread> threads;
        for (int t = 0; t < 6; ++t) {
            // The index is captured by value, since the loop goes on changing its own copy while
            // the thread runs. Each thread touches its own model; what they share is the holder
            // and, in the second pass, the cache.
            threads.emplace_back([&, t] {
                IMPORTED_CUT& m = *models[static_cast<size_t>(t)];
                for (int i = 0; i < 12; ++i) {
                    // The value cycles through 0.10, 0.11 and 0.12 while the id alternates, which
                    // gives six pairs that each occur twice in 12 rounds. With the cache on, a
                    // variant may thus be wanted again while other threads are adding theirs.
                    double v = 0.1 + 0.01 * (i % 3);
                    m.setValueById(i % 2 ? 38 : 56, &v);
                    m.recalculate();
                    // The clone adds a reference and drops it at the end of the round, so counts
                    // rise and fall while other threads decide whether their prototype is shared.
                    std::unique_ptr<DIAMOND_PRICE> clone(m.cloneSelf());
                    double out = 0;
                    clone->getValueById(i % 2 ? 38 : 56, &out);
                    std::unique_ptr<DIAMOND_PRICE> values(m.cloneCutting());
                }
            });
        }
        for (std::thread& t : threads) {
            t.join();
        }
        for (const CutPtr& m : models) {
            EXPECT_EQ(m->vertexCount, m->prototype()->vertexCount) << cache;
        }
        // The clones have to go before the final count, as any of them might still be on the
        // origin's holder.
        models.clear();
        if (cache) {
            Set(*origin, 0x11001, 0.0);
        }
        // The origin alone is left. A higher count would mean that a clone, a change or the cache
        // had kept a reference.
        EXPECT_EQ(origin->holder()->refCount(), 1) << cache;
    }
}

}  // namespace imported_cut_test
