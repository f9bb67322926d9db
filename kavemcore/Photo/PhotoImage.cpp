/*
 * Implements the resizable PHOTO_IMAGE and the helpers that treat it and the fixed-size PHOTO
 * alike. ViewOf reduces either kind to pointer, width and height, on which the shared pixel
 * readers and CopyImage work. Names and positions are not fields but separate objects linked to
 * the image, and setting one replaces the linked object. resize obtains the pixel memory and
 * reports it to the image memory count; the destructor takes the same amount off again.
 */
#include "Photo/PhotoImage.h"

#include "document/FullBasis.h"
#include "document/ObjectNames.h"
#include "mainlib/GrayImage.h"
#include "mainlib/ImageMemory.h"
#include "Photo/PHOTO/Photo.h"
#include "Photo/PhotoName.h"
#include "glue_vc/ByteBuffer.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <string>

namespace {

// An image seen as its pixels and size.
struct PixelsView {
    unsigned char* pixels;
    int width;
    int height;
};

bool ViewOf(const OBJECT* image, PixelsView* view)
{
    if (!image)
        return false;
    switch (image->getType()) {
    case PHOTO_TYPE:
        *view = {static_cast<const PHOTO*>(image)->pixels.get(), PHOTO_SIDE, PHOTO_SIDE};
        return true;
    case PHOTO_IMAGE_TYPE: {
        const auto* p = static_cast<const PHOTO_IMAGE*>(image);
        *view = {p->getPixels(), p->width, p->height};
        // Without pixels the size is shown as 0 x 0, so every coordinate test fails before the
        // null pointer is read. The answer is still true: the type is known, the image merely
        // empty.
        if (!view->pixels)
            view->width = view->height = 0;
        return true;
    }
    default:
        return false;
    }
}

}  // namespace

// ---- Names ----------------------------------------------------------------------

const char* GetImageName(const OBJECT* image)
{
    if (!image)
        return nullptr;
    // The lock covers the search, not the caller's later use of the text, so a caller that keeps
    // it across SetImageName needs a copy.
    LINK_LOCK lock;
    const OBJECT_LINK* link = image->findLinkOfType(PHOTO_NAME_TYPE);
    return link ? GetObjectName(link->target()) : nullptr;
}

void SetImageName(OBJECT* image, const char* name)
{
    if (!image)
        return;
    // The text may be the old name itself, which goes with its object.
    std::unique_ptr<std::string> copy(name ? new std::string(name) : nullptr);
    LINK_LOCK lock;
    // Every linked name goes, so one is left afterwards, even for a null name. The lock spans
    // removal and linking, so no other holder of it sees the image nameless in between.
    while (const OBJECT_LINK* link = image->findLinkOfType(PHOTO_NAME_TYPE))
        UnlinkObjects(image, link->target());
    LinkObjects(image, new PHOTO_NAME(copy ? copy->c_str() : nullptr));
}

// ---- PHOTO_IMAGE ----------------------------------------------------------------

PHOTO_IMAGE::PHOTO_IMAGE() : width(0), height(0), offsetX(0.0), offsetY(0.0), resolution(STANDARD_PHOTO_RESOLUTION) {}

PHOTO_IMAGE::~PHOTO_IMAGE()
{
    pixels.reset();
    // Must equal what resize last added, so width and height may change only through resize; a
    // direct write would unbalance the count.
    const long long bytes = static_cast<long long>(width) * height;
    if (bytes != 0)
        SubtractImageMemory(bytes);
}

int PHOTO_IMAGE::getType() const { return PHOTO_IMAGE_TYPE; }

const char* PHOTO_IMAGE::getName() const { return GetImageName(this); }

void PHOTO_IMAGE::setName(const char* name) { SetImageName(this, name); }

bool PHOTO_IMAGE::resize(int newWidth, int newHeight)
{
    // Multiplied in 64 bits so that the test sees the true product: 50000 x 50000 is 2500000000,
    // beyond INT_MAX, and is refused. Signs are tested separately because two negatives give a
    // positive product.
    const long long bytes = static_cast<long long>(newWidth) * newHeight;
    if (newWidth < 0 || newHeight < 0 || bytes > INT_MAX)
        return false;
    const long long old = static_cast<long long>(width) * height;
    // Only the byte count decides: going from 200 x 100 to 100 x 200 keeps the same 20000 bytes
    // and their contents, now read in rows of the new width.
    if (bytes != old) {
        // Obtained before the old block is let go, so a failure leaves pixels, size and memory
        // count unchanged.
        auto block = std::make_unique<ByteBuffer>(static_cast<int>(bytes));
        if (bytes > 0 && !block->data)
            return false;
        pixels.reset();
        if (old != 0)
            SubtractImageMemory(old);
        pixels = std::move(block);
        if (bytes != 0)
            AddImageMemory(bytes);
    }
    width = newWidth;
    height = newHeight;
    return true;
}

void PHOTO_IMAGE::getSize(int& outWidth, int& outHeight) const
{
    outWidth = width;
    outHeight = height;
}

unsigned char* PHOTO_IMAGE::getPixels() const { return pixels ? static_cast<unsigned char*>(pixels->data) : nullptr; }

int PHOTO_IMAGE::getPixel(int x, int y) const
{
    const unsigned char* p = getPixels();
    if (!p || x < 0 || x >= width || y < 0 || y >= height)
        return 0;
    return p[static_cast<size_t>(y) * width + x];
}

void PHOTO_IMAGE::clear()
{
    if (unsigned char* p = getPixels())
        std::memset(p, 0, static_cast<size_t>(width) * height);
}

// ---- Helpers over both kinds ------------------------------------------------------

int GetImagePixel(const OBJECT* image, int x, int y)
{
    PixelsView v;
    if (!ViewOf(image, &v) || x < 0 || x >= v.width || y < 0 || y >= v.height)
        return 0;
    return v.pixels[static_cast<size_t>(y) * v.width + x];
}

unsigned char* GetImagePixels(const OBJECT* image, int* width, int* height)
{
    PixelsView v{nullptr, 0, 0};
    // A size is reported only together with pixels; otherwise all three results are empty.
    if (!ViewOf(image, &v) || !v.pixels)
        v = {nullptr, 0, 0};
    *width = v.width;
    *height = v.height;
    return v.pixels;
}

int CopyImage(OBJECT* destination, const OBJECT* source)
{
    if (destination && source && destination->getType() == PHOTO_TYPE && source->getType() == PHOTO_TYPE) {
        static_cast<const PHOTO*>(source)->copyTo(static_cast<PHOTO*>(destination));
        return 1;
    }
    PixelsView to, from;
    if (!ViewOf(destination, &to) || !ViewOf(source, &from))
        return 0;
    // Two views of the same block need no copy, and memcpy must not be given overlapping ranges.
    if (to.pixels != from.pixels)
        CopyCommonPixels(to.pixels, to.width, to.height, from.pixels, from.width, from.height);
    return 1;
}

void CopyCommonPixels(unsigned char* to, int toWidth, int toHeight, const unsigned char* from, int fromWidth,
                      int fromHeight)
{
    const int rows = std::min(toHeight, fromHeight);
    const int bytes = std::min(toWidth, fromWidth);
    if (!to || !from || rows <= 0 || bytes <= 0)
        return;
    // Equal widths make the common rows one contiguous run.
    if (toWidth == fromWidth) {
        std::memcpy(to, from, static_cast<size_t>(rows) * toWidth);
        return;
    }
    // Each side steps by its own width: 640 x 480 into 512 x 512 copies 480 rows of 512 bytes and
    // leaves the destination's last 32 rows as they were.
    for (int r = 0; r < rows; ++r)
        std::memcpy(to + static_cast<size_t>(r) * toWidth, from + static_cast<size_t>(r) * fromWidth,
                    static_cast<size_t>(bytes));
}

int CloneImage(PHOTO_IMAGE*& result, const OBJECT* source)
{
    // The new image takes over size, resolution and offsets, but no pixel values are copied. For a
    // null source or any other type it stays 0 x 0.
    result = new PHOTO_IMAGE;
    if (!source)
        return 1;
    if (source->getType() == PHOTO_TYPE) {
        result->resolution = STANDARD_PHOTO_RESOLUTION;
        result->resize(PHOTO_SIDE, PHOTO_SIDE);
    } else if (source->getType() == PHOTO_IMAGE_TYPE) {
        const auto* image = static_cast<const PHOTO_IMAGE*>(source);
        result->resolution = image->resolution;
        result->resize(image->width, image->height);
        result->offsetX = image->offsetX;
        result->offsetY = image->offsetY;
    }
    return 1;
}

void TranslatePhotoRect(GRAY_IMAGE* destination, const OBJECT* source, const unsigned char* table, int mode, int x,
                        int y, int width, int rows)
{
    if (!destination || !destination->pixels() || !source || source->getType() != PHOTO_TYPE || !table)
        return;
    const auto* photo = static_cast<const PHOTO*>(source);
    // This path does not use x, y or width; the rectangle counts only in mode 0 with rows other
    // than 512.
    if (mode != 0 || rows == PHOTO_SIDE) {
        PhotoTransferRows(destination, photo, table, mode);
        return;
    }
    // Both images are taken with rows of 512 bytes.
    if (static_cast<long long>(destination->width) * destination->height < PHOTO_BYTES)
        return;
    // Clipped before start is computed, since a negative x or y would turn into a huge size_t. For
    // x 10 and y 2, start is 2 * 512 + 10 = 1034.
    ClipRectToArea(x, y, width, rows, PHOTO_SIDE, PHOTO_SIDE);
    if (width <= 0 || rows <= 0)
        return;
    const size_t start = static_cast<size_t>(y) * PHOTO_SIDE + x;
    unsigned char* out = destination->pixels() + start;
    const unsigned char* in = photo->pixels.get() + start;
    // Full-width rows lie end to end and go in one call; narrower ones go row by row, so the bytes
    // beside the rectangle stay untouched.
    if (width == PHOTO_SIDE) {
        TranslateBytes(out, in, rows * PHOTO_SIDE, table);
        return;
    }
    for (int r = 0; r < rows; ++r)
        TranslateBytes(out + static_cast<size_t>(r) * PHOTO_SIDE, in + static_cast<size_t>(r) * PHOTO_SIDE, width,
                       table);
}

void SetPhotoPosition(OBJECT* holder, const BASIS* position)
{
    if (!holder)
        return;
    // Unlinked before the new one is linked, or the new one would go too. A null position links a
    // default BASIS rather than leaving none.
    UnlinkFullBases(holder);
    LinkObjects(holder, new FULL_BASIS(position ? *position : BASIS()));
}

void ResetPhotoPosition(OBJECT* holder) { SetPhotoPosition(holder, nullptr); }
