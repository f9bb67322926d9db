// The photo item: creation, names, identity, checksum, pixel mapping,
// pictures with their stereo partner and the thumbnail.

#include "PhotoTestSupport.h"

#include "viewer/gem/Crc16.h"
#include "viewer/gem/ExData.h"

#include <cstring>

namespace {

using photo_test::NewPhoto;

TEST(Crc16, KnownValuesAndEmptyBuffer)
{
    const struct {
        const char* text;
        uint16_t crc;
    } cases[] = {{"123456789", 0x914B}, {"abc", 0xC3A0}};
    for (const auto& c : cases) {
        uint16_t crc = 0;
        ASSERT_TRUE(Crc16(c.text, std::strlen(c.text), &crc));
        EXPECT_EQ(crc, c.crc) << c.text;
    }
    // Both refusals must leave the result alone: a length of 0 with a valid pointer, and a null
    // pointer with a length.
    uint16_t untouched = 0x1234;
    EXPECT_FALSE(Crc16("x", 0, &untouched));
    EXPECT_FALSE(Crc16(nullptr, 3, &untouched));
    EXPECT_EQ(untouched, 0x1234);
}

// The uuid is held twice, in the photo and in its extra data under PHOTO_KEY_UUID. The test
// compares the two after creation and again after SetUuid, which has to change both.
TEST(PhotoItem, NewPhotoIsEmptyWithItsOwnUuid)
{
    auto photo = NewPhoto();
    auto other = NewPhoto();
    ASSERT_TRUE(photo && other);
    EXPECT_TRUE(photo->IsEmpty());
    EXPECT_FALSE(photo->HasPosition());
    EXPECT_FALSE(photo->HasScale());
    EXPECT_EQ(photo->GetVerticalScale(), 1.0);
    EXPECT_EQ(photo->GetStorageKind(), PHOTO_STORAGE_EMPTY);
    EXPECT_FALSE(photo->GetUuid() == other->GetUuid());
    PhotoUuid stored;
    ASSERT_TRUE(photo->GetExtraData()->GetGuid(PHOTO_KEY_UUID, stored.bytes.data()));
    EXPECT_TRUE(stored == photo->GetUuid());
    // The pointer gives the 16 raw bytes in the same order as the extra data stores them.
    EXPECT_EQ(std::memcmp(photo->GetUuidPointer(), stored.bytes.data(), 16), 0);

    PhotoUuid chosen;
    chosen.bytes.fill(7);
    photo->SetUuid(chosen);
    ASSERT_TRUE(photo->GetExtraData()->GetGuid(PHOTO_KEY_UUID, stored.bytes.data()));
    EXPECT_TRUE(stored == chosen);
}

// Uses bare pointers in place of NewPhoto so that the test itself sees each count. Release returns
// what is left, and after 0 the object must not be touched.
TEST(PhotoItem, EachNewPhotoHasItsOwnIdAndOneReference)
{
    CPhotoItem* first = CreatePhotoItem();
    CPhotoItem* second = CreatePhotoItem();
    ASSERT_TRUE(first && second);
    EXPECT_FALSE(first->GetUuid() == second->GetUuid());
    // One reference each: a second one makes 2, and two releases free it.
    EXPECT_EQ(first->AddRef(), 2);
    EXPECT_EQ(first->Release(), 1);
    EXPECT_EQ(first->Release(), 0);
    EXPECT_EQ(second->Release(), 0);
}

TEST(PhotoItem, DisplayNameLosesAKnownPictureExtension)
{
    // Case does not matter, and .jpe is not among the known extensions. One extension is removed
    // at most, so e.jpg.bmp keeps its inner .jpg, and a name that is nothing but an extension
    // leaves an empty text.
    const struct {
        const char* name;
        const char* display;
    } cases[] = {{"A.JPEG", "A"},   {"x.jpe", "x.jpe"},   {"b.Bmp", "b"},        {"c.jps", "c"},
                 {"d.jpg", "d"},    {"plain", "plain"},   {"e.jpg.bmp", "e.jpg"}, {".jpg", ""}};
    // One photo takes all the names in turn, so a display name left over from the previous case
    // would show.
    auto photo = NewPhoto();
    for (const auto& c : cases) {
        photo->SetName(c.name);
        EXPECT_EQ(photo->GetName(), c.name);
        EXPECT_EQ(photo->GetDisplayName(), c.display) << c.name;
        std::string text;
        // The display name is also stored as a text value, which SetName has to keep in step.
        ASSERT_TRUE(photo->GetTextValue(PHOTO_KEY_DISPLAY_NAME, &text));
        EXPECT_EQ(text, c.display);
    }
}

TEST(PhotoItem, PixelToModelThroughThePosition)
{
    auto photo = NewPhoto();
    // The mapping measures from the middle of the picture, here pixel (320, 240), so the size has
    // to be set first.
    ASSERT_TRUE(photo->CreateGray8(640, 480));
    DEVORU point(9, 9, 9);
    // Without a position there is no mapping, and both calls refuse.
    EXPECT_FALSE(photo->PixelToModel(320, 240, &point));
    EXPECT_FALSE(photo->CenterToModel(&point));

    photo->SetPosition(getIdentityBasis());
    ASSERT_TRUE(photo->PixelToModel(320, 240, &point));
    EXPECT_NEAR(point.x, 0, 1e-12);
    EXPECT_NEAR(point.y, 0, 1e-12);
    EXPECT_NEAR(point.z, 0, 1e-12);
    // 576 is 256 pixels right of the middle and gives 1 along y, so 256 pixels make one model
    // unit. Columns run along y and rows along z; x stays 0 in the picture's plane.
    ASSERT_TRUE(photo->PixelToModel(576, 240, &point));
    EXPECT_NEAR(point.x, 0, 1e-12);
    EXPECT_NEAR(point.y, 1, 1e-12);
    EXPECT_NEAR(point.z, 0, 1e-12);

    // The vertical scale stretches rows; a shift and scale move the point.
    photo->SetPositionEx(CONFORM(getIdentityBasis().spin, DEVORU(1, 2, 3), 2.0), 0.5, 0, 0);
    // Row 496 is 256 below the middle, which is 1 unit; the vertical scale makes it 0.5, the scale
    // of 2 makes it 1, and the shift of 3 gives z = 4. The middle column leaves x and y at the
    // shift.
    ASSERT_TRUE(photo->PixelToModel(320, 496, &point));
    EXPECT_NEAR(point.x, 1, 1e-12);
    EXPECT_NEAR(point.y, 2, 1e-12);
    EXPECT_NEAR(point.z, 3 + 2 * 0.5, 1e-12);

    // Resolution keys answer only without a position.
    int32_t value = 0;
    EXPECT_FALSE(photo->GetIntValue(PHOTO_KEY_X_RESOLUTION, &value));
    photo->ResetPosition();
    EXPECT_TRUE(photo->GetIntValue(PHOTO_KEY_X_RESOLUTION, &value));
}

TEST(PhotoItem, PictureWithPartnerAndMemorySize)
{
    auto photo = NewPhoto();
    auto partner = NewPhoto();
    // The pair is made before the picture, because CreateGray8 and CreateRgb24 then give the
    // partner a picture of the same size and depth.
    photo->SetStereoPartner(partner.get());
    ASSERT_TRUE(photo->CreateGray8(100, 50));
    EXPECT_EQ(photo->GetWidth(), 100);
    EXPECT_EQ(partner->GetWidth(), 100);
    EXPECT_EQ(partner->GetHeight(), 50);
    EXPECT_EQ(photo->GetBitCount(), 8);
    EXPECT_EQ(partner->GetStorageKind(), PHOTO_STORAGE_DIB);
    // Rows of 100 bytes need no padding, so one picture counts 5000 + 316 = 5316 bytes. The
    // photo's own figure includes its partner's, the partner's does not include the photo's: 10632
    // against 5316.
    const size_t one = 100 * 50 + 316;
    EXPECT_EQ(partner->GetMemorySize(), one);
    EXPECT_EQ(photo->GetMemorySize(), 2 * one);

    ASSERT_TRUE(photo->CreateRgb24(10, 3));  // rows of 30 bytes padded to 32
    EXPECT_EQ(partner->GetBitCount(), 24);
    // The new picture replaces the grey one in both photos: 32 * 3 + 316 = 412 bytes each, 824
    // together.
    EXPECT_EQ(photo->GetMemorySize(), 2 * (32 * 3 + 316));

    // Clear drops both pictures and keeps the pair.
    photo->Clear();
    EXPECT_TRUE(photo->IsEmpty());
    EXPECT_TRUE(partner->IsEmpty());
    EXPECT_EQ(partner->GetStorageKind(), PHOTO_STORAGE_EMPTY);
    EXPECT_EQ(photo->GetStereoPartner(), partner.get());

    // Plug-ins reach the same photo through the interface.
    IPhotoItem* item = photo.get();
    EXPECT_EQ(item->GetStereoPartner2(), partner.get());
    // A count of 2 shows that the test holds the one reference so far. The Release that follows
    // restores it, so the smart pointer still frees the photo at the end.
    EXPECT_EQ(item->AddRef(), 2);
    EXPECT_EQ(item->Release(), 1);
    EXPECT_FALSE(item->Reserved17(0, nullptr));
}

TEST(PhotoItem, ChecksumAndGreyPictureAs24Bits)
{
    auto photo = NewPhoto();
    ASSERT_TRUE(photo->CreateGray8(3, 2));  // rows of 4 bytes
    // The loop fills whole rows with 0, 10 and so on up to 70, so the padding bytes 3 and 7 get 30
    // and 70.
    photo->Lock();
    for (int i = 0; i < 8; ++i)
        photo->GetBits()[i] = static_cast<uint8_t>(10 * i);
    photo->Unlock();
    // The checksum is taken when asked for, so this has to follow the writing of the pixels. It
    // covers all 8 bytes, padding included, as the comparison below does.
    photo->ComputeCrc();
    uint16_t expected = 0;
    Crc16(photo->GetBits(), 8, &expected);
    EXPECT_EQ(photo->GetCrc(), expected);

    // A row of 3 pixels takes 9 bytes, padded to 12, so the buffer has 24. The fill of 0xEE
    // differs from the values checked below, so a pixel left unwritten would show.
    std::vector<uint8_t> bits(DibRowBytes(3, 24) * 2, 0xEE);
    ASSERT_TRUE(photo->GetBits24(bits.data()));
    EXPECT_EQ(bits[0], 0);
    EXPECT_EQ(bits[3 * 2], 20);                        // pixel 2 of row 0
    // Index 12 + 3 + 2 = 17 is the third channel of that pixel: the grey value is repeated in all
    // three channels.
    EXPECT_EQ(bits[DibRowBytes(3, 24) + 3 * 1 + 2], 50);  // pixel 1 of row 1 (byte 4 + 1)
    EXPECT_FALSE(NewPhoto()->GetBits24(bits.data()));
}

TEST(PhotoItem, ThumbnailOfAFlatPicture)
{
    auto photo = NewPhoto();
    ASSERT_TRUE(photo->CreateRgb24(200, 100));
    photo_test::Fill24(*photo, 10, 20, 30);
    std::vector<uint8_t> thumbnail;
    ASSERT_TRUE(photo->DrawThumbnail(&thumbnail));
    // The thumbnail is 64 x 48 whatever the shape of the picture, with rows of 192 bytes that need
    // no padding: 9216 in all.
    ASSERT_EQ(thumbnail.size(), size_t(64 * 3 * 48));
    // Each pixel must have the picture's colour, so a 2 to 1 picture leaves no border in the 4 to
    // 3 thumbnail.
    for (size_t i = 0; i < thumbnail.size(); i += 3) {
        ASSERT_EQ(thumbnail[i], 10);
        ASSERT_EQ(thumbnail[i + 1], 20);
        ASSERT_EQ(thumbnail[i + 2], 30);
    }
    EXPECT_FALSE(NewPhoto()->DrawThumbnail(&thumbnail));
}

TEST(PhotoItem, TypedValuesAndCaptureData)
{
    auto photo = NewPhoto();
    EXPECT_TRUE(photo->SetRealValue(0x10007, 2.5));
    EXPECT_TRUE(photo->SetInt2Value(4, -3));
    EXPECT_TRUE(photo->SetIntValue(0x40000, 1));
    EXPECT_TRUE(photo->SetTextValue(0x30000, "note"));
    double real = 0;
    int32_t word = 0;
    std::string text;
    EXPECT_TRUE(photo->GetRealValue(0x10007, &real));
    EXPECT_EQ(real, 2.5);
    EXPECT_TRUE(photo->GetInt2Value(4, &word));
    EXPECT_EQ(word, -3);
    // Key 4 holds a value set by SetInt2Value, and asking for it as another type fails. The 99
    // shows that the failed read writes nothing.
    word = 99;
    EXPECT_FALSE(photo->GetIntValue(4, &word));  // stored with another type
    EXPECT_EQ(word, 99);
    EXPECT_TRUE(photo->GetTextValue(0x30000, &text));
    EXPECT_EQ(text, "note");

    const double values[6] = {1, 2, 3, 4, 5, 6};
    // The record passes to the photo and stays usable through this pointer until ResetPosition
    // drops it. Six values make indexes 0 to 5 valid, and 6 is refused.
    auto* record = new CLensaExtraData(values);
    EXPECT_TRUE(photo->SetCaptureData(record));
    double value = 0;
    EXPECT_TRUE(photo->GetCaptureData()->GetValue(5, &value));
    EXPECT_EQ(value, 6);
    EXPECT_FALSE(photo->GetCaptureData()->GetValue(6, &value));
    double a, b;
    EXPECT_FALSE(record->GetPair(&a, &b));
    EXPECT_EQ(record->Kind(), 2);
    EXPECT_EQ(record->Revision(), 1);
    photo->ResetPosition();
    EXPECT_EQ(photo->GetCaptureData(), nullptr);
}

}  // namespace
