#include "ui/desktop/FilePath.h"

#include <cstring>

namespace {

constexpr const char* kFilePathSeparators = "\\/";

const char* LastFilePathSeparator(const char* text)
{
    const char* back = std::strrchr(text, '\\');
    const char* slash = std::strrchr(text, '/');
    if (!back || !slash)
        return back ? back : slash;
    return back > slash ? back : slash;
}

}  // namespace

std::string SHORT_PATH(const char* path, int maxLength)
{
    if (!path)
        return {};
    const std::string text(path);
    const long n = static_cast<long>(text.size());
    if (n <= maxLength)
        return text;
    const size_t first = text.find_first_of(kFilePathSeparators);
    const size_t last = text.find_last_of(kFilePathSeparators);
    if (first == std::string::npos || first == last)
        return text;
    long l = static_cast<long>(first);
    long r = static_cast<long>(last);
    const auto fits = [&](long head, long tail) { return head + (n - tail) <= maxLength; };
    if (fits(l, r)) {
        for (bool widened = true; widened && fits(l, r);) {
            widened = false;
            const size_t next = text.find_first_of(kFilePathSeparators, l + 1);
            if (next != std::string::npos && long(next) != r && fits(long(next), r)) {
                l = long(next);
                widened = true;
            }
            const size_t before = text.find_last_of(kFilePathSeparators, r - 1);
            if (before != std::string::npos && long(before) != l && fits(l, long(before))) {
                r = long(before);
                widened = true;
            }
        }
    }
    if (l + 4 + (n - r) >= n)
        return text;
    // The marker takes the separator at R.
    return text.substr(0, l) + text[r] + "..." + text.substr(r);
}

namespace {

char* Copy(const char* text, size_t n)
{
    char* copy = new char[n + 1];
    std::memcpy(copy, text, n);
    copy[n] = 0;
    return copy;
}

}  // namespace

FILE_PATH::FILE_PATH(const char* path, int maxDisplay) : maxDisplay_(maxDisplay)
{
    setPath(path);
}

FILE_PATH::~FILE_PATH()
{
    setPath(nullptr);
}

const char* FILE_PATH::getName() const
{
    return file_;
}

void FILE_PATH::setName(const char* name)
{
    setPath(name);
}

void FILE_PATH::setPath(const char* text)
{
    char* oldFull = full_;
    char* oldFolder = folder_;
    char* oldDisplay = display_;
    char* oldBase = base_;
    full_ = folder_ = display_ = base_ = nullptr;
    file_ = nullptr;
    if (text) {
        full_ = Copy(text, std::strlen(text));
        const std::string shown = SHORT_PATH(full_, maxDisplay_);
        display_ = Copy(shown.c_str(), shown.size());
        if (const char* slash = LastFilePathSeparator(full_)) {
            file_ = slash + 1;
            if (slash > full_)
                folder_ = Copy(full_, slash - full_);
        } else {
            file_ = full_;
        }
        const char* dot = std::strrchr(file_, '.');
        if (dot && dot != file_)
            base_ = Copy(file_, dot - file_);
    }
    delete[] oldFull;
    delete[] oldFolder;
    delete[] oldDisplay;
    delete[] oldBase;
}
