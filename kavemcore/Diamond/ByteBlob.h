#pragma once
// Byte carriers between the engine and outside grading modules: typed byte
// blobs, the owned item vector that collects them, a read-only item view,
// the cutting description blob and the diamonds a module reads parameters
// from.

#include "Diamond/GradingContract.h"
#include "KavemApi.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class DIAMOND_PRICE;

// A typed block of bytes. Its operations are module-visible slots.
class KAVEM_API ByteBlob {
public:
    ByteBlob(int32_t type, size_t size, const void* bytes);
    virtual ~ByteBlob();
    ByteBlob(const ByteBlob&) = delete;
    ByteBlob& operator=(const ByteBlob&) = delete;

    virtual int32_t type() const;
    virtual size_t size() const;
    // Copies min(length, size) bytes; true.
    virtual bool copyOut(void* destination, size_t length) const;
    virtual const unsigned char* bytes() const;

private:
    int32_t type_;
    std::vector<unsigned char> bytes_;
};

// A sink of records that owns the blobs it collected, in arrival order.
class KAVEM_API OwnedItemDevoru {
public:
    OwnedItemDevoru() = default;
    virtual ~OwnedItemDevoru();
    OwnedItemDevoru(const OwnedItemDevoru&) = delete;
    OwnedItemDevoru& operator=(const OwnedItemDevoru&) = delete;

    // Appends a copy of the blob (null is refused).
    virtual bool addBlob(const ByteBlob* blob);
    // Appends a new blob with a copy of the bytes; true.
    virtual bool add(int32_t type, size_t size, const void* bytes);

    int count() const { return static_cast<int>(items_.size()); }
    // Null outside the range.
    ByteBlob* item(int index) const;
    // Destroys the collected blobs.
    void clear();

private:
    std::vector<ByteBlob*> items_;
};

// A read-only view of item pointers; a null view counts 0.
class KAVEM_API ItemListView {
public:
    ItemListView() = default;
    ItemListView(void* const* items, int count) : items_(items), count_(items ? count : 0) {}

    virtual int count() const { return count_; }
    // Null outside the range.
    virtual void* item(int index) const { return index >= 0 && index < count_ ? items_[index] : nullptr; }

private:
    void* const* items_ = nullptr;
    int count_ = 0;
};

// The record type of a cutting description blob.
constexpr int32_t CUTTING_DESCRIPTION_TYPE = 8213;

// A cutting description blob: name, count, ids and values (no object list).
KAVEM_API ByteBlob* MakeCuttingDescription(const char* cutting, const int* ids, const double* values, int count);

// A cutting description read back.
struct CuttingDescription {
    std::vector<char> name; // without terminator
    std::vector<int32_t> ids;
    std::vector<double> values;
};

// Parses a blob of the description type; false (out untouched) for another
// type or when the counted fields do not fit the blob.
KAVEM_API bool ReadCuttingDescription(const ByteBlob& blob, CuttingDescription& out);

// The diamond handed to a module's grading call over a model being graded:
// not reference-counted. Parameters come through the model's adapter
// (command 10) when it has one, else from the model.
class KAVEM_API GradingCallDiamond final : public IGradingDiamond {
public:
    explicit GradingCallDiamond(DIAMOND_PRICE* model);

    int addRef() override { return 1; }
    int release() override { return 1; }
    void destroy() override {}
    int query(const GUID&, void**) override { return -1; }
    int query2(const GUID&, void**) override { return -1; }
    bool getParameter(double* out, int id) override;

private:
    DIAMOND_PRICE* model_;
    DIAMOND_PRICE* adapter_;
};

// A diamond owning its model, reference-counted from 1; the model is
// deleted with it.
class KAVEM_API OwnedGradingDiamond final : public IGradingDiamond {
public:
    explicit OwnedGradingDiamond(DIAMOND_PRICE* model);

    int addRef() override;
    int release() override;
    void destroy() override;
    int query(const GUID&, void**) override { return -1; }
    int query2(const GUID&, void**) override { return -1; }
    bool getParameter(double* out, int id) override;

private:
    ~OwnedGradingDiamond();

    int references_ = 1;
    DIAMOND_PRICE* model_;
};
