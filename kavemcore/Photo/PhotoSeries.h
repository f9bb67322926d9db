#pragma once
// PHOTO_SERIES: the photos of one folder (its bitmaps, then its JPEG
// files) with the camera position each file carries, whose pixels are
// read only while a photo is in use, within a budget of pixel bytes that
// idle photos give back. The lists, counters, images and use counts are
// guarded by the series' lock; names, paths and cameras never change.

#include "KavemApi.h"
#include "devoru/Devoru.h"
#include "mainlib/Object.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

class PHOTO_IMAGE;
class PHOTO_SERIES;

class KAVEM_API PHOTO_SERIES_ENTRY {
public:
    // Reads the file's size and camera position (0 x 0 when it cannot be
    // read; the identity camera when it carries none).
    PHOTO_SERIES_ENTRY(PHOTO_SERIES* series, const char* name, const char* path);
    virtual ~PHOTO_SERIES_ENTRY();
    PHOTO_SERIES_ENTRY(const PHOTO_SERIES_ENTRY&) = delete;
    PHOTO_SERIES_ENTRY& operator=(const PHOTO_SERIES_ENTRY&) = delete;

    virtual const char* getName() const { return name_.c_str(); }
    virtual const char* getPath() const { return path_.c_str(); }
    // 1 and the camera when the file carries one; else 0.
    virtual int getCamera(BASIS* destination) const;
    // The photo's pixels, read when not held (the series' acquire).
    virtual PHOTO_IMAGE* acquire();
    virtual void release();

    int width() const { return width_; }
    int height() const { return height_; }

private:
    friend class PHOTO_SERIES;
    uint32_t flags_ = 0;  // bit 0: a camera position
    BASIS camera_;
    std::string name_;
    std::string path_;
    PHOTO_IMAGE* image_ = nullptr;
    int32_t useCount_ = 0;
    int32_t width_ = 0, height_ = 0;
    PHOTO_SERIES* series_;
};

class KAVEM_API PHOTO_SERIES : public OBJECT {
public:
    // Empty, a budget of megabytes << 20 pixel bytes.
    explicit PHOTO_SERIES(int megabytes);
    // Deletes every entry.
    ~PHOTO_SERIES() override;

    virtual int getCount();
    // Null outside the range.
    virtual PHOTO_SERIES_ENTRY* get(int index);
    void add(PHOTO_SERIES_ENTRY* entry);

    // One more user of the entry's image: a held image is reused (and
    // moved to the front of the idle order); over the budget an idle image
    // of the same size is taken over, else a new one is made; the pixels
    // are read from the file. Null for a photo larger than the budget and
    // when the file cannot be read (the entry then holds no image).
    PHOTO_IMAGE* acquire(PHOTO_SERIES_ENTRY* entry);
    // One user fewer; while over the budget idle images are freed from the
    // end of the idle order.
    void release(PHOTO_SERIES_ENTRY* entry);

    int64_t budget() const { return budget_; }
    int64_t used();

private:
    std::vector<PHOTO_SERIES_ENTRY*> entries_;
    std::vector<PHOTO_SERIES_ENTRY*> loaded_;  // idle at least once; front most recent
    std::mutex lock_;
    int64_t budget_;
    int64_t used_ = 0;
};

// The series of a folder: its files matching "*.bmp", then those matching
// "*.jpg", at a budget of 200 megabytes; the busy cursor meanwhile. An
// empty folder gives an empty series.
KAVEM_API PHOTO_SERIES* LoadPhotoSeries(const char* folder);

// The station's "Load Photo Series" command, installed by the marking
// panels; the scene panels' item runs it. False without one.
typedef void (*PHOTO_SERIES_COMMAND)();
KAVEM_API void SetPhotoSeriesCommand(PHOTO_SERIES_COMMAND command);
KAVEM_API bool RunPhotoSeriesCommand();
