// The EXIF block of a photograph, kept byte for byte, with the tags the
// library uses interpreted into a fixed record.
#pragma once

#include "radiel/RefCount.h"

#include <cstddef>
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

// Error codes of the interpretation.
enum ExifError : int32_t {
    kExifNoHeader = 1,
    kExifByteOrder = 2,
    kExifMarker = 3,
    kExifFirstOffset = 4,
    kExifDirectoryBeyond = 5,
    kExifFormat = 6,
    kExifValueBeyond = 7,
    kExifOrientation = 8,
    kExifLinkOutside = 9,
};

class ExifInformation : public SmartObject {
public:
    QVL_SMART_OBJECT_COUNT
    // A new object (count 0) with the same bytes and record.
    virtual ExifInformation* Clone() const
    {
        auto* copy = new ExifInformation(*this);
        copy->count = 0;
        return copy;
    }

    // Keeps a copy of the APP1 data (starting "Exif\0\0") and interprets
    // it; false only for null data. The error code tells the outcome.
    bool Parse(const uint8_t* data, size_t length);
    bool IsValid() const { return !raw.empty() && errorCode == 0; }
    const ExifImageInfo& GetInfo() const { return info; }
    const uint8_t* GetData() const { return raw.empty() ? nullptr : raw.data(); }
    size_t GetDataSize() const { return raw.size(); }

    std::vector<uint8_t> raw;
    ExifImageInfo info;
    int32_t byteOrder = 0;
    int32_t errorCode = 0;
};

}  // namespace qvl
