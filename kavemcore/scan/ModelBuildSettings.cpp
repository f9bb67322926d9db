/*
 * Copies, reassigns and destroys the settings so that each object holds its own counted reference
 * on the shared level deviation list, and supplies a fallback for blank names.
 */
#include "scan/ModelBuildSettings.h"

#include "document/PropertySet.h"

MODEL_BUILD_SETTINGS::MODEL_BUILD_SETTINGS() = default;

// The members get their defaults first, so levelDeviation is null and the assignment finds nothing
// old to release.
MODEL_BUILD_SETTINGS::MODEL_BUILD_SETTINGS(const MODEL_BUILD_SETTINGS& other) { *this = other; }

MODEL_BUILD_SETTINGS& MODEL_BUILD_SETTINGS::operator=(const MODEL_BUILD_SETTINGS& other)
{
    if (this == &other)
        return *this;
    // setLevelDeviation takes a reference over without counting it, so the copy's own is added
    // here.
    if (other.levelDeviation)
        other.levelDeviation->addRef();
    COUNTED_CALLBACK_LIST* shared = other.levelDeviation;
    modelKind = other.modelKind;
    modelPrecision = other.modelPrecision;
    simpleName = other.simpleName;
    middleName = other.middleName;
    complexName = other.complexName;
    flags = other.flags;
    simpleSize = other.simpleSize;
    modelHeight = other.modelHeight;
    modelWidth = other.modelWidth;
    modelPosX = other.modelPosX;
    modelPosY = other.modelPosY;
    mediumCount = other.mediumCount;
    mediumPrecision = other.mediumPrecision;
    simplePrecision = other.simplePrecision;
    setLevelDeviation(shared);
    return *this;
}

MODEL_BUILD_SETTINGS::~MODEL_BUILD_SETTINGS() { setLevelDeviation(nullptr); }

void MODEL_BUILD_SETTINGS::setLevelDeviation(COUNTED_CALLBACK_LIST* values)
{
    if (levelDeviation)
        levelDeviation->release();
    levelDeviation = values;
}

std::string DupNameOrDefault(const char* text, const char* fallback)
{
    // Unsigned bytes keep characters above 127 from comparing as negative; " A" comes back whole,
    // with its leading blank.
    if (text)
        for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
            if (*p > ' ')
                return text;
    return fallback ? fallback : "";
}
