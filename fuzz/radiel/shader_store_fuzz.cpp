// The shader store reader: the store, then every entry it lists.
#include "FuzzSeeds.h"

#include "radiel/core/ShaderStore.h"
#include "radiel/core/ShaderStoreKey.h"

#include <cstdint>
#include <string>
#include <vector>

// Seeds are packed with the same key the entry point opens with; under another key they would not
// match the reader. One holds two entries and one holds none.
void VtFuzzWriteSeeds(const std::string& dir)
{
    auto text = [](const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); };
    VtFuzzWriteSeed(dir, "two-entries",
                    radiel::PackShaderStore({{text("01-pass.vert"), text("void main() { gl_Position = ftransform(); }")},
                                             {text("02"), text("void main() {}")}},
                                            radiel::kShaderStoreKey));
    VtFuzzWriteSeed(dir, "empty", radiel::PackShaderStore({}, radiel::kShaderStoreKey));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    radiel::ShaderStore store;
    if (store.OpenBytes(data, size, radiel::kShaderStoreKey) != 0)
        return 0;
    // Numbers 0 to 63 are asked for whatever the store holds, which also bounds the work for one
    // input.
    for (uint32_t number = 0; number < 64; ++number) {
        // Reset for each number, so that a failed read cannot hand FreeText the pointer freed in
        // the round before.
        char* text = nullptr;
        store.GetText(number, &text);
        radiel::ShaderStore::FreeText(text);
    }
    store.Close();
    return 0;
}
