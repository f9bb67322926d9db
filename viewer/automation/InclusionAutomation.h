#pragma once
// The plug-ins' entry to the inclusions of the open document, and the face
// of one inclusion. A face holds a weak link to its container: once the
// container is destroyed every operation answers its neutral value.

#include "viewer/automation/ModelAutomationContract.h"
#include "viewer/photo/IPhotoItem.h"
#include "viewer/automation/RefCountImpl.h"
#include "viewer/shell/WorkSpaceRef.h"

#include <memory>
#include <vector>

class C3DInclusionContainer;
class CVitrelDoc;
class WorkSpace;

class CVitrelInclusionAutomation final : public TVitrelRefCountDelete<IVitrelInclusionAutomation> {
public:
    explicit CVitrelInclusionAutomation(WorkSpace* workspace) : workspace_(WorkSpaceRefOf(workspace)) {}

    int GetVersion() override { return 21; }
    POLYHEDRON* GetStonePolyhedron() override;
    double GetRefractiveIndex() override;
    int GetInclusionCount() override;
    IAutomation3DInclusion* GetInclusion(int index) override;
    IPolyhedronPtr* IntersectPolyhedra(const POLYHEDRON* first, const POLYHEDRON* second) override;
    bool ProjectPoint(const DEVORU* point, IPhotoItem* camera, int facet, double* x, double* y, int* status,
                      bool throughBlock) override;
    bool ClearCurrentInclusion() override;
    POLYHEDRON* GetRoughPolyhedron() override;
    bool SetBatchMode(bool on) override;
    bool RemoveInclusions(int count, const int* indexes) override;
    bool UnmarkAll() override;
    bool MarkInclusions(int count, const int* indexes) override { return Mark(count, indexes, true); }
    bool UnmarkInclusions(int count, const int* indexes) override { return Mark(count, indexes, false); }
    POLYHEDRON* GetModelPolyhedron() override;

    // The open document, or null.
    CVitrelDoc* Document() const;
    // A row of the root answers while a document is open.
    static bool Available(class CVitrelAutomation* root);

private:
    ~CVitrelInclusionAutomation() override = default;
    // The container of list entry index, or null.
    C3DInclusionContainer* At(int index) const;
    bool Mark(int count, const int* indexes, bool marked);

    WorkSpaceRef workspace_;
    bool batch_ = false;
};

class CAutomation3DInclusion final : public TVitrelRefCountDelete<IAutomation3DInclusion> {
public:
    // Null for a missing automation or container.
    static CAutomation3DInclusion* Make(CVitrelInclusionAutomation* automation, C3DInclusionContainer* container);

    int GetVersion() override { return 21; }
    POLYHEDRON* GetInclusionPolyhedron() override;
    int GetContourCount() override;
    IPolygon2d* ProjectWithCamera(IPhotoItem* camera, int facet, int* status, bool throughBlock) override;
    IPolygon2d* ProjectContourView(int contour, int* status, bool throughBlock, int facet) override;
    bool IsContourVisible(int contour) override;
    IPolygon2d* GetContourPolygon(int contour) override;
    CONFORM* GetContourTransform(int contour) override;
    double GetContourScale(int contour) override;
    bool GetContourData(int contour, void* buffer, uint32_t* length) override;
    int GetContourFacet(int contour) override;
    int GetContourHeaderValue(int contour) override;
    const GUID* GetTypeId() override;
    bool SetTypeId(const GUID* id) override;
    bool SetUserData(const void* data, unsigned length) override;
    bool GetUserData(void* destination, unsigned* length) override;
    int GetChildCount() override;
    IAutomation3DInclusion* GetChild(int index) override;
    int GetActiveContourIndex() override;
    bool SetActiveContourIndex(int index) override;
    uint32_t GetContourPhotoNumber(int contour) override;
    const char* GetName() override;
    bool SetName(const char* name) override;
    const char* GetAppraisalText() override;
    bool MakeCurrent() override;
    bool SetContourTransform(int contour, const CONFORM* transform) override;
    bool SetContourScale(int contour, double scale) override;
    const GUID* GetContourPhotoId(int contour) override;
    int GetGeometryState() override;
    int GetPartCount() override;
    IAutomation3DInclusion* GetPart(int index) override;
    const GUID* GetInstanceId() override;
    POLYHEDRON* GetPolyhedron() override;
    int GetAllocationStatus() override;
    bool SetCustomParameter(const GUID* id, const void* data, unsigned length) override;
    bool GetCustomParameter(const GUID* id, void* destination, unsigned* length) override;
    bool GetPolyhedra(POLYHEDRON*** polyhedra, int* count) override;
    CONFORM* GetConform() override;
    bool SetSpecialModel(const GUID* id, const POLYHEDRON* model, bool saveToFile) override;
    bool GetSpecialModel(const GUID* id, POLYHEDRON** model) override;
    int GetAuxCode() override;
    bool SetAuxCode(int value) override;
    double GetRangeLow() override;
    bool SetRangeValue(double value) override;
    bool IsMarked() override;
    bool SetMarked(bool value) override;
    double GetRangeHigh() override;
    bool SetRange(double low, double high) override;
    double GetWeight() override;
    bool SetWeight(double value) override;
    bool IsHidden() override;
    bool SetHidden(bool value) override;
    bool IsInAlternateSet() override;
    bool SetInAlternateSet(bool value) override;
    IPolygon2d* ProjectToView(int facet, const CONFORM* view, double scale, int* status, bool throughBlock) override;

private:
    CAutomation3DInclusion(CVitrelInclusionAutomation* automation, C3DInclusionContainer* container);
    ~CAutomation3DInclusion() override;
    // The container while it lives, else null.
    C3DInclusionContainer* Live() const;

    CVitrelInclusionAutomation* automation_;  // one reference
    C3DInclusionContainer* container_;
    std::weak_ptr<const void> life_;
};

// The outline of a polyhedron seen through a facet of the stone along a
// view (x and y scaled by 256 and the scale, y turned); status 0 with a
// new polygon, else 2 (no body), -1 (no such facet), 4 (nothing seen),
// 3 (several outlines) or 5 (none) and null.
IPolygon2d* ProjectPolyhedronToView(const POLYHEDRON* body, const POLYHEDRON* stone, double refractiveIndex, int facet,
                                    const CONFORM& view, double scale, bool throughBlock, int* status);

// The one outline of refracted images (contours of stone points) in the
// picture of a view, mapped as above: contours without area are dropped,
// the rest united, specks (extent 10) beside one large contour dropped.
// Status 0 with a new polygon, else 3 (several outlines) or 5 (none) and
// null.
IPolygon2d* OutlineOfImages(const std::vector<std::vector<DEVORU>>& images, const CONFORM& view, double scale,
                            int* status);
