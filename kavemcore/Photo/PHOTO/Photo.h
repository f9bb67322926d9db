#pragma once
// PHOTO: the station's fixed 512 x 512 grey photo (262,144 bytes, rows of
// 512 from the top), and the helpers that cut rectangles to it and scale
// it into display images.

#include "KavemApi.h"
#include "mainlib/Object.h"

#include <memory>

class GRAY_IMAGE;

enum : int {
    PHOTO_SIDE = 512,
    PHOTO_BYTES = PHOTO_SIDE * PHOTO_SIDE,
};

class KAVEM_API PHOTO : public OBJECT {
public:
    // All pixels 0.
    PHOTO();
    ~PHOTO() override;

    int getType() const override;  // 1792
    // The name of the linked PHOTO_NAME.
    const char* getName() const override;
    void setName(const char* name) override;
    const char* getTypeName() const override;  // "PHOTO"

    // All pixels 0.
    void clear();
    // Copies every pixel into other (null: nothing).
    void copyTo(PHOTO* other) const;
    // Reads a photo file (by its ending, as PHOTO_FILE_BY_NAME) into the
    // photo: its top-left 512 x 512 part (the rest black) and its camera
    // position. A file that does not read changes nothing: 0.
    int load(const char* fileName);
    // Writes the photo as a 512 x 512 photo bitmap with its camera
    // position; 0 when it could not be written.
    int save(const char* fileName);

    std::unique_ptr<unsigned char[]> pixels;  // PHOTO_BYTES
};

// Clamps x and x + width to 0 .. areaWidth, y and y + height to
// 0 .. areaHeight, and makes width and height the clamped extents (never
// negative). Answers the new height.
KAVEM_API int ClipRectToArea(int& x, int& y, int& width, int& height, int areaWidth, int areaHeight);

// Writes the photo through scaling kernel number kind (ScaleKernels.h)
// and the 256-byte table into destination. 0, with nothing written, for
// a kind outside the table, a missing image or a destination smaller than
// the kernel's output; else 1.
KAVEM_API int PhotoTransferRows(GRAY_IMAGE* destination, const PHOTO* source, const unsigned char* table, int kind);
