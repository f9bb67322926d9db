#pragma once
// The photo store of the long calibration series: numbered 8-bit photos of
// the capture size, lent out and taken back. Buffers of photos nobody
// holds are reused; a photo that must give up its buffer is written to a
// raw swap file ("NNNN.dat" in the swap folder, no header) and read back
// when asked for; entries may also stand for image files loaded on demand.
// A memory reserve taken at the first allocation is given back when an
// allocation fails or the pixels pass 1 GB, so that the retry can succeed.
//
// One thread at a time.

#include "KavemApi.h"
#include "devoru/Devoru.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class PHOTO_IMAGE;
struct PHOTO_DECODER_CACHE;

struct KAVEM_API IMAGE_ENTRY {
    int number = 0;  // position in the store + 1
    int users = 0;   // times lent out; 0: the buffer may be taken
    std::unique_ptr<PHOTO_IMAGE> image;  // null while evicted or not loaded
    std::string imageFile;
    std::string swapFile;  // set once written
    // Non-zero once the photo is in its swap file.
    int width = 0, height = 0;
    double x = 0, y = 0;  // the photo's position
    CONFORM placement;    // its camera placement (identity without one)
    bool hasFile = false;

    IMAGE_ENTRY();
    ~IMAGE_ENTRY();
};

enum : int {
    IMAGE_RESERVE_PENDING = 1,  // taken at the next allocation
    IMAGE_RESERVE_HELD = 2,
    IMAGE_RESERVE_NONE = 3,  // buffers come only from reuse and eviction
};

enum : int64_t {
    IMAGE_RESERVE_BYTES = 104857600,
    IMAGE_RESERVE_SMALL_BYTES = 52428800,
    IMAGE_PIXEL_BOUND = 1073741824,
};

// Gives the image w x h pixels (w x h differs from its size); false when
// they cannot be had, the image unchanged.
typedef bool (*IMAGE_PIXEL_ALLOCATOR)(PHOTO_IMAGE& image, int w, int h, void* data);

class KAVEM_API IMAGE_BUFFER_STORE {
public:
    IMAGE_BUFFER_STORE();
    // The swap files written go, then every buffer.
    virtual ~IMAGE_BUFFER_STORE();
    IMAGE_BUFFER_STORE(const IMAGE_BUFFER_STORE&) = delete;
    IMAGE_BUFFER_STORE& operator=(const IMAGE_BUFFER_STORE&) = delete;

    // A buffer with the image file read into it, lent as a new entry that
    // keeps the file; null when no buffer or the file cannot be read.
    virtual PHOTO_IMAGE* loadFromFile(int* number, const char* path);
    // A fresh capture-size buffer lent as a new entry; null when none.
    virtual PHOTO_IMAGE* takeNew(int* number);
    // A new entry, not loaded, for an existing file; false (nothing added)
    // when the file does not exist.
    virtual bool addFileEntry(int* number, const char* path);
    // The entry holding the image, or of that number, keeps the file (null:
    // none).
    virtual void setFileOfImage(const PHOTO_IMAGE* image, const char* path);
    virtual void setFileOfNumber(int number, const char* path);
    // The photo, loaded again from its swap or image file when needed, lent
    // once more; null for an unknown number or when nothing can be loaded
    // (a missing or short swap file, whose buffer is kept for the next
    // photo; a vanished image file).
    virtual PHOTO_IMAGE* get(int number);
    // One lending of the entry holding the image ends.
    virtual void release(const PHOTO_IMAGE* image);
    // Frees the buffers of the photos lent out (their users stay: they get
    // them again through get); the reserve is taken again on the next
    // allocation. A photo whose swap file cannot be written keeps its
    // buffer.
    virtual void evictAll();

    // The same as release for the entry of that number.
    void releaseNumber(int number);
    // Relative folders lie under the data folder.
    void setSwapFolder(const char* folder) { swapFolder_ = folder ? folder : ""; }
    const std::string& swapFolder() const { return swapFolder_; }
    // Null: the image's own resize.
    void setAllocator(IMAGE_PIXEL_ALLOCATOR allocator, void* data);

    int reserveState() const { return reserveState_; }
    int64_t pixelTotal() const { return pixelTotal_; }
    int count() const { return static_cast<int>(entries_.size()); }
    // Null for an unknown number.
    const IMAGE_ENTRY* entry(int number) const;

private:
    IMAGE_ENTRY* find(int number) const;
    IMAGE_ENTRY* holding(const PHOTO_IMAGE* image) const;
    IMAGE_ENTRY& add();
    // The first that gives one: the spare buffer, a new buffer, the
    // buffer of an unlent photo that has its file, or its swap file, an
    // unlent photo of that size evicted, any unlent photo evicted. Sized
    // w x h at the capture offset.
    std::unique_ptr<PHOTO_IMAGE> obtain(int w, int h);
    std::unique_ptr<PHOTO_IMAGE> allocate(int w, int h);
    std::unique_ptr<PHOTO_IMAGE> reuseFileBuffer(int w, int h);
    std::unique_ptr<PHOTO_IMAGE> reuseSwappedBuffer(int w, int h);
    std::unique_ptr<PHOTO_IMAGE> evictAndTake(int w, int h);
    // Writes the photo to its swap file; false, with the entry unchanged,
    // when the whole photo could not be written.
    bool evict(IMAGE_ENTRY& entry);
    bool sizeImage(PHOTO_IMAGE& image, int w, int h);
    void dropImage(std::unique_ptr<PHOTO_IMAGE> image);
    void takeReserve();
    void giveReserveBack();
    bool captureSize(int* w, int* h, int* x, int* y) const;
    std::string swapPath(int number) const;

    std::vector<std::unique_ptr<IMAGE_ENTRY>> entries_;
    int reserveState_ = IMAGE_RESERVE_PENDING;
    std::unique_ptr<char[]> reserve_;
    // The buffer of a photo whose swap file could not be read back.
    std::unique_ptr<PHOTO_IMAGE> spare_;
    int64_t pixelTotal_ = 0;
    PHOTO_DECODER_CACHE* decoder_ = nullptr;
    std::string swapFolder_ = ".\\Swap";
    IMAGE_PIXEL_ALLOCATOR allocator_ = nullptr;
    void* allocatorData_ = nullptr;
};

// A capture-size image at the capture offset, pixels unset; null without
// a usable capture size.
KAVEM_API std::unique_ptr<PHOTO_IMAGE> NewCaptureImage();

// The photos of one series: each a photo of a store (by number) or one the
// list owns.
class KAVEM_API PHOTO_SERIES_LIST {
public:
    explicit PHOTO_SERIES_LIST(IMAGE_BUFFER_STORE* store = nullptr) : store_(store) {}
    ~PHOTO_SERIES_LIST() { clear(); }
    PHOTO_SERIES_LIST(const PHOTO_SERIES_LIST&) = delete;
    PHOTO_SERIES_LIST& operator=(const PHOTO_SERIES_LIST&) = delete;

    // With a store: an entry of the store for the file (false when it
    // refuses); without: the file read into an owned capture-size image
    // (false when it cannot be read).
    bool addFile(const char* path);
    // The owned images go; the list is empty.
    void clear();
    // 1 with the photo of the index (a store's fetched again), 0 without.
    int getImage(PHOTO_IMAGE** image, int index);
    // The entry holding the image gives it back to its store.
    void releaseImage(const PHOTO_IMAGE* image);
    int count() const { return static_cast<int>(entries_.size()); }

private:
    struct Entry {
        IMAGE_BUFFER_STORE* store;
        PHOTO_IMAGE* image;  // lent, or owned without a store
        int number;
    };
    IMAGE_BUFFER_STORE* store_;
    std::vector<Entry> entries_;
};
