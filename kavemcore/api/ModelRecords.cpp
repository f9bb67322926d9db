/*
 * Saves and loads an engine model and its scanned model as container chunks. The size queries
 * repeat the arithmetic of the writers, so the two must change together. Loading runs in two
 * stages: a chunk is read and checked into locals, and its target is changed after that. The
 * factory lists each solution and inclusion it makes on its embedded model record, whose
 * after-load step passes them to the model. A list of live scanned-model records turns a stored
 * chunk reference back into an object.
 */
#include "api/ModelRecords.h"

#include "glue_vc/ScopeGuards.h"
#include "Marking/solution/Marking.h"
#include "Marking/panel/MarkingOutPanel.h"
#include "api/InclusionImp.h"
#include "api/KavemModelImp.h"
#include "api/ScannedModelImp.h"
#include "api/SolutionImp.h"
#include "api/StreamConverters.h"
#include "document/Figures.h"
#include "document/Project.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

namespace Kavem {

namespace {

// A nested record held in memory, read through the container's read face.
class BufferReadStream final : public IReadStream {
public:
    // Keeps a reference to the bytes, so the vector must outlive the stream and stay unchanged
    // while it is read.
    explicit BufferReadStream(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}

    int RawRead(void* buffer, int length) override
    {
        // A negative length counts as 0 and a long one is cut to the bytes left: asking for 10
        // with 4 left copies 4 and returns 4, without an exception.
        const int64_t n = std::min<int64_t>(std::max(length, 0), Available());
        // A null buffer still consumes the bytes, since the position advances outside this test.
        if (n > 0 && buffer)
            std::memcpy(buffer, bytes_.data() + position_, static_cast<size_t>(n));
        position_ += static_cast<size_t>(n);
        return static_cast<int>(n);
    }
    int ReadChunkRef(void*& key) override
    {
        // The stored word is consumed to keep the following fields aligned, but the key is null
        // whatever its value: this stream resolves no references.
        key = nullptr;
        return readWord();
    }
    const char* ReadString() override
    {
        const int32_t length = readWord();
        // Zero length means no string. The end of the data gives the same answer, because readWord
        // yields 0 there.
        if (length == 0)
            return nullptr;
        if (length < 0 || length > Available())
            throw CVitrelStreamException(CVitrelStreamException::BEYOND_CHUNK);
        // The text lives in a member, so the returned pointer holds until the next ReadString or
        // the end of the stream.
        text_.assign(reinterpret_cast<const char*>(bytes_.data() + position_), static_cast<size_t>(length));
        position_ += static_cast<size_t>(length);
        return text_.c_str();
    }
    int Skip(int count) override
    {
        if (count < 0 || count > Available())
            throw CVitrelStreamException(CVitrelStreamException::BEYOND_CHUNK);
        position_ += static_cast<size_t>(count);
        return count;
    }
    void ReadVersion(int& count, int known) override
    {
        // The section count is the high half of the word. The unsigned shift keeps it within 0 to
        // 65535 even when the top bit is set.
        int stored = static_cast<int>(static_cast<uint32_t>(readWord()) >> 16);
        known = std::max(known, 0);
        int64_t newer = 0;
        // Section sizes are stored newest first. With 3 stored and 1 known, the first two sizes
        // are summed into newer, the third is read and dropped below, and the two newer bodies are
        // then skipped, leaving the position at the known section.
        for (int i = known; i < stored; ++i) {
            const int32_t size = readWord();
            if (size < 0)
                throw CVitrelStreamException(CVitrelStreamException::BEYOND_CHUNK);
            newer += size;
        }
        count = std::min(stored, known);
        for (int i = 0; i < count; ++i)
            readWord();
        // Tested after the size words are consumed, so the sum is compared with the bodies alone.
        if (newer > Available())
            throw CVitrelStreamException(CVitrelStreamException::BEYOND_CHUNK);
        position_ += static_cast<size_t>(newer);
    }
    // The subtraction cannot wrap: each advance of the position is clamped or checked against this
    // value first.
    int64_t Available() override { return static_cast<int64_t>(bytes_.size() - position_); }

private:
    int32_t readWord()
    {
        unsigned char b[4] = {0, 0, 0, 0};
        // Little-endian. Bytes missing at the end of the data keep their zeros.
        RawRead(b, 4);
        return static_cast<int32_t>(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 |
                                    uint32_t(b[3]) << 24);
    }

    const std::vector<uint8_t>& bytes_;
    size_t position_ = 0;
    std::string text_;
};

// Gives the description up through its Release instead of a plain delete.
struct FacetRelease {
    void operator()(FacetDescription* facets) const { facets->Release(); }
};
using FacetPtr = std::unique_ptr<FacetDescription, FacetRelease>;

// Bytes that must be left in a model chunk before its reference is read.
constexpr int kChunkRefSize = 4;

int FacetCount(FacetDescription* facets)
{
    return facets ? facets->count() : 0;
}

// n words, kind in the low byte and value in the high byte, checked
// against the bytes left before anything is made.
FacetPtr ReadFacets(ReadStreamConverter& reader)
{
    const int32_t n = ReadI32(reader);
    if (n <= 0)
        return nullptr;
    // Widened to 64 bits because a corrupt count such as 0x40000000 would overflow an int when
    // doubled.
    if (int64_t(n) * 2 > reader.left())
        ThrowStreamError();
    // Held by the smart pointer from the start, so a read error in the loop releases it.
    FacetPtr facets(new FacetDescription(n));
    for (int32_t i = 0; i < n; ++i) {
        unsigned char word[2];
        reader.read(word, 2);
        facets->set(word[0], word[1], i);
    }
    return facets;
}

// The panel record read into a scratch panel, so that a bad record throws
// before the model's own panel is touched.
void CheckPanelRecord(const std::vector<uint8_t>& record)
{
    std::unique_ptr<MarkingOutPanel> scratch(NewMarkingOutPanel());
    BufferReadStream bytes(record);
    ReadStreamConverter reader(bytes, static_cast<int64_t>(record.size()));
    // Whether this throws is the whole result; the scratch panel is dropped on return.
    scratch->read(reader);
}

// An empty figure of a stored type; null for other types.
FIGURE_ENTRY* NewFigure(int32_t code)
{
    switch (code) {
    case FIGURE_CODE_DIAMOND:
        return new DIAMOND_ENTRY();
    case FIGURE_CODE_OCTAHEDRON:
        return new OCTAHEDRON_ENTRY();
    case FIGURE_CODE_POLYHEDRON:
        return new POLYHEDRON_ENTRY();
    // Null lets ScannedModelRecord::Read step over the record by its stored size.
    default:
        return nullptr;
    }
}

// The slots' figures and their role bytes: byte i has bit i when slot i's
// figure is stored there (its first slot) and bit j for each later slot j
// holding the same figure.
void SlotRoles(const ScannedModelImp& scanned, FIGURE_ENTRY* figures[3], uint8_t roles[3])
{
    for (int i = 0; i < 3; ++i) {
        figures[i] = scanned.slotFigure(static_cast<ScannedModelImp::Slot>(i));
        roles[i] = 0;
    }
    for (int i = 0; i < 3; ++i) {
        // A figure already seen in an earlier slot is stored there, so this slot's byte stays 0.
        // Slots holding A, A, B give the bytes 3, 0, 4.
        if (!figures[i] || std::find(figures, figures + i, figures[i]) != figures + i)
            continue;
        for (int j = i; j < 3; ++j)
            if (figures[j] == figures[i])
                roles[i] = static_cast<uint8_t>(roles[i] | (1u << j));
    }
}

// The scanned-model records alive now: a chunk reference read from a file
// is taken as a scanned model only when it leads to one of them.
std::vector<const ScannedModelRecord*>& LiveScannedRecords()
{
    // Plain pointers: the ScannedModelRecord constructors add them and its destructor removes
    // them.
    static std::vector<const ScannedModelRecord*> records;
    return records;
}

}  // namespace

// ---- ModelRecord ------------------------------------------------------------------------------

ModelRecord::ModelRecord(KavemModelImp* model) : model_(model) {}

ModelRecord::~ModelRecord() = default;

const char* ModelRecord::Reserved()
{
    return model_->name().c_str();
}

void* ModelRecord::GetKey()
{
    // The cast fixes which base address serves as the key; a cast to another base could give a
    // different address for the same model.
    return static_cast<KavemModel*>(model_);
}

void ModelRecord::Release()
{
    // An embedded record is a member of its factory and was not allocated on its own, so the
    // factory is what must be deleted.
    if (owner_)
        delete owner_;
    else
        delete this;
}

int ModelRecord::GetSize(IWriteStream* stream)
{
    WriteStreamConverter writer(*stream);
    MarkingOutPanel* panel = model_->panel();
    const int panelSize = panel ? panel->getSize(writer) : 0;
    // The 8 is two words, the facet count and the panel size; each facet adds 2 bytes. The sum
    // must equal the header plus both section sizes given in Write.
    return stream->SizeOfVersion(2) + stream->SizeOfString(model_->name().c_str()) + panelSize +
           stream->SizeOfChunkRef() + 2 * FacetCount(model_->facetDescription()) + 8;
}

void ModelRecord::Write(IWriteStream* stream)
{
    WriteStreamConverter writer(*stream);
    FacetDescription* facets = model_->facetDescription();
    MarkingOutPanel* panel = model_->panel();
    const char* name = model_->name().c_str();
    const int n = FacetCount(facets);
    const int panelSize = panel ? panel->getSize(writer) : 0;
    // Sizes are listed oldest section first, while the bodies follow newest first: the facets,
    // then the name, panel and reference. With 10 facets the second size is 4 + 20 = 24.
    const int sizes[2] = {stream->SizeOfString(name) + 4 + panelSize + stream->SizeOfChunkRef(), 4 + 2 * n};
    stream->WriteVersion(2, sizes);

    WriteI32(writer, n);
    for (int i = 0; i < n; ++i) {
        int kind = 0;
        int value = 0;
        unsigned char word[2] = {0, 0};
        // An entry that cannot be fetched is written as two zero bytes, so the body still matches
        // the count.
        if (facets->get(kind, value, i)) {
            word[0] = static_cast<unsigned char>(kind);
            word[1] = static_cast<unsigned char>(value);
        }
        writer.write(word, 2);
    }

    stream->WriteString(name);
    // Written as 0 when there is no panel; Read then leaves the model's panel alone.
    WriteI32(writer, panelSize);
    if (panel && panelSize > 0)
        panel->write(writer);
    ScannedModelImp* scanned = model_->scannedModel();
    stream->WriteChunkRef(scanned ? ScannedModelRecord::KeyOf(scanned) : nullptr);
}

void ModelRecord::Read(IReadStream* stream)
{
    int sections = 0;
    stream->ReadVersion(sections, 2);

    // Everything is read and checked first; the model changes only after.
    FacetPtr facets;
    std::string name;
    std::vector<uint8_t> panelRecord;
    ScannedModelImp* scanned = nullptr;
    ReadRecordInChunk([&] {
        ReadStreamConverter reader(*stream);
        // The facet section is the newer one, so it comes first and is absent from a one-section
        // chunk. In that case facets stays null.
        if (sections >= 2)
            facets = ReadFacets(reader);
        if (sections < 1)
            return;
        char* text = nullptr;
        reader.readString(text);
        // Takes over the array from readString, so the checks below can throw without leaking it.
        const std::unique_ptr<char[]> owned(text);
        name = text ? text : "";
        const int32_t panelSize = ReadI32(reader);
        if (panelSize < 0 || panelSize > reader.left())
            ThrowStreamError();
        if (panelSize > 0) {
            panelRecord.resize(static_cast<size_t>(panelSize));
            reader.read(panelRecord.data(), panelSize);
            CheckPanelRecord(panelRecord);
        }
        // The reference is read from the stream itself, not through the reader, so the room for it
        // is checked here.
        if (reader.left() < kChunkRefSize)
            ThrowStreamError();
        void* key = nullptr;
        stream->ReadChunkRef(key);
        scanned = ScannedModelRecord::FromKey(key);
    });

    // Runs for every section count: a null description replaces the old one when the chunk brought
    // none.
    model_->setFacetDescription(facets.get());
    if (sections < 1)
        return;
    model_->setStoredName(name.c_str());
    MarkingOutPanel* panel = model_->panel();
    if (panel && !panelRecord.empty()) {
        // Second pass over the bytes that the scratch panel has already accepted.
        BufferReadStream bytes(panelRecord);
        ReadRecordInChunk([&] {
            ReadStreamConverter reader(bytes, static_cast<int64_t>(panelRecord.size()));
            panel->read(reader);
        });
        panel->awake();
        // The model owns its panel: a project load must never sweep it away
        // as an object without a window.
        UnlinkObjects(&FantomObjects, panel);
    }
    // Taken at after-load: its own chunk may come later in the directory.
    if (scanned)
        scannedRead_ = scanned;
}

void ModelRecord::AfterRead()
{
    // Cleared after use, as the two lists are, so a second call hands nothing over again.
    if (scannedRead_) {
        model_->replaceScannedModel(scannedRead_);
        scannedRead_ = nullptr;
    }
    // The model takes a reference of its own on each; the serializers
    // release theirs.
    for (SolutionImp* solution : solutionsRead_) {
        solution->AddRef();
        model_->adoptSolution(solution);
    }
    solutionsRead_.clear();
    for (InclusionImp* inclusion : inclusionsRead_) {
        inclusion->AddRef();
        model_->adoptInclusion(inclusion);
    }
    inclusionsRead_.clear();
}

// ---- ScannedModelRecord -----------------------------------------------------------------------

ScannedModelRecord::ScannedModelRecord(ScannedModelImp* scanned) : scanned_(scanned)
{
    // Balanced by the Release in the destructor.
    scanned_->AddRef();
    LiveScannedRecords().push_back(this);
}

// No AddRef here: the record keeps the reference that comes with the new object, and the
// destructor gives it up.
ScannedModelRecord::ScannedModelRecord() : scanned_(new ScannedModelImp(nullptr, nullptr, nullptr))
{
    LiveScannedRecords().push_back(this);
}

ScannedModelRecord::~ScannedModelRecord()
{
    auto& live = LiveScannedRecords();
    // Taken off the list before the scanned model is released, so FromKey cannot reach a record
    // whose object may be gone.
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    scanned_->Release();
}

void* ScannedModelRecord::KeyOf(ScannedModelImp* scanned)
{
    // Writing a reference, registering a chunk and looking one up must use this same base cast, or
    // the addresses may not compare equal.
    return static_cast<ScannedModel*>(scanned);
}

void* ScannedModelRecord::GetKey()
{
    return KeyOf(scanned_);
}

ScannedModelImp* ScannedModelRecord::FromKey(const void* key)
{
    if (!key)
        return nullptr;
    // The key is compared, not dereferenced, so an address of some other kind of object simply
    // finds no match.
    for (const ScannedModelRecord* record : LiveScannedRecords())
        if (KeyOf(record->scanned_) == key)
            return record->scanned_;
    return nullptr;
}

int ScannedModelRecord::GetSize(IWriteStream* stream)
{
    WriteStreamConverter writer(*stream);
    FIGURE_ENTRY* figures[3];
    uint8_t roles[3];
    SlotRoles(*scanned_, figures, roles);
    // Three role bytes, then 8 bytes of type and size ahead of each stored figure. One figure
    // shared by all three slots counts once.
    int total = 3;
    for (int i = 0; i < 3; ++i)
        if (roles[i] & (1u << i))
            total += figures[i]->getSize(writer) + 8;
    return stream->SizeOfVersion(1) + total;
}

void ScannedModelRecord::Write(IWriteStream* stream)
{
    WriteStreamConverter writer(*stream);
    FIGURE_ENTRY* figures[3];
    uint8_t roles[3];
    SlotRoles(*scanned_, figures, roles);
    int recordSizes[3] = {0, 0, 0};
    int total = 3;
    for (int i = 0; i < 3; ++i) {
        if (roles[i] & (1u << i)) {
            // Measured before anything is written, because the version header needs the total. The
            // same numbers are then stored ahead of the records.
            recordSizes[i] = figures[i]->getSize(writer);
            total += recordSizes[i] + 8;
        }
    }
    const int sizes[1] = {total};
    stream->WriteVersion(1, sizes);
    writer.write(roles, 3);
    for (int i = 0; i < 3; ++i) {
        if (!(roles[i] & (1u << i)))
            continue;
        WriteI32(writer, figures[i]->getType());
        WriteI32(writer, recordSizes[i]);
        figures[i]->write(writer);
    }
}

void ScannedModelRecord::Read(IReadStream* stream)
{
    int sections = 0;
    stream->ReadVersion(sections, 1);
    if (sections <= 0)
        return;

    // A figure read from the chunk with the mask of slots it goes into.
    struct Made {
        FIGURE_ENTRY* figure;
        unsigned slots;
    };
    std::vector<Made> made;
    // Room for the maximum of three, so push_back does not have to allocate while a new figure is
    // still unowned.
    made.reserve(3);
    {
        // Until the block ends normally, the figures belong to this list and are deleted if
        // anything throws.
        const OnThrow undoOnThrow([&] {
            for (const Made& m : made)
            delete m.figure;
        });
        ReadRecordInChunk([&] {
            ReadStreamConverter reader(*stream);
            uint8_t roles[3];
            reader.read(roles, 3);
            for (int i = 0; i < 3; ++i) {
                // Without its own bit a slot has no record in the chunk; it is empty or shares an
                // earlier slot's figure.
                if (!(roles[i] & (1u << i)))
                    continue;
                const int32_t code = ReadI32(reader);
                const int32_t size = ReadI32(reader);
                if (size < 0 || size > reader.left())
                    ThrowStreamError();
                FIGURE_ENTRY* figure = NewFigure(code);
                if (!figure) {
                    reader.skip(size);
                    continue;
                }
                // Listed before its record is read, so a failure in the read deletes it too. The
                // mask drops bits beyond the three slots.
                made.push_back({figure, roles[i] & 7u});
                ReadStreamConverter record(*stream, size);
                figure->read(record);
                // A record may use fewer bytes than its stored size; the rest is skipped so that
                // the next figure's type word is read from the right place.
                if (const int64_t rest = size - record.consumed(); rest > 0)
                    record.skip(static_cast<int>(rest));
                figure->awake();
                UnlinkObjects(&FiguresRoot, figure);
            }
        });
    }

    for (const Made& m : made) {
        // One holder serves every slot in the mask: 5 puts it into slots 0 and 2. The Release
        // drops the local reference once the slots have theirs.
        auto* holder = new FigureHolder(m.figure);
        scanned_->putFigureHolder(m.slots, holder);
        holder->Release();
    }
}

// ---- ModelRecordFactory -----------------------------------------------------------------------

ModelRecordFactory::ModelRecordFactory(KavemModelImp* model) : embedded_(model)
{
    // Marks the record as embedded, which makes its Release delete this factory.
    embedded_.owner_ = this;
}

ISerializable* ModelRecordFactory::create(int chunkType)
{
    switch (chunkType) {
    case MARKING_TYPE:
    case CHUNK_ENGINE_SOLUTION: {
        ISerializable* serializer = MakeSolutionSerializer(chunkType);
        // Listed when made, before its chunk is read, so the model adopts solutions in the order
        // of creation. The list holds no reference.
        embedded_.solutionsRead_.push_back(static_cast<SerializableSolutionCommon*>(serializer)->solution());
        return serializer;
    }
    case CHUNK_ENGINE_MODEL:
        // The embedded record goes out once, since its Release ends the factory. Later records are
        // separate, have no owner and delete themselves.
        if (!handedOut_) {
            handedOut_ = true;
            return &embedded_;
        }
        return new ModelRecord(embedded_.model_);
    case CHUNK_ENGINE_SCANNED_MODEL:
        return new ScannedModelRecord();
    case CHUNK_ENGINE_INCLUSION: {
        auto* serializer = new InclusionSerializer();
        embedded_.inclusionsRead_.push_back(serializer->inclusion());
        return serializer;
    }
    default:
        return nullptr;
    }
}

ISerializable* MakeModelRecord(KavemModelImp* model)
{
    return new ModelRecord(model);
}

ISerializableFactory* MakeModelRecordFactory(KavemModelImp* model)
{
    // The caller gets no direct way to free the factory; it goes when its embedded record is
    // released.
    return new ModelRecordFactory(model);
}

}  // namespace Kavem
