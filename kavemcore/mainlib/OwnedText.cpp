/*
 * Grows one heap text by building the joined text in a new buffer and swapping it in; the other
 * appends end in append.
 */
#include "mainlib/OwnedText.h"

#include "glue_vc/Text.h"

#include <cstdio>
#include <memory>

void OwnedString::FreeOwnedBuffer()
{
    delete[] text_;
    text_ = nullptr;
}

void OwnedString::append(const char* text)
{
    // Joined before the old buffer is deleted, so text may point into the held text itself.
    char* joined = StrConcat(text_, text);
    delete[] text_;
    text_ = joined;
}

void OwnedString::appendConcat(const char* a, const char* b)
{
    const std::unique_ptr<char[]> joined(StrConcat(a, b));
    append(joined.get());
}

void OwnedString::appendFormat(const char* format, int first, int second)
{
    if (!format)
        return;
    // Measured first: the result may be longer than the format allows for.
    const int length = std::snprintf(nullptr, 0, format, first, second);
    if (length < 0)
        return;
    // One char more than the measured length, for the terminator.
    const std::unique_ptr<char[]> text(new char[static_cast<size_t>(length) + 1]);
    std::snprintf(text.get(), static_cast<size_t>(length) + 1, format, first, second);
    append(text.get());
}
