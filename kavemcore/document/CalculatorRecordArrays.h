#pragma once
// Calculator-compatible records as they are handed between the engine and
// its callers: a typed byte block (kind, length, data), a read-only
// sequence of them and a sink. These layouts cross the library boundary
// (the exported record functions); they are defined here once.

#include "KavemApi.h"
#include "mainlib/Object.h"

#include <cstdint>
#include <vector>

class KAVEM_API CALCULATOR_RECORD {
public:
    virtual int kind() const = 0;
    virtual int length() const = 0;
    // Not used by the engine.
    virtual int reserved() const { return 0; }
    // length() bytes.
    virtual const void* data() const = 0;

protected:
    ~CALCULATOR_RECORD() = default;
};

class KAVEM_API ITessimorCompatibleRecordArray_Read {
public:
    virtual int count() = 0;
    // Null outside 0 .. count - 1.
    virtual CALCULATOR_RECORD* record(int index) = 0;

protected:
    ~ITessimorCompatibleRecordArray_Read() = default;
};

class KAVEM_API ITessimorCompatibleRecordArray_Write {
public:
    // add() with the record's kind, length and data.
    virtual bool addRecord(CALCULATOR_RECORD* record);
    // Keeps a copy; true asks for more, false stops the walk.
    virtual bool add(int kind, int length, const void* data) = 0;

protected:
    ~ITessimorCompatibleRecordArray_Write() = default;
};

// An engine object of type code = the record's kind whose stored form is
// the record's bytes.
class KAVEM_API RECORD_OBJECT : public OBJECT {
public:
    RECORD_OBJECT(int kind, const void* data, int length);
    int getType() const override;
    int getSize(STREAM& stream) override;
    void write(STREAM& stream) override;
    const std::vector<unsigned char>& bytes() const { return bytes_; }

private:
    int kind_;
    std::vector<unsigned char> bytes_;
};

// The sink of SaveDiamondObjects: each record becomes a RECORD_OBJECT,
// which the array owns and deletes with itself.
class KAVEM_API RECORD_OBJECT_ARRAY : public ITessimorCompatibleRecordArray_Write {
public:
    RECORD_OBJECT_ARRAY() = default;
    RECORD_OBJECT_ARRAY(const RECORD_OBJECT_ARRAY&) = delete;
    RECORD_OBJECT_ARRAY& operator=(const RECORD_OBJECT_ARRAY&) = delete;
    virtual ~RECORD_OBJECT_ARRAY();

    bool add(int kind, int length, const void* data) override;
    const std::vector<RECORD_OBJECT*>& objects() const { return objects_; }

private:
    std::vector<RECORD_OBJECT*> objects_;
};
