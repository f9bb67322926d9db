#include "Photo/PHOTO/PhotoFiles.h"

#include "mainlib/StationState.h"
#include "Geometry/DistortionMap.h"
#include "Photo/CurrentPhotoTransform.h"
#include "mainlib/GrayImage.h"
#include "Photo/PHOTO/OutsideCalls.h"
#include "Photo/PHOTO/Photo.h"
#include "glue_vc/Version.h"
#include "document/ExtendedData.h"
#include "document/FullBasis.h"
#include "Geometry/numeric/streams/RecordBytes.h"
#include "mainlib/Bitmap8.h"
#include "Photo/PhotoImage.h"
#include "mainlib/SystemServices.h"
#include "mainlib/TerminalOutput.h"
#include "platform/BmpHeaders.h"
#include "platform/Paths.h"
#include "vtjsr/JpgSerializer.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <vector>

namespace {

constexpr unsigned char kBlockTag[4] = {'P', 'B', '0', '1'};
constexpr int kBannerSize = 80;
constexpr int kJpegQuality = 85;
constexpr int64_t kJpegMinBytes = 2;
constexpr int64_t kJpegMaxBytes = 99999999;
// The most bytes a decoded picture may take.
constexpr int64_t kJpegMaxPixelBytes = int64_t{1} << 28;

// ---- The serializer module --------------------------------------------------------

std::mutex gJpegMutex;
DllModule* gJpegModule = nullptr;
MAKE_JPG_SERIALIZER gMakeCodec = nullptr;
std::atomic<bool> gJpegFaulted{false};

bool JpegModuleLoaded()
{
    std::lock_guard<std::mutex> lock(gJpegMutex);
    return gJpegModule != nullptr;
}

// A call into the serializer; a fault retires the module.
template <class Call>
void CodecCall(Call&& call)
{
    bool faulted = false;
    try {
        CallOutside(faulted, call);
    } catch (...) {
        if (faulted)
            gJpegFaulted = true;
        throw;
    }
}

// The same, answering false instead of throwing (an _ErrorState is
// reported).
template <class Call>
bool TryCodec(Call&& call)
{
    try {
        CodecCall(call);
        return true;
    } catch (const _ErrorState& error) {
        ReportException(error);
    } catch (...) {
    }
    return false;
}

void ReleaseCodec(IJpgSerializer*& codec)
{
    if (codec && !gJpegFaulted) {
        IJpgSerializer* c = codec;
        TryCodec([c] { c->Release(); });
    }
    codec = nullptr;
}

void ReleaseMetadata(EXTENDED_DATA*& metadata)
{
    if (metadata)
        metadata->release();
    metadata = nullptr;
}

// ---- Files ------------------------------------------------------------------------------

// A file opened for reading by its stored name (any case); not open for
// a name with a drive letter.
class InputFile {
public:
    explicit InputFile(const char* path)
    {
        if (!path || platform::hasDriveLetter(path))
            return;
        if (auto found = platform::findExisting(platform::toNativePath(path))) {
            in_.open(*found, std::ios::binary);
            if (in_.seekg(0, std::ios::end))
                length_ = static_cast<int64_t>(in_.tellg());
        }
    }

    bool open() const { return in_.is_open() && length_ >= 0; }
    int64_t length() const { return length_; }

    // Exactly count bytes from offset.
    bool read(int64_t offset, void* buffer, size_t count)
    {
        in_.clear();
        return open() && in_.seekg(offset) && in_.read(static_cast<char*>(buffer), static_cast<std::streamsize>(count));
    }

private:
    std::ifstream in_;
    int64_t length_ = -1;
};

// A file with the headers of a Windows bitmap as the bitmap reader takes
// them ("BM", a 40-byte information header, one plane).
bool LooksLikeBitmap(InputFile& file)
{
    unsigned char h[14 + 40];
    platform::BmpHeaders headers;
    return file.length() >= static_cast<int64_t>(sizeof h) && file.read(0, h, sizeof h) &&
           platform::ParseBmpHeaders(h, sizeof h, headers) == platform::BmpHeaderProblem::None &&
           headers.infoSize == 40 && headers.planes == 1;
}

// The system's name of a file to write; empty (with a line) for a name
// with a drive letter.
std::string NativeWritePath(const char* name)
{
    if (platform::hasDriveLetter(name)) {
        error_printf("Drive letters have no meaning here: %s\n", name);
        return {};
    }
    const std::string path = platform::toNativePath(name);
    if (auto found = platform::findExisting(path))
        return *found;
    return path;
}

const PALETTE_BGR& GreyPalette()
{
    static const struct Greys {
        PALETTE_BGR entries;
        Greys()
        {
            for (int i = 0; i < 256; ++i)
                entries[i][0] = entries[i][1] = entries[i][2] = static_cast<unsigned char>(i);
        }
    } greys;
    return greys.entries;
}

const unsigned char* GreyColourTable()
{
    static const std::unique_ptr<unsigned char[]> table(PaletteToColorTable(GreyPalette()));
    return table.get();
}

// Copies the common top-left part of a picture (rows from the top) into
// the image.
void CopyRows(PHOTO_IMAGE* image, const unsigned char* pixels, int width, int height)
{
    CopyCommonPixels(image->getPixels(), image->width, image->height, pixels, width, height);
}

// A photo block read from a bitmap's extra block: exactly 80, 160 or 180
// bytes, whose first word covers what was read and whose tag is "PB01".
bool IsPhotoBlock(const unsigned char* block, int length)
{
    return (length == 80 || length == 160 || length == PHOTO_BLOCK_FIRST) &&
           LoadLE32(block) >= static_cast<uint32_t>(length) && std::memcmp(block + 4, kBlockTag, 4) == 0;
}

// Replaces the image's camera placement by a new FULL_BASIS.
void LinkNewBasis(PHOTO_IMAGE* image, const BASIS& basis, int mode, double offset1, double offset2)
{
    UnlinkFullBases(image);
    auto* placement = new FULL_BASIS(basis);
    placement->mode = mode;
    placement->offset1 = offset1;
    placement->offset2 = offset2;
    LinkObjects(image, placement);
}

int ReadBitmapInto(const char* path, PHOTO_IMAGE* image, bool resize)
{
    if (!path || !image)
        return 0;
    InputFile file(path);
    if (!file.open())
        return 0;
    if (LooksLikeBitmap(file)) {
        unsigned char block[PHOTO_BLOCK_FIRST];
        int blockLength = 0;
        const std::unique_ptr<GRAY_IMAGE> picture(
            LoadBitmapToImage(GreyPalette(), path, &blockLength, block, PHOTO_BLOCK_FIRST));
        if (!picture)
            return 0;
        if (resize && !image->resize(picture->width, picture->height))
            return 0;
        if (IsPhotoBlock(block, blockLength)) {
            const bool full = blockLength == PHOTO_BLOCK_FIRST;
            LinkNewBasis(image, LoadBasisRecord(block + 12), full ? static_cast<int32_t>(LoadLE32(block + 160)) : 0,
                         full ? LoadLEDouble(block + 164) : 0.0, full ? LoadLEDouble(block + 172) : 0.0);
        }
        CopyRows(image, picture->pixels(), picture->width, picture->height);
        return 1;
    }
    if (file.length() != PHOTO_BYTES)
        return 0;
    std::vector<unsigned char> raw(PHOTO_BYTES);
    if (!file.read(0, raw.data(), raw.size()))
        return 0;
    if (resize && !image->resize(PHOTO_SIDE, PHOTO_SIDE))
        return 0;
    CopyRows(image, raw.data(), PHOTO_SIDE, PHOTO_SIDE);
    return 1;
}

// Reads the whole file into the cache's file buffer (replaced by one of
// twice the size when too small). Its length, or -1.
int64_t ReadWholeFile(const char* path, PHOTO_DECODER_CACHE& cache)
{
    InputFile file(path);
    const int64_t length = file.length();
    if (!file.open() || length < kJpegMinBytes || length > kJpegMaxBytes)
        return -1;
    if (cache.fileCapacity < length) {
        delete[] cache.fileBuffer;
        cache.fileCapacity = 0;
        cache.fileBuffer = new (std::nothrow) unsigned char[static_cast<size_t>(2 * length)];
        if (!cache.fileBuffer)
            return -1;
        cache.fileCapacity = static_cast<int>(2 * length);
    }
    return file.read(0, cache.fileBuffer, static_cast<size_t>(length)) ? length : -1;
}

// Makes the cache's codec and container when it has none.
bool PrepareCodec(PHOTO_DECODER_CACHE& cache)
{
    if (cache.codec && cache.metadata)
        return true;
    ReleaseCodec(cache.codec);
    ReleaseMetadata(cache.metadata);
    return MakeJpegCodec(cache.codec, cache.metadata);
}

// Parses the metadata block of the codec's current file into the cache's
// container; false when the file carries none that the container takes.
bool ParseCarried(PHOTO_DECODER_CACHE& cache)
{
    IJpgSerializer* codec = cache.codec;
    const void* block = nullptr;
    unsigned length = 0;
    bool has = false;
    return TryCodec([&] { has = codec->GetExtraData(&block, &length); }) && has && block &&
           cache.metadata->parse(block, length);
}

// The placement in parsed metadata (flags 0).
bool CarriedBasis(EXTENDED_DATA* metadata, BASIS* basis)
{
    unsigned char record[CONFORM_RECORD_SIZE];
    if (!metadata->get64(PHOTO_META_BASIS, record))
        return false;
    *basis = BASIS(LoadConformRecord(record), 0);
    return true;
}

// Reads the file and hands it to the cache's codec (made when missing);
// true when the codec takes it and tells its size and channels.
bool OpenJpeg(PHOTO_DECODER_CACHE& cache, const char* path, int& width, int& height, int& channels)
{
    if (!PrepareCodec(cache))
        return false;
    // Entries parsed from the last file point into the codec's old block.
    cache.metadata->clear();
    const int64_t length = ReadWholeFile(path, cache);
    if (length < 0)
        return false;
    IJpgSerializer* codec = cache.codec;
    const unsigned char* data = cache.fileBuffer;
    bool accepted = false;
    return TryCodec([&] {
               accepted = codec->SetJpegData(data, static_cast<unsigned>(length)) &&
                          codec->GetImageInfo(&width, &height, &channels);
           }) &&
           accepted;
}

bool ReadJpegInto(PHOTO_DECODER_CACHE& cache, const char* path, PHOTO_IMAGE* image, bool resize)
{
    int width = 0, height = 0, channels = 0;
    if (!image || !OpenJpeg(cache, path, width, height, channels))
        return false;
    // The size the header claims is checked before anything is allocated.
    const int64_t bytes = static_cast<int64_t>(width) * height * channels;
    if ((channels != 1 && channels != 3) || width < 1 || height < 1 || width > BITMAP_MAX_SIDE ||
        height > BITMAP_MAX_SIDE || bytes > kJpegMaxPixelBytes)
        return false;
    if (cache.pixelCapacity < bytes) {
        delete[] cache.pixelBuffer;
        cache.pixelCapacity = 0;
        cache.pixelBuffer = new (std::nothrow) unsigned char[static_cast<size_t>(bytes)];
        if (!cache.pixelBuffer)
            return false;
        cache.pixelCapacity = static_cast<int>(bytes);
    }
    // Decoded into the cache's buffer: the image changes only once the
    // whole picture is there.
    IJpgSerializer* codec = cache.codec;
    unsigned char* pixels = cache.pixelBuffer;
    bool decoded = false;
    if (!TryCodec([&] { decoded = codec->DecodePixels(pixels); }) || !decoded)
        return false;
    if (resize && !image->resize(width, height))
        return false;
    // The codec's rows come bottom first.
    unsigned char* out = image->getPixels();
    const int rows = std::min(height, image->height);
    const int columns = std::min(width, image->width);
    for (int r = 0; out && r < rows; ++r) {
        const unsigned char* in = pixels + static_cast<size_t>(height - 1 - r) * width * channels;
        unsigned char* to = out + static_cast<size_t>(r) * image->width;
        if (channels == 1)
            std::memcpy(to, in, static_cast<size_t>(std::max(columns, 0)));
        else
            for (int x = 0; x < columns; ++x)
                to[x] = in[3 * x + 1];
    }
    if (ParseCarried(cache)) {
        UnlinkFullBases(image);
        BASIS basis;
        if (CarriedBasis(cache.metadata, &basis))
            LinkObjects(image, new FULL_BASIS(basis));
    }
    return true;
}

bool WriteJpeg(const char* path, PHOTO_IMAGE* image)
{
    const unsigned char* pixels = image ? image->getPixels() : nullptr;
    if (!path || !pixels || image->width <= 0 || image->height <= 0)
        return false;
    IJpgSerializer* codec = nullptr;
    EXTENDED_DATA* metadata = nullptr;
    if (!MakeJpegCodec(codec, metadata)) {
        error_printf(JpegModuleLoaded() ? "Could not create jpeg interfaces\n" : "Could not load vtjsr.so\n");
        return false;
    }
    struct Release {
        IJpgSerializer*& codec;
        EXTENDED_DATA*& metadata;
        ~Release()
        {
            ReleaseCodec(codec);
            ReleaseMetadata(metadata);
        }
    } release{codec, metadata};

    // The codec takes the rows bottom first, each padded to 4 bytes.
    const int width = image->width, height = image->height;
    const size_t stride = (static_cast<size_t>(width) + 3) & ~size_t{3};
    std::vector<unsigned char> rows(stride * height, 0);
    for (int r = 0; r < height; ++r)
        std::memcpy(rows.data() + static_cast<size_t>(height - 1 - r) * stride, pixels + static_cast<size_t>(r) * width,
                    static_cast<size_t>(width));

    metadata->setInt(3, 2);
    metadata->setInt(1, 2);
    char banner[kBannerSize];
    ComposeVersionBanner(banner, kBannerSize);
    metadata->setText(PHOTO_META_BANNER, banner);
    if (const FULL_BASIS* placement = FindLinkedFullBasis(image)) {
        unsigned char record[CONFORM_RECORD_SIZE];
        StoreConformRecord(record, placement->placement);
        metadata->set64(PHOTO_META_BASIS, record);
    }
    double ratio = 1.0;
    GetCameraPixelSize(nullptr, &ratio);
    metadata->setDouble(PHOTO_META_PIXEL_RATIO, ratio);
    if (DISTORTION_MAP* transform = GetCurrentPhotoTransform()) {
        const int n = transform->parameterSize();
        if (n >= 1 && n <= PHOTO_TRANSFORM_MAX) {
            std::vector<double> record((static_cast<size_t>(n) + 7) / 8);
            transform->getParameters(record.data());
            metadata->setBytes(PHOTO_META_TRANSFORM, record.data(), static_cast<uint32_t>(n));
        }
    }
    std::vector<unsigned char> block;
    uint32_t blockLength = 0;
    if (metadata->serialize(nullptr, &blockLength)) {
        block.resize(blockLength);
        if (!metadata->serialize(block.data(), &blockLength))
            block.clear();
    }

    int length = 0;
    bool encoded = false;
    std::vector<unsigned char> file;
    const unsigned char* rowData = rows.data();
    const unsigned char* blockData = block.data();
    const unsigned blockBytes = static_cast<unsigned>(block.size());
    if (!TryCodec([&] {
            codec->SetImage(width, height, 1, rowData);
            codec->SetQuality(kJpegQuality);
            codec->SetExtraData(blockData, blockBytes);
            encoded = codec->GetJpegData(nullptr, &length);
        }) ||
        !encoded || length <= 0) {
        error_printf("Could not encode %s\n", path);
        return false;
    }
    file.resize(static_cast<size_t>(length));
    unsigned char* fileData = file.data();
    if (!TryCodec([&] { encoded = codec->GetJpegData(fileData, &length); }) || !encoded) {
        error_printf("Could not encode %s\n", path);
        return false;
    }
    const std::string native = NativeWritePath(path);
    if (native.empty())
        return false;
    if (!platform::writeFileAtomic(native, std::string_view(reinterpret_cast<const char*>(file.data()),
                                                            static_cast<size_t>(length)))) {
        error_printf("Cannot write %s: %s\n", path, std::strerror(errno));
        return false;
    }
    return true;
}

int KindOfName(const char* path)
{
    const size_t n = path ? std::strlen(path) : 0;
    if (n < 4)
        return 0;
    if (strcasecmp(path + n - 4, ".bmp") == 0)
        return PHOTO_FILE_BITMAP;
    if (strcasecmp(path + n - 4, ".jpg") == 0)
        return PHOTO_FILE_JPEG;
    return 0;
}

}  // namespace

// ---- The serializer -------------------------------------------------------------------

bool LoadJpegSerializer()
{
    std::lock_guard<std::mutex> lock(gJpegMutex);
    if (gJpegFaulted)
        return false;
    if (!gJpegModule)
        gJpegModule = LoadModule("vtjsr.dll");
    if (!gJpegModule)
        return false;
    if (!gMakeCodec)
        gMakeCodec = reinterpret_cast<MAKE_JPG_SERIALIZER>(GetModuleProc(gJpegModule, "MakeJPGSR"));
    return gMakeCodec != nullptr;
}

EXTENDED_DATA* MakeExtDataContainer()
{
    LoadJpegSerializer();
    return GetExtendedDataFactory()();
}

bool MakeJpegCodec(IJpgSerializer*& codec, EXTENDED_DATA*& metadata)
{
    codec = nullptr;
    metadata = nullptr;
    if (LoadJpegSerializer()) {
        MAKE_JPG_SERIALIZER make;
        {
            std::lock_guard<std::mutex> lock(gJpegMutex);
            make = gMakeCodec;
        }
        IJpgSerializer* made = nullptr;
        if (TryCodec([&made, make] { made = make(); }))
            codec = made;
    }
    metadata = GetExtendedDataFactory()();
    if (!codec || !metadata) {
        ReleaseCodec(codec);
        ReleaseMetadata(metadata);
        return false;
    }
    return true;
}

void FreePhotoDecoderCache(PHOTO_DECODER_CACHE*& cache)
{
    if (!cache)
        return;
    delete[] cache->fileBuffer;
    delete[] cache->pixelBuffer;
    ReleaseCodec(cache->codec);
    ReleaseMetadata(cache->metadata);
    delete cache;
    cache = nullptr;
}

// ---- Photo block -----------------------------------------------------------------------

void ComposePhotoBlock(unsigned char* block, const PHOTO_IMAGE* image, DISTORTION_MAP* transform)
{
    std::memset(block, 0, PHOTO_BLOCK_SIZE);
    StoreLE32(block, PHOTO_BLOCK_FIRST);
    std::memcpy(block + 4, kBlockTag, 4);
    StoreLE32(block + 8, static_cast<uint32_t>(image ? image->resolution : STANDARD_PHOTO_RESOLUTION));
    const FULL_BASIS* placement = FindLinkedFullBasis(image);
    StoreBasisRecord(block + 12, placement ? placement->placement : BASIS());
    ComposeVersionBanner(reinterpret_cast<char*>(block + 80), kBannerSize);
    if (placement) {
        StoreLE32(block + 160, static_cast<uint32_t>(placement->mode));
        StoreLEDouble(block + 164, placement->offset1);
        StoreLEDouble(block + 172, placement->offset2);
    }
    StoreLE32(block + 180, PHOTO_BLOCK_SECOND);
    StoreLEDouble(block + 184, image ? image->offsetX : 0.0);
    StoreLEDouble(block + 192, image ? image->offsetY : 0.0);
    double ratio = 1.0;
    GetCameraPixelSize(nullptr, &ratio);
    StoreLEDouble(block + 200, ratio);
    const int n = transform ? transform->parameterSize() : 0;
    if (n >= 1 && n <= PHOTO_TRANSFORM_MAX) {
        std::vector<double> record((static_cast<size_t>(n) + 7) / 8);
        transform->getParameters(record.data());
        StoreLE32(block + 208, static_cast<uint32_t>(n));
        std::memcpy(block + 212, record.data(), static_cast<size_t>(n));
    }
}

// ---- Reading -------------------------------------------------------------------------------

int ReadPhotoBitmap(const char* path, PHOTO_IMAGE* image)
{
    return ReadBitmapInto(path, image, false);
}

int ReadPhotoBitmapEx(const char* path, PHOTO_IMAGE* image)
{
    return ReadBitmapInto(path, image, true);
}

bool ReadPhotoFile(PHOTO_DECODER_CACHE* cache, const char* path, PHOTO_IMAGE* image, int kind, bool resize)
{
    if (kind == PHOTO_FILE_BY_NAME)
        kind = KindOfName(path);
    if (kind == PHOTO_FILE_BITMAP)
        return ReadBitmapInto(path, image, resize) != 0;
    if (kind != PHOTO_FILE_JPEG)
        return false;
    if (cache)
        return ReadJpegInto(*cache, path, image, resize);
    auto* local = new PHOTO_DECODER_CACHE{};
    const bool read = ReadJpegInto(*local, path, image, resize);
    FreePhotoDecoderCache(local);
    return read;
}

bool LoadPhotoFile(const char* path, PHOTO_IMAGE* image, int kind)
{
    return ReadPhotoFile(nullptr, path, image, kind);
}

int ReadPhotoInfo(int& width, int& height, int& hasBasis, BASIS* basis, const char* path)
{
    hasBasis = 0;
    InputFile file(path);
    if (!file.open())
        return 0;
    if (LooksLikeBitmap(file)) {
        unsigned char block[PHOTO_BLOCK_FIRST];
        int blockLength = 0;
        if (!ReadBitmapHeader(&width, &height, &blockLength, block, PHOTO_BLOCK_FIRST, path))
            return 0;
        if (IsPhotoBlock(block, blockLength)) {
            hasBasis = 1;
            if (basis)
                *basis = BASIS(LoadBasisRecord(block + 12), 0);
        }
        return 1;
    }
    PHOTO_DECODER_CACHE* cache = new PHOTO_DECODER_CACHE{};
    int result = 0;
    int w = 0, h = 0, channels = 0;
    if (OpenJpeg(*cache, path, w, h, channels)) {
        width = w;
        height = h;
        result = 1;
        BASIS carried;
        if (ParseCarried(*cache) && CarriedBasis(cache->metadata, &carried)) {
            hasBasis = 1;
            if (basis)
                *basis = carried;
        }
    }
    FreePhotoDecoderCache(cache);
    return result;
}

// ---- Writing -------------------------------------------------------------------------------

bool WritePhotoBitmap(const char* path, PHOTO_IMAGE* image)
{
    if (!path || !image || (image->width * static_cast<int64_t>(image->height) > 0 && !image->getPixels()))
        return false;
    unsigned char block[PHOTO_BLOCK_SIZE];
    ComposePhotoBlock(block, image, GetCurrentPhotoTransform());
    return WriteBitmap8(image->getPixels(), GreyColourTable(), path, image->width, image->height, block,
                        PHOTO_BLOCK_SIZE) != 0;
}

bool WritePhotoFile(const char* path, PHOTO_IMAGE* image, int kind)
{
    switch (kind) {
    case PHOTO_FILE_BITMAP: return WritePhotoBitmap(path, image);
    case PHOTO_FILE_JPEG: return WriteJpeg(path, image);
    default: return false;
    }
}

bool CanWritePhotoKind(int kind)
{
    return kind == PHOTO_FILE_BITMAP || (kind == PHOTO_FILE_JPEG && LoadJpegSerializer());
}

void CopyPhotoImage(PHOTO_IMAGE* destination, const PHOTO_IMAGE* source)
{
    if (!destination || !source || destination == source)
        return;
    if (!destination->resize(source->width, source->height))
        return;
    destination->resolution = source->resolution;
    UnlinkFullBases(destination);
    if (FULL_BASIS* placement = FindLinkedFullBasis(source))
        LinkObjects(destination, placement);
    if (destination->getPixels() && source->getPixels())
        std::memcpy(destination->getPixels(), source->getPixels(),
                    static_cast<size_t>(source->width) * source->height);
}

std::string PhotoSeriesPath(const std::string& folder, const std::string& mask, int number, int kind, int digits)
{
    // Folder and mask go in as they are, never as part of a format.
    const char* ext = kind == PHOTO_FILE_JPEG ? ".jpg" : kind == PHOTO_FILE_BITMAP ? ".bmp" : "";
    char counter[16];
    std::snprintf(counter, sizeof counter, "%0*i", std::clamp(digits, 1, 9), number);
    std::string name = folder + "/" + mask + counter + ext;
    if (name.size() >= PHOTO_NAME_MAX)
        return std::string();
    return name;
}
