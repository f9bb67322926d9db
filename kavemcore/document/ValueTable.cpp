// The "APD1" record of a model's attached values and its tagless form.
//
// Each entry holds a value's kind, its byte size n and the n bytes it
// writes. A value is written into memory first, so that n is what it
// really wrote, and read back from exactly its n bytes, so that a value
// that reads fewer or more cannot shift the entries after it.

#include "document/DiamondPrice.h"

#include "document/MemoryStream.h"
#include "Geometry/QualityCodes.h"
#include "mainlib/Stream.h"
#include "mainlib/HashTable.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr unsigned char kValueTableTag[4] = {'A', 'P', 'D', '1'};
constexpr int kTagSize = 4;
constexpr int kEntryHeadSize = 8;
// Bytes copied at a time while an entry's data is taken in.
constexpr int kChunk = 64 * 1024;

// The values of a table in walk order.
std::vector<const QUALITY_CODES*> ValuesOf(const HashTable* table)
{
    std::vector<const QUALITY_CODES*> values;
    if (!table) {
        return values;
    }
    HashTable::Iterator it;
    table->beginIteration(it);
    uintptr_t value = 0;
    while (table->next(it, nullptr, &value)) {
        values.push_back(reinterpret_cast<const QUALITY_CODES*>(value));
    }
    return values;
}

void WriteEntries(const HashTable* table, STREAM& stream)
{
    const std::vector<const QUALITY_CODES*> values = ValuesOf(table);
    WriteU32(stream, static_cast<uint32_t>(values.size()));
    for (const QUALITY_CODES* value : values) {
        MEMORY_STREAM bytes(static_cast<size_t>(std::max(value->byteSize(), 0)));
        value->write(bytes);
        if (bytes.size() > INT_MAX) {
            ThrowStreamError();
        }
        WriteU32(stream, static_cast<uint32_t>(value->typeCode()));
        WriteU32(stream, static_cast<uint32_t>(bytes.size()));
        if (bytes.size()) {
            stream.write(bytes.data(), static_cast<int>(bytes.size()));
        }
    }
}

// Owns the values read so far until the whole list is in.
// Reads the count and the entries; the values made, in stream order.
std::vector<QUALITY_CODES*> ReadEntries(STREAM& stream)
{
    const uint32_t count = ReadU32(stream);
    PENDING_VALUES made;
    std::vector<unsigned char> chunk;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t kind = ReadU32(stream);
        const uint32_t size = ReadU32(stream);
        if (size > INT_MAX) {
            ThrowStreamError();
        }
        // The entry's bytes, taken in piece by piece so that a size beyond
        // the data fails at the end of the data, not in a huge allocation.
        MEMORY_STREAM bytes(0);
        for (uint32_t done = 0; done < size;) {
            const int n = static_cast<int>(std::min<uint32_t>(size - done, kChunk));
            chunk.resize(static_cast<size_t>(n));
            stream.read(chunk.data(), n);
            bytes.write(chunk.data(), n);
            done += static_cast<uint32_t>(n);
        }
        DIAMOND_SERVICES* services = InstalledDiamondServices();
        std::unique_ptr<QUALITY_CODES, void (*)(QUALITY_CODES*)> value(
            services ? services->createValue(static_cast<int>(kind)) : nullptr, ReleaseDiamondValue);
        if (!value) {
            continue;  // unknown kind: its bytes are passed over
        }
        value->read(bytes);
        made.add(value.release());
    }
    return made.take();
}

}  // namespace

int ValueTableSize(const HashTable* table)
{
    int size = 4;
    for (const QUALITY_CODES* value : ValuesOf(table)) {
        size += kEntryHeadSize + value->byteSize();
    }
    return size;
}

void WriteValueTable(const HashTable* table, STREAM& stream)
{
    WriteEntries(table, stream);
}

void ReadValueTable(STREAM& stream, RECEIVE_VALUE receive, void* userData)
{
    for (QUALITY_CODES* value : ReadEntries(stream)) {
        receive(value, userData);
    }
}

void AttachValueToTable(QUALITY_CODES* value, void* userData)
{
    if (!value) {
        return;
    }
    auto& table = *static_cast<HashTable**>(userData);
    if (!table) {
        table = new HashTable();
        table->useIntKeys();
    }
    const auto key = static_cast<uintptr_t>(static_cast<intptr_t>(value->value4()));
    auto* previous = reinterpret_cast<QUALITY_CODES*>(table->insert(key, reinterpret_cast<uintptr_t>(value)));
    if (previous && previous != value) {
        delete previous;
    }
}

int DIAMOND_PRICE::valueTableSize()
{
    return kTagSize + ValueTableSize(values_);
}

void DIAMOND_PRICE::writeValueTable(STREAM& stream)
{
    stream.write(kValueTableTag, kTagSize);
    WriteEntries(values_, stream);
}

void DIAMOND_PRICE::readValueTable(STREAM& stream)
{
    PENDING_VALUES pending;
    readValueTable(stream, pending);
    attachValues(pending);
}

void DIAMOND_PRICE::readValueTable(STREAM& stream, PENDING_VALUES& pending)
{
    unsigned char tag[kTagSize];
    stream.read(tag, kTagSize);
    if (std::memcmp(tag, kValueTableTag, kTagSize) != 0) {
        ThrowStreamError();
    }
    for (QUALITY_CODES* value : ReadEntries(stream)) {
        pending.add(value);
    }
}

void DIAMOND_PRICE::attachValues(PENDING_VALUES& pending)
{
    for (QUALITY_CODES* value : pending.take()) {
        attachValue(value);
    }
}

PENDING_VALUES::~PENDING_VALUES()
{
    for (QUALITY_CODES* value : values_) {
        ReleaseDiamondValue(value);
    }
}
