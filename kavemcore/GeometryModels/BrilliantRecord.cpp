// The cut records of the brilliant family, little-endian:
//   "CUT2", the eight doubles of the block, the size (double), and in the
//   stream form the "APD1" record of the attached values;
//   "CUT1", the older form, has no size in files (the size is the block's
//   diameter) and no "APD1" record in streams.
// Any other tag is refused with the stream error; a record is taken into
// the model only once it has been read whole.

#include "GeometryModels/BrilliantCut.h"

#include "mainlib/FileStream.h"
#include "Geometry/numeric/streams/RecordBytes.h"
#include "mainlib/Stream.h"

#include <cstring>

namespace {

constexpr unsigned char kTagCut1[4] = {'C', 'U', 'T', '1'};
constexpr unsigned char kTagCut2[4] = {'C', 'U', 'T', '2'};
constexpr int kTagSize = 4;
constexpr int kDoubleSize = 8;
constexpr int kBlockSize = BRILLIANT_BLOCK_COUNT * kDoubleSize;
constexpr int kRecordSize = kTagSize + kBlockSize + kDoubleSize;

enum class Form { Cut1, Cut2 };

// The form of the tag read; any other tag throws the stream error.
Form ReadTag(STREAM& stream)
{
    unsigned char tag[kTagSize];
    stream.read(tag, kTagSize);
    if (std::memcmp(tag, kTagCut2, kTagSize) == 0) {
        return Form::Cut2;
    }
    if (std::memcmp(tag, kTagCut1, kTagSize) == 0) {
        return Form::Cut1;
    }
    ThrowStreamError();
}

double ReadDouble(STREAM& stream)
{
    unsigned char bytes[kDoubleSize];
    stream.read(bytes, kDoubleSize);
    return LoadLEDouble(bytes);
}

int WriteDouble(STREAM& stream, double value)
{
    unsigned char bytes[kDoubleSize];
    StoreLEDouble(bytes, value);
    return stream.write(bytes, kDoubleSize);
}

void ReadBlock(STREAM& stream, double* block)
{
    for (int i = 0; i < BRILLIANT_BLOCK_COUNT; ++i) {
        block[i] = ReadDouble(stream);
    }
}

// Tag, block and size, each field written on its own; answers the last
// write's result.
int WriteFields(STREAM& stream, const double* block, double size)
{
    stream.write(kTagCut2, kTagSize);
    for (int i = 0; i < BRILLIANT_BLOCK_COUNT; ++i) {
        WriteDouble(stream, block[i]);
    }
    return WriteDouble(stream, size);
}

}  // namespace

int BRILLIANT_BASE_CUT::writeCutFile(int fd)
{
    FILE_STREAM stream(fd);
    return WriteFields(stream, parameterBlock(), size());
}

int BRILLIANT_BASE_CUT::readCutFile(int fd)
{
    FILE_STREAM stream(fd);
    const Form form = ReadTag(stream);
    double block[BRILLIANT_BLOCK_COUNT];
    ReadBlock(stream, block);
    const double size = form == Form::Cut1 ? block[BRILLIANT_DIAMETER] : ReadDouble(stream);
    setParameterBlock(block);
    setSizeValue(size);
    return form == Form::Cut1 ? kTagSize + kBlockSize : kRecordSize;
}

int BRILLIANT_BASE_CUT::getCutSize(STREAM&)
{
    return kRecordSize + valueTableSize();
}

int BRILLIANT_BASE_CUT::getCutFileSize()
{
    return kRecordSize;
}

int BRILLIANT_BASE_CUT::writeCut(STREAM& stream)
{
    WriteFields(stream, parameterBlock(), size());
    writeValueTable(stream);
    return 1;
}

void BRILLIANT_BASE_CUT::readCut(STREAM& stream)
{
    const Form form = ReadTag(stream);
    double block[BRILLIANT_BLOCK_COUNT];
    ReadBlock(stream, block);
    const double size = ReadDouble(stream);
    if (form == Form::Cut2) {
        // Takes the values in only when the whole record was read.
        readValueTable(stream);
    }
    setParameterBlock(block);
    setSizeValue(size);
}
