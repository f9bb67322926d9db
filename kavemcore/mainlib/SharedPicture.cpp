#include "mainlib/SharedPicture.h"

#include "mainlib/Bitmap8.h"
#include "mainlib/GrayImage.h"
#include "mainlib/ImageMemory.h"

#include <mutex>

namespace {

std::mutex& PictureLock()
{
    static std::mutex lock;
    return lock;
}

}  // namespace

SHARED_PICTURE::SHARED_PICTURE(int width, int height) : image_(new GRAY_IMAGE(width, height))
{
    AddImageMemory(static_cast<int64_t>(image_->size));
}

SHARED_PICTURE::~SHARED_PICTURE()
{
    SubtractImageMemory(static_cast<int64_t>(image_->size));
    delete image_;
}

void SHARED_PICTURE::addRef()
{
    const std::lock_guard<std::mutex> hold(PictureLock());
    ++references_;
}

void SHARED_PICTURE::release()
{
    bool last;
    {
        const std::lock_guard<std::mutex> hold(PictureLock());
        last = --references_ == 0;
    }
    if (last)
        delete this;
}

int SHARED_PICTURE::references() const
{
    const std::lock_guard<std::mutex> hold(PictureLock());
    return references_;
}

GRAY_IMAGE* NewCountedImage(int width, int height)
{
    auto* image = new GRAY_IMAGE(width, height);
    if (!image->data) {
        delete image;
        return nullptr;
    }
    AddImageMemory(static_cast<int64_t>(image->size));
    return image;
}

void DeleteCountedImage(GRAY_IMAGE* image)
{
    if (!image)
        return;
    SubtractImageMemory(static_cast<int64_t>(image->size));
    delete image;
}

const unsigned char* GreyToPaletteMap()
{
    static const struct Table {
        unsigned char bytes[256];
        Table()
        {
            for (int g = 0; g < 256; ++g)
                bytes[g] = static_cast<unsigned char>(NearestPaletteIndex(g, g, g));
        }
    } table;
    return table.bytes;
}
