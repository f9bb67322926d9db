/*
 * Copies each record's bytes on add and hands the copies back by position, with null for an index
 * out of range.
 */
#include "Diamond/RecordBufferArray.h"

RECORD_BUFFER_ARRAY::Record::Record(int kind, const void* data, int length) : kind_(kind)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    // Null data or a length of 0 or less still makes a record, with its kind and no bytes.
    if (bytes && length > 0) {
        bytes_.assign(bytes, bytes + length);
    }
}

bool RECORD_BUFFER_ARRAY::add(int kind, int length, const void* data)
{
    records_.emplace_back(kind, data, length);
    return true;
}

int RECORD_BUFFER_ARRAY::count()
{
    return static_cast<int>(records_.size());
}

CALCULATOR_RECORD* RECORD_BUFFER_ARRAY::record(int index)
{
    return index >= 0 && index < count() ? &records_[static_cast<size_t>(index)] : nullptr;
}
