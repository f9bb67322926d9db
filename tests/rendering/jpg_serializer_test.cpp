// The plug-in's JPEG serializer: quality and component checks, exact-size
// compression into the caller's buffer, APP1 markers (hostile lengths
// included), truncated files, bottom-up rows, and agreement with the
// library's own command-line tools where they are installed.
#include "rendering/ImageCompression/JpgSerializer/jpgserializer_impl.h"
#include "viewer/gem/VitrelStream.h"
#include "vtjsr/JpegGlue.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using namespace rendering;

namespace {

using Bytes = std::vector<uint8_t>;

// The fixed seed gives the same bytes on each run. Noise compresses badly, which is what makes the
// files large enough for the buffer tests.
Bytes noise(int width, int height, int components, unsigned seed = 7)
{
    std::mt19937 rng(seed);
    Bytes b(size_t(width) * height * components);
    for (auto& v : b)
        v = uint8_t(rng());
    return b;
}

// Works in two passes: with a null buffer Compress only reports the size, then it fills a buffer
// of just that size. Quality and marker come after InitCompress, since both are refused without a
// compressor.
Bytes compress(const Bytes& pixels, int width, int height, int components, int quality = 100,
               const Bytes* marker = nullptr)
{
    JpgSerializerImpl s;
    EXPECT_TRUE(s.InitCompress(width, height, components, pixels.data()));
    EXPECT_TRUE(s.SetQuality(uint32_t(quality)));
    if (marker) {
        EXPECT_TRUE(s.SetMarker(marker->data(), uint32_t(marker->size())));
    }
    uint32_t size = 0;
    EXPECT_TRUE(s.Compress(nullptr, &size));
    Bytes out(size);
    EXPECT_TRUE(s.Compress(out.data(), &size));
    EXPECT_EQ(size, out.size());
    return out;
}

// Decodes with the serializer; empty on failure.
Bytes decompress(const Bytes& jpeg, int* w = nullptr, int* h = nullptr, int* c = nullptr)
{
    JpgSerializerImpl s;
    int32_t width = 0, height = 0, comps = 0;
    if (!s.InitDecompress(jpeg.data(), uint32_t(jpeg.size())) || !s.GetImageInfo(&width, &height, &comps))
        return {};
    Bytes out(size_t(width) * height * comps);
    if (!s.Decompress(out.data()))
        return {};
    if (w)
        *w = width;
    if (h)
        *h = height;
    if (c)
        *c = comps;
    return out;
}

// The log lines written while the object lives.
struct LogCapture {
    LogCapture()
    {
        // The sink is global and captures this object, so the destructor must clear it. Two
        // captures must not overlap, as the end of either would silence the other.
        SetGemLogSink([this](const std::string& line) { text += line + "\n"; });
    }
    ~LogCapture() { SetGemLogSink({}); }
    std::string text;
};

// A marker segment FF E1 with the given length bytes and body.
Bytes app1(uint16_t length, const Bytes& body)
{
    // The length goes in high byte first and is taken as given, not worked out from the body, so a
    // test can make it lie. A truthful one counts its own two bytes: 5 for a body of three.
    Bytes m = {0xFF, 0xE1, uint8_t(length >> 8), uint8_t(length)};
    m.insert(m.end(), body.begin(), body.end());
    return m;
}

// jpeg with the segments inserted right after its start marker.
Bytes withSegments(const Bytes& jpeg, const Bytes& segments)
{
    // The start marker is the two bytes FF D8.
    Bytes out(jpeg.begin(), jpeg.begin() + 2);
    out.insert(out.end(), segments.begin(), segments.end());
    out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
    return out;
}

TEST(JpgSerializer, QualityIsCheckedAndKept)
{
    const Bytes px = noise(32, 32, 1);
    JpgSerializerImpl s;
    EXPECT_FALSE(s.SetQuality(50)) << "no compressor";
    ASSERT_TRUE(s.InitCompress(32, 32, 1, px.data()));
    ASSERT_TRUE(s.SetQuality(50));
    uint32_t at50 = 0;
    ASSERT_TRUE(s.Compress(nullptr, &at50));
    // The range ends at 100. A refused value must leave the 50 in force, which the unchanged size
    // shows, while 0 below is accepted.
    EXPECT_FALSE(s.SetQuality(101));
    uint32_t after = 0;
    ASSERT_TRUE(s.Compress(nullptr, &after));
    EXPECT_EQ(after, at50) << "101 kept the old quality";
    EXPECT_TRUE(s.SetQuality(0));
    uint32_t at0 = 0;
    ASSERT_TRUE(s.Compress(nullptr, &at0));
    EXPECT_LT(at0, at50);
    EXPECT_EQ(s.GetVersion(), 1);
}

TEST(JpgSerializer, OnlyOneOrThreeComponentsOverRealPixels)
{
    // Four components' worth of pixels, so the buffer is large enough for each count tried.
    const Bytes px = noise(8, 8, 4);
    JpgSerializerImpl s;
    for (int comps : {0, 2, 4})
        EXPECT_FALSE(s.InitCompress(8, 8, comps, px.data())) << comps;
    EXPECT_FALSE(s.InitCompress(8, 8, 3, nullptr));
    uint32_t size = 0;
    EXPECT_FALSE(s.Compress(nullptr, &size)) << "no compressor was made";
    EXPECT_TRUE(s.InitCompress(8, 8, 3, px.data()));
}

// Small files end in the finishing step; large ones also empty the
// 4096-byte staging buffer into the caller's.
TEST(JpgSerializer, CompressesIntoExactlyTheQueriedSizeAndNotOneByteLess)
{
    struct Case {
        int w, h, comps;
    };
    for (Case c : {Case{8, 8, 1}, Case{96, 96, 3}}) {
        const Bytes px = noise(c.w, c.h, c.comps);
        JpgSerializerImpl s;
        ASSERT_TRUE(s.InitCompress(c.w, c.h, c.comps, px.data()));
        uint32_t need = 0;
        ASSERT_TRUE(s.Compress(nullptr, &need));
        // More than three staging buffers of output make sure that the large case really empties
        // it repeatedly.
        if (c.w == 96) {
            ASSERT_GT(need, 3u * 4096);
        }
        Bytes exact(need);
        // On the way in size is the capacity of the buffer, on the way out the length of the file,
        // so it is set anew before each call.
        uint32_t size = need;
        ASSERT_TRUE(s.Compress(exact.data(), &size));
        EXPECT_EQ(size, need);
        Bytes again(need);
        size = need;
        ASSERT_TRUE(s.Compress(again.data(), &size));
        EXPECT_EQ(again, exact) << "a compressor compresses again alike";

        // One byte less: refused, and the guard bytes past it untouched.
        Bytes small(need - 1 + 64, 0xA5);
        // The serializer is told need - 1 bytes, but the buffer has 64 more filled with 0xA5, so
        // an overrun shows up as a changed guard byte.
        size = need - 1;
        EXPECT_FALSE(s.Compress(small.data(), &size));
        for (size_t i = need - 1; i < small.size(); ++i)
            ASSERT_EQ(small[i], 0xA5) << "written past the buffer at " << i;
    }
}

TEST(JpgSerializer, OneEncodeIntoTheBoundMakesTheQueriedFileAndTheCompressorServesTheNextImage)
{
    struct Case {
        int w, h, comps, quality;
        uint32_t capacity;  // 0: the bound
        bool marker;
    };
    const Bytes marker = {'E', 'x', 'i', 'f', 0, 0, 1, 2, 3};
    // One compressor serves all the cases in turn, growing and shrinking between images, so
    // anything left over from the image before would spoil the comparison.
    JpgCompressor reused;
    // The last case gives a capacity of 16 bytes, far too little for its file, and must still
    // succeed with the same result. The case with a marker is followed by cases without one.
    for (Case c : {Case{8, 8, 1, 100, 0, false}, Case{96, 96, 3, 100, 0, false}, Case{17, 5, 3, 93, 0, true},
                   Case{208, 208, 1, 93, 0, false}, Case{96, 96, 3, 100, 16, false}}) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << "x" << c.comps << " capacity " << c.capacity);
        const Bytes px = noise(c.w, c.h, c.comps, unsigned(c.w + c.comps));
        // The reference comes from a fresh serializer that asks for the size first, so both ways
        // of compressing must agree byte for byte.
        const Bytes expected = compress(px, c.w, c.h, c.comps, c.quality, c.marker ? &marker : nullptr);
        ASSERT_TRUE(reused.Init(c.w, c.h, c.comps, px.data()));
        reused.SetQuality(uint32_t(c.quality));
        // Null and 0 stand for no marker; the marker of the third case must not turn up in the
        // fourth.
        reused.SetMarker(c.marker ? marker.data() : nullptr, c.marker ? uint32_t(marker.size()) : 0);
        // The three bytes already in the vector must be replaced, not appended to.
        Bytes out(3, 0xA5);
        ASSERT_TRUE(reused.CompressTo(out, c.capacity));
        EXPECT_EQ(out, expected);
        EXPECT_LE(out.size(), reused.Bound()) << "noise at full quality stays within the bound";
    }
}

// The library's own grey file of bottom-up rows, handed over as scanlines.
Bytes libraryGreyFile(const Bytes& px, int w, int h, int quality, const Bytes* marker)
{
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    // The error manager has to be in place before the compressor is created, because creation can
    // already report errors.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Starting from a null buffer, the library allocates the memory itself and enlarges it as
    // needed; it stays ours to free.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(w);
    info.image_height = JDIMENSION(h);
    info.input_components = 1;
    // The colour space must be known before jpeg_set_defaults, which chooses the file's settings
    // by it.
    info.in_color_space = JCS_GRAYSCALE;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, FALSE);
    jpeg_start_compress(&info, TRUE);
    // The library takes extra markers only between the start of compression and the first
    // scanline.
    if (marker)
        jpeg_write_marker(&info, JPEG_APP0 + 1, marker->data(), unsigned(marker->size()));
    // The buffer holds the bottom row first and a JPEG file the top row first, so the rows are
    // handed over from the last to the first.
    for (int r = h - 1; r >= 0; --r) {
        JSAMPROW row = const_cast<uint8_t*>(px.data() + size_t(r) * size_t(w));
        jpeg_write_scanlines(&info, &row, 1);
    }
    // Only finishing flushes the last bytes and settles buffer and size, so the copy must come
    // after it.
    jpeg_finish_compress(&info);
    Bytes out(buffer, buffer + size);
    std::free(buffer);
    jpeg_destroy_compress(&info);
    return out;
}

// Grey goes to the library as blocks of rows padded by us: the file must be
// the one its scanlines give, whole blocks or not.
TEST(JpgSerializer, GreyFilesAreTheLibrarysScanlineFiles)
{
    const Bytes marker = {'E', 'x', 'i', 'f', 0, 0, 9};
    JpgCompressor reused;
    // Sizes around the 8-pixel block: 8x8 and 208x208 need no padding, 37x23 is padded to 40x24,
    // and 1x1, 64x3 and 3x64 leave a block mostly padding. The large image comes before the small
    // 17x40, so stale rows in the reused compressor would show.
    for (const auto& [w, h] : {std::pair{1, 1}, {8, 8}, {7, 9}, {37, 23}, {64, 3}, {3, 64}, {208, 208}, {17, 40}}) {
        for (const int quality : {50, 93, 100}) {
            SCOPED_TRACE(testing::Message() << w << "x" << h << " quality " << quality);
            // The seed depends on both sides, so 64x3 and 3x64 do not share their noise.
            const Bytes px = noise(w, h, 1, unsigned(w * 31 + h));
            EXPECT_EQ(compress(px, w, h, 1, quality), libraryGreyFile(px, w, h, quality, nullptr));
            ASSERT_TRUE(reused.Init(w, h, 1, px.data()));
            reused.SetQuality(uint32_t(quality));
            reused.SetMarker(marker.data(), uint32_t(marker.size()));
            Bytes out;
            ASSERT_TRUE(reused.CompressTo(out));
            EXPECT_EQ(out, libraryGreyFile(px, w, h, quality, &marker));
        }
    }
}

TEST(JpgSerializer, MarkersComeBackAsSetAndTheLastOneWins)
{
    const Bytes px = noise(16, 8, 3);
    const Bytes plain = compress(px, 16, 8, 3);
    JpgSerializerImpl s;
    const uint8_t* data = nullptr;
    uint32_t length = 0;
    EXPECT_FALSE(s.GetMarker(&data, &length)) << "no decompressor";
    ASSERT_TRUE(s.InitDecompress(plain.data(), uint32_t(plain.size())));
    EXPECT_FALSE(s.GetMarker(&data, &length)) << "no APP1 in the file";

    // 300 bytes need both length bytes: the segment length is 302, or 01 2E.
    Bytes marker(300);
    for (size_t i = 0; i < marker.size(); ++i)
        marker[i] = uint8_t(i * 7);
    const Bytes marked = compress(px, 16, 8, 3, 90, &marker);
    ASSERT_TRUE(s.InitDecompress(marked.data(), uint32_t(marked.size())));
    ASSERT_TRUE(s.GetMarker(&data, &length));
    EXPECT_EQ(Bytes(data, data + length), marker);
    // The returned pointer lies inside the file handed to InitDecompress, so that buffer must
    // outlive any use of the marker.
    EXPECT_GE(data, marked.data());
    EXPECT_LE(data + length, marked.data() + marked.size());

    // Lengths 5 and 4 cover their own two bytes plus bodies of three and two. Both segments are
    // valid, and the later body {9, 8} is the one returned.
    const Bytes two = withSegments(plain, [] {
        Bytes a = app1(5, {1, 2, 3});
        Bytes b = app1(4, {9, 8});
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }());
    ASSERT_TRUE(s.InitDecompress(two.data(), uint32_t(two.size())));
    ASSERT_TRUE(s.GetMarker(&data, &length));
    EXPECT_EQ(Bytes(data, data + length), (Bytes{9, 8}));

    JpgSerializerImpl c;
    EXPECT_FALSE(c.SetMarker(marker.data(), 4)) << "no compressor";
    ASSERT_TRUE(c.InitCompress(16, 8, 3, px.data()));
    // Here, unlike in the reused compressor above, a null pointer or an empty marker is an error
    // and not a way to remove one.
    EXPECT_FALSE(c.SetMarker(nullptr, 4));
    EXPECT_FALSE(c.SetMarker(marker.data(), 0));
}

// Each file sits alone in a buffer of its exact size, so a read outside the
// input is caught by the address sanitizer.
TEST(JpgSerializer, HostileMarkerLengthsRefuseTheFile)
{
    const Bytes plain = compress(noise(8, 8, 1), 8, 8, 1);
    struct Case {
        const char* what;
        Bytes file;
    };
    const Bytes soi = {0xFF, 0xD8};
    // The length counts its own two bytes, so 0 and 1 are impossible and would go below zero when
    // those two are taken off. The last case claims 198 body bytes where only three follow.
    const std::vector<Case> cases = {
        {"no length bytes", Bytes{0xFF, 0xD8, 0xFF, 0xE1}},
        {"one length byte", Bytes{0xFF, 0xD8, 0xFF, 0xE1, 0x00}},
        {"length 0", withSegments(plain, app1(0, {}))},
        {"length 1", withSegments(plain, app1(1, {}))},
        {"length beyond the input", [&] {
             Bytes f = soi;
             Bytes m = app1(200, {1, 2, 3});
             f.insert(f.end(), m.begin(), m.end());
             return f;
         }()},
    };
    for (const Case& c : cases) {
        auto copy = std::make_unique<uint8_t[]>(c.file.size());
        std::copy(c.file.begin(), c.file.end(), copy.get());
        JpgSerializerImpl s;
        EXPECT_FALSE(s.InitDecompress(copy.get(), uint32_t(c.file.size()))) << c.what;
        // The refused file was this serializer's first, so there must be no marker to ask for
        // either.
        const uint8_t* data = nullptr;
        uint32_t length = 0;
        EXPECT_FALSE(s.GetMarker(&data, &length)) << c.what;
    }
}

TEST(JpgSerializer, ATruncatedFileFailsWithPrematureEnd)
{
    const Bytes full = compress(noise(64, 64, 3), 64, 64, 3);
    // The cuts fall in the headers, in the middle, and just before the end, where the two bytes of
    // the end marker and one byte of picture data are lost.
    for (size_t keep : {size_t(20), full.size() / 2, full.size() - 3}) {
        const Bytes cut(full.begin(), full.begin() + long(keep));
        LogCapture log;
        JpgSerializerImpl s;
        // Depending on the cut, either Init or Decompress may be the one to fail; the test asks
        // only that one does and that the log names the reason.
        bool ok = s.InitDecompress(cut.data(), uint32_t(cut.size()));
        if (ok) {
            Bytes out(64 * 64 * 3);
            ok = s.Decompress(out.data());
        }
        EXPECT_FALSE(ok) << keep;
        EXPECT_NE(log.text.find("Premature end of input file"), std::string::npos) << log.text;
    }
}

TEST(JpgSerializer, OneDecompressionPerInitAndNeverIntoNull)
{
    const Bytes jpeg = compress(noise(8, 8, 1), 8, 8, 1);
    JpgSerializerImpl s;
    Bytes out(64);
    EXPECT_FALSE(s.Decompress(out.data())) << "no decompressor";
    ASSERT_TRUE(s.InitDecompress(jpeg.data(), uint32_t(jpeg.size())));
    {
        // The inner block ends this capture before the next one begins, so the second starts with
        // an empty text and a sink of its own.
        LogCapture log;
        EXPECT_FALSE(s.Decompress(nullptr));
        EXPECT_NE(log.text.find("Forgot to allocate output buffer?"), std::string::npos);
        EXPECT_NE(log.text.find("jpgdecompressor"), std::string::npos);
    }
    // The refused call with null did not use up the one decompression allowed per Init.
    EXPECT_TRUE(s.Decompress(out.data()));
    LogCapture log;
    EXPECT_FALSE(s.Decompress(out.data()));
    EXPECT_NE(log.text.find("Call Init to decompress the same image twice"), std::string::npos);
    // A failed Init keeps the decompressor there was.
    const Bytes junk = {1, 2, 3, 4};
    EXPECT_FALSE(s.InitDecompress(junk.data(), 4));
    int32_t w = 0, h = 0, c = 0;
    // The size still read is that of the earlier 8x8 image, not of the junk.
    ASSERT_TRUE(s.GetImageInfo(&w, &h, &c));
    EXPECT_EQ(w, 8);
}

TEST(JpgSerializer, RowsAreBottomUpAndOneRowReadsBackUnchanged)
{
    // Buffer row 0 is the picture's bottom row: bright; the rest dark.
    const int w = 16, h = 16;
    Bytes px(w * h, 30);
    // The edge between bright and dark lies at row 8, on a block boundary, so each block is flat
    // and comes back nearly exact. Were the rows flipped on one side only, the two values checked
    // would change places.
    std::fill(px.begin(), px.begin() + 8 * w, 220);
    const Bytes back = decompress(compress(px, w, h, 1));
    ASSERT_EQ(back.size(), px.size());
    EXPECT_NEAR(back[0], 220, 3);
    EXPECT_NEAR(back[size_t(w) * (h - 1)], 30, 3);

    // JPEG subtracts 128 from each sample before its transform, so a flat 128 row turns into zeros
    // only and comes back without loss, padding included.
    const Bytes row(24, 128);
    int rw = 0, rh = 0, rc = 0;
    EXPECT_EQ(decompress(compress(row, 24, 1, 1), &rw, &rh, &rc), row);
    EXPECT_EQ(rh, 1);
    EXPECT_EQ(rc, 1);
}

// ---- Agreement with the library's tools ----------------------------------

bool haveTools()
{
    // The shell returns 0 only if both tools are found.
    return std::system("command -v djpeg >/dev/null 2>&1 && command -v cjpeg >/dev/null 2>&1") == 0;
}

Bytes readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives an empty result, which the comparison with the decoded
    // pixels then reports.
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const std::string& path, const Bytes& bytes)
{
    // The temporary stream is closed at the end of the statement, so the file is complete before a
    // tool opens it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
}

// A binary PNM's pixels (top row first), flipped to bottom-up.
Bytes pnmBottomUp(const Bytes& pnm, int width, int height, int comps)
{
    // Header: magic, width, height, maxval, each followed by whitespace.
    size_t pos = 0;
    // Each pass skips whitespace and then one field. For "P6\n40 30\n255\n" it stops after 255, at
    // position 12.
    for (int fields = 0; fields < 4; ++fields) {
        while (pos < pnm.size() && isspace(pnm[pos]))
            ++pos;
        while (pos < pnm.size() && !isspace(pnm[pos]))
            ++pos;
    }
    // Exactly one whitespace byte separates the header from the pixels. Skipping more could
    // swallow pixels whose value happens to be that of a space or newline.
    ++pos;
    const size_t stride = size_t(width) * comps;
    if (pnm.size() < pos + stride * height)
        return {};
    Bytes out;
    // The file's last row is copied first, to match the bottom-up rows of the serializer.
    for (int r = height - 1; r >= 0; --r)
        out.insert(out.end(), pnm.begin() + long(pos + stride * r), pnm.begin() + long(pos + stride * (r + 1)));
    return out;
}

TEST(JpgSerializerTools, OurFilesDecodeAsTheToolDecodesThem)
{
    // The skip leaves the test at once, so nothing below runs without the tools.
    if (!haveTools())
        GTEST_SKIP() << "djpeg and cjpeg are not installed";
    vt_test::TempFolder tmp;
    for (int comps : {1, 3}) {
        // Neither side is a multiple of 8, so the cropping of partial blocks is compared as well.
        const int w = 37, h = 23;
        const Bytes jpeg = compress(noise(w, h, comps, 11), w, h, comps, 85);
        writeFile(tmp.file("our.jpg"), jpeg);
        ASSERT_EQ(std::system(("djpeg -pnm -outfile " + tmp.file("our.pnm") + " " + tmp.file("our.jpg")).c_str()), 0);
        // The match is exact, without a tolerance: the serializer must decode with the same
        // arithmetic as the tool's defaults.
        EXPECT_EQ(decompress(jpeg), pnmBottomUp(readFile(tmp.file("our.pnm")), w, h, comps)) << comps;
    }
}

TEST(JpgSerializerTools, TheToolsGreyFileDecodesAsTheToolDecodesIt)
{
    if (!haveTools())
        GTEST_SKIP() << "djpeg and cjpeg are not installed";
    vt_test::TempFolder tmp;
    const int w = 40, h = 30;
    std::ostringstream ppm;
    // The tool gets a colour picture and makes it grey itself, so the single component found below
    // comes from the JPEG file and not from the input.
    ppm << "P6\n" << w << " " << h << "\n255\n";
    const Bytes rgb = noise(w, h, 3, 5);
    std::string file = ppm.str() + std::string(rgb.begin(), rgb.end());
    writeFile(tmp.file("in.ppm"), Bytes(file.begin(), file.end()));
    ASSERT_EQ(std::system(("cjpeg -grayscale -quality 93 -outfile " + tmp.file("in.jpg") + " " + tmp.file("in.ppm"))
                              .c_str()),
              0);
    ASSERT_EQ(std::system(("djpeg -pnm -outfile " + tmp.file("in.pgm") + " " + tmp.file("in.jpg")).c_str()), 0);
    int dw = 0, dh = 0, dc = 0;
    const Bytes ours = decompress(readFile(tmp.file("in.jpg")), &dw, &dh, &dc);
    EXPECT_EQ(dc, 1);
    EXPECT_EQ(ours, pnmBottomUp(readFile(tmp.file("in.pgm")), w, h, 1));
}

}  // namespace
