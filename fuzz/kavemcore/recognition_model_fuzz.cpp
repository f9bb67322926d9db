// The model the recognition library answers: any bytes as its POLYHED1
// model, read into a body whose twin bones are then joined.
#include "FuzzSeeds.h"

#include "Geometry/BodyConversions.h"
#include "Geometry/PolyhedFile.h"
#include "Geometry/numeric/streams/MemoryStreams.h"
#include "scan/recognition/QuellarBinding.h"

#include <cstdint>
#include <string>

void VtFuzzWriteSeeds(const std::string& dir)
{
    BODY cube;
    MakeCubeBody(cube, 1.0);
    CHAR_BUFFER bytes;
    BUFFER_STREAM stream(0, &bytes);
    if (WritePolyhedFileFromBody(stream, cube, nullptr))
        VtFuzzWriteSeed(dir, "cube", bytes.data, static_cast<size_t>(stream.length()));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    BODY body;
    ReadRecognitionModel(data, static_cast<int64_t>(size), body);
    return 0;
}
