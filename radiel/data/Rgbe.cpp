/*
 * Encodes and decodes pictures whose pixels are three mantissa bytes sharing one exponent byte.
 * Decoding skips the header, reads the size, brings flat or run-length coded scanlines into one
 * buffer of 4 bytes a pixel, and converts that to floats in a temporary image which is handed to
 * the caller at the end. Encoding goes the other way row by row, coding the four components of a
 * scanline separately. HDRLoaderSaver adds the file access, and its Save first brings rows and
 * channels into the packed top-down RGB that EncodeRgbe expects.
 */
#include "radiel/data/Rgbe.h"

#include "platform/Paths.h"
#include "radiel/qvl/ImageFiles.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

namespace radiel {

namespace {

// Widths outside this range are stored flat. The upper end is the largest width whose high byte
// stays below 128, which DecodeRgbe uses to tell a scanline mark from a pixel.
constexpr int32_t kMinCodedWidth = 8;
constexpr int32_t kMaxCodedWidth = 32767;

bool coded(int32_t width) { return width >= kMinCodedWidth && width <= kMaxCodedWidth; }

void badFormat(const char* what) { std::fprintf(stderr, "RGBE bad file format: %s\n", what); }

void readError() { std::fprintf(stderr, "RGBE read error: unexpected end of file\n"); }

// Byte stream of the run-length scheme for one component of a scanline.
void encodeComponent(const uint8_t* d, int32_t w, std::string& out)
{
    // cur is the first byte not yet written and runStart the start of the run found; the bytes
    // between them go out as literals. For 5 5 5 5 5 7 8 the output is 133 5, then 2 7 8.
    int32_t cur = 0;
    while (cur < w) {
        int32_t runStart = cur;
        int32_t run = 0;
        int32_t previousRun = 0;
        // Find the next run of at least 4.
        while (run < 4 && runStart < w) {
            runStart += run;
            previousRun = run;
            run = 1;
            // The limit of 127 keeps 128 + run within one byte.
            while (runStart + run < w && run < 127 && d[runStart + run] == d[runStart])
                ++run;
        }
        // A short run of 2 or 3 that starts the pending data.
        if (previousRun > 1 && previousRun == runStart - cur) {
            // 3 3 9 9 9 9 becomes 130 3 132 9: the pair takes two bytes, where a literal piece
            // would take three.
            out += char(128 + previousRun);
            out += char(d[cur]);
            cur = runStart;
        }
        while (cur < runStart) {
            // 128 is the largest literal count, since the decoder takes a byte above 128 as a run.
            const int32_t n = std::min(128, runStart - cur);
            out += char(n);
            out.append(reinterpret_cast<const char*>(d + cur), size_t(n));
            cur += n;
        }
        if (run >= 4) {
            out += char(128 + run);
            out += char(d[runStart]);
            cur += run;
        }
    }
}

class Reader {
public:
    // Only pointers are kept, so the bytes must outlive the reader.
    Reader(const uint8_t* data, size_t size) : p_(data), end_(data + size) {}

    // One header line piece: up to 127 characters, the line feed included.
    bool line(std::string& out)
    {
        out.clear();
        while (p_ < end_ && out.size() < 127) {
            out += char(*p_++);
            if (out.back() == '\n')
                break;
        }
        // False only at the end of the data; a last line without a line feed still counts.
        return !out.empty();
    }

    bool take(uint8_t* out, size_t n)
    {
        // On failure nothing is consumed and out is left as it was.
        if (size_t(end_ - p_) < n)
            return false;
        std::memcpy(out, p_, n);
        p_ += n;
        return true;
    }

    size_t left() const { return size_t(end_ - p_); }

private:
    const uint8_t* p_;
    const uint8_t* end_;
};

// "-Y <height> +X <width>", blanks allowed between the parts.
bool parseSize(const std::string& s, int64_t& height, int64_t& width)
{
    size_t i = 0;
    auto blanks = [&] {
        while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i])))
            ++i;
    };
    auto word = [&](const char* w) {
        blanks();
        const size_t n = std::strlen(w);
        // i never passes the end of s and compare cuts its range there, so a line that is too
        // short just fails to match.
        if (s.compare(i, n, w) != 0)
            return false;
        i += n;
        return true;
    };
    auto number = [&](int64_t& v) {
        blanks();
        if (i < s.size() && s[i] == '+')
            ++i;
        const auto r = std::from_chars(s.data() + i, s.data() + s.size(), v);
        if (r.ec != std::errc())
            return false;
        i = size_t(r.ptr - s.data());
        return true;
    };
    // The helpers share i and move it on, so they must run in this order; the first mismatch stops
    // the chain. Other orientations, such as "+Y", are refused, and text after the width is
    // ignored.
    return word("-Y") && number(height) && word("+X") && number(width);
}

bool readFlat(Reader& in, uint8_t* rgbe, int64_t count)
{
    // Dividing the bytes left, instead of multiplying count by 4, keeps this test from
    // overflowing.
    if (int64_t(in.left() / 4) < count)
        return false;
    return in.take(rgbe, size_t(count) * 4);
}

// Decodes one run-length scanline into rgbe (4 bytes a pixel).
bool readCodedLine(Reader& in, int32_t w, std::vector<uint8_t>& line, uint8_t* rgbe)
{
    for (int c = 0; c < 4; ++c) {
        // line holds the four components one after the other, w bytes each, so it needs 4 * w
        // bytes. The loop at the end weaves them into pixels.
        uint8_t* d = line.data() + size_t(c) * size_t(w);
        int32_t at = 0;
        while (at < w) {
            // Two bytes can be read at once in both cases: a run is a count and a value, and a
            // literal piece has at least one byte after its count.
            uint8_t pair[2];
            if (!in.take(pair, 2)) {
                readError();
                return false;
            }
            if (pair[0] > 128) {
                const int32_t n = pair[0] - 128;
                // A run must end within its component; a longer one would overwrite the next
                // component or leave the buffer.
                if (n > w - at) {
                    badFormat("bad scanline data");
                    return false;
                }
                std::memset(d + at, pair[1], size_t(n));
                at += n;
            } else {
                const int32_t n = pair[0];
                // A count of 0 would use up input without adding a pixel, so it is refused like
                // one that is too long.
                if (n == 0 || n > w - at) {
                    badFormat("bad scanline data");
                    return false;
                }
                // The first literal byte came in together with the count, so n - 1 are still to be
                // read.
                d[at++] = pair[1];
                if (n > 1 && !in.take(d + at, size_t(n - 1))) {
                    readError();
                    return false;
                }
                at += n - 1;
            }
        }
    }
    for (int32_t x = 0; x < w; ++x)
        for (int c = 0; c < 4; ++c)
            rgbe[size_t(x) * 4 + size_t(c)] = line[size_t(c) * size_t(w) + size_t(x)];
    return true;
}

}  // namespace

void FloatToRgbe(float r, float g, float b, uint8_t out[4])
{
    const float v = std::max(r, std::max(g, b));
    // Written as a negated comparison so that a NaN in v ends here as well, together with zero,
    // negative and tiny values.
    if (!(v >= 1e-32f)) {
        std::memset(out, 0, 4);
        return;
    }
    int e = 0;
    // The cap lies just below 2 to the 127th, so e is at most 127 and e + 128 still fits a byte;
    // infinity is brought down by it too.
    const float m = std::frexp(std::min(v, 1.7e38f), &e);
    // s maps the largest component to 128 up to just under 256. For v = 1, m is 0.5 and e is 1, so
    // s is 128 and the bytes are 128 and, for the exponent, 129.
    const float s = m * 256.0f / std::min(v, 1.7e38f);
    auto byte = [&](float c) {
        const float t = c * s;
        // The negated test sends NaN to 0 along with negatives, since a NaN must not reach the
        // conversion to int.
        return uint8_t(!(t > 0.0f) ? 0 : t >= 255.0f ? 255 : int(t));
    };
    out[0] = byte(r);
    out[1] = byte(g);
    out[2] = byte(b);
    out[3] = uint8_t(e + 128);
}

void RgbeToFloat(const uint8_t in[4], float out[3])
{
    if (in[3] == 0) {
        out[0] = out[1] = out[2] = 0.0f;
        return;
    }
    // 136 is the exponent offset 128 plus 8 for the factor 256 in the mantissas: 128 with exponent
    // 129 gives 128 / 128 = 1. Encoding cuts off fractions, so 0.7 beside 1.0 is stored as 89 and
    // returns as 0.6953125.
    const float f = std::ldexp(1.0f, int(in[3]) - 136);
    for (int c = 0; c < 3; ++c)
        out[c] = float(in[c]) * f;
}

std::string EncodeRgbe(const float* rgb, int32_t width, int32_t height)
{
    std::string out = "#?RGBE\nFORMAT=32-bit_rle_rgbe\n\n-Y " + std::to_string(height) + " +X " +
                      std::to_string(width) + "\n";
    if (width <= 0 || height <= 0)
        return out;
    std::vector<uint8_t> line(static_cast<size_t>(width) * 4);
    std::vector<uint8_t> component(static_cast<size_t>(width));
    for (int32_t y = 0; y < height; ++y) {
        const float* row = rgb + size_t(y) * size_t(width) * 3;
        for (int32_t x = 0; x < width; ++x)
            FloatToRgbe(row[x * 3], row[x * 3 + 1], row[x * 3 + 2], &line[size_t(x) * 4]);
        if (!coded(width)) {
            out.append(reinterpret_cast<const char*>(line.data()), line.size());
            continue;
        }
        // The mark that opens a coded scanline is 2 2 and the width, high byte first: 2 2 7 128
        // for a width of 1920.
        out += char(2);
        out += char(2);
        out += char(width >> 8);
        out += char(width & 0xFF);
        // Runs are looked for within one component, since the four bytes of a pixel seldom equal
        // each other.
        for (int c = 0; c < 4; ++c) {
            for (int32_t x = 0; x < width; ++x)
                component[size_t(x)] = line[size_t(x) * 4 + size_t(c)];
            encodeComponent(component.data(), width, out);
        }
    }
    return out;
}

bool DecodeRgbe(const uint8_t* data, size_t size, qvl::Image& image, bool withAlpha)
{
    Reader in(data, size);
    std::string piece;
    for (;;) {
        // The header lines are passed over without a look at their content; an empty line ends
        // them.
        if (!in.line(piece)) {
            readError();
            return false;
        }
        if (piece == "\n")
            break;
    }
    int64_t height = 0;
    int64_t width = 0;
    if (!in.line(piece) || !parseSize(piece, height, width)) {
        badFormat("missing image size specifier");
        return false;
    }
    const int32_t format = withAlpha ? qvl::RGBA : qvl::RGB;
    const int64_t pixelBytes = qvl::GetPixelSize(format, qvl::Float);
    // The sizes were parsed as 64-bit numbers so that one beyond int32_t is caught here and not
    // wrapped by the casts below.
    if (width > INT32_MAX || height > INT32_MAX || !qvl::PlausiblePicture(width, height, pixelBytes, int64_t(size))) {
        badFormat("bad image size");
        return false;
    }
    const int32_t w = int32_t(width);
    const int32_t h = int32_t(height);
    std::vector<uint8_t> rgbe;
    std::vector<uint8_t> line;
    try {
        rgbe.resize(size_t(width) * size_t(height) * 4);
        if (coded(w))
            line.resize(size_t(w) * 4);
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "RGBE error: %s\n", "unable to allocate buffer space");
        return false;
    }
    if (!coded(w)) {
        if (!readFlat(in, rgbe.data(), width * height)) {
            readError();
            return false;
        }
    } else {
        for (int32_t y = 0; y < h; ++y) {
            uint8_t* row = rgbe.data() + size_t(y) * size_t(w) * 4;
            uint8_t mark[4];
            if (!in.take(mark, 4)) {
                readError();
                return false;
            }
            if (mark[0] != 2 || mark[1] != 2 || mark[2] >= 128) {
                // Not run-length coded: these were the first flat pixel.
                std::memcpy(row, mark, 4);
                // All rows from this one on are taken as flat, less the pixel already in mark:
                // with w 10, h 4 and y 1 that leaves 29 pixels.
                if (!readFlat(in, row + 4, int64_t(w) * (h - y) - 1)) {
                    readError();
                    return false;
                }
                break;
            }
            if ((int32_t(mark[2]) << 8 | mark[3]) != w) {
                badFormat("wrong scanline width");
                return false;
            }
            if (!readCodedLine(in, w, line, row))
                return false;
        }
    }
    qvl::SimpleImage result;
    result.Create(w, h, format, qvl::Float, qvl::TopDown, 1.0);
    if (!result.IsValid()) {
        std::fprintf(stderr, "RGBE error: %s\n", "unable to allocate buffer space");
        return false;
    }
    const int channels = withAlpha ? 4 : 3;
    for (int32_t y = 0; y < h; ++y) {
        float* out = reinterpret_cast<float*>(result.Row(y));
        const uint8_t* src = rgbe.data() + size_t(y) * size_t(w) * 4;
        for (int32_t x = 0; x < w; ++x) {
            RgbeToFloat(src + size_t(x) * 4, out + size_t(x) * size_t(channels));
            if (withAlpha)
                out[size_t(x) * 4 + 3] = 1.0f;
        }
    }
    return image.Assign(result);
}

bool HDRLoaderSaver::Load(const std::string& path, qvl::Image& image, bool withAlpha)
{
    const auto bytes = platform::readFile(platform::toNativePath(path));
    if (!bytes)
        return false;
    return DecodeRgbe(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size(), image, withAlpha);
}

bool HDRLoaderSaver::Save(const std::string& path, const qvl::Image& image)
{
    if ((image.format != qvl::RGB && image.format != qvl::RGBA && image.format != qvl::BGR) ||
        image.type != qvl::Float || !image.IsValid())
        return false;
    const int32_t w = image.width;
    const int32_t h = image.height;
    const int channels = qvl::GetChannelCount(image.format);
    std::vector<float> rgb;
    try {
        rgb.resize(size_t(w) * size_t(h) * 3);
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (int32_t k = 0; k < h; ++k) {
        // k counts picture rows from the top. In a bottom-up image with h 4, the top row is memory
        // row 3.
        const int32_t memoryRow = image.rowOrder == qvl::BottomUp ? h - 1 - k : k;
        const float* src = reinterpret_cast<const float*>(image.Row(memoryRow));
        float* dst = rgb.data() + size_t(k) * size_t(w) * 3;
        for (int32_t x = 0; x < w; ++x) {
            // Stepping by channels passes over the alpha value of an RGBA pixel, for which the
            // file has no place.
            const float* p = src + size_t(x) * size_t(channels);
            const bool swap = image.format == qvl::BGR;
            dst[x * 3] = swap ? p[2] : p[0];
            dst[x * 3 + 1] = p[1];
            dst[x * 3 + 2] = swap ? p[0] : p[2];
        }
    }
    if (!platform::writeFileAtomic(platform::toNativePath(path), EncodeRgbe(rgb.data(), w, h))) {
        std::perror("RGBE write error");
        return false;
    }
    return true;
}

}  // namespace radiel
