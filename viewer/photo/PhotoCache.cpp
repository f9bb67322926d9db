/*
 * Holds photos by uuid and moves the least recently used ones out to JPEG files when memory runs
 * short. held_ has the photos in memory, recency_ their order of use, total_ the sum of their
 * sizes, and records_ what a reload needs, which outlives the photo in memory. AddPhoto and a miss
 * in GetPhoto both pass through InsertPhoto, which makes room with EvictOldest, WriteOut and Drop
 * before it links the new photo. Methods that use this state take lock_, and the private helpers
 * expect it held. The mutex is not recursive, so a helper must not call a method that locks.
 */
#include "viewer/photo/PhotoCache.h"

#include "platform/Paths.h"
#include "platform/Process.h"
#include "viewer/automation/Logger.h"
#include "viewer/gem/BasisRecord.h"
#include "viewer/photo/DistortionMaps.h"
#include "viewer/photo/PhotoItem.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <stdlib.h>
#include <unistd.h>

namespace {

void LogProblem(const std::string& text)
{
    CurrentLogger()->Log("Vitrel", "Photos", text.c_str(), LOG_WARNING, VERBOSITY_MINIMUM);
}

// Compares the packed records byte by byte, so there is no tolerance beyond what the packing
// itself does.
bool SamePose(const CONFORM& a, const CONFORM& b)
{
    unsigned char first[BASIS_RECORD_SIZE];
    unsigned char second[BASIS_RECORD_SIZE];
    PackBasisRecord(BASIS(a, 0), first);
    PackBasisRecord(BASIS(b, 0), second);
    return std::memcmp(first, second, sizeof first) == 0;
}

// References to photo besides the cache's own.
bool InUse(IPhotoItem* photo)
{
    // An idle photo has the cache's reference and this probe's, which makes 2; a count of 3 or
    // more means someone else holds it.
    const int count = photo->AddRef();
    photo->Release();
    return count > 2;
}

// Writes bytes into a new file at path, never through a link and never
// over a file that is there; a file left half written is removed.
bool WriteNewFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string* problem)
{
    // O_EXCL makes an existing name an error, so an outdated file has to be removed before its
    // replacement is written. Mode 0600 leaves the file to its owner, and O_CLOEXEC keeps the
    // descriptor out of programs started later.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        *problem = std::strerror(errno);
        return false;
    }
    size_t done = 0;
    while (done < bytes.size()) {
        // A write may take fewer bytes than asked for, so done advances by what was accepted and
        // the loop continues from there. An interrupted call is repeated.
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        // Zero bytes accepted counts as a failure too, since the loop could otherwise run forever.
        if (n <= 0) {
            *problem = n < 0 ? std::strerror(errno) : "nothing written";
            break;
        }
        done += static_cast<size_t>(n);
    }
    // Closing can report a write error that came late, so its result counts towards success. Its
    // message is used only when the writing itself succeeded, which keeps an earlier message from
    // being overwritten.
    const bool closed = ::close(fd) == 0;
    if (done == bytes.size() && !closed)
        *problem = std::strerror(errno);
    if (done == bytes.size() && closed)
        return true;
    ::unlink(path.c_str());
    return false;
}

}  // namespace

// Built at the first call, which is also when its folder is made, and destroyed at normal process
// exit, which removes the folder.
CPhotoImageCache& CPhotoImageCache::Instance()
{
    static CPhotoImageCache cache;
    return cache;
}

CPhotoImageCache::CPhotoImageCache(uint64_t budget, std::string parent, std::function<uint64_t()> workingSet)
    : budget_(budget),
      workingSet_(std::move(workingSet)),
      processId_(static_cast<unsigned long>(::getpid()))
{
    if (!workingSet_)
        workingSet_ = &platform::workingSetBytes;
    if (parent.empty())
        parent = platform::tempDir();
    // mkdtemp replaces the six X characters in place, so the string must be writable and
    // afterwards holds the real folder name.
    std::string pattern = platform::joinPath(parent, "vitrel-photos-XXXXXX");
    if (::mkdtemp(pattern.data()))
        folder_ = pattern;
    else
        LogProblem("the photo cache has no folder in " + parent + ": " + std::strerror(errno) +
                   "; photos stay in memory");
}

CPhotoImageCache::~CPhotoImageCache()
{
    // The lock covers just the reading of the next uuid, because ReleaseUuid takes it again and
    // would deadlock. A record with 3 references takes three rounds to go.
    while (true) {
        PhotoUuid uuid;
        {
            std::lock_guard<std::mutex> hold(lock_);
            if (records_.empty())
                break;
            uuid = records_.begin()->first;
        }
        ReleaseUuid(uuid);
    }
    // Photos held without a record (none are made so) go too.
    std::lock_guard<std::mutex> hold(lock_);
    while (!held_.empty())
        Drop(held_.begin());
    if (!folder_.empty()) {
        // The overload with an error code reports a failed removal without throwing, which a
        // destructor must not do.
        std::error_code error;
        std::filesystem::remove_all(folder_, error);
    }
}

// The hook is called with lock_ held, so it must not call back into methods that lock, such as
// IsHeld or GetPhoto.
void CPhotoImageCache::SetTraceHook(std::function<void(const std::string&)> hook)
{
    std::lock_guard<std::mutex> hold(lock_);
    trace_ = std::move(hook);
}

void CPhotoImageCache::Trace(const char* what, const PhotoUuid& uuid) const
{
    if (trace_)
        trace_(std::string("cache ") + what + " uuid " + UuidText(uuid));
}

std::string CPhotoImageCache::UuidText(const PhotoUuid& uuid)
{
    const auto& b = uuid.bytes;
    const uint32_t first = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    const unsigned second = unsigned(b[4]) | unsigned(b[5]) << 8;
    const unsigned third = unsigned(b[6]) | unsigned(b[7]) << 8;
    // The text has 8 + 4 + 4 + 16 digits and 3 dashes, 35 characters and a terminator, so 40 bytes
    // hold it.
    char text[40];
    std::snprintf(text, sizeof text, "%08x-%04x-%04x-%02x%02x%02x%02x%02x%02x%02x%02x", first, second, third, b[8], b[9],
                  b[10], b[11], b[12], b[13], b[14], b[15]);
    return text;
}

std::string CPhotoImageCache::CacheFilePath(const PhotoUuid& uuid, bool stereo) const
{
    return platform::joinPath(folder_, std::to_string(processId_) + "_" + UuidText(uuid) + (stereo ? ".jps" : ".jpg"));
}

// InsertPhoto makes the record when there is none, so the count goes from 0 to 1 for a new uuid. A
// uuid whose photo was written out keeps its record and just counts up.
void CPhotoImageCache::AddPhoto(const PhotoUuid& uuid, IPhotoItem* photo)
{
    if (!photo)
        return;
    std::lock_guard<std::mutex> hold(lock_);
    InsertPhoto(uuid, photo);
    ++records_[uuid].references;
}

// Takes over one reference to photo in either case: it is kept in held_, or released at once when
// the uuid is already held, so the first photo wins.
void CPhotoImageCache::InsertPhoto(const PhotoUuid& uuid, IPhotoItem* photo)
{
    if (held_.count(uuid)) {
        Trace("duplicate", uuid);
        photo->Release();
        return;
    }
    Trace("insert", uuid);
    // The size is measured once and stored with the photo; Drop subtracts the same number, so
    // total_ stays balanced even if the photo's size changes meanwhile.
    const uint64_t size = photo->GetMemorySize();
    total_ += size;
    // Sampled once before the loop, so above the limit the loop goes on until recency_ is empty or
    // nothing more can go.
    const uint64_t workingSet = workingSet_();
    // total_ includes the new photo, but its uuid is not in recency_ yet, so it cannot evict
    // itself. With a budget of 100, 70 held and 40 coming in, 110 forces evictions until the sum
    // is below 100. A photo larger than the budget is still taken in.
    while (!recency_.empty() && (total_ >= budget_ || workingSet > WORKING_SET_LIMIT))
        if (!EvictOldest())
            break;
    recency_.push_back(uuid);
    held_.emplace(uuid, Held{photo, std::prev(recency_.end()), size});
    // An existing record is left alone: on a reload it has the reference count and the path of the
    // cache file.
    if (!records_.count(uuid)) {
        PhotoCacheEntry entry;
        entry.photoPath = photo->GetName();
        records_.emplace(uuid, entry);
    }
}

// True means that an up-to-date cache file exists, whether written now or earlier; only then may
// the photo leave memory.
bool CPhotoImageCache::WriteOut(const PhotoUuid& uuid, IPhotoItem* photo, PhotoCacheEntry& record)
{
    // EncodeJpeg belongs to the concrete class, so another implementation of the interface cannot
    // be written out.
    auto* item = dynamic_cast<CPhotoItem*>(photo);
    if (!item) {
        LogProblem("photo " + UuidText(uuid) + " cannot be written to the photo cache; it stays in memory");
        return false;
    }
    const uint16_t crc = item->GetCrc();
    const bool hasPosition = item->HasPosition();
    const CONFORM position = item->GetPosition();
    // The file is reused when CRC, presence of a pose and the pose all match. Poses are compared
    // only when there is one.
    if (!record.writtenPath.empty() && crc == record.writtenCrc && hasPosition == record.writtenHasPosition &&
        (!hasPosition || SamePose(position, record.writtenPosition)))
        return true;
    if (folder_.empty())
        return false;  // said once, when the folder could not be made
    std::vector<uint8_t> bytes;
    bool pair = false;
    bool encoded = false;
    try {
        encoded = item->EncodeJpeg(false, &bytes, &pair);
    } catch (const std::exception&) {
    }
    if (!encoded) {
        LogProblem("photo " + UuidText(uuid) + " cannot be written to the photo cache; it stays in memory");
        return false;
    }
    // The photo changed since its file was written: the old file goes.
    if (!record.writtenPath.empty()) {
        ::unlink(record.writtenPath.c_str());
        record.writtenPath.clear();
    }
    // The name depends on pair, which EncodeJpeg sets, so it can be formed only after encoding.
    const std::string path = CacheFilePath(uuid, pair);
    std::string problem;
    if (!WriteNewFile(path, bytes, &problem)) {
        LogProblem("the photo cache file " + path + " was not written (" + problem + "); the photo stays in memory");
        return false;
    }
    // Set only after a complete write, so a path in the record stands for a finished file.
    record.writtenPath = path;
    record.writtenCrc = crc;
    record.writtenHasPosition = hasPosition;
    record.writtenPosition = position;
    return true;
}

bool CPhotoImageCache::EvictOldest()
{
    for (auto at = recency_.begin(); at != recency_.end(); ++at) {
        auto held = held_.find(*at);
        // An entry of the order without a held photo is removed and reported as progress, so the
        // caller tries again.
        if (held == held_.end()) {
            recency_.erase(at);
            return true;
        }
        IPhotoItem* photo = held->second.photo;
        if (InUse(photo))
            continue;
        auto record = records_.find(held->first);
        if (record != records_.end()) {
            PhotoCacheEntry& entry = record->second;
            // A photo that cannot be written is passed over, so it does not keep younger ones from
            // being evicted.
            if (!WriteOut(held->first, photo, entry))
                continue;
            IHWExtraData* capture = photo->GetCaptureData();
            entry.capture.reset(capture ? CopyCaptureData(*capture) : nullptr);
            // Emptied first, so a map saved by an earlier eviction does not come back on a photo
            // that no longer has one.
            entry.distortion.clear();
            if (IPhotoTransformation* map = photo->GetDistortionMap()) {
                // GetRecordSize is in bytes: 8, 520 and 328 become 1, 65 and 41 doubles.
                entry.distortion.resize(static_cast<size_t>(map->GetRecordSize()) / sizeof(double));
                map->WriteRecord(entry.distortion.data());
            }
            entry.aux1 = photo->GetAuxValue1();
            entry.aux2 = photo->GetAuxValue2();
        }
        Trace("save", held->first);
        // Drop erases the entries behind both at and held, so the loop must end here.
        Drop(held);
        return true;
    }
    return false;
}

void CPhotoImageCache::Drop(HeldMap::iterator held)
{
    // The pointer is copied out and the list node erased through held first, because erasing the
    // map entry ends both. Release comes last and may destroy the photo.
    IPhotoItem* photo = held->second.photo;
    recency_.erase(held->second.recency);
    total_ -= held->second.size;
    held_.erase(held);
    photo->Release();
}

IPhotoItem* CPhotoImageCache::GetPhoto(const PhotoUuid& uuid)
{
    std::lock_guard<std::mutex> hold(lock_);
    auto held = held_.find(uuid);
    if (held != held_.end()) {
        Trace("hit", uuid);
        // Moves the node to the recently used end without invalidating the iterator stored in the
        // held entry.
        recency_.splice(recency_.end(), recency_, held->second.recency);
        return held->second.photo;
    }
    Trace("miss", uuid);
    auto record = records_.find(uuid);
    if (record == records_.end())
        return nullptr;
    CPhotoItem* photo = CreatePhotoItem();
    if (!photo)
        return nullptr;
    const PhotoCacheEntry entry = record->second;
    bool loaded = false;
    try {
        // Loading throws when the file cannot be opened. The exception ends here, and the caller
        // gets a cleared photo instead.
        loaded = !entry.writtenPath.empty() && photo->Load(entry.writtenPath.c_str());
    } catch (...) {
        photo->Clear();
    }
    if (loaded) {
        // The photo gets its own copy, so the record keeps its data for later.
        if (entry.capture)
            photo->SetCaptureData(CopyCaptureData(*entry.capture));
        if (!entry.distortion.empty())
            photo->SetDistortionMap(
                MakePhotoTransformation(entry.distortion.data(), entry.distortion.size() * sizeof(double)));
        photo->SetAuxValues(entry.aux1, entry.aux2);
    }
    // The reload keeps its uuid, so the sets still find it.
    photo->SetUuid(uuid);
    // Loading named the photo after the cache file; this puts the recorded name back.
    photo->SetName(entry.photoPath.c_str());
    // The reference from CreatePhotoItem passes to the cache, and making room for this photo may
    // evict others.
    InsertPhoto(uuid, photo);
    auto now = held_.find(uuid);
    return now != held_.end() ? now->second.photo : nullptr;
}

void CPhotoImageCache::ReleaseUuid(const PhotoUuid& uuid)
{
    std::lock_guard<std::mutex> hold(lock_);
    auto record = records_.find(uuid);
    if (record == records_.end())
        return;
    // With 2 references the count falls to 1 and nothing else happens; from 1 it falls to 0 and
    // file, record and photo go. A photo that others still reference lives on through their
    // references.
    if (--record->second.references > 0)
        return;
    Trace("erase", uuid);
    if (!record->second.writtenPath.empty())
        ::unlink(record->second.writtenPath.c_str());
    records_.erase(record);
    auto held = held_.find(uuid);
    if (held != held_.end())
        Drop(held);
}

PhotoCacheEntry CPhotoImageCache::GetEntry(const PhotoUuid& uuid) const
{
    std::lock_guard<std::mutex> hold(lock_);
    auto record = records_.find(uuid);
    return record != records_.end() ? record->second : PhotoCacheEntry{};
}

bool CPhotoImageCache::IsHeld(const PhotoUuid& uuid) const
{
    std::lock_guard<std::mutex> hold(lock_);
    return held_.count(uuid) != 0;
}

uint64_t CPhotoImageCache::GetHeldBytes() const
{
    std::lock_guard<std::mutex> hold(lock_);
    return total_;
}
