#pragma once
// Plug-in faces of the open model's objects that the automation root hands
// out: the recycler of removed inclusions.

#include "devoru/Devoru.h"
#include "viewer/automation/VitrelPluginContract.h"

constexpr GUID IID_IVitrelRecyclerAutomation = MakeGuid("{1DBF3887-F254-461E-AF15-05E5DEE8D1DF}");

// A bin of inclusions taken out of the open model, newest first.
class IVitrelRecyclerAutomation : public IVitrelAuto {
public:
    virtual int GetCount() = 0;
    // The entry's name; null for an index at or past the count.
    virtual const char* GetEntryName(int index) = 0;
    virtual bool IsValidIndex(int index) = 0;
    // Puts the entry back into the open model's tree.
    virtual bool Restore(int index) = 0;
    // Deletes every entry.
    virtual bool Empty() = 0;
};

class POLYHEDRON;

// One weight section of the open model (not counted: the model makes and
// deletes its sections).
class IVitrelLayer {
public:
    virtual int Reserved1() const { return 0; }
    virtual bool IsValid() const = 0;
    virtual const char* GetText() const = 0;
    virtual double GetWeight() const = 0;
    virtual double GetShare() const = 0;
    virtual const PLANE* GetPlane() const = 0;
    virtual bool SetPlane(const PLANE& plane) = 0;
    virtual const POLYHEDRON* GetSection() const = 0;
    virtual const double* GetCenterOffset() const = 0;
    virtual ~IVitrelLayer() = default;
    virtual void SetValid(bool valid) = 0;
    virtual bool BuildSection(const POLYHEDRON* rough) = 0;
    virtual bool BuildFromSide(const POLYHEDRON* polyhedron, int side) = 0;
    virtual bool SetWeight(double weight, double share) = 0;
    virtual const CONFORM* GetTransform() const = 0;
    virtual void SetTransform(const CONFORM& transform) = 0;
    virtual const void* GetOwner() const = 0;
    virtual void SetOwner(const void* owner) = 0;
};

class IPolygon2d;
class PolyhedronPtr;

// A view that plug-ins hand to the projections: its sixth, seventh and
// eighth operations give the view transform, whether it has a scale, and
// the scale.
class IVitrelViewCamera {
public:
    virtual int Reserved1() { return 0; }
    virtual int Reserved2() { return 0; }
    virtual int Reserved3() { return 0; }
    virtual int Reserved4() { return 0; }
    virtual int Reserved5() { return 0; }
    virtual const CONFORM* GetViewTransform() = 0;
    virtual bool HasScale() = 0;
    virtual double GetScale() = 0;

protected:
    ~IVitrelViewCamera() = default;
};

// One inclusion of the open document. A face never owns its inclusion:
// once the inclusion is gone every operation answers 0, null or false.
// Missing contours answer null, 0.0, -1 or 0, never an exception.
class IAutomation3DInclusion : public IVitrelAuto {
public:
    virtual POLYHEDRON* GetInclusionPolyhedron() = 0;
    virtual bool Reserved5() { return false; }
    virtual int Reserved6() { return 0; }
    virtual int GetContourCount() = 0;
    // The outline seen through the stone's facet along the camera's view.
    virtual IPolygon2d* ProjectWithCamera(IVitrelViewCamera* camera, int facet, int* status, bool throughBlock) = 0;
    // Facet -1: the contour's own facet.
    virtual IPolygon2d* ProjectContourView(int contour, int* status, bool throughBlock, int facet) = 0;
    virtual bool IsContourVisible(int contour) = 0;
    // A new polygon of the contour's points, or null.
    virtual IPolygon2d* GetContourPolygon(int contour) = 0;
    virtual const CONFORM* GetContourTransform(int contour) = 0;
    virtual double GetContourScale(int contour) = 0;
    virtual bool GetContourData(int contour, void* buffer, unsigned* length) = 0;
    virtual int GetContourFacet(int contour) = 0;
    virtual int GetContourHeaderValue(int contour) = 0;
    virtual int Reserved17(int, int, int, int, int, int, int, int, int) { return 0; }
    virtual bool Reserved18(int, int, int, int, int) { return false; }
    virtual int Reserved19() { return 0; }
    virtual int Reserved20() { return 0; }
    virtual bool Reserved21() { return false; }
    virtual int Reserved22() { return 0; }
    virtual int Reserved23() { return 0; }
    virtual const GUID* GetTypeId() = 0;
    virtual bool SetTypeId(const GUID* id) = 0;
    virtual bool SetUserData(const void* data, unsigned length) = 0;
    virtual bool GetUserData(void* destination, unsigned* length) = 0;
    virtual int GetChildCount() = 0;
    // A new face each time; null out of range.
    virtual IAutomation3DInclusion* GetChild(int index) = 0;
    virtual int Reserved30() { return 0; }
    virtual bool Reserved31() { return false; }
    virtual bool Reserved32() { return false; }
    virtual int GetActiveContourIndex() = 0;
    virtual bool SetActiveContourIndex(int index) = 0;
    virtual int GetContourPhotoNumber(int contour) = 0;
    virtual const char* GetName() = 0;
    virtual bool SetName(const char* name) = 0;
    virtual const char* GetAppraisalText() = 0;
    virtual int Reserved39() { return 0; }
    virtual bool Reserved40() { return false; }
    virtual bool MakeCurrent() = 0;
    virtual bool SetContourTransform(int contour, const CONFORM* transform) = 0;
    virtual bool SetContourScale(int contour, double scale) = 0;
    virtual int Reserved44() { return 0; }
    virtual const GUID* GetContourPhotoId(int contour) = 0;
    virtual int GetGeometryState() = 0;
    virtual int GetPartCount() = 0;
    virtual IAutomation3DInclusion* GetPart(int index) = 0;
    virtual const GUID* GetInstanceId() = 0;
    virtual POLYHEDRON* GetPolyhedron() = 0;
    virtual bool Reserved51() { return false; }
    virtual int GetAllocationStatus() = 0;
    virtual bool Reserved53() { return false; }
    virtual bool SetCustomParameter(const GUID* id, const void* data, unsigned length) = 0;
    virtual bool GetCustomParameter(const GUID* id, void* destination, unsigned* length) = 0;
    virtual int Reserved56() { return 0; }
    virtual bool Reserved57() { return false; }
    virtual bool GetPolyhedra(POLYHEDRON* const** polyhedra, int* count) = 0;
    virtual const CONFORM* GetConform() = 0;
    virtual bool Reserved60() { return false; }
    virtual bool SetSpecialModel(const GUID* id, const POLYHEDRON* model, bool saveToFile) = 0;
    virtual bool GetSpecialModel(const GUID* id, POLYHEDRON** model) = 0;
    virtual int GetAuxCode() = 0;
    virtual bool SetAuxCode(int value) = 0;
    virtual double GetRangeLow() = 0;
    virtual bool SetRangeValue(double value) = 0;
    virtual bool IsMarked() = 0;
    virtual bool SetMarked(bool value) = 0;
    virtual double GetRangeHigh() = 0;
    virtual bool SetRange(double low, double high) = 0;
    virtual double GetWeight() = 0;
    virtual bool SetWeight(double value) = 0;
    virtual bool IsHidden() = 0;
    virtual bool SetHidden(bool value) = 0;
    virtual bool IsInAlternateSet() = 0;
    virtual bool SetInAlternateSet(bool value) = 0;
    virtual void Free() = 0;
    virtual IPolygon2d* ProjectToView(int facet, const CONFORM* view, double scale, int* status, bool throughBlock) = 0;
};

constexpr GUID IID_IVitrelInclusionAutomation = MakeGuid("{02E27044-C4D9-4B4E-A93E-A3A8277F7FDD}");

// The inclusions of the open document (answered only while one is open).
class IVitrelInclusionAutomation : public IVitrelAuto {
public:
    virtual POLYHEDRON* GetStonePolyhedron() = 0;
    virtual double GetRefractiveIndex() = 0;
    virtual int Reserved6() { return 0; }
    virtual int GetInclusionCount() = 0;
    // -1: the current inclusion. A new face (owned by the caller) or null.
    virtual IAutomation3DInclusion* GetInclusion(int index) = 0;
    virtual int Reserved9() { return 0; }
    virtual PolyhedronPtr* IntersectPolyhedra(const POLYHEDRON* first, const POLYHEDRON* second) = 0;
    // The image of a stone point seen through a facet in the camera's view.
    virtual bool ProjectPoint(const DEVORU* point, IVitrelViewCamera* camera, int facet, double* x, double* y,
                              int* status, bool throughBlock) = 0;
    virtual bool ClearCurrentInclusion() = 0;
    virtual bool Reserved13() { return false; }
    virtual int Reserved14() { return 0; }
    virtual POLYHEDRON* GetRoughPolyhedron() = 0;
    virtual bool SetBatchMode(bool on) = 0;
    // Removes the inclusions standing at the indexes when the call is made.
    virtual bool RemoveInclusions(int count, const int* indexes) = 0;
    virtual bool UnmarkAll() = 0;
    virtual bool MarkInclusions(int count, const int* indexes) = 0;
    virtual bool UnmarkInclusions(int count, const int* indexes) = 0;
    virtual void Free() = 0;
    // A new placed polyhedron of the stone (the caller deletes it).
    virtual POLYHEDRON* GetModelPolyhedron() = 0;
};
