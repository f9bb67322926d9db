#pragma once
// The "Happy8" and the "Flanders": octagonal brilliants of one
// construction (a cut-cornered outline, an octagonal table, eight stars, a
// scalloped girdle, eight pavilion mains to a culet point and eight lower
// points); the Flanders adds a pavilion facet at the middle of each side.
// x runs across the width, y along the length, z down: the crown lies on
// the negative z side. The two blocks hold the same quantities at
// different places.

#include "Diamond/BuiltinCut.h"

// Where a class keeps each quantity; -1 where it has none.
struct OCTAGON_LAYOUT {
    int table;        // the table vertex at table x W/2 from the centre
    int girdle;       // thickness / W
    int ratio;        // length to width
    int side;         // half-length of the side facets / (W/2)
    int star;         // star facet share
    int lower;        // lower facet share
    int scallop;      // scallop height / pavilion drop
    int sideHeight;   // side pavilion facet height / pavilion drop
    int sideAngle;    // side pavilion facet angle
    int crown;
    int pavilion;
    int corner;       // corner angle of the outline
};

enum : int {
    HAPPY8_KIND = -262,
    FLANDERS_KIND = -261,
    HAPPY8_BLOCK_COUNT = 10,
    FLANDERS_BLOCK_COUNT = 12,
    OCTAGON_VERTEX_COUNT = 57,
};

class KAVEM_API OCTAGON_BRILLIANT_CUT : public BUILTIN_CUT {
public:
    int initVertex() override;
    int getCutSize(STREAM& stream) override;
    int writeCut(STREAM& stream) override;
    // The tag, the block and W; the value table after tags above "CUT1".
    void readCut(STREAM& stream) override;
    int getValueById(int id, double* out) override;
    int setValueById(int id, const double* in) override;
    int query(void* out, int kind) override;

    const OCTAGON_LAYOUT& layout() const { return layout_; }
    double value(int slot) const { return slot >= 0 ? entry(slot) : 0; }

protected:
    OCTAGON_BRILLIANT_CUT(const BUILTIN_CUT_CLASS& cutClass, const OCTAGON_LAYOUT& layout, const char* tag);
    OCTAGON_BRILLIANT_CUT(const BUILTIN_CUT_CLASS& cutClass, const OCTAGON_LAYOUT& layout, const char* tag,
                          const double* block);

    bool blockIsValid() override;
    // After reading a record of this tag number.
    virtual void afterRead(int32_t) {}
    bool flanders() const { return layout_.sideAngle >= 0; }

private:
    const OCTAGON_LAYOUT& layout_;
    const char* tag_;
};

class KAVEM_API HAPPY8_CUT : public BUILTIN_CUT_CLONES<HAPPY8_CUT, OCTAGON_BRILLIANT_CUT> {
public:
    HAPPY8_CUT();
    explicit HAPPY8_CUT(const double* block);

    static const BUILTIN_CUT_CLASS& Class();

protected:
    // Records older than "CUT3" lacked five entries: their defaults.
    void afterRead(int32_t tag) override;
};

class KAVEM_API FLANDERS_CUT : public BUILTIN_CUT_CLONES<FLANDERS_CUT, OCTAGON_BRILLIANT_CUT> {
public:
    FLANDERS_CUT();
    explicit FLANDERS_CUT(const double* block);

    static const BUILTIN_CUT_CLASS& Class();
};

KAVEM_API extern const GUID Happy8CuttingGuid;
KAVEM_API extern const GUID FlandersCuttingGuid;
KAVEM_API extern const OCTAGON_LAYOUT Happy8Layout;
KAVEM_API extern const OCTAGON_LAYOUT FlandersLayout;
