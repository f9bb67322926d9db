#pragma once
// One named photo set of a document: the uuids of its photos in set order.
// The photos themselves live in the image cache, which counts the set's
// entries; photos handed out are borrowed from the cache. Every list
// operation takes the set's own lock; the lock is never held while the
// cache calls back.

#include "viewer/photo/IPhotoItem.h"

#include <mutex>
#include <string>
#include <vector>

class CPhotoImageCache;

class CPhotoCollection {
public:
    // Over the process's cache unless one is given.
    explicit CPhotoCollection(CPhotoImageCache* cache = nullptr);
    // Releases each entry's uuid in the cache.
    ~CPhotoCollection();
    CPhotoCollection(const CPhotoCollection&) = delete;
    CPhotoCollection& operator=(const CPhotoCollection&) = delete;

    int GetCount() const;
    // The photo at index (borrowed); null out of range.
    IPhotoItem* GetPhoto(int index) const;
    // The photo with that uuid and its index in *index (-1 and null when
    // absent).
    IPhotoItem* Find(const PhotoUuid& key, int* index) const;
    // Nothing out of range; otherwise the cache releases the entry's uuid.
    void RemoveAt(int index);
    // Takes over the caller's reference; answers the new count (the count
    // unchanged for null).
    int Add(IPhotoItem* photo);

    bool GetRepeat() const { return repeat_; }
    void SetRepeat(int repeat) { repeat_ = static_cast<uint8_t>(repeat) != 0; }
    int GetStereoDistance() const { return stereoDistance_; }
    void SetStereoDistance(int distance) { stereoDistance_ = distance; }
    // From the rotation between photos 0 and 1: -n (or n for a negative
    // angle) with n = |angle / measured angle| rounded, at least 1. False,
    // the distance kept, with fewer than 2 photos, a turn below 0.1 degree
    // or one whose axis is not within cosine 0.96 of the z axis.
    bool ComputeStereoDistance(double angleDegrees);
    std::string GetName() const;
    void SetName(const std::string& name);

    // The photo offset places from the uuid's photo (photo 0 for an
    // unknown uuid, null for an empty set). Without wrap a position outside
    // the set gives the last photo; with wrap it goes round.
    IPhotoItem* GetNeighbourByUuid(const PhotoUuid& uuid, int offset, bool wrap) const;
    IPhotoItem* GetNeighbour(const IPhotoItem* photo, int offset, bool wrap) const;
    // The first position of the uuid; -1 when absent.
    int IndexOfUuid(const PhotoUuid& uuid) const;
    // 16 zero bytes out of range.
    PhotoUuid GetUuidAt(int index) const;

private:
    IPhotoItem* PhotoOf(const PhotoUuid& uuid) const;

    CPhotoImageCache* cache_;
    mutable std::mutex lock_;
    std::vector<PhotoUuid> uuids_;
    bool repeat_ = true;
    int stereoDistance_ = -2;
    std::string name_;
};

// A new empty collection, owned by the caller (the document).
CPhotoCollection* CreatePhotoCollection();
