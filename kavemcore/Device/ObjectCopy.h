#pragma once
// Copying an engine object through its own record in memory. Object
// references and texts are not carried: a reference reads back as null and
// a text as null (writing either puts nothing into the stream).

#include "KavemApi.h"
#include "document/MemoryStream.h"

class OBJECT;

class KAVEM_API OBJECT_COPY_STREAM : public MEMORY_STREAM {
public:
    // Exactly `capacity` bytes at first; each growth takes c to 2c + 1.
    explicit OBJECT_COPY_STREAM(size_t capacity);

    // Null; reads nothing and answers 0.
    int readObjectRef(OBJECT*& object) override;
    // Writes nothing; answers 0.
    int writeObjectRef(const OBJECT* object) override;
    // Null; reads nothing and answers 0.
    int readString(char*& text) override;
    void writeString(const char* text) override;
    int sizeofObjectRef(const OBJECT* object) override;
    int sizeofString(const char* text) override;
    // Moves the write position on by n bytes; answers 0.
    int skip(int n) override;
};

// A new object of the same registered type that has read the record the
// object wrote (in a stream of 100 bytes at first); null for null, for a
// type without factory and when the record does not read back.
KAVEM_API OBJECT* CopyObjectByStream(OBJECT* object);
