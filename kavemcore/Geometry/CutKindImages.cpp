#include "Geometry/CutKindImages.h"

#include "Geometry/PolyhedFile.h"
#include "Geometry/numeric/streams/MemoryStreams.h"

#include <cstdint>
#include <cstring>

namespace {

// The recogniser and the classifier of the images; absent here.
int RecognizeImage(const uint8_t*, int)
{
    return 0;
}

void ClassifyImage(int, int, uint8_t*) {}

// Word i of the image, little-endian.
int32_t Word(const uint8_t* image, int64_t i)
{
    uint32_t w = 0;
    for (int b = 3; b >= 0; --b)
        w = w << 8 | image[4 * i + b];
    return static_cast<int32_t>(w);
}

}  // namespace

bool WriteBodyImage(const BODY& body, CHAR_BUFFER& image)
{
    image.setCount(0);
    BUFFER_STREAM stream(0, &image);
    if (WritePolyhedFileFromBody(stream, body, nullptr))
        return true;
    image.setCount(0);
    return false;
}

int RecognizeBodyCutKind(const BODY& body)
{
    CHAR_BUFFER image;
    if (!WriteBodyImage(body, image))
        return 0;
    return RecognizeImage(image.data, static_cast<int>(image.count));
}

void ReadBackFacetClasses(const uint8_t* image, int size, BODY& body)
{
    const int64_t words = size > 0 ? size / 4 : 0;
    if (words <= 22)
        return;
    int64_t c = 6 * (static_cast<int64_t>(Word(image, 22)) + 4);
    for (LIST_ITEM* side = body.sides.fPtr; side && c >= 0 && c + 10 <= words; side = side->nextPtr) {
        side->key = Word(image, c);
        const int64_t step = static_cast<int64_t>(Word(image, c + 9)) + 10;
        if (step <= 0)
            break;
        c += step;
    }
}

void ClassifyBodyFacets(int kind, BODY& body)
{
    CHAR_BUFFER image;
    if (!WriteBodyImage(body, image))
        return;
    ClassifyImage(kind, static_cast<int>(image.count), image.data);
    ReadBackFacetClasses(image.data, static_cast<int>(image.count), body);
}

int SendModelImage(MODEL_IMAGE_TARGET& target, const BODY& body)
{
    CHAR_BUFFER image;
    if (!WriteBodyImage(body, image))
        return 0;
    return target.modelImage(image.data, static_cast<int>(image.count));
}
