/*
 * Reads a folder's photos into a list of entries and lends out their pixels on demand. Building an
 * entry reads the size and camera from the file; pixels come later, through the series' acquire,
 * and every successful acquire needs a matching release. Both calls work on one shared byte count
 * and one idle list: acquire may pass an idle image from one entry to another, and release frees
 * idle images once the count exceeds the budget. A separate hook lets other code install and run a
 * series command.
 */
#include "Photo/PhotoSeries.h"

#include "Photo/PHOTO/PhotoFiles.h"
#include "Photo/PhotoImage.h"
#include "glue_vc/Files.h"
#include "glue_vc/HookTable.h"
#include "mainlib/BusyCursor.h"
#include "mainlib/FileLists.h"
#include "mainlib/FolderObjects.h"
#include "glue_vc/PtrArray.h"

#include <algorithm>
#include <memory>

namespace {

PHOTO_SERIES_COMMAND gPhotoSeriesCommand = nullptr;

int PhotoSeriesFilesOnly(FIND_RECORD* record) { return (record->attributes & FILE_ATTR_DIRECTORY) ? 0 : 1; }

}  // namespace

// An entry only points back to its series; the constructor does not add itself, so the caller must
// do that.
PHOTO_SERIES_ENTRY::PHOTO_SERIES_ENTRY(PHOTO_SERIES* series, const char* name, const char* path)
        : name_(name ? name : ""), path_(path ? path : ""), series_(series)
{
    int w = 0, h = 0, hasCamera = 0;
    BASIS camera;
    if (!ReadPhotoInfo(w, h, hasCamera, &camera, path_.c_str()))
        w = h = hasCamera = 0;
    // Both sides are kept or both dropped: 640 x 0 is stored as 0 x 0, so the byte size is never
    // negative.
    width_ = w > 0 && h > 0 ? w : 0;
    height_ = w > 0 && h > 0 ? h : 0;
    if (hasCamera) {
        flags_ |= 1;
        camera_ = camera;
    }
}

// Frees the image whatever its use count, so pointers got from acquire end with the entry.
PHOTO_SERIES_ENTRY::~PHOTO_SERIES_ENTRY() { delete image_; }

int PHOTO_SERIES_ENTRY::getCamera(BASIS* destination) const
{
    if ((flags_ & 1) && destination)
        *destination = camera_;
    return static_cast<int>(flags_ & 1);
}

PHOTO_IMAGE* PHOTO_SERIES_ENTRY::acquire() { return series_ ? series_->acquire(this) : nullptr; }

void PHOTO_SERIES_ENTRY::release()
{
    if (series_)
        series_->release(this);
}

PHOTO_SERIES::PHOTO_SERIES(int megabytes) : budget_(static_cast<int64_t>(megabytes) << 20) {}

PHOTO_SERIES::~PHOTO_SERIES()
{
    for (PHOTO_SERIES_ENTRY* e : entries_)
        delete e;
}

int PHOTO_SERIES::getCount()
{
    std::lock_guard<std::mutex> hold(lock_);
    return static_cast<int>(entries_.size());
}

PHOTO_SERIES_ENTRY* PHOTO_SERIES::get(int index)
{
    std::lock_guard<std::mutex> hold(lock_);
    return index >= 0 && index < static_cast<int>(entries_.size()) ? entries_[static_cast<size_t>(index)] : nullptr;
}

// The series takes ownership. Add an entry once only, because the destructor deletes each list
// element.
void PHOTO_SERIES::add(PHOTO_SERIES_ENTRY* entry)
{
    if (!entry)
        return;
    std::lock_guard<std::mutex> hold(lock_);
    entries_.push_back(entry);
}

int64_t PHOTO_SERIES::used()
{
    std::lock_guard<std::mutex> hold(lock_);
    return used_;
}

// The lock is held through the file read, so other threads' calls that take it wait meanwhile. It
// is not recursive: nothing called from here may lock the series again.
PHOTO_IMAGE* PHOTO_SERIES::acquire(PHOTO_SERIES_ENTRY* entry)
{
    if (!entry)
        return nullptr;
    std::lock_guard<std::mutex> hold(lock_);
    if (entry->image_) {
        ++entry->useCount_;
        // Takeover and trimming both search from the back, so an entry moved to the front gives up
        // its image last. One not yet released is not in the list.
        const auto it = std::find(loaded_.begin(), loaded_.end(), entry);
        if (it != loaded_.end()) {
            loaded_.erase(it);
            loaded_.insert(loaded_.begin(), entry);
        }
        return entry->image_;
    }
    // One byte per pixel, widened before multiplying: 50000 x 50000 would overflow 32 bits.
    const int64_t size = static_cast<int64_t>(entry->width_) * entry->height_;
    if (size > budget_)
        return nullptr;  // a photo larger than the whole budget is never read
    // With a budget of 209715200 bytes, seventeen 4000 x 3000 photos use 204000000; an eighteenth
    // would make 216000000, so an idle image of that size is sought. If none is found, a new one
    // is still made and the budget is exceeded until a release trims it.
    if (budget_ < size + used_) {
        for (auto it = loaded_.rbegin(); it != loaded_.rend(); ++it) {
            PHOTO_SERIES_ENTRY* idle = *it;
            if (idle->image_ && idle->useCount_ == 0 && idle->width_ == entry->width_ &&
                idle->height_ == entry->height_) {
                // The bytes change hands without changing the total, so used_ stays as it is.
                entry->image_ = idle->image_;
                idle->image_ = nullptr;
                break;
            }
        }
    }
    if (!entry->image_) {
        entry->image_ = new PHOTO_IMAGE;
        if (!entry->image_->resize(entry->width_, entry->height_)) {
            delete entry->image_;
            entry->image_ = nullptr;
            return nullptr;
        }
        used_ += size;
    }
    entry->useCount_ = 1;
    if (size != 0 && !LoadPhotoFile(entry->path_.c_str(), entry->image_, PHOTO_FILE_BY_NAME)) {
        // Never show pixels that are not this file's (an image taken over
        // holds another photo's): the image goes and the entry has none.
        delete entry->image_;
        entry->image_ = nullptr;
        entry->useCount_ = 0;
        used_ -= size;
        return nullptr;
    }
    return entry->image_;
}

void PHOTO_SERIES::release(PHOTO_SERIES_ENTRY* entry)
{
    if (!entry)
        return;
    std::lock_guard<std::mutex> hold(lock_);
    if (entry->useCount_ > 0)
        --entry->useCount_;
    if (entry->useCount_ != 0)
        return;
    // Entries stay listed while in use again or after losing their image, which is why the loops
    // test both image and use count.
    if (std::find(loaded_.begin(), loaded_.end(), entry) == loaded_.end())
        loaded_.push_back(entry);
    for (auto it = loaded_.rbegin(); it != loaded_.rend() && used_ > budget_; ++it) {
        PHOTO_SERIES_ENTRY* idle = *it;
        if (idle->image_ && idle->useCount_ == 0) {
            delete idle->image_;
            idle->image_ = nullptr;
            used_ -= static_cast<int64_t>(idle->width_) * idle->height_;
        }
    }
}

PHOTO_SERIES* LoadPhotoSeries(const char* folder)
{
    ChangeBusyCount(1);
    auto* series = new PHOTO_SERIES(200);
    Directory place;
    place.setPath(folder);
    std::string base = place.getPath();
    if (!base.empty() && base.back() != '\\' && base.back() != '/')
        base += '\\';
    for (const char* pattern : {"*.bmp", "*.jpg"}) {
        PtrArray found;
        CollectFiles(&found, &PhotoSeriesFilesOnly, (base + pattern).c_str(), &place);
        for (int i = 0; i < found.getCount(); ++i) {
            // Deletes the found object after each pass; the entry has copied its name and path by
            // then.
            std::unique_ptr<Directory> file(static_cast<Directory*>(found.get(i)));
            series->add(new PHOTO_SERIES_ENTRY(series, file->getName(), file->getPath()));
        }
    }
    ChangeBusyCount(-1);
    return series;
}

void SetPhotoSeriesCommand(PHOTO_SERIES_COMMAND command) { gPhotoSeriesCommand = command; }

const HookEntry kHookPhotoSeriesCommand("PhotoSeriesCommand", [] { return gPhotoSeriesCommand != nullptr; });

bool RunPhotoSeriesCommand()
{
    if (!gPhotoSeriesCommand)
        return false;
    gPhotoSeriesCommand();
    return true;
}
