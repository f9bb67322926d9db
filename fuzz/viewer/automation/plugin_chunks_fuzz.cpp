// Plug-in chunks of a project container, read through the host's adapters
// by a plug-in serializer that reads numbers, texts, version headers,
// chunk references and skips.
#include "FuzzSeeds.h"

#include "viewer/automation/HostEvents.h"
#include "viewer/automation/SerializableVit.h"
#include "viewer/gem/VitrelStream.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

// Runs plug-in chunks through the host's adapters with Note, a small serializer that writes and
// reads a number, a text and a chunk reference in that order. For reading, one NoteFactory is
// registered under three consecutive chunk types and serializers are made from the registry by
// type. For the seed, three notes are written into one container.
class Note final : public ISerializableVit {
public:
    explicit Note(GUID id) : id_(id) {}
    int AddRef() override { return ++refs_; }
    int Release() override
    {
        // The count starts at zero, so a holder must AddRef first. The new count is kept in a
        // local because DestroySelf deletes the object and refs_ is gone after that.
        const int left = --refs_;
        if (left == 0)
            DestroySelf();
        return left;
    }
    int QueryImpl(const GUID* id, void** out) override
    {
        return AnswerQuery(id, out, static_cast<ISerializableVit*>(this), {IID_ISerializableVit, IID_IBlwInterface});
    }
    GUID* GetChunkGuid(GUID* out) override
    {
        *out = id_;
        return out;
    }
    const char* GetDescription() override { return "note"; }
    int GetSize(IWriteStreamVit* s) override
    {
        // Has to match what Write puts out: the version header, the 4-byte number, the text, the
        // chunk reference and the 8 closing bytes.
        return s->SizeOfVersion(2) + 4 + s->SizeOfString("note") + s->SizeOfChunkRef() + 8;
    }
    void Write(IWriteStreamVit* s) override
    {
        const int sizes[2] = {4 + s->SizeOfString("note") + s->SizeOfChunkRef(), 8};
        s->WriteVersion(2, sizes);
        const int32_t number = 3;
        s->Write(&number, 4);
        s->WriteString("note");
        s->WriteChunkRef(this);
        s->Write("12345678", 8);
    }
    void Read(IReadStreamVit* s) override
    {
        int sections = 0;
        s->ReadVersion(&sections, 2);
        int32_t number = 0;
        s->Read(&number, 4);
        // ReadString can give null, which must not be assigned to a std::string.
        if (const char* text = s->ReadString())
            text_ = text;
        s->ReadChunkRef();
        // The distance comes straight from the chunk: 3 in the seed, within its 8 closing bytes,
        // but any 32-bit value in an input, negative ones included.
        if (sections >= 2)
            s->Skip(number);
    }
    void AfterRead() override {}
    void* GetKey() override { return this; }
    void DestroySelf() override { delete this; }

private:
    GUID id_;
    std::string text_;
    int refs_ = 0;
};

class NoteFactory final : public ISerializableVitFactory {
public:
    long AddRef() override { return ++refs_; }
    // Only counts: the factory is a local of the input function, so reaching zero must not delete
    // it.
    long Release() override { return --refs_; }
    ISerializableVit* Create(const GUID* id) override { return new Note(*id); }

private:
    long refs_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    NoteFactory factory;
    auto* registry = new CVitrelSerializableVitRegistrator();
    registry->AddRef();
    for (int type = CHUNK_TYPE_PLUGIN_FIRST; type < CHUNK_TYPE_PLUGIN_FIRST + 3; ++type) {
        const GUID id = GuidFromChunkType(type);
        registry->Register(&id, &factory, &id);
    }
    CMemFile file(std::vector<uint8_t>(data, data + size));
    CVitrelStream in(file, 0);
    try {
        if (in.ReadHeader()) {
            AttachChunkSerializers(in, [&](int type) { return MakePluginChunkSerializer(registry, type); });
            in.ReadChunks();
        }
    } catch (const CVitrelStreamException&) {
    }
    // Runs after a stream exception too, and ahead of the registry's release, since the
    // serializers were made from that registry.
    in.ForEachChunkFinish();
    registry->Release();
    return 0;
}

void VtFuzzWriteSeeds(const std::string& dir)
{
    CMemFile file;
    CVitrelStream out(file, CVitrelStream::STATE_WRITE);
    for (int type : {0x4100, 0x4101, 0x4102})
        out.AddChunk(new CSerializableVitAdapterConst(new Note(GuidFromChunkType(type))));
    out.WriteFile();
    out.ForEachChunkFinish();
    VtFuzzWriteSeed(dir, "three_chunks", file.bytes());
}
