// Leak-checked builds: the GL dispatch library unloads Mesa's GLX vendor
// library when the last display closes, and the leak check at exit then
// finds the blocks Mesa still keeps in an unknown module, which no
// suppression can name. Held here for the process's life, the library's
// own data keeps them reachable.
#include <dlfcn.h>

namespace {
[[maybe_unused]] void* const kGlVendorKept = ::dlopen("libGLX_mesa.so.0", RTLD_LAZY | RTLD_NODELETE);
}  // namespace
