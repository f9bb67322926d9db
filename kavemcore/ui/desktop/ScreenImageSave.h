#pragma once
// Saving what the engine shows (F8; Shift+F8 the front window alone) as an
// 8-bit bitmap with the "SI00" block, or the project in its own format,
// through the file dialog.
//
// Main thread only.

#include "KavemApi.h"

class FILE_BROWSER;
class GRAY_IMAGE;

enum : int {
    SCREEN_IMAGE_BLOCK_SIZE = 124,
    SCREEN_IMAGE_BITMAP_TYPE = 3,
    SCREEN_IMAGE_PROJECT_TYPE = 2,
};

// The block between palette and pixels: size 124, "SI00", "Screen image."
// with two blanks and a zero, the 80-byte version banner, 20 zero bytes.
KAVEM_API void MakeScreenImageBlock(unsigned char block[SCREEN_IMAGE_BLOCK_SIZE]);
// The front window drawn alone (windowOnly with a front window), else the
// whole desktop with every window; null when the picture cannot be made.
KAVEM_API GRAY_IMAGE* TakeScreenPicture(int windowOnly);
// Takes the picture and opens the file dialog that saves it; null (with
// a message) when there is no picture.
KAVEM_API FILE_BROWSER* SaveScreenImage(int windowOnly);
// Saved images since the library loaded: the number of the next default
// name "image%i".
KAVEM_API int SavedScreenImageCount();
// F8 of the key dispatch.
KAVEM_API void InstallScreenImageSave();
