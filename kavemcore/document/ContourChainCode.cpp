/*
 * Packs contour points into a bit-level chain code and back, and also reads an older form laid out
 * in 32-bit words. Writing and size counting go through the same step function, which only counts
 * when it gets no writer, so both arrive at the same number of bits. Each direction carries the
 * previous point along from (0, 0), so points must be handled in order: a short step has no
 * meaning without the point before it. The two chain decoders fill a local vector and swap it in
 * at the end, which leaves the caller's points untouched on failure.
 */
#include "document/ContourChainCode.h"

#include <cstdlib>

void CONTOUR_BIT_WRITER::put(uint32_t value, int n)
{
    for (int i = 0; i < n; ++i, ++bits_) {
        // A word is added only when a bit falls into it: after 32 bits, bits_ / 32 is 1 and the
        // next bit brings the second word.
        if (bits_ / 32 >= words_.size())
            words_.push_back(0);
        if (value >> i & 1)
            words_[bits_ / 32] |= uint32_t{1} << (bits_ % 32);
    }
}

std::vector<uint8_t> CONTOUR_BIT_WRITER::bytes() const
{
    std::vector<uint8_t> out(static_cast<size_t>((bits_ + 7) / 8));
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<uint8_t>(words_[i / 4] >> (8 * (i % 4)));
    return out;
}

bool CONTOUR_BIT_READER::get(int n, uint32_t& value)
{
    // at_ never passes bits_, so the unsigned difference cannot wrap, and a refused read leaves
    // the position where it was.
    if (bits_ - at_ < static_cast<uint64_t>(n))
        return false;
    uint32_t v = 0;
    for (int i = 0; i < n; ++i, ++at_)
        v |= static_cast<uint32_t>(data_[at_ / 8] >> (at_ % 8) & 1) << i;
    value = v;
    return true;
}

int EncodeContourStep(CONTOUR_BIT_WRITER* out, const PIXEL_POINT& previous, const PIXEL_POINT& p)
{
    const int dx = p.x - previous.x, dy = p.y - previous.y;
    if (std::abs(dx) <= 1 && std::abs(dy) <= 1) {
        // dx + 1 is at most 2, so the low two bits of a short step are never the escape 3. A step
        // of (1, -1) is coded as 2 + 4 * 0 = 2.
        if (out)
            out->put(static_cast<uint32_t>((dx + 1) + 4 * (dy + 1)), 4);
        return 4;
    }
    if (out) {
        out->put(3, 2);
        // The cast keeps the bit pattern of a negative coordinate: -1 is written as 0xFFFF and the
        // decoder's int16_t cast turns it back into -1.
        out->put(static_cast<uint16_t>(p.x), 16);
        out->put(static_cast<uint16_t>(p.y), 16);
    }
    return 34;
}

bool DecodeContourStep(CONTOUR_BIT_READER& in, const PIXEL_POINT& previous, PIXEL_POINT& p)
{
    uint32_t v, w;
    if (!in.get(2, v))
        return false;
    if (v == 3) {
        uint32_t x, y;
        if (!in.get(16, x) || !in.get(16, y))
            return false;
        p = PIXEL_POINT{static_cast<int16_t>(x), static_cast<int16_t>(y)};
        return true;
    }
    if (!in.get(2, w))
        return false;
    p = PIXEL_POINT{static_cast<int16_t>(previous.x + static_cast<int>(v) - 1),
                    static_cast<int16_t>(previous.y + static_cast<int>(w) - 1)};
    return true;
}

std::vector<uint8_t> EncodeContourChain(const PIXEL_POINT* points, int count)
{
    CONTOUR_BIT_WRITER out;
    PIXEL_POINT previous{0, 0};
    for (int i = 0; i < count; ++i) {
        EncodeContourStep(&out, previous, points[i]);
        previous = points[i];
    }
    return out.bytes();
}

uint32_t ContourChainBytes(const PIXEL_POINT* points, int count)
{
    uint64_t bits = 0;
    PIXEL_POINT previous{0, 0};
    for (int i = 0; i < count; ++i) {
        bits += static_cast<uint64_t>(EncodeContourStep(nullptr, previous, points[i]));
        previous = points[i];
    }
    return static_cast<uint32_t>((bits + 7) / 8);
}

bool DecodeContourChain(const uint8_t* bytes, uint32_t n, int count, std::vector<PIXEL_POINT>& points)
{
    if (count < 0 || (n > 0 && !bytes))
        return false;
    // Every point takes at least four bits.
    if (static_cast<uint64_t>(count) * 4 > uint64_t{n} * 8)
        return false;
    // Sized only after the check above, so a count the bytes cannot hold never leads to an
    // allocation.
    std::vector<PIXEL_POINT> decoded(static_cast<size_t>(count));
    CONTOUR_BIT_READER in(bytes, n);
    PIXEL_POINT previous{0, 0};
    for (PIXEL_POINT& p : decoded) {
        if (!DecodeContourStep(in, previous, p))
            return false;
        previous = p;
    }
    points.swap(decoded);
    return true;
}

// Nine points need (9 + 6) / 8 + 1 = 2 words, the first point and eight steps; a tenth point opens
// a third word.
int PackedContourWords(int count) { return count > 0 ? (count + 6) / 8 + 1 : 0; }

bool DecodePackedContourSteps(const uint32_t* words, int wordCount, int count, std::vector<PIXEL_POINT>& points)
{
    if (count < 1 || wordCount < PackedContourWords(count))
        return false;
    std::vector<PIXEL_POINT> decoded(static_cast<size_t>(count));
    decoded[0] = PIXEL_POINT{static_cast<int16_t>(words[0] & 0xFFFF), static_cast<int16_t>(words[0] >> 16)};
    for (int i = 1; i < count; ++i) {
        // Point i uses step i - 1: for i = 9 that is step 8, the lowest four bits of words[2].
        const uint32_t step = words[1 + (i - 1) / 8] >> (4 * ((i - 1) % 8)) & 15;
        decoded[static_cast<size_t>(i)] =
            PIXEL_POINT{static_cast<int16_t>(decoded[static_cast<size_t>(i) - 1].x + static_cast<int>(step & 3) - 1),
                        static_cast<int16_t>(decoded[static_cast<size_t>(i) - 1].y + static_cast<int>(step >> 2) - 1)};
    }
    points.swap(decoded);
    return true;
}
