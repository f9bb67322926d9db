#include "document/FullBasis.h"

#include "Geometry/numeric/streams/RecordBytes.h"
#include "document/Figures.h"
#include "document/Layer.h"
#include "document/Project.h"
#include "mainlib/Stream.h"

#include <cstring>

namespace {

constexpr char kTag[4] = {'F', 'B', '0', '2'};
constexpr int kSectionSize = 20;  // mode, offset1, offset2

double ReadDouble(STREAM& stream)
{
    unsigned char b[8];
    stream.read(b, 8);
    return LoadLEDouble(b);
}

void WriteDouble(STREAM& stream, double value)
{
    unsigned char b[8];
    StoreLEDouble(b, value);
    stream.write(b, 8);
}

}  // namespace

FULL_BASIS::FULL_BASIS(const BASIS& basis)
    : OBJECT(OBJECT_DELETE_UNLINKED), placement(basis), mode(0), offset1(0.0), offset2(0.0)
{
}

int FULL_BASIS::getType() const
{
    return FULL_BASIS_TYPE;
}

int FULL_BASIS::getSize(STREAM&)
{
    return 4 + BASIS_RECORD_SIZE + kSectionSize + STREAM::sectionSizesLength(1);
}

void FULL_BASIS::read(STREAM& stream)
{
    unsigned char tag[4];
    stream.read(tag, 4);
    unsigned char record[BASIS_RECORD_SIZE];
    stream.read(record, BASIS_RECORD_SIZE);
    placement = LoadBasisRecord(record);
    if (LoadLE32(tag) < LoadLE32(reinterpret_cast<const unsigned char*>(kTag)))
        return;
    int sections = 0;
    stream.readSectionSizes(sections, 1);
    if (sections >= 1) {
        mode = ReadI32(stream);
        offset1 = ReadDouble(stream);
        offset2 = ReadDouble(stream);
    }
}

void FULL_BASIS::write(STREAM& stream)
{
    stream.write(kTag, 4);
    unsigned char record[BASIS_RECORD_SIZE];
    StoreBasisRecord(record, placement);
    stream.write(record, BASIS_RECORD_SIZE);
    const int sizes[1] = {kSectionSize};
    stream.writeSectionSizes(1, sizes);
    WriteI32(stream, mode);
    WriteDouble(stream, offset1);
    WriteDouble(stream, offset2);
}

void FULL_BASIS::awake()
{
    AddToProjectWhenUnlinked(this);
}

const char* FULL_BASIS::getTypeName() const
{
    return "FULL_BASIS";
}

double FULL_BASIS::setMode(int newMode, double newOffset1, double newOffset2)
{
    mode = (mode & ~3) | (newMode & 3);
    offset1 = newOffset1;
    offset2 = newOffset2;
    return offset2;
}

int FULL_BASIS::getTransform(BASIS* out) const
{
    const int bits = mode & 3;
    if (!out)
        return bits;
    if (bits == 0) {
        *out = placement;
        return bits;
    }
    CONFORM inverse = ~static_cast<const CONFORM&>(placement);
    inverse.shift.y -= offset1;
    inverse.shift.z -= offset2;
    *out = BASIS(~inverse, 0);
    return bits;
}

FULL_BASIS* FindLinkedFullBasis(const OBJECT* object)
{
    if (!object)
        return nullptr;
    LINK_LOCK lock;
    const OBJECT_LINK* link = object->findLinkOfType(FULL_BASIS_TYPE);
    return link ? static_cast<FULL_BASIS*>(link->target()) : nullptr;
}

void UnlinkFullBases(OBJECT* object)
{
    if (!object)
        return;
    LINK_LOCK lock;
    while (FULL_BASIS* basis = FindLinkedFullBasis(object))
        UnlinkObjects(object, basis);
}

void ApplyFullBasis(OBJECT* basis, OBJECT* target, OBJECT*)
{
    if (!basis || basis->getType() != FULL_BASIS_TYPE || !target)
        return;
    const BASIS& placement = static_cast<FULL_BASIS*>(basis)->placement;
    if (IsFigure(target))
        static_cast<FIGURE_ENTRY*>(target)->move(placement);
    else if (IsLayer(target))
        static_cast<OBJECT_LAYER*>(target)->transform(placement);
}
