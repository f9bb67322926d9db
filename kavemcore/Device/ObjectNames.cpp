#include "Device/ObjectNames.h"

#include "mainlib/Text.h"

#include "document/Object.h"
#include "ui/Panel.h"

namespace {

bool IsTitledPanel(int type)
{
    return (type >= 1025 && type <= 1177) || (type >= 9216 && type <= 9471);
}

}  // namespace

const char* GetObjectName(const OBJECT* object)
{
    if (!object)
        return nullptr;
    if (IsTitledPanel(object->getType()))
        return const_cast<PANEL*>(static_cast<const PANEL*>(object))->getTitle();
    return object->getName();
}

void SetObjectName(OBJECT* object, const char* name)
{
    if (!object)
        return;
    if (IsTitledPanel(object->getType())) {
        static_cast<PANEL*>(object)->setTitle(name);
        return;
    }
    object->setName(name);
}

NAMED_OBJECT::NAMED_OBJECT(const char* name) : name_(StrDup(name)) {}

NAMED_OBJECT::~NAMED_OBJECT()
{
    delete[] name_;
}

const char* NAMED_OBJECT::getName() const
{
    return name_;
}

void NAMED_OBJECT::setName(const char* name)
{
    char* copy = StrDup(name);
    delete[] name_;
    name_ = copy;
}
