#include "Device/ObjectNames.h"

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
