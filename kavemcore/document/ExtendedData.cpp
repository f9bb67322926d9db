/*
 * Keeps typed values by key and turns them into one byte block and back. Parsed entries are
 * offsets into the block behind block_, added entries own their bytes, and parse and set take a
 * key out of one map when it enters the other. The typed setters end in set, and the fixed-size
 * getters pass through getFixed to get, which checks the kind. Until makeOwnCopy runs, the
 * caller's block must stay alive and unchanged, because get and serialize read from it.
 */
#include "document/ExtendedData.h"

#include "Geometry/numeric/streams/RecordBytes.h"

#include <atomic>
#include <cstring>

namespace {

constexpr unsigned char kMagic[4] = {'e', 'x', 'd', '1'};
constexpr uint32_t kHeaderSize = 16;
constexpr uint32_t kEntrySize = 16;
constexpr uint32_t kFormatVersion = 1;

}  // namespace

EXTENDED_DATA::EXTENDED_DATA() : references_(1), block_(nullptr) {}

// Private in the class, so outside code cannot delete a container or put one on the stack; release
// ends its life.
EXTENDED_DATA::~EXTENDED_DATA() = default;

int EXTENDED_DATA::addRef()
{
    return ++references_;
}

int EXTENDED_DATA::release()
{
    // The new count is kept in a local because the member is gone once the object has deleted
    // itself.
    const int left = --references_;
    if (left <= 0)
        delete this;
    return left;
}

int EXTENDED_DATA::version() const
{
    return 3;
}

bool EXTENDED_DATA::parse(const void* data, uint32_t size)
{
    const auto* block = static_cast<const unsigned char*>(data);
    // The size test comes before the first load, so that a block shorter than its header is not
    // read. The stored total must equal size exactly; trailing bytes make the block invalid.
    if (!block || size < kHeaderSize || LoadLE32(block) != size || std::memcmp(block + 4, kMagic, 4) != 0)
        return false;
    // Held in 64 bits so that the table size cannot wrap: 0x10000000 entries of 16 bytes would
    // come to 0 in 32 bits and pass the next test.
    const uint64_t count = LoadLE32(block + 8);
    if (uint64_t{size} < kHeaderSize + kEntrySize * count)
        return false;
    // Collected apart from the members, so that a bad entry halfway leaves the container as it
    // was.
    std::map<uint32_t, Parsed> entries;
    for (uint64_t i = 0; i < count; ++i) {
        const unsigned char* e = block + kHeaderSize + kEntrySize * i;
        const Parsed p{LoadLE32(e + 4), LoadLE32(e + 8), LoadLE32(e + 12)};
        // Added in 64 bits: offset 0xFFFFFFF0 with size 0x20 would wrap to 0x10 and look as if it
        // lay inside the block.
        if (p.size == 0 || uint64_t{p.offset} + p.size > size)
            return false;
        entries[LoadLE32(e)] = p;  // a later duplicate replaces an earlier one
    }
    // The block's value wins over an added one of the same key. Without this the key would sit in
    // both maps and be counted and written twice.
    for (const auto& entry : entries)
        added_.erase(entry.first);
    parsed_ = std::move(entries);
    ownBlock_.clear();
    block_ = block;
    return true;
}

bool EXTENDED_DATA::serialize(void* buffer, uint32_t* size)
{
    if (!size)
        return false;
    const uint64_t entries = parsed_.size() + added_.size();
    // One text "abc" needs 16 for the header, 16 for its entry and 4 for the data: 36 bytes. The
    // sum is 64-bit, as the total may exceed what the block's u32 size word can hold.
    uint64_t needed = kHeaderSize + kEntrySize * entries;
    for (const auto& [key, p] : parsed_)
        needed += p.size;
    for (const auto& [key, a] : added_)
        needed += a.data.size();
    if (needed > UINT32_MAX)
        return false;
    if (!buffer) {
        *size = static_cast<uint32_t>(needed);
        return true;
    }
    // *size is left alone here, so the caller learns the needed size from a call with a null
    // buffer.
    if (*size < needed)
        return false;
    auto* out = static_cast<unsigned char*>(buffer);
    StoreLE32(out, static_cast<uint32_t>(needed));
    std::memcpy(out + 4, kMagic, 4);
    StoreLE32(out + 8, static_cast<uint32_t>(entries));
    StoreLE32(out + 12, kFormatVersion);
    unsigned char* header = out + kHeaderSize;
    // Data starts behind the whole entry table: with two entries at 16 + 32 = 48, and if the first
    // holds 4 bytes, the second's data goes to 52.
    uint32_t offset = static_cast<uint32_t>(kHeaderSize + kEntrySize * entries);
    auto put = [&](uint32_t key, uint32_t kind, const unsigned char* data, uint32_t length) {
        StoreLE32(header, key);
        StoreLE32(header + 4, kind);
        StoreLE32(header + 8, length);
        StoreLE32(header + 12, offset);
        std::memcpy(out + offset, data, length);
        header += kEntrySize;
        offset += length;
    };
    // Parsed data is copied straight from block_, so the output buffer must not overlap the parsed
    // block.
    for (const auto& [key, p] : parsed_)
        put(key, p.kind, block_ + p.offset, p.size);
    for (const auto& [key, a] : added_)
        put(key, a.kind, a.data.data(), static_cast<uint32_t>(a.data.size()));
    *size = static_cast<uint32_t>(needed);
    return true;
}

bool EXTENDED_DATA::set(uint32_t key, uint32_t kind, const void* data, uint32_t size)
{
    if (!data || size == 0)
        return false;
    const auto* bytes = static_cast<const unsigned char*>(data);
    // Copied before either map changes, so data may be a pointer that get answered for this same
    // key.
    Added entry{kind, std::vector<unsigned char>(bytes, bytes + size)};
    parsed_.erase(key);
    added_[key] = std::move(entry);
    return true;
}

bool EXTENDED_DATA::get(uint32_t key, uint32_t kind, const void** data, uint32_t* size)
{
    const void* found = nullptr;
    uint32_t length = 0;
    if (auto a = added_.find(key); a != added_.end()) {
        if (a->second.kind != kind)
            return false;
        found = a->second.data.data();
        length = static_cast<uint32_t>(a->second.data.size());
    } else if (auto p = parsed_.find(key); p != parsed_.end()) {
        if (p->second.kind != kind)
            return false;
        found = block_ + p->second.offset;
        length = p->second.size;
    } else {
        return false;
    }
    // Both outputs are optional; with two nulls the call just tests for the key and kind.
    if (data)
        *data = found;
    if (size)
        *size = length;
    return true;
}

bool EXTENDED_DATA::set16(uint32_t key, const void* value)
{
    return set(key, EXTENDED_16, value, 16);
}

bool EXTENDED_DATA::set64(uint32_t key, const void* value)
{
    return set(key, EXTENDED_64, value, 64);
}

bool EXTENDED_DATA::set24(uint32_t key, const void* value)
{
    return set(key, EXTENDED_24, value, 24);
}

bool EXTENDED_DATA::setText(uint32_t key, const char* text)
{
    // The terminator is stored too, so "abc" takes 4 bytes and getText can find the end.
    return text && set(key, EXTENDED_TEXT, text, static_cast<uint32_t>(std::strlen(text) + 1));
}

bool EXTENDED_DATA::setDouble(uint32_t key, double value)
{
    unsigned char b[8];
    StoreLEDouble(b, value);
    return set(key, EXTENDED_DOUBLE, b, 8);
}

bool EXTENDED_DATA::setValue3(uint32_t key, uint32_t value)
{
    unsigned char b[4];
    StoreLE32(b, value);
    return set(key, EXTENDED_VALUE3, b, 4);
}

bool EXTENDED_DATA::setValue2(uint32_t key, uint32_t value)
{
    unsigned char b[4];
    StoreLE32(b, value);
    return set(key, EXTENDED_VALUE2, b, 4);
}

bool EXTENDED_DATA::setInt(uint32_t key, int32_t value)
{
    unsigned char b[4];
    StoreLE32(b, static_cast<uint32_t>(value));
    return set(key, EXTENDED_INT, b, 4);
}

bool EXTENDED_DATA::setBytes(uint32_t key, const void* data, uint32_t size)
{
    return set(key, EXTENDED_RAW, data, size);
}

bool EXTENDED_DATA::getFixed(uint32_t key, uint32_t kind, uint32_t size, void* out)
{
    const void* data = nullptr;
    uint32_t length = 0;
    // A size other than the kind's fails before the copy, so out is neither overrun nor partly
    // filled.
    if (!out || !get(key, kind, &data, &length) || length != size)
        return false;
    std::memcpy(out, data, size);
    return true;
}

bool EXTENDED_DATA::get16(uint32_t key, void* value)
{
    return getFixed(key, EXTENDED_16, 16, value);
}

bool EXTENDED_DATA::get64(uint32_t key, void* value)
{
    return getFixed(key, EXTENDED_64, 64, value);
}

bool EXTENDED_DATA::get24(uint32_t key, void* value)
{
    return getFixed(key, EXTENDED_24, 24, value);
}

bool EXTENDED_DATA::getText(uint32_t key, const char** text)
{
    const void* data = nullptr;
    uint32_t length = 0;
    // The search for the terminator stays within the entry, as a parsed block may hold a text
    // without one. The answered pointer is not a copy.
    if (!text || !get(key, EXTENDED_TEXT, &data, &length) || !std::memchr(data, 0, length))
        return false;
    *text = static_cast<const char*>(data);
    return true;
}

bool EXTENDED_DATA::getDouble(uint32_t key, double* value)
{
    unsigned char b[8];
    if (!value || !getFixed(key, EXTENDED_DOUBLE, 8, b))
        return false;
    *value = LoadLEDouble(b);
    return true;
}

bool EXTENDED_DATA::getValue3(uint32_t key, uint32_t* value)
{
    unsigned char b[4];
    if (!value || !getFixed(key, EXTENDED_VALUE3, 4, b))
        return false;
    *value = LoadLE32(b);
    return true;
}

bool EXTENDED_DATA::getValue2(uint32_t key, uint32_t* value)
{
    unsigned char b[4];
    if (!value || !getFixed(key, EXTENDED_VALUE2, 4, b))
        return false;
    *value = LoadLE32(b);
    return true;
}

bool EXTENDED_DATA::getInt(uint32_t key, int32_t* value)
{
    unsigned char b[4];
    if (!value || !getFixed(key, EXTENDED_INT, 4, b))
        return false;
    *value = static_cast<int32_t>(LoadLE32(b));
    return true;
}

bool EXTENDED_DATA::getBytes(uint32_t key, const void** data, uint32_t* size)
{
    return get(key, EXTENDED_RAW, data, size);
}

int EXTENDED_DATA::contains(uint32_t key) const
{
    return parsed_.count(key) || added_.count(key) ? 1 : 0;
}

int EXTENDED_DATA::count() const
{
    return static_cast<int>(parsed_.size() + added_.size());
}

uint32_t EXTENDED_DATA::keyAt(int i) const
{
    // 0 can also be a real key, so callers should compare i with count(). With 2 parsed and 3
    // added entries, i = 3 is the added entry at 3 - 2 = 1. Setting a parsed key renumbers
    // entries.
    if (i < 0 || i >= count())
        return 0;
    if (static_cast<size_t>(i) < parsed_.size())
        return std::next(parsed_.begin(), i)->first;
    return std::next(added_.begin(), i - static_cast<int>(parsed_.size()))->first;
}

uint32_t EXTENDED_DATA::kindAt(int i) const
{
    if (i < 0 || i >= count())
        return 0;
    if (static_cast<size_t>(i) < parsed_.size())
        return std::next(parsed_.begin(), i)->second.kind;
    return std::next(added_.begin(), i - static_cast<int>(parsed_.size()))->second.kind;
}

bool EXTENDED_DATA::makeOwnCopy()
{
    if (!block_)
        return false;
    if (!ownBlock_.empty() && block_ == ownBlock_.data())
        return true;
    // The block's first word is its size; parse has checked it against the caller's size.
    const uint32_t size = LoadLE32(block_);
    std::vector<unsigned char> copy(block_, block_ + size);
    ownBlock_ = std::move(copy);
    // Entries hold offsets, not pointers, so switching the base is enough to move them all to the
    // copy.
    block_ = ownBlock_.data();
    return true;
}

int EXTENDED_DATA::isBorrowed() const
{
    return block_ && (ownBlock_.empty() || block_ != ownBlock_.data()) ? 1 : 0;
}

void EXTENDED_DATA::clear()
{
    parsed_.clear();
    added_.clear();
    ownBlock_.clear();
    block_ = nullptr;
}

EXTENDED_DATA* MakeExtendedData()
{
    return new EXTENDED_DATA;
}

namespace {

std::atomic<EXTENDED_DATA_FACTORY> gExtendedDataFactory{&MakeExtendedData};

}  // namespace

EXTENDED_DATA_FACTORY GetExtendedDataFactory()
{
    return gExtendedDataFactory.load(std::memory_order_acquire);
}

EXTENDED_DATA_FACTORY SetExtendedDataFactory(EXTENDED_DATA_FACTORY factory)
{
    // Null becomes the default maker, so a caller of GetExtendedDataFactory gets a function it can
    // call. Release on the exchange and acquire on the load make what the installer prepared
    // visible to the thread using the factory.
    return gExtendedDataFactory.exchange(factory ? factory : &MakeExtendedData, std::memory_order_acq_rel);
}
