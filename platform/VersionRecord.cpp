/*
 * Finds a section by name in an ELF image and copies four version numbers out of it, reading
 * through a callback so that memory and files share one parser. ElfReader goes from the
 * identification bytes to the header, the section table, the section names and then the record,
 * and checks ranges against the image size before it reads them. loadedModulePath stands apart: it
 * looks up the file of a module loaded in this process.
 */
#include "platform/VersionRecord.h"

#include "platform/Library.h"
#include "platform/Paths.h"

#include <cstdio>
#include <cstring>
#include <link.h>
#include <strings.h>
#include <sys/stat.h>

namespace platform {
namespace {

// A little-endian word of `n` bytes.
uint64_t Word(const unsigned char* p, int n)
{
    uint64_t v = 0;
    // Goes from the last byte down, so the first ends up lowest: the bytes 34 12 give 0x1234. n
    // may be at most 8.
    for (int i = n - 1; i >= 0; --i)
        v = v << 8 | p[i];
    return v;
}

// Field offsets and widths of the two ELF classes.
struct ElfLayout {
    int headerSize;
    int shoff, shoffWidth, shentsize, shnum, shstrndx;
    int sectionSize;
    int type, offset, size, width;
};

// Values follow the member order of ElfLayout. Those before sectionSize are relative to the file
// header, the last four to a section table entry.
constexpr ElfLayout kElf32 = {52, 0x20, 4, 0x2E, 0x30, 0x32, 40, 4, 16, 20, 4};
constexpr ElfLayout kElf64 = {64, 0x28, 8, 0x3A, 0x3C, 0x3E, 64, 4, 24, 32, 8};
constexpr uint32_t kNoBits = 8;

struct Section {
    uint32_t name;
    uint32_t type;
    uint64_t offset;
    uint64_t size;
};

bool Within(uint64_t offset, uint64_t size, uint64_t total)
{
    // Subtracts rather than adds, as offset + size could wrap: with offset 10, size 2^64-1 and
    // total 100 the sum would be 9 and pass, while here the size is compared with 90.
    return offset <= total && size <= total - offset;
}

class ElfReader {
public:
    // Keeps a reference to source, which must outlive the reader.
    ElfReader(const ByteSource& source, uint64_t size) : source_(source), size_(size) {}

    bool read(FileVersion* version)
    {
        unsigned char ident[16];
        // The literal is split because the hex escape would otherwise take the E as a further
        // digit. Byte 5 equal to 1 means little-endian, the one order that Word decodes.
        if (!get(0, ident, sizeof ident) || std::memcmp(ident, "\x7F" "ELF", 4) != 0 || ident[5] != 1)
            return false;
        if (ident[4] == 1)
            layout_ = &kElf32;
        else if (ident[4] == 2)
            layout_ = &kElf64;
        else
            return false;
        unsigned char header[64];
        if (!get(0, header, layout_->headerSize))
            return false;
        tableOffset_ = Word(header + layout_->shoff, layout_->shoffWidth);
        // This and the count come from 16-bit fields, so their product, the table size, cannot
        // overflow 64 bits.
        entrySize_ = Word(header + layout_->shentsize, 2);
        count_ = Word(header + layout_->shnum, 2);
        const uint64_t namesIndex = Word(header + layout_->shstrndx, 2);
        // Extended counts (0 and 0xFFFF) are not written by our tool chain.
        if (count_ == 0 || namesIndex >= count_ || entrySize_ < uint64_t(layout_->sectionSize) ||
            !Within(tableOffset_, count_ * entrySize_, size_))
            return false;
        Section names;
        if (!section(namesIndex, &names) || names.type == kNoBits || !Within(names.offset, names.size, size_))
            return false;
        // Comparing the NUL as well keeps a longer name that starts with the same text from
        // matching.
        constexpr size_t nameLength = sizeof kVersionSection;  // with its NUL
        for (uint64_t i = 0; i < count_; ++i) {
            Section s;
            if (!section(i, &s))
                return false;
            char name[nameLength];
            if (s.name >= names.size || names.size - s.name < nameLength ||
                !get(names.offset + s.name, name, nameLength) || std::memcmp(name, kVersionSection, nameLength) != 0)
                continue;
            // The first section of that name decides; if its record is bad, later ones are not
            // tried.
            return s.type != kNoBits && record(s, version);
        }
        return false;
    }

private:
    bool get(uint64_t offset, void* data, size_t n) const
    {
        return Within(offset, n, size_) && source_(offset, data, n);
    }

    // Reads the entry at the class's own size, at most 64 bytes, even when entrySize_ is larger;
    // entrySize_ just sets the stride.
    bool section(uint64_t index, Section* s) const
    {
        unsigned char entry[64];
        if (!get(tableOffset_ + index * entrySize_, entry, layout_->sectionSize))
            return false;
        s->name = static_cast<uint32_t>(Word(entry, 4));
        s->type = static_cast<uint32_t>(Word(entry + layout_->type, 4));
        s->offset = Word(entry + layout_->offset, layout_->width);
        s->size = Word(entry + layout_->size, layout_->width);
        return true;
    }

    bool record(const Section& s, FileVersion* version) const
    {
        unsigned char bytes[VERSION_RECORD_SIZE];
        // A section larger than 16 bytes is accepted and the rest ignored, but its whole extent
        // must lie in the image.
        if (s.size < sizeof bytes || !Within(s.offset, s.size, size_) || !get(s.offset, bytes, sizeof bytes) ||
            std::memcmp(bytes, kVersionMagic, sizeof kVersionMagic) != 0)
            return false;
        version->major = static_cast<uint16_t>(Word(bytes + 8, 2));
        version->minor = static_cast<uint16_t>(Word(bytes + 10, 2));
        version->build = static_cast<uint16_t>(Word(bytes + 12, 2));
        version->revision = static_cast<uint16_t>(Word(bytes + 14, 2));
        return true;
    }

    const ByteSource& source_;
    uint64_t size_;
    const ElfLayout* layout_ = nullptr;
    uint64_t tableOffset_ = 0, entrySize_ = 0, count_ = 0;
};

std::string_view BaseName(std::string_view path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

bool SameNameNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && ::strncasecmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace

bool readElfVersion(const ByteSource& source, uint64_t imageSize, FileVersion* version)
{
    // Filled first, so the caller's version is untouched on failure.
    FileVersion found;
    if (!ElfReader(source, imageSize).read(&found))
        return false;
    *version = found;
    return true;
}

bool readElfVersion(const unsigned char* image, size_t size, FileVersion* version)
{
    const ByteSource source = [image](uint64_t offset, void* data, size_t n) {
        std::memcpy(data, image + offset, n);  // the reader checked the range
        return true;
    };
    return readElfVersion(source, size, version);
}

bool readFileVersion(const std::string& path, FileVersion* version)
{
    const std::optional<std::string> found = findExisting(toNativePath(path));
    FILE* file = found ? std::fopen(found->c_str(), "rb") : nullptr;
    if (!file)
        return false;
    struct stat info;
    bool ok = false;
    // The range checks need a true image size, and st_size gives one for a regular file.
    if (::fstat(::fileno(file), &info) == 0 && S_ISREG(info.st_mode)) {
        const ByteSource source = [file](uint64_t offset, void* data, size_t n) {
            return ::fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0 && std::fread(data, 1, n, file) == n;
        };
        ok = readElfVersion(source, static_cast<uint64_t>(info.st_size), version);
    }
    std::fclose(file);
    return ok;
}

std::string loadedModulePath(std::string_view name)
{
    // "Name.dll" is the file "Name.so"; a program's name is taken as it is.
    struct Search {
        std::string wanted;
        std::string asGiven;
        std::string found;
    } search{moduleFileName(BaseName(name)), std::string(BaseName(name)), {}};
    if (search.asGiven.empty())
        return {};
    ::dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            // The callback is a plain function pointer, so the lambda captures nothing and its
            // state comes through data. Returning 1 ends the walk at the first match.
            Search* s = static_cast<Search*>(data);
            std::string path = info->dlpi_name ? info->dlpi_name : "";
            if (path.empty())
                path = programPath();  // the program itself
            const std::string_view file = BaseName(path);
            if (!SameNameNoCase(file, s->wanted) && !SameNameNoCase(file, s->asGiven))
                return 0;
            s->found = path;
            return 1;
        },
        &search);
    return search.found;
}

}  // namespace platform
