#pragma once
// The outline polygon figure: a flat 32-corner polygon in the plane x = 0
// whose outline follows six proportions of a pear shape, edited through
// the property interface ("Parameters" values panel). With "Auto" on the
// figure follows every change of a proportion.
//
// Main thread only.

#include "KavemApi.h"
#include "devoru/Devoru.h"
#include "document/Figures.h"
#include "document/PropertySet.h"

enum : int {
    POLYGON_FIGURE_TYPE = 0x0A04,
    OUTLINE_POINT_COUNT = 32,
    OUTLINE_FIGURE_CHANGED = 4098,  // notified after a proportion changed with Auto on
};

// Ids: 4096 "Point" (32), 4097 "Parameter" (4), 4099 "Auto", 4100 "Step";
// 0x32000-0x32005 the proportions L/W, vp (degrees), vLh, vs, Lhd/L and
// L/Lhd (parameters 8192-8197); 0x42000-0x42005 the step each
// proportion's edit uses.
class KAVEM_API OUTLINE_PARAMETERS : public COUNTED_CALLBACK_LIST {
public:
    // The defaults and their outline (the unit circle when it cannot be
    // built).
    OUTLINE_PARAMETERS();

    int listIds(int* ids, int* count) override;
    int describe(int id, int kind, PROPERTY_DESCRIPTOR* out) override;
    int getValue(int id, int type, void* out) override;
    int setValue(int id, int type, const void* in) override;

    // Parameters 8192-8197; 1 for another number.
    virtual int getParameter(int number, double* out);
    // Sets the parameter and rebuilds the outline: 0 when built; else the
    // builder's code with the parameter and the outline as they were. A
    // value that is not finite (and an L/Lhd not above 0) is refused (1).
    virtual int setParameter(int number, double x);
    // Outline point i; 1 outside 0..31.
    virtual int getPoint(int i, DEVORU2* out);
    // The step a proportion's edit uses.
    virtual int stepAddress(int number, double** out);
    virtual int setStep(double step);

    bool automatic() const { return flags & 1; }

    int32_t flags = 1;
    struct LIMITS {
        double minimum, maximum;
        int32_t id, decimals;
    } limits{};
    double step = 1.0;
    double lengthToWidth = 1.5;
    double tipAngle = 5.0;
    double headOffset = 0.0;
    double squareness = 0.02;
    double headRatio = 0.34;
    double smallStep = 1.0;
    double largeStep = 1.0;
    DEVORU2 outline[OUTLINE_POINT_COUNT];
    DEVORU2 spare[OUTLINE_POINT_COUNT];

private:
    int buildOutline(DEVORU2* out) const;
    double* parameterField(int number);
};

class KAVEM_API POLYGON_FIGURE : public FIGURE_ENTRY {
public:
    // Takes one reference of the parameters and owns the polyhedron; named
    // "Polygon %i".
    POLYGON_FIGURE(OUTLINE_PARAMETERS* parameters, POLYHEDRON* polyhedron);
    ~POLYGON_FIGURE() override;

    int getType() const override;
    const char* getTypeName() const override;

    bool hasParameters() const { return parameters != nullptr; }
    // "Parameters" while it has parameters, else null.
    const char* commandText(int action) const;
    // Action 1: the "Parameters" values panel at (x, y). 1 when opened.
    int command(int action, int x, int y);
    // The vertices from the outline and the side planes recomputed; with
    // pulse a state pulse queued.
    void followOutline(bool pulse = true);

    OUTLINE_PARAMETERS* parameters;
    POLYHEDRON* polyhedron;
};

// "Create 2-dim diamond": a new outline figure with the default proportions,
// announced and handed to the colour panels.
KAVEM_API POLYGON_FIGURE* CreateOutlinePolygonFigure(void* argument);
