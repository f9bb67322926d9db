#pragma once
// Restriction objects that stand for planned diamonds at a size: one
// stored diamond (its cut model in its placement; type 1327) or every
// diamond of a solution (type 1328). They refer to what they name and own
// nothing.

#include "KavemApi.h"
#include "mainlib/Object.h"

class DIAMOND_STORAGE;
class MARKING;

class KAVEM_API DIAMOND_BOUNDARY : public OBJECT {
public:
    DIAMOND_BOUNDARY(const DIAMOND_STORAGE* diamond, double size) : diamond(diamond), size(size) {}
    int getType() const override;
    const char* getTypeName() const override;

    const DIAMOND_STORAGE* diamond;  // may be null
    double size;
};

class KAVEM_API MARKING_BOUNDARY : public OBJECT {
public:
    MARKING_BOUNDARY(const MARKING* marking, double size) : marking(marking), size(size) {}
    int getType() const override;
    const char* getTypeName() const override;

    const MARKING* marking;  // may be null
    double size;
};
