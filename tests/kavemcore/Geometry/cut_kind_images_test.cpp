#include "BodyTestSupport.h"

#include "Geometry/CutKindImages.h"
#include "Geometry/PolyhedFile.h"
#include "Geometry/numeric/streams/MemoryStreams.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

std::vector<int> SideKeys(const BODY& body)
{
    std::vector<int> keys;
    for (const LIST_ITEM* s = body.sides.fPtr; s; s = s->nextPtr)
        keys.push_back(s->key);
    return keys;
}

void NumberSides(BODY& body)
{
    int k = 10;
    for (LIST_ITEM* s = body.sides.fPtr; s; s = s->nextPtr)
        s->key = k++;
}

void PutWord(CHAR_BUFFER& image, int word, int32_t value)
{
    std::memcpy(image.data + 4 * word, &value, 4);
}

class ImageTarget final : public MODEL_IMAGE_TARGET {
public:
    int modelImage(const uint8_t* image, int size) override
    {
        received.assign(image, image + size);
        return 17;
    }
    std::vector<uint8_t> received;
};

}  // namespace

TEST(CutKindImages, NoRecogniserAndNoClassChanges)
{
    BODY body;
    body_test::MakeUnitCube(body);
    NumberSides(body);
    const std::vector<int> keys = SideKeys(body);
    EXPECT_EQ(RecognizeBodyCutKind(body), 0);
    ClassifyBodyFacets(1, body);
    EXPECT_EQ(SideKeys(body), keys);

    // The image is the POLYHED1 file of the body.
    ImageTarget target;
    EXPECT_EQ(SendModelImage(target, body), 17);
    CHAR_BUFFER written;
    BUFFER_STREAM file(0, &written);
    ASSERT_TRUE(WritePolyhedFileFromBody(file, body, nullptr));
    EXPECT_EQ(target.received, std::vector<uint8_t>(written.data, written.data + written.count));
}

// The read-back takes the classes from the image's face keys, stays inside
// the image and stops at a record that does not advance.
TEST(CutKindImages, TheReadBackIsBoundedByTheImage)
{
    BODY body;
    body_test::MakeUnitCube(body);
    CHAR_BUFFER image;
    ASSERT_TRUE(WriteBodyImage(body, image));
    // Cube: 8 vertices; faces of 4 from word 6 x (8 + 4) = 72, 14 words each.
    const int first = 72;
    for (int f = 0; f < 6; ++f)
        PutWord(image, first + 14 * f, 100 + f);
    ReadBackFacetClasses(image.data, static_cast<int>(image.count), body);
    EXPECT_EQ(SideKeys(body), (std::vector<int>{100, 101, 102, 103, 104, 105}));

    // Cut after the third face: the others keep their classes.
    NumberSides(body);
    ReadBackFacetClasses(image.data, 4 * (first + 14 * 3), body);
    EXPECT_EQ(SideKeys(body), (std::vector<int>{100, 101, 102, 13, 14, 15}));

    // A ring length of -10 does not advance; a huge one ends the walk.
    NumberSides(body);
    PutWord(image, first + 9, -10);
    ReadBackFacetClasses(image.data, static_cast<int>(image.count), body);
    EXPECT_EQ(SideKeys(body), (std::vector<int>{100, 11, 12, 13, 14, 15}));
    NumberSides(body);
    PutWord(image, first + 9, 0x7FFFFFF0);
    ReadBackFacetClasses(image.data, static_cast<int>(image.count), body);
    EXPECT_EQ(SideKeys(body), (std::vector<int>{100, 11, 12, 13, 14, 15}));

    // A vertex count that puts the faces outside, and images too short for
    // the count itself.
    NumberSides(body);
    PutWord(image, 22, 0x40000000);
    ReadBackFacetClasses(image.data, static_cast<int>(image.count), body);
    PutWord(image, 22, -5);
    ReadBackFacetClasses(image.data, static_cast<int>(image.count), body);
    ReadBackFacetClasses(image.data, 88, body);
    ReadBackFacetClasses(image.data, 0, body);
    EXPECT_EQ(SideKeys(body), (std::vector<int>{10, 11, 12, 13, 14, 15}));
}
