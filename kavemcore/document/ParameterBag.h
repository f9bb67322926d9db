#pragma once
// The engine's bag of typed parameters addressed by integer id: one part
// declares what it wants, another fills it in, the first reads it back
// converted to the type it needs. Value types are the property value codes
// (PropertySet.h), 5 meaning a PARAMETER_ARRAY descriptor. No locks: one
// thread at a time.

#include "document/PropertySet.h"

#include <cstdint>
#include <string>
#include <vector>

// The caller's descriptor of an array: on set the bag copies count
// elements from data, on get it points data into its own buffer.
struct PARAMETER_ARRAY {
    int32_t id = 0;
    void* data = nullptr;
    int32_t count = 0;
};

// A get or set of this id with type 5 acts on the descriptor's id.
inline constexpr int ARRAY_REDIRECT_ID = 4558;

struct PARAMETER_ENTRY {
    enum : int {
        INTEGER = 0,
        REAL = 1,
        PAIR_ARRAY = 2,
        STRING = 3,
        INT_ARRAY = 4,
        ADDRESS = 5
    };
    int32_t id = 0;
    // Bit 0: set; bits 1-3: the kind.
    int32_t flags = 0;
    union {
        int32_t i;
        double d;
        void* address;
    } value{};
    // Array kinds: two (pairs) or one int32 per element.
    std::vector<int32_t> elements;
    // String kind: the text and the longest length held since the buffer
    // was made (0: no buffer).
    std::string text;
    int32_t capacity = 0;

    int kind() const { return (flags >> 1) & 7; }
    bool isSet() const { return (flags & 1) != 0; }
};

// Ids of the recognition runs that hold the address of an object the
// caller keeps alive for the run: the sample model and the report bag.
enum : int {
    PARAMETER_SAMPLE_MODEL = 2,
    PARAMETER_REPORT_BAG = 34,
};

class KAVEM_API PARAMETER_BAG : public COUNTED_CALLBACK_LIST {
public:
    PARAMETER_BAG() = default;
    ~PARAMETER_BAG() override;

    int listIds(int* ids, int* count) override;
    // 0 done; 1 not found, unset or not convertible.
    int getValue(int id, int type, void* out) override;
    // 0 done; 1 refused (the entry unchanged).
    int setValue(int id, int type, const void* in) override;

    // Null, adding nothing, when the id is present.
    PARAMETER_ENTRY* addEntry(int id, int flags);
    void addPairArray(int id);
    void addIntArray(int id);
    void addString(int id);
    void clearAllSetFlags();
    void clearSetFlag(int id);

    // An in-process address, pointer-sized. It is never converted to or
    // from a scalar: getValue and setValue refuse it, so a copy through
    // them never carries it and an int under the id is never taken for
    // one. A scalar entry of the id becomes an address entry; false for an
    // array or string id.
    bool setAddress(int id, void* address);
    // True with *out when the id holds a set address; false for an int
    // or any other kind.
    bool getAddress(int id, void** out) const;

    // Typed reads: true with *out on success.
    bool getInt(int id, int* out) { return getValue(id, PROPERTY_INT, out) == 0; }
    bool getDouble(int id, double* out) { return getValue(id, PROPERTY_DOUBLE, out) == 0; }

    const std::vector<PARAMETER_ENTRY*>& entries() const { return entries_; }

private:
    PARAMETER_ENTRY* find(int id) const;

    std::vector<PARAMETER_ENTRY*> entries_;
};
