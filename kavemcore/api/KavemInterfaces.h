#pragma once
// The subject/observer interfaces through which a host program watches the
// engine's API objects, with their interface ids.
//
// Every observable object and every message has two parts: its main
// interface (derived from IQueryGuid) and its IRefCount part. QueryGuid
// stores the asked interface in *out and answers true, or stores null and
// answers false.

#include "KavemApi.h"
#include "cutplugins/skeleton/CuttingContract.h"

#include <cstdint>
#include <string>

namespace Kavem {

// The text type that messages describe themselves into.
using CString = std::string;

KAVEM_API extern const GUID IID_IQueryGuid;    // {8407B2B1-4B5E-11D3-AF1B-006008AFE059}
KAVEM_API extern const GUID IID_IRefCount;     // {8407B2B0-4B5E-11D3-AF1B-006008AFE059}
KAVEM_API extern const GUID IID_ISubject;      // {6D2A25C1-BE4A-4F2C-9CD2-E461B7D0DA49}
KAVEM_API extern const GUID IID_IMessage;      // {92627E6B-AC36-42D7-9720-B79DC327041C}
KAVEM_API extern const GUID IID_IKavemPlacement;  // {673E0B8F-04A8-4B1C-9D67-211A1468D48F}

class IObserver;
class IMessage;

class KAVEM_API IQueryGuid {
public:
    virtual bool QueryGuid(const GUID& id, void** out) = 0;

protected:
    ~IQueryGuid() = default;
};

class KAVEM_API IRefCount {
public:
    virtual uint32_t AddRef() = 0;
    virtual uint32_t Release() = 0;

protected:
    ~IRefCount() = default;
};

class KAVEM_API ISubject : public IQueryGuid {
public:
    virtual void AddObserver(IObserver* observer) = 0;
    virtual void RemoveObserver(IObserver* observer) = 0;
    virtual void UpdateAllObservers(IObserver* sender, IMessage* message) = 0;

protected:
    ~ISubject() = default;
};

// An observer is counted through its IRefCount part: a subject holds one
// reference per registration.
class KAVEM_API IObserver : public IQueryGuid, public IRefCount {
public:
    virtual void OnUpdate(ISubject* subject, IMessage* message) = 0;

protected:
    ~IObserver() = default;
};

class KAVEM_API IMessage : public IQueryGuid {
public:
    virtual uint32_t GetTypeID() const = 0;
    virtual void Sprint(CString& text) = 0;

protected:
    ~IMessage() = default;
};

}  // namespace Kavem
