/*
 * Reads and writes seven picture file formats, turning each into an Image or an Image into file
 * bytes. Load and Save pick a reader or writer by format id, or by the file extension when the id
 * is FromName. Readers check the header against PlausiblePicture or the file size before they make
 * a picture. The BMP, JPEG and TIFF readers fill a SimpleImage of their own and assign it at the
 * end, while the others decode straight into the target. Most writers go through memoryRowFromTop,
 * so the row order in memory does not matter to them.
 */
#include "radiel/qvl/ImageFiles.h"

#include "platform/BmpHeaders.h"

#include "platform/JpegTrap.h"
#include "platform/Paths.h"
#include "radiel/qvl/Runtime.h"

#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>

#include <algorithm>
#include <cctype>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace qvl {

namespace {

// --- Files ---------------------------------------------------------------

struct FileCloser {
    // The result of fclose is dropped here, so a writer that must know whether its last buffered
    // bytes reached the disk has to call fflush itself before the handle goes.
    void operator()(std::FILE* f) const
    {
        if (f)
            std::fclose(f);
    }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Gives an empty File when fopen fails; callers test it before use.
File openFile(const std::string& path, const char* mode)
{
    return File(std::fopen(platform::toNativePath(path).c_str(), mode));
}

// Measures by seeking to the end and then returns to the old position, so it can be called on a
// file that is already partly read. Gives -1 when the seek fails.
int64_t fileSize(std::FILE* f)
{
    const long at = std::ftell(f);
    if (std::fseek(f, 0, SEEK_END) != 0)
        return -1;
    const long size = std::ftell(f);
    std::fseek(f, at, SEEK_SET);
    return size;
}

void removeFile(const std::string& path) { std::remove(platform::toNativePath(path).c_str()); }

// The whole file in one write; a file that could not be written whole is
// deleted.
bool writeWhole(const std::string& path, const std::vector<uint8_t>& bytes)
{
    File f = openFile(path, "wb");
    if (!f)
        return false;
    // fwrite may only fill the buffer, so a full disk can show up first in fflush; both must
    // succeed.
    if (std::fwrite(bytes.data(), 1, bytes.size(), f.get()) != bytes.size() || std::fflush(f.get()) != 0) {
        // Closed before it is removed, because some systems refuse to delete an open file.
        f.reset();
        removeFile(path);
        return false;
    }
    return true;
}

// The file opened for reading with its size; null when it cannot be.
File openForReading(const std::string& path, int64_t& size)
{
    File f = openFile(path, "rb");
    size = f ? fileSize(f.get()) : 0;
    return f;
}

// Low byte first whatever the byte order of the machine: 0x34 0x12 gives 0x1234.
uint16_t le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

void put16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

// Low half first, so with put16 the four bytes come out little-endian: 54 becomes 36 00 00 00 in
// hex.
void put32(std::vector<uint8_t>& out, uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// Memory row of the picture's row k counted from the top.
int32_t memoryRowFromTop(const Image& image, int32_t k)
{
    // For a bottom-up picture of height 10, row 0 from the top is memory row 9. The mapping is its
    // own inverse.
    return image.rowOrder == BottomUp ? image.height - 1 - k : k;
}

// --- BMP -----------------------------------------------------------------

bool readBmp(const std::string& path, Image& image, const ImageLoader& loader)
{
    int64_t size = 0;
    File f = openForReading(path, size);
    if (!f)
        return false;
    // Both headers; the later fields of the V4 and V5 headers (masks,
    // colour space) are not needed for uncompressed pictures.
    uint8_t head[14 + 124];
    // The 14-byte file header plus the first 4 bytes of the info header, which hold that header's
    // own size and so tell how much more to read.
    if (std::fread(head, 1, 18, f.get()) != 18)
        return false;
    const uint32_t headerSize = platform::BmpInfoHeaderSize(head, 18);
    // A 40-byte info header leaves 36 bytes to read, 54 in all. The upper limit of 124 keeps the
    // second read inside head; any other size reads nothing more, and the parser gets just the 18
    // bytes.
    const size_t rest = headerSize >= 12 && headerSize <= 124 ? headerSize - 4 : 0;
    if (std::fread(head + 18, 1, rest, f.get()) != rest)
        return false;
    platform::BmpHeaders headers;
    // The 12-byte info header is refused because its colour table has 3-byte entries, while the
    // code below counts on 4.
    if (platform::ParseBmpHeaders(head, 18 + rest, headers) != platform::BmpHeaderProblem::None ||
        headers.infoSize == 12)
        return false;
    const uint32_t offset = headers.pixelOffset;
    const int32_t width = headers.width;
    const int32_t height = headers.height;
    const int bits = headers.bitCount;
    const uint32_t used = headers.coloursUsed;
    const int64_t tableStart = headers.TableStart();
    // Zero and negative heights are refused, so the rows that follow can be taken as bottom row
    // first. The pixel data must also start after the headers and inside the file.
    if (width <= 0 || height <= 0 || headers.compression != 0 || !PlausiblePicture(width, height, 1, size) ||
        offset < tableStart || offset >= size)
        return false;
    std::vector<uint8_t> table;
    int64_t rowBytes;
    if (bits == 1 || bits == 4 || bits == 8) {
        // A count of 0 means the full table for the depth: 4 bits give 16 entries, or 64 bytes.
        // The cap of 256 keeps a false count from asking for a huge table.
        const uint32_t entries = std::min<uint32_t>(used ? used : 1u << bits, 256);
        table.resize(entries * 4);
        // The table has to end before the pixel data begins.
        if (tableStart + int64_t(table.size()) > offset || std::fseek(f.get(), long(tableStart), SEEK_SET) != 0 ||
            std::fread(table.data(), 1, table.size(), f.get()) != table.size())
            return false;
        // Bits are rounded up to whole bytes and those to a multiple of 4: 10 pixels of 4 bits
        // take 5 bytes, stored as 8.
        rowBytes = ((int64_t(width) * bits + 7) / 8 + 3) & ~int64_t(3);
    } else if (bits == 24 && loader.IsAccepted(RGB, UInt8)) {
        rowBytes = (int64_t(width) * 3 + 3) & ~int64_t(3);
    } else {
        return false;
    }
    if (std::fseek(f.get(), long(offset), SEEK_SET) != 0)
        return false;
    // Checked before the picture and the line buffer are allocated, so the header cannot ask for
    // more rows than the file holds.
    if (rowBytes * height > size - int64_t(offset))
        return false;
    SimpleImage read;
    read.Create(width, height, RGB, UInt8, BottomUp, 2.2);
    if (!read.IsValid())
        return false;
    std::vector<uint8_t> line(static_cast<size_t>(rowBytes));
    // Pixel x of the line as blue, green, red; null for an index outside
    // the colour table (a damaged file).
    auto bgrOf = [&](int32_t x) -> const uint8_t* {
        if (bits == 24)
            return line.data() + 3 * x;
        // The leftmost pixel sits in the highest bits. With 4 bits, pixel 2 is the high half of
        // byte 1 and pixel 3 the low half; with 1 bit, pixel 0 is bit 7 of byte 0.
        uint32_t index;
        if (bits == 8)
            index = line[x];
        else if (bits == 4)
            index = x % 2 ? line[x / 2] & 0x0F : line[x / 2] >> 4;
        else
            index = line[x / 8] >> (7 - x % 8) & 1;
        // A table may be shorter than the depth allows: with 16 entries in an 8-bit file the table
        // has 64 bytes, and index 20 would start at byte 80, so it yields null.
        return 4 * size_t(index) < table.size() ? table.data() + 4 * index : nullptr;
    };
    for (int32_t y = 0; y < height; ++y) {
        if (std::fread(line.data(), 1, line.size(), f.get()) != line.size())
            return false;
        // File and picture both keep the bottom row first, so row y goes to memory row y without a
        // flip.
        uint8_t* out = read.Row(y);
        for (int32_t x = 0; x < width; ++x) {
            const uint8_t* bgr = bgrOf(x);
            if (!bgr)
                return false;
            // Table entries and 24-bit pixels both hold blue, green, red, so one swap serves all
            // depths. The fourth byte of a table entry is ignored.
            out[3 * x] = bgr[2];
            out[3 * x + 1] = bgr[1];
            out[3 * x + 2] = bgr[0];
        }
    }
    return image.Assign(read);
}

bool writeBmp(const std::string& path, const Image& image)
{
    if (!image.IsValid() || image.type != UInt8 || (image.format != RGB && image.format != RGBA && image.format != BGR))
        return false;
    // Used only as the step between source pixels. Three bytes are written for each pixel, so the
    // alpha of an RGBA picture is dropped.
    const int32_t c = GetChannelCount(image.format);
    const int64_t rowBytes = (int64_t(image.width) * 3 + 3) & ~int64_t(3);
    std::vector<uint8_t> out;
    out.reserve(size_t(54 + rowBytes * image.height));
    out.push_back('B');
    out.push_back('M');
    put32(out, 0);
    put32(out, 0);
    // Pixel data starts right after the 14-byte file header and the 40-byte info header, as there
    // is no colour table.
    put32(out, 54);
    for (uint32_t v : {40u, uint32_t(image.width), uint32_t(image.height)})
        put32(out, v);
    put16(out, 1);
    put16(out, 24);
    // The rest of the info header. The first of these is the compression, where 0 means
    // uncompressed, the one kind readBmp takes.
    for (int i = 0; i < 6; ++i)
        put32(out, 0);
    const bool bgr = image.format == BGR;
    // k counts rows from the top, so running it downwards writes the bottom row first, as a
    // positive height in the header calls for.
    for (int32_t k = image.height - 1; k >= 0; --k) {
        const uint8_t* in = image.Row(memoryRowFromTop(image, k));
        for (int32_t x = 0; x < image.width; ++x, in += c) {
            out.push_back(bgr ? in[0] : in[2]);
            out.push_back(in[1]);
            out.push_back(bgr ? in[2] : in[0]);
        }
        // Zero bytes up to the multiple of 4: a row of 10 pixels has 30 bytes and gets 2 more.
        out.resize(out.size() + size_t(rowBytes - int64_t(image.width) * 3), 0);
    }
    return writeWhole(path, out);
}

// --- JPEG ----------------------------------------------------------------

// The file is read whole into a picture of its own; the target changes
// only when every scanline came through (a cut or damaged file fails in the
// system's error trap).
bool readJpeg(const std::string& path, Image& image, int32_t flags, ImageLoader& loader)
{
    int64_t size = 0;
    File f = openForReading(path, size);
    if (!f)
        return false;
    jpeg_decompress_struct info;
    JpegErrorTrap trap;
    // The objects with destructors are declared before setjmp, so a jump back from libjpeg does
    // not pass over their construction and they are destroyed by the normal return.
    SimpleImage read;
    std::vector<uint8_t> exif;
    // libjpeg reports errors through the handler in info, and creating the decompressor can
    // already fail, so the trap has to be in place before jpeg_create_decompress.
    InstallJpegTrap(reinterpret_cast<j_common_ptr>(&info), &trap);
    // Returns 0 when first called. An error inside a later libjpeg call comes back here with a
    // nonzero value, and the decompressor is then released at this one place.
    if (setjmp(trap.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, f.get());
    // Markers are kept only if asked for before jpeg_read_header passes them. The limit of 0xFFFF
    // is above what a marker can hold, so the data is not cut short.
    if (flags & kReadExif)
        jpeg_save_markers(&info, JPEG_APP0 + 1, 0xFFFF);
    jpeg_read_header(&info, TRUE);
    // The output colour space must be set before the dimensions are computed, since
    // output_components follows from it. Computing them here lets the size be judged before
    // jpeg_start_decompress allocates its buffers.
    info.out_color_space = JCS_RGB;
    jpeg_calc_output_dimensions(&info);
    if (info.output_components != 3 || !loader.IsAccepted(RGB, UInt8) ||
        !PlausiblePicture(info.output_width, info.output_height, 3, size)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_start_decompress(&info);
    read.Create(int32_t(info.output_width), int32_t(info.output_height), RGB, UInt8, BottomUp, 2.2);
    if (!read.IsValid()) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    while (info.output_scanline < info.output_height) {
        // Scanlines arrive top first while the picture is bottom-up, so scanline 0 goes to the
        // last memory row. jpeg_read_scanlines advances output_scanline, which ends the loop.
        JSAMPROW row = read.Row(read.height - 1 - int32_t(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
    }
    // The quantization tables belong to info, so they are read before it is destroyed. Without the
    // flag or table 0, the quality stays at the value Load set.
    if ((flags & kEstimateQuality) && info.quant_tbl_ptrs[0])
        loader.quality = EstimateJpegQuality(info.quant_tbl_ptrs[0]->quantval);
    if (flags & kReadExif)
        for (jpeg_saved_marker_ptr m = info.marker_list; m; m = m->next)
            if (m->marker == JPEG_APP0 + 1) {
                // A copy is taken because the marker list is freed with the decompressor. Only the
                // first marker of this kind is used.
                exif.assign(m->data, m->data + m->data_length);
                break;
            }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    if (!image.Assign(read))
        return false;
    // Attached after the pixels are in place, because storing a new description in Setup drops the
    // EXIF information.
    if (!exif.empty()) {
        auto* information = new ExifInformation();
        information->Parse(exif.data(), exif.size());
        image.SetExif(information);
    }
    return true;
}

bool writeJpeg(const std::string& path, const Image& image, int32_t quality, int32_t flags)
{
    quality = std::clamp(quality, 0, 100);
    // Checked before the file is opened, so a refused picture leaves an existing file of that name
    // as it was.
    if (!image.IsValid() || image.format != RGB || image.type != UInt8)
        return false;
    File f = openFile(path, "wb");
    if (!f)
        return false;
    jpeg_compress_struct info;
    JpegErrorTrap trap;
    InstallJpegTrap(reinterpret_cast<j_common_ptr>(&info), &trap);
    // An error in any later libjpeg call lands here. The file is closed first and then deleted, so
    // no half-written picture stays behind.
    if (setjmp(trap.jump)) {
        jpeg_destroy_compress(&info);
        f.reset();
        removeFile(path);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, f.get());
    info.image_width = JDIMENSION(image.width);
    info.image_height = JDIMENSION(image.height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    // TRUE holds the quantization values to 255, which keeps the file readable for baseline
    // decoders at low qualities.
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    const ExifInformation* exif = image.GetExif();
    // The marker must come after jpeg_start_compress and before the first scanline. A marker's
    // 16-bit length counts its own 2 bytes, so 65535 - 2 = 65533 bytes of data is the most that
    // fits.
    if ((flags & kWriteExif) && exif && !exif->raw.empty() && exif->raw.size() <= 65533)
        jpeg_write_marker(&info, JPEG_APP0 + 1, exif->raw.data(), unsigned(exif->raw.size()));
    for (int32_t k = 0; k < image.height; ++k) {
        JSAMPROW row = image.Row(memoryRowFromTop(image, k));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // Reports a failed last write, which closing the file would hide.
    return std::fflush(f.get()) == 0;
}

// --- PNG -----------------------------------------------------------------

bool readPng(const std::string& path, Image& image, const ImageLoader& loader)
{
    int64_t size = 0;
    File f = openForReading(path, size);
    if (!f)
        return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    // Declared before setjmp so that a jump out of libpng still leaves a vector that the return
    // can destroy.
    std::vector<png_bytep> rows;
    // With no handlers passed in, libpng reports an error by jumping back to this setjmp. It is
    // reached only when info exists, so the cleanup passes info on only if it was made.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        return false;
    }
    png_init_io(png, f.get());
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
    const int colour = png_get_color_type(png, info), depth = png_get_bit_depth(png, info);
    // Palette and grey with alpha map to 0, as do depths below 8 in the next statement, and both
    // are refused before GetPixelSize is called.
    const int32_t format = colour == PNG_COLOR_TYPE_GRAY ? Lum
                         : colour == PNG_COLOR_TYPE_RGB  ? RGB
                         : colour == PNG_COLOR_TYPE_RGBA ? RGBA
                                                         : 0;
    const int32_t type = depth == 8 ? UInt8 : depth == 16 ? UInt16 : 0;
    if (!format || !type || !loader.IsAccepted(format, type) ||
        !PlausiblePicture(width, height, GetPixelSize(format, type), size)) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    // PNG stores 16-bit samples high byte first; the swap gives the little-endian order used in
    // memory. Transformations have to be requested before png_read_update_info to take effect.
    if (depth == 16)
        png_set_swap(png);
    // Lets png_read_image run all passes of an interlaced file itself.
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    image.Create(int32_t(width), int32_t(height), format, type, BottomUp, 2.2);
    if (!image.IsValid()) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    rows.resize(height);
    // libpng fills the rows top first through this table, so pointing entry 0 at the last memory
    // row makes the picture bottom-up without moving pixels.
    for (png_uint_32 k = 0; k < height; ++k)
        rows[k] = image.Row(int32_t(height - 1 - k));
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

bool writePng(const std::string& path, const Image& image)
{
    const int colour = image.format == Lum ? PNG_COLOR_TYPE_GRAY
                     : image.format == RGB  ? PNG_COLOR_TYPE_RGB
                     : image.format == RGBA ? PNG_COLOR_TYPE_RGBA
                                            : -1;
    // A depth of 0, like a colour of -1 above, marks a picture this writer cannot store. BGR is
    // among them.
    const int depth = image.type == UInt8 ? 8 : image.type == UInt16 ? 16 : 0;
    if (!image.IsValid() || colour < 0 || !depth)
        return false;
    File f = openFile(path, "wb");
    if (!f)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    // Sized before setjmp, so the row table is complete whichever way the function is left.
    std::vector<png_bytep> rows(size_t(image.height));
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        f.reset();
        removeFile(path);
        return false;
    }
    png_init_io(png, f.get());
    png_set_compression_level(png, 9);
    png_set_compression_mem_level(png, 8);
    png_set_compression_strategy(png, 0);
    png_set_compression_window_bits(png, 15);
    png_set_compression_method(png, 8);
    png_set_compression_buffer_size(png, 8192);
    png_set_IHDR(png, info, png_uint_32(image.width), png_uint_32(image.height), depth, colour, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Only pointers are collected here; the pixels stay in the image, which must live until
    // png_write_png is done.
    for (int32_t k = 0; k < image.height; ++k)
        rows[size_t(k)] = image.Row(memoryRowFromTop(image, k));
    png_set_rows(png, info, rows.data());
    // Writes header, rows and end in one call, taking the rows set just above. 16-bit samples are
    // swapped to the high byte first order of the format.
    png_write_png(png, info, depth == 16 ? PNG_TRANSFORM_SWAP_ENDIAN : PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fflush(f.get()) == 0;
}

// --- TIFF ----------------------------------------------------------------

void tiffSilence(const char*, const char*, va_list) {}

// For a file opened for writing, TIFFClose also writes the pending directory, so the handle has to
// reach this deleter for the file to be complete.
struct TiffCloser {
    void operator()(TIFF* t) const
    {
        if (t)
            TIFFClose(t);
    }
};

// A colour map whose entries all fit in 8 bits was written by a tool that
// did not scale them to 16 bits.
bool eightBitColourMap(const uint16_t* r, const uint16_t* g, const uint16_t* b, size_t n)
{
    // One entry of 256 or more proves a scaled map. In an unscaled one white is 255 rather than
    // 65535, and taking its high byte would turn every colour black. For an all-black map both
    // readings agree.
    for (size_t i = 0; i < n; ++i)
        if (r[i] >= 256 || g[i] >= 256 || b[i] >= 256)
            return false;
    return true;
}

// Grey (min-is-black or min-is-white), palette and RGB(A) strips, read as
// the photometric interpretation says; the target changes only after the
// whole picture was read.
bool readTiff(const std::string& path, Image& image)
{
    // The handlers are global to libtiff: they stay silent for later users in the process too, as
    // they are not restored.
    TIFFSetErrorHandler(tiffSilence);
    TIFFSetWarningHandler(tiffSilence);
    int64_t size = 0;
    // Opened only to learn the size; the handle closes at the end of this statement, before
    // libtiff opens the file itself.
    if (File f = openFile(path, "rb"))
        size = fileSize(f.get());
    std::unique_ptr<TIFF, TiffCloser> tiff(TIFFOpen(platform::toNativePath(path).c_str(), "r"));
    // TIFFReadScanline cannot read tiled files.
    if (!tiff || TIFFIsTiled(tiff.get()))
        return false;
    uint32_t width = 0, height = 0;
    uint16_t samples = 1, bits = 1, orientation = 1, photometric = PHOTOMETRIC_MINISBLACK;
    TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &height);
    // The defaulted calls supply the standard's value when the tag is absent, such as 1 sample of
    // 1 bit. Width and height have no default and stay 0, which PlausiblePicture refuses.
    TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetField(tiff.get(), TIFFTAG_PHOTOMETRIC, &photometric);
    const bool hasOrientation = TIFFGetField(tiff.get(), TIFFTAG_ORIENTATION, &orientation) == 1;
    const bool grey = photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE;
    const bool palette = photometric == PHOTOMETRIC_PALETTE;
    // Ties the sample count to the interpretation: one for grey and palette, three or four for
    // RGB. Later code relies on this when it treats grey and palette lines as one sample per
    // pixel.
    if ((grey && samples != 1) || (palette && (samples != 1 || bits > 8)) ||
        (photometric == PHOTOMETRIC_RGB && samples != 3 && samples != 4) || (!grey && !palette && photometric != PHOTOMETRIC_RGB))
        return false;
    // The map arrays belong to the TIFF handle: they are not freed here and are valid only while
    // it is open.
    uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
    if (palette && (!TIFFGetField(tiff.get(), TIFFTAG_COLORMAP, &red, &green, &blue) || !red || !green || !blue))
        return false;
    const int32_t format = palette ? RGB : samples == 1 ? Lum : samples == 3 ? RGB : RGBA;
    const bool fewBits = bits == 1 || bits == 2 || bits == 4;
    // Grey and palette samples of 1, 2 or 4 bits are widened to 8. A type of 0 marks what is
    // refused, such as 16-bit palettes or RGB with fewer than 8 bits.
    const int32_t type = (fewBits && photometric != PHOTOMETRIC_RGB) || bits == 8 ? UInt8
                         : bits == 16 && !palette                                 ? UInt16
                                                                                   : 0;
    if (!type ||
        !PlausiblePicture(width, height, GetPixelSize(format, type), size))
        return false;
    // With separate planes a scanline would hold one colour only, while the copy below needs whole
    // pixels.
    uint16_t planar = PLANARCONFIG_CONTIG;
    TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_PLANARCONFIG, &planar);
    if (planar != PLANARCONFIG_CONTIG)
        return false;
    // Rows are stored in file order; a bottom-left file is expressed through the row order of the
    // picture, so no row has to be moved.
    const int32_t order = hasOrientation && orientation == ORIENTATION_BOTLEFT ? BottomUp : TopDown;
    SimpleImage read;
    read.Create(int32_t(width), int32_t(height), format, type, order, 2.2);
    if (!read.IsValid())
        return false;
    // Samples of fewer than 8 bits: one index or grey level per pixel.
    const bool packed = bits < 8;
    const tmsize_t scanline = TIFFScanlineSize(tiff.get());
    const int64_t rowBytes = read.GetRowBytes();
    // Guards the reads and copies below. Unpacked lines may not exceed a row of the picture, and
    // packed ones must hold all samples: 10 pixels of 1 bit need 2 bytes.
    if (scanline <= 0 || (!packed && !palette && scanline > rowBytes) ||
        (packed && scanline < (int64_t(width) * bits + 7) / 8) || (palette && !packed && scanline < int64_t(width)))
        return false;
    const size_t entries = size_t(1) << bits;
    const bool shortMap = palette && eightBitColourMap(red, green, blue, entries);
    const bool inverted = photometric == PHOTOMETRIC_MINISWHITE;
    // The highest sample value, also used as the mask: 4 bits give 15. The limit of 8 only matters
    // for 16-bit files, which do not use it.
    const uint32_t levels = (1u << std::min<uint16_t>(bits, 8)) - 1;
    // libtiff writes a whole scanline, which can be longer than a picture row or shorter, so the
    // buffer takes the larger of the two.
    std::vector<uint8_t> line(size_t(std::max<int64_t>(scanline, rowBytes)));
    for (uint32_t k = 0; k < height; ++k) {
        if (TIFFReadScanline(tiff.get(), line.data(), k, 0) < 0)
            return false;
        uint8_t* out = read.Row(int32_t(k));
        auto sample = [&](uint32_t x) -> uint32_t {
            if (!packed)
                return line[x];
            const uint32_t bit = x * bits;
            // For 4 bits and x = 3 the sample starts at bit 12: byte 1, shifted by 8 - 4 - 4 = 0,
            // the low half. Depths of 1, 2 and 4 divide 8, so no sample crosses a byte.
            return uint32_t(line[bit / 8] >> (8 - bits - bit % 8)) & levels;
        };
        if (palette) {
            for (uint32_t x = 0; x < width; ++x) {
                // Always inside the map: a sample of that depth is below 1 << bits, the number of
                // entries.
                const uint32_t i = sample(x);
                out[3 * x] = uint8_t(shortMap ? red[i] : red[i] >> 8);
                out[3 * x + 1] = uint8_t(shortMap ? green[i] : green[i] >> 8);
                out[3 * x + 2] = uint8_t(shortMap ? blue[i] : blue[i] >> 8);
            }
        } else if (packed) {
            for (uint32_t x = 0; x < width; ++x) {
                // Stretches the levels over 0 to 255: with 2 bits, 1 becomes 1 * 255 / 3 = 85 and
                // 3 becomes 255. Where 0 means white, the result is then mirrored, so 85 becomes
                // 170.
                const uint32_t v = sample(x) * 255 / levels;
                out[x] = uint8_t(inverted ? 255 - v : v);
            }
        } else {
            std::memcpy(out, line.data(), size_t(std::min<int64_t>(scanline, rowBytes)));
            if (inverted && type == UInt8)
                for (uint32_t x = 0; x < width; ++x)
                    out[x] = uint8_t(255 - out[x]);
            // Inversion happens only for grey, which has one sample per pixel, so width samples
            // cover the row. memcpy avoids reading a 16-bit value through a byte pointer.
            if (inverted && type == UInt16)
                for (uint32_t x = 0; x < width; ++x) {
                    uint16_t v;
                    std::memcpy(&v, out + 2 * x, 2);
                    v = uint16_t(65535 - v);
                    std::memcpy(out + 2 * x, &v, 2);
                }
        }
    }
    return image.Assign(read);
}

bool writeTiff(const std::string& path, const Image& image)
{
    if (!image.IsValid() || (image.type != UInt8 && image.type != UInt16))
        return false;
    const int32_t samples = GetChannelCount(image.format);
    if (image.format != Lum && image.format != RGB && image.format != RGBA)
        return false;
    TIFFSetErrorHandler(tiffSilence);
    TIFFSetWarningHandler(tiffSilence);
    std::unique_ptr<TIFF, TiffCloser> tiff(TIFFOpen(platform::toNativePath(path).c_str(), "w"));
    if (!tiff)
        return false;
    TIFF* t = tiff.get();
    // TIFFSetField takes variable arguments and cannot convert them, so the casts give each tag
    // the type libtiff will read.
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, uint32_t(image.width));
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, uint32_t(image.height));
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, uint16_t(8 * GetChannelSize(image.type)));
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, uint16_t(samples));
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, image.format == Lum ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB);
    // A fourth sample has no meaning of its own in an RGB file; this declares it as alpha that is
    // not multiplied into the colours.
    if (image.format == RGBA) {
        const uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
        TIFFSetField(t, TIFFTAG_EXTRASAMPLES, uint16_t(1), extra);
    }
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, uint32_t(1));
    TIFFSetField(t, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    // Rows go out top first in ascending order, matching the top-left orientation set above and
    // the strips of one row each.
    for (int32_t k = 0; k < image.height; ++k)
        if (TIFFWriteScanline(t, image.Row(memoryRowFromTop(image, k)), uint32_t(k), 0) < 0)
            return false;
    return true;
}

// --- GIF -----------------------------------------------------------------

int gifRead(GifFileType* gif, GifByteType* out, int n)
{
    // UserData is the FILE handed to DGifOpen, which must therefore stay open until the GIF is
    // closed. A short count tells giflib that the data ended.
    return int(std::fread(out, 1, size_t(n), static_cast<std::FILE*>(gif->UserData)));
}

int gifWrite(GifFileType* gif, const GifByteType* in, int n)
{
    return int(std::fwrite(in, 1, size_t(n), static_cast<std::FILE*>(gif->UserData)));
}

bool readGif(const std::string& path, Image& image)
{
    int64_t size = 0;
    File f = openForReading(path, size);
    if (!f)
        return false;
    int error = 0;
    GifFileType* gif = DGifOpen(f.get(), gifRead, &error);
    if (!gif)
        return false;
    // Frees everything giflib holds and returns false, so that each failure after opening can be
    // written as return close().
    auto close = [&gif] {
        int e = 0;
        DGifCloseFile(gif, &e);
        return false;
    };
    const int64_t W = gif->SWidth, H = gif->SHeight;
    // Judged on the screen size before DGifSlurp decodes all images of the file into memory.
    if (!PlausiblePicture(W, H, 4, size))
        return close();
    // The global colour table is required, with its full power of two: 3 bits per pixel means 8
    // entries.
    if (DGifSlurp(gif) != GIF_OK || gif->ImageCount < 1 || !gif->SColorMap ||
        gif->SColorMap->ColorCount != 1 << gif->SColorMap->BitsPerPixel)
        return close();
    const SavedImage& first = gif->SavedImages[0];
    int transparent = -1;
    for (int i = 0; i < first.ExtensionBlockCount; ++i) {
        const ExtensionBlock& b = first.ExtensionBlocks[i];
        // In a graphic control block bit 0 of the first byte says whether there is a transparent
        // colour, and the last byte is its index. The last such block counts; -1 matches no pixel.
        if (b.Function == GRAPHICS_EXT_FUNC_CODE && b.ByteCount == 4)
            transparent = b.Bytes[0] & 1 ? b.Bytes[3] : -1;
    }
    const ColorMapObject* map = gif->SColorMap;
    const GifImageDesc& d = first.ImageDesc;
    // The first image has to lie within the screen, because its rows are written at this offset
    // into a picture of the screen's size.
    if (d.Left < 0 || d.Top < 0 || d.Width < 0 || d.Height < 0 || d.Left + d.Width > W || d.Top + d.Height > H)
        return close();
    image.Create(int32_t(W), int32_t(H), RGBA, UInt8, TopDown, 2.2);
    if (!image.IsValid())
        return close();
    auto colourOf = [&](int index, uint8_t* out) {
        const GifColorType& c = map->Colors[index];
        out[0] = c.Red;
        out[1] = c.Green;
        out[2] = c.Blue;
        // Only the alpha marks transparency; the colour of the entry is kept. If the background
        // index is the transparent one, the area around the image is transparent too.
        out[3] = index == transparent ? 0 : 255;
    };
    // Outside the first image's rectangle: the background colour.
    const int background = gif->SBackGroundColor < map->ColorCount ? gif->SBackGroundColor : 0;
    for (int64_t y = 0; y < H; ++y)
        for (int64_t x = 0; x < W; ++x)
            colourOf(background, image.Row(int32_t(y)) + 4 * x);
    // Rows of an interlaced image come in four passes.
    std::vector<int> order;
    if (d.Interlace) {
        for (auto [start, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}})
            for (int r = start; r < d.Height; r += step)
                order.push_back(r);
    } else {
        for (int r = 0; r < d.Height; ++r)
            order.push_back(r);
    }
    for (int k = 0; k < d.Height; ++k) {
        const GifByteType* in = first.RasterBits + int64_t(k) * d.Width;
        uint8_t* out = image.Row(d.Top + order[size_t(k)]) + 4 * int64_t(d.Left);
        for (int x = 0; x < d.Width; ++x) {
            // Pixel values are decoded data and may exceed a small table, so each is checked
            // before it indexes the map.
            if (in[x] >= map->ColorCount)
                return close();
            colourOf(in[x], out + 4 * x);
        }
    }
    DGifCloseFile(gif, &error);
    return true;
}

bool writeGif(const std::string& path, const Image& image)
{
    if (!image.IsValid() || image.type != UInt8 || (image.format != RGB && image.format != RGBA))
        return false;
    const int32_t c = GetChannelCount(image.format);
    const size_t n = size_t(image.width) * size_t(image.height);
    // GifQuantizeBuffer wants the three colours as separate planes. They are filled top row first,
    // the order in which the indices are written later; alpha is not used.
    std::vector<GifByteType> r(n), g(n), b(n), indices(n);
    for (int32_t k = 0; k < image.height; ++k) {
        const uint8_t* in = image.Row(memoryRowFromTop(image, k));
        for (int32_t x = 0; x < image.width; ++x, in += c) {
            const size_t i = size_t(k) * size_t(image.width) + size_t(x);
            r[i] = in[0];
            g[i] = in[1];
            b[i] = in[2];
        }
    }
    // The quantizer may lower this to the number of colours it found. The map is still made with
    // 256 entries, as GifMakeMapObject accepts only powers of two and the screen is declared with
    // 8 bits.
    int size = 256;
    std::vector<GifColorType> colours(256);
    if (GifQuantizeBuffer(unsigned(image.width), unsigned(image.height), &size, r.data(), g.data(), b.data(),
                          indices.data(), colours.data()) != GIF_OK)
        return false;
    ColorMapObject* map = GifMakeMapObject(256, colours.data());
    if (!map)
        return false;
    File f = openFile(path, "wb");
    if (!f) {
        GifFreeMapObject(map);
        return false;
    }
    int error = 0;
    GifFileType* gif = EGifOpen(f.get(), gifWrite, &error);
    // Each step runs only if the one before succeeded. The image gets no table of its own, so the
    // global map applies to it.
    bool ok = gif && EGifPutScreenDesc(gif, image.width, image.height, 8, 0, map) == GIF_OK &&
              EGifPutImageDesc(gif, 0, 0, image.width, image.height, false, nullptr) == GIF_OK;
    for (int32_t k = 0; ok && k < image.height; ++k)
        ok = EGifPutLine(gif, indices.data() + size_t(k) * size_t(image.width), image.width) == GIF_OK;
    // giflib made its own copy of the map with the screen description, so this one is released on
    // success and failure alike.
    GifFreeMapObject(map);
    // Closing writes the end of the file and can fail as well, so it counts towards the result.
    if (gif && EGifCloseFile(gif, &error) != GIF_OK)
        ok = false;
    return ok;
}

// --- PCX -----------------------------------------------------------------

bool writePcx(const std::string& path, const Image& image)
{
    // The header holds sizes in 16 bits.
    if (!image.IsValid() || image.format != RGB || image.type != UInt8 || image.width > 65535 ||
        image.height > 65535)
        return false;
    std::vector<uint8_t> out(128, 0);
    out[0] = 10;
    out[1] = 5;
    out[2] = 1;
    out[3] = 8;
    auto at16 = [&out](size_t at, uint32_t v) {
        out[at] = uint8_t(v);
        out[at + 1] = uint8_t(v >> 8);
    };
    // The header stores the last column and row, not the size; readPcx adds the 1 back.
    at16(8, uint32_t(image.width - 1));
    at16(10, uint32_t(image.height - 1));
    at16(12, uint32_t(image.width / 2.77777));
    at16(14, uint32_t(image.height / 2.77777));
    out[65] = 3;
    at16(66, uint32_t(image.width));
    at16(68, 1);
    std::vector<uint8_t> planes[3];
    for (int32_t y = image.height - 1; y >= 0; --y) {
        const uint8_t* row = image.Row(y);
        for (auto& p : planes)
            p.clear();
        // One run length, found by comparing whole pixels, is used for all three planes. It ends
        // at the row end and at 63, the most the low six bits of a count byte can hold.
        for (int32_t x = 0; x < image.width;) {
            int32_t n = 1;
            while (x + n < image.width && n < 63 && std::memcmp(row + 3 * x, row + 3 * (x + n), 3) == 0)
                ++n;
            for (int c = 0; c < 3; ++c) {
                const uint8_t v = row[3 * x + c];
                // A byte with both top bits set reads as a count, so a single value from 192 up
                // needs a count of 1 in front: 200 becomes C1 C8. A single 100 is written as it
                // is, and five of them become C5 64.
                if (n >= 2 || v >= 192)
                    planes[c].push_back(uint8_t(0xC0 + n));
                planes[c].push_back(v);
            }
            x += n;
        }
        // Each line stores all its red, then all its green, then all its blue.
        for (const auto& p : planes)
            out.insert(out.end(), p.begin(), p.end());
    }
    return writeWhole(path, out);
}

bool readPcx(const std::string& path, Image& image)
{
    int64_t size = 0;
    File f = openForReading(path, size);
    if (!f)
        return false;
    uint8_t head[128];
    if (std::fread(head, 1, 128, f.get()) != 128 || head[0] != 10 || head[2] != 1 || head[3] != 8 || head[65] != 3)
        return false;
    const int32_t width = le16(head + 8) + 1, height = le16(head + 10) + 1;
    const int64_t perLine = le16(head + 66);
    // A stored line may be longer than the picture is wide, but not shorter.
    if (perLine < width || !PlausiblePicture(width, height, 3, size))
        return false;
    std::vector<uint8_t> data(size_t(size - 128));
    if (std::fread(data.data(), 1, data.size(), f.get()) != data.size())
        return false;
    image.Create(width, height, RGB, UInt8, BottomUp, 2.2);
    if (!image.IsValid())
        return false;
    // Run and value live outside the loops, so a run may go on across the end of a plane or line.
    size_t pos = 0;
    int run = 0;
    uint8_t value = 0;
    for (int32_t y = height - 1; y >= 0; --y) {
        uint8_t* row = image.Row(y);
        for (int c = 0; c < 3; ++c)
            for (int64_t x = 0; x < perLine; ++x) {
                if (run == 0) {
                    if (pos >= data.size())
                        return false;
                    const uint8_t b = data[pos++];
                    // C0 itself would be a run of 0, so it is taken as a plain value. Run is thus
                    // at least 1 before it is counted down.
                    if (b > 0xC0) {
                        if (pos >= data.size())
                            return false;
                        run = b - 0xC0;
                        value = data[pos++];
                    } else {
                        run = 1;
                        value = b;
                    }
                }
                --run;
                // Bytes past the width are filler: they are decoded to keep the position right,
                // but not stored.
                if (x < width)
                    row[3 * x + c] = value;
            }
    }
    return true;
}

// --- TGA -----------------------------------------------------------------

bool writeTga(const std::string& path, const Image& image)
{
    if (!image.IsValid() || image.type != UInt8 || image.width > 65535 || image.height > 65535)
        return false;
    const int32_t c = GetChannelCount(image.format);
    if (c != 1 && c != 3 && c != 4)
        return false;
    std::vector<uint8_t> out(18, 0);
    // Type 3 is uncompressed grey, type 2 uncompressed true colour. Byte 17 stays 0, which puts
    // the origin at the bottom and so fits the row order below.
    out[2] = c == 1 ? 3 : 2;
    out[12] = uint8_t(image.width);
    out[13] = uint8_t(image.width >> 8);
    out[14] = uint8_t(image.height);
    out[15] = uint8_t(image.height >> 8);
    out[16] = uint8_t(8 * c);
    // Rows bottom row first; pixels blue, green, red (alpha last).
    for (int32_t k = image.height - 1; k >= 0; --k) {
        const uint8_t* in = image.Row(memoryRowFromTop(image, k));
        for (int32_t x = 0; x < image.width; ++x, in += c) {
            if (c == 1) {
                out.push_back(in[0]);
                continue;
            }
            const bool bgr = image.format == BGR;
            out.push_back(bgr ? in[0] : in[2]);
            out.push_back(in[1]);
            out.push_back(bgr ? in[2] : in[0]);
            if (c == 4)
                out.push_back(in[3]);
        }
    }
    return writeWhole(path, out);
}

bool readTga(const std::string& path, Image& image)
{
    int64_t size = 0;
    File f = openForReading(path, size);
    if (!f)
        return false;
    uint8_t head[18];
    if (std::fread(head, 1, 18, f.get()) != 18)
        return false;
    const int32_t width = le16(head + 12), height = le16(head + 14);
    // The bits per pixel, 24 or 32; with 32 the fourth byte only widens the step between pixels,
    // since the picture is RGB.
    const int depth = head[16];
    // Uncompressed true colour of 24 or 32 bits.
    if (head[1] != 0 || head[2] != 2 || (depth != 24 && depth != 32) || std::fseek(f.get(), 18 + head[0], SEEK_SET))
        return false;
    const int bytes = depth / 8;
    // Uncompressed data has a known size, so the file must really hold it all before memory is
    // taken. With 16-bit sides the product cannot overflow 64 bits.
    if (width <= 0 || height <= 0 || int64_t(width) * height * bytes > size - 18 - head[0])
        return false;
    image.Create(width, height, RGB, UInt8, BottomUp, 2.2);
    if (!image.IsValid())
        return false;
    const bool topFirst = head[17] & 0x20;
    std::vector<uint8_t> line(size_t(width) * size_t(bytes));
    for (int32_t k = 0; k < height; ++k) {
        if (std::fread(line.data(), 1, line.size(), f.get()) != line.size())
            return false;
        // Bit 5 of byte 17 says that the top row comes first. The picture is bottom-up, so such
        // rows are placed from the last memory row downwards.
        uint8_t* out = image.Row(topFirst ? height - 1 - k : k);
        for (int32_t x = 0; x < width; ++x) {
            out[3 * x] = line[size_t(x) * bytes + 2];
            out[3 * x + 1] = line[size_t(x) * bytes + 1];
            out[3 * x + 2] = line[size_t(x) * bytes];
        }
    }
    return true;
}

}  // namespace

// Compares the table with the standard luminance table and undoes the scaling that libjpeg applies
// for a quality setting. Both are in natural, not zigzag, order.
int32_t EstimateJpegQuality(const uint16_t table[64])
{
    static const int standard[64] = {
        16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,  14, 13, 16, 24, 40,  57,
        69, 56, 14, 17, 22,  29,  51,  87,  80, 62, 18, 22, 37,  56,  68,  109, 103, 77, 24, 35, 55,  64,
        81, 104, 113, 92, 49, 64, 78,  87,  103, 121, 120, 101, 72, 92, 95,  98,  112, 100, 103, 99,
    };
    int64_t sum = 0;
    for (int i = 0; i < 64; ++i)
        if (i / 8 + i % 8 < 8)
            sum += int64_t(double(table[i]) * 100 / standard[i] + 0.5);
    const int64_t a = sum / 36;
    // Inverts the two branches of the libjpeg scale, 200 - 2q from 50 up and 5000 / q below. A
    // table equal to the standard averages 100 and gives 50; an average of 20 gives 90, and 200
    // gives 25.
    return int32_t(a <= 100 ? (200 - a) / 2 : (a > 0 ? 5000 / a : 100));
}

bool SimpleImageLoader::EnumerateFormats(const std::function<void(int32_t)>& callback)
{
    for (int32_t id : {Bmp, Jpeg, Png, Tiff, Tga, Pcx, Gif})
        callback(id);
    return true;
}

// Goes by the name alone and ignores case, so Photo.JPG gives Jpeg. An unknown or absent extension
// gives FromName back, which Load and Save then refuse in their default case.
int32_t SimpleImageLoader::FormatFromName(const std::string& path)
{
    std::string p = path;
    NormalizeSlashes(p);
    std::string extension = GetFileExtension(p);
    for (char& ch : extension)
        ch = char(std::tolower(static_cast<unsigned char>(ch)));
    static const std::pair<const char*, int32_t> table[] = {
        {"jpg", Jpeg}, {"jpe", Jpeg}, {"jpeg", Jpeg}, {"png", Png}, {"bmp", Bmp},
        {"tif", Tiff}, {"tiff", Tiff}, {"tga", Tga},  {"pcx", Pcx}, {"gif", Gif},
    };
    for (const auto& [name, id] : table)
        if (extension == name)
            return id;
    return FromName;
}

bool PlausiblePicture(int64_t width, int64_t height, int64_t pixelBytes, int64_t fileBytes)
{
    // Caps the picture at 2^31 pixels, whatever the file size.
    if (width <= 0 || height <= 0 || width * height > (int64_t(1) << 31))
        return false;
    // Allows 4096 bytes of picture for each byte of file, but at least 1 MiB so that tiny files
    // still load. 1000 x 1000 RGB needs 3,000,000 bytes: a file of 1000 bytes passes with
    // 4,096,000, one of 100 bytes does not.
    return width * height * pixelBytes <= std::max<int64_t>(fileBytes * 4096, int64_t(1) << 20);
}

bool SimpleImageLoader::Load(const std::string& path, Image& image, int32_t format, int32_t flags)
{
    if (format == FromName)
        format = FormatFromName(path);
    // Reset for each load, so an estimate from an earlier JPEG does not linger; only readJpeg with
    // kEstimateQuality changes it.
    quality = 90;
    switch (format) {
    case Bmp: return readBmp(path, image, *this);
    case Jpeg: return readJpeg(path, image, flags, *this);
    case Png: return readPng(path, image, *this);
    case Tiff: return readTiff(path, image);
    case Pcx: return readPcx(path, image);
    case Gif: return readGif(path, image);
    case Tga: return readTga(path, image);
    default: return false;
    }
}

// The quality q and the flags matter only for JPEG. Each writer refuses a pixel layout it cannot
// store instead of converting it, so callers must convert beforehand.
bool SimpleImageLoader::Save(const std::string& path, const Image& image, int32_t format, int32_t q, int32_t flags)
{
    if (format == FromName)
        format = FormatFromName(path);
    switch (format) {
    case Bmp: return writeBmp(path, image);
    case Jpeg: return writeJpeg(path, image, q, flags);
    case Png: return writePng(path, image);
    case Tiff: return writeTiff(path, image);
    case Pcx: return writePcx(path, image);
    case Gif: return writeGif(path, image);
    case Tga: return writeTga(path, image);
    default: return false;
    }
}

}  // namespace qvl
