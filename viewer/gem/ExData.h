#pragma once
// The extended-data store ("exd1") that the viewer's chunk records keep
// their open-ended content in: typed values addressed by a 32-bit id. A
// getter answers only when the id is stored with the type asked for, so
// records grow by new ids without breaking older readers.
//
// The store is the engine's EXTENDED_DATA; this is the viewer's face of it,
// with the value types of the vector library. Loaded entries refer into the
// caller's buffer until MakeOwnCopy; setting a loaded id moves it to the
// store's own entries, which Save writes after the loaded ones.

#include "devoru/Devoru.h"

#define VITREL_EXDATA_API __attribute__((visibility("default")))

// Type codes of the entries.
enum : int {
    EXDATA_BLOB = 0,
    EXDATA_WORD1 = 1,
    EXDATA_WORD2 = 2,
    EXDATA_WORD3 = 3,
    EXDATA_DOUBLE = 4,
    EXDATA_TEXT = 5,
    EXDATA_DEVORU = 6,
    EXDATA_CONFORM = 7,
    EXDATA_GUID = 9,
};

class VITREL_EXDATA_API IExDataSerializer {
public:
    virtual int AddRef() = 0;
    // The last release destroys the store.
    virtual int Release() = 0;
    // The interface revision: 3.
    virtual int GetVersion() = 0;
    // Takes the entries of a valid blob, referring into the buffer; a
    // malformed blob changes nothing and answers false.
    virtual bool Load(const void* buffer, int size) = 0;
    // Null out: *size receives the bytes needed. Else false when *size is
    // smaller than needed, or writes the blob.
    virtual bool Save(void* out, int* size) = 0;
    // Generic forms: null data or size 0 is refused.
    virtual bool SetRaw(int id, int type, const void* data, int size) = 0;
    virtual bool GetRaw(int id, int type, const void** data, int* size) = 0;

    virtual bool SetGuid(int id, const void* bytes16) = 0;
    virtual bool SetConform(int id, const CONFORM& value) = 0;
    virtual bool SetDevoru(int id, const DEVORU& value) = 0;
    // Stores the text with its terminating zero.
    virtual bool SetText(int id, const char* text) = 0;
    virtual bool SetDouble(int id, double value) = 0;
    virtual bool SetWord3(int id, int value) = 0;
    virtual bool SetWord2(int id, int value) = 0;
    virtual bool SetWord1(int id, int value) = 0;
    virtual bool SetBlob(int id, const void* data, int size) = 0;

    // Fixed-width getters need an entry of exactly their width; a missing
    // or differently typed value leaves out as it was.
    virtual bool GetGuid(int id, void* bytes16) = 0;
    virtual bool GetConform(int id, CONFORM& out) = 0;
    virtual bool GetDevoru(int id, DEVORU& out) = 0;
    // A pointer into the store (or the loaded buffer); false unless the
    // entry holds a terminating zero.
    virtual bool GetText(int id, const char** text) = 0;
    virtual bool GetDouble(int id, double& out) = 0;
    virtual bool GetWord3(int id, int& out) = 0;
    virtual bool GetWord2(int id, int& out) = 0;
    virtual bool GetWord1(int id, int& out) = 0;
    virtual bool GetBlob(int id, const void** data, int* size) = 0;

    virtual bool Has(int id) = 0;
    virtual int GetCount() = 0;
    // Loaded entries first, then own ones, each by id; 0 outside the range.
    virtual int GetIdAt(int index) = 0;
    virtual int GetTypeAt(int index) = 0;
    // Copies the loaded buffer into the store; false when none was loaded.
    virtual bool MakeOwnCopy() = 0;
    // True while loaded entries refer into the caller's buffer.
    virtual bool UsesOutsideBuffer() = 0;
    // Forgets the loaded buffer and every entry.
    virtual void Clear() = 0;

protected:
    ~IExDataSerializer() = default;
};

// A new empty store holding one reference.
VITREL_EXDATA_API IExDataSerializer* CreateExData();
