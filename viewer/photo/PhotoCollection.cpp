#include "viewer/photo/PhotoCollection.h"

CPhotoCollection::~CPhotoCollection()
{
    for (IPhotoItem* photo : photos_)
        photo->Release();
}

int CPhotoCollection::GetCount() const
{
    std::lock_guard<std::mutex> hold(lock_);
    return static_cast<int>(photos_.size());
}

bool CPhotoCollection::IsCircular() const
{
    std::lock_guard<std::mutex> hold(lock_);
    return circular_;
}

void CPhotoCollection::SetCircular(bool circular)
{
    std::lock_guard<std::mutex> hold(lock_);
    circular_ = circular;
}

IPhotoItem* CPhotoCollection::GetPhoto(int index) const
{
    std::lock_guard<std::mutex> hold(lock_);
    return index >= 0 && index < static_cast<int>(photos_.size()) ? photos_[static_cast<size_t>(index)] : nullptr;
}

IPhotoItem* CPhotoCollection::Find(const PhotoUuid& key, int* index) const
{
    std::lock_guard<std::mutex> hold(lock_);
    for (size_t i = 0; i < photos_.size(); ++i)
        if (photos_[i]->GetUuid() == key) {
            if (index)
                *index = static_cast<int>(i);
            return photos_[i];
        }
    if (index)
        *index = -1;
    return nullptr;
}

int CPhotoCollection::Add(IPhotoItem* photo)
{
    if (!photo)
        return -1;
    std::lock_guard<std::mutex> hold(lock_);
    photo->AddRef();
    photos_.push_back(photo);
    return static_cast<int>(photos_.size()) - 1;
}

CPhotoCollection* CreatePhotoCollection()
{
    return new CPhotoCollection();
}
