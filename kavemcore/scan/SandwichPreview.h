#pragma once
// The sandwich panel's preview object: the rings of its threshold levels
// around a reference axis, and the layers a cut would take off, shown in
// the current scene while the panel is open. The panel empties and fills
// it; the object owns what its lists hold. Main thread only.

#include "KavemApi.h"
#include "devoru/Devoru.h"
#include "mainlib/Object.h"

#include <memory>
#include <vector>

class IInclusion;
class POLYHEDRON;

enum : int {
    SANDWICH_PREVIEW_TYPE = 1325,
};

class KAVEM_API SandwichPreview : public OBJECT {
public:
    SandwichPreview();
    // Releases the geometries and polyhedra.
    ~SandwichPreview() override;
    SandwichPreview(const SandwichPreview&) = delete;
    SandwichPreview& operator=(const SandwichPreview&) = delete;

    int getType() const override;
    const char* getTypeName() const override;

    // Releases every geometry and polyhedron and empties the ring lists.
    void clear();
    // Takes the geometry (null is ignored).
    void addGeometry(IInclusion* geometry);
    // Takes the polyhedron (null is ignored).
    void addPolyhedron(POLYHEDRON* polyhedron);
    void addRing(double position, double radius);

    DEVORU referencePoint{0, 0, 0};
    DEVORU normal{1, 0, 0};  // the rings' axis
    double size = 0;
    std::vector<double> positions;  // along the normal
    std::vector<double> radii;      // one per position
    std::vector<std::unique_ptr<POLYHEDRON>> polyhedra;
    std::vector<IInclusion*> geometries;  // each destroy()ed by clear()
};

// 1 for a non-null object of type SANDWICH_PREVIEW_TYPE.
KAVEM_API int IsSandwichPreview(const OBJECT* object);
