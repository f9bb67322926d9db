#pragma once
// The contour data file (.cnd): planar contours from a stone's photos with
// a few header values and index tables. Little-endian, floats as binary32:
//   tag "Cnd3" ("Cnd1" and "Cnd2" are read too), i32 kind (version 3
//   only), 4 x f32 header, i32 contour count, the contours, u32 value count
//   and the i32 values, then two sections that older files may lack: i32
//   triple list count with per list u32 m and m 12-byte items, and i32 index
//   list count with per list a 4-byte value, u32 k and k x i32.
//   A contour: f32 value; u32 n and n (x, y) f32 points; u32 weight count
//   (n or 0) and the f32 weights; u32 a and a points; u32 b and b points
//   (not in "Cnd1").
// The writer always writes "Cnd3" with both sections. Items whose meaning
// belongs to the record's fillers (triple items, index list values) are
// carried as their bytes.

#include "Geometry/numeric/streams/Streams.h"

#include <cstdint>

struct CONTOUR_POINT {
    float x = 0;
    float y = 0;
};

struct CONTOUR_TRIPLE {
    unsigned char bytes[12] = {};
};

// Owns its arrays (new[]).
struct CONTOUR_FILE_CONTOUR {
    float value = 0;
    int pointCount = 0;
    CONTOUR_POINT* points = nullptr;
    // pointCount or 0.
    int weightCount = 0;
    float* weights = nullptr;
    int pointCount2 = 0;
    CONTOUR_POINT* points2 = nullptr;
    int pointCount3 = 0;
    CONTOUR_POINT* points3 = nullptr;

    CONTOUR_FILE_CONTOUR() = default;
    CONTOUR_FILE_CONTOUR(const CONTOUR_FILE_CONTOUR&) = delete;
    // Exchanges the two contours' fields.
    CONTOUR_FILE_CONTOUR& operator=(CONTOUR_FILE_CONTOUR&& other) noexcept;
    ~CONTOUR_FILE_CONTOUR();
};

struct CONTOUR_TRIPLE_LIST {
    int count = 0;
    CONTOUR_TRIPLE* items = nullptr;

    CONTOUR_TRIPLE_LIST() = default;
    CONTOUR_TRIPLE_LIST(const CONTOUR_TRIPLE_LIST&) = delete;
    CONTOUR_TRIPLE_LIST& operator=(CONTOUR_TRIPLE_LIST&& other) noexcept;
    ~CONTOUR_TRIPLE_LIST() { delete[] items; }
};

struct CONTOUR_INDEX_LIST {
    unsigned char value[4] = {};
    int count = 0;
    int* indices = nullptr;

    CONTOUR_INDEX_LIST() = default;
    CONTOUR_INDEX_LIST(const CONTOUR_INDEX_LIST&) = delete;
    CONTOUR_INDEX_LIST& operator=(CONTOUR_INDEX_LIST&& other) noexcept;
    ~CONTOUR_INDEX_LIST() { delete[] indices; }
};

// Owns every array it points to; each count tells the length of its array.
class CONTOUR_FILE_DATA {
public:
    // 0, 1 or 3 by the source of the contours; stored by version 3 only.
    int kind = 0;
    float header[4] = {};
    int contourCount = 0;
    CONTOUR_FILE_CONTOUR* contours = nullptr;
    int valueCount = 0;
    int* values = nullptr;
    int tripleListCount = 0;
    CONTOUR_TRIPLE_LIST* tripleLists = nullptr;
    int indexListCount = 0;
    CONTOUR_INDEX_LIST* indexLists = nullptr;

    CONTOUR_FILE_DATA() = default;
    CONTOUR_FILE_DATA(const CONTOUR_FILE_DATA&) = delete;
    CONTOUR_FILE_DATA& operator=(const CONTOUR_FILE_DATA&) = delete;
    ~CONTOUR_FILE_DATA();

    // Frees every array and sets every field back to 0.
    void clear();
    void swap(CONTOUR_FILE_DATA& other) noexcept;
};

// Writes the record as "Cnd3". False on a short write, or (writing nothing)
// when a count is negative, an array is missing for its count, or a
// weight count is neither 0 nor the point count.
bool WriteContourFile(WRITE_STREAM& stream, const CONTOUR_FILE_DATA& data);
// Reads a "Cnd1", "Cnd2" or "Cnd3" file into the record, replacing what it
// held. A file may end right after the values or after the triple lists;
// one that ends inside a count is refused. On failure the record is left
// as it was.
bool ReadContourFile(READ_STREAM& stream, CONTOUR_FILE_DATA& data);
