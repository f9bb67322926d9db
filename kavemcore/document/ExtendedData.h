#pragma once
// EXTENDED_DATA: a small keyed store of typed values that turns into one
// self-describing byte block (magic "exd1") and is rebuilt from one. The
// engine's JPEG photos carry such a block beside the picture.
//
// Block (little-endian u32 words): total size, "exd1", entry count C,
// format version 1; C entries {key, kind, size, offset from the block
// start}; then the entries' data, without gaps. Kinds: 0 raw bytes, 1 a
// 4-byte integer, 2 and 3 4-byte values, 4 an 8-byte value (a double),
// 5 a text with its terminator, 6 24 bytes, 7 64 bytes, 9 16 bytes.
//
// Entries come in two groups: parsed ones, which point into the parsed
// block (the caller's until makeOwnCopy), and added ones, which the
// container owns. A key lives in one group only; setting a key takes it
// out of the parsed group. Entries are numbered parsed ones first, then
// added ones, each group in ascending key order.
//
// Reference counted: MakeExtendedData answers a container holding one
// reference; the last release deletes it.

#include "KavemApi.h"

#include <cstdint>
#include <map>
#include <vector>

enum EXTENDED_KIND : uint32_t {
    EXTENDED_RAW = 0,
    EXTENDED_INT = 1,
    EXTENDED_VALUE2 = 2,
    EXTENDED_VALUE3 = 3,
    EXTENDED_DOUBLE = 4,
    EXTENDED_TEXT = 5,
    EXTENDED_24 = 6,
    EXTENDED_64 = 7,
    EXTENDED_16 = 9,
};

class KAVEM_API EXTENDED_DATA final {
public:
    EXTENDED_DATA();
    EXTENDED_DATA(const EXTENDED_DATA&) = delete;
    EXTENDED_DATA& operator=(const EXTENDED_DATA&) = delete;

    // Answer the new count; release deletes the container at 0.
    virtual int addRef();
    virtual int release();
    virtual int version() const;  // 3

    // Takes the entries of a valid block as the parsed group (the earlier
    // parsed entries go; the block's keys leave the added group) and
    // borrows the block. An invalid block (size, magic, count, an empty
    // entry or one beyond the end) changes nothing: false.
    virtual bool parse(const void* block, uint32_t size);
    // Null buffer: *size = the bytes needed, true. Otherwise false when
    // *size is smaller than needed, else writes the block (parsed entries,
    // then added ones, each group by ascending key).
    virtual bool serialize(void* buffer, uint32_t* size);
    // Stores a copy of size bytes of data as an added entry of that kind;
    // false for null data or size 0.
    virtual bool set(uint32_t key, uint32_t kind, const void* data, uint32_t size);
    // The entry's data (inside the container or the parsed block) and
    // size; false when the key is absent or stored with another kind.
    virtual bool get(uint32_t key, uint32_t kind, const void** data, uint32_t* size);

    virtual bool set16(uint32_t key, const void* value);
    virtual bool set64(uint32_t key, const void* value);
    virtual bool set24(uint32_t key, const void* value);
    virtual bool setText(uint32_t key, const char* text);
    virtual bool setDouble(uint32_t key, double value);
    virtual bool setValue3(uint32_t key, uint32_t value);
    virtual bool setValue2(uint32_t key, uint32_t value);
    virtual bool setInt(uint32_t key, int32_t value);
    virtual bool setBytes(uint32_t key, const void* data, uint32_t size);

    // The fixed-size getters copy the value out; false also when the
    // stored entry has another size than its kind's.
    virtual bool get16(uint32_t key, void* value);
    virtual bool get64(uint32_t key, void* value);
    virtual bool get24(uint32_t key, void* value);
    // The stored text; false unless it is terminated within its entry.
    virtual bool getText(uint32_t key, const char** text);
    virtual bool getDouble(uint32_t key, double* value);
    virtual bool getValue3(uint32_t key, uint32_t* value);
    virtual bool getValue2(uint32_t key, uint32_t* value);
    virtual bool getInt(uint32_t key, int32_t* value);
    virtual bool getBytes(uint32_t key, const void** data, uint32_t* size);

    virtual int contains(uint32_t key) const;
    virtual int count() const;
    // Key and kind of entry i; 0 outside 0 .. count - 1.
    virtual uint32_t keyAt(int i) const;
    virtual uint32_t kindAt(int i) const;
    // Copies the parsed block into the container; false when nothing was
    // parsed.
    virtual bool makeOwnCopy();
    // 1 while the parsed entries point into the caller's block.
    virtual int isBorrowed() const;
    // Drops every entry and forgets the block.
    virtual void clear();

private:
    ~EXTENDED_DATA();

    struct Parsed {
        uint32_t kind;
        uint32_t size;
        uint32_t offset;  // from the block start
    };
    struct Added {
        uint32_t kind;
        std::vector<unsigned char> data;
    };

    bool getFixed(uint32_t key, uint32_t kind, uint32_t size, void* out);

    int references_;
    const unsigned char* block_;  // the parsed block; null when none
    std::vector<unsigned char> ownBlock_;
    std::map<uint32_t, Parsed> parsed_;
    std::map<uint32_t, Added> added_;
};

// A new empty container holding one reference.
KAVEM_API EXTENDED_DATA* MakeExtendedData();

// The replaceable factory through which the photo code and the shell make
// their containers; MakeExtendedData until replaced. A factory answers a
// container holding one reference, or null when it cannot make one.
typedef EXTENDED_DATA* (*EXTENDED_DATA_FACTORY)();
KAVEM_API EXTENDED_DATA_FACTORY GetExtendedDataFactory();
// Installs factory (null: MakeExtendedData again); answers the previous one.
KAVEM_API EXTENDED_DATA_FACTORY SetExtendedDataFactory(EXTENDED_DATA_FACTORY factory);
