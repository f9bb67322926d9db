/*
 * Names a scan's folder and writes its images there under running numbers. A frame passes from an
 * ImageFileList through its ImageSaver to the NumberedImageSaver, and the path comes back the same
 * way into the list's entry, empty when nothing was saved.
 */
#include "Marking/process/ScanImages.h"

#include "Photo/PHOTO/PhotoFiles.h"
#include "Photo/PhotoImage.h"
#include "Photo/ZoomSystem.h"
#include "document/Project.h"
#include "document/PropertySet.h"
#include "mainlib/SystemServices.h"

#include "platform/Paths.h"

#include <climits>
#include <cstdio>

std::string ScanFolderName()
{
    // The name goes down to the minute only, so two scans begun in the same minute get the same
    // one.
    int minute = 0, hour = 0, day = 0, month = 0, year = 0;
    GetLocalDateTime(&minute, &hour, &day, &month, &year);
    char name[64];
    std::snprintf(name, sizeof name, "Scanned\\%04i_%02i_%02i___%02i_%02i%s", year, month, day, hour, minute, "_n");
    return name;
}

std::string UnusedScanFolder(const std::string& folder)
{
    // Nothing is created here, so a second call gives the same name until the folder exists.
    std::string name = folder;
    for (int n = 2; platform::findExisting(name); ++n)
        name = folder + "_" + std::to_string(n);
    return name;
}

int ScanPhotoFileKind()
{
    int kind = 3;
    if (COUNTED_CALLBACK_LIST* zoom = AcquireZoomSystem()) {
        if (zoom->getValue(173, PROPERTY_INT, &kind) != 0)
            kind = 3;
        zoom->release();
    }
    return kind;
}

NumberedImageSaver::NumberedImageSaver(std::string folder, int kind) : folder_(std::move(folder)), kind_(kind) {}

int NumberedImageSaver::number() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return number_;
}

std::string NumberedImageSaver::save(const std::string& prefix, PHOTO_IMAGE* image)
{
    // Held from the choice of the number to the end of the write, so two threads cannot pick the
    // same file.
    std::lock_guard<std::mutex> lock(mutex_);
    std::string path;
    for (;;) {
        char tail[32];
        // number_ is the last number used: at 7 the file tried is 0008, and if that exists, 0009.
        std::snprintf(tail, sizeof tail, "%04i.%s", number_ + 1, kind_ == 2 ? "bmp" : "jpg");
        path = folder_ + prefix + tail;
        if (!platform::findExisting(path) || number_ == INT_MAX - 1)
            break;
        ++number_;
    }
    if (!image || !CreateFolderOfPath(path.c_str()) || !WritePhotoFile(path.c_str(), image, kind_))
        return std::string();
    ++number_;
    return path;
}

std::string ImageSaver::save(OBJECT* image, const char* suffix)
{
    // The type check is what makes the cast below valid.
    if (!saver_ || !image || image->getType() != PHOTO_IMAGE_TYPE)
        return std::string();
    return saver_->save(suffix ? prefix_ + suffix : prefix_, static_cast<PHOTO_IMAGE*>(image));
}

void ImageFileList::add(CONTOUR* contour, OBJECT* frame)
{
    // A failed save still adds an entry, which keeps entries in step with the frames. The contour
    // is held as a plain pointer, not owned.
    entries.push_back({saver.save(frame), contour});
}
