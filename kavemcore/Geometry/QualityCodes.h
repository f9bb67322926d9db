#pragma once
// A stone's integer quality codes, addressed by a parameter key.
//
// Each concrete kind fixes how many values it holds, its type code and the
// position of each key it knows. The value array is owned by the record and
// null until setValues is called.

#include "KavemApi.h"

#include <cstdint>

class STREAM;

class KAVEM_API QUALITY_CODES {
public:
    QUALITY_CODES() = default;
    QUALITY_CODES& operator=(const QUALITY_CODES&) = delete;
    virtual ~QUALITY_CODES();

    // A new record of the same kind holding a copy of the values.
    virtual QUALITY_CODES* clone() const = 0;
    // The value under key 4; 0 when the record has no key 4.
    virtual int value4() const;
    virtual int typeCode() const = 0;
    // count() x 4: the values as 32-bit ints.
    virtual int byteSize() const;
    // count() little-endian 32-bit ints. A short read throws the stream
    // error and leaves the values as they were.
    virtual void read(STREAM& stream);
    // count() little-endian 32-bit ints; zeros while the record holds no
    // values, so that byteSize() bytes are always written.
    virtual void write(STREAM& stream) const;
    virtual bool isType(int t) const = 0;
    // By the key's position; false (out untouched) for a key this kind
    // lacks or while the record holds no values.
    virtual bool get(int& out, int key) const;
    virtual bool set(int value, int key);
    virtual int count() const = 0;
    // 1-based position of the key's value; 0 when the kind has no such key.
    virtual int position(int key) const = 0;

    // Replaces the value array by count() values copied from source, or
    // by count() zeros for a null source.
    void setValues(const int32_t* source);
    // The value array (count() entries), or null.
    const int32_t* values() const { return values_; }

protected:
    // For clone: copies the other record's values.
    QUALITY_CODES(const QUALITY_CODES& other);

private:
    int32_t* values_ = nullptr;
};
