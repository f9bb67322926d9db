#pragma once
// A part of a record held to its stored size: reads past it, negative
// counts and writes throw the stream error; object references pass
// through to the underlying (project) stream.

#include "KavemApi.h"
#include "document/Stream.h"

#include <cstdint>

class KAVEM_API SECTION_INPUT : public STREAM {
public:
    SECTION_INPUT(STREAM& stream, uint32_t size) : stream_(stream), left_(size) {}

    int read(void* buffer, int n) override;
    int readObjectRef(OBJECT*& object) override;
    // The text grows as its bytes arrive: a length beyond the data fails at
    // the end of the data, not in a large allocation.
    int readString(char*& text) override;
    int write(const void*, int) override;
    int writeObjectRef(const OBJECT*) override;
    // Passes over n bytes of input.
    int skip(int n) override;
    // Passes over what is left.
    void skipRest();
    uint32_t left() const { return left_; }
    // A count of items of at least itemSize bytes each that fit in the rest.
    uint32_t count(uint32_t itemSize);

protected:
    int64_t available() override { return left_; }

private:
    void take(int n);

    STREAM& stream_;
    uint32_t left_;
};
