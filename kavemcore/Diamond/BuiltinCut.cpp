/*
 * Parametric cuts share this machinery: a descriptor gives counts, defaults and topology, and each
 * object holds its own block of doubles beside the size and value table of the base. Cloning and
 * copying move those three parts between objects of one class. Records go out as a tagged or a
 * framed form, and both readers gather block and size in local buffers and store them as the last
 * step, so a read that throws leaves them unchanged. Concrete classes supply the factories and the
 * parameter checks called from here.
 */
#include "Diamond/BuiltinCut.h"

#include "Geometry/numeric/streams/RecordBytes.h"
#include "mainlib/Stream.h"

#include <algorithm>
#include <cmath>
#include <memory>

double DiagonalPavilionAngle(double ratio, double depth)
{
    // For a square (ratio 1) and depth 0.5 this is atan(1.41421 * 0.5) = atan(0.7071), about 35.26
    // degrees.
    return std::atan(std::hypot(1.0, 1 / ratio) * depth);
}

double DepthForDiagonalAngle(double ratio, double angle)
{
    return std::tan(angle) / std::hypot(1.0, 1 / ratio);
}

void ScaleToDiagonalAngle(double ratio, double angle, double& depth, double& stepAngle)
{
    // k is the new depth over the old one, so depth must be nonzero on entry. Ratio 1, a 45 degree
    // angle and depth 0.5 give k = 1.41421 and a new depth of 0.7071.
    const double k = std::tan(angle) / std::hypot(1.0, 1 / ratio) / depth;
    depth = depth * k;
    // Heights over a fixed horizontal run grow with the tangent, so the tangent is scaled and not
    // the angle itself.
    stepAngle = std::atan(k * std::tan(stepAngle));
}

BUILTIN_CUT::BUILTIN_CUT(const BUILTIN_CUT_CLASS& cutClass) : class_(cutClass)
{
    setBlock(cutClass.defaults);
    setCutting(cutClass.guid, cutClass.name);
}

// The base is built before class_ is bound, so its arguments must come from the cutClass
// parameter.
BUILTIN_CUT::BUILTIN_CUT(const BUILTIN_CUT_CLASS& cutClass, const double* block)
    : DIAMOND_PRICE(cutClass.loops(), cutClass.vertexCount, cutClass.boneCount, cutClass.sideCount),
      class_(cutClass)
{
    setBlock(block);
}

void BUILTIN_CUT::setBlock(const double* block)
{
    // std::copy may not start writing inside its own source range, so passing the model its own
    // block() has to do nothing.
    if (block != block_) {
        std::copy(block, block + class_.blockCount, block_);
    }
}

int BUILTIN_CUT::cutKind()
{
    return class_.kind;
}

const GUID* BUILTIN_CUT::originalCuttingGuid()
{
    return &class_.guid;
}

DIAMOND_PRICE* BUILTIN_CUT::cloneSelf()
{
    // The smart pointer frees the clone if copying or recalculating throws; release() then hands
    // ownership to the caller.
    std::unique_ptr<BUILTIN_CUT> clone(makeModel(block_));
    copyValues(*clone, *this);
    clone->recalculate();
    return clone.release();
}

DIAMOND_PRICE* BUILTIN_CUT::cloneCutting()
{
    std::unique_ptr<BUILTIN_CUT> clone(makeDefault());
    clone->setBlock(block_);
    copyValues(*clone, *this);
    return clone.release();
}

int BUILTIN_CUT::copyCutting(DIAMOND_PRICE* target)
{
    auto* other = dynamic_cast<BUILTIN_CUT*>(target);
    // Equal kinds are not enough: both models must share the same descriptor object, since
    // setBlock copies by the target's blockCount.
    if (!other || other->cutKind() != cutKind() || &other->class_ != &class_) {
        return 0;
    }
    if (other != this) {
        other->setBlock(block_);
        other->storeSize(size());
        copyValues(*other, *this);
    }
    return 1;
}

int BUILTIN_CUT::isCorrect()
{
    // Only the entries the class uses are tested. The finite test comes first, so blockIsValid is
    // not called on NaN or infinity.
    const bool finite = std::isfinite(size()) &&
                        std::all_of(block_, block_ + class_.blockCount, [](double v) { return std::isfinite(v); });
    return finite && blockIsValid() ? DIAMOND_PRICE::isCorrect() : 0;
}

int BUILTIN_CUT::setValue(int id, const double* in)
{
    return setValueKeepingStone(id, in, block_, class_.blockCount);
}

void BUILTIN_CUT::writeBlockAndSize(STREAM& stream, int count)
{
    // Room for the largest block plus D, so count may not exceed BUILTIN_CUT_MAX_BLOCK.
    unsigned char bytes[8 * (BUILTIN_CUT_MAX_BLOCK + 1)];
    for (int i = 0; i < count; ++i) {
        StoreLEDouble(bytes + 8 * i, block_[i]);
    }
    StoreLEDouble(bytes + 8 * count, size());
    stream.write(bytes, 8 * (count + 1));
}

void BUILTIN_CUT::writeTaggedBlock(STREAM& stream, const char* tag, int count)
{
    stream.write(tag, 4);
    writeBlockAndSize(stream, count);
}

int32_t BUILTIN_CUT::TagNumber(const char* tag)
{
    // The last character lands in the highest byte and weighs most, which is why the digit of
    // "CUT2" puts it above "CUT1".
    return static_cast<int32_t>(LoadLE32(reinterpret_cast<const unsigned char*>(tag)));
}

void BUILTIN_CUT::writeTaggedRecord(STREAM& stream, const char* tag, int count)
{
    writeTaggedBlock(stream, tag, count);
    writeValueTable(stream);
}

int BUILTIN_CUT::taggedRecordSize(int count)
{
    // With 13 entries this is 4 + 104 + 8 = 116 bytes plus the value table.
    return 4 + 8 * count + 8 + valueTableSize();
}

int32_t BUILTIN_CUT::readTaggedRecord(STREAM& stream, int count)
{
    char tag[4] = {};
    stream.read(tag, 4);
    const int32_t number = TagNumber(tag);
    readBlockAndValues(stream, count, number > TagNumber("CUT1"));
    return number;
}

void BUILTIN_CUT::readBlockAndValues(STREAM& stream, int count, bool values)
{
    double entries[BUILTIN_CUT_MAX_BLOCK];
    // setBlock below copies the whole block, so the entries a record does not carry must start
    // from their present values.
    std::copy(block_, block_ + class_.blockCount, entries);
    double D = 0;
    ReadBlockAndSize(stream, entries, count, &D);
    if (values) {
        readValueTable(stream);
    }
    setBlock(entries);
    storeSize(D);
}

void BUILTIN_CUT::ReadBlockAndSize(STREAM& stream, double* entries, int count, double* size)
{
    unsigned char bytes[8 * (BUILTIN_CUT_MAX_BLOCK + 1)];
    // Block and size are fetched in one read and decoded afterwards, so a throwing read leaves the
    // caller's buffers alone.
    stream.read(bytes, 8 * (count + 1));
    for (int i = 0; i < count; ++i) {
        entries[i] = LoadLEDouble(bytes + 8 * i);
    }
    *size = LoadLEDouble(bytes + 8 * count);
}

void BUILTIN_CUT::writeValueSection(STREAM& stream)
{
    const int length = valueTableSize();
    stream.writeSectionSizes(1, &length);
    writeValueTable(stream);
}

int BUILTIN_CUT::valueSectionSize()
{
    return STREAM::sectionSizesLength(1) + valueTableSize();
}

void BUILTIN_CUT::readValueSection(STREAM& stream)
{
    int count = 0;
    stream.readSectionSizes(count, 1);
    if (count >= 1) {
        readValueTable(stream);
    }
}

void BUILTIN_CUT::writeFramedRecord(STREAM& stream)
{
    // The outer length leaves out its own header but includes the header of the nested value
    // section.
    const int length = 8 * class_.blockCount + 8 + valueSectionSize();
    stream.writeSectionSizes(1, &length);
    writeBlockAndSize(stream, class_.blockCount);
    writeValueSection(stream);
}

void BUILTIN_CUT::readFramedRecord(STREAM& stream)
{
    int count = 0;
    stream.readSectionSizes(count, 1);
    if (count < 1) {
        return;
    }
    // No preset is needed here, because the framed form carries all blockCount entries.
    double entries[BUILTIN_CUT_MAX_BLOCK];
    double D = 0;
    ReadBlockAndSize(stream, entries, class_.blockCount, &D);
    readValueSection(stream);
    setBlock(entries);
    storeSize(D);
}

DIAMOND_PRICE* BUILTIN_CUT::framedCommand(int kind, STREAM* stream, int size)
{
    switch (kind) {
    case 3:
        readFramedRecord(*stream);
        return this;
    case 4:
        writeFramedRecord(*stream);
        return this;
    default:
        return DIAMOND_PRICE::command(kind, stream, size);
    }
}

// A class maps id to a block position first and passes a negative index for ids it does not keep
// in the block; other indexes must lie below blockCount.
int BUILTIN_CUT::getEntryOrBase(int index, int id, double* out)
{
    if (index < 0) {
        return DIAMOND_PRICE::getValueById(id, out);
    }
    *out = block_[index];
    return 1;
}

int BUILTIN_CUT::setEntryOrBase(int index, int id, const double* in)
{
    if (index < 0) {
        return DIAMOND_PRICE::setValueById(id, in);
    }
    block_[index] = *in;
    return 1;
}

int BUILTIN_CUT::spread(double* out)
{
    const double D = size();
    if (D < 1e-6) {
        return 0;
    }
    // The mass is brought to a stone of size 6 by the cube of the size ratio. D = 12 and mass
    // 8.832 give 0.125 * 8.832 = 1.104, and (1.38 - 1.104) / 1.38 = 0.2.
    const double k = 6 / D;
    *out = (1.38 - k * k * k * mass()) * 0.7246376811594204;
    return 1;
}
