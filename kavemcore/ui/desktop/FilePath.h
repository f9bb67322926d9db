#pragma once
// FILE_PATH: one file path and the parts panels and menus take from it
// (folder, file name, base name) with a display form that fits a number of
// characters by putting "\..." for the middle folders. The backslash and
// the slash separate (program and browser paths here are slash paths); the
// marker takes the separator that follows it ("/..." in a slash path).

#include "KavemApi.h"
#include "mainlib/Object.h"

#include <string>

enum { FILE_PATH_DEFAULT_DISPLAY = 30 };

// The display form of path for at most maxLength characters: the path when
// it fits; else its first component, "\..." and the trailing components,
// widened in turn from the head and the tail while they fit. A path with
// fewer than two backslashes, or whose short form would be no shorter,
// stays whole. The marker is not counted, so the text may be maxLength + 4
// long.
KAVEM_API std::string SHORT_PATH(const char* path, int maxLength);

class KAVEM_API FILE_PATH : public OBJECT {
public:
    explicit FILE_PATH(const char* path, int maxDisplay = FILE_PATH_DEFAULT_DISPLAY);
    ~FILE_PATH() override;
    FILE_PATH(const FILE_PATH&) = delete;
    FILE_PATH& operator=(const FILE_PATH&) = delete;

    // The file name.
    const char* getName() const override;
    // setPath.
    void setName(const char* name) override;

    // Replaces every part (null: none); the text may be one of the parts.
    void setPath(const char* text);
    // Used from the next setPath.
    void setMaxDisplay(int maxLength) { maxDisplay_ = maxLength; }

    // Each null when there is none.
    const char* fullPath() const { return full_; }
    const char* fileName() const { return file_; }  // inside fullPath
    const char* baseName() const { return base_; }
    const char* folder() const { return folder_; }
    const char* displayText() const { return display_; }

private:
    char* full_ = nullptr;
    const char* file_ = nullptr;
    char* base_ = nullptr;
    char* folder_ = nullptr;
    char* display_ = nullptr;
    int maxDisplay_;
};
