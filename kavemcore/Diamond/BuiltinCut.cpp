#include "Diamond/BuiltinCut.h"

#include <algorithm>
#include <cmath>
#include <memory>

BUILTIN_CUT::BUILTIN_CUT(const BUILTIN_CUT_CLASS& cutClass) : class_(cutClass)
{
    setBlock(cutClass.defaults);
    setCutting(cutClass.guid, cutClass.name);
}

BUILTIN_CUT::BUILTIN_CUT(const BUILTIN_CUT_CLASS& cutClass, const double* block)
    : DIAMOND_PRICE(cutClass.loops(), cutClass.vertexCount, cutClass.boneCount, cutClass.sideCount),
      class_(cutClass)
{
    setBlock(block);
}

void BUILTIN_CUT::setBlock(const double* block)
{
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
    const bool finite = std::isfinite(size()) &&
                        std::all_of(block_, block_ + class_.blockCount, [](double v) { return std::isfinite(v); });
    return finite && blockIsValid() ? DIAMOND_PRICE::isCorrect() : 0;
}
