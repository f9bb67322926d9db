#pragma once
// Grey image objects: PHOTO_IMAGE, an 8-bit image of any size, and the
// helpers that treat it and the fixed 512 x 512 PHOTO alike (recognised by
// their type codes). Neither kind keeps a name of its own: the name is the
// text of a linked PHOTO_NAME.

#include "KavemApi.h"
#include "mainlib/Object.h"

#include <memory>

class ByteBuffer;
class BASIS;
class GRAY_IMAGE;

enum : int {
    PHOTO_TYPE = 1792,        // 0x700
    PHOTO_IMAGE_TYPE = 1793,  // 0x701
    STANDARD_PHOTO_RESOLUTION = 4,  // 512 pixels
};

// The name of an image: the name of the object behind its newest link to
// a PHOTO_NAME; null when there is none.
KAVEM_API const char* GetImageName(const OBJECT* image);
// Removes the image's links to name objects (each is deleted with its last
// link) and links a new PHOTO_NAME holding a copy of name.
KAVEM_API void SetImageName(OBJECT* image, const char* name);

class KAVEM_API PHOTO_IMAGE : public OBJECT {
public:
    // 0 x 0 without pixels, offsets 0, resolution id 4.
    PHOTO_IMAGE();
    // Frees the pixels and takes them out of the image-memory total.
    ~PHOTO_IMAGE() override;

    int getType() const override;
    const char* getName() const override;
    void setName(const char* name) override;

    // When width x height changes, the old pixels go and a new block of
    // width x height bytes (contents unset; none for 0) is made and counted
    // in the image-memory total; the size is set in every case, so the
    // same bytes are read with the new row length when the product is
    // unchanged. False, with nothing changed, for a negative side or a
    // product beyond int, or when the block cannot be had.
    bool resize(int newWidth, int newHeight);
    void getSize(int& outWidth, int& outHeight) const;
    // The first pixel (rows from the top, no padding); null without pixels.
    unsigned char* getPixels() const;
    // The pixel at (x, y); 0 outside the image or without pixels.
    int getPixel(int x, int y) const;
    // All pixels 0.
    void clear();

    int width;
    int height;
    std::unique_ptr<ByteBuffer> pixels;  // null when there is none
    // Two numbers that travel with the image: the photo's offsets in the
    // camera frame; cloned with it and stored in its photo files.
    double offsetX;
    double offsetY;
    int resolution;  // id in the photo resolution table
};

// The pixel at (x, y) of a PHOTO or PHOTO_IMAGE; 0 outside it, for no
// image and for any other object.
KAVEM_API int GetImagePixel(const OBJECT* image, int x, int y);
// The pixels of a PHOTO or PHOTO_IMAGE (rows from the top, no padding)
// with their size; null, with the size 0 x 0, for no pixels and for any
// other object.
KAVEM_API unsigned char* GetImagePixels(const OBJECT* image, int* width, int* height);
// Copies the top-left part common to both images from source into
// destination (both PHOTO or PHOTO_IMAGE); the destination keeps its size,
// offsets and resolution. 0 when either side is missing or of another
// type, else 1.
KAVEM_API int CopyImage(OBJECT* destination, const OBJECT* source);
// Copies the top-left part common to two pixel blocks (rows from the top,
// no padding): the smaller height in rows of the smaller width.
KAVEM_API void CopyCommonPixels(unsigned char* to, int toWidth, int toHeight, const unsigned char* from, int fromWidth,
                                int fromHeight);
// A new PHOTO_IMAGE in result (its pixels unset): 512 x 512 with
// resolution 4 for a PHOTO, the size, resolution and offsets of a
// PHOTO_IMAGE, 0 x 0 for anything else. Answers 1.
KAVEM_API int CloneImage(PHOTO_IMAGE*& result, const OBJECT* source);
// Writes a rectangle of a 512 x 512 photo (source, a PHOTO) into a
// display image, each byte through the 256-entry table. Mode 0 with fewer
// than 512 rows: the rectangle (x, y, width, rows), cut to the 512 x 512
// area, with rows of 512 bytes in both images. Any other mode, or 512
// rows: the whole photo through scaling kernel number mode. Nothing is
// written beyond the destination's pixels.
KAVEM_API void TranslatePhotoRect(GRAY_IMAGE* destination, const OBJECT* source, const unsigned char* table,
                                  int mode, int x, int y, int width, int rows);

// Replaces every camera position (FULL_BASIS) linked to the holder by one
// of the position, or of the identity placement for null.
KAVEM_API void SetPhotoPosition(OBJECT* holder, const BASIS* position);
KAVEM_API void ResetPhotoPosition(OBJECT* holder);
