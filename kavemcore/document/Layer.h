#pragma once
// OBJECT_LAYER: a slab of a figure between two planes given in the
// figure's own coordinates, with the figure's sections by both planes.
// Record "LY01". Main thread only.

#include "KavemApi.h"
#include "devoru/Devoru.h"
#include "mainlib/Object.h"

class PLANE_SECTION;
class POLYHEDRON;

enum : int {
    OBJECT_LAYER_TYPE = 0x0D00,
    INSTRUMENT_TYPE = 0x0D01,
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

    // The masses in carats beyond plane 1, between the planes and beyond
    // plane 2, computed once until the next update; any out may be null.
    // Answers 1, or 0 (outs untouched) without an owner figure with
    // geometry.
    int masses(double* beyond1, double* inside, double* beyond2);
    // Moves the layer by a world motion: the motion is taken into the
    // owner figure's frame, the planes follow it and their distance is
    // scaled about their middle. Without an owner only the update runs.
    void transform(const BASIS& motion);
    // Both planes mapped by the placement: normals turned, offsets
    // scale * d - (turned normal | shift).
    void setFromPlanes(const CONFORM& placement);
    // Plane 1 becomes the opposite of plane 2 and plane 2 the opposite of
    // plane 1.
    void flip();
    void flipAndUpdate();
    // Both planes become the world plane (normalised; (0, 0, 1, 0) for a
    // vanishing normal), taken into the owner figure's frame. No update.
    void setFromWorldPlane(const PLANE& plane);
    // The source's planes and colours, re-expressed in this layer's figure
    // frame when the figures differ; the source's name; updated.
    void assignFrom(OBJECT_LAYER& source);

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

// A layer whose sections lie on the owner figure's extreme points across
// plane 1 and whose thickness is the figure's extent across it. Named
// "Instrument"; its figure is the first linked one of any kind.
class KAVEM_API INSTRUMENT : public OBJECT_LAYER {
public:
    explicit INSTRUMENT(OBJECT* owner = nullptr);

    int getType() const override;
    void update() override;
};

// (-n, -d).
KAVEM_API PLANE OppositePlane(const PLANE& plane);

// The layer's owner figure polyhedron clipped by the planes (the part with
// n | p + d <= 0 of each), or null when nothing is left or there is no
// figure.
KAVEM_API POLYHEDRON* ClipFigureByPlanes(OBJECT_LAYER& layer, const PLANE* planes, int count);
// A new fragment figure of the polyhedron (owned from then on) with the
// layer's owner figure placement; null (the polyhedron deleted) without
// an owner figure or for a null polyhedron.
KAVEM_API OBJECT* NewLayerPiece(OBJECT_LAYER& layer, POLYHEDRON* polyhedron);

// Splits the owner figure at the layer: A = the part beyond plane 1, B =
// the part beyond plane 2, A the one of smaller volume. keep 1 makes a
// fragment of A named "Small " + figure name, keep 2 one of B named
// "Large " + figure name. Answers the new figure or null.
KAVEM_API OBJECT* MakeLayerPiece(OBJECT_LAYER& layer, int keep);

// 1 for a non-null object of type 0x0D00-0x0DFF.
KAVEM_API int IsLayer(const OBJECT* object);
