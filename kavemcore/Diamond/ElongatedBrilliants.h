#pragma once
// The pear, the marquise and the oval: members of the brilliant family
// with their own kinds, cuttings, topologies and builders. The pear
// reads its girdle ratio as (e + 1) / 2 of the block's elongation e.

#include "GeometryModels/BrilliantCut.h"

// What an elongated member shares with the others, apart from its
// topology: cutting, kind, builder shape (a BRILLIANT_SHAPE) and the
// symmetry order and culet of its kind-1 answer.
struct ELONGATED_BRILLIANT_CLASS {
    const GUID* guid;
    const char* name;
    int kind;
    int shape;
    intptr_t symmetry;
    const uint16_t* culet;
};

class KAVEM_API ELONGATED_BRILLIANT_CUT : public BRILLIANT_BASE_CUT {
public:
    int initVertex() override;
    int cutKind() override;
    const GUID* originalCuttingGuid() override;
    // The concrete class over this block with the values, rebuilt.
    DIAMOND_PRICE* cloneSelf() override;
    // A default object of the concrete class with the block and values.
    DIAMOND_PRICE* cloneCutting() override;
    // The family's test with every block entry and the size finite.
    int isCorrect() override;
    int query(void* out, int kind) override;

protected:
    // Default object: the family's block and the class's cutting; no
    // topology.
    explicit ELONGATED_BRILLIANT_CUT(const ELONGATED_BRILLIANT_CLASS& cutClass);
    // The given block over the topology; no cutting (copyValues brings it).
    ELONGATED_BRILLIANT_CUT(const ELONGATED_BRILLIANT_CLASS& cutClass, const double* block, const uint16_t* loops);

    virtual ELONGATED_BRILLIANT_CUT* makeModel(const double* block) const = 0;
    virtual ELONGATED_BRILLIANT_CUT* makeDefault() const = 0;

private:
    const ELONGATED_BRILLIANT_CLASS& class_;
};

// makeModel and makeDefault of the concrete class Cut.
template <class Cut>
class ELONGATED_BRILLIANT_CLONES : public ELONGATED_BRILLIANT_CUT {
protected:
    using ELONGATED_BRILLIANT_CUT::ELONGATED_BRILLIANT_CUT;
    ELONGATED_BRILLIANT_CUT* makeModel(const double* block) const override { return new Cut(block); }
    ELONGATED_BRILLIANT_CUT* makeDefault() const override { return new Cut(); }
};

class KAVEM_API PEAR_CUT : public ELONGATED_BRILLIANT_CLONES<PEAR_CUT> {
public:
    PEAR_CUT();
    explicit PEAR_CUT(const double* block);

    // Ids 10 and 32 through the pear's elongation; others as the family.
    int getValueById(int id, double* out) override;
    int setValueById(int id, const double* in) override;
};

class KAVEM_API MARQUISE_CUT : public ELONGATED_BRILLIANT_CLONES<MARQUISE_CUT> {
public:
    MARQUISE_CUT();
    explicit MARQUISE_CUT(const double* block);
};

class KAVEM_API OVAL_CUT : public ELONGATED_BRILLIANT_CLONES<OVAL_CUT> {
public:
    OVAL_CUT();
    explicit OVAL_CUT(const double* block);
};

KAVEM_API extern const GUID PearCuttingGuid;
KAVEM_API extern const GUID MarquiseCuttingGuid;
KAVEM_API extern const GUID OvalCuttingGuid;
// The face loops, ended by 0xFFFF: the pear's 88 sides over 89 vertices
// (55 unused), the marquise's 87 over 87.
KAVEM_API const uint16_t* PearLoops();
KAVEM_API const uint16_t* MarquiseLoops();
