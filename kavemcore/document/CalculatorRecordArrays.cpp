/*
 * Carries typed byte records into engine objects. A record given to the sink is split into kind,
 * length and data, and the array allocates an object with its own copy of the bytes, which it
 * later writes out unchanged.
 */
#include "document/CalculatorRecordArrays.h"

#include "mainlib/Stream.h"

bool ITessimorCompatibleRecordArray_Write::addRecord(CALCULATOR_RECORD* record)
{
    // A null record is skipped and still answers true, so the walk goes on.
    return record ? add(record->kind(), record->length(), record->data()) : true;
}

RECORD_OBJECT::RECORD_OBJECT(int kind, const void* data, int length) : kind_(kind)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    // Null data or a length of 0 or less gives an object with no bytes.
    if (bytes && length > 0) {
        bytes_.assign(bytes, bytes + length);
    }
}

int RECORD_OBJECT::getType() const
{
    return kind_;
}

int RECORD_OBJECT::getSize(STREAM&)
{
    return static_cast<int>(bytes_.size());
}

void RECORD_OBJECT::write(STREAM& stream)
{
    stream.write(bytes_.data(), static_cast<int>(bytes_.size()));
}

RECORD_OBJECT_ARRAY::~RECORD_OBJECT_ARRAY()
{
    for (RECORD_OBJECT* object : objects_) {
        delete object;
    }
}

bool RECORD_OBJECT_ARRAY::add(int kind, int length, const void* data)
{
    objects_.push_back(new RECORD_OBJECT(kind, data, length));
    return true;
}
