#include "scan/defects/Chips.h"

#include "document/DeleteObjects.h"
#include "glue_vc/Text.h"

#include <algorithm>

namespace {

void ReplaceChipName(char*& name, const char* text)
{
    char* copy = text ? StrDup(text) : nullptr;
    delete[] name;
    name = copy;
}

}  // namespace

CHIP::~CHIP() { delete[] name_; }

int CHIP::getType() const { return CHIP_TYPE; }

const char* CHIP::getName() const { return name_; }

void CHIP::setName(const char* name) { ReplaceChipName(name_, name); }

void CHIP::grow()
{
    if (count_ < capacity())
        return;
    points_.resize(2 * points_.size() + 1);
}

void CHIP::insertPoint(const CHIP_POINT& point, int index)
{
    grow();
    index = std::clamp(index, 0, count_);
    std::copy_backward(points_.begin() + index, points_.begin() + count_, points_.begin() + count_ + 1);
    points_[index] = point;
    ++count_;
}

void CHIP::removePoint(int index)
{
    if (count_ < 1)
        return;
    --count_;
    index = std::clamp(index, 0, count_);
    std::copy(points_.begin() + index + 1, points_.begin() + count_ + 1, points_.begin() + index);
}

void CHIP::appendPoint(const CHIP_POINT& point)
{
    grow();
    points_[count_++] = point;
}

void CHIP::shift(double dx, double dy)
{
    if (chipFlags & CHIP_MOVE_MAIN) {
        main.x += dx;
        main.y += dy;
    }
    if (chipFlags & CHIP_MOVE_ALL) {
        for (int i = 0; i < count_; ++i) {
            points_[i].x += dx;
            points_[i].y += dy;
        }
    } else if ((chipFlags & CHIP_MOVE_CURRENT) && current >= 0 && current < count_) {
        points_[current].x += dx;
        points_[current].y += dy;
    }
}

PILE::~PILE()
{
    delete[] name_;
    if (chips.count() > 0) {
        OBJECT holder;
        for (int i = 0; i < chips.count(); ++i)
            if (OBJECT* chip = chips.object(i))
                LinkObjects(&holder, chip);
        chips.clear();
        DeleteObject(&holder);
    }
}

int PILE::getType() const { return PILE_TYPE; }

const char* PILE::getName() const { return name_; }

void PILE::setName(const char* name) { ReplaceChipName(name_, name); }

void PILE::addChip(CHIP* chip)
{
    chips.add(chip, 1);
    chip->pile = this;
}

int IsChip(const OBJECT* object) { return object && object->getType() == CHIP_TYPE ? 1 : 0; }

int IsPile(const OBJECT* object) { return object && object->getType() == PILE_TYPE ? 1 : 0; }
