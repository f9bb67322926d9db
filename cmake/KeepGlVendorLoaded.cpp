// Sanitizer builds: the GL dispatch library unloads Mesa's GLX vendor
// library, and the X libraries it brought, when the last display closes.
// The leak check at exit then finds the blocks Mesa still keeps in an
// unknown module, which no suppression can name, and the thread checker
// stops at the unloading of a library its suppressions list. Held here for
// the process's life, the library and its own data stay.
#include <dlfcn.h>

namespace {
[[maybe_unused]] void* const kGlVendorKept = ::dlopen("libGLX_mesa.so.0", RTLD_LAZY | RTLD_NODELETE);
}  // namespace
