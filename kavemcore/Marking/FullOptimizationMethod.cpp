#include "Marking/FullOptimizationMethod.h"

#include "document/DeleteObjects.h"

#include <cstring>

METHOD_STEP_LINK::METHOD_STEP_LINK(OBJECT* method) : OBJECT_REF(method) {}

OPTIMIZATION_METHOD* METHOD_STEP_LINK::method()
{
    OBJECT* target = get();
    return IsOptimizationMethod(target) ? static_cast<OPTIMIZATION_METHOD*>(target) : nullptr;
}

void METHOD_STEP_LINK::setThreadCount(int count)
{
    const uint32_t bits = (static_cast<uint32_t>(count) << STEP_THREAD_SHIFT) & STEP_THREAD_MASK;
    stepFlags = (stepFlags & ~STEP_THREAD_MASK) | bits;
}

FULL_OPTIMIZATION_METHOD::FULL_OPTIMIZATION_METHOD()
{
    setName("Full optimization");
}

FULL_OPTIMIZATION_METHOD::~FULL_OPTIMIZATION_METHOD()
{
    OBJECT holder;
    bool holds = false;
    while (METHOD_STEP_LINK* link = first_) {
        first_ = link->next;
        if (OBJECT* step = link->get()) {
            LinkObjects(&holder, step);
            holds = true;
        }
        delete link;
    }
    last_ = nullptr;
    if (holds)
        DeleteObject(&holder);
}

void FULL_OPTIMIZATION_METHOD::awake()
{
    OPTIMIZATION_METHOD::awake();
    for (METHOD_STEP_LINK* link = first_; link; link = link->next)
        if (OBJECT* step = link->get())
            step->awake();
}

METHOD_STEP_LINK* FULL_OPTIMIZATION_METHOD::addStep(OPTIMIZATION_METHOD* method)
{
    if (!method)
        return nullptr;
    auto* link = new METHOD_STEP_LINK(method);
    link->prev = last_;
    (last_ ? last_->next : first_) = link;
    last_ = link;
    return link;
}

void FULL_OPTIMIZATION_METHOD::removeStep(OPTIMIZATION_METHOD* method)
{
    if (!method)
        return;
    for (METHOD_STEP_LINK* link = first_; link; link = link->next) {
        if (link->get() != method)
            continue;
        (link->prev ? link->prev->next : first_) = link->next;
        (link->next ? link->next->prev : last_) = link->prev;
        delete link;
        return;
    }
}

int FULL_OPTIMIZATION_METHOD::stepCount() const
{
    int n = 0;
    for (const METHOD_STEP_LINK* link = first_; link; link = link->next)
        ++n;
    return n;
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
    for (METHOD_STEP_LINK* link = first_; link; link = link->next) {
        OPTIMIZATION_METHOD* step = link->method();
        if (!step)
            continue;
        if (METHOD_STEP_LINK* added = copy->addStep(step->clone()))
            added->stepFlags = link->stepFlags;
    }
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
