#pragma once
// The process's image cache: every photo of every photo set, by its uuid.
// It counts the set entries of each uuid, keeps the photos in memory
// within a byte budget and while the process's working set stays below a
// limit, writes the photo used longest ago once to a temporary JPEG file
// and reloads it from there when it is asked for again. The file goes with
// the uuid's last entry and with the cache.

#include "viewer/photo/IPhotoItem.h"

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <mutex>
#include <string>

// What the cache keeps of every uuid that a set refers to.
struct PhotoCacheEntry {
    std::string photoPath;    // the name the photo reports for itself
    std::string writtenPath;  // its cache file; empty until written
    int32_t references = 0;   // set entries not yet released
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

    // folder: where cache files go (the system's temporary folder when
    // empty); workingSet: the process's resident bytes (platform's when
    // empty; 0 means unknown and never evicts).
    explicit CPhotoImageCache(uint64_t budget = DEFAULT_BUDGET, std::string folder = {},
                              std::function<uint64_t()> workingSet = {});
    // Releases every entry, so every cache file is deleted.
    ~CPhotoImageCache();
    CPhotoImageCache(const CPhotoImageCache&) = delete;
    CPhotoImageCache& operator=(const CPhotoImageCache&) = delete;

    // Takes over the caller's reference to photo and counts one entry of
    // uuid. When a photo of that uuid is held already, photo is released.
    void AddPhoto(const PhotoUuid& uuid, IPhotoItem* photo);
    // The photo of uuid (borrowed: valid until the cache drops it),
    // reloaded from its cache file when it was written out; null for a
    // uuid never added. A file that cannot be read gives an empty photo
    // with the recorded name.
    IPhotoItem* GetPhoto(const PhotoUuid& uuid);
    // Counts one entry of uuid less; the last one drops the photo, its
    // record and its cache file.
    void ReleaseUuid(const PhotoUuid& uuid);

    // The record of uuid (a fresh empty one when there is none).
    PhotoCacheEntry GetEntry(const PhotoUuid& uuid) const;
    bool IsHeld(const PhotoUuid& uuid) const;
    uint64_t GetHeldBytes() const;
    // "<folder>/<pid>_<uuid text>.jpg", or ".jps" with a stereo partner.
    std::string CacheFilePath(const PhotoUuid& uuid, bool stereo) const;
    // 8-4-4 lower-case hex digits of the uuid's first three fields (little
    // endian), then its last 8 bytes: "00000001-0002-0003-0405060708090a0b".
    static std::string UuidText(const PhotoUuid& uuid);

private:
    struct Held {
        IPhotoItem* photo;
        std::list<PhotoUuid>::iterator recency;
        uint64_t size;
    };
    void InsertPhoto(const PhotoUuid& uuid, IPhotoItem* photo);
    void EvictOldest();
    void Drop(std::map<PhotoUuid, Held, PhotoUuidLess>::iterator held);

    mutable std::mutex lock_;
    const uint64_t budget_;
    uint64_t total_ = 0;
    std::list<PhotoUuid> recency_;  // least recently used first
    std::map<PhotoUuid, Held, PhotoUuidLess> held_;
    std::map<PhotoUuid, PhotoCacheEntry, PhotoUuidLess> records_;
    std::string folder_;
    std::function<uint64_t()> workingSet_;
    unsigned long processId_;
};
