#pragma once
// How a plug-in keeps chunks of its own in the viewer's project container:
// its chunk serializer, the stream faces it reads and writes through, the
// factory that makes serializers and the host's registry of factories.
// Part of the plug-in contract (VitrelPluginContract.h includes it).

#include "viewer/automation/BlwInterface.h"
#include "viewer/automation/Functor.h"

#include <vector>

constexpr GUID IID_ISerializableVit = MakeGuid("{6FCE534E-0E9B-4AD1-9B11-8A14555C4146}");
constexpr GUID IID_IReadStreamVit = MakeGuid("{11FEC7A8-FC91-4BF4-B46C-49A8D563DBF2}");
constexpr GUID IID_IWriteStreamVit = MakeGuid("{0C33CDB1-BFCC-4A10-88BD-B7C83915EA5F}");
constexpr GUID IID_ISerializableVitRegistrator = MakeGuid("{13E5C309-A5FA-40D0-8F38-446980CDE0BD}");

// A chunk as the plug-in reads it.
class IReadStreamVit : public IBlwInterface {
public:
    // The bytes actually read.
    virtual int Read(void* buffer, int length) = 0;
    // The key of the chunk referenced at the current position; 0 when none.
    virtual void* ReadChunkRef() = 0;
    // The distance moved; never negative.
    virtual int Skip(int count) = 0;
    virtual void ReadVersion(int* count, int known) = 0;
    virtual const char* ReadString() = 0;
    virtual void DestroySelf() = 0;
};

// A chunk as the plug-in writes it. Size queries never answer negative.
class IWriteStreamVit : public IBlwInterface {
public:
    virtual int Write(const void* data, int length) = 0;
    virtual int WriteChunkRef(const void* key) = 0;
    virtual int SizeOfChunkRef() = 0;
    virtual void WriteVersion(int count, const int* sizes) = 0;
    virtual int SizeOfVersion(int count) = 0;
    virtual void WriteString(const char* text) = 0;
    virtual int SizeOfString(const char* text) = 0;
    virtual void DestroySelf() = 0;
};

// A plug-in's serializer of one chunk.
class ISerializableVit : public IBlwInterface {
public:
    // Copies the chunk identifier into out and answers out.
    virtual GUID* GetChunkGuid(GUID* out) = 0;
    virtual const char* GetDescription() = 0;
    // Bytes that Write produces.
    virtual int GetSize(IWriteStreamVit* stream) = 0;
    virtual void Write(IWriteStreamVit* stream) = 0;
    virtual void Read(IReadStreamVit* stream) = 0;
    virtual void AfterRead() = 0;
    // The object the chunk stands for (chunk references match it); 0: none.
    virtual void* GetKey() = 0;
    virtual void DestroySelf() = 0;
};

// Makes serializers for chunk identifiers; null for one it does not know.
class ISerializableVitFactory : public IBlwObject {
public:
    virtual ISerializableVit* Create(const GUID* chunkId) = 0;
};

// The host's registry of serializer factories, one per chunk identifier.
class ISerializableVitRegistrator : public IBlwInterface {
public:
    // False for a null factory; otherwise replaces (and releases) an earlier
    // factory of the identifier and keeps a reference to this one.
    virtual bool Register(const GUID* chunkId, ISerializableVitFactory* factory, const GUID* owner) = 0;
    virtual void DestroySelf() = 0;
    // No reference added; null when none is registered.
    virtual ISerializableVitFactory* Find(const GUID* chunkId) = 0;
    // The distinct owners in byte-wise order; valid until the next call.
    virtual const std::vector<GUID>* GetOwnerIds() = 0;
    // Releases every factory.
    virtual void Clear() = 0;
};
