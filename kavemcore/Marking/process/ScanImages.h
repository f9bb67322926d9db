#pragma once
// The image files of a scan in save mode. A NumberedImageSaver writes
// into the scan folder with one running number shared by its users; an
// ImageSaver saves through it under its prefix (nothing without one); an
// ImageFileList keeps one entry {file name, contour} per frame it was
// given; an ImageFileListPair gives each frame to two lists.

#include "KavemApi.h"
#include "scan/HolderContours.h"

#include <mutex>
#include <string>
#include <vector>

class CONTOUR;
class OBJECT;
class PHOTO_IMAGE;

// "Scanned\YYYY_MM_DD___hh_mm_n" of the local time now (relative).
KAVEM_API std::string ScanFolderName();
// folder when nothing of that name exists, else the first free one of
// folder + "_2", "_3", ...: a scan never writes into an earlier one's folder.
KAVEM_API std::string UnusedScanFolder(const std::string& folder);
// The photo file kind of a scan: the zoom system's value 173, 3 when it
// does not answer.
KAVEM_API int ScanPhotoFileKind();

class KAVEM_API NumberedImageSaver {
public:
    // folder: the scan folder's path (absolute, stored form).
    NumberedImageSaver(std::string folder, int kind);
    // Writes folder + prefix + suffix + "%04i.<ext>" of the running number
    // + 1 ("bmp" for kind 2, else "jpg"), creating its folder; only when
    // both succeed the number advances and the path is answered, else "".
    // A number whose file exists is passed over, never overwritten.
    std::string save(const std::string& prefix, PHOTO_IMAGE* image);
    const std::string& folder() const { return folder_; }
    int number() const;

private:
    std::string folder_;
    int kind_;
    int number_ = 0;
    mutable std::mutex mutex_;
};

class KAVEM_API ImageSaver {
public:
    explicit ImageSaver(const char* prefix) : prefix_(prefix) {}
    void setSaver(NumberedImageSaver* saver) { saver_ = saver; }
    // The saved path; "" when not saved or without a numbered saver.
    std::string save(OBJECT* image, const char* suffix = nullptr);

private:
    std::string prefix_;
    NumberedImageSaver* saver_ = nullptr;
};

struct IMAGE_FILE_ENTRY {
    std::string name;  // "" when nothing was saved
    CONTOUR* contour;
};

class KAVEM_API ImageFileList : public CONTOUR_IMAGE_SINK {
public:
    explicit ImageFileList(const char* prefix) : saver(prefix) {}
    // Saves the frame and appends {the path or "", contour}.
    void add(CONTOUR* contour, OBJECT* frame);
    void addImage(CONTOUR* contour, OBJECT* frame) override { add(contour, frame); }

    ImageSaver saver;
    std::vector<IMAGE_FILE_ENTRY> entries;
};

struct KAVEM_API ImageFileListPair {
    ImageFileList* first;
    ImageFileList* second;
    void add(CONTOUR* contour, OBJECT* frame)
    {
        first->add(contour, frame);
        second->add(contour, frame);
    }
};
