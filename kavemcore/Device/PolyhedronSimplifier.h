#pragma once
// The contract of the outside simplification library "Tessane.so": its
// entry MakeStation hands out a station, which hands out the polyhedron
// simplifier by identifier. Operation positions are fixed by the library;
// the unnamed ones are not used by the engine. Both the engine and a
// module implementing the library include this header.

#include "Geometry/polyhedron/Polyhedron.h"
#include "cutplugins/skeleton/CuttingContract.h"

// {D9A71933-D4E3-4B83-95C5-9E6B8E51F0DD}
inline constexpr GUID IID_IPolyhedronSimplifier = {0xD9A71933, 0xD4E3, 0x4B83,
                                                   {0x95, 0xC5, 0x9E, 0x6B, 0x8E, 0x51, 0xF0, 0xDD}};

inline constexpr const char* SIMPLIFIER_LIBRARY = "Tessane.so";

class SIMPLIFIER_STATION {
public:
    virtual void reserved0() = 0;
    virtual void Release() = 0;
    virtual void reserved2() = 0;
    // Non-zero when *out receives the interface of that identifier.
    virtual unsigned char query(const GUID& iid, void** out) = 0;

protected:
    ~SIMPLIFIER_STATION() = default;
};

class IPolyhedronSimplifier {
public:
    virtual void reserved0() = 0;
    virtual void Release() = 0;
    virtual void reserved2() = 0;
    virtual void setSource(POLYHEDRON* source) = 0;
    virtual void reserved4() = 0;
    virtual void setParameter(double value) = 0;
    virtual void reserved6() = 0;
    virtual void reserved7() = 0;
    virtual void simplify(double tolerance) = 0;
    virtual void finish() = 0;
    // The result of the last simplify, owned by the library; null for none.
    virtual POLYHEDRON* result() = 0;

protected:
    ~IPolyhedronSimplifier() = default;
};

// The library's entry.
typedef SIMPLIFIER_STATION* (*SIMPLIFIER_ENTRY)();
