#pragma once
// How viewer inclusions reach the viewer: from the inclusion chunks of a
// viewer project (0x4008, 0x400B), from older inclusion records (0x4004),
// and from the inclusions of an engine project through the inclusion
// factory; and the allocation states of inclusions (0x4006).
//
// A record is read whole before anything of it is attached. A count or
// length that is negative or beyond the chunk, or a damaged text, drops the
// chunk with a log line; a reference to a chunk that holds no inclusion is
// skipped.
//
// Entry points for the project loader:
//   - 0x4008 / 0x400B: new C3DInclusionSerializer(nullptr, type); after
//     ReadChunks, for each serializer that WasRead(), TakeInclusion() hands
//     the viewer inclusion (and its container) to the document.
//   - 0x4004: new CMMEInclusionLoader(&list); the list receives
//     {container, grade}; the document wraps each container in a viewer
//     inclusion and calls SetGradeByName.
//   - 0x4006: new CAllocationStateSerializer(); its AfterRead sets the
//     statuses.
//   - engine projects: a CVitrelInclusionFactory over the document's list,
//     set with Kavem::FileManager::SetVitrelInclusionFactory around the load.
// Writing: new C3DInclusionSerializer(inclusion, 0) per viewer inclusion and
// new CAllocationStateSerializer(inclusions) over the model's inclusions.

#include "api/AllocationStatus.h"
#include "api/KavemModelImp.h"
#include "api/SubjectImpl.h"
#include "kavemcore/Geometry/numeric/streams/Serializable.h"

#include <cstdint>
#include <string>
#include <vector>

class C3DInclusionContainer;
class CKavemVitrelInclusion;

// The grade of the inclusion (kind 0x10002) becomes the current
// appraiser's grade of that name; false when any step finds nothing.
bool SetGradeByName(CKavemVitrelInclusion* inclusion, const std::string& grade);
// The current appraiser's name of the inclusion's grade; empty when none.
std::string GradeNameOf(CKavemVitrelInclusion* inclusion);

class C3DInclusionSerializer final : public ISerializable {
public:
    // Null: reading; a new container and viewer inclusion are made (in the
    // alternate set for 0x400B). Otherwise writing: the inclusion (one
    // reference taken) and its custom data.
    C3DInclusionSerializer(CKavemVitrelInclusion* inclusion, int chunkType);
    ~C3DInclusionSerializer() override;
    C3DInclusionSerializer(const C3DInclusionSerializer&) = delete;
    C3DInclusionSerializer& operator=(const C3DInclusionSerializer&) = delete;

    // 0x400B for a container in the alternate set, else 0x4008.
    int GetType() override;
    int GetSize(IWriteStream* stream) override;
    void Write(IWriteStream* stream) override;
    void Read(IReadStream* stream) override;
    // Parts of a divided inclusion get their owner; children get the
    // parent's type as custom parameter.
    void AfterRead() override;
    // The container.
    void* GetKey() override;
    void Release() override { delete this; }

    bool WasRead() const { return read_; }
    CKavemVitrelInclusion* GetInclusion() const { return inclusion_; }
    // Hands the inclusion (one reference) and its container to the caller;
    // null when there is none or it was taken.
    CKavemVitrelInclusion* TakeInclusion();

private:
    int Sections(IWriteStream* stream, bool write);

    CKavemVitrelInclusion* inclusion_;
    bool created_;
    bool read_ = false;
    std::vector<uint8_t> customData_;
};

// One inclusion of an older record: its container and grade name.
struct MMEInclusion {
    C3DInclusionContainer* container;
    std::string grade;
};

// The key of an older inclusion record: an observable engine inclusion
// whose allocation status goes to the container attached to it.
class CInclusionAttribStore final : public Kavem::IKavemSubjectImpl<Kavem::Inclusion>, public Kavem::IAllocationStatus {
public:
    CInclusionAttribStore() = default;
    bool queryOwn(const GUID& id, void** out) override;
    // 3.
    int getAllocationStatus() override { return 3; }
    void setAllocationStatus(int status) override;
    void Attach(C3DInclusionContainer* container) { container_ = container; }

protected:
    ~CInclusionAttribStore() override = default;

private:
    C3DInclusionContainer* container_ = nullptr;
};

class CMMEInclusionLoader final : public ISerializable {
public:
    // The list receives the container made (not owned here once handed);
    // without a list the loader frees it.
    explicit CMMEInclusionLoader(std::vector<MMEInclusion>* list);
    ~CMMEInclusionLoader() override;
    CMMEInclusionLoader(const CMMEInclusionLoader&) = delete;
    CMMEInclusionLoader& operator=(const CMMEInclusionLoader&) = delete;

    int GetType() override { return 0; }
    int GetSize(IWriteStream*) override { return 0; }
    void Write(IWriteStream*) override {}
    void Read(IReadStream* stream) override;
    void AfterRead() override {}
    void* GetKey() override { return static_cast<Kavem::Inclusion*>(store_); }
    void Release() override { delete this; }

    C3DInclusionContainer* GetContainer() const { return container_; }

private:
    C3DInclusionContainer* container_ = nullptr;
    bool handed_ = false;
    std::vector<MMEInclusion>* list_;
    CInclusionAttribStore* store_;
};

// The viewer's inclusion factory: one viewer inclusion per polyhedral
// engine inclusion (groups walked member by member as "name-subN").
class CVitrelInclusionFactory final : public Kavem::IVitrelInclusionFactory {
public:
    // The list receives every viewer inclusion made (one reference each).
    explicit CVitrelInclusionFactory(std::vector<CKavemVitrelInclusion*>* list) : list_(list) {}
    Kavem::IQueryGuid* create(IInclusion* geometry, const char* name, const char* clarity, int status) override;

private:
    CKavemVitrelInclusion* Create(IInclusion* geometry, const std::string& name, const char* clarity, int status);

    std::vector<CKavemVitrelInclusion*>* list_;
};

// The allocation statuses of the inclusions (0x4006).
class CAllocationStateSerializer final : public ISerializable {
public:
    // Reading.
    CAllocationStateSerializer() = default;
    // Writing: each inclusion's key (a viewer inclusion's container, else
    // the inclusion) with its status (3 without a status face).
    explicit CAllocationStateSerializer(const std::vector<Kavem::Inclusion*>& inclusions);

    int GetType() override { return CHUNK_ALLOCATION_STATE; }
    int GetSize(IWriteStream* stream) override;
    void Write(IWriteStream* stream) override;
    void Read(IReadStream* stream) override;
    // Sets each status 0 to 3 through its object.
    void AfterRead() override;
    void* GetKey() override { return nullptr; }
    void Release() override { delete this; }

    struct Entry {
        void* key;
        int chunkType;  // of the referenced chunk when read
        int32_t status;
    };
    const std::vector<Entry>& Entries() const { return entries_; }

private:
    std::vector<Entry> entries_;
};
