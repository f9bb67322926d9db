// The JPEG serializer module: its entries, pictures of one and three
// components in bitmap row order, the carried block, and bad input.

#include "vtjsr/JpgSerializer.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <jpeglib.h>
#include <random>
#include <string>
#include <vector>

namespace {

// Loads the module once for the whole suite and reaches it only through the entries looked up by
// name. Each test makes its own serializers and releases them itself.
class SerializerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // RTLD_NOW makes an unresolved symbol fail here, with its reason in dlerror, instead of at
        // a later call. RTLD_LOCAL keeps the module's symbols out of the global scope, so the
        // entries have to be fetched with dlsym.
        module_ = dlopen(VT_BIN_DIR "/vtjsr.so", RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(module_, nullptr) << dlerror();
    }

    // Answers null when the module has no entry of that name. The caller owns the serializer and
    // ends it with Release.
    IJpgSerializer* make(const char* entry = "MakeJPGSR")
    {
        auto factory = reinterpret_cast<MAKE_JPG_SERIALIZER>(dlsym(module_, entry));
        return factory ? factory() : nullptr;
    }

    // Encodes and answers the file.
    std::vector<unsigned char> encode(IJpgSerializer* s)
    {
        // Encoding takes two calls: without a buffer the first gives the size needed, and the
        // second fills a buffer of that size. On the way into the second call the length is the
        // room available, on the way out the bytes written.
        int length = 0;
        EXPECT_TRUE(s->GetJpegData(nullptr, &length));
        std::vector<unsigned char> file(static_cast<size_t>(length));
        EXPECT_TRUE(s->GetJpegData(file.data(), &length));
        EXPECT_EQ(static_cast<size_t>(length), file.size());
        return file;
    }

    static void* module_;
};

void* SerializerTest::module_ = nullptr;

TEST_F(SerializerTest, BothEntriesMakeSerializersOfThisContract)
{
    for (const char* entry : {"MakeJPGSR", "MakeJpgSerializer"}) {
        IJpgSerializer* s = make(entry);
        ASSERT_NE(s, nullptr) << entry;
        EXPECT_GT(s->GetVersion(), 1);
        s->Reserved();
        s->Release();
    }
}

TEST_F(SerializerTest, GreyRowsComeBackInTheirOrder)
{
    // 21 wide: rows padded to 24 bytes on the way in.
    constexpr int w = 21, h = 16, stride = 24;
    // The filler 0xEE (238) stays in the three padding bytes of each row. It differs from both 40
    // and 200, so padding taken for pixels would show. The bands meet at row 8, on the border of
    // JPEG's 8 x 8 blocks, which keeps the loss within the tolerance of 2.
    std::vector<unsigned char> rows(stride * h, 0xEE);
    for (int r = 0; r < h; ++r)
        std::memset(rows.data() + r * stride, r < 8 ? 40 : 200, w);  // bottom band dark
    IJpgSerializer* s = make();
    s->SetImage(w, h, 1, rows.data());
    s->SetQuality(85);
    const std::vector<unsigned char> file = encode(s);

    // In the file the picture stands upright: its first row is the last one given.
    jpeg_decompress_struct info;
    jpeg_error_mgr errors;
    // The error manager must be in place before the decompressor is created, since creation itself
    // may report through it. The standard one ends the process on a fatal error.
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, file.data(), file.size());
    ASSERT_EQ(jpeg_read_header(&info, TRUE), JPEG_HEADER_OK);
    jpeg_start_decompress(&info);
    EXPECT_EQ(info.output_components, 1);
    std::vector<unsigned char> top(w);
    JSAMPROW row = top.data();
    jpeg_read_scanlines(&info, &row, 1);
    // Only one of the 16 rows has been read, and jpeg_finish_decompress treats unread rows as an
    // error, so the decoding is aborted instead.
    jpeg_abort_decompress(&info);
    jpeg_destroy_decompress(&info);
    EXPECT_NEAR(top[0], 200, 2);

    ASSERT_TRUE(s->SetJpegData(file.data(), static_cast<unsigned>(file.size())));
    int width = 0, height = 0, components = 0;
    ASSERT_TRUE(s->GetImageInfo(&width, &height, &components));
    EXPECT_EQ(width, w);
    EXPECT_EQ(height, h);
    EXPECT_EQ(components, 1);
    // Decoded rows come without padding, 21 bytes each rather than the 24 of the input, so row r
    // starts at r * w.
    std::vector<unsigned char> back(w * h);
    ASSERT_TRUE(s->DecodePixels(back.data()));
    for (int r = 0; r < h; ++r)
        EXPECT_NEAR(back[r * w + w / 2], r < 8 ? 40 : 200, 2) << r;
    const void* extra = nullptr;
    unsigned length = 0;
    // No block was set before encoding, so the file has none to give back.
    EXPECT_FALSE(s->GetExtraData(&extra, &length));
    s->Release();
}

TEST_F(SerializerTest, ColourPicturesAreRedGreenBlue)
{
    // 16 pixels of 3 bytes make 48, already a multiple of 4, so these rows have no padding.
    constexpr int w = 16, h = 16, stride = 48;
    std::vector<unsigned char> rows(stride * h);
    for (int i = 0; i < w * h; ++i) {
        rows[3 * i] = 250;
        rows[3 * i + 1] = 10;
        rows[3 * i + 2] = 10;
    }
    IJpgSerializer* s = make();
    s->SetImage(w, h, 3, rows.data());
    s->SetQuality(95);
    const std::vector<unsigned char> file = encode(s);
    ASSERT_TRUE(s->SetJpegData(file.data(), static_cast<unsigned>(file.size())));
    int width, height, components = 0;
    ASSERT_TRUE(s->GetImageInfo(&width, &height, &components));
    EXPECT_EQ(components, 3);
    std::vector<unsigned char> back(w * h * 3);
    ASSERT_TRUE(s->DecodePixels(back.data()));
    // The tolerance is wider than for grey because the conversion between colour spaces loses some
    // precision too. Red and blue swapped would still give about 10 here and fail.
    EXPECT_NEAR(back[0], 250, 8);
    EXPECT_NEAR(back[1], 10, 8);
    s->Release();
}

TEST_F(SerializerTest, CarriedBlockComesBackUnchanged)
{
    // The sizes run from a single byte to 200000, which is more than one JPEG marker segment can
    // hold: its 16-bit length counts itself and leaves 65533 bytes for data.
    for (size_t size : {size_t{1}, size_t{65524}, size_t{65525}, size_t{200000}}) {
        SCOPED_TRACE(size);
        std::vector<unsigned char> block(size);
        // Seeding with the size gives the same bytes on each run, so a failure can be repeated.
        std::mt19937 random(static_cast<unsigned>(size));
        for (auto& b : block)
            b = static_cast<unsigned char>(random());
        unsigned char pixels[8 * 8];
        std::memset(pixels, 90, sizeof pixels);
        IJpgSerializer* s = make();
        s->SetImage(8, 8, 1, pixels);
        s->SetExtraData(block.data(), static_cast<unsigned>(block.size()));
        const std::vector<unsigned char> file = encode(s);
        s->Release();

        // A second serializer does the reading, so the block can have come only from the file and
        // not from what the first one was given.
        IJpgSerializer* reader = make();
        ASSERT_TRUE(reader->SetJpegData(file.data(), static_cast<unsigned>(file.size())));
        const void* data = nullptr;
        unsigned length = 0;
        ASSERT_TRUE(reader->GetExtraData(&data, &length));
        ASSERT_EQ(length, block.size());
        // The data is compared before Release, while the reader that handed out the pointer still
        // exists.
        EXPECT_EQ(std::memcmp(data, block.data(), length), 0);
        reader->Release();
    }
}

TEST_F(SerializerTest, EncodingNeedsAPictureAndRoom)
{
    IJpgSerializer* s = make();
    int length = 0;
    EXPECT_FALSE(s->GetJpegData(nullptr, &length));
    s->SetImage(0, 5, 1, "x");
    EXPECT_FALSE(s->GetJpegData(nullptr, &length));
    unsigned char pixels[4 * 4] = {};
    s->SetImage(4, 4, 2, pixels);  // two components are not taken
    EXPECT_FALSE(s->GetJpegData(nullptr, &length));
    s->SetImage(4, 4, 1, pixels);
    ASSERT_TRUE(s->GetJpegData(nullptr, &length));
    // The length still holds the size from the successful query; one byte less must be refused,
    // not filled as far as it goes.
    std::vector<unsigned char> small(static_cast<size_t>(length - 1));
    int smallLength = length - 1;
    EXPECT_FALSE(s->GetJpegData(small.data(), &smallLength));
    s->Release();
}

TEST_F(SerializerTest, BadFilesAreRefusedWithoutHarm)
{
    IJpgSerializer* s = make();
    const std::string junk(3000, 'q');
    EXPECT_FALSE(s->SetJpegData(junk.data(), static_cast<unsigned>(junk.size())));
    EXPECT_FALSE(s->SetJpegData(nullptr, 10));
    // After refused data there is no picture to describe or decode, so both calls must fail too.
    EXPECT_FALSE(s->GetImageInfo(nullptr, nullptr, nullptr));
    unsigned char buffer[16];
    EXPECT_FALSE(s->DecodePixels(buffer));

    unsigned char pixels[64 * 64];
    std::memset(pixels, 123, sizeof pixels);
    s->SetImage(64, 64, 1, pixels);
    std::vector<unsigned char> file = encode(s);
    file.resize(file.size() / 2);  // cut in the middle of the scan
    // Accepting or refusing the cut file are both allowed, so neither answer is checked. The
    // buffer has the full 64 * 64 bytes the picture would need.
    if (s->SetJpegData(file.data(), static_cast<unsigned>(file.size()))) {
        std::vector<unsigned char> back(64 * 64);
        s->DecodePixels(back.data());  // whatever it answers, it stays in the buffer
    }
    // 40 bytes can't hold even one quantization table of 64 entries, so this file must be refused
    // outright.
    file.resize(40);  // cut inside the header
    EXPECT_FALSE(s->SetJpegData(file.data(), static_cast<unsigned>(file.size())));
    s->Release();
}

}  // namespace
