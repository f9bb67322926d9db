#include "Draw.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {

inline unsigned char* PixelAt(const DrawSurface& s, int x, int y)
{
    const ptrdiff_t index = static_cast<ptrdiff_t>(y) * s.pitch + x;
    return s.bits + index * (s.bitsPerPixel / 8);
}

inline int PixelBytes(const DrawSurface& s)
{
    return s.bitsPerPixel / 8;
}

// A 24-bit pixel is the three low bytes of its value, low byte first.
inline uint32_t Get(const DrawSurface& s, const unsigned char* p)
{
    if (s.bitsPerPixel == 8)
        return *p;
    if (s.bitsPerPixel == 24)
        return p[0] | (p[1] << 8) | (static_cast<uint32_t>(p[2]) << 16);
    uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline void Put(const DrawSurface& s, unsigned char* p, uint32_t v)
{
    if (s.bitsPerPixel == 8) {
        *p = static_cast<unsigned char>(v);
    } else if (s.bitsPerPixel == 24) {
        p[0] = static_cast<unsigned char>(v);
        p[1] = static_cast<unsigned char>(v >> 8);
        p[2] = static_cast<unsigned char>(v >> 16);
    } else {
        std::memcpy(p, &v, sizeof v);
    }
}

}  // namespace

bool TransferBox(const DrawSurface& s, const Gr_box_xfer_param& p, const uint32_t* table)
{
    if (p.width <= 0 || p.height <= 0)
        return true;
    const long long dst = p.dstOffset == -1 ? p.dstX + static_cast<long long>(s.width) * p.dstY : p.dstOffset;
    const long long src = p.srcOffset == -1 ? p.srcX + static_cast<long long>(p.srcPitch) * p.srcY : p.srcOffset;
    const long long size = static_cast<long long>(s.pitch) * s.height;
    if (!s.bits || !p.src || s.pitch <= 0 || dst < 0 || dst >= size)
        return false;
    const int row0 = static_cast<int>(dst / s.pitch);
    const int col0 = static_cast<int>(dst % s.pitch);
    const int cols = std::min(p.width, s.width - col0);
    const int rows = std::min(p.height, s.height - row0);
    for (int r = 0; r < rows && cols > 0; ++r) {
        unsigned char* out = PixelAt(s, col0, row0 + r);
        const unsigned char* in = p.src + src + static_cast<ptrdiff_t>(r) * p.srcPitch;
        if (s.bitsPerPixel == 8) {
            std::memcpy(out, in, static_cast<size_t>(cols));
        } else {
            for (int c = 0; c < cols; ++c, out += PixelBytes(s))
                Put(s, out, table[in[c]] & 0x00FFFFFFu);
        }
    }
    return true;
}

void FillBox(const DrawSurface& s, int x1, int y1, int x2, int y2, unsigned char mode, unsigned char colour,
             const uint32_t* table)
{
    if (x1 > x2 || y1 > y2 || mode != 0xFF || !s.bits)
        return;
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, s.width - 1);
    y2 = std::min(y2, s.height - 1);
    if (x1 > x2 || y1 > y2)
        return;
    const unsigned char index = static_cast<unsigned char>(255 - colour);
    const uint32_t value = s.bitsPerPixel == 8 ? index : table[index] & 0x00FFFFFFu;
    for (int y = y1; y <= y2; ++y) {
        unsigned char* out = PixelAt(s, x1, y);
        if (s.bitsPerPixel == 8) {
            std::memset(out, index, static_cast<size_t>(x2 - x1 + 1));
        } else {
            for (int x = x1; x <= x2; ++x, out += PixelBytes(s))
                Put(s, out, value);
        }
    }
}

void SoftCursor::show(const DrawSurface& s, const unsigned char* image, int hotX, int hotY, int x, int y,
                      const uint32_t* table)
{
    const int left = x - hotX;
    const int top = y - hotY;
    if (shown_ && left == left_ && top == top_ && std::memcmp(image, image_, sizeof image_) == 0)
        return;
    if (shown_)
        hide(s);
    std::memcpy(image_, image, sizeof image_);
    left_ = left;
    top_ = top;
    row0_ = std::clamp(-top, 0, kSize);
    row1_ = std::clamp(s.height - top, row0_, kSize);
    col0_ = std::clamp(-left, 0, kSize);
    col1_ = std::clamp(s.width - left, col0_, kSize);
    const unsigned char* orPlane = image_;
    const unsigned char* xorPlane = image_ + kSize * kSize;
    for (int r = row0_; r < row1_; ++r) {
        for (int c = col0_; c < col1_; ++c) {
            unsigned char* p = PixelAt(s, left + c, top + r);
            const int i = r * kSize + c;
            const uint32_t old = Get(s, p);
            saved_[i] = old;
            uint32_t orValue = orPlane[i];
            uint32_t xorValue = xorPlane[i];
            if (s.bitsPerPixel != 8) {
                // So that 0 and 255 act as on an 8-bit buffer.
                orValue = table[orValue];
                xorValue = ~table[255 - xorValue] & 0x00FFFFFFu;
            }
            uint32_t v = (old | orValue) ^ xorValue;
            if (s.bitsPerPixel != 8)
                v &= 0x00FFFFFFu;
            Put(s, p, v);
        }
    }
    shown_ = true;
}

void SoftCursor::hide(const DrawSurface& s)
{
    if (!shown_)
        return;
    // The buffer may have shrunk since.
    const int row1 = std::min(row1_, s.height - top_);
    const int col1 = std::min(col1_, s.width - left_);
    for (int r = row0_; r < row1; ++r)
        for (int c = col0_; c < col1; ++c)
            Put(s, PixelAt(s, left_ + c, top_ + r), saved_[r * kSize + c]);
    shown_ = false;
}
