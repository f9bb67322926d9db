/*
 * Lends numbered photos from a limited set of pixel buffers. loadFromFile, takeNew and get draw a
 * buffer through obtain, which allocates while the memory reserve is held and otherwise takes one
 * from an entry without users, swapping its photo out when needed. Entries are added but never
 * removed, so a number stays valid as long as the store. pixelTotal_ counts the bytes of the
 * buffers in the store, so a change of size must pass through sizeImage, dropImage or an explicit
 * correction. The series list on top refers to store numbers or owns its images.
 */
#include "ui/station/ImageBufferStore.h"

#include "Photo/PHOTO/PhotoFiles.h"
#include "Photo/PhotoFrameSettings.h"
#include "Photo/PhotoImage.h"
#include "document/FullBasis.h"
#include "document/Project.h"
#include "mainlib/Object.h"
#include "platform/Paths.h"

#include <cstdio>
#include <new>

IMAGE_ENTRY::IMAGE_ENTRY() = default;
IMAGE_ENTRY::~IMAGE_ENTRY() = default;

namespace {

// One byte per pixel. The cast comes before the product, so 50000 x 50000 gives 2500000000 instead
// of overflowing a 32-bit int.
int64_t Bytes(int w, int h)
{
    return static_cast<int64_t>(w) * h;
}

int64_t Bytes(const PHOTO_IMAGE& image)
{
    return Bytes(image.width, image.height);
}

// A width or height of 0 or less asks for no particular size, which is how evictAndTake(0, 0)
// accepts a buffer of another size.
bool FitsWanted(const PHOTO_IMAGE& image, int w, int h)
{
    return w <= 0 || h <= 0 || (image.width == w && image.height == h);
}

// The byte count comes from the image, so it must already have the size recorded in the entry.
// After false its pixels may be partly overwritten.
bool ReadSwap(const std::string& path, PHOTO_IMAGE& image)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    const size_t want = static_cast<size_t>(Bytes(image));
    const size_t got = std::fread(image.getPixels(), 1, want, f);
    std::fclose(f);
    return got == want;
}

}  // namespace

IMAGE_BUFFER_STORE::IMAGE_BUFFER_STORE()
{
    decoder_ = new PHOTO_DECODER_CACHE{};
}

IMAGE_BUFFER_STORE::~IMAGE_BUFFER_STORE()
{
    for (auto& e : entries_) {
        if (!e->swapFile.empty())
            std::remove(e->swapFile.c_str());
        dropImage(std::move(e->image));
    }
    dropImage(std::move(spare_));
    giveReserveBack();
    FreePhotoDecoderCache(decoder_);
}

void IMAGE_BUFFER_STORE::setAllocator(IMAGE_PIXEL_ALLOCATOR allocator, void* data)
{
    allocator_ = allocator;
    allocatorData_ = data;
}

IMAGE_ENTRY* IMAGE_BUFFER_STORE::find(int number) const
{
    if (number < 1 || number > static_cast<int>(entries_.size()))
        return nullptr;
    return entries_[number - 1].get();
}

const IMAGE_ENTRY* IMAGE_BUFFER_STORE::entry(int number) const
{
    return find(number);
}

IMAGE_ENTRY* IMAGE_BUFFER_STORE::holding(const PHOTO_IMAGE* image) const
{
    if (!image)
        return nullptr;
    for (const auto& e : entries_)
        if (e->image.get() == image)
            return e.get();
    return nullptr;
}

IMAGE_ENTRY& IMAGE_BUFFER_STORE::add()
{
    // Entries are held by pointer, so references to them stay valid when the vector grows.
    entries_.push_back(std::make_unique<IMAGE_ENTRY>());
    IMAGE_ENTRY& e = *entries_.back();
    e.number = static_cast<int>(entries_.size());
    return e;
}

bool IMAGE_BUFFER_STORE::captureSize(int* w, int* h, int* x, int* y) const
{
    PhotoFrameSettingsRef settings;
    if (!settings.attach())
        return false;
    settings.getCaptureSize(w, h);
    settings.getCaptureOffset(x, y);
    return *w > 0 && *h > 0 && Bytes(*w, *h) <= IMAGE_PIXEL_BOUND;
}

std::string IMAGE_BUFFER_STORE::swapPath(int number) const
{
    // A backslash, up to ten digits, the extension and the terminator fill at most these 16
    // characters. Number 7 gives \0007.dat.
    char name[16];
    std::snprintf(name, sizeof name, "\\%04i.dat", number);
    return platform::outputFilePath(swapFolder_ + name);
}

bool IMAGE_BUFFER_STORE::sizeImage(PHOTO_IMAGE& image, int w, int h)
{
    // Equal byte counts, such as 640 x 480 and 480 x 640, skip the allocator and leave the total
    // alone. Otherwise the total moves by the difference, on success only: from 307200 to 1228800
    // bytes it grows by 921600.
    const int64_t old = Bytes(image);
    if (Bytes(w, h) == old)
        return image.resize(w, h);  // the same block with the new rows
    const bool sized = allocator_ ? allocator_(image, w, h, allocatorData_) : image.resize(w, h);
    if (sized)
        pixelTotal_ += Bytes(image) - old;
    return sized;
}

void IMAGE_BUFFER_STORE::dropImage(std::unique_ptr<PHOTO_IMAGE> image)
{
    if (!image)
        return;
    // Subtract while the image still has its size; after resize(0, 0) it would count as 0 bytes.
    pixelTotal_ -= Bytes(*image);
    image->resize(0, 0);
}

void IMAGE_BUFFER_STORE::takeReserve()
{
    for (int64_t bytes : {int64_t(IMAGE_RESERVE_BYTES), int64_t(IMAGE_RESERVE_SMALL_BYTES)}) {
        reserve_.reset(new (std::nothrow) char[bytes]);
        if (reserve_)
            break;
    }
    reserveState_ = reserve_ ? IMAGE_RESERVE_HELD : IMAGE_RESERVE_NONE;
}

void IMAGE_BUFFER_STORE::giveReserveBack()
{
    // A pending reserve stays pending, so a call before the first allocation does not rule out new
    // buffers.
    if (reserveState_ == IMAGE_RESERVE_HELD)
        reserveState_ = IMAGE_RESERVE_NONE;
    reserve_.reset();
}

std::unique_ptr<PHOTO_IMAGE> IMAGE_BUFFER_STORE::allocate(int w, int h)
{
    if (reserveState_ == IMAGE_RESERVE_PENDING)
        takeReserve();
    // Once the reserve is gone no new buffer is made, and obtain turns to reuse, until evictAll
    // sets the state back to pending.
    if (reserveState_ != IMAGE_RESERVE_HELD)
        return nullptr;
    auto image = std::make_unique<PHOTO_IMAGE>();
    if (!sizeImage(*image, w, h))
        image.reset();
    // The buffer that passes the bound is still handed out, but it is the last new one. With
    // photos of 2048 x 1536 (3145728 bytes) that is the 342nd.
    if (pixelTotal_ > IMAGE_PIXEL_BOUND)
        giveReserveBack();
    if (image)
        return image;
    // Out of memory: the reserve goes so that the retry can succeed.
    giveReserveBack();
    image = std::make_unique<PHOTO_IMAGE>();
    if (!sizeImage(*image, w, h))
        image.reset();
    return image;
}

std::unique_ptr<PHOTO_IMAGE> IMAGE_BUFFER_STORE::reuseFileBuffer(int w, int h)
{
    // Moving the buffer out leaves the entry without an image, so a later get loads it again. The
    // total stays, as the buffer only changes hands.
    for (auto& e : entries_)
        if (e->users == 0 && e->image && e->hasFile && FitsWanted(*e->image, w, h))
            return std::move(e->image);
    return nullptr;
}

std::unique_ptr<PHOTO_IMAGE> IMAGE_BUFFER_STORE::reuseSwappedBuffer(int w, int h)
{
    // A non-zero width means the swap file is complete, so the pixels can be given up without
    // writing.
    for (auto& e : entries_)
        if (e->users == 0 && e->image && e->width != 0 && e->width == w && e->height == h)
            return std::move(e->image);
    return nullptr;
}

std::unique_ptr<PHOTO_IMAGE> IMAGE_BUFFER_STORE::evictAndTake(int w, int h)
{
    // evict stands last in the condition, so a file is written only for a photo that otherwise
    // qualifies. If the write fails, the search goes on with the next entry.
    for (auto& e : entries_)
        if (e->users == 0 && e->image && e->width == 0 && FitsWanted(*e->image, w, h) && evict(*e))
            return std::move(e->image);
    return nullptr;
}

bool IMAGE_BUFFER_STORE::evict(IMAGE_ENTRY& e)
{
    PHOTO_IMAGE& image = *e.image;
    const std::string path = swapPath(e.number);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const size_t want = static_cast<size_t>(Bytes(image));
    const bool written = std::fwrite(image.getPixels(), 1, want, f) == want;
    // Buffered data may reach the disk only at the close, so its result counts as part of the
    // write.
    const bool closed = std::fclose(f) == 0;
    e.swapFile = path;  // removed with the store, written or not
    if (!written || !closed) {
        std::remove(path.c_str());
        return false;
    }
    // The size is set only after a complete write, because get and the reuse methods take a
    // non-zero width as proof of a usable swap file.
    e.width = image.width;
    e.height = image.height;
    e.x = image.offsetX;
    e.y = image.offsetY;
    e.placement = CONFORM();
    // The placement hangs on an object linked to the image, not on its pixels, so it must be saved
    // before the buffer goes to another photo.
    if (const FULL_BASIS* basis = FindLinkedFullBasis(&image))
        e.placement = basis->placement;
    return true;
}

std::unique_ptr<PHOTO_IMAGE> IMAGE_BUFFER_STORE::obtain(int w, int h)
{
    // The spare is taken whatever its size; the size check below adapts it.
    std::unique_ptr<PHOTO_IMAGE> image = std::move(spare_);
    if (!image)
        image = allocate(w, h);
    if (!image)
        image = reuseFileBuffer(w, h);
    if (!image)
        image = reuseSwappedBuffer(w, h);
    if (!image)
        image = evictAndTake(w, h);
    if (!image)
        image = evictAndTake(0, 0);
    if (!image)
        return nullptr;
    if ((image->width != w || image->height != h) && !sizeImage(*image, w, h)) {
        dropImage(std::move(image));
        return nullptr;
    }
    // A reused buffer may still be linked to the previous photo's placement. Its old pixels stay,
    // so the caller has to fill them.
    UnlinkFullBases(image.get());
    int cw = 0, ch = 0, cx = 0, cy = 0;
    if (captureSize(&cw, &ch, &cx, &cy)) {
        image->offsetX = cx;
        image->offsetY = cy;
    }
    return image;
}

PHOTO_IMAGE* IMAGE_BUFFER_STORE::loadFromFile(int* number, const char* path)
{
    int w = 0, h = 0, x = 0, y = 0;
    if (!path || !captureSize(&w, &h, &x, &y))
        return nullptr;
    std::unique_ptr<PHOTO_IMAGE> image = obtain(w, h);
    if (!image)
        return nullptr;
    // The reader works on the image directly and may change its size, so the total is corrected by
    // the difference, even after a failed read, before dropImage subtracts the rest.
    const int64_t before = Bytes(*image);
    const bool read = ReadPhotoFile(decoder_, path, image.get(), PHOTO_FILE_BY_NAME);
    pixelTotal_ += Bytes(*image) - before;
    if (!read) {
        dropImage(std::move(image));
        return nullptr;
    }
    // The entry is added only after a successful read, so a failure uses up no number.
    IMAGE_ENTRY& e = add();
    e.users = 1;
    e.imageFile = path;
    e.hasFile = true;
    e.image = std::move(image);
    if (number)
        *number = e.number;
    return e.image.get();
}

PHOTO_IMAGE* IMAGE_BUFFER_STORE::takeNew(int* number)
{
    int w = 0, h = 0, x = 0, y = 0;
    if (!captureSize(&w, &h, &x, &y))
        return nullptr;
    std::unique_ptr<PHOTO_IMAGE> image = obtain(w, h);
    if (!image)
        return nullptr;
    IMAGE_ENTRY& e = add();
    e.users = 1;
    e.image = std::move(image);
    if (number)
        *number = e.number;
    return e.image.get();
}

bool IMAGE_BUFFER_STORE::addFileEntry(int* number, const char* path)
{
    if (!path || !FileExists(path))
        return false;
    IMAGE_ENTRY& e = add();
    e.imageFile = path;
    e.hasFile = true;
    if (number)
        *number = e.number;
    return true;
}

void IMAGE_BUFFER_STORE::setFileOfImage(const PHOTO_IMAGE* image, const char* path)
{
    // With a file set, reuseFileBuffer may take the buffer once nobody holds the photo, and get
    // then reads this file in its place.
    if (IMAGE_ENTRY* e = holding(image)) {
        e->imageFile = path ? path : "";
        e->hasFile = path != nullptr;
    }
}

void IMAGE_BUFFER_STORE::setFileOfNumber(int number, const char* path)
{
    if (IMAGE_ENTRY* e = find(number)) {
        e->imageFile = path ? path : "";
        e->hasFile = path != nullptr;
    }
}

PHOTO_IMAGE* IMAGE_BUFFER_STORE::get(int number)
{
    IMAGE_ENTRY* e = find(number);
    if (!e)
        return nullptr;
    if (!e->image && e->width > 0) {
        // obtain may take buffers from other entries, but not from this one, whose image is null
        // here.
        std::unique_ptr<PHOTO_IMAGE> image = obtain(e->width, e->height);
        // A missing or short swap file gives none: the buffer never carries
        // another photo's pixels as this one.
        if (image && ReadSwap(e->swapFile, *image)) {
            // obtain has set the current capture offset; the photo gets back the position it had
            // when it was swapped out.
            image->offsetX = e->x;
            image->offsetY = e->y;
            UnlinkFullBases(image.get());
            LinkObjects(image.get(), new FULL_BASIS(BASIS(e->placement, 0)));
            e->image = std::move(image);
        } else if (image && !spare_) {
            spare_ = std::move(image);  // taken first by the next buffer asked for
        } else {
            dropImage(std::move(image));
        }
    }
    if (!e->image && e->hasFile) {
        int w = 0, h = 0, x = 0, y = 0;
        if (captureSize(&w, &h, &x, &y)) {
            // After a failed swap read this receives the spare kept just above.
            std::unique_ptr<PHOTO_IMAGE> image = obtain(w, h);
            if (image) {
                const int64_t before = Bytes(*image);
                const bool read = ReadPhotoFile(decoder_, e->imageFile.c_str(), image.get(), PHOTO_FILE_BY_NAME);
                pixelTotal_ += Bytes(*image) - before;
                if (read)
                    e->image = std::move(image);
                else
                    dropImage(std::move(image));
            }
        }
    }
    if (!e->image)
        return nullptr;
    // Each successful get adds a user, so it needs its own release before the buffer can be
    // reused.
    ++e->users;
    return e->image.get();
}

void IMAGE_BUFFER_STORE::release(const PHOTO_IMAGE* image)
{
    if (IMAGE_ENTRY* e = holding(image); e && e->users > 0)
        --e->users;
}

void IMAGE_BUFFER_STORE::releaseNumber(int number)
{
    if (IMAGE_ENTRY* e = find(number); e && e->users > 0)
        --e->users;
}

void IMAGE_BUFFER_STORE::evictAll()
{
    giveReserveBack();
    // This must follow giveReserveBack, which would turn a held reserve into none and so stop new
    // allocations.
    reserveState_ = IMAGE_RESERVE_PENDING;
    dropImage(std::move(spare_));
    for (auto& e : entries_) {
        // Buffers without users stay, since obtain can already reuse them.
        if (e->users == 0 || !e->image)
            continue;
        // A photo that has its swap file needs no writing.
        if (e->width == 0 && !evict(*e))
            continue;
        // Image pointers lent earlier are invalid from here on, while the user count stays. Such
        // users must call get again, or give back by number.
        dropImage(std::move(e->image));
    }
}

std::unique_ptr<PHOTO_IMAGE> NewCaptureImage()
{
    PhotoFrameSettingsRef settings;
    if (!settings.attach())
        return nullptr;
    int w = 0, h = 0, x = 0, y = 0;
    settings.getCaptureSize(&w, &h);
    settings.getCaptureOffset(&x, &y);
    if (w <= 0 || h <= 0 || Bytes(w, h) > IMAGE_PIXEL_BOUND)
        return nullptr;
    auto image = std::make_unique<PHOTO_IMAGE>();
    if (!image->resize(w, h))
        return nullptr;
    image->offsetX = x;
    image->offsetY = y;
    return image;
}

bool PHOTO_SERIES_LIST::addFile(const char* path)
{
    if (store_) {
        int number = 0;
        if (!store_->addFileEntry(&number, path))
            return false;
        // Only the number is kept; the photo is loaded at the first getImage.
        entries_.push_back({store_, nullptr, number});
        return true;
    }
    std::unique_ptr<PHOTO_IMAGE> image = NewCaptureImage();
    if (!image || !path || !ReadPhotoFile(nullptr, path, image.get(), PHOTO_FILE_BY_NAME))
        return false;
    // The list now owns the image, and clear deletes it.
    entries_.push_back({nullptr, image.release(), 0});
    return true;
}

void PHOTO_SERIES_LIST::clear()
{
    for (Entry& e : entries_)
        if (!e.store)
            delete e.image;
    entries_.clear();
}

int PHOTO_SERIES_LIST::getImage(PHOTO_IMAGE** image, int index)
{
    if (index < 0 || index >= count())
        return 0;
    Entry& e = entries_[index];
    // The address is fetched anew each time, because the store may have moved the photo to another
    // buffer since the last call.
    if (e.store)
        e.image = e.store->get(e.number);
    if (image)
        *image = e.image;
    return e.image ? 1 : 0;
}

void PHOTO_SERIES_LIST::releaseImage(const PHOTO_IMAGE* image)
{
    if (!image)
        return;
    for (Entry& e : entries_)
        if (e.store && e.image == image) {
            // By number: after evictAll the address may belong to another
            // photo.
            e.store->releaseNumber(e.number);
            e.image = nullptr;
            return;
        }
}
