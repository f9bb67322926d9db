// Photo files: bitmaps with the photo block and extra data, JPEG files and
// side-by-side JPEG stereo pairs through the JPEG serializer module.

#include "viewer/photo/PhotoFiles.h"

#include "platform/BmpHeaders.h"

#include "Photo/PHOTO/PhotoFiles.h"
#include "platform/Library.h"
#include "viewer/automation/GuiMessageBox.h"
#include "viewer/automation/MessageBoxes.h"
#include "viewer/gem/BasisRecord.h"
#include "viewer/gem/ExData.h"
#include "viewer/photo/DistortionMaps.h"
#include "viewer/photo/PhotoItem.h"
#include "vtjsr/JpgSerializer.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <string>

namespace {

constexpr char kPlainText[] = "Vitrel viewer photo without capture data v1.0";  // 45 characters
constexpr char kCaptureText[] = "Vitrel viewer capture 1.0";                     // 25 characters
// The texts go to offset 80 of the photo block with their terminators. The capture text ends at
// 105, before the tag at 108. The plain text runs over 108 to 111, where its letters differ from
// the tag, so a reader finds no capture data there.
static_assert(sizeof kPlainText == 46 && sizeof kCaptureText == 26);
// Stands at offset 108 and announces six doubles from 112 to 159.
constexpr char kCaptureTag[4] = {'0', 'W', 'H', '#'};
constexpr int kPhotoBlockFull = PHOTO_BLOCK_SIZE;    // 748
constexpr int kPhotoBlockFirst = PHOTO_BLOCK_FIRST;  // 180
constexpr int kPhotoBlockSecond = PHOTO_BLOCK_SECOND;
constexpr int kDistortionMax = PHOTO_TRANSFORM_MAX;
constexpr int64_t kJpegMaxBytes = 100000000;
constexpr int kJpegQuality = 85;

uint32_t U32(const uint8_t* p)
{
    // Copied, because p may be unaligned; the value is taken in the machine's own byte order.
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

double F64(const uint8_t* p)
{
    double v;
    std::memcpy(&v, p, 8);
    return v;
}

void PutU32(uint8_t* p, uint32_t v)
{
    std::memcpy(p, &v, 4);
}

void PutF64(uint8_t* p, double v)
{
    std::memcpy(p, &v, 8);
}

// Shows the message and returns false, so a loader can report and leave in one statement.
bool Refuse(const char* message)
{
    VitrelMessageBox(message, MB_OK);
    return false;
}

// Bytes of the file from its current position to its end; -1 when unknown.
int64_t BytesLeft(FILE* file)
{
    const long here = std::ftell(file);
    if (here < 0 || std::fseek(file, 0, SEEK_END) != 0)
        return -1;
    const long end = std::ftell(file);
    // The position is put back, so the caller reads on from where it was.
    std::fseek(file, here, SEEK_SET);
    return end < here ? -1 : end - here;
}

bool ReadAll(FILE* file, void* buffer, size_t size)
{
    // A size of 0 succeeds without touching the buffer, as for a bitmap without a colour table.
    return size == 0 || std::fread(buffer, 1, size, file) == size;
}

// The part of a path behind its last backslash (or slash).
std::string FileNameOf(const std::string& path)
{
    const size_t cut = path.find_last_of("\\/");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// A path's extension replaced ("x.jpeg" and ".jps" -> ".jpg").
std::string WithExtension(const std::string& path, const char* extension)
{
    const size_t slash = path.find_last_of("\\/");
    const size_t dot = path.find_last_of('.');
    // A dot counts only behind the last separator: "a.b/c" has no extension and becomes
    // "a.b/c.jpg".
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (hasExtension ? path.substr(0, dot) : path) + extension;
}

std::string Lower(std::string text)
{
    // The characters pass as unsigned char because tolower is undefined for negative values other
    // than EOF.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

struct FileCloser {
    void operator()(FILE* f) const
    {
        if (f)
            std::fclose(f);
    }
};
using File = std::unique_ptr<FILE, FileCloser>;

// ---- The serializer module ------------------------------------------------------------------

MAKE_JPG_SERIALIZER gMakeSerializer = nullptr;
// Binding runs once per process. A failure is not tried again, so its message appears once and
// later calls just return false.
std::once_flag gBindOnce;

void BindSerializerModule()
{
    void* library = platform::loadLibrary(platform::moduleFileName("vtjsr.dll"));
    if (!library) {
        VitrelMessageBox("Failed to load library vtjsr.so! Err code is " + platform::lastLibraryError(),
                         MB_OK | MB_ICONERROR);
        return;
    }
    auto make = reinterpret_cast<MAKE_JPG_SERIALIZER>(platform::findSymbol(library, "MakeJpgSerializer"));
    if (!make) {
        VitrelMessageBox("Cannot locate one or more functions in vtjsr.so!", MB_OK | MB_ICONERROR);
        platform::freeLibrary(library);
        return;
    }
    // A trial object is made to ask for the version, and it is released before the library may be
    // unloaded, since its code lives there. Version 2 is the lowest accepted.
    IJpgSerializer* probe = make();
    const int version = probe ? probe->GetVersion() : 0;
    if (probe)
        probe->Release();
    if (version <= 1) {
        platform::freeLibrary(library);
        VitrelMessageBox("Version of vtjsr.so is not proper. Please contact vendor to update the file!",
                         MB_OK | MB_ICONERROR);
        return;
    }
    // Published only after the checks have passed. The library stays loaded, because the function
    // pointer leads into it.
    gMakeSerializer = make;
}

}  // namespace

bool LoadJpegSerializerLibrary()
{
    std::call_once(gBindOnce, &BindSerializerModule);
    return gMakeSerializer != nullptr;
}

// Makes the photo's own serializer at first use and keeps it; false when the module or the object
// is not available.
bool CPhotoItem::jpegSerializer()
{
    if (!LoadJpegSerializerLibrary())
        return false;
    if (!serializer_)
        serializer_ = gMakeSerializer();
    return serializer_ != nullptr;
}

// ---- Bitmaps --------------------------------------------------------------------------------

namespace {

// What a bitmap read gathers before it touches the photo.
struct BitmapRead {
    // The DIB header followed by the colour table, 4 bytes for each colour.
    std::vector<uint8_t> header;
    std::vector<uint8_t> pixels;
    bool hasBlock = false;
    CONFORM position = getIdentityBasis();
    // Set when the block has its second part; the map, the two aux values and the scale are
    // applied only then.
    bool second = false;
    double aux1 = 0, aux2 = 0, scale = 1.0;
    // Owned here until the photo takes it over, so a read that is refused later still destroys the
    // map.
    std::unique_ptr<IPhotoTransformation, void (*)(IPhotoTransformation*)> map{nullptr,
                                                                               [](IPhotoTransformation* m) {
                                                                                   m->Destroy();
                                                                               }};
    std::unique_ptr<CLensaExtraData> capture;
    std::vector<uint8_t> extraBytes;
    bool hasUuid = false;
    PhotoUuid uuid;
};

// The photo block and extra data of a gap of at least 180 bytes.
void ParseGap(const std::vector<uint8_t>& gap, BitmapRead& read)
{
    // Counts the bytes of the gap that belong to the photo block; what follows them is tried as
    // extra data.
    size_t consumed = 0;
    // A block is recognised by its own length, 180, and the mark behind it. The caller guarantees
    // 180 bytes, which covers the fixed offsets of this first part.
    if (U32(gap.data()) == kPhotoBlockFirst && std::memcmp(gap.data() + 4, "PB01", 4) == 0) {
        read.hasBlock = true;
        read.position = UnpackBasisRecord(gap.data() + 12);
        consumed = kPhotoBlockFirst;
        // The gap's size is tested first, because the length at 180 lies outside a gap that holds
        // just the first part.
        if (gap.size() >= size_t(kPhotoBlockFull) && U32(gap.data() + 180) >= uint32_t(kPhotoBlockSecond)) {
            // The second part's stored length is added to 180, so 568 gives 748. The sum is formed
            // in 64 bits and limited to the gap, so a wrong length can neither wrap nor point past
            // the end.
            consumed = std::min<uint64_t>(gap.size(), uint64_t(U32(gap.data() + 180)) + kPhotoBlockFirst);
            read.second = true;
            const uint32_t length = U32(gap.data() + 208);
            // The length is in bytes and must fit the local record. The copy also gives the
            // doubles their alignment, and an unsuitable record leaves the map null.
            if (length >= 1 && length <= uint32_t(kDistortionMax)) {
                double record[kDistortionMax / sizeof(double)] = {};
                std::memcpy(record, gap.data() + 212, length);
                read.map.reset(MakePhotoTransformation(record, length));
            }
            read.aux1 = F64(gap.data() + 184);
            read.aux2 = F64(gap.data() + 192);
            read.scale = F64(gap.data() + 200);
        }
        if (std::memcmp(gap.data() + 108, kCaptureTag, 4) == 0) {
            double values[6];
            std::memcpy(values, gap.data() + 112, sizeof values);
            read.capture = std::make_unique<CLensaExtraData>(values);
        }
    }
    if (gap.size() > size_t(kPhotoBlockFull) && gap.size() > consumed) {
        read.extraBytes.assign(gap.begin() + consumed, gap.end());
        IExDataSerializer* store = CreateExData();
        // Load decides whether the bytes are a store at all. If not, they are dropped, and the
        // photo is later left without extra data.
        if (store && store->Load(read.extraBytes.data(), static_cast<int>(read.extraBytes.size()))) {
            if (!read.capture)
                read.capture = std::make_unique<CLensaExtraData>();
            int integer = 0;
            if (store->GetWord2(PHOTO_KEY_CAPTURE_INTEGER, integer))
                read.capture->SetInteger(integer);
            double a = 0, b = 0;
            // The pair is set only when both halves are present.
            if (store->GetDouble(PHOTO_KEY_CAPTURE_PAIR_A, a) && store->GetDouble(PHOTO_KEY_CAPTURE_PAIR_B, b))
                read.capture->SetPair(a, b);
            read.hasUuid = store->GetGuid(PHOTO_KEY_UUID, read.uuid.bytes.data());
        } else {
            read.extraBytes.clear();  // not a store: no extra data
        }
        if (store)
            store->Release();
    }
}

}  // namespace

// Reads the headers, colour table, gap and pixels into local storage and changes the photo only at
// the end, so a refused file leaves the previous picture in place. The file position at entry
// counts as the start of the bitmap, which may therefore lie inside a longer stream.
bool CPhotoItem::LoadBmp(FILE* file)
{
    if (!file)
        return false;
    const long start = std::ftell(file);
    const int64_t total = BytesLeft(file);
    if (start < 0 || total < 0)
        return Refuse("Error reading file header");
    // The headers, read through the one bitmap header parser.
    uint8_t head[14 + 124];
    platform::BmpHeaders headers;
    if (!ReadAll(file, head, 14))
        return Refuse("Error reading file header");
    // With just 14 bytes the parser can only judge the signature here, so other problems are left
    // to the second call.
    if (platform::ParseBmpHeaders(head, 14, headers) == platform::BmpHeaderProblem::NotBitmap)
        return Refuse("Not a bitmap file");
    // The first 4 bytes of the info header give its size, which decides how much more to read.
    if (!ReadAll(file, head + 14, 4))
        return Refuse("Error reading header information");
    const uint32_t headerSize = platform::BmpInfoHeaderSize(head, 18);
    const bool known = platform::IsBmpInfoHeaderSize(headerSize);
    // An unknown header is read as far as the 40-byte one would go.
    if (!ReadAll(file, head + 18, known ? headerSize - 4 : 36))
        return Refuse("Error reading header information");
    if (!known || platform::ParseBmpHeaders(head, 14 + headerSize, headers) != platform::BmpHeaderProblem::None)
        return Refuse("Unkown DIB format");
    const uint32_t pixelOffset = headers.pixelOffset;

    DibHeader info;
    info.width = headers.width;
    info.height = headers.height;
    info.planes = headers.planes;
    info.bitCount = headers.bitCount;
    info.compression = headers.compression;
    info.sizeImage = headers.sizeImage;
    info.xPelsPerMeter = headers.xPelsPerMeter;
    info.yPelsPerMeter = headers.yPelsPerMeter;
    info.clrUsed = headers.coloursUsed;
    info.clrImportant = headers.coloursImportant;
    BitmapRead read;
    // Counts the bytes used from the start of the bitmap: 54 after a 40-byte header.
    int64_t consumed = 14 + int64_t(headerSize);
    uint64_t colours = 0;
    static const uint16_t kBitCounts[] = {1, 4, 8, 16, 24, 32};
    // Accepts positive sizes, no compression and the listed bit counts; a zero or negative height
    // is refused.
    if (info.width <= 0 || info.height <= 0 || info.compression != 0 ||
        std::find(std::begin(kBitCounts), std::end(kBitCounts), info.bitCount) == std::end(kBitCounts))
        return Refuse("Unkown DIB format");
    // A colour count of 0 means the full table: 256 entries at 8 bits, none at 24 or 32.
    colours = info.clrUsed ? info.clrUsed : (info.bitCount <= 16 ? (uint64_t(1) << info.bitCount) : 0);
    // The 12-byte header goes with 3-byte colours, the larger ones with 4-byte colours.
    const uint64_t entrySize = headerSize == 12 ? 3 : 4;
    // Sizes are checked against the file's bytes before anything is made.
    if (colours * entrySize > uint64_t(total - consumed))
        return Refuse(headerSize == 12 ? "Error reading color table data" : "Error reading color table");
    const uint64_t rowBytes = DibRowBytes(uint64_t(info.width), info.bitCount);
    // Computed in 64 bits and compared with the bytes of the file, so a header with huge
    // dimensions is refused before memory is taken.
    const uint64_t pixelSize = rowBytes * uint64_t(info.height);
    if (pixelSize > uint64_t(total))
        return Refuse("Error reading bitmap data");
    try {
        read.header.assign(sizeof(DibHeader) + 4 * colours, 0);
    } catch (const std::bad_alloc&) {
        return Refuse("Insufficient memory for DIB header");
    }
    // Each 3-byte colour is read into a 4-byte place whose last byte stays 0. The header is then
    // kept in the 40-byte form, with the number of colours written out.
    if (headerSize == 12) {
        for (uint64_t i = 0; i < colours; ++i) {
            if (!ReadAll(file, read.header.data() + sizeof(DibHeader) + 4 * i, 3))
                return Refuse("Error reading color table data");
        }
        info.size = 40;
        info.clrUsed = static_cast<uint32_t>(colours);
    } else if (!ReadAll(file, read.header.data() + sizeof(DibHeader), 4 * colours)) {
        return Refuse("Error reading color table");
    }
    consumed += int64_t(colours * entrySize);
    // The size is taken from the dimensions and not from the file, whose field may hold something
    // else. The header is copied only after these corrections.
    info.sizeImage = static_cast<uint32_t>(pixelSize);
    std::memcpy(read.header.data(), &info, sizeof info);

    try {
        read.pixels.resize(pixelSize);
    } catch (const std::bad_alloc&) {
        return Refuse("Insufficient memory to read DIB bits");
    }
    // The space between the colour table and the pixels: with pixels at 802 and 54 bytes consumed
    // it is 748, a full photo block. Below 180, or negative, there is no room for a block and the
    // reader goes straight to the pixels.
    const int64_t gap = int64_t(pixelOffset) - consumed;
    if (gap < kPhotoBlockFirst) {
        if (std::fseek(file, start + long(pixelOffset), SEEK_SET) != 0)
            return Refuse("Error reading bitmap data");
    } else {
        // The gap is checked against what the file still has before a buffer of that size is made.
        // Reading it leaves the file at the pixels, so no seek is needed.
        if (gap > total - consumed)
            return Refuse("Error reading bitmap data");
        std::vector<uint8_t> bytes(static_cast<size_t>(gap));
        if (!ReadAll(file, bytes.data(), bytes.size()))
            return Refuse("Error reading bitmap data");
        ParseGap(bytes, read);
    }
    if (!ReadAll(file, read.pixels.data(), read.pixels.size()))
        return Refuse("Error reading bitmap data");

    // The whole file was read: the photo changes now.
    Clear();
    std::lock_guard<std::recursive_mutex> hold(lock_);
    xPelsPerMeter_ = info.xPelsPerMeter;
    yPelsPerMeter_ = info.yPelsPerMeter;
    if (!read.extraBytes.empty()) {
        extraBytes_ = std::move(read.extraBytes);
        extra_->Load(extraBytes_.data(), static_cast<int>(extraBytes_.size()));
        if (read.hasUuid)
            uuid_ = read.uuid;
    }
    // Ownership passes to the photo; null when the file had no capture data.
    SetCaptureData(read.capture.release());
    pixels_ = std::move(read.pixels);
    header_ = std::move(read.header);
    width_ = info.width;
    height_ = info.height;
    storage_ = PHOTO_STORAGE_DIB;
    hasPosition_ = read.hasBlock;
    position_ = read.position;
    if (read.second) {
        map_ = read.map.release();
        // The adapter refers to the map without owning it, so the map must live at least as long.
        if (map_)
            adapter_ = new C2DTransEx(map_);
        aux1_ = read.aux1;
        aux2_ = read.aux2;
        verticalScale_ = read.scale;
        hasScale_ = true;
    }
    return true;
}

// A file that cannot be opened throws with the system's error number, while one with unsuitable
// content returns false. The name changes only after a successful load.
bool CPhotoItem::LoadBmpFile(const char* path)
{
    File file(path ? std::fopen(path, "rb") : nullptr);
    if (!file)
        throw PhotoFileException(path ? path : "", errno);
    if (!LoadBmp(file.get()))
        return false;
    SetName(FileNameOf(path).c_str());
    return true;
}

bool CPhotoItem::SaveBmp(const char* path)
{
    std::lock_guard<std::recursive_mutex> hold(lock_);
    const DibHeader* info = GetDibHeader();
    if (storage_ != PHOTO_STORAGE_DIB || !info || !path)
        return false;
    // Zero-filled, so fields not set below are 0; the block is 748 bytes with a scale and 180
    // without.
    std::vector<uint8_t> block(hasScale_ ? kPhotoBlockFull : kPhotoBlockFirst, 0);
    PutU32(block.data(), kPhotoBlockFirst);
    std::memcpy(block.data() + 4, "PB01", 4);
    PutU32(block.data() + 8, 4);
    PackBasisRecord(BASIS(hasPosition_ ? position_ : static_cast<const CONFORM&>(getIdentityBasis()), 0), block.data() + 12);
    if (capture_) {
        std::memcpy(block.data() + 80, kCaptureText, sizeof kCaptureText);
        std::memcpy(block.data() + 108, kCaptureTag, 4);
        // The six values go to 112, 120 and so on up to 152, where ParseGap takes them from.
        for (int i = 0; i < 6; ++i) {
            double value = 0;
            capture_->GetValue(i, &value);
            PutF64(block.data() + 112 + 8 * i, value);
        }
    } else {
        std::memcpy(block.data() + 80, kPlainText, sizeof kPlainText);
    }
    if (hasScale_) {
        PutU32(block.data() + 180, kPhotoBlockSecond);
        PutF64(block.data() + 200, verticalScale_);
    }
    std::vector<uint8_t> extra;
    int extraSize = 0;
    // Save is called twice: with null it reports the size, then it fills the buffer. If the second
    // call fails, the file is written without extra data.
    if (extra_ && extra_->Save(nullptr, &extraSize) && extraSize > 0) {
        extra.resize(static_cast<size_t>(extraSize));
        if (!extra_->Save(extra.data(), &extraSize))
            extra.clear();
    }
    // The pixels come after all other parts: 14 + 40 + 748 gives 802 for a 24-bit picture with a
    // scale and no extra data. This offset goes to byte 10 of the file header and the total size
    // to byte 2.
    const uint64_t offset = 14 + header_.size() + block.size() + extra.size();
    uint8_t fileHeader[14] = {'B', 'M'};
    PutU32(fileHeader + 2, static_cast<uint32_t>(offset + pixels_.size()));
    PutU32(fileHeader + 10, static_cast<uint32_t>(offset));

    File file(std::fopen(path, "wb"));
    if (!file)
        return false;
    // An empty part counts as written, so a missing store does not stop the chain below; the first
    // failed part does.
    const auto write = [&](const void* data, size_t size) {
        return size == 0 || std::fwrite(data, 1, size, file.get()) == size;
    };
    const bool written = write(fileHeader, sizeof fileHeader) && write(header_.data(), header_.size()) &&
                         write(block.data(), block.size()) && write(extra.data(), extra.size()) &&
                         write(pixels_.data(), pixels_.size());
    // The file is closed whether or not the writing succeeded, and a failure on closing makes the
    // result false too. Taking it out of its holder prevents a second close.
    return std::fclose(file.release()) == 0 && written;
}

// Chooses the reader from the last four characters in upper case, so ".jpeg" is met as "JPEG"
// without its dot. Names of four characters or fewer and other endings return false.
bool CPhotoItem::Load(const char* path)
{
    const std::string name = path ? path : "";
    if (name.size() <= 4)
        return false;
    std::string last = name.substr(name.size() - 4);
    std::transform(last.begin(), last.end(), last.begin(), [](unsigned char c) { return std::toupper(c); });
    if (last == ".JPG" || last == "JPEG" || last == ".JPS")
        return LoadJpegFile(path);
    if (last == ".BMP") {
        if (!LoadBmpFile(path))
            return false;
        // A bitmap load sets no CRC, so it is computed here; a JPEG can bring one in its metadata.
        ComputeCrc();
        return true;
    }
    return false;
}

// ---- JPEG -----------------------------------------------------------------------------------

namespace {

// A DIB (header with colour table, padded pixels) of decoded rows: width
// pixels from byte column `first` of rows of rowLength bytes.
bool DecodedToDib(const uint8_t* rows, int rowLength, int first, int width, int height, int components,
                  std::vector<uint8_t>& header, std::vector<uint8_t>& pixels)
{
    if (components != 1 && components != 3)
        return false;
    const int bitCount = components * 8;
    const uint64_t padded = DibRowBytes(width, bitCount);
    header = MakeDibHeader(width, height, bitCount);
    pixels.assign(padded * height, 0);
    for (int y = 0; y < height; ++y) {
        uint8_t* to = pixels.data() + y * padded;
        // For the right half of a picture 200 pixels wide with 3 components, first is 300, so each
        // copy starts in the middle of the source row. Bytes of the target row behind the pixels
        // stay 0.
        std::memcpy(to, rows + uint64_t(y) * rowLength + first, uint64_t(width) * components);
        // A DIB stores blue first, so the first and third byte of each pixel change places.
        if (components == 3)
            for (int x = 0; x < width; ++x)
                std::swap(to[3 * x], to[3 * x + 2]);
    }
    return true;
}

}  // namespace

// base selects whose keys are read: 0 for the photo itself, PHOTO_KEY_PARTNER for its stereo
// partner. The pose, CRC and scale flags follow from whether the key was found; a missing pose or
// uuid leaves the old value standing.
void CPhotoItem::readMetadata(IExDataSerializer& store, int base)
{
    CONFORM position = getIdentityBasis();
    hasPosition_ = store.GetConform(base | PHOTO_KEY_POSITION, position);
    if (hasPosition_)
        position_ = position;
    int crc = 0;
    crcValid_ = store.GetWord2(base | PHOTO_KEY_CRC, crc);
    if (crcValid_)
        crc_ = static_cast<uint16_t>(crc);
    verticalScale_ = 1.0;
    hasScale_ = store.GetDouble(base | PHOTO_KEY_SCALE, verticalScale_);
    PhotoUuid uuid;
    if (store.GetGuid(base | PHOTO_KEY_UUID, uuid.bytes.data()))
        SetUuid(uuid);
}

// The counterpart of readMetadata: the values come from photo, which may be the partner, but go
// into this photo's store, so one file carries both sets.
void CPhotoItem::writeMetadata(CPhotoItem& photo, int base)
{
    if (photo.hasPosition_)
        extra_->SetConform(base | PHOTO_KEY_POSITION, photo.position_);
    extra_->SetWord2(base | PHOTO_KEY_CRC, photo.GetCrc());
    if (photo.hasScale_)
        extra_->SetDouble(base | PHOTO_KEY_SCALE, photo.verticalScale_);
    extra_->SetGuid(base | PHOTO_KEY_UUID, photo.uuid_.bytes.data());
}

bool CPhotoItem::LoadJpegFile(const char* path)
{
    File file(path ? std::fopen(path, "rb") : nullptr);
    if (!file)
        throw PhotoFileException(path ? path : "", errno);
    // Held during the load so that readJpeg can look at the ending and name the file in an error.
    // A load from a stream has no path.
    jpegPath_ = path;
    const bool loaded = LoadJpeg(file.get());
    jpegPath_.clear();
    if (loaded)
        SetName(FileNameOf(path).c_str());
    return loaded;
}

bool CPhotoItem::LoadJpeg(FILE* file)
{
    return readJpeg(file, true);
}

// Unlike LoadJpeg, this keeps the extra data in the store but does not apply pose, CRC, scale,
// uuid or capture data from it.
bool CPhotoItem::LoadJpegStream(FILE* file)
{
    return readJpeg(file, false);
}

// Decodes the whole file, decides whether it is a stereo pair, builds one or two DIBs and only
// then changes the photo. An unreadable file throws; unsuitable content returns false.
bool CPhotoItem::readJpeg(FILE* file, bool applyMetadata)
{
    if (!file || !jpegSerializer())
        return false;
    const int64_t length = BytesLeft(file);
    if (length < 1 || length > kJpegMaxBytes)
        return false;
    std::vector<uint8_t> bytes(static_cast<size_t>(length));
    if (!ReadAll(file, bytes.data(), bytes.size()))
        throw PhotoFileException(jpegPath_, EIO);
    int width = 0, height = 0, components = 0;
    if (!serializer_->SetJpegData(bytes.data(), static_cast<unsigned>(bytes.size())) ||
        !serializer_->GetImageInfo(&width, &height, &components))
        return false;
    // The decoded size, in 64 bits, is bounded by what a JPEG of this
    // length can hold (far below 4096 bytes of pixels per byte of file).
    if (width <= 0 || height <= 0 || (components != 1 && components != 3))
        return false;
    // 1000 by 1000 pixels with 3 components make 3000000 bytes, which needs a file of at least 733
    // bytes to pass. Independently of that, 2 GiB is the ceiling.
    const uint64_t decodedSize = uint64_t(width) * uint64_t(height) * uint64_t(components);
    if (decodedSize > uint64_t(length) * 4096 || decodedSize > (uint64_t(1) << 31))
        return false;
    std::vector<uint8_t> decoded(decodedSize);
    if (!serializer_->DecodePixels(decoded.data()))
        return false;
    std::vector<uint8_t> extraBytes;
    const void* block = nullptr;
    unsigned blockLength = 0;
    // Copied into a vector of our own, so it does not depend on memory the serializer manages.
    if (serializer_->GetExtraData(&block, &blockLength) && block && blockLength > 0)
        extraBytes.assign(static_cast<const uint8_t*>(block), static_cast<const uint8_t*>(block) + blockLength);

    // The metadata decides whether the picture is a pair.
    IExDataSerializer* store = CreateExData();
    if (!store)
        return false;
    // Releases the temporary store on each way out, including exceptions.
    std::unique_ptr<IExDataSerializer, void (*)(IExDataSerializer*)> storeHold(
        store, [](IExDataSerializer* s) { s->Release(); });
    const bool hasStore = !extraBytes.empty() && store->Load(extraBytes.data(), static_cast<int>(extraBytes.size()));
    int stereoFlag = 0;
    const bool flagged = hasStore && store->GetWord1(PHOTO_KEY_STEREO, stereoFlag);
    const std::string ending = jpegPath_.size() >= 4 ? Lower(jpegPath_.substr(jpegPath_.size() - 4)) : std::string();
    // A set flag in the store is enough. Without it the picture must be wider than 16:9 and come
    // from a .jps file: at height 900 the width must exceed 1600. A stream has no ending, so there
    // the flag alone decides.
    const bool pair = (flagged && stereoFlag != 0) || (width > height * 16 / 9 && ending == ".jps");

    const int half = pair ? width / 2 : width;
    std::vector<uint8_t> header, pixels;
    if (!DecodedToDib(decoded.data(), width * components, 0, half, height, components, header, pixels))
        return false;
    // If the partner cannot be made, it stays null and the left half is loaded alone.
    CPhotoItem* partner = nullptr;
    if (pair) {
        partner = CreatePhotoItem();
        std::vector<uint8_t> rightHeader, rightPixels;
        if (partner && DecodedToDib(decoded.data(), width * components, width * components / 2, half, height,
                                    components, rightHeader, rightPixels)) {
            partner->installDib(std::move(rightHeader), std::move(rightPixels), half, height);
            partner->components_ = components;
            partner->makeThumbnail();
        } else if (partner) {
            partner->Release();
            partner = nullptr;
        }
    }

    // Everything was read: the photo changes now.
    installDib(std::move(header), std::move(pixels), half, height);
    std::lock_guard<std::recursive_mutex> hold(lock_);
    jpeg_ = std::move(bytes);
    components_ = components;
    makeThumbnail();
    SetStereoPartner(partner);
    // The creating reference is given up once the partner is linked; from here on the link keeps
    // it alive.
    if (partner)
        partner->Release();
    if (!extraBytes.empty() && hasStore) {
        extraBytes_ = std::move(extraBytes);
        extra_->Load(extraBytes_.data(), static_cast<int>(extraBytes_.size()));
    }
    if (applyMetadata && hasStore) {
        readMetadata(*extra_, 0);
        if (partner_)  // the partner's keys live in this photo's store
            partner_->readMetadata(*extra_, PHOTO_KEY_PARTNER);
        int capture = 0;
        // A capture record is built only when the key exists and holds exactly 1.
        if (extra_->GetWord2(PHOTO_KEY_CAPTURE, capture) && capture == 1) {
            auto* record = new CLensaExtraData;
            int integer = 0;
            if (extra_->GetWord2(PHOTO_KEY_CAPTURE_INTEGER, integer))
                record->SetInteger(integer);
            double a = 0, b = 0;
            if (extra_->GetDouble(PHOTO_KEY_CAPTURE_PAIR_A, a) && extra_->GetDouble(PHOTO_KEY_CAPTURE_PAIR_B, b))
                record->SetPair(a, b);
            // The six values have consecutive keys; one that is missing leaves the new record's
            // own value in place.
            for (int i = 0; i < 6; ++i) {
                double value = 0;
                if (extra_->GetDouble(PHOTO_KEY_CAPTURE_VALUE0 + i, value))
                    record->SetValue(i, value);
            }
            SetCaptureData(record);
        }
    }
    return true;
}

// Produces the bytes of a JPEG file in memory, for saving and for the photo cache alike. A photo
// already held as JPEG gives its stored bytes unchanged, without a new compression. A DIB of 8 or
// 24 bits is compressed, together with its partner where WritesStereoPair allows it.
bool CPhotoItem::EncodeJpeg(bool single, std::vector<uint8_t>* encoded, bool* pair)
{
    std::lock_guard<std::recursive_mutex> hold(lock_);
    *pair = false;
    const bool pairing = WritesStereoPair(*this, single);
    if (storage_ == PHOTO_STORAGE_JPEG) {
        if (jpeg_.empty())
            return false;
        *encoded = jpeg_;
        return true;
    }
    const int bitCount = GetBitCount();
    if (storage_ != PHOTO_STORAGE_DIB || (bitCount != 8 && bitCount != 24))
        return false;
    if (!jpegSerializer())
        return false;
    const int components = bitCount / 8;
    const int outWidth = pairing ? 2 * width_ : width_;
    const uint64_t inRow = DibRowBytes(width_, bitCount);
    // The doubled row has its own padding and is not twice the single one: 3 pixels of 24 bits
    // take 12 bytes, 6 pixels take 20.
    const uint64_t outRow = DibRowBytes(uint64_t(outWidth), bitCount);
    // A separate image is filled, so the swapping of colours below does not touch the photo's own
    // pixels.
    std::vector<uint8_t> image(outRow * height_, 0);
    for (int y = 0; y < height_; ++y) {
        uint8_t* to = image.data() + y * outRow;
        std::memcpy(to, pixels_.data() + y * inRow, uint64_t(width_) * components);
        // The partner's row follows directly behind the photo's last pixel, without padding
        // between them. One inRow serves both, since a pair has equal width and bit count.
        if (pairing)
            std::memcpy(to + uint64_t(width_) * components, partner_->pixels_.data() + y * inRow,
                        uint64_t(width_) * components);
        // Undoes the blue-first order of the DIB, the reverse of what DecodedToDib does.
        if (components == 3)
            for (int x = 0; x < outWidth; ++x)
                std::swap(to[3 * x], to[3 * x + 2]);
    }
    serializer_->SetImage(outWidth, height_, components, image.data());
    serializer_->SetQuality(kJpegQuality);

    // The metadata is written into the photo's own store, so encoding also updates that store.
    writeMetadata(*this, 0);
    if (pairing) {
        extra_->SetWord1(PHOTO_KEY_STEREO, 1);
        std::lock_guard<std::recursive_mutex> partnerHold(partner_->lock_);
        writeMetadata(*partner_, PHOTO_KEY_PARTNER);
    } else {
        // Written as 0 too, so a store that carried a 1 from an earlier pair does not make the
        // next reader split a single picture.
        extra_->SetWord1(PHOTO_KEY_STEREO, 0);
    }
    std::vector<uint8_t> block;
    int blockSize = 0;
    if (extra_->Save(nullptr, &blockSize) && blockSize > 0) {
        block.resize(static_cast<size_t>(blockSize));
        if (!extra_->Save(block.data(), &blockSize))
            block.clear();
    }
    // A store that cannot be saved costs the metadata but not the picture: the user is told and
    // the encoding goes on.
    if (block.empty())
        VitrelMessageBox("Internal Error EXDSExportJpg.\nSome information will not be saved with this file\n.Please "
                         "inform the software vendor about this error.",
                         MB_OK);
    serializer_->SetExtraData(block.data(), static_cast<unsigned>(block.size()));

    int length = 0;
    // The first call with null asks for the length, the second fills the buffer. The length may
    // come out smaller the second time, and the result is cut to it; a larger one is refused.
    if (!serializer_->GetJpegData(nullptr, &length) || length <= 0)
        return false;
    encoded->assign(static_cast<size_t>(length), 0);
    if (!serializer_->GetJpegData(encoded->data(), &length) || length <= 0 ||
        static_cast<size_t>(length) > encoded->size())
        return false;
    encoded->resize(static_cast<size_t>(length));
    *pair = pairing;
    return true;
}

bool CPhotoItem::SaveJpegEx(const char* path, int, bool single)
{
    if (!path)
        return false;
    // EncodeJpeg takes this lock again on the same thread, which the recursive mutex permits.
    // Holding it here keeps the chosen file name and the encoded content in step.
    std::lock_guard<std::recursive_mutex> hold(lock_);
    const std::string target = JpegFilePath(*this, path, single);
    std::vector<uint8_t> encoded;
    bool pair = false;
    // Encoding finishes before the target is opened, so a failure here leaves an existing file
    // untouched.
    if (!EncodeJpeg(single, &encoded, &pair))
        return false;
    File file(std::fopen(target.c_str(), "wb"));
    if (!file)
        throw PhotoFileException(target, errno);
    const bool written = std::fwrite(encoded.data(), 1, encoded.size(), file.get()) == encoded.size();
    return std::fclose(file.release()) == 0 && written;
}

// Both pictures must be DIBs of the same width, height and bit count, because the encoder puts
// their rows side by side using one row length and one pixel format.
bool WritesStereoPair(const IPhotoItem& photo, bool single)
{
    const IPhotoItem* partner = photo.GetStereoPartner();
    return !single && photo.GetStorageKind() == PHOTO_STORAGE_DIB && partner &&
           partner->GetWidth() == photo.GetWidth() && partner->GetHeight() == photo.GetHeight() &&
           partner->GetStorageKind() == PHOTO_STORAGE_DIB && partner->GetBitCount() == photo.GetBitCount();
}

// A JPEG photo keeps the path as given. For a DIB, "a.bmp" becomes "a.jps" when a pair will be
// written and "a.jpg" otherwise, so single must be the same here as in the call that encodes.
std::string JpegFilePath(const IPhotoItem& photo, const std::string& path, bool single)
{
    if (photo.GetStorageKind() == PHOTO_STORAGE_JPEG)
        return path;
    return WithExtension(path, WritesStereoPair(photo, single) ? ".jps" : ".jpg");
}
