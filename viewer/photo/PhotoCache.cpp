#include "viewer/photo/PhotoCache.h"

#include "platform/Paths.h"
#include "platform/Process.h"
#include "viewer/photo/PhotoItem.h"

#include <cstdio>
#include <filesystem>
#include <unistd.h>

CPhotoImageCache& CPhotoImageCache::Instance()
{
    static CPhotoImageCache cache;
    return cache;
}

CPhotoImageCache::CPhotoImageCache(uint64_t budget, std::string folder, std::function<uint64_t()> workingSet)
    : budget_(budget),
      folder_(std::move(folder)),
      workingSet_(std::move(workingSet)),
      processId_(static_cast<unsigned long>(::getpid()))
{
    if (!workingSet_)
        workingSet_ = &platform::workingSetBytes;
}

CPhotoImageCache::~CPhotoImageCache()
{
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
}

std::string CPhotoImageCache::UuidText(const PhotoUuid& uuid)
{
    const auto& b = uuid.bytes;
    const uint32_t first = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    const unsigned second = unsigned(b[4]) | unsigned(b[5]) << 8;
    const unsigned third = unsigned(b[6]) | unsigned(b[7]) << 8;
    char text[40];
    std::snprintf(text, sizeof text, "%08x-%04x-%04x-%02x%02x%02x%02x%02x%02x%02x%02x", first, second, third, b[8], b[9],
                  b[10], b[11], b[12], b[13], b[14], b[15]);
    return text;
}

std::string CPhotoImageCache::CacheFilePath(const PhotoUuid& uuid, bool stereo) const
{
    const std::string folder = folder_.empty() ? platform::tempDir() : folder_;
    return platform::joinPath(folder, std::to_string(processId_) + "_" + UuidText(uuid) + (stereo ? ".jps" : ".jpg"));
}

void CPhotoImageCache::AddPhoto(const PhotoUuid& uuid, IPhotoItem* photo)
{
    if (!photo)
        return;
    std::lock_guard<std::mutex> hold(lock_);
    InsertPhoto(uuid, photo);
    ++records_[uuid].references;
}

void CPhotoImageCache::InsertPhoto(const PhotoUuid& uuid, IPhotoItem* photo)
{
    if (held_.count(uuid)) {
        photo->Release();
        return;
    }
    const uint64_t size = photo->GetMemorySize();
    total_ += size;
    const uint64_t workingSet = workingSet_();
    while (!recency_.empty() && (total_ >= budget_ || workingSet > WORKING_SET_LIMIT))
        EvictOldest();
    recency_.push_back(uuid);
    held_.emplace(uuid, Held{photo, std::prev(recency_.end()), size});
    if (!records_.count(uuid)) {
        PhotoCacheEntry entry;
        entry.photoPath = photo->GetName();
        records_.emplace(uuid, entry);
    }
}

void CPhotoImageCache::EvictOldest()
{
    auto held = held_.find(recency_.front());
    if (held == held_.end()) {
        recency_.pop_front();
        return;
    }
    auto record = records_.find(held->first);
    if (record != records_.end() && record->second.writtenPath.empty()) {
        IPhotoItem* photo = held->second.photo;
        IPhotoItem* partner = photo->GetStereoPartner();
        const bool stereo =
            partner && partner->GetWidth() == photo->GetWidth() && partner->GetHeight() == photo->GetHeight();
        record->second.writtenPath = CacheFilePath(held->first, stereo);
        // A write that fails leaves no file: the reload then gives an
        // empty photo with the record's name.
        try {
            photo->SaveJpegEx(record->second.writtenPath.c_str(), 85, false);
        } catch (...) {
        }
    }
    Drop(held);
}

void CPhotoImageCache::Drop(std::map<PhotoUuid, Held, PhotoUuidLess>::iterator held)
{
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
        recency_.splice(recency_.end(), recency_, held->second.recency);
        return held->second.photo;
    }
    auto record = records_.find(uuid);
    if (record == records_.end())
        return nullptr;
    CPhotoItem* photo = CreatePhotoItem();
    if (!photo)
        return nullptr;
    const PhotoCacheEntry entry = record->second;
    try {
        if (!entry.writtenPath.empty())
            photo->Load(entry.writtenPath.c_str());
    } catch (...) {
        photo->Clear();
    }
    // The reload keeps its uuid, so the sets still find it.
    photo->SetUuid(uuid);
    photo->SetName(entry.photoPath.c_str());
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
    if (--record->second.references > 0)
        return;
    if (!record->second.writtenPath.empty()) {
        std::error_code error;
        std::filesystem::remove(record->second.writtenPath, error);
    }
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
