/*
 * Forwards cloning and copying to the target, answering null or 0 when there is none; the target
 * is deleted with the alias, so it must come from new and have no other owner.
 */
#include "Diamond/CuttingAlias.h"

ALIAS_CUT::ALIAS_CUT(int kind, DIAMOND_PRICE* target, const GUID& identifier) : kind_(kind), target_(target)
{
    setCutting(identifier, target ? target->cuttingName() : nullptr);
}

ALIAS_CUT::~ALIAS_CUT()
{
    delete target_;
}

int ALIAS_CUT::initVertex()
{
    return 1;
}

int ALIAS_CUT::cutKind()
{
    return kind_;
}

DIAMOND_PRICE* ALIAS_CUT::cloneSelf()
{
    return target_ ? target_->cloneSelf() : nullptr;
}

DIAMOND_PRICE* ALIAS_CUT::cloneCutting()
{
    return target_ ? target_->cloneCutting() : nullptr;
}

int ALIAS_CUT::copyCutting(DIAMOND_PRICE* other)
{
    return target_ ? target_->copyCutting(other) : 0;
}
