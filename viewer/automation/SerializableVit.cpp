/*
 * Lets plug-in chunk serializers work with the host's project container by translating calls both
 * ways. The container calls a CSerializableVitAdapter, which forwards to the plug-in's serializer
 * and hands it a stream adapter leading back to the host stream. The registry holds one counted
 * factory per chunk identifier, and MakePluginChunkSerializer ties the two together by looking up
 * a factory and wrapping what it makes. Null objects replace missing serializers and streams, so
 * the forwarding code needs no null tests.
 */
#include "viewer/automation/SerializableVit.h"

#include "viewer/automation/HostEvents.h"

#include <algorithm>
#include <memory>

namespace {

// Acts as an empty chunk with no bytes and no key, and ignores the streams it is given.
class NullSerializable final : public TCounted<ISerializableVit> {
public:
    int QueryImpl(const GUID* id, void** out) override
    {
        return AnswerQuery(id, out, static_cast<ISerializableVit*>(this), {IID_ISerializableVit, IID_IBlwInterface});
    }
    GUID* GetChunkGuid(GUID* out) override
    {
        *out = GUID{};
        return out;
    }
    const char* GetDescription() override { return ""; }
    int GetSize(IWriteStreamVit*) override { return 0; }
    void Write(IWriteStreamVit*) override {}
    void Read(IReadStreamVit*) override {}
    void AfterRead() override {}
    void* GetKey() override { return nullptr; }
};

// A host stream, or an owned null stream standing in for a missing one.
template <class Host, class Null>
class HostStream {
public:
    // The host stream is borrowed and must outlive this wrapper; only the null stream is owned.
    explicit HostStream(Host* host)
    {
        if (!host)
            null_ = std::make_unique<Null>();
        host_ = host ? host : null_.get();
    }
    Host& operator*() const { return *host_; }
    Host* operator->() const { return host_; }

private:
    std::unique_ptr<Null> null_;
    Host* host_;
};

class CReadStreamVitAdapter final : public TCounted<IReadStreamVit> {
public:
    explicit CReadStreamVitAdapter(IReadStream* host) : host_(host) {}
    int QueryImpl(const GUID* id, void** out) override
    {
        return AnswerQuery(id, out, static_cast<IReadStreamVit*>(this), {IID_IReadStreamVit, IID_IBlwInterface});
    }
    int Read(void* buffer, int length) override { return host_->RawRead(buffer, length); }
    void* ReadChunkRef() override
    {
        // Starts null because the host's result is dropped: a stream that leaves the key alone, as
        // CNullReadStream does, then yields no key.
        void* key = nullptr;
        host_->ReadChunkRef(key);
        return key;
    }
    // Keeps the contract that a skip is never negative: a host answer of -1 becomes 0.
    int Skip(int count) override { return std::max(host_->Skip(count), 0); }
    void ReadVersion(int* count, int known) override { host_->ReadVersion(*count, known); }
    const char* ReadString() override { return host_->ReadString(); }

private:
    HostStream<IReadStream, CNullReadStream> host_;
};

class CWriteStreamVitAdapter final : public TCounted<IWriteStreamVit> {
public:
    explicit CWriteStreamVitAdapter(IWriteStream* host) : host_(host) {}
    int QueryImpl(const GUID* id, void** out) override
    {
        return AnswerQuery(id, out, static_cast<IWriteStreamVit*>(this), {IID_IWriteStreamVit, IID_IBlwInterface});
    }
    int Write(const void* data, int length) override
    {
        host_->RawWrite(data, length);
        // RawWrite reports nothing back, so the full length is answered even over the null stream.
        return length;
    }
    int WriteChunkRef(const void* key) override { return host_->WriteChunkRef(key); }
    int SizeOfChunkRef() override { return std::max(host_->SizeOfChunkRef(), 0); }
    void WriteVersion(int count, const int* sizes) override { host_->WriteVersion(count, sizes); }
    int SizeOfVersion(int count) override { return std::max(host_->SizeOfVersion(count), 0); }
    void WriteString(const char* text) override { host_->WriteString(text); }
    int SizeOfString(const char* text) override { return std::max(host_->SizeOfString(text), 0); }

private:
    HostStream<IWriteStream, CNullWriteStream> host_;
};

// Replaces the cached adapter when the stream differs from the recorded one.
template <class Adapter, class Stream, class Make>
Adapter* Cached(Adapter*& adapter, Stream*& recorded, Stream* stream, Make make)
{
    // The adapter test matters on the first call: recorded starts null, so a null stream would
    // otherwise match it and a null adapter would be returned.
    if (!adapter || stream != recorded) {
        Adapter* made = make(stream);
        // The cache takes the first reference. Callers get a borrowed pointer, good until a
        // different stream replaces the adapter or the owner is destroyed.
        made->AddRef();
        if (adapter)
            adapter->Release();
        adapter = made;
        recorded = stream;
    }
    return adapter;
}

}  // namespace

IReadStreamVit* CreateReadStreamVitAdapter(IReadStream* host)
{
    return new CReadStreamVitAdapter(host);
}

IWriteStreamVit* CreateWriteStreamVitAdapter(IWriteStream* host)
{
    return new CWriteStreamVitAdapter(host);
}

ISerializableVit* CreateNullSerializable()
{
    return new NullSerializable();
}

// ---- Serializer adapters ------------------------------------------------------

CSerializableVitAdapterConst::CSerializableVitAdapterConst(ISerializableVit* serializer)
    : serializer_(serializer ? serializer : CreateNullSerializable())
{
    // Needed in both cases: it gives a passed serializer this adapter's own reference and lifts a
    // new null serializer from 0 to 1.
    serializer_->AddRef();
}

CSerializableVitAdapterConst::~CSerializableVitAdapterConst()
{
    if (writeAdapter_)
        writeAdapter_->Release();
    serializer_->Release();
}

int CSerializableVitAdapterConst::GetType()
{
    GUID id{};
    // The returned pointer is read, not id directly, so GetChunkGuid must answer a valid pointer,
    // normally to id.
    return ChunkTypeFromGuid(*serializer_->GetChunkGuid(&id));
}

const char* CSerializableVitAdapterConst::Reserved()
{
    return serializer_->GetDescription();
}

IWriteStreamVit* CSerializableVitAdapterConst::WriteAdapter(IWriteStream* stream)
{
    return Cached(writeAdapter_, writeStream_, stream, CreateWriteStreamVitAdapter);
}

int CSerializableVitAdapterConst::GetSize(IWriteStream* stream)
{
    // The stream adapter made here serves Write too when the container passes the same stream.
    return serializer_->GetSize(WriteAdapter(stream));
}

void CSerializableVitAdapterConst::Write(IWriteStream* stream)
{
    serializer_->Write(WriteAdapter(stream));
}

void* CSerializableVitAdapterConst::GetKey()
{
    return serializer_->GetKey();
}

// reader_ is set from the base's member, not the argument, because the base has already put a null
// serializer in place of a null argument.
CSerializableVitAdapter::CSerializableVitAdapter(ISerializableVit* serializer)
    : CSerializableVitAdapterConst(serializer), reader_(serializer_)
{
    reader_->AddRef();
}

CSerializableVitAdapter::~CSerializableVitAdapter()
{
    if (readAdapter_)
        readAdapter_->Release();
    // Drops only the second reference; the base destructor runs afterwards and drops the first.
    reader_->Release();
}

IReadStreamVit* CSerializableVitAdapter::ReadAdapter(IReadStream* stream)
{
    return Cached(readAdapter_, readStream_, stream, CreateReadStreamVitAdapter);
}

void CSerializableVitAdapter::Read(IReadStream* stream)
{
    reader_->Read(ReadAdapter(stream));
}

void CSerializableVitAdapter::AfterRead()
{
    reader_->AfterRead();
}

// ---- Registry ---------------------------------------------------------------------

CVitrelSerializableVitRegistrator::~CVitrelSerializableVitRegistrator()
{
    Clear();
}

int CVitrelSerializableVitRegistrator::QueryImpl(const GUID* id, void** out)
{
    return AnswerQuery(id, out, static_cast<ISerializableVitRegistrator*>(this),
                       {IID_ISerializableVitRegistrator, IID_IBlwInterface});
}

bool CVitrelSerializableVitRegistrator::Register(const GUID* chunkId, ISerializableVitFactory* factory,
                                                 const GUID* owner)
{
    if (!factory || !chunkId)
        return false;
    // Taken before any earlier factory is released, so registering the same factory again moves
    // its count from 1 to 2 and back, never through 0.
    factory->AddRef();
    const Entry entry{owner ? *owner : GUID{}, factory};
    // emplace leaves an existing entry untouched, which keeps the earlier factory reachable for
    // its release below.
    auto [it, added] = entries_.emplace(*chunkId, entry);
    if (!added) {
        ISerializableVitFactory* earlier = it->second.factory;
        // The entry is overwritten before the release, so the map never holds a factory whose
        // reference has been given up.
        it->second = entry;
        earlier->Release();
    }
    return true;
}

ISerializableVitFactory* CVitrelSerializableVitRegistrator::Find(const GUID* chunkId)
{
    // The pointer found is borrowed; a caller that needs it beyond a later Register or Clear must
    // add its own reference.
    if (!chunkId)
        return nullptr;
    auto it = entries_.find(*chunkId);
    return it == entries_.end() ? nullptr : it->second.factory;
}

const std::vector<GUID>* CVitrelSerializableVitRegistrator::GetOwnerIds()
{
    owners_.clear();
    for (const auto& [id, entry] : entries_)
        owners_.push_back(entry.owner);
    // unique drops only adjacent duplicates, so the sort must come first: owners B, A, B become A,
    // B, B and then A, B.
    std::sort(owners_.begin(), owners_.end(), GuidLess{});
    owners_.erase(std::unique(owners_.begin(), owners_.end()), owners_.end());
    return &owners_;
}

void CVitrelSerializableVitRegistrator::Clear()
{
    std::map<GUID, Entry, GuidLess> entries;
    // The entries are moved out first, so a factory whose release calls back into the registry
    // finds it already empty.
    entries.swap(entries_);
    for (auto& [id, entry] : entries)
        entry.factory->Release();
}

ISerializable* MakePluginChunkSerializer(ISerializableVitRegistrator* registry, int type)
{
    const GUID id = GuidFromChunkType(type);
    if (!registry || id == GUID{})
        return nullptr;
    ISerializableVitFactory* factory = registry->Find(&id);
    if (!factory)
        return nullptr;
    // Find adds no reference, so this one keeps the factory alive if Create replaces it or clears
    // the registry.
    factory->AddRef();
    ISerializableVit* serializer = factory->Create(&id);
    // The adapter takes its own reference to the serializer before the factory is let go. The
    // caller owns the adapter and ends it with one Release, which deletes it without counting.
    auto* adapter = new CSerializableVitAdapter(serializer);
    factory->Release();
    return adapter;
}
