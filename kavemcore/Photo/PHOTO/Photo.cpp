/*
 * Holds the pixels of the fixed-size photo and moves them to and from files by way of a temporary
 * PHOTO_IMAGE, which the file routines work on. The camera position travels with the pixels as a
 * link to a FULL_BASIS object. Two free helpers clip rectangles and run a scaling kernel over the
 * pixels.
 */
#include "Photo/PHOTO/Photo.h"

#include "mainlib/GrayImage.h"
#include "Photo/PHTRANSF/ScaleKernels.h"
#include "Photo/PhotoImage.h"
#include "Photo/PHOTO/PhotoFiles.h"
#include "document/FullBasis.h"

#include <algorithm>
#include <cstring>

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

int PHOTO::load(const char* fileName)
{
    // Read aside: a file that does not read leaves the photo alone.
    PHOTO_IMAGE read;
    if (!fileName || !ReadPhotoFile(nullptr, fileName, &read, PHOTO_FILE_BY_NAME))
        return 0;
    clear();
    CopyImage(this, &read);
    // The old position goes first, so a file without one leaves the photo with no link rather than
    // a stale one.
    UnlinkFullBases(this);
    if (OBJECT_LINK* l = read.findLinkOfType(FULL_BASIS_TYPE))
        LinkObjects(this, l->target());
    return 1;
}

int PHOTO::save(const char* fileName)
{
    PHOTO_IMAGE image;
    if (!fileName || !image.resize(PHOTO_SIDE, PHOTO_SIDE))
        return 0;
    CopyImage(&image, this);
    if (OBJECT_LINK* l = findLinkOfType(FULL_BASIS_TYPE))
        LinkObjects(&image, l->target());
    return WritePhotoBitmap(fileName, &image) ? 1 : 0;
}

int ClipRectToArea(int& x, int& y, int& width, int& height, int areaWidth, int areaHeight)
{
    auto clip = [](int& start, int& extent, int area) {
        // The end is taken in 64 bits and before start is clamped, so a part cut off on the left
        // shortens the extent: start -10, extent 50, area 512 give end 40, start 0, extent 40.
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
    // 64-bit products keep large sizes from overflowing the comparison.
    if (static_cast<long long>(destination->width) * destination->height <
        static_cast<long long>(entry.width) * entry.height)
        return 0;
    entry.kernel(destination->pixels(), source->pixels.get(), table);
    return 1;
}
