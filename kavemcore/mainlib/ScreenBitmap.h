#pragma once
// Pictures of the engine's panels: reference-counted bitmaps of palette
// indices, shared through a cache keyed by file name (main thread), and the
// off-screen image a desktop window uses while it is dragged.
//
// The cache keeps a bitmap nobody uses until its pixels must make room:
// once the cached pixels reach 0x100000, unused bitmaps are dropped.

#include "KavemApi.h"

#include <cstdint>
#include <memory>

class GRAY_IMAGE;

class KAVEM_API ScreenBitmap {
public:
    int getWidth() const { return width; }
    int getHeight() const { return height; }

    int width;
    int height;
    std::unique_ptr<GRAY_IMAGE> pixels;
    char* name;  // the cache key; null for a bitmap outside the cache
    int referenceCount;
};

// The cached bitmap of the file, its count raised by one; the first
// request reads the file (LoadBitmap8). Null when it cannot be read; a
// relative name no folder had is not looked for again until the engine
// writes a bitmap.
KAVEM_API ScreenBitmap* LoadScreenBitmap(const char* fileName);
// The bitmap of an icon file; a file that cannot be read is replaced by
// "System\defsys.bmp" for good (the name is not tried again).
KAVEM_API ScreenBitmap* LoadIconBitmap(const char* iconName);
// A new bitmap outside the cache (pixels unset), count 1; null when its
// pixels cannot be had.
KAVEM_API ScreenBitmap* CreateScreenBitmap(int width, int height);
// Count + 1; null is allowed.
KAVEM_API void RetainScreenBitmap(ScreenBitmap* bitmap);
// Count - 1; a bitmap outside the cache goes with its last reference, a
// cached one stays until the cache needs its room. Null is allowed.
KAVEM_API void ReleaseScreenBitmap(ScreenBitmap* bitmap);
// The pointer unchanged.
KAVEM_API void* IdentityCast(void* pointer);
// The pixels of the cached bitmaps.
KAVEM_API int64_t GetCachedBitmapPixels();

// The image of a window being dragged. Its pixels count in the image-memory
// total while it exists. Any thread.
struct DRAG_IMAGE {
    GRAY_IMAGE* image;
    int referenceCount;
};

// A new drag image of that size (pixels unset), count 1; null when its
// pixels cannot be had.
KAVEM_API DRAG_IMAGE* MakeDragImage(int width, int height);
KAVEM_API void RetainDragImage(DRAG_IMAGE* drag);
// The last release frees it.
KAVEM_API void ReleaseDragImage(DRAG_IMAGE* drag);
