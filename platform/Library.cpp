#include "platform/Library.h"

#include "platform/Paths.h"

#include <cerrno>
#include <dlfcn.h>
#include <link.h>
#include <strings.h>

namespace platform {

static thread_local std::string g_lastError;
static thread_local int g_lastErrorCode = 0;

std::string moduleFileName(std::string_view name) {
    std::string s = toNativePath(name);
    size_t slash = s.rfind('/');
    size_t dot = s.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return s + ".so";
    if (::strcasecmp(s.c_str() + dot, ".dll") == 0) return s.substr(0, dot) + ".so";
    return s;
}

void* loadLibraryFrom(std::string_view dir, std::string_view name) {
    if (name.empty()) {
        g_lastError = "empty library name";
        g_lastErrorCode = ENOENT;
        return nullptr;
    }
    std::string file = moduleFileName(name);
    std::string full = isRootedPath(file) ? file : joinPath(dir, file);
    auto found = findExisting(full);
    if (!found) {
        g_lastError = "library not found: " + full;
        g_lastErrorCode = ENOENT;
        return nullptr;
    }
    errno = 0;
    void* h = ::dlopen(found->c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!h) {
        g_lastErrorCode = errno ? errno : ENOEXEC;
        const char* e = ::dlerror();
        g_lastError = e ? e : "cannot load " + *found;
    }
    return h;
}

void* loadLibrary(std::string_view name) { return loadLibraryFrom(programDir(), name); }

void* findLoadedLibrary(std::string_view name) {
    if (name.empty()) return nullptr;
    const std::string file = moduleFileName(name);
    const std::string full = isRootedPath(file) ? file : joinPath(programDir(), file);
    auto found = findExisting(full);
    if (!found) return nullptr;
    return ::dlopen(found->c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
}

std::string loadedLibraryPath(void* library) {
    link_map* map = nullptr;
    if (!library || ::dlinfo(library, RTLD_DI_LINKMAP, &map) != 0 || !map || !map->l_name) return {};
    return map->l_name;
}

void* findSymbol(void* library, const char* name) {
    if (!library || !name) return nullptr;
    ::dlerror();
    return ::dlsym(library, name);
}

void freeLibrary(void* library) {
    if (library) ::dlclose(library);
}

std::string lastLibraryError() { return g_lastError; }

int lastLibraryErrorCode() { return g_lastErrorCode; }

}  // namespace platform
