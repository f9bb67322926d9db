#pragma once
// Typed values keyed by 16-byte ids through which plug-ins attach data of
// their own to host objects. One id holds at most one value of each type
// (pointer-sized value, double, byte block, text).

#include "viewer/automation/BlwInterface.h"
#include "viewer/automation/RefCountImpl.h"

#include <cstdint>
#include <vector>

class IVitrelCustomParameter {
public:
    virtual int AddRef() = 0;
    virtual int Release() = 0;
    // 1.
    virtual int GetVersion() = 0;
    // False without a text (block) under the id; else *length receives its
    // length (a text's includes its terminating zero) and, when destination
    // is not null, the bytes are copied there.
    virtual bool GetStringParameter(const GUID* id, char* destination, unsigned* length) = 0;
    virtual bool GetBinaryParameter(const GUID* id, void* destination, unsigned* length) = 0;
    virtual bool GetDoubleParameter(const GUID* id, double* out) = 0;
    virtual bool GetPointerParameter(const GUID* id, intptr_t* out) = 0;
    // Each stores a copy (appended, or replacing the value of that type).
    virtual bool SetStringParameter(const GUID* id, const char* text) = 0;
    virtual bool SetBinaryParameter(const GUID* id, const void* data, unsigned length) = 0;
    virtual bool SetDoubleParameter(const GUID* id, double value) = 0;
    virtual bool SetPointerParameter(const GUID* id, intptr_t value) = 0;

protected:
    virtual ~IVitrelCustomParameter() = default;
    virtual void Free() = 0;
    // Called after each change.
    virtual void OnChanged() {}
};

// One stored value.
class CParameter {
public:
    enum Type : int32_t { POINTER = 1, DOUBLE = 2, BINARY = 3, TEXT = 4 };

    CParameter(const GUID& id, Type type) : id_(id), type_(type) {}

    const GUID& Id() const { return id_; }
    Type GetType() const { return type_; }
    intptr_t Pointer() const { return pointer_; }
    double Double() const { return double_; }
    // The block of a binary value or text; null for an empty one.
    const uint8_t* Data() const { return block_.empty() ? nullptr : block_.data(); }
    unsigned Length() const { return static_cast<unsigned>(block_.size()); }

    void SetPointer(intptr_t value) { pointer_ = value; }
    void SetDouble(double value) { double_ = value; }
    void SetBlock(const void* data, unsigned length);

private:
    GUID id_;
    Type type_;
    intptr_t pointer_ = 0;
    double double_ = 0;
    std::vector<uint8_t> block_;
};

class CVitrelCustomParameterImpl final : public TVitrelRefCountImpl<IVitrelCustomParameter> {
public:
    int GetVersion() override { return 1; }
    bool GetStringParameter(const GUID* id, char* destination, unsigned* length) override;
    bool GetBinaryParameter(const GUID* id, void* destination, unsigned* length) override;
    bool GetDoubleParameter(const GUID* id, double* out) override;
    bool GetPointerParameter(const GUID* id, intptr_t* out) override;
    bool SetStringParameter(const GUID* id, const char* text) override;
    bool SetBinaryParameter(const GUID* id, const void* data, unsigned length) override;
    bool SetDoubleParameter(const GUID* id, double value) override;
    bool SetPointerParameter(const GUID* id, intptr_t value) override;

    // Entries in insertion order; null for an index not below the count.
    int GetCount() const { return static_cast<int>(entries_.size()); }
    const CParameter* GetAt(int index) const;

private:
    ~CVitrelCustomParameterImpl() override = default;
    void Free() override { delete this; }

    CParameter* Find(const GUID* id, CParameter::Type type);
    CParameter& FindOrAdd(const GUID* id, CParameter::Type type);
    bool GetBlock(const GUID* id, CParameter::Type type, void* destination, unsigned* length);
    bool SetBlock(const GUID* id, CParameter::Type type, const void* data, unsigned length);

    std::vector<CParameter> entries_;
};

// The null store: every getter and setter answers false.
class CDummyHandle final : public TVitrelRefCountImpl<IVitrelCustomParameter> {
public:
    int GetVersion() override { return 1; }
    bool GetStringParameter(const GUID*, char*, unsigned*) override { return false; }
    bool GetBinaryParameter(const GUID*, void*, unsigned*) override { return false; }
    bool GetDoubleParameter(const GUID*, double*) override { return false; }
    bool GetPointerParameter(const GUID*, intptr_t*) override { return false; }
    bool SetStringParameter(const GUID*, const char*) override { return false; }
    bool SetBinaryParameter(const GUID*, const void*, unsigned) override { return false; }
    bool SetDoubleParameter(const GUID*, double) override { return false; }
    bool SetPointerParameter(const GUID*, intptr_t) override { return false; }

private:
    ~CDummyHandle() override = default;
    void Free() override { delete this; }
};

// The process-wide store (borrowed); a CDummyHandle from start-up on.
IVitrelCustomParameter* CurrentParameterStore();
// Replaces the process-wide store by a fresh CDummyHandle.
void ResetCurrentParameterStore();
