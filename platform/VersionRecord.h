#pragma once
// The version record that the build stamps into every program and library
// of the system, and its reader. The record is the ELF section
// ".vt_version": the 8 bytes "VTVERSN1", then major, minor, build and
// revision as little-endian 16-bit words.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace platform {

inline constexpr char kVersionSection[] = ".vt_version";
inline constexpr char kVersionMagic[8] = {'V', 'T', 'V', 'E', 'R', 'S', 'N', '1'};
enum : int { VERSION_RECORD_SIZE = 16 };

struct FileVersion {
    uint16_t major = 0;
    uint16_t minor = 0;
    uint16_t build = 0;
    uint16_t revision = 0;
};

// Reads `size` bytes at `offset` of the image into `data`; false when they
// are not all there.
using ByteSource = std::function<bool(uint64_t offset, void* data, size_t size)>;

// The version record of a little-endian ELF image (32 or 64 bits) of
// `imageSize` bytes; false when the image is no such file, has no record or
// any header, table or name lies outside the image.
bool readElfVersion(const ByteSource& source, uint64_t imageSize, FileVersion* version);
// The same over bytes in memory.
bool readElfVersion(const unsigned char* image, size_t size, FileVersion* version);
// The same over a file (a stored path: backslashes and case as the path
// helpers take them); false when it cannot be opened.
bool readFileVersion(const std::string& path, FileVersion* version);

// The file of a library loaded in this process (or of the program itself)
// whose file name is `name` as given or with "Name.dll" made "Name.so" (and
// ".so" added to a name without an extension), compared without case;
// empty when none is loaded.
std::string loadedModulePath(std::string_view name);

}  // namespace platform
