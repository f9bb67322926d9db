/*
 * Keeps an ordered list of photo uuids and fetches the photos from the cache when they are asked
 * for. Each list entry stands for one counted reference in the cache: Add creates it, and RemoveAt
 * or the destructor gives it back, so the list and the cache's count must change together. lock_
 * guards the list and the name; where a method holds it during a cache call, the set's lock comes
 * before the cache's. Photos returned are borrowed and can be evicted by a later cache call.
 */
#include "viewer/photo/PhotoCollection.h"

#include "viewer/photo/PhotoCache.h"

#include <algorithm>
#include <cmath>

// The cache is not owned and must outlive the collection, whose destructor still calls it.
CPhotoCollection::CPhotoCollection(CPhotoImageCache* cache) : cache_(cache ? cache : &CPhotoImageCache::Instance()) {}

CPhotoCollection::~CPhotoCollection()
{
    std::vector<PhotoUuid> uuids;
    {
        std::lock_guard<std::mutex> hold(lock_);
        // Swapping empties the list under the lock, and the cache calls follow outside it. A uuid
        // listed twice is released twice, matching its two additions.
        uuids.swap(uuids_);
    }
    for (const PhotoUuid& uuid : uuids)
        cache_->ReleaseUuid(uuid);
}

IPhotoItem* CPhotoCollection::PhotoOf(const PhotoUuid& uuid) const
{
    return cache_->GetPhoto(uuid);
}

int CPhotoCollection::GetCount() const
{
    std::lock_guard<std::mutex> hold(lock_);
    return static_cast<int>(uuids_.size());
}

IPhotoItem* CPhotoCollection::GetPhoto(int index) const
{
    PhotoUuid uuid;
    {
        std::lock_guard<std::mutex> hold(lock_);
        // The cast turns a negative index into a large number, so -1 becomes 4294967295 and one
        // comparison covers both ends.
        if (static_cast<unsigned>(index) >= uuids_.size())
            return nullptr;
        uuid = uuids_[static_cast<size_t>(index)];
    }
    return PhotoOf(uuid);
}

IPhotoItem* CPhotoCollection::Find(const PhotoUuid& key, int* index) const
{
    const int at = IndexOfUuid(key);
    if (index)
        *index = at;
    // The photo is fetched by its uuid and not by the position found, so a change to the list in
    // between cannot give another photo.
    return at < 0 ? nullptr : PhotoOf(key);
}

void CPhotoCollection::RemoveAt(int index)
{
    PhotoUuid uuid;
    {
        std::lock_guard<std::mutex> hold(lock_);
        if (static_cast<unsigned>(index) >= uuids_.size())
            return;
        uuid = uuids_[static_cast<size_t>(index)];
        // Removes this one entry; the same uuid at another position stays and keeps its own count.
        uuids_.erase(uuids_.begin() + index);
    }
    cache_->ReleaseUuid(uuid);
}

int CPhotoCollection::Add(IPhotoItem* photo)
{
    std::lock_guard<std::mutex> hold(lock_);
    if (!photo)
        return static_cast<int>(uuids_.size());
    // The cache takes the reference (and may release the photo at once).
    const PhotoUuid uuid = photo->GetUuid();
    cache_->AddPhoto(uuid, photo);
    uuids_.push_back(uuid);
    // This is the new count and not the index: the first photo added gives 1.
    return static_cast<int>(uuids_.size());
}

bool CPhotoCollection::ComputeStereoDistance(double angleDegrees)
{
    std::lock_guard<std::mutex> hold(lock_);
    if (uuids_.size() < 2)
        return false;
    IPhotoItem* first = PhotoOf(uuids_[0]);
    if (!first)
        return false;
    // The pose is copied before the second photo is fetched, because that fetch may evict the
    // first.
    const CONFORM firstPosition = first->GetPosition();
    IPhotoItem* second = PhotoOf(uuids_[1]);
    if (!second)
        return false;
    const CONFORM relative = firstPosition >> ~second->GetPosition();
    const SPIN& spin = relative.spin;
    // The scalar part of the rotation is the cosine of half the angle: 0.99863 gives about 6
    // degrees. Rounding can push it past 1, where acos has no value; the angle is then taken as 0
    // and refused below.
    const double angle = std::fabs(spin.w) <= 1 ? 2 * std::acos(spin.w) * 180 / M_PI : 0;
    if (angle < 0.1)
        return false;
    // The length is used to normalise the axis, and the lower bound keeps the division away from
    // zero. A cosine of 0.96 allows the axis a tilt of about 16 degrees from z, in either
    // direction.
    const double length = std::sqrt(spin.x * spin.x + spin.y * spin.y + spin.z * spin.z);
    if (length < 0.0008 || std::fabs(spin.z / length) < 0.96)
        return false;
    const double ratio = angleDegrees / angle;
    // For a wanted angle of 12 and a measured 5 the ratio 2.4 rounds to 2, and the result is -2. A
    // ratio of 0.2 would round to 0 and is raised to 1. A wanted angle of 0 gives 1.
    const int steps = std::max(1, static_cast<int>(std::floor(std::fabs(ratio) + 0.5)));
    stereoDistance_ = ratio > 0 ? -steps : steps;
    return true;
}

std::string CPhotoCollection::GetName() const
{
    std::lock_guard<std::mutex> hold(lock_);
    return name_;
}

void CPhotoCollection::SetName(const std::string& name)
{
    std::lock_guard<std::mutex> hold(lock_);
    name_ = name;
}

IPhotoItem* CPhotoCollection::GetNeighbourByUuid(const PhotoUuid& uuid, int offset, bool wrap) const
{
    std::lock_guard<std::mutex> hold(lock_);
    const int count = static_cast<int>(uuids_.size());
    if (count == 0)
        return nullptr;
    int position = 0;
    for (int i = 0; i < count; ++i)
        if (uuids_[static_cast<size_t>(i)] == uuid) {
            position = i;
            break;
        }
    // Summed in 64 bits, so a very large offset cannot overflow.
    const int64_t target = int64_t(position) + offset;
    int64_t index;
    // In a set of 4, offset -1 from position 0 gives index 3 either way: without wrap as the last
    // photo, with wrap because -1 % 4 is -1 and adding 4 makes it 3. Offset 5 from position 0
    // gives 3 without wrap and 1 with it.
    if (!wrap && (target < 0 || target >= count))
        index = count - 1;
    else
        index = ((target % count) + count) % count;
    return PhotoOf(uuids_[static_cast<size_t>(index)]);
}

IPhotoItem* CPhotoCollection::GetNeighbour(const IPhotoItem* photo, int offset, bool wrap) const
{
    // A null photo becomes the zero uuid; when no entry has that uuid, counting starts at photo 0.
    return GetNeighbourByUuid(photo ? photo->GetUuid() : PhotoUuid{}, offset, wrap);
}

int CPhotoCollection::IndexOfUuid(const PhotoUuid& uuid) const
{
    // The lock ends with the call, so the index can be out of date once another thread changes the
    // set.
    std::lock_guard<std::mutex> hold(lock_);
    for (size_t i = 0; i < uuids_.size(); ++i)
        if (uuids_[i] == uuid)
            return static_cast<int>(i);
    return -1;
}

PhotoUuid CPhotoCollection::GetUuidAt(int index) const
{
    std::lock_guard<std::mutex> hold(lock_);
    return static_cast<unsigned>(index) < uuids_.size() ? uuids_[static_cast<size_t>(index)] : PhotoUuid{};
}

CPhotoCollection* CreatePhotoCollection()
{
    return new CPhotoCollection();
}
