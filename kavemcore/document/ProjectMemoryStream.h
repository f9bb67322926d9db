#pragma once
// The memory stream of the project writer: object references resolve
// through the {object, id} pairs of the file being built.

#include "document/MemoryStream.h"

#include <unordered_map>

class KAVEM_API PROJECT_MEMORY_STREAM : public MEMORY_STREAM {
public:
    explicit PROJECT_MEMORY_STREAM(size_t initialSize);

    // Replaces the pairs by those of the directory entries; where an
    // object or an id occurs twice, the first entry holds.
    void setObjectTable(const ObjectDirectoryEntry* table, int count);

    // The object paired with the id read, null when none.
    int readObjectRef(OBJECT*& object) override;
    // The id paired with the object, 0 when none or for null.
    int writeObjectRef(const OBJECT* object) override;

private:
    std::unordered_map<uint32_t, OBJECT*> objectOfId_;
    std::unordered_map<const OBJECT*, uint32_t> idOfObject_;
};
