#pragma once
// The chain codes of contour points. Bits are packed least significant
// first into 32-bit little-endian words. Each point is coded from the one
// before (the first from (0, 0)): a step of at most one pixel in x and y as
// four bits (dx + 1) + 4 (dy + 1), anything else as the two-bit escape 3
// and 16 bits each of the absolute x and y. The older packed form holds the
// first point in a word (x low, y high) and then eight 4-bit steps a word,
// bits 0-1 dx + 1 and bits 2-3 dy + 1.

#include "KavemApi.h"
#include "Geometry/numeric/plane/PixelContour.h"

#include <cstdint>
#include <vector>

class KAVEM_API CONTOUR_BIT_WRITER {
public:
    // The low n bits of value.
    void put(uint32_t value, int n);
    uint64_t bitCount() const { return bits_; }
    // The bits rounded up to whole bytes.
    std::vector<uint8_t> bytes() const;

private:
    std::vector<uint32_t> words_;
    uint64_t bits_ = 0;
};

class KAVEM_API CONTOUR_BIT_READER {
public:
    // Reads no further than the n bytes.
    CONTOUR_BIT_READER(const uint8_t* data, uint32_t n) : data_(data), bits_(uint64_t{n} * 8) {}
    // False, value untouched, when fewer than n bits are left.
    bool get(int n, uint32_t& value);

private:
    const uint8_t* data_;
    uint64_t bits_;
    uint64_t at_ = 0;
};

// Codes p after previous into out (counts only when out is null); answers
// the bits used, 4 or 34.
KAVEM_API int EncodeContourStep(CONTOUR_BIT_WRITER* out, const PIXEL_POINT& previous, const PIXEL_POINT& p);
// The point after previous; false when the code runs past its bytes.
KAVEM_API bool DecodeContourStep(CONTOUR_BIT_READER& in, const PIXEL_POINT& previous, PIXEL_POINT& p);

// The chain code of the points.
KAVEM_API std::vector<uint8_t> EncodeContourChain(const PIXEL_POINT* points, int count);
// Its byte count, from the bits alone.
KAVEM_API uint32_t ContourChainBytes(const PIXEL_POINT* points, int count);
// count points out of the n bytes; false, points untouched, when they do
// not hold them.
KAVEM_API bool DecodeContourChain(const uint8_t* bytes, uint32_t n, int count, std::vector<PIXEL_POINT>& points);
// Words of the packed form of count points: (count + 6) / 8 + 1.
KAVEM_API int PackedContourWords(int count);
// count points out of the packed words (PackedContourWords of them); false
// for a count below 1 or too few words.
KAVEM_API bool DecodePackedContourSteps(const uint32_t* words, int wordCount, int count,
                                        std::vector<PIXEL_POINT>& points);
