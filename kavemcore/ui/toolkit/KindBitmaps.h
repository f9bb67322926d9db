#pragma once
// The small pictures lists show beside objects and files: a table of
// object kinds and the bitmap file of each, loaded on first use.
//
// Main thread only.

#include "KavemApi.h"

#include <cstdint>

class DesktopWindow;
class OBJECT;
class PICTURE_CONTROL;

enum : int {
    KIND_BITMAP_BYTES = 392,  // 8-bit palette pixels, 14 x 28
};

// Builds the table (an earlier one and its bitmaps are no longer used): file
// entries by extension (case-sensitive, "txt" "TXT.BMP" ... "bmp"
// "BMP.BMP"), then "System\Diamond.bmp", "System\Defect.bmp",
// "System\Inclusion.bmp", "System\Layer.bmp" by type code, "System\Crystal.bmp"
// for any other figure, "System\Rizi.bmp" for other file entries.
KAVEM_API void BuildKindBitmapTable();
// The bitmap of the first row that takes the object (built on first use):
// its file, else "System\Default.bmp", else a built-in pattern; a picture
// of 196-391 pixels gives its first 196 bytes twice. Always
// KIND_BITMAP_BYTES bytes; null for null or when no row takes the object.
KAVEM_API const uint8_t* GetKindBitmap(const OBJECT* object);
// One row's loading: the bitmap of the file, else of fallback, else the
// built-in pattern, into out (KIND_BITMAP_BYTES).
KAVEM_API void LoadKindBitmap(const char* fileName, const char* fallback, uint8_t* out);
// The bitmap file name of the row that takes the object; null when none.
KAVEM_API const char* KindBitmapFile(const OBJECT* object);
// For a folder or file (type 8194) with a picture, after loading it, a new
// 20 x 16 picture control of it at (x, y) of the window; else null.
KAVEM_API PICTURE_CONTROL* GetObjectPicture(DesktopWindow* window, int x, int y, OBJECT* object);
