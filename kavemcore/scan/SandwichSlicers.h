#pragma once
// Slicers that cut the polyhedra of one inclusion, threshold by threshold,
// into a bottom layer and the rest, with respect to a diamond planned in
// the stone. The deepest point of the inclusion is its vertex farthest
// inside the diamond (smallest signed distance to the diamond's surface);
// a threshold t is the thickness of the layer above that level, towards
// the surface. PlaneSlicer measures it along the surface normal at the
// surface point nearest to the deepest vertex; FacetSlicer against all the
// diamond's facets that face that way, moved outwards by t.
//
// Geometry is in the inclusion's own coordinates; thresholds are in world
// units (millimetres) and are divided by the inclusion placement's scale.
// Polyhedron lists are PtrArrays of POLYHEDRON pointers. Main thread only.

#include "KavemApi.h"
#include "devoru/Devoru.h"
#include "glue_vc/PtrArray.h"

#include <string>
#include <vector>

class DIAMOND_ENTRY;
class IInclusion;
class INCLUSION_3D;
class INCLUSION_PARTS;
class OBJECT;
class POLYHEDRON;

class KAVEM_API SandwichSlicer {
public:
    SandwichSlicer(const SandwichSlicer&) = delete;
    SandwichSlicer& operator=(const SandwichSlicer&) = delete;

    // The next part: true when one was produced, and then remainder (the
    // geometry of the remainder before this step; the whole inclusion at
    // the first), cut (the pieces on the near side of this step's cut),
    // the grade text of the cut and the threshold used are written to the
    // outputs that are given. New geometry belongs to the caller. False
    // leaves every output as it was.
    virtual bool nextPart(IInclusion** remainder, IInclusion** cut, std::string* gradeText, double* threshold) = 0;
    // The geometry of the current remainder; true when it holds polyhedra.
    virtual bool remainder(IInclusion** geometry);
    // Appends a part entry for part at the threshold to record.
    virtual void addPartRecord(INCLUSION_PARTS& record, OBJECT* part, double threshold);
    // The world position and normal of the reference point and the
    // inclusion's size; answers whether the set-up found them.
    virtual bool referencePoints(DEVORU* point, DEVORU* normal, double* size);
    // Deletes the remainder's polyhedra when it owns them.
    virtual ~SandwichSlicer();

    // Replaces the remainder by the list's polyhedra (deleting the old ones
    // when owned); owns tells whether the new ones are the slicer's.
    void setWorkList(const PtrArray& list, bool owns);

    const PtrArray& workList() const { return work; }
    const std::vector<double>& thresholdList() const { return thresholds; }

protected:
    SandwichSlicer() = default;

    // Steps past thresholds within 1e-8 of the one before; false when none
    // is left, else the next one in t.
    bool nextThreshold(double& t);
    // The part entry's planes; none by default.
    virtual void partPlanes(std::vector<PLANE>& planes, double threshold) const;
    // The remainder and the source start as the polyhedra, not owned.
    void takeSource(const PtrArray& polyhedra);
    // The same with the polyhedra of a geometry tree.
    void takeSource(IInclusion* geometry);
    // Takes the placement's scale; false when the set-up cannot be made
    // (no diamond, no polyhedron or a scale that is not positive).
    bool startSetUp(const BASIS& placement, const DIAMOND_ENTRY* diamond);
    // Size and thresholds once the reference is known.
    void finishSetUp(const std::vector<double>& given);

    PtrArray work;
    bool ownsWork = false;
    PtrArray source;  // the inclusion's polyhedra, not owned
    std::vector<double> thresholds;
    size_t cursor = 0;
    double scale = 1;
    bool hasReference = false;
    DEVORU referencePoint{0, 0, 0};
    DEVORU referenceNormal{0, 0, 0};
    double size = 0;
};

class KAVEM_API PlaneSlicer final : public SandwichSlicer {
public:
    // For the sandwich construction: the deepest vertex through whole
    // polyhedra (the inclusion's placement; the polyhedra stay the
    // caller's and must outlive the slicer).
    PlaneSlicer(const INCLUSION_3D& inclusion, const DIAMOND_ENTRY* diamond, const PtrArray& polyhedra,
                const std::vector<double>& thresholds);
    // For previews: the polyhedra of the geometry, vertex by vertex.
    PlaneSlicer(IInclusion* geometry, const BASIS& placement, const DIAMOND_ENTRY* diamond,
                const std::vector<double>& thresholds);

    bool nextPart(IInclusion** remainder, IInclusion** cut, std::string* gradeText, double* threshold) override;

    const DEVORU& normal() const { return planeNormal_; }
    double offset() const { return planeOffset_; }

private:
    void setUp(const BASIS& placement, const DIAMOND_ENTRY* diamond, const std::vector<double>& given, bool perPoint);
    void partPlanes(std::vector<PLANE>& planes, double threshold) const override;

    DEVORU planeNormal_{0, 0, 0};
    double planeOffset_ = 0;
};

class KAVEM_API FacetSlicer final : public SandwichSlicer {
public:
    // As the PlaneSlicer constructors.
    FacetSlicer(const INCLUSION_3D& inclusion, const DIAMOND_ENTRY* diamond, const PtrArray& polyhedra,
                const std::vector<double>& thresholds);
    FacetSlicer(IInclusion* geometry, const BASIS& placement, const DIAMOND_ENTRY* diamond,
                const std::vector<double>& thresholds);

    bool nextPart(IInclusion** remainder, IInclusion** cut, std::string* gradeText, double* threshold) override;

    // The front facets and the back plane, in inclusion coordinates.
    const std::vector<PLANE>& planes() const { return planes_; }

private:
    void setUp(const BASIS& placement, const DIAMOND_ENTRY* diamond, const std::vector<double>& given, bool perPoint);

    std::vector<PLANE> planes_;
    DEVORU shift_{0, 0, 0};
    DEVORU direction_{0, 0, 0};
    // Largest coordinate of the diamond's hull, its back plane and the
    // inclusion, in inclusion coordinates.
    double reach_ = 0;
};

// Each polyhedron of the list cut by the plane, keeping n | x + d <= 0
// (inner) or the other side (outer, by the reversed plane); each side only
// when its list or flag is asked for. A piece with a vertex and a side
// counts: the flag is set and the piece appended; without a list the
// walk stops at the first counting piece. Pieces belong to the caller.
KAVEM_API void CutPolyhedraByPlane(PtrArray* inner, bool* innerFlag, PtrArray* outer, bool* outerFlag,
                                   const PLANE& plane, const PtrArray& polyhedra);
KAVEM_API void ClipPolyhedraByPlane(PtrArray* list, bool* flag, const PLANE& plane, const PtrArray& polyhedra);
// The same walk with the common part of each polyhedron and body.
KAVEM_API void IntersectPolyhedraWith(PtrArray* list, bool* flag, const POLYHEDRON& body, const PtrArray& polyhedra);
// A non-convex inclusion node per polyhedron with vertices and sides (a
// copy); one node alone, several in a group in list order; null when none.
KAVEM_API IInclusion* PolyhedraToGeometry(const PtrArray& polyhedra);
// Deletes the listed polyhedra and empties the list.
KAVEM_API void DeletePolyhedra(PtrArray& polyhedra);
