#pragma once
// ALIAS_CUT: a registry entry that stands for another cut model under
// another identifier and kind. It owns its target; looking it up yields
// models of the target's class.

#include "document/DiamondPrice.h"

class KAVEM_API ALIAS_CUT : public DIAMOND_PRICE {
public:
    // Owns target; the identifier given, the target's name.
    ALIAS_CUT(int kind, DIAMOND_PRICE* target, const GUID& identifier);
    ~ALIAS_CUT() override;

    // Nothing to build.
    int initVertex() override;
    int cutKind() override;
    // The target's cloneSelf and cloneCutting.
    DIAMOND_PRICE* cloneSelf() override;
    DIAMOND_PRICE* cloneCutting() override;
    // The target's copyCutting.
    int copyCutting(DIAMOND_PRICE* other) override;

    DIAMOND_PRICE* target() const { return target_; }

private:
    int kind_;
    DIAMOND_PRICE* target_;
};
