/*
 * Byte blobs and parameter values pass between the engine and grading modules through these
 * carriers. A blob copies its bytes on construction, and the collector owns the blobs it makes. A
 * cutting description is packed into one blob by the writer and unpacked by a reader that checks
 * each count against the blob's size before using it. Two diamond wrappers answer parameter
 * requests, one borrowing its model and the other deleting it when its references run out.
 */
#include "Diamond/ByteBlob.h"

#include "document/MemoryStream.h"
#include "document/DiamondPrice.h"

#include <algorithm>
#include <cstring>

ByteBlob::ByteBlob(int32_t type, size_t size, const void* bytes) : type_(type)
{
    const auto* begin = static_cast<const unsigned char*>(bytes);
    // A null pointer gives an empty blob whatever size was passed, so size() reports the bytes
    // held.
    if (begin && size > 0) {
        bytes_.assign(begin, begin + size);
    }
}

ByteBlob::~ByteBlob() = default;

int32_t ByteBlob::type() const { return type_; }

size_t ByteBlob::size() const { return bytes_.size(); }

bool ByteBlob::copyOut(void* destination, size_t length) const
{
    const size_t n = std::min(length, bytes_.size());
    if (n > 0) {
        std::memcpy(destination, bytes_.data(), n);
    }
    return true;
}

const unsigned char* ByteBlob::bytes() const { return bytes_.data(); }

OwnedItemDevoru::~OwnedItemDevoru() { clear(); }

bool OwnedItemDevoru::addBlob(const ByteBlob* blob)
{
    if (!blob) {
        return false;
    }
    return add(blob->type(), blob->size(), blob->bytes());
}

bool OwnedItemDevoru::add(int32_t type, size_t size, const void* bytes)
{
    // Growing before the allocation means push_back cannot throw and lose the new blob. Doubling
    // gives capacities of at least 1, 2, 4, 8.
    if (items_.size() == items_.capacity()) {
        items_.reserve(std::max<size_t>(1, items_.size() * 2));
    }
    items_.push_back(new ByteBlob(type, size, bytes));
    return true;
}

ByteBlob* OwnedItemDevoru::item(int index) const
{
    return index >= 0 && index < count() ? items_[static_cast<size_t>(index)] : nullptr;
}

void OwnedItemDevoru::clear()
{
    for (ByteBlob* blob : items_) {
        delete blob;
    }
    // Emptying the list keeps the destructor from deleting the same blobs again after an explicit
    // clear(). Pointers obtained from item() are dead from here on.
    items_.clear();
}

ByteBlob* MakeCuttingDescription(const char* cutting, const int* ids, const double* values, int count)
{
    MEMORY_STREAM stream(200);
    stream.writeString(cutting);
    // A negative count is written as zero, and ids and values are then not touched.
    const int32_t n = std::max(count, 0);
    stream.write(&n, 4);
    for (int32_t i = 0; i < n; ++i) {
        const int32_t id = ids[i];
        stream.write(&id, 4);
    }
    for (int32_t i = 0; i < n; ++i) {
        stream.write(&values[i], 8);
    }
    // The caller owns the returned blob.
    return new ByteBlob(CUTTING_DESCRIPTION_TYPE, stream.size(), stream.data());
}

bool ReadCuttingDescription(const ByteBlob& blob, CuttingDescription& out)
{
    if (blob.type() != CUTTING_DESCRIPTION_TYPE) {
        return false;
    }
    const unsigned char* bytes = blob.bytes();
    const uint64_t size = blob.size();
    uint32_t n = 0;
    uint32_t c = 0;
    if (size < 8) {
        return false;
    }
    std::memcpy(&n, bytes, 4);
    // The sum is done in 64 bits so a huge n cannot wrap. Passing it proves that the second count,
    // at offset 4 + n, lies inside the blob.
    if (uint64_t(8) + n > size) {
        return false;
    }
    std::memcpy(&c, bytes + 4 + n, 4);
    // Each parameter takes 4 bytes of id and 8 of value: a 5-byte name with 2 parameters needs 8 +
    // 5 + 24 = 37 bytes. Extra bytes at the end are accepted.
    if (uint64_t(8) + n + uint64_t(12) * c > size) {
        return false;
    }
    CuttingDescription read;
    read.name.assign(bytes + 4, bytes + 4 + n);
    read.ids.resize(c);
    read.values.resize(c);
    if (c > 0) {
        // The name can have any length, so the arrays may sit unaligned and are copied with memcpy
        // instead of being read through typed pointers.
        std::memcpy(read.ids.data(), bytes + 8 + n, size_t(4) * c);
        std::memcpy(read.values.data(), bytes + 8 + n + size_t(4) * c, size_t(8) * c);
    }
    out = std::move(read);
    return true;
}

GradingCallDiamond::GradingCallDiamond(DIAMOND_PRICE* model)
    : model_(model), adapter_(model ? model->command(10, nullptr, 0) : nullptr)
{
}

bool GradingCallDiamond::getParameter(double* out, int id)
{
    // An adapter replaces the model entirely: an id it does not answer is not tried on the model.
    DIAMOND_PRICE* source = adapter_ ? adapter_ : model_;
    double value = 0.0;
    if (!source || !source->getValueById(id, &value)) {
        return false;
    }
    *out = value;
    return true;
}

OwnedGradingDiamond::OwnedGradingDiamond(DIAMOND_PRICE* model) : model_(model) {}

OwnedGradingDiamond::~OwnedGradingDiamond() { delete model_; }

int OwnedGradingDiamond::addRef() { return ++references_; }

int OwnedGradingDiamond::release()
{
    // The count is kept in a local because the member no longer exists after delete this.
    const int left = --references_;
    if (left == 0) {
        delete this;
    }
    return left;
}

// Deletes whatever the reference count is, so no other holder may use the object afterwards.
void OwnedGradingDiamond::destroy() { delete this; }

bool OwnedGradingDiamond::getParameter(double* out, int id)
{
    double value = 0.0;
    if (!model_ || !model_->getValueById(id, &value)) {
        return false;
    }
    *out = value;
    return true;
}
