// What a fuzz target source defines beside LLVMFuzzerTestOneInput, and a
// helper for writing its seeds.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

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

// The bytes a stream (anything with data() and size()) holds, for a seed.
template <class Stream>
std::vector<uint8_t> VtFuzzStreamBytes(const Stream& stream)
{
    return std::vector<uint8_t>(stream.data(), stream.data() + stream.size());
}

// The whole of a file written by a writer, for a seed; empty when missing.
inline std::string VtFuzzReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A scratch file of this process in the temporary folder, for readers that
// take a file name: "fuzz-<tag>-<pid><extension>".
inline std::string VtFuzzScratchFile(const char* tag, const char* extension) {
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp && *tmp ? tmp : "/tmp") + "/fuzz-" + tag + "-" + std::to_string(getpid()) + extension;
}

// Writes the input over the scratch file; false when it cannot be written.
inline bool VtFuzzWriteScratch(const std::string& path, const uint8_t* data, size_t size) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    if (size) std::fwrite(data, 1, size, f);  // the empty input comes as null
    std::fclose(f);
    return true;
}

// The fuzz programs run from a folder of their own: the readers look for
// their data files (the panels' pictures, modules) in the build's program
// folder instead, unless VT_PROGRAM_DIR names one.
inline void VtFuzzUseBuildProgramFolder() {
#ifdef VT_BIN_DIR
    ::setenv("VT_PROGRAM_DIR", VT_BIN_DIR, 0);
#endif
}

// A seed for a target whose first byte picks the reader: tag, then bytes.
inline std::vector<uint8_t> VtFuzzTagged(uint8_t tag, const void* data, size_t size)
{
    std::vector<uint8_t> bytes(1 + size);
    bytes[0] = tag;
    if (size > 0) std::memcpy(bytes.data() + 1, data, size);
    return bytes;
}
