#pragma once
// The measurement overlay of a scanned polished stone: a plain scene
// object that writes the stone's measured values into the scene picture on
// every repaint (profile heights beside the stone, the diameter under it,
// the nearest main-facet angles, facet labels and a proportion table), and
// the engine object that ties the scene to the scanned stone.

#include "KavemApi.h"
#include "Photo/SceneObjects.h"
#include "devoru/Devoru.h"
#include "mainlib/Object.h"

#include <atomic>
#include <cstdint>
#include <string>

class CANVAS;
class FIGURE_ENTRY;
class POLYHEDRON;

enum : int {
    POLISHED_SCAN_LINK_TYPE = 8204,
    MEASUREMENT_OVERLAY_KIND = 8458,  // the factory's kind
    MEASURED_FACET_CODES = 4678,      // int array: facet code per side
};

// A reference-counted source of a scanned stone's measured values by id:
// getValue answers 0 when the value is given (type 2 int, 4 double, 5 the
// measured-array request of document/MeasuredArray.h). Starts with one
// reference.
class KAVEM_API MeasuredValues {
public:
    MeasuredValues() = default;
    MeasuredValues(const MeasuredValues&) = delete;
    MeasuredValues& operator=(const MeasuredValues&) = delete;

    virtual int getValue(int id, int type, void* buffer) = 0;
    void retain() { ++references_; }
    // Deletes the source when the last reference goes.
    void release();

    // Typed reads: true when given.
    bool getDouble(int id, double* out);
    bool getInt(int id, int32_t* out);
    // The elements and count of a measured array (doubles, or 32-bit ints
    // for the facet codes); false when not given.
    bool getArray(int arrayId, const void** elements, int* count);

protected:
    virtual ~MeasuredValues();

private:
    std::atomic<int> references_{1};
};

// The engine object that ties a polished-stone scene to the scanned stone:
// its figure (not owned), its measured values (one reference held) and the
// facet label mode.
class KAVEM_API POLISHED_SCAN_LINK : public OBJECT {
public:
    POLISHED_SCAN_LINK() = default;
    ~POLISHED_SCAN_LINK() override;

    int getType() const override;
    // The scanned stone, or null.
    virtual FIGURE_ENTRY* getFigure();
    // The values with a reference taken (the caller releases it), or null.
    virtual MeasuredValues* getMeasuredValues();
    virtual int getFacetLabelMode();

    void setFigure(FIGURE_ENTRY* figure) { figure_ = figure; }
    // Takes a reference on values (null: none) and drops the old one.
    void setMeasuredValues(MeasuredValues* values);
    void setFacetLabelMode(int mode) { labelMode_ = mode; }

private:
    FIGURE_ENTRY* figure_ = nullptr;
    MeasuredValues* values_ = nullptr;
    int labelMode_ = 0;
};

KAVEM_API bool IsPolishedScanLink(const OBJECT* object);

// The sector of an azimuth (radians) among n sectors from an outline of
// m doubles read as m / 2 points (x, y): 0 for m < 4 or n < 2; for a nearly
// round outline (largest minus smallest squared radius below 5 % of the
// largest) (azimuth / 2 pi n + 0.5, truncated) mod n; otherwise the sample
// whose direction is nearest the azimuth decides, its index scaled to n.
KAVEM_API int OutlineSectorIndex(double azimuth, int m, const double* outline, int n);

// The placement that brings the scanned model into its measurement frame:
// shift by the axis point (4129-4131), then the turn taking the axis
// direction (4132-4134) onto (0, 0, -1), then a turn by 4135 (radians)
// about z when given. The identity when any of the six is missing.
KAVEM_API BASIS StonePlacementFromParameters(MeasuredValues* values);

// Half the length of the sum of vi x vi+1 around the side's ring.
KAVEM_API double FacetArea(const POLYHEDRON& polyhedron, int side);
// The area-weighted centre of the side; false (out untouched) when the
// weight sum is not above 1e-9, so the side has no defined centre.
KAVEM_API bool FacetCentroid(const POLYHEDRON& polyhedron, int side, DEVORU* out);
// The facet name of a code (bits 0-7 kind, 8-15 number): short "P3" or long
// "Pavilion-3", the bare name for number 0. An unknown kind empties the text
// and answers false.
KAVEM_API bool FormatFacetName(std::string* text, int32_t code, bool shortForm);

// The overlay over a POLISHED_SCAN_LINK. Hidden after construction; its
// strip sync shows it and hooks its drawer into the view.
class KAVEM_API MeasurementSceneObject : public PLAIN_SCENE_OBJECT {
public:
    MeasurementSceneObject();
    ~MeasurementSceneObject() override;

    SCENE_DRAWER* drawer(SCENE_DRAWER* existing) override;
    // Shows the overlay and activates it.
    void syncState() override;
    // Takes the drawer out of the view (owner kind 4).
    void release() override;
    // 3 when shown, 1 when hidden.
    int stateFlags() const override;

    // Drawer into the view's main list (kind 3) or out (kind 4), then a
    // redraw (kind 5).
    void setActive(bool on) override;
    // With bit 0 set the shown flag takes bit 1; otherwise nothing.
    void setState(int bits);
    bool isShown() const { return (drawerFlags_ & 1) != 0; }

    // The whole read-out: nothing while hidden.
    void draw(CANVAS& canvas, const BASIS& scenePlacement, double pixelLengthX, double pixelLengthY,
              double centreX, double centreY);

private:
    class DRAWER : public SCENE_DRAWER {
    public:
        explicit DRAWER(MeasurementSceneObject& owner) : owner_(owner) {}
        void draw(CANVAS& canvas, const CONFORM& view, double a, double b, double c, double d) override;
        void drawScaled(CANVAS& canvas, const BASIS& placement, double pixelLengthX, double pixelLengthY,
                        double centreX, double centreY, const DRAW_SCALE* scale) override;

    private:
        MeasurementSceneObject& owner_;
    };
    DRAWER drawer_;
    uint32_t drawerFlags_ = 0;  // bit 0: shown
};

// Registers the overlay's factory (kind 8458) for POLISHED_SCAN_LINK.
KAVEM_API void RegisterMeasurementSceneObject();
