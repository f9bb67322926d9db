#include "mainlib/EngineServices.h"

#include "platform/Paths.h"

#include <climits>
#include <cstring>
#include <string>

bool IsAbsolutePath(const char* name)
{
    if (!name || !name[0]) {
        return false;
    }
    return (name[0] == '\\' && name[1] == '\\') || name[1] == ':' || name[0] == '/';
}

bool MakeModuleRelativePath(char* destination, const char* reference, const char* name, int capacity)
{
    if (!name) {
        return false;
    }
    const std::size_t nameLength = std::strlen(name);
    if (IsAbsolutePath(name)) {
        if (capacity <= 0 || nameLength >= static_cast<std::size_t>(capacity)) {
            return false;
        }
        std::memcpy(destination, name, nameLength + 1);
        return true;
    }

    std::string base;
    if (reference) {
        // The reference's own full name, cut at its last separator.
        char full[PATH_MAX];
        if (!MakeModuleRelativePath(full, nullptr, reference, sizeof full)) {
            return false;
        }
        char* cut = std::strrchr(full, '\\');
        if (char* slash = std::strrchr(full, '/'); slash && (!cut || slash > cut)) {
            cut = slash;
        }
        if (!cut) {
            return false;
        }
        *cut = '\0';
        base = full;
    } else {
        base = platform::programDir();
    }

    if (capacity <= 0 || base.size() + nameLength + 1 >= static_cast<std::size_t>(capacity)) {
        return false;
    }
    std::memcpy(destination, base.data(), base.size());
    destination[base.size()] = '\\';
    std::memcpy(destination + base.size() + 1, name, nameLength + 1);
    return true;
}
