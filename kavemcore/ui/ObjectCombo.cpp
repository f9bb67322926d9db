#include "ui/ObjectCombo.h"

#include "sysdeck/Input.h"

#include <algorithm>

namespace {

constexpr int kCtrlFlags = 0xC;

}  // namespace

OBJECT_COMBO::OBJECT_COMBO(EDIT_PANEL* panel, int x, int y, int width) : OBJECT_FIELD(panel, x, y, width, nullptr) {}

OBJECT_COMBO::~OBJECT_COMBO() = default;

void OBJECT_COMBO::select(OBJECT* object, bool dropPrevious, bool callBack)
{
    OBJECT* previous = getObject();
    if (object == previous) {
        return;
    }
    removeFromHistory(object);
    if (dropPrevious && previous) {
        removeFromHistory(previous);
    }
    if (object) {
        history_.insert(history_.begin(), std::make_unique<OBJECT_REF>(object));
    }
    setObject(object);
    if (callBack && selectCallback) {
        selectCallback(selectArgument, object);
    }
    updateText();
}

void OBJECT_COMBO::selectByUser(OBJECT* object)
{
    select(object, (getkeyflags() & kCtrlFlags) != 0, true);
}

void OBJECT_COMBO::removeFromHistory(OBJECT* object)
{
    std::erase_if(history_, [object](const std::unique_ptr<OBJECT_REF>& ref) {
        OBJECT* target = ref->get();
        return !target || target == object;
    });
}

void OBJECT_COMBO::setSelectCallback(SELECT_CALLBACK callback, void* argument)
{
    selectCallback = callback;
    selectArgument = argument;
}

void OBJECT_COMBO::addFilter(FILTER filter)
{
    if (filter) {
        filters_.push_back(filter);
    }
}

bool OBJECT_COMBO::accepts(const OBJECT* object) const
{
    return filters_.empty() ||
           std::any_of(filters_.begin(), filters_.end(), [object](FILTER f) { return f(object) != 0; });
}

std::vector<OBJECT*> OBJECT_COMBO::history() const
{
    std::vector<OBJECT*> out;
    for (const auto& ref : history_) {
        if (OBJECT* target = ref->get()) {
            out.push_back(target);
        }
    }
    return out;
}
