#pragma once
// Console commands over files and folders: dir, cd, mkdir, del, rename,
// type, loadbmp and LoadProjectList (the list itself: mainlib/TextFiles.h). Names
// are used as given and become system names at the call into the system.
//
// Main thread only.

#include "KavemApi.h"
#include "mainlib/TextFiles.h"
#include "ui/toolkit/Panel.h"

#include <cstdio>

class PICTURE_CONTROL;
class SCROLL_VIEW;

// The `dir` listing of a mask (a folder and a name with wildcards,
// relative to the current folder): one line per entry but "." and "..",
// then the counts of folders and files and the bytes of the files.
KAVEM_API void ListFolder(const char* mask);

// Shows each piece of at most 79 characters of the text file as a
// terminal line in colour 187, then scrolls the terminal to its end. A
// file that cannot be opened shows nothing.
KAVEM_API void TypeFile(const char* path);

// The panel `loadbmp` opens: a scroll view with the picture of a bitmap
// file at its own size.
class KAVEM_API PICTURE_PANEL : public PANEL {
public:
    // At (x, y), 256 x 256, titled with the file name; the view of
    // 240 x 216 at (8, 32) shows the file's picture.
    PICTURE_PANEL(const char* fileName, int x, int y);
    // Deletes the view and the picture, then the panel.
    ~PICTURE_PANEL() override;

    SCROLL_VIEW* view;
    PICTURE_CONTROL* picture;
};

// The `loadbmp` command: a picture panel near the mouse for a bitmap that
// the screen-bitmap cache can read, else "Can not find file '%s'\n". The
// cache reference is released in both cases. Null when nothing was shown.
KAVEM_API PICTURE_PANEL* ShowBitmapFile(const char* fileName);
