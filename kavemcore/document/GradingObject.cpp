#include "document/GradingObject.h"

namespace {

constexpr int32_t kFlagOption = 87;

}  // namespace

GradingObject::~GradingObject() = default;

bool GradingObject::setOption(intptr_t value, int code)
{
    if (code != GRADING_OPTION_FLAG) {
        return false;
    }
    GRADING_OPTION record{kFlagOption, static_cast<int32_t>(value)};
    return setOption(reinterpret_cast<intptr_t>(&record), GRADING_OPTION_RECORD);
}

bool GradingObject::getOption(void* out, int code)
{
    if (code != GRADING_OPTION_FLAG) {
        return false;
    }
    GRADING_OPTION record{kFlagOption, 0};
    if (!getOption(&record, GRADING_OPTION_RECORD)) {
        return false;
    }
    *static_cast<int32_t*>(out) = record.flag;
    return true;
}

int GradingObject::startDiamondCount()
{
    return 0;
}

int GradingObject::setStartDiamond(DIAMOND_PRICE*)
{
    return 0;
}
