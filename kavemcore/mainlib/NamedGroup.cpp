#include "mainlib/NamedGroup.h"

#include "glue_vc/Text.h"

NAMED_GROUP::NAMED_GROUP(const char* name) : OBJECT(OBJECT_DELETE_UNLINKED), name_(StrDup(name)) {}

NAMED_GROUP::~NAMED_GROUP()
{
    delete[] name_;
}

int NAMED_GROUP::getType() const
{
    return NAMED_GROUP_TYPE;
}

const char* NAMED_GROUP::getName() const
{
    return name_;
}

void NAMED_GROUP::setName(const char* name)
{
    char* copy = StrDup(name);
    delete[] name_;
    name_ = copy;
}
