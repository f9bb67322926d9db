#include "Geometry/ValueArray.h"

#include <cstdint>
#include <new>

namespace {

constexpr int32_t FIRST_SLOTS = 16;

void EmptySlots(VALUE_SLOT* slots, int32_t from, int32_t to)
{
    for (int32_t k = from; k < to; ++k) {
        slots[k].value.d = 0;
        slots[k].tag = VALUE_EMPTY;
    }
}

}  // namespace

VALUE_ARRAY::VALUE_ARRAY(int limit_) : slots(new VALUE_SLOT[FIRST_SLOTS]), allocated(FIRST_SLOTS), limit(limit_)
{
    EmptySlots(slots.get(), 0, allocated);
}

VALUE_ARRAY::~VALUE_ARRAY() = default;

VALUE_ARRAY::VALUE_ARRAY(const VALUE_ARRAY& other)
    : slots(new VALUE_SLOT[other.allocated]), allocated(other.allocated), limit(other.limit)
{
    for (int32_t k = 0; k < allocated; ++k)
        slots[k] = other.slots[k];
}

VALUE_ARRAY& VALUE_ARRAY::operator=(const VALUE_ARRAY& other)
{
    if (this == &other)
        return *this;
    if (allocated != other.allocated) {
        auto* fresh = new VALUE_SLOT[other.allocated];
        slots.reset(fresh);
        allocated = other.allocated;
    }
    limit = other.limit;
    for (int32_t k = 0; k < allocated; ++k)
        slots[k] = other.slots[k];
    return *this;
}

int VALUE_ARRAY::tagOf(int index) const
{
    if (index < 0 || index >= limit)
        return 0;
    return index < allocated ? slots[index].tag : VALUE_EMPTY;
}

bool VALUE_ARRAY::clear(int index)
{
    if (index < 0 || index >= limit)
        return false;
    if (index < allocated)
        slots[index].tag = VALUE_EMPTY;
    return true;
}

void VALUE_ARRAY::clearAll()
{
    for (int32_t k = 0; k < allocated; ++k)
        slots[k].tag = VALUE_EMPTY;
}

VALUE_SLOT* VALUE_ARRAY::slotForSet(int index)
{
    if (index < 0 || index >= limit)
        return nullptr;
    if (index >= allocated) {
        // Doubling until the count exceeds the index; the count stays an
        // int32 (index < limit <= INT32_MAX).
        int64_t count = allocated > 0 ? allocated : 1;
        while (count <= index)
            count *= 2;
        if (count > INT32_MAX)
            count = INT32_MAX;
        auto* fresh = new (std::nothrow) VALUE_SLOT[static_cast<size_t>(count)];
        if (!fresh)
            return nullptr;
        for (int32_t k = 0; k < allocated; ++k)
            fresh[k] = slots[k];
        EmptySlots(fresh, allocated, static_cast<int32_t>(count));
        slots.reset(fresh);
        allocated = static_cast<int32_t>(count);
    }
    return &slots[index];
}

const VALUE_SLOT* VALUE_ARRAY::slotForGet(int index, int32_t tag, int32_t alsoTag) const
{
    if (index < 0 || index >= allocated || index >= limit)
        return nullptr;
    const VALUE_SLOT& slot = slots[index];
    return slot.tag == tag || (alsoTag != 0 && slot.tag == alsoTag) ? &slot : nullptr;
}

bool VALUE_ARRAY::setPointer(int index, const void* p, int32_t tag)
{
    VALUE_SLOT* slot = slotForSet(index);
    if (!slot)
        return false;
    slot->value.pointer = const_cast<void*>(p);
    slot->tag = tag;
    return true;
}

// The scalar setters write only the bytes of their kind.
#define VALUE_ARRAY_SCALAR_SETTER(NAME, TYPE, FIELD, TAG) \
    bool VALUE_ARRAY::NAME(int index, TYPE value)         \
    {                                                     \
        VALUE_SLOT* slot = slotForSet(index);             \
        if (!slot)                                        \
            return false;                                 \
        slot->value.FIELD = value;                        \
        slot->tag = TAG;                                  \
        return true;                                      \
    }

VALUE_ARRAY_SCALAR_SETTER(setChar, char, c, VALUE_CHAR)
VALUE_ARRAY_SCALAR_SETTER(setByte, unsigned char, byte, VALUE_BYTE)
VALUE_ARRAY_SCALAR_SETTER(setInt, int, i, VALUE_INT)
VALUE_ARRAY_SCALAR_SETTER(setUInt, unsigned int, u, VALUE_UINT)
VALUE_ARRAY_SCALAR_SETTER(setDouble, double, d, VALUE_DOUBLE)
#undef VALUE_ARRAY_SCALAR_SETTER

bool VALUE_ARRAY::setObject(int index, void* object) { return setPointer(index, object, VALUE_OBJECT); }
bool VALUE_ARRAY::setData(int index, const void* data) { return setPointer(index, data, VALUE_DATA); }
bool VALUE_ARRAY::setMutableCharPtr(int index, char* p) { return setPointer(index, p, VALUE_MUTABLE_CHAR_PTR); }
bool VALUE_ARRAY::setCharPtr(int index, const char* p) { return setPointer(index, p, VALUE_CHAR_PTR); }
bool VALUE_ARRAY::setMutableBytePtr(int index, unsigned char* p)
{
    return setPointer(index, p, VALUE_MUTABLE_BYTE_PTR);
}
bool VALUE_ARRAY::setBytePtr(int index, const unsigned char* p) { return setPointer(index, p, VALUE_BYTE_PTR); }
bool VALUE_ARRAY::setMutableIntPtr(int index, int* p) { return setPointer(index, p, VALUE_MUTABLE_INT_PTR); }
bool VALUE_ARRAY::setIntPtr(int index, const int* p) { return setPointer(index, p, VALUE_INT_PTR); }
bool VALUE_ARRAY::setMutableUIntPtr(int index, unsigned int* p)
{
    return setPointer(index, p, VALUE_MUTABLE_UINT_PTR);
}
bool VALUE_ARRAY::setUIntPtr(int index, const unsigned int* p) { return setPointer(index, p, VALUE_UINT_PTR); }
bool VALUE_ARRAY::setMutableDoublePtr(int index, double* p)
{
    return setPointer(index, p, VALUE_MUTABLE_DOUBLE_PTR);
}
bool VALUE_ARRAY::setDoublePtr(int index, const double* p) { return setPointer(index, p, VALUE_DOUBLE_PTR); }

// Each getter reads the union member its setter wrote.
#define VALUE_ARRAY_GETTER(NAME, TYPE, READ, TAG, ALSO_TAG)                \
    bool VALUE_ARRAY::NAME(int index, TYPE& out) const                     \
    {                                                                      \
        const VALUE_SLOT* slot = slotForGet(index, TAG, ALSO_TAG);         \
        if (!slot)                                                         \
            return false;                                                  \
        out = READ;                                                        \
        return true;                                                       \
    }

VALUE_ARRAY_GETTER(getObject, void*, slot->value.pointer, VALUE_OBJECT, 0)
VALUE_ARRAY_GETTER(getData, const void*, slot->value.pointer, VALUE_DATA, VALUE_OBJECT)
VALUE_ARRAY_GETTER(getChar, char, slot->value.c, VALUE_CHAR, 0)
VALUE_ARRAY_GETTER(getMutableCharPtr, char*, static_cast<char*>(slot->value.pointer), VALUE_MUTABLE_CHAR_PTR, 0)
VALUE_ARRAY_GETTER(getCharPtr, const char*, static_cast<const char*>(slot->value.pointer), VALUE_CHAR_PTR,
                   VALUE_MUTABLE_CHAR_PTR)
VALUE_ARRAY_GETTER(getInt, int, slot->value.i, VALUE_INT, 0)
VALUE_ARRAY_GETTER(getMutableIntPtr, int*, static_cast<int*>(slot->value.pointer), VALUE_MUTABLE_INT_PTR, 0)
VALUE_ARRAY_GETTER(getIntPtr, const int*, static_cast<const int*>(slot->value.pointer), VALUE_INT_PTR,
                   VALUE_MUTABLE_INT_PTR)
VALUE_ARRAY_GETTER(getUInt, unsigned int, slot->value.u, VALUE_UINT, 0)
VALUE_ARRAY_GETTER(getMutableUIntPtr, unsigned int*, static_cast<unsigned int*>(slot->value.pointer),
                   VALUE_MUTABLE_UINT_PTR, 0)
VALUE_ARRAY_GETTER(getUIntPtr, const unsigned int*, static_cast<const unsigned int*>(slot->value.pointer),
                   VALUE_UINT_PTR, VALUE_MUTABLE_UINT_PTR)
VALUE_ARRAY_GETTER(getDouble, double, slot->value.d, VALUE_DOUBLE, 0)
VALUE_ARRAY_GETTER(getMutableDoublePtr, double*, static_cast<double*>(slot->value.pointer),
                   VALUE_MUTABLE_DOUBLE_PTR, 0)
VALUE_ARRAY_GETTER(getDoublePtr, const double*, static_cast<const double*>(slot->value.pointer), VALUE_DOUBLE_PTR,
                   VALUE_MUTABLE_DOUBLE_PTR)
#undef VALUE_ARRAY_GETTER
