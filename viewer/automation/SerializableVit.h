#pragma once
// The host side of plug-in chunks: the registry of serializer factories,
// the adapters between the container's streams and serializers and the
// plug-in's, and the null objects that stand in for missing ones.

#include "viewer/automation/SerializableVitContract.h"
#include "kavemcore/Geometry/numeric/streams/Serializable.h"

#include <map>
#include <vector>

// Counted from 0 by the family's rule; self-destruction deletes.
template <class Interface>
class TCounted : public TBlwRefCounted<Interface> {
public:
    void DestroySelf() override { delete this; }
};

// Stands in for a missing read stream: reads nothing, refers to no chunk.
class CNullReadStream final : public IReadStream {
public:
    int RawRead(void*, int) override { return 0; }
    int ReadChunkRef(void*&) override { return -1; }
    const char* ReadString() override { return nullptr; }
    int Skip(int) override { return 0; }
    void ReadVersion(int& count, int) override { count = -1; }
    int64_t Available() override { return 0; }
};

// Stands in for a missing write stream: writes nothing.
class CNullWriteStream final : public IWriteStream {
public:
    void RawWrite(const void*, int) override {}
    int WriteChunkRef(const void*) override { return -1; }
    void WriteString(const char*) override {}
    int SizeOfChunkRef() override { return 1; }
    int SizeOfString(const char*) override { return 1; }
    void WriteVersion(int, const int*) override {}
    int SizeOfVersion(int) override { return 1; }
};

// New objects with a count of 0; the taker adds the first reference.
IReadStreamVit* CreateReadStreamVitAdapter(IReadStream* host);
IWriteStreamVit* CreateWriteStreamVitAdapter(IWriteStream* host);
ISerializableVit* CreateNullSerializable();

// A plug-in serializer shown to the container as a write-only chunk
// serializer: type from the chunk identifier (-1 when the identifier is not
// a plug-in chunk's), reads nothing.
class CSerializableVitAdapterConst : public ISerializable {
public:
    // Holds one reference to serializer (a null serializer when none).
    explicit CSerializableVitAdapterConst(ISerializableVit* serializer);
    ~CSerializableVitAdapterConst() override;
    CSerializableVitAdapterConst(const CSerializableVitAdapterConst&) = delete;
    CSerializableVitAdapterConst& operator=(const CSerializableVitAdapterConst&) = delete;

    int GetType() override;
    const char* Reserved() override;
    int GetSize(IWriteStream* stream) override;
    void Write(IWriteStream* stream) override;
    void Read(IReadStream*) override {}
    void AfterRead() override {}
    void* GetKey() override;
    void Release() override { delete this; }

protected:
    ISerializableVit* serializer_;

private:
    // The adapter over the last write stream, remade when the stream changes.
    IWriteStreamVit* WriteAdapter(IWriteStream* stream);
    IWriteStreamVit* writeAdapter_ = nullptr;
    IWriteStream* writeStream_ = nullptr;
};

// The same, reading as well.
class CSerializableVitAdapter final : public CSerializableVitAdapterConst {
public:
    explicit CSerializableVitAdapter(ISerializableVit* serializer);
    ~CSerializableVitAdapter() override;

    void Read(IReadStream* stream) override;
    void AfterRead() override;

private:
    IReadStreamVit* ReadAdapter(IReadStream* stream);
    ISerializableVit* reader_;  // a second reference to the same serializer
    IReadStreamVit* readAdapter_ = nullptr;
    IReadStream* readStream_ = nullptr;
};

class CVitrelSerializableVitRegistrator final : public TCounted<ISerializableVitRegistrator> {
public:
    CVitrelSerializableVitRegistrator() = default;
    CVitrelSerializableVitRegistrator(const CVitrelSerializableVitRegistrator&) = delete;
    CVitrelSerializableVitRegistrator& operator=(const CVitrelSerializableVitRegistrator&) = delete;

    int QueryImpl(const GUID* id, void** out) override;
    bool Register(const GUID* chunkId, ISerializableVitFactory* factory, const GUID* owner) override;
    ISerializableVitFactory* Find(const GUID* chunkId) override;
    const std::vector<GUID>* GetOwnerIds() override;
    void Clear() override;

private:
    ~CVitrelSerializableVitRegistrator() override;

    struct Entry {
        GUID owner;
        ISerializableVitFactory* factory;
    };
    std::map<GUID, Entry, GuidLess> entries_;
    std::vector<GUID> owners_;
};

// The project loader's step for a plug-in chunk type: a new adapter over
// the serializer that the registered factory makes for the type's
// identifier (over the null serializer when the factory makes none); null
// when the type has no identifier or no factory is registered for it.
ISerializable* MakePluginChunkSerializer(ISerializableVitRegistrator* registry, int type);
