#pragma once
// FULL_BASIS: a stand-alone document object that carries one placement
// with a two-bit mode and two offsets. Panels and processes link it to the
// objects it concerns (an image's camera placement, a rotation handed to a
// figure); it is deleted with its last link.

#include "KavemApi.h"
#include "devoru/Devoru.h"
#include "mainlib/Object.h"

enum : int {
    FULL_BASIS_TYPE = 0x1160,  // 4448
};

class KAVEM_API FULL_BASIS : public OBJECT {
public:
    // The placement; mode and both offsets 0.
    explicit FULL_BASIS(const BASIS& basis);

    int getType() const override;
    // Record "FB02": 100 bytes.
    int getSize(STREAM& stream) override;
    // An older tag than "FB02" carries the placement only; mode and
    // offsets keep their values.
    void read(STREAM& stream) override;
    void write(STREAM& stream) override;
    // A loaded basis no record links (a live video window stores its
    // position in its own record too) goes with the load's other orphans.
    void awake() override;
    const char* getTypeName() const override;

    // Replaces mode bits 0-1 with those of mode (the other bits stay) and
    // sets both offsets; answers offset2.
    double setMode(int mode, double offset1, double offset2);
    // Answers mode bits 0-1; writes the placement into out when out is not
    // null. With bits 0-1 clear the stored placement; otherwise the
    // placement inverted, its shift lowered by offset1 in y and offset2 in
    // z, and inverted back, with flags 0.
    int getTransform(BASIS* out) const;

    BASIS placement;
    int32_t mode;
    double offset1;  // subtracted from the inverse shift's y
    double offset2;  // subtracted from the inverse shift's z
};

// When basis is a FULL_BASIS and target is given: a figure target moves
// by the placement, a layer target is moved by it with its figure. Any
// other object, or no target, does nothing.
KAVEM_API void ApplyFullBasis(OBJECT* basis, OBJECT* target, OBJECT* owner);

// The FULL_BASIS linked to object most recently, or null.
KAVEM_API FULL_BASIS* FindLinkedFullBasis(const OBJECT* object);
// Removes every link of object to a FULL_BASIS (each is deleted with its
// last link).
KAVEM_API void UnlinkFullBases(OBJECT* object);
