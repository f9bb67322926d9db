/*
 * Holds one photo in memory, as uncompressed bitmap bytes or as JPEG bytes, with its placement in
 * the model, capture data, identity and an optional stereo partner. storage_ tells which form is
 * held, and the picture getters test it before they touch a buffer. New pictures go through
 * createDib and installDib, which calls Clear first, so position, distortion map and capture data
 * have to be set after the picture is made. CRC and thumbnail are worked out on first request and
 * kept until the picture is replaced or cleared. Keyed values are passed on to extra_, which may
 * be null, so its users check it first.
 */
#include "viewer/photo/PhotoItem.h"
#include "viewer/photo/Stretch.h"

#include "platform/System.h"
#include "viewer/automation/GuiMessageBox.h"
#include "viewer/automation/MessageBoxes.h"
#include "viewer/gem/Crc16.h"
#include "viewer/gem/ExData.h"
#include "viewer/photo/DistortionMaps.h"
#include "vtjsr/JpgSerializer.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <strings.h>

// ---- Capture data ---------------------------------------------------------------------------

CLensaExtraData::CLensaExtraData(const double (&values)[6])
{
    std::copy(values, values + 6, values_);
}

// Returns false and leaves *out untouched when the index is outside 0 to 5 or out is null.
bool CLensaExtraData::GetValue(int index, double* out) const
{
    if (index < 0 || index > 5 || !out)
        return false;
    *out = values_[index];
    return true;
}

bool CLensaExtraData::SetValue(int index, double in)
{
    if (index < 0 || index > 5)
        return false;
    values_[index] = in;
    return true;
}

// Gives the pair only after SetPair has stored one; until then a and b keep the caller's values.
bool CLensaExtraData::GetPair(double* a, double* b) const
{
    if (!hasPair_)
        return false;
    *a = pair_[0];
    *b = pair_[1];
    return true;
}

void CLensaExtraData::SetPair(double a, double b)
{
    pair_[0] = a;
    pair_[1] = b;
    hasPair_ = true;
}

void CLensaExtraData::CopyValues(const IHWExtraData& source)
{
    for (int i = 0; i < 6; ++i)
        source.GetValue(i, &values_[i]);
}

// The result tells whether a value is set, even when out is null, so a caller can pass null just
// to ask. An unset value leaves *out alone.
bool CLensaExtraData::GetValueA(double* out) const
{
    if (hasA_ && out)
        *out = a_;
    return hasA_;
}

void CLensaExtraData::SetValueA(double in)
{
    a_ = in;
    hasA_ = true;
}

void CLensaExtraData::ClearValueA()
{
    a_ = 0;
    hasA_ = false;
}

bool CLensaExtraData::GetValueB(double* out) const
{
    if (hasB_ && out)
        *out = b_;
    return hasB_;
}

void CLensaExtraData::SetValueB(double in)
{
    b_ = in;
    hasB_ = true;
}

void CLensaExtraData::ClearValueB()
{
    b_ = 0;
    hasB_ = false;
}

// ---- Pictures -------------------------------------------------------------------------------

std::vector<uint8_t> DibTo24(const DibHeader& header, const uint8_t* colours, const uint8_t* pixels)
{
    const int width = header.width;
    const int height = std::abs(header.height);
    const uint64_t outRow = DibRowBytes(width, 24);
    std::vector<uint8_t> out(outRow * height, 0);
    // Source and result share one row layout at 24 bits, so the rows are copied whole, padding
    // included. The caller must supply abs(height) full rows.
    if (header.bitCount == 24) {
        std::memcpy(out.data(), pixels, out.size());
        return out;
    }
    if (header.bitCount != 8)
        return {};
    const uint64_t inRow = DibRowBytes(width, 8);
    // A clrUsed of 0 means a full table of 256 entries, as usual for 8-bit bitmaps.
    const uint32_t entries = header.clrUsed ? header.clrUsed : 256;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint8_t index = pixels[y * inRow + x];
            uint8_t* to = &out[y * outRow + 3 * x];
            // Table entries are 4 bytes, of which the 3 colour bytes are copied. An index beyond
            // the table, or a missing table, falls back to grey: with clrUsed 16, index 200
            // becomes 200, 200, 200 instead of reading past the entries.
            if (index < entries && colours) {
                std::memcpy(to, colours + 4 * index, 3);
            } else {
                to[0] = to[1] = to[2] = index;
            }
        }
    return out;
}

// ---- The photo ------------------------------------------------------------------------------

CPhotoItem* CreatePhotoItem()
{
    // Gives null rather than throwing when the object itself cannot be allocated.
    return new (std::nothrow) CPhotoItem;
}

CPhotoItem::CPhotoItem() : extra_(CreateExData())
{
    const platform::Guid guid = platform::newGuid();
    // The copy below moves exactly 16 bytes, so a Guid of another size must stop the build.
    static_assert(sizeof guid == 16);
    std::memcpy(uuid_.bytes.data(), &guid, 16);
    userRecord_.fill(0);
    if (extra_)
        extra_->SetGuid(PHOTO_KEY_UUID, uuid_.bytes.data());
}

CPhotoItem::~CPhotoItem()
{
    // Clear has to run while partner_ is still set, since it also empties the partner's picture;
    // only then is the reference to the partner given up.
    Clear();
    SetStereoPartner(nullptr);
    if (extra_)
        extra_->Release();
    if (serializer_)
        serializer_->Release();
}

int CPhotoItem::AddRef()
{
    return ++count_;
}

int CPhotoItem::Release()
{
    // The count is kept in a local because the object, and count_ with it, is gone after the
    // delete.
    const int left = --count_;
    if (left == 0)
        delete this;
    return left;
}

bool CPhotoItem::IsEmpty() const
{
    // Clear leaves width_ and height_ as they were, so the storage test is what marks a cleared
    // photo as empty.
    return width_ == 0 || height_ == 0 || storage_ == PHOTO_STORAGE_EMPTY;
}

unsigned char* CPhotoItem::GetBits()
{
    // The pointer stays good only until the picture is replaced or cleared. Writing through it
    // does not reset the kept CRC or thumbnail.
    return pixels_.empty() ? nullptr : pixels_.data();
}

int CPhotoItem::GetBitCount() const
{
    const DibHeader* header = GetDibHeader();
    return header ? header->bitCount : 0;
}

// The destination must have room for height rows of DibRowBytes(width, 24) bytes; no size is
// passed, so none can be checked.
bool CPhotoItem::GetBits24(void* destination)
{
    std::lock_guard<std::recursive_mutex> hold(lock_);
    if (IsEmpty() || storage_ != PHOTO_STORAGE_DIB || !destination)
        return false;
    const std::vector<uint8_t> bits = CreateBitmap();
    if (bits.empty())
        return false;
    std::memcpy(destination, bits.data(), bits.size());
    return true;
}

std::vector<uint8_t> CPhotoItem::CreateBitmap()
{
    std::lock_guard<std::recursive_mutex> hold(lock_);
    const DibHeader* header = GetDibHeader();
    if (IsEmpty() || storage_ != PHOTO_STORAGE_DIB || !header)
        return {};
    // The colour table follows the header struct directly in header_. For 24-bit pictures there is
    // no table, and DibTo24 returns before using the pointer.
    return DibTo24(*header, header_.data() + sizeof(DibHeader), pixels_.data());
}

void CPhotoItem::makeThumbnail()
{
    const std::vector<uint8_t> full = CreateBitmap();
    if (full.empty())
        return;
    thumbnail_ = StretchArea24(full.data(), width_, height_, PHOTO_THUMBNAIL_WIDTH, PHOTO_THUMBNAIL_HEIGHT);
}

bool CPhotoItem::DrawThumbnail(std::vector<uint8_t>* out)
{
    std::lock_guard<std::recursive_mutex> hold(lock_);
    // Built once from bitmap pixels and then reused. JPEG storage has no pixels to shrink, so the
    // call fails there unless a thumbnail is already held.
    if (thumbnail_.empty() && storage_ == PHOTO_STORAGE_DIB)
        makeThumbnail();
    if (thumbnail_.empty() || !out)
        return false;
    *out = thumbnail_;
    return true;
}

uint16_t CPhotoItem::GetCrc()
{
    if (!crcValid_)
        ComputeCrc();
    return crc_;
}

// Recomputes over the raw pixel bytes, row padding included, whatever crcValid_ says. Call it
// after changing pixels through GetBits, as GetCrc would return the kept value.
void CPhotoItem::ComputeCrc()
{
    std::lock_guard<std::recursive_mutex> hold(lock_);
    Crc16(pixels_.data(), pixels_.size(), &crc_);
    crcValid_ = true;
}

bool CPhotoItem::GetTextValue(int key, std::string* out)
{
    if (!out)
        return false;
    // The display name comes from SetName and is not looked up in extra_.
    if (key == PHOTO_KEY_DISPLAY_NAME) {
        *out = displayName_;
        return true;
    }
    const char* text = nullptr;
    if (!extra_ || !extra_->GetText(key, &text))
        return false;
    *out = text;
    return true;
}

bool CPhotoItem::GetRealValue(int key, double* out)
{
    return extra_ && out && extra_->GetDouble(key, *out);
}

bool CPhotoItem::GetInt2Value(int key, int32_t* out)
{
    int value = 0;
    if (!extra_ || !out || !extra_->GetWord2(key, value))
        return false;
    *out = value;
    return true;
}

bool CPhotoItem::GetIntValue(int key, int32_t* out)
{
    if (!out)
        return false;
    // The resolutions are answered from the photo's own fields, and only while it has no position;
    // a placed photo returns false for both keys.
    if (key == PHOTO_KEY_X_RESOLUTION || key == PHOTO_KEY_Y_RESOLUTION) {
        if (hasPosition_)
            return false;
        *out = key == PHOTO_KEY_X_RESOLUTION ? xPelsPerMeter_ : yPelsPerMeter_;
        return true;
    }
    int value = 0;
    if (!extra_ || !extra_->GetWord1(key, value))
        return false;
    *out = value;
    return true;
}

bool CPhotoItem::SetTextValue(int key, const char* text)
{
    return extra_ && text && extra_->SetText(key, text);
}

bool CPhotoItem::SetRealValue(int key, double value)
{
    return extra_ && extra_->SetDouble(key, value);
}

bool CPhotoItem::SetInt2Value(int key, int32_t value)
{
    return extra_ && extra_->SetWord2(key, value);
}

bool CPhotoItem::SetIntValue(int key, int32_t value)
{
    return extra_ && extra_->SetWord1(key, value);
}

bool CPhotoItem::GetJpegData(void* buffer, size_t* size)
{
    std::lock_guard<std::recursive_mutex> hold(lock_);
    if (storage_ != PHOTO_STORAGE_JPEG || jpeg_.empty() || !size)
        return false;
    // A null buffer asks for the length only. The caller then allocates and calls again with *size
    // set to the capacity; a smaller capacity fails and leaves *size unchanged. On success *size
    // is the number of bytes written.
    if (!buffer) {
        *size = jpeg_.size();
        return true;
    }
    if (*size < jpeg_.size())
        return false;
    std::memcpy(buffer, jpeg_.data(), jpeg_.size());
    *size = jpeg_.size();
    return true;
}

bool CPhotoItem::PixelToModel(int x, int y, DEVORU* out)
{
    std::lock_guard<std::recursive_mutex> hold(lock_);
    if (pixels_.empty() || !hasPosition_ || !out)
        return false;
    // Offsets are taken from the centre pixel, with 256 pixels to one unit. In a 640 by 480 photo,
    // pixel (576, 112) gives (576 - 320) / 256 = 1.0 and (112 - 240) / 256 = -0.5; a vertical
    // scale of 2 turns the latter into -1.0. position_ then carries that point into the model.
    double z = y - height_ / 2;
    if (hasScale_)
        z *= verticalScale_;
    const DEVORU photo(0, (x - width_ / 2) / 256.0, z / 256.0);
    *out = SIMILARITY(position_)(photo);
    return true;
}

bool CPhotoItem::CenterToModel(DEVORU* out)
{
    return PixelToModel(width_ / 2, height_ / 2, out);
}

// Leaves the vertical scale alone, so one given earlier by SetPositionEx still applies until
// ResetPosition or Clear.
void CPhotoItem::SetPosition(const CONFORM& position)
{
    position_ = position;
    hasPosition_ = true;
}

void CPhotoItem::SetPositionEx(const CONFORM& position, double verticalScale, double aux1, double aux2)
{
    position_ = position;
    verticalScale_ = verticalScale;
    aux1_ = aux1;
    aux2_ = aux2;
    hasPosition_ = true;
    hasScale_ = true;
}

void CPhotoItem::SetAuxValues(double aux1, double aux2)
{
    aux1_ = aux1;
    aux2_ = aux2;
}

// Takes over the map, which dropDistortion later destroys. A null map just removes the current
// one.
void CPhotoItem::SetDistortionMap(IPhotoTransformation* map)
{
    std::lock_guard<std::recursive_mutex> hold(lock_);
    dropDistortion();
    map_ = map;
    if (map_)
        adapter_ = new C2DTransEx(map_);
}

// Carries over the six values, the integer, and the pair only if the source has one, so an unset
// pair stays unset in the copy.
CLensaExtraData* CopyCaptureData(const IHWExtraData& source)
{
    auto* copy = new CLensaExtraData;
    copy->CopyValues(source);
    double a = 0, b = 0;
    if (source.GetPair(&a, &b))
        copy->SetPair(a, b);
    copy->SetInteger(source.GetInteger());
    return copy;
}

void CPhotoItem::SetUserRecord(const void* source)
{
    // Copies as many bytes as userRecord_ holds, so the source must be at least that long. Null
    // keeps the present record.
    if (source)
        std::memcpy(userRecord_.data(), source, userRecord_.size());
}

size_t CPhotoItem::GetMemorySize()
{
    std::lock_guard<std::recursive_mutex> hold(lock_);
    size_t size = pixels_.size() + jpeg_.size() + extraBytes_.size() + 316;
    if (partner_)
        size += partner_->GetMemorySize();
    return size;
}

void CPhotoItem::dropDistortion()
{
    // The adapter was built over map_, so it is destroyed before the map.
    if (adapter_)
        adapter_->Destroy();
    adapter_ = nullptr;
    if (map_)
        map_->Destroy();
    map_ = nullptr;
}

// Takes the photo out of the model but keeps its picture, thumbnail and CRC, unlike Clear.
void CPhotoItem::ResetPosition()
{
    std::lock_guard<std::recursive_mutex> hold(lock_);
    dropDistortion();
    hasScale_ = false;
    hasPosition_ = false;
    position_ = getIdentityBasis();
    SetCaptureData(nullptr);
}

void CPhotoItem::SetName(const char* name)
{
    name_ = name ? name : "";
    displayName_ = name_;
    // Only one extension is cut, in any letter case: "a.JPG" shows as "a", and "a.jpg.bmp" as
    // "a.jpg". name_ keeps the full text.
    for (const char* extension : {".bmp", ".jpg", ".jpeg", ".jps"}) {
        const size_t n = std::strlen(extension);
        if (displayName_.size() >= n && ::strcasecmp(displayName_.c_str() + displayName_.size() - n, extension) == 0) {
            displayName_.resize(displayName_.size() - n);
            break;
        }
    }
}

void CPhotoItem::SetUuid(const PhotoUuid& uuid)
{
    // The id is held both here and in extra_, and both must change together.
    uuid_ = uuid;
    if (extra_)
        extra_->SetGuid(PHOTO_KEY_UUID, uuid_.bytes.data());
}

bool CPhotoItem::SetCaptureData(IHWExtraData* record)
{
    // The photo takes over the caller's reference without adding its own. Passing the record
    // already held must not release it, hence the comparison.
    if (capture_ && capture_ != record)
        capture_->Release();
    capture_ = record;
    return true;
}

void CPhotoItem::SetStereoPartner(CPhotoItem* partner)
{
    // The new partner is referenced before the old one is released, so setting the same partner
    // again cannot drop its count to zero in between.
    if (partner)
        partner->AddRef();
    if (partner_)
        partner_->Release();
    partner_ = partner;
}

void CPhotoItem::clearPixels()
{
    pixels_ = {};
    jpeg_ = {};
    thumbnail_ = {};
    header_ = {};
    components_ = 0;
    storage_ = PHOTO_STORAGE_EMPTY;
}

void CPhotoItem::Clear()
{
    std::lock_guard<std::recursive_mutex> hold(lock_);
    // The partner loses only its picture; its position and capture data stay, and so does the link
    // between the two photos.
    if (partner_) {
        std::lock_guard<std::recursive_mutex> partnerHold(partner_->lock_);
        partner_->clearPixels();
    }
    clearPixels();
    dropDistortion();
    hasScale_ = false;
    hasPosition_ = false;
    crcValid_ = false;
    position_ = getIdentityBasis();
    SetCaptureData(nullptr);
}

std::vector<uint8_t> MakeDibHeader(int width, int height, int bitCount)
{
    const int colours = bitCount == 8 ? 256 : 0;
    std::vector<uint8_t> header(sizeof(DibHeader) + 4 * colours, 0);
    DibHeader info;
    info.width = width;
    info.height = height;
    info.bitCount = static_cast<uint16_t>(bitCount);
    info.sizeImage = static_cast<uint32_t>(DibRowBytes(width, bitCount) * uint64_t(height));
    info.clrUsed = colours;
    std::memcpy(header.data(), &info, sizeof info);
    // Builds a grey ramp in which entry i is i, i, i with the fourth byte left 0, so an 8-bit
    // pixel value is its own brightness.
    for (int i = 0; i < colours; ++i)
        std::memset(header.data() + sizeof info + 4 * i, i, 3);
    return header;
}

// The buffers arrive by value and are complete, so nothing is left to allocate for them once Clear
// has dropped the old picture.
void CPhotoItem::installDib(std::vector<uint8_t> header, std::vector<uint8_t> pixels, int width, int height)
{
    Clear();
    std::lock_guard<std::recursive_mutex> hold(lock_);
    header_ = std::move(header);
    pixels_ = std::move(pixels);
    width_ = width;
    height_ = height;
    storage_ = PHOTO_STORAGE_DIB;
    hasScale_ = false;
    crcValid_ = false;
}

// A size of zero or less is refused with the current photo untouched, whereas running out of
// memory shows a message and clears it.
bool CPhotoItem::createDib(int width, int height, int bitCount)
{
    if (width <= 0 || height <= 0)
        return false;
    const uint64_t size = DibRowBytes(width, bitCount) * uint64_t(height);
    std::vector<uint8_t> header;
    std::vector<uint8_t> pixels;
    try {
        header = MakeDibHeader(width, height, bitCount);
    } catch (const std::bad_alloc&) {
        VitrelMessageBox("Insufficient memory for DIB header", MB_OK);
        Clear();
        return false;
    }
    try {
        // The header stores the image size in 32 bits, so a larger picture is treated like a
        // failed allocation. At 24 bits, 40000 by 40000 needs 4,800,000,000 bytes and is over the
        // limit.
        if (size > UINT32_MAX)
            throw std::bad_alloc();
        pixels.assign(size, 0);
    } catch (const std::bad_alloc&) {
        VitrelMessageBox("Insufficient memory to read DIB bits", MB_OK);
        Clear();
        return false;
    }
    installDib(std::move(header), std::move(pixels), width, height);
    return true;
}

bool CPhotoItem::CreateGray8(int width, int height)
{
    // This photo comes first because installing its picture clears the partner's; in the other
    // order the partner's new pixels would be lost.
    const bool made = createDib(width, height, 8);
    return partner_ ? partner_->CreateGray8(width, height) : made;
}

bool CPhotoItem::CreateRgb24(int width, int height)
{
    // Same order as in CreateGray8, for the same reason.
    const bool made = createDib(width, height, 24);
    return partner_ ? partner_->CreateRgb24(width, height) : made;
}
