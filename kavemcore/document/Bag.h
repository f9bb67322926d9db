#pragma once
// BAG: a named, ordered list of references to document objects, each with
// a 32-bit value beside it, stored with the project (record "OBB0"). A
// reference whose target is deleted reads as a null entry. Main thread
// only.
//
// INCLUSION_PANEL_DATA: the working data of an inclusion panel; it is not
// stored and owns what its lists hold.

#include "KavemApi.h"
#include "devoru/Devoru.h"
#include "mainlib/Object.h"
#include "mainlib/LinkList.h"

#include <cstdint>
#include <memory>
#include <vector>

enum : int {
    BAG_TYPE = 0x1C00,
    INCLUSION_PANEL_DATA_TYPE = 0x052D,
};

class KAVEM_API BAG : public OBJECT {
public:
    BAG();
    ~BAG() override;

    int getType() const override;
    const char* getName() const override;
    // Stores a copy; null clears the name.
    void setName(const char* name) override;
    // n x (reference + 4) + the name's size + 8.
    int getSize(STREAM& stream) override;
    // Appends the stored entries to the bag. A count that the record
    // cannot hold throws the stream error before any entry is read.
    void read(STREAM& stream) override;
    void write(STREAM& stream) override;
    const char* getTypeName() const override;

    void add(OBJECT* object, uint32_t value);
    // At index clamped to 0..count.
    void insert(OBJECT* object, uint32_t value, int index);
    // Removes every entry whose object is object; answers the count left.
    int removeObject(OBJECT* object);
    // Removes entry index; answers its value (0 outside the range).
    uint32_t removeAt(int index);
    void clear();
    // Null outside the range or for a deleted target.
    OBJECT* object(int index) const;
    // 0 outside the range.
    uint32_t value(int index) const;
    // Nothing outside the range.
    void setValue(int index, uint32_t value);
    int count() const;

private:
    LinkList references_;
    std::vector<uint32_t> values_;
    char* name_ = nullptr;
};

// 1 for a non-null object of type 0x1C00.
KAVEM_API int IsBag(const OBJECT* object);

// The registered factory of "Bag": a new bag linked to FiguresRoot.
KAVEM_API OBJECT* NewRootBag();

class KAVEM_API INCLUSION_PANEL_DATA : public OBJECT {
public:
    INCLUSION_PANEL_DATA() = default;
    // Deletes the held objects and releases the shared items.
    ~INCLUSION_PANEL_DATA() override;

    int getType() const override;

    DEVORU origin{0, 0, 0};
    DEVORU axis{1, 0, 0};
    std::vector<std::unique_ptr<OBJECT>> objects;
    std::vector<std::shared_ptr<void>> shared;
    std::vector<DEVORU> points;
    std::vector<int32_t> values;
    int32_t word1 = 0;
    int32_t word2 = 0;
};
