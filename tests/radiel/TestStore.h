// Shader stores made of source texts, for the tests that build programs.
#pragma once

#include "radiel/core/ShaderStore.h"
#include "radiel/core/ShaderStoreKey.h"

#include <string>
#include <vector>

inline std::vector<uint8_t> bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// Entry k is sources[k - 1].
inline std::vector<uint8_t> storeOf(const std::vector<std::string>& sources,
                                    uint32_t key = radiel::kShaderStoreKey)
{
    std::vector<std::pair<std::vector<uint8_t>, std::vector<uint8_t>>> entries;
    for (size_t i = 0; i < sources.size(); ++i)
        entries.push_back({bytes("source " + std::to_string(i + 1)), bytes(sources[i])});
    return radiel::PackShaderStore(entries, key);
}
