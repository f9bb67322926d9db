// The viewer's project container with a record reader on every chunk, the
// polyhedron record on a raw stream, and the "exd1" store. The first byte
// picks the reader.
#include "FuzzSeeds.h"

#include "Geometry/polyhedron/Polyhedron.h"
#include "viewer/gem/ExData.h"
#include "viewer/gem/PolyhedronRecord.h"
#include "viewer/gem/VitrelStream.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

// Sends each input to one of three readers, picked by its first byte, with the remaining bytes as
// the body. The enumerators serve both as that choice and as the tag put before each seed, so
// kReaderCount has to stay last. RecordChunk is the serializer for every chunk type when a
// container is read, and the source of the chunks when the seed container is written. The other
// two readers take their bytes without a container around them.
enum Reader : uint8_t { kContainer, kPolyhedron, kExData, kReaderCount };

// A chunk of a version header, a text, a chunk reference and a polyhedron,
// read the way the viewer's records are read.
class RecordChunk final : public ISerializable {
public:
    // The body is borrowed and never deleted here. It is used for writing only; chunks made for
    // reading leave it null.
    explicit RecordChunk(int type, const POLYHEDRON* body = nullptr) : type_(type), body_(body) {}
    int GetType() override { return type_; }
    // Size and output come from the same helper, so the size reported and the section sizes
    // written in the header rest on the same terms.
    int GetSize(IWriteStream* s) override { return write(s, false); }
    void Write(IWriteStream* s) override { write(s, true); }
    void Read(IReadStream* s) override
    {
        int sections = 0;
        s->ReadVersion(sections, 2);
        int32_t number = 0;
        s->RawRead(&number, 4);
        if (const char* text = s->ReadString())
            name_ = text;
        void* key = nullptr;
        s->ReadChunkRef(key);
        // A chunk with fewer than two sections has no polyhedron to read. The result is deleted at
        // once, as only the parsing matters, and deleting null does nothing.
        if (sections >= 2) {
            int consumed = 0;
            delete ReadPolyhedronRecord(s, &consumed, 0);
        }
    }
    void AfterRead() override {}
    void* GetKey() override { return this; }
    // Suits the chunks that ReadContainer makes with new. A chunk that is a local variable must
    // not be released.
    void Release() override { delete this; }

private:
    int write(IWriteStream* s, bool writing)
    {
        // Section 2: the polyhedron record; section 1: number, text, ref.
        const int second = polyhedronSize();
        const int first = 4 + s->SizeOfString("chunk") + s->SizeOfChunkRef();
        if (writing) {
            const int sizes[2] = {first, second};
            s->WriteVersion(2, sizes);
            WritePolyhedronRecord(body_, s);
            const int32_t number = 7;
            s->RawWrite(&number, 4);
            s->WriteString("chunk");
            s->WriteChunkRef(this);
        }
        return s->SizeOfVersion(2) + first + second;
    }
    // Finds the size by writing the record to a memory file and taking its length, so a change to
    // the record format needs no second formula here. The price is an extra write for each GetSize
    // and each Write.
    int polyhedronSize() const
    {
        CMemFile file;
        CVitrelStream out(file, 1);
        WritePolyhedronRecord(body_, &out);
        return static_cast<int>(file.GetLength());
    }

    int type_;
    const POLYHEDRON* body_;
    std::string name_;
};

std::unique_ptr<POLYHEDRON> Tetrahedron()
{
    // Each side is a loop of vertex indices that repeats its first one to close, such as 0, 2, 1,
    // 0, running anticlockwise as seen from outside. 0xFFFF ends the list.
    const uint16_t loops[] = {0, 2, 1, 0, 0, 1, 3, 0, 1, 2, 3, 1, 2, 0, 3, 2, 0xFFFF};
    auto p = std::make_unique<POLYHEDRON>(loops);
    const DEVORU points[4] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int i = 0; i < 4; ++i)
        p->vertices[i] = points[i];
    // The planes depend on the vertices, so this has to follow the loop that sets them.
    p->computeSidePlanes();
    return p;
}

SPIN Identity()
{
    SPIN s;
    s.w = 1;
    s.x = s.y = s.z = 0;
    return s;
}

std::vector<uint8_t> Tagged(Reader reader, const std::vector<uint8_t>& bytes)
{
    return VtFuzzTagged(reader, bytes.data(), bytes.size());
}

void ReadContainer(const uint8_t* data, size_t size)
{
    CMemFile file(std::vector<uint8_t>(data, data + size));
    CVitrelStream in(file, 0);
    try {
        // A refused header returns before any serializer is attached. An exception further on
        // still reaches ForEachChunkFinish.
        if (!in.ReadHeader())
            return;
        AttachChunkSerializers(in, [](int type) -> ISerializable* { return new RecordChunk(type); });
        in.ReadChunks();
    } catch (const CVitrelStreamException&) {
    }
    in.ForEachChunkFinish();
}

void ReadExData(const uint8_t* data, size_t size)
{
    IExDataSerializer* store = CreateExData();
    // Puts an entry in before loading, so that Load meets a store that is not empty.
    store->SetWord1(1, 1);
    if (store->Load(data, static_cast<int>(size))) {
        for (int i = 0; i < store->GetCount(); ++i) {
            const int id = store->GetIdAt(i);
            const void* raw = nullptr;
            int length = 0;
            // Each entry is asked for as raw bytes, text, conform and double whatever its type, so
            // the getters also meet ids that hold another kind of value.
            store->GetRaw(id, store->GetTypeAt(i), &raw, &length);
            const char* text = nullptr;
            store->GetText(id, &text);
            CONFORM conform(Identity(), DEVORU(0, 0, 0), 1);
            store->GetConform(id, conform);
            double value = 0;
            store->GetDouble(id, value);
        }
        store->MakeOwnCopy();
        int needed = 0;
        // The first call, with a null buffer, gives the size needed; the second fills a buffer of
        // that size.
        if (store->Save(nullptr, &needed)) {
            std::vector<uint8_t> out(static_cast<size_t>(needed));
            store->Save(out.data(), &needed);
        }
    }
    store->Release();
}

}  // namespace

void VtFuzzWriteSeeds(const std::string& dir)
{
    const auto tetra = Tetrahedron();
    {
        CMemFile file;
        CVitrelStream out(file, 1);
        // The middle chunk has no body, so the seed also covers a polyhedron record written from
        // null. All three are locals, so ForEachChunkFinish is not called on this stream.
        RecordChunk a(0x4005, tetra.get()), b(0x4009, nullptr), c(0x4100, tetra.get());
        out.AddChunk(&a);
        out.AddChunk(&b);
        out.AddChunk(&c);
        out.WriteFile();
        VtFuzzWriteSeed(dir, "container", Tagged(kContainer, file.bytes()));
    }
    {
        CMemFile file;
        CVitrelStream out(file, 1);
        WritePolyhedronRecord(tetra.get(), &out);
        VtFuzzWriteSeed(dir, "polyhedron", Tagged(kPolyhedron, file.bytes()));
    }
    {
        IExDataSerializer* store = CreateExData();
        store->SetText(5, "ab");
        store->SetDouble(6, 0.5);
        store->SetConform(7, CONFORM(Identity(), DEVORU(1, 2, 3), 2));
        store->SetBlob(8, "xyz", 3);
        int needed = 0;
        store->Save(nullptr, &needed);
        std::vector<uint8_t> blob(static_cast<size_t>(needed));
        store->Save(blob.data(), &needed);
        store->Release();
        VtFuzzWriteSeed(dir, "exdata", Tagged(kExData, blob));
    }
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetGemLogSink([](const std::string&) {});  // short chunks are expected here
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t* body = data + 1;
    const size_t length = size - 1;
    // The remainder gives every byte value a reader: 4 % 3 is 1, which picks the polyhedron.
    switch (data[0] % kReaderCount) {
    case kContainer:
        ReadContainer(body, length);
        break;
    case kPolyhedron: {
        CMemFile file(std::vector<uint8_t>(body, body + length));
        CVitrelStream in(file, 0);
        delete ReadPolyhedron(&in);
        break;
    }
    case kExData:
        ReadExData(body, length);
        break;
    }
    return 0;
}
