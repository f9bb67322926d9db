#include "Diamond/UserDiamond/GemCadDesign.h"

#include "document/RecordBytes.h"
#include "document/Stream.h"

void GEMCAD_DESIGN::writeHeader(STREAM& stream) const
{
    unsigned char b[HEADER_SIZE];
    StoreLEDouble(b, version_);
    StoreLE32(b + 8, static_cast<uint32_t>(gear_));
    b[12] = reverse_ ? 1 : 0;
    StoreLEDouble(b + 13, indexOffset_);
    StoreLE32(b + 21, static_cast<uint32_t>(symmetry_));
    b[25] = mirror_ ? 1 : 0;
    StoreLEDouble(b + 26, refractiveIndex_);
    stream.write(b, HEADER_SIZE);
}

void GEMCAD_DESIGN::readHeader(STREAM& stream)
{
    unsigned char b[HEADER_SIZE];
    stream.read(b, HEADER_SIZE);
    version_ = LoadLEDouble(b);
    gear_ = static_cast<int32_t>(LoadLE32(b + 8));
    reverse_ = b[12] != 0;
    indexOffset_ = LoadLEDouble(b + 13);
    symmetry_ = static_cast<int32_t>(LoadLE32(b + 21));
    mirror_ = b[25] != 0;
    refractiveIndex_ = LoadLEDouble(b + 26);
}
