/*
 * Stores typed values for plug-ins under an identifier and hands out one process-wide current
 * store. Text and binary values share the block functions, while doubles and pointers have their
 * own accessors. Setters create a missing entry and report changes through OnChanged; getters only
 * look up and answer false when nothing matches. The current store is made on first use and
 * swapped under a lock.
 */
#include "viewer/automation/CustomParameter.h"

#include <cstring>
#include <mutex>

void CParameter::SetBlock(const void* data, unsigned length)
{
    // Null data or zero length empties the block; otherwise the bytes are copied, so the caller's
    // buffer may go afterwards.
    if (!data || length == 0) {
        block_.clear();
        return;
    }
    const auto* bytes = static_cast<const uint8_t*>(data);
    block_.assign(bytes, bytes + length);
}

const CParameter* CVitrelCustomParameterImpl::GetAt(int index) const
{
    return index >= 0 && index < GetCount() ? &entries_[static_cast<size_t>(index)] : nullptr;
}

CParameter* CVitrelCustomParameterImpl::Find(const GUID* id, CParameter::Type type)
{
    if (!id)
        return nullptr;
    // Id and type must both match, so one id can hold a text and a double side by side without
    // either overwriting the other.
    for (CParameter& entry : entries_)
        if (entry.GetType() == type && std::memcmp(&entry.Id(), id, sizeof(GUID)) == 0)
            return &entry;
    return nullptr;
}

// id must not be null, since a new entry copies it; the setters check this first. New entries go
// to the back, so the indexes GetAt uses for earlier ones stay the same.
CParameter& CVitrelCustomParameterImpl::FindOrAdd(const GUID* id, CParameter::Type type)
{
    if (CParameter* found = Find(id, type))
        return *found;
    entries_.emplace_back(*id, type);
    return entries_.back();
}

bool CVitrelCustomParameterImpl::GetBlock(const GUID* id, CParameter::Type type, void* destination, unsigned* length)
{
    const CParameter* entry = Find(id, type);
    if (!entry)
        return false;
    // Length and bytes are each optional: a null destination asks for the length alone.
    if (length)
        *length = entry->Length();
    if (destination && entry->Data())
        std::memcpy(destination, entry->Data(), entry->Length());
    return true;
}

bool CVitrelCustomParameterImpl::SetBlock(const GUID* id, CParameter::Type type, const void* data, unsigned length)
{
    if (!id)
        return false;
    CParameter& entry = FindOrAdd(id, type);
    // A block handed back to its own entry stays as it is.
    if (data && data == entry.Data())
        return true;
    entry.SetBlock(data, length);
    OnChanged();
    return true;
}

bool CVitrelCustomParameterImpl::GetStringParameter(const GUID* id, char* destination, unsigned* length)
{
    return GetBlock(id, CParameter::TEXT, destination, length);
}

bool CVitrelCustomParameterImpl::GetBinaryParameter(const GUID* id, void* destination, unsigned* length)
{
    return GetBlock(id, CParameter::BINARY, destination, length);
}

bool CVitrelCustomParameterImpl::GetDoubleParameter(const GUID* id, double* out)
{
    const CParameter* entry = Find(id, CParameter::DOUBLE);
    if (!entry)
        return false;
    if (out)
        *out = entry->Double();
    return true;
}

bool CVitrelCustomParameterImpl::GetPointerParameter(const GUID* id, intptr_t* out)
{
    const CParameter* entry = Find(id, CParameter::POINTER);
    if (!entry)
        return false;
    if (out)
        *out = entry->Pointer();
    return true;
}

bool CVitrelCustomParameterImpl::SetStringParameter(const GUID* id, const char* text)
{
    // The length includes the terminating zero, so "ab" is stored as 3 bytes and reads back as a
    // complete C string. Null text passes length 0, which empties the entry but keeps it.
    return SetBlock(id, CParameter::TEXT, text, text ? static_cast<unsigned>(std::strlen(text) + 1) : 0);
}

bool CVitrelCustomParameterImpl::SetBinaryParameter(const GUID* id, const void* data, unsigned length)
{
    return SetBlock(id, CParameter::BINARY, data, length);
}

bool CVitrelCustomParameterImpl::SetDoubleParameter(const GUID* id, double value)
{
    if (!id)
        return false;
    FindOrAdd(id, CParameter::DOUBLE).SetDouble(value);
    OnChanged();
    return true;
}

bool CVitrelCustomParameterImpl::SetPointerParameter(const GUID* id, intptr_t value)
{
    if (!id)
        return false;
    CParameter& entry = FindOrAdd(id, CParameter::POINTER);
    // Setting the value already held reports no change, unlike the double setter, which calls
    // OnChanged each time.
    if (entry.Pointer() != value) {
        entry.SetPointer(value);
        OnChanged();
    }
    return true;
}

namespace {

// Guards the currentStore pointer, not the contents of the store it points to.
std::mutex storeLock;
IVitrelCustomParameter* currentStore = nullptr;

}  // namespace

IVitrelCustomParameter* CurrentParameterStore()
{
    std::lock_guard<std::mutex> lock(storeLock);
    if (!currentStore)
        currentStore = new CDummyHandle();
    // No reference is added here for the caller.
    return currentStore;
}

void ResetCurrentParameterStore()
{
    IVitrelCustomParameter* old = nullptr;
    {
        // The new store is in place before the old one is released, and the Release runs outside
        // the lock: std::mutex is not recursive, so cleanup that asked for the current store would
        // otherwise deadlock.
        std::lock_guard<std::mutex> lock(storeLock);
        old = currentStore;
        currentStore = new CDummyHandle();
    }
    // Null when no store had been asked for before the first reset.
    if (old)
        old->Release();
}
