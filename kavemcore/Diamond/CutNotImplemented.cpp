/*
 * Supplies a plain cube as a cut model, with its size value as the edge length. The loops give the
 * faces by corner number and initVertex places those corners, so the two orders must match.
 */
#include "Diamond/CutNotImplemented.h"

#include <cstring>

const GUID CUT_NOT_IMPLEMENTED_ID = {0x6498136B, 0xD571, 0x4A40, {0x9F, 0x29, 0x57, 0x66, 0xDB, 0x54, 0xC5, 0xC2}};

namespace {

// Each face repeats its first corner to close the loop, as in 0, 1, 2, 3, 0 for the side at z =
// +h; 0xFFFF ends the list.
const uint16_t CUBE_LOOPS[] = {0, 1, 2, 3, 0, 0, 4, 5, 1, 0, 1, 5, 6, 2, 1, 2, 6, 7, 3, 2,
                               3, 7, 4, 0, 3, 4, 7, 6, 5, 4, 0xFFFF};

bool SameId(const GUID& a, const GUID& b)
{
    return std::memcmp(&a, &b, sizeof(GUID)) == 0;
}

}  // namespace

CUT_NOT_IMPLEMENTED::CUT_NOT_IMPLEMENTED() : DIAMOND_PRICE(CUBE_LOOPS)
{
    setSizeValue(0.01);
    setCutting(CUT_NOT_IMPLEMENTED_ID, "CutNotImplemented");
}

int CUT_NOT_IMPLEMENTED::initVertex()
{
    if (vertexCount < 8)
        return 0;
    const double h = size() * 0.5;
    const DEVORU corners[8] = {{h, -h, h},  {h, h, h},  {-h, h, h},  {-h, -h, h},
                               {h, -h, -h}, {h, h, -h}, {-h, h, -h}, {-h, -h, -h}};
    for (int i = 0; i < 8; ++i)
        vertices[i] = corners[i];
    return 1;
}

int CUT_NOT_IMPLEMENTED::cutKind()
{
    return CUT_NOT_IMPLEMENTED_KIND;
}

const GUID* CUT_NOT_IMPLEMENTED::originalCuttingGuid()
{
    return &CUT_NOT_IMPLEMENTED_ID;
}

DIAMOND_PRICE* CUT_NOT_IMPLEMENTED::cloneSelf()
{
    auto* copy = new CUT_NOT_IMPLEMENTED();
    copyValues(*copy, *this);
    copy->recalculate();
    return copy;
}

DIAMOND_PRICE* CUT_NOT_IMPLEMENTED::cloneCutting()
{
    return cloneSelf();
}

int CUT_NOT_IMPLEMENTED::copyCutting(DIAMOND_PRICE* target)
{
    // Copying into a model of another kind is refused. Unlike cloneSelf, this does not recalculate
    // the target.
    if (!target || target->cutKind() != cutKind())
        return 0;
    copyValues(*target, *this);
    return 1;
}

bool IsCutNotImplemented(DIAMOND_PRICE* model)
{
    if (!model)
        return false;
    // The id from originalCuttingGuid decides, not cutKind.
    const GUID* id = model->originalCuttingGuid();
    return id && SameId(*id, CUT_NOT_IMPLEMENTED_ID);
}
