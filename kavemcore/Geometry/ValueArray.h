#pragma once
// The typed parameter block handed to calculation routines of one uniform
// signature, our own and those of outside modules, which read it directly:
// its layout is a binary interface and this header stands on nothing else.
//
// The caller stores each argument under a fixed index with a type tag; the
// routine reads it with the getter of the kind it expects (another kind
// fails) and may store results under further indexes. The block owns only
// its slot memory; what pointers designate belongs to the caller.
//
// Layout (64-bit form of the 32-bit record, fields in their order):
//   block: slots (pointer, 0), allocated (int32, 8), limit (int32, 12): 16 bytes
//   slot:  value (8 bytes, 0: a 1-byte kind in its first byte, a 4-byte
//          kind in its first four, a double or a pointer in all eight),
//          tag (int32, 8), padding: 16 bytes

#include "glue_vc/BlockOwner.h"

#include <cstddef>
#include <cstdint>

// Slot tags: per scalar type the value, a pointer the routine may write
// through, and a read-only pointer.
enum VALUE_TAG : int32_t {
    VALUE_EMPTY = 1,
    VALUE_OBJECT = 2,
    VALUE_DATA = 3,
    VALUE_CHAR = 4,
    VALUE_MUTABLE_CHAR_PTR = 5,
    VALUE_CHAR_PTR = 6,
    VALUE_BYTE = 7,
    VALUE_MUTABLE_BYTE_PTR = 8,
    VALUE_BYTE_PTR = 9,
    VALUE_INT = 10,
    VALUE_MUTABLE_INT_PTR = 11,
    VALUE_INT_PTR = 12,
    VALUE_UINT = 13,
    VALUE_MUTABLE_UINT_PTR = 14,
    VALUE_UINT_PTR = 15,
    VALUE_DOUBLE = 16,
    VALUE_MUTABLE_DOUBLE_PTR = 17,
    VALUE_DOUBLE_PTR = 18,
};

struct VALUE_SLOT {
    union {
        char c;
        unsigned char byte;
        int32_t i;
        uint32_t u;
        double d;
        void* pointer;
    } value;
    int32_t tag;
};

class VALUE_ARRAY {
public:
    ArrayOwner<VALUE_SLOT> slots;  // allocated slots
    int32_t allocated;  // 16 after construction
    int32_t limit;      // largest valid index plus one

    // 16 empty slots; indexes at or above limit are refused.
    explicit VALUE_ARRAY(int limit);
    ~VALUE_ARRAY();
    // Copies limit and every slot (pointers, not what they designate).
    VALUE_ARRAY(const VALUE_ARRAY& other);
    VALUE_ARRAY& operator=(const VALUE_ARRAY& other);

    // 0 for an index outside [0, limit), the slot's tag when allocated, else
    // 1 (empty).
    int tagOf(int index) const;
    // False outside [0, limit); otherwise empties the slot when allocated.
    bool clear(int index);
    void clearAll();

    // Setters: false outside [0, limit) or when the block cannot grow to the
    // index (nothing changes then); otherwise store the value and its tag.
    bool setObject(int index, void* object);
    bool setData(int index, const void* data);
    bool setChar(int index, char value);
    bool setMutableCharPtr(int index, char* p);
    bool setCharPtr(int index, const char* p);
    bool setByte(int index, unsigned char value);
    bool setMutableBytePtr(int index, unsigned char* p);
    bool setBytePtr(int index, const unsigned char* p);
    bool setInt(int index, int value);
    bool setMutableIntPtr(int index, int* p);
    bool setIntPtr(int index, const int* p);
    bool setUInt(int index, unsigned int value);
    bool setMutableUIntPtr(int index, unsigned int* p);
    bool setUIntPtr(int index, const unsigned int* p);
    bool setDouble(int index, double value);
    bool setMutableDoublePtr(int index, double* p);
    bool setDoublePtr(int index, const double* p);

    // Getters: false outside the allocated slots or limit, or for a tag the
    // getter does not accept; a read-only pointer getter also takes the
    // writable pointer of its type. They never grow the block.
    bool getObject(int index, void*& out) const;
    bool getData(int index, const void*& out) const;
    bool getChar(int index, char& out) const;
    bool getMutableCharPtr(int index, char*& out) const;
    bool getCharPtr(int index, const char*& out) const;
    bool getInt(int index, int& out) const;
    bool getMutableIntPtr(int index, int*& out) const;
    bool getIntPtr(int index, const int*& out) const;
    bool getUInt(int index, unsigned int& out) const;
    bool getMutableUIntPtr(int index, unsigned int*& out) const;
    bool getUIntPtr(int index, const unsigned int*& out) const;
    bool getDouble(int index, double& out) const;
    bool getMutableDoublePtr(int index, double*& out) const;
    bool getDoublePtr(int index, const double*& out) const;

private:
    // The slot for index, grown to when needed; null when refused.
    VALUE_SLOT* slotForSet(int index);
    // The slot for index when its tag is one of the two given; else null.
    const VALUE_SLOT* slotForGet(int index, int32_t tag, int32_t alsoTag = 0) const;
    bool setPointer(int index, const void* p, int32_t tag);
};

static_assert(sizeof(void*) == 8, "the parameter block's layout is fixed for 64-bit pointers");
static_assert(sizeof(VALUE_SLOT) == 16 && offsetof(VALUE_SLOT, value) == 0 && offsetof(VALUE_SLOT, tag) == 8);
static_assert(sizeof(VALUE_ARRAY) == 16 && offsetof(VALUE_ARRAY, slots) == 0 &&
              offsetof(VALUE_ARRAY, allocated) == 8 && offsetof(VALUE_ARRAY, limit) == 12);
