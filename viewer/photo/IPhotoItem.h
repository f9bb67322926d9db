/*
 * Declares the abstract interface through which a photo's pixels, pose, identity and metadata are
 * read and changed. Photos are reference counted: AddRef and Release are part of the interface and
 * the destructor is protected, so a holder gives a photo up with Release and cannot delete it.
 * Callers built separately reach the operations by position, so inserting, removing or moving a
 * virtual function breaks them, and the Reserved entries exist to keep their places filled.
 * Capture data and distortion maps are handed out as pointers that can be null.
 */
#pragma once
// The photo as plug-ins see it: its pixels, pose, identity and metadata,
// behind an interface of fixed slot order (the viewer's CPhotoItem in
// PhotoItem.h implements it).

#include "devoru/Devoru.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class IPhotoTransformation;
class I2DTransEx;

// Tells which form a photo is held in. The JPEG encoder returns the stored bytes for a JPEG photo
// and compresses the pixels for a DIB one.
enum : int { PHOTO_STORAGE_EMPTY = 0, PHOTO_STORAGE_JPEG = 1, PHOTO_STORAGE_DIB = 2 };

// The microscope station's capture data.
class IHWExtraData {
public:
    virtual int Kind() const = 0;  // 2
    virtual bool Valid() const = 0;  // true
    // False outside 0..5.
    virtual bool GetValue(int index, double* out) const = 0;
    virtual bool SetValue(int index, double in) = 0;
    virtual bool GetPair(double* a, double* b) const = 0;
    virtual void SetPair(double a, double b) = 0;
    virtual int Revision() const = 0;  // 1
    virtual int GetInteger() const = 0;
    virtual void Release() = 0;

protected:
    // Protected and not virtual: deleting through this interface does not compile, so Release is
    // the way to end an object.
    ~IHWExtraData() = default;
};

// Sixteen raw bytes, zero by default. The collection returns this zero value for a position
// outside the set.
struct PhotoUuid {
    std::array<uint8_t, 16> bytes{};
    friend bool operator==(const PhotoUuid&, const PhotoUuid&) = default;
};

// The photo as plug-ins see it; the operations keep this order.
class IPhotoItem {
public:
    virtual bool IsEmpty() const = 0;
    virtual int GetWidth() const = 0;
    virtual int GetHeight() const = 0;
    // No size is passed, so the caller must supply a buffer large enough for the whole picture.
    virtual bool GetBits24(void* destination) = 0;
    virtual bool HasPosition() const = 0;
    virtual CONFORM GetPosition() const = 0;
    virtual bool HasScale() const = 0;
    virtual double GetVerticalScale() const = 0;
    virtual double GetAuxValue1() const = 0;
    virtual double GetAuxValue2() const = 0;
    virtual I2DTransEx* GetDistortionAdapter() const = 0;
    virtual PhotoUuid GetUuid() const = 0;
    virtual uint16_t GetCrc() = 0;
    virtual IHWExtraData* GetCaptureData() const = 0;
    virtual bool GetTextValue(int key, std::string* out) = 0;
    virtual bool GetRealValue(int key, double* out) = 0;
    // Keeps the seventeenth place, counted from 1, between GetRealValue and GetInt2Value.
    virtual bool Reserved17(int, void*) { return false; }
    virtual bool GetInt2Value(int key, int32_t* out) = 0;
    virtual bool GetIntValue(int key, int32_t* out) = 0;
    virtual int GetStorageKind() const = 0;
    virtual bool GetJpegData(void* buffer, size_t* size) = 0;
    virtual IPhotoItem* GetStereoPartner() const = 0;

protected:
    // The destructor also takes its place in the order, so moving it would shift Release and what
    // follows it. Counted as one place, it makes Reserved30 the thirtieth and Reserved41 the
    // forty-first.
    virtual ~IPhotoItem() = default;

public:
    virtual int Release() = 0;
    virtual unsigned char* GetBits() = 0;
    virtual void Lock() = 0;
    virtual void Unlock() = 0;
    virtual IPhotoTransformation* GetDistortionMap() const = 0;
    virtual const std::string& GetName() const = 0;
    virtual void* Reserved30() { return nullptr; }
    virtual bool SaveJpeg(const char* path, int quality) = 0;
    virtual bool SaveBmp(const char* path) = 0;
    virtual bool Load(const char* path) = 0;
    virtual bool LoadJpegStream(FILE* file) = 0;
    virtual bool LoadBmpStream(FILE* file) = 0;
    virtual const uint8_t* GetUuidPointer() const = 0;
    virtual bool DrawThumbnail(std::vector<uint8_t>* out) = 0;
    virtual std::vector<uint8_t> CreateBitmap() = 0;
    virtual bool PixelToModel(int x, int y, DEVORU* out) = 0;
    virtual bool CenterToModel(DEVORU* out) = 0;
    virtual bool Reserved41(int, int, void*) { return false; }
    virtual void SetPosition(const CONFORM& position) = 0;
    virtual uint8_t* GetUserRecord() = 0;
    virtual void SetUserRecord(const void* source) = 0;
    virtual int GetBitCount() const = 0;
    virtual bool SetTextValue(int key, const char* text) = 0;
    virtual bool SetRealValue(int key, double value) = 0;
    virtual bool SetInt2Value(int key, int32_t value) = 0;
    virtual bool SetIntValue(int key, int32_t value) = 0;
    // The second partner entry forwards to the first, so the two agree unless a class overrides
    // this one.
    virtual IPhotoItem* GetStereoPartner2() const { return GetStereoPartner(); }
    virtual bool SaveJpegEx(const char* path, int quality, bool single) = 0;
    virtual size_t GetMemorySize() = 0;
    // The cache reads the result as the count after the addition and decides from it whether a
    // photo is in use.
    virtual int AddRef() = 0;
};
