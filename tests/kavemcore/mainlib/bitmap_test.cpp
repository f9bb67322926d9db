// The engine's display palette and its bitmap files.

#include "ScreenTestSupport.h"

#include "mainlib/GrayImage.h"
#include "mainlib/Bitmap8.h"
#include "mainlib/TerminalOutput.h"
#include "platform/Paths.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

using loop_test::EngineTest;
using loop_test::TerminalTexts;
using screen_test::ReadBytes;
using screen_test::TestFile;
using screen_test::WriteBytes;

namespace {

// Checks the palette's nearest-colour lookup and the reading and writing of 8-bit bitmaps through
// files on disk. Reader tests describe a file as a BmpLayout, which Build turns into bytes, so a
// single field can be made wrong while the rest stays valid. Writer tests look at the raw bytes
// and also hand the file to SDL, so an error shared by the engine's reader and writer would still
// show. File rows are stored bottom row first, while loaded pixels are compared top row first as
// palette indices. Several tests also compare the terminal lines printed on loading.
uint32_t U32(const std::vector<unsigned char>& b, size_t at)
{
    // The top byte is cast before the shift because b[at + 3] << 24 on a promoted int could reach
    // the sign bit. Bytes 3E 04 00 00 give 0x43E, which is 1086. The caller must make sure that at
    // + 3 is inside the vector.
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

// A bitmap file built field by field.
struct BmpLayout {
    // The defaults give a valid uncompressed 24-bit header but no pixels; a 2x2 picture needs 16
    // pixel bytes, two rows of 6 padded to 8.
    int width = 2;
    int height = 2;
    int bits = 24;
    int planes = 1;
    int headerSize = 40;
    uint32_t compression = 0;
    std::vector<unsigned char> table;   // colour table bytes
    std::vector<unsigned char> extra;   // between table and pixels
    std::vector<unsigned char> pixels;  // rows as stored, bottom row first
    // Changes only the offset and file size written in the header; the pixel bytes stay where they
    // are.
    int64_t dataOffsetDelta = 0;        // added to the true data offset
    // Taken off after everything is built, so it can reach back into the header. It must not
    // exceed the built size.
    size_t cut = 0;                     // bytes dropped from the end
    char magic[2] = {'B', 'M'};
};

// Writes the fields low byte first whatever the host's byte order: 14 bytes of file header, 40
// bytes of picture header, then table, extra block and pixels.
std::vector<unsigned char> Build(const BmpLayout& s)
{
    std::vector<unsigned char> b;
    auto u16 = [&b](uint32_t v) {
        b.push_back(v & 0xFF);
        b.push_back((v >> 8) & 0xFF);
    };
    auto u32 = [&b](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b.push_back((v >> (8 * i)) & 0xFF);
    };
    // 54 is 14 + 40. It does not follow headerSize, so a layout with headerSize 12 differs from a
    // good file in that one field alone.
    const uint32_t offset = static_cast<uint32_t>(54 + s.table.size() + s.extra.size() + s.dataOffsetDelta);
    b.push_back(s.magic[0]);
    b.push_back(s.magic[1]);
    // Computed before the cut, so a shortened file still claims its full length.
    u32(static_cast<uint32_t>(offset + s.pixels.size()));
    u16(0);
    u16(0);
    u32(offset);
    u32(s.headerSize);
    // A negative size goes out as two's complement: height -2 is stored as 0xFFFFFFFE and reads
    // back as -2.
    u32(static_cast<uint32_t>(s.width));
    u32(static_cast<uint32_t>(s.height));
    u16(s.planes);
    u16(s.bits);
    u32(s.compression);
    // One of these five zero fields is the number of colours used; zero there means a full table,
    // 16 entries at 4 bits and 256 at 8 bits.
    for (int i = 0; i < 5; ++i)
        u32(0);
    b.insert(b.end(), s.table.begin(), s.table.end());
    b.insert(b.end(), s.extra.begin(), s.extra.end());
    b.insert(b.end(), s.pixels.begin(), s.pixels.end());
    b.resize(b.size() - s.cut);
    return b;
}

// Takes colours as 0xRRGGBB and stores each as blue, green, red, zero, the order of a bitmap's
// colour table. 0x0000FF becomes FF 00 00 00.
std::vector<unsigned char> Table(std::initializer_list<uint32_t> rgb)
{
    std::vector<unsigned char> t;
    for (uint32_t c : rgb) {
        t.push_back(c & 0xFF);
        t.push_back((c >> 8) & 0xFF);
        t.push_back((c >> 16) & 0xFF);
        t.push_back(0);
    }
    return t;
}

std::vector<unsigned char> Indices(const GRAY_IMAGE& image)
{
    return std::vector<unsigned char>(image.pixels(), image.pixels() + image.size);
}

class BitmapFiles : public EngineTest {
protected:
    void SetUp() override
    {
        // The switches are set after the base set-up and cleared before the base tear-down, so
        // their values do not outlive the test.
        EngineTest::SetUp();
        DebugOutputSwitch = 1;
        DebugNoBreakSwitch = 1;
    }
    void TearDown() override
    {
        DebugOutputSwitch = 0;
        DebugNoBreakSwitch = 0;
        EngineTest::TearDown();
    }

    // Writes the layout under the test's folder and loads it back. The result is null when the
    // loader refuses the file; otherwise the caller owns the picture.
    std::unique_ptr<GRAY_IMAGE> Load(const BmpLayout& layout, const char* name)
    {
        const std::string path = TestFile(name);
        WriteBytes(path, Build(layout));
        return std::unique_ptr<GRAY_IMAGE>(LoadBitmap8(path.c_str()));
    }
};

TEST(Palette, NearestIndexAndColours)
{
    // White and grey 128 each sit at more than one index: entries 255 and 184 hold the same
    // colours as 175 and 64. The lookup must give the lower one.
    const struct {
        int r, g, b, index;
    } cases[] = {
        {0, 0, 0, 0},       {255, 255, 255, 175}, {0, 0, 255, 201}, {128, 128, 128, 64},
        {184, 184, 184, 104}, {255, 0, 0, 228},   {1, 1, 1, 0},     {3, 3, 3, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NearestPaletteIndex(c.r, c.g, c.b), c.index) << c.r << "," << c.g << "," << c.b;
    EXPECT_EQ(PaletteColor(201), 0x0000FF);
    // Index 457 wraps around to 201.
    EXPECT_EQ(PaletteColor(201 + 256), 0x0000FF);
    EXPECT_EQ(PaletteColor(184), 0x808080);
    EXPECT_EQ(PaletteColor(255), 0xFFFFFF);
    EXPECT_EQ(PaletteColor(100), 0xB4B4B4);
    // The bytes are in blue, green, red order, so this is blue (201) and not red (228).
    const unsigned char bgr[3] = {255, 0, 0};
    EXPECT_EQ(PaletteIndexOfColor(bgr), 201);
    // Every entry is its own nearest colour, or a lower one of the same colour.
    for (int i = 0; i < 256; ++i) {
        const int c = PaletteColor(i);
        const int n = NearestPaletteIndex(c >> 16, (c >> 8) & 0xFF, c & 0xFF);
        EXPECT_LE(n, i);
        EXPECT_EQ(PaletteColor(n), c);
    }
    // Asked again, after every entry's colour, each gives the same answer.
    for (int round = 0; round < 2; ++round)
        for (const auto& c : cases)
            EXPECT_EQ(NearestPaletteIndex(c.r, c.g, c.b), c.index) << c.r << "," << c.g << "," << c.b;
    // The table comes from new[] and belongs to the caller. It has four bytes per entry, so entry
    // 201 starts at byte 804 with its blue value.
    std::unique_ptr<unsigned char[]> table(PaletteToColorTable(ENGINE_PALETTE));
    EXPECT_EQ(table[4 * 201], 255);
    EXPECT_EQ(table[4 * 201 + 2], 0);
    EXPECT_EQ(table[4 * 201 + 3], 0);
}

TEST_F(BitmapFiles, WritesThreeByTwoThatAnOutsideReaderOpens)
{
    const unsigned char pixels[6] = {0, 201, 175, 184, 228, 64};  // rows from the top
    const std::string path = TestFile("three.bmp");
    ASSERT_EQ(WriteBitmap8(pixels, nullptr, path.c_str(), 3, 2, nullptr, 0), 1);
    const std::vector<unsigned char> bytes = ReadBytes(path);
    // 54 header bytes, 256 table entries of 4 bytes and two rows of 4 bytes: 54 + 1024 + 8 = 1086.
    // The pixels therefore start at 1078.
    ASSERT_EQ(bytes.size(), 1086u);
    EXPECT_EQ(U32(bytes, 2), 1086u);
    EXPECT_EQ(U32(bytes, 10), 1078u);
    EXPECT_EQ(U32(bytes, 14), 40u);
    // Bottom row first, padded to 4 bytes.
    const std::vector<unsigned char> rows(bytes.begin() + 1078, bytes.end());
    EXPECT_EQ(rows, (std::vector<unsigned char>{184, 228, 64, 0, 0, 201, 175, 0}));

    SDL_Surface* s = SDL_LoadBMP(path.c_str());
    ASSERT_NE(s, nullptr) << SDL_GetError();
    ASSERT_EQ(s->w, 3);
    ASSERT_EQ(s->h, 2);
    ASSERT_NE(s->format->palette, nullptr);
    const uint32_t expected[6] = {0x000000, 0x0000FF, 0xFFFFFF, 0x808080, 0xFF0000, 0x808080};
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            // Rows are stepped by pitch, since SDL may pad them beyond the width. Colours are
            // compared rather than indices, so 184 and 64 both have to show as 0x808080.
            const unsigned char index = static_cast<unsigned char*>(s->pixels)[y * s->pitch + x];
            const SDL_Color c = s->format->palette->colors[index];
            EXPECT_EQ(static_cast<uint32_t>((c.r << 16) | (c.g << 8) | c.b), expected[3 * y + x]) << x << "," << y;
        }
    }
    SDL_FreeSurface(s);

    // Loading maps each colour of the file to its nearest palette entry, so a round trip keeps the
    // colours but not necessarily the indices.
    std::unique_ptr<GRAY_IMAGE> back(LoadBitmap8(path.c_str()));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->width, 3);
    EXPECT_EQ(back->height, 2);
    // Grey 128 is held twice; it comes back as the lower index.
    EXPECT_EQ(Indices(*back), (std::vector<unsigned char>{0, 201, 175, 64, 228, 64}));
}

TEST_F(BitmapFiles, AnExtraBlockComesBackUnchanged)
{
    const unsigned char pixels[5] = {1, 2, 3, 4, 5};
    const char extra[] = "PB01 block of the caller";
    // sizeof counts the closing zero, giving 25. That zero travels through the file too, which
    // lets the block be compared as a string below.
    const int length = sizeof extra;
    const std::string path = TestFile("extra.bmp");
    std::unique_ptr<unsigned char[]> table(PaletteToColorTable(ENGINE_PALETTE));
    ASSERT_EQ(WriteBitmap8(pixels, table.get(), path.c_str(), 5, 1, extra, length), 1);
    EXPECT_EQ(ReadBytes(path).size(), 1078u + length + 8u);

    char got[64] = {};
    // Starts at -1 so that a length the call never sets cannot pass for a real one.
    int gotLength = -1, w = 0, h = 0;
    ASSERT_EQ(ReadBitmapHeader(&w, &h, &gotLength, got, sizeof got, path.c_str()), 1);
    EXPECT_EQ(w, 5);
    EXPECT_EQ(h, 1);
    ASSERT_EQ(gotLength, length);
    EXPECT_STREQ(got, extra);

    char part[8] = {};
    // With room for 4 bytes, only 4 of the 25 are copied and the length reports those 4. The
    // zeroed buffer of 8 keeps the result terminated.
    std::unique_ptr<GRAY_IMAGE> image(LoadBitmapToImage(ENGINE_PALETTE, path.c_str(), &gotLength, part, 4));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(gotLength, 4);
    EXPECT_EQ(std::string(part), "PB01");
    EXPECT_EQ(Indices(*image), (std::vector<unsigned char>{1, 2, 3, 4, 5}));
}

TEST_F(BitmapFiles, TwentyFourBitsMapEveryPixelToItsNearestEntry)
{
    BmpLayout s;
    s.width = 3;
    s.height = 2;
    // Rows of 9 bytes padded to 12, bottom row first: blue green red.
    s.pixels = {255, 0, 0, 0, 0, 255, 10, 10, 10, 0, 0, 0,
                0, 0, 0, 250, 250, 250, 130, 129, 127, 0, 0, 0};
    const std::string path = TestFile("deep.bmp");
    std::unique_ptr<GRAY_IMAGE> image = Load(s, "deep.bmp");
    ASSERT_NE(image, nullptr);
    // The expected list starts with the second group of 12 bytes, the top row. Its last pixel is
    // stored as 130, 129, 127, which is red 127, green 129, blue 130.
    EXPECT_EQ(Indices(*image), (std::vector<unsigned char>{0, static_cast<unsigned char>(NearestPaletteIndex(250, 250, 250)),
                                                            static_cast<unsigned char>(NearestPaletteIndex(127, 129, 130)),
                                                            201, 228, 5}));
    // A 24-bit file has no colour table and is reported with 0 colours; the 4-bit file in the next
    // test reports 16.
    EXPECT_EQ(TerminalTexts(), std::vector<std::string>{"load bitmap " + path + ", color: 0 (3x2)"});
}

TEST_F(BitmapFiles, OneAndFourBitRowsReadFromTheHighBits)
{
    BmpLayout one;
    one.bits = 1;
    one.width = 10;
    one.height = 2;
    one.table = Table({0x000000, 0x0000FF});
    // Bottom row: bits 1000000001; top row: 0111111110. Each row 2 bytes + 2 padding.
    one.pixels = {0x80, 0x40, 0, 0, 0x7F, 0x80, 0, 0};
    std::unique_ptr<GRAY_IMAGE> a = Load(one, "one.bmp");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(Indices(*a), (std::vector<unsigned char>{0, 201, 201, 201, 201, 201, 201, 201, 201, 0,
                                                        201, 0, 0, 0, 0, 0, 0, 0, 0, 201}));

    BmpLayout four;
    four.bits = 4;
    four.width = 3;
    four.height = 1;
    std::vector<unsigned char> table = Table({0x000000, 0xFFFFFF, 0xFF0000});
    // The header asks for all 16 entries, so the three given colours are filled up with zero
    // bytes, which are black.
    table.resize(16 * 4);
    four.table = table;
    // The high half of 0x21 is the left pixel: 2 is red (228), then 1 is white (175), then 0 from
    // the next byte is black.
    four.pixels = {0x21, 0x00, 0, 0};  // 2 1 0; the last row needs no padding
    four.cut = 2;
    std::unique_ptr<GRAY_IMAGE> b = Load(four, "four.bmp");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(Indices(*b), (std::vector<unsigned char>{228, 175, 0}));
    EXPECT_EQ(TerminalTexts()[1], "load bitmap " + TestFile("four.bmp") + ", color: 16 (3x1)");
}

TEST_F(BitmapFiles, BadFilesAreRefusedWithALine)
{
    BmpLayout good;
    good.width = 2;
    good.height = 2;
    good.pixels.assign(16, 7);
    // The unchanged layout must load first; only then does a refusal below come from the one
    // change made.
    ASSERT_NE(Load(good, "good.bmp"), nullptr);

    // Cutting 5 of the 16 pixel bytes takes three real bytes from the top row, not just its 2 of
    // padding. The 30000x30000 case passes the size limit but needs 90000 * 30000 = 2.7 billion
    // bytes, more than a 32-bit int holds.
    const struct {
        const char* what;
        void (*change)(BmpLayout&);
        const char* line;  // the end of the error line; null: no error line
    } cases[] = {
        {"planes 2", [](BmpLayout& s) { s.planes = 2; }, "not a Windows bitmap"},
        {"magic", [](BmpLayout& s) { s.magic[0] = 'M'; }, "not a Windows bitmap"},
        {"core header", [](BmpLayout& s) { s.headerSize = 12; }, "not a Windows bitmap"},
        {"short header", [](BmpLayout& s) { s.cut = s.pixels.size() + 10; }, "not a Windows bitmap"},
        {"compressed", [](BmpLayout& s) { s.compression = 1; }, "compressed pictures are not read"},
        {"16 bits", [](BmpLayout& s) { s.bits = 16; }, "16 bits per pixel are not read"},
        {"32 bits", [](BmpLayout& s) { s.bits = 32; }, "32 bits per pixel are not read"},
        {"no width", [](BmpLayout& s) { s.width = 0; }, "bad picture size 0x2"},
        {"upside down", [](BmpLayout& s) { s.height = -2; }, "bad picture size 2x-2"},
        {"oversized", [](BmpLayout& s) { s.width = 40000; }, "bad picture size 40000x2"},
        {"offset beyond", [](BmpLayout& s) { s.dataOffsetDelta = 1000; }, "the file ends before its pixels"},
        {"short rows", [](BmpLayout& s) { s.cut = 5; }, "the file ends before its pixels"},
        {"huge rows", [](BmpLayout& s) { s.width = 30000; s.height = 30000; }, "the file ends before its pixels"},
        {"short table", [](BmpLayout& s) { s.bits = 8; s.table = Table({1, 2}); s.pixels.clear(); },
         "the file ends inside its colour table"},
    };
    for (const auto& c : cases) {
        // Without this, the last line could be one left over from an earlier case.
        ClearTerminal();
        BmpLayout s = good;
        c.change(s);
        const std::string path = TestFile(std::string("bad-") + c.what + ".bmp");
        WriteBytes(path, Build(s));
        int extraLength = -1;
        char extra[8];
        EXPECT_EQ(LoadBitmapToImage(ENGINE_PALETTE, path.c_str(), &extraLength, extra, 8), nullptr) << c.what;
        // The length must be set to 0 on refusal as well, not left at -1.
        EXPECT_EQ(extraLength, 0) << c.what;
        const std::vector<std::string> lines = TerminalTexts();
        ASSERT_FALSE(lines.empty()) << c.what;
        EXPECT_EQ(lines.back(), "Cannot read bitmap " + path + ": " + c.line) << c.what;
    }
    ClearTerminal();
    // A missing file or a null name gives null without any line, unlike a file that is there but
    // malformed.
    EXPECT_EQ(LoadBitmap8(TestFile("missing.bmp").c_str()), nullptr);
    EXPECT_EQ(LoadBitmap8(nullptr), nullptr);
    EXPECT_EQ(TerminalTexts(), std::vector<std::string>{});
    int w = 0, h = 0;
    EXPECT_EQ(ReadBitmapHeader(&w, &h, nullptr, nullptr, 0, TestFile("missing.bmp").c_str()), 0);
}

TEST_F(BitmapFiles, WritingBadValuesOrIntoNoFolderFails)
{
    const unsigned char pixels[4] = {};
    const std::string nowhere = TestFile("no-such-folder/x.bmp");
    EXPECT_EQ(WriteBitmap8(pixels, nullptr, nowhere.c_str(), 2, 2, nullptr, 0), 0);
    EXPECT_EQ(WriteBitmap8(pixels, nullptr, TestFile("neg.bmp").c_str(), -2, 2, nullptr, 0), 0);
    EXPECT_EQ(WriteBitmap8(nullptr, nullptr, TestFile("null.bmp").c_str(), 2, 2, nullptr, 0), 0);
    // Each of the three refusals prints one line.
    EXPECT_EQ(TerminalTexts().size(), 3u);

    // A failed write leaves the old file whole.
    const std::string path = TestFile("keep.bmp");
    ASSERT_EQ(WriteBitmap8(pixels, nullptr, path.c_str(), 2, 2, nullptr, 0), 1);
    const std::vector<unsigned char> before = ReadBytes(path);
    EXPECT_EQ(WriteBitmap8(pixels, nullptr, path.c_str(), 2, -1, nullptr, 0), 0);
    EXPECT_EQ(ReadBytes(path), before);
}

TEST_F(BitmapFiles, NamesWithBackslashesAndOtherCaseAreFound)
{
    const unsigned char pixels[1] = {201};
    std::filesystem::create_directories(screen_test::TestFolder() / "Pics");
    // Differs from the stored name in its separators and in the case of both the folder and the
    // file.
    const std::string stored = screen_test::TestFolder().string() + "\\pics\\Blue.BMP";
    ASSERT_EQ(WriteBitmap8(pixels, nullptr, (screen_test::TestFolder() / "Pics/blue.bmp").c_str(), 1, 1, nullptr, 0), 1);
    std::unique_ptr<GRAY_IMAGE> image(LoadBitmap8(stored.c_str()));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->pixels()[0], 201);
}

}  // namespace

namespace {

// A data bitmap (a relative name not in the working folder) is read once
// per process: it is given again after its file went, and a bitmap the
// engine writes makes the next load read the file anew.
TEST_F(BitmapFiles, DataBitmapsAreReadOncePerProcessUntilTheEngineWritesOne)
{
    const std::string folder = (screen_test::TestFolder() / "data").string();
    const char* was = std::getenv("VT_DATA_HOME");
    // The value is copied because setenv may invalidate the pointer from getenv. After that, the
    // pointer only tells whether the variable was set.
    const std::string before = was ? was : "";
    ::setenv("VT_DATA_HOME", folder.c_str(), 1);
    // The process id keeps this name apart from those of other test processes running at the same
    // time.
    const std::string name = "System\\CacheProbe" + std::to_string(::getpid()) + ".bmp";
    const std::string file = platform::dataFilePath(platform::toNativePath(name));
    const unsigned char first[2] = {201, 17};
    ASSERT_EQ(WriteBitmap8(first, nullptr, file.c_str(), 2, 1, nullptr, 0), 1);
    std::unique_ptr<GRAY_IMAGE> a(LoadBitmap8(name.c_str()));
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(Indices(*a), std::vector<unsigned char>({201, 17}));
    // With the file gone, the next load can only succeed from memory.
    std::filesystem::remove(file);
    std::unique_ptr<GRAY_IMAGE> b(LoadBitmap8(name.c_str()));
    ASSERT_NE(b, nullptr) << "read once per process";
    EXPECT_EQ(Indices(*b), Indices(*a));
    EXPECT_NE(b->pixels(), a->pixels()) << "each caller owns its picture";
    const unsigned char second[2] = {5, 6};
    // The name is still held in memory with 201 and 17, so getting 5 and 6 shows that this write
    // made the loader go back to the file.
    ASSERT_EQ(WriteBitmap8(second, nullptr, file.c_str(), 2, 1, nullptr, 0), 1);
    std::unique_ptr<GRAY_IMAGE> c(LoadBitmap8(name.c_str()));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(Indices(*c), std::vector<unsigned char>({5, 6}));
    std::filesystem::remove(file);
    // An unset variable is removed again rather than set to an empty string.
    if (was)
        ::setenv("VT_DATA_HOME", before.c_str(), 1);
    else
        ::unsetenv("VT_DATA_HOME");
}

}  // namespace
