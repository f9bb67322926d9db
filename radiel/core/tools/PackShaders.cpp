// Build step: packs the GPU program sources into the scrambled shader
// store, entry k being the k-th source file given.
//   PackShaders <out> <source 1> <source 2> ...
#include "radiel/core/ShaderStore.h"
#include "radiel/core/ShaderStoreKey.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <out> <sources...>\n", argv[0]);
        return 2;
    }
    std::vector<std::pair<std::vector<uint8_t>, std::vector<uint8_t>>> entries;
    for (int i = 2; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "cannot read %s\n", argv[i]);
            return 1;
        }
        std::vector<uint8_t> text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string name = argv[i];
        const std::string base = name.substr(name.find_last_of('/') + 1);
        entries.push_back({std::vector<uint8_t>(base.begin(), base.end()), std::move(text)});
    }
    const std::vector<uint8_t> store = radiel::PackShaderStore(entries, radiel::kShaderStoreKey);
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(store.data()), std::streamsize(store.size()));
    return out ? 0 : 1;
}
