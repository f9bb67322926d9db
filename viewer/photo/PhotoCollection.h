#pragma once
// A document's set of photos, each held with one reference. The count and
// the list are guarded by the collection's own lock.

#include "viewer/photo/PhotoItem.h"

#include <mutex>
#include <vector>

class CPhotoCollection {
public:
    CPhotoCollection() = default;
    ~CPhotoCollection();
    CPhotoCollection(const CPhotoCollection&) = delete;
    CPhotoCollection& operator=(const CPhotoCollection&) = delete;

    int GetCount() const;
    // No reference added; null out of range.
    IPhotoItem* GetPhoto(int index) const;
    // The photo with that uuid and its index in *index (-1 and null when
    // absent).
    IPhotoItem* Find(const PhotoUuid& key, int* index) const;
    // Takes a reference; answers the photo's index (-1 for null).
    int Add(IPhotoItem* photo);
    // A set taken over a full turn: stepping past either end wraps.
    bool IsCircular() const;
    void SetCircular(bool circular);

private:
    mutable std::mutex lock_;
    std::vector<IPhotoItem*> photos_;
    bool circular_ = false;
};

// A new empty collection, owned by the caller (the document).
CPhotoCollection* CreatePhotoCollection();
