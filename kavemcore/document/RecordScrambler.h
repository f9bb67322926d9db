#pragma once
// RecordScrambler: a stream over another stream whose bytes pass a
// byte-wise transform keyed by a 64-byte table of the program's own, with
// the previous scrambled byte chained in. Writing through it scrambles,
// reading through it unscrambles; one scrambler serves one direction and
// one record (its position and chain start at the first byte).

#include "mainlib/Stream.h"

#include <cstdint>

class KAVEM_API RecordScrambler : public STREAM {
public:
    // limit: the bytes the inner stream holds for reading (-1: unknown);
    // it bounds what a stored length may ask for.
    explicit RecordScrambler(STREAM& inner, int64_t limit = -1) : inner_(inner), left_(limit) {}

    int read(void* buffer, int n) override;
    // Four scrambled bytes read as a u32 id; no object behind it.
    int readObjectRef(OBJECT*& object) override;
    int write(const void* data, int n) override;
    // Writes a u32 0.
    int writeObjectRef(const OBJECT* object) override;
    // Writing: n scrambled zero bytes. Reading passes over n bytes (see
    // skipInput).
    int skip(int n) override;

protected:
    int64_t available() override;
    void skipInput(uint64_t n) override;

private:
    STREAM& inner_;
    uint32_t position_ = 0;
    uint8_t previous_ = 0x5A;
    int64_t left_;
};
