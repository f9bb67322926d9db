#pragma once
// The archive object of the compression module (Arcshim.so): the viewer
// packs a project image into a ".vtrz" file and unpacks one through it.
// The module exports the factory "CreateZipper" (extern "C", no
// arguments); the object starts with one reference.

#include <cstdint>

class IVitrelArchive {
public:
    virtual int AddRef() = 0;
    virtual int Release() = 0;
    // Three operations the viewer does not call; they answer false.
    virtual bool Reserved1() = 0;
    virtual bool Reserved2() = 0;
    virtual bool Reserved3() = 0;
    // Writes the file target as an archive of one member, innerName,
    // holding the bytes; a failure leaves an existing target as it was.
    virtual bool Compress(const void* data, uint32_t length, const char* innerName, const char* targetPath) = 0;
    // Unpacks the first member of the archive; false (content unchanged)
    // for a missing file, a damaged archive or content above the cap.
    virtual bool Open(const char* path) = 0;
    // The unpacked content of the last successful Open, owned by the object.
    virtual uint32_t Size() = 0;
    virtual const uint8_t* Data() = 0;
    // Last, after the listed operations; the last Release deletes.
    virtual ~IVitrelArchive() = default;
};

extern "C" {
typedef IVitrelArchive* (*CreateZipperProc)();
}

// The most unpacked content Open accepts (1 GiB).
constexpr uint64_t ARCHIVE_CONTENT_CAP = uint64_t(1) << 30;
