// Files as bytes for the image reader tests: a scratch folder, whole-file
// reads and writes, little-endian fields and pictures top row first.
#pragma once

#include "platform/Paths.h"
#include "radiel/qvl/Image.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace image_file_bytes {

// A path in the tests' scratch folder.
inline std::string scratch(const std::string& name)
{
    const std::string dir = platform::tempDir() + "/radiel-image-files";
    std::filesystem::create_directories(dir);
    return dir + "/" + name;
}

inline std::vector<uint8_t> fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline void put16(std::vector<uint8_t>& b, uint32_t v)
{
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}

inline void put32(std::vector<uint8_t>& b, uint32_t v)
{
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

}  // namespace image_file_bytes
