/*
 * Gives the brilliant family its pear, marquise and oval members. What sets a member apart sits in
 * a constant class row, which its objects hold by reference, and in the face loops it uses; vertex
 * positions come from the shared BuildBrilliantVertices, told which outline to make by the row's
 * shape. A default object knows its cutting but has no topology, while an object made over a block
 * gets the loops and takes its cutting from copyValues, so cloning goes one of two ways. The pear
 * also translates two value ids, since its block holds an elongation instead of the ratio.
 */
#include "Diamond/ElongatedBrilliants.h"

#include "Diamond/BuiltinCut.h"
#include "GeometryModels/BrilliantGeometry.h"

#include <algorithm>
#include <cmath>
#include <memory>

// Stored cuttings are resolved by these bytes through the registry, so changing a value would
// orphan the records written under it. The three differ only in the low byte of the first field.
const GUID PearCuttingGuid = {0xFE6BC6EF, 0x1C29, 0x11D4, {0x8C, 0x66, 0x00, 0x10, 0x5A, 0x71, 0x1E, 0x33}};
const GUID MarquiseCuttingGuid = {0xFE6BC6ED, 0x1C29, 0x11D4, {0x8C, 0x66, 0x00, 0x10, 0x5A, 0x71, 0x1E, 0x33}};
const GUID OvalCuttingGuid = {0xFE6BC6EE, 0x1C29, 0x11D4, {0x8C, 0x66, 0x00, 0x10, 0x5A, 0x71, 0x1E, 0x33}};

namespace {

// Closed loops, outward; the crown and girdle as the round brilliant's,
// the pavilion with seven (pear) or six (marquise) mains.
constexpr uint16_t kPearLoops[] = {
    7, 6, 5, 4, 3, 2, 1, 0, 7, 0, 1, 8, 0, 1, 2, 9, 1, 2, 3, 10, 2, 3, 4, 11, 3, 4, 5, 12, 4, 5, 6, 13, 5, 6, 7, 14,
    6, 7, 0, 15, 7, 0, 8, 16, 15, 0, 1, 9, 17, 8, 1, 2, 10, 18, 9, 2, 3, 11, 19, 10, 3, 4, 12, 20, 11, 4, 5, 13, 21,
    12, 5, 6, 14, 22, 13, 6, 7, 15, 23, 14, 7, 8, 24, 56, 16, 8, 8, 17, 64, 24, 8, 9, 25, 57, 17, 9, 9, 18, 65, 25,
    9, 10, 26, 58, 18, 10, 10, 19, 66, 26, 10, 11, 27, 59, 19, 11, 11, 20, 67, 27, 11, 12, 28, 60, 20, 12, 12, 21,
    68, 28, 12, 13, 29, 61, 21, 13, 13, 22, 69, 29, 13, 14, 30, 62, 22, 14, 14, 23, 70, 30, 14, 15, 31, 63, 23, 15,
    15, 16, 71, 31, 15, 48, 32, 72, 40, 48, 48, 40, 80, 33, 48, 49, 33, 73, 41, 49, 49, 41, 81, 34, 49, 50, 34, 74,
    42, 50, 50, 42, 82, 35, 50, 51, 35, 75, 43, 51, 51, 43, 83, 36, 51, 52, 36, 76, 44, 52, 52, 44, 84, 37, 52, 53,
    37, 77, 45, 53, 53, 45, 85, 38, 53, 54, 38, 78, 46, 54, 54, 46, 86, 39, 54, 48, 39, 79, 47, 48, 48, 47, 87, 32,
    48, 88, 48, 33, 49, 88, 88, 49, 34, 50, 88, 88, 50, 35, 51, 88, 88, 51, 36, 52, 88, 88, 52, 37, 53, 88, 88, 53,
    38, 54, 88, 88, 54, 39, 48, 88, 72, 56, 24, 40, 72, 80, 64, 17, 33, 80, 73, 57, 25, 41, 73, 81, 65, 18, 34, 81,
    74, 58, 26, 42, 74, 82, 66, 19, 35, 82, 75, 59, 27, 43, 75, 83, 67, 20, 36, 83, 76, 60, 28, 44, 76, 84, 68, 21,
    37, 84, 77, 61, 29, 45, 77, 85, 69, 22, 38, 85, 78, 62, 30, 46, 78, 86, 70, 23, 39, 86, 79, 63, 31, 47, 79, 87,
    71, 16, 32, 87, 32, 16, 56, 72, 32, 40, 24, 64, 80, 40, 33, 17, 57, 73, 33, 41, 25, 65, 81, 41, 34, 18, 58, 74,
    34, 42, 26, 66, 82, 42, 35, 19, 59, 75, 35, 43, 27, 67, 83, 43, 36, 20, 60, 76, 36, 44, 28, 68, 84, 44, 37, 21,
    61, 77, 37, 45, 29, 69, 85, 45, 38, 22, 62, 78, 38, 46, 30, 70, 86, 46, 39, 23, 63, 79, 39, 47, 31, 71, 87, 47,
    0xFFFF,
};
// Corners up to 47 are numbered as in the pear. Six mains take 48 to 53, so the girdle points that
// start at 56 in the pear start at 54 here, and the culet moves from 88 to 86. No main ends at 32
// or 36; in the pear only 32 goes without one. A change to the builder's numbering has to be
// carried into these loops.
constexpr uint16_t kMarquiseLoops[] = {
    7, 6, 5, 4, 3, 2, 1, 0, 7, 0, 1, 8, 0, 1, 2, 9, 1, 2, 3, 10, 2, 3, 4, 11, 3, 4, 5, 12, 4, 5, 6, 13, 5, 6, 7, 14,
    6, 7, 0, 15, 7, 0, 8, 16, 15, 0, 1, 9, 17, 8, 1, 2, 10, 18, 9, 2, 3, 11, 19, 10, 3, 4, 12, 20, 11, 4, 5, 13, 21,
    12, 5, 6, 14, 22, 13, 6, 7, 15, 23, 14, 7, 8, 24, 54, 16, 8, 8, 17, 62, 24, 8, 9, 25, 55, 17, 9, 9, 18, 63, 25,
    9, 10, 26, 56, 18, 10, 10, 19, 64, 26, 10, 11, 27, 57, 19, 11, 11, 20, 65, 27, 11, 12, 28, 58, 20, 12, 12, 21,
    66, 28, 12, 13, 29, 59, 21, 13, 13, 22, 67, 29, 13, 14, 30, 60, 22, 14, 14, 23, 68, 30, 14, 15, 31, 61, 23, 15,
    15, 16, 69, 31, 15, 48, 32, 70, 40, 48, 48, 40, 78, 33, 48, 49, 33, 71, 41, 49, 49, 41, 79, 34, 49, 50, 34, 72,
    42, 50, 50, 42, 80, 35, 50, 51, 35, 73, 43, 51, 51, 43, 81, 36, 51, 51, 36, 74, 44, 51, 51, 44, 82, 37, 51, 52,
    37, 75, 45, 52, 52, 45, 83, 38, 52, 53, 38, 76, 46, 53, 53, 46, 84, 39, 53, 48, 39, 77, 47, 48, 48, 47, 85, 32,
    48, 86, 48, 33, 49, 86, 86, 49, 34, 50, 86, 86, 50, 35, 51, 86, 86, 51, 37, 52, 86, 86, 52, 38, 53, 86, 86, 53,
    39, 48, 86, 70, 54, 24, 40, 70, 78, 62, 17, 33, 78, 71, 55, 25, 41, 71, 79, 63, 18, 34, 79, 72, 56, 26, 42, 72,
    80, 64, 19, 35, 80, 73, 57, 27, 43, 73, 81, 65, 20, 36, 81, 74, 58, 28, 44, 74, 82, 66, 21, 37, 82, 75, 59, 29,
    45, 75, 83, 67, 22, 38, 83, 76, 60, 30, 46, 76, 84, 68, 23, 39, 84, 77, 61, 31, 47, 77, 85, 69, 16, 32, 85, 32,
    16, 54, 70, 32, 40, 24, 62, 78, 40, 33, 17, 55, 71, 33, 41, 25, 63, 79, 41, 34, 18, 56, 72, 34, 42, 26, 64, 80,
    42, 35, 19, 57, 73, 35, 43, 27, 65, 81, 43, 36, 20, 58, 74, 36, 44, 28, 66, 82, 44, 37, 21, 59, 75, 37, 45, 29,
    67, 83, 45, 38, 22, 60, 76, 38, 46, 30, 68, 84, 46, 39, 23, 61, 77, 39, 47, 31, 69, 85, 47, 0xFFFF,
};

// Each list names the vertex where the mains meet, then the end mark. The oval shares vertex 88
// because it runs on the round brilliant's loops.
constexpr uint16_t kCulet88[] = {88, 0xFFFF};
constexpr uint16_t kCulet86[] = {86, 0xFFFF};

// Symmetry is 1 here and 2 in the other two rows: the pear's ends differ, while a half turn maps a
// marquise or an oval onto itself.
const ELONGATED_BRILLIANT_CLASS kPearClass = {
    &PearCuttingGuid, "Pear", PEAR_KIND, BRILLIANT_SHAPE_PEAR, 1, kCulet88,
};
const ELONGATED_BRILLIANT_CLASS kMarquiseClass = {
    &MarquiseCuttingGuid, "Marquise", MARQUISE_KIND, BRILLIANT_SHAPE_MARQUISE, 2, kCulet86,
};
const ELONGATED_BRILLIANT_CLASS kOvalClass = {
    &OvalCuttingGuid, "Oval", OVAL_KIND, BRILLIANT_SHAPE_ELLIPTIC, 2, kCulet88,
};

}  // namespace

const uint16_t* PearLoops()
{
    return kPearLoops;
}

const uint16_t* MarquiseLoops()
{
    return kMarquiseLoops;
}

// ---------------------------------------------------------------------------

ELONGATED_BRILLIANT_CUT::ELONGATED_BRILLIANT_CUT(const ELONGATED_BRILLIANT_CLASS& cutClass) : class_(cutClass)
{
    setCutting(*cutClass.guid, cutClass.name);
}

ELONGATED_BRILLIANT_CUT::ELONGATED_BRILLIANT_CUT(const ELONGATED_BRILLIANT_CLASS& cutClass, const double* block,
                                                 const uint16_t* loops)
    : BRILLIANT_BASE_CUT(block, loops), class_(cutClass)
{
}

// The row keeps the shape as a plain int, so it must hold a BRILLIANT_SHAPE value, and the
// vertices built for that shape must be numbered the way the class's loops expect.
int ELONGATED_BRILLIANT_CUT::initVertex()
{
    return BuildBrilliantVertices(*this, static_cast<BRILLIANT_SHAPE>(class_.shape));
}

int ELONGATED_BRILLIANT_CUT::cutKind()
{
    return class_.kind;
}

const GUID* ELONGATED_BRILLIANT_CUT::originalCuttingGuid()
{
    return class_.guid;
}

// makeModel is answered by the concrete class, so the copy gets the right loops. The values go in
// before recalculate so that the rebuild uses them, and the unique_ptr frees the clone if a step
// throws.
DIAMOND_PRICE* ELONGATED_BRILLIANT_CUT::cloneSelf()
{
    std::unique_ptr<ELONGATED_BRILLIANT_CUT> clone(makeModel(parameterBlock()));
    copyValues(*clone, *this);
    clone->recalculate();
    return clone.release();
}

// A default object starts with the family's own block, hence the separate copy of this one. It has
// no topology, so nothing is rebuilt here.
DIAMOND_PRICE* ELONGATED_BRILLIANT_CUT::cloneCutting()
{
    std::unique_ptr<ELONGATED_BRILLIANT_CUT> clone(makeDefault());
    clone->setParameterBlock(parameterBlock());
    copyValues(*clone, *this);
    return clone.release();
}

// The family's test leaves an infinite size or girdle through.
int ELONGATED_BRILLIANT_CUT::isCorrect()
{
    const double* block = parameterBlock();
    // The size is not a block entry and needs its own test. NaN is not finite either, so both
    // kinds of bad number answer 0 before the family's test runs.
    const bool finite = std::isfinite(size()) &&
                        std::all_of(block, block + BRILLIANT_BLOCK_COUNT, [](double v) { return std::isfinite(v); });
    return finite ? BRILLIANT_BASE_CUT::isCorrect() : 0;
}

// The symmetry answer has to come from the class row, since the culet is vertex 86 in the marquise
// and 88 in the others.
int ELONGATED_BRILLIANT_CUT::query(void* out, int kind)
{
    return kind == DIAMOND_QUERY_SYMMETRY_INFO ? AnswerOptimizationInfo(out, nullptr, 0, class_.symmetry, class_.culet)
                                               : BRILLIANT_BASE_CUT::query(out, kind);
}

// ---------------------------------------------------------------------------

PEAR_CUT::PEAR_CUT() : ELONGATED_BRILLIANT_CLONES(kPearClass) {}

PEAR_CUT::PEAR_CUT(const double* block) : ELONGATED_BRILLIANT_CLONES(kPearClass, block, kPearLoops) {}

// With elongation 2 and size 6 the ratio reads (2 + 1) / 2 = 1.5 and the alternative diameter 3 *
// 6 / 2 = 9, which is the ratio times the size. Elongation 1 gives ratio 1.
int PEAR_CUT::getValueById(int id, double* out)
{
    const double e = parameter(BRILLIANT_GIRDLE_RATIO);
    switch (id) {
    case BRILLIANT_ID_GIRDLE_RATIO:
        *out = (e + 1) / 2;
        return 1;
    case BRILLIANT_ID_ALTERNATIVE_DIAMETER:
        *out = (e + 1) * size() / 2;
        return 1;
    default:
        return BRILLIANT_BASE_CUT::getValueById(id, out);
    }
}

// The inverse of getValueById: ratio 1.5 stores 2 * 1.5 - 1 = 2, and diameter 9 at size 6 stores 2
// * 9 / 6 - 1 = 2. Both ids write the same elongation entry and leave the size alone, so setting
// one also moves the other.
int PEAR_CUT::setValueById(int id, const double* in)
{
    switch (id) {
    case BRILLIANT_ID_GIRDLE_RATIO:
        parameterBlock()[BRILLIANT_GIRDLE_RATIO] = 2 * *in - 1;
        return 1;
    case BRILLIANT_ID_ALTERNATIVE_DIAMETER:
        // A size of 0 makes this infinite or NaN, which isCorrect then turns down.
        parameterBlock()[BRILLIANT_GIRDLE_RATIO] = 2 * *in / size() - 1;
        return 1;
    default:
        return BRILLIANT_BASE_CUT::setValueById(id, in);
    }
}

// ---------------------------------------------------------------------------

MARQUISE_CUT::MARQUISE_CUT() : ELONGATED_BRILLIANT_CLONES(kMarquiseClass) {}

MARQUISE_CUT::MARQUISE_CUT(const double* block) : ELONGATED_BRILLIANT_CLONES(kMarquiseClass, block, kMarquiseLoops) {}

// ---------------------------------------------------------------------------

OVAL_CUT::OVAL_CUT() : ELONGATED_BRILLIANT_CLONES(kOvalClass) {}

// The oval needs no loops of its own: it borrows the round brilliant's, and its outline comes from
// the builder shape alone.
OVAL_CUT::OVAL_CUT(const double* block) : ELONGATED_BRILLIANT_CLONES(kOvalClass, block, BrilliantLoops()) {}
