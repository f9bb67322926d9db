/*
 * Wraps library loading, an off-screen OpenGL context, path texts and printf formatting. The
 * functions that take a path text apart split at the backslash alone, so a path with forward
 * slashes must go through NormalizeSlashes first. Questions to the file system go through
 * native(), which converts the text to the platform's form. Failures come back as false, except in
 * DLL::Load, which throws.
 */
#include "radiel/qvl/Runtime.h"

#include "platform/Library.h"
#include "platform/Paths.h"

#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace qvl {

namespace fs = std::filesystem;

namespace {

fs::path native(const std::string& path) { return fs::path(platform::toNativePath(path)); }

}  // namespace

DLL::~DLL()
{
    if (module_)
        platform::freeLibrary(module_);
}

void DLL::Load()
{
    // A repeated call keeps the first handle, so the destructor has one handle to free. After a
    // throw module_ is still null and a later call tries again.
    if (module_)
        return;
    module_ = platform::loadLibrary(platform::toNativePath(fileName_));
    if (!module_) {
        std::string message;
        FormatString(message, "Can't  find DLL '%s'. \nTry reinstalling the application", fileName_.c_str());
        throw Exception(message);
    }
}

void* DLL::GetProcAddress(const char* name) const { return platform::findSymbol(module_, name); }

bool GLRC::Create()
{
    std::string error;
    // owns_ remembers the outcome, so MakeCurrent refuses until a Create has succeeded.
    owns_ = context_.Create(16, 16, error, false);
    return owns_;
}

bool GLRC::MakeCurrent() { return owns_ && (context_.IsCurrent() || context_.MakeCurrent()); }

bool FileExists(const std::string& path)
{
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(native(path), ec);
}

bool DirectoryExists(const std::string& path)
{
    std::error_code ec;
    return !path.empty() && fs::is_directory(native(path), ec);
}

void NormalizeSlashes(std::string& path)
{
    for (char& c : path)
        if (c == '/')
            c = '\\';
}

std::string GetDirectoryPart(const std::string& path)
{
    const size_t last = path.rfind('\\');
    if (last == std::string::npos)
        return {};
    if (last == 0)
        return "\\";
    // A drive root keeps its backslash: in "C:\b.jpg" last is 2 and three characters are returned.
    // "C:" alone would mean the drive's current directory.
    if (path[last - 1] == ':')
        return path.substr(0, last + 1);
    return path.substr(0, last);
}

std::string GetFileNamePart(const std::string& path)
{
    const size_t last = path.rfind('\\');
    return last == std::string::npos ? path : path.substr(last + 1);
}

std::string GetFileTitle(const std::string& path)
{
    const std::string name = GetFileNamePart(path);
    // The dot is searched in the name alone, so one in a directory does not count: "C:\a.b\c"
    // gives "c", and "x.tar.gz" gives "x.tar".
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string GetFileExtension(const std::string& path)
{
    const std::string name = GetFileNamePart(path);
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

std::string MakeFilePath(const std::string& directory, const std::string& name, const std::string& extension)
{
    std::string out = directory;
    if (!out.empty() && out.back() != '\\' && out.back() != '/')
        out += '\\';
    out += name;
    if (!extension.empty()) {
        // "jpg" and ".jpg" give the same result, so what GetFileExtension returns can be passed
        // back as it is.
        if (extension.front() != '.')
            out += '.';
        out += extension;
    }
    NormalizeSlashes(out);
    return out;
}

bool GetCurrentDirectoryPath(std::string& out)
{
    std::error_code ec;
    const fs::path p = fs::current_path(ec);
    if (ec)
        return false;
    out = p.string();
    return true;
}

bool GetExecutablePath(std::string& out)
{
    out = platform::programPath();
    if (out.empty())
        return false;
    NormalizeSlashes(out);
    return true;
}

bool MakeAbsolutePath(std::string& path, const std::string& base)
{
    std::error_code ec;
    fs::path root;
    if (base.empty()) {
        root = fs::current_path(ec);
        if (ec)
            return false;
    } else {
        root = native(base);
        if (!fs::is_directory(root, ec))
            return false;
        root = fs::absolute(root, ec);
        if (ec)
            return false;
    }
    // An absolute path replaces root in the join. The dots are resolved on the text, without
    // following links, and path is assigned last so that a failure leaves it unchanged.
    std::string result = (root / native(path)).lexically_normal().string();
    NormalizeSlashes(result);
    path = result;
    return true;
}

void FormatString(std::string& target, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list copy;
    // The measuring pass uses up its argument list, so it gets a copy and args stays fresh for the
    // writing pass.
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    // Built apart from target, because an argument may point into target's own text. A failed or
    // empty format leaves target empty.
    std::string out;
    if (length > 0) {
        out.resize(size_t(length) + 1);
        std::vsnprintf(out.data(), out.size(), format, args);
        out.resize(size_t(length));
    }
    va_end(args);
    target = std::move(out);
}

}  // namespace qvl
