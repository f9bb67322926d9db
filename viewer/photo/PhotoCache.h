#pragma once
// The process's image cache: every photo of every photo set, by its uuid.
// It counts the set entries of each uuid, keeps the photos in memory
// within a byte budget and while the process's working set stays below a
// limit, writes the photo used longest ago to a JPEG file in a private
// folder of its own and reloads it from there when it is asked for again.
// The file goes with the uuid's last entry, the folder with the cache.

#include "devoru/Devoru.h"
#include "viewer/photo/IPhotoItem.h"

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CLensaExtraData;

// What the cache keeps of every uuid that a set refers to.
struct PhotoCacheEntry {
    std::string photoPath;    // the name the photo reports for itself
    std::string writtenPath;  // its cache file; empty until written
    int32_t references = 0;   // set entries not yet released
    // The photo the file was written from: a photo whose CRC or pose
    // differs is written again.
    uint16_t writtenCrc = 0;
    bool writtenHasPosition = false;
    CONFORM writtenPosition = getIdentityBasis();
    // What the JPEG file does not carry, put back on reload.
    std::shared_ptr<const CLensaExtraData> capture;
    std::vector<double> distortion;  // the map's record; empty without one
    double aux1 = 0;
    double aux2 = 0;
};

struct PhotoUuidLess {
    bool operator()(const PhotoUuid& a, const PhotoUuid& b) const { return a.bytes < b.bytes; }
};

class CPhotoImageCache {
public:
    static constexpr uint64_t DEFAULT_BUDGET = 0x60000000;
    static constexpr uint64_t WORKING_SET_LIMIT = 0xC0000000;

    // The cache of the process.
    static CPhotoImageCache& Instance();

    // parent: where the cache's private folder is made (the system's
    // temporary folder when empty); workingSet: the process's resident
    // bytes (platform's when empty; 0 means unknown and never evicts).
    explicit CPhotoImageCache(uint64_t budget = DEFAULT_BUDGET, std::string parent = {},
                              std::function<uint64_t()> workingSet = {});
    // Releases every entry, so every cache file is deleted, and removes
    // the private folder.
    ~CPhotoImageCache();
    CPhotoImageCache(const CPhotoImageCache&) = delete;
    CPhotoImageCache& operator=(const CPhotoImageCache&) = delete;

    // Takes over the caller's reference to photo and counts one entry of
    // uuid. When a photo of that uuid is held already, photo is released.
    void AddPhoto(const PhotoUuid& uuid, IPhotoItem* photo);
    // The photo of uuid (borrowed: valid until the cache drops it; a
    // caller that keeps it adds a reference, and a photo so held is not
    // evicted), reloaded from its cache file when it was written out;
    // null for a uuid never added. A file that cannot be read gives an
    // empty photo with the recorded name.
    IPhotoItem* GetPhoto(const PhotoUuid& uuid);
    // Counts one entry of uuid less; the last one drops the photo, its
    // record and its cache file.
    void ReleaseUuid(const PhotoUuid& uuid);

    // The record of uuid (a fresh empty one when there is none).
    PhotoCacheEntry GetEntry(const PhotoUuid& uuid) const;
    bool IsHeld(const PhotoUuid& uuid) const;
    uint64_t GetHeldBytes() const;
    // The private folder (mode 0700) made at start-up; empty when it could
    // not be made (nothing is then written out).
    const std::string& GetFolder() const { return folder_; }
    // "<folder>/<pid>_<uuid text>.jpg", or ".jps" with a stereo partner.
    std::string CacheFilePath(const PhotoUuid& uuid, bool stereo) const;
    // 8-4-4 lower-case hex digits of the uuid's first three fields (little
    // endian), then its last 8 bytes: "00000001-0002-0003-0405060708090a0b".
    static std::string UuidText(const PhotoUuid& uuid);
    // Receives the cache's trace lines ("cache insert uuid ...", "cache
    // hit ...", "miss", "duplicate", "save", "erase"); none discards them.
    void SetTraceHook(std::function<void(const std::string&)> hook);

private:
    struct Held {
        IPhotoItem* photo;
        std::list<PhotoUuid>::iterator recency;
        uint64_t size;
    };
    using HeldMap = std::map<PhotoUuid, Held, PhotoUuidLess>;
    void InsertPhoto(const PhotoUuid& uuid, IPhotoItem* photo);
    // Writes out and drops the photo used longest ago that may go; false
    // when none may (each is in use or its write failed).
    bool EvictOldest();
    // Writes the photo to its cache file when it has none or changed since.
    bool WriteOut(const PhotoUuid& uuid, IPhotoItem* photo, PhotoCacheEntry& record);
    void Drop(HeldMap::iterator held);
    void Trace(const char* what, const PhotoUuid& uuid) const;

    mutable std::mutex lock_;
    const uint64_t budget_;
    uint64_t total_ = 0;
    std::list<PhotoUuid> recency_;  // least recently used first
    HeldMap held_;
    std::map<PhotoUuid, PhotoCacheEntry, PhotoUuidLess> records_;
    std::string folder_;
    std::function<uint64_t()> workingSet_;
    std::function<void(const std::string&)> trace_;
    unsigned long processId_;
};
