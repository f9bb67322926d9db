#pragma once
// OBJECT_LAYER: a slab of a figure between two planes given in the
// figure's own coordinates, with the figure's sections by both planes.
// Record "LY01". Main thread only.

#include "KavemApi.h"
#include "devoru/Devoru.h"
#include "document/Object.h"

class PLANE_SECTION;

enum : int {
    OBJECT_LAYER_TYPE = 0x0D00,
    LAYER_PANEL_TYPE = 0x0422,
};

enum : int { LAYER_LOADED = 1 };

class KAVEM_API OBJECT_LAYER : public OBJECT {
public:
    // Normal (0, 0, 1), offsets -0.09 and 0.09; with an owner figure linked
    // as its child and centred on the figure's vertex centre; updated.
    explicit OBJECT_LAYER(OBJECT* owner = nullptr);
    // Offsets -t/2 and t/2 over the figure's placement scale, centred the
    // same way; colours 187, 242, 254; updated.
    OBJECT_LAYER(OBJECT* owner, double thickness);
    ~OBJECT_LAYER() override;

    int getType() const override;
    const char* getName() const override;
    void setName(const char* name) override;
    // Record "LY01": 80 + the name's and the owner reference's sizes.
    int getSize(STREAM& stream) override;
    // Sets the loaded flag; links the stored owner; planes kept as stored.
    void read(STREAM& stream) override;
    void write(STREAM& stream) override;
    // Runs update.
    void awake() override;
    const char* getTypeName() const override;

    // Rebuilds both sections from the owner figure's polyhedron and the
    // thickness; without an owner neither exists and the thickness is 0.
    virtual void update();

    // Gives both sections, when they exist, the state value as their tag
    // (4 while the layer is being changed, 0 after).
    void setSectionState(int value);

    void setPlane1(const PLANE& plane) { plane1 = plane; }
    void setPlane2(const PLANE& plane) { plane2 = plane; }
    // Scales both plane offsets by the factor (the figure's model was
    // scaled by it).
    void scale(double factor);
    // A new layer of the same owner with the same planes, colours and name.
    OBJECT_LAYER* clone();
    // A new layer linked to owner with this layer's planes, updated.
    OBJECT_LAYER* cloneForOwner(OBJECT* owner);

    int isLoaded() const { return flags_ & LAYER_LOADED; }
    void setLoaded() { flags_ |= LAYER_LOADED; }

    PLANE_SECTION* section1 = nullptr;
    PLANE_SECTION* section2 = nullptr;
    PLANE plane1;
    PLANE plane2;
    char* name = nullptr;
    double thickness = 0;
    int32_t colour1 = 0, colour2 = 0, colour3 = 0;
    int32_t word = 0;
    int32_t massesValid = 0;
    double massBeyond1 = 0, massInside = 0, massBeyond2 = 0;

private:
    void dropSections();
    void centreOn(OBJECT* owner);

    int32_t flags_ = 0;
};

// 1 for a non-null object of type 0x0D00-0x0DFF.
KAVEM_API int IsLayer(const OBJECT* object);
