/*
 * Keeps a path together with its folder, file name, base name and a shortened form for display.
 * All parts are rebuilt together whenever the path is set; the file name points into the full
 * copy, the others are buffers of their own.
 */
#include "ui/FilePath.h"

#include <cstring>

std::string SHORT_PATH(const char* path, int maxLength)
{
    if (!path)
        return {};
    const std::string text(path);
    const long n = static_cast<long>(text.size());
    if (n <= maxLength)
        return text;
    const size_t first = text.find('\\');
    const size_t last = text.rfind('\\');
    // With no backslash, or just one, there is no middle to leave out.
    if (first == std::string::npos || first == last)
        return text;
    long l = static_cast<long>(first);
    long r = static_cast<long>(last);
    const auto fits = [&](long head, long tail) { return head + (n - tail) <= maxLength; };
    // When even the first and last parts are too long, nothing is widened and the shortest form is
    // used.
    if (fits(l, r)) {
        // Head and tail take turns at gaining one folder until neither can grow.
        for (bool widened = true; widened && fits(l, r);) {
            widened = false;
            const size_t next = text.find('\\', l + 1);
            if (next != std::string::npos && long(next) != r && fits(long(next), r)) {
                l = long(next);
                widened = true;
            }
            const size_t before = text.rfind('\\', r - 1);
            if (before != std::string::npos && long(before) != l && fits(l, long(before))) {
                r = long(before);
                widened = true;
            }
        }
    }
    // Shortening must save something: C:\aa\file.txt has 14 characters, C:\...\file.txt would have
    // 15.
    if (l + 4 + (n - r) >= n)
        return text;
    return text.substr(0, l) + "\\..." + text.substr(r);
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
    // The old buffers are freed last, because text may point into one of them, as in
    // setPath(getName()).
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
        if (const char* slash = std::strrchr(full_, '\\')) {
            file_ = slash + 1;
            if (slash > full_)
                folder_ = Copy(full_, slash - full_);
        } else {
            file_ = full_;
        }
        const char* dot = std::strrchr(file_, '.');
        // Without a dot, or with one only in front as in ".cfg", there is no base name; "a.tar.gz"
        // gives "a.tar".
        if (dot && dot != file_)
            base_ = Copy(file_, dot - file_);
    }
    delete[] oldFull;
    delete[] oldFolder;
    delete[] oldDisplay;
    delete[] oldBase;
}
