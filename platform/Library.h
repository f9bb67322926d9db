#pragma once
// Outside libraries loaded by name.  "Name.dll" is the file "Name.so";
// relative names are looked up beside the program only (never through a
// search path or the current folder).

#include <string>
#include <string_view>

namespace platform {

// "Pomarel.dll" -> "Pomarel.so"; a name without an extension gets ".so".
std::string moduleFileName(std::string_view name);

// Loads a library; null when the file is missing or cannot be loaded
// (lastLibraryError() says why).  Relative names resolve beside the
// program, rooted names are used as they are.
void* loadLibrary(std::string_view name);
// Same, relative names resolved in `dir`.
void* loadLibraryFrom(std::string_view dir, std::string_view name);

// The library of that name beside the program when this process has it
// loaded already; null otherwise. It is never loaded by this call. The
// handle holds a reference: release it with freeLibrary, which leaves the
// library loaded for whoever loaded it.
void* findLoadedLibrary(std::string_view name);

// The file of a library handle; empty for null or when the system does
// not tell.
std::string loadedLibraryPath(void* library);

// An entry point by plain name; null for a null handle or a missing entry.
void* findSymbol(void* library, const char* name);

// Releases a library handle; null is ignored.
void freeLibrary(void* library);

// The reason of the last failed load on this thread.
std::string lastLibraryError();
// Its system error number: ENOENT for a missing file, else the errno the
// failed open left (ENOEXEC when it left none).
int lastLibraryErrorCode();

}  // namespace platform
