// The EXIF block of a photograph, kept byte for byte, with the tags the
// library uses interpreted into a fixed record.
#pragma once

#include "radiel/RefCount.h"

#include <cstdint>
#include <vector>

namespace qvl {

struct ExifImageInfo {
    char exifVersion[5] = {};
    char cameraMake[32] = {};
    char cameraModel[40] = {};
    char dateTime[20] = {};
    int32_t height = 0;
    int32_t width = 0;
    int32_t orientation = 0;
    int32_t flashUsed = 0;
    float focalLength = 0;
    float exposureTime = 0;
    float fNumber = 0;
    float subjectDistance = 0;
    float sensorWidth = 0;
    float exposureBias = 0;
    int32_t lightSource = 0;
    int32_t meteringMode = 0;
    int32_t exposureProgram = 0;
    int32_t isoSpeed = 0;
    int32_t compressedBitsPerPixel = 0;
    float focalPlaneXResolution = 0;
    float focalPlaneYResolution = 0;
    float focalPlaneUnit = 0;
    float xResolution = 0;
    float yResolution = 0;
    float resolutionUnit = 0;
    float brightness = 0;
    char userComment[1000] = {};
    int32_t thumbnailPosition = 0;
    int32_t thumbnailSize = 0;
};

class ExifInformation : public SmartObject {
public:
    QVL_SMART_OBJECT_COUNT
    // A new object (count 0) with the same bytes and record.
    virtual ExifInformation* Clone() const { return new ExifInformation(*this); }

    std::vector<uint8_t> raw;
    ExifImageInfo info;
    int32_t byteOrder = 0;
    int32_t errorCode = 0;
};

}  // namespace qvl
