/*
 * Stores and loads a tagged binary record of contours, integers, 12-byte triples and index lists,
 * with numbers laid out as little-endian fields. Writing first checks that counts and arrays
 * agree, then emits the fields in a fixed order under the newest tag. Reading accepts three tags,
 * takes the same fields in the same order and leaves out those an older layout lacks. It fills a
 * local record and swaps it into the caller's only after everything has been read, so a failed
 * read leaves the caller's data as it was. The records own their arrays through raw pointers, and
 * moving one swaps those pointers.
 */
#include "Geometry/ContourFile.h"

#include "Geometry/numeric/streams/StreamFields.h"
#include "Geometry/numeric/streams/RecordBytes.h"

#include <climits>
#include <cstring>
#include <new>
#include <utility>

// Swapping leaves this contour's former arrays with other, whose destructor frees them, so each
// array keeps exactly one owner and nothing is allocated. ReserveRecord relies on this to shift
// contours between blocks.
CONTOUR_FILE_CONTOUR& CONTOUR_FILE_CONTOUR::operator=(CONTOUR_FILE_CONTOUR&& other) noexcept
{
    std::swap(value, other.value);
    std::swap(pointCount, other.pointCount);
    std::swap(points, other.points);
    std::swap(weightCount, other.weightCount);
    std::swap(weights, other.weights);
    std::swap(pointCount2, other.pointCount2);
    std::swap(points2, other.points2);
    std::swap(pointCount3, other.pointCount3);
    std::swap(points3, other.points3);
    return *this;
}

CONTOUR_FILE_CONTOUR::~CONTOUR_FILE_CONTOUR()
{
    delete[] points;
    delete[] weights;
    delete[] points2;
    delete[] points3;
}

CONTOUR_TRIPLE_LIST& CONTOUR_TRIPLE_LIST::operator=(CONTOUR_TRIPLE_LIST&& other) noexcept
{
    std::swap(count, other.count);
    std::swap(items, other.items);
    return *this;
}

CONTOUR_INDEX_LIST& CONTOUR_INDEX_LIST::operator=(CONTOUR_INDEX_LIST&& other) noexcept
{
    std::swap(value, other.value);
    std::swap(count, other.count);
    std::swap(indices, other.indices);
    return *this;
}

// Deleting the contours array runs each contour's destructor, which in turn frees its points and
// weights. Null pointers are fine here, since delete[] ignores them.
CONTOUR_FILE_DATA::~CONTOUR_FILE_DATA()
{
    delete[] contours;
    delete[] values;
    delete[] tripleLists;
    delete[] indexLists;
}

// The pointers must go back to null along with the counts, because the destructor or a second
// clear() deletes them again.
void CONTOUR_FILE_DATA::clear()
{
    delete[] contours;
    delete[] values;
    delete[] tripleLists;
    delete[] indexLists;
    kind = 0;
    std::memset(header, 0, sizeof header);
    contourCount = valueCount = tripleListCount = indexListCount = 0;
    contours = nullptr;
    values = nullptr;
    tripleLists = nullptr;
    indexLists = nullptr;
}

void CONTOUR_FILE_DATA::swap(CONTOUR_FILE_DATA& other) noexcept
{
    std::swap(kind, other.kind);
    std::swap(header, other.header);
    std::swap(contourCount, other.contourCount);
    std::swap(contours, other.contours);
    std::swap(valueCount, other.valueCount);
    std::swap(values, other.values);
    std::swap(tripleListCount, other.tripleListCount);
    std::swap(tripleLists, other.tripleLists);
    std::swap(indexListCount, other.indexListCount);
    std::swap(indexLists, other.indexLists);
}

namespace {

// The position gives the version: index 0 is version 1, index 2 is version 3. The reader tries all
// three; the writer uses only the last.
constexpr char kTags[3][4] = {{'C', 'n', 'd', '1'}, {'C', 'n', 'd', '2'}, {'C', 'n', 'd', '3'}};

// ---- Writing ---------------------------------------------------------------

// A count with its array: none below 0, an array whenever it is above 0.
template <class T>
bool Sized(int count, const T* items)
{
    return count == 0 || (count > 0 && items);
}

// Weights are either absent or one per point: with 5 points, 0 or 5 weights pass and 3 are
// refused. The write helpers cast counts to unsigned without a test of their own, so negative
// counts have to be stopped here.
bool RecordConsistent(const CONTOUR_FILE_DATA& data)
{
    if (!Sized(data.contourCount, data.contours) || !Sized(data.valueCount, data.values) ||
        !Sized(data.tripleListCount, data.tripleLists) || !Sized(data.indexListCount, data.indexLists))
        return false;
    for (int i = 0; i < data.contourCount; ++i) {
        const CONTOUR_FILE_CONTOUR& c = data.contours[i];
        if (!Sized(c.pointCount, c.points) || !Sized(c.weightCount, c.weights) ||
            (c.weightCount != 0 && c.weightCount != c.pointCount) || !Sized(c.pointCount2, c.points2) ||
            !Sized(c.pointCount3, c.points3))
            return false;
    }
    for (int i = 0; i < data.tripleListCount; ++i)
        if (!Sized(data.tripleLists[i].count, data.tripleLists[i].items))
            return false;
    for (int i = 0; i < data.indexListCount; ++i)
        if (!Sized(data.indexLists[i].count, data.indexLists[i].indices))
            return false;
    return true;
}

// Each point takes 8 bytes, x then y, after a four-byte count: 3 points make 4 + 24 = 28 bytes.
bool WritePoints(FIELD_WRITER& out, int count, const CONTOUR_POINT* points)
{
    return out.u32(static_cast<uint32_t>(count)) &&
           out.items(static_cast<uint32_t>(count), 8, [points](unsigned char* p, uint32_t i) {
               StoreLEFloat(p, points[i].x);
               StoreLEFloat(p + 4, points[i].y);
           });
}

// The size must equal the number of bytes encode stores for one item, and must match the size the
// reader passes for the same field.
template <class T, class ENCODE>
bool WriteCounted(FIELD_WRITER& out, int count, const T* items, uint32_t size, ENCODE encode)
{
    return out.u32(static_cast<uint32_t>(count)) &&
           out.items(static_cast<uint32_t>(count), size, [&](unsigned char* p, uint32_t i) { encode(p, items[i]); });
}

void StoreInt(unsigned char* p, int value)
{
    StoreLE32(p, static_cast<uint32_t>(value));
}

bool WriteRecord(FIELD_WRITER& out, const CONTOUR_FILE_DATA& data)
{
    // The tag is fixed, so data read under an older tag is written back in the version 3 layout,
    // with kind, the third point list and both trailing list groups present even when empty.
    if (!out.bytes(kTags[2], 4) || !out.i32(data.kind))
        return false;
    unsigned char header[16];
    for (int i = 0; i < 4; ++i)
        StoreLEFloat(header + 4 * i, data.header[i]);
    if (!out.bytes(header, sizeof header) || !out.i32(data.contourCount))
        return false;

    for (int i = 0; i < data.contourCount; ++i) {
        const CONTOUR_FILE_CONTOUR& c = data.contours[i];
        if (!out.f32(c.value) || !WritePoints(out, c.pointCount, c.points) ||
            !WriteCounted(out, c.weightCount, c.weights, 4, StoreLEFloat) ||
            !WritePoints(out, c.pointCount2, c.points2) || !WritePoints(out, c.pointCount3, c.points3))
            return false;
    }
    if (!WriteCounted(out, data.valueCount, data.values, 4, StoreInt))
        return false;

    if (!out.i32(data.tripleListCount))
        return false;
    for (int i = 0; i < data.tripleListCount; ++i) {
        const CONTOUR_TRIPLE_LIST& list = data.tripleLists[i];
        if (!WriteCounted(out, list.count, list.items, 12,
                          [](unsigned char* p, const CONTOUR_TRIPLE& t) { std::memcpy(p, t.bytes, 12); }))
            return false;
    }

    if (!out.i32(data.indexListCount))
        return false;
    for (int i = 0; i < data.indexListCount; ++i) {
        const CONTOUR_INDEX_LIST& list = data.indexLists[i];
        // These four bytes are copied as they stand, with no byte-order conversion, and the reader
        // does the same.
        if (!out.bytes(list.value, 4) || !WriteCounted(out, list.count, list.indices, 4, StoreInt))
            return false;
    }
    return true;
}

// ---- Reading ---------------------------------------------------------------

// A u32 count of at most INT_MAX.
bool ReadCount(FIELD_READER& in, int& count)
{
    uint32_t value;
    // The limit keeps the cast below from going negative: 2147483647 passes, 2147483648 is
    // refused.
    if (!in.u32(value) || value > INT_MAX)
        return false;
    count = static_cast<int>(value);
    return true;
}

// A count and its items; the count is set only once they are read.
template <class T, class DECODE>
bool ReadCounted(FIELD_READER& in, int& count, T*& items, uint32_t size, DECODE decode)
{
    int n;
    if (!ReadCount(in, n) || !in.block(static_cast<uint32_t>(n), size, items, decode))
        return false;
    count = n;
    return true;
}

bool ReadPoints(FIELD_READER& in, int& count, CONTOUR_POINT*& points)
{
    return ReadCounted(in, count, points, 8, [](const unsigned char* p, CONTOUR_POINT& point) {
        point.x = LoadLEFloat(p);
        point.y = LoadLEFloat(p + 4);
    });
}

void LoadInt(const unsigned char* p, int& value)
{
    // Undoes StoreInt, negative values included: 0xFFFFFFFF comes back as -1.
    value = static_cast<int>(LoadLE32(p));
}

// Makes room for record i of a block; its count is always the number of
// records made.
template <class T>
bool ReserveRecord(FIELD_READER& in, T*& block, int& count, int i, int total, uint32_t minSize)
{
    // The count goes through an unsigned copy and is stored back only on success. Existing records
    // are carried over by move assignment, so their arrays change hands instead of being
    // duplicated.
    uint32_t made = static_cast<uint32_t>(count);
    if (!in.reserveRecord(block, made, static_cast<uint32_t>(i), static_cast<uint32_t>(total), minSize,
                          [](T& to, T& from) { to = std::move(from); }))
        return false;
    count = static_cast<int>(made);
    return true;
}

bool ReadContour(FIELD_READER& in, CONTOUR_FILE_CONTOUR& c, bool third)
{
    if (!in.f32(c.value) || !ReadPoints(in, c.pointCount, c.points))
        return false;
    int weights;
    // The count is read apart from its items, unlike in ReadCounted, so that it can be compared
    // with pointCount before any weight is loaded. This needs the points to have been read first.
    if (!ReadCount(in, weights) || (weights != 0 && weights != c.pointCount))
        return false;
    if (!in.block(static_cast<uint32_t>(weights), 4, c.weights,
                  [](const unsigned char* p, float& w) { w = LoadLEFloat(p); }))
        return false;
    c.weightCount = weights;
    if (!ReadPoints(in, c.pointCount2, c.points2))
        return false;
    return !third || ReadPoints(in, c.pointCount3, c.points3);
}

bool ReadRecord(FIELD_READER& in, CONTOUR_FILE_DATA& data)
{
    char tag[4];
    if (!in.bytes(tag, 4))
        return false;
    int version = 0;
    for (int v = 0; v < 3; ++v)
        if (std::memcmp(tag, kTags[v], 4) == 0)
            version = v + 1;
    // Version 0 means no tag matched. Only version 3 has the kind field, so for the others nothing
    // is consumed and data.kind keeps its initial value.
    if (!version || (version == 3 && !in.i32(data.kind)))
        return false;

    unsigned char header[16];
    int32_t contours;
    if (!in.bytes(header, sizeof header) || !in.i32(contours) || contours < 0)
        return false;
    for (int i = 0; i < 4; ++i)
        data.header[i] = LoadLEFloat(header + 4 * i);
    // The fewest bytes a contour can take: its value and three empty counts, 4 + 3 * 4 = 16, or 20
    // with the fourth count that versions 2 and 3 add.
    const uint32_t smallestContour = version == 1 ? 16 : 20;
    for (int i = 0; i < contours; ++i) {
        if (!ReserveRecord(in, data.contours, data.contourCount, i, contours, smallestContour) ||
            !ReadContour(in, data.contours[i], version > 1))
            return false;
    }

    if (!ReadCounted(in, data.valueCount, data.values, 4, LoadInt))
        return false;

    // Older files may end here, or after the triple lists.
    int32_t lists;
    bool ended;
    if (!in.i32OrEnd(lists, ended))
        return false;
    // Test ended before lists: a stream that stops here is a complete record without the trailing
    // lists, whereas a false return above is a failure.
    if (ended)
        return true;
    if (lists < 0)
        return false;
    for (int i = 0; i < lists; ++i) {
        if (!ReserveRecord(in, data.tripleLists, data.tripleListCount, i, lists, 4))
            return false;
        // Take the reference only after ReserveRecord, which may replace the block and leave an
        // earlier one dangling.
        CONTOUR_TRIPLE_LIST& list = data.tripleLists[i];
        if (!ReadCounted(in, list.count, list.items, 12,
                         [](const unsigned char* p, CONTOUR_TRIPLE& t) { std::memcpy(t.bytes, p, 12); }))
            return false;
    }

    if (!in.i32OrEnd(lists, ended))
        return false;
    if (ended)
        return true;
    if (lists < 0)
        return false;
    for (int i = 0; i < lists; ++i) {
        // The minimum of 8 is the four raw bytes plus an empty count; a triple list has only the
        // count, hence 4 above.
        if (!ReserveRecord(in, data.indexLists, data.indexListCount, i, lists, 8))
            return false;
        CONTOUR_INDEX_LIST& list = data.indexLists[i];
        if (!in.bytes(list.value, 4) || !ReadCounted(in, list.count, list.indices, 4, LoadInt))
            return false;
    }
    return true;
}

}  // namespace

bool WriteContourFile(WRITE_STREAM& stream, const CONTOUR_FILE_DATA& data)
{
    // Checked before the writer exists, so an inconsistent record puts nothing in the stream. A
    // failure later on can leave part of a record behind.
    if (!RecordConsistent(data))
        return false;
    try {
        FIELD_WRITER out(stream);
        return WriteRecord(out, data);
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool ReadContourFile(READ_STREAM& stream, CONTOUR_FILE_DATA& data)
{
    // On any failure the destructor of this local frees whatever was read so far.
    CONTOUR_FILE_DATA read;
    try {
        FIELD_READER in(stream);
        if (!ReadRecord(in, read))
            return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
    // The caller's former arrays end up in read and are freed on return.
    data.swap(read);
    return true;
}
