// A model's chunks in the viewer's project container: the model record,
// the scanned-model record, the record factory, a whole model saved and
// read back, and damaged chunks that must leave the target model as it
// was.

#include "Diamond/BrilliantCut2.h"
#include "OwnedCutting.h"
#include "Diamond/CuttingFigures.h"
#include "Diamond/CuttingRegistry.h"
#include "Marking/solution/Marking.h"
#include "Marking/panel/MarkingOutPanel.h"
#include "api/InclusionImp.h"
#include "api/KavemModelImp.h"
#include "api/ModelRecords.h"
#include "api/ScannedModelImp.h"
#include "api/SolutionImp.h"
#include "document/Octahedron.h"
#include "document/DiamondStorage.h"
#include "document/Figures.h"
#include "document/GroupDefect.h"
#include "document/Project.h"
#include "viewer/gem/VitrelStream.h"

#include "ApiTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace Kavem;
using namespace api_test;

using Bytes = std::vector<uint8_t>;

// Copying through memcpy allows any offset, which matters because words after a name or after role
// bytes are often unaligned. There is no bounds check: the caller must make sure that at + 4 does
// not pass the end.
int32_t WordAt(const Bytes& bytes, size_t at)
{
    int32_t value = 0;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

void PutWord(Bytes& bytes, size_t at, int32_t value)
{
    std::memcpy(bytes.data() + at, &value, 4);
}

// An unchecked downcast that gives the tests the panel, the facet description and the scanned
// model. It holds only for models whose real type is KavemModelImp.
KavemModelImp* RecordsImp(KavemModel* model) { return static_cast<KavemModelImp*>(model); }

ScannedModelImp* ScannedOf(KavemModel* model) { return RecordsImp(model)->scannedModel(); }



// An octahedron off the global figure list.
FIGURE_ENTRY* Octahedron(double size)
{
    const double distances[8] = {size, size, size, size, size, size, size, size};
    auto* figure = new OCTAHEDRON_ENTRY(new OCTAHEDRON(distances));
    // Once unlinked, the figure belongs to whoever holds the pointer: a ScannedModelImp that takes
    // it into a slot, or the test, which must delete it.
    UnlinkObjects(&FiguresRoot, figure);
    return figure;
}

FIGURE_ENTRY* Fragment(double size, const DEVORU& shift)
{
    // Same solid as above, but wrapped in a different entry type and given a shift. The round trip
    // can then tell the two by getType and by shift.z.
    const double distances[8] = {size, size, size, size, size, size, size, size};
    auto* figure = new POLYHEDRON_ENTRY(new OCTAHEDRON(distances));
    figure->placed->placement.shift = shift;
    UnlinkObjects(&FiguresRoot, figure);
    return figure;
}

FacetDescription* Facets(std::initializer_list<std::pair<int, int>> entries)
{
    // The caller receives one reference. The tests pass the object to setFacetDescription and then
    // call Release, which leaves the model as the holder.
    auto* facets = new FacetDescription(static_cast<int>(entries.size()));
    int i = 0;
    for (const auto& [kind, value] : entries)
        facets->set(kind, value, i++);
    return facets;
}

ISerializable* RecordOf(IQueryGuid& object)
{
    // The serializer comes back with a reference the caller has to give up. Written and Save both
    // do that, so a record passed to either must not be used or released again.
    void* out = nullptr;
    EXPECT_TRUE(object.QueryGuid(IID_ISerializable, &out));
    return static_cast<ISerializable*>(out);
}

// What a serializer writes on its own (chunk references resolve to 0).
Bytes Written(ISerializable* serializer)
{
    CMemFile file;
    CVitrelStream stream(file, CVitrelStream::STATE_WRITE);
    serializer->Write(&stream);
    // The announced size is checked against the bytes really produced, so each test that goes
    // through here also covers GetSize.
    EXPECT_EQ(serializer->GetSize(&stream), file.GetLength());
    serializer->Release();
    return file.bytes();
}

// A container of the serializers, in order; each is released.
Bytes Save(const std::vector<ISerializable*>& serializers)
{
    CMemFile file;
    {
        // The inner block ends the stream before the serializers are released, so the stream never
        // outlives the objects it points to.
        CVitrelStream stream(file, CVitrelStream::STATE_WRITE);
        for (ISerializable* s : serializers)
            stream.AddChunk(s);
        EXPECT_TRUE(stream.WriteFile());
    }
    for (ISerializable* s : serializers)
        s->Release();
    return file.bytes();
}

// A model with everything its chunks carry, and the container holding it.
Bytes SaveModel(KavemModel* model)
{
    // Tests address chunks by this order: 0 is the model, 1 the scanned model, then the solutions,
    // then the inclusions. Changing it would make the offsets patched by the damage tests land in
    // other records.
    std::vector<ISerializable*> chunks{RecordOf(*model), RecordOf(*ScannedOf(model))};
    for (Solution* solution : Items(model->solutions()))
        chunks.push_back(RecordOf(*solution));
    for (Inclusion* inclusion : Items(model->inclusions()))
        chunks.push_back(RecordOf(*inclusion));
    return Save(chunks);
}

// Reads a container into the model through the model's factory, as the
// viewer does.
void Load(KavemModel* target, const Bytes& bytes)
{
    // The order matters: the header gives the chunk table, the factory then supplies a serializer
    // for each chunk's type, and only then can the chunks be read. The finish pass comes last.
    void* out = nullptr;
    ASSERT_TRUE(target->QueryGuid(IID_ISerializableFactory, &out));
    auto* factory = static_cast<ISerializableFactory*>(out);
    CMemFile file(bytes);
    CVitrelStream stream(file, 0);
    ASSERT_TRUE(stream.ReadHeader());
    AttachChunkSerializers(stream, [&](int type) { return factory->create(type); });
    try {
        stream.ReadChunks();
    } catch (...) {
        // The finish pass also runs after a failed read, so the serializers get their closing call
        // on both paths. The exception then goes on to ErrorCode or to the test.
        stream.ForEachChunkFinish();
        throw;
    }
    stream.ForEachChunkFinish();
}

// The bytes of chunk i (0-based) of a container.
struct ChunkPlace {
    // Counted from the start of the container, so it can be used directly as an index into its
    // bytes.
    size_t offset;
    size_t size;
};

ChunkPlace PlaceOf(const Bytes& container, int i)
{
    // A 16-byte header is followed by 16 bytes per chunk, with the offset in an entry's first word
    // and the size in its last. For chunk 1 the entry starts at 32, the offset is read at 32 and
    // the size at 44.
    const size_t entry = 16 + 16 * static_cast<size_t>(i);
    return {static_cast<size_t>(WordAt(container, entry)), static_cast<size_t>(WordAt(container, entry + 12))};
}

int ErrorCode(KavemModel* target, const Bytes& bytes)
{
    // Gives the container's error code, or 0 when the load ends without an exception. Exceptions
    // of other types pass through and fail the test.
    try {
        Load(target, bytes);
    } catch (const CVitrelStreamException& e) {
        return e.code();
    }
    return 0;
}

// ---- Model record --------------------------------------------------------------------------

TEST(ModelRecord, WithoutFacetsWritesCountZeroAndAFourByteFacetSection)
{
    KavemModel* model = KavemModel::make();
    ISerializable* record = RecordOf(*model);
    EXPECT_EQ(record->GetType(), 0x4000);
    EXPECT_EQ(record->GetKey(), static_cast<void*>(model));
    EXPECT_EQ(std::string(record->Reserved()), NameOf(*model));
    const Bytes bytes = Written(record);

    // Header: two sections, the facet section's size first.
    EXPECT_EQ(WordAt(bytes, 0), 0x00023256);
    // The first word read as bytes is 56 32 02 00, whose third byte is the section count. Two size
    // words follow, facet section at 4 and main section at 8. With no facets, the facet section is
    // just its count word at 12, so the main section starts at 16, which is why 16 is subtracted
    // below.
    EXPECT_EQ(WordAt(bytes, 4), 4);
    EXPECT_EQ(WordAt(bytes, 12), 0);
    EXPECT_EQ(static_cast<size_t>(WordAt(bytes, 8)), bytes.size() - 16);
    const std::string name = NameOf(*model);
    ASSERT_EQ(WordAt(bytes, 16), static_cast<int32_t>(name.size()));
    EXPECT_EQ(std::string(bytes.begin() + 20, bytes.begin() + 20 + static_cast<std::ptrdiff_t>(name.size())), name);
    // The main section holds the name length, the name, the panel size, the panel and a closing
    // four-byte chunk reference. A 5-character name would put the panel size at 25. The last + 4
    // in the size check is that reference.
    const size_t panelAt = 20 + name.size();
    EXPECT_GT(WordAt(bytes, panelAt), 0);
    EXPECT_EQ(bytes.size(), panelAt + 4 + static_cast<size_t>(WordAt(bytes, panelAt)) + 4);
    KavemModel::destroy(model);
}

TEST(ModelRecord, FacetWordsHoldKindLowAndValueHigh)
{
    KavemModel* model = KavemModel::make();
    FacetDescription* facets = Facets({{13, 255}, {1, 7}, {0, 0}});
    RecordsImp(model)->setFacetDescription(facets);
    facets->Release();
    const Bytes bytes = Written(RecordOf(*model));
    // The section is a four-byte count plus two bytes per facet, so three facets make 10 bytes.
    // Each pair is stored kind first, value second, which is the low and high byte of a 16-bit
    // word.
    EXPECT_EQ(WordAt(bytes, 4), 4 + 3 * 2);
    EXPECT_EQ(WordAt(bytes, 12), 3);
    EXPECT_EQ(Bytes(bytes.begin() + 16, bytes.begin() + 22), (Bytes{13, 255, 1, 7, 0, 0}));
    KavemModel::destroy(model);
}

TEST(ModelRecord, ChunkWithoutFacetsClearsTheTargetsDescription)
{
    KavemModel* source = KavemModel::make();
    const Bytes container = Save({RecordOf(*source)});
    KavemModel::destroy(source);

    KavemModel* target = KavemModel::make();
    const std::string name = NameOf(*target);
    // The target starts with a description of its own, so the test can tell a description that was
    // cleared from one that never existed.
    FacetDescription* facets = Facets({{2, 9}});
    RecordsImp(target)->setFacetDescription(facets);
    facets->Release();
    Load(target, container);
    void* out = reinterpret_cast<void*>(1);
    EXPECT_FALSE(target->QueryGuid(IID_IFacetDescription, &out));
    EXPECT_EQ(RecordsImp(target)->facetDescription(), nullptr);
    KavemModel::destroy(target);
}

TEST(ModelRecord, HeadersWithFewerSectionsReadOnlyWhatTheyHold)
{
    KavemModel* source = KavemModel::make();
    source->setName("Stored name");
    const Bytes whole = Written(RecordOf(*source));
    KavemModel::destroy(source);
    const int32_t facetSize = WordAt(whole, 4);
    const int32_t mainSize = WordAt(whole, 8);

    // One section: only the main section follows the header.
    Bytes one = {0x56, 0x32, 1, 0};
    one.resize(8);
    PutWord(one, 4, mainSize);
    // The main section begins behind the 12-byte header and the facet section. The source has no
    // facets, so facetSize is 4 and the copy starts at 16.
    one.insert(one.end(), whole.begin() + 12 + facetSize, whole.end());
    // No section at all.
    const Bytes none = {0x56, 0x32, 0, 0};

    struct Case {
        const char* what;
        Bytes chunk;
        bool renamed;
    };
    for (const Case& c : {Case{"main section only", one, true}, Case{"no section", none, false}}) {
        KavemModel* target = KavemModel::make();
        const std::string before = NameOf(*target);
        FacetDescription* facets = Facets({{3, 4}});
        RecordsImp(target)->setFacetDescription(facets);
        facets->Release();

        {
            // A container of one chunk of the given bytes.
            Bytes container(32);
            // The container is built by hand: 16 bytes of header with the chunk count at 8, then
            // one 16-byte entry. The chunk therefore starts at 32, which is the offset stored at
            // 16, with its type at 24 and its size at 28.
            std::memcpy(container.data(), "TITLE 02", 8);
            PutWord(container, 8, 1);
            PutWord(container, 16, 32);
            PutWord(container, 20, 1);
            PutWord(container, 24, 0x4000);
            PutWord(container, 28, static_cast<int32_t>(c.chunk.size()));
            container.insert(container.end(), c.chunk.begin(), c.chunk.end());
            Load(target, container);
        }
        // A chunk lacking the facet section still clears the target's description, even when it
        // has no section at all. The name, on the other hand, changes only if the main section is
        // present.
        EXPECT_EQ(RecordsImp(target)->facetDescription(), nullptr) << c.what;
        EXPECT_EQ(NameOf(*target), c.renamed ? "Stored name" : before) << c.what;
        KavemModel::destroy(target);
    }
}

// ---- Scanned-model record ------------------------------------------------------------------

// Which slots share a figure: the index of each slot's figure in a list of
// distinct figures, -1 for none.
struct SlotCase {
    // Slot order is simple, model, model 3. Equal indexes mean the same figure object, not just
    // equal shapes.
    int figures[3];
    // Each byte is a mask of the slots that use a figure (1, 2 and 4), written at the first slot
    // that holds it. A slot that is empty or already covered by an earlier byte gets 0. Figures
    // {0, 1, 0} give {5, 2, 0}: figure 0 serves slots 0 and 2 (1 + 4), figure 1 serves slot 1.
    uint8_t roles[3];
};

class ScannedRecordRoles : public ::testing::TestWithParam<SlotCase> {};

TEST_P(ScannedRecordRoles, RoleBytesAndSlotsSurviveARoundTrip)
{
    const SlotCase& c = GetParam();
    // The Brilliant figure's cutting resolves through the registry.
    // (The engine's start-up registers it where the engine runs.)
    struct Registered {
        // True only if this test has to register the cutting itself. The destructor relies on it,
        // because DestroyAllCuttings empties the whole registry and must not run over entries set
        // up elsewhere. Being declared before the figures, the guard is still alive when both
        // scanned models are released.
        bool own = !FindCuttingModelById(&Brilliant2CuttingGuid);
        Registered()
        {
            if (own)
                vt_test::RegisterOwnedCutting(new BRILLIANT_CUT2());
        }
        ~Registered()
        {
            if (own)
                DestroyAllCuttings();
        }
    } registered;
    FIGURE_ENTRY* distinct[3] = {Octahedron(1.0), Fragment(2.0, DEVORU(0, 0, 3)), MakeDefaultBrilliantFigure()};
    FIGURE_ENTRY* slots[3];
    for (int i = 0; i < 3; ++i)
        slots[i] = c.figures[i] < 0 ? nullptr : distinct[c.figures[i]];
    // The scanned model takes over the figures in its slots. The loop below deletes just those the
    // case leaves unused, since deleting a figure in a slot would free it twice.
    auto* scanned = new ScannedModelImp(slots[0], slots[1], slots[2]);
    for (FIGURE_ENTRY* figure : distinct)
        if (std::find(slots, slots + 3, figure) == slots + 3)
            delete figure;

    ISerializable* record = RecordOf(*scanned);
    EXPECT_EQ(record->GetType(), 0x4002);
    EXPECT_STREQ(record->Reserved(), "Scanned Model");
    // The key is the address of the ScannedModel base, so the pointer is cast to that base before
    // it becomes a void*. A direct cast could give another address.
    EXPECT_EQ(record->GetKey(), static_cast<void*>(static_cast<ScannedModel*>(scanned)));
    const Bytes bytes = Written(record);
    ASSERT_GE(bytes.size(), 11u);
    EXPECT_EQ(WordAt(bytes, 0), 0x00013256);
    EXPECT_EQ(static_cast<size_t>(WordAt(bytes, 4)), bytes.size() - 8);
    // This chunk has one section, so its header is 8 bytes and the three role bytes sit at 8 to
    // 10, ahead of the figures.
    EXPECT_EQ(Bytes(bytes.begin() + 8, bytes.begin() + 11), Bytes(c.roles, c.roles + 3));

    // Read back through a container: the same sharing, the same figures.
    auto* reader = new ScannedModelRecord();
    // The record creates the scanned model it reads into. The extra reference keeps that model
    // alive once the stream has finished with the record.
    ScannedModelImp* read = reader->scannedModel();
    read->AddRef();
    CMemFile file(Save({new ScannedModelRecord(scanned)}));
    CVitrelStream stream(file, 0);
    ASSERT_TRUE(stream.ReadHeader());
    // The reader is put into the table by hand, without a factory, so the record is tested apart
    // from any model.
    stream.GetChunkTable()[0].serializer = reader;
    stream.ReadChunks();
    stream.ForEachChunkFinish();
    for (int i = 0; i < 3; ++i) {
        const auto slot = static_cast<ScannedModelImp::Slot>(i);
        FIGURE_ENTRY* figure = read->slotFigure(slot);
        ASSERT_EQ(figure == nullptr, slots[i] == nullptr) << i;
        // Compares sharing pair by pair: two slots must hold the same object after reading exactly
        // when they did before. Two empty slots count as equal on both sides.
        for (int j = 0; j < i; ++j)
            EXPECT_EQ(figure == read->slotFigure(static_cast<ScannedModelImp::Slot>(j)),
                      slots[i] == slots[j])
                << i << " " << j;
        if (!figure)
            continue;
        EXPECT_EQ(figure->getType(), slots[i]->getType()) << i;
        // Figures read from a chunk must not be on the global figure list, because the scanned
        // model owns them.
        EXPECT_EQ(FindLinkTo(&FiguresRoot, figure), nullptr) << i;
        // Geometric models are asked for by kinds 4, 5 and 6, which match slots 0, 1 and 2.
        const GeometricModel* model = read->getGeometricModel(4 + i);
        const GeometricModel* original = scanned->getGeometricModel(4 + i);
        EXPECT_EQ(model->vertices.size(), original->vertices.size()) << i;
        EXPECT_EQ(model->sides.size(), original->sides.size()) << i;
        EXPECT_EQ(model->shift.z, original->shift.z) << i;
    }
    read->Release();
    scanned->Release();
}

INSTANTIATE_TEST_SUITE_P(
    Slots, ScannedRecordRoles,
    ::testing::Values(SlotCase{{0, 0, 0}, {7, 0, 0}},    // one figure in every slot
                      SlotCase{{-1, -1, 0}, {0, 0, 4}},  // only a model-3 figure
                      SlotCase{{-1, -1, -1}, {0, 0, 0}}, // empty
                      SlotCase{{0, 1, 0}, {5, 2, 0}},    // simple and model 3 shared
                      SlotCase{{0, 1, 2}, {1, 2, 4}}));  // three figures, one of each type

TEST(ScannedModelRecord, UnknownFigureTypeIsSkippedBySize)
{
    // A model whose model and model-3 slots share one figure ...
    KavemModel* source = KavemModel::make();
    const double distances[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    OCTAHEDRON crystal(distances);
    // Kind 5 fills both the model and the model-3 slot with one figure, which is why the role
    // bytes checked below are {0, 6, 0}, with 6 = 2 + 4.
    source->setModelFigure(5, &crystal, nullptr);
    Bytes container = Save({RecordOf(*source), RecordOf(*ScannedOf(source))});
    KavemModel::destroy(source);

    // ... and, stored first, a simple figure of a type nobody reads.
    const ChunkPlace place = PlaceOf(container, 1);
    // The slice runs to the end of the container, which is right only because the scanned model is
    // the last chunk saved.
    const Bytes chunk(container.begin() + static_cast<std::ptrdiff_t>(place.offset), container.end());
    ASSERT_EQ(Bytes(chunk.begin() + 8, chunk.begin() + 11), (Bytes{0, 6, 0}));
    Bytes patched(chunk.begin(), chunk.begin() + 8);
    // Three role bytes, then a figure as type word, size word and data: the size is 5 and five
    // bytes follow. Role 1 gives this figure the simple slot, while role 6 still names the known
    // figure stored after it. The 16 bytes replace the three old role bytes, so the chunk grows by
    // 13.
    const Bytes unknown = {1, 6, 0, 0x07, 0x0A, 0, 0, 5, 0, 0, 0, 9, 9, 9, 9, 9};
    patched.insert(patched.end(), unknown.begin(), unknown.end());
    patched.insert(patched.end(), chunk.begin() + 11, chunk.end());
    // Two sizes have to follow the growth: the section size inside the chunk, which leaves out the
    // 8-byte header, and the chunk size in table entry 1, at 16 + 16 + 12 = 44.
    PutWord(patched, 4, static_cast<int32_t>(patched.size() - 8));
    container.resize(place.offset);
    container.insert(container.end(), patched.begin(), patched.end());
    PutWord(container, 16 + 16 + 12, static_cast<int32_t>(patched.size()));

    KavemModel* target = KavemModel::make();
    const std::string name = NameOf(*target);
    Load(target, container);
    ScannedModelImp* read = ScannedOf(target);
    // The unknown figure leaves its slot empty. The next figure can be right only if the reader
    // moved on by exactly the stored size.
    EXPECT_EQ(read->slotFigure(ScannedModelImp::SIMPLE_SLOT), nullptr);
    FIGURE_ENTRY* figure = read->slotFigure(ScannedModelImp::MODEL_SLOT);
    ASSERT_NE(figure, nullptr);
    EXPECT_EQ(figure->getType(), POLYHEDRON_ENTRY_TYPE);
    EXPECT_EQ(read->slotFigure(ScannedModelImp::MODEL3_SLOT), figure);
    KavemModel::destroy(target);
}

TEST(ScannedModelRecord, DamagedFigureLeavesNoFigureBehind)
{
    // Crystals in the simple and model slots, another in the model-3 slot:
    // two stored figures. A failure deletes the figures read before it.
    FIGURE_ENTRY* shared = Octahedron(1.0);
    auto* scanned = new ScannedModelImp(shared, shared, Octahedron(2.0));
    const Bytes good = Save({RecordOf(*scanned)});
    scanned->Release();
    const size_t chunk = PlaceOf(good, 0).offset;
    // Role 3 is 1 + 2, the figure shared by the first two slots, and 4 is the figure of the third.
    // The offsets below depend on exactly two figures being stored.
    ASSERT_EQ(Bytes(good.begin() + static_cast<std::ptrdiff_t>(chunk) + 8,
                    good.begin() + static_cast<std::ptrdiff_t>(chunk) + 11),
              (Bytes{3, 0, 4}));
    // Steps over the 8-byte header, three role bytes and the type word to the first figure's size.
    // With the chunk at 32 that is 47. If the first figure had 100 bytes, the second size would be
    // at 47 + 4 + 100 + 4 = 155.
    const size_t firstSize = chunk + 8 + 3 + 4;
    const size_t secondSize = firstSize + 4 + static_cast<size_t>(WordAt(good, firstSize)) + 4;
    struct Damage {
        const char* what;
        size_t at;
        int32_t value;
    };
    // Two kinds of damage: a size that does not fit the chunk, and one that fits but is 8 bytes
    // too small for the record inside it. Both are tried on the first and on the second figure,
    // because a failure at the second comes when the first has already been read.
    const Damage damages[] = {
        {"figure size beyond the chunk", firstSize, 1 << 20},
        {"negative figure size", firstSize, -4},
        {"figure record longer than its size", firstSize, WordAt(good, firstSize) - 8},
        {"later figure size beyond the chunk", secondSize, 1 << 20},
        {"later figure record longer than its size", secondSize, WordAt(good, secondSize) - 8},
    };
    for (const Damage& d : damages) {
        Bytes bad = good;
        PutWord(bad, d.at, d.value);
        auto* reader = new ScannedModelRecord();
        ScannedModelImp* read = reader->scannedModel();
        read->AddRef();
        CMemFile file(bad);
        CVitrelStream stream(file, 0);
        ASSERT_TRUE(stream.ReadHeader());
        stream.GetChunkTable()[0].serializer = reader;
        try {
            stream.ReadChunks();
            ADD_FAILURE() << d.what;
        } catch (const CVitrelStreamException& e) {
            EXPECT_EQ(e.code(), CVitrelStreamException::BEYOND_CHUNK) << d.what;
        }
        stream.ForEachChunkFinish();
        // No slot may be filled, not even by a first figure that was read without error before the
        // second one failed.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(read->slotFigure(static_cast<ScannedModelImp::Slot>(i)), nullptr) << d.what << " " << i;
        read->Release();
    }
}

// ---- Factory --------------------------------------------------------------------------------

TEST(ModelRecordFactory, GivesTheEmbeddedRecordFirstAndASerializerPerChunkType)
{
    KavemModel* model = KavemModel::make();
    void* out = nullptr;
    ASSERT_TRUE(model->QueryGuid(IID_ISerializableFactory, &out));
    // The void* was made from an ISerializableFactory pointer, so it has to go back through that
    // type before the downcast. Casting it straight to ModelRecordFactory could miss the base
    // offset.
    auto* factory = static_cast<ModelRecordFactory*>(static_cast<ISerializableFactory*>(out));

    // The first request for the model type hands out the record embedded in the factory. Later
    // ones get a separate record for the same model, as the equal keys show.
    ISerializable* first = factory->create(0x4000);
    ISerializable* second = factory->create(0x4000);
    EXPECT_EQ(first, &factory->embedded());
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->GetKey(), first->GetKey());
    // A type the factory does not know gives null and no exception.
    EXPECT_EQ(factory->create(0x4005), nullptr);
    EXPECT_EQ(factory->create(0), nullptr);

    std::vector<ISerializable*> made;
    for (int type : {0x4001, 0x1A00, 0x4002, 0x4003, 0x4001}) {
        ISerializable* s = factory->create(type);
        ASSERT_NE(s, nullptr) << type;
        EXPECT_EQ(s->GetType(), type);
        made.push_back(s);
    }
    // The new solutions and the inclusion wait in the embedded record.
    const ModelRecord& embedded = factory->embedded();
    // Three solutions come from types 0x4001, 0x1A00 and 0x4001, so 0x1A00 adds one as well. They
    // are kept in the order of creation, hence entry 2 matches made[4]. The scanned model,
    // made[2], is in neither list.
    ASSERT_EQ(embedded.solutionsRead().size(), 3u);
    EXPECT_EQ(static_cast<void*>(static_cast<Solution*>(embedded.solutionsRead()[0])), made[0]->GetKey());
    EXPECT_EQ(static_cast<void*>(static_cast<Solution*>(embedded.solutionsRead()[2])), made[4]->GetKey());
    ASSERT_EQ(embedded.inclusionsRead().size(), 1u);
    EXPECT_EQ(static_cast<void*>(static_cast<Inclusion*>(embedded.inclusionsRead()[0])), made[3]->GetKey());

    // The embedded record is released last because the factory goes with it. The reference named
    // embedded must not be used after that point.
    for (ISerializable* s : made)
        s->Release();
    second->Release();
    first->Release();  // frees the factory with it
    KavemModel::destroy(model);
}

// ---- A whole model --------------------------------------------------------------------------

class ModelSave : public ::testing::Test {
protected:
    void SetUp() override
    {
        source_ = KavemModel::make();
        source_->setName("Rough A");
        FacetDescription* facets = Facets({{5, 40}, {6, 41}});
        RecordsImp(source_)->setFacetDescription(facets);
        facets->Release();
        RecordsImp(source_)->panel()->panelWidth = 300;
        RecordsImp(source_)->panel()->panelHeight = 200;
        RecordsImp(source_)->panel()->setTitle("Stone A");
        const double distances[8] = {1, 1, 1, 1, 1, 1, 1, 1};
        OCTAHEDRON crystal(distances);
        // A rotation and a shift that is different on each axis, so that a lost or swapped
        // placement value shows after reading. The other figure is set without a placement.
        CONFORM place(SPIN(DEVORU(0, 0, 1), 0.5), DEVORU(1, 2, 3), 1.0);
        source_->setModelFigure(6, &crystal, &place);
        // After both calls the simple and model slots share one figure and the model-3 slot has
        // another, so the scanned-model chunk stores two figures.
        source_->setModelFigure(4, &crystal, nullptr);

        auto* marking = new MARKING();
        auto* stored = new DIAMOND_STORAGE();
        stored->setCutName("oval");
        marking->addDiamond(stored);
        // The row added to the panel is what gives the model its solution: ReadingRestoresTheModel
        // finds it as the first of the source's solutions.
        RecordsImp(source_)->panel()->addSolutionRow(marking);

        GROUP_DEFECT defect;
        defect.addPoint(DEVORU(0, 0, 0));
        defect.addPoint(DEVORU(0.5, 0, 0));
        auto* inclusion = new InclusionImp(&defect, nullptr);
        inclusion->setStoredName("Cloud");
        RecordsImp(source_)->adoptInclusion(inclusion);

        // The target is a fresh model with its own name. That name is remembered because loading
        // replaces it, and both the registry checks and the damage tests need it later.
        target_ = KavemModel::make();
        targetName_ = NameOf(*target_);
    }

    void TearDown() override
    {
        // The registry checks have to come after both destroy calls. A test that destroys the
        // target itself must leave a new model in target_ and its name in targetName_, or this
        // would work on a dead pointer.
        KavemModel::destroy(target_);
        KavemModel::destroy(source_);
        // Each model takes out of the registry the name it put there.
        EXPECT_FALSE(isModelNameRegistered(targetName_.c_str()));
        EXPECT_FALSE(isModelNameRegistered("Rough A"));
    }

    KavemModel* source_ = nullptr;
    KavemModel* target_ = nullptr;
    std::string targetName_;
};

TEST_F(ModelSave, ReadingRestoresTheModel)
{
    ScannedModelImp* before = ScannedOf(target_);
    Load(target_, SaveModel(source_));
    KavemModelImp* read = RecordsImp(target_);

    EXPECT_EQ(NameOf(*target_), "Rough A");
    void* out = nullptr;
    ASSERT_TRUE(target_->QueryGuid(IID_IFacetDescription, &out));
    auto* facets = static_cast<FacetDescription*>(out);
    ASSERT_EQ(facets->count(), 2);
    int kind = 0;
    int value = 0;
    // Index 1 is the second facet, {6, 41}, so a reader that repeated or swapped the entries would
    // be caught.
    EXPECT_TRUE(facets->get(kind, value, 1));
    EXPECT_EQ(kind, 6);
    EXPECT_EQ(value, 41);
    facets->Release();
    EXPECT_EQ(read->panel()->panelWidth, 300);
    EXPECT_EQ(read->panel()->panelHeight, 200);
    EXPECT_STREQ(read->panel()->getTitle(), "Stone A");

    // The scanned model: a new one, with the source's figures and sharing.
    ScannedModelImp* scanned = read->scannedModel();
    EXPECT_NE(scanned, before);
    ScannedModelImp* original = ScannedOf(source_);
    FIGURE_ENTRY* simple = scanned->slotFigure(ScannedModelImp::SIMPLE_SLOT);
    FIGURE_ENTRY* best = scanned->slotFigure(ScannedModelImp::MODEL3_SLOT);
    ASSERT_NE(simple, nullptr);
    ASSERT_NE(best, nullptr);
    EXPECT_NE(simple, best);
    EXPECT_EQ(scanned->slotFigure(ScannedModelImp::MODEL_SLOT), simple);
    EXPECT_EQ(read->bestFigure(), best);
    // Kind 6 was given the rotation and the shift, so m[0][1] and shift.y tell something there,
    // while kind 4 covers the figure without a placement. The expected values come from the source
    // model, not from constants.
    for (int kind : {4, 6}) {
        const GeometricModel* model = scanned->getGeometricModel(kind);
        const GeometricModel* expected = original->getGeometricModel(kind);
        EXPECT_EQ(model->vertices.size(), expected->vertices.size()) << kind;
        EXPECT_DOUBLE_EQ(model->shift.y, expected->shift.y) << kind;
        EXPECT_DOUBLE_EQ(model->transform.m[0][1], expected->transform.m[0][1]) << kind;
    }
    // The figures must report moves to the model that read them, so the listener compared here is
    // the target's and not the source's.
    EXPECT_EQ(best->moveListener, read->figureMoveListener());
    EXPECT_EQ(simple->moveListener, read->figureMoveListener());

    // The solution and the inclusion joined the model with their names.
    const std::vector<Solution*> solutions = Items(target_->solutions());
    ASSERT_EQ(solutions.size(), 1u);
    auto* solution = static_cast<SolutionImp*>(solutions[0]);
    const auto* sourceSolution = static_cast<SolutionImp*>(Items(source_->solutions())[0]);
    EXPECT_EQ(solution->name(), sourceSolution->name());
    ASSERT_EQ(solution->diamondCount(), 1);
    EXPECT_STREQ(solution->marking()->getDiamond(0)->getCutName(), "oval");
    // The stored names must also be taken in the target's own name checker. Otherwise the model
    // could give a new solution or inclusion the same name.
    EXPECT_FALSE(target_->getNameChecker()->isFree(solution->name().c_str()));

    const std::vector<Inclusion*> inclusions = Items(target_->inclusions());
    ASSERT_EQ(inclusions.size(), 1u);
    auto* inclusion = static_cast<InclusionImp*>(inclusions[0]);
    EXPECT_EQ(inclusion->name(), "Cloud");
    ASSERT_NE(inclusion->getOptimizationInclusion(), nullptr);
    EXPECT_EQ(inclusion->getOptimizationInclusion()->pointCount(), 2);
    EXPECT_FALSE(target_->getNameChecker()->isFree("Cloud"));
}

TEST_F(ModelSave, StoredNameLeavesTheRegistryAsTheModelsLeftIt)
{
    Load(target_, SaveModel(source_));
    EXPECT_EQ(NameOf(*target_), "Rough A");
    // The target's own name stays registered while it lives; the source's
    // "Rough A" is not released by the target's end.
    EXPECT_TRUE(isModelNameRegistered(targetName_.c_str()));
    KavemModel::destroy(target_);
    EXPECT_FALSE(isModelNameRegistered(targetName_.c_str()));
    EXPECT_TRUE(isModelNameRegistered("Rough A"));
    // TearDown destroys target_ and checks targetName_, so both are renewed after the model was
    // destroyed here.
    target_ = KavemModel::make();
    targetName_ = NameOf(*target_);
}

TEST_F(ModelSave, ReadPanelIsNeverSweptByAProjectLoad)
{
    RecordsImp(source_)->panel()->setRect(0, 0, 1, 1);
    Load(target_, SaveModel(source_));
    // The panel checked is the target's, the one that took part in the read, not the source's
    // panel that was saved.
    EXPECT_EQ(FindLinkTo(&FantomObjects, RecordsImp(target_)->panel()), nullptr);
}

// Damaged chunks: each raises the container's error 6 and leaves the
// target as it was.
TEST_F(ModelSave, DamagedChunksLeaveTheTargetAsItWas)
{
    const Bytes good = SaveModel(source_);
    const ChunkPlace model = PlaceOf(good, 0);
    // Offsets are worked out from the stored lengths. Relative to the chunk, the facet count is at
    // 12, and two facets of two bytes put the name length at 12 + 4 + 4 = 20. "Rough A" has 7
    // characters, so the panel size is at 20 + 4 + 7 = 31.
    const size_t facets = model.offset + 12;
    const size_t nameAt = facets + 4 + 2 * static_cast<size_t>(WordAt(good, facets));
    const size_t panelAt = nameAt + 4 + static_cast<size_t>(WordAt(good, nameAt));
    const int32_t panelSize = WordAt(good, panelAt);
    struct Damage {
        const char* what;
        size_t at;
        int32_t value;
    };
    // At two bytes per facet, a count of 0x7FFFFFFF asks for 4294967294 bytes, which is -2 in a
    // signed 32-bit size, so a bounds check done in that width would let it through. The last row
    // fits the chunk but is too small for the panel record.
    const Damage damages[] = {
        {"facet count beyond the chunk", facets, 0x7FFFFFFF},
        {"panel size beyond the chunk", panelAt, panelSize + 1000},
        {"negative panel size", panelAt, -1},
        {"panel record longer than its size", panelAt, panelSize - 8},
    };
    FacetDescription* facetsBefore = Facets({{1, 1}});
    RecordsImp(target_)->setFacetDescription(facetsBefore);
    // From here the model holds the description. The pointer is kept just for comparison, to show
    // that the very same object stays in place after each failed load.
    facetsBefore->Release();
    ScannedModelImp* scannedBefore = ScannedOf(target_);
    for (const Damage& d : damages) {
        Bytes bad = good;
        PutWord(bad, d.at, d.value);
        EXPECT_EQ(ErrorCode(target_, bad), CVitrelStreamException::BEYOND_CHUNK) << d.what;
        EXPECT_EQ(NameOf(*target_), targetName_) << d.what;
        EXPECT_EQ(RecordsImp(target_)->facetDescription(), facetsBefore) << d.what;
        // 256 and "Marking-out" are the values of a fresh panel. The source has 300 and "Stone A",
        // so a panel read halfway would show here.
        EXPECT_EQ(RecordsImp(target_)->panel()->panelWidth, 256) << d.what;
        EXPECT_STREQ(RecordsImp(target_)->panel()->getTitle(), "Marking-out") << d.what;
        EXPECT_EQ(ScannedOf(target_), scannedBefore) << d.what;
        EXPECT_TRUE(Items(target_->solutions()).empty()) << d.what;
        EXPECT_TRUE(Items(target_->inclusions()).empty()) << d.what;
    }

    // A truncated model chunk: every cut is an error.
    for (size_t cut : {size_t(12), size_t(14), nameAt - model.offset + 2, panelAt - model.offset + 40,
                       model.size - 2}) {
        Bytes bad = good;
        // Only the size in the table changes and the bytes stay in the file, so the reader has to
        // respect the stated size. The cuts fall right behind the header, inside the facet count,
        // inside the name length (20 + 2 = 22), inside the panel record and inside the closing
        // reference.
        PutWord(bad, 16 + 12, static_cast<int32_t>(cut));
        EXPECT_EQ(ErrorCode(target_, bad), CVitrelStreamException::BEYOND_CHUNK) << cut;
        EXPECT_EQ(NameOf(*target_), targetName_) << cut;
        EXPECT_EQ(RecordsImp(target_)->facetDescription(), facetsBefore) << cut;
    }
}

// A damaged scanned-model chunk: error 6, no figure kept, and the model
// keeps its scanned model.
TEST_F(ModelSave, DamagedScannedChunkKeepsTheModelsScannedModel)
{
    Bytes bad = SaveModel(source_);
    const size_t chunk = PlaceOf(bad, 1).offset;
    const size_t firstSize = chunk + 8 + 3 + 4;
    // Found as in DamagedFigureLeavesNoFigureBehind: over the first figure's size word and data,
    // then over the type word of the second. It must be worked out before the chunk is patched.
    const size_t secondSize = firstSize + 4 + static_cast<size_t>(WordAt(bad, firstSize)) + 4;
    // The model chunk was read before; the scanned model, the solutions
    // and the inclusions are not taken.
    PutWord(bad, secondSize, 1 << 20);
    // Remembered before the load, since the check is for the same scanned model object and not for
    // an equal one.
    ScannedModelImp* before = ScannedOf(target_);
    EXPECT_EQ(ErrorCode(target_, bad), CVitrelStreamException::BEYOND_CHUNK);
    EXPECT_EQ(ScannedOf(target_), before);
    EXPECT_TRUE(Items(target_->solutions()).empty());
    EXPECT_TRUE(Items(target_->inclusions()).empty());
}

TEST_F(ModelSave, ReferenceToAChunkOfAnotherKindKeepsTheScannedModel)
{
    const Bytes good = SaveModel(source_);
    const ChunkPlace model = PlaceOf(good, 0);
    // Chunks: model, scanned model, solution, inclusion. The model's
    // reference points at itself, at the solution, at the inclusion, past
    // the end.
    for (int32_t index : {1, 3, 4, 9}) {
        // References count from 1, so 2 would be the right value here and 1 is the model chunk
        // itself. With four chunks in the container, 9 is past the end.
        Bytes bytes = good;
        // The reference is the last word of the model chunk, so its place follows from the chunk
        // size alone.
        PutWord(bytes, model.offset + model.size - 4, index);
        KavemModel* target = KavemModel::make();
        const std::string name = NameOf(*target);
        ScannedModelImp* before = ScannedOf(target);
        // Unlike a damaged size, a wrong reference is not an error: the load completes and the
        // stored name is taken, but the target keeps the scanned model it had.
        Load(target, bytes);
        EXPECT_EQ(ScannedOf(target), before) << index;
        EXPECT_EQ(NameOf(*target), "Rough A") << index;
        target->setName(name.c_str());
        KavemModel::destroy(target);
    }
}

}  // namespace
