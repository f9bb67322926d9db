#pragma once
// The pear, the marquise and the oval: members of the brilliant family
// with their own kinds, cuttings, topologies and builders. The pear
// reads its girdle ratio as (e + 1) / 2 of the block's elongation e.

#include "Geometry/DIAMOND/BrilliantCut.h"

class KAVEM_API PEAR_CUT : public BRILLIANT_BASE_CUT {
public:
    PEAR_CUT();
    explicit PEAR_CUT(const double* block);

    int initVertex() override;
    int cutKind() override;
    const GUID* originalCuttingGuid() override;
    DIAMOND_PRICE* cloneSelf() override;
    DIAMOND_PRICE* cloneCutting() override;
    // The family's test with every block entry and the size finite.
    int isCorrect() override;
    // Ids 10 and 32 through the pear's elongation; others as the family.
    int getValueById(int id, double* out) override;
    int setValueById(int id, const double* in) override;
    int query(void* out, int kind) override;
};

class KAVEM_API MARQUISE_CUT : public BRILLIANT_BASE_CUT {
public:
    MARQUISE_CUT();
    explicit MARQUISE_CUT(const double* block);

    int initVertex() override;
    int cutKind() override;
    const GUID* originalCuttingGuid() override;
    DIAMOND_PRICE* cloneSelf() override;
    DIAMOND_PRICE* cloneCutting() override;
    // The family's test with every block entry and the size finite.
    int isCorrect() override;
    int query(void* out, int kind) override;
};

class KAVEM_API OVAL_CUT : public BRILLIANT_BASE_CUT {
public:
    OVAL_CUT();
    explicit OVAL_CUT(const double* block);

    int initVertex() override;
    int cutKind() override;
    const GUID* originalCuttingGuid() override;
    DIAMOND_PRICE* cloneSelf() override;
    DIAMOND_PRICE* cloneCutting() override;
    // The family's test with every block entry and the size finite.
    int isCorrect() override;
    int query(void* out, int kind) override;
};

KAVEM_API extern const GUID PearCuttingGuid;
KAVEM_API extern const GUID MarquiseCuttingGuid;
KAVEM_API extern const GUID OvalCuttingGuid;
// The face loops, ended by 0xFFFF: the pear's 88 sides over 89 vertices
// (55 unused), the marquise's 87 over 87.
KAVEM_API const uint16_t* PearLoops();
KAVEM_API const uint16_t* MarquiseLoops();
