#include "Marking/FullOptimizationMethod.h"

#include <cstring>

FULL_OPTIMIZATION_METHOD::FULL_OPTIMIZATION_METHOD()
{
    setName("Full optimization");
}

int FULL_OPTIMIZATION_METHOD::getSize(STREAM&)
{
    return 0;
}

OPTIMIZATION_METHOD* FULL_OPTIMIZATION_METHOD::clone() const
{
    auto* copy = new FULL_OPTIMIZATION_METHOD();
    copy->setName(getName());
    copy->options = options;
    return copy;
}

OBJECT& ProgramList()
{
    static OBJECT list;
    return list;
}

FULL_OPTIMIZATION_METHOD* FindMethodByName(const char* name)
{
    if (!name) {
        return nullptr;
    }
    for (OBJECT_LINK* link = ProgramList().firstLink(); link; link = link->next()) {
        OBJECT* target = link->target();
        if (!IsFullOptimizationMethod(target)) {
            continue;
        }
        const char* own = target->getName();
        if (own && std::strcmp(own, name) == 0) {
            return static_cast<FULL_OPTIMIZATION_METHOD*>(target);
        }
    }
    return nullptr;
}

void TrimTrailingSpaces(char* text)
{
    if (!text) {
        return;
    }
    size_t n = std::strlen(text);
    while (n > 0 && (text[n - 1] == ' ' || text[n - 1] == '\t')) {
        text[--n] = '\0';
    }
}
