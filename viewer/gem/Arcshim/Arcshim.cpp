// The compression module: ".vtrz" files are zip archives of one member
// (the project image), written and read with minizip.

#include "viewer/automation/BlwInterface.h"
#include "viewer/gem/ArchiveContract.h"

#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

class Archive final : public TBlwRefCounted<IVitrelArchive> {
public:
    bool Reserved1() override { return false; }
    bool Reserved2() override { return false; }
    bool Reserved3() override { return false; }
    bool Compress(const void* data, uint32_t length, const char* innerName, const char* targetPath) override;
    bool Open(const char* path) override;
    uint32_t Size() override { return uint32_t(content_.size()); }
    const uint8_t* Data() override { return content_.data(); }

private:
    // Replaced only by a successful Open, which also ends the validity of pointers Data gave out
    // earlier.
    std::vector<uint8_t> content_;
};

bool WriteMember(zipFile zip, const void* data, uint32_t length, const char* innerName)
{
    zip_fileinfo info{};
    if (zipOpenNewFileInZip(zip, innerName, &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                            Z_DEFAULT_COMPRESSION) != ZIP_OK)
        return false;
    // The member is closed even after a failed write, so the archive can still be closed in order.
    // An empty member needs no write call.
    const bool written = length == 0 || zipWriteInFileInZip(zip, data, length) == ZIP_OK;
    return zipCloseFileInZip(zip) == ZIP_OK && written;
}

bool Archive::Compress(const void* data, uint32_t length, const char* innerName, const char* targetPath)
{
    // Null data is accepted together with length 0, which makes an archive with one empty member.
    if ((!data && length) || !innerName || !*innerName || !targetPath || !*targetPath)
        return false;
    // Written beside the target and renamed over it only when complete.
    std::string temp = std::string(targetPath) + ".XXXXXX";
    // mkstemp replaces the six X characters in place, so temp holds the real file name afterwards.
    // Being in the target's folder, the file can be renamed without crossing file systems.
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return false;
    // The mode an ordinary new file gets, not mkstemp's private one.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    ::close(fd);
    bool done = false;
    if (zipFile zip = zipOpen64(temp.c_str(), APPEND_STATUS_CREATE)) {
        const bool member = WriteMember(zip, data, length, innerName);
        // zipClose stands first so that it runs even when the member failed: it writes the
        // directory and frees the handle.
        done = zipClose(zip, nullptr) == ZIP_OK && member;
    }
    if (done)
        done = std::rename(temp.c_str(), targetPath) == 0;
    // Also reached when the rename fails, so no temporary file is left behind.
    if (!done)
        std::remove(temp.c_str());
    return done;
}

bool Archive::Open(const char* path)
{
    if (!path)
        return false;
    unzFile zip = unzOpen64(path);
    if (!zip)
        return false;
    bool done = false;
    unz_file_info64 info{};
    // The claimed size is tested against the cap before any memory is taken for it.
    if (unzGoToFirstFile(zip) == UNZ_OK &&
        unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) == UNZ_OK &&
        info.uncompressed_size <= ARCHIVE_CONTENT_CAP && unzOpenCurrentFile(zip) == UNZ_OK) {
        std::vector<uint8_t> content;
        try {
            content.resize(size_t(info.uncompressed_size));
        } catch (const std::bad_alloc&) {
            content.clear();
            // Makes the size test below fail: the cleared buffer has size 0, which would otherwise
            // match a claim of 0 but never UINT64_MAX. Control then goes to the branch that only
            // closes the member.
            info.uncompressed_size = UINT64_MAX;
        }
        if (content.size() == info.uncompressed_size) {
            // The member must hold exactly what its header claims.
            size_t at = 0;
            int got = 1;
            while (at < content.size()) {
                // Reads at most 1 MiB at a time: 2.5 MiB takes requests of 1, 1 and 0.5 MiB if
                // none comes back short. A short read only advances at by what arrived.
                const unsigned chunk = unsigned(std::min<size_t>(content.size() - at, 1u << 20));
                got = unzReadCurrentFile(zip, content.data() + at, chunk);
                if (got <= 0)
                    break;
                at += size_t(got);
            }
            uint8_t extra = 0;
            // One more read must answer 0, the end of the member. An empty member skips the loop
            // and passes with at equal to 0.
            const bool whole = at == content.size() && unzReadCurrentFile(zip, &extra, 1) == 0;
            // After a full read, closing also reports a checksum mismatch, so its result has to be
            // known before the content is accepted.
            const bool checked = unzCloseCurrentFile(zip) == UNZ_OK;
            if (whole && checked) {
                // Swapping only now keeps the content of the previous Open intact through every
                // failure above.
                content_.swap(content);
                done = true;
            }
        } else {
            unzCloseCurrentFile(zip);
        }
    }
    unzClose(zip);
    return done;
}

}  // namespace

// C linkage keeps the exported name plain, so it can be looked up as "CreateZipper". The caller
// takes over the one reference added here and gives it up with Release; without memory the answer
// is null.
extern "C" __attribute__((visibility("default"))) IVitrelArchive* CreateZipper()
{
    Archive* archive = new (std::nothrow) Archive;
    if (archive)
        archive->AddRef();
    return archive;
}
