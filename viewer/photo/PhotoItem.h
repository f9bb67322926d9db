#pragma once
// A photo of the stone as the viewer holds it: its pixels (a bottom-up DIB
// of 8 or 24 bits, rows padded to 4 bytes), the camera's position relative
// to the stone, a 128-bit identity, a checksum of the pixels, a typed
// key/value store of metadata, the microscope station's capture data, a
// lens distortion map and an optional stereo partner.
//
// Photos are reference counted (1 at CreatePhotoItem). Each has its own
// recursive lock: callers may hold Lock while calling locking operations.

#include "devoru/Devoru.h"
#include "viewer/automation/BlwInterface.h"
#include "viewer/photo/IPhotoItem.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

class IExDataSerializer;
class IJpgSerializer;
class IPhotoTransformation;
class I2DTransEx;

// Keys of the extra-data store; the stereo partner's are these + 0x40000.
enum : int {
    PHOTO_KEY_POSITION = 0x10001,
    PHOTO_KEY_CRC = 0x20001,
    PHOTO_KEY_SCALE = 0x10005,
    PHOTO_KEY_UUID = 0x20002,
    PHOTO_KEY_DISPLAY_NAME = 0x20003,  // answered, never stored
    PHOTO_KEY_X_RESOLUTION = 0x20004,  // answered, never stored
    PHOTO_KEY_Y_RESOLUTION = 0x20005,
    PHOTO_KEY_STEREO = 0x40000,
    PHOTO_KEY_PARTNER = 0x40000,
    PHOTO_KEY_CAPTURE = 3,
    PHOTO_KEY_CAPTURE_INTEGER = 4,
    PHOTO_KEY_CAPTURE_PAIR_A = 0x10007,
    PHOTO_KEY_CAPTURE_PAIR_B = 0x10008,
    PHOTO_KEY_CAPTURE_VALUE0 = 0x1000F,  // to 0x10014
};

// The capture record of the microscope station.
class CLensaExtraData final : public IHWExtraData {
public:
    CLensaExtraData() = default;
    // Capture values 0..5 from the six doubles.
    explicit CLensaExtraData(const double (&values)[6]);

    int Kind() const override { return 2; }
    bool Valid() const override { return true; }
    bool GetValue(int index, double* out) const override;
    bool SetValue(int index, double in) override;
    bool GetPair(double* a, double* b) const override;
    void SetPair(double a, double b) override;
    int Revision() const override { return 1; }
    int GetInteger() const override { return integer_; }
    void Release() override { delete this; }
    // Values 0..5 from a source that answers a value by index.
    void CopyValues(const IHWExtraData& source);
    bool GetValueA(double* out) const;
    void SetValueA(double in);
    void ClearValueA();
    bool GetValueB(double* out) const;
    void SetValueB(double in);
    void ClearValueB();
    void SetInteger(int32_t value) { integer_ = value; }

private:
    double values_[6] = {};
    double pair_[2] = {};
    bool hasPair_ = false;
    int32_t integer_ = 0;
    bool hasA_ = false;
    double a_ = 0;
    bool hasB_ = false;
    double b_ = 0;
};

// The 40-byte BITMAPINFOHEADER, little-endian on disk.
struct DibHeader {
    uint32_t size = 40;
    int32_t width = 0;
    int32_t height = 0;
    uint16_t planes = 1;
    uint16_t bitCount = 0;
    uint32_t compression = 0;
    uint32_t sizeImage = 0;
    int32_t xPelsPerMeter = 0;
    int32_t yPelsPerMeter = 0;
    uint32_t clrUsed = 0;
    uint32_t clrImportant = 0;
};
static_assert(sizeof(DibHeader) == 40);

// Bytes of one DIB row of width pixels of bitCount bits.
inline uint64_t DibRowBytes(uint64_t width, uint64_t bitCount)
{
    return (bitCount * width + 31) / 32 * 4;
}

inline constexpr int PHOTO_THUMBNAIL_WIDTH = 64;
inline constexpr int PHOTO_THUMBNAIL_HEIGHT = 48;
inline constexpr int PHOTO_USER_RECORD_SIZE = 56;

class CPhotoItem final : public IPhotoItem {
public:
    // ---- The photo's interface, in slot order ----
    bool IsEmpty() const override;
    int GetWidth() const override { return width_; }
    int GetHeight() const override { return height_; }
    // A bottom-up 24-bit copy (rows padded to 4 bytes) into destination;
    // false when empty or not held as pixels.
    bool GetBits24(void* destination) override;
    bool HasPosition() const override { return hasPosition_; }
    CONFORM GetPosition() const override { return position_; }
    bool HasScale() const override { return hasScale_; }
    double GetVerticalScale() const override { return verticalScale_; }
    double GetAuxValue1() const override { return aux1_; }
    double GetAuxValue2() const override { return aux2_; }
    I2DTransEx* GetDistortionAdapter() const override { return adapter_; }
    PhotoUuid GetUuid() const override { return uuid_; }
    uint16_t GetCrc() override;
    IHWExtraData* GetCaptureData() const override { return capture_; }
    bool GetTextValue(int key, std::string* out) override;
    bool GetRealValue(int key, double* out) override;
    bool GetInt2Value(int key, int32_t* out) override;
    // Keys 0x20004/0x20005: the last BMP's resolution, only without a
    // position.
    bool GetIntValue(int key, int32_t* out) override;
    int GetStorageKind() const override { return storage_; }
    // Only with JPEG bytes held alone; null buffer: *size = the length.
    bool GetJpegData(void* buffer, size_t* size) override;
    CPhotoItem* GetStereoPartner() const override { return partner_; }
    int Release() override;
    // Valid while the caller holds Lock; null when empty.
    unsigned char* GetBits() override;
    void Lock() override { lock_.lock(); }
    void Unlock() override { lock_.unlock(); }
    IPhotoTransformation* GetDistortionMap() const override { return map_; }
    const std::string& GetName() const override { return name_; }
    bool SaveJpeg(const char* path, int quality) override { return SaveJpegEx(path, quality, true); }
    bool SaveBmp(const char* path) override;
    // By the path's ending: ".JPG", "JPEG", ".JPS" or ".BMP" (any case).
    bool Load(const char* path) override;
    bool LoadJpegStream(FILE* file) override;
    bool LoadBmpStream(FILE* file) override { return LoadBmp(file); }
    const uint8_t* GetUuidPointer() const override { return uuid_.bytes.data(); }
    // The 64 x 48 24-bit thumbnail (made on demand); false when none can
    // be made.
    bool DrawThumbnail(std::vector<uint8_t>* out) override;
    // A copy of the full 24-bit picture; empty when not held as pixels.
    std::vector<uint8_t> CreateBitmap() override;
    bool PixelToModel(int x, int y, DEVORU* out) override;
    bool CenterToModel(DEVORU* out) override;
    void SetPosition(const CONFORM& position) override;
    uint8_t* GetUserRecord() override { return userRecord_.data(); }
    void SetUserRecord(const void* source) override;
    int GetBitCount() const override;
    bool SetTextValue(int key, const char* text) override;
    bool SetRealValue(int key, double value) override;
    bool SetInt2Value(int key, int32_t value) override;
    bool SetIntValue(int key, int32_t value) override;
    bool SaveJpegEx(const char* path, int quality, bool single) override;
    // Pixels, JPEG bytes, extra-data bytes and 316, and the partner's.
    size_t GetMemorySize() override;
    int AddRef() override;

    // ---- Operations of the class only ----
    void ResetPosition();
    // The display name loses a final ".bmp", ".jpg", ".jpeg" or ".jps".
    void SetName(const char* name);
    const std::string& GetDisplayName() const { return displayName_; }
    void SetUuid(const PhotoUuid& uuid);
    void ComputeCrc();
    bool CreateGray8(int width, int height);
    bool CreateRgb24(int width, int height);
    void SetPositionEx(const CONFORM& position, double verticalScale, double aux1, double aux2);
    void SetAuxValues(double aux1, double aux2);
    // Takes the map (null drops it) and makes its adapter.
    void SetDistortionMap(IPhotoTransformation* map);
    // The JPEG file SaveJpegEx would write, in memory; pair tells whether
    // it holds the stereo pair (a ".jps" file). False when it cannot be
    // made.
    bool EncodeJpeg(bool single, std::vector<uint8_t>* encoded, bool* pair);
    // Takes the record (null drops it).
    bool SetCaptureData(IHWExtraData* record);
    void Clear();
    bool LoadBmpFile(const char* path);
    bool LoadBmp(FILE* file);
    bool LoadJpegFile(const char* path);
    bool LoadJpeg(FILE* file);
    // Holds a reference to partner (null drops the current one).
    void SetStereoPartner(CPhotoItem* partner);
    IExDataSerializer* GetExtraData() const { return extra_; }
    // What the photo stands for in a scene (a plain photo, a posed picture
    // of the model, ...); all zero at first; not stored in files.
    const GUID& GetTypeId() const { return typeId_; }
    void SetTypeId(const GUID& id) { typeId_ = id; }
    const DibHeader* GetDibHeader() const { return header_.empty() ? nullptr : reinterpret_cast<const DibHeader*>(header_.data()); }

private:
    friend CPhotoItem* CreatePhotoItem();
    CPhotoItem();
    ~CPhotoItem();
    CPhotoItem(const CPhotoItem&) = delete;
    CPhotoItem& operator=(const CPhotoItem&) = delete;

    bool createDib(int width, int height, int bitCount);
    // Clears the photo and installs a picture (storage kind 2).
    void installDib(std::vector<uint8_t> header, std::vector<uint8_t> pixels, int width, int height);
    void clearPixels();
    void dropDistortion();
    void makeThumbnail();
    // The extra-data store's value readers and writers.
    // Position, checksum, scale and uuid from the keys at base of store.
    void readMetadata(IExDataSerializer& store, int base);
    bool readJpeg(FILE* file, bool applyMetadata);
    void writeMetadata(CPhotoItem& photo, int base);
    bool jpegSerializer();

    int width_ = 0;
    int height_ = 0;
    int storage_ = PHOTO_STORAGE_EMPTY;
    int components_ = 0;
    std::vector<uint8_t> header_;  // DibHeader and its colour table
    std::vector<uint8_t> pixels_;
    std::vector<uint8_t> jpeg_;
    std::recursive_mutex lock_;
    std::string name_;
    std::string displayName_;
    CONFORM position_ = getIdentityBasis();
    bool hasPosition_ = false;
    PhotoUuid uuid_;
    uint16_t crc_ = 0;
    bool crcValid_ = false;
    IPhotoTransformation* map_ = nullptr;
    I2DTransEx* adapter_ = nullptr;
    double aux1_ = 0;
    double aux2_ = 0;
    double verticalScale_ = 1.0;
    bool hasScale_ = false;
    std::vector<uint8_t> thumbnail_;
    IHWExtraData* capture_ = nullptr;
    IExDataSerializer* extra_ = nullptr;
    std::vector<uint8_t> extraBytes_;
    std::array<uint8_t, PHOTO_USER_RECORD_SIZE> userRecord_{};
    int32_t xPelsPerMeter_ = 0;
    int32_t yPelsPerMeter_ = 0;
    CPhotoItem* partner_ = nullptr;
    std::atomic<int> count_{1};
    IJpgSerializer* serializer_ = nullptr;
    std::string jpegPath_;  // the file a JPEG read is reading, when known
    GUID typeId_{};
};

// A copy of a capture record: its six values, pair and integer.
CLensaExtraData* CopyCaptureData(const IHWExtraData& source);

// A DIB header of a picture (biSizeImage set), with a 256-entry grey
// colour table for 8 bits.
std::vector<uint8_t> MakeDibHeader(int width, int height, int bitCount);

// A new empty photo with one reference and a new uuid; null when it
// cannot be made.
CPhotoItem* CreatePhotoItem();

// The 24-bit picture of a DIB (8-bit through its colour table), bottom-up,
// rows padded to 4 bytes.
std::vector<uint8_t> DibTo24(const DibHeader& header, const uint8_t* colours, const uint8_t* pixels);
