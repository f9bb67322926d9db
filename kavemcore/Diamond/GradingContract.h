#pragma once
// The contract of an outside grading module: a shared library exporting
// extern "C" MakeStation, which answers its station. Objects are called
// through their virtual slots in the order declared (slot 0 first); a query
// answers 0 on success. Objects are reference-counted through addRef and
// release unless noted.

#include "cutplugins/skeleton/CuttingContract.h"

class ByteBlob;
class ItemListView;
class OwnedItemDevoru;

// Interface identifiers.
inline constexpr GUID IID_GradingFileReader = {0x7B7AC7FB, 0xF9F9, 0x4B8B, {0xB9, 0x73, 0xB1, 0xA9, 0xEC, 0xA0, 0x98, 0x67}};
inline constexpr GUID IID_GradingCollection = {0x3767BD79, 0x9CE1, 0x4D53, {0x8C, 0x0B, 0x9E, 0x9B, 0x9C, 0x16, 0xB4, 0x51}};
// The key under which the engine attaches its host to a collection.
inline constexpr GUID IID_GradingHostSlot = {0xFDE9C7F1, 0x39DF, 0x4D96, {0x94, 0xF0, 0x8F, 0x25, 0x4C, 0xED, 0x14, 0x82}};
inline constexpr GUID IID_GradingHost = {0x94DFB5DC, 0x51AA, 0x4983, {0x8F, 0xFF, 0xBF, 0x77, 0x35, 0xE5, 0x2C, 0x67}};
// The flag request of a grading.
inline constexpr GUID IID_GradingFlagRequest = {0x834C67DC, 0xBFB3, 0x45E3, {0x84, 0x35, 0xA9, 0x2A, 0x65, 0xBD, 0x20, 0xEE}};

// The engine's view of a diamond being graded.
class IGradingDiamond {
public:
    virtual int addRef() = 0;
    virtual int release() = 0;
    virtual void destroy() = 0;
    // Both answer -1 for every identifier.
    virtual int query(const GUID& iid, void** out) = 0;
    virtual int query2(const GUID& iid, void** out) = 0;
    // The diamond's parameter of that id; false when it has none.
    virtual bool getParameter(double* out, int id) = 0;

protected:
    ~IGradingDiamond() = default;
};

// Slots 0 to 2 of the module's objects.
class GradingUnknown {
public:
    virtual int addRef() = 0;
    virtual int release() = 0;
    virtual void reserved2() {}

protected:
    ~GradingUnknown() = default;
};

// A parameter-range provider of a grading, per cutting and group.
class IGradingTables : public GradingUnknown {
public:
    virtual void reserved3() {}
    virtual void reserved4() {}
    virtual bool hasTable(const char* cutting, int group) = 0;
    // The id count; ids are written when `ids` is not null (at most capacity).
    virtual int parameterIds(int* ids, int capacity, const char* cutting, int group) = 0;
    virtual bool range(double* low, double* high, int id, const char* cutting, int group) = 0;
    virtual void replacementItems(OwnedItemDevoru* items, const char* cutting) = 0;
    virtual int referenceCount(const char* cutting, int group, int kind) = 0;
    virtual void referenceItems(OwnedItemDevoru* items, const char* cutting, int group, int kind, int index) = 0;
    // Called with nulls and 0 to learn the count.
    virtual int idMappings(int* ids, int* second, int* third, int capacity, const char* cutting) = 0;

protected:
    ~IGradingTables() = default;
};

// One grading; colours are packed 0x00BBGGRR.
class IGrading : public GradingUnknown {
public:
    virtual int request(const GUID& iid, void* argument) = 0;
    virtual void reserved4() {}
    virtual const char* name() = 0;
    virtual int number() = 0;
    virtual int groupCount() = 0;
    virtual const char* groupName(int index) = 0;
    virtual unsigned groupColour(int index) = 0;
    virtual double groupValue(int index) = 0;
    virtual const char* noGradeText() = 0;
    virtual double noGradeValue() = 0;
    virtual unsigned noGradeColour() = 0;
    virtual void reserved14() {}
    // 0: graded (*group set); 1: no grade; anything else: failed.
    virtual int gradeAuto(int* group, const char* cutting, IGradingDiamond* diamond) = 0;
    virtual int gradeForOption(int* group, const char* cutting, IGradingDiamond* diamond, int option) = 0;
    virtual IGradingTables* tables() = 0;
    virtual const char* description() = 0;
    virtual void replacementItems(OwnedItemDevoru* items, const char* cutting) = 0;

protected:
    ~IGrading() = default;
};

class IGradingCollection : public GradingUnknown {
public:
    virtual int attach(const GUID& key, void* object) = 0;
    virtual void reserved4() {}
    virtual int count() = 0;
    virtual void reserved6() {}
    virtual IGrading* grading(int index) = 0;

protected:
    ~IGradingCollection() = default;
};

class IGradingFileReader : public GradingUnknown {
public:
    virtual void reserved3() {}
    virtual void reserved4() {}
    virtual void read(const char* path) = 0;
    virtual IGradingCollection* collection() = 0;

protected:
    ~IGradingFileReader() = default;
};

class GradingStation : public GradingUnknown {
public:
    virtual int query(const GUID& iid, void** out) = 0;
    virtual int further(void* first, void* second) = 0;

protected:
    ~GradingStation() = default;
};

// The engine's host object, attached to a collection under
// IID_GradingHostSlot; it answers IID_GradingHost.
class GradingHost {
public:
    virtual int addRef() = 0;
    virtual int release() = 0;
    virtual void destroy() = 0;
    virtual int query(const GUID& iid, void** out) = 0;
    virtual int query2(const GUID& iid, void** out) = 0;
    // A diamond over a new cut model of an engine object item; null when
    // the item holds none.
    virtual IGradingDiamond* diamondFromItem(void* item) = 0;
    // Calls the object's release.
    virtual void releaseObject(GradingUnknown* object) = 0;
    // A cutting description blob (ByteBlob.h); destroyed by destroyBlob.
    virtual ByteBlob* cuttingDescription(const char* cutting, ItemListView* objects, const int* ids,
                                         const double* values, int count) = 0;
    virtual void destroyBlob(ByteBlob* blob) = 0;
    // Printed under the host's banner; message answers true, error false.
    virtual bool message(const char* text) = 0;
    virtual bool error(const char* text) = 0;
    // The grading of the loaded parameter appraiser of exactly that name.
    virtual bool gradingByAppraiserName(IGrading** out, int flag, const char* name) = 0;

protected:
    ~GradingHost() = default;
};

extern "C" {
typedef GradingStation* (*MakeStationFunction)();
}
inline constexpr const char* MAKE_STATION_ENTRY = "MakeStation";
