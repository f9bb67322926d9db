#include "radiel/core/ShaderStore.h"
#include "radiel/core/ShaderStoreKey.h"

// The store packed at build time from radiel/renderer/shaders/.
extern const unsigned char RadielShaderStore[];
extern const std::size_t RadielShaderStore_size;

namespace radiel {

int ShaderStore::Open() { return OpenBytes(RadielShaderStore, RadielShaderStore_size, kShaderStoreKey); }

}  // namespace radiel
