#pragma once
// DIAMOND_STORAGE: a planned diamond kept apart from its figure: a copy of
// the cut model with its placement, grades, presets, mass and price, and a
// label for lists. Record "DS03" (older "DS01" read).

#include "KavemApi.h"
#include "devoru/Devoru.h"
#include "mainlib/Object.h"

class DIAMOND_PRICE;
class DIAMOND_ENTRY;

enum : int { DIAMOND_STORAGE_TYPE = 0x0540 };

class KAVEM_API DIAMOND_STORAGE : public OBJECT {
public:
    // Empty: no model, no texts, identity placement, category 3.
    DIAMOND_STORAGE();
    // Around a model (owned from then on); values 0, category 3.
    explicit DIAMOND_STORAGE(DIAMOND_PRICE* model);
    ~DIAMOND_STORAGE() override;

    int getType() const override;
    // The label.
    const char* getName() const override;
    void setName(const char* name) override;
    int getSize(STREAM& stream) override;
    // A placement scale other than 0 and 1 is set to 1, reported ("Diamond
    // magnifier is not 1 (%.4f)\n") and applied to the model instead.
    void read(STREAM& stream) override;
    void write(STREAM& stream) override;
    // A loaded stored diamond that nothing links goes with the load's
    // orphans.
    void awake() override;
    const char* getTypeName() const override;

    DIAMOND_STORAGE* clone();
    // The target drops its model and texts and takes copies of this one's.
    void copyTo(DIAMOND_STORAGE& target);
    const char* getCutName() const { return cutName; }
    // Replaces cutName and rebuilds the label.
    void setCutName(const char* name);
    void assignFromFigure(DIAMOND_ENTRY& figure);
    void assignToFigure(DIAMOND_ENTRY& figure);

    char* label = nullptr;
    char* cutName = nullptr;
    DIAMOND_PRICE* model = nullptr;
    BASIS placement;
    int32_t grade1 = 0, grade2 = 0, grade3 = 0;
    double roundedMass = 0;
    double price = 0;
    int32_t preset1 = 0, preset2 = 0, preset3 = 0;
    int32_t roundedPrice = 0;
    int32_t viewValue = 0;
    int32_t presetFlags = 0;
    int32_t word12 = 0;
    int32_t colour = 0;
    int32_t category = 3;
    double mass = 0;
};

KAVEM_API int IsDiamondStorage(const OBJECT* object);
// List order: non-storages first, then category ascending, price
// descending, mass descending; 0 when equal.
KAVEM_API int CompareDiamondStorages(const OBJECT* a, const OBJECT* b);
