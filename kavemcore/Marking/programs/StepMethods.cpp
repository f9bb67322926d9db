/*
 * Holds the copying and ownership rules of the step settings. PhotoParameters owns its contour
 * name as a heap string and duplicates it on assignment, which the copy constructor and
 * PHOTO_METHOD::clone both go through. LINE_METHOD instead shares its station by reference count.
 */
#include "Marking/programs/StepMethods.h"

#include "document/PropertySet.h"
#include "glue_vc/Text.h"
#include "glue_vc/TextForms.h"

bool IsCounterFormat(const char* text)
{
    return CountIntegerConversions(text, "diuxXo") == 1;
}

// ---- PhotoParameters ------------------------------------------------------------------------

PhotoParameters::PhotoParameters(const PhotoParameters& other)
{
    *this = other;
}

PhotoParameters& PhotoParameters::operator=(const PhotoParameters& other)
{
    if (this == &other)
        return *this;
    setContourName(other.contourName_);
    photoCount = other.photoCount;
    contourCount = other.contourCount;
    frameLeft = other.frameLeft;
    frameRight = other.frameRight;
    frameTop = other.frameTop;
    frameBottom = other.frameBottom;
    contourLevel = other.contourLevel;
    captureMode = other.captureMode;
    // The reference is pointed at the same object, which is not duplicated; the cast is there to
    // call get() on a const source.
    reference.set(const_cast<OBJECT_REF&>(other.reference).get());
    flags = other.flags;
    frameCount = other.frameCount;
    sweepAngle = other.sweepAngle;
    return *this;
}

PhotoParameters::~PhotoParameters()
{
    delete[] contourName_;
}

const char* PhotoParameters::contourNameFormat() const
{
    // The name is used as a printf format with one int, so text such as "Contour" or "%s" falls
    // back to the default.
    return contourName_ && IsCounterFormat(contourName_) ? contourName_ : "Contour-%03i";
}

void PhotoParameters::setContourName(const char* name)
{
    // Copying before freeing allows name to point into the current contourName_.
    char* copy = name ? StrDup(name) : nullptr;
    delete[] contourName_;
    contourName_ = copy;
}

// ---- PHOTO_METHOD ---------------------------------------------------------------------------

OPTIMIZATION_METHOD* PHOTO_METHOD::clone() const
{
    auto* copy = new PHOTO_METHOD;
    copy->setName(getName());
    copy->parameters = parameters;
    return copy;
}

// ---- LINE_METHOD ----------------------------------------------------------------------------

LINE_METHOD::LINE_METHOD(COUNTED_CALLBACK_LIST* station) : station_(station)
{
    if (station_)
        station_->addRef();
}

LINE_METHOD::~LINE_METHOD()
{
    if (station_)
        station_->release();
}
