#pragma once
// A holder of one heap text (new[]/delete[]) that grows by appending.

#include "KavemApi.h"

class KAVEM_API OwnedString {
public:
    OwnedString() = default;
    OwnedString(const OwnedString&) = delete;
    OwnedString& operator=(const OwnedString&) = delete;
    ~OwnedString() { FreeOwnedBuffer(); }

    // Deletes the held text; none is held after.
    void FreeOwnedBuffer();
    // The held text followed by text.
    void append(const char* text);
    // Appends a followed by b.
    void appendConcat(const char* a, const char* b);
    // Appends the integers formatted by format (printf rules, one or two
    // int conversions), however long the result.
    void appendFormat(const char* format, int first, int second = 0);

    const char* get() const { return text_; }

private:
    char* text_ = nullptr;
};
