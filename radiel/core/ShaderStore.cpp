/*
 * Reads and builds one block of numbered entries, each made of two byte strings. The block is a
 * count and a total size, a table with an offset and a size per entry, then the entries, each led
 * by its two lengths. PackShaderStore scrambles each part by itself and then the whole block;
 * reading undoes this in reverse, the outer layer once in OpenShaderStore and the parts in
 * ReadShaderStoreEntry when an entry is asked for. ShaderStore keeps one opened block and hands
 * out copies of second parts.
 */
#include "radiel/core/ShaderStore.h"

#include "radiel/core/ShaderStoreKey.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

namespace radiel {

namespace {

uint32_t getU32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

void putU32(std::vector<uint8_t>& out, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out[at + i] = uint8_t(v >> (8 * i));
}

}  // namespace

int OpenShaderStore(const uint8_t* bytes, size_t size, uint32_t key, ShaderStoreData** out)
{
    *out = nullptr;
    if (!bytes)
        return kStoreNotFound;
    // The count and the total take 8 bytes and are read without a further check below.
    if (size < 8)
        return kStoreTooShort;
    if (size > 0xFFFFFFFFu)
        return kStoreDamaged;
    auto data = std::unique_ptr<ShaderStoreData>(new (std::nothrow) ShaderStoreData);
    if (!data)
        return kStoreNoMemory;
    try {
        data->copy.assign(bytes, bytes + size);
        // This zero lies beyond the size given to ScrambleBlock, so it stays zero.
        data->copy.push_back(0);
    } catch (const std::bad_alloc&) {
        return kStoreNoMemory;
    }
    ScrambleBlock(data->copy.data(), size, ShaderBlockKey(key, 0, uint32_t(size)));
    const uint64_t count = getU32(data->copy.data());
    const uint64_t total = getU32(data->copy.data() + 4);
    // The table must fit as well: a count of 2 needs at least 8 * 2 + 8 = 24 bytes. The reader
    // relies on this when it looks up a table row.
    if (total != size || total < 8 * count + 8)
        return kStoreDamaged;
    data->key = key;
    data->size = uint32_t(size);
    *out = data.release();
    return kStoreOk;
}

int ReadShaderStoreEntry(const ShaderStoreData* data, uint32_t number, ShaderStoreEntry** out)
{
    *out = nullptr;
    if (!data)
        return kStoreNone;
    // Row 0 would be the count and the total, since entry 1 has its row at byte 8.
    if (number == 0)
        return kStoreBadEntry;
    if (data->copy.empty())
        return kStoreNoMemory;
    const uint8_t* store = data->copy.data();
    const uint64_t count = getU32(store);
    if (number > count)
        return kStoreBadEntry;
    const uint64_t total = getU32(store + 4);
    // With number at most count and the table known to fit, 8 * number cannot wrap in 32 bits.
    const uint64_t offset = getU32(store + 8 * number);
    const uint64_t size = getU32(store + 8 * number + 4);
    // Offsets count from the end of the table: with 2 entries, offset 0 is byte 24 and offset 16
    // is byte 40.
    const uint64_t P = 8 + 8 * count + offset;
    // Sums in 64 bits: nothing wraps, and the entry lies inside the copy.
    if (offset + size > total || P + size > total || size < 8)
        return kStoreDamaged;
    const uint64_t first = getU32(store + P);
    const uint64_t second = getU32(store + P + 4);
    // The two lengths must fill the entry exactly, which keeps both copies below inside the range
    // just checked.
    if (size != first + second + 8)
        return kStoreDamaged;
    auto entry = std::unique_ptr<ShaderStoreEntry>(new (std::nothrow) ShaderStoreEntry);
    if (!entry)
        return kStoreNoMemory;
    try {
        entry->first.assign(store + P + 8, store + P + 8 + first);
        entry->first.push_back(0);
        entry->second.assign(store + P + 8 + first, store + P + 8 + first + second);
        entry->second.push_back(0);
    } catch (const std::bad_alloc&) {
        return kStoreNoMemory;
    }
    // The key depends on where the part lies in the store and on its length, so both must match
    // what PackShaderStore used. Only the part's own bytes are changed, not the zero added behind
    // them.
    ScrambleBlock(reinterpret_cast<uint8_t*>(entry->first.data()), first,
                  ShaderBlockKey(data->key, uint32_t(P + 8), uint32_t(first)));
    ScrambleBlock(reinterpret_cast<uint8_t*>(entry->second.data()), second,
                  ShaderBlockKey(data->key, uint32_t(P + 8 + first), uint32_t(second)));
    entry->firstLength = uint32_t(first);
    entry->secondLength = uint32_t(second);
    *out = entry.release();
    return kStoreOk;
}

void FreeShaderStoreEntry(ShaderStoreEntry* entry) { delete entry; }

void CloseShaderStore(ShaderStoreData* data) { delete data; }

std::vector<uint8_t> PackShaderStore(const std::vector<std::pair<std::vector<uint8_t>, std::vector<uint8_t>>>& entries,
                                     uint32_t key)
{
    const size_t n = entries.size();
    // The full size is worked out first, because the rows, lengths and parts are written by
    // position. Parts of 3 and 5 bytes make an entry of 16, plus 8 for its row.
    size_t total = 8 + 8 * n;
    for (const auto& [first, second] : entries)
        total += 8 + first.size() + second.size();
    std::vector<uint8_t> out(total, 0);
    putU32(out, 0, uint32_t(n));
    putU32(out, 4, uint32_t(total));
    size_t offset = 0;
    for (size_t i = 0; i < n; ++i) {
        const auto& [first, second] = entries[i];
        const size_t size = 8 + first.size() + second.size();
        putU32(out, 8 * (i + 1), uint32_t(offset));
        putU32(out, 8 * (i + 1) + 4, uint32_t(size));
        const size_t P = 8 + 8 * n + offset;
        putU32(out, P, uint32_t(first.size()));
        putU32(out, P + 4, uint32_t(second.size()));
        std::copy(first.begin(), first.end(), out.begin() + long(P + 8));
        std::copy(second.begin(), second.end(), out.begin() + long(P + 8 + first.size()));
        ScrambleBlock(out.data() + P + 8, first.size(), ShaderBlockKey(key, uint32_t(P + 8), uint32_t(first.size())));
        ScrambleBlock(out.data() + P + 8 + first.size(), second.size(),
                      ShaderBlockKey(key, uint32_t(P + 8 + first.size()), uint32_t(second.size())));
        offset += size;
    }
    // Must come last: it covers the finished table and lengths and goes over the parts already
    // scrambled.
    ScrambleBlock(out.data(), total, ShaderBlockKey(key, 0, uint32_t(total)));
    return out;
}

ShaderStore& ShaderStore::Instance()
{
    static ShaderStore store;
    return store;
}

int ShaderStore::OpenBytes(const uint8_t* bytes, size_t size, uint32_t key)
{
    // The former store is let go first, so a failed opening leaves none open.
    Close();
    return OpenShaderStore(bytes, size, key, &data_);
}

void ShaderStore::Close()
{
    CloseShaderStore(data_);
    data_ = nullptr;
}

int ShaderStore::GetText(uint32_t number, char** text, int* size)
{
    *text = nullptr;
    if (size)
        *size = 0;
    if (!data_)
        return -1;
    ShaderStoreEntry* entry = nullptr;
    const int code = ReadShaderStoreEntry(data_, number, &entry);
    if (code != kStoreOk)
        return code;
    // The caller owns this copy and gives it back through FreeText, which matches the array form
    // of new. It does not depend on the store staying open.
    char* copy = new (std::nothrow) char[entry->secondLength + 1];
    if (!copy) {
        FreeShaderStoreEntry(entry);
        return kStoreNoMemory;
    }
    std::memcpy(copy, entry->second.data(), entry->secondLength);
    copy[entry->secondLength] = '\0';
    *text = copy;
    if (size)
        *size = int(entry->secondLength + 1);
    FreeShaderStoreEntry(entry);
    return kStoreOk;
}

int ShaderStore::FreeText(char* text)
{
    delete[] text;
    return 0;
}

}  // namespace radiel
