#pragma once
// The cut-kind recogniser and the facet classifier over a body's POLYHED1
// image in memory, and the image handed to a station. This system has
// neither recogniser nor classifier: the kind is 0 and the classes stay.

#include "Geometry/Body.h"
#include "Geometry/base/GrowableArray.h"

// The receiver of a model image (a station object).
class MODEL_IMAGE_TARGET {
public:
    virtual int modelImage(const uint8_t* image, int size) = 0;

protected:
    ~MODEL_IMAGE_TARGET() = default;
};

// The body's POLYHED1 image (no title) into image; false, image emptied,
// when the body cannot be written.
bool WriteBodyImage(const BODY& body, CHAR_BUFFER& image);

// The cut kind of the body; 0, the kind of an unrecognised model.
int RecognizeBodyCutKind(const BODY& body);

// Hands the body's image to the classifier for the kind and gives each
// side, in list order, the class the image then holds at its face's key.
// Every read stays inside the image and a record that does not advance
// ends the walk.
void ClassifyBodyFacets(int kind, BODY& body);
// The read-back of ClassifyBodyFacets over an image of size bytes.
void ReadBackFacetClasses(const uint8_t* image, int size, BODY& body);

// The body's image passed to the target; the target's answer, or 0 when
// the image cannot be made.
int SendModelImage(MODEL_IMAGE_TARGET& target, const BODY& body);
