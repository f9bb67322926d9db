#pragma once
// SHARED_PICTURE: a reference-counted holder of one 8-bit picture, counted
// in the image-memory total while it lives; and the table that shows grey
// levels on the engine's palette.

#include "KavemApi.h"

class GRAY_IMAGE;

class KAVEM_API SHARED_PICTURE {
public:
    // A width x height picture (contents unset) with count 1; its bytes
    // join the image-memory total. A size that cannot be had gives a
    // picture without pixels (0 bytes counted).
    SHARED_PICTURE(int width, int height);
    SHARED_PICTURE(const SHARED_PICTURE&) = delete;
    SHARED_PICTURE& operator=(const SHARED_PICTURE&) = delete;

    // Both under one global lock; the last release deletes the holder and
    // takes its bytes out of the total.
    void addRef();
    void release();

    GRAY_IMAGE* image() const { return image_; }
    int references() const;

private:
    ~SHARED_PICTURE();

    GRAY_IMAGE* image_;
    int references_ = 1;
};

// A picture whose bytes join the image-memory total (null for a size that
// cannot be had), and its deletion, which takes them out again (null:
// nothing).
KAVEM_API GRAY_IMAGE* NewCountedImage(int width, int height);
KAVEM_API void DeleteCountedImage(GRAY_IMAGE* image);

// The 256 palette indices that show grey levels 0-255 (the nearest palette
// entry to each grey).
KAVEM_API const unsigned char* GreyToPaletteMap();
