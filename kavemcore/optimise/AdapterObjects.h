#pragma once
// The small objects of the adapter protocol (optimise/TaskPools.h) that
// the optimiser bridges share: a counted base, list bases, the object
// bundle, the single-identifier object, and the two helpers that tag an
// interface with its identifier and join two objects into one.

#include "KavemApi.h"
#include "devoru/Devoru.h"
#include "mainlib/RefCounted.h"
#include "optimise/TaskPools.h"

#include <atomic>
#include <type_traits>
#include <vector>

// The object bundle's own identifier.
inline constexpr GUID IID_ObjectBundle = {0xE05C6115, 0xF000, 0x41CE, {0xA3, 0x81, 0xBC, 0xE1, 0xF8, 0xFE, 0x03, 0x0C}};

// A list seen by the outside library: count, then item(i), no reference
// added.
class KAVEM_API IAdapterList : public IAdapterObject {
public:
    virtual int count() = 0;
    virtual IAdapterObject* item(int i) = 0;
};

// Face with an interlocked count from 1 (the last Release deletes); both
// queries answer -1 unless a derived object answers.
template <class Face> class CountedFace : public InterlockedCounted<Face> {
public:
    int Query(const GUID&, void**) override { return -1; }
    int Query2(const GUID& id, void** out) override { return Query(id, out); }

protected:
    ~CountedFace() override = default;
};
using CountedAdapter = CountedFace<IAdapterObject>;
// A list counted from 1.
using CountedAdapterList = CountedFace<IAdapterList>;

// A list that belongs to its holder: AddRef and Release answer 1 and count
// nothing; queries answer -1.
class KAVEM_API StaticAdapterList : public IAdapterList {
public:
    int AddRef() override { return 1; }
    int Release() override { return 1; }
    int Query(const GUID&, void**) override { return -1; }
    int Query2(const GUID&, void**) override { return -1; }
};

// Members held with one reference each, in order. Answers IID_ObjectBundle
// with itself; any other id the first member that answers it.
class KAVEM_API ObjectBundle final : public CountedAdapter {
public:
    int Query(const GUID& id, void** out) override;
    int Query2(const GUID& id, void** out) override { return Query(id, out); }
    virtual int count();
    // Null outside 0..count-1; no reference added.
    virtual IAdapterObject* get(int i);
    // Takes a reference on object and puts it before position (clamped to
    // 0..count); null is ignored.
    virtual void insert(int position, IAdapterObject* object);
    virtual void append(IAdapterObject* object);
    // Releases member i and closes the gap; nothing outside the range.
    virtual void remove(int i);

private:
    ~ObjectBundle() override;
    std::vector<IAdapterObject*> members_;
};

// Answers exactly its identifier with the held pointer (when not null).
class KAVEM_API SingleIdObject final : public CountedAdapter {
public:
    // Takes the caller's reference on held.
    SingleIdObject(IAdapterObject* held, const GUID& id) : held_(held), id_(id) {}
    int Query(const GUID& id, void** out) override;
    int Query2(const GUID& id, void** out) override { return Query(id, out); }

private:
    ~SingleIdObject() override;
    IAdapterObject* held_;
    GUID id_;
};

// A new SingleIdObject (count 1) over object and id; null for a null
// object. Takes the caller's reference on object.
KAVEM_API IAdapterObject* MakeInterfaceRecord(IAdapterObject* object, const GUID& id);
// One object standing for both, first then second; consumes the caller's
// reference to each. Either alone when the other is null; the object once
// when both are the same; a bundle otherwise (first's or second's when it
// is one, else a new one).
KAVEM_API IAdapterObject* CombineOptimiserObjects(IAdapterObject* first, IAdapterObject* second);

// Frees the storage of the vector: data, end and capacity become null.
KAVEM_API void FreeDevoruStorage(std::vector<DEVORU>& storage);

// Deletes an object through its virtual destructor; nothing for null.
template <class T> void DestroyViaSlot3(T* object)
{
    static_assert(std::has_virtual_destructor_v<T>, "destroyed through its own destructor");
    delete object;
}
