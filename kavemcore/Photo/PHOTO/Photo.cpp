#include "Photo/PHOTO/Photo.h"

#include "mainlib/GrayImage.h"
#include "Photo/PHTRANSF/ScaleKernels.h"
#include "glue_vc/Assert.h"
#include "Photo/PhotoImage.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr const char* kPhotoSource = "PHOTO";

}  // namespace

PHOTO::PHOTO() : pixels(new unsigned char[PHOTO_BYTES]()) {}

PHOTO::~PHOTO() = default;

int PHOTO::getType() const { return PHOTO_TYPE; }

const char* PHOTO::getName() const { return GetImageName(this); }

void PHOTO::setName(const char* name) { SetImageName(this, name); }

const char* PHOTO::getTypeName() const { return "PHOTO"; }

void PHOTO::clear() { std::memset(pixels.get(), 0, PHOTO_BYTES); }

void PHOTO::copyTo(PHOTO* other) const
{
    if (other && other != this)
        std::memcpy(other->pixels.get(), pixels.get(), PHOTO_BYTES);
}

int PHOTO::load(const char*)
{
    AssertFail(kPhotoSource, 252);
    return 0;
}

int PHOTO::save(const char*)
{
    AssertFail(kPhotoSource, 261);
    return 0;
}

int ClipRectToArea(int& x, int& y, int& width, int& height, int areaWidth, int areaHeight)
{
    auto clip = [](int& start, int& extent, int area) {
        const long long end = std::clamp<long long>(static_cast<long long>(start) + extent, 0, area);
        start = std::clamp(start, 0, area);
        extent = static_cast<int>(std::max<long long>(end - start, 0));
    };
    clip(x, width, std::max(areaWidth, 0));
    clip(y, height, std::max(areaHeight, 0));
    return height;
}

int PhotoTransferRows(GRAY_IMAGE* destination, const PHOTO* source, const unsigned char* table, int kind)
{
    if (!destination || !source || !table || kind < 0 || kind >= PHOTO_SCALE_KERNEL_COUNT || !destination->pixels())
        return 0;
    const PHOTO_SCALE_ENTRY& entry = PhotoScaleKernels[kind];
    if (static_cast<long long>(destination->width) * destination->height <
        static_cast<long long>(entry.width) * entry.height)
        return 0;
    entry.kernel(destination->pixels(), source->pixels.get(), table);
    return 1;
}
