#pragma once
// The subject part of the engine's observable API objects and the
// placement adaptor of objects placed in space.

#include "KavemApi.h"
#include "api/KavemObjects.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace Kavem {

// What the subject part needs of the object that embeds it: its reference
// count and the interfaces it answers beyond the subject's own.
class KAVEM_API SubjectOwner {
public:
    virtual uint32_t ownerAddRef() = 0;
    virtual uint32_t ownerRelease() = 0;
    // Answers the object's further interface ids; false for the others.
    virtual bool queryOwn(const GUID& id, void** out);

protected:
    ~SubjectOwner() = default;
};

// The subject embedded in an observable object: its registered observers
// in registration order, one reference held per registration. Its own
// AddRef and Release count the owner.
class KAVEM_API ISubjectImpl : public ISubject, public IRefCount {
public:
    explicit ISubjectImpl(SubjectOwner& owner);
    // Releases the observers from the last to the first; none is told.
    virtual ~ISubjectImpl();
    ISubjectImpl(const ISubjectImpl&) = delete;
    ISubjectImpl& operator=(const ISubjectImpl&) = delete;

    // The owner's own ids first; then ISubject and IQueryGuid: this part,
    // IRefCount: its IRefCount part.
    bool QueryGuid(const GUID& id, void** out) override;
    // A null observer is ignored; each registration takes a reference.
    void AddObserver(IObserver* observer) override;
    // Removes and releases every registration of the observer.
    void RemoveObserver(IObserver* observer) override;
    // Tells every registered observer but the sender, first to last; the
    // count is read anew after each call, so an observer added meanwhile is
    // told too, and one removed meanwhile never makes the walk leave the
    // sequence.
    void UpdateAllObservers(IObserver* sender, IMessage* message) override;
    // The same walk with another object as the subject the observers see.
    void notify(ISubject* subject, IObserver* sender, IMessage* message);
    uint32_t AddRef() override;
    uint32_t Release() override;

    int observerCount() const { return static_cast<int>(observers_.size()); }

private:
    SubjectOwner& owner_;
    std::vector<IObserver*> observers_;
};

// An observable object over the interface shell T: count 1 after
// construction; the Release that brings it to 0 deletes the object.
template <class T>
class IKavemSubjectImpl : public T, protected SubjectOwner {
public:
    IKavemSubjectImpl(const IKavemSubjectImpl&) = delete;
    IKavemSubjectImpl& operator=(const IKavemSubjectImpl&) = delete;

    bool QueryGuid(const GUID& id, void** out) override
    {
        if (queryOwn(id, out))
            return true;
        if (id == IID_IRefCount) {
            *out = static_cast<IRefCount*>(this);
            return true;
        }
        if (id == IID_IQueryGuid || id == IID_ISubject) {
            *out = static_cast<ISubject*>(this);
            return true;
        }
        *out = nullptr;
        return false;
    }
    void AddObserver(IObserver* observer) override { subject_.AddObserver(observer); }
    void RemoveObserver(IObserver* observer) override { subject_.RemoveObserver(observer); }
    void UpdateAllObservers(IObserver* sender, IMessage* message) override
    {
        subject_.UpdateAllObservers(sender, message);
    }
    uint32_t AddRef() override { return static_cast<uint32_t>(++count_); }
    uint32_t Release() override
    {
        const int32_t left = --count_;
        if (left == 0)
            deleteSelf();
        return static_cast<uint32_t>(left);
    }

    ISubject* subjectPart() { return &subject_; }
    int observerCount() const { return subject_.observerCount(); }

protected:
    IKavemSubjectImpl() : subject_(*this) {}
    ~IKavemSubjectImpl() override = default;

    // Ends the object; the scanned model and its kin delete themselves.
    virtual void deleteSelf() { delete this; }

    uint32_t ownerAddRef() override { return AddRef(); }
    uint32_t ownerRelease() override { return Release(); }

    ISubjectImpl subject_;
    int32_t count_ = 1;
};

// The placement operations of a hidden object placed in space.
class KAVEM_API PlacedObject {
public:
    // Copies the placement into out; false when the object has none.
    virtual bool getPlacement(CONFORM& out) = 0;
    virtual bool setPlacement(const CONFORM& x) = 0;
    virtual bool applyTransformation(const BASIS& m) = 0;
    virtual bool moveBy(const CONFORM& c) = 0;

protected:
    ~PlacedObject() = default;
};

// The adaptor an object hands out for IID_IKavemPlacement: count 1, one
// reference on the object (counted through its IRefCount part) until the
// adaptor ends. The adaptor's own count is atomic.
class KAVEM_API PlacementAdaptor final : public IKavemPlacement {
public:
    PlacementAdaptor(PlacedObject& object, IRefCount& reference);
    ~PlacementAdaptor() override;
    PlacementAdaptor(const PlacementAdaptor&) = delete;
    PlacementAdaptor& operator=(const PlacementAdaptor&) = delete;

    uint32_t AddRef() override;
    uint32_t Release() override;
    int reserved1() override;
    int reserved2() override;
    const CONFORM* getPlacement() override;
    bool setPlacement(const CONFORM& x) override;
    bool applyTransformation(const BASIS& m) override;
    bool moveBy(const CONFORM& c) override;

private:
    std::atomic<int32_t> count_{1};
    PlacedObject& object_;
    IRefCount& reference_;
    CONFORM cache_;
};

}  // namespace Kavem
