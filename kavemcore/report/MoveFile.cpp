/*
 * Moves a file by renaming it, and falls back to copying and then deleting the source when the two
 * names lie on different file systems.
 */
#include "report/MoveFile.h"

#include "platform/Paths.h"

#include <cerrno>
#include <cstdio>
#include <string>

namespace {

// Copies from into to, byte for byte; false (to removed) on any failure.
bool MoveFileCopy(const std::string& from, const std::string& to)
{
    FILE* in = std::fopen(from.c_str(), "rb");
    if (!in)
        return false;
    FILE* out = std::fopen(to.c_str(), "wb");
    if (!out) {
        std::fclose(in);
        return false;
    }
    char buffer[1 << 16];
    bool ok = true;
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0)
        if (std::fwrite(buffer, 1, n, out) != n) {
            ok = false;
            break;
        }
    // fread answers 0 both at the end and on an error; only ferror tells them apart.
    ok = ok && !std::ferror(in);
    std::fclose(in);
    // Closing writes out the buffered rest, so its result counts. It stands before ok so that the
    // file is closed after an earlier failure too.
    ok = std::fclose(out) == 0 && ok;
    if (!ok)
        std::remove(to.c_str());
    return ok;
}

}  // namespace

bool MoveFileTo(const char* from, const char* to)
{
    if (!from || !to || !*from || !*to || platform::hasDriveLetter(from) || platform::hasDriveLetter(to))
        return false;
    const std::string source = platform::toNativePath(from);
    const std::string target = platform::toNativePath(to);
    if (std::rename(source.c_str(), target.c_str()) == 0)
        return true;
    if (errno != EXDEV)
        return false;
    if (!MoveFileCopy(source, target))
        return false;
    // The source goes only once the copy is complete and closed.
    return std::remove(source.c_str()) == 0;
}
