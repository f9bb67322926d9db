/*
 * Reads and writes uncompressed Windows bitmaps as 8-bit palette images, mapping file colours to
 * the nearest entries of a given palette. A load tries the plain name first and then the program's
 * data files, checks headers, picture size and file length before allocating the image, and turns
 * the bottom-up rows top-down. Plain loads of data files go through a process-wide cache under one
 * mutex; decoding runs outside the lock, and a counter raised by writes decides whether its result
 * may be stored. Writing composes the whole file in memory and hands it over in one piece.
 */
#include "mainlib/Bitmap8.h"

#include "mainlib/GrayImage.h"
#include "glue_vc/Files.h"
#include "mainlib/TerminalOutput.h"
#include "platform/BmpHeaders.h"
#include "platform/Paths.h"
#include "sysdeck/DisplayPalette.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// ---- The palette ------------------------------------------------------------------

struct PaletteTable {
    PALETTE_BGR entries;
};

// The display palette, blue first.
constexpr PaletteTable MakePalette()
{
    PaletteTable p{};
    for (int i = 0; i < 256; ++i) {
        // The colour has blue in its low byte, so 0x112233 is stored as 33, 22, 11.
        const uint32_t rgb = display_palette::Rgb(i);
        p.entries[i][0] = static_cast<unsigned char>(rgb);
        p.entries[i][1] = static_cast<unsigned char>(rgb >> 8);
        p.entries[i][2] = static_cast<unsigned char>(rgb >> 16);
    }
    return p;
}

// Evaluated at compile time, so the table is ready before any static initialiser runs.
constexpr PaletteTable kPalette = MakePalette();

// Searches by squared distance in red, green and blue. Only a strictly smaller distance replaces
// the best, so among equal entries the lowest index wins, and an exact match ends the search.
int NearestIn(const PALETTE_BGR palette, int r, int g, int b)
{
    int best = 0;
    long long bestDistance = -1;
    for (int i = 0; i < 256; ++i) {
        const long long dr = r - palette[i][2];
        const long long dg = g - palette[i][1];
        const long long db = b - palette[i][0];
        const long long d = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
            if (d == 0)
                break;
        }
    }
    return best;
}

// Remembers recent nearest-colour answers of one load (24-bit pictures
// repeat their colours a lot) in 32K slots.
class NearestCache {
public:
    // Only the pointer to the palette is kept, so the palette must outlive the cache.
    explicit NearestCache(const PALETTE_BGR palette)
        : palette_(palette), keys_(std::size_t{1} << kBits, kEmpty), indices_(std::size_t{1} << kBits)
    {
    }

    unsigned char lookup(int r, int g, int b)
    {
        const uint32_t colour = (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) |
                                static_cast<uint32_t>(b);
        // The product wraps at 32 bits and the shift keeps its top 15 bits, giving a slot from 0
        // to 32767.
        const uint32_t slot = (colour * 2654435761u) >> (32 - kBits);
        // Colours that share a slot replace each other; the full colour is compared, so a clash
        // costs a new search but never gives a wrong index.
        if (keys_[slot] != colour) {
            keys_[slot] = colour;
            indices_[slot] = static_cast<unsigned char>(NearestIn(palette_, r, g, b));
        }
        return indices_[slot];
    }

private:
    static constexpr int kBits = 15;
    static constexpr uint32_t kEmpty = 0xFFFFFFFFu;  // no 24-bit colour
    const unsigned char (*palette_)[3];
    // On the heap: 160 KiB is too much for a thread's stack.
    std::vector<uint32_t> keys_;
    std::vector<unsigned char> indices_;
};

// ---- Reading ----------------------------------------------------------------------

constexpr int kFileHeaderSize = 14;
constexpr int kInfoHeaderSize = 40;
constexpr int kHeadersSize = kFileHeaderSize + kInfoHeaderSize;
constexpr int kMaxSide = BITMAP_MAX_SIDE;

// Owns the descriptor it is given and closes it on destruction; a negative one is accepted and
// makes open() false.
class ReadFile {
public:
    explicit ReadFile(int fd) : fd_(fd)
    {
        if (fd_ >= 0) {
            const off_t end = ::lseek(fd_, 0, SEEK_END);
            // A file whose end cannot be sought counts as empty and so fails the later length
            // check on the pixels.
            length_ = end < 0 ? 0 : static_cast<int64_t>(end);
        }
    }
    ReadFile(const ReadFile&) = delete;
    ReadFile& operator=(const ReadFile&) = delete;
    ~ReadFile()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }

    bool open() const { return fd_ >= 0; }
    int64_t length() const { return length_; }

    // Exactly count bytes at offset.
    bool read(int64_t offset, void* buffer, size_t count) const
    {
        auto* p = static_cast<unsigned char*>(buffer);
        while (count > 0) {
            // pread takes its own offset, so the seek to the end in the constructor does not
            // matter. It may deliver fewer bytes than asked, hence the loop.
            const ssize_t n = ::pread(fd_, p, count, static_cast<off_t>(offset));
            if (n < 0 && errno == EINTR)
                continue;
            // Zero means the end of the file, which is a failure here because bytes are still
            // wanted.
            if (n <= 0)
                return false;
            p += n;
            offset += n;
            count -= static_cast<size_t>(n);
        }
        return true;
    }

private:
    int fd_;
    int64_t length_ = 0;
};

// A relative name not in the working folder: the program's data file of
// that name (data folder, then beside the program), or -1.
int OpenDataBitmap(const char* name)
{
    const std::optional<std::string> found = platform::findDataFile(name);
    if (!found)
        return -1;
    int fd;
    do {
        fd = ::open(found->c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// Falls back to the data file only for a relative name that did not open as given.
int OpenBitmap(const char* name)
{
    const int fd = OpenFileRead(name);
    if (fd >= 0 || !IsDataBitmapName(name))
        return fd;
    return OpenDataBitmap(name);
}

// The program's data bitmaps (relative names that are not in the working
// folder), read once per process by name and palette: a panel opened many
// times walks no folder again. A picture that could not be read is kept as
// none. A bitmap written by the engine empties the cache.
struct DataBitmap {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels;
    // False marks a remembered failure: later loads then return null without opening the file or
    // printing the refusal again.
    bool read = false;
};
// Guards the map. The write counter is raised under it too, but is atomic so that it can be read
// without the lock.
std::mutex gDataBitmapsMutex;
std::map<std::pair<std::string, const void*>, DataBitmap> gDataBitmaps;
std::atomic<unsigned> gBitmapsWritten{0};

// Clearing and counting happen under one lock, so a load that is still decoding either sees the
// new count and drops its result, or has already stored it and has it cleared here.
void ForgetDataBitmaps()
{
    const std::lock_guard<std::mutex> hold(gDataBitmapsMutex);
    gDataBitmaps.clear();
    ++gBitmapsWritten;
}

void Refuse(const char* name, const char* why)
{
    error_printf("Cannot read bitmap %s: %s\n", name, why);
}

struct BitmapHeader {
    uint32_t dataOffset;
    int32_t width;
    int32_t height;
    int bitsPerPixel;
    uint32_t compression;
    int colours;  // 2, 16 or 256 for 1, 4 or 8 bits, else 0
};

// The two headers; false (with a line) when the file is not a bitmap.
bool ReadHeaders(const ReadFile& file, const char* name, BitmapHeader* h)
{
    unsigned char b[kHeadersSize];
    platform::BmpHeaders headers;
    // The read must succeed before the buffer is parsed, so a file shorter than the 54 header
    // bytes is refused as no bitmap.
    if (!file.read(0, b, sizeof b) || platform::ParseBmpHeaders(b, sizeof b, headers) != platform::BmpHeaderProblem::None ||
        headers.infoSize != kInfoHeaderSize || headers.planes != 1) {
        Refuse(name, "not a Windows bitmap");
        return false;
    }
    h->dataOffset = headers.pixelOffset;
    h->width = headers.width;
    h->height = headers.height;
    h->bitsPerPixel = headers.bitCount;
    h->compression = headers.compression;
    switch (h->bitsPerPixel) {
    case 1: h->colours = 2; break;
    case 4: h->colours = 16; break;
    case 8: h->colours = 256; break;
    default: h->colours = 0; break;
    }
    return true;
}

// Reads the extra block that lies between pos and the pixel data; false
// (with a line) when it lies beyond the end of the file.
bool ReadExtra(const ReadFile& file, const char* name, const BitmapHeader& h, int64_t pos, int* extraLength,
               void* extra, int extraMax)
{
    // The block's length is the gap before the pixels: with 256 colours pos is 54 + 1024 = 1078,
    // so a data offset of 1178 means 100 bytes. It is cut to extraMax.
    int64_t length = static_cast<int64_t>(h.dataOffset) - pos;
    if (length > extraMax)
        length = extraMax;
    // No gap is not an error. extraLength is left alone here, so callers set it to 0 beforehand.
    if (length <= 0)
        return true;
    if (extra) {
        if (!file.read(pos, extra, static_cast<size_t>(length))) {
            Refuse(name, "the file ends inside its extra block");
            return false;
        }
    }
    // With a null extra nothing is read, but the length, still cut to extraMax, is reported.
    if (extraLength)
        *extraLength = static_cast<int>(length);
    return true;
}

// Bytes of one row without padding, rounded up to whole bytes: 10 pixels take 2 bytes at 1 bit, 5
// at 4 bits and 30 at 24 bits.
int64_t RowBytes(int bitsPerPixel, int width)
{
    switch (bitsPerPixel) {
    case 1: return (static_cast<int64_t>(width) + 7) / 8;
    case 4: return (static_cast<int64_t>(width) + 1) / 2;
    case 8: return width;
    default: return 3 * static_cast<int64_t>(width);
    }
}

// ---- Writing ----------------------------------------------------------------------

void Put16(std::string& s, uint16_t v)
{
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>(v >> 8));
}

// Emits the low byte first, as the file format demands, whatever the byte order of the machine.
void Put32(std::string& s, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// Built on the first call and kept for the life of the process; callers must not free it.
const unsigned char* EngineColourTable()
{
    static const std::unique_ptr<unsigned char[]> table(PaletteToColorTable(ENGINE_PALETTE));
    return table.get();
}

// The system's name for a file to write; empty (with a line) when the name
// cannot be one.
std::string WritePath(const char* name)
{
    if (platform::hasDriveLetter(name)) {
        error_printf("Drive letters have no meaning here: %s\n", name);
        return {};
    }
    std::string path = platform::toNativePath(name);
    // An existing file is written under the name the lookup found. Otherwise only the folder is
    // looked up and the new file name is kept as given.
    if (auto found = platform::findExisting(path))
        return *found;
    const std::size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0)
        if (auto folder = platform::findExisting(path.substr(0, slash)))
            path = *folder + path.substr(slash);
    return path;
}

}  // namespace

const PALETTE_BGR& ENGINE_PALETTE = kPalette.entries;

int NearestPaletteIndex(int r, int g, int b)
{
    // Values outside a byte would spill into their neighbours in the packed colour, so they bypass
    // the cache.
    if (r < 0 || r > 255 || g < 0 || g > 255 || b < 0 || b > 255)
        return NearestIn(ENGINE_PALETTE, r, g, b);
    // The palette never changes: recent answers are kept, as a flag, the
    // colour and its index in one word per slot, for every thread.
    static std::atomic<uint64_t> recent[64];
    const uint32_t colour = (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) |
                            static_cast<uint32_t>(b);
    // The top 6 bits of the wrapped product choose one of the 64 slots.
    std::atomic<uint64_t>& slot = recent[(colour * 2654435761u) >> 26];
    const uint64_t kept = slot.load(std::memory_order_relaxed);
    // The flag in bit 24 tells a stored black from an unused slot: black is kept as 0x01000000 in
    // the upper half, while an unused word is 0.
    if ((kept >> 32) == (uint64_t{1} << 24 | colour))
        return static_cast<int>(kept & 0xFF);
    const int index = NearestIn(ENGINE_PALETTE, r, g, b);
    // Colour and index travel in one atomic word, so another thread never sees one without the
    // other, and relaxed order is enough.
    slot.store((uint64_t{1} << 24 | colour) << 32 | static_cast<uint32_t>(index), std::memory_order_relaxed);
    return index;
}

int PaletteIndexOfColor(const unsigned char* bgr)
{
    return NearestPaletteIndex(bgr[2], bgr[1], bgr[0]);
}

int PaletteColor(int index)
{
    // The mask wraps any index into the table: 256 reads entry 0 and -1 reads entry 255.
    const unsigned char* e = ENGINE_PALETTE[index & 0xFF];
    return (e[2] << 16) | (e[1] << 8) | e[0];
}

// Gives the four-byte entries of a bitmap file: blue, green, red and a zero. The caller owns the
// table and frees it with delete[].
unsigned char* PaletteToColorTable(const PALETTE_BGR palette)
{
    auto* table = new unsigned char[1024];
    for (int i = 0; i < 256; ++i) {
        table[4 * i] = palette[i][0];
        table[4 * i + 1] = palette[i][1];
        table[4 * i + 2] = palette[i][2];
        table[4 * i + 3] = 0;
    }
    return table;
}

namespace {

GRAY_IMAGE* DecodeBitmap(int fd, const PALETTE_BGR palette, const char* fileName, int* extraLength, void* extra,
                         int extraMax)
{
    // Takes over the descriptor, so it is closed on every return. A negative one gives null
    // without a line.
    const ReadFile file(fd);
    if (!file.open())
        return nullptr;
    BitmapHeader h;
    if (!ReadHeaders(file, fileName, &h))
        return nullptr;
    debug_printf("load bitmap %s, color: %i (%ix%i)\n", fileName, h.colours, h.width, h.height);

    if (h.compression != 0) {
        Refuse(fileName, "compressed pictures are not read");
        return nullptr;
    }
    if (h.bitsPerPixel != 1 && h.bitsPerPixel != 4 && h.bitsPerPixel != 8 && h.bitsPerPixel != 24) {
        error_printf("Cannot read bitmap %s: %i bits per pixel are not read\n", fileName, h.bitsPerPixel);
        return nullptr;
    }
    // The size is checked before any arithmetic or allocation depends on it. A negative height,
    // which marks a top-down picture in this format, is refused as well.
    if (h.width < 1 || h.height < 1 || h.width > kMaxSide || h.height > kMaxSide) {
        error_printf("Cannot read bitmap %s: bad picture size %ix%i\n", fileName, h.width, h.height);
        return nullptr;
    }

    // The colour table, mapped onto the palette.
    unsigned char map[256] = {};
    // Pictures of up to 8 bits have their whole table translated once, so each pixel then costs a
    // single lookup. A 24-bit picture has no colours here and skips this.
    if (h.colours > 0) {
        unsigned char table[256 * 4];
        if (!file.read(kHeadersSize, table, static_cast<size_t>(4 * h.colours))) {
            Refuse(fileName, "the file ends inside its colour table");
            return nullptr;
        }
        for (int i = 0; i < h.colours; ++i)
            map[i] = static_cast<unsigned char>(NearestIn(palette, table[4 * i + 2], table[4 * i + 1], table[4 * i]));
    }
    const int64_t pos = kHeadersSize + 4 * h.colours;

    const int64_t rowBytes = RowBytes(h.bitsPerPixel, h.width);
    // Rows in the file are padded to a multiple of four bytes: 5 pixels at 24 bits take 15 bytes
    // and a stride of 16.
    const int64_t stride = (rowBytes + 3) & ~int64_t{3};
    // The last row needs no padding.
    if (static_cast<int64_t>(h.dataOffset) + stride * (h.height - 1) + rowBytes > file.length()) {
        Refuse(fileName, "the file ends before its pixels");
        return nullptr;
    }
    // Kept in a local so that the caller's length is set only when the whole load succeeds.
    int extraRead = 0;
    if (!ReadExtra(file, fileName, h, pos, &extraRead, extra, extraMax))
        return nullptr;

    std::unique_ptr<GRAY_IMAGE> image(new GRAY_IMAGE(h.width, h.height));
    if (!image->data) {
        Refuse(fileName, "out of memory");
        return nullptr;
    }
    std::vector<unsigned char> row(static_cast<size_t>(rowBytes));
    NearestCache nearest(palette);
    for (int y = 0; y < h.height; ++y) {
        if (!file.read(h.dataOffset + stride * y, row.data(), row.size())) {
            Refuse(fileName, "the file ends before its pixels");
            return nullptr;
        }
        // The file holds the bottom row first, so row 0 of the file goes to the last row of the
        // image.
        unsigned char* out = image->pixels() + static_cast<size_t>(h.height - 1 - y) * h.width;
        const unsigned char* in = row.data();
        switch (h.bitsPerPixel) {
        // The leftmost pixel is the highest bit: x = 10 reads bit 5 of byte 1.
        case 1:
            for (int x = 0; x < h.width; ++x)
                out[x] = map[(in[x >> 3] >> (7 - (x & 7))) & 1];
            break;
        // Even pixels sit in the high half of the byte, odd ones in the low half.
        case 4:
            for (int x = 0; x < h.width; ++x)
                out[x] = map[(x & 1) ? (in[x >> 1] & 0x0F) : (in[x >> 1] >> 4)];
            break;
        case 8:
            for (int x = 0; x < h.width; ++x)
                out[x] = map[in[x]];
            break;
        // Just 24 bits per pixel can arrive here, stored blue, green, red; there is no table, so
        // each colour is matched through the cache.
        default:
            for (int x = 0; x < h.width; ++x, in += 3)
                out[x] = nearest.lookup(in[2], in[1], in[0]);
            break;
        }
    }
    if (extraLength)
        *extraLength = extraRead;
    return image.release();
}

// Each caller gets an image of its own, so changing or deleting it leaves the cached picture
// intact.
GRAY_IMAGE* CopyOf(const DataBitmap& picture)
{
    auto* image = new GRAY_IMAGE(picture.width, picture.height);
    if (image->data)
        std::memcpy(image->pixels(), picture.pixels.data(), picture.pixels.size());
    return image;
}

}  // namespace

bool IsDataBitmapName(const char* fileName)
{
    return fileName && !platform::isRootedPath(fileName) && !platform::hasDriveLetter(fileName);
}

unsigned BitmapsWritten()
{
    return gBitmapsWritten.load();
}

GRAY_IMAGE* LoadBitmapToImage(const PALETTE_BGR palette, const char* fileName, int* extraLength, void* extra,
                              int extraMax)
{
    // Cleared before anything can fail, so a failed load reports no extra block.
    if (extraLength)
        *extraLength = 0;
    if (!fileName || !fileName[0])
        return nullptr;
    const int fd = OpenFileRead(fileName);
    // A file that opens under the plain name is decoded afresh each time; it never enters the
    // cache.
    if (fd >= 0 || !IsDataBitmapName(fileName))
        return DecodeBitmap(fd, palette, fileName, extraLength, extra, extraMax);
    // The cache holds pixels only, so a request for the extra block has to read the file.
    if (extra || extraLength)
        return DecodeBitmap(OpenDataBitmap(fileName), palette, fileName, extraLength, extra, extraMax);
    // The palette is identified by its address, not its contents, so the same name under two
    // palettes gives two entries.
    const std::pair<std::string, const void*> key{fileName, static_cast<const void*>(palette)};
    {
        const std::lock_guard<std::mutex> hold(gDataBitmapsMutex);
        if (const auto it = gDataBitmaps.find(key); it != gDataBitmaps.end())
            return it->second.read ? CopyOf(it->second) : nullptr;
    }
    // Read without the lock: a refusal's line may open the terminal, whose
    // pictures come through here too.
    const unsigned written = gBitmapsWritten.load();
    // Two threads may decode the same file at once; try_emplace below keeps the first result, and
    // each thread still returns its own image.
    std::unique_ptr<GRAY_IMAGE> image(DecodeBitmap(OpenDataBitmap(fileName), palette, fileName, nullptr, nullptr, 0));
    DataBitmap picture;
    if (image && image->data) {
        picture.width = image->width;
        picture.height = image->height;
        picture.pixels.assign(image->pixels(), image->pixels() + static_cast<size_t>(image->width) * image->height);
        picture.read = true;
    }
    if (!picture.read)
        image.reset();
    const std::lock_guard<std::mutex> hold(gDataBitmapsMutex);
    // If a bitmap was written since the count was taken, the pixels may be out of date: they are
    // returned but not stored.
    if (written == gBitmapsWritten.load())
        gDataBitmaps.try_emplace(key, std::move(picture));
    return image.release();
}

GRAY_IMAGE* LoadBitmap8(const char* fileName)
{
    return LoadBitmapToImage(ENGINE_PALETTE, fileName, nullptr, nullptr, 0);
}

// Returns 1 on success, else 0. Width and height are set as soon as the headers are read, so they
// may be filled although the extra block then fails. Size, depth and compression are not checked
// here.
int ReadBitmapHeader(int* width, int* height, int* extraLength, void* extra, int extraMax, const char* fileName)
{
    if (extraLength)
        *extraLength = 0;
    if (!fileName || !fileName[0])
        return 0;
    const ReadFile file(OpenBitmap(fileName));
    if (!file.open())
        return 0;
    BitmapHeader h;
    if (!ReadHeaders(file, fileName, &h))
        return 0;
    if (width)
        *width = h.width;
    if (height)
        *height = h.height;
    return ReadExtra(file, fileName, h, kHeadersSize + 4 * h.colours, extraLength, extra, extraMax) ? 1 : 0;
}

int WriteBitmap8(const unsigned char* pixels, const unsigned char* colourTable, const char* fileName, int width,
                 int height, const void* extra, int extraLength)
{
    if (!fileName || !fileName[0])
        return 0;
    const int64_t stride = (static_cast<int64_t>(width) + 3) & ~int64_t{3};
    // 1078 is 14 + 40 + 1024 bytes of headers and colour table. A 5x3 picture has a stride of 8
    // and, without extra block, a file of 24 + 1078 = 1102 bytes.
    const int64_t fileSize = stride * height + extraLength + 1078;
    // The size fields of the file have 32 bits, hence the upper limit. Null pixels are accepted
    // when either side is 0.
    if (width < 0 || height < 0 || extraLength < 0 || fileSize > 0xFFFFFFFFll ||
        (width > 0 && height > 0 && !pixels) || (extraLength > 0 && !extra)) {
        error_printf("Cannot write bitmap %s: bad picture (%ix%i, extra block of %i bytes)\n", fileName, width,
                     height, extraLength);
        return 0;
    }
    const std::string path = WritePath(fileName);
    if (path.empty())
        return 0;

    std::string out;
    try {
        // Reserving the full size up front lets a lack of memory be reported here, before anything
        // is written; the appends below then fit without growing.
        out.reserve(static_cast<size_t>(fileSize));
    } catch (const std::bad_alloc&) {
        error_printf("Cannot write bitmap %s: out of memory\n", fileName);
        return 0;
    }
    // Written low byte first, this gives the letters "BM".
    Put16(out, 0x4D42);
    Put32(out, static_cast<uint32_t>(fileSize));
    Put16(out, 0);
    Put16(out, 0);
    // The extra block lies between colour table and pixels, so the pixel offset grows by its
    // length; this gap is what the reader measures.
    Put32(out, static_cast<uint32_t>(extraLength + 1078));
    Put32(out, kInfoHeaderSize);
    Put32(out, static_cast<uint32_t>(width));
    Put32(out, static_cast<uint32_t>(height));
    Put16(out, 1);
    Put16(out, 8);
    // Six zero fields complete the 40-byte header; the first is the compression, where 0 means
    // none.
    for (int i = 0; i < 6; ++i)
        Put32(out, 0);
    const unsigned char* table = colourTable ? colourTable : EngineColourTable();
    out.append(reinterpret_cast<const char*>(table), 1024);
    if (extraLength > 0)
        out.append(static_cast<const char*>(extra), static_cast<size_t>(extraLength));
    // The positive height in the header announces bottom-up rows, so the last row goes out first.
    for (int y = height - 1; y >= 0; --y) {
        out.append(reinterpret_cast<const char*>(pixels) + static_cast<size_t>(y) * width, static_cast<size_t>(width));
        out.append(static_cast<size_t>(stride - width), '\0');
    }
    ForgetDataBitmaps();
    // The file is complete in memory by now, so a refusal above leaves any existing file
    // untouched.
    if (!platform::writeFileAtomic(path, out)) {
        error_printf("Cannot write bitmap %s: %s\n", fileName, std::strerror(errno));
        return 0;
    }
    return 1;
}
