#include "Device/ObjectCopy.h"

#include "mainlib/Object.h"
#include "document/TypeRegistry.h"
#include "glue_vc/EngineError.h"

OBJECT_COPY_STREAM::OBJECT_COPY_STREAM(size_t capacity) : MEMORY_STREAM(capacity, ExactCapacity{}) {}

int OBJECT_COPY_STREAM::readObjectRef(OBJECT*& object)
{
    object = nullptr;
    return 0;
}

int OBJECT_COPY_STREAM::writeObjectRef(const OBJECT*) { return 0; }

int OBJECT_COPY_STREAM::readString(char*& text)
{
    text = nullptr;
    return 0;
}

void OBJECT_COPY_STREAM::writeString(const char*) {}

int OBJECT_COPY_STREAM::sizeofObjectRef(const OBJECT*) { return 0; }

int OBJECT_COPY_STREAM::sizeofString(const char*) { return 0; }

int OBJECT_COPY_STREAM::skip(int n)
{
    MEMORY_STREAM::skip(n);
    return 0;
}

OBJECT* CopyObjectByStream(OBJECT* object)
{
    if (!object)
        return nullptr;
    OBJECT* copy = CreateObjectOfType(object->getType());
    if (!copy)
        return nullptr;
    try {
        OBJECT_COPY_STREAM stream(100);
        object->write(stream);
        copy->read(stream);
    } catch (const _ErrorState&) {
        delete copy;
        return nullptr;
    }
    return copy;
}
