#pragma once
// A placement shown as seven values (three angles in degrees, three shifts,
// the magnification) for the values panel.

#include "KavemApi.h"
#include "document/PropertySet.h"

class BASIS;

// Reads and writes one placement; both answer 1 on success, 0 when there is
// nothing to read or write.
class KAVEM_API PLACEMENT_ACCESSOR {
public:
    virtual ~PLACEMENT_ACCESSOR();
    virtual int get(BASIS& out) = 0;
    virtual int set(const BASIS& in) = 0;
    virtual void destroy() { delete this; }
};

// Over a placement the caller keeps (may be null).
class KAVEM_API PLACEMENT_COPY_ACCESSOR : public PLACEMENT_ACCESSOR {
public:
    explicit PLACEMENT_COPY_ACCESSOR(BASIS* basis) : basis_(basis) {}
    int get(BASIS& out) override;
    int set(const BASIS& in) override;

private:
    BASIS* basis_;
};

// Value ids 2-8: "Angle Ox", "Angle Oy", "Angle Oz", "Trans Ox", "Trans Oy",
// "Trans Oz", "Magn"; bit id - 2 of the mask says which are described. All
// seven are listed, read and written whatever the mask.
class KAVEM_API PLACEMENT_PROPERTIES : public CALLBACK_LIST {
public:
    // Takes over the accessor (may be null).
    PLACEMENT_PROPERTIES(PLACEMENT_ACCESSOR* accessor, int mask = -1);
    ~PLACEMENT_PROPERTIES() override;

    int listIds(int* ids, int* count) override;
    int describe(int id, int kind, PROPERTY_DESCRIPTOR* out) override;
    int getValue(int id, int type, void* out) override;
    int setValue(int id, int type, const void* in) override;

private:
    PLACEMENT_ACCESSOR* accessor_;
    int mask_;
};
