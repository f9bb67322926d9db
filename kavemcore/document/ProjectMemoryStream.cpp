#include "document/ProjectMemoryStream.h"

PROJECT_MEMORY_STREAM::PROJECT_MEMORY_STREAM(size_t initialSize) : MEMORY_STREAM(initialSize) {}

void PROJECT_MEMORY_STREAM::setObjectTable(const ObjectDirectoryEntry* table, int count)
{
    objectOfId_.clear();
    idOfObject_.clear();
    for (int i = 0; table && i < count; ++i) {
        objectOfId_.emplace(table[i].objectId, table[i].object);
        if (table[i].object) {
            idOfObject_.emplace(table[i].object, table[i].objectId);
        }
    }
}

int PROJECT_MEMORY_STREAM::readObjectRef(OBJECT*& object)
{
    object = nullptr;
    const uint32_t id = ReadU32(*this);
    if (id) {
        auto found = objectOfId_.find(id);
        if (found != objectOfId_.end()) {
            object = found->second;
        }
    }
    return static_cast<int>(id);
}

int PROJECT_MEMORY_STREAM::writeObjectRef(const OBJECT* object)
{
    uint32_t id = 0;
    if (object) {
        auto found = idOfObject_.find(object);
        if (found != idOfObject_.end()) {
            id = found->second;
        }
    }
    WriteU32(*this, id);
    return static_cast<int>(id);
}
