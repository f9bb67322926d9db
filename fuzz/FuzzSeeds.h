// What a fuzz target source defines beside LLVMFuzzerTestOneInput, and a
// helper for writing its seeds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

// Writes the target's seed inputs (made by our own writers) into `dir`.
void VtFuzzWriteSeeds(const std::string& dir);

inline void VtFuzzWriteSeed(const std::string& dir, const std::string& name, const void* data, size_t size) {
    std::ofstream out(dir + "/" + name, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}

inline void VtFuzzWriteSeed(const std::string& dir, const std::string& name, const std::vector<uint8_t>& bytes) {
    VtFuzzWriteSeed(dir, name, bytes.data(), bytes.size());
}

inline void VtFuzzWriteSeed(const std::string& dir, const std::string& name, const std::string& text) {
    VtFuzzWriteSeed(dir, name, text.data(), text.size());
}
